/*
 * Drives the start window of an inspection through its widgets and checks what is left in the data
 * module and the database. The fixture sets up an order and a chosen playground; the tests type a
 * date, press buttons or close the window, then count the header rows in VAKO020. A first start
 * writes one such row, a second window finds it and resumes it, and leaving without a start writes
 * none.
 */
#include "findings/Akt_Pruefung_form.h"

#include "core/DataModule.h"
#include "core/DatumFeld_form.h"
#include "core/Record.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "support/Kunde.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace findings;
using testsupport::kind;

namespace {

class AktPruefungForm : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        // The planned start ten days ahead brings up the warning and, counted back 30 days, gives
        // the earliest permitted date of 20 days ago.
        testsupport::mitGenannten(conn(), "VAKO061", {{"Mandant", 1}, {"LfdNr", 1}, {"AtrNrS", "2026-00007"}, {"AtrArt", "HU"}, {"Status", "1"},
                                               {"StartDatum", QDate::currentDate().addDays(10)}});
        dm().GlAtrNrS = "2026-00007";
        testsupport::schluesselDa(conn(), "VAKO061", "AtrNrS", "2026-00007");   // the order findings are documented on
        dm().GlParentLfdNr = 10;
        // the playground chosen; the staff member a finding is stamped with
        testsupport::zeilenDa(conn(), "VAKO010", {dm().GlParentLfdNr});
        testsupport::zeilenDa(conn(), "VAKO005", {dm().GlNKz.toInt()});
        dm().GlParentName = "Platz";
        dm().GlAktPrfArt = "H";
    }
    // A finding with ObjektArt 1 is the header of an inspection, so this counts the inspections
    // begun.
    int koepfe() { return conn().scalar("SELECT COUNT(*) FROM VAKO020 WHERE ObjektArt=1").toInt(); }
    platform::ScriptedMessages msgs_;
};

} // namespace

TEST_F(AktPruefungForm, StartsOnceThenShowsTheBegunInspection) {
    const QDate heute = QDate::currentDate();
    {
        // The scope ends this window before the next is built, so the second one has to find the
        // begun inspection in the data module and the database.
        TFrm_Akt_Pruefung f(dm());
        EXPECT_TRUE(msgs_.contains("ACHTUNG => Soll-Startdatum:"));
        auto* datum = kind<core::DatumFeld>(f, "Ed_PrfDatum");
        EXPECT_EQ(datum->von(), heute.addDays(-20));
        EXPECT_EQ(datum->bis(), heute);
        EXPECT_EQ(kind<QLabel>(f, "PAtrNrS")->text(), "2026-00007");
        testsupport::tippeUndVerlasse(datum, heute.addDays(1).toString("d.M.yy"));
        EXPECT_FALSE(datum->fehler().isEmpty()) << "a start after today is refused";
        testsupport::tippeUndVerlasse(datum, heute.addDays(-2).toString("d.M.yy"));
        EXPECT_TRUE(datum->fehler().isEmpty());
        kind<QPushButton>(f, "Btn_Start_Prf")->click();
        EXPECT_TRUE(f.b_neu);
        EXPECT_EQ(f.result(), QDialog::Accepted);
    }
    ASSERT_EQ(koepfe(), 1);
    TFrm_Akt_Pruefung f(dm());
    EXPECT_TRUE(kind<QLabel>(f, "lblplatzstatus")->text().startsWith(QString::fromUtf8("Prüfauftrag begonnen am: ")));
    EXPECT_TRUE(kind<core::DatumFeld>(f, "Ed_PrfDatum")->isReadOnly());
    EXPECT_EQ(kind<QPushButton>(f, "Btn_Start_Prf")->text(), "BEARBEITEN");
    kind<QPushButton>(f, "Btn_Start_Prf")->click();
    EXPECT_FALSE(f.b_neu);
    EXPECT_EQ(koepfe(), 1);
    // No date was typed into the second window; the one from the first start is carried on.
    EXPECT_EQ(dm().GlAktPrfDatum, heute.addDays(-2));
}

// The window left by "Abbrechen", Escape or the close box: each gives the start up alike, and no inspection
// date of an earlier start is left behind.
TEST_F(AktPruefungForm, EveryWayOutGivesTheStartUp) {
    for (const char* weg : {"Abbrechen", "Escape", "Schliessfeld"}) {
        SCOPED_TRACE(weg);
        // An old date is put in before each way out, so the value expected below cannot be left
        // over from the previous round.
        dm().GlAktPrfDatum = QDate::currentDate().addDays(-5);
        TFrm_Akt_Pruefung f(dm());
        f.show();
        // Escape is sent to the date field, not to the window, so the field must not keep the key
        // to itself.
        if (QString(weg) == "Abbrechen") kind<QPushButton>(f, "BtnCancelAnf")->click();
        else if (QString(weg) == "Escape") testsupport::taste(kind<core::DatumFeld>(f, "Ed_PrfDatum"), Qt::Key_Escape);
        else f.close();
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(f.result(), QDialog::Rejected);
        EXPECT_EQ(dm().GlAktPrfDatum, kAktOhneDatum);
    }
    EXPECT_EQ(koepfe(), 0);
}
