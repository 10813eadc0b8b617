/*
 * Creates the widgets of the billing panel and stores them in its members, so that the panel's
 * other code can fill, read and connect them. One table of columns feeds the grid model, the
 * column widths and the list of field names, which keeps the three in step. The input area is
 * assembled from the outside in: it makes the box for billing old positions again and the text box
 * itself, then the fields, buttons and article pick list. The build functions return widgets
 * without a parent, so the caller has to put each into a layout or under a parent.
 */
#include "contacts/VAKO_Kartei_Fakt_form.h"

#include "core/Feldlaenge.h"
#include "core/FormBits_form.h"
#include "core/DataModule.h"
#include "core/DatumFeld_form.h"
#include "core/Grid.h"

#include <QCheckBox>
#include <algorithm>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// The widgets of the billing side; what they do is in VAKO_Kartei_Fakt_form.cpp.
namespace contacts {

using core::knopf;

namespace {

// Widths follow the font, so the fields grow with the system's text size. With an average
// character of 7 pixels, a field of 5 characters is at least 5*7+12 = 47 and at most 8*7+40 = 96
// pixels wide; the floor of 8 characters keeps short fields from becoming too narrow. maxLen goes
// to grenzeZeichen, and the callers that leave it out pass 0.
QLineEdit* feld(const char* name, int zeichen, int maxLen = 0) {
    auto* e = new QLineEdit;
    e->setObjectName(QLatin1String(name));
    e->setMinimumWidth(zeichen * e->fontMetrics().averageCharWidth() + 12);
    e->setMaximumWidth(std::max(zeichen, 8) * e->fontMetrics().averageCharWidth() + 40);
    core::grenzeZeichen(e, maxLen);
    return e;
}

QLabel* label(const char* name, const QString& text = {}) {
    auto* l = new QLabel(text);
    l->setObjectName(QLatin1String(name));
    return l;
}

// Field, title, width in characters of the billing grid.
struct Spalte {
    const char* feld;
    const char* titel;
    int breite;
};
// The order here is the order on screen. buildGrid() uses the position in this table as the column
// number when it sets the widths, and it chooses formats by field name, so a renamed field must be
// renamed there as well.
const Spalte kSpalten[] = {{"LDat", "Datum", 10},      {"ArtNr", "ArtNr", 10},  {"ArtText", "Bezeichnung", 60},
                           {"ZText", "ZT", 1},         {"Anzahl", "Anz", 4},    {"Faktor", "Fakt", 4},
                           {"Betrag", "Betrag", 11},   {"Steuer", "MWSt", 4},   {"Status", "Stat", 2},
                           {"ReNr", "ReNr", 10},       {"AngNr", "AngNr", 10},  {"ABNr", "AB", 10},
                           {"AtrNr", "Atr", 10},       {"ErstDat", "Erst", 10}, {"AendDat", "Aend", 10},
                           {"LfdNr", "Id", 10}};

} // namespace

// Index i in the result is grid column i, because both are read from kSpalten in the same order.
QStringList faktSpaltenFelder() {
    QStringList out;
    for (const Spalte& s : kSpalten) out << QLatin1String(s.feld);
    return out;
}

QWidget* KarteiFaktPanel::buildGrid() {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("wwDBG060_Box"));
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    countLabel_ = label("LblAnzahl060");
    v->addWidget(countLabel_);

    // The model belongs to the panel and not to the view: setModel() below does not take
    // ownership.
    model_ = new core::GridModel(dm_.db(), this);
    QList<core::GridColumn> spalten;
    for (const Spalte& s : kSpalten) {
        const QString feld = QLatin1String(s.feld);
        core::GridColumn c{feld, QString::fromUtf8(s.titel), s.breite};
        // The formats hang on the field name. Columns named in neither test, such as ArtNr or
        // Status, keep the default format of GridColumn.
        if (feld == QLatin1String("LDat") || feld == QLatin1String("ErstDat") || feld == QLatin1String("AendDat"))
            c.format = core::GridFormat::Date;
        if (feld == QLatin1String("Anzahl") || feld == QLatin1String("Faktor") || feld == QLatin1String("Betrag") ||
            feld == QLatin1String("Steuer"))
            c.format = core::GridFormat::Amount;
        c.bandStartOnly = feld == QLatin1String("LDat");   // the date shows once per band
        spalten << c;
    }
    model_->setColumns(spalten);
    model_->setBandField(QStringLiteral("LDat"));
    model_->setRandomAccess(true);
    view_ = new QTableView;
    view_->setObjectName(QStringLiteral("wwDBG060"));
    view_->setModel(model_);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    view_->verticalHeader()->hide();
    // Row height still comes from the vertical header although it is hidden: one line of text plus
    // 6 pixels.
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
    const int zeichen = view_->fontMetrics().averageCharWidth();
    // This has to come after setModel() and setColumns(), since a view without columns ignores
    // widths. At 7 pixels a character, ZText with width 1 is raised to 3 and gets (3+2)*7+16 = 51
    // pixels, while ArtText with 60 gets (60+2)*7+16 = 450.
    for (int i = 0; i < int(std::size(kSpalten)); ++i)
        view_->setColumnWidth(i, (std::max(3, kSpalten[i].breite) + 2) * zeichen + 16);
    v->addWidget(view_);
    box->setMinimumSize(480, 240);
    return box;
}

// From top to bottom the layout holds the box for old invoices, the input group and the pick list.
// The first and the last start hidden and take no room until they are shown.
QWidget* KarteiFaktPanel::buildInput() {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("PFaktEingabe_Box"));
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(buildAlt2Neu());
    // setParent() makes box the owner. As no layout holds the text box, showing it shifts no
    // field; but the input group is added later and so stacks above it, which means the text box
    // must be raised to lie on top.
    buildZText()->setParent(box);   // floats: placed where it is asked for

    auto* eingabe = new QGroupBox(QStringLiteral("Faktura-Position"));
    eingabe->setObjectName(QStringLiteral("PFaktEingabe"));
    auto* g = new QGridLayout(eingabe);
    edLDat_ = new core::DatumFeld(QStringLiteral("EdLDat"));
    // the columns' fields: their limits are the columns' lengths, a field left alone is saved as read
    bindung_.zeile(edLDat_, QStringLiteral("LDat"), QStringLiteral("Datum"));
    edArtikel_ = bindung_.zeile(feld("EdArtikel", 12), QStringLiteral("ArtNr"));
    // Unlike its neighbours this field is not bound to its column, because what is typed may
    // include tax and then is not the column's value as it stands. The length limit is therefore
    // fetched here from the column directly.
    edBetrag_ = feld("EdBetrag", 10, core::zahlBreite(QStringLiteral("VAKO060"), QStringLiteral("Betrag")));   // net or gross
    edAnzahl_ = bindung_.zeile(feld("EdAnzahl", 6), QStringLiteral("Anzahl"), QStringLiteral("Anzahl"));
    edFaktor_ = bindung_.zeile(feld("EdFaktor", 5), QStringLiteral("Faktor"), QStringLiteral("Faktor"));
    edMWSt_ = bindung_.zeile(feld("EdMWSt", 6), QStringLiteral("Steuer"), QStringLiteral("MWSt-Satz"));
    edMANr_ = feld("EdMANr_F", 6);
    edAtrNr_ = bindung_.zeile(feld("EdAtrNr_F", 12), QStringLiteral("AtrNr"));
    edReNr_ = feld("EdReNr", 10);
    lblArtKText_ = label("lblartktext");
    lblArtLText_ = label("lblartltext");
    lblArtLText_->setWordWrap(true);
    lblMAName_ = label("LblMAName_F");
    lblAtrBez_ = label("LblAtrBez_F");
    cbStatus_ = new QComboBox;
    cbStatus_->setObjectName(QStringLiteral("CBStatus"));
    // Editable, so a status outside the entries of faktStatusEintraege() can be typed and shown
    // too.
    cbStatus_->setEditable(true);
    cbStatus_->addItems(faktStatusEintraege());
    cbZText_ = new QCheckBox(QStringLiteral("Zusatz-Text"));
    cbZText_->setObjectName(QStringLiteral("CBZText"));
    cbBrutto_ = new QCheckBox(QStringLiteral("Bruttobetrag"));
    cbBrutto_->setObjectName(QStringLiteral("CBBrutto"));
    cbBrutto_->setToolTip(QStringLiteral("Den eingegebenen Betrag Brutto (incl. MWSt) buchen"));
    cbBrutto_->setAutoFillBackground(true);

    g->addWidget(new QLabel(QStringLiteral("Datum")), 0, 0);
    g->addWidget(edLDat_, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Artikel/Nr")), 0, 2);
    g->addWidget(edArtikel_, 0, 3);
    // the article's texts (or why it is refused) take the room there is: a long one moves no field
    for (QLabel* l : {lblArtKText_, lblArtLText_}) l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    g->addWidget(lblArtKText_, 0, 4, 1, 5);
    g->addWidget(lblArtLText_, 1, 2, 1, 7);
    g->addWidget(new QLabel(QStringLiteral("Einzel-Betrag")), 2, 0);
    g->addWidget(edBetrag_, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("Anzahl")), 2, 2);
    g->addWidget(edAnzahl_, 2, 3);
    g->addWidget(new QLabel(QStringLiteral("Faktor")), 2, 4);
    g->addWidget(edFaktor_, 2, 5);
    g->addWidget(new QLabel(QStringLiteral("MWSt")), 2, 6);
    g->addWidget(edMWSt_, 2, 7);
    g->addWidget(cbBrutto_, 3, 1);
    g->addWidget(cbZText_, 3, 3);
    g->addWidget(new QLabel(QStringLiteral("Status")), 3, 4);
    g->addWidget(cbStatus_, 3, 5, 1, 3);
    cbStatus_->setMinimumWidth(200);
    g->addWidget(new QLabel(QStringLiteral("MA-Nr")), 4, 0);
    g->addWidget(edMANr_, 4, 1);
    g->addWidget(lblMAName_, 4, 2, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Atr-/ProjektNr")), 4, 4);
    g->addWidget(edAtrNr_, 4, 5);
    g->addWidget(lblAtrBez_, 4, 6, 1, 2);

    auto* nummern = new QHBoxLayout;
    lblAbNr_ = label("lblabnr", QStringLiteral("AB-Nr:"));
    lblReNr_ = label("lblrenr", QStringLiteral("ReNr:"));
    lblLsNr_ = label("lbllsnr", QStringLiteral("LS-Nr:"));
    lblAngNr_ = label("lblangnr", QStringLiteral("ANG-Nr:"));
    for (QLabel* l : {lblAbNr_, lblReNr_, lblLsNr_, lblAngNr_}) nummern->addWidget(l);
    nummern->addWidget(edReNr_);
    nummern->addStretch();
    g->addLayout(nummern, 5, 0, 1, 8);

    auto* knoepfe = new QHBoxLayout;
    btnSpeichern_ = knopf("BtnSpeichern_F", QStringLiteral("Speichern"));
    btnLoeschen_ = knopf("BtnLoeschen_F", QStringLiteral("LÖSCHEN"));
    btnVerwerfen_ = knopf("BtnVerwerfen_F", QStringLiteral("Eingabe verwerfen"));
    btnAlt2Neu_ = knopf("BtnAlt2Neu", QStringLiteral("Alt->Neu"));
    for (QPushButton* b : {btnSpeichern_, btnLoeschen_, btnVerwerfen_}) knoepfe->addWidget(b);
    knoepfe->addStretch();
    knoepfe->addWidget(btnAlt2Neu_);
    g->addLayout(knoepfe, 6, 0, 1, 8);
    // Column 8 holds no field of its own and takes all spare width. The two article labels reach
    // into it with their spans (columns 4 to 8 and 2 to 8), so they gain the room while the fields
    // stay together on the left.
    g->setColumnStretch(8, 1);
    v->addWidget(eingabe);

    pickList_ = new QListView;
    pickList_->setObjectName(QStringLiteral("ArtikelPickliste"));
    // With the list view as parent, the model is deleted together with it. A QListView shows a
    // single column of its model, so each hit has to arrive as one ready line in Zeile.
    artikel_ = new core::GridModel(dm_.db(), pickList_);
    artikel_->setColumns({{"Zeile", "Artikel", 60}});
    pickList_->setModel(artikel_);
    pickList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The list sits in the layout and pushes on its neighbours when shown; the cap keeps it from
    // squeezing the input group.
    pickList_->setMaximumHeight(140);
    pickList_->hide();
    v->addWidget(pickList_);
    return box;
}

QWidget* KarteiFaktPanel::buildZText() {
    pZText_ = new QGroupBox;
    pZText_->setObjectName(QStringLiteral("PZText"));
    pZText_->setAutoFillBackground(true);
    // The selector names the object, so border and background apply to this box alone; a rule
    // without it would pass on to the labels and editors inside. It works only as long as the
    // object name stays PZText.
    pZText_->setStyleSheet(QStringLiteral("QGroupBox#PZText { border: 1px solid gray; background: rgb(255,255,225); }"));
    auto* v = new QVBoxLayout(pZText_);
    lblZTextKopf_ = label("LblZTextKopf");
    lblZTextKopf_->setStyleSheet(QStringLiteral("font-weight: bold"));
    v->addWidget(lblZTextKopf_);
    v->addWidget(new QLabel(QStringLiteral("fixer Text der Position (Langtext aus Artikelverwaltung):")));
    mFixText_ = new QPlainTextEdit;
    mFixText_->setObjectName(QStringLiteral("MFixText"));
    mFixText_->setReadOnly(true);
    mFixText_->setMaximumHeight(70);
    v->addWidget(mFixText_);
    v->addWidget(new QLabel(QStringLiteral("variabler Text zur Position (Zusatz, freie Eingabe zu Position):")));
    mVarText_ = new QPlainTextEdit;
    mVarText_->setObjectName(QStringLiteral("MVarText"));
    mVarText_->setMinimumHeight(80);
    v->addWidget(mVarText_);
    auto* schliessen = knopf("BtnZTextClose", QStringLiteral("Schließen"));
    // Closing just hides the box: the text in mVarText_ stays and can still be read afterwards.
    connect(schliessen, &QPushButton::clicked, pZText_, &QWidget::hide);
    v->addWidget(schliessen, 0, Qt::AlignRight);
    pZText_->hide();
    return pZText_;
}

// The top row picks the invoice and the new date, the list below shows its positions, and the
// buttons sit at the lower right.
QWidget* KarteiFaktPanel::buildAlt2Neu() {
    pAlt2Neu_ = new QGroupBox(QStringLiteral(" Positionen aus Rechnungs-Nr. neu verrechnen:"));
    pAlt2Neu_->setObjectName(QStringLiteral("PAlt2Neu"));
    auto* g = new QGridLayout(pAlt2Neu_);
    cbReNrAlt2Neu_ = new QComboBox;
    cbReNrAlt2Neu_->setObjectName(QStringLiteral("CBReNrAlt2Neu"));
    edDatumAlt2Neu_ = new core::DatumFeld(QStringLiteral("EdDatumAlt2Neu"));
    clbAlt2Neu_ = new QListWidget;
    clbAlt2Neu_->setObjectName(QStringLiteral("CLBAlt2Neu"));
    QFont mono(QStringLiteral("Monospace"));
    // If no font of that name is installed, the hint makes Qt look for another fixed-width one, so
    // that characters in different rows of the list stay aligned.
    mono.setStyleHint(QFont::TypeWriter);
    clbAlt2Neu_->setFont(mono);
    clbAlt2Neu_->setMinimumHeight(110);
    btnOkAlt2Neu_ = knopf("BtnOkAlt2Neu", QStringLiteral("Übernehmen"));
    btnCancelAlt2Neu_ = knopf("BtnCancelAlt2Neu", QStringLiteral("Abbrechen"));
    g->addWidget(new QLabel(QStringLiteral("Positionen aus Rechnung:")), 0, 0);
    g->addWidget(cbReNrAlt2Neu_, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("neues Leistungsdatum:")), 0, 2);
    g->addWidget(edDatumAlt2Neu_, 0, 3);
    g->addWidget(clbAlt2Neu_, 1, 0, 1, 5);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    knoepfe->addWidget(btnOkAlt2Neu_);
    knoepfe->addWidget(btnCancelAlt2Neu_);
    g->addLayout(knoepfe, 2, 0, 1, 5);
    g->setColumnStretch(4, 1);
    pAlt2Neu_->hide();
    return pAlt2Neu_;
}

} // namespace contacts
