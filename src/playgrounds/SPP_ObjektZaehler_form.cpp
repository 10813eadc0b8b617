/*
 * Builds a modal window whose widgets are read into a ZaehlerAuswahl and whose order is kept in
 * sort_; SQL_ObjektZaehler makes the grid's query from both. Filter, date and order changes lead
 * back to that method, so the list is read anew from the widgets' present state. Code that sets
 * widgets itself raises laden_, and the filter handlers return early while it is up. The start
 * values are set that way on the first showing, so the first read waits for the user's choice. The
 * object form and the export work from the rows and query the model holds.
 */
#include "playgrounds/SPP_ObjektZaehler_form.h"

#include "core/AnzeigeText.h"
#include "core/Lesefehler.h"
#include "core/DataModule.h"
#include "core/DatumFeld_form.h"
#include "core/FormBits_form.h"
#include "core/Grid.h"
#include "core/Grid_form.h"
#include "core/WindowRegistry.h"
#include "db/Connection.h"
#include "platform/DateiImOrdner.h"
#include "platform/DokumentZeigen.h"
#include "platform/MessageService.h"
#include "platform/Process.h"
#include "playgrounds/ObjektSeite_form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace playgrounds {

using platform::MessageService;

// The list; the title of the column it is sorted by is drawn red and bold.
class ZaehlerListe : public core::GridModel {
public:
    using core::GridModel::GridModel;
    // Has to be set together with sort_, from ZaehlerSortierung::spalte(): the header compares it
    // with the upper-cased field name, so a mixed-case value would mark no column.
    QString sortSpalte;   // upper case, without table prefix

    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o == Qt::Horizontal && section >= 0 && section < columns().size() &&
            columns().at(section).field.toUpper() == sortSpalte) {
            if (role == Qt::ForegroundRole) return QColor(Qt::red);
            if (role == Qt::FontRole) {
                QFont f;
                f.setBold(true);
                return f;
            }
        }
        return core::GridModel::headerData(section, o, role);
    }
};

// A filter box whose drop-down list is read afresh each time it opens.
class FilterBox : public QComboBox {
public:
    std::function<void(FilterBox*)> vorOeffnen;
    // The refill comes before the base call because the popup is laid out from the items present
    // at that moment.
    void showPopup() override {
        if (vorOeffnen) vorOeffnen(this);
        QComboBox::showPopup();
    }
    // The list's items after an empty one; the box keeps its text.
    void setzeEintraege(const QStringList& l) {
        const QString text = currentText();
        // clear() and the first addItem() move the current index, and each move would start a list
        // read through currentIndexChanged; the blocker holds the signals until the method ends.
        const QSignalBlocker sperre(this);
        clear();
        addItem(QString());
        addItems(l);
        const int i = findText(text);
        if (i >= 0) setCurrentIndex(i);
        else {
            // A value that no longer occurs, say after the date range was changed, is put at the
            // end, so opening the list does not change the filter. With the empty item and three
            // values it becomes index 4.
            addItem(text);
            setCurrentIndex(count() - 1);
        }
    }
};

namespace {
core::DatumFeld* datum(const char* name) { return datumsFeld(name); }
} // namespace

void TFrm_SPP_ObjektZaehler::registerWindow() {
    core::WindowRegistry::add(QStringLiteral("TFrm_SPP_ObjektZaehler"),
                              core::WindowRegistry::ModalOpener([](QWidget* parent, core::TDataModule01& dm, const QVariantList&) {
                                  TFrm_SPP_ObjektZaehler f(dm, parent);
                                  return f.exec();
                              }));
}

TFrm_SPP_ObjektZaehler::TFrm_SPP_ObjektZaehler(core::TDataModule01& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
    setObjectName(QStringLiteral("TFrm_SPP_ObjektZaehler"));
    setWindowTitle(QStringLiteral("QVX Objekt-Zählerstände"));
    buildUi();
}

TFrm_SPP_ObjektZaehler::~TFrm_SPP_ObjektZaehler() = default;

// modell_ is created near the end, so no signal may reach SQL_ObjektZaehler before that. The combo
// boxes therefore get their first items before their signal is connected.
void TFrm_SPP_ObjektZaehler::buildUi() {
    auto* main = new QVBoxLayout(this);

    auto* nav = new QHBoxLayout;
    wwNav_Ende = core::knopf(QStringLiteral("wwNav_Ende"), QStringLiteral("Ende"));
    wwNav_Abbruch = core::knopf(QStringLiteral("wwNav_Abbruch"), QStringLiteral("Abbruch"));
    wwNav_Objekt = core::knopf(QStringLiteral("wwNav_Objekt"), QStringLiteral("Objekt-Vw"));
    wwNav_Druck = core::knopf(QStringLiteral("wwNav_Druck"), QStringLiteral("Druck"));
    wwNav_Export = core::knopf(QStringLiteral("wwNav_Export"), QStringLiteral("Export"));
    wwNav_Abbruch->setEnabled(false);
    wwNav_Druck->setEnabled(false);
    for (QPushButton* b : {wwNav_Ende, wwNav_Abbruch, wwNav_Objekt, wwNav_Druck, wwNav_Export}) nav->addWidget(b);
    nav->addStretch(1);
    PKunde = core::label({}, QStringLiteral("PKunde"));
    nav->addWidget(PKunde);
    main->addLayout(nav);
    connect(wwNav_Ende, &QPushButton::clicked, this, &QDialog::accept);
    connect(wwNav_Objekt, &QPushButton::clicked, this, [this] { wwNav_ObjektClick(); });
    connect(wwNav_Export, &QPushButton::clicked, this, [this] { wwNav_ExportClick(); });

    auto* g = new QGridLayout;
    DTP_Von = datum("DTP_Von");
    DTP_Bis = datum("DTP_Bis");
    DTP_EingabeDat = datum("DTP_EingabeDat");
    DTP_EingabeDat->setToolTip(QStringLiteral("ACHTUNG: es werden nur Eingaben dieses Datums angezeigt"));
    LblVon = core::label(QStringLiteral("Ablesung:"));
    LblBis = core::label(QStringLiteral("bis "));
    CBEingabedatum = core::box(QStringLiteral("CBEingabedatum"), QStringLiteral("Oder: Eingabe-Datum"));
    ImgAchtung = core::label(QStringLiteral("!"), QStringLiteral("ImgAchtung"));
    ImgAchtung->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    g->addWidget(LblVon, 0, 0);
    g->addWidget(DTP_Von, 0, 1);
    g->addWidget(LblBis, 0, 2);
    g->addWidget(DTP_Bis, 0, 3);
    g->addWidget(CBEingabedatum, 0, 4);
    g->addWidget(DTP_EingabeDat, 0, 5);
    g->addWidget(ImgAchtung, 0, 6);
    for (core::DatumFeld* d : {DTP_Von, DTP_Bis, DTP_EingabeDat})
        connect(d, &core::DatumFeld::datumGeaendert, this, [this, d] {
            if (laden_) return;
            // The entry day counts only while its box is ticked; changed without the tick it
            // leaves the list alone. A change of the range reads it again.
            if (d != DTP_EingabeDat || CBEingabedatum->isChecked()) SQL_ObjektZaehler();
        });
    connect(CBEingabedatum, &QCheckBox::toggled, this, [this] { eingabeDatumUmgeschaltet(); });

    CBZaehlerart = new QComboBox;
    CBZaehlerart->setObjectName(QStringLiteral("CBZaehlerart"));
    CBZaehlerart->addItem(QString());
    CBZaehlerart->addItems(zaehlerArtEintraege());
    connect(CBZaehlerart, &QComboBox::currentIndexChanged, this, [this] {
        if (!laden_) SQL_ObjektZaehler();
    });
    core::addFeld(g, 1, 0, QStringLiteral("Zählerart:"), CBZaehlerart);

    // Holds the addresses of the members, so that the loop can assign the new boxes to them.
    // `titel` is read by the same index, so both tables need the same order and length.
    const std::pair<FilterBox**, const char*> boxen[] = {{&CBOrtsteil, "CBOrtsteil"},       {&CBPlatzart, "CBPlatzart"},
                                                          {&CBObjektKlasse, "CBObjektKlasse"}, {&CBHersteller, "CBHersteller"},
                                                          {&CBModell, "CBModell"},           {&CBArtNr, "CBArtNr"}};
    const char* titel[] = {"Ortsteil", "Platzart:", "Objektklasse:", "Hersteller:", "Modell:", "ArtNr:"};
    int i = 0;
    for (const auto& [box, name] : boxen) {
        *box = new FilterBox;
        (*box)->setObjectName(QLatin1String(name));
        (*box)->addItem(QString());
        (*box)->vorOeffnen = [this](FilterBox* b) { fuelleFilterListe(b); };
        core::zeichenBreit(*box, 16);
        connect(*box, &QComboBox::currentIndexChanged, this, [this] {
            if (!laden_) SQL_ObjektZaehler();
        });
        // Three boxes to a row, label and box taking a column each: CBModell with i = 4 lands in
        // row 3, and its pair starts at column 2.
        core::addFeld(g, 2 + i / 3, (i % 3) * 2, QString::fromUtf8(titel[i]), *box);
        ++i;
    }
    g->addWidget(core::label(QStringLiteral("Hinweis: Auswahlen werden nur für in Zählerständen vorkommende Eigenschaften angezeigt")),
                 4, 0, 1, 6);

    auto* sortBox = new QGroupBox(QStringLiteral("Ausgabe-Sortierung"));
    sortBox->setObjectName(QStringLiteral("RGSort"));
    auto* sortZeilen = new QVBoxLayout(sortBox);
    auto* gruppe = new QButtonGroup(this);
    for (int k = 0; k < zaehlerSortierungen().size(); ++k) {
        auto* r = new QRadioButton(zaehlerSortierungen().at(k));
        r->setObjectName(QStringLiteral("RGSort_%1").arg(k));
        gruppe->addButton(r, k);
        sortZeilen->addWidget(r);
        RGSort.append(r);
        connect(r, &QRadioButton::toggled, this, [this, k](bool an) {
            // toggled also comes from the button that goes off; without the test on `an` one
            // choice would read the list twice.
            if (an && !laden_) sortierungGewaehlt(k);
        });
    }
    g->addWidget(sortBox, 1, 7, 4, 1);
    main->addLayout(g);

    PHinweis = core::label({}, QStringLiteral("PHinweis"));
    PHinweis->setStyleSheet(QStringLiteral("background: #FFFFE0;"));
    PHinweis->hide();
    main->addWidget(PHinweis);

    DBG031 = new QTableView;
    DBG031->setObjectName(QStringLiteral("DBG031"));
    modell_ = new ZaehlerListe(dm_.db(), this);
    modell_->setColumns(zaehlerUebersichtSpalten());
    core::setupGridView(DBG031, modell_);
    DBG031->horizontalHeader()->setSectionsClickable(true);
    connect(DBG031->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int s) { titelGeklickt(s); });
    main->addWidget(DBG031, 1);
    resize(1200, 700);
}

void TFrm_SPP_ObjektZaehler::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!eingerichtet_) einrichten();
}

// Once, when the window first shows: a message box or the object form coming back keeps the filters.
void TFrm_SPP_ObjektZaehler::einrichten() {
    eingerichtet_ = true;
    laden_ = true;
    const QDate heute = QDate::currentDate();
    DTP_Von->setDatum(QDate(heute.year(), 1, 1));
    DTP_Bis->setDatum(heute);
    DTP_EingabeDat->setDatum(heute);
    CBEingabedatum->setChecked(false);
    ImgAchtung->hide();
    PHinweis->hide();
    // The order is set here and not through the radio button: under laden_ the tick on item 3
    // below runs no handler and only shows which item is chosen.
    sort_ = ZaehlerSortierung();
    modell_->sortSpalte = sort_.spalte();
    PKunde->setVisible(dm_.GlMandSys > 0);
    PKunde->setText(core::verbunden({dm_.GlKName1, dm_.GlKName2}, QStringLiteral(" ")));
    CBZaehlerart->setCurrentIndex(0);
    RGSort.at(3)->setChecked(true);
    laden_ = false;
    // the list stays empty until a filter is chosen
}

ZaehlerAuswahl TFrm_SPP_ObjektZaehler::auswahl() const {
    ZaehlerAuswahl a;
    a.von = DTP_Von->datum();
    a.bis = DTP_Bis->datum();
    a.nachEingabe = CBEingabedatum->isChecked();
    a.eingabeTag = DTP_EingabeDat->datum();
    const QString art = CBZaehlerart->currentText();
    // The code is the entry's first character: "0  Wasserzähler" gives 0, the empty item -1.
    // Entries must begin with a single digit, since a text without one would also turn into 0.
    a.art = art.isEmpty() ? -1 : art.left(1).toInt();
    a.ortsteil = CBOrtsteil->currentText();
    a.platzart = CBPlatzart->currentText();
    a.objektklasse = CBObjektKlasse->currentText();
    a.hersteller = CBHersteller->currentText();
    a.modell = CBModell->currentText();
    a.artNr = CBArtNr->currentText();
    return a;
}

// A false result of setQuery and a DbError end in the same message, and the current row is then
// left alone. After a good read the row of `lfdNr` becomes current, otherwise the first or, for
// one order, the last.
void TFrm_SPP_ObjektZaehler::SQL_ObjektZaehler(int lfdNr) {
    PHinweis->setText(QStringLiteral("Zählerstände werden selektiert ... "));
    PHinweis->show();
    QString fehler;
    bool ok = false;
    try {
        ok = modell_->setQuery(zaehlerUebersicht(dm_, auswahl(), sort_), &fehler);
    } catch (const db::DbError&) {
        ok = false;
    }
    if (!ok) {
        MessageService::error(kZaehlerSelektionsFehler);
    } else {
        // -1 only marks "last row" until the whole list has been fetched and its length is known.
        int zeile = sort_.feld1.contains(QLatin1String("ZaehlerNr,")) ? -1 : 0;   // that order stands on its last row
        if (lfdNr > 0 || zeile < 0) modell_->fetchAll();
        // 120 rows give row 119. An empty list gives -1 again, and the range check before
        // setCurrentIndex then selects nothing.
        if (zeile < 0) zeile = modell_->rowCount() - 1;
        // A reading that the filters no longer let through is not found, and the row chosen above
        // stays.
        for (int i = 0; lfdNr > 0 && i < modell_->rowCount(); ++i)
            if (modell_->row(i).toInt(QStringLiteral("LfdNr")) == lfdNr) {
                zeile = i;
                break;
            }
        if (zeile >= 0 && zeile < modell_->rowCount()) DBG031->setCurrentIndex(modell_->index(zeile, 0));
    }
    PHinweis->hide();
}

// Reads the lists of all boxes but fills just the one being opened. After a read error the lists
// are empty, so the box offers the empty item and the text it already had.
void TFrm_SPP_ObjektZaehler::fuelleFilterListe(FilterBox* box) {
    ZaehlerFilterListen l;
    try {
        l = zaehlerFilterListen(dm_, auswahl());
    } catch (const db::DbError& e) {
        core::zeigeLesefehler(e, QStringLiteral("Die Filterlisten der Zähler können nicht gelesen werden!"));
    }
    laden_ = true;
    if (box == CBOrtsteil) box->setzeEintraege(l.ortsteile);
    else if (box == CBPlatzart) box->setzeEintraege(l.platzarten);
    else if (box == CBObjektKlasse) box->setzeEintraege(l.objektklassen);
    else if (box == CBHersteller) box->setzeEintraege(l.hersteller);
    else if (box == CBModell) box->setzeEintraege(l.modelle);
    else if (box == CBArtNr) box->setzeEintraege(l.artNr);
    laden_ = false;
}

void TFrm_SPP_ObjektZaehler::sortierungGewaehlt(int wahl) {
    sort_ = ZaehlerSortierung::fest(wahl);
    modell_->sortSpalte = sort_.spalte();
    SQL_ObjektZaehler();
}

void TFrm_SPP_ObjektZaehler::titelGeklickt(int spalte) {
    if (spalte < 0 || spalte >= modell_->columns().size()) return;
    // no item of "Ausgabe-Sortierung" stands for a column's order
    laden_ = true;
    // An exclusive group refuses to uncheck its checked button, so exclusiveness is lifted for the
    // loop and put back at once; otherwise the former item would stay ticked beside a column's
    // order.
    if (auto* g = RGSort.first()->group()) {
        g->setExclusive(false);
        for (QAbstractButton* b : g->buttons()) b->setChecked(false);
        g->setExclusive(true);
    }
    laden_ = false;
    // nachSpalte compares with the order in force, so sort_ must still hold the old one here.
    sort_ = sort_.nachSpalte(modell_->columns().at(spalte).field);
    modell_->sortSpalte = sort_.spalte();
    SQL_ObjektZaehler();
    // The red title depends on sortSpalte, a plain member whose change sends no signal; the header
    // has to be told to repaint.
    DBG031->horizontalHeader()->viewport()->update();
}

// The range fields are greyed while the entry day rules, but they keep their days: the filter
// lists and the name of the export file are still taken from them.
void TFrm_SPP_ObjektZaehler::eingabeDatumUmgeschaltet() {
    if (laden_) return;
    SQL_ObjektZaehler();
    const bool an = CBEingabedatum->isChecked();
    ImgAchtung->setVisible(an);
    for (QWidget* w : {static_cast<QWidget*>(DTP_Von), static_cast<QWidget*>(DTP_Bis), static_cast<QWidget*>(LblVon),
                       static_cast<QWidget*>(LblBis)})
        w->setEnabled(!an);
}

void TFrm_SPP_ObjektZaehler::wwNav_ObjektClick() {
    const int zeile = DBG031->currentIndex().row();
    // Without a current row the index is -1, which gives number 0 and so the hint instead of the
    // object form.
    const int lfdNr = zeile >= 0 && zeile < modell_->rowCount() ? modell_->row(zeile).toInt(QStringLiteral("LfdNr")) : 0;
    if (lfdNr <= 0) {
        MessageService::warning(kKeinObjektMarkiert);
        return;
    }
    const db::Row r = modell_->row(zeile);
    // These strings are shared program state and are set before the form opens; without GlMandSys
    // they stay as they are.
    if (dm_.GlMandSys > 0) {
        dm_.paths.VuString2.clear();
        dm_.paths.VuString6.clear();
        dm_.paths.VuString9.clear();
        dm_.paths.VuString3 = dm_.GlKName1;
        dm_.paths.VuString4 = dm_.GlKName2;
    }
    PHinweis->setText(QStringLiteral("Die Objektdaten werden geladen ..."));
    PHinweis->show();
    // Names and values are paired by position: "spp_nr" gets PLfdNr, "obj_nr" gets LfdNr_VAKO010,
    // and so on. An argument added to one list needs its partner at the same place in the other.
    core::WindowRegistry::open(this, dm_,
                               core::WindowCall{QStringLiteral("TFrm_SPP_Objekte_2"), QStringLiteral("Spielplatz-Verwaltung"),
                                                {QStringLiteral("spp_nr"), QStringLiteral("obj_nr"), QStringLiteral("OArt"),
                                                 QStringLiteral("VArt"), QStringLiteral("PArt"), QStringLiteral("u_childli"),
                                                 QStringLiteral("u_entf")},
                                                {r.toInt(QStringLiteral("PLfdNr")), r.toInt(QStringLiteral("LfdNr_VAKO010")),
                                                 QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("V"), false, false}});
    PHinweis->hide();
    // The form may have changed what the list shows, so it is read again, with the same reading
    // made current.
    SQL_ObjektZaehler(lfdNr);
}

void TFrm_SPP_ObjektZaehler::wwNav_ExportClick() {
    const QString datei = zaehlerExportDatei(dm_, DTP_Von->datum(), DTP_Bis->datum());
    QString fehler;
    // Query and order come from the model and not from the widgets, so the file matches the list
    // last read. A missing export folder gives an empty file name, which is refused here with a
    // message.
    if (!zaehlerExport(dm_, modell_->query(), modell_->currentOrder(), datei, &fehler)) {
        MessageService::error(fehler);
        return;
    }
    MessageService::warning(zaehlerExportFertig(datei));
    platform::dateiZeigen(platform::eigeneDatei(datei));
}

} // namespace playgrounds
