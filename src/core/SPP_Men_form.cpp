#include "core/SPP_Men_form.h"

#include "core/DataModule.h"
#include "core/FehlerPro.h"
#include "core/Funktions_Zugriff.h"
#include "core/ITB_Func.h"
#include "core/Vako_CreateDB.h"
#include "core/a_ZFkt_SPP_Befund.h"
#include "core/a_univ_rout.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "platform/PathMapping.h"
#include "platform/Process.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace core {

using platform::MessageService;

// ---- window ----

TFrm_SPP_Men001::TFrm_SPP_Men001(TDataModule01& dm, QWidget* parent) : QMainWindow(parent), dm_(dm) {
    setObjectName(QStringLiteral("TFrm_SPP_Men001"));
    setWindowTitle(QStringLiteral("Quorvik | Spielplatz  -  Hauptmenu"));
    buildMenus();
    buildToolBar();
    buildCentral();
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        const QSize avail = s->availableSize();
        resize(qMin(1280, avail.width() - 20), qMin(860, avail.height() - 20));
    }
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

QAction* TFrm_SPP_Men001::addCommand(QMenu* menu, const QString& caption, const QString& id) {
    const QString key = id.isEmpty() ? caption : id;
    QAction* a = menu->addAction(caption);
    a->setObjectName(key);
    connect(a, &QAction::triggered, this, [this, key] { run(key); });
    actions_.insert(key, a);
    return a;
}

void TFrm_SPP_Men001::buildMenus() {
    QMenuBar* mb = menuBar();
    QMenu* stamm = mb->addMenu(QStringLiteral("Stamm&daten"));
    addCommand(stamm, QStringLiteral("Objekt-Befund-Stamm"));
    addCommand(stamm, QStringLiteral("Material-Stamm "));
    addCommand(stamm, QStringLiteral("&Gefährdungs-Stamm"))->setVisible(false);
    QMenu* kuerzel = stamm->addMenu(QStringLiteral("&Kürzel-Verwaltung"));
    for (const char* c : {"Kartei-Eingabearten", "Feld-Inhalte", "Allgemeine Kürzel", "Fehlerklassen-Texte"})
        addCommand(kuerzel, QString::fromUtf8(c));
    QMenu* atrArten = stamm->addMenu(QStringLiteral("Auftrags-Arten"));
    addCommand(atrArten, QStringLiteral("Auftrags-Arten Verwalten"));
    addCommand(atrArten, QStringLiteral("ObjektKlassen -> Auftragsart"));
    stamm->addSeparator();
    addCommand(stamm, QStringLiteral("Artikel-Stamm"));
    addCommand(stamm, QStringLiteral("&Kontenrahmen-Stamm"));
    stamm->addSeparator();
    addCommand(stamm, QStringLiteral("&Benutzer-Verwaltung"));
    addCommand(stamm, QStringLiteral("Allgemeine &Adressen"));
    addCommand(stamm, QStringLiteral("&Interessenten"));
    QMenu* import = stamm->addMenu(QStringLiteral("Import Daten"));
    import->menuAction()->setObjectName(QStringLiteral("Import Daten"));
    actions_.insert(QStringLiteral("Import Daten"), import->menuAction());
    addCommand(import, QStringLiteral("Stammdaten aus CSV"));
    addCommand(stamm, QStringLiteral("Daten&Sicherung"))->setVisible(false);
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
    addCommand(bearb, QStringLiteral("&Lagerplätze verwalten"));
    addCommand(bearb, QStringLiteral("Flurnummern-Verwaltung"));
    addCommand(bearb, QStringLiteral("Fehlerprotokollierung"))->setEnabled(false);

    QMenu* pruef = mb->addMenu(QStringLiteral("&OBJEKT-PRÜFUNG"));
    pruef->addAction(QStringLiteral("&Spielplatz-Kontrolle"));
    pruef->addAction(QStringLiteral("Gefährdungs-Analyse"));
    pruef->menuAction()->setEnabled(false);   // inspections are made with the web application

    QMenu* buch = mb->addMenu(QStringLiteral("B&uchhaltung"));
    actions_.insert(QStringLiteral("B&uchhaltung"), buch->menuAction());
    addCommand(buch, QStringLiteral("&Buchungen"));
    addCommand(buch, QStringLiteral("&Rechnungen ausbuchen"));
    addCommand(buch->addMenu(QStringLiteral("&Auswertungen")), QStringLiteral("Buchungs-Kontroll-Listen"));
    buch->menuAction()->setEnabled(false);

    QMenu* ctrl = mb->addMenu(QStringLiteral("&Controlling"));
    QMenu* berichte = ctrl->addMenu(QStringLiteral("Berichte/Listen"));
    QMenu* erstellen = berichte->addMenu(QStringLiteral("&Erstellen"));
    addCommand(erstellen, QStringLiteral("&Objekt/Listen"));
    addCommand(erstellen, QStringLiteral("&Aufgaben-Listen"));
    QMenu* historie = berichte->addMenu(QStringLiteral("&Historie"));
    addCommand(historie, QStringLiteral("&Berichte"), QStringLiteral("Historie|Berichte"));
    addCommand(historie, QStringLiteral("&Aufgaben"), QStringLiteral("Historie|Aufgaben"));
    addCommand(ctrl, QStringLiteral("&Monitoring"), QStringLiteral("&Monitoring|PFkt4"));
    addCommand(ctrl, QStringLiteral("Objekt-&Kosten"));
    addCommand(ctrl, QStringLiteral("Zählerstände"));
    addCommand(ctrl, QStringLiteral("&Statistik"));

    QMenu* daten = mb->addMenu(QStringLiteral("&Datenhandling"));
    actions_.insert(QStringLiteral("&Datenhandling"), daten->menuAction());
    QMenu* exp = daten->addMenu(QStringLiteral("Daten-&Export"));
    actions_.insert(QStringLiteral("Daten-&Export"), exp->menuAction());
    addCommand(exp, QStringLiteral("SQL-Datenbank erstellen"));
    addCommand(exp, QStringLiteral("XML-Schnittstelle erstellen"));
    daten->addAction(QStringLiteral("DB-Überprüfung"))->setEnabled(false);
    QMenu* imort = daten->addMenu(QStringLiteral("Daten-Imort"));
    addCommand(imort, QStringLiteral("Pdox-Migration"));
    imort->menuAction()->setEnabled(false);
    daten->addAction(QStringLiteral("Sonder Objektbild-Löschung"))->setEnabled(false);

    QMenu* admin = mb->addMenu(QStringLiteral("&Administration"));
    QMenu* firma = admin->addMenu(QStringLiteral("Grunddaten Firma"));
    addCommand(firma, QStringLiteral("Firmen-&Stammdaten"));
    addCommand(firma, QStringLiteral("&Buchhaltungs-Parameter"));
    for (const char* c : {"&Kennungen verwalten", "&Protokolle"}) admin->addAction(QString::fromUtf8(c))->setEnabled(false);
    addCommand(admin->addMenu(QStringLiteral("&Konfiguration")), QStringLiteral("&Arbeitsplatz-Info"));
    QMenu* dbMenu = admin->addMenu(QStringLiteral("Datenbank"));
    actions_.insert(QStringLiteral("Datenbank"), dbMenu->menuAction());
    addCommand(dbMenu, QStringLiteral("Wechsel Datenbank"));
    addCommand(dbMenu, QStringLiteral("Datenbank erstellen"));
    addCommand(dbMenu, QStringLiteral("Mandant -> Einzel-DB"));
    for (const char* c : {"Datenbank-Sonderprogramme", "Datenbank-Konsistenz"}) admin->addAction(QString::fromUtf8(c))->setEnabled(false);
    addCommand(admin, QStringLiteral("TEST"));

    QMenu* benutzer = mb->addMenu(QStringLiteral("Benutzer"));
    addCommand(benutzer, QStringLiteral("Benutzer-Anmeldung"));
    addCommand(benutzer, QStringLiteral("Kennwort Ändern"));

    QMenu* hilfe = mb->addMenu(QStringLiteral("Hilfe/Info"));
    addCommand(hilfe, QStringLiteral("Hilfe-Dokumente"));
    addCommand(hilfe, QStringLiteral("Konfiguration"));
    addCommand(hilfe, QStringLiteral("Ablaufprotokoll EINSCHALTEN"));

    addCommand(mb->addMenu(QStringLiteral("&Ende")), QStringLiteral("Programm Be&enden"));
}

void TFrm_SPP_Men001::buildToolBar() {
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
    add("Hilfe", [this] { hilfeDokumente(); });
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
    add("WEB-QVX", [this] {
        QString base = GetIniItem(dm_.paths.sIniFileName, QStringLiteral("Anwendung"), QStringLiteral("WebQVX"));
        if (base.isEmpty()) base = QStringLiteral("http://localhost");
        A_ShowURL(base + QStringLiteral("/qvxv2/Account/Login"));
    });
}

void TFrm_SPP_Men001::buildCentral() {
    auto* central = new QWidget;
    central->setObjectName(QStringLiteral("PMitte"));
    central->setStyleSheet(QStringLiteral("QWidget#PMitte { background: #f3f5f0; }"));
    auto* h = new QHBoxLayout(central);
    h->setContentsMargins(16, 16, 16, 16);
    h->setSpacing(24);

    auto* grid = new QWidget;
    grid->setObjectName(QStringLiteral("GridPanel1"));
    auto* g = new QGridLayout(grid);
    g->setSpacing(12);
    const char* colors[] = {"#4f8a3c", "#2f6f9f", "#8a6d3b", "#b8433b", "#d9822b", "#7a4f9a", "#2a8c8c", "#55606e"};
    const char* ids[] = {"&Spielplatz-Verwaltung", "&Karteikarte, Dokumentation", "&Objekt/Listen", "&Monitoring|PFkt4",
                         "&Monitoring|PFkt5", "&Aufgaben-Listen", "Auftrags-&Bearbeitung", "Allgemeine &Adressen"};
    for (int i = 0; i < 8; ++i) {
        auto* t = new FunctionTile(QStringLiteral("PFkt%1").arg(i + 1), QLatin1String(colors[i]));
        const QString id = QString::fromUtf8(ids[i]);
        connect(t, &FunctionTile::clicked, this, [this, id] { run(id); });
        tiles_[size_t(i)] = t;
        g->addWidget(t, i / 2, i % 2);
    }
    ImgKKAchtung = tiles_[1]->addMarker(QStringLiteral("ImgKKAchtung"), QStringLiteral("ACHTUNG: FÄLLIGE  VORLAGEN!"));
    connect(ImgKKAchtung, &ClickLabel::clicked, this, [this] { run(QStringLiteral("&Karteikarte|ImgKKAchtung")); });
    IMGAtrAchtung = tiles_[3]->addMarker(QStringLiteral("IMGAtrAchtung"), QStringLiteral("ACHTUNG: ÜBERFÄLLIGE Aufträge!"));
    connect(IMGAtrAchtung, &ClickLabel::clicked, this, [this] { run(QStringLiteral("&Monitoring|IMGAtrAchtung")); });
    lblUeberfaellig_hu = tiles_[3]->addInfoLabel(QStringLiteral("lblUeberfaellig_hu"));
    connect(lblUeberfaellig_hu, &ClickLabel::clicked, this, [this] { run(QStringLiteral("&Monitoring|lblUeberfaellig_hu")); });
    lblUeberfaellig_qu = tiles_[3]->addInfoLabel(QStringLiteral("lblUeberfaellig_qu"));
    connect(lblUeberfaellig_qu, &ClickLabel::clicked, this, [this] { run(QStringLiteral("&Monitoring|lblUeberfaellig_qu")); });
    ImgAufgabenAchtung = tiles_[4]->addMarker(QStringLiteral("ImgAufgabenAchtung"), QStringLiteral("ACHTUNG: ÜBERFÄLLIGE Aufgaben!"));
    connect(ImgAufgabenAchtung, &ClickLabel::clicked, this, [this] { run(QStringLiteral("&Monitoring|PFkt5")); });
    lblaufgabenliste = new QLabel(QStringLiteral("AUFGABEN LISTEN"));
    lblaufgabenliste->setObjectName(QStringLiteral("lblaufgabenliste"));
    tiles_[5]->layout()->replaceWidget(tiles_[5]->caption(), lblaufgabenliste);
    lblaufgabenliste->setFont(tiles_[5]->caption()->font());
    lblaufgabenliste->setAlignment(Qt::AlignCenter);
    tiles_[5]->caption()->hide();
    lblaufgabenliste->hide();
    auto* termin = tiles_[6]->addMarker(QStringLiteral("ImgAtrTerminierung"), QStringLiteral("Auftrags-Termin-Übersicht anzeigen"));
    termin->setText(QStringLiteral("Termine"));
    termin->setFixedSize(70, 26);
    termin->setStyleSheet(QStringLiteral("QLabel { background: white; color: #2a8c8c; border-radius: 6px; font-weight: bold; }"));
    termin->show();
    connect(termin, &ClickLabel::clicked, this, [this] { run(QStringLiteral("Auftrags-&Uebersicht")); });
    h->addWidget(grid, 3);

    auto* right = new QVBoxLayout;
    right->setSpacing(8);
    auto panelStyle = QStringLiteral("QLabel { background: white; border: 1px solid #b9c2b0; border-radius: 4px; padding: 6px 10px; }");

    auto* kundeRow = new QHBoxLayout;
    PKunde = new ClickLabel;
    PKunde->setObjectName(QStringLiteral("PKunde"));
    PKunde->setToolTip(QStringLiteral("derzeit aktiver Kunde"));
    PKunde->setStyleSheet(panelStyle + QStringLiteral(" QLabel { font-weight: bold; font-size: 11pt; }"));
    connect(PKunde, &ClickLabel::clicked, this, [this] { karteAnzeigen(); });
    kundeRow->addWidget(PKunde, 1);
    BtnKarte = new QPushButton(QStringLiteral("Karte"));
    BtnKarte->setObjectName(QStringLiteral("BtnKarte"));
    connect(BtnKarte, &QPushButton::clicked, this, [this] { karteAnzeigen(); });
    kundeRow->addWidget(BtnKarte);
    PKIdent = new QPushButton(QStringLiteral("Kunden identifizieren"));
    PKIdent->setObjectName(QStringLiteral("PKIdent"));
    connect(PKIdent, &QPushButton::clicked, this, [this] {
        dm_.GlLfdNr001 = 0;
        dm_.GlKdNr.clear();
        if (Kunden_Zuordnung(dm_, *this, QLatin1Char('K')))
            setKundenPanel(dm_.GlLfdNr001 < 1 ? QStringLiteral("noch kein aktiver Kunde ") : kundenPanelPlain(dm_));
        FormActivate();
    });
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

    PHinweis = new QLabel;
    PHinweis->setObjectName(QStringLiteral("PHinweis"));
    PHinweis->setAlignment(Qt::AlignCenter);
    PHinweis->setStyleSheet(QStringLiteral("QLabel { background: #fff3b0; border: 1px solid #c9a400; padding: 10px; font-size: 12pt; }"));
    PHinweis->hide();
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
        platform::openWithAssociatedProgram(platform::mapPath(dm_.paths.sTableDir + QStringLiteral("\\Dokumente\\hilfe\\qvx_neues.pdf")));
        QApplication::restoreOverrideCursor();
    });
    right->addWidget(PInfo);

    lbl_PCName = new QLabel;
    lbl_PCName->setObjectName(QStringLiteral("lbl_PCName"));
    lbl_PCName->setAlignment(Qt::AlignRight);
    right->addWidget(lbl_PCName);
    PKonf = new ClickLabel;
    PKonf->setObjectName(QStringLiteral("PKonf"));
    PKonf->setStyleSheet(panelStyle);
    connect(PKonf, &ClickLabel::doubleClicked, this, [this] {
        if (dm_.GlZugriff > 8) Create_VAKOTEST(dm_);
    });
    right->addWidget(PKonf);
    PVersion = new ClickLabel;
    PVersion->setObjectName(QStringLiteral("PVersion"));
    PVersion->setStyleSheet(panelStyle);
    connect(PVersion, &ClickLabel::clicked, this, [this] {
        try {
            lbllastaus->setText(lastLoginText(dm_));
            lbllastaus->show();
        } catch (const db::DbError& e) {
            MessageService::error(e.message());
        }
    });
    right->addWidget(PVersion);
    lbllastaus = new QLabel;
    lbllastaus->setObjectName(QStringLiteral("lbllastaus"));
    lbllastaus->hide();
    right->addWidget(lbllastaus);

    BtnEnde = new QPushButton(QStringLiteral("Beenden"));
    BtnEnde->setObjectName(QStringLiteral("BtnEnde"));
    BtnEnde->setMinimumHeight(36);
    connect(BtnEnde, &QPushButton::clicked, this, [this] { beenden(); });
    right->addWidget(BtnEnde, 0, Qt::AlignRight);
    h->addLayout(right, 2);
    setCentralWidget(central);
}

QLabel* TFrm_SPP_Men001::marker(const QString& name) const { return findChild<QLabel*>(name); }

void TFrm_SPP_Men001::setKundenPanel(const QString& text) {
    PKunde->setText(text);
    PKunde->raise();
}

void TFrm_SPP_Men001::showHint(const QString& text) {
    PHinweis->setText(text);
    PHinweis->setVisible(!text.isEmpty());
    if (!text.isEmpty()) QApplication::processEvents();
}

void TFrm_SPP_Men001::runCommandById(const QString& id) { run(id); }

void TFrm_SPP_Men001::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (firstShow_) {
        firstShow_ = false;
        QTimer::singleShot(0, this, [this] { FormActivate(); });
    }
}

void TFrm_SPP_Men001::FormActivate() {
    if (closing_) return;
    dm_.GlRDP_Sitzung = false;
    PInfo->hide();
    PProtokollierung->setVisible(dm_.GlFehPro == 1);
    if (dm_.GlZugriff == 0) {
        PVersion->clear();
        close();
        return;
    }
    const QString warn = Setz_Pfade(dm_, MenuKind::Playground);
    if (!warn.isEmpty()) MessageService::warning(warn);
    CheckQVXVersion(dm_, QStringLiteral("qvxver.txt"), QStringLiteral("qvx_update.exe"));
    PKonf->setText(dm_.DBName + QLatin1Char(' '));
    PVersion->setText(versionPanel(dm_));
    PMitarbeiter->setText(mitarbeiterPanel(dm_));
    lbl_PCName->setText(A_Get_ComputerName() + QLatin1Char('/') + dm_.GlWSNr + QLatin1Char('.') + dm_.glExtern);
    Menu_Freigabe();
    setKundenPanel(Versorg_KundenPanel(dm_, MenuKind::Playground));
    IMGAtrAchtung->setVisible(b_check_atr && SQL_Atr_UebTermin(dm_, 5) > 0);
    ImgAufgabenAchtung->setVisible(b_check_aufgaben && SQL_Aufgaben_UebTermin(dm_, 5) > 0);
    ImgKKAchtung->setVisible(b_check_atr && SQL_KKVorlage(dm_, 0) > 0);
    Check_Ueberfaellig();
}

void TFrm_SPP_Men001::Menu_Freigabe() {
    const SppMenuRelease r = core::Menu_Freigabe(dm_, b_check_atr, b_check_aufgaben);
    BtnNull->setVisible(r.btnNullVisible);
    BtnKarte->hide();
    PInfo->show();
    for (int i = 0; i < 8; ++i) tiles_[size_t(i)]->setState(r.tiles[size_t(i)]);
    lblaufgabenliste->setVisible(r.aufgabenListeLabel);
    actions_.value(QStringLiteral("Pdox-Migration"))->setEnabled(r.pdoxMigration);
    actions_.value(QStringLiteral("TEST"))->setVisible(r.showTest);
    actions_.value(QStringLiteral("&Datenhandling"))->setVisible(r.showDatenhandling);
    actions_.value(QStringLiteral("A&ufgaben-Verwaltung"))->setVisible(r.showAufgabenVerwaltung);
    PKIdent->setVisible(r.pkIdentVisible);
    if (dm_.GlMandSys != 0) BtnKarte->show();
    actions_.value(QStringLiteral("&Spielplatz-Verwaltung"))->setVisible(r.spielplatzVerwaltungVisible);
    actions_.value(QStringLiteral("&Kunden-Bearbeitung"))->setVisible(r.kundenBearbeitungVisible);
    actions_.value(QStringLiteral("&Interessenten"))->setVisible(r.interessentenVisible);
    actions_.value(QStringLiteral("Datenbank"))->setEnabled(r.datenbankEnabled);
    actions_.value(QStringLiteral("Datenbank erstellen"))->setVisible(r.datenbankErstellenVisible);
    actions_.value(QStringLiteral("Daten-&Export"))->setEnabled(r.exportEnabled);
    actions_.value(QStringLiteral("Import Daten"))->setEnabled(r.importEnabled);
    actions_.value(QStringLiteral("B&uchhaltung"))->setEnabled(r.buchhaltungEnabled);
    if (r.singleCustomerActivated) setKundenPanel(kundenPanelPlain(dm_));
}

void TFrm_SPP_Men001::Check_Ueberfaellig() {
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const int hu = overdueInspections(dm_, QStringLiteral("HU"));
        const int qu = overdueInspections(dm_, QStringLiteral("QU"));
        QApplication::restoreOverrideCursor();
        lblUeberfaellig_hu->setText(overdueLabel(QStringLiteral("HU"), hu));
        lblUeberfaellig_hu->setVisible(hu > 0);
        lblUeberfaellig_qu->setText(overdueLabel(QStringLiteral("QU"), qu));
        lblUeberfaellig_qu->setVisible(qu > 0);
    } catch (const db::DbError& e) {
        QApplication::restoreOverrideCursor();
        MessageService::error(e.message());
    }
}

void TFrm_SPP_Men001::run(const QString& id) {
    if (id == QLatin1String("&Ende Programm") || id == QLatin1String("Programm Be&enden")) {
        close();
        return;
    }
    if (id == QLatin1String("Konfiguration") || id == QLatin1String("&Arbeitsplatz-Info")) {
        menutools::arbeitsplatzInfo(this, dm_);
    } else if (id == QLatin1String("Benutzer-Anmeldung")) {
        changeUser();
        return;
    } else if (id == QLatin1String("Kennwort Ändern")) {
        kennwortAendern();
    } else if (id == QLatin1String("Hilfe-Dokumente")) {
        hilfeDokumente();
    } else if (id == QLatin1String("Ablaufprotokoll EINSCHALTEN")) {
        toggleProtokoll();
        return;
    } else if (id == QLatin1String("Historie|Berichte")) {
        zeigListe(QStringLiteral("Prüfberichte (PB_*.pdf)|PB*"));
    } else if (id == QLatin1String("Historie|Aufgaben")) {
        zeigListe(QStringLiteral("Aufgaben-Listen (AL_*.pdf)|AL*"));
    } else {
        const auto cmds = sppCommands(dm_);
        const MenuCommand* cmd = findCommand(cmds, id);
        if (!cmd) return;   // an entry without function
        try {
            const bool opened = runMenuCommand(dm_, *this, *cmd);
            // a playground client database opens its customer form after the playground window
            if (opened && id == QLatin1String("&Spielplatz-Verwaltung") && dm_.GlMandSys != 0 && dm_.DBName == QLatin1String("VAKO_386"))
                WindowRegistry::open(this, dm_,
                                     WindowCall{QStringLiteral("TFrm_Kunden"), QStringLiteral("Kunden-Verwaltung"),
                                                {"OArt", "VArt", "Aufruf", "Kunde"},
                                                {QString(QChar(0)), "A", "M", QString::number(dm_.GlLfdNr001)}});
        } catch (const db::DbError& e) {
            showHint(QString());
            MessageService::error(QStringLiteral("Fehler:\r\n\r\n") + e.message());
        }
    }
    FormActivate();
}

void TFrm_SPP_Men001::changeUser() {
    if (!menutools::reLogin(this, dm_)) {
        // the closing steps run, unlike the original's abrupt end
        close();
        return;
    }
    if (dm_.GlMandSys > 0 && !isServiceLogin(dm_) && !A_Zugriffsliste_001(dm_))
        MessageService::warning(QStringLiteral(
            "Zugriffs - HINWEIS <027>:\r\n\r\nDie Abfrage Zugriffsrechte auf Mandantenebene ergab einen Fehler.\r\n"
            "Bitte setzen Sie sich bei Bedarf mit ihrem Systemverwalter in Verbindung!"));
    Funktions_Zugriff(dm_, QString(), true);
    PMitarbeiter->setText(dm_.GlBenutzer + QStringLiteral(", ") + dm_.GlNKz + QLatin1Char('/') + QString::number(dm_.GlZugriff) +
                          QLatin1Char(' '));
    QApplication::processEvents();
    Menu_Freigabe();
    FormActivate();
}

void TFrm_SPP_Men001::kennwortAendern() { menutools::kennwortAendern(this, dm_); }

void TFrm_SPP_Men001::hilfeDokumente() { menutools::hilfeDokumente(this, dm_.paths.sTableDir + QStringLiteral("\\Dokumente\\hilfe")); }

void TFrm_SPP_Men001::zeigListe(const QString& filter) {
    if (dm_.GlMandSys != 0) {
        if (!Kunden_Zuordnung(dm_, *this, QLatin1Char('K'))) return;
        setKundenPanel(Versorg_KundenPanel(dm_, MenuKind::Playground));
        if (ownDatabaseCheck(dm_, OwnDbVariant::Refuse) != OwnDbOutcome::GoOn) return;
    }
    // "Prüfberichte (PB_*.pdf)|PB*": the part after "|" is the file mask
    const QString label = filter.section(QLatin1Char('|'), 0, 0);
    const QString mask = filter.section(QLatin1Char('|'), 1) + QStringLiteral("*.pdf");
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Erstellte Berichte"), platform::mapPath(dm_.paths.sReportDir),
                                                      label.section(QLatin1Char('('), 0, 0).trimmed() + QStringLiteral(" (") + mask + QLatin1Char(')'));
    if (file.isEmpty()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    platform::openWithAssociatedProgram(file);
    QApplication::restoreOverrideCursor();
}

void TFrm_SPP_Men001::karteAnzeigen() {
    menutools::karteAnzeigen(this, dm_);
    FormActivate();
}

void TFrm_SPP_Men001::toggleProtokoll() {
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
    if (isMaximized()) showNormal();
    else showMaximized();
}

void TFrm_SPP_Men001::closeEvent(QCloseEvent* e) {
    if (!closing_) {
        closing_ = true;
        closingSequence(dm_, MenuKind::Playground);
    }
    e->accept();
}

} // namespace core
