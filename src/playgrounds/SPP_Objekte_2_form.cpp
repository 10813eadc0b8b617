#include "playgrounds/SPP_Objekte_2_form.h"

#include "core/DataModule.h"
#include "core/Grid.h"
#include "core/Grid_form.h"
#include "core/Record.h"
#include "db/Connection.h"
#include "platform/MessageService.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QGuiApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QItemSelectionModel>
#include <QVBoxLayout>

namespace playgrounds {

using platform::MessageService;

namespace {
const QString kObjekt = QStringLiteral("VAKO010");
const QString kAdressTabelle = QStringLiteral("VAKO012");
// Pages whose contents come with their own windows; they stay empty here.
const char* const kWeitereSeiten[] = {"Zusatz", "Befunde", "Aufgaben", "Berichte", "Kartei", "Dokumente",
                                      "Kosten", "Auftrags-Arten", "Zähler"};

constexpr int kBildGroesse = 16;

// A transparent square to draw an icon on, antialiased.
template <typename Malen>
QIcon zeichne(Malen malen) {
    QImage bild(kBildGroesse, kBildGroesse, QImage::Format_ARGB32_Premultiplied);
    bild.fill(Qt::transparent);
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing);
    malen(p);
    p.end();
    return QIcon(QPixmap::fromImage(bild));
}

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
        p.setPen(QPen(stufe == 10 ? QColor(0xC0, 0, 0) : QColor(0x40, 0x40, 0x40), 2, Qt::SolidLine, Qt::RoundCap));
        if (stufe == 8) {
            p.drawLine(QPointF(5, 8), QPointF(11, 8));
        } else {
            p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
            p.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
        }
    });
}
} // namespace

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

TFrm_SPP_Objekte_2::TFrm_SPP_Objekte_2(core::TDataModule01& dm, int spp_nr, int obj_nr, QChar OArt, QChar VArt,
                                       QChar PArt, bool u_childli, bool u_entf, QWidget* AOwner)
    : QDialog(AOwner), dm_(dm), aufruf_(objekteAufruf(spp_nr, obj_nr, OArt, VArt, PArt, u_childli, u_entf)),
      states_(objektRechte(dm)) {
    setObjectName(QStringLiteral("TFrm_SPP_Objekte_2"));
    auswahl_.nurPlaetze = aufruf_.nurPlaetze();
    auswahl_.lagerplaetze = aufruf_.lagerplaetze();
    auswahl_.platz = spp_nr;
    buildUi();
    titelSetzen();
    listeLesen(obj_nr > 0 ? obj_nr : spp_nr);
    befehleSetzen();
}

TFrm_SPP_Objekte_2::~TFrm_SPP_Objekte_2() = default;

void TFrm_SPP_Objekte_2::buildUi() {
    auto* main = new QVBoxLayout(this);

    core::NavAktionen a;
    a.schliessen = [this] { schliessen(); };
    a.suchen = [] {};
    a.anlegen = [this] { anlegen(); };
    a.aendern = [this] { aendern(); };
    a.speichern = [this] { speichern(); };
    a.abbruch = [this] { abbrechen(); };
    a.bewegen = [this](core::Richtung r) { bewegen(r); };
    BtnAuswahl = core::knopf(QStringLiteral("wwDBNav1Auswahl"), {});
    connect(BtnAuswahl, &QPushButton::clicked, this, [this] {
        if (auswahl_.nurPlaetze) zuObjekten(aktZeile_);
        else zuPlaetzen();
    });
    BtnLoeschen = core::knopf(QStringLiteral("BtnLoeschen"), QStringLiteral("Löschen"), QStringLiteral("Aktuellen Datensatz LÖSCHEN"));
    connect(BtnLoeschen, &QPushButton::clicked, this, [this] { loeschen(); });
    nav_ = core::baueNavigator(this, QStringLiteral("wwDBNav1"), a, {BtnLoeschen, BtnAuswahl});
    nav_.suchen->setEnabled(false);   // the search dialog comes with its own window

    auto* kopf = new QHBoxLayout;
    kopf->addWidget(nav_.leiste, 1);
    RGSortObj = new QComboBox;
    RGSortObj->setObjectName(QStringLiteral("RGSortObj"));
    RGSortObj->setToolTip(QStringLiteral("Sortierung der Ausgabe"));
    RGSortObj->addItems({QStringLiteral("Kategorie/Name"), QStringLiteral("Name"), QStringLiteral("Identifikation"),
                         QStringLiteral("Status"), QStringLiteral("Prüf-Reihenfolge"), QStringLiteral("Entfernte Objekte")});
    RGSortObj->setCurrentIndex(auswahl_.sortierung);
    connect(RGSortObj, &QComboBox::currentIndexChanged, this, [this](int i) { sortieren(i); });
    kopf->addWidget(core::label(QStringLiteral("Ausgabe-Sortierung"), QStringLiteral("LblSortObj")));
    kopf->addWidget(RGSortObj);
    PStatus = core::label({}, QStringLiteral("PStatus"));
    PStatus->setMinimumWidth(80);
    PStatus->setAlignment(Qt::AlignCenter);
    kopf->addWidget(PStatus);
    main->addLayout(kopf);

    auto* teiler = new QSplitter(Qt::Horizontal);
    Liste = new QTableView;
    Liste->setObjectName(QStringLiteral("Liste"));
    modell_ = new core::GridModel(dm_.db(), this);
    modell_->setColumns({{QStringLiteral("ObjektBezeichnung"), QStringLiteral("Bezeichnung"), 30},
                         {QStringLiteral("ObjektIdNr"), QStringLiteral("Ident"), 10},
                         {QStringLiteral("Kategorie"), QStringLiteral("Kategorie"), 14},
                         {QStringLiteral("AnzObjekte"), QStringLiteral("Objekte"), 6, core::GridFormat::Integer, 0, {}, true}});
    core::GridViewOptions o;
    o.activated = [this](int row) { zuObjekten(row); };
    core::setupGridView(Liste, modell_, o);
    modell_->setStyleHook([this](const db::Row& r, int, int spalte) { return zeilenStil(r, spalte); });
    // each row two lines high; the list shows as many rows at once as the screen height allows
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const int zeilen = listenZeilen(s ? s->geometry().height() : 768);
    const int zeile = 2 * Liste->fontMetrics().height() + 4;
    Liste->verticalHeader()->setDefaultSectionSize(zeile);
    Liste->verticalHeader()->hide();
    Liste->setMinimumHeight(Liste->horizontalHeader()->sizeHint().height() + zeilen * zeile + 2 * Liste->frameWidth());
    // a mouse click and the arrow keys both move the current row: one question for either
    connect(Liste->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& i) { listenKlick(i); });
    teiler->addWidget(Liste);

    auto* rechts = new QWidget;
    auto* rv = new QVBoxLayout(rechts);
    auto* art = new QHBoxLayout;
    lblObjektArt = core::label({}, QStringLiteral("lblObjektArt"));
    QFont f = lblObjektArt->font();
    f.setBold(true);
    lblObjektArt->setFont(f);
    lblPosition = core::label({}, QStringLiteral("lblPosition"));
    art->addWidget(lblObjektArt, 1);
    art->addWidget(lblPosition);
    rv->addLayout(art);

    PageControl1 = new QTabWidget;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* objekt = new QWidget;
    auto* g = new QGridLayout(objekt);
    EdBezeichnung = core::spaltenFeld(kObjekt, QStringLiteral("ObjektBezeichnung"), QStringLiteral("EdBezeichnung"));
    EdStandort = core::spaltenFeld(kObjekt, QStringLiteral("ObjektStandort"), QStringLiteral("EdStandort"));
    EdIdent = core::spaltenFeld(kObjekt, QStringLiteral("ObjektIdNr"), QStringLiteral("EdIdent"));
    EdKlasse = core::spaltenFeld(kObjekt, QStringLiteral("ObjektKlasse"), QStringLiteral("EdKlasse"));
    EdKlasse->setMaxLength(60);   // "code (text)": stored up to the bracket
    EdKlassenNr = core::edit(QStringLiteral("EdKlassenNr"), 12);
    EdReihenfolge = core::edit(QStringLiteral("EdReihenfolge"), 12);
    core::addFeld(g, 0, 0, QStringLiteral("Bezeichnung"), EdBezeichnung, 3);
    core::addFeld(g, 1, 0, QStringLiteral("Standort"), EdStandort, 3);
    core::addFeld(g, 2, 0, QStringLiteral("Ident"), EdIdent);
    core::addFeld(g, 2, 2, QStringLiteral("Reihenfolge"), EdReihenfolge);
    core::addFeld(g, 3, 0, QStringLiteral("Klasse"), EdKlasse);
    core::addFeld(g, 3, 2, QStringLiteral("Klassen-Nr."), EdKlassenNr);
    g->setRowStretch(4, 1);
    PageControl1->addTab(objekt, QStringLiteral("Objekt"));

    auto* details = new QWidget;
    auto* d = new QGridLayout(details);
    EdStrasse = core::spaltenFeld(kAdressTabelle, QStringLiteral("Adr_Strasse"), QStringLiteral("EdStrasse"));
    EdZusatz = core::spaltenFeld(kAdressTabelle, QStringLiteral("Adr_Zusatz"), QStringLiteral("EdZusatz"));
    EdPlz = core::spaltenFeld(kAdressTabelle, QStringLiteral("Adr_PLZ"), QStringLiteral("EdPlz"));
    EdOrt = core::spaltenFeld(kAdressTabelle, QStringLiteral("Adr_Ort"), QStringLiteral("EdOrt"));
    EdOrtsteil = core::spaltenFeld(kAdressTabelle, QStringLiteral("Adr_OZusatz"), QStringLiteral("EdOrtsteil"));
    core::addFeld(d, 0, 0, QStringLiteral("Straße"), EdStrasse, 3);
    core::addFeld(d, 1, 0, QStringLiteral("Zusatz"), EdZusatz, 3);
    core::addFeld(d, 2, 0, QStringLiteral("PLZ"), EdPlz);
    core::addFeld(d, 2, 2, QStringLiteral("Ort"), EdOrt);
    core::addFeld(d, 3, 0, QStringLiteral("Ortsteil"), EdOrtsteil, 3);
    d->setRowStretch(4, 1);
    PageControl1->addTab(details, QStringLiteral("Details"));
    for (const char* seite : kWeitereSeiten) PageControl1->addTab(new QWidget, QString::fromUtf8(seite));
    rv->addWidget(PageControl1, 1);
    teiler->addWidget(rechts);
    teiler->setStretchFactor(1, 1);
    int breite = 2 * Liste->frameWidth() + Liste->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < modell_->columnCount(); ++c) breite += Liste->columnWidth(c);
    Liste->setMinimumWidth(breite);
    main->addWidget(teiler, 1);

    felder_ = {{QStringLiteral("ObjektBezeichnung"), EdBezeichnung}, {QStringLiteral("ObjektStandort"), EdStandort},
               {QStringLiteral("ObjektIdNr"), EdIdent},               {QStringLiteral("ObjektKlasse"), EdKlasse},
               {QStringLiteral("ObjektKlassenId"), EdKlassenNr},      {QStringLiteral("NSort"), EdReihenfolge}};
    adresse_ = {{QStringLiteral("Adr_Strasse"), EdStrasse}, {QStringLiteral("Adr_Zusatz"), EdZusatz},
                {QStringLiteral("Adr_PLZ"), EdPlz},         {QStringLiteral("Adr_Ort"), EdOrt},
                {QStringLiteral("Adr_OZusatz"), EdOrtsteil}};
    QList<QWidget*> satzEdits, adressEdits;
    for (const auto& [spalte, e] : felder_) satzEdits << e;
    for (const auto& [spalte, e] : adresse_) adressEdits << e;
    core::meldeAenderungen(states_[kSatz], satzEdits);
    core::meldeAenderungen(states_[kAdresse], adressEdits);
    resize(1280, 720);
}

core::GridStyle TFrm_SPP_Objekte_2::zeilenStil(const db::Row& r, int spalte) const {
    core::GridStyle st;
    const int art = r.toInt(QStringLiteral("ObjektArt"));
    if (spalte == 0) st.bold = art < 2;
    if (spalte < 3 && !r.isNull(QStringLiteral("EntferntDat"))) st.foreground = QColor(0x80, 0x80, 0x80);
    // storage places show no traffic lights
    if (aufruf_.lagerplaetze() || r.toInt(QStringLiteral("LfdNr")) <= 0) return st;
    if (spalte == 0) {
        const QChar ampel = auswahl_.nurPlaetze ? QLatin1Char('C') : QLatin1Char('D');
        st.icon = ampelBild(ampelStufe(ampel, r.toInt(QStringLiteral("Fehlerklasse")), r.date(QStringLiteral("EntferntDat")),
                                       r.date(QStringLiteral("SperrDatum")), r.date(QStringLiteral("LoeDat"))));
    } else if (spalte == 1 && art > 1 && r.toInt(QStringLiteral("Hinweis")) == 1) {
        st.icon = hinweisBild();
    }
    return st;
}

void TFrm_SPP_Objekte_2::titelSetzen() {
    PlatzZahlen z;
    try {
        z = platzZahlen(dm_);
    } catch (const db::DbError& e) {
        MessageService::error(core::datenbankFehler(e));
    }
    setWindowTitle(fensterTitel(dm_, aufruf_, z));
}

void TFrm_SPP_Objekte_2::listeLesen(int lfdNr) {
    QString fehler;
    if (!modell_->setQuery(listenAbfrage(dm_, auswahl_), &fehler)) MessageService::error(fehler);
    BtnAuswahl->setText(auswahl_.nurPlaetze ? QStringLiteral("Objekte") : QStringLiteral("Plätze"));
    BtnAuswahl->setIcon(auswahlBild(auswahl_.nurPlaetze));
    int zeile = modell_->rowCount() > 0 ? 0 : -1;
    if (lfdNr > 0) {
        modell_->fetchAll();
        for (int r = 0; r < modell_->rowCount(); ++r)
            if (modell_->row(r).toInt(QStringLiteral("LfdNr")) == lfdNr) zeile = r;
    }
    zeigeZeile(zeile);
}

void TFrm_SPP_Objekte_2::zeigeZeile(int row) {
    aktZeile_ = row;
    if (row < 0) {
        anzeigen(0);
        return;
    }
    Liste->selectRow(row);
    anzeigen(modell_->row(row).toInt(QStringLiteral("LfdNr")));
}

void TFrm_SPP_Objekte_2::anzeigen(int lfdNr) {
    SatzAnzeige s;
    try {
        if (lfdNr > 0) s = ladeSatz(dm_, lfdNr);
    } catch (const db::DbError& e) {
        MessageService::error(core::datenbankFehler(e));
    }
    laden_ = true;
    leeren();
    aktNr_ = s.satz ? lfdNr : 0;
    if (s.satz) {
        core::fuelleFelder(felder_, *s.satz);
        const int art = s.satz->toInt(QStringLiteral("ObjektArt"));
        QString kategorie;
        try {
            if (art == 1) kategorie = Lies_OArt(dm_, s.satz->str(QStringLiteral("ObjektKlasse")));
        } catch (const db::DbError&) {
            // the label falls back to the plain kind
        }
        lblObjektArt->setText(objektArtText(art, kategorie));
        lblPosition->setText(positionsText(dm_, art < 2, s.satz->toInt(QStringLiteral("oGruppe")),
                                           s.satz->toInt(QStringLiteral("OLfdNr"))));
    }
    if (s.adresse) core::fuelleFelder(adresse_, *s.adresse);
    laden_ = false;
    states_[kSatz].geladen();
    states_[kAdresse].geladen();
    Erg_LfdNr = aktNr_;
}

void TFrm_SPP_Objekte_2::leeren() {
    for (const auto& [spalte, e] : felder_) e->clear();
    for (const auto& [spalte, e] : adresse_) e->clear();
    lblObjektArt->clear();
    lblPosition->clear();
}

bool TFrm_SPP_Objekte_2::offenFuerEingabe() const {
    const Modus m = states_[kSatz].modus();
    return m == Modus::Neu || m == Modus::Aendern;
}

void TFrm_SPP_Objekte_2::befehleSetzen() {
    const Befehle b = befehle(states_[kSatz], !dm_.GlExtDBNr.trimmed().isEmpty());
    nav_.schliessen->setEnabled(b.ende);
    nav_.anlegen->setEnabled(b.neu);
    nav_.aendern->setEnabled(b.aendern && aktNr_ > 0);
    nav_.speichern->setEnabled(b.speichern);
    nav_.abbruch->setEnabled(b.abbruch);
    BtnLoeschen->setEnabled(b.loeschen && aktNr_ > 0);
    const bool offen = offenFuerEingabe();
    for (QPushButton* m : nav_.moves()) m->setEnabled(!offen);
    BtnAuswahl->setEnabled(!offen);
    RGSortObj->setEnabled(!offen);
    for (const auto& [spalte, e] : felder_) core::nurLesen(e, !offen);
    for (const auto& [spalte, e] : adresse_) core::nurLesen(e, !offen);
    core::zeigeModus(PStatus, states_[kSatz].modus());
}

QString TFrm_SPP_Objekte_2::platzName() const { return EdBezeichnung->text(); }

void TFrm_SPP_Objekte_2::listenKlick(const QModelIndex& index) {
    if (!index.isValid() || index.row() == aktZeile_) return;
    const QString frage = listenKlickFrage(states_[kSatz], platzName());
    if (!frage.isEmpty()) {
        if (!MessageService::confirm(frage)) {
            // "Nein": record and input stay; the selection goes back to the row being edited
            zurueckZurZeile();
            // a mouse press selects its row after announcing it; put the selection back once more then
            QTimer::singleShot(0, this, [this] { zurueckZurZeile(); });
            return;
        }
    }
    states_.verworfen();
    zeigeZeile(index.row());
    befehleSetzen();
}

void TFrm_SPP_Objekte_2::sortieren(int index) {
    if (offenFuerEingabe()) return;
    auswahl_.sortierung = index;
    listeLesen(aktNr_);
    befehleSetzen();
    // an empty list falls back to the first order once (its own change builds the list again)
    if (modell_->rowCount() == 0 && index != 0) RGSortObj->setCurrentIndex(0);
}

void TFrm_SPP_Objekte_2::zurueckZurZeile() {
    if (aktZeile_ >= 0) Liste->selectRow(aktZeile_);
    else Liste->clearSelection();
}

void TFrm_SPP_Objekte_2::zuObjekten(int row) {
    if (offenFuerEingabe() || !auswahl_.nurPlaetze || row < 0) return;
    const db::Row& r = modell_->row(row);
    if (r.toInt(QStringLiteral("ObjektArt")) > 1) return;
    auswahl_.nurPlaetze = false;
    auswahl_.platz = r.toInt(QStringLiteral("LfdNr"));
    auswahl_.platzGeloescht = !r.isNull(QStringLiteral("LoeDat"));
    listeLesen(auswahl_.platz);
    befehleSetzen();
}

void TFrm_SPP_Objekte_2::zuPlaetzen() {
    if (offenFuerEingabe()) return;
    const int platz = auswahl_.platz;
    auswahl_.nurPlaetze = true;
    listeLesen(platz);
    befehleSetzen();
}

void TFrm_SPP_Objekte_2::anlegen() {
    const QString frage = auswahl_.nurPlaetze ? neuerPlatzFrage(aufruf_.lagerplaetze()) : neuesObjektFrage(platzName());
    if (!MessageService::confirm(frage)) return;
    if (!states_[kSatz].wechsle(Modus::Neu)) return;
    states_[kAdresse].wechsle(Modus::Neu);
    laden_ = true;
    if (auswahl_.nurPlaetze) leeren();
    else {
        // an object shows its playground's address on "Details"; only the record fields start empty
        for (const auto& [spalte, e] : felder_) e->clear();
        lblPosition->clear();
    }
    lblObjektArt->setText(objektArtText(auswahl_.nurPlaetze ? aufruf_.akt_objart() : 2, {}));
    laden_ = false;
    befehleSetzen();
    PageControl1->setCurrentIndex(0);
    EdBezeichnung->setFocus();
}

void TFrm_SPP_Objekte_2::aendern() {
    if (aktNr_ <= 0 || !states_[kSatz].wechsle(Modus::Aendern)) return;
    states_[kAdresse].wechsle(Modus::Aendern);
    befehleSetzen();
    EdBezeichnung->setFocus();
}

ObjektEingabe TFrm_SPP_Objekte_2::eingabe() const {
    ObjektEingabe e;
    for (const char* spalte : {"ObjektBezeichnung", "ObjektStandort", "ObjektIdNr"})
        for (const auto& [s, ed] : felder_)
            if (s == QLatin1String(spalte)) e.felder.set(s, ed->text());
    e.klasse = EdKlasse->text();
    e.klassenNr = EdKlassenNr->text();
    e.reihenfolge = EdReihenfolge->text();
    e.ortsteil = EdOrtsteil->text();
    if (states_[kAdresse].geaendert() || states_[kSatz].modus() == Modus::Neu)
        e.adresse = Adresse{EdStrasse->text(), EdZusatz->text(), EdPlz->text(), EdOrt->text(), EdOrtsteil->text()};
    return e;
}

void TFrm_SPP_Objekte_2::speichern() {
    if (!offenFuerEingabe()) return;
    SpeicherKontext k;
    k.modus = states_[kSatz].modus();
    k.lfdNr = aktNr_;
    k.objektArt = auswahl_.nurPlaetze ? aufruf_.akt_objart() : 2;
    k.platz = auswahl_.nurPlaetze ? 0 : auswahl_.platz;
    const SpeicherErgebnis r = speichereObjekt(dm_, eingabe(), k);
    if (r.isRefused()) {
        // the input stays as typed for correction
        MessageService::error(r.message);
        core::fokusAufSpalte(felder_, r.field);
        return;
    }
    if (r.isFailed()) {
        core::zeigeSchreibFehler(r);
        return;
    }
    if (!r.hinweis.isEmpty()) MessageService::information(r.hinweis);
    states_[kSatz].gespeichert();
    states_[kAdresse].gespeichert();
    titelSetzen();
    listeLesen(int(r.key));
    befehleSetzen();
}

void TFrm_SPP_Objekte_2::loeschen() {
    if (aktNr_ <= 0) return;
    LoeschPlan p;
    try {
        p = loeschPlan(dm_, aktNr_, auswahl_.nurPlaetze);
    } catch (const db::DbError& e) {
        MessageService::error(core::datenbankFehler(e));
        return;
    }
    if (!p.warnung.isEmpty()) MessageService::warning(p.warnung);
    if (p.art == LoeschPlan::Art::Keine) return;
    if (!MessageService::confirm(p.frage)) {
        // the marking question's "Nein" ends the change; the removal question's leaves it open
        if (p.art == LoeschPlan::Art::Kennzeichnen) abbrechenOhneFrage();
        return;
    }
    const core::WriteResult r = loescheObjekt(dm_, p);
    if (!r.ok()) {
        core::zeigeSchreibFehler(r);
        return;
    }
    states_.verworfen();
    titelSetzen();
    listeLesen();
    befehleSetzen();
}

void TFrm_SPP_Objekte_2::abbrechenOhneFrage() {
    states_.verworfen();
    anzeigen(aktNr_);
    befehleSetzen();
}

void TFrm_SPP_Objekte_2::abbrechen() {
    if (states_.geaendert() && !MessageService::confirm(kVerwerfenFrage)) return;
    abbrechenOhneFrage();
}

void TFrm_SPP_Objekte_2::schliessen() {
    if (states_.geaendert() && !MessageService::confirm(endeFrage(platzName()))) return;
    beenden(dm_);
    reject();
}

void TFrm_SPP_Objekte_2::bewegen(core::Richtung r) {
    const int n = modell_->rowCount();
    if (n == 0 || offenFuerEingabe()) return;
    int ziel = aktZeile_;
    switch (r) {
    case core::Richtung::Erster: ziel = 0; break;
    case core::Richtung::Zurueck: ziel = std::max(0, aktZeile_ - 1); break;
    case core::Richtung::Vor:
        if (aktZeile_ + 1 >= n && modell_->canFetchMore()) modell_->fetchMore();
        ziel = std::min(modell_->rowCount() - 1, aktZeile_ + 1);
        break;
    case core::Richtung::Letzter:
        modell_->fetchAll();
        ziel = modell_->rowCount() - 1;
        break;
    }
    if (ziel != aktZeile_) zeigeZeile(ziel);
}

} // namespace playgrounds
