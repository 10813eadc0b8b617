/*
 * Runs the dialog that counts and lists the inspections of a period on three pages: key figures,
 * inspections, customers. A changed date goes through auswahlGeaendert(), which refills the combo
 * lists and then calls seiteNeu() for the visible page; a finished combo entry goes to seiteNeu()
 * directly. The page functions have zeitraumGut() settle the dates, then pass auswahl() to the
 * query functions. b_sel_kd says that the customer table still fits the selection, and fuelle_
 * mutes the combo signals during a refill. exportCsv() writes the inspection list to a file.
 */
#include "reports/PrfUebersicht_form.h"

#include "core/DataModule.h"
#include "core/DatumFeld_form.h"
#include "core/FormBits_form.h"
#include "core/Grid_form.h"
#include "core/WindowRegistry.h"
#include "platform/MessageService.h"
#include "platform/PathMapping.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace reports {

namespace {

const QString kZeitraumFalsch = QStringLiteral("Hinweis:\r\n\r\nDas Datum „von“ liegt nach dem Datum „bis“.\r\nBitte den Zeitraum berichtigen.");
const QString kZeitraumFehlt = QStringLiteral("Hinweis:\r\n\r\nBitte „Datum von“ und „bis“ angeben.");

// NoInsert lets a typed text act as a filter without becoming an entry of the list.
QComboBox* prfKombo(const QString& name) {
    auto* c = new QComboBox;
    c->setObjectName(name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMinimumContentsLength(18);
    return c;
}

// The item has no owner until setItem() hands it to the table.
QTableWidgetItem* prfZelle(const QString& t, Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* i = new QTableWidgetItem(t);
    i->setTextAlignment(a);
    return i;
}

// Waits with the hourglass and the hint, as long as the object lives.
struct PrfWarten {
    // The statements that follow block the event loop, so processEvents() paints the label before
    // they start. User input is held back meanwhile, so no click can start a second query from
    // within this call.
    explicit PrfWarten(QLabel* h, const QString& text) : h_(h) {
        h_->setText(text);
        h_->show();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // Runs on each way out of the block, also by return or exception, so cursor and hint are not
    // left behind. The label is borrowed and has to outlive the object.
    ~PrfWarten() {
        QApplication::restoreOverrideCursor();
        h_->hide();
    }
    QLabel* h_;
};

} // namespace

TFrm_PrfUebersicht::TFrm_PrfUebersicht(core::TDataModule01& dm, QWidget* AOwner) : QDialog(AOwner), dm_(dm) {
    setObjectName(QStringLiteral("Frm_PrfUebersicht"));
    setWindowTitle(QStringLiteral("Übersicht durchgeführte Kontrollen"));
    // The context is read first, as the columns of the list and the state of the customer combo
    // depend on it.
    k_ = prfKontext(dm_);

    auto* auswahl = new QGridLayout;
    EdAnzPrfVon = new core::DatumFeld(QStringLiteral("EdAnzPrfVon"));
    EdAnzPrfBis = new core::DatumFeld(QStringLiteral("EdAnzPrfBis"));
    EdAnzPrfVon->setMaxLength(10);
    EdAnzPrfBis->setMaxLength(10);
    core::addFeld(auswahl, 0, 0, QStringLiteral("Datum von"), EdAnzPrfVon);
    core::addFeld(auswahl, 0, 2, QStringLiteral("bis"), EdAnzPrfBis);
    CBAtr = prfKombo(QStringLiteral("CBAtr"));
    CBKunde = prfKombo(QStringLiteral("CBKunde"));
    CBPruefer = prfKombo(QStringLiteral("CBPruefer"));
    core::addFeld(auswahl, 1, 0, QStringLiteral("Auftrag:"), CBAtr);
    core::addFeld(auswahl, 1, 2, QStringLiteral("Mandant:"), CBKunde);
    core::addFeld(auswahl, 1, 4, QStringLiteral("Prüfer:"), CBPruefer);
    auto* qz = new QHBoxLayout;
    Quartale = new QButtonGroup(this);
    // The position in this list is the button's id and so the index that quartalGewaehlt() gets: 0
    // to 3 are quarters, 4 is the year.
    const QStringList qn{QStringLiteral("Q I"), QStringLiteral("Q II"), QStringLiteral("Q III"), QStringLiteral("Q VI"), QStringLiteral("Jahr")};
    for (int i = 0; i < qn.size(); ++i) {
        auto* b = new QRadioButton(qn.at(i));
        b->setObjectName(QStringLiteral("RBQ%1").arg(i));
        Quartale->addButton(b, i);
        qz->addWidget(b);
    }
    qz->addStretch();
    auswahl->addLayout(qz, 0, 4, 1, 2);
    CBKunde->setEnabled(k_.mitKunden);

    Seiten = new QTabWidget;
    Seiten->setObjectName(QStringLiteral("PageControl1"));
    // Three rows for the three figures that ermittlePrfAnz() writes; the two have to be changed
    // together.
    AdvSG_PrfAnz = new QTableWidget(3, 3);
    AdvSG_PrfAnz->setObjectName(QStringLiteral("AdvSG_PrfAnz"));
    AdvSG_PrfAnz->horizontalHeader()->hide();
    AdvSG_PrfAnz->verticalHeader()->hide();
    AdvSG_PrfAnz->setEditTriggers(QAbstractItemView::NoEditTriggers);
    AdvSG_PrfAnz->verticalHeader()->setDefaultSectionSize(40);
    AdvSG_PrfAnz->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    AdvSG_PrfAnz->setColumnWidth(1, 160);
    AdvSG_PrfAnz->setColumnWidth(2, 40);
    Seiten->addTab(AdvSG_PrfAnz, QStringLiteral("Kennzahlen"));
    AdvSG_PlatzListe = new QTableView;
    AdvSG_PlatzListe->setObjectName(QStringLiteral("AdvSG_PlatzListe"));
    Qry_Liste = new core::GridModel(dm_.db(), this);
    Qry_Liste->setColumns(pruefSpalten(k_.mitKunden));
    core::setupGridView(AdvSG_PlatzListe, Qry_Liste);
    Seiten->addTab(AdvSG_PlatzListe, QStringLiteral("Überprüfungen"));
    AdvSG_Kunden = new QTableWidget(0, 4);
    AdvSG_Kunden->setObjectName(QStringLiteral("AdvSG_Kunden"));
    AdvSG_Kunden->setHorizontalHeaderLabels(
        {QStringLiteral("Kunden-Id"), QStringLiteral("Kunde"), QStringLiteral("Platz-/Objektanz."), QStringLiteral("Überprüfungen")});
    AdvSG_Kunden->setEditTriggers(QAbstractItemView::NoEditTriggers);
    AdvSG_Kunden->setSelectionBehavior(QAbstractItemView::SelectRows);
    AdvSG_Kunden->verticalHeader()->hide();
    AdvSG_Kunden->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    Seiten->addTab(AdvSG_Kunden, QStringLiteral("Kunden/Mandanten"));

    PHinweis = new QLabel;
    PHinweis->setObjectName(QStringLiteral("PHinweis"));
    PHinweis->setStyleSheet(QStringLiteral("background:#FFFF80; padding:4px; font-weight:bold"));
    PHinweis->hide();
    Btn_CSV = core::knopf(QStringLiteral("Btn_CSV"), QStringLiteral("Überprüfungen als CSV"));
    BtnSchliessen = core::knopf(QStringLiteral("BtnSchliessen"), QStringLiteral("Schließen"), QStringLiteral("Ermittlungsfenster schliessen"));
    PZaehler = new QLabel;
    PZaehler->setObjectName(QStringLiteral("PZaehler"));
    auto* unten = new QHBoxLayout;
    unten->addWidget(Btn_CSV);
    unten->addWidget(PHinweis);
    unten->addStretch();
    unten->addWidget(PZaehler);
    unten->addWidget(BtnSchliessen);

    auto* l = new QVBoxLayout(this);
    l->addLayout(auswahl);
    l->addWidget(Seiten, 1);
    l->addLayout(unten);
    move(100, 50);
    resize(900, 400);

    // The dates are set before the signals are connected, so filling them does not start
    // auswahlGeaendert() on a half-built dialog.
    EdAnzPrfVon->setDatum(QDate(QDate::currentDate().year(), 1, 1));
    EdAnzPrfBis->setDatum(QDate(QDate::currentDate().year(), 12, 31));

    connect(BtnSchliessen, &QPushButton::clicked, this, &QDialog::reject);
    connect(Btn_CSV, &QPushButton::clicked, this, [this] { exportCsv(); });
    connect(EdAnzPrfVon, &core::DatumFeld::datumGeaendert, this, [this] { auswahlGeaendert(); });
    connect(EdAnzPrfBis, &core::DatumFeld::datumGeaendert, this, [this] { auswahlGeaendert(); });
    connect(Quartale, &QButtonGroup::idClicked, this, [this](int id) { quartalGewaehlt(id); });
    // During typing just the customer page is marked stale; the query waits for a choice or the
    // end of the editing. `fuelle_` keeps a refill by versorgKomboboxen() from passing for user
    // input.
    for (QComboBox* c : {CBAtr, CBKunde, CBPruefer}) {
        connect(c, &QComboBox::currentTextChanged, this, [this] {
            if (!fuelle_) {
                b_sel_kd = false;
            }
        });
        // a choice from the list, or Enter / leaving after typing
        connect(c, &QComboBox::textActivated, this, [this] { if (!fuelle_) seiteNeu(); });
        connect(c->lineEdit(), &QLineEdit::editingFinished, this, [this] { if (!fuelle_) seiteNeu(); });
    }
    // The key figures get a height of 400, the two list pages the screen's height less 150, so
    // 1040 gives 890. Returning to an unchanged customer page keeps its table instead of counting
    // anew.
    connect(Seiten, &QTabWidget::currentChanged, this, [this](int i) {
        const QRect s = screen() ? screen()->availableGeometry() : QRect(0, 0, 1600, 1000);
        resize(width(), i == 0 ? 400 : s.height() - 150);
        if (i == 2 && b_sel_kd) return;
        seiteNeu();
    });

    // The combos are still empty here, so the first figures cover the current year without a
    // filter.
    ermittlePrfAnz();
    versorgKomboboxen();
}

void TFrm_PrfUebersicht::registerWindow() {
    core::WindowRegistry::add(QStringLiteral("TFrm_PrfUebersicht"),
                              core::WindowRegistry::ModalOpener([](QWidget* parent, core::TDataModule01& dm, const QVariantList&) {
                                  TFrm_PrfUebersicht f(dm, parent);
                                  return f.exec();
                              }));
}

// Callers run zeitraumGut() first, which sees to it that both dates are filled. Without
// `mitKunden` a text in the customer combo is ignored.
PrfAuswahl TFrm_PrfUebersicht::auswahl() const {
    PrfAuswahl a;
    a.von = EdAnzPrfVon->datum();
    a.bis = EdAnzPrfBis->datum();
    a.auftrag = CBAtr->currentText().trimmed();
    a.kunde = k_.mitKunden ? CBKunde->currentText().trimmed() : QString();
    a.pruefer = CBPruefer->currentText().trimmed();
    return a;
}

bool TFrm_PrfUebersicht::zeitraumGut() {
    // a date typed and not yet left counts, as a click elsewhere would take it
    for (auto [feld, name] : {std::pair{EdAnzPrfVon, "Datum von"}, std::pair{EdAnzPrfBis, "bis"}}) {
        // The first field that cannot be taken over stops the check and gets the focus, so the
        // user lands where the correction is due.
        if (feld->uebernehmen()) continue;
        platform::MessageService::warning(QStringLiteral("Hinweis:\r\n\r\n„%1“: %2").arg(QString::fromUtf8(name), feld->fehler()));
        feld->setFocus();
        return false;
    }
    // an empty field counts from the first or to the last day of the current year
    const int jahr = QDate::currentDate().year();
    if (EdAnzPrfVon->leer()) EdAnzPrfVon->setDatum(QDate(jahr, 1, 1));
    if (EdAnzPrfBis->leer()) EdAnzPrfBis->setDatum(QDate(jahr, 12, 31));
    // Equal dates pass and mean a single day.
    if (EdAnzPrfVon->datum() > EdAnzPrfBis->datum()) {
        platform::MessageService::warning(kZeitraumFalsch);
        return false;
    }
    return true;
}

void TFrm_PrfUebersicht::hinweis(const QString& text) {
    PHinweis->setText(text);
    PHinweis->setVisible(!text.isEmpty());
}

void TFrm_PrfUebersicht::sqlFehler(const db::DbError& e) {
    b_abbruch = true;
    platform::MessageService::error(QStringLiteral("Fehler SQL:\r\n\r\n") + e.message());
}

void TFrm_PrfUebersicht::versorgKomboboxen() {
    if (!zeitraumGut()) return;
    KomboListen kl;
    try {
        // The lists are fetched completely before a combo is touched, so a database error leaves
        // the old entries standing.
        kl = komboListen(dm_.db(), k_, auswahl());
    } catch (const db::DbError& e) {
        sqlFehler(e);
        return;
    }
    // clear() and setCurrentText() can change the text and would mark the customer page stale as
    // if the user had typed.
    fuelle_ = true;
    const auto fuell = [](QComboBox* c, const QStringList& l) {
        const QString alt = c->currentText();
        c->clear();
        // The empty entry lets the user take a filter off again: prfSelektion() sets no condition
        // for a blank text.
        c->addItem(QString());
        c->addItems(l);
        // a remembered text stays, also when it is no longer offered
        c->setCurrentText(alt);
    };
    fuell(CBAtr, kl.auftraege);
    fuell(CBKunde, kl.kunden);
    fuell(CBPruefer, kl.pruefer);
    fuelle_ = false;
}

void TFrm_PrfUebersicht::ermittlePrfAnz() {
    if (!zeitraumGut()) return;
    // On a database error `z` keeps its zeros, and after the message the table shows "0 / 0", 0
    // and 0. The inner block ends the wait before the table is filled.
    Kennzahlen z;
    {
        PrfWarten w(PHinweis, QStringLiteral("Zahlen werden ermittelt"));
        try {
            z = kennzahlen(dm_.db(), k_, auswahl());
        } catch (const db::DbError& e) {
            sqlFehler(e);
        }
    }
    const QStringList texte{QStringLiteral("gesamte Platz-/Objekt-Anzahl (unabhängig von der Selektion)"),
                            QStringLiteral("Gesamtzahl ALLER im Zeitraum geprüften Plätze"), QStringLiteral("Anzahl Überprüfungen nach Selektion")};
    const QStringList werte{QStringLiteral("%1 / %2").arg(z.plaetze).arg(z.objekte), QString::number(z.gepruefte), QString::number(z.selektion)};
    for (int i = 0; i < 3; ++i) {
        AdvSG_PrfAnz->setItem(i, 0, prfZelle(texte.at(i)));
        AdvSG_PrfAnz->setItem(i, 1, prfZelle(werte.at(i), Qt::AlignRight | Qt::AlignVCenter));
    }
    PZaehler->setText(QStringLiteral("Anzahl Überprüfungen: %1  ").arg(z.selektion));
}

void TFrm_PrfUebersicht::listeGepruefte() {
    if (!zeitraumGut()) return;
    PrfWarten w(PHinweis, QStringLiteral("Liste wird ermittelt"));
    QString fehler;
    if (!Qry_Liste->setQuery(pruefListe(k_, auswahl()), &fehler)) {
        b_abbruch = true;
        platform::MessageService::error(QStringLiteral("Fehler:\r\n\r\nFehler Listenermittlung: \r\n") + fehler);
        return;
    }
    const int n = Qry_Liste->total();
    PZaehler->setText(QStringLiteral("Anzahl Überprüfungen: %1  ").arg(n));
    core::applyGridWidths(AdvSG_PlatzListe, Qry_Liste);
    if (n == 0)
        platform::MessageService::warning(kKeinePruefungen);
    else
        AdvSG_PlatzListe->selectRow(0);
}

// Does nothing while the table still fits the selection; the change handlers clear b_sel_kd.
void TFrm_PrfUebersicht::kundenListe() {
    if (b_sel_kd || !zeitraumGut()) return;
    QList<KundenZeile> l;
    {
        PrfWarten w(PHinweis, QStringLiteral("Kundenzahlen werden ermittelt"));
        try {
            l = kundenUebersicht(dm_.db(), k_, auswahl());
        } catch (const db::DbError& e) {
            b_abbruch = true;
            platform::MessageService::error(QStringLiteral("Fehler:\r\n\r\nFehler Kundenermittlung: \r\n") + e.message());
            // b_sel_kd stays false on this way out, so the next visit to the page counts again.
            return;
        }
    }
    // Going through 0 rows drops the old cells before the new ones are put in.
    AdvSG_Kunden->setRowCount(0);
    AdvSG_Kunden->setRowCount(int(l.size()));
    for (int i = 0; i < l.size(); ++i) {
        const KundenZeile& z = l.at(i);
        AdvSG_Kunden->setItem(i, 0, prfZelle(QString::number(z.lfdnr)));
        // Three lines in one cell, which is why the rows are fitted to their contents after the
        // loop.
        AdvSG_Kunden->setItem(i, 1, prfZelle(QStringList{z.suchname, z.name1, z.name2}.join(QLatin1Char('\n'))));
        AdvSG_Kunden->setItem(i, 2, prfZelle(QStringLiteral("%1 / %2").arg(z.plaetze).arg(z.objekte), Qt::AlignRight | Qt::AlignVCenter));
        AdvSG_Kunden->setItem(i, 3, prfZelle(QString::number(z.pruefungen), Qt::AlignRight | Qt::AlignVCenter));
    }
    AdvSG_Kunden->resizeRowsToContents();
    if (!l.isEmpty()) AdvSG_Kunden->selectRow(0);
    PZaehler->setText(QStringLiteral("Insgesamt Bearbeitet: %1 Kunden").arg(l.size()));
    b_sel_kd = true;
}

void TFrm_PrfUebersicht::seiteNeu() {
    switch (Seiten->currentIndex()) {
    case 1: listeGepruefte(); break;
    case 2: kundenListe(); break;
    default: ermittlePrfAnz(); break;
    }
}

void TFrm_PrfUebersicht::auswahlGeaendert() {
    // Cleared before the period is checked: even when that check fails, the old customer table
    // must not pass for current.
    b_sel_kd = false;
    if (!zeitraumGut()) return;
    // The combo texts survive the refill, so seiteNeu() queries with the same filters as before.
    versorgKomboboxen();
    seiteNeu();
}

void TFrm_PrfUebersicht::quartalGewaehlt(int index) {
    // The year comes from the start date: with 15.08.2021 in the field, "Q II" gives 01.04.2021 to
    // 30.06.2021. Id 4 is passed on as -1, which quartal() answers with the whole year.
    const QDate basis = EdAnzPrfVon->leer() ? QDate::currentDate() : EdAnzPrfVon->datum();
    const auto [von, bis] = quartal(index == 4 ? -1 : index, basis.year());
    EdAnzPrfVon->setDatum(von);
    EdAnzPrfBis->setDatum(bis);
    auswahlGeaendert();
}

// Returns the path of the written file, or an empty text when the period, the name or the writing
// fails or no inspection matches.
QString TFrm_PrfUebersicht::exportCsv() {
    if (!zeitraumGut()) return {};
    const PrfAuswahl a = auswahl();
    QString fehler;
    const QString name = csvDateiName(a, &fehler);
    if (name.isEmpty()) {
        platform::MessageService::error(QStringLiteral("Fehler:\r\n\r\n") + fehler);
        return {};
    }
    const QString pfad = platform::mapPath(name);
    // The target folder is created if need be, because opening a file for writing does not create
    // its folder.
    if (!pfad.isEmpty()) QDir().mkpath(QFileInfo(pfad).absolutePath());
    int zeilen = 0;
    bool gut = false;
    {
        PrfWarten w(PHinweis, QStringLiteral("Liste wird ermittelt"));
        try {
            // A false result and an exception meet in `gut` and `fehler`, so one message covers
            // both, shown after the hourglass is gone.
            gut = csvSchreiben(dm_.db(), k_, a, pfad, &zeilen, &fehler);
        } catch (const db::DbError& e) {
            fehler = e.message();
        }
    }
    if (!gut) {
        platform::MessageService::error(QStringLiteral("Fehler:\r\n\r\nDie Datei ") + (pfad.isEmpty() ? name : pfad) + QStringLiteral(" konnte nicht geschrieben werden.\r\n") + fehler);
        return {};
    }
    PZaehler->setText(QStringLiteral("Anzahl Überprüfungen: %1  ").arg(zeilen));
    // csvSchreiben() reports success here without having written a file, so the finished message
    // must not appear.
    if (zeilen == 0) {
        platform::MessageService::warning(kKeinePruefungen);
        return {};
    }
    platform::MessageService::information(csvFertig(pfad));
    return pfad;
}

} // namespace reports
