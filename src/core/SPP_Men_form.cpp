/*
 * Builds the playground main window and connects its menus, tiles, markers and side panel to the
 * command table. A click ends up in runOwn, which handles a few ids itself and looks up the others
 * in a freshly built sppCommands table. Activation hides or shows the warnings in stages:
 * Menu_Freigabe applies the user's release and sets the two check flags, and afterActivate then
 * uses them to decide which overdue queries to run. User, customer, paths and the protocol switch
 * live in the shared data module dm_, so the labels have to be refreshed whenever one of them
 * changes.
 */
#include "core/SPP_Men_form.h"

#include <QGuiApplication>
#include <QScreen>

#include "core/DataModule.h"
#include "core/Funktions_Zugriff.h"
#include "core/ITB_Func.h"
#include "core/WriteResult.h"
#include "core/a_ZFkt_SPP_Befund.h"
#include "core/a_univ_rout.h"
#include "db/Connection.h"
#include "core/DokumentAblage.h"
#include "platform/FileDialogs_form.h"
#include "platform/MessageService.h"
#include "platform/PathMapping.h"
#include "platform/Process.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>

namespace core {

using platform::MessageService;

namespace {

using E = MenuEntry;

// The menu bar as a flat list: a Menu entry opens a level and the matching End closes it, so an
// End too few or too many shifts all that follows into the wrong menu. The id defaults to the
// caption; a third value replaces it where captions are ambiguous, as with "&Berichte", which runs
// as "Historie|Berichte". "&Datenhandling" and "B&uchhaltung" are also fetched by caption in
// Menu_Freigabe, so renaming one means changing both places.
const MenuEntry kSppMenu[] = {
    {E::Menu, "Stamm&daten"},
    {E::Command, "Objekt-Befund-Stamm"},
    {E::Command, "Material-Stamm "},
    {E::Command, "&Gefährdungs-Stamm", nullptr, E::Hidden},
    {E::Menu, "&Kürzel-Verwaltung"},
    {E::Command, "Kartei-Eingabearten"},
    {E::Command, "Feld-Inhalte"},
    {E::Command, "Allgemeine Kürzel"},
    {E::Command, "Fehlerklassen-Texte"},
    {E::End},
    {E::Menu, "Auftrags-Arten"},
    {E::Command, "Auftrags-Arten Verwalten"},
    {E::Command, "ObjektKlassen -> Auftragsart"},
    {E::End},
    {E::Separator},
    {E::Command, "Artikel-Stamm"},
    {E::Command, "&Kontenrahmen-Stamm"},
    {E::Separator},
    {E::Command, "&Benutzer-Verwaltung"},
    {E::Command, "Allgemeine &Adressen"},
    {E::Command, "&Interessenten"},
    {E::Menu, "Import Daten", nullptr, E::Registered | E::Named},
    {E::Command, "Stammdaten aus CSV"},
    {E::End},
    {E::Command, "Daten&Sicherung", nullptr, E::Hidden},
    {E::Separator},
    {E::Command, "&Ende Programm"},
    {E::End},

    {E::Menu, "&BEARBEITUNG"},
    {E::Command, "&Spielplatz-Verwaltung"},
    {E::Command, "&Kunden-Bearbeitung"},
    {E::Menu, "&Auftrags-Verwaltung"},
    {E::Command, "Auftrags-&Bearbeitung"},
    {E::Command, "Auftrags-&Uebersicht"},
    {E::End},
    {E::Command, "A&ufgaben-Verwaltung"},
    {E::Command, "&Karteikarte, Dokumentation"},
    {E::Command, "Dokumenten-Verwaltung"},
    {E::Command, "&Lagerplätze verwalten"},
    {E::Command, "Flurnummern-Verwaltung"},
    {E::Command, "Fehlerprotokollierung", nullptr, E::Disabled},
    {E::End},

    // inspections are made with the web application
    {E::Menu, "&OBJEKT-PRÜFUNG", nullptr, E::Disabled},
    {E::Plain, "&Spielplatz-Kontrolle"},
    {E::Plain, "Gefährdungs-Analyse"},
    {E::End},

    {E::Menu, "B&uchhaltung", nullptr, E::Registered | E::Disabled},
    {E::Command, "&Buchungen"},
    {E::Command, "&Rechnungen ausbuchen"},
    {E::Menu, "&Auswertungen"},
    {E::Command, "Buchungs-Kontroll-Listen"},
    {E::End},
    {E::End},

    {E::Menu, "&Controlling"},
    {E::Menu, "Berichte/Listen"},
    {E::Menu, "&Erstellen"},
    {E::Command, "&Objekt/Listen"},
    {E::Command, "&Aufgaben-Listen"},
    {E::End},
    {E::Menu, "&Historie"},
    {E::Command, "&Berichte", "Historie|Berichte"},
    {E::Command, "&Aufgaben", "Historie|Aufgaben"},
    {E::End},
    {E::End},
    {E::Command, "&Monitoring", "&Monitoring|PFkt4"},
    {E::Command, "Objekt-&Kosten"},
    {E::Command, "Zählerstände"},
    {E::Command, "&Statistik"},
    {E::End},

    {E::Menu, "&Datenhandling", nullptr, E::Registered},
    {E::Menu, "Daten-&Export", nullptr, E::Registered},
    {E::Command, "SQL-Datenbank erstellen"},
    {E::Command, "XML-Schnittstelle erstellen"},
    {E::End},
    {E::Plain, "DB-Überprüfung", nullptr, E::Disabled},
    {E::Menu, "Daten-Imort", nullptr, E::Disabled},
    {E::Command, "Pdox-Migration"},
    {E::End},
    {E::Plain, "Sonder Objektbild-Löschung", nullptr, E::Disabled},
    {E::End},

    {E::Menu, "&Administration"},
    {E::Menu, "Grunddaten Firma"},
    {E::Command, "Firmen-&Stammdaten"},
    {E::Command, "&Buchhaltungs-Parameter"},
    {E::End},
    {E::Plain, "&Kennungen verwalten", nullptr, E::Disabled},
    {E::Plain, "&Protokolle", nullptr, E::Disabled},
    {E::Menu, "&Konfiguration"},
    {E::Command, "&Arbeitsplatz-Info"},
    {E::End},
    {E::Menu, "Datenbank", nullptr, E::Registered},
    {E::Command, "Wechsel Datenbank"},
    {E::Command, "Datenbank erstellen"},
    {E::Command, "Mandant -> Einzel-DB"},
    {E::End},
    {E::Plain, "Datenbank-Sonderprogramme", nullptr, E::Disabled},
    {E::Plain, "Datenbank-Konsistenz", nullptr, E::Disabled},
    {E::Command, "TEST"},
    {E::End},

    {E::Menu, "Benutzer"},
    {E::Command, "Benutzer-Anmeldung"},
    {E::Command, "Kennwort Ändern"},
    {E::End},

    {E::Menu, "Hilfe/Info"},
    {E::Command, "Hilfe-Dokumente"},
    {E::Command, "Konfiguration"},
    {E::Command, "Ablaufprotokoll EINSCHALTEN"},
    {E::End},

    {E::Menu, "&Ende"},
    {E::Command, "Programm Be&enden"},
    {E::End},
};

} // namespace

TFrm_SPP_Men001::TFrm_SPP_Men001(TDataModule01& dm, QWidget* parent) : MainMenuBase(dm, parent) {
    setObjectName(QStringLiteral("TFrm_SPP_Men001"));
    buildMenus(kSppMenu);
    QToolBar* tb = buildToolBar([this] { menutools::hilfeDokumente(this, helpFolder()); });
    addTool(tb, "WEB-QVX", [this] {
        // The setting is read at each click, so a changed entry works without a restart. An empty
        // one falls back to the local machine. The base must come without a trailing slash,
        // because the path added below begins with one.
        QString base = GetIniItem(dm_.paths.sIniFileName, QStringLiteral("Anwendung"), QStringLiteral("WebQVX"));
        if (base.isEmpty()) base = QStringLiteral("http://localhost");
        A_ShowURL(base + QStringLiteral("/qvxv2/Account/Login"));
    });
    buildCentral();
    fitToScreen();
}

void TFrm_SPP_Men001::buildCentral() {
    auto* central = new QWidget;
    central->setObjectName(QStringLiteral("PMitte"));
    central->setStyleSheet(QStringLiteral("QWidget#PMitte { background: #f3f5f0; }"));
    auto* h = new QHBoxLayout(central);
    h->setContentsMargins(16, 16, 16, 16);
    h->setSpacing(24);

    // Colours and ids are matched by position, and the position is also the tile number used by
    // setTile in the release rules and by tiles_ below. Tile 4, for example, has the fifth colour,
    // runs "&Monitoring|PFkt5" and is released as "AUFGABEN". Moving an entry means changing all
    // of these together. The tiles must exist before the markers are put on them.
    h->addWidget(buildTiles({"#4f8a3c", "#2f6f9f", "#8a6d3b", "#b8433b", "#d9822b", "#7a4f9a", "#2a8c8c", "#55606e"},
                            {"&Spielplatz-Verwaltung", "&Karteikarte, Dokumentation", "&Objekt/Listen", "&Monitoring|PFkt4",
                             "&Monitoring|PFkt5", "&Aufgaben-Listen", "Auftrags-&Bearbeitung", "Allgemeine &Adressen"}),
                 3);
    // The id is captured as a bare pointer and read at click time, so it has to be a string
    // literal or something else that outlives the window.
    auto marker = [this](ClickLabel* m, const char* id) { connect(m, &ClickLabel::clicked, this, [this, id] { run(QString::fromUtf8(id)); }); };
    ImgKKAchtung = tiles_[1]->addMarker(QStringLiteral("ImgKKAchtung"), QStringLiteral("ACHTUNG: FÄLLIGE  VORLAGEN!"));
    // This marker has an id of its own instead of the tile's, as its command passes 0 where the
    // tile's passes the active customer's number.
    marker(ImgKKAchtung, "&Karteikarte|ImgKKAchtung");
    IMGAtrAchtung = tiles_[3]->addMarker(QStringLiteral("IMGAtrAchtung"), QStringLiteral("ACHTUNG: ÜBERFÄLLIGE Aufträge!"));
    marker(IMGAtrAchtung, "&Monitoring|IMGAtrAchtung");
    lblUeberfaellig_hu = tiles_[3]->addInfoLabel(QStringLiteral("lblUeberfaellig_hu"));
    marker(lblUeberfaellig_hu, "&Monitoring|lblUeberfaellig_hu");
    lblUeberfaellig_qu = tiles_[3]->addInfoLabel(QStringLiteral("lblUeberfaellig_qu"));
    marker(lblUeberfaellig_qu, "&Monitoring|lblUeberfaellig_qu");
    ImgAufgabenAchtung = tiles_[4]->addMarker(QStringLiteral("ImgAufgabenAchtung"), QStringLiteral("ACHTUNG: ÜBERFÄLLIGE Aufgaben!"));
    marker(ImgAufgabenAchtung, "&Monitoring|PFkt5");
    lblaufgabenliste = new QLabel(QStringLiteral("AUFGABEN LISTEN"));
    lblaufgabenliste->setObjectName(QStringLiteral("lblaufgabenliste"));
    // replaceWidget takes the old caption out of the layout but leaves it a child of the tile, so
    // it is hidden separately below. The new label copies its font and starts hidden until
    // Menu_Freigabe shows it for profiles that include the task lists.
    tiles_[5]->layout()->replaceWidget(tiles_[5]->caption(), lblaufgabenliste);
    lblaufgabenliste->setFont(tiles_[5]->caption()->font());
    lblaufgabenliste->setAlignment(Qt::AlignCenter);
    tiles_[5]->caption()->hide();
    lblaufgabenliste->hide();
    ClickLabel* termin = tiles_[6]->addPicture(QStringLiteral("ImgAtrTerminierung"), QStringLiteral("Auftrags-Termin-Übersicht anzeigen"),
                                               QStringLiteral("Termine"), 70, QStringLiteral("#2a8c8c"));
    termin->show();
    marker(termin, "Auftrags-&Uebersicht");
    h->addWidget(buildSidePanel(), 2);
    setCentralWidget(central);
}

QWidget* TFrm_SPP_Men001::buildSidePanel() {
    const QString panelStyle = QStringLiteral("QLabel { background: white; border: 1px solid #b9c2b0; border-radius: 4px; padding: 6px 10px; }");
    // PKunde, PHinweis, PVersion, BtnEnde and others are placed and connected below but not
    // created in this method, so this call has to stay ahead of them.
    createSharedWidgets(panelStyle);
    auto* side = new QWidget;
    auto* right = new QVBoxLayout(side);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(8);

    auto* kundeRow = new QHBoxLayout;
    connect(PKunde, &ClickLabel::clicked, this, [this] { karteAnzeigen(); });
    // the customer line gets the full width; its buttons sit below it
    right->addWidget(PKunde);
    kundeRow->addStretch(1);
    kundeRow->addWidget(BtnKarte);
    kundeRow->addWidget(PKIdent);
    kundeRow->addWidget(BtnNull);
    right->addLayout(kundeRow);

    // Stays without text here; afterReLogin fills in the user.
    PMitarbeiter = new ClickLabel;
    PMitarbeiter->setObjectName(QStringLiteral("PMitarbeiter"));
    PMitarbeiter->setToolTip(QStringLiteral("derzeit aktiver Mitarbeiter"));
    PMitarbeiter->setStyleSheet(panelStyle);
    PMitarbeiter->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(PMitarbeiter, &ClickLabel::clicked, this, [this] { changeUser(); });
    right->addWidget(PMitarbeiter);

    auto* title = new QLabel;
    title->setObjectName(QStringLiteral("Img_HauptMen"));
    title->setAlignment(Qt::AlignCenter);
    title->setText(QStringLiteral("<div style='color:#3d6b21; font-size:40pt; font-weight:bold'>Quorvik</div>"
                                  "<div style='color:#55606e; font-size:14pt'>Spielplatz-Verwaltung und -Überwachung</div>"));
    right->addWidget(title, 1);
    right->addWidget(PHinweis);

    PProtokollierung = new ClickLabel(QStringLiteral("Ablauf-Protokollierung EINGESCHALTET"));
    PProtokollierung->setObjectName(QStringLiteral("PProtokollierung"));
    PProtokollierung->setStyleSheet(QStringLiteral("QLabel { background: #b8433b; color: white; padding: 4px; }"));
    PProtokollierung->setAlignment(Qt::AlignCenter);
    PProtokollierung->hide();
    connect(PProtokollierung, &ClickLabel::doubleClicked, this, [this] { toggleProtokoll(); });
    right->addWidget(PProtokollierung);

    PInfo = new ClickLabel(QStringLiteral("WICHTIGE Infos   "));
    PInfo->setObjectName(QStringLiteral("PInfo"));
    PInfo->setStyleSheet(panelStyle + QStringLiteral(" QLabel { color: #2f6f9f; }"));
    PInfo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(PInfo, &ClickLabel::clicked, this, [this] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        pfadZeigen({dm_.paths.sTableDir}, dm_.paths.tableFile(QStringLiteral("Dokumente\\hilfe\\qvx_neues.pdf")));
        QApplication::restoreOverrideCursor();
    });
    right->addWidget(PInfo);

    lbl_PCName->setAlignment(Qt::AlignRight);
    right->addWidget(lbl_PCName);
    right->addWidget(PKonf);
    // The log-in time is queried on click, not while the window is built. The error is caught
    // inside the handler because Qt does not support exceptions leaving a slot. lbllastaus is
    // created further down, which is fine since the handler reads the member only when it runs.
    connect(PVersion, &ClickLabel::clicked, this, [this] {
        try {
            lbllastaus->setText(lastLoginText(dm_));
            lbllastaus->show();
        } catch (const db::DbError& e) {
            MessageService::error(core::datenbankFehler(e));
        }
    });
    right->addWidget(PVersion);
    lbllastaus = new QLabel;
    lbllastaus->setObjectName(QStringLiteral("lbllastaus"));
    lbllastaus->hide();
    right->addWidget(lbllastaus);
    right->addWidget(BtnEnde, 0, Qt::AlignRight);
    return side;
}

// Finds a marker by its object name, for example "IMGAtrAchtung"; nullptr when no label has that
// name.
QLabel* TFrm_SPP_Men001::marker(const QString& name) const { return findChild<QLabel*>(name); }

QString TFrm_SPP_Men001::helpFolder() const { return dm_.paths.sTableDir + QStringLiteral("\\Dokumente\\hilfe"); }

// PInfo stays hidden until Menu_Freigabe shows it again. The protocol banner follows GlFehPro, so
// a switch changed elsewhere appears on the next activation.
void TFrm_SPP_Men001::beforeActivate() {
    PInfo->hide();
    PProtokollierung->setVisible(dm_.GlFehPro == 1);
}

// Needs the flags that Menu_Freigabe sets. Each flag is tested before its query, so a user without
// the release costs no database access and the marker is hidden. The overdue inspections are
// counted regardless of the flags.
void TFrm_SPP_Men001::afterActivate() {
    IMGAtrAchtung->setVisible(b_check_atr && SQL_Atr_UebTermin(dm_, 5) > 0);
    ImgAufgabenAchtung->setVisible(b_check_aufgaben && SQL_Aufgaben_UebTermin(dm_, 5) > 0);
    ImgKKAchtung->setVisible(b_check_atr && SQL_KKVorlage(dm_, 0) > 0);
    Check_Ueberfaellig();
}

// Applies the release to the window. The core function of the same name may have made the single
// permitted customer the active one by the time it returns, which is why the customer panel is
// rewritten at the end in that case.
void TFrm_SPP_Men001::Menu_Freigabe() {
    const SppMenuRelease r = core::Menu_Freigabe(dm_, b_check_atr, b_check_aufgaben);
    applyRelease(r);
    BtnNull->setVisible(r.btnNullVisible);
    BtnKarte->setVisible(dm_.GlMandSys != 0);
    PInfo->show();
    lblaufgabenliste->setVisible(r.aufgabenListeLabel);
    // The captions must match the menu table exactly, as the result of value() is used without a
    // test for a missing entry.
    actions_.value(QStringLiteral("&Datenhandling"))->setVisible(r.showDatenhandling);
    actions_.value(QStringLiteral("B&uchhaltung"))->setEnabled(r.buchhaltungEnabled);
    if (r.singleCustomerActivated) setKundenPanel(kundenPanelPlain(dm_));
}

// Refreshes both labels on the monitoring tile; a count of zero hides its label.
void TFrm_SPP_Men001::Check_Ueberfaellig() {
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const int hu = overdueInspections(dm_, QStringLiteral("HU"));
        const int qu = overdueInspections(dm_, QStringLiteral("QU"));
        // Override cursors form a stack, so each set needs exactly one restore. This one covers
        // the normal path and the one in the handler a failed query; a path without it would leave
        // the wait cursor on for the whole program.
        QApplication::restoreOverrideCursor();
        lblUeberfaellig_hu->setText(overdueLabel(QStringLiteral("HU"), hu));
        lblUeberfaellig_hu->setVisible(hu > 0);
        lblUeberfaellig_qu->setText(overdueLabel(QStringLiteral("QU"), qu));
        lblUeberfaellig_qu->setVisible(qu > 0);
    } catch (const db::DbError& e) {
        QApplication::restoreOverrideCursor();
        MessageService::error(core::datenbankFehler(e));
    }
}

// Handles log-in, protocol switch and the two history lists directly and takes every other id from
// the command table. The return value does not tell whether something was done: log-in and the
// protocol switch return false although they ran, as does an id without a command, while a found
// command returns true even if its window did not open.
bool TFrm_SPP_Men001::runOwn(const QString& id) {
    if (id == QLatin1String("Benutzer-Anmeldung")) {
        changeUser();
        return false;
    }
    if (id == QLatin1String("Ablaufprotokoll EINSCHALTEN")) {
        toggleProtokoll();
        return false;
    }
    if (id == QLatin1String("Historie|Berichte")) {
        zeigListe(QStringLiteral("Prüfberichte (PB_*.pdf)|PB*"));
        return true;
    }
    if (id == QLatin1String("Historie|Aufgaben")) {
        zeigListe(QStringLiteral("Aufgaben-Listen (AL_*.pdf)|AL*"));
        return true;
    }
    // Built anew for each command so that the arguments carry the customer active now. findCommand
    // hands back a pointer, so the table is held in a local that lives as long as the pointer is
    // used.
    const auto cmds = sppCommands(dm_);
    const MenuCommand* cmd = findCommand(cmds, id);
    if (!cmd) return false;   // an entry without function
    runGuarded([&] {
        const bool opened = runMenuCommand(dm_, *this, *cmd);
        // a playground client database opens its customer form after the playground window
        if (opened && id == QLatin1String("&Spielplatz-Verwaltung") && dm_.GlMandSys != 0 && dm_.DBName == QLatin1String("VAKO_386"))
            WindowRegistry::open(this, dm_,
                                 WindowCall{QStringLiteral("TFrm_Kunden"), QStringLiteral("Kunden-Verwaltung"), kKundenArgs,
                                            {QString(QChar(0)), "A", "M", QString::number(dm_.GlLfdNr001)}});
        return opened;
    });
    return true;
}

void TFrm_SPP_Men001::afterReLogin() {
    // The access list is loaded by the last test, so it runs only in tenant mode and not for a
    // service log-in; the order of the three tests matters. A failure gives a warning, and the
    // method goes on.
    if (dm_.GlMandSys > 0 && !isServiceLogin(dm_) && !A_Zugriffsliste_001(dm_))
        MessageService::warning(QStringLiteral(
            "Zugriffs - HINWEIS <027>:\r\n\r\nDie Abfrage Zugriffsrechte auf Mandantenebene ergab einen Fehler.\r\n"
            "Bitte setzen Sie sich bei Bedarf mit ihrem Systemverwalter in Verbindung!"));
    Funktions_Zugriff(dm_, QString(), true);
    // For a user Muster with sign MU and level 99 the label reads "Muster, MU/99 ".
    PMitarbeiter->setText(dm_.GlBenutzer + QStringLiteral(", ") + dm_.GlNKz + QLatin1Char('/') + QString::number(dm_.GlZugriff) +
                          QLatin1Char(' '));
}

void TFrm_SPP_Men001::identifyCustomer() {
    // The old customer is cleared before the choice, so no customer is active if the choice is
    // cancelled. The panel text is renewed only after a successful choice, with a notice when the
    // number is still below 1. FormActivate runs in both cases, since releases and overdue counts
    // depend on the customer.
    dm_.GlLfdNr001 = 0;
    dm_.GlKdNr.clear();
    if (Kunden_Zuordnung(dm_, *this, QLatin1Char('K')))
        setKundenPanel(dm_.GlLfdNr001 < 1 ? QStringLiteral("noch kein aktiver Kunde ") : kundenPanelPlain(dm_));
    FormActivate();
}

// Lets the user pick one of the created PDF files and opens it. In tenant mode a customer must be
// chosen first and the own-database check must allow it to go on; otherwise the method ends before
// the file dialog.
void TFrm_SPP_Men001::zeigListe(const QString& filter) {
    if (dm_.GlMandSys != 0) {
        if (!Kunden_Zuordnung(dm_, *this, QLatin1Char('K'))) return;
        setKundenPanel(Versorg_KundenPanel(dm_, MenuKind::Playground));
        if (ownDatabaseCheck(dm_, OwnDbVariant::Refuse) != OwnDbOutcome::GoOn) return;
    }
    // "Prüfberichte (PB_*.pdf)|PB*": the part after "|" is the file mask
    const QString label = filter.section(QLatin1Char('|'), 0, 0);
    // From "Prüfberichte (PB_*.pdf)|PB*" the label is "Prüfberichte (PB_*.pdf)" and the mask
    // "PB**.pdf". The dialog filter takes the label only up to the bracket and adds the real mask,
    // giving "Prüfberichte (PB**.pdf)".
    const QString mask = filter.section(QLatin1Char('|'), 1) + QStringLiteral("*.pdf");
    const QString file = platform::waehleDatei(this, {QStringLiteral("Erstellte Berichte"), platform::mapPath(dm_.paths.sReportDir),
                                                         label.section(QLatin1Char('('), 0, 0).trimmed() + QStringLiteral(" (") + mask + QLatin1Char(')')});
    // An empty name means that no file was chosen.
    if (file.isEmpty()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    pfadZeigen({dm_.paths.sReportDir}, file);
    QApplication::restoreOverrideCursor();
}

void TFrm_SPP_Men001::toggleProtokoll() {
    // Any value other than 1 counts as off and becomes 1. The new state is shown at once and
    // written to the ini file as FehPro under "Anwendung".
    dm_.GlFehPro = dm_.GlFehPro == 1 ? 0 : 1;
    PProtokollierung->setVisible(dm_.GlFehPro == 1);
    PProtokollierung->raise();
    WriteIniItem(dm_.paths.sIniFileName, QStringLiteral("Anwendung"), QStringLiteral("FehPro"), QString::number(dm_.GlFehPro));
}

void TFrm_SPP_Men001::beenden() {
    if (MessageService::confirm(kFrageVerlassen)) close();
}

void TFrm_SPP_Men001::mouseDoubleClickEvent(QMouseEvent* e) {
    QMainWindow::mouseDoubleClickEvent(e);
    ToggleWindowState();
}

// Switches between a normal framed window and a frameless maximised one; a double click on the
// window calls it.
void TFrm_SPP_Men001::ToggleWindowState() {
    // Changing the frame flag re-creates the native window; the show calls bring it back.
    if (isMaximized()) {
        setWindowFlag(Qt::FramelessWindowHint, false);
        showNormal();
        return;
    }
    // The move comes before showMaximized so that the window fills the second screen and not the
    // one it was on.
    MoveTo2ndMonitor();
    setWindowFlag(Qt::FramelessWindowHint, true);
    showMaximized();
}

void TFrm_SPP_Men001::MoveTo2ndMonitor() {
    const QList<QScreen*> screens = QGuiApplication::screens();
    // With a single screen the window stays where it is, and showMaximized fills that screen. The
    // check also keeps at(1) within the list.
    if (screens.size() < 2) return;
    setScreen(screens.at(1));
    // Screen geometry is given in coordinates of the whole desktop, so the top left corner of the
    // second screen can be used directly as the window position, such as 1920,0 for a screen to
    // the right of one 1920 wide.
    move(screens.at(1)->geometry().topLeft());
}

} // namespace core
