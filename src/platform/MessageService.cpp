#include "platform/MessageService.h"

#include <cstdio>

namespace platform {
namespace {
MessageService::Responder& responder() {
    static MessageService::Responder r;
    return r;
}

MessageService::Responder& presenter() {
    static MessageService::Responder p = showOnConsole;
    return p;
}

std::function<void()>& beeper() {
    static std::function<void()> b;
    return b;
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

MsgAnswer MessageService::show(MsgKind kind, const QString& text, const QString& caption) {
    Message m{kind, text, caption.isEmpty() ? defaultCaption(kind) : caption};
    if (responder()) return responder()(m);
    return presenter()(m);
}

void MessageService::error(const QString& t, const QString& c) { show(MsgKind::Error, t, c); }
void MessageService::warning(const QString& t, const QString& c) { show(MsgKind::Warning, t, c); }
void MessageService::information(const QString& t, const QString& c) { show(MsgKind::Information, t, c); }
bool MessageService::confirm(const QString& t, const QString& c) {
    return show(MsgKind::Question, t, c) == MsgAnswer::Yes;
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
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

MsgAnswer showOnConsole(const Message& m) {
    std::fprintf(stderr, "[%s] %s\n", qPrintable(m.caption), qPrintable(boxText(m.text)));
    if (m.kind == MsgKind::QuestionCancel) return MsgAnswer::Cancel;
    return (m.kind == MsgKind::Question || m.kind == MsgKind::WarningNoOk) ? MsgAnswer::No : MsgAnswer::Ok;
}

ScriptedMessages::ScriptedMessages() {
    MessageService::setResponder([this](const Message& m) {
        shown_.push_back(m);
        const bool question = m.kind == MsgKind::Question || m.kind == MsgKind::QuestionCancel;
        if (!question && m.kind != MsgKind::WarningNoOk) return MsgAnswer::Ok;
        if (answers_.empty()) return question ? MsgAnswer::Yes : MsgAnswer::Ok;
        MsgAnswer a = answers_.front();
        answers_.erase(answers_.begin());
        return a;
    });
}
ScriptedMessages::~ScriptedMessages() { MessageService::setResponder({}); }

QStringList ScriptedMessages::texts() const {
    QStringList out;
    for (const auto& m : shown_) out << m.text;
    return out;
}
bool ScriptedMessages::contains(const QString& fragment) const {
    for (const auto& m : shown_)
        if (m.text.contains(fragment)) return true;
    return false;
}

} // namespace platform
