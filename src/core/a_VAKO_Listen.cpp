/*
 * Builds the SQL for pick lists, completion records and the document list, and copies the rows
 * into plain result structures. The VAKO058 and VAKO033 lists are filled as parallel string lists,
 * where the same index means the same entry. For documents, SQL_VAKO091_Abfrage collects the
 * conditions from documentLinks and documentFilters into one query description, which SQL_VAKO091
 * runs directly. The two Versorg functions and SQL_VAKO091_Abfrage pass database errors on, while
 * the other public functions turn them into 0 or an empty result.
 */
#include "core/a_VAKO_Listen.h"

#include "core/KundenDaten.h"
#include "core/DataModule.h"
#include "core/Vako_Tables.h"
#include "core/a_VAKO_sql.h"
#include "db/Conditions.h"
#include "db/Resolver.h"
#include "platform/DateText.h"

namespace core {
namespace {

// These two families are picked by number: for them the lists also carry ArtNr and ArtLfdNr. The
// name is raised to capitals first, so its spelling in small letters makes no difference.
bool mitArtNr(const QString& family) {
    const QString f = family.toUpper();
    return f == QStringLiteral("AUFTRAGSART") || f == QStringLiteral("PLATZKATEGORIE");
}

// The links of a document, joined into one condition.
void documentLinks(const Dokumente091Args& a, db::Conditions& w) {
    db::Conditions links(w.dialect());
    if (a.u_001 > 0) links.equals(QStringLiteral("LfdNr_VAKO001"), a.u_001);
    if (!a.u_artnr.isEmpty()) links.equalsCI(QStringLiteral("ArtikelNr"), a.u_artnr);
    // At most one of the two link columns is tested. Playground 7 with object 7 reads
    // LfdNr_VAKO010_A=7, playground 7 with object 12 reads only LfdNr_VAKO010=12, and playground 7
    // alone reads LfdNr_VAKO010_A=7 again.
    if (a.u_010A > 0 && a.u_010A == a.u_010)
        links.equals(QStringLiteral("LfdNr_VAKO010_A"), a.u_010A);
    else if (a.u_010 > 0)
        links.equals(QStringLiteral("LfdNr_VAKO010"), a.u_010);
    else if (a.u_010A > 0)
        links.equals(QStringLiteral("LfdNr_VAKO010_A"), a.u_010A);
    if (a.u_040 > 0) links.equals(QStringLiteral("LfdNr_VAKO040"), a.u_040);
    if (a.u_041 > 0) links.equals(QStringLiteral("LfdNr_VAKO041"), a.u_041);
    w.add(links);
    // The second class and the assignment count only together with a first class; u_033A or
    // u_zuordnung alone filters nothing. With classes 4 and 9 a document of either one matches.
    if (a.u_033 > 0) {
        QList<int> classes{a.u_033};
        if (a.u_033A > 0) classes << a.u_033A;
        w.in(QStringLiteral("LfdNr_VAKO030"), classes);
        // COALESCE lets rows with NULL and rows with an empty text both count as documents of the
        // object catalogue.
        if (a.u_zuordnung.isEmpty()) w.add(QStringLiteral("COALESCE(Zuordnung1,'')=''"));
        else w.equalsCI(QStringLiteral("Zuordnung1"), a.u_zuordnung);
    }
}

void documentFilters(const Dokumente091Args& a, db::Conditions& w) {
    // Only "L" or "l" switches to the deleted documents; an empty or other status lists those
    // without a deletion date.
    if (a.u_status.compare(QStringLiteral("L"), Qt::CaseInsensitive) == 0) w.notNull(QStringLiteral("LoeDat"));
    else w.isNull(QStringLiteral("LoeDat"));
    if (!a.u_text.isEmpty()) {
        // The two columns get an Or group of their own, so that a hit in Stichwort cannot bypass
        // the other filters.
        db::Conditions any(w.dialect(), db::Conditions::Join::Or);
        if (a.u_stern)
            any.containsStar(QStringLiteral("Titel"), a.u_text).containsStar(QStringLiteral("Stichwort"), a.u_text);
        else
            any.likeCI(QStringLiteral("Titel"), vako::containsPattern(a.u_text)).likeCI(QStringLiteral("Stichwort"), vako::containsPattern(a.u_text));
        w.add(any);
    }
    if (!a.u_dokart.isEmpty()) w.equalsCI(QStringLiteral("DokArt"), a.u_dokart);
    // The sort text also chooses the date column: "OrgDatum,Titel" puts the range on OrgDatum, the
    // default "Titel,UebDatum" on UebDatum. An invalid bound leaves its side of the range open.
    const QString datum = a.u_sort.trimmed().startsWith(QLatin1Char('O'), Qt::CaseInsensitive) ? QStringLiteral("OrgDatum")
                                                                                               : QStringLiteral("UebDatum");
    if (a.u_datvon.isValid()) w.compare(datum, QStringLiteral(">"), a.u_datvon);
    if (a.u_datbis.isValid()) w.compare(datum, QStringLiteral("<"), a.u_datbis);
}

} // namespace

Liste058 Versorg_Liste_vako058(TDataModule01& dm, const QString& woher, const QString& hfeldname) {
    const db::Dialect& d = dm.db().dialect();
    const bool orderKinds = hfeldname.compare(QStringLiteral("AUFTRAGSART"), Qt::CaseInsensitive) == 0;
    db::Conditions w(d);
    w.equalsCI(QStringLiteral("SA"), QStringLiteral("FI"));
    w.equalsCI(QStringLiteral("Abk"), hfeldname);
    // woher narrows order kinds only; for other families it is ignored.
    if (orderKinds) w.startsWith(QStringLiteral("ArtNr"), woher);
    // The family's head row carries the family's name; every other row is an entry, whatever its group:
    // an entry made in "Feld-Inhalte" without a chosen group is its own group and is offered all the same.
    w.add(d.upper(QStringLiteral("Abk")) + QStringLiteral("<>") + d.upper(QStringLiteral("Bezeichnung")));
    // a row that other rows of its field name as their group heads them (older databases name it otherwise)
    w.add(QStringLiteral("(Gruppe IS NULL) OR (LfdNr<>Gruppe) OR NOT EXISTS (SELECT 1 FROM VAKO058 g WHERE g.Gruppe=VAKO058.LfdNr "
                         "AND g.LfdNr<>VAKO058.LfdNr AND ") +
          d.upper(QStringLiteral("g.Abk")) + QStringLiteral("=") + d.upper(QStringLiteral("VAKO058.Abk")) + QStringLiteral(")"));
    const QString sql = QStringLiteral("SELECT Bezeichnung,KurzText,ArtNr,ArtLfdNr FROM VAKO058") + w.where() +
                        (orderKinds ? QStringLiteral(" ORDER BY ArtLfdNr,LfdNr") : QStringLiteral(" ORDER BY TreeTitle,LfdNr"));
    Liste058 out;
    const bool withArtNr = mitArtNr(hfeldname);
    for (const db::Row& r : dm.db().select(sql, w.binds())) {
        const QString kurz = r.str(QStringLiteral("KurzText"));
        // an entry typed with its name alone is offered by its name, not as an empty line
        out.li_ergtext << (kurz.trimmed().isEmpty() && !withArtNr ? r.str(QStringLiteral("Bezeichnung")) : kurz);
        // In the other families li_ergbez and li_idnr stay empty, so only li_ergtext and li_ergabk
        // may be indexed up to count there.
        if (withArtNr) {
            out.li_ergbez << r.str(QStringLiteral("Bezeichnung"));
            out.li_ergabk << r.str(QStringLiteral("ArtNr"));
            out.li_idnr << r.str(QStringLiteral("ArtLfdNr"));
        } else {
            out.li_ergabk << r.str(QStringLiteral("Bezeichnung"));
        }
        ++out.count;
    }
    return out;
}

Liste033 Versorg_Liste_vako033(TDataModule01& dm, const QString& u_oklasse) {
    QString sql = QStringLiteral("SELECT COALESCE(ObjektBezeichnung,Klasse) AS Bez, COALESCE(ObjektKlasse,Klasse) AS OKlasse "
                                 "FROM VAKO033 WHERE ");
    QVariantList binds;
    if (u_oklasse.isEmpty()) {
        // A main class is the row that is its own group, LfdNr = Gruppe.
        sql += QStringLiteral("(LfdNr=Gruppe)");
    } else {
        // The inner query finds the main class by its name, the outer one every row of its group.
        // The main class comes along because its Gruppe is its own number.
        sql += QStringLiteral("Gruppe IN (SELECT LfdNr FROM VAKO033 WHERE (LfdNr=Gruppe) AND (") +
               dm.db().dialect().equalsCI(QStringLiteral("Klasse")) + QStringLiteral("))");
        // Bound only in this branch, since the query for the main classes has no placeholder.
        binds << u_oklasse;
    }
    const db::Rows rows = dm.db().select(sql + QStringLiteral(" ORDER BY Klasse,LfdNr"), binds);
    Liste033 out;
    if (rows.size() < 2) return out;
    for (const db::Row& r : rows) {
        out.li_ergbez << r.str(QStringLiteral("Bez"));
        out.li_ergtext << r.str(QStringLiteral("OKlasse"));
    }
    out.count = int(rows.size());
    return out;
}

// With class 12 in group 3 the result is 3, but ueb_klasse receives the Klasse of row 12, not that
// of the main class.
int SQL_VAKO033_OK(TDataModule01& dm, int ueb_LfdNr, QString& ueb_klasse) {
    try {
        const auto row = dm.db().first(QStringLiteral("SELECT Gruppe,Klasse FROM VAKO033 WHERE (LfdNr=?)"), {ueb_LfdNr});
        ueb_klasse = row ? row->str(QStringLiteral("Klasse")) : QString();
        return row ? row->toInt(QStringLiteral("Gruppe")) : 0;
    } catch (const db::DbError&) {
        return 0;
    }
}

int SQL_VAKO041(TDataModule01& dm, int u_lfdnr020, int u_lfdnr040, Erledigung041& erg) {
    // Emptied first so that an early return or a failed query leaves no values of an earlier call
    // behind; u_ELfdnr alone is not reset.
    erg.u_Objekt.clear();
    erg.u_atrdat.clear();
    erg.u_ErlDat.clear();
    erg.u_ErlName.clear();
    erg.u_ErlFK.clear();
    erg.u_erlbemerkung.clear();
    erg.rows.clear();
    if (u_lfdnr020 <= 0 && u_lfdnr040 <= 0) return 0;
    try {
        int task = u_lfdnr040;
        // A given task wins over the finding. Otherwise the link with the lowest LfdNr names the
        // task, and only on this path is u_atrdat filled.
        if (task <= 0) {
            const auto link = dm.db().first(
                QStringLiteral("SELECT LfdNr_VAKO040,ErstDat FROM VAKO042 WHERE (LfdNr_VAKO020=?) ORDER BY LfdNr LIMIT 1"),
                {u_lfdnr020});
            if (link) {
                task = link->toInt(QStringLiteral("LfdNr_VAKO040"));
                erg.u_atrdat = platform::dateText(link->date(QStringLiteral("ErstDat")));
            }
        }
        const QString table = kundenTabelle(dm, QStringLiteral("VAKO041"));
        // Column and bound value are chosen by the same test and must change together. A finding
        // 20 linked to task 55 reads LfdNr_VAKO040=55; without a link it reads LfdNr_VAKO020=20.
        const QString by = task > 0 ? QStringLiteral("LfdNr_VAKO040") : QStringLiteral("LfdNr_VAKO020");
        // Table and column names cannot be bound as parameters, so they are put into the text; the
        // number is bound.
        erg.rows = dm.db().select(QStringLiteral("SELECT * FROM %1 WHERE (LfdNr>0) AND (%2=?) ORDER BY LfdNr").arg(table, by),
                                  {task > 0 ? task : u_lfdnr020});
    } catch (const db::DbError&) {
        erg.rows.clear();
        return 0;
    }
    if (!erg.rows.isEmpty()) {
        // The rows are sorted by LfdNr, so the first one is the oldest record, and the single
        // fields describe it even when several exist.
        const db::Row& r = erg.rows.first();
        erg.u_Objekt = r.str(QStringLiteral("TreeTitle"));
        erg.u_ErlDat = platform::dateText(r.date(QStringLiteral("Erl_Dat")));
        erg.u_ErlName = r.str(QStringLiteral("Erl_Name"));
        erg.u_ErlFK = r.str(QStringLiteral("FehlerKlasse"));
        erg.u_erlbemerkung = r.str(QStringLiteral("Bemerkung"));
        erg.u_ELfdnr = r.str(QStringLiteral("LfdNr"));
    }
    return int(erg.rows.size());
}

std::optional<GridQuery> SQL_VAKO091_Abfrage(TDataModule01& dm, const Dokumente091Args& a) {
    const QString table = db::Resolver(dm.db()).table(a.tab_name091);
    // The order becomes part of the SQL text, so it must first pass orderList; a blank one falls
    // back to LfdNr.
    const auto order = vako::orderList(a.u_sort.trimmed().isEmpty() ? QStringLiteral("LfdNr") : a.u_sort);
    if (!order) return std::nullopt;
    db::Conditions w(dm.db().dialect());
    w.compare(QStringLiteral("LfdNr"), QStringLiteral(">"), 0);
    documentLinks(a, w);
    documentFilters(a, w);
    // UebDatum and DokArt are selected twice, under the aliases Datum and Art and under their own
    // names, so a reader can use either.
    return GridQuery{QStringLiteral("SELECT DokArt AS Art,UebDatum AS Datum,Titel,Stichwort,OrgDatum,DateiName,Status,LfdNr_VAKO001,"
                                    "LfdNr_VAKO005,LfdNr_VAKO010,LfdNr_VAKO010_A,LfdNr_VAKO030,LfdNr_VAKO040,LfdNr_VAKO041,DateiNameOrg,"
                                    "LfdNr,Zuordnung1,LoeDat,LoeKenn,UebDatum,DokArt,ArtikelNr FROM ") +
                         table + w.where(),
                     w.binds(), *order, QStringLiteral("LfdNr"), QStringLiteral("LfdNr")};
}

// An unusable sort order and a database error both end in an empty result; a caller cannot tell
// them from a list without hits.
db::Rows SQL_VAKO091(TDataModule01& dm, const Dokumente091Args& a) {
    try {
        const std::optional<GridQuery> q = SQL_VAKO091_Abfrage(dm, a);
        return q ? dm.db().select(gridSql(*q), q->binds) : db::Rows{};
    } catch (const db::DbError&) {
        return {};
    }
}

} // namespace core
