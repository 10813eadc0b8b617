/*
 * Answers questions about the playground tables with names, numbers or whole rows, one or a few
 * queries per call, and keeps nothing between calls. Table and column names cannot be bound, so
 * they pass through the spp helpers, which resolve or check them before they are put into the SQL
 * text, while compared values travel as binds. The tree walks share statusFilter and follow the
 * parent column down or up; the look-ups mostly read one row. Failures take one of two ways: some
 * functions let db::DbError reach the caller, others catch it and answer empty or 0, often after
 * an error box.
 */
#include "core/a_ZFkt_SPP.h"

#include "core/KundenDaten.h"
#include "core/DataModule.h"
#include "core/a_VAKO_sql.h"
#include "core/a_ZFkt_SPP_sql.h"
#include "db/Conditions.h"
#include "db/Resolver.h"
#include "platform/MessageService.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace core {

using platform::MessageService;

// ---- helpers of the unit ----

namespace spp {

QString table(TDataModule01& dm, const QString& name) { return db::Resolver(dm.db()).table(name); }


// These two tables go through kundenTabelle, unlike those named by table(). SQL_VAKO010,
// SQL_VAKO010_Einzel and SQL_VAKO012 read this way, while SQL_Objekt and the name look-ups take
// VAKO010 from the resolver directly.
QString objectTable(TDataModule01& dm) { return kundenTabelle(dm, QStringLiteral("VAKO010")); }
QString siteTable(TDataModule01& dm) { return kundenTabelle(dm, QStringLiteral("VAKO012")); }

// A column name becomes part of the statement, so it is matched against a plain identifier first.
// "Gruppe,LfdNr" or "o.LfdNr" throws here, before a query is built; lists belong to columnList.
QString column(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!re.match(name).hasMatch()) throw db::DbError(QStringLiteral("Ungültiger Feldname: ") + name);
    return name;
}

// A list that vako::columnList does not accept becomes a DbError, so callers handle it in the same
// catch as a failed query.
QString columnList(const QString& names) {
    const auto list = vako::columnList(names);
    if (!list) throw db::DbError(QStringLiteral("Ungültige Feldliste: ") + names);
    return *list;
}

// The tenant is kept as text; an empty or non-numeric one becomes 0, and the queries then look for
// Mandant 0.
int mandant(const TDataModule01& dm) { return dm.GlMandant.trimmed().toInt(); }

QString aggregat(MinMax m) { return m == MinMax::Max ? QStringLiteral("MAX") : QStringLiteral("MIN"); }

// Tries a whole number first, then a decimal cut towards zero: "12" gives 12, "12.7" gives 12,
// "-3.9" gives -3, and text that is no number gives 0.
int ausgabe(const QVariant& v) {
    bool ok = false;
    const QString t = v.toString().trimmed();
    const int n = t.toInt(&ok);
    if (ok) return n;
    const double d = t.toDouble(&ok);
    return ok ? int(d) : 0;
}

} // namespace spp

namespace {

// The u_status filter of the tree walks.
void statusFilter(QChar u_status, db::Conditions& w) {
    // The highest Dauer_Entf still let through. It stays -1 for any other status, and then no
    // condition is added at all, so deleted rows pass too.
    int above = -1;
    if (u_status == QLatin1Char('1')) above = 8;
    else if (u_status == QLatin1Char('2')) above = 7;
    if (above < 0) return;
    // The NULL test is needed because a comparison with NULL is not true in SQL: without it, rows
    // that never got a Dauer_Entf would drop out. With status '2' a row at 7 stays and one at 8
    // goes.
    w.isNull(QStringLiteral("LoeDat")).add(QStringLiteral("(Dauer_Entf IS NULL) OR (Dauer_Entf<=?)"), {above});
}

// Objects neither deleted nor removed for good.
void aktiveObjekte(db::Conditions& w) {
    // For whole numbers, below 9 is the same limit as the "at most 8" of status '1' in
    // statusFilter; change both together.
    w.isNull(QStringLiteral("LoeDat")).add(QStringLiteral("(Dauer_Entf<?) OR (Dauer_Entf IS NULL)"), {9});
}

// No rows can mean an empty result or a failure, and only the box tells them apart. Just the
// select is guarded here, so callers must deal with errors from resolving the table name
// themselves.
db::Rows rowsOrBox(db::Connection& c, const QString& sql, const QVariantList& binds, const QString& failText) {
    try {
        return c.select(sql, binds);
    } catch (const db::DbError&) {
        MessageService::error(failText);
        return {};
    }
}

} // namespace

// ---- tree walks ----

int Find_Children(TDataModule01& dm, QStringList& child_li, bool mit_parent, QChar u_status, int u_maxtiefe,
                  const QString& ueb_Tab, int u_start_lfdnr, const QString& u_keyfield, const QString& u_ParField) {
    // A second stop beside the set of keys already met: query 0 reads the start row, so at most 63
    // levels below it are reached.
    constexpr int kMaxEbenen = 64;
    const QString t = spp::table(dm, ueb_Tab);
    const QString key = spp::column(u_keyfield), par = spp::column(u_ParField);
    // Whether a row is listed; rows that are not still lead to their children.
    db::Conditions nimm(dm.db().dialect());
    statusFilter(u_status, nimm);
    if (u_maxtiefe >= 0) nimm.compare(QStringLiteral("ObjektArt"), QStringLiteral("<="), u_maxtiefe);
    // The filter stands in the select list and not in WHERE, so filtered rows still come back with
    // their key. If row 5 is deleted and its child 9 is not, 5 arrives with nimm 0, is not listed,
    // but leads to 9.
    const QString select = QStringLiteral("SELECT %1 AS k, CASE WHEN %2 THEN 1 ELSE 0 END AS nimm FROM %3 WHERE ")
                               .arg(key, nimm.isEmpty() ? QStringLiteral("1=1") : nimm.text(), t);
    // One query per level of the tree, never one per row; a row that is its own group (a playground)
    // is not its own child, and a row met before is not walked again.
    QStringList out;
    // Ends walks through a loop, such as 2 under 3 and 3 under 2. Should a key column hold a
    // number twice in one level, the pair sorted first decides, and that is the one not to be
    // listed.
    QSet<int> gesehen;
    QList<int> ebene{u_start_lfdnr};
    for (int tiefe = 0; !ebene.isEmpty() && tiefe < kMaxEbenen; ++tiefe) {
        QList<std::pair<int, bool>> zeilen;
        // Keeps the IN list at 500 keys or fewer: a level of 1200 parents takes three queries of
        // 500, 500 and 200.
        for (qsizetype i = 0; i < ebene.size(); i += 500) {
            db::Conditions wo(dm.db().dialect());
            // Level 0 looks up the start row by its own key, so it passes the same filter as the
            // others, and a missing start row ends the walk with 0. Deeper levels search by parent
            // and leave out rows that are their own parent.
            if (tiefe == 0) wo.equals(key, u_start_lfdnr);
            else wo.in(par, ebene.mid(i, 500)).add(key + QStringLiteral("<>") + par);
            // The binds of nimm must come first, because its placeholders stand in the select
            // list, ahead of those in WHERE.
            for (const db::Row& r : dm.db().select(select + wo.text(), nimm.binds() + wo.binds()))
                zeilen.append({r.toInt(QStringLiteral("k")), r.toInt(QStringLiteral("nimm")) == 1});
        }
        // Each chunk is a separate query, so only sorting here gives one order for the whole
        // level.
        std::sort(zeilen.begin(), zeilen.end());
        ebene.clear();
        for (const auto& [k, genommen] : zeilen) {
            if (gesehen.contains(k)) continue;
            gesehen.insert(k);
            ebene << k;
            if (genommen && (mit_parent || k != u_start_lfdnr)) out << QString::number(k);
        }
    }
    // The caller's list is replaced only after all levels were read; an exception on the way
    // leaves it as it was.
    child_li = out;
    return int(child_li.size());
}

// Reads a single level. Unlike in Find_Children, u_keyfield only sorts: the listed number is LfdNr
// and the self test compares Gruppe with LfdNr, so ueb_Tab needs those columns whatever names are
// passed.
int Find_Children_SQL(TDataModule01& dm, QStringList& child_li, bool mit_parent, QChar u_status,
                      const QString& ueb_Tab, int u_start_lfdnr, const QString& u_keyfield, const QString& u_ParField) {
    db::Rows rows;
    // The name checks throw the same DbError as the query, so an invalid column name also answers
    // 0.
    try {
        db::Conditions w(dm.db().dialect());
        w.equals(spp::column(u_ParField), u_start_lfdnr);
        if (!mit_parent) w.add(QStringLiteral("Gruppe<>LfdNr"));
        statusFilter(u_status, w);
        rows = dm.db().select(QStringLiteral("SELECT LfdNr FROM ") + spp::table(dm, ueb_Tab) + w.where() + QStringLiteral(" ORDER BY ") +
                                  spp::columnList(u_keyfield),
                              w.binds());
    } catch (const db::DbError&) {
        return 0;
    }
    child_li.clear();
    for (const db::Row& r : rows) child_li << r.str(QStringLiteral("LfdNr"));
    return int(child_li.size());
}

// Climbs from the row to its group inside one recursive query and picks the answer from the steps.
// With 30 in group 20, 20 in group 10 and 10 in its own, u_tiefe 5 reads steps 0, 1 and 2 and
// returns 10 at step 2; u_tiefe 0 reads up to step 1, row 20, and returns its Gruppe, 10.
int Find_Root(TDataModule01& dm, const QString& u_tabname, int u_lfdnr, int u_tiefe) {
    // Steps run from 0 to 9, hence the bind kPasses - 1. The limit also ends a chain that loops;
    // with u_tiefe 9 or more such a chain answers 0.
    constexpr int kPasses = 10;
    const QString t = spp::table(dm, u_tabname);
    // The chain as far as it is needed: one row per step, stopping at a row that is its own group.
    const db::Rows chain = dm.db().select(
        QStringLiteral("WITH RECURSIVE kette(schritt, lfdnr, gruppe) AS ("
                       " SELECT 0, LfdNr, Gruppe FROM %1 WHERE LfdNr=?"
                       " UNION ALL"
                       " SELECT k.schritt+1, t.LfdNr, t.Gruppe FROM %1 t JOIN kette k ON t.LfdNr=k.gruppe"
                       " WHERE k.lfdnr<>k.gruppe AND k.schritt<=? AND k.schritt<?)"
                       " SELECT schritt, lfdnr, gruppe FROM kette ORDER BY schritt")
            .arg(t),
        {u_lfdnr, u_tiefe, kPasses - 1});
    int expected = 0;
    // A Gruppe that names no row finds nothing in the join, so the chain just ends there and the
    // loop runs out to the 0 below.
    for (const db::Row& r : chain) {
        const int step = r.toInt(QStringLiteral("schritt"));
        if (step != expected) continue;   // a duplicate number answers its first row only
        ++expected;
        const int lfdnr = r.toInt(QStringLiteral("lfdnr")), gruppe = r.toInt(QStringLiteral("gruppe"));
        if (step > u_tiefe) return gruppe;
        if (lfdnr == gruppe) return lfdnr;
    }
    return 0;   // a missing row, or ten steps without an answer
}

// ---- look-ups ----

int SQL_Max(TDataModule01& dm, const QString& u_tabname, const QString& u_feld, MinMax u_minmax) {
    // MAX and MIN over an empty table give NULL, which becomes 0, so the answer does not tell an
    // empty table from a real 0.
    const QVariant v = dm.db().scalar(QStringLiteral("SELECT %1(%2) AS Ausgabe FROM %3")
                                          .arg(spp::aggregat(u_minmax), spp::column(u_feld), spp::table(dm, u_tabname)));
    return spp::ausgabe(v);
}

// Reads the row and its group's row in one query. The left join keeps an object whose playground
// row is gone.
QString Objekt_Name(TDataModule01& dm, int u_lfdnr010, QString& PlatzName, QString& ObjektName) {
    std::optional<db::Row> r;
    try {
        const QString t = spp::table(dm, QStringLiteral("VAKO010"));
        r = dm.db().first(QStringLiteral("SELECT o.ObjektBezeichnung AS obez, o.ObjektArt AS oart, p.LfdNr AS plfdnr,"
                                         " p.ObjektBezeichnung AS pbez FROM %1 o LEFT JOIN %1 p ON p.LfdNr=o.Gruppe"
                                         " WHERE o.LfdNr=? ORDER BY p.LfdNr")
                              .arg(t),
                          {u_lfdnr010});
    } catch (const db::DbError&) {
        return {};
    }
    if (!r) return {};
    // A kind below 2 is treated as the playground itself and sets only PlatzName. An ObjektName
    // left from an earlier call would still be added to the text, so callers that reuse their
    // strings must clear them first.
    if (r->toInt(QStringLiteral("oart")) < 2) {
        PlatzName = r->str(QStringLiteral("obez"));
    } else {
        ObjektName = r->str(QStringLiteral("obez"));
        // The joined key tells a missing playground from one with an empty name; when it is
        // missing, PlatzName keeps what the caller passed.
        if (!r->isNull(QStringLiteral("plfdnr"))) PlatzName = r->str(QStringLiteral("pbez"));
    }
    QString out = QStringLiteral("Platz: ") + PlatzName;
    if (!ObjektName.isEmpty()) out += QStringLiteral("\r\nObjekt :") + ObjektName;
    return out;
}

QString Lies_Feld(TDataModule01& dm, const QString& tab_name, const QString& feld_name, int u_lfdnr) {
    const QString f = spp::column(feld_name);
    const auto r = dm.db().first(
        QStringLiteral("SELECT %1 AS wert FROM %2 WHERE LfdNr=? ORDER BY LfdNr").arg(f, spp::table(dm, tab_name)), {u_lfdnr});
    return r ? r->str(QStringLiteral("wert")) : QString();
}

int SQL_AnzObjekte(TDataModule01& dm, const QString& u_tabname010, int u_lfdnr, int u_aktiv) {
    try {
        db::Conditions w(dm.db().dialect());
        // A playground is in its own group, so it must be left out: rows 10, 11 and 12 in group 10
        // count as 2 for playground 10.
        w.equals(QStringLiteral("Gruppe"), u_lfdnr).compare(QStringLiteral("LfdNr"), QStringLiteral("<>"), u_lfdnr);
        if (u_aktiv == 1) aktiveObjekte(w);
        return dm.db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + spp::table(dm, u_tabname010) + w.where(), w.binds()).toInt();
    } catch (const db::DbError&) {
        MessageService::error(QStringLiteral(
            "FEHLER Ermittlung Anzahl <ZFkt 1107> \r\n\r\nDie Objekt-Anzahl konnte nicht ermittelt werden!"));
        return 0;
    }
}

int SQL_ObjektKlasseNr(TDataModule01& dm, const QString& tab_name, const QString& u_inhalt) {
    // Without this return an empty text could match rows whose class and name are both empty.
    if (u_inhalt.isEmpty()) return 0;
    const db::Dialect& d = dm.db().dialect();
    const auto r = dm.db().first(QStringLiteral("SELECT LfdNr FROM %1 WHERE (%2) AND (%3) ORDER BY LfdNr LIMIT 1")
                                     .arg(spp::table(dm, tab_name), d.equalsCI(QStringLiteral("ObjektKlasse")),
                                          d.equalsCI(QStringLiteral("ObjektBezeichnung"))),
                                 {u_inhalt, u_inhalt});
    return r ? r->toInt(QStringLiteral("LfdNr")) : 0;
}

namespace {
// The field of the only row the statement finds; empty for none or several.
QString onlyRow(TDataModule01& dm, const QString& sql, const QVariantList& binds, const QString& field) {
    // Two rows are enough to see that a match is not unique. The limit is appended, so sql must
    // not end in one of its own.
    const db::Rows rows = dm.db().select(sql + QStringLiteral(" LIMIT 2"), binds);
    return rows.size() == 1 ? rows.first().str(field) : QString();
}
} // namespace

// The tenant is part of the search, so another tenant's row answers empty like a missing one.
QString SQL_Platzname(TDataModule01& dm, int lfdnr_platz) {
    return onlyRow(dm,
                   QStringLiteral("SELECT TreeTitle FROM %1 WHERE (Mandant=?) AND (LfdNr=?)")
                       .arg(spp::table(dm, QStringLiteral("VAKO010"))),
                   {spp::mandant(dm), lfdnr_platz}, QStringLiteral("TreeTitle"));
}

// Playgrounds and objects share VAKO010, and the look-up does not check the kind.
QString SQL_Objektname(TDataModule01& dm, int lfdnr_objekt) { return SQL_Platzname(dm, lfdnr_objekt); }

QString SQL_KundenName(TDataModule01& dm, int u_lfdnr001) {
    return onlyRow(dm,
                   QStringLiteral("SELECT Suchname FROM %1 WHERE (LfdNr=?)").arg(spp::table(dm, QStringLiteral("VAKO001"))),
                   {u_lfdnr001}, QStringLiteral("Suchname"));
}

db::Rows SQL_Objekt(TDataModule01& dm, int u_lfdnr) {
    QString sql;
    // The empty catch keeps a failed table look-up from leaving as an exception; sql is then still
    // empty when rowsOrBox runs it inside its own try.
    try {
        sql = QStringLiteral("SELECT * FROM %1 WHERE (LfdNr=?)").arg(spp::table(dm, QStringLiteral("VAKO010")));
    } catch (const db::DbError&) {}
    return rowsOrBox(dm.db(), sql, {u_lfdnr}, QStringLiteral("Fehler <ObjE_010>:\r\n\r\nFehler beim Lesen der Objektdaten"));
}

db::Rows SQL_Kunde_VAKO001(TDataModule01& dm, int u_lfdnr) {
    QString sql;
    try {
        sql = QStringLiteral("SELECT * FROM %1 WHERE LfdNr=?").arg(spp::table(dm, QStringLiteral("VAKO001")));
    } catch (const db::DbError&) {}
    return rowsOrBox(dm.db(), sql, {u_lfdnr},
                     QStringLiteral("Fehler <Kd_001_ZFkt2619>:\r\n\r\nDie Abfrage nach Kundensatz ergab einen Fehler"));
}

db::Rows SQL_VAKO010(TDataModule01& dm, int u_parent, int u_oart, int u_status) {
    const QString fail = QStringLiteral("Fehler <Obj_010>:\r\n\r\nDie Abfrage nach Objekten ergab einen Fehler");
    QString sql;
    // Resolved before the conditions are built and with its own box, since rowsOrBox guards only
    // the select.
    try {
        sql = QStringLiteral("SELECT LfdNr,ObjektArt,ObjektBezeichnung,ObjektStandOrt,ObjektKlasse,ObjektIdNr,LoeDat,"
                             "Dauer_Entf,LfdNr_VAKO001,KoordN,KoordO FROM ") +
              spp::objectTable(dm);
    } catch (const db::DbError&) {
        MessageService::error(fail);
        return {};
    }
    db::Conditions w(dm.db().dialect());
    w.equals(QStringLiteral("ObjektArt"), u_oart);
    // Mode and customer number must both be above 0 before the list is narrowed to one customer.
    if (dm.GlMandSys > 0 && dm.GlLfdNr001 > 0) w.equals(QStringLiteral("LfdNr_VAKO001"), dm.GlLfdNr001);
    if (u_parent > 0) w.equals(QStringLiteral("Gruppe"), u_parent);
    // The choices overlap: a row without LoeDat and with Dauer_Entf 5 is listed under 1 and under
    // 3. Status 2 looks at SperrDatum alone, not at the defect class.
    switch (u_status) {
    case 1: aktiveObjekte(w); break;
    case 2: w.notNull(QStringLiteral("SperrDatum")); break;
    case 3: w.add(QStringLiteral("(LoeDat IS NOT NULL) OR (Dauer_Entf>?)"), {0}); break;
    default: break;
    }
    return rowsOrBox(dm.db(), sql + w.where(), w.binds(), fail);
}

db::Rows SQL_VAKO010_Einzel(TDataModule01& dm, int u_lfdnr) {
    const QString fail = QStringLiteral("Fehler <Obj_010_E>:\r\n\r\nDas Objekt mit der LfdNr: ") + QString::number(u_lfdnr) +
                         QStringLiteral(" konnte nicht gelesen werden!");
    try {
        return dm.db().select(QStringLiteral("SELECT * FROM %1 WHERE LfdNr=?").arg(spp::objectTable(dm)), {u_lfdnr});
    } catch (const db::DbError&) {
        MessageService::error(fail);
        return {};
    }
}

db::Rows SQL_VAKO012(TDataModule01& dm, int u_lfdnr) {
    const QString fail = QStringLiteral("Fehler <Obj_012>:\r\n\r\nDie Adress-Abfrage ergab einen Fehler");
    try {
        return dm.db().select(QStringLiteral("SELECT * FROM %1 WHERE (LfdNr=?)").arg(spp::siteTable(dm)), {u_lfdnr});
    } catch (const db::DbError&) {
        MessageService::error(fail);
        return {};
    }
}

namespace a_ZFkt_SPP {
db::Rows SQL_VAKO001(TDataModule01& dm, const QString& u_adrart) {
    const QString fail = QStringLiteral("Fehler <Adr_001_Zfkt>:\r\n\r\nDie Abfrage nach Adressätzen ergab einen Fehler");
    try {
        // PLZS>'' drops NULL as well as empty postcodes. The pattern is bound as it comes, so the
        // caller supplies the percent sign.
        return dm.db().select(QStringLiteral("SELECT LfdNr,TreeTitle,PLZS,Ort,Strasse,AdrArt,LoeDat,KoordN,KoordO FROM %1"
                                             " WHERE (PLZS>'') AND (AdrArt LIKE ?) ORDER BY PLZS")
                                  .arg(spp::table(dm, QStringLiteral("VAKO001"))),
                              {u_adrart});
    } catch (const db::DbError&) {
        MessageService::error(fail);
        return {};
    }
}
} // namespace a_ZFkt_SPP

bool SQL_OKlassen(TDataModule01& dm, int u_lfdnr, QString& u_hklasse, QString& u_uklasse) {
    std::optional<db::Row> r;
    try {
        // The row h is the main class. The join conditions leave it empty when the class is its
        // own group or has no group above 0.
        r = dm.db().first(QStringLiteral("SELECT k.LfdNr AS lfdnr, k.Gruppe AS gruppe, k.Klasse AS klasse, h.Klasse AS hklasse,"
                                         " h.LfdNr AS hlfdnr FROM %1 k LEFT JOIN %1 h ON h.LfdNr=k.Gruppe AND k.Gruppe<>k.LfdNr"
                                         " AND k.Gruppe>0 WHERE (k.LfdNr=?) ORDER BY h.LfdNr")
                              .arg(spp::table(dm, QStringLiteral("VAKO033"))),
                          {u_lfdnr});
    } catch (const db::DbError&) {
        MessageService::error(QStringLiteral("Fehler <OK_033>:\r\n\r\nDie Objektklasse kann nicht ermittelt werden."));
        return true;
    }
    if (!r) return true;
    // Both names start as the class's own, and only a main class that was found replaces the
    // first. A class "Wippe" in group "Geräte" gives "Geräte" and "Wippe"; "Geräte" itself gives
    // "Geräte" twice, as does any class whose group row is missing.
    u_hklasse = u_uklasse = r->str(QStringLiteral("klasse"));
    if (!r->isNull(QStringLiteral("hlfdnr"))) u_hklasse = r->str(QStringLiteral("hklasse"));
    return true;
}

QString SQL_VAKO018(TDataModule01& dm, int u_lfdnr, const QString& u_sa) {
    // An object may have several lines of one kind; the lowest LfdNr decides.
    const auto r = dm.db().first(QStringLiteral("SELECT Text FROM %1 WHERE (LfdNr_VAKO010=?) AND (%2) ORDER BY LfdNr LIMIT 1")
                                     .arg(spp::table(dm, QStringLiteral("VAKO018")), dm.db().dialect().equalsCI(QStringLiteral("SA"))),
                                 {u_lfdnr, u_sa});
    return r ? r->str(QStringLiteral("Text")) : QString();
}

} // namespace core
