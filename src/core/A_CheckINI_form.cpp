/*
 * Builds the configuration window completely in its constructor: heading, current time, a
 * two-column grid and the buttons. The grid is filled once from INI_Lesen, so it is a snapshot and
 * a later change shows only when the window is opened again.
 */
#include "core/A_CheckINI_form.h"

#include "core/A_CheckINI.h"
#include "core/UnivScreen.h"
#include "platform/Process.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace core {

TFrmA_CheckINI::TFrmA_CheckINI(const TDataModule01& dm, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Quorvik               Konfigurations-Kontrolle"));
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("Information Arbeitsplatz Programm-Konfiguration"));
    QFont f = heading->font();
    f.setBold(true);
    // Relative to the default font, so the heading follows the desktop's setting: 10 pt becomes 13
    // pt.
    f.setPointSizeF(f.pointSizeF() * 1.3);
    heading->setFont(f);
    layout->addWidget(heading);
    layout->addWidget(new QLabel(QLocale().toString(QDateTime::currentDateTime())));

    const auto rows = INI_Lesen(dm);
    auto* grid = new QTableWidget(int(rows.size()), 2);
    grid->setObjectName(QStringLiteral("StringGrid1"));
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setColumnWidth(0, 217);
    grid->setColumnWidth(1, 474);
    // The last column takes the width left over, so the value column grows with the window.
    grid->horizontalHeader()->setStretchLastSection(true);
    for (int i = 0; i < rows.size(); ++i) {
        // The table takes ownership of the items, so they are not deleted here.
        grid->setItem(i, 0, new QTableWidgetItem(rows[i].first));
        grid->setItem(i, 1, new QTableWidgetItem(rows[i].second));
    }
    layout->addWidget(grid);

    auto* buttons = new QHBoxLayout;
    auto* region = new QPushButton(QStringLiteral("Einstellungen REGION"));
    // Started detached, so the settings program keeps running after this window is closed.
    connect(region, &QPushButton::clicked, this, [] {
        platform::startDetached(QStringLiteral("gnome-control-center"), {QStringLiteral("region")});
    });
    auto* close = new QPushButton(QStringLiteral("&Verlassen"));
    // Makes Enter close the window.
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(region);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
    resize(740, 760);
    TA_UnivScreen::Scale(this, 768);
}

} // namespace core
