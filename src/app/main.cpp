// The program block: single instance, data modules, main window by database, splash, start sequence.
#include "core/DataModule.h"
#include "app/GuardedApplication.h"
#include "app/Windows.h"
#include "core/LQ_Men_form.h"
#include "core/Men_form.h"
#include "core/SPP_Men_form.h"
#include "core/Splash_form.h"
#include "core/VAKOStart.h"
#include "core/VakoZugang.h"
#include "core/VakoZugang_form.h"
#include "core/ZDM01.h"
#include "db/Backup.h"
#include "db/Connection.h"
#include "platform/MessageBoxes_form.h"
#include "platform/MessageService.h"
#include "platform/SingleInstance.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

int main(int argc, char** argv) {
    // the map windows' web view shares its drawing context with the rest of the program
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    GuardedApplication app(argc, argv);
    platform::installMessageBoxes();
    // Qt's own dialogs and buttons ("Cancel", "Look in") speak German like the rest of the program
    QTranslator qtGerman;
    if (qtGerman.load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtGerman);
    QApplication::setApplicationName(QStringLiteral("Quorvik"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quorvik"));

    platform::SingleInstance instance(QStringLiteral("VAKO.EXE"));
    if (!instance.acquired()) {
        platform::MessageService::error(core::kSecondInstance);
        return 1;
    }

    // copies left in the temporary folder by backups of a program that was killed
    db::sicherungsResteEntfernen();

    registerAllWindows();
    core::TDataModule01 dm;
    core::DataModuleCreate(dm);
    if (dm.GlAbbruch) return 1;

    std::unique_ptr<QMainWindow> main;
    if (core::isBusinessDatabase(dm.DBName)) {
        QApplication::setApplicationDisplayName(QStringLiteral("Ledrana"));
        main = std::make_unique<core::TFrm_LQ_Men001>(dm);
    } else {
        main = std::make_unique<core::TFrm_SPP_Men001>(dm);
    }

    bool started = false;
    {
        core::TSplashForm splash(QApplication::applicationDisplayName());
        splash.show();
        splash.addStep(QStringLiteral("Programm laden ..."));
        splash.ShowNextStep(5);
        splash.ShowNextStep(20);
        splash.addStep(QStringLiteral("Programm fertig geladen ..."));
        splash.ShowNextStep(2);
        splash.addStep(QStringLiteral("Datenbank laden ..."));
        splash.ShowNextStep(10);
        splash.addStep(QStringLiteral("Datenbank fertig geladen ..."));
        splash.addStep(QStringLiteral("Programm starten ..."));
        splash.ShowNextStep(10);
        core::A_Set_Windows_Time_Format();
        started = core::Version(dm);
        splash.ShowNextStep(100);
    }

    // the log-in follows the start sequence; nobody logged in (cancelled, refused, guest) ends the program
    if (!started || !core::StartAnmeldung(dm)) {
        main.reset();
        if (dm.connection) dm.connection->close();
        return 0;
    }

    main->show();
    const int rc = app.exec();
    core::EndeAnmeldung(dm);
    main.reset();
    if (dm.connection) dm.connection->close();
    return rc;
}
