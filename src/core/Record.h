#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>

namespace db { class Connection; class Row; }

namespace core {

// The values of one row to be written: field -> value, names without regard to case, in the order
// they were first set. Field names end up in SQL text and must be plain identifiers.
class Record {
public:
    Record() = default;
    Record(std::initializer_list<std::pair<QString, QVariant>> values);
    static Record fromRow(const db::Row& row);

    void set(const QString& field, const QVariant& value);
    void set(const QString& field, QVariant&& value);
    void remove(const QString& field);
    bool has(const QString& field) const { return indexOf(field) >= 0; }
    QVariant value(const QString& field) const;   // invalid when absent
    QString str(const QString& field) const;      // null or absent -> ""
    bool isEmpty(const QString& field) const { return str(field).trimmed().isEmpty(); }
    // Whole number; `ok` false when absent, empty or not a number.
    int toInt(const QString& field, bool* ok = nullptr) const;
    // QDate, QDateTime, "yyyy-MM-dd..." or "dd.MM.yyyy"; invalid otherwise.
    QDate date(const QString& field) const;

    QStringList fields() const;
    QVariantList values() const;
    // The same field names in the same order (as written, case and all): rows one statement can take.
    bool sameFields(const Record& other) const;
    const QList<std::pair<QString, QVariant>>& items() const { return items_; }   // names and values, in order
    void appendValues(QVariantList& out) const;
    int size() const { return int(items_.size()); }
    void reserve(int fields) { items_.reserve(fields); }

private:
    int indexOf(const QString& field) const;
    QList<std::pair<QString, QVariant>> items_;
};

// "INSERT INTO table (a,b) VALUES (?,?)" with the record's values bound. `table` must come from
// db::Resolver. Throws db::DbError; before anything is sent, FieldRefused for a value that its column
// of the schema cannot hold (pruefeWerte), alike on every engine.
void insertRecord(db::Connection& c, const QString& table, const Record& rec);
// Same, for a table whose key column the database numbers; returns the new key.
qint64 insertRecordReturningId(db::Connection& c, const QString& table, const Record& rec, const QString& idColumn);
// "UPDATE table SET a=?,b=? WHERE keyColumn=?" over every field but the key; rows affected.
int updateRecord(db::Connection& c, const QString& table, const Record& rec, const QString& keyColumn);

} // namespace core
