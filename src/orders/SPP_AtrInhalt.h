#pragma once
#include "core/VerweisKopie.h"
#include <utility>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

#include "core/WriteResult.h"

namespace db { class Row; using Rows = QList<Row>; }
namespace core { struct TDataModule01; }

// The content of an inspection order (VAKO051): which playgrounds and objects it covers. The content
// editor (SPP_AtrInhalt_form.h) shows the available rows and the content as two trees and moves
// rows between them through these rules. Every operation writes in one transaction.
namespace orders {

// The order the editor works on, as its caller hands it over.
struct InhaltKontext {
    QString atrNrS;          // order number text written into the content
    qint64 lfdnr061 = 0;     // the order's running number
    qint64 atrNr = 0;        // number within the year
    int atrJahr = 0;
    int lfdnr001 = 0;        // customer of the order, 0 = none
    int lfdnr005 = 0;        // executor
    QString extDbNr;         // the customer's own database, "" or "0" = none
    bool eigeneDb() const;
};

// One node of either tree: a playground with its objects below, or an object.
struct InhaltKnoten {
    QString klasse, name, ident;
    int platzNr = 0;         // the playground (Gruppe)
    int lfdNr = 0;           // the row itself; for a head node the first object met
    bool objekt = false;
    bool kopf = false;       // made up from the playground's row for objects whose playground row is not listed
    QList<InhaltKnoten> objekte;
};

struct InhaltBaum {
    QList<InhaltKnoten> plaetze;
    int anzPlaetze = 0;      // playground nodes (i_anzE1, or the content's playground rows plus head nodes)
    int anzObjekte = 0;      // object nodes
    int zeilen = 0;          // rows the query returned
};

// Ticked values of the three filter lists; empty lists filter nothing.
struct InhaltFilter {
    QStringList ortsteile, platzArten, objektKlassen;
};

// Events that the order status gates.
enum class Bewegung { KlickQuelle, DoppelQuelle, KlickZiel, DoppelZiel };
inline constexpr int kStufeAbgeschlossen = 9;   // moves into and out of a closed order

class AtrInhalt {
public:
    AtrInhalt(core::TDataModule01& dm, InhaltKontext k);

    // Reads the order's status and kind (and whether the kind lists marked objects only). False when
    // the order cannot be read. Throws nothing.
    bool ladeAuftrag();
    QChar status() const { return status_; }
    int atrArtKz() const { return atrArtKz_; }
    bool sonder() const { return sonder_; }
    const InhaltKontext& kontext() const { return k_; }
    void setzeAuftrag(QChar status, int atrArtKz, bool sonder);   // tests and callers that know the row

    // ---- lists (each throws db::DbError) ----
    // Available playgrounds and objects not yet in the order, as the source tree shows them.
    InhaltBaum SQL_SPP_Quelle(const InhaltFilter& f = {});
    // The content of order `atrNrS`, as the target tree shows it.
    InhaltBaum SQL_Sort(const QString& atrNrS);
    // The content rows of `atrNrS` with their objects (platz, objekt, ObjektArt, LfdNr, Gruppe, NSort,
    // LfdNr_VAKO001, OrdnungsNr, ...), by playground, kind and number.
    db::Rows inhaltZeilen(const QString& atrNrS);
    // Content rows of `atrNrS`.
    int SQL_Atr_Inhalt(const QString& atrNrS);
    // Digits of the next running number of the object table (the width the source tree pads to).
    int maxStellen();
    // The filter lists: districts, playground kinds, object classes of the customer's playgrounds.
    QStringList ortsteile();
    QStringList platzArten();
    QStringList objektKlassen();

    // ---- writes ----
    // Adds a source node: an object (its playground first when the order has no row for it), or a
    // playground with the objects below it.
    core::WriteResult Quelle2Auftrag(const InhaltKnoten& knoten);
    // Removes a target node: an object, or its playground with all objects when it is the playground's
    // only object; a playground node removes the playground with all its objects.
    core::WriteResult Auftrag2Quelle(const InhaltKnoten& knoten);
    // Adds every playground and object the source tree shows.
    core::WriteResult BtnAlleHinzu(const InhaltBaum& quelle);
    // Removes the whole content of the order.
    core::WriteResult BtnAlleZurueck();
    // Copies the content of the predecessor `atrNrsAlt` into the order; nothing when the order has
    // content already.
    core::WriteResult Schreib_Atr_Folge(const QString& atrNrsAlt);
    // What the last write copied as none from objects whose links name rows gone, once ("" for nothing).
    QString hinweisNehmen() { return std::exchange(hinweis_, QString()); }

private:
    struct Tabellen {
        QString t010, t017, t051;
    };
    Tabellen tabellen();
    void schreibeObjekte(const QList<int>& lfdnr010, core::VerweisKopien& kopien);
    QList<int> vorhandenePlaetze(const QList<int>& plaetze);
    // Writes the objects under the order's lock; `platzWennFehlt`, when it has no row in the order yet, first.
    core::WriteResult schreibe(const QList<int>& lfdnr010, const QString& fehler, int platzWennFehlt = 0);
    core::WriteResult stufeFuer(Bewegung b);

    core::TDataModule01& dm_;
    InhaltKontext k_;
    QChar status_ = QLatin1Char('0');
    int atrArtKz_ = 0;
    bool sonder_ = false;
    QString hinweis_;
};

// ---- texts the editor shows ----

// The status word and whether it is shown in black, blue or red (0, 1, 2).
struct StatusWort {
    QString text;
    int farbe = 0;
};
StatusWort statusWort(QChar status);
// Whether the add-all and remove-all panel shows.
bool alleSichtbar(QChar status);
// The refusal of a move at this status, empty when it may go on; from access level kStufeAbgeschlossen on
// every move goes on.
QString bewegungGesperrt(Bewegung b, QChar status, int zugriff, const QString& atrNrS);

QString quelleTitel(const InhaltBaum& quelle, bool sonder, int atrArtKz);
QString alleHinzuText(const InhaltBaum& quelle);
// The content title after filling the tree (playground rows and object nodes) and after a move.
QString zielTitelGefuellt(int plaetze, int objekte);
QString zielTitel(int plaetze, int objekte, int atrArtKz);
bool alleHinzuAktiv(const InhaltBaum& quelle, QChar status, bool eigeneDb);

QString frageAlleHinzu(int plaetze, const QString& atrNrS);
QString frageAlleZurueck(int plaetze, const QString& atrNrS);
QString frageVerlassen(const QString& atrNrS);
QString auftragZeile(const QString& atrNrS, const QString& suchName, const QString& ort, bool mitKunde);

extern const QString kKundeFehlt;
extern const QString kVorgaengerHinweis;
extern const QString kKeineOrtsteile;
extern const QString kKeinePlatzarten;
extern const QString kKeineObjektKlassen;
extern const QString kQuelleFehler;
extern const QString kSortFehler;
extern const QString kZurueckgenommen;

} // namespace orders
