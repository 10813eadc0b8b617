/*
 * Keeps one row's values in a flat list searched by name, and turns such rows into INSERT and
 * UPDATE statements. The insert functions first let stampNewRow fill missing creation columns in a
 * copy, then check the values, then send the statement; updates are checked but not stamped.
 * Values travel as binds, while field names become part of the SQL text and so pass
 * checkIdentifiers first. Table names and WHERE text go in as given.
 */
#include "core/Record.h"
#include "core/RowUpdate.h"

#include "core/PostRows.h"
#include "core/RowStamp.h"
#include "core/Feldlaenge.h"
#include "core/SchreibPruefung.h"
#include "db/Connection.h"
#include "platform/DateText.h"

#include <QRegularExpression>
#include <algorithm>
#include <optional>

namespace core {

Record::Record(std::initializer_list<std::pair<QString, QVariant>> values) {
    items_.reserve(qsizetype(values.size()) + 8);   // room for the stamp's columns
    for (const auto& [f, v] : values) set(f, v);
}

Record Record::fromRow(const db::Row& row) {
    Record r;
    for (int i = 0; i < row.count(); ++i) r.set(row.fieldName(i), row.value(i));
    return r;
}

namespace {
// Field names are plain identifiers: their letters are compared without regard to case right here (a row
// is built from a few dozen names, each set looks at those before it); other text as Qt folds it.
bool gleicherName(const QString& a, const QString& b) {
    // names equal without regard to case are of one length (folded one UTF-16 unit at a time)
    if (a.size() != b.size()) return false;
    const QChar* x = a.constData();
    const QChar* y = b.constData();
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t p = x[i].unicode(), q = y[i].unicode();
        if (p == q) continue;
        // A single unit beyond ASCII hands the whole comparison to Qt, because the bit trick below
        // holds only for the letters a to z.
        if (p >= 0x80 || q >= 0x80) return a.compare(b, Qt::CaseInsensitive) == 0;
        // Setting bit 0x20 folds 'A' (0x41) to 'a' (0x61). It also turns '[' (0x5B) into '{'
        // (0x7B), so the range test afterwards is needed to keep such pairs different.
        const char16_t klein = p | 0x20;
        if (klein != (q | 0x20) || klein < u'a' || klein > u'z') return false;
    }
    return true;
}
} // namespace

int Record::indexOf(const QString& field) const {
    for (int i = 0; i < items_.size(); ++i)
        if (gleicherName(items_[i].first, field)) return i;
    return -1;
}

// The explicit copy is a temporary, so this call picks the rvalue overload; without it the
// function would call itself forever.
void Record::set(const QString& field, const QVariant& value) { set(field, QVariant(value)); }

// Setting an existing field keeps its position and its first spelling. Both matter to sameFields,
// which compares names exactly and in order.
void Record::set(const QString& field, QVariant&& value) {
    const int i = indexOf(field);
    if (i >= 0)
        items_[i].second = std::move(value);
    else
        items_.emplaceBack(field, std::move(value));
}

void Record::remove(const QString& field) {
    const int i = indexOf(field);
    if (i >= 0) items_.removeAt(i);
}

QVariant Record::value(const QString& field) const {
    const int i = indexOf(field);
    return i < 0 ? QVariant() : items_[i].second;
}

QString Record::str(const QString& field) const {
    const QVariant v = value(field);
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    return v.toString();
}

int Record::toInt(const QString& field, bool* ok) const {
    bool good = false;
    // The number is read from the text form, so " 12 " gives 12, while "3.5" or a value beyond int
    // gives 0 with `ok` false. Pass `ok` where a real 0 must be told from a missing value.
    const int n = str(field).trimmed().toInt(&good);
    if (ok) *ok = good;
    return good ? n : 0;
}

QDate Record::date(const QString& field) const {
    const QVariant v = value(field);
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    const QString s = v.toString().trimmed();
    // Ten characters cover the date part of either format: "2024-03-05T10:00" is cut to
    // "2024-03-05". Text that is not an ISO date gets a second try as "dd.MM.yyyy".
    QDate d = QDate::fromString(s.left(10), Qt::ISODate);
    if (!d.isValid()) d = platform::dateFromText(s.left(10));
    return d;
}

QStringList Record::fields() const {
    QStringList out;
    for (const auto& it : items_) out << it.first;
    return out;
}

QVariantList Record::values() const {
    QVariantList out;
    out.reserve(items_.size());
    appendValues(out);
    return out;
}

bool Record::sameFields(const Record& other) const {
    if (items_.size() != other.items_.size()) return false;
    for (qsizetype i = 0; i < items_.size(); ++i)
        if (items_[i].first != other.items_[i].first) return false;
    return true;
}

void Record::appendValues(QVariantList& out) const {
    for (const auto& it : items_) out << it.second;
}

namespace {
void checkIdentifiers(const QStringList& names) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    for (const QString& n : names)
        if (!re.match(n).hasMatch()) throw db::DbError(QStringLiteral("Ungültiger Feldname: ") + n);
}

QString insertSql(const QString& table, const Record& rec) {
    const QStringList f = rec.fields();
    checkIdentifiers(f);
    QStringList marks;
    for (int i = 0; i < f.size(); ++i) marks << QStringLiteral("?");
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, f.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
}
} // namespace

void insertRecord(db::Connection& c, const QString& table, const Record& eingabe) {
    // The caller's record stays untouched. `rec` refers to the copy only if stampNewRow changed
    // something, so the check and the statement see the same values.
    Record gestempelt = eingabe;
    const Record& rec = stampNewRow(c, table, gestempelt) ? gestempelt : eingabe;
    pruefeWerte(table, rec);
    const WerteGeprueft geprueft;
    c.execute(insertSql(table, rec), rec.values());
}

void insertRecords(db::Connection& c, const QString& table, const QList<Record>& eingabe) {
    // copied only where a row lacks its stamp (the batches of postRows come stamped)
    std::optional<QList<Record>> gestempelt;
    for (qsizetype k = 0; k < eingabe.size(); ++k) {
        Record r = eingabe.at(k);
        if (!stampNewRow(c, table, r)) continue;
        // The first row that needs a stamp copies the whole list, so rows before it, already found
        // complete, are carried over unchanged.
        if (!gestempelt) gestempelt = eingabe;
        (*gestempelt)[k] = std::move(r);
    }
    const QList<Record>& recs = gestempelt ? *gestempelt : eingabe;
    pruefeWerte(table, recs);
    // SQLite binds at most 32,766 values to a statement, PostgreSQL 65,535
    constexpr int kWerte = 30000;
    qsizetype i = 0;
    while (i < recs.size()) {
        const QStringList felder = recs.at(i).fields();
        checkIdentifiers(felder);
        // A record without fields counts as one value, otherwise the product in the loop below
        // would stay 0 and never limit the statement.
        const qsizetype proZeile = std::max<qsizetype>(1, felder.size());
        QString zeile = QStringLiteral("(");
        for (qsizetype k = 0; k < felder.size(); ++k) zeile += k ? QStringLiteral(",?") : QStringLiteral("?");
        zeile += QLatin1Char(')');
        QStringList zeilen;
        QVariantList werte;
        werte.reserve(std::min<qsizetype>(kWerte, (recs.size() - i) * proZeile));
        const Record& erster = recs.at(i);
        // Only neighbouring rows are joined, which keeps the list's order: field sets A, A, B, A
        // make three statements. With 12 fields a statement takes 2,500 rows, since 2,501 would
        // need 30,012 values.
        while (i < recs.size() && recs.at(i).sameFields(erster) && (zeilen.size() + 1) * proZeile <= kWerte) {
            zeilen << zeile;
            recs.at(i).appendValues(werte);
            ++i;
        }
        const WerteGeprueft geprueft;
        c.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(table, felder.join(QLatin1Char(','))) + zeilen.join(QLatin1Char(',')), werte);
    }
}

qint64 insertRecordReturningId(db::Connection& c, const QString& table, const Record& eingabe, const QString& idColumn) {
    Record gestempelt = eingabe;
    const Record& rec = stampNewRow(c, table, gestempelt) ? gestempelt : eingabe;
    // The key column's name is not among the record's checked fields by necessity, so it is
    // checked on its own.
    checkIdentifiers({idColumn});
    pruefeWerte(table, rec);
    const WerteGeprueft geprueft;
    return c.insertReturningId(insertSql(table, rec), rec.values(), idColumn);
}

int updateWhere(db::Connection& c, const QString& table, const Record& set, const QString& where, const QVariantList& whereBinds) {
    checkIdentifiers(set.fields());
    pruefeWerte(table, set);
    QStringList sets;
    for (const QString& f : set.fields()) sets << f + QStringLiteral("=?");
    // Without fields there is no valid SET clause, so nothing is sent and no row counts as
    // changed.
    if (sets.isEmpty()) return 0;
    const WerteGeprueft geprueft;
    // `where` is appended directly and must bring its own leading space. The SET values are bound
    // before the WHERE values because the question marks appear in that order.
    return c.execute(QStringLiteral("UPDATE %1 SET %2").arg(table, sets.join(QLatin1Char(','))) + where, set.values() + whereBinds);
}

int updateRecord(db::Connection& c, const QString& table, const Record& rec, const QString& keyColumn) {
    checkIdentifiers({keyColumn});
    Record set = rec;
    set.remove(keyColumn);
    // The key's value comes from `rec`, since `set` has just lost that field.
    return updateWhere(c, table, set, QStringLiteral(" WHERE %1=?").arg(keyColumn), {rec.value(keyColumn)});
}

} // namespace core
