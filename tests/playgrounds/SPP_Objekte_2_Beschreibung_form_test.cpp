/*
 * Works the description panel for a playground and for an object, from showing through typing to
 * saving and showing again. The panel does not save by itself: it adds its input to the record's
 * data and writes its own tables from a callback inside the record's save. The fixture plays the
 * part of the surrounding form, so a failure after the panel has written can be tested too. The
 * results are read from the tables and from a second showing.
 */
#include "playgrounds/SPP_Objekte_2_Beschreibung_form.h"

#include "core/DataModule.h"
#include "core/Record.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "playgrounds/SPP_Objekte_2.h"
#include "support/Kunde.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

using playgrounds::BeschreibungPanel;
using playgrounds::ObjektBezug;
using testsupport::bearbeite;
using testsupport::kind;

namespace {

// Record 1 is a playground and record 2 a swing on it. The two references are filled by hand,
// since the panel picks its half by the object type.
class BeschreibungFenster : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        // A fatal failure in the base set-up leaves just that function, so without this check the
        // inserts would run on without a usable database.
        if (HasFatalFailure()) return;
        testsupport::kundeWaehlen(dm(), 5);
        core::insertRecord(conn(), "VAKO010", core::Record{{"Mandant", 1}, {"LfdNr", 1}, {"ObjektArt", 1}, {"Gruppe", 1},
                                                           {"ObjektBezeichnung", "Nord"}});
        core::insertRecord(conn(), "VAKO010", core::Record{{"Mandant", 1}, {"LfdNr", 2}, {"ObjektArt", 2}, {"Gruppe", 1},
                                                           {"ObjektBezeichnung", "Nestschaukel"},
                                                           {"HWartEmpf", "01000000010000000000"}});
        platz.lfdNr = platz.platz = 1;
        platz.objektArt = 1;
        schaukel.lfdNr = 2;
        schaukel.platz = 1;
        schaukel.objektArt = 2;
    }
    // The record's save as the form runs it: the panel writes inside it; only success clears its flags.
    bool speichere(BeschreibungPanel& p, int lfdNr, bool scheitert = false) {
        // The panel's input must be in the data before the save starts, while its own rows need
        // the record number and are written in the callback. Throwing after that write shows that
        // the whole save is undone.
        playgrounds::ObjektEingabe e;
        e.felder.set("ObjektBezeichnung", lfdNr == 1 ? "Nord" : "Nestschaukel");
        p.eingabeIn(e);
        playgrounds::SpeicherKontext k;
        k.modus = core::Modus::Aendern;
        k.lfdNr = lfdNr;
        k.objektArt = lfdNr == 1 ? 1 : 2;
        k.danach = [&](int nr) {
            p.schreibe(dm(), nr);
            if (scheitert) throw db::DbError("gescheitert");
        };
        const bool ok = playgrounds::speichereObjekt(dm(), e, k).ok();
        // Has to wait for the result: clearing the flags earlier would lose track of the input
        // when the save fails.
        if (ok) p.gespeichert();
        return ok;
    }
    // Counts the text lines of one kind for record 2, the swing; the playground is not counted
    // here.
    int zeilen(const char* sa) {
        return conn().scalar("SELECT COUNT(*) FROM VAKO018 WHERE LfdNr_VAKO010=? AND SA=?", {2, sa}).toInt();
    }

    ObjektBezug platz, schaukel;
    platform::ScriptedMessages msgs_;
};

TEST_F(BeschreibungFenster, APlaygroundsSignDetailsAndMarkAreSavedWithTheRecord) {
    BeschreibungPanel p(dm());
    int getippt = 0;
    // Called once per input by the user. Showing a record must not raise it, which the count of 2
    // after two clicks confirms.
    p.getippt = [&] { ++getippt; };
    p.zeige(platz);
    EXPECT_TRUE(p.zeigtPlatz());
    EXPECT_FALSE(kind<QWidget>(p, "PAllgDatenSPP")->isHidden());
    EXPECT_TRUE(kind<QWidget>(p, "PAllgDaten")->isHidden());
    // 0 means the playground has no detail row yet; after the save the label shows that row's
    // number, 1.
    EXPECT_EQ(kind<QLabel>(p, "lbllfdnr016")->text(), "0");
    EXPECT_FALSE(kind<QCheckBox>(p, "CBSPPSchild_Adr")->isEnabled()) << "not while the record is only shown";

    p.setzeBearbeitbar(true);
    kind<QCheckBox>(p, "CBSPPSchild_Adr")->click();
    EXPECT_TRUE(kind<QCheckBox>(p, "CBSPPSchild_Adr")->font().bold());
    kind<QRadioButton>(p, "RGSPP_Bewertung_1")->click();
    EXPECT_TRUE(p.geaendert());
    EXPECT_EQ(getippt, 2);

    ASSERT_FALSE(speichere(p, 1, true));
    EXPECT_TRUE(p.geaendert()) << "a failed save keeps the input pending";
    // The panel had already written its row when the error was thrown, so a count of 0 proves that
    // the write was rolled back with the record.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO016").toInt(), 0);
    ASSERT_TRUE(speichere(p, 1));
    EXPECT_FALSE(p.geaendert());
    const db::Row r = *conn().first("SELECT * FROM VAKO016 WHERE LfdNr_VAKO010=?", {1});
    // Twenty flags, the first of them for the address box; the separate field Schild records that
    // there is a sign at all.
    EXPECT_EQ(r.str("SchildAngaben"), "1" + QString(19, '0'));
    EXPECT_EQ(r.toInt("Schild"), 1);
    // The stored value is not the number in the button's name: button 1 is saved as 0.
    EXPECT_EQ(r.toInt("Bewertung"), 0);

    p.zeige(platz);
    EXPECT_EQ(kind<QLabel>(p, "lbllfdnr016")->text(), "1");
    EXPECT_TRUE(kind<QCheckBox>(p, "CBSPPSchild_Adr")->isChecked());
    EXPECT_TRUE(kind<QRadioButton>(p, "RGSPP_Bewertung_1")->isChecked());
    EXPECT_FALSE(p.geaendert()) << "showing is no input";

    bearbeite(kind<QLineEdit>(p, "EdPlatzFlaeche"), "12,5");
    // The check runs when editing ends, which Qt signals on Enter or loss of focus, so the test
    // sends the signal itself.
    emit kind<QLineEdit>(p, "EdPlatzFlaeche")->editingFinished();
    EXPECT_EQ(msgs_.texts(), QStringList{playgrounds::kEingabeNichtGanzzahlig});
}

TEST_F(BeschreibungFenster, AnObjectsLinesMaintenanceBoxesAndMeasures) {
    BeschreibungPanel p(dm());
    p.zeige(schaukel);
    EXPECT_FALSE(p.zeigtPlatz());
    // This box is the second flag of the stored string, and a ticked box is also shown in bold.
    EXPECT_TRUE(kind<QCheckBox>(p, "CBW_1t")->isChecked());
    EXPECT_TRUE(kind<QCheckBox>(p, "CBW_1t")->font().bold());
    EXPECT_FALSE(kind<QCheckBox>(p, "CBW_bedarf")->isChecked());

    p.setzeBearbeitbar(true);
    kind<QCheckBox>(p, "CBW_12m")->click();
    kind<QPlainTextEdit>(p, "MObjektbeschreibung")->setPlainText("Holz\n\nSeile erneuert");
    auto* gewicht = kind<QLineEdit>(p, "EDOMassKG");
    // The weight takes decimals with a comma and is put into a fixed form, "3,5" becoming "3.50".
    // The other measure takes whole numbers, so "viel" raises the single message expected below.
    bearbeite(gewicht, "3,5");
    emit gewicht->editingFinished();
    EXPECT_EQ(gewicht->text(), "3.50");
    bearbeite(kind<QLineEdit>(p, "edOMass3"), "viel");
    emit kind<QLineEdit>(p, "edOMass3")->editingFinished();
    EXPECT_EQ(msgs_.texts(), QStringList{playgrounds::kEingabeNichtGanzzahlig});
    // Emptied so that the rejected text is not part of the save that follows.
    bearbeite(kind<QLineEdit>(p, "edOMass3"), "");

    // Saves the same text twice. The count must stay at 3, the blank line included, which shows
    // that the old lines are replaced and not added to.
    for (int mal = 0; mal < 2; ++mal) {
        kind<QPlainTextEdit>(p, "MObjektbeschreibung")->setPlainText("Holz\n\nSeile erneuert");
        ASSERT_TRUE(speichere(p, 2));
    }
    EXPECT_EQ(zeilen("OB"), 3);
    // Each measure is a text row of its own kind, and the weight is stored in the form the field
    // showed.
    EXPECT_EQ(conn().scalar("SELECT Text FROM VAKO018 WHERE LfdNr_VAKO010=? AND SA='OMassKG'", {2}).toString(), "3.50");
    // The click set the ninth flag, the box for twelve months. The second is kept from before.
    EXPECT_EQ(conn().scalar("SELECT HWartEmpf FROM VAKO010 WHERE LfdNr=?", {2}).toString(), "01000000100000000000")
        << "nine boxes; the tenth flag is dropped";

    p.zeige(schaukel);
    EXPECT_EQ(kind<QPlainTextEdit>(p, "MObjektbeschreibung")->toPlainText(), "Holz\n\nSeile erneuert");
    EXPECT_TRUE(kind<QCheckBox>(p, "CBW_12m")->isChecked());

    // A copy, so the fixture's own reference keeps its flag. The panel was made editable above,
    // yet showing this record locks the text.
    ObjektBezug extern_ = schaukel;
    extern_.externeDb = true;
    p.zeige(extern_);
    EXPECT_TRUE(kind<QPlainTextEdit>(p, "MObjektbeschreibung")->isReadOnly()) << "the customer's own database";
}

} // namespace
