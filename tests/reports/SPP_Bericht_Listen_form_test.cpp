/*
 * Drives the report request dialog as a user would and checks the PDFs it leaves in a temporary
 * report folder. The fixture fills a test database with playgrounds, orders and findings and takes
 * over the window registry: pickers answer from fixture members, while the report window runs the
 * actual print form with its preview replaced by a page counter. A test therefore sets those
 * members before the click that opens a picker, then chooses list, period, classes and output and
 * presses the print button. The PDF's text is then read back and compared with words that must and
 * must not appear.
 */
#include "reports/SPP_Bericht_Anf_form.h"
#include "reports/SPP_Bericht_form.h"

#include "core/DataModule.h"
#include "core/DatumFeld_form.h"
#include "core/Grid.h"
#include "core/Record.h"
#include "core/WindowRegistry.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "report/PdfProbe.h"
#include "platform/DateiImOrdner.h"
#include "platform/DokumentZeigen.h"
#include "support/Aufzeichnung.h"
#include "support/Files.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeView>
#include <gtest/gtest.h>

using core::Record;
using reports::TFrm_SPP_BerichtAnford;

namespace {

// Customer 5 with playgrounds "Nord" (100: swing 101, slide 102, sand pit 103) and "Süd" (200: swing 201).
// Order "2026-0001" was inspected from the board: findings of classes 2 to 6 and no content rows, as a
// new order has them. "2026-0003" has a finding on the same swing; the special order "2026-0002" holds
// four objects. A citizen reported the swing of "Süd".
class ListenDruck : public testsupport::VakoDbTest {
protected:
    // A fatal assertion ends only the function it stands in, so HasFatalFailure has to be asked
    // before the inserts go on. All paths lie under the fixture's own temporary directory, and as
    // gtest builds a new fixture for each test, none finds the PDFs of another.
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        dm().paths.sReportDir = ordner_.filePath("Berichte");
        dm().paths.sTableDir = ordner_.path();
        dm().paths.sTableDirPic = ordner_.filePath("Pict_DB");
        dm().GlZugriff = 99;
        core::insertRecord(conn(), "VAKO013", Record{{"Mandant", 1}, {"LfdNr", 1}, {"Name1", "Prüfdienst Nord GmbH"}});
        core::insertRecord(conn(), "VAKO001", Record{{"Mandant", 1}, {"LfdNr", 5}, {"KdNr", "K5"}, {"Name1", "Gemeinde Lindau"}});
        core::insertRecord(conn(), "VAKO001", Record{{"Mandant", 1}, {"LfdNr", 8}, {"KdNr", "B8"}, {"Name1", "Erna"}, {"Name2", "Bürger"}});
        core::insertRecord(conn(), "VAKO033", Record{{"Mandant", 1}, {"LfdNr", 34}, {"Gruppe", 34}, {"Klasse", "Schaukeln"}});
        core::insertRecord(conn(), "VAKO033", Record{{"Mandant", 1}, {"LfdNr", 35}, {"Gruppe", 35}, {"Klasse", "Rutschen"}});
        // An object whose number equals its group is the playground itself: 100 in group 100
        // becomes kind 1 with class "SPP", while 101 in group 100 becomes kind 2 with class "GER".
        // A klasse of 0 is stored as NULL, so "Sandkasten Nord" belongs to no object class.
        auto objekt = [&](int nr, int gruppe, const char* name, int klasse) {
            core::insertRecord(conn(), "VAKO010",
                               Record{{"Mandant", 1}, {"LfdNr", nr}, {"Gruppe", gruppe}, {"ObjektArt", nr == gruppe ? 1 : 2},
                                      {"TreeTitle", QString::fromUtf8(name)}, {"ObjektBezeichnung", QString::fromUtf8(name)},
                                      {"LfdNr_VAKO001", 5}, {"Fehlerklasse", 3}, {"ObjektKlasse", nr == gruppe ? "SPP" : "GER"},
                                      {"ObjektKlassenId", klasse > 0 ? QVariant(klasse) : QVariant()}});
        };
        objekt(100, 100, "Nord", 0);
        objekt(101, 100, "Schaukel Nord", 34);
        objekt(102, 100, "Rutsche Nord", 35);
        objekt(103, 100, "Sandkasten Nord", 0);
        objekt(200, 200, "Süd", 0);
        objekt(201, 200, "Schaukel Süd", 34);
        auftrag(61, "2026-0001");
        auftrag(62, "2026-0002");
        auftrag(63, "2026-0003");
        // The classes are spread so that a range can be told from the text alone: 3 to 6 drops
        // only the sand pit's 2, and 5 to 6 also drops the fence's 3. The texts differ for the
        // same reason, since the tests look for nothing else in the PDF.
        befund(100, "2026-0001", 3, "Zaun lose");
        befund(101, "2026-0001", 5, "Kette verschlissen");
        befund(102, "2026-0001", 6, "Rutschfläche gebrochen");
        befund(103, "2026-0001", 2, "Sand auffüllen");
        befund(201, "2026-0001", 5, "Sitz gebrochen Süd");
        befund(101, "2026-0003", 6, "Befund eines anderen Auftrags");
        // The citizen report has no order number and contact 8 instead of customer 5, which keeps
        // it out of lists bound to an order and lets the citizen list show the name "Erna Bürger".
        befund(201, "", 4, "Bürger: Schaukel wackelt", "BM", 8);
        int inhalt = 0;
        // Only order 62 gets content rows, numbered 1 to 4. Three belong to playground 100 and the
        // one for object 201 to 200, which gives the total of 4 that the special order list is
        // expected to print.
        for (const int o : {101, 102, 103, 201})
            core::insertRecord(conn(), "VAKO051", Record{{"Mandant", 1}, {"LfdNr", ++inhalt}, {"AtrNrS", "2026-0002"}, {"LfdNr_VAKO010", o},
                                                         {"Gruppe_VAKO010", o < 200 ? 100 : 200}, {"ObjektArt", 2}, {"LfdNr_VAKO001", 5},
                                                         {"LfdNr_VAKO061", 62}, {"OrdnungsNr", 0}});
        core::WindowRegistry::setRecorder([this](const core::WindowCall& c) { return fenster(c); });
        // Reporting success without doing anything keeps a test run from starting a viewer for
        // each PDF. The test about opening replaces this hook with its own.
        reports::TFrmSPP_Bericht_Druck::oeffnen = [](const platform::DateiImOrdner&) { return true; };
    }
    // Recorder and opener are static hooks that outlive the fixture, and the recorder holds its
    // this pointer. They are cleared before the base class tears down, so no later window call can
    // reach a dead object.
    void TearDown() override {
        core::WindowRegistry::setRecorder({});
        reports::TFrmSPP_Bericht_Druck::oeffnen = {};
        VakoDbTest::TearDown();
    }

    void auftrag(int nr, const char* atr) {
        core::insertRecord(conn(), "VAKO061", Record{{"Mandant", 1}, {"LfdNr", nr}, {"AtrNrS", atr}, {"LfdNr_VAKO001", 5}, {"Status", "1 OFFEN"},
                                                     {"StartDatum", QDate(2026, 3, 2)}, {"EndDatumPlan", QDate(2026, 3, 31)}});
    }
    // Numbers count up from 9001 in the order of the calls. The object number decides the kind:
    // 100 % 100 is 0 and gives kind 1, a playground, while 101 leaves 1 and gives kind 2. All
    // findings are dated 10 March 2026, inside the period that zeitraum enters.
    void befund(int objekt, const char* atr, int fk, const char* text, const char* art = "H", int kontakt = 5) {
        core::insertRecord(conn(), "VAKO020", Record{{"Mandant", 1}, {"LfdNr", ++befundNr_}, {"LfdNr_VAKO010", objekt},
                                                     {"LfdNr_VAKO001", kontakt}, {"AtrNrS", atr}, {"ObjektArt", objekt % 100 ? 2 : 1},
                                                     {"Prf_Datum", QDateTime(QDate(2026, 3, 10), QTime(9, 0))},
                                                     {"Letzt_Dat", QDateTime(QDate(2026, 3, 10), QTime(9, 0))}, {"Letzt_FK", fk},
                                                     {"Fehlerklasse", fk}, {"Befund_Art", art}, {"Kurztext", QString::fromUtf8(text)}});
    }

    // The pickers as a user answers them; the report form itself runs as the program runs it, its screen
    // preview seen and closed.
    core::WindowResult fenster(const core::WindowCall& c) {
        // The name is noted before any answer is chosen, so windows that only get the default
        // answer are recorded too.
        aufrufe_ << c.className;
        if (c.className == "TFrm_AtrIdent") {
            // The picker returns the order's row number besides its text, so it is looked up from
            // the chosen text: "2026-0001" gives 61. The order has to be inserted before a test
            // selects it.
            const int nr = conn().scalar("SELECT LfdNr FROM VAKO061 WHERE AtrNrS=?", {gewaehlt_}).toInt();
            return core::WindowResult{core::WindowResult::Accepted,
                                      {{"Erg_AtrNrS", gewaehlt_}, {"Erg_AtrBez", bezeichnung_}, {"Erg_LfdNrVAKO001", 5}, {"Erg_LfdNr061", nr},
                                       {"Erg_AtrArtKz", artKz_}, {"Erg_PrfArt", "H"}, {"Erg_StartIST", "02.03.2026"}}};
        }
        // The class picker answers with class 34, "Schaukeln", which only objects 101 and 201
        // carry. The care list's expected count of 2 rests on this.
        if (c.className == "TFrmOKlasse_Auswahl")
            return core::WindowResult{core::WindowResult::Accepted,
                                      {{"ueb_KlasseLfdnr", 34}, {"ueb_OKText", "Schaukeln"}, {"ueb_UKText", ""}, {"li_uebtext", QStringList{"Schaukeln"}}}};
        if (c.className == "TFrmSPP_Bericht") {
            // The print form gets the arguments exactly as the dialog passed them, so a wrong
            // argument order shows up in the PDF's name or text. Its result goes back to the
            // dialog as the window's result.
            reports::TFrmSPP_Bericht_Druck d(dm());
            // The hook stands in for the modal preview, which would otherwise wait for a user. It
            // keeps only the page count and returns a default result, so a PDF written afterwards
            // comes from the question that follows.
            d.zeigeVorschau = [this](const report::Document& doc, const QString&) {
                vorschauSeiten_ = doc.pageCount();
                return reports::TFrmSPP_Bericht_Druck::Vorschau{};
            };
            return d.drucken(c.args);
        }
        // Windows not handled above count as accepted with no fields, so the dialog's flow does
        // not stop at them.
        return core::WindowResult{core::WindowResult::Accepted, {}};
    }

    // Both members must be set before the click, because the click opens the order picker and
    // fenster answers it from them while the click is still being handled.
    void waehleAuftrag(TFrm_SPP_BerichtAnford& f, const char* atr, const char* bez = "Hauptuntersuchung") {
        gewaehlt_ = atr;
        bezeichnung_ = QString::fromUtf8(bez);
        f.Btn_AtrSuch->click();
    }
    // Each date is typed and the field is then left, as a user would do it. March 2026 covers the
    // findings of 10 March and matches the start and planned end of the orders.
    static void zeitraum(TFrm_SPP_BerichtAnford& f) {
        testsupport::tippeUndVerlasse(f.DTP_Von, "01.03.2026");
        testsupport::tippeUndVerlasse(f.DTP_Bis, "31.03.2026");
    }
    // Reads the playground names from the dialog's query in row order, so a comparison checks the
    // order and the number of rows as well as the names.
    static QStringList links(TFrm_SPP_BerichtAnford& f) {
        QStringList r;
        for (int i = 0; i < f.Qry_SPP->rowCount(); ++i) r << f.Qry_SPP->row(i).str("platzname");
        return r;
    }
    // Sorted by name, and empty as long as the report folder does not exist, so it can be called
    // before anything was printed.
    QStringList pdfs() { return QDir(dm().paths.sReportDir).entryList({"*.pdf"}, QDir::Files, QDir::Name); }
    // The one PDF the run wrote, read back.
    QString einzigesPdf(QString* name = nullptr) {
        const QStringList p = pdfs();
        // This does not end the test: with no PDF an empty text goes back and the expected words
        // are reported as missing, and with several the first by name is read.
        EXPECT_EQ(p.size(), 1) << p.join(", ").toStdString();
        if (p.isEmpty()) return {};
        if (name) *name = p.first();
        return pdfprobe::text(QDir(dm().paths.sReportDir).filePath(p.first()));
    }
    // Checks ja as substrings that must occur and nein as substrings that must not. A word in nein
    // proves something only if the fixture holds data that would print it under a wrong selection.
    static void enthaelt(const QString& text, const QStringList& ja, const QStringList& nein) {
        for (const QString& t : ja) EXPECT_TRUE(text.contains(t)) << "missing: " << t.toStdString() << "\n" << text.toStdString();
        for (const QString& t : nein) EXPECT_FALSE(text.contains(t)) << "unexpected: " << t.toStdString();
    }

    QTemporaryDir ordner_;
    QString gewaehlt_ = "2026-0001", bezeichnung_ = "Hauptuntersuchung";
    // Handed out as Erg_AtrArtKz by the order picker, so it has to be set before waehleAuftrag.
    int artKz_ = 0;
    QStringList aufrufe_;
    int befundNr_ = 9000;
    // Stays 0 until the preview hook runs, which tells a list that was shown from one that went
    // straight to a file.
    int vorschauSeiten_ = 0;
    platform::ScriptedMessages msgs_;
};

// A list is opened once written as the file its writer wrote, the entry of the report folder held open: a
// link planted under its name meanwhile is refused naming it, the list itself is shown as written.
TEST_F(ListenDruck, AWrittenListOpensItselfNeverALinkPlantedUnderItsName) {
    testsupport::writeFile(ordner_.filePath("fremd.pdf"), "%PDF-1.4 fremd");
    for (const bool gepflanzt : {true, false}) {
        SCOPED_TRACE(gepflanzt ? "a link planted" : "the list itself");
        // Both rounds share one report folder. Without clearing it, the second round would find
        // two files and the check for a single PDF would fail.
        for (const QString& p : pdfs()) QFile::remove(QDir(dm().paths.sReportDir).filePath(p));
        testsupport::Aufzeichnung desktop;
        QByteArray geschrieben;
        reports::TFrmSPP_Bericht_Druck::oeffnen = [&](const platform::DateiImOrdner& d) {
            // The bytes are saved before the file is swapped, so the second round can compare what
            // the desktop was given with what the writer produced.
            geschrieben = testsupport::readAll(d.pfad);
            if (gepflanzt) {
                EXPECT_TRUE(QFile::remove(d.pfad) && QFile::link(ordner_.filePath("fremd.pdf"), d.pfad));
            }
            // The production function runs here instead of a stub, since the refusal of the
            // planted link is its work. The desktop start itself is caught by the recording
            // object.
            return platform::dateiZeigen(d);
        };
        TFrm_SPP_BerichtAnford f(dm(), ' ', 0, "", "", "", 0);
        f.show();
        waehleAuftrag(f, "2026-0001");
        f.RBMaengel->click();
        zeitraum(f);
        testsupport::klickeZeile(f.dxDBTreeView2, 0);
        f.RG_Drucker.knoepfe->button(1)->click();   // "nur PDF ausg."
        msgs_.clear();
        f.BtnDruck->click();
        ASSERT_EQ(pdfs().size(), 1);
        // Also proves that the opener was called at all, because only the hook fills this buffer.
        ASSERT_TRUE(geschrieben.startsWith("%PDF"));
        if (gepflanzt) {
            EXPECT_EQ(desktop.ziele(), "");
            EXPECT_TRUE(msgs_.contains(QDir(dm().paths.sReportDir).filePath(pdfs().first()))) << msgs_.texts().join("|").toStdString();
        } else {
            ASSERT_EQ(desktop.starts.size(), 1u);
            EXPECT_EQ(QFileInfo(desktop.starts[0].ziel).fileName(), pdfs().first());
            EXPECT_EQ(testsupport::readAll(desktop.starts[0].ziel), geschrieben);
        }
    }
}

// A new user's way: the order first, then the list. The defect list keeps to the order and the class range
// and says which selection it shows.
TEST_F(ListenDruck, TheDefectListOfAnOrderPrintsItsFindingsOfTheChosenClassesAndSaysSo) {
    TFrm_SPP_BerichtAnford f(dm(), ' ', 0, "", "", "", 0);
    f.show();
    waehleAuftrag(f, "2026-0001");
    // Cleared after the order was chosen, so the check below sees only messages raised by picking
    // the list and entering the period.
    msgs_.clear();
    f.RBMaengel->click();
    zeitraum(f);
    EXPECT_FALSE(msgs_.contains("keine ensprechenden Datensätze")) << msgs_.texts().join("|").toStdString();
    EXPECT_EQ(links(f), (QStringList{"Nord", "Süd"}));
    f.RGFehlerklasse.knoepfe->button(4)->click();   // "Schwere Mängel (5,6)"
    // Both playgrounds remain at classes 5 and 6: "Nord" has a 5 and a 6, "Süd" has a 5. Row 0 is
    // therefore still "Nord" when it is clicked below.
    ASSERT_EQ(links(f), (QStringList{"Nord", "Süd"}));
    testsupport::klickeZeile(f.dxDBTreeView2, 0);
    f.RG_Drucker.knoepfe->button(1)->click();       // "nur PDF ausg."
    f.BtnDruck->click();
    QString name;
    const QString text = einzigesPdf(&name);
    // Playground 100 appears in the name as SP00100, padded to five digits, followed by the order
    // number.
    EXPECT_TRUE(name.startsWith("ML_000001_SP00100_2026-0001_")) << name.toStdString();
    enthaelt(text,
             {"Spielplatz-Mängel-Liste", "Fehlerklasse 5/6 vom 01.03.2026 bis 31.03.2026", "Ausgabe nur Nord", "01.03.2026 - 31.03.2026",
              "2026-0001", "Kette verschlissen", "Rutschfläche gebrochen"},
             {"Befund eines anderen Auftrags", "Sand auffüllen", "Zaun lose", "Sitz gebrochen Süd"});
}

TEST_F(ListenDruck, TheDefectListForAllPlaygroundsOfAnOrderListsEachPlaygroundOnce) {
    TFrm_SPP_BerichtAnford f(dm(), ' ', 0, "", "", "", 0);
    f.show();
    waehleAuftrag(f, "2026-0001");
    f.RBMaengel->click();
    zeitraum(f);
    // No row is clicked here, since the box stands for the whole selection. The playground part of
    // the file name is then empty, which leaves two underscores before the order number.
    f.CBAlle->click();
    f.RG_Drucker.knoepfe->button(1)->click();
    f.BtnDruck->click();
    QString name;
    const QString text = einzigesPdf(&name);
    EXPECT_TRUE(name.startsWith("ML_000001__2026-0001_")) << name.toStdString();
    enthaelt(text,
             {"Fehlerklasse 3-6 vom 01.03.2026", "Ausgabe alle selektierten Plätze", "Zaun lose", "Kette verschlissen", "Sitz gebrochen Süd"},
             {"Befund eines anderen Auftrags", "Sand auffüllen", "Bürger"});
}

// The inventory list of a playground with objects lists them, also when the order holds none of them (its
// content was never built, and a kind of code 4 or above adds none).
TEST_F(ListenDruck, TheInventoryListOfAnOrdersPlaygroundListsItsObjects) {
    // Must come before waehleAuftrag, where the picker hands it to the dialog. Order "2026-0001"
    // has no content rows, so the objects expected below can only come from the playground itself.
    artKz_ = 5;
    TFrm_SPP_BerichtAnford f(dm(), ' ', 0, "", "", "", 0);
    f.show();
    waehleAuftrag(f, "2026-0001");
    msgs_.clear();
    f.RBObjListe->click();
    ASSERT_EQ(links(f), (QStringList{"Nord", "Süd"}));
    testsupport::klickeZeile(f.dxDBTreeView2, 0);
    f.RG_Drucker.knoepfe->button(1)->click();
    f.BtnDruck->click();
    EXPECT_FALSE(msgs_.contains("KEINE der Selektion")) << msgs_.texts().join("|").toStdString();
    QString name;
    const QString text = einzigesPdf(&name);
    EXPECT_TRUE(name.startsWith("OL_000001_SP00100_")) << name.toStdString();
    enthaelt(text, {"Spielplatz-Objekt-Liste", "Schaukel Nord", "Rutsche Nord", "Sandkasten Nord"}, {"Schaukel Süd"});
}

// After a sort change the left list holds the period's order-content rows, whose own numbers are no
// playground's: the citizen list prints the clicked playground's reports, not those of the playground
// whose number the content row happens to carry.
TEST_F(ListenDruck, TheCitizenListPrintsTheClickedPlaygroundAfterASortChange) {
    // The row's own number 100 is also the number of "Nord", but it points to playground 200. A
    // dialog that took the row's number would print "Nord"; the check date puts the row inside the
    // period.
    core::insertRecord(conn(), "VAKO051", Record{{"Mandant", 1}, {"LfdNr", 100}, {"AtrNrS", "2026-0001"}, {"LfdNr_VAKO010", 200},
                                                 {"ObjektArt", 1}, {"LfdNr_VAKO001", 5}, {"LfdNr_VAKO061", 61}, {"OrdnungsNr", 0},
                                                 {"PrfDatum", QDateTime(QDate(2026, 3, 10), QTime(9, 0))}});
    // Gives "Nord" a citizen report as well, so a mix-up would show as a wrong text instead of an
    // empty list.
    befund(101, "", 3, "Bürger: Nord", "BM", 8);
    TFrm_SPP_BerichtAnford f(dm(), ' ', 0, "", "", "", 0);
    f.show();
    f.RBBMLi->click();
    zeitraum(f);
    f.RGFehlerklasse.knoepfe->button(0)->click();   // "ALLE"
    f.RGSort.knoepfe->button(1)->click();           // "Prüfdatum, Name"
    ASSERT_EQ(links(f), QStringList{"Süd"});
    testsupport::klickeZeile(f.dxDBTreeView2, 0);
    msgs_.clear();
    f.BtnDruck->click();   // the preview, then Yes: the list as PDF
    EXPECT_FALSE(msgs_.contains("keine Einträge")) << msgs_.texts().join("|").toStdString();
    enthaelt(einzigesPdf(), {"Bürgermeldungen", "Bürger: Schaukel wackelt"}, {"Bürger: Nord"});
}

// The lists that go to the screen first: seen in the preview, then written as PDF on the user's Yes.
TEST_F(ListenDruck, TheCitizenSpecialAndCareListsPrintThroughTheDialog) {
    // One list per case: how to choose it in the dialog, how its file name must begin, and which
    // words must and must not be in its text.
    struct Fall {
        const char* name;
        std::function<void(TFrm_SPP_BerichtAnford&)> waehlen;
        const char* dateiAnfang;
        QStringList ja, nein;
    };
    const QList<Fall> faelle = {
        {"citizen reports",
         [&](TFrm_SPP_BerichtAnford& f) {
             f.RBBMLi->click();
             zeitraum(f);
             f.CBAlle->click();
         },
         "BM_000001_",
         {"Bürgermeldungen", "01.03.2026 bis 31.03.2026", "Bürger: Schaukel wackelt", "Erna Bürger"},
         {"Kette verschlissen"}},
        {"special order",
         [&](TFrm_SPP_BerichtAnford& f) {
             // The members are set without a click on the order search, so they must be in place
             // before the radio button is clicked. They are not reset between cases and also hold
             // for the care list that follows.
             gewaehlt_ = "2026-0002";
             bezeichnung_ = "Sonderprüfung Schaukeln";
             f.RBSonderLi->click();
         },
         "SO_000001__2026-0002",
         {"Sonderprüfungs-Auftrag", "Sonderprüfung Schaukeln (4)", "insgesamt 4 Objekte", "Schaukel Nord", "Sandkasten Nord", "Schaukel Süd"},
         {"(0)"}},
        {"care list",
         [&](TFrm_SPP_BerichtAnford& f) { f.RBPflegeLi->click(); },
         "SA_000001_",
         {"Objektklasse, Schaukeln (2)", "insgesamt 2 Objekte", "Schaukel Nord", "Schaukel Süd"},
         {"Rutsche Nord"}},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        for (const QString& p : pdfs()) QFile::remove(QDir(dm().paths.sReportDir).filePath(p));
        TFrm_SPP_BerichtAnford f(dm(), ' ', 0, "", "", "", 0);
        f.show();
        fall.waehlen(f);
        // The count would otherwise still hold the pages of the previous case and hide a preview
        // that never came.
        vorschauSeiten_ = 0;
        // unscripted: Yes, the list as PDF
        f.BtnDruck->click();
        EXPECT_GE(vorschauSeiten_, 1);
        QString name;
        const QString text = einzigesPdf(&name);
        EXPECT_TRUE(name.startsWith(fall.dateiAnfang)) << name.toStdString();
        enthaelt(text, fall.ja, fall.nein);
        f.BtnBeenden->click();
    }
}

} // namespace
