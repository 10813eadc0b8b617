/*
 * Runs the order module's save, read, delete, list and display functions against a test database
 * and compares results with the stored rows. Orders enter in two ways: through speichern(), which
 * checks them and draws the number, or through zeile(), which writes a row directly so that a test
 * can set up states of its own choosing. The list tests take the query from liste(), run its SQL
 * and pass the rows on to zeilenStil() or aktiveZeile(). The data module and its global settings
 * are shared within a test, so a changed GlMandSys or access list stays in force for the lines
 * after it.
 */
#include "orders/vako_AtrVw.h"

#include "core/DataModule.h"
#include "core/Record.h"
#include "db/Connection.h"
#include "support/Kunde.h"
#include "support/OrphanCheck.h"
#include "support/VakoDb.h"
#include "support/ZweiterArbeitsplatz.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace orders;
using core::Record;

namespace {

// A fixed today, passed into the calls that depend on the date, so that expected end dates,
// overdue rows and colours do not change with the clock.
const QDate kHeute(2024, 6, 12);

// Builds an input that speichern() accepts as it stands, so a test can spoil one field and know
// what caused the refusal. The planned end lies three days after the start, the kind matches the
// VAKO058 row from SetUp(), and the executor "3" is the VAKO005 row made there. The key is left
// unset, which makes the first save an insert.
Auftrag eingabe(const QDate& start) {
    Auftrag a;
    a.atrDatum = start;
    a.startDatum = start;
    a.endDatumPlan = start.addDays(3);
    a.status = "1 Aktiv";
    a.atrArt = "Jahreshauptuntersuchung";
    a.atrKat = "SPP-HU";
    a.atrArtKz = "4";
    a.bezeichnung = "Prüfung Stadtpark";
    a.ausfuehrender = "3";
    a.ausfName = "Meier, Eva";
    return a;
}

class Auftraege : public testsupport::VakoDbTest {
protected:
    // The base set-up comes first because conn() is needed right after it. A fatal assertion in it
    // returns from the base function alone, hence the explicit check before the inserts.
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        // the order kind the orders name: an order is saved only while its kind is there
        testsupport::mitGenannten(conn(), "VAKO058", Record{{"Mandant", 1}, {"LfdNr", 9004}, {"Gruppe", 9004}, {"SA", "FI"}, {"Abk", "AUFTRAGSART"},
                                                     {"Bezeichnung", "Jahreshauptuntersuchung"}, {"ArtLfdNr", 4}});
        testsupport::zeilenDa(conn(), "VAKO005", {3});   // the executor the orders name
    }
    // Saves a fresh order and hands back the result, which carries the key and the number text.
    // The filled-in Auftrag itself is dropped; tests that go on editing call speichern() with
    // their own object.
    Speichern neu(const QDate& start, int kunde = 0) {
        Auftrag a = eingabe(start);
        a.lfdnrAnag = kunde;
        return speichern(dm(), a, kHeute);
    }
    // A row as another program left it.
    void zeile(int lfdNr, const QString& atrNrS, const QString& status, const QVariant& start, const Record& mehr = {}) {
        // Goes past speichern(), so no checks run and no number is drawn: the caller decides on
        // the number text and the status, even one such as "a" or a bare "1".
        Record r{{"Mandant", 1}, {"LfdNr", lfdNr}, {"AtrNrS", atrNrS}, {"Status", status}, {"StartDatum", start}};
        // The extra fields are set after the defaults and so win over them: {"Mandant", 2}
        // replaces the tenant 1 from the line above.
        for (const QString& f : mehr.fields()) r.set(f, mehr.value(f));
        testsupport::mitGenannten(conn(), "VAKO061", r);
    }
    // The row has to exist, since the result is dereferenced at once. Where a row may be gone, the
    // tests call first() themselves and check it.
    db::Row satz(qint64 lfdNr) { return *conn().first("SELECT * FROM VAKO061 WHERE LfdNr=?", {lfdNr}); }
    // Keeps the ids in the order the query returns them, so comparing with a list checks the
    // filter and the sorting together.
    QList<qint64> gelistet(const ListFilter& f) {
        const core::GridQuery q = liste(dm(), f, kHeute);
        QList<qint64> ids;
        for (const db::Row& r : conn().select(core::gridSql(q), q.binds)) ids.append(r.toLongLong("LfdNr"));
        return ids;
    }
    // Year 0 switches the year filter off; with it, orders of 2023 and 2024 appear in one list.
    static ListFilter alle() {
        ListFilter f;
        f.jahr = 0;
        return f;
    }
};

} // namespace

// ---- numbers -----------------------------------------------------------------------------------

TEST_F(Auftraege, NumbersCountPerYearAndCarryTheClientInTenantMode) {
    const Speichern erster = neu(QDate(2024, 3, 1));
    ASSERT_TRUE(erster.ok()) << erster.message.toStdString();
    EXPECT_EQ(erster.atrNrS, "2024-00001");
    // The number is stored three times: as text, as the tree title, and split into year and
    // running number.
    const db::Row r = satz(erster.key);
    EXPECT_EQ(r.str("TreeTitle"), "2024-00001");
    EXPECT_EQ(r.toInt("AtrJahr"), 2024);
    EXPECT_EQ(r.toInt("AtrNr"), 1);
    EXPECT_EQ(neu(QDate(2023, 12, 31)).atrNrS, "2023-00001") << "each year counts on its own";

    // every tenant and the "S-" orders count
    zeile(50, "S-2024-123455", "1", QDate(2024, 1, 1), {{"Mandant", 2}, {"AtrJahr", 2024}, {"AtrNr", 123455}});
    EXPECT_EQ(neu(QDate(2024, 5, 1)).atrNrS, "2024-123456") << "a six-digit number stays whole";

    // From here on the client's key is appended to the number: the third order of 2025 for client
    // 7 becomes 2025-00003-7.
    dm().GlMandSys = 1;
    testsupport::zeilenDa(conn(), "VAKO001", {7});   // the client
    EXPECT_EQ(neu(QDate(2025, 1, 2), 7).atrNrS, "2025-00001-7");
    EXPECT_EQ(neu(QDate(2025, 1, 3), 7).atrNrS, "2025-00002-7");
    EXPECT_EQ(neu(QDate(2025, 1, 4), 7).atrNrS, "2025-00003-7");
    EXPECT_EQ(atrNrText(2024, 3, true, 7), "2024-00003-7");
}

TEST_F(Auftraege, EditingKeepsNumberAndYearWhenTheStartMovesToAnotherYear) {
    Auftrag a = eingabe(QDate(2024, 3, 1));
    // speichern() writes the new key back into the object it was given, and a.lfdNr is used from
    // here on to read the order again.
    ASSERT_TRUE(speichern(dm(), a, kHeute).ok());
    Auftrag gelesen;
    ASSERT_TRUE(lesen(dm(), a.lfdNr, gelesen));
    // The start moves from 2024 to 2025 while the number was drawn for 2024. Number and year must
    // stay, because other tables refer to an order by its number text.
    gelesen.startDatum = QDate(2025, 2, 1);
    gelesen.endDatumPlan = QDate(2025, 2, 5);
    gelesen.bezeichnung = "verschoben";
    const Speichern s = speichern(dm(), gelesen, kHeute);
    ASSERT_TRUE(s.ok()) << s.message.toStdString();
    const db::Row r = satz(a.lfdNr);
    EXPECT_EQ(r.str("AtrNrS"), "2024-00001");
    EXPECT_EQ(r.toInt("AtrJahr"), 2024);
    EXPECT_EQ(r.date("StartDatum"), QDate(2025, 2, 1));
    EXPECT_EQ(r.str("AtrBezeichnung"), "verschoben");
    // Still one row: saving an order that was read with its key updates it and does not insert a
    // second one.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO061").toInt(), 1);
}

// The date fields show a stored 01.01.1900 as empty: a change of the title keeps it while the field is
// left so; a real day cleared is NULL.
TEST_F(Auftraege, ADayShownEmptyForItsStandInAndLeftSoIsKept) {
    const struct Fall {
        const char* name;
        const char* feld;
        QDate gespeichert;
        QDate danach;   // invalid: NULL
    } faelle[] = {
        {"created 01.01.1900", "AtrDatum", QDate(1900, 1, 1), QDate(1900, 1, 1)},
        {"ended 01.01.1900", "EndDatumTats", QDate(1900, 1, 1), QDate(1900, 1, 1)},
        {"control: a real end cleared", "EndDatumTats", QDate(2024, 3, 9), QDate()},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Auftrag a = eingabe(QDate(2024, 3, 1));
        ASSERT_TRUE(speichern(dm(), a, kHeute).ok());
        // A column name cannot be a bound parameter, so it is put into the text from the fixed
        // table above; the values are bound. The direct update stores the day without going
        // through the save.
        conn().execute(QString("UPDATE VAKO061 SET %1=? WHERE LfdNr=?").arg(f.feld), {f.gespeichert, a.lfdNr});
        Auftrag gelesen;
        ASSERT_TRUE(lesen(dm(), a.lfdNr, gelesen));
        (QString(f.feld) == "AtrDatum" ? gelesen.atrDatum : gelesen.endDatumTats) = QDate();   // the field shows nothing
        gelesen.bezeichnung = "umbenannt";
        const Speichern s = speichern(dm(), gelesen, kHeute);
        ASSERT_TRUE(s.ok()) << s.message.toStdString();
        const db::Row r = satz(a.lfdNr);
        EXPECT_EQ(r.str("AtrBezeichnung"), "umbenannt");
        // Compared as ISO text: an invalid QDate gives an empty string, which stands for the NULL
        // expected in the control case, and a failure prints readable dates.
        EXPECT_EQ(r.date(f.feld).toString(Qt::ISODate).toStdString(), f.danach.toString(Qt::ISODate).toStdString());
        conn().execute("DELETE FROM VAKO061 WHERE LfdNr=?", {a.lfdNr});
    }
}

TEST_F(Auftraege, WorkstationsSavingNewOrdersOfOneYearAtOnceGetDistinctNumbers) {
    constexpr int kArbeitsplaetze = 3, kAuftraege = 6;
    const db::ConnectionParams params = conn().params();
    // Counted atomically because the threads add to it side by side; the assertions follow on the
    // main thread after the join.
    std::atomic<int> fehler{0};
    std::vector<std::thread> threads;
    for (int p = 0; p < kArbeitsplaetze; ++p)
        threads.emplace_back([&] {
            // Each thread works on a data module and connection of its own, as separate
            // workstations do. If that cannot be opened, the thread counts one failure and saves
            // nothing.
            const auto ap = testsupport::workstation(params);
            if (!ap) {
                ++fehler;
                return;
            }
            for (int i = 0; i < kAuftraege; ++i) {
                // The days run from 1 to 6 April 2024, so all threads compete for the counter of
                // the same year.
                Auftrag a = eingabe(QDate(2024, 4, 1 + i));
                if (!speichern(*ap, a, kHeute).ok()) ++fehler;
            }
            ap->connection->close();
        });
    // The lambdas hold references to params and fehler in this function, so the threads must be
    // finished before either is checked or goes out of scope.
    for (auto& t : threads) t.join();
    EXPECT_EQ(fehler, 0);
    // 3 workstations with 6 orders make 18. With 18 rows, 18 different number texts and a highest
    // number of 18, the numbers are 1 to 18 without a gap.
    constexpr int kAlle = kArbeitsplaetze * kAuftraege;
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO061").toInt(), kAlle);
    EXPECT_EQ(conn().scalar("SELECT COUNT(DISTINCT AtrNrS) FROM VAKO061").toInt(), kAlle);
    EXPECT_EQ(conn().scalar("SELECT MAX(AtrNr) FROM VAKO061").toInt(), kAlle);
}

// ---- checks and save ---------------------------------------------------------------------------

TEST_F(Auftraege, CancelledOrderNeedsARemarkAndIsStoredCut) {
    Auftrag a = eingabe(QDate(2024, 3, 1));
    a.status = statusText("7  STORNIERT");
    const Speichern ohne = speichern(dm(), a, kHeute);
    // The refusal must come before anything is written, which the row count below confirms. The
    // same object is then saved again with a remark added.
    ASSERT_TRUE(ohne.isRefused());
    EXPECT_EQ(ohne.message, "Eingabe-Fehler:\r\n\r\n>> Bei Status 7/8 muss eine Bemerkung angegeben werden.\r\n\r\n"
                            "Bitte Korrigieren/Vervollständigen Sie Ihre Eingabe.");
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO061").toInt(), 0);

    a.bemerkung = "Kunde hat abgesagt";
    const Speichern mit = speichern(dm(), a, kHeute);
    ASSERT_TRUE(mit.ok()) << mit.message.toStdString();
    // The stored text is ten characters long: "7  STORNIERT" loses one of its two blanks and its
    // last letter. Code that looks at a stored status therefore cannot expect the full word.
    EXPECT_EQ(satz(mit.key).str("Status"), "7 STORNIER");
    // A cancelled order that was given no actual end gets today's date, just as the finished ones
    // in the next test do.
    EXPECT_EQ(satz(mit.key).date("EndDatumTats"), kHeute);
}

TEST_F(Auftraege, FinishedOrderWithoutActualEndEndsToday) {
    // Both entries go through statusText() first, as the window's choice would, and neither order
    // sets endDatumTats itself.
    for (const char* eintrag : {"2  Beendet", "3  Gedruckt"}) {
        Auftrag a = eingabe(QDate(2024, 3, 1));
        a.status = statusText(eintrag);
        const Speichern s = speichern(dm(), a, kHeute);
        ASSERT_TRUE(s.ok()) << s.message.toStdString();
        EXPECT_EQ(satz(s.key).date("EndDatumTats"), kHeute) << eintrag;
    }
    EXPECT_EQ(statusText("2  Beendet"), "2 Beendet²");
}

TEST_F(Auftraege, ChecksCollectEveryMissingFieldAndProposeAnEnd) {
    Auftrag a = eingabe(QDate(2024, 3, 10));
    // Five things are wrong at once: the end before the start, an executor that is no number, no
    // client, no title, and a repeat without a cycle. The check has to report them all in one
    // message.
    a.endDatumPlan = QDate(2024, 3, 1);
    a.ausfuehrender = "Meier";   // no staff number
    a.bezeichnung.clear();
    a.dauer = true;
    const Pruefung p = BS_Plausi(a, true, kHeute);
    // The proposal is written into the order passed in: 10 March plus 7 days is 17 March. The
    // message about the end is still raised and the field is still named, so the proposed day does
    // not go through unseen.
    EXPECT_EQ(a.endDatumPlan, QDate(2024, 3, 17)) << "an end before the start becomes start + 7";
    EXPECT_EQ(p.feld, "EndDatumPlan");
    for (const char* teil : {">> Das Datum für das Projekt-Ende ist anzugeben.", ">> Der Ausführende/Bearbeiter/Auftragnehmer ist anzugeben.",
                             ">> Es ist kein Autraggeber angegeben!", ">> Die Auftragsbezeichnung muss angegeben werden.",
                             ">> Der Wiederholungszyklus ist nicht angegeben."})
        EXPECT_TRUE(p.meldung.contains(QString::fromUtf8(teil))) << teil;

    Auftrag spp = eingabe(QDate(2024, 3, 10));
    // An order of the category SPP-HU also needs its kind of inspection.
    spp.atrArtKz.clear();
    EXPECT_TRUE(BS_Plausi(spp, false, kHeute).meldung.contains(">> Die Art der Überprüfung ist anzugeben."));
    spp.startDatum = QDate();
    // Now the start and the kind of inspection are both missing; the field returned is the start.
    EXPECT_EQ(BS_Plausi(spp, false, kHeute).feld, "StartDatum");
}

TEST_F(Auftraege, AFailedSaveKeepsTheInputAndWritesNothing) {
    Auftrag a = eingabe(QDate(2024, 3, 1));
    // This passes the input checks and fails in the database, so it tests the way back from a save
    // that had already begun.
    a.bezeichnung = QString(101, 'x');   // wider than its column
    const Auftrag vorher = a;
    const Speichern s = speichern(dm(), a, kHeute);
    EXPECT_FALSE(s.ok());
    EXPECT_FALSE(s.message.isEmpty());
    // Key and number must be unset again. If the key stayed in the object, the next attempt would
    // be taken for an edit of a row that was never stored.
    EXPECT_EQ(a.lfdNr, 0);
    EXPECT_TRUE(a.atrNrS.isEmpty());
    EXPECT_EQ(a.bezeichnung, vorher.bezeichnung);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO061").toInt(), 0);
    a.bezeichnung = "kurz";
    // The number is drawn and taken back together with the failed save, so the corrected order
    // still becomes the first of 2024.
    EXPECT_EQ(speichern(dm(), a, kHeute).atrNrS, "2024-00001") << "the refused save drew no number";

    Auftrag zahl = eingabe(QDate(2024, 3, 1));
    zahl.whAnz = "zwei";
    EXPECT_EQ(speichern(dm(), zahl, kHeute).message, kWiederholungKeineZahl);
}

// ---- delete ------------------------------------------------------------------------------------

TEST_F(Auftraege, OrdersInUseAreNotDeleted) {
    // One order for each outcome: the first is used by two places, the second by one entry in
    // VAKO011, the third by nothing that forbids its deletion.
    const Speichern mitInhalt = neu(QDate(2024, 3, 1));
    const Speichern inKartei = neu(QDate(2024, 3, 2));
    const Speichern frei = neu(QDate(2024, 3, 3));
    testsupport::mitGenannten(conn(), "VAKO051", Record{{"Mandant", 1}, {"LfdNr", 1}, {"AtrNrS", mitInhalt.atrNrS}});
    testsupport::mitGenannten(conn(), "VAKO051", Record{{"Mandant", 1}, {"LfdNr", 2}, {"AtrNrS", mitInhalt.atrNrS}});
    // These tables refer to the order by its number text and not by its key, in VAKO051 under
    // AtrNrS and in VAKO011 under AtrNr.
    testsupport::mitGenannten(conn(), "VAKO011", Record{{"Mandant", 1}, {"LfdNr", 1}, {"AtrNr", inKartei.atrNrS}});

    const core::WriteResult r1 = loeschen(dm(), mitInhalt.key);
    ASSERT_TRUE(r1.isRefused());
    EXPECT_TRUE(r1.message.contains("sind bereits 2 Plätze zugeordnet!\r\nDieser Auftrag darf deshalb NICHT GELÖSCHT werden!"));
    const core::WriteResult r2 = loeschen(dm(), inKartei.key);
    ASSERT_TRUE(r2.isRefused());
    EXPECT_TRUE(r2.message.contains("Anzahl Einträge: 1"));
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO061").toInt(), 3);

    EXPECT_TRUE(loeschenPruefen(dm(), frei.key).frage.contains("LÖSCHEN wollen?"));
    // its text lines go with it; the report register keeps its entry without the link
    testsupport::mitGenannten(conn(), "VAKO064", Record{{"Mandant", 1}, {"LfdNr", 1}, {"LfdNr_VAKO061", frei.key}, {"TextNr", 1}, {"Text", "Tor"}});
    testsupport::mitGenannten(conn(), "VAKO052", Record{{"Mandant", 1}, {"LfdNr", 1}, {"LfdNr_VAKO061", frei.key}, {"TreeTitle", "PB_1.pdf"}});
    // Created before the deletion, so that newOrphans() has the earlier state to compare with.
    const testsupport::OrphanCheck waisen(conn());
    EXPECT_TRUE(loeschen(dm(), frei.key).ok());
    EXPECT_EQ(waisen.newOrphans(), QStringList());
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO064").toInt(), 0);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO052 WHERE LfdNr_VAKO061 IS NULL").toInt(), 1);
    EXPECT_FALSE(conn().first("SELECT LfdNr FROM VAKO061 WHERE LfdNr=?", {frei.key}));
    EXPECT_TRUE(loeschen(dm(), frei.key).isRefused()) << "a missing order is not deleted twice";

    // a billing position names the order: it stays
    const Speichern berechnet = neu(QDate(2024, 3, 4));
    testsupport::mitGenannten(conn(), "VAKO060", Record{{"Mandant", 1}, {"LfdNr", 1}, {"LfdNr_VAKO061", berechnet.key}});
    EXPECT_TRUE(loeschen(dm(), berechnet.key).isRefused());
    EXPECT_TRUE(conn().first("SELECT LfdNr FROM VAKO061 WHERE LfdNr=?", {berechnet.key}));
}

// ---- the list ----------------------------------------------------------------------------------

// A writer naming the order holds it until it commits; the order's deletion takes the order as a deletion
// does (not with the edit lock), so it waits for the writer and then settles what it wrote.
TEST_F(Auftraege, ADeletionWaitsForAWriterNamingTheOrder) {
    if (conn().engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "row locks";
    const Speichern s = neu(QDate(2024, 3, 1));
    ASSERT_TRUE(s.ok()) << s.message.toStdString();
    const testsupport::OrphanCheck waisen(conn());
    // The second workstation runs the deletion on its own data module while this thread is still
    // writing. It is started from the named point that the insert below reaches.
    testsupport::ZweiterArbeitsplatz zweiter(conn(), conn().params(), [&](core::TDataModule01& ws) { return loeschen(ws, s.key); });
    zweiter.startetBei("verweis.gehalten");
    {
        // The commit has to come before zweiter.ende(). The deletion waits for this transaction,
        // and ende() waits for the deletion, so holding the transaction open across that call
        // would block both.
        db::Transaction t(conn());
        core::insertRecord(conn(), "VAKO064", Record{{"Mandant", 1}, {"LfdNr_VAKO061", s.key}, {"TextNr", 1}, {"LfdNr_Zeile", 1}, {"Text", "Zeile"}});
        t.commit();
    }
    const core::WriteResult r = zweiter.ende();
    // If the named point was never reached, no deletion ran against the open transaction and the
    // checks below would prove nothing about waiting.
    ASSERT_TRUE(zweiter.gestartet());
    EXPECT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(waisen.newOrphans(), QStringList());
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO064").toInt(), 0) << "the text line went with its order";
}

// Clearing only the provider's database makes the stored provider number a link to an own contact: the
// window's save, which sends the changed column alone, is refused while that contact is missing.
TEST_F(Auftraege, ClearingTheProvidersDatabaseChecksTheClientLinkItMakes) {
    Auftrag a = eingabe(QDate(2024, 3, 1));
    // With a provider database set, 99999 is a number in that database, so the save accepts it
    // although no own contact has that key.
    a.dlDbNr = "5";
    a.dlNr = "99999";
    const Speichern s = speichern(dm(), a, kHeute);
    ASSERT_TRUE(s.ok()) << s.message.toStdString();
    ASSERT_EQ(satz(a.lfdNr).toInt("ANAG_LfdNr"), 99999);
    // The missing contact comes first. That refused save leaves DLDBNr as it was, so the second
    // pass starts from the same stored order and differs just in the contact now being there.
    for (const bool da : {false, true}) {
        if (da) testsupport::zeilenDa(conn(), "VAKO001", {99999});
        Auftrag gelesen;
        ASSERT_TRUE(lesen(dm(), a.lfdNr, gelesen));
        gelesen.dlDbNr.clear();
        const Speichern r = speichern(dm(), gelesen, kHeute);
        EXPECT_EQ(r.ok(), da) << r.message.toStdString();
        if (!da) EXPECT_NE(r.message.indexOf("VAKO061.ANAG_LfdNr nennt den Datensatz 99999"), -1) << r.message.toStdString();
        EXPECT_EQ(satz(a.lfdNr).str("DLDBNr").trimmed().isEmpty(), da);
    }
}

TEST_F(Auftraege, ListLeavesOutSOrdersAndFiltersOverdueOnes) {
    const QDate gestern = kHeute.addDays(-1);
    // The rows differ in one respect at a time: 2 starts today, 3 and 4 are S- orders in both
    // spellings, 5 has an actual start, 6 is finished, 7 and 8 lie further back.
    zeile(1, "2024-00001", "1 Aktiv", gestern);
    zeile(2, "2024-00002", "1 Aktiv", kHeute);
    zeile(3, "S-2024-00003", "1 Aktiv", gestern);
    zeile(4, "s-2024-00004", "0 Inaktiv", gestern);
    zeile(5, "2024-00005", "0 Inaktiv", gestern, {{"StartDatumIST", gestern}});
    zeile(6, "2024-00006", "2 Beendet", gestern);
    zeile(7, "2024-00007", "0 Inaktiv", gestern.addDays(-30));
    zeile(8, "2023-00001", "1 Aktiv", QDate(2023, 5, 1));

    EXPECT_EQ(gelistet(alle()), (QList<qint64>{2, 6, 5, 1, 7, 8})) << "planned start, then number, descending; S- orders never";
    ListFilter ueber = alle();
    ueber.ueberfaellig = true;
    // Overdue means a planned start before today, no actual start and an order not yet finished.
    // Row 2 starts today and is not overdue, 5 has started, 6 is finished.
    EXPECT_EQ(gelistet(ueber), (QList<qint64>{1, 7, 8}));
    ListFilter jahr = alle();
    jahr.jahr = 2023;
    EXPECT_EQ(gelistet(jahr), QList<qint64>{8});
    ListFilter status = alle();
    status.status = "0";
    // The filter holds the leading digit alone and finds "0 Inaktiv". Row 4 has that status too
    // but stays out as an S- order.
    EXPECT_EQ(gelistet(status), (QList<qint64>{5, 7}));
    ListFilter vorwaerts = alle();
    vorwaerts.sortFeld = sortFeld(1);
    vorwaerts.absteigend = false;
    // Sorted by number, not by start: row 7 comes last although it starts earlier than the other
    // orders of 2024.
    EXPECT_EQ(gelistet(vorwaerts), (QList<qint64>{8, 1, 2, 5, 6, 7}));
    // A column without a sort field gives an empty name.
    EXPECT_TRUE(sortFeld(11).isEmpty());
}

TEST_F(Auftraege, ListKeepsToTheClientOrTheUsersClients) {
    dm().GlMandSys = 1;
    zeile(1, "2024-00001-7", "1", kHeute, {{"LfdNr_VAKO001", 7}});
    zeile(2, "2024-00002-8", "1", kHeute, {{"LfdNr_VAKO001", 8}});
    zeile(3, "2024-00003-9", "1", kHeute, {{"LfdNr_VAKO001", 9}});
    ListFilter f = alle();
    EXPECT_EQ(gelistet(f).size(), 3) << "no client and no access list: every client";
    dm().GlLiZugriff001 = QStringList{"7", "9"};
    // The access list holds keys as text. Both orders start on the same day, so the higher number
    // comes first.
    EXPECT_EQ(gelistet(f), (QList<qint64>{3, 1}));
    f.kunde = 8;
    f.kundeGewaehlt = true;
    // A chosen client replaces the access list: 8 is not in it, yet its order is listed.
    EXPECT_EQ(gelistet(f), QList<qint64>{2});

    dm().GlMandSys = 0;   // a single firm names the client in ANAG_LfdNr and leaves LfdNr_VAKO001 at 0
    zeile(4, "2024-00004", "1", kHeute, {{"ANAG_LfdNr", 8}});
    // Row 2 has client 8 in LfdNr_VAKO001 and is no longer found, which shows that the other
    // column is now searched. The access list is still set and plays no part.
    EXPECT_EQ(gelistet(f), QList<qint64>{4});
}

TEST_F(Auftraege, RowColoursFollowStatusAndDates) {
    // Each row is meant to meet one rule, and some show which rule wins: 1 is active but invoiced
    // and turns grey, 6 has a long-passed start without an actual one and is still green as
    // finished.
    zeile(1, "a", "1 Aktiv", kHeute.addDays(10), {{"AbrDatum", kHeute}});
    zeile(2, "b", "7 STORNIER", kHeute.addDays(10));
    zeile(3, "c", "1 Aktiv", kHeute.addDays(10), {{"EndDatumPlan", kHeute.addDays(20)}});
    zeile(4, "d", "1 Aktiv", kHeute.addDays(-1));
    // The actual start rules out the red for a late start, so the colour here can come from the
    // planned end two days ahead alone.
    zeile(5, "e", "0 Inaktiv", kHeute.addDays(-10), {{"StartDatumIST", kHeute}, {"EndDatumPlan", kHeute.addDays(2)}});
    zeile(6, "f", "2 Beendet", kHeute.addDays(-10), {{"EndDatumTats", kHeute}});
    // A status of one digit without its text is enough to pick the colour.
    zeile(7, "g", "8", kHeute.addDays(10));
    const core::GridQuery q = liste(dm(), alle(), kHeute);
    QMap<qint64, ZeilenStil> stil;
    for (const db::Row& r : conn().select(core::gridSql(q), q.binds)) stil[r.toLongLong("LfdNr")] = zeilenStil(r, kHeute);
    const QColor grau(0x80, 0x80, 0x80);
    EXPECT_EQ(stil[1].farbe, grau) << "invoiced";
    EXPECT_FALSE(stil[1].durchgestrichen);
    EXPECT_EQ(stil[2].farbe, grau);
    EXPECT_TRUE(stil[2].durchgestrichen);
    EXPECT_EQ(stil[3].farbe, QColor(0, 0, 0xFF));
    EXPECT_EQ(stil[4].farbe, QColor(0xFF, 0, 0)) << "planned start passed without actual start";
    EXPECT_EQ(stil[5].farbe, QColor(0xFF, 0, 0)) << "planned end in less than three days";
    EXPECT_EQ(stil[6].farbe, QColor(0, 0x80, 0));
    EXPECT_EQ(stil[7].farbe, QColor(0x80, 0, 0x80));
}

TEST_F(Auftraege, SelectedRowIsTheGivenOrderOrTheNextDue) {
    zeile(1, "a", "1", kHeute.addDays(5));
    zeile(2, "b", "1", kHeute.addDays(2));
    zeile(3, "c", "1", kHeute);
    zeile(4, "d", "1", kHeute.addDays(-4));
    const core::GridQuery q = liste(dm(), alle(), kHeute);
    const db::Rows rows = conn().select(core::gridSql(q), q.binds);
    // The list runs by start, descending: +5, +2, today, -4 days at positions 0 to 3. The first
    // order that has started is at 2, so the row above it, 1, is the next one due.
    EXPECT_EQ(aktiveZeile(rows, 0, kHeute), 1) << "the row above the first started order";
    EXPECT_EQ(aktiveZeile(rows, 4, kHeute), 3);
    EXPECT_EQ(aktiveZeile(rows, 99, kHeute), 3) << "an order outside the list: the last row";
    EXPECT_EQ(aktiveZeile(rows.mid(0, 2), 0, kHeute), 1) << "nothing started yet: the last row";
    // Here the first row has already started and there is none above it, so the result stays at 0
    // and does not drop to -1, which stands for an empty list.
    EXPECT_EQ(aktiveZeile(rows.mid(2), 0, kHeute), 0);
    EXPECT_EQ(aktiveZeile({}, 0, kHeute), -1);
}

TEST_F(Auftraege, MissingClientNamesAreFilledFromTheClient) {
    testsupport::mitGenannten(conn(), "VAKO001", Record{{"Mandant", 1}, {"LfdNr", 7}, {"Name1", "Stadt Köln"}, {"SuchName", "KOELN"}});
    // Three cases: a missing name to fill, a name already there that must not be overwritten, and
    // a client without a name in this test, whose order has to stay NULL.
    zeile(1, "a", "1", kHeute, {{"LfdNr_VAKO001", 7}});
    zeile(2, "b", "1", kHeute, {{"LfdNr_VAKO001", 7}, {"ANAG_Name1", "bleibt"}});
    zeile(3, "c", "1", kHeute, {{"LfdNr_VAKO001", 8}});
    Check_ANAGName1(dm());
    EXPECT_EQ(satz(1).str("ANAG_Name1"), "Stadt Köln");
    EXPECT_EQ(satz(2).str("ANAG_Name1"), "bleibt");
    EXPECT_TRUE(satz(3).isNull("ANAG_Name1"));
}

// ---- client, executor, hours -------------------------------------------------------------------

TEST_F(Auftraege, ClientPanelAndQuestionTexts) {
    testsupport::mitGenannten(conn(), "VAKO001", Record{{"Mandant", 1}, {"LfdNr", 7}, {"KdNr", "K7"}, {"Name1", "Stadt"}, {"Name2", "Köln"},
                                                 {"SuchName", "KOELN"}, {"Ort", "Köln"}, {"ExtDBNr", "12"}});
    const Kunde k = Lies_AGANdaten(dm(), 7);
    EXPECT_EQ(k.panr(), "K7/7");
    EXPECT_EQ(k.zeile1(), "Stadt, Köln");
    EXPECT_EQ(k.zeile2(), "7 >KOELN< Köln");
    EXPECT_EQ(k.extDbNr, "12");
    EXPECT_TRUE(dm().GlExtDBNr.isEmpty()) << "reading an order's client leaves the active customer alone";
    // An unknown client is no error: the call returns a Kunde whose parts show as dashes.
    EXPECT_EQ(Lies_AGANdaten(dm(), 99).panr(), "-/-");
    EXPECT_EQ(kundeFrage('A', "2024-00001", "KOELN", "Köln"),
              "Verarbeitungs-Frage:\r\n\r\nSoll der Auftrag 2024-00001 dem Kunden \r\nKOELN Köln\r\n zugeordnet werden?");
    // For a new order the question leaves out the number, since none has been drawn yet.
    EXPECT_EQ(kundeFrage('N', "", "KOELN", "Köln"),
              "Verarbeitungs-Frage:\r\n\r\nSoll der NEUE Auftrag dem Kunden \r\nKOELN Köln\r\n zugeordnet werden?");
}

TEST_F(Auftraege, StaffListNeverOffersTheAdministrator) {
    testsupport::mitGenannten(conn(), "VAKO005", Record{{"Mandant", 1}, {"LfdNr", 1}, {"SuchName", "Administrator"}, {"Name1", "Admin"}});
    testsupport::mitGenannten(conn(), "VAKO005", Record{{"Mandant", 1}, {"LfdNr", 2}, {"SuchName", "MEIER"}, {"Name1", "Meier"}});
    // This employee has no SuchName. In SQL a plain "not equal to Administrator" is unknown for
    // NULL and would drop the row, yet it must be offered.
    testsupport::mitGenannten(conn(), "VAKO005", Record{{"Mandant", 1}, {"LfdNr", 3}, {"Name1", "Anders"}});
    const core::GridQuery q = mitarbeiterListe(dm());
    QStringList namen;
    for (const db::Row& r : conn().select(core::gridSql(q), q.binds)) namen.append(r.str("Name1"));
    EXPECT_EQ(namen, (QStringList{"Anders", "Meier"}));
}

TEST_F(Auftraege, HoursInGermanFormAndTheirLabels) {
    // 7,5 times 1,2 is 9,00. The labels turn the fraction into minutes: 0,5 hours are 30 minutes,
    // and 0,1 further down are 6.
    const Stunden s = nettoStunden("7,5", "1,2");
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(s.nettoText, "9,00");
    EXPECT_EQ(s.gesBrutto, "7:30");
    EXPECT_EQ(s.gesNetto, "9:00");
    EXPECT_EQ(nettoStunden("0,1", "1").gesBrutto, "0:06");
    // 0,999 hours are 59.94 minutes, which round to 60; the label has to carry them into the hour
    // and show 1:00, not 0:60.
    EXPECT_EQ(stundenLabel(*platform::Decimal::parseGerman("0,999")), "1:00");
    EXPECT_FALSE(nettoStunden("7,5x", "1").ok());
    // An empty factor leaves the net hours empty, while trailing letters as in "7,5x" make the
    // input invalid.
    EXPECT_TRUE(nettoStunden("7,5", "").nettoText.isEmpty());

    Auftrag a = eingabe(QDate(2024, 3, 1));
    a.atrKat = "WART";
    a.bruttoStd = "7,5";
    a.stdFaktor = "1,2";
    const Speichern ok = speichern(dm(), a, kHeute);
    ASSERT_TRUE(ok.ok()) << ok.message.toStdString();
    Auftrag gelesen;
    ASSERT_TRUE(lesen(dm(), ok.key, gelesen));
    // The net hours were never entered; the save worked them out from gross hours and factor.
    // Reading gives two decimals, so the entered "7,5" comes back as "7,50".
    EXPECT_EQ(gelesen.nettoStd, "9,00");
    EXPECT_EQ(gelesen.bruttoStd, "7,50");
    const Zeiten z = zeiten(dm(), gelesen);
    EXPECT_EQ(z.gesBrutto, "07:30");
    EXPECT_EQ(z.gesNetto, "09:00");
    // The remainder equals the net hours for this new order. These labels have two-digit hours,
    // unlike those from nettoStunden().
    EXPECT_EQ(z.restNetto, "09:00");

    a = eingabe(QDate(2024, 3, 1));
    // eingabe() leaves the category at SPP-HU, and hours that are no number are refused there as
    // well.
    a.bruttoStd = "sieben";
    const Speichern falsch = speichern(dm(), a, kHeute);
    ASSERT_TRUE(falsch.isRefused());
    EXPECT_TRUE(falsch.message.startsWith("Eingabefehler:"));
    EXPECT_TRUE(stundenSichtbar("Wartung", "WART"));
    EXPECT_FALSE(stundenSichtbar("Hauptuntersuchung", "SPP-HU"));
}

// Works on plain strings, so it uses TEST without the database fixture.
TEST(AuftragsStatus, WarningBeforeEditing) {
    EXPECT_EQ(statusHinweis("1 Aktiv", "2024-00001", "Park"),
              "ACHTUNG \r\n\r\nBitte beachten Sie, dass der angewählte Auftrag \r\n\r\n2024-00001   \"Park\"\r\n\r\n"
              "   den Status   >>> AKTIV <<<   besitzt!");
    EXPECT_TRUE(statusHinweis("0 Inaktiv", "x", "y").isEmpty());
    EXPECT_TRUE(statusHinweis("", "x", "y").isEmpty());
    // The stored status is cut to "7 STORNIER", but the warning shows the whole word, so the text
    // cannot simply be copied from the column.
    EXPECT_TRUE(statusHinweis("7 STORNIER", "x", "y").contains(">>> STORNIERT <<<"));
}

// An order whose "eigene Seite" is NULL (shown unticked) is read by two workstations; the other ticks it and
// saves, then this one saves a new title with the tick left alone: saved, the tick stays. The control saves
// the same with nothing changed meanwhile.
TEST_F(Auftraege, AnUntouchedTickShownForNullIsNoChange) {
    for (const bool andererHakt : {true, false}) {
        SCOPED_TRACE(andererHakt ? "the other ticks its own page" : "control: nobody else saves");
        conn().execute("DELETE FROM VAKO061");
        Auftrag a = eingabe(QDate(2024, 3, 1));
        ASSERT_TRUE(speichern(dm(), a, kHeute).ok());
        // Set directly after the save, so that both columns are certainly NULL when the two
        // workstations read the order.
        conn().execute("UPDATE VAKO061 SET NSort=NULL, AtrDauerKz=NULL WHERE LfdNr=?", {a.lfdNr});
        Auftrag meiner;
        // Read before the other one saves: this object keeps the tick as false, which is out of
        // date by the time it is saved.
        ASSERT_TRUE(lesen(dm(), a.lfdNr, meiner));
        if (andererHakt) {
            auto ws = testsupport::workstation(conn().params());
            ASSERT_TRUE(ws);
            Auftrag seiner;
            ASSERT_TRUE(lesen(*ws, a.lfdNr, seiner));
            seiner.eigeneSeite = true;
            const Speichern s = speichern(*ws, seiner, kHeute);
            ASSERT_TRUE(s.ok()) << s.message.toStdString();
        }
        meiner.bezeichnung = "neuer Titel";
        // The save has to compare with what was read, not with what is stored now. Otherwise the
        // unticked box would count as a change and either overwrite the other's tick or be refused
        // as a conflict.
        const Speichern s = speichern(dm(), meiner, kHeute);
        ASSERT_TRUE(s.ok()) << s.message.toStdString();
        const db::Row r = satz(a.lfdNr);
        EXPECT_EQ(r.str("AtrBezeichnung"), "neuer Titel");
        EXPECT_EQ(r.isNull("NSort") ? -1 : r.toInt("NSort"), andererHakt ? 1 : -1) << "-1: NULL";
        EXPECT_TRUE(r.isNull("AtrDauerKz")) << "an untouched tick writes nothing over NULL";
    }
}
