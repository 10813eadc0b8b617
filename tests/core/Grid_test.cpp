/*
 * Tests the grid list in three layers: plain functions that format a cell, quote a CSV line or
 * reverse an ORDER BY; the model that reads a query in chunks or, with random access, page by
 * page; and the CSV export that runs the query itself. Most tests fill one table through the
 * fixture, hand the model its columns and reading mode before setQuery, then sort, refresh or
 * export and compare rows by their key. Results of the paged ways are measured against a simpler
 * reference: a list read in full, or text built cell by cell. The table is fresh for each test, so
 * row numbers and keys can be worked out from the helper that filled it.
 */
#include "core/Grid.h"
#include "core/GridExport.h"
#include "core/Grid_form.h"
#include "platform/Decimal.h"
#include "platform/TextCodec.h"
#include "support/Files.h"
#include "support/TestDb.h"

#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>

using namespace core;

namespace {

// Tests address these columns by position (0 LfdNr, 2 Datum, 5 Aktiv and so on) in sort, in the
// export's column list and in cell checks, so a new column belongs at the end. The titles also
// stand in the expected CSV headers.
QList<GridColumn> fixtureColumns() {
    return {{"LfdNr", "Nr", 5, GridFormat::Integer},
            {"Name", "Name", 20},
            {"Datum", "Datum", 10, GridFormat::Date},
            {"Betrag", "Betrag", 12, GridFormat::Amount},
            {"Menge", "Menge", 8, GridFormat::Number, 2},
            {"Aktiv", "Aktiv", 3, GridFormat::Check}};
}

// Fixture with a table GT that has one column for each kind of format the lists show. The rows
// come from add, fixtureRows or manyRows, and all() is the query that the tests then vary.
class Grid : public testsupport::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        conn().execute("CREATE TABLE GT (LfdNr INTEGER PRIMARY KEY, Name VARCHAR(40), Datum DATE, Betrag NUMERIC(12,2), "
                       "Menge NUMERIC(10,3), Aktiv SMALLINT)");
    }
    // Values left out are stored as NULL, not as zero or empty text: an invalid date and an empty
    // amount both become a null QVariant. A text given for betrag or menge must be a number with a
    // decimal point, such as "1234.5".
    void add(int nr, const QString& name, const QDate& datum = {}, const QString& betrag = {}, const QString& menge = {},
             const QVariant& aktiv = {}) {
        const auto dec = [](const QString& t) { return t.isEmpty() ? QVariant() : platform::Decimal::fromString(t)->toVariant(); };
        conn().execute("INSERT INTO GT (LfdNr, Name, Datum, Betrag, Menge, Aktiv) VALUES (?,?,?,?,?,?)",
                       {nr, name, datum.isValid() ? QVariant(datum) : QVariant(), dec(betrag), dec(menge), aktiv});
    }
    // The rows carry what CSV output can trip over: a semicolon, quotes, a line break, letters
    // Windows-1252 lacks (Ł, ź), a missing date and a missing check value. The export fixtures on
    // disk hold exactly these rows, so a change here needs new fixture files.
    void fixtureRows() {
        add(1, "Müller; Söhne", {2024, 3, 5}, "1234.5", "2.5", 1);
        add(2, "Sagt \"Hallo\"", {2023, 12, 24}, "-0.5", "1000", 0);
        add(3, "Zeile1\nZeile2", {}, "1234567.89", "", 1);
        add(4, "Łódź €", {2024, 2, 29}, "0", "0.125");
    }
    // Row i gets the name N(i % 7) and the day i / 3 after 1 January 2024, in whole numbers. Rows
    // 1 and 2 fall on the first day, 3 to 5 on the second, so names and days repeat while LfdNr
    // stays unique. Expected positions in the paging tests are worked out from this.
    void manyRows(int n) {
        db::Transaction t(conn());
        for (int i = 1; i <= n; ++i) add(i, QString("N%1").arg(i % 7), QDate(2024, 1, 1).addDays(i / 3));
        t.commit();
    }
    // The last three members all name the primary key, so the order has no ties and pages read by
    // separate statements fit together. Tests that order by another column change orderBy alone
    // and keep the key to settle ties.
    static GridQuery all() { return {"SELECT LfdNr, Name, Datum, Betrag, Menge, Aktiv FROM GT", {}, "LfdNr", "LfdNr", "LfdNr"}; }
    QString file(const QString& name) { return dir_.filePath(name); }
};

TEST_F(Grid, ExportsEveryRowByteForByteInBothEncodings) {
    fixtureRows();
    GridModel m(conn());
    m.setColumns(fixtureColumns());
    // With chunks of one row the model holds a single row of four when the export starts, so an
    // export that wrote only the loaded rows would miss the fixture by three.
    m.setChunkSize(1);
    ASSERT_TRUE(m.setQuery(all()));
    ASSERT_EQ(m.rowCount(), 1);   // the export reads the query, not what the view has fetched
    const struct {
        CsvEncoding encoding;
        const char* fixture;
    } cases[] = {{CsvEncoding::Windows1252, "grid_export_cp1252.csv"}, {CsvEncoding::Utf8, "grid_export_utf8.csv"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        QString err;
        ASSERT_TRUE(exportCsv(conn(), m, {}, file("out.csv"), c.encoding, &err)) << err.toStdString();
        EXPECT_EQ(testsupport::readAll(file("out.csv")), testsupport::readAll(QString(QUORVIK_FIXTURES "/") + c.fixture));
    }
}

// Windows-1252 holds no character beyond the BMP: each is one '?', read in place or given as a text of its own.
TEST_F(Grid, ExportInCp1252WritesOneQuestionMarkForACharacterBeyondTheBmp) {
    add(1, QString::fromUtf8("a😀b𝄞ü"));
    const QList<CsvColumn> columns{{{"Name", "Name", 20}, {}, {}},
                                   {{"Name", "Name", 20}, "eigen", [](const QVariant& v) { return v.toString(); }}};
    ASSERT_TRUE(exportCsv(conn(), all(), {}, columns, file("out.csv"), CsvEncoding::Windows1252));
    EXPECT_EQ(testsupport::readAll(file("out.csv")), QByteArray("Name;eigen\r\na?b?\xFC;a?b?\xFC\r\n"));
}

TEST_F(Grid, ExportFollowsShownColumnsAndSortOrder) {
    fixtureRows();
    GridModel m(conn());
    m.setColumns(fixtureColumns());
    ASSERT_TRUE(m.setQuery(all()));
    // The sort set on the model has to reach the export's own statement, and {2, 0} sets both the
    // choice and the order of the columns. Row 3 has no date, so its line starts with the
    // separator: ";3".
    m.sort(0, Qt::DescendingOrder);
    ASSERT_TRUE(exportCsv(conn(), m, {2, 0}, file("out.csv"), CsvEncoding::Utf8));
    EXPECT_EQ(testsupport::readAll(file("out.csv")),
              QByteArray("Datum;Nr\r\n29.02.2024;4\r\n;3\r\n24.12.2023;2\r\n05.03.2024;1\r\n"));
}

TEST_F(Grid, FailedExportLeavesTheOldFile) {
    // The target exists beforehand, so its content shows whether a failed export touched it. The
    // failures come at different points: a column the result lacks, a table that does not exist,
    // and at the end a folder that does not exist.
    testsupport::writeFile(file("out.csv"), "alt");
    GridModel m(conn());
    m.setColumns(fixtureColumns());
    GridQuery q = all();
    q.sql = "SELECT LfdNr, Name FROM GT";   // the other columns are missing
    fixtureRows();
    m.setQuery(q);
    QString err;
    EXPECT_FALSE(exportCsv(conn(), m, {}, file("out.csv"), CsvEncoding::Utf8, &err));
    EXPECT_FALSE(err.isEmpty());
    q.sql = "SELECT * FROM NichtDa";
    EXPECT_FALSE(exportCsv(conn(), q, {}, fixtureColumns(), file("out.csv"), CsvEncoding::Utf8, &err));
    EXPECT_EQ(testsupport::readAll(file("out.csv")), QByteArray("alt"));
    EXPECT_FALSE(exportCsv(conn(), m, {}, file("kein/ordner/out.csv"), CsvEncoding::Utf8, &err));
}

// The export reads values in place where it can; every kind of stored value under every format must come
// out as the grid's own text does, byte for byte, in both encodings.
TEST_F(Grid, ExportWritesWhatTheGridTextGivesForEveryKindOfValue) {
    const bool pg = conn().engine() == db::Engine::PostgreSQL;
    conn().execute("CREATE TABLE GX (LfdNr INTEGER PRIMARY KEY, T VARCHAR(60), I BIGINT, R DOUBLE PRECISION, N NUMERIC(20,3), "
                   "D DATE, TS TIMESTAMP, K SMALLINT)");
    // Each row combines values at the edge of a format: halves to be rounded (-0.005, 0.125),
    // negative zero, a double of 1e20, the first and last four-digit years, and texts that look
    // like numbers or dates. On 26 March 2023 Central European clocks jump from 02:00 to 03:00, so
    // 02:30 is a local time that does not exist there.
    const struct {
        const char* t;
        QVariant i, r;
        const char* n;
        QDate d;
        QDateTime ts;
        QVariant k;
    } rows[] = {
        {"Müller; Söhne", 0, 0.0, "0", {2024, 3, 5}, {{2024, 3, 5}, {14, 7, 3}}, 1},
        {"Sagt \"Hallo\" \"", qint64(-1234567), -2.5, "-0.005", {2023, 12, 24}, {{2023, 3, 26}, {2, 30}}, 0},
        {"Zeile1\r\nZeile2\rx\ny", qint64(9000000000), 1234.5678, "1234567.125", {2024, 2, 29}, {}, -3},
        {"Łódź € ‰ ſ 😀 \u0081 \u00a0\u00ff", 1, 0.125, "0.5", {}, {{1999, 12, 31}, {23, 59, 59}}, {}},
        {"0", {}, 1e20, "-0", {1, 1, 1}, {}, 2},
        {" 0.0 ", 7, -0.0, "99999999999999999.999", {9999, 12, 31}, {}, {}},
        {"\ufeffBOM", -1, 1e-7, "12.5", {2024, 3, 5}, {}, {}},
        {"", 10, 5.0, "0.000", {}, {}, {}},
        {"12.5", {}, {}, {}, {}, {}, {}},
        {"2024-03-05", {}, {}, {}, {}, {}, {}},
        {"abc.def", {}, {}, {}, {}, {}, {}},
        {nullptr, {}, {}, {}, {}, {}, {}},
    };
    // The keys count from 1 in the order of the rows, and the CASE in the mixed column picks its
    // values by these keys. Inserting a row in the middle of the table shifts which row gets which
    // mixed value.
    int nr = 0;
    for (const auto& r : rows) {
        // A null pointer becomes NULL while "" stays an empty text, so both cases reach the export
        // as separate rows.
        const auto n = [](const char* t) { return t ? QVariant(QString::fromUtf8(t)) : QVariant(); };
        conn().execute("INSERT INTO GX (LfdNr, T, I, R, N, D, TS, K) VALUES (?,?,?,?,?,?,?,?)",
                       {++nr, n(r.t), r.i, r.r, n(r.n), r.d.isValid() ? QVariant(r.d) : QVariant(),
                        r.ts.isValid() ? QVariant(r.ts) : QVariant(), r.k});
    }
    // SQLite keeps whatever a column is given: text that is no UTF-8, numbers and text where others are meant
    const QString mixed = pg ? "T" : "CASE LfdNr WHEN 1 THEN CAST(X'41FF42C3' AS TEXT) WHEN 2 THEN ' 12 ' WHEN 3 THEN 1.5 "
                                     "WHEN 4 THEN '2024-03-05 10:00:00' WHEN 5 THEN 20240305 WHEN 6 THEN '05.03.2024' "
                                     "WHEN 7 THEN X'00FF' WHEN 8 THEN 'true' ELSE T END";
    const GridQuery q{"SELECT LfdNr, T, I, R, N, D, TS, K, " + mixed + " AS M FROM GX", {}, "LfdNr", "LfdNr", "LfdNr"};
    QList<CsvColumn> columns;
    // Eight fields under eight formats, each with and without blankZero, give 128 columns, so
    // every value also meets formats it was not meant for. The title, such as "T/0/1", names the
    // combination and makes a differing header readable.
    for (const char* field : {"T", "I", "R", "N", "D", "TS", "K", "M"})
        for (GridFormat f : {GridFormat::Text, GridFormat::Date, GridFormat::DateTime, GridFormat::DateTimeSeconds,
                             GridFormat::Integer, GridFormat::Number, GridFormat::Amount, GridFormat::Check})
            for (bool blankZero : {false, true}) {
                GridColumn c{field, QString("%1/%2/%3").arg(QString::fromLatin1(field)).arg(int(f)).arg(int(blankZero)), 10, f, 3};
                c.blankZero = blankZero;
                columns.append({c, {}, {}});
            }
    // The column is copied on append, so raising decimals to 30 afterwards affects only the second
    // copy.
    GridColumn places{"N", "N/0 Stellen", 10, GridFormat::Number, 0};
    columns.append({places, {}, {}});
    places.decimals = 30;   // more than a Decimal holds: shown as the value's own text
    columns.append({places, "N/30", {}});
    columns.append({{"N", "eigen"}, "N/eigen", [](const QVariant& v) { return v.isNull() ? QString("leer") : "<" + v.toString() + ">"; }});

    // the rows formatted the QVariant way
    QString expected;
    // The expected text goes through gridText and csvLine for each cell, using the same SQL and so
    // the same row order as the export. An empty header falls back to the column's title, and a
    // column with its own text function bypasses gridText.
    QStringList fields;
    for (const CsvColumn& c : columns) fields << (c.header.isEmpty() ? c.column.title : c.header);
    expected += csvLine(fields) + "\r\n";
    for (const db::Row& row : conn().select(gridSql(q))) {
        fields.clear();
        for (const CsvColumn& c : columns) {
            const QVariant v = row.value(c.column.field);
            fields << (c.text ? c.text(v) : gridText(v, c.column));
        }
        expected += csvLine(fields) + "\r\n";
    }
    // The reference is converted once as a whole, whereas the export may convert value by value.
    // Equal bytes show that both ways agree, also on characters Windows-1252 cannot hold.
    const struct {
        CsvEncoding encoding;
        QByteArray bytes;
    } cases[] = {{CsvEncoding::Windows1252, platform::toCp1252(expected)}, {CsvEncoding::Utf8, expected.toUtf8()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoding == CsvEncoding::Utf8 ? "UTF-8" : "Windows-1252");
        QString err;
        ASSERT_TRUE(exportCsv(conn(), q, {}, columns, file("out.csv"), c.encoding, &err)) << err.toStdString();
        const QByteArray got = testsupport::readAll(file("out.csv"));
        // Finds the first differing byte, stopping at the end of the shorter text, so the message
        // can show about 40 bytes on either side instead of the whole file. The line number counts
        // every line feed before it, including those inside quoted fields, so it is a line of the
        // file and not a record.
        qsizetype at = 0;
        while (at < got.size() && at < c.bytes.size() && got[at] == c.bytes[at]) ++at;
        const qsizetype line = c.bytes.left(at).count('\n');
        EXPECT_EQ(got, c.bytes) << "first difference at byte " << at << " (line " << line + 1 << "): "
                                << got.mid(std::max<qsizetype>(0, at - 40), 80).toStdString() << " | expected "
                                << c.bytes.mid(std::max<qsizetype>(0, at - 40), 80).toStdString();
    }
}

// A semicolon, a quote or a line break makes a field quoted, and quotes inside are doubled: sagt
// "x" becomes "sagt ""x""". Commas and apostrophes do not matter because the separator is the
// semicolon. Two empty fields give just ";".
TEST(GridCsv, QuotesOnlyWhatNeedsIt) {
    const struct {
        QStringList fields;
        QString line;
    } cases[] = {
        {{"a", "b"}, "a;b"},
        {{"", ""}, ";"},
        {{"a;b"}, "\"a;b\""},
        {{"sagt \"x\""}, "\"sagt \"\"x\"\"\""},
        {{"a\r\nb", "c"}, "\"a\r\nb\";c"},
        {{"a,b 'c'"}, "a,b 'c'"},
    };
    for (const auto& c : cases) EXPECT_EQ(csvLine(c.fields), c.line) << c.line.toStdString();
}

// Reversing must turn each term separately and leave the comma inside COALESCE(c, 0) alone, as it
// does not separate terms. NULLS FIRST and NULLS LAST swap along with the direction; otherwise the
// empty values would stay at the same end and the result would not be the exact mirror of the
// list.
TEST(GridOrder, ReadsBackwards) {
    EXPECT_EQ(reversedOrder("dokdat, lfdnr"), "dokdat DESC, lfdnr DESC");
    EXPECT_EQ(reversedOrder("a DESC,b asc, COALESCE(c, 0)"), "a, b DESC, COALESCE(c, 0) DESC");
    EXPECT_EQ(reversedOrder("a NULLS FIRST, b DESC NULLS LAST"), "a DESC NULLS LAST, b NULLS FIRST");
}

TEST(GridText, FormatsLikeTheLists) {
    // Dates may arrive as QDate, QDateTime or ISO text, and all must look the same. Amount has
    // grouping and two places with halves rounded away from zero, so -1234.005 shows as -1.234,01,
    // while Integer shows 12345 without grouping. DateTime drops the seconds instead of rounding.
    // NULL shows as empty text, and a zero does so only where blankZero is set, as in the last
    // Integer case, or under Check.
    const struct {
        QVariant v;
        GridColumn c;
        QString shown;
    } cases[] = {
        {QDate(2024, 3, 5), {"f", "", 10, GridFormat::Date}, "05.03.2024"},
        {"2024-03-05T14:07:03.000", {"f", "", 10, GridFormat::Date}, "05.03.2024"},
        {"2024-03-05T14:07:03.000", {"f", "", 10, GridFormat::DateTime}, "05.03.2024 14:07"},
        {"2024-03-05T14:07:03.000", {"f", "", 10, GridFormat::DateTimeSeconds}, "05.03.2024 14:07:03"},
        {QDateTime(QDate(2024, 3, 5), QTime(9, 1, 2)), {"f", "", 10, GridFormat::DateTimeSeconds}, "05.03.2024 09:01:02"},
        {QVariant(), {"f", "", 10, GridFormat::DateTimeSeconds}, ""},
        {"1234.5", {"f", "", 10, GridFormat::Amount}, "1.234,50"},
        {-1234.005, {"f", "", 10, GridFormat::Amount}, "-1.234,01"},
        {"3.14159", {"f", "", 10, GridFormat::Number, 3}, "3,142"},
        {12345, {"f", "", 10, GridFormat::Integer}, "12345"},
        {0, {"f", "", 10, GridFormat::Integer, 0, {}, true}, ""},
        {QVariant(), {"f", "", 10, GridFormat::Amount}, ""},
        {"J", {"f", "", 10, GridFormat::Check}, "X"},
        {0, {"f", "", 10, GridFormat::Check}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(gridText(c.v, c.c), c.shown) << c.shown.toStdString();
}

TEST_F(Grid, FetchesInChunksAndCountsAll) {
    manyRows(250);
    GridModel m(conn());
    m.setColumns(fixtureColumns());
    m.setChunkSize(100);
    ASSERT_TRUE(m.setQuery(all()));
    EXPECT_EQ(m.rowCount(), 100);
    EXPECT_TRUE(m.canFetchMore());
    // The total comes from counting the query, not from the rows loaded: it is already 250 while
    // the model holds 100, and reading the rest does not change it.
    EXPECT_EQ(m.total(), 250);
    m.fetchMore();
    EXPECT_EQ(m.rowCount(), 200);
    m.fetchAll();
    EXPECT_EQ(m.rowCount(), 250);
    EXPECT_FALSE(m.canFetchMore());
    EXPECT_EQ(m.total(), 250);
    EXPECT_EQ(m.row(249).toInt("LfdNr"), 250);
}

TEST_F(Grid, SortsInTheDatabaseFromTheStart) {
    manyRows(50);
    GridModel m(conn());
    m.setColumns(fixtureColumns());
    m.setChunkSize(10);
    ASSERT_TRUE(m.setQuery(all()));
    // Names run N0 to N6, so descending starts with the rows where i % 7 is 6: keys 6, 13, 20. The
    // ties stay ascending although the column descends. Sorting also starts the list again with
    // one chunk of 10 rows, and key 50 can reach the top below only if the database sorts all
    // rows, not just those loaded.
    m.sort(1, Qt::DescendingOrder);   // Name, ties by LfdNr
    ASSERT_EQ(m.rowCount(), 10);
    EXPECT_EQ(m.row(0).str("Name"), "N6");
    EXPECT_EQ(m.row(0).toInt("LfdNr"), 6);
    EXPECT_EQ(m.row(1).toInt("LfdNr"), 13);
    m.sort(0, Qt::DescendingOrder);
    EXPECT_EQ(m.row(0).toInt("LfdNr"), 50);
    m.sort(0, Qt::AscendingOrder);
    EXPECT_EQ(m.row(0).toInt("LfdNr"), 1);
}

// Empty values stand first when a column is sorted ascending and last when descending, on both
// engines, also when the rows are read page by page from the end.
TEST_F(Grid, ColumnSortPutsEmptyValuesFirstOnEveryEngine) {
    // SQLite sorts NULL as the smallest value and PostgreSQL as the largest unless told otherwise,
    // so the sort must state the place itself. The three rows without a date have keys in
    // different chunks of 20.
    manyRows(90);
    conn().execute("UPDATE GT SET Datum=NULL WHERE LfdNr IN (?, ?, ?)", {5, 50, 85});
    for (const bool random : {false, true}) {
        SCOPED_TRACE(random);
        GridModel m(conn());
        m.setColumns(fixtureColumns());
        m.setChunkSize(20);
        m.setRandomAccess(random);
        ASSERT_TRUE(m.setQuery(all()));
        m.sort(2, Qt::AscendingOrder);
        m.fetchAll();
        ASSERT_EQ(m.rowCount(), 90);
        QList<int> leer;
        // Going from the last row to the first makes the random-access model read its pages from
        // the end. Prepending keeps the collected row numbers ascending for the comparison.
        for (int r = m.rowCount() - 1; r >= 0; --r)
            if (m.row(r).isNull("Datum")) leer.prepend(r);
        EXPECT_EQ(leer, (QList<int>{0, 1, 2}));
        EXPECT_EQ(m.row(0).toInt("LfdNr"), 5);
        m.sort(2, Qt::DescendingOrder);
        m.fetchAll();
        leer.clear();
        for (int r = m.rowCount() - 1; r >= 0; --r)
            if (m.row(r).isNull("Datum")) leer.prepend(r);
        EXPECT_EQ(leer, (QList<int>{87, 88, 89}));
    }
}

TEST_F(Grid, RefreshKeepsTheRowByItsKey) {
    manyRows(30);
    GridModel m(conn());
    m.setColumns(fixtureColumns());
    m.setChunkSize(5);
    ASSERT_TRUE(m.setQuery(all()));
    m.fetchAll();
    ASSERT_EQ(m.row(20).toInt("LfdNr"), 21);
    conn().execute("DELETE FROM GT WHERE LfdNr IN (?, ?)", {2, 3});
    // The argument is a row of the list as it stood before rereading, and the result is where that
    // row's key stands now. Keys 2 and 3 stood before key 21, so it moves from row 20 to 18. With
    // chunks of 5 the first read ends at row 4, long before that.
    EXPECT_EQ(m.refresh(20), 18);   // read on past the first chunk to find it
    EXPECT_EQ(m.row(18).toInt("LfdNr"), 21);
    conn().execute("DELETE FROM GT WHERE LfdNr=?", {21});
    EXPECT_EQ(m.refresh(18), 18);   // gone: the row now in its place
    conn().execute("DELETE FROM GT");
    // An empty list has no row to stand on, and -1 says so.
    EXPECT_EQ(m.refresh(0), -1);
}

TEST_F(Grid, ShowsCellsWithTheHookAndBands) {
    fixtureRows();
    add(5, "Zweiter", {2024, 2, 29}, "1", "1", 0);
    GridModel m(conn());
    QList<GridColumn> cols = fixtureColumns();
    cols[2].bandStartOnly = true;
    cols[1].align = Qt::AlignHCenter;
    m.setColumns(cols);
    // Bands group neighbouring rows with equal values, so the query must be ordered by the same
    // field. Here the rows are keys 2, 4, 5 and 1 with bands 0, 1, 1 and 2.
    m.setBandField("Datum");
    GridQuery q = all();
    q.orderBy = "Datum, LfdNr";
    q.sql += " WHERE Datum IS NOT NULL";
    // The hook runs while the model answers data() and asks the same model for the band, so it
    // holds the model by reference. Odd bands are gray, which colours rows 1 and 2 alike, and only
    // the date cell of a band's first row is bold.
    m.setStyleHook([&m](const db::Row& r, int row, int column) {
        GridStyle s;
        if (r.toInt("Aktiv") == 1) s.foreground = Qt::red;
        s.background = m.band(row) % 2 ? Qt::gray : Qt::white;
        s.bold = column == 2 && m.bandStart(row);
        return s;
    });
    ASSERT_TRUE(m.setQuery(q));
    ASSERT_EQ(m.rowCount(), 4);   // 24.12.2023, 29.02.2024 (4 and 5), 05.03.2024
    const auto cell = [&](int r, int c, int role) { return m.data(m.index(r, c), role); };
    EXPECT_EQ(cell(1, 2, Qt::DisplayRole).toString(), "29.02.2024");
    // The date column shows its value only at the start of a band, so row 2 is blank although it
    // has the same date as row 1. The other columns of that row still show their text.
    EXPECT_EQ(cell(2, 2, Qt::DisplayRole).toString(), "");
    EXPECT_EQ(cell(2, 0, Qt::DisplayRole).toString(), "5");
    EXPECT_EQ(cell(0, 3, Qt::DisplayRole).toString(), "-0,50");
    EXPECT_EQ(cell(3, 5, Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(cell(0, 5, Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(cell(3, 0, Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(cell(1, 0, Qt::BackgroundRole).value<QColor>(), QColor(Qt::gray));
    EXPECT_EQ(cell(2, 0, Qt::BackgroundRole).value<QColor>(), QColor(Qt::gray));
    EXPECT_EQ(cell(3, 0, Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));
    EXPECT_TRUE(cell(1, 2, Qt::FontRole).value<QFont>().bold());
    // A style that asks for nothing bold returns no font at all, which leaves the view's own font
    // in use.
    EXPECT_FALSE(cell(2, 2, Qt::FontRole).isValid());
    EXPECT_EQ(m.headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), "Betrag");
    // amounts and numbers stand right so their decimals line up; a column may say otherwise
    const auto align = [&](int c) { return cell(0, c, Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask; };
    EXPECT_EQ(align(3), Qt::AlignRight);
    EXPECT_EQ(align(4), Qt::AlignRight);
    EXPECT_EQ(align(2), Qt::AlignLeft);
    EXPECT_EQ(align(1), Qt::AlignHCenter);
}

// The view over a grid: rows are picked by double click or Enter, and an export follows the shown columns.
TEST_F(Grid, ViewPicksRowsAndShowsColumnsInItsOrder) {
    fixtureRows();
    GridModel m(conn());
    m.setColumns(fixtureColumns());
    ASSERT_TRUE(m.setQuery(all()));
    QTableView view;
    QList<int> picked;
    setupGridView(&view, &m, {false, [&](int row) { picked << row; }});
    EXPECT_EQ(view.horizontalHeader()->model()->headerData(1, Qt::Horizontal).toString(), "Name");
    EXPECT_GT(view.columnWidth(1), view.columnWidth(0));   // 20 characters against 5
    emit view.doubleClicked(m.index(2, 1));
    view.setCurrentIndex(m.index(1, 0));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // sendEvent delivers the key at once and does not take ownership, so the event can live on the
    // stack and the picked list is complete on the next line. The current index set before decides
    // which row Enter picks.
    QApplication::sendEvent(&view, &enter);
    EXPECT_EQ(picked, (QList<int>{2, 1}));
    view.horizontalHeader()->moveSection(2, 0);
    view.setColumnHidden(5, true);
    // The result lists model column numbers in the order the header shows them, without hidden
    // ones. Moving Datum to the front and hiding Aktiv gives {2, 0, 1, 3, 4}, a list exportCsv
    // takes as its columns.
    EXPECT_EQ(shownColumns(&view), (QList<int>{2, 0, 1, 3, 4}));
}

TEST_F(Grid, FailingQueryGivesAnEmptyListAndTheMessage) {
    GridModel m(conn());
    m.setColumns(fixtureColumns());
    QString err;
    EXPECT_FALSE(m.setQuery({"SELECT * FROM NichtDa", {}, {}, {}, {}}, &err));
    EXPECT_FALSE(err.isEmpty());
    EXPECT_EQ(m.rowCount(), 0);
    // A view keeps asking for more rows as long as canFetchMore is true, so after a failed query
    // it must be false.
    EXPECT_FALSE(m.canFetchMore());
}

// A list whose source is gone is emptied, also in the middle of reading and in random access.
TEST_F(Grid, ClearEmptiesTheList) {
    manyRows(250);
    for (const bool random : {false, true}) {
        GridModel m(conn());
        m.setColumns(fixtureColumns());
        m.setChunkSize(100);
        m.setRandomAccess(random);
        ASSERT_TRUE(m.setQuery(all()));
        ASSERT_GT(m.rowCount(), 0);
        // Without random access 100 of 250 rows are loaded at this point, so clear also has to
        // drop the pending rest. The table itself stays full: the export below yields just the
        // header because the model no longer has a query to run.
        m.clear();
        EXPECT_EQ(m.rowCount(), 0);
        EXPECT_EQ(m.total(), 0);
        EXPECT_FALSE(m.canFetchMore());
        EXPECT_TRUE(m.allRows().isEmpty());
        QString err;
        EXPECT_TRUE(exportCsv(conn(), m, {1, 0}, file("leer.csv"), CsvEncoding::Utf8, &err)) << err.toStdString();
        EXPECT_EQ(testsupport::readAll(file("leer.csv")), QByteArray("Name;Nr\r\n"));
    }
}

} // namespace

// A long list opened at its end reads only the pages shown, with the bands it would have read in full.
TEST_F(Grid, RandomAccessReadsOnlyThePagesShown) {
    manyRows(250);   // three rows a day
    // Four rows without a date form a band of their own, at the start on SQLite and at the end on
    // PostgreSQL, so expected keys are taken from the fully read list and not written as numbers.
    conn().execute("UPDATE GT SET Datum=NULL WHERE LfdNr<=?", {4});
    GridQuery q = all();
    q.orderBy = "Datum";
    GridModel voll(conn()), seiten(conn());
    for (GridModel* m : {&voll, &seiten}) {
        m->setColumns(fixtureColumns());
        m->setBandField("Datum");
        m->setChunkSize(40);
    }
    seiten.setRandomAccess(true);
    ASSERT_TRUE(voll.setQuery(q));
    ASSERT_TRUE(seiten.setQuery(q));
    voll.fetchAll();
    EXPECT_EQ(seiten.rowCount(), 250);
    EXPECT_FALSE(seiten.canFetchMore());
    // Opening with random access only counts the rows. With pages of 40 the last page starts at
    // row 240 and holds 10 rows, which is what the first access then reads.
    EXPECT_EQ(seiten.rowsRead(), 0);
    EXPECT_EQ(seiten.row(249).toInt("LfdNr"), voll.row(249).toInt("LfdNr"));   // nulls sort by engine
    EXPECT_EQ(seiten.rowsRead(), 10);   // the last page only
    for (int r = 249; r >= 0; --r) {
        SCOPED_TRACE(r);
        ASSERT_EQ(seiten.row(r).toInt("LfdNr"), voll.row(r).toInt("LfdNr"));
        // A band number counts from the start of the list, so a page reached from the end must
        // still give the number a full read would, also where the page begins in the middle of a
        // day.
        ASSERT_EQ(seiten.band(r), voll.band(r));
        ASSERT_EQ(seiten.bandStart(r), voll.bandStart(r));
    }
    EXPECT_EQ(seiten.allRows().size(), 250);
    conn().execute("DELETE FROM GT WHERE LfdNr>?", {200});
    // The row at 240 was deleted and the list now ends before its old place, so the last row, 199,
    // is returned.
    EXPECT_EQ(seiten.refresh(240), 199);
    EXPECT_EQ(seiten.rowCount(), 200);
}

// A list opened at an anchor (a day, its rows ahead) reads the pages there from the anchor, not by skipping
// the rows before them, and shows every row where the whole list shows it: ties on the day, an anchor at a
// page's start, before the first and after the last row; empty values leave it reading by offset. The same
// with the anchor's column named, which the count checks instead of the second side.
TEST_F(Grid, AnchoredPagesShowTheRowsOfTheWholeList) {
    manyRows(250);   // three rows a day
    GridQuery q = all();
    q.orderBy = "Datum";
    for (const bool leere : {false, true}) {
        if (leere) conn().execute("UPDATE GT SET Datum=NULL WHERE LfdNr IN (?, ?, ?)", {5, 6, 7});
        GridModel voll(conn());
        voll.setColumns(fixtureColumns());
        ASSERT_TRUE(voll.setQuery(q));
        voll.fetchAll();
        // Without empty dates, the days up to tag hold 3 * tag + 2 rows: 41 for 13, 80 for 26 and
        // 122 for 40. With pages of 40 an anchor at 80 falls exactly on a page start. The value -1
        // puts the anchor before every row, and 90 puts it after the last, as the days end at 83.
        for (const int tag : {13, 26, 40, -1, 90})
        for (const QString& feld : {QString(), QString("Datum")}) {
            SCOPED_TRACE(QString("%1 %2 %3").arg(leere).arg(tag).arg(feld).toStdString());
            const QDate nach = QDate(2024, 1, 1).addDays(tag + 1);
            int vorher = 0;
            // An invalid QDate compares as earlier than any valid one, so empty dates must be
            // excluded explicitly. SQL leaves them out too, because NULL < ? is not true, and
            // anchorRow must give the same count.
            for (int r = 0; r < voll.rowCount(); ++r) vorher += db::dateOf(voll.row(r).value("Datum")).isValid() && db::dateOf(voll.row(r).value("Datum")) < nach;
            GridModel m(conn());
            m.setColumns(fixtureColumns());
            m.setChunkSize(40);
            m.setRandomAccess(true);
            ASSERT_TRUE(m.setQuery(q, GridAnchor{"Datum < ?", "Datum >= ?", {nach}, {nach}, feld}));
            EXPECT_EQ(m.rowCount(), 250);
            EXPECT_EQ(m.anchorRow(), vorher);
            QList<int> uebersprungen;
            // Records how many rows each statement skips, taking the last bound value as the
            // offset. The trace refers to a local list and is removed right after the one read
            // under test, so the full comparison further down is not recorded.
            conn().setTrace([&](const QString& sql, const QVariantList& binds) {
                if (sql.contains("OFFSET")) uebersprungen << binds.last().toInt();
            });
            // The target is the last row before the anchor, or row 0 if there is none. For tag 40
            // this is row 121: reading by plain pages would skip 120 rows, while reading from the
            // anchor may skip at most one page of 40.
            const int ziel = std::max(0, vorher - 1);
            const int gelesen = m.row(ziel).toInt("LfdNr");
            conn().setTrace({});
            EXPECT_EQ(gelesen, voll.row(ziel).toInt("LfdNr"));
            if (!leere) {
                for (int o : uebersprungen) EXPECT_LE(o, 40);
            }
            for (int r = 0; r < 250; ++r) ASSERT_EQ(m.row(r).toInt("LfdNr"), voll.row(r).toInt("LfdNr")) << r;
        }
    }
    GridModel m(conn());
    m.setColumns(fixtureColumns());
    m.setRandomAccess(true);
    const QDate tag(2024, 1, 20);
    ASSERT_TRUE(m.setQuery(q, GridAnchor{"Datum < ?", "Datum >= ?", {tag}, {tag}}));
    EXPECT_GT(m.anchorRow(), 0);
    // The anchor's conditions split the list by date, which means nothing once it is ordered by
    // name. The anchor is dropped, but all rows must remain.
    m.sort(1);   // a column's order has no anchor
    EXPECT_EQ(m.anchorRow(), -1);
    EXPECT_EQ(m.rowCount(), 250);
}

// A column sort of a list with many equal values reads every row once, page by page and backwards.
TEST_F(Grid, SortedPagesShowEveryRowOnce) {
    manyRows(250);   // seven names
    for (const bool random : {false, true}) {
        SCOPED_TRACE(random);
        GridQuery q = all();
        // With about 36 rows to a name and pages of 40, ties run across page borders. If the sort
        // did not fall back on the query's own order, separate statements could place equal names
        // differently and repeat some rows while missing others.
        q.tieBreak.clear();   // the query's own order ends in its key
        GridModel m(conn());
        m.setColumns(fixtureColumns());
        m.setChunkSize(40);
        m.setRandomAccess(random);
        ASSERT_TRUE(m.setQuery(q));
        m.sort(1, Qt::DescendingOrder);
        m.fetchAll();
        // A repeated key does not enlarge the set, so 250 different keys mean that no row was lost
        // to a duplicate.
        QSet<int> seen;
        for (int r = m.rowCount() - 1; r >= 0; --r) seen.insert(m.row(r).toInt("LfdNr"));
        EXPECT_EQ(seen.size(), 250);
        EXPECT_EQ(m.row(0).str("Name"), "N6");
    }
}
