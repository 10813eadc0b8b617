/*
 * Operates the meter reading page ZaehlerSeite through its real widgets, which are looked up by
 * object name, on the test database of VakoDbTest. SetUp stores one reading through
 * Schreib_VAKO031, so each test begins with a row that new input is compared with. A test types
 * and clicks, then checks what must agree afterwards: the mode letter of the page, the messages
 * caught by msgs_ and the rows left in VAKO031. An answer other than Yes has to be queued with
 * answerNext before the click that raises the question.
 */
#include "playgrounds/SPP_Objekte_2_Zaehler_form.h"

#include "core/DataModule.h"
#include "core/DatumFeld_form.h"
#include "core/Record.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

using playgrounds::ZaehlerSeite;
using testsupport::bearbeite;
using testsupport::kind;
using platform::MsgAnswer;

namespace {

class ZaehlerFenster : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the inserts would run on a fixture that is not set up.
        if (HasFatalFailure()) return;
        core::insertRecord(conn(), "VAKO010", core::Record{{"Mandant", 1}, {"LfdNr", 1}, {"ObjektArt", 1}, {"Gruppe", 1}});
        core::insertRecord(conn(), "VAKO010", core::Record{{"Mandant", 1}, {"LfdNr", 2}, {"ObjektArt", 2}, {"Gruppe", 1}});
        // These fields repeat the values of the second row by hand; change one and the other must
        // follow.
        zapfstelle.lfdNr = 2;
        zapfstelle.platz = 1;
        zapfstelle.objektArt = 2;
        // the latest reading: 500 on meter A1 of 10 May
        ASSERT_TRUE(playgrounds::Schreib_VAKO031(dm(), zapfstelle, core::Modus::Neu, 0,
                                                 {0, "A1", QDate(2021, 5, 10), "500", {}})
                        .ok());
    }
    // QPushButton::click() does nothing on a disabled button, so pressing one leaves mode and
    // messages as they were instead of failing here.
    static void klick(ZaehlerSeite& s, const char* knopf) { kind<QPushButton>(s, knopf)->click(); }
    static bool an(ZaehlerSeite& s, const char* knopf) { return kind<QPushButton>(s, knopf)->isEnabled(); }
    static QString status(ZaehlerSeite& s) { return kind<QLabel>(s, "PZaehlerStatus")->text(); }
    static int zeilen(ZaehlerSeite& s) { return kind<QTableView>(s, "wwDBG031")->model()->rowCount(); }
    // The date is handed over as typed text in the order day, month, year: QDate(2021, 5, 1) is
    // entered as 01.05.2021.
    static void tippe(ZaehlerSeite& s, const QString& stand, QDate tag) {
        bearbeite(kind<QLineEdit>(s, "edzaehler"), stand);
        testsupport::tippeUndVerlasse(kind<core::DatumFeld>(s, "AdvDTPAblesetag"), tag.toString("dd.MM.yyyy"));
    }
    // Counts over the whole table without regard to the object; a reading drops out as soon as its
    // LoeDat is set.
    int lesungen() { return conn().scalar("SELECT COUNT(*) FROM VAKO031 WHERE LoeDat IS NULL").toInt(); }

    playgrounds::ObjektBezug zapfstelle;
    // Gathers messages until clear() is called, so texts().at(0) is the newest one only if the
    // list was cleared before the click.
    platform::ScriptedMessages msgs_;
};

} // namespace

TEST_F(ZaehlerFenster, ANewReadingIsCheckedAgainstTheLatestBeforeItIsSaved) {
    ZaehlerSeite s(dm(), core::Bearbeitungsrechte::alle());
    s.zeige(zapfstelle);
    EXPECT_EQ(zeilen(s), 1);
    EXPECT_EQ(status(s), "INFO Zählerstand");
    klick(s, "wwNav031_Neu");
    EXPECT_EQ(s.modusBuchstabe(), 'I');
    EXPECT_EQ(status(s), "NEUER Zählerstand");
    bearbeite(kind<QLineEdit>(s, "EdZaehlerNr"), "A1");

    // 600 is not smaller than the stored 500, but 1 May lies before 10 May. The early date on its
    // own is an error that leaves no choice.
    tippe(s, "600", QDate(2021, 5, 1));
    klick(s, "wwNav031_Post");
    ASSERT_EQ(msgs_.shown().size(), 1u);
    EXPECT_EQ(msgs_.shown().at(0).kind, platform::MsgKind::Error);
    EXPECT_TRUE(msgs_.texts().at(0).endsWith("Bitte korrigieren Sie Ihre Eingaben!"));
    EXPECT_EQ(s.modusBuchstabe(), 'I');

    msgs_.clear();
    // Now the date is later, but 450 is below 500, which only raises a question.
    tippe(s, "450", QDate(2021, 5, 12));
    msgs_.answerNext(MsgAnswer::No);
    klick(s, "wwNav031_Post");
    EXPECT_TRUE(msgs_.texts().at(0).endsWith("Wollen Sie die Eingabe TROTZDEM SPEICHERN?"));
    EXPECT_EQ(lesungen(), 1);
    EXPECT_TRUE(s.geaendert()) << "a typed reading is input to keep";

    msgs_.clear();
    // Smaller and earlier together give a question again, although the same early date was an
    // error with 600.
    tippe(s, "450", QDate(2021, 5, 1));
    klick(s, "wwNav031_Post");   // asked again, answered Yes
    EXPECT_TRUE(msgs_.texts().at(0).endsWith("Wollen Sie die Eingabe TROTZDEM SPEICHERN?"));
    EXPECT_EQ(lesungen(), 2);
    EXPECT_EQ(s.modusBuchstabe(), 'B');
    // Both readings carry number A1, so the two rows below would also appear in a list narrowed to
    // that number; the emptied field is what tells the cases apart.
    EXPECT_TRUE(kind<QLineEdit>(s, "EdZaehlerNr")->text().isEmpty()) << "the whole kind listed again";
    EXPECT_EQ(zeilen(s), 2);
    EXPECT_FALSE(s.geaendert());
}

TEST_F(ZaehlerFenster, AFailedSaveSaysSoAndKeepsTheInput) {
    ZaehlerSeite s(dm(), core::Bearbeitungsrechte::alle());
    s.zeige(zapfstelle);
    klick(s, "wwNav031_Neu");
    bearbeite(kind<QLineEdit>(s, "EdZaehlerNr"), "A1");
    tippe(s, "510", QDate(2021, 5, 12));
    // Dropping the table after the page is filled makes the click on Post the step that fails. 510
    // on 12 May is larger and later than the stored reading, so no question from the check mixes
    // with the error.
    conn().execute("DROP TABLE VAKO031");
    klick(s, "wwNav031_Post");
    ASSERT_EQ(msgs_.shown().size(), 1u);
    EXPECT_EQ(msgs_.shown().at(0).kind, platform::MsgKind::Error);
    EXPECT_EQ(s.modusBuchstabe(), 'I');
    EXPECT_EQ(kind<QLineEdit>(s, "edzaehler")->text(), "510");
}

// Deleting takes two presses of the same button: the first moves the page from E to D, the second
// asks. Only a Yes to that question removes the reading.
TEST_F(ZaehlerFenster, DeletingNeedsTheDeleteRightAndAsksByName) {
    {   // change and write, no full access: the reading cannot be deleted
        // This page lives in its own block, so it is gone before the one with full rights opens on
        // the same reading.
        ZaehlerSeite s(dm(), core::Bearbeitungsrechte{false, true, true, false});
        s.zeige(zapfstelle);
        klick(s, "wwNav031_Aend");
        EXPECT_EQ(s.modusBuchstabe(), 'E');
        EXPECT_EQ(kind<QLineEdit>(s, "edzaehler")->text(), "500,000");
        EXPECT_FALSE(an(s, "wwNav031_Del"));
    }
    ZaehlerSeite s(dm(), core::Bearbeitungsrechte::alle());
    s.zeige(zapfstelle);
    klick(s, "wwNav031_Aend");
    klick(s, "wwNav031_Del");   // shows the reading read-only first
    EXPECT_EQ(s.modusBuchstabe(), 'D');
    EXPECT_EQ(status(s), "LÖSCHEN Zählerstand");
    EXPECT_FALSE(kind<QLineEdit>(s, "edzaehler")->isEnabled());
    EXPECT_TRUE(msgs_.shown().empty());
    klick(s, "wwNav031_cancel");   // "Abbruch" never deletes
    EXPECT_EQ(s.modusBuchstabe(), 'B');
    EXPECT_EQ(lesungen(), 1);

    klick(s, "wwNav031_Aend");
    klick(s, "wwNav031_Del");
    msgs_.answerNext(MsgAnswer::No);
    klick(s, "wwNav031_Del");
    EXPECT_EQ(msgs_.texts(), QStringList{"ACHTUNG:\r\n\r\nWollen Sie den Zählerstand \r\n-> Wasser A1: 500,000 vom 10.05.2021\r\n\r\n"
                                         "wirklich LÖSCHEN?"});
    EXPECT_EQ(lesungen(), 1);
    // One press is enough here, because the page is still in D after the No. With no answer queued
    // the question gets a Yes.
    klick(s, "wwNav031_Del");
    EXPECT_EQ(lesungen(), 0);
    EXPECT_EQ(zeilen(s), 0);
    EXPECT_EQ(s.modusBuchstabe(), 'B');
}
