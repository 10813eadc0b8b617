/*
 * Shows the import dialog: the user picks one picture, sees a preview and takes it over through
 * playgrounds::Verarbeitung. The constructor already runs the first choice, so file dialogs and
 * messages can appear before exec(). BildVerwaltung clears the chosen name and folder, waehle sets
 * them again, and the member Verarbeitung does nothing without them. After a successful copy the
 * stored name goes into name_bild_neu and the dialog closes with accept; registerWindow passes
 * that name on to the calling window.
 */
#include "playgrounds/A_Picture_Import_form.h"

#include "core/DataModule.h"
#include "core/FormBits_form.h"
#include "core/WindowRegistry.h"
#include "platform/DatenbankDatei.h"
#include "platform/FileDialogs_form.h"
#include "platform/MessageService.h"
#include "platform/PathMapping.h"
#include "playgrounds/SPP_Objekte_2_Bilder.h"
#include "playgrounds/SPP_Objekte_2_Bilder_form.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace playgrounds {

using platform::MessageService;

namespace {
// The same folder, whether configured as a Windows path or chosen as a native one.
bool gleicherOrdner(const QString& a, const QString& b) {
    // cleanPath drops the closing slash, so "/bilder/" equals "/bilder". This is needed because
    // pfad_bild_org is built with a slash at its end.
    return QDir::cleanPath(platform::mapPath(a)) == QDir::cleanPath(platform::mapPath(b));
}
} // namespace

TFrm_A_Picture_Import::TFrm_A_Picture_Import(core::TDataModule01& dm, const BildImportAufruf& aufruf, QWidget* parent)
    : QDialog(parent), dm_(dm), a_(aufruf) {
    setObjectName(kPictureImportWindow);
    setWindowTitle(QStringLiteral("Bild-Import"));
    // a_ is the dialog's own copy, so neither the folders filled in here nor a new standard folder
    // set later reach the caller's arguments.
    ergaenzeZielOrdner(dm_, a_);
    // Must come before Vorlauf, which fills the widgets made here.
    baue();
    Vorlauf();
}

void TFrm_A_Picture_Import::baue() {
    auto* top = new QVBoxLayout(this);
    auto* nav = new QHBoxLayout;
    BtnEnde = core::knopf(QStringLiteral("BtnEnde"), QStringLiteral("Ende"), QStringLiteral("Bild-Import beenden"));
    BtnImport = core::knopf(QStringLiteral("BtnImport"), QStringLiteral("Import"), QStringLiteral("Importieren neues Bild"));
    BtnExport = core::knopf(QStringLiteral("BtnExport"), QStringLiteral("Export"), QStringLiteral("Bild exportieren"));
    BtnExport->setEnabled(false);
    BtnUebernehmen = core::knopf(QStringLiteral("BtnUebernehmen"), QStringLiteral("Übernehmen"));
    for (QPushButton* b : {BtnEnde, BtnImport, BtnExport, BtnUebernehmen}) nav->addWidget(b);
    nav->addStretch();
    top->addLayout(nav);

    auto* g = new QGridLayout;
    EdBildNr = core::edit(QStringLiteral("EdBildNr"));
    EdBildName = core::edit(QStringLiteral("EdBildName"));
    EdAufnahme = core::edit(QStringLiteral("EdAufnahme"));
    EdTitel = core::edit(QStringLiteral("EdTitel"));
    EdText = core::edit(QStringLiteral("EdText"));
    // These four only display values; EdText is left open for typing.
    for (QLineEdit* e : {EdBildNr, EdBildName, EdAufnahme, EdTitel}) core::nurLesen(e, true);
    core::addFeld(g, 0, 0, QStringLiteral("Bild-Nummer"), EdBildNr);
    core::addFeld(g, 1, 0, QStringLiteral("Bild-Name"), EdBildName);
    core::addFeld(g, 2, 0, QStringLiteral("Aufnahme-Datum"), EdAufnahme);
    LblTitel = core::label(QStringLiteral("Bild-Titel"));
    LblText = core::label(QStringLiteral("Bild-Text"));
    core::addFeld(g, 3, 0, LblTitel, EdTitel);
    core::addFeld(g, 4, 0, LblText, EdText);
    LblQuellTab = core::label(QString(), QStringLiteral("LblQuellTab"));
    LblQuellNr = core::label(QString(), QStringLiteral("LblQuellNr"));
    g->addWidget(LblQuellTab, 5, 0);
    g->addWidget(LblQuellNr, 5, 1);
    top->addLayout(g);

    top->addWidget(core::label(QStringLiteral("importiertes Bild")));
    LblQuelle = core::label(QString(), QStringLiteral("LblQuelle"));
    top->addWidget(LblQuelle);
    ImgBild = core::label(QStringLiteral("- kein Bild -"), QStringLiteral("ImgBild"));
    ImgBild->setAlignment(Qt::AlignCenter);
    ImgBild->setMinimumSize(320, 240);
    // The stretch of 1 gives spare height to the picture.
    top->addWidget(ImgBild, 1);
    top->addWidget(core::label(QStringLiteral("HINWEIS:\nDie Bildauflösung wird bei der Übernahme automatisch\n"
                                              "verringert um die Datenübertragung zu beschleunigen \nund Speicherplatz zu sparen!")));
    PHinweis = core::label(QStringLiteral("Das Bild wird übertragen ..."), QStringLiteral("PHinweis"));
    top->addWidget(PHinweis);

    // reject leaves name_bild_neu empty, since the name is set only right before accept.
    connect(BtnEnde, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnImport, &QPushButton::clicked, this, [this] { BildVerwaltung(); });
    connect(BtnUebernehmen, &QPushButton::clicked, this, [this] { Verarbeitung(); });
}

void TFrm_A_Picture_Import::Vorlauf() {
    LblQuelle->clear();
    PHinweis->hide();
    // Runs with each dialog, but the start itself happens once per run.
    starteFotoProgramm(dm_);
    if (a_.u_vart == QLatin1Char('K')) {
        LblQuellTab->setText(bildGehoertZu(a_.u_quelltab));
        LblQuellNr->setText(bildSatzNummer(a_.u_quellNr));
        // Empty means that no picture was chosen yet; waehle puts "0" here, and Verarbeitung
        // checks for it.
        EdBildNr->clear();
        // The name comes only from the caller, as the field cannot be edited, and Verarbeitung
        // returns at once while it is empty.
        EdBildName->setText(a_.u_zielname);
        for (QWidget* w : {static_cast<QWidget*>(EdTitel), static_cast<QWidget*>(EdText), static_cast<QWidget*>(LblTitel),
                           static_cast<QWidget*>(LblText)})
            w->hide();
    } else {
        EdTitel->setText(a_.u_TTitel);
    }
    BildVerwaltung();
}

std::function<QString(QWidget*, const QString&)> TFrm_A_Picture_Import::dateiWahl;

void TFrm_A_Picture_Import::BildVerwaltung() {
    // Cleared before the choice, so after a cancelled one name_bild_org is empty and "Übernehmen"
    // does nothing.
    LblQuelle->clear();
    name_bild_org.clear();
    pfad_bild_org.clear();
    file_ext_bild.clear();
    const QString standard = standardOrdner(dm_, a_);
    if (a_.kamera()) {
        // A single waiting camera picture is taken without asking. With none or several the normal
        // choice below follows.
        if (const QString einzig = einzigesKameraBild(standard); !einzig.isEmpty()) {
            waehle(platform::mapPath(einzig), standard);
            return;
        }
    }
    if (dateiWahl) {
        const QString datei = dateiWahl(this, platform::mapPath(standard));
        if (!datei.isEmpty()) waehle(datei, standard);
        return;
    }
    const QString datei = platform::waehleDatei(
        this, {QStringLiteral("Bildübernahme"), platform::mapPath(standard), QStringLiteral("Bilder (*.jpg *.jpeg)"), QStringLiteral("BildDialog")});
    if (!datei.isEmpty()) waehle(datei, standard);
}

void TFrm_A_Picture_Import::waehle(const QString& pfad, const QString& standard) {
    // the preview would read it
    if (const QString nein = platform::datenbankDateiFehler(pfad); !nein.isEmpty()) {
        MessageService::error(nein);
        // name_bild_org is still empty from BildVerwaltung, so a refused file cannot be taken
        // over.
        return;
    }
    const QFileInfo fi(pfad);
    name_bild_org = fi.fileName();
    // With its dot: "IMG_4.JPG" gives ".JPG", and a name without an ending gives an empty text.
    file_ext_bild = fi.suffix().isEmpty() ? QString() : QLatin1Char('.') + fi.suffix();
    pfad_bild_org = fi.absolutePath() + QLatin1Char('/');
    QString fehler;
    // The order of the tests carries the steps: the question comes only for another folder, and
    // the configuration is written only after a yes. If that fails there is a warning, but the
    // picture stays chosen.
    if (!gleicherOrdner(pfad_bild_org, standard) && MessageService::confirm(neuerStandardFrage(pfad_bild_org, standard)) &&
        !setzeStandardOrdner(dm_, a_, pfad_bild_org, &fehler))
        MessageService::warning(fehler);
    EdAufnahme->setText(fi.lastModified().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
    EdBildNr->setText(QStringLiteral("0"));
    LblQuelle->setText(name_bild_org);
    Lies_Bild(pfad_bild_org, name_bild_org);
}

void TFrm_A_Picture_Import::Lies_Bild(const QString& ordner, const QString& name) {
    const QString pfad = platform::mapPath(ordner.isEmpty() ? name : bildPfad(ordner, name));
    QFile datei;
    QString nein;
    QPixmap bild;
    if (platform::oeffneGewaehlteDatei(pfad, datei, &nein)) {
        // Reads from the file already opened and checked instead of opening the path a second
        // time.
        QImageReader leser(&datei);
        bild = QPixmap::fromImageReader(&leser);
    }
    // Null covers both a file that did not open and one that is no readable picture; a reason
    // given by the opening goes before the general text.
    if (bild.isNull()) {
        MessageService::error(nein.isEmpty() ? lesefehlerText(ordner, name) : nein);
        return;
    }
    // Fits the picture into the label with its proportions kept: in a label of 320 x 240, a
    // picture of 3000 x 4000 becomes 180 x 240.
    ImgBild->setPixmap(bild.scaled(ImgBild->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TFrm_A_Picture_Import::Verarbeitung() {
    if (EdBildNr->text().isEmpty() || EdBildName->text().isEmpty() || name_bild_org.isEmpty()) return;
    // Cleared first, so a failed take-over cannot leave an earlier name as the result.
    name_bild_neu.clear();
    PHinweis->show();
    QString gespeichert;
    {
        Sanduhr uhr;
        // Lets the hint shown above be painted before the copying holds up the event loop.
        QApplication::processEvents();
        // The namespace is needed: inside the class the bare name means this method.
        gespeichert = playgrounds::Verarbeitung(dm_, a_, pfad_bild_org, name_bild_org);
    }
    PHinweis->hide();
    // The message was already shown during the copy. The dialog stays open, so the user can try
    // again or choose another picture.
    if (gespeichert.isEmpty()) return;
    name_bild_neu = gespeichert;
    accept();
}

void TFrm_A_Picture_Import::registerWindow() {
    core::WindowRegistry::add(kPictureImportWindow, [](QWidget* parent, core::TDataModule01& dm, const QVariantList& args) {
        TFrm_A_Picture_Import dlg(dm, bildImportAufruf(args), parent);
        const int code = dlg.exec();
        // The name is copied into the result before `dlg` goes out of scope; it is empty when the
        // dialog was cancelled.
        return core::WindowResult{code, {{QStringLiteral("name_bild_neu"), dlg.name_bild_neu}}};
    });
}

} // namespace playgrounds
