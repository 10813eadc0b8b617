#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace platform {

// WarningNoOk: a warning that asks, with the buttons No and OK. QuestionCancel: Yes, No and Cancel.
enum class MsgKind { Error, Warning, Information, Question, WarningNoOk, QuestionCancel };
enum class MsgAnswer { Ok, Yes, No, Cancel };

struct Message {
    MsgKind kind;
    QString text;     // exactly as the program words it, "\r\n" included
    QString caption;
    MsgAnswer defaultButton = MsgAnswer::Ok;   // what Enter presses
};

// The buttons a box of that kind offers, in the order it shows them, and the one Enter presses unless the
// caller chose another.
std::vector<MsgAnswer> buttonsOf(MsgKind kind);
MsgAnswer usualDefault(MsgKind kind);
QString answerName(MsgAnswer a);   // "Ja", "Nein", "OK", "Abbrechen"

// Every message box of the program goes through here. Tests install a responder,
// so no test ever waits on a modal box and each can read the exact texts shown.
class MessageService {
public:
    using Responder = std::function<MsgAnswer(const Message&)>;

    // defaultButton must be one of the kind's buttons; without it the kind's usual default applies.
    static MsgAnswer show(MsgKind kind, const QString& text, const QString& caption = {},
                          std::optional<MsgAnswer> defaultButton = std::nullopt);
    static void error(const QString& text, const QString& caption = {});
    static void warning(const QString& text, const QString& caption = {});
    static void information(const QString& text, const QString& caption = {});
    static bool confirm(const QString& text, const QString& caption = {});   // Yes/No, true on Yes
    // Yes/No with No as the default button: for every question that deletes, removes or overwrites,
    // so that Enter keeps the user's data.
    static bool confirmDestructive(const QString& text, const QString& caption = {});
    static bool warnNoOk(const QString& text, const QString& caption = {});  // No/OK, true on OK
    static MsgAnswer askCancel(const QString& text, const QString& caption = {});  // Yes/No/Cancel

    static void setResponder(Responder responder);   // empty: back to the real boxes
    static QString defaultCaption(MsgKind kind);

    // The real boxes live with the windows (installMessageBoxes); until they are installed, messages go to
    // stderr and questions are answered No, so widget-free programs never block.
    static void setPresenter(Responder presenter);
    static void beep();
    static void setBeeper(std::function<void()> beeper);
};

// Outside a box: the text on stderr, questions answered No (Cancel where offered).
MsgAnswer showOnConsole(const Message& m);
QString boxText(QString text);   // line breaks as a box shows them

// Scripted answers for tests: records every message and answers each box that asks (more than one button)
// from a queue; a box that asks with the queue empty is answered Yes, or OK where it has no Yes.
// A queued answer belongs to the next box that asks. When that box does not offer it, or no box that asks
// comes before the scope ends, the test fails, naming the answer and the texts shown.
class ScriptedMessages {
public:
    ScriptedMessages();
    ~ScriptedMessages();
    ScriptedMessages(const ScriptedMessages&) = delete;
    ScriptedMessages& operator=(const ScriptedMessages&) = delete;

    void answerNext(MsgAnswer a) { answers_.push_back(Scripted{a, false}); }
    void pressEnterNext() { answers_.push_back(Scripted{MsgAnswer::Ok, true}); }   // the box's default button
    const std::vector<Message>& shown() const { return shown_; }
    QStringList texts() const;
    bool contains(const QString& fragment) const;
    void clear() { shown_.clear(); }

    // Where a misused script is reported; the test programs report to the running test.
    // Without a reporter the text goes to stderr and the program aborts.
    using FailureReporter = std::function<void(const QString&)>;
    static void setFailureReporter(FailureReporter reporter);

private:
    struct Scripted {
        MsgAnswer answer;
        bool enter;
    };
    MsgAnswer answer(const Message& m);
    std::vector<Message> shown_;
    QStringList log_;   // every box shown, for the failure text (clear() keeps it)
    std::vector<Scripted> answers_;
    QStringList misfits_;   // answers that met a box not offering them
};

} // namespace platform
