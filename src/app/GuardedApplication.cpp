#include "app/GuardedApplication.h"

#include "core/WriteResult.h"
#include "db/Connection.h"
#include "platform/MessageService.h"

#include <QLoggingCategory>
#include <exception>

Q_LOGGING_CATEGORY(lcProgramm, "quorvik.app")

const QString kUnerwarteterFehler = QStringLiteral(
    "Fehler:\r\n\r\nBei der Verarbeitung ist ein unerwarteter Fehler aufgetreten; der Vorgang wurde abgebrochen.\r\n"
    "Das Programm arbeitet weiter. Bitte prüfen Sie, ob Ihre letzte Eingabe gespeichert wurde.");

namespace {

void melde(const QString& text) {
    // A second fault while the box is open must not open box after box.
    static bool zeigt = false;
    if (zeigt) return;
    zeigt = true;
    platform::MessageService::error(text);
    zeigt = false;
}

} // namespace

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const db::DbError& e) {
        // the sentence names the cause; the engine's text goes to the log with its statement
        melde(QStringLiteral("Fehler:\r\n\r\n") + core::datenbankFehler(e));
        return false;
    } catch (const std::exception& e) {
        qCCritical(lcProgramm).noquote() << "Ausnahme in der Ereignisbehandlung:" << e.what();
    } catch (...) {
        qCCritical(lcProgramm) << "Unbekannte Ausnahme in der Ereignisbehandlung";
    }
    melde(kUnerwarteterFehler);
    return false;
}
