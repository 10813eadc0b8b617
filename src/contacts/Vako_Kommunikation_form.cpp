/*
 * Shows the communication rows of one contact in a modal dialog with a two-column grid. The
 * constructor fetches the rows once through kommUebersicht and builds the widgets; the resize and
 * show events then set column widths and position. registerWindow offers the dialog to the window
 * registry under its class name.
 */
#include "contacts/Vako_Kommunikation_form.h"

#include "contacts/Vako_Kommunikation.h"
#include "core/WindowRegistry.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace contacts {

TFrm_Komm_Uebers::TFrm_Komm_Uebers(core::TDataModule01& dm, int ueb_lfdnr001, const QString& ueb_name, QWidget* AOwner)
    : QDialog(AOwner) {
    setObjectName(QStringLiteral("TFrm_Komm_Uebers"));
    setWindowTitle(QStringLiteral("Quorvik               Kommunikation"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 176));
    setPalette(pal);

    auto* main = new QVBoxLayout(this);
    lblKopf = new QLabel(QStringLiteral("Kommunikation: ") + ueb_name);
    lblKopf->setObjectName(QStringLiteral("lblKopf"));
    QFont f = lblKopf->font();
    f.setBold(true);
    lblKopf->setFont(f);
    main->addWidget(lblKopf);

    const QList<KommZeile> zeilen = kommUebersicht(dm, ueb_lfdnr001);
    // Sized from the list up front, because setItem needs the cell to exist; the table then owns
    // the items.
    Grid = new QTableWidget(int(zeilen.size()), 2);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->horizontalHeader()->hide();
    Grid->verticalHeader()->hide();
    Grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // an overview: a cell takes no typing, which would be stored nowhere
    const auto zelle = [](const QString& text) {
        auto* it = new QTableWidgetItem(text);
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        return it;
    };
    for (int i = 0; i < zeilen.size(); ++i) {
        Grid->setItem(i, 0, zelle(zeilen.at(i).art));
        Grid->setItem(i, 1, zelle(zeilen.at(i).inhalt));
    }
    main->addWidget(Grid, 1);

    auto* unten = new QHBoxLayout;
    BtnVerlassen = new QPushButton(QStringLiteral("&Verlassen"));
    BtnVerlassen->setObjectName(QStringLiteral("BtnVerlassen"));
    // Push buttons in a QDialog are auto-default, so Enter could otherwise close the window.
    BtnVerlassen->setAutoDefault(false);
    connect(BtnVerlassen, &QPushButton::clicked, this, &QDialog::reject);   // Esc does the same
    unten->addStretch();
    unten->addWidget(BtnVerlassen);
    main->addLayout(unten);
    resize(560, 420);
}

void TFrm_Komm_Uebers::registerWindow() {
    core::WindowRegistry::add(QStringLiteral("TFrm_Komm_Uebers"),
                              [](QWidget* parent, core::TDataModule01& dm, const QVariantList& args) {
                                  // Missing arguments become 0 and an empty name. The dialog can
                                  // live on the stack because exec() returns only once it is
                                  // closed.
                                  TFrm_Komm_Uebers f(dm, args.value(0).toInt(), args.value(1).toString(), parent);
                                  return f.exec();
                              });
}

// A quarter of the width for the kind; the value gets the rest less a tenth.
void TFrm_Komm_Uebers::spaltenBreiten() {
    // At the initial width of 560 this gives 140 and 364; the remaining 56 leave room for margins
    // and a vertical scroll bar.
    const int w = width();
    Grid->setColumnWidth(0, w / 4);
    Grid->setColumnWidth(1, w - w / 4 - w / 10);
}

void TFrm_Komm_Uebers::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    spaltenBreiten();
}

void TFrm_Komm_Uebers::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The parent's window is only the fallback: a visible main window replaces it, the last one
    // listed if there are several. With neither, the dialog is not moved.
    QWidget* haupt = parentWidget() ? parentWidget()->window() : nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w) && w->isVisible()) haupt = w;
    if (haupt) move(haupt->geometry().center() - rect().center());
}

} // namespace contacts
