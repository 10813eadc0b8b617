/*
 * Runs the dialog in which the plot numbers of one playground are added, changed and deleted. The
 * playground comes from the caller's record or from a searchable list and lands in platz_, from
 * which the list of numbers is loaded. vstat032 steers the rest: an entry starts from browse, and
 * saving, deleting or cancelling leads back through zustandB. Reads and writes go through rules_,
 * and their failures are shown here as messages. zustandB forgets the row in hand, so whatever
 * needs its number or its read state must run before it.
 */
#include "playgrounds/Flurstueck_VW_form.h"

#include "core/Lesefehler.h"
#include "core/DataModule.h"
#include "core/FormBits_form.h"
#include "core/Grid_form.h"
#include "core/WindowRegistry.h"
#include "db/Connection.h"
#include "platform/MessageService.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace playgrounds {

using platform::MessageService;

namespace {
const QString kZeitFormat = QStringLiteral("dd.MM.yyyy hh:mm:ss");
// For display in the entry area only. speichernClick takes the time again when it writes, so the
// label and the stored time differ by the time spent typing.
QString jetztText() { return QDateTime::currentDateTime().toString(kZeitFormat); }

// While a number is entered the playground stays: it is the one the number is filed under.
void bearbeiten(QWidget* wahl, QLineEdit* feld) {
    // Callers enable PBearb first: the field is its child, and Qt gives no focus to a widget
    // inside a disabled parent.
    wahl->setEnabled(false);
    feld->setEnabled(true);
    feld->setFocus();
}
} // namespace

TFrm_Flurstueck_VW::TFrm_Flurstueck_VW(core::TDataModule01& dm, int u_pnr, int u_onr, const QString& u_pname,
                                       const QString& u_oname, QWidget* AOwner)
    : QDialog(AOwner), ueb_pnr(u_pnr), ueb_onr(u_onr), ueb_pname(u_pname), ueb_oname(u_oname), dm_(dm), rules_(dm) {
    setObjectName(QStringLiteral("TFrm_Flurstueck_VW"));
    setWindowTitle(QStringLiteral("Verwalten Flurstück-Nummern"));
    // The order is fixed: buildUi creates the widgets the other two steps touch, Vorlauf empties
    // them and sets browse, and aktivieren then settles the playground and loads data.
    buildUi();
    Vorlauf();
    aktivieren();
}

void TFrm_Flurstueck_VW::registerWindow() {
    // The window runs modally on the stack, so the opener gets the dialog code once it has closed.
    // value() gives an invalid QVariant for a missing argument, which converts to 0 or an empty
    // text; a call without arguments therefore ends in the playground choice.
    core::WindowRegistry::add(kFlurstueckWindow, [](QWidget* parent, core::TDataModule01& dm, const QVariantList& a) {
        TFrm_Flurstueck_VW f(dm, a.value(0).toInt(), a.value(1).toInt(), a.value(2).toString(), a.value(3).toString(), parent);
        return f.exec();
    });
}

void TFrm_Flurstueck_VW::buildUi() {
    auto* main = new QVBoxLayout(this);
    auto* nav = new QHBoxLayout;
    wwDBNav1Close = core::knopf(QStringLiteral("wwDBNav1Close"), QStringLiteral("Schließen"),
                                QStringLiteral("Verarbeitung verlassen, zurück ins Menu"));
    wwDBNav1Insert = core::knopf(QStringLiteral("wwDBNav1Insert"), QStringLiteral("NEU"), QStringLiteral("Neuen Datensatz EINFÜGEN"));
    wwDBNav1Edit = core::knopf(QStringLiteral("wwDBNav1Edit"), QStringLiteral("Ändern"), QStringLiteral("Aktuellen Datensatz ÄNDERN"));
    wwDBNav1Post = core::knopf(QStringLiteral("wwDBNav1Post"), QStringLiteral("Speichern"),
                               QStringLiteral("Eingaben/Änderungen SPEICHERN"));
    wwDBNav1Cancel = core::knopf(QStringLiteral("wwDBNav1Cancel"), QStringLiteral("Abbruch"),
                                 QStringLiteral("Durchgeführte Eingaben/Änderungen verwerfen"));
    wwDBNav1Delete = core::knopf(QStringLiteral("wwDBNav1Delete"), QStringLiteral("Löschen"),
                                 QStringLiteral("Aktuellen Datensatz ENDGÜLTIG LÖSCHEN"));
    for (QPushButton* b : {wwDBNav1Close, wwDBNav1Insert, wwDBNav1Edit, wwDBNav1Post, wwDBNav1Cancel, wwDBNav1Delete})
        nav->addWidget(b);
    nav->addStretch();
    main->addLayout(nav);

    auto* flaeche = new QHBoxLayout;
    main->addLayout(flaeche, 1);

    // the playground choice
    auto* wahl = new QGroupBox(QStringLiteral("Platz-Suche"));
    PPlatzauswahl = wahl;
    PPlatzauswahl->setObjectName(QStringLiteral("PPlatzauswahl"));
    auto* wahlLayout = new QVBoxLayout(wahl);
    auto* suche = new QGridLayout;
    EdPlatzsuche = core::edit(QStringLiteral("EdPlatzsuche"), 32);
    EdPlatzIdNr = core::edit(QStringLiteral("EdPlatzIdNr"), 25);
    core::addFeld(suche, 0, 0, QStringLiteral("Name"), EdPlatzsuche);
    core::addFeld(suche, 1, 0, QStringLiteral("IdNr"), EdPlatzIdNr);
    wahlLayout->addLayout(suche);
    wwDBG010 = new QTableView;
    wwDBG010->setObjectName(QStringLiteral("wwDBG010"));
    modell010_ = new core::GridModel(dm_.db(), this);
    modell010_->setColumns({{QStringLiteral("LfdNr"), QStringLiteral("Id"), 5, core::GridFormat::Integer},
                            {QStringLiteral("TreeTitle"), QStringLiteral("Name"), 30},
                            {QStringLiteral("ObjektIdNr"), QStringLiteral("InvNr"), 15}});
    // Activating a row and moving to it (the currentRowChanged connection below) both end in
    // ZeigPlatz.
    core::setupGridView(wwDBG010, modell010_, {.activated = [this](int row) { ZeigPlatz(row); }});
    wahlLayout->addWidget(wwDBG010, 1);
    flaeche->addWidget(PPlatzauswahl, 1);

    // the plot area
    PFlurNrDaten = new QWidget;
    PFlurNrDaten->setObjectName(QStringLiteral("PFlurNrDaten"));
    auto* daten = new QVBoxLayout(PFlurNrDaten);
    lblplatz = core::label({}, QStringLiteral("lblplatz"));
    QFont fett = lblplatz->font();
    fett.setBold(true);
    lblplatz->setFont(fett);
    lblpident = core::label({}, QStringLiteral("lblpident"));
    lblobjekt = core::label({}, QStringLiteral("lblobjekt"));
    for (QLabel* l : {lblplatz, lblpident, lblobjekt}) daten->addWidget(l);
    wwDBG032 = new QTableView;
    wwDBG032->setObjectName(QStringLiteral("wwDBG032"));
    modell032_ = new core::GridModel(dm_.db(), this);
    modell032_->setColumns({{QStringLiteral("LfdNr"), QStringLiteral("Id"), 5, core::GridFormat::Integer},
                            {QStringLiteral("FlurNr"), QStringLiteral("FlurNr"), 30},
                            {QStringLiteral("ErstDat"), QStringLiteral("erstellt"), 18, core::GridFormat::DateTimeSeconds}});
    // The state is tested here because VersorgBS032 does not do it: activating another row during
    // an entry would replace the typed text and the row being changed.
    core::setupGridView(wwDBG032, modell032_, {.activated = [this](int row) {
                            if (vstat032 == QLatin1Char('B')) VersorgBS032(row);
                        }});
    daten->addWidget(wwDBG032, 1);

    PBearb = new QGroupBox(QStringLiteral("Eingabebereich:"));
    PBearb->setObjectName(QStringLiteral("PBearb"));
    auto* bearb = new QGridLayout(PBearb);
    lblFNrId = core::label({}, QStringLiteral("lblFNrId"));
    lblObjektId = core::label({}, QStringLiteral("lblObjektId"));
    lblErstellt = core::label({}, QStringLiteral("lblErstellt"));
    lblGeaendert = core::label({}, QStringLiteral("lblGeaendert"));
    core::addFeld(bearb, 0, 0, QStringLiteral("FNr-Id"), lblFNrId);
    core::addFeld(bearb, 0, 2, QStringLiteral("Objekt-Id"), lblObjektId);
    core::addFeld(bearb, 1, 0, QStringLiteral("erstellt"), lblErstellt);
    core::addFeld(bearb, 1, 2, QStringLiteral("geändert"), lblGeaendert);
    EdFlurNr = core::edit(QStringLiteral("EdFlurNr"), 30);
    core::addFeld(bearb, 2, 0, QStringLiteral("Flurstück-Nummer"), EdFlurNr, 3);
    ImgSpeichern = new QToolButton;
    ImgSpeichern->setObjectName(QStringLiteral("ImgSpeichern"));
    ImgSpeichern->setToolTip(QStringLiteral("Eingabe speichern"));
    ImgSpeichern->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    bearb->addWidget(ImgSpeichern, 2, 4);
    daten->addWidget(PBearb);
    flaeche->addWidget(PFlurNrDaten, 1);

    // Goes through the overridden reject. The button is enabled only in browse, so no question
    // comes up on this way.
    connect(wwDBNav1Close, &QPushButton::clicked, this, &QDialog::reject);
    connect(wwDBNav1Insert, &QPushButton::clicked, this, [this] { neuClick(); });
    connect(wwDBNav1Edit, &QPushButton::clicked, this, [this] { aendernClick(); });
    connect(wwDBNav1Post, &QPushButton::clicked, this, [this] { speichernClick(); });
    connect(ImgSpeichern, &QToolButton::clicked, this, [this] { speichernClick(); });
    connect(wwDBNav1Cancel, &QPushButton::clicked, this, [this] { abbruchClick(); });
    connect(wwDBNav1Delete, &QPushButton::clicked, this, [this] { loeschenClick(); });
    // textEdited comes from typing only, not from setText or clear, so filling the field in
    // VersorgBS032 or emptying it in FormatBS does not run the check.
    connect(EdFlurNr, &QLineEdit::textEdited, this, [this] { flurNrGetippt(); });
    // typing into one search field empties the other
    connect(EdPlatzsuche, &QLineEdit::textEdited, this, [this] {
        // clear() sends no textEdited, so the other field's handler stays quiet and each keystroke
        // makes one search.
        EdPlatzIdNr->clear();
        SQL_VAKO010();
    });
    connect(EdPlatzIdNr, &QLineEdit::textEdited, this, [this] {
        EdPlatzsuche->clear();
        SQL_VAKO010();
    });
    // A view has a selection model only once a model is set, so this has to follow setupGridView.
    // An invalid index can arrive when the current row goes away.
    connect(wwDBG010->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
        if (i.isValid()) ZeigPlatz(i.row());
    });
}

void TFrm_Flurstueck_VW::Vorlauf() {
    EdPlatzsuche->clear();
    EdPlatzIdNr->clear();
    FormatBS(1);
    zustandB();
}

// The window's playground: a record's is fixed; otherwise the user picks one from the list.
void TFrm_Flurstueck_VW::aktivieren() {
    // ueb_onr decides, not ueb_pnr: with ueb_onr 0 the choice list is loaded even when a
    // playground number was passed.
    if (ueb_onr != 0) {
        platz_ = flurPlatzDesSatzes(ueb_pnr, ueb_onr);
        PPlatzauswahl->hide();
        lblplatz->setText(ueb_pname);
        lblpident->setText(QStringLiteral("Platz ") + QString::number(platz_));
        SQL_VAKO032();
        // With the search half hidden the window needs only the plot area's preferred width plus
        // 45 pixels.
        resize(PFlurNrDaten->sizeHint().width() + 5 + 40, 520);
    } else {
        SQL_VAKO010();
        resize(900, 560);
    }
    // Repeated after Vorlauf because platz_ is known only now; with a fixed playground this turns
    // on "NEU" and the entry box.
    zustandB();
}

// Loads the playgrounds matching the search fields and returns their number, 0 also after a failed
// read. A single hit is chosen at once; with none or several the former choice is dropped until
// the user picks a row.
int TFrm_Flurstueck_VW::SQL_VAKO010() {
    QString fehler;
    if (!modell010_->setQuery(rules_.platzAbfrage(EdPlatzsuche->text(), EdPlatzIdNr->text()), &fehler)) {
        MessageService::error(kPlatzLesefehler);
        modell010_->clear();
        return 0;
    }
    const int n = modell010_->total();
    if (n == 1) {
        wwDBG010->setCurrentIndex(modell010_->index(0, 0));   // shows it, unless it was current already
        // setCurrentIndex signals only a change of row. If row 0 was current already, platz_ still
        // differs from the hit, say 0 against 12, and ZeigPlatz is called directly. If the signal
        // has done the work, both are equal and the numbers are not loaded twice.
        if (platz_ != modell010_->row(0).toInt(QStringLiteral("LfdNr"))) ZeigPlatz(0);
    } else {
        // the search text stays: the user narrows it further
        FormatBS(2);
        FormatBS(3);
        platz_ = 0;
        // SQL_VAKO032 is not run without a playground, so the old numbers are removed by hand.
        modell032_->clear();
        zustandB();
    }
    return n;
}

// Reloads the numbers of platz_ and returns how many there are, 0 after a failed read. It empties
// the entry fields first, so it may run after a save only once the typed text has been written.
int TFrm_Flurstueck_VW::SQL_VAKO032() {
    QString fehler;
    FormatBS(3);
    if (!modell032_->setQuery(rules_.flurAbfrage(platz_), &fehler)) {
        MessageService::error(kFlurLesefehler);
        modell032_->clear();
        return 0;
    }
    return modell032_->total();
}

void TFrm_Flurstueck_VW::ZeigPlatz(int row) {
    // The state test keeps platz_ fixed during an entry, because speichernClick files a new number
    // under it. The range test catches an index that no longer fits the list.
    if (vstat032 != QLatin1Char('B') || row < 0 || row >= modell010_->rowCount()) return;
    const db::Row& r = modell010_->row(row);
    platz_ = r.toInt(QStringLiteral("LfdNr"));
    lblplatz->setText(r.str(QStringLiteral("TreeTitle")));
    lblpident->setText(QString::number(platz_));
    lblobjekt->setText(r.str(QStringLiteral("ObjektIdNr")));
    SQL_VAKO032();
    zustandB();
}

// Empties labels and fields by group: 2 is the playground heading, 3 the entry area, 1 both of
// them and the search fields. State, platz_ and the lists are left alone.
void TFrm_Flurstueck_VW::FormatBS(int type) {
    if (type == 1) {
        EdPlatzsuche->clear();
        EdPlatzIdNr->clear();
    }
    if (type == 1 || type == 2) {
        for (QLabel* l : {lblplatz, lblpident, lblobjekt}) l->clear();
    }
    if (type == 1 || type == 3) {
        for (QLabel* l : {lblFNrId, lblObjektId, lblErstellt, lblGeaendert}) l->clear();
        EdFlurNr->clear();
    }
}

// The way back to browse, also called after platz_ changes because "NEU" and the entry box depend
// on it. The entry fields keep their text here; callers empty them with FormatBS, directly or
// through SQL_VAKO032.
void TFrm_Flurstueck_VW::zustandB() {
    vstat032 = QLatin1Char('B');
    flurLfdNr_ = 0;
    gelesen_ = {};
    gespeichert_.clear();
    wwDBNav1Close->setEnabled(true);
    // a new number needs a playground to belong to
    wwDBNav1Insert->setEnabled(platz_ > 0);
    for (QPushButton* b : {wwDBNav1Edit, wwDBNav1Post, wwDBNav1Cancel, wwDBNav1Delete}) b->setEnabled(false);
    ImgSpeichern->hide();
    EdFlurNr->setEnabled(false);
    PBearb->setEnabled(platz_ > 0);
    PPlatzauswahl->setEnabled(true);
}

void TFrm_Flurstueck_VW::neuClick() {
    if (vstat032 != QLatin1Char('B') || platz_ <= 0) return;
    FormatBS(3);
    vstat032 = QLatin1Char('I');
    // "Speichern" starts off because the field is empty; flurNrGetippt turns it on with the first
    // character that is not a blank.
    for (QPushButton* b : {wwDBNav1Close, wwDBNav1Insert, wwDBNav1Edit, wwDBNav1Delete, wwDBNav1Post}) b->setEnabled(false);
    wwDBNav1Cancel->setEnabled(true);
    try {
        lblFNrId->setText(QString::number(rules_.naechsteNr()));
    } catch (const db::DbError& e) {
        // The number is only shown, so a failed read leaves the label empty and the entry goes on.
        core::zeigeLesefehler(e, QStringLiteral("Die nächste Flurstücks-Nummer kann nicht ermittelt werden!"));
        lblFNrId->clear();
    }
    lblObjektId->setText(QString::number(platz_));
    lblErstellt->setText(jetztText());
    PBearb->setEnabled(true);
    bearbeiten(PPlatzauswahl, EdFlurNr);
}

void TFrm_Flurstueck_VW::aendernClick() {
    const QModelIndex i = wwDBG032->currentIndex();
    if (vstat032 == QLatin1Char('B') && i.isValid()) VersorgBS032(i.row());
}

// Opens a list row for change; callers make sure the window is in browse. The row is read from the
// database before anything is altered, so after a failed read the window is still in browse with
// its fields as they were.
void TFrm_Flurstueck_VW::VersorgBS032(int row) {
    if (row < 0 || row >= modell032_->rowCount()) return;
    const db::Row& r = modell032_->row(row);
    try {
        gelesen_ = rules_.gelesen(r.toLongLong(QStringLiteral("LfdNr")));
    } catch (const db::DbError& e) {
        core::zeigeLesefehler(e, kFlurLesefehler);
        return;
    }
    flurLfdNr_ = r.toLongLong(QStringLiteral("LfdNr"));
    // Set together with the field's text, so that flurNrGetippt and reject see no difference until
    // the user types.
    gespeichert_ = r.str(QStringLiteral("FlurNr"));
    lblFNrId->setText(QString::number(flurLfdNr_));
    lblObjektId->setText(r.str(QStringLiteral("Gruppe")));
    lblErstellt->setText(core::zeitText(r, QStringLiteral("ErstDat"), kZeitFormat));
    lblGeaendert->setText(jetztText());
    EdFlurNr->setText(gespeichert_);
    vstat032 = QLatin1Char('E');
    for (QPushButton* b : {wwDBNav1Close, wwDBNav1Insert, wwDBNav1Edit}) b->setEnabled(false);
    for (QPushButton* b : {wwDBNav1Delete, wwDBNav1Post, wwDBNav1Cancel}) b->setEnabled(true);
    PBearb->setEnabled(true);
    bearbeiten(PPlatzauswahl, EdFlurNr);
}

// Example for a change with "123/4" stored: typing "123/4 " leaves saving off, since both sides
// are trimmed, while "123/5" turns it on.
void TFrm_Flurstueck_VW::flurNrGetippt() {
    const bool anbieten = flurSpeichernAnbieten(vstat032, EdFlurNr->text(), gespeichert_);
    wwDBNav1Post->setEnabled(anbieten);
    ImgSpeichern->setVisible(anbieten);
}

void TFrm_Flurstueck_VW::speichernClick() {
    if (vstat032 == QLatin1Char('B')) return;
    const QString text = EdFlurNr->text();
    if (text.trimmed().isEmpty()) return;
    // A changed row is left out of the check, or its own number would count as a duplicate; 0
    // leaves out none. Answering no to the question returns with the entry still open.
    const FlurDoppel d = rules_.SQL_VAKO032_ok(text, vstat032 == QLatin1Char('E') ? flurLfdNr_ : 0);
    if (!d.fehler.isEmpty()) MessageService::error(d.fehler);
    if (!d.frage.isEmpty() && !MessageService::confirm(d.frage)) return;
    // Taken after the questions, so the time spent waiting at them is not in the stored time.
    const QDateTime jetzt = QDateTime::currentDateTime();
    const core::WriteResult r =
        vstat032 == QLatin1Char('I') ? rules_.neu(platz_, text, jetzt) : rules_.aendern(flurLfdNr_, text, jetzt, gelesen_);
    if (!r.ok()) {
        // the typed number stays for another try
        if (!r.message.isEmpty()) MessageService::error(r.message);
        return;
    }
    // Only after the write, which needs flurLfdNr_ and gelesen_. The reload then empties the field
    // and shows the saved row.
    zustandB();
    SQL_VAKO032();
}

void TFrm_Flurstueck_VW::reject() {
    // gespeichert_ is empty for a new number, so an untouched field closes without a question in
    // both kinds of entry. The texts are compared untrimmed: one added blank already brings the
    // question.
    if (vstat032 != QLatin1Char('B') && EdFlurNr->text() != gespeichert_ && !MessageService::confirmDestructive(kFlurAbbruchFrage)) return;
    QDialog::reject();
}

void TFrm_Flurstueck_VW::abbruchClick() {
    // Unlike reject, this asks even when nothing was typed.
    if (vstat032 == QLatin1Char('B') || !MessageService::confirmDestructive(kFlurAbbruchFrage)) return;
    zustandB();
    FormatBS(3);
}

void TFrm_Flurstueck_VW::loeschenClick() {
    // Deleting needs a row opened for change, since only then is flurLfdNr_ set. After success and
    // failure alike the window returns to browse and reloads, so the list shows what the database
    // holds now.
    if (vstat032 != QLatin1Char('E') || !MessageService::confirmDestructive(kFlurLoeschFrage)) return;
    const core::WriteResult r = rules_.loeschen(flurLfdNr_, QDateTime::currentDateTime());
    if (!r.ok()) MessageService::error(r.message);
    zustandB();
    SQL_VAKO032();
}

} // namespace playgrounds
