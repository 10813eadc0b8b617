#pragma once
#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

#include "platform/MessageService.h"

class QAbstractItemView;
class QDialog;
class QLineEdit;

// Driving windows from tests: answering modal windows from inside their exec(), finding children by
// object name, typing and pressing keys the way a user does.
namespace testsupport {

// Runs `step` once the next modal window that `passt` accepts is up, then stops watching.
void wennModalWo(std::function<bool(const QWidget&)> passt, std::function<void(QWidget&)> step);

// Runs `step` once the modal window of that object name is up (inside its exec()).
void wennModal(const QString& name, std::function<void(QWidget&)> step);

// Runs `step` once a modal window of class T is up, whatever its name.
template <class T>
void wennModal(std::function<void(T&)> step) {
    wennModalWo([](const QWidget& w) { return qobject_cast<const T*>(&w) != nullptr; },
                [step](QWidget& w) { step(static_cast<T&>(w)); });
}

// Closes the modal window when the step that made it ends, however it ends (a failed ASSERT returns early),
// so that the test goes on instead of waiting in the window's exec().
class SchliesseAmEnde {
public:
    explicit SchliesseAmEnde(QDialog& d) : d_(d) {}
    ~SchliesseAmEnde();
    SchliesseAmEnde(const SchliesseAmEnde&) = delete;
    SchliesseAmEnde& operator=(const SchliesseAmEnde&) = delete;

private:
    QDialog& d_;
};

// The child of that object name; a missing child fails the test (and is returned as null).
template <class T>
T* kind(const QObject& w, const char* name) {
    T* c = w.findChild<T*>(QLatin1String(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// Types `text` key by key into `w`.
void tippe(QWidget* w, const QString& text);
// Presses one key (Qt::Key_...) in `w`.
void taste(QWidget* w, int key);
// Replaces the text of `e` key by key and leaves the field as Tab does (a date or time field reads it then).
void tippeUndVerlasse(QLineEdit* e, const QString& text);
// Sets the text as the user's edit would: the field's textEdited follows.
void bearbeite(QLineEdit* e, const QString& text);
// Clicks row `zeile` of the list with the mouse, press and release on its first shown cell, then lets the
// events the click leaves behind run. A disabled list takes no click, as for a user.
void klickeZeile(QAbstractItemView* liste, int zeile);
// Asks `w` for its context menu at `wo`, as a right click does, and chooses the entry of that text (with its
// '&'); the menu is closed first, as a choice closes it.
void waehleImKontextmenue(QWidget* w, const QString& eintrag, QPoint wo = QPoint(5, 5));
// Where the widgets lie in `fenster` once pending layout ran: compared before and after a step, it shows a field
// that moved under the cursor.
QList<QRect> orte(const QWidget& fenster, const QList<QWidget*>& felder);
// Lets events run until `fertig` holds or `ms` have passed (timers in the window fire meanwhile).
void warteBis(const std::function<bool()>& fertig, int ms = 10000);

// One way a user answers a question with "Ja" and "Nein": a button, or Enter (the box's default button).
struct Antwort {
    const char* name;   // "Ja", "Nein", "Enter"
    bool enter;
    platform::MsgAnswer knopf;   // the button clicked; unused for Enter
    bool ja() const { return !enter && knopf == platform::MsgAnswer::Yes; }
    // Queues this answer for the next question that `msgs` answers.
    void naechste(platform::ScriptedMessages& msgs) const;
};
// Every answer a Yes/No box takes: "Ja", "Nein" and Enter.
extern const Antwort kJaNeinEnter[3];

// While it lives, every question and message comes up as the real box and is answered with Enter, as by
// a user who reads none: its default button decides. Scripted answers of the test stop answering.
class EnterAufJedeFrage {
public:
    EnterAufJedeFrage();
    ~EnterAufJedeFrage();
    EnterAufJedeFrage(const EnterAufJedeFrage&) = delete;
    EnterAufJedeFrage& operator=(const EnterAufJedeFrage&) = delete;
    // The boxes' texts in the order they came up (line breaks as "\n").
    const QStringList& texte() const { return texte_; }

private:
    QObject* waechter_;
    QStringList texte_;
};

} // namespace testsupport
