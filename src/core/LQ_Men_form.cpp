/*
 * Builds the business main window from a static menu table, a block of tiles and a side panel, and
 * turns clicks into commands. Text ids tie these together: tiles and pictures pass the id of a
 * menu entry or a special one such as "PFkt8", and runOwn finds the command for it in lqCommands.
 * The constructor creates all widgets first; Menu_Freigabe and afterActivate then only show, hide
 * or enable them. The database name selects between the business and the club look.
 */
#include "core/LQ_Men_form.h"

#include "core/DataModule.h"
#include "core/ITB_Func.h"
#include "core/UnivScreen.h"
#include "core/a_ZFkt_Bilder.h"
#include "core/a_ZFkt_SPP_Befund.h"
#include "core/a_univ_rout.h"
#include "db/Connection.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace core {

namespace {

using E = MenuEntry;

// A flat list that reads as a tree: Menu opens a level and End closes it, so even an empty menu
// needs its End. The captions double as ids, ampersands and umlauts included; renaming one here
// means renaming it in lqCommands and Menu_Freigabe as well. "&Gefährdungs-Stamm" is hidden but
// has to stay, because Menu_Freigabe fetches its action.
const MenuEntry kLqMenu[] = {
    {E::Menu, "Stamm&daten"},
    {E::Command, "&Objekte-Stamm"},
    {E::Command, "Objekt-Befund-Stamm", nullptr, E::Hidden},
    {E::Command, "&Gefährdungs-Stamm", nullptr, E::Hidden},
    {E::Menu, "&Kürzel-Verwaltung"},
    {E::Command, "Kartei-Eingabearten"},
    {E::Command, "Feld-Inhalte"},
    {E::Command, "Allgemeine Kürzel"},
    {E::End},
    {E::Command, "Auftrags-Art Verwaltung"},
    {E::Separator},
    {E::Command, "Artikel-Verwaltung"},
    {E::Command, "&Kontenrahmen Verwalten"},
    {E::Separator},
    {E::Command, "&Benutzer-Verwaltung"},
    {E::Dead, "Allgemeine &Adressen"},
    {E::Command, "&Interessenten"},
    {E::Menu, "Import Daten", nullptr, E::Registered},
    {E::Command, "Stammdaten aus CSV"},
    {E::End},
    {E::Command, "Daten&Sicherung"},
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
    {E::Command, "&Lagerplätze verwalten", nullptr, E::Hidden},
    {E::End},

    // inspections are made with the web application; reports and monitoring belong to the playground edition
    {E::Menu, "&OBJEKT-PRÜFUNG", nullptr, E::Hidden},
    {E::End},

    {E::Menu, "B&uchhaltung"},
    {E::Command, "&Buchungen"},
    {E::Command, "&Rechnungen ausbuchen"},
    {E::Menu, "&Auswertungen"},
    {E::Command, "Buchungs-Kontroll-Listen"},
    {E::Dead, "ArtNr-Statistik"},
    {E::End},
    {E::Command, "Mahnwesen"},
    {E::Command, "Rechnungen erstellen"},
    {E::End},

    {E::Menu, "&Controlling", nullptr, E::Hidden},
    {E::End},

    {E::Menu, "&Datenhandling"},
    {E::Menu, "Daten-&Export", nullptr, E::Registered},
    {E::Command, "SQL-Datenbank erstellen"},
    {E::Command, "XML-Schnittstelle erstellen"},
    {E::End},
    {E::Dead, "DB-Überprüfung"},
    {E::Menu, "Daten-Imort", nullptr, E::Disabled},
    {E::Command, "Pdox-Migration"},
    {E::End},
    {E::End},

    {E::Menu, "&Administration"},
    {E::Menu, "&Konfiguration"},
    {E::Command, "&Arbeitsplatz-Info"},
    {E::Command, "Firmen-&Stammdaten"},
    {E::Command, "&Buchhaltungs-Parameter"},
    {E::Dead, "&Druckerzuordnungen"},
    {E::End},
    {E::Dead, "&Kennungen verwalten"},
    {E::Dead, "&Protokolle"},
    {E::Menu, "Datenbank", nullptr, E::Registered},
    {E::Command, "Wechsel Datenbank"},
    {E::Command, "Datenbank erstellen"},
    {E::Command, "Mandant -> Einzel-DB"},
    {E::End},
    {E::Dead, "Datenbank-Sonderprogramme"},
    {E::Dead, "Datenbank-Konsistenz"},
    {E::Command, "TEST"},
    {E::End},

    {E::Menu, "Benutzer"},
    {E::Dead, "Benutzer-Anmeldung"},
    {E::Command, "Kennwort Ändern"},
    {E::End},

    {E::Menu, "Hilfe/Info"},
    {E::Command, "Hilfe-Dokumente"},
    {E::Command, "Konfiguration"},
    {E::End},

    {E::Menu, "&Ende"},
    {E::Command, "Programm Be&enden"},
    {E::End},
};

} // namespace

TFrm_LQ_Men001::TFrm_LQ_Men001(TDataModule01& dm, QWidget* parent) : MainMenuBase(dm, parent) {
    setObjectName(QStringLiteral("TFrm_LQ_Men001"));
    // the business edition is not the playground program
    setWindowTitle(QStringLiteral("Ledrana  -  Hauptmenu"));
    // A negative height is stored as 0.
    dm_.GLTBHeight = qMax(0, GetTaskbarHeight());
    buildMenus(kLqMenu);
    // The tool bar's help button runs the id of the help menu entry, so both take the same path.
    buildToolBar([this] { run(QStringLiteral("Hilfe-Dokumente")); });
    buildCentral();
    // Fitting and scaling wait until menus, tool bar and centre exist.
    fitToScreen();
    TA_UnivScreen::Scale(this, 768);
    // The flag is added to the present state, so other window state bits are kept.
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TFrm_LQ_Men001::buildCentral() {
    const bool verein = isVereinDatabase(dm_);
    auto* central = new QWidget;
    central->setObjectName(QStringLiteral("PMitte"));
    // The selector names the object PMitte, so the background colour does not spread to the tiles
    // and labels inside it.
    central->setStyleSheet(verein ? QStringLiteral("QWidget#PMitte { background: #eef3f8; }")
                                  : QStringLiteral("QWidget#PMitte { background: #f2f1ee; }"));
    auto* h = new QHBoxLayout(central);
    h->setContentsMargins(16, 16, 16, 16);
    h->setSpacing(24);

    // Colours and ids pair by position, eight of each, and the position is also the tile number
    // used in LQ_Menu_Freigabe: number 6, counted from 0, is "Auftrags-&Bearbeitung" in both.
    // Moving a tile means changing that function and the tiles_ indexes below. The stretches 3 and
    // 2 give the tiles three fifths of the width.
    h->addWidget(buildTiles({"#2f6f9f", "#4f7f3c", "#8a6d3b", "#6b4f9a", "#2a8c8c", "#b8433b", "#d9822b", "#55606e"},
                            {"PFkt1", "&Karteikarte, Dokumentation", "Dokumenten-Verwaltung", "&Buchungen", "&Rechnungen ausbuchen",
                             "Rechnungen erstellen", "Auftrags-&Bearbeitung", "PFkt8"}),
                 3);
    // The lambda keeps only the pointer to the id, which is sound for string literals as they live
    // as long as the program; a temporary string's buffer must not be passed here.
    auto marker = [this](ClickLabel* m, const char* id) { connect(m, &ClickLabel::clicked, this, [this, id] { run(QString::fromUtf8(id)); }); };
    ImgKKAchtung = tiles_[1]->addMarker(QStringLiteral("ImgKKAchtung"), QStringLiteral("ACHTUNG: UNERLEDIGTE Punkte!"));
    // The suffix after the bar gives the picture a command of its own; the tile's plain id would
    // open the record card without the picture's preset "99".
    marker(ImgKKAchtung, "&Karteikarte|ImgKKAchtung");
    ImgVorlageTermine = tiles_[1]->addPicture(QStringLiteral("ImgVorlageTermine"), QStringLiteral("Offene Vorlagen"), QStringLiteral("Vorlagen"),
                                              76, QStringLiteral("#2f4f6f"));
    marker(ImgVorlageTermine, "&Karteikarte|ImgVorlageTermine");
    ImgAtrTerminierung = tiles_[6]->addPicture(QStringLiteral("ImgAtrTerminierung"), QStringLiteral("unerledigte Fällige Vorlagetermine"),
                                               QStringLiteral("Termine"), 76, QStringLiteral("#2f4f6f"));
    // Unlike the record-card pictures, this one runs the very command of its tile.
    marker(ImgAtrTerminierung, "Auftrags-&Bearbeitung");
    h->addWidget(buildSidePanel(), 2);
    setCentralWidget(central);
}

QWidget* TFrm_LQ_Men001::buildSidePanel() {
    const bool verein = isVereinDatabase(dm_);
    const QString panelStyle = QStringLiteral("QLabel { background: white; border: 1px solid #b9bfc8; border-radius: 4px; padding: 6px 10px; }");
    // Has to come first: BtnKarte, PKunde, PHinweis, lbl_PCName and the other shared widgets are
    // only placed and styled below, not created here.
    createSharedWidgets(panelStyle);
    auto* side = new QWidget;
    auto* right = new QVBoxLayout(side);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(8);

    ImgQVXTitel = new ClickLabel;
    ImgQVXTitel->setObjectName(verein ? QStringLiteral("ImgQVXTitel_Verein") : QStringLiteral("ImgQVXTitel_LQ"));
    ImgQVXTitel->setAlignment(Qt::AlignCenter);
    ImgQVXTitel->setText(verein ? QStringLiteral("<div style='color:#1f4e79; font-size:34pt; font-weight:bold'>Ledrana</div>"
                                                 "<div style='color:#55606e; font-size:13pt'>Vereinsverwaltung</div>")
                                : QStringLiteral("<div style='color:#7a2e2a; font-size:34pt; font-weight:bold'>Ledrana</div>"
                                                 "<div style='color:#55606e; font-size:13pt'>Kunden, Aufträge, Rechnungen und Buchhaltung</div>"));
    // Only the business look reacts to a double click on the title.
    if (!verein)
        connect(ImgQVXTitel, &ClickLabel::doubleClicked, this, [] { A_ShowURL(QStringLiteral("file:///S:\\Dokumente\\Hilfe\\QVX_Neues.htm")); });
    right->addWidget(ImgQVXTitel);

    auto* kundeRow = new QHBoxLayout;
    // Stays hidden until afterActivate shows it outside the club database.
    BtnKarte->hide();
    kundeRow->addWidget(BtnKarte);
    kundeRow->addWidget(PKunde, 1);
    kundeRow->addWidget(PKIdent);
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
    // The stretch gives this label the spare height, which keeps hint, configuration, version and
    // the end button at the bottom.
    right->addWidget(Img_HauptMen, 1);

    right->addWidget(PHinweis);

    lbl_PCName->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // silver on the business look, white on the club look
    lbl_PCName->setStyleSheet(QStringLiteral("QLabel { background: #3a4048; padding: 3px 8px; color: %1; }")
                                  .arg(verein ? QStringLiteral("#FFFFFF") : QStringLiteral("#C0C0C0")));
    right->addWidget(lbl_PCName);
    right->addWidget(PKonf);
    right->addWidget(PVersion);
    right->addWidget(BtnEnde, 0, Qt::AlignRight);
    return side;
}

// With sTableDir "D:\tab" this gives "D:\tab\hilfe"; sTableDir is expected without a closing
// backslash.
QString TFrm_LQ_Men001::helpFolder() const { return dm_.paths.sTableDir + QStringLiteral("\\hilfe"); }

// Menu_Freigabe shows the panel again as its last step, once the release has been applied.
void TFrm_LQ_Men001::beforeActivate() { PKunde->hide(); }

void TFrm_LQ_Men001::afterActivate() {
    try {
        // A failed count is treated like a count of 0: the marker is hidden and the activation
        // goes on, where an exception would break it off before the map button is set.
        ImgKKAchtung->setVisible(SQL_KKVorlage(dm_, 0) > 0);
    } catch (const db::DbError&) {
        ImgKKAchtung->hide();
    }
    BtnKarte->setVisible(!isVereinDatabase(dm_));
}

void TFrm_LQ_Men001::Menu_Freigabe() {
    const LqMenuRelease r = LQ_Menu_Freigabe(dm_);
    // The shared part of the release goes first, then the fields that only LqMenuRelease has.
    applyRelease(r);
    ImgAtrTerminierung->setVisible(r.terminPictures);
    ImgVorlageTermine->setVisible(r.terminPictures);
    // value() gives a null pointer for an unknown key, so both captions must exist in kLqMenu with
    // exactly this spelling.
    actions_.value(QStringLiteral("&Objekte-Stamm"))->setVisible(r.showObjekteStamm);
    actions_.value(QStringLiteral("&Gefährdungs-Stamm"))->setEnabled(r.gefaehrdungEnabled);
    PKunde->show();
}

bool TFrm_LQ_Men001::runOwn(const QString& id) {
    if (id == QLatin1String("Daten&Sicherung")) {
        // Only EndProgram closes the window; every other outcome of the backup leaves it open.
        if (Sicherung(dm_, MenuKind::Business, 1, [this](const QString& t) { showHint(t); }) != SicherungEnde::EndProgram) return true;
        close();
        return false;
    }
    runGuarded([&] {
        // "PFkt1" has no entry in lqCommands and is handled ahead of the lookup, whereas "PFkt8"
        // is found in the table.
        if (id == QLatin1String("PFkt1")) return PFkt1Click(dm_, *this);
        // Built anew for each click, so the arguments hold the customer active now. The table must
        // stay alive in this scope because cmd points into it.
        const auto cmds = lqCommands(dm_);
        const MenuCommand* cmd = findCommand(cmds, id);
        return cmd && runMenuCommand(dm_, *this, *cmd);
    });
    // True says that the window is still open, not that a command ran; an unknown id ends here
    // too.
    return true;
}

void TFrm_LQ_Men001::identifyCustomer() {
    // Cleared before the search, so cancelling it leaves no active number: with 12 active, a
    // cancelled search ends with 0.
    dm_.GlLfdNr001 = 0;
    // On false the panel needs no text from here, as the assignment has already written "kein
    // Kunde aktiv". A number below 1 after true comes about without tenant mode, where nobody was
    // asked.
    if (assignCustomer(dm_, QLatin1Char('K')))
        setKundenPanel(dm_.GlLfdNr001 < 1 ? QStringLiteral("kein Kunde aktiv ") : kundenPanelPlain(dm_));
    // Runs after a cancelled search as well, since the customer number has changed then too.
    FormActivate();
}

void TFrm_LQ_Men001::beenden() {
    // Closes only when the user confirmed; messages from the backup appear as hints in this
    // window.
    if (BtnEnde_LQ(dm_, [this](const QString& t) { showHint(t); })) close();
}

} // namespace core
