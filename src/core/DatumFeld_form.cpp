#include "core/DatumFeld_form.h"

#include "core/DatumZeit.h"
#include "platform/DateText.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <utility>

namespace core {

PruefFeld::PruefFeld(const QString& name, QWidget* parent) : QLineEdit(parent) {
    setObjectName(name);
    // Typing says so (textEdited) before the text changes; the program's setText and clear() do not.
    // A field the program emptied holds no value any more, so leaving it reports no change.
    connect(this, &QLineEdit::textEdited, this, [this] { getippt_ = true; });
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (std::exchange(getippt_, false)) return;
        gesetzt();
        zeigeFehler({});
    });
}

bool PruefFeld::uebernehmen() {
    if (isReadOnly()) return true;
    const QString f = lies();
    zeigeFehler(f);
    return f.isEmpty();
}

void PruefFeld::meldeAenderung() {
    emit textEdited(text());   // so that the window's change tracking sees it like typing
    getippt_ = false;          // no text change follows this one
    if (geaendert) geaendert();
}

void PruefFeld::zeigeFehler(const QString& text) {
    if (text == fehler_) {
        if (!text.isEmpty()) QToolTip::showText(mapToGlobal(QPoint(0, height())), text, this);
        return;
    }
    if (fehler_.isEmpty()) {
        stil_ = styleSheet();
        hinweis_ = toolTip();
    }
    fehler_ = text;
    setProperty("ungueltig", !text.isEmpty());
    setToolTip(text.isEmpty() ? hinweis_ : text);
    if (text.isEmpty()) {
        setStyleSheet(stil_);
        QToolTip::hideText();
        return;
    }
    setStyleSheet(stil_ + QStringLiteral("QLineEdit { border: 2px solid rgb(200,0,0); background: rgb(255,225,225); }"));
    QToolTip::showText(mapToGlobal(QPoint(0, height())), text, this);
}

void PruefFeld::keyPressEvent(QKeyEvent* e) {
    const bool weiter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Escape;
    if (weiter && !uebernehmen()) {
        selectAll();
        return;   // refused: Return and Escape go no further (no default button, no closing over the held value)
    }
    QLineEdit::keyPressEvent(e);
}

bool PruefFeld::event(QEvent* e) {
    const bool erledigt = QLineEdit::event(e);
    // A shortcut the edit does not use itself (Ctrl+S, a button's Alt+letter) would act on the value held
    // before: the text is read first, and a refused one keeps the key here.
    if (e->type() != QEvent::ShortcutOverride || e->isAccepted()) return erledigt;
    const auto* k = static_cast<QKeyEvent*>(e);
    const bool kuerzel = (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) ||
                         (k->key() >= Qt::Key_F1 && k->key() <= Qt::Key_F35);
    if (kuerzel && !uebernehmen()) {
        selectAll();
        e->accept();
    }
    return erledigt;
}

void PruefFeld::focusOutEvent(QFocusEvent* e) {
    // A popup (the calendar, a menu) or another window taking the focus is no leaving.
    const bool verlassen = e->reason() != Qt::PopupFocusReason && e->reason() != Qt::ActiveWindowFocusReason;
    // Read first, so that the window's editingFinished sees the value as taken.
    const bool ok = !verlassen || uebernehmen();
    QLineEdit::focusOutEvent(e);
    if (ok) return;
    if (e->reason() == Qt::MouseFocusReason) haltKlick();
    QTimer::singleShot(0, this, [this] {
        if (fehler_.isEmpty() || !isVisible()) return;
        setFocus(Qt::OtherFocusReason);
        selectAll();
    });
}

namespace {

// Swallows the mouse click whose press took the focus from a refused field: a button must not act on
// the value held before while the typed one waits to be mended. The press may go to a child of the
// widget that took the focus (a list's viewport), so the whole application is watched for it.
class KlickSperre : public QObject {
public:
    explicit KlickSperre(QObject* feld) : QObject(feld) {
        qApp->installEventFilter(this);
        // Only the press of this very click: none came, clicks pass again.
        QTimer::singleShot(0, this, [this] {
            if (!gedrueckt_) deleteLater();
        });
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            gedrueckt_ = true;
            return true;
        case QEvent::MouseButtonRelease:
            if (!gedrueckt_) return false;
            deleteLater();
            return true;
        default:
            return false;
        }
    }

private:
    bool gedrueckt_ = false;
};

} // namespace

void PruefFeld::haltKlick() { new KlickSperre(this); }

DatumFeld::DatumFeld(const QString& name, QWidget* parent) : PruefFeld(name, parent) {
    setPlaceholderText(QStringLiteral("TT.MM.JJJJ"));
    setMaxLength(10);
    kalenderKnopf_ = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    kalenderKnopf_->setToolTip(QStringLiteral("Kalender (F4)"));
    connect(kalenderKnopf_, &QAction::triggered, this, &DatumFeld::zeigeKalender);
    setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 40);
}

void DatumFeld::setDatum(const QDate& d) {
    datum_ = zeigtKeinenTag(d) ? QDate() : d;
    setText(platform::dateText(datum_));
    zeigeFehler({});
}

QDate DatumFeld::datum() const {
    const DatumEingabe e = liesDatum(text());
    return e.gueltig() && !(e.leer && pflicht_) ? e.datum : datum_;
}

void DatumFeld::gesetzt() {
    const DatumEingabe e = liesDatum(text());
    if (e.gueltig()) datum_ = e.datum;
}

QVariant DatumFeld::wert() const { return leer() ? QVariant(QMetaType(QMetaType::QDate)) : QVariant(datum()); }

void DatumFeld::setBereich(const QDate& von, const QDate& bis) {
    von_ = von;
    bis_ = bis;
    if (kalender_) kalender_->setDateRange(von_.isValid() ? von_ : QDate(1900, 1, 1), bis_.isValid() ? bis_ : QDate(2999, 12, 31));
}

QString DatumFeld::lies() {
    const DatumEingabe e = liesDatum(text());
    if (!e.gueltig()) return e.fehler;
    if (e.leer && pflicht_) return QStringLiteral("Bitte ein Datum eingeben (TT.MM.JJJJ).");
    if (!e.leer && ((von_.isValid() && e.datum < von_) || (bis_.isValid() && e.datum > bis_)))
        return QStringLiteral("Das Datum muss zwischen dem %1 und dem %2 liegen.")
            .arg(platform::dateText(von_.isValid() ? von_ : QDate(1900, 1, 1)), platform::dateText(bis_.isValid() ? bis_ : QDate(2999, 12, 31)));
    nimm(e.datum);
    return {};
}

void DatumFeld::nimm(const QDate& d) {
    const bool anders = d != datum_;
    datum_ = d;
    const QString t = platform::dateText(d);
    if (t != text()) setText(t);
    if (!anders) return;
    meldeAenderung();
    emit datumGeaendert(datum_);
}

QCalendarWidget* DatumFeld::kalender() {
    if (kalender_) return kalender_;
    popup_ = new QFrame(this, Qt::Popup);
    popup_->setFrameShape(QFrame::StyledPanel);
    auto* l = new QVBoxLayout(popup_);
    l->setContentsMargins(0, 0, 0, 0);
    kalender_ = new QCalendarWidget(popup_);
    kalender_->setObjectName(objectName() + QStringLiteral("_Kalender"));
    kalender_->setGridVisible(true);
    l->addWidget(kalender_);
    setBereich(von_, bis_);
    const auto waehle = [this](const QDate& d) {
        popup_->hide();
        setFocus(Qt::PopupFocusReason);
        zeigeFehler({});
        nimm(d);
    };
    connect(kalender_, &QCalendarWidget::clicked, this, waehle);
    connect(kalender_, &QCalendarWidget::activated, this, waehle);
    return kalender_;
}

void DatumFeld::zeigeKalender() {
    if (isReadOnly() || !isEnabled()) return;
    QCalendarWidget* k = kalender();
    // The typed date when there is one, else the value held, else today.
    const DatumEingabe e = liesDatum(text());
    const QDate start = e.gueltig() && !e.leer ? e.datum : (datum_.isValid() ? datum_ : QDate::currentDate());
    k->setSelectedDate(start);
    k->setCurrentPage(start.year(), start.month());
    popup_->adjustSize();
    QPoint p = mapToGlobal(QPoint(0, height()));
    if (const QScreen* s = screen()) {
        const QRect r = s->availableGeometry();
        if (p.y() + popup_->height() > r.bottom()) p.setY(mapToGlobal(QPoint(0, 0)).y() - popup_->height());
        p.setX(qBound(r.left(), p.x(), r.right() - popup_->width()));
    }
    popup_->move(p);
    popup_->show();
    k->setFocus(Qt::PopupFocusReason);
}

void DatumFeld::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F4 || (e->key() == Qt::Key_Down && (e->modifiers() & Qt::AltModifier))) {
        zeigeKalender();
        return;
    }
    PruefFeld::keyPressEvent(e);
}

void DatumFeld::changeEvent(QEvent* e) {
    if (e->type() == QEvent::ReadOnlyChange || e->type() == QEvent::EnabledChange)
        kalenderKnopf_->setVisible(!isReadOnly() && isEnabled());
    PruefFeld::changeEvent(e);
}

ZeitFeld::ZeitFeld(const QString& name, QWidget* parent) : PruefFeld(name, parent) {
    setPlaceholderText(QStringLiteral("HH:MM"));
    setMaxLength(5);
    setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00:000")) + 16);
}

void ZeitFeld::setZeit(const QTime& t) {
    zeit_ = t.isValid() ? t : QTime();
    setText(uhrzeitText(zeit_));
    zeigeFehler({});
}

QTime ZeitFeld::zeit() const {
    const ZeitEingabe e = liesZeit(text());
    return e.gueltig() ? e.zeit : zeit_;
}

void ZeitFeld::gesetzt() {
    const ZeitEingabe e = liesZeit(text());
    if (e.gueltig()) zeit_ = e.zeit;
}

QString ZeitFeld::lies() {
    const ZeitEingabe e = liesZeit(text());
    if (!e.gueltig()) return e.fehler;
    const bool anders = e.zeit != zeit_;
    zeit_ = e.zeit;
    const QString t = uhrzeitText(zeit_);
    if (t != text()) setText(t);
    if (anders) {
        meldeAenderung();
        emit zeitGeaendert(zeit_);
    }
    return {};
}

} // namespace core
