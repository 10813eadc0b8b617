#include "core/LQ_Men_form.h"

#include "core/DataModule.h"
#include "core/FehlerPro.h"
#include "core/ITB_Func.h"
#include "core/UnivScreen.h"
#include "core/Vako_CreateDB.h"
#include "core/a_ZFkt_Bilder.h"
#include "core/a_ZFkt_SPP_Befund.h"
#include "core/a_univ_rout.h"
#include "db/Connection.h"
#include "platform/MessageService.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace core {

using platform::MessageService;

TFrm_LQ_Men001::TFrm_LQ_Men001(TDataModule01& dm, QWidget* parent) : QMainWindow(parent), dm_(dm) {
    setObjectName(QStringLiteral("TFrm_LQ_Men001"));
    setWindowTitle(QStringLiteral("Quorvik | Spielplatz  -  Hauptmenu"));
    dm_.GLTBHeight = qMax(0, GetTaskbarHeight());
    buildMenus();
    buildToolBar();
    buildCentral();
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        const QSize avail = s->availableSize();
        resize(qMin(1280, avail.width() - 20), qMin(860, avail.height() - 20));
    }
    TA_UnivScreen::Scale(this, 768);
    setWindowState(windowState() | Qt::WindowMaximized);
    // dial-up credentials are read again at creation
    if (dm_.GlVPN) {
        dm_.VPNBenutzer = GetIniItem(dm_.paths.sIniFileName, QStringLiteral("VPN"), QStringLiteral("VPNUser"));
        dm_.VPNKennw = GetIniItem(dm_.paths.sIniFileName, QStringLiteral("VPN"), QStringLiteral("VPNPassword"));
        if (GetIniItem(dm_.paths.sIniFileName, QStringLiteral("Database"), QStringLiteral("DBConClear")) != QLatin1String("1")) {
            dm_.VPNBenutzer = XORverschl(dm_.VPNBenutzer);
            dm_.VPNKennw = XORverschl(dm_.VPNKennw);
        }
    }
}

QAction* TFrm_LQ_Men001::addCommand(QMenu* menu, const QString& caption, const QString& id) {
    const QString key = id.isEmpty() ? caption : id;
    QAction* a = menu->addAction(caption);
    a->setObjectName(key);
    connect(a, &QAction::triggered, this, [this, key] { run(key); });
    actions_.insert(key, a);
    return a;
}

// An entry that the menu shows but that has no function in this window.
QAction* TFrm_LQ_Men001::addDead(QMenu* menu, const QString& caption) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(caption);
    a->setEnabled(false);
    actions_.insert(caption, a);
    return a;
}

void TFrm_LQ_Men001::buildMenus() {
    QMenuBar* mb = menuBar();
    QMenu* stamm = mb->addMenu(QStringLiteral("Stamm&daten"));
    addCommand(stamm, QStringLiteral("&Objekte-Stamm"));
    addCommand(stamm, QStringLiteral("Objekt-Befund-Stamm"))->setVisible(false);
    addCommand(stamm, QStringLiteral("&Gefährdungs-Stamm"))->setVisible(false);
    QMenu* kuerzel = stamm->addMenu(QStringLiteral("&Kürzel-Verwaltung"));
    for (const char* c : {"Kartei-Eingabearten", "Feld-Inhalte", "Allgemeine Kürzel"}) addCommand(kuerzel, QString::fromUtf8(c));
    addCommand(stamm, QStringLiteral("Auftrags-Art Verwaltung"));
    stamm->addSeparator();
    addCommand(stamm, QStringLiteral("Artikel-Verwaltung"));
    addCommand(stamm, QStringLiteral("&Kontenrahmen Verwalten"));
    stamm->addSeparator();
    addCommand(stamm, QStringLiteral("&Benutzer-Verwaltung"));
    addDead(stamm, QStringLiteral("Allgemeine &Adressen"));
    addCommand(stamm, QStringLiteral("&Interessenten"));
    QMenu* import = stamm->addMenu(QStringLiteral("Import Daten"));
    actions_.insert(QStringLiteral("Import Daten"), import->menuAction());
    addCommand(import, QStringLiteral("Stammdaten aus CSV"));
    addCommand(stamm, QStringLiteral("Daten&Sicherung"));
    stamm->addSeparator();
    addCommand(stamm, QStringLiteral("&Ende Programm"));

    QMenu* bearb = mb->addMenu(QStringLiteral("&BEARBEITUNG"));
    addCommand(bearb, QStringLiteral("&Spielplatz-Verwaltung"));
    addCommand(bearb, QStringLiteral("&Kunden-Bearbeitung"));
    QMenu* atr = bearb->addMenu(QStringLiteral("&Auftrags-Verwaltung"));
    addCommand(atr, QStringLiteral("Auftrags-&Bearbeitung"));
    addCommand(atr, QStringLiteral("Auftrags-&Uebersicht"));
    addCommand(bearb, QStringLiteral("A&ufgaben-Verwaltung"));
    addCommand(bearb, QStringLiteral("&Karteikarte, Dokumentation"));
    addCommand(bearb, QStringLiteral("Dokumenten-Verwaltung"));
    addCommand(bearb, QStringLiteral("&Lagerplätze verwalten"))->setVisible(false);

    // inspections are made with the web application; reports and monitoring belong to the playground edition
    mb->addMenu(QStringLiteral("&OBJEKT-PRÜFUNG"))->menuAction()->setVisible(false);

    QMenu* buch = mb->addMenu(QStringLiteral("B&uchhaltung"));
    addCommand(buch, QStringLiteral("&Buchungen"));
    addCommand(buch, QStringLiteral("&Rechnungen ausbuchen"));
    QMenu* ausw = buch->addMenu(QStringLiteral("&Auswertungen"));
    addCommand(ausw, QStringLiteral("Buchungs-Kontroll-Listen"));
    addDead(ausw, QStringLiteral("ArtNr-Statistik"));
    addCommand(buch, QStringLiteral("Mahnwesen"));
    addCommand(buch, QStringLiteral("Rechnungen erstellen"));

    mb->addMenu(QStringLiteral("&Controlling"))->menuAction()->setVisible(false);

    QMenu* daten = mb->addMenu(QStringLiteral("&Datenhandling"));
    QMenu* exp = daten->addMenu(QStringLiteral("Daten-&Export"));
    actions_.insert(QStringLiteral("Daten-&Export"), exp->menuAction());
    addCommand(exp, QStringLiteral("SQL-Datenbank erstellen"));
    addCommand(exp, QStringLiteral("XML-Schnittstelle erstellen"));
    addDead(daten, QStringLiteral("DB-Überprüfung"));
    QMenu* imort = daten->addMenu(QStringLiteral("Daten-Imort"));
    addCommand(imort, QStringLiteral("Pdox-Migration"));

    QMenu* admin = mb->addMenu(QStringLiteral("&Administration"));
    QMenu* konf = admin->addMenu(QStringLiteral("&Konfiguration"));
    addCommand(konf, QStringLiteral("&Arbeitsplatz-Info"));
    addCommand(konf, QStringLiteral("Firmen-&Stammdaten"));
    addCommand(konf, QStringLiteral("&Buchhaltungs-Parameter"));
    addDead(konf, QStringLiteral("&Druckerzuordnungen"));
    for (const char* c : {"&Kennungen verwalten", "&Protokolle"}) addDead(admin, QString::fromUtf8(c));
    QMenu* dbMenu = admin->addMenu(QStringLiteral("Datenbank"));
    actions_.insert(QStringLiteral("Datenbank"), dbMenu->menuAction());
    addCommand(dbMenu, QStringLiteral("Wechsel Datenbank"));
    addCommand(dbMenu, QStringLiteral("Datenbank erstellen"));
    addCommand(dbMenu, QStringLiteral("Mandant -> Einzel-DB"));
    for (const char* c : {"Datenbank-Sonderprogramme", "Datenbank-Konsistenz"}) addDead(admin, QString::fromUtf8(c));
    addCommand(admin, QStringLiteral("TEST"));

    QMenu* benutzer = mb->addMenu(QStringLiteral("Benutzer"));
    addDead(benutzer, QStringLiteral("Benutzer-Anmeldung"));
    addCommand(benutzer, QStringLiteral("Kennwort Ändern"));

    QMenu* hilfe = mb->addMenu(QStringLiteral("Hilfe/Info"));
    addCommand(hilfe, QStringLiteral("Hilfe-Dokumente"));
    addCommand(hilfe, QStringLiteral("Konfiguration"));

    addCommand(mb->addMenu(QStringLiteral("&Ende")), QStringLiteral("Programm Be&enden"));
}

void TFrm_LQ_Men001::buildToolBar() {
    QToolBar* tb = addToolBar(QStringLiteral("ToolBar1"));
    tb->setObjectName(QStringLiteral("ToolBar1"));
    tb->setMovable(false);
    tb->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto add = [&](const char* text, auto slot) {
        QAction* a = tb->addAction(QString::fromUtf8(text));
        a->setObjectName(QString::fromUtf8(text));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    add("Konfiguration", [this] { run(QStringLiteral("Konfiguration")); });
    add("Hilfe", [this] { run(QStringLiteral("Hilfe-Dokumente")); });
    add("Programm-Info", [] {})->setEnabled(false);
    add("Versionskontrolle", [] {})->setVisible(false);
    add("Fernwartung", [this] { menutools::fernwartung(dm_); });
    add("angem. APZ", [this] {
        menutools::anmMonitor(this, dm_);
        FormActivate();
    });
    add("Support-Mail", [this] {
        menutools::supportMail(this, dm_);
        FormActivate();
    });
}

void TFrm_LQ_Men001::buildCentral() {
    const bool verein = isVereinDatabase(dm_);
    auto* central = new QWidget;
    central->setObjectName(QStringLiteral("PMitte"));
    central->setStyleSheet(verein ? QStringLiteral("QWidget#PMitte { background: #eef3f8; }")
                                  : QStringLiteral("QWidget#PMitte { background: #f2f1ee; }"));
    auto* h = new QHBoxLayout(central);
    h->setContentsMargins(16, 16, 16, 16);
    h->setSpacing(24);

    auto* grid = new QWidget;
    grid->setObjectName(QStringLiteral("GridPanel1"));
    auto* g = new QGridLayout(grid);
    g->setSpacing(12);
    const char* colors[] = {"#2f6f9f", "#4f7f3c", "#8a6d3b", "#6b4f9a", "#2a8c8c", "#b8433b", "#d9822b", "#55606e"};
    const char* ids[] = {"PFkt1", "&Karteikarte, Dokumentation", "Dokumenten-Verwaltung", "&Buchungen",
                         "&Rechnungen ausbuchen", "Rechnungen erstellen", "Auftrags-&Bearbeitung", "PFkt8"};
    for (int i = 0; i < 8; ++i) {
        auto* t = new FunctionTile(QStringLiteral("PFkt%1").arg(i + 1), QLatin1String(colors[i]));
        const QString id = QString::fromUtf8(ids[i]);
        connect(t, &FunctionTile::clicked, this, [this, id] { run(id); });
        tiles_[size_t(i)] = t;
        g->addWidget(t, i / 2, i % 2);
    }
    ImgKKAchtung = tiles_[1]->addMarker(QStringLiteral("ImgKKAchtung"), QStringLiteral("ACHTUNG: UNERLEDIGTE Punkte!"));
    connect(ImgKKAchtung, &ClickLabel::clicked, this, [this] { run(QStringLiteral("&Karteikarte|ImgKKAchtung")); });
    auto picture = [&](FunctionTile* t, const QString& name, const QString& hint, const QString& text) {
        ClickLabel* p = t->addMarker(name, hint);
        p->setText(text);
        p->setFixedSize(76, 26);
        p->setStyleSheet(QStringLiteral("QLabel { background: white; color: #2f4f6f; border-radius: 6px; font-weight: bold; }"));
        return p;
    };
    ImgVorlageTermine = picture(tiles_[1], QStringLiteral("ImgVorlageTermine"), QStringLiteral("Offene Vorlagen"), QStringLiteral("Vorlagen"));
    connect(ImgVorlageTermine, &ClickLabel::clicked, this, [this] { run(QStringLiteral("&Karteikarte|ImgVorlageTermine")); });
    ImgAtrTerminierung = picture(tiles_[6], QStringLiteral("ImgAtrTerminierung"), QStringLiteral("unerledigte Fällige Vorlagetermine"),
                                 QStringLiteral("Termine"));
    connect(ImgAtrTerminierung, &ClickLabel::clicked, this, [this] { run(QStringLiteral("Auftrags-&Bearbeitung")); });
    h->addWidget(grid, 3);
    h->addWidget(buildSidePanel(), 2);
    setCentralWidget(central);
}

QWidget* TFrm_LQ_Men001::buildSidePanel() {
    const bool verein = isVereinDatabase(dm_);
    auto* side = new QWidget;
    auto* right = new QVBoxLayout(side);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(8);
    const QString panelStyle = QStringLiteral("QLabel { background: white; border: 1px solid #b9bfc8; border-radius: 4px; padding: 6px 10px; }");

    ImgQVXTitel = new ClickLabel;
    ImgQVXTitel->setObjectName(verein ? QStringLiteral("ImgQVXTitel_Verein") : QStringLiteral("ImgQVXTitel_LQ"));
    ImgQVXTitel->setAlignment(Qt::AlignCenter);
    ImgQVXTitel->setText(verein ? QStringLiteral("<div style='color:#1f4e79; font-size:34pt; font-weight:bold'>Ledrana</div>"
                                                 "<div style='color:#55606e; font-size:13pt'>Vereinsverwaltung</div>")
                                : QStringLiteral("<div style='color:#7a2e2a; font-size:34pt; font-weight:bold'>Ledrana</div>"
                                                 "<div style='color:#55606e; font-size:13pt'>Kunden, Aufträge, Rechnungen und Buchhaltung</div>"));
    if (!verein)
        connect(ImgQVXTitel, &ClickLabel::doubleClicked, this, [] { A_ShowURL(QStringLiteral("file:///S:\\Dokumente\\Hilfe\\QVX_Neues.htm")); });
    right->addWidget(ImgQVXTitel);

    auto* kundeRow = new QHBoxLayout;
    BtnKarte = new QPushButton(QStringLiteral("Karte"));
    BtnKarte->setObjectName(QStringLiteral("BtnKarte"));
    BtnKarte->hide();
    connect(BtnKarte, &QPushButton::clicked, this, [this] { karteAnzeigen(); });
    kundeRow->addWidget(BtnKarte);
    PKunde = new ClickLabel;
    PKunde->setObjectName(QStringLiteral("PKunde"));
    PKunde->setToolTip(QStringLiteral("derzeit aktiver Kunde"));
    PKunde->setStyleSheet(panelStyle + QStringLiteral(" QLabel { font-weight: bold; font-size: 11pt; }"));
    kundeRow->addWidget(PKunde, 1);
    PKIdent = new QPushButton(QStringLiteral("Kunden identifizieren"));
    PKIdent->setObjectName(QStringLiteral("PKIdent"));
    connect(PKIdent, &QPushButton::clicked, this, [this] { image1Click(); });
    kundeRow->addWidget(PKIdent);
    BtnNull = new QPushButton(QStringLiteral("0"));
    BtnNull->setObjectName(QStringLiteral("BtnNull"));
    BtnNull->setToolTip(QStringLiteral("kein Kunde aktiv"));
    BtnNull->setFixedWidth(32);
    connect(BtnNull, &QPushButton::clicked, this, [this] {
        clearActiveCustomer(dm_);
        setKundenPanel(QStringLiteral("kein Kunde aktiv "));
    });
    kundeRow->addWidget(BtnNull);
    right->addLayout(kundeRow);

    lblMitarbeiter = new ClickLabel;
    lblMitarbeiter->setObjectName(QStringLiteral("lblMitarbeiter"));
    lblMitarbeiter->setToolTip(QStringLiteral("derzeit aktiver Mitarbeiter (Doppelklick: Benutzer wechseln)"));
    lblMitarbeiter->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(lblMitarbeiter, &ClickLabel::doubleClicked, this, [this] { changeUser(); });
    right->addWidget(lblMitarbeiter);

    Img_HauptMen = new QLabel;
    Img_HauptMen->setObjectName(verein ? QStringLiteral("Img_HauptMen_Verein") : QStringLiteral("Img_HauptMen_LQ"));
    Img_HauptMen->setAlignment(Qt::AlignCenter);
    Img_HauptMen->setStyleSheet(verein ? QStringLiteral("QLabel { background: #dce7f2; border-radius: 12px; color: #1f4e79; font-size: 15pt; }")
                                       : QStringLiteral("QLabel { background: #ece4da; border-radius: 12px; color: #7a2e2a; font-size: 15pt; }"));
    Img_HauptMen->setText(verein ? QStringLiteral("Mitglieder · Beiträge · Buchhaltung") : QStringLiteral("Kunden · Rechnungen · Buchhaltung"));
    right->addWidget(Img_HauptMen, 1);

    PHinweis = new QLabel;
    PHinweis->setObjectName(QStringLiteral("PHinweis"));
    PHinweis->setAlignment(Qt::AlignCenter);
    PHinweis->setStyleSheet(QStringLiteral("QLabel { background: #fff3b0; border: 1px solid #c9a400; padding: 10px; font-size: 12pt; }"));
    PHinweis->hide();
    right->addWidget(PHinweis);

    lbl_PCName = new QLabel;
    lbl_PCName->setObjectName(QStringLiteral("lbl_PCName"));
    lbl_PCName->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // silver on the business look, white on the club look
    lbl_PCName->setStyleSheet(QStringLiteral("QLabel { background: #3a4048; padding: 3px 8px; color: %1; }")
                                  .arg(verein ? QStringLiteral("#FFFFFF") : QStringLiteral("#C0C0C0")));
    right->addWidget(lbl_PCName);
    PKonf = new ClickLabel;
    PKonf->setObjectName(QStringLiteral("PKonf"));
    PKonf->setStyleSheet(panelStyle);
    connect(PKonf, &ClickLabel::doubleClicked, this, [this] {
        if (dm_.GlZugriff > 8) Create_VAKOTEST(dm_);
    });
    right->addWidget(PKonf);
    PVersion = new QLabel;
    PVersion->setObjectName(QStringLiteral("PVersion"));
    PVersion->setStyleSheet(panelStyle);
    right->addWidget(PVersion);

    BtnEnde = new QPushButton(QStringLiteral("Beenden"));
    BtnEnde->setObjectName(QStringLiteral("BtnEnde"));
    BtnEnde->setMinimumHeight(36);
    connect(BtnEnde, &QPushButton::clicked, this, [this] {
        if (BtnEnde_LQ(dm_, [this](const QString& t) { showHint(t); })) close();
    });
    right->addWidget(BtnEnde, 0, Qt::AlignRight);
    return side;
}

void TFrm_LQ_Men001::setKundenPanel(const QString& text) {
    PKunde->setText(text);
    PKunde->raise();
}

void TFrm_LQ_Men001::showHint(const QString& text) {
    PHinweis->setText(text);
    PHinweis->setVisible(!text.isEmpty());
    if (!text.isEmpty()) QApplication::processEvents();
}

void TFrm_LQ_Men001::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (firstShow_) {
        firstShow_ = false;
        QTimer::singleShot(0, this, [this] { FormActivate(); });
    }
}

void TFrm_LQ_Men001::FormActivate() {
    if (closing_) return;
    dm_.GlRDP_Sitzung = false;
    PKunde->hide();
    if (dm_.GlZugriff == 0) {
        PVersion->clear();
        close();
        return;
    }
    const QString warn = Setz_Pfade(dm_, MenuKind::Business);
    if (!warn.isEmpty()) MessageService::warning(warn);
    CheckQVXVersion(dm_, QStringLiteral("qvxver.txt"), QStringLiteral("qvx_update.exe"));
    PKonf->setText(lqKonfText(dm_));
    PVersion->setText(versionPanel(dm_));
    lblMitarbeiter->setText(mitarbeiterPanel(dm_));
    lbl_PCName->setText(A_Get_ComputerName() + QLatin1Char('/') + dm_.GlWSNr + QLatin1Char('.') + dm_.glExtern);
    Menu_Freigabe();
    setKundenPanel(Versorg_KundenPanel(dm_, MenuKind::Business));
    try {
        ImgKKAchtung->setVisible(SQL_KKVorlage(dm_, 0) > 0);
    } catch (const db::DbError&) {
        ImgKKAchtung->hide();
    }
    BtnKarte->setVisible(!isVereinDatabase(dm_));
}

void TFrm_LQ_Men001::Menu_Freigabe() {
    const LqMenuRelease r = LQ_Menu_Freigabe(dm_);
    for (int i = 0; i < 8; ++i) tiles_[size_t(i)]->setState(r.tiles[size_t(i)]);
    ImgAtrTerminierung->setVisible(r.terminPictures);
    ImgVorlageTermine->setVisible(r.terminPictures);
    actions_.value(QStringLiteral("Pdox-Migration"))->setEnabled(r.pdoxMigration);
    actions_.value(QStringLiteral("TEST"))->setVisible(r.showTest);
    actions_.value(QStringLiteral("&Objekte-Stamm"))->setVisible(r.showObjekteStamm);
    actions_.value(QStringLiteral("A&ufgaben-Verwaltung"))->setVisible(r.showAufgabenVerwaltung);
    actions_.value(QStringLiteral("&Gefährdungs-Stamm"))->setEnabled(r.gefaehrdungEnabled);
    PKIdent->setVisible(r.pkIdentVisible);
    actions_.value(QStringLiteral("&Spielplatz-Verwaltung"))->setVisible(r.spielplatzVerwaltungVisible);
    actions_.value(QStringLiteral("&Kunden-Bearbeitung"))->setVisible(r.kundenBearbeitungVisible);
    actions_.value(QStringLiteral("&Interessenten"))->setVisible(r.interessentenVisible);
    actions_.value(QStringLiteral("Datenbank"))->setEnabled(r.datenbankEnabled);
    actions_.value(QStringLiteral("Datenbank erstellen"))->setVisible(r.datenbankErstellenVisible);
    actions_.value(QStringLiteral("Daten-&Export"))->setEnabled(r.exportEnabled);
    actions_.value(QStringLiteral("Import Daten"))->setEnabled(r.importEnabled);
    PKunde->show();
}

void TFrm_LQ_Men001::run(const QString& id) {
    if (id == QLatin1String("&Ende Programm") || id == QLatin1String("Programm Be&enden")) {
        close();
        return;
    }
    if (id == QLatin1String("Daten&Sicherung")) {
        if (Sicherung(dm_, MenuKind::Business, 1, [this](const QString& t) { showHint(t); }) == SicherungEnde::EndProgram) {
            close();
            return;
        }
    } else if (id == QLatin1String("Konfiguration") || id == QLatin1String("&Arbeitsplatz-Info")) {
        menutools::arbeitsplatzInfo(this, dm_);
    } else if (id == QLatin1String("Kennwort Ändern")) {
        menutools::kennwortAendern(this, dm_);
    } else if (id == QLatin1String("Hilfe-Dokumente")) {
        menutools::hilfeDokumente(this, dm_.paths.sTableDir + QStringLiteral("\\hilfe"));
    } else {
        runTableCommand(id);
    }
    FormActivate();
}

void TFrm_LQ_Men001::runTableCommand(const QString& id) {
    try {
        if (id == QLatin1String("PFkt1")) {
            PFkt1Click(dm_, *this);
            return;
        }
        const auto cmds = lqCommands(dm_);
        if (const MenuCommand* cmd = findCommand(cmds, id)) runMenuCommand(dm_, *this, *cmd);
    } catch (const db::DbError& e) {
        showHint(QString());
        MessageService::error(QStringLiteral("Fehler:\r\n\r\n") + e.message());
    }
}

void TFrm_LQ_Men001::image1Click() {
    dm_.GlLfdNr001 = 0;
    if (assignCustomer(dm_, QLatin1Char('K')))
        setKundenPanel(dm_.GlLfdNr001 < 1 ? QStringLiteral("kein Kunde aktiv ") : kundenPanelPlain(dm_));
    FormActivate();
}

void TFrm_LQ_Men001::changeUser() {
    if (!menutools::reLogin(this, dm_)) {
        close();   // the closing steps run
        return;
    }
    lblMitarbeiter->setText(mitarbeiterPanel(dm_));
    QApplication::processEvents();
    Menu_Freigabe();
    FormActivate();
}

void TFrm_LQ_Men001::karteAnzeigen() {
    menutools::karteAnzeigen(this, dm_);
    FormActivate();
}

void TFrm_LQ_Men001::closeEvent(QCloseEvent* e) {
    if (!closing_) {
        closing_ = true;
        closingSequence(dm_, MenuKind::Business);
    }
    e->accept();
}

} // namespace core
