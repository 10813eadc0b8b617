/*
 * Checks the query builders behind the report request by running their statements on a seeded
 * database and comparing the numbers they return. A context taken from dm() carries client mode
 * and customer, a selection carries period, order, classes and presets, and a builder turns them
 * into a GridQuery of statement, bind values and key column. Many seeds sit just inside or just
 * outside a filter, so that a dropped condition shows as an extra or a lacking number. Two tables
 * of cases go through the builders; further tests cover counting and paging, a customer's own
 * database, the printed report and the class ranges.
 */
#include "reports/SPP_Bericht_Anf.h"

#include "core/DataModule.h"
#include "core/Record.h"
#include "core/Vako_Tables.h"
#include "platform/MessageService.h"
#include "report/PdfProbe.h"
#include "reports/SPP_Bericht.h"
#include "db/Resolver.h"
#include "db/Schema.h"
#include "db/Connection.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <functional>

using namespace reports;
using core::Record;

namespace {

// Without a time the result is midnight, the first instant of the day, which the seeds use for the
// edges of a period.
QDateTime um(int y, int m, int d, int h = 0, int min = 0) { return QDateTime(QDate(y, m, d), QTime(h, min)); }

// Tenant 1: playground 100 "Nord" (customer 5) with object 101, a deleted object 102 and a removed one 103;
// playground 200 "Süd" (customer 6) with object 201; a deleted playground 400. Tenant 2: playground 300
// with object 301. Findings sit on both edges of March 2024; order "A-1" exists in both tenants.
class AnfListen : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        auto objekt = [&](int nr, int gruppe, int art, const char* name, int mandant, int kunde, int fk, Record extra = {}) {
            Record r{{"Mandant", mandant}, {"LfdNr", nr}, {"Gruppe", gruppe}, {"ObjektArt", art}, {"TreeTitle", QString::fromUtf8(name)},
                     {"ObjektBezeichnung", QString::fromUtf8(name)}, {"LfdNr_VAKO001", kunde}, {"Fehlerklasse", fk},
                     {"ObjektKlasse", art == 1 ? "SPP" : "GER"}};
            // The extra fields are set after the basic ones, so a call can add a mark such as
            // LoeDat without a parameter of its own.
            for (int i = 0; i < extra.size(); ++i) r.set(extra.fields().at(i), extra.values().at(i));
            testsupport::mitGenannten(conn(), "VAKO010", r);
        };
        objekt(100, 100, 1, "Nord", 1, 5, 4);
        objekt(101, 100, 2, "Schaukel", 1, 5, 4, Record{{"ObjektKlassenId", 33}});
        objekt(102, 100, 2, "Rutsche", 1, 5, 4, Record{{"LoeDat", um(2024, 1, 1)}, {"ObjektKlassenId", 33}});
        // A removed object has no LoeDat but Dauer_Entf and EntferntDat instead. A list of
        // standing objects has to test for both states, or either 102 or 103 would slip in.
        objekt(103, 100, 2, "Wippe", 1, 5, 4, Record{{"Dauer_Entf", 9}, {"EntferntDat", QDate(2024, 1, 2)}});
        // Süd has class 1 while its bench has class 4. A class filter on the playground therefore
        // gives a different result from one on the object or its finding.
        objekt(200, 200, 1, "Süd", 1, 6, 1);
        objekt(201, 200, 2, "Bank", 1, 6, 4, Record{{"ObjektKlassenId", 33}});
        // Tenant 2 uses the same object class 33 and the same order number "A-1" as tenant 1, so a
        // list that does not check the tenant brings in 300 or 301.
        objekt(300, 300, 1, "Fremd", 2, 7, 5);
        objekt(301, 300, 2, "Fremde Schaukel", 2, 7, 4, Record{{"ObjektKlassenId", 33}});
        objekt(400, 400, 1, "Alt", 1, 5, 4, Record{{"LoeDat", um(2023, 5, 5)}});
        testsupport::mitGenannten(conn(), "VAKO033", Record{{"LfdNr", 33}, {"Gruppe", 33}, {"Klasse", "Schaukeln"}, {"Mandant", 1}});

        auto befund = [&](int nr, int objekt, int mandant, int kunde, const QDateTime& datum, int fk, const char* auftrag,
                          const char* art = "HU", Record extra = {}) {
            // Both date fields get the same value, and so do both class fields, so the expected
            // numbers do not depend on which of the two a list reads.
            Record r{{"Mandant", mandant}, {"LfdNr", nr}, {"LfdNr_VAKO010", objekt}, {"LfdNr_VAKO001", kunde}, {"Prf_Datum", datum},
                     {"Letzt_Dat", datum}, {"Letzt_FK", fk}, {"Fehlerklasse", fk}, {"Befund_Art", art}, {"Kurztext", QString("Befund %1").arg(nr)}};
            // A finding without an order gets no AtrNrS at all, rather than an empty one.
            if (*auftrag) r.set("AtrNrS", auftrag);
            for (int i = 0; i < extra.size(); ++i) r.set(extra.fields().at(i), extra.values().at(i));
            testsupport::mitGenannten(conn(), "VAKO020", r);
        };
        // At 18:00 on 31 March this finding would be lost if the end date were compared as
        // midnight of that day. Finding 1009, at midnight of 1 April, must stay out, so the period
        // has to end just before the next day begins.
        befund(1001, 101, 1, 5, um(2024, 3, 31, 18), 4, "A-1");      // evening of the last day
        // Outside March but part of order "A-1": the lists by period leave it out, while
        // befundeImAuftrag returns it.
        befund(1002, 101, 1, 5, um(2024, 2, 29, 20), 5, "A-1");      // evening of the day before
        befund(1003, 102, 1, 5, um(2024, 3, 10), 4, "");             // deleted object
        befund(1004, 103, 1, 5, um(2024, 3, 10), 4, "");             // removed object
        befund(1005, 100, 1, 5, um(2024, 3, 1), 3, "A-1");           // the playground's header at midnight
        // The one finding of kind BM in tenant 1, and it has no order. The citizen report cases
        // therefore expect 1006 even where an order is selected.
        befund(1006, 201, 1, 6, um(2024, 3, 15), 4, "", "BM");
        befund(1007, 301, 2, 7, um(2024, 3, 15), 4, "A-1", "BM");    // other tenant
        // No other finding has class 6, so a range of 6 to 6 gives a playground only if the
        // deletion mark is ignored.
        befund(1008, 101, 1, 5, um(2024, 3, 15), 6, "A-1", "HU", Record{{"LoeDat", um(2024, 3, 20)}});
        befund(1009, 101, 1, 5, um(2024, 4, 1), 4, "");              // the day after
        befund(1010, 300, 2, 7, um(2024, 3, 2), 5, "A-1");           // other tenant's header

        // The status is a QVariant so that a content row can have none, as the swing's row below.
        auto inhalt = [&](int nr, int mandant, int objekt, int gruppe, int art, int kunde, int ordnung, QVariant status,
                          const QDateTime& datum) {
            testsupport::mitGenannten(conn(), "VAKO051",
                               Record{{"Mandant", mandant}, {"LfdNr", nr}, {"AtrNrS", "A-1"}, {"LfdNr_VAKO010", objekt},
                                      {"Gruppe_VAKO010", gruppe}, {"ObjektArt", art}, {"LfdNr_VAKO001", kunde}, {"OrdnungsNr", ordnung},
                                      {"AtrStatus", status}, {"PrfDatum", datum}, {"LfdNr_VAKO061", 61}});
        };
        // In the cases below status 2 counts as unprinted and status 3, on Süd, as printed.
        inhalt(1, 1, 100, 100, 1, 5, 4, 2, um(2024, 3, 31, 17));
        inhalt(2, 1, 101, 100, 2, 5, 4, QVariant(), um(2024, 3, 31, 17));
        // Inspected at 22:00 on 29 February: outside March, but inside a period of that one day,
        // which has to reach to its end.
        inhalt(3, 1, 200, 200, 1, 6, 1, 3, um(2024, 2, 29, 22));
        // Rated 5 under the same order number in tenant 2. It would turn up among the serious
        // defects, where the expected list is empty, if the tenant were not checked.
        inhalt(4, 2, 300, 300, 1, 7, 5, 2, um(2024, 3, 31, 17));
    }

    // kunde > 0: client mode with that customer; -1: client mode without one
    AnfKontext kontext(int kunde = 0) {
        // Writes both fields on each call, so no customer is left over from the case before. 5
        // gives mode 1 with customer 5, -1 gives mode 1 with customer 0, and 0 gives mode 0 with
        // customer 0.
        dm().GlMandSys = kunde != 0 ? 1 : 0;
        dm().GlLfdNr001 = std::max(kunde, 0);
        return anfKontext(dm());
    }
    // The common starting point of the cases: March 2024 with both days included, and the defaults
    // of AnfAuswahl for the rest.
    static AnfAuswahl maerz() {
        AnfAuswahl a;
        a.von = QDate(2024, 3, 1);
        a.bis = QDate(2024, 3, 31);
        return a;
    }
    // Collects one column in the order the query returns it, so the expected lists fix the sorting
    // too. The column is a parameter because the lists name their number differently, for example
    // lfdnr_vako010, objnr or prfnr.
    QList<int> liste(const core::GridQuery& q, const char* feld) {
        QList<int> r;
        for (const db::Row& z : zeilen(conn(), q)) r << z.toInt(QString::fromLatin1(feld));
        return r;
    }
};

// One row of a case table: waehle changes the March selection, liste builds the query from it, and
// the values of the column feld must equal erwartet. The name is printed when they differ.
struct Fall {
    const char* name;
    int kunde;                                                         // client mode with this customer, 0: none
    std::function<void(AnfAuswahl&)> waehle;
    // Takes a builder directly as well as a lambda that adds further arguments, such as the
    // playground number.
    std::function<core::GridQuery(const AnfKontext&, const AnfAuswahl&)> liste;
    const char* feld;
    QList<int> erwartet;
};

using Q = core::GridQuery;
using K = const AnfKontext&;
using A = const AnfAuswahl&;
// For cases that run with the March selection as it is.
auto nichts = [](AnfAuswahl&) {};

// The playgrounds of the left tree per list kind.
TEST_F(AnfListen, PlaygroundListsPerKind) {
    // Two rules are easy to miss here. plaetzeMitBefunden filters by the class of the playground:
    // Süd has class 1 and is missing from the defects, although finding 1006 on its bench has
    // class 4. plaetzeMitBefundenDesAuftrags goes by the findings instead: with 5 to 6, Nord,
    // itself of class 4, appears because of finding 1002 on its swing. In the lists of order
    // content, class choice 3 means 3 to 4 and so finds Nord with its OrdnungsNr 4, while choice 4
    // means 5 to 6 and finds nothing in this tenant.
    const Fall faelle[] = {
        {"playground list: own tenant, deleted playground left out", 0, nichts, platzListe, "lfdnr_vako010", {100, 200}},
        {"playground list in client mode", 5, nichts, platzListe, "lfdnr_vako010", {100}},
        {"playground list in client mode without a customer", -1, nichts, platzListe, "lfdnr_vako010", {}},
        {"order content in client mode without a customer", -1, [](AnfAuswahl& a) { a.auftrag = "A-1"; }, auftragsPlaetze,
         "lfdnr_vako010", {}},
        {"playground list preset playground", 0, [](AnfAuswahl& a) { a.platz = 200; }, platzListe, "lfdnr_vako010", {200}},
        {"with findings, defects (3-6)", 0, nichts, plaetzeMitBefunden, "lfdnr_vako010", {100}},
        {"with findings, all classes", 0, [](AnfAuswahl& a) { a.klasse = 0; }, plaetzeMitBefunden, "lfdnr_vako010", {100, 200}},
        {"with findings, citizen reports", 0, [](AnfAuswahl& a) { a.klasse = 0; a.art = 'B'; }, plaetzeMitBefunden, "lfdnr_vako010", {200}},
        {"with findings, client mode", 6, [](AnfAuswahl& a) { a.klasse = 0; }, plaetzeMitBefunden, "lfdnr_vako010", {200}},
        {"with findings, one day takes its whole day", 0,
         [](AnfAuswahl& a) { a.klasse = 0; a.von = a.bis = QDate(2024, 4, 1); }, plaetzeMitBefunden, "lfdnr_vako010", {100}},
        {"with findings, the evening before is outside", 0,
         [](AnfAuswahl& a) { a.klasse = 0; a.von = QDate(2024, 2, 1); a.bis = QDate(2024, 2, 28); }, plaetzeMitBefunden, "lfdnr_vako010", {}},
        {"with findings, none for findings of deleted or removed objects only", 0,
         [](AnfAuswahl& a) { a.klasse = 0; a.von = a.bis = QDate(2024, 3, 10); }, plaetzeMitBefunden, "lfdnr_vako010", {}},
        {"with findings, none for a deleted finding", 0,
         [](AnfAuswahl& a) { a.klasse = 0; a.von = a.bis = QDate(2024, 3, 15); }, plaetzeMitBefunden, "lfdnr_vako010", {200}},
        {"order content", 0, [](AnfAuswahl& a) { a.auftrag = "A-1"; }, auftragsPlaetze, "lfdnr_vako010", {100, 200}},
        {"order content, client mode", 5, [](AnfAuswahl& a) { a.auftrag = "A-1"; }, auftragsPlaetze, "lfdnr_vako010", {100}},
        {"order content, unprinted", 0, [](AnfAuswahl& a) { a.auftrag = "A-1"; a.statusPanel = true; a.status = 0; }, auftragsPlaetze,
         "lfdnr_vako010", {100}},
        {"order content, printed", 0, [](AnfAuswahl& a) { a.auftrag = "A-1"; a.statusPanel = true; a.status = 1; }, auftragsPlaetze,
         "lfdnr_vako010", {200}},
        {"order content, serious defects", 0, [](AnfAuswahl& a) { a.auftrag = "A-1"; a.klassenPanel = true; a.klasse = 4; },
         auftragsPlaetze, "lfdnr_vako010", {}},
        {"order content, slight defects", 0, [](AnfAuswahl& a) { a.auftrag = "A-1"; a.klassenPanel = true; a.klasse = 3; },
         auftragsPlaetze, "lfdnr_vako010", {100}},
        {"dated order content, March", 0, nichts, datierteAuftragsPlaetze, "lfdnr_vako010", {100}},
        {"dated order content, one day", 0, [](AnfAuswahl& a) { a.von = a.bis = QDate(2024, 2, 29); }, datierteAuftragsPlaetze,
         "lfdnr_vako010", {200}},
        {"dated order content with an order ignores the period", 0,
         [](AnfAuswahl& a) { a.auftrag = "A-1"; a.von = a.bis = QDate(2020, 1, 1); }, datierteAuftragsPlaetze, "lfdnr_vako010", {100, 200}},
        {"playgrounds of the order by district", 0, [](AnfAuswahl& a) { a.auftrag = "A-1"; a.sort = 4; }, plaetzeDesAuftrags,
         "lfdnr_vako010", {100, 200}},
        {"playgrounds with findings of the order", 0, [](AnfAuswahl& a) { a.auftrag = "A-1"; }, plaetzeMitBefundenDesAuftrags,
         "lfdnr_vako010", {100}},
        {"playgrounds with findings of the order: an object's finding in the class range counts", 0,
         [](AnfAuswahl& a) { a.auftrag = "A-1"; a.klassenPanel = true; a.stufeVon = 5; a.stufeBis = 6; }, plaetzeMitBefundenDesAuftrags,
         "lfdnr_vako010", {100}},
        {"playgrounds with findings of the order: a deleted finding does not", 0,
         [](AnfAuswahl& a) { a.auftrag = "A-1"; a.klassenPanel = true; a.stufeVon = 6; a.stufeBis = 6; }, plaetzeMitBefundenDesAuftrags,
         "lfdnr_vako010", {}},
        {"order content list", 0, [](AnfAuswahl& a) { a.auftrag = "A-1"; }, auftragsInhalt, "lfdnr_vako010", {100, 200}},
        {"order content list of a special order", 0, [](AnfAuswahl& a) { a.auftrag = "A-1"; a.sonderAuftrag = true; }, auftragsInhalt,
         "objnr", {100, 101, 200}},
    };
    for (const Fall& f : faelle) {
        // Made anew for each case, so that a change made by waehle does not reach the next one.
        AnfAuswahl a = maerz();
        f.waehle(a);
        const AnfKontext k = kontext(f.kunde);
        EXPECT_EQ(liste(f.liste(k, a), f.feld), f.erwartet) << f.name;
    }
}

// The objects or findings of one playground in the right tree.
TEST_F(AnfListen, RowsOfAPlaygroundPerKind) {
    // Playground number 0 stands for all playgrounds the context allows. befundeImAuftrag ignores
    // the period, so 1002 of 29 February appears, and it puts the playground's own finding 1005
    // first; a range of 3 to 4 then drops 1002 with its class 5. objekteDesPlatzes keeps deleted
    // and removed objects and sorts by name, Rutsche, Schaukel, Wippe, which gives 102, 101, 103;
    // with mitPlatz the playground's own row goes before them.
    const Fall faelle[] = {
        {"playground's objects: standing ones with the playground", 0, nichts, [](K k, A) { return platzObjekte(k, 100); }, "LfdNr",
         {100, 101}},
        {"findings of the playground in the period, every class", 0, [](AnfAuswahl& a) { a.klassenPanel = true; a.klasse = 0; },
         [](K k, A a) { return befundeDesPlatzes(k, a, 100); }, "LfdNr", {1001, 1005}},
        {"findings of all playgrounds of the tenant", 0, [](AnfAuswahl& a) { a.klassenPanel = true; a.klasse = 0; },
         [](K k, A a) { return befundeDesPlatzes(k, a, 0); }, "LfdNr", {1001, 1005, 1006}},
        {"findings of all playgrounds in client mode", 6, [](AnfAuswahl& a) { a.klassenPanel = true; a.klasse = 0; },
         [](K k, A a) { return befundeDesPlatzes(k, a, 0); }, "LfdNr", {1006}},
        {"citizen reports ignore the order", 0, [](AnfAuswahl& a) { a.art = 'B'; a.auftrag = "A-1"; },
         [](K k, A a) { return befundeDesPlatzes(k, a, 0); }, "LfdNr", {1006}},
        {"findings of the playground in the order", 0, [](AnfAuswahl& a) { a.auftrag = "A-1"; a.art = 'E'; },
         [](K k, A a) { return befundeImAuftrag(k, a, 100); }, "prfnr", {1005, 1002, 1001}},
        {"findings in the order, class range", 0,
         [](AnfAuswahl& a) { a.auftrag = "A-1"; a.art = 'M'; a.stufeVon = 3; a.stufeBis = 4; },
         [](K k, A a) { return befundeImAuftrag(k, a, 100); }, "prfnr", {1005, 1001}},
        {"objects of the playground in the order", 0, [](AnfAuswahl& a) { a.auftrag = "A-1"; },
         [](K k, A a) { return objekteImAuftrag(k, a, 100); }, "LfdNr", {100, 101}},
        {"objects of the playground in the order, client mode of another customer", 6, [](AnfAuswahl& a) { a.auftrag = "A-1"; },
         [](K k, A a) { return objekteImAuftrag(k, a, 100); }, "LfdNr", {}},
        {"objects of the playground, deleted and removed ones too", 0, nichts,
         [](K k, A a) { return objekteDesPlatzes(k, a, 100); }, "LfdNr", {102, 101, 103}},
        {"objects of the playground with its own row", 0, [](AnfAuswahl& a) { a.mitPlatz = true; },
         [](K k, A a) { return objekteDesPlatzes(k, a, 100); }, "LfdNr", {100, 102, 101, 103}},
        {"objects of a class: own tenant only", 0, nichts, [](K k, A) { return objekteDerKlassen(k, {33}); }, "LfdNr", {101, 201}},
        {"objects of a class in client mode", 5, nichts, [](K k, A) { return objekteDerKlassen(k, {33}); }, "LfdNr", {101}},
        {"no class, no object", 0, nichts, [](K k, A) { return objekteDerKlassen(k, {}); }, "LfdNr", {}},
        {"objects of the special order", 0, nichts, [](K k, A) { return objekteDesSonderauftrags(k, "A-1", true, 0); }, "LfdNr", {101}},
        {"objects of the special order, another playground", 0, nichts,
         [](K k, A) { return objekteDesSonderauftrags(k, "A-1", true, 200); }, "LfdNr", {}},
    };
    for (const Fall& f : faelle) {
        AnfAuswahl a = maerz();
        f.waehle(a);
        const AnfKontext k = kontext(f.kunde);
        EXPECT_EQ(liste(f.liste(k, a), f.feld), f.erwartet) << f.name;
    }
}

TEST_F(AnfListen, EveryListCountsAndPagesAsTheGridReadsIt) {
    // the grid counts with COUNT(*) around the statement and pages with LIMIT: every statement must allow both
    AnfAuswahl a = maerz();
    // Order, class and status panel are all set, so that the conditions and bind values they add
    // are part of the statements tried here.
    a.auftrag = "A-1";
    a.klassenPanel = a.statusPanel = true;
    const AnfKontext k = kontext();
    for (const Q& q : {platzListe(k, a), plaetzeMitBefunden(k, a), auftragsPlaetze(k, a), datierteAuftragsPlaetze(k, a),
                       plaetzeDesAuftrags(k, a), plaetzeMitBefundenDesAuftrags(k, a), auftragsInhalt(k, a), platzObjekte(k, 100),
                       befundeDesPlatzes(k, a, 100), befundeImAuftrag(k, a, 100), objekteImAuftrag(k, a, 100),
                       objekteDesPlatzes(k, a, 100), objekteDerKlassen(k, {33}), objekteDesSonderauftrags(k, "A-1", false, 100)}) {
        // As a subquery the statement must be complete in itself, and its bind values must fit its
        // placeholders in number and order.
        const int n = conn().scalar("SELECT COUNT(*) FROM (" + q.sql + ") g", q.binds).toInt();
        const db::Rows alle = zeilen(conn(), q);
        EXPECT_EQ(n, alle.size()) << q.sql.toStdString();
        // The two values for LIMIT and OFFSET go last, because their placeholders stand at the end
        // of the statement. A page of 50 is larger than the seeded data, so the first page has to
        // hold all rows.
        const db::Rows seite = conn().select(core::gridSql(q) + " LIMIT ? OFFSET ?", q.binds + QVariantList{50, 0});
        EXPECT_EQ(seite.size(), alle.size());
        // The key column has to be among the selected ones, or a row could not be identified by
        // it.
        for (const db::Row& r : alle) EXPECT_TRUE(r.has(q.key)) << q.key.toStdString();
    }
}

// A customer with a database of its own: playgrounds, objects and findings come from there, the order's
// content from the connected database, named by the order's number there.
TEST_F(AnfListen, ACustomersOwnDatabaseGivesTheObjectsAndTheConnectedOneTheContent) {
    db::Resolver res(conn());
    const QString name = uniqueName("VAKO");
    res.createDatabase(name);
    // Only objects and findings are copied. The order content in VAKO051 stays in the connected
    // database, so a list of an order has to join across both.
    for (const char* t : {"VAKO010", "VAKO020"}) {
        db::createTable(conn(), *core::vakoTable(t), res.inDatabase(name, t));
        QStringList namen;
        for (const db::ColumnDef& c : core::vakoTable(t)->columns) namen << c.name;
        // The same column list is used on both sides of the INSERT, so values land under their own
        // names whatever the column order of the two tables is. Only rows of customer 5 are taken
        // over, which leaves playground 200 behind.
        const QString spalten = namen.join(',');
        conn().execute("INSERT INTO " + res.inDatabase(name, t) + " (" + spalten + ") SELECT " + spalten + " FROM " + t + " WHERE LfdNr_VAKO001=?", {5});
    }
    // The two prefixes make the source visible: a name from the customer's database starts with
    // "Fern ", one from the connected database with "Hier ".
    conn().execute("UPDATE " + res.inDatabase(name, "VAKO010") + " SET TreeTitle=? || TreeTitle", {QStringLiteral("Fern ")});
    conn().execute("UPDATE VAKO010 SET TreeTitle=? || TreeTitle", {QStringLiteral("Hier ")});
    // The part of the name after its first five characters goes into GlExtDBNr. It has to be set
    // before kontext builds the context, which is where eigeneDb comes from.
    dm().GlExtDBNr = name.mid(5);
    const AnfKontext k = kontext(5);
    EXPECT_TRUE(k.eigeneDb);
    AnfAuswahl a = maerz();
    EXPECT_EQ(liste(platzListe(k, a), "lfdnr_vako010"), QList<int>{100});
    EXPECT_EQ(zeilen(conn(), platzListe(k, a)).first().str("platzname"), "Fern Nord");
    a.klassenPanel = true;
    a.klasse = 0;
    EXPECT_EQ(liste(befundeDesPlatzes(k, a, 100), "LfdNr"), (QList<int>{1001, 1005}));
    // The customer's number for the order differs from the one in the connected database. The
    // content rows know only "A-1", so a query that used auftrag instead of auftragOrg would find
    // no playground.
    a.auftrag = "kundenintern";
    a.auftragOrg = "A-1";
    EXPECT_EQ(liste(plaetzeDesAuftrags(k, a), "lfdnr_vako010"), QList<int>{100});   // 200 is not in its database
}

// The rows of the inspection report as the request hands them to the report form, printed as PDF.
TEST_F(AnfListen, TheInspectionReportPrintsTheFindingsOfThePlaygroundInTheOrder) {
    platform::ScriptedMessages msgs;
    testsupport::mitGenannten(conn(), "VAKO013", Record{{"Mandant", 1}, {"LfdNr", 1}, {"Name1", "Prüfdienst Nord GmbH"}});
    AnfAuswahl a = maerz();
    a.art = 'E';
    a.auftrag = "A-1";
    // Selected by order and playground, so the period below is handed to the report as text and
    // does not narrow the rows.
    const core::GridQuery q = befundeImAuftrag(kontext(), a, 100);
    // The query goes over as a map of statement and bind values, the same form the dialog passes
    // to this window as its first argument.
    TFrmSPP_Bericht f(dm(), QVariantMap{{"sql", core::gridSql(q)}, {"binds", q.binds}}, 'E', "", "01.03.2024", "31.03.2024", "A-1", 100,
                      "31.03.2024", "", "", BerichtArt::Bericht);
    ASSERT_TRUE(f.gelesen());
    // The findings 1005, 1002 and 1001. The second dates from 29 February and still belongs,
    // because the order decides and not the period.
    EXPECT_EQ(f.zeilen().size(), 3);
    // Removes its folder when it goes out of scope, so it has to live until the text of the PDF
    // has been read.
    QTemporaryDir d;
    const QString pdf = d.filePath("bericht.pdf");
    QString grund;
    // grund takes the reason when writing fails, and the assertion prints it. Without a file there
    // is no text to check, so the test stops here.
    ASSERT_TRUE(f.pdfSchreiben(platform::dateiImOrdner(d.path(), "bericht.pdf"), &grund)) << grund.toStdString();
    const QString text = pdfprobe::text(pdf);
    for (const char* befund : {"Befund 1005", "Befund 1002", "Befund 1001"}) EXPECT_TRUE(text.contains(befund)) << befund;
    EXPECT_FALSE(text.contains("Befund 1008"));   // deleted
}

TEST(AnfKlassen, RangesOfTheClassChoice) {
    // The index is the position in the class choice, the pair its lowest and highest class, both
    // included. 0 covers all classes with 0 to 8, 3 and 4 split the defects into 3 to 4 and 5 to
    // 6, and 5 runs from 3 up to 8. The form test sees entry 1 as "1" in both prf_stat_von and
    // prf_stat_bis.
    const std::pair<int, int> erwartet[] = {{0, 8}, {1, 1}, {2, 2}, {3, 4}, {5, 6}, {3, 8}};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(klassenBereich(i), erwartet[i]) << i;
}

} // namespace
