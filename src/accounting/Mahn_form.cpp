/*
 * Shows the open invoices due for a payment reminder, then prints and books one reminder letter
 * per customer. Opening the window loads the three reminder levels and runs the selection once;
 * Start, a double click and the reprint button all end in mahnen. There the letter goes through
 * loading, layout, output and booking in that order, and each step that fails or is declined ends
 * the run for that letter. After booking the list is selected again. The flags ausgewaehlt_,
 * wiederholung_ and stopp_ link the buttons: list already chosen, reprint mode, and no further
 * letters.
 */
#include "accounting/Mahn_form.h"

#include "accounting/ArchivVorschau_form.h"

#include "accounting/Zahlung.h"
#include "core/DataModule.h"
#include "core/DokumentAblage.h"
#include "core/FormBits_form.h"
#include "core/Grid_form.h"
#include "core/WindowRegistry.h"
#include "core/a_univ_rout.h"
#include "platform/MessageService.h"
#include "report/Preview_form.h"

#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QTabBar>
#include <QUrl>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using platform::MessageService;

namespace accounting {

// One name serves both as the registry key and as the object name of the dialog.
const QString kMahnWindow = QStringLiteral("TFrmVAKO_Mahn");

TFrmVAKO_Mahn::TFrmVAKO_Mahn(core::TDataModule01& dm, QWidget* AOwner, int) : QDialog(AOwner), dm_(dm) {
    setObjectName(kMahnWindow);
    setWindowTitle(QStringLiteral("Mahnungen erstellen"));
    buildUi();
    // Runs downwards so that level 1 is loaded last and the fields match the first tab. A level
    // without parameters reports itself here, so up to three warnings can appear on opening. A
    // footer from level 3 or 2 stays visible if the lower levels have none.
    for (int s = 3; s >= 1; --s) stufeLaden(s);
    // Both date fields are still empty at this point, so the first selection runs without a
    // period.
    if (auswahl() == 0) MessageService::information(QStringLiteral("Hinweis zu Mahnungen!\r\nDerzeit sind keine Rechnungen im Mahnwesen!"));
    EdtVon->setFocus();
}

// The dialog lives on the stack of the factory and runs modally, so it is gone when exec returns.
// With an empty argument list args.value(0) is an invalid QVariant and toInt gives 0.
void TFrmVAKO_Mahn::registerWindow() {
    core::WindowRegistry::add(kMahnWindow, [](QWidget* parent, core::TDataModule01& dm, const QVariantList& args) {
        TFrmVAKO_Mahn f(dm, parent, args.value(0).toInt());
        return f.exec();
    });
}

void TFrmVAKO_Mahn::buildUi() {
    resize(1000, 640);
    auto* haupt = new QVBoxLayout(this);
    auto* kopf = new QHBoxLayout;
    EdtVon = core::edit(QStringLiteral("EdtVon"), 10);
    EdtBis = core::edit(QStringLiteral("EdtBis"), 10);
    kopf->addWidget(core::label(QStringLiteral("Datum von:")));
    kopf->addWidget(EdtVon);
    kopf->addWidget(core::label(QStringLiteral("Datum bis:")));
    kopf->addWidget(EdtBis);
    BtnStart = core::knopf(QStringLiteral("BtnStart"), QStringLiteral("&Start"), QStringLiteral("Beginn der Mahnungen, Einzelne mit DoppelClick aus der Auswahl!"));
    BtnDruckWdh = core::knopf(QStringLiteral("BtnDruckWdh"), QStringLiteral("&Druckwiederh."), QStringLiteral("Mahnung/en Druckwiederholung"));
    BtnDrucker = core::knopf(QStringLiteral("BtnDrucker"), QStringLiteral("Drucker"), QStringLiteral("Drucker auswählen"));
    BtnAbbrechen = core::knopf(QStringLiteral("BtnAbbrechen"), QStringLiteral("Abbrechen"), QStringLiteral("ABBRUCH Mahnungslauf"));
    BtnEnde = core::knopf(QStringLiteral("BtnEnde"), QStringLiteral("Ende"));
    BtnBeleg = core::knopf(QStringLiteral("BtnBeleg"), QStringLiteral("Beleg"), QStringLiteral("Beleg anzeigen"));
    for (QPushButton* b : {BtnStart, BtnDruckWdh, BtnDrucker, BtnAbbrechen, BtnEnde, BtnBeleg}) kopf->addWidget(b);
    LblAnzahl = core::label({}, QStringLiteral("LblAnzahl"));
    kopf->addWidget(LblAnzahl, 1);
    haupt->addLayout(kopf);
    BtnStart->setDefault(true);
    LblHinweis = core::label({}, QStringLiteral("LblHinweis"));
    haupt->addWidget(LblHinweis);

    TabStufen = new QTabBar;
    TabStufen->setObjectName(QStringLiteral("TabStufen"));
    for (int s = 1; s <= 3; ++s) TabStufen->addTab(QStringLiteral("Mahnstufe %1").arg(s));
    haupt->addWidget(TabStufen);
    auto* stufe = new QGridLayout;
    EdtMaBez = core::edit(QStringLiteral("EdtMaBez"));
    EdtMaAbst = core::edit(QStringLiteral("EdtMaAbst"));
    EdtMaFrist = core::edit(QStringLiteral("EdtMaFrist"));
    EdtMaGebuehr = core::edit(QStringLiteral("EdtMaGebuehr"));
    EdtMaZins = core::edit(QStringLiteral("EdtMaZins"));
    EdtMaText = new QPlainTextEdit;
    EdtMaText->setObjectName(QStringLiteral("EdtMaText"));
    EdtMaFuss = new QPlainTextEdit;
    EdtMaFuss->setObjectName(QStringLiteral("EdtMaFuss"));
    // Stands until a level brings its own MaFuss, as stufeLaden does not clear this field.
    EdtMaFuss->setPlainText(kMaFussStandard);
    for (QWidget* w : std::initializer_list<QWidget*>{EdtMaBez, EdtMaAbst, EdtMaFrist, EdtMaGebuehr, EdtMaZins, EdtMaText, EdtMaFuss})
        core::nurLesen(w, true);
    for (QPlainTextEdit* t : {EdtMaText, EdtMaFuss}) t->setMaximumHeight(60);
    core::addFeld(stufe, 0, 0, QStringLiteral("Bezeichnung:"), EdtMaBez, 3);
    core::addFeld(stufe, 1, 0, QStringLiteral("Mahntext:"), EdtMaText, 3);
    core::addFeld(stufe, 2, 0, QStringLiteral("Zahlungsbedingung:"), EdtMaFuss, 3);
    core::addFeld(stufe, 3, 0, QStringLiteral("Mahnabstand:"), EdtMaAbst);
    core::addFeld(stufe, 3, 2, QStringLiteral("Zahlungsfrist:"), EdtMaFrist);
    core::addFeld(stufe, 4, 0, QStringLiteral("Mahngebühr:"), EdtMaGebuehr);
    core::addFeld(stufe, 4, 2, QStringLiteral("Zinssatz:"), EdtMaZins);
    haupt->addLayout(stufe);
    // Connected after the tabs were added: the first addTab already makes tab 0 current, and the
    // level would otherwise be loaded from within buildUi. The index counts from 0, the levels
    // from 1, so tab 2 loads level 3.
    connect(TabStufen, &QTabBar::currentChanged, this, [this](int i) { stufeLaden(i + 1); });

    Grid = new QTableView;
    Grid->setObjectName(QStringLiteral("Grid"));
    liste_ = new core::GridModel(dm_.db(), this);
    liste_->setColumns({{QStringLiteral("LfdNr_VAKO001"), QStringLiteral("KdId"), 6},
                        {QStringLiteral("ReJahr"), QStringLiteral("Jahr"), 5},
                        {QStringLiteral("ReNr"), QStringLiteral("ReNr"), 6},
                        {QStringLiteral("ReDat"), QStringLiteral("Datum"), 10, core::GridFormat::Date},
                        {QStringLiteral("ReBetrag"), QStringLiteral("Betrag"), 10, core::GridFormat::Number},
                        {QStringLiteral("ErlKz"), QStringLiteral("Stat"), 4},
                        {QStringLiteral("MahnKz"), QStringLiteral("MKz"), 4},
                        {QStringLiteral("GesEingang"), QStringLiteral("Eingang"), 10, core::GridFormat::Number},
                        {QStringLiteral("ErstFaellig"), QStringLiteral("1.-Fällig"), 10, core::GridFormat::Date},
                        {QStringLiteral("NaechstFaellig"), QStringLiteral("N-Fällig"), 10, core::GridFormat::Date}});
    // Colours a row by its state: J is green, S is grey and struck out. An empty mark turns red
    // only after the next due date has passed: due on 10.03., the row is still plain that day and
    // red from 11.03. Any other mark, or a missing due date, keeps the default look.
    liste_->setStyleHook([](const db::Row& r, int, int) {
        core::GridStyle s;
        const QString kz = r.str(QStringLiteral("ErlKz")).trimmed();
        const QDate n = r.value(QStringLiteral("NaechstFaellig")).toDate();
        if (kz == QStringLiteral("J")) s.foreground = Qt::darkGreen;
        else if (kz == QStringLiteral("S")) s.foreground = Qt::gray, s.strikeOut = true;
        else if (kz.isEmpty() && n.isValid() && QDate::currentDate() > n) s.foreground = Qt::red;
        return s;
    });
    core::setupGridView(Grid, liste_);
    haupt->addWidget(Grid, 1);

    connect(BtnStart, &QPushButton::clicked, this, &TFrmVAKO_Mahn::start);
    connect(BtnDruckWdh, &QPushButton::clicked, this, &TFrmVAKO_Mahn::druckWiederholung);
    connect(BtnEnde, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnBeleg, &QPushButton::clicked, this, &TFrmVAKO_Mahn::beleg);
    connect(BtnDrucker, &QPushButton::clicked, this, &TFrmVAKO_Mahn::druckerWaehlen);
    // letzteOffene_ holds the number of items in the last letter loaded. With 0 or 1 the window
    // closes; from 2 on it stays open and stopp_ is set, which makes mahnen return before it reads
    // anything.
    connect(BtnAbbrechen, &QPushButton::clicked, this, [this] {
        if (letzteOffene_ < 2) reject();
        else stopp_ = true;
    });
    // The clicked row is taken from the list as it stands, so ausgewaehlt_ is set and a following
    // Start does not select again. This is also where the button that start switched off becomes
    // usable again.
    connect(Grid, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        BtnStart->setEnabled(true);
        ausgewaehlt_ = true;
        mahnen(i.row(), true);
    });
}

// Fills the form with the parameters of level n. The fields are emptied first, so a parameter the
// level lacks shows as blank and not with the value of the level before.
void TFrmVAKO_Mahn::stufeLaden(int n) {
    LblHinweis->setText(QStringLiteral("Die Mahnparameter Stufe (%1) werden gelesen").arg(n));
    // the footer keeps what it showed until the level gives its own
    const QList<std::pair<QString, QLineEdit*>> felder{{QStringLiteral("MaBez"), EdtMaBez},   {QStringLiteral("MaAbst"), EdtMaAbst},
                                                      {QStringLiteral("MaFrist"), EdtMaFrist}, {QStringLiteral("MaGebuehr"), EdtMaGebuehr},
                                                      {QStringLiteral("MaZins"), EdtMaZins}};
    for (const auto& f : felder) f.second->clear();
    EdtMaText->clear();
    QList<std::pair<QString, QString>> werte;
    // A failed read leaves werte empty and so ends in the same warning as a level with nothing
    // recorded.
    try {
        werte = BuchParameter(dm_).gruppe(par::mahnPar(n));
    } catch (const db::DbError&) {
    }
    if (werte.isEmpty())
        MessageService::warning(QStringLiteral("Parameter Mahnstufe %1:\r\n\r\nFür diese Mahnstufe sind noch keine Parameter erfaßt!").arg(n));
    for (const auto& [name, wert] : werte) {
        if (name == QLatin1String("MaText")) EdtMaText->setPlainText(wert);
        else if (name == QLatin1String("MaFuss")) EdtMaFuss->setPlainText(wert);
        // Matches by parameter name; a name that belongs to no field is passed over.
        for (const auto& f : felder)
            if (f.first == name) f.second->setText(wert);
    }
    LblHinweis->clear();
}

// Reads one date field. An empty field is accepted and leaves out invalid, which means no limit on
// that side; callers must therefore test isValid and not rely on the return value alone. False
// means the input cannot be used.
bool TFrmVAKO_Mahn::datumLesen(QLineEdit* e, QDate& out) {
    out = QDate();
    QString t = e->text().trimmed();
    if (t.isEmpty()) return true;
    bool ok = false;
    int st = 0, len = 0;
    core::GesamtPlausiDatum(t, ok, st, len, true);
    if (!ok) {
        e->setFocus();
        // st counts from 1, the selection from 0: st 4 with len 2 marks the fourth and fifth
        // character. A st of 0 would give -1 and is raised to 0.
        e->setSelection(std::max(0, st - 1), len);
        return false;
    }
    // The checked text goes back into the field, so the user sees exactly what is parsed next. It
    // has to be in the form dd.MM.yyyy, otherwise the date is invalid and the result false.
    e->setText(t);
    out = QDate::fromString(t, QStringLiteral("dd.MM.yyyy"));
    return out.isValid();
}

// Selects the invoices for the period and the current mode and shows them in the list. Returns the
// number found, 0 also when the database fails, and -1 when a date was refused; in that case the
// list stays as it was.
int TFrmVAKO_Mahn::auswahl() {
    QDate von, bis;
    // The second field is not read when the first is refused, so the cursor stays at the first
    // wrong date.
    if (!datumLesen(EdtVon, von) || !datumLesen(EdtBis, bis)) return -1;
    if (von.isValid() && von > QDate::currentDate()) {
        MessageService::warning(QStringLiteral("Das eingegebene Datum liegt in der Zukunft!"));
        EdtVon->setFocus();
        return -1;
    }
    try {
        Mahnlauf lauf(dm_);
        const db::Rows rows = lauf.auswahl(von, bis, wiederholung_);
        core::GridQuery q;
        // the list shows exactly what the run selected
        QString sql = QStringLiteral("SELECT LfdNr, LfdNr_VAKO001, ReJahr, ReNr, ReDat, ReBetrag, ErlKz, MahnKz, GesEingang, ErstFaellig, "
                                     "NaechstFaellig FROM VAKO062 WHERE LfdNr IN (");
        QStringList marks;
        // Placeholders and bound values grow together, one pair per row: three invoices give IN
        // (?,?,?) with three values.
        for (const db::Row& r : rows) marks << QStringLiteral("?"), q.binds << r.value(QStringLiteral("LfdNr"));
        // Without hits the list becomes IN (NULL), which is valid SQL and matches no row, whereas
        // empty brackets would be a syntax error.
        q.sql = sql + (marks.isEmpty() ? QStringLiteral("NULL") : marks.join(QLatin1Char(','))) + QStringLiteral(")");
        q.orderBy = QStringLiteral("ReNr DESC");
        // Invoices with the same ReNr would otherwise have no fixed order among themselves.
        q.tieBreak = QStringLiteral("LfdNr");
        q.key = QStringLiteral("LfdNr");
        liste_->setQuery(q);
        liste_->fetchAll();
        LblAnzahl->setText(QString::number(rows.size()));
        // start and beleg work on the current row, so the top one is made current at once.
        if (!rows.isEmpty()) Grid->selectRow(0);
        return int(rows.size());
    } catch (const db::DbError&) {
        MessageService::error(QStringLiteral("FEHLER bei Ermittlung!\r\nAufgrund eines Fehlers können die offenen Rechnungen nicht ermittelt werden!"));
        LblAnzahl->setText(QStringLiteral("0"));
        return 0;
    }
}

// Selects only if no list has been chosen yet, then handles a single letter. A refused date or an
// empty result leaves ausgewaehlt_ false, so the next press selects again.
void TFrmVAKO_Mahn::start() {
    if (!ausgewaehlt_) {
        const int n = auswahl();
        if (n < 0) return;   // the period was refused with its own message
        if (n == 0) {
            MessageService::information(QStringLiteral("Es wurden keine offenen Rechnungen gefunden!"));
            return;
        }
        ausgewaehlt_ = true;
    }
    BtnStart->setEnabled(false);
    // Takes the row the user has marked, or the first one if none is current.
    const QModelIndex i = Grid->currentIndex();
    mahnen(i.isValid() ? i.row() : 0);
}

// Switches between new letters and reprints; a second press goes back. Clearing ausgewaehlt_
// forces a new selection, as the old list belongs to the other mode. start is called directly and
// so runs even while its button is disabled. The mode stays switched if that selection finds
// nothing.
void TFrmVAKO_Mahn::druckWiederholung() {
    wiederholung_ = !wiederholung_;
    setWindowTitle(wiederholung_ ? QStringLiteral("Druckwiederholung Mahnung/en") : QStringLiteral("neue Mahnung/en erstellen"));
    ausgewaehlt_ = false;
    start();
}

// Produces the letter for the customer of the given row; the row supplies only the customer
// number, and ladeMahnung gathers the items. The same b is laid out, printed and booked, so what
// is booked is what stands on the paper. Booking must come after output, because a letter that was
// not issued may not change any invoice.
void TFrmVAKO_Mahn::mahnen(int row, bool nurErsteStufe) {
    if (stopp_ || row < 0 || row >= liste_->rowCount()) return;
    const int kunde = liste_->row(row).toInt(QStringLiteral("LfdNr_VAKO001"));
    MahnBrief b;
    const core::WriteResult l = ladeMahnung(dm_, kunde, QDate::currentDate(), wiederholung_, b, nurErsteStufe);
    if (!l.ok()) {
        // A refusal ends the run without a message from here; other failures are reported.
        if (l.status != core::WriteResult::Status::Refused) MessageService::error(l.message);
        return;
    }
    // Set before the error check below, so the cancel button also knows the size of a letter that
    // was not put out.
    letzteOffene_ = int(b.posten.size());
    // a letter without letterhead or address is not put out, so none is sent or booked by mistake
    if (!b.fehler.isEmpty()) {
        for (const QString& f : b.fehler)
            MessageService::error(f + QStringLiteral("\r\n\r\nDie Mahnung an Kunde %1 wird nicht erstellt und nicht gebucht.").arg(kunde));
        return;
    }
    const report::Document doc = layoutMahnung(b);
    bool gedruckt = false;
    // Works on a copy, so the document name of this letter does not remain in the stored printer
    // choice.
    report::PrinterSettings s = drucker;
    s.documentName = b.dokumentName;
    // If ausgeben is set it replaces the preview, and its result alone decides whether the letter
    // counts as issued.
    if (ausgeben) {
        gedruckt = ausgeben(doc, s);
    } else {
        report::PreviewDialog d(doc, this);
        d.setWindowState(d.windowState() | Qt::WindowMaximized);
        d.setPrinterSettings(s);
        // MAHN holds the copies of booked letters, filed by the run after the commit: a letter saved here
        // and then not booked must leave nothing there
        pdfNichtInsArchiv(d, dm_, b.dokumentName, dm_.paths.sRechDir + QStringLiteral("\\MAHN"),
                          QStringLiteral("HINWEIS:\r\n\r\nIm Mahnungsarchiv \"%1\" legt das Programm jede Mahnung selbst ab, "
                                         "sobald sie gebucht ist.\r\nEine Mahnung vor dem Buchen wird dort nicht gespeichert.\r\n\r\n"
                                         "Bitte wählen Sie einen anderen Ordner."));
        d.exec();
        // saved as PDF it is issued as well: on a desk without a printer the only way
        gedruckt = d.printed() || !d.pdfPath().isEmpty();
    }
    // a letter only looked at is not issued
    if (!gedruckt) return;
    // Only with access level 99 is the user asked; for the others the issued letter is booked
    // straight away. Declining leaves the letter printed but unbooked.
    if (dm_.GlZugriff == 99 &&
        !MessageService::confirm(QStringLiteral("Verarbeitungs-Frage:\r\n\r\nSoll die ausgegebene MAHNUNG GEBUCHT werden")))
        return;
    // On failure the list is not selected again, and the user is told to destroy the printout,
    // since it has no booking behind it.
    const core::WriteResult w = Mahnlauf(dm_).buchen(b);
    if (!w.ok()) {
        MessageService::error(QStringLiteral("FEHLER-Hinweis:\r\n\r\nAufgrund eines aufgetretenen Fehlers wurde die gedruckte \r\nMahnung NICHT "
                                             "gebucht!\r\nDer Status der Rechnung/en wurde NICHT geändert!\r\n\r\nBITTE VERNICHTEN SIE DEN AUSDRUCK!\r\n\r\n") +
                              w.message);
        return;
    }
    // Booking can change which invoices qualify, so the list is read anew. If a date field has
    // since been given an unusable value, the old rows remain.
    auswahl();
}

// Lets the user choose the printer for later letters. The dialog starts from the present settings,
// and only an accepted choice is taken over: name, copies and duplex. Cancelling leaves drucker
// untouched.
void TFrmVAKO_Mahn::druckerWaehlen() {
    QPrinter p(QPrinter::HighResolution);
    report::applyPrinterSettings(p, drucker);
    // A druckerDialog that is set takes the place of the system dialog and must report acceptance
    // by returning true.
    const bool gewaehlt = druckerDialog ? druckerDialog(p) : QPrintDialog(&p, this).exec() == QDialog::Accepted;
    if (!gewaehlt) return;
    drucker.printerName = p.printerName();
    drucker.copies = std::max(1, p.copyCount());
    drucker.duplex = p.duplex();
}

// Opens the archived invoice of the current row, found by year, number and customer. There are
// three outcomes: an error text, a file to show, or neither, which means nothing was found.
void TFrmVAKO_Mahn::beleg() {
    const QModelIndex i = Grid->currentIndex();
    if (!i.isValid()) return;
    const db::Row& r = liste_->row(i.row());
    const int jahr = r.toInt(QStringLiteral("ReJahr"));
    const QString nr = r.str(QStringLiteral("ReNr")).trimmed();
    const int kunde = r.toInt(QStringLiteral("LfdNr_VAKO001"));
    QString fehler;
    const QString datei = archivierteRechnung(dm_, jahr, nr, kunde, &fehler);
    // Tested before the path, so a failed search is not reported as a missing invoice.
    if (!fehler.isEmpty()) {
        MessageService::error(fehler);
        return;
    }
    if (!datei.isEmpty()) {
        rechnungZeigen(dm_, jahr, datei, core::kDateiFehlt);
        return;
    }
    // Year and number are joined without a separator: 2024 and 117 read as 2024117. The last two
    // values are filled in by one call, so a percent sign in the number is not taken for a
    // placeholder.
    MessageService::warning(QStringLiteral("Meldung:\r\n\r\nDie Pdf-Rechnung \"%1%2\" vom %3\r\nwurde nicht gefunden!")
                                .arg(jahr)
                                .arg(nr, r.value(QStringLiteral("ReDat")).toDate().toString(QStringLiteral("dd.MM.yyyy"))));
}

} // namespace accounting
