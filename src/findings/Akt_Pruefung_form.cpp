/*
 * Shows the current order and asks for the inspection date before an inspection begins or goes on.
 * The constructor fills the fields from aktVorlauf, which also prepares the header number that
 * aktStarten needs later. The start button runs starten, which closes the dialog unless the date
 * was refused; leaving it any other way goes through reject and clears the date. registerWindow
 * hands the result code and two flags to whoever opened the window.
 */
#include "findings/Akt_Pruefung_form.h"

#include "core/DataModule.h"
#include "core/DatumFeld_form.h"
#include "core/FormBits_form.h"
#include "core/UnivScreen.h"
#include "core/WindowRegistry.h"
#include "platform/MessageService.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace findings {

using platform::MessageService;

namespace {

// Panel colours by the order's state digit: background, text.
std::pair<QString, QString> statusFarben(const QString& status) {
    // Only the first character counts, and an empty status is replaced by a blank because at(0)
    // needs at least one character. A status of "3" gives white on green, the same as "2"; an
    // unlisted one falls to the default colours.
    switch (status.isEmpty() ? ' ' : status.at(0).toLatin1()) {
    case '0': return {QStringLiteral("#C0C0C0"), QStringLiteral("#808080")};
    case '1': return {QStringLiteral("#0000FF"), QStringLiteral("#FFFFFF")};
    case '2':
    case '3': return {QStringLiteral("#008000"), QStringLiteral("#FFFFFF")};
    case '4':
    case '5': return {QStringLiteral("#FF0000"), QStringLiteral("#FFFFFF")};
    default: return {QStringLiteral("#FBFBFB"), QStringLiteral("#000080")};
    }
}

QLabel* panel(const QString& name) {
    QLabel* l = core::label(QString(), name);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAlignment(Qt::AlignCenter);
    l->setMinimumHeight(28);
    return l;
}

} // namespace

TFrm_Akt_Pruefung::TFrm_Akt_Pruefung(core::TDataModule01& dm, QWidget* AOwner) : QDialog(AOwner), dm_(dm) {
    setObjectName(kAktPruefungWindow);
    setWindowTitle(QStringLiteral("    Überprüfungs-Initialisierung"));
    setMinimumWidth(380);
    auto* layout = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    PAtrNrS = panel(QStringLiteral("PAtrNrS"));
    PAtrArt = panel(QStringLiteral("PAtrArt"));
    g->addWidget(PAtrNrS, 0, 0);
    g->addWidget(PAtrArt, 0, 1);
    MAtrBezeichnung = new QPlainTextEdit;
    MAtrBezeichnung->setObjectName(QStringLiteral("MAtrBezeichnung"));
    MAtrBezeichnung->setReadOnly(true);
    MAtrBezeichnung->setMaximumHeight(60);
    g->addWidget(MAtrBezeichnung, 1, 0, 1, 2);
    lblAtrStatus = core::label(QString(), QStringLiteral("lblAtrStatus"));
    lblAtrStatus->setAlignment(Qt::AlignCenter);
    g->addWidget(lblAtrStatus, 2, 0, 1, 2);
    Ed_PrfDatum = new core::DatumFeld(QStringLiteral("Ed_PrfDatum"));
    Ed_PrfDatum->setPflicht(true);
    Ed_PrfDatum->setToolTip(QStringLiteral("gewünschtes Überprüfungsdatum"));
    g->addWidget(core::label(QStringLiteral("Überprüfungs-Datum:")), 3, 0, Qt::AlignRight);
    g->addWidget(Ed_PrfDatum, 3, 1);
    lblplatzstatus = core::label(QString(), QStringLiteral("lblplatzstatus"));
    lblplatzstatus->setAlignment(Qt::AlignCenter);
    g->addWidget(lblplatzstatus, 4, 0, 1, 2);
    layout->addLayout(g);
    BtnCancelAnf = core::knopf(QStringLiteral("BtnCancelAnf"), QStringLiteral("Abbrechen"), QStringLiteral("KEINE Kontrolle durchführen/dokumentieren"));
    Btn_Start_Prf = core::knopf(QStringLiteral("Btn_Start_Prf"), QString(),
                                QStringLiteral("Eingetragenes Überprüfungsdatum akzeptieren, Bearbeitung durchführen"));
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(BtnCancelAnf);
    knoepfe->addStretch();
    knoepfe->addWidget(Btn_Start_Prf);
    layout->addLayout(knoepfe);
    for (QLabel* l : {lblAtrStatus, lblplatzstatus}) l->setStyleSheet(QStringLiteral("color: #0000FF"));

    core::TA_UnivScreen::Scale(this, 768);
    // Not a plain read: it also sets GlBefundKopfSatzNr in dm_, so building the dialog already
    // changes the shared state. The widgets filled below must exist by now.
    v_ = aktVorlauf(dm_);
    const auto [hinten, schrift] = statusFarben(v_.auftrag.status);
    PAtrNrS->setStyleSheet(QStringLiteral("background: %1; color: %2; font-weight: bold").arg(hinten, schrift));
    PAtrArt->setStyleSheet(QStringLiteral("font-weight: bold"));
    PAtrNrS->setText(v_.auftrag.atrNrS);
    PAtrArt->setText(v_.auftrag.atrArt);
    MAtrBezeichnung->setPlainText(v_.auftrag.bezeichnung);
    lblAtrStatus->setText(v_.atrStatus);
    // Green replaces the blue set for both status labels above once the order has a finish date.
    if (v_.atrErledigt) lblAtrStatus->setStyleSheet(QStringLiteral("color: #008000"));
    Ed_PrfDatum->setBereich(v_.minDatum, v_.maxDatum);
    Ed_PrfDatum->setDatum(v_.datum);
    // Locked for a begun inspection, so starten passes on the date found with the header.
    Ed_PrfDatum->setReadOnly(v_.datumFest);
    lblplatzstatus->setText(v_.platzStatus);
    Btn_Start_Prf->setText(v_.startText);
    // Appears while the constructor is still running, so the user answers it before exec() shows
    // the dialog.
    if (!v_.warnung.isEmpty()) MessageService::warning(v_.warnung);

    connect(BtnCancelAnf, &QPushButton::clicked, this, &TFrm_Akt_Pruefung::reject);
    connect(Btn_Start_Prf, &QPushButton::clicked, this, [this] { starten(); });
}

void TFrm_Akt_Pruefung::registerWindow() {
    core::WindowRegistry::add(kAktPruefungWindow, [](QWidget* parent, core::TDataModule01& dm, const QVariantList&) {
        TFrm_Akt_Pruefung f(dm, parent);
        const int code = f.exec();
        // The flags are copied into the result while f still exists. starten sets them only when
        // the start was not refused.
        return core::WindowResult{code, {{QStringLiteral("b_neu"), f.b_neu}, {QStringLiteral("b_leeren"), f.b_leeren}}};
    });
}

// QDialog also calls this for Escape and the title bar's close button, so those clear the
// inspection date just as the cancel button does.
void TFrm_Akt_Pruefung::reject() {
    aktAbbrechen(dm_);
    QDialog::reject();
}

void TFrm_Akt_Pruefung::starten() {
    const AktStart s = aktStarten(dm_, Ed_PrfDatum->datum());
    // Returns before the flags are set and without accept(), so the user can correct the date and
    // try again.
    if (s.isRefused()) {
        MessageService::error(s.message);
        return;
    }
    b_neu = s.b_neu;
    b_leeren = s.b_leeren;
    // A failed write is reported but still ends in accept(), so the result code alone does not
    // tell a caller that a header exists; GlBefundKopfSatzNr is 0 in that case.
    if (s.isFailed()) MessageService::error(s.message);
    else if (!s.verweisHinweis.isEmpty()) MessageService::warning(s.verweisHinweis);
    accept();
}

} // namespace findings
