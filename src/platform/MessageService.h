#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace platform {

// WarningNoOk: a warning that asks, with the buttons No and OK. QuestionCancel: Yes, No and Cancel.
enum class MsgKind { Error, Warning, Information, Question, WarningNoOk, QuestionCancel };
enum class MsgAnswer { Ok, Yes, No, Cancel };

struct Message {
    MsgKind kind;
    QString text;     // exactly as the program words it, "\r\n" included
    QString caption;
};

// Every message box of the program goes through here. Tests install a responder,
// so no test ever waits on a modal box and each can read the exact texts shown.
class MessageService {
public:
    using Responder = std::function<MsgAnswer(const Message&)>;

    static MsgAnswer show(MsgKind kind, const QString& text, const QString& caption = {});
    static void error(const QString& text, const QString& caption = {});
    static void warning(const QString& text, const QString& caption = {});
    static void information(const QString& text, const QString& caption = {});
    static bool confirm(const QString& text, const QString& caption = {});   // Yes/No, true on Yes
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

// Scripted answers for tests: records every message, answers questions from a queue (default Yes).
class ScriptedMessages {
public:
    ScriptedMessages();
    ~ScriptedMessages();
    ScriptedMessages(const ScriptedMessages&) = delete;
    ScriptedMessages& operator=(const ScriptedMessages&) = delete;

    void answerNext(MsgAnswer a) { answers_.push_back(a); }
    const std::vector<Message>& shown() const { return shown_; }
    QStringList texts() const;
    bool contains(const QString& fragment) const;
    void clear() { shown_.clear(); }

private:
    std::vector<Message> shown_;
    std::vector<MsgAnswer> answers_;
};

} // namespace platform
