/*
 * Builds the dialog that runs a CSV master-data import and lets the user pick the data kind and
 * the file, start, stop and read the result. Choosing a file stores its path and unlocks Start,
 * which hands path and kind to Import_CSV_File. The import runs in the GUI thread and calls back
 * into the dialog line by line; that callback refreshes the counters, lets pending clicks through
 * and reports whether to go on. Two flags carry state between these calls: abbruch asks the
 * running import to stop, laeuft_ keeps the dialog open until it has returned.
 */
#include "core/VAKO_ImpCSV_form.h"
#include "core/AnzeigeText.h"

#include "core/DataModule.h"
#include "core/UnivScreen.h"
#include "core/WindowRegistry.h"
#include "platform/FileDialogs_form.h"
#include "platform/MessageService.h"
#include "platform/PathMapping.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace core {

using platform::MessageService;

namespace {
// The label is created without a parent; it gets one, and with it an owner, once its layout is
// attached to the dialog, so every label made here must be placed in a layout.
QLabel* feld(const char* name) {
    auto* l = new QLabel;
    l->setObjectName(QLatin1String(name));
    l->setFrameShape(QFrame::StyledPanel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(80);
    return l;
}
} // namespace

TFrmVAKO_ImpCSV::TFrmVAKO_ImpCSV(TDataModule01& dm, QWidget* AOwner) : QDialog(AOwner), dm_(dm) {
    setWindowTitle(QStringLiteral("Stammdaten-Import aus CSV-Datei"));
    auto* layout = new QVBoxLayout(this);

    RGAdrAuswahl = new QGroupBox(QStringLiteral("zu importierender Daten-Bestand"));
    RGAdrAuswahl->setObjectName(QStringLiteral("RGAdrAuswahl"));
    auto* rg = new QVBoxLayout(RGAdrAuswahl);
    arten_ = new QButtonGroup(this);
    const QStringList items{QStringLiteral("K Kunden-Stammdaten"), QStringLiteral("B Buchhaltung-Kontenrahmen"),
                            QStringLiteral("O Objekt/Befund-Stamm")};
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i]);
        // The button id is the list index, and art() casts it straight to ImportArt: the third
        // entry gets id 2 and so means ObjektBefund. Reordering the texts without the enum would
        // import a file as the wrong kind.
        arten_->addButton(b, i);
        rg->addWidget(b);
    }
    layout->addWidget(RGAdrAuswahl);

    auto* datei = new QGridLayout;
    BtnPfad = new QPushButton(QStringLiteral("Datei auswählen ..."));
    BtnPfad->setObjectName(QStringLiteral("BtnPfad"));
    PPfad = feld("PPfad");
    PDateiName = feld("PDateiName");
    PMeldung = feld("PMeldung");
    datei->addWidget(BtnPfad, 0, 0);
    datei->addWidget(new QLabel(QStringLiteral("Verzeichnis:")), 1, 0);
    datei->addWidget(PPfad, 1, 1);
    datei->addWidget(new QLabel(QStringLiteral("Datei:")), 2, 0);
    datei->addWidget(PDateiName, 2, 1);
    datei->addWidget(PMeldung, 3, 0, 1, 2);
    datei->setColumnStretch(1, 1);
    layout->addLayout(datei);

    auto* zaehler = new QGridLayout;
    const char* namen[] = {"LblHeader1", "LblHeader5", "LblHeader6", "LblHeader7"};
    const QStringList titel{QStringLiteral("Gelesen: "), QStringLiteral("Geschrieben: "), QStringLiteral("Schreibfehler: "),
                            QStringLiteral("Doppelte")};
    Panel1 = feld("Panel1");
    Panel5 = feld("Panel5");
    Panel6 = feld("Panel6");
    Panel7 = feld("Panel7");
    // The entries of panels, titel and namen belong together by index, so a new counter needs an
    // entry in all three and a higher loop limit.
    QLabel* panels[] = {Panel1, Panel5, Panel6, Panel7};
    for (int i = 0; i < 4; ++i) {
        auto* l = new QLabel(titel[i]);
        l->setObjectName(QLatin1String(namen[i]));
        zaehler->addWidget(l, 0, i);
        zaehler->addWidget(panels[i], 1, i);
    }
    layout->addLayout(zaehler);
    Fortschritt = new QProgressBar;
    Fortschritt->setObjectName(QStringLiteral("Fortschritt"));
    Fortschritt->setVisible(false);
    layout->addWidget(Fortschritt);

    auto* buttons = new QHBoxLayout;
    BtnStart = new QPushButton(QStringLiteral("&Start Einlesen"));
    BtnStart->setObjectName(QStringLiteral("BtnStart"));
    BtnAbbruch = new QPushButton(QStringLiteral("&Abbrechen"));
    BtnAbbruch->setObjectName(QStringLiteral("BtnAbbruch"));
    BtnOk = new QPushButton(QStringLiteral("Fertig"));
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    buttons->addWidget(BtnStart);
    buttons->addWidget(BtnAbbruch);
    buttons->addStretch();
    buttons->addWidget(BtnOk);
    layout->addLayout(buttons);

    // nothing to start before a file is chosen
    BtnStart->setEnabled(false);
    BtnAbbruch->setEnabled(false);
    BtnOk->setEnabled(true);
    connect(BtnPfad, &QPushButton::clicked, this, &TFrmVAKO_ImpCSV::BtnPfadClick);
    connect(BtnStart, &QPushButton::clicked, this, &TFrmVAKO_ImpCSV::BtnStartClick);
    connect(BtnAbbruch, &QPushButton::clicked, this, &TFrmVAKO_ImpCSV::BtnAbbruchClick);
    connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
    resize(560, 420);
    TA_UnivScreen::Scale(this, 768);
}

void TFrmVAKO_ImpCSV::registerWindow() {
    WindowRegistry::add(QStringLiteral("TFrmVAKO_ImpCSV"), [](QWidget* parent, TDataModule01& dm, const QVariantList&) {
        // The dialog lives on the stack for one modal run, so each opening starts with no kind, no
        // file and cleared flags.
        TFrmVAKO_ImpCSV f(dm, parent);
        return f.exec();
    });
}

ImportArt TFrmVAKO_ImpCSV::art() const {
    // checkedId() is -1 while no radio button is selected, which is a normal state here because
    // none is preselected.
    const int id = arten_->checkedId();
    return id < 0 ? ImportArt::Keine : static_cast<ImportArt>(id);
}

void TFrmVAKO_ImpCSV::BtnPfadClick() {
    const QString start = platform::mapPath(dm_.paths.sDatImpDir);
    bool abgelehnt = false;
    const QString datei = platform::waehleDatei(this, {QStringLiteral("Import-Datei wählen"), start, {}}, &abgelehnt);
    if (datei.isEmpty()) {
        // An empty result has two causes; the cancel message appears only if waehleDatei did not
        // set the flag. Either way Start is locked, so a path kept from an earlier choice cannot
        // be started.
        if (!abgelehnt) MessageService::error(QStringLiteral("ANWENDER-ABBRUCH\r\n\r\nDie Dateiauswahl wurde abgebrochen!"));
        BtnStart->setEnabled(false);
        return;
    }
    dateiWaehlen(datei);
}

void TFrmVAKO_ImpCSV::dateiWaehlen(const QString& datei) {
    const QFileInfo fi(datei);
    // isFile() is false for a folder as well as for a missing path. The refusal leaves the stored
    // path and the labels as they were and only locks Start.
    if (!fi.isFile()) {
        MessageService::error(QStringLiteral("FEHLER\r\n\r\nDie angegebene Datei ") + core::anzeigePfad(datei) + QStringLiteral(" existiert nicht!"));
        BtnStart->setEnabled(false);
        return;
    }
    dateiname = fi.absoluteFilePath();
    PPfad->setText(QDir::toNativeSeparators(fi.absolutePath()));
    PDateiName->setText(fi.fileName());
    PMeldung->setText(QStringLiteral("Beginn Daten-Import mit >START<"));
    BtnStart->setEnabled(true);
}

void TFrmVAKO_ImpCSV::zaehlerZeigen(const ImportZaehler& z) {
    Panel1->setText(QString::number(z.lfdnrl));
    Panel5->setText(QString::number(z.lfdnrs));
    Panel6->setText(QString::number(z.lfdnrF));
    Panel7->setText(QString::number(z.lfdnrd));
}

bool TFrmVAKO_ImpCSV::fortschritt(const ImportZaehler& z, int zeile, int zeilen) {
    if (zeile % 25 == 0) {
        zaehlerZeigen(z);
        Fortschritt->setMaximum(zeilen);
        Fortschritt->setValue(zeile);
    }
    // Runs for every line, since the import blocks the event loop and a click on Abbrechen is
    // delivered only here. BtnAbbruchClick then runs inside this call, so the return value below
    // already reflects it.
    QApplication::processEvents();
    return !abbruch;
}

void TFrmVAKO_ImpCSV::BtnStartClick() {
    const ImportArt a = art();
    zaehlerZeigen({});
    bool leeren = false;
    // Only the catalogue kind can be emptied first, so the question is asked for that kind alone;
    // leeren stays false for the others.
    if (a == ImportArt::ObjektBefund) leeren = MessageService::confirmDestructive(kStammLeerenFrage);
    RGAdrAuswahl->setEnabled(false);
    BtnPfad->setEnabled(false);
    BtnStart->setEnabled(false);
    BtnOk->setEnabled(false);
    BtnAbbruch->setEnabled(true);
    // Without this reset, a stop requested in an earlier run would end the new one at its first
    // callback.
    abbruch = false;
    Fortschritt->setValue(0);
    Fortschritt->setVisible(a != ImportArt::Keine);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    PMeldung->setText(QStringLiteral("Die Importdaten werden übernommen"));

    // Must be set before the call, because the callback processes events and Escape or the
    // window's close button could otherwise close the dialog in mid-import.
    laeuft_ = true;
    const ImportErgebnis erg = Import_CSV_File(dm_, dateiname, a, leeren,
                                               [this](const ImportZaehler& z, int zeile, int zeilen) { return fortschritt(z, zeile, zeilen); });
    laeuft_ = false;

    QApplication::restoreOverrideCursor();
    zaehlerZeigen(erg.zaehler);
    Fortschritt->setVisible(false);
    // On success a short text stands here while zeigeImportErgebnis runs, and the full message
    // replaces it afterwards; for any other status the full message is set at once.
    PMeldung->setText(erg.status == ImportErgebnis::Status::Beendet ? QStringLiteral("der Datenimport ist beendet") : erg.meldung());
    zeigeImportErgebnis(erg);
    if (erg.status == ImportErgebnis::Status::Beendet) PMeldung->setText(erg.meldung());
    BtnAbbruch->setEnabled(false);
    BtnOk->setEnabled(true);
    RGAdrAuswahl->setEnabled(true);
    BtnPfad->setEnabled(true);
    // nothing was taken over: the same file may be started again
    BtnStart->setEnabled(erg.status != ImportErgebnis::Status::Beendet);
}

// QDialog routes both Escape and the window's close button through reject(), so ignoring it here
// blocks both during an import. The Fertig button calls accept() instead and is therefore disabled
// separately.
void TFrmVAKO_ImpCSV::reject() {
    if (!laeuft_) QDialog::reject();
}

// Only sets the flag; the import ends when fortschritt returns false. The import waits while the
// question is open, because this slot runs inside its callback.
void TFrmVAKO_ImpCSV::BtnAbbruchClick() {
    if (MessageService::confirm(QStringLiteral("Datenimport wirklich Abbrechen?"))) abbruch = true;
}

} // namespace core
