#include "core/Verweise.h"

#include "core/DataModule.h"
#include "core/Feldlaenge.h"
#include "core/Haltepunkt.h"
#include "core/KundenDaten.h"
#include "core/RowUpdate.h"
#include "core/Vako_Tables.h"
#include "core/a_VAKO_Listen.h"
#include "core/a_ZFkt_SPP_sql.h"
#include "db/Connection.h"
#include "db/Conditions.h"
#include "db/Resolver.h"

#include <QSqlDatabase>

#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <mutex>
#include <vector>

namespace core {

namespace {
// A link to an order by its number text in `spalte`.
Verweis atrNr(const char* tabelle, const char* spalte) {
    const QString s = QString::fromLatin1(spalte);
    return {QString::fromLatin1(tabelle), s, QStringLiteral("VAKO061"),
            QStringLiteral("COALESCE(") + s + QStringLiteral(",'')<>'") + kMeldungAtrNr + QLatin1Char('\''), true, {s}, QStringLiteral("AtrNrS")};
}

// Links whose column name does not say where they point.
const Verweis kErklaerte[] = {
    {QStringLiteral("VAKO010"), QStringLiteral("Gruppe"), QStringLiteral("VAKO010"), {}, false},   // the playground
    {QStringLiteral("VAKO020"), QStringLiteral("Gruppe"), QStringLiteral("VAKO010"), {}, false},
    {QStringLiteral("VAKO031"), QStringLiteral("Gruppe"), QStringLiteral("VAKO010"), {}, false},
    {QStringLiteral("VAKO032"), QStringLiteral("Gruppe"), QStringLiteral("VAKO010"), {}, false},
    {QStringLiteral("VAKO017"), QStringLiteral("Gruppe"), QStringLiteral("VAKO010"), {}, false},   // an inspection kind's playground
    {QStringLiteral("VAKO042"), QStringLiteral("Gruppe"), QStringLiteral("VAKO010"), {}, false},   // the object
    {QStringLiteral("VAKO001"), QStringLiteral("Gruppe"), QStringLiteral("VAKO001"), {}, false},   // reference contact
    {QStringLiteral("VAKO030"), QStringLiteral("Gruppe"), QStringLiteral("VAKO030"), {}, false},   // catalogue tree
    {QStringLiteral("VAKO033"), QStringLiteral("Gruppe"), QStringLiteral("VAKO033"), {}, false},   // main class
    {QStringLiteral("VAKO010"), QStringLiteral("ObjektKlassenId"), QStringLiteral("VAKO033"), {}, false},
    {QStringLiteral("A_VAKO010"), QStringLiteral("ObjektKlassenId"), QStringLiteral("VAKO033"), {}, false},
    {QStringLiteral("VAKO037"), QStringLiteral("HKlasse"), QStringLiteral("VAKO033"), {}, false},
    {QStringLiteral("VAKO037"), QStringLiteral("UKlasse"), QStringLiteral("VAKO033"), {}, false},
    // an article's group: the object class its group search chose, where it names no article of the tree
    {QStringLiteral("VAKO046"), QStringLiteral("Gruppe"), QStringLiteral("VAKO033"), QStringLiteral("Gruppe NOT IN (SELECT LfdNr FROM VAKO046)"), false, {QStringLiteral("Gruppe")}},
    {QStringLiteral("VAKO014"), QStringLiteral("SA_1"), QStringLiteral("VAKO010"), QStringLiteral("SA_2='Hinweis_Befund'"), true, {QStringLiteral("SA_2")}},
    {QStringLiteral("VAKO006"), QStringLiteral("LfdNr_Tab"), QStringLiteral("VAKO020"), QStringLiteral("TabName='VAKO006'"), false, {QStringLiteral("TabName")}},
    // an order's client; with a provider's database named, the provider's number in it
    {QStringLiteral("VAKO061"), QStringLiteral("ANAG_LfdNr"), QStringLiteral("VAKO001"), QStringLiteral("COALESCE(DLDBNr,'')=''"), false, {QStringLiteral("DLDBNr")}},
    {QStringLiteral("VAKO061"), QStringLiteral("Ausf_LfdNr"), QStringLiteral("VAKO005"), {}, false},    // the executor
    {QStringLiteral("VAKO061"), QStringLiteral("AtrOrglfdNr"), QStringLiteral("VAKO061"), {}, false},   // a follow-up's original
    {QStringLiteral("VAKO040"), QStringLiteral("LfdNr_AtrNehmer"), QStringLiteral("VAKO001"), {}, false},   // a task's contractor
    {QStringLiteral("VAKO010"), QStringLiteral("LfdNr_Hersteller"), QStringLiteral("VAKO001"), {}, false},   // manufacturer
    {QStringLiteral("A_VAKO010"), QStringLiteral("LfdNr_Hersteller"), QStringLiteral("VAKO001"), {}, false},
    {QStringLiteral("VAKO009"), QStringLiteral("KdNr"), QStringLiteral("VAKO001"), {}, false},          // the customer
    {QStringLiteral("VAKO015"), QStringLiteral("DebKredNr"), QStringLiteral("VAKO001"), {}, false},     // creditor of a cost
    {QStringLiteral("msJYMI45A2"), QStringLiteral("ANr"), QStringLiteral("VAKO001"), {}, false},      // legacy communication entries
    // an order by its number text (VAKO061.AtrNrS); a citizen report stores kMeldungAtrNr in its place, which
    // names no order
    atrNr("VAKO011", "AtrNr"),     // record card
    atrNr("VAKO060", "AtrNr"),     // billing position
    atrNr("VAKO015", "AtrNr"),     // cost
    atrNr("VAKO020", "AtrNrS"),    // finding
    atrNr("VAKO041", "PAtrNrS"),   // completion
    atrNr("VAKO041", "AAtrNrS"),
    atrNr("VAKO051", "AtrNrS"),    // content
    [] {   // report register; a task list's row holds its list number there, no order's
        Verweis v = atrNr("VAKO052", "AtrNrS");
        v.bedingung += QStringLiteral(" AND COALESCE(SUBSTR(TreeTitle,1,3),'')<>'AL_'");
        v.merkmale << QStringLiteral("TreeTitle");
        return v;
    }(),
    atrNr("VAKO061", "AtrOrgS"),   // a follow-up's original
    // a task booked on a task list: the list's register row by its number as text
    {QStringLiteral("VAKO040"), QStringLiteral("Atr_Nummer"), QStringLiteral("VAKO052"), {}, true},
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
                const QStringList marker = geteilt ? QStringList{QStringLiteral("Zuordnung1")} : QStringList();
                out << Verweis{t.name, c.name, ziel, geteilt ? QStringLiteral("COALESCE(Zuordnung1,'')=''") : QString(), false, marker};
                if (geteilt)
                    out << Verweis{t.name, c.name, QStringLiteral("VAKO058"),
                                   QStringLiteral("UPPER(Zuordnung1)='") + kZuordnungMaterial.toUpper() + QLatin1Char('\''), false, marker};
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

QList<const Verweis*> verweiseVon(const QString& tabelle, const QString& spalte) {
    static const QHash<QString, QList<const Verweis*>> index = [] {
        QHash<QString, QList<const Verweis*>> h;
        for (const Verweis& v : verweise()) h[v.tabelle.toUpper() + QLatin1Char('.') + v.spalte.toUpper()] << &v;
        return h;
    }();
    return index.value(tabelle.toUpper() + QLatin1Char('.') + spalte.toUpper());
}

namespace {
std::mutex g_kundenSperre;
// by the connection's address and, since a new connection may take a closed one's address, its unique name
QHash<const db::Connection*, std::pair<QString, QString>> g_kundenDb;

QString kundenDatenbankVon(const db::Connection& c) {
    const QString name = c.handle().connectionName();
    std::lock_guard<std::mutex> lock(g_kundenSperre);
    const auto it = g_kundenDb.constFind(&c);
    return it != g_kundenDb.cend() && it->first == name ? it->second : QString();
}

// The key text a link by another key than LfdNr holds; empty for none (null, blank, "0").
QString schluesselText(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return {};
    const QString t = v.toString().trimmed();
    return t == QLatin1String("0") ? QString() : t;
}

// The number a link value names; 0 for none (null, 0, no number).
qint64 nummer(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return 0;
    bool ok = false;
    const qint64 n = v.typeId() == QMetaType::QString ? static_cast<const QString*>(v.constData())->trimmed().toLongLong(&ok) : v.toLongLong(&ok);
    return ok && n > 0 ? n : 0;
}

// Where the row a link of a statement on `tabelle` (as it names it) names lies: an object-side row in the same
// database and customer copy as the holding row, or, from a table of the connected database, where the active
// customer's objects are; every other row in the connected database.
QString zielTabelle(db::Connection& c, const QString& tabelle, const QString& ziel) {
    if (!isPerCustomerTable(ziel)) return ziel;
    const qsizetype punkt = tabelle.lastIndexOf(QLatin1Char('.'));
    const QString name = tabelle.mid(punkt + 1);
    static const QRegularExpression kopie(QStringLiteral("^(.+)(_\\d+)$"));
    QString kunde;
    if (const auto m = kopie.match(name); m.hasMatch() && isPerCustomerTable(m.captured(1))) kunde = m.captured(2);
    if (punkt >= 0) return tabelle.left(punkt + 1) + ziel + kunde;
    const db::TableDef* def = vakoTable(name);
    if (def && isPerCustomerTable(def->name)) return ziel + kunde;
    const QString eigene = kundenDatenbankVon(c);
    return eigene.isEmpty() ? ziel : db::Resolver(c).inDatabase(eigene, ziel);
}

// Whether the condition of `v` holds for the values given by column (upper case); one short statement.
bool giltJetzt(db::Connection& c, const Verweis& v, const db::TableDef& def, const QHash<QString, QVariant>& werte) {
    QStringList spalten;
    QVariantList binds;
    for (const QString& m : v.merkmale) {
        const db::ColumnDef* col = def.column(m);
        const bool zahl = col && col->type == db::ColumnType::Integer;
        spalten << QStringLiteral("CAST(? AS %1) AS %2").arg(zahl ? QStringLiteral("INTEGER") : QStringLiteral("VARCHAR(250)"), m);
        binds << werte.value(m.toUpper());
    }
    return c.first(QStringLiteral("SELECT 1 FROM (SELECT ") + spalten.join(QLatin1Char(',')) + QStringLiteral(") h WHERE ") + v.bedingung, binds)
        .has_value();
}

// What a statement's rows found for a condition, by link and values: rows alike are judged once.
using GiltMerker = QHash<QString, bool>;

bool gilt(db::Connection& c, const Verweis& v, const db::TableDef& def, const QHash<QString, QVariant>& werte, GiltMerker& merker) {
    QString schluessel = QString::number(quintptr(&v), 16);
    for (const QString& m : v.merkmale) {
        const QVariant w = werte.value(m.toUpper());
        schluessel += QChar(0x1f) + (w.isNull() ? QStringLiteral("\x01") : w.toString());
    }
    if (const auto it = merker.constFind(schluessel); it != merker.cend()) return *it;
    const bool ja = giltJetzt(c, v, def, werte);
    merker.insert(schluessel, ja);
    return ja;
}

// Whether the condition of `v` holds for row `zeile` of the statement: from its own values, and for an
// UPDATE that leaves a column of the condition alone, from the rows it changes.
bool giltFuer(db::Connection& c, const VerweisAnweisung& a, const Verweis& v, const db::TableDef& def, const QVariantList& binds, qsizetype zeile,
              GiltMerker& merker) {
    QHash<QString, QVariant> werte;
    QStringList fehlen;
    for (const QString& m : v.merkmale) {
        if (const auto p = a.spalten.constFind(m.toUpper()); p != a.spalten.cend() && zeile * a.proZeile + *p < binds.size())
            werte.insert(m.toUpper(), binds[zeile * a.proZeile + *p]);
        else if (const auto f = a.festeWerte.constFind(m.toUpper()); f != a.festeWerte.cend())
            werte.insert(m.toUpper(), *f);
        else if (!a.einfuegen)
            fehlen << m;
    }
    if (fehlen.isEmpty()) return gilt(c, v, def, werte, merker);
    if (!a.woLesbar) return true;   // cannot tell: the link is checked
    const db::Rows rows = c.select(QStringLiteral("SELECT ") + fehlen.join(QLatin1Char(',')) + QStringLiteral(" FROM ") + a.tabelle +
                                       QLatin1Char(' ') + a.wo,
                                   binds.mid(a.woAb));
    for (const db::Row& r : rows) {
        for (const QString& m : fehlen) werte.insert(m.toUpper(), r.value(m));
        if (gilt(c, v, def, werte, merker)) return true;
    }
    return false;
}

QString fehltMeldung(const Verweis& v, const QString& n) {
    // a number a user types (an order's) names no row more often than one deleted meanwhile
    const QString warum = v.schluessel.isEmpty() ? QStringLiteral(", den es nicht mehr gibt (inzwischen an einem anderen Arbeitsplatz gelöscht?).")
                                                 : QStringLiteral(", den es nicht gibt: kein Datensatz trägt diese Nummer.");
    return QStringLiteral("Hinweis:\r\n\r\n") + v.tabelle + QLatin1Char('.') + v.spalte + QStringLiteral(" nennt den Datensatz ") +
           n + QStringLiteral(" aus ") + v.ziel + warum + QStringLiteral("\r\nEs wurde nichts gespeichert.");
}
} // namespace

QString verweisZielTabelle(db::Connection& c, const QString& tabelle, const QString& ziel) { return zielTabelle(c, tabelle, ziel); }

QString gemerkteKundenDatenbank(const db::Connection& c) { return kundenDatenbankVon(c); }

void merkeKundenDatenbank(const db::Connection& c, const QString& datenbank) {
    const QString name = c.handle().connectionName();
    std::lock_guard<std::mutex> lock(g_kundenSperre);
    if (datenbank.isEmpty()) g_kundenDb.remove(&c);
    else g_kundenDb.insert(&c, {name, datenbank});
}

void pruefeVerweise(db::Connection& c, const VerweisAnweisung& a, const QVariantList& binds) {
    if (a.leer() || a.proZeile <= 0) return;
    const db::TableDef* def = vakoTable(a.tabelle.mid(a.tabelle.lastIndexOf(QLatin1Char('.')) + 1));
    if (!def) return;
    const qsizetype zeilen = std::min(a.zeilen, binds.size() / a.proZeile);
    // sorted vectors, not hashed sets: a statement names a handful of rows, and every write passes here
    std::vector<qint64> eigene;   // rows this INSERT writes: a row of the same table may name them
    if (a.einfuegen) {
        for (qsizetype z = 0; z < zeilen; ++z)
            for (const int p : a.lfdNrPlaetze)
                if (const qint64 n = nummer(binds[z * a.proZeile + p])) eigene.push_back(n);
        std::sort(eigene.begin(), eigene.end());
    }
    GiltMerker merker;
    QList<std::pair<const Verweis*, std::vector<qint64>>> gesucht;
    QList<std::pair<const Verweis*, QStringList>> perSchluessel;   // a link by another key: its texts, trimmed
    for (const auto& [platz, v] : a.verweise) {
        if (!v->schluessel.isEmpty()) {
            QSet<QString> texte;
            for (qsizetype z = 0; z < zeilen; ++z) {
                const QString text = schluesselText(binds[z * a.proZeile + platz]);
                if (text.isEmpty()) continue;
                if (!v->bedingung.isEmpty() && !giltFuer(c, a, *v, *def, binds, z, merker)) continue;
                texte.insert(text);
            }
            if (texte.isEmpty()) continue;
            QStringList liste(texte.cbegin(), texte.cend());
            liste.sort();
            perSchluessel.append({v, liste});
            continue;
        }
        std::vector<qint64> nummern;
        for (qsizetype z = 0; z < zeilen; ++z) {
            const qint64 n = nummer(binds[z * a.proZeile + platz]);
            if (n == 0 || (v->ziel == def->name && std::binary_search(eigene.cbegin(), eigene.cend(), n))) continue;
            if (!v->bedingung.isEmpty() && !giltFuer(c, a, *v, *def, binds, z, merker)) continue;
            nummern.push_back(n);
        }
        if (nummern.empty()) continue;
        std::sort(nummern.begin(), nummern.end());
        nummern.erase(std::unique(nummern.begin(), nummern.end()), nummern.end());
        gesucht.append({v, std::move(nummern)});
    }
    for (const auto& [v, liste] : perSchluessel) {
        // held until the writing transaction ends: a deletion takes the row first
        const QVariantList werte(liste.cbegin(), liste.cend());
        const QString spalte = QStringLiteral("TRIM(%1)").arg(v->schluessel);
        db::Conditions w(c.dialect());
        w.in(spalte, werte);
        const db::Rows rows = c.select(QStringLiteral("SELECT ") + spalte + QStringLiteral(" AS k FROM ") + zielTabelle(c, a.tabelle, v->ziel) +
                                           w.where() + QStringLiteral(" ORDER BY LfdNr") + c.dialect().forKeyShare(),
                                       w.binds());
        QSet<QString> da;
        for (const db::Row& r : rows) da.insert(r.value(0).toString());
        for (const QString& n : liste)
            if (!da.contains(n)) throw FieldRefused(fehltMeldung(*v, n), v->spalte);
    }
    for (const auto& [v, liste] : gesucht) {
        const QString ziel = zielTabelle(c, a.tabelle, v->ziel);
        // a row this transaction found is held until it ends: looked up once, not once per row written
        const QSet<qint64>* gefunden = nullptr;
        if (c.inTransaction())
            if (const auto it = c.foundKeys().constFind(ziel); it != c.foundKeys().cend()) gefunden = &*it;
        QVariantList werte;
        for (const qint64 n : liste)
            if (!gefunden || !gefunden->contains(n)) werte << n;
        if (werte.isEmpty()) continue;
        // held in the order of their numbers until the writing transaction ends: a deletion takes the row first
        const QString kopf = QStringLiteral("SELECT LfdNr FROM ") + ziel;
        db::Rows rows;
        if (werte.size() == 1) {
            rows = c.select(kopf + QStringLiteral(" WHERE LfdNr=?") + c.dialect().forKeyShare(), werte);
        } else {
            db::Conditions w(c.dialect());
            w.in(QStringLiteral("LfdNr"), werte);
            rows = c.select(kopf + w.where() + QStringLiteral(" ORDER BY LfdNr") + c.dialect().forKeyShare(), w.binds());
        }
        std::vector<qint64> da;
        da.reserve(rows.size());
        for (const db::Row& r : rows) da.push_back(r.value(0).toLongLong());
        std::sort(da.begin(), da.end());
        for (const QVariant& n : std::as_const(werte))
            if (!std::binary_search(da.cbegin(), da.cend(), n.toLongLong()))
                throw FieldRefused(fehltMeldung(*v, QString::number(n.toLongLong())), v->spalte);
        // the statement above may have made the connection forget: asked again, not kept by pointer
        if (c.inTransaction()) {
            QSet<qint64>& merken = c.foundKeys()[ziel];
            for (const qint64 n : da) merken.insert(n);
        }
    }
    if (!gesucht.isEmpty() || !perSchluessel.isEmpty()) halt("verweis.gehalten");
}

QString verweisWhere(const Verweis& v) {
    QString w = v.text ? QStringLiteral("TRIM(%1)=?").arg(v.spalte) : v.spalte + QStringLiteral("=?");
    if (!v.bedingung.isEmpty()) w += QStringLiteral(" AND (") + v.bedingung + QLatin1Char(')');
    return w;
}

QString verweisSchluessel(const Verweis& v) { return v.schluessel.isEmpty() ? QStringLiteral("LfdNr") : v.schluessel; }

QVariant verweisWert(const Verweis& v, qint64 lfdNr) { return v.text ? QVariant(QString::number(lfdNr)) : QVariant(lfdNr); }

namespace {
// The rows of one link to the deleted row: table, WHERE and values, for the active customer.
struct Treffer {
    QString tabelle;
    QString where;
    QVariantList binds;
};

// `wert`: what the link holds for the deleted row (verweisWert, or the row's key text for a link by another key).
Treffer treffer(TDataModule01& dm, const Verweis& v, const QString& ziel, qint64 lfdNr, const QVariant& wert) {
    Treffer t{spp::table(dm, v.tabelle), QStringLiteral(" WHERE ") + verweisWhere(v), {wert}};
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

// The copies of link `v` that name row lfdNr of `ziel` while their owner is another row: set from the owner
// as it stands now.
void kopienBerichtigen(TDataModule01& dm, const Verweis& v, const QString& ziel, qint64 lfdNr) {
    const Kopie* k = kopieVon(v.tabelle, v.spalte);
    if (!k || !k->folgt) return;
    db::Connection& c = dm.db();
    Treffer t = treffer(dm, v, ziel, lfdNr, verweisWert(v, lfdNr));
    t.where += QStringLiteral(" AND ") + k->ueber + QStringLiteral(">0");
    if (k->quelleTabelle.compare(ziel, Qt::CaseInsensitive) == 0) {
        t.where += QStringLiteral(" AND ") + k->ueber + QStringLiteral("<>?");
        t.binds << lfdNr;
    }
    QList<int> eigner;
    for (const db::Row& r : c.select(QStringLiteral("SELECT DISTINCT ") + k->ueber + QStringLiteral(" FROM ") + t.tabelle + t.where, t.binds))
        eigner << r.value(0).toInt();
    kopienNachziehen(dm, k->quelleTabelle, eigner);
}
} // namespace

namespace {
// A link to the row with its rule and what it holds for the row.
struct Geplant {
    Verweis v;
    Folge folge;
    QVariant wert;
};

// The links to row lfdNr of `ziel` that can name it, each with its rule; `nehmen`: the row is taken first as a
// deletion takes it. A holding table without a rule throws db::DbError.
QList<Geplant> planen(TDataModule01& dm, const QString& ziel, qint64 lfdNr, const Folgen& folgen, bool nehmen) {
    db::Connection& c = dm.db();
    const QList<Verweis> links = verweiseAuf(ziel);
    QStringList schluessel{QStringLiteral("LfdNr")};
    for (const Verweis& v : links)
        if (!schluessel.contains(verweisSchluessel(v), Qt::CaseInsensitive)) schluessel << verweisSchluessel(v);
    const auto zeile = c.first(QStringLiteral("SELECT ") + schluessel.join(QLatin1Char(',')) + QStringLiteral(" FROM ") + spp::table(dm, ziel) +
                                   QStringLiteral(" WHERE LfdNr=?") + (nehmen ? c.dialect().forDelete() : QString()),
                               {lfdNr});
    QList<Geplant> plan;
    for (const Verweis& v : links) {
        const auto f = folgen.constFind(v.tabelle.toUpper());
        if (f == folgen.cend()) throw db::DbError(QStringLiteral("Keine Löschregel für ") + v.tabelle + QLatin1Char('.') + v.spalte);
        if (!c.tableExists(spp::table(dm, v.tabelle))) continue;   // a table made on demand only
        QVariant wert = verweisWert(v, lfdNr);
        if (!v.schluessel.isEmpty()) {   // a link by a key the row lacks names nothing
            const QString k = zeile ? zeile->value(v.schluessel).toString().trimmed() : QString();
            if (k.isEmpty() || k == QLatin1String("0")) continue;
            wert = k;
        }
        plan << Geplant{v, *f, wert};
    }
    return plan;
}
} // namespace

QString regleVerweise(TDataModule01& dm, const QString& ziel, qint64 lfdNr, const Folgen& folgen) {
    db::Connection& c = dm.db();
    // the row itself first, as a deletion takes it: a write that named it meanwhile has committed what it wrote,
    // which is settled below, and a later one waits and then finds the row gone
    const QList<Geplant> plan = planen(dm, ziel, lfdNr, folgen, true);
    // a row that names the row only through a copy while its owner is elsewhere now takes its owner's value
    // first: it neither blocks nor goes with a row it does not belong to
    for (const Geplant& p : plan) kopienBerichtigen(dm, p.v, ziel, lfdNr);
    for (const Geplant& p : plan) {
        if (p.folge != Folge::Sperrt) continue;
        const Treffer t = treffer(dm, p.v, ziel, lfdNr, p.wert);
        if (c.first(QStringLiteral("SELECT 1 FROM ") + t.tabelle + t.where + QStringLiteral(" LIMIT 1"), t.binds))
            return p.v.tabelle + QLatin1Char('.') + p.v.spalte;
    }
    for (const Geplant& p : plan) {
        const Treffer t = treffer(dm, p.v, ziel, lfdNr, p.wert);
        // a row named by a copy alone is not deleted: its own row goes through its owner's link
        if (p.folge == Folge::Mitloeschen && !kopieVon(p.v.tabelle, p.v.spalte)) c.execute(QStringLiteral("DELETE FROM ") + t.tabelle + t.where, t.binds);
        else if (p.folge != Folge::Sperrt)
            c.execute(QStringLiteral("UPDATE ") + t.tabelle + QStringLiteral(" SET ") + p.v.spalte + QStringLiteral("=NULL") + t.where, t.binds);
    }
    return {};
}

const Folgen& katalogFolgen() {
    static const Folgen folgen = {{QStringLiteral("VAKO030"), Folge::Mitloeschen},
                                  {QStringLiteral("VAKO011"), Folge::Loesen},
                                  {QStringLiteral("VAKO091"), Folge::Loesen}};
    return folgen;
}

qint64 sperrendeVerweise(TDataModule01& dm, const QString& ziel, qint64 lfdNr, const Folgen& folgen, const QStringList& ausser) {
    db::Connection& c = dm.db();
    qint64 n = 0;
    for (const Geplant& p : planen(dm, ziel, lfdNr, folgen, false)) {
        if (p.folge != Folge::Sperrt || ausser.contains(p.v.tabelle + QLatin1Char('.') + p.v.spalte, Qt::CaseInsensitive)) continue;
        const Treffer t = treffer(dm, p.v, ziel, lfdNr, p.wert);
        n += c.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + t.tabelle + t.where, t.binds).toLongLong();
    }
    return n;
}

// ---- copies --------------------------------------------------------------------------------------

namespace {
// Each repeats a link of the object its row belongs to (LfdNr_VAKO010): its playground (Gruppe), its
// customer or the staff row it names.
Kopie vomObjekt(const char* tabelle, const char* spalte, const char* quelleSpalte, bool folgt = true) {
    return {QString::fromLatin1(tabelle), QString::fromLatin1(spalte), QStringLiteral("VAKO010"), QString::fromLatin1(quelleSpalte),
            QStringLiteral("LfdNr_VAKO010"), folgt};
}
constexpr bool kVomTag = false;   // the client or staff row of the day the row was written
} // namespace

const QList<Kopie>& kopien() {
    static const QList<Kopie> alle = {
        vomObjekt("VAKO009", "Gruppe_VAKO010", "Gruppe"),          // additional entries
        vomObjekt("VAKO009", "KdNr", "LfdNr_VAKO001"),
        vomObjekt("VAKO015", "LfdNr_VAKO010_A", "Gruppe"),         // costs
        vomObjekt("VAKO016", "LfdNr_VAKO001", "LfdNr_VAKO001"),    // descriptions
        vomObjekt("VAKO017", "Gruppe", "Gruppe"),                  // inspection kinds
        vomObjekt("VAKO017", "LfdNr_VAKO001", "LfdNr_VAKO001"),
        vomObjekt("VAKO018", "LfdNr_VAKO001", "LfdNr_VAKO001"),    // description lines
        vomObjekt("VAKO020", "Gruppe", "Gruppe"),                  // findings
        vomObjekt("VAKO020", "LfdNr_VAKO001", "LfdNr_VAKO001", kVomTag),
        vomObjekt("VAKO021", "Gruppe_VAKO010", "Gruppe"),          // recommendations
        vomObjekt("VAKO031", "Gruppe", "Gruppe"),                  // meter readings
        vomObjekt("VAKO040", "LfdNr_VAKO010_A", "Gruppe"),         // tasks
        vomObjekt("VAKO040", "LfdNr_VAKO001", "LfdNr_VAKO001"),
        vomObjekt("VAKO051", "Gruppe_VAKO010", "Gruppe"),          // order contents
        vomObjekt("VAKO051", "LfdNr_VAKO001", "LfdNr_VAKO001", kVomTag),
        vomObjekt("VAKO051", "LfdNr_VAKO005", "LfdNr_VAKO005", kVomTag),
        vomObjekt("VAKO091", "LfdNr_VAKO010_A", "Gruppe"),         // documents
    };
    return alle;
}

const Kopie* kopieVon(const QString& tabelle, const QString& spalte) {
    for (const Kopie& k : kopien())
        if (k.tabelle.compare(tabelle, Qt::CaseInsensitive) == 0 && k.spalte.compare(spalte, Qt::CaseInsensitive) == 0) return &k;
    return nullptr;
}

void kopienUebernehmen(TDataModule01& dm, const QString& tabelle, Record& rec) {
    const QString basis = tabelle.mid(tabelle.lastIndexOf(QLatin1Char('.')) + 1);
    QHash<QString, QList<const Kopie*>> jeEigner;   // by source table and owner link
    for (const Kopie& k : kopien())
        if (k.folgt && k.tabelle.compare(basis, Qt::CaseInsensitive) == 0 && rec.has(k.spalte) && rec.has(k.ueber))
            jeEigner[k.quelleTabelle + QLatin1Char('|') + k.ueber] << &k;
    db::Connection& c = dm.db();
    for (const QList<const Kopie*>& gruppe : std::as_const(jeEigner)) {
        const qint64 eigner = nummer(rec.value(gruppe.first()->ueber));
        if (eigner == 0) continue;
        QStringList spalten;
        for (const Kopie* k : gruppe) spalten << k->quelleSpalte;
        const auto r = c.first(QStringLiteral("SELECT ") + spalten.join(QLatin1Char(',')) + QStringLiteral(" FROM ") +
                                   kundenTabelle(dm, gruppe.first()->quelleTabelle) + QStringLiteral(" WHERE LfdNr=?") + c.dialect().forKeyShare(),
                               {eigner});
        if (!r) continue;
        for (const Kopie* k : gruppe)
            rec.set(k->spalte, r->isNull(k->quelleSpalte) ? QVariant(QMetaType(QMetaType::Int)) : r->value(k->quelleSpalte));
    }
}

void kopienNachziehen(TDataModule01& dm, const QString& quelleTabelle, const QList<int>& lfdNrn) {
    QList<const Kopie*> betroffen;
    QStringList spalten;
    for (const Kopie& k : kopien()) {
        if (!k.folgt || k.quelleTabelle.compare(quelleTabelle, Qt::CaseInsensitive) != 0) continue;
        betroffen << &k;
        if (!spalten.contains(k.quelleSpalte, Qt::CaseInsensitive)) spalten << k.quelleSpalte;
    }
    QList<int> nummern;
    for (const int n : lfdNrn)
        if (n > 0 && !nummern.contains(n)) nummern << n;
    if (betroffen.isEmpty() || nummern.isEmpty()) return;
    std::sort(nummern.begin(), nummern.end());
    db::Connection& c = dm.db();
    constexpr int kProTeil = db::Conditions::kMaxMarks - 2;   // room for the value
    QHash<int, db::Row> quelle;   // the source rows as they stand now
    const QString tq = kundenTabelle(dm, quelleTabelle);
    for (qsizetype i = 0; i < nummern.size(); i += kProTeil) {
        db::Conditions w(c.dialect());
        w.in(QStringLiteral("LfdNr"), nummern.mid(i, kProTeil));
        for (const db::Row& r : c.select(QStringLiteral("SELECT LfdNr, ") + spalten.join(QLatin1Char(',')) + QStringLiteral(" FROM ") + tq + w.where(), w.binds()))
            quelle.insert(r.toInt(QStringLiteral("LfdNr")), r);
    }
    for (const Kopie* k : betroffen) {
        const QString t = kundenTabelle(dm, k->tabelle);
        if (!c.tableExists(t)) continue;   // a table made on demand only
        // the owners by the value their copies take; a gone owner gives none
        QMap<QString, std::pair<QVariant, QList<int>>> nachWert;
        for (const int n : nummern) {
            const auto r = quelle.constFind(n);
            const QVariant wert = r == quelle.cend() || r->isNull(k->quelleSpalte) ? QVariant(QMetaType(QMetaType::Int)) : r->value(k->quelleSpalte);
            auto& gruppe = nachWert[wert.isNull() ? QString() : QStringLiteral("=") + wert.toString()];
            gruppe.first = wert;
            gruppe.second << n;
        }
        for (const auto& [wert, eigner] : nachWert) {
            for (qsizetype i = 0; i < eigner.size(); i += kProTeil) {
                db::Conditions w(c.dialect());
                w.in(k->ueber, eigner.mid(i, kProTeil));
                // none is null or 0 alike: a copy that holds none already keeps its form
                if (wert.isNull() || wert.toLongLong() == 0) w.add(k->spalte + QStringLiteral("<>0"));
                else w.add(QStringLiteral("(") + k->spalte + QStringLiteral("<>? OR ") + k->spalte + QStringLiteral(" IS NULL)"), {wert});
                updateRows(dm, t, Record{{k->spalte, wert}}, w, false);
            }
        }
    }
}

} // namespace core

// ---- what a link copied from a stored row names ----------------------------------------------------------

namespace core {

QSet<qint64> verweisZiele(db::Connection& c, const QString& tabelle, const Verweis& v, const QList<qint64>& nummern) {
    QList<qint64> liste;
    for (const qint64 n : nummern)
        if (n > 0) liste << n;
    std::sort(liste.begin(), liste.end());
    liste.erase(std::unique(liste.begin(), liste.end()), liste.end());
    QSet<qint64> da;
    if (liste.isEmpty()) return da;
    const QString schluessel = verweisSchluessel(v);
    db::Conditions w(c.dialect());
    w.in(schluessel, QVariantList(liste.cbegin(), liste.cend()));
    // held as the write check holds them, so the copy stays true until the commit
    for (const db::Row& r : c.select(QStringLiteral("SELECT ") + schluessel + QStringLiteral(" FROM ") + zielTabelle(c, tabelle, v.ziel) + w.where() +
                                         QStringLiteral(" ORDER BY ") + schluessel + c.dialect().forKeyShare(),
                                     w.binds()))
        da.insert(nummer(r.value(0)));
    return da;
}

} // namespace core
