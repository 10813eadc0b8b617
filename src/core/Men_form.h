#pragma once
#include <QMainWindow>
class QLabel;

namespace core {
struct TDataModule01;

// Main window until the full menus come: title of the edition, firm and database, configuration view.
class MainMenuBase : public QMainWindow {
    Q_OBJECT
public:
    MainMenuBase(TDataModule01& dm, const QString& title, QWidget* parent = nullptr);
    void refresh();

protected:
    TDataModule01& dm_;

private:
    QLabel* info_;
};

class TFrm_LQ_Men001 : public MainMenuBase {
    Q_OBJECT
public:
    explicit TFrm_LQ_Men001(TDataModule01& dm, QWidget* parent = nullptr);
};

// "VEREIN_001" and "VAKO_001" (exactly) are the business databases.
bool isBusinessDatabase(const QString& dbName);
}
