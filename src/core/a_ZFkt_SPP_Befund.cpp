/*
 * Reads findings, tasks, recommendations and moves from the database and counts overdue entries.
 * The functions keep no state of their own: connection, customer and tenant come from the
 * TDataModule01 passed in, and table names go through spp::table before they enter the SQL. Values
 * are bound as parameters, either listed by hand or gathered by db::Conditions along with the
 * WHERE text. Failures take two routes: some functions catch db::DbError and return an empty
 * result, 0 or -1, while the others let it reach the caller, who must be ready for it.
 */
#include "core/a_ZFkt_SPP_Befund.h"

#include "core/DataModule.h"
#include "core/a_ZFkt_SPP_sql.h"
#include "db/Conditions.h"
#include "platform/DateText.h"

namespace core {

namespace {

// Last_Befund tests this text for being empty to decide whether the date part is shown.
QString datumText(const db::Row& r, const QString& feld) { return platform::dateText(r.date(feld)); }

} // namespace

// The filters add up with AND, so an object number and a finding number given together must both
// match the same row. The condition on LfdNr is there whatever the arguments are.
int SQL_VAKO020(TDataModule01& dm, const QString& tab_name020, int u_lfdnr010, int u_lfdnr020, bool u_offen, db::Rows* rows) {
    db::Conditions w(dm.db().dialect());
    w.compare(QStringLiteral("LfdNr"), QStringLiteral(">"), 0);
    if (dm.GlMandSys > 0) w.equals(QStringLiteral("LfdNr_VAKO001"), dm.GlLfdNr001);
    // Only without a finding number are inspection headers (ObjektArt 1) kept out; asking for a
    // header by its own number still finds it.
    if (u_lfdnr020 == 0) w.compare(QStringLiteral("ObjektArt"), QStringLiteral(">"), 1);
    if (u_lfdnr010 > 0) w.equals(QStringLiteral("LfdNr_VAKO010"), u_lfdnr010);
    if (u_lfdnr020 > 0) w.equals(QStringLiteral("LfdNr"), u_lfdnr020);
    // Both bounds are exclusive: classes 2 and 6 pass, 1 and 7 do not. A row whose Letzt_FK is
    // null fails the comparisons and is not counted as open.
    if (u_offen) w.compare(QStringLiteral("Letzt_FK"), QStringLiteral(">"), 1).compare(QStringLiteral("Letzt_FK"), QStringLiteral("<"), 7);
    const QString t = spp::table(dm, tab_name020);
    // Without a target for the rows the database does the counting and no finding is loaded.
    if (!rows) return dm.db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + t + w.where(), w.binds()).toInt();
    *rows = dm.db().select(QStringLiteral("SELECT * FROM ") + t + w.where() + QStringLiteral(" ORDER BY LfdNr"), w.binds());
    return int(rows->size());
}

db::Rows SQL_VAKO020_Einzel(TDataModule01& dm, int u_lfdnr010, int u_lfdnr020) {
    try {
        const QString t = spp::table(dm, QStringLiteral("VAKO020"));
        // A finding number takes precedence; u_lfdnr010 is then ignored, so the row may belong to
        // another object.
        if (u_lfdnr020 > 0) return dm.db().select(QStringLiteral("SELECT * FROM %1 WHERE (LfdNr=?)").arg(t), {u_lfdnr020});
        return dm.db().select(QStringLiteral("SELECT * FROM %1 WHERE (LfdNr_VAKO010=?) ORDER BY LfdNr").arg(t), {u_lfdnr010});
    } catch (const db::DbError&) {
        // The caller cannot tell a failed query from an object without findings.
        return {};
    }
}

// The result has no ORDER BY, so callers must not rely on the order of the tasks.
db::Rows SQL_VAKO040(TDataModule01& dm, const QString& u_was, int u_lfdnr010, int u_lfdnr020, bool u_offen) {
    db::Conditions w(dm.db().dialect());
    w.compare(QStringLiteral("LfdNr"), QStringLiteral(">"), 0);
    if (dm.GlMandSys > 0) w.equals(QStringLiteral("LfdNr_VAKO001"), dm.GlLfdNr001);
    if (u_lfdnr010 > 0) w.equals(QStringLiteral("LfdNr_VAKO010"), u_lfdnr010);
    if (u_lfdnr020 > 0) w.equals(QStringLiteral("LfdNr_VAKO020"), u_lfdnr020);
    if (u_offen) w.isNull(QStringLiteral("Erledigt"));
    // Column names cannot be bound like values, so u_was goes through spp::columnList before it
    // becomes part of the statement.
    return dm.db().select(
        QStringLiteral("SELECT %1 FROM %2").arg(spp::columnList(u_was), spp::table(dm, QStringLiteral("VAKO040"))) + w.where(), w.binds());
}

// The link table is read in either direction. Both queries name their result column nr, so one
// loop fills the list whichever side was asked for.
int SQL_VAKO042(TDataModule01& dm, QStringList& li_lfdnr, int u_lfdnr020, int u_lfdnr040) {
    db::Rows rows;
    const bool nachAufgabe = u_lfdnr040 > 0;
    try {
        const QString t = spp::table(dm, QStringLiteral("VAKO042"));
        rows = nachAufgabe
                   ? dm.db().select(QStringLiteral("SELECT LfdNr_VAKO020 AS nr FROM %1 WHERE (LfdNr_VAKO040=?) ORDER BY LfdNr").arg(t), {u_lfdnr040})
                   : dm.db().select(QStringLiteral("SELECT LfdNr_VAKO040 AS nr FROM %1 WHERE (LfdNr_VAKO020=?) ORDER BY LfdNr").arg(t), {u_lfdnr020});
    } catch (const db::DbError&) {
        return -1;
    }
    // When nothing is found the list keeps its former entries, so the caller must go by the
    // returned count and not by the list.
    if (!rows.isEmpty() && (nachAufgabe || u_lfdnr020 >= 1)) {
        li_lfdnr.clear();
        for (const db::Row& r : rows) li_lfdnr << r.str(QStringLiteral("nr"));
    }
    return int(rows.size());
}

QString Last_Befund(TDataModule01& dm, int lfdnr_Objekt, const QString& u_prfart, int& u_fk) {
    // Set before the first return, so no path without a finding leaves an old class in the
    // caller's variable.
    u_fk = 0;
    if (lfdnr_Objekt == 0) return {};
    db::Conditions w(dm.db().dialect());
    w.equals(QStringLiteral("LfdNr_VAKO010"), lfdnr_Objekt);
    if (!u_prfart.isEmpty()) w.equalsCI(QStringLiteral("Befund_Art"), u_prfart);
    // the last of "ORDER BY Prf_Datum,LfdNr", where a finding without a date sorts first
    const auto r = dm.db().first(QStringLiteral("SELECT Befund_Art,Prf_Datum,Fehlerklasse,Letzt_FK FROM ") +
                                     spp::table(dm, QStringLiteral("VAKO020")) + w.where() +
                                     QStringLiteral(" ORDER BY CASE WHEN Prf_Datum IS NULL THEN 1 ELSE 0 END, Prf_Datum DESC, LfdNr DESC LIMIT 1"),
                                 w.binds());
    if (!r) return QStringLiteral("Noch kein Befund");
    const QString fk = r->str(QStringLiteral("Fehlerklasse")), letzt = r->str(QStringLiteral("Letzt_FK"));
    // a finding without date or kind (typed in the editor without them) leaves those parts out rather
    // than showing "vom , Art: ,"
    const QString datum = datumText(*r, QStringLiteral("Prf_Datum")), art = r->str(QStringLiteral("Befund_Art")).trimmed();
    QString out = QStringLiteral("Letzter Befund");
    if (!datum.isEmpty()) out += QStringLiteral(" vom ") + datum;
    if (!art.isEmpty()) out += QStringLiteral(", Art: ") + art;
    out += QStringLiteral(", Fehlerklasse: ") + fk;
    // The current class is added only where it differs: class 4 now rated 2 gives "4/2", class 4
    // still rated 4 gives just "4".
    if (fk != letzt) out += QLatin1Char('/') + letzt;
    u_fk = r->toInt(QStringLiteral("Letzt_FK"));
    return out;
}

// Latest means the highest LfdNr here, not the latest date as in Last_Befund: a header entered
// later for an earlier day wins. Without a match both output texts keep their values.
int Befund_Exists(TDataModule01& dm, int lfdnr_Objekt, const QString& u_prfart, const QString& u_atrnrs,
                  QString& ueb_prfart, QString& ueb_prfdat) {
    db::Conditions w(dm.db().dialect());
    w.equals(QStringLiteral("LfdNr_VAKO010"), lfdnr_Objekt).equals(QStringLiteral("ObjektArt"), 1);
    if (!u_prfart.isEmpty()) w.equalsCI(QStringLiteral("Befund_Art"), u_prfart);
    if (!u_atrnrs.isEmpty()) w.equals(QStringLiteral("AtrNrS"), u_atrnrs);
    const auto r = dm.db().first(QStringLiteral("SELECT LfdNr,Befund_Art,Prf_Datum FROM ") + spp::table(dm, QStringLiteral("VAKO020")) +
                                     w.where() + QStringLiteral(" ORDER BY LfdNr DESC LIMIT 1"),
                                 w.binds());
    if (!r) return 0;
    ueb_prfart = r->str(QStringLiteral("Befund_Art"));
    ueb_prfdat = datumText(*r, QStringLiteral("Prf_Datum"));
    return r->toInt(QStringLiteral("LfdNr"));
}

// Object and finding must both match, and the lowest LfdNr wins among several. The texts are
// written only when a row is found, so on 0 they still hold what the caller put there.
int Befund_Empfehlung(TDataModule01& dm, const QString& tab_name, int u_lfdnr010, int u_lfdnr020, QString& ktext,
                      QString& ltext) {
    try {
        const auto r = dm.db().first(QStringLiteral("SELECT LfdNr,Kurztext,Langtext FROM %1 WHERE (LfdNr_VAKO020=?)"
                                                    " AND (LfdNr_VAKO010=?) AND (LoeDat IS NULL) ORDER BY LfdNr LIMIT 1")
                                         .arg(spp::table(dm, tab_name)),
                                     {u_lfdnr020, u_lfdnr010});
        if (!r) return 0;
        ktext = r->str(QStringLiteral("Kurztext"));
        ltext = r->str(QStringLiteral("Langtext"));
        return r->toInt(QStringLiteral("LfdNr"));
    } catch (const db::DbError&) {
        return 0;
    }
}

// A deletion on 31.12.2011 still counts, one on 01.01.2012 does not.
int SQL_AnzBefund(TDataModule01& dm, const QString& u_tabname020, int u_objnr, const QString& u_atrnrs) {
    return dm.db()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE (LfdNr_VAKO010=?) AND (AtrNrS=?)"
                               " AND ((LoeDat IS NULL) OR (LoeDat<?))")
                    .arg(spp::table(dm, u_tabname020)),
                {u_objnr, u_atrnrs, QDate(2012, 1, 1)})
        .toInt();
}

QString Umzug_VAKO019(TDataModule01& dm, int lfdnr_Objekt) {
    try {
        const QString t010 = spp::table(dm, QStringLiteral("VAKO010"));
        const int mandant = spp::mandant(dm);
        // VAKO010 is joined twice, for the old and the new playground. The tenant test stands in
        // the ON clauses because in WHERE it would drop the whole move when one playground is
        // missing. The bound values follow the order of the marks: both tenants first, then the
        // object.
        const auto r = dm.db().first(
            QStringLiteral("SELECT u.U_Datum AS datum, u.TreeTitle AS titel, a.TreeTitle AS alt, n.TreeTitle AS neu FROM %1 u"
                           " LEFT JOIN %2 a ON a.LfdNr=u.Gruppe_VAKO010_alt AND a.Mandant=?"
                           " LEFT JOIN %2 n ON n.LfdNr=u.Gruppe_VAKO010_neu AND n.Mandant=?"
                           " WHERE (u.LfdNr_VAKO010=?) ORDER BY u.LfdNr DESC LIMIT 1")
                .arg(spp::table(dm, QStringLiteral("VAKO019")), t010),
            {mandant, mandant, lfdnr_Objekt});
        if (!r) return {};
        return datumText(*r, QStringLiteral("datum")) + QStringLiteral(": ") + r->str(QStringLiteral("titel")) +
               QStringLiteral(" von ") + r->str(QStringLiteral("alt")) + QStringLiteral(" nach ") + r->str(QStringLiteral("neu"));
    } catch (const db::DbError&) {
        return {};
    }
}

// With today 10.03. and 3 days the bound is before 14.03., so an entry for 13.03. at 15:30 is
// still included.
int SQL_KKVorlage(TDataModule01& dm, int u_anztage, const QDate& heute) {
    try {
        // the whole due day counts, whatever time the resubmission carries
        return dm.db()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE (VorlageDatum<?) AND (Erledigt IS NULL) AND (LoeKenn IS NULL)")
                        .arg(spp::table(dm, QStringLiteral("VAKO011"))),
                    {heute.addDays(u_anztage + 1)})
            .toInt();
    } catch (const db::DbError&) {
        return 0;
    }
}

int SQL_Atr_UebTermin(TDataModule01& dm, int u_anztage, const QDate& heute) {
    try {
        // The bound is exclusive: with today 10.03. and 3 days it is 07.03., so a start on 06.03.
        // counts and one on 07.03. does not. A null date never satisfies its comparison, which
        // leaves the other date to decide.
        const QDate d = heute.addDays(-u_anztage);
        return dm.db()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE (Mandant=?) AND (SUBSTR(Status,1,1) IN (?,?))"
                                   " AND ((StartDatum<?) OR (EndDatumPlan<?)) AND (EndDatumTats IS NULL)")
                        .arg(spp::table(dm, QStringLiteral("VAKO061"))),
                    {spp::mandant(dm), QStringLiteral("0"), QStringLiteral("1"), d, d})
            .toInt();
    } catch (const db::DbError&) {
        return 0;
    }
}

int SQL_Aufgaben_UebTermin(TDataModule01& dm, int u_anztage, const QDate& heute) {
    // Client mode returns before any query, so it cannot fail here.
    if (dm.GlMandSys > 0) return 0;
    // Unlike the two counts above, a database error is passed on. With u_anztage 0 a task due
    // yesterday counts and one due today does not.
    return dm.db()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE (Mandant=?) AND (Vorlage<?) AND (Erledigt IS NULL)")
                    .arg(spp::table(dm, QStringLiteral("VAKO040"))),
                {spp::mandant(dm), heute.addDays(-u_anztage)})
        .toInt();
}

} // namespace core
