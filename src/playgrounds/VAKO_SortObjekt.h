#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include "core/Grid.h"
#include "core/WriteResult.h"

namespace core { struct TDataModule01; }

// The inspection sequence (NSort, and TreeSort3 as four digits) of the active customer's playgrounds or of
// the objects of one playground: set by hand, by the date of the last inspection of one kind, or back to the
// order of entry. Every write touches only the rows the dialog lists.
namespace playgrounds {

struct SortKontext {
    QStringList ortsteile;   // districts chosen in the object form; empty: no filter (playground mode)
    int platz = 0;           // the playground whose objects are ordered; 0 in playground mode
    bool alle = false;       // playground mode
    bool plaetze() const { return alle || platz <= 0; }
};

extern const QString kSortKeinObjektMarkiert;
extern const QString kFrageZuruecksetzen;
extern const QString kSchreibFehlerSortierung;
// "Sortierung setzen" with entries left in the source list: placed count, then the count still left.
QString kFrageNichtEingereiht(int ziel, int quelle);
QString kSortierungGesetzt(int ziel, bool plaetze);
// "Schließen" with placed entries still to be written.
QString kFrageVerwerfen(int ziel, int quelle);
QString kSortlaufFertig(int plaetze, int objekte);

// The inspection kind of the run panel's items 0, 1, 2.
QString pruefArtKz(int index);
// Position text of TreeSort3: four digits, "0007".
QString sortSchluessel(int position);

// The dialog's source list (SQL_Sort): undeleted playgrounds of the active customer (in tenant mode) in the
// chosen districts, or the undeleted objects of the playground (the program's child list when it holds
// rows); LfdNr, NSort, ObjektBezeichnung, ObjektArt, ordered by NSort. `ohne`: rows already placed.
core::GridQuery SQL_Sort(core::TDataModule01& dm, const SortKontext& k, const QList<int>& ohne = {});
// The playgrounds after a run by inspection date (SQL_Sort_Erg): as SQL_Sort without the districts.
core::GridQuery SQL_Sort_Erg(core::TDataModule01& dm, const SortKontext& k);

// By hand: the placed rows get the positions 1 to n in their order; in object mode the listed furniture
// first gets 0. Rows that are not listed are not written.
core::WriteResult sortierungSetzen(core::TDataModule01& dm, const SortKontext& k, const QList<int>& ziel);

struct SortlaufErgebnis : core::WriteResult {
    int plaetze = 0;
    int objekte = 0;
};
// By the last inspection of kind `kz` ("RK", "QU", "HU"), empty dates first: in playground mode the
// customer's undeleted playgrounds with an interval of that kind get the positions 1, 2, ... and the
// objects of each playground with such an interval 1, 2, ... within it; in object mode only the objects of
// the playground. An object with several intervals of the kind counts with its latest date. Rows that hold
// their position already are not written. All in one transaction: a failure writes nothing.
SortlaufErgebnis sortNachPruefung(core::TDataModule01& dm, const SortKontext& k, const QString& kz);

// Back to the order of entry: the listed rows get TreeSort1 = LfdNr and, in LfdNr order, the positions
// 1, 2, ... (furniture counts but keeps its NSort).
core::WriteResult zuruecksetzen(core::TDataModule01& dm, const SortKontext& k);

} // namespace playgrounds
