/*
 * Runs the invoicing dialog: the user picks a customer or an issued invoice, blocks or marks
 * positions, and has documents issued, booked or printed again. The constructor builds the widgets
 * and then runs vorlauf(), whose result decides whether the window is opened. setzeKunde() is the
 * hub for a change of customer, and liste_ tells the click handlers what the upper grid holds.
 * drucken() gives a Rechnungslauf its callbacks: their return values decide whether a document is
 * booked and whether the run goes on, and they share the last output channel, the last PDF path
 * and the printer error flag.
 */
#include "accounting/Rech01_form.h"

#include "accounting/ArchivVorschau_form.h"

#include "accounting/BuchPar.h"
#include "accounting/Zahlung.h"
#include "core/AnzeigeText.h"
#include "core/DataModule.h"
#include "core/Drucker_print.h"
#include "core/FormBits_form.h"
#include "core/Grid_form.h"
#include "core/WindowRegistry.h"
#include "core/a_VAKO_Lookups.h"
#include "platform/MessageService.h"
#include "platform/PathMapping.h"
#include "platform/Process.h"
#include "report/Output.h"
#include "report/Preview_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace accounting {

using platform::MessageService;

namespace {

QString summeText(const platform::Decimal& d) { return d.toGerman(2); }

} // namespace

// A customer number of 0 or less opens the all-customers mode, which stays for the life of the
// dialog; a positive number ties it to that customer. buildUi() has to come before vorlauf(),
// which fills the widgets, and kunde_ and alleKunden_ have to be set before it too, because it
// chooses the first list by them.
TFrmVAKO_Rech01::TFrmVAKO_Rech01(core::TDataModule01& dm, QWidget* AOwner, int u_lfdnr_vako001, int, const QString& ParArt)
    : QDialog(AOwner), dm_(dm) {
    setObjectName(kRech01Window);
    setWindowTitle(QStringLiteral("Rechnungslegung"));
    Q_UNUSED(ParArt);
    buildUi();
    move(5, 0);
    kunde_ = u_lfdnr_vako001;
    alleKunden_ = u_lfdnr_vako001 <= 0;
    bereit_ = vorlauf();
}

// Missing arguments come out of value() as invalid variants and toInt() makes them 0, so a call
// without arguments opens the all-customers mode.
void TFrmVAKO_Rech01::registerWindow() {
    core::WindowRegistry::add(kRech01Window, [](QWidget* parent, core::TDataModule01& dm, const QVariantList& args) {
        TFrmVAKO_Rech01 f(dm, parent, args.value(0).toInt(), args.value(1).toInt(), args.value(2).toString());
        // vorlauf() has already told the user why the window cannot be used, so it is given up
        // here without a second message and the caller gets the result of a cancelled dialog.
        if (!f.bereit()) return int(QDialog::Rejected);
        return f.exec();
    });
}

void TFrmVAKO_Rech01::buildUi() {
    resize(1100, 740);
    auto* haupt = new QVBoxLayout(this);
    PageControl = new QTabWidget;
    PageControl->setObjectName(QStringLiteral("PageControl"));
    haupt->addWidget(PageControl, 1);

    // ---- page "Rechnung"
    auto* seite = new QWidget;
    auto* sl = new QVBoxLayout(seite);
    auto* kopf = new QHBoxLayout;
    GridOben = new QTableView;
    GridOben->setObjectName(QStringLiteral("GridOben"));
    oben_ = new core::GridModel(dm_.db(), this);
    core::setupGridView(GridOben, oben_);
    GridOben->setContextMenuPolicy(Qt::CustomContextMenu);
    kopf->addWidget(GridOben, 3);
    auto* optionen = new QVBoxLayout;
    optionen->addWidget(core::label(QStringLiteral("bearbeiteter Kunde:")));
    LblKunde = core::label(QString(), QStringLiteral("LblKunde"));
    LblKunde->setWordWrap(true);
    optionen->addWidget(LblKunde);
    LblAtr = core::label(QString(), QStringLiteral("LblAtr"));
    optionen->addWidget(LblAtr);
    CBAngebot = core::box(QStringLiteral("CBAngebot"), QStringLiteral("   ANGEBOT erstellen"));
    CBAngebot->setToolTip(QStringLiteral("Angebot mit erfassten Positionen ausgeben"));
    CBVorschau = core::box(QStringLiteral("CBVorschau"), QStringLiteral("  mit Vorschau  (Einzelbestätigung jeder Ausgabe)"));
    CBProbe = core::box(QStringLiteral("CBProbe"), QStringLiteral("  als Proberechnung  (kein Buchen, Probe-Kennzeichnung )"));
    CBAlle = core::box(QStringLiteral("CBAlle"), QStringLiteral("  ALLE fälligen Rechnungen stellen"));
    CBNurPdf = core::box(QStringLiteral("CBNurPdf"), QStringLiteral("  nur PDF  (ohne Drucker: Rechnung buchen und als PDF-Datei ablegen)"));
    for (QCheckBox* c : {CBAngebot, CBVorschau, CBProbe, CBAlle, CBNurPdf}) optionen->addWidget(c);
    auto* tipp = core::label(QStringLiteral("(Tipp: Druckwiederholung einer erstellten Rechnung mir rechter Maustaste auf Rechnungssatz)"));
    tipp->setWordWrap(true);
    optionen->addWidget(tipp);
    optionen->addStretch();
    PnlKdNr = core::label(QString(), QStringLiteral("PnlKdNr"));
    optionen->addWidget(PnlKdNr);
    kopf->addLayout(optionen, 2);
    sl->addLayout(kopf, 2);

    sl->addWidget(core::label(QStringLiteral("zu verrechnende Positionen")));
    GridPos = new QTableView;
    GridPos->setObjectName(QStringLiteral("GridPos"));
    pos_ = new core::GridModel(dm_.db(), this);
    pos_->setColumns({{QStringLiteral("LDat"), QStringLiteral("Datum"), 9, core::GridFormat::Date},
                      {QStringLiteral("ArtNr"), QStringLiteral("Artikel"), 10},
                      {QStringLiteral("PosStatus"), QStringLiteral("!"), 2},
                      {QStringLiteral("Anzahl"), QStringLiteral("Anz"), 4, core::GridFormat::Number},
                      {QStringLiteral("Betrag"), QStringLiteral("Betrag"), 10, core::GridFormat::Amount},
                      {QStringLiteral("Faktor"), QStringLiteral("Fakt"), 3, core::GridFormat::Number},
                      {QStringLiteral("ArtText"), QStringLiteral("Bezeichnung"), 80},
                      {QStringLiteral("LfdNrX"), QStringLiteral("Sel"), 2, core::GridFormat::Integer},
                      {QStringLiteral("LfdNr"), QStringLiteral("LfdNr"), 5, core::GridFormat::Integer}});
    // Blocked positions stay in the grid and are told apart by colour alone: 'X' is purple, '9'
    // (what blocking makes of an 'A') is red. The state is trimmed first, so padded column values
    // match as well.
    pos_->setStyleHook([](const db::Row& r, int, int) {
        core::GridStyle s;
        const QString st = r.str(QStringLiteral("PosStatus")).trimmed();
        if (st == QLatin1String("X") || st == QLatin1String("1")) s.foreground = QColor(128, 0, 128);
        else if (st == QLatin1String("9")) s.foreground = Qt::red;
        return s;
    });
    core::setupGridView(GridPos, pos_);
    GridPos->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // A view gets a new selection model with each model set on it, so this connection must follow
    // the setup that attaches pos_. Later queries reload the same model object and the connection
    // holds.
    connect(GridPos->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TFrmVAKO_Rech01::auswahlGeaendert);
    GridPos->setContextMenuPolicy(Qt::CustomContextMenu);
    sl->addWidget(GridPos, 3);

    auto* summen = new QGridLayout;
    summen->addWidget(core::label(QStringLiteral("Netto-Summe alle Positionen:")), 0, 0);
    summen->addWidget(core::label(QStringLiteral("(ohne gesperrte Pos.)")), 1, 0);
    LblSummeAlle = core::label(QString(), QStringLiteral("LblSummeAlle"));
    summen->addWidget(LblSummeAlle, 0, 1);
    summen->addWidget(core::label(QStringLiteral("Netto-Summe markierte Positionen:")), 0, 2);
    LblSummeMarkiert = core::label(QString(), QStringLiteral("LblSummeMarkiert"));
    summen->addWidget(LblSummeMarkiert, 0, 3);
    sl->addLayout(summen);
    PageControl->addTab(seite, QStringLiteral("unverr. Positionen"));

    // ---- page "Rechnungs-Parameter", read-only
    auto* par = new QWidget;
    auto* pg = new QGridLayout(par);
    int zeile = 0;
    // The name given to each edit is also its key: zeigeParameter() compares the object names with
    // the parameter names and fills the matches. A field left out of parFelder_ would stay blank.
    for (const QString& n : par::reNamen()) {
        auto* e = core::edit(n);
        core::nurLesen(e, true);
        core::zeichenBreit(e, n.startsWith(QLatin1String("ReText")) ? 80 : 20);
        parFelder_ << e;
        core::addFeld(pg, zeile++, 0, n + QStringLiteral(":"), e);
    }
    // The second part of each pair is the name StandardKonten::wert() is asked for. It must begin
    // with "Konto", because zeigeParameter() picks the account fields by that prefix. zeile runs
    // on from the loop above, so these rows stand below the parameters.
    const QList<std::pair<QString, QString>> konten{{QStringLiteral("Forderungen:"), QStringLiteral("KontoFord")},
                                                    {QStringLiteral("Erlöskonto:"), QStringLiteral("KontoErloes")},
                                                    {QStringLiteral("Erlöse MWSt-frei:"), QStringLiteral("KontoVorg0")},
                                                    {QStringLiteral("Erlöse  7% MWSt:"), QStringLiteral("KontoVorg7")},
                                                    {QStringLiteral("Erlöse 19% MWSt:"), QStringLiteral("KontoVorg19")},
                                                    {QStringLiteral("Umsatzsteuer  7% MWSt:"), QStringLiteral("KontoUSt7")},
                                                    {QStringLiteral("Umsatzsteuer 19% MWSt:"), QStringLiteral("KontoUSt19")}};
    for (const auto& [titel, name] : konten) {
        auto* e = core::edit(name);
        core::nurLesen(e, true);
        core::zeichenBreit(e, 20);
        parFelder_ << e;
        core::addFeld(pg, zeile++, 0, titel, e);
    }
    pg->addWidget(core::label(QStringLiteral("Erfassen/Ändern Standardkonten in Administration > Konfiguration")), zeile, 0, 1, 2);
    pg->setRowStretch(zeile + 1, 1);
    pg->setColumnStretch(2, 1);
    PageControl->addTab(par, QStringLiteral("Rechnungs-Parameter"));

    // ---- page "Firmen-Daten", read-only
    auto* firma = new QWidget;
    auto* fg = new QGridLayout(firma);
    zeile = 0;
    const db::Rows f = core::SQL_VAKO013(dm_, 0);
    for (const char* n : {"Bezeichnung", "Name1", "Name2", "Name3", "Name4", "Strasse", "PLZ", "Ort", "Tel1", "Fax", "Bank1", "BLZ1", "Kto1",
                          "Bank2", "BLZ2", "Kto2", "WWW", "EMail", "StNr", "UStId"}) {
        const QString name = QString::fromLatin1(n);
        auto* e = core::edit(name);
        core::nurLesen(e, true);
        core::zeichenBreit(e, 40);
        if (!f.isEmpty()) e->setText(f.last().str(name));
        // Ten fields go into each column of the page: "Fax" has index 9 and lands in row 9, column
        // 0; "Bank1" has index 10 and lands in row 0, column 2.
        core::addFeld(fg, zeile % 10, (zeile / 10) * 2, name + QStringLiteral(":"), e);
        ++zeile;
    }
    fg->setRowStretch(11, 1);
    fg->setColumnStretch(4, 1);
    PageControl->addTab(firma, QStringLiteral("Firmen-Daten"));

    // ---- buttons
    auto* knoepfe = new QHBoxLayout;
    BtnSchliessen = core::knopf(QStringLiteral("BtnSchliessen"), QStringLiteral("Schliessen"), QStringLiteral("Verarbeitung verslassen"));
    BtnAbbrechen = core::knopf(QStringLiteral("BtnAbbrechen"), QStringLiteral("Abbrechen"));
    BtnAbbrechen->setEnabled(false);
    BtnDrucken = core::knopf(QStringLiteral("BtnDrucken"), QStringLiteral("&Drucken"), QStringLiteral("Rechnung/Angebot Drucken"));
    // Push buttons in a QDialog are auto-default, so Enter could press one while the focus is
    // elsewhere. With this off for both buttons, Enter neither starts a run nor closes the window
    // through them.
    BtnDrucken->setAutoDefault(false);
    BtnSchliessen->setAutoDefault(false);
    knoepfe->addStretch();
    for (QPushButton* b : {BtnDrucken, BtnAbbrechen, BtnSchliessen}) knoepfe->addWidget(b);
    haupt->addLayout(knoepfe);

    connect(BtnSchliessen, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnDrucken, &QPushButton::clicked, this, &TFrmVAKO_Rech01::drucken);
    connect(CBAngebot, &QCheckBox::toggled, this, &TFrmVAKO_Rech01::angebotUmgeschaltet);
    // offers and trial invoices have no archive file to be the output: they go out by preview or printer
    connect(CBProbe, &QCheckBox::toggled, this, [this] { CBNurPdf->setEnabled(!CBAngebot->isChecked() && !CBProbe->isChecked()); });
    // Both boxes have to be tested on either toggle, otherwise clearing one would enable "nur PDF"
    // while the other is still ticked. Disabling the box does not clear its tick, which is why
    // drucken() tests for kind 'E' again before it honours it.
    connect(CBAngebot, &QCheckBox::toggled, this, [this] { CBNurPdf->setEnabled(!CBAngebot->isChecked() && !CBProbe->isChecked()); });
    // The same grid shows customers, invoices or offers, so a click is read by liste_. Offers have
    // no action here: their rows carry neither ReNr nor a customer to switch to.
    connect(GridOben, &QTableView::clicked, this, [this](const QModelIndex& i) {
        if (liste_ == Liste::Kunden) kundeGewaehlt(i.row());
        else if (liste_ == Liste::Rechnungen) rechnungGewaehlt(i.row());
    });
    connect(GridOben, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        if (liste_ == Liste::Kunden) kundeSperrenUmschalten(i.row());
        else if (liste_ == Liste::Rechnungen) {
            // druckWiederholung() takes no argument and reads reJahr_, reNr_ and reKunde_, so the
            // row has to be taken over first.
            rechnungGewaehlt(i.row());
            druckWiederholung();
        }
    });
    connect(GridOben, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        if (liste_ != Liste::Rechnungen) return;
        const QModelIndex i = GridOben->indexAt(p);
        if (!i.isValid()) return;
        rechnungGewaehlt(i.row());
        QMenu m(this);
        m.setTitle(QStringLiteral("Funktionen zur Rechnung"));
        m.addAction(QStringLiteral("Druckwiederholung Rechnung"), this, &TFrmVAKO_Rech01::druckWiederholung);
        m.addAction(QStringLiteral("NEUERSTELLUNG Rechnung"), this, &TFrmVAKO_Rech01::neuErstellen);
        // In a scroll area the point of this signal is relative to the viewport. Mapping it
        // through the grid itself would shift the menu by the size of the headers.
        m.exec(GridOben->viewport()->mapToGlobal(p));
    });
    connect(GridPos, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { positionSperrenUmschalten(i.row()); });
    connect(GridPos, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        QMenu m(this);
        m.setTitle(QStringLiteral("Bitte wählen Sie aus"));
        m.addAction(QStringLiteral("Marker für Auswertung setzen/entfernen"), this, &TFrmVAKO_Rech01::markerSetzen);
        m.exec(GridPos->viewport()->mapToGlobal(p));
    });
    // Index 1 is the parameter page. It is read each time the user turns to it, so accounts
    // changed elsewhere while the dialog is open show up without opening it again.
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == 1) zeigeParameter();
    });
}

// Checks what an invoice cannot do without, then fills the lists. Each false return follows a
// message to the user and leaves the lists unloaded; the constructor keeps the result for
// bereit().
bool TFrmVAKO_Rech01::vorlauf() {
    PnlKdNr->setText(QStringLiteral("KdNr: %1").arg(dm_.GlLfdNr001));
    try {
        // every invoice books to these; the accounts of a rate are asked for when a document uses it
        const QStringList fehlend = BuchParameter(dm_).konten().fehlendFuerRechnung({});
        if (!fehlend.isEmpty()) {
            MessageService::error(kontenFehlenText(fehlend));
            return false;
        }
        if (core::SQL_VAKO013(dm_, 0).isEmpty()) {
            MessageService::error(QStringLiteral("Firmen-Stammdaten\r\n\r\nDie für eine Rechnungsstellung erforderlichen Firmendaten sind "
                                                 "nicht erfasst!\r\nBitte tragen Sie die erforderlichen Daten ein!"));
            return false;
        }
    } catch (const db::DbError& e) {
        // The read error is thrown again inside guardWrite() to get a WriteResult from it, so it
        // reaches the user through the same display as a failed write.
        core::zeigeSchreibFehler(core::guardWrite([&]() -> core::WriteResult { throw e; }));
        return false;
    }
    BtnDrucken->setEnabled(false);
    LblKunde->clear();
    // Preview is on at the start, so nothing goes straight to a printer until the user clears the
    // tick.
    CBVorschau->setChecked(true);
    PageControl->setCurrentIndex(0);
    // liste_ must be set before ladeOben(), which picks columns, colours and query by it.
    liste_ = alleKunden_ ? Liste::Kunden : Liste::Rechnungen;
    ladeOben();
    if (alleKunden_) {
        if (oben_->rowCount() > 0) GridOben->selectRow(0);
        // Selecting a row in code emits no clicked signal, so the customer has to be set
        // explicitly. With an empty list the number is 0, and ladePositionen() then empties the
        // lower half and leaves printing disabled.
        setzeKunde(oben_->rowCount() > 0 ? oben_->row(0).toInt(QStringLiteral("LfdNr_VAKO001")) : 0);
    } else {
        setzeKunde(kunde_);
    }
    return true;
}

// Keeps kunde_, the data module's current customer and the labels in step; setting kunde_ alone
// would leave the positions of the former customer on screen. ladePositionen() comes last because
// it reads kunde_. A customer with KdNr 10023 and running number 57 is shown as "10023/57: Name1,
// Ort (SuchName)"; when no row is found the label stays empty.
void TFrmVAKO_Rech01::setzeKunde(int lfdNr001) {
    kunde_ = lfdNr001;
    dm_.GlLfdNr001 = lfdNr001;
    PnlKdNr->setText(QStringLiteral("KdNr: %1").arg(lfdNr001));
    LblKunde->clear();
    if (lfdNr001 > 0)
        if (const auto k = core::SQL_VAKO001(dm_, lfdNr001))
            LblKunde->setText(k->str(QStringLiteral("KdNr")) + QStringLiteral("/") + QString::number(lfdNr001) + QStringLiteral(": ") +
                              k->str(QStringLiteral("Name1")) + QStringLiteral(", ") + k->str(QStringLiteral("Ort")) + QStringLiteral(" (") +
                              k->str(QStringLiteral("SuchName")) + QStringLiteral(")"));
    ladePositionen();
}

// One grid model serves all three lists, so each case has to replace the columns, the style hook
// and the query together. The customer list is left without a selected row here: its callers
// choose which customer comes to the front.
void TFrmVAKO_Rech01::ladeOben() {
    QString fehler;
    switch (liste_) {
    case Liste::Kunden:
        PageControl->setTabText(0, QStringLiteral("unverr. Positionen"));
        oben_->setColumns({{QStringLiteral("TreeSort3"), QStringLiteral("Re"), 4},
                           {QStringLiteral("LfdNr_VAKO001"), QStringLiteral("Kd-Id"), 5, core::GridFormat::Integer},
                           {QStringLiteral("SuchName"), QStringLiteral("Suchname"), 30},
                           {QStringLiteral("Name1"), QStringLiteral("Name 1"), 30},
                           {QStringLiteral("Name2"), QStringLiteral("Name 2"), 30}});
        // The red rows are the ones drucken() leaves out of a run over all customers; both places
        // use the same trimmed comparison with "NEIN" and must change together.
        oben_->setStyleHook([](const db::Row& r, int, int) {
            core::GridStyle s;
            if (r.str(QStringLiteral("TreeSort3")).trimmed() == QLatin1String("NEIN")) s.foreground = Qt::red;
            return s;
        });
        if (!oben_->setQuery(kundenListe(dm_), &fehler))
            MessageService::error(QStringLiteral("Fehler:\r\n\r\nBei der Ermittlung unverrechneter Positionen trat ein Fehler auf!"));
        break;
    case Liste::Rechnungen:
        PageControl->setTabText(0, QStringLiteral("Rechnungen"));
        oben_->setColumns({{QStringLiteral("ReJahr"), QStringLiteral("Jahr"), 4, core::GridFormat::Integer},
                           {QStringLiteral("ReNr"), QStringLiteral("ReNr"), 7, core::GridFormat::Integer},
                           {QStringLiteral("ReDat"), QStringLiteral("Datum"), 9, core::GridFormat::Date},
                           {QStringLiteral("ReBetrag"), QStringLiteral("Betrag"), 8, core::GridFormat::Amount},
                           {QStringLiteral("ErlKz"), QStringLiteral("Status"), 3},
                           {QStringLiteral("GesEingang"), QStringLiteral("Eingang"), 8, core::GridFormat::Amount},
                           {QStringLiteral("LetztEinDat"), QStringLiteral("Eing.am"), 9, core::GridFormat::Date},
                           {QStringLiteral("ErstFaellig"), QStringLiteral("1.Fällig"), 9, core::GridFormat::Date},
                           {QStringLiteral("NaechstFaellig"), QStringLiteral("NFällig"), 9, core::GridFormat::Date},
                           {QStringLiteral("MahnKz"), QStringLiteral("Mahn"), 3},
                           {QStringLiteral("MahnDat1"), QStringLiteral("1.Mahnung"), 9, core::GridFormat::Date},
                           {QStringLiteral("MahnDat2"), QStringLiteral("2.Mahnung"), 9, core::GridFormat::Date}});
        oben_->setStyleHook([](const db::Row& r, int, int) {
            core::GridStyle s;
            const QString erl = r.str(QStringLiteral("ErlKz")).trimmed();
            // 'J' is green and 'S' grey and struck out. Red needs an empty ErlKz and a valid first
            // due date before today: an invoice due on the 10th turns red on the 11th, not on the
            // day itself. Any other mark keeps the normal colour.
            if (erl == QLatin1String("J")) s.foreground = QColor(0, 128, 0);
            else if (erl == QLatin1String("S")) s.foreground = Qt::gray, s.strikeOut = true;
            else if (erl.isEmpty() && r.value(QStringLiteral("ErstFaellig")).toDate().isValid() &&
                     r.value(QStringLiteral("ErstFaellig")).toDate() < QDate::currentDate())
                s.foreground = Qt::red;
            return s;
        });
        oben_->setQuery(rechnungsListe(kunde_), &fehler);
        break;
    case Liste::Angebote:
        PageControl->setTabText(0, QStringLiteral("Angebote"));
        oben_->setColumns({{QStringLiteral("AngJahr"), QStringLiteral("Jahr"), 4, core::GridFormat::Integer},
                           {QStringLiteral("AngNr"), QStringLiteral("AngNr"), 7, core::GridFormat::Integer},
                           {QStringLiteral("AngDat"), QStringLiteral("Datum"), 9, core::GridFormat::Date},
                           {QStringLiteral("AngBetrag"), QStringLiteral("Betrag"), 8, core::GridFormat::Amount}});
        // Clears the hook of the list shown before, which would otherwise go on colouring offer
        // rows by invoice fields they do not have.
        oben_->setStyleHook({});
        oben_->setQuery(angebotsListe(kunde_), &fehler);
        break;
    }
    core::applyGridWidths(GridOben, oben_);
    if (liste_ != Liste::Kunden && oben_->rowCount() > 0) {
        // The rest of the rows is loaded first so that rowCount() - 1 is the real end of the list
        // and not the end of the part loaded so far. This selection does not set reNr_; that takes
        // a click, a double click or the context menu.
        oben_->fetchAll();
        GridOben->selectRow(oben_->rowCount() - 1);
    }
}

// Reloads the lower grid, both sums and the print button for kunde_ and the chosen mode. The
// button is switched off at the start and comes back only at the end when rows were found, so the
// early return for "no customer" leaves it off.
void TFrmVAKO_Rech01::ladePositionen() {
    const bool angebot = CBAngebot->isChecked();
    BtnDrucken->setEnabled(false);
    if (kunde_ <= 0) {
        pos_->clear();
        LblSummeAlle->clear();
        LblSummeMarkiert->clear();
        return;
    }
    pos_->setQuery(positionsAnzeige(kunde_, angebot));
    LblAtr->setText(QStringLiteral("ohne Atr-Bezug"));
    try {
        // The sum comes from nettoSumme() and not from adding up the grid, because the grid also
        // lists blocked positions: with 100.00 open and 40.00 blocked the label shows 100.00. A
        // failed read puts "Fehler" in the label and leaves the rows usable.
        LblSummeAlle->setText(summeText(nettoSumme(dm_.db(), kunde_, angebot)));
    } catch (const db::DbError&) {
        LblSummeAlle->setText(QStringLiteral("Fehler"));
    }
    zeigeMarkierteSumme();
    BtnDrucken->setEnabled(pos_->rowCount() > 0);
}

void TFrmVAKO_Rech01::zeigeParameter() {
    // Emptied before reading, so a missing parameter or a failed read, which is passed over
    // silently below, shows as a blank field and not as the value of the last visit.
    for (QLineEdit* e : parFelder_) e->clear();
    try {
        BuchParameter p(dm_);
        const auto re = p.gruppe(par::RePar);
        if (re.isEmpty())
            MessageService::warning(QStringLiteral("Parameter Rechnung:\r\n\r\nDie ERFORDERLICHEN Rechnungs-Parameter sind noch nicht erfaßt!"));
        const StandardKonten k = p.konten();
        for (QLineEdit* e : parFelder_) {
            for (const auto& [name, wert] : re)
                if (name == e->objectName()) e->setText(wert);
            // The accounts come from StandardKonten, the object vorlauf() checks too. This runs
            // after the loop over the parameter group, so it wins if that group also holds an
            // entry of the same name.
            if (e->objectName().startsWith(QLatin1String("Konto"))) e->setText(k.wert(e->objectName()));
        }
    } catch (const db::DbError&) {
    }
}

void TFrmVAKO_Rech01::kundeGewaehlt(int row) {
    if (row < 0 || row >= oben_->rowCount()) return;
    setzeKunde(oben_->row(row).toInt(QStringLiteral("LfdNr_VAKO001")));
}

void TFrmVAKO_Rech01::kundeSperrenUmschalten(int row) {
    if (row < 0 || row >= oben_->rowCount()) return;
    const int kd = oben_->row(row).toInt(QStringLiteral("LfdNr_VAKO001"));
    // The block state on screen goes along, so the change is refused when someone else has
    // switched it meanwhile. A refusal only warns and goes on to the refresh, since the row is out
    // of date; a real write error returns with the list as it was.
    const core::WriteResult w = kundeSperren(dm_, kd, oben_->row(row).str(QStringLiteral("TreeSort3")));
    if (w.status == core::WriteResult::Status::Refused) {
        MessageService::warning(w.message);
    } else if (!w.ok()) {
        MessageService::error(QStringLiteral("Schreib-Fehler <Wr010_RStat>:\r\n\r\nDer Rechnungsstatus kann nicht angepasst werden!"));
        return;
    }
    // The refreshed row may have moved or dropped out of the list, so the index returned is
    // trusted only if it still holds the same customer. Otherwise the first customer takes over,
    // or 0 when the list is empty.
    const int neu = oben_->refresh(row);
    if (neu >= 0 && oben_->row(neu).toInt(QStringLiteral("LfdNr_VAKO001")) == kd) {
        GridOben->selectRow(neu);
        setzeKunde(kd);
    } else {
        setzeKunde(oben_->rowCount() > 0 ? oben_->row(0).toInt(QStringLiteral("LfdNr_VAKO001")) : 0);
    }
}

// The state passed as seen is the field Status, not the PosStatus column of the grid. The
// positions are loaded again after a refusal or an error too, so the user sees the state now held
// and a net sum that fits it.
void TFrmVAKO_Rech01::positionSperrenUmschalten(int row) {
    if (row < 0 || row >= pos_->rowCount()) return;
    const core::WriteResult w =
        positionSperren(dm_, pos_->row(row).toLongLong(QStringLiteral("LfdNr")), pos_->row(row).str(QStringLiteral("Status")));
    if (w.status == core::WriteResult::Status::Refused) MessageService::warning(w.message);
    else if (!w.ok()) MessageService::error(QStringLiteral("Schreib-Fehler <Wr060_Pos>:\r\n\r\nDer Positions-Status kann nicht geändert werden!"));
    ladePositionen();
}

void TFrmVAKO_Rech01::markerSetzen() {
    const QModelIndex cur = GridPos->currentIndex();
    if (!cur.isValid()) return;
    // The current row decides for the whole selection: if it is unmarked, all selected rows are
    // marked, otherwise all are unmarked. With marks 0, 1, 0 and the first row current, all three
    // become 1.
    const int marke = pos_->row(cur.row()).toInt(QStringLiteral("LfdNrX")) < 1 ? 1 : 0;
    QList<qint64> ids;
    for (const QModelIndex& i : GridPos->selectionModel()->selectedRows()) ids << pos_->row(i.row()).toLongLong(QStringLiteral("LfdNr"));
    // When no complete row is selected, the current one alone is changed.
    if (ids.isEmpty()) ids << pos_->row(cur.row()).toLongLong(QStringLiteral("LfdNr"));
    const core::WriteResult w = markeSetzen(dm_, ids, marke);
    // Refreshing a row can change the selection, and auswahlGeaendert() would then write marks of
    // its own over the ones just set. While markiert_ is true it returns at once.
    markiert_ = true;
    pos_->refresh(cur.row());
    markiert_ = false;
    if (!w.ok()) {
        LblSummeMarkiert->setText(QStringLiteral("Fehler"));
        return;
    }
    zeigeMarkierteSumme();
}

void TFrmVAKO_Rech01::auswahlGeaendert(const QItemSelection& an, const QItemSelection& ab) {
    if (markiert_) return;
    // a selected row is marked, a deselected one unmarked: the selection is what an offer takes
    QHash<int, int> zeilen;
    // The selection arrives cell by cell, and the hash reduces it to one entry per row. Selected
    // rows go in last, so a row found in both sets ends as marked. Moving from row 2 to row 5
    // gives 2 -> 0 and 5 -> 1.
    for (const QModelIndex& i : ab.indexes()) zeilen.insert(i.row(), 0);
    for (const QModelIndex& i : an.indexes()) zeilen.insert(i.row(), 1);
    bool fehler = false;
    markiert_ = true;
    for (auto it = zeilen.cbegin(); it != zeilen.cend(); ++it) {
        const int r = it.key();
        // Rows that already hold the wanted mark are skipped, so only real changes reach the
        // database. The range test covers indexes of rows the model no longer has.
        if (r < 0 || r >= pos_->rowCount() || pos_->row(r).toInt(QStringLiteral("LfdNrX")) == it.value()) continue;
        const core::WriteResult w = markeSetzen(dm_, {pos_->row(r).toLongLong(QStringLiteral("LfdNr"))}, it.value());
        // A failed row does not stop the others; the failure is remembered and shows as "Fehler"
        // in place of the sum.
        fehler = fehler || !w.ok();
        pos_->refresh(r);
    }
    markiert_ = false;
    if (fehler) LblSummeMarkiert->setText(QStringLiteral("Fehler"));
    else if (!zeilen.isEmpty()) zeigeMarkierteSumme();
}

void TFrmVAKO_Rech01::zeigeMarkierteSumme() {
    try {
        // Read from the database after the marks were written, so the label reflects what is
        // stored there and not what the grid shows.
        LblSummeMarkiert->setText(summeText(markierteSumme(dm_.db(), kunde_, CBAngebot->isChecked())));
    } catch (const db::DbError&) {
        LblSummeMarkiert->setText(QStringLiteral("Fehler"));
    }
}

void TFrmVAKO_Rech01::angebotUmgeschaltet() {
    const bool angebot = CBAngebot->isChecked();
    CBProbe->setVisible(!angebot);
    // Hiding the box is not enough: drucken() looks at CBProbe first, so a tick left behind would
    // turn the offer into a trial invoice.
    if (angebot) CBProbe->setChecked(false);
    // the customer list of the all-customers mode stays: the run walks it
    if (!alleKunden_) {
        liste_ = angebot ? Liste::Angebote : Liste::Rechnungen;
        ladeOben();
    }
    ladePositionen();
}

// Remembers year, number and customer of the invoice for the reprint functions. The data module's
// current customer follows, while kunde_ and the positions below stay as they are.
void TFrmVAKO_Rech01::rechnungGewaehlt(int row) {
    if (row < 0 || row >= oben_->rowCount()) return;
    const db::Row& r = oben_->row(row);
    reJahr_ = r.toInt(QStringLiteral("ReJahr"));
    reNr_ = r.toInt(QStringLiteral("ReNr"));
    reKunde_ = r.toInt(QStringLiteral("LfdNr_VAKO001"));
    dm_.GlLfdNr001 = reKunde_;
}

// Shows the archived PDF as it is and lays nothing out again. Without a chosen invoice reNr_ is 0,
// the path stays empty and the user gets the "not found" notice.
void TFrmVAKO_Rech01::druckWiederholung() {
    Rechnungslauf lauf(dm_);
    const QString pfad = reNr_ > 0 ? lauf.archivPfad(reJahr_, reNr_, reKunde_) : QString();
    if (pfad.isEmpty() || !QFileInfo::exists(pfad)) {
        // a drive this workstation does not have: the file as vako.ini places it
        const QString gezeigt = pfad.isEmpty() && reNr_ > 0
                                    ? core::anzeigePfad(archivDatei(dm_, rechnungsName(dm_.DBName, reJahr_, QString::number(reNr_), reKunde_), reJahr_))
                                    : pfad;
        MessageService::warning(QStringLiteral("HINWEIS:\r\n\r\nDie gewünschte Datei: \"") + gezeigt + QStringLiteral("\"\r\nwurde nicht gefunden!"));
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The year and the bare file name are passed, not the path found above. The "%1" in the text
    // is left for the called function to fill in case the file has gone since the check.
    rechnungZeigen(dm_, reJahr_, QFileInfo(pfad).fileName(), QStringLiteral("HINWEIS:\r\n\r\nDie gewünschte Datei: \"%1\"\r\nwurde nicht gefunden!"));
    QApplication::restoreOverrideCursor();
}

void TFrmVAKO_Rech01::neuErstellen() {
    if (reNr_ <= 0) return;
    const bool vorschau = CBVorschau->isChecked(), nurPdf = CBNurPdf->isChecked();
    // Asked before the run starts, so the user learns of a missing printer before anything is laid
    // out or written.
    if (!druckerPruefen(par::DruReOrg, vorschau, nurPdf)) return;
    Rechnungslauf lauf(dm_);
    lauf.ausrichtung = ausrichtung(par::DruReOrg);
    lauf.ausgabe = [&](const RechDokument& d, const report::Document& doc) {
        for (const QString& w : d.warnungen) MessageService::warning(w);
        // the original, then the copy on the copy printer; with "nur PDF" the archive file is the original
        const Ausgang wie = nurPdf ? Ausgang::Pdf : ausgabe(doc, par::DruReOrg, vorschau);
        // Only an original on paper gets a copy on paper. The copy goes straight to its own
        // printer group even when the original went through the preview.
        if (wie == Ausgang::Drucker) {
            RechDokument k = d;
            k.art = QLatin1Char('K');
            k.ausrichtung = ausrichtung(par::DruReKop);
            report::Document kopie = layoutDokument(k);
            // The number is set after the layout, as year followed by invoice number: 2024 and 512
            // give "2024512". The suffix keeps the copy's title apart from the original's.
            setzeNummer(kopie, QString::number(reJahr_) + QString::number(reNr_), doc.title + QStringLiteral("_K"));
            ausgabe(kopie, par::DruReKop, false);
        }
        // True even when the preview was closed without any output: the invoice is booked already,
        // so there is no booking left to decline.
        return true;
    };
    const KundenErgebnis e = lauf.neuErstellen(reJahr_, reNr_);
    if (!e.status.ok()) core::zeigeSchreibFehler(e.status);
}

// Turns a printer group into settings for one job. druckerSuchen, when set, replaces the search
// among the installed printers. A Duplex below 1 means single-sided, anything else long edge, and
// a tray is named only for an Einzug above 0. After a failed read the settings keep their defaults
// apart from the job name.
report::PrinterSettings TFrmVAKO_Rech01::druckerGruppe(const QString& gruppe, const QString& jobName) const {
    report::PrinterSettings s;
    try {
        const core::Druckerzuordnung z = BuchParameter(dm_).drucker(gruppe);
        s.printerName = druckerSuchen ? druckerSuchen(z.DruckerName) : core::installedPrinterOrDefault(z.DruckerName);
        s.duplex = z.Duplex < 1 ? QPrinter::DuplexNone : QPrinter::DuplexLongSide;
        if (z.Einzug > 0) s.inputSlot = z.EinzugName;
    } catch (const db::DbError&) {
    }
    s.documentName = jobName;
    return s;
}

// Portrait is the answer both when the group cannot be read and when its orientation code is not
// known, so a layout always gets a usable orientation.
QPageLayout::Orientation TFrmVAKO_Rech01::ausrichtung(const QString& gruppe) const {
    try {
        if (const auto o = core::orientationOfCode(BuchParameter(dm_).drucker(gruppe).Orientation)) return *o;
    } catch (const db::DbError&) {
    }
    return QPageLayout::Portrait;
}

bool TFrmVAKO_Rech01::druckerPruefen(const QString& gruppe, bool vorschau, bool nurPdf) {
    // Only direct printing needs a printer: the preview can save a PDF and "nur PDF" prints
    // nothing. The job name is left empty because just the printer name is looked at.
    if (vorschau || nurPdf || !druckerGruppe(gruppe, QString()).printerName.isEmpty()) return true;
    MessageService::error(QStringLiteral("Es ist kein Drucker eingerichtet: die Ausgabe kann nicht gedruckt werden.\r\n\r\n"
                                         "Kreuzen Sie \"nur PDF\" an (die Rechnung wird gebucht und als PDF-Datei abgelegt), oder "
                                         "\"mit Vorschau\" und speichern Sie dort mit \"PDF speichern ...\".\r\n"
                                         "Zum Drucken richten Sie einen Drucker ein und ordnen ihn unter \"Buchhaltungs-Parameter\", "
                                         "Seite \"Druckerzuordnung\" zu."));
    return false;
}

// Returns how the document went out, which the callers need to decide on booking, copy and
// renumbered original. Keiner means that nothing was issued.
TFrmVAKO_Rech01::Ausgang TFrmVAKO_Rech01::ausgabe(const report::Document& doc, const QString& gruppe, bool vorschau) {
    const report::PrinterSettings s = druckerGruppe(gruppe, doc.title);
    // A set ausgeben replaces both preview and printer. It can report only Drucker or Keiner, so
    // the PDF branches of the callers are not reached through it.
    if (ausgeben) return ausgeben(doc, s, vorschau) ? Ausgang::Drucker : Ausgang::Keiner;
    if (vorschau) {
        report::PreviewDialog d(doc, this);
        d.setWindowState(d.windowState() | Qt::WindowMaximized);
        d.setPrinterSettings(s);
        // "PDF speichern" proposes the PDF folder. The archive holds booked invoices only and the run files
        // them there itself: a document shown here is not booked yet (or never: a trial invoice, an offer, a
        // booking declined), so it is not saved into the archive.
        pdfNichtInsArchiv(d, dm_, doc.title, dm_.paths.sRechDir + QStringLiteral("\\ReAus"),
                          QStringLiteral("HINWEIS:\r\n\r\nIm Rechnungsarchiv \"%1\" legt das Programm jede Rechnung selbst ab, "
                                         "sobald sie gebucht ist.\r\nEine Rechnung vor dem Buchen, eine Proberechnung oder ein Angebot "
                                         "wird dort nicht gespeichert.\r\n\r\nBitte wählen Sie einen anderen Ordner."));
        d.exec();
        // Printing counts before saving: a document both printed and saved in the preview is
        // reported as Drucker, so it gets a paper copy, and letztesPdf_ is not set.
        if (d.printed()) return Ausgang::Drucker;
        // saved as PDF: issued as well, on a desk without a printer the only way
        if (!d.pdfPath().isEmpty()) {
            // Kept so that originalNeu() can overwrite this very file if the document is booked
            // under another number.
            letztesPdf_ = d.pdfPath();
            return Ausgang::Pdf;
        }
        return Ausgang::Keiner;
    }
    QPrinter printer(QPrinter::HighResolution);
    report::applyPrinterSettings(printer, s);
    QString grund;
    if (!report::print(doc, printer, &grund)) {
        MessageService::error(QStringLiteral("Das Dokument \"%1\" konnte nicht gedruckt werden.\r\n\r\n").arg(doc.title) + grund);
        // Tells the progress callback in drucken() to end the run before the next customer.
        druckFehler_ = true;
        return Ausgang::Keiner;
    }
    return Ausgang::Drucker;
}

// Issues a document again under its booked number, the same way it went out before: printed
// without a preview, or written over the PDF the user saved. The document is laid out afresh from
// its data, with the group's orientation, and then given the number. For Keiner nothing happens.
void TFrmVAKO_Rech01::originalNeu(const RechDokument& d, const KundenErgebnis& e, const QString& gruppe, Ausgang wie) {
    RechDokument o = d;
    o.ausrichtung = ausrichtung(gruppe);
    report::Document doc = layoutDokument(o);
    setzeNummer(doc, e.nummer, e.dokumentName);
    if (wie == Ausgang::Drucker) {
        ausgabe(doc, gruppe, false);
    } else if (wie == Ausgang::Pdf && !letztesPdf_.isEmpty()) {
        QString fehler;
        if (!report::writePdf(doc, letztesPdf_, &fehler))
            MessageService::error(QStringLiteral("Die PDF-Datei \"%1\" konnte nicht geschrieben werden.\r\n\r\n").arg(letztesPdf_) + fehler);
    }
}

void TFrmVAKO_Rech01::drucken() {
    const QChar art = CBProbe->isChecked() ? QLatin1Char('P') : CBAngebot->isChecked() ? QLatin1Char('A') : QLatin1Char('E');
    QList<int> kunden;
    if (CBAlle->isChecked() && alleKunden_) {
        // The grid loads its rows in parts; without this, customers further down than the user has
        // scrolled would be left out of the run.
        oben_->fetchAll();
        for (const db::Row& r : oben_->rows())
            if (r.str(QStringLiteral("TreeSort3")).trimmed() != QLatin1String("NEIN")) kunden << r.toInt(QStringLiteral("LfdNr_VAKO001"));
    } else if (kunde_ > 0) {
        kunden << kunde_;
    }
    if (kunden.isEmpty()) return;

    const bool vorschau = CBVorschau->isChecked();
    const bool nurPdf = CBNurPdf->isChecked() && art == QLatin1Char('E');
    // Trial invoices go to the printer of the copies, offers and real invoices each to their own
    // group. The orientation is taken from the same group, so layout and paper agree.
    const QString gruppe = art == QLatin1Char('A') ? par::DruAngebot : art == QLatin1Char('P') ? par::DruReKop : par::DruReOrg;
    if (!druckerPruefen(gruppe, vorschau, nurPdf)) return;
    Rechnungslauf lauf(dm_);
    lauf.art = art;
    lauf.ausrichtung = ausrichtung(gruppe);
    if (art == QLatin1Char('A'))
        lauf.angebotMitSumme = MessageService::confirm(QStringLiteral("Soll das Angebot MIT Gesamtsumme erstellt werden?"));
    // Declared outside the callbacks because both use it: the output callback stores the channel,
    // and nachBuchung reads it for the same customer to decide on original and copy.
    Ausgang wie = Ausgang::Keiner;
    lauf.ausgabe = [&](const RechDokument& d, const report::Document& doc) {
        for (const QString& w : d.warnungen) MessageService::warning(w);
        // Without this, a renumbered document could overwrite the PDF saved for an earlier
        // customer of the same run.
        letztesPdf_.clear();
        wie = nurPdf ? Ausgang::Pdf : ausgabe(doc, gruppe, vorschau);
        // False keeps the document from being booked. That applies when it did not go out at all,
        // and to each trial invoice even after it was printed.
        if (wie == Ausgang::Keiner) return false;
        if (art == QLatin1Char('P')) return false;
        // Only at this access level is the user asked before the booking; at others a document
        // that went out is booked without a question.
        if (dm_.GlZugriff == 99)
            return MessageService::confirm(QStringLiteral("Verarbeitungs-Frage:\r\n\r\n") +
                                           (art == QLatin1Char('A') ? QStringLiteral("Soll das angezeigte/gedruckte Angebot GEBUCHT werden")
                                                                    : QStringLiteral("Soll die angezeigte/gedruckte Rechnung GEBUCHT werden")));
        return true;
    };
    QStringList abgelegt;
    lauf.nachBuchung = [&](const RechDokument& d, const KundenErgebnis& e) {
        // Another booking can take the number between output and commit: the paper says 512, the
        // invoice is booked as 513. The user is told to discard the first print, and the original
        // is issued again with 513 before the copy is made.
        if (e.neuNummeriert()) {
            MessageService::warning(neuNummeriertText(e));
            // "nur PDF": the archive file carries the booked number already
            if (!nurPdf) originalNeu(d, e, gruppe, wie);
        }
        // Offers stop here: they get no copy and do not appear in the list of archived files.
        if (d.angebot()) return;
        if (nurPdf) abgelegt << e.archiv;
        // a copy on paper only beside an original on paper; a PDF's copy is the archive file
        if (wie != Ausgang::Drucker) return;
        // The copy is made from the same data as the original, with kind 'K' and the orientation
        // of the copy printer. It is numbered from the booking result, so it carries the final
        // number even after a renumbering.
        RechDokument k = d;
        k.art = QLatin1Char('K');
        k.ausrichtung = ausrichtung(par::DruReKop);
        report::Document kopie = layoutDokument(k);
        setzeNummer(kopie, e.nummer, e.dokumentName + QStringLiteral("_K"));
        ausgabe(kopie, par::DruReKop, false);
    };
    QProgressDialog fortschritt(QStringLiteral("Rechnungen werden erstellt ..."), QStringLiteral("Abbrechen"), 0, int(kunden.size()), this);
    fortschritt.setWindowTitle(QStringLiteral("Rechnungslauf"));
    // The duration is in milliseconds: 0 shows the progress window at once for several customers,
    // while 1000000 (more than 16 minutes) keeps it out of sight for a single one.
    fortschritt.setMinimumDuration(kunden.size() > 1 ? 0 : 1000000);
    fortschritt.setWindowModality(Qt::WindowModal);
    // The flag lives in the dialog, which stays open between runs; a printer error of the last run
    // would otherwise stop this one before its first customer.
    druckFehler_ = false;
    lauf.fortschritt = [&](int i, int n, int kd) {
        // a printer that fails once fails for the next customer too: the run stops instead of asking each
        if (druckFehler_) return false;
        fortschritt.setValue(i);
        fortschritt.setLabelText(QStringLiteral("Kunde %1 von %2 (Kd-Id %3) ...").arg(i + 1).arg(n).arg(kd));
        // Lets a click on "Abbrechen" come in before it is tested in the next line. Returning
        // false stops before customer i, so those already booked stay booked.
        QApplication::processEvents();
        if (fortschritt.wasCanceled()) return false;
        PnlKdNr->setText(QStringLiteral("KdNr: %1").arg(kd));
        return true;
    };
    const QList<KundenErgebnis> erg = lauf.laufen(kunden);
    // Reaching the maximum ends the progress window, also after a cancelled run. With three
    // customers the callback sets 0, 1 and 2, and this sets 3.
    fortschritt.setValue(int(kunden.size()));

    // customers refused for missing accounts are named together with every account missing, once
    QStringList fehler, fehlendeKonten, ohneKonten;
    for (const KundenErgebnis& e : erg) {
        if (e.status.ok()) continue;
        // The account names are read back out of the message text, so that text and
        // kontenFehlenAus() have to match. A document that already went out is not grouped this
        // way: its own message must tell the user what to do with the printout.
        const QStringList konten = e.ausgegebenNr <= 0 ? kontenFehlenAus(e.status.message) : QStringList();
        if (konten.isEmpty()) {
            fehler << buchungsFehlerText(e);
            continue;
        }
        // If customer 12 lacks KontoUSt7 and customer 15 lacks KontoUSt7 and KontoVorg7, a single
        // message names 12 and 15 and each of the two accounts once.
        ohneKonten << QString::number(e.lfdNr001);
        for (const QString& k : konten)
            if (!fehlendeKonten.contains(k)) fehlendeKonten << k;
    }
    if (!ohneKonten.isEmpty())
        fehler.prepend((ohneKonten.size() == 1 ? QStringLiteral("FEHLER-Hinweis:\r\n\r\nDie Rechnung an Kunde %1 wurde NICHT erstellt!\r\n")
                                               : QStringLiteral("FEHLER-Hinweis:\r\n\r\nDie Rechnungen an die Kunden %1 wurden NICHT erstellt!\r\n"))
                           .arg(ohneKonten.join(QStringLiteral(", "))) +
                       QStringLiteral("Der Status der Positionen wurde NICHT geändert!\r\n\r\n") + kontenFehlenText(fehlendeKonten));
    if (!fehler.isEmpty()) MessageService::error(fehler.join(QStringLiteral("\r\n\r\n")));
    // A booking that reported no archive path added an empty entry; it is dropped so that the list
    // shows no blank lines and no message appears for empty entries alone.
    abgelegt.removeAll(QString());
    if (!abgelegt.isEmpty())
        MessageService::information(QStringLiteral("Gebucht und als PDF-Datei abgelegt:\r\n\r\n") + abgelegt.join(QStringLiteral("\r\n")));
    // The run also ends this way when the printer failed, because the progress callback returns
    // false for that as well as for the user's cancel.
    if (lauf.abgebrochen())
        MessageService::information(QStringLiteral("Der Rechnungslauf wurde abgebrochen.\r\nJeder Kunde ist entweder vollständig abgerechnet "
                                                   "oder unverändert; ein neuer Lauf setzt beim nächsten Kunden fort."));
    if (alleKunden_) {
        // Taken before the list is loaded again: a customer whose positions are all invoiced can
        // drop out of it, and then the first row takes over.
        const int kd = kunde_;
        ladeOben();
        // the customer still listed stays in front, else the first one: the row shown is the one worked on
        int zeile = oben_->rowCount() > 0 ? 0 : -1;
        for (int i = 0; i < oben_->rowCount(); ++i)
            if (oben_->row(i).toInt(QStringLiteral("LfdNr_VAKO001")) == kd) zeile = i;
        if (zeile >= 0) GridOben->selectRow(zeile);
        setzeKunde(zeile >= 0 ? oben_->row(zeile).toInt(QStringLiteral("LfdNr_VAKO001")) : 0);
    } else {
        // the new invoice or offer shows in the list above
        ladeOben();
        // ladeOben() leaves the lower half alone, so the positions just booked would still be
        // shown as open and the print button would stay active for them.
        ladePositionen();
    }
}

} // namespace accounting
