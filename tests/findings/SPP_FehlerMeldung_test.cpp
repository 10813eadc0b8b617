/*
 * Checks how reports on playground objects are saved, read back, changed, deleted and judged by
 * age, by calling the functions of findings and then reading the tables directly. speichereMeldung
 * takes a context, a head with the two names, the report's number (0 for a new one) and the input;
 * a report with text ends up in VAKO020 together with a BM entry in VAKO011, and a reporter typed
 * by hand is kept in VAKO006. The number returned by the first save is what later calls use to
 * change, reload or delete the same report. The title and double-click tests run on plain values
 * and need no database.
 */
#include "findings/SPP_FehlerMeldung.h"
#include "findings/SPP_Befunde.h"

#include "core/DataModule.h"
#include "core/Record.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "support/Kunde.h"
#include "support/Files.h"
#include "support/OrphanCheck.h"
#include "support/VakoDb.h"
#include "support/ZweiterArbeitsplatz.h"

#include <QDir>
#include <QFile>
#include <QSqlField>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace findings;
using core::Record;

namespace {

// Read once at program start, so the dates stored in rows and the day handed to the age checks
// agree.
const QDate kHeute = QDate::currentDate();

// Sets up object 12 on playground 10 together with the rows that a save refers to by number. Tests
// change a copy of the input and leave the shared context as it is.
class FehlerMeldung : public testsupport::VakoDbTest {
protected:
    // The base set-up has to run first, because everything after it works on dm() and conn().
    void SetUp() override {
        VakoDbTest::SetUp();
        // Set before the VAKO005 rows are made, because the number is one of the two rows asked
        // for there.
        dm().GlLfdNr005 = 3;
        // the staff members the short sign ("1") and the staff number stamp; the playground and object reported on
        testsupport::zeilenDa(conn(), "VAKO005", {dm().GlNKz.toInt(), dm().GlLfdNr005});
        testsupport::zeilenDa(conn(), "VAKO010", {10, 12});
        k_.objekt = 12;
        k_.platz = 10;
        // The two names are long on purpose: 28 characters here, 2 for the separator and 14 for
        // the object make 44, so a title built from them has to be cut.
        k_.sppName = "Spielplatz Am Stadtpark Nord";
        k_.objName = "Doppelschaukel";
        k_.objArt = 2;
        kopf_ = {"Spielplatz Am Stadtpark Nord", "Doppelschaukel", false};
        // Contact 7 bears another name than the reporter typed in eingabe(), so a test can tell
        // from the name which source a reporter was read from.
        testsupport::mitGenannten(conn(), "VAKO001", Record{{"Mandant", 1}, {"LfdNr", 7}, {"Name1", "Huber"}, {"Name2", "Eva"}, {"Telefon", "0221 1"}});
    }
    // A complete input that passes meldungsPlausi(). It sets no contact, so the typed reporter
    // counts unless a test adds one; tests for refusals take this input and spoil a single field.
    MeldungEingabe eingabe(const QString& text = "Kette lose") {
        MeldungEingabe e;
        e.text = text;
        e.bemerkung = "linke Seite";
        e.datum = kHeute;
        e.klasse = 4;
        e.melder.name = "Meier";
        e.melder.vorname = "Jan";
        return e;
    }
    // Dereferences the result unchecked, so the report must exist. Whether a report is gone is
    // therefore checked with anzahl().
    db::Row meldung(int nr) { return *conn().first("SELECT * FROM VAKO020 WHERE LfdNr=?", {nr}); }
    int anzahl(const QString& sql, const QVariantList& b = {}) { return conn().scalar(sql, b).toInt(); }
    // Counts the BM entries of all objects, so the expected numbers hold only because a test
    // starts without any.
    int eintraege() { return anzahl("SELECT COUNT(*) FROM VAKO011 WHERE SA='BM'"); }

    MeldungKontext k_;
    MeldungKopf kopf_;
    platform::ScriptedMessages msgs_;
};

} // namespace

// The separator appears only when both parts are filled. The last case cuts 44 characters to 32,
// which leaves "Spielplatz Am Stadtpark Nord, Do".
TEST(FehlerMeldungTitel, JoinedAndCut) {
    EXPECT_EQ(meldungTitel("Platz", "Rutsche"), "Platz, Rutsche");
    EXPECT_EQ(meldungTitel("", "Rutsche"), "Rutsche");
    EXPECT_EQ(meldungTitel("Platz", ""), "Platz");
    EXPECT_EQ(meldungTitel("Spielplatz Am Stadtpark Nord", "Doppelschaukel").size(), 32);
}

// The input carries a contact and a typed name at once. The report and the entry both store
// contact 7, the entry's text still says Meier Jan, and reading the reporter back gives Huber, so
// the contact wins over the typed name.
TEST_F(FehlerMeldung, NewReportWithContactAndItsChangeEachWriteAnEntry) {
    MeldungEingabe e = eingabe();
    e.kontakt = 7;
    const MeldungErgebnis neu = speichereMeldung(dm(), k_, kopf_, 0, e);
    // Asserted, not just expected, because the number is used to load the row below and a missing
    // row would be dereferenced.
    ASSERT_TRUE(neu.ok()) << neu.message.toStdString();
    ASSERT_GT(neu.meldung, 0);
    EXPECT_EQ(neu.ordnr, 2);
    const db::Row r = meldung(neu.meldung);
    EXPECT_EQ(r.str("Befund_Art"), "BM");
    EXPECT_EQ(r.str("AtrNrS"), QString::fromUtf8("Bürgermeldung"));
    EXPECT_EQ(r.str("TreeTitle"), QString("Spielplatz Am Stadtpark Nord, Doppelschaukel").left(32));
    EXPECT_EQ(r.toInt("Fehlerklasse"), 4);
    // A new report starts with its last class equal to the class entered, and its last date equal
    // to the report's date.
    EXPECT_EQ(r.toInt("Letzt_FK"), 4);
    EXPECT_EQ(r.date("Letzt_Dat"), kHeute);
    EXPECT_EQ(r.toInt("LfdNr_VAKO001"), 7);
    EXPECT_EQ(r.toInt("LfdNr_VAKO010"), 12);
    EXPECT_EQ(eintraege(), 1);
    const db::Row kk = *conn().first("SELECT * FROM VAKO011 WHERE SA='BM'");
    EXPECT_EQ(kk.toInt("LfdNr_VAKO001"), 7);
    // The column ending in _A holds the playground, the one without it the object.
    EXPECT_EQ(kk.toInt("LfdNr_VAKO010_A"), 10);
    EXPECT_EQ(kk.toInt("LfdNr_VAKO010"), 12);
    // Two spaces part playground and object. What stands before the colon is the only trace of the
    // reporter for reports without a VAKO006 row, so a change of this format affects
    // ladeMeldungMelder().
    EXPECT_EQ(kk.str("Text"), "Meier Jan: Spielplatz Am Stadtpark Nord  Doppelschaukel");

    e.text = "Kette gerissen";
    // Passing the existing number changes the row in place: VAKO020 still holds one row
    // afterwards, while the entries go up to two.
    const MeldungErgebnis aend = speichereMeldung(dm(), k_, kopf_, neu.meldung, e);
    ASSERT_TRUE(aend.ok());
    EXPECT_EQ(aend.meldung, neu.meldung);
    EXPECT_EQ(meldung(neu.meldung).str("Kurztext"), "Kette gerissen");
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO020"), 1);
    EXPECT_EQ(eintraege(), 2) << "a change writes its own entry";
    EXPECT_EQ(ladeMeldungMelder(dm(), meldung(neu.meldung)).melder.name, "Huber") << "a contact is read from the contacts";
}

// After the change there are two entries of the same day for the object, which on their own would
// name nobody. That the name, first name and telephone still come back shows they are read from
// the VAKO006 row.
TEST_F(FehlerMeldung, TypedReporterIsKeptWithTheReportAfterAChange) {
    MeldungEingabe e = eingabe();
    e.melder.telefon = "0171 2";
    const MeldungErgebnis neu = speichereMeldung(dm(), k_, kopf_, 0, e);
    ASSERT_TRUE(neu.ok());
    // Reads as 0 when no contact is linked, which sends the lookup on to the typed reporter.
    EXPECT_EQ(meldung(neu.meldung).toInt("LfdNr_VAKO001"), 0);
    ASSERT_TRUE(speichereMeldung(dm(), k_, kopf_, neu.meldung, e).ok());
    ASSERT_EQ(eintraege(), 2);
    const MeldungMelder m = ladeMeldungMelder(dm(), meldung(neu.meldung));
    EXPECT_EQ(m.kontakt, 0);
    EXPECT_EQ(m.melder.name, "Meier");
    EXPECT_EQ(m.melder.vorname, "Jan");
    EXPECT_EQ(m.melder.telefon, "0171 2");
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO006"), 1) << "one reporter row per report";
}

// A report's title, stored under an older name and changed meanwhile on another workstation, is no field of
// the window's: a change of the report keeps it as stored.
TEST_F(FehlerMeldung, AChangeKeepsTheTitleAsStored) {
    const MeldungErgebnis neu = speichereMeldung(dm(), k_, kopf_, 0, eingabe());
    ASSERT_TRUE(neu.ok()) << neu.message.toStdString();
    // Stores a title that neither head nor context would produce, so a save that built the title
    // anew would be noticed.
    conn().execute("UPDATE VAKO020 SET TreeTitle=? WHERE LfdNr=?", {QStringLiteral("Platz, Wippe"), neu.meldung});
    MeldungEingabe e = eingabe("Kette gerissen");
    // Takes the report as the window read it, with the title "Platz, Wippe". It must happen before
    // the other workstation writes, otherwise there would be no difference between the row as read
    // and the row as stored.
    e.gelesen = gelesenerBefund(meldung(neu.meldung));
    {
        const auto anderer = testsupport::workstation(conn().params(), "3");
        ASSERT_TRUE(anderer);
        anderer->db().execute("UPDATE VAKO020 SET TreeTitle=? WHERE LfdNr=?", {QStringLiteral("Platz, Nestschaukel"), neu.meldung});
    }
    // Two wrong results are ruled out here: writing back "Platz, Wippe" from the row as read, and
    // building the title again from kopf_.
    const MeldungErgebnis r = speichereMeldung(dm(), k_, kopf_, neu.meldung, e);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(meldung(neu.meldung).str("Kurztext"), "Kette gerissen");
    EXPECT_EQ(meldung(neu.meldung).str("TreeTitle"), "Platz, Nestschaukel");
}

// Report 50 has no contact and no VAKO006 row, so the reporter can be found only through a BM
// entry with the same object and the same day.
TEST_F(FehlerMeldung, OlderReportWithoutReporterRowFindsTheOnlyEntryOfItsDay) {
    testsupport::mitGenannten(conn(), "VAKO020", Record{{"Mandant", 1}, {"LfdNr", 50}, {"LfdNr_VAKO010", 12}, {"Befund_Art", "BM"},
                                                 {"Prf_Datum", kHeute.startOfDay()}, {"LfdNr_VAKO001", 0}});
    testsupport::mitGenannten(conn(), "VAKO011", Record{{"Mandant", 1}, {"LfdNr", 90}, {"SA", "BM"}, {"DokDat", kHeute}, {"LfdNr_VAKO010", 12},
                                                 {"Text", "Schulz Udo: Platz  Schaukel"}});
    // The text before the colon is taken whole as the name; it is not split into name and first
    // name.
    EXPECT_EQ(ladeMeldungMelder(dm(), meldung(50)).melder.name, "Schulz Udo");
    testsupport::mitGenannten(conn(), "VAKO011", Record{{"Mandant", 1}, {"LfdNr", 91}, {"SA", "BM"}, {"DokDat", kHeute}, {"LfdNr_VAKO010", 12},
                                                 {"Text", "Schulz Udo: Platz  Schaukel"}});
    // The second entry has exactly the same text, yet the result is empty: the number of entries
    // decides, not whether they agree.
    EXPECT_EQ(ladeMeldungMelder(dm(), meldung(50)).melder.name, "") << "two entries of that day name nobody";
}

// A save is all or nothing. The first half fails at the report itself, the second at the entry,
// and in both cases neither a report nor a reporter row may remain.
TEST_F(FehlerMeldung, FailedSaveWritesNeitherReportNorEntry) {
    // the report row is refused: no entry
    MeldungEingabe zuLang = eingabe(QString(81, 'x'));
    const MeldungErgebnis r1 = speichereMeldung(dm(), k_, kopf_, 0, zuLang);
    EXPECT_FALSE(r1.ok());
    EXPECT_EQ(eintraege(), 0);
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO006"), 0);

    // the entry fails: no report
    conn().exec("DROP TABLE VAKO011");
    // The input is valid, so the save gets as far as the missing table, and what it wrote for the
    // report by then has to be undone.
    const MeldungErgebnis r2 = speichereMeldung(dm(), k_, kopf_, 0, eingabe());
    EXPECT_TRUE(r2.isFailed());
    // The number must fall back to 0, or a caller would go on working with a report that was never
    // kept.
    EXPECT_EQ(r2.meldung, 0);
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO020"), 0);
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO006"), 0);
}

TEST_F(FehlerMeldung, MissingDateOrClassRefusedAndPlaygroundWithoutTextWritesOnlyTheEntry) {
    MeldungEingabe ohneDatum = eingabe();
    // An empty brace gives an invalid QDate, which counts as no date.
    ohneDatum.datum = {};
    EXPECT_EQ(speichereMeldung(dm(), k_, kopf_, 0, ohneDatum).message, kMeldungDatumFehlt);
    MeldungEingabe ohneKlasse = eingabe();
    // The class is optional, and an unset one is refused before anything is written.
    ohneKlasse.klasse.reset();
    EXPECT_EQ(speichereMeldung(dm(), k_, kopf_, 0, ohneKlasse).message, kMeldungKlasseFehlt);
    EXPECT_EQ(eintraege(), 0);

    // With no object name in the head and no text there is nothing to report on, so only the entry
    // is written. The save succeeds with number 0, which means that 0 alone is no sign of failure;
    // ok() has to be asked.
    const MeldungErgebnis platz = speichereMeldung(dm(), k_, MeldungKopf{"Spielplatz", "", false}, 0, eingabe(""));
    EXPECT_TRUE(platz.ok());
    EXPECT_EQ(platz.meldung, 0);
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO020"), 0);
    EXPECT_EQ(eintraege(), 1);

    MeldungEingabe leer;
    // The check collects all complaints instead of stopping at the first. The order and the line
    // breaks are part of the expected text, and the last line has no break.
    EXPECT_EQ(meldungsPlausi(leer), QString::fromUtf8("Eingabe-Fehler:\r\n\r\nSie haben KEINEN Meldungstext erfasst.\r\n"
                                                      "Sie haben noch keinen Fehler-Status angegeben.\r\nSie haben kein Datum angegeben.\r\n"
                                                      "Bei den Meldedaten fehlt der Name.\r\nEs ist eine vorläufige Fehlerklasse anzugeben."));
    // An empty string means that nothing was found wrong.
    EXPECT_EQ(meldungsPlausi(eingabe()), "");
}

// Age decides: a change is free up to 7 days and needs level 99 from the eighth, while deletion
// for good ends after 1 day. The warning depends on age alone, so at 8 days with level 99 the
// change is allowed and still warned about.
TEST_F(FehlerMeldung, ChangeAndDeleteByAge) {
    struct Fall {
        int tage, zugriff;
        bool aendern, endgueltig;
    };
    const Fall faelle[] = {{0, 0, true, true}, {1, 0, true, true}, {2, 0, true, false},
                           {7, 0, true, false}, {8, 0, false, false}, {8, 99, true, false}};
    for (const Fall& f : faelle) {
        // Integer division turns level 99 into 1 and level 0 into 0, so the two cases of 8 days
        // get 181 and 180. The cases of 0 and 2 days become 100 and 120, which the deletions below
        // rely on.
        const int nr = 100 + f.tage * 10 + f.zugriff / 99;
        testsupport::mitGenannten(conn(), "VAKO020", Record{{"Mandant", 1}, {"LfdNr", nr}, {"LfdNr_VAKO010", 12}, {"Befund_Art", "BM"},
                                                     {"Kurztext", "x"}, {"Prf_Datum", kHeute.addDays(-f.tage).startOfDay()}});
        const db::Row r = meldung(nr);
        const MeldungAendern a = meldungAendern(r, f.zugriff, kHeute);
        EXPECT_EQ(a.erlaubt, f.aendern) << f.tage << " days, level " << f.zugriff;
        EXPECT_EQ(a.warnung.isEmpty(), f.tage <= 7) << f.tage;
        EXPECT_EQ(meldungEndgueltigLoeschbar(r, kHeute), f.endgueltig) << f.tage;
    }

    Melder m{"Meier"};
    ASSERT_TRUE(speichereMelder(dm(), 100, m).ok());
    // With true the row itself is removed; with false, as for 120 below, it stays and only gets
    // its LoeDat.
    ASSERT_TRUE(loescheMeldung(dm(), 100, true).ok());
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO020 WHERE LfdNr=?", {100}), 0);
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO006"), 0) << "the reporter row goes with its report";
    ASSERT_TRUE(loescheMeldung(dm(), 120, false).ok());
    EXPECT_FALSE(meldung(120).isNull("LoeDat"));
    // A number without a report is a failure, not a deletion that had nothing to do.
    EXPECT_TRUE(loescheMeldung(dm(), 999, true).isFailed());
}

// A report deleted for good takes its reporter, recommendations, links and pictures along; a task,
// completion or cost made from it stays with its object and lets go of the report, so the report that
// takes the number next is not theirs.
TEST_F(FehlerMeldung, AReportDeletedForGoodLeavesNothingPointingAtItsNumber) {
    QTemporaryDir pic;
    dm().paths.sTableDirPic = pic.path();
    // The first three names belong to report 100. B020_1000.jpg belongs to another report and
    // would be caught by a match on the mere beginning "B020_100".
    for (const char* n : {"B020_100.jpg", "B020_100_01.jpg", "TH_B020_100.jpg", "B020_1000.jpg"})
        testsupport::writeFile(pic.path() + "/" + n, "x");
    testsupport::mitGenannten(conn(), "VAKO020", Record{{"Mandant", 1}, {"LfdNr", 100}, {"LfdNr_VAKO010", 12}, {"Befund_Art", "BM"},
                                                 {"Prf_Datum", kHeute.startOfDay()}});
    Melder m{"Meier"};
    ASSERT_TRUE(speichereMelder(dm(), 100, m).ok());
    const auto neu = [&](const char* t, Record r) { testsupport::mitGenannten(conn(), t, r); };
    neu("VAKO021", {{"Mandant", 1}, {"LfdNr", 1}, {"LfdNr_VAKO020", 100}, {"Kurztext", "ersetzen"}});
    neu("VAKO042", {{"Mandant", 1}, {"LfdNr", 1}, {"LfdNr_VAKO020", 100}, {"LfdNr_VAKO040", 5}, {"LfdNr_VAKO010", 12}});
    neu("VAKO040", {{"Mandant", 1}, {"LfdNr", 5}, {"LfdNr_VAKO010", 12}, {"LfdNr_VAKO020", 100}});
    neu("VAKO041", {{"Mandant", 1}, {"LfdNr", 6}, {"LfdNr_VAKO010", 12}, {"LfdNr_VAKO020", 100}});
    neu("VAKO015", {{"Mandant", 1}, {"LfdNr", 7}, {"LfdNr_VAKO010", 12}, {"LfdNr_VAKO020", 100}});

    // Created before the deletion, so that references broken by it can be told from earlier ones.
    const testsupport::OrphanCheck waisen(conn());
    ASSERT_TRUE(loescheMeldung(dm(), 100, true).ok());
    EXPECT_EQ(waisen.newOrphans(), QStringList());
    for (const char* t : {"VAKO006", "VAKO021", "VAKO042"}) EXPECT_EQ(anzahl(QString("SELECT COUNT(*) FROM %1").arg(t)), 0) << t;
    // One query checks three things: the row survived, it still names object 12, and its report
    // number is NULL and not 0.
    for (const char* t : {"VAKO040", "VAKO041", "VAKO015"})
        EXPECT_EQ(anzahl(QString("SELECT COUNT(*) FROM %1 WHERE LfdNr_VAKO010=? AND LfdNr_VAKO020 IS NULL").arg(t), {12}), 1) << t;
    // Only files are listed, so the subfolder geloescht does not show up here. The three pictures
    // were moved into it and not erased.
    EXPECT_EQ(QDir(pic.path()).entryList(QDir::Files), QStringList{"B020_1000.jpg"});
    EXPECT_EQ(QDir(pic.path() + "/geloescht").entryList(QDir::Files).size(), 3);
}

// A writer naming the report holds it until it commits; the deletion for good takes the report as a deletion
// does (not with the edit lock), so it waits for the writer and then settles what it wrote.
TEST_F(FehlerMeldung, ADeletionForGoodWaitsForAWriterNamingTheReport) {
    // The order of events depends on a row lock of one connection holding up another, so other
    // engines skip the test.
    if (conn().engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "row locks";
    testsupport::mitGenannten(conn(), "VAKO020", Record{{"Mandant", 1}, {"LfdNr", 100}, {"LfdNr_VAKO010", 12}, {"Befund_Art", "BM"},
                                                 {"Prf_Datum", kHeute.startOfDay()}});
    const testsupport::OrphanCheck waisen(conn());
    testsupport::ZweiterArbeitsplatz zweiter(conn(), conn().params(), [](core::TDataModule01& ws) { return loescheMeldung(ws, 100, true); });
    // Has to be armed before the insert below, since the second workstation begins its deletion
    // when the writer reaches this named point.
    zweiter.startetBei("verweis.gehalten");
    {
        // The block ends the transaction before the result is fetched. Waiting for the deletion
        // inside it would never finish, because the deletion itself waits for this commit.
        db::Transaction t(conn());
        core::insertRecord(conn(), "VAKO021", Record{{"Mandant", 1}, {"LfdNr", 1}, {"LfdNr_VAKO020", 100}, {"Kurztext", "ersetzen"}});
        t.commit();
    }
    const core::WriteResult r = zweiter.ende();
    // Had the named point not been reached, the deletion would have met no writer and the checks
    // below would prove nothing.
    ASSERT_TRUE(zweiter.gestartet());
    EXPECT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(waisen.newOrphans(), QStringList());
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO021"), 0) << "the recommendation went with its report";
}

// The question is only whether a VAKO040 row names the report; neither Erledigt nor LoeDat takes a
// task out of the count.
TEST_F(FehlerMeldung, CompletionRefusedWhileAnyTaskRefersToTheReport) {
    EXPECT_FALSE(meldungHatAufgaben(dm(), 60));
    testsupport::mitGenannten(conn(), "VAKO040", Record{{"Mandant", 1}, {"LfdNr", 5}, {"LfdNr_VAKO010", 12}, {"LfdNr_VAKO020", 60},
                                                 {"Erledigt", kHeute.startOfDay()}, {"LoeDat", kHeute.startOfDay()}});
    EXPECT_TRUE(meldungHatAufgaben(dm(), 60)) << "a finished and deleted task counts too";
}

TEST_F(FehlerMeldung, OnePicturePerReportDeletedWithItsCopy) {
    QTemporaryDir pic, lok;
    dm().paths.sTableDirPic = pic.path();
    dm().paths.sTableDirPic_Lok = lok.path();
    testsupport::mitGenannten(conn(), "VAKO020", Record{{"Mandant", 1}, {"LfdNr", 70}, {"LfdNr_VAKO010", 12}, {"Befund_Art", "BM"}});
    // BildNummer is still empty here, so the name is formed from the report's number: 70 gives
    // B020_70.jpg.
    EXPECT_EQ(meldungBildName(meldung(70)), "B020_70.jpg");
    for (const QString& d : {pic.path(), lok.path()}) testsupport::writeFile(d + "/B020_70.jpg", "jpg");
    conn().execute("UPDATE VAKO020 SET BildNummer=? WHERE LfdNr=?", {QStringLiteral("B020_70.jpg"), 70});
    // The stored name equals the one formed from the number, so a further picture would take the
    // same name instead of standing beside the first.
    EXPECT_EQ(meldungBildName(meldung(70)), "B020_70.jpg");

    // Both folders and the column have to be cleared together, otherwise the report would name a
    // picture that no longer exists.
    ASSERT_TRUE(loescheMeldungBild(dm(), 70, "B020_70.jpg").ok());
    EXPECT_FALSE(QFile::exists(pic.path() + "/B020_70.jpg"));
    EXPECT_FALSE(QFile::exists(lok.path() + "/B020_70.jpg"));
    EXPECT_TRUE(meldung(70).isNull("BildNummer"));
    // A second deletion finds nothing left and says so with its own message.
    EXPECT_EQ(loescheMeldungBild(dm(), 70, "B020_70.jpg").message, kMeldungBildFehlt);
}

// The date in Bericht has a shorter limit than the report's age: after 2 days a change needs level
// 99, and the warning appears even where the change is allowed.
TEST_F(FehlerMeldung, ReportDateLocksAChangeFromTheSecondDayBelowLevel99) {
    struct Fall {
        int tage, zugriff;
        bool erlaubt, warnung;
    };
    const Fall faelle[] = {{0, 0, true, false}, {1, 0, true, false}, {2, 0, false, true}, {2, 99, true, true}};
    for (const Fall& f : faelle) {
        const int nr = 200 + f.tage * 10 + f.zugriff / 99;
        const QDate bericht = kHeute.addDays(-f.tage);
        // Prf_Datum is today in all cases, so the limit of 7 days cannot be what refuses the
        // change.
        testsupport::mitGenannten(conn(), "VAKO020", Record{{"Mandant", 1}, {"LfdNr", nr}, {"LfdNr_VAKO010", 12}, {"Befund_Art", "BM"},
                                                     {"Prf_Datum", kHeute.startOfDay()}, {"Bericht", bericht.startOfDay()}});
        const MeldungAendern a = meldungAendern(meldung(nr), f.zugriff, kHeute);
        EXPECT_EQ(a.erlaubt, f.erlaubt) << f.tage << " days, level " << f.zugriff;
        EXPECT_EQ(a.warnung.isEmpty(), !f.warnung) << f.tage;
        if (f.warnung) {
            // The warning has to name the stored date in German notation, for instance 08.03.2026
            // for a report date two days before 10 March 2026.
            EXPECT_TRUE(a.warnung.contains(QString("(aktuell: '%1')").arg(bericht.toString("dd.MM.yyyy")))) << a.warnung.toStdString();
        }
    }
}

// Uses a fixed day, since the function is handed the current date and the cases depend only on the
// distance to it.
TEST(FehlerMeldungDoppelklick, CompletionTakeOverOrChange) {
    const QDate heute(2026, 3, 10);
    struct Fall {
        int fk, letzt, tage;
        const char *gemerkt, *akt;
        bool erledigen, frage;
        char modus;
    };
    // A remembered kind "V" browses even today's report. Otherwise today's report opens for change
    // and an older one is browsed, with the question only if a current kind is set; a blank counts
    // as none. Completion is flagged for class 4 with last class 1, but not with last class 0.
    const Fall faelle[] = {
        {3, 3, 0, "", "I", false, false, 'E'},   // today's report: changed
        {3, 3, 2, "", "I", false, true, 'B'},    // older, a kind is current: asked
        {3, 3, 2, "", "", false, false, 'B'},    // older, no current kind: browsed
        {3, 3, 2, "", " ", false, false, 'B'},
        {3, 3, 2, "V", "I", false, false, 'B'},  // kind "V" only browses
        {3, 3, 0, "V", "I", false, false, 'B'},
        {4, 1, 0, "", "", true, false, 'E'},     // completed: the completion first
        {4, 0, 0, "", "", false, false, 'E'},
    };
    for (const Fall& f : faelle) {
        // The record is built by hand with three columns, so the decision has to manage with these
        // and the two kinds.
        QSqlRecord rec;
        rec.append(QSqlField("Fehlerklasse", QMetaType(QMetaType::Int)));
        rec.append(QSqlField("Letzt_FK", QMetaType(QMetaType::Int)));
        rec.append(QSqlField("Prf_Datum", QMetaType(QMetaType::QDateTime)));
        rec.setValue(0, f.fk);
        rec.setValue(1, f.letzt);
        rec.setValue(2, heute.addDays(-f.tage).startOfDay());
        const db::Row r(rec);
        const MeldungDoppelklick d = meldungDoppelklick(r, f.gemerkt, f.akt, heute);
        const std::string fall = std::to_string(f.fk) + "/" + std::to_string(f.letzt) + " " + std::to_string(f.tage) + " days, kind '" +
                                 f.gemerkt + "'/'" + f.akt + "'";
        EXPECT_EQ(d.erledigen, f.erledigen) << fall;
        EXPECT_EQ(d.uebernahmeFrage, f.frage) << fall;
        EXPECT_EQ(d.modus, QLatin1Char(f.modus)) << fall;
    }
}

// Row 40 is the head of its own group and row 41 a known template below it. A suggestion has to
// name head 40, found through the class SCH, and not the object's own group 10.
TEST_F(FehlerMeldung, LearningModeOffersANewTextOfTheObjectsClassOnly) {
    testsupport::mitGenannten(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", 12}, {"ObjektArt", 2}, {"Gruppe", 10}, {"ObjektKlasse", "SCH"}});
    testsupport::mitGenannten(conn(), "VAKO030", Record{{"Mandant", 1}, {"LfdNr", 40}, {"Gruppe", 40}, {"ObjektKlasse", "SCH"}});
    testsupport::mitGenannten(conn(), "VAKO030", Record{{"Mandant", 1}, {"LfdNr", 41}, {"Gruppe", 40}, {"ObjektKlasse", "SCH"},
                                                 {"ObjektBezeichnung", "Kette lose"}});
    // This wording says that there is nothing to report, so it is not worth a template.
    EXPECT_FALSE(meldungLernVorschlag(dm(), 12, "ohne Meldung"));
    EXPECT_FALSE(meldungLernVorschlag(dm(), 12, "Kette lose")) << "a known template is not offered again";
    // The blanks around the text are there to show that the suggestion comes back trimmed.
    const auto v = meldungLernVorschlag(dm(), 12, " Sitz fehlt ");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->text, "Sitz fehlt");
    EXPECT_EQ(v->klasse, "SCH");
    EXPECT_EQ(v->kopf, 40);
}
