/*
 * Drives widgets as a user would, mostly by sending key, mouse and focus events straight to them.
 * Modal windows, context menus and message boxes can block in their own event loop, so a timer
 * handles them and must be set up before the call that opens them. Waiting processes events too,
 * so these timers keep firing meanwhile.
 */
#include "support/FormDriver.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QMessageBox>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include "platform/MessageService.h"

namespace testsupport {

void wennModalWo(std::function<bool(const QWidget&)> passt, std::function<void(QWidget&)> step) {
    // polled: the window appears only inside the exec() the test is about to call
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, passt = std::move(passt), step = std::move(step)] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !passt(*w)) return;
        // Stopped before the step runs: a step may process events itself, for instance in
        // warteBis, and a further tick would start it a second time.
        timer->stop();
        timer->deleteLater();
        step(*w);
    });
    timer->start();
}

void wennModal(const QString& name, std::function<void(QWidget&)> step) {
    wennModalWo([name](const QWidget& w) { return w.objectName() == name; }, std::move(step));
}

void tippe(QWidget* w, const QString& text) {
    ASSERT_NE(w, nullptr);
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

void taste(QWidget* w, int key) {
    ASSERT_NE(w, nullptr);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

void tippeUndVerlasse(QLineEdit* e, const QString& text) {
    ASSERT_NE(e, nullptr);
    e->selectAll();
    taste(e, Qt::Key_Delete);
    tippe(e, text);
    // Leaving the field is what makes QLineEdit emit editingFinished; typing alone does not.
    QFocusEvent raus(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(e, &raus);
}

void bearbeite(QLineEdit* e, const QString& text) {
    ASSERT_NE(e, nullptr);
    e->setText(text);
    // setText emits textChanged only, so the signal reserved for user edits is sent by hand.
    Q_EMIT e->textEdited(text);
}

const Antwort kJaNeinEnter[3] = {{"Ja", false, platform::MsgAnswer::Yes},
                                 {"Nein", false, platform::MsgAnswer::No},
                                 {"Enter", true, platform::MsgAnswer::Ok}};

void Antwort::naechste(platform::ScriptedMessages& msgs) const {
    if (enter) msgs.pressEnterNext();
    else msgs.answerNext(knopf);
}

void waehleImKontextmenue(QWidget* w, const QString& eintrag, QPoint wo) {
    ASSERT_NE(w, nullptr);
    // Queued before the request, because the slot that opens the menu may block in exec(), whose
    // event loop then runs this.
    QTimer::singleShot(0, [eintrag] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        menu->close();
        for (QAction* a : menu->actions())
            if (a->text() == eintrag) a->trigger();
    });
    emit w->customContextMenuRequested(wo);
}

void klickeZeile(QAbstractItemView* liste, int zeile) {
    ASSERT_NE(liste, nullptr);
    QRect zelle;
    for (int spalte = 0; spalte < liste->model()->columnCount() && zelle.isEmpty(); ++spalte)
        zelle = liste->visualRect(liste->model()->index(zeile, spalte));
    ASSERT_FALSE(zelle.isEmpty()) << "row " << zeile << " is not shown";
    const QPoint p = zelle.center();
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(t, p, liste->viewport()->mapToGlobal(p), Qt::LeftButton, t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(liste->viewport(), &e);
    }
    QApplication::processEvents();
}

QList<QRect> orte(const QWidget& fenster, const QList<QWidget*>& felder) {
    QApplication::processEvents();
    QList<QRect> r;
    for (const QWidget* w : felder) r << QRect(w->mapTo(&fenster, QPoint(0, 0)), w->size());
    return r;
}

void warteBis(const std::function<bool()>& fertig, int ms) {
    QElapsedTimer t;
    t.start();
    // Running out of time is no failure here, so the caller must check the result itself. A
    // condition that stays false makes this a plain pause of ms.
    while (!fertig() && t.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

EnterAufJedeFrage::EnterAufJedeFrage() : waechter_(new QTimer) {
    platform::MessageService::setResponder({});
    auto* timer = static_cast<QTimer*>(waechter_);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [this, letzte = QPointer<QMessageBox>()]() mutable {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        // Enter is repeated on each tick while the box stands, but its text is noted once.
        // QPointer turns null when a box is destroyed, so a later box at the same address still
        // counts as new.
        if (box != letzte) texte_ << box->text();
        letzte = box;
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(box, &enter);
    });
    timer->start();
}

EnterAufJedeFrage::~EnterAufJedeFrage() { delete waechter_; }

SchliesseAmEnde::~SchliesseAmEnde() {
    // A dialog still open when the scope ends, for example after a failed ASSERT, is closed with
    // result 0.
    if (d_.isVisible()) d_.done(0);
}

} // namespace testsupport
