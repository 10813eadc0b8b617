/*
 * Builds and drives two picture panels: one pages through the numbered pictures of a record, the
 * other holds the single sign picture of a playground. zeige() takes the record, finds its folder,
 * and loads from there; pictures are listed from the folder, not from BildNr. The take-over and
 * delete commands pass rahmen.bereit() before they touch a file, then refresh the display and end
 * with rahmen.fertig(). In the object panel liste_, index_ and s_bildname describe one state, so
 * they change together through such_Bild and zeigeEintrag.
 */
#include "playgrounds/SPP_Objekte_2_Bilder_form.h"

#include "core/DokumentAblage.h"
#include "core/BildAblage.h"
#include "core/DataModule.h"
#include "core/FormBits_form.h"
#include "core/WindowRegistry.h"
#include "core/a_ZFkt_Bilder.h"
#include "platform/MessageService.h"
#include "platform/PathMapping.h"
#include "platform/Process.h"
#include "playgrounds/A_BildAnzeige.h"
#include "playgrounds/A_Picture_Import.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace playgrounds {

using platform::MessageService;

namespace {
const QString kUpDownHint = QStringLiteral("nächstees/vorheriges Bild");
// Takes the place of kUpDownHint after the first successful step, and also clears the hints shown
// at either end of the row.
const QString kBlaetternHint = QStringLiteral("nächstes/vorheriges Bild");

// The panel's layout with its picture area: the caption ("kein Bild") under the picture, in one cell.
QVBoxLayout* bildBereich(QWidget* panel, const QString& textName, const QString& bildName, QLabel*& text, BildFlaeche*& bild) {
    auto* top = new QVBoxLayout(panel);
    top->setContentsMargins(0, 0, 0, 0);
    auto* flaeche = new QGridLayout;
    text = core::label(kKeinBild, textName);
    text->setAlignment(Qt::AlignCenter);
    bild = new BildFlaeche;
    bild->setObjectName(bildName);
    bild->setMinimumSize(120, 90);
    // Caption and picture share cell 0,0, with the picture above because it is added later. The
    // area paints only the image, so a caption left in place would show beside a narrow picture:
    // BilderPanel empties the text and SchildBildPanel hides the label when a picture is shown.
    flaeche->addWidget(text, 0, 0);
    flaeche->addWidget(bild, 0, 0);
    top->addLayout(flaeche, 1);
    return top;
}
} // namespace

// An unset bearbeitet counts as not being edited and refuses with the message, while an unset
// vorher counts as ready.
bool BildBefehlRahmen::bereit() const {
    if (!bearbeitet || !bearbeitet()) {
        MessageService::information(kKeinBearbeitungsmodus);
        return false;
    }
    // Saving may give a new record its number, so callers read bezug_ for the work itself only
    // after this has returned true.
    return !vorher || vorher();
}

// Qt keeps override cursors on a stack, so each one set here needs its one restore in the
// destructor; that is why the class cannot be copied and why the hourglass ends with its scope,
// early returns included.
Sanduhr::Sanduhr() { QApplication::setOverrideCursor(Qt::WaitCursor); }
Sanduhr::~Sanduhr() { QApplication::restoreOverrideCursor(); }

// A null image is allowed and leaves the area blank at the next repaint.
void BildFlaeche::setzeBild(const QImage& bild) {
    bild_ = bild;
    update();
}

void BildFlaeche::paintEvent(QPaintEvent*) {
    if (bild_.isNull()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The largest size of the same proportions that fits, enlarging small pictures too: a 400 x
    // 200 image in a 120 x 90 area becomes 120 x 60 and is drawn 15 pixels from the top.
    const QSize s = bild_.size().scaled(size(), Qt::KeepAspectRatio);
    p.drawImage(QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s), bild_);
}

void BildFlaeche::mouseDoubleClickEvent(QMouseEvent*) {
    if (doppelKlick) doppelKlick();
}

// baue() has to run first, since the two calls after it work on the widgets it creates.
BilderPanel::BilderPanel(core::TDataModule01& dm, QWidget* parent) : QWidget(parent), dm_(dm) {
    setObjectName(QStringLiteral("PBild"));
    baue();
    zuruecksetzen();
    setzeBearbeitbar(false);
}

void BilderPanel::baue() {
    auto* top = bildBereich(this, QStringLiteral("PBildText"), QStringLiteral("ImgObj"), PBildText, ImgObj);
    ImgObj->doppelKlick = [this] {
        // An empty LblBild means that no picture is selected. Folder and name are read at the
        // click, so the handler follows paging and a change of record.
        if (!LblBild->text().isEmpty()) BildGross(ordner_, s_bildname);
    };

    LblBild = core::label(QString(), QStringLiteral("LblBild"));
    LblBild->setWordWrap(true);
    top->addWidget(LblBild);
    PHinweis = core::label(QString(), QStringLiteral("PHinweis"));
    PHinweis->hide();
    top->addWidget(PHinweis);

    auto* leiste = new QHBoxLayout;
    LblZaehler = core::label(kKeinBild, QStringLiteral("LblZaehler"));
    BildUpDown = new QWidget;
    BildUpDown->setObjectName(QStringLiteral("BildUpDown"));
    BildUpDown->setToolTip(kUpDownHint);
    auto* ud = new QVBoxLayout(BildUpDown);
    ud->setContentsMargins(0, 0, 0, 0);
    ud->setSpacing(0);
    BtnVor = new QToolButton;
    BtnVor->setObjectName(QStringLiteral("BtnBildVor"));
    BtnVor->setArrowType(Qt::UpArrow);
    BtnZurueck = new QToolButton;
    BtnZurueck->setObjectName(QStringLiteral("BtnBildZurueck"));
    BtnZurueck->setArrowType(Qt::DownArrow);
    ud->addWidget(BtnVor);
    ud->addWidget(BtnZurueck);
    BtnKamera = core::knopf(QStringLiteral("BtnKamera"), QStringLiteral("Kamera"), QStringLiteral("Kamera-Bild für Objekt importieren"));
    BtnBildNeu = core::knopf(QStringLiteral("BtnBildNeu"), QStringLiteral("Vorrat"), QStringLiteral("Bild aus Vorrat für Objekt importieren"));
    BtnBildLoe = core::knopf(QStringLiteral("BtnBildLoe"), QStringLiteral("Trennen"), QStringLiteral("Bild von Objekt trennen"));
    BtnAnzeige = core::knopf(QStringLiteral("BtnAnzeige"), QStringLiteral("Anzeige"),
                             QStringLiteral("Bild in Originalgröße anzeigen/exportieren"));
    leiste->addWidget(LblZaehler);
    leiste->addWidget(BildUpDown);
    // the four commands two by two: the panel stays narrow enough for the form to fit 1280 pixels
    auto* knoepfe = new QGridLayout;
    knoepfe->setSpacing(2);
    knoepfe->addWidget(BtnKamera, 0, 0);
    knoepfe->addWidget(BtnBildNeu, 0, 1);
    knoepfe->addWidget(BtnBildLoe, 1, 0);
    knoepfe->addWidget(BtnAnzeige, 1, 1);
    leiste->addLayout(knoepfe);
    leiste->addStretch();
    top->addLayout(leiste);

    connect(BtnVor, &QToolButton::clicked, this, [this] { blaettern(true); });
    connect(BtnZurueck, &QToolButton::clicked, this, [this] { blaettern(false); });
    connect(BtnKamera, &QPushButton::clicked, this, [this] { BildVerwaltung(QLatin1Char('K')); });
    connect(BtnBildNeu, &QPushButton::clicked, this, [this] { BildVerwaltung(QLatin1Char('D')); });
    connect(BtnBildLoe, &QPushButton::clicked, this, [this] { Loesch_Bild(); });
    connect(BtnAnzeige, &QPushButton::clicked, this, [this] { zeigeAnzeige(); });
}

void BilderPanel::zeige(const ObjektBezug& bezug) {
    bezug_ = bezug;
    // Looked up before the test for an empty record, and leere() keeps the folders, so ordner()
    // answers for the latest call in either case.
    const BildOrdnerPaar o = bildOrdnerDesObjekts(dm_, bezug_.lfdNr);
    ordner_ = o.bilder;
    lokal_ = o.lokal;
    if (bezug_.leer()) {
        leere();
        return;
    }
    bildNrAbgleichen(dm_, ordner_, bezug_.lfdNr);   // a take-over cut off midway named no picture
    such_Bild(objektBildStamm(bezug_.lfdNr));
}

void BilderPanel::leere() {
    bezug_ = {};
    // The list goes together with the record; blaettern then finds a count of 0 and returns.
    liste_ = {};
    zuruecksetzen();
}

void BilderPanel::setzeBearbeitbar(bool ja) {
    // BtnAnzeige is left out because viewing needs no edit mode; it is switched by whether the
    // shown picture could be loaded.
    for (QPushButton* b : {BtnKamera, BtnBildNeu, BtnBildLoe}) b->setEnabled(ja);
}

// Resets the display and the selected entry but leaves bezug_ and liste_ alone; leere() clears
// those itself, and such_Bild replaces the list right afterwards.
void BilderPanel::zuruecksetzen() {
    BildUpDown->hide();
    PBildText->setText(kKeinBild);
    LblBild->clear();
    s_bildname.clear();
    s_bilderst.clear();
    index_ = 0;
    LblZaehler->setText(kKeinBild);
    BtnAnzeige->setEnabled(false);
    ImgObj->setzeBild({});
    ImgObj->hide();
}

// zuerst: the picture shown first (a new one); else the first of the list.
void BilderPanel::such_Bild(const QString& stamm, const QString& zuerst) {
    zuruecksetzen();
    liste_ = sucheBilder(ordner_, stamm);
    if (liste_.anzahl() == 0) return;
    // indexOf gives -1 for a name that is not listed, and max turns that into 0, the first
    // picture. A new picture found at index 2 of three is shown as the third.
    const int i = zuerst.isEmpty() ? 0 : std::max<int>(0, int(liste_.namen.indexOf(zuerst)));
    BildUpDown->setVisible(liste_.anzahl() > 1);
    zeigeEintrag(i, true);
}

// Moves index_, name and time stamp to entry i together, because deletion and the viewer use
// s_bildname and s_bilderst rather than the list. `erstes` only chooses the wording of the date.
void BilderPanel::zeigeEintrag(int i, bool erstes) {
    index_ = i;
    s_bildname = liste_.namen.value(i);
    s_bilderst = liste_.erstellt.value(i);
    // a picture without a known date shows its name alone, not "(vom: )"
    const QString vom = s_bilderst.left(10).trimmed();
    // The first ten characters of "dd.MM.yyyy hh:mm:ss" are the date. The first view reads "name
    // (vom: date)", paging reads "name (date)".
    LblBild->setText(vom.isEmpty() ? s_bildname
                                   : s_bildname + (erstes ? QStringLiteral(" (vom: ") : QStringLiteral(" (")) + vom + QStringLiteral(")"));
    LblZaehler->setText(zaehlerText(i, liste_.anzahl()));
    // Such a file keeps its place in the list and stays selected, so it can still be paged past or
    // deleted; only showing it is ruled out.
    if (!istAnzeigbar(s_bildname)) {
        PBildText->setText(QStringLiteral("Bildfehler: ") + s_bildname);
        BtnAnzeige->setEnabled(false);
        ImgObj->hide();
        return;
    }
    const bool geladen = ladeBild(s_bildname);
    // Caption, button and picture area depend on the same result, so a failed load shows the error
    // text with the area hidden and the viewer disabled.
    PBildText->setText(geladen ? QString() : QStringLiteral("Bildfehler: ") + s_bildname);
    BtnAnzeige->setEnabled(geladen);
    ImgObj->setVisible(geladen);
}

bool BilderPanel::ladeBild(const QString& name) {
    // Covers both attempts below, up to the return.
    Sanduhr uhr;
    PHinweis->setText(QStringLiteral("Bild wird geladen..."));
    PHinweis->show();
    QImage bild = core::bildLaden(dm_, ordner_, name);
    if (bild.isNull()) {
        // Second attempt, by way of the local folder: Bild_Einlesen answers with the path to load
        // from, and an empty answer leaves the image null.
        const QString nochmal = core::Bild_Einlesen(ordner_, lokal_, name, false);
        if (!nochmal.isEmpty()) bild = core::bildLaden(dm_, nochmal);
    }
    // Set even when null, so the previous picture does not remain under the new name.
    ImgObj->setzeBild(bild);
    PHinweis->hide();
    return !bild.isNull();
}

void BilderPanel::blaettern(bool naechstes) {
    if (liste_.anzahl() == 0) return;
    // Paging stops at both ends and does not wrap round; only the tooltip changes there. With
    // three pictures, index 2 is the last, as 2 + 1 reaches the count.
    if (!naechstes && index_ == 0) {
        BildUpDown->setToolTip(QStringLiteral("Erstes Bild der Reihe"));
        return;
    }
    if (naechstes && index_ + 1 >= liste_.anzahl()) {
        BildUpDown->setToolTip(QStringLiteral("letztes Bild, KEINE weiteren Bilder"));
        return;
    }
    BildUpDown->setToolTip(kBlaetternHint);
    zeigeEintrag(index_ + (naechstes ? 1 : -1), false);
}

void BilderPanel::BildVerwaltung(QChar imp_art) {
    // a new record is saved first: the picture takes its running number
    if (!rahmen.bereit() || bezug_.leer()) return;
    // Remembered before the import, because such_Bild replaces the list afterwards and
    // bildUebernommen needs the state before the take-over.
    const bool hatteBilder = liste_.anzahl() > 0;
    if (hatteBilder && !MessageService::confirm(kWeiteresBildFrage)) return;
    // Both folders may be missing for a first picture; mkpath creates the parents too and accepts
    // a folder that exists.
    QDir().mkpath(platform::mapPath(ordner_));
    if (!lokal_.isEmpty()) QDir().mkpath(platform::mapPath(lokal_));

    BildImportAufruf a = bildImportFuer(dm_, bezug_, imp_art, naechsterBildName(ordner_, bezug_.lfdNr));
    a.u_stamm = objektBildStamm(bezug_.lfdNr);   // a new picture: never another's file
    const core::WindowResult r = core::WindowRegistry::open(this, dm_, bildImportCall(a));
    const QString gespeichert = r.field(QStringLiteral("name_bild_neu")).toString();
    // An empty name means the dialog stored nothing, so BildNr and the display stay as they are.
    if (!gespeichert.isEmpty()) {
        const core::WriteResult w = bildUebernommen(dm_, bezug_.lfdNr, hatteBilder, gespeichert);
        // A failed write to BildNr is reported, but the list is read again all the same, because
        // the picture file is already in the folder.
        if (!w.ok()) core::zeigeSchreibFehler(w);
        such_Bild(objektBildStamm(bezug_.lfdNr), gespeichert);
    }
    // Reached with or without a stored picture; the early returns above skip it.
    rahmen.fertig();
}

void BilderPanel::Loesch_Bild() {
    // The cheap tests come first, so that bereit() neither saves the record nor shows its message
    // when there is nothing to delete.
    if (bezug_.leer() || s_bildname.isEmpty() || !rahmen.bereit()) return;
    if (loeschenFragt(ordner_, s_bildname) && !MessageService::confirmDestructive(kLoeschFrage)) return;
    const core::WriteResult w = loescheBild(dm_, ordner_, s_bildname, bezug_.lfdNr);
    // A refusal carries its own text for the user; a failed write goes through the common error
    // display.
    if (w.isRefused()) MessageService::error(w.message);
    else if (w.isFailed()) core::zeigeSchreibFehler(w);
    // Read again whatever the outcome, so the list matches the folder; the display restarts at the
    // first picture.
    such_Bild(objektBildStamm(bezug_.lfdNr));
    rahmen.fertig();
}

namespace {
// Shows stored picture `name` of picture folder `ordner` in the viewer of its type (core::bildZeigen).
void BildGross(core::TDataModule01& dm, QLabel* hinweis, const QString& ordner, const QString& name) {
    hinweis->setText(QStringLiteral("Original-Bild wird geladen..."));
    hinweis->show();
    {
        Sanduhr uhr;
        // Lets the hint be painted before bildZeigen occupies the event loop.
        QApplication::processEvents();
        core::bildZeigen(dm, ordner, name);
    }
    hinweis->hide();
}
} // namespace

// The namespace has to be written out: inside the class the plain name finds this two-argument
// member and hides the free function.
void BilderPanel::BildGross(const QString& ordner, const QString& name) { playgrounds::BildGross(dm_, PHinweis, ordner, name); }

void BilderPanel::zeigeAnzeige() {
    if (LblBild->text().isEmpty() || s_bildname.isEmpty()) return;
    core::WindowRegistry::open(this, dm_,
                               bildAnzeigeCall(bildPfad(ordner_, s_bildname), s_bilderst, bezug_.platzName, bezug_.objektName));
}

SchildBildPanel::SchildBildPanel(core::TDataModule01& dm, QWidget* parent) : QWidget(parent), dm_(dm) {
    setObjectName(QStringLiteral("PSchild"));
    auto* top = bildBereich(this, QStringLiteral("LblSchildKeinBild"), QStringLiteral("Img_Schild"), LblKeinBild, Img_Schild);
    Img_Schild->doppelKlick = [this] {
        // PHinweis is created further down; the handler reads the member at the click, when it is
        // set.
        if (!bezug_.leer() && !datei().isEmpty()) BildGross(dm_, PHinweis, ordner_, datei());
    };
    PHinweis = core::label(QString(), QStringLiteral("PHinweis"));
    PHinweis->hide();
    top->addWidget(PHinweis);
    auto* leiste = new QHBoxLayout;
    BtnSchildBildKamera = core::knopf(QStringLiteral("BtnSchildBildKamera"), QStringLiteral("Kamera"),
                                      QStringLiteral("Kamera-Bild für Schild importieren"));
    BtnSchildBildIns = core::knopf(QStringLiteral("BtnSchildBildIns"), QStringLiteral("Vorrat"),
                                   QStringLiteral("Bild aus Vorrat für Schild importieren"));
    BtnSchildBildDel = core::knopf(QStringLiteral("BtnSchildBildDel"), QStringLiteral("Entfernen"),
                                   QStringLiteral("Bild von Schild entfernen"));
    for (QPushButton* b : {BtnSchildBildKamera, BtnSchildBildIns, BtnSchildBildDel}) leiste->addWidget(b);
    leiste->addStretch();
    top->addLayout(leiste);
    connect(BtnSchildBildKamera, &QPushButton::clicked, this, [this] { BildVerwaltung(QLatin1Char('K')); });
    connect(BtnSchildBildIns, &QPushButton::clicked, this, [this] { BildVerwaltung(QLatin1Char('D')); });
    connect(BtnSchildBildDel, &QPushButton::clicked, this, [this] { Loesch_Bild(); });
    leere();
    setzeBearbeitbar(false);
}

void SchildBildPanel::zeige(const ObjektBezug& bezug) {
    // Clears first, so that an object or an empty record does not keep the sign of the playground
    // shown before.
    leere();
    if (bezug.leer() || !bezug.istPlatz()) return;
    bezug_ = bezug;
    ordner_ = bildOrdnerDesObjekts(dm_, bezug_.lfdNr).bilder;
    // datei() names a file even when there is none, so its existence is tested here; otherwise
    // ladeSchild would report an error for each playground without a sign picture.
    if (QFileInfo::exists(platform::mapPath(bildPfad(ordner_, datei())))) ladeSchild(datei());
}

// Worked out anew at each call, so the answer follows the extension of the file stored at that
// moment.
QString SchildBildPanel::datei() const { return schildBildDatei(ordner_, bezug_.lfdNr); }

void SchildBildPanel::leere() {
    bezug_ = {};
    Img_Schild->setzeBild({});
    Img_Schild->hide();
    LblKeinBild->show();
}

void SchildBildPanel::setzeBearbeitbar(bool ja) {
    for (QPushButton* b : {BtnSchildBildKamera, BtnSchildBildIns, BtnSchildBildDel}) b->setEnabled(ja);
}

// isHidden reads the widget's own flag, so the answer also holds while the page with this panel is
// not on screen.
bool SchildBildPanel::bildGezeigt() const { return !Img_Schild->isHidden(); }

// Two tries; a picture that cannot be loaded is reported and leaves the sign image empty.
void SchildBildPanel::ladeSchild(const QString& name) {
    PHinweis->setText(QStringLiteral("Bild wird geladen..."));
    PHinweis->show();
    QImage bild;
    {
        // The block ends the hourglass before the error message can open.
        Sanduhr uhr;
        for (int versuch = 0; versuch < 2 && bild.isNull(); ++versuch) bild = core::bildLaden(dm_, ordner_, name);
    }
    PHinweis->hide();
    if (bild.isNull()) MessageService::error(kSchildLadeFehler);
    Img_Schild->setzeBild(bild);
    Img_Schild->setVisible(!bild.isNull());
    LblKeinBild->setVisible(bild.isNull());
}

void SchildBildPanel::BildVerwaltung(QChar imp_art) {
    if (!rahmen.bereit() || bezug_.leer()) return;
    // The target name is fixed by the number, such as "T010_5" for row 5, so a new sign picture
    // takes the place of the old one instead of a further number.
    const BildImportAufruf a = bildImportFuer(dm_, bezug_, imp_art, schildBildStamm(bezug_.lfdNr));
    const QString gespeichert =
        core::WindowRegistry::open(this, dm_, bildImportCall(a)).field(QStringLiteral("name_bild_neu")).toString();
    if (!gespeichert.isEmpty()) {
        // the new picture replaces one stored under the other extension
        for (const QString& alt : schildBilder(ordner_, bezug_.lfdNr))
            if (alt.compare(gespeichert, Qt::CaseInsensitive) != 0) {
                // With "T010_5.jpeg" stored and "T010_5.jpg" just taken over, the names differ and
                // the old file goes. Comparing without case keeps the new file from being deleted
                // when only its case differs. Number 0 leaves BildNr alone, which belongs to
                // object pictures.
                const core::WriteResult w = loescheBild(dm_, ordner_, alt, 0);
                if (!w.ok()) MessageService::error(w.message);
            }
        ladeSchild(gespeichert);
    }
    rahmen.fertig();
}

void SchildBildPanel::Loesch_Bild() {
    if (bezug_.leer() || !rahmen.bereit()) return;
    // Fixed once, so that the question and the deletion concern the same file.
    const QString name = datei();
    if (loeschenFragt(ordner_, name) && !MessageService::confirmDestructive(kLoeschFrage)) return;
    const core::WriteResult w = loescheBild(dm_, ordner_, name, 0);
    if (!w.ok()) MessageService::error(w.message);
    Img_Schild->setzeBild({});
    Img_Schild->hide();
    LblKeinBild->show();
    rahmen.fertig();
}

} // namespace playgrounds
