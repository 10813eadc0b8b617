#include "core/Verweise.h"

#include "core/DataModule.h"
#include "core/Vako_Tables.h"
#include "core/a_VAKO_Listen.h"
#include "core/a_ZFkt_SPP_sql.h"
#include "db/Connection.h"

#include <QRegularExpression>

namespace core {

namespace {
// Links whose column name does not say where they point.
const Verweis kErklaerte[] = {
    {QStringLiteral("VAKO010"), QStringLiteral("Gruppe"), QStringLiteral("VAKO010"), {}, false},   // the playground
    {QStringLiteral("VAKO020"), QStringLiteral("Gruppe"), QStringLiteral("VAKO010"), {}, false},
    {QStringLiteral("VAKO031"), QStringLiteral("Gruppe"), QStringLiteral("VAKO010"), {}, false},
    {QStringLiteral("VAKO032"), QStringLiteral("Gruppe"), QStringLiteral("VAKO010"), {}, false},
    {QStringLiteral("VAKO042"), QStringLiteral("Gruppe"), QStringLiteral("VAKO010"), {}, false},   // the object
    {QStringLiteral("VAKO001"), QStringLiteral("Gruppe"), QStringLiteral("VAKO001"), {}, false},   // reference contact
    {QStringLiteral("VAKO030"), QStringLiteral("Gruppe"), QStringLiteral("VAKO030"), {}, false},   // catalogue tree
    {QStringLiteral("VAKO033"), QStringLiteral("Gruppe"), QStringLiteral("VAKO033"), {}, false},   // main class
    {QStringLiteral("VAKO010"), QStringLiteral("ObjektKlassenId"), QStringLiteral("VAKO033"), {}, false},
    {QStringLiteral("A_VAKO010"), QStringLiteral("ObjektKlassenId"), QStringLiteral("VAKO033"), {}, false},
    {QStringLiteral("VAKO037"), QStringLiteral("HKlasse"), QStringLiteral("VAKO033"), {}, false},
    {QStringLiteral("VAKO037"), QStringLiteral("UKlasse"), QStringLiteral("VAKO033"), {}, false},
    // an article's group: the object class its group search chose, where it names no article of the tree
    {QStringLiteral("VAKO046"), QStringLiteral("Gruppe"), QStringLiteral("VAKO033"), QStringLiteral("Gruppe NOT IN (SELECT LfdNr FROM VAKO046)"), false},
    {QStringLiteral("VAKO014"), QStringLiteral("SA_1"), QStringLiteral("VAKO010"), QStringLiteral("SA_2='Hinweis_Befund'"), true},
    {QStringLiteral("VAKO006"), QStringLiteral("LfdNr_Tab"), QStringLiteral("VAKO020"), QStringLiteral("TabName='VAKO006'"), false},
};

// "LfdNr_VAKO010", "LfdNr_VAKO010_A", "Gruppe_VAKO010_alt", "LfdNr_A_VAKO010" -> the table named.
QString zielVon(const QString& spalte) {
    static const QRegularExpression re(QStringLiteral("^(?:LfdNr|Gruppe)_(.+)$"), QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(spalte);
    if (!m.hasMatch()) return {};
    QString rest = m.captured(1);
    while (!rest.isEmpty()) {
        if (const db::TableDef* t = vakoTable(rest); t && t->name.compare(rest, Qt::CaseInsensitive) == 0) return t->name;
        const qsizetype unterstrich = rest.lastIndexOf(QLatin1Char('_'));
        if (unterstrich < 0) break;
        rest.truncate(unterstrich);
    }
    return {};
}
} // namespace

const QList<Verweis>& verweise() {
    static const QList<Verweis> alle = [] {
        QList<Verweis> out;
        for (const db::TableDef& t : vakoTables()) {
            for (const db::ColumnDef& c : t.columns) {
                if (c.type != db::ColumnType::Integer) continue;
                const QString ziel = zielVon(c.name);
                if (ziel.isEmpty()) continue;
                // record-card entries and documents of a material class carry the same number in this
                // column: only those without the material marker name an object catalogue row, those
                // with it (read in any case) a material class of the code list
                const bool geteilt = ziel == QLatin1String("VAKO030") &&
                                     (t.name == QLatin1String("VAKO011") || t.name == QLatin1String("VAKO091"));
                out << Verweis{t.name, c.name, ziel, geteilt ? QStringLiteral("COALESCE(Zuordnung1,'')=''") : QString(), false};
                if (geteilt)
                    out << Verweis{t.name, c.name, QStringLiteral("VAKO058"),
                                   QStringLiteral("UPPER(Zuordnung1)='") + kZuordnungMaterial.toUpper() + QLatin1Char('\''), false};
            }
        }
        for (const Verweis& v : kErklaerte) out << v;
        return out;
    }();
    return alle;
}

QList<Verweis> verweiseAuf(const QString& ziel) {
    QList<Verweis> out;
    for (const Verweis& v : verweise())
        if (v.ziel.compare(ziel, Qt::CaseInsensitive) == 0) out << v;
    return out;
}

QString verweisWhere(const Verweis& v) {
    QString w = v.text ? QStringLiteral("TRIM(%1)=?").arg(v.spalte) : v.spalte + QStringLiteral("=?");
    if (!v.bedingung.isEmpty()) w += QStringLiteral(" AND (") + v.bedingung + QLatin1Char(')');
    return w;
}

QVariant verweisWert(const Verweis& v, qint64 lfdNr) { return v.text ? QVariant(QString::number(lfdNr)) : QVariant(lfdNr); }

namespace {
// The rows of one link to the deleted row: table, WHERE and values, for the active customer.
struct Treffer {
    QString tabelle;
    QString where;
    QVariantList binds;
};

Treffer treffer(TDataModule01& dm, const Verweis& v, const QString& ziel, qint64 lfdNr) {
    Treffer t{spp::table(dm, v.tabelle), QStringLiteral(" WHERE ") + verweisWhere(v), {verweisWert(v, lfdNr)}};
    if (v.tabelle.compare(ziel, Qt::CaseInsensitive) == 0) {   // the row itself is no link
        t.where += QStringLiteral(" AND LfdNr<>?");
        t.binds << lfdNr;
    }
    // Only a customer's own rows (objects, findings, ...) are named by that customer's rows alone. A row of a
    // shared table (a class, an account, a contact) is named by rows of every customer: articles, documents
    // and record-card entries of other customers too.
    const db::TableDef* def = vakoTable(v.tabelle);
    if (dm.GlMandSys > 0 && isPerCustomerTable(ziel) && !isPerCustomerTable(v.tabelle) && def && def->column(QStringLiteral("LfdNr_VAKO001")) &&
        v.spalte.compare(QLatin1String("LfdNr_VAKO001"), Qt::CaseInsensitive) != 0) {
        t.where += QStringLiteral(" AND LfdNr_VAKO001=?");
        t.binds << dm.GlLfdNr001;
    }
    return t;
}
} // namespace

QString regleVerweise(TDataModule01& dm, const QString& ziel, qint64 lfdNr, const Folgen& folgen) {
    db::Connection& c = dm.db();
    const QList<Verweis> links = verweiseAuf(ziel);
    QList<std::pair<Verweis, Folge>> plan;
    for (const Verweis& v : links) {
        const auto f = folgen.constFind(v.tabelle.toUpper());
        if (f == folgen.cend()) throw db::DbError(QStringLiteral("Keine Löschregel für ") + v.tabelle + QLatin1Char('.') + v.spalte);
        if (!c.tableExists(spp::table(dm, v.tabelle))) continue;   // a table made on demand only
        plan << std::pair{v, *f};
    }
    for (const auto& [v, f] : plan) {
        if (f != Folge::Sperrt) continue;
        const Treffer t = treffer(dm, v, ziel, lfdNr);
        if (c.first(QStringLiteral("SELECT 1 FROM ") + t.tabelle + t.where + QStringLiteral(" LIMIT 1"), t.binds))
            return v.tabelle + QLatin1Char('.') + v.spalte;
    }
    for (const auto& [v, f] : plan) {
        const Treffer t = treffer(dm, v, ziel, lfdNr);
        if (f == Folge::Mitloeschen) c.execute(QStringLiteral("DELETE FROM ") + t.tabelle + t.where, t.binds);
        else if (f == Folge::Loesen) c.execute(QStringLiteral("UPDATE ") + t.tabelle + QStringLiteral(" SET ") + v.spalte + QStringLiteral("=NULL") + t.where, t.binds);
    }
    return {};
}

} // namespace core
