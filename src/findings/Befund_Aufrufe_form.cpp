/*
 * Opens other windows for the finding windows and builds the groups of widgets they have in
 * common. The window calls pass some values as arguments and others through fields of the data
 * module, so those fields have to be set before WindowRegistry::open runs. The builders return
 * structs of plain pointers; the caller places what is not yet in a layout and connects the
 * signals, for the button row through verbinde. The remaining functions are small helpers for
 * radio groups, list rows and reporter fields, and they work only on what they are given.
 */
#include "findings/Befund_Aufrufe_form.h"

#include "core/DataModule.h"
#include "core/DatumFeld_form.h"
#include "core/FormBits_form.h"
#include "core/Grid.h"
#include "findings/SPP_Befunde.h"
#include "playgrounds/A_Picture_Import.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace findings {

QString importiereBild(QWidget* parent, core::TDataModule01& dm, bool kamera, const BildZiel& z) {
    playgrounds::BildImportAufruf a;
    a.u_impart = kamera ? QLatin1Char('K') : QLatin1Char('D');
    a.u_vart = QLatin1Char('K');
    a.u_quellpfad = dm.paths.sTableDirPicImp;
    a.u_zielpfad = z.ordner;
    a.u_ZielPFad2 = z.ordnerLokal;
    a.u_TTitel = z.titel;
    a.u_zielname = z.name;
    a.u_quelltab = z.tabelle;
    a.u_quellNr = QString::number(z.satz);
    a.u_lfdnr010 = z.objekt;
    a.u_delete = true;
    a.u_stamm = z.stamm;
    // An invalid QVariant converts to an empty string, and TFrm_Befunde::bildNeu takes an empty
    // name as nothing to store.
    return core::WindowRegistry::open(parent, dm, playgrounds::bildImportCall(a)).field(QStringLiteral("name_bild_neu")).toString();
}

core::WindowResult oeffneAufgaben(QWidget* parent, core::TDataModule01& dm, const AufgabenZiel& z) {
    dm.paths.VuString2 = z.befundText;
    dm.paths.VuString3 = QString::number(z.objekt);
    // TFrm_Befunde::aufgaben, for example, fills name and class but not objektId, so GlObjektId
    // still holds what was set before.
    if (z.objektName) dm.paths.VuString4 = *z.objektName;
    if (z.objektKlasse) dm.paths.VuString8 = *z.objektKlasse;
    if (z.objektId) dm.GlObjektId = *z.objektId;
    dm.GlNameEbene0 = z.ebene0;
    dm.GlNameEbene1 = z.ebene1;
    // Names and values pair up by position, seven of each: an argument added to or taken from one
    // list needs the same change at the same place in the other.
    const core::WindowCall call{QStringLiteral("TFrm_Aufgaben"),
                                QStringLiteral("Aufgaben-Verwaltung"),
                                {QStringLiteral("VArt"), QStringLiteral("u_datum"), QStringLiteral("u_spp"), QStringLiteral("u_fehlerklasse"),
                                 QStringLiteral("u_lfdnr010"), QStringLiteral("u_lfdnr020"), QStringLiteral("u_lfdnr040")},
                                {QStringLiteral("B"), z.datum, z.spp, z.fehlerklasse, z.objekt, z.befund, z.aufgabe}};
    return core::WindowRegistry::open(parent, dm, call);
}

std::optional<BefundVorlage> waehleVorlage(QWidget* parent, core::TDataModule01& dm, const QString& fenster,
                                           const QString& objektKlasse) {
    // Emptied so that nothing from an earlier call is left in these shared strings; the choice
    // itself comes back through r.field below.
    dm.paths.VuString5.clear();
    dm.paths.VuString6.clear();
    dm.paths.VuString7.clear();
    dm.paths.sPreSelect0 = objektKlasse;
    const core::WindowResult r =
        core::WindowRegistry::open(parent, dm, core::WindowCall{fenster, kBefundRecht, {QStringLiteral("u_befund")}, {true}});
    const QString kurz = r.field(QStringLiteral("ueb_BefundKText")).toString();
    // The short text alone decides, not the result code: a long text without a short one also
    // counts as no choice. TFrmBefund_Auswahl empties its result on "Schließen", so that way out
    // ends here too.
    if (kurz.isEmpty()) return std::nullopt;
    return BefundVorlage{kurz, r.field(QStringLiteral("ueb_BefundLText")).toString()};
}

const QString kEingabeSpeichernFrage = QStringLiteral(
    "WARNUNG:\r\n\r\nWollen Sie Ihre durchgeführten Eingaben SPEICHERN?\r\nwenn NICHT, klicken Sie bitte auf \"nein\"!");
const QString kEingabeVerwerfenFrage = QStringLiteral(
    "ACHTUNG:\r\n\r\nWollen Sie die eventuell am aktuellen Datensatz\r\ndurchgeführten Eingaben VERWERFEN?");

BefundNavi baueBefundNavi() {
    BefundNavi n;
    n.ende = core::knopf(QStringLiteral("wwNav_Close"), QStringLiteral("Ende"));
    n.neu = core::knopf(QStringLiteral("wwNav_Insert"), QStringLiteral("Neu"));
    n.aendern = core::knopf(QStringLiteral("wwNav_Edit"), QStringLiteral("Ändern"));
    n.speichern = core::knopf(QStringLiteral("wwNav_Post"), QStringLiteral("Speichern"));
    n.loeschen = core::knopf(QStringLiteral("wwNav_Delete"), QStringLiteral("Löschen"));
    n.abbruch = core::knopf(QStringLiteral("wwNav_Cancel"), QStringLiteral("Abbruch"));
    return n;
}

void verbinde(QObject* ctx, const BefundNavi& n, const BefundNaviAktionen& a) {
    const QList<std::pair<QPushButton*, std::function<void()>>> paare{{n.ende, a.ende},         {n.neu, a.neu},
                                                                      {n.aendern, a.aendern},   {n.speichern, a.speichern},
                                                                      {n.loeschen, a.loeschen}, {n.abbruch, a.abbruch}};
    // The action is copied into the connection, so `a` may be a temporary, as in the TFrm_Befunde
    // constructor. All six must be filled: calling an empty std::function throws
    // std::bad_function_call.
    for (const auto& [knopf, aktion] : paare) QObject::connect(knopf, &QPushButton::clicked, ctx, [aktion] { aktion(); });
}

BefundText baueBefundText(QGridLayout* g, const QString& textTitel, const QString& datumTitel, core::FeldBindung& bindung) {
    BefundText t;
    t.kurz = bindung.zeile(core::edit(QStringLiteral("wwDBEd_BKText")), QStringLiteral("Kurztext"), textTitel);
    t.vorlage = core::knopf(QStringLiteral("SBtn_Befund"), QStringLiteral("..."));
    auto* zeile = new QHBoxLayout;
    zeile->setContentsMargins(0, 0, 0, 0);
    zeile->addWidget(t.kurz, 1);
    zeile->addWidget(t.vorlage);
    // Edit and button share one grid cell, hence the widget around them; the zero margins keep the
    // edit flush with the fields below.
    auto* feld = new QWidget;
    feld->setLayout(zeile);
    core::addFeld(g, 0, 0, textTitel, feld);
    t.datum = new core::DatumFeld(QStringLiteral("wwDBEd_PrfDatum"));
    core::addFeld(g, 1, 0, datumTitel, t.datum);
    t.lang = bindung.memo(new QPlainTextEdit, QStringLiteral("Befund1"), textTitel);
    t.lang->setObjectName(QStringLiteral("wwDBRE_Befund"));
    g->addWidget(t.lang, 2, 0, 1, 2);
    return t;
}

BildBereich baueBildBereich(QLineEdit* nummer) {
    BildBereich b;
    b.bild = core::label(QString(), QStringLiteral("ImgBefund_01"));
    b.bild->setFixedSize(200, 150);
    b.bild->setAlignment(Qt::AlignCenter);
    b.kamera = core::knopf(QStringLiteral("BtnKamera"), QStringLiteral("Kamera"));
    b.neu = core::knopf(QStringLiteral("BtnBildNeu"), QStringLiteral("Bild neu"));
    b.loeschen = core::knopf(QStringLiteral("BtnBildLoe"), QStringLiteral("Bild löschen"));
    // The layout has no parent yet. The caller must add it to a layout of its window, which then
    // takes over the layout and its widgets.
    b.layout = new QVBoxLayout;
    b.layout->addWidget(b.bild);
    if (nummer) b.layout->addWidget(nummer);
    auto* knoepfe = new QHBoxLayout;
    for (QPushButton* k : {b.kamera, b.neu, b.loeschen}) knoepfe->addWidget(k);
    b.layout->addLayout(knoepfe);
    return b;
}

QButtonGroup* radioKnoepfe(QObject* owner, QLayout* l, const QString& name, const QStringList& texte) {
    auto* gruppe = new QButtonGroup(owner);
    for (int i = 0; i < texte.size(); ++i) {
        auto* rb = new QRadioButton(texte.at(i));
        rb->setObjectName(name + QStringLiteral("_%1").arg(i));
        // Callers read the id as a value: TFrm_Befunde::eingabe takes the checked id as the class,
        // so reordering the texts would change what is saved.
        gruppe->addButton(rb, i);
        l->addWidget(rb);
    }
    return gruppe;
}

void waehleKnopf(QButtonGroup* g, int id) {
    // an exclusive group cannot uncheck its last button
    g->setExclusive(false);
    // An id of -1 matches none of the ids given by radioKnoepfe and so clears the group;
    // leereEingaben relies on this. setChecked does not emit idClicked, so click handlers stay
    // quiet.
    for (QAbstractButton* b : g->buttons()) b->setChecked(g->id(b) == id);
    g->setExclusive(true);
}

QString ampelHinweis(int i) { return i >= 0 && i <= 3 ? core::ampelText(core::Ampel(i)) : QString(); }

bool geloeschtStil(const db::Row& r, core::GridStyle& s) {
    // Leaves `s` untouched on false, so the caller can go on to choose another colour.
    if (r.isNull(QStringLiteral("LoeDat"))) return false;
    s.foreground = QColor(0xC0, 0xC0, 0xC0);
    s.italic = s.strikeOut = true;
    return true;
}

// The pointer leads into the model's own rows, so it must not be used after a reload; loeschen
// copies the row for that reason.
const db::Row* aktuelleZeile(const QTableView* v, const core::GridModel* m) {
    const QModelIndex i = v->currentIndex();
    if (!i.isValid() || i.row() >= m->rows().size()) return nullptr;
    return &m->row(i.row());
}

void MelderFelder::zeige(const Melder& m) const {
    name->setText(m.name);
    vorname->setText(m.vorname);
    telefon->setText(m.telefon);
    mobil->setText(m.mobil);
    fax->setText(m.fax);
    mail->setText(m.mail);
    strasse->setText(m.strasse);
    plz->setText(m.plz);
    ort->setText(m.ort);
}

Melder MelderFelder::lies() const {
    // Filled by position: two swapped edits would still compile. The member gelesen is not set
    // here; TFrm_Befunde::eingabe adds it.
    return Melder{name->text(), vorname->text(), telefon->text(), mobil->text(), fax->text(),
                  mail->text(), strasse->text(), plz->text(),     ort->text()};
}

void listenZeileZurueck(QObject* ctx, QTableView* liste, int zeile, bool& laden) {
    if (zeile < 0) return;
    const auto zurueck = [liste, zeile, &laden] {
        // selectRow emits currentRowChanged again; without the flag the window would repeat the
        // discard question for this move back.
        laden = true;
        liste->selectRow(zeile);
        laden = false;
    };
    zurueck();
    // `laden` is captured by reference, so it must live at least as long as `ctx`; in TFrm_Befunde
    // it is a member of that same object.
    QTimer::singleShot(0, ctx, zurueck);
}

} // namespace findings
