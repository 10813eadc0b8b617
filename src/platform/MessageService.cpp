/*
 * Routes messages to a replaceable handler and holds them back while the calling thread has a
 * transaction open. MessageService::show is the funnel: it settles caption and default button,
 * then passes the message to the responder if one is set, else to the presenter. Inside a
 * transaction, one-button messages go into a per-thread list that transaktionBeendet empties when
 * the count returns to zero. ScriptedMessages installs itself as the responder for its lifetime,
 * answers from a queue and reports leftovers in its destructor.
 */
#include "platform/MessageService.h"
#include "platform/OffeneTransaktion.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {
MessageService::Responder& responder() {
    static MessageService::Responder r;
    return r;
}

// Starts as showOnConsole, and setPresenter puts that back when given an empty function, so
// callers invoke it without testing it first.
MessageService::Responder& presenter() {
    static MessageService::Responder p = showOnConsole;
    return p;
}

std::function<void()>& beeper() {
    static std::function<void()> b;
    return b;
}

// this thread's open transactions and the messages kept until they end
thread_local int t_offen = 0;
thread_local std::vector<Message> t_gehalten;
} // namespace

// The size of this list decides elsewhere whether a message asks something: one button is a
// notice, more than one is a question.
std::vector<MsgAnswer> buttonsOf(MsgKind kind) {
    switch (kind) {
    case MsgKind::Question: return {MsgAnswer::Yes, MsgAnswer::No};
    case MsgKind::WarningNoOk: return {MsgAnswer::No, MsgAnswer::Ok};
    case MsgKind::QuestionCancel: return {MsgAnswer::Yes, MsgAnswer::No, MsgAnswer::Cancel};
    case MsgKind::Error:
    case MsgKind::Warning:
    case MsgKind::Information: break;
    }
    return {MsgAnswer::Ok};
}

MsgAnswer usualDefault(MsgKind kind) {
    return kind == MsgKind::Question || kind == MsgKind::QuestionCancel ? MsgAnswer::Yes : MsgAnswer::Ok;
}

QString answerName(MsgAnswer a) {
    switch (a) {
    case MsgAnswer::Ok: return QStringLiteral("OK");
    case MsgAnswer::Yes: return QStringLiteral("Ja");
    case MsgAnswer::No: return QStringLiteral("Nein");
    case MsgAnswer::Cancel: return QStringLiteral("Abbrechen");
    }
    return {};
}

namespace {
bool offers(MsgKind kind, MsgAnswer a) {
    const auto b = buttonsOf(kind);
    return std::find(b.begin(), b.end(), a) != b.end();
}
} // namespace

QString MessageService::defaultCaption(MsgKind kind) {
    switch (kind) {
    case MsgKind::Error: return QStringLiteral("Fehler");
    case MsgKind::Warning: return QStringLiteral("Warnung");
    case MsgKind::Information: return QStringLiteral("Information");
    case MsgKind::Question: return QStringLiteral("Bestätigung");
    case MsgKind::WarningNoOk: return QStringLiteral("Warnung");
    case MsgKind::QuestionCancel: return QStringLiteral("Bestätigung");
    }
    return {};
}

MsgAnswer MessageService::show(MsgKind kind, const QString& text, const QString& caption,
                               std::optional<MsgAnswer> defaultButton) {
    Q_ASSERT(!defaultButton || offers(kind, *defaultButton));
    // Where Q_ASSERT is compiled out, a default the box does not offer falls back to the usual
    // one: Cancel for a Question becomes Yes.
    const MsgAnswer d = defaultButton && offers(kind, *defaultButton) ? *defaultButton : usualDefault(kind);
    Message m{kind, text, caption.isEmpty() ? defaultCaption(kind) : caption, d};
    if (t_offen > 0) {
        // A single button leaves only one possible answer, so Ok can be returned now and the
        // message shown later.
        if (buttonsOf(kind).size() == 1) {
            t_gehalten.push_back(std::move(m));
            return MsgAnswer::Ok;
        }
        // Neither responder nor presenter sees this question, so a queued scripted answer stays
        // queued. confirm and warnNoOk then return false, and askCancel returns Cancel.
        wartenImSchreiben(QStringLiteral("Frage \"%1\"").arg(boxText(text)));
        return kind == MsgKind::QuestionCancel ? MsgAnswer::Cancel : MsgAnswer::No;
    }
    if (responder()) return responder()(m);
    return presenter()(m);
}

void transaktionBegonnen() { ++t_offen; }

void transaktionBeendet() {
    // The guard keeps an unmatched end from driving the count below zero, which would make the
    // next begin look like no transaction at all.
    if (t_offen > 0) --t_offen;
    // shown one by one; one of them may begin and end a transaction of its own, which keeps what it raises
    while (t_offen == 0 && !t_gehalten.empty()) {
        // Copied and removed before it is shown, because showing it may re-enter this function and
        // change the list. With A and B held, if A's box begins and ends a transaction, the inner
        // call shows B and this loop then finds the list empty.
        const Message m = t_gehalten.front();
        t_gehalten.erase(t_gehalten.begin());
        if (responder()) responder()(m);
        else presenter()(m);
    }
}

bool transaktionOffen() { return t_offen > 0; }

void MessageService::error(const QString& t, const QString& c) { show(MsgKind::Error, t, c); }
void MessageService::warning(const QString& t, const QString& c) { show(MsgKind::Warning, t, c); }
void MessageService::information(const QString& t, const QString& c) { show(MsgKind::Information, t, c); }
bool MessageService::confirm(const QString& t, const QString& c) {
    return show(MsgKind::Question, t, c) == MsgAnswer::Yes;
}
bool MessageService::confirmDestructive(const QString& t, const QString& c) {
    return show(MsgKind::Question, t, c, MsgAnswer::No) == MsgAnswer::Yes;
}
bool MessageService::warnNoOk(const QString& t, const QString& c) {
    return show(MsgKind::WarningNoOk, t, c) == MsgAnswer::Ok;
}
MsgAnswer MessageService::askCancel(const QString& t, const QString& c) { return show(MsgKind::QuestionCancel, t, c); }
void MessageService::setResponder(Responder r) { responder() = std::move(r); }
void MessageService::setPresenter(Responder p) { presenter() = p ? std::move(p) : Responder(showOnConsole); }
void MessageService::beep() {
    if (beeper()) beeper()();
}
void MessageService::setBeeper(std::function<void()> b) { beeper() = std::move(b); }

QString boxText(QString text) {
    // The pair is replaced first; turning lone "\r" into "\n" before that would make two breaks
    // out of each "\r\n".
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

MsgAnswer showOnConsole(const Message& m) {
    std::fprintf(stderr, "[%s] %s\n", qPrintable(m.caption), qPrintable(boxText(m.text)));
    if (m.kind == MsgKind::QuestionCancel) return MsgAnswer::Cancel;
    return (m.kind == MsgKind::Question || m.kind == MsgKind::WarningNoOk) ? MsgAnswer::No : MsgAnswer::Ok;
}

namespace {
ScriptedMessages::FailureReporter& failureReporter() {
    static ScriptedMessages::FailureReporter r;
    return r;
}

// Unlike wartenImSchreiben, this aborts when no reporter is set, so a misused script cannot pass
// unnoticed.
void reportFailure(const QString& text) {
    if (failureReporter()) return failureReporter()(text);
    std::fprintf(stderr, "%s\n", qPrintable(text));
    std::abort();
}

// Gives one line per box for the failure text, for example "Datei löschen?" [Ja/Nein], with line
// breaks in the message turned into spaces.
QString describe(const Message& m) {
    QStringList knoepfe;
    for (MsgAnswer a : buttonsOf(m.kind)) knoepfe << answerName(a);
    return QStringLiteral("\"%1\" [%2]").arg(boxText(m.text).replace(QLatin1Char('\n'), QLatin1Char(' ')),
                                              knoepfe.join(QLatin1Char('/')));
}
} // namespace

void ScriptedMessages::setFailureReporter(FailureReporter reporter) { failureReporter() = std::move(reporter); }

void wartenImSchreiben(const QString& was) {
    const QString text = was + QStringLiteral(" wartet auf den Benutzer, während eine Transaktion offen ist");
    if (failureReporter()) return failureReporter()(text);
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

ScriptedMessages::ScriptedMessages() {
    // The lambda holds a bare pointer to this object, so it must not outlive it; the destructor
    // removes it before doing anything else.
    MessageService::setResponder([this](const Message& m) { return answer(m); });
}

ScriptedMessages::~ScriptedMessages() {
    MessageService::setResponder({});
    // Silent when each queued answer was used by a box that offered it. Otherwise the report lists
    // misfits, unused answers and the boxes logged.
    if (misfits_.isEmpty() && answers_.empty()) return;
    QStringList unused;
    for (const Scripted& s : answers_) unused << (s.enter ? QStringLiteral("Enter") : answerName(s.answer));
    QString text = QStringLiteral("Scripted answers that no box could take:");
    for (const QString& f : misfits_) text += QStringLiteral("\n  ") + f;
    if (!unused.isEmpty()) text += QStringLiteral("\n  never asked for: ") + unused.join(QStringLiteral(", "));
    text += QStringLiteral("\nBoxes shown:");
    if (log_.isEmpty()) text += QStringLiteral(" none");
    for (const QString& b : log_) text += QStringLiteral("\n  ") + b;
    reportFailure(text);
}

MsgAnswer ScriptedMessages::answer(const Message& m) {
    shown_.push_back(m);
    log_ << describe(m);
    const bool asks = buttonsOf(m.kind).size() > 1;
    const MsgAnswer unscripted = offers(m.kind, MsgAnswer::Yes) ? MsgAnswer::Yes : MsgAnswer::Ok;
    // Notices return before the queue is touched. With No queued, a warning followed by a Question
    // gives Ok for the warning and No for the question.
    if (!asks || answers_.empty()) return asks ? unscripted : MsgAnswer::Ok;
    const Scripted next = answers_.front();
    answers_.erase(answers_.begin());
    // Enter depends on the box: it answers No under confirmDestructive and Yes under confirm.
    if (next.enter) return m.defaultButton;
    if (offers(m.kind, next.answer)) return next.answer;
    // The misfit is already off the queue, and the code under test carries on with the fallback;
    // the failure is raised only in the destructor. Cancel queued for a Question is noted here and
    // Yes returned.
    misfits_ << answerName(next.answer) + QStringLiteral(" for ") + describe(m);
    return unscripted;
}

QStringList ScriptedMessages::texts() const {
    QStringList out;
    for (const auto& m : shown_) out << m.text;
    return out;
}
// Searches the original wording, case-sensitively and with "\r\n" intact, and only in messages
// recorded since the last clear().
bool ScriptedMessages::contains(const QString& fragment) const {
    for (const auto& m : shown_)
        if (m.text.contains(fragment)) return true;
    return false;
}

} // namespace platform
