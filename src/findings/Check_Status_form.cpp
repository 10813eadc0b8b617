/*
 * Runs the status check from a dialog and shows its protocol lines and counters while it works.
 * The constructor builds the controls and reads the playgrounds for the mode handed over; starting
 * reads them again and runs the whole check synchronously inside the click handler. Protocol lines
 * collect in ausgabe_ and reach the memo when the callback after a part, the end of the run or a
 * stop flushes them. That callback also processes pending events, which is how a click on the stop
 * button gets through during a run. A window serves one run, because Start stays disabled
 * afterwards.
 */
#include "findings/Check_Status_form.h"

#include "core/AnzeigeText.h"
#include "contacts/a_Liste_RichEdit.h"
#include "core/DataModule.h"
#include "core/FormBits_form.h"
#include "core/WindowRegistry.h"
#include "platform/FileDialogs_form.h"
#include "platform/MessageService.h"

#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace findings {

using platform::MessageService;

// Replaceable file choice; an empty result means the user cancelled, and liste() treats an unset
// function the same way.
std::function<QString(QWidget*, const QString&)> TFrm_Check_Status::dateiWahl = [](QWidget* parent, const QString& ordner) {
    return platform::waehleDatei(parent, {QStringLiteral("Protokoll wählen"), ordner, QStringLiteral("Protokolle (CSPro_*.*)")});
};

// Replaceable print step; the flag only selects the subtitle of the list, the lines come from the
// file either way.
std::function<void(QWidget*, core::TDataModule01&, const QString&, bool)> TFrm_Check_Status::drucken =
    [](QWidget* parent, core::TDataModule01& dm, const QString& datei, bool alle) {
        contacts::TFrma_Liste_Zeilen liste(dm, datei, QStringLiteral("Druck Protokoll Status-Check"), QStringLiteral("Plätze und Objekte"),
                                           alle ? QStringLiteral("Alle aktiven Plätze mit Objekten")
                                                : QStringLiteral("Nur aktueller Platz mit Objekten"));
        liste.Print(parent);
    };

// Of u_plaetze only the size is used, as the object total shown before a single-playground run.
TFrm_Check_Status::TFrm_Check_Status(core::TDataModule01& dm, int u_pnr, int u_onr, int u_bnr, bool u_alle,
                                     const QList<int>& u_plaetze, QWidget* AOwner)
    : QDialog(AOwner), dm_(dm), check_(dm), u_platznr(u_pnr), u_onr_(u_onr), u_bnr_(u_bnr), b_alle(u_alle) {
    setObjectName(kCheckStatusWindow);
    setWindowTitle(QStringLiteral("Überprüfung Platz-/Objektstatus"));
    auto* layout = new QVBoxLayout(this);
    RBALLE = new QRadioButton(QStringLiteral(" Check über ALLE Plätze"));
    RBALLE->setObjectName(QStringLiteral("RBALLE"));
    RBEiner = new QRadioButton(QStringLiteral(" Check NUR Aktueller Platz"));
    RBEiner->setObjectName(QStringLiteral("RBEiner"));
    auto* art = new QHBoxLayout;
    art->addWidget(RBALLE);
    art->addWidget(RBEiner);
    art->addStretch();
    layout->addLayout(art);
    PCheckArt = core::label(QString(), QStringLiteral("PCheckArt"));
    layout->addWidget(PCheckArt);
    auto* g = new QGridLayout;
    LPlatz = core::label(QString(), QStringLiteral("LPlatz"));
    LPlatzZahl = core::label(QStringLiteral("0"), QStringLiteral("LPlatzZahl"));
    LObjekt = core::label(QString(), QStringLiteral("LObjekt"));
    LObjektZahl = core::label(QStringLiteral("0"), QStringLiteral("LObjektZahl"));
    g->addWidget(core::label(QStringLiteral("bearbeiteter Platz:")), 0, 0);
    g->addWidget(LPlatz, 0, 1);
    g->addWidget(LPlatzZahl, 0, 2);
    g->addWidget(core::label(QStringLiteral("bearbeitetes Objekt:")), 1, 0);
    g->addWidget(LObjekt, 1, 1);
    g->addWidget(LObjektZahl, 1, 2);
    g->setColumnStretch(1, 1);
    layout->addLayout(g);
    MAusgabe = new QPlainTextEdit;
    MAusgabe->setObjectName(QStringLiteral("MAusgabe"));
    MAusgabe->setReadOnly(true);
    layout->addWidget(MAusgabe, 1);
    BtnStart = core::knopf(QStringLiteral("BtnStart"), QStringLiteral("&Start"), QStringLiteral("Start der Objekt-/Platzüberprüfung"));
    BtnAbbruch = core::knopf(QStringLiteral("BtnAbbruch"), QStringLiteral("&Abbruch"), QStringLiteral("Verarbeitung abbrechen"));
    BtnListe = core::knopf(QStringLiteral("BtnListe"), QStringLiteral("&Liste"), QStringLiteral("Listenausgabe Protokoll"));
    BtnBeenden = core::knopf(QStringLiteral("BtnBeenden"), QStringLiteral("B&eenden"));
    auto* knoepfe = new QHBoxLayout;
    for (QPushButton* b : {BtnStart, BtnAbbruch, BtnListe}) knoepfe->addWidget(b);
    knoepfe->addStretch();
    knoepfe->addWidget(BtnBeenden);
    layout->addLayout(knoepfe);

    // the memo takes a part's lines in one go: line by line it costs more than the check itself
    check_.anzeige = [this](const QString& zeile) { ausgabe_ << zeile; };
    // One connection covers both buttons: they share a parent and exclude each other, so choosing
    // either one toggles RBALLE.
    connect(RBALLE, &QRadioButton::toggled, this, [this](bool an) { artWahl(an); });
    connect(BtnStart, &QPushButton::clicked, this, [this] { start(); });
    connect(BtnAbbruch, &QPushButton::clicked, this, [this] { abbruch(); });
    connect(BtnListe, &QPushButton::clicked, this, [this] { liste(); });
    connect(BtnBeenden, &QPushButton::clicked, this, &QDialog::accept);

    // Nearly full screen height, at least 640 wide and 300 high. With 1040 available pixels from
    // top 0 the window starts at 20 and is 940 high, leaving 80 below.
    if (const QScreen* s = QApplication::primaryScreen()) {
        const QRect r = s->availableGeometry();
        setGeometry(x(), r.top() + 20, std::max(width(), 640), std::max(300, r.height() - 100));
    }
    // activation: the list of the run as handed over
    if (b_alle) {
        plaetze_ = check_.SQL_Plaetze();
        LPlatzZahl->setText(QStringLiteral("0 / ") + QString::number(plaetze_.size()));
    } else {
        // einPlatz returns an entry even when the title cannot be read, so this list always holds
        // one playground.
        plaetze_ = {check_.einPlatz(u_platznr)};
        i_objanz = int(u_plaetze.size());
        LObjektZahl->setText(QStringLiteral("0 / ") + QString::number(i_objanz));
    }
    // The list is empty when the read failed or no active playground exists; first() must not be
    // called then.
    if (!plaetze_.isEmpty()) LPlatz->setText(QStringLiteral("[") + QString::number(plaetze_.first().lfdnr) + QStringLiteral("] ") + plaetze_.first().titel);
    (b_alle ? RBALLE : RBEiner)->setChecked(true);
    // Called directly because checking RBEiner leaves RBALLE unchecked as it was, so no toggled
    // signal would set the caption.
    artWahl(b_alle);
    BtnAbbruch->setEnabled(false);
    BtnStart->setDefault(true);
}

void TFrm_Check_Status::registerWindow() {
    // Arguments by position: three numbers, the all-playgrounds flag, the list of numbers. Missing
    // ones become 0, false or an empty list.
    core::WindowRegistry::add(kCheckStatusWindow, [](QWidget* parent, core::TDataModule01& dm, const QVariantList& args) {
        QList<int> plaetze;
        for (const QVariant& v : args.value(4).toList()) plaetze << v.toInt();
        TFrm_Check_Status f(dm, args.value(0).toInt(), args.value(1).toInt(), args.value(2).toInt(), args.value(3).toBool(), plaetze, parent);
        return core::WindowResult{f.exec(), {}};
    });
}

void TFrm_Check_Status::artWahl(bool alle) {
    b_alle = alle;
    PCheckArt->setText(alle ? QStringLiteral("Status-Überprüfung ALLE Plätze") : QStringLiteral("Status-Überprüfung Einzelplatz"));
}

// Moves the collected lines to the memo as one block; clearing the buffer keeps the next call from
// showing them twice.
void TFrm_Check_Status::zeigeAusgabe() {
    if (ausgabe_.isEmpty()) return;
    MAusgabe->appendPlainText(ausgabe_.join(QLatin1Char('\n')));
    ausgabe_.clear();
}

void TFrm_Check_Status::zeigeStand() {
    const CheckStatusZaehler& z = check_.zaehler();
    LPlatz->setText(QStringLiteral("[") + QString::number(check_.aktuell().lfdnr) + QStringLiteral("] ") + check_.aktuell().titel);
    LPlatzZahl->setText(QString::number(z.chkplatz) + QStringLiteral(" / ") + QString::number(z.platzanz));
    const CheckObjekt& o = check_.objekt();
    // The number is 0 until the run has met an object, and the label then stays empty.
    if (o.lfdnr > 0) LObjekt->setText(QStringLiteral("[") + QString::number(o.lfdnr) + QStringLiteral("] ") + o.titel);
    // Position and total count the playground's own row too: with a playground row and four
    // objects the last object shows 5 / 5. The figure in brackets runs over all parts.
    LObjektZahl->setText(QString::number(o.zeile) + QStringLiteral(" / ") + QString::number(o.zeilen) + QStringLiteral(" (gesamt: ") +
                         QString::number(z.chkobjekt) + QLatin1Char(')'));
}

void TFrm_Check_Status::start() {
    // the list is read for the switch as it stands now, not as it stood when the window opened
    plaetze_ = b_alle ? check_.SQL_Plaetze() : QList<CheckPlatz>{check_.einPlatz(u_platznr)};
    LPlatz->clear();
    LObjekt->clear();
    LPlatzZahl->setText(QStringLiteral("0"));
    LObjektZahl->setText(QStringLiteral("0"));
    // Set before the run because its callback delivers clicks: an enabled Start could enter this
    // method a second time while the first run is still on the stack.
    BtnAbbruch->setEnabled(true);
    BtnBeenden->setEnabled(false);
    BtnStart->setEnabled(false);
    RBALLE->setEnabled(false);
    RBEiner->setEnabled(false);
    laeuft_ = true;
    check_.Verarbeitung(plaetze_, [this] {
        zeigeAusgabe();
        zeigeStand();
        QApplication::processEvents();
    });
    laeuft_ = false;
    // The closing texts are written after the last callback, so they need this extra flush.
    zeigeAusgabe();
    zeigeStand();
    BtnAbbruch->setEnabled(false);
    BtnStart->setEnabled(false);
    BtnBeenden->setEnabled(true);
}

// Escape and the title bar's close button both arrive here; ignoring them during a run keeps the
// dialog open.
void TFrm_Check_Status::reject() {
    if (!laeuft_) QDialog::reject();   // a running check ends through "&Abbruch"
}

// Reached during a run through the callback's event processing, so between two parts: the part
// just finished stays written and the next one is not begun.
void TFrm_Check_Status::abbruch() {
    if (!MessageService::confirm(kCsAbbruchFrage)) return;
    check_.Abbruch();
    // Abbruch() has just put its protocol text into the buffer; this shows it without waiting for
    // the run to return.
    zeigeAusgabe();
    BtnAbbruch->setEnabled(false);
    BtnBeenden->setEnabled(true);
}

void TFrm_Check_Status::liste() {
    const QString datei = dateiWahl ? dateiWahl(this, check_.protokollOrdner()) : QString();
    if (datei.isEmpty()) {
        MessageService::warning(QStringLiteral("ANWENDER-ABBRUCH\r\n\r\nDie Dateiauswahl wurde abgebrochen!"));
        return;
    }
    if (!QFileInfo::exists(datei)) {
        MessageService::error(QStringLiteral("FEHLER\r\n\r\nDie angegebene Datei ") + core::anzeigePfad(datei) + QStringLiteral("existiert nicht!"));
        BtnStart->setEnabled(false);
        return;
    }
    if (drucken) drucken(this, dm_, datei, b_alle);
}

} // namespace findings
