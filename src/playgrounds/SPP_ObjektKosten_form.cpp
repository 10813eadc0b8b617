/*
 * Shows the cost records under a set of filters, with two sums below, and lets the user change one
 * record in a small panel floating over the grid. Nearly every control ends in SQL_ObjektKosten(),
 * which gathers the filters through auswahl(), runs the list, places the current row and refreshes
 * the sums. Building the widgets reads no data: the first show event sets the starting values and
 * starts the first search. Two flags, b_first and aktiviert_, keep the value changes made during
 * that start from searching on their own. The panel works on its own copy of the record's number,
 * voucher date and read row, and closing the window or opening the panel for another row first
 * asks about unsaved input.
 */
#include "playgrounds/SPP_ObjektKosten_form.h"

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
#include "playgrounds/SPP_Objekte_2_Kosten.h"
#include "playgrounds/SPP_Objekte_2_Kosten_form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

namespace playgrounds {

using platform::MessageService;

// Asked by aenderungVerwerfen(), both before the panel is filled again and before the window
// closes.
const QString kKostenAbbruchFrage = QStringLiteral("Frage:\r\n\r\nWollen Sie die aktuelle Bearbeitung abbrechen?");

namespace {
// The box starts with an empty entry, so its text filters nothing until a list is filled in.
QComboBox* auswahlBox(const QString& name, int breite) {
    auto* b = new QComboBox;
    b->setObjectName(name);
    b->addItem(QString());
    core::zeichenBreit(b, breite);
    return b;
}

// Replaces the entries of a filter box without starting a search: clearing and refilling would
// otherwise emit currentTextChanged, which is connected to SQL_ObjektKosten().
void fuelle(QComboBox* box, const QStringList& eintraege) {
    const QSignalBlocker sperre(box);
    // Taken before clear(), which also wipes the current text.
    const QString text = box->currentText();
    box->clear();
    box->addItem(QString());   // the empty choice filters nothing
    box->addItems(eintraege);
    // findText() returns -1 when the former choice is no longer offered; max() turns that into 0,
    // the empty entry.
    box->setCurrentIndex(std::max(0, box->findText(text)));
}
} // namespace

void TFrm_SPP_ObjektKosten::registerWindow() {
    // The registered function runs the window modally and hands back the result of exec().
    // Arguments passed by the caller are ignored, as this window takes none.
    core::WindowRegistry::add(QStringLiteral("TFrm_SPP_ObjektKosten"),
                              [](QWidget* parent, core::TDataModule01& dm, const QVariantList&) {
                                  TFrm_SPP_ObjektKosten f(dm, parent);
                                  return f.exec();
                              });
}

// Only builds the widgets; the data is read in aktivieren() when the window is first shown.
TFrm_SPP_ObjektKosten::TFrm_SPP_ObjektKosten(core::TDataModule01& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
    setObjectName(QStringLiteral("TFrm_SPP_ObjektKosten"));
    setWindowTitle(QStringLiteral("QVX Objekt-Kosten"));
    setStyleSheet(core::nurLesenStil(245));   // the budget year the buttons set shows read-only
    buildUi();
}

TFrm_SPP_ObjektKosten::~TFrm_SPP_ObjektKosten() = default;

void TFrm_SPP_ObjektKosten::buildUi() {
    auto* main = new QVBoxLayout(this);
    auto* kopf = new QHBoxLayout;
    BtnEnde = core::knopf(QStringLiteral("BtnEnde"), QStringLiteral("Ende"));
    BtnAbbruch = core::knopf(QStringLiteral("BtnAbbruch"), QStringLiteral("Abbruch"));
    BtnObjektVw = core::knopf(QStringLiteral("BtnObjektVw"), QStringLiteral("Objekt-Vw"));
    BtnDruck = core::knopf(QStringLiteral("BtnDruck"), QStringLiteral("Druck"));
    BtnExport = core::knopf(QStringLiteral("BtnExport"), QStringLiteral("Export"));
    BtnAbbruch->setEnabled(false);
    BtnDruck->setEnabled(false);
    // In a dialog, Enter presses an auto-default button. With that switched off, Enter in a field
    // does not end the window or start an export.
    for (QPushButton* b : {BtnEnde, BtnAbbruch, BtnObjektVw, BtnDruck, BtnExport}) {
        b->setAutoDefault(false);
        kopf->addWidget(b);
    }
    // accept() runs through done(), so unsaved input in the change panel is asked about here too.
    connect(BtnEnde, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnObjektVw, &QPushButton::clicked, this, [this] { objektVw(); });
    connect(BtnExport, &QPushButton::clicked, this, [this] { exportieren(); });
    PKunde = core::label({}, QStringLiteral("PKunde"));
    kopf->addWidget(PKunde, 1);
    main->addLayout(kopf);
    main->addWidget(baueFilter());

    PHinweis = core::label({}, QStringLiteral("PHinweis"));
    PHinweis->hide();
    main->addWidget(PHinweis);

    DBG015 = new QTableView;
    DBG015->setObjectName(QStringLiteral("DBG015"));
    modell_ = new core::GridModel(dm_.db(), this);
    modell_->setColumns(kostenSpalten());
    core::setupGridView(DBG015, modell_);
    // The header reports sectionClicked only while its sections are clickable; sorting by column
    // depends on it.
    DBG015->horizontalHeader()->setSectionsClickable(true);
    connect(DBG015->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int s) { spalteGeklickt(s); });
    // A right click on the grid opens the change panel in place of a menu.
    DBG015->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBG015, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) { aenderungZeigen(p); });
    main->addWidget(DBG015, 1);

    auto* summen = new QHBoxLayout;
    lblgeskosten = core::label({}, QStringLiteral("lblgeskosten"));
    lblRelevant = core::label({}, QStringLiteral("lblRelevant"));
    summen->addWidget(core::label(QStringLiteral("Kosten Gesamt:")));
    summen->addWidget(lblgeskosten);
    summen->addSpacing(20);
    summen->addWidget(core::label(QStringLiteral("Vermögens-relevant:")));
    summen->addWidget(lblRelevant);
    summen->addStretch(1);
    main->addLayout(summen);

    // baueAenderung() returns a QWidget pointer but creates a QFrame, which this cast relies on.
    PAend = static_cast<QFrame*>(baueAenderung());
    // The panel becomes a child of the window without joining its layout, so aenderungZeigen() can
    // move it freely over the grid.
    PAend->setParent(this);
    PAend->hide();
}

QWidget* TFrm_SPP_ObjektKosten::baueFilter() {
    auto* w = new QWidget;
    auto* g = new QGridLayout(w);
    g->setContentsMargins(0, 0, 0, 0);
    DTP_Von = datumsFeld("DTP_Von");
    DTP_Bis = datumsFeld("DTP_Bis");
    DTP_EingabeDat = datumsFeld("DTP_EingabeDat");
    DTP_EingabeDat->setToolTip(QStringLiteral("ACHTUNG: es werden nur Eingaben dieses Datums angezeigt"));
    for (core::DatumFeld* d : {DTP_Von, DTP_Bis})
        connect(d, &core::DatumFeld::datumGeaendert, this, [this] {
            // aktivieren() raises b_first while it sets the dates; the first search lowers it
            // again, and from then on a change of date searches at once.
            if (!b_first) SQL_ObjektKosten();
        });
    connect(DTP_EingabeDat, &core::DatumFeld::datumGeaendert, this, [this] {
        if (aktiviert_) SQL_ObjektKosten();
    });
    CBEingabedatum = core::box(QStringLiteral("CBEingabedatum"), QStringLiteral("Oder: Eingabe-Datum"));
    // clicked comes from the user alone; setting the box in code would not start a search.
    connect(CBEingabedatum, &QCheckBox::clicked, this, [this] { eingabedatumGeklickt(); });
    ImgAchtung = core::label(QStringLiteral("ACHTUNG"), QStringLiteral("ImgAchtung"));
    ImgAchtung->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    ImgAchtung->hide();
    core::addFeld(g, 0, 0, QStringLiteral("Beleg-Datum:"), DTP_Von);
    core::addFeld(g, 0, 2, QStringLiteral("bis "), DTP_Bis);
    g->addWidget(CBEingabedatum, 0, 4);
    g->addWidget(DTP_EingabeDat, 0, 5);
    g->addWidget(ImgAchtung, 0, 6);

    const char* titel[] = {"Kostenart:", "oder", "oder", "oder"};
    // Each box takes two grid columns, one for its label, so the four start at 0, 2, 4 and 6. They
    // are alternatives to each other, as the titles "oder" say.
    for (int i = 0; i < 4; ++i) {
        QComboBox* b = auswahlBox(QStringLiteral("CBKostenart%1").arg(i + 1), 20);
        connect(b, &QComboBox::currentTextChanged, this, [this] {
            if (!b_first) SQL_ObjektKosten();
        });
        kostenarten_.append(b);
        core::addFeld(g, 1, 2 * i, QString::fromUtf8(titel[i]), b);
    }

    CB_VR = core::box(QStringLiteral("CB_VR"), QStringLiteral("NUR vermögensrelevante Kosten"));
    // Ticking proposes the year of the voucher start date, unticking empties it. The text has to
    // be set before the search, because auswahl() reads it from the field.
    connect(CB_VR, &QCheckBox::clicked, this, [this](bool an) {
        EdVRJahr->setText(an ? QString::number(DTP_Von->datum().year()) : QString());
        SQL_ObjektKosten();
    });
    EdVRJahr = core::edit(QStringLiteral("EdVRJahr"), 4);
    core::nurLesen(EdVRJahr, true);
    UpDown1_Ab = core::knopf(QStringLiteral("UpDown1_Ab"), QStringLiteral("<"));
    UpDown1_Auf = core::knopf(QStringLiteral("UpDown1_Auf"), QStringLiteral(">"));
    BtnEnfHJ = core::knopf(QStringLiteral("BtnEnfHJ"), QStringLiteral("X"));
    connect(UpDown1_Ab, &QPushButton::clicked, this, [this] { hhJahrFilter(-1); });
    connect(UpDown1_Auf, &QPushButton::clicked, this, [this] { hhJahrFilter(1); });
    // Removes the year but not the tick: the list then shows asset-relevant costs of any year.
    connect(BtnEnfHJ, &QPushButton::clicked, this, [this] {
        EdVRJahr->clear();
        SQL_ObjektKosten();
    });
    auto* vr = new QHBoxLayout;
    vr->addWidget(CB_VR);
    vr->addWidget(core::label(QStringLiteral("für das Haushaltsjahr")));
    vr->addWidget(EdVRJahr);
    vr->addWidget(UpDown1_Ab);
    vr->addWidget(UpDown1_Auf);
    vr->addWidget(BtnEnfHJ);
    vr->addStretch(1);
    g->addLayout(vr, 2, 0, 1, 8);

    auto* sortBox = new QGroupBox(QStringLiteral("Ausgabe-Sortierung"));
    sortBox->setObjectName(QStringLiteral("RGSort"));
    auto* sv = new QHBoxLayout(sortBox);
    RGSort = new QButtonGroup(this);
    const char* sorten[] = {"LfdNr", "Beleg-Datum", "Platz > Objekt > Datum"};
    // The button ids 0 to 2 are what sortierung() translates, so order and ids must stay in step
    // with it.
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(sorten[i]));
        r->setObjectName(QStringLiteral("RGSort%1").arg(i));
        RGSort->addButton(r, i);
        sv->addWidget(r);
    }
    // Choosing a fixed order gives up a sort by column title, which would otherwise go on
    // overriding the choice.
    connect(RGSort, &QButtonGroup::idClicked, this, [this] {
        sortSpalte_ = -1;
        absteigend_ = false;
        SQL_ObjektKosten();
    });
    g->addWidget(sortBox, 3, 0, 1, 4);

    CBOrtsteil = auswahlBox(QStringLiteral("CBOrtsteil"), 20);
    CBPlatzart = auswahlBox(QStringLiteral("CBPlatzart"), 20);
    CBObjektKlasse = auswahlBox(QStringLiteral("CBObjektKlasse"), 20);
    CBHersteller = auswahlBox(QStringLiteral("CBHersteller"), 20);
    CBModell = auswahlBox(QStringLiteral("CBModell"), 20);
    CBArtNr = auswahlBox(QStringLiteral("CBArtNr"), 15);
    const std::pair<QComboBox*, const char*> boxen[] = {{CBOrtsteil, "Ortsteil"},           {CBPlatzart, "Platzart:"},
                                                        {CBObjektKlasse, "Objektklasse:"}, {CBHersteller, "Hersteller:"},
                                                        {CBModell, "Modell:"},              {CBArtNr, "ArtNr:"}};
    int spalte = 0;
    for (const auto& [b, t] : boxen) {
        // Routes focus and mouse events through eventFilter(), which fills the box when the user
        // enters it. Until then it holds just the empty entry.
        b->installEventFilter(this);
        connect(b, &QComboBox::currentTextChanged, this, [this] {
            if (aktiviert_) SQL_ObjektKosten();
        });
        // Three boxes per row, two columns each: the fifth box (spalte 4) lands in row 4 + 4/3 =
        // 5, column (4 % 3) * 2 = 2.
        core::addFeld(g, 4 + spalte / 3, (spalte % 3) * 2, QString::fromUtf8(t), b);
        ++spalte;
    }
    g->addWidget(core::label(QStringLiteral("Hinweis: Auswahlen werden nur für  in Kostensätzen vorkommende Eigenschaften angezeigt")),
                 6, 0, 1, 8);
    return w;
}

// Builds the panel without a parent; buildUi() attaches and hides it. Its fields stay empty until
// aenderungZeigen() fills them.
QWidget* TFrm_SPP_ObjektKosten::baueAenderung() {
    auto* f = new QFrame;
    f->setObjectName(QStringLiteral("PAend"));
    f->setFrameShape(QFrame::Box);
    f->setAutoFillBackground(true);
    auto* g = new QGridLayout(f);
    g->addWidget(core::label(QStringLiteral("Änderung angewählter Datensatz")), 0, 0, 1, 4);
    lblvorgang = core::label({}, QStringLiteral("lblvorgang"));
    g->addWidget(lblvorgang, 1, 0, 1, 4);
    KOSTENART = new QComboBox;
    KOSTENART->setObjectName(QStringLiteral("KOSTENART"));
    // Editable, so a kind missing from the code list can be shown and typed. NoInsert keeps typed
    // text from becoming a new list entry on Enter.
    KOSTENART->setEditable(true);
    KOSTENART->setInsertPolicy(QComboBox::NoInsert);
    KOSTENART->lineEdit()->setMaxLength(25);
    core::zeichenBreit(KOSTENART, 25);
    core::addFeld(g, 2, 0, QStringLiteral("Kosten-Art:"), KOSTENART, 3);
    CBVermoegen = core::box(QStringLiteral("CBVermoegen"), QStringLiteral(" Vermögens-Relevant"));
    g->addWidget(CBVermoegen, 3, 0, 1, 2);
    EdHHJahr = core::edit(QStringLiteral("EdHHJahr"), 4);
    auto* ab = core::knopf(QStringLiteral("UD_HHJahr_Ab"), QStringLiteral("<"));
    auto* auf = core::knopf(QStringLiteral("UD_HHJahr_Auf"), QStringLiteral(">"));
    // Moves the year by one in either direction; an empty or non-numeric field is left alone. The
    // lambda is local, so the two connections below each hold a copy of it.
    const auto schritt = [this](int n) {
        bool ok = false;
        const int y = EdHHJahr->text().toInt(&ok);
        if (ok) EdHHJahr->setText(QString::number(y + n));
    };
    connect(ab, &QPushButton::clicked, this, [schritt] { schritt(-1); });
    connect(auf, &QPushButton::clicked, this, [schritt] { schritt(1); });
    auto* hh = new QHBoxLayout;
    hh->addWidget(core::label(QStringLiteral("abw. Haushaltsjahr")));
    hh->addWidget(EdHHJahr);
    hh->addWidget(ab);
    hh->addWidget(auf);
    g->addLayout(hh, 4, 0, 1, 4);
    auto* speichern = core::knopf(QStringLiteral("BtnAendSpeichern"), QStringLiteral("Änderung Speichern"));
    auto* abbrechen = core::knopf(QStringLiteral("BtnAendAbbrechen"), QStringLiteral("Abbrechen"));
    for (QPushButton* b : {speichern, abbrechen}) b->setAutoDefault(false);
    connect(speichern, &QPushButton::clicked, this, [this] { aenderungSpeichern(); });
    // Hides the panel without a question. What was typed does not linger, since the next opening
    // fills the fields anew.
    connect(abbrechen, &QPushButton::clicked, f, &QWidget::hide);
    g->addWidget(speichern, 5, 0, 1, 2);
    g->addWidget(abbrechen, 5, 2, 1, 2);
    return f;
}

void TFrm_SPP_ObjektKosten::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A window can be shown more than once; the flag limits the starting state to the first time.
    if (!aktiviert_) aktivieren();
}

// The window's starting state, set when it is first shown (returning to it keeps the user's filters).
void TFrm_SPP_ObjektKosten::aktivieren() {
    // Covers the screen's available area less 20 pixels on each side: 1920 x 1040 becomes 1880 x
    // 1000. The primary screen steps in when the widget reports none.
    if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
        setGeometry(s->availableGeometry().adjusted(20, 20, -20, -20));
    PHinweis->hide();
    PAend->hide();
    ImgAchtung->hide();
    // Has to precede the setDatum() calls below, whose signals would otherwise each start a search
    // with half-set filters.
    b_first = true;
    const QDate heute = QDate::currentDate();
    // The starting range runs from 1 January of the current year to today.
    DTP_Von->setDatum(QDate(heute.year(), 1, 1));
    DTP_Bis->setDatum(heute);
    DTP_EingabeDat->setDatum(heute);
    sortSpalte_ = -1;
    absteigend_ = false;
    PKunde->setVisible(dm_.GlMandSys > 0);
    PKunde->setText(core::verbunden({dm_.GlKName1, dm_.GlKName2}, QStringLiteral(" ")));
    // Read once here; the four kind boxes are not refilled later, unlike the property boxes, which
    // are refilled on entry.
    li_kostenarten = kostenArtenDerSaetze(dm_);
    for (QComboBox* b : kostenarten_) fuelle(b, li_kostenarten);
    // Checking a button in code does not emit idClicked, so this starts no search.
    RGSort->button(0)->setChecked(true);
    // Set after the starting values are in place and before the search, because the entry date and
    // the property boxes check this flag. The one search below then covers everything set above.
    aktiviert_ = true;
    SQL_ObjektKosten();
}

bool TFrm_SPP_ObjektKosten::eventFilter(QObject* o, QEvent* e) {
    // A filter box reads its pick list afresh when it is entered.
    if (e->type() == QEvent::FocusIn || e->type() == QEvent::MouseButtonPress)
        if (auto* b = qobject_cast<QComboBox*>(o)) fuelleFilterListe(b);
    // The event goes on to the box as usual. As the filter runs first, a mouse click opens a list
    // that has just been refreshed.
    return QDialog::eventFilter(o, e);
}

// Finds the pick list that belongs to the box and reads it for the range now in the date pickers.
// A box outside this table is left unchanged.
void TFrm_SPP_ObjektKosten::fuelleFilterListe(QComboBox* box) {
    const std::pair<QComboBox*, KostenFilterListe> listen[] = {
        {CBOrtsteil, KostenFilterListe::Ortsteil},   {CBPlatzart, KostenFilterListe::Platzart},
        {CBObjektKlasse, KostenFilterListe::ObjektKlasse}, {CBHersteller, KostenFilterListe::Hersteller},
        {CBModell, KostenFilterListe::Modell},       {CBArtNr, KostenFilterListe::ArtNr}};
    for (const auto& [b, l] : listen)
        if (b == box) fuelle(b, kostenFilterListe(dm_, l, DTP_Von->datum(), DTP_Bis->datum()));
}

// Reads the widgets afresh at each call. The list and the sums both go through here, so they work
// with the same filters within one search.
KostenAuswahl TFrm_SPP_ObjektKosten::auswahl() const {
    KostenAuswahl a;
    a.von = DTP_Von->datum();
    a.bis = DTP_Bis->datum();
    a.nachEingabedatum = CBEingabedatum->isChecked();
    a.eingabeDat = DTP_EingabeDat->datum();
    a.nurVermoegen = CB_VR->isChecked();
    a.hhJahr = EdVRJahr->text();
    // Empty kind boxes are passed along as empty texts; the query drops them.
    for (QComboBox* b : kostenarten_) a.kostenArten.append(b->currentText());
    a.ortsteil = CBOrtsteil->currentText();
    a.platzart = CBPlatzart->currentText();
    a.objektKlasse = CBObjektKlasse->currentText();
    a.hersteller = CBHersteller->currentText();
    a.modell = CBModell->currentText();
    a.artNr = CBArtNr->currentText();
    return a;
}

// After a click on a column title no button is checked and checkedId() is -1, which falls to
// LfdNr. That does no harm, since the column's order then replaces this one.
KostenSortierung TFrm_SPP_ObjektKosten::sortierung() const {
    switch (RGSort->checkedId()) {
    case 1: return KostenSortierung::BelegDatum;
    case 2: return KostenSortierung::PlatzObjektDatum;
    default: return KostenSortierung::LfdNr;
    }
}

// Rereads list and sums. With lfdNr above 0 it tries to make that record current again, which
// callers use after a change; otherwise the row follows from the sort order.
void TFrm_SPP_ObjektKosten::SQL_ObjektKosten(int lfdNr) {
    PHinweis->setText(kKostenSelektiert);
    PHinweis->show();
    // From here on, changes to the voucher dates and kind boxes search by themselves.
    b_first = false;
    // The old sums go first, so they cannot stand beside a new list.
    lblgeskosten->clear();
    lblRelevant->clear();
    core::GridQuery q = kostenUebersicht(dm_, auswahl(), sortierung());
    // A clicked column takes precedence over the order that the radio buttons gave the query.
    if (sortSpalte_ >= 0) q.orderBy = kostenSpaltenOrdnung(modell_->columns().at(sortSpalte_), absteigend_);
    QString fehler;
    // A failed read is reported, and the method runs on: the sums are still tried and the progress
    // text is hidden at the end.
    if (!modell_->setQuery(q, &fehler)) MessageService::error(kKostenSelektionFehler);
    int zeile = -1;
    if (lfdNr > 0) {
        // The model may hold just the first part of the rows, and the wanted record could lie
        // beyond it. If the filters no longer include it, zeile stays -1 and no row is set.
        modell_->fetchAll();
        for (int i = 0; i < modell_->rowCount() && zeile < 0; ++i)
            if (modell_->row(i).toInt(QStringLiteral("LfdNr")) == lfdNr) zeile = i;
    } else if (modell_->rowCount() > 0) {
        // Sorted by voucher date through the radio button, the list opens on its last row, which
        // is known only once the rows are all fetched. In the other orders the first row is
        // enough. A sort by column title always starts at the top.
        if (sortierung() == KostenSortierung::BelegDatum && sortSpalte_ < 0) modell_->fetchAll();
        zeile = sortierung() == KostenSortierung::BelegDatum && sortSpalte_ < 0 ? modell_->rowCount() - 1 : 0;
    }
    // The current index is what aktuelleZeile() reads, so the change panel and the object window
    // depend on it.
    if (zeile >= 0) DBG015->setCurrentIndex(modell_->index(zeile, 0));
    core::applyGridWidths(DBG015, modell_);
    zeigeSummen();
    PHinweis->hide();
}

// Runs a query of its own over the full selection, so the sums do not depend on how many rows the
// grid has fetched. A failure shows as "Fehler" in both labels, without a message box.
void TFrm_SPP_ObjektKosten::zeigeSummen() {
    try {
        const UebersichtSummen s = kostenUebersichtSummen(dm_, auswahl());
        lblgeskosten->setText(betragText(s.gesamt));
        lblRelevant->setText(betragText(s.vermoegen));
    } catch (const db::DbError&) {
        lblgeskosten->setText(QStringLiteral("Fehler"));
        lblRelevant->setText(QStringLiteral("Fehler"));
    }
}

// Without a current cell the index has row -1 and the result is empty, so callers have to check it
// before use.
std::optional<db::Row> TFrm_SPP_ObjektKosten::aktuelleZeile() const {
    const int zeile = DBG015->currentIndex().row();
    if (zeile < 0 || zeile >= modell_->rowCount()) return std::nullopt;
    return modell_->row(zeile);
}

void TFrm_SPP_ObjektKosten::spalteGeklickt(int spalte) {
    if (spalte < 0 || spalte >= modell_->columns().size()) return;
    {
        // No button may stay checked while a column decides the order. An exclusive group does not
        // let its checked button be unchecked, so exclusivity is lifted for a moment; the blocker
        // ends with this scope.
        const QSignalBlocker sperre(RGSort);
        RGSort->setExclusive(false);
        if (RGSort->checkedButton()) RGSort->checkedButton()->setChecked(false);
        RGSort->setExclusive(true);
    }
    // Compares with the previous column, so it must run before sortSpalte_ is replaced. First
    // click on a column: ascending; second click: descending; another column: ascending again.
    absteigend_ = spalte == sortSpalte_ ? !absteigend_ : false;
    sortSpalte_ = spalte;
    SQL_ObjektKosten();
}

void TFrm_SPP_ObjektKosten::hhJahrFilter(int schritt) {
    bool ok = false;
    int y = EdVRJahr->text().toInt(&ok);
    // With an empty field the first click just fills in the start year, whichever arrow was used.
    // With a start date in 2024 the field shows 2024, and the next click moves to 2023 or 2025.
    if (!ok) y = DTP_Von->datum().year();
    else y += schritt;
    EdVRJahr->setText(QString::number(y));
    SQL_ObjektKosten();
}

void TFrm_SPP_ObjektKosten::eingabedatumGeklickt() {
    SQL_ObjektKosten();
    const bool an = CBEingabedatum->isChecked();
    ImgAchtung->setVisible(an);
    // The query ignores the voucher range while the entry date filter is on, so its two pickers
    // are locked for that time.
    DTP_Von->setEnabled(!an);
    DTP_Bis->setEnabled(!an);
}

// Opens the object window for the current record's playground and object, then rereads the list
// and returns to the same cost record.
void TFrm_SPP_ObjektKosten::objektVw() {
    const std::optional<db::Row> r = aktuelleZeile();
    if (!r || r->toInt(QStringLiteral("LfdNr")) == 0) {
        MessageService::warning(kKeinObjektMarkiert);
        return;
    }
    if (dm_.GlMandSys > 0) {
        // In tenant mode the customer's names are handed over through these shared strings, which
        // therefore have to be set before the window is opened.
        dm_.paths.VuString2.clear();
        dm_.paths.VuString6.clear();
        dm_.paths.VuString9.clear();
        dm_.paths.VuString3 = dm_.GlKName1;
        dm_.paths.VuString4 = dm_.GlKName2;
    }
    PHinweis->setText(kObjektdatenGeladen);
    PHinweis->setStyleSheet(QStringLiteral("background: rgb(255,255,225);"));
    PHinweis->show();
    // Noted before the window opens, for the reread below.
    const int lfdNr = r->toInt(QStringLiteral("LfdNr"));
    // Names and values are two lists matched by position: spp_nr receives the playground link,
    // obj_nr the object link. Adding an argument means extending both at the same place.
    core::WindowRegistry::open(this, dm_,
                               core::WindowCall{QStringLiteral("TFrm_SPP_Objekte_2"), QStringLiteral("Spielplatz-Verwaltung"),
                                                {"spp_nr", "obj_nr", "OArt", "VArt", "PArt", "u_childli", "u_entf"},
                                                {r->toInt(QStringLiteral("LfdNr_VAKO010_A")), r->toInt(QStringLiteral("LfdNr_VAKO010")),
                                                 QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("V"), false, false}});
    // The yellow background belongs to this one message; clearing it gives later progress texts
    // their normal look.
    PHinweis->setStyleSheet({});
    SQL_ObjektKosten(lfdNr);
}

void TFrm_SPP_ObjektKosten::exportieren() {
    const QString datei = kostenExportDatei(DTP_Von->datum(), DTP_Bis->datum());
    QList<core::GridColumn> spalten;
    // Only the columns the grid shows go into the file, in the sequence shownColumns() returns.
    for (int i : core::shownColumns(DBG015)) spalten.append(modell_->columns().at(i));
    QString pfad, fehler;
    // Exports the query and order the model holds, that is the last search, whereas the file name
    // takes its dates from the pickers.
    if (!exportiereKosten(dm_, modell_->query(), modell_->currentOrder(), spalten, datei, &pfad, &fehler)) {
        MessageService::error(fehler);
        return;
    }
    MessageService::warning(kostenExportHinweis(pfad));
    // the file just written, never a link planted under its name meanwhile
    platform::dateiZeigen(platform::eigeneDatei(pfad));
}

// Fills the panel from the current row and places it at the mouse. `pos` serves the placement
// alone and does not select the record.
void TFrm_SPP_ObjektKosten::aenderungZeigen(const QPoint& pos) {
    const std::optional<db::Row> r = aktuelleZeile();
    if (!r) return;
    // a change typed for another row is given up only on "Ja"
    if (!aenderungVerwerfen()) return;
    QStringList arten;
    try {
        arten = kostenArtenCodeliste(dm_);
    } catch (const db::DbError& e) {
        core::zeigeLesefehler(e, QStringLiteral("Die Kostenarten können nicht gelesen werden!"));
    }
    // If the code list is empty or could not be read, the box keeps its earlier entries; the kind
    // can still be typed.
    if (!arten.isEmpty()) {
        KOSTENART->clear();
        KOSTENART->addItems(arten);
    }
    // Reads the record afresh into aendGelesen_, the state that saving later compares with to
    // notice changes from another workstation. If it cannot be read, the panel is not opened for
    // it.
    if (!liesZumAendern(dm_, kKostenTabelle, r->toInt(QStringLiteral("LfdNr")),
                        QStringLiteral("Der Kostensatz ") + r->str(QStringLiteral("BelegNr")).trimmed(),
                        QStringLiteral("Der Kostensatz kann nicht gelesen werden!"), aendGelesen_))
        return;
    // Number and voucher date are kept in members because the grid's current row may change while
    // the panel is open; saving must still hit this record.
    aendLfdNr_ = r->toInt(QStringLiteral("LfdNr"));
    aendBeleg_ = r->date(QStringLiteral("BelegDat"));
    lblvorgang->setText(r->str(QStringLiteral("KostenArt")) + QStringLiteral(": ") +
                        aendBeleg_.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" ") + r->str(QStringLiteral("Vorgang")));
    // Any value but 0 shows as ticked, the same rule speichereKostenAenderung() uses to decide
    // whether the flag was changed.
    CBVermoegen->setChecked(r->toInt(QStringLiteral("Vermoegen")) != 0);
    // A kind missing from the list gives index -1; the next line then puts its text into the edit
    // field all the same.
    KOSTENART->setCurrentIndex(KOSTENART->findText(r->str(QStringLiteral("KostenArt"))));
    KOSTENART->setEditText(r->str(QStringLiteral("KostenArt")));
    EdHHJahr->setText(hhJahrVorschlag(*r));
    // Taken after all three fields are filled. Any earlier, and filling them would count as input
    // by the user.
    aendGezeigt_ = aenderungsStand();
    // The size must be settled first, since the limits below are computed from the panel's width
    // and height.
    PAend->adjustSize();
    // The position arrives in coordinates of the grid's viewport, while the panel is placed in
    // those of the window.
    QPoint p = DBG015->viewport()->mapTo(this, pos);
    // kept inside the window when it would not fit below the mouse
    p.setX(std::clamp(p.x(), 0, std::max(0, width() - PAend->width())));
    // Example: in a window 800 high, a panel 200 high asked for at 700 moves up to 600. max()
    // keeps the upper limit from falling below 0, which clamp() does not allow, when the panel is
    // larger than the window.
    p.setY(std::clamp(p.y(), 0, std::max(0, height() - PAend->height())));
    PAend->move(p);
    PAend->raise();
    PAend->show();
}

// Joins the three inputs into one text for comparison with aendGezeigt_. A further input in the
// panel has to be added here, or its changes would be dropped without a question.
QString TFrm_SPP_ObjektKosten::aenderungsStand() const {
    return KOSTENART->currentText() + QLatin1Char('\n') + (CBVermoegen->isChecked() ? QLatin1Char('1') : QLatin1Char('0')) +
           QLatin1Char('\n') + EdHHJahr->text();
}

// Evaluated from left to right: a hidden panel or unchanged fields answer true at once, so the
// question appears only when typed input would be lost.
bool TFrm_SPP_ObjektKosten::aenderungVerwerfen() {
    return !PAend->isVisible() || aenderungsStand() == aendGezeigt_ || MessageService::confirmDestructive(kKostenAbbruchFrage);
}

// Accept, reject, Esc and the window's close button all lead here in a QDialog. Returning without
// the base call keeps the window open.
void TFrm_SPP_ObjektKosten::done(int r) {
    if (!aenderungVerwerfen()) return;
    // With the panel hidden, aenderungVerwerfen() has nothing left to ask about should the window
    // close again.
    PAend->hide();
    QDialog::done(r);
}

void TFrm_SPP_ObjektKosten::aenderungSpeichern() {
    const core::WriteResult w =
        speichereKostenAenderung(dm_, aendLfdNr_, KOSTENART->currentText(), CBVermoegen->isChecked(), EdHHJahr->text(), aendBeleg_, aendGelesen_);
    // A refusal, such as a year that is no number, leaves the panel open with the input intact and
    // puts the cursor into the year field. The message can be empty, in which case none is shown.
    if (w.isRefused()) {
        if (!w.message.isEmpty()) MessageService::warning(w.message);
        EdHHJahr->setFocus();
        return;
    }
    if (w.isFailed()) {
        MessageService::error(w.message);   // the change stays for another try
        return;
    }
    // Hidden before the reread, which then makes the saved record current again if the filters
    // still include it.
    PAend->hide();
    SQL_ObjektKosten(aendLfdNr_);   // the list shows what was saved
}

} // namespace playgrounds
