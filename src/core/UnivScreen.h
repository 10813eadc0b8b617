#pragma once
class QWidget;

namespace core {
// Scales a window designed for a screen height of 768 or 1080 to the screen it opens on.
struct TA_UnivScreen {
    static void Scale(QWidget* window, int designHeight);
};
}
