// A write a window offers from the log-in level counts the level as stored at its save: an administrator
// lowered by another administrator while his window is open is refused and writes nothing; left alone, the
// same save goes through.
#include "core/AbkVw.h"
#include "core/DataModule.h"
#include "core/Record.h"
#include "db/Connection.h"
#include "findings/Check_Status.h"
#include "findings/SPP_Befund_Erl.h"
#include "findings/SPP_Befunde.h"
#include "platform/MessageService.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <tuple>

using namespace findings;
using core::Record;

namespace {

// LfdNr of the administrator's row in VAKO005: the test logs in with this number and lowers the
// same row later, so both must mean one user.
constexpr int kAdmin = 1;
// Taken once when the program starts, so the stored rows and the rules under test count from the
// same day even if a run passes midnight.
const QDate kHeute = QDate::currentDate();

// Declared ahead because Fall's functions take the fixture, while the fixture in turn has Fall in
// its parameter type.
class StufeJetzt;
using Speichern = std::function<core::WriteResult()>;

// One save under test, split in two so that the test can lower the level in between: oeffnen runs
// at the old level and returns a closure, and that closure does the writing when it is called
// later.
struct Fall {
    const char* name;
    int stufe;   // the administrator's level, stored and at his log-in
    // Opens the window's rules as the window does (what it offers is checked there) and hands back its save.
    std::function<Speichern(StufeJetzt&)> oeffnen;
    // Whether the save's write is in the database.
    std::function<bool(StufeJetzt&)> geschrieben;
};
// GoogleTest finds this by argument lookup when it prints a parameter; without it a failing case
// would show the raw bytes of the struct.
void PrintTo(const Fall& f, std::ostream* os) { *os << f.name; }

// Playground 10 with object 11 and its finding 101 of class 4; its completions 7 (reported today) and 8
// (three weeks old) both say class 1; order kind 31 is protected.
class StufeJetzt : public testsupport::VakoDbTest, public ::testing::WithParamInterface<std::tuple<Fall, bool>> {
public:
    // Builds the same small data set for each case, so a refused save can be told from a
    // successful one by the values below.
    void SetUp() override {
        VakoDbTest::SetUp();
        // An ASSERT that fails in the base SetUp only leaves that function, so this one has to
        // stop by itself.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(c_.isValid());
        qputenv("QUORVIK_DRIVE_C", c_.path().toLocal8Bit());
        dm().paths.sTableDir = "C:\\daten";
        testsupport::kundeWaehlen(dm(), 5);
        // Both rows start at Fehlerklasse 4. The check case later expects 1 on row 11, so the
        // stored value has to differ from it.
        for (const auto& [nr, art] : {std::pair{10, 1}, std::pair{11, 2}})
            core::insertRecord(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", nr}, {"Gruppe", 10}, {"ObjektArt", art},
                                                         {"LfdNr_VAKO001", 5}, {"TreeTitle", "Schaukel"}, {"Fehlerklasse", 4}});
        // Kurztext "alt", an empty LoeDat and Letzt_FK 4 are the starting values against which the
        // cases measure whether their write happened.
        core::insertRecord(conn(), "VAKO020", Record{{"Mandant", 1}, {"LfdNr", 101}, {"LfdNr_VAKO010", 11}, {"Gruppe", 10}, {"ObjektArt", 2},
                                                     {"Fehlerklasse", 4}, {"Letzt_FK", 4}, {"Kurztext", "alt"}, {"Befund_Art", "I"},
                                                     {"TreeImageIndex", 1}, {"Prf_Datum", QDateTime(kHeute.addDays(-2), QTime(9, 0))}});
        erledigung(7, kHeute);
        erledigung(8, kHeute.addDays(-21));
        // Row 30 is the head of its own group (LfdNr and Gruppe are both 30); row 31 below hangs
        // under it through the same Gruppe.
        core::insertRecord(conn(), "VAKO058", Record{{"Mandant", 1}, {"LfdNr", 30}, {"Gruppe", 30}, {"SA", "FI"}, {"Abk", "AUFTRAGSART"},
                                                     {"Bezeichnung", "AUFTRAGSART"}, {"TreeTitle", "AUFTRAGSART"}, {"ArtNr", "K30"}});
        // Schutz 1 is what sets this kind apart, and the case that changes it logs in with level 9
        // instead of 8.
        core::insertRecord(conn(), "VAKO058", Record{{"Mandant", 1}, {"LfdNr", 31}, {"Gruppe", 30}, {"SA", "FI"}, {"Abk", "AUFTRAGSART"},
                                                     {"Bezeichnung", "Sichtprüfung"}, {"TreeTitle", "Sichtprüfung"}, {"Kurztext", "SP"},
                                                     {"ArtLfdNr", 5}, {"Schutz", 1}, {"ArtNr", "K31"}});
    }
    void TearDown() override {
        // The environment belongs to the whole process, so the variable would otherwise still
        // point to this test's temporary folder in the tests that follow.
        qunsetenv("QUORVIK_DRIVE_C");
        VakoDbTest::TearDown();
    }
    // Uses one day for entry, report and completion. Fehlerklasse 1 differs from the finding's 4,
    // which gives the check something to carry over.
    void erledigung(int nr, const QDate& tag) {
        core::insertRecord(conn(), "VAKO041", Record{{"Mandant", 1}, {"LfdNr", nr}, {"LfdNr_VAKO001", 5}, {"LfdNr_VAKO010", 11},
                                                     {"LfdNr_VAKO020", 101}, {"ObjektArt", 2}, {"ErstDat", QDateTime(tag, QTime(10, 0))},
                                                     {"Meld_Dat", tag}, {"Erl_Dat", tag}, {"Meld_Name", "Weber"}, {"Erl_Name", "Kunz"},
                                                     {"Bemerkung", "Kette getauscht"}, {"Fehlerklasse", 1}, {"Entf_Kz", 0}, {"Sperr_Kz", 0}});
    }
    // The cases are free lambdas and not members, so they reach the data module through this
    // public method.
    core::TDataModule01& datenmodul() { return dm(); }
    // Table and column are put into the SQL text and only the number is bound, so pass literals
    // here, as the cases do.
    QVariant wert(const char* tabelle, int nr, const char* spalte) {
        return conn().scalar(QString("SELECT %1 FROM %2 WHERE LfdNr=?").arg(spalte, tabelle), {nr});
    }
    // The completion window's rules on the finding of playground 10.
    static ErlKontext erlKontextObjekt() {
        ErlKontext k;
        k.objektArt = 2;
        k.objekt = 11;
        k.platz = 10;
        k.befund = 101;
        k.objName = "Schaukel";
        // Thirty days back lies before both completions, today's and the one 21 days old.
        k.prfDat = kHeute.addDays(-30);
        return k;
    }

    QTemporaryDir c_;
    platform::ScriptedMessages boxen_;
};

// Each case first checks that its window offers the action at the given level. Without that, a
// refusal after the lowering could just as well come from an action that was never open to him.
const Fall kFaelle[] = {
    {"ErledigungLoeschen", 8,
     [](StufeJetzt& t) -> Speichern {
         core::TDataModule01& dm = t.datenmodul();
         const db::Row satz = *erledigungSatz(dm, 7);
         EXPECT_FALSE(erlKontext({}, dm.GlZugriff).info) << "the window offers the deletion";
         EXPECT_TRUE(erledigungLoeschen(satz).erlaubt);
         // Only the data module and the number go into the save; the level seen at opening is not
         // handed over.
         return [&dm] { return loescheErledigung(dm, 7); };
     },
     [](StufeJetzt& t) { return !t.wert("VAKO041", 7, "LoeDat").isNull(); }},
    {"AeltereErledigungAendern", 8,
     [](StufeJetzt& t) -> Speichern {
         core::TDataModule01& dm = t.datenmodul();
         const ErlKontext k = StufeJetzt::erlKontextObjekt();
         // Keeps the records as read at opening, because the save receives them again together
         // with the new input.
         const ErlGelesen gelesen = *erledigungGelesen(dm, k, 8);
         const db::Row& satz = gelesen.erledigung;
         EXPECT_TRUE(erledigungAendern(k, satz, dm.GlZugriff, kHeute).erlaubt) << "the window offers the change";
         ErlEingabe e;
         // Every value but the remark is copied from the stored row, so the remark is the one
         // change the case makes.
         e.meldDat = satz.date("Meld_Dat");
         e.erlDat = satz.date("Erl_Dat");
         e.meldName = satz.str("Meld_Name");
         e.erlName = satz.str("Erl_Name");
         e.bemerkung = "Kette nachgespannt";
         e.klasse = satz.toInt("Fehlerklasse");
         e.zeitVon = e.zeitBis = e.zeitNetto = "__:__";
         // k, e and gelesen are captured by value because they end with this function, while the
         // save runs later. satz only refers into gelesen and is therefore left out.
         return [&dm, k, e, gelesen] { return core::WriteResult(Speichern_Meldung(dm, k, e, gelesen)); };
     },
     [](StufeJetzt& t) { return t.wert("VAKO041", 8, "Bemerkung").toString() == "Kette nachgespannt"; }},
    {"BefundAendernVonDerUeberwachung", 8,
     [](StufeJetzt& t) -> Speichern {
         core::TDataModule01& dm = t.datenmodul();
         // the monitoring board's call of the finding editor
         const BefundKontext k = befundKontext({"B", "I", "10", "11", "101", "Platz", "Schaukel", "11", "", 2, dm.GlZugriff < 8, 8});
         // At level 8 the argument dm.GlZugriff < 8 is false, so the editor opens for changes; at
         // 7 it would be true.
         EXPECT_FALSE(k.info) << "the editor offers the change";
         const db::Row zeile = *dm.db().first("SELECT * FROM VAKO020 WHERE LfdNr=?", {101});
         BefundEingabe e;
         e.kurztext = "neu";
         e.langtext = zeile.str("Befund1");
         e.datum = zeile.date("Prf_Datum");
         e.klasseText = "4";
         // gelesenerBefund hands over the finding as it stood at opening, next to the new input in
         // e.
         return [&dm, k, e, zeile] { return core::WriteResult(speichereBefund(dm, k, 101, e, kHeute, gelesenerBefund(zeile))); };
     },
     [](StufeJetzt& t) { return t.wert("VAKO020", 101, "Kurztext").toString() == "neu"; }},
    {"BefundLoeschenVonDerUeberwachung", 8,
     [](StufeJetzt& t) -> Speichern {
         core::TDataModule01& dm = t.datenmodul();
         const BefundKontext k = befundKontext({"B", "I", "10", "11", "101", "Platz", "Schaukel", "11", "", 2, dm.GlZugriff < 8, 8});
         EXPECT_FALSE(k.info) << "the editor offers the deletion";
         EXPECT_TRUE(loeschenPruefung(*dm.db().first("SELECT * FROM VAKO020 WHERE LfdNr=?", {101})).ok());
         // Passes the level that the context has carried since opening, so a refusal must come
         // from looking at the stored one.
         return [&dm, k] { return loescheBefund(dm, 101, QDateTime::currentDateTime(), k.stufe); };
     },
     [](StufeJetzt& t) { return !t.wert("VAKO020", 101, "LoeDat").isNull(); }},
    {"BewertungsCheck", kStufeCheckStatus,
     [](StufeJetzt& t) -> Speichern {
         core::TDataModule01& dm = t.datenmodul();
         // The object must live until the save runs, and std::function needs a closure that can be
         // copied; the shared pointer meets both.
         auto check = std::make_shared<CheckStatus>(dm, kHeute);
         return [&t, check] {
             check->Verarbeitung({CheckPlatz{10, "Schaukel"}});
             // The check's result is read from abgebrochen(), not from a return value. Its message
             // boxes are turned into the refusal text, so the test can treat this case like the
             // others.
             return check->abgebrochen() ? core::WriteResult::refused(t.boxen_.texts().join('\n')) : core::WriteResult::saved();
         };
     },
     [](StufeJetzt& t) { return t.wert("VAKO020", 101, "Letzt_FK").toInt() == 1 && t.wert("VAKO010", 11, "Fehlerklasse").toInt() == 1; }},
    {"GeschuetzteAuftragsartAendern", 9,
     [](StufeJetzt& t) -> Speichern {
         auto v = std::make_shared<core::AbkVw>(t.datenmodul(), "FI", "AUFTRAGSART");
         // The list has to be read before eintrag(31) can be dereferenced below.
         v->Liste_Lesen(true);
         core::Kuerzel k = *v->eintrag(31);
         EXPECT_TRUE(v->darfAendern(k)) << "the window offers the change";
         // Changes the local copy only; the stored entry stays "SP" until Speichern gets this
         // copy.
         k.Kurztext = "SPN";
         return [v, k] { return v->Speichern(core::AbkModus::Aendern, k); };
     },
     [](StufeJetzt& t) { return t.wert("VAKO058", 31, "Kurztext").toString() == "SPN"; }},
};

} // namespace

// The order is the point: log in, open the window, lower the stored level, then save. The
// unchanged run of each case proves that the refusal comes from the lowering and not from the
// data.
TEST_P(StufeJetzt, ASaveCountsTheLevelAsStoredNow) {
    const auto& [fall, herabgestuft] = GetParam();
    anmelden(kAdmin, fall.stufe);
    const Speichern speichern = fall.oeffnen(*this);
    if (herabgestuft) {
        // another administrator lowers him to a user while his window is open
        const auto anderer = testsupport::workstation(conn().params());
        ASSERT_TRUE(anderer);
        // Goes through a second workstation's connection, so the stored level drops to 2, say from
        // 8, while the level taken at log-in is left alone.
        anderer->db().execute("UPDATE VAKO005 SET Zugriff=? WHERE LfdNr=?", {2, kAdmin});
    }
    // Drops messages from the opening, so a "Zugriffsstufe" found below was raised by the save
    // itself.
    boxen_.clear();
    const core::WriteResult w = speichern();
    if (herabgestuft) {
        EXPECT_TRUE(w.isRefused()) << w.message.toStdString();
        // Some saves put the reason in their result and others show it in a box; either will do.
        EXPECT_TRUE(w.message.contains("Zugriffsstufe") || boxen_.contains("Zugriffsstufe")) << w.message.toStdString();
        EXPECT_FALSE(fall.geschrieben(*this)) << "a refused save writes nothing";
    } else {
        EXPECT_TRUE(w.ok()) << w.message.toStdString();
        EXPECT_TRUE(fall.geschrieben(*this));
    }
}

// Six cases, each with false and true, make twelve tests.
INSTANTIATE_TEST_SUITE_P(Tueren, StufeJetzt, ::testing::Combine(::testing::ValuesIn(kFaelle), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<Fall, bool>>& i) {
                             // Yields names such as ErledigungLoeschen_Herabgestuft. GoogleTest
                             // wants them unique and made of letters, digits and underscores, so
                             // keep to that in Fall's name.
                             return std::string(std::get<0>(i.param).name) + (std::get<1>(i.param) ? "_Herabgestuft" : "_Unveraendert");
                         });
