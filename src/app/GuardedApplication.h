#pragma once
#include <QApplication>

// The application object of the program: an exception that escapes an event handler (a button's
// slot, a timer, a paint) ends only that handling. It is logged and shown as a German error through
// the message service, and the program keeps working.
class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* event) override;
};

extern const QString kUnerwarteterFehler;
