/*
 * Shows one picture in a modal dialog and starts its export. The constructor builds the widgets,
 * then looks for the file; only when it is there does it set bildDa_ and load the picture. The
 * registered opener tests that flag before running the dialog, so a missing picture ends with its
 * message alone. The export button asks first and leaves copying and error messages to
 * exportiereBild.
 */
#include "playgrounds/A_BildAnzeige_form.h"

#include "core/BildAblage.h"
#include "core/FormBits_form.h"
#include "core/WindowRegistry.h"
#include "platform/MessageService.h"
#include "platform/PathMapping.h"
#include "playgrounds/A_BildAnzeige.h"
#include "playgrounds/SPP_Objekte_2_Bilder_form.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace playgrounds {

using platform::MessageService;

TFrmA_BildAnzeige::TFrmA_BildAnzeige(core::TDataModule01& dm, const QString& ueb_bild, const QString& ueb_bilderst,
                                     const QString& ueb_sppname, const QString& ueb_objektname, QWidget* parent)
    : QDialog(parent), dm_(dm), bild_(ueb_bild), sppName_(ueb_sppname), objektName_(ueb_objektname) {
    setObjectName(kBildAnzeigeWindow);
    setWindowTitle(QStringLiteral("QVX Bildausgabe"));
    auto* top = new QVBoxLayout(this);
    auto* leiste = new QHBoxLayout;
    BtnSchliessen = core::knopf(QStringLiteral("BtnSchliessen"), QStringLiteral("&Schließen"));
    LblBild = core::label(bildZeile(ueb_bild, ueb_bilderst), QStringLiteral("LblBild"));
    LblSpp = core::label(ueb_sppname, QStringLiteral("LblSpp"));
    LblObjekt = core::label(ueb_objektname, QStringLiteral("LblObjekt"));
    BtnExport = core::knopf(QStringLiteral("BtnExport"), QStringLiteral("Export"), QStringLiteral("Bild exportieren"));
    leiste->addWidget(BtnSchliessen);
    for (QLabel* l : {LblBild, LblSpp, LblObjekt}) leiste->addWidget(l);
    leiste->addStretch();
    leiste->addWidget(BtnExport);
    top->addLayout(leiste);

    ImgBild = core::label(QString(), QStringLiteral("ImgBild"));
    ImgBild->setAlignment(Qt::AlignCenter);
    auto* scroll = new QScrollArea;
    scroll->setWidget(ImgBild);
    // The label fills the view, so a small picture stands centred, while a larger one keeps its
    // size and gets scroll bars.
    scroll->setWidgetResizable(true);
    top->addWidget(scroll, 1);
    PHinweis = core::label(QString(), QStringLiteral("PHinweis"));
    top->addWidget(PHinweis);
    PHinweis->hide();

    connect(BtnSchliessen, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnExport, &QPushButton::clicked, this, [this] { BtnExportClick(); });

    // The file is looked for under the mapped path, but the message names the path as it was
    // handed in. Returning here leaves bildDa_ false.
    if (!QFileInfo(platform::mapPath(bild_)).isFile()) {
        MessageService::error(nichtGefundenText(bild_));
        return;
    }
    bildDa_ = true;
    Bild_Ausgabe();
}

void TFrmA_BildAnzeige::Bild_Ausgabe() {
    Sanduhr uhr;
    PHinweis->setText(QStringLiteral("Bild wird geladen..."));
    PHinweis->show();
    // A null image becomes a null pixmap, which leaves the label empty.
    ImgBild->setPixmap(QPixmap::fromImage(core::bildLaden(dm_, platform::mapPath(bild_))));
    PHinweis->hide();
}

void TFrmA_BildAnzeige::BtnExportClick() {
    if (!MessageService::confirm(kExportFrage)) return;
    PHinweis->setText(QStringLiteral("Das Bild wird übertragen ... "));
    PHinweis->show();
    {
        Sanduhr uhr;
        // The copy blocks the event loop, so pending events are handled first to let the hint be
        // painted.
        QApplication::processEvents();
        // The result is not needed: a failed export has already shown its message.
        exportiereBild(dm_, bild_, sppName_, objektName_);
    }
    PHinweis->hide();
}

void TFrmA_BildAnzeige::registerWindow() {
    core::WindowRegistry::add(kBildAnzeigeWindow, [](QWidget* parent, core::TDataModule01& dm, const QVariantList& a) -> int {
        // QVariantList::value gives an empty QVariant for a missing argument, so a short list
        // yields empty texts instead of an out-of-range access.
        TFrmA_BildAnzeige dlg(dm, a.value(0).toString(), a.value(1).toString(), a.value(2).toString(), a.value(3).toString(), parent);
        // The close button also ends in reject, so a caller cannot tell a missing picture from a
        // closed viewer by the result.
        if (!dlg.bildDa()) return QDialog::Rejected;
        return dlg.exec();
    });
}

} // namespace playgrounds
