#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "core/Grid.h"
#include "tasks/SPP_Monitoring_TMS.h"

namespace db { class Conditions; }

// The selection pages 0 "Überprüfungen", 3 "Aufträge" and 7 "Überfällige Prüfungen" share: the
// inspection-kind grid, the order status and the order number, and the order query built from them.
namespace tasks {

// One row of the kind grid SGPrfArten. Row 0 is "ALLE" (nr "A"); the others are order kinds.
struct PrfArtZeile {
    bool ja = true;          // column 0: "JA" / "NEIN"
    QString nr;              // column 1: ArtLfdNr as text
    QString artNr;           // column 2: the kind's code
    QString bezeichnung;     // column 3
};

// The marks of the kind grid, without widgets. Row 0 reads "JA" while no kind row reads "NEIN".
class PrfArtAuswahl {
public:
    // SQL_PrfArten: the order kinds of the code list, each marked "JA", after row 0.
    static PrfArtAuswahl laden(core::TDataModule01& dm);
    void setzeArten(const QList<PrfArtZeile>& arten);   // all "JA"

    int count() const { return int(zeilen_.size()); }   // row 0 included
    const PrfArtZeile& zeile(int row) const { return zeilen_.at(row); }
    static QString text(bool ja) { return ja ? QStringLiteral("JA") : QStringLiteral("NEIN"); }

    // Double click: toggles the row; row 0 takes every row with it, a kind row sets row 0.
    void doppelklick(int row);
    // The start preset: the kinds whose number reads `artLfdNr` "JA", every other row "NEIN".
    void nurArt(int artLfdNr);

    bool alle() const { return zeilen_.isEmpty() || zeilen_.first().ja; }
    QStringList li_prfart() const;   // codes of the kind rows reading "JA", in grid order
    QList<int> gewaehlt() const;     // ArtLfdNr of the kind rows reading "JA"

private:
    QList<PrfArtZeile> zeilen_;
};

// What the board hands the order query.
struct AuftragsAuswahl {
    PrfArtAuswahl arten;
    int atrStatus = 4;       // RGAtrStatus, 0..5
    QDate von, bis;          // DTP_Von / DTP_Bis, whole days
    QDate heute = QDate::currentDate();
    QString atrNrS;          // EdAtrNr_2: this order only, whatever its date and kind
    int akt_kunde = 0;
    bool eigeneDb = false;   // the customer's own database holds only that customer's orders
};

// The built selection, for pages 0, 3 and 7. `bedingung` holds no keyword and no user text; its values
// are in `binds`, in order (db::Conditions::add(bedingung, binds)). Columns are those of VAKO061.
struct AuftragsSelektion {
    bool alleArten = true;   // row 0 "JA": no kind condition
    QList<int> arten;        // ArtLfdNr of the kinds chosen
    QStringList li_prfart;   // their codes
    int atrStatus = 4;
    QString bedingung;       // "" when nothing restricts
    QVariantList binds;
};

// The kind condition on `column`, only when row 0 reads "NEIN". With no kind chosen the order query
// finds nothing (`keineHeisstNichts`), the overdue page lists every kind.
void artFilter(db::Conditions& w, const PrfArtAuswahl& a, const QString& column, bool keineHeisstNichts);

// The order status condition of RGAtrStatus. The status is compared by its leading digit, so "1" and
// "1 AKTIV" count alike; periods cover whole days.
void atrStatusFilter(db::Conditions& w, int index, const QDate& heute, const QDate& von, const QDate& bis);

// The whole order condition: no "S-" orders, the status, then the order number alone or the period
// and kinds, and the board's customer filter (on LfdNr_VAKO001) unless the orders are the customer's own.
AuftragsSelektion auftragsSelektion(core::TDataModule01& dm, const AuftragsAuswahl& a);

// SQL_Auftraege: the order query for page 0's tree (baum) or page 3's grid. `sortFeld` is the page's
// Sort_Feld; the tree always sorts by STARTDATUM, an empty or unknown field by ATRNRS.
core::GridQuery auftragAbfrage(core::TDataModule01& dm, const MonitorTabellen& t, const AuftragsAuswahl& a, bool baum,
                               const QString& sortFeld, const QString& sortRichtung);
// The ORDER BY list after LfdNr_VAKO001 for a sort field and direction ("" or " DESC ").
QString auftragOrder(const QString& sortFeld, const QString& sortRichtung);

// Texts of the selection.
inline const QString kAuftragFehler = QStringLiteral("FEHLER\r\n\r\nFehler in der Selektion <MON_Atr <4858>!");
inline const QString kStatusGesperrt =
    QStringLiteral("HINWEIS\r\n\r\nDiese Option steht vorübergehend nicht zur Verfügung");
// RG_Prf_Erg 3 and 4 are closed to users below level 99.
bool statusGesperrt(const core::TDataModule01& dm, int prfErg);
QString zeitraumText(const QDate& von, const QDate& bis);
QString keineAuftraege(const QDate& von, const QDate& bis);

} // namespace tasks
