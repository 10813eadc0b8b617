/*
 * Dialog that shows the company's master record and lets the user edit and save it. The record is
 * loaded through rules_ into satz_, copied into the fields, and collected from them again for
 * saving; rules_ does the checking and writing. state_ holds the mode and whether something was
 * typed, which decides the enabled buttons and the question on closing. bindung_ tells which
 * fields still show their loaded content.
 */
#include "core/FStamm_form.h"

#include "core/DataModule.h"
#include "core/FormBits_form.h"
#include "core/UnivScreen.h"
#include "core/WindowRegistry.h"
#include "core/WriteResult.h"
#include "db/Connection.h"
#include "platform/MessageService.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

namespace core {

using platform::MessageService;

// buildUi must come before laden, which fills the fields and switches the buttons created there.
TFrm_FStamm::TFrm_FStamm(TDataModule01& dm, const QString&, QWidget* AOwner) : QDialog(AOwner), dm_(dm), rules_(dm) {
    setWindowTitle(QStringLiteral("Quorvik     Firmen-Stammdaten / Systemeinstellungen"));
    buildUi();
    laden();
    resize(760, 620);
    TA_UnivScreen::Scale(this, 768);
    if (const QScreen* s = screen()) move(s->availableGeometry().topLeft());
}

// The window is opened by its name. It lives on the stack while exec runs, so it is gone when the
// result is returned; a missing first argument becomes an empty string.
void TFrm_FStamm::registerWindow() {
    WindowRegistry::add(QStringLiteral("TFrm_FStamm"), [](QWidget* parent, TDataModule01& dm, const QVariantList& args) {
        TFrm_FStamm f(dm, args.value(0).toString(), parent);
        return f.exec();
    });
}

void TFrm_FStamm::buildUi() {
    auto* layout = new QVBoxLayout(this);
    auto* nav = new QHBoxLayout;
    auto button = [&](const char* name, const QString& text) {
        QPushButton* b = knopf(QLatin1String(name), text);
        nav->addWidget(b);
        return b;
    };
    schliessen_ = button("btnSchliessen", QStringLiteral("Schließen"));
    bearbeiten_ = button("btnBearbeiten", QStringLiteral("Bearbeiten"));
    abbrechen_ = button("btnAbbrechen", QStringLiteral("Abbrechen"));
    speichern_ = button("btnSpeichern", QStringLiteral("Speichern"));
    nav->addStretch();
    status_ = new QLabel;
    nav->addWidget(status_);
    layout->addLayout(nav);

    tabs_ = new QTabWidget;
    auto* firma = new QWidget;
    auto* steuer = new QWidget;
    auto* firmaForm = new QFormLayout(firma);
    auto* steuerForm = new QFormLayout(steuer);
    // Stays null until PLZ has been placed, so PLZ must precede Ort in fstammFelder; otherwise Ort
    // gets a row of its own.
    QHBoxLayout* plzOrt = nullptr;
    for (const FStammFeld& f : fstammFelder()) {
        // no input limit: an over-long text is refused by name when saving instead of being cut silently
        QLineEdit* e = bindung_.zeileOhneGrenze(edit(QStringLiteral("ed") + f.spalte), f.spalte, f.caption);
        // textEdited fires for the user's typing but not for setText, so filling the fields in
        // anzeigen does not start an edit.
        connect(e, &QLineEdit::textEdited, this, &TFrm_FStamm::onEdited);
        edits_.insert(f.spalte, e);
        // post code and town share one row under their one caption, as on a letter
        if (f.spalte == QLatin1String("PLZ")) {
            zeichenBreit(e, 6);
            plzOrt = new QHBoxLayout;
            plzOrt->addWidget(e);
            firmaForm->addRow(f.caption, plzOrt);
            continue;
        }
        if (f.spalte == QLatin1String("Ort") && plzOrt) {
            plzOrt->addWidget(e, 1);
            continue;
        }
        const bool tax = f.spalte == QLatin1String("StNr") || f.spalte == QLatin1String("UStId");
        (tax ? steuerForm : firmaForm)->addRow(f.caption, e);
    }
    mandant_ = bindung_.zeileOhneGrenze(edit(QStringLiteral("edMandant")), QStringLiteral("Mandant"), QStringLiteral("Mandant"));
    mandantenSystem_ = bindung_.zeileOhneGrenze(edit(QStringLiteral("edMandantenSystem"), 1), QStringLiteral("MandantenSystem"),
                                                QStringLiteral("Mandanten-System"));
    auto* mandRow = new QHBoxLayout;
    mandRow->addWidget(mandant_);
    mandRow->addWidget(mandantenSystem_);
    firmaForm->addRow(QStringLiteral("Mandant:"), mandRow);
    // This only sets how the fields look and behave. Speichern checks the level again and below 99
    // ignores their text.
    const bool level99 = rules_.mandantAenderbar();
    for (QLineEdit* e : {mandant_, mandantenSystem_}) {
        e->setReadOnly(!level99);
        e->setStyleSheet(level99 ? QStringLiteral("background-color: white;") : QStringLiteral("background-color: #d3d3d3;"));
        connect(e, &QLineEdit::textEdited, this, &TFrm_FStamm::onEdited);
    }
    tabs_->addTab(firma, QStringLiteral("Firmen-Daten"));
    tabs_->addTab(steuer, QStringLiteral("Steuerdaten"));
    auto* programm = new QWidget;
    tabs_->addTab(programm, QStringLiteral("Programm-Parameter"));
    // Index 2 is the page added last; a tab inserted before it would shift the number.
    tabs_->setTabVisible(2, false);
    tabs_->setCurrentIndex(0);
    layout->addWidget(tabs_);

    connect(schliessen_, &QPushButton::clicked, this, &TFrm_FStamm::schliessen);
    connect(bearbeiten_, &QPushButton::clicked, this, [this] { setZustand(Modus::Aendern); });
    connect(abbrechen_, &QPushButton::clicked, this, &TFrm_FStamm::abbrechen);
    connect(speichern_, &QPushButton::clicked, this, &TFrm_FStamm::speichern);
}

void TFrm_FStamm::laden() {
    try {
        satz_ = rules_.Laden();
    } catch (const db::DbError& e) {
        MessageService::error(QStringLiteral("FEHLER:\r\n\r\n") + core::datenbankFehler(e));
        satz_ = FirmenStamm{};
    }
    anzeigen();
    state_.verworfen();
    setZustand(satz_.neu ? Modus::Neu : Modus::Info);
}

void TFrm_FStamm::anzeigen() {
    for (auto it = edits_.cbegin(); it != edits_.cend(); ++it) it.value()->setText(satz_.wert(it.key()));
    mandant_->setText(satz_.Mandant);
    mandantenSystem_->setText(satz_.MandantenSystem);
    // Comes after the fields are filled, since wieBeimLesen later measures them against what they
    // show at this point.
    bindung_.gelesen(satz_.gelesen);
}

void TFrm_FStamm::setZustand(Zustand z) {
    // When state_ refuses the change, buttons and status text stay as they are.
    if (!state_.wechsle(z)) return;
    const bool editing = z != Modus::Info;
    bearbeiten_->setEnabled(!editing);
    abbrechen_->setEnabled(editing);
    speichern_->setEnabled(editing);
    status_->setText(z == Modus::Neu ? QStringLiteral("NEU") : editing ? QStringLiteral("ÄNDERN") : QString());
}

// Typing puts the row into edit state, as a data-aware field does.
void TFrm_FStamm::onEdited() {
    // A new record stays in Neu while typing; only Info switches to Aendern.
    if (state_.modus() == Modus::Info) setZustand(Modus::Aendern);
    state_.getippt();
}

bool TFrm_FStamm::speichern() {
    for (auto it = edits_.cbegin(); it != edits_.cend(); ++it) satz_.werte.insert(it.key(), it.value()->text());
    satz_.Mandant = mandant_->text();
    satz_.MandantenSystem = mandantenSystem_->text();
    // Taken at the moment of saving. For a stored row at level 99, a MandantenSystem that was
    // blank at load and still is passes unchecked, while one the user has emptied is refused as no
    // number.
    satz_.wieBeimLesen = bindung_.wieBeimLesen();
    const WriteResult r = rules_.Speichern(satz_);
    if (!r.ok()) {
        MessageService::error(r.message);   // the row stays in edit state with the input kept
        // edits_ lacks the two tenant fields, and a database error names no field; value() then
        // gives null and the focus stays where it is.
        if (QLineEdit* e = edits_.value(r.field)) {
            // The form layouts make the tab page the parent of each field, so the parent is the
            // page to bring forward before the focus is set.
            tabs_->setCurrentWidget(e->parentWidget());
            e->setFocus();
        }
        return false;
    }
    state_.gespeichert();
    // Speichern has put the stored row into satz_.gelesen, so the next save is compared with that
    // one.
    anzeigen();
    setZustand(Modus::Info);
    MessageService::information(kFStammGespeichert);
    return true;
}

// Reads the row from the database again, so changes saved elsewhere meanwhile appear too.
void TFrm_FStamm::abbrechen() { laden(); }

// "Ja" saves and closes; a refused save has said why and keeps the window open with the input. "Nein"
// discards the edit.
void TFrm_FStamm::schliessen() {
    // speichern stands last in the chain, so it runs only after a real change and a "Ja".
    if (state_.bearbeitet() && state_.geaendert() &&
        MessageService::confirm(kFStammSpeichernFrage, MessageService::defaultCaption(platform::MsgKind::Warning)) && !speichern())
        return;
    // Called on the base class by name, because the reject below leads back here and would never
    // end. exec thus reports a rejected dialog even after a save.
    QDialog::reject();
}

// Escape and the close box take the same way as "Schließen".
void TFrm_FStamm::reject() { schliessen(); }

} // namespace core
