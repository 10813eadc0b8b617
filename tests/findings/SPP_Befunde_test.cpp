/*
 * Runs the finding functions against a database and real picture files and reads the stored rows
 * and files back, so that a return value is seldom the sole evidence. A typical case inserts rows
 * directly, calls a function through the data module and then compares columns of the finding, its
 * object or its playground. The data module is shared state: access level, active customer, tenant
 * mode and picture paths are set on it before the call and change what the same call does. Objects
 * have to be stored before findings that name them, because a save naming an unknown object is
 * refused. The cases declared with plain TEST check file names, call arguments and class texts and
 * need no database.
 */
#include "findings/SPP_Befunde.h"
#include "findings/SPP_BefundeArt.h"
#include "findings/SPP_FehlerMeldung.h"

#include "core/DataModule.h"
#include "core/Record.h"
#include "db/Connection.h"
#include "platform/DateText.h"
#include "platform/MessageService.h"
#include "support/Kunde.h"
#include "support/Files.h"
#include "support/VakoDb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace findings;

namespace {

// Playground 10 with objects 11 and 12 of customer 5; object 13 belongs to customer 6.
class Befunde : public testsupport::VakoDbTest {
protected:
    // Read once per test, so the dates of the inserted rows and the day handed to the save still
    // agree when midnight passes during a run.
    const QDate heute = QDate::currentDate();

    // A fatal failure in the base SetUp leaves just that function, so it has to be asked for here;
    // without the return the inserts below would run on a setup that did not succeed.
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        // Level 8 is one that a finished order holds back, while 99 may still edit;
        // FinishedOrdersLockTheirFindings switches between the two.
        dm().GlZugriff = 8;
        testsupport::zeilenDa(conn(), "VAKO005", {dm().GlNKz.toInt()});   // the staff member a finding is stamped with
        // The playground is itself an object row: ObjektArt 1 with Gruppe equal to its own number.
        // The three rows after it have ObjektArt 2 and Gruppe 10, which ties them to it.
        objekt(10, 1, 10, 5);
        objekt(11, 2, 10, 5);
        objekt(12, 2, 10, 5);
        objekt(13, 2, 10, 6);
    }
    // Fehlerklasse starts at 0, so a higher class read later must have been written by the code
    // under test or by the test itself.
    void objekt(int lfdNr, int art, int gruppe, int kunde) {
        testsupport::mitGenannten(conn(), "VAKO010", {{"Mandant", 1}, {"LfdNr", lfdNr}, {"ObjektArt", art}, {"Gruppe", gruppe},
                                               {"LfdNr_VAKO001", kunde}, {"ObjektBezeichnung", QString("Objekt %1").arg(lfdNr)},
                                               {"Fehlerklasse", 0}});
    }
    // Inserts the row directly, past speichereBefund, so the object and the playground keep their
    // old class until something rolls them up. The class found (fk) and the current one (letztFk)
    // can therefore differ at will. Prf_Datum is set to 09:00, a time of day that the last test
    // relies on.
    void befund(int lfdNr, int objekt, int fk, int letztFk, const QDate& prf, int mandant = 1, bool geloescht = false,
                const QString& atr = {}) {
        core::Record r{{"Mandant", mandant}, {"LfdNr", lfdNr}, {"LfdNr_VAKO010", objekt}, {"Gruppe", 10}, {"ObjektArt", 2},
                       {"Fehlerklasse", fk}, {"Letzt_FK", letztFk}, {"Kurztext", "alt"}, {"Prf_Datum", QDateTime(prf, QTime(9, 0))},
                       {"AtrNrS", atr}, {"Befund_Art", "I"}};
        if (geloescht) r.set("LoeDat", QDateTime(heute, QTime(8, 0)));
        testsupport::mitGenannten(conn(), "VAKO020", r);
    }
    // Carries no finding number; the tests pass that to speichereBefund separately, with 0 for a
    // new finding. The object number is not checked here, so 99 can stand for a vanished object.
    BefundKontext kontext(int objekt = 11) {
        BefundKontext k;
        k.prfArt = "I";
        k.platz = 10;
        k.objekt = objekt;
        k.objName = "Schaukel";
        return k;
    }
    // An invalid date is replaced by today. A test that needs a missing date has to clear the
    // field afterwards, or use one before 2000 as ChecksBeforeSaving does.
    BefundEingabe eingabe(const QString& klasse, const QDate& datum = {}) {
        BefundEingabe e;
        e.kurztext = "Kette verschlissen";
        e.langtext = "Glied 3";
        e.datum = datum.isValid() ? datum : heute;
        e.klasseText = klasse;
        return e;
    }
    // Dereferences the result unchecked, so the row must exist. It filters neither tenant nor
    // LoeDat, which lets the tests read findings marked as deleted.
    db::Row zeile(const QString& tabelle, int lfdNr) { return *conn().first("SELECT * FROM " + tabelle + " WHERE LfdNr=?", {lfdNr}); }
    // Counts over all tenants and includes rows marked as deleted.
    int anzahl(const QString& tabelle) { return conn().scalar("SELECT COUNT(*) FROM " + tabelle).toInt(); }

    platform::ScriptedMessages boxes;
};

// ---- numbering and the class written -------------------------------------------------------------

TEST_F(Befunde, NewFindingsNumberOverTheWholeTable) {
    // Number 0 asks for a new finding; the table is still empty, so the first one gets 1.
    SpeicherErgebnis erste = speichereBefund(dm(), kontext(), 0, eingabe("3"), heute);
    ASSERT_TRUE(erste.ok()) << erste.message.toStdString();
    EXPECT_EQ(erste.befund, 1);

    befund(41, 12, 2, 2, heute, 7, true);   // another tenant's deleted row still counts
    dm().GlAtrNrS = "2026-0004";
    testsupport::schluesselDa(conn(), "VAKO061", "AtrNrS", "2026-0004");   // the order findings are documented on
    // The title of a new finding is expected from this global, not from objName in the context
    // ("Schaukel") or the stored name "Objekt 11".
    dm().GlNameEbene1 = "Doppelschaukel mit Nestschaukel und Kletternetz";
    const SpeicherErgebnis zweite = speichereBefund(dm(), kontext(), 0, eingabe("3"), heute);
    ASSERT_TRUE(zweite.ok());
    // The highest number in the table is 41, so the next is 42. Counting within tenant 1, or
    // without deleted rows, would give 2 here.
    EXPECT_EQ(zweite.befund, 42);
    const db::Row r = zeile("VAKO020", 42);
    EXPECT_EQ(r.str("AtrNrS"), "2026-0004");
    EXPECT_EQ(r.str("TreeTitle"), QString("Doppelschaukel mit Nestschaukel und Kletternetz").left(32));   // cut, not a failed insert
    EXPECT_EQ(r.str("Befund_Art"), "I");
    EXPECT_EQ(r.toInt("Gruppe"), 10);
    EXPECT_EQ(r.toInt("TreeImageIndex"), 1);
}

TEST_F(Befunde, ClassWrittenFromTicksAndClassText) {
    // Class text, the two ticks and the class expected in both columns. A tick outranks the text:
    // "4" with removed gives 9 and with locked gives 8, while "3/1" without ticks gives the part
    // before the slash, 3.
    struct Fall {
        const char* klasse;
        bool entfernt, gesperrt;
        int erwartet;
    };
    for (const Fall f : {Fall{"4", true, false, 9}, Fall{"4", false, true, 8}, Fall{"3/1", false, false, 3}, Fall{"", true, false, 9}}) {
        BefundEingabe e = eingabe(f.klasse);
        e.entfernt = f.entfernt;
        e.gesperrt = f.gesperrt;
        e.sperreGesetzt = f.gesperrt;
        if (QString(f.klasse).isEmpty()) {
            // the class text is still required before a save
            EXPECT_TRUE(speichereBefund(dm(), kontext(), 0, e, heute).isRefused());
            continue;
        }
        // The three accepted cases all save to object 11, so the checks after the loop see their
        // combined effect: classes 9, 8 and 3 leave the object at 3.
        const SpeicherErgebnis s = speichereBefund(dm(), kontext(), 0, e, heute);
        ASSERT_TRUE(s.ok()) << f.klasse;
        const db::Row r = zeile("VAKO020", s.befund);
        EXPECT_EQ(r.toInt("Fehlerklasse"), f.erwartet) << f.klasse;
        EXPECT_EQ(r.toInt("Letzt_FK"), f.erwartet) << f.klasse;
        // The hint about the object's state is expected exactly when one of the two ticks is set.
        EXPECT_EQ(s.zustandHinweis, f.entfernt || f.gesperrt);
    }
    // the lock date comes from the finding's date, once
    EXPECT_EQ(zeile("VAKO010", 11).date("SperrDatum"), heute);
    // 8 and 9 do not raise the object; 3 does
    EXPECT_EQ(zeile("VAKO010", 11).toInt("Fehlerklasse"), 3);
}

TEST_F(Befunde, ChangingASettledFindingResetsItsCurrentClass) {
    // Found as class 4 and since lowered to 1, which the window shows as "4/1". Saving that text
    // unchanged takes the 4 and writes it to both columns, so Letzt_FK goes from 1 back to 4.
    befund(5, 11, 4, 1, heute.addDays(-10));
    const SpeicherErgebnis s = speichereBefund(dm(), kontext(), 5, eingabe(klasseText(4, 1)), heute);
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(s.befund, 5);
    const db::Row r = zeile("VAKO020", 5);
    EXPECT_EQ(r.toInt("Fehlerklasse"), 4);
    EXPECT_EQ(r.toInt("Letzt_FK"), 4);
    EXPECT_EQ(r.str("Kurztext"), "Kette verschlissen");
    // Passing number 5 changes the existing row; the count shows that no second finding was added.
    EXPECT_EQ(anzahl("VAKO020"), 1);
}

// ---- roll-up --------------------------------------------------------------------------------------

TEST_F(Befunde, SaveRollsUpObjectAndPlayground) {
    // The window is 1095 days, three times 365, with the last day included. Of object 11's
    // findings the 5 lies inside it, the 6 is outside and the 8 is left out as locked.
    befund(1, 11, 5, 5, heute.addDays(-1095), 1, true);   // deleted, on the cut-off day: counts
    befund(2, 11, 6, 6, heute.addDays(-1096));            // one day too old
    befund(3, 11, 8, 8, heute);                           // locked
    befund(4, 12, 6, 6, heute);
    core::Record entfernt{{"LfdNr", 12}, {"Dauer_Entf", "9"}};
    core::updateRecord(conn(), "VAKO010", entfernt, "LfdNr");
    // Sets the class on the object row itself, because befund() rolls nothing up. Without the
    // exclusion of removed objects this 6 would become the playground's class.
    conn().execute("UPDATE VAKO010 SET Fehlerklasse=? WHERE LfdNr=?", {6, 12});

    const SpeicherErgebnis s = speichereBefund(dm(), kontext(), 0, eingabe("2"), heute);
    ASSERT_TRUE(s.ok());
    // The saved finding has class 2, yet the object gets 5: the class is the highest of the
    // findings that count, not that of the finding just saved.
    EXPECT_EQ(s.klassen.objekt, 5);
    EXPECT_EQ(zeile("VAKO010", 11).toInt("Fehlerklasse"), 5);
    // object 12 is removed for good and does not count for the playground
    EXPECT_EQ(s.klassen.platz, 5);
    EXPECT_EQ(zeile("VAKO010", 10).toInt("Fehlerklasse"), 5);
}

TEST_F(Befunde, AFindingOfAVanishedObjectSavesNothing) {
    BefundKontext k = kontext(99);   // no such object: the finding naming it is refused before any class is written
    const SpeicherErgebnis s = speichereBefund(dm(), k, 0, eingabe("3"), heute);
    EXPECT_TRUE(s.isRefused());
    EXPECT_TRUE(s.message.contains("nennt den Datensatz 99 aus VAKO010")) << s.message.toStdString();
    EXPECT_EQ(anzahl("VAKO020"), 0);
    // A finding of class 3 would have raised the playground above the 0 it was created with, so
    // this shows that the roll-up left nothing behind either.
    EXPECT_EQ(zeile("VAKO010", 10).toInt("Fehlerklasse"), 0);
}

TEST_F(Befunde, ChecksBeforeSaving) {
    // speichernPruefung separates an error, which stops the save, from a question to the user. A
    // real calendar date such as 31.12.1999 still counts as missing. An empty class is an error,
    // class "0" raises the question, and a ticked lock makes that question unnecessary.
    EXPECT_EQ(speichernPruefung(eingabe("3", QDate(1999, 12, 31))).fehler, kDatumFehlt);
    EXPECT_EQ(speichernPruefung(eingabe("")).fehler, kKlasseFehlt);
    EXPECT_EQ(speichernPruefung(eingabe("0")).frage, kUngeprueftFrage);
    BefundEingabe gesperrt = eingabe("0");
    gesperrt.gesperrt = true;
    EXPECT_TRUE(speichernPruefung(gesperrt).frage.isEmpty());

    BefundEingabe leer = eingabe("0", QDate(1999, 1, 1));
    leer.kurztext.clear();
    // befundPlausi gathers its complaints under one heading instead of stopping at the first:
    // text, then status, then date. An empty result means there is nothing to complain about.
    EXPECT_EQ(befundPlausi(leer), "Eingabe-Fehler:\r\n\r\nSie haben KEINEN Befundtext erfasst.\r\nSie haben noch keinen Befundstatus "
                                  "angegeben.\r\nSie haben kein Befund-Datum angegeben.");
    EXPECT_TRUE(befundPlausi(eingabe("3")).isEmpty());
    // closing without a date recomputes nothing
    BefundEingabe ohne = eingabe("3");
    // Has to be cleared after the call, since eingabe() turns an invalid date into today.
    ohne.datum = {};
    EXPECT_EQ(rechneKlassenNeu(dm(), kontext(), ohne, heute).message, kDatumFehlt);
}

TEST_F(Befunde, OnlyTheLastCompletionOfTheObjectLowersItsFinding) {
    // Findings 1 and 2 belong to object 11 and finding 3 to object 12. For object 11 the
    // completion with the highest number that marks no removal is number 3, on finding 2, so that
    // finding alone goes from 4 to 3. Finding 1 stays at 5 although completion 2 gave it a 2.
    befund(1, 11, 5, 5, heute);
    befund(2, 11, 4, 4, heute);
    befund(3, 12, 6, 6, heute);
    // The values name just the finding; which object a completion belongs to has to be looked up
    // through it.
    auto erl = [&](int lfdNr, int befund, int fk, int entf = 0) {
        testsupport::mitGenannten(conn(), "VAKO041", {{"Mandant", 1}, {"LfdNr", lfdNr}, {"LfdNr_VAKO020", befund}, {"Fehlerklasse", fk},
                                               {"Entf_Kz", entf}});
    };
    erl(1, 1, 3);
    erl(2, 1, 2);
    erl(3, 2, 3);      // the last one of the object
    erl(4, 2, 1, 1);   // marks a removal: ignored
    erl(5, 3, 1);      // another object
    EXPECT_TRUE(Check_AufgabenErledigung(dm(), 11));
    EXPECT_EQ(zeile("VAKO020", 1).toInt("Letzt_FK"), 5) << "an earlier record of the object lowers nothing";
    EXPECT_EQ(zeile("VAKO020", 2).toInt("Letzt_FK"), 3);
    EXPECT_EQ(zeile("VAKO020", 3).toInt("Letzt_FK"), 6);
    // The list gets one entry for each finding lowered, naming the finding, its new class and the
    // completion used, so a single line means a single update.
    ASSERT_EQ(dm().GlFehlerliste.size(), 1);
    EXPECT_EQ(dm().GlFehlerliste.first(), "  Update BefundNr: [2] Letzt_FK auf [3] LfdNr041 [3]");
}

// ---- edit, delete, restore ------------------------------------------------------------------------

TEST_F(Befunde, FinishedOrdersLockTheirFindings) {
    // A finding is tied to its order by the text in AtrNrS, not by the order's number. The end
    // date given here is the one quoted in the warning.
    testsupport::mitGenannten(conn(), "VAKO061", {{"Mandant", 1}, {"LfdNr", 1}, {"AtrNrS", "A-2"}, {"Status", "2"},
                                           {"EndDatumTats", QDate(2026, 3, 1)}});
    testsupport::mitGenannten(conn(), "VAKO061", {{"Mandant", 1}, {"LfdNr", 2}, {"AtrNrS", "A-1"}, {"Status", "1"}});
    befund(1, 11, 3, 3, heute, 1, false, "A-2");
    befund(2, 11, 3, 3, heute, 1, false, "A-1");
    befund(3, 11, 3, 3, heute);

    dm().GlZugriff = 8;
    Bearbeiten b = bearbeiten(dm(), zeile("VAKO020", 1));
    EXPECT_FALSE(b.erlaubt);
    EXPECT_TRUE(b.warnung.contains("Der Auftrag >A-2< auf dem der Befund dokumentiert ist, wurde am >01.03.2026< abgeschlossen!"));
    // Level 99 lifts the lock but not the warning, so erlaubt and warnung have to be looked at
    // separately.
    dm().GlZugriff = 99;
    b = bearbeiten(dm(), zeile("VAKO020", 1));
    EXPECT_TRUE(b.erlaubt);
    EXPECT_FALSE(b.warnung.isEmpty());
    EXPECT_EQ(b.prfArt, "I");
    dm().GlZugriff = 8;
    EXPECT_TRUE(bearbeiten(dm(), zeile("VAKO020", 2)).erlaubt);
    // as the order window stores its status: an active order locks nothing, a finished one does
    for (const auto& [status, offen] : {std::pair{"1 Aktiv", true}, {"0 Inaktiv", true}, {"2 Beendet", false}, {"3 FERTIG", false}}) {
        // Order 2 is A-1 and has no end date, so the status alone decides. It may be a bare digit
        // or a digit with text: 0 and 1 leave the finding open, 2 and 3 lock it.
        conn().execute("UPDATE VAKO061 SET Status=? WHERE LfdNr=?", {QString::fromUtf8(status), 2});
        EXPECT_EQ(bearbeiten(dm(), zeile("VAKO020", 2)).erlaubt, offen) << status;
    }
    // A finding without an order is free to edit and reports status "0".
    const Bearbeiten ohne = bearbeiten(dm(), zeile("VAKO020", 3));
    EXPECT_TRUE(ohne.erlaubt);
    EXPECT_EQ(ohne.status, "0");
}

TEST_F(Befunde, DeleteWithinAWeekAndNotAfterARecentReport) {
    const QDateTime jetzt = QDateTime::currentDateTime();
    // Seven days are still within the limit and eight are not. The row is dated 09:00, so later in
    // the day it is more than seven times 24 hours old and still has to pass: the limit counts
    // calendar days.
    befund(1, 11, 3, 3, heute.addDays(-7));
    befund(2, 11, 3, 3, heute.addDays(-8));
    befund(3, 11, 3, 3, heute);
    // The finding is from today and would pass the limit in days; yesterday's report is what
    // blocks it.
    conn().execute("UPDATE VAKO020 SET Bericht=? WHERE LfdNr=?", {jetzt.addDays(-1), 3});
    EXPECT_TRUE(loeschenPruefung(zeile("VAKO020", 1), jetzt).ok());
    const core::WriteResult alt = loeschenPruefung(zeile("VAKO020", 2), jetzt);
    EXPECT_TRUE(alt.isRefused());
    EXPECT_EQ(alt.message, kLoeschenFrist);
    EXPECT_TRUE(loeschenPruefung(zeile("VAKO020", 3), jetzt).message.contains("nach der Berichterstellung"));
    // A text of blanks is treated as empty and shown as a placeholder in the question.
    EXPECT_TRUE(loeschenFrage("  ").contains("> -kein Inhalt- <"));

    // Deleting marks the row with LoeDat and LoeKenn and keeps it, which is what allows
    // stelleBefundWiederHer to bring it back by emptying LoeDat.
    ASSERT_TRUE(loescheBefund(dm(), 1, jetzt).ok());
    EXPECT_FALSE(zeile("VAKO020", 1).isNull("LoeDat"));
    EXPECT_EQ(zeile("VAKO020", 1).str("LoeKenn"), "1");
    ASSERT_TRUE(stelleBefundWiederHer(dm(), 1).ok());
    EXPECT_TRUE(zeile("VAKO020", 1).isNull("LoeDat"));
    EXPECT_TRUE(loescheBefund(dm(), 77, jetzt).isFailed());   // nothing changed is no success

    // the window checked the row it read; another workstation books the report before the deletion
    const db::Row imFenster = zeile("VAKO020", 1);
    ASSERT_TRUE(loeschenPruefung(imFenster, jetzt).ok());
    const auto b = testsupport::workstation(conn().params(), "B");
    ASSERT_TRUE(b);
    b->db().execute("UPDATE VAKO020 SET Bericht=? WHERE LfdNr=1", {jetzt});
    b->connection->close();
    // imFenster still shows no report, so the refusal can come only from loescheBefund looking at
    // the stored row again. A check made earlier in the window is no substitute for that.
    const core::WriteResult spaet = loescheBefund(dm(), 1, jetzt);
    EXPECT_TRUE(spaet.isRefused());
    EXPECT_TRUE(spaet.message.contains("nach der Berichterstellung")) << spaet.message.toStdString();
    EXPECT_TRUE(zeile("VAKO020", 1).isNull("LoeDat"));
}

TEST_F(Befunde, ClientModeDeletesOnlyTheActiveCustomersFindings) {
    befund(1, 11, 3, 3, heute);   // object of customer 5
    befund(2, 13, 3, 3, heute);   // object of customer 6
    // Tenant mode limits the deletion to the active customer. Both findings lie on playground 10
    // and befund() sets no customer number, so the object is what tells them apart.
    dm().GlMandSys = 1;
    testsupport::kundeWaehlen(dm(), 5);
    EXPECT_TRUE(loescheBefund(dm(), 1).ok());
    const core::WriteResult fremd = loescheBefund(dm(), 2);
    // A foreign finding ends as failed with an error code, unlike the one-week limit, which is
    // reported as refused.
    EXPECT_TRUE(fremd.isFailed());
    EXPECT_TRUE(fremd.message.contains("<FS010_051/01>"));
    EXPECT_TRUE(zeile("VAKO020", 2).isNull("LoeDat"));
}

// A finding belongs to its object's customer: the customer's inspection report and counts select
// findings by their own customer number, whatever customer is active while it is typed.
TEST_F(Befunde, ANewFindingCarriesItsObjectsCustomerAndAChangeKeepsIt) {
    for (const auto& [objekt, kunde] : {std::pair{11, 5}, std::pair{13, 6}}) {
        // No customer is active for the insert and customer 99 is active for the change. Neither
        // number may reach the row, which has to hold 5 for object 11 and 6 for object 13.
        dm().GlLfdNr001 = 0;
        const SpeicherErgebnis neu = speichereBefund(dm(), kontext(objekt), 0, eingabe("3"), heute);
        ASSERT_TRUE(neu.ok()) << neu.message.toStdString();
        EXPECT_EQ(zeile("VAKO020", neu.befund).toInt("LfdNr_VAKO001"), kunde) << objekt;
        testsupport::kundeWaehlen(dm(), 99);
        ASSERT_TRUE(speichereBefund(dm(), kontext(objekt), neu.befund, eingabe("4"), heute).ok());
        EXPECT_EQ(zeile("VAKO020", neu.befund).toInt("LfdNr_VAKO001"), kunde) << objekt;
    }
}

// ---- recommendation and reporter ------------------------------------------------------------------

TEST_F(Befunde, RecommendationFollowsTheFindingItWasLoadedFor) {
    befund(1, 11, 3, 3, heute);
    befund(2, 11, 4, 4, heute);
    // Number 0 means that no recommendation is stored yet. Both saves below pass the same context,
    // so the finding a text belongs to has to travel in the Empfehlung itself, from loading to
    // saving.
    Empfehlung a = ladeEmpfehlung(dm(), 11, 1);
    EXPECT_EQ(a.nr, 0);
    a.lang = QString(300, 'x');
    ASSERT_TRUE(speichereEmpfehlung(dm(), kontext(), a).ok());
    // The save writes the new number back into the passed object, which turns its next save into
    // an update.
    EXPECT_GT(a.nr, 0);

    Empfehlung b = ladeEmpfehlung(dm(), 11, 2);   // another finding selected: its own (none yet)
    EXPECT_EQ(b.nr, 0);
    b.lang = "Kette tauschen";
    ASSERT_TRUE(speichereEmpfehlung(dm(), kontext(), b).ok());
    EXPECT_NE(b.nr, a.nr);
    // The 300 characters entered are cut to 240 and stored, not refused.
    EXPECT_EQ(ladeEmpfehlung(dm(), 11, 1).lang, QString(240, 'x'));
    EXPECT_EQ(ladeEmpfehlung(dm(), 11, 2).lang, "Kette tauschen");

    // b has its number by now, so this save changes its row and the table stays at two
    // recommendations.
    b.lang = "Kette und Schäkel tauschen";
    ASSERT_TRUE(speichereEmpfehlung(dm(), kontext(), b).ok());
    EXPECT_EQ(anzahl("VAKO021"), 2);
    EXPECT_EQ(ladeEmpfehlung(dm(), 11, 2).lang, "Kette und Schäkel tauschen");
}

TEST_F(Befunde, ReporterRowOfAFinding) {
    befund(17, 11, 3, 3, heute);
    Melder m;
    m.name = "Maier";
    m.vorname = "Eva";
    m.telefon = "0711 1";
    m.fax = "0711 2";
    ASSERT_TRUE(speichereMelder(dm(), 17, m).ok());
    const db::Row r = *conn().first("SELECT * FROM VAKO006");
    // TabName holds the reporter table's own name rather than that of the findings; the link to
    // the finding is the 17 in LfdNr_Tab.
    EXPECT_EQ(r.str("TabName"), "VAKO006");
    EXPECT_EQ(r.toInt("LfdNr_Tab"), 17);
    EXPECT_EQ(r.str("SuchName"), "Maier");
    EXPECT_EQ(r.str("Telefon2"), "0711 2");

    m.ort = "Stuttgart";
    // A second save for finding 17 updates the reporter it already has, so there is still one row
    // afterwards.
    ASSERT_TRUE(speichereMelder(dm(), 17, m).ok());
    EXPECT_EQ(anzahl("VAKO006"), 1);
    const Melder gelesen = ladeMelder(dm(), 17);
    EXPECT_EQ(gelesen.vorname, "Eva");
    EXPECT_EQ(gelesen.ort, "Stuttgart");
    // Finding number 0, as used for a finding not saved yet, gives an empty reporter instead of an
    // error.
    EXPECT_TRUE(ladeMelder(dm(), 0).name.isEmpty());
    EXPECT_TRUE(mitMelder("M") && mitMelder("EA") && !mitMelder("I"));
}

TEST_F(Befunde, LearningModeOffersANewTemplateOnce) {
    // The object's ObjektKlasse leads to the template heading of the same class. That heading is
    // row 50, whose Gruppe is its own number; templates below it carry 50 as their Gruppe.
    conn().execute("UPDATE VAKO010 SET ObjektKlasse=? WHERE LfdNr=?", {QStringLiteral("SCHAUKEL"), 11});
    testsupport::mitGenannten(conn(), "VAKO030", {{"Mandant", 1}, {"LfdNr", 50}, {"Gruppe", 50}, {"ObjektKlasse", "SCHAUKEL"},
                                           {"ObjektBezeichnung", "Schaukeln"}});
    EXPECT_FALSE(lernVorschlag(dm(), 11, "ohne Befund"));
    // The text is trimmed before it is compared and offered. The same untrimmed text is passed to
    // the write below, and the last check shows that the trimmed form is then recognised.
    const auto v = lernVorschlag(dm(), 11, " Kette verschlissen ");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->kopf, 50);
    EXPECT_EQ(v->text, "Kette verschlissen");
    ASSERT_TRUE(schreibeStandardBefund(dm(), *v, " Kette verschlissen ").ok());
    const db::Row r = *conn().first("SELECT * FROM VAKO030 WHERE LfdNr<>?", {50});
    EXPECT_EQ(r.toInt("Gruppe"), 50);
    EXPECT_EQ(r.str("ObjektKlasse"), "SCHAUKEL");
    EXPECT_FALSE(lernVorschlag(dm(), 11, "Kette verschlissen"));   // now a template
}

// ---- pictures and context -------------------------------------------------------------------------

TEST(BefundBilder, NextNameIsAboveTheHighestPresent) {
    QTemporaryDir dir;
    // ASSERT_TRUE needs a function returning void and leaves just this lambda, so the test itself
    // would go on after a failure here.
    auto datei = [&](const QString& name) {
        QFile f(QDir(dir.path()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    // The first picture has no suffix; numbering with _01 starts once that name is taken.
    EXPECT_EQ(naechsterBildName(dir.path(), 12), "B020_12.jpg");
    datei("B020_12.jpg");
    datei("B020_120.jpg");   // another finding
    EXPECT_EQ(naechsterBildName(dir.path(), 12), "B020_12_01.jpg");
    datei("B020_12_01.jpg");
    EXPECT_EQ(naechsterBildName(dir.path(), 12), "B020_12_02.jpg");
    // Fills 02 to 23 with two digits, past the step from 09 to 10, so the next name has to be 24.
    for (int i = 2; i <= 23; ++i) datei(QString("B020_12_%1.jpg").arg(i, 2, 10, QChar('0')));
    EXPECT_EQ(naechsterBildName(dir.path(), 12), "B020_12_24.jpg");
}

TEST_F(Befunde, DeletingThePictureNamedInTheFindingEmptiesIt) {
    QTemporaryDir dir;
    dm().paths.sTableDirPic = dir.path();
    befund(12, 11, 3, 3, heute);
    for (const char* n : {"B020_12.jpg", "B020_12_01.jpg"}) {
        QFile f(QDir(dir.path()).filePath(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(setzeBildNummer(dm(), 12, "B020_12.jpg").ok());
    // The last argument is the picture the finding names. It differs from the one being deleted,
    // so the reference stays; in the next call the two are equal and BildNummer is emptied.
    ASSERT_TRUE(loescheBild(dm(), 12, "B020_12_01.jpg", "B020_12.jpg").ok());
    EXPECT_EQ(zeile("VAKO020", 12).str("BildNummer"), "B020_12.jpg");
    ASSERT_TRUE(loescheBild(dm(), 12, "B020_12.jpg", "B020_12.jpg").ok());
    EXPECT_TRUE(zeile("VAKO020", 12).isNull("BildNummer"));
    EXPECT_TRUE(QFile::exists(QDir(dir.path()).filePath("geloescht/B020_12.jpg")));
    // The file has already been moved away, so deleting it again reports a missing picture.
    EXPECT_EQ(loescheBild(dm(), 12, "B020_12.jpg", {}).message, kBildFehlt);
    // a new picture does not take the name of the deleted one's successor
    EXPECT_EQ(naechsterBildName(dir.path(), 12), "B020_12.jpg");
}

// The file moves before BildNummer is emptied: a picture that cannot move keeps its reference, and a
// reference left to a moved picture (cut off in between) is emptied when the pictures are read next.
// A deleted picture of the same name in "geloescht" stays.
TEST_F(Befunde, DeletingAFindingPictureMovesTheFileFirstAndKeepsOlderDeletedOnes) {
    QTemporaryDir dir;
    dm().paths.sTableDirPic = dir.path();
    const QDir ordner(dir.path());
    befund(12, 11, 3, 3, heute);
    testsupport::writeFile(ordner.filePath("B020_12.jpg"), "neu");
    // The name is already taken in "geloescht", so the newly deleted file has to arrive there as
    // B020_12(2).jpg instead of replacing the older one.
    testsupport::writeFile(ordner.filePath("geloescht/B020_12.jpg"), "alt");
    ASSERT_TRUE(setzeBildNummer(dm(), 12, "B020_12.jpg").ok());
    ASSERT_TRUE(loescheBild(dm(), 12, "B020_12.jpg", "B020_12.jpg").ok());
    EXPECT_EQ(testsupport::readAll(ordner.filePath("geloescht/B020_12.jpg")), "alt");
    EXPECT_EQ(testsupport::readAll(ordner.filePath("geloescht/B020_12(2).jpg")), "neu");
    EXPECT_TRUE(zeile("VAKO020", 12).isNull("BildNummer"));

    testsupport::writeFile(ordner.filePath("B020_12.jpg"), "noch eins");
    ASSERT_TRUE(setzeBildNummer(dm(), 12, "B020_12.jpg").ok());
    ASSERT_TRUE(QFile::rename(ordner.filePath("geloescht"), ordner.filePath("weg")));
    // With a plain file in place of the folder, neither the folder can be created nor the picture
    // moved into it, so the deletion fails before it touches the row.
    testsupport::writeFile(ordner.filePath("geloescht"), "a file where the folder belongs");
    EXPECT_FALSE(loescheBild(dm(), 12, "B020_12.jpg", "B020_12.jpg").ok());
    EXPECT_EQ(zeile("VAKO020", 12).str("BildNummer"), "B020_12.jpg") << "the picture is still there";

    ASSERT_TRUE(QFile::remove(ordner.filePath("B020_12.jpg")));   // moved, then cut off
    // The result tells whether a reference was emptied: true when the named file is gone, false on
    // the second call because nothing is left to empty.
    EXPECT_TRUE(bildNummerAbgleichen(dm(), 12));
    EXPECT_TRUE(zeile("VAKO020", 12).isNull("BildNummer"));
    EXPECT_FALSE(bildNummerAbgleichen(dm(), 12));
}

// A finding's pictures belong to its object's customer (object 11: customer 5), whichever customer is
// active (3, no tenant mode, so pictures stored before lie in "M3" or, earlier, in the store itself). Every
// deletion takes the picture from the folder it lies in, with the local copy beside it, and leaves a file of
// the same name further down the search order alone.
TEST_F(Befunde, FindingPicturesAreDeletedWhereTheyLieWhicheverCustomerIsActive) {
    QTemporaryDir laufwerk;
    // The two variables map the drives R: and L: into the temporary folder, so the stored paths
    // with drive letters end up where r and l look.
    qputenv("QUORVIK_DRIVE_R", QFile::encodeName(laufwerk.filePath("R")));
    qputenv("QUORVIK_DRIVE_L", QFile::encodeName(laufwerk.filePath("L")));
    dm().paths.sTableDirPic = "R:\\Pict_DB";
    dm().paths.sTableDirPic_Lok = "L:\\Pict_Lok";
    testsupport::kundeWaehlen(dm(), 3);
    const QDir r(laufwerk.filePath("R/Pict_DB")), l(laufwerk.filePath("L/Pict_Lok"));
    const auto meldung = [](const core::WriteResult& w) { return w.message.toStdString(); };
    // One way of deleting a picture, called with the finding's number. The two flags describe
    // where the routines differ and switch the matching checks below off; they do not change the
    // call.
    struct Routine {
        const char* was;
        std::function<void(int)> rufe;
        bool lokal = true;         // takes the local copy too
        bool alleOrdner = false;   // takes the finding's files from every folder of the search order
    };
    const Routine routinen[] = {
        {"finding picture", [&](int b) { EXPECT_TRUE(loescheBild(dm(), b, QString("B020_%1.jpg").arg(b), QString("B020_%1.jpg").arg(b)).ok()); }},
        {"catalogue finding picture", [&](int b) {
             const core::WriteResult w = loescheArtBild(dm(), b, QString("B020_%1.jpg").arg(b));
             EXPECT_TRUE(w.ok()) << meldung(w);
         },
         false},
        {"citizen-report picture", [&](int b) {
             const core::WriteResult w = loescheMeldungBild(dm(), b, QString("B020_%1.jpg").arg(b));
             EXPECT_TRUE(w.ok()) << meldung(w);
         }},
        {"finding removed for good", [&](int b) { EXPECT_TRUE(loescheMeldung(dm(), b, true).ok()); }, true, true},
    };
    struct Lage {
        // Walks down the search order: the folder of the object's customer (M5), that of the
        // active customer (M3), then the store itself. The file one step further down is what a
        // routine searching too far would take.
        QString liegt, weiter;   // where the picture lies; a file of that name further down the search order
    } const lagen[] = {{"M5", "M3"}, {"M3", "."}, {".", {}}};
    int nr = 20;
    for (const Routine& routine : routinen) {
        for (const Lage& lage : lagen) {
            // Each of the twelve cases gets its own number, 21 to 32, so a file left behind by one
            // case cannot be found by the next.
            const QString name = QString("B020_%1.jpg").arg(++nr);
            befund(nr, 11, 3, 3, heute);
            ASSERT_TRUE(setzeBildNummer(dm(), nr, name).ok());
            for (const QDir& d : {r, l}) testsupport::writeFile(d.filePath(lage.liegt + "/" + name), "bild");
            if (!lage.weiter.isEmpty()) testsupport::writeFile(r.filePath(lage.weiter + "/" + name), "anderes");
            // where it lies it is found: the row keeps naming it
            EXPECT_FALSE(bildNummerAbgleichen(dm(), nr)) << routine.was << " in " << lage.liegt.toStdString();
            routine.rufe(nr);
            const std::string fall = std::string(routine.was) + " in " + lage.liegt.toStdString();
            EXPECT_FALSE(QFileInfo::exists(r.filePath(lage.liegt + "/" + name))) << fall;
            if (routine.lokal) { EXPECT_FALSE(QFileInfo::exists(l.filePath(lage.liegt + "/" + name))) << fall << ": the local copy"; }
            if (!lage.weiter.isEmpty() && !routine.alleOrdner) { EXPECT_EQ(testsupport::readAll(r.filePath(lage.weiter + "/" + name)), "anderes") << fall; }
            // Removing the finding for good may take the row with it, so the row is read
            // conditionally; zeile() would dereference a missing result.
            if (const auto z = conn().first("SELECT BildNummer FROM VAKO020 WHERE LfdNr=?", {nr})) { EXPECT_TRUE(z->isNull("BildNummer")) << fall; }
        }
    }
    // a picture of the object's customer's folder and a deleted one there, the finding removed for good:
    // the numbered pictures follow the first into that folder's "geloescht"
    befund(40, 11, 3, 3, heute);
    testsupport::writeFile(r.filePath("M5/B020_40.jpg"), "eins");
    testsupport::writeFile(r.filePath("M5/B020_40_01.jpg"), "zwei");
    ASSERT_TRUE(loescheMeldung(dm(), 40, true).ok());
    // Lists files and not folders, so "geloescht" does not count. It also shows that the cases
    // above left no picture in M5.
    EXPECT_TRUE(QDir(r.filePath("M5")).entryList(QDir::Files).isEmpty());
    for (const char* n : {"M5/geloescht/B020_40.jpg", "M5/geloescht/B020_40_01.jpg"}) EXPECT_TRUE(QFileInfo::exists(r.filePath(n))) << n;
    // Environment variables belong to the whole process; left set, they would send the drives of
    // later tests to a temporary folder that no longer exists.
    qunsetenv("QUORVIK_DRIVE_R");
    qunsetenv("QUORVIK_DRIVE_L");
}

TEST(BefundKontextTest, InspectionDateOfTheCall) {
    const QDate heute(2026, 12, 12);
    // The arguments go by position, with the date as the ninth. A time of day is dropped, and an
    // empty text or a day in 1999 gives way to the day passed in.
    auto datum = [&](const QVariant& v) {
        return befundKontext({"B", "I", "10", "11", "0", "Platz", "Schaukel", "SP-1", v, 2, true}, heute).pruefDatum;
    };
    EXPECT_EQ(datum("05.03.2026 14:07:00"), QDate(2026, 3, 5));
    EXPECT_EQ(datum("01.01.1999"), heute);
    EXPECT_EQ(datum(""), heute);
    const BefundKontext k = befundKontext({"B", "I", "10", "11", "7", "Platz", "Schaukel", "SP-1", "", 2, true}, heute);
    EXPECT_EQ(k.platz, 10);
    EXPECT_EQ(k.objekt, 11);
    EXPECT_EQ(k.befund, 7);
    EXPECT_TRUE(k.info);
    // The arguments and their names are matched by position, so a new argument needs an entry in
    // both lists.
    EXPECT_EQ(befundCall(k).args.size(), befundArgNames().size());
}

TEST(BefundKlassen, TextsAndGroups) {
    // The second number appears only where the current class differs from the one found. Reading
    // the text back takes the part before the slash, and an empty text gives 0.
    EXPECT_EQ(klasseText(4, 1), "4/1");
    EXPECT_EQ(klasseText(3, 3), "3");
    EXPECT_EQ(klasseAusText("3/1"), 3);
    EXPECT_EQ(klasseAusText(""), 0);
    // The index is the class: 1 and 2 form group 1, 3 and 4 group 2, 5 and 6 group 3, while 0 and
    // 7 to 9 belong to no group.
    const int gruppen[10] = {0, 1, 1, 2, 2, 3, 3, 0, 0, 0};
    for (int k = 0; k < 10; ++k) EXPECT_EQ(ampelGruppe(k), gruppen[k]) << k;
    EXPECT_TRUE(offenerMangel(2));
    EXPECT_FALSE(offenerMangel(1) || offenerMangel(7));
}

} // namespace

// The window shows the inspection date as a day: a save of the text keeps its time of day, another day
// starts at midnight.
// The window was opened on the Schaukel with a finding titled by an older name; another workstation
// renames the object before the change is saved: the title follows the object as stored now.
TEST_F(Befunde, AChangesTitleFollowsTheObjectAsStoredNow) {
    befund(5, 11, 3, 3, heute.addDays(-1));
    // Makes the possible sources distinguishable: "Wippe" in the finding, "Schaukel" in the
    // context, "Objekt 11" on the object before the rename and "Nestschaukel" after it.
    conn().execute("UPDATE VAKO020 SET TreeTitle=? WHERE LfdNr=?", {QStringLiteral("Wippe"), 5});
    // Taken before the rename, so the save is given the state the window had read, not the current
    // one.
    const core::GelesenerSatz gelesen = gelesenerBefund(zeile("VAKO020", 5));
    {
        const auto anderer = testsupport::workstation(conn().params(), "3");
        ASSERT_TRUE(anderer);
        anderer->db().execute("UPDATE VAKO010 SET ObjektBezeichnung=? WHERE LfdNr=?", {QStringLiteral("Nestschaukel"), 11});
    }
    const SpeicherErgebnis r = speichereBefund(dm(), kontext(), 5, eingabe("3", heute.addDays(-1)), heute, gelesen);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(zeile("VAKO020", 5).str("TreeTitle").toStdString(), "Nestschaukel");
}

TEST_F(Befunde, ASaveKeepsTheInspectionTimeOfAnUnchangedDay) {
    const QDate tag(2026, 12, 15);
    const struct Fall {
        const char* name;
        QDate getippt;
        QDateTime danach;
    } faelle[] = {
        {"only the text changed", tag, QDateTime(tag, QTime(9, 0))},
        {"the day changed", tag.addDays(1), QDateTime(tag.addDays(1), QTime(0, 0))},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Both cases use finding number 5, so the row of the previous one has to go first.
        conn().execute("DELETE FROM VAKO020");
        befund(5, 11, 3, 3, tag);
        // befund() leaves Letzt_Dat unset; giving it the inspection time lets the test check that
        // both columns follow the same rule.
        conn().execute("UPDATE VAKO020 SET Letzt_Dat=Prf_Datum WHERE LfdNr=?", {5});
        const core::GelesenerSatz gelesen = gelesenerBefund(zeile("VAKO020", 5));
        const SpeicherErgebnis s = speichereBefund(dm(), kontext(), 5, eingabe("3", f.getippt), heute, gelesen);
        ASSERT_TRUE(s.ok()) << s.message.toStdString();
        const db::Row r = zeile("VAKO020", 5);
        // Shows that the save did write the row; otherwise the unchanged 09:00 of the first case
        // would prove nothing.
        EXPECT_EQ(r.str("Kurztext"), "Kette verschlissen");
        EXPECT_EQ(r.dateTime("Prf_Datum").toString(Qt::ISODate).toStdString(), f.danach.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(r.dateTime("Letzt_Dat").toString(Qt::ISODate).toStdString(), f.danach.toString(Qt::ISODate).toStdString());
    }
}
