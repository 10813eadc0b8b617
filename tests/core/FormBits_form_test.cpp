#include "core/FormBits_form.h"

#include "support/FormDriver.h"

#include <QCheckBox>
#include <QComboBox>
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
    core::meldeAenderungen(state, {zeile.get(), text.get(), wahl.get(), haken.get()}, [&] { return laden; });
    state.wechsle(Modus::Aendern);

    zeile->setText("vom Programm");
    laden = true;
    text->setPlainText("geladen");
    wahl->setCurrentIndex(1);
    haken->setChecked(true);
    laden = false;
    EXPECT_FALSE(state.geaendert());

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
    EXPECT_TRUE(ort->hasFocus() || fenster.focusWidget() == ort);
    EXPECT_FALSE(core::fokusAufSpalte(felder, "KdNr"));
}

} // namespace
