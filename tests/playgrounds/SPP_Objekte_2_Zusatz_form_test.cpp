/*
 * Drives the ZusatzSeite page on its own, without the form around it, and checks what it asks,
 * what it hands to the save and what it writes itself. Stored rows go in through fuelle, clicks
 * change the page, and eingabeIn returns the pending values. Lock release and permanent removal
 * stay pending in that input, while undoing a deletion writes to the database at once. The
 * callbacks set in SetUp stand in for the form, so bearbeitet has to match the state a test wants
 * before it clicks.
 */
#include "playgrounds/SPP_Objekte_2_Zusatz_form.h"

#include "core/DataModule.h"
#include "core/KundIdentErg.h"
#include "core/Record.h"
#include "core/WindowRegistry.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "support/Kunde.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"

#include <QCheckBox>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace playgrounds;
using core::Record;
using platform::MsgAnswer;
using testsupport::kind;

namespace {

// Fixture with one playground (row 1) and one object (row 2) in the same Gruppe 1. The object
// starts locked since 02.05.2024 with the reason "morsch", which later turns up in questions and
// card texts.
class ZusatzFenster : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so without this check the
        // set-up would go on without a usable database.
        if (HasFatalFailure()) return;
        testsupport::kundeWaehlen(dm(), 5);
        dm().GlLfdNr005 = 3;
        testsupport::zeilenDa(conn(), "VAKO005", {3});
        dm().GlZ1 = 1;
        zeile(1, 1, "Stadtpark");
        zeile(2, 2, "Schaukel");
        conn().execute("UPDATE VAKO010 SET SperrDatum=?, Status0Info=? WHERE LfdNr=?", {QDate(2024, 5, 2), QStringLiteral("morsch"), 2});
        seite.getippt = [this] { ++getippt; };
        seite.inBearbeitung = [this] { return bearbeitet; };
        seite.nachRueckgaengig = [this] { ++neuGelesen; };
        seite.darfRueckgaengig = [] { return true; };
    }
    void zeile(int lfdNr, int art, const QString& name) {
        testsupport::mitGenannten(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", lfdNr}, {"LfdNr_VAKO001", 5}, {"ObjektArt", art},
                                                     {"Gruppe", 1}, {"ObjektBezeichnung", name}, {"Dauer_Entf", "0"}});
    }
    db::Row satz(int lfdNr) { return *conn().first("SELECT * FROM VAKO010 WHERE LfdNr=?", {lfdNr}); }
    // Loads the stored row first and then opens the page for input. The flag is set before
    // setzeBearbeitbar, so the inBearbeitung callback already answers true when the page switches
    // over.
    void bearbeite(int lfdNr) {
        seite.fuelle(satz(lfdNr));
        bearbeitet = true;
        seite.setzeBearbeitbar(true);
    }
    void klick(const char* name) { kind<QPushButton>(seite, name)->click(); }
    ObjektEingabe eingabe() const {
        ObjektEingabe e;
        seite.eingabeIn(e);
        return e;
    }
    // The save of the form with the page's input.
    void speichere(int lfdNr, int art) {
        ObjektEingabe e = eingabe();
        // No form is there to supply the name, so it is taken from the stored row and the save
        // leaves it unchanged.
        e.felder.set("ObjektBezeichnung", satz(lfdNr).str("ObjektBezeichnung"));
        SpeicherKontext k;
        k.modus = Modus::Aendern;
        k.lfdNr = lfdNr;
        k.objektArt = art;
        const SpeicherErgebnis r = speichereObjekt(dm(), e, k);
        // An ASSERT in a helper leaves only the helper; the calling test runs on to its own
        // checks.
        ASSERT_TRUE(r.ok()) << r.message.toStdString();
    }
    QStringList kartei() {
        QStringList l;
        for (const db::Row& r : conn().select("SELECT Text FROM VAKO011 ORDER BY LfdNr")) l << r.str("Text");
        return l;
    }

    // Answers queued with answerNext are used up in order; a question with none queued counts as
    // yes, which several tests rely on.
    platform::ScriptedMessages msgs_;
    ZusatzSeite seite{dm()};
    bool bearbeitet = false;
    int getippt = 0, neuGelesen = 0;
};

TEST_F(ZusatzFenster, ReleasingALockIsWrittenWithTheSave) {
    bearbeite(2);
    // Two questions follow one click: whether to lift the lock, then whether to delete the reason.
    // The answers must be queued in that order.
    msgs_.answerNext(MsgAnswer::Yes);
    msgs_.answerNext(MsgAnswer::No);   // the reason stays
    klick("BtnEntSperr");
    ASSERT_EQ(msgs_.texts().size(), 2);
    EXPECT_EQ(msgs_.texts().at(0), "Aufhebung der Sperre:\r\n\r\nSoll die Sperrung des Objekts vom >02.05.2024< AUFGEHOBEN werden?");
    EXPECT_EQ(msgs_.texts().at(1), kHinweisLoeschenFrage);
    EXPECT_GT(getippt, 0);
    EXPECT_TRUE(kartei().isEmpty()) << "nothing is written before the save";
    speichere(2, 2);
    EXPECT_TRUE(satz(2).isNull("SperrDatum"));
    EXPECT_EQ(satz(2).str("Status0Info"), "morsch");
    // The card text names the playground before the object. Row 2 holds only its own name, so
    // "Stadtpark" comes from row 1 of the same Gruppe.
    EXPECT_EQ(kartei(), QStringList{" OBJEKT-Sperrung AUFGEHOBEN | Stadtpark | Schaukel"});

    msgs_.clear();
    // Filling the page again loads the saved row, which now has neither a lock date nor a removal,
    // so both buttons have nothing to take back.
    seite.fuelle(satz(2));
    klick("BtnEntSperr");
    klick("BtnObjektZurueck");
    EXPECT_EQ(msgs_.texts(), (QStringList{kKeineSperrung, kNichtEntfernt})) << "without a date they only inform";
}

TEST_F(ZusatzFenster, PermanentRemovalAsksForAPlaygroundAndDatesTheRemoval) {
    auto* box = kind<QCheckBox>(seite, "CBDauer_Entf");
    bearbeite(1);
    msgs_.answerNext(MsgAnswer::No);
    box->click();
    EXPECT_FALSE(box->isChecked());
    ASSERT_EQ(msgs_.texts().size(), 1);
    EXPECT_TRUE(msgs_.texts().at(0).startsWith("ACHTUNG ACHTUNG:\r\n\r\nSoll der GESAMTE PLATZ:\r\n> Stadtpark"));

    msgs_.clear();
    bearbeite(2);
    box->click();
    EXPECT_TRUE(msgs_.texts().isEmpty()) << "an object is not asked about";
    ObjektEingabe e = eingabe();
    // The tick is so far only in the page's input. The object's card text is built from today's
    // date, the playground "Stadtpark", the object "Schaukel" and its stored reason "morsch" in
    // brackets.
    EXPECT_TRUE(e.dauerhaftEntfernt);
    EXPECT_EQ(e.felder.value("EntferntDat").toDate(), QDate::currentDate());
    EXPECT_EQ(e.karteiText, "dauerhaft Entfernt (OV): " + QDate::currentDate().toString("dd.MM.yyyy") + " | Stadtpark | Schaukel (morsch)");

    box->click();   // taken back at once: asked, then nothing is removed
    EXPECT_TRUE(msgs_.contains("Zurückgesetzt werden?"));
    e = eingabe();
    EXPECT_FALSE(e.dauerhaftEntfernt);
    EXPECT_TRUE(e.felder.value("EntferntDat").isNull());

    // Only the flag changes here; setzeBearbeitbar is not called again. The page therefore has to
    // ask the callback at the click instead of relying on the state it was last given.
    bearbeitet = false;   // outside the edit state the box does not change
    box->click();
    EXPECT_FALSE(box->isChecked());
}

TEST_F(ZusatzFenster, UndoOfADeletionAsksWithTheObjectsAndRestoresEveryRow) {
    // Without a WHERE this marks rows 1 and 2. Row 3 is added afterwards and gets its own older
    // date and no LoeKenn, so the test shows that the undo does not depend on equal deletion
    // marks.
    conn().execute("UPDATE VAKO010 SET LoeDat=?, LoeKenn='1'", {QDate(2024, 3, 1)});
    zeile(3, 2, "Rutsche");
    conn().execute("UPDATE VAKO010 SET LoeDat=?, Dauer_Entf=9 WHERE LfdNr=?", {QDate(2022, 1, 1), 3});
    seite.fuelle(satz(1));
    seite.setzeBearbeitbar(false);
    klick("BtnEntLoe");
    ASSERT_EQ(msgs_.texts().size(), 1);
    // The count leaves out the playground itself: rows 2 and 3 make 2 objects, and the date is
    // that of row 1.
    EXPECT_TRUE(msgs_.texts().at(0).contains(">01.03.2024<\r\nincl. 2 zugehörigen Objekten\r\n"));
    for (const int n : {1, 2, 3}) EXPECT_TRUE(satz(n).isNull("LoeDat") && satz(n).isNull("Dauer_Entf")) << n;
    EXPECT_EQ(kartei().size(), 3);
    // Three rows are restored and three card entries written, but the form is told to read again
    // just once.
    EXPECT_EQ(neuGelesen, 1);
    EXPECT_TRUE(eingabe().felder.value("LoeDat").isNull());
}

TEST_F(ZusatzFenster, ArticleAndMakerSearchFillTheMakerFieldsAndLeaveTheFormsRights) {
    bearbeite(2);
    dm().GlServiceLogin = true;   // passes the check for "Artikel-Verwaltung" with every right
    // A mixed pattern of rights, 0 1 1 0 0, makes a missing restore visible: the service log-in
    // grants every right during the article check, which would leave other values behind.
    dm().GlZ1 = 0;
    dm().GlZ2 = dm().GlZ3 = 1;
    dm().GlZ4 = dm().GlZ5 = 0;
    core::WindowRegistry::add(core::kKundIdentWindow, [](QWidget*, core::TDataModule01&, const QVariantList&) {
        return core::WindowResult{};
    });
    QList<core::WindowCall> calls;
    // The recorder answers both searches: the customer window yields a maker, and another class
    // name gets the article. It refers to the local list calls and must not outlive it.
    core::WindowRegistry::setRecorder([&](const core::WindowCall& c) {
        calls << c;
        if (c.className == core::kKundIdentWindow) {
            core::KundIdentErg k;
            k.Erg_LfdNr = 9;
            k.Erg_Name1 = "Spielbau";
            k.Erg_name2 = "GmbH";
            return core::WindowResult{core::WindowResult::Accepted, core::kundIdentFields(k)};
        }
        return core::WindowResult{core::WindowResult::Accepted, {{"Erg_ArtNr", "A-100"}, {"Erg_Bezeichnung", "Nestschaukel"},
                                                                  {"Erg_Hersteller", "Spielgeräte AG"}, {"Erg_LfdNrHL", 44}}};
    });
    klick("BtnSuchArtNr");
    ObjektEingabe e = eingabe();
    EXPECT_EQ(e.felder.str("Modellname"), "Nestschaukel");
    EXPECT_EQ(e.felder.str("HArtNr"), "A-100");
    EXPECT_EQ(e.felder.str("Hersteller"), "Spielgeräte AG");
    EXPECT_EQ(e.felder.value("LfdNr_Hersteller").toInt(), 44);
    EXPECT_EQ((QList<int>{dm().GlZ1, dm().GlZ2, dm().GlZ3, dm().GlZ4, dm().GlZ5}), (QList<int>{0, 1, 1, 0, 0}))
        << "the rights are the form's again";

    klick("BtnSuchHersteller");
    // Taken out before the next ASSERT, which could leave the test early with the recorder still
    // pointing at the local list.
    core::WindowRegistry::setRecorder({});
    core::WindowRegistry::remove(core::kKundIdentWindow);
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls.at(0).className, "TFrm_ArtikelVw");
    EXPECT_EQ(calls.at(0).args, (QVariantList{true, QString(), QString(), 0, 0}));
    EXPECT_EQ(calls.at(1).args, (QVariantList{"L", "U", false, "0"}));
    e = eingabe();
    // Both name parts are joined with one blank, and the number 9 replaces the 44 from the
    // article, so name and number keep belonging to the same maker.
    EXPECT_EQ(e.felder.str("Hersteller"), "Spielbau GmbH");
    EXPECT_EQ(e.felder.value("LfdNr_Hersteller").toInt(), 9);
}

} // namespace
