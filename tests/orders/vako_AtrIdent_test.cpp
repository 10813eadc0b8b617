/*
 * Runs the order selection in orders::atrident against a test database seeded with seven orders
 * that differ in status, year, category, kind, executor and customer, so that a filter leaves a
 * recognisable set of LfdNr values. An Auswahl and a fixed day go into SQL_VAKO061, and the
 * resulting query text and binds are executed on the test connection. The rows read back then feed
 * uebernehmen and zeilenStil. The last two tests work on the shared state of the data module
 * instead: choosing a customer rewrites its Gl fields, and the notice about an own database is
 * derived from them.
 */
#include "orders/vako_AtrIdent.h"

#include "core/DataModule.h"
#include "core/KundIdentErg.h"
#include "core/KundenPanel.h"
#include "core/Record.h"
#include "db/Connection.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"

#include <gtest/gtest.h>

using namespace orders::atrident;
using core::Record;

namespace {

// The year condition and the row colours depend on the current day. With a fixed 12 June 2024 the
// seeds of 2024 stay "this year" and those of 2023 stay outside it, whenever the tests run.
const QDate kHeute(2024, 6, 12);

class AtrIdent : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        // A fatal failure in the base set-up ends only that function, so without this check the
        // seeding would go on without a usable database.
        if (HasFatalFailure()) return;
        // The arguments after the category are kind, executor and customer: order 1 has kind 1,
        // executor 3 and customer 7.
        auftrag(1, "0 Inaktiv", 2024, "SPP-HU", 1, 3, 7);
        auftrag(2, "1 Aktiv", 2024, "SPP-QU", 1, 4, 7);
        auftrag(3, "2 Beendet²", 2024, "SPP-HU", 2, 3, 8);
        auftrag(4, "1 Aktiv", 2023, "SPP-HU", 2, 3, 7);
        auftrag(5, "0 Inaktiv", 2024, "WART", 0, 3, 7);   // no inspection order
        auftrag(6, "8  DAUER", 2024, "SPP-RKD", 0, 3, 8);
        auftrag(7, "1 Aktiv", 2024, "SPP-HYG", 5, 3, 7);
    }
    // The key doubles as the day of the planned start in January and of the planned end in
    // February. It must therefore stay a valid day in both months, and a higher key means a later
    // start within the same year.
    void auftrag(int lfdNr, const QString& status, int jahr, const QString& kat, int art, int ausf, int kunde) {
        // The running number is padded to five digits, so year 2024 and key 2 give "2024-00002".
        const QString nr = QStringLiteral("%1-%2").arg(jahr).arg(lfdNr, 5, 10, QLatin1Char('0'));
        testsupport::mitGenannten(conn(), "VAKO061",
                           Record{{"Mandant", 1}, {"LfdNr", lfdNr}, {"AtrNrS", nr}, {"TreeTitle", nr}, {"AtrJahr", jahr}, {"AtrNr", lfdNr},
                                  {"Status", status}, {"AtrKat", kat}, {"AtrArtKz", art}, {"AtrArt", "Art " + QString::number(art)},
                                  {"AtrBezeichnung", "Auftrag " + QString::number(lfdNr)}, {"Ausf_LfdNr", ausf},
                                  {"LfdNr_VAKO005", ausf}, {"Ausf_Name1", "Prüfer " + QString::number(ausf)},
                                  {"LfdNr_VAKO001", kunde}, {"StartDatum", QDate(jahr, 1, lfdNr)}, {"EndDatumPlan", QDate(jahr, 2, lfdNr)}});
    }
    // The keys are sorted here so that the comparisons depend on which orders are found and not on
    // the order of the query, which is checked separately.
    QList<int> liste(const Auswahl& a) {
        const core::GridQuery q = SQL_VAKO061(dm(), a, kHeute);
        QList<int> ids;
        for (const db::Row& r : conn().select(core::gridSql(q), q.binds)) ids << r.toInt("LfdNr");
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // Reads through the same query as the list, without status and year limits, so order 4 of 2023
    // can be fetched too. Each call queries afresh and sees updates made in between. An unknown
    // key, or order 5 with its category WART, records a failure and yields an empty row, and the
    // test runs on.
    db::Row zeile(int lfdNr) {
        Auswahl a;
        a.statusUnabhaengig = true;
        const core::GridQuery q = SQL_VAKO061(dm(), a, kHeute);
        for (const db::Row& r : conn().select(core::gridSql(q), q.binds))
            if (r.toInt("LfdNr") == lfdNr) return r;
        ADD_FAILURE() << "order " << lfdNr << " not listed";
        return {};
    }
};

} // namespace

TEST_F(AtrIdent, ListKeepsToThisYearsInspectionOrdersOfTheStatusAsked) {
    struct Fall {
        char status;
        bool unabhaengig;
        QList<int> erwartet;
    };
    // The status asked for is a choice of its own and not the digit that begins the stored text:
    // '1' finds "0 Inaktiv", '4' finds "2 Beendet²" and '6' finds "8  DAUER". Order 5 is expected
    // in none of the cases because of its category, and order 4 only where the year is lifted as
    // well.
    const Fall faelle[] = {
        {'3', false, {1, 2, 7}},          // this year's status 0 and 1
        {'1', false, {1}},                //
        {'4', false, {3}},                //
        {'6', false, {6}},                //
        {' ', false, {1, 2, 3, 6, 7}},    // no status condition, still this year
        {'3', true, {1, 2, 3, 4, 6, 7}},  // " Status-unabhängig": every year and state
    };
    for (const Fall& f : faelle) {
        Auswahl a;
        a.status = QLatin1Char(f.status);
        a.statusUnabhaengig = f.unabhaengig;
        EXPECT_EQ(liste(a), f.erwartet) << "status '" << f.status << "' unabhängig " << f.unabhaengig;
    }
    const core::GridQuery q = SQL_VAKO061(dm(), Auswahl{}, kHeute);
    const db::Rows rows = conn().select(core::gridSql(q), q.binds);
    ASSERT_FALSE(rows.isEmpty());
    // Order 7 starts on 7 January, one day after order 6, so it leads the list.
    EXPECT_EQ(rows.first().toInt("LfdNr"), 7) << "newest planned start first";
    EXPECT_EQ(anzahlText(0), "Kein Auftrag");
    EXPECT_EQ(anzahlText(1), "1 Auftrag");
    EXPECT_EQ(anzahlText(5), "5 Aufträge");
}

TEST_F(AtrIdent, ExecutorKindAndCustomerNarrowTheList) {
    // A fresh selection carries no status condition but keeps to this year. It is reset before the
    // next filter so that one condition is tested at a time.
    Auswahl a;
    a.ausfuehrender = 4;
    EXPECT_EQ(liste(a), (QList<int>{2}));
    a = Auswahl{};
    a.atrArt = QLatin1Char('S');
    // Order 7 has kind 5, while the other listed orders have kinds 0 to 2.
    EXPECT_EQ(liste(a), (QList<int>{7})) << "kinds 4 to 98 only";
    a = Auswahl{};
    a.kunde = 8;
    EXPECT_EQ(liste(a), (QList<int>{1, 2, 3, 6, 7})) << "outside tenant mode the customer is no filter";
    // The same customer 8 now narrows the list to its two orders, because the customer condition
    // depends on this flag.
    a.mandantenSystem = true;
    EXPECT_EQ(liste(a), (QList<int>{3, 6}));
    a.kunde = 0;   // "alle"
    EXPECT_EQ(liste(a), (QList<int>{1, 2, 3, 6, 7}));
}

TEST_F(AtrIdent, TakingAnOrderHandsBackItsFields) {
    // Order 2 is seeded with kind 1, executor 4 and customer 7. The status number comes from the
    // start of "1 Aktiv", and the letter Q follows from kind 1.
    const Ergebnis e = uebernehmen(zeile(2));
    EXPECT_EQ(e.Erg_AtrNrS, "2024-00002");
    EXPECT_EQ(e.Erg_LfdNr061, 2);
    EXPECT_EQ(e.Erg_LfdNrVAKO001, 7);
    EXPECT_EQ(e.Erg_AtrNrI, 2);
    EXPECT_EQ(e.Erg_AtrJahr, 2024);
    EXPECT_EQ(e.Erg_AtrMANr, 4);
    EXPECT_EQ(e.Erg_AtrArtKz, 1);
    EXPECT_EQ(e.Erg_AtrStatus, 1);
    EXPECT_EQ(e.Erg_PrfArt, QLatin1Char('Q'));
    EXPECT_EQ(e.Erg_Ausf, "Prüfer 4");
    EXPECT_EQ(e.Erg_StartPLAN, "02.01.2024");
    EXPECT_EQ(e.Erg_EndePLAN, "02.02.2024");
    // The seed writes no actual end date, and a missing date comes back as empty text.
    EXPECT_TRUE(e.Erg_EndeIST.isEmpty());
    EXPECT_EQ(e.Erg_DauerAtr, 0);
    EXPECT_EQ(uebernehmen(zeile(6)).Erg_DauerAtr, 1) << "kind 0 of category SPP-RKD";
    EXPECT_EQ(uebernehmen(zeile(6)).Erg_AtrStatus, 8);
    EXPECT_EQ(e.felder().value("Erg_PrfArt").toString(), "Q");

    // The binds go in order of the question marks: 7 is the kind and 2 the key. A NULL status must
    // give 0, and kind 7 a blank instead of a letter.
    conn().execute("UPDATE VAKO061 SET Status=NULL, AtrArtKz=? WHERE LfdNr=?", {7, 2});
    const Ergebnis ohne = uebernehmen(zeile(2));
    EXPECT_EQ(ohne.Erg_AtrStatus, 0);
    EXPECT_EQ(ohne.Erg_PrfArt, QLatin1Char(' '));
    // The position in the string is the kind number, so 0 gives R, 1 gives Q and 7 the blank.
    const char letters[] = "RQHBYWD ";
    for (int kz = 0; kz <= 7; ++kz) EXPECT_EQ(prfArt(kz), QLatin1Char(letters[kz])) << kz;
}

TEST_F(AtrIdent, RowsAreColouredByExecutorStartAndState) {
    // The row is read again on each call, so the update further down takes effect. An executor of
    // 0 means that no executor is filtered.
    const auto stil = [&](int lfdNr, int ausf) { return zeilenStil(zeile(lfdNr), ausf, kHeute); };
    EXPECT_EQ(stil(2, 3).farbe, QColor(166, 202, 240)) << "another executor than the filter";
    EXPECT_TRUE(stil(2, 3).kursiv);
    EXPECT_EQ(stil(2, 0).farbe, QColor(128, 0, 0)) << "not started, planned start long past";
    // Order 6 was due to start on 6 January and is just as late as order 2, yet it gets the colour
    // of its own state.
    EXPECT_EQ(stil(6, 0).farbe, QColor(128, 0, 128));
    // An actual end date outweighs the late start: the same order changes from dark red to green.
    conn().execute("UPDATE VAKO061 SET EndDatumTats=? WHERE LfdNr=?", {QDate(2024, 3, 1), 2});
    EXPECT_EQ(stil(2, 0).farbe, QColor(0, 128, 0));
}

TEST_F(AtrIdent, SideListShowsThePlaygroundsOfTheOrder) {
    // All three objects are linked to the order, but "Schaukel", of kind 2 in group 100, gets no
    // row of its own.
    for (const auto& [nr, gr, art, bez] : {std::tuple{100, 100, 1, "Stadtpark"}, {101, 100, 2, "Schaukel"}, {200, 200, 1, "Auenpark"}}) {
        testsupport::mitGenannten(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", nr}, {"Gruppe", gr}, {"ObjektArt", art}, {"ObjektBezeichnung", bez}});
        testsupport::mitGenannten(conn(), "VAKO051", Record{{"Mandant", 1}, {"LfdNr", nr}, {"AtrNrS", "2024-00002"}, {"LfdNr_VAKO010", nr}});
    }
    const core::GridQuery q = SQL_VAKO051(dm(), "2024-00002");
    const db::Rows rows = conn().select(core::gridSql(q), q.binds);
    ASSERT_EQ(rows.size(), 2);
    // Sorted by name: Auenpark comes first although its key 200 is the higher one.
    EXPECT_EQ(rows[0].str("Platz"), "Auenpark");
    EXPECT_EQ(rows[1].str("Platz"), "Stadtpark");
    EXPECT_EQ(platzTitel(1), "1 Platz");
    EXPECT_EQ(platzTitel(2), "2 Plätze");
}

TEST_F(AtrIdent, ChoosingACustomerChangesAllItsFieldsAndTheMainPanelFollows) {
    QStringList panel;
    // The hook holds a reference to the local list, so it has to be removed before the test ends.
    // A later call would otherwise write into a list that is gone.
    core::setKundenPanelHook([&panel](const QString& t) { panel << t; });
    dm().GlMandSys = 1;
    testsupport::kundeWaehlen(dm(), 7);
    dm().GlKdNr = "K7";
    dm().GlKName1 = "Stadt";
    dm().GlKName2 = "Bonn";
    dm().GlExtDBNr = "3";
    dm().Gl_ObjLfdNr = 55;

    // An empty result leaves the customer fields alone but still refreshes the panel, which is
    // where the first entry "[7/K7]  Stadt Bonn " comes from.
    kundeGewaehlt(dm(), core::KundIdentErg{});   // the search cancelled
    EXPECT_EQ(dm().GlLfdNr001, 7);
    EXPECT_EQ(dm().GlKdNr, "K7");
    EXPECT_EQ(dm().GlExtDBNr, "3");
    EXPECT_EQ(dm().Gl_ObjLfdNr, 55);

    core::KundIdentErg e;
    e.Erg_LfdNr = 8;
    e.Erg_KdNR = "K8";
    e.Erg_SName = "KOELN";
    e.Erg_Name1 = "Stadt";
    e.Erg_name2 = "Köln";
    e.erg_ort = "Köln";
    kundeGewaehlt(dm(), e);
    EXPECT_EQ(dm().GlLfdNr001, 8);
    EXPECT_EQ(dm().GlKdNr, "K8");
    EXPECT_EQ(dm().GlSuchName, "KOELN");
    EXPECT_EQ(dm().GlKOrt, "Köln");
    EXPECT_TRUE(dm().GlExtDBNr.isEmpty()) << "the previous customer's own database goes with it";
    EXPECT_EQ(dm().Gl_ObjLfdNr, 0);
    EXPECT_EQ(panel, (QStringList{"[7/K7]  Stadt Bonn ", "[8/K8]  Stadt Köln "}));

    // Without an active customer the panel shows its fixed text, even though the name fields are
    // still filled.
    dm().GlLfdNr001 = 0;
    kundeGewaehlt(dm(), core::KundIdentErg{});
    EXPECT_EQ(panel.last(), "noch kein aktiver Kunde ");
    core::setKundenPanelHook({});
}

// The notice needs both tenant mode and a database number. An ExtDBNr of "0" counts as no own
// database, just like an empty one.
TEST_F(AtrIdent, OwnDatabaseOfTheCustomerIsNotedBeforeTaking) {
    dm().GlKName1 = "Stadt";
    dm().GlKName2 = "Bonn";
    dm().GlExtDBNr = "3";
    EXPECT_TRUE(eigeneDatenbankHinweis(dm()).isEmpty()) << "outside tenant mode";
    dm().GlMandSys = 1;
    EXPECT_EQ(eigeneDatenbankHinweis(dm()), "HINWEIS\r\n\r\nDie Objekt-Daten des Kunden\r\n Stadt\r\n Bonn\r\nbefinden sich in dessen eigener "
                                            "Datenbank.\r\n\r\n-> Daten sind nicht bearbeitbar!");
    dm().GlExtDBNr = "0";
    EXPECT_TRUE(eigeneDatenbankHinweis(dm()).isEmpty());
}
