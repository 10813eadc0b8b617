#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "core/WriteResult.h"
#include "db/Connection.h"

namespace core { struct TDataModule01; }

// Order kinds for the objects of chosen object classes: lists the live objects of the classes with and
// without a kind and gives the marked ones an inspection schedule entry (VAKO017) of that kind. The
// next-due dates are left to the schedule completion.
namespace findings {

inline const QString kAtrArt2ObjektWindow = QStringLiteral("TFrm_AtrArt2Objekt");

extern const QString kKeineGeraeteklasse;     // "HINWEIS:...Es ist keine Geräteklasse selektiert!"
extern const QString kLeseOhneArtFehler;      // the left tree could not be read
extern const QString kLeseMitArtFehler;       // the right tree could not be read
extern const QString kAbstandFrage;           // interval or unit missing
extern const QString kAbstandNichtNumerisch;
extern const QString kKeineObjekteMarkiert;
extern const QString kSchreibArtFehler;       // "Fehler:\r\n\r\nFehler bei Schreiben Auftragsart!"

// An order kind of the code list, as the combo box offers it.
struct Auftragsart {
    QString name;      // Bezeichnung
    QString artNr;     // ArtNr
    int artLfdNr = 0;  // ArtLfdNr
    QString abstand, einheit;   // its standard interval, offered for the entries; empty without one
};

// The kind code written with an entry: "SPP-HYG" gives "HYG", another ArtNr itself, five characters or fewer "".
QString pruefArtKz(const QString& artNr);
// Whether the typed interval may be written: empty (written as 0) or a whole number.
bool abstandGueltig(const QString& abstand);
// "[lfdnr] ObjektBezeichnung (Klasse)" of an object row; objektNr reads the number back, 0 for other nodes.
QString objektKnoten(const db::Row& r);
int objektNr(const QString& knoten);
// The tree titles with their counts.
QString titelOhneArt(int anzahl);
QString titelMitArt(int anzahl);
// The question whether the sub-classes of `erste` (the main class) are taken too.
QString unterklassenFrage(const QString& erste, int unterklassen);
QString zuordnenFrage(int markiert, const QString& art);
QString lesefehlerObjekt(int lfdNr);
// The result message of a run; neither sentence when nothing was written and nothing existed.
QString ergebnisMeldung(int geschrieben, int vorhanden);

struct ArtZuordnung {
    QList<int> objekte;   // the marked objects
    Auftragsart art;
    QString abstand;      // as typed; empty is 0
    QString einheit;      // as typed
};

struct ZuordnungsErgebnis {
    core::WriteResult write;   // Failed: kSchreibArtFehler, nothing written
    int geschrieben = 0;       // entries written
    int vorhanden = 0;         // marked objects that already had the kind
    QList<int> nichtGelesen;   // marked objects that could not be read
};

class AtrArt2Objekt {
public:
    explicit AtrArt2Objekt(core::TDataModule01& dm);

    // The order kinds whose ArtNr begins with "S", by ArtLfdNr. Throws db::DbError.
    QList<Auftragsart> arten() const;
    // Live objects of the classes with their playground (platzname, Ort_OT) and class name (Klasse), by
    // district, playground and name: without a kind all of them, else those without (mitArt false) or
    // with it (mitArt true). Throws db::DbError.
    db::Rows objekte(const QList<int>& klassen, std::optional<int> artLfdNr, bool mitArt) const;
    // One entry per marked play object (ObjektArt above 1) that has no entry of the kind yet, all in one
    // transaction: an object that got the kind meanwhile from another workstation is counted, not written.
    ZuordnungsErgebnis zuordnen(const ArtZuordnung& z, const QDateTime& jetzt);

private:
    core::TDataModule01& dm_;
};

} // namespace findings
