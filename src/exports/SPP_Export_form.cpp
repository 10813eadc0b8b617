/*
 * Shows the export as a modal dialog with customer labels, a live message memo and a grid of the
 * protocol rows. Each showing runs Vorlauf, which resets the export state and loads the grid's
 * query. The start button runs the export in the GUI thread; its messages reach the memo through
 * the callback given to export_, and the grid is reloaded afterwards.
 */
#include "exports/SPP_Export_form.h"

#include "core/DataModule.h"
#include "core/FormBits_form.h"
#include "core/Grid.h"
#include "core/Grid_form.h"
#include "core/WindowRegistry.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace exports {

TFrm_SPP_Export::TFrm_SPP_Export(core::TDataModule01& dm, QWidget* parent)
    : QDialog(parent), dm_(dm), export_(dm, [this](const QString& zeile) {
          // MemoMeldungen is still null while export_ is being constructed, so no message may be
          // sent before the constructor body has created the memo.
          MemoMeldungen->appendPlainText(zeile);
          // The export blocks the event loop, so the new line is painted only by this call. User
          // input is held back until later, which keeps a click from closing the dialog or
          // starting a second run in the middle of the export.
          QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
      }) {
    setObjectName(QStringLiteral("TFrm_SPP_Export"));
    setWindowTitle(QStringLiteral("VAKO                    Kunden-Objektdaten - Export"));
    auto* top = new QVBoxLayout(this);
    auto* kunde = new QGroupBox(QStringLiteral("bearbeiteter Kunde:"), this);
    auto* hk = new QHBoxLayout(kunde);
    LblKdNr = core::label(QString(), QStringLiteral("LblKdNr"));
    LblName1 = core::label(QString(), QStringLiteral("LblName1"));
    LblName2 = core::label(QString(), QStringLiteral("LblName2"));
    hk->addWidget(LblKdNr);
    hk->addWidget(LblName1);
    hk->addWidget(LblName2, 1);
    top->addWidget(kunde);

    top->addWidget(core::label(QStringLiteral("Systemmeldungen:")));
    MemoMeldungen = new QPlainTextEdit(this);
    MemoMeldungen->setObjectName(QStringLiteral("MemoMeldungen"));
    MemoMeldungen->setReadOnly(true);
    top->addWidget(MemoMeldungen, 1);

    DBGrid = new QTableView(this);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    // The model has columns but no query until Vorlauf sets one. The dialog is its parent and
    // deletes it.
    protokoll_ = new core::GridModel(dm_.db(), this);
    protokoll_->setColumns({{QStringLiteral("ErstDat"), QStringLiteral("Datum"), 16, core::GridFormat::DateTime},
                            {QStringLiteral("VStat"), QStringLiteral("Status"), 8},
                            {QStringLiteral("VText"), QStringLiteral("Text"), 50},
                            {QStringLiteral("VArt"), QStringLiteral("VArt"), 10},
                            {QStringLiteral("APZ_Nr_Ext"), QStringLiteral("APZ"), 5},
                            {QStringLiteral("Extern"), QStringLiteral("Ext"), 4}});
    core::setupGridView(DBGrid, protokoll_);
    top->addWidget(DBGrid, 1);

    auto* hb = new QHBoxLayout;
    BtnStart = core::knopf(QStringLiteral("BtnStart"), QStringLiteral("&Start Export"), QStringLiteral("Synchronisation starten"));
    BtnDrucken = core::knopf(QStringLiteral("BtnDrucken"), QStringLiteral("&Drucken"), QStringLiteral("Protokoll ausgeben"));
    BtnBeenden = core::knopf(QStringLiteral("BtnBeenden"), QStringLiteral("&Beenden"));
    hb->addWidget(BtnStart);
    hb->addWidget(BtnDrucken);
    hb->addStretch();
    hb->addWidget(BtnBeenden);
    // The buttons were created without a parent here; adding their layout to the dialog's layout
    // makes them children of the dialog.
    top->addLayout(hb);
    connect(BtnStart, &QPushButton::clicked, this, &TFrm_SPP_Export::BtnStartClick);
    connect(BtnBeenden, &QPushButton::clicked, this, &QDialog::reject);
    resize(900, 650);
}

TFrm_SPP_Export::~TFrm_SPP_Export() = default;

void TFrm_SPP_Export::registerWindow() {
    core::WindowRegistry::add(QStringLiteral("TFrm_SPP_Export"), [](QWidget* parent, core::TDataModule01& dm, const QVariantList&) {
        // The dialog lives on the stack for one call: exec blocks until it is closed, its result
        // goes back to the caller, and the next opening starts with a new object.
        TFrm_SPP_Export f(dm, parent);
        return f.exec();
    });
}

void TFrm_SPP_Export::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Vorlauf();
}

void TFrm_SPP_Export::Vorlauf() {
    export_.Vorlauf();
    // Customer number and record number side by side: "K5" and 17 show as "K5 / 17".
    LblKdNr->setText(dm_.GlKdNr + QStringLiteral(" / ") + QString::number(dm_.GlLfdNr001));
    LblName1->setText(dm_.GlKName1);
    LblName2->setText(dm_.GlKName2);
    MemoMeldungen->clear();
    BtnDrucken->setEnabled(false);
    protokoll_->setQuery(protokollAbfrage());
}

void TFrm_SPP_Export::BtnStartClick() {
    BtnStart->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The result is not needed here, since the end line in the memo and the protocol already tells
    // it.
    export_.BtnStartClick();
    // Qt stacks override cursors, so each set needs exactly one restore.
    QApplication::restoreOverrideCursor();
    BtnStart->setEnabled(true);
    // The run has written its rows to VAKO081 behind the model's back; without this the grid would
    // still show the state from before the start.
    protokoll_->refresh(0);
}

} // namespace exports
