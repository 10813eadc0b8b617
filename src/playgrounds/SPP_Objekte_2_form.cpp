/*
 * Runs the form for playgrounds and their objects: on the left one list that shows either the
 * playgrounds or the rows of one playground, on the right the record on tabbed pages. auswahl_
 * describes what the list reads; listeLesen runs that query and picks a row, and zeigeZeile makes
 * it aktZeile_ and hands its LfdNr to anzeigen. states_[kSatz] holds the edit mode, from which
 * befehleSetzen derives the state of buttons, list and fields, so it has to run after a change of
 * mode, record or page. Commands such as search, sorting and the switch between the two lists
 * first pass darfWechseln or seitenGesichert, which settle unsaved input.
 */
#include "playgrounds/SPP_Objekte_2_form.h"

#include "core/KundenDaten.h"
#include "core/APZTabelle.h"
#include "core/DataModule.h"
#include "core/Funktions_Zugriff.h"
#include "core/Grid.h"
#include "core/Grid_form.h"
#include "core/ITB_Func.h"
#include "core/WindowRegistry.h"
#include "playgrounds/ObjektSeite_form.h"
#include "playgrounds/SPP_Objekte_2_Befunde_form.h"
#include "playgrounds/SPP_Objekte_2_Check_form.h"
#include "playgrounds/SPP_Objekte_2_Kosten_form.h"
#include "playgrounds/SPP_Objekte_2_PruefArten_form.h"
#include "playgrounds/SPP_Objekte_2_Zaehler_form.h"
#include "playgrounds/SPP_Objekte_2_Zusatz_form.h"
#include "playgrounds/SPP_Objekte_2_ZusatzEintraege_form.h"
#include "platform/MessageService.h"

#include <algorithm>
#include <QApplication>
#include <QStyle>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QComboBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace playgrounds {

using platform::MessageService;

namespace {
// The right this form runs under. The same text goes to Funktions_Zugriff and to both APZTabelle
// calls, so the entry made on opening and the one made on leaving carry the same name.
const QString kRecht = QStringLiteral("Objekte-Vw");
// Key in the section ExitValues under which the left width of the splitter is written.
const QString kListenBreite = QStringLiteral("TREE_SPPObj");

constexpr int kBildGroesse = 16;

// A transparent square to draw an icon on, antialiased.
template <typename Malen>
QIcon zeichne(Malen malen) {
    // The premultiplied format keeps the alpha channel, so the corners round a disc stay
    // transparent on a coloured list row and the antialiased edge blends with it.
    QImage bild(kBildGroesse, kBildGroesse, QImage::Format_ARGB32_Premultiplied);
    bild.fill(Qt::transparent);
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing);
    malen(p);
    // Painting ends before the image is read for the pixmap; the painter would otherwise still be
    // active on it.
    p.end();
    return QIcon(QPixmap::fromImage(bild));
}

// The half coordinates put the one pixel wide outline exactly on whole pixels: the left edge at
// 2.5 covers 2 to 3, the right edge at 2.5 + 11 = 13.5 covers 13 to 14. That leaves a margin of
// two pixels on either side of the 16 pixel square.
QIcon kreis(const QColor& farbe) {
    return zeichne([&](QPainter& p) {
        p.setPen(QPen(farbe.darker(160), 1));
        p.setBrush(farbe);
        p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    });
}

// A grey disc with a mark: a bar (locked), a cross (removed), or a red cross (deleted).
QIcon zustand(int stufe) {
    return zeichne([&](QPainter& p) {
        p.setPen(QPen(QColor(0x60, 0x60, 0x60), 1));
        p.setBrush(QColor(0xD8, 0xD8, 0xD8));
        p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
        // The second pen is for the mark alone, twice as wide as the outline. Stage 10 differs
        // from stage 9 just by this colour; both take the cross in the else branch below.
        p.setPen(QPen(stufe == 10 ? QColor(0xC0, 0, 0) : QColor(0x40, 0x40, 0x40), 2, Qt::SolidLine, Qt::RoundCap));
        if (stufe == 8) {
            p.drawLine(QPointF(5, 8), QPointF(11, 8));
        } else {
            p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
            p.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
        }
    });
}

// The position of a text is the value of auswahl_.sortierung and the id of its radio button. Other
// methods compare with these numbers (0 category, 1 name, 4 check order, 5 removed objects), so
// entries can't be reordered or inserted without changing those places and the loop in baueListe.
const char* const kSortierungen[] = {" &Kategorie/Name", " &Name", " &Identifikation", " &Status", " &Prüf-Reihenfolge",
                                     " &Entfernte Objekte"};
} // namespace

// Icons are drawn once per stage and kept in a static hash, because zeilenStil asks for one on
// each styled row. The stages are 1 green, 2 yellow, 3 red and 8 to 10 the grey state discs. Any
// other number is turned into 0: ampelBild(7) sets stufe to 0, draws the light grey disc if it
// isn't there yet and returns that one. The hash has no lock and holds pixmaps, so call it from
// the GUI thread.
QIcon ampelBild(int stufe) {
    static QHash<int, QIcon> bilder;
    if (!bilder.contains(stufe)) {
        switch (stufe) {
        case 1: bilder.insert(stufe, kreis(QColor(0x20, 0xB0, 0x30))); break;
        case 2: bilder.insert(stufe, kreis(QColor(0xF0, 0xC8, 0x10))); break;
        case 3: bilder.insert(stufe, kreis(QColor(0xD8, 0x20, 0x20))); break;
        case 8: case 9: case 10: bilder.insert(stufe, zustand(stufe)); break;
        default: stufe = 0; if (!bilder.contains(0)) bilder.insert(0, kreis(QColor(0xE8, 0xE8, 0xE8))); break;
        }
    }
    return bilder.value(stufe);
}

// The icon is a static inside the function, so it is drawn on the first call. A pixmap needs the
// running QGuiApplication, which a constant at namespace level would not have yet.
QIcon hinweisBild() {
    static const QIcon bild = zeichne([](QPainter& p) {
        p.setPen(QPen(QColor(0x20, 0x40, 0x90), 1));
        p.setBrush(QColor(0x40, 0x80, 0xE0));
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 7), QPointF(8, 11.5));
        p.drawPoint(QPointF(8, 4.5));
    });
    return bild;
}

// Shows where the button leads, not what is on screen: listeLesen passes nurPlaetze, so true (the
// playground list is showing) gives the icon for going down to the objects.
QIcon auswahlBild(bool objekte) {
    static const QIcon bildObjekte = zeichne([](QPainter& p) {   // a playground opening onto its objects
        p.setPen(QPen(QColor(0x20, 0x40, 0x90), 1));
        p.setBrush(QColor(0xEC, 0xF5, 0xFF));
        p.drawRect(QRectF(1.5, 1.5, 13, 4));
        p.setBrush(QColor(0x40, 0x80, 0xE0));
        for (qreal y : {8.5, 12.0}) p.drawRect(QRectF(5.5, y, 9, 2.5));
    });
    static const QIcon bildPlaetze = zeichne([](QPainter& p) {   // back up to the playgrounds
        p.setPen(QPen(QColor(0x20, 0x40, 0x90), 1));
        p.setBrush(QColor(0xEC, 0xF5, 0xFF));
        for (qreal y : {3.5, 7.5, 11.5}) p.drawRect(QRectF(1.5, y, 13, 2.5));
    });
    return objekte ? bildObjekte : bildPlaetze;
}

// Makes the form available by name to WindowRegistry. The arguments are read by position:
// playground number, object number, three letters, two flags. QVariantList::value answers an
// invalid variant for a missing position, so a short list is allowed and yields 0, false or the
// default letter.
void TFrm_SPP_Objekte_2::registerWindow() {
    core::WindowRegistry::add(QStringLiteral("TFrm_SPP_Objekte_2"),
                              [](QWidget* parent, core::TDataModule01& dm, const QVariantList& a) -> core::WindowResult {
                                  // Takes the first character of a text argument, or the default
                                  // when the argument is missing or empty: "SX" gives S, an empty
                                  // third argument gives S as well.
                                  const auto ch = [&](int i, char vorgabe) {
                                      const QString t = a.value(i).toString();
                                      return t.isEmpty() ? QChar(QLatin1Char(vorgabe)) : t.at(0);
                                  };
                                  TFrm_SPP_Objekte_2 f(dm, a.value(0).toInt(), a.value(1).toInt(), ch(2, 'S'), ch(3, 'M'),
                                                       ch(4, 'V'), a.value(5).toBool(), a.value(6).toBool(), parent);
                                  const int code = f.exec();
                                  // The form lives on the stack and is gone after this return, so
                                  // its result number is copied into the answer here. Callers look
                                  // it up under the field name Erg_LfdNr.
                                  return core::WindowResult{code, {{QStringLiteral("Erg_LfdNr"), f.Erg_LfdNr}}};
                              });
}

// The order of the steps matters. The right is checked first, because objektRechte builds the edit
// states from what that check left in dm_; the states must exist before buildUi, which passes
// their rights to the pages; auswahl_ must be filled before buildUi checks the radio button for
// its order and before listeLesen builds the query.
TFrm_SPP_Objekte_2::TFrm_SPP_Objekte_2(core::TDataModule01& dm, int spp_nr, int obj_nr, QChar OArt, QChar VArt,
                                       QChar PArt, bool u_childli, bool u_entf, QWidget* AOwner)
    : QDialog(AOwner), dm_(dm), aufruf_(objekteAufruf(spp_nr, obj_nr, OArt, VArt, PArt, u_childli, u_entf)) {
    setObjectName(QStringLiteral("TFrm_SPP_Objekte_2"));
    // A refusal has shown its message; the form opens with the rights the check left (no writing).
    rechtOk_ = core::Funktions_Zugriff(dm_, kRecht, false);
    if (rechtOk_) core::APZTabelle(dm_, 1, kRecht);
    states_ = core::EditStates(objektRechte(dm_));
    dm_.Gl_ObjLfdNr = obj_nr;
    // The shared child list survives just when the caller asked for it with the flag; otherwise
    // entries left by an earlier form are dropped.
    if (!aufruf_.b_glchildli) dm_.GlChildLi.clear();
    dm_.GlParentLfdNr = 0;
    auswahl_.nurPlaetze = aufruf_.nurPlaetze();
    auswahl_.lagerplaetze = aufruf_.lagerplaetze();
    auswahl_.platz = spp_nr;
    aktSpp_ = spp_nr;
    aktNr_ = obj_nr;
    buildUi();
    titelSetzen();
    // An object number wins over the playground number as the row to open on; without one the list
    // looks for the playground itself.
    listeLesen(obj_nr > 0 ? obj_nr : spp_nr);
    geoeffnet_ = true;
    befehleSetzen();
}

// Counterpart of the APZTabelle call with 1 in the constructor. It runs when that call was made
// (rechtOk_) and beendet_ is not yet set.
TFrm_SPP_Objekte_2::~TFrm_SPP_Objekte_2() {
    if (!beendet_ && rechtOk_) core::APZTabelle(dm_, 0, kRecht);
}

// Escape and the window's close button ask like "Ende".
void TFrm_SPP_Objekte_2::reject() { schliessen(); }

// ---- frame -------------------------------------------------------------------------------------------

void TFrm_SPP_Objekte_2::buildUi() {
    // read-only fields light grey (as on the customer form), so "Ort/Ortsteil" does not pass for an input field
    setStyleSheet(core::nurLesenStil(245));
    // The widgets are created in an order that later steps rely on: baueKopf makes the buttons,
    // baueListe makes the model and measures listenBreite_, and the sizing at the end needs both
    // the list and the finished record side.
    auto* main = new QVBoxLayout(this);
    main->addWidget(baueKopf());
    teiler_ = new QSplitter(Qt::Horizontal);
    teiler_->addWidget(baueListe());

    P_ObjektDaten = new QWidget;
    P_ObjektDaten->setObjectName(QStringLiteral("P_ObjektDaten"));
    auto* rv = new QVBoxLayout(P_ObjektDaten);
    rv->setContentsMargins(0, 0, 0, 0);
    PKopf = new QFrame;
    PKopf->setObjectName(QStringLiteral("PKopf"));
    PKopf->setFrameShape(QFrame::StyledPanel);
    PKopf->setAutoFillBackground(true);
    auto* kg = new QGridLayout(PKopf);
    LblPlatz = core::label({}, QStringLiteral("LblPlatz"));
    lblGeraet = core::label({}, QStringLiteral("lblGeraet"));
    // The three heading labels share one font, bold and 15 percent larger than the label's own: 10
    // points become 11.5.
    QFont fett = LblPlatz->font();
    fett.setBold(true);
    fett.setPointSizeF(fett.pointSizeF() * 1.15);
    LblPlatz->setFont(fett);
    lblGeraet->setFont(fett);
    lblObjektArt = core::label({}, QStringLiteral("lblObjektArt"));
    lblObjektArt->setFont(fett);
    PZeiger = core::label({}, QStringLiteral("PZeiger"));
    PZeiger->setToolTip(QStringLiteral("Position"));
    lblPosition = core::label({}, QStringLiteral("lblPosition"));
    LblObjektAnzahl = core::label({}, QStringLiteral("LblObjektAnzahl"));
    ImgAmpel_O = core::label({}, QStringLiteral("ImgAmpel_O"));
    lblFK_O = core::label({}, QStringLiteral("lblFK_O"));
    lblSperrHinweis = core::label({}, QStringLiteral("lblSperrHinweis"));
    lblSperrHinweis->setStyleSheet(QStringLiteral("color: #C00000; font-weight: bold;"));
    kg->addWidget(core::label(QStringLiteral("Platz:")), 0, 0);
    kg->addWidget(LblPlatz, 0, 1);
    kg->addWidget(lblObjektArt, 0, 2, Qt::AlignRight);
    kg->addWidget(PZeiger, 0, 3, Qt::AlignRight);
    kg->addWidget(lblPosition, 0, 4);
    auto* objektTitel = core::label(QStringLiteral("Objekt:"), QStringLiteral("lblObjektTitel"));
    kg->addWidget(objektTitel, 1, 0);
    kg->addWidget(lblGeraet, 1, 1);
    kg->addWidget(LblObjektAnzahl, 1, 2, Qt::AlignRight);
    auto* fk = new QHBoxLayout;
    fk->addWidget(ImgAmpel_O);
    fk->addWidget(lblFK_O);
    kg->addLayout(fk, 1, 3, 1, 2, Qt::AlignRight);
    kg->addWidget(lblSperrHinweis, 2, 1, 1, 2);
    BtnPlatzUmzug = core::knopf(QStringLiteral("BtnPlatzUmzug"), QStringLiteral("Platz-Umzug"),
                                QStringLiteral("Übertragung des kompletten Patzes zu einem anderen Mandanten"));
    BtnPlatzUmzug->setAutoDefault(false);
    // Hidden from the start; befehleSetzen shows it once a record is loaded that may be moved.
    BtnPlatzUmzug->hide();
    connect(BtnPlatzUmzug, &QPushButton::clicked, this, [this] { platzUmzug(); });
    kg->addWidget(BtnPlatzUmzug, 2, 3, 1, 2, Qt::AlignRight);
    kg->setColumnStretch(1, 1);
    rv->addWidget(PKopf);

    PageControl1 = new QTabWidget;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(baueHaupt(), QStringLiteral("Objekt"));
    // pages whose contents come with their own parts of the program stay empty until then
    const auto seite = [&](const char* name, const char* titel) {
        auto* w = new QWidget;
        w->setObjectName(QLatin1String(name));
        PageControl1->addTab(w, QString::fromUtf8(titel));
    };
    // the page "Zusatz": the record's own fields, below them the additional entries with rows of their own
    auto* zusatzTab = new QWidget;
    zusatzTab->setObjectName(QStringLiteral("TSZusatz"));
    auto* zv = new QVBoxLayout(zusatzTab);
    zv->setContentsMargins(0, 0, 0, 0);
    // The page is created without a parent; adding it to the layout of zusatzTab makes the tab its
    // owner. Its callbacks lead back to this form, so the page itself knows nothing of states_ or
    // the list.
    zusatz_ = new ZusatzSeite(dm_);
    zusatz_->binde(bindung_);
    zusatz_->setObjectName(QStringLiteral("ZusatzSatz"));
    zv->addWidget(zusatz_);
    zusatz_->getippt = [this] { states_[kSatz].getippt(); };
    // Only Aendern counts as editing for this page; the mode Neu answers false here, although
    // felderOffen treats both alike.
    zusatz_->inBearbeitung = [this] { return states_[kSatz].modus() == Modus::Aendern; };
    zusatz_->nachRueckgaengig = [this] { nachEntloeschen(); };
    // undoing a deletion writes at once: the right to change, not while the record is edited
    zusatz_->darfRueckgaengig = [this] { return !extern_() && !offenFuerEingabe() && states_[kSatz].erlaubt(Modus::Aendern); };
    PageControl1->addTab(zusatzTab, QStringLiteral("Zusatz"));
    // This page sits inside the tab "Zusatz" below the record's own fields, so it is passed
    // together with that tab. seiteEinsetzen then adds no tab for it but still lists it among the
    // pages that seitenGesichert asks.
    auto* eintraege = new ZusatzEintraegeSeite(dm_, states_[kSatz].rechte());
    zv->addWidget(eintraege, 1);
    seiteEinsetzen(eintraege, QStringLiteral("Zusatz"), zusatzTab);
    seiteEinsetzen(new PruefArtenSeite(dm_, states_[kSatz].rechte()), QStringLiteral("Auftrags-Arten"));
    PageControl1->addTab(baueDetails(), QStringLiteral("Details"));
    // The findings page is also kept in befunde_, because befehleSetzen and buerger compare it
    // with the current page.
    seiteEinsetzen(befunde_ = new BefundeSeite(dm_), QStringLiteral("Befunde"));
    seiteEinsetzen(new AufgabenSeite(dm_), QStringLiteral("Aufgaben"));
    seiteEinsetzen(new KostenSeite(dm_, states_[kSatz].rechte()), QStringLiteral("Kosten"));
    PageControl1->addTab(baueDokumente(), QStringLiteral("Dokumente"));
    seite("TSKartei", "Kartei");
    PageControl1->addTab(baueBerichte(), QStringLiteral("Berichte"));
    seiteEinsetzen(new ZaehlerSeite(dm_, states_[kSatz].rechte()), QStringLiteral("Zähler"));
    // Connected after the tabs are in place: QTabWidget makes the first tab added the current one
    // and reports that as a change, which would call seitenWechsel on a form that is half built.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int i) { seitenWechsel(i); });
    rv->addWidget(PageControl1, 1);
    teiler_->addWidget(P_ObjektDaten);
    teiler_->setStretchFactor(0, 0);
    teiler_->setStretchFactor(1, 1);
    connect(teiler_, &QSplitter::splitterMoved, this, [this] {
        // Written while the user drags the handle. The setSizes call at the end of buildUi does
        // not emit splitterMoved, so the computed opening width is not stored.
        core::WriteIniItem(dm_.paths.sIniFileName, QStringLiteral("ExitValues"), kListenBreite, QString::number(teiler_->sizes().value(0)));
    });
    main->addWidget(teiler_, 1);

    // without an object database of its own the customer's pages are all there; with one only the
    // object, details, findings and reports pages read its tables
    if (extern_())
        for (int i = PageControl1->count() - 1; i >= 0; --i) {
            // Pages are found by their tab text, so a title changed in the calls above has to be
            // changed in this list too, or that page stays visible with a customer database.
            // Hidden tabs keep their index.
            const QString t = PageControl1->tabText(i);
            if (QStringList{"Zusatz", "Auftrags-Arten", "Aufgaben", "Kosten", "Zähler", "Dokumente", "Kartei"}.contains(t))
                PageControl1->setTabVisible(i, false);
        }
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    // Without a screen a size of 1280 by 800 is assumed. The form gets this size before it is
    // maximised, because the split below reads width() before the window has been shown.
    const QRect g = s ? s->availableGeometry() : QRect(0, 0, 1280, 800);
    resize(g.size());
    setWindowState(windowState() | Qt::WindowMaximized);
    // the list as wide as its columns, the record takes the rest
    const int liste = std::clamp(width() - P_ObjektDaten->minimumSizeHint().width() - teiler_->handleWidth() -
                                     layout()->contentsMargins().left() - layout()->contentsMargins().right(),
                                 Liste->minimumWidth(), listenBreite_);
    // The list gets what the record side leaves over, held between its first column and all its
    // columns. With a width of 1280, a record minimum of 800, a handle of 5 and margins of 9 and
    // 9, 457 are left; with limits of 250 and 520 the list gets 457, and on a wide screen it stops
    // at 520. The lower limit can't exceed the upper one, as both are built from the same frame
    // and scroll bar width in baueListe.
    teiler_->setSizes({liste, width() - liste});
}

// Builds the command row. Buttons are made by one helper, so they share size, spacing and focus
// behaviour; whether they are enabled is left to befehleSetzen, which must have run before the row
// can be relied on.
QWidget* TFrm_SPP_Objekte_2::baueKopf() {
    auto* leiste = new QWidget;
    leiste->setObjectName(QStringLiteral("wwDBNav1"));
    auto* h = new QHBoxLayout(leiste);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(3);
    const auto neu = [&](const char* name, const QString& text, const QString& hint, auto tun) {
        QPushButton* b = core::knopf(QLatin1String(name), text, hint);
        // Push buttons in a QDialog are auto-default, so Enter in an input field could press one
        // of these commands.
        b->setAutoDefault(false);
        // fifteen commands in one row: on a 1280 pixel screen a button may be as narrow as its text
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(b->text()) + 2 * b->style()->pixelMetric(QStyle::PM_ButtonMargin) + 6);
        connect(b, &QPushButton::clicked, this, tun);
        h->addWidget(b);
        return b;
    };
    // nav_ collects the commands for leaving, searching, creating, changing, saving and
    // cancelling; the remaining buttons have members of their own.
    nav_.leiste = leiste;
    nav_.schliessen = neu("BtnSchliessen", QStringLiteral("Ende"), QStringLiteral("Verarbeitung verlassen, Formular schliessen"),
                          [this] { schliessen(); });
    // Text and icon here are just the starting state; listeLesen sets both anew for the list it
    // has read.
    BtnAuswahl = neu("wwDBNav1Auswahl", QStringLiteral("Objekte"), QStringLiteral("angewählten Platz komplett anzeigen"),
                     [this] { auswahlKlick(); });
    nav_.suchen = neu("BtnSuchen", QStringLiteral("Suchen"), QStringLiteral("Spielplatz-Auswahl, - Suche"), [this] { suchen(); });
    nav_.anlegen = neu("BtnAnlegen", QStringLiteral("NEU"), QStringLiteral("NEUEN Datensatz/Objekt einfügen"), [this] { anlegen(); });
    nav_.aendern = neu("BtnAendern", QStringLiteral("Ändern"), QStringLiteral("Aktuellen Datensatz bearbeiten"), [this] { aendern(); });
    nav_.speichern = neu("BtnSpeichern", QStringLiteral("Speichern"), QStringLiteral("Speichern der durchgeführten Eingaben"),
                         [this] { speichern(); });
    BtnLoeschen = neu("BtnLoeschen", QStringLiteral("Löschen"), QStringLiteral("Aktuellen Datensatz LÖSCHEN"), [this] { loeschen(); });
    nav_.abbruch = neu("BtnAbbruch", QStringLiteral("Abbruch"), QStringLiteral("Alle zum Objekt gemachten Eingaben verwerfen"),
                       [this] { abbrechen(); });
    BtnReihenf = neu("wwDBNav1Sort", QStringLiteral("Reihenf."), QStringLiteral("Prüf-Reihenfolge Einstellen/Ändern"),
                     [this] { reihenfolge(); });
    BtnDrucken = neu("wwDBNav1Print", QStringLiteral("Drucken"), QStringLiteral("Liste/n drucken"), [this] { drucken(); });
    BtnBuerger = neu("wwDBNav1Buerger", QStringLiteral("Bürger"), QStringLiteral("Bürger-Meldung"), [this] { buerger(); });
    BtnOT = neu("wwDBNav1OT", QStringLiteral("Ort/OT"), QStringLiteral("Ausgabe nach Ort"), [this] { ortsteileWaehlen(); });
    BtnSortierung = neu("wwDBNav1Ausgabe", QStringLiteral("Sortierung"), QStringLiteral("Sortierung der Objekte in der Bildschirm-Ausgabe"),
                        [this] { sortierPanel(); });
    // Before a record is loaded satz_ is empty, and group 0 is passed instead.
    BtnBerichte = neu("wwDBNav1EBerichte", QStringLiteral("Berichte"), QStringLiteral("Erstellte Berichte anzeigen"),
                      [this] { dateiWahl(pruefBerichte(dm_, satz_ ? satz_->toInt(QStringLiteral("oGruppe")) : 0)); });
    BtnBerichte->hide();
    BtnAufgabenListen = neu("wwDBNav1EAufgaben", QStringLiteral("Aufgaben"), QStringLiteral("Erstellte Aufgabenlisten anzeigen"),
                            [this] { dateiWahl(aufgabenListen(dm_)); });
    BtnCheck = neu("wwDBNav1Check", QStringLiteral("Check"), QStringLiteral("Bewertungs-Check: Überprüfung Fehlerklassen "),
                   [this] { pruefCheck(); });
    h->addStretch();
    PKundenDB = core::label(QStringLiteral(">Kunden-DB<"), QStringLiteral("PKundenDB"));
    PKundenDB->setStyleSheet(QStringLiteral("background: #FFD0D0; color: #800000; font-weight: bold; padding: 2px 6px;"));
    PKundenDB->setVisible(extern_());
    h->addWidget(PKundenDB);
    PStatus = core::label({}, QStringLiteral("PStatus"));
    PStatus->setMinimumWidth(70);
    PStatus->setAlignment(Qt::AlignCenter);
    PStatus->setToolTip(QStringLiteral("Doppelklick: Platz Status-Statistik"));
    // A label has no signal for a double click, so eventFilter catches it and opens the
    // statistics.
    PStatus->installEventFilter(this);
    h->addWidget(PStatus);
    return leiste;
}

// Builds the left side: list, hint for an empty list, and the two folding panels for order and
// districts. listeLesen shows either the list or the hint, never both.
QWidget* TFrm_SPP_Objekte_2::baueListe() {
    auto* links = new QWidget;
    auto* lv = new QVBoxLayout(links);
    lv->setContentsMargins(0, 0, 0, 0);
    Liste = new QTableView;
    Liste->setObjectName(QStringLiteral("Liste"));
    modell_ = new core::GridModel(dm_.db(), this);
    // zeilenStil addresses these columns by position (0 name, 1 ident, 2 category, 4 sort number),
    // so a new or moved column means changing the numbers there as well.
    modell_->setColumns({{QStringLiteral("ObjektBezeichnung"), QStringLiteral("Bezeichnung"), 24},
                         {QStringLiteral("ObjektIdNr"), QStringLiteral("Ident"), 8},
                         {QStringLiteral("Kategorie"), QStringLiteral("Kategorie"), 10},
                         {QStringLiteral("OLfdNr"), QStringLiteral("Nr."), 5, core::GridFormat::Integer},
                         {QStringLiteral("NSort"), QStringLiteral("Sort:"), 5, core::GridFormat::Integer, 0, {}, true},
                         {QStringLiteral("AnzObjekte"), QStringLiteral("Objekte"), 6, core::GridFormat::Integer, 0, {}, true}});
    core::GridViewOptions o;
    // In the playground list a row with ObjektArt 0 or 1 leads down to its objects. In the object
    // list only the row with ObjektArt 1 reacts, and it leads back up to the playgrounds; plain
    // objects do nothing.
    o.activated = [this](int row) {
        // a double click opens a playground's objects (in either list)
        if (row >= 0 && modell_->row(row).toInt(QStringLiteral("ObjektArt")) <= 1 &&
            (auswahl_.nurPlaetze || modell_->row(row).toInt(QStringLiteral("ObjektArt")) == 1))
            auswahl_.nurPlaetze ? zuObjekten(row) : zuPlaetzen();
    };
    core::setupGridView(Liste, modell_, o);
    modell_->setStyleHook([this](const db::Row& r, int, int spalte) { return zeilenStil(r, spalte); });
    // each row two lines high; the list shows as many rows at once as the screen height allows
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const int zeilen = listenZeilen(s ? s->geometry().height() : 768);
    // Two text lines and four pixels of air: a font height of 16 gives rows of 36. The same value
    // goes into the minimum height below, so that the promised number of rows really fits.
    const int zeile = 2 * Liste->fontMetrics().height() + 4;
    Liste->verticalHeader()->setDefaultSectionSize(zeile);
    Liste->verticalHeader()->hide();
    Liste->setMinimumHeight(Liste->horizontalHeader()->sizeHint().height() + zeilen * zeile + 2 * Liste->frameWidth());
    // a mouse click and the arrow keys both move the current row: one question for either
    connect(Liste->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& i) { listenKlick(i); });
    // the list opens as wide as its columns; on a narrow screen it may give way down to its first column
    // (the others then scroll), so that the record beside it keeps the room its fields need
    const int rand = 2 * Liste->frameWidth() + Liste->verticalScrollBar()->sizeHint().width();
    listenBreite_ = rand;
    for (int c = 0; c < modell_->columnCount(); ++c) listenBreite_ += Liste->columnWidth(c);
    Liste->setMinimumWidth(rand + Liste->columnWidth(0));
    lv->addWidget(Liste, 100);

    PHinweis = core::label({}, QStringLiteral("PHinweis"));
    PHinweis->setAlignment(Qt::AlignCenter);
    PHinweis->setStyleSheet(QStringLiteral("background: #FFFFE0; border: 1px solid #C0C0A0; padding: 12px; font-weight: bold;"));
    PHinweis->hide();
    lv->addWidget(PHinweis);
    lv->addStretch();
    links->setMinimumWidth(Liste->minimumWidth());

    PSort = new QFrame;
    PSort->setObjectName(QStringLiteral("PSort"));
    PSort->setFrameShape(QFrame::StyledPanel);
    auto* sv = new QVBoxLayout(PSort);
    sv->addWidget(core::label(QStringLiteral("Ausgabe-Sortierung")));
    RGSortObj = new QButtonGroup(this);
    RGSortObj->setObjectName(QStringLiteral("RGSortObj"));
    // The loop index becomes the button id, which sortieren receives and stores as
    // auswahl_.sortierung. The 6 must match the number of entries in kSortierungen.
    for (int i = 0; i < 6; ++i) {
        auto* rb = new QRadioButton(QString::fromUtf8(kSortierungen[i]));
        rb->setObjectName(QStringLiteral("RGSortObj%1").arg(i));
        rb->setToolTip(QStringLiteral("Sortierung der Ausgabe"));
        RGSortObj->addButton(rb, i);
        sv->addWidget(rb);
    }
    // button() answers null for an unknown id, so auswahl_.sortierung has to lie between 0 and 5
    // here and in the other places that set it.
    RGSortObj->button(auswahl_.sortierung)->setChecked(true);
    connect(RGSortObj, &QButtonGroup::idClicked, this, [this](int i) { sortieren(i); });
    PSort->hide();
    lv->insertWidget(0, PSort);   // in front of the list, where the command is

    POrtsteile = new QFrame;
    POrtsteile->setObjectName(QStringLiteral("POrtsteile"));
    POrtsteile->setFrameShape(QFrame::StyledPanel);
    auto* ov = new QVBoxLayout(POrtsteile);
    ov->addWidget(core::label(QStringLiteral("Ort/Ortsteil")));
    CLB_OT = new QListWidget;
    CLB_OT->setObjectName(QStringLiteral("CLB_OT"));
    ov->addWidget(CLB_OT);
    auto* ob = new QHBoxLayout;
    auto* setz = core::knopf(QStringLiteral("BtnSetzOT"), QStringLiteral("Übernehmen"),
                             QStringLiteral("Auswahl Übernehmen und Suchfenster schliessen"));
    auto* zu = core::knopf(QStringLiteral("BtnCloseCLBOT"), QStringLiteral("Schließen"),
                           QStringLiteral("Keine OT-Selektion durchführen"));
    connect(setz, &QPushButton::clicked, this, [this] { ortsteileUebernehmen(false); });
    connect(zu, &QPushButton::clicked, this, [this] { ortsteileUebernehmen(true); });
    ob->addWidget(setz);
    ob->addWidget(zu);
    ov->addLayout(ob);
    POrtsteile->hide();
    // Also inserted at position 0, which puts it above the order panel. sortierPanel and
    // ortsteileWaehlen each hide the other's panel, so the two don't stand open together.
    lv->insertWidget(0, POrtsteile);
    return links;
}

// A page with rows of its own, on a tab of its own or inside `tab`: the form shows it the record and
// hears when it changed what the list shows.
void TFrm_SPP_Objekte_2::seiteEinsetzen(ObjektSeite* s, const QString& titel, QWidget* tab) {
    // Registers the page with the tab that contains it, either the one given or the page itself;
    // seitenGesichert needs that tab to bring a page to the front. The list is asked in the order
    // in which pages were added.
    seiten_.append({titel, s, tab ? tab : s});
    if (!tab) PageControl1->addTab(s, titel);
    // When a page has saved something, the counts in the title and the current list row are read
    // again, and zeigeZeile reloads the record from the row that refresh answers. While the record
    // is being edited nothing happens, because the reload would replace the user's input.
    s->satzGeaendert = [this] {
        if (offenFuerEingabe()) return;
        titelSetzen();
        QString fehler;
        zeigeZeile(modell_->refresh(aktZeile_, &fehler));
    };
}

// The one guard of the pages' unsaved rows, asked before the record shown changes or the list is read
// anew: a page with input asks its question; "Ja" saves the input (false when the save is refused: the
// page comes up and says why, nothing moves), "Nein" drops it.
bool TFrm_SPP_Objekte_2::seitenGesichert() {
    // Pages are settled one after the other. If the third page refuses its save, what the first
    // two saved or dropped stays done; a second attempt skips them, as geaendert() is then asked
    // anew.
    for (Seite& s : seiten_) {
        if (!s.seite->geaendert()) continue;
        if (!MessageService::confirm(s.seite->verlassenFrage(s.titel))) {
            s.seite->verwirf();
            continue;
        }
        if (!s.seite->speichereOffenes()) {
            // The blocked signal keeps seitenWechsel from running for a page change made from
            // code. Since the commands depend on the current page, befehleSetzen is called
            // directly instead.
            const QSignalBlocker b(PageControl1);
            PageControl1->setCurrentWidget(s.tab);
            befehleSetzen();
            return false;
        }
    }
    return true;
}

// A command that shows another record or reads the list anew: not while the record is edited, and only
// once the pages' input is saved or dropped.
bool TFrm_SPP_Objekte_2::darfWechseln() { return !offenFuerEingabe() && seitenGesichert(); }

core::WindowResult TFrm_SPP_Objekte_2::oeffne(const core::WindowCall& call) {
    return core::WindowRegistry::open(this, dm_, call);
}

// True when the customer works with an object database of its own. The form then hides several
// pages, shows the marker in the command row, and turns off citizen reports, moving a playground
// and undoing a deletion.
bool TFrm_SPP_Objekte_2::extern_() const { return core::eigeneKundenDatenbank(dm_); }

// Styles one cell, and the later steps override the earlier ones. A removed object in the category
// column is first dark blue, then grey, and finally purple when the list is sorted by category,
// because the mark of the order is set last. Rows without a positive LfdNr leave before the icons.
core::GridStyle TFrm_SPP_Objekte_2::zeilenStil(const db::Row& r, int spalte) const {
    core::GridStyle st;
    const int art = r.toInt(QStringLiteral("ObjektArt"));
    if (art == 0) st.background = QColor(0xF0, 0xE1, 0xE1);
    else if (art == 1 && !auswahl_.nurPlaetze) st.background = QColor(0xEC, 0xF5, 0xFF);
    if (spalte == 0) {
        st.bold = art < 2;
        st.foreground = art < 2 ? QColor(Qt::black) : QColor(0x00, 0x00, 0x80);
    }
    if (spalte < 3 && !r.isNull(QStringLiteral("EntferntDat"))) st.foreground = QColor(0x80, 0x80, 0x80);
    // the order chosen marks its column
    if ((spalte == 2 && auswahl_.sortierung == 0) || (spalte == 1 && auswahl_.sortierung == 2) ||
        (spalte == 4 && auswahl_.sortierung == 4))
        st.foreground = QColor(0x80, 0x00, 0x80);
    // storage places show no traffic lights
    if (aufruf_.lagerplaetze() || r.toInt(QStringLiteral("LfdNr")) <= 0) return st;
    if (spalte == 0) {
        const QChar ampel = auswahl_.nurPlaetze ? QLatin1Char('C') : QLatin1Char('D');
        // The letter tells ampelStufe whether the row belongs to the playground list (C) or the
        // object list (D); the stage it works out from fault class and dates picks the icon.
        st.icon = ampelBild(ampelStufe(ampel, r.toInt(QStringLiteral("Fehlerklasse")), r.date(QStringLiteral("EntferntDat")),
                                       r.date(QStringLiteral("SperrDatum")), r.date(QStringLiteral("LoeDat"))));
    } else if (spalte == 1 && art > 1 && r.toInt(QStringLiteral("Hinweis")) == 1) {
        st.icon = hinweisBild();
    }
    return st;
}

// Reads the counts anew on each call, so it follows changes such as an undone deletion. If that
// read fails, the message is shown and the title is still set, with the initial values of
// PlatzZahlen.
void TFrm_SPP_Objekte_2::titelSetzen() {
    PlatzZahlen z;
    try {
        z = platzZahlen(dm_);
    } catch (const db::DbError& e) {
        MessageService::error(core::datenbankFehler(e));
    }
    setWindowTitle(fensterTitel(dm_, aufruf_, z));
}

// ---- lists -------------------------------------------------------------------------------------------

void TFrm_SPP_Objekte_2::listeLesen(int lfdNr) {
    QString fehler;
    if (!modell_->setQuery(listenAbfrage(dm_, auswahl_), &fehler)) {
        MessageService::error((auswahl_.nurPlaetze ? QStringLiteral("Fehler <Obj_read_6851>:") : QStringLiteral("Fehler <Obj_read_6987>:")) +
                              QStringLiteral("\r\n\r\nDie Abfrage nach Objekten ergab einen Fehler"));
        // A failed query leaves an empty model, so the code below goes on as for an empty list:
        // the hint appears and no record is shown.
        modell_->clear();
    }
    BtnAuswahl->setText(auswahl_.nurPlaetze ? QStringLiteral("Objekte") : QStringLiteral("Plätze"));
    BtnAuswahl->setIcon(auswahlBild(auswahl_.nurPlaetze));
    if (!auswahl_.nurPlaetze) lblPosition->setText(auswahl_.lagerplaetze ? QStringLiteral("(Lager-Platz)") : QStringLiteral("(innerh. Platz)"));
    PSort->hide();
    const bool leer = modell_->rowCount() == 0;
    Liste->setVisible(!leer);
    PHinweis->setVisible(leer);
    if (leer) {
        PHinweis->setText(leereListeText(auswahl_.lagerplaetze, auswahl_.sortierung == 5));
        zeigeZeile(-1);
        return;
    }
    // Finds the row by its number. With the numbers 5, 9 and 12 in the list, 9 gives row 1 and 7,
    // which is not there, gives row 2. With lfdNr 0 or less the first row is taken and the rest
    // need not be fetched.
    int zeile = 0;
    if (lfdNr > 0) {
        modell_->fetchAll();
        // a number not in the list leaves the last row
        zeile = modell_->rowCount() - 1;
        for (int r = 0; r < modell_->rowCount(); ++r)
            if (modell_->row(r).toInt(QStringLiteral("LfdNr")) == lfdNr) {
                zeile = r;
                break;
            }
        if (modell_->rowCount() == 1) zeile = 0;
    }
    zeigeZeile(zeile);
}

// The one place that changes aktZeile_. A row below 0 means there is nothing to show, and anzeigen
// gets 0 as the record number.
void TFrm_SPP_Objekte_2::zeigeZeile(int row) {
    aktZeile_ = row;
    if (row < 0) {
        anzeigen(0);
        return;
    }
    {
        // The selection is set from code here and must not be taken for a click. The block stops
        // currentRowChanged, and since aktZeile_ already has the new row, listenKlick would also
        // return at its first check.
        const QSignalBlocker b(Liste->selectionModel());
        Liste->selectRow(row);
    }
    Liste->scrollTo(modell_->index(row, 0));
    anzeigen(modell_->row(row).toInt(QStringLiteral("LfdNr")));
}

// Covers each mode other than Info, which is wider than the test for felderOffen in befehleSetzen:
// that one names Aendern and Neu.
bool TFrm_SPP_Objekte_2::offenFuerEingabe() const {
    const Modus m = states_[kSatz].modus();
    return m != Modus::Info;
}

// Sets the state of commands, list and fields from scratch out of the edit mode, aktNr_, satz_,
// the current page and the kind of list. Nothing here is remembered from the last call, so it may
// be called as often as needed, and must be when one of those values has changed.
void TFrm_SPP_Objekte_2::befehleSetzen() {
    const bool ext = extern_();
    const Befehle b = befehle(states_[kSatz], ext);
    const bool offen = offenFuerEingabe();
    nav_.schliessen->setEnabled(b.ende);
    nav_.suchen->setEnabled(b.suchen);
    nav_.anlegen->setEnabled(b.neu);
    // The right alone is not enough: with an empty list there is no record, and changing and
    // deleting stay off.
    nav_.aendern->setEnabled(b.aendern && aktNr_ > 0);
    nav_.speichern->setEnabled(b.speichern);
    nav_.abbruch->setEnabled(b.abbruch);
    BtnLoeschen->setEnabled(b.loeschen && aktNr_ > 0);
    BtnAuswahl->setEnabled(!offen);
    BtnReihenf->setEnabled(b.reihenfolge);
    BtnDrucken->setEnabled(b.drucken);
    BtnSortierung->setEnabled(!offen);
    BtnAufgabenListen->setEnabled(b.aufgaben);
    BtnOT->setEnabled(!offen && auswahl_.nurPlaetze);
    // "Bürger" belongs to the findings page
    const QWidget* seite = PageControl1->currentWidget();
    BtnBuerger->setEnabled(!ext && !offen && seite == befunde_ && aktNr_ > 0);
    // a playground goes to another client only from the tenants that hand playgrounds over
    const QString mandant = dm_.GlMandant.trimmed();
    // Shown for these two tenant numbers, for a record with ObjektArt 1 and without a customer
    // database. satz_ is tested before it is read, as an empty list leaves no record. The next
    // line enables the button just while the record is being changed, the opposite of BtnUmzug.
    BtnPlatzUmzug->setVisible((mandant == QLatin1String("98") || mandant == QLatin1String("999")) && satz_ &&
                              satz_->toInt(QStringLiteral("ObjektArt")) == 1 && !ext);
    BtnPlatzUmzug->setEnabled(states_[kSatz].modus() == Modus::Aendern);
    BtnUmzug->setEnabled(!offen && !ext && b.aendern);
    const CheckBefehl c = checkBefehl(dm_);
    BtnCheck->setVisible(c.sichtbar);
    BtnCheck->setEnabled(c.aktiv && !offen);
    // While a record is open for input the list is locked, so the row shown can't move away from
    // the record being edited.
    Liste->setEnabled(!offen);
    felderOffen(states_[kSatz].modus() == Modus::Aendern || states_[kSatz].modus() == Modus::Neu);
    core::zeigeModus(PStatus, states_[kSatz].modus());
}

// Handles a new current row, whether by mouse or keys. First comes the question about the record's
// own input, then the pages' rows; only when both are settled is the edit state dropped and the
// new row shown. A refusal at either point puts the selection back and leaves the input as it is.
void TFrm_SPP_Objekte_2::listenKlick(const QModelIndex& index) {
    if (!index.isValid() || index.row() == aktZeile_) return;
    const auto bleiben = [this] {
        // record and input stay; the selection goes back to the row shown
        zurueckZurZeile();
        // a mouse press selects its row after announcing it; put the selection back once more then
        QTimer::singleShot(0, this, [this] { zurueckZurZeile(); });
    };
    const QString frage = listenKlickFrage(states_[kSatz], EdBezeichnung->text());
    if (!frage.isEmpty() && !MessageService::confirm(frage)) {
        bleiben();
        return;
    }
    // The number is taken before seitenGesichert, because afterwards the same row position may
    // hold another record.
    const int ziel = modell_->row(index.row()).toInt(QStringLiteral("LfdNr"));
    if (!seitenGesichert()) {
        bleiben();
        return;
    }
    states_.verworfen();
    // a page's save may have read the list again: the clicked row by its number
    int zeile = index.row();
    for (int r = 0; r < modell_->rowCount(); ++r)
        if (modell_->row(r).toInt(QStringLiteral("LfdNr")) == ziel) zeile = r;
    zeigeZeile(zeile);
    befehleSetzen();
}

// Puts the selection back on the row whose record is shown, without announcing it; with no such
// row the selection is cleared.
void TFrm_SPP_Objekte_2::zurueckZurZeile() {
    const QSignalBlocker b(Liste->selectionModel());
    if (aktZeile_ >= 0) Liste->selectRow(aktZeile_);
    else Liste->clearSelection();
}

void TFrm_SPP_Objekte_2::sortierPanel() {
    // Opening or closing the panel takes away the red of the removed view; setzeSortierung sets
    // the colour again with the next choice.
    BtnSortierung->setStyleSheet({});
    PSort->setVisible(!PSort->isVisible());
    POrtsteile->hide();
}

void TFrm_SPP_Objekte_2::sortieren(int index) {
    if (!darfWechseln()) {
        // The click has already moved the radio button, so it is put back to the order the list
        // still has. setChecked doesn't emit idClicked, so this doesn't call sortieren again.
        RGSortObj->button(auswahl_.sortierung)->setChecked(true);
        return;
    }
    setzeSortierung(index);
    listeLesen(aktNr_);
    // An empty result is not left standing if another order may help. Removed objects (5) fall
    // back to name in the playground list and to category in the object list; other orders fall
    // back to 0. If 0 itself is empty, the hint from listeLesen stays.
    if (modell_->rowCount() == 0 && index == 5) {
        // nothing removed: said once, then the present rows in the list's first order
        MessageService::information(kKeinEntferntes);
        setzeSortierung(auswahl_.nurPlaetze ? 1 : 0);
        listeLesen(aktNr_);
    } else if (modell_->rowCount() == 0 && index != 0) {
        setzeSortierung(0);
        listeLesen(aktNr_);
    }
    PSort->hide();
    befehleSetzen();
}

// The order choice as the list is read next; the removed view marks the command red.
void TFrm_SPP_Objekte_2::setzeSortierung(int index) {
    // Changes the state alone; the list follows with the next listeLesen, so callers set the order
    // first and read afterwards.
    auswahl_.sortierung = index;
    RGSortObj->button(index)->setChecked(true);
    BtnSortierung->setStyleSheet(index == 5 ? QStringLiteral("color: red;") : QString());
}

// The list that shows row lfdNr: its playground's rows, present ones unless the row is deleted or
// permanently removed.
void TFrm_SPP_Objekte_2::listeFuer(int lfdNr, int gruppe) {
    // Only prepares auswahl_; listeLesen has to follow, as in suchen. If the lookup fails, the
    // given group serves as the playground and the other answers keep their initial values.
    SuchZiel z;
    try {
        z = suchZiel(dm_, lfdNr, gruppe);
    } catch (const db::DbError& e) {
        MessageService::error(core::datenbankFehler(e));
        z.platz = gruppe;
    }
    auswahl_.nurPlaetze = false;
    auswahl_.platz = z.platz;
    auswahl_.platzGeloescht = z.platzGeloescht;
    // A target that needs the removed view switches to it. Any other target must leave that view,
    // where it would not be listed, and goes to the order by name; other orders stay as chosen.
    if (z.entfernteSicht) setzeSortierung(5);
    else if (auswahl_.sortierung == 5) setzeSortierung(1);
}

// After a deletion was undone the list shows the present rows by name again, on the restored record.
void TFrm_SPP_Objekte_2::nachEntloeschen() {
    // Leaves the removed view, in which the restored record no longer belongs, before the list is
    // read; aktNr_ then finds the record among the present rows.
    setzeSortierung(1);
    titelSetzen();
    listeLesen(aktNr_);
    befehleSetzen();
}

void TFrm_SPP_Objekte_2::auswahlKlick() {
    if (auswahl_.nurPlaetze) zuObjekten(aktZeile_);
    else zuPlaetzen();
}

// Goes from the playground in this row to its objects. Calls from the object list, with no row or
// during editing are ignored, so both the button and the double click may call it unchecked.
void TFrm_SPP_Objekte_2::zuObjekten(int row) {
    if (offenFuerEingabe() || !auswahl_.nurPlaetze || row < 0) return;
    // Fetched before seitenGesichert, as a page's save can read the list again and shift the rows.
    // The values below come from the playground the user chose.
    const db::Row r = modell_->row(row);
    if (r.toInt(QStringLiteral("ObjektArt")) > 1 || !seitenGesichert()) return;
    auswahl_.nurPlaetze = false;
    auswahl_.platz = r.toInt(QStringLiteral("LfdNr"));
    auswahl_.platzGeloescht = !r.isNull(QStringLiteral("LoeDat"));
    // The district filter is chosen in the playground list, so it is dropped on leaving that list.
    auswahl_.ortsteile.clear();
    POrtsteile->hide();
    listeLesen(auswahl_.platz);
    befehleSetzen();
}

void TFrm_SPP_Objekte_2::zuPlaetzen() {
    if (!darfWechseln()) return;
    // Remembered as the row to return to: the playground just shown, or aktSpp_ when the selection
    // names none.
    const int platz = auswahl_.platz > 0 ? auswahl_.platz : aktSpp_;
    auswahl_.nurPlaetze = true;
    if (auswahl_.sortierung == 5) setzeSortierung(1);
    listeLesen(platz);
    befehleSetzen();
}

void TFrm_SPP_Objekte_2::suchen() {
    if (!darfWechseln()) return;
    // Tells the search whether to start among removed records. Dauer_Entf is compared as text: "9"
    // counts as removed, "8" and an empty field do not.
    const bool entf = satz_ && (!satz_->isNull(QStringLiteral("EntferntDat")) || !satz_->isNull(QStringLiteral("LoeDat")) ||
                                satz_->str(QStringLiteral("Dauer_Entf")).trimmed() > QLatin1String("8"));
    const core::WindowResult r = oeffne(core::WindowCall{
        QStringLiteral("TFrm_SPPIdent"), QStringLiteral("Objekt-Identifikation/-Suche"),
        {"u_entf", "u_neu", "u_alle", "u_ebene", "u_LfdNr001", "u_spp", "u_onr", "u_objart"},
        {entf, true, auswahl_.nurPlaetze, false, 0, auswahl_.nurPlaetze ? 0 : aktSpp_, 0, QString()}});
    // If the search window didn't start, list, record and the shared number in dm_ stay untouched.
    if (r.code == core::WindowResult::NotStarted) return;
    const int lfdNr = r.field(QStringLiteral("Erg_LfdNr")).toInt();
    const int gruppe = r.field(QStringLiteral("Erg_Gruppe")).toInt();
    if (lfdNr != 0) {
        dm_.Gl_ObjLfdNr = lfdNr;
        aktNr_ = lfdNr;
        // A result without a group is taken as a playground of its own. Erg_LfdNr 40 with group 12
        // gives aktSpp_ 12; with group 0 it gives 40.
        aktSpp_ = gruppe > 0 ? gruppe : lfdNr;
        // the result shows inside its playground's list; a deleted one in the removed view
        auswahl_.ortsteile.clear();
        listeFuer(lfdNr, aktSpp_);
        listeLesen(lfdNr);
    } else if (r.field(QStringLiteral("erg_neu")).toBool()) {
        // The user asked for a new record in the search window, so control passes to anlegen and
        // the commands are not set here again.
        anlegen();
        return;
    } else {
        MessageService::warning(kNichtIdentifiziert);
    }
    befehleSetzen();
}

void TFrm_SPP_Objekte_2::ortsteileWaehlen() {
    if (!auswahl_.nurPlaetze || !darfWechseln()) return;
    QStringList l;
    try {
        l = ortsteile(dm_);
    } catch (const db::DbError& e) {
        MessageService::error(kOrtsteileFehler);
        return;
    }
    if (l.isEmpty()) {
        MessageService::information(kKeineOrtsteile);
        return;
    }
    // The box is filled anew on each opening, with the entry for all places at position 0, which
    // ortsteileUebernehmen relies on. The ticks are restored from the filter in force.
    CLB_OT->clear();
    for (const QString& o : QStringList{kAlleOrte} + l) {
        auto* i = new QListWidgetItem(o, CLB_OT);
        i->setFlags(i->flags() | Qt::ItemIsUserCheckable);
        i->setCheckState(auswahl_.ortsteile.contains(o) ? Qt::Checked : Qt::Unchecked);
    }
    // High enough for the entries, at most 20 rows: 5 districts and the entry for all places give
    // 6 rows, 30 districts give 20 rows and a scroll bar. The row height is read from item 0, so
    // the list must be filled before this line.
    CLB_OT->setFixedHeight(std::min(20, int(l.size()) + 1) * CLB_OT->sizeHintForRow(0) + 2 * CLB_OT->frameWidth());
    PSort->hide();
    POrtsteile->show();
    POrtsteile->raise();
}

// Both buttons of the panel end here. With keine set, or with the entry for all places ticked, the
// filter ends up empty even if single districts are ticked as well; otherwise the loop collects
// the ticked ones from position 1 on.
void TFrm_SPP_Objekte_2::ortsteileUebernehmen(bool keine) {
    if (!seitenGesichert()) return;
    auswahl_.ortsteile.clear();
    if (!keine && !(CLB_OT->count() > 0 && CLB_OT->item(0)->checkState() == Qt::Checked))
        for (int i = 1; i < CLB_OT->count(); ++i)
            if (CLB_OT->item(i)->checkState() == Qt::Checked) auswahl_.ortsteile << CLB_OT->item(i)->text();
    POrtsteile->hide();
    listeLesen(aktSpp_);
    befehleSetzen();
}

void TFrm_SPP_Objekte_2::reihenfolge() {
    if (!darfWechseln()) return;
    oeffne(core::WindowCall{QStringLiteral("TFrm_VAKO_SortObjekt"), QStringLiteral("Prüf-Reihenfolge"),
                            {"OT_Liste_Str", "i_lfdnr001", "i_lfdnr005", "u_LfdNr010", "ueb_alle"},
                            {auswahl_.ortsteile, 0, 0, auswahl_.nurPlaetze ? 0 : aktSpp_, auswahl_.nurPlaetze}});
    // The list changes to the check order whatever the window answered, so that the sequence just
    // set is what the user sees.
    setzeSortierung(4);
    listeLesen(aktNr_);
    befehleSetzen();
}

void TFrm_SPP_Objekte_2::pruefCheck() {
    if (!darfWechseln()) return;
    // the playgrounds the list shows are the ones rated
    modell_->fetchAll();
    // Collects the numbers of rows with ObjektArt 0 or 1. The rows are fetched in full just
    // before, since otherwise those not yet loaded would be missing from the rating.
    QList<int> gelistet;
    for (int r = 0; r < modell_->rowCount(); ++r)
        if (modell_->row(r).toInt(QStringLiteral("ObjektArt")) < 2) gelistet << modell_->row(r).toInt(QStringLiteral("LfdNr"));
    // The namespace is needed: inside the class the plain name finds this method itself. Title and
    // list are read again afterwards so that they follow the outcome of the check.
    playgrounds::pruefCheck(this, dm_, auswahl_.nurPlaetze, aktSpp_, gelistet);
    titelSetzen();
    listeLesen(aktNr_);
    befehleSetzen();
}

void TFrm_SPP_Objekte_2::buerger() {
    // The action belongs to the findings page; from another page the call does nothing.
    if (PageControl1->currentWidget() == befunde_) befunde_->buerger();
}

void TFrm_SPP_Objekte_2::drucken() {
    // The print right is asked just when no record is being edited, as the first test ends the
    // condition. That check leaves other rights in dm_ than the form opened with, hence the second
    // call after the window.
    if (offenFuerEingabe() || !core::Funktions_Zugriff(dm_, QStringLiteral("Spielplatz-Bericht"), false)) return;
    oeffne(core::WindowCall{QStringLiteral("TFrm_SPP_BerichtAnford"), QStringLiteral("Berichte und Listen"),
                            {"u_liart", "u_SPPNr", "u_atrnrs", "u_datvon", "u_datbis", "u_fkbereich"},
                            {QStringLiteral(" "), auswahl_.nurPlaetze ? 0 : aktSpp_, QString(), QString(), QString(), 0}});
    // the form's own rights again
    core::Funktions_Zugriff(dm_, kRecht, false);
}

void TFrm_SPP_Objekte_2::statistik() {
    oeffne(core::WindowCall{QStringLiteral("TFrm_a_SPP_Statistik"), QStringLiteral("Platz Status-Statistik"), {}, {}});
}

bool TFrm_SPP_Objekte_2::eventFilter(QObject* o, QEvent* e) {
    // Double clicks on the two labels are used up here (true), so they go no further. The focus
    // event further down is passed on, because the district box still has to receive its focus.
    if (o == PStatus && e->type() == QEvent::MouseButtonDblClick) {
        statistik();
        return true;
    }
    if (o == lblGeloescht && e->type() == QEvent::MouseButtonDblClick) {
        entloeschen();
        return true;
    }
    // entering the district box offers the districts of the town's addresses
    if (o == static_cast<QObject*>(CB_AdrOZusatz) && e->type() == QEvent::FocusIn && offenFuerEingabe()) ortsteilFuellen();
    return QDialog::eventFilter(o, e);
}

} // namespace playgrounds
