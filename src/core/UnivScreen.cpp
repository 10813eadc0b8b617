#include "core/UnivScreen.h"

#include "core/VAKOStart.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace core {

void TA_UnivScreen::Scale(QWidget* w, int designHeight) {
    const QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    // Qt already scales fonts by the screen's logical dpi; only the design size is adapted here.
    const double factor = scaleFactor(designHeight, screen->size().height()) / 96.0;
    if (factor <= 1.0) return;
    // A window nobody sized yet has Qt's placeholder size, not its layout's: scale what its fields need.
    const QSize base = w->testAttribute(Qt::WA_Resized) ? w->size() : w->sizeHint().expandedTo(w->minimumSizeHint());
    const QSize s = base * factor;
    const QSize avail = screen->availableSize();
    w->resize(qMin(s.width(), avail.width()), qMin(s.height(), avail.height()));
}

} // namespace core
