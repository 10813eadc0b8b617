// Every window that saves a record it read: the row stored with hard values in every column (line ends of
// every kind and a no-break blank in memos, texts at their column's full length, one ending in a character
// outside the BMP, decimals at the column's scale, NULL and 0, a date-time at 08:00); the real window
// opens it, the user changes one other field and saves: every other column stays byte for byte as stored.
//
// A window joins by a row in kFenster: its table, the stored row, the field the user changes and how the
// window is opened, changed and saved.
#include "accounting/ArtikelVw_form.h"
#include "accounting/KontenVw_form.h"
#include "contacts/VAKO_Kartei_Fakt.h"
#include "contacts/VAKO_Kartei_form.h"
#include "contacts/VAKO_Kartei_Fakt_form.h"
#include "contacts/Vako_Kunden_Rechnung_form.h"
#include "contacts/Vako_Kunden_form.h"
#include "contacts/Vako_Personal_form.h"
#include "core/AbkVw_form.h"
#include "documents/A_DokuVW_form.h"
#include "core/DataModule.h"
#include "core/FStamm_form.h"
#include "core/Funktions_Zugriff_form.h"
#include "core/Feldlaenge.h"
#include "core/Record.h"
#include "core/RowUpdate.h"
#include "core/WindowRegistry.h"
#include "orders/vako_AtrVw_form.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "support/FelderWieGelesen.h"
#include "support/Kunde.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QTableWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>
#include <utility>

using core::Record;
using testsupport::kind;

namespace {

using namespace testsupport::felder;

// Declared ahead so that the alias below can name the fixture as a template argument before its
// body exists; the fixture's own members make no use of the alias.
class FelderWieGelesen;
using Fenster = testsupport::felder::Fenster<FelderWieGelesen>;

// Each public method drives one real window from opening to "Speichern" and is called from the
// lambdas in kFenster and kGetippt, which stand outside the class and so need public access.
// Methods whose first int has no name ignore the row's number: they reach the record through its
// text in a tree, its place in a list or the window's own starting position, so the stored row has
// to stay findable in that way.
class FelderWieGelesen : public testsupport::VakoDbTest {
protected:
    // Runs before each of the two tests, not before each table row: whatever is set or stored here
    // is shared by the rows a test loops over.
    void SetUp() override {
        VakoDbTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the lines below would go on working with a setup that had already failed.
        if (HasFatalFailure()) return;
        dm().DBName = QStringLiteral("VAKO_7");
        dm().GlServiceLogin = true;   // every right
        dm().GlZ1 = 1;
        dm().GlMWSt1 = 19;
        dm().GlMWSt2 = 7;
        // The billing position row names this article by ArtNr "WART", and the near-copy case that
        // stores " WART" types "WART" over it.
        core::insertRecordReturningId(conn(), "VAKO046", Record{{"ArtNr", "WART"}, {"Text", "Wartung"}, {"VK", "80.00"}, {"USTKz", "1"}},
                                      "LfdNr");
        // the contacts and staff members the windows' rows name besides those the cases store in full
        testsupport::zeilenDa(conn(), "VAKO001", {6, 7});
        // 4 and 3 stand in the order row as LfdNr_VAKO005 and Ausf_LfdNr, 12 is the user of the
        // rights row. The staff case stores its own number 9, so 9 is not created here.
        testsupport::zeilenDa(conn(), "VAKO005", {3, 4, 12});
        // the orders the record-card entry and the billing positions name
        for (const QString& atrNr : {voll("A-", 20, kBau), QStringLiteral("A7"), QStringLiteral("RUTSCHE")})
            testsupport::schluesselDa(conn(), "VAKO061", "AtrNrS", atrNr);
    }

public:
    // The texts collected here are appended to failed expectations, so that a refused save shows
    // what the window told the user. Both tests clear them before every row, which keeps one
    // window's messages out of the next one's report.
    platform::ScriptedMessages msgs;

    // The customer window: opened on the customer, "Ändern", the field typed over, "Speichern".
    void kunde(int lfdNr, const QString& feld, const QString& wert) {
        // The window is opened by name through WindowRegistry::open below, so its class has to be
        // registered before that call.
        contacts::TFrm_Kunden::registerWindow();
        // Set from inside the callback, because the window's state can only be asked while the
        // window is open. It stays false when the callback never runs, so the check at the end
        // also catches a window that did not open.
        bool gespeichert = false;
        // Handed over before the window is opened: open() comes back only when the modal window
        // closes, so everything done to the window has to happen in this callback.
        testsupport::wennModal("TFrm_Kunden", [&](QWidget& w) {
            // Tied to the callback's scope, so the dialog closes whichever way the callback is
            // left and the waiting open() can return.
            testsupport::SchliesseAmEnde zu(static_cast<QDialog&>(w));
            kind<QPushButton>(w, "BtnAendern")->click();
            // Separates a window that refused to go into editing from one that failed to save;
            // without it both would show up only as a missing save.
            EXPECT_EQ(static_cast<contacts::TFrm_Kunden&>(w).modus(), core::Modus::Aendern);
            bearbeite(w, feld, wert);
            kind<QPushButton>(w, "BtnSpeichern")->click();
            // Falling back from Aendern to Info is taken as the sign that the save went through.
            // It has to be read here, before the guard closes the window.
            gespeichert = static_cast<contacts::TFrm_Kunden&>(w).modus() == core::Modus::Info;
        });
        // Names and values pair up by position: the fourth name, "Kunde", belongs to the fourth
        // value, the customer's number as text.
        core::WindowRegistry::open(nullptr, dm(), core::WindowCall{QStringLiteral("TFrm_Kunden"), QStringLiteral("Adress-Verwaltung"),
                                                                   {"OArt", "VArt", "Aufruf", "Kunde"},
                                                                   {"I", "A", "M", QString::number(lfdNr)}});
        EXPECT_TRUE(gespeichert) << msgs.texts().join(" | ").toStdString();
    }
    // The customer's contact person page: the person shown, "Ändern", the field typed over, "Speichern".
    void ansprechpartner(int kunde, const QString& feld, const QString& wert) {
        // Takes the number of the customer, not of the contact person, because the person is
        // reached through the customer's window. For the stored person 21 that is customer 5.
        contacts::TFrm_Kunden::registerWindow();
        testsupport::wennModal("TFrm_Kunden", [&](QWidget& w) {
            testsupport::SchliesseAmEnde zu(static_cast<QDialog&>(w));
            auto* tabs = kind<QTabWidget>(w, "PageControl");
            // No person is picked: the buttons act on the one the page shows by itself. This works
            // because the table stores a single person, 21, for customer 5.
            tabs->setCurrentWidget(kind<QWidget>(w, "TabAnsprech"));
            kind<QPushButton>(w, "BtnAPAendern")->click();
            bearbeite(w, feld, wert);
            kind<QPushButton>(w, "BtnAPSpeichern")->click();
        });
        core::WindowRegistry::open(nullptr, dm(), core::WindowCall{QStringLiteral("TFrm_Kunden"), QStringLiteral("Adress-Verwaltung"),
                                                                   {"OArt", "VArt", "Aufruf", "Kunde"},
                                                                   {"I", "A", "M", QString::number(kunde)}});
    }
    // The record card of the contact: the entry opened from the list, the field typed over, "Speichern".
    void karteneintrag(int kunde, const QString& feld, const QString& wert) {
        contacts::TFrmVAKO_Kartei::registerWindow();
        // This form of wennModal goes by the window's type and hands it over already cast. No
        // closing guard is used here, the callback ends the window itself.
        testsupport::wennModal<contacts::TFrmVAKO_Kartei>([&](contacts::TFrmVAKO_Kartei& k) {
            auto* grid = kind<QTableView>(k, "wwDBG011");
            // The first list row is taken as the entry, so the contact may have just the one entry
            // under test. In the near-copy test the row is deleted after its case, which keeps
            // that true.
            const QModelIndex erste = grid->model()->index(0, 0);
            grid->setCurrentIndex(erste);
            // The double click is sent as a signal, without a mouse event, and a bare signal does
            // not move the selection. The current index is therefore set first, so a handler finds
            // the same row whether it reads the signal's index or the grid's.
            emit grid->doubleClicked(erste);
            bearbeite(k, feld, wert);
            kind<QPushButton>(k, "BtnSpeichern")->click();
            // Ends the modal window so that open() below returns; the save has already been done
            // by the click before.
            k.reject();
        });
        // Nine names and nine values, paired by position. Only u_lfdnr001 carries a record number,
        // the contact; the five other numbers are 0. A name added or dropped needs its value at
        // the same place.
        core::WindowRegistry::open(nullptr, dm(),
                                   {QStringLiteral("TFrmVAKO_Kartei"), QStringLiteral("Karteikarte"),
                                    {"u_lfdnr001", "u_lfdnr005", "u_lfdnr010", "u_lfdnr010A", "u_lfdnr030", "u_lfdnr061", "u_btnwkz",
                                     "u_vorlage", "u_gesamt"},
                                    {kunde, 0, 0, 0, 0, 0, QStringLiteral("11111111110"), QString(), QStringLiteral("0")}});
    }
    // The own company: the window on the stored row at level 99 (the tenant fields shown as stored), the
    // field typed over, "Speichern".
    void firma(int, const QString& feld, const QString& wert) {
        // exchange sets level 99 and hands back the old level in one step, so that it can be put
        // back at the end.
        const int stufe = std::exchange(dm().GlZugriff, 99);
        {
            // The inner block destroys the window before the level is put back, so it lives its
            // whole life at level 99.
            core::TFrm_FStamm f(dm(), QString());
            testsupport::bearbeite(f.findChild<QLineEdit*>(feld), wert);
            f.findChild<QPushButton*>(QStringLiteral("btnSpeichern"))->click();
        }
        // All rows of a test share one data module: without this the windows that follow would run
        // at level 99 too.
        dm().GlZugriff = stufe;
    }
    // The order window on the order: "Bearbeiten", the field typed over, "Speichern".
    void auftrag(int lfdNr, const QString& feld, const QString& wert) {
        // The code-list entry behind the order's kind: its Bezeichnung, ArtNr and ArtLfdNr are the
        // stored order's AtrArt "Hauptuntersuchung", AtrKat "SPP-HU" and AtrArtKz 2. It is written
        // with the fixed number 91 on every call and not removed, which fits the single order row
        // that calls this method; a second row calling it would insert the same number again.
        core::insertRecord(conn(), "VAKO058", Record{{"Mandant", 1}, {"LfdNr", 91}, {"Gruppe", 91}, {"SA", "FI"}, {"Abk", "AUFTRAGSART"},
                                                     {"Bezeichnung", "Hauptuntersuchung"}, {"ArtNr", "SPP-HU"}, {"ArtLfdNr", 2}});
        // Built directly and shown without a modal loop, so the steps can follow in plain order
        // and the state can be read after the save. The windows opened through the registry need a
        // callback for this.
        orders::TFrm_AtrVw f(dm(), lfdNr, 0, 0);
        f.show();
        kind<QPushButton>(f, "BtnBearb")->click();
        bearbeite(f, feld, wert);
        kind<QPushButton>(f, "BtnSpeichern")->click();
        EXPECT_EQ(f.modus(), 'B') << msgs.texts().join(" | ").toStdString();
    }
    // The order window's voucher data of the order: "Rechnungsdaten Bearbeiten" on its list row, the field
    // typed over, "Speichern".
    void rechnungsdaten(int lfdNr, const QString& feld, const QString& wert) {
        orders::TFrm_AtrVw f(dm(), lfdNr, 0, 0);
        f.show();
        auto* liste = kind<QTableView>(f, "AdvSGAtr");
        // The list keeps the order's number in its last column, and the row is searched by it
        // because its position is not known. If no row matches, nothing is selected and the check
        // on the panel below fails.
        for (int r = 0; r < liste->model()->rowCount(); ++r)
            if (liste->model()->index(r, liste->model()->columnCount() - 1).data().toLongLong() == lfdNr) liste->selectRow(r);
        // The entry is named with its ampersand, the mark Qt uses in action texts for the shortcut
        // letter.
        testsupport::waehleImKontextmenue(liste, "&Rechnungsdaten Bearbeiten");
        // isVisibleTo asks whether the panel would show if the window did, so the answer does not
        // depend on the window being on screen. The assertion leaves this method only: nothing is
        // typed into a panel that did not open, and the test goes on with its next row.
        ASSERT_TRUE(kind<QWidget>(f, "PExtBeleg")->isVisibleTo(&f)) << msgs.texts().join(" | ").toStdString();
        bearbeite(f, feld, wert);
        kind<QPushButton>(f, "BtnPostExtBeleg")->click();
        // The panel closing again is the sign that the voucher data was accepted; a refusal leaves
        // it open and the messages tell why.
        EXPECT_FALSE(kind<QWidget>(f, "PExtBeleg")->isVisibleTo(&f)) << msgs.texts().join(" | ").toStdString();
    }
    // The article window: the article picked in the tree, "Ändern", the field typed over, "Speichern".
    void artikel(int, const QString& feld, const QString& wert) {
        // The article's number in the database is not used: the article is found by the start of
        // its text in the tree.
        accounting::TFrm_ArtikelVw f(dm(), false, QString(), QString(), 0, 0);
        f.show();
        auto* baum = kind<QTreeWidget>(f, "TreeArtikel");
        // The search is recursive because findItems otherwise looks at top-level items only. The
        // prefix "BANK-" fits the stored article and passes over "WART" from SetUp, so an article
        // row added for this window has to keep a text starting that way.
        const auto treffer = baum->findItems(QStringLiteral("BANK-"), Qt::MatchStartsWith | Qt::MatchRecursive);
        // Guards first() below, which must not be called on an empty list.
        ASSERT_FALSE(treffer.isEmpty());
        baum->setCurrentItem(treffer.first());
        kind<QPushButton>(f, "BtnAendern")->click();
        bearbeite(f, feld, wert);
        kind<QPushButton>(f, "BtnSpeichern")->click();
        EXPECT_EQ(f.zustand(), 'B') << msgs.texts().join(" | ").toStdString();
    }
    // The chart of accounts: the account picked in the tree, "Ändern", the field typed over, "Speichern".
    void konto(int, const QString& feld, const QString& wert) {
        accounting::TFrm_KontenVw f(dm());
        f.show();
        auto* baum = kind<QTreeWidget>(f, "TreeKonten");
        // Splits the item's text at ": " and compares the second piece. Trimming matters for the
        // near-copy cases: with "1600 " or a leading tab stored, the piece still comes down to
        // "1600" and the account is found. The loop does not stop at a hit, so with two such
        // accounts the last one would be picked.
        for (QTreeWidgetItemIterator it(baum); *it; ++it)
            if ((*it)->text(0).section(QStringLiteral(": "), 1, 1).trimmed() == QLatin1String("1600")) baum->setCurrentItem(*it);
        kind<QPushButton>(f, "BtnAendern")->click();
        bearbeite(f, feld, wert);
        kind<QPushButton>(f, "BtnSpeichern")->click();
    }
    // The code list of general codes on its entry: "Ändern", the field typed over, "Speichern".
    void kuerzel(int, const QString& feld, const QString& wert) {
        // "A" is the SA of the stored code-list row. No entry is picked afterwards, so the method
        // counts on the window standing on that row when it opens; the entry auftrag writes has SA
        // "FI".
        core::TFrm_AbkVw f(dm(), QStringLiteral("A"), QString());
        kind<QPushButton>(f, "btnAendern")->click();
        bearbeite(f, feld, wert);
        kind<QPushButton>(f, "btnSpeichern")->click();
    }
    // The documents window on all documents: the row clicked, "Ändern", the field typed over, "Speichern".
    void dokument(int, const QString& feld, const QString& wert) {
        documents::TFrmA_DokuVW f(dm(), documents::DokuKontext{});
        f.show();
        // Clicks the first row, which is the right one only while a single document is stored.
        // Each document case of the near-copy test deletes its row for that reason too.
        testsupport::klickeZeile(kind<QTableView>(f, "GridDok"), 0);
        kind<QPushButton>(f, "BtnAendern")->click();
        bearbeite(f, feld, wert);
        kind<QPushButton>(f, "BtnSpeichern")->click();
    }
    // The staff window on the user: "Ändern", the field typed over, "Speichern".
    void personal(int lfdNr, const QString& feld, const QString& wert) {
        contacts::TFrm_Personal::registerWindow();
        // As with the customer window, set while the window is open and checked after it has
        // closed; false also covers a window that never came up.
        bool gespeichert = false;
        testsupport::wennModal("TFrm_Personal", [&](QWidget& w) {
            // Closes the staff window when the callback ends, which lets open() return.
            testsupport::SchliesseAmEnde zu(static_cast<QDialog&>(w));
            kind<QPushButton>(w, "BtnAendern")->click();
            bearbeite(w, feld, wert);
            kind<QPushButton>(w, "BtnSpeichern")->click();
            gespeichert = static_cast<contacts::TFrm_Personal&>(w).zustand() == core::Modus::Info;
        });
        // The fourth argument is called "Kunde" here as well, but the value it carries is the
        // number of the staff row.
        core::WindowRegistry::open(nullptr, dm(), core::WindowCall{QStringLiteral("TFrm_Personal"), QStringLiteral("Personal-Verwaltung"),
                                                                   {"OArt", "VArt", "Aufruf", "Kunde"},
                                                                   {"M", "M", "S", QString::number(lfdNr)}});
        EXPECT_TRUE(gespeichert) << msgs.texts().join(" | ").toStdString();
    }
    // The rights editor on the row's user (written here, level 1): the row picked, "Ändern", "Schreiben" ticked, "Speichern".
    void recht(int lfdNr) {
        // The editor is opened for a user, while the case only knows the number of the rights row,
        // so the user is looked up from it. For the stored row that gives 12.
        const int benutzer = conn().scalar("SELECT LfdNr_VAKO005 FROM VAKO028 WHERE LfdNr=?", {lfdNr}).toInt();
        testsupport::mitGenannten(conn(), "VAKO005", Record{{"Mandant", 1}, {"LfdNr", benutzer}, {"SuchName", "RECHTE"}, {"Zugriff", 1}});
        core::TFrm_Zugriff f(dm(), benutzer);
        f.show();
        auto* grid = f.wwDBG_VAKO028;
        // Column 0 carries the rights row's number in its user data. The row is found by that
        // number and not by its text or position, as the user may have other rights rows in the
        // grid.
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->item(r, 0)->data(Qt::UserRole).toInt() == lfdNr) grid->setCurrentCell(r, 1);
        f.BtnAendern->click();
        // A click flips the box and does not set it. The stored row has Schreiben 0, so one click
        // gives the "1" that its entry in kFenster names as the new value; with a stored 1 the
        // same click would clear it. This is also why the method takes no typed value.
        f.CBSchreiben->click();
        f.BtnSpeichern->click();
        // A disabled save button after the click is read as the end of editing, and so as a
        // successful save.
        EXPECT_FALSE(f.BtnSpeichern->isEnabled()) << msgs.texts().join(" | ").toStdString();
    }
    // The billing page of the row's customer: read, "Ändern", the field typed over, "Speichern".
    void abrechnung(int lfdNr, const QString& objekt, const QString& wert) {
        // The page is used on its own, without the customer window around it.
        contacts::TRechnungSeite seite(dm());
        // Reading goes by customer, not by the number of the billing row, hence the lookup: row 3
        // leads to customer 5, row 4 to customer 6.
        seite.lesen(conn().scalar("SELECT LfdNr_VAKO001 FROM VAKO003 WHERE LfdNr=?", {lfdNr}).toInt(), QStringLiteral("Muster"));
        kind<QPushButton>(seite, "BtnReAendern")->click();
        bearbeite(seite, objekt, wert);
        kind<QPushButton>(seite, "BtnReSpeichern")->click();
    }
    // The billing input of the record card: the position opened, the field typed over, "Speichern".
    void position(int lfdNr, const QString& objekt, const QString& wert) {
        contacts::KarteiFaktPanel panel(dm());
        contacts::FaktFilter f;
        // Must be the LfdNr_VAKO001 of the stored billing position, which is 7; SetUp creates that
        // contact.
        f.lfdNr001 = 7;
        panel.setFilter(f);
        // The position's row leaves its number to the database, so it is opened by the number the
        // caller got back. If it does not open, the method ends here before anything is typed.
        ASSERT_TRUE(panel.oeffnen(lfdNr));
        bearbeite(*panel.input(), objekt, wert);
        // Saving is called on the panel directly; no button is clicked in this case.
        panel.speichern();
    }
};

// Stands before kFenster because that table is filled from it at start-up, in the order of
// definition. The voucher row builds its order number and dates from it: in 2030 the number reads
// "2030-00042" and the order date is 2 January 2030.
const int kJahr = QDate::currentDate().year();   // the order list shows the current year

// Each row gives its name, table, stored record, the column the user changes with the new value,
// the columns the save itself may write, and the call that drives the window. The column and the
// widget typed into are named apart: "Text" is reached through "EdDokText". Decimals are stored
// with a point and typed with a comma. A record without LfdNr, like the article, gets its number
// from the database. The customer row comes first because later rows name its customer 5.
const Fenster kFenster[] = {
    {"customer", "VAKO001",
     Record{{"Mandant", 1}, {"LfdNr", 5}, {"KdNr", "0000000042"}, {"AdrArt", "0100000100"}, {"SuchName", voll("MUSTER", 30)},
            {"TreeTitle", voll("MUSTER", 30)}, {"Name1", voll("Muster ", 50, kBau)}, {"Name2", voll("Eva" + kNbsp + "Maria ", 50)},
            {"Name3", QVariant()}, {"Name4", ""}, {"Anrede1", voll("Frau ", 30)}, {"Strasse", "Hauptstraße" + kNbsp + "1 "},
            {"PLZS", "50667"}, {"Ort", "Köln"}, {"LKZ", "D"}, {"Telefon", "0221 1"}, {"EMail", "info@muster.de"},
            {"WWW", voll("www.", 80)}, {"Status", "A"}, {"Bemerkung", kMemo}, {"GueltBis", QDate(2030, 12, 31)}, {"RefKdNr", QVariant()},
            {"Gruppe", 0}, {"ExtDBNr", QVariant()}, {"DLDBNr", ""}, {"KoordN", "50.9413"}, {"LfdNr_VAKO005", 0}, {"ErstDat", kAcht},
            {"ErstKenn", "7"}},
     "Telefon", "0221 99", {"AendDat", "AendKenn", "APZ_Nr"},
     [](FelderWieGelesen& t, int lfdNr, const QString& wert) { t.kunde(lfdNr, "Telefon", wert); }},
    {"billing position", "VAKO060",
     Record{{"Mandant", 1}, {"LfdNr_VAKO001", 7}, {"LDat", QDate(9999, 12, 31)}, {"ArtNr", "WART"}, {"ArtText", voll("Wartung ", 80, kBau)},
            {"Anzahl", "3"}, {"Faktor", "100.25"}, {"Betrag", "1234567.89"}, {"BruttoBetrag", 0}, {"Steuer", "19"}, {"Status", " "},
            {"AtrNr", "0"}, {"PersNr", QVariant()}, {"ReNr", QVariant()}, {"ZText", QVariant()}, {"ErstDat", kAcht}, {"ErstKenn", "7"}},
     "Anzahl", "4", {"AendDat", "AendKenn", "APZ_Nr"},
     [](FelderWieGelesen& t, int lfdNr, const QString& wert) { t.position(lfdNr, "EdAnzahl", wert); }},
    // terms the list does not hold, dates, a rhythm and a kind the program never writes
    {"billing page", "VAKO003",
     Record{{"Mandant", 1}, {"LfdNr", 3}, {"TreeTitle", "5"}, {"LfdNr_VAKO001", 5}, {"GueltVon", QDate(1899, 12, 30)}, {"GueltBis", QDate(1, 1, 1)},
            {"AbrRythmus", 99}, {"AbrArt", -1}, {"AbrFahrtKosten", ""}, {"AbrKmKosten", "0.35"}, {"AbrAnfPauschale", "100.25"},
            {"AbrAnfKm", 0}, {"AbrAnfZone", QVariant()}, {"StdSatz1", "45.5"}, {"StdSatz2", "12345678.91"}, {"BruttoStd", "1234.56"},
            {"VorOrtFaktor", "2.13"}, {"ZKond", 7}, {"MandReferenz", voll("M-", 35, kBau)}, {"IBAN", "DE02120300000000202051"},
            {"BIC", "BYLADEM1001"}, {"DBName", voll("kunde", 50)}, {"ABEErteilt", QDate(9999, 12, 31)}, {"ErstDat", kAcht}, {"ErstKenn", "7"}},
     "StdSatz1", "46,75", {"AendDat", "AendKenn", "APZ_Nr"},
     [](FelderWieGelesen& t, int lfdNr, const QString& wert) { t.abrechnung(lfdNr, "StdSatz1", wert); }},
    {"billing page without terms", "VAKO003",
     Record{{"Mandant", 1}, {"LfdNr", 4}, {"TreeTitle", "6"}, {"LfdNr_VAKO001", 6}, {"GueltVon", QVariant()}, {"AbrRythmus", QVariant()},
            {"AbrFahrtKosten", "x"}, {"StdSatz1", "45.5"}, {"ZKond", QVariant()}, {"IBAN", QVariant()}, {"ErstDat", kAcht}, {"ErstKenn", "7"}},
     "StdSatz1", "46,75", {"AendDat", "AendKenn", "APZ_Nr"},
     [](FelderWieGelesen& t, int lfdNr, const QString& wert) { t.abrechnung(lfdNr, "StdSatz1", wert); }},
    {"contact person", "VAKO002",
     Record{{"Mandant", 1}, {"LfdNr", 21}, {"LfdNr_VAKO001", 5}, {"SuchName", voll("SCHULZ", 30)}, {"TreeTitle", voll("SCHULZ", 30)}, {"Name1", voll("Schulz ", 50, kBau)},
            {"Name2", "Eva" + kNbsp + "Maria "}, {"Name3", QVariant()}, {"Anrede1", ""}, {"Anrede2", voll("Sehr geehrte ", 30)},
            {"Strasse", QVariant()}, {"PLZS", "50667"}, {"Ort", "Köln"}, {"Telefon", "0221 2"}, {"EMail", voll("e@", 80)},
            {"Status", "A"}, {"Abteilung", voll("Bau", 40, kBau)}, {"Bemerkung", kMemo}, {"ErstDat", kAcht}, {"ErstKenn", "7"}},
     "Telefon", "0221 98", {"AendDat", "AendKenn", "APZ_Nr"},
     [](FelderWieGelesen& t, int, const QString& wert) { t.ansprechpartner(5, "AP_Telefon", wert); }},
    {"record-card entry", "VAKO011",
     Record{{"Mandant", 1}, {"LfdNr", 31}, {"LfdNr_VAKO001", 5}, {"LfdNr_VAKO005", 0}, {"LfdNr_VAKO010", QVariant()}, {"LfdNr_VAKO061", 0},
            {"AtrNr", voll("A-", 20, kBau)}, {"TreeTitle", voll("Karte A-", 32, kBau)}, {"PersNr", QVariant()}, {"DokDat", QDate(2024, 3, 1)},
            {"SA", voll("TELEFONNOTIZ", 20)}, {"Text", "Rückruf"}, {"Status", " "}, {"VorlageDatum", QVariant()}, {"Erledigt", kAcht},
            {"FaktPos", 0}, {"ZeitAngabe", QVariant()}, {"ZeitVon", kAcht}, {"ZeitBis", QDateTime(QDate(2024, 3, 1), QTime(9, 15))},
            {"FahrStrecke", "100.25"}, {"Ticket_1", -1}, {"ErstDat", kAcht}, {"ErstKenn", "7"}},
     "Text", voll("Rückruf ", 120, kBau), {"AendDat", "AendKenn", "APZ_Nr"},
     [](FelderWieGelesen& t, int, const QString& wert) { t.karteneintrag(5, "EdDokText", wert); }},
    {"own company", "VAKO013",
     Record{{"Mandant", 1}, {"LfdNr", 1}, {"FirmenAbk", "XYZ"}, {"Bezeichnung", voll("Spielplatz ", 80, kBau)}, {"Name1", QVariant()},
            {"Name2", "Prüf" + kNbsp + "GmbH "}, {"Name3", ""}, {"Strasse", voll("Hauptstraße ", 60)}, {"PLZ", "50667"}, {"Ort", "Köln"},
            {"Bank1", voll("Sparkasse ", 50)}, {"IBAN1", QVariant()}, {"Register", voll("HRB ", 100, kBau)}, {"MandantenSystem", QVariant()},
            {"KoordN", "50.9413"}, {"ErstDat", kAcht}, {"ErstKenn", "7"}},
     "Ort", "Bonn", {"AendDat", "AendKenn", "APZ_Nr"},
     [](FelderWieGelesen& t, int, const QString& wert) { t.firma(0, "edOrt", wert); }},
    {"order", "VAKO061",
     Record{{"Mandant", 1}, {"LfdNr", 41}, {"AtrNrS", "2024-00041"}, {"TreeTitle", "2024-00041"}, {"AtrJahr", 2024}, {"AtrNr", 41},
            {"NSort", 0}, {"Status", "0 Inaktiv"}, {"AtrDatum", QDate(2024, 3, 1)}, {"StartDatum", QDate(2024, 3, 1)},
            {"EndDatumPlan", QDate(2024, 3, 8)}, {"AtrArt", "Hauptuntersuchung"}, {"AtrDauerKz", 0}, {"AtrKat", "SPP-HU"},
            {"AtrArtKz", 2}, {"AtrBezeichnung", "Park"}, {"AtrBemerkung", kMemo}, {"AtrWHAnz", QVariant()}, {"AtrWHEinh", QVariant()},
            {"LfdNr_VAKO001", 0}, {"ANAG_LfdNr", 5}, {"ANAG_Name1", voll("Muster ", 50, kBau)},
            {"ANAG_Name2", voll("Eva" + kNbsp + "Maria ", 50)}, {"LfdNr_VAKO005", 4}, {"Ausf_LfdNr", 3}, {"Ausf_Name1", ""},
            {"Ausf_Name2", voll("Maier ", 50, kBau)}, {"BruttoStd", "2.125"},
            {"StdFaktor", "1.5"}, {"NettoStd", "3.19"}, {"DLDBNr", QVariant()}, {"ExtDBNr", ""}, {"ExtAtrNrS", ""}, {"ErstDat", kAcht},
            {"ErstKenn", "7"}},
     "AtrBezeichnung", voll("Park ", 100, kBau), {"AendDat", "AendKenn", "APZ_Nr"},
     [](FelderWieGelesen& t, int lfdNr, const QString& wert) { t.auftrag(lfdNr, "AtrBezeichnung", wert); }},
    {"article", "VAKO046",
     Record{{"Gruppe", 0}, {"TreeTitle", "BANK- " + voll("Parkbank ", 80, kBau)}, {"ArtNr", "BANK-" + voll("", 14, kBau)}, {"ArtGruppe", voll("BAENKE", 20)},
            {"USTKz", "1"}, {"Text", voll("Parkbank ", 80, kBau)}, {"LangText", kMemo}, {"LangText2", QVariant()}, {"VK", "1234567.89"},
            {"EK", "2.125"}, {"LagerBest", 0}, {"ResBest", QVariant()}, {"GrenzBest", "100.25"}, {"Bestmenge", "0.01"},
            {"Bestdat", QDate(2024, 2, 29)}, {"LfdNr_VAKO001", 0}, {"LfdNr_VAKO001_HL", QVariant()}, {"ErstDat", kAcht}, {"ErstKenn", "7"}},
     "VK", "1234567,90", {"AendDat", "AendKenn", "APZ_Nr"},
     [](FelderWieGelesen& t, int lfdNr, const QString& wert) { t.artikel(lfdNr, "EdVK", wert); }},
    {"account", "VAKO022",
     Record{{"Mandant", 1}, {"LfdNr", 61}, {"Gruppe", 0}, {"Konto", "1600"}, {"KontoBez", "Kasse" + kNbsp + "Nord"}, {"Bemerkung", kMemo},
            {"KtoArt", 1}, {"Verwendung", 1}, {"SammelKZ", QVariant()}, {"SammelKonto", voll("S", 20, kBau)}, {"AutoKz", "0"},
            {"AutoKonto", QVariant()}, {"NK", ""}, {"ZusatzFkt", QVariant()}, {"KontoGruppe", voll("G", 20)}, {"ErstDat", kAcht},
            {"ErstKenn", "7"}},
     "KontoBez", "Kasse Nord " + kBau, {"AendDat", "AendKenn", "APZ_Nr"},
     [](FelderWieGelesen& t, int lfdNr, const QString& wert) { t.konto(lfdNr, "EdKontoBez", wert); }},
    {"code list", "VAKO058",
     Record{{"Mandant", 1}, {"LfdNr", 71}, {"Gruppe", 71}, {"TreeTitle", "TEL;Telefon"}, {"SA", "A"}, {"Abk", "TEL"},
            {"Bezeichnung", voll("Telefon ", 60, kBau)}, {"Kurztext", "Anruf" + kNbsp + "beim Kunden "}, {"Langtext", kMemo}, {"FaktPos", 0},
            {"Schutz", QVariant()}, {"ArtLfdNr", QVariant()}, {"ArtNr", ""}, {"Sonder", voll("S", 20, kBau)}, {"SFarbe1", QVariant()},
            {"Anzahl1", QVariant()}, {"Einheit", QVariant()}, {"Anzahl2", 0}, {"ErstDat", kAcht}, {"ErstKenn", "7"}},
     "Kurztext", "Rückruf", {"AendDat", "AendKenn", "APZ_Nr"},
     [](FelderWieGelesen& t, int lfdNr, const QString& wert) { t.kuerzel(lfdNr, "edKurztext", wert); }},
    {"document", "VAKO091",
     Record{{"Mandant", 1}, {"LfdNr", 81}, {"TreeTitle", "Prüfbericht 2023"}, {"LfdNr_VAKO001", QVariant()}, {"LfdNr_VAKO010_A", 0},
            {"LfdNr_VAKO010", QVariant()}, {"LfdNr_VAKO030", QVariant()}, {"LfdNr_VAKO040", QVariant()}, {"LfdNr_VAKO041", 0},
            {"Zuordnung1", "MATERIAL"}, {"DokArt", "Bericht"},
            {"Titel", voll("Prüfbericht ", 80, kBau)}, {"Stichwort", "Spiel" + kNbsp + "platz "}, {"DateiNameOrg", voll("a", 50)},
            {"DateiName", "81.pdf"}, {"OrgDatum", kAcht}, {"UebDatum", kAcht}, {"Status", "ARCHIV"}, {"ArtikelNr", QVariant()},
            {"ErstDat", kAcht}, {"ErstKenn", "7"}},
     "Stichwort", "Spielplatz Süd", {"AendDat", "AendKenn", "APZ_Nr", "LfdNr_VAKO005"},   // the staff member who changed it
     [](FelderWieGelesen& t, int lfdNr, const QString& wert) { t.dokument(lfdNr, "EdStichwort", wert); }},
    {"order's voucher data", "VAKO061",
     Record{{"Mandant", 1}, {"LfdNr", 42}, {"AtrNrS", QString("%1-00042").arg(kJahr)}, {"TreeTitle", QString("%1-00042").arg(kJahr)},
            {"AtrJahr", kJahr}, {"AtrNr", 42}, {"NSort", 0}, {"Status", "2 Beendet"}, {"AtrDatum", QDate(kJahr, 1, 2)},
            {"StartDatum", QDate(kJahr, 1, 2)}, {"EndDatumPlan", QDate(kJahr, 1, 9)}, {"EndDatumTats", QDate(kJahr, 1, 9)},
            {"AtrArt", "Hauptuntersuchung"}, {"AtrKat", "SPP-HU"}, {"AtrArtKz", 2}, {"AtrBezeichnung", voll("Park ", 100, kBau)},
            {"AtrBemerkung", kMemo}, {"LfdNr_VAKO001", 0}, {"ANAG_LfdNr", 5}, {"ANAG_Name1", voll("Muster ", 50, kBau)},
            {"Ausf_LfdNr", 3}, {"Ausf_Name1", QVariant()}, {"BruttoStd", "2.125"}, {"EBelegNr", voll("RE-", 20, kBau)},
            {"EBelegDat", QDate(kJahr, 1, 10)}, {"EIBelegNr", ""}, {"EIBelegDat", QDate(1899, 12, 30)}, {"EBelegErl", QVariant()},
            {"ErstDat", kAcht}, {"ErstKenn", "7"}},
     "EIBelegNr", "IB-7", {"AendDat", "AendKenn", "APZ_Nr"},
     [](FelderWieGelesen& t, int lfdNr, const QString& wert) { t.rechnungsdaten(lfdNr, "EdIBelegNr", wert); }},
    {"staff", "VAKO005",
     Record{{"Mandant", 1}, {"LfdNr", 9}, {"SuchName", voll("prüfer", 30, kBau)}, {"TreeTitle", voll("prüfer", 30, kBau)},
            {"Name1", voll("Prüfer ", 50, kBau)}, {"Name2", "Eva" + kNbsp + "Maria "}, {"Name3", QVariant()}, {"Name4", ""},
            {"PersonalNr", voll("P-", 20, kBau)}, {"Kostenstelle", QVariant()}, {"GebDat", QDate(1980, 2, 29)},
            {"TaetigAb", QDate(2024, 1, 1)}, {"TaetigBis", QVariant()}, {"Dienstleister", QVariant()}, {"Anrede1", voll("Frau ", 30)},
            {"Anrede2", ""}, {"Strasse", "Hauptstraße" + kNbsp + "1 "}, {"Postfach", QVariant()}, {"Ort", "Köln"}, {"PLZS", "50667"},
            {"LKZ", "D"}, {"Telefon", "0221 1"}, {"Telefax", QVariant()}, {"Mobil", ""}, {"EMail", voll("e@", 80)}, {"WWW", QVariant()},
            {"Status", "A"}, {"Bemerkung", kMemo}, {"Kennwort", "kein Digest"}, {"Funktion", 3}, {"Zugriff", QVariant()},
            {"Menu", QVariant()}, {"LfdNr_LKon", ""}, {"DLDBNr", 0}, {"ErstDat", kAcht}, {"ErstKenn", "7"}},
     "Telefon", "0221 99", {"AendDat", "AendKenn", "APZ_Nr"},
     [](FelderWieGelesen& t, int lfdNr, const QString& wert) { t.personal(lfdNr, "Telefon", wert); }},
    {"rights row", "VAKO028",
     Record{{"Mandant", 1}, {"LfdNr", 91}, {"LfdNr_VAKO005", 12}, {"PersonalNr", voll("P-", 20, kBau)}, {"TreeTitle", "Karteikarte"},
            {"Funktion", "Karteikarte"}, {"Vollzugriff", QVariant()}, {"Lesen", 1}, {"Aendern", 2}, {"Schreiben", 0},
            {"Bemerkung", voll("nur" + kNbsp + "Lesen\r\n", 40, kBau)}, {"ErstDat", kAcht}, {"ErstKenn", "7"}},
     "Schreiben", "1", {"AendDat", "AendKenn", "APZ_Nr"},
     [](FelderWieGelesen& t, int lfdNr, const QString&) { t.recht(lfdNr); }},
};

// Runs all windows in one test on one database, so the records of earlier rows are still there
// when later windows open.
TEST_F(FelderWieGelesen, AFieldLeftAloneGoesBackExactlyAsStored) {
    for (const Fenster& f : kFenster) {
        // Otherwise a failure here would also print what the windows before it said.
        msgs.clear();
        // The messages are passed as a function, not as a text, so they are gathered when they are
        // asked for, and what the window says during its save is included.
        pruefe(*this, conn(), f, [this] { return msgs.texts().join(" | "); });
    }
}

// A key typed as a near copy of what is stored (a blank at its start or end, a tab, another case) and a memo
// typed with or without a no-break blank: stored as typed, in the one form its column keeps, never taken for
// the value read while the window says it saved.
struct Getippt {
    // Compared by text with the names in kFenster, so renaming a row there means renaming it here.
    const char* fenster;   // the row of kFenster whose table and stored row it takes
    // Used twice: this column of the borrowed row is overwritten before the insert, and it is the
    // one read back after the save.
    const char* spalte;
    // The value in the database before, the text the user enters, and the value that must be there
    // afterwards. With "A7 " stored and " A7" typed, "A7" is expected.
    QString gespeichert, getippt, erwartet;
    // Calls one of the fixture's window methods with the name of the widget to type into.
    std::function<void(FelderWieGelesen&, int lfdNr, const QString& wert)> tippen;
    // Set over the borrowed row after the column under test. The AutoKonto cases need AutoKz "1"
    // here, where the row in kFenster has "0"; cases that need nothing leave it out.
    Record auch = {};      // other columns the field needs stored (a tick that shows it)
};

// Keys are expected without outer blanks or tabs, while free text keeps them: "1600 " typed as
// Konto gives "1600", but "Rückruf " stays as typed. The blank sits on the stored side in some
// rows and on the typed side in others, because they go wrong differently. A window that compares
// trimmed texts would see no change in "RUTSCHE" typed over "RUTSCHE " and leave the old blank in
// place. Case counts as well: "BAENKE" has to replace "Baenke".
const Getippt kGetippt[] = {
    {"staff", "SuchName", "RUTSCHE ", "RUTSCHE", "RUTSCHE", [](FelderWieGelesen& t, int nr, const QString& w) { t.personal(nr, "EdSuchName", w); }},
    {"staff", "PersonalNr", "\tP-7", "P-7", "P-7", [](FelderWieGelesen& t, int nr, const QString& w) { t.personal(nr, "PersonalNr", w); }},
    {"article", "ArtGruppe", "Baenke", "BAENKE", "BAENKE", [](FelderWieGelesen& t, int nr, const QString& w) { t.artikel(nr, "EdArtGruppe", w); }},
    {"billing page", "IBAN", "DE02120300000000202051 ", "DE02120300000000202051", "DE02120300000000202051",
     [](FelderWieGelesen& t, int nr, const QString& w) { t.abrechnung(nr, "IBAN", w); }},
    {"billing page", "BIC", "BYLADEM1\t", "BYLADEM1", "BYLADEM1", [](FelderWieGelesen& t, int nr, const QString& w) { t.abrechnung(nr, "BIC", w); }},
    {"document", "DokArt", "Bericht ", "Bericht", "Bericht", [](FelderWieGelesen& t, int nr, const QString& w) { t.dokument(nr, "CBDokArt", w); }},
    {"code list", "ArtNr", "SPP-HU ", "SPP-HU", "SPP-HU", [](FelderWieGelesen& t, int nr, const QString& w) { t.kuerzel(nr, "edArtNr", w); }},
    {"billing position", "AtrNr", "A7 ", " A7", "A7", [](FelderWieGelesen& t, int nr, const QString& w) { t.position(nr, "EdAtrNr_F", w); }},
    {"billing position", "AtrNr", " RUTSCHE", "RUTSCHE", "RUTSCHE", [](FelderWieGelesen& t, int nr, const QString& w) { t.position(nr, "EdAtrNr_F", w); }},
    {"billing position", "AtrNr", "RUTSCHE ", "RUTSCHE", "RUTSCHE", [](FelderWieGelesen& t, int nr, const QString& w) { t.position(nr, "EdAtrNr_F", w); }},
    {"billing position", "ArtNr", " WART", "WART", "WART", [](FelderWieGelesen& t, int nr, const QString& w) { t.position(nr, "EdArtikel", w); }},
    // an entry stored without a date saves its typed text
    {"record-card entry", "Text", "Rückruf", "Rückruf ", "Rückruf ", [](FelderWieGelesen& t, int, const QString& w) { t.karteneintrag(5, "EdDokText", w); },
     Record{{"DokDat", QVariant()}}},
    {"account", "Konto", "1600", "1600 ", "1600", [](FelderWieGelesen& t, int nr, const QString& w) { t.konto(nr, "EdKonto", w); }},
    {"account", "Konto", "1600", "1600\t", "1600", [](FelderWieGelesen& t, int nr, const QString& w) { t.konto(nr, "EdKonto", w); }},
    {"account", "Konto", "1600 ", "1600", "1600", [](FelderWieGelesen& t, int nr, const QString& w) { t.konto(nr, "EdKonto", w); }},
    {"account", "Konto", "\t1600", "1600", "1600", [](FelderWieGelesen& t, int nr, const QString& w) { t.konto(nr, "EdKonto", w); }},
    {"account", "AutoKonto", "1800", "1800 ", "1800", [](FelderWieGelesen& t, int nr, const QString& w) { t.konto(nr, "EdAutoKonto", w); }, Record{{"AutoKz", "1"}}},
    {"account", "AutoKonto", "1800\t", "1800", "1800", [](FelderWieGelesen& t, int nr, const QString& w) { t.konto(nr, "EdAutoKonto", w); }, Record{{"AutoKz", "1"}}},
    {"account", "Bemerkung", "Kasse Nord", "Kasse" + kNbsp + "Nord", "Kasse" + kNbsp + "Nord",
     [](FelderWieGelesen& t, int nr, const QString& w) { t.konto(nr, "MBemerkung", w); }},
    {"code list", "Langtext", "Kasse" + kNbsp + "Nord", "Kasse Nord", "Kasse Nord",
     [](FelderWieGelesen& t, int nr, const QString& w) { t.kuerzel(nr, "edLangtext", w); }},
};

// Each case borrows a full row from kFenster, spoils one column, stores it, lets the window type
// over it, reads that column back and removes the row again.
TEST_F(FelderWieGelesen, ATypedNearCopyIsStoredAsTyped) {
    // The record-card case opens contact 5 as well.
    testsupport::zeilenDa(conn(), "VAKO001", {5});   // the customer of the billing page, stored in full by the test above
    for (const Getippt& g : kGetippt) {
        // The marks around the typed text make a blank or tab at its end visible in the report.
        SCOPED_TRACE(std::string(g.fenster) + " " + g.spalte + " >" + g.getippt.toStdString() + "<");
        msgs.clear();
        const Fenster* f = nullptr;
        // The names are compared as texts: comparing the two pointers would depend on whether
        // equal literals share one address.
        for (const Fenster& x : kFenster)
            if (QLatin1String(x.was) == QLatin1String(g.fenster)) f = &x;
        // Stops the test at a name that is not in kFenster, before the pointer is used below.
        ASSERT_NE(f, nullptr);
        // A copy, since the row in kFenster is shared by several cases and each has to start from
        // it unchanged.
        Record zeile = f->zeile;
        zeile.set(g.spalte, g.gespeichert);
        // Comes after the column under test, so on a clash these values win. A column the borrowed
        // row lacks is added.
        for (const QString& f : g.auch.fields()) zeile.set(f, g.auch.value(f));
        const QString schluessel = QLatin1String(f->schluessel);
        // a row of older data, stored as it is: a key with a tab counts for the window's save, not here
        const auto lfdNr = [&] {
            // Lives only until this lambda returns, so it covers the insert alone; the window's
            // save further down runs without it.
            const core::WerteGeprueft alteDaten;
            // One placeholder per field, so three fields give "(?,?,?)". The values are bound by
            // position and therefore have to come in the order of fields().
            const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                    .arg(QLatin1String(f->tabelle), zeile.fields().join(QLatin1Char(',')), QStringList(zeile.size(), QStringLiteral("?")).join(QLatin1Char(',')));
            // The billing position and the article have no number in their stored row, so the
            // database assigns one and the insert returns it. The other rows bring their own.
            if (!zeile.has(schluessel)) return int(conn().insertReturningId(sql, zeile.values(), schluessel));
            conn().execute(sql, zeile.values());
            return zeile.toInt(schluessel);
        }();
        // The method gets the number of the row just stored, though some ignore it and find the
        // record by text or position.
        g.tippen(*this, lfdNr, g.getippt);
        // Table and column names cannot be bound as parameters and are set into the text; they
        // come from the tables above. The row's number is bound.
        const QString lies = QStringLiteral("SELECT %1 FROM %2 WHERE %3=?").arg(QLatin1String(g.spalte), QLatin1String(f->tabelle), schluessel);
        // Reads the database itself, not the window, so a window that only claims to have saved is
        // caught. Both sides are compared as plain strings, in which blanks and tabs count.
        EXPECT_EQ(conn().scalar(lies, {lfdNr}).toString().toStdString(), g.erwartet.toStdString()) << msgs.texts().join(" | ").toStdString();
        // the rights the staff window gives a user go before him
        if (QLatin1String(f->tabelle) == QLatin1String("VAKO005")) conn().execute("DELETE FROM VAKO028 WHERE LfdNr_VAKO005=?", {lfdNr});
        // Makes room for the next case: account 61 is stored seven times under the same number,
        // and the windows that take the first or only row in their list must not meet an older
        // one.
        conn().execute(QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(QLatin1String(f->tabelle), schluessel), {lfdNr});
    }
}

} // namespace
