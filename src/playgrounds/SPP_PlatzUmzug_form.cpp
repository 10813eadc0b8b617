/*
 * Shows the dialog in which a user picks the target client and starts the move of a playground.
 * The constructor builds the widgets without reading data; the first showEvent fills the
 * playground and the old client. A pick goes through mandantAbgelehnt, which decides whether the
 * move button is enabled, and Lies_Mandant then shows the client and keeps its number in
 * neuerMandant_. Schreib_Umzug passes that number and the typed date to the function of the same
 * name and closes the dialog when the move is saved. registerWindow makes the dialog available by
 * name and returns its exit code with erg_MandNr.
 */
#include "playgrounds/SPP_PlatzUmzug_form.h"

#include "core/DataModule.h"
#include "core/FormBits_form.h"
#include "core/KundIdentErg.h"
#include "core/UnivScreen.h"
#include "core/WindowRegistry.h"
#include "platform/DateText.h"
#include "platform/MessageService.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace playgrounds {

using platform::MessageService;

namespace {
// Display fields are locked line edits; the object name is what tells them apart.
QLineEdit* anzeige(const QString& name) {
    QLineEdit* e = core::edit(name);
    core::nurLesen(e, true);
    return e;
}
} // namespace

TFrm_SPP_PlatzUmzug::TFrm_SPP_PlatzUmzug(core::TDataModule01& dm, int u_LfdNrPlatz, QWidget* parent)
    : QDialog(parent), dm_(dm), platz_(u_LfdNrPlatz) {
    setObjectName(QStringLiteral("TFrm_SPP_PlatzUmzug"));
    setWindowTitle(QStringLiteral("Platz-Übertragung"));
    setStyleSheet(core::nurLesenStil(224));
    auto* main = new QVBoxLayout(this);
    auto* mandanten = new QHBoxLayout;
    // The suffixes "Alt" and "Neu" keep the object names of the two blocks distinct from each
    // other and from the playground's fields.
    mandanten->addWidget(baueBlock(alt_, QStringLiteral("Mandant alt:"), QStringLiteral("Alt")));
    mandanten->addWidget(baueBlock(neu_, QStringLiteral("Mandant neu:"), QStringLiteral("Neu")));
    main->addLayout(mandanten);

    // Created without a parent; adding it to the main layout further down hands it over to the
    // dialog.
    auto* platz = new QGroupBox;
    auto* gp = new QGridLayout(platz);
    EdPlatz = anzeige(QStringLiteral("EdPlatz"));
    EdInvNr = anzeige(QStringLiteral("EdInvNr"));
    EdPlatzNr = anzeige(QStringLiteral("EdPlatzNr"));
    EdStrasse = anzeige(QStringLiteral("EdStrasse"));
    EdPlz = anzeige(QStringLiteral("EdPlz"));
    EdOrt = anzeige(QStringLiteral("EdOrt"));
    EdOrtsteil = anzeige(QStringLiteral("EdOrtsteil"));
    core::addFeld(gp, 0, 0, QStringLiteral("Platz:"), EdPlatz, 3);
    core::addFeld(gp, 1, 0, QStringLiteral("Inv.Nr.:"), EdInvNr);
    core::addFeld(gp, 1, 2, QStringLiteral("Platz-Nr.:"), EdPlatzNr);
    core::addFeld(gp, 2, 0, QStringLiteral("Strasse:"), EdStrasse, 3);
    core::addFeld(gp, 3, 0, QStringLiteral("PLZ/Ort:"), EdPlz);
    // The town has no label of its own: it shares the row of the postcode field and fills columns
    // 2 and 3.
    gp->addWidget(EdOrt, 3, 2, 1, 2);
    core::addFeld(gp, 4, 0, QStringLiteral("Ortsteil:"), EdOrtsteil, 3);
    EdDatum = core::edit(QStringLiteral("EdDatum"), 10);
    EdBemerkung = core::edit(QStringLiteral("EdBemerkung"), 64);
    core::addFeld(gp, 5, 0, QStringLiteral("Umzug am:"), EdDatum);
    core::addFeld(gp, 6, 0, QStringLiteral("Bemerkung:"), EdBemerkung, 3);
    main->addWidget(platz);

    auto* knoepfe = new QHBoxLayout;
    BtnSuchMandant = core::knopf(QStringLiteral("BtnSuchMandant"), QStringLiteral("Mandant suchen"),
                                 QStringLiteral("Mandant als Ziel für die Platz-Übertragung (Umzug) suchen"));
    BtnUmzug = core::knopf(QStringLiteral("BtnUmzug"), QStringLiteral("Umzug Ausführen"), QStringLiteral("Zielplatz übernehmen, Umzug AUSFÜHREN"));
    BtnAbbruch = core::knopf(QStringLiteral("BtnAbbruch"), QStringLiteral("Umzug Abbrechen"));
    for (QPushButton* b : {BtnSuchMandant, BtnUmzug, BtnAbbruch}) knoepfe->addWidget(b);
    main->addLayout(knoepfe);
    connect(BtnSuchMandant, &QPushButton::clicked, this, [this] { BtnSuchMandantClick(); });
    connect(BtnUmzug, &QPushButton::clicked, this, [this] { Schreib_Umzug(); });
    // Cancelling leaves erg_MandNr at the client picked last, so a caller needs the exit code to
    // tell a finished move from a mere choice.
    connect(BtnAbbruch, &QPushButton::clicked, this, &QDialog::reject);

    // Off until BtnSuchMandantClick has accepted a client.
    BtnUmzug->setEnabled(false);
    core::TA_UnivScreen::Scale(this, 768);
    move(20, 20);
}

// Creates the fields of one client block and stores them in b, through which Lies_Mandant fills
// them later. praefix is appended to the object names: "EdOrt" with "Neu" gives "EdOrtNeu".
QWidget* TFrm_SPP_PlatzUmzug::baueBlock(Block& b, const QString& titel, const QString& praefix) {
    auto* box = new QGroupBox(titel);
    auto* g = new QGridLayout(box);
    b.nr = core::label({}, QStringLiteral("LblNr") + praefix);
    b.suchName = anzeige(QStringLiteral("EdSuchName") + praefix);
    b.name1 = anzeige(QStringLiteral("EdName1") + praefix);
    b.name2 = anzeige(QStringLiteral("EdName2") + praefix);
    b.name3 = anzeige(QStringLiteral("EdName3") + praefix);
    b.plz = anzeige(QStringLiteral("EdPlz") + praefix);
    b.ort = anzeige(QStringLiteral("EdOrt") + praefix);
    b.strasse = anzeige(QStringLiteral("EdStrasse") + praefix);
    g->addWidget(b.nr, 0, 1);
    // Rows 1 to 4 take the four names, row 5 postcode and town, row 6 the street. The counter
    // moves on when the town is placed, because it shares the postcode's row.
    int zeile = 1;
    for (QLineEdit* e : {b.suchName, b.name1, b.name2, b.name3}) g->addWidget(e, zeile++, 1, 1, 2);
    core::addFeld(g, zeile, 0, QStringLiteral("PLZ/Ort:"), b.plz);
    g->addWidget(b.ort, zeile++, 2);
    core::addFeld(g, zeile, 0, QStringLiteral("Strasse:"), b.strasse, 2);
    return box;
}

void TFrm_SPP_PlatzUmzug::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // filled once: coming back from the contact search must not forget the client picked there
    if (opened_) return;
    // Set before the reads, so another show event while their error message is open does not start
    // them again.
    opened_ = true;
    Lies_ObjektDaten();
    Lies_Mandant(dm_.GlLfdNr001, 1);
    EdDatum->setFocus();
}

void TFrm_SPP_PlatzUmzug::Lies_Mandant(int u_lfdnr001, int von_nach) {
    // The qualifier is needed: inside the class the plain name finds the member, which hides the
    // free function. The same holds for the other two calls written this way.
    const std::optional<MandantAnzeige> m = playgrounds::Lies_Mandant(dm_, u_lfdnr001);
    if (!m) return;
    // 1 stands for the old client's block, the other value in use, 2, for the new one.
    Block& b = von_nach == 1 ? alt_ : neu_;
    b.nr->setText(QString::number(m->lfdNr));
    b.suchName->setText(m->suchName);
    b.name1->setText(m->name1);
    b.name2->setText(m->name2);
    b.name3->setText(m->name3);
    b.plz->setText(m->plz);
    b.ort->setText(m->ort);
    b.strasse->setText(m->strasse);
    // The number comes from the row that filled the block, so the move goes to the client shown
    // there.
    if (von_nach == 2) neuerMandant_ = m->lfdNr;
}

void TFrm_SPP_PlatzUmzug::Lies_ObjektDaten() {
    PlatzAnzeige p;
    try {
        p = playgrounds::Lies_ObjektDaten(dm_, platz_);
    } catch (const db::DbError&) {
        // The dialog stays open with the playground's fields empty.
        MessageService::error(kPlatzNichtLesbar);
        return;
    }
    EdPlatz->setText(p.name);
    EdInvNr->setText(p.identNr);
    EdPlatzNr->setText(p.platzNr);
    EdOrtsteil->setText(p.ortsteil);
    EdStrasse->setText(p.strasse);
    EdPlz->setText(p.plz);
    EdOrt->setText(p.ort);
}

void TFrm_SPP_PlatzUmzug::BtnSuchMandantClick() {
    const core::KundIdentErg k = core::pickContact(this, dm_, QLatin1Char('A'), QLatin1Char('U'), false, {});
    if (k.Erg_LfdNr <= 0) return;   // "Abbruch" keeps the client chosen before
    // Switched off before the checks, so a refused pick cannot leave the button enabled from an
    // earlier one.
    BtnUmzug->setEnabled(false);
    erg_MandNr = k.Erg_LfdNr;
    const std::optional<QString> nein = mandantAbgelehnt(dm_, k.Erg_LfdNr, k.Erg_ExtDBNr);
    // Compares the text itself. The active customer is not shown as the new client, whereas one
    // with its own database is shown after the warning, with the move button left off.
    if (nein == kMandantAktuell) {
        MessageService::warning(*nein);
        return;
    }
    if (nein) MessageService::warning(*nein);
    else BtnUmzug->setEnabled(true);
    Lies_Mandant(k.Erg_LfdNr, 2);
}

void TFrm_SPP_PlatzUmzug::Schreib_Umzug() {
    // The date goes in as typed; parsing and range check happen in the called function, whose
    // refusal names the field.
    const PlatzUmzugErgebnis r = playgrounds::Schreib_Umzug(dm_, platz_, EdDatum->text(), neuerMandant_);
    // A refusal or a failure keeps the dialog open, so the user can correct the entry and start
    // again.
    if (r.isRefused()) {
        MessageService::warning(r.message);
        return;
    }
    if (r.isFailed()) {
        MessageService::error(r.message);
        return;
    }
    // From here on the result is the client the playground was really handed to.
    erg_MandNr = neuerMandant_;
    MessageService::information(r.message);
    accept();
}

void TFrm_SPP_PlatzUmzug::registerWindow() {
    core::WindowRegistry::add(kPlatzUmzugWindow, [](QWidget* parent, core::TDataModule01& dm, const QVariantList& a) {
        // A missing argument gives playground number 0. The dialog lives on the stack, so
        // erg_MandNr has to be copied into the result before the function returns.
        TFrm_SPP_PlatzUmzug dlg(dm, a.value(0).toInt(), parent);
        const int code = dlg.exec();
        return core::WindowResult{code, {{QStringLiteral("erg_MandNr"), dlg.erg_MandNr}}};
    });
}

} // namespace playgrounds
