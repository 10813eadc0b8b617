#pragma once
#include <QMainWindow>
#include <QMap>
#include <array>

#include "core/LQ_Men.h"
#include "core/Men_form.h"

class QAction;
class QMenu;
class QPushButton;

namespace core {

struct TDataModule01;

// The main window of the business edition (databases "VEREIN_001" and "VAKO_001").
class TFrm_LQ_Men001 : public QMainWindow, public LqMenuHost {
    Q_OBJECT
public:
    explicit TFrm_LQ_Men001(TDataModule01& dm, QWidget* parent = nullptr);

    // MenuHost
    QWidget* hostWidget() override { return this; }
    void setKundenPanel(const QString& text) override;
    void showHint(const QString& text) override;
    void runCommandById(const QString& id) override { run(id); }

    // The activation steps: folders, update check, panels, release rules, marker. Run after the start and
    // whenever a window opened from here has closed.
    void FormActivate();
    void Menu_Freigabe();
    void run(const QString& id);
    QAction* action(const QString& id) const { return actions_.value(id); }
    FunctionTile* tile(int i) const { return tiles_[size_t(i)]; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void buildMenus();
    void buildToolBar();
    void buildCentral();
    QWidget* buildSidePanel();
    QAction* addCommand(QMenu* menu, const QString& caption, const QString& id = {});
    QAction* addDead(QMenu* menu, const QString& caption);
    void runTableCommand(const QString& id);
    void changeUser();
    void image1Click();
    void karteAnzeigen();

    TDataModule01& dm_;
    bool closing_ = false;
    bool firstShow_ = true;
    QMap<QString, QAction*> actions_;
    std::array<FunctionTile*, 8> tiles_{};
    ClickLabel* ImgKKAchtung = nullptr;
    ClickLabel* ImgVorlageTermine = nullptr;
    ClickLabel* ImgAtrTerminierung = nullptr;
    ClickLabel* PKunde = nullptr;
    QPushButton* PKIdent = nullptr;
    QPushButton* BtnNull = nullptr;
    QPushButton* BtnKarte = nullptr;
    ClickLabel* lblMitarbeiter = nullptr;
    ClickLabel* PKonf = nullptr;
    QLabel* PVersion = nullptr;
    QLabel* lbl_PCName = nullptr;
    QLabel* PHinweis = nullptr;
    ClickLabel* ImgQVXTitel = nullptr;
    QLabel* Img_HauptMen = nullptr;
    QPushButton* BtnEnde = nullptr;
};

} // namespace core
