/*
 * Settles invoices against incoming payments in a dialog run with exec: a list read from VAKO062
 * is narrowed by the typed year and number, and the row picked is loaded for entry of account,
 * date, amount, status and dunning dates. rechnung_ tells the two modes apart, 0 while the list is
 * shown and otherwise the loaded invoice; bearbeiten leads into entry and eingabeZuruecksetzen
 * back out. Account, date and amount are checked as they are left and again in speichern, which
 * hands everything to zahlungBuchen as one Zahlungseingang. geaendert_ marks unsaved input and
 * decides whether leaving asks first.
 */
#include "accounting/ZahEinVw_form.h"

#include "accounting/BuchPar.h"
#include "core/DataModule.h"
#include "core/Eingabe.h"
#include "core/FormBits_form.h"
#include "core/Grid_form.h"
#include "core/WindowRegistry.h"
#include "core/a_univ_rout.h"
#include "db/Connection.h"
#include "platform/MessageService.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QUrl>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using platform::Decimal;
using platform::MessageService;

namespace accounting {

// Serves both as the key under which registerWindow enters the dialog in the window registry and
// as the dialog's object name, so the two cannot drift apart.
const QString kZahEinVwWindow = QStringLiteral("TFrmVAKO_ZahEinVw");

namespace {
// the receiving accounts the window offers, each only when the chart holds it
const QList<std::pair<QString, QString>> kFinanzKonten{{QStringLiteral("1000"), QStringLiteral("K")},
                                                       {QStringLiteral("1210"), QStringLiteral("1")},
                                                       {QStringLiteral("1220"), QStringLiteral("2")},
                                                       {QStringLiteral("1230"), QStringLiteral("3")}};
// SQL condition for an invoice that still counts as open; a dunning block ('M') does not close it.
// The outer parentheses are needed because listeAufbauen joins it with AND and OR, and it expects
// the invoice table under the alias r.
const QString kOffen = QStringLiteral("(r.ErlKz='' OR r.ErlKz IS NULL OR r.ErlKz='N' OR r.ErlKz='M')");
} // namespace

// With ext the window is bound to one customer and kunde_ holds that key; without it the customer
// argument is dropped and kunde_ stays 0. An invoice key above 0 narrows the list to that single
// invoice in either case. The last argument is accepted but not used.
TFrmVAKO_ZahEinVw::TFrmVAKO_ZahEinVw(core::TDataModule01& dm, QWidget* AOwner, bool ext, int u_lfdnr_vako001, int u_lfdnr_vako062,
                                     const QString&)
    : QDialog(AOwner), dm_(dm), ext_(ext), kunde_(ext ? u_lfdnr_vako001 : 0), nurRechnung_(u_lfdnr_vako062) {
    setObjectName(kZahEinVwWindow);
    setWindowTitle(QStringLiteral("Ausbuchen Rechnung"));
    // Must come first: the steps after it reach straight into the widgets and the grid models that
    // buildUi creates.
    buildUi();
    // opened for one customer: no search over other customers' invoices
    BtnRechnung->setEnabled(!ext_);
    move(0, 0);
    eingabeZuruecksetzen();
    // A bare year means "no invoice number typed" to listeAufbauen. setText does not emit
    // textEdited, so the list is not rebuilt by this line and needs the explicit call below.
    EdtReNr->setText(QString::number(QDate::currentDate().year()));
    if (ext_) kundeZeigen(kunde_, {});
    listeAufbauen();
}

void TFrmVAKO_ZahEinVw::registerWindow() {
    core::WindowRegistry::add(kZahEinVwWindow, [](QWidget* parent, core::TDataModule01& dm, const QVariantList& args) {
        // QVariantList::value gives an invalid QVariant for an argument that was not passed, which
        // converts to false, 0 or an empty string. Opened without arguments, the window therefore
        // starts in its general form, with the invoices of all customers.
        TFrmVAKO_ZahEinVw f(dm, parent, args.value(0).toBool(), args.value(1).toInt(), args.value(2).toInt(), args.value(3).toString());
        return f.exec();
    });
}

// Builds the widgets in code and wires them at the end. The date and amount fields get their input
// tracking from textEdited, which fires for typing only, so values the window sets itself do not
// count as user input unless the code sets geaendert_ as well.
void TFrmVAKO_ZahEinVw::buildUi() {
    resize(1100, 720);
    auto* haupt = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    BtnSchliessen = core::knopf(QStringLiteral("BtnSchliessen"), QStringLiteral("Schließen"));
    BtnRechnung = core::knopf(QStringLiteral("BtnRechnung"), QStringLiteral("Rechung"));
    auto* kunde = core::knopf(QStringLiteral("BtnKunde"), QStringLiteral("Kunde"));
    kunde->setEnabled(false);
    BtnBearbeiten = core::knopf(QStringLiteral("BtnBearbeiten"), QStringLiteral("Berbeiten"));
    BtnSpeichern = core::knopf(QStringLiteral("BtnSpeichern"), QStringLiteral("Speichern"));
    BtnZurueck = core::knopf(QStringLiteral("BtnZurueck"), QStringLiteral("Zurück"));
    BtnPdf = core::knopf(QStringLiteral("BtnPdf"), QStringLiteral("PDF"), QStringLiteral("Rechnung anzeigen"));
    BtnPdf->hide();
    for (QPushButton* b : {BtnSchliessen, BtnRechnung, kunde, BtnBearbeiten, BtnSpeichern, BtnZurueck, BtnPdf}) bar->addWidget(b);
    bar->addStretch();
    LblOffenSumme = core::label({}, QStringLiteral("LblOffenSumme"));
    bar->addWidget(LblOffenSumme);
    haupt->addLayout(bar);

    auto* kopf = new QHBoxLayout;
    kopf->addWidget(core::label(QStringLiteral("Rechnung:")));
    EdtReNr = core::edit(QStringLiteral("EdtReNr"), 12);
    kopf->addWidget(EdtReNr);
    CBNurOffene = core::box(QStringLiteral("CBNurOffene"), QStringLiteral("  NUR  OFFENE anzeigen (unabh. vom Jahr)"));
    CBNurOffene->setChecked(true);
    kopf->addWidget(CBNurOffene);
    BtnKdNr = core::knopf(QStringLiteral("BtnKdNr"), QString(), QStringLiteral("Umsatz des Kunden"));
    BtnKdNr->setFlat(true);
    kopf->addWidget(BtnKdNr);
    LblKunde = core::label({}, QStringLiteral("LblKunde"));
    kopf->addWidget(LblKunde, 1);
    LblStrasse = core::label({}, QStringLiteral("LblStrasse"));
    kopf->addWidget(LblStrasse, 1);
    LblOrt = core::label({}, QStringLiteral("LblOrt"));
    kopf->addWidget(LblOrt, 1);
    LblUmsatz = core::label({}, QStringLiteral("LblUmsatz"));
    LblUmsatz->hide();
    kopf->addWidget(LblUmsatz);
    haupt->addLayout(kopf);

    GridRe = new QTableView;
    GridRe->setObjectName(QStringLiteral("GridRe"));
    re_ = new core::GridModel(dm_.db(), this);
    re_->setColumns({{QStringLiteral("ReJahr"), QStringLiteral("Re-Jahr"), 6},
                     {QStringLiteral("ReNr"), QString(), 6},
                     {QStringLiteral("LfdNr_VAKO001"), QStringLiteral("KdNr"), 6},
                     {QStringLiteral("ReDat"), QStringLiteral("Datum"), 10, core::GridFormat::Date},
                     {QStringLiteral("ReBetrag"), QStringLiteral("Betrag"), 10, core::GridFormat::Number},
                     {QStringLiteral("GesEingang"), QStringLiteral("Eingang"), 10, core::GridFormat::Number},
                     {QStringLiteral("ErlKz"), QStringLiteral("Erl"), 3},
                     {QStringLiteral("ErstFaellig"), QStringLiteral("Fällig"), 10, core::GridFormat::Date},
                     {QStringLiteral("ZahlBed"), QStringLiteral("ZBed"), 4},
                     {QStringLiteral("NaechstFaellig"), QStringLiteral("Nächst."), 10, core::GridFormat::Date},
                     {QStringLiteral("ReferenzNr"), QStringLiteral("RefNr"), 10}});
    // The status decides the colour first; the due date matters only for a row that is none of
    // 'J', 'S' and 'M'. Such a row turns red without a valid next due date or once that date has
    // passed. Due on the 10th, it is still normal on the 10th and red from the 11th.
    re_->setStyleHook([](const db::Row& r, int, int) {
        core::GridStyle s;
        const QString kz = r.str(QStringLiteral("ErlKz")).trimmed();
        const QDate n = r.value(QStringLiteral("NaechstFaellig")).toDate();
        if (kz == QStringLiteral("J")) s.foreground = Qt::darkGreen;
        else if (kz == QStringLiteral("S")) s.foreground = Qt::gray, s.strikeOut = true;
        else if (kz == QStringLiteral("M")) s.foreground = Qt::gray;
        else if (!n.isValid() || QDate::currentDate() > n) s.foreground = Qt::red;
        return s;
    });
    core::setupGridView(GridRe, re_);
    haupt->addWidget(GridRe, 1);

    auto* reKopf = new QHBoxLayout;
    EdtReDat = core::edit(QStringLiteral("EdtReDat"), 10);
    EdtRefNr = core::edit(QStringLiteral("EdtRefNr"), 12);
    EdtErstFaellig = core::edit(QStringLiteral("EdtErstFaellig"), 10);
    for (const auto& [titel, e] : {std::pair{QStringLiteral("Rechnungsdatum:"), EdtReDat}, std::pair{QStringLiteral("Referenz-Nr:"), EdtRefNr},
                                   std::pair{QStringLiteral("erste Fälligkeit:"), EdtErstFaellig}}) {
        e->setReadOnly(true);
        reKopf->addWidget(core::label(titel));
        reKopf->addWidget(e);
        e->installEventFilter(this);   // a key in them hides the OK sign
    }
    LblOk = core::label(QStringLiteral("OK"), QStringLiteral("LblOk"));
    LblOk->setStyleSheet(QStringLiteral("color: white; background: green; font-weight: bold; padding: 2px 8px"));
    LblOk->setToolTip(QStringLiteral("Doppelklick: Speichern"));
    LblOk->hide();
    LblOk->installEventFilter(this);
    reKopf->addWidget(LblOk);
    reKopf->addStretch();
    haupt->addLayout(reKopf);

    auto* g = new QGridLayout;
    LblReBetrag = core::label({}, QStringLiteral("LblReBetrag"));
    LblEingang = core::label(QStringLiteral("0,00"), QStringLiteral("LblEingang"));
    LblSaldo = core::label({}, QStringLiteral("LblSaldo"));
    core::addFeld(g, 0, 0, QStringLiteral("Rechnungsbetrag:"), LblReBetrag);
    core::addFeld(g, 0, 2, QStringLiteral("bisher eingegangen:"), LblEingang);
    core::addFeld(g, 0, 4, QStringLiteral("Saldo:"), LblSaldo);
    EdtLetztEin = core::edit(QStringLiteral("EdtLetztEin"), 10);
    EdtLetztEin->setReadOnly(true);
    core::addFeld(g, 0, 6, QStringLiteral("letzter Eingang:"), EdtLetztEin);
    CmbKonto = new QComboBox;
    CmbKonto->setObjectName(QStringLiteral("CmbKonto"));
    CmbKonto->setEditable(true);
    // the field keeps what is typed: completing "1" (the first bank account) would make it "1000" (cash)
    CmbKonto->setCompleter(nullptr);
    CmbKonto->setInsertPolicy(QComboBox::NoInsert);
    // An account that is missing from VAKO022, is not marked Verwendung=1 or has an empty name
    // does not get into the list. Each entry starts with the four-digit account number, followed
    // by three spaces and the name; kontoPruefen relies on that when it reads the first four
    // characters and looks for an entry by its beginning.
    for (const auto& [konto, kurz] : kFinanzKonten) {
        const QString bez = dm_.db().scalar(QStringLiteral("SELECT KontoBez FROM VAKO022 WHERE Konto=? AND Verwendung=1"), {konto}).toString();
        if (!bez.isEmpty()) CmbKonto->addItem(konto + QStringLiteral("   ") + bez.trimmed());
    }
    EdtDatum = core::edit(QStringLiteral("EdtDatum"), 10);
    EdtBetrag = core::edit(QStringLiteral("EdtBetrag"), 16);
    core::addFeld(g, 1, 0, QStringLiteral("Konto:"), CmbKonto);
    core::addFeld(g, 1, 2, QStringLiteral("Datum:"), EdtDatum);
    core::addFeld(g, 1, 4, QStringLiteral("Betrag:"), EdtBetrag);
    // The position in these two arrays is also the numeric value of ReZustand: the click handler
    // casts i to the enum and waehleStatus compares i with int(z). Both arrays have to stay in the
    // order of the enum, or a button would set a different status from the one it shows.
    const char* status[] = {"&Erledigt", "&Offen", "&Mahnsperre", "&Storniert"};
    const char* namen[] = {"BtnErledigt", "BtnOffen", "BtnMahnsperre", "BtnStorniert"};
    auto* sl = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        BtnStatus[i] = core::knopf(QString::fromLatin1(namen[i]), QString::fromUtf8(status[i]));
        BtnStatus[i]->setCheckable(true);
        sl->addWidget(BtnStatus[i]);
        connect(BtnStatus[i], &QPushButton::clicked, this, [this, i] {
            const ReZustand z = ReZustand(i);
            // Settling without a typed amount becomes an explicit zero, which speichern treats
            // differently from an empty field. With 50,00 open, "0,00" gives a balance of -50,00,
            // so saving asks whether to go back and then whether the 50,00 is to be booked as a
            // discount; an empty field would skip both questions.
            if (z == ReZustand::Erledigt && EdtBetrag->text().trimmed().isEmpty()) EdtBetrag->setText(QStringLiteral("0,00"));
            if ((z == ReZustand::Mahnsperre || z == ReZustand::Storniert) && EdtDatum->text().trimmed().isEmpty())
                EdtDatum->setText(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
            // gewaehlt_ keeps the user's own choice, while zustand_, set by waehleStatus, may
            // later be changed by the amount. Calling waehleStatus also checks the button again
            // when the active one is clicked, since a checkable button would otherwise switch
            // itself off.
            gewaehlt_ = z;
            waehleStatus(z);
            geaendert_ = true;
        });
    }
    g->addLayout(sl, 2, 0, 1, 6);
    const char* mahn[] = {"Mahnstufe 1:", "Mahnstufe 2:", "Mahnstufe 3:"};
    for (int i = 0; i < 3; ++i) {
        // bindung_ ties each field to its column and label, so that bearbeiten can fill it from
        // the read copy and speichern can report what was left as read. The digit at the end of
        // the object name is used as well: speichern takes the dunning level for its message from
        // it.
        EdtMahn[i] = bindung_.zeile(core::edit(QStringLiteral("EdtMahn%1").arg(i + 1), 10), QStringLiteral("MahnDat%1").arg(i + 1),
                                    QStringLiteral("Mahnstufe %1").arg(i + 1));
        LblMahn[i] = core::label(QString::fromLatin1(mahn[i]), QStringLiteral("LblMahn%1").arg(i + 1));
        core::addFeld(g, 3, i * 2, LblMahn[i], EdtMahn[i]);
    }
    EdtNFaellig = bindung_.zeile(core::edit(QStringLiteral("EdtNFaellig"), 10), QStringLiteral("NaechstFaellig"), QStringLiteral("n. Fälligkeit"));
    LblNFaellig = core::label(QStringLiteral("n. Fälligkeit:"), QStringLiteral("LblNFaellig"));
    core::addFeld(g, 4, 0, LblNFaellig, EdtNFaellig);
    haupt->addLayout(g);

    GridJournal = new QTableView;
    GridJournal->setObjectName(QStringLiteral("GridJournal"));
    journal_ = new core::GridModel(dm_.db(), this);
    journal_->setColumns({{QStringLiteral("BDat"), QStringLiteral("Datum"), 10, core::GridFormat::Date},
                          {QStringLiteral("ErlKz"), QStringLiteral("Erl"), 3},
                          {QStringLiteral("VKonto"), QStringLiteral("V-Kto"), 6},
                          {QStringLiteral("GKonto"), QStringLiteral("G-Kto"), 6},
                          {QStringLiteral("Betrag"), QStringLiteral("Betrag"), 10, core::GridFormat::Number},
                          {QStringLiteral("Vorgang"), QStringLiteral("Text"), 30},
                          {QStringLiteral("ReferenzNr"), QStringLiteral("RefNr"), 10},
                          {QStringLiteral("JournalNr"), QStringLiteral("JNr"), 10}});
    core::setupGridView(GridJournal, journal_);
    haupt->addWidget(GridJournal, 1);

    connect(BtnSchliessen, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnBearbeiten, &QPushButton::clicked, this, &TFrmVAKO_ZahEinVw::bearbeiten);
    connect(GridRe, &QTableView::doubleClicked, this, &TFrmVAKO_ZahEinVw::bearbeiten);
    connect(GridRe, &QTableView::activated, this, &TFrmVAKO_ZahEinVw::bearbeiten);   // Enter in the list
    // customer and sign follow the current row however it moves: click, arrow keys, a rebuilt list
    connect(GridRe, &QTableView::clicked, this, &TFrmVAKO_ZahEinVw::zeileGewechselt);
    // QTableView creates a new selection model whenever it is given a model, so this connection
    // has to come after the grid has been set up. Giving the view another model later would leave
    // the connection on the old selection model.
    connect(GridRe->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TFrmVAKO_ZahEinVw::zeileGewechselt);
    connect(re_, &QAbstractItemModel::modelReset, this, &TFrmVAKO_ZahEinVw::zeileGewechselt);
    connect(BtnKdNr, &QPushButton::clicked, this, &TFrmVAKO_ZahEinVw::umsatzUmschalten);
    connect(BtnPdf, &QPushButton::clicked, this, [this] {
        rechnungZeigen(dm_, pdfJahr_, pdf_, QStringLiteral("HINWEIS:\r\n\r\nDie gewünschte Datei: \"%1\"\r\nwurde nicht gefunden!"));
    });
    connect(BtnSpeichern, &QPushButton::clicked, this, &TFrmVAKO_ZahEinVw::speichern);
    connect(BtnZurueck, &QPushButton::clicked, this, &TFrmVAKO_ZahEinVw::zurueck);
    connect(BtnRechnung, &QPushButton::clicked, this, [this] {
        // If the user declines to discard the input, nothing may be touched, so the question comes
        // before the reset.
        if (!eingabeVerwerfen()) return;
        eingabeZuruecksetzen();
        EdtReNr->setText(QString::number(QDate::currentDate().year()));
        listeAufbauen();
        BtnZurueck->setEnabled(true);
    });
    connect(CBNurOffene, &QCheckBox::toggled, this, &TFrmVAKO_ZahEinVw::listeAufbauen);
    // Rebuilds the list from the fourth character on, that is once the year is complete: "202"
    // does nothing, "2024" lists and "20242" also moves to invoice 2. Numbers written into the
    // field by the window do not come through here, because textEdited ignores setText.
    connect(EdtReNr, &QLineEdit::textEdited, this, [this](const QString& t) {
        LblOk->hide();
        if (t.size() > 3) listeAufbauen();
    });
    // Enter after the typed number takes the invoice it found, as Enter in the list does
    connect(EdtReNr, &QLineEdit::returnPressed, this, &TFrmVAKO_ZahEinVw::bearbeiten);
    connect(EdtBetrag, &QLineEdit::textEdited, this, [this] {
        // the text stays as typed ("1.234,56"); whether it is an amount is checked on leaving
        geaendert_ = true;
        // While the text is not a readable amount, balance and status keep their last values
        // instead of jumping to those of a zero payment. No message appears here; betragVerlassen
        // gives it once the field is left.
        bool ok = false;
        betrag(&ok);
        if (!ok) return;
        zeigeSaldo();
        statusNachBetrag();
    });
    connect(EdtBetrag, &QLineEdit::editingFinished, this, &TFrmVAKO_ZahEinVw::betragVerlassen);
    connect(EdtDatum, &QLineEdit::textEdited, this, [this] { geaendert_ = true; });
    connect(EdtDatum, &QLineEdit::editingFinished, this, &TFrmVAKO_ZahEinVw::datumVerlassen);
    EdtDatum->installEventFilter(this);   // a double-click puts today in
    connect(CmbKonto, &QComboBox::currentTextChanged, this, [this] { geaendert_ = true; });
    CmbKonto->installEventFilter(this);   // the typed code becomes the account as the field is left
    for (QLineEdit* e : {EdtMahn[0], EdtMahn[1], EdtMahn[2], EdtNFaellig}) {
        // Two signals on purpose: textEdited fires for typing only and marks the input as changed,
        // while textChanged also fires when the code fills or empties a field, so the label
        // colours stay right after loading and after a reset.
        connect(e, &QLineEdit::textEdited, this, [this] { geaendert_ = true; });
        connect(e, &QLineEdit::textChanged, this, &TFrmVAKO_ZahEinVw::mahnFarben);
    }
}

// Takes the window back to list mode: forgets the loaded invoice, empties and locks the entry
// fields, hides the postings and shows the list again. It neither writes the invoice number field
// nor rebuilds the list; a caller that wants a fresh list does both afterwards, in that order,
// because listeAufbauen reads the field.
void TFrmVAKO_ZahEinVw::eingabeZuruecksetzen() {
    // the remembered account is a preset, set before the input counts as untouched; none chosen yet:
    // the field stays empty, never the list's first account
    CmbKonto->setCurrentIndex(-1);
    CmbKonto->setEditText(gemerktesKonto);
    geaendert_ = skonto_ = false;
    // Zeroed before the fields are disabled further down. Disabling a field that has the focus
    // takes the focus away and so triggers its leave handler; with rechnung_ at 0 those handlers
    // return at once instead of checking input that is just being dropped.
    rechnung_ = referenz_ = 0;
    gelesen_ = {};
    reBetrag_ = bisher_ = offen_ = Decimal(0, 2);
    BtnBearbeiten->setEnabled(true);
    BtnSpeichern->setEnabled(false);
    BtnZurueck->setEnabled(false);
    EdtReNr->setEnabled(true);
    for (QWidget* w : {static_cast<QWidget*>(CmbKonto), static_cast<QWidget*>(EdtDatum), static_cast<QWidget*>(EdtBetrag),
                       static_cast<QWidget*>(EdtNFaellig)})
        w->setEnabled(false);
    EdtDatum->clear();
    EdtBetrag->clear();
    // emptied by the window, not typed: leaving the field later must not take it for an input
    EdtDatum->setModified(false);
    EdtBetrag->setModified(false);
    bindung_.leeren();
    for (QLineEdit* e : EdtMahn) e->setEnabled(false);
    mahnFarben();
    LblKunde->clear();
    LblStrasse->clear();
    LblOrt->clear();
    BtnKdNr->setText(QString());
    LblUmsatz->hide();
    reKunde_ = 0;
    for (QLineEdit* e : {EdtReDat, EdtRefNr, EdtErstFaellig}) e->clear();
    LblOk->hide();
    for (QPushButton* b : BtnStatus) b->setChecked(false), b->setEnabled(false), b->setStyleSheet(QString());
    LblEingang->setText(QStringLiteral("0,00"));
    EdtLetztEin->clear();
    LblReBetrag->clear();
    LblSaldo->clear();
    LblSaldo->hide();
    journal_->clear();
    GridJournal->hide();
    GridRe->show();
    // the open totals of last year and this year
    try {
        QStringList summen;
        const int jahr = QDate::currentDate().year();
        const StandardKonten k = BuchParameter(dm_).konten();
        for (int j : {jahr - 1, jahr}) summen << offeneSummeJahr(dm_, j, k).toGerman(2);
        LblOffenSumme->setText(summen.join(QStringLiteral(" \\ ")));
    } catch (const db::DbError&) {
    }
}

// Reads the number field as a four-digit year followed by the invoice number: "20242" is invoice 2
// of 2024 and "2024" the year alone. With fewer than four characters the current year is used and
// no number is set.
void TFrmVAKO_ZahEinVw::listeAufbauen() {
    const QString text = EdtReNr->text().trimmed();
    const QString jahr = text.size() >= 4 ? text.left(4) : QString::number(QDate::currentDate().year());
    const QString nr = text.mid(4);
    core::GridQuery q;
    // The inner join with the customer table leaves out invoices whose customer row does not
    // exist.
    q.sql = QStringLiteral("SELECT r.LfdNr, r.ReJahr, r.ReNr, r.LfdNr_VAKO001, r.ReDat, r.ReBetrag, r.GesEingang, r.ErlKz, r.ErstFaellig, "
                           "r.ZahlBed, r.NaechstFaellig, r.ReferenzNr FROM VAKO062 r INNER JOIN VAKO001 k ON r.LfdNr_VAKO001=k.LfdNr");
    // The first matching branch wins: a single invoice, then one customer, and only then the typed
    // text and the check box. With a number typed and "only open" ticked, the exact invoice is
    // added by the second half of the OR, so a settled invoice can still be found by its number.
    // Without a number and without the tick, the year is shown together with the open invoices of
    // all other years.
    if (nurRechnung_ > 0) q.sql += QStringLiteral(" WHERE r.LfdNr=?"), q.binds << nurRechnung_;
    else if (ext_) q.sql += QStringLiteral(" WHERE r.LfdNr_VAKO001=?"), q.binds << kunde_;
    else if (!nr.isEmpty() && CBNurOffene->isChecked())
        q.sql += QStringLiteral(" WHERE (r.ReJahr=? AND ") + kOffen + QStringLiteral(") OR (r.ReJahr=? AND r.ReNr=?)"),
            q.binds << jahr.toInt() << jahr.toInt() << nr.toInt();
    else if (!nr.isEmpty()) q.sql += QStringLiteral(" WHERE r.ReJahr=?"), q.binds << jahr.toInt();
    else if (CBNurOffene->isChecked()) q.sql += QStringLiteral(" WHERE ") + kOffen;
    else q.sql += QStringLiteral(" WHERE r.ReJahr=? OR ") + kOffen, q.binds << jahr.toInt();
    q.orderBy = QStringLiteral("r.ReJahr, r.ReNr");
    q.tieBreak = QStringLiteral("r.LfdNr");
    q.key = QStringLiteral("LfdNr");
    // If the query cannot be set, the selection is left alone; the search below would otherwise
    // work on rows that do not belong to the text typed.
    if (!re_->setQuery(q)) return;
    re_->fetchAll();
    // Rows are sorted by year and number, so a window opened for one customer starts on that
    // customer's latest invoice, the general one on the first row. On an empty result the first
    // case gives -1, which the check before selectRow catches.
    int ziel = ext_ ? re_->rowCount() - 1 : 0;
    // Moves to the first invoice at or after the typed one, which relies on the sort order. If
    // 2024/5 is typed and missing, the cursor lands on 2024/6, or on the first one of 2025. If
    // nothing comes after it, the default row chosen above stays.
    if (!nr.isEmpty())
        for (int i = 0; i < re_->rowCount(); ++i) {
            const db::Row& r = re_->row(i);
            if (r.toInt(QStringLiteral("ReJahr")) > jahr.toInt() ||
                (r.toInt(QStringLiteral("ReJahr")) == jahr.toInt() && r.toInt(QStringLiteral("ReNr")) >= nr.toInt())) {
                ziel = i;
                break;
            }
        }
    if (ziel >= 0 && re_->rowCount() > 0) GridRe->selectRow(ziel);
}

// Loads the current row of the list for entry. It is reached from the button, a double-click,
// Enter in the list and Enter in the number field, so it has to cope with there being no current
// row.
void TFrmVAKO_ZahEinVw::bearbeiten() {
    const QModelIndex i = GridRe->currentIndex();
    // The hidden list means that an invoice is loaded already. The edit button stays enabled
    // during entry, so this check keeps a second call from loading again over the input.
    if (!i.isValid() || !GridRe->isVisible()) return;
    rechnung_ = re_->row(i.row()).toLongLong(QStringLiteral("LfdNr"));
    // the invoice as it stands now: what the window shows is its read copy, which the save compares with
    const auto voll = dm_.db().first(QStringLiteral("SELECT * FROM VAKO062 WHERE LfdNr=?"), {rechnung_});
    // If the invoice can no longer be read, the list row stands in for it. That row lacks the date
    // of the last receipt and the dunning dates, which is why those are filled only when voll
    // holds a row, and gelesen_ stays empty.
    const db::Row r = voll ? *voll : re_->row(i.row());
    gelesen_ = voll ? geleseneRechnung(*voll) : core::GelesenerSatz{};
    referenz_ = r.toLongLong(QStringLiteral("ReferenzNr"));
    reBetrag_ = Decimal::fromDb(r.value(QStringLiteral("ReBetrag")), 2);
    bisher_ = Decimal::fromDb(r.value(QStringLiteral("GesEingang")), 2);
    // as the booking counts it: a discount booked off is not open
    offen_ = offenerBetrag(dm_, rechnung_, BuchParameter(dm_).konten());
    skonto_ = false;
    const int kunde = r.toInt(QStringLiteral("LfdNr_VAKO001"));
    // Also makes this invoice's customer the current one in the shared data module.
    dm_.GlLfdNr001 = kunde;
    // Year and number joined without a separator, the same form listeAufbauen takes apart: 2024
    // and 2 give "20242".
    const QString nummer = r.str(QStringLiteral("ReJahr")) + r.str(QStringLiteral("ReNr"));
    kundeZeigen(kunde, nummer);
    EdtReNr->setText(nummer);
    EdtReNr->setEnabled(false);
    for (QWidget* w : {static_cast<QWidget*>(CmbKonto), static_cast<QWidget*>(EdtDatum), static_cast<QWidget*>(EdtBetrag),
                       static_cast<QWidget*>(EdtNFaellig)})
        w->setEnabled(true);
    for (QPushButton* b : BtnStatus) b->setEnabled(true);
    LblReBetrag->setText(reBetrag_.toGerman(2));
    EdtReDat->setText(r.value(QStringLiteral("ReDat")).toDate().toString(QStringLiteral("dd.MM.yyyy")));
    EdtRefNr->setText(QString::number(referenz_));
    EdtErstFaellig->setText(r.value(QStringLiteral("ErstFaellig")).toDate().toString(QStringLiteral("dd.MM.yyyy")));
    EdtBetrag->clear();
    EdtBetrag->setModified(false);
    LblEingang->setText(bisher_.toGerman(2));
    const QString kz = r.str(QStringLiteral("ErlKz")).trimmed().toUpper();
    // The stored status counts as the user's choice at first. An invoice with a dunning block thus
    // keeps it when a partial amount is typed, although no button was pressed.
    gewaehlt_ = zustandVon(kz);
    waehleStatus(gewaehlt_);
    EdtLetztEin->setText(voll && !bisher_.isZero() ? voll->value(QStringLiteral("LetztEinDat")).toDate().toString(QStringLiteral("dd.MM.yyyy"))
                                                   : QString());
    for (QLineEdit* e : EdtMahn) e->setEnabled(true);
    // the dunning dates and the next due date as read: one left as shown goes back as read
    if (voll) bindung_.fuelle(gelesen_);
    else bindung_.leeren();
    // With the amount field empty the balance is the open amount with its sign turned, so
    // zeigeSaldo shows the sign only when exactly nothing is open. The line after it widens this
    // to an open amount below zero.
    zeigeSaldo();
    // nothing open any more: the sign shows at once
    LblOk->setVisible(!(offen() > Decimal(0, 2)));
    zeigeJournal();
    GridRe->hide();
    // A cancelled invoice can be looked at but not saved. This also disables the double-click on
    // the OK sign, since eventFilter asks whether this button is enabled.
    BtnSpeichern->setEnabled(zustand_ != ReZustand::Storniert);
    BtnZurueck->setEnabled(true);
    if (kz == QStringLiteral("S")) {
        for (QPushButton* b : BtnStatus) b->setEnabled(false);
        EdtBetrag->setEnabled(false);
        MessageService::warning(QStringLiteral("ACHTUNG:\r\n\r\nDie Rechnung ist STORNIERT!"));
    } else if (kz == QStringLiteral("J") || kz == QStringLiteral("E")) {
        MessageService::warning(QStringLiteral("ACHTUNG:\r\n\r\nRechnung ist bereits auf Erledigt gesetzt!"));
    } else if (kz == QStringLiteral("M")) {
        MessageService::warning(QStringLiteral("ACHTUNG:\r\n\r\nFür die Rechnung ist eine MAHNSPERRE gesetzt!"));
    } else if (!bisher_.isZero()) {
        MessageService::warning(QStringLiteral("Achtung: auf die Rechnung wurde bereits ein Eingang gebucht!"));
    }
    // Comes after all the loading, so that nothing done on the way here is later taken for input
    // of the user.
    geaendert_ = false;
    CmbKonto->setFocus();
}

// Keeps customer, PDF button and current row together. Several signals lead here and one click can
// raise two of them, so it only derives its display from the current row and may run repeatedly.
// Without a current row the bound customer is shown, or nothing in the general window.
void TFrmVAKO_ZahEinVw::zeileGewechselt() {
    pdfSuchen();
    // an invoice loaded keeps its customer; the list is hidden then
    if (rechnung_ != 0) return;
    const QModelIndex i = GridRe->currentIndex();
    if (i.isValid()) {
        const db::Row& r = re_->row(i.row());
        kundeZeigen(r.toInt(QStringLiteral("LfdNr_VAKO001")), r.str(QStringLiteral("ReJahr")).trimmed() + r.str(QStringLiteral("ReNr")).trimmed());
    } else if (ext_) {
        kundeZeigen(kunde_, {});
    } else {
        kdNr_.clear(), name_.clear(), reKunde_ = 0;
        for (QLabel* l : {LblKunde, LblStrasse, LblOrt}) l->clear();
        BtnKdNr->setText(QString());
        LblUmsatz->hide();
    }
}

// Looks up the archived invoice for the current row and remembers path and year for the PDF
// button. Clearing pdf_ first matters: without a current row the button would otherwise go on
// offering the document of the row before.
void TFrmVAKO_ZahEinVw::pdfSuchen() {
    const QModelIndex i = GridRe->currentIndex();
    pdf_.clear();
    if (i.isValid()) {
        const db::Row& r = re_->row(i.row());
        pdfJahr_ = r.toInt(QStringLiteral("ReJahr"));
        pdf_ = archivierteRechnung(dm_, pdfJahr_, r.str(QStringLiteral("ReNr")).trimmed(),
                                   r.toInt(QStringLiteral("LfdNr_VAKO001")));
    }
    BtnPdf->setVisible(!pdf_.isEmpty());
}

// Works as a toggle: a second press hides the panel, and without a customer it is never opened.
// The figures are read afresh each time it opens, and kundeZeigen hides it again so that it does
// not show another customer's sums.
void TFrmVAKO_ZahEinVw::umsatzUmschalten() {
    if (LblUmsatz->isVisible() || reKunde_ <= 0) {
        LblUmsatz->hide();
        return;
    }
    QStringList zeilen;
    const int jahr = QDate::currentDate().year();
    try {
        const StandardKonten k = BuchParameter(dm_).konten();
        // The last pair passes 0 in place of a year for the overall figure. A line reads for
        // example "Vorjahr: 1.200,00  offen: 50,00"; the second part is left out when nothing is
        // open.
        for (const auto& [titel, j] : {std::pair{QStringLiteral("akt.Jahr:"), jahr}, std::pair{QStringLiteral("Vorjahr:"), jahr - 1},
                                       std::pair{QStringLiteral("gesamt:"), 0}}) {
            const RechnungsSumme u = kundenUmsatz(dm_, reKunde_, j, k);
            zeilen << titel + QStringLiteral(" ") + u.betrag.toGerman(2) +
                          (u.offen > Decimal(0, 2) ? QStringLiteral("  offen: ") + u.offen.toGerman(2) : QString());
        }
    } catch (const db::DbError&) {
        // the panel shows what was read up to the failing query
    }
    LblUmsatz->setText(zeilen.join(QLatin1Char('\n')));
    LblUmsatz->show();
}

// Shows the postings that carry the loaded invoice's reference number. It needs referenz_, so it
// has to be called after the invoice is loaded and before eingabeZuruecksetzen sets it back to 0.
void TFrmVAKO_ZahEinVw::zeigeJournal() {
    core::GridQuery q;
    q.sql = QStringLiteral("SELECT SLfdNr, BDat, ErlKz, VKonto, GKonto, Betrag, Vorgang, ReferenzNr, JournalNr FROM VAKO065 WHERE ReferenzNr=?");
    q.binds << referenz_;
    q.orderBy = QStringLiteral("JournalNr");
    q.tieBreak = QStringLiteral("SLfdNr");
    q.key = QStringLiteral("SLfdNr");
    journal_->setQuery(q);
    journal_->fetchAll();
    GridJournal->show();
    // An invoice with a net amount is booked with at least two rows, the receivables posting and
    // one revenue posting, so fewer than two means its postings are not all there under this
    // reference.
    if (journal_->rowCount() < 2) {
        MessageService::warning(QStringLiteral("HINWEIS:\r\n\r\nKeine Buchungssätze für gesuchte Referenz-Nr: %1 gefunden!").arg(referenz_));
        // opened for one customer, an invoice without its postings ends the window
        if (ext_) {
            // The base class's reject is called directly, which bypasses the questions in the
            // window's own reject. The call is queued so that the dialog does not end in the
            // middle of this method.
            geaendert_ = false;
            QMetaObject::invokeMethod(this, [this] { QDialog::reject(); }, Qt::QueuedConnection);
        }
    }
}

// Text that yields no amount comes back as 0. A caller that must tell a real zero from unreadable
// input has to pass ok; the balance methods do not, and therefore treat such text as nothing paid.
Decimal TFrmVAKO_ZahEinVw::betrag(bool* ok) const {
    const core::BetragEingabe b = core::betragEingabe(QStringLiteral("Betrag"), EdtBetrag->text());
    if (ok) *ok = b.fehler.isEmpty();
    return b.betrag.value_or(Decimal(0, 2));
}

// A credit note is refunded: the amount typed stays positive and counts against it mirrored.
Decimal TFrmVAKO_ZahEinVw::offen() const { return offen_; }
// What would be received in total after this booking: with 50,00 received and 69,00 typed it is
// 119,00. On a credit note the direction turns the sign of the typed amount, because the field
// itself holds a positive figure.
Decimal TFrmVAKO_ZahEinVw::eingang() const { return bisher_ + Decimal::fromInt(zahlungsRichtung(reBetrag_)) * betrag(); }
// Negative means that something remains open, positive that too much was typed. With 100,00 open,
// typing 80,00 gives -20,00, 100,00 gives 0 and 120,00 gives 20,00; zeigeSaldo shows these in red,
// green and magenta.
Decimal TFrmVAKO_ZahEinVw::saldo() const { return betrag() - offen(); }

void TFrmVAKO_ZahEinVw::zeigeSaldo() {
    const Decimal s = saldo();
    LblSaldo->setText(s.toGerman(2));
    LblSaldo->setStyleSheet(s < Decimal(0, 2) ? QStringLiteral("color: red") : s.isZero() ? QStringLiteral("color: green") : QStringLiteral("color: magenta"));
    LblSaldo->show();
    LblOk->setVisible(s.isZero());
}

// Sets the status that will be saved and brings the buttons in line with it. It leaves gewaehlt_
// alone, so a status derived from the amount does not overwrite what the user picked.
void TFrmVAKO_ZahEinVw::waehleStatus(ReZustand z) {
    zustand_ = z;
    for (int i = 0; i < 4; ++i) {
        BtnStatus[i]->setChecked(i == int(z));
        BtnStatus[i]->setStyleSheet(i != int(z) ? QString() : i == 0 ? QStringLiteral("color: green") : QStringLiteral("color: red"));
    }
}

// Works from gewaehlt_, not from the status shown, so the result can go back and forth while
// typing. With a dunning block chosen and 100,00 open, 100,00 switches to settled, and cutting it
// to 10,00 brings the block back. A chosen "settled" turns into open as long as the amount does
// not match.
void TFrmVAKO_ZahEinVw::statusNachBetrag() {
    // the amount decides between paid and open; a cancellation or a dunning block chosen stays
    if (gewaehlt_ == ReZustand::Storniert) waehleStatus(ReZustand::Storniert);
    else if (saldo().isZero()) waehleStatus(ReZustand::Erledigt);
    else waehleStatus(gewaehlt_ == ReZustand::Mahnsperre ? ReZustand::Mahnsperre : ReZustand::Offen);
}

// Turns the typed text into an entry of the account list and remembers it for the next invoice. An
// empty field passes, since a save without money needs no account; speichern itself insists on one
// when there is an amount.
bool TFrmVAKO_ZahEinVw::kontoPruefen() {
    QString t = CmbKonto->currentText().trimmed();
    if (t.isEmpty()) {
        gemerktesKonto.clear();   // emptied by the user: nothing is preset any more
        return true;
    }
    QString konto;
    // A single character is compared with the short code regardless of case, so "k" gives 1000 and
    // "1" gives 1210. From four characters on, the first four must be the account number, which
    // also accepts a complete list entry. Two or three characters match nothing and are refused.
    for (const auto& [nr, kurz] : kFinanzKonten)
        if ((t.size() == 1 && t.compare(kurz, Qt::CaseInsensitive) == 0) || (t.size() >= 4 && t.left(4) == nr)) konto = nr;
    // only a bookable account of the chart
    if (konto.isEmpty() ||
        dm_.db().scalar(QStringLiteral("SELECT COUNT(*) FROM VAKO022 WHERE Konto=? AND Verwendung=1"), {konto}).toInt() == 0) {
        MessageService::warning(QStringLiteral("Bitte wählen Sie ein korrektes Konto aus!"));
        CmbKonto->setFocus();
        CmbKonto->showPopup();
        return false;
    }
    for (int i = 0; i < CmbKonto->count(); ++i)
        if (CmbKonto->itemText(i).startsWith(konto)) CmbKonto->setCurrentIndex(i);
    gemerktesKonto = CmbKonto->currentText();
    return true;
}

// Checks the payment date and writes it back in the form dd.MM.yyyy, which speichern needs when it
// parses the field again. An empty date passes because saving puts in today. hinweis only controls
// the notice about an old date; errors are reported in either case.
bool TFrmVAKO_ZahEinVw::datumPruefen(bool hinweis) {
    QString datum = EdtDatum->text().trimmed();
    if (datum.isEmpty()) return true;
    bool ok = false;
    int st = 0, len = 0;
    core::GesamtPlausiDatum(datum, ok, st, len, true);
    const QDate tag = QDate::fromString(datum, QStringLiteral("dd.MM.yyyy"));
    if (!ok || !tag.isValid()) {
        MessageService::warning(QStringLiteral("ACHTUNG: ungültiges Datum!\r\nBitte korrigieren Sie Ihre Eingabe!"));
        EdtDatum->setFocus();
        return false;
    }
    if (const QString f = core::datumFehler(QStringLiteral("Datum"), tag); !f.isEmpty()) {
        MessageService::warning(f);
        EdtDatum->setFocus();
        return false;
    }
    if (tag > QDate::currentDate()) {
        MessageService::warning(QStringLiteral("Das Eingangsdatum liegt in der Zukunft!\r\nBitte korrigieren Sie die Eingabe!"));
        EdtDatum->setFocus();
        return false;
    }
    EdtDatum->setText(datum);   // clears the modified mark: checked
    // Only a notice, the date is still accepted. Exactly 92 days back passes silently, 93 days
    // brings the message.
    if (hinweis && tag.daysTo(QDate::currentDate()) > 92)
        MessageService::information(QStringLiteral("ACHTUNG: Das Eingangsdatum liegt mehr als 3 Monate zurück!"));
    return true;
}

void TFrmVAKO_ZahEinVw::datumVerlassen() {
    // Only typed text is checked here. setText clears the modified mark, so today's date put in by
    // a double-click or a status button is not checked on leaving, nor is a date that has already
    // passed.
    if (rechnung_ == 0 || !EdtDatum->isModified()) return;
    // going to the button bar (close, back) is no leaving: the check waits for the save
    if (zurKnopfleiste()) return;
    datumPruefen(true);
}

// Tells where the focus is going, not where it was: Qt has already set the new focus widget when
// the old field learns that it lost the focus. If the focus goes to no widget at all, the answer
// is false and the field is checked.
bool TFrmVAKO_ZahEinVw::zurKnopfleiste() const {
    const QWidget* ziel = QApplication::focusWidget();
    for (const QWidget* b : {static_cast<QWidget*>(BtnSchliessen), static_cast<QWidget*>(BtnRechnung), static_cast<QWidget*>(BtnBearbeiten),
                             static_cast<QWidget*>(BtnSpeichern), static_cast<QWidget*>(BtnZurueck), static_cast<QWidget*>(BtnPdf)})
        if (ziel == b) return true;
    return false;
}

// Checks the account when the field is left for another input. The enabled test covers the moment
// when a reset disables the field and thereby takes its focus. After a refusal kontoPruefen opens
// the field's own list, which would run the check again if that counted as leaving.
void TFrmVAKO_ZahEinVw::kontoVerlassen() {
    // the field's own list taking the focus is no leaving
    const QWidget* ziel = QApplication::focusWidget();
    if (rechnung_ == 0 || !CmbKonto->isEnabled() || zurKnopfleiste() || (ziel && (ziel == CmbKonto->view() || CmbKonto->view()->isAncestorOf(ziel))))
        return;
    kontoPruefen();
}

// Shows the customer and also fills kdNr_ and name_, which speichern passes on to the booking. If
// the customer row is missing, the record number stands in for the customer number and the name
// becomes a text naming the invoice, so the gap is visible in the window.
void TFrmVAKO_ZahEinVw::kundeZeigen(int kunde, const QString& nummer) {
    const auto k = dm_.db().first(QStringLiteral("SELECT KdNr, SuchName, Strasse, PLZS, Ort FROM VAKO001 WHERE LfdNr=?"), {kunde});
    kdNr_ = k ? k->str(QStringLiteral("KdNr")).trimmed() : QString::number(kunde);
    name_ = k ? k->str(QStringLiteral("SuchName")).trimmed() : QStringLiteral("Kundenstamm zu ReNr: ") + nummer + QStringLiteral("< kann nicht gelesen werden");
    // Applied to the member, so the booking receives the name with the replaced apostrophe too,
    // not only the label.
    name_.replace(QLatin1Char('\''), QLatin1Char('`'));
    LblKunde->setText(name_);
    LblStrasse->setText(k ? k->str(QStringLiteral("Strasse")).trimmed() : QString());
    LblOrt->setText(k ? (k->str(QStringLiteral("PLZS")).trimmed() + QLatin1Char(' ') + k->str(QStringLiteral("Ort")).trimmed()).trimmed() : QString());
    BtnKdNr->setText(kdNr_);
    reKunde_ = kunde;
    LblUmsatz->hide();
}

void TFrmVAKO_ZahEinVw::mahnFarben() {
    for (int i = 0; i < 4; ++i) {
        QLineEdit* e = i < 3 ? EdtMahn[i] : EdtNFaellig;
        QLabel* l = i < 3 ? LblMahn[i] : LblNFaellig;
        l->setStyleSheet(e->text().trimmed().isEmpty() ? QStringLiteral("color: navy") : QStringLiteral("color: red"));
    }
}

bool TFrmVAKO_ZahEinVw::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseButtonDblClick) {
        if (o == EdtDatum && EdtDatum->isEnabled()) {
            // setText does not emit textEdited, so the change has to be marked by hand here.
            // Returning true swallows the double-click, which would otherwise go on to select a
            // word in the field.
            EdtDatum->setText(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
            geaendert_ = true;
            return true;
        }
        if (o == LblOk && BtnSpeichern->isEnabled()) {
            speichern();
            return true;
        }
    } else if (e->type() == QEvent::FocusOut && o == CmbKonto) {
        // a popup of the field or a message box coming up is no leaving
        const auto grund = static_cast<QFocusEvent*>(e)->reason();
        if (grund != Qt::PopupFocusReason && grund != Qt::ActiveWindowFocusReason) kontoVerlassen();
    } else if (e->type() == QEvent::KeyPress && (o == EdtReDat || o == EdtRefNr || o == EdtErstFaellig)) {
        LblOk->hide();
    }
    return QDialog::eventFilter(o, e);
}

// Checks and tidies a typed amount, and returns false only if it cannot be read. It runs when the
// field is left and once more from speichern; without new typing it returns at once, so the
// warnings do not appear twice for the same input.
bool TFrmVAKO_ZahEinVw::betragVerlassen() {
    if (rechnung_ == 0 || !EdtBetrag->isModified()) return true;
    // Cleared before any message is shown. A message box takes the focus and can make the field
    // report editingFinished again, and with the mark still set the same check would start a
    // second time inside the first.
    EdtBetrag->setModified(false);
    bool ok = false;
    betrag(&ok);
    if (!ok) {
        MessageService::error(core::betragEingabe(QStringLiteral("Betrag"), EdtBetrag->text()).fehler);
        EdtBetrag->setFocus();
        return false;
    }
    // the field shows the cents that are booked, without thousands points
    if (!EdtBetrag->text().trimmed().isEmpty()) EdtBetrag->setText(betrag().toGerman(2).remove(QLatin1Char('.')));
    // A discount agreed to in an earlier attempt to save belonged to the old amount, so new input
    // withdraws it and speichern has to ask again.
    skonto_ = false;
    LblEingang->setText(eingang().toGerman(2));
    const Decimal s = saldo();
    // with nothing open the typed amount stays: the booking refuses it by name
    if (s > Decimal(0, 2) && offen() > Decimal(0, 2)) {
        MessageService::warning(QStringLiteral(
            "Achtung, bitte beachten Sie:\r\n\r\nDer eingegebene Eingangsbetrag ist größer als Rechnungsbetrag!\r\nÜberzahlung können nicht "
            "auf die Rechnung gebucht werden.\r\n---> Es wird nur der offene Betrag übernommen!\r\nÜberzahlung bitte als sonstiger "
            "Zahlungseingang buchen!"));
        // With 100,00 open, a typed 150,00 is cut to 100,00. As setText does not trigger the
        // handler for typing, the status has to be worked out again explicitly, and with the
        // balance now 0 it becomes settled unless a cancellation was chosen.
        EdtBetrag->setText(offen().toGerman(2).remove(QLatin1Char('.')));
        statusNachBetrag();
    } else if (s < Decimal(0, 2) && !EdtBetrag->text().trimmed().isEmpty()) {
        MessageService::warning(QStringLiteral("Achtung: \r\n\r\nder eingegebene Eingangsbetrag ist kleiner als der offene Betrag!"));
    }
    zeigeSaldo();
    return true;
}

// Checks everything, asks the open questions, then books and reports. It returns false when a
// check fails, the user goes back or the booking is turned down; the invoice then stays loaded
// with its input for another try. Questions that can change status or discount come before the
// Zahlungseingang is filled.
bool TFrmVAKO_ZahEinVw::speichern() {
    if (rechnung_ == 0) {
        MessageService::warning(QStringLiteral("Bitte wählen Sie zuerst eine Rechnung aus!"));
        EdtReNr->setFocus();
        return false;
    }
    // a field typed but not left yet counts as left
    if (!betragVerlassen() || !kontoPruefen()) return false;
    // an amount refused on leaving is refused again, not saved as none
    if (const QString f = core::betragEingabe(QStringLiteral("Betrag"), EdtBetrag->text()).fehler; !f.isEmpty()) {
        MessageService::error(f);
        EdtBetrag->setFocus();
        return false;
    }
    // money goes to the account the user chose, never to one the window put there
    if (zustand_ != ReZustand::Storniert && !betrag().isZero() && CmbKonto->currentText().trimmed().isEmpty()) {
        MessageService::warning(QStringLiteral("Bitte wählen Sie im Feld \"Konto\" das Konto aus, auf dem der Betrag eingegangen ist!"));
        CmbKonto->setFocus();
        return false;
    }
    if (geaendert_) {
        // Filled in only when something was changed; an unchanged invoice is still booked with
        // today's date, which is put in further down without showing it in the field.
        if (EdtDatum->text().trimmed().isEmpty()) EdtDatum->setText(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
        if (!(betrag() < offen()) && zustand_ != ReZustand::Storniert && !EdtBetrag->text().trimmed().isEmpty())
            waehleStatus(ReZustand::Erledigt);
        const Decimal s = saldo();
        if (zustand_ == ReZustand::Storniert) {
            if (!MessageService::confirmDestructive(QStringLiteral("Achtung: \r\n\r\nSoll die Rechnung wirklich STORNIERT werden?"))) {
                EdtBetrag->setFocus();
                return false;
            }
            // Set only once the cancellation is confirmed, so the booking receives it together
            // with the cancelled status. Declining returns before this line and leaves the flag as
            // it was.
            skonto_ = true;
        } else if (s < Decimal(0, 2) && !EdtBetrag->text().trimmed().isEmpty()) {
            // Here "yes" means going back to the amount. With 100,00 open and 97,00 typed, "no"
            // leads to the next question about the remaining 3,00: accepted, it becomes a discount
            // and the invoice is settled; declined, the 97,00 is booked under the status already
            // shown.
            if (MessageService::confirm(QStringLiteral("Achtung: \r\n\r\nder eingegebene Betrag ist KLEINER als der offene Betrag, ZURÜCK?"))) {
                EdtBetrag->setFocus();
                return false;
            }
            if (MessageService::confirm(QStringLiteral("Soll die DIFFERENZ von > ") + (-s).toGerman(2) + QStringLiteral(" € <\r\nals SKONTO verbucht werden?"))) {
                skonto_ = true;
                waehleStatus(ReZustand::Erledigt);
            }
        }
    }
    // a dunning date that cannot be read must not be stored as empty
    for (QLineEdit* e : {EdtMahn[0], EdtMahn[1], EdtMahn[2], EdtNFaellig}) {
        QString t = e->text().trimmed();
        if (t.isEmpty()) continue;
        bool ok = false;
        int st = 0, len = 0;
        core::GesamtPlausiDatum(t, ok, st, len, true);
        if (!ok || !QDate::fromString(t, QStringLiteral("dd.MM.yyyy")).isValid()) {
            MessageService::warning(QStringLiteral("ACHTUNG: ungültiges Datum!\r\nBitte korrigieren Sie Ihre Eingabe!"));
            e->setFocus();
            return false;
        }
        // The level is read from the last character of the object name, so "EdtMahn2" is reported
        // as "Mahnstufe 2". Renaming these fields in buildUi would change the message.
        const QString feld = e == EdtNFaellig ? QStringLiteral("n. Fälligkeit") : QStringLiteral("Mahnstufe %1").arg(e->objectName().right(1));
        if (const QString f = core::datumFehler(feld, QDate::fromString(t, QStringLiteral("dd.MM.yyyy"))); !f.isEmpty()) {
            MessageService::warning(f);
            e->setFocus();
            return false;
        }
        // Stores the checked form in the field, because the dates are parsed from it again below
        // with dd.MM.yyyy, where any other form would give an invalid date.
        e->setText(t);
    }
    // left without the check (focus went to the button bar): the information is still due
    if (!datumPruefen(EdtDatum->isModified())) return false;
    const QDate tag = EdtDatum->text().trimmed().isEmpty() ? QDate::currentDate()
                                                           : QDate::fromString(EdtDatum->text().trimmed(), QStringLiteral("dd.MM.yyyy"));
    Zahlungseingang z;
    z.rechnung = rechnung_;
    z.konto = CmbKonto->currentText();
    z.datum = tag;
    // The amount is set only when the field holds something, so the booking can tell "no payment
    // entered" from an entered 0,00.
    if (!EdtBetrag->text().trimmed().isEmpty()) z.betrag = betrag();
    z.zustand = zustand_;
    z.skonto = skonto_;
    for (int i = 0; i < 3; ++i) z.mahnDat[i] = QDate::fromString(EdtMahn[i]->text().trimmed(), QStringLiteral("dd.MM.yyyy"));
    z.naechstFaellig = QDate::fromString(EdtNFaellig->text().trimmed(), QStringLiteral("dd.MM.yyyy"));
    z.kdNr = kdNr_;
    z.name = name_;
    // The copy read when the invoice was loaded goes along, together with the information which
    // bound fields were left as read, so the booking compares with the state the user saw and not
    // with a newer one.
    z.gelesen = gelesen_;
    z.wieBeimLesen = bindung_.wieBeimLesen();
    const ZahlungGebucht g = zahlungBuchen(dm_, z, BuchParameter(dm_).konten());
    const QString nummer = EdtReNr->text();
    // A refusal carries its own explanation and is shown as it is. Any other failure is reported
    // as an error, followed by the note that the invoice keeps its status. In both cases
    // geaendert_ is still set if something was entered, so leaving the window goes on asking.
    if (!g.ok()) {
        if (g.status == core::WriteResult::Status::Refused) {
            MessageService::warning(g.message);
        } else {
            MessageService::error(QStringLiteral("FEHLER-Hinweis:\r\n\r\nAufgrund eines aufgetretenen Fehlers wurde das Ausbuchen \r\nder "
                                                 "Rechnung: >") + nummer + QStringLiteral("< zurückgesetzt!\r\nDer Status der Rechnung wurde NICHT geändert!\r\n") +
                                  g.message);
            MessageService::warning(QStringLiteral("Verarbeitungs-Hinweis:\r\n\r\nDie Rechnung: >") + nummer +
                                    QStringLiteral("< wurde nicht ausgebucht!\r\nDer Status der Rechnung wurde NICHT geändert!"));
        }
        return false;
    }
    geaendert_ = false;
    // Has to run before the reset, which sets the reference number back to 0 and empties the list
    // of postings.
    zeigeJournal();
    eingabeZuruecksetzen();
    // "Yes" returns to a freshly read list for the next payment, "no" closes the window as
    // accepted. The input has already been reset by then, so neither way asks about discarding it.
    if (MessageService::confirm(QStringLiteral("Weiteren Zahlungseingang erfassen?"))) {
        EdtReNr->setText(QString::number(QDate::currentDate().year()));
        listeAufbauen();
        return true;
    }
    accept();
    return true;
}

// Returns true when the window may drop the input. With nothing changed, the short circuit avoids
// the question.
bool TFrmVAKO_ZahEinVw::eingabeVerwerfen() {
    return !geaendert_ || MessageService::confirmDestructive(QStringLiteral("Sollen die Eingaben verworfen werden?"));
}

void TFrmVAKO_ZahEinVw::zurueck() {
    if (!eingabeVerwerfen()) return;
    eingabeZuruecksetzen();
    EdtReNr->setText(QString::number(QDate::currentDate().year()));
    listeAufbauen();
}

// The close button and the Escape key both end here. Declining the first question keeps the input,
// declining the second discards it but keeps the window open, and only two confirmations close it.
// Without changes it closes at once.
void TFrmVAKO_ZahEinVw::reject() {
    if (geaendert_) {
        if (!MessageService::confirmDestructive(QStringLiteral("HINWEIS\r\n\r\nEingabe verwerfen?"))) {
            EdtBetrag->setFocus();
            return;
        }
        if (!MessageService::confirm(QStringLiteral("FRAGE:\r\n\r\nZahlungseingang verlassen?"))) {
            eingabeZuruecksetzen();
            return;
        }
    }
    QDialog::reject();
}

} // namespace accounting
