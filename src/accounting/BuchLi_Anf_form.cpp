/*
 * Runs the modal dialog in which the user requests an accounting list, from the choice of list to
 * the preview. The chosen list type, kept in art_, decides which panels are visible and which
 * dates are preset; ermitteln later reads the visible panels into one selection, fetches the list,
 * lays it out and previews it. The month, quarter and year fields pass through periodePruefen into
 * pVon_ and pBis_, and the business unit passes through betriebVerlassen into betriebDb_, from
 * which tabelle derives the table names. Panel visibility is thus part of the logic, so the dialog
 * has to be shown before ermitteln can read anything meaningful from it. After the totals lists
 * and the income statement it also offers to close the period.
 */
#include "accounting/BuchLi_Anf_form.h"

#include "accounting/BuchJournal.h"
#include "accounting/BuchListen.h"
#include "accounting/BuchPar.h"
#include "accounting/Buchen.h"
#include "accounting/Journal.h"
#include "core/DataModule.h"
#include "core/WindowRegistry.h"
#include "db/Conditions.h"
#include "db/Connection.h"
#include "db/Resolver.h"
#include "platform/IniFile.h"
#include "platform/MessageService.h"
#include "platform/PathMapping.h"
#include "report/Layout.h"
#include "report/Preview_form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QEvent>
#include <QShowEvent>
#include <QStyle>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace accounting {

using platform::MessageService;

namespace {

// Shown by ermitteln when the list read has no rows; no preview opens then and the entries stay as
// typed.
const QString kKeineDaten = QStringLiteral("Selektion:\r\n\r\nKEINE der Selektion entsprechenden Datensätz gefunden!");

// Taking the day from daysInMonth covers leap years: 15.02.2024 gives 29.02.2024, 15.02.2025 gives
// 28.02.2025.
QDate monatsEnde(const QDate& d) { return QDate(d.year(), d.month(), d.daysInMonth()); }

// Expects the period's name without a trailing colon, since the text puts its own behind %1;
// zeitraumGut cuts it off beforehand.
QString zeitraumFalsch(const QString& zeitraum) {
    return QStringLiteral("Hinweis:\r\n\r\n%1: Das Datum „von“ liegt nach dem Datum „bis“.\r\nBitte den Zeitraum berichtigen.").arg(zeitraum);
}

} // namespace

// Turns the three typed texts into a first and last day. The year is checked first, then a month
// beats a quarter, and a quarter counts only while the month is empty. On bad input fehler holds
// the message, feld names the field to correct, and von and bis stay unset. Example: "3", "24" and
// "" give 01.03.2024 to 31.03.2024.
Auswertungsperiode auswertungsperiode(const QString& monatText, const QString& jahrText, const QString& quartalText) {
    Auswertungsperiode p;
    QString jahr = jahrText.trimmed();
    // Two digits are read as a year of this century: "24" becomes "2024".
    if (jahr.size() == 2) jahr.prepend(QStringLiteral("20"));
    bool ok = false;
    const int j = jahr.toInt(&ok);
    // The length is tested besides the conversion because "202" and "12345" are numbers too, but
    // not four-digit years.
    if (!ok || jahr.size() != 4) {
        p.fehler = QStringLiteral("Eingabefehler:\r\n\r\nBitte geben Sie ein korrektes Jahr an!\r\nZulässig sind nur 4-stellige numerische Eingaben");
        p.feld = QStringLiteral("Jahr");
        return p;
    }
    const QString monat = monatText.trimmed(), quartal = quartalText.trimmed().toUpper();
    // The whole year applies for either spelling of the range, even if a quarter is entered as
    // well, and also when both month and quarter are empty.
    if (monat == QStringLiteral("01-12") || monat == QStringLiteral("1-12") || (monat.isEmpty() && quartal.isEmpty())) {
        p.von = QDate(j, 1, 1);
        p.bis = QDate(j, 12, 31);
        return p;
    }
    // From here a filled month decides alone: "3" together with "IV" gives March, and the quarter
    // isn't even checked.
    if (!monat.isEmpty()) {
        // toInt reads base 10, so "03" and "3" are the same month, and "08" isn't mistaken for an
        // octal number.
        const int m = monat.toInt(&ok);
        if (!ok || m < 1 || m > 12) {
            p.fehler = QStringLiteral("Eingabefehler:\r\n\r\nBitte geben Sie einen korrekten Monat an!\r\n"
                                      "Zulässig ist \"1\"-\"12\" oder \"1-12\" für das Jahr");
            p.feld = QStringLiteral("Monat");
            return p;
        }
        p.von = QDate(j, m, 1);
        p.bis = monatsEnde(p.von);
        return p;
    }
    // The position in this list feeds the month arithmetic below, so the order matters. The input
    // was put in upper case before, so "ii" is found too.
    const QStringList quartale{QStringLiteral("I"), QStringLiteral("II"), QStringLiteral("III"), QStringLiteral("IV")};
    const int q = quartale.indexOf(quartal);
    if (q < 0) {
        p.fehler = QStringLiteral("Eingabefehler:\r\n\r\nBitte geben Sie ein korrektes Quartal an!\r\nZulässige Eingaben: \"I\",\"II\",\"III\",\"IV\"");
        p.feld = QStringLiteral("Quartal");
        return p;
    }
    // q counts from 0: "II" gives q = 1, so the period starts in month 3 * 1 + 1 = 4 and ends with
    // month 3 * 1 + 3 = 6, that is 01.04. to 30.06.
    p.von = QDate(j, 3 * q + 1, 1);
    p.bis = monatsEnde(QDate(j, 3 * q + 3, 1));
    return p;
}

// The preset dates and the check for a finished period use the heute passed in, not the clock.
// buildUi has to run before waehleArt, which writes to the widgets created there.
TFrmVAKO_BuchLi_Anf::TFrmVAKO_BuchLi_Anf(core::TDataModule01& dm, QWidget* AOwner, QDate heute)
    : QDialog(AOwner), dm_(dm), heute_(heute) {
    setObjectName(QStringLiteral("FrmVAKO_BuchLi_Anf"));
    setWindowTitle(QStringLiteral("Buchhaltungs-Listen-Anforderung"));
    setModal(true);
    buildUi();
    waehleArt(Kontroll);
}

// Decides what the seventh list is: the income statement for this database, the invoice journal
// for others. The radio button's caption, the presets and ermitteln all ask here, so they can't
// drift apart.
bool TFrmVAKO_BuchLi_Anf::verein() const { return dm_.DBName.compare(QStringLiteral("VEREIN_001"), Qt::CaseInsensitive) == 0; }

// Makes the dialog available under kBuchLiAnfWindow. Each opening builds a new dialog on the stack
// and blocks in exec, so no entries survive from one opening to the next; the argument list is
// ignored.
void TFrmVAKO_BuchLi_Anf::registerWindow() {
    core::WindowRegistry::add(kBuchLiAnfWindow, [](QWidget* parent, core::TDataModule01& dm, const QVariantList&) {
        TFrmVAKO_BuchLi_Anf f(dm, parent);
        return f.exec();
    });
}

// Creates the widgets and their connections once; which panels show and what they contain is left
// to waehleArt. The Qt parents own the widgets, so nothing is deleted by hand.
void TFrmVAKO_BuchLi_Anf::buildUi() {
    auto* haupt = new QVBoxLayout(this);
    auto* gbArt = new QGroupBox(QStringLiteral("Listen-Art"), this);
    auto* artGitter = new QGridLayout(gbArt);
    RGListenArt = new QButtonGroup(this);
    // The position in this list becomes the button id, and waehleArt takes that id as the list
    // type. The order therefore has to match the values of Kontroll, Kontenblaetter, Kasse and the
    // rest.
    const QStringList arten{QStringLiteral("1  Buchungs-Kontroll-Liste"), QStringLiteral("2  Kontenblätter"),
                            QStringLiteral("3  Kassen-Liste"),            QStringLiteral("4  Summen/Salden-Liste"),
                            QStringLiteral("5  UST-Voranmeldung"),        QStringLiteral("6  offene Ford/Verb"),
                            verein() ? QStringLiteral("7 Einnahmen-Überschuss-Rechnung") : QStringLiteral("7 Rechnungs_Journal")};
    for (int i = 0; i < arten.size(); ++i) {
        auto* rb = new QRadioButton(arten.at(i), gbArt);
        rb->setObjectName(QStringLiteral("RBArt%1").arg(i));
        RGListenArt->addButton(rb, i);
        // Fills the grid column by column, four to a column: entry i = 5 lands in row 1, column 1.
        artGitter->addWidget(rb, i % 4, i / 4);
        RBArt << rb;
    }
    // idClicked comes from a user's click and not from setChecked, so waehleArt can check a button
    // itself without being called again.
    connect(RGListenArt, &QButtonGroup::idClicked, this, &TFrmVAKO_BuchLi_Anf::waehleArt);
    haupt->addWidget(gbArt);

    PnlVDat = new QWidget(this);
    PnlVDat->setObjectName(QStringLiteral("PnlVDat"));
    auto* v = new QGridLayout(PnlVDat);
    v->setContentsMargins(0, 0, 0, 0);
    LblVDat = new QLabel(QStringLiteral("Vorgangs-Zeitraum:"), PnlVDat);
    DTPVDatV = new QDateEdit(PnlVDat);
    DTPVDatB = new QDateEdit(PnlVDat);
    for (auto [d, n] : {std::pair{DTPVDatV, "DTPVDatV"}, std::pair{DTPVDatB, "DTPVDatB"}}) {
        d->setObjectName(QLatin1String(n));
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    }
    CBNurFinanz = new QCheckBox(QStringLiteral("    NUR Finanzkonten (Kasse/Bank) "), PnlVDat);
    CBNurFinanz->setObjectName(QStringLiteral("CBNurFinanz"));
    CBOhneFinanz = new QCheckBox(QStringLiteral("    OHNE Finanzkonten (Kasse/Bank) "), PnlVDat);
    CBOhneFinanz->setObjectName(QStringLiteral("CBOhneFinanz"));
    // Ticking one box clears the other, while both may be off. Clearing emits toggled(false),
    // which the other handler ignores, so the two can't trigger each other endlessly.
    connect(CBNurFinanz, &QCheckBox::toggled, this, [this](bool an) { if (an) CBOhneFinanz->setChecked(false); });
    connect(CBOhneFinanz, &QCheckBox::toggled, this, [this](bool an) { if (an) CBNurFinanz->setChecked(false); });
    // leaving the from-date moves the to-date to the end of that month (control and cash list) or year
    connect(DTPVDatV, &QDateEdit::editingFinished, this, [this] {
        // setDate doesn't emit editingFinished, so the end dates preset by waehleArt and
        // aktivieren stay until the user leaves this field. An end date entered earlier is then
        // overwritten, so the from-date is best entered first.
        const QDate v = DTPVDatV->date();
        if (art_ == Kontroll || art_ == Kasse) DTPVDatB->setDate(monatsEnde(v));
        else if (art_ != OffenePosten) DTPVDatB->setDate(QDate(v.year(), 12, 31));
    });
    v->addWidget(LblVDat, 0, 0);
    v->addWidget(DTPVDatV, 0, 1);
    v->addWidget(new QLabel(QStringLiteral("bis"), PnlVDat), 0, 2);
    v->addWidget(DTPVDatB, 0, 3);
    v->addWidget(CBNurFinanz, 1, 1, 1, 3);
    v->addWidget(CBOhneFinanz, 2, 1, 1, 3);
    haupt->addWidget(PnlVDat);

    PnlBDat = new QWidget(this);
    PnlBDat->setObjectName(QStringLiteral("PnlBDat"));
    auto* bd = new QGridLayout(PnlBDat);
    bd->setContentsMargins(0, 0, 0, 0);
    DTPBDatV = new QDateEdit(PnlBDat);
    DTPBDatB = new QDateEdit(PnlBDat);
    for (auto [d, n] : {std::pair{DTPBDatV, "DTPBDatV"}, std::pair{DTPBDatB, "DTPBDatB"}}) {
        d->setObjectName(QLatin1String(n));
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    }
    // The booking dates beside this box count only while it is ticked; otherwise zeitraumGut
    // doesn't check them and ermitteln leaves the booking period open.
    CBBuchDat = new QCheckBox(QStringLiteral("   Ausführung der Buchung in Selektion einbeziehen"), PnlBDat);
    CBBuchDat->setObjectName(QStringLiteral("CBBuchDat"));
    // Unlike the transaction period, this one moves to the month's end whatever list is chosen.
    connect(DTPBDatV, &QDateEdit::editingFinished, this, [this] { DTPBDatB->setDate(monatsEnde(DTPBDatV->date())); });
    bd->addWidget(new QLabel(QStringLiteral("Buchungs-Zeitraum:"), PnlBDat), 0, 0);
    bd->addWidget(DTPBDatV, 0, 1);
    bd->addWidget(new QLabel(QStringLiteral("bis"), PnlBDat), 0, 2);
    bd->addWidget(DTPBDatB, 0, 3);
    bd->addWidget(CBBuchDat, 1, 1, 1, 3);
    haupt->addWidget(PnlBDat);

    PnlSort = new QGroupBox(QStringLiteral("Sortierung nach:"), this);
    PnlSort->setObjectName(QStringLiteral("PnlSort"));
    auto* so = new QVBoxLayout(PnlSort);
    RGSort = new QButtonGroup(this);
    // The position is used directly as JournalAuswahl::sortierung and as the index into sortZeilen
    // in ermitteln, so a new or moved entry has to change in all three places.
    const QStringList sortierungen{QStringLiteral("1  Vorgangs-Datum"), QStringLiteral("2  Buchungs-Datum"), QStringLiteral("3  Vorgangskonto"),
                                   QStringLiteral("4  Gegenkonto"), QStringLiteral("5  ReferenzNr")};
    for (int i = 0; i < sortierungen.size(); ++i) {
        auto* rb = new QRadioButton(sortierungen.at(i), PnlSort);
        rb->setObjectName(QStringLiteral("RBSort%1").arg(i));
        RGSort->addButton(rb, i);
        so->addWidget(rb);
        RBSort << rb;
    }
    haupt->addWidget(PnlSort);

    PnlKonten = new QWidget(this);
    PnlKonten->setObjectName(QStringLiteral("PnlKonten"));
    auto* k = new QGridLayout(PnlKonten);
    k->setContentsMargins(0, 0, 0, 0);
    EdKtoV = new QLineEdit(PnlKonten);
    EdKtoV->setObjectName(QStringLiteral("EdKtoV"));
    EdKtoB = new QLineEdit(PnlKonten);
    EdKtoB->setObjectName(QStringLiteral("EdKtoB"));
    LblKtoV = new QLabel(PnlKonten);
    LblKtoV->setObjectName(QStringLiteral("LblKtoV"));
    LblKtoB = new QLabel(PnlKonten);
    LblKtoB->setObjectName(QStringLiteral("LblKtoB"));
    connect(EdKtoV, &QLineEdit::editingFinished, this, [this] { kontoName(EdKtoV, LblKtoV); });
    connect(EdKtoB, &QLineEdit::editingFinished, this, [this] { kontoName(EdKtoB, LblKtoB); });
    GridKonten = new QTableWidget(0, 2, PnlKonten);
    GridKonten->setObjectName(QStringLiteral("GridKonten"));
    GridKonten->setHorizontalHeaderLabels({QStringLiteral("Konto"), QStringLiteral("Bezeichnung")});
    GridKonten->horizontalHeader()->setStretchLastSection(true);
    GridKonten->verticalHeader()->hide();
    // Without this a double click would open a cell editor, whereas here it takes the row over as
    // the account.
    GridKonten->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridKonten->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridKonten->setMinimumHeight(120);
    GridKonten->hide();
    connect(GridKonten, &QTableWidget::cellDoubleClicked, this, [this](int zeile, int) { kontoUebernehmen(zeile); });
    // Both fields share the one search grid. The event filter opens it on focus and notes which
    // field asked; typing then narrows the search.
    for (QLineEdit* ed : {EdKtoV, EdKtoB}) {
        ed->installEventFilter(this);
        // textEdited reports typing but not setText, so an account taken from the grid doesn't
        // start another search.
        connect(ed, &QLineEdit::textEdited, this, [this, ed](const QString& t) {
            if (art_ == Kasse && ed == EdKtoV) EdKtoB->setText(t);   // one account: the to-account follows
            if (GridKonten->isVisible()) kontenSuchen(t);
        });
    }
    k->addWidget(new QLabel(QStringLiteral("Vorgangs-Konten für Ausgabe:"), PnlKonten), 0, 0, 1, 3);
    k->addWidget(new QLabel(QStringLiteral("von"), PnlKonten), 1, 0);
    k->addWidget(EdKtoV, 1, 1);
    k->addWidget(LblKtoV, 1, 2);
    k->addWidget(new QLabel(QStringLiteral("bis"), PnlKonten), 2, 0);
    k->addWidget(EdKtoB, 2, 1);
    k->addWidget(LblKtoB, 2, 2);
    k->addWidget(GridKonten, 3, 0, 1, 3);
    haupt->addWidget(PnlKonten);

    PnlPeriode = new QWidget(this);
    PnlPeriode->setObjectName(QStringLiteral("PnlPeriode"));
    auto* p = new QHBoxLayout(PnlPeriode);
    p->setContentsMargins(0, 0, 0, 0);
    CBMonat = new QComboBox(PnlPeriode);
    CBMonat->setObjectName(QStringLiteral("CBMonat"));
    CBMonat->setEditable(true);
    // the fields keep what is typed: completing "1" (January) from the list would make it "10"
    CBMonat->setCompleter(nullptr);
    // Text confirmed with Enter would otherwise be added to the list, wrong entries included.
    CBMonat->setInsertPolicy(QComboBox::NoInsert);
    for (int m = 1; m <= 12; ++m) CBMonat->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    // auswertungsperiode reads this entry as the whole year.
    CBMonat->addItem(QStringLiteral("01-12"));
    EdJahr = new QLineEdit(PnlPeriode);
    EdJahr->setObjectName(QStringLiteral("EdJahr"));
    EdJahr->setMaxLength(4);
    // squeezed by the period beside it, the field would scroll the first digit out of sight
    EdJahr->setMinimumWidth(EdJahr->fontMetrics().horizontalAdvance(QStringLiteral("00000")) +
                            2 * EdJahr->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, EdJahr) + 4);
    CBQuartal = new QComboBox(PnlPeriode);
    CBQuartal->setObjectName(QStringLiteral("CBQuartal"));
    CBQuartal->setEditable(true);
    CBQuartal->setCompleter(nullptr);
    CBQuartal->setInsertPolicy(QComboBox::NoInsert);
    // The empty first entry lets the user take a quarter back.
    CBQuartal->addItems({QString(), QStringLiteral("I"), QStringLiteral("II"), QStringLiteral("III"), QStringLiteral("IV")});
    LblPeriode = new QLabel(PnlPeriode);
    LblPeriode->setObjectName(QStringLiteral("LblPeriode"));
    // Leaving one of the three fields checks them together, because the period results from their
    // combination.
    connect(CBMonat->lineEdit(), &QLineEdit::editingFinished, this, [this] { periodePruefen(); });
    connect(EdJahr, &QLineEdit::editingFinished, this, [this] { periodePruefen(); });
    connect(CBQuartal->lineEdit(), &QLineEdit::editingFinished, this, [this] { periodePruefen(); });
    p->addWidget(new QLabel(QStringLiteral("Auswertungs-Periode:"), PnlPeriode));
    p->addWidget(new QLabel(QStringLiteral("Monat"), PnlPeriode));
    p->addWidget(CBMonat);
    p->addWidget(new QLabel(QStringLiteral("Jahr"), PnlPeriode));
    p->addWidget(EdJahr);
    p->addWidget(new QLabel(QStringLiteral("Quartal"), PnlPeriode));
    p->addWidget(CBQuartal);
    p->addWidget(LblPeriode, 1);
    haupt->addWidget(PnlPeriode);

    auto* be = new QHBoxLayout;
    CBBetrieb = new QComboBox(this);
    CBBetrieb->setObjectName(QStringLiteral("CBBetrieb"));
    CBBetrieb->setEditable(true);
    be->addWidget(new QLabel(QStringLiteral("Betrieb:"), this));
    be->addWidget(CBBetrieb, 1);
    haupt->addLayout(be);
    // Without business units the box stays empty and disabled. ermitteln tests isEnabled wherever
    // it uses the unit, so neither the row filter nor the heading mentions one then.
    if (dm_.GlBetriebe || dm_.DBName == QStringLiteral("VAKO_001")) {
        CBBetrieb->addItems({QStringLiteral("I  ") + eigenerBetrieb(dm_), QStringLiteral("P  Privat ")});
        CBBetrieb->setCurrentIndex(0);
        // editingFinished covers typed text and activated a pick from the list; both end in the
        // same normalisation.
        connect(CBBetrieb->lineEdit(), &QLineEdit::editingFinished, this, &TFrmVAKO_BuchLi_Anf::betriebVerlassen);
        connect(CBBetrieb, &QComboBox::activated, this, &TFrmVAKO_BuchLi_Anf::betriebVerlassen);
    } else {
        CBBetrieb->setEnabled(false);
    }

    auto* knoepfe = new QHBoxLayout;
    BtnAusgabe = new QPushButton(QStringLiteral("&Ermitteln und Ausgeben"), this);
    BtnAusgabe->setObjectName(QStringLiteral("BtnAusgabe"));
    // In a QDialog an auto-default button is pressed by Enter in an input field, so confirming an
    // account number would already start the output.
    BtnAusgabe->setAutoDefault(false);
    BtnBeenden = new QPushButton(QStringLiteral("&Beenden"), this);
    BtnBeenden->setObjectName(QStringLiteral("BtnBeenden"));
    BtnBeenden->setAutoDefault(false);
    connect(BtnAusgabe, &QPushButton::clicked, this, &TFrmVAKO_BuchLi_Anf::ermitteln);
    connect(BtnBeenden, &QPushButton::clicked, this, &QDialog::reject);
    knoepfe->addStretch();
    knoepfe->addWidget(BtnAusgabe);
    knoepfe->addWidget(BtnBeenden);
    haupt->addStretch();
    haupt->addLayout(knoepfe);
}

// First puts the shared widgets back to a common state, then lets each list type show what it
// needs. The reset matters because some types hide single widgets, such as the to-account of the
// cash list or the finance-account boxes of the seventh list, which would otherwise stay hidden
// for the next type.
void TFrmVAKO_BuchLi_Anf::waehleArt(int art) {
    art_ = art;
    // On a click the button is checked already; the constructor's call is the one that needs this.
    if (RGListenArt->checkedId() != art) RBArt.at(art)->setChecked(true);
    PnlVDat->hide();
    PnlKonten->hide();
    PnlPeriode->hide();
    PnlBDat->hide();
    PnlSort->hide();
    EdKtoB->show();
    LblKtoB->show();
    LblVDat->setText(QStringLiteral("Vorgangs-Zeitraum:"));
    // The current month is the starting point; cases that need another period overwrite it below.
    DTPVDatV->setDate(QDate(heute_.year(), heute_.month(), 1));
    DTPVDatB->setDate(monatsEnde(heute_));
    CBNurFinanz->show();
    CBOhneFinanz->show();
    switch (art) {
    case Kontroll:
        PnlVDat->show();
        PnlBDat->show();
        PnlKonten->show();
        PnlSort->show();
        // With the booking period in use it starts at the beginning of the year, otherwise at the
        // first of the current month.
        DTPBDatV->setDate(CBBuchDat->isChecked() ? QDate(heute_.year(), 1, 1) : QDate(heute_.year(), heute_.month(), 1));
        DTPBDatB->setDate(heute_);
        DTPVDatB->setDate(heute_);
        EdKtoV->clear();
        EdKtoB->clear();
        RBSort.at(1)->setChecked(true);
        break;
    case Kasse:
        // A preset that the user can overwrite. The to-account is hidden but has to stay equal, as
        // the selection still reads both fields.
        EdKtoV->setText(QStringLiteral("1000"));
        EdKtoB->setText(QStringLiteral("1000"));
        EdKtoB->hide();
        LblKtoB->hide();
        DTPVDatV->setDate(heute_);
        DTPVDatB->setDate(heute_);
        RBSort.at(0)->setChecked(true);
        PnlVDat->show();
        PnlKonten->show();
        break;
    case Kontenblaetter:
        kontenblaetterVorbelegen();
        break;
    case SummenSalden:
        LblVDat->setText(QStringLiteral("Berichts-Zeitraum"));
        DTPVDatV->setDate(QDate(heute_.year(), 1, 1));
        DTPVDatB->setDate(QDate(heute_.year(), 12, 31));
        PnlVDat->show();
        break;
    case UStVA:
    case OffenePosten: {
        // up to the 10th the month before is the one to declare
        const QDate m = heute_.day() <= 10 ? heute_.addMonths(-1) : heute_;
        CBMonat->setEditText(heute_.day() <= 10 ? QString::number(m.month()) : QStringLiteral("%1").arg(m.month(), 2, 10, QLatin1Char('0')));
        EdJahr->setText(QString::number(m.year()));
        CBQuartal->setEditText(QString());
        PnlPeriode->show();
        // Fills pVon_, pBis_ and the label at once, so the period shown belongs to the presets
        // before the user touches a field.
        periodePruefen();
        break;
    }
    case Siebte:
        // The invoice journal starts with the current month set above, the income statement with
        // the whole year.
        if (!verein()) {
            CBNurFinanz->hide();
            CBOhneFinanz->hide();
            PnlVDat->show();
            break;
        }
        EdKtoV->clear();
        EdKtoB->clear();
        DTPVDatV->setDate(QDate(heute_.year(), 1, 1));
        DTPVDatB->setDate(QDate(heute_.year(), 12, 31));
        CBNurFinanz->hide();
        CBOhneFinanz->hide();
        PnlVDat->show();
        break;
    default:
        PnlVDat->show();
        break;
    }
}

// Spontaneous show events come from the window system, for instance when a minimised window is
// restored; the dates entered have to survive those.
void TFrmVAKO_BuchLi_Anf::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!e->spontaneous()) aktivieren();
}

// Runs when the dialog is shown and again after each preview, and sets the dates back for the
// current list type. The presets can differ from waehleArt: the control list's transaction period
// starts on 1 January here, but on the first of the month there. The lists with month, year and
// quarter keep their period.
void TFrmVAKO_BuchLi_Anf::aktivieren() {
    // the business unit stays as shown: its journal is the one the lists read
    GridKonten->hide();
    switch (art_) {
    case Kontroll:
        DTPBDatV->setDate(QDate(heute_.year(), heute_.month(), 1));
        DTPBDatB->setDate(heute_);
        DTPVDatV->setDate(QDate(heute_.year(), 1, 1));
        DTPVDatB->setDate(heute_);
        break;
    case Kontenblaetter:
        kontenblaetterVorbelegen();
        break;
    case Kasse:
        DTPVDatV->setDate(heute_);
        DTPVDatB->setDate(heute_);
        break;
    case SummenSalden:
    case Siebte:
        DTPVDatV->setDate(QDate(heute_.year(), 1, 1));
        DTPVDatB->setDate(QDate(heute_.year(), 12, 31));
        break;
    default:
        break;
    }
    // Index 2 sorts by account, index 1 by booking date.
    RBSort.at(art_ == Kontenblaetter ? 2 : 1)->setChecked(true);
}

// Clears accounts and their names but leaves the dates alone: after a preview the period last
// entered is still there for the next account.
void TFrmVAKO_BuchLi_Anf::kontenblaetterVorbelegen() {
    for (QLineEdit* ed : {EdKtoV, EdKtoB}) ed->clear();
    for (QLabel* l : {LblKtoV, LblKtoB}) l->clear();
    PnlVDat->show();
    PnlKonten->show();
}

// Reduces the entry to its first letter, in either case, and derives from it the database to read.
// An empty entry counts as "I". An empty betriebDb_ stands for the connected database.
void TFrmVAKO_BuchLi_Anf::betriebVerlassen() {
    if (dm_.DBName != QStringLiteral("VAKO_001")) return;   // elsewhere the lists read the connected database
    const QString t = CBBetrieb->currentText().trimmed();
    const QChar c = t.isEmpty() ? QLatin1Char('I') : t.at(0).toUpper();
    if (c == QLatin1Char('I')) {
        CBBetrieb->setEditText(QStringLiteral("I  JYM GmbH"));
        betriebDb_.clear();
    } else if (c == QLatin1Char('P')) {
        CBBetrieb->setEditText(QStringLiteral("P  Privat, Verm."));
        // The ini file may name the database for this unit; the fixed name applies if the entry is
        // missing or empty.
        betriebDb_ = platform::readIniValue(dm_.paths.sIniFileName, QStringLiteral("Betriebe"), QStringLiteral("PrivatDB"));
        if (betriebDb_.isEmpty()) betriebDb_ = QStringLiteral("VAKO_002");
    } else {
        // Any other letter sends the user back to the open list, and betriebDb_ keeps the last
        // accepted choice.
        CBBetrieb->setFocus();
        CBBetrieb->showPopup();
    }
}

// Gives the name under which a table is read for the chosen unit. In the connected database the
// journal's name comes from Journal and other names pass unchanged; for another database the
// resolver builds the name.
QString TFrmVAKO_BuchLi_Anf::tabelle(const QString& name) const {
    if (betriebDb_.isEmpty()) return name == QStringLiteral("VAKO065") ? Journal(dm_).tabelle() : name;
    return db::Resolver(dm_.db()).inDatabase(betriebDb_, name);
}

// Replaces pVon_, pBis_ and the label only when the input is valid. After an error the last good
// period is still stored, so callers have to look at the result before using it.
bool TFrmVAKO_BuchLi_Anf::periodePruefen() {
    const Auswertungsperiode p = auswertungsperiode(CBMonat->currentText(), EdJahr->text(), CBQuartal->currentText());
    if (!p.ok()) {
        MessageService::error(p.fehler);
        QWidget* w = p.feld == QStringLiteral("Jahr") ? static_cast<QWidget*>(EdJahr)
                     : p.feld == QStringLiteral("Monat") ? static_cast<QWidget*>(CBMonat)
                                                         : static_cast<QWidget*>(CBQuartal);
        w->setFocus();
        // a wrong month falls back to the month shown before
        if (p.feld == QStringLiteral("Monat") && pVon_.isValid()) CBMonat->setEditText(QStringLiteral("%1").arg(pVon_.month(), 2, 10, QLatin1Char('0')));
        return false;
    }
    pVon_ = p.von;
    pBis_ = p.bis;
    LblPeriode->setText(p.von.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" - ") + p.bis.toString(QStringLiteral("dd.MM.yyyy")));
    return true;
}

// Remembers the account field that got the focus, because by the time a row is double-clicked the
// focus is in the grid. The event is passed on, so the field still reacts to it as usual.
bool TFrmVAKO_BuchLi_Anf::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusIn && (o == EdKtoV || o == EdKtoB)) {
        kontoEingabe_ = static_cast<QLineEdit*>(o);
        GridKonten->show();
        kontenSuchen(kontoEingabe_->text());
    }
    return QDialog::eventFilter(o, e);
}

void TFrmVAKO_BuchLi_Anf::kontenSuchen(const QString& text) {
    const QList<std::pair<QString, QString>> konten = kontenSuche(dm_, text);
    GridKonten->setRowCount(int(konten.size()));
    for (int i = 0; i < int(konten.size()); ++i) {
        // The table owns its items and deletes the one replaced, so refilling the rows on each
        // keystroke leaves nothing behind.
        GridKonten->setItem(i, 0, new QTableWidgetItem(konten.at(i).first));
        GridKonten->setItem(i, 1, new QTableWidgetItem(konten.at(i).second));
    }
}

// Writes the chosen row into the field noted by eventFilter and its name into the label beside it.
// The check covers a call before any account field had the focus and a row outside the table.
void TFrmVAKO_BuchLi_Anf::kontoUebernehmen(int zeile) {
    if (!kontoEingabe_ || zeile < 0 || zeile >= GridKonten->rowCount()) return;
    kontoEingabe_->setText(GridKonten->item(zeile, 0)->text());
    (kontoEingabe_ == EdKtoV ? LblKtoV : LblKtoB)->setText(GridKonten->item(zeile, 1)->text());
    // setText doesn't emit textEdited, so the to-account has to be brought along here as well.
    if (art_ == Kasse && kontoEingabe_ == EdKtoV) EdKtoB->setText(EdKtoV->text());
    GridKonten->hide();
}

// Looks up the account's name once the field is left. If the focus went to the grid, the label is
// left to kontoUebernehmen, which takes the name from the chosen row.
void TFrmVAKO_BuchLi_Anf::kontoName(QLineEdit* ed, QLabel* lbl) {
    // leaving into the grid keeps it open for a double click
    if (GridKonten->hasFocus()) return;
    GridKonten->hide();
    lbl->setText(kontoBezeichnung(dm_, ed->text()));
}

// Checks just the periods that will be used: visible panels, and booking dates only with their box
// ticked. Equal dates are fine and mean a single day. Month and quarter periods need no check, as
// auswertungsperiode builds them in order.
bool TFrmVAKO_BuchLi_Anf::zeitraumGut() {
    // a reversed period is refused: without its end the list would run from "von" on
    auto pruefe = [](QDateEdit* von, QDateEdit* bis, QString zeitraum) {
        if (bis->date() >= von->date()) return true;
        // The label reads "Vorgangs-Zeitraum:" for most lists but "Berichts-Zeitraum" for the
        // totals, so the colon is removed only where there is one.
        if (zeitraum.endsWith(QLatin1Char(':'))) zeitraum.chop(1);
        MessageService::warning(zeitraumFalsch(zeitraum));
        bis->setFocus();
        return false;
    };
    if (PnlVDat->isVisible() && !pruefe(DTPVDatV, DTPVDatB, LblVDat->text())) return false;
    if (PnlBDat->isVisible() && CBBuchDat->isChecked() && !pruefe(DTPBDatV, DTPBDatB, QStringLiteral("Buchungs-Zeitraum"))) return false;
    return true;
}

// Checks the input, gathers the selection and the page heading, reads and lays out the chosen
// list, shows the preview and, for some lists, offers the period closing. Returns before the
// preview leave the entries as they are, so the user can correct them and try again.
void TFrmVAKO_BuchLi_Anf::ermitteln() {
    // An empty unit is handled by tenant: one is asked to choose, one gets its own unit filled in,
    // and for the others the list runs on without a unit filter.
    if (dm_.GlBetriebe && CBBetrieb->isEnabled() && CBBetrieb->currentText().trimmed().isEmpty()) {
        if (dm_.GlMandant == QStringLiteral("385")) {
            MessageService::information(QStringLiteral("HINWEIS:\r\n\r\nDer Betrieb für die gewünschte Auswertung ist nicht angegeben!"));
            CBBetrieb->setFocus();
            CBBetrieb->showPopup();
            return;
        }
        if (dm_.GlMandant == QStringLiteral("1")) CBBetrieb->setEditText(QStringLiteral("I  ") + eigenerBetrieb(dm_));
    }
    if (art_ == Kasse && EdKtoV->text().trimmed().isEmpty()) {
        MessageService::information(QStringLiteral("HINWEIS:\r\n\r\nDas Konto für die gewünschte Auswertung ist nicht angegeben!"));
        EdKtoV->setFocus();
        return;
    }
    if (!zeitraumGut()) return;
    // Evens out what was typed with blanks, so the hidden to-account matches the from-account
    // exactly.
    if (art_ == Kasse) EdKtoB->setText(EdKtoV->text().trimmed());
    JournalAuswahl b;
    // Otherwise buchVon and buchBis stay invalid, which means an open booking period.
    if (PnlBDat->isVisible() && CBBuchDat->isChecked()) {
        b.buchVon = DTPBDatV->date();
        b.buchBis = DTPBDatB->date();
    }
    // the finance-account boxes hold also where they are hidden
    b.finanz = CBNurFinanz->isChecked() ? 1 : CBOhneFinanz->isChecked() ? 2 : 0;
    // checkedId is -1 when no button is checked; the booking date is used then.
    b.sortierung = RGSort->checkedId() < 0 ? 1 : RGSort->checkedId();
    // other tenants keep the units apart by the rows' business-unit letter
    const QString betrieb = CBBetrieb->currentText().trimmed();
    // The letter is the first character of the entry: "P  Privat" filters for "P".
    if (dm_.GlBetriebe && CBBetrieb->isEnabled() && dm_.GlMandant != QStringLiteral("1") && !betrieb.isEmpty()) b.betrieb = betrieb.left(1).toUpper();
    if (PnlPeriode->isVisible()) {
        // Checked again because a rejected entry leaves the previous period in pVon_ and pBis_,
        // and the list would silently run for that one.
        if (!periodePruefen()) return;
        b.von = pVon_;
        b.bis = pBis_;
    } else {
        b.von = DTPVDatV->date();
        b.bis = DTPVDatB->date();
    }
    if (PnlKonten->isVisible()) {
        // A from-account alone means that one account: "1200" and an empty field become 1200 to
        // 1200. A to-account alone is passed on with an open start.
        if (!EdKtoV->text().trimmed().isEmpty() && EdKtoB->text().trimmed().isEmpty()) EdKtoB->setText(EdKtoV->text().trimmed());
        b.kontoVon = EdKtoV->text().trimmed();
        b.kontoBis = EdKtoB->text().trimmed();
    }
    ListenKopf kopf;
    kopf.firma = dm_.FName1;
    kopf.von = b.von;
    kopf.bis = b.bis;
    // The print time is taken from the clock, independent of heute_.
    kopf.gedruckt = QDateTime::currentDateTime();
    kopf.logo = dm_.logoFile();
    kopf.buchVon = b.buchVon;
    kopf.buchBis = b.buchBis;
    static const QStringList sortZeilen{QStringLiteral("Sortierung: Vorgangs-/Belegdatum"), QStringLiteral("Sortierung: Buchungsdatum"),
                                        QStringLiteral("Sortierung: Vorgangs-Konto"), QStringLiteral("Sortierung: Gegenkonto"),
                                        QStringLiteral("Sortierung: Referenz>Journal-Nr")};
    // The heading has to name the order actually chosen here; the other lists name a fixed one,
    // and the seventh list has none.
    if (art_ == Kontroll) kopf.sortierung = sortZeilen.value(b.sortierung);
    else if (art_ == Kasse) kopf.sortierung = sortZeilen.at(0);
    else if (art_ != Siebte) kopf.sortierung = sortZeilen.at(2);
    if (CBBetrieb->isEnabled() && dm_.GlBetriebe) kopf.betrieb = QStringLiteral("Betrieb: ") + CBBetrieb->currentText().trimmed();
    report::Document doc;
    bool abschluss = false;
    QString journal;
    try {
        // Kept beyond the try block because periodenabschluss has to work on the same journal that
        // the list was read from.
        journal = tabelle(QStringLiteral("VAKO065"));
        if (art_ == Kontroll || art_ == Kasse || (art_ == Siebte && !verein())) {
            const JournalArt ja = art_ == Kontroll ? JournalArt::Kontroll : art_ == Kasse ? JournalArt::Kasse : JournalArt::Rechnungen;
            const QString rechnungen = tabelle(QStringLiteral("VAKO062"));
            const JournalListe l = journalListe(dm_, journal, rechnungen, ja, b);
            // The message call returns void, so returning it shows the text and leaves in one
            // step, without preview or closing.
            if (l.zeilen.isEmpty()) return MessageService::warning(kKeineDaten);
            kopf.liste = art_ == Kontroll ? QStringLiteral("BUCHUNGS-Kontroll-Liste")
                         : art_ == Kasse  ? QStringLiteral("Bestands-Kontroll-Liste")
                                          : QStringLiteral("Rechnungs-Journal");
            doc = layoutJournalListe(l, kopf, b.kontoVon);
        } else if (art_ == OffenePosten) {
            bool ok = false;
            // Open items need a single month. periodePruefen also accepts "01-12" or a quarter
            // with an empty month, and neither converts to a number from 1 to 12, so they are
            // turned away here.
            const int monat = CBMonat->currentText().trimmed().toInt(&ok);
            if (!ok || monat < 1 || monat > 12) {
                MessageService::error(QStringLiteral("Eingabefehler:\r\n\r\nBitte geben Sie einen korrekten Monat an!\r\n"
                                                     "Zulässig ist \"1\"-\"12\" oder \"1-12\" für das Jahr"));
                CBMonat->setFocus();
                return;
            }
            // The year comes from the checked period and not from the field, so a typed "24"
            // arrives as 2024.
            const QList<Kontenblatt> o = offenePosten(dm_, journal, pVon_.year(), monat);
            if (o.isEmpty()) return MessageService::warning(kKeineDaten);
            kopf.liste = QStringLiteral("Offene Forderungen/Verbindlichkeiten");
            doc = layoutKontenblaetter(o, kopf, true);
        } else if (art_ == Kontenblaetter) {
            const QList<Kontenblatt> blaetter = kontenblaetter(dm_, journal, b);
            if (blaetter.isEmpty()) return MessageService::warning(kKeineDaten);
            kopf.liste = QStringLiteral("Konten-Blätter");
            doc = layoutKontenblaetter(blaetter, kopf);
        } else if (art_ == SummenSalden || art_ == UStVA) {
            // The totals list and the VAT return share the same figures and layout; they differ in
            // the title.
            const SummenListe l = summenSalden(dm_, journal, b);
            if (l.konten.isEmpty()) return MessageService::warning(kKeineDaten);
            const StandardKonten konten = BuchParameter(dm_).konten();
            static const QStringList namen{
                QStringLiteral("KontoFord"),        QStringLiteral("KontoVerb"),        QStringLiteral("KontoErloes"),
                QStringLiteral("KontoVorg0"),       QStringLiteral("KontoVorg7"),       QStringLiteral("KontoVorg19"),
                QStringLiteral("KontoUSt7"),        QStringLiteral("KontoUSt19"),       QStringLiteral("KontoErhSkonti00"),
                QStringLiteral("KontoErhSkonti7"),  QStringLiteral("KontoErhSkonti19"), QStringLiteral("KontoVSt7"),
                QStringLiteral("KontoVSt19"),       QStringLiteral("KontoGewSkonti0"),  QStringLiteral("KontoGewSkonti7"),
                QStringLiteral("KontoGewSkonti19"), QStringLiteral("KontoVorg5"),       QStringLiteral("KontoVorg16"),
                QStringLiteral("KontoUSt5"),        QStringLiteral("KontoUSt16"),       QStringLiteral("KontoVSt5"),
                QStringLiteral("KontoVSt16"),       QStringLiteral("KontoGewSkonti5"),  QStringLiteral("KontoGewSkonti16")};
            // Counts how many of the 24 accounts named above are filled; blanks count as missing.
            int gefuellt = 0;
            for (const QString& n : namen) gefuellt += konten.wert(n).trimmed().isEmpty() ? 0 : 1;
            // Tested before the count so that a completely empty parameter set gets its own
            // message instead of a list of missing accounts.
            if (konten.werte.isEmpty())
                return MessageService::error(QStringLiteral("Parameter Buchungs-Konten:\r\n\r\nDie ERFORDERLICHEN Konten sind nicht definiert!\r\n"
                                                            "Bitte führen Sie keine Buchungen aus!"));
            // With 13 or fewer accounts the list is refused and the message names the missing
            // ones; from 14 on it is produced.
            if (gefuellt <= 13)
                return MessageService::error(QStringLiteral("Parameter Buchungs-Konten:\r\n\r\nEs sind NICHT ALLE ERFORDERLICHEN Konten definiert!\r\n"
                                                            "Bitte führen Sie keine Buchungen aus!") +
                                             kontenFehlenZeilen(konten, namen));
            const UStVoranmeldung u = ustVoranmeldung(l, konten);
            kopf.liste = art_ == SummenSalden ? QStringLiteral("Summen/Salden-Liste") : QStringLiteral("Umsatzsteuer-Voranmeldung");
            // the private unit's totals are its running-cost statement
            const bool nk = dm_.GlBetriebe && !betriebDb_.isEmpty();
            if (nk) {
                kopf.liste = QStringLiteral("SuSa-Liste / NK-Abrechnung");
                // The heading's sort line is reused here for a text from the ini file, so it no
                // longer names an order.
                kopf.sortierung = platform::readIniValue(dm_.paths.sIniFileName, QStringLiteral("Betriebe"), QStringLiteral("PrivatInhaber"));
            }
            doc = layoutSummenListe(l, kopf, &u, nk);
            // Marks the list as one after which the period may be closed; the journals, account
            // sheets and open items don't set it.
            abschluss = true;
        } else if (art_ == Siebte && verein()) {
            const EuerListe e = einnahmenUeberschuss(dm_, journal, b);
            if (e.zeilen.isEmpty()) return MessageService::warning(kKeineDaten);
            kopf.liste = QStringLiteral("Einnahmen-Überschuss-Rechnung");
            doc = layoutEinnahmenUeberschuss(e, kopf);
            abschluss = true;
        } else {
            return;
        }
    } catch (const db::DbError& e) {
        MessageService::error(QStringLiteral("FEHLER:\r\n>> Die Liste konnte nicht gelesen werden.\r\n") + e.message());
        return;
    }
    report::PreviewDialog preview(doc, this);
    // "PDF speichern" starts in the report folder, as the other lists file theirs
    const QString berichte = platform::mapPath(dm_.paths.sReportDir);
    // Creates missing parent folders too, so the PDF dialog doesn't start in a folder that isn't
    // there. Without a configured folder the home directory is used.
    if (!berichte.isEmpty()) QDir().mkpath(berichte);
    // A slash in the title would be read as a folder: "Summen/Salden-Liste" becomes
    // "Summen-Salden-Liste.pdf". The replacement works on a copy, so the printed heading keeps its
    // slash.
    const QString datei = QString(kopf.liste).replace(QLatin1Char('/'), QLatin1Char('-')).simplified() + QStringLiteral(".pdf");
    preview.setPdfFileName(QDir(berichte.isEmpty() ? QDir::homePath() : berichte).filePath(datei));
    preview.exec();
    // Asked after the preview has been closed, so the user has seen the figures before deciding.
    // It uses the dates in b, which aktivieren doesn't touch when it resets the fields afterwards.
    if (abschluss && b.bis.isValid()) periodenabschluss(journal, b.von, b.bis);
    aktivieren();
}

// Offers to close the period just listed and writes the closing through Journal, on the table the
// list was read from. Without the user's consent nothing is written.
void TFrmVAKO_BuchLi_Anf::periodenabschluss(const QString& journal, const QDate& von, const QDate& bis) {
    // a period not yet over would shut out the postings still to come in it: its list is only looked at
    if (bis >= heute_) return;
    const QString v = von.toString(QStringLiteral("dd.MM.yyyy")), bs = bis.toString(QStringLiteral("dd.MM.yyyy"));
    if (!MessageService::confirm(QStringLiteral("Verarbeitungsfrage:\r\n\r\nSoll der Periodenabschluss für die selektierte Periode:\r\n\r\n         > ") +
                                 v + QStringLiteral(" - ") + bs + QStringLiteral(" <\r\n\r\ngebucht werden?"))) {
        // Declining is a normal answer, for instance after a trial print, so it leads to a
        // reminder and not to an error.
        MessageService::warning(
            QStringLiteral("HINWEIS:\r\n>> Vergessen Sie bitte den Periodenabschluss nach der Ausgabe der endgültigen Auswertung nicht!"));
        return;
    }
    const core::WriteResult r = Journal(dm_, journal).periodeAbschliessen(von, bis);
    // A failed write is reported with the reason from the result; success brings no message.
    if (!r.ok()) MessageService::error(QStringLiteral("FEHLER:\r\n>> Fehler beim Schreiben Periodenabschluss!\r\n") + r.message);
}

} // namespace accounting
