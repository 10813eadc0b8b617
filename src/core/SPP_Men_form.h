#pragma once
#include <QFrame>
#include <QLabel>
#include <QMainWindow>
#include <QMap>

#include "core/MenCommands.h"
#include "core/Men_form.h"
#include "core/SPP_Men.h"

class QAction;
class QMenu;
class QPushButton;
class QToolButton;

namespace core {

struct TDataModule01;

// The main window of the playground edition.
class TFrm_SPP_Men001 : public QMainWindow, public MenuHost {
    Q_OBJECT
public:
    explicit TFrm_SPP_Men001(TDataModule01& dm, QWidget* parent = nullptr);

    // MenuHost
    QWidget* hostWidget() override { return this; }
    void setKundenPanel(const QString& text) override;
    void showHint(const QString& text) override;
    void runCommandById(const QString& id) override;
    MenuKind menuKind() const override { return MenuKind::Playground; }

    // The activation steps: folders, update check, panels, release rules, markers. Run after the start
    // and whenever a window opened from here has closed.
    void FormActivate();
    void Menu_Freigabe();
    QAction* action(const QString& id) const { return actions_.value(id); }
    FunctionTile* tile(int i) const { return tiles_[size_t(i)]; }
    QLabel* marker(const QString& name) const;

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    void buildMenus();
    void buildToolBar();
    void buildCentral();
    QAction* addCommand(QMenu* menu, const QString& caption, const QString& id = {});
    void run(const QString& id);
    void Check_Ueberfaellig();
    void changeUser();
    void kennwortAendern();
    void hilfeDokumente();
    void zeigListe(const QString& filter);
    void karteAnzeigen();
    void toggleProtokoll();
    void beenden();

    TDataModule01& dm_;
    bool b_check_atr = false;
    bool b_check_aufgaben = false;
    bool closing_ = false;
    bool firstShow_ = true;
    QMap<QString, QAction*> actions_;
    std::array<FunctionTile*, 8> tiles_{};
    QLabel* lblaufgabenliste = nullptr;
    ClickLabel* IMGAtrAchtung = nullptr;
    ClickLabel* ImgAufgabenAchtung = nullptr;
    ClickLabel* ImgKKAchtung = nullptr;
    ClickLabel* lblUeberfaellig_hu = nullptr;
    ClickLabel* lblUeberfaellig_qu = nullptr;
    ClickLabel* PKunde = nullptr;
    QPushButton* PKIdent = nullptr;
    QPushButton* BtnNull = nullptr;
    QPushButton* BtnKarte = nullptr;
    ClickLabel* PMitarbeiter = nullptr;
    ClickLabel* PKonf = nullptr;
    ClickLabel* PVersion = nullptr;
    QLabel* lbllastaus = nullptr;
    ClickLabel* PInfo = nullptr;
    ClickLabel* PProtokollierung = nullptr;
    QLabel* lbl_PCName = nullptr;
    QLabel* PHinweis = nullptr;
    QPushButton* BtnEnde = nullptr;
    QToolButton* tbVersion = nullptr;
};

} // namespace core
