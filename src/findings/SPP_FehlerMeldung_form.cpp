/*
 * Runs the modal dialog in which the citizen reports of one object are listed, entered, changed,
 * deleted and given a picture. The selected list row is the source: leseListe reads the rows,
 * zeigeZeile copies one into the inputs, eingabe collects them again and speichern writes them,
 * then the list is read anew. v_stat holds the state: 'B' browsing, 'E' changing, 'N' new;
 * einfuegen_ says that a save appends. laden_ must be set while code fills the inputs, so that
 * this does not count as typing, and geaendert_ decides whether leaving asks about the input.
 */
#include "findings/SPP_FehlerMeldung_form.h"

#include "core/FeldBindung_form.h"
#include "platform/DateiName.h"
#include "core/BildAblage.h"
#include "core/APZTabelle.h"
#include "core/DataModule.h"
#include "core/DokumentAblage.h"
#include "core/DatumFeld_form.h"
#include "core/EditState.h"
#include "core/FormBits_form.h"
#include "core/Grid.h"
#include "core/Grid_form.h"
#include "core/KundIdentErg.h"
#include "core/UnivScreen.h"
#include "core/WindowRegistry.h"
#include "findings/Befund_Aufrufe_form.h"
#include "findings/Befund_Auswahl.h"
#include "platform/DateText.h"
#include "platform/MessageService.h"
#include "platform/PathMapping.h"
#include "platform/Process.h"
#include "playgrounds/SPP_Objekte_2_Bilder.h"
#include "playgrounds/SPP_Objekte_2_form.h"

#include <QButtonGroup>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QPixmap>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace findings {

using platform::MessageService;

namespace {
// Shown by kontakt() when a contact was picked while the window is in state 'B'; the picked
// contact is then dropped.
const QString kNichtImAenderungsmodus = QStringLiteral(
    "Hinweis:\r\n\r\nSie befinden sich nicht im Änderungsmodus!\r\nDer gewählte Inhalt wird NICHT übernommen!");

// The constructor passes this name to APZTabelle with 1 and the destructor with 0, so both calls
// speak of the same function.
const QString kFunktion = QStringLiteral("SPP-Buergermeld");

QLineEdit* melderFeld(const QString& name) {
    QLineEdit* e = core::edit(name, 50);
    return e;
}

// The folders of a report's picture, by the one picture rule: those of the customer of the reported
// object; a picture `name` stored before under the active customer or in the store itself is found there.
using MeldungOrdner = BildOrdner;
// Showing, importing and the check before deleting all take a report's folders from here, so they
// look in the same place. An empty `name` is passed for a report that has no picture yet.
MeldungOrdner meldungOrdner(core::TDataModule01& dm, int objekt, const QString& name) {
    return bildOrdnerMit(dm, objektKunde(dm, objekt), name);
}

} // namespace

// The steps build on each other: widgets first, then the signal connections, then the object's
// data and the header, and last the list, whose selected row fills the inputs. `k.meldung` becomes
// the row to select; with 0 the first row is taken, which is the newest report.
TFrm_SPP_FehlerMeldung::TFrm_SPP_FehlerMeldung(core::TDataModule01& dm, const MeldungKontext& k, QWidget* AOwner)
    : QDialog(AOwner), dm_(dm), k_(k), meldung_(k.meldung) {
    setObjectName(kFehlerMeldungWindow);
    setWindowTitle(QStringLiteral("Objekt-Meldung"));
    auto* layout = new QVBoxLayout(this);

    const BefundNavi navi = baueBefundNavi();
    wwNav_Close = navi.ende;
    wwNav_Insert = navi.neu;
    wwNav_Edit = navi.aendern;
    wwNav_Post = navi.speichern;
    wwNav_Delete = navi.loeschen;
    wwNav_Cancel = navi.abbruch;
    wwNav_Rep = core::knopf(QStringLiteral("wwNav_Rep"), QStringLiteral("Mangel beseit."));
    wwNav_Aufgaben = core::knopf(QStringLiteral("wwNav_Aufgaben"), QStringLiteral("Aufgaben"));
    auto* nav = new QHBoxLayout;
    for (QPushButton* b : navi.knoepfe() + QList<QPushButton*>{wwNav_Rep, wwNav_Aufgaben}) nav->addWidget(b);
    nav->addStretch();
    PVStatus = core::label(QString(), QStringLiteral("PVStatus"));
    nav->addWidget(PVStatus);
    layout->addLayout(nav);

    Lbl_Bez_1 = core::label(QString(), QStringLiteral("Lbl_Bez_1"));
    Lbl_Bez_2 = core::label(QString(), QStringLiteral("Lbl_Bez_2"));
    LblObjektIdNr = core::label(k_.objId, QStringLiteral("LblObjektIdNr"));
    layout->addWidget(Lbl_Bez_1);
    auto* kopfZeile = new QHBoxLayout;
    kopfZeile->addWidget(Lbl_Bez_2, 1);
    kopfZeile->addWidget(LblObjektIdNr);
    layout->addLayout(kopfZeile);

    PageControl1 = new QTabWidget;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* haupt = new QWidget;
    haupt->setObjectName(QStringLiteral("TSHaupt"));
    auto* g = new QGridLayout(haupt);
    const BefundText text = baueBefundText(g, QStringLiteral("Meldung"), QStringLiteral("Datum"), bindung_);
    wwDBEd_BKText = text.kurz;
    SBtn_Befund = text.vorlage;
    wwDBEd_PrfDatum = text.datum;
    wwDBRE_Befund = text.lang;
    auto* klassen = new QWidget;
    klassen->setObjectName(QStringLiteral("RGBewertung"));
    auto* kl = new QVBoxLayout(klassen);
    kl->addWidget(core::label(QStringLiteral("Vorläufige Fehlerklasse:")));
    // The button ids serve as the error class in both directions: zeigeZeile checks
    // button(Fehlerklasse) and eingabe returns checkedId() as the class. Id 0 is a real choice,
    // which speichern asks about, while -1 means that nothing was chosen and leaves the class
    // unset.
    RGBewertung = radioKnoepfe(this, kl, QStringLiteral("RGBewertung"),
                               {QStringLiteral("0  keine Angabe"), QStringLiteral("1  mangelfrei"), QStringLiteral("2  Pflegemangel"),
                                QStringLiteral("3  3 Monate"), QStringLiteral("4  1 Monat"), QStringLiteral("5  1 Woche"),
                                QStringLiteral("6   SOFORT")});
    g->addWidget(klassen, 0, 2, 3, 1);
    BtnAufgaben = core::knopf(QStringLiteral("BtnAufgaben"), QStringLiteral("Aufgabe"));
    BtnEntLoe = core::knopf(QStringLiteral("BtnEntLoe"), QStringLiteral("Löschen aufheben"));
    BtnEntLoe->hide();
    auto* unten = new QHBoxLayout;
    lblErst = core::label(QString(), QStringLiteral("lblErst"));
    lblAend = core::label(QString(), QStringLiteral("lblAend"));
    lblLoe = core::label(QString(), QStringLiteral("lblLoe"));
    lblLoeTitel = core::label(QStringLiteral("gelöscht:"), QStringLiteral("lblLoeTitel"));
    for (QWidget* w : QList<QWidget*>{core::label(QStringLiteral("erstellt:")), lblErst, core::label(QStringLiteral("geändert:")), lblAend,
                                      lblLoeTitel, lblLoe, BtnEntLoe})
        unten->addWidget(w);
    unten->addStretch();
    unten->addWidget(BtnAufgaben);
    g->addLayout(unten, 3, 0, 1, 3);
    // the four lights lie on one spot; the class shows one of them
    for (int i = 0; i < 4; ++i) {
        Ampel_Befund[i] = core::label(QString(), QStringLiteral("Ampel_Befund_%1").arg(i));
        Ampel_Befund[i]->setPixmap(playgrounds::ampelBild(i).pixmap(24));
        Ampel_Befund[i]->setToolTip(ampelHinweis(i));
        Ampel_Befund[i]->hide();
        g->addWidget(Ampel_Befund[i], 4, 0, Qt::AlignLeft | Qt::AlignBottom);
    }
    DBEd_BildNr = core::edit(QStringLiteral("DBEd_BildNr"));
    // The picture number is not typed: zeigeZeile, bildNeu and bildLoeschen set it, and setzeModus
    // reads this field to decide whether "Löschen" of the picture is possible.
    core::nurLesen(DBEd_BildNr, true);
    const BildBereich bild = baueBildBereich(DBEd_BildNr);
    ImgBefund_01 = bild.bild;
    BtnKamera = bild.kamera;
    BtnBildNeu = bild.neu;
    BtnBildLoe = bild.loeschen;
    g->addLayout(bild.layout, 0, 3, 3, 1);
    PageControl1->addTab(haupt, QStringLiteral("Meldung"));

    auto* detail = new QWidget;
    detail->setObjectName(QStringLiteral("TSDetail"));
    auto* d = new QGridLayout(detail);
    ed_mnname = melderFeld(QStringLiteral("ed_mnname"));
    ed_mvname = melderFeld(QStringLiteral("ed_mvname"));
    ed_mtel1 = melderFeld(QStringLiteral("ed_mtel1"));
    ed_mtel2 = melderFeld(QStringLiteral("ed_mtel2"));
    ed_mfax = melderFeld(QStringLiteral("ed_mfax"));
    ed_mmail = melderFeld(QStringLiteral("ed_mmail"));
    ed_mstrasse = melderFeld(QStringLiteral("ed_mstrasse"));
    ed_mplz = melderFeld(QStringLiteral("ed_mplz"));
    ed_mort = melderFeld(QStringLiteral("ed_mort"));
    const QList<std::pair<QString, QLineEdit*>> felder{{QStringLiteral("Name"), ed_mnname},     {QStringLiteral("Vorname"), ed_mvname},
                                                       {QStringLiteral("Telefon"), ed_mtel1},   {QStringLiteral("Mobil"), ed_mtel2},
                                                       {QStringLiteral("Fax"), ed_mfax},        {QStringLiteral("EMail"), ed_mmail},
                                                       {QStringLiteral("Strasse"), ed_mstrasse}, {QStringLiteral("PLZ"), ed_mplz},
                                                       {QStringLiteral("Ort"), ed_mort}};
    for (int i = 0; i < felder.size(); ++i) {
        core::addFeld(d, i, 0, felder.at(i).first, felder.at(i).second);
        // Name and Vorname (rows 0 and 1) can be typed; from row 2, Telefon, on the fields are
        // filled from a contact or a stored reporter. setzeModus switches just the first two, so
        // the lock set here stays in every state.
        if (i >= 2) core::nurLesen(felder.at(i).second, true);
    }
    BtnAdrSuche = core::knopf(QStringLiteral("BtnAdrSuche"), QStringLiteral("Kontakt"));
    d->addWidget(BtnAdrSuche, 0, 2);
    BtnBildAnzeige = core::knopf(QStringLiteral("BtnBildAnzeige"), QStringLiteral("Bild anzeigen"));
    d->addWidget(BtnBildAnzeige, 1, 2);
    PObjBild = core::label(QString(), QStringLiteral("PObjBild"));
    ImgObj = core::label(QString(), QStringLiteral("ImgObj"));
    ImgObj->setFixedSize(200, 150);
    ImgObj->setAlignment(Qt::AlignCenter);
    ImgObj->hide();
    d->addWidget(PObjBild, 2, 2);
    d->addWidget(ImgObj, 3, 2, 5, 1, Qt::AlignTop);
    PageControl1->addTab(detail, QStringLiteral("Kontaktdaten"));
    layout->addWidget(PageControl1);

    wwDBGrid020 = new QTableView;
    wwDBGrid020->setObjectName(QStringLiteral("wwDBGrid020"));
    model_ = new core::GridModel(dm_.db(), this);
    model_->setColumns(meldungSpalten());
    // A deleted row keeps the look geloeschtStil gave it. Otherwise the colour follows the last
    // class, Letzt_FK, and italics mark a completed report. Example: Fehlerklasse 4 with Letzt_FK
    // 1 is drawn in the colour of class 1 and italic; with Letzt_FK 4 or 0 it stays upright.
    model_->setStyleHook([](const db::Row& r, int, int) {
        core::GridStyle s;
        const int fk = r.toInt(QStringLiteral("Letzt_FK"));
        if (geloeschtStil(r, s)) return s;
        s.foreground = fk == 9 ? QColor(0xC0, 0xC0, 0xC0) : klassenFarbe(fk);
        s.italic = fk > 0 && fk != r.toInt(QStringLiteral("Fehlerklasse"));   // completed
        return s;
    });
    core::GridViewOptions opt;
    opt.activated = [this](int) { doppelklick(); };
    core::setupGridView(wwDBGrid020, model_, opt);
    layout->addWidget(wwDBGrid020, 1);

    // A view gets a new selection model when its model is set, so this connection has to come
    // after setupGridView. The previous row is handed on because zeileGewechselt may have to go
    // back to it; while leseListe moves the selection itself, laden_ keeps this quiet.
    connect(wwDBGrid020->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex&, const QModelIndex& vorher) {
                if (!laden_) zeileGewechselt(vorher.row());
            });
    // The handlers are given by position, in the order close, new, change, save, delete, cancel.
    verbinde(this, navi,
             {[this] { reject(); }, [this] { neu(); }, [this] { aendern(); }, [this] { pruefenUndSpeichern(); },
              [this] { loeschen(); }, [this] { abbruch(); }});
    connect(wwNav_Rep, &QPushButton::clicked, this, [this] { mangelBeseitigt(); });
    // Both task buttons lead to aufgaben: this one opens the tasks of the stored report as it is,
    // BtnAufgaben first saves a report that is being entered or changed.
    connect(wwNav_Aufgaben, &QPushButton::clicked, this, [this] { aufgaben(false); });
    connect(BtnAufgaben, &QPushButton::clicked, this, [this] { aufgaben(true); });
    connect(BtnAdrSuche, &QPushButton::clicked, this, [this] { kontakt(); });
    connect(SBtn_Befund, &QPushButton::clicked, this, [this] { vorlage(); });
    connect(BtnEntLoe, &QPushButton::clicked, this, [this] { wiederherstellen(); });
    connect(BtnKamera, &QPushButton::clicked, this, [this] { bildNeu(true); });
    connect(BtnBildNeu, &QPushButton::clicked, this, [this] { bildNeu(false); });
    connect(BtnBildLoe, &QPushButton::clicked, this, [this] { bildLoeschen(); });
    connect(BtnBildAnzeige, &QPushButton::clicked, this, [this] { zeigeBild(objektBild_, true); });
    // Picking a contact sets geaendert_, so its address survives the change of tab. Without typed
    // input the nine fields are emptied here while the contact number is kept.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int i) {
        // in insert state only a chosen contact is shown, unless the reporter is being typed: that stays
        if (i == 1 && einfuegen_ && !geaendert_) zeigeMelder(MeldungMelder{kontakt_, {}});
    });
    const auto markiere = [this] {
        if (!laden_) geaendert_ = true;
    };
    // textEdited and idClicked come from the user alone, but textChanged of the long text also
    // fires on setPlainText. Without the laden_ test in `markiere`, merely showing a row would
    // count as a change and bring up the question about unsaved input.
    for (QLineEdit* e : {wwDBEd_BKText, ed_mnname, ed_mvname}) connect(e, &QLineEdit::textEdited, this, markiere);
    connect(wwDBRE_Befund, &QPlainTextEdit::textChanged, this, markiere);
    wwDBEd_PrfDatum->geaendert = markiere;
    connect(RGBewertung, &QButtonGroup::idClicked, this, markiere);
    // Checking a button from code does not raise idClicked, so methods that do that call
    // setzeAmpel themselves.
    connect(RGBewertung, &QButtonGroup::idClicked, this, [this](int id) { setzeAmpel(id); });

    // Labels have no double-click signal and the line edit needs special treatment of an empty
    // field, so eventFilter handles the double-clicks of these three widgets.
    wwDBEd_BKText->installEventFilter(this);
    ImgBefund_01->installEventFilter(this);
    ImgObj->installEventFilter(this);

    core::TA_UnivScreen::Scale(this, 768);
    std::optional<db::Row> objekt;
    // If the object cannot be read, the window still opens: the header is then made from the
    // passed names alone, and the object's class and picture name stay empty.
    try {
        objekt = dm_.db().first(QStringLiteral("SELECT * FROM VAKO010 WHERE LfdNr=?"), {k_.objekt});
    } catch (const db::DbError&) {}
    kopf_ = meldungKopf(k_, objekt);
    if (objekt) {
        objektKlasse_ = objekt->str(QStringLiteral("ObjektKlasse"));
        objektBild_ = objekt->str(QStringLiteral("BildNr"));
        PObjBild->setText(objektBild_);
    }
    Lbl_Bez_1->setText(kopf_.zeile0);
    Lbl_Bez_2->setText(kopf_.zeile1);
    Lbl_Bez_2->setStyleSheet(kopf_.warnung ? QStringLiteral("color: red") : QStringLiteral("color: blue"));
    // These names live in the shared data module, so they stay set after this window is closed.
    dm_.GlNameEbene0 = kopf_.zeile0;
    dm_.GlNameEbene1 = kopf_.zeile1;
    leseListe(meldung_);
    // zeigeZeile changes the state just when it is not yet 'B', so this call is what gives the
    // buttons and fields their first setting. It follows leseListe because setzeModus looks at the
    // current row and the picture number.
    setzeModus(QLatin1Char('B'));
    core::APZTabelle(dm_, 1, kFunktion);
}

TFrm_SPP_FehlerMeldung::~TFrm_SPP_FehlerMeldung() { core::APZTabelle(dm_, 0, kFunktion); }

void TFrm_SPP_FehlerMeldung::registerWindow() {
    // The dialog lives on the stack for the length of exec(). Its two result fields are copied
    // into the WindowResult before it is destroyed, so the caller learns whether something was
    // saved and in which traffic-light group.
    core::WindowRegistry::add(kFehlerMeldungWindow, [](QWidget* parent, core::TDataModule01& dm, const QVariantList& args) {
        TFrm_SPP_FehlerMeldung f(dm, meldungKontext(args), parent);
        const int code = f.exec();
        return core::WindowResult{code, {{QStringLiteral("b_Befund"), f.b_Befund}, {QStringLiteral("befund_ordnr"), f.befund_ordnr}}};
    });
}

// Gives a pointer to the selected row, null when there is none. Methods that read the list again
// take a copy of the row or its number first and do not use the pointer afterwards.
const db::Row* TFrm_SPP_FehlerMeldung::aktuelleZeile() const { return findings::aktuelleZeile(wwDBGrid020, model_); }

// Reads the list anew and selects report `auswahl`. The selection signal is suppressed meanwhile,
// so the inputs are filled once, by the zeigeZeile call at the end, even if the same row stays
// selected. A failed query hides the grid.
void TFrm_SPP_FehlerMeldung::leseListe(int auswahl) {
    laden_ = true;
    QString fehler;
    const bool ok = model_->setQuery(meldungListe(k_.objekt), &fehler);
    wwDBGrid020->setVisible(ok);
    if (ok) {
        // The search below runs over the rows held by the model, so all of them have to be fetched
        // first. Example: with the numbers 80, 57, 12 and auswahl 57, row 1 is selected; with 0 or
        // a number not in the list it is row 0.
        model_->fetchAll();
        int zeile = 0;
        for (int i = 0; i < model_->rows().size(); ++i)
            if (auswahl > 0 && model_->row(i).toInt(QStringLiteral("LfdNr")) == auswahl) zeile = i;
        if (!model_->rows().isEmpty()) wwDBGrid020->setCurrentIndex(model_->index(zeile, 0));
    }
    laden_ = false;
    zeigeZeile();
}

// Empties the text, date, class and reporter inputs, and through zeigeMelder also the contact
// number. The picture and meldung_ are left to the callers, zeigeZeile and neu, which reset them
// right after.
void TFrm_SPP_FehlerMeldung::leereEingaben() {
    laden_ = true;
    wwDBEd_BKText->clear();
    wwDBRE_Befund->clear();
    wwDBEd_PrfDatum->setDatum({});
    waehleKnopf(RGBewertung, -1);
    setzeAmpel(std::nullopt);
    for (QLabel* l : {lblErst, lblAend, lblLoe}) l->clear();
    zeigeGeloescht(false);
    zeigeMelder({});
    laden_ = false;
}

// Keeps three things in step: the contact number, the nine visible fields and the reporter as it
// was read. eingabe hands the last one back with the save, so a reporter must be shown through
// here and not by setting single fields.
void TFrm_SPP_FehlerMeldung::zeigeMelder(const MeldungMelder& m) {
    kontakt_ = m.kontakt;
    melder().zeige(m.melder);
    melderGelesen_ = m.melder.gelesen;
}

// The order of the fields is fixed: name, first name, two phone numbers, fax, mail, street,
// postcode, town. kontakt() fills its Melder in the same order.
MelderFelder TFrm_SPP_FehlerMeldung::melder() const {
    return {ed_mnname, ed_mvname, ed_mtel1, ed_mtel2, ed_mfax, ed_mmail, ed_mstrasse, ed_mplz, ed_mort};
}

// Runs after the selection has already moved. Without unsaved input the new row is simply shown,
// which also ends a change or insert state; with unsaved input the user has to agree to losing it.
void TFrm_SPP_FehlerMeldung::zeileGewechselt(int vorher) {
    if (v_stat != QLatin1Char('B') && geaendert_ && !MessageService::confirmDestructive(kEingabeVerwerfenFrage)) {
        // the input stays, and so does the row it belongs to: deleting or a picture must not hit the clicked one
        listenZeileZurueck(this, wwDBGrid020, vorher, laden_);
        return;
    }
    zeigeZeile();
}

// Fills all inputs from the selected row and ends in browsing state. Without a row everything is
// emptied and meldung_ becomes 0, so nothing can refer to a report shown before.
void TFrm_SPP_FehlerMeldung::zeigeZeile() {
    const db::Row* r = aktuelleZeile();
    if (!r) {
        leereEingaben();
        zeigeBild({});
        meldung_ = 0;
        return;
    }
    laden_ = true;
    meldung_ = r->toInt(QStringLiteral("LfdNr"));
    // This snapshot of the row goes back to speichereMeldung through eingabe, as the state on
    // which the user's change is based.
    gelesen_ = gelesenerBefund(*r);
    wwDBEd_BKText->setText(r->str(QStringLiteral("Kurztext")));
    wwDBRE_Befund->setPlainText(r->str(QStringLiteral("Befund1")));
    wwDBEd_PrfDatum->setDatum(r->date(QStringLiteral("Prf_Datum")));
    if (QAbstractButton* b = RGBewertung->button(r->toInt(QStringLiteral("Fehlerklasse")))) b->setChecked(true);
    setzeAmpel(r->toInt(QStringLiteral("Fehlerklasse")));
    // The second header line follows the selected report, while kopf_ keeps the text of the
    // object. A save therefore passes kopf_, but aufgaben passes what the label shows.
    Lbl_Bez_2->setText(r->str(QStringLiteral("TreeTitle")));
    lblErst->setText(platform::dateText(r->date(QStringLiteral("ErstDat"))));
    lblAend->setText(platform::dateText(r->date(QStringLiteral("AendDat"))));
    lblLoe->setText(platform::dateText(r->date(QStringLiteral("LoeDat"))));
    zeigeGeloescht(!r->isNull(QStringLiteral("LoeDat")));
    DBEd_BildNr->setText(r->str(QStringLiteral("BildNummer")));
    zeigeBild(r->str(QStringLiteral("BildNummer")));
    // A reporter that cannot be read is reported and shown empty; the report itself stays on
    // display.
    MeldungMelder m;
    try {
        m = ladeMeldungMelder(dm_, *r);
    } catch (const db::DbError& e) {
        MessageService::error(core::datenbankFehler(e));
    }
    zeigeMelder(m);
    laden_ = false;
    // Has to come after the inputs are filled: the binding remembers what they show now, and
    // wieBeimLesen later names the columns whose fields still show the same.
    bindung_.gelesen(gelesen_);
    geaendert_ = false;
    if (v_stat != QLatin1Char('B')) setzeModus(QLatin1Char('B'));
}

// The one place that switches the state, and with it buttons and write locks. `einfuegen` with 'E'
// is a taken-over report: it is edited like a stored one, but einfuegen_ makes the save append a
// row. A plain 'E' or 'B' clears einfuegen_ again.
void TFrm_SPP_FehlerMeldung::setzeModus(QChar m, bool einfuegen) {
    v_stat = m;
    einfuegen_ = m == QLatin1Char('N') || einfuegen;
    const bool b = m == QLatin1Char('B'), e = m == QLatin1Char('E'), n = m == QLatin1Char('N');
    // gemerkteArt_ is the inspection kind current when neu() last ran. Once it is "V", neither
    // "Neu" nor "Ändern" can be used after the return to browsing.
    const bool nurAnsehen = gemerkteArt_ == QLatin1String("V");
    core::zeigeModus(PVStatus, b ? core::Modus::Info : e ? core::Modus::Aendern : core::Modus::Neu);
    wwNav_Insert->setEnabled(b && !nurAnsehen);
    wwNav_Edit->setEnabled(b && !k_.info && !nurAnsehen);
    wwNav_Post->setEnabled((e || n) && !k_.info);
    // a taken-over report is not yet stored: "Löschen" would hit the older one
    wwNav_Delete->setEnabled(e && !k_.info && !einfuegen_);
    wwNav_Cancel->setEnabled(e || n);
    wwNav_Rep->setEnabled(b);
    wwNav_Aufgaben->setEnabled(b || k_.info);
    for (QWidget* w : QList<QWidget*>{wwDBEd_BKText, wwDBRE_Befund, wwDBEd_PrfDatum, ed_mnname, ed_mvname}) core::nurLesen(w, b);
    for (QAbstractButton* x : RGBewertung->buttons()) x->setEnabled(!b);
    for (QPushButton* x : {BtnAdrSuche, SBtn_Befund, BtnKamera, BtnBildNeu}) x->setEnabled(!b);
    // Reads the field as it is at this moment, so the number must be set before the state is
    // switched; bildNeu and bildLoeschen, which change it later, set this button themselves.
    BtnBildLoe->setEnabled(!b && !DBEd_BildNr->text().isEmpty());
    const db::Row* z = aktuelleZeile();
    // A deletion can be undone just in change state and on a stored row that carries a deletion
    // date.
    BtnEntLoe->setVisible(e && !einfuegen_ && z && !z->isNull(QStringLiteral("LoeDat")));
    if (!b) wwDBEd_BKText->setFocus();
}

// Collects the inputs for the check and for the save, without changing anything.
MeldungEingabe TFrm_SPP_FehlerMeldung::eingabe() const {
    MeldungEingabe e;
    // The read state is passed on just when it belongs to the report being saved. Example: row 57
    // was shown and "Neu" was pressed: gelesen_ still holds 57, but meldung_ is 0, so the new
    // report goes out without it.
    if (meldung_ > 0 && gelesen_.werte.toInt(QStringLiteral("LfdNr")) == meldung_) {
        e.gelesen = gelesen_;
        e.wieBeimLesen = bindung_.wieBeimLesen();
    }
    e.text = wwDBEd_BKText->text();
    e.bemerkung = core::memoText(wwDBRE_Befund);
    e.datum = wwDBEd_PrfDatum->datum();
    if (RGBewertung->checkedId() >= 0) e.klasse = RGBewertung->checkedId();
    e.kontakt = kontakt_;
    e.melder = melder().lies();
    if (meldung_ > 0) e.melder.gelesen = melderGelesen_;
    return e;
}

// Starts an empty report dated today. meldung_ becomes 0, so no stored report is meant any more.
void TFrm_SPP_FehlerMeldung::neu() {
    leereEingaben();
    zeigeBild({});
    kontakt_ = 0;
    meldung_ = 0;
    laden_ = true;
    wwDBEd_PrfDatum->setDatum(QDate::currentDate());
    laden_ = false;
    PageControl1->setCurrentIndex(0);
    // Must precede setzeModus, which derives the browse-only lock from it.
    gemerkteArt_ = dm_.GlAktPrfArt;
    setzeModus(QLatin1Char('N'));
    // An untouched new report can be left without a question.
    geaendert_ = false;
}

// A deleted report: "gelöscht:" in red, its texts italic and struck out.
void TFrm_SPP_FehlerMeldung::zeigeGeloescht(bool geloescht) {
    lblLoeTitel->setStyleSheet(geloescht ? QStringLiteral("color: red") : QString());
    for (QWidget* w : QList<QWidget*>{wwDBEd_BKText, wwDBRE_Befund}) {
        QFont f = w->font();
        f.setItalic(geloescht);
        f.setStrikeOut(geloescht);
        w->setFont(f);
    }
}

// Shows the light of the class's group and hides the others. Without a class the group is -1,
// which matches no index from 0 to 3, so no light remains.
void TFrm_SPP_FehlerMeldung::setzeAmpel(std::optional<int> klasse) {
    const int an = klasse ? ampelGruppe(*klasse) : -1;
    for (int i = 0; i < 4; ++i) Ampel_Befund[i]->setVisible(i == an);
}

void TFrm_SPP_FehlerMeldung::doppelklick() {
    if (k_.vStatus == QLatin1Char('I')) return;
    // typed input kept by the row change before: neither a take-over nor browsing replaces it
    if (v_stat != QLatin1Char('B') && geaendert_) return;
    const db::Row* z = aktuelleZeile();
    if (!z) return;
    // Copied because mangelBeseitigt below reads the list again; the question and the take-over
    // still need the row that was double-clicked.
    const db::Row r = *z;
    const MeldungDoppelklick d = meldungDoppelklick(r, gemerkteArt_, dm_.GlAktPrfArt);
    if (d.erledigen) mangelBeseitigt();
    if (k_.info) return;   // nothing of it could be saved
    // Takes over the texts and the class only. Date and reporter come from neu(): today, and an
    // empty reporter.
    if (d.uebernahmeFrage && MessageService::confirm(meldungUebernahmeFrage(r))) {
        neu();
        laden_ = true;
        wwDBEd_BKText->setText(r.str(QStringLiteral("Kurztext")));
        wwDBRE_Befund->setPlainText(r.str(QStringLiteral("Befund1")));
        const int klasse = r.toInt(QStringLiteral("Fehlerklasse"));
        if (QAbstractButton* b = RGBewertung->button(klasse)) b->setChecked(true);
        setzeAmpel(klasse);
        laden_ = false;
        // Change state with the insert mark: neu() has set meldung_ to 0 and the save appends a
        // report, so the older one stays as it is.
        setzeModus(QLatin1Char('E'), true);
        return;
    }
    if (d.modus == QLatin1Char('E')) aendern();   // the age checks of "Ändern" hold here too
    else if (v_stat != QLatin1Char('B')) setzeModus(QLatin1Char('B'));
}

// A warning may come with or without permission, so both are looked at separately. After a refusal
// the state is unchanged; bildNeu tests v_stat to find out.
void TFrm_SPP_FehlerMeldung::aendern() {
    const db::Row* r = aktuelleZeile();
    if (!r) return;
    const MeldungAendern a = meldungAendern(*r, dm_.GlZugriff);
    if (!a.warnung.isEmpty()) MessageService::warning(a.warnung);
    if (a.erlaubt) setzeModus(QLatin1Char('E'));
}

// Returns true just when the report was stored. reject relies on this to keep the window open;
// aufgaben and bildNeu run the same check themselves and then call speichern.
bool TFrm_SPP_FehlerMeldung::pruefenUndSpeichern() {
    if (const QString p = meldungsPlausi(eingabe()); !p.isEmpty()) {
        MessageService::warning(p);
        return false;
    }
    return speichern();
}

bool TFrm_SPP_FehlerMeldung::speichern() {
    // Taken once at the start: leseListe below fills the inputs from the database again, and the
    // learning step still needs the text as it was entered.
    const MeldungEingabe e = eingabe();
    if (e.datum.isValid() && e.klasse && *e.klasse == 0 && !MessageService::confirm(kMeldungOhneKlasseFrage)) {
        RGBewertung->button(0)->setFocus();
        return false;
    }
    // start mode "N": a save outside insert and edit state appends a new report
    const bool neueZeile = einfuegen_ || (v_stat == QLatin1Char('B') && k_.vStatus == QLatin1Char('N'));
    const MeldungErgebnis r = speichereMeldung(dm_, k_, kopf_, neueZeile ? 0 : meldung_, e);
    if (!r.ok()) {
        if (r.isRefused()) {
            MessageService::error(r.message);
            // A refusal names the field at fault, so the cursor can be put there; the state and
            // the input stay for another try.
            if (r.field == QLatin1String("Prf_Datum")) wwDBEd_PrfDatum->setFocus();
        } else {
            core::zeigeSchreibFehler(r);
        }
        return false;
    }
    b_Befund = true;
    befund_ordnr = r.ordnr;
    geaendert_ = false;
    setzeModus(QLatin1Char('B'));
    PageControl1->setCurrentIndex(0);
    // r.meldung is 0 when just the record-card entry was written; then the report selected before
    // is looked up again.
    leseListe(r.meldung > 0 ? r.meldung : meldung_);
    // The report is already stored here. A declined or failed template changes nothing about that,
    // and the method still returns true.
    if (dm_.GlLern == 1 && r.meldung > 0) {
        if (const auto v = meldungLernVorschlag(dm_, k_.objekt, e.text); v && MessageService::confirm(lernFrage(*v))) {
            const core::WriteResult w = schreibeStandardBefund(dm_, *v, e.bemerkung);
            if (w.ok()) MessageService::information(lernErfolg(v->text));
            else MessageService::error(w.message);
        }
    }
    return true;
}

// Deletes the selected report for good after a question, or marks it after a mere notice,
// depending on its age. Whatever the result, the window returns to browsing and pending input is
// dropped.
void TFrm_SPP_FehlerMeldung::loeschen() {
    const db::Row* z = aktuelleZeile();
    if (!z) return;
    const db::Row r = *z;
    const QString text = r.str(QStringLiteral("Kurztext"));
    const bool endgueltig = meldungEndgueltigLoeschbar(r);
    if (endgueltig) {
        if (!MessageService::confirmDestructive(meldungLoeschFrage(text))) return;
    } else {
        MessageService::warning(kMeldungNurMarkieren);
    }
    const core::WriteResult w = loescheMeldung(dm_, r.toInt(QStringLiteral("LfdNr")), endgueltig);
    if (w.ok()) MessageService::information(meldungGeloescht(text, endgueltig));
    else MessageService::error(meldungNichtGeloescht(text));
    geaendert_ = false;
    setzeModus(QLatin1Char('B'));
    // A report deleted for good has no row left to select, so the first one is taken; a marked one
    // stays selected and shows its deletion.
    leseListe(endgueltig ? 0 : r.toInt(QStringLiteral("LfdNr")));
}

// Drops the input by reading the stored row again. After "Neu" meldung_ is 0, so the first row of
// the list is shown.
void TFrm_SPP_FehlerMeldung::abbruch() {
    geaendert_ = false;
    setzeModus(QLatin1Char('B'));
    leseListe(meldung_);
}

void TFrm_SPP_FehlerMeldung::kontakt() {
    const core::KundIdentErg erg = core::pickContact(this, dm_, QLatin1Char('A'), QLatin1Char('U'), true, QString());
    // No contact was chosen.
    if (erg.Erg_LfdNr <= 0) return;
    if (v_stat == QLatin1Char('B')) {
        MessageService::warning(kNichtImAenderungsmodus);
        return;
    }
    // The nine values go by position, in the order of melder(). zeigeMelder also takes over the
    // contact number, which the save uses as the reporter.
    zeigeMelder(MeldungMelder{erg.Erg_LfdNr, Melder{erg.Erg_Name1, erg.Erg_name2, erg.Erg_Tel1, erg.Erg_Tel2, erg.Erg_Fax, erg.Erg_Mail,
                                                    erg.erg_strasse, erg.erg_plz, erg.erg_ort}});
    // Setting the fields from code raises no textEdited, so the change has to be noted here.
    geaendert_ = true;
}

// Hands the selected report to the completion window. If it cannot be found out whether tasks
// refer to the report, the step is refused as well.
void TFrm_SPP_FehlerMeldung::mangelBeseitigt() {
    const db::Row* z = aktuelleZeile();
    if (!z) return;
    const db::Row r = *z;
    const int nr = r.toInt(QStringLiteral("LfdNr"));
    try {
        if (meldungHatAufgaben(dm_, nr)) {
            MessageService::warning(kMeldungHatAufgaben);
            return;
        }
    } catch (const db::DbError& e) {
        MessageService::error(core::datenbankFehler(e));
        return;
    }
    // Names and values are two parallel lists of 15 entries paired by position: u_fk, the second
    // name, gets Fehlerklasse, and u_lfdnr020, the fifth, gets the report's number. An entry added
    // to one list needs its partner at the same place in the other.
    const core::WindowCall call{
        QStringLiteral("TFrm_SPP_Befund_Erl"),
        QStringLiteral("Befund-Verwaltung"),
        {QStringLiteral("u_objart"), QStringLiteral("u_fk"), QStringLiteral("u_lfdnr010"), QStringLiteral("u_lfdnr010_A"),
         QStringLiteral("u_lfdnr020"), QStringLiteral("u_lfdnr040"), QStringLiteral("u_sppname"), QStringLiteral("u_objname"),
         QStringLiteral("u_befundtext"), QStringLiteral("u_aufgabentext"), QStringLiteral("u_objid"), QStringLiteral("u_atrnrs"),
         QStringLiteral("u_prfdatum"), QStringLiteral("u_name"), QStringLiteral("u_info")},
        {k_.objArt, r.toInt(QStringLiteral("Fehlerklasse")), k_.objekt, k_.platz, nr, 0, k_.sppName, k_.objName,
         r.str(QStringLiteral("Kurztext")), QString(), k_.objId, r.str(QStringLiteral("AtrNrS")),
         platform::dateText(r.date(QStringLiteral("Prf_Datum"))), QString(), k_.info}};
    core::WindowRegistry::open(this, dm_, call);
    // The completion may have changed the row, so the list is read again whatever the window
    // returned.
    leseListe(nr);
}

// Opens the task window for the selected report. With `vorherSpeichern` a report being entered or
// edited is stored first, since a task needs its number; if that fails, no task window opens.
void TFrm_SPP_FehlerMeldung::aufgaben(bool vorherSpeichern) {
    const bool bearbeitet = vorherSpeichern && (v_stat == QLatin1Char('N') || v_stat == QLatin1Char('E'));
    if (bearbeitet) {
        if (const QString p = meldungsPlausi(eingabe()); !p.isEmpty()) {
            MessageService::warning(p);
            return;
        }
        if (!speichern()) return;
    }
    // Fetched after the save, because speichern reads the list again and selects the stored
    // report; a new one has its number from here on.
    const db::Row* z = aktuelleZeile();
    const int nr = z ? z->toInt(QStringLiteral("LfdNr")) : 0;
    QString text = z ? z->str(QStringLiteral("Kurztext")) : QString();
    // A report without short text borrows that of the last row, the oldest report in the list.
    if (text.isEmpty() && !model_->rows().isEmpty()) text = model_->rows().last().str(QStringLiteral("Kurztext"));
    AufgabenZiel a;
    try {
        // If this read fails, name, class and id of the object stay empty and the task window
        // opens all the same.
        if (const auto o = dm_.db().first(QStringLiteral("SELECT ObjektBezeichnung, LfdNr_Objektklasse, ObjektIdNr FROM VAKO010 WHERE LfdNr=?"),
                                          {k_.objekt})) {
            a.objektName = o->str(QStringLiteral("ObjektBezeichnung"));
            a.objektKlasse = o->str(QStringLiteral("LfdNr_Objektklasse"));
            a.objektId = o->str(QStringLiteral("ObjektIdNr"));
        }
    } catch (const db::DbError&) {}
    a.befundText = text;
    a.objekt = k_.objekt;
    a.ebene0 = Lbl_Bez_1->text();
    a.ebene1 = Lbl_Bez_2->text();
    a.datum = platform::dateText(QDate::currentDate());
    a.spp = k_.platz;
    a.fehlerklasse = z ? z->toInt(QStringLiteral("Fehlerklasse")) : 0;
    a.befund = nr;
    const core::WindowResult erg = oeffneAufgaben(this, dm_, a);
    if (!vorherSpeichern && erg.field(QStringLiteral("b_aufgabe")).toBool()) b_Befund = true;
    leseListe(nr);
    // This also clears einfuegen_, so the next save changes the stored report and does not append
    // a second one.
    if (bearbeitet) setzeModus(QLatin1Char('E'));   // the report stays open for a change, now as a stored row
}

void TFrm_SPP_FehlerMeldung::vorlage() {
    if (v_stat == QLatin1Char('B')) {
        MessageService::information(QStringLiteral("Nicht im Erfassungs- oder Änderungsmodus !"));
        return;
    }
    // The object's class selects which templates are offered. Choosing one replaces both the short
    // and the long text; the error class stays as set.
    const auto v = waehleVorlage(this, dm_, kBefundAuswahlWindow, objektKlasse_);
    if (!v) return;
    wwDBEd_BKText->setText(v->kurz);
    wwDBRE_Befund->setPlainText(v->lang);
    geaendert_ = true;
}

// Removes the deletion mark of the selected report. The button is offered in change state, and
// that state continues.
void TFrm_SPP_FehlerMeldung::wiederherstellen() {
    const db::Row* z = aktuelleZeile();
    if (!z || z->isNull(QStringLiteral("LoeDat"))) return;
    if (!MessageService::confirm(QStringLiteral("Verarbeitungs-Frage:\r\n\r\nSoll die am ") +
                                 z->dateTime(QStringLiteral("LoeDat")).toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) +
                                 QStringLiteral(" GELÖSCHTE Meldung wieder AKTIVIERT werden!")))
        return;
    const int nr = z->toInt(QStringLiteral("LfdNr"));
    const core::WriteResult w = stelleBefundWiederHer(dm_, nr);
    if (!w.ok()) {
        MessageService::error(w.message);
        return;
    }
    BtnEntLoe->hide();
    lblLoe->clear();
    zeigeGeloescht(false);
    // Refreshes this one row in place. leseListe would load the inputs anew and end the change
    // state, losing what was typed.
    model_->refresh(wwDBGrid020->currentIndex().row());
}

// A picture from the picture folder, else from the local copy: the report's into ImgBefund_01, the object's
// into ImgObj.
void TFrm_SPP_FehlerMeldung::zeigeBild(const QString& name, bool objekt) {
    // The object's picture is loaded on request by "Bild anzeigen", and its label stays hidden
    // until then. An empty name clears and hides the label without a message.
    QLabel* ziel = objekt ? ImgObj : ImgBefund_01;
    // Reset before the search, so that a double-click after a failed load does not open the
    // picture of the row shown before.
    if (!objekt) bild_ = {};
    ziel->setPixmap({});
    ziel->setVisible(!name.isEmpty());
    if (name.isEmpty()) return;
    MeldungOrdner m;
    if (objekt) {
        const playgrounds::BildOrdnerPaar o = playgrounds::bildOrdnerDesObjekts(dm_, k_.objekt);
        m = {o.bilder, o.lokal};
    } else {
        m = meldungOrdner(dm_, k_.objekt, name);
    }
    // The first folder that has the file wins, the picture folder before the local copy. A name
    // that dateiNameFehler objects to is treated like a missing file, and the error message
    // follows when both folders fail.
    for (const QString& ordner : {m.bilder, m.lokal}) {
        if (ordner.isEmpty()) continue;
        const QString pfad = QDir(platform::mapPath(ordner)).filePath(name);
        if (!platform::dateiNameFehler(name).isEmpty() || !QFileInfo::exists(pfad)) continue;
        // Scaled to fit the label without distortion: a picture of 1600 x 900 in a label of 200 x
        // 150 becomes 200 x 112.
        ziel->setPixmap(QPixmap::fromImage(core::bildLaden(dm_, ordner, name)).scaled(ziel->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        letztesBild_ = {ordner, name, pfad};
        if (!objekt) bild_ = letztesBild_;
        return;
    }
    MessageService::error(QStringLiteral("FEHLER  <PIC_R_001>\r\n\r\nDas angeforderte ") +
                          (objekt ? QStringLiteral("Objekt-Bild") : QStringLiteral("Befund-Bild")) + QStringLiteral(": >") + name +
                          QStringLiteral("\r\n< im Verzeichnis >") + m.bilder + QStringLiteral("<\r\nkann nicht gelesen werden!"));
}

// Imports a picture from the camera or a file and enters its name in the report. This is stored at
// once, not with "Speichern", so "Abbruch" does not take it back.
void TFrm_SPP_FehlerMeldung::bildNeu(bool kamera) {
    if (einfuegen_) {
        // the picture is named by the report's number
        if (const QString p = meldungsPlausi(eingabe()); !p.isEmpty()) {
            MessageService::warning(p);
            return;
        }
        if (!speichern()) return;
        // speichern has ended in browsing state, so change state is requested again. The age rules
        // may refuse it, and then no picture is taken.
        aendern();
        if (v_stat != QLatin1Char('E')) return;
    }
    const db::Row* z = aktuelleZeile();
    if (!z) return;
    const int nr = z->toInt(QStringLiteral("LfdNr"));
    const QString name = meldungBildName(*z);
    // stored by the customer of the reported object, or replacing the picture where it is
    const MeldungOrdner m = meldungOrdner(dm_, k_.objekt, z->str(QStringLiteral("BildNummer")).isEmpty() ? QString() : name);
    const QString ordner = m.bilder, lokal = m.lokal;
    // The folders may not exist yet. The local one is optional: an empty path is skipped.
    QDir().mkpath(platform::mapPath(ordner));
    if (!lokal.isEmpty()) QDir().mkpath(platform::mapPath(lokal));
    // The question comes when the report already has a picture and its file lies in the folder; a
    // number whose file is gone is replaced without asking.
    if (!z->str(QStringLiteral("BildNummer")).isEmpty() && QFileInfo::exists(QDir(platform::mapPath(ordner)).filePath(name)) &&
        !MessageService::confirmDestructive(kMeldungBildErsetzenFrage))
        return;
    const QString neu = importiereBild(this, dm_, kamera,
                                       {ordner, lokal, name, wwDBEd_BKText->text(), QStringLiteral("VAKO020"), nr, QString::number(k_.objekt)});
    // An empty name means that nothing was imported; the report keeps its old number.
    if (neu.isEmpty()) return;
    const core::WriteResult w = setzeBildNummer(dm_, nr, neu);
    if (!w.ok()) MessageService::error(w.message);
    model_->refresh(wwDBGrid020->currentIndex().row());
    DBEd_BildNr->setText(neu);
    zeigeBild(neu);
    // The number was set after the last setzeModus, which may have found the field empty and
    // locked this button.
    BtnBildLoe->setEnabled(v_stat != QLatin1Char('B'));
    geaendert_ = true;
}

// Deletes the report's picture at once, independent of "Speichern". The file is looked for before
// the question, so nobody confirms the deletion of a picture that is not there.
void TFrm_SPP_FehlerMeldung::bildLoeschen() {
    const db::Row* z = aktuelleZeile();
    const QString name = DBEd_BildNr->text();
    if (!z || name.isEmpty()) return;
    if (!QFileInfo::exists(QDir(platform::mapPath(meldungOrdner(dm_, k_.objekt, name).bilder)).filePath(name))) {
        MessageService::error(kMeldungBildFehlt);
        return;
    }
    if (!MessageService::confirmDestructive(kMeldungBildLoeschenFrage)) return;
    const core::WriteResult w = loescheMeldungBild(dm_, z->toInt(QStringLiteral("LfdNr")), name);
    if (!w.ok()) {
        MessageService::error(w.message);
        return;
    }
    model_->refresh(wwDBGrid020->currentIndex().row());
    DBEd_BildNr->clear();
    zeigeBild({});
    BtnBildLoe->setEnabled(false);
}

// Handles double-clicks before the widgets see them; returning true ends their processing. Events
// that match no case go on to QDialog.
bool TFrm_SPP_FehlerMeldung::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseButtonDblClick) {
        // Just an empty field is filled, so a double-click that selects a word in existing text
        // works as usual.
        if (o == wwDBEd_BKText && v_stat != QLatin1Char('B') && wwDBEd_BKText->text().isEmpty()) {
            wwDBEd_BKText->setText(QStringLiteral("ohne Befund"));
            geaendert_ = true;
            return true;
        }
        if (o == ImgBefund_01) {
            // Checked again at the click, because the file can have disappeared since it was
            // shown.
            if (!bild_.pfad.isEmpty() && QFileInfo::exists(bild_.pfad)) core::bildZeigen(dm_, bild_.ordner, bild_.name);
            else
                MessageService::error(QStringLiteral("Bild-FEHLER:\r\n\r\nDas Bild für das Objekt mit der laufenden Nr: ") +
                                      QString::number(k_.objekt) + QStringLiteral("\r\n wurde nicht gefunden."));
            return true;
        }
        if (o == ImgObj) {
            if (!letztesBild_.pfad.isEmpty() && QFileInfo::exists(letztesBild_.pfad)) core::bildZeigen(dm_, letztesBild_.ordner, letztesBild_.name);
            else MessageService::warning(QStringLiteral("Hinweis:\r\n\r\nDas für das Objekt abgelegte Bild kann nicht gefunden werden!"));
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// "Ende", Esc and the window's close button all arrive here. Without unsaved input the window
// closes at once; "Nein" closes it and drops the input.
void TFrm_SPP_FehlerMeldung::reject() {
    // "Ja" saves; a save that fails has said why and the window stays open with the input
    if (v_stat != QLatin1Char('B') && geaendert_ && MessageService::confirm(kEingabeSpeichernFrage) && !pruefenUndSpeichern()) return;
    QDialog::reject();
}

} // namespace findings
