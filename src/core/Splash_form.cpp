/*
 * Builds a frameless start window of fixed size and shows progress in it while the start code
 * keeps the thread busy. The caller adds a step's text first and then sets the percentage, which
 * also brings both to the screen.
 */
#include "core/Splash_form.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace core {

TSplashForm::TSplashForm(const QString& title, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setFixedSize(432, 376);
    // The #splash selector matches the object name set below, so the border is not drawn around
    // the child widgets as well.
    setStyleSheet(QStringLiteral("QWidget#splash { background: #f4f7f2; border: 1px solid #5b7b3a; }"));
    setObjectName(QStringLiteral("splash"));
    auto* l = new QVBoxLayout(this);
    auto* t = new QLabel(title);
    t->setObjectName(QStringLiteral("Label5"));
    QFont f = t->font();
    f.setPointSize(22);
    f.setBold(true);
    t->setFont(f);
    t->setStyleSheet(QStringLiteral("color: #3d6b21"));
    l->addWidget(t, 0, Qt::AlignHCenter);
    for (const char* s : {"Ihr Programm für die effektive", "System-Verwaltung", "und -Überwachung"})
        l->addWidget(new QLabel(QString::fromUtf8(s)), 0, Qt::AlignHCenter);
    list_ = new QListWidget;
    list_->setObjectName(QStringLiteral("ListBox1"));
    l->addWidget(list_, 1);
    gauge_ = new QProgressBar;
    gauge_->setObjectName(QStringLiteral("Gauge1"));
    gauge_->setRange(0, 100);
    l->addWidget(gauge_);
    auto* footer = new QLabel(QStringLiteral("Quorvik – Spielplatz-Verwaltung und -Prüfung"));
    footer->setStyleSheet(QStringLiteral("color: #666"));
    l->addWidget(footer, 0, Qt::AlignHCenter);
    // Needs the size fixed above: on a 1920 x 1080 screen at the origin, (959, 539) minus (215,
    // 187) puts the corner at (744, 352).
    if (const QScreen* s = QGuiApplication::primaryScreen()) move(s->geometry().center() - rect().center());
}

void TSplashForm::addStep(const QString& text) { list_->addItem(text); }

// QProgressBar ignores a value outside 0 to 100, so the bar then stays as it was.
void TSplashForm::ShowNextStep(int percent) {
    gauge_->setMaximum(100);
    gauge_->setValue(percent);
    // drawn at once: each step stays on screen while the start works on, without holding it up
    repaint();
    // Clicks and keys stay queued, so no input handler runs in the middle of the start.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace core
