/*
 * Turns table definitions into the statements that create tables on SQLite and PostgreSQL, and
 * brings existing tables up to their definitions. The wanted state comes from parseColumns, the
 * actual one from readCatalog; tableComplete and completeTable compare the two by the same tests,
 * the first only answering, the second altering the table. A catalog is a snapshot that no change
 * made here updates, so it must be read again afterwards. QualifiedName splits a table name from
 * its database and writes both back as the engine expects. The functions at the end keep identity
 * counters in step with the rows.
 */
#include "db/Schema.h"

#include "db/Connection.h"

#include <QRegularExpression>
#include <stdexcept>

namespace db {

// The pointer leads into `columns` and holds only until that list changes; nullptr when no name
// matches.
const ColumnDef* TableDef::column(const QString& n) const {
    // The length first: comparing without regard to case costs many times more, and few names share one.
    for (const ColumnDef& c : columns)
        if (c.name.size() == n.size() && c.name.compare(n, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

bool TableDef::hasIdentity() const {
    for (const ColumnDef& c : columns)
        if (c.type == ColumnType::Identity) return true;
    return false;
}

const CatalogColumn* CatalogTable::column(const QString& n) const {
    for (const CatalogColumn& c : columns)
        if (c.name.compare(n, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

// Looks up the lower-case key under which addCatalogColumn files a table, so the spelling of `n`
// does not matter.
const CatalogTable* Catalog::table(const QString& n) const {
    const auto it = tables.constFind(n.toLower());
    return it == tables.constEnd() ? nullptr : &it.value();
}

QList<ColumnDef> parseColumns(const QString& text) {
    // Name, type and an optional (n) or (n,m): "Betrag decimal(16,2)" captures Betrag, decimal, 16
    // and 2.
    static const QRegularExpression item(
        QStringLiteral("^\\s*([A-Za-z_][A-Za-z0-9_]*)\\s+([A-Za-z]+)\\s*(?:\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\))?\\s*$"));
    // A comma does not split when a ")" follows it with no "(" between: the one in "(16,2)" stays,
    // while the one in "varchar(30), Betrag decimal(16,2)" after "(30)" meets a "(" first and
    // splits.
    static const QRegularExpression separator(QStringLiteral(",(?![^(]*\\))"));   // commas outside parentheses
    QList<ColumnDef> out;
    for (const QString& part : text.split(separator, Qt::SkipEmptyParts)) {
        // SkipEmptyParts drops only parts of no length; this also lets a trailing comma followed
        // by blanks pass.
        if (part.trimmed().isEmpty()) continue;
        const auto m = item.match(part);
        if (!m.hasMatch()) throw std::invalid_argument(("column definition: " + part).toStdString());
        ColumnDef c;
        c.name = m.captured(1);
        const QString t = m.captured(2).toLower();
        // A missing number, or one too large for int, becomes 0. For varchar and decimal that
        // fails the length test below, so "varchar" without a width ends in the exception.
        c.length = m.captured(3).toInt();
        c.scale = m.captured(4).toInt();
        if (t == QLatin1String("integer") || t == QLatin1String("int")) c.type = ColumnType::Integer;
        else if (t == QLatin1String("varchar") && c.length > 0) c.type = ColumnType::Varchar;
        else if (t == QLatin1String("datetime")) c.type = ColumnType::DateTime;
        else if (t == QLatin1String("date")) c.type = ColumnType::Date;
        else if (t == QLatin1String("decimal") && c.length > 0) c.type = ColumnType::Decimal;
        else if (t == QLatin1String("bit")) c.type = ColumnType::Bit;
        else if (t == QLatin1String("image")) c.type = ColumnType::Image;
        else if (t == QLatin1String("identity")) c.type = ColumnType::Identity;
        else throw std::invalid_argument(("column type: " + part).toStdString());
        out << c;
    }
    return out;
}

// Only types whose spelling depends on the engine are asked of the dialect. Length and scale count
// for Varchar and Decimal alone; "integer(5)" parses, but its 5 is not used.
QString columnTypeSql(const Dialect& d, const ColumnDef& c) {
    switch (c.type) {
    case ColumnType::Integer: return QStringLiteral("INTEGER");
    case ColumnType::Varchar: return QStringLiteral("VARCHAR(%1)").arg(c.length);
    case ColumnType::DateTime: return d.timestampType();
    case ColumnType::Date: return QStringLiteral("DATE");
    case ColumnType::Decimal: return QStringLiteral("NUMERIC(%1,%2)").arg(c.length).arg(c.scale);
    case ColumnType::Bit: return QStringLiteral("SMALLINT");
    case ColumnType::Image: return d.blobType();
    case ColumnType::Identity: return d.identityColumn();
    }
    return {};
}

// The catalog comparison knows an index by this name alone: one whose columns or condition change
// under the same name counts as present, so a new shape needs a new tag.
QString indexName(const IndexDef& index, const QString& actualTable) {
    QString n = (index.unique ? QStringLiteral("ux_") : QStringLiteral("ix_")) + actualTable.toLower();
    if (!index.tag.isEmpty()) n += QLatin1Char('_') + index.tag.toLower();
    return n;
}

// Splits at the first dot; without one the database stays empty, which means the current one.
QualifiedName QualifiedName::parse(const QString& qualified) {
    const int dot = qualified.indexOf(QLatin1Char('.'));
    if (dot < 0) return {QString(), qualified};
    return {qualified.left(dot), qualified.mid(dot + 1)};
}

// On PostgreSQL the database is a schema, written in lower case just as readCatalog looks it up.
// Nothing is quoted, so both parts must be plain identifiers.
QString QualifiedName::sql(Engine e) const {
    if (database.isEmpty()) return table;
    return (e == Engine::PostgreSQL ? database.toLower() : database) + QLatin1Char('.') + table;
}

namespace {

// For a unique index on "VAKO_7.VAKO010", SQLite gets "VAKO_7.ux_vako010 ON VAKO010" and
// PostgreSQL "ux_vako010 ON vako_7.VAKO010".
QString createIndexSql(Engine e, const IndexDef& index, const QualifiedName& q) {
    const QString name = indexName(index, q.table);
    QString sql = index.unique ? QStringLiteral("CREATE UNIQUE INDEX ") : QStringLiteral("CREATE INDEX ");
    // SQLite puts the index into the table's database by naming it there; PostgreSQL by the table.
    if (e == Engine::SQLite) sql += (q.database.isEmpty() ? QString() : q.database + QLatin1Char('.')) + name + QStringLiteral(" ON ") + q.table;
    else sql += name + QStringLiteral(" ON ") + q.sql(e);
    sql += QStringLiteral(" (") + index.columns.join(QLatin1Char(',')) + QLatin1Char(')');
    return index.where.isEmpty() ? sql : sql + QStringLiteral(" WHERE ") + index.where;
}

// Expects upper case. A varchar without a width gives 0, which needsWidening takes as nothing to
// widen.
int varcharLength(const QString& upperType) {
    static const QRegularExpression re(QStringLiteral("^(?:VARCHAR|CHARACTER VARYING)\\s*\\((\\d+)\\)"));
    const auto m = re.match(upperType);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// The first column of a table creates its entry, later ones join it; the columns keep the order in
// which the query returns them.
void addCatalogColumn(Catalog& cat, const QString& table, const QString& column, const QString& type) {
    CatalogTable& t = cat.tables[table.toLower()];
    if (t.name.isEmpty()) t.name = table;
    const QString up = type.toUpper();
    t.columns << CatalogColumn{column, up, varcharLength(up)};
}

} // namespace

Catalog readCatalog(Connection& c, const QString& database) {
    Catalog cat;
    // Naming the current database is the same as naming none.
    const bool other = !database.isEmpty() && database.compare(c.databaseName(), Qt::CaseInsensitive) != 0;
    if (c.engine() == Engine::SQLite) {
        const QString master = other ? database + QStringLiteral(".sqlite_master") : QStringLiteral("sqlite_master");
        const QString info = other ? QStringLiteral("pragma_table_info(m.name, ?)") : QStringLiteral("pragma_table_info(m.name)");
        const QVariantList binds = other ? QVariantList{database} : QVariantList{};
        for (const Row& r : c.select(QStringLiteral("SELECT m.name AS tname, p.name AS cname, p.type AS ctype FROM ") + master +
                                         QStringLiteral(" m JOIN ") + info +
                                         QStringLiteral(" p WHERE m.type='table' AND m.name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY m.name, p.cid"),
                                     binds))
            addCatalogColumn(cat, r.str(QStringLiteral("tname")), r.str(QStringLiteral("cname")), r.str(QStringLiteral("ctype")));
        for (const Row& r : c.select(QStringLiteral("SELECT name FROM ") + master + QStringLiteral(" WHERE type='index'")))
            cat.indexes.insert(r.str(QStringLiteral("name")).toLower());
        return cat;
    }
    const QString schema = other ? QStringLiteral("?") : QStringLiteral("current_schema()");
    const QVariantList binds = other ? QVariantList{database.toLower()} : QVariantList{};
    // PostgreSQL keeps dropped columns in pg_attribute and numbers system columns below 1, so both
    // are filtered out. Kinds 'r' and 'p' are ordinary and partitioned tables.
    for (const Row& r : c.select(QStringLiteral(
             "SELECT c.relname AS tname, a.attname AS cname, format_type(a.atttypid, a.atttypmod) AS ctype "
             "FROM pg_attribute a JOIN pg_class c ON c.oid=a.attrelid JOIN pg_namespace n ON n.oid=c.relnamespace "
             "WHERE n.nspname=") + schema + QStringLiteral(" AND c.relkind IN ('r','p') AND a.attnum>0 AND NOT a.attisdropped "
             "ORDER BY c.relname, a.attnum"), binds))
        addCatalogColumn(cat, r.str(QStringLiteral("tname")), r.str(QStringLiteral("cname")), r.str(QStringLiteral("ctype")));
    for (const Row& r : c.select(QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname=") + schema, binds))
        cat.indexes.insert(r.str(QStringLiteral("indexname")).toLower());
    return cat;
}

// The table's statement comes first and must run first, since the index statements refer to it.
QStringList createTableSql(const Dialect& d, const TableDef& def, const QString& qualified) {
    const QualifiedName q = QualifiedName::parse(qualified);
    QStringList cols;
    for (const ColumnDef& c : def.columns) cols << c.name + QLatin1Char(' ') + columnTypeSql(d, c);
    QStringList out{QStringLiteral("CREATE TABLE ") + q.sql(d.engine()) + QStringLiteral(" (") + cols.join(QStringLiteral(", ")) + QLatin1Char(')')};
    for (const IndexDef& i : def.indexes) out << createIndexSql(d.engine(), i, q);
    return out;
}

// Opens no transaction itself: to get the table and its indexes all or not at all, the caller must
// hold one.
void createTable(Connection& c, const TableDef& def, const QString& qualified) {
    for (const QString& sql : createTableSql(c.dialect(), def, qualified)) c.exec(sql);
}

void addColumn(Connection& c, const QString& qualified, const ColumnDef& col) {
    c.exec(QStringLiteral("ALTER TABLE ") + QualifiedName::parse(qualified).sql(c.engine()) + QStringLiteral(" ADD COLUMN ") +
           col.name + QLatin1Char(' ') + columnTypeSql(c.dialect(), col));
}

// With 50 defined, a column of 30 is widened and one of 80 left alone: widths never shrink.
bool needsWidening(Engine e, const CatalogColumn& col, int length) {
    return e == Engine::PostgreSQL && col.length > 0 && col.length < length;
}

// Does not compare widths, so the statement would narrow a column as well; ask needsWidening
// first.
void widenVarchar(Connection& c, const QString& qualified, const QString& column, int length) {
    if (c.engine() == Engine::SQLite) return;
    c.exec(QStringLiteral("ALTER TABLE ") + QualifiedName::parse(qualified).sql(c.engine()) + QStringLiteral(" ALTER COLUMN ") +
           column + QStringLiteral(" TYPE VARCHAR(%1)").arg(length));
}

TableChanges completeTable(Connection& c, const TableDef& def, const QString& qualified, const Catalog& catalog) {
    TableChanges out;
    const QualifiedName q = QualifiedName::parse(qualified);
    const CatalogTable* current = catalog.table(q.table);
    if (!current) throw DbError(QStringLiteral("Tabelle fehlt: ") + qualified);
    // Only a missing column or a too narrow varchar is acted on; a column of another type stays as
    // it is.
    for (const ColumnDef& col : def.columns) {
        const CatalogColumn* have = current->column(col.name);
        if (!have) {
            addColumn(c, qualified, col);
            out.addedColumns << col.name;
        } else if (col.type == ColumnType::Varchar && needsWidening(c.engine(), *have, col.length)) {
            widenVarchar(c, qualified, col.name, col.length);
            out.widenedColumns << col.name;
        }
    }
    for (const IndexDef& i : def.indexes) {
        if (catalog.hasIndex(indexName(i, q.table))) continue;
        // a savepoint keeps a refused index from spoiling the surrounding transaction
        Transaction t(c);
        try {
            c.exec(createIndexSql(c.engine(), i, q));
            t.commit();
            out.createdIndexes << indexName(i, q.table);
        } catch (const DbError&) {
            out.failedIndexes << indexName(i, q.table);
        }
    }
    if (!out.failedIndexes.isEmpty()) return out;   // the old index still serves
    for (const QString& tag : def.replacedIndexes) {
        // `false` gives the "ix_" prefix, so tag "gruppe" on VAKO010 means ix_vako010_gruppe; a
        // unique index cannot be dropped this way.
        const QString name = indexName(IndexDef{{}, false, tag}, q.table);
        if (!catalog.hasIndex(name)) continue;
        // An index lives in its table's database, so its name is qualified like a table's. Unlike
        // a refused creation, an error here goes to the caller.
        c.exec(QStringLiteral("DROP INDEX ") + QualifiedName{q.database, name}.sql(c.engine()));
        out.droppedIndexes << name;
    }
    return out;
}

// Must keep the same tests as completeTable. A missing table gives false here, where completeTable
// throws. While an index keeps being refused the answer stays false.
bool tableComplete(Engine e, const TableDef& def, const QString& qualified, const Catalog& catalog) {
    const QualifiedName q = QualifiedName::parse(qualified);
    const CatalogTable* current = catalog.table(q.table);
    if (!current) return false;
    for (const ColumnDef& col : def.columns) {
        const CatalogColumn* have = current->column(col.name);
        if (!have || (col.type == ColumnType::Varchar && needsWidening(e, *have, col.length))) return false;
    }
    for (const IndexDef& i : def.indexes)
        if (!catalog.hasIndex(indexName(i, q.table))) return false;
    for (const QString& tag : def.replacedIndexes)
        if (catalog.hasIndex(indexName(IndexDef{{}, false, tag}, q.table))) return false;
    return true;
}

void resyncIdentity(Connection& c, const QString& qualified, const QString& column) {
    if (c.engine() != Engine::PostgreSQL) return;
    const QString t = QualifiedName::parse(qualified).sql(c.engine());
    // The `false` makes the next number exactly the one set: a highest value of 41 sets 42 and 42
    // comes next, an empty table starts at 1. The column argument is taken literally by
    // pg_get_serial_sequence, hence its lower case.
    c.scalar(QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), COALESCE((SELECT MAX(") + column + QStringLiteral(") FROM ") + t +
                 QStringLiteral("), 0) + 1, false)"),
             {t.toLower(), column.toLower()});
}

void deleteAndReleaseIdentity(Connection& c, const QString& qualified, const QString& column, const QVariant& key) {
    const QualifiedName q = QualifiedName::parse(qualified);
    const QString t = q.sql(c.engine());
    Transaction tx(c);
    // This mode blocks writers but not plain reads, and holds until the transaction ends. It comes
    // before the delete because MAX would not see another session's uncommitted row, whose number
    // could then be given out again.
    if (c.engine() == Engine::PostgreSQL) c.exec(QStringLiteral("LOCK TABLE ") + t + QStringLiteral(" IN SHARE ROW EXCLUSIVE MODE"));
    c.execute(QStringLiteral("DELETE FROM ") + t + QStringLiteral(" WHERE ") + column + QStringLiteral("=?"), {key});
    if (c.engine() == Engine::PostgreSQL) {
        resyncIdentity(c, qualified, column);
    } else {
        // AUTOINCREMENT remembers the highest number it ever gave in sqlite_sequence
        const QString folge = q.database.isEmpty() ? QStringLiteral("sqlite_sequence") : q.database + QStringLiteral(".sqlite_sequence");
        // seq holds the last number given, not the next, so there is no + 1 here: deleting 42
        // above 41 sets 41, and 42 comes again. The name is compared with regard to case, so it
        // must be spelled as the table was created.
        c.execute(QStringLiteral("UPDATE ") + folge + QStringLiteral(" SET seq=COALESCE((SELECT MAX(") + column + QStringLiteral(") FROM ") + t +
                      QStringLiteral("), 0) WHERE name=?"),
                  {q.table});
    }
    tx.commit();
}

} // namespace db
