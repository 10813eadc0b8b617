/*
 * Drives the cost page KostenSeite through its widgets and checks the result in VAKO015, in the
 * status label and in the messages. Each test shows object 2 of playground 1 and then works like a
 * user: "Neu" or "Ändern" opens a record for editing, and a successful save, a reassignment or a
 * cancel closes it. Message boxes are answered by the fixture's scripted service. Other windows
 * are replaced through WindowRegistry, whose entries and recorder are shared by the whole process,
 * so a test that sets them has to take them back.
 */
#include "playgrounds/SPP_Objekte_2_Kosten_form.h"

#include "core/DataModule.h"
#include "core/KundIdentErg.h"
#include "core/DatumFeld_form.h"
#include "core/Record.h"
#include "core/WindowRegistry.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "support/Kunde.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"

#include <QCheckBox>
#include <QDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

using playgrounds::KostenSeite;
using testsupport::bearbeite;
using testsupport::kind;

namespace {

class KostenFenster : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        // Title and description get the same text, so a cost record's TreeTitle can be compared
        // with the plain object name.
        const auto objekt = [&](int lfdNr, int art, const char* name) {
            testsupport::mitGenannten(conn(), "VAKO010", core::Record{{"Mandant", 1}, {"LfdNr", lfdNr}, {"ObjektArt", art}, {"Gruppe", 1},
                                                               {"ObjektBezeichnung", name}, {"TreeTitle", name}});
        };
        objekt(1, 1, "Nord");
        objekt(2, 2, "Nestschaukel");
        objekt(3, 2, "Rutsche");
        // Has to agree with row 2 above: a saved record takes lfdNr as LfdNr_VAKO010 and platz as
        // LfdNr_VAKO010_A.
        schaukel.lfdNr = 2;
        schaukel.platz = 1;
        schaukel.objektArt = 2;
        schaukel.platzName = "Nord";
        schaukel.objektName = "Nestschaukel";
    }
    // click() does nothing on a disabled button and reports nothing, so a wrongly disabled button
    // shows up only in the checks that follow.
    static void klick(KostenSeite& s, const char* knopf) { kind<QPushButton>(s, knopf)->click(); }
    static bool an(KostenSeite& s, const char* knopf) { return kind<QPushButton>(s, knopf)->isEnabled(); }
    static QString status(KostenSeite& s) { return kind<QLabel>(s, "PKostenstatus")->text(); }
    static int zeilen(KostenSeite& s) { return kind<QTableView>(s, "wwDBG015")->model()->rowCount(); }
    // Fills the four fields a record cannot be saved without, so the page must already be in new
    // or change mode. The voucher date is three days back, which the period test relies on: a list
    // starting yesterday does not contain it.
    static void tippeSatz(KostenSeite& s, const QString& vorgang, const QString& betrag) {
        kind<QComboBox>(s, "CBKostenArt_E")->setEditText("Reparatur");
        testsupport::tippeUndVerlasse(kind<core::DatumFeld>(s, "AdvDTPBelegDat"), QDate::currentDate().addDays(-3).toString("dd.MM.yyyy"));
        bearbeite(kind<QLineEdit>(s, "EdVorgang"), vorgang);
        bearbeite(kind<QLineEdit>(s, "EdBetrag"), betrag);
    }
    // Deleting a cost record marks it and leaves the row in the table, so the rows still valid are
    // those without a deletion date.
    int anzahl() { return conn().scalar("SELECT COUNT(*) FROM VAKO015 WHERE LoeDat IS NULL").toInt(); }

    playgrounds::ObjektBezug schaukel;
    // As a member it exists before a test builds its page and until the test ends, so every
    // message of the page ends up here.
    platform::ScriptedMessages msgs_;
};

TEST_F(KostenFenster, NewRecordWithAThousandsPointIsSavedAndSummed) {
    KostenSeite s(dm(), core::Bearbeitungsrechte::alle());
    s.zeige(schaukel);
    EXPECT_EQ(status(s), "INFO");
    EXPECT_EQ(kind<core::DatumFeld>(s, "DTP_KostenVon")->datum(), QDate(2000, 1, 1));
    // The list is still empty, so there is no row that "Ändern" could open.
    EXPECT_FALSE(an(s, "wwNav015_Aend")) << "nothing to change";

    klick(s, "wwNav015_Neu");
    EXPECT_EQ(status(s), "NEUER");
    EXPECT_EQ(s.modusBuchstabe(), 'I');
    // "Speichern" checks the box: an incomplete record is not saved
    klick(s, "wwNav015_Post");
    // One message collects everything that is missing. The page stays in new mode, so the user can
    // complete the record instead of starting again.
    ASSERT_EQ(msgs_.shown().size(), 1u);
    EXPECT_TRUE(msgs_.texts().at(0).startsWith("Fehler im Datensatz:"));
    EXPECT_EQ(anzahl(), 0);
    EXPECT_EQ(s.modusBuchstabe(), 'I');

    // The point groups thousands and the comma starts the decimals: 1234.5, which the sum then
    // shows with two decimals as 1.234,50.
    tippeSatz(s, "Kette erneuert", "1.234,5");
    EXPECT_TRUE(s.geaendert());
    kind<QLineEdit>(s, "EdBetrag")->editingFinished();
    // leaving the field changes nothing of what was typed: the save reads it as the German number it is
    EXPECT_EQ(kind<QLineEdit>(s, "EdBetrag")->text(), "1.234,5");
    klick(s, "wwNav015_Post");
    ASSERT_EQ(zeilen(s), 1) << msgs_.texts().join("|").toStdString();
    EXPECT_EQ(status(s), "INFO");
    EXPECT_FALSE(s.geaendert());
    EXPECT_EQ(kind<QLabel>(s, "lblsumme")->text(), "1.234,50");
    // From the 1st to the 3rd of January the voucher date falls in the previous year, and this
    // year's sum is then 0,00.
    EXPECT_EQ(kind<QLabel>(s, "lbljahressu")->text(), QDate::currentDate().addDays(-3).year() == QDate::currentDate().year() ? "1.234,50" : "0,00");
    EXPECT_EQ(conn().scalar("SELECT LfdNr_VAKO010_A FROM VAKO015").toInt(), 1);
}

TEST_F(KostenFenster, BudgetYearAndDepreciationAreCheckedAsTyped) {
    KostenSeite s(dm(), core::Bearbeitungsrechte::alle());
    s.zeige(schaukel);
    klick(s, "wwNav015_Neu");
    // The voucher date is entered first because the budget year is judged against its year: 21
    // becomes 2021, fits the voucher and brings no message.
    testsupport::tippeUndVerlasse(kind<core::DatumFeld>(s, "AdvDTPBelegDat"), "3.5.2021");
    auto* jahr = kind<QLineEdit>(s, "EdHHJahr");
    bearbeite(jahr, "21");
    jahr->editingFinished();
    EXPECT_EQ(jahr->text(), "2021");
    EXPECT_TRUE(msgs_.shown().empty());
    // Three digits are neither a short nor a full year, so the page reports them, and does so
    // exactly once.
    bearbeite(jahr, "202");
    jahr->editingFinished();
    EXPECT_EQ(msgs_.texts(), QStringList{playgrounds::kHHJahrStellen});
    // Emptied so that the next comparison sees only the message about the depreciation period.
    msgs_.clear();
    // The hint is expected straight after the edit; unlike the budget year, the test sends no
    // editingFinished() for this field.
    bearbeite(kind<QLineEdit>(s, "EdAbschrDauer"), "12");
    EXPECT_EQ(msgs_.texts(), QStringList{playgrounds::abschrDauerHinweis("12")});
}

TEST_F(KostenFenster, DeletingNeedsTheDeleteRightAndNamesTheRowEscDoesNotDelete) {
    testsupport::mitGenannten(conn(), "VAKO015", core::Record{{"LfdNr", 1}, {"LfdNr_VAKO010", 2}, {"LfdNr_VAKO010_A", 1}, {"KostenArt", "Kauf"},
                                                       {"BelegDat", QDate::currentDate()}, {"Vorgang", "Lieferung"}, {"Betrag", "10"}});
    // Only changing and creating are granted. The delete right keeps its default, and the button
    // has to be off even though the list has a row.
    core::Bearbeitungsrechte ohne;
    ohne.aendern = ohne.anlegen = true;
    KostenSeite eingeschraenkt(dm(), ohne);
    eingeschraenkt.zeige(schaukel);
    EXPECT_FALSE(an(eingeschraenkt, "BtnLoeKosten"));

    KostenSeite s(dm(), core::Bearbeitungsrechte::alle());
    s.zeige(schaukel);
    ASSERT_EQ(zeilen(s), 1);
    // Escape in the list must neither delete the current row nor ask about it.
    testsupport::taste(kind<QTableView>(s, "wwDBG015"), Qt::Key_Escape);
    EXPECT_EQ(anzahl(), 1);
    EXPECT_TRUE(msgs_.shown().empty());

    // The prepared No answers one question only. The first click therefore asks and keeps the row;
    // the second click has no prepared answer and the row is deleted.
    msgs_.answerNext(platform::MsgAnswer::No);
    klick(s, "BtnLoeKosten");
    ASSERT_EQ(msgs_.shown().size(), 1u);
    EXPECT_TRUE(msgs_.texts().at(0).contains("Vorgang: \"Lieferung\"")) << "the row it deletes, though the box is empty";
    EXPECT_EQ(anzahl(), 1);
    klick(s, "BtnLoeKosten");
    EXPECT_EQ(anzahl(), 0);
    EXPECT_EQ(zeilen(s), 0);
    EXPECT_EQ(status(s), "INFO");
}

TEST_F(KostenFenster, ObjAendBindsTheRecordToTheChosenObject) {
    testsupport::mitGenannten(conn(), "VAKO015", core::Record{{"LfdNr", 1}, {"LfdNr_VAKO010", 2}, {"LfdNr_VAKO010_A", 1}, {"KostenArt", "Kauf"},
                                                       {"BelegDat", QDate::currentDate()}, {"Vorgang", "Lieferung"}, {"Betrag", "10"}});
    QList<core::WindowCall> gerufen;
    // Takes the place of the object selection: it notes the call and returns object 3 of
    // playground 1 as the choice. The recorder holds a reference to gerufen and must not outlive
    // it.
    core::WindowRegistry::setRecorder([&](const core::WindowCall& c) {
        gerufen << c;
        return core::WindowResult{1, {{"Erg_LfdNr", 3}, {"Erg_Gruppe", 1}}};
    });
    KostenSeite s(dm(), core::Bearbeitungsrechte::alle());
    s.zeige(schaukel);
    // Rebinding needs a record opened for changing, so the button is off until "Ändern" has been
    // pressed.
    EXPECT_FALSE(an(s, "wwNav015_AendObj"));
    klick(s, "wwNav015_Aend");
    EXPECT_EQ(status(s), "ÄNDERN");
    EXPECT_EQ(kind<QLineEdit>(s, "EdVorgang")->text(), "Lieferung");
    klick(s, "wwNav015_AendObj");
    // Taken back before the first ASSERT: a failing one leaves the test at once, and the recorder
    // would then refer to a list that is gone.
    core::WindowRegistry::setRecorder({});
    ASSERT_EQ(gerufen.size(), 1);
    EXPECT_EQ(gerufen[0].className, "TFrm_SPPIdent");
    // value(7) returns an empty variant if fewer arguments were passed, so the test fails here
    // instead of reading past the end of the list.
    EXPECT_EQ(gerufen[0].args.value(7).toString(), ">1");
    // The question names the target as playground and object, here 1-3.
    EXPECT_TRUE(msgs_.contains("an das selektierte Objekt 1-3 binden?"));
    const db::Row r = *conn().first("SELECT * FROM VAKO015 WHERE LfdNr=1");
    // The record now belongs to object 3 and carries its title. No "Speichern" was pressed:
    // confirming the question writes the record and ends the change.
    EXPECT_EQ(r.toInt("LfdNr_VAKO010"), 3);
    EXPECT_EQ(r.str("TreeTitle"), "Rutsche");
    EXPECT_EQ(status(s), "INFO");
}

// A creditor search left with "Abbruch" leaves the row's creditor as it was; emptying its name lets it go.
TEST_F(KostenFenster, ACancelledCreditorSearchKeepsTheCreditor) {
    testsupport::mitGenannten(conn(), "VAKO015", core::Record{{"LfdNr", 1}, {"LfdNr_VAKO010", 2}, {"LfdNr_VAKO010_A", 1}, {"KostenArt", "Kauf"},
                                                       {"BelegDat", QDate::currentDate()}, {"Vorgang", "Lieferung"}, {"Betrag", "10"},
                                                       {"DebKredName", "Schlosserei Kunz"}, {"DebKredNr", 17}});
    core::WindowRegistry::add(core::kKundIdentWindow, [](QWidget*, core::TDataModule01&, const QVariantList&) { return core::WindowResult{}; });
    // Answers the search like a user who leaves it: Rejected and no values, so there is nothing to
    // take over into the record.
    core::WindowRegistry::setRecorder([](const core::WindowCall&) { return core::WindowResult{QDialog::Rejected, {}}; });
    KostenSeite s(dm(), core::Bearbeitungsrechte::alle());
    s.zeige(schaukel);
    klick(s, "wwNav015_Aend");
    // Changes another field, so that the save really writes the row and could lose the creditor
    // while doing so.
    bearbeite(kind<QLineEdit>(s, "EdVorgang"), "Lieferung und Montage");
    klick(s, "BtnAdrSuche");
    core::WindowRegistry::setRecorder({});
    // The registration is shared by all tests, so the window is removed again before the checks.
    core::WindowRegistry::remove(core::kKundIdentWindow);
    EXPECT_EQ(kind<QLineEdit>(s, "EdDebKred")->text(), "Schlosserei Kunz");
    klick(s, "wwNav015_Post");
    const db::Row r = *conn().first("SELECT * FROM VAKO015 WHERE LfdNr=1");
    EXPECT_EQ(r.str("Vorgang"), "Lieferung und Montage");
    EXPECT_EQ(r.toInt("DebKredNr"), 17) << "the creditor stays linked";
    EXPECT_EQ(r.str("DebKredName"), "Schlosserei Kunz");

    klick(s, "wwNav015_Aend");
    // Only the name is emptied; the save has to clear the number 17 with it, or the record would
    // still point to a creditor it no longer names.
    bearbeite(kind<QLineEdit>(s, "EdDebKred"), "");
    klick(s, "wwNav015_Post");
    EXPECT_EQ(conn().scalar("SELECT DebKredNr FROM VAKO015 WHERE LfdNr=1").toInt(), 0) << "an emptied name lets it go";
}

// A row saved while the list's kind or period would hide it: the list widens so that the saved row is the
// one shown, and "Ändern" then changes that row, not another.
TEST_F(KostenFenster, ARowSavedOutsideTheListsFilterIsTheOneShown) {
    testsupport::mitGenannten(conn(), "VAKO015", core::Record{{"LfdNr", 1}, {"LfdNr_VAKO010", 2}, {"LfdNr_VAKO010_A", 1}, {"KostenArt", "Kauf"},
                                                       {"BelegDat", QDate::currentDate()}, {"Vorgang", "Lieferung"}, {"Betrag", "10"}});
    // The second round keeps the row saved in the first. A period from yesterday hides that row,
    // three days old, so the list again starts with just the "Kauf" row of today.
    for (const bool nachArt : {true, false}) {
        SCOPED_TRACE(nachArt ? "kind filter" : "period");
        KostenSeite s(dm(), core::Bearbeitungsrechte::alle());
        s.zeige(schaukel);
        if (nachArt) kind<QComboBox>(s, "CBKostenArt")->setCurrentText("Kauf");
        else testsupport::tippeUndVerlasse(kind<core::DatumFeld>(s, "DTP_KostenVon"), QDate::currentDate().addDays(-1).toString("dd.MM.yyyy"));
        ASSERT_EQ(zeilen(s), 1);
        klick(s, "wwNav015_Neu");
        tippeSatz(s, nachArt ? "Kette erneuert" : "Seil getauscht", "12,50");   // "Reparatur", three days ago
        klick(s, "wwNav015_Post");
        ASSERT_EQ(status(s), "INFO") << msgs_.texts().join("|").toStdString();
        const int neu = conn().scalar("SELECT MAX(LfdNr) FROM VAKO015").toInt();
        // The current row is what matters, not merely that the new one is listed, because "Ändern"
        // opens the current row.
        const QModelIndex i = kind<QTableView>(s, "wwDBG015")->currentIndex();
        // An invalid index has no model, so the next line would read through a null pointer.
        ASSERT_TRUE(i.isValid());
        EXPECT_EQ(i.model()->index(i.row(), 6).data().toString(), nachArt ? "Kette erneuert" : "Seil getauscht");
        klick(s, "wwNav015_Aend");
        EXPECT_EQ(kind<QLineEdit>(s, "EdVorgang")->text(), nachArt ? "Kette erneuert" : "Seil getauscht");
        EXPECT_GT(neu, 1);
        // Leaves the change without writing, so the next round finds the rows as they were saved.
        klick(s, "wwNav015_cancel");
    }
}

} // namespace

namespace {

// The text is saved as typed, the kind without blanks at its ends, and a stored kind the user left alone
// stays exactly as stored while the text changes.
TEST_F(KostenFenster, TheSaveWritesWhatWasTypedAndLeavesAnUntouchedKindAsStored) {
    // The first case stores a kind with a leading blank, which must survive a save that does not
    // touch it. The second types blanks on both sides, which must be gone afterwards.
    const struct {
        const char* name;
        const char* art;          // stored
        const char* artGetippt;   // typed into the kind box, when not null
        const char* artDanach;
    } faelle[]{
        {"a kind left alone", " Kauf", nullptr, " Kauf"},
        {"a kind typed with blanks", "Kauf", " Reparatur ", "Reparatur"},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        // Really removes the row instead of marking it, so each case can use number 1 again.
        conn().execute("DELETE FROM VAKO015");
        testsupport::mitGenannten(conn(), "VAKO015", core::Record{{"LfdNr", 1}, {"LfdNr_VAKO010", 2}, {"LfdNr_VAKO010_A", 1}, {"KostenArt", fall.art},
                                                           {"BelegDat", QDate::currentDate()}, {"Vorgang", "Lieferung"}, {"Betrag", "10"}});
        KostenSeite s(dm(), core::Bearbeitungsrechte::alle());
        s.zeige(schaukel);
        klick(s, "wwNav015_Aend");
        // The leading blank and the apostrophe both have to reach the column unchanged.
        bearbeite(kind<QLineEdit>(s, "EdVorgang"), " Kinder's Lieferung");
        // With null the kind box is not touched at all; setting the same text again would already
        // count as typing.
        if (fall.artGetippt) kind<QComboBox>(s, "CBKostenArt_E")->setEditText(fall.artGetippt);
        klick(s, "wwNav015_Post");
        const db::Row r = *conn().first("SELECT * FROM VAKO015 WHERE LfdNr=1");
        EXPECT_EQ(r.str("Vorgang").toStdString(), " Kinder's Lieferung");
        EXPECT_EQ(r.str("KostenArt").toStdString(), std::string(fall.artDanach));
    }
}

} // namespace
