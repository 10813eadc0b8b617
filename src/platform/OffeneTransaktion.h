#pragma once
#include <QString>

namespace platform {

// No box waits for the user while a transaction holds its locks: the db layer tells when a connection's
// outermost transaction begins and ends, per thread (a connection lives on one). A message the service is
// asked to show meanwhile is kept and shown once the thread's last transaction has ended; a question cannot
// wait, so it is a fault: reported (wartenImSchreiben) and answered No (Cancel where offered) without a box.
void transaktionBegonnen();
void transaktionBeendet();
bool transaktionOffen();
// Reports a wait for the user (a question, a window, a file dialog) inside an open transaction: to the
// failure reporter of the tests (ScriptedMessages::setFailureReporter) where one is set, else on stderr.
void wartenImSchreiben(const QString& was);

} // namespace platform
