/*
 * Drives the VPN, communication and customer windows through their child widgets, which are looked
 * up by type and object name. The fixture puts contact 5 into a test database and grants a right
 * through the data module. The tests then build a form on the stack, click or edit in it, and
 * compare the widgets and their models with what is expected, in one case also with the stored
 * row. Questions to the user are answered by a scripted message service, and the customer form's
 * calls to other windows are caught by a recorder.
 */
#include "contacts/Vako_Install_form.h"
#include "contacts/Vako_Kommunikation_form.h"
#include "contacts/Vako_Kunden_form.h"

#include "core/DataModule.h"
#include "core/Record.h"
#include "core/WindowRegistry.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

using contacts::TFrm_Komm_Uebers;
using contacts::TFrm_VPNVw;

using testsupport::kind;

namespace {

class InstallFenster : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        // A fatal failure inside the base set-up leaves just that function, so it has to be asked
        // for here before the connection is used.
        if (HasFatalFailure()) return;
        // GlZ1 alone allows both creating and changing; the test for the disabled button takes it
        // away again.
        dm().GlZ1 = 1;
        core::insertRecord(conn(), "VAKO001", core::Record{{"Mandant", 1}, {"LfdNr", 5}, {"KdNr", "00005"}, {"SuchName", "SANDKASTEN"},
                                                           {"Name1", "Sandkasten GmbH"}, {"Ort", "Bonn"}, {"Telefon", "0228 123"},
                                                           {"EMail", "info@sandkasten.de"}, {"AdrArt", "1000000000"}});
    }
    // Finds the column by its header text, so the tests do not depend on column order. A missing
    // header gives "?", which fails the comparison instead of reading a wrong cell.
    static QString zelle(const QAbstractItemModel& m, int row, const QString& spalte) {
        for (int c = 0; c < m.columnCount(); ++c)
            if (m.headerData(c, Qt::Horizontal).toString() == spalte) return m.index(row, c).data().toString();
        return "?";
    }
    platform::ScriptedMessages msgs_;
};

TEST_F(InstallFenster, AnlegenAsksThenShowsTheSetAndAValueIsChangedInTheGrid) {
    TFrm_VPNVw f(dm(), 5, "Sandkasten GmbH  in Bonn");
    ASSERT_FALSE(f.startFehlgeschlagen());
    EXPECT_EQ(kind<QLineEdit>(f, "EdKunde")->text(), "Sandkasten GmbH  in Bonn");
    EXPECT_EQ(kind<QLineEdit>(f, "EdLfdNr")->text(), "5");
    EXPECT_EQ(kind<QLabel>(f, "PStatus")->text(), "INFO");
    QAbstractItemModel& m = *kind<QTableView>(f, "Grid")->model();
    EXPECT_EQ(m.rowCount(), 0);

    // The queued No serves the first click: the question is shown and no row appears. Nothing is
    // queued for the second click, so creating the set there relies on the script's default
    // answer.
    msgs_.answerNext(platform::MsgAnswer::No);
    kind<QPushButton>(f, "BtnAnlegen")->click();
    EXPECT_EQ(msgs_.texts(), QStringList{"Verarbeitungs-Frage:\r\n\r\nWollen Sie für den Kunden \r\nSandkasten GmbH  in Bonn\r\n"
                                         "die Daten für einen VPN erfassen?"});
    EXPECT_EQ(m.rowCount(), 0);

    kind<QPushButton>(f, "BtnAnlegen")->click();   // yes
    ASSERT_EQ(m.rowCount(), 26);
    EXPECT_EQ(zelle(m, 1, "Bezeichnung"), "DBName");
    EXPECT_EQ(zelle(m, 1, "Inhalt"), "VAKO_1");
    EXPECT_EQ(zelle(m, 1, "LfdNr_VAKO001"), "5");

    // Position of the column Inhalt. The model index needs a number, and the header lookup in
    // zelle works for reading only.
    const int inhalt = 8;
    ASSERT_TRUE(m.flags(m.index(0, inhalt)) & Qt::ItemIsEditable);
    EXPECT_FALSE(m.flags(m.index(0, 0)) & Qt::ItemIsEditable);
    ASSERT_TRUE(m.setData(m.index(0, inhalt), "srv-db01", Qt::EditRole));
    EXPECT_EQ(zelle(m, 0, "Inhalt"), "srv-db01");
    // Read past the model, straight from the table, to prove that setData reached the database and
    // not just the grid's own copy.
    EXPECT_EQ(conn().first("SELECT Inhalt FROM VAKO092 WHERE Bezeichnung='DBServer'")->str("Inhalt"), "srv-db01");
}

TEST_F(InstallFenster, WithoutFullAccessOrWriteRightAnlegenIsDisabled) {
    dm().GlZ1 = 0;
    // GlZ2 without the other flags permits neither creating nor changing, yet closing and printing
    // stay available.
    dm().GlZ2 = 1;
    TFrm_VPNVw f(dm(), 5, "Sandkasten");
    EXPECT_FALSE(kind<QPushButton>(f, "BtnAnlegen")->isEnabled());
    EXPECT_TRUE(kind<QPushButton>(f, "BtnSchliessen")->isEnabled());
    EXPECT_TRUE(kind<QPushButton>(f, "BtnDrucken")->isEnabled());
}

TEST_F(InstallFenster, CommunicationWindowListsTheContact) {
    TFrm_Komm_Uebers f(dm(), 5, "Sandkasten GmbH");
    EXPECT_EQ(f.windowTitle(), "Quorvik               Kommunikation");
    EXPECT_EQ(kind<QLabel>(f, "lblKopf")->text(), "Kommunikation: Sandkasten GmbH");
    auto* grid = kind<QTableWidget>(f, "Grid");
    // Two headings plus Telefon and EMail. The contact has no fax, mobile or web address, and
    // those get no row.
    ASSERT_EQ(grid->rowCount(), 4);
    EXPECT_EQ(grid->item(1, 0)->text(), "Telefon");
    EXPECT_EQ(grid->item(2, 0)->text(), "EMail");
    EXPECT_EQ(grid->item(2, 1)->text(), "info@sandkasten.de");
    EXPECT_EQ(grid->item(3, 0)->text(), ">>> alte JYM:");
    // The timer fires once exec() runs its event loop, so the resize reaches a shown dialog. The
    // click on BtnVerlassen ends that loop; without it exec() would not return. The tenth is taken
    // from the full width: 800 / 4 = 200 for the kind, and 800 - 200 - 80 = 520 for the value.
    QTimer::singleShot(0, &f, [&f, grid] {
        f.resize(800, 400);   // a quarter for the kind, the rest less a tenth for the value
        EXPECT_EQ(grid->columnWidth(0), 200);
        EXPECT_EQ(grid->columnWidth(1), 520);
        kind<QPushButton>(f, "BtnVerlassen")->click();
    });
    EXPECT_EQ(f.exec(), QDialog::Rejected);
}

TEST_F(InstallFenster, CustomerFormOpensBothWindowsForTheShownContact) {
    dm().GlZugriff = 99;
    dm().GlServiceLogin = true;
    QList<core::WindowCall> calls;
    // The recorder supplies the result itself, so a click comes back at once with Accepted and
    // leaves its class name and arguments in calls.
    core::WindowRegistry::setRecorder([&](const core::WindowCall& c) {
        calls << c;
        return core::WindowResult{core::WindowResult::Accepted, {}};
    });
    contacts::TFrm_Kunden kunden(dm(), QLatin1Char('I'), QLatin1Char('A'), QLatin1Char('M'), "5");
    ASSERT_FALSE(kunden.startFehlgeschlagen());
    const QString name = kind<QLabel>(kunden, "lblName")->text();
    kind<QPushButton>(kunden, "BtnVPN")->click();
    kind<QPushButton>(kunden, "BtnKomm")->click();
    // The registry is static and the recorder holds calls by reference, so it must be gone before
    // calls goes out of scope.
    core::WindowRegistry::setRecorder({});
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls.at(0).className, "TFrm_VPNVw");
    EXPECT_EQ(calls.at(0).args, (QVariantList{5, name}));
    EXPECT_EQ(calls.at(1).className, "TFrm_Komm_Uebers");
    EXPECT_EQ(calls.at(1).args, (QVariantList{5, name}));
}

} // namespace
