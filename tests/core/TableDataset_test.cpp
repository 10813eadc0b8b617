/*
 * Checks the layer that writes table rows: how an insert or edit gets its number, tenant, short
 * sign, title and group, and when a write or deletion is refused. Most tests set the program state
 * in the data module, write through postRow and read the stored row back with plain SQL, so they
 * judge what reached the database and not what the record in memory says. Later tests cover
 * deletion with its picture files, a race between two workstations, and a window that posts and
 * deletes through the same layer. The state set in SetUp (tenant 3, workstation 7, short sign 12)
 * explains the numbers expected throughout.
 */
#include "core/DataModule.h"
#include "core/Haltepunkt.h"
#include "core/PostRows.h"
#include "core/Record.h"
#include "core/TFrmTest_VAKO001_form.h"
#include "core/TableDataset.h"
#include "core/RowStamp.h"
#include "core/Vako_CreateDB.h"
#include "core/Vako_Tables.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"
#include "support/ZweiterArbeitsplatz.h"

#include <QAbstractItemModel>

using namespace core;

// Gives each test a known session and helpers that write through the layer but read past it.
// Parameterised tests build on it as well, so a changed default here shifts expected values in
// both.
class RowStamps : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        dm().GlMandant = "3";
        dm().GlWSNr = "7";
        dm().GlNKz = "12";
        testsupport::zeilenDa(conn(), "VAKO005", {12});   // the staff member the short sign names
    }
    // Inserts through the layer and reads the stored row back.
    db::Row insert(const QString& table, Record rec) {
        // A failed write is reported but does not end the test, so the row is read back in either
        // case under the key the write returned.
        const WriteResult r = postRow(dm(), table, rec, PostMode::Insert);
        EXPECT_TRUE(r.ok()) << r.message.toStdString();
        return read(table, r.key);
    }
    db::Row read(const QString& table, qint64 key) {
        // The key column is looked up for each table instead of being assumed. A missing row comes
        // back as an empty Row, not as an error.
        const auto row = conn().first("SELECT * FROM " + table + " WHERE " + keyColumn(conn(), table) + "=?", {key});
        return row.value_or(db::Row());
    }
    int count(const QString& table) { return conn().scalar("SELECT COUNT(*) FROM " + table).toInt(); }
    // Records the messages shown and hands out queued answers; an answer has to be queued before
    // the call that asks the question.
    platform::ScriptedMessages msgs_;
};

// A field is one field whatever the case of its letters; names that differ in anything else are two.
TEST(RecordFields, NamesAreOneFieldWithoutRegardToCaseOnly) {
    // The pairs @ and `, and [ and {, differ by the same single bit as an ASCII letter and its
    // other case, so folding by that bit alone would wrongly merge them. Größe and GRÖSSE stay two
    // fields because ß is not expanded to SS.
    const struct {
        const char16_t* erster;
        const char16_t* zweiter;
        bool einFeld;
    } faelle[] = {
        {u"LfdNr", u"LFDNR", true},   {u"Name1", u"name1", true},  {u"Name1", u"Name2", false},
        {u"PLZP", u"PLZS", false},    {u"A@", u"a`", false},        {u"A[", u"a{", false},
        {u"Größe", u"GRÖSSE", false}, {u"Maß", u"MAß", true},       {u"Ärger", u"ärger", true},
        {u"Kd_Nr", u"KD_NR", true},   {u"Kd_Nr", u"KdNr", false},
    };
    for (const auto& f : faelle) {
        Record r;
        r.set(QString::fromUtf16(f.erster), 1);
        r.set(QString::fromUtf16(f.zweiter), 2);
        EXPECT_EQ(r.size(), f.einFeld ? 1 : 2) << QString::fromUtf16(f.erster).toStdString() << " / " << QString::fromUtf16(f.zweiter).toStdString();
        // The second value must be found in both cases: it either replaced the 1 in the shared
        // field or stands in a field of its own.
        EXPECT_EQ(r.value(QString::fromUtf16(f.zweiter)).toInt(), 2);
    }
}

TEST_F(RowStamps, ContactGetsStandardStampTitleAndCustomerNumber) {
    // The existing row 41 belongs to tenant 9, yet the next contact of tenant 3 gets 42: running
    // numbers are counted across tenants.
    testsupport::mitGenannten(conn(), "VAKO001", Record{{"Mandant", 9}, {"LfdNr", 41}});
    // One second of slack, so that a time stored in whole seconds still does not count as earlier.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const db::Row r = insert("VAKO001", {{"SuchName", "Müller"}});
    EXPECT_EQ(r.toInt("LfdNr"), 42);
    EXPECT_EQ(r.toInt("Mandant"), 3);
    EXPECT_EQ(r.toInt("APZ_Nr"), 7);
    EXPECT_EQ(r.str("ErstKenn"), "12");
    EXPECT_GE(r.dateTime("ErstDat"), before);
    EXPECT_TRUE(r.isNull("AendDat"));
    EXPECT_EQ(r.str("TreeTitle"), "Müller");
    EXPECT_EQ(r.str("KdNr"), "42");

    // A customer number is filled in from the running number only when the writer gives none; a
    // given one keeps its leading zeros.
    const db::Row given = insert("VAKO001", {{"SuchName", "Maier"}, {"KdNr", "00815"}});
    EXPECT_EQ(given.str("KdNr"), "00815");

    Record edit = Record::fromRow(r);
    edit.set("SuchName", "Müller-Lüdenscheidt");
    // Another short sign for the edit shows which column takes it: AendKenn becomes 5 while
    // ErstKenn keeps the 12 from the insert.
    dm().GlNKz = "5";
    ASSERT_TRUE(postRow(dm(), "VAKO001", edit, PostMode::Edit).ok());
    const db::Row changed = read("VAKO001", 42);
    EXPECT_EQ(changed.str("AendKenn"), "5");
    EXPECT_FALSE(changed.isNull("AendDat"));
    EXPECT_EQ(changed.str("ErstKenn"), "12");
    EXPECT_EQ(changed.str("TreeTitle"), "Müller-Lüdenscheidt");
}

// One kind of object with the highest number its customer has so far and the ident expected for
// the next object.
struct IdentCase {
    int objektArt;
    int existingMax;   // highest object number of customer 17 so far (0: none)
    const char* ident;
};

class ObjectIdents : public RowStamps, public ::testing::WithParamInterface<IdentCase> {};

TEST_P(ObjectIdents, IdentNumberByKind) {
    const IdentCase c = GetParam();
    dm().GlMandSys = 1;
    testsupport::kundeWaehlen(dm(), 17);
    dm().GlGruppe = 100;
    dm().GloGruppe = 4;
    // This row belongs to customer 18, so its object number 50 must not count for customer 17. It
    // is also the row that GlGruppe 100 refers to.
    testsupport::mitGenannten(conn(), "VAKO010", Record{{"LfdNr", 100}, {"LfdNr_VAKO001", 18}, {"OLfdNr", 50}});
    if (c.existingMax > 0) testsupport::mitGenannten(conn(), "VAKO010", Record{{"LfdNr", 101}, {"LfdNr_VAKO001", 17}, {"OLfdNr", c.existingMax}});
    const db::Row r = insert("VAKO010", {{"ObjektArt", c.objektArt}, {"ObjektBezeichnung", "Schaukel"}});
    // The number in the ident is the customer's highest plus one. Kind 3 with 8 existing gives
    // SP-17.4-9 from customer 17, GloGruppe 4 and 8 + 1; kind 2 leaves the customer out and gives
    // SP-4-9; kind 1 with none gives SP-1. Kind 5 gets no ident, yet its OLfdNr still moves on to
    // 2.
    EXPECT_EQ(r.str("ObjektIdNr"), c.ident);
    EXPECT_EQ(r.toInt("OLfdNr"), c.existingMax + 1);
    EXPECT_EQ(r.toInt("LfdNr_VAKO001"), 17);
    EXPECT_EQ(r.toInt("Gruppe"), 100);
    EXPECT_EQ(r.toInt("oGruppe"), 4);
    EXPECT_EQ(r.toInt("TreeImageIndex"), c.objektArt);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ObjectIdents,
                         ::testing::Values(IdentCase{3, 8, "SP-17.4-9"}, IdentCase{2, 8, "SP-4-9"}, IdentCase{1, 0, "SP-1"},
                                           IdentCase{0, 2, "SP-3"}, IdentCase{99, 5, "SP-6"}, IdentCase{5, 1, ""}));

TEST_F(RowStamps, ObjectTitleIsCutAndClassDefaults) {
    const QString name40 = "Kletterkombination mit Rutsche und Netz!";
    ASSERT_EQ(name40.size(), 40);
    const db::Row r = insert("VAKO010", {{"ObjektArt", 2}, {"ObjektBezeichnung", name40}});
    // The title keeps the first 32 of the 40 characters; the class falls back to 1 only when the
    // record brings none, as the second insert shows.
    EXPECT_EQ(r.str("TreeTitle"), name40.left(32));
    EXPECT_EQ(r.str("LfdNr_Objektklasse"), "1");
    EXPECT_EQ(r.toInt("LfdNr_VAKO001"), 0) << "outside client mode";
    const db::Row own = insert("VAKO010", {{"ObjektArt", 2}, {"LfdNr_Objektklasse", "7"}});
    EXPECT_EQ(own.str("LfdNr_Objektklasse"), "7");
}

TEST_F(RowStamps, CatalogueRowIsItsOwnGroupOrHangsUnderGlGruppe) {
    // With no group selected the new row becomes its own group, and its picture name is built from
    // its number, replacing the given "x": row 1 would get O_1.jpg.
    dm().GlGruppe = 0;
    const db::Row own = insert("VAKO030", {{"ObjektBezeichnung", "Schaukeln"}, {"BildNr", "x"}});
    EXPECT_EQ(own.toInt("Gruppe"), own.toInt("LfdNr"));
    EXPECT_EQ(own.str("BildNr"), QString("O_%1.jpg").arg(own.toInt("LfdNr")));
    // Row 12 has to exist before it is selected as the group, because the child inserted next
    // names it.
    testsupport::zeilenDa(conn(), "VAKO030", {12});
    dm().GlGruppe = 12;
    const db::Row child = insert("VAKO030", {{"ObjektBezeichnung", "Kette"}});
    EXPECT_EQ(child.toInt("Gruppe"), 12);
    EXPECT_TRUE(child.str("BildNr").isEmpty());
}

TEST_F(RowStamps, UserNumberRowsRefuseANonNumericShortSign) {
    for (const char* table : {"VAKO020", "VAKO040", "VAKO041", "VAKO091"}) {
        SCOPED_TRACE(table);
        dm().GlNKz = "AB";
        Record rec{{"TreeTitle", "x"}};
        const WriteResult r = postRow(dm(), table, rec, PostMode::Insert);
        EXPECT_EQ(r.status, WriteResult::Status::Refused);
        EXPECT_EQ(r.message, kKuerzelKeineZahl.arg("AB"));
        // The refusal comes before anything is written, so the table stays empty.
        EXPECT_EQ(count(table), 0);
        dm().GlNKz = "4711";
        // Short sign 4711 is numeric and passes, but the stored reference is the staff row number
        // held here, 12, which SetUp created.
        dm().GlLfdNr005 = 12;
        EXPECT_EQ(insert(table, {{"TreeTitle", "x"}}).toInt("LfdNr_VAKO005"), 12) << "his staff row, whatever his personnel number";
    }
}

TEST_F(RowStamps, TablesWithoutTenantOrRunningNumber) {
    testsupport::kundeWaehlen(dm(), 17);
    // The account table gets a running number and workstation but no tenant; the null check guards
    // against a stamp that fills Mandant everywhere.
    const db::Row account = insert("VAKO022", {{"Konto", "1200"}});
    EXPECT_TRUE(account.isNull("Mandant"));
    EXPECT_EQ(account.toInt("LfdNr"), 1);
    EXPECT_EQ(account.toInt("APZ_Nr"), 7);

    const db::Row invoice = insert("VAKO062", {{"ReNr", 5}});   // the database numbers invoices
    EXPECT_GE(invoice.toInt("LfdNr"), 1);
    EXPECT_TRUE(invoice.isNull("Mandant"));
    EXPECT_EQ(invoice.toInt("LfdNr_VAKO001"), 17);
    EXPECT_EQ(invoice.str("ErstKenn"), "12");

    const db::Row article = insert("VAKO046", {{"ArtNr", "A-1"}, {"Text", "Sandprüfung"}});
    EXPECT_EQ(article.str("TreeTitle"), "A-1 Sandprüfung");
    EXPECT_GE(article.toInt("LfdNr"), 1);

    // Without a selected group the report row is its own group, so Gruppe must equal the number it
    // was just given.
    dm().GlGruppe = 0;
    const db::Row report = insert("VAKO052", {{"TreeTitle", "PB_1.pdf"}});
    EXPECT_EQ(report.toInt("Gruppe"), report.toInt("LfdNr"));
    EXPECT_EQ(report.toInt("Mandant"), 3);

    dm().GlLfdNrAnlage = 55;
    EXPECT_EQ(insert("VAKO012", {{"Adr_Name", "Platz"}}).toInt("LfdNr"), 55) << "the place's own number";
}

TEST_F(RowStamps, LoginRowsAndParametersAreStampedOnInsertOnly) {
    for (const char* table : {"VAKO029", "VAKO999"}) {
        SCOPED_TRACE(table);
        const db::Row r = insert(table, {});
        EXPECT_EQ(r.toInt("Mandant"), 3);
        // The edit names a tenant other than the session's 3. It must survive as 8, because these
        // tables are stamped on insert and left alone on edit.
        Record edit{{"LfdNr", r.toInt("LfdNr")}, {"Mandant", 8}};
        dm().GlNKz = "99";
        ASSERT_TRUE(postRow(dm(), table, edit, PostMode::Edit).ok());
        EXPECT_EQ(read(table, r.toInt("LfdNr")).toInt("Mandant"), 8);
        // Restored so that the next table in the loop is inserted under the same short sign as the
        // first.
        dm().GlNKz = "12";
    }
}

TEST_F(RowStamps, DerivedTitles) {
    testsupport::zeilenDa(conn(), "VAKO001", {17});
    EXPECT_EQ(insert("VAKO011", {{"DokDat", QDate(2024, 3, 5)}, {"LfdNr_VAKO001", 17}}).str("TreeTitle"), "05.03.2024");
    // For SA "FI" the title is the Bezeichnung alone; the next code entry, with SA "A", puts its
    // Abk in front.
    EXPECT_EQ(insert("VAKO058", {{"SA", "FI"}, {"Abk", "AUFTRAGSART"}, {"Bezeichnung", "Hauptprüfung"}}).str("TreeTitle"),
              "Hauptprüfung");
    const db::Row code = insert("VAKO058", {{"SA", "A"}, {"Abk", "HU"}, {"Bezeichnung", "Hauptuntersuchung"}});
    EXPECT_EQ(code.str("TreeTitle"), "HU Hauptuntersuchung");
    EXPECT_EQ(code.toInt("Gruppe"), code.toInt("LfdNr"));
    EXPECT_EQ(insert("VAKO060", {{"LDat", QDate(2024, 1, 31)}, {"ArtNr", "A-1"}}).str("TreeTitle"), "31.01.2024 A-1");
    dm().GlNameEbene1 = "Spielplatz Nord";
    EXPECT_EQ(insert("VAKO018", {{"SA", "OB"}}).str("TreeTitle"), "Spielplatz Nord");
}

TEST_F(RowStamps, ColumnsTakenFromTheProgramState) {
    dm().GlSchluessel = 17;
    testsupport::zeilenDa(conn(), "VAKO001", {17});
    // GlSchluessel holds 17 and the selected customer is 18, so each result shows its source:
    // VAKO002 takes the first, VAKO003 and VAKO063 the second.
    testsupport::kundeWaehlen(dm(), 18);
    const db::Row person = insert("VAKO002", {{"SuchName", "Frau A"}});
    EXPECT_EQ(person.toInt("LfdNr_VAKO001"), 17);
    EXPECT_EQ(person.str("TreeTitle"), "Frau A");
    EXPECT_EQ(insert("VAKO003", {}).str("TreeTitle"), "18");
    EXPECT_EQ(insert("VAKO063", {{"Text", "Zeile"}}).toInt("LfdNr_VAKO001"), 18);

    // Bookings record their time in BuchDat, so ErstDat stays null although the short sign is
    // stamped as usual.
    const db::Row booking = insert("VAKO065", {{"Betrag", 10}});
    EXPECT_FALSE(booking.isNull("BuchDat"));
    EXPECT_EQ(booking.str("ErstKenn"), "12");
    EXPECT_TRUE(booking.isNull("ErstDat"));

    testsupport::mitGenannten(conn(), "VAKO130", Record{{"LfdNr", 4}, {"TreeTitle", "Absturz"}});
    // The title is copied from the VAKO130 row the new record names, so that row has to be there
    // first.
    const db::Row hazard = insert("VAKO140", {{"LfdNr_VAKO130", 4}});
    EXPECT_EQ(hazard.str("TreeTitle"), "Absturz");

    // Highest object number 3 for customer 18 leads to 4 for the copy inserted next.
    testsupport::mitGenannten(conn(), "A_VAKO010", Record{{"LfdNr", 1}, {"LfdNr_VAKO001", 18}, {"OLfdNr", 3}});
    const db::Row copy = insert("A_VAKO010", {{"LfdNr_VAKO001", 18}, {"ObjektBezeichnung", QString(40, 'x')}});
    EXPECT_EQ(copy.toInt("OLfdNr"), 4);
    EXPECT_EQ(copy.str("TreeTitle"), QString(32, 'x'));

    dm().GlGruppe = 0;
    const db::Row content = insert("VAKO051", {});
    EXPECT_EQ(content.toInt("Gruppe"), content.toInt("LfdNr"));
    Record edit{{"LfdNr", content.toInt("LfdNr")}};
    ASSERT_TRUE(postRow(dm(), "VAKO051", edit, PostMode::Edit).ok());
    EXPECT_EQ(read("VAKO051", content.toInt("LfdNr")).toInt("Gruppe"), content.toInt("LfdNr")) << "GlGruppe 0 keeps the group";
    // A selected group overrides the stored one even on an edit that does not mention Gruppe; with
    // 0 the row kept its own.
    dm().GlGruppe = 9;
    ASSERT_TRUE(postRow(dm(), "VAKO051", edit, PostMode::Edit).ok());
    EXPECT_EQ(read("VAKO051", content.toInt("LfdNr")).toInt("Gruppe"), 9);
}

// Whichever helper writes a new row, it is stamped on the way every insert takes: the bare insert of a table
// whose rows record their creator's staff row gets the user's own row (not his personnel number) and short
// sign; a writer that names them keeps its own.
TEST_F(RowStamps, EveryInsertNamesItsCreatorWhicheverHelperWritesIt) {
    testsupport::zeilenDa(conn(), "VAKO005", {4, 9});
    dm().GlLfdNr005 = 4;
    dm().GlNKz = "4711";
    QStringList mitPersonal;
    for (const db::TableDef& t : vakoTables())
        if (const RowStamp* st = declaredStamp(t.name); st && st->staffRow) mitPersonal << t.name;
    // The list is gathered from the declared stamps, so a table that gains or loses the staff
    // reference fails here until the expectation is changed with it.
    EXPECT_EQ(mitPersonal, QStringList({"VAKO020", "VAKO040", "VAKO041", "VAKO091"}));
    int nr = 500;
    for (const QString& t : mitPersonal) {
        insertRecord(dm().db(), t, Record{{"LfdNr", ++nr}});
        const db::Row r = read(t, nr);
        EXPECT_EQ(r.toInt("LfdNr_VAKO005"), 4) << t.toStdString();
        EXPECT_EQ(r.str("ErstKenn"), "4711") << t.toStdString();
        EXPECT_FALSE(r.isNull("ErstDat")) << t.toStdString();
        // Braces evaluate their elements from left to right, so after ++nr the second record gets
        // the number that follows. For the first table the single insert is 501 and the batch is
        // 502 and 503; only 502 names its creator. The read with ++nr further down then moves on
        // to 503.
        insertRecords(dm().db(), t, {Record{{"LfdNr", ++nr}, {"LfdNr_VAKO005", 9}, {"ErstKenn", "9"}}, Record{{"LfdNr", nr + 1}}});
        EXPECT_EQ(read(t, nr).toInt("LfdNr_VAKO005"), 9) << t.toStdString() << ": a named staff row stays";
        EXPECT_EQ(read(t, nr).str("ErstKenn"), "9") << t.toStdString();
        EXPECT_EQ(read(t, ++nr).toInt("LfdNr_VAKO005"), 4) << t.toStdString() << ": each row of a batch";
    }
    // a connection no session reached stamps nothing
    db::Connection ohne(conn().params());
    ASSERT_TRUE(ohne.open());
    insertRecord(ohne, "VAKO020", Record{{"LfdNr", 600}});
    EXPECT_TRUE(read("VAKO020", 600).isNull("LfdNr_VAKO005"));
}

TEST_F(RowStamps, PerCustomerCopyTakesItsBaseTablesStamp) {
    ASSERT_TRUE(Create_Table(dm(), "VAKO010_17"));
    // Row 30 in the base table would make the next number 31 if the copy were numbered there; the
    // copy must start at 1.
    testsupport::mitGenannten(conn(), "VAKO010", Record{{"LfdNr", 30}});
    testsupport::kundeWaehlen(dm(), 17);
    const db::Row r = insert("VAKO010_17", {{"ObjektArt", 1}, {"ObjektBezeichnung", "Platz"}});
    EXPECT_EQ(r.toInt("LfdNr"), 1) << "numbered within its own table";
    EXPECT_EQ(r.str("ObjektIdNr"), "SP-1");
    EXPECT_EQ(r.str("TreeTitle"), "Platz");
}

TEST(TableBehaviours, EveryTableDeclaresItsStampAndUnknownNamesAreErrors) {
    for (const db::TableDef& t : vakoTables()) EXPECT_NO_THROW(tableBehaviour(t.name)) << t.name.toStdString();
    EXPECT_TRUE(tableBehaviour("vako010_17").perCustomer);
    // Addresses are compared: the copy has to share the stamp object of its base table, not hold
    // an equal one, so a change to the base stamp reaches the copies too.
    EXPECT_EQ(&tableBehaviour("VAKO010_17").stamp, &tableBehaviour("VAKO010").stamp);
    EXPECT_FALSE(tableBehaviour("VAKO011").perCustomer);
    // A customer suffix is accepted only where the base table has per-customer copies, so
    // VAKO011_5 is as unknown as a misspelt or empty name.
    for (const char* unknown : {"VAKO999X", "VAKO011_5", ""}) EXPECT_THROW(rowStampFor(unknown), db::DbError) << unknown;
}

TEST_F(RowStamps, PostToATableTheSchemaDoesNotKnowFails) {
    // The table really exists in the database, so the failure comes from the missing schema entry
    // and not from the SQL.
    conn().exec("CREATE TABLE VAKO011_5 (LfdNr INTEGER, Text VARCHAR(10))");
    Record rec{{"Text", "x"}};
    const WriteResult r = postRow(dm(), "VAKO011_5", rec, PostMode::Insert);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(count("VAKO011_5"), 0);
}

TEST_F(RowStamps, SoftDeleteMarksTheRowAndKeepsIt) {
    dm().GlNKz = "a-very-long-short-sign";   // wider than LoeKenn
    testsupport::mitGenannten(conn(), "VAKO011", Record{{"LfdNr", 4}, {"Text", "bleibt"}});
    testsupport::mitGenannten(conn(), "VAKO011", Record{{"LfdNr", 5}, {"Text", "auch"}});
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 7, 3));
    // The return value is the number of rows marked: 1 here, 0 for the missing number 99 below.
    EXPECT_EQ(softDelete(dm(), "VAKO011", 4, when), 1);
    const db::Row r = read("VAKO011", 4);
    EXPECT_EQ(r.dateTime("LoeDat"), when);
    // The 22 characters of the short sign are cut to the 16 expected here instead of making the
    // deletion fail.
    EXPECT_EQ(r.str("LoeKenn"), "a-very-long-shor");
    EXPECT_TRUE(read("VAKO011", 5).isNull("LoeDat"));
    EXPECT_EQ(softDelete(dm(), "VAKO011", 99, when), 0);
    EXPECT_THROW(softDelete(dm(), "VAKO050", 1, when), db::DbError) << "no deletion mark";
}

// An edit that matches no row has to report failure and must not fall back to inserting one.
TEST_F(RowStamps, EditOfAMissingRowFails) {
    Record rec{{"LfdNr", 77}, {"SuchName", "x"}};
    const WriteResult r = postRow(dm(), "VAKO001", rec, PostMode::Edit);
    EXPECT_EQ(r.status, WriteResult::Status::Failed);
    EXPECT_EQ(count("VAKO001"), 0);
}

TEST_F(RowStamps, DeletingAPictureRowRemovesItsFileAfterwards) {
    const QString pics = dir_.path() + "/bilder";
    QDir().mkpath(pics);
    dm().paths.sTableDirPic = pics;
    QFile f(pics + "/P_1.jpg");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    QFile keep(dir_.path() + "/P_1.jpg");   // a stored path must not reach outside the picture folder
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();
    const db::Row r = insert("VAKO050", {{"Bild_Name", "P_1.jpg"}});
    const db::Row stray = insert("VAKO050", {{"Bild_Name", "..\\P_1.jpg"}});
    ASSERT_TRUE(deleteRow(dm(), "VAKO050", r.toInt("LfdNr")).ok());
    EXPECT_FALSE(QFile::exists(pics + "/P_1.jpg"));
    ASSERT_TRUE(deleteRow(dm(), "VAKO050", stray.toInt("LfdNr")).ok()) << "a missing file is no error";
    EXPECT_TRUE(QFile::exists(dir_.path() + "/P_1.jpg"));
    EXPECT_EQ(count("VAKO050"), 0);
    // The table is empty by now. A missing row is a failure, unlike a missing picture file, which
    // is accepted above.
    EXPECT_EQ(deleteRow(dm(), "VAKO050", 1).status, WriteResult::Status::Failed);
}

// Workstation A deletes a picture row while B gives the row a new picture; B starts once A has read the
// picture's name. The result is A's deletion followed by B's change: the row is gone with its picture, and
// B's change finds no row, so no row that named the new picture went unseen.
TEST_F(RowStamps, APictureReplacedWhileTheRowIsDeletedIsNotLeftBehindUnseen) {
    const QString pics = dir_.path() + "/bilder";
    QDir().mkpath(pics);
    const auto a = testsupport::workstation(conn().params(), "A");
    ASSERT_TRUE(a);
    a->paths.sTableDirPic = pics;
    // Each round leaves the table empty and the file gone, so both are created again; the second
    // round shows that the first left nothing behind that changes the outcome.
    for (int runde = 0; runde < 2; ++runde) {
        SCOPED_TRACE(runde);
        QFile f(pics + "/P_1.jpg");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        const int lfdNr = insert("VAKO050", {{"Bild_Name", "P_1.jpg"}}).toInt("LfdNr");
        // The function works on B's own data module and captures lfdNr by reference, so it must
        // finish within this round. lfdNr is declared before b and therefore outlives it.
        testsupport::ZweiterArbeitsplatz b(conn(), conn().params(), [&](TDataModule01& ws) {
            Record neu{{"LfdNr", lfdNr}, {"Bild_Name", "P_2.jpg"}};
            return postRow(ws, "VAKO050", neu, PostMode::Edit);
        });
        // Has to be set before the deletion starts, because the named point is passed inside
        // deleteRow on workstation A.
        b.startetBei("zeile.bildGelesen");
        const WriteResult erste = deleteRow(*a, "VAKO050", lfdNr);
        const WriteResult zweite = b.ende();
        // If B had never started, the two results would say nothing about overlapping work.
        ASSERT_TRUE(b.gestartet());
        EXPECT_TRUE(erste.ok()) << erste.message.toStdString();
        EXPECT_FALSE(zweite.ok()) << "the row naming the new picture was deleted unseen";
        EXPECT_EQ(count("VAKO050"), 0);
        EXPECT_FALSE(QFile::exists(pics + "/P_1.jpg"));
    }
    a->connection->close();
}

TEST_F(RowStamps, OpenDateiAndTableExistence) {
    TableDataset contacts("VAKO001");
    EXPECT_EQ(OpenDatei(dm(), contacts), 0);
    EXPECT_TRUE(contacts.isOpen());
    conn().exec("DROP TABLE VAKO006");
    TableDataset reporters("VAKO006");
    // A table that cannot be opened gives the code 9 and leaves the dataset closed; success is 0.
    EXPECT_EQ(OpenDatei(dm(), reporters), 9);
    EXPECT_FALSE(reporters.isOpen());
    EXPECT_FALSE(Check_Tab_Exisitenz(dm(), "VAKO006"));
    EXPECT_TRUE(Check_Tab_Exisitenz(dm(), "vako001"));
    // The name contains a quote and an OR condition. Pasted into the query text it could match
    // rows; compared as a plain value it names no table.
    EXPECT_FALSE(Check_Tab_Exisitenz(dm(), "VAKO001') OR ('1'='1"));
    EXPECT_FALSE(Check_Tab_Exisitenz(dm(), "Unbekannt"));
}

TEST_F(RowStamps, TestWindowPostsAndDeletesThroughTheLayer) {
    insert("VAKO001", {{"SuchName", "Alt"}});
    TFrmTest_VAKO001 w(dm());
    EXPECT_EQ(w.windowTitle(), "Test_VAKO001");
    QAbstractItemModel* m = w.model();
    ASSERT_EQ(m->rowCount(), 1);
    // Stays -1 if no header matches, and the assertion after the loop stops the test before that
    // value is used as a column.
    int such = -1;
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal).toString().compare("SuchName", Qt::CaseInsensitive) == 0) such = c;
    ASSERT_GE(such, 0);

    w.insertRow();
    // The inserted row follows the single existing one, so it is model row 1 and gets number 2 in
    // the database, which also becomes its KdNr.
    ASSERT_TRUE(m->setData(m->index(1, such), "Neu", Qt::EditRole));
    ASSERT_TRUE(w.postCurrent());
    const db::Row neu = read("VAKO001", 2);
    EXPECT_EQ(neu.str("TreeTitle"), "Neu");
    EXPECT_EQ(neu.str("KdNr"), "2");

    // postCurrent works on the window's current row, so the window has to go back to the first row
    // before that row is changed.
    w.first();
    ASSERT_TRUE(m->setData(m->index(0, such), "Geändert", Qt::EditRole));
    ASSERT_TRUE(w.postCurrent());
    EXPECT_EQ(read("VAKO001", 1).str("AendKenn"), "12");

    // The deletion asks for confirmation, so the answer is queued beforehand. Afterwards the table
    // and the model must agree on one remaining row.
    msgs_.answerNext(platform::MsgAnswer::Yes);
    ASSERT_TRUE(w.deleteCurrent());
    EXPECT_EQ(count("VAKO001"), 1);
    EXPECT_EQ(m->rowCount(), 1);
}

// A contact that rows still name is not deleted: its number would go to the next contact, and those rows
// with it. Once nothing names it, it goes.
TEST_F(RowStamps, TestWindowKeepsAContactThatRowsStillName) {
    insert("VAKO001", {{"SuchName", "Erster"}});
    insert("VAKO001", {{"SuchName", "Kunde"}});
    // Names contact 2, the one w.last() selects below.
    testsupport::mitGenannten(conn(), "VAKO010", Record{{"Mandant", 3}, {"LfdNr", 100}, {"Gruppe", 100}, {"ObjektArt", 1}, {"LfdNr_VAKO001", 2}});
    TFrmTest_VAKO001 w(dm());
    w.last();
    msgs_.answerNext(platform::MsgAnswer::Yes);
    // Refused even though the question was answered with Yes, and the message names the table and
    // column that still hold the number.
    EXPECT_FALSE(w.deleteCurrent());
    EXPECT_TRUE(msgs_.contains("VAKO010.LfdNr_VAKO001")) << msgs_.texts().join("|").toStdString();
    EXPECT_EQ(count("VAKO001"), 2);
    EXPECT_EQ(w.model()->rowCount(), 2);

    // Once the naming row is gone, the same window deletes the same contact without being
    // reopened.
    conn().execute("DELETE FROM VAKO010");
    msgs_.answerNext(platform::MsgAnswer::Yes);
    EXPECT_TRUE(w.deleteCurrent());
    EXPECT_EQ(count("VAKO001"), 1);
}
