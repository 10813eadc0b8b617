#include "core/DatumFeld_form.h"

#include <QCalendarWidget>
#include <QKeyEvent>

namespace core {

QDate DatumFeld::ohne() { return QDate(1900, 1, 1); }

DatumFeld::DatumFeld(const QString& name, QWidget* parent) : QDateEdit(parent) {
    setObjectName(name);
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    setMinimumDate(ohne());
    setSpecialValueText(QStringLiteral(" "));
    setDatum({});
    calendarWidget()->installEventFilter(this);
    connect(calendarWidget(), &QCalendarWidget::clicked, this, [this](const QDate& d) {
        setDatum(d);
        if (geaendert) geaendert();
    });
    connect(this, &QDateEdit::dateChanged, this, [this] {
        if (!leer() && geaendert && hasFocus()) geaendert();
    });
}

void DatumFeld::setDatum(const QDate& d) {
    const QSignalBlocker still(this);
    setDate(!d.isValid() || d <= ohne() ? ohne() : d);
}

bool DatumFeld::eventFilter(QObject* o, QEvent* e) {
    if (o == calendarWidget() && e->type() == QEvent::Show && leer()) {
        const QDate heute = QDate::currentDate();
        calendarWidget()->setCurrentPage(heute.year(), heute.month());
    }
    return QDateEdit::eventFilter(o, e);
}

QVariant DatumFeld::wert() const { return leer() ? QVariant(QMetaType(QMetaType::QDate)) : QVariant(date()); }

void DatumFeld::keyPressEvent(QKeyEvent* e) {
    if (leer() && !isReadOnly() && !e->text().isEmpty()) {
        setDatum(QDate::currentDate());
        if (geaendert) geaendert();
    }
    QDateEdit::keyPressEvent(e);
}

} // namespace core
