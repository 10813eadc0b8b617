/*
 * Drives the statistics window and the inspection-count window like a user and compares charts,
 * tables, messages and CSV files with a small data set. StatistikFenster seeds the customers,
 * objects and inspections; PrfFenster builds on it and points the export drive to a temporary
 * folder. Access level and client mode are held in dm(), so a test must set them before the step
 * that reads them, be it opening the window or clicking a button. Windows opened through
 * WindowRegistry are answered by a recorder, which lets the tests run without real dialogs.
 */
#include "reports/PrfUebersicht_form.h"
#include "reports/SPP_Statistik_form.h"

#include "core/DataModule.h"
#include "core/DatumFeld_form.h"
#include "core/KundIdentErg.h"
#include "core/Record.h"
#include "core/WindowRegistry.h"
#include "platform/MessageService.h"
#include "report/Output.h"
#include "report/Preview_form.h"
#include "support/Kunde.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"

#include <QApplication>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPieSeries>
#include <QPieSlice>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using core::Record;
using reports::TFrm_a_SPP_Statistik;
using reports::TFrm_PrfUebersicht;

namespace {

// Customer 5 "Stadt Aheim": playgrounds Nord (class 3) and Ost (class 1) with a swing (class 4), a sandpit
// (class 1, 12,5 m²) and a bench; customer 6: playground Süd (class 6). Inspections of both in March 2024.
class StatistikFenster : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        dm().FName1 = QStringLiteral("Prüfdienst Nord");
        // An ordinary log-in is the default; tests of the service functions raise this to 99
        // themselves.
        dm().GlZugriff = 1;
        auto objekt = [&](int nr, int gruppe, int art, const char* name, int kunde, int fk, const char* klasse) {
            testsupport::mitGenannten(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", nr}, {"Gruppe", gruppe}, {"ObjektArt", art},
                                                         {"TreeTitle", QString::fromUtf8(name)}, {"ObjektBezeichnung", QString::fromUtf8(name)},
                                                         {"LfdNr_VAKO001", kunde}, {"Fehlerklasse", fk}, {"ObjektKlasse", klasse}});
        };
        // The numbers are chosen for easy shares: the playgrounds have classes 3, 1 and 6, one
        // third each, and the objects 4, 1 and 1, so class 1 holds two thirds of them.
        objekt(100, 100, 1, "Nord", 5, 3, "SPP");
        objekt(110, 110, 1, "Ost", 5, 1, "SPP");
        objekt(101, 100, 2, "Schaukel", 5, 4, "Schaukeln");
        objekt(102, 100, 2, "Sandkasten", 5, 1, "Sandanlagen");
        objekt(103, 100, 3, "Bank", 5, 1, "Bänke");
        objekt(200, 200, 1, "Süd", 6, 6, "SPP");
        // The area is stored as text with a decimal comma, and the window has to read it as a
        // number to print the total as 12,50 m².
        testsupport::mitGenannten(conn(), "VAKO018", Record{{"Mandant", 1}, {"LfdNr", 1}, {"LfdNr_VAKO010", 102}, {"SA", "OMass2"}, {"Text", "12,5"}});
        testsupport::mitGenannten(conn(), "VAKO033", Record{{"LfdNr", 1}, {"Gruppe", 1}, {"Klasse", "Schaukeln"}, {"Mandant", 1}});
        testsupport::mitGenannten(conn(), "VAKO001", Record{{"Mandant", 1}, {"LfdNr", 5}, {"SuchName", "STADT-A"}, {"Name1", "Stadt Aheim"}, {"Ort", "Aheim"}});
        testsupport::mitGenannten(conn(), "VAKO001", Record{{"Mandant", 1}, {"LfdNr", 6}, {"SuchName", "VEREIN-B"}, {"Name1", "Verein Beta"}});
        int nr = 0;
        // The inspections lie on 3, 12 and 31 March at 17:45. The last one falls in the evening of
        // the quarter's final day, so a period that ended at midnight at the start of that day
        // would lose it. Order A-1 covers two inspections, A-2 one.
        for (const auto& [platz, kunde, tag, auftrag] : {std::tuple{100, 5, 3, "A-1"}, std::tuple{110, 5, 12, "A-1"}, std::tuple{200, 6, 31, "A-2"}})
            testsupport::mitGenannten(conn(), "VAKO020", Record{{"Mandant", 1}, {"LfdNr", ++nr}, {"LfdNr_VAKO010", platz}, {"ObjektArt", 1},
                                                         {"LfdNr_VAKO001", kunde}, {"Prf_Datum", QDateTime(QDate(2024, 3, tag), QTime(17, 45))},
                                                         {"AtrNrS", auftrag}, {"ErstKenn", "12"}, {"Kurztext", "Prüfung"}});
    }
    void TearDown() override {
        // The recorders set by the tests capture local variables by reference. Left in place, they
        // would refer to variables that no longer exist once the test has returned.
        core::WindowRegistry::setRecorder({});
        VakoDbTest::TearDown();
    }
    // Reads the slice labels in order, so the index in the list is also the class number. The cast
    // is only valid because the chart's first series is a pie.
    static QStringList scheiben(QChartView* v) {
        QStringList l;
        for (QPieSlice* s : static_cast<QPieSeries*>(v->chart()->series().constFirst())->slices()) l << s->label();
        return l;
    }
    // A cell without an item reads as empty text, so a missing cell fails the comparison instead
    // of dereferencing null.
    static QString zelle(QTableWidget* g, int r, int c) { return g->item(r, c) ? g->item(r, c)->text() : QString(); }
};

TEST_F(StatistikFenster, ShowsCountsChartsInventoryAndSandOnOpening) {
    platform::ScriptedMessages msgs;
    TFrm_a_SPP_Statistik f(dm());
    f.show();
    // Lets work that the window leaves to the event loop finish before its contents are read.
    QApplication::processEvents();
    EXPECT_FALSE(f.BtnMandant->isVisible());   // outside client mode
    EXPECT_EQ(scheiben(f.Chart_Plaetze_1),
              (QStringList{"ohne: 0 [0,0%]", "FK1: 1 [33,3%]", "FK2: 0 [0,0%]", "FK3: 1 [33,3%]", "FK4: 0 [0,0%]", "FK5: 0 [0,0%]", "FK6: 1 [33,3%]"}));
    EXPECT_EQ(scheiben(f.Chart_Objekte_1).at(1), "FK1: 2 [66,7%]");
    // the class colours of the statistics, the same in both charts and the table
    const char* const farben[] = {"#808080", "#00ff00", "#00a600", "#ffffbb", "#f9ef33", "#ff9393", "#ff0000"};
    for (int fk = 0; fk <= 6; ++fk) {
        for (QChartView* v : {f.Chart_Plaetze_1, f.Chart_Objekte_1})
            EXPECT_EQ(static_cast<QPieSeries*>(v->chart()->series().constFirst())->slices().at(fk)->color().name(), farben[fk]) << fk;
        // Row 0 is the heading, so class fk stands in row fk + 1, while the slices start at 0
        // without an offset.
        EXPECT_EQ(f.SGStatistik->item(fk + 1, 0)->background().color().name(), farben[fk]) << fk;
    }
    // Row 4 is class 3: one playground out of three, 33,3 %. Row 9 below holds the total.
    EXPECT_EQ(zelle(f.SGStatistik, 4, 4), " 33,3 %");
    EXPECT_EQ(zelle(f.SGStatistik, 9, 3), "    3");
    EXPECT_EQ(zelle(f.SGBestandPlaetze, 3, 0), "SPP");
    EXPECT_EQ(zelle(f.SGBestandPlaetze, 3, 1), "3");
    EXPECT_TRUE(f.MSand->toPlainText().contains("12,50 m²  Sand-Fläche (gesamt)"));
    EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join("|").toStdString();
    // the inspection tab is for the service log-in only
    EXPECT_FALSE(f.PageControl1->isTabVisible(3));
}

// One class holds every object: the pie is a whole disc, without a line from the centre to its edge.
TEST_F(StatistikFenster, AWholePieHasNoRadiusLine) {
    // Puts everything that is not a playground into class 1, which makes one slice of 3 out of 3,
    // or 100 %.
    conn().execute("UPDATE VAKO010 SET Fehlerklasse = ? WHERE ObjektArt <> ?", {1, 1});
    TFrm_a_SPP_Statistik f(dm());
    f.resize(1000, 700);
    f.show();
    QApplication::processEvents();
    QChartView* v = f.Chart_Objekte_1;
    ASSERT_EQ(scheiben(v).at(1), "FK1: 3 [100,0%]");
    const QImage bild = v->grab().toImage();
    const QRectF flaeche = v->chart()->plotArea();
    // plotArea is in chart coordinates, but the picture is in those of the view, so the centre
    // goes through the scene first.
    const QPointF mitte = v->mapFromScene(v->chart()->mapToScene(flaeche.center()));
    // Only part of the radius is sampled, to stay clear of the centre and the rim. With a plot
    // area of 400 by 300 this gives 0.6 * 300 / 2 = 90, and the samples run from 13.5 to just
    // under 76.5 pixels.
    const qreal radius = 0.6 * std::min(flaeche.width(), flaeche.height()) / 2;
    const QColor gruen(0x00, 0xff, 0x00);
    int fremd = 0;
    // A full slice starts and ends at the top, by Qt's default start angle, so a radius line would
    // run straight up from the centre. Three neighbouring columns are checked because rounding to
    // whole pixels can shift it sideways.
    for (int dx = -1; dx <= 1; ++dx)
        for (qreal r = 0.15 * radius; r < 0.85 * radius; r += 1) {
            const QColor c = bild.pixelColor(int(mitte.x()) + dx, int(mitte.y() - r));
            // The differences of the three channels are added up and 60 is tolerated for small
            // colour deviations. A white line would give 255 + 0 + 255 = 510 and be counted.
            if (std::abs(c.red() - gruen.red()) + std::abs(c.green() - gruen.green()) + std::abs(c.blue() - gruen.blue()) > 60) ++fremd;
        }
    EXPECT_EQ(fremd, 0);
}

TEST_F(StatistikFenster, DoubleClickTogglesTheListMarkOfAClassOnly) {
    TFrm_a_SPP_Statistik f(dm());
    f.show();
    QApplication::processEvents();
    ASSERT_EQ(zelle(f.SGBestandObjekte, 4, 1), "Schaukeln");
    // Emitting the signal reaches the handler without having to work out a mouse position. Each
    // toggle is checked in the cell and in the database, since the mark must be stored and not
    // just displayed.
    emit f.SGBestandObjekte->cellDoubleClicked(4, 1);
    EXPECT_EQ(zelle(f.SGBestandObjekte, 4, 0), "NEIN");
    EXPECT_EQ(conn().first("SELECT StatLi FROM VAKO033 WHERE Klasse = ?", {QStringLiteral("Schaukeln")})->toInt("StatLi"), 0);
    emit f.SGBestandObjekte->cellDoubleClicked(4, 1);
    EXPECT_EQ(zelle(f.SGBestandObjekte, 4, 0), "√");
    EXPECT_EQ(conn().first("SELECT StatLi FROM VAKO033 WHERE Klasse = ?", {QStringLiteral("Schaukeln")})->toInt("StatLi"), 1);
    emit f.SGBestandObjekte->cellDoubleClicked(2, 1);   // the section row names no class
    EXPECT_EQ(zelle(f.SGBestandObjekte, 2, 0), "");
}

TEST_F(StatistikFenster, ClientModeAsksForTheCustomerAndCountsOnlyItsRows) {
    // Has to be set before the window opens, because opening it is what asks for the customer.
    dm().GlMandSys = 1;
    dm().GlLfdNr001 = 0;
    // the contact search of its own area answers through the recorder
    core::WindowRegistry::add(core::kKundIdentWindow, core::WindowRegistry::ModalOpener([](QWidget*, core::TDataModule01&, const QVariantList&) { return 0; }));
    QList<core::WindowCall> calls;
    // Decides how the recorder answers: false returns an unchanged WindowResult, which the window
    // takes as no choice, and true returns customer 5. The recorder captures it by reference, so
    // changing it affects the next call.
    bool waehle = false;
    core::WindowRegistry::setRecorder([&](const core::WindowCall& c) {
        calls << c;
        core::WindowResult r;
        if (waehle) {
            r.code = core::WindowResult::Accepted;
            // The answer is built from the stored customer row with the same helpers the form's
            // result uses, so the field names need not be repeated here.
            core::KundIdentErg e = core::kundIdentErg(*conn().first("SELECT * FROM VAKO001 WHERE LfdNr = ?", {5}));
            r.fields = core::kundIdentFields(e);
        }
        return r;
    });
    {
        // nothing chosen: every customer
        TFrm_a_SPP_Statistik f(dm());
        f.show();
        QApplication::processEvents();
        ASSERT_EQ(calls.size(), 1);
        EXPECT_EQ(calls[0].className, core::kKundIdentWindow);
        EXPECT_EQ(f.zahlen.platz[9], 3);
        EXPECT_TRUE(f.BtnMandant->isVisible());
        // the button chooses a customer: its rows only, and it becomes the active customer
        waehle = true;
        f.BtnMandant->click();
        // Customer 5 owns Nord and Ost; Süd belongs to customer 6 and drops out. Class 1 is then
        // one playground of two, the 50,0% checked below.
        EXPECT_EQ(f.zahlen.platz[9], 2);
        EXPECT_EQ(dm().GlLfdNr001, 5);
        EXPECT_TRUE(f.PKopf->text().startsWith("Platz/Objekt-Status: Stadt Aheim")) << f.PKopf->text().toStdString();
        EXPECT_EQ(scheiben(f.Chart_Plaetze_1).at(1), "FK1: 1 [50,0%]");
        // the choice cancelled: every customer again, and no half of the last one stays active
        waehle = false;
        f.BtnMandant->click();
        EXPECT_EQ(f.zahlen.platz[9], 3);
        EXPECT_EQ(dm().GlLfdNr001, 0);
        EXPECT_TRUE(dm().GlKName1.isEmpty()) << dm().GlKName1.toStdString();
        EXPECT_TRUE(dm().GlKdNr.isEmpty()) << dm().GlKdNr.toStdString();
    }
    // The inner block has ended, so the window is already destroyed when its opener is taken out
    // of the registry.
    core::WindowRegistry::remove(core::kKundIdentWindow);
}

TEST_F(StatistikFenster, ListIsForTheServiceLoginAndPrintsBothCharts) {
    platform::ScriptedMessages msgs;
    TFrm_a_SPP_Statistik f(dm());
    std::optional<report::Document> gezeigt;
    // Replaces the preview with a plain layout of the report, so the pages can be examined without
    // a dialog.
    f.zeigeListe = [&](const report::Report& r) { gezeigt = report::layout(r); };
    f.show();
    QApplication::processEvents();
    f.BtnListe->click();
    EXPECT_TRUE(msgs.contains("die Liste ist noch nicht fertig entwickelt"));
    EXPECT_FALSE(gezeigt);

    // The window is already open, so this also shows that the access level is read at the click
    // and not remembered from the start.
    dm().GlZugriff = 99;
    f.BtnListe->click();
    ASSERT_TRUE(gezeigt);
    EXPECT_EQ(gezeigt->title, "SPP-Statistik");
    int bilder = 0;
    // Null images are skipped, so a chart that could not be rendered would lower the count.
    for (const report::DrawItem& i : gezeigt->pages.at(0).items)
        if (i.kind == report::DrawItem::Kind::Image && !i.image.isNull()) ++bilder;
    EXPECT_EQ(bilder, 2);
}

TEST_F(StatistikFenster, ListPreviewSavesThePdfUnderTheInventoryReportName) {
    dm().GlZugriff = 99;
    platform::ScriptedMessages msgs;
    TFrm_a_SPP_Statistik f(dm());
    f.show();
    QApplication::processEvents();
    QString vorschlag;
    // Must be arranged before the click, because a modal preview keeps click() from returning
    // until it is closed. The handler reads the proposed file name and then rejects the dialog, so
    // nothing is saved.
    testsupport::wennModal<report::PreviewDialog>([&](report::PreviewDialog& d) {
        vorschlag = d.pdfFileName();
        d.reject();
    });
    f.BtnListe->click();
    EXPECT_EQ(vorschlag, QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath("SPP_Bestandsreport.pdf"));
}

TEST_F(StatistikFenster, InspectionTabOpensTheCountsAndReturns) {
    // Set before the window is built, since the visibility of the inspection tab is checked
    // straight after opening.
    dm().GlZugriff = 99;
    QStringList geoeffnet;
    core::WindowRegistry::setRecorder([&](const core::WindowCall& c) {
        geoeffnet << c.className;
        return core::WindowResult{};
    });
    TFrm_a_SPP_Statistik f(dm());
    f.show();
    QApplication::processEvents();
    ASSERT_TRUE(f.PageControl1->isTabVisible(3));
    // Choosing this tab works like a button: it opens the count window through the registry, and
    // once that call returns the first tab is current again.
    f.PageControl1->setCurrentIndex(3);
    EXPECT_EQ(geoeffnet, QStringList{"TFrm_PrfUebersicht"});
    EXPECT_EQ(f.PageControl1->currentIndex(), 0);
}

// ---- inspection counts ----

class PrfFenster : public StatistikFenster {
protected:
    void SetUp() override {
        StatistikFenster::SetUp();
        // The CSV export takes its drive from this variable, so its files land in the temporary
        // folder.
        qputenv("QUORVIK_DRIVE_C", laufwerk_.path().toUtf8());
    }
    void TearDown() override {
        // Environment variables belong to the whole process, so a value left here would point
        // later tests to a folder that is deleted with the fixture.
        qunsetenv("QUORVIK_DRIVE_C");
        StatistikFenster::TearDown();
    }
    // Types the start date and leaves the field, as a user would. The short form "1.1.24" is
    // understood as 01.01.2024, which later appears in the CSV name.
    static void zeitraum(TFrm_PrfUebersicht& f, const char* von) {
        testsupport::tippeUndVerlasse(f.EdAnzPrfVon, QString::fromLatin1(von));
        QApplication::processEvents();
    }
    QTemporaryDir laufwerk_;
};

TEST_F(PrfFenster, QuarterButtonCountsTheQuarterOfTheTypedYear) {
    platform::ScriptedMessages msgs;
    TFrm_PrfUebersicht f(dm());
    f.show();
    zeitraum(f, "1.1.24");
    // RBQ0 is the first quarter: with the year 2024 from the start date, the end becomes
    // 31.03.2024 and all three inspections fall inside.
    testsupport::kind<QRadioButton>(f, "RBQ0")->click();
    EXPECT_EQ(f.EdAnzPrfBis->text(), "31.03.2024");
    EXPECT_EQ(f.AdvSG_PrfAnz->item(2, 1)->text(), "3");
    EXPECT_EQ(f.AdvSG_PrfAnz->item(0, 1)->text(), "3 / 2");
    EXPECT_EQ(f.PZaehler->text(), "Anzahl Überprüfungen: 3  ");
    // the last day's evening is inside, the next quarter holds none
    testsupport::kind<QRadioButton>(f, "RBQ1")->click();
    EXPECT_EQ(f.AdvSG_PrfAnz->item(2, 1)->text(), "0");
}

TEST_F(PrfFenster, ReversedPeriodIsRefusedWithAMessage) {
    platform::ScriptedMessages msgs;
    TFrm_PrfUebersicht f(dm());
    f.show();
    zeitraum(f, "1.1.24");
    testsupport::kind<QRadioButton>(f, "RBQ0")->click();
    // Drops earlier messages so that the check below can only be met by the refusal.
    msgs.clear();
    // The end now lies one day before the start of 01.01.2024.
    testsupport::tippeUndVerlasse(f.EdAnzPrfBis, "31.12.2023");
    QApplication::processEvents();
    EXPECT_TRUE(msgs.contains("liegt nach dem Datum")) << msgs.texts().join("|").toStdString();
    EXPECT_EQ(f.AdvSG_PrfAnz->item(2, 1)->text(), "3");   // the figures of the last good period stay
}

TEST_F(PrfFenster, ListFollowsTheTypedOrderAndTheCsvGoesToTheDrive) {
    platform::ScriptedMessages msgs;
    TFrm_PrfUebersicht f(dm());
    f.show();
    zeitraum(f, "1.1.24");
    testsupport::kind<QRadioButton>(f, "RBQ0")->click();
    f.Seiten->setCurrentIndex(1);
    EXPECT_EQ(f.AdvSG_PlatzListe->model()->rowCount(), 3);
    testsupport::tippe(f.CBAtr->lineEdit(), "A-1");
    // Return applies the order filter to the list: A-1 leaves Nord and Ost, so three rows become
    // two.
    testsupport::taste(f.CBAtr->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(f.AdvSG_PlatzListe->model()->rowCount(), 2);

    msgs.clear();
    f.Btn_CSV->click();
    // The name is put together from start, end and order; with no order typed, the last part is
    // left out, as the date test further down shows.
    const QString datei = laufwerk_.filePath("jymgmbh/Prf_01.01.2024_31.03.2024_A-1.csv");
    ASSERT_TRUE(QFile::exists(datei)) << msgs.texts().join("|").toStdString();
    EXPECT_TRUE(msgs.contains("wurde abgeschlossen!"));
    EXPECT_TRUE(msgs.contains(datei)) << msgs.texts().join("|").toStdString();
    QFile in(datei);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // Three line ends for two inspections, so the file holds one line more than the data.
    EXPECT_EQ(in.readAll().count("\r\n"), 3);

    // an order without inspections writes nothing and says so
    msgs.clear();
    // Emptied first so that the new order does not mix with A-1. No Return follows, so the export
    // has to take the order as it stands in the field.
    f.CBAtr->lineEdit()->clear();
    testsupport::tippe(f.CBAtr->lineEdit(), "X-9");
    f.Btn_CSV->click();
    EXPECT_TRUE(msgs.contains("Keine der Selektion entsprechenden"));
    EXPECT_FALSE(QFile::exists(laufwerk_.filePath("jymgmbh/Prf_01.01.2024_31.03.2024_X-9.csv")));
}

TEST_F(PrfFenster, CustomerPageCountsPerCustomer) {
    platform::ScriptedMessages msgs;
    TFrm_PrfUebersicht f(dm());
    f.show();
    zeitraum(f, "1.1.24");
    testsupport::kind<QRadioButton>(f, "RBQ0")->click();
    // The counter label depends on the page: here it gives the number of customers instead of the
    // number of inspections.
    f.Seiten->setCurrentIndex(2);
    ASSERT_EQ(f.AdvSG_Kunden->rowCount(), 2);
    EXPECT_TRUE(zelle(f.AdvSG_Kunden, 0, 1).startsWith("STADT-A"));
    // Customer 5 has two inspections, on 3 and 12 March; the single one of 31 March belongs to
    // customer 6 in the other row.
    EXPECT_EQ(zelle(f.AdvSG_Kunden, 0, 2), "2 / 2");
    EXPECT_EQ(zelle(f.AdvSG_Kunden, 0, 3), "2");
    EXPECT_EQ(f.PZaehler->text(), "Insgesamt Bearbeitet: 2 Kunden");
}

// A date typed and not left: the export takes it, and a date that cannot be is refused naming its field.
TEST_F(PrfFenster, CsvTakesTheDateTypedButNotLeft) {
    platform::ScriptedMessages msgs;
    TFrm_PrfUebersicht f(dm());
    f.show();
    zeitraum(f, "1.1.24");
    f.EdAnzPrfBis->setText(QString());
    testsupport::tippe(f.EdAnzPrfBis, "31.02.2024");
    // click() does not move the keyboard focus, so the date field is not left and the export
    // itself must check the typed text. 31 February does not exist, so the export stops with a
    // message naming the field.
    f.Btn_CSV->click();
    EXPECT_TRUE(msgs.contains("„bis“")) << msgs.texts().join("|").toStdString();
    EXPECT_FALSE(msgs.contains("wurde abgeschlossen!"));

    msgs.clear();
    f.EdAnzPrfBis->setText(QString());
    testsupport::tippe(f.EdAnzPrfBis, "15.03.2024");
    f.Btn_CSV->click();
    // The file name carries the newly typed end date, which proves that the export used it and not
    // the quarter's 31.03.2024.
    EXPECT_TRUE(QFile::exists(laufwerk_.filePath("jymgmbh/Prf_01.01.2024_15.03.2024.csv"))) << msgs.texts().join("|").toStdString();
}

} // namespace
