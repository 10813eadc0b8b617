/*
 * Tests the functions behind the costs window without opening it: the overview query and its sums,
 * the sort orders, the filter lists, the saving of a change and the CSV export. The fixture
 * provides two customers with a playground and a piece of equipment each, and every test adds the
 * costs it needs. A selection is turned into a query whose SQL and bound values belong together,
 * and most checks compare just the cost numbers in the order that query returns them.
 */
#include "playgrounds/SPP_ObjektKosten.h"

#include "core/SchreibPruefung.h"
#include "core/DataModule.h"
#include "core/Grid.h"
#include "core/Record.h"
#include "db/Connection.h"
#include "playgrounds/SPP_Objekte_2_Kosten.h"
#include "support/Kunde.h"
#include "support/Files.h"
#include "support/VakoDb.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace playgrounds;
using core::Record;

namespace {

class ObjektKosten : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        // Customers 7 and 8 are created before the objects that name them in LfdNr_VAKO001.
        if (HasFatalFailure()) return;
        // customer 7: playground 1 with a swing (2); customer 8: playground 3 with a bench (4)
        testsupport::zeilenDa(conn(), "VAKO001", {7, 8});
        // gruppe is the number of the playground an object stands on; a playground names itself
        // there, as 1 and 3 do.
        const auto objekt = [&](int lfdNr, int art, int gruppe, int kunde, const char* name, const char* klasse, const char* hersteller) {
            core::insertRecord(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", lfdNr}, {"ObjektArt", art}, {"Gruppe", gruppe},
                                                         {"LfdNr_VAKO001", kunde}, {"ObjektBezeichnung", name},
                                                         {"ObjektKlasse", klasse}, {"Hersteller", hersteller}, {"Ort_OT", "Mitte"}});
        };
        objekt(1, 1, 1, 7, "Spielplatz Nord", "Kinderspielplatz", "");
        objekt(2, 2, 1, 7, "Nestschaukel", "Schaukel", "Holzbau");
        objekt(3, 1, 3, 8, "Spielplatz Süd", "Bolzplatz", "");
        objekt(4, 3, 3, 8, "Bank", "Bank", "");
    }
    struct Satz {
        int lfdNr, objekt, platz;
        QDate beleg;
        const char* betrag;
        const char* art;
        int vermoegen = 0;
        // A null of type int, not 0: the column stays NULL unless a test gives a year, and the
        // budget year test needs both cases.
        QVariant hhJahr = QVariant(QMetaType(QMetaType::Int));
    };
    // objekt goes to LfdNr_VAKO010 and platz to LfdNr_VAKO010_A, so {1, 2, 1, ...} is cost 1 for
    // the swing on playground 1. The entry time is fixed, so results don't depend on the clock.
    void kosten(const Satz& s, const QString& titel = "Nestschaukel", const QDateTime& erstellt = QDateTime(QDate(2021, 1, 1), QTime(8, 0))) {
        core::insertRecord(conn(), "VAKO015", Record{{"LfdNr", s.lfdNr}, {"LfdNr_VAKO010", s.objekt}, {"LfdNr_VAKO010_A", s.platz},
                                                     {"TreeTitle", titel}, {"BelegDat", s.beleg}, {"Betrag", s.betrag},
                                                     {"KostenArt", s.art}, {"Vorgang", "Vorgang"}, {"Vermoegen", s.vermoegen},
                                                     {"HHJahr", s.hhJahr}, {"ErstDat", erstellt}});
    }
    // Runs the overview query and keeps only the cost numbers in result order, so one comparison
    // checks filter and sorting together. Sorted by LfdNr the highest number comes first.
    QList<int> liste(const KostenAuswahl& a, KostenSortierung s = KostenSortierung::LfdNr) {
        const core::GridQuery q = kostenUebersicht(dm(), a, s);
        QList<int> out;
        for (const db::Row& r : conn().select(core::gridSql(q), q.binds)) out.append(r.toInt("LfdNr"));
        return out;
    }
    static KostenAuswahl jahr2021() {
        KostenAuswahl a;
        a.von = QDate(2021, 1, 1);
        a.bis = QDate(2021, 12, 31);
        return a;
    }
};

} // namespace

TEST_F(ObjektKosten, ListsTheJoinedRecordsDeletedAndOrphanedOnesLeftOutByCustomer) {
    kosten({1, 2, 1, QDate(2021, 3, 1), "10", "Kauf"});
    kosten({2, 4, 3, QDate(2021, 4, 1), "20", "Kauf"}, "Bank");
    kosten({3, 2, 1, QDate(2021, 5, 1), "30", "Kauf"});
    // Object 99 has to exist while cost 4 is inserted; it is removed afterwards to leave that cost
    // orphaned.
    testsupport::zeilenDa(conn(), "VAKO010", {99});
    kosten({4, 99, 1, QDate(2021, 5, 1), "40", "Kauf"});
    {
        const core::VerweiseUngeprueft alteDaten;   // its object is gone since, removed by hand as older versions did
        conn().execute("DELETE FROM VAKO010 WHERE LfdNr=?", {99});
    }
    conn().execute("UPDATE VAKO015 SET LoeDat=? WHERE LfdNr=?", {QDateTime(QDate(2021, 6, 1), QTime(9, 0)), 3});

    // Cost 3 drops out through its LoeDat and cost 4 through the missing object. The sum follows
    // the same rule: 10 + 20 = 30,00.
    EXPECT_EQ(liste(jahr2021()), (QList<int>{2, 1}));
    const UebersichtSummen su = kostenUebersichtSummen(dm(), jahr2021());
    EXPECT_EQ(betragText(su.gesamt), "30,00") << "the deleted record does not count";

    dm().GlMandSys = 1;
    testsupport::kundeWaehlen(dm(), 8);
    EXPECT_EQ(liste(jahr2021()), QList<int>{2});
    // With no single customer chosen, the list of permitted customers decides: "7" leaves the
    // swing's cost. Once that list is empty too, both costs return.
    dm().GlLfdNr001 = 0;
    dm().GlLiZugriff001 = QStringList{"7"};
    EXPECT_EQ(liste(jahr2021()), QList<int>{1});
    dm().GlLiZugriff001.clear();
    EXPECT_EQ(liste(jahr2021()).size(), 2);

    // The query is built twice with the same arguments, since the bound values must fit the
    // placeholders of the SQL. The first row is cost 2, the bench.
    const db::Row r = *conn().first(core::gridSql(kostenUebersicht(dm(), jahr2021(), KostenSortierung::LfdNr)),
                                    kostenUebersicht(dm(), jahr2021(), KostenSortierung::LfdNr).binds);
    // Place and kind of place come from object 3, the playground the cost names, and not from the
    // bench itself.
    EXPECT_EQ(r.str("Platz"), "Spielplatz Süd");
    EXPECT_EQ(r.str("Platzart"), "Bolzplatz");
    EXPECT_EQ(r.str("Objekt"), "Bank");
}

TEST_F(ObjektKosten, RangeEntryDateAndKindBoxes) {
    kosten({1, 2, 1, QDate(1999, 12, 31), "1", "Kauf"});
    // The entry times lie a minute apart on either side of midnight, so the filter for 10 May has
    // to take the whole day, up to 23:59, and nothing of the next.
    kosten({2, 2, 1, QDate(2021, 3, 1), "2", "Reparatur"}, "Nestschaukel", QDateTime(QDate(2021, 5, 10), QTime(23, 59)));
    kosten({3, 2, 1, QDate(2021, 7, 1), "3", "Prüfkosten"}, "Nestschaukel", QDateTime(QDate(2021, 5, 11), QTime(0, 0)));

    KostenAuswahl a;
    a.von = QDate(2000, 1, 1);   // no lower bound
    a.bis = QDate(2021, 3, 1);
    // Cost 1 of 31 December 1999 is listed although it lies before "von": 1 January 2000 counts as
    // open. Cost 2, dated exactly on "bis", shows that the upper end is included.
    EXPECT_EQ(liste(a), (QList<int>{2, 1}));
    a.von = QDate(2021, 3, 1);   // "bis" not later than "von": no upper bound
    // Both ends are now 1 March, so cost 3 of July appears, while cost 1 falls out because this
    // lower bound does count.
    EXPECT_EQ(liste(a), (QList<int>{3, 2}));

    a.nachEingabedatum = true;
    a.eingabeDat = QDate(2021, 5, 10);
    EXPECT_EQ(liste(a), QList<int>{2});

    KostenAuswahl k = jahr2021();
    // Empty boxes are ignored and case does not matter: "prüfkosten" finds "Prüfkosten". Several
    // filled boxes widen the choice, as the next check shows.
    k.kostenArten = QStringList{"", "prüfkosten", "", ""};   // only the second box filled
    EXPECT_EQ(liste(k), QList<int>{3});
    k.kostenArten = QStringList{"Reparatur", "", "", "Prüfkosten"};
    EXPECT_EQ(liste(k), (QList<int>{3, 2}));
}

TEST_F(ObjektKosten, BudgetYearOfAssetRelevantCosts) {
    kosten({1, 2, 1, QDate(2021, 1, 15), "1", "Kauf", 1, 2021});
    kosten({2, 2, 1, QDate(2021, 1, 15), "2", "Kauf", 1});
    kosten({3, 2, 1, QDate(2022, 1, 15), "3", "Kauf", 1, 2021});
    kosten({4, 2, 1, QDate(2021, 3, 15), "4", "Kauf", 1, 0});
    kosten({5, 2, 1, QDate(2021, 3, 15), "5", "Kauf", 1, 2020});
    kosten({6, 2, 1, QDate(2021, 3, 15), "6", "Kauf", 0});
    KostenAuswahl a = jahr2021();
    a.nurVermoegen = true;
    a.hhJahr = "2021";
    // Cost 3 is listed by its budget year 2021 although its document is from 2022. Cost 4 with
    // year 0 is in; cost 2 without a year, cost 5 of 2020 and cost 6, not asset-relevant, are out.
    // The sum is 1 + 3 + 4 = 8,00.
    EXPECT_EQ(liste(a), (QList<int>{4, 3, 1}));
    const UebersichtSummen su = kostenUebersichtSummen(dm(), a);
    EXPECT_EQ(betragText(su.gesamt), "8,00");
    EXPECT_EQ(betragText(su.vermoegen), "8,00");
    a.hhJahr.clear();   // an emptied year: every asset-relevant cost
    // Costs 1 to 5 come back, among them cost 3, whose document date lies outside the selected
    // range.
    EXPECT_EQ(liste(a).size(), 5);

    // An untouched selection does not restrict anything: 1 to 6 add up to 21,00, and without cost
    // 6 the asset-relevant part is 15,00.
    const UebersichtSummen alle = kostenUebersichtSummen(dm(), KostenAuswahl{});
    EXPECT_EQ(betragText(alle.gesamt), "21,00");
    EXPECT_EQ(betragText(alle.vermoegen), "15,00");
}

TEST_F(ObjektKosten, SortOrdersAndFilterLists) {
    kosten({1, 2, 1, QDate(2021, 3, 1), "1", "Kauf"});
    kosten({2, 4, 3, QDate(2021, 2, 1), "2", "Kauf"}, "Bank");
    kosten({3, 1, 1, QDate(2021, 4, 1), "3", "Kauf"}, "Spielplatz Nord");
    // Document dates run newest first: April, March, February.
    EXPECT_EQ(liste(jahr2021(), KostenSortierung::BelegDatum), (QList<int>{3, 1, 2}));
    // Names run ascending: on Nord the Nestschaukel (1) precedes Spielplatz Nord (3), then comes
    // the bench on Süd (2).
    EXPECT_EQ(liste(jahr2021(), KostenSortierung::PlatzObjektDatum), (QList<int>{1, 3, 2}));

    const QList<core::GridColumn> sp = kostenSpalten();
    const auto spalte = [&](const char* f) {
        for (const core::GridColumn& c : sp)
            if (c.field == f) return c;
        // An unknown field name gives an empty column, which then fails the comparison that uses
        // it.
        return core::GridColumn{};
    };
    EXPECT_EQ(kostenSpaltenOrdnung(spalte("Platz"), false), "Platz, Objekt");
    // DESC applies to a single term in SQL, so it has to follow each column of a compound order.
    EXPECT_EQ(kostenSpaltenOrdnung(spalte("Platz"), true), "Platz DESC, Objekt DESC");
    EXPECT_EQ(kostenSpaltenOrdnung(spalte("Platzart"), true), "p.ObjektKlasse DESC, Platz DESC, Objekt DESC");
    EXPECT_EQ(kostenSpaltenOrdnung(spalte("LfdNr"), false), "k.LfdNr");
    const core::GridQuery q = kostenUebersicht(dm(), jahr2021(), KostenSortierung::LfdNr);
    QList<int> sortiert;
    // The order passed to gridSql takes the place of the query's own. Descending by place and
    // object gives the bench on Süd, then Spielplatz Nord, then Nestschaukel.
    for (const db::Row& r : conn().select(core::gridSql(q, kostenSpaltenOrdnung(spalte("Platz"), true)), q.binds))
        sortiert.append(r.toInt("LfdNr"));
    EXPECT_EQ(sortiert, (QList<int>{2, 3, 1}));

    // Objects 1 and 4 have costs but an empty maker, which must not appear as an entry.
    EXPECT_EQ(kostenFilterListe(dm(), KostenFilterListe::Hersteller, QDate(2021, 1, 1), QDate(2021, 12, 31)), QStringList{"Holzbau"});
    // Each kind of place is listed once, sorted by name, although two costs belong to the
    // Kinderspielplatz.
    EXPECT_EQ(kostenFilterListe(dm(), KostenFilterListe::Platzart, QDate(2021, 1, 1), QDate(2021, 12, 31)),
              (QStringList{"Bolzplatz", "Kinderspielplatz"}));
    EXPECT_TRUE(kostenFilterListe(dm(), KostenFilterListe::Hersteller, QDate(2022, 1, 1), QDate(2022, 12, 31)).isEmpty());
    dm().GlMandSys = 1;
    testsupport::kundeWaehlen(dm(), 8);
    EXPECT_EQ(kostenFilterListe(dm(), KostenFilterListe::Platzart, QDate(2021, 1, 1), QDate(2021, 12, 31)), QStringList{"Bolzplatz"});
    EXPECT_EQ(kostenArtenDerSaetze(dm()), QStringList{"Kauf"});
}

TEST_F(ObjektKosten, TheChangePanelStoresABudgetYearOnlyWhenItDiffersAFailureSaysSo) {
    kosten({1, 2, 1, QDate(2021, 3, 1), "1", "Kauf"});
    // 2022 differs from the document's year 2021 and is therefore stored; the proposal for the
    // panel then returns it.
    ASSERT_TRUE(speichereKostenAenderung(dm(), 1, "Reparatur", true, "2022", QDate(2021, 3, 1)).ok());
    db::Row r = *conn().first("SELECT * FROM VAKO015 WHERE LfdNr=1");
    EXPECT_EQ(r.toInt("HHJahr"), 2022);
    EXPECT_EQ(r.toInt("Vermoegen"), 1);
    EXPECT_EQ(r.str("KostenArt"), "Reparatur");
    EXPECT_EQ(r.str("AendKenn"), "1");
    EXPECT_EQ(hhJahrVorschlag(r), "2022");
    // The year now equals the document's, so HHJahr goes back to NULL and replaces the stored
    // 2022. The proposal falls back to the year of BelegDat.
    ASSERT_TRUE(speichereKostenAenderung(dm(), 1, "Reparatur", false, "2021", QDate(2021, 3, 1)).ok());
    r = *conn().first("SELECT * FROM VAKO015 WHERE LfdNr=1");
    EXPECT_TRUE(r.isNull("HHJahr"));
    EXPECT_EQ(hhJahrVorschlag(r), "2021");

    // Without its table the update cannot succeed; the error has to come back as a failed result
    // with the fixed text, not as an exception.
    conn().execute("DROP TABLE VAKO015");
    const core::WriteResult f = speichereKostenAenderung(dm(), 1, "Kauf", false, "", QDate(2021, 3, 1));
    EXPECT_TRUE(f.isFailed());
    EXPECT_EQ(f.message, kKostenAenderungFehler);
}

TEST_F(ObjektKosten, TheExportFileMatchesTheFixtureByteForByte) {
    QTemporaryDir c;
    ASSERT_TRUE(c.isValid());
    qputenv("QUORVIK_DRIVE_C", c.path().toUtf8());
    kosten({1, 2, 1, QDate(2021, 1, 10), "1234.5", "Kauf", 1}, "Nestschaukel", QDateTime(QDate(2021, 1, 11), QTime(8, 30)));
    kosten({2, 1, 1, QDate(2021, 6, 15), "80", "Prüfkosten", 0, 2020}, "Spielplatz Nord", QDateTime(QDate(2021, 6, 15), QTime(9, 0)));
    kosten({3, 2, 1, QDate(2021, 2, 1), "5", "Kauf"});
    // The semicolon here and the quotes in the next text are characters with a meaning in a CSV
    // file, so the fixture also covers their escaping.
    conn().execute("UPDATE VAKO015 SET Vorgang=?, BelegNr=? WHERE LfdNr=1", {"Lieferung; Montage", QStringLiteral("R-1")});
    conn().execute("UPDATE VAKO015 SET Vorgang=?, BelegNr=?, AendDat=? WHERE LfdNr=?",{"Prüfung \"Haupt\"", QStringLiteral("R-2"), QDateTime(QDate(2021, 6, 16), QTime(10, 15, 30)), 2});
    // Cost 3 lies in the range but is marked deleted, so it must be missing from the file.
    conn().execute("UPDATE VAKO015 SET LoeDat=? WHERE LfdNr=?", {QDateTime(QDate(2021, 6, 1), QTime(9, 0)), 3});

    KostenAuswahl a;
    a.von = QDate(2021, 1, 1);
    a.bis = QDate(2021, 6, 15);
    const QString datei = kostenExportDatei(a.von, a.bis);
    // Both ends of the range go into the name as two-digit year, month and day: 1 January 2021
    // becomes 210101.
    EXPECT_EQ(datei, "C:\\JYMGmbH\\Kosten_210101_210615.csv");
    const core::GridQuery q = kostenUebersicht(dm(), a, KostenSortierung::LfdNr);
    QString pfad, fehler;
    EXPECT_FALSE(exportiereKosten(dm(), q, q.orderBy, kostenSpalten(), datei, &pfad, &fehler)) << "no folder yet";
    EXPECT_TRUE(fehler.contains("Kosten_210101_210615.csv"));

    // The folder is created in lower case while the export name spells it in mixed case. The
    // export must find it regardless and report the spelling on disk.
    ASSERT_TRUE(QDir(c.path()).mkdir("jymgmbh"));
    ASSERT_TRUE(exportiereKosten(dm(), q, q.orderBy, kostenSpalten(), datei, &pfad, &fehler)) << fehler.toStdString();
    EXPECT_EQ(pfad, c.path() + "/jymgmbh/Kosten_210101_210615.csv");
    EXPECT_EQ(testsupport::readAll(pfad), testsupport::readAll(QStringLiteral(QUORVIK_FIXTURES) + "/kosten_export.csv"));
    qunsetenv("QUORVIK_DRIVE_C");
}
