/*
 * Tries out the form helpers on real Qt widgets: reporting edits to an EditState, showing the mode
 * in a label, moving the focus to the field of a named column, and labels for creation, change and
 * deletion stamps. The tests share nothing and build their own widgets, so they run in any order,
 * but a QApplication has to exist first.
 */
#include "core/FormBits_form.h"

#include "db/Connection.h"
#include "support/FormDriver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <gtest/gtest.h>
#include <memory>

using core::EditState;
using core::Modus;

namespace {

// The binding marks what the user types; what the program fills while loading is no change.
TEST(FormBits, TypingMarksTheEditStateFillingDoesNot) {
    EditState state;
    auto zeile = std::make_unique<QLineEdit>();
    auto text = std::make_unique<QPlainTextEdit>();
    auto wahl = std::make_unique<QComboBox>();
    wahl->addItems({"A", "S"});
    auto haken = std::make_unique<QCheckBox>();
    bool laden = false;
    // laden is captured by reference, so the guard sees its value at the moment a widget signals,
    // not the one it had when the binding was made.
    core::meldeAenderungen(state, {zeile.get(), text.get(), wahl.get(), haken.get()}, [&] { return laden; });
    state.wechsle(Modus::Aendern);

    // laden is still false here: for a line edit the binding itself has to tell typing from
    // setText, while the other three are filled under the flag.
    zeile->setText("vom Programm");
    laden = true;
    text->setPlainText("geladen");
    wahl->setCurrentIndex(1);
    haken->setChecked(true);
    laden = false;
    EXPECT_FALSE(state.geaendert());

    // These values must differ from the current ones, since Qt signals no change otherwise: the
    // index goes from 1 to 0, the check mark from true to false.
    const std::function<void()> eingaben[] = {
        [&] { testsupport::tippe(zeile.get(), "x"); },
        [&] { text->setPlainText("getippt"); },
        [&] { wahl->setCurrentIndex(0); },
        [&] { haken->setChecked(false); },
    };
    for (const auto& eingabe : eingaben) {
        state.geladen();
        eingabe();
        EXPECT_TRUE(state.geaendert());
    }
}

TEST(FormBits, StatusPanelAndFocusByColumn) {
    QLabel status;
    core::zeigeModus(&status, Modus::Neu);
    EXPECT_EQ(status.text(), "Neu");
    EXPECT_EQ(status.styleSheet(), "background: blue; color: white;");
    core::zeigeModus(&status, Modus::Info);
    EXPECT_EQ(status.text(), "Info");

    QWidget fenster;
    auto* name = new QLineEdit(&fenster);
    auto* ort = new QLineEdit(&fenster);
    fenster.show();
    fenster.activateWindow();
    const QList<std::pair<QString, QLineEdit*>> felder{{"Name1", name}, {"Ort", ort}};
    EXPECT_TRUE(core::fokusAufSpalte(felder, "ort"));
    // A window that never becomes active gives hasFocus() false; focusWidget() still names the
    // child chosen for focus.
    EXPECT_TRUE(ort->hasFocus() || fenster.focusWidget() == ort);
    EXPECT_FALSE(core::fokusAufSpalte(felder, "KdNr"));
}

// Captions in the first column; a stamp that is no date-time shows as stored, a missing one leaves only
// the separator.
TEST(FormBits, StampLabels) {
    QWidget seite;
    auto* g = new QGridLayout(&seite);
    const auto [erst, aend, loe] = core::stempelLabels(g, 2, "lblErst", "lblAend", "lblLoe");
    const std::tuple<QLabel*, const char*, const char*> zeilen[] = {
        {erst, "erstellt:", "lblErst"}, {aend, "geändert:", "lblAend"}, {loe, "gelöscht:", "lblLoe"}};
    for (int i = 0; i < 3; ++i) {
        const auto& [lbl, caption, name] = zeilen[i];
        EXPECT_EQ(g->itemAtPosition(2 + i, 1)->widget(), lbl);
        EXPECT_EQ(qobject_cast<QLabel*>(g->itemAtPosition(2 + i, 0)->widget())->text(), caption);
        EXPECT_EQ(testsupport::kind<QLabel>(seite, name), lbl);
    }

    // Values go by position: ErstDat is a real date-time, AendDat plain text, LoeDat a null
    // date-time.
    const db::Row row(std::make_shared<db::RowLayout>(QStringList{"ErstDat", "ErstKenn", "AendDat", "AendKenn", "LoeDat", "LoeKenn"}),
                      {QDateTime(QDate(2026, 3, 4), QTime(7, 5)), "MK", "gestern", "JB", QVariant(QMetaType(QMetaType::QDateTime)), QVariant()});
    core::zeigeStempel(erst, aend, loe, row, "  von ", "  ");
    EXPECT_EQ(erst->text(), "04.03.2026 07:05  von MK");
    EXPECT_EQ(aend->text(), "gestern  JB");
    EXPECT_EQ(loe->text(), "  ");
}

} // namespace
