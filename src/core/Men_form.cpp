/*
 * Builds the main window both programs share and keeps it in step with the shared state in dm_. A
 * menu entry or tile click ends in run() with a command id. run() asks for the right, starts the
 * command or hands it to the derived window's runOwn(), then calls FormActivate(), which reads dm_
 * again and redraws panels, rights and tiles. The derived window must have built its menus, tiles
 * and shared widgets before the first FormActivate(), which is queued when the window is first
 * shown. Closing runs through closeEvent(), where closing_ lets the closing steps start once and
 * stops later activations. The menutools functions at the end open the dialogs and keep the
 * workstation's log-in row matched to the user.
 */
#include "core/Men_form.h"

#include "core/A_AnmMonitor_form.h"
#include "core/A_CheckINI_form.h"
#include "core/APZTabelle.h"
#include "core/DataModule.h"
#include "core/FehlerPro.h"
#include "core/ITB_Func.h"
#include "core/KundenPanel.h"
#include "core/MenShared.h"
#include "core/Vako_CreateDB.h"
#include "core/VakoZugang_form.h"
#include "core/WindowRegistry.h"
#include "core/WriteResult.h"
#include "core/a_univ_rout.h"
#include "db/Connection.h"
#include "core/DokumentAblage.h"
#include "platform/FileDialogs_form.h"
#include "platform/MessageService.h"
#include "platform/PathMapping.h"
#include "platform/Process.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace core {

// The base handler runs first because it may mark the event ignored, and an ignored event travels
// on to the parent widget; accept() therefore has to come after it. A release outside the label or
// with another button is used up too, but sends no signal.
void ClickLabel::mouseReleaseEvent(QMouseEvent* e) {
    QLabel::mouseReleaseEvent(e);
    e->accept();   // a marker's click on a tile is its own; the tile does not run its command too
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) Q_EMIT clicked();
}
// Qt delivers a release before and after the double-click event, so a left double click gives
// clicked, doubleClicked, clicked. Connect only one of the two signals where both reactions would
// clash.
void ClickLabel::mouseDoubleClickEvent(QMouseEvent* e) {
    QLabel::mouseDoubleClickEvent(e);
    e->accept();   // a panel's double click is its own; it does not switch the window state
    Q_EMIT doubleClicked();
}

// The object name is set first because setState() builds its style selector from it. The child
// widgets are created without a parent and pass to the tile when the layout takes them.
FunctionTile::FunctionTile(const QString& objectName, const QString& color, QWidget* parent) : QFrame(parent), color_(color) {
    setObjectName(objectName);
    setCursor(Qt::PointingHandCursor);
    setMinimumSize(150, 110);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(10, 8, 10, 10);
    markers_ = new QWidget;
    auto* ml = new QHBoxLayout(markers_);
    ml->setContentsMargins(0, 0, 0, 0);
    // The stretch comes before the markers, so they gather at the right edge, each new one to the
    // right of the last.
    ml->addStretch();
    l->addWidget(markers_);
    l->addStretch();
    caption_ = new QLabel;
    caption_->setAlignment(Qt::AlignCenter);
    caption_->setWordWrap(true);
    QFont f = caption_->font();
    f.setPointSize(15);
    f.setBold(true);
    caption_->setFont(f);
    l->addWidget(caption_);
    l->addStretch();
    // The default state makes a new tile grey, disabled and without a caption until applyRelease()
    // gives it one.
    setState({});
}

// The style names the tile by its object name, for example QFrame#PFkt3, so the background stays
// off other frames. White text reaches the labels inside, but markers and info labels keep their
// colours because a widget's own style sheet wins over an inherited one. Disabling the tile also
// disables its children, so markers on a grey tile take no clicks.
void FunctionTile::setState(const TileState& s) {
    caption_->setText(s.caption);
    setEnabled(s.enabled);
    const QString bg = s.enabled ? color_ : QStringLiteral("#c9ccce");
    setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-radius: 10px; } QFrame#%1 QLabel { color: white; background: transparent; }")
                      .arg(objectName(), bg));
}

// The marker starts hidden and without a reaction: the caller shows it and connects its clicked
// signal. The tile owns it, so the returned pointer must not be deleted or used after the tile is
// gone.
ClickLabel* FunctionTile::addMarker(const QString& name, const QString& hint) {
    auto* m = new ClickLabel(QStringLiteral("⚠"));
    m->setObjectName(name);
    m->setToolTip(hint);
    m->setAlignment(Qt::AlignCenter);
    m->setFixedSize(34, 30);
    m->setStyleSheet(QStringLiteral("QLabel { background: #fff3b0; color: #b00000; border: 2px solid #b00000; border-radius: 6px; font-size: 16pt; }"));
    m->hide();
    static_cast<QHBoxLayout*>(markers_->layout())->addWidget(m);
    return m;
}

// Appended after the last stretch, the label sits at the bottom edge below the caption, and a
// second one goes below the first.
ClickLabel* FunctionTile::addInfoLabel(const QString& name) {
    auto* m = new ClickLabel;
    m->setObjectName(name);
    m->setStyleSheet(QStringLiteral("QLabel { background: #ffeb3b; color: #202020; padding: 2px 4px; border-radius: 3px; }"));
    static_cast<QVBoxLayout*>(layout())->addWidget(m);
    m->hide();
    return m;
}

// Built as a marker, so it shares the top row, the hidden start and the ownership; only text, size
// and style are replaced.
ClickLabel* FunctionTile::addPicture(const QString& name, const QString& hint, const QString& text, int width, const QString& textColor) {
    ClickLabel* p = addMarker(name, hint);
    p->setText(text);
    p->setFixedSize(width, 26);
    p->setStyleSheet(QStringLiteral("QLabel { background: white; color: %1; border-radius: 6px; font-weight: bold; }").arg(textColor));
    return p;
}

// A click on the caption arrives here because a plain text label ignores the release, while a
// ClickLabel accepts it and keeps it from the tile.
void FunctionTile::mouseReleaseEvent(QMouseEvent* e) {
    QFrame::mouseReleaseEvent(e);
    // as a button: the left button, let go over the tile (dragged off, nothing opens)
    if (isEnabled() && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) Q_EMIT clicked();
}

using platform::MessageService;

// ---- MainMenuBase ----

MainMenuBase::MainMenuBase(TDataModule01& dm, QWidget* parent) : QMainWindow(parent), dm_(dm) {
    setWindowTitle(QStringLiteral("Quorvik | Spielplatz  -  Hauptmenu"));
    // dial-up credentials are read again at creation
    if (dm_.GlVPN) {
        dm_.VPNBenutzer = GetIniItem(dm_.paths.sIniFileName, QStringLiteral("VPN"), QStringLiteral("VPNUser"));
        dm_.VPNKennw = GetIniItem(dm_.paths.sIniFileName, QStringLiteral("VPN"), QStringLiteral("VPNPassword"));
        // Both values go through XORverschl unless the entry is exactly "1".
        if (GetIniItem(dm_.paths.sIniFileName, QStringLiteral("Database"), QStringLiteral("DBConClear")) != QLatin1String("1")) {
            dm_.VPNBenutzer = XORverschl(dm_.VPNBenutzer);
            dm_.VPNKennw = XORverschl(dm_.VPNKennw);
        }
    }
    // a dialog that changes the active customer shows it here at once
    setKundenPanelHook([w = QPointer<MainMenuBase>(this)](const QString& text) {
        // The hook can outlive this window, and the QPointer turns null when the window is
        // destroyed. PKunde is null until createSharedWidgets() has run, so a text that comes
        // earlier is dropped.
        if (w && w->PKunde) w->setKundenPanel(text);
    });
}

// At most 1280 x 860, and 20 pixels less than the free desktop area: with 1366 x 728 available the
// window becomes 1280 x 708. Without a screen the size stays as it is.
void MainMenuBase::fitToScreen() {
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        const QSize avail = s->availableSize();
        resize(qMin(1280, avail.width() - 20), qMin(860, avail.height() - 20));
    }
}

QAction* MainMenuBase::addCommand(QMenu* menu, const QString& caption, const QString& id) {
    // The same key serves as object name, id for run() and lookup key for action(). If two entries
    // share a key, both run the command but action() finds only the later one.
    const QString key = id.isEmpty() ? caption : id;
    QAction* a = menu->addAction(caption);
    a->setObjectName(key);
    connect(a, &QAction::triggered, this, [this, key] { run(key); });
    actions_.insert(key, a);
    return a;
}

// Walks the table once with a stack of open menus, the last being the one that takes new entries.
// Menu, Command, End, for instance, gives one top-level menu with one command. Entries other than
// Menu need an open menu around them, and each End needs its Menu, because neither is checked
// here.
void MainMenuBase::buildMenus(std::span<const MenuEntry> entries) {
    std::vector<QMenu*> open;
    for (const MenuEntry& e : entries) {
        const QString caption = QString::fromUtf8(e.caption);
        QMenu* parent = open.empty() ? nullptr : open.back();
        QAction* a = nullptr;
        switch (e.kind) {
        case MenuEntry::Menu: {
            QMenu* m = parent ? parent->addMenu(caption) : menuBar()->addMenu(caption);
            open.push_back(m);
            a = m->menuAction();
            if (e.flags & MenuEntry::Named) a->setObjectName(caption);
            if (e.flags & MenuEntry::Registered) actions_.insert(caption, a);
            break;
        }
        // End and Separator skip the flag handling below, as they leave no action to hide or
        // disable.
        case MenuEntry::End:
            open.pop_back();
            continue;
        case MenuEntry::Separator:
            parent->addSeparator();
            continue;
        case MenuEntry::Command:
            a = addCommand(parent, caption, e.id ? QString::fromUtf8(e.id) : QString());
            break;
        case MenuEntry::Dead:
            a = parent->addAction(caption);
            a->setObjectName(caption);
            a->setEnabled(false);
            actions_.insert(caption, a);
            break;
        case MenuEntry::Plain:
            a = parent->addAction(caption);
            break;
        }
        if (e.flags & MenuEntry::Hidden) a->setVisible(false);
        if (e.flags & MenuEntry::Disabled) a->setEnabled(false);
    }
}

// Tool actions are not entered in actions_, so action() does not find them; keep the returned
// pointer to change one later.
QAction* MainMenuBase::addTool(QToolBar* tb, const char* text, const std::function<void()>& slot) {
    QAction* a = tb->addAction(QString::fromUtf8(text));
    a->setObjectName(QString::fromUtf8(text));
    connect(a, &QAction::triggered, this, slot);
    return a;
}

QToolBar* MainMenuBase::buildToolBar(const std::function<void()>& hilfe) {
    QToolBar* tb = addToolBar(QStringLiteral("ToolBar1"));
    tb->setObjectName(QStringLiteral("ToolBar1"));
    tb->setMovable(false);
    tb->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    addTool(tb, "Konfiguration", [this] { run(QStringLiteral("Konfiguration")); });
    addTool(tb, "Hilfe", hilfe);
    addTool(tb, "Programm-Info", [] {})->setEnabled(false);
    addTool(tb, "Versionskontrolle", [] {})->setVisible(false);
    addTool(tb, "Fernwartung", [this] { menutools::fernwartung(dm_); });
    addTool(tb, "angem. APZ", [this] {
        // These tools do not pass through run(), so they ask for the right and activate the window
        // again themselves.
        if (!befehlFreigegeben(dm_, QStringLiteral("angem. APZ"))) return;
        menutools::anmMonitor(this, dm_);
        FormActivate();
    });
    addTool(tb, "Support-Mail", [this] {
        if (!befehlFreigegeben(dm_, QStringLiteral("Support-Mail"))) return;
        menutools::supportMail(this, dm_);
        FormActivate();
    });
    return tb;
}

QWidget* MainMenuBase::buildTiles(const std::array<const char*, 8>& colors, const std::array<const char*, 8>& ids) {
    auto* grid = new QWidget;
    grid->setObjectName(QStringLiteral("GridPanel1"));
    auto* g = new QGridLayout(grid);
    g->setSpacing(12);
    // Two columns, filled row by row: index 5 is PFkt6 and lands in row 2, column 1, both counted
    // from 0. The tile runs the id at the same index, so colours and ids must keep the same order.
    for (int i = 0; i < 8; ++i) {
        auto* t = new FunctionTile(QStringLiteral("PFkt%1").arg(i + 1), QLatin1String(colors[size_t(i)]));
        const QString id = QString::fromUtf8(ids[size_t(i)]);
        connect(t, &FunctionTile::clicked, this, [this, id] { run(id); });
        tiles_[size_t(i)] = t;
        g->addWidget(t, i / 2, i % 2);
    }
    return grid;
}

// The widgets have no parent yet; the derived window puts them into its layouts. FormActivate()
// writes to several of them without a null check, so this must run first.
void MainMenuBase::createSharedWidgets(const QString& panelStyle) {
    auto button = [](const char* name, const char* text) {
        auto* b = new QPushButton(QString::fromUtf8(text));
        b->setObjectName(QString::fromUtf8(name));
        return b;
    };
    PKunde = new ClickLabel;
    PKunde->setObjectName(QStringLiteral("PKunde"));
    PKunde->setToolTip(QStringLiteral("derzeit aktiver Kunde"));
    PKunde->setStyleSheet(panelStyle + QStringLiteral(" QLabel { font-weight: bold; font-size: 11pt; }"));
    // a long customer name is cut, it must not squeeze the tiles
    PKunde->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    PKunde->setMinimumWidth(120);
    BtnKarte = button("BtnKarte", "Karte");
    connect(BtnKarte, &QPushButton::clicked, this, [this] { karteAnzeigen(); });
    PKIdent = button("PKIdent", "Kunden identifizieren");
    connect(PKIdent, &QPushButton::clicked, this, [this] {
        // The right is asked for under the button's current text, so a changed caption also
        // changes the command name that is checked.
        if (befehlFreigegeben(dm_, PKIdent->text())) identifyCustomer();
    });
    BtnNull = button("BtnNull", "0");
    BtnNull->setToolTip(QStringLiteral("kein Kunde aktiv"));
    BtnNull->setFixedWidth(32);
    connect(BtnNull, &QPushButton::clicked, this, [this] {
        clearActiveCustomer(dm_);
        setKundenPanel(QStringLiteral("kein Kunde aktiv "));
    });

    PHinweis = new QLabel;
    PHinweis->setObjectName(QStringLiteral("PHinweis"));
    PHinweis->setAlignment(Qt::AlignCenter);
    PHinweis->setStyleSheet(QStringLiteral("QLabel { background: #fff3b0; border: 1px solid #c9a400; padding: 10px; font-size: 12pt; }"));
    PHinweis->hide();

    lbl_PCName = new QLabel;
    lbl_PCName->setObjectName(QStringLiteral("lbl_PCName"));
    PKonf = new ClickLabel;
    PKonf->setObjectName(QStringLiteral("PKonf"));
    PKonf->setStyleSheet(panelStyle);
    connect(PKonf, &ClickLabel::doubleClicked, this, [this] {
        // The level is tested first: at 8 or below the double click does nothing at all.
        if (dm_.GlZugriff > 8 && befehlFreigegeben(dm_, QStringLiteral("Test-Datenbank"), 9)) Create_VAKOTEST(dm_);
    });
    PVersion = new ClickLabel;
    PVersion->setObjectName(QStringLiteral("PVersion"));
    PVersion->setStyleSheet(panelStyle);

    BtnEnde = button("BtnEnde", "Beenden");
    BtnEnde->setMinimumHeight(36);
    connect(BtnEnde, &QPushButton::clicked, this, [this] { beenden(); });
}

void MainMenuBase::setKundenPanel(const QString& text) {
    PKunde->setText(text);
    PKunde->raise();
}

void MainMenuBase::showHint(const QString& text) {
    PHinweis->setText(text);
    PHinweis->setVisible(!text.isEmpty());
    // Lets the hint be painted before the caller goes on to work that blocks the event loop.
    // Hiding needs no such push.
    if (!text.isEmpty()) QApplication::processEvents();
}

// Only the first show activates; showing the window again later does not. The zero timer waits for
// the event loop, because activation may open a message box or close the window, which should not
// happen inside the show event.
void MainMenuBase::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (firstShow_) {
        firstShow_ = false;
        QTimer::singleShot(0, this, [this] { FormActivate(); });
    }
}

QString MainMenuBase::konfText() const { return dm_.DBName + QLatin1Char(' '); }

void MainMenuBase::FormActivate() {
    // A command may have closed the window before its caller gets here; nothing may be refreshed
    // once the closing steps have begun.
    if (closing_) return;
    dm_.GlRDP_Sitzung = false;
    beforeActivate();
    // Level 0 means nobody valid is logged in. beforeActivate() comes earlier, so a level it
    // changes already counts here.
    if (dm_.GlZugriff == 0) {
        PVersion->clear();
        close();
        return;
    }
    const QString warn = Setz_Pfade(dm_, menuKind());
    if (!warn.isEmpty()) MessageService::warning(warn);
    CheckQVXVersion(dm_, QStringLiteral("qvxver.txt"), QStringLiteral("qvx_update.exe"));
    PKonf->setText(konfText());
    PVersion->setText(versionPanel(dm_));
    userPanel()->setText(mitarbeiterPanel(dm_));
    lbl_PCName->setText(A_Get_ComputerName() + QLatin1Char('/') + dm_.GlWSNr + QLatin1Char('.') + dm_.glExtern);
    Menu_Freigabe();
    setKundenPanel(Versorg_KundenPanel(dm_, menuKind()));
    afterActivate();
}

// Needs the tiles and menus to be built. The lookup is by exact key, ampersand included, and gives
// null for an unknown one, which is used unchecked: renaming one of these menu entries means
// changing its key here too.
void MainMenuBase::applyRelease(const MenuRelease& r) {
    for (int i = 0; i < 8; ++i) tiles_[size_t(i)]->setState(r.tiles[size_t(i)]);
    auto act = [this](const char* id) { return actions_.value(QString::fromUtf8(id)); };
    act("Pdox-Migration")->setEnabled(r.pdoxMigration);
    act("TEST")->setVisible(r.showTest);
    act("A&ufgaben-Verwaltung")->setVisible(r.showAufgabenVerwaltung);
    PKIdent->setVisible(r.pkIdentVisible);
    act("&Spielplatz-Verwaltung")->setVisible(r.spielplatzVerwaltungVisible);
    act("&Kunden-Bearbeitung")->setVisible(r.kundenBearbeitungVisible);
    act("&Interessenten")->setVisible(r.interessentenVisible);
    act("Datenbank")->setEnabled(r.datenbankEnabled);
    act("Datenbank erstellen")->setVisible(r.datenbankErstellenVisible);
    act("Daten-&Export")->setEnabled(r.exportEnabled);
    act("Import Daten")->setEnabled(r.importEnabled);
}

void MainMenuBase::run(const QString& id) {
    // every entry and tile judges the caller as he stands now before anything opens (the command table's
    // commands again with their level in runMenuCommand)
    if (!offenOhneKonto(id) && !befehlFreigegeben(dm_, id)) return;
    // Ending returns before the activation at the bottom, since the window is on its way out.
    if (id == QLatin1String("&Ende Programm") || id == QLatin1String("Programm Be&enden")) {
        close();
        return;
    }
    if (id == QLatin1String("Konfiguration") || id == QLatin1String("&Arbeitsplatz-Info")) {
        menutools::arbeitsplatzInfo(this, dm_);
    } else if (id == QStringLiteral("Kennwort Ändern")) {
        menutools::kennwortAendern(this, dm_);
    } else if (id == QLatin1String("Hilfe-Dokumente")) {
        menutools::hilfeDokumente(this, helpFolder());
    } else if (!runOwn(id)) {
        return;
    }
    FormActivate();
}

// Returns the work's own result, or false after a database error, so a runOwn() that passes this
// on causes no new activation. Only db::DbError is caught; other exceptions go on to the caller.
bool MainMenuBase::runGuarded(const std::function<bool()>& work) {
    try {
        return work();
    } catch (const db::DbError& e) {
        // The hint goes first, or it would still announce running work behind the error message.
        showHint(QString());
        MessageService::error(QStringLiteral("Fehler:\r\n\r\n") + core::datenbankFehler(e));
    }
    return false;
}

void MainMenuBase::afterReLogin() { userPanel()->setText(mitarbeiterPanel(dm_)); }

void MainMenuBase::changeUser() {
    // On false, reLogin() has already shown the warning and set the level to 0, so only closing is
    // left.
    if (!menutools::reLogin(this, dm_)) {
        close();   // the closing steps run, unlike an abrupt end
        return;
    }
    afterReLogin();
    QApplication::processEvents();
    // The new user's rights are applied before FormActivate(), which can be held up by a folder
    // warning while the former user's tiles would still show.
    Menu_Freigabe();
    FormActivate();
}

void MainMenuBase::karteAnzeigen() {
    menutools::karteAnzeigen(this, dm_);
    // Preparing the map can remove a post-office box street from the active customer, so the
    // panels are read again.
    FormActivate();
}

void MainMenuBase::closeEvent(QCloseEvent* e) {
    if (!closing_) {
        // Set before the closing steps, so that a second close event or an activation arriving
        // while they run does nothing. The event is accepted in every case: a question to the user
        // has to come before close().
        closing_ = true;
        closingSequence(dm_, menuKind());
    }
    e->accept();
}

namespace menutools {

void arbeitsplatzInfo(QWidget* parent, TDataModule01& dm) {
    TFrmA_CheckINI dlg(dm, parent);
    dlg.exec();
}

void hilfeDokumente(QWidget* parent, const QString& folder) {
    const QString file = platform::waehleDatei(parent, {QStringLiteral("Hilfe-Dokumente"), platform::mapPath(folder),
                                                         QStringLiteral("PDF (*.pdf);;Alle Dateien (*)")});
    // An empty name means the choice was cancelled. Returning here, before the wait cursor is set,
    // keeps set and restore paired.
    if (file.isEmpty()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    pfadZeigen({folder}, file);
    QApplication::restoreOverrideCursor();
}

void fernwartung(const TDataModule01& dm) {
    platform::openWithAssociatedProgram(platform::mapPath(dm.GlPfadProg + QStringLiteral("\\TeamviewerQS_de.exe")));
}

void anmMonitor(QWidget* parent, TDataModule01& dm) {
    TFrmA_AnmMonitor dlg(dm, parent);
    dlg.exec();
}

void supportMail(QWidget* parent, TDataModule01& dm) {
    // The window gets its parameter through this shared list, so it is filled before the call and
    // emptied afterwards, or a later reader would find the old entry.
    dm.GlStringListe = QStringList{QStringLiteral("0")};
    WindowRegistry::open(parent, dm, WindowCall{QStringLiteral("TFrm_aMailClient"), QStringLiteral("Support-Mail")});
    dm.GlStringListe.clear();
}

void kennwortAendern(QWidget* parent, TDataModule01& dm) {
    // The log-in row is closed for the time of the dialog and written anew whatever its result, so
    // a cancelled change leaves the user logged in as well.
    APZTabelle(dm, 0, kApzLogin);
    {
        TFrmKennwortAend dlg(dm, parent);
        dlg.exec();
    }
    // the workstation stays logged in: a new log-in row after the dialog
    APZTabelle(dm, 1, kApzLogin);
}

void karteAnzeigen(QWidget* parent, TDataModule01& dm) {
    const MapRequest m = Karte_Anzeigen_Daten(dm);
    // Without an address no window opens.
    if (m.address.isEmpty()) return;
    WindowRegistry::open(parent, dm,
                         WindowCall{QStringLiteral("TFrmGoogleMaps"), QStringLiteral("Karte"),
                                    {"u_bezeichnung", "u_adr", "u_lat", "u_lon", "u_zoom", "u_einzel"},
                                    {m.title, m.address, "", "", "13", false}});
}

bool reLogin(QWidget* parent, TDataModule01& dm) {
    APZTabelle(dm, 0, kApzLogin);
    bool accepted = false;
    {
        TFrmVakoZugang dlg(dm, parent);
        // The result is kept in a variable because the dialog is destroyed at the end of this
        // block, before the log-in row is touched again.
        accepted = dlg.exec() == QDialog::Accepted;
    }
    // Both conditions are needed: a guest's dialog can be accepted with level 0, and a cancelled
    // one can leave a level above 0 from the former user.
    if (accepted && dm.GlZugriff != 0) return true;
    // a cancelled dialog leaves the former user's level behind, and a guest's log-in wrote a row:
    // nobody stays logged in at this workstation
    APZTabelle(dm, 0, kApzLogin);
    // With level 0, any further FormActivate() closes the window as well.
    dm.GlZugriff = 0;
    MessageService::warning(QStringLiteral(
        "Zugriff:\r\n\r\nSie haben sich nicht mit einer gültigen Benutzerkennung angemeldet...\r\nDas Programm wird beendet!"));
    return false;
}

} // namespace menutools
} // namespace core
