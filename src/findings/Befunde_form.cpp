/*
 * Lists the findings of one object and lets the user add, change, delete and restore them. v_stat
 * holds the mode: B browses, E changes and N adds, and setzeModus enables the widgets to match.
 * leseListe reloads the list and ends in zeigeZeile, which loads the current row into the fields;
 * speichern collects them through eingabe, writes them and reloads. While code fills fields,
 * laden_ keeps the change handlers quiet; geaendert_ marks unsaved input and makes the window ask
 * before dropping it. befund_ is the number of the finding shown, 0 for a new one.
 */
#include "findings/Befunde_form.h"

#include "core/FeldBindung_form.h"
#include "core/BildAblage.h"
#include "core/DokumentAblage.h"
#include "core/Lesefehler.h"
#include "core/DataModule.h"
#include "core/DatumFeld_form.h"
#include "core/FormBits_form.h"
#include "core/Grid.h"
#include "core/Grid_form.h"
#include "core/UnivScreen.h"
#include "core/WindowRegistry.h"
#include "findings/Akt_Pruefung.h"
#include "findings/Befund_Aufrufe_form.h"
#include "findings/SPP_FehlerMeldung.h"
#include "findings/Sea_PrfObj.h"
#include "platform/DateText.h"
#include "platform/MessageService.h"
#include "platform/PathMapping.h"
#include "platform/Process.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QPixmap>
#include <QGridLayout>
#include <QGroupBox>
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

QString uebernehmenFrage(const QString& datum) {
    return QStringLiteral("Verarbeitungsfrage::\r\n\r\nSoll der Befundeintrag vom ") + datum + QStringLiteral("\r\n") +
           QStringLiteral("als aktueller Befund übernommen werden?");
}

// A kind made of blanks counts as none, but "V" does count; where "V" must be left out, as for
// mitArt in the constructor, it is tested separately.
bool aktuelleArt(const core::TDataModule01& dm) { return !dm.GlAktPrfArt.trimmed().isEmpty(); }

QLineEdit* nurLeseFeld(const QString& name) {
    QLineEdit* e = core::edit(name);
    core::nurLesen(e, true);
    return e;
}

// A null row or an invalid time gives an empty text, which is how zeigeStempel(nullptr) clears its
// fields.
QString zeit(const db::Row* r, const char* spalte) {
    if (!r) return {};
    const QDateTime d = r->dateTime(QLatin1String(spalte));
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy hh:mm")) : QString();
}

} // namespace

// Builds all widgets, then connects them, and reads the object and the list last. That order is
// needed because leseListe and setzeModus reach into nearly every field.
TFrm_Befunde::TFrm_Befunde(core::TDataModule01& dm, const ArtKontext& k, QWidget* AOwner)
    : QDialog(AOwner), dm_(dm), k_(k), artText_(k.prfArt), befund_(k.befund) {
    setObjectName(kBefundeArtWindow);
    setWindowTitle(QStringLiteral("Objekt-Befund"));
    auto* layout = new QVBoxLayout(this);

    const BefundNavi navi = baueBefundNavi();
    wwNav_Close = navi.ende;
    wwNav_Insert = navi.neu;
    wwNav_Edit = navi.aendern;
    wwNav_Post = navi.speichern;
    wwNav_Delete = navi.loeschen;
    wwNav_Cancel = navi.abbruch;
    auto* nav = new QHBoxLayout;
    for (QPushButton* b : navi.knoepfe()) nav->addWidget(b);
    nav->addStretch();
    PVStatus = core::label(QString(), QStringLiteral("PVStatus"));
    PVStatus->setAlignment(Qt::AlignCenter);
    PVStatus->setMinimumWidth(70);
    nav->addWidget(PVStatus);
    layout->addLayout(nav);

    Lbl_Bez_1 = core::label(k_.sppName, QStringLiteral("Lbl_Bez_1"));
    Lbl_Bez_2 = core::label(QString(), QStringLiteral("Lbl_Bez_2"));
    LblObjektIdNr = core::label(k_.objId, QStringLiteral("LblObjektIdNr"));
    QFont fett = Lbl_Bez_1->font();
    fett.setBold(true);
    Lbl_Bez_1->setFont(fett);
    layout->addWidget(Lbl_Bez_1);
    auto* kopfZeile = new QHBoxLayout;
    kopfZeile->addWidget(Lbl_Bez_2, 1);
    kopfZeile->addWidget(LblObjektIdNr);
    layout->addLayout(kopfZeile);

    PageControl1 = new QTabWidget;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* haupt = new QWidget;
    haupt->setObjectName(QStringLiteral("TSBefund"));
    auto* g = new QGridLayout(haupt);
    const BefundText text = baueBefundText(g, QStringLiteral("Befund"), QStringLiteral("Prüfdatum"), bindung_);
    wwDBEd_BKText = text.kurz;
    SBtn_Befund = text.vorlage;
    wwDBEd_PrfDatum = text.datum;
    wwDBRE_Befund = text.lang;

    // Hands out two objects: the button group is asked for ids, while the box, through the
    // reference, is enabled and disabled as a whole.
    auto radioGruppe = [this](const QString& name, const QString& titel, const QStringList& texte, QGroupBox*& box) {
        box = new QGroupBox(titel);
        box->setObjectName(name);
        return radioKnoepfe(this, new QVBoxLayout(box), name, texte);
    };
    RGPruefArt = radioGruppe(QStringLiteral("RGPruefArt"), QStringLiteral("Kontroll-Art"),
                             {QStringLiteral("R  Routine-K."), QStringLiteral("Q  Quartals-K."), QStringLiteral("H  Haupt-Unters."),
                              QStringLiteral("I   Interne Meld."), QStringLiteral("E  Externe Meld.")},
                             RGPruefArtBox);
    RGBewertung = radioGruppe(QStringLiteral("RGBewertung"), QStringLiteral("Fehlerklassifizierung:"),
                              {QStringLiteral("0  keine Prüfung"), QStringLiteral("1  mangelfrei"), QStringLiteral("2  Pflegemangel"),
                               QStringLiteral("3  3 Monate"), QStringLiteral("4  1 Monat"), QStringLiteral("5  1 Woche"),
                               QStringLiteral("6   SOFORT")},
                              RGBewertungBox);
    auto* rechts = new QVBoxLayout;
    rechts->addWidget(RGPruefArtBox);
    CBEntfernt = core::box(QStringLiteral("CBEntfernt"), QStringLiteral("entfernt"));
    CBGesperrt = core::box(QStringLiteral("CBGesperrt"), QStringLiteral("gesperrt"));
    rechts->addWidget(CBEntfernt);
    rechts->addWidget(CBGesperrt);
    rechts->addStretch();
    // The side columns span rows 0 to 3 beside the text fields, so the block of dates and numbers
    // below has to start in row 4.
    g->addLayout(rechts, 0, 2, 4, 1);
    auto* klasseSpalte = new QVBoxLayout;
    klasseSpalte->addWidget(RGBewertungBox);
    // one light at a time, at the bottom left of the class group
    const QStringList ampelFarbe{QStringLiteral("#C0C0C0"), QStringLiteral("#00A000"), QStringLiteral("#F0C000"), QStringLiteral("#E00000")};
    auto* ampel = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        Ampel_Befund[i] = core::label(QString(), QStringLiteral("Ampel_Befund_%1").arg(i));
        Ampel_Befund[i]->setFixedSize(24, 24);
        Ampel_Befund[i]->setToolTip(ampelHinweis(i));
        Ampel_Befund[i]->setStyleSheet(QStringLiteral("background: %1; border-radius: 12px; border: 1px solid #606060").arg(ampelFarbe.at(i)));
        Ampel_Befund[i]->hide();
        ampel->addWidget(Ampel_Befund[i]);
    }
    ampel->addStretch();
    klasseSpalte->addLayout(ampel);
    g->addLayout(klasseSpalte, 0, 3, 4, 1);
    const BildBereich bild = baueBildBereich();
    ImgBefund_01 = bild.bild;
    // QLabel has no signal for a double click, so eventFilter catches it to open the picture.
    ImgBefund_01->installEventFilter(this);
    BtnKamera = bild.kamera;
    BtnBildNeu = bild.neu;
    BtnBildLoe = bild.loeschen;
    bild.layout->addStretch();
    g->addLayout(bild.layout, 0, 4, 4, 1);

    BtnAufgaben = core::knopf(QStringLiteral("BtnAufgaben"), QStringLiteral("Aufgabe"));
    BtnEntLoe = core::knopf(QStringLiteral("BtnEntLoe"), QStringLiteral("Löschen aufheben"));
    BtnEntLoe->hide();
    DBEd_Erst = nurLeseFeld(QStringLiteral("DBEd_Erst"));
    DBEd_Aend = nurLeseFeld(QStringLiteral("DBEd_Aend"));
    DBEd_Loe = nurLeseFeld(QStringLiteral("DBEd_Loe"));
    DBEd_Geprueft = nurLeseFeld(QStringLiteral("DBEd_Geprueft"));
    DBEd_Gedruckt = nurLeseFeld(QStringLiteral("DBEd_Gedruckt"));
    DBEd_Start = nurLeseFeld(QStringLiteral("DBEd_Start"));
    DBEd_Ende = nurLeseFeld(QStringLiteral("DBEd_Ende"));
    DBEd_BildNr = nurLeseFeld(QStringLiteral("BildNummer"));
    auto* daten = new QGridLayout;
    core::addFeld(daten, 0, 0, QStringLiteral("erstellt:"), DBEd_Erst);
    core::addFeld(daten, 0, 2, QStringLiteral("geändert:"), DBEd_Aend);
    core::addFeld(daten, 0, 4, QStringLiteral("gelöscht:"), DBEd_Loe);
    daten->addWidget(BtnEntLoe, 0, 6);
    core::addFeld(daten, 1, 0, QStringLiteral("geprüft:"), DBEd_Geprueft);
    core::addFeld(daten, 1, 2, QStringLiteral("gedruckt:"), DBEd_Gedruckt);
    core::addFeld(daten, 1, 4, QStringLiteral("Bild:"), DBEd_BildNr);
    daten->addWidget(BtnAufgaben, 1, 6);
    core::addFeld(daten, 2, 0, QStringLiteral("Start"), DBEd_Start);
    core::addFeld(daten, 2, 2, QStringLiteral("Ende"), DBEd_Ende);
    g->addLayout(daten, 4, 0, 1, 5);
    g->setColumnStretch(1, 1);
    PageControl1->addTab(haupt, QStringLiteral("Befund"));

    auto* detail = new QWidget;
    detail->setObjectName(QStringLiteral("TSDetail"));
    auto* d = new QGridLayout(detail);
    DBEd_ErstKenn = nurLeseFeld(QStringLiteral("DBEd_ErstKenn"));
    DBEd_AendKenn = nurLeseFeld(QStringLiteral("DBEd_AendKenn"));
    DBEd_LoeKenn = nurLeseFeld(QStringLiteral("DBEd_LoeKenn"));
    core::addFeld(d, 0, 0, QStringLiteral("erstellt von"), DBEd_ErstKenn);
    core::addFeld(d, 1, 0, QStringLiteral("geändert von"), DBEd_AendKenn);
    core::addFeld(d, 2, 0, QStringLiteral("gelöscht von"), DBEd_LoeKenn);
    // each reporter field takes what its column of the reporter table holds
    const auto melderFeld = [](const char* name, const char* spalte) {
        return core::spaltenFeld(QStringLiteral("VAKO006"), QString::fromLatin1(spalte), QString::fromLatin1(name));
    };
    ed_mname = melderFeld("ed_mname", "Name1");
    ed_mnname = melderFeld("ed_mnname", "Name2");
    ed_mtel1 = melderFeld("ed_mtel1", "Telefon1");
    ed_mtel2 = melderFeld("ed_mtel2", "Mobil");
    ed_mfax = melderFeld("ed_mfax", "Telefon2");
    ed_mmail = melderFeld("ed_mmail", "EMail");
    ed_mstrasse = melderFeld("ed_mstrasse", "Strasse");
    ed_mplz = melderFeld("ed_mplz", "PLZ");
    ed_mort = melderFeld("ed_mort", "Ort");
    const QList<std::pair<QString, QLineEdit*>> melder{{QStringLiteral("Name"), ed_mname},      {QStringLiteral("Vorname"), ed_mnname},
                                                       {QStringLiteral("Telefon"), ed_mtel1},    {QStringLiteral("Mobil"), ed_mtel2},
                                                       {QStringLiteral("Fax"), ed_mfax},         {QStringLiteral("EMail"), ed_mmail},
                                                       {QStringLiteral("Strasse"), ed_mstrasse}};
    // The index is also the grid row: seven fields take rows 0 to 6, so melder.size() is the next
    // free row, 7, used for PLZ/Ort.
    for (int i = 0; i < melder.size(); ++i) core::addFeld(d, i, 2, melder.at(i).first, melder.at(i).second);
    auto* plzOrt = new QHBoxLayout;
    plzOrt->setContentsMargins(0, 0, 0, 0);
    plzOrt->addWidget(ed_mplz, 1);
    plzOrt->addWidget(ed_mort, 3);
    auto* plzOrtFeld = new QWidget;
    plzOrtFeld->setLayout(plzOrt);
    core::addFeld(d, melder.size(), 2, QStringLiteral("PLZ/Ort"), plzOrtFeld);
    d->setRowStretch(melder.size() + 1, 1);
    PageControl1->addTab(detail, QStringLiteral("Detaildaten"));
    layout->addWidget(PageControl1);

    wwDBGrid020 = new QTableView;
    wwDBGrid020->setObjectName(QStringLiteral("wwDBGrid020"));
    model_ = new core::GridModel(dm_.db(), this);
    model_->setColumns(artSpalten());
    // The order of the tests is the order of precedence: a deleted header row looks deleted, not
    // blue, and the class colour applies only when neither test fits.
    model_->setStyleHook([](const db::Row& r, int, int) {
        core::GridStyle s;
        if (geloeschtStil(r, s)) return s;
        if (r.toInt(QStringLiteral("ObjektArt")) == 1) {
            s.foreground = QColor(0x00, 0x00, 0xFF);   // inspection header
            return s;
        }
        s.foreground = klassenFarbe(r.toInt(QStringLiteral("Fehlerklasse")));
        return s;
    });
    core::GridViewOptions opt;
    opt.activated = [this](int) { doppelklick(); };
    core::setupGridView(wwDBGrid020, model_, opt);
    layout->addWidget(wwDBGrid020, 1);

    // The list has already moved when this signal arrives, so the row to go back to comes from
    // `vorher`; it is -1 when no row was current, and listenZeileZurueck then does nothing.
    connect(wwDBGrid020->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex&, const QModelIndex& vorher) {
        // the input stays, and so does its row
        if (!laden_ && !zeigeZeile()) listenZeileZurueck(this, wwDBGrid020, vorher.row(), laden_);
    });
    // "Ende" goes through reject(), so that unsaved input is asked about on this way out too.
    verbinde(this, navi,
             {[this] { reject(); }, [this] { neu(); }, [this] { aendern(); }, [this] { speichern(); }, [this] { loeschen(); },
              [this] { abbruch(); }});
    connect(BtnEntLoe, &QPushButton::clicked, this, [this] { wiederherstellen(); });
    connect(SBtn_Befund, &QPushButton::clicked, this, [this] { vorlage(); });
    connect(BtnAufgaben, &QPushButton::clicked, this, [this] { aufgaben(); });
    connect(BtnKamera, &QPushButton::clicked, this, [this] { bildNeu(true); });
    connect(BtnBildNeu, &QPushButton::clicked, this, [this] { bildNeu(false); });
    connect(BtnBildLoe, &QPushButton::clicked, this, [this] { bildLoeschen(); });
    // idClicked comes only from the user, not from waehleKnopf, so showing a finding's kind does
    // not change artText_.
    connect(RGPruefArt, &QButtonGroup::idClicked, this, [this](int i) {
        if (const QString a = artBuchstabe(i); !a.isEmpty()) artText_ = a;
        geaendert_ = true;
    });
    connect(RGBewertung, &QButtonGroup::idClicked, this, [this](int i) {
        setzeAmpel(i);
        geaendert_ = true;
    });
    connect(CBEntfernt, &QCheckBox::clicked, this, [this] { zustand(CBEntfernt, kEntferntText); });
    connect(CBGesperrt, &QCheckBox::clicked, this, [this] { zustand(CBGesperrt, kGesperrtText); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int i) {
        // Reporter data is read only when the second page is opened and only for a report kind,
        // not with each change of row.
        if (i != 1 || !istMeldung(artBuchstabe(RGPruefArt->checkedId()))) return;
        // A new finding has no stored reporter yet, so it goes under 0 and gets empty fields.
        const int fuer = v_stat == QLatin1Char('N') ? 0 : befund_;
        // reporter data typed for the finding being edited stays when the page is shown again
        if ((v_stat == QLatin1Char('E') || v_stat == QLatin1Char('N')) && geaendert_ && melderFuer_ == fuer) return;
        laden_ = true;
        const Melder m = fuer == 0 ? Melder{} : ladeMelder(dm_, fuer);
        zeigeMelder(m);
        melderGelesen_ = m.gelesen;
        laden_ = false;
        // Notes which finding melderGelesen_ belongs to; eingabe passes that on only when the
        // number still equals befund_.
        melderFuer_ = fuer;
    });
    const auto markiere = [this] {
        // QLineEdit::textEdited comes only from typing, but QPlainTextEdit::textChanged also
        // follows setPlainText. Code that fills the memo must therefore set laden_ unless the text
        // is to count as input.
        if (!laden_) geaendert_ = true;
    };
    for (QLineEdit* e : {wwDBEd_BKText, ed_mname, ed_mnname, ed_mtel1, ed_mtel2, ed_mfax, ed_mmail, ed_mstrasse, ed_mplz, ed_mort})
        connect(e, &QLineEdit::textEdited, this, markiere);
    connect(wwDBRE_Befund, &QPlainTextEdit::textChanged, this, markiere);
    wwDBEd_PrfDatum->geaendert = markiere;

    core::TA_UnivScreen::Scale(this, 768);
    // Stays empty when the object does not exist and also when reading fails; both lead to the
    // same message, and the window still opens without an object class.
    std::optional<db::Row> objekt;
    try {
        objekt = liesArtObjekt(dm_, k_.objekt);
    } catch (const db::DbError&) {}
    if (!objekt) MessageService::error(objektFehlt(k_.objekt));
    if (objekt) {
        objektKlasse_ = objekt->str(QStringLiteral("ObjektKlasse"));
        // An object with ObjektArt 1 is its own place, any other belongs to its Gruppe: object 120
        // with ObjektArt 1 gives 120, and object 135 with Gruppe 120 gives 120 as well.
        platz_ = objekt->toInt(QStringLiteral("ObjektArt")) == 1 ? k_.objekt : objekt->toInt(QStringLiteral("Gruppe"));
    }
    // new findings take their title from here; the task view that opens this window sets none
    dm_.GlNameEbene0 = k_.sppName;
    dm_.GlNameEbene1 = artKopf(k_, std::nullopt).zeile1;
    const ArtKopf kopf = artKopf(k_, objekt);
    Lbl_Bez_2->setText(kopf.zeile1);
    Lbl_Bez_2->setStyleSheet(kopf.rot ? QStringLiteral("color: red") : QStringLiteral("color: blue"));

    // what the window shows first
    const bool mitArt = aktuelleArt(dm_) && dm_.GlAktPrfArt != QLatin1String("V");
    if (aktuelleArt(dm_)) zeigeArt(dm_.GlAktPrfArt);
    // With an inspection running and no finding asked for, the window starts on a new one. The
    // list is read first, because leseListe fills the fields from the last row and neuerBefund
    // then has to clear them.
    if (mitArt && befund_ <= 0) {
        leseListe(0);
        neuerBefund();
    } else {
        leseListe(befund_);
        // Comes after leseListe, since setzeModus looks at the current row to decide on the
        // buttons. Outside an inspection the caller's status sets the mode.
        setzeModus(mitArt ? QLatin1Char('B') : k_.vStatus);
    }
}

void TFrm_Befunde::registerWindow() {
    core::WindowRegistry::add(kBefundeArtWindow, [](QWidget* parent, core::TDataModule01& dm, const QVariantList& args) {
        // Falls back to the system date when the data module holds no current day.
        const QString heute = dm.GlHeute.isEmpty() ? platform::dateText(QDate::currentDate()) : dm.GlHeute;
        TFrm_Befunde f(dm, artKontext(args, heute), parent);
        const int code = f.exec();
        // b_Befund is set by speichern, so the caller learns of a save from this field and not
        // from the result code; the other two describe the finding saved last.
        return core::WindowResult{code,
                                  {{QStringLiteral("b_Befund"), f.b_Befund},
                                   {QStringLiteral("befund_fehlerklasse"), f.befund_fehlerklasse},
                                   {QStringLiteral("befund_ordnr"), f.befund_ordnr}}};
    });
}

// The qualifier is needed: the member has the same name as the free function and would otherwise
// hide it.
const db::Row* TFrm_Befunde::aktuelleZeile() const { return findings::aktuelleZeile(wwDBGrid020, model_); }

// A place already chosen in the data module goes first; platz_, worked out in the constructor,
// serves when that number is 0 or less.
int TFrm_Befunde::platz() const { return dm_.GlParentLfdNr > 0 ? dm_.GlParentLfdNr : platz_; }

// Oldest first: without a choice the newest (last) row is current.
void TFrm_Befunde::leseListe(int auswahl) {
    // Loading the query and setting the row both move the selection; with the flag on, zeigeZeile
    // runs just once, at the end, and also after a failed query.
    laden_ = true;
    QString fehler;
    const bool ok = model_->setQuery(artListe(dm_, k_.objekt), &fehler);
    if (!ok) MessageService::error(fehler);
    if (ok) {
        // Both the search by number and the jump to the last row need the complete list, not only
        // the rows fetched so far.
        model_->fetchAll();
        const int n = int(model_->rows().size());
        // With the numbers 4, 7 and 9, a choice of 7 gives row 1, while 0 or a number not in the
        // list leaves row 2, the last. An empty list gives -1 and sets no row.
        int zeile = n - 1;
        for (int i = 0; i < n; ++i)
            if (auswahl > 0 && model_->row(i).toInt(QStringLiteral("LfdNr")) == auswahl) zeile = i;
        if (zeile >= 0) wwDBGrid020->setCurrentIndex(model_->index(zeile, 0));
    }
    laden_ = false;
    // Asks the discard question if geaendert_ is still set, so speichern, loeschen and abbruch
    // reset it before they call leseListe.
    zeigeZeile();
}

void TFrm_Befunde::zeigeArt(const QString& art) {
    waehleKnopf(RGPruefArt, artIndex(art));
}

void TFrm_Befunde::setzeAmpel(int klasse) {
    // A class without a button leaves the group as it was, so the old choice has to be cleared
    // beforehand, as leereEingaben does. The lights are set in either case.
    if (QAbstractButton* b = RGBewertung->button(klasse)) b->setChecked(true);
    const int gruppe = ampelGruppe(klasse);
    for (int i = 0; i < 4; ++i) Ampel_Befund[i]->setVisible(i == gruppe);
}

void TFrm_Befunde::leereEingaben() {
    // The flag is off again at the end, so a caller that goes on filling fields has to set it
    // anew, as zeigeZeile and neuerBefund do.
    laden_ = true;
    wwDBEd_BKText->clear();
    wwDBRE_Befund->clear();
    wwDBEd_PrfDatum->setDatum({});
    waehleKnopf(RGBewertung, -1);
    for (QCheckBox* c : {CBEntfernt, CBGesperrt}) c->setChecked(false);
    for (QLabel* a : Ampel_Befund) a->hide();
    ImgBefund_01->clear();
    ImgBefund_01->hide();
    zeigeMelder({});
    zeigeStempel(nullptr);
    laden_ = false;
}

void TFrm_Befunde::zeigeMelder(const Melder& m) { melder().zeige(m); }

MelderFelder TFrm_Befunde::melder() const {
    // Matched by position with MelderFelder: ed_mtel1 is telefon, ed_mtel2 is mobil.
    return {ed_mname, ed_mnname, ed_mtel1, ed_mtel2, ed_mfax, ed_mmail, ed_mstrasse, ed_mplz, ed_mort};
}

void TFrm_Befunde::zeigeStempel(const db::Row* r) {
    DBEd_Erst->setText(zeit(r, "ErstDat"));
    DBEd_Aend->setText(zeit(r, "AendDat"));
    DBEd_Loe->setText(zeit(r, "LoeDat"));
    DBEd_Geprueft->setText(r ? platform::dateText(r->date(QStringLiteral("Prf_Datum"))) : QString());
    DBEd_Gedruckt->setText(zeit(r, "Bericht"));
    DBEd_Start->setText(zeit(r, "Start"));
    DBEd_Ende->setText(zeit(r, "Ende"));
    DBEd_BildNr->setText(r ? r->str(QStringLiteral("BildNummer")) : QString());
    DBEd_ErstKenn->setText(r ? r->str(QStringLiteral("ErstKenn")) : QString());
    DBEd_AendKenn->setText(r ? r->str(QStringLiteral("AendKenn")) : QString());
    DBEd_LoeKenn->setText(r ? r->str(QStringLiteral("LoeKenn")) : QString());
}

// Lies_Befund: a pending edit is given up (after asking when something was typed).
bool TFrm_Befunde::zeigeZeile() {
    // Stands before any change: on false the fields, befund_ and the mode are as they were, and
    // the handler of the row change moves the list back.
    if ((v_stat == QLatin1Char('E') || v_stat == QLatin1Char('N')) && geaendert_ && !MessageService::confirmDestructive(kEingabeVerwerfenFrage))
        return false;
    const db::Row* r = aktuelleZeile();
    leereEingaben();
    if (!aktuelleArt(dm_)) zeigeArt(QString());
    reaktiviert_ = false;
    if (!r) {
        // An empty list leaves empty fields and no finding number; the mode is not touched here.
        befund_ = 0;
        return true;
    }
    laden_ = true;
    befund_ = r->toInt(QStringLiteral("LfdNr"));
    // Keeps the row as it was read. speichern hands it to the write only as long as befund_ is
    // still this finding.
    gelesen_ = gelesenerBefund(*r);
    wwDBEd_BKText->setText(r->str(QStringLiteral("Kurztext")));
    wwDBRE_Befund->setPlainText(r->str(QStringLiteral("Befund1")));
    wwDBEd_PrfDatum->setDatum(r->date(QStringLiteral("Prf_Datum")));
    wwDBRE_Befund->setToolTip(r->str(QStringLiteral("Befund1")));
    Lbl_Bez_2->setText(r->str(QStringLiteral("TreeTitle")));
    setzeAmpel(r->toInt(QStringLiteral("Fehlerklasse")));
    zeigeArt(r->str(QStringLiteral("Befund_Art")));
    zeigeStempel(r);
    zeigeBild(r->str(QStringLiteral("BildNummer")));
    laden_ = false;
    bindung_.gelesen(gelesen_);
    geaendert_ = false;
    // Moving to another row ends an edit, so the new row is only browsed. Modes other than E and N
    // stay as they are.
    if (v_stat == QLatin1Char('E') || v_stat == QLatin1Char('N')) setzeModus(QLatin1Char('B'));
    return true;
}

void TFrm_Befunde::setzeModus(QChar m) {
    v_stat = m;
    const bool b = m == QLatin1Char('B'), e = m == QLatin1Char('E'), n = m == QLatin1Char('N');
    const bool eingaben = e || n;
    // $BBGGRR colours of the panel: E3E8EA, B1FF97, FFCD64, 255
    QString farbe = QStringLiteral("background: #EAE8E3"), text = QStringLiteral("Info");
    // The style sheet takes the bytes in the order red, green, blue, so they are turned round:
    // B1FF97 becomes 97FFB1, and 255, which is 0000FF, becomes FF0000.
    if (e) farbe = QStringLiteral("background: #97FFB1"), text = QStringLiteral("Aend");
    else if (n) farbe = QStringLiteral("background: #64CDFF"), text = QStringLiteral("Neu");
    else if (m == QLatin1Char('D')) farbe = QStringLiteral("background: #FF0000; color: white"), text = QStringLiteral("LOE");
    PVStatus->setStyleSheet(farbe);
    PVStatus->setText(text);
    // With the kind "V" neither a new finding nor a change can be started, even in mode B.
    const bool browse = b && artText_ != QLatin1String("V");
    wwNav_Insert->setEnabled(browse);
    wwNav_Edit->setEnabled(browse && aktuelleZeile());
    wwNav_Post->setEnabled(eingaben);
    // The test of befund_ matters for a finding taken over by double click: it is edited in mode E
    // but has no stored row yet.
    wwNav_Delete->setEnabled(e && befund_ > 0);
    wwNav_Cancel->setEnabled(eingaben);
    for (QWidget* w : QList<QWidget*>{wwDBEd_BKText, wwDBRE_Befund, wwDBEd_PrfDatum, ed_mname, ed_mnname, ed_mtel1, ed_mtel2, ed_mfax,
                                      ed_mmail, ed_mstrasse, ed_mplz, ed_mort})
        core::nurLesen(w, !eingaben);
    wwDBEd_PrfDatum->setEnabled(eingaben);
    RGBewertungBox->setEnabled(eingaben);
    for (QCheckBox* c : {CBEntfernt, CBGesperrt}) c->setEnabled(eingaben);
    SBtn_Befund->setEnabled(eingaben);
    BtnKamera->setEnabled(eingaben);
    BtnBildNeu->setEnabled(eingaben);
    BtnBildLoe->setEnabled(e && befund_ > 0 && !DBEd_BildNr->text().isEmpty());
    // During an inspection the kind is given by the data module and cannot be picked here.
    RGPruefArtBox->setEnabled(eingaben && !aktuelleArt(dm_));
    const db::Row* z = aktuelleZeile();
    // Offered only for a stored finding that carries a deletion date and was not yet restored in
    // this edit.
    BtnEntLoe->setVisible(e && befund_ > 0 && z && !z->isNull(QStringLiteral("LoeDat")) && !reaktiviert_);
    // The focus goes to a field on the page that is open, the reporter's name or the short text,
    // so that it does not land on a hidden one.
    if (eingaben) (PageControl1->currentIndex() == 1 ? static_cast<QWidget*>(ed_mname) : wwDBEd_BKText)->setFocus();
}

ArtEingabe TFrm_Befunde::eingabe() const {
    ArtEingabe e;
    e.kurztext = wwDBEd_BKText->text();
    e.befund1 = core::memoText(wwDBRE_Befund);
    e.datum = wwDBEd_PrfDatum->datum();
    e.klasse = RGBewertung->checkedId();
    e.entfernt = CBEntfernt->isChecked();
    e.gesperrt = CBGesperrt->isChecked();
    e.reaktiviert = reaktiviert_;
    e.melder = melder().lies();
    // What was read belongs to one finding and must not go along with another.
    if (melderFuer_ == befund_) e.melder.gelesen = melderGelesen_;
    // After finding 12 was shown and "Neu" pressed, befund_ is 0 while gelesen_ still holds 12, so
    // the comparison with the read state is left out.
    if (befund_ == gelesen_.werte.toInt(QStringLiteral("LfdNr"))) e.wieBeimLesen = bindung_.wieBeimLesen();
    return e;
}

// Start_Pruefung: a finding of an inspection kind needs a begun inspection.
void TFrm_Befunde::neu() {
    const ArtNeu a = artNeu(dm_, artText_, platz());
    if (a.schritt == ArtNeu::Schritt::Info) {
        MessageService::warning(a.meldung);
        setzeModus(QLatin1Char('B'));
        return;
    }
    if (a.schritt == ArtNeu::Schritt::Starten) {
        MessageService::warning(a.meldung);
        // Fills a gap only: a place already chosen in the data module is kept.
        if (dm_.GlParentLfdNr <= 0) {
            // the dialog writes the header for the program-wide playground: this object's
            dm_.GlParentLfdNr = platz_;
            dm_.GlParentName = k_.sppName;
        }
        core::WindowRegistry::open(this, dm_, core::WindowCall{kAktPruefungWindow, kBefundRecht, {}, {}});
        // The dialog answers through the data module, not through its result: a kind set there
        // means that an inspection has begun; without one nothing is added.
        if (!aktuelleArt(dm_)) {
            setzeModus(QLatin1Char('B'));
            return;
        }
        artText_ = dm_.GlAktPrfArt;
    }
    neuerBefund();
}

void TFrm_Befunde::neuerBefund() {
    leereEingaben();
    befund_ = 0;
    reaktiviert_ = false;
    // Set only now, because leereEingaben above ends with the flag off.
    laden_ = true;
    QDate datum = platform::dateFromText(k_.prfDatum);
    // The order is the date the window was opened with, then that of the running inspection, then
    // today.
    if (!datum.isValid()) datum = dm_.GlAktPrfDatum.isValid() ? dm_.GlAktPrfDatum : QDate::currentDate();
    wwDBEd_PrfDatum->setDatum(datum);
    if (aktuelleArt(dm_)) {
        artText_ = dm_.GlAktPrfArt;
        zeigeArt(artText_);
    } else {
        zeigeArt(QString());
        // The blank replaces the kind of the finding shown before, so that it does not pass to the
        // new one; a click in RGPruefArt sets the real kind.
        artText_ = QStringLiteral(" ");
    }
    Lbl_Bez_2->setText(artKopf(k_, std::nullopt).zeile1);
    laden_ = false;
    geaendert_ = false;
    // Before setzeModus, which picks the field for the focus by the open page.
    PageControl1->setCurrentIndex(0);
    setzeModus(QLatin1Char('N'));
}

void TFrm_Befunde::aendern() {
    const db::Row* r = aktuelleZeile();
    if (!r) return;
    const ArtAendern a = artAendern(*r, dm_.GlZugriff);
    // Warning and permission are tested apart, so a change can be allowed and still come with a
    // warning.
    if (!a.warnung.isEmpty()) MessageService::warning(a.warnung);
    if (!a.erlaubt) return;
    eigeneArt(*r);
    setzeModus(QLatin1Char('E'));
}

void TFrm_Befunde::eigeneArt(const db::Row& befund) {
    // a stored finding keeps its kind (and fills that kind's columns of the object) unless another is clicked
    if (const QString art = befund.str(QStringLiteral("Befund_Art")).trimmed(); !art.isEmpty()) artText_ = art;
}

bool TFrm_Befunde::speichern() {
    // Taken once and used to the end: the same values are checked, written and, after leseListe
    // has reloaded the fields, offered as a standard text.
    const ArtEingabe e = eingabe();
    if (const QString p = artPlausi(e); !p.isEmpty()) {
        MessageService::warning(p);
        return false;
    }
    const SpeichernPruefung p = artSpeichernPruefung(artText_, e);
    if (!p.fehler.isEmpty()) {
        MessageService::error(p.fehler);
        if (p.fehler == kArtFehlt) {
            // setzeModus may have locked the box, and without opening it the user could not supply
            // the missing kind.
            RGPruefArtBox->setEnabled(true);
            RGPruefArtBox->setFocus();
        }
        return false;
    }
    if (!p.frage.isEmpty() && !MessageService::confirm(p.frage)) {
        RGBewertungBox->setFocus();
        return false;
    }
    // Number 0 adds a finding, any other changes that one. The read state goes along only if it
    // belongs to befund_; otherwise an empty one is passed.
    const ArtErgebnis r = speichereArtBefund(dm_, k_, ungespeichert() ? 0 : befund_, artText_, e,
                                             befund_ == gelesen_.werte.toInt(QStringLiteral("LfdNr")) ? gelesen_ : core::GelesenerSatz{});
    if (!r.ok()) {
        // A refusal brings its own message, other failures go to the common write error display.
        // In both cases the mode and geaendert_ stay, so the user can try again without typing
        // anew.
        if (r.isRefused()) MessageService::error(r.message);
        else core::zeigeSchreibFehler(r);
        return false;
    }
    b_Befund = true;
    befund_fehlerklasse = r.fehlerklasse;
    befund_ordnr = r.ordnr;
    if (r.zustandHinweis) MessageService::warning(kArtZustandHinweis);
    if (!r.verweisHinweis.isEmpty()) MessageService::warning(r.verweisHinweis);
    // Before leseListe, whose zeigeZeile would otherwise ask whether to discard the input that was
    // just saved.
    geaendert_ = false;
    // Uses the number returned by the write, because a new finding had none before; the list then
    // stands on it.
    leseListe(r.befund);
    setzeModus(QLatin1Char('B'));
    // With GlLern at 1 the text can also be stored as a standard finding, after a question. A
    // failure here is only reported: the finding itself is saved and the method still returns
    // true.
    if (dm_.GlLern == 1) {
        if (const auto v = artLernVorschlag(dm_, k_.objekt, e.kurztext); v && MessageService::confirm(lernFrage(*v))) {
            const core::WriteResult w = schreibeStandardBefund(dm_, *v, e.befund1);
            if (w.ok()) MessageService::information(lernErfolg(v->text));
            else MessageService::error(w.message);
        }
    }
    return true;
}

void TFrm_Befunde::loeschen() {
    const db::Row* z = aktuelleZeile();
    if (!z) return;
    // A copy, because the pointer leads into the model, and the dialogs below let other events run
    // before the row is used again.
    const db::Row r = *z;
    const core::WriteResult pruefung = loeschenPruefung(r);
    if (!pruefung.ok()) {
        MessageService::warning(pruefung.message);
        return;
    }
    const QString text = r.str(QStringLiteral("Kurztext"));
    if (!MessageService::confirmDestructive(loeschenFrage(text))) return;
    const int nr = r.toInt(QStringLiteral("LfdNr"));
    const core::WriteResult w = loescheArtBefund(dm_, nr);
    if (!w.ok()) {
        core::zeigeSchreibFehler(w);
        return;
    }
    geaendert_ = false;
    // Looks for the same number again, so that the row stays current if the list still shows it;
    // otherwise the last row is taken.
    leseListe(nr);
    setzeModus(QLatin1Char('B'));
    MessageService::information(artGeloescht(text));
}

void TFrm_Befunde::wiederherstellen() {
    const db::Row* z = aktuelleZeile();
    if (!z || z->isNull(QStringLiteral("LoeDat"))) return;
    if (!MessageService::confirm(wiederherstellenFrage(z->dateTime(QStringLiteral("LoeDat"))))) return;
    // Nothing is written yet: the flag goes out with the next speichern through eingabe, and
    // zeigeZeile drops it when the edit is given up.
    reaktiviert_ = true;
    geaendert_ = true;
    DBEd_Loe->clear();
    BtnEntLoe->hide();
}

void TFrm_Befunde::abbruch() {
    // Pressing "Abbruch" is already the decision, so no discard question may follow. The list then
    // stands on the last row, not on the one being edited.
    geaendert_ = false;
    leseListe(0);
    setzeModus(QLatin1Char('B'));
}

void TFrm_Befunde::doppelklick() {
    if (k_.vStatus == QLatin1Char('I')) return;
    // typed input kept by the row change before: neither a take-over nor browsing replaces it
    if ((v_stat == QLatin1Char('E') || v_stat == QLatin1Char('N')) && geaendert_) return;
    const db::Row* z = aktuelleZeile();
    if (!z) return;
    const db::Row r = *z;
    const bool v = artText_ == QLatin1String("V");
    // A finding created today is edited at once. One created yesterday is not: during an
    // inspection it can be taken over as a new one, otherwise it is only browsed. With kind "V"
    // the age does not matter and the mode is B.
    if (r.dateTime(QStringLiteral("ErstDat")).date() < QDate::currentDate() && !v) {
        if (aktuelleArt(dm_) && MessageService::confirm(uebernehmenFrage(platform::dateText(r.date(QStringLiteral("Prf_Datum")))))) {
            // taken over as today's finding of the current inspection
            neuerBefund();
            // neuerBefund left the flag off; it is set again for the filling, and geaendert_ is
            // then switched on explicitly because the copied texts are not saved yet.
            laden_ = true;
            wwDBEd_BKText->setText(r.str(QStringLiteral("Kurztext")));
            wwDBRE_Befund->setPlainText(r.str(QStringLiteral("Befund1")));
            wwDBEd_PrfDatum->setDatum(QDate::currentDate());
            setzeAmpel(r.toInt(QStringLiteral("Fehlerklasse")));
            laden_ = false;
            geaendert_ = true;
            setzeModus(QLatin1Char('E'));   // edited as a change; saving still adds it (befund_ is 0)
            return;
        }
        setzeModus(QLatin1Char('B'));
        return;
    }
    if (!v) eigeneArt(r);
    setzeModus(v ? QLatin1Char('B') : QLatin1Char('E'));
}

void TFrm_Befunde::zustand(QCheckBox* cb, const QString& text) {
    // When a short text exists in mode E, the note is added to the end of the long text after a
    // blank; otherwise it becomes the short text. Unchecking the box takes no text away.
    if (cb->isChecked()) {
        if (v_stat == QLatin1Char('E') && !wwDBEd_BKText->text().isEmpty())
            wwDBRE_Befund->setPlainText(wwDBRE_Befund->toPlainText() + QLatin1Char(' ') + text);
        else
            wwDBEd_BKText->setText(text);
        wwDBEd_BKText->setStyleSheet(QStringLiteral("color: red"));
    }
    // Class 0 is set on checking and on unchecking alike, so a class chosen before has to be
    // picked again.
    setzeAmpel(0);
    geaendert_ = true;
}

void TFrm_Befunde::vorlage() {
    if (v_stat != QLatin1Char('N') && v_stat != QLatin1Char('E')) return;
    const auto v = waehleVorlage(this, dm_, kSeaPrfObjWindow, objektKlasse_);
    if (!v) return;
    wwDBEd_BKText->setText(v->kurz);
    wwDBRE_Befund->setPlainText(v->lang);
    // Needed because QLineEdit::setText emits no textEdited, so the new short text would not be
    // noticed as a change.
    geaendert_ = true;
}

void TFrm_Befunde::aufgaben() {
    // Remembered now, because speichern switches to mode B; the last line uses it to return to
    // editing.
    const bool eingabe = v_stat == QLatin1Char('N') || v_stat == QLatin1Char('E');
    if (eingabe && !speichern()) return;
    const db::Row* z = aktuelleZeile();
    const int nr = z ? z->toInt(QStringLiteral("LfdNr")) : 0;
    QString text = z ? z->str(QStringLiteral("Kurztext")) : QString();
    // Without a text in the current row the newest finding, the last in the list, supplies it.
    if (text.isEmpty() && !model_->rows().isEmpty()) text = model_->rows().last().str(QStringLiteral("Kurztext"));
    AufgabenZiel a;
    // If reading fails, name and class stay unset, so oeffneAufgaben leaves those fields of the
    // data module alone, and the task window opens all the same.
    try {
        if (const auto o = liesArtObjekt(dm_, k_.objekt)) {
            a.objektName = o->str(QStringLiteral("ObjektBezeichnung"));
            a.objektKlasse = o->str(QStringLiteral("LfdNr_Objektklasse"));
        }
    } catch (const db::DbError& e) {
        core::zeigeLesefehler(e, QStringLiteral("Das Objekt kann nicht gelesen werden!"));
    }
    a.befundText = text;
    a.objekt = k_.objekt;
    a.ebene0 = Lbl_Bez_1->text();
    a.ebene1 = Lbl_Bez_2->text();
    a.datum = k_.prfDatum;
    a.spp = k_.objekt;
    a.fehlerklasse = z ? z->toInt(QStringLiteral("Fehlerklasse")) : 0;
    a.befund = nr;
    oeffneAufgaben(this, dm_, a);
    // Reloads after the task window closes; from here on `z` is no longer usable, only the number
    // kept in `nr`.
    leseListe(nr);
    if (eingabe && nr > 0) setzeModus(QLatin1Char('E'));
}

// The finding's picture from the picture folder it lies in; a missing file is reported.
void TFrm_Befunde::zeigeBild(const QString& name) {
    ImgBefund_01->clear();
    // A finding without a picture is a normal case: the label is hidden and no message appears.
    ImgBefund_01->setVisible(!name.isEmpty());
    if (name.isEmpty()) return;
    const QString ordner = bildOrdnerMit(dm_, objektKunde(dm_, k_.objekt), name).bilder;
    const QPixmap bild = QPixmap::fromImage(core::bildLaden(dm_, ordner, name));
    if (bild.isNull()) {
        MessageService::error(artBildFehler(name, ordner));
        return;
    }
    // Fits the picture into the label without distorting it: in a label of 200 by 150, a picture
    // of 800 by 400 becomes 200 by 100.
    ImgBefund_01->setPixmap(bild.scaled(ImgBefund_01->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TFrm_Befunde::bildNeu(bool kamera) {
    if (ungespeichert()) {
        // the picture is named by the finding's number
        if (!speichern()) return;
        // speichern has just gone back to mode B, and the test below lets only mode E through.
        setzeModus(QLatin1Char('E'));
    }
    const db::Row* z = aktuelleZeile();
    if (!z || v_stat != QLatin1Char('E')) return;
    // Number and name are taken from the row now, so that nothing after the import window depends
    // on the pointer `z`.
    const int nr = z->toInt(QStringLiteral("LfdNr"));
    const QString name = meldungBildName(*z);
    // the object's customer's folder, or where the picture of that name lies already
    const QString ordner = bildOrdnerMit(dm_, objektKunde(dm_, k_.objekt), name).bilder;
    QDir().mkpath(platform::mapPath(ordner));
    // Asks only when the finding already has a picture and a file of the intended name exists; a
    // first picture is imported straight away.
    if (!z->str(QStringLiteral("BildNummer")).isEmpty() && QFileInfo::exists(QDir(platform::mapPath(ordner)).filePath(name)) &&
        !MessageService::confirm(kArtBildWeiteresFrage))
        return;
    const QString neu = importiereBild(this, dm_, kamera,
                                       {ordner, {}, name, wwDBEd_BKText->text(), QStringLiteral("VAKO020"), nr, QString::number(k_.objekt)});
    if (neu.isEmpty()) return;
    // The record is changed only after the import has returned a name. If this write fails, the
    // number field and the picture shown stay as they were.
    const core::WriteResult w = setzeArtBild(dm_, nr, neu);
    if (!w.ok()) {
        core::zeigeSchreibFehler(w);
        return;
    }
    // Only the model is refreshed here: leseListe would reload the fields through zeigeZeile and
    // could drop text typed meanwhile.
    model_->refresh(wwDBGrid020->currentIndex().row());
    DBEd_BildNr->setText(neu);
    zeigeBild(neu);
    BtnBildLoe->setEnabled(true);
}

void TFrm_Befunde::bildLoeschen() {
    const db::Row* z = aktuelleZeile();
    const QString name = DBEd_BildNr->text();
    if (!z || name.isEmpty()) return;
    // The question comes only when the file is there; otherwise the picture is removed from the
    // finding without asking.
    if (QFileInfo::exists(QDir(platform::mapPath(bildOrdnerMit(dm_, objektKunde(dm_, k_.objekt), name).bilder)).filePath(name)) &&
        !MessageService::confirmDestructive(kArtBildLoeschenFrage)) return;
    const core::WriteResult w = loescheArtBild(dm_, z->toInt(QStringLiteral("LfdNr")), name);
    if (!w.ok()) {
        MessageService::error(w.message);
        return;
    }
    model_->refresh(wwDBGrid020->currentIndex().row());
    DBEd_BildNr->clear();
    zeigeBild({});
    // Set by hand, since setzeModus, which normally decides on this button, does not run here.
    BtnBildLoe->setEnabled(false);
}

bool TFrm_Befunde::eventFilter(QObject* o, QEvent* e) {
    if (o == ImgBefund_01 && e->type() == QEvent::MouseButtonDblClick) {
        const QString name = DBEd_BildNr->text();
        if (!name.isEmpty()) core::bildZeigen(dm_, bildOrdnerMit(dm_, objektKunde(dm_, k_.objekt), name).bilder, name);
        // The double click ends here even when the finding has no picture.
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void TFrm_Befunde::reject() {
    // Answering yes saves, and if that fails the window stays open with the input. Answering no
    // closes and drops it. Without unsaved input there is no question.
    if ((v_stat == QLatin1Char('E') || v_stat == QLatin1Char('N')) && geaendert_ && MessageService::confirm(kEingabeSpeichernFrage) && !speichern())
        return;
    QDialog::reject();
}

} // namespace findings
