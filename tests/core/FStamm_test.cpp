/*
 * Checks how the own-company row in VAKO013 is loaded, edited and saved, first through the FStamm
 * rules, then through the start sequence, then through the window. A test usually takes a
 * FirmenStamm from Laden, alters its fields and hands it to Speichern. It judges the outcome by
 * the WriteResult and by reading the table again, not by the edited object alone. The window tests
 * drive the same save through widgets and compare the messages recorded on the way. The tests
 * share one fixture, which supplies the database, the program-wide data in dm() and the message
 * script.
 */
#include "core/DataModule.h"
#include "core/FStamm.h"
#include "core/FStamm_form.h"
#include "core/Feldlaenge.h"
#include "core/Haltepunkt.h"
#include "core/Record.h"
#include "core/VAKOStart.h"
#include "db/Connection.h"
#include "platform/IniFile.h"
#include "platform/MessageService.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"
#include "support/ZweiterArbeitsplatz.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace core;

namespace {

// Fixture for a session of tenant 1 at access level 50. That is below 99, the level at which the
// tenant may be changed, so tests that need this raise GlZugriff themselves.
class OwnCompany : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        dm().GlMandant = "1";
        dm().GlZugriff = 50;
    }
    // Puts a row in the table without going through Speichern, so AendDat stays NULL and a later
    // stamp must come from the save under test. Name1 is derived from the name: "Alt" gives "Alt
    // GmbH".
    void insertFirm(int lfdNr, int mandant, const QString& name, int system = 0) {
        insertRecord(conn(), "VAKO013",
                     Record{{"Mandant", mandant}, {"LfdNr", lfdNr}, {"Bezeichnung", name}, {"Name1", name + " GmbH"},
                            {"Ort", "Bremen"}, {"MandantenSystem", system}});
    }
    // Reads the row with the lowest LfdNr. The result is empty on an empty table, and callers
    // dereference it directly, so a row must exist by then.
    std::optional<db::Row> firm() { return conn().first("SELECT * FROM VAKO013 ORDER BY LfdNr"); }
    int rows() { return conn().scalar("SELECT COUNT(*) FROM VAKO013").toInt(); }
    // Answers message boxes from a queue and records their texts. The texts add up over a whole
    // test until clear() is called, which matters where a test counts them or looks at the first
    // one.
    platform::ScriptedMessages msgs_;
};

TEST_F(OwnCompany, EmptyTableStartsANewRowThatSavingCreates) {
    FStamm rules(dm());
    FirmenStamm f = rules.Laden();
    EXPECT_TRUE(f.neu);
    EXPECT_EQ(f.Mandant, "1");
    f.werte["Bezeichnung"] = "Spielplatz-Prüfdienst";
    f.werte["Strasse"] = "Am Anger 3";
    f.werte["IBAN1"] = "DE02120300000000202051";
    const WriteResult r = rules.Speichern(f);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    // Speichern changes the object it is given: once the row exists, the same FirmenStamm no
    // longer counts as new.
    EXPECT_FALSE(f.neu);
    ASSERT_EQ(rows(), 1);
    const auto row = firm();
    // The test never set a row number, so the 1 comes from the save.
    EXPECT_EQ(row->toInt("LfdNr"), 1);
    EXPECT_EQ(row->toInt("Mandant"), 1);
    EXPECT_EQ(row->str("Bezeichnung"), "Spielplatz-Prüfdienst");
    EXPECT_EQ(row->str("IBAN1"), "DE02120300000000202051");
    EXPECT_EQ(row->str("ErstKenn"), "1");
    EXPECT_TRUE(row->dateTime("ErstDat").isValid());
    EXPECT_TRUE(dm().GlModify);

    // A second FStamm has nothing of the first one's state, so the street it shows must have come
    // from the table.
    FirmenStamm again = FStamm(dm()).Laden();
    EXPECT_FALSE(again.neu);
    EXPECT_EQ(again.wert("Strasse"), "Am Anger 3");
}

TEST_F(OwnCompany, ChangesAreSavedWithTheChangeStamp) {
    insertFirm(1, 1, "Alt");
    FStamm rules(dm());
    FirmenStamm f = rules.Laden();
    f.werte["Ort"] = "Oldenburg";
    // Emptying a field is a change like any other: the stored "Alt GmbH" has to go, while the
    // untouched Bezeichnung stays.
    f.werte["Name1"] = "";
    ASSERT_TRUE(rules.Speichern(f).ok());
    const auto row = firm();
    EXPECT_EQ(row->str("Ort"), "Oldenburg");
    EXPECT_EQ(row->str("Name1"), "");
    EXPECT_EQ(row->str("Bezeichnung"), "Alt");
    EXPECT_TRUE(row->dateTime("AendDat").isValid());
    EXPECT_EQ(rows(), 1);
}

TEST_F(OwnCompany, ASavedRowIsTheProgramsFirmAtOnce) {
    insertFirm(1, 1, "Alt");
    // Starts from the old name so that the check below can tell a refreshed value from one that
    // was left alone.
    dm().FName1 = "Alt GmbH";
    FStamm rules(dm());
    FirmenStamm f = rules.Laden();
    f.werte["Name1"] = "Neu GmbH";
    f.werte["Ort"] = "Müllheim";
    ASSERT_TRUE(rules.Speichern(f).ok());
    EXPECT_EQ(dm().FName1, "Neu GmbH");
    EXPECT_EQ(dm().FOrt, "Müllheim");
    // This test does not assign FName, so "Alt" shows that saving also carries over fields that
    // were not edited.
    EXPECT_EQ(dm().FName, "Alt");
}

TEST_F(OwnCompany, TheRowWithKey1IsEdited) {
    // Row 2 goes in first, so picking the first row inserted would give "Zweite" and fail.
    insertFirm(2, 1, "Zweite");
    insertFirm(1, 1, "Erste");
    EXPECT_EQ(FStamm(dm()).Laden().wert("Bezeichnung"), "Erste");
}

TEST_F(OwnCompany, OverlongInputIsRefusedWithTheFieldAndWritesNothing) {
    insertFirm(1, 1, "Firma");
    // Each length is one character over its limit, such as 61 against 60. The expected text names
    // the caption, not the column: Bank1 is reported as "Bank-Name 1".
    const struct { const char* spalte; int laenge; QString meldung; } cases[] = {
        {"Strasse", 61, zuLangMeldung("Strasse", 60)},
        {"Bank1", 51, zuLangMeldung("Bank-Name 1", 50)},
        {"FirmenAbk", 11, zuLangMeldung("Firmen-Abk", 10)},
        {"Register", 101, zuLangMeldung("Registerangabe", 100)},
    };
    for (const auto& c : cases) {
        // Loads afresh for each case, since an overlong value left over from the case before would
        // be refused in place of the new one.
        FStamm rules(dm());
        FirmenStamm f = rules.Laden();
        // A valid change travels with the overlong one. It must not reach the table either,
        // because a refusal covers the whole save and not just the offending field.
        f.werte["Ort"] = "geändert";
        f.werte[c.spalte] = QString(c.laenge, 'x');
        const WriteResult r = rules.Speichern(f);
        EXPECT_EQ(r.status, WriteResult::Status::Refused) << c.spalte;
        EXPECT_EQ(r.message, c.meldung);
    }
    EXPECT_EQ(firm()->str("Ort"), "Bremen");
    EXPECT_TRUE(firm()->isNull("AendDat"));
}

// The limits count characters as the columns do: a bank name at its column's full 50 characters, one of
// them outside the BMP (two UTF-16 units), is saved as it stands.
TEST_F(OwnCompany, ATextAtItsColumnsWidthInCharactersIsSaved) {
    insertFirm(1, 1, "Firma");
    FStamm rules(dm());
    FirmenStamm f = rules.Laden();
    // By QString::size() this text is 51 long, so a limit checked with size() would refuse it.
    const QString bank = QString(49, 'B') + QString::fromUtf8("\xF0\x9F\x8F\xA6");
    f.werte["Bank1"] = bank;
    const WriteResult r = rules.Speichern(f);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(firm()->str("Bank1"), bank);
}

TEST_F(OwnCompany, BelowLevel99TheTenantStaysAsStored) {
    insertFirm(1, 3, "Firma", 2);
    dm().GlMandant = "3";
    // The program's mode 1, the stored 2 and the 0 typed below all differ, so each check shows
    // which source a value came from.
    dm().GlMandSys = 1;
    FStamm rules(dm());
    EXPECT_FALSE(rules.mandantAenderbar());
    FirmenStamm f = rules.Laden();
    EXPECT_EQ(f.Mandant, "3");
    EXPECT_EQ(f.MandantenSystem, "1") << "shows the program-wide tenant mode";
    // Sets the tenant fields directly, past any read-only widget. Below level 99 Speichern drops
    // both values and still succeeds; it does not refuse the save.
    f.Mandant = "9";
    f.MandantenSystem = "0";
    ASSERT_TRUE(rules.Speichern(f).ok());
    EXPECT_EQ(firm()->toInt("Mandant"), 3);
    EXPECT_EQ(firm()->toInt("MandantenSystem"), 2);
}

// Workstation A saves the company form while B saves it too; B starts while A, at the halt point, has
// looked at what is stored. The result is A's save followed by B's: one row, and a tenant set at level 99
// after A looked stays.
namespace {
struct FirmaFall {
    const char* name;
    bool mitZeile;   // a row is stored before both open the form
    // Access levels of the two workstations; at 99 the tenant passed along with the save is
    // stored, at 50 it is ignored.
    int zugriffA, zugriffB;
    int mandant;     // at the end
    const char* feldB;         // what the later one changes: with a row read before, another field than A's
    const char* bezeichnung;   // at the end
};

// GoogleTest finds this overload through the argument's namespace and prints the case name instead
// of the raw bytes of the struct.
void PrintTo(const FirmaFall& f, std::ostream* os) { *os << f.name; }

class FirmaWettlauf : public OwnCompany, public ::testing::WithParamInterface<FirmaFall> {};
} // namespace

TEST_P(FirmaWettlauf, OneRowAndTheLaterSaveStands) {
    const FirmaFall fall = GetParam();
    const auto a = testsupport::workstation(conn().params(), "A");
    ASSERT_TRUE(a);
    // One complete save as a workstation does it: set the session, load, change one field and the
    // tenant, write. Both sides run it on their own data module. B always passes tenant "5": at
    // level 50 the row still ends with 1, at level 99 it ends with 5.
    const auto speichern = [](TDataModule01& ws, int zugriff, const QString& feld, const QString& name, const QString& mandant) {
        ws.GlMandant = "1";
        ws.GlZugriff = zugriff;
        FStamm rules(ws);
        FirmenStamm f = rules.Laden();
        f.werte[feld] = name;
        f.Mandant = mandant;
        return rules.Speichern(f);
    };
    // The second round uses workstation A again with whatever its session kept from the first,
    // while the table is emptied and B is built anew.
    for (int runde = 0; runde < 2; ++runde) {
        SCOPED_TRACE(runde);
        conn().execute("DELETE FROM VAKO013");
        if (fall.mitZeile) insertFirm(1, 1, "Alt");
        testsupport::ZweiterArbeitsplatz b(conn(), conn().params(),
                                          [&](TDataModule01& ws) { return speichern(ws, fall.zugriffB, fall.feldB, "von B", "5"); });
        // Has to be set before A saves, since A passes the halt point during that call.
        b.startetBei("firma.gelesen");
        const WriteResult erste = speichern(*a, fall.zugriffA, "Bezeichnung", "von A", "1");
        const WriteResult zweite = b.ende();
        // Without this check the test could pass although B never ran in the gap between A's read
        // and A's write.
        ASSERT_TRUE(b.gestartet());
        EXPECT_TRUE(erste.ok()) << erste.message.toStdString();
        EXPECT_TRUE(zweite.ok()) << zweite.message.toStdString();
        EXPECT_EQ(rows(), 1);
        // In the second case B changes Ort, so A's "von A" must stand here beside B's "von B". A
        // save that wrote back every field as loaded could undo the other side's change.
        EXPECT_EQ(firm()->str("Bezeichnung").toStdString(), fall.bezeichnung);
        EXPECT_EQ(firm()->str(fall.feldB).toStdString(), "von B");
        EXPECT_EQ(firm()->toInt("Mandant"), fall.mandant);
    }
    a->connection->close();
}

// The case names become part of the test names, so they must be unique and consist of ASCII
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Faelle, FirmaWettlauf,
                         ::testing::Values(FirmaFall{"ZweimalNeu", false, 50, 50, 1, "Bezeichnung", "von B"},
                                           FirmaFall{"MandantAufStufe99", true, 50, 99, 5, "Ort", "von A"}),
                         [](const ::testing::TestParamInfo<FirmaFall>& i) { return std::string(i.param.name); });

TEST_F(OwnCompany, Level99ChangesTheTenant) {
    insertFirm(1, 1, "Firma");
    dm().GlZugriff = 99;
    FStamm rules(dm());
    FirmenStamm f = rules.Laden();
    f.Mandant = "x";
    EXPECT_EQ(rules.Speichern(f).message, "ACHTUNG\r\n\r\nDer Mandant muss eine ganze Zahl sein!");
    f.Mandant = "5";
    // Mode "3" is refused although the tenant is now valid; "2" then passes. The same object is
    // used throughout, so a refused save leaves it fit for another try.
    f.MandantenSystem = "3";
    EXPECT_EQ(rules.Speichern(f).status, WriteResult::Status::Refused);
    f.MandantenSystem = "2";
    ASSERT_TRUE(rules.Speichern(f).ok());
    EXPECT_EQ(firm()->toInt("Mandant"), 5) << "the row stamp must not put the program's tenant back";
    EXPECT_EQ(firm()->toInt("MandantenSystem"), 2);
}

// The start sequence takes the tenant of the own-company row over the configured one.
TEST_F(OwnCompany, StartReadsTheTenantOfTheOwnCompanyRow) {
    qputenv("QUORVIK_DRIVE_C", dir_.path().toLocal8Bit());
    qputenv("QUORVIK_SETTINGS_FILE", (dir_.path() + "/reg.ini").toLocal8Bit());
    dm().paths.sIniFileName = dir_.path() + "/vako.ini";
    // The tenant is written with leading zeros: "007" has to arrive in GlMandant as "7".
    const char* const ini[][3] = {{"Anwendung", "AnwNr", "2"}, {"Anwendung", "Mandant", "007"},
                                  {"Directories", "Prog_Dir", "C:\\jymgmbh\\prog"}, {"Directories", "Upd_Dir", "C:\\u"}};
    for (const auto& e : ini) platform::writeIniValue(dm().paths.sIniFileName, e[0], e[1], e[2]);

    ASSERT_TRUE(Version(dm(), QDate(2026, 12, 12)));
    EXPECT_EQ(dm().GlMandant, "7") << "no own-company row yet";

    insertFirm(1, 12, "Prüfdienst Nord", 2);
    ASSERT_TRUE(Version(dm(), QDate(2026, 12, 12)));
    EXPECT_EQ(dm().GlMandant, "12");
    // The stored mode is 2, so GlMandSys is not a plain copy of the column.
    EXPECT_EQ(dm().GlMandSys, 1);
    EXPECT_EQ(dm().FName, "Prüfdienst Nord");

    dm().GlZugriff = 99;
    FStamm rules(dm());
    FirmenStamm f = rules.Laden();
    f.Mandant = "4";
    ASSERT_TRUE(rules.Speichern(f).ok());
    // Starting again reads the saved tenant 4 from the row, which replaces the 12 of the previous
    // start.
    ASSERT_TRUE(Version(dm(), QDate(2026, 12, 12)));
    EXPECT_EQ(dm().GlMandant, "4");
    // The environment belongs to the whole process, so these values would otherwise carry over
    // into tests that run later.
    qunsetenv("QUORVIK_DRIVE_C");
    qunsetenv("QUORVIK_SETTINGS_FILE");
}

// ---- the window -------------------------------------------------------------------------------------

using testsupport::bearbeite;

TEST_F(OwnCompany, WindowInsertsTheFirstRow) {
    TFrm_FStamm f(dm(), "");
    EXPECT_TRUE(f.windowTitle().endsWith("Firmen-Stammdaten / Systemeinstellungen"));
    // The window opens as Neu on an empty table and as Info on a stored row. An edit to a stored
    // row turns Info into Aendern; a successful save leads to Info, a refused one stays in
    // Aendern.
    EXPECT_EQ(f.zustand(), TFrm_FStamm::Zustand::Neu);
    EXPECT_TRUE(f.findChild<QLineEdit*>("edMandant")->isReadOnly());
    bearbeite(f.findChild<QLineEdit*>("edBezeichnung"), "Neue Firma");
    f.findChild<QPushButton*>("btnSpeichern")->click();
    EXPECT_EQ(f.zustand(), TFrm_FStamm::Zustand::Info);
    EXPECT_EQ(firm()->str("Bezeichnung"), "Neue Firma");
}

// Post code and town stand in one row under the one caption "PLZ/Ort"; each caption is there once.
TEST_F(OwnCompany, PostCodeAndTownShareOneCaptionedRow) {
    TFrm_FStamm f(dm(), "");
    // The layout gives the widgets their final positions when the window is shown, and the
    // comparisons below depend on them.
    f.show();
    QStringList beschriftungen;
    for (const QLabel* l : f.findChildren<QLabel*>())
        if (l->text() == "PLZ/Ort") beschriftungen << l->text();
    EXPECT_EQ(beschriftungen.size(), 1);
    auto* plz = f.findChild<QLineEdit*>("edPLZ");
    auto* ort = f.findChild<QLineEdit*>("edOrt");
    ASSERT_TRUE(plz && ort);
    // Positions are mapped to the window because pos() is relative to the parent, and the two
    // edits need not share one.
    EXPECT_EQ(plz->mapTo(&f, QPoint(0, 0)).y(), ort->mapTo(&f, QPoint(0, 0)).y());
    EXPECT_LT(plz->mapTo(&f, QPoint(0, 0)).x(), ort->mapTo(&f, QPoint(0, 0)).x());
}

// Closing with an edit asks to save it: "Ja" and Enter save and close, a refused save says why and keeps
// the window open with the input (a later close asks again), "Nein" drops the edit.
TEST_F(OwnCompany, ClosingWithAnEditAsksToSaveIt) {
    insertFirm(1, 1, "Firma");
    for (const testsupport::Antwort& antwort : testsupport::kJaNeinEnter) {
        SCOPED_TRACE(antwort.name);
        // Resets the town directly in the table, so an answer that saved "Kiel" does not affect
        // the next pass.
        conn().execute("UPDATE VAKO013 SET Ort=?", {QStringLiteral("Bremen")});
        TFrm_FStamm f(dm(), "");
        f.show();
        EXPECT_EQ(f.zustand(), TFrm_FStamm::Zustand::Info);
        bearbeite(f.findChild<QLineEdit*>("edOrt"), "Kiel");
        EXPECT_EQ(f.zustand(), TFrm_FStamm::Zustand::Aendern);
        msgs_.clear();
        // The answer must be queued before the click, because the question is asked while click()
        // is still running.
        antwort.naechste(msgs_);
        f.findChild<QPushButton*>("btnSchliessen")->click();
        EXPECT_EQ(msgs_.texts().value(0), kFStammSpeichernFrage);
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(firm()->str("Ort"), antwort.ja() || antwort.enter ? "Kiel" : "Bremen");
    }

    TFrm_FStamm f(dm(), "");
    f.show();
    auto* plz = f.findChild<QLineEdit*>("edPLZ");
    bearbeite(plz, "79379 Müllheim");
    msgs_.clear();
    msgs_.answerNext(platform::MsgAnswer::Yes);
    f.findChild<QPushButton*>("btnSchliessen")->click();
    // Two messages in this order: the question, answered with yes, then the refusal of the 14
    // characters typed where 5 are allowed.
    EXPECT_EQ(msgs_.texts(), (QStringList{kFStammSpeichernFrage, zuLangMeldung("PLZ/Ort", 5)}));
    EXPECT_TRUE(f.isVisible()) << "a refused save keeps the window open";
    EXPECT_EQ(plz->text(), "79379 Müllheim");
    msgs_.answerNext(platform::MsgAnswer::No);
    f.findChild<QPushButton*>("btnSchliessen")->click();
    // The list was not cleared after the refusal, so a third entry means the question came up once
    // more.
    EXPECT_EQ(msgs_.texts().size(), 3) << "asked again";
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(firm()->str("PLZ"), "");
}

TEST_F(OwnCompany, WindowRefusesOverlongInputByNameAndConfirmsASave) {
    insertFirm(1, 1, "Firma");
    TFrm_FStamm f(dm(), "");
    auto* plz = f.findChild<QLineEdit*>("edPLZ");
    bearbeite(plz, "79379 Müllheim");
    EXPECT_EQ(plz->text(), "79379 Müllheim") << "nothing is cut while typing";
    f.findChild<QPushButton*>("btnSpeichern")->click();
    ASSERT_EQ(msgs_.texts(), QStringList{zuLangMeldung("PLZ/Ort", 5)});
    EXPECT_EQ(f.zustand(), TFrm_FStamm::Zustand::Aendern);
    EXPECT_EQ(firm()->str("PLZ"), "");

    bearbeite(plz, "79379");
    bearbeite(f.findChild<QLineEdit*>("edOrt"), "Müllheim");
    f.findChild<QPushButton*>("btnSpeichern")->click();
    // The earlier refusal is still in the list, so the confirmation is looked for at its end.
    EXPECT_EQ(msgs_.texts().last(), kFStammGespeichert);
    EXPECT_EQ(f.zustand(), TFrm_FStamm::Zustand::Info);
    EXPECT_EQ(firm()->str("PLZ"), "79379");
    EXPECT_EQ(firm()->str("Ort"), "Müllheim");
}

} // namespace
