/*
 * Builds an object tree from one flat query. sitemapAbfrage turns the selection into SQL with
 * bound values, SQL_Sitemap runs it, and sitemapBaum links the rows, where a row's Gruppe names
 * the LfdNr of its parent. Nodes refer to each other by their position in knoten, not by LfdNr.
 * Whatever the Gruppe values are, each row ends up below exactly one parent or among the roots.
 */
#include "playgrounds/Objekt_Sitemap.h"

#include "core/DataModule.h"
#include "core/a_ZFkt_SPP_sql.h"
#include "db/Conditions.h"

#include <QDateTime>
#include <QHash>

#include <vector>

namespace playgrounds {

const QString kSitemapLaeuft = QStringLiteral("Die Datenselektion läuft ...");
const QString kSitemapLeer = QStringLiteral("Kein Objekt vorhanden");
const QString kSitemapLesefehler = QStringLiteral("Fehler <Obj_read_001 118>:\r\n\r\nDie Abfrage nach Objekten ergab einen Fehler");

core::GridQuery sitemapAbfrage(core::TDataModule01& dm, const SitemapAuswahl& a) {
    db::Connection& c = dm.db();
    db::Conditions w(c.dialect());
    w.equals(QStringLiteral("Mandant"), core::mandantNr(dm));
    if (dm.GlLfdNr001 > 0) w.equals(QStringLiteral("LfdNr_VAKO001"), dm.GlLfdNr001);
    if (a.akt_parent > 0) w.equals(QStringLiteral("Gruppe"), a.akt_parent);
    // The NULL test is needed because a comparison with NULL is never true in SQL and would drop
    // rows without a value.
    w.add(QStringLiteral("(Dauer_Entf<?) OR (Dauer_Entf IS NULL)"), {8});
    // a deletion date before 2000 was never a real deletion
    w.add(QStringLiteral("(LoeDat<?) OR (LoeDat IS NULL)"), {QDateTime(QDate(2000, 1, 1), QTime(0, 0))});
    if (a.nurRot) w.in(QStringLiteral("Fehlerklasse"), QList<int>{5, 6});
    if (!a.akt_ortsteil.isEmpty()) w.equalsCI(QStringLiteral("Ort_OT"), a.akt_ortsteil);
    return {QStringLiteral("SELECT LfdNr, Gruppe, ObjektIdNr, TreeTitle, Fehlerklasse FROM ") + core::spp::objectTable(dm) + w.where(),
            w.binds(), QStringLiteral("Gruppe, LfdNr"), {}, QStringLiteral("LfdNr")};
}

SitemapBaum sitemapBaum(const db::Rows& rows) {
    SitemapBaum b;
    const int n = int(rows.size());
    if (n == 0) return b;
    const db::Row& kopf = rows.first();
    // Column positions are looked up once in the first row and reused for the rest, which relies
    // on all rows coming from the same query.
    const int iNr = kopf.indexOf(QStringLiteral("LfdNr")), iGruppe = kopf.indexOf(QStringLiteral("Gruppe")),
              iId = kopf.indexOf(QStringLiteral("ObjektIdNr")), iTitel = kopf.indexOf(QStringLiteral("TreeTitle")),
              iFk = kopf.indexOf(QStringLiteral("Fehlerklasse"));
    const QString trenner = QStringLiteral(" -  ");
    b.knoten.resize(n);
    QHash<int, int> index;
    index.reserve(n);
    std::vector<int> eltern(std::size_t(n), -1);   // first the Gruppe, then the parent's index
    for (int i = 0; i < n; ++i) {
        const db::Row& r = rows.at(i);
        SitemapKnoten& k = b.knoten[i];
        k.lfdNr = r.value(iNr).toInt();
        // a row without ident shows its title alone, not " -  Title"
        const QString id = r.value(iId).toString();
        k.text = id.trimmed().isEmpty() ? r.value(iTitel).toString() : id + trenner + r.value(iTitel).toString();
        k.fehlerklasse = r.value(iFk).toInt();
        eltern[std::size_t(i)] = r.value(iGruppe).toInt();
        index.insert(k.lfdNr, i);   // a repeated number: its last row is the parent
    }
    for (int i = 0; i < n; ++i) {
        // Parents are resolved in a second pass because a parent may come after its child. A
        // Gruppe without a row here, for instance one the filter removed, gives -1 and makes a
        // root, as does a row naming itself: LfdNr/Gruppe 10/10, 11/10, 12/99 become -1, 0, -1.
        const int p = index.value(eltern[std::size_t(i)], -1);
        eltern[std::size_t(i)] = p == i ? -1 : p;
    }
    // Rows that name each other in a ring would hang below nothing: each ring's first row becomes a root.
    std::vector<char> stand(std::size_t(n), 0);   // 0 unseen, 1 on the current path, 2 settled
    std::vector<int> pfad;
    for (int i = 0; i < n; ++i) {
        pfad.clear();
        int j = i;
        while (j >= 0 && stand[std::size_t(j)] == 0) {
            stand[std::size_t(j)] = 1;
            pfad.push_back(j);
            j = eltern[std::size_t(j)];
        }
        // Meeting a row of the current path means the walk has closed a ring, which is cut at the
        // row where the walk entered it. With parents 0→1, 1→2, 2→1 the walk from 0 returns to 1,
        // so 1 becomes a root with 0 and 2 below it. A settled row (2) is no ring, and no row is
        // walked twice.
        if (j >= 0 && stand[std::size_t(j)] == 1) eltern[std::size_t(j)] = -1;
        for (int k : pfad) stand[std::size_t(k)] = 2;
    }
    // Going through the rows in ascending order keeps roots and children in the order of the
    // query.
    for (int i = 0; i < n; ++i) {
        const int p = eltern[std::size_t(i)];
        if (p < 0) b.wurzeln.append(i);
        else b.knoten[p].kinder.append(i);
    }
    return b;
}

SitemapBaum SQL_Sitemap(core::TDataModule01& dm, const SitemapAuswahl& a) {
    const core::GridQuery q = sitemapAbfrage(dm, a);
    return sitemapBaum(dm.db().select(core::gridSql(q), q.binds));
}

} // namespace playgrounds
