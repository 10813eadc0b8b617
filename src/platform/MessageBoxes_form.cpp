#include "platform/MessageBoxes_form.h"

#include "platform/MessageService.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <map>

namespace platform {
namespace {

QString knopfText(MsgAnswer a) {
    switch (a) {
    case MsgAnswer::Yes: return QStringLiteral("&Ja");
    case MsgAnswer::No: return QStringLiteral("&Nein");
    case MsgAnswer::Cancel: return QStringLiteral("Abbrechen");
    case MsgAnswer::Ok: break;
    }
    return QStringLiteral("OK");
}

QMessageBox::ButtonRole rolle(MsgAnswer a) {
    switch (a) {
    case MsgAnswer::Yes: return QMessageBox::YesRole;
    case MsgAnswer::No: return QMessageBox::NoRole;
    case MsgAnswer::Cancel: return QMessageBox::RejectRole;
    case MsgAnswer::Ok: break;
    }
    return QMessageBox::AcceptRole;
}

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
    std::map<QAbstractButton*, MsgAnswer> antworten;
    QPushButton* vorgabe = nullptr;
    for (MsgAnswer a : buttonsOf(m.kind)) {
        auto* b = box.addButton(knopfText(a), rolle(a));
        antworten[b] = a;
        if (a == m.defaultButton) vorgabe = b;
    }
    box.setDefaultButton(vorgabe);
    // the box puts the focus on its first button when it comes up, and a focused button takes Enter:
    // the default button takes the focus once the box is shown
    QTimer::singleShot(0, vorgabe, [vorgabe] { vorgabe->setFocus(Qt::OtherFocusReason); });
    box.exec();
    const auto it = antworten.find(box.clickedButton());
    if (it != antworten.end()) return it->second;
    // Closed without a button (Escape where no button takes it): the most careful answer the box has.
    const auto b = buttonsOf(m.kind);
    for (MsgAnswer a : {MsgAnswer::Cancel, MsgAnswer::No}) if (std::find(b.begin(), b.end(), a) != b.end()) return a;
    return MsgAnswer::Ok;
}

} // namespace

void installMessageBoxes() {
    MessageService::setPresenter(showBox);
    MessageService::setBeeper([] { QApplication::beep(); });
}

} // namespace platform
