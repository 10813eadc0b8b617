// The record side of the object form: the pages "Objekt" and "Details", showing a row, and the
// commands that create, change, save, discard and delete it.
#include "playgrounds/SPP_Objekte_2_form.h"

#include "core/APZTabelle.h"
#include "core/DataModule.h"
#include "core/FeldWert.h"
#include "core/Funktions_Zugriff.h"
#include "core/WindowRegistry.h"
#include "core/a_ZFkt_SPP.h"
#include "platform/DateText.h"
#include "platform/MessageService.h"
#include "playgrounds/ObjektSeite_form.h"
#include "playgrounds/SPP_Objekte_2_Beschreibung_form.h"
#include "playgrounds/SPP_Objekte_2_Bilder_form.h"
#include "playgrounds/Flurstueck_VW.h"
#include "playgrounds/Karte.h"
#include "core/Grid.h"
#include "core/Grid_form.h"
#include "core/KundIdentErg.h"
#include <QHeaderView>
#include "playgrounds/SPP_Objekte_2_Lebenslauf.h"
#include "playgrounds/SPP_Objekte_2_Zusatz_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace playgrounds {

using platform::MessageService;

namespace {
// The two tables behind the form's fields. Their names go with a column name to core::spaltenFeld
// and core::feldGrenze, so a field's limit comes from its column and not from a number written
// here.
const QString kObjekt = QStringLiteral("VAKO010");
const QString kAdressTabelle = QStringLiteral("VAKO012");

QString datum(const db::Row& r, const char* spalte) {
    // A missing date becomes an empty text, not a placeholder. kopfZeigen relies on that: it shows
    // the removal date and its label only when the field's text is not empty.
    const QDate d = r.date(QLatin1String(spalte));
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

QComboBox* auswahlBox(const char* name, int zeichen) {
    auto* b = new QComboBox;
    b->setObjectName(QLatin1String(name));
    b->setEditable(true);
    // Text typed and confirmed with Enter stays in the edit and is not added to the list, so the
    // list holds just the entries it was filled with.
    b->setInsertPolicy(QComboBox::NoInsert);
    core::zeichenBreit(b, zeichen);
    return b;
}

QToolButton* kleinerKnopf(const char* name, const QString& text, const QString& hint) {
    auto* b = new QToolButton;
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(hint);
    return b;
}
} // namespace

// ---- pages -------------------------------------------------------------------------------------------

QWidget* TFrm_SPP_Objekte_2::baueHaupt() {
    // Builds the page and registers its fields in three places: bindung_ knows the column behind a
    // field, felder_ fills, empties and locks the fields, and core::meldeAenderungen reports
    // input. A new field usually needs all three. The map command also reads address fields that
    // baueDetails creates, so both pages must be built before it can be used.
    auto* seite = new QWidget;
    seite->setObjectName(QStringLiteral("TSHaupt"));
    auto* g = new QGridLayout(seite);
    EdBezeichnung = bindung_.zeile(core::edit(QStringLiteral("EdBezeichnung")), QStringLiteral("ObjektBezeichnung"), QStringLiteral("Bezeichnung"));
    core::addFeld(g, 0, 0, QStringLiteral("Bezeichnung"), EdBezeichnung, 3);

    lblKlassenTitel = core::label(QStringLiteral("P-Kategorie:"), QStringLiteral("lblKlassenTitel"));
    auto* klasse = new QHBoxLayout;
    PLATZKATEGORIE = auswahlBox("PLATZKATEGORIE", 30);
    PLATZKATEGORIE->setToolTip(QStringLiteral("Kategorie des Platzes"));
    // an object's class: typed, taken from the entries of "Feld-Inhalte" (OBJEKTKLASSE) in the box, or
    // picked from the class catalogue with the button beside it
    OBJEKTKLASSE = auswahlBox("OBJEKTKLASSE", 30);
    OBJEKTKLASSE->setToolTip(QStringLiteral("Objektklasse des Gerätes"));
    // No field of its own but the box's line edit, owned by the box. Setting the text of either
    // shows in both, and the pointer is good only as long as the box stays editable and keeps this
    // line edit.
    EdKlasse = OBJEKTKLASSE->lineEdit();
    EdKlasse->setObjectName(QStringLiteral("EdKlasse"));
    EdKlasse->setMaxLength(60);   // "code (text)": stored up to the bracket
    // the class is shown in one box or the other by the kind of record; left alone, it goes back as read
    // (an object shows its catalogue class's name, not the stored code)
    bindung_.auswahl(PLATZKATEGORIE, QStringLiteral("ObjektKlasse"));
    bindung_.auswahl(OBJEKTKLASSE, QStringLiteral("ObjektKlasse"));
    BtnObjektsuche = kleinerKnopf("BtnObjektsuche", QStringLiteral("..."), QStringLiteral("Objektklasse auswählen"));
    Lbl_Hauptklasse = core::label({}, QStringLiteral("Lbl_Hauptklasse"));
    Lbl_Hauptklasse->setStyleSheet(QStringLiteral("color: #000080;"));
    lbloklasse = core::label({}, QStringLiteral("lbloklasse"));
    lbloklasse->setToolTip(QStringLiteral("Nummer der Objektklasse"));
    klasse->addWidget(PLATZKATEGORIE, 1);
    klasse->addWidget(OBJEKTKLASSE, 1);
    klasse->addWidget(BtnObjektsuche);
    klasse->addWidget(lbloklasse);
    g->addWidget(lblKlassenTitel, 1, 0);
    g->addLayout(klasse, 1, 1, 1, 3);
    g->addWidget(Lbl_Hauptklasse, 2, 1, 1, 3);
    connect(BtnObjektsuche, &QToolButton::clicked, this, [this] { klassenWahl(); });
    // activated comes only from a choice by the user. When klassenWahl or anzeigen set the text,
    // this handler stays quiet and the catalogue number they write is kept.
    connect(OBJEKTKLASSE, &QComboBox::activated, this, [this] {
        // an entry of the list is no class of the catalogue: the catalogue's number and main class go
        Lbl_Hauptklasse->clear();
        Lbl_Hauptklasse->hide();
        lbloklasse->clear();
        states_[kSatz].getippt();
    });
    connect(PLATZKATEGORIE, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        // anlegen fills the box with laden_ set and lets kopfZeigen write the label afterwards, so
        // the query here runs only for a category the user enters for a new record.
        if (laden_ || states_[kSatz].modus() != Modus::Neu) return;
        // a new playground's kind label follows its category
        QString text;
        try {
            text = Lies_OArt(dm_, kategorieCode(t));
        } catch (const db::DbError& e) {
            MessageService::error(QStringLiteral("Fehler <Obj_058 6159>:\r\n\r\nDie Abfrage \"Kurztext\" einen Fehler"));
        }
        // After a failed query text is still empty, and the label then names the kind without a
        // category.
        lblObjektArt->setText(objektArtText(neuArt_, text));
    });

    EdOrtOT = core::spaltenFeld(kObjekt, QStringLiteral("Ort_OT"), QStringLiteral("EdOrtOT"));
    // Stays locked in every mode, and felderOffen makes an exception for it too: the district is
    // entered in CB_AdrOZusatz on "Details", and eingabe takes it from there.
    core::nurLesen(EdOrtOT, true);
    EdOrtOT->setFocusPolicy(Qt::NoFocus);
    core::addFeld(g, 3, 0, QStringLiteral("Ort/Ortsteil"), EdOrtOT, 3);
    EdStandort = bindung_.zeile(core::edit(QStringLiteral("EdStandort")), QStringLiteral("ObjektStandort"), QStringLiteral("Standort"));
    core::addFeld(g, 4, 0, QStringLiteral("Standort"), EdStandort, 3);
    EdKoordN = bindung_.zeile(core::edit(QStringLiteral("EdKoordN")), QStringLiteral("KoordN"), QStringLiteral("GPS-Koord. N"));
    EdKoordO = bindung_.zeile(core::edit(QStringLiteral("EdKoordO")), QStringLiteral("KoordO"), QStringLiteral("GPS-Koord. O"));
    // a coordinate ("50.9375123") stays readable beside the map buttons on a narrow screen
    for (QLineEdit* e : {EdKoordN, EdKoordO}) core::zeichenBreit(e, 12);
    core::addFeld(g, 5, 0, QStringLiteral("GPS-Koord. N"), EdKoordN);
    // the position from the GPS receiver's file, the map and the site plan
    auto* ost = new QHBoxLayout;
    ost->addWidget(EdKoordO);
    BtnGPS = core::knopf(QStringLiteral("BtnGPS"), QStringLiteral("GPS"), QStringLiteral("Position des GPS-Empfängers übernehmen"));
    BtnKarte = core::knopf(QStringLiteral("BtnKarte"), QStringLiteral("Karte"), QStringLiteral("Platz in der Karte anzeigen"));
    BtnLageplan = core::knopf(QStringLiteral("BtnLageplan"), QStringLiteral("Lageplan"), QStringLiteral("Lageplan des Platzes anzeigen"));
    for (QPushButton* b : {BtnGPS, BtnKarte, BtnLageplan}) {
        b->setAutoDefault(false);
        ost->addWidget(b);
    }
    ost->addStretch(1);
    connect(BtnGPS, &QPushButton::clicked, this, [this] {
        // The present coordinates go in, and without a returned position both fields stay as they
        // are. Text set by the program does not count as typing for a line edit, so the change is
        // reported by hand.
        if (const auto k = BtnGPSClick(EdKoordN->text(), EdKoordO->text())) {
            EdKoordN->setText(k->koordN);
            EdKoordO->setText(k->koordO);
            states_[kSatz].getippt();
        }
    });
    connect(BtnKarte, &QPushButton::clicked, this, [this] {
        // Only a playground or storage place hands its class code to the map; for an object, whose
        // code belongs to another list, the text is empty. The coordinates and the address are
        // taken from the fields, so input not saved yet already counts.
        Karte_Anzeigen(this, dm_, KartenWunsch{platzName_, satz_ && satz_->toInt(QStringLiteral("ObjektArt")) < 2 ? satz_->str(QStringLiteral("ObjektKlasse")) : QString(),
                                               EdKoordN->text(), EdKoordO->text(), EdPlz->text(), EdOrt->text(), EdStrasse->text()});
    });
    connect(BtnLageplan, &QPushButton::clicked, this, [this] {
        // The site plan is looked up by values of the stored row, so a new record without one has
        // nothing to show.
        if (!satz_) return;
        BtnLageplan1Click(this, dm_, LageplanBezug{aktNr_, satz_->toInt(QStringLiteral("Gruppe")), aktSpp_,
                                                   satz_->toInt(QStringLiteral("LfdNr_Hersteller")), satz_->str(QStringLiteral("HArtNr")),
                                                   platzName_});
    });
    auto* ostFeld = new QWidget;
    ost->setContentsMargins(0, 0, 0, 0);
    ostFeld->setLayout(ost);
    core::addFeld(g, 5, 2, QStringLiteral("O"), ostFeld, 2);   // column 5 holds the pictures
    EdIdent = bindung_.zeile(core::edit(QStringLiteral("EdIdent")), QStringLiteral("ObjektIdNr"), QStringLiteral("Ident-Nr."));
    EdIdent->setToolTip(QStringLiteral("Inventar- oder Ident-Nr für das Objekt"));
    EdReihenfolge = bindung_.zeile(core::edit(QStringLiteral("EdReihenfolge")), QStringLiteral("NSort"), QStringLiteral("Prüf Reihenfolge"));
    core::addFeld(g, 6, 0, QStringLiteral("Ident-Nr."), EdIdent);
    core::addFeld(g, 6, 2, QStringLiteral("Prüf Reihenfolge:"), EdReihenfolge);

    PFallschutz = new QWidget;
    PFallschutz->setObjectName(QStringLiteral("PFallschutz"));
    auto* fs = new QHBoxLayout(PFallschutz);
    fs->setContentsMargins(0, 0, 0, 0);
    FALLSCHUTZ = auswahlBox("FALLSCHUTZ", 24);
    // The box's edit gets the limit of the column it is saved to, as a free text can be typed
    // beside the entries of the list.
    core::grenzeZeichen(FALLSCHUTZ->lineEdit(), core::feldGrenze(kObjekt, QStringLiteral("Fallschutz")));
    bindung_.auswahl(FALLSCHUTZ, QStringLiteral("Fallschutz"));
    SB_Fallschutz = kleinerKnopf("SB_Fallschutz", QStringLiteral("..."), QStringLiteral("Fallschutz auswählen"));
    connect(SB_Fallschutz, &QToolButton::clicked, this, [this] { fallschutzFuellen(true); });
    fs->addWidget(core::label(QStringLiteral("Fallschutz")));
    fs->addWidget(FALLSCHUTZ, 1);
    fs->addWidget(SB_Fallschutz);
    fs->addWidget(core::label(QStringLiteral(" (DIN 1176)")));
    g->addWidget(PFallschutz, 7, 0, 1, 4);

    PLetzterBefund = new QWidget;
    PLetzterBefund->setObjectName(QStringLiteral("PLetzterBefund"));
    auto* lb = new QHBoxLayout(PLetzterBefund);
    lb->setContentsMargins(0, 0, 0, 0);
    ImgAmpel_B = core::label({}, QStringLiteral("ImgAmpel_B"));
    lblLetzterBefund = core::label({}, QStringLiteral("lblLetzterBefund"));
    lb->addWidget(ImgAmpel_B);
    lb->addWidget(lblLetzterBefund, 1);
    g->addWidget(PLetzterBefund, 8, 0, 1, 4);

    lblEntfernt = core::label(QStringLiteral("Objekt entfernt:"), QStringLiteral("lblEntfernt"));
    EdEntfernt = core::edit(QStringLiteral("dbedentferntdat"), 10);
    core::nurLesen(EdEntfernt, true);
    g->addWidget(lblEntfernt, 9, 0);
    g->addWidget(EdEntfernt, 9, 1);

    auto* kunde = new QHBoxLayout;
    EdKunde = bindung_.zeile(core::edit(QStringLiteral("EdKunde")), QStringLiteral("LfdNr_VAKO001"), QStringLiteral("Kunde"));
    core::zeichenBreit(EdKunde, 8);
    EdKunde->setToolTip(QStringLiteral("Nummer des Kunden, dem der Datensatz gehört"));
    BtnKunde = kleinerKnopf("BtnKunde", QStringLiteral("..."), QStringLiteral("Kunden auswählen"));
    LblKunde = core::label({}, QStringLiteral("LblKunde"));
    kunde->addWidget(core::label(QStringLiteral("Kunde:")));
    kunde->addWidget(EdKunde);
    kunde->addWidget(BtnKunde);
    kunde->addWidget(LblKunde, 1);
    g->addLayout(kunde, 9, 2, 1, 2);
    connect(BtnKunde, &QToolButton::clicked, this, [this] { kundeWaehlen(); });

    CBZaehler = core::box(QStringLiteral("CBZaehler"), QStringLiteral("   Zähler verwalten"));
    g->addWidget(CBZaehler, 10, 0, 1, 2);
    BtnArtikel = core::knopf(QStringLiteral("BtnArtikel"), QStringLiteral("Artikel"), QStringLiteral("Objekt in Artikeldatei suchen"));
    BtnArtikel->setAutoDefault(false);
    connect(BtnArtikel, &QPushButton::clicked, this, [this] { artikelWahl(); });
    g->addWidget(BtnArtikel, 10, 3, Qt::AlignRight);

    // the move panel: an object's last move and the command to move it to another playground
    PUmzug = new QWidget;
    PUmzug->setObjectName(QStringLiteral("PUmzug"));
    auto* um = new QHBoxLayout(PUmzug);
    um->setContentsMargins(0, 0, 0, 0);
    BtnUmzug = core::knopf(QStringLiteral("BtnUmzug"), QStringLiteral("Umzug"), QStringLiteral("Umzug des Objekts auf einen anderen Platz"));
    BtnUmzug->setAutoDefault(false);
    connect(BtnUmzug, &QPushButton::clicked, this, [this] { umzug(); });
    LblUmzug = core::label({}, QStringLiteral("LblUmzug"));
    LblUmzug->setStyleSheet(QStringLiteral("color: #000080;"));
    um->addWidget(BtnUmzug);
    um->addWidget(LblUmzug, 1);
    g->addWidget(PUmzug, 11, 0, 1, 4);

    auto* stempel = new QFrame;
    stempel->setFrameShape(QFrame::StyledPanel);
    auto* sh = new QHBoxLayout(stempel);
    lblErstellt = core::label({}, QStringLiteral("lblErstellt"));
    lblGeaendert = core::label({}, QStringLiteral("lblGeaendert"));
    lblGeloescht = core::label({}, QStringLiteral("lblGeloescht"));
    lblGeloescht->setStyleSheet(QStringLiteral("color: #C00000;"));
    lblGeloescht->setToolTip(QStringLiteral("Doppelklick: Löschung aufheben"));
    // A label has no signal for a double click, so the form has to watch the label's events to
    // offer what the tooltip promises.
    lblGeloescht->installEventFilter(this);
    sh->addWidget(core::label(QStringLiteral("erstellt:")));
    sh->addWidget(lblErstellt, 1);
    sh->addWidget(core::label(QStringLiteral("geändert:")));
    sh->addWidget(lblGeaendert, 1);
    sh->addWidget(core::label(QStringLiteral("gelöscht:")));
    sh->addWidget(lblGeloescht, 1);
    // the record's pictures beside its fields
    bilder_ = new BilderPanel(dm_);
    bilder_->setObjectName(QStringLiteral("PBild"));
    bilder_->rahmen = bildRahmen();
    // The pictures span rows 0 to 11 in column 5, beside the fields. The card list below takes row
    // 12 over all six columns and is the row that grows with the window. A further field row above
    // it means moving these numbers together.
    g->addWidget(bilder_, 0, 5, 12, 1);
    g->setColumnStretch(5, 2);
    g->addWidget(baueKarteiListe(), 12, 0, 1, 6);
    g->addWidget(stempel, 13, 0, 1, 4);
    g->setRowStretch(12, 1);
    g->setColumnStretch(4, 1);   // fields as wide as their columns, the rest stays free

    // Pairs of column and field, used by anzeigen to fill, by leeren to empty, by felderOffen to
    // lock and by speichern to find the field a refusal names. EdKlasse is first filled with the
    // stored code here; anzeigen then puts the class name or category handling on top of it.
    felder_ = {{QStringLiteral("ObjektBezeichnung"), EdBezeichnung}, {QStringLiteral("ObjektStandort"), EdStandort},
               {QStringLiteral("ObjektIdNr"), EdIdent},               {QStringLiteral("ObjektKlasse"), EdKlasse},
               {QStringLiteral("KoordN"), EdKoordN},                  {QStringLiteral("KoordO"), EdKoordO},
               {QStringLiteral("Ort_OT"), EdOrtOT},                   {QStringLiteral("NSort"), EdReihenfolge},
               {QStringLiteral("LfdNr_VAKO001"), EdKunde}};
    QList<QWidget*> edits{EdBezeichnung, EdStandort, EdIdent, EdKlasse, EdKoordN, EdKoordO, EdReihenfolge, EdKunde,
                          PLATZKATEGORIE, FALLSCHUTZ, CBZaehler};
    // The function passed last tells whether the form is filling itself, so that showing a record
    // is not taken for input. EdOrtOT is left out of the list because nobody can type in it.
    core::meldeAenderungen(states_[kSatz], edits, [this] { return laden_; });
    // Typing in an editable box is also caught at its line edit: textEdited comes from the user's
    // keys and not from setEditText.
    for (QComboBox* b : {PLATZKATEGORIE, FALLSCHUTZ})
        connect(b->lineEdit(), &QLineEdit::textEdited, this, [this] { states_[kSatz].getippt(); });
    return seite;
}

QWidget* TFrm_SPP_Objekte_2::baueDetails() {
    auto* details = new QWidget;
    details->setObjectName(QStringLiteral("TSDetail"));
    // the site address with the plot numbers beside it; below, the description with the sign picture
    auto* seite = new QVBoxLayout(details);
    auto* oben = new QHBoxLayout;
    auto* d = new QGridLayout;
    oben->addLayout(d);
    seite->addLayout(oben);
    auto* unten = new QVBoxLayout;
    seite->addLayout(unten, 1);
    EdStrasse = core::spaltenFeld(kAdressTabelle, QStringLiteral("Adr_Strasse"), QStringLiteral("EdStrasse"));
    EdZusatz = core::spaltenFeld(kAdressTabelle, QStringLiteral("Adr_Zusatz"), QStringLiteral("EdZusatz"));
    EdPlz = core::spaltenFeld(kAdressTabelle, QStringLiteral("Adr_PLZ"), QStringLiteral("EdPlz"));
    EdOrt = core::spaltenFeld(kAdressTabelle, QStringLiteral("Adr_Ort"), QStringLiteral("EdOrt"));
    CB_AdrOZusatz = auswahlBox("CB_AdrOZusatz", 24);
    core::grenzeZeichen(CB_AdrOZusatz->lineEdit(), core::feldGrenze(kAdressTabelle, QStringLiteral("Adr_OZusatz")));
    // the record's district is its site's: left alone, the record keeps its own as read
    bindung_.auswahl(CB_AdrOZusatz, QStringLiteral("Ort_OT"));
    core::addFeld(d, 0, 0, QStringLiteral("Strasse:"), EdStrasse, 3);
    core::addFeld(d, 1, 0, QStringLiteral("Zusatz:"), EdZusatz, 3);
    core::addFeld(d, 2, 0, QStringLiteral("PLZ/Ort:"), EdPlz);
    d->addWidget(EdOrt, 2, 2, 1, 2);
    core::addFeld(d, 3, 0, QStringLiteral("Orts-Zusatz:"), CB_AdrOZusatz, 3);
    // the playground's or the object's description below the site address
    beschreibung_ = new BeschreibungPanel(dm_);
    // The description stands on the address page but belongs to the record: typing in it marks the
    // record as changed and leaves the address state alone.
    beschreibung_->getippt = [this] { states_[kSatz].getippt(); };
    unten->addWidget(beschreibung_);
    unten->addStretch(1);
    // a playground's plot numbers, kept in their own window
    PFlurNr = new QWidget;
    PFlurNr->setObjectName(QStringLiteral("PFlurNr"));
    auto* fv = new QVBoxLayout(PFlurNr);
    fv->setContentsMargins(0, 0, 0, 0);
    auto* fk = new QHBoxLayout;
    fk->addWidget(core::label(QStringLiteral("Flurnummer/n:"), QStringLiteral("PFlurNrKopf")));
    auto* flurVw = core::knopf(QStringLiteral("BtnFlurNr"), QStringLiteral("..."), QStringLiteral("Verwalten Flurstück-Nummern"));
    flurVw->setAutoDefault(false);
    flurVw->setFixedWidth(flurVw->fontMetrics().horizontalAdvance(QStringLiteral("MMM")));
    connect(flurVw, &QPushButton::clicked, this, [this] { flurnummernVerwalten(); });
    fk->addWidget(flurVw);
    fv->addLayout(fk);
    lblKeineFlurNr = core::label(QStringLiteral("(Keine Flurnummern eingetragen)"), QStringLiteral("lblKeineFlurNr"));
    fv->addWidget(lblKeineFlurNr);
    flur_ = new core::GridModel(dm_.db(), this);
    flur_->setColumns({{QStringLiteral("FlurNr"), QStringLiteral("FlurNr"), 20}});
    wwDBG032 = new QTableView;
    wwDBG032->setObjectName(QStringLiteral("wwDBG032"));
    core::setupGridView(wwDBG032, flur_);
    wwDBG032->verticalHeader()->hide();
    // Limits the grid to the height of six default rows, so a playground with many numbers scrolls
    // here and does not push the description down.
    wwDBG032->setMaximumHeight(6 * wwDBG032->verticalHeader()->defaultSectionSize());
    fv->addWidget(wwDBG032);
    oben->addSpacing(24);
    oben->addWidget(PFlurNr, 0, Qt::AlignTop);
    // a playground's sign picture beside its description
    schild_ = new SchildBildPanel(dm_);
    schild_->setObjectName(QStringLiteral("PSchildBild"));
    schild_->rahmen = bildRahmen();
    schild_->setMaximumWidth(300);
    oben->addSpacing(24);
    oben->addWidget(schild_, 0, Qt::AlignTop);
    oben->addStretch(1);
    // The district box is missing from this list because it is no line edit. Code that fills,
    // empties or locks the address therefore has to treat CB_AdrOZusatz separately, as anzeigen,
    // leeren, anlegen and felderOffen do.
    adresse_ = {{QStringLiteral("Adr_Strasse"), EdStrasse},
                {QStringLiteral("Adr_Zusatz"), EdZusatz},
                {QStringLiteral("Adr_PLZ"), EdPlz},
                {QStringLiteral("Adr_Ort"), EdOrt}};
    // The address has a state of its own beside the record's. eingabe asks that state and hands
    // over an address only when it was changed or the record is new.
    core::meldeAenderungen(states_[kAdresse], {EdStrasse, EdZusatz, EdPlz, EdOrt, CB_AdrOZusatz}, [this] { return laden_; });
    // entering the district box offers the districts of the town's addresses
    CB_AdrOZusatz->installEventFilter(this);
    connect(CB_AdrOZusatz->lineEdit(), &QLineEdit::textEdited, this, [this] { states_[kAdresse].getippt(); });
    return details;
}

// A picture command on a record being changed or inserted: a new record is saved first so that the
// picture takes its number, typed input is saved with it, and the record is edited on; once a picture
// is taken over or deleted the form browses again.
BildBefehlRahmen TFrm_SPP_Objekte_2::bildRahmen() {
    // The picture panels know nothing of the form's modes. They get three functions: one tells
    // whether a record is being edited, one prepares it before the command, and one ends the
    // editing afterwards.
    BildBefehlRahmen r;
    r.bearbeitet = [this] {
        const Modus m = states_[kSatz].modus();
        return m == Modus::Neu || m == Modus::Aendern;
    };
    r.vorher = [this] {
        // An existing record without input already has its number and nothing to lose, so it needs
        // no save. A new one is saved even when nothing was typed, because the picture needs the
        // number.
        if (states_[kSatz].modus() != Modus::Neu && !states_.geaendert()) return true;
        if (!speichern()) return false;
        // The save ends the editing and shows the stored row, so the change is opened again before
        // the picture command goes on. A save that did not succeed returns false and leaves the
        // input in place.
        aendern();
        return true;
    };
    r.nachher = [this] {
        states_.verworfen();
        befehleSetzen();
    };
    return r;
}

// ---- showing a record --------------------------------------------------------------------------------

void TFrm_SPP_Objekte_2::anzeigen(int lfdNr) {
    SatzAnzeige s;
    try {
        // Everything is read into s before the form is touched, so a failed read leaves the former
        // record on screen. A number of 0 skips the read, and the empty result then empties the
        // form.
        if (lfdNr > 0) s = ladeSatz(dm_, lfdNr);
    } catch (const db::DbError& e) {
        MessageService::error(QStringLiteral("FEHLER <FS010_2740>:\r\n\r\nDer Objektdatensatz kann nicht gelesen werden!"));
        return;
    }
    // Holds until the fields are filled. Meanwhile changed fields do not count as input, and
    // seitenWechsel ignores page signals.
    laden_ = true;
    // Emptying comes first because not everything is filled for every record: a row without an
    // address, for example, would otherwise show that of the record before.
    leeren();
    satz_ = s.satz;
    aktNr_ = s.satz ? lfdNr : 0;
    kundeFehlt_ = s.kundeFehlt;
    if (s.satz) {
        const db::Row& r = *s.satz;
        const int art = r.toInt(QStringLiteral("ObjektArt"));
        // aktSpp_ is the playground in either case. Playground 120 gives 120 for both numbers;
        // object 345 with Gruppe 120 gives aktNr_ 345 and aktSpp_ 120.
        aktSpp_ = art < 2 ? lfdNr : r.toInt(QStringLiteral("Gruppe"));
        platzName_ = s.platzName;
        core::fuelleFelder(felder_, r);
        const QString klasse = r.str(QStringLiteral("ObjektKlasse"));
        if (art < 2) {
            // the stored code shows as its entry when the code list has it
            kategorieFuellen();
            // The bracket belongs to the search: code "AB" finds "AB (Text)" but not "ABC (Text)".
            // Without a hit the index is -1, which empties the box, and the bare code is then set
            // as text so that an unlisted one stays visible.
            const int i = PLATZKATEGORIE->findText(klasse + QStringLiteral(" ("), Qt::MatchStartsWith);
            PLATZKATEGORIE->setCurrentIndex(i);
            if (i < 0) PLATZKATEGORIE->setEditText(klasse);
        } else {
            objektklasseFuellen();
            // Replaces the code that fuelleFelder wrote, with the class name when one was found.
            // The main class shows only when it differs from the class, the same rule klassenWahl
            // follows for a choice without a subclass.
            EdKlasse->setText(s.klasse.isEmpty() ? klasse : s.klasse);
            Lbl_Hauptklasse->setText(s.hauptklasse != s.klasse ? s.hauptklasse : QString());
            const int nr = r.toInt(QStringLiteral("ObjektKlassenId"));
            lbloklasse->setText(nr > 0 ? QString::number(nr) : QString());
        }
        FALLSCHUTZ->setEditText(r.str(QStringLiteral("Fallschutz")));
        CBZaehler->setChecked(r.toInt(QStringLiteral("HygieneKontr")) == 1);
        lblLetzterBefund->setText(s.letzterBefund);
        // Neither a playground nor finding class 9 gets a light; the pixmap is then set empty,
        // which also removes the one of the record before.
        ImgAmpel_B->setPixmap(art < 2 || s.letzterBefundKlasse == 9 ? QPixmap()
                                                                    : ampelBild(ampelStufe('B', s.letzterBefundKlasse, {}, {}, {})).pixmap(16));
        LblUmzug->setText(s.umzug);
        LblKunde->setText(s.kunde);
        LblKunde->setStyleSheet(s.kundeFehlt ? QStringLiteral("color: #C00000;") : QString());
        const QString entfernt = datum(r, "EntferntDat");
        EdEntfernt->setText(entfernt);
        lblErstellt->setText(core::zeitText(r, QStringLiteral("ErstDat"), QStringLiteral("dd.MM.yyyy")) + QLatin1Char(' ') +
                             r.str(QStringLiteral("ErstKenn")));
        lblGeaendert->setText(r.isNull(QStringLiteral("AendDat"))
                                  ? QString()
                                  : core::zeitText(r, QStringLiteral("AendDat"), QStringLiteral("dd.MM.yyyy")) + QLatin1Char(' ') +
                                        r.str(QStringLiteral("AendKenn")));
        lblGeloescht->setText(r.isNull(QStringLiteral("LoeDat")) ? QString()
                                                                 : datum(r, "LoeDat") + QLatin1Char(' ') + r.str(QStringLiteral("LoeKenn")));
        zusatz_->fuelle(r);
        // These numbers and names lie in the shared data module and follow the record on screen.
        // artikelWahl sets the two numbers again after its search, so both places must agree on
        // what they mean.
        dm_.Gl_ObjLfdNr = lfdNr;
        dm_.Gl_ParentLfdNr = aktSpp_;
        dm_.GlNameEbene0 = platzName_;
        dm_.GlNameEbene1 = art < 2 ? QString() : r.str(QStringLiteral("ObjektBezeichnung"));
        if (art == 0) dm_.GlBefundKopfSatzNr = 0;
    }
    adresse_gelesen_ = s.adresse;
    if (s.adresse) {
        core::fuelleFelder(adresse_, *s.adresse);
        CB_AdrOZusatz->setEditText(s.adresse->str(QStringLiteral("Adr_OZusatz")));
    }
    // Comes after the filling because it decides by the contents: removal date, main class and the
    // counter box determine what is visible. It also asks for the mode, as bezug does, so
    // speichern and abbrechenOhneFrage end the input before a row is shown.
    kopfZeigen();
    karteiListe();
    if (satz_) {
        const ObjektBezug b = bezug();
        beschreibung_->zeige(b);
        bilder_->zeige(b);
        // Only kind 1 has a sign picture; a storage place (0) and an object (2 or more) hide the
        // panel.
        schild_->setVisible(b.objektArt == 1);
        if (b.objektArt == 1) schild_->zeige(b);
        flurnummern();
    } else {
        beschreibung_->leere();
        bilder_->leere();
        schild_->leere();
        schild_->hide();
        flurnummern();
    }
    laden_ = false;
    // what the fields show of the row as read: one the user leaves so is saved as read
    bindung_.gelesen(satz_ ? gelesenerSatz(*satz_) : core::GelesenerSatz{});
    // The states start afresh only after the last field is filled, so from here on a change is the
    // user's. seiteZeigen comes at the end because the page it fills takes its record from bezug.
    states_[kSatz].geladen();
    states_[kAdresse].geladen();
    Erg_LfdNr = aktNr_;
    seiteZeigen();
}

// Without auchKopf the header and satz_ stay, which anlegen uses for a new object on the
// playground shown. The address fields are emptied either way, and the object class goes through
// EdKlasse in felder_. Emptying changes fields, so the callers set laden_ first.
void TFrm_SPP_Objekte_2::leeren(bool auchKopf) {
    for (const auto& [spalte, e] : felder_) e->clear();
    for (const auto& [spalte, e] : adresse_) e->clear();
    CB_AdrOZusatz->setEditText({});
    PLATZKATEGORIE->setCurrentIndex(-1);
    PLATZKATEGORIE->setEditText({});
    FALLSCHUTZ->setEditText({});
    CBZaehler->setChecked(false);
    for (QLabel* l : {Lbl_Hauptklasse, lbloklasse, lblLetzterBefund, ImgAmpel_B, LblUmzug, LblKunde, lblErstellt, lblGeaendert, lblGeloescht})
        l->clear();
    EdEntfernt->clear();
    zusatz_->leere();
    kartei_->clear();
    wwDBG011->hide();
    if (!auchKopf) return;
    satz_.reset();
    for (QLabel* l : {LblPlatz, lblGeraet, lblObjektArt, PZeiger, LblObjektAnzahl, lblFK_O, ImgAmpel_O, lblSperrHinweis}) l->clear();
}

// The header, the kind-specific fields and the pages that depend on the kind.
void TFrm_SPP_Objekte_2::kopfZeigen() {
    const bool neu = states_[kSatz].modus() == Modus::Neu;
    // The kind has three sources: neuArt_ for a new record, the row for a stored one, and the call
    // of the window when the form is empty. Below 2 it is a place, with 0 the storage place and 1
    // the playground; from 2 on it is an object.
    const int art = neu ? neuArt_ : (satz_ ? satz_->toInt(QStringLiteral("ObjektArt")) : aufruf_.akt_objart());
    const bool platzArt = art < 2;
    lblKlassenTitel->setText(platzArt ? QStringLiteral("P-Kategorie:") : QStringLiteral("G-Klasse:"));
    // A storage place shows no category, and its title is hidden below as well. The box still
    // holds its text, which eingabe reads for every kind below 2.
    PLATZKATEGORIE->setVisible(platzArt && art == 1);
    OBJEKTKLASSE->setVisible(!platzArt);
    BtnObjektsuche->setVisible(!platzArt);
    lbloklasse->setVisible(!platzArt);
    Lbl_Hauptklasse->setVisible(!platzArt && !Lbl_Hauptklasse->text().isEmpty());
    lblKlassenTitel->setVisible(art != 0);
    PFallschutz->setVisible(!platzArt);
    PLetzterBefund->setVisible(!platzArt && !neu);
    BtnArtikel->setVisible(!platzArt);
    PUmzug->setVisible(!platzArt && !neu);
    EdReihenfolge->setVisible(art != 0);
    lblEntfernt->setVisible(!EdEntfernt->text().isEmpty());
    EdEntfernt->setVisible(!EdEntfernt->text().isEmpty());
    PKopf->setStyleSheet(art == 0 ? QStringLiteral("QFrame#PKopf { background: #C1E0FF; }")
                                  : QStringLiteral("QFrame#PKopf { background: #F0F8FF; }"));
    findChild<QLabel*>(QStringLiteral("lblObjektTitel"))->setVisible(!platzArt);

    if (neu) {
        LblPlatz->setText(platzArt ? QStringLiteral("Anlage neuer ") + (art == 0 ? QStringLiteral("LAGERPLATZ") : QStringLiteral("PLATZ"))
                                   : platzName_);
        lblGeraet->clear();
        lblObjektArt->setText(objektArtText(art, {}));
        LblPlatz->setStyleSheet(QStringLiteral("color: #0000C0;"));
        // A new record has no row to read, as anlegen has reset satz_; all that follows depends on
        // the stored row.
        return;
    }
    if (!satz_) {
        lblObjektArt->setText(QStringLiteral("PLATZ"));
        return;
    }
    const db::Row& r = *satz_;
    QString kategorie;
    if (art == 1) {
        try {
            // Only a playground has a category to look up. If that fails, the message is shown and
            // the header goes on without the category.
            kategorie = Lies_OArt(dm_, r.str(QStringLiteral("ObjektKlasse")));
        } catch (const db::DbError&) {
            MessageService::error(QStringLiteral("Fehler <Obj_058 6159>:\r\n\r\nDie Abfrage \"Kurztext\" einen Fehler"));
        }
    }
    lblObjektArt->setText(objektArtText(art, kategorie));
    LblPlatz->setText(platzName_);
    lblGeraet->setText(platzArt ? (art == 0 ? QStringLiteral("Lagerplatz-Daten") : QStringLiteral("Platz-Daten"))
                                : r.str(QStringLiteral("ObjektBezeichnung")));
    lblGeraet->setStyleSheet(platzArt ? QString() : QStringLiteral("color: #0000C0;"));
    PZeiger->setText(positionsText(dm_, platzArt, r.toInt(QStringLiteral("oGruppe")), r.toInt(QStringLiteral("OLfdNr"))));
    lblPosition->setText(art == 0 ? QStringLiteral("(Lager-Platz)")
                                  : auswahl_.nurPlaetze ? QString() : QStringLiteral("(innerh. Platz)"));
    // The number of objects comes from the row of the list, not from the record. The index is
    // checked because the list can be empty or shorter than the last position, and the row carries
    // that number for places only.
    if (aktZeile_ >= 0 && aktZeile_ < modell_->rowCount() && platzArt) {
        const int n = modell_->row(aktZeile_).toInt(QStringLiteral("AnzObjekte"));
        LblObjektAnzahl->setText(QStringLiteral("%1 Objekte").arg(n));
    }
    const int fk = r.toInt(QStringLiteral("Fehlerklasse"));
    lblFK_O->setText(art == 0 ? QString() : QStringLiteral("FK %1").arg(fk));
    // Level 9 stands for no light here. The letter sets the calculation apart from that of the
    // last finding in anzeigen, which passes 'B' and the class of the finding.
    const int stufe = ampelStufe('O', fk, {}, {}, {});
    ImgAmpel_O->setPixmap(art == 0 || stufe == 9 ? QPixmap() : ampelBild(stufe).pixmap(16));
    // a removal shows before a lock
    const QDate entfernt = r.date(QStringLiteral("EntferntDat")), gesperrt = r.date(QStringLiteral("SperrDatum"));
    bool rot = false;
    if (entfernt.isValid()) {
        lblSperrHinweis->setText(QStringLiteral(">> Entfernt: ") + entfernt.toString(QStringLiteral("dd.MM.yyyy")));
        rot = true;
    } else if (gesperrt.isValid()) {
        lblSperrHinweis->setText(QStringLiteral(">> Gesperrt: ") + gesperrt.toString(QStringLiteral("dd.MM.yyyy")));
        rot = true;
    }
    LblPlatz->setStyleSheet(rot ? QStringLiteral("color: #C00000;") : QStringLiteral("color: #0000C0;"));
    // pages that belong to one kind, or to a customer database of its own
    for (int i = 0; i < PageControl1->count(); ++i) {
        const QString name = PageControl1->widget(i)->objectName();
        // With a customer database of its own the two pages are left as they were set elsewhere.
        // Otherwise the reports belong to places, and the counters page follows the check box, not
        // the stored column.
        if (name == QLatin1String("TSBerichte") && !extern_()) PageControl1->setTabVisible(i, platzArt);
        if (name == QLatin1String("TSZaehler") && !extern_()) PageControl1->setTabVisible(i, CBZaehler->isChecked());
    }
}

ObjektBezug TFrm_SPP_Objekte_2::bezug() const {
    ObjektBezug b;
    b.externeDb = extern_();
    b.vArt = aufruf_.v_art;
    // Without a stored record the pages learn only the database and the kind of call; the number
    // keeps its default. A new record counts as none, although aktNr_ still holds the number shown
    // before.
    if (!satz_ || states_[kSatz].modus() == Modus::Neu) return b;
    const db::Row& r = *satz_;
    b.lfdNr = aktNr_;
    b.platz = aktSpp_;
    b.objektArt = r.toInt(QStringLiteral("ObjektArt"));
    b.oLfdNr = r.toInt(QStringLiteral("OLfdNr"));
    b.oGruppe = r.toInt(QStringLiteral("oGruppe"));
    b.klassenId = r.toInt(QStringLiteral("ObjektKlassenId"));
    b.fehlerklasse = r.toInt(QStringLiteral("Fehlerklasse"));
    b.platzName = platzName_;
    b.objektName = b.objektArt < 2 ? QString() : r.str(QStringLiteral("ObjektBezeichnung"));
    b.objektId = r.str(QStringLiteral("ObjektIdNr"));
    b.entfernt = r.date(QStringLiteral("EntferntDat"));
    b.gesperrt = r.date(QStringLiteral("SperrDatum"));
    b.geloescht = r.date(QStringLiteral("LoeDat"));
    // Compared as text, not as a number: "9" comes after "8" and counts, while an empty value or
    // "1" does not.
    b.dauerhaftEntfernt = r.str(QStringLiteral("Dauer_Entf")).trimmed() > QLatin1String("8");
    return b;
}

// The active page's rows follow the record shown. Rows typed on the page stay while the same record
// is shown again (after its save or a cancel); before another record the guard asks.
void TFrm_SPP_Objekte_2::seiteZeigen() {
    QWidget* w = PageControl1->currentWidget();
    if (w->objectName() == QLatin1String("TSBerichte")) berichteLesen();
    if (w->objectName() == QLatin1String("TSDokumente")) dokumenteLesen();
    const ObjektBezug b = bezug();
    for (Seite& s : seiten_) {
        if (s.tab != w) continue;
        // For the same record typed rows stay without a question. For another one seitenGesichert
        // decides, and if the rows are still pending the page keeps both them and the number in
        // gezeigt, so the next call asks again.
        if (s.seite->geaendert() && (s.gezeigt == b.lfdNr || !seitenGesichert())) continue;
        s.seite->zeige(b);
        s.gezeigt = b.lfdNr;
    }
}

void TFrm_SPP_Objekte_2::seitenWechsel(int index) {
    if (laden_) return;
    // leaving a page with unsaved rows: "Ja" goes back to it to save them, "Nein" drops them
    for (const Seite& s : seiten_) {
        if (s.tab == PageControl1->widget(index) || !s.seite->geaendert()) continue;
        if (MessageService::confirm(s.seite->verlassenFrage(s.titel))) {
            // Going back to the page would raise the page signal again and run this function a
            // second time, with the same question; the blocker prevents that.
            const QSignalBlocker b(PageControl1);
            PageControl1->setCurrentWidget(s.tab);
            return;
        }
        s.seite->verwirf();
    }
    // switching pages while editing saves the record and goes on editing it
    const Modus m = states_[kSatz].modus();
    if ((m == Modus::Aendern || m == Modus::Neu) && states_.geaendert()) {
        // By now the tab has already changed. After a refused save speichern itself turns to the
        // first page and the field concerned, so nothing more may be shown here.
        if (!speichern()) return;
        aendern();
    }
    if (PageControl1->widget(index)->objectName() == QLatin1String("TSKartei")) {
        karteiOeffnen();
        return;
    }
    // The page "Details" is recognised as the parent of the district box, which its layouts place
    // directly on that page. Moving the box into a panel of its own would break this test.
    if (PageControl1->widget(index) == CB_AdrOZusatz->parentWidget() && states_[kSatz].modus() == Modus::Aendern)
        states_[kAdresse].wechsle(Modus::Aendern);
    seiteZeigen();
    befehleSetzen();
}

void TFrm_SPP_Objekte_2::felderOffen(bool offen) {
    // the customer only while the stored one is gone, and never for a new record: it takes its playground's
    const bool kunde = offen && kundeFehlt_ && states_[kSatz].modus() == Modus::Aendern;
    // Three rules in one expression: the customer follows kunde, the town and district field is
    // locked in any case, and the others follow offen. While a record with an existing customer is
    // edited, EdKunde therefore stays locked although the fields around it open.
    for (const auto& [spalte, e] : felder_) core::nurLesen(e, e == EdKunde ? !kunde : !offen || e == EdOrtOT);
    BtnKunde->setEnabled(kunde);
    for (const auto& [spalte, e] : adresse_) core::nurLesen(e, !offen);
    // A combo box has no read-only state, so the boxes are disabled as a whole.
    for (QComboBox* b : {PLATZKATEGORIE, OBJEKTKLASSE, FALLSCHUTZ, CB_AdrOZusatz}) b->setEnabled(offen);
    for (QWidget* w : std::initializer_list<QWidget*>{SB_Fallschutz, BtnObjektsuche, CBZaehler, BtnArtikel, BtnGPS}) w->setEnabled(offen);
    // Map and site plan only show something, so they depend on a record being there and not on the
    // editing.
    BtnKarte->setEnabled(satz_.has_value());
    BtnLageplan->setEnabled(satz_.has_value() && !extern_());
    zusatz_->setzeBearbeitbar(offen);
    beschreibung_->setzeBearbeitbar(offen);
    bilder_->setzeBearbeitbar(offen);
    schild_->setzeBearbeitbar(offen);
}

// ---- commands ----------------------------------------------------------------------------------------

void TFrm_SPP_Objekte_2::anlegen() {
    // on the page "Dokumente" the command files a document for the record instead
    if (PageControl1->currentWidget()->objectName() == QLatin1String("TSDokumente")) {
        if (!offenFuerEingabe()) dokumentAblegen();
        return;
    }
    if (!darfWechseln()) return;
    // The list on screen decides what is created: on the list of playgrounds a place, of the kind
    // the window was called for, and on the list of objects an object for the playground aktSpp_.
    const bool platz = auswahl_.nurPlaetze;
    const QString frage = platz ? neuerPlatzFrage(aufruf_.lagerplaetze()) : neuesObjektFrage(platzName_);
    if (!MessageService::confirm(frage)) {
        if (platz) lblPosition->setText(aufruf_.lagerplaetze() ? QStringLiteral("(LAGERPLATZ)") : QStringLiteral("(PLATZ)"));
        return;
    }
    if (!states_[kSatz].wechsle(Modus::Neu)) return;
    states_[kAdresse].wechsle(Modus::Neu);
    // While the mode is Neu, kopfZeigen, eingabe and speichern take the kind from here, so it has
    // to be set before any of them runs.
    neuArt_ = platz ? aufruf_.akt_objart() : 2;
    laden_ = true;
    if (platz) {
        leeren();
        platzName_.clear();
        kategorieFuellen();
        // The box is not visible for a storage place, but eingabe takes the class from its text,
        // so this is what goes into the save.
        if (neuArt_ == 0) PLATZKATEGORIE->setEditText(QStringLiteral("LAGERPLATZ"));
    } else {
        // an object shows its playground's address on "Details"; only the record fields start empty
        leeren(false);
        objektklasseFuellen();
        try {
            // Only a suggestion: if it cannot be read, the message appears, the field stays empty
            // and the object can still be entered.
            EdReihenfolge->setText(QString::number(vorgeschlageneReihenfolge(dm_, aktSpp_)));
        } catch (const db::DbError& e) {
            MessageService::error(core::datenbankFehler(e));
        }
        // eingabe hands over the address of a new record even when nobody typed in it, so the
        // playground's address has to stand in the fields and not only on screen as a hint.
        if (const db::Rows a = core::SQL_VAKO012(dm_, aktSpp_); !a.isEmpty()) {
            core::fuelleFelder(adresse_, a.first());
            CB_AdrOZusatz->setEditText(a.first().str(QStringLiteral("Adr_OZusatz")));
        }
    }
    satz_.reset();
    // Carries nothing but the kind, so the description panel shows the fields for it without any
    // stored text.
    ObjektBezug leer;
    leer.objektArt = neuArt_;
    beschreibung_->zeige(leer);
    bilder_->leere();   // a new record gets pictures once it is saved
    schild_->hide();
    for (QLabel* l : {PZeiger, LblObjektAnzahl, lblFK_O, ImgAmpel_O, lblSperrHinweis}) l->clear();
    laden_ = false;
    // There is no row behind a new record, so the values remembered from the record before are
    // dropped; otherwise a field could pass as left alone and bring back a foreign value.
    bindung_.gelesen({});
    kopfZeigen();
    befehleSetzen();
    PageControl1->setCurrentIndex(0);
    (platz && neuArt_ == 1 ? static_cast<QWidget*>(PLATZKATEGORIE) : EdBezeichnung)->setFocus();
}

void TFrm_SPP_Objekte_2::aendern() {
    if (aktNr_ <= 0 || !satz_) return;
    // A storage place can be changed only when the window was called for storage places. From the
    // other call it is shown, and the user gets a message.
    if (satz_->toInt(QStringLiteral("ObjektArt")) == 0 && !aufruf_.lagerplaetze()) {
        MessageService::warning(kLagerplatzNichtHier);
        return;
    }
    if (!states_[kSatz].wechsle(Modus::Aendern)) return;
    states_[kAdresse].wechsle(Modus::Aendern);
    // on "Details" an empty address takes the playground's name and the own company's town (the
    // address is the playground's, also when an object is shown)
    if (PageControl1->currentWidget()->objectName() == QLatin1String("TSDetail")) {
        // The suggestions are set as the form's own filling and then reported once for the address
        // as a whole. With the street empty and the town present, only the street is replaced. The
        // report comes in any case, so an edit begun on this page hands the address to the save.
        laden_ = true;
        if (EdStrasse->text().isEmpty()) EdStrasse->setText(platzName_);
        if (EdPlz->text().isEmpty()) EdPlz->setText(dm_.FPLZ);
        if (EdOrt->text().isEmpty()) EdOrt->setText(dm_.FOrt);
        laden_ = false;
        states_[kAdresse].getippt();
    }
    befehleSetzen();
    EdBezeichnung->setFocus();
}

void TFrm_SPP_Objekte_2::kundeWaehlen() {
    const core::KundIdentErg k = core::pickContact(this, dm_, QLatin1Char('K'), QLatin1Char('O'), false, QString());
    if (k.Erg_LfdNr <= 0) return;
    EdKunde->setText(QString::number(k.Erg_LfdNr));
    // The first name line is shown when it is not blank, otherwise the short name. The red of a
    // missing customer goes, but kundeFehlt_ stays until the record is read again, so the choice
    // can still be corrected.
    LblKunde->setText((k.Erg_Name1.trimmed().isEmpty() ? k.Erg_SName : k.Erg_Name1).trimmed());
    LblKunde->setStyleSheet({});
    states_[kSatz].getippt();
}

ObjektEingabe TFrm_SPP_Objekte_2::eingabe() const {
    ObjektEingabe e;
    // the customer in its column's form (the field shows its number); left alone, as read
    if (core::Record gebunden; !bindung_.werte(gebunden)) e.felder.set(QStringLiteral("LfdNr_VAKO001"), gebunden.value(QStringLiteral("LfdNr_VAKO001")));
    e.felder.set(QStringLiteral("ObjektBezeichnung"), EdBezeichnung->text());
    e.felder.set(QStringLiteral("ObjektStandort"), EdStandort->text());
    e.felder.set(QStringLiteral("ObjektIdNr"), EdIdent->text());
    e.felder.set(QStringLiteral("KoordN"), EdKoordN->text());
    e.felder.set(QStringLiteral("KoordO"), EdKoordO->text());
    e.felder.set(QStringLiteral("Fallschutz"), FALLSCHUTZ->currentText());
    // With neither a new record nor a row the kind is taken as 1, as in speichern; the two must
    // agree, because the class is read from a different box for each kind.
    const bool platzArt = (states_[kSatz].modus() == Modus::Neu ? neuArt_ : (satz_ ? satz_->toInt(QStringLiteral("ObjektArt")) : 1)) < 2;
    e.klasse = platzArt ? PLATZKATEGORIE->currentText() : EdKlasse->text();
    // The class number belongs to the catalogue of objects, so a place hands over an empty one.
    // For an object it is empty too when the class was picked from the box's own list.
    e.klassenNr = platzArt ? QString() : lbloklasse->text();
    e.reihenfolge = EdReihenfolge->text();
    e.ortsteil = CB_AdrOZusatz->currentText();
    e.zaehler = CBZaehler->isChecked();
    beschreibung_->eingabeIn(e);
    zusatz_->eingabeIn(e);
    // An address left out means that nobody touched it. For an object the fields show the
    // playground's address, so a change made here concerns the playground.
    if (states_[kAdresse].geaendert() || states_[kSatz].modus() == Modus::Neu)
        e.adresse = Adresse{EdStrasse->text(), EdZusatz->text(), EdPlz->text(), EdOrt->text(), CB_AdrOZusatz->currentText()};
    return e;
}

bool TFrm_SPP_Objekte_2::speichern() {
    if (states_[kSatz].modus() != Modus::Neu && states_[kSatz].modus() != Modus::Aendern) return false;
    SpeicherKontext k;
    k.modus = states_[kSatz].modus();
    k.lfdNr = aktNr_;
    k.objektArt = k.modus == Modus::Neu ? neuArt_ : (satz_ ? satz_->toInt(QStringLiteral("ObjektArt")) : 1);
    // Only a new object needs to be told its playground; a new place and a changed record pass 0.
    k.platz = k.modus == Modus::Neu && neuArt_ >= 2 ? aktSpp_ : 0;
    if (k.modus == Modus::Aendern && satz_) k.gelesen = gelesenerSatz(*satz_);
    if (k.modus == Modus::Aendern && adresse_gelesen_)
        k.adresseGelesen = {core::Record::fromRow(*adresse_gelesen_), QStringLiteral("Die Adresse des Spielplatzes ") + platzName_};
    // descriptions typed on "Details" are written inside the record's save
    k.danach = [this](int lfdNr) {
        // The number arrives as an argument because a new record has none before its row is
        // written. A description without changes is not written.
        if (beschreibung_->geaendert()) beschreibung_->schreibe(dm_, lfdNr);
    };
    // a typed number the column cannot hold as typed is refused naming its field
    if (core::Record gebunden; const auto nein = bindung_.werte(gebunden)) {
        MessageService::error(nein->message());
        // The page is changed first because a field on a hidden page cannot take the focus.
        PageControl1->setCurrentIndex(0);
        bindung_.fokus(nein->field());
        return false;
    }
    ObjektEingabe e = eingabe();
    if (k.modus == Modus::Aendern) e.wieBeimLesen = bindung_.wieBeimLesen();
    const SpeicherErgebnis r = speichereObjekt(dm_, e, k);
    if (r.isRefused()) {
        // the input stays as typed for correction
        MessageService::error(r.message);
        PageControl1->setCurrentIndex(0);
        core::fokusAufSpalte(felder_, r.field);
        return false;
    }
    // A refusal concerns a field and leads to it, while a failure concerns the write and only
    // shows the error. Both return before the states change, so the form stays in input and the
    // save can be tried again.
    if (r.isFailed()) {
        core::zeigeSchreibFehler(r);
        return false;
    }
    if (!r.hinweis.isEmpty()) MessageService::warning(r.hinweis);
    // The input has to end before the list is read: reading it shows the saved row, and as long as
    // the mode is Neu, kopfZeigen and bezug would treat that row as one not stored yet.
    states_[kSatz].gespeichert();
    states_[kAdresse].gespeichert();
    beschreibung_->gespeichert();
    // the list goes to the saved row's playground and shows its objects, with no filter that hides the
    // saved row: the present rows (the removed view for a row saved as permanently removed), and the
    // playground list without a district the playground is not in
    const int lfdNr = int(r.key);
    aktSpp_ = r.gruppe;
    listeFuer(lfdNr, r.gruppe);
    if (k.objektArt < 2 && !auswahl_.ortsteile.contains(e.ortsteil)) auswahl_.ortsteile.clear();
    titelSetzen();
    // Blocks the page signal until the function returns, so that a change of tabs caused by
    // reading the list does not start seitenWechsel, which could call this function again.
    const QSignalBlocker b(PageControl1);
    listeLesen(lfdNr);
    befehleSetzen();
    return true;
}

void TFrm_SPP_Objekte_2::abbrechenOhneFrage() {
    states_.verworfen();
    const QSignalBlocker b(PageControl1);
    PageControl1->setCurrentIndex(0);
    // The row comes from the position in the list, not from aktNr_, so a broken-off new record
    // leads back to the row selected before. With no valid position the form is emptied.
    if (aktZeile_ >= 0 && aktZeile_ < modell_->rowCount()) anzeigen(modell_->row(aktZeile_).toInt(QStringLiteral("LfdNr")));
    else anzeigen(0);
    befehleSetzen();
}

void TFrm_SPP_Objekte_2::abbrechen() {
    if (states_.geaendert() && !MessageService::confirmDestructive(kVerwerfenFrage)) return;
    abbrechenOhneFrage();
}

void TFrm_SPP_Objekte_2::loeschen() {
    if (aktNr_ <= 0 || !seitenGesichert()) return;
    LoeschPlan p;
    try {
        // The plan decides what the deletion means for this record and brings the question for it.
        // A warning may come with a plan that goes on as well as with one that ends here.
        p = loeschPlan(dm_, aktNr_, auswahl_.nurPlaetze);
    } catch (const db::DbError& e) {
        MessageService::error(e.message());
        return;
    }
    if (!p.warnung.isEmpty()) MessageService::warning(p.warnung);
    if (p.art == LoeschPlan::Art::Keine) return;
    // the status panel says "LOE" while the question is open
    const Modus vorher = states_[kSatz].modus();
    states_[kSatz].wechsle(Modus::Loeschen);
    befehleSetzen();
    if (!MessageService::confirmDestructive(p.frage)) {
        // the marking question's "Nein" ends the change; the removal question's leaves it as it was
        if (p.art == LoeschPlan::Art::Kennzeichnen && vorher != Modus::Info) {
            abbrechenOhneFrage();
            return;
        }
        // The mode goes back to Info and from there to the one before. Nothing is read again, so
        // input typed before the question is still in the fields.
        states_[kSatz].wechsle(Modus::Info);
        if (vorher != Modus::Info) states_[kSatz].wechsle(vorher);
        befehleSetzen();
        return;
    }
    const core::WriteResult r = loescheObjekt(dm_, p);
    // After "Ja" typed input is given up whatever the result, since it belongs to a record that
    // was to go. On a failure the row is read again and shows what is really stored.
    states_.verworfen();
    if (!r.ok()) {
        core::zeigeSchreibFehler(r);
        abbrechenOhneFrage();
        return;
    }
    titelSetzen();
    // After a place the list starts without a given record, as its number may be gone. After an
    // object it is read for the playground: deleting object 345 of playground 120 passes 120.
    listeLesen(p.objektArt < 2 ? 0 : p.gruppe);
    befehleSetzen();
}

void TFrm_SPP_Objekte_2::schliessen() {
    bool offen = states_.geaendert();
    // Unsaved rows on the pages count like input in the record, so one question covers them all.
    // After it both are dropped, and no page asks again while the window closes.
    for (const Seite& s : seiten_) offen = offen || s.seite->geaendert();
    if (offen && !MessageService::confirmDestructive(endeFrage(platzName_))) return;
    states_.verworfen();
    for (const Seite& s : seiten_) s.seite->verwirf();
    beenden(dm_);
    // Called once per window and only when it was opened with sufficient rights; beendet_ keeps a
    // second close from repeating it.
    if (rechtOk_ && !beendet_) core::APZTabelle(dm_, 0, QStringLiteral("Objekte-Vw"));
    beendet_ = true;
    Erg_LfdNr = aktNr_;
    // The window closes with Rejected in every case, so the result lies in Erg_LfdNr, the number
    // of the record shown last, and not in the dialog code.
    done(QDialog::Rejected);
}


} // namespace playgrounds
