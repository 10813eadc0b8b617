#pragma once
#include <QWidget>

class QListWidget;
class QProgressBar;

namespace core {

// Shown while the program starts: the start steps and a progress bar.
class TSplashForm : public QWidget {
    Q_OBJECT
public:
    explicit TSplashForm(const QString& title, QWidget* parent = nullptr);
    void addStep(const QString& text);
    void ShowNextStep(int percent);

private:
    QProgressBar* gauge_;
    QListWidget* list_;
};
}
