/*
 * Runs the dialog that moves one object to another place: it shows where the object stands, lets
 * the user search and pick a target, and hands the inputs to playgrounds::Schreib_Umzug for the
 * database work. Typing in a target field goes through s_kdnrChange into the list, and a pressed
 * row goes through wwDBGrid1MouseDown back into the same fields. Both directions share b_suche,
 * which must be false while code fills those fields, or each setText would start a search.
 * ziel_gruppe carries the key of the picked place from the pick to the write.
 */
#include "playgrounds/SPP_ObjektUmzug_form.h"

#include "core/Lesefehler.h"
#include "core/DataModule.h"
#include "core/FormBits_form.h"
#include "core/Grid.h"
#include "core/Grid_form.h"
#include "core/UnivScreen.h"
#include "core/WindowRegistry.h"
#include "platform/DateText.h"
#include "platform/MessageService.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace playgrounds {

using platform::MessageService;

namespace {
// The name is read as Latin-1, so literals passed here should stay plain ASCII.
QLineEdit* nurLesenFeld(const char* name) {
    QLineEdit* e = core::edit(QLatin1String(name));
    core::nurLesen(e, true);
    return e;
}
} // namespace

// objekt_ is filled by position, so the order must follow struct UmzugObjekt; swapping two of its
// ints would still compile. The fields are built and connected first, because Lies_ObjektDaten at
// the end writes into them.
TFrm_SPP_ObjektUmzug::TFrm_SPP_ObjektUmzug(core::TDataModule01& dm, const QString& u_name010, const QString& /*u_name012*/,
                                           const QString& /*u_name017*/, const QString& u_ObjBez, int u_LfdNrObj, int u_olfdnrObj,
                                           int u_LfdNrPlatz, int /*u_olfdnrplatz*/, QWidget* parent)
    : QDialog(parent), dm_(dm), objekt_{u_name010, u_ObjBez, u_LfdNrObj, u_olfdnrObj, u_LfdNrPlatz} {
    setObjectName(QStringLiteral("TFrm_SPP_ObjektUmzug"));
    setWindowTitle(QStringLiteral("Objekt-Umzug"));
    setStyleSheet(core::nurLesenStil(224));
    auto* main = new QVBoxLayout(this);

    auto* alt = new QGroupBox(QStringLiteral("bish. Platz:"));
    auto* ga = new QGridLayout(alt);
    EdPlatzAlt = nurLesenFeld("EdPlatzAlt");
    EdStandortAlt = nurLesenFeld("EdStandortAlt");
    EdPlzAlt = nurLesenFeld("EdPlzAlt");
    EdOrtAlt = nurLesenFeld("EdOrtAlt");
    EdStrasseAlt = nurLesenFeld("EdStrasseAlt");
    EdInvNrAlt = nurLesenFeld("EdInvNrAlt");
    EdPlatzNrAlt = nurLesenFeld("EdPlatzNrAlt");
    EdObjekt = nurLesenFeld("EdObjekt");
    core::addFeld(ga, 0, 0, QStringLiteral("Platz:"), EdPlatzAlt, 2);
    core::addFeld(ga, 1, 0, QStringLiteral("Standort:"), EdStandortAlt, 2);
    core::addFeld(ga, 2, 0, QStringLiteral("PLZ/Ort:"), EdPlzAlt);
    ga->addWidget(EdOrtAlt, 2, 2);
    core::addFeld(ga, 3, 0, QStringLiteral("Strasse:"), EdStrasseAlt, 2);
    core::addFeld(ga, 0, 3, QStringLiteral("Inv.Nr.:"), EdInvNrAlt);
    core::addFeld(ga, 1, 3, QStringLiteral("Platz-Nr.:"), EdPlatzNrAlt);
    core::addFeld(ga, 4, 0, QStringLiteral("Objekt:"), EdObjekt, 4);
    main->addWidget(alt);

    auto* neu = new QGroupBox(QStringLiteral("neuer Platz:"));
    auto* gn = new QGridLayout(neu);
    // Name, location and ident are typed and search on each change. Postcode, town and street can
    // only be filled by a pick, yet suche() hands them on too, so a picked address takes part in
    // later searches until BtnNeueSucheClick clears it.
    EdZielName = core::spaltenFeld(QStringLiteral("VAKO010"), QStringLiteral("ObjektBezeichnung"), QStringLiteral("EdZielName"));
    EdZielStandort = core::spaltenFeld(QStringLiteral("VAKO010"), QStringLiteral("ObjektStandort"), QStringLiteral("EdZielStandort"));
    EdZielPlz = nurLesenFeld("EdZielPlz");
    EdZielOrt = nurLesenFeld("EdZielOrt");
    EdZielStrasse = nurLesenFeld("EdZielStrasse");
    // The column name given here is the key under which Schreib_Umzug takes the value out of the
    // record, so both places must use the same one. The same goes for Status0Info below.
    EdNeuIdent = bindung_.zeile(core::edit(QStringLiteral("EdNeuIdent")), QStringLiteral("ObjektIdNr"), QStringLiteral("Inv.Nr."));
    EdZielNr = nurLesenFeld("EdZielNr");
    BtnSuchPlatz = core::knopf(QStringLiteral("BtnSuchPlatz"), QStringLiteral("Suchen"), QStringLiteral("Umzugsziel suchen"));
    core::addFeld(gn, 0, 0, QStringLiteral("Platz:"), EdZielName, 2);
    gn->addWidget(BtnSuchPlatz, 0, 3);
    core::addFeld(gn, 1, 0, QStringLiteral("Standort:"), EdZielStandort, 2);
    core::addFeld(gn, 2, 0, QStringLiteral("PLZ/Ort:"), EdZielPlz);
    gn->addWidget(EdZielOrt, 2, 2);
    core::addFeld(gn, 3, 0, QStringLiteral("Strasse:"), EdZielStrasse, 2);
    core::addFeld(gn, 4, 0, QStringLiteral("Inv.Nr.:"), EdNeuIdent);
    core::addFeld(gn, 5, 0, QStringLiteral("Platz-Nr.:"), EdZielNr);
    main->addWidget(neu);

    auto* knoepfe = new QHBoxLayout;
    BtnUmzug = core::knopf(QStringLiteral("BtnUmzug"), QStringLiteral("Umzug Ausführen"), QStringLiteral("Zielplatz übernehmen, Umzug AUSFÜHREN"));
    BtnNeueSuche = core::knopf(QStringLiteral("BtnNeueSuche"), QStringLiteral("anderes Ziel"),
                               QStringLiteral("Suchfelder leeren, neues Umzugsziel suchen"));
    BtnAbbruch = core::knopf(QStringLiteral("BtnAbbruch"), QStringLiteral("Umzug Abbrechen"),
                             QStringLiteral("Umzug Abbrechen, KEINE Änderung durchführen"));
    for (QPushButton* b : {BtnUmzug, BtnNeueSuche, BtnAbbruch}) knoepfe->addWidget(b);
    main->addLayout(knoepfe);

    auto* unten = new QGridLayout;
    EdDatum = core::edit(QStringLiteral("EdDatum"), 10);
    EdBemerkung = bindung_.zeile(core::edit(QStringLiteral("EdBemerkung")), QStringLiteral("Status0Info"), QStringLiteral("Bemerkung"));
    core::addFeld(unten, 0, 0, QStringLiteral("Umzug am:"), EdDatum);
    core::addFeld(unten, 1, 0, QStringLiteral("Bemerkung:"), EdBemerkung);
    main->addLayout(unten);

    PListe = new QWidget;
    PListe->setObjectName(QStringLiteral("PListe"));
    auto* pl = new QVBoxLayout(PListe);
    pl->setContentsMargins(0, 0, 0, 0);
    model_ = new core::GridModel(dm_.db(), this);
    model_->setColumns(zielSpalten());
    // The hook ignores row and column index, so one style covers the whole line.
    model_->setStyleHook([](const db::Row& r, int, int) { return zielStil(r); });
    wwDBGrid1 = new QTableView;
    wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
    core::setupGridView(wwDBGrid1, model_);
    pl->addWidget(wwDBGrid1);
    main->addWidget(PListe, 1);
    PListe->hide();

    // The pick happens on the mouse press, not on a completed click, and wwDBGrid1MouseDown hides
    // the list while handling it.
    connect(wwDBGrid1, &QTableView::pressed, this, [this](const QModelIndex& i) {
        if (i.isValid() && i.row() < model_->rowCount()) wwDBGrid1MouseDown(i.row());
    });
    connect(EdZielName, &QLineEdit::textChanged, this, [this] { s_kdnrChange(ZielFeld::Bezeichnung); });
    connect(EdZielStandort, &QLineEdit::textChanged, this, [this] { s_kdnrChange(ZielFeld::Standort); });
    connect(EdNeuIdent, &QLineEdit::textChanged, this, [this] { s_kdnrChange(ZielFeld::InvNr); });
    connect(BtnSuchPlatz, &QPushButton::clicked, this, [this] { BtnSuchPlatzClick(); });
    connect(BtnNeueSuche, &QPushButton::clicked, this, [this] { BtnNeueSucheClick(); });
    connect(BtnAbbruch, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnUmzug, &QPushButton::clicked, this, [this] { Schreib_Umzug(); });
    for (QLineEdit* e : {EdZielName, EdZielStandort, EdNeuIdent}) e->installEventFilter(this);

    // No target is picked yet; knopfFreigeben switches the button on later.
    BtnUmzug->setEnabled(false);
    resize(760, 640);
    core::TA_UnivScreen::Scale(this, 768);
    move(20, 20);
    Lies_ObjektDaten();
    // Typing searches only from here on, because zielAbfrage needs quelle_.lfdNr001, which the
    // call above has just read.
    b_suche = true;
    // A missing history table is only reported here; the window still opens.
    if (!umzugTabelleBereit(dm_)) MessageService::error(kUmzugTabelleFehlt);
}

// Fills the upper panel, the date and the remark. After a DbError quelle_ falls back to its
// defaults, so objektGelesen is false and the method ends at the check below with the place fields
// empty. If only the object is missing, the place fields still show what was read, and the binding
// gets no values.
void TFrm_SPP_ObjektUmzug::Lies_ObjektDaten() {
    EdObjekt->setText(objekt_.u_ObjBez);
    try {
        quelle_ = playgrounds::Lies_ObjektDaten(dm_, objekt_);
    } catch (const db::DbError& e) {
        core::zeigeLesefehler(e, QStringLiteral("Die Daten des Objekts können nicht gelesen werden!"));
        quelle_ = {};
    }
    EdPlatzAlt->setText(quelle_.platzName);
    EdStrasseAlt->setText(quelle_.platzStrasse);
    EdPlzAlt->setText(quelle_.platzPlz);
    EdOrtAlt->setText(quelle_.platzOrt);
    if (!quelle_.objektGelesen) {
        MessageService::error(kUmzugObjektNichtLesbar);
        return;
    }
    EdInvNrAlt->setText(quelle_.identNr);
    EdPlatzNrAlt->setText(QString::number(quelle_.platzNr));
    EdStandortAlt->setText(quelle_.standort);
    EdDatum->setText(platform::dateText(quelle_.umzugAm));
    EdBemerkung->setText(quelle_.bemerkung);
    // the new ident is no value read: its field hands what it holds
    bindung_.gelesen({core::Record{{QStringLiteral("Status0Info"), quelle_.bemerkung}}, QStringLiteral("Das Objekt ") + objekt_.u_ObjBez.trimmed()});
}

// Only the first show empties the target fields; showing the window again keeps what was entered.
// The search is paused meanwhile because clear() on a filled field emits textChanged, and the
// previous state is put back afterwards.
void TFrm_SPP_ObjektUmzug::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (opened_) return;
    opened_ = true;
    const bool suche = b_suche;
    b_suche = false;
    for (QLineEdit* e : {EdZielName, EdZielStandort, EdNeuIdent, EdZielStrasse, EdZielPlz, EdZielOrt}) e->clear();
    b_suche = suche;
    EdDatum->setFocus();
}

// Filled by position from six strings, so a swapped pair would compile and search the wrong
// columns; the order is that of struct ZielSuche.
ZielSuche TFrm_SPP_ObjektUmzug::suche() const {
    return ZielSuche{EdZielName->text(), EdNeuIdent->text(), EdZielStandort->text(), EdZielStrasse->text(), EdZielPlz->text(),
                     EdZielOrt->text()};
}

// The number field is read-only and gets its text from a pick, so a number there means a row was
// picked. Emptying the name switches the button off again; a place number of 0 still counts, since
// it is shown as "0".
void TFrm_SPP_ObjektUmzug::knopfFreigeben() {
    BtnUmzug->setEnabled(!EdZielName->text().trimmed().isEmpty() && !EdZielNr->text().trimmed().isEmpty());
}

// Runs on each change of a target field, and from the search button with Keins. A change of the
// name shows the list first, so the button check after it sees the list visible. With b_suche
// false only that check runs and the list keeps its rows.
void TFrm_SPP_ObjektUmzug::s_kdnrChange(ZielFeld feld) {
    if (feld == ZielFeld::Bezeichnung && b_suche) PListe->show();
    if (PListe->isVisible()) knopfFreigeben();
    if (!b_suche) return;
    const ZielSuche s = suche();
    // Kept for the pick: it has to describe the query whose rows are listed, not the fields at the
    // moment a row is pressed.
    mit_Adr = mitAdresse(s);
    try {
        // a failing search lists nothing, without a message
        if (!model_->setQuery(zielAbfrage(dm_, quelle_.lfdNr001, s, feld))) model_->clear();
    } catch (const db::DbError&) {
        model_->clear();
    }
    // The list is shown even when nothing was found, so an empty result can be seen.
    PListe->show();
    core::applyGridWidths(wwDBGrid1, model_);
    // Marking the first row picks nothing, since pressed comes only from the mouse.
    if (model_->rowCount() > 0) wwDBGrid1->setCurrentIndex(model_->index(0, 0));
}

// Resumes a search paused by a pick and searches with the fields as they stand, without a field
// that decides the order.
void TFrm_SPP_ObjektUmzug::BtnSuchPlatzClick() {
    b_suche = true;
    s_kdnrChange(ZielFeld::Keins);
}

// Drops the pick: without resetting ziel_gruppe the key of the old place could go along with a
// newly typed name. Date and remark stay, including a remark proposed by the last pick.
void TFrm_SPP_ObjektUmzug::BtnNeueSucheClick() {
    b_suche = false;
    for (QLineEdit* e : {EdZielName, EdZielStandort, EdNeuIdent, EdZielStrasse, EdZielPlz, EdZielOrt, EdZielNr}) e->clear();
    ziel_gruppe = 0;
    b_suche = true;
    BtnUmzug->setEnabled(false);
    EdZielName->setFocus();
}

void TFrm_SPP_ObjektUmzug::wwDBGrid1MouseDown(int row) {
    ziel_gruppe = 0;
    b_suche = false;   // the fields filled now run no search
    // The ident handed over is the one read from the object, not the text of EdNeuIdent, so a
    // second pick starts from the object's own ident and not from the first pick's proposal.
    const ZielWahl z = zielWaehlen(model_->row(row), quelle_.identNr, objekt_.u_olfdnrObj, mit_Adr);
    EdZielName->setText(z.name);
    EdZielNr->setText(QString::number(z.platzNr));
    ziel_gruppe = z.lfdNr;
    EdNeuIdent->setText(z.identNr);
    EdZielStrasse->setText(z.strasse);
    EdZielPlz->setText(z.plz);
    EdZielOrt->setText(z.ort);
    // Assigns only the result part of this dialog; ergebnis() hands it out after exec().
    static_cast<ObjektUmzugErg&>(*this) = z.erg;
    const QString alt = EdBemerkung->text();
    // An empty remark is replaced without a question. Answering no keeps the old text, but the
    // pick itself still holds. After a second pick the first proposal counts as a remark already
    // there, so the question comes up.
    if (alt.isEmpty() || MessageService::confirmDestructive(bemerkungFrage(alt, z.name))) EdBemerkung->setText(bemerkungVorschlag(z.name));
    knopfFreigeben();
    PListe->hide();
}

// Nothing is written when the bound fields are rejected. After a refused or failed move the dialog
// stays open with its inputs, so the user can correct them; only a saved move closes it with
// Accepted.
void TFrm_SPP_ObjektUmzug::Schreib_Umzug() {
    core::Record felder;
    if (!bindung_.werteOderMelden(felder)) return;
    // Filled by position in the order of struct UmzugEingabe. The date goes along twice, parsed
    // and as typed, and the last two values are the remark and ident as read, against which the
    // write compares. A number field without a number gives 0.
    const UmzugEingabe e{platform::dateFromText(EdDatum->text()), EdZielName->text(), EdZielNr->text().trimmed().toInt(), ziel_gruppe,
                         EdZielStandort->text(), felder.str(QStringLiteral("ObjektIdNr")), EdDatum->text(), felder.str(QStringLiteral("Status0Info")),
                         quelle_.bemerkung, quelle_.identNr};
    const core::WriteResult w = playgrounds::Schreib_Umzug(dm_, objekt_, e);
    if (w.isRefused()) {
        MessageService::warning(w.message);
        return;
    }
    if (w.isFailed()) {
        MessageService::error(w.message);
        return;
    }
    MessageService::information(w.message);
    accept();
}

bool TFrm_SPP_ObjektUmzug::eventFilter(QObject* watched, QEvent* event) {
    // entering a target field again resumes the search a pick paused
    if (event->type() == QEvent::FocusIn && static_cast<QFocusEvent*>(event)->reason() != Qt::OtherFocusReason) b_suche = true;
    return QDialog::eventFilter(watched, event);
}

void TFrm_SPP_ObjektUmzug::registerWindow() {
    core::WindowRegistry::add(kObjektUmzugWindow, [](QWidget* parent, core::TDataModule01& dm, const QVariantList& a) {
        // Arguments are taken by position; one missing from a short list becomes an empty string
        // or 0.
        TFrm_SPP_ObjektUmzug dlg(dm, a.value(0).toString(), a.value(1).toString(), a.value(2).toString(), a.value(3).toString(),
                                 a.value(4).toInt(), a.value(5).toInt(), a.value(6).toInt(), a.value(7).toInt(), parent);
        const int code = dlg.exec();
        // The fields are copied out before dlg is destroyed. Cancelling does not reset them, so
        // after a pick Erg_LfdNr can be set although the code says Rejected.
        return core::WindowResult{code, umzugFelder(dlg.ergebnis())};
    });
}

} // namespace playgrounds
