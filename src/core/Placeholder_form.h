#pragma once
#include <QDialog>

#include "core/WindowRegistry.h"

namespace core {
// Stands for a window of a working area that is not built yet: names the area and shows its arguments.
class TFrmPlaceholder : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPlaceholder(const WindowCall& call, QWidget* parent = nullptr);
    // Windows not registered open this placeholder.
    static void registerFallback();
};
}
