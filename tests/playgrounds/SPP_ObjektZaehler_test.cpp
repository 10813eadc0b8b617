/*
 * Checks the list of meter readings across all objects: its filters, its sort orders, the choices
 * offered for the filters, and the export to a text file. A reading leads to its object and from
 * there to the playground, so one query brings together values from all three. The fixture holds
 * two readings that belong in the list and four that each test a reason to be left out. Most tests
 * build a ZaehlerAuswahl, run the query made from it and compare the reading numbers in order.
 */
#include "playgrounds/SPP_ObjektZaehler.h"

#include "core/DataModule.h"
#include "core/Record.h"
#include "db/Connection.h"
#include "support/Kunde.h"
#include "support/Files.h"
#include "support/VakoDb.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace playgrounds;
using core::Record;

namespace {

// The bounds used throughout. They also give the export its name.
const QDate kVon(2021, 1, 1), kBis(2021, 6, 15);

class ZaehlerUebersicht : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        // The extra fields come in by value because the lambda adds the fixed columns to that same
        // record before storing it.
        const auto objekt = [&](int lfdNr, int gruppe, int art, const char* name, const char* klasse, int mandant, int kunde,
                                Record mehr = {}) {
            mehr.set("Mandant", mandant);
            mehr.set("LfdNr", lfdNr);
            mehr.set("Gruppe", gruppe);
            mehr.set("ObjektArt", art);
            mehr.set("ObjektBezeichnung", name);
            mehr.set("ObjektKlasse", klasse);
            mehr.set("LfdNr_VAKO001", kunde);
            testsupport::mitGenannten(conn(), "VAKO010", mehr);
        };
        // District and playground kind are stored on the place, class, maker, model and article
        // number on the object. Readings of object 2 therefore show Mitte and KSP, those of object
        // 4 Süd and BSP.
        objekt(1, 1, 1, "Nord", "KSP", 1, 5, {{"Ort_OT", "Mitte"}});
        objekt(2, 1, 2, "Wasserspiel", "Brunnen", 1, 5, {{"Hersteller", "Aqua"}, {"Modellname", "W1"}, {"HArtNr", "A-1"}});
        objekt(3, 3, 1, "Süd", "BSP", 1, 6, {{"Ort_OT", "Süd"}});
        objekt(4, 3, 3, "Toilette", "WC", 1, 6, {{"Hersteller", "Kloset"}});
        objekt(5, 5, 1, "Fremd", "KSP", 2, 5);   // another tenant's
        objekt(6, 5, 2, "Fremdes Wasserspiel", "Brunnen", 2, 5);

        // Semicolon and quotation marks in the two visible remarks have a meaning in a separated
        // text file, so the export has to treat them specially.
        ablesung(1, 2, 0, "A1", "500", QDate(2021, 5, 10), "Keller; links", QDateTime({2021, 5, 10}, {12, 0}),
                 QDateTime({2021, 5, 11}, {8, 0}));
        ablesung(2, 4, 1, "S-17", "1234.5", QDate(2021, 6, 12), "Zähler \"neu\"", QDateTime({2021, 6, 12}, {9, 30}));
        ablesung(3, 2, 0, "A1", "400", QDate(2021, 3, 1), "gelöscht", QDateTime({2021, 3, 1}, {9, 0}), {}, true);
        ablesung(4, 6, 0, "F1", "1", QDate(2021, 4, 1), "fremd", QDateTime({2021, 4, 1}, {9, 0}));
        // Read in 1999 but entered on 10 May 2021, which keeps the filter on the reading date
        // apart from the one on the entry date.
        ablesung(5, 2, 0, "A1", "100", QDate(1999, 12, 15), "alt", QDateTime({2021, 5, 10}, {7, 0}));
        // There is no object 99, so this reading belongs to no tenant and must not appear.
        ablesung(6, 99, 0, "X", "1", QDate(2021, 4, 1), "ohne Objekt", QDateTime({2021, 4, 1}, {9, 0}));
    }
    void ablesung(int lfdNr, int objekt, int art, const char* nr, const char* stand, QDate datum, const QString& bemerkung,
                  const QDateTime& erst, const QDateTime& aend = {}, bool geloescht = false) {
        Record r{{"LfdNr", lfdNr},     {"LfdNr_VAKO010", objekt}, {"Zaehlerart", art},   {"ZaehlerNr", nr},
                 {"Zaehler", stand},   {"AbleseDat", datum},      {"Bemerkung", bemerkung}, {"ErstDat", erst},
                 {"ErstKenn", "1"}};
        // The change date is left out of the record unless one was given.
        if (aend.isValid()) r.set("AendDat", aend);
        // A reading is deleted by setting LoeDat. The row itself stays in the table, so each query
        // has to exclude it.
        if (geloescht) r.set("LoeDat", QDateTime({2021, 6, 1}, {0, 0}));
        testsupport::mitGenannten(conn(), "VAKO031", r);
    }
    static ZaehlerAuswahl bereich(QDate von = kVon, QDate bis = kBis) {
        ZaehlerAuswahl a;
        a.von = von;
        a.bis = bis;
        return a;
    }
    // Runs the query with its binds and keeps the order of the rows, so the expected lists check
    // the sorting too.
    QList<int> liste(const ZaehlerAuswahl& a, const ZaehlerSortierung& s = {}) {
        const core::GridQuery q = zaehlerUebersicht(dm(), a, s);
        QList<int> nr;
        for (const db::Row& r : conn().select(core::gridSql(q), q.binds)) nr << r.toInt("LfdNr");
        return nr;
    }
};

} // namespace

TEST_F(ZaehlerUebersicht, FiltersNarrowTheTenantsReadingsDeletedOnesNeverShow) {
    // Starts from the usual range and lets the caller set one more filter, so each case differs
    // from the first in one point.
    const auto mit = [](auto setze) {
        ZaehlerAuswahl a = bereich();
        setze(a);
        return a;
    };
    // The plain range leaves 2 and 1: reading 3 is deleted, 4 belongs to another tenant, 5 is from
    // 1999 and 6 has no object. With a filter on the entry date the range no longer applies, so 5
    // returns next to 1, both entered on 10 May 2021.
    const struct {
        const char* fall;
        ZaehlerAuswahl auswahl;
        QList<int> erwartet;
    } faelle[] = {
        {"range", bereich(), {2, 1}},
        {"von 01.01.2000 sets no lower bound", bereich(QDate(2000, 1, 1)), {5, 2, 1}},
        {"bis not after von sets no upper bound", bereich(kVon, kVon), {2, 1}},
        {"bis", bereich(kVon, QDate(2021, 6, 1)), {1}},
        {"power meters", mit([](ZaehlerAuswahl& a) { a.art = 1; }), {2}},
        {"entry date", mit([](ZaehlerAuswahl& a) { a.nachEingabe = true, a.eingabeTag = QDate(2021, 5, 10); }), {5, 1}},
        {"district", mit([](ZaehlerAuswahl& a) { a.ortsteil = "Süd"; }), {2}},
        {"playground kind", mit([](ZaehlerAuswahl& a) { a.platzart = "KSP"; }), {1}},
        {"object class", mit([](ZaehlerAuswahl& a) { a.objektklasse = "WC"; }), {2}},
        {"maker", mit([](ZaehlerAuswahl& a) { a.hersteller = "Aqua"; }), {1}},
        {"model", mit([](ZaehlerAuswahl& a) { a.modell = "W1"; }), {1}},
        {"article number", mit([](ZaehlerAuswahl& a) { a.artNr = "B-2"; }), {}},
    };
    for (const auto& f : faelle) EXPECT_EQ(liste(f.auswahl), f.erwartet) << f.fall;

    dm().GlMandSys = 1;   // tenant mode: the active customer's, else the user's customers
    testsupport::kundeWaehlen(dm(), 6);
    // Customer 6 owns the playground Süd and its Toilette, so only reading 2 is left.
    EXPECT_EQ(liste(bereich()), (QList<int>{2}));
    // Zero means that no customer is chosen. The list of customers the user may see then decides,
    // and 5 leads to reading 1.
    dm().GlLfdNr001 = 0;
    dm().GlLiZugriff001 = QStringList{"5"};
    EXPECT_EQ(liste(bereich()), (QList<int>{1}));
}

TEST_F(ZaehlerUebersicht, FixedOrdersAndColumnClicks) {
    // The lower bound in 1990 lets reading 5 in as a third row. The start order goes by falling
    // number and not by reading date.
    EXPECT_EQ(liste(bereich(QDate(1990, 1, 1))), (QList<int>{5, 2, 1})) << "newest reading first at start";
    EXPECT_EQ(liste(bereich(QDate(1990, 1, 1)), ZaehlerSortierung::fest(1)), (QList<int>{1, 5, 2}));
    EXPECT_EQ(liste(bereich(QDate(1990, 1, 1)), ZaehlerSortierung::fest(2)), (QList<int>{2, 1, 5}));
    EXPECT_EQ(liste(bereich(QDate(1990, 1, 1)), ZaehlerSortierung::fest(3)), (QList<int>{1, 5, 2}));

    // Returns a new order and leaves the old one alone, so the result has to be assigned. A fixed
    // order has no column yet, and the first click sorts ascending.
    ZaehlerSortierung s = ZaehlerSortierung::fest(3).nachSpalte("ZaehlerNr");
    EXPECT_EQ(s.spalte(), "ZAEHLERNR");
    // Columns of the reading itself carry the table prefix z., while a joined one such as
    // PBEZEICHNUNG stands alone.
    EXPECT_EQ(s.orderBy(), "z.ZAEHLERNR");
    EXPECT_EQ(liste(bereich(), s), (QList<int>{1, 2}));
    // The same column again turns the direction: A1 before S-17 becomes S-17 before A1.
    s = s.nachSpalte("ZaehlerNr");
    EXPECT_EQ(s.orderBy(), "z.ZAEHLERNR DESC");
    EXPECT_EQ(liste(bereich(), s), (QList<int>{2, 1}));
    // Another column starts ascending again, here Nord before Süd.
    s = s.nachSpalte("Pbezeichnung");
    EXPECT_EQ(s.orderBy(), "PBEZEICHNUNG");
    EXPECT_EQ(liste(bereich(), s), (QList<int>{1, 2}));
    // every column sorts on both engines, the reading's own columns by their table
    for (const core::GridColumn& c : zaehlerUebersichtSpalten()) EXPECT_EQ(liste(bereich(), s.nachSpalte(c.field)).size(), 2) << c.field.toStdString();
    // The start order is already the number descending, so the first click on that column gives
    // ascending.
    EXPECT_EQ(ZaehlerSortierung().nachSpalte("LfdNr").orderBy(), "z.LFDNR") << "the start order reversed";
}

// Each list holds the values found among the readings in the range, sorted. Object 4 has neither
// model nor article number and adds no blank entry for them.
TEST_F(ZaehlerUebersicht, FilterListsComeFromTheReadingsInTheRange) {
    ZaehlerFilterListen l = zaehlerFilterListen(dm(), bereich());
    EXPECT_EQ(l.ortsteile, (QStringList{"Mitte", "Süd"}));
    EXPECT_EQ(l.platzarten, (QStringList{"BSP", "KSP"}));
    EXPECT_EQ(l.objektklassen, (QStringList{"Brunnen", "WC"}));
    EXPECT_EQ(l.hersteller, (QStringList{"Aqua", "Kloset"}));
    EXPECT_EQ(l.modelle, (QStringList{"W1"}));
    EXPECT_EQ(l.artNr, (QStringList{"A-1"}));

    // An upper bound of 1 June drops reading 2 of 12 June, and with it every value that came from
    // Süd or the Toilette.
    l = zaehlerFilterListen(dm(), bereich(kVon, QDate(2021, 6, 1)));
    EXPECT_EQ(l.ortsteile, (QStringList{"Mitte"})) << "the reading in the south is later";
    EXPECT_EQ(l.hersteller, (QStringList{"Aqua"}));
}

TEST_F(ZaehlerUebersicht, ExportWritesTheListAsTheFileOfTheRange) {
    QTemporaryDir ordner;
    ASSERT_TRUE(ordner.isValid());
    dm().paths.sDatExpDir = ordner.path();
    const QString datei = zaehlerExportDatei(dm(), kVon, kBis);
    // The name is made of both bounds as year, month and day with two digits each: 1 January 2021
    // and 15 June 2021 give 210101_210615.
    EXPECT_EQ(datei, QDir(ordner.path()).filePath("210101_210615.csv"));
    testsupport::writeFile(datei, "alter Inhalt");   // overwritten

    const core::GridQuery q = zaehlerUebersicht(dm(), bereich(), ZaehlerSortierung::fest(3));
    QString fehler;
    ASSERT_TRUE(zaehlerExport(dm(), q, q.orderBy, datei, &fehler)) << fehler.toStdString();
    // Compared as a whole with a stored file, so column order, separators and the quoting of the
    // remarks are all fixed by it.
    EXPECT_EQ(testsupport::readAll(datei), testsupport::readAll(QStringLiteral(QUORVIK_FIXTURES "/zaehler_210101_210615.csv")));

    dm().paths.sDatExpDir = ordner.filePath("fehlt");
    // The name can be formed even though the folder is missing. The export is what notices it, and
    // its message names the folder in the notation of the platform.
    const QString ohneOrdner = zaehlerExportDatei(dm(), kVon, kBis);
    EXPECT_FALSE(zaehlerExport(dm(), q, q.orderBy, ohneOrdner, &fehler));
    EXPECT_EQ(fehler, kZaehlerOrdnerFehlt.arg(QDir::toNativeSeparators(ordner.filePath("fehlt"))));
    dm().paths.sDatExpDir.clear();
    // Without an export folder there is no file name, and an export to that empty name has to fail
    // as well.
    EXPECT_TRUE(zaehlerExportDatei(dm(), kVon, kBis).isEmpty());
    EXPECT_FALSE(zaehlerExport(dm(), q, q.orderBy, {}, &fehler));
}
