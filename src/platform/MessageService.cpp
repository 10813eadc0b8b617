#include "platform/MessageService.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>

namespace platform {
namespace {
MessageService::Responder& responder() {
    static MessageService::Responder r;
    return r;
}

MsgAnswer showBox(const Message& m) {
    QString text = m.text;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        std::fprintf(stderr, "[%s] %s\n", qPrintable(m.caption), qPrintable(text));
        if (m.kind == MsgKind::QuestionCancel) return MsgAnswer::Cancel;
        return (m.kind == MsgKind::Question || m.kind == MsgKind::WarningNoOk) ? MsgAnswer::No : MsgAnswer::Ok;
    }
    QMessageBox box;
    box.setWindowTitle(m.caption);
    box.setText(text);
    switch (m.kind) {
    case MsgKind::Error: box.setIcon(QMessageBox::Critical); break;
    case MsgKind::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgKind::Information: box.setIcon(QMessageBox::Information); break;
    case MsgKind::Question: box.setIcon(QMessageBox::Question); break;
    case MsgKind::WarningNoOk: box.setIcon(QMessageBox::Warning); break;
    case MsgKind::QuestionCancel: box.setIcon(QMessageBox::Question); break;
    }
    if (m.kind == MsgKind::QuestionCancel) {
        auto* yes = box.addButton(QStringLiteral("&Ja"), QMessageBox::YesRole);
        auto* no = box.addButton(QStringLiteral("&Nein"), QMessageBox::NoRole);
        box.addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
        box.setDefaultButton(yes);
        box.exec();
        if (box.clickedButton() == static_cast<QAbstractButton*>(yes)) return MsgAnswer::Yes;
        return box.clickedButton() == static_cast<QAbstractButton*>(no) ? MsgAnswer::No : MsgAnswer::Cancel;
    }
    if (m.kind == MsgKind::WarningNoOk) {
        box.addButton(QStringLiteral("&Nein"), QMessageBox::NoRole);
        auto* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box.setDefaultButton(ok);
        box.exec();
        return box.clickedButton() == static_cast<QAbstractButton*>(ok) ? MsgAnswer::Ok : MsgAnswer::No;
    }
    if (m.kind == MsgKind::Question) {
        auto* yes = box.addButton(QStringLiteral("&Ja"), QMessageBox::YesRole);
        box.addButton(QStringLiteral("&Nein"), QMessageBox::NoRole);
        box.setDefaultButton(yes);
        box.exec();
        return box.clickedButton() == static_cast<QAbstractButton*>(yes) ? MsgAnswer::Yes : MsgAnswer::No;
    }
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.exec();
    return MsgAnswer::Ok;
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
    return showBox(m);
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
