/*
 * Checks how an order from a customer's own database becomes an order of the provider, along with
 * the voucher data, the monitoring context and the printed order list. The fixture creates a
 * second database with its own VAKO061, and SQL_Ext_VAKO061 lists from it what is still open for
 * this provider. A chosen row passes through kundenAuftragUebernehmen into an Auftrag, and
 * speichern stores it with the link. That link, the pair of ExtDBNr and ExtAtrNrS, is what takes
 * the order off the list and what Verwendung_ExtAtr looks up. The other tests use the same fixture
 * but touch the second database little or not at all.
 */
#include "orders/vako_AtrKunde.h"
#include "orders/vako_AtrVw.h"

#include "../report/PdfProbe.h"
#include "core/DataModule.h"
#include "core/Record.h"
#include "core/Vako_Tables.h"
#include "db/Connection.h"
#include "db/Resolver.h"
#include "db/Schema.h"
#include "platform/MessageService.h"
#include "report/Output.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orders;
using core::Record;

namespace {

// Two tables of the same structure are in play: VAKO061 of the provider, reached through conn()
// alone, and the customer's, reached through the qualified name in fremd.
class KundenAuftraege : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        // the order kind the orders name: an order is saved only while its kind is there
        testsupport::mitGenannten(conn(), "VAKO058", Record{{"Mandant", 1}, {"LfdNr", 9004}, {"Gruppe", 9004}, {"SA", "FI"}, {"Abk", "AUFTRAGSART"},
                                                     {"Bezeichnung", "Jahreshauptuntersuchung"}, {"ArtLfdNr", 4}});
        testsupport::zeilenDa(conn(), "VAKO005", {3});   // the executor the orders name
        db::Resolver res(conn());
        // A name unique to this set-up keeps the created database apart from others on the same
        // server.
        const QString name = uniqueName("VAKO");
        res.createDatabase(name);
        fremd = res.inDatabase(name, "VAKO061");
        // Built from the same table definition as the provider's VAKO061, so the queries find the
        // same columns in both.
        db::createTable(conn(), *core::vakoTable("VAKO061"), fremd);
        // Cuts off the five characters of "VAKO_". The code under test takes the bare number and
        // puts the prefix back itself, as the message about VAKO_424242 further down shows.
        ext = name.mid(5);
        // the customer's orders: for this provider (tenant 1) or another (9), of several states
        kundenAuftrag(1, "K-1", "1 Aktiv", "1", QDate(2024, 3, 1), 2);
        // One reason for leaving an order out per row: K-2 has ended, K-3 belongs to provider 9,
        // and K-4 is taken out by the own order linked to it below.
        kundenAuftrag(2, "K-2", "2 Beendet", "1", QDate(2024, 1, 1), 2);
        kundenAuftrag(3, "K-3", "0 Inaktiv", "9", QDate(2024, 1, 1), 2);
        kundenAuftrag(4, "K-4", "1 Aktiv", "1", QDate(2024, 1, 1), 2);
        kundenAuftrag(5, "K-5", "0 Inaktiv", "1", QDate(2024, 2, 1), 5);
        kundenAuftrag(6, "K-6", "1 Aktiv", "1", QDate(2024, 4, 1), 2);
        // own orders: one linked to K-4 of this customer, one to a K-6 of another customer's database
        eigen(100, "2024-00001", ext, "K-4");
        // K-6 also exists in the customer's database of this test, but this link names database
        // 99. K-6 must stay in the list, which shows that number and database are compared
        // together.
        eigen(101, "2024-00002", "99", "K-6");
    }
    // The parameter dldb says which provider the order is meant for. Mandant is 3 in each of these
    // rows, so it cannot be what ties them to provider 1. The planned end is two days after the
    // start: K-1 runs from 1 to 3 March.
    void kundenAuftrag(int lfdNr, const QString& nr, const QString& status, const QString& dldb, const QDate& start, int kz) {
        // A table name cannot be passed as a bind, so it is joined into the text, while the values
        // go in as binds.
        conn().execute("INSERT INTO " + fremd +
                           " (Mandant,LfdNr,AtrNrS,Status,DLDBNr,StartDatum,EndDatumPlan,AtrArt,AtrBezeichnung,AtrKat,AtrArtKz,Ausf_Name1)"
                           " VALUES (?,?,?,?,?,?,?,?,?,?,?,?)",{3, lfdNr, nr, status, dldb, start, start.addDays(2), "Hauptuntersuchung", "Auftrag " + nr, "SPP-HU", kz, "Kunde"});
    }
    void eigen(int lfdNr, const QString& nr, const QString& extDb, const QString& extNr) {
        testsupport::mitGenannten(conn(), "VAKO061", Record{{"Mandant", 1}, {"LfdNr", lfdNr}, {"AtrNrS", nr}, {"ExtDBNr", extDb}, {"ExtAtrNrS", extNr},
                                                     {"AtrJahr", 2024}, {"StartDatum", QDate(2024, 1, 10)}});
    }
    // The rows stay in the order of the query, so comparing the result checks the sorting too.
    QStringList gelistet() {
        const core::GridQuery q = SQL_Ext_VAKO061(dm(), ext);
        QStringList out;
        for (const db::Row& r : conn().select(core::gridSql(q), q.binds)) out << r.str("AtrNrS");
        return out;
    }
    // Finds just those orders that the list still offers. Once an order is linked, asking for it
    // here records a failure and returns an empty row.
    db::Row zeile(const QString& nr) {
        const core::GridQuery q = SQL_Ext_VAKO061(dm(), ext);
        for (const db::Row& r : conn().select(core::gridSql(q), q.binds))
            if (r.str("AtrNrS") == nr) return r;
        ADD_FAILURE() << "not listed: " << nr.toStdString();
        return {};
    }
    // For the same database, fremd is the qualified table name used in SQL and ext the number that
    // the orders store as ExtDBNr.
    QString fremd, ext;
};

} // namespace

TEST_F(KundenAuftraege, TheListLeavesOutEndedOtherProvidersAndLinkedOrders) {
    // The order follows the start dates: K-5 on 1 February, K-1 on 1 March, K-6 on 1 April.
    EXPECT_EQ(gelistet(), (QStringList{"K-5", "K-1", "K-6"}))
        << "status 2, tenant 9 and the linked K-4 are left out; a link into another customer's database does not count";

    QString fehler;
    // A database that does not exist gives a query with empty text and fills the error text, so a
    // caller has to look at sql before running it.
    EXPECT_TRUE(SQL_Ext_VAKO061(dm(), "424242", &fehler).sql.isEmpty());
    EXPECT_TRUE(fehler.contains("VAKO_424242")) << "a missing database says so";
    EXPECT_EQ(kundenAuftragTitel("Stadt Bonn, Grünflächenamt"), "Auftrag aus externer Datenbank: Stadt Bonn, Grünflächenamt");
}

TEST_F(KundenAuftraege, TakenOverTheLinkAndProviderAreSavedWithTheOrder) {
    Auftrag a;
    a.atrDatum = a.startDatum = QDate(2024, 3, 1);
    a.endDatumPlan = QDate(2024, 3, 20);
    a.status = "0 Inaktiv";
    a.atrArtKz = "4";
    a.ausfuehrender = "3";
    a.dlNr = "12";
    a.extDbNr = ext;
    // The last two arguments decide whether start and end are taken over. Form and customer both
    // have 1 March, so terminFragen is false and the start is taken without a question. The end is
    // declined: the form keeps 20 March instead of the customer's 3 March.
    kundenAuftragUebernehmen(a, zeile("K-1"), !terminFragen(a.startDatum, QDate(2024, 3, 1)), false);
    EXPECT_EQ(a.startDatum, QDate(2024, 3, 1));
    EXPECT_EQ(a.endDatumPlan, QDate(2024, 3, 20)) << "the end was not taken";
    EXPECT_EQ(a.extAtrNrS, "K-1");
    EXPECT_EQ(a.atrArt, "Hauptuntersuchung");
    EXPECT_EQ(a.bezeichnung, "Auftrag K-1");
    EXPECT_EQ(a.atrKat, "SPP-HU");
    // The form had kind 4; the customer's kind 2 replaces it.
    EXPECT_EQ(a.atrArtKz, "2");
    EXPECT_EQ(a.dlDbNr, "1");

    const Speichern s = speichern(dm(), a, QDate(2024, 3, 1));
    ASSERT_TRUE(s.ok()) << s.message.toStdString();
    const db::Row r = *conn().first("SELECT * FROM VAKO061 WHERE LfdNr=?", {s.key});
    EXPECT_EQ(r.str("ExtDBNr"), ext);
    EXPECT_EQ(r.str("ExtAtrNrS"), "K-1");
    EXPECT_EQ(r.str("DLDBNr"), "1");
    // The number entered as dlNr is stored in the column ANAG_LfdNr.
    EXPECT_EQ(r.toInt("ANAG_LfdNr"), 12);
    EXPECT_EQ(gelistet(), (QStringList{"K-5", "K-6"})) << "a linked order leaves the list";

    // the link check names the other own order, not the one being edited
    EXPECT_TRUE(Verwendung_ExtAtr(dm(), ext, "K-1", s.atrNrS).isEmpty());
    // The last argument is the number of the order to be left out of the search. With it empty,
    // the order just saved is found and named in the text.
    const QString text = Verwendung_ExtAtr(dm(), ext, "K-1", "");
    EXPECT_EQ(text, "Der externe Auftrag: \r\nK-1\r\nwurde bereits dem eigenen Auftrag:\r\n" + s.atrNrS + "    zugeordnet!\r\n\r\n");
    EXPECT_TRUE(verwendungsWarnung(text).endsWith("Bitte verwenden Sie einene andernen externen Auftrag!"));
    EXPECT_TRUE(Verwendung_ExtAtr(dm(), "99", "K-1", "").isEmpty()) << "another customer's database";

    // kind 5 leaves the kind number field, a link without its database is not stored
    Auftrag b = a;
    // The copy still carries the values taken from K-1. With key 0 it counts as an order that has
    // not been saved.
    b.lfdNr = 0;
    kundenAuftragUebernehmen(b, zeile("K-5"), true, true);
    // The kind "2" is left over from K-1. The 5 of K-5 goes into i_AtrArtKz alone.
    EXPECT_EQ(b.atrArtKz, "2");
    EXPECT_EQ(b.i_AtrArtKz, 5);
    EXPECT_EQ(b.startDatum, QDate(2024, 2, 1));
    // The form still holds K-5 as the customer's number, but without a database it would point
    // nowhere, so an empty number is stored.
    b.extDbNr.clear();
    const Speichern s2 = speichern(dm(), b, QDate(2024, 3, 1));
    ASSERT_TRUE(s2.ok());
    EXPECT_TRUE(conn().first("SELECT ExtAtrNrS FROM VAKO061 WHERE LfdNr=?", {s2.key})->str("ExtAtrNrS").isEmpty());
}

// The question is needed only if a date would be overwritten. An invalid date and 1 January 2000
// both count as not filled in, while 2 January 2000 already counts as a date of its own.
TEST(KundenAuftragTermine, AskedOnlyWhenTheFormHasAnotherDateOfItsOwn) {
    const QDate k(2024, 3, 1);
    EXPECT_FALSE(terminFragen(k, k));
    EXPECT_FALSE(terminFragen(QDate(2000, 1, 1), k));
    EXPECT_FALSE(terminFragen(QDate(), k));
    EXPECT_TRUE(terminFragen(QDate(2024, 3, 2), k));
    EXPECT_TRUE(terminFragen(QDate(2000, 1, 2), k));
}

// ---- voucher data ----------------------------------------------------------------------------------

TEST_F(KundenAuftraege, VoucherDataIsNormalisedStoredAndRefusedWhenNoDate) {
    // The values are assigned by position: invoice number and date, second voucher number and
    // date, then the completion date. Two ways of writing a date are covered: "05.03.24" with a
    // short year and "010424" without dots.
    Beleg b{"RE-2024-1", "05.03.24", "IB-7", "", "010424"};
    const core::WriteResult r = Schreib_BelegDaten(dm(), 100, b);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    const db::Row z = *conn().first("SELECT * FROM VAKO061 WHERE LfdNr=?", {100});
    EXPECT_EQ(z.str("EBelegNr"), "RE-2024-1");
    EXPECT_EQ(z.date("EBelegDat"), QDate(2024, 3, 5));
    EXPECT_EQ(z.str("EIBelegNr"), "IB-7");
    EXPECT_TRUE(z.isNull("EIBelegDat")) << "an empty date is none";
    EXPECT_EQ(z.date("EBelegErl"), QDate(2024, 4, 1));
    EXPECT_EQ(z.str("AtrNrS"), "2024-00001") << "the rest of the order stays";
    // Reading back gives one uniform form with a four-digit year, whatever was typed, and a NULL
    // date becomes empty text.
    const Beleg zurueck = Versorg_PExtBeleg(z);
    EXPECT_EQ(zurueck.reDat, "05.03.2024");
    EXPECT_EQ(zurueck.belegDat, "");
    EXPECT_EQ(zurueck.erlDat, "01.04.2024");

    // Well formed, but February has no such day. The refusal names the column concerned so that
    // the form can find the field.
    b.belegDat = "31.02.2024";
    // Has to exist before the call, because it collects the messages shown from then on.
    platform::ScriptedMessages msgs;
    const core::WriteResult falsch = Schreib_BelegDaten(dm(), 100, b);
    EXPECT_TRUE(falsch.isRefused());
    EXPECT_EQ(falsch.field, "EIBelegDat");
    ASSERT_EQ(msgs.shown().size(), 1u) << "the date check's own message, once";
    EXPECT_EQ(msgs.shown()[0].text, "Fehler:\r\n\r\nDas übergebene Datum: >31.02.2024< ist ungültig!");
    // Day and month of one digit fail on the format and get a different message from a date that
    // does not exist.
    b.belegDat = "1.2.24";
    EXPECT_TRUE(Schreib_BelegDaten(dm(), 100, b).isRefused());
    EXPECT_TRUE(msgs.shown().back().text.endsWith("hat kein korrektes Format!"));
    EXPECT_TRUE(conn().first("SELECT EIBelegDat FROM VAKO061 WHERE LfdNr=?", {100})->isNull("EIBelegDat")) << "nothing written";

    b.belegDat.clear();
    b.reNr = QString(40, 'X');   // longer than the column
    const core::WriteResult zuLang = Schreib_BelegDaten(dm(), 100, b);
    if (!zuLang.ok()) {
        EXPECT_TRUE(zuLang.message.startsWith("FEHLER:\r\n\r\nDie Rechnungsdaten konnten nicht gespeichert werden."));
    }

    // The question comes up for a missing date and for days before 1 January 2000. That day itself
    // is accepted here, whereas terminFragen treats it as empty.
    EXPECT_TRUE(belegFrage(QDate(), "2024-00001").startsWith("ACHTUNG:\r\n\r\nDer angewählte Auftrag '2024-00001\r\nist noch"));
    EXPECT_FALSE(belegFrage(QDate(1999, 12, 31), "x").isEmpty());
    EXPECT_TRUE(belegFrage(QDate(2000, 1, 1), "x").isEmpty());
}

// ---- monitoring and list request ---------------------------------------------------------------------

TEST_F(KundenAuftraege, MonitoringMakesTheOrdersClientTheWholeActiveCustomer) {
    testsupport::mitGenannten(conn(), "VAKO001", Record{{"Mandant", 1}, {"LfdNr", 42}, {"KdNr", "K42"}, {"Name1", "Stadt Bonn"}, {"Name2", "Grünamt"},
                                                 {"SuchName", "BONN"}, {"Ort", "Bonn"}, {"PLZS", "53111"}, {"Strasse", "Markt 1"}});
    // Customer 7 is made active with address values of its own, so a field that is not replaced
    // would show up as "Alt", "Altstadt" or "Altweg 3".
    testsupport::kundeWaehlen(dm(), 7);
    dm().GlKName1 = "Alt";
    dm().GlKOrt = "Altstadt";
    dm().GlKStrasse = "Altweg 3";
    Auftrag a;
    // This key selects the customer: it becomes the active one, and name and address are read from
    // its VAKO001 row.
    a.lfdnrAnag = 42;
    a.atrNrS = "2024-00017-42";
    a.extDbNr = ext;
    a.extAtrNrS = "K-1";
    monitoringKontext(dm(), a);
    EXPECT_EQ(dm().GlLfdNr001, 42);
    EXPECT_EQ(dm().GlKName1, "Stadt Bonn");
    EXPECT_EQ(dm().GlKName2, "Grünamt");
    EXPECT_EQ(dm().GlKOrt, "Bonn") << "the address goes with the customer";
    EXPECT_EQ(dm().GlKStrasse, "Markt 1");
    EXPECT_EQ(dm().GlKdNr, "K42");
    EXPECT_EQ(dm().GlExtDBNr, ext);
    EXPECT_EQ(dm().GlAtrNrS, "2024-00017-42");
    EXPECT_EQ(dm().GlAtrNrS_Org, "K-1") << "the customer's number of a linked order";
    // Without a customer's number the order's own number takes its place, even though the database
    // number is still set.
    a.extAtrNrS.clear();
    monitoringKontext(dm(), a);
    EXPECT_EQ(dm().GlAtrNrS_Org, "2024-00017-42");
}

TEST_F(KundenAuftraege, ListRequestSelectsAndPrintsUnderItsTitles) {
    const auto auftrag = [&](int lfdNr, const QString& nr, int jahr, int ma, int kunde) {
        testsupport::mitGenannten(conn(), "VAKO061", Record{{"Mandant", 1}, {"LfdNr", lfdNr}, {"AtrNrS", nr}, {"AtrJahr", jahr}, {"Ausf_LfdNr", ma},
                                                     {"Ausf_Name1", ma == 7 ? "Meier" : "Schulz"}, {"LfdNr_VAKO001", kunde},
                                                     {"AtrArt", "Hauptuntersuchung"}, {"StartDatum", QDate(jahr, 5, 1)}});
    };
    // These keys are clear of 100 and 101 from the set-up, which also belong to 2024 but have
    // neither executor nor client and so drop out of the filtered lists below.
    auftrag(200, "2024-00010", 2024, 7, 42);
    auftrag(201, "2024-00003", 2024, 7, 43);
    auftrag(202, "2024-00005", 2024, 8, 42);
    auftrag(203, "2023-00001", 2023, 7, 42);
    const auto nummern = [&](int jahr, const QString& ma, int kunde) {
        const core::GridQuery q = Listen_SQL(dm(), jahr, ma, kunde);
        QStringList out;
        for (const db::Row& r : conn().select(core::gridSql(q), q.binds)) out << r.str("AtrNrS");
        return out;
    };
    // Executor 7 has two orders in 2024. They come back by order number, although 2024-00010 was
    // inserted first.
    EXPECT_EQ(nummern(2024, "7", 0), (QStringList{"2024-00003", "2024-00010"})) << "client 0 adds no filter";
    EXPECT_EQ(nummern(2024, "7", 42), (QStringList{"2024-00010"}));
    EXPECT_EQ(nummern(2024, "", 42), (QStringList{"2024-00005", "2024-00010"}));
    // Text that is not a number must match nothing. Dropping the condition instead would list the
    // orders of every executor.
    EXPECT_TRUE(nummern(2024, "Meier", 0).isEmpty()) << "an executor that is no number";

    // Client "0" and an empty executor add nothing, so the third title line is missing altogether.
    EXPECT_EQ(listenTitel("2024", "", "0"), (QStringList{"Auswertung Auftrags-Verwaltung", "Ausgabe Aufträge für 2024"}));
    const QStringList titel = listenTitel("2024", "7", "42");
    EXPECT_EQ(titel.value(2), "MA:7  KdNr:42");
    EXPECT_EQ(listenTitel("2024", "", "42").value(2), "KdNr:42");

    // Selected for every client, while the title passed to the print names client 42. The title is
    // plain text and has no influence on the rows.
    const core::GridQuery q = Listen_SQL(dm(), 2024, "7", 0);
    QTemporaryDir d;
    const QString pdf = d.filePath("liste.pdf");
    QString fehler;
    ASSERT_TRUE(report::writePdf(auftragsListe(dm(), conn().select(core::gridSql(q), q.binds), titel, QDate(2024, 6, 1)), pdf, &fehler))
        << fehler.toStdString();
    const QString text = pdfprobe::text(pdf);
    // A negative result would mean that one of the texts is missing or out of sequence, so this
    // checks title, rows and their order in a single step.
    EXPECT_GE(pdfprobe::findInOrder(text, {"Auswertung Auftrags-Verwaltung", "Ausgabe Aufträge für 2024", "KdNr:42", "2024-00003",
                                           "Meier", "2024-00010"}),
              0)
        << text.toStdString();
    // This order belongs to executor 8 and must not reach the paper.
    EXPECT_FALSE(text.contains("2024-00005"));
}
