#include "platform/MessageBoxes_form.h"

#include "platform/MessageService.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace platform {
namespace {

MsgAnswer showBox(const Message& m) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return showOnConsole(m);
    QMessageBox box;
    box.setWindowTitle(m.caption);
    box.setText(boxText(m.text));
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

void installMessageBoxes() {
    MessageService::setPresenter(showBox);
    MessageService::setBeeper([] { QApplication::beep(); });
}

} // namespace platform
