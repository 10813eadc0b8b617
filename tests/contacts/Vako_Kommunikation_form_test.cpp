/*
 * Tries to edit a value cell of the communication window by keyboard and checks that its text
 * stays as loaded and that the model does not offer it for editing.
 */
#include "contacts/Vako_Kommunikation_form.h"

#include "core/Record.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"

#include <QApplication>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

class KommunikationFenster : public testsupport::VakoDbTest {};

// The overview only shows: a cell takes no typing that would go nowhere.
TEST_F(KommunikationFenster, TheOverviewTakesNoInput) {
    core::insertRecord(conn(), "VAKO001", core::Record{{"Mandant", 1}, {"LfdNr", 1}, {"SuchName", "K"}, {"Telefon", "0228 123"}});
    contacts::TFrm_Komm_Uebers f(dm(), 1, "K");
    f.show();
    auto* grid = testsupport::kind<QTableWidget>(f, "Grid");
    ASSERT_GE(grid->rowCount(), 2);
    const QModelIndex telefon = grid->model()->index(1, 1);
    ASSERT_EQ(telefon.data().toString(), "0228 123");
    grid->setCurrentIndex(telefon);
    grid->setFocus();
    testsupport::taste(grid, Qt::Key_F2);
    // F2 would open an editor, which would then hold the focus, so the typing goes to the focus
    // widget. Without a focus widget the grid gets it.
    testsupport::tippe(QApplication::focusWidget() ? QApplication::focusWidget() : grid, "9");
    EXPECT_EQ(telefon.data().toString(), "0228 123");
    EXPECT_FALSE(grid->model()->flags(telefon) & Qt::ItemIsEditable);
}

} // namespace
