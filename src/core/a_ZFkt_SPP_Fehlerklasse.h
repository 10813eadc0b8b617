#pragma once
#include <QHash>
#include <QSet>
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

#include "core/a_ZFkt_SPP.h"
#include "db/Connection.h"

// Defect classes: 0 not inspected up to 9 removed. An object's class is the highest current class
// (Letzt_FK) of its findings inspected in the last 1095 days, below a bound (8 in the finding editor,
// 7 after a completion, in the status check and in the roll-up); soft-deleted findings count. A
// playground's class is the highest class below 7 of its objects that are not permanently removed.
namespace db { class Connection; }

namespace core {

struct TDataModule01;

// Days of the inspection window.
constexpr int kFehlerklasseTage = 1095;
// First inspection day inside the window that ends on `heute`.
QDate Fehlerklasse_Ab(const QDate& heute = QDate::currentDate());

// Highest (lowest) Letzt_FK of the object's findings in table u_tabname020; u_minmaxwert an
// exclusive upper bound (for MIN, findings without a class pass too), u_atrnrs an order number
// (empty: any), u_datvon the first inspection date (invalid: any). 0 when there is none.
// Throws db::DbError: a failed query is never read as "not inspected".
int SQL_MaxFK_020(TDataModule01& dm, const QString& u_tabname020, MinMax u_minmax, std::optional<int> u_minmaxwert,
                  int u_lfdnr010, const QString& u_atrnrs, const QDate& u_datvon);

// Highest (lowest) Fehlerklasse of the playground's objects (not the playground row, not permanently
// removed objects; deleted objects count) in the objects table u_tabname010. Throws db::DbError.
int SQL_MaxFK_010(TDataModule01& dm, const QString& u_tabname010, MinMax u_minmax, std::optional<int> u_minmaxwert,
                  int u_lfdnr010);

// MAX/MIN of column u_feld (such as ErgOrdNr) in u_tabname, over the rows of object u_lfdnr010 and
// finding u_lfdnr020 where these are above 0; 0 when null. Throws db::DbError.
int SQL_MaxFK_040(TDataModule01& dm, const QString& u_tabname, MinMax u_minmax, const QString& u_feld, int u_lfdnr010,
                  int u_lfdnr020);

// Every write that re-rates objects takes their playgrounds' rows first, before it writes a finding or an
// object, so a second workstation re-rating the same playground waits until this transaction ends and then
// reads the findings it committed (no class is computed from findings another transaction has not yet
// committed and then written over its result). One lock per playground covers its objects; an object
// without a playground is passed itself. Locked in the order of their numbers; inside a transaction.
// PostgreSQL only: SQLite's write transaction holds the whole file already. Throws db::DbError.
void sperreZumBewerten(db::Connection& c, const QString& t010, QList<int> plaetze);

// Rows that name objects and their playgrounds (an order's content) are written while both are held: inside
// the caller's transaction the objects `objekte` of t010 and the playgrounds they stand on are held until it
// ends (FOR SHARE, the playgrounds by number first, then the objects, the order a deletion or a move takes
// them in), so neither is deleted or moved before the rows naming them are committed; a deletion waits and
// then finds them named. An object moved before it was held takes its new playground along. SQLite's write
// transaction holds the whole file already. Throws db::DbError.
struct GehalteneObjekte {
    QHash<int, int> gruppe;   // each object still there -> its playground (Gruppe) as it stands now
    QHash<int, db::Row> zeilen;   // each object still there: its columns `spalten`, read under the hold
    QSet<int> plaetze;        // the playgrounds held that are there
    // The object and its playground are both there.
    bool da(int objekt) const {
        const auto g = gruppe.constFind(objekt);
        return g != gruppe.cend() && (*g <= 0 || plaetze.contains(*g));
    }
};
GehalteneObjekte objekteHalten(db::Connection& c, const QString& t010, const QList<int>& objekte, const QList<int>& auchPlaetze = {},
                               const QString& spalten = QStringLiteral("LfdNr,Gruppe"));

// What a roll-up did.
struct ObjektStatusErgebnis {
    bool ok = true;               // false: a query or write failed, nothing was changed (box shown)
    int platz = 0;                // the playground rolled up (0: the row was not found)
    int objekteAngepasst = 0;     // objects whose class changed
    int plaetzeAngepasst = 0;     // playgrounds whose class changed
};

// Re-rates the objects of the playground of u_objektNr (a playground, or an object whose playground
// is found with Find_Root) and then the playground itself; with b_nur010 only the playground.
// Objects that are removed (Dauer_Entf 8 or more) or carry class 8 or 9 keep their class.
// The playground is locked (sperreZumBewerten), then re-rated with one grouped query and the changes,
// all in one transaction: a failure changes nothing, shows
// "<WRKorr_020>" and answers ok false. With b_frage one line per changed row goes to GlFehlerliste.
// When objects were changed, the warning "Die Fehlerklasse wurde (bei n Objekten) angepasst!" is shown.
ObjektStatusErgebnis Check_ObjektStatus_1(TDataModule01& dm, bool b_nur010, const QString& u_tabname010,
                                          const QString& u_tabname020, int u_objektNr, bool b_frage,
                                          const QDate& heute = QDate::currentDate());

// The same for several playgrounds at once (the playground check over a list); rows that are not
// playgrounds or storage places are skipped. One warning for all changed objects; a failure names the
// first playground of the list.
ObjektStatusErgebnis Check_ObjektStatus_Plaetze(TDataModule01& dm, bool b_nur010, const QString& u_tabname010,
                                                const QString& u_tabname020, const QList<int>& plaetze, bool b_frage,
                                                const QDate& heute = QDate::currentDate());

// The same roll-up for playground rows inside the caller's write, so the classes commit with the change
// that moved them: no boxes, a failure throws db::DbError. The caller shows meldeAnpassung once its
// transaction is committed.
ObjektStatusErgebnis bewertePlaetzeImSchreiben(TDataModule01& dm, const QString& u_tabname010, const QString& u_tabname020,
                                               const QList<int>& plaetze, const QDate& heute = QDate::currentDate());
// The warning "Die Fehlerklasse wurde (bei n Objekten) angepasst!" when objects were changed.
void meldeAnpassung(const ObjektStatusErgebnis& e);

// Every playground and storage place of customer u_lfdnr001, as Check_ObjektStatus_Plaetze.
ObjektStatusErgebnis Check_ObjektStatus_Kunde(TDataModule01& dm, bool b_nur010, const QString& u_tabname010,
                                              const QString& u_tabname020, int u_lfdnr001, bool b_frage,
                                              const QDate& heute = QDate::currentDate());

} // namespace core
