/*
 * Builds tenant databases with A_CreateMandant and checks their tables, the progress lines, the
 * message boxes and what remains after a failure. A test draws numbers with nummer(), usually
 * makes a template with vorlage(), and calls Erstellen on the object from rules(). Progress lines
 * collect in zeilen_ and boxes in msgs_. The new database grows under a name ending in "_partial"
 * and gets its real name when it is complete. The program's own connection stays on its own
 * database throughout.
 */
#include "core/A_CreateMandant.h"
#include "core/A_CreateMandant_form.h"
#include "core/DataModule.h"
#include "core/Record.h"
#include "core/TableDataset.h"
#include "core/WriteResult.h"
#include "core/Vako_CreateDB.h"
#include "core/Vako_Tables.h"
#include "db/Connection.h"
#include "db/Resolver.h"
#include "platform/MessageService.h"
#include "support/VakoDb.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace core;

namespace {
// The rows of these tables are copied from the template and get the new tenant number. A table
// such as VAKO001 is created empty.
const char* const kKopien[] = {"VAKO022", "VAKO030", "VAKO058"};
const QString kErstellFehler =
    "FEHLER <CR_KDB_001>:\r\n\r\nBei der Erstellung der BASIS-Datenbank\r\ntrat ein Fehler auf.\r\nBitte informieren Sie Ihren Softwarebetreuer";
} // namespace

class CreateMandant : public testsupport::VakoDbTest {
protected:
    // Tenant numbers of their own per test process: PostgreSQL schemas are shared by every test program.
    int nummer() {
        // With process id 1234 the first two numbers are 123410 and 123411. The factor 100 leaves
        // each process the endings 10 to 99. The largest process part gives 399999910, which fits
        // an int and has nine digits; ten digits are refused by Erstellen.
        static int k = 0;
        const int n = int(QCoreApplication::applicationPid() % 4000000) * 100 + 10 + k++;
        // Noted before the database exists, so the name is on the list even when the test stops
        // half-way.
        madeDatabases_ << name(n);
        return n;
    }
    static QString name(int n) { return "VAKO_" + QString::number(n); }
    // Gives the table name qualified with its database, so that tests read other databases through
    // the one open connection.
    QString in(int n, const QString& table) { return db::Resolver(conn()).inDatabase(name(n), table); }
    int count(const QString& table, const QString& where = {}, const QVariantList& werte = {}) {
        return conn().scalar("SELECT COUNT(*) FROM " + table + (where.isEmpty() ? QString() : " WHERE " + where), werte).toInt();
    }

    // A template database with two rows in each table that a tenant database copies.
    int vorlage() {
        const int n = nummer();
        // EXPECT is used here because gtest's ASSERT macros need a function that returns void.
        EXPECT_TRUE(Create_DataBase(dm(), name(n)));
        for (const char* t : kKopien) {
            EXPECT_TRUE(Create_Table(dm(), in(n, t)));
            // Tenant 98 differs from the numbers nummer() gives out, so copied rows with the new
            // number can be told from rows of the template.
            for (int lfdNr : {1, 2}) conn().execute("INSERT INTO " + in(n, t) + " (Mandant, LfdNr) VALUES (?,?)", {98, lfdNr});
        }
        return n;
    }
    A_CreateMandant rules() {
        // zeilen_ grows over several calls, so a test that checks the lines of one run clears it
        // first.
        return A_CreateMandant(dm(), [this](const QString& z) { zeilen_ << z; });
    }
    bool exists(int n) { return db::Resolver(conn()).databaseExists(name(n)); }

    QStringList zeilen_;
    platform::ScriptedMessages msgs_;
};

TEST_F(CreateMandant, NewDatabaseHoldsItsTablesAndTheCopiesCarryTheNewTenant) {
    struct Case { int mandSys; int kunde; const char* objekte; };
    // The name of the object table depends on the settings: VAKO010 with GlMandSys 0, and
    // VAKO010_5 with GlMandSys 1 and customer 5. The progress line names VAKO010 in both cases.
    for (const Case c : {Case{0, 0, "VAKO010"}, Case{1, 5, "VAKO010_5"}}) {
        dm().GlMandSys = c.mandSys;
        dm().GlLfdNr001 = c.kunde;
        const int tmpl = vorlage(), mandant = nummer();
        zeilen_.clear();
        msgs_.clear();

        ASSERT_TRUE(rules().Erstellen(QString::number(mandant), QString::number(tmpl))) << zeilen_.join("\n").toStdString();

        for (const QString& t : A_CreateMandant::tabellen())
            EXPECT_TRUE(conn().tableExists(in(mandant, vakoTableName(dm(), t)))) << t.toStdString();
        EXPECT_TRUE(conn().tableExists(in(mandant, c.objekte)));
        EXPECT_TRUE(zeilen_.contains("   Erstellt: VAKO010"));
        EXPECT_EQ(count(in(mandant, "VAKO001")), 0);
        for (const char* t : kKopien) {
            EXPECT_EQ(count(in(mandant, t), "Mandant=?", {mandant}), 2) << t;
            // The template's two rows must still carry 98, because the tenant number is changed in
            // the copy and not at the source.
            EXPECT_EQ(count(in(tmpl, t), "Mandant=?", {98}), 2) << t;   // the template stays as it was
        }
        EXPECT_EQ(zeilen_.last(), " Datenbankerstellung " + name(mandant) + " ohne Fehler!");
        EXPECT_EQ(msgs_.texts().last(), "Vollzugsmeldung:\r\n\r\nDie Basis-Datenbank wurde korrekt erstellt");

        // the program is still connected to its own database, so its state still describes it
        EXPECT_EQ(conn().databaseName(), dbName_);
        EXPECT_EQ(dm().GlMandant, "1");
        EXPECT_FALSE(conn().inTransaction());
        EXPECT_TRUE(conn().tableExists("VAKO001"));
    }
}

TEST_F(CreateMandant, DefaultTemplateIsMadeEmptyOnANewInstallation) {
    madeDatabases_ << "VAKO_98";
    // Must be asked before Erstellen runs. The name VAKO_98 is the same for every test program, so
    // the template may already exist with rows in it, and then the checks for an empty one do not
    // apply.
    const bool hadTemplate = db::Resolver(conn()).databaseExists("VAKO_98");
    const int mandant = nummer();
    ASSERT_TRUE(rules().Erstellen(QString::number(mandant), "")) << zeilen_.join("\n").toStdString();
    EXPECT_TRUE(db::Resolver(conn()).databaseExists("VAKO_98"));
    if (!hadTemplate) {
        EXPECT_TRUE(zeilen_.contains(" Vorlage-Datenbank \"VAKO_98\" leer angelegt"));
        for (const char* t : kKopien) EXPECT_EQ(count(in(mandant, t)), 0) << t;
    }
    EXPECT_EQ(zeilen_.last(), " Datenbankerstellung " + name(mandant) + " ohne Fehler!");
}

// Creating a tenant database draws no numbers of the current one: on PostgreSQL another workstation
// saves a customer while the creation's transaction runs; on SQLite, where that transaction holds the
// file, it is told in German after a short wait.
TEST_F(CreateMandant, AnotherWorkstationSavesWhileATenantDatabaseIsMade) {
    const int tmpl = vorlage();
    const int mandant = nummer();
    db::ConnectionParams p = conn().params();
    // Keeps the wait short on SQLite, where the save below cannot get through while the creation
    // holds the file.
    p.lockWaitMs = 300;
    TDataModule01 andere;
    andere.connection = std::make_unique<db::Connection>(p);
    ASSERT_TRUE(andere.connection->open());
    WriteResult mitten;
    A_CreateMandant r(dm(), [&](const QString& z) {
        zeilen_ << z;
        Record rec{{"SuchName", "Mitten"}};
        // This progress line is written while the creation's transaction is open. The save runs
        // inside the callback, so the creation cannot go on until it returns; a lock held by the
        // creation would not be released while the save waits for it.
        if (z == " Transaktions-Start") mitten = postRow(andere, "VAKO001", rec, PostMode::Insert);
    });
    ASSERT_TRUE(r.Erstellen(QString::number(mandant), QString::number(tmpl))) << zeilen_.join("\n").toStdString();
    if (conn().engine() == db::Engine::PostgreSQL) {
        ASSERT_TRUE(mitten.ok()) << mitten.message.toStdString();
        EXPECT_EQ(count("VAKO001"), 1);
    } else {
        EXPECT_TRUE(mitten.message.startsWith("Die Datenbank wird gerade von einem anderen Arbeitsplatz beschrieben"))
            << mitten.message.toStdString();
    }
}

// A run killed half-way leaves a database with some tables and no completion; the next run removes
// it and builds the database anew, for a tenant and for the empty default template alike.
TEST_F(CreateMandant, RemainsOfAKilledRunDoNotBlockTheRetry) {
    const bool hadTemplate = db::Resolver(conn()).databaseExists("VAKO_98");
    const int tmpl = vorlage();
    const int mandant = nummer();
    struct Case { QString database; QString vorlage; };
    QList<Case> cases{{name(mandant), QString::number(tmpl)}};
    // An existing VAKO_98 would not be built again, so the case for the default template is run
    // only when this test creates it.
    if (!hadTemplate) {
        madeDatabases_ << "VAKO_98" << "VAKO_98_partial";
        cases << Case{"VAKO_98", ""};
    }
    for (const Case& c : cases) {
        const QString rest = c.database + "_partial";
        madeDatabases_ << rest;
        // Builds the remains by hand: a database with the partial name and a single table in it.
        ASSERT_TRUE(Create_DataBase(dm(), rest));
        ASSERT_TRUE(Create_Table(dm(), db::Resolver(conn()).inDatabase(rest, "VAKO022")));
        EXPECT_FALSE(db::Resolver(conn()).databases().contains(rest, Qt::CaseInsensitive)) << "not offered as a database";
        zeilen_.clear();
        msgs_.clear();

        // In the second case the database under test is the template itself, so a fresh tenant
        // number is needed to start a creation that uses it.
        const int ziel = c.database == "VAKO_98" ? nummer() : mandant;
        ASSERT_TRUE(rules().Erstellen(QString::number(ziel), c.vorlage)) << zeilen_.join("\n").toStdString();
        EXPECT_TRUE(zeilen_.contains(" Reste eines abgebrochenen Laufs entfernt: " + rest)) << zeilen_.join("\n").toStdString();
        EXPECT_FALSE(db::Resolver(conn()).databaseExists(rest));
        EXPECT_TRUE(db::Resolver(conn()).databaseExists(c.database));
        for (const char* t : kKopien) EXPECT_TRUE(conn().tableExists(db::Resolver(conn()).inDatabase(c.database, t))) << t;
        EXPECT_TRUE(conn().tableExists(in(ziel, "VAKO010")));
        EXPECT_EQ(msgs_.texts().last(), "Vollzugsmeldung:\r\n\r\nDie Basis-Datenbank wurde korrekt erstellt");
    }
}

// While a database is being built, its real name does not exist yet: a kill leaves nothing under it.
TEST_F(CreateMandant, DatabaseAppearsUnderItsNameOnlyWhenComplete) {
    const int tmpl = vorlage(), mandant = nummer();
    madeDatabases_ << name(mandant) + "_partial";
    bool sichtbar = false;
    A_CreateMandant r(dm(), [&](const QString& z) {
        // Looked up at every table that is created. Once seen, the value stays true, so one early
        // appearance is enough to fail the test.
        if (z.startsWith("   Erstellt: ")) sichtbar = sichtbar || db::Resolver(conn()).databaseExists(name(mandant));
    });
    ASSERT_TRUE(r.Erstellen(QString::number(mandant), QString::number(tmpl)));
    EXPECT_FALSE(sichtbar);
    EXPECT_TRUE(exists(mandant));
    EXPECT_FALSE(db::Resolver(conn()).databaseExists(name(mandant) + "_partial"));
}

TEST_F(CreateMandant, InvalidTenantNumberIsRefusedAndNothingIsMade) {
    const int tmpl = vorlage();
    for (const char* text : {"", " ", "0", "000", "-3", "abc", "1.5", "7;DROP TABLE VAKO001", "1234567890"}) {
        msgs_.clear();
        EXPECT_FALSE(rules().Erstellen(text, QString::number(tmpl))) << text;
        // Exactly one box appears and it quotes the input unchanged. The general creation error
        // does not follow, because the number is refused before anything is started.
        EXPECT_EQ(msgs_.texts(), QStringList{kMandantNrUngueltig.arg(text)}) << text;
    }
    const int mandant = nummer();
    msgs_.clear();
    // The tenant number is valid here, so the refusal comes from the template number and must
    // still happen before the first progress line.
    EXPECT_FALSE(rules().Erstellen(QString::number(mandant), "x"));
    EXPECT_EQ(msgs_.texts(), QStringList{kVorlageNrUngueltig.arg("x")});
    EXPECT_FALSE(exists(mandant));
    for (const char* n : {"VAKO_000", "VAKO_0", "VAKO_"}) EXPECT_FALSE(db::Resolver(conn()).databaseExists(n)) << n;
    EXPECT_TRUE(zeilen_.isEmpty());
    EXPECT_TRUE(conn().tableExists("VAKO001"));
}

TEST_F(CreateMandant, FailedCopyLeavesNoDatabaseBehind) {
    // The number fehlt is drawn but no database is made for it, so the copy from it has to fail.
    const int fehlt = nummer(), mandant = nummer();
    EXPECT_FALSE(rules().Erstellen(QString::number(mandant), QString::number(fehlt)));
    EXPECT_FALSE(exists(mandant));
    EXPECT_FALSE(exists(fehlt));
    // VAKO091 is created before the copying starts with VAKO022. The failure thus comes when the
    // new database already holds tables, and these must go as well.
    EXPECT_TRUE(zeilen_.contains("   Erstellt: VAKO091"));
    EXPECT_TRUE(zeilen_.contains("    --> FEHLER bei VAKO022"));
    EXPECT_EQ(zeilen_.last(), " FEHLER: Es wurde KEINE Datenbank " + name(mandant) + " erstellt!");
    ASSERT_GE(msgs_.texts().size(), 2);
    // The box with the cause comes second to last, and the general error closes the run.
    EXPECT_TRUE(msgs_.texts()[msgs_.texts().size() - 2].startsWith("CREATE-Fehler:\r\n\r\nFehler bei der Kopieren der Tabelle <" + name(fehlt)));
    EXPECT_EQ(msgs_.texts().last(), kErstellFehler);
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(conn().databaseName(), dbName_);
}

TEST_F(CreateMandant, ExistingDatabaseIsNeitherOverwrittenNorRemoved) {
    const int tmpl = vorlage();
    // The target is the template's own number, which exists. Its two rows with tenant 98 show
    // afterwards that it was not touched.
    EXPECT_FALSE(rules().Erstellen(QString::number(tmpl), ""));
    EXPECT_TRUE(zeilen_.contains("    --> FEHLER bei DB-Create"));
    EXPECT_TRUE(msgs_.texts().first().startsWith("CREATE-Fehler:\r\n\r\nFehler bei der Erstellung der Datenbank >" + name(tmpl)));
    EXPECT_EQ(msgs_.texts().last(), kErstellFehler);
    EXPECT_TRUE(exists(tmpl));
    EXPECT_EQ(count(in(tmpl, "VAKO022"), "Mandant=?", {98}), 2);
}

TEST_F(CreateMandant, AdjustmentAloneSetsTheTenantOfTheCurrentDatabase) {
    for (const char* t : {"VAKO022", "VAKO030", "VAKO052", "VAKO058"}) {
        const QString sql = QString(t) == "VAKO052" ? "INSERT INTO VAKO052 (Mandant) VALUES (?)" : "INSERT INTO " + QString(t) + " (Mandant, LfdNr) VALUES (?, 1)";
        // A null that still has the type int, so the rows start without a tenant number.
        conn().execute(sql, {QVariant(QMetaType(QMetaType::Int))});
    }
    EXPECT_TRUE(rules().MandantNrAnpassen("12"));
    for (const char* t : {"VAKO022", "VAKO030", "VAKO052", "VAKO058"}) EXPECT_EQ(count(t, "Mandant=?", {12}), 1) << t;
    // The adjustment works on the connected database, whose name stands in the closing line.
    EXPECT_EQ(zeilen_.last(), " DB " + dbName_ + ": Ende Mandant ok!");
}

TEST_F(CreateMandant, DialogRunsOnceAndLetsARefusedNumberBeCorrected) {
    const int tmpl = vorlage(), mandant = nummer();
    TFrm_A_CreateMandant dlg(dm());
    auto* nr = dlg.findChild<QLineEdit*>("EdMandantNr");
    auto* erstellen = dlg.findChild<QPushButton*>("Erstellen");
    ASSERT_TRUE(nr && erstellen);
    dlg.findChild<QLineEdit*>("EdVorlage")->setText(QString::number(tmpl));
    nr->setText("abc");
    erstellen->click();
    // A refused number leaves the button enabled for another try. After a successful creation it
    // is disabled, so the same window cannot start a second one.
    EXPECT_EQ(msgs_.texts(), QStringList{kMandantNrUngueltig.arg("abc")});
    ASSERT_TRUE(erstellen->isEnabled());

    nr->setText(QString::number(mandant));
    erstellen->click();
    EXPECT_TRUE(exists(mandant));
    EXPECT_FALSE(erstellen->isEnabled());
    EXPECT_TRUE(dlg.findChild<QPlainTextEdit*>("MemoMeldungen")->toPlainText().contains(" Datenbankerstellung " + name(mandant) + " ohne Fehler!"));
}
