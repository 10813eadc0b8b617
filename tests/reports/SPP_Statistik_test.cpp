/*
 * Checks the statistics of the playground report against a small database whose figures can be
 * added up by hand. The fixture writes the rows before each database test, a context built from a
 * customer number narrows them, and the class counts, the inventory and the sand figures are read
 * from the same rows. The print test joins all three in one data block, writes a PDF and searches
 * its text. A changed fixture row therefore shifts expectations in several tests at once.
 */
#include "reports/SPP_Statistik.h"
#include "reports/SPP_StatistikLi.h"

#include "core/DataModule.h"
#include "core/Record.h"
#include "report/Output.h"
#include "report/PdfProbe.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"

#include <gtest/gtest.h>
#include <QPainter>
#include <QTemporaryDir>

using namespace reports;
using core::Record;

namespace {

// Tenant 1, customer 5: playgrounds 100 (class 3), 110 (class null), 120 (class 7), a deleted and a removed
// one; objects of classes 1, 3, 3, 6, null, 8, furniture of class 2, a removed object, one without a name.
// Customer 6: playground 200 (class 5) with one object (class 4). Tenant 2: playground 300 (class 6).
class StatZahlen : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        // A fatal assertion in the base leaves only the base's own SetUp, so its outcome is asked
        // here before rows are written to a database that may not be open.
        if (HasFatalFailure()) return;
        objekt(100, 100, 1, "Nord", 1, 5, 3, "SPP");
        objekt(110, 110, 1, "Ost", 1, 5, QVariant(), "SPP");
        objekt(120, 120, 1, "West", 1, 5, 7, "BOLZ");
        objekt(130, 130, 1, "Alt", 1, 5, 4, "SPP", Record{{"LoeDat", QDateTime(QDate(2024, 1, 1), QTime())}});
        objekt(140, 140, 1, "Weg", 1, 5, 4, "SPP", Record{{"Dauer_Entf", 9}});
        objekt(101, 100, 2, "Schaukel", 1, 5, 1, "Schaukeln");
        objekt(102, 100, 2, "Sandkasten groß", 1, 5, 3, "Sandanlagen");
        objekt(103, 100, 2, "Sandkasten klein", 1, 5, 3, "Sandanlagen");
        objekt(104, 100, 2, "Wippe", 1, 5, 6, "Wippen");
        objekt(105, 100, 2, "Rutsche", 1, 5, QVariant(), "Rutschen");
        objekt(106, 100, 2, "Karussell", 1, 5, 8, "Karussells");
        objekt(107, 100, 3, "Bank", 1, 5, 2, "Bänke");
        objekt(108, 100, 2, "Sandfläche alt", 1, 5, 4, "Sandanlagen", Record{{"Dauer_Entf", 9}});
        // Class 1 but no name: the class counts leave it out (class 1 stays at 1), while the
        // inventory by object class includes it (Schaukeln=2).
        objekt(109, 100, 2, QString(), 1, 5, 1, "Schaukeln");
        objekt(200, 200, 1, "Süd", 1, 6, 5, "SPP");
        objekt(201, 200, 2, "Sandmulde", 1, 6, 4, "Sandanlagen");
        objekt(300, 300, 1, "Fremd", 2, 7, 6, "SPP");
        // areas as users typed them: decimal comma, point, whole number, and one that is no number
        flaeche(1, 102, "12,5");
        flaeche(2, 103, "7.25");
        flaeche(3, 201, "3");
        flaeche(4, 108, "100");   // removed object: not counted
        // The states of the list mark: 0 takes the class out of the list, while a row without
        // StatLi and a row with 1 both keep it in. Rutschen and Karussells get no row at all,
        // which also keeps them in.
        testsupport::mitGenannten(conn(), "VAKO033", Record{{"LfdNr", 1}, {"Gruppe", 1}, {"Klasse", "Sandanlagen"}, {"StatLi", 0}, {"Mandant", 1}});
        testsupport::mitGenannten(conn(), "VAKO033", Record{{"LfdNr", 2}, {"Gruppe", 2}, {"Klasse", "Schaukeln"}, {"Mandant", 1}});
        testsupport::mitGenannten(conn(), "VAKO033", Record{{"LfdNr", 3}, {"Gruppe", 2}, {"Klasse", "Wippen"}, {"StatLi", 1}, {"Mandant", 1}});
    }
    void objekt(int nr, int gruppe, int art, const QString& name, int mandant, int kunde, const QVariant& fk, const char* klasse,
                Record extra = {}) {
        // A playground (art 1) is given its own number as gruppe, objects (2) and furniture (3)
        // the number of their playground. An empty name becomes null in ObjektBezeichnung, which
        // is what makes an object unnamed.
        Record r{{"Mandant", mandant}, {"LfdNr", nr}, {"Gruppe", gruppe}, {"ObjektArt", art}, {"TreeTitle", name},
                 {"ObjektBezeichnung", name.isEmpty() ? QVariant() : QVariant(name)}, {"LfdNr_VAKO001", kunde},
                 {"Fehlerklasse", fk}, {"ObjektKlasse", QString::fromUtf8(klasse)}};
        for (int i = 0; i < extra.size(); ++i) r.set(extra.fields().at(i), extra.values().at(i));
        testsupport::mitGenannten(conn(), "VAKO010", r);
    }
    void flaeche(int nr, int objekt, const char* text) {
        testsupport::mitGenannten(conn(), "VAKO018", Record{{"Mandant", 1}, {"LfdNr", nr}, {"LfdNr_VAKO010", objekt}, {"SA", "OMass2"},
                                                     {"Text", QString::fromUtf8(text)}, {"TreeTitle", "Fläche"}});
    }
    StatKontext kontext(int kunde) { return statKontext(dm(), kunde); }
};

struct KlassenFall {
    const char* name;
    int kunde;
    // Index 0 to 8 is the class, with null counted under 0, and index 9 is the total. The total
    // need not be the sum of the others: customer 5 has one playground each at 0 and 3 but 3 in
    // all, because class 7 adds to index 9 only.
    std::array<int, 10> platz, objekt;
    QStringList tortePlaetze;
};

// Counts per class and the pie labels the window and the list show.
TEST_F(StatZahlen, CountsPerClassAndPieLabels) {
    const KlassenFall faelle[] = {
        {"whole tenant", 0, {1, 0, 0, 1, 0, 1, 0, 0, 0, 4}, {1, 1, 1, 2, 1, 0, 1, 0, 0, 8},
         {"ohne: 1 [25,0%]", "FK1: 0 [0,0%]", "FK2: 0 [0,0%]", "FK3: 1 [25,0%]", "FK4: 0 [0,0%]", "FK5: 1 [25,0%]", "FK6: 0 [0,0%]"}},
        // class 7 counts in the total only; a null class is class 0; an unnamed object counts nowhere
        {"customer 5", 5, {1, 0, 0, 1, 0, 0, 0, 0, 0, 3}, {1, 1, 1, 2, 0, 0, 1, 0, 0, 7},
         {"ohne: 1 [33,3%]", "FK1: 0 [0,0%]", "FK2: 0 [0,0%]", "FK3: 1 [33,3%]", "FK4: 0 [0,0%]", "FK5: 0 [0,0%]", "FK6: 0 [0,0%]"}},
        {"customer 6", 6, {0, 0, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
         {"ohne: 0 [0,0%]", "FK1: 0 [0,0%]", "FK2: 0 [0,0%]", "FK3: 0 [0,0%]", "FK4: 0 [0,0%]", "FK5: 1 [100,0%]", "FK6: 0 [0,0%]"}},
        {"customer without rows: no division", 99, {}, {},
         {"ohne: 0 [0,0%]", "FK1: 0 [0,0%]", "FK2: 0 [0,0%]", "FK3: 0 [0,0%]", "FK4: 0 [0,0%]", "FK5: 0 [0,0%]", "FK6: 0 [0,0%]"}},
    };
    for (const KlassenFall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Customer 0 means the whole tenant, so its figures are those of customers 5 and 6
        // together: 3+1=4 playgrounds, 7+1=8 objects.
        const KlassenZahlen z = klassenZahlen(conn(), kontext(f.kunde));
        EXPECT_EQ(z.platz, f.platz);
        EXPECT_EQ(z.objekt, f.objekt);
        QStringList labels;
        // The labels stop at class 6 while the share is taken of index 9, so the two shares of
        // 33,3 shown for customer 5 do not add up to 100.
        for (int fk = 0; fk <= 6; ++fk) labels << tortenText(fk, z.platz[fk], z.platz[9]);
        EXPECT_EQ(labels, f.tortePlaetze);
    }
}

TEST(StatTexte, SharesRoundHalfAwayWithDecimalComma) {
    const struct {
        int n, gesamt;
        const char* text;
    } faelle[] = {{12, 267, "4,5"}, {1, 3, "33,3"}, {2, 3, "66,7"}, {1, 8, "12,5"}, {1, 16, "6,3"}, {0, 0, "0,0"}, {5, 0, "0,0"}, {7, 7, "100,0"}};
    // 12/267 is 4.494 percent and gives 4,5; 1/16 is exactly 6.25 and must give 6,3, where
    // rounding half to even would give 6,2. A total of zero gives 0,0 even for a count of 5.
    for (const auto& f : faelle) EXPECT_EQ(anteilText(f.n, f.gesamt), QString::fromUtf8(f.text)) << f.n << "/" << f.gesamt;
    EXPECT_EQ(tortenText(3, 12, 267), QStringLiteral("FK3: 12 [4,5%]"));
}

TEST_F(StatZahlen, InventoryByCategoryAndClassWithListMarks) {
    const Bestand b = bestand(conn(), kontext(5));
    ASSERT_EQ(b.plaetze.size(), 2);
    EXPECT_EQ(b.plaetze[0].name, "BOLZ");
    EXPECT_EQ(b.plaetze[0].anzahl, 1);
    EXPECT_EQ(b.plaetze[1].name, "SPP");
    EXPECT_EQ(b.plaetze[1].anzahl, 2);
    QStringList objekte;
    for (const BestandZeile& z : b.objekte) objekte << QStringLiteral("%1=%2 %3").arg(z.name).arg(z.anzahl).arg(z.marke);
    // furniture is not broken down; a class without a row is taken into the list
    EXPECT_EQ(objekte, (QStringList{"Karussells=1 √", "Rutschen=1 √", "Sandanlagen=2 NEIN", "Schaukeln=2 √", "Wippen=1 √"}));

    ASSERT_TRUE(setzeListenMarke(conn(), kontext(5), "Sandanlagen", true));
    ASSERT_TRUE(setzeListenMarke(conn(), kontext(5), "Wippen", false));
    const Bestand n = bestand(conn(), kontext(5));
    // The classes are addressed by their place in the sorted inventory, 2 for Sandanlagen and 4
    // for Wippen. This works because a class marked NEIN keeps its line there.
    EXPECT_EQ(n.objekte[2].marke, "√");
    EXPECT_EQ(n.objekte[4].marke, "NEIN");
}

TEST_F(StatZahlen, SandAreasSumExactDecimals) {
    SandZahlen s = sandZahlen(conn(), kontext(0));
    EXPECT_EQ(s.anzahl, 3);   // 102, 103, 201; the removed one is left out
    EXPECT_EQ(s.mitFlaeche, 3);
    // 12,5 + 7.25 + 3 = 22,75, whichever decimal sign was typed; the 100 of the removed object
    // would make it 122,75. The leading blanks belong to the result.
    EXPECT_EQ(s.flaeche, QStringLiteral("     22,75 m²"));
    EXPECT_TRUE(s.fehlerhaft.isEmpty());

    // A second line for object 201, which already has 3. The text is no number, so it is reported
    // in fehlerhaft and the sum stays 3,00.
    flaeche(5, 201, "ca. 4");
    // Has no area line and is of class Spielgeräte, yet raises anzahl to 2: a sand area need not
    // belong to Sandanlagen.
    objekt(202, 200, 2, "Sandspiel", 1, 6, 1, "Spielgeräte");
    s = sandZahlen(conn(), kontext(6));
    EXPECT_EQ(s.anzahl, 2);
    EXPECT_EQ(s.mitFlaeche, 1);   // objects with an area, not area lines
    EXPECT_EQ(s.ohneFlaeche(), 1);
    EXPECT_EQ(s.flaeche.trimmed(), QStringLiteral("3,00 m²"));
    EXPECT_EQ(s.fehlerhaft, QStringList{"ca. 4"});
    const QStringList z = sandZeilen(s);
    EXPECT_EQ(z.at(5), QStringLiteral("     2    aktive Sandflächen insgesamt "));
    EXPECT_EQ(z.at(9), QStringLiteral("     1    Anzahl Sandflächen OHNE Flächenangabe"));
}

// The printed list: figures of the run, categories with their code list texts, classes in the list only.
TEST_F(StatZahlen, ListPrintsTheRunsFiguresAndBothCharts) {
    // Only SPP gets a code list entry. BOLZ has none, so the list must print the remark about the
    // missing master row in place of a text.
    testsupport::mitGenannten(conn(), "VAKO058", Record{{"Mandant", 1}, {"LfdNr", 1}, {"SA", "FI"}, {"Abk", "PLATZKATEGORIE"}, {"ArtNr", "SPP"},
                                                 {"Kurztext", "Spielplatz"}, {"Statistik", 999}});
    const StatKontext k = kontext(5);
    StatistikDaten d;
    d.firma = QStringLiteral("Prüfdienst Muster GmbH");
    d.erstellt = QDateTime(QDate(2024, 3, 5), QTime(14, 7));
    d.titel3 = standText(d.erstellt);
    d.titel4 = QStringLiteral("Mandantennummer: 1/5");
    d.zahlen = klassenZahlen(conn(), k);
    d.bestand = bestand(conn(), k);
    d.sand = sandZahlen(conn(), k);
    QImage torte(400, 200, QImage::Format_RGB32);
    torte.fill(Qt::white);
    QPainter(&torte).fillRect(50, 50, 100, 100, statistikFarbe(3));
    d.tortePlaetze = torte;
    // Filling detaches the shared pixels, so tortePlaetze keeps the first picture and the list
    // receives two different ones.
    torte.fill(Qt::lightGray);
    d.torteObjekte = torte;

    QTemporaryDir dir;
    const QString pdf = dir.filePath("statistik.pdf");
    ASSERT_TRUE(report::writePdf(statistikListe(conn(), k, d), pdf));
    const QString t = pdfprobe::text(pdf);
    EXPECT_GE(pdfprobe::findInOrder(t, {"Prüfdienst Muster GmbH", "Übersicht Spielplätze", "Stand 05.03.2024 14:07", "3 Plätze mit 7 Objekten",
                                        "Platz- und Objekt-Status-Übersicht", "Gesamtanzahl", "Platz-Bestand nach Kategorie",
                                        "(2 Kategorien)", "BOLZ", "(> Kategorie hat KEINEN Stammstatz)", "SPP", "Spielplatz",
                                        "Objekt-Bestand nach Objekt-Klasse", "Schaukeln", "Wippen", "Daten zu Sandflächen:", "19,75 m²"}),
              0)
        << t.toStdString();
    EXPECT_FALSE(t.contains("999"));           // counts stored by another run are not printed
    EXPECT_FALSE(t.contains("Sandanlagen"));   // a class left out of the list
    EXPECT_EQ(pdfprobe::imageCount(pdf), 2);
}

} // namespace
