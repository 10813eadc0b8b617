#include "core/Men_form.h"

#include "core/A_AnmMonitor_form.h"
#include "core/A_CheckINI_form.h"
#include "core/APZTabelle.h"
#include "core/DataModule.h"
#include "core/MenShared.h"
#include "core/VakoZugang_form.h"
#include "core/WindowRegistry.h"
#include "platform/MessageService.h"
#include "platform/PathMapping.h"
#include "platform/Process.h"

#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace core {

bool isBusinessDatabase(const QString& n) {
    return n == QLatin1String("VEREIN_001") || n == QLatin1String("VAKO_001");
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* e) {
    QLabel::mouseReleaseEvent(e);
    Q_EMIT clicked();
}
void ClickLabel::mouseDoubleClickEvent(QMouseEvent* e) {
    QLabel::mouseDoubleClickEvent(e);
    Q_EMIT doubleClicked();
}

FunctionTile::FunctionTile(const QString& objectName, const QString& color, QWidget* parent) : QFrame(parent), color_(color) {
    setObjectName(objectName);
    setCursor(Qt::PointingHandCursor);
    setMinimumSize(150, 110);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(10, 8, 10, 10);
    markers_ = new QWidget;
    auto* ml = new QHBoxLayout(markers_);
    ml->setContentsMargins(0, 0, 0, 0);
    ml->addStretch();
    l->addWidget(markers_);
    l->addStretch();
    caption_ = new QLabel;
    caption_->setAlignment(Qt::AlignCenter);
    caption_->setWordWrap(true);
    QFont f = caption_->font();
    f.setPointSize(15);
    f.setBold(true);
    caption_->setFont(f);
    l->addWidget(caption_);
    l->addStretch();
    setState({});
}

void FunctionTile::setState(const TileState& s) {
    caption_->setText(s.caption);
    setEnabled(s.enabled);
    const QString bg = s.enabled ? color_ : QStringLiteral("#c9ccce");
    setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-radius: 10px; } QFrame#%1 QLabel { color: white; background: transparent; }")
                      .arg(objectName(), bg));
}

ClickLabel* FunctionTile::addMarker(const QString& name, const QString& hint) {
    auto* m = new ClickLabel(QStringLiteral("⚠"));
    m->setObjectName(name);
    m->setToolTip(hint);
    m->setAlignment(Qt::AlignCenter);
    m->setFixedSize(34, 30);
    m->setStyleSheet(QStringLiteral("QLabel { background: #fff3b0; color: #b00000; border: 2px solid #b00000; border-radius: 6px; font-size: 16pt; }"));
    m->hide();
    static_cast<QHBoxLayout*>(markers_->layout())->addWidget(m);
    return m;
}

ClickLabel* FunctionTile::addInfoLabel(const QString& name) {
    auto* m = new ClickLabel;
    m->setObjectName(name);
    m->setStyleSheet(QStringLiteral("QLabel { background: #ffeb3b; color: #202020; padding: 2px 4px; border-radius: 3px; }"));
    static_cast<QVBoxLayout*>(layout())->addWidget(m);
    m->hide();
    return m;
}

void FunctionTile::mouseReleaseEvent(QMouseEvent* e) {
    QFrame::mouseReleaseEvent(e);
    if (isEnabled()) Q_EMIT clicked();
}

namespace menutools {

using platform::MessageService;

void arbeitsplatzInfo(QWidget* parent, TDataModule01& dm) {
    TFrmA_CheckINI dlg(dm, parent);
    dlg.exec();
}

void hilfeDokumente(QWidget* parent, const QString& folder) {
    const QString file = QFileDialog::getOpenFileName(parent, QStringLiteral("Hilfe-Dokumente"), platform::mapPath(folder),
                                                      QStringLiteral("PDF (*.pdf);;Alle Dateien (*)"));
    if (file.isEmpty()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    platform::openWithAssociatedProgram(file);
    QApplication::restoreOverrideCursor();
}

void fernwartung(const TDataModule01& dm) {
    platform::openWithAssociatedProgram(platform::mapPath(dm.GlPfadProg + QStringLiteral("\\TeamviewerQS_de.exe")));
}

void anmMonitor(QWidget* parent, TDataModule01& dm) {
    TFrmA_AnmMonitor dlg(dm, parent);
    dlg.exec();
}

void supportMail(QWidget* parent, TDataModule01& dm) {
    dm.GlStringListe = QStringList{QStringLiteral("0")};
    WindowRegistry::open(parent, dm, WindowCall{QStringLiteral("TFrm_aMailClient"), QStringLiteral("Support-Mail")});
    dm.GlStringListe.clear();
}

void kennwortAendern(QWidget* parent, TDataModule01& dm) {
    APZTabelle(dm, 0, kApzLogin);
    {
        TFrmKennwortAend dlg(dm, parent);
        dlg.exec();
    }
    // the workstation stays logged in: a new log-in row after the dialog
    APZTabelle(dm, 1, kApzLogin);
}

void karteAnzeigen(QWidget* parent, TDataModule01& dm) {
    const MapRequest m = Karte_Anzeigen_Daten(dm);
    if (m.address.isEmpty()) return;
    WindowRegistry::open(parent, dm,
                         WindowCall{QStringLiteral("TFrmGoogleMaps"), QStringLiteral("Karte"),
                                    {"u_bezeichnung", "u_adr", "u_lat", "u_lon", "u_zoom", "u_einzel"},
                                    {m.title, m.address, "", "", "13", false}});
}

bool reLogin(QWidget* parent, TDataModule01& dm) {
    APZTabelle(dm, 0, kApzLogin);
    {
        TFrmVakoZugang dlg(dm, parent);
        dlg.exec();
    }
    if (dm.GlZugriff != 0) return true;
    MessageService::warning(QStringLiteral(
        "Zugriff:\r\n\r\nSie haben sich nicht mit einer gültigen Benutzerkennung angemeldet...\r\nDas Programm wird beendet!"));
    return false;
}

} // namespace menutools
} // namespace core
