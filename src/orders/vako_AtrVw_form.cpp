/*
 * Runs the order window: it builds the controls and keeps list, record panel and mode in step,
 * while the orders functions check, number and write. A list read (SQL_VAKO061) selects a row,
 * lesen() fetches that order and ladeAuftrag() puts it into auftrag_, kunde_ and the fields; a
 * save goes back through ausPanel(). SetzStatus() sets the mode v_status and opens or shuts the
 * controls to match. Rows are loaded into the record in mode B alone, so an edit has to return to
 * B before the list is reread. While laden_ is set, filling the fields does not count as input.
 */
#include "orders/vako_AtrVw_form.h"
#include "core/FeldBindung_form.h"
#include "orders/vako_AtrFolge.h"
#include "orders/vako_AtrKunde.h"

#include "core/AnzeigeText.h"
#include "core/AuftragsArten.h"
#include "core/Lesefehler.h"
#include "core/DatumFeld_form.h"

#include "core/APZTabelle.h"
#include "core/DataModule.h"
#include "core/FormBits_form.h"
#include "core/Grid.h"
#include "core/Grid_form.h"
#include "core/KundIdentErg.h"
#include "core/Series.h"
#include "core/WindowRegistry.h"
#include "core/a_VAKO_Listen.h"
#include "db/Connection.h"
#include "platform/MessageService.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace orders {

using platform::MessageService;

namespace {
// Goes to core::APZTabelle with 1 in the constructor and with 0 in the destructor; one constant
// keeps the two calls a pair.
const QString kFunktion = QStringLiteral("Atr-VW");
// The question of verwerfenFragen(), put only when b_modified says that something was entered.
const QString kVerwerfen = QStringLiteral("Verarbeitungs-Frage:\r\n\r\nWollen Sie eventuelle Eingaben VERWERFEN?");

// pickers that may stay blank (a key gives today)
core::DatumFeld* datumFeld(const QString& name) { return new core::DatumFeld(name); }
QDate datum(const core::DatumFeld* d) { return d->datum(); }
void setzeDatum(core::DatumFeld* d, const QDate& v) { d->setDatum(v); }

// Starts with the same "00:00" that zeigeZeiten() writes for a missing value; the minimum width
// keeps the columns of the hour panel steady while the texts change.
QLabel* zeitLabel(const QString& name) {
    auto* l = core::label(QStringLiteral("00:00"), name);
    l->setMinimumWidth(50);
    return l;
}
} // namespace

// The order list: navy titles, the sort column's title red.
class AtrModell : public core::GridModel {
public:
    using core::GridModel::GridModel;
    // Index of the column with the red title. sortierung() sets it at a title click; until then
    // the start value stands for the default order.
    int i_sort = 7;
    // Only the text colour of the horizontal titles is decided here. Other roles, and the vertical
    // header, stay with the base class.
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o == Qt::Horizontal && role == Qt::ForegroundRole) return section == i_sort ? QColor(Qt::red) : QColor(0, 0, 0x80);
        return core::GridModel::headerData(section, o, role);
    }
};

// The two unnamed numbers are accepted and ignored. The year and the client filter are set before
// buildUi(), which takes the range and value of the year box from akt_jahr; SetzStatus() and
// leeren() need the finished controls and so come after it. The list itself is not read here but
// at the first showing.
TFrm_AtrVw::TFrm_AtrVw(core::TDataModule01& dm, int u_lfdnr061, int, int, QWidget* AOwner)
    : QDialog(AOwner), dm_(dm), akt_lfdnr061(u_lfdnr061) {
    setObjectName(QStringLiteral("TFrm_AtrVw"));
    setWindowTitle(QStringLiteral("Auftrags-Verwaltung"));
    akt_jahr = QDate::currentDate().year();
    filter_.kunde = dm.GlLfdNr001;
    // A client already active in the data module acts like one picked by search: it filters the
    // list, and neu() takes it as the client of a new order.
    filter_.kundeGewaehlt = filter_.kunde > 0;
    filter_.jahr = akt_jahr;
    buildUi();
    core::APZTabelle(dm_, 1, kFunktion);
    SetzStatus(QLatin1Char('B'));
    leeren();
    // SetzStatus() ran with an empty kunde_, so the client is loaded and shown afterwards;
    // zeigeKunde() itself shuts BtnInhalt when this client keeps its own database.
    if (filter_.kunde > 0) {
        kunde_ = Lies_AGANdaten(dm_, filter_.kunde);
        zeigeKunde();
    }
    // The available geometry leaves out the areas the desktop keeps for itself, such as a task
    // bar, so the window fills the screen without lying under them.
    if (const QScreen* s = screen()) setGeometry(s->availableGeometry());
}

// Counterpart of the call in the constructor; it runs however the dialog was left.
TFrm_AtrVw::~TFrm_AtrVw() { core::APZTabelle(dm_, 0, kFunktion); }

// Makes the window known under its name so that others can open it through WindowRegistry. The
// arguments are read by position; value() gives an invalid QVariant for a missing one and toInt()
// turns that into 0, so a call without arguments opens the window without a given order. exec()
// blocks, and the dialog lives on the stack until it is closed.
void TFrm_AtrVw::registerWindow() {
    core::WindowRegistry::add(QStringLiteral("TFrm_AtrVw"), [](QWidget* parent, core::TDataModule01& dm, const QVariantList& args) {
        TFrm_AtrVw f(dm, args.value(0).toInt(), args.value(1).toInt(), args.value(2).toInt(), parent);
        return f.exec();
    });
}

// ---- construction ------------------------------------------------------------------------------

void TFrm_AtrVw::buildUi() {
    // From top to bottom the window holds the buttons, the record panel, the commands, the hint
    // line and the list. The list alone is added with a stretch of 1, so it takes the height that
    // is left over. The record panel is built before modell_ exists; none of its signals may
    // therefore start a list read during construction.
    auto* main = new QVBoxLayout(this);
    auto* nav = new QHBoxLayout;
    BtnSchliessen = core::knopf(QStringLiteral("BtnSchliessen"), QStringLiteral("Schließen"));
    BtnAnlegen = core::knopf(QStringLiteral("BtnAnlegen"), QStringLiteral("Anlegen"));
    BtnBearb = core::knopf(QStringLiteral("BtnBearb"), QStringLiteral("Bearb."));
    BtnSpeichern = core::knopf(QStringLiteral("BtnSpeichern"), QStringLiteral("Speichern"));
    BtnAbbruch = core::knopf(QStringLiteral("BtnAbbruch"), QStringLiteral("Abbruch"));
    BtnLoeschen = core::knopf(QStringLiteral("BtnLoeschen"), QStringLiteral("Löschen"));
    BtnFolge = core::knopf(QStringLiteral("BtnFolge"), QStringLiteral("Folge-Auftrag"));
    BtnDrucken = core::knopf(QStringLiteral("BtnDrucken"), QStringLiteral("Drucken"), QStringLiteral("Listendruck"));
    BtnInhalt = core::knopf(QStringLiteral("BtnInhalt"), QStringLiteral("Inhalt"));
    BtnKalender = core::knopf(QStringLiteral("BtnKalender"), QStringLiteral("Terminierung"), QStringLiteral("Termin-Übersicht"));
    BtnBerichte = core::knopf(QStringLiteral("BtnBerichte"), QStringLiteral("Bericht/e"));
    BtnUeberfaellig = core::knopf(QStringLiteral("BtnUeberfaellig"), QStringLiteral("überfällige"), QStringLiteral("Überfällige Aufträge"));
    for (QPushButton* b : {BtnSchliessen, BtnAnlegen, BtnBearb, BtnSpeichern, BtnAbbruch, BtnLoeschen, BtnFolge, BtnDrucken, BtnInhalt,
                           BtnKalender, BtnBerichte, BtnUeberfaellig})
        nav->addWidget(b);
    nav->addStretch();
    // Shows the mode. SetzStatus() sets text and colours; "INFO" is also its text for browse mode.
    PStatus = core::label(QStringLiteral("INFO"), QStringLiteral("PStatus"));
    PStatus->setMinimumWidth(90);
    PStatus->setAlignment(Qt::AlignCenter);
    nav->addWidget(PStatus);
    main->addLayout(nav);

    connect(BtnSchliessen, &QPushButton::clicked, this, [this] { schliessen(); });
    connect(BtnAnlegen, &QPushButton::clicked, this, [this] { neu(); });
    connect(BtnBearb, &QPushButton::clicked, this, [this] { bearbeiten(); });
    connect(BtnSpeichern, &QPushButton::clicked, this, [this] { speichern(); });
    connect(BtnAbbruch, &QPushButton::clicked, this, [this] { abbrechen(); });
    connect(BtnLoeschen, &QPushButton::clicked, this, [this] { loeschen(); });
    connect(BtnInhalt, &QPushButton::clicked, this, [this] { inhalt(); });
    connect(BtnFolge, &QPushButton::clicked, this, [this] { folge(); });
    connect(BtnKalender, &QPushButton::clicked, this, [this] { kalender(); });
    connect(BtnBerichte, &QPushButton::clicked, this, [this] { berichte(); });
    connect(BtnUeberfaellig, &QPushButton::clicked, this, [this] {
        // The button names what the next click brings: "ALLE Atr" while the overdue filter is on.
        // filterZeigen() reads this text back to see what the button shows, so the wording has to
        // be the same in both places. The list is reread with 0, as the order shown before need
        // not be an overdue one.
        filter_.ueberfaellig = !filter_.ueberfaellig;
        BtnUeberfaellig->setText(filter_.ueberfaellig ? QStringLiteral("ALLE Atr") : QStringLiteral("Überfällige"));
        SQL_VAKO061(0);
    });
    connect(BtnDrucken, &QPushButton::clicked, this, [this] { listeAnfordern(); });

    main->addWidget(baueSatz());
    baueBefehle(main);

    // Hidden except while a list read or a save is running; both set their own text before showing
    // it.
    PHinweis = core::label(QString(), QStringLiteral("PHinweis"));
    PHinweis->setStyleSheet(QStringLiteral("background: yellow;"));
    PHinweis->hide();
    main->addWidget(PHinweis);

    AdvSGAtr = new QTableView;
    AdvSGAtr->setObjectName(QStringLiteral("AdvSGAtr"));
    modell_ = new AtrModell(dm_.db(), this);
    const bool mandSys = dm_.GlMandSys == 1;
    QList<core::GridColumn> spaltenListe;
    for (const Spalte& s : spalten(mandSys)) {
        // Dates are recognised by the field name: "StartDatum" contains "Dat" and is formatted as
        // a date, "LfdNr" is shown as text. EBelegErl is named apart because its name lacks those
        // letters; a further date column without them has to be added here too.
        const bool istDatum = s.feld.contains(QLatin1String("Dat")) || s.feld == QLatin1String("EBelegErl");
        // The layout gives pixels, the grid column takes a smaller unit at 7 pixels each, with 4
        // as the least: 100 pixels become 14, and 20 pixels would become 2 and are raised to 4.
        spaltenListe.append({s.feld, s.titel, std::max(4, s.breite / 7), istDatum ? core::GridFormat::Date : core::GridFormat::Text});
    }
    modell_->setColumns(spaltenListe);
    const int letzte = int(spaltenListe.size()) - 1;
    // One ZeilenStile stays in the hook for all rows, so its column lookup is done once. Its call
    // operator changes those members, hence the mutable lambda. The lists set on this model must
    // keep the same column order, or the remembered positions would point at other fields.
    modell_->setStyleHook([letzte, stile = ZeilenStile()](const db::Row& row, int, int spalte) mutable {
        core::GridStyle g;
        // The last column stays grey whatever the state of the order, so the row style is not even
        // worked out for it.
        if (spalte == letzte) {
            g.foreground = QColor(0x80, 0x80, 0x80);
            return g;
        }
        const ZeilenStil z = stile(row);
        g.foreground = z.farbe;
        g.italic = g.strikeOut = z.durchgestrichen;
        return g;
    });
    // The question names auftrag_, the order loaded by the row change, and inhalt() opens the same
    // one. Outside browse mode nothing happens, since the record then holds input and not the row.
    core::setupGridView(AdvSGAtr, modell_, {false, [this](int row) {
                                                if (row < 0 || v_status != QLatin1Char('B')) return;
                                                if (MessageService::confirm(QStringLiteral("Auftrag: ") + auftrag_.atrNrS +
                                                                            QStringLiteral("\r\n\r\nWollen Sie jetzt den Auftrags-INHALT bearbeiten?")))
                                                    inhalt();
                                            }});
    connect(AdvSGAtr->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { sortierung(c); });
    // A view has a selection model only once it has a model, so this connection comes after
    // setupGridView(). A cleared selection arrives as row -1, which zeileGewaehlt() ignores.
    connect(AdvSGAtr->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& cur) { zeileGewaehlt(cur.row()); });
    // Without this policy the view does not send customContextMenuRequested and the menu would
    // never open.
    AdvSGAtr->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(AdvSGAtr, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) { kontextMenue(p); });
    main->addWidget(AdvSGAtr, 1);
}

// Builds the record panel with the client line, the field grid, the hour budget and the status
// selection, and the staff search that floats above the window. Fields passed through bindung_ are
// tied to their column: speichern() finds the field of a refused column that way, and ausPanel()
// learns which fields still show what was read. The signals are connected after the start values
// are set.
QWidget* TFrm_AtrVw::baueSatz() {
    auto* satz = new QFrame;
    satz->setObjectName(QStringLiteral("PSatz"));
    auto* h = new QHBoxLayout(satz);
    auto* g = new QGridLayout;
    h->addLayout(g, 1);

    // client
    LblKunde_01 = core::label(QString(), QStringLiteral("LblKunde_01"));
    LblKunde_01->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
    LblKunde_02 = core::label(QString(), QStringLiteral("LblKunde_02"));
    LblKunde_02->setStyleSheet(QStringLiteral("color: blue;"));
    PANr = core::label(QStringLiteral("-/-"), QStringLiteral("PANr"));
    // A label has no click signal; eventFilter() makes a double click on it open the client
    // search.
    PANr->installEventFilter(this);
    PExtDBNr = core::label(QString(), QStringLiteral("PExtDBNr"));
    PExtDBNr->setStyleSheet(QStringLiteral("background: yellow;"));
    PExtDBNr->hide();
    BtnSuchAGAN = core::knopf(QStringLiteral("BtnSuchAGAN"), QStringLiteral("..."), QStringLiteral("Adresssatz zuordnen/ändern"));
    auto* adr = new QHBoxLayout;
    auto* an = core::label(QStringLiteral("AN:"));
    an->setToolTip(QStringLiteral("Auftragsnehmer/-Geber"));
    // the list's customer filter sits with the customer it filters by
    BtnOhneKunde = core::knopf(QStringLiteral("BtnOhneKunde"), QStringLiteral("ALLE"), QStringLiteral("Adresssatz entfernen, ALLE anzeigen"));
    connect(BtnOhneKunde, &QPushButton::clicked, this, [this] { ohneKunde(); });
    for (QWidget* w : QList<QWidget*>{an, LblKunde_01, LblKunde_02, PANr, PExtDBNr, BtnSuchAGAN, BtnOhneKunde}) adr->addWidget(w);
    adr->addStretch();
    g->addLayout(adr, 0, 0, 1, 6);
    // In the modes A and N the search changes the client of the record and the list stays as it
    // is; in browse mode the picked client becomes the list's filter, so the list is read again.
    connect(BtnSuchAGAN, &QPushButton::clicked, this, [this] {
        Such_AG_AN();
        if (v_status != QLatin1Char('A') && v_status != QLatin1Char('N')) SQL_VAKO061(0);
    });

    wwDBEdTreeTitle = core::edit(QStringLiteral("wwDBEdTreeTitle"), 25);
    // The number is never typed: vorschauNummer() shows a likely one and the save draws the real
    // one.
    core::nurLesen(wwDBEdTreeTitle, true);
    lblatrnr = core::label(QString(), QStringLiteral("lblatrnr"));
    lblatrnr->setStyleSheet(QStringLiteral("color: grey;"));
    DTP_AtrDatum = datumFeld(QStringLiteral("DTP_AtrDatum"));
    DTP_Beginn = datumFeld(QStringLiteral("DTP_Beginn"));
    DTP_BeginnIST = datumFeld(QStringLiteral("DTP_BeginnIST"));
    DTP_Ende_Plan = datumFeld(QStringLiteral("DTP_Ende_Plan"));
    DTP_Ende_Eff = datumFeld(QStringLiteral("DTP_Ende_Eff"));
    // eventFilter() proposes a date when this field takes the focus while still blank.
    DTP_Ende_Eff->installEventFilter(this);
    BtnEndeWeg = core::knopf(QStringLiteral("BtnEndeWeg"), QStringLiteral("Auftrags-Ende-Datum ENTFERNEN"));
    wwDBCBStatus = new QComboBox;
    wwDBCBStatus->setObjectName(QStringLiteral("wwDBCBStatus"));
    // Editable with a read-only line: the code can show a text that is not among the items, such
    // as "7 STORNIERT", while the user can choose but not type.
    wwDBCBStatus->setEditable(true);
    wwDBCBStatus->lineEdit()->setReadOnly(true);
    wwDBCBStatus->addItems(statusEintraege());
    wwDBCBStatus->setMaxVisibleItems(8);
    AUFTRAGSART = new QComboBox;
    AUFTRAGSART->setObjectName(QStringLiteral("AUFTRAGSART"));
    lblergabk = core::label(QString(), QStringLiteral("lblergabk"));
    lblergabk->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    EdAtrArtLfdNr = core::edit(QStringLiteral("EdAtrArtLfdNr"), 10);
    core::nurLesen(EdAtrArtLfdNr, true);
    CBNurArt = core::box(QStringLiteral("CBNurArt"), QStringLiteral("nur ausgewählte Auftragart anzeigen"));
    AtrBezeichnung = bindung_.zeile(core::edit(QStringLiteral("AtrBezeichnung"), 0), QStringLiteral("AtrBezeichnung"), QStringLiteral("Atr-Bezeichnung"));
    MBemerkung = bindung_.memo(new QPlainTextEdit, QStringLiteral("AtrBemerkung"), QStringLiteral("Bemerkung"));
    MBemerkung->setObjectName(QStringLiteral("MBemerkung"));
    MBemerkung->setMaximumHeight(60);
    CBDauer = core::box(QStringLiteral("CBDauer"), QStringLiteral("Dauerauftrag"));
    EdWiederhAnz = bindung_.zeile(core::edit(QStringLiteral("EdWiederhAnz"), 6), QStringLiteral("AtrWHAnz"), QStringLiteral("Wiederholung"));
    CBWiederhEinh = bindung_.auswahl(new QComboBox, QStringLiteral("AtrWHEinh"));
    CBWiederhEinh->setObjectName(QStringLiteral("CBWiederhEinh"));
    // The order of the items matters. zeigeAuftrag() picks them by index (T is 1, W is 2, M is 3,
    // anything else the blank 0), and ausPanel() stores the first letter of the chosen text.
    CBWiederhEinh->addItems({QString(), QStringLiteral("Tage"), QStringLiteral("Wochen"), QStringLiteral("Monate")});
    CBSeite = core::box(QStringLiteral("CBSeite"), QStringLiteral("Für Auftrag je Objekt eine eigene Berichtsseite"));
    wwDBEdMANr_A = bindung_.zeile(core::edit(QStringLiteral("wwDBEdMANr_A"), 10), QStringLiteral("Ausf_LfdNr"), QStringLiteral("Ausführender"));
    BtnSuch2 = core::knopf(QStringLiteral("BtnSuch2"), QStringLiteral("..."), QStringLiteral("Bearbeiter des Auftrags angeben/ändern"));
    lblMAName_A = core::label(QString(), QStringLiteral("lblMAName_A"));
    lblMAName_A->setStyleSheet(QStringLiteral("color: green;"));
    lbl_DLDBNr = core::label(QString(), QStringLiteral("lbl_DLDBNr"));
    lbl_DLDBNr->setToolTip(QStringLiteral("Dienstleister-Datenbank-Nr"));
    lblDLNr = core::label(QString(), QStringLiteral("lblDLNr"));
    lblDLNr->setToolTip(QStringLiteral("Dienstleister-Nummer für Auftrag"));
    lbltest = core::label(QString(), QStringLiteral("lbltest"));
    lbltest->setStyleSheet(QStringLiteral("color: lightgrey;"));

    // Left fields have their label in column 0 and the field in column 1, right ones in 3 and 4;
    // columns 2 and 5 take what belongs to the field beside them, such as BtnEndeWeg next to the
    // actual end.
    core::addFeld(g, 1, 0, QStringLiteral("Atr-Nr"), wwDBEdTreeTitle);
    g->addWidget(lblatrnr, 1, 2);
    core::addFeld(g, 1, 3, QStringLiteral("Atr-Status"), wwDBCBStatus);
    core::addFeld(g, 2, 0, QStringLiteral("Atr-Datum"), DTP_AtrDatum);
    core::addFeld(g, 2, 3, QStringLiteral("Atr-Art:"), AUFTRAGSART);
    g->addWidget(lblergabk, 2, 5);
    core::addFeld(g, 3, 0, QStringLiteral("Atr-Beginn, SOLL"), DTP_Beginn);
    core::addFeld(g, 3, 3, QStringLiteral("Art-Nr"), EdAtrArtLfdNr);
    g->addWidget(CBNurArt, 3, 5);
    core::addFeld(g, 4, 0, QStringLiteral("(Atr-Start, IST)"), DTP_BeginnIST);
    core::addFeld(g, 4, 3, QStringLiteral("Atr-Bezeichnung:"), AtrBezeichnung, 2);   // the hour panel has column 6
    core::addFeld(g, 5, 0, QStringLiteral("Atr-Ende, SOLL"), DTP_Ende_Plan);
    core::addFeld(g, 5, 3, QStringLiteral("Bemerkung"), MBemerkung, 2);
    core::addFeld(g, 6, 0, QStringLiteral("Atr-Ende, IST"), DTP_Ende_Eff);
    g->addWidget(BtnEndeWeg, 6, 2);
    auto* ausf = new QHBoxLayout;
    for (QWidget* w : QList<QWidget*>{wwDBEdMANr_A, BtnSuch2, lblMAName_A, lbl_DLDBNr, lblDLNr}) ausf->addWidget(w);
    ausf->addStretch();
    g->addWidget(core::label(QStringLiteral("Ausführender")), 7, 0);
    g->addLayout(ausf, 7, 1, 1, 5);
    auto* wdh = new QHBoxLayout;
    for (QWidget* w : QList<QWidget*>{CBDauer, core::label(QStringLiteral("Wiederholung:")), core::label(QStringLiteral("alle")),
                                      EdWiederhAnz, CBWiederhEinh, CBSeite, lbltest})
        wdh->addWidget(w);
    wdh->addStretch();
    g->addLayout(wdh, 8, 0, 1, 6);

    // hour budget
    PStunden = new QFrame;
    PStunden->setObjectName(QStringLiteral("PStunden"));
    auto* sg = new QGridLayout(PStunden);
    wwDBEdBruttoStd = bindung_.zeile(core::edit(QStringLiteral("wwDBEdBruttoStd"), 0), QStringLiteral("BruttoStd"), QStringLiteral("Brutto-Std"));
    wwDBEdBruttoStd->setToolTip(QStringLiteral("Angabe der Auftragsbruttostunden in der Form NN,NN (z.B.50,0)"));
    wwDBEdStdFaktor = bindung_.zeile(core::edit(QStringLiteral("wwDBEdStdFaktor"), 0), QStringLiteral("StdFaktor"), QStringLiteral("Faktor"));
    wwDBEdNettoStd = bindung_.zeile(core::edit(QStringLiteral("wwDBEdNettoStd"), 0), QStringLiteral("NettoStd"), QStringLiteral("Netto-Std"));
    // Calculated from gross hours and factor by stundenGeaendert(), never typed.
    core::nurLesen(wwDBEdNettoStd, true);
    lblgesbrutto = zeitLabel(QStringLiteral("lblgesbrutto"));
    lblgesnetto = zeitLabel(QStringLiteral("lblgesnetto"));
    lblerbrachtbrutto = zeitLabel(QStringLiteral("lblerbrachtbrutto"));
    lblerbrachtnetto = zeitLabel(QStringLiteral("lblerbrachtnetto"));
    lblrestbrutto = zeitLabel(QStringLiteral("lblrestbrutto"));
    lblrestnetto = zeitLabel(QStringLiteral("lblrestnetto"));
    sg->addWidget(core::label(QStringLiteral("Brutto-Std")), 0, 1);
    sg->addWidget(core::label(QStringLiteral("Faktor")), 0, 2);
    sg->addWidget(core::label(QStringLiteral("Netto-Std")), 0, 3);
    sg->addWidget(core::label(QStringLiteral("Auftrag:")), 1, 0);
    sg->addWidget(wwDBEdBruttoStd, 1, 1);
    sg->addWidget(wwDBEdStdFaktor, 1, 2);
    sg->addWidget(wwDBEdNettoStd, 1, 3);
    // Each line pairs a gross label (column 1) with a net label (column 3). Column 2 stays empty
    // here because it belongs to the factor, which has no total.
    const QList<std::pair<QString, std::pair<QLabel*, QLabel*>>> zeilen{{QStringLiteral("gesamt:"), {lblgesbrutto, lblgesnetto}},
                                                                      {QStringLiteral("erledigt:"), {lblerbrachtbrutto, lblerbrachtnetto}},
                                                                      {QStringLiteral("offen:"), {lblrestbrutto, lblrestnetto}}};
    for (int i = 0; i < zeilen.size(); ++i) {
        sg->addWidget(core::label(zeilen[i].first), 2 + i, 0);
        sg->addWidget(zeilen[i].second.first, 2 + i, 1);
        sg->addWidget(zeilen[i].second.second, 2 + i, 3);
    }
    // hidden, the panel keeps its column: choosing a kind that shows it moves no field under the cursor
    core::platzHalten(PStunden);
    PStunden->hide();
    g->addWidget(PStunden, 1, 6, 7, 1);

    // status selection
    PSelect = new QFrame;
    PSelect->setObjectName(QStringLiteral("PSelect"));
    auto* sel = new QVBoxLayout(PSelect);
    // The third text is the status digit that goes into filter_.status; empty lists every status.
    // filterZeigen() compares the same digits to find the button to show in bold.
    const QList<std::tuple<const char*, const char*, const char*>> knoepfe{
        {"PAlleAtr", "ALLE ", ""}, {"PInaktiv", "Inaktiv", "0"}, {"PAktiv", "Aktiv", "1"}, {"PBeendet", "Beendet", "2"},
        {"PSperre", "Sperre", "6"}, {"PStorno", "Storniert", "7"}, {"PDauer", "Dauer", "8"}};
    for (const auto& [name, text, digit] : knoepfe) {
        QPushButton* b = core::knopf(QString::fromLatin1(name), QString::fromUtf8(text));
        sel->addWidget(b);
        statusKnoepfe_.append({b, QString::fromLatin1(digit)});
        connect(b, &QPushButton::clicked, this, [this, d = QString::fromLatin1(digit)] { statusAuswahl(d); });
    }
    EdAnzeigeJahr = new QSpinBox;
    EdAnzeigeJahr->setObjectName(QStringLiteral("EdAnzeigeJahr"));
    // A year outside the range is clamped by the spin box: when the window was built in 2024, a
    // start in 2035 moves it no further than 2029.
    EdAnzeigeJahr->setRange(2000, akt_jahr + 5);
    // Set before valueChanged is connected below. That handler reads the list, and modell_ is not
    // there yet while the record panel is being built.
    EdAnzeigeJahr->setValue(akt_jahr);
    sel->addWidget(EdAnzeigeJahr);
    sel->addStretch();
    // editing hides the selection; it keeps its room, so the record does not move under the cursor
    core::platzHalten(PSelect);
    h->addWidget(PSelect);
    // The order in akt_lfdnr061 is looked for again in the new year; when it is not there,
    // aktiveZeile() answers with the last row.
    connect(EdAnzeigeJahr, &QSpinBox::valueChanged, this, [this](int jahr) {
        filter_.jahr = jahr;
        jahrFarbe();
        SQL_VAKO061(akt_lfdnr061);
    });

    // staff search
    PDBGQuery = new QFrame(this);
    PDBGQuery->setObjectName(QStringLiteral("PDBGQuery"));
    PDBGQuery->setFrameShape(QFrame::Box);
    PDBGQuery->setAutoFillBackground(true);
    auto* q = new QVBoxLayout(PDBGQuery);
    q->addWidget(core::label(QStringLiteral("Bitte wählen Sie aus:"), QStringLiteral("PTitel")));
    DBGQuery = new QTableView;
    DBGQuery->setObjectName(QStringLiteral("DBGQuery"));
    maModell_ = new core::GridModel(dm_.db(), this);
    maModell_->setColumns({{QStringLiteral("Name1"), QStringLiteral("Name 1"), 25},
                           {QStringLiteral("Name2"), QStringLiteral("Name 2"), 25},
                           {QStringLiteral("PersonalNr"), QStringLiteral("PNr"), 10},
                           {QStringLiteral("Dienstleister"), QStringLiteral("DLNr"), 10},
                           {QStringLiteral("DLDBNr"), QStringLiteral("DLDBNr"), 10}});
    // A row of the grid and the button "Übernehmen" lead to the same method, which reads the
    // current row itself.
    core::setupGridView(DBGQuery, maModell_, {false, [this](int) { mitarbeiterUebernehmen(); }});
    q->addWidget(DBGQuery, 1);
    auto* qk = new QHBoxLayout;
    QPushButton* zu = core::knopf(QStringLiteral("BtnCloseDBGQuery"), QStringLiteral("Schliessen"));
    QPushButton* ueb = core::knopf(QStringLiteral("BtnUebernehmen"), QStringLiteral("Übernehmen"));
    qk->addWidget(zu);
    qk->addWidget(ueb);
    q->addLayout(qk);
    // b_suchListeMA has to go back to false here as well, otherwise the flag of a search given up
    // would still say that the pick is meant for the list request.
    connect(zu, &QPushButton::clicked, this, [this] {
        PDBGQuery->hide();
        b_suchListeMA = false;
    });
    connect(ueb, &QPushButton::clicked, this, [this] { mitarbeiterUebernehmen(); });
    PDBGQuery->hide();

    // what the user changes
    connect(BtnSuch2, &QPushButton::clicked, this, [this] { mitarbeiterSuchen(); });
    wwDBEdMANr_A->installEventFilter(this);
    // textEdited is sent for typing, not for setText(), so showing an order does not set
    // maGetippt_. The name goes at the first keystroke because it belongs to the old number;
    // ausfuehrenderGetippt() looks up the new one when the field is left.
    connect(wwDBEdMANr_A, &QLineEdit::textEdited, this, [this] {
        lblMAName_A->clear();
        maGetippt_ = true;
        geaendert();
    });
    connect(wwDBEdMANr_A, &QLineEdit::editingFinished, this, [this] { ausfuehrenderGetippt(); });
    connect(BtnEndeWeg, &QPushButton::clicked, this, [this] {
        // An invalid date stands for a blank picker, here an order without an actual end.
        setzeDatum(DTP_Ende_Eff, {});
        geaendert();
    });
    // The chosen item has already put its own text into the line; statusText() turns it into the
    // form to be shown and stored, and setzeStatusText() colours it. activated comes from the
    // user's choice alone, not from filling the box.
    connect(wwDBCBStatus, &QComboBox::activated, this, [this](int i) {
        setzeStatusText(statusText(wwDBCBStatus->itemText(i)));
        geaendert();
    });
    connect(AUFTRAGSART, &QComboBox::activated, this, [this](int i) { artGewaehlt(i); });
    // No order is asked for, because the one shown may be of another kind than the list now keeps
    // to. filterZeigen() blocks this signal when it takes the tick away itself.
    connect(CBNurArt, &QCheckBox::toggled, this, [this] { SQL_VAKO061(0); });
    for (QLineEdit* e : {AtrBezeichnung, EdWiederhAnz}) connect(e, &QLineEdit::textEdited, this, [this] { geaendert(); });
    // An empty field is allowed and means no repetition count. Other text must be a whole number;
    // if not, the user is warned on leaving and put back into the field.
    connect(EdWiederhAnz, &QLineEdit::editingFinished, this, [this] {
        bool ok = true;
        if (!EdWiederhAnz->text().trimmed().isEmpty()) EdWiederhAnz->text().trimmed().toInt(&ok);
        if (!ok && v_status != QLatin1Char('B')) {
            MessageService::warning(kWiederholungKeineZahl);
            EdWiederhAnz->setFocus();
        }
    });
    // textChanged, like toggled of the boxes below, is also sent when the code fills the field.
    // geaendert() drops such signals through laden_.
    connect(MBemerkung, &QPlainTextEdit::textChanged, this, [this] { geaendert(); });
    for (QCheckBox* c : {CBDauer, CBSeite}) connect(c, &QCheckBox::toggled, this, [this] { geaendert(); });
    connect(CBSeite, &QCheckBox::toggled, this, [this](bool an) { CBSeite->setStyleSheet(an ? QStringLiteral("color: red;") : QString()); });
    connect(CBWiederhEinh, &QComboBox::activated, this, [this] { geaendert(); });
    // The start date is not in this list since it has its own handler, which does more than mark
    // the change.
    for (core::DatumFeld* d : {DTP_AtrDatum, DTP_Ende_Plan, DTP_Ende_Eff}) connect(d, &core::DatumFeld::datumGeaendert, this, [this] { geaendert(); });
    // Moves everything that depends on the start. With 2024 displayed and a start set to 10
    // January 2025, the year box goes to 2025, its handler rereads the list, and a new order gets
    // a number preview for 2025. The input survives the reread, as zeileGewaehlt() loads no record
    // outside browse mode.
    connect(DTP_Beginn, &core::DatumFeld::datumGeaendert, this, [this](const QDate& d) {
        if (laden_ || v_status == QLatin1Char('B')) return;
        startGeaendert_ = true;
        geaendert();
        if (d.isValid() && d.year() != EdAnzeigeJahr->value()) EdAnzeigeJahr->setValue(d.year());
        if (v_status == QLatin1Char('N')) vorschauNummer();
    });
    // Leaving the start (also by clicking "Speichern") sets the end to it only when the user moved the
    // start or no end is set: a follow-up's shifted end and an edited order's end stay as they are.
    connect(DTP_Beginn, &QLineEdit::editingFinished, this, [this] {
        if (v_status == QLatin1Char('B') || laden_) return;
        if (startGeaendert_ || !datum(DTP_Ende_Plan).isValid()) setzeDatum(DTP_Ende_Plan, datum(DTP_Beginn));
        // The move is used up: leaving the field once more without changing the start keeps an end
        // date set in the meantime.
        startGeaendert_ = false;
    });
    for (QLineEdit* e : {wwDBEdBruttoStd, wwDBEdStdFaktor}) {
        // Every keystroke recalculates without a message, as a half-typed number is no mistake
        // yet.
        connect(e, &QLineEdit::textEdited, this, [this] {
            geaendert();
            stundenGeaendert();
        });
        // Whether the texts are numbers is reported here, once the field is left.
        connect(e, &QLineEdit::editingFinished, this, [this] {
            const Stunden s = nettoStunden(wwDBEdBruttoStd->text(), wwDBEdStdFaktor->text());
            if (!s.ok() && v_status != QLatin1Char('B')) MessageService::warning(s.meldung);
        });
    }
    return satz;
}

// ---- list --------------------------------------------------------------------------------------

void TFrm_AtrVw::showEvent(QShowEvent* e) {
    // A window can be shown again, for example after being minimised, so aktiviert_ limits the
    // loading to the first time; a later showing must not reread the list under an order being
    // edited.
    QDialog::showEvent(e);
    if (!aktiviert_) {
        aktiviert_ = true;
        aktivieren(true);   // the order the caller names is shown, whatever year it lies in
    }
}

// Runs at the first showing and after the windows of the order commands, never after a search of the
// record: a new or changed order goes on being edited. `auftragZeigen`: akt_lfdnr061 is shown even when
// the list's filters would hide it.
void TFrm_AtrVw::aktivieren(bool auftragZeigen) {
    Versorg_Combobox();
    // Runs before the list is read, so that client names filled in now already appear in it.
    Check_ANAGName1(dm_);
    if (auftragZeigen) zeigeInListe(akt_lfdnr061);
    else SQL_VAKO061(akt_lfdnr061);
    // Needed even though loading an order sets the mode too: an empty or failed list loads none,
    // and the buttons must still follow.
    SetzStatus(QLatin1Char('B'));
}

// Shows order `lfdNr` in the list and the record. A filter that hides it (another year, status, client)
// is loosened first; an order the list cannot hold at all is still shown in the record.
void TFrm_AtrVw::zeigeInListe(qint64 lfdNr) {
    // SQL_VAKO061() is tried with the filters as they stand. Without a hit it has already selected
    // some other row, and that choice remains when the order cannot be read below or none was
    // asked for.
    if (SQL_VAKO061(lfdNr) || lfdNr <= 0) return;
    Auftrag a;
    try {
        if (!lesen(dm_, lfdNr, a)) return;
    } catch (const db::DbError&) {
        return;
    }
    // Taken anew because the first attempt may have loaded another order and with it another kind
    // number into EdAtrArtLfdNr. filterMit() has to judge the filter that the next read will
    // really use.
    filter_.artKz = CBNurArt->isChecked() ? EdAtrArtLfdNr->text() : QString();
    filter_ = filterMit(filter_, a);
    filterZeigen();
    // Outside browse mode the record holds input and is not replaced.
    if (SQL_VAKO061(lfdNr) || v_status != QLatin1Char('B')) return;
    // No row stands for this order, so none may stay marked beside a record it does not belong to.
    AdvSGAtr->clearSelection();
    ladeAuftrag(a);
}

// The filter controls as filter_ holds them, without refreshing the list.
void TFrm_AtrVw::filterZeigen() {
    {
        // With the signal blocked the year handler does not read the list; the callers do that
        // themselves once the filters are shown. It also means that jahrFarbe() has to be called
        // by hand afterwards.
        const QSignalBlocker b(EdAnzeigeJahr);
        if (filter_.jahr > 0) EdAnzeigeJahr->setValue(filter_.jahr);
    }
    jahrFarbe();
    for (const auto& [b, digit] : statusKnoepfe_) {
        QFont f = b->font();
        // An empty status matches the empty digit of the button for all orders, so one of the
        // buttons is bold for every status they offer.
        f.setBold(filter_.status == digit);
        b->setFont(f);
    }
    // The button text serves as the shown state and is replaced only when it disagrees with the
    // filter.
    if (filter_.ueberfaellig != (BtnUeberfaellig->text() == QLatin1String("ALLE Atr")))
        BtnUeberfaellig->setText(filter_.ueberfaellig ? QStringLiteral("ALLE Atr") : QStringLiteral("Überfällige"));
    // SQL_VAKO061() builds the kind filter from this box at every read. Left ticked, it would
    // bring back the filter that was just loosened.
    if (filter_.artKz.isEmpty()) {
        const QSignalBlocker b(CBNurArt);
        CBNurArt->setChecked(false);
    }
}

// Colours the year against akt_jahr: with 2024 there, 2025 is yellow, 2023 white on red and 2024
// plain. akt_jahr begins as the current year, and vorschauNummer() sets it to the year of the
// start date.
void TFrm_AtrVw::jahrFarbe() {
    const int jahr = EdAnzeigeJahr->value();
    EdAnzeigeJahr->setStyleSheet(jahr == akt_jahr ? QString()
                                 : jahr > akt_jahr ? QStringLiteral("background: yellow;")
                                                   : QStringLiteral("background: red; color: white;"));
}

// True when order `zeigen` (> 0) is the row now selected.
bool TFrm_AtrVw::SQL_VAKO061(qint64 zeigen) {
    PHinweis->setText(QStringLiteral("Die Datenselektion läuft ..."));
    PHinweis->show();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The kind filter is taken from the controls at each read, so callers change only the other
    // filters before calling.
    filter_.artKz = CBNurArt->isChecked() ? EdAtrArtLfdNr->text() : QString();
    QString fehler;
    const bool ok = modell_->setQuery(liste(dm_, filter_), &fehler);
    // Ends the wait cursor before a message box can open, on success and failure alike.
    QApplication::restoreOverrideCursor();
    PHinweis->hide();
    if (!ok) {
        MessageService::error(QStringLiteral("Fehler Atr-Selektion <AtrVw-990>:\r\n\r\nFehler bei der Auftragsselektion."));
        return false;
    }
    // Searches the rows loaded so far; a long list is fetched in parts.
    int row = aktiveZeile(modell_->rows(), zeigen);
    // Decides whether the answer can be trusted on part of the list. With an order given, the row
    // must carry its LfdNr. Without one, the last loaded row proves nothing: with 100 rows loaded,
    // row 98 is accepted, while row 99 may just be where loading stopped and leads to a full
    // fetch.
    const bool gefunden = row >= 0 && (zeigen <= 0 ? row < modell_->rows().size() - 1
                                                    : modell_->row(row).toLongLong(QStringLiteral("LfdNr")) == zeigen);
    if (!gefunden && modell_->canFetchMore()) {   // the row lies further down, or the last one is meant
        modell_->fetchAll();
        row = aktiveZeile(modell_->rows(), zeigen);
    }
    // An empty list empties the record too, but only in browse mode; input in progress is kept.
    if (row < 0) {
        if (v_status == QLatin1Char('B')) leeren();
        lbltest->clear();
        return false;
    }
    AdvSGAtr->selectRow(row);
    // selectRow() leads here through currentRowChanged only if the current row really changes, so
    // the call is made directly to have the order loaded in any case.
    zeileGewaehlt(row);
    return zeigen > 0 && modell_->row(row).toLongLong(QStringLiteral("LfdNr")) == zeigen;
}

void TFrm_AtrVw::zeileGewaehlt(int row) {
    // A reset list reports row -1, and a row number may come from a list that has since become
    // shorter.
    if (row < 0 || row >= modell_->rowCount()) return;
    const qint64 lfdNr = modell_->row(row).toLongLong(QStringLiteral("LfdNr"));
    lbltest->setText(QString::number(lfdNr));
    // a list refreshed while an order is being edited leaves the input alone
    if (v_status != QLatin1Char('B')) return;
    Auftrag a;
    try {
        // The row can be gone since the list was read. The method then leaves without
        // ladeAuftrag(), so auftrag_ and the fields keep the order loaded before.
        if (!lesen(dm_, lfdNr, a)) {
            MessageService::error(QStringLiteral("ACHTUNG ACHTUNG\r\n\r\nDer Auftragssatz interne Nr: >") + QString::number(lfdNr) +
                                  QStringLiteral("< kann nicht gelesen werden!\r\nDieser Auftragssatz kann deshalb NICHT BEARBEITET werden!"));
            return;
        }
    } catch (const db::DbError&) {
        MessageService::error(QStringLiteral("Fehler Lesen Auftrag <AtrVw-3606>:\r\n\r\nAuftrag ") + QString::number(lfdNr) +
                              QStringLiteral("kann nicht gelesen werden."));
        return;
    }
    ladeAuftrag(a);
}

void TFrm_AtrVw::ladeAuftrag(const Auftrag& a) {
    lbltest->setText(QString::number(a.lfdNr));
    // Shared with the other windows through the data module. kalender() reads it back after its
    // window closes to learn which order was chosen there.
    dm_.GlAtrNrS = a.atrNrS;
    zeigeAuftrag(a);
    zeigeTexte(a.lfdNr);
    // Has to be loaded before SetzStatus() below, which shuts BtnInhalt and opens BtnExtAtr
    // according to kunde_.
    kunde_ = Lies_AGANdaten(dm_, a.lfdnrAnag);
    // A single firm's order can name a client that has no readable record; it still carries two
    // names of its own.
    if (dm_.GlMandSys != 1 && kunde_.lfdNr == 0) {   // the names stored with the order
        LblKunde_01->setText(a.anagName1);
        LblKunde_02->setText(a.anagName2);
    } else {
        zeigeKunde();
    }
    SetzStatus(QLatin1Char('B'));   // the commands follow the order now shown
}

void TFrm_AtrVw::sortierung(int spalte) {
    modell_->i_sort = spalte;
    // The direction turns at every title click, also at a click on a different column. It starts
    // descending, so the first click sorts ascending and the second descending.
    filter_.absteigend = !filter_.absteigend;
    filter_.sortFeld = sortFeld(spalte);
    // Asks for the order remembered in akt_lfdnr061. While that is 0, the row is chosen by date as
    // at the opening.
    SQL_VAKO061(akt_lfdnr061);
}

void TFrm_AtrVw::statusAuswahl(const QString& digit) {
    filter_.status = digit;
    filterZeigen();
    SQL_VAKO061(akt_lfdnr061);
    // The new list may be empty and the record with it, so the buttons that need a saved order are
    // judged again.
    SetzStatus(QLatin1Char('B'));
}

// ---- the record panel --------------------------------------------------------------------------

void TFrm_AtrVw::zeigeAuftrag(const Auftrag& a) {
    // From here to the end changed fields do not count as input. auftrag_ is replaced as a whole,
    // including what has no field of its own, such as the row as read and the predecessor;
    // ausPanel() builds on that, and zeigeZeiten() below reads it as well.
    laden_ = true;
    auftrag_ = a;
    wwDBEdTreeTitle->setText(a.atrNrS);
    lblatrnr->setText(a.atrNr > 0 ? QString::number(a.atrNr) : QString());
    setzeDatum(DTP_AtrDatum, a.atrDatum.isValid() ? a.atrDatum : QDate::currentDate());
    setzeDatum(DTP_Beginn, a.startDatum);
    setzeDatum(DTP_Ende_Plan, a.endDatumPlan);
    setzeDatum(DTP_Ende_Eff, a.endDatumTats);
    setzeStatusText(a.status);
    AUFTRAGSART->setCurrentIndex(AUFTRAGSART->findText(a.atrArt));
    if (AUFTRAGSART->currentText() != a.atrArt) AUFTRAGSART->setEditText(a.atrArt);
    lblergabk->setText(a.atrKat);
    EdAtrArtLfdNr->setText(a.atrArtKz);
    AtrBezeichnung->setText(a.bezeichnung);
    MBemerkung->setPlainText(a.bemerkung);
    CBDauer->setChecked(a.dauer);
    EdWiederhAnz->setText(a.whAnz);
    // Only the first letter counts, in either case: "w" and "Wochen" both choose index 2. An empty
    // or unknown unit gives the blank item.
    const QChar e = a.whEinh.isEmpty() ? QChar() : a.whEinh.at(0).toUpper();
    CBWiederhEinh->setCurrentIndex(e == QLatin1Char('T') ? 1 : e == QLatin1Char('W') ? 2 : e == QLatin1Char('M') ? 3 : 0);
    CBSeite->setChecked(a.eigeneSeite);
    wwDBEdMANr_A->setText(a.ausfuehrender);
    lblMAName_A->setText(a.ausfName);
    lbl_DLDBNr->setText(a.dlDbNr.isEmpty() ? QString() : QStringLiteral("DLDBNr: ") + a.dlDbNr);
    lblDLNr->setText(a.dlNr.isEmpty() ? QString() : QStringLiteral("DLNr: ") + a.dlNr);
    wwDBEdBruttoStd->setText(a.bruttoStd);
    wwDBEdStdFaktor->setText(a.stdFaktor);
    wwDBEdNettoStd->setText(a.nettoStd);
    lblextatrnrs->setText(a.extAtrNrS);
    // Set from the order's own kind and category, so it is right even before Versorg_Combobox()
    // has filled the kinds.
    PStunden->setVisible(stundenSichtbar(a.atrArt, a.atrKat));
    zeigeZeiten();
    // Comes after the fields are filled: wieBeimLesen() later names the columns whose fields still
    // show what they show now, and a save leaves their stored values as read.
    bindung_.gelesen(a.gelesen);
    laden_ = false;
}

void TFrm_AtrVw::zeigeZeiten() {
    // An unsaved order has no LfdNr to look up times for; the empty texts then turn into "00:00".
    const Zeiten z = auftrag_.lfdNr > 0 ? zeiten(dm_, auftrag_) : Zeiten{};
    const QString null = QStringLiteral("00:00");
    const auto setze = [&](QLabel* l, const QString& t) { l->setText(t.isEmpty() ? null : t); };
    setze(lblgesbrutto, z.gesBrutto);
    setze(lblgesnetto, z.gesNetto);
    setze(lblerbrachtbrutto, z.erbrBrutto);
    setze(lblerbrachtnetto, z.erbrNetto);
    setze(lblrestbrutto, z.restBrutto);
    setze(lblrestnetto, z.restNetto);
}

void TFrm_AtrVw::zeigeKunde() {
    PANr->setText(kunde_.panr());
    LblKunde_01->setText(kunde_.zeile1());
    LblKunde_02->setText(kunde_.zeile2());
    PExtDBNr->setText(kunde_.extDbNr);
    PExtDBNr->setVisible(!kunde_.extDbNr.isEmpty());
    PExtAtrNr->setVisible(!kunde_.extDbNr.isEmpty());
    // The same condition stands in SetzStatus(). Either method may run last, when the client
    // changes or when the mode does, so the two have to be changed together.
    BtnExtAtr->setEnabled(!kunde_.extDbNr.isEmpty() &&
                          (v_status == QLatin1Char('A') || v_status == QLatin1Char('N') || v_status == QLatin1Char('F')));
    // This method can only shut the button; SetzStatus() is what opens it again, after a change to
    // a client without its own database.
    if (!kunde_.extDbNr.isEmpty()) BtnInhalt->setEnabled(false);
}

// Shows the text in the read-only line and colours it by its first character: "7 STORNIERT" turns
// red, "1" blue, "2" and "3" green. An empty text and the other digits stay black.
void TFrm_AtrVw::setzeStatusText(const QString& text) {
    wwDBCBStatus->setEditText(text);
    QString stil = QStringLiteral("color: black;");
    switch (text.isEmpty() ? 0 : text.at(0).unicode()) {
    case '0': stil = QStringLiteral("background: rgb(243,243,243); color: black;"); break;
    case '1': stil = QStringLiteral("color: blue;"); break;
    case '2':
    case '3': stil = QStringLiteral("color: green;"); break;
    case '6':
    case '7': stil = QStringLiteral("color: red;"); break;
    default: break;
    }
    wwDBCBStatus->setStyleSheet(stil);
}

// Empties the record and puts today into order date and start. kunde_ and its labels are not
// touched; neu() relies on that, as it sets the client before calling this.
void TFrm_AtrVw::leeren() {
    laden_ = true;
    auftrag_ = Auftrag{};
    zeigeAuftrag(auftrag_);
    // zeigeAuftrag() has cleared the flag at its end, so it is set once more for the dates that
    // follow.
    laden_ = true;
    setzeDatum(DTP_AtrDatum, QDate::currentDate());
    setzeDatum(DTP_Beginn, QDate::currentDate());
    PStunden->hide();
    zeigeTexte(0);
    laden_ = false;
}

// Collects the fields into a copy of auftrag_, so LfdNr, number, year, predecessor and the row as
// read travel along although no field is read for them. auftrag_ itself does not change, which
// lets a refused save leave it as it was.
Auftrag TFrm_AtrVw::ausPanel() const {
    Auftrag a = auftrag_;
    a.atrDatum = datum(DTP_AtrDatum);
    a.startDatum = datum(DTP_Beginn);
    a.endDatumPlan = datum(DTP_Ende_Plan);
    a.endDatumTats = datum(DTP_Ende_Eff);
    a.status = wwDBCBStatus->currentText();
    a.atrArt = AUFTRAGSART->currentText();
    a.atrKat = lblergabk->text();
    a.atrArtKz = EdAtrArtLfdNr->text();
    a.bezeichnung = AtrBezeichnung->text();
    a.bemerkung = core::memoText(MBemerkung);
    a.dauer = CBDauer->isChecked();
    a.whAnz = EdWiederhAnz->text();
    // "Wochen" is stored as "W", the blank item as empty text, matching what zeigeAuftrag() reads.
    a.whEinh = CBWiederhEinh->currentText().left(1);
    a.eigeneSeite = CBSeite->isChecked();
    a.ausfuehrender = wwDBEdMANr_A->text();
    a.ausfName = lblMAName_A->text();
    // When no client record is loaded, the number the order already has is kept, so a client that
    // could not be read is not replaced by 0. The names below follow the same rule.
    a.lfdnrAnag = kunde_.lfdNr > 0 ? kunde_.lfdNr : a.lfdnrAnag;
    a.extDbNr = kunde_.extDbNr;
    if (kunde_.lfdNr > 0) {
        a.anagName1 = kunde_.name1;
        a.anagName2 = kunde_.name2;
    }
    a.bruttoStd = wwDBEdBruttoStd->text();
    a.stdFaktor = wwDBEdStdFaktor->text();
    a.nettoStd = wwDBEdNettoStd->text();
    a.wieBeimLesen = bindung_.wieBeimLesen();
    return a;
}

// Notes input for verwerfenFragen(). Field signals also come while the code fills the panel or in
// browse mode, and those are left out.
void TFrm_AtrVw::geaendert() {
    if (!laden_ && v_status != QLatin1Char('B')) b_modified = true;
}

void TFrm_AtrVw::Versorg_Combobox() {
    // False until the kinds are loaded. After a failed or empty read artGewaehlt() therefore
    // leaves the hour panel as it is.
    b_plausi = false;
    core::Liste058 l;
    bool andereArten = false;
    try {
        l = core::Versorg_Liste_vako058(dm_, QStringLiteral("S"), QStringLiteral("AUFTRAGSART"));
        // The second read is made only when the first finds nothing; it tells a database without
        // any kind from one whose kinds are stored under another key.
        if (l.count == 0) andereArten = core::Versorg_Liste_vako058(dm_, QString(), QStringLiteral("AUFTRAGSART")).count > 0;
    } catch (const db::DbError& e) {
        core::zeigeLesefehler(e, QStringLiteral("Die Auftragsarten können nicht gelesen werden!"));
        return;
    }
    // a new database has no kind yet, or its kinds are keyed without "S": the empty box says which, its
    // hint says where to make one
    AUFTRAGSART->setPlaceholderText(l.count == 0 && artNamen_.isEmpty() ? core::keineAuftragsArtText(andereArten) : QString());
    AUFTRAGSART->setToolTip(l.count == 0 && artNamen_.isEmpty() ? core::keineAuftragsArtenHinweis() : QString());
    // Lists loaded earlier stay in use when a later read finds no kinds.
    if (l.count == 0) return;
    // The three lists run parallel to the items of the box: artGewaehlt() uses the item's index in
    // each of them. Sorting the box or adding an item of its own would give an order the wrong
    // kind number.
    artNamen_ = l.li_ergbez;
    artAbk_ = l.li_ergabk;
    artNr_ = l.li_idnr;
    // clear() loses the choice and addItems() makes the first kind current in an empty box, so the
    // former text is looked up again; a kind that no longer exists leaves nothing selected. None
    // of this sends activated, so artGewaehlt() does not run.
    const QString jetzt = AUFTRAGSART->currentText();
    AUFTRAGSART->clear();
    AUFTRAGSART->addItems(artNamen_);
    AUFTRAGSART->setCurrentIndex(AUFTRAGSART->findText(jetzt));
    b_plausi = true;
}

// Takes over abbreviation and number of the chosen kind. An index outside the lists, or a kind
// without an abbreviation, ends the method before it changes anything.
void TFrm_AtrVw::artGewaehlt(int i) {
    if (i < 0 || i >= artAbk_.size() || artAbk_.at(i).isEmpty()) return;
    lblergabk->setText(artAbk_.at(i));
    EdAtrArtLfdNr->setText(artNr_.value(i));
    auftrag_.i_AtrArtKz = artNr_.value(i).toInt();
    geaendert();
    if (b_plausi) PStunden->setVisible(stundenSichtbar(AUFTRAGSART->currentText(), lblergabk->text()));
    // The kind's name serves as a first title; a title already entered is never replaced.
    if (v_status != QLatin1Char('B') && AtrBezeichnung->text().isEmpty()) AtrBezeichnung->setText(AUFTRAGSART->currentText());
    // felderOffen() leaves the kind box alone, so in browse mode it can be used to choose the kind
    // the list keeps to.
    if (CBNurArt->isChecked()) SQL_VAKO061(0);
}

// Gross 7,5 with factor 1,2 gives net "9,00" and the labels "7:30" and "9:00". While a field is
// empty or half typed, the last valid results stay and no message appears.
void TFrm_AtrVw::stundenGeaendert() {
    const Stunden s = nettoStunden(wwDBEdBruttoStd->text(), wwDBEdStdFaktor->text());
    if (!s.ok() || s.nettoText.isEmpty()) return;
    wwDBEdNettoStd->setText(s.nettoText);
    lblgesbrutto->setText(s.gesBrutto);
    lblgesnetto->setText(s.gesNetto);
}

// What the number will probably be; the save draws it.
void TFrm_AtrVw::vorschauNummer() {
    // A valid start decides the year of the number; with a blank start the year last used stays.
    const QDate start = datum(DTP_Beginn);
    if (start.isValid()) akt_jahr = start.year();
    try {
        // Looks at the highest number and reserves nothing, so another workstation may take the
        // same one first. With 16 as the highest of 2024 the preview is 17, shown as "2024-00017",
        // or as "2024-00017-42" in tenant mode with client 42.
        const qint64 nr = core::peekHighestNumber(dm_.db(), core::series::atrNr, {akt_jahr}) + 1;
        lblatrnr->setText(QString::number(nr));
        wwDBEdTreeTitle->setText(atrNrText(akt_jahr, nr, dm_.GlMandSys == 1, kunde_.lfdNr));
    } catch (const db::DbError& e) {
        core::zeigeLesefehler(e, QStringLiteral("Die nächste Auftragsnummer kann nicht ermittelt werden!"));
        wwDBEdTreeTitle->clear();
    }
}

// ---- modes -------------------------------------------------------------------------------------

void TFrm_AtrVw::SetzStatus(QChar status) {
    // The modes are B for browsing, A for changing, N for a new order, F for a follow-up and L
    // during a deletion. Everything below is derived from the mode, the user's rights and the
    // order and client now loaded, so call this again when one of those changes.
    v_status = status;
    // These two marks belong to a single edit and must not reach into the next one.
    startGeaendert_ = false;
    maGetippt_ = false;
    const core::Bearbeitungsrechte r = core::Bearbeitungsrechte::aus(dm_);
    const bool anlegen = r.voll || r.anlegen, aendern = r.voll || r.aendern;
    // Such a user may look at orders, but creating, following up and changing stay shut whatever
    // the rights say.
    const bool extern_ = dm_.glExtern == QLatin1String("1");
    const bool browse = status == QLatin1Char('B');
    PSelect->setVisible(browse);
    // The list is locked outside browse mode, so no other order can be selected while input is
    // open.
    AdvSGAtr->setEnabled(browse);
    QString text, stil;
    switch (status.unicode()) {
    case 'A': text = QStringLiteral("ÄNDERN"); stil = QStringLiteral("background: rgb(226,233,239); color: green;"); break;
    case 'N': text = QStringLiteral("NEU"); stil = QStringLiteral("background: blue; color: white;"); break;
    case 'F': text = QStringLiteral("FOLGE"); stil = QStringLiteral("background: fuchsia; color: black;"); break;
    case 'L': text = QStringLiteral("LÖSCHEN"); stil = QStringLiteral("background: red; color: white;"); break;
    default: text = QStringLiteral("INFO"); stil = QStringLiteral("background: rgb(255,255,225); color: black;"); break;
    }
    PStatus->setText(text);
    PStatus->setStyleSheet(stil);
    BtnSchliessen->setEnabled(browse);
    BtnAnlegen->setEnabled(browse && anlegen && !extern_);
    // Like changing, this needs a saved order, because the new one is made from it.
    BtnFolge->setEnabled(browse && anlegen && !extern_ && auftrag_.lfdNr > 0);
    BtnBearb->setEnabled(browse && aendern && !extern_ && auftrag_.lfdNr > 0);
    BtnSpeichern->setEnabled(!browse && status != QLatin1Char('L'));
    BtnAbbruch->setEnabled(!browse);
    // Deleting is offered only from mode A, so the order has to be opened for changing first. It
    // asks for the right to create, not just the right to change.
    BtnLoeschen->setEnabled(status == QLatin1Char('A') && anlegen);
    // Content can be opened while browsing and also while an order is being changed; a new or
    // follow-up order has none until it is saved. The next line shuts it again for clients with
    // their own database.
    BtnInhalt->setEnabled((browse && !extern_) || status == QLatin1Char('A'));
    if (!kunde_.extDbNr.isEmpty()) BtnInhalt->setEnabled(false);
    BtnDrucken->setEnabled(browse && dm_.GlZugriff > 8);
    BtnExtAtr->setEnabled(!kunde_.extDbNr.isEmpty() && (status == QLatin1Char('A') || status == QLatin1Char('N') || status == QLatin1Char('F')));
    felderOffen(status == QLatin1Char('A') || status == QLatin1Char('N') || status == QLatin1Char('F'));
}

void TFrm_AtrVw::felderOffen(bool offen) {
    for (QWidget* w : QList<QWidget*>{DTP_AtrDatum, DTP_Beginn, DTP_Ende_Plan, DTP_Ende_Eff, wwDBEdMANr_A, AtrBezeichnung, MBemerkung,
                                      EdWiederhAnz, wwDBEdBruttoStd, wwDBEdStdFaktor, TText1, TText2})
        core::nurLesen(w, !offen);
    for (QWidget* w : QList<QWidget*>{CBDauer, CBSeite, CBWiederhEinh, BtnSuch2, BtnEndeWeg, wwDBCBStatus}) w->setEnabled(offen);
    // The actual start is closed in every mode, and ausPanel() does not read it, so nothing shown
    // here reaches a save.
    core::nurLesen(DTP_BeginnIST, true);
    if (offen) DTP_Beginn->setFocus();
}

// True when the caller may go on: nothing was entered, or the user agrees to lose it.
bool TFrm_AtrVw::verwerfenFragen() { return !b_modified || MessageService::confirmDestructive(kVerwerfen); }

void TFrm_AtrVw::neu() {
    if (v_status != QLatin1Char('B')) return;
    // the customer the list keeps to (picked with the search, or the active one) is the new order's
    // client; the client of the order shown last is not
    const int kunde = filter_.kundeGewaehlt ? filter_.kunde : 0;
    kunde_ = kunde > 0 ? Lies_AGANdaten(dm_, kunde) : Kunde{};
    // Shown before leeren(), which leaves the client alone.
    zeigeKunde();
    leeren();
    SetzStatus(QLatin1Char('N'));
    // Mode N is already on, so without this flag the start values would count as input.
    laden_ = true;
    setzeStatusText(statusText(statusEintraege().first()));
    // Left blank on purpose: leaving the start field sets a missing planned end to the start date.
    setzeDatum(DTP_Ende_Plan, {});
    laden_ = false;
    b_modified = false;
    // In tenant mode the client is part of the number, so it is asked for before the preview. A
    // picked client marks the order as changed, and cancelling it then asks first.
    if (dm_.GlMandSys == 1) Such_AG_AN();
    // Also covers the case where no client was picked; Such_AG_AN() renews the preview only after
    // a pick.
    vorschauNummer();
}

void TFrm_AtrVw::bearbeiten() {
    if (v_status != QLatin1Char('B') || auftrag_.lfdNr <= 0) return;
    const QString hinweis = statusHinweis(auftrag_.status, auftrag_.atrNrS, auftrag_.bezeichnung);
    // The warning informs and does not stop the change.
    if (!hinweis.isEmpty()) MessageService::warning(hinweis);
    SetzStatus(QLatin1Char('A'));
    // Input counts from here on, after SetzStatus() has opened the fields and moved the focus.
    b_modified = false;
}

void TFrm_AtrVw::speichern() {
    const bool folgeAuftrag = v_status == QLatin1Char('F');
    if (v_status != QLatin1Char('A') && v_status != QLatin1Char('N') && !folgeAuftrag) return;
    // "Speichern" can be triggered without the executor field losing the focus, and then the typed
    // number has no name yet. The call does nothing when no number was typed or it has been looked
    // up already.
    ausfuehrenderGetippt();
    Auftrag a = ausPanel();
    // LfdNr 0 makes the rules insert a new order and draw its number; in mode A it is kept and
    // that order is changed.
    if (v_status != QLatin1Char('A')) a.lfdNr = 0;
    PHinweis->setText(QStringLiteral("Daten werden gespeichert ..."));
    PHinweis->show();
    // a follow-up takes the predecessor's content with it, unless the client keeps its own database
    const Speichern r = folgeAuftrag ? Folge_Speichern(dm_, a, kunde_.extDbNr.isEmpty()) : orders::speichern(dm_, a);
    PHinweis->hide();
    // The mode stays as it is, so the user corrects the input and saves again. The check may have
    // changed the record: with a start on 1 March and a planned end on 20 February, the end now
    // shown is 8 March.
    if (!r.ok()) {
        // the check's corrections show; the input stays and so does the list
        laden_ = true;
        // Shown under laden_, since a correction by the check is not input by the user.
        setzeDatum(DTP_Ende_Plan, a.endDatumPlan);
        setzeDatum(DTP_Ende_Eff, a.endDatumTats);
        laden_ = false;
        MessageService::error(r.message);
        // The refusal names a column. The ones listed here get their control directly, the others
        // are found through bindung_.
        if (r.field == QLatin1String("EndDatumPlan")) DTP_Ende_Plan->setFocus();
        else if (r.field == QLatin1String("Ausf_LfdNr")) wwDBEdMANr_A->setFocus();
        else if (r.field == QLatin1String("AtrBezeichnung")) AtrBezeichnung->setFocus();
        else if (r.field == QLatin1String("Status")) wwDBCBStatus->setFocus();
        else if (r.field == QLatin1String("AtrArt")) AUFTRAGSART->setFocus();
        else bindung_.fokus(r.field);
        return;
    }
    // Remembered now, because SetzStatus() below overwrites v_status.
    const bool warNeu = v_status == QLatin1Char('N') || folgeAuftrag;
    b_modified = false;
    akt_lfdnr061 = r.key;
    // A new order has its LfdNr from here on; texteSpeichern() needs the record with its key.
    a.lfdNr = r.key;
    auftrag_ = a;
    texteSpeichern(a);
    // Must come before zeigeInListe(): a row is read into the record only in mode B, and this read
    // shows the order as it was really stored.
    SetzStatus(QLatin1Char('B'));
    zeigeInListe(r.key);
    // the content editor works on the saved order, never on another one the list happens to show
    if (warNeu && auftrag_.lfdNr == r.key && kunde_.extDbNr.isEmpty()) inhalt(folgeAuftrag);
}

void TFrm_AtrVw::abbrechen() {
    if (v_status == QLatin1Char('B') || !verwerfenFragen()) return;
    b_modified = false;
    PDBGQuery->hide();
    PExtQuery->hide();
    // Browse mode first, as otherwise the list would select the row but leave the discarded input
    // in the fields.
    SetzStatus(QLatin1Char('B'));
    // A new order has no LfdNr; the window then returns to the order remembered in akt_lfdnr061.
    zeigeInListe(auftrag_.lfdNr > 0 ? auftrag_.lfdNr : akt_lfdnr061);
}

void TFrm_AtrVw::loeschen() {
    if (v_status != QLatin1Char('A') || auftrag_.lfdNr <= 0) return;
    // Shuts saving, deleting and the fields while the checks and the question are open.
    SetzStatus(QLatin1Char('L'));
    const qint64 lfdNr = auftrag_.lfdNr;
    LoeschPruefung p;
    try {
        p = loeschenPruefen(dm_, lfdNr);
    } catch (const db::DbError& e) {
        // When the checks cannot be read, the error takes the place of a ban, so the question is
        // never asked and nothing is deleted.
        p.verbot = core::datenbankFehler(e);
    }
    if (!p.verbot.isEmpty()) {
        MessageService::warning(p.verbot);
    } else if (MessageService::confirmDestructive(p.frage)) {   // a Yes/No box: a warning box offers only OK
        // The function of the namespace, not this method. It repeats the checks inside its
        // transaction, so it can still refuse although the question was allowed; that is shown as
        // a warning, a failed write as an error.
        const core::WriteResult r = orders::loeschen(dm_, lfdNr);
        if (r.isRefused()) MessageService::warning(r.message);
        else if (!r.ok())
            MessageService::error(QStringLiteral("FEHLER\r\n\r\nDer Auftrag: ") + auftrag_.atrNrS +
                                  QStringLiteral("\r\n konnte wegen eines aufgetretenen Fehlers nicht gelöscht werden!"));
        else akt_lfdnr061 = 0;
    }
    // Reached in every case, also after a ban, a refusal or a "No": the window goes back to
    // browsing and reads the list again. After a deletion akt_lfdnr061 is 0 and the row is chosen
    // by date.
    b_modified = false;
    SetzStatus(QLatin1Char('B'));
    SQL_VAKO061(akt_lfdnr061);
    AdvSGAtr->setFocus();
}

void TFrm_AtrVw::schliessen() { reject(); }

// Qt also sends Esc and the close box of a dialog through reject(), so overriding it here catches
// every way of closing, and schliessen() simply calls it.
void TFrm_AtrVw::reject() {
    if (v_status != QLatin1Char('B') && !verwerfenFragen()) return;
    // voucher data typed into its panel is asked about as its own "Schliessen" does
    if (b_modifybdaten && PExtBeleg->isVisible() && !MessageService::confirmDestructive(kBelegVerwerfen)) return;
    QDialog::reject();
}

// ---- client and executor -----------------------------------------------------------------------

void TFrm_AtrVw::Such_AG_AN() {
    // No contact chosen gives a LfdNr of 0 or less, and nothing changes then.
    const core::KundIdentErg e = core::pickContact(this, dm_, QLatin1Char('K'), QLatin1Char('U'), false, QStringLiteral("0"));
    if (e.Erg_LfdNr <= 0) return;
    // The question comes only when a client already set would be replaced by a different one.
    // Picking the same client again, or the first one, needs none.
    if (v_status != QLatin1Char('B') && kunde_.lfdNr > 0 && kunde_.lfdNr != e.Erg_LfdNr &&
        !MessageService::confirm(kundeFrage(v_status, auftrag_.atrNrS, e.Erg_SName, e.erg_ort)))
        return;
    // The pick also becomes the list's filter and the client of the next new order. The list is
    // not reread here; the callers decide that by the mode.
    filter_.kundeGewaehlt = true;
    filter_.kunde = e.Erg_LfdNr;
    kunde_ = Lies_AGANdaten(dm_, e.Erg_LfdNr);
    zeigeKunde();
    if (dm_.GlMandSys != 1 && v_status != QLatin1Char('B')) {
        // a single firm stores the client in ANAG_LfdNr, which a provider number shown would overwrite
        auftrag_.dlNr.clear();
        lblDLNr->clear();
    }
    geaendert();
    // In tenant mode the client's number is part of the order number shown.
    if (v_status == QLatin1Char('N')) vorschauNummer();
}

void TFrm_AtrVw::mitarbeiterSuchen() {
    // Opened from the record, so the pick belongs to the order and not to the list request.
    b_suchListeMA = false;
    QString fehler;
    if (!maModell_->setQuery(mitarbeiterListe(dm_), &fehler)) {
        MessageService::error(fehler);
        return;
    }
    // Opens at the left edge of the executor field, 40 pixels below the top of the window. Its
    // height is 600 at most and always 60 less than the window's when that is smaller: a window
    // 500 high gives 440.
    PDBGQuery->setGeometry(wwDBEdMANr_A->mapTo(this, QPoint(0, 0)).x(), 40, 550, std::min(600, height() - 60));
    PDBGQuery->show();
    PDBGQuery->raise();
    geaendert();
}

void TFrm_AtrVw::mitarbeiterUebernehmen() {
    // Without a current row the index is invalid and the row is -1.
    const int row = DBGQuery->currentIndex().row();
    if (row < 0) return;
    const db::Row& r = maModell_->row(row);
    // The same search serves two places. The flag is used up by this pick, so the next search
    // starts for the record again.
    if (b_suchListeMA) {   // the list request's executor
        b_suchListeMA = false;
        EdLiMANr->setText(r.str(QStringLiteral("LfdNr")));
        LblMAName->setText(core::verbunden({r.str(QStringLiteral("Name1")), r.str(QStringLiteral("Name2"))}, QStringLiteral(", ")));
        PDBGQuery->hide();
        return;
    }
    wwDBEdMANr_A->setText(r.str(QStringLiteral("LfdNr")));
    // The picked row brings the name along, so ausfuehrenderGetippt() has nothing left to look up.
    maGetippt_ = false;
    lblMAName_A->setText(core::verbunden({r.str(QStringLiteral("Name1")), r.str(QStringLiteral("Name2"))}, QStringLiteral(", ")));
    const int dldb = r.toInt(QStringLiteral("DLDBNr")), dl = r.toInt(QStringLiteral("Dienstleister"));
    // Kept in auftrag_ and not just in the labels, because ausPanel() takes these two from there.
    // A number below 1 means no provider and is stored as empty text.
    auftrag_.dlDbNr = dldb >= 1 ? QString::number(dldb) : QString();
    auftrag_.dlNr = dl >= 1 ? QString::number(dl) : QString();
    lbl_DLDBNr->setText(auftrag_.dlDbNr.isEmpty() ? QString() : QStringLiteral("DLDBNr: ") + auftrag_.dlDbNr);
    lblDLNr->setText(auftrag_.dlNr.isEmpty() ? QString() : QStringLiteral("DLNr: ") + auftrag_.dlNr);
    PDBGQuery->hide();
    geaendert();
}

// A number typed as the executor shows and stores that staff member's name, as the list's pick does.
// The provider numbers stay: they may come from the customer's order taken over.
void TFrm_AtrVw::ausfuehrenderGetippt() {
    // Acts once for each typed number, whether the field is left or the order saved.
    if (!maGetippt_ || v_status == QLatin1Char('B')) return;
    maGetippt_ = false;
    bool ok = false;
    const qint64 nr = wwDBEdMANr_A->text().trimmed().toLongLong(&ok);
    std::optional<db::Row> r;
    // Text that is no number, a number below 1, an unknown staff member and a failed read all end
    // with an empty name, so a name never stands beside a number it does not belong to.
    try {
        if (ok && nr > 0) r = mitarbeiter(dm_, nr);
    } catch (const db::DbError& e) {
        core::zeigeLesefehler(e, QStringLiteral("Der Ausführende kann nicht gelesen werden!"));
    }
    lblMAName_A->setText(r ? core::verbunden({r->str(QStringLiteral("Name1")), r->str(QStringLiteral("Name2"))}, QStringLiteral(", "))
                           : QString());
}

// Double clicks on the executor fields and the client label open their searches. The event is
// passed on to the base class in each case, so the fields go on working as usual.
bool TFrm_AtrVw::eventFilter(QObject* o, QEvent* e) {
    if (o == wwDBEdMANr_A && e->type() == QEvent::MouseButtonDblClick && v_status != QLatin1Char('B')) mitarbeiterSuchen();
    if (o == EdLiMANr && e->type() == QEvent::MouseButtonDblClick) listeMitarbeiter();
    if (o == PANr && e->type() == QEvent::MouseButtonDblClick) {
        Such_AG_AN();
        if (v_status != QLatin1Char('A') && v_status != QLatin1Char('N')) SQL_VAKO061(0);
    }
    // A blank actual end is proposed as the later of today and the planned end: on 10 May with a
    // plan of 20 May it becomes 20 May. A blank plan is an invalid date, which sorts before any
    // valid one, so today wins. BtnEndeWeg empties the field again.
    if (o == DTP_Ende_Eff && e->type() == QEvent::FocusIn && v_status != QLatin1Char('B') && !datum(DTP_Ende_Eff).isValid())
        setzeDatum(DTP_Ende_Eff, std::max(QDate::currentDate(), datum(DTP_Ende_Plan)));
    return QDialog::eventFilter(o, e);
}

// ---- commands that open other windows ----------------------------------------------------------

void TFrm_AtrVw::folge() {
    if (v_status != QLatin1Char('B')) return;
    if (auftrag_.lfdNr <= 0) {
        MessageService::warning(kKeineVorlage);
        return;
    }
    // Saved before zeigeAuftrag() replaces auftrag_ with the new order. After the save
    // inhalt(true) hands both on to the content editor. kunde_ is left alone, so the follow-up
    // keeps the client of its predecessor.
    alt_lfdnr061 = auftrag_.lfdNr;
    alt_atrnrs = auftrag_.atrNrS;
    const Auftrag neu = Versorg_BS_FOLGE(auftrag_);
    SetzStatus(QLatin1Char('F'));
    zeigeAuftrag(neu);
    // The proposed values are not input; cancelling straight away asks nothing.
    b_modified = false;
}

// Opens the content editor for the order in auftrag_. The names and the values in the call belong
// together by position, so an addition has to go into both lists at the same place. The client is
// passed in tenant mode only, otherwise 0.
void TFrm_AtrVw::inhalt(bool folgeAuftrag) {
    if (auftrag_.atrNrS.isEmpty()) {
        MessageService::warning(QStringLiteral("HINWEIS:\r\n\r\nEs ist noch kein Auftrag selektiert.\r\nWählen Sie einen Auftrag aus und "
                                               "versuchen Sie es erneut."));
        return;
    }
    if (const QString h = inhaltStatusHinweis(auftrag_.status, auftrag_.atrNrS); !h.isEmpty()) MessageService::warning(h);
    // Lets aktivieren() select this order again when the editor closes.
    akt_lfdnr061 = auftrag_.lfdNr;
    // only a follow-up just saved names its predecessor
    if (!folgeAuftrag) {
        // Values left from an earlier follow-up would otherwise be passed on as the predecessor of
        // an unrelated order.
        alt_lfdnr061 = 0;
        alt_atrnrs.clear();
    }
    // the client's own database travels with the call; the active customer stays as it is
    core::WindowRegistry::open(this, dm_,
                               {QStringLiteral("TFrm_SPP_AtrInhalt"), QStringLiteral("Auftrags-Inhalt"),
                                {"u_atrartkz", "u_atrjahr", "alt_lfdnr061", "akt_lfdnr061", "akt_atrnr", "u_lfdnr001", "u_lfdnr005",
                                 "alt_atrnrs", "u_atrnrs", "u_atrart", "u_extdbnr"},
                                {auftrag_.atrArtKz.toInt(), auftrag_.atrJahr, alt_lfdnr061, auftrag_.lfdNr, auftrag_.atrNr,
                                 dm_.GlMandSys == 1 ? auftrag_.lfdnrAnag : 0, auftrag_.ausfuehrender.toInt(), alt_atrnrs,
                                 auftrag_.atrNrS, auftrag_.atrArt, kunde_.extDbNr}});
    // The editor can also be opened while the order is being changed; reloading then would throw
    // away the input.
    if (v_status == QLatin1Char('B')) aktivieren();
}

void TFrm_AtrVw::kalender() {
    // Start date, else order date, else today. A blank date is invalid and compares as earlier
    // than 1 January 2000, so it falls through to the next choice.
    const QDate tag = auftrag_.startDatum > QDate(2000, 1, 1)  ? auftrag_.startDatum
                      : auftrag_.atrDatum > QDate(2000, 1, 1) ? auftrag_.atrDatum
                                                               : QDate::currentDate();
    core::WindowRegistry::open(this, dm_, {QStringLiteral("TFrm_PrfAtrKalender"), QStringLiteral("Auftrags-Kalender"), {"u_datum"}, {tag}});
    // As after the content editor, an order being edited is left alone.
    if (v_status != QLatin1Char('B')) return;
    // the list moves to the order last chosen in the calendar (or clicked in a list there)
    qint64 gewaehlt = 0;
    try {
        // ladeAuftrag() put the number of the shown order there, so without a choice in the
        // calendar the same order is found again. A failed read leaves 0.
        gewaehlt = lfdNrZu(dm_, dm_.GlAtrNrS);
    } catch (const db::DbError&) {
    }
    if (gewaehlt > 0) akt_lfdnr061 = gewaehlt;
    // The filters may be loosened only for an order that was found; otherwise the list is reread
    // as it is.
    aktivieren(gewaehlt > 0);
}

void TFrm_AtrVw::berichte() {
    core::WindowRegistry::open(this, dm_,
                               {QStringLiteral("TFrm_BerichtUebersicht"), QStringLiteral("Bericht-Übersicht"),
                                {"ueb_atrnrs", "ueb_LfdNr001", "ueb_PlatzNr"},
                                {auftrag_.atrNrS, dm_.GlMandSys == 1 ? auftrag_.lfdnrAnag : 0, 0}});
    // The list is refreshed on return, but not while an order is being edited.
    if (v_status == QLatin1Char('B')) aktivieren();
}

void TFrm_AtrVw::kontextMenue(const QPoint& p) {
    QMenu m(this);
    // A heading inside the menu, disabled so that it cannot be chosen.
    m.addAction(QStringLiteral("Bitte wählen Sie die Aktion aus:"))->setEnabled(false);
    m.addSeparator();
    m.addAction(QStringLiteral("Auftrags-&Inhalt Bearbeiten"), this, [this] { inhaltKontext(); });
    m.addAction(QStringLiteral("&Rechnungsdaten Bearbeiten"), this, [this] { belegBearbeiten(); });
    // The state comes from the button, so mode and rights are judged in SetzStatus() alone; the
    // entry for a new order does the same.
    m.addAction(QStringLiteral("&Auftragssatz Bearbeiten"), this, [this] { bearbeiten(); })->setEnabled(BtnBearb->isEnabled());
    m.addAction(QStringLiteral("&Neuen Auftrag anlegen"), this, [this] { neu(); })->setEnabled(BtnAnlegen->isEnabled());
    m.addAction(QStringLiteral("Termin nach Outlook"), this, [this] { termin(); });
    m.addAction(QStringLiteral("Übersicht Bericht/e zum Auftrag"), this, [this] { berichte(); });
    m.addAction(QStringLiteral("Monitoring"), this, [this] { monitoring(); });
    // The position refers to the viewport of the list, not to the view with its header. The menu
    // opens 50 pixels to the right of the click, and exec() blocks until it closes, so the menu
    // can live on the stack.
    m.exec(AdvSGAtr->viewport()->mapToGlobal(p) + QPoint(50, 0));
}

} // namespace orders
