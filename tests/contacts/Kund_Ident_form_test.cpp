/*
 * Opens the contact search dialog on a small table of contacts and works it through its own
 * widgets: keys into the search fields, mouse events on the grid, clicks on its buttons. Each test
 * builds a dialog, shows it, finds the widgets by object name, acts, and then reads the hit count,
 * the grid and the result fields that a caller would read after closing. The constructor arguments
 * for kind, caller, new-contact permission and name decide what the window shows at the start.
 * What the search finds for each field is tested on the query itself; here the concern is when it
 * runs and which row is handed back.
 */
#include "contacts/Kund_Ident_form.h"

#include "core/DataModule.h"
#include "platform/MessageService.h"
#include "support/Kunde.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

using contacts::TFrm_KundIdent;

using testsupport::kind;
using testsupport::taste;
using testsupport::tippe;
using testsupport::warteBis;

namespace {

// Four contacts are enough to tell the filters apart: 1 and 2 are customers, 2 is also a supplier,
// 3 and 6 are neither. Numbers 1 and 6 share the beginning "Müller" in Name1, while only 6 has the
// umlaut in SuchName.
class KundIdentWindow : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        // A fatal failure in the base SetUp ends just that function, so without this check the
        // inserts below would still run.
        if (HasFatalFailure()) return;
        // Any name but that of the business database, VAKO_001, will do: there the kind panel
        // shows for every kind, and the check that it is hidden for 'K' would fail.
        dm().DBName = QStringLiteral("VAKO_7");
        const char* rows[][6] = {
            // LfdNr, TreeTitle, AdrArt, SuchName, Name1, Telefon
            {"1", "B", "1000000000", "MUELLER", "Müller GmbH", "0221 1"},
            {"2", "A", "1010000000", "OBRIEN", "O'Brien & Sons", ""},
            {"3", "", "0001000000", "MEIER", "Meier", ""},
            {"6", "", "0100000000", "MÜLLER FILIALE", "Müller Filiale Bonn", ""},
        };
        for (const auto& r : rows)
            conn().execute(QStringLiteral("INSERT INTO VAKO001 (Mandant, LfdNr, TreeTitle, AdrArt, SuchName, Name1, Telefon) "
                                          "VALUES (?, ?, ?, ?, ?, ?, ?)"),{1, QString::fromUtf8(r[0]).toInt(), orNull(r[1]), orNull(r[2]), orNull(r[3]), orNull(r[4]), orNull(r[5])});
    }
    // An empty text becomes NULL, so contacts 3 and 6 have no TreeTitle at all. The pointer itself
    // must not be null, as its first character is read.
    static QVariant orNull(const char* s) { return *s ? QVariant(QString::fromUtf8(s)) : QVariant(); }

    // Column 0 of the grid holds the running number, so a row can be identified whatever the sort
    // order.
    static int gridLfdNr(const QWidget& dlg, int row) {
        auto* grid = kind<QTableView>(dlg, "wwDBGrid1");
        return grid->model()->index(row, 0).data().toInt();
    }
    // Handles the events that showing the window has queued, so that the checks start from a
    // settled dialog.
    static void showAndSettle(QWidget& w) {
        w.show();
        QApplication::processEvents();
    }
};

} // namespace

// The count label serves as the sign that a search has run: 4 for the whole table, 2 once "MÜLL"
// has been looked for.
TEST_F(KundIdentWindow, TypingSearchesAfterAPauseAndEnterPicks) {
    TFrm_KundIdent dlg(dm(), QLatin1Char(' '), QLatin1Char('S'), false, QString());
    showAndSettle(dlg);
    auto* count = kind<QLabel>(dlg, "lblanzfound");
    auto* name1 = kind<QLineEdit>(dlg, "s_name1");
    EXPECT_EQ(count->text(), QStringLiteral("4"));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Identifikation/Suche"));

    tippe(name1, QStringLiteral("MÜLL"));
    EXPECT_EQ(name1->text(), QStringLiteral("MÜLL"));
    EXPECT_EQ(count->text(), QStringLiteral("4"));   // no search while typing goes on
    // Waits for the delayed search by its effect rather than for a fixed time, so the length of
    // the pause can change without breaking the test.
    warteBis([&] { return count->text() == QLatin1String("2"); });
    EXPECT_EQ(count->text(), QStringLiteral("2"));
    EXPECT_EQ(gridLfdNr(dlg, 0), 6);   // ordered by Name1
    EXPECT_EQ(gridLfdNr(dlg, 1), 1);

    taste(name1, Qt::Key_Down);   // Down in a search field moves through the hits
    EXPECT_TRUE(kind<QFrame>(dlg, "PErgebnis")->isVisible());
    // The list starts on row 0, contact 6. Down moved to row 1, so Return in the search field must
    // hand back contact 1, not the first hit.
    taste(name1, Qt::Key_Return);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.Erg_LfdNr, 1);
    EXPECT_EQ(dlg.Erg_Name1, QStringLiteral("Müller GmbH"));
    EXPECT_EQ(dlg.ergebnis().Erg_Tel1, QStringLiteral("0221 1"));
}

TEST_F(KundIdentWindow, EnterRightAfterTypingPicksFromWhatWasTyped) {
    TFrm_KundIdent dlg(dm(), QLatin1Char(' '), QLatin1Char('S'), false, QString());
    showAndSettle(dlg);
    auto* sname = kind<QLineEdit>(dlg, "s_suchname");
    tippe(sname, QStringLiteral("o'b"));
    // There is no wait here on purpose: the search for "o'b" is still pending. Enter has to run it
    // before picking, or the row would come from the unfiltered list of four.
    taste(sname, Qt::Key_Enter);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.Erg_LfdNr, 2);
}

TEST_F(KundIdentWindow, DoubleClickPicksTheRowAndEscapeCancels) {
    TFrm_KundIdent dlg(dm(), QLatin1Char(' '), QLatin1Char('S'), false, QString());
    showAndSettle(dlg);
    auto* grid = kind<QTableView>(dlg, "wwDBGrid1");
    ASSERT_GE(grid->model()->rowCount(), 2);
    // Row 1 is used because a dialog that ignored the click and took the first row would then give
    // a different number. It is read before the click, while the list is unchanged.
    const int want = gridLfdNr(dlg, 1);
    const QPoint at = grid->visualRect(grid->model()->index(1, 2)).center();
    // A table view receives its mouse events on the viewport, in viewport coordinates, which is
    // also what visualRect returns. Press and release come before the double click, as with a real
    // mouse.
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick}) {
        QMouseEvent e(t, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid->viewport(), &e);
    }
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.Erg_LfdNr, want);

    TFrm_KundIdent other(dm(), QLatin1Char(' '), QLatin1Char('S'), false, QString());
    showAndSettle(other);
    taste(kind<QLineEdit>(other, "s_name2"), Qt::Key_Escape);
    EXPECT_EQ(other.result(), QDialog::Rejected);
    // Cancelling leaves number 0 and no wish for a new contact, so a caller can tell it from both
    // a pick and "Neu".
    EXPECT_EQ(other.Erg_LfdNr, 0);
    EXPECT_FALSE(other.Erg_Neu);
}

// Contact 3 is the active customer throughout, yet just the window without a kind opens on it. The
// two with a kind list their kind instead.
TEST_F(KundIdentWindow, OpensOnTheActiveCustomerOrTheKind) {
    testsupport::kundeWaehlen(dm(), 3);
    TFrm_KundIdent active(dm(), QLatin1Char(' '), QLatin1Char('U'), false, QString());
    showAndSettle(active);
    auto* lfdnr = kind<QLineEdit>(active, "s_lfdnr");
    EXPECT_EQ(lfdnr->text(), QStringLiteral("3"));
    EXPECT_TRUE(lfdnr->styleSheet().contains(QLatin1String("yellow")));
    EXPECT_EQ(kind<QLabel>(active, "lblanzfound")->text(), QStringLiteral("1"));
    EXPECT_FALSE(kind<QFrame>(active, "PAdrArt")->isHidden());
    EXPECT_TRUE(kind<QPushButton>(active, "BtnNeu")->isHidden());

    // The name "0" stands for no name. Taken as a search text it would find nothing, since no
    // Name1 here contains a 0, and the count below would be 0 instead of 2.
    TFrm_KundIdent customers(dm(), QLatin1Char('K'), QLatin1Char('U'), false, QStringLiteral("0"));
    showAndSettle(customers);
    EXPECT_TRUE(kind<QFrame>(customers, "PAdrArt")->isHidden());
    EXPECT_TRUE(kind<QCheckBox>(customers, "CBKunde")->isChecked());
    EXPECT_EQ(kind<QLabel>(customers, "lblanzfound")->text(), QStringLiteral("2"));
    EXPECT_EQ(gridLfdNr(customers, 0), 2);   // by TreeTitle

    // Kind and name both narrow the start: contact 2 is the one supplier, and the apostrophe in
    // its name must get through the query.
    TFrm_KundIdent suppliers(dm(), QLatin1Char('L'), QLatin1Char('U'), false, QStringLiteral("o'brien"));
    showAndSettle(suppliers);
    EXPECT_EQ(kind<QLineEdit>(suppliers, "s_name1")->text(), QStringLiteral("o'brien"));
    EXPECT_EQ(kind<QLabel>(suppliers, "lblanzfound")->text(), QStringLiteral("1"));
    EXPECT_EQ(gridLfdNr(suppliers, 0), 2);

    // a second click on a title sorts it the other way
    auto* header = kind<QTableView>(customers, "wwDBGrid1")->horizontalHeader();
    // The signal is emitted directly in place of a mouse click. The list stood in TreeTitle order,
    // 2 then 1; the first click on the number column sorts upwards and puts 1 on top, the next one
    // downwards and puts 2 there.
    Q_EMIT header->sectionClicked(0);
    EXPECT_EQ(gridLfdNr(customers, 0), 1);
    Q_EMIT header->sectionClicked(0);
    EXPECT_EQ(gridLfdNr(customers, 0), 2);
}

TEST_F(KundIdentWindow, NeuNeedsTheRightAndHandsBackTheTypedTexts) {
    TFrm_KundIdent dlg(dm(), QLatin1Char('A'), QLatin1Char('U'), true, QString());
    QStringList asked;
    bool allowed = false;
    // Replaces the lookup of the user's rights. Both variables are captured by reference, so the
    // same dialog can be refused first and allowed later.
    dlg.rightsCheck = [&](const QString& f) {
        asked << f;
        return allowed;
    };
    showAndSettle(dlg);
    kind<QLineEdit>(dlg, "s_name1")->setText(QStringLiteral("Neue Firma"));
    kind<QLineEdit>(dlg, "s_telefon")->setText(QStringLiteral("0221 9"));
    auto* neu = kind<QPushButton>(dlg, "BtnNeu");
    neu->click();
    EXPECT_TRUE(dlg.isVisible());
    // The right is asked for once per click, and a refusal leaves the dialog open with its texts.
    EXPECT_EQ(asked, QStringList{QStringLiteral("Adress-Verwaltung")});

    allowed = true;
    neu->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(dlg.Erg_Neu);
    EXPECT_EQ(dlg.Erg_LfdNr, 0);
    EXPECT_EQ(dlg.Erg_Name1, QStringLiteral("Neue Firma"));
    // The typed telephone number is not handed over, although the name is.
    EXPECT_TRUE(dlg.Erg_Tel1.isEmpty());
}

// Without a replaced rightsCheck the dialog falls back on the user's own rights, which the fixture
// does not grant. The scripted messages catch the refusal, which would otherwise wait for a user.
TEST_F(KundIdentWindow, NeuChecksTheUsersRightsByDefault) {
    platform::ScriptedMessages msgs;
    TFrm_KundIdent dlg(dm(), QLatin1Char('A'), QLatin1Char('U'), true, QString());
    showAndSettle(dlg);
    kind<QPushButton>(dlg, "BtnNeu")->click();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_FALSE(dlg.Erg_Neu);
    EXPECT_TRUE(msgs.contains(QStringLiteral("Adress-Verwaltung")));
}
