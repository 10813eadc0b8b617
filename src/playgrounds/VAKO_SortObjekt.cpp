/*
 * Builds the lists for ordering playgrounds, or the objects of one playground, and writes the
 * resulting check order. gelistet holds the shared rule for which rows belong to a list; the
 * queries, the locks and the updates build on it, so a change there reaches them together. An
 * order comes from the user's list (sortierungSetzen), from the latest check dates
 * (sortNachPruefung) or from the row numbers (zuruecksetzen). These three lock the rows in LfdNr
 * order inside a transaction before they compare or write, collect pairs of row and position, and
 * pass them to schreiben.
 */
#include "playgrounds/VAKO_SortObjekt.h"

#include "core/DataModule.h"
#include "core/Haltepunkt.h"
#include "core/a_ZFkt_SPP_sql.h"
#include "db/Conditions.h"
#include "db/Connection.h"

#include <functional>
#include <utility>

namespace playgrounds {

const QString kSortKeinObjektMarkiert = QStringLiteral("Hinweis:\r\n\r\nEs wurde kein Objekt markiert");
const QString kFrageZuruecksetzen = QStringLiteral(
    "ACHTUNG!\r\n\r\nWollen Sie für ALLE Objekte die manuell eingestellte\r\nPrüfreihenfolge KOMPLETT VERWERFEN?");
const QString kSchreibFehlerSortierung = QStringLiteral("Schreib-Fehler <wr_010_sort1>:\r\n\r\nDie Sortierung kann nicht geschrieben werden.");

QString kFrageNichtEingereiht(int ziel, int quelle) {
    return QStringLiteral("ACHTUNG:\r\n\r\nEs sind erst ") + QString::number(ziel) + QStringLiteral(" von ") + QString::number(quelle) +
           QStringLiteral(" Objekte eingereiht!") + QStringLiteral("\r\n") + QStringLiteral("Sollen diese unberücksichtigt bleiben?");
}

QString kSortierungGesetzt(int ziel, bool plaetze) {
    return QStringLiteral("Verarbeitungs-Hinweis:\r\n\r\nEs wurde bei ") + QString::number(ziel) +
           (plaetze ? QStringLiteral(" Plätzen") : QStringLiteral(" Objekten")) + QStringLiteral("\r\n") +
           QStringLiteral(" die Überprüfungs-Reihenfolge angepasst!");
}

QString kFrageVerwerfen(int ziel, int quelle) {
    return QStringLiteral("ACHTUNG:\r\n\r\nEs sind schon ") + QString::number(ziel) + QStringLiteral("von ") + QString::number(quelle) +
           QStringLiteral(" Objekte eingereiht!") + QStringLiteral("\r\n") + QStringLiteral("Wollen Sie die Reihenfolge VERWERFEN?");
}

QString kSortlaufFertig(int plaetze, int objekte) {
    // A run over one playground's objects counts no playgrounds, and the text then says "0 Platz".
    return QStringLiteral("Meldung:\r\n\r\nIm Sortierlauf wurde für: \r\n") +
           (plaetze > 0 ? QString::number(plaetze) + QStringLiteral(" Plätze") : QStringLiteral("0") + QStringLiteral(" Platz")) +
           QStringLiteral(" und ") + QString::number(objekte) + QStringLiteral(" Objekte") + QStringLiteral("\r\n") +
           QStringLiteral("die Prüfreihenfolge eingetragen!");
}

QString pruefArtKz(int index) {
    static const QString kz[] = {QStringLiteral("RK"), QStringLiteral("QU"), QStringLiteral("HU")};
    // An index outside the list is clamped: -1 gives "RK", 7 gives "HU".
    return kz[qBound(0, index, 2)];
}

// Zero-padded so that text order matches number order: 7 becomes "0007" and sorts before "0012".
// This holds up to 9999; a longer number is not cut, and "10000" would sort before "9999".
QString sortSchluessel(int position) { return QString::number(position).rightJustified(4, QLatin1Char('0')); }

namespace {

using Position = std::pair<int, int>;   // LfdNr, position
constexpr int kZeilenJeUpdate = 200;

// The rows the dialog lists, on the object table's own columns (prefix "o." or "").
void gelistet(core::TDataModule01& dm, const SortKontext& k, db::Conditions& w, const QString& a, bool mitOrtsteilen) {
    // Deleted rows carry a date here and drop out in both modes.
    w.isNull(a + QStringLiteral("LoeDat"));
    if (k.plaetze()) {
        w.equals(a + QStringLiteral("ObjektArt"), 1);
        // as the object form lists them: the active customer's in tenant mode
        if (dm.GlMandSys > 0 && dm.GlLfdNr001 > 0) w.equals(a + QStringLiteral("LfdNr_VAKO001"), dm.GlLfdNr001);
        // The districts form one OR group that is added as a single condition, so they widen the
        // choice of district without loosening the conditions before it.
        if (mitOrtsteilen && !k.ortsteile.isEmpty()) {
            db::Conditions ot(w.dialect(), db::Conditions::Join::Or);
            for (const QString& o : k.ortsteile) ot.equals(a + QStringLiteral("Ort_OT"), o);
            w.add(ot);
        }
        return;
    }
    w.compare(a + QStringLiteral("ObjektArt"), QStringLiteral(">"), 1);
    // The global child list takes precedence over k.platz. Entries that are no positive number are
    // dropped (" 12 " counts as 12, "x" is skipped), and if none remains the playground's group
    // decides.
    QList<int> kinder;
    for (const QString& s : dm.GlChildLi)
        if (const int n = s.trimmed().toInt(); n > 0) kinder << n;
    if (!kinder.isEmpty()) w.in(a + QStringLiteral("LfdNr"), kinder);
    else w.equals(a + QStringLiteral("Gruppe"), k.platz);
}

core::GridQuery liste(core::TDataModule01& dm, const SortKontext& k, const QList<int>& ohne, bool mitOrtsteilen) {
    db::Conditions w(dm.db().dialect());
    gelistet(dm, k, w, {}, mitOrtsteilen);
    // Leaves out the rows the caller names, and adds no condition when there are none.
    if (!ohne.isEmpty()) {
        db::Conditions platziert(w.dialect());
        platziert.in(QStringLiteral("LfdNr"), ohne);
        w.add(QStringLiteral("NOT (") + platziert.text() + QLatin1Char(')'), platziert.binds());
    }
    core::GridQuery q;
    q.sql = QStringLiteral("SELECT LfdNr, NSort, ObjektBezeichnung, ObjektArt FROM ") + core::spp::objectTable(dm) + w.where();
    q.binds = w.binds();
    q.orderBy = QStringLiteral("NSort");
    // Many rows may share an NSort, such as the 0 that sortierungSetzen writes; LfdNr keeps their
    // order fixed.
    q.tieBreak = QStringLiteral("LfdNr");
    q.key = QStringLiteral("LfdNr");
    return q;
}

// NSort (and TreeSort3) of the given rows, a chunk of rows per statement; `nurGelistet` narrows the
// WHERE to the rows the dialog lists where the numbers came from outside.
void schreiben(db::Connection& c, const QString& t010, const QList<Position>& pos, bool mitSchluessel,
               const std::function<void(db::Conditions&)>& nurGelistet = {}) {
    // An empty list runs no statement. The pairs (31, 1) and (17, 2) give CASE LfdNr WHEN 31 THEN
    // 1 WHEN 17 THEN 2 END, with the numbers bound.
    for (qsizetype i = 0; i < pos.size(); i += kZeilenJeUpdate) {
        QString nsort = QStringLiteral("CASE LfdNr"), schluessel = QStringLiteral("CASE LfdNr");
        // The TreeSort3 values are kept apart because their marks follow the NSort marks in the
        // text; they are appended only if that column is written, otherwise binds and marks would
        // not match.
        QVariantList binds, b2;
        QList<int> nummern;
        for (const auto& [lfdNr, p] : pos.mid(i, kZeilenJeUpdate)) {
            nsort += QStringLiteral(" WHEN ? THEN CAST(? AS INTEGER)");
            schluessel += QStringLiteral(" WHEN ? THEN CAST(? AS VARCHAR(16))");
            binds << lfdNr << p;
            b2 << lfdNr << sortSchluessel(p);
            nummern << lfdNr;
        }
        QString sql = QStringLiteral("UPDATE ") + t010 + QStringLiteral(" SET NSort=") + nsort + QStringLiteral(" END");
        if (mitSchluessel) {
            sql += QStringLiteral(", TreeSort3=") + schluessel + QStringLiteral(" END");
            binds += b2;
        }
        db::Conditions w(c.dialect());
        // The CASE has no ELSE, so a row outside this key list would have its NSort set to NULL.
        w.in(QStringLiteral("LfdNr"), nummern);
        // A row that fails the extra conditions is left as it is, even though the CASE names it.
        if (nurGelistet) nurGelistet(w);
        c.execute(sql + w.where(), binds + w.binds());
    }
}

// Rows with an interval of kind kz, by their latest date of it, empty dates first.
db::Rows nachLetzterPruefung(core::TDataModule01& dm, const QString& t010, const db::Conditions& auswahl, const QString& kz,
                             bool jePlatz) {
    db::Connection& c = dm.db();
    db::Conditions w(c.dialect());
    // The join and this condition leave out rows without an interval of the kind asked for, so
    // such rows get no position from the run.
    w.add(auswahl).equalsCI(QStringLiteral("p.PruefArtKz"), kz);
    // With jePlatz the group leads the sort, which keeps the rows of a playground together; the
    // counter in sortNachPruefung relies on that.
    const QString gruppe = jePlatz ? QStringLiteral("o.Gruppe, ") : QString();
    return c.select(QStringLiteral("SELECT ") + gruppe + QStringLiteral("o.LfdNr, o.NSort, o.TreeSort3, MAX(p.LetztPrf) AS letzt FROM ") +
                        core::spp::table(dm, QStringLiteral("VAKO017")) + QStringLiteral(" p JOIN ") + t010 +
                        QStringLiteral(" o ON o.LfdNr=p.LfdNr_VAKO010") + w.where() + QStringLiteral(" GROUP BY ") + gruppe +
                        QStringLiteral("o.LfdNr, o.NSort, o.TreeSort3 ORDER BY ") + gruppe +
                        QStringLiteral("CASE WHEN MAX(p.LetztPrf) IS NULL THEN 0 ELSE 1 END, MAX(p.LetztPrf), o.LfdNr"),
                    w.binds());
}

// The row's position, unless it holds it already in NSort and TreeSort3.
void wennGeaendert(QList<Position>& pos, const db::Row& row, int position) {
    // A row with NSort 3 but a TreeSort3 of "3" is still written, since the key must read "0003".
    // The query behind the row has to supply both columns.
    if (row.isNull(QStringLiteral("NSort")) || row.toInt(QStringLiteral("NSort")) != position ||
        row.str(QStringLiteral("TreeSort3")) != sortSchluessel(position))
        pos << Position{row.toInt(QStringLiteral("LfdNr")), position};
}

// Locks the rows a sort may number, in LfdNr order as every sort takes them (so two never wait for each
// other crosswise): the customer's listed playgrounds, with `mitObjekten` their undeleted objects too, or the
// listed objects of the one playground.
void sortierbarSperren(core::TDataModule01& dm, const SortKontext& k, const QString& t010, bool mitObjekten) {
    db::Connection& c = dm.db();
    db::Conditions w(c.dialect());
    // Without the district filter, so the locks cover at least the rows a filtered list can write.
    gelistet(dm, k, w, {}, false);
    // The locks last as long as the transaction, so the caller must have opened one before.
    const auto sperren = [&](const db::Conditions& wo) {
        QList<int> nummern;
        for (const db::Row& row : c.select(QStringLiteral("SELECT LfdNr FROM ") + t010 + wo.where() + QStringLiteral(" ORDER BY LfdNr") +
                                               c.dialect().forUpdate(),
                                           wo.binds()))
            nummern << row.toInt(QStringLiteral("LfdNr"));
        return nummern;
    };
    const QList<int> gesperrt = sperren(w);
    // In object mode the first pass has locked the rows already; without a playground there is no
    // group to look for.
    if (!mitObjekten || !k.plaetze() || gesperrt.isEmpty()) return;
    db::Conditions objekte(c.dialect());
    // Limited to the groups of the playgrounds just locked; the kind above 1 keeps the
    // playgrounds' own rows out.
    objekte.isNull(QStringLiteral("LoeDat")).compare(QStringLiteral("ObjektArt"), QStringLiteral(">"), 1).in(QStringLiteral("Gruppe"), gesperrt);
    sperren(objekte);
}

} // namespace

core::GridQuery SQL_Sort(core::TDataModule01& dm, const SortKontext& k, const QList<int>& ohne) { return liste(dm, k, ohne, true); }

core::GridQuery SQL_Sort_Erg(core::TDataModule01& dm, const SortKontext& k) {
    // A copy, so the flag is set for this query and not in the caller's context.
    SortKontext p = k;
    p.alle = true;
    return liste(dm, p, {}, false);
}

core::WriteResult sortierungSetzen(core::TDataModule01& dm, const SortKontext& k, const QList<int>& ziel) {
    const core::WriteResult r = core::guardWrite([&] {
        db::Connection& c = dm.db();
        const QString t010 = core::spp::objectTable(dm);
        db::Transaction tx(c);
        sortierbarSperren(dm, k, t010, false);
        // In object mode the old positions of the rows with a kind above 2 are cleared first, so
        // those missing from ziel end at 0. This must precede schreiben, or it would wipe the new
        // positions. In playground mode, playgrounds missing from ziel keep their NSort.
        if (!k.plaetze()) {
            db::Conditions w(c.dialect());
            gelistet(dm, k, w, {}, false);
            w.compare(QStringLiteral("ObjektArt"), QStringLiteral(">"), 2);
            c.execute(QStringLiteral("UPDATE ") + t010 + QStringLiteral(" SET NSort=0") + w.where(), w.binds());
        }
        QList<Position> pos;
        // Positions start at 1: the list 31, 17 gives 31 position 1 and 17 position 2. If a number
        // stands twice in one chunk, its first position counts, because CASE stops at the first
        // match.
        for (int r = 0; r < ziel.size(); ++r) pos << Position{ziel.at(r), r + 1};
        // ziel comes from the caller, so the list conditions, here with the districts, are applied
        // again. TreeSort3 is left alone.
        schreiben(c, t010, pos, false, [&](db::Conditions& w) { gelistet(dm, k, w, {}, true); });
        tx.commit();
        return core::WriteResult::saved();
    });
    if (r.ok()) dm.GlModify = true;
    return r;
}

SortlaufErgebnis sortNachPruefung(core::TDataModule01& dm, const SortKontext& k, const QString& kz) {
    SortlaufErgebnis erg;
    int plaetze = 0, objekte = 0;
    const core::WriteResult r = core::guardWrite([&] {
        db::Connection& c = dm.db();
        const QString t010 = core::spp::objectTable(dm);
        db::Transaction tx(c);
        // the rows the run may number locked before they are read, as a manual sort writes them: an order set
        // meanwhile on another workstation is either read here whole or written after this run, never kept
        // in part where this run skips a row it found in place
        sortierbarSperren(dm, k, t010, true);
        // Collects playgrounds and objects alike; they are written together once both have been
        // read.
        QList<Position> pos;
        db::Conditions objekteWo(c.dialect());
        if (k.plaetze()) {
            db::Conditions w(c.dialect());
            gelistet(dm, k, w, QStringLiteral("o."), false);
            QList<int> nummern;
            for (const db::Row& row : nachLetzterPruefung(dm, t010, w, kz, false)) {
                nummern << row.toInt(QStringLiteral("LfdNr"));
                // The number was appended just before, so the size of the list is the row's
                // position: the third row gets 3.
                wennGeaendert(pos, row, int(nummern.size()));
            }
            plaetze = int(nummern.size());
            // Objects are ranked only on playgrounds that were ranked themselves. If there are
            // none, the condition matches nothing, so the second query runs but finds no rows.
            if (nummern.isEmpty()) objekteWo.nothing();
            else objekteWo.isNull(QStringLiteral("o.LoeDat")).compare(QStringLiteral("o.ObjektArt"), QStringLiteral(">"), 1).in(QStringLiteral("o.Gruppe"), nummern);
        } else {
            gelistet(dm, k, objekteWo, QStringLiteral("o."), false);
        }
        // positions count within each playground (in object mode over the one playground's list)
        int gruppe = -1, p = 0;
        for (const db::Row& row : nachLetzterPruefung(dm, t010, objekteWo, kz, k.plaetze())) {
            // The constant 0 in object mode makes the whole list one group. In playground mode
            // rows with Gruppe 5, 5, 9 get the positions 1, 2, 1.
            const int g = k.plaetze() ? row.toInt(QStringLiteral("Gruppe")) : 0;
            if (g != gruppe) {
                gruppe = g;
                p = 0;
            }
            wennGeaendert(pos, row, ++p);
            // Counts the ranked rows, including those already in place, so the figure reported can
            // be higher than the number of rows written.
            ++objekte;
        }
        core::halt("sortierung.nachPruefungGelesen");
        schreiben(c, t010, pos, true);
        tx.commit();
        return core::WriteResult::saved();
    });
    // Whatever the cause of a failure, the caller gets this one text; the counts are passed on for
    // a saved run alone.
    static_cast<core::WriteResult&>(erg) = r.ok() ? r : core::WriteResult::failed(kSchreibFehlerSortierung);
    if (r.ok()) {
        dm.GlModify = true;
        erg.plaetze = plaetze;
        erg.objekte = objekte;
    }
    return erg;
}

core::WriteResult zuruecksetzen(core::TDataModule01& dm, const SortKontext& k) {
    const core::WriteResult r = core::guardWrite([&] {
        db::Connection& c = dm.db();
        const QString t010 = core::spp::objectTable(dm);
        db::Conditions w(c.dialect());
        // The same conditions serve the locking read and the UPDATE of TreeSort1 below, and here
        // the chosen districts do limit the rows.
        gelistet(dm, k, w, {}, true);
        db::Transaction tx(c);
        QList<Position> pos;
        int position = 0;
        // the listed rows locked as they are read: an order set on another workstation meanwhile is either
        // read here whole or written after this one, never half skipped as already in place
        for (const db::Row& row : c.select(QStringLiteral("SELECT LfdNr, ObjektArt, NSort FROM ") + t010 + w.where() +
                                               QStringLiteral(" ORDER BY LfdNr") + c.dialect().forUpdate(),
                                           w.binds())) {
            ++position;   // furniture counts, but keeps its NSort
            // Rows with LfdNr 4, 6 and 9, of which 6 is of kind 3, give 4 position 1 and 9
            // position 3; the 2 stays unused. A row that already holds its position is not
            // collected.
            if (row.toInt(QStringLiteral("ObjektArt")) < 3 && (row.isNull(QStringLiteral("NSort")) || row.toInt(QStringLiteral("NSort")) != position))
                pos << Position{row.toInt(QStringLiteral("LfdNr")), position};
        }
        core::halt("sortierung.zurueckGelesen");
        // Covers the listed rows of every kind, including those whose NSort is kept.
        c.execute(QStringLiteral("UPDATE ") + t010 + QStringLiteral(" SET TreeSort1=CAST(LfdNr AS VARCHAR(16))") + w.where(), w.binds());
        // Without the key column: a reset changes NSort and TreeSort1 and leaves TreeSort3 as the
        // last run by check date wrote it.
        schreiben(c, t010, pos, false);
        tx.commit();
        return core::WriteResult::saved();
    });
    if (r.ok()) dm.GlModify = true;
    return r;
}

} // namespace playgrounds
