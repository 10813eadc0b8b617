#include "core/Men_form.h"

#include "core/A_CheckINI_form.h"
#include "core/DataModule.h"
#include "platform/MessageService.h"

#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QVBoxLayout>

namespace core {

bool isBusinessDatabase(const QString& n) {
    return n == QLatin1String("VEREIN_001") || n == QLatin1String("VAKO_001");
}

MainMenuBase::MainMenuBase(TDataModule01& dm, const QString& title, QWidget* parent) : QMainWindow(parent), dm_(dm) {
    setWindowTitle(title);
    auto* central = new QWidget;
    auto* l = new QVBoxLayout(central);
    auto* head = new QLabel(title);
    QFont f = head->font();
    f.setPointSize(28);
    f.setBold(true);
    head->setFont(f);
    head->setStyleSheet(QStringLiteral("color: #3d6b21"));
    l->addWidget(head, 0, Qt::AlignHCenter);
    info_ = new QLabel;
    info_->setAlignment(Qt::AlignCenter);
    l->addWidget(info_, 1);
    setCentralWidget(central);

    QMenu* file = menuBar()->addMenu(QStringLiteral("&Datei"));
    file->addAction(QStringLiteral("&Arbeitsplatz-Info"), this, [this] {
        TFrmA_CheckINI dlg(dm_, this);
        dlg.exec();
    });
    file->addSeparator();
    file->addAction(QStringLiteral("&Beenden"), this, [this] {
        if (platform::MessageService::confirm(QStringLiteral("Frage:\r\n\r\nWollen Sie das Programm verlassen?"))) close();
    });
    resize(1024, 700);
    refresh();
}

void MainMenuBase::refresh() {
    info_->setText(QStringLiteral("%1\n%2\n\nDatenbank: %3 (%4)\nMandant: %5    Arbeitsplatz: %6")
                       .arg(dm_.FName, dm_.FName1, dm_.DBName,
                            dm_.DBDriver == QLatin1String("PSQL") ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite"),
                            dm_.GlMandant, dm_.GlWSNr));
    statusBar()->showMessage(dm_.GlVersion);
}

TFrm_LQ_Men001::TFrm_LQ_Men001(TDataModule01& dm, QWidget* parent) : MainMenuBase(dm, QStringLiteral("Ledrana"), parent) {}

} // namespace core
