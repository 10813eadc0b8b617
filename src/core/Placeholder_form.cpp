#include "core/Placeholder_form.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace core {

TFrmPlaceholder::TFrmPlaceholder(const WindowCall& call, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Quorvik  -  ") + call.area);
    setObjectName(call.className);
    auto* l = new QVBoxLayout(this);
    auto* head = new QLabel(call.area);
    QFont f = head->font();
    f.setPointSizeF(f.pointSizeF() * 1.5);
    f.setBold(true);
    head->setFont(f);
    l->addWidget(head);
    l->addWidget(new QLabel(QStringLiteral("Dieser Bereich (%1) ist in dieser Version noch nicht verfügbar.").arg(call.className)));
    auto* form = new QFormLayout;
    for (int i = 0; i < call.args.size(); ++i) {
        // Names may be fewer than values: with one name and two values the second row is labelled
        // "Argument 2".
        const QString name = i < call.argNames.size() ? call.argNames[i] : QStringLiteral("Argument %1").arg(i + 1);
        QString value = call.args[i].toString();
        if (call.args[i].typeId() == QMetaType::Bool) value = call.args[i].toBool() ? QStringLiteral("true") : QStringLiteral("false");
        if (value.isEmpty()) value = QStringLiteral("(leer)");
        form->addRow(name + QLatin1Char(':'), new QLabel(value));
    }
    l->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Schließen"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    l->addWidget(buttons);
    // Height grows by 24 for each argument row, so three arguments give 272.
    resize(460, 200 + 24 * int(call.args.size()));
}

void TFrmPlaceholder::registerFallback() {
    WindowRegistry::setFallback([](QWidget* parent, const WindowCall& call) {
        // The dialog lives on the stack, because exec blocks until it is closed.
        TFrmPlaceholder placeholder(call, parent);
        return WindowResult{placeholder.exec(), {}};
    });
}

} // namespace core
