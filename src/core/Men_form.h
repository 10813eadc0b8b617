#pragma once
#include <QFrame>
#include <QLabel>
#include <QMainWindow>
#include <QMap>
#include <array>
#include <functional>
#include <span>

#include "core/MenCommands.h"

class QAction;
class QMenu;
class QPushButton;
class QToolBar;
class QWidget;

namespace core {

struct TDataModule01;
struct TileState;

// A label that reports clicks and double clicks (the panels of the main windows).
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
Q_SIGNALS:
    void clicked();
    void doubleClicked();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
};

// One of the eight function tiles.
class FunctionTile : public QFrame {
    Q_OBJECT
public:
    FunctionTile(const QString& objectName, const QString& color, QWidget* parent = nullptr);
    void setState(const TileState& s);
    QLabel* caption() const { return caption_; }
    // A warning marker in a corner of the tile; clicking it runs its own command.
    ClickLabel* addMarker(const QString& objectName, const QString& hint);
    ClickLabel* addInfoLabel(const QString& objectName);
    // A small white picture with a text (appointments, resubmissions), hidden until shown.
    ClickLabel* addPicture(const QString& objectName, const QString& hint, const QString& text, int width, const QString& textColor);

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QString color_;
    QLabel* caption_;
    QWidget* markers_;
};

// One entry of a main window's menu bar, in the order shown; Menu ... End enclose a (sub)menu.
struct MenuEntry {
    enum Kind { Command, Dead, Plain, Menu, End, Separator };
    enum Flag { Hidden = 1, Disabled = 2, Registered = 4, Named = 8 };
    Kind kind;
    const char* caption = "";
    // Command: the command id when it is not the caption.
    const char* id = nullptr;
    // Hidden/Disabled: the entry's state; Registered: a menu reachable by action(caption); Named: its object name.
    int flags = 0;
};
// Command: runs run(id), reachable by action(id), object name id. Dead: shown disabled, without function,
// reachable by action(caption). Plain: shown only.

// What the two main windows share: menu bar from a table, tool bar, tiles, panels, activation, change of user,
// closing. Each window adds its own panels, release rules and commands.
class MainMenuBase : public QMainWindow, public virtual MenuHost {
    Q_OBJECT
public:
    explicit MainMenuBase(TDataModule01& dm, QWidget* parent = nullptr);

    // MenuHost
    QWidget* hostWidget() override { return this; }
    void setKundenPanel(const QString& text) override;
    void showHint(const QString& text) override;
    void runCommandById(const QString& id) override { run(id); }

    // The activation steps: folders, update check, panels, release rules, markers. Run after the start
    // and whenever a window opened from here has closed.
    void FormActivate();
    virtual void Menu_Freigabe() = 0;
    void run(const QString& id);
    QAction* action(const QString& id) const { return actions_.value(id); }
    FunctionTile* tile(int i) const { return tiles_[size_t(i)]; }

protected:
    void buildMenus(std::span<const MenuEntry> entries);
    // "ToolBar1" with the tools both windows offer; `hilfe` is the help tool's action.
    QToolBar* buildToolBar(const std::function<void()>& hilfe);
    QAction* addTool(QToolBar* tb, const char* text, const std::function<void()>& slot);
    // "GridPanel1" with the tiles PFkt1..PFkt8; a click runs the command of the tile's id.
    QWidget* buildTiles(const std::array<const char*, 8>& colors, const std::array<const char*, 8>& ids);
    // Panels and buttons both windows show; the window lays them out.
    void createSharedWidgets(const QString& panelStyle);
    // Tiles and the menu states every release sets alike.
    void applyRelease(const MenuRelease& r);
    void fitToScreen();
    void changeUser();
    void karteAnzeigen();
    // A database error of a command: hint hidden, error shown.
    bool runGuarded(const std::function<bool()>& work);

    // The window's own parts of run(): true when the window is to activate again afterwards.
    virtual bool runOwn(const QString& id) = 0;
    virtual QString helpFolder() const = 0;
    virtual QLabel* userPanel() const = 0;
    virtual QString konfText() const;
    virtual void beforeActivate() {}
    virtual void afterActivate() {}
    virtual void afterReLogin();
    virtual void identifyCustomer() = 0;
    virtual void beenden() = 0;

    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

    TDataModule01& dm_;
    bool closing_ = false;
    bool firstShow_ = true;
    QMap<QString, QAction*> actions_;
    std::array<FunctionTile*, 8> tiles_{};
    ClickLabel* PKunde = nullptr;
    QPushButton* PKIdent = nullptr;
    QPushButton* BtnNull = nullptr;
    QPushButton* BtnKarte = nullptr;
    ClickLabel* PKonf = nullptr;
    ClickLabel* PVersion = nullptr;
    QLabel* lbl_PCName = nullptr;
    QLabel* PHinweis = nullptr;
    QPushButton* BtnEnde = nullptr;

private:
    QAction* addCommand(QMenu* menu, const QString& caption, const QString& id);
};

// Tool commands both main windows offer.
namespace menutools {
void arbeitsplatzInfo(QWidget* parent, TDataModule01& dm);
void hilfeDokumente(QWidget* parent, const QString& folder);   // folder: a Windows or native path
void fernwartung(const TDataModule01& dm);
void anmMonitor(QWidget* parent, TDataModule01& dm);
void supportMail(QWidget* parent, TDataModule01& dm);
void kennwortAendern(QWidget* parent, TDataModule01& dm);
void karteAnzeigen(QWidget* parent, TDataModule01& dm);   // map of the active customer or the own company
// Steps of every change of user: log-in row closed, log-in dialog. False when nobody valid logged in
// (also a cancelled dialog): a guest's new log-in row is closed again, GlZugriff is 0, the warning has
// been shown and the caller ends the program.
bool reLogin(QWidget* parent, TDataModule01& dm);
} // namespace menutools

} // namespace core
