/*
 * Turns the typed texts and ticked kinds of the contact search into one SELECT over VAKO001, and a
 * chosen hit back into a result. SearchFields and KindBoxes go through searchArgs into
 * Search001Args, and contactSearchQuery makes of these a WHERE with binds and an ORDER BY for
 * ContactListModel::search. The sort travels as a text of column names, which orderByFor turns
 * into SQL and the model compares to mark the sorted title. pickRow and pickNew also write to the
 * shared data module, so calling them changes more than their result.
 */
#include "contacts/Kund_Ident.h"

#include "core/DataModule.h"
#include "platform/DateText.h"

#include <QColor>
#include <QFont>

namespace contacts {

namespace {

// Columns a sort may name; texts sort without regard to case.
struct SortColumn {
    const char* name;
    bool text;
};
// A column of the hit list needs an entry here, or a click on its title sorts by LfdNr alone. The
// SQL text gets the spelling used here.
constexpr SortColumn kSortColumns[] = {
    {"LfdNr", false}, {"KdNr", true},    {"SuchName", true}, {"Name1", true},  {"Name2", true},
    {"Name3", true},  {"Name4", true},   {"Strasse", true},  {"PLZS", true},   {"Ort", true},
    {"Telefon", true}, {"TreeTitle", true}, {"Status", true}, {"GueltBis", false}, {"Gruppe", false},
    {"AdrArt", true},
};

// Case is ignored because title clicks pass upper-case names: "ORT" finds Ort. An unknown name
// gives nullptr.
const SortColumn* sortColumn(const QString& name) {
    for (const SortColumn& c : kSortColumns)
        if (name.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

} // namespace

// In each item the first word is the column and the second may be DESC; further words are ignored.
// "Ort DESC, Foo" becomes the folded Ort descending, then LfdNr, as Foo is unknown and drops out.
// An empty sort_feld leaves LfdNr as the whole order.
QString orderByFor(const QString& sort_feld, const db::Dialect& d) {
    QStringList terms;
    bool hasLfdNr = false;
    for (const QString& item : sort_feld.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList words = item.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty()) continue;
        const SortColumn* c = sortColumn(words[0]);
        if (!c) continue;   // only known columns reach the SQL text
        const bool desc = words.size() > 1 && words[1].compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
        const QString dir = desc ? QStringLiteral(" DESC") : QString();
        const QString col = QLatin1String(c->name);
        if (c->text) {
            // COALESCE makes a missing text sort together with an empty one.
            terms << d.upper(QStringLiteral("COALESCE(") + col + QStringLiteral(", '')")) + dir;
        } else {
            // empty values first when ascending, on both engines
            terms << QStringLiteral("CASE WHEN ") + col + QStringLiteral(" IS NULL THEN 0 ELSE 1 END") + dir << col + dir;
        }
        // Compares the table's spelling, so the "lfdnr" of sortFor counts too and the column is
        // not added twice.
        hasLfdNr = hasLfdNr || col == QLatin1String("LfdNr");
    }
    if (!hasLfdNr) terms << QStringLiteral("LfdNr");
    return terms.join(QStringLiteral(", "));
}

// With a number in u_lfdnr the sort_feld has no effect; blanks alone count as no number.
ContactQuery contactSearchQuery(const core::TDataModule01& dm, const db::Dialect& d, const core::Search001Args& a) {
    const db::Conditions f = core::Search_001_Filter(dm, d, a);
    // one contact by its number needs no order of its own
    return {f.text(), f.binds(), a.u_lfdnr.trimmed().isEmpty() ? orderByFor(a.sort_feld, d) : QStringLiteral("LfdNr")};
}

// orderByFor trims the trailing blanks away. None of these texts equals an upper-case column name,
// so no title is marked as sorted after a search started from a field.
QString sortFor(Feld f) {
    switch (f) {
    case Feld::KdNr: return QStringLiteral("KdNr");
    case Feld::SuchName: return QStringLiteral("TreeTitle, Name1 ");
    case Feld::Name1: return QStringLiteral("Name1, Name2 ");
    case Feld::Name2: return QStringLiteral("Name1, SuchName ");
    case Feld::Plzs: return QStringLiteral("PLZS, SuchName ");
    case Feld::Ort: return QStringLiteral("Ort, SuchName ");
    case Feld::Strasse: return QStringLiteral("Name1, SuchName ");
    case Feld::Telefon: return QStringLiteral("Telefon, SuchName ");
    case Feld::LfdNr: return QStringLiteral("lfdnr");
    case Feld::Branche:
    case Feld::Keins: return {};
    }
    return {};
}

QString kindMask(const KindBoxes& k) {
    QString m(10, QLatin1Char('_'));
    // Positions count from 0, and 5 to 7 have no tick box. Kunde and QVX ticked give "1_______1_".
    const std::pair<int, bool> ticks[] = {{0, k.kunde}, {1, k.allgAdr}, {2, k.lieferant}, {3, k.auftragnehmer},
                                          {4, k.interessent}, {8, k.qvx}, {9, k.prx}};
    for (const auto& [pos, on] : ticks)
        if (on) m[pos] = QLatin1Char('1');
    return m;
}

// The text for Branche goes into u_name4, as the column Name4 holds it. u_gruppe is left unset,
// which is how the dialog tells this search from that of linkedArgs.
core::Search001Args searchArgs(const SearchFields& f, const KindBoxes& k, const QString& sort_feld) {
    core::Search001Args a;
    a.h_status = k.alle ? QStringLiteral("L") : QString();
    a.adr_art = kindMask(k);
    a.u_lfdnr = f.lfdnr;
    a.u_kdNr = f.kdnr;
    // the statement folds case on both sides, so the texts go as typed ("ß" must not become "SS")
    a.u_sname = f.suchname;
    a.u_name1 = f.name1;
    a.u_name2 = f.name2;
    a.u_name4 = f.branche;
    a.u_strasse = f.strasse;
    a.u_plzs = f.plzs;
    a.u_ort = f.ort;
    a.u_telefon = f.telefon;
    a.sort_feld = sort_feld;
    return a;
}

// Sets just the group and the order, so typed texts and ticked kinds do not narrow the linked
// list.
core::Search001Args linkedArgs(int lfdnr) {
    core::Search001Args a;
    a.u_gruppe = QString::number(lfdnr);
    a.sort_feld = QStringLiteral("Gruppe,SuchName");
    return a;
}

// The comparison is exact. After a search from a field sort_feld is a text like "Ort, SuchName ",
// so the first click on Ort gives "ORT" and the second "ORT DESC".
QString nextTitleSort(const QString& sort_feld, const QString& column) {
    const QString up = column.toUpper();
    return sort_feld == up ? up + QStringLiteral(" DESC") : up;
}

KundIdentErg pickRow(const db::Row& row, core::TDataModule01& dm) {
    const KundIdentErg e{core::kundIdentErg(row)};
    const QString adrArt = row.str(QStringLiteral("AdrArt"));
    if (adrArt.size() >= 10) dm.GlMandSysKund = adrArt[7] == QLatin1Char('1') ? 1 : 0;
    return e;
}

// KdNr, LfdNr and Telefon typed for the search are not carried over.
KundIdentErg pickNew(const SearchFields& f, core::TDataModule01& dm) {
    dm.Gl_ObjLfdNr = 0;
    dm.Gl_ParentLfdNr = 0;
    KundIdentErg e;
    e.Erg_Neu = true;
    e.Erg_SName = f.suchname;
    e.Erg_Name1 = f.name1;
    e.Erg_name2 = f.name2;
    e.Erg_branche = f.branche;
    e.erg_strasse = f.strasse;
    e.erg_plz = f.plzs;
    e.erg_ort = f.ort;
    return e;
}

// A KArt outside A, K, L and U ticks no kind. KArt 'K' with Kunde "Muster" ticks Kunde and,
// outside VAKO_001, presets name1 with "Muster"; in VAKO_001 it shows the kind panel instead and
// ignores the name. A Kunde of "0" counts as no name.
KundIdentStart startFor(const core::TDataModule01& dm, QChar KArt, QChar Aufruf, const QString& Kunde) {
    KundIdentStart s;
    s.kinds.allgAdr = KArt == QLatin1Char('A');
    s.kinds.kunde = KArt == QLatin1Char('K');
    s.kinds.lieferant = KArt == QLatin1Char('L');
    s.kinds.auftragnehmer = KArt == QLatin1Char('U');
    const bool business = dm.DBName.compare(QLatin1String("VAKO_001"), Qt::CaseInsensitive) == 0;
    if (KArt != QLatin1Char(' ') && !business) {
        if (!Kunde.isEmpty() && Kunde != QLatin1String("0")) s.name1 = Kunde;
    } else {
        s.kindPanel = true;
        if (dm.GlLfdNr001 > 0 && Aufruf == QLatin1Char('U')) s.activeCustomer = dm.GlLfdNr001;
    }
    return s;
}

// ---- hit list ----

namespace {
// The hit list's columns, titled like the search fields; the widths are characters.
const QList<core::GridColumn>& gridColumns() {
    // The position in this list is the column number that columnField and the header work with.
    static const QList<core::GridColumn> cols = {
        {"LfdNr", "Nr", 5, core::GridFormat::Integer}, {"KdNr", "KdNr", 8},         {"SuchName", "Suchname", 15},
        {"Name1", "Name 1", 25},                      {"Name2", "Name 2", 20},      {"Name4", "Branche", 15},
        {"Strasse", "Strasse", 20},                   {"PLZS", "PLZ", 6},           {"Ort", "Ort", 20},
        {"Status", "Status", 1},                      {"GueltBis", "gültig bis", 8, core::GridFormat::Date},
    };
    return cols;
}

// Removed contacts are struck through, expired ones in italics, both grey.
core::GridStyle contactStyle(const db::Row& r, int, int) {
    core::GridStyle s;
    const bool removed = r.str(QStringLiteral("Status")) == QLatin1String("L");
    const QDate gueltBis = r.date(QStringLiteral("GueltBis"));
    // A contact valid until today is still current, and one without a date does not expire.
    const bool expired = gueltBis.isValid() && gueltBis < QDate::currentDate();
    if (removed || expired) {
        s.foreground = Qt::gray;
        // A removed contact gets italics as well as the line through it.
        s.italic = true;
        s.strikeOut = removed;
    }
    return s;
}
} // namespace

ContactListModel::ContactListModel(db::Connection& c, int pageSize, QObject* parent) : core::GridModel(c, parent) {
    setChunkSize(pageSize);
    setColumns(gridColumns());
    setStyleHook(contactStyle);
}

// value() gives an empty column for a number outside the list, so the field name is then empty.
QString ContactListModel::columnField(int column) { return gridColumns().value(column).field; }

int ContactListModel::search(const ContactQuery& q) {
    // a search that fails lists nothing, without a message
    if (!setQuery({QStringLiteral("SELECT * FROM VAKO001 WHERE ") + q.where, q.binds, q.orderBy, {}, QStringLiteral("LfdNr")}))
        return 0;
    return total();
}

// Horizontal titles answer only for text, colour and font; for other roles GridModel is not asked.
QVariant ContactListModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || section < 0 || section >= columnCount()) return core::GridModel::headerData(section, o, role);
    const QString up = columnField(section).toUpper();
    const bool sorted = sortFeld_ == up || sortFeld_ == up + QStringLiteral(" DESC");
    switch (role) {
    case Qt::DisplayRole: return core::GridModel::headerData(section, o, role);
    case Qt::ForegroundRole: return sorted ? QVariant(QColor(Qt::red)) : QVariant();
    case Qt::FontRole:
        if (sorted) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    default: return {};
    }
}

} // namespace contacts
