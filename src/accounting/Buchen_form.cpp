#include "accounting/Buchen_form.h"

#include "core/DataModule.h"
#include "core/FormBits_form.h"
#include "core/Funktions_Zugriff.h"
#include "core/Grid_form.h"
#include "core/KundIdentErg.h"
#include "core/WindowRegistry.h"
#include "core/a_univ_rout.h"
#include "db/Conditions.h"
#include "db/Resolver.h"
#include "platform/IniFile.h"
#include "platform/MessageService.h"
#include "platform/Process.h"
#include "report/Output.h"
#include "report/Preview_form.h"
#include "report/Report.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace accounting {

using platform::Decimal;
using platform::MessageService;
using core::WriteResult;

namespace {

const QString kVerwerfen = QStringLiteral("Sollen die Eingaben verworfen werden?");
const QString kKontoPflicht = QStringLiteral("ACHTUNG: \r\n\r\nDie Eingabe des Kontos ist zwingend erforderlich!");
const QString kTextPflicht = QStringLiteral("ACHTUNG: \r\n\r\nDie Eingabe eines Vorgangs-Textes ist zwingend erforderlich!");

const QStringList& artenTexte() {
    static const QStringList t{QStringLiteral("I   Information zu Vorgang          "), QStringLiteral("R   Eingangs-Rechnung/Vorgang erfassen"),
                               QStringLiteral("G   Vorgang Ausbuchen/Gegenbuchen   "), QStringLiteral("D   Konto DIREKT bebuchen           "),
                               QStringLiteral("A   Anfangsbestand Buchen           "), QStringLiteral("U   Umbuchung vornehmen             ")};
    return t;
}

QString datumText(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString(); }

// The typed date normalised ("050324" -> "05.03.2024"); invalid when it is none.
QDate datumAus(QLineEdit* e) {
    QString t = e->text().trimmed();
    if (t.isEmpty()) return {};
    bool ok = false;
    int start = 0, len = 0;
    if (!core::GesamtPlausiDatum(t, ok, start, len, false) || !ok) return {};
    const QDate d = QDate::fromString(t, QStringLiteral("dd.MM.yyyy"));
    if (d.isValid()) e->setText(t);
    return d;
}

std::optional<Decimal> betragAus(const QString& text) {
    QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    if (t.count(QLatin1Char(',')) > 1) return std::nullopt;
    return Decimal::parseGerman(t);
}

QFrame* rahmen(const QString& name) {
    auto* f = new QFrame;
    f->setObjectName(name);
    f->setFrameShape(QFrame::StyledPanel);
    return f;
}

void farbe(QLabel* l, const char* c) { l->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(c))); }

} // namespace

TFrm_VAKO_Buchen::TFrm_VAKO_Buchen(core::TDataModule01& dm, QWidget* AOwner)
    : QDialog(AOwner), dm_(dm), par_(dm) {
    dm_.GlAktDBName.clear();
    journal_ = std::make_unique<Journal>(dm_);
    setObjectName(kBuchenWindow);
    setWindowTitle(QStringLiteral("Buchungsdaten-Erfassung"));
    rechDir_ = dm_.paths.sRechDir;
    buildUi();
    kontenOk_ = pruefeStandardKonten();
    fuelleBuchArten();
    setzeModus(QLatin1Char('I'));
    leereFelder();
    PnlListe->hide();
    EdGegenKonto->hide();
    EdRefSuche->hide();
    zeigeBeschriftungen();
    CbBuchArt->setFocus();
}

void TFrm_VAKO_Buchen::registerWindow() {
    core::WindowRegistry::add(kBuchenWindow, [](QWidget* parent, core::TDataModule01& dm, const QVariantList&) {
        TFrm_VAKO_Buchen f(dm, parent);
        return f.exec();
    });
}

// ---- building ----------------------------------------------------------------------------------------------

void TFrm_VAKO_Buchen::buildUi() {
    auto* haupt = new QVBoxLayout(this);
    auto* oben = new QHBoxLayout;
    oben->addWidget(belegPanel(), 3);
    auto* rechts = new QVBoxLayout;
    rechts->addWidget(gegenPanel());
    rechts->addWidget(tKontoPanel());
    oben->addLayout(rechts, 2);
    haupt->addLayout(oben);
    haupt->addWidget(selektionPanel());
    haupt->addWidget(listenPanel(), 1);
    haupt->addWidget(aenderPanel(), 1);
    haupt->addWidget(navigator());
    resize(1280, 860);
}

QWidget* TFrm_VAKO_Buchen::belegPanel() {
    auto* box = new QGroupBox(QStringLiteral("Belegdaten"));
    auto* g = new QGridLayout(box);
    CbBuchArt = new QComboBox;
    CbBuchArt->setObjectName(QStringLiteral("CbBuchArt"));
    CbBuchArt->setEditable(true);
    CbBuchArt->setInsertPolicy(QComboBox::NoInsert);
    core::zeichenBreit(CbBuchArt, 34);
    CbBetrieb = new QComboBox;
    CbBetrieb->setObjectName(QStringLiteral("CbBetrieb"));
    CbBetrieb->setEditable(true);
    CbBetrieb->setInsertPolicy(QComboBox::NoInsert);
    EdBelegDatum = core::edit(QStringLiteral("EdBelegDatum"), 10);
    EdBelegNr = core::edit(QStringLiteral("EdBelegNr"), 15);
    EdKonto = core::edit(QStringLiteral("EdKonto"), 5);
    EdGegenKonto = core::edit(QStringLiteral("EdGegenKonto"), 5);
    EdGegenKonto->setToolTip(QStringLiteral("Finanzkonto (1000 Kasse, 1210 Bank1, 1220 Bank2 ..."));
    EdBetrag = core::edit(QStringLiteral("EdBetrag"), 20);
    EdFaellig = core::edit(QStringLiteral("EdFaellig"), 10);
    EdSconto = core::edit(QStringLiteral("EdSconto"), 6);
    CbSteuer = new QComboBox;
    CbSteuer->setObjectName(QStringLiteral("CbSteuer"));
    CbSteuer->setEditable(true);
    CbSteuer->setInsertPolicy(QComboBox::NoInsert);
    CbSteuer->addItems({QStringLiteral("0   % Mehrwertsteuerfrei"), QStringLiteral("7   % Mehrwertsteuer"), QStringLiteral("19 %  Mehrwertsteuer"),
                        QStringLiteral("5   % Mehrwertsteuer (CORONA)"), QStringLiteral("16 % Mehrwertsteuer (CORONA)")});
    EdVorgang = core::edit(QStringLiteral("EdVorgang"), 110);
    EdDebKredName = core::edit(QStringLiteral("EdDebKredName"), 40);
    EdDebKredKto = core::edit(QStringLiteral("EdDebKredKto"), 20);
    core::nurLesen(EdDebKredName, true);
    core::nurLesen(EdDebKredKto, true);
    auto* btnDebKred = core::knopf(QStringLiteral("BtnDebKred"), QStringLiteral("..."), QStringLiteral("Debitor/Kreditor suchen"));
    connect(btnDebKred, &QPushButton::clicked, this, &TFrm_VAKO_Buchen::debKredSuchen);
    CbStatus = new QComboBox;
    CbStatus->setObjectName(QStringLiteral("CbStatus"));
    CbStatus->addItems({QStringLiteral("Offen"), QStringLiteral("Erledigt"), QStringLiteral("Storniert")});
    CbStatus->setEnabled(false);
    CbEigenbeleg = core::box(QStringLiteral("CbEigenbeleg"), QStringLiteral("  Eigenbeleg erstellen"));
    auto* btnInfo = core::knopf(QStringLiteral("BtnInfoKonten"), QStringLiteral("Info Konten"));
    connect(btnInfo, &QPushButton::clicked, this, &TFrm_VAKO_Buchen::infoKonten);
    LblKonto = core::label({}, QStringLiteral("LblKonto"));
    LblGegenKonto = core::label({}, QStringLiteral("LblGegenKonto"));
    LblNetto = core::label({}, QStringLiteral("LblNetto"));
    LblSteuer = core::label({}, QStringLiteral("LblSteuer"));
    LblRefNr = core::label({}, QStringLiteral("LblRefNr"));
    LblJNr = core::label({}, QStringLiteral("LblJNr"));
    LblCorona = core::label(QStringLiteral("-> CORONA-Steuersatz?"), QStringLiteral("LblCorona"));
    farbe(LblCorona, "red");
    LblPeriode = core::label({}, QStringLiteral("LblPeriode"));
    farbe(LblPeriode, "darkgreen");
    LblBeleg = core::label(QStringLiteral("<a href='#'>Originalbeleg anzeigen</a>"), QStringLiteral("LblBeleg"));
    connect(LblBeleg, &QLabel::linkActivated, this, [this] { beleg(); });
    EdRefSuche = core::edit(QStringLiteral("EdRefSuche"), 10);
    EdRefSuche->setPlaceholderText(QStringLiteral("mit RefNr identifizieren"));

    int r = 0;
    core::addFeld(g, r, 0, QStringLiteral("Buchungsart"), CbBuchArt, 2);
    capBetrieb_ = core::label(QStringLiteral("Betrieb"));
    core::addFeld(g, r++, 3, capBetrieb_, CbBetrieb);
    core::addFeld(g, r, 0, QStringLiteral("Beleg-Datum"), EdBelegDatum);
    core::addFeld(g, r++, 3, QStringLiteral("Beleg-Nummer"), EdBelegNr);
    core::addFeld(g, r, 0, QStringLiteral("Vorg. Konto"), EdKonto);
    g->addWidget(LblKonto, r++, 2, 1, 3);
    capGegenKonto_ = core::label(QStringLiteral("Gegen-Konto"));
    core::addFeld(g, r, 0, capGegenKonto_, EdGegenKonto);
    g->addWidget(LblGegenKonto, r++, 2, 1, 3);
    core::addFeld(g, r, 0, QStringLiteral("Bruttobetrag €"), EdBetrag);
    core::addFeld(g, r++, 3, QStringLiteral("Fälligkeit"), EdFaellig);
    core::addFeld(g, r, 0, QStringLiteral("Sconto %"), EdSconto);
    core::addFeld(g, r++, 3, QStringLiteral("Steuersatz"), CbSteuer);
    g->addWidget(LblCorona, r, 4);
    core::addFeld(g, r, 0, QStringLiteral("Netto"), LblNetto);
    g->addWidget(core::label(QStringLiteral("Steuer")), r, 2);
    g->addWidget(LblSteuer, r++, 3);
    core::addFeld(g, r++, 0, QStringLiteral("Vorgang"), EdVorgang, 4);
    core::addFeld(g, r, 0, QStringLiteral("RefNr:"), LblRefNr);
    g->addWidget(core::label(QStringLiteral("JNr:")), r, 2);
    g->addWidget(LblJNr, r, 3);
    g->addWidget(LblPeriode, r++, 4);
    auto* dk = new QHBoxLayout;
    dk->addWidget(EdDebKredName, 3);
    dk->addWidget(btnDebKred);
    dk->addWidget(EdDebKredKto, 1);
    g->addWidget(core::label(QStringLiteral("Deb/Kred")), r, 0);
    g->addLayout(dk, r++, 1, 1, 4);
    core::addFeld(g, r, 0, QStringLiteral("Status"), CbStatus);
    g->addWidget(CbEigenbeleg, r, 2);
    g->addWidget(btnInfo, r, 3);
    g->addWidget(LblBeleg, r++, 4);
    capRefSuche_ = core::label(QStringLiteral("Referenz"));
    core::addFeld(g, r++, 0, capRefSuche_, EdRefSuche);
    g->setRowStretch(r, 1);

    PnlStdKonten = rahmen(QStringLiteral("PnlStdKonten"));
    auto* sv = new QVBoxLayout(PnlStdKonten);
    sv->addWidget(core::label(QStringLiteral("Parameter: Standardkonten ")));
    LblStdKonten = core::label({}, QStringLiteral("LblStdKonten"));
    sv->addWidget(LblStdKonten);
    sv->addWidget(core::label(QStringLiteral("Erfassen/Ändern Standardkonten in Administration > Konfiguration ")));
    auto* schliessen = core::knopf(QStringLiteral("BtnStdSchliessen"), QStringLiteral("Schliessen"));
    connect(schliessen, &QPushButton::clicked, PnlStdKonten, &QWidget::hide);
    sv->addWidget(schliessen);
    g->addWidget(PnlStdKonten, 0, 5, r, 1);
    PnlStdKonten->hide();

    // the tab order is the order of the booking
    QWidget::setTabOrder(CbBuchArt, CbBetrieb);
    QWidget::setTabOrder(CbBetrieb, EdBelegDatum);
    QWidget::setTabOrder(EdBelegDatum, EdBelegNr);
    QWidget::setTabOrder(EdBelegNr, EdKonto);
    QWidget::setTabOrder(EdKonto, EdGegenKonto);
    QWidget::setTabOrder(EdGegenKonto, EdBetrag);
    QWidget::setTabOrder(EdBetrag, EdFaellig);
    QWidget::setTabOrder(EdFaellig, EdSconto);
    QWidget::setTabOrder(EdSconto, CbSteuer);
    QWidget::setTabOrder(CbSteuer, EdVorgang);
    QWidget::setTabOrder(EdVorgang, CbEigenbeleg);

    connect(CbBuchArt->lineEdit(), &QLineEdit::editingFinished, this, &TFrm_VAKO_Buchen::artVerlassen);
    connect(CbBuchArt, &QComboBox::activated, this, [this] {
        artVerlassen();
        (CbBetrieb->isVisible() ? static_cast<QWidget*>(CbBetrieb) : EdBelegDatum)->setFocus();
    });
    connect(CbBetrieb->lineEdit(), &QLineEdit::editingFinished, this, &TFrm_VAKO_Buchen::betriebVerlassen);
    connect(EdBelegDatum, &QLineEdit::editingFinished, this, &TFrm_VAKO_Buchen::datumVerlassen);
    connect(EdBelegNr, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t != t.toUpper()) EdBelegNr->setText(t.toUpper());
    });
    connect(EdBelegNr, &QLineEdit::editingFinished, this, &TFrm_VAKO_Buchen::belegNrVerlassen);
    connect(EdKonto, &QLineEdit::editingFinished, this, &TFrm_VAKO_Buchen::kontoVerlassen);
    connect(EdGegenKonto, &QLineEdit::editingFinished, this, &TFrm_VAKO_Buchen::gegenKontoVerlassen);
    connect(EdBetrag, &QLineEdit::editingFinished, this, &TFrm_VAKO_Buchen::betragVerlassen);
    connect(CbSteuer->lineEdit(), &QLineEdit::editingFinished, this, &TFrm_VAKO_Buchen::steuerVerlassen);
    connect(CbSteuer, &QComboBox::activated, this, &TFrm_VAKO_Buchen::steuerVerlassen);
    connect(EdVorgang, &QLineEdit::editingFinished, this, &TFrm_VAKO_Buchen::vorgangVerlassen);
    connect(EdVorgang, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (GrpGegen->isVisible() && modus_ != QLatin1Char('G')) EdGText->setText(t);
    });
    connect(EdRefSuche, &QLineEdit::textEdited, this, [this] { ladeListe(); });
    return box;
}

QWidget* TFrm_VAKO_Buchen::gegenPanel() {
    GrpGegen = new QGroupBox(QStringLiteral("Gegenbuchung"));
    GrpGegen->setObjectName(QStringLiteral("GrpGegen"));
    auto* g = new QGridLayout(GrpGegen);
    EdGDatum = core::edit(QStringLiteral("EdGDatum"), 10);
    EdGKonto = core::edit(QStringLiteral("EdGKonto"), 5);
    EdGBetrag = core::edit(QStringLiteral("EdGBetrag"), 20);
    EdGText = core::edit(QStringLiteral("EdGText"), 110);
    EdErledigt = core::edit(QStringLiteral("EdErledigt"), 1);
    LblGKonto = core::label({}, QStringLiteral("LblGKonto"));
    LblGRefNr = core::label({}, QStringLiteral("LblGRefNr"));
    LblGJNr = core::label({}, QStringLiteral("LblGJNr"));
    LblGSaldo = core::label({}, QStringLiteral("LblGSaldo"));
    core::addFeld(g, 0, 0, QStringLiteral("Datum:"), EdGDatum);
    core::addFeld(g, 1, 0, QStringLiteral("GKonto:"), EdGKonto);
    g->addWidget(LblGKonto, 1, 2, 1, 2);
    core::addFeld(g, 2, 0, QStringLiteral("Betrag: €"), EdGBetrag);
    core::addFeld(g, 2, 2, QStringLiteral("Saldo:"), LblGSaldo);
    core::addFeld(g, 3, 0, QStringLiteral("Vorgang:"), EdGText, 3);
    core::addFeld(g, 4, 0, QStringLiteral("Erledigt:"), EdErledigt);
    core::addFeld(g, 5, 0, QStringLiteral("ReferenzNr"), LblGRefNr);
    core::addFeld(g, 5, 2, QStringLiteral("JournalNr"), LblGJNr);
    connect(EdGDatum, &QLineEdit::editingFinished, this, &TFrm_VAKO_Buchen::gDatumVerlassen);
    connect(EdGKonto, &QLineEdit::editingFinished, this, &TFrm_VAKO_Buchen::gKontoVerlassen);
    connect(EdGBetrag, &QLineEdit::editingFinished, this, &TFrm_VAKO_Buchen::gBetragVerlassen);
    connect(EdGText, &QLineEdit::editingFinished, this, [this] {
        if (laden_ || modus_ != QLatin1Char('G')) return;
        if (EdGText->text().trimmed().isEmpty()) {
            MessageService::error(kTextPflicht);
            EdGText->setFocus();
        }
        EdGText->setText(EdGText->text().replace(QLatin1Char('\''), QLatin1Char('`')));
    });
    connect(EdErledigt, &QLineEdit::textEdited, this, [this](const QString& t) {
        const QString u = t.trimmed().toUpper();
        if (u == QStringLiteral("J") || u == QStringLiteral("Y")) EdErledigt->setText(QStringLiteral("J"));
        else if (u == QStringLiteral("N")) EdErledigt->setText(QStringLiteral("N"));
        else if (!u.isEmpty()) {
            MessageService::error(QStringLiteral("Falsche oder fehlende Eingabe!!"));
            EdErledigt->clear();
        }
    });
    return GrpGegen;
}

QWidget* TFrm_VAKO_Buchen::tKontoPanel() {
    PnlTKonto = rahmen(QStringLiteral("PnlTKonto"));
    auto* v = new QVBoxLayout(PnlTKonto);
    v->addWidget(core::label(QStringLiteral("zum Beleg gebuchte Sätze")));
    LblTKontoTitel = core::label({}, QStringLiteral("LblTKontoTitel"));
    v->addWidget(LblTKontoTitel);
    GridTKonto = new QTableWidget(0, 8);
    GridTKonto->setObjectName(QStringLiteral("GridTKonto"));
    GridTKonto->setHorizontalHeaderLabels({QStringLiteral("Konto"), QStringLiteral("GKonto"), QStringLiteral("SOLL"), QStringLiteral("HABEN"),
                                           QStringLiteral("BelegDat"), QStringLiteral("BuchDat"), QStringLiteral("JNr"), QStringLiteral("RefNr")});
    const int breiten[] = {70, 70, 90, 90, 90, 120, 100, 100};
    for (int i = 0; i < 8; ++i) GridTKonto->setColumnWidth(i, breiten[i]);
    GridTKonto->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridTKonto->setWordWrap(false);
    GridTKonto->setColumnWidth(5, 120);
    GridTKonto->verticalHeader()->hide();
    v->addWidget(GridTKonto);
    LblSaldo = core::label({}, QStringLiteral("LblSaldo"));
    v->addWidget(LblSaldo);
    auto* zu = core::knopf(QStringLiteral("BtnTKontoSchliessen"), QStringLiteral("Schliessen"));
    connect(zu, &QPushButton::clicked, PnlTKonto, &QWidget::hide);
    v->addWidget(zu);
    return PnlTKonto;
}

QWidget* TFrm_VAKO_Buchen::selektionPanel() {
    PnlSelektion = rahmen(QStringLiteral("PnlSelektion"));
    auto* g = new QGridLayout(PnlSelektion);
    g->addWidget(core::label(QStringLiteral("Ihre Selektion")), 0, 0);
    EdSelVorgang = core::edit(QStringLiteral("EdSelVorgang"), 80);
    EdBetragVon = core::edit(QStringLiteral("EdBetragVon"), 20);
    EdBetragBis = core::edit(QStringLiteral("EdBetragBis"), 20);
    EdKontoVon = core::edit(QStringLiteral("EdKontoVon"), 5);
    EdKontoBis = core::edit(QStringLiteral("EdKontoBis"), 5);
    auto datum = [](const char* name) {
        auto* d = new QDateEdit;
        d->setObjectName(QLatin1String(name));
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        d->setCalendarPopup(true);
        return d;
    };
    DtBelegVon = datum("DtBelegVon");
    DtBelegBis = datum("DtBelegBis");
    DtBuchDat = datum("DtBuchDat");
    CbBuchDat = core::box(QStringLiteral("CbBuchDat"), QStringLiteral("Buchungsdatum:"));
    connect(CbBuchDat, &QCheckBox::toggled, DtBuchDat, &QWidget::setEnabled);
    CbSortierung = new QComboBox;
    CbSortierung->setObjectName(QStringLiteral("CbSortierung"));
    CbSortierung->addItems(sortierungen());
    core::addFeld(g, 1, 0, QStringLiteral("Vorgang:"), EdSelVorgang, 3);
    core::addFeld(g, 1, 4, QStringLiteral("Sortierung"), CbSortierung);
    core::addFeld(g, 2, 0, QStringLiteral("Betrag von / bis:"), EdBetragVon);
    g->addWidget(EdBetragBis, 2, 2);
    core::addFeld(g, 2, 4, QStringLiteral("Konto von / bis:"), EdKontoVon);
    g->addWidget(EdKontoBis, 2, 6);
    core::addFeld(g, 3, 0, QStringLiteral("Belegdatum von / bis:"), DtBelegVon);
    g->addWidget(DtBelegBis, 3, 2);
    g->addWidget(CbBuchDat, 3, 4);
    g->addWidget(DtBuchDat, 3, 5);
    auto* setzen = core::knopf(QStringLiteral("BtnSelektion"), QStringLiteral("Selektion setzen"));
    connect(setzen, &QPushButton::clicked, this, &TFrm_VAKO_Buchen::selektionSetzen);
    auto* zu = core::knopf(QStringLiteral("BtnSelSchliessen"), QStringLiteral("Schliessen"));
    connect(zu, &QPushButton::clicked, this, [this] {
        selektion_ = false;
        PnlSelektion->hide();
        ladeListe();
    });
    g->addWidget(setzen, 4, 5);
    g->addWidget(zu, 4, 6);
    return PnlSelektion;
}

QWidget* TFrm_VAKO_Buchen::listenPanel() {
    PnlListe = rahmen(QStringLiteral("PnlListe"));
    auto* v = new QVBoxLayout(PnlListe);
    GridJournal = new QTableView;
    GridJournal->setObjectName(QStringLiteral("GridJournal"));
    liste_ = new core::GridModel(dm_.db(), this);
    QList<core::GridColumn> spalten{{QStringLiteral("BDat"), QStringLiteral("Beleg vom"), 10, core::GridFormat::Date}};
    if (dm_.GlBetriebe) spalten << core::GridColumn{QStringLiteral("Betrieb"), QStringLiteral("B"), 2};
    spalten << core::GridColumn{QStringLiteral("BelegNr"), QStringLiteral("Beleg-Nr."), 12}
            << core::GridColumn{QStringLiteral("ReferenzNr"), QStringLiteral("ReferenzNr."), 10, core::GridFormat::Integer}
            << core::GridColumn{QStringLiteral("Betrag"), QStringLiteral("Betrag"), 10, core::GridFormat::Amount}
            << core::GridColumn{QStringLiteral("ErlKz"), QStringLiteral("Erl"), 2}
            << core::GridColumn{QStringLiteral("VKonto"), QStringLiteral("Vorg-Kto"), 8}
            << core::GridColumn{QStringLiteral("GKonto"), QStringLiteral("Gegen-Kto"), 9}
            << core::GridColumn{QStringLiteral("Vorgang"), QStringLiteral("Vorgang"), 40}
            << core::GridColumn{QStringLiteral("BuchDat"), QStringLiteral("Gebucht"), 10, core::GridFormat::Date}
            << core::GridColumn{QStringLiteral("AendDat"), QStringLiteral("Geändert"), 10, core::GridFormat::Date}
            << core::GridColumn{QStringLiteral("Periodenabschl"), QStringLiteral("Abschluss"), 10, core::GridFormat::Date};
    liste_->setColumns(spalten);
    // the journal is long: only the pages shown are read, so the list opens at its end at once
    liste_->setRandomAccess(true);
    liste_->setStyleHook([](const db::Row& r, int, int) {
        core::GridStyle s;
        const QString erl = r.str(QStringLiteral("ErlKz")).trimmed().toUpper();
        if (erl == QStringLiteral("J")) s.foreground = QColor(0, 128, 0);
        else if (erl == QStringLiteral("N")) s.foreground = Qt::blue;
        else if (erl == QStringLiteral("S")) {
            s.foreground = Qt::gray;
            s.strikeOut = true;
        }
        if (!r.isNull(QStringLiteral("Periodenabschl"))) s.background = QColor(220, 245, 220);
        return s;
    });
    core::GridViewOptions o;
    o.activated = [this](int row) { zeileAktiviert(row); };
    core::setupGridView(GridJournal, liste_, o);
    connect(GridJournal->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { zeileGewaehlt(); });
    v->addWidget(GridJournal);
    return PnlListe;
}

QWidget* TFrm_VAKO_Buchen::aenderPanel() {
    PnlAendern = rahmen(QStringLiteral("PnlAendern"));
    auto* v = new QVBoxLayout(PnlAendern);
    v->addWidget(core::label(QStringLiteral("Ändern Buchung")));
    LblAendRef = core::label({}, QStringLiteral("LblAendRef"));
    v->addWidget(LblAendRef);
    auto* hinweis = core::label(QStringLiteral("ACHTUNG: Betrag, Konto, Datum oder Steuer geändert: die Buchung wird storniert und "
                                               "geändert neu gebucht."));
    farbe(hinweis, "red");
    v->addWidget(hinweis);
    GridAendern = new QTableWidget(0, 9);
    GridAendern->setObjectName(QStringLiteral("GridAendern"));
    GridAendern->setHorizontalHeaderLabels({QStringLiteral("SLfdNr"), QStringLiteral("B-Datum"), QStringLiteral("BelegNr"), QStringLiteral("Betrag"),
                                            QStringLiteral("Vorgang"), QStringLiteral("V-Konto"), QStringLiteral("G-Konto"),
                                            QStringLiteral("Steuer"), QStringLiteral("StKz")});
    const int breiten[] = {0, 100, 150, 110, 500, 60, 60, 50, 40};
    for (int i = 0; i < 9; ++i) GridAendern->setColumnWidth(i, breiten[i]);
    GridAendern->hideColumn(0);
    v->addWidget(GridAendern);
    auto* h = new QHBoxLayout;
    auto* buchen = core::knopf(QStringLiteral("BtnAendBuchen"), QStringLiteral("Änderung buchen"));
    auto* zu = core::knopf(QStringLiteral("BtnAendSchliessen"), QStringLiteral("Schliessen"));
    connect(buchen, &QPushButton::clicked, this, &TFrm_VAKO_Buchen::aenderungBuchen);
    connect(zu, &QPushButton::clicked, this, &TFrm_VAKO_Buchen::aenderPanelSchliessen);
    h->addStretch();
    h->addWidget(buchen);
    h->addWidget(zu);
    v->addLayout(h);
    return PnlAendern;
}

QWidget* TFrm_VAKO_Buchen::navigator() {
    auto* w = new QWidget;
    auto* h = new QHBoxLayout(w);
    auto k = [&](QPushButton*& b, const char* name, const QString& text, void (TFrm_VAKO_Buchen::*slot)()) {
        b = core::knopf(QLatin1String(name), text);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        h->addWidget(b);
    };
    k(BtnEnde, "BtnEnde", QStringLiteral("Ende"), &TFrm_VAKO_Buchen::ende);
    k(BtnAendern, "BtnAendern", QStringLiteral("Ändern"), &TFrm_VAKO_Buchen::aendern);
    k(BtnSpeichern, "BtnSpeichern", QStringLiteral("Speichern"), &TFrm_VAKO_Buchen::speichern);
    k(BtnStorno, "BtnStorno", QStringLiteral("Storno"), &TFrm_VAKO_Buchen::storno);
    k(BtnLoeschen, "BtnLoeschen", QStringLiteral("Löschen"), &TFrm_VAKO_Buchen::loeschen);
    k(BtnAbbruch, "BtnAbbruch", QStringLiteral("Abbruch"), &TFrm_VAKO_Buchen::abbruch);
    auto bewegen = [&](QPushButton*& b, const char* name, const QString& text, int wohin) {
        b = core::knopf(QLatin1String(name), text);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, wohin] {
            const int n = liste_->rowCount();
            if (n == 0) return;
            const int jetzt = GridJournal->currentIndex().row();
            const int ziel = wohin == 0 ? 0 : wohin == 3 ? n - 1 : qBound(0, jetzt + (wohin == 1 ? -1 : 1), n - 1);
            GridJournal->selectRow(ziel);
        });
        h->addWidget(b);
    };
    bewegen(BtnErster, "BtnErster", QStringLiteral("|<"), 0);
    bewegen(BtnZurueck, "BtnZurueck", QStringLiteral("<"), 1);
    bewegen(BtnVor, "BtnVor", QStringLiteral(">"), 2);
    bewegen(BtnLetzter, "BtnLetzter", QStringLiteral(">|"), 3);
    k(BtnSuchen, "BtnSuchen", QStringLiteral("Suchen"), &TFrm_VAKO_Buchen::suchen);
    k(BtnBeleg, "BtnBeleg", QStringLiteral("Beleg"), &TFrm_VAKO_Buchen::beleg);
    k(BtnListe, "BtnListe", QStringLiteral("Liste"), &TFrm_VAKO_Buchen::infoKonten);
    disconnect(BtnListe, nullptr, this, nullptr);
    connect(BtnListe, &QPushButton::clicked, this, [this] {
        core::WindowRegistry::open(this, dm_, {QStringLiteral("TFrmVAKO_BuchLi_Anf"), QStringLiteral("Buchungs-Kontroll-Listen"), {}, {}});
    });
    h->addStretch();
    LblModus = core::label({}, QStringLiteral("LblModus"));
    LblModus->setMinimumWidth(80);
    LblModus->setAlignment(Qt::AlignCenter);
    h->addWidget(LblModus);
    k(BtnSpeichern2, "BtnSpeichern2", QStringLiteral("&Speichern"), &TFrm_VAKO_Buchen::speichern);
    return w;
}

// ---- standard accounts and kinds ------------------------------------------------------------------------------

bool TFrm_VAKO_Buchen::pruefeStandardKonten() {
    static const QStringList namen{"KontoFord",       "KontoVerb",       "KontoErloes",      "KontoVorg0",      "KontoVorg7",
                                   "KontoVorg19",     "KontoUSt7",       "KontoUSt19",       "KontoUSt5",       "KontoUSt16",
                                   "KontoVSt7",       "KontoVSt19",      "KontoVSt5",        "KontoVSt16",      "KontoErhSkonti00",
                                   "KontoErhSkonti7", "KontoErhSkonti19", "KontoGewSkonti0", "KontoGewSkonti7", "KontoGewSkonti19"};
    try {
        konten_ = par_.konten();
    } catch (const db::DbError&) {
        konten_ = {};
    }
    int gezaehlt = 0;
    QStringList zeilen;
    for (const QString& n : namen) {
        const QString w = konten_.wert(n).trimmed();
        if (!w.isEmpty()) ++gezaehlt;
        zeilen << (w.isEmpty() ? QStringLiteral("<span style='color:red'>") + n + QStringLiteral(": -</span>") : n + QStringLiteral(": ") + w);
    }
    LblStdKonten->setText(zeilen.join(QStringLiteral("<br>")));
    if (konten_.werte.isEmpty()) {
        MessageService::error(QStringLiteral("Parameter Buchungs-Konten:\r\n\r\nDie ERFORDERLICHEN Konten sind nicht definiert!\r\n"
                                             "Bitte führen Sie keine Buchungen aus!"));
        return false;
    }
    if (gezaehlt < 14) {
        MessageService::error(QStringLiteral("Parameter Buchungs-Konten:\r\n\r\nEs sind NICHT ALLE ERFORDERLICHEN Konten definiert!\r\n"
                                             "Bitte führen Sie keine Buchungen aus!"));
        return false;
    }
    return true;
}

void TFrm_VAKO_Buchen::fuelleBuchArten() {
    CbBuchArt->clear();
    CbBuchArt->addItem(artenTexte().at(0));
    if (kontenOk_) {
        for (int i = 1; i <= 4; ++i) CbBuchArt->addItem(artenTexte().at(i));
        const QString db = dm_.DBName.trimmed().toUpper();
        if (db == QStringLiteral("VEREIN_001") || db == QStringLiteral("VAKO_001") || db == QStringLiteral("VAKO_999"))
            CbBuchArt->addItem(artenTexte().at(5));
    }
    CbBuchArt->setCurrentIndex(0);
    const bool betriebe = dm_.GlBetriebe && dm_.DBName == QStringLiteral("VAKO_001");
    CbBetrieb->setVisible(betriebe);
    if (betriebe) {
        CbBetrieb->addItems({QStringLiteral("I  JYM-GmbH"), QStringLiteral("P  Privat ")});
        CbBetrieb->setCurrentIndex(0);
        dm_.GlAktDBName = QStringLiteral("VAKO_001");
        journal_ = std::make_unique<Journal>(dm_);
    }
}

QChar TFrm_VAKO_Buchen::artBuchstabe() const {
    const QString t = CbBuchArt->currentText().trimmed();
    return t.isEmpty() ? QChar() : t.at(0).toUpper();
}

void TFrm_VAKO_Buchen::artVerlassen() {
    const QChar a = artBuchstabe();
    if (a.isNull()) {
        CbBuchArt->showPopup();
        return;
    }
    const bool erlaubt = kontenOk_ || a == QLatin1Char('I');
    QString text;
    bool gegen = false, gegenAn = false;
    switch (a.unicode()) {
    case 'A': text = QStringLiteral("A   Anfangsbestand Buchen        "); break;
    case 'D':
    case 'U': text = QStringLiteral("D   Konto/Gegenk. direkt Bebuchen"); gegen = gegenAn = true; break;
    case 'E':
    case 'R': text = QStringLiteral("R   Eingangs-Rechnung/-Vorgang   "); break;
    case 'G': text = QStringLiteral("G   Gegenbuchung zu Primärbuchung"); break;
    case 'I': text = QStringLiteral("I   Information zu Vorgang       "); gegen = true; break;
    case 'Z': text = QStringLiteral("Z   Zahlungseingang direkt Buchen"); gegen = gegenAn = true; break;
    default: break;
    }
    if (text.isEmpty() || !erlaubt) {
        CbBuchArt->setFocus();
        CbBuchArt->showPopup();
        return;
    }
    CbBuchArt->setEditText(text);
    leereFelder();
    EdGegenKonto->setVisible(gegen);
    EdGegenKonto->setEnabled(gegenAn);
    setzeModus(text.at(0));
    EdRefSuche->setVisible(modus_ == QLatin1Char('I') || modus_ == QLatin1Char('G'));
    zeigeBeschriftungen();
    if (modus_ == QLatin1Char('G')) ladeListe(false);
}

void TFrm_VAKO_Buchen::betriebVerlassen() {
    const QString t = CbBetrieb->currentText().trimmed();
    if (t.isEmpty()) {
        CbBetrieb->showPopup();
        return;
    }
    const QChar c = t.at(0).toUpper();
    if (c == QLatin1Char('P')) {
        CbBetrieb->setEditText(QStringLiteral("P  Privat, Verm."));
        dm_.GlAktDBName = platform::readIniValue(dm_.paths.sIniFileName, QStringLiteral("Betriebe"), QStringLiteral("PrivatDB"));
        if (dm_.GlAktDBName.isEmpty()) dm_.GlAktDBName = QStringLiteral("VAKO_002");
        rechDir_ = dm_.GLVPNLW2.isEmpty() ? dm_.paths.sRechDir : QDir(dm_.GLVPNLW2).filePath(QStringLiteral("Rechnungen_Privat"));
        setWindowTitle(QStringLiteral("Buchungsdaten-Erfassung PRIVAT"));
        CbSteuer->setEditText({});
    } else if (c == QLatin1Char('I')) {
        dm_.GlAktDBName = QStringLiteral("VAKO_001");
        rechDir_ = dm_.paths.sRechDir;
        setWindowTitle(QStringLiteral("Buchungsdaten-Erfassung GmbH"));
    } else {
        CbBetrieb->showPopup();
        return;
    }
    journal_ = std::make_unique<Journal>(dm_);
    if (!EdBelegDatum->text().isEmpty()) zeigeNummern();
}

// ---- modes ----------------------------------------------------------------------------------------------

void TFrm_VAKO_Buchen::setzeModus(QChar m) {
    modus_ = m;
    const char c = char(m.unicode());
    QString wort;
    QList<QPushButton*> an;
    const QList<QPushButton*> alle{BtnEnde, BtnAendern, BtnSpeichern, BtnSpeichern2, BtnStorno, BtnLoeschen, BtnAbbruch, BtnErster,
                                   BtnZurueck, BtnVor, BtnLetzter, BtnSuchen, BtnBeleg, BtnListe};
    switch (c) {
    case 'R':
    case 'A':
        wort = QStringLiteral("Neu");
        an = {BtnSpeichern, BtnSpeichern2, BtnAbbruch};
        sperre(false, true);
        break;
    case 'D':
    case 'U':
    case 'Z':
        wort = QStringLiteral("Neu");
        an = {BtnSpeichern, BtnSpeichern2, BtnAbbruch};
        sperre(false, false);
        break;
    case 'G':
        wort = QStringLiteral("Gegen");
        an = {BtnSpeichern, BtnSpeichern2, BtnAbbruch};
        sperre(true, false);
        break;
    case 'L':
        wort = QStringLiteral("LÖSCHEN");
        an = {BtnSpeichern, BtnLoeschen, BtnAbbruch};
        break;
    case 'X': wort = QStringLiteral("ÄNDERN"); break;
    default:
        wort = QStringLiteral("Info");
        // cancellation and deletion act on the row selected in the list
        an = {BtnEnde, BtnSuchen, BtnErster, BtnZurueck, BtnVor, BtnLetzter, BtnAbbruch, BtnBeleg, BtnListe, BtnStorno, BtnLoeschen};
        if (kontenOk_ && artBuchstabe() != QLatin1Char('G')) an << BtnAendern;
        sperre(true, true);
        break;
    }
    for (QPushButton* b : alle) b->setEnabled(an.contains(b));
    LblModus->setText(wort);
    zeigeBeschriftungen();
    const bool neu = QStringLiteral("RADUZG").contains(m);
    if (neu) CbStatus->setCurrentIndex(0);
    CbEigenbeleg->setVisible(QStringLiteral("RADUG").contains(m));
    if (!CbEigenbeleg->isVisible()) CbEigenbeleg->setChecked(false);
    GrpGegen->setVisible(QStringLiteral("DUZG").contains(m));
}

void TFrm_VAKO_Buchen::zeigeBeschriftungen() {
    // a caption goes with its field
    capBetrieb_->setVisible(!CbBetrieb->isHidden());
    capGegenKonto_->setVisible(!EdGegenKonto->isHidden());
    LblGegenKonto->setVisible(!EdGegenKonto->isHidden());
    capRefSuche_->setVisible(!EdRefSuche->isHidden());
}

void TFrm_VAKO_Buchen::sperre(bool primaer, bool gegen) {
    for (QLineEdit* e : {EdKonto, EdGegenKonto, EdBetrag, EdFaellig, EdSconto, EdVorgang}) core::nurLesen(e, primaer);
    const bool kopf = modus_ == QLatin1Char('G') || (primaer && modus_ == QLatin1Char('I') && referenzNr_ != 0);
    core::nurLesen(EdBelegDatum, kopf);
    core::nurLesen(EdBelegNr, kopf);
    CbSteuer->setEnabled(!primaer);
    CbBetrieb->setEnabled(!kopf);
    for (QLineEdit* e : {EdGDatum, EdGKonto, EdGBetrag, EdGText, EdErledigt}) core::nurLesen(e, gegen);
}

void TFrm_VAKO_Buchen::leereFelder() {
    laden_ = true;
    for (QLineEdit* e : {EdBelegDatum, EdBelegNr, EdKonto, EdGegenKonto, EdBetrag, EdFaellig, EdSconto, EdVorgang, EdDebKredName,
                         EdDebKredKto, EdGDatum, EdGKonto, EdGBetrag, EdGText})
        e->clear();
    CbSteuer->setEditText({});
    for (QLabel* l : {LblKonto, LblGegenKonto, LblNetto, LblSteuer, LblRefNr, LblJNr, LblPeriode, LblGKonto, LblGRefNr, LblGJNr, LblGSaldo})
        l->clear();
    farbe(LblGSaldo, "gray");
    LblCorona->hide();
    LblBeleg->hide();
    EdErledigt->setText(QStringLiteral("N"));
    CbStatus->setCurrentIndex(0);
    PnlTKonto->hide();
    PnlSelektion->hide();
    PnlAendern->hide();
    referenzNr_ = 0;
    offen_ = Decimal(0, 2);
    skonto_ = forderung_ = false;
    laden_ = false;
}

// ---- field checks -----------------------------------------------------------------------------------------

void TFrm_VAKO_Buchen::datumVerlassen() {
    if (laden_ || modus_ == QLatin1Char('I') && EdBelegDatum->text().isEmpty()) return;
    if (EdBelegDatum->text().trimmed().isEmpty()) {
        EdBelegDatum->setStyleSheet(QStringLiteral("background: #ffd0d0;"));
        return;
    }
    EdBelegDatum->setStyleSheet({});
    QDate d = datumAus(EdBelegDatum);
    if (!d.isValid()) {
        MessageService::error(QStringLiteral("ACHTUNG: ungültiges Belegdatum!\r\nBitte korrigieren Sie Ihre Eingabe!"));
        EdBelegDatum->setFocus();
        return;
    }
    if (modus_ == QLatin1Char('A') && !(d.day() == 1 && d.month() == 1)) {
        MessageService::warning(QStringLiteral("Hinweis: Anfangsbestand!\r\nAnfangsbestände sind immer zum \"01.01.\" zu buchen!\r\n"
                                               "Es wird der Jahresangang eingesetzt!"));
        d = QDate(d.year(), 1, 1);
        EdBelegDatum->setText(datumText(d));
    }
    if (d > QDate::currentDate()) {
        MessageService::error(QStringLiteral("ACHTUNG: Das Belegdatum liegt in der Zukunft!\r\nBitte korrigieren Sie Ihre Eingabe!"));
        if (dm_.GlZugriff != 99) {
            EdBelegDatum->setFocus();
            return;
        }
    }
    if (modus_ != QLatin1Char('I') && QDate::currentDate() > d.addDays(90))
        MessageService::information(QStringLiteral("ACHTUNG: Das Belegdatum liegt mehr als 3 Monate zurück!"));
    if (modus_ != QLatin1Char('I')) {
        const SteuerWahl s = steuerWahl(CbSteuer->currentText(), d, dm_);
        LblCorona->setVisible(!CbSteuer->currentText().trimmed().isEmpty() && s.coronaHinweis);
    }
}

void TFrm_VAKO_Buchen::belegNrVerlassen() {
    if (laden_ || modus_ == QLatin1Char('I') || modus_ == QLatin1Char('G')) return;
    if (EdBelegDatum->text().trimmed().isEmpty()) {
        MessageService::error(QStringLiteral("Die Eingabe des Beleg-Datums ist erforderlich!!"));
        EdBelegDatum->setFocus();
        return;
    }
    if (EdBelegNr->text().trimmed().isEmpty()) {
        MessageService::error(QStringLiteral("Die Eingabe einer Belegnummer ist erforderlich!!"));
        EdBelegNr->setFocus();
        return;
    }
    zeigeNummern();
}

void TFrm_VAKO_Buchen::zeigeNummern() {
    const QDate d = datumAus(EdBelegDatum);
    if (!d.isValid()) return;
    if (modus_ == QLatin1Char('A')) {
        LblRefNr->setText(QString::number(d.year()) + QStringLiteral("000000"));
        LblJNr->setText(QString::number(d.year()) + QStringLiteral("000000"));
        return;
    }
    try {
        const auto [ref, jnr] = journal_->naechsteNummern(d.year());
        LblRefNr->setText(QString::number(ref));
        LblJNr->setText(QString::number(jnr));
    } catch (const db::DbError&) {
        LblRefNr->clear();
        LblJNr->clear();
    }
}

void TFrm_VAKO_Buchen::kontoVerlassen() {
    if (laden_ || modus_ == QLatin1Char('I') || modus_ == QLatin1Char('G')) return;
    const QString k = EdKonto->text().trimmed();
    if (k.isEmpty()) {
        MessageService::error(kKontoPflicht);
        EdKonto->setFocus();
        return;
    }
    const WriteResult r = pruefeKonto(dm_, k);
    if (!r.ok()) {
        MessageService::warning(r.message);
        EdKonto->setFocus();
        return;
    }
    LblKonto->setText(kontoBeschriftung(dm_, k));
    const QDate d = datumAus(EdBelegDatum);
    if (modus_ == QLatin1Char('A')) {
        if (EdVorgang->text().trimmed().isEmpty()) EdVorgang->setText(QStringLiteral("Anfangsbestand ") + LblKonto->text());
        return;
    }
    try {
        if (d.isValid() && !EdBelegNr->text().trimmed().isEmpty() &&
            dm_.db().first(QStringLiteral("SELECT SLfdNr FROM ") + journal_->tabelle() + QStringLiteral(" WHERE BelegNr=? AND VKonto=? AND ") +
                               QStringLiteral("BDat>=? AND BDat<?"),
                           {EdBelegNr->text().trimmed(), k, QDateTime(d, QTime(0, 0)), QDateTime(d.addDays(1), QTime(0, 0))}))
            MessageService::warning(QStringLiteral("ACHTUNG: \r\n\r\nUnter der Beleg-Nr: \"") + EdBelegNr->text().trimmed() +
                                    QStringLiteral("\" vom \"") + datumText(d) + QStringLiteral("\" wurde bereits ein Vorgang für das Konto: \"") +
                                    k + QStringLiteral("\" gebucht!"));
    } catch (const db::DbError&) {
    }
    bool zahl = false;
    EdBelegNr->text().trimmed().toLongLong(&zahl);
    if (k.startsWith(QLatin1Char('8')) && !zahl)
        MessageService::warning(QStringLiteral("ACHTUNG: \r\n\r\nBei Zahlungseingängen auf über das System erstellte Rechnungen sind nur "
                                               "nummerische Belegnummern zugelassen!"));
    CbSteuer->setEditText(steuerVorschlag(k));
}

void TFrm_VAKO_Buchen::gegenKontoVerlassen() {
    if (laden_ || !EdGegenKonto->isEnabled() || modus_ == QLatin1Char('I')) return;
    const QString k = EdGegenKonto->text().trimmed();
    if (k.isEmpty()) {
        MessageService::error(kKontoPflicht);
        EdGegenKonto->setFocus();
        return;
    }
    const WriteResult r = pruefeKonto(dm_, k, QStringLiteral("GKonto"));
    if (!r.ok()) {
        MessageService::warning(r.message);
        EdGegenKonto->setFocus();
        return;
    }
    LblGegenKonto->setText(kontoBeschriftung(dm_, k));
    const QDate d = datumAus(EdBelegDatum);
    EdGDatum->setText(datumText(modus_ == QLatin1Char('D') || modus_ == QLatin1Char('U') ? d : QDate::currentDate()));
    EdGKonto->setText(k);
    LblGKonto->setText(LblGegenKonto->text());
}

void TFrm_VAKO_Buchen::betragVerlassen() {
    if (laden_ || modus_ == QLatin1Char('I') || modus_ == QLatin1Char('G')) return;
    const QString t = EdBetrag->text().trimmed();
    if (t.isEmpty()) {
        MessageService::error(QStringLiteral("Eingabe-FEHLER:\r\n\r\nBeim Betrag ist keine Eingabe vorhanden!"));
        EdBetrag->setFocus();
        return;
    }
    const auto b = betragAus(t);
    if (!b) {
        MessageService::error(QStringLiteral("Eingabe-FEHLER:\r\n\r\nungültige, nicht nummerische Eingabe!"));
        EdBetrag->setFocus();
        return;
    }
    EdBetrag->setText(b->toGerman(2).remove(QLatin1Char('.')));
    if (*b < Decimal(0, 2) && EdKonto->text().trimmed().startsWith(QLatin1Char('8')))
        MessageService::warning(QStringLiteral("ACHTUNG:\r\n\r\nFalls Sie einen EINGANGS-Betrag eingeben wollen,\r\n"
                                               "Sollten Sie diesen NICHT NEGATIV eingeben!"));
    if (b->isZero() && !MessageService::confirm(QStringLiteral("Eingabe-FEHLER\r\n\r\nSoll der Datensatz ohne Betrag übernommen werden?"))) {
        EdBetrag->setFocus();
        return;
    }
    if (modus_ == QLatin1Char('D') || modus_ == QLatin1Char('U') || modus_ == QLatin1Char('Z')) {
        EdGBetrag->setText(EdBetrag->text());
        EdErledigt->setText(QStringLiteral("J"));
    }
    zeigeNettoSteuer();
}

void TFrm_VAKO_Buchen::steuerVerlassen() {
    if (laden_ || modus_ == QLatin1Char('I') || modus_ == QLatin1Char('G') || modus_ == QLatin1Char('A')) return;
    const SteuerWahl s = steuerWahl(CbSteuer->currentText(), datumAus(EdBelegDatum), dm_);
    CbSteuer->setEditText(s.text);
    LblCorona->setVisible(s.coronaHinweis);
    if (s.listeZeigen) {
        CbSteuer->setFocus();
        CbSteuer->showPopup();
    }
    zeigeNettoSteuer();
}

void TFrm_VAKO_Buchen::zeigeNettoSteuer() {
    const auto b = betragAus(EdBetrag->text());
    if (!b || CbSteuer->currentText().trimmed().isEmpty()) {
        LblNetto->clear();
        LblSteuer->clear();
        return;
    }
    const SteuerWahl s = steuerWahl(CbSteuer->currentText(), datumAus(EdBelegDatum), dm_);
    const auto [n, st] = nettoUndSteuer(*b, s.satz);
    LblNetto->setText(n.toGerman(2));
    LblSteuer->setText(st.toGerman(2));
}

void TFrm_VAKO_Buchen::vorgangVerlassen() {
    if (laden_ || modus_ == QLatin1Char('I') || modus_ == QLatin1Char('G')) return;
    QWidget* nach = QApplication::focusWidget();
    const bool nachOben = nach && (nach == EdBetrag || nach == EdKonto || nach == EdGegenKonto || nach == EdBelegNr ||
                                   nach == EdBelegDatum || nach == EdFaellig || nach == EdSconto || nach == CbBuchArt ||
                                   nach->parentWidget() == BtnEnde->parentWidget());
    if (EdVorgang->text().trimmed().isEmpty() && !nachOben) {
        MessageService::error(kTextPflicht);
        EdVorgang->setFocus();
        return;
    }
    EdVorgang->setText(EdVorgang->text().replace(QLatin1Char('\''), QLatin1Char('`')));
}

void TFrm_VAKO_Buchen::gDatumVerlassen() {
    if (laden_ || modus_ != QLatin1Char('G')) return;
    if (EdGDatum->text().trimmed().isEmpty()) {
        MessageService::warning(QStringLiteral("ACHTUNG: bitte geben Sie das Datum des Zahlungsausgangs ein!"));
        EdGDatum->setFocus();
        return;
    }
    const QDate d = datumAus(EdGDatum);
    if (!d.isValid()) {
        MessageService::error(QStringLiteral("ACHTUNG: ungültige Datumseingabe!"));
        EdGDatum->setFocus();
        return;
    }
    const QDate beleg = datumAus(EdBelegDatum);
    if (beleg.isValid() && d < beleg &&
        !MessageService::confirm(QStringLiteral("ACHTUNG: Das Datum der Gegenbuchung liegt vor dem Belegdatum! Trotzdem übernehmen?"))) {
        EdGDatum->setFocus();
        return;
    }
    if (d > QDate::currentDate()) {
        MessageService::error(QStringLiteral("ACHTUNG: Das Datum der Gegenbuchung liegt in der Zukunft!\r\nBitte korrigieren Sie Ihre Eingabe!"));
        EdGDatum->setFocus();
        return;
    }
    if (QDate::currentDate() > d.addDays(90))
        MessageService::information(QStringLiteral("HINWEIS: Das Datum der Gegenbuchung liegt mehr 3 Monate zurück!"));
    try {
        LblGJNr->setText(QString::number(journal_->naechsteNummern(d.year()).second));
    } catch (const db::DbError&) {
    }
}

void TFrm_VAKO_Buchen::gKontoVerlassen() {
    if (laden_ || modus_ != QLatin1Char('G')) return;
    const QString k = EdGKonto->text().trimmed();
    if (k.isEmpty()) {
        MessageService::error(QStringLiteral("ACHTUNG: Die Eingabe des Gegen-Kontos ist zwingend erforderlich!"));
        EdGKonto->setFocus();
        return;
    }
    const WriteResult r = pruefeKonto(dm_, k, QStringLiteral("GKonto"));
    if (!r.ok()) {
        MessageService::warning(r.message);
        EdGKonto->setFocus();
        return;
    }
    LblGKonto->setText(kontoBeschriftung(dm_, k));
}

void TFrm_VAKO_Buchen::gBetragVerlassen() {
    if (laden_ || modus_ != QLatin1Char('G')) return;
    const QString t = EdGBetrag->text().trimmed();
    if (t.isEmpty()) {
        if (offen_ > Decimal(0, 2)) EdErledigt->setText(QStringLiteral("N"));
        else EdGBetrag->setStyleSheet(QStringLiteral("background: #ffd0d0;"));
        return;
    }
    EdGBetrag->setStyleSheet({});
    const auto p = betragAus(t);
    if (!p) {
        MessageService::error(QStringLiteral("ACHTUNG: ungültige, nicht nummerische Eingabe!"));
        EdGBetrag->setFocus();
        return;
    }
    EdGBetrag->setText(p->toGerman(2).remove(QLatin1Char('.')));
    // the open amount as a positive number, for receivables and payables alike
    const Decimal basis = forderung_ ? -offen_ : offen_;
    const Decimal rest = basis - p->rounded(2);
    LblGSaldo->setText(rest.toGerman(2));
    farbe(LblGSaldo, rest.isZero() ? "green" : "red");
    skonto_ = false;
    if (rest < Decimal(0, 2)) {
        if (!MessageService::confirm(QStringLiteral("Der Ausgangsbetrag ist GRÖSSER als der Belegbetrag! Trotzdem übernehmen?"))) {
            EdGBetrag->setFocus();
            return;
        }
        EdErledigt->setText(QStringLiteral("N"));
    } else if (rest > Decimal(0, 2)) {
        if (!MessageService::confirm(QStringLiteral("Der Ausgangsbetrag ist KLEINER als der Belegbetrag! Trotzdem übernehmen?"))) {
            EdGBetrag->setFocus();
            return;
        }
        skonto_ = MessageService::confirm(QStringLiteral("Soll die Differenz von > ") + rest.toGerman(2) +
                                          QStringLiteral(" < als Sconto gebucht werden?"));
        EdErledigt->setText(skonto_ ? QStringLiteral("J") : QStringLiteral("N"));
    } else {
        EdErledigt->setText(QStringLiteral("J"));
    }
}

void TFrm_VAKO_Buchen::schlageZahlungVor() {
    const ZahlVorschlag z = zahlungsVorschlag(offen_, forderung_, betragAus(EdSconto->text()), datumAus(EdFaellig));
    EdGBetrag->setText(z.zahlung.toGerman(2).remove(QLatin1Char('.')));
    skonto_ = z.skonto;
    LblGSaldo->setText(z.rest.toGerman(2));
    farbe(LblGSaldo, z.rest.isZero() ? "green" : "red");
}

// ---- list, T-account, loading -------------------------------------------------------------------------------

void TFrm_VAKO_Buchen::ladeListe(bool datumsFilter, bool ersteZeile) {
    ListenFilter f;
    f.refSuche = EdRefSuche->isVisible() ? EdRefSuche->text() : QString();
    f.selektion = selektion_;
    if (selektion_) {
        f.belegVon = DtBelegVon->date();
        f.belegBis = DtBelegBis->date();
        f.kontoVon = EdKontoVon->text();
        f.kontoBis = EdKontoBis->text();
        f.betragVon = betragAus(EdBetragVon->text());
        f.betragBis = betragAus(EdBetragBis->text());
        f.vorgang = EdSelVorgang->text();
        if (CbBuchDat->isChecked()) f.buchDatum = DtBuchDat->date();
        f.sortierung = CbSortierung->currentIndex() + 1;
    }
    f.datumsFilter = datumsFilter;
    f.belegDatum = datumAus(EdBelegDatum);
    f.belegNr = EdBelegNr->text();
    f.art = artBuchstabe();
    f.nurOffene = modus_ == QLatin1Char('G');
    liste_->setQuery(journalListe(dm_, journal_->tabelle(), f));   // a failing list stays empty
    PnlListe->show();
    const int n = liste_->rowCount();
    if (n == 0) return;
    int ziel = 0;
    if (!ersteZeile) {
        try {
            ziel = listenPosition(dm_, liste_->query(), f.belegDatum, n);
        } catch (const db::DbError&) {
            ziel = n - 1;
        }
    }
    GridJournal->selectRow(ziel);
}

std::optional<db::Row> TFrm_VAKO_Buchen::gewaehlteZeile() const {
    const QModelIndex i = GridJournal->currentIndex();
    if (!i.isValid() || i.row() >= liste_->rowCount()) return std::nullopt;
    return liste_->row(i.row());
}

std::optional<db::Row> TFrm_VAKO_Buchen::frischeZeile() const {
    // read again: another workstation may have closed the period or cancelled it meanwhile
    const auto z = gewaehlteZeile();
    if (!z) return std::nullopt;
    try {
        if (auto neu = dm_.db().first(QStringLiteral("SELECT * FROM ") + journal_->tabelle() + QStringLiteral(" WHERE SLfdNr=?"),
                                      {z->toLongLong(QStringLiteral("SLfdNr"))}))
            return neu;
    } catch (const db::DbError&) {
    }
    return z;
}

void TFrm_VAKO_Buchen::zeileGewaehlt() {
    const auto z = gewaehlteZeile();
    if (!z) return;
    zeigeTKonto(z->toLongLong(QStringLiteral("ReferenzNr")), z->str(QStringLiteral("VKonto")));
    LblBeleg->setVisible(QFileInfo::exists(belegDatei(rechDir_, *z, konten_.wert(QStringLiteral("KontoFord")))));
}

void TFrm_VAKO_Buchen::zeigeTKonto(qint64 referenzNr, const QString& konto) {
    TKonto t;
    try {
        t = tKonto(dm_, journal_->tabelle(), referenzNr, konto);
    } catch (const db::DbError&) {
        return;
    }
    if (const auto z = gewaehlteZeile())
        LblTKontoTitel->setText(datumText(z->date(QStringLiteral("BDat"))) + QStringLiteral(": ") + z->str(QStringLiteral("BelegNr")) +
                                QStringLiteral(" - ") + QString::number(z->toLongLong(QStringLiteral("ReferenzNr"))));
    GridTKonto->setRowCount(int(t.zeilen.size()));
    for (int i = 0; i < t.zeilen.size(); ++i) {
        const TKonto::Zeile& z = t.zeilen.at(i);
        const QStringList werte{z.konto,
                                z.gKonto,
                                z.soll.isZero() ? QString() : z.soll.toGerman(2),
                                z.soll.isZero() ? z.haben.toGerman(2) : QString(),
                                datumText(z.belegDat),
                                z.buchDat.toString(QStringLiteral("dd.MM.yyyy hh:mm")),
                                QString::number(z.jnr),
                                QString::number(z.refNr)};
        for (int c = 0; c < werte.size(); ++c) {
            auto* item = new QTableWidgetItem(werte.at(c));
            if (c == 2 || c == 3) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (c == 1) item->setForeground(QColor(160, 160, 160));
            if (z.geloescht) {
                QFont f = item->font();
                f.setStrikeOut(true);
                item->setFont(f);
            }
            GridTKonto->setItem(i, c, item);
        }
    }
    LblSaldo->setText(t.saldoText());
    PnlTKonto->setStyleSheet(t.storniert ? QStringLiteral("QFrame#PnlTKonto { background: #ffff99; }") : QString());
    farbe(LblSaldo, t.storniert ? "black" : t.ausgeglichen() ? "green" : "red");
    offen_ = t.offen;
    PnlTKonto->show();
}

void TFrm_VAKO_Buchen::zeileAktiviert(int row) {
    if (row < 0 || row >= liste_->rowCount()) return;
    const db::Row z = liste_->row(row);
    GridJournal->selectRow(row);
    PnlSelektion->hide();
    if (artBuchstabe() == QLatin1Char('G')) {
        const QString m = gegenbuchungGesperrt(dm_, rechnungTabelle(), z);
        if (!m.isEmpty()) {
            MessageService::warning(QStringLiteral("ACHTUNG: \r\n\r\n") + m + QStringLiteral("\r\n-> Es wird in den Info-Modus gewechselt."));
            setzeModus(QLatin1Char('I'));
        } else {
            setzeModus(QLatin1Char('G'));
        }
    } else {
        setzeModus(QLatin1Char('I'));
    }
    if (dm_.GlBetriebe && CbBetrieb->isVisible() && z.str(QStringLiteral("Betrieb")) == QStringLiteral("P"))
        CbBetrieb->setEditText(QStringLiteral("P  Privat, Verm."));
    ladeVorgang(z);
}

void TFrm_VAKO_Buchen::ladeVorgang(const db::Row& zeile) {
    const qint64 ref = zeile.toLongLong(QStringLiteral("ReferenzNr"));
    zeigeTKonto(ref, zeile.str(QStringLiteral("VKonto")));
    db::Rows rows;
    try {
        db::Conditions w(dm_.db().dialect());
        w.equals(QStringLiteral("ReferenzNr"), ref);
        if (ref % kJahrBand == 0) w.equals(QStringLiteral("VKonto"), zeile.str(QStringLiteral("VKonto")).trimmed());
        rows = dm_.db().select(QStringLiteral("SELECT * FROM ") + journal_->tabelle() + w.where() + QStringLiteral(" ORDER BY JournalNr"), w.binds());
    } catch (const db::DbError&) {
        return;
    }
    if (rows.isEmpty()) return;
    db::Row q = rows.first();
    for (const db::Row& r : rows)
        if (r.str(QStringLiteral("BuchKZ")).trimmed().toUpper() == QStringLiteral("P")) {
            q = r;
            break;
        }
    laden_ = true;
    referenzNr_ = ref;
    forderung_ = q.str(QStringLiteral("VKonto")).trimmed().startsWith(QStringLiteral("14"));
    EdBelegDatum->setText(datumText(q.date(QStringLiteral("BDat"))));
    EdBelegNr->setText(q.str(QStringLiteral("BelegNr")));
    EdBetrag->setText(Decimal::fromDb(q.value(QStringLiteral("Betrag")), 2).toGerman(2).remove(QLatin1Char('.')));
    LblRefNr->setText(QString::number(ref));
    LblJNr->setText(QString::number(q.toLongLong(QStringLiteral("JournalNr"))));
    EdFaellig->setText(datumText(q.date(QStringLiteral("Faellig"))));
    EdSconto->setText(q.isNull(QStringLiteral("Sconto")) ? QString() : Decimal::fromDb(q.value(QStringLiteral("Sconto")), 2).toGerman(2));
    EdKonto->setText(q.str(QStringLiteral("VKonto")).trimmed());
    LblKonto->setText(kontoBeschriftung(dm_, EdKonto->text()));
    EdGegenKonto->setText(q.str(QStringLiteral("GKonto")).trimmed());
    LblGegenKonto->setText(kontoBeschriftung(dm_, EdGegenKonto->text()));
    EdVorgang->setText(q.str(QStringLiteral("Vorgang")));
    EdDebKredName->setText(q.str(QStringLiteral("DebKredName")));
    EdDebKredKto->setText(q.str(QStringLiteral("DebKredKto")));
    if (!q.isNull(QStringLiteral("Steuer"))) {
        const SteuerWahl s = steuerWahl(Decimal::fromDb(q.value(QStringLiteral("Steuer")), 2).toString(), q.date(QStringLiteral("BDat")), dm_);
        CbSteuer->setEditText(s.text);
        LblCorona->setVisible(s.coronaHinweis);
    }
    zeigeNettoSteuer();
    const QString erl = q.str(QStringLiteral("ErlKz")).trimmed().toUpper();
    CbStatus->setCurrentIndex(erl == QStringLiteral("J") ? 1 : erl == QStringLiteral("S") ? 2 : 0);
    const QString stempel = zeile.str(QStringLiteral("Periodenabschl"));
    LblPeriode->setText(stempel.isEmpty() ? QString() : QStringLiteral("Periodenabschluss ") + datumText(zeile.date(QStringLiteral("Periodenabschl"))));
    LblBeleg->setVisible(QFileInfo::exists(belegDatei(rechDir_, zeile, konten_.wert(QStringLiteral("KontoFord")))));
    if (modus_ == QLatin1Char('G')) {
        LblGRefNr->setText(QString::number(ref));
        EdGText->setText(q.str(QStringLiteral("Vorgang")));
        EdGDatum->setText(datumText(QDate::currentDate()));
        schlageZahlungVor();
        EdErledigt->setText(QStringLiteral("J"));
        try {
            LblGJNr->setText(QString::number(journal_->naechsteNummern(QDate::currentDate().year()).second));
        } catch (const db::DbError&) {
        }
    }
    laden_ = false;
    sperre(true, modus_ != QLatin1Char('G'));
    PnlListe->hide();
    if (modus_ == QLatin1Char('G')) {
        if (offen_.isZero()) MessageService::information(QStringLiteral("ACHTUNG: \r\n\r\nDer Vorgang ist bereits ausgebucht!!!"));
        EdGDatum->setFocus();
    }
}

QString TFrm_VAKO_Buchen::rechnungTabelle() const {
    const QString db = dm_.GlAktDBName.trimmed();
    return db.isEmpty() ? QStringLiteral("VAKO062") : db::Resolver(dm_.db()).inDatabase(db, QStringLiteral("VAKO062"));
}

// ---- commands -----------------------------------------------------------------------------------------------

BuchEingabe TFrm_VAKO_Buchen::eingabe() const {
    BuchEingabe e;
    e.art = modus_;
    e.betriebNoetig = CbBetrieb->isVisible();
    e.betrieb = CbBetrieb->currentText();
    e.betriebKz = CbBetrieb->isVisible() && CbBetrieb->currentText().trimmed().startsWith(QLatin1Char('P')) ? QStringLiteral("P") : QString();
    e.belegDatum = datumAus(EdBelegDatum);
    e.belegNr = EdBelegNr->text().trimmed().toUpper();
    e.konto = EdKonto->text().trimmed();
    e.gegenKonto = EdGegenKonto->text().trimmed();
    e.brutto = betragAus(EdBetrag->text());
    e.steuerFeld = CbSteuer->currentText();
    e.faellig = datumAus(EdFaellig);
    e.sconto = betragAus(EdSconto->text());
    e.text = EdVorgang->text().replace(QLatin1Char('\''), QLatin1Char('`'));
    e.debKredName = EdDebKredName->text();
    e.debKredKto = EdDebKredKto->text();
    e.referenzNr = referenzNr_;
    e.gDatum = datumAus(EdGDatum);
    e.gKonto = EdGKonto->text().trimmed();
    e.gBetrag = betragAus(EdGBetrag->text());
    e.gText = EdGText->text().replace(QLatin1Char('\''), QLatin1Char('`'));
    e.skontoAkzeptiert = skonto_;
    if (modus_ == QLatin1Char('Z')) {
        e.gDatum = e.belegDatum;
        e.gKonto = e.gegenKonto;
        e.gBetrag = e.brutto;
        if (e.gText.trimmed().isEmpty()) e.gText = e.text;
    }
    return e;
}

void TFrm_VAKO_Buchen::speichern() {
    if (!QStringLiteral("RADUZG").contains(modus_)) return;
    BuchEingabe e = eingabe();
    const QStringList m = pruefeEingabe(e);
    if (!m.isEmpty()) {
        MessageService::error(eingabeHinweis(m));
        if (m.contains(QStringLiteral("Der Steuersatz ist nicht eingegeben."))) CbSteuer->showPopup();
        return;
    }
    const Gebucht g = buche(dm_, *journal_, e, konten_);
    if (!g.ok()) {
        if (g.status == WriteResult::Status::Refused) {
            MessageService::warning(g.message);
            QLineEdit* feld = g.field == QStringLiteral("GKonto") ? (modus_ == QLatin1Char('G') ? EdGKonto : EdGegenKonto)
                              : g.field == QStringLiteral("Betrag") ? EdBetrag
                              : g.field == QStringLiteral("BDat")   ? EdBelegDatum
                                                                    : EdKonto;
            feld->setFocus();
        } else {
            core::zeigeSchreibFehler(g);
        }
        return;
    }
    dm_.GlModify = true;
    const qint64 ref = g.referenzNr;
    ladeListe(false);
    // the transaction just written is the row shown
    waehleReferenz(ref, e.konto);
    zeigeTKonto(ref, e.konto);
    PnlListe->hide();
    if (CbEigenbeleg->isChecked())
        if (const auto z = primaerZeile(ref, e.konto)) druckeBeleg(*z);
    if (MessageService::confirm(QStringLiteral("Verarbeitungsfrage:\r\n\r\nWeiteren Buchungsvorgang erfassen?"))) {
        const QChar art = modus_;
        leereFelder();
        setzeModus(art == QLatin1Char('G') ? QLatin1Char('G') : art);
        CbBuchArt->setFocus();
    } else {
        accept();
    }
}

void TFrm_VAKO_Buchen::abbruch() {
    PnlTKonto->hide();
    if (modus_ == QLatin1Char('I')) {
        if (PnlListe->isVisible()) leereFelder();
        else ladeListe(false);
        GridJournal->setFocus();
        return;
    }
    if (!EdBelegDatum->text().trimmed().isEmpty() && !MessageService::confirm(kVerwerfen)) return;
    setzeModus(QLatin1Char('I'));
    leereFelder();
    CbBuchArt->setFocus();
}

void TFrm_VAKO_Buchen::ende() {
    if (modus_ == QLatin1Char('I') || modus_ == QLatin1Char('L')) {
        QDialog::reject();
        return;
    }
    if (!EdBetrag->text().trimmed().isEmpty() && !MessageService::confirm(kVerwerfen)) return;
    QDialog::reject();
}

void TFrm_VAKO_Buchen::reject() {
    // Escape and the window's close box ask like "Ende"
    if (modus_ == QLatin1Char('X')) {
        aenderPanelSchliessen();
        return;
    }
    ende();
}

void TFrm_VAKO_Buchen::aendern() {
    const auto z = frischeZeile();
    if (!z) return;
    setzeModus(QLatin1Char('E'));
    if (!z->isNull(QStringLiteral("Periodenabschl"))) {
        MessageService::information(QStringLiteral("Bitte beachten Sie: \r\n\r\n") +
                                    periodenText(z->dateTime(QStringLiteral("Periodenabschl")).toString(QStringLiteral("dd.MM.yyyy hh:mm"))) +
                                    QStringLiteral("\r\nDiese Buchung kann nicht mehr geändert werden!"));
        setzeModus(QLatin1Char('I'));
        return;
    }
    const QString erl = z->str(QStringLiteral("ErlKz")).trimmed().toUpper();
    if (erl == QStringLiteral("J")) MessageService::information(QStringLiteral("Bitte beachten Sie: \r\n\r\n--> Der Vorgang ist bereits ERLEDIGT!"));
    if (erl == QStringLiteral("S")) MessageService::information(QStringLiteral("Bitte beachten Sie: \r\n\r\n--> Der Vorgang ist STORNIERT!"));
    const qint64 ref = z->toLongLong(QStringLiteral("ReferenzNr"));
    try {
        aenderVorher_ = aenderZeilen(dm_, journal_->tabelle(), ref);
    } catch (const db::DbError&) {
        aenderVorher_.clear();
    }
    if (ref % kJahrBand == 0) {
        const QString k = z->str(QStringLiteral("VKonto")).trimmed();
        aenderVorher_.removeIf([&k](const AenderZeile& a) { return a.vKonto != k; });
    }
    if (aenderVorher_.isEmpty()) return;
    referenzNr_ = ref;
    LblAendRef->setText(QStringLiteral("Referenz-Nummer: ") + QString::number(ref));
    GridAendern->setRowCount(int(aenderVorher_.size()));
    for (int i = 0; i < aenderVorher_.size(); ++i) {
        const AenderZeile& a = aenderVorher_.at(i);
        const QStringList w{QString::number(a.sLfdNr), datumText(a.bDat), a.belegNr, a.betrag.toGerman(2).remove(QLatin1Char('.')), a.vorgang,
                            a.vKonto, a.gKonto, a.steuer ? a.steuer->toGerman(2) : QString(), a.stKz ? QString::number(*a.stKz) : QString()};
        for (int c = 0; c < w.size(); ++c) GridAendern->setItem(i, c, new QTableWidgetItem(w.at(c)));
    }
    PnlListe->hide();
    PnlAendern->show();
    setzeModus(QLatin1Char('X'));
}

void TFrm_VAKO_Buchen::aenderungBuchen() {
    GridAendern->setCurrentIndex({});   // an open cell editor hands its text over first
    QList<AenderZeile> neu;
    for (int i = 0; i < GridAendern->rowCount(); ++i) {
        AenderZeile a = aenderVorher_.value(i);
        auto text = [&](int c) { return GridAendern->item(i, c) ? GridAendern->item(i, c)->text().trimmed() : QString(); };
        a.bDat = QDate::fromString(text(1), QStringLiteral("dd.MM.yyyy"));
        a.belegNr = text(2).toUpper();
        const auto b = betragAus(text(3));
        if (!b) {
            MessageService::error(QStringLiteral("Eingabe-FEHLER:\r\n\r\nZeile %1, Betrag: ungültige, nicht nummerische Eingabe!").arg(i + 1));
            return;
        }
        a.betrag = *b;
        a.vorgang = text(4).replace(QLatin1Char('\''), QLatin1Char('`'));
        a.vKonto = text(5);
        a.gKonto = text(6);
        a.steuer = betragAus(text(7));
        bool ok = false;
        const int kz = text(8).toInt(&ok);
        a.stKz = ok ? std::optional<int>(kz) : std::nullopt;
        if (!a.bDat.isValid()) {
            MessageService::error(QStringLiteral("Eingabe-FEHLER:\r\n\r\nZeile %1, B-Datum: ungültiges Datum!").arg(i + 1));
            return;
        }
        const WriteResult k = pruefeKonto(dm_, a.vKonto);
        if (!k.ok()) {
            MessageService::warning(QStringLiteral("Zeile %1, V-Konto:\r\n").arg(i + 1) + k.message);
            return;
        }
        neu << a;
    }
    const Gebucht g = accounting::aendern(dm_, *journal_, referenzNr_, neu);
    if (!g.ok()) {
        if (g.status == WriteResult::Status::Refused) MessageService::warning(g.message);
        else core::zeigeSchreibFehler(g);
        return;
    }
    dm_.GlModify = true;
    if (g.referenzNr != 0 && g.referenzNr != referenzNr_)
        MessageService::information(QStringLiteral("Die Buchung %1 wurde storniert und als %2 neu gebucht.").arg(referenzNr_).arg(g.referenzNr));
    if (g.referenzNr != 0) referenzNr_ = g.referenzNr;
    aenderPanelSchliessen();
}

void TFrm_VAKO_Buchen::aenderPanelSchliessen() {
    PnlAendern->hide();
    setzeModus(QLatin1Char('I'));
    ladeListe(false);
    waehleReferenz(referenzNr_, {});
}

void TFrm_VAKO_Buchen::waehleReferenz(qint64 ref, const QString& konto) {
    // the list stands on the last row of the voucher date: the transaction is near it, never far
    const int von = GridJournal->currentIndex().row();
    if (von < 0) return;
    for (int d = 0; d < 200; ++d)
        for (int i : {von - d, von + d}) {
            if (i < 0 || i >= liste_->rowCount()) continue;
            const db::Row& r = liste_->row(i);
            if (r.toLongLong(QStringLiteral("ReferenzNr")) == ref &&
                (konto.isEmpty() || ref % kJahrBand != 0 || r.str(QStringLiteral("VKonto")).trimmed() == konto.trimmed())) {
                GridJournal->selectRow(i);
                return;
            }
        }
}

std::optional<db::Row> TFrm_VAKO_Buchen::primaerZeile(qint64 ref, const QString& konto) const {
    try {
        db::Conditions w(dm_.db().dialect());
        w.equals(QStringLiteral("ReferenzNr"), ref);
        if (ref % kJahrBand == 0) w.equals(QStringLiteral("VKonto"), konto.trimmed());
        const db::Rows rows =
            dm_.db().select(QStringLiteral("SELECT * FROM ") + journal_->tabelle() + w.where() + QStringLiteral(" ORDER BY JournalNr"), w.binds());
        for (const db::Row& r : rows)
            if (r.str(QStringLiteral("BuchKZ")).trimmed().toUpper().startsWith(QLatin1Char('P'))) return r;
        if (!rows.isEmpty()) return rows.first();
    } catch (const db::DbError&) {
    }
    return std::nullopt;
}

void TFrm_VAKO_Buchen::storno() {
    const auto z = frischeZeile();
    if (!z) return;
    const qint64 ref = z->toLongLong(QStringLiteral("ReferenzNr"));
    if (!z->isNull(QStringLiteral("Periodenabschl"))) {
        MessageService::warning(periodenText(z->dateTime(QStringLiteral("Periodenabschl")).toString(QStringLiteral("dd.MM.yyyy hh:mm"))) +
                                QStringLiteral("\r\nDas STORNIEREN dieses Satzes kann nicht mehr durchgeführt werden!"));
        return;
    }
    if (!MessageService::confirm(stornoFrage(z->date(QStringLiteral("BDat")), z->str(QStringLiteral("BelegNr")), ref))) return;
    const Gebucht g = journal_->stornieren(ref, QDate::currentDate(), z->str(QStringLiteral("VKonto")));
    if (!g.ok()) {
        if (g.status == WriteResult::Status::Refused) MessageService::warning(g.message);
        else core::zeigeSchreibFehler(g);
        return;
    }
    dm_.GlModify = true;
    leereFelder();
    setzeModus(QLatin1Char('I'));
    PnlTKonto->hide();
    ladeListe(false);
}

void TFrm_VAKO_Buchen::loeschen() {
    const auto z = frischeZeile();
    if (!z) return;
    const qint64 ref = z->toLongLong(QStringLiteral("ReferenzNr"));
    setzeModus(QLatin1Char('L'));
    PnlTKonto->hide();
    auto zurueck = [this] { setzeModus(QLatin1Char('I')); };
    if (!z->isNull(QStringLiteral("Periodenabschl"))) {
        MessageService::warning(QStringLiteral("Verarbeitungs-Hinweis:\r\n\r\nDer Buchungsvorgang wurde schon mit der Periode >") +
                                z->dateTime(QStringLiteral("Periodenabschl")).toString(QStringLiteral("dd.MM.yyyy hh:mm")) +
                                QStringLiteral("< abgeschlossen\r\nDas Löschen dieses Satzes kann nicht mehr durchgeführt werden!\r\n\r\n"
                                               "Bitte füren Sie eine Korrekturbuchung durch!"));
        return zurueck();
    }
    const WriteResult e = loeschenErlaubt(dm_, *journal_, ref);
    if (!e.ok()) {
        if (e.status == WriteResult::Status::Refused) MessageService::warning(e.message);
        else core::zeigeSchreibFehler(e);
        return zurueck();
    }
    if (!MessageService::confirm(loeschFrageBuchung(z->date(QStringLiteral("BDat")), z->str(QStringLiteral("BelegNr")), ref))) return zurueck();
    const WriteResult r = journal_->loeschen(ref, z->str(QStringLiteral("VKonto")));
    if (!r.ok()) {
        if (r.status == WriteResult::Status::Refused) MessageService::warning(r.message);
        else core::zeigeSchreibFehler(r);
        return zurueck();
    }
    dm_.GlModify = true;
    ladeListe(true, true);
    setzeModus(QLatin1Char('I'));
    leereFelder();
}

void TFrm_VAKO_Buchen::suchen() {
    if (dm_.GlBetriebe && CbBetrieb->isVisible() && CbBetrieb->currentText().trimmed().isEmpty()) return;
    DtBelegVon->setDate(QDate(QDate::currentDate().year(), 1, 1));
    DtBelegBis->setDate(QDate::currentDate());
    DtBuchDat->setDate(QDate::currentDate());
    CbBuchDat->setChecked(false);
    DtBuchDat->setEnabled(false);
    CbSortierung->setCurrentIndex(0);
    PnlSelektion->show();
}

void TFrm_VAKO_Buchen::selektionSetzen() {
    selektion_ = true;
    ladeListe();
}

void TFrm_VAKO_Buchen::beleg() {
    const auto z = gewaehlteZeile();
    if (!z) return;
    const QString datei = belegDatei(rechDir_, *z, konten_.wert(QStringLiteral("KontoFord")));
    if (QFileInfo::exists(datei)) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        platform::openWithAssociatedProgram(datei);
        QApplication::restoreOverrideCursor();
        return;
    }
    if (MessageService::confirm(kKeinBelegFrage)) druckeBeleg(*z);
}

void TFrm_VAKO_Buchen::druckeBeleg(const db::Row& zeile) {
    const QString forderung = konten_.wert(QStringLiteral("KontoFord"));
    const QString pfad = eigenbelegDatei(rechDir_, zeile, forderung);
    report::Report r;
    r.setTitle(QFileInfo(pfad).fileName()).setAuthor(QStringLiteral("quorvik"));
    eigenbelegReport(r, dm_, zeile);
    r.setRows(db::Rows{zeile});
    report::PreviewDialog vorschau(report::layout(r), this);
    vorschau.setPdfFileName(pfad);
    vorschau.exec();
    if (!vorschau.pdfPath().isEmpty()) return;   // stored from the preview already
    if (!MessageService::confirm(kBelegAlsPdfFrage)) return;
    QString datei;
    const WriteResult w = eigenbelegSpeichern(dm_, rechDir_, zeile, forderung, &datei);
    if (!w.ok()) MessageService::error(w.message);
    else LblBeleg->show();
}

void TFrm_VAKO_Buchen::debKredSuchen() {
    if (!core::Funktions_Zugriff(dm_, QStringLiteral("Debitoren/Kreditoren-Verwaltung"))) return;
    const core::KundIdentErg e = core::pickContact(this, dm_, QLatin1Char(' '), QLatin1Char('U'), false, EdDebKredKto->text());
    if (e.Erg_LfdNr == 0) return;
    EdDebKredName->setText(e.Erg_SName);
    EdDebKredKto->setText(QString::number(e.Erg_LfdNr));
}

void TFrm_VAKO_Buchen::infoKonten() { PnlStdKonten->show(); }

} // namespace accounting
