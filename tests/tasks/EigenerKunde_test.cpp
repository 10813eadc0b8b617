// A saved row keeps its own customer, whichever customer the main window has made active meanwhile.
#include "contacts/Vako_Kunden_Rechnung.h"
#include "core/DataModule.h"
#include "core/Record.h"
#include "db/Connection.h"
#include "findings/SPP_Befund_Erl.h"
#include "findings/SPP_Befunde.h"
#include "playgrounds/SPP_Objekte_2_PruefArten.h"
#include "playgrounds/SPP_Objekte_2_ZusatzEintraege.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"
#include "tasks/Vako_Aufgaben.h"

#include <gtest/gtest.h>

#include <functional>

using core::Record;

namespace {

// Customer 5's playground 10 with its swing 11 and a finding 101 of the swing.
class EigenerKunde : public testsupport::VakoDbTest {
protected:
    // The fixture reads the clock once, and heute is derived from jetzt, so the two cannot fall on
    // different days around midnight. Members are initialised in the order they are declared, so
    // jetzt has to stay above heute.
    const QDateTime jetzt = QDateTime::currentDateTime();
    const QDate heute = jetzt.date();

    // A fatal failure in the base SetUp leaves just that function, so the check returns here
    // before anything uses the connection. The rows then go in from the named to the naming:
    // customer 5, playground 10, swing 11, finding 101.
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        anmelden(1, 8);   // the staff member the completions are stamped with
        testsupport::mitGenannten(conn(), "VAKO001", Record{{"Mandant", 1}, {"LfdNr", 5}, {"SuchName", "Stadt Nord"}});
        testsupport::mitGenannten(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", 10}, {"ObjektArt", 1}, {"Gruppe", 10},
                                                            {"LfdNr_VAKO001", 5}, {"ObjektBezeichnung", "Nord"}});
        // Swing and playground share Gruppe 10, which is the playground's own number; the swing
        // differs by its ObjektArt 2.
        testsupport::mitGenannten(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", 11}, {"ObjektArt", 2}, {"Gruppe", 10},
                                                            {"LfdNr_VAKO001", 5}, {"ObjektBezeichnung", "Schaukel"}, {"ObjektIdNr", "SP-1-2"}});
        testsupport::mitGenannten(conn(), "VAKO020", Record{{"Mandant", 1}, {"LfdNr", 101}, {"LfdNr_VAKO010", 11}, {"Gruppe", 10},
                                                            {"LfdNr_VAKO001", 5}, {"Fehlerklasse", 4}, {"Letzt_FK", 4},
                                                            {"Prf_Datum", QDateTime(heute.addDays(-10), QTime(0, 0))}});
        // The same values as row 11 above, because the inspection schedule and the additional
        // entry get their object from this struct and not from a number. No customer is set in it.
        schaukel.lfdNr = 11;
        schaukel.platz = 10;
        schaukel.objektArt = 2;
        schaukel.objektName = "Schaukel";
        schaukel.objektId = "SP-1-2";
        // the order kind the inspection rows name
        testsupport::mitGenannten(conn(), "VAKO058", Record{{"Mandant", 1}, {"LfdNr", 1}, {"Gruppe", 1}, {"SA", "FI"}, {"Abk", "AUFTRAGSART"},
                                                            {"Bezeichnung", "Hauptuntersuchung"}, {"ArtLfdNr", 3}});
    }
    // The result is dereferenced unchecked, so the row has to exist; the tests therefore assert a
    // number above 0 first. The table name is joined into the SQL and must be one of the literals
    // of the case tables.
    db::Row zeile(const QString& tabelle, int lfdNr) { return *conn().first("SELECT * FROM " + tabelle + " WHERE LfdNr=?", {lfdNr}); }
    // EXPECT and not ASSERT, because a function with a return value cannot hold a fatal assertion.
    // After a failed save the key still goes back, and the caller's ASSERT_GT decides whether the
    // round goes on.
    static int gespeichert(const core::WriteResult& r) {
        EXPECT_TRUE(r.ok()) << r.message.toStdString();
        return int(r.key);
    }

    // The short text is the one value that varies, so creating and changing a task differ in that
    // field alone. Swing, playground and finding are the rows from SetUp.
    tasks::AufgabeEingabe aufgabe(const QString& kurztext) const {
        tasks::AufgabeEingabe e;
        e.objekt = 11;
        e.platz = 10;
        e.befund = 101;
        e.kurztext = kurztext;
        e.datum = e.termin = e.vorlage = heute;
        e.prioritaet = 2;
        return e;
    }
    // artNummer "3" matches the ArtLfdNr 3 of the VAKO058 row in SetUp. The title ends up in the
    // column PruefArt, where the test looks for the change.
    playgrounds::PruefArtEingabe pruefArt(const QString& titel) const {
        playgrounds::PruefArtEingabe e;
        e.artCode = "SPP-HU";
        e.artNummer = "3";
        e.titel = titel;
        e.abstand = "12";
        e.einheit = "Monat";
        return e;
    }
    // Describes finding 101 as SetUp stored it; prfDat is the same day, ten days back, as its
    // Prf_Datum.
    findings::ErlKontext erlKontext() const {
        findings::ErlKontext k;
        k.objektArt = 2;
        k.objekt = 11;
        k.platz = 10;
        k.befund = 101;
        k.objName = "Schaukel";
        k.prfDat = heute.addDays(-10);
        return k;
    }
    // The three time fields carry the input mask without a digit, as if no time had been typed.
    findings::ErlEingabe erledigung(const QString& bemerkung) const {
        findings::ErlEingabe e;
        e.meldDat = e.erlDat = heute;
        e.meldName = "Weber";
        e.erlName = "Gartenbau Kunz";
        e.bemerkung = bemerkung;
        e.klasse = 1;
        e.zeitVon = e.zeitBis = e.zeitNetto = "__:__";
        return e;
    }

    playgrounds::ObjektBezug schaukel;
};

// Each save: a new row made while customer 5 is active, then a change of it made while another customer
// (or none) is active. The row keeps customer 5 in `spalte`; the change itself is written.
// Every window that creates a row recording its inspector stores the user's own staff row, whose number
// differs from his personnel number (his short sign): the finding window (from the playground window and
// the monitoring alike), the task window and the completion.
TEST_F(EigenerKunde, EveryNewRowOfAWindowNamesTheUsersOwnStaffRow) {
    // Replaces user 1 from SetUp. Staff row 4 and short sign 4711 differ on purpose: a save that
    // put the sign into LfdNr_VAKO005 would show 4711 there instead of 4.
    anmelden(4, 8);
    dm().GlNKz = "4711";
    findings::BefundKontext k;
    k.prfArt = "I";
    k.platz = 10;
    k.objekt = 11;
    k.objName = "Schaukel";
    findings::BefundEingabe b;
    b.kurztext = "Kette verschlissen";
    b.datum = heute;
    b.klasseText = "3";
    // Each case creates one row through its window's save function and returns the row's number;
    // fenster just labels a failure. The lambdas hold k and b by reference, so both have to
    // outlive the loop.
    const struct {
        const char* fenster;
        const char* tabelle;
        std::function<int()> neu;
    } faelle[] = {
        {"finding window", "VAKO020", [&] {
             // The 0 in place of a finding number asks for a new finding; its number comes back in
             // r.befund.
             const auto r = findings::speichereBefund(dm(), k, 0, b, heute);
             EXPECT_TRUE(r.ok()) << r.message.toStdString();
             return r.befund;
         }},
        {"task window", "VAKO040", [&] { return gespeichert(tasks::aufgabeEinfuegen(dm(), aufgabe("Kette"))); }},
        {"completion", "VAKO041", [&] {
             const auto r = findings::Speichern_Meldung(dm(), erlKontext(), erledigung("neu"), 0);
             EXPECT_TRUE(r.ok()) << r.message.toStdString();
             return r.lfdnr041;
         }},
    };
    for (const auto& f : faelle) {
        const int nr = f.neu();
        // Fatal, since zeile() could not find a row numbered 0 and would dereference an empty
        // result.
        ASSERT_GT(nr, 0) << f.fenster;
        const db::Row r = zeile(f.tabelle, nr);
        EXPECT_EQ(r.toInt("LfdNr_VAKO005"), 4) << f.fenster;
        EXPECT_EQ(r.str("ErstKenn"), "4711") << f.fenster;
    }
}

// Every case pairs a save that creates a row with one that changes it, and the active customer is
// switched between the two. A save that took the customer from the global state again would move
// the row to customer 7 or 0.
TEST_F(EigenerKunde, AChangedRowKeepsItsCustomerWhileAnotherIsActive) {
    struct Fall {
        const char* was;
        const char* tabelle;
        // Differs by table: LfdNr_VAKO001, KdNr or TreeTitle. As the title is text, the test
        // compares this column as a trimmed string.
        const char* spalte;       // where the row names its customer
        const char* geaendert;    // the field the change writes
        std::function<int()> neu;
        std::function<core::WriteResult(int lfdNr)> aendern;
    } const faelle[] = {
        {"task editor", "VAKO040", "LfdNr_VAKO001", "Kurztext",
         [&] { return gespeichert(tasks::aufgabeEinfuegen(dm(), aufgabe("Kette"))); },
         [&](int nr) { return tasks::aufgabeSpeichern(dm(), nr, aufgabe("geändert"), tasks::geleseneAufgabe(zeile("VAKO040", nr))); }},
        {"task editor without a read copy", "VAKO040", "LfdNr_VAKO001", "Kurztext",
         [&] { return gespeichert(tasks::aufgabeEinfuegen(dm(), aufgabe("Kette"))); },
         [&](int nr) { return tasks::aufgabeSpeichern(dm(), nr, aufgabe("geändert")); }},
        {"inspection schedule", "VAKO017", "LfdNr_VAKO001", "PruefArt",
         [&] { return gespeichert(playgrounds::speicherePruefArt(dm(), schaukel, core::Modus::Neu, 0, pruefArt("Hauptuntersuchung"))); },
         [&](int nr) {
             playgrounds::PruefArtEingabe e = pruefArt("geändert");
             // The row is read right before the save, so the read copy agrees with what is stored.
             e.gelesen = {Record::fromRow(zeile("VAKO017", nr)), "Die Prüfart"};
             return playgrounds::speicherePruefArt(dm(), schaukel, core::Modus::Aendern, nr, e);
         }},
        {"completion of a finding", "VAKO041", "LfdNr_VAKO001", "Bemerkung",
         [&] {
             const findings::ErlErgebnis r = findings::Speichern_Meldung(dm(), erlKontext(), erledigung("Kette"), 0, jetzt);
             EXPECT_TRUE(r.ok()) << r.message.toStdString();
             // The completion's own number in VAKO041. The change below passes it in place of the
             // 0 and reuses jetzt, so both saves carry the same time.
             return r.lfdnr041;
         },
         [&](int nr) { return core::WriteResult(findings::Speichern_Meldung(dm(), erlKontext(), erledigung("geändert"), nr, jetzt)); }},
        {"additional entry of an object", "VAKO009", "KdNr", "Bemerkung",
         [&] {
             // The third value is the remark: "Kette" here and "geändert" in the change, checked
             // in the column Bemerkung.
             return gespeichert(playgrounds::speichereZusatzEintrag(dm(), schaukel, core::Modus::Neu, 0, {"Hersteller", "Kompan", "Kette", heute, 0}));
         },
         [&](int nr) {
             return playgrounds::speichereZusatzEintrag(dm(), schaukel, core::Modus::Aendern, nr, {"Hersteller", "Kompan", "geändert", heute, 0});
         }},
        {"billing page (its title is the customer's number)", "VAKO003", "TreeTitle", "MandReferenz",
         [&] {
             contacts::Abrechnung a;
             a.lfdNr001 = 5;
             a.MandReferenz = "Kette";
             return gespeichert(contacts::speichereAbrechnung(dm(), a));
         },
         [&](int) {
             // The page is read by customer 5, so the row number passed in is not needed. The
             // dereference relies on the page just created by neu.
             contacts::Abrechnung a = *contacts::leseAbrechnung(dm(), 5);
             a.MandReferenz = "geändert";
             return contacts::speichereAbrechnung(dm(), a);
         }},
    };
    // Customer 7 stands for another active customer, 0 for none. With six cases this makes twelve
    // rounds.
    for (const int aktiv : {7, 0}) {
        for (const Fall& f : faelle) {
            SCOPED_TRACE(std::string(f.was) + ", customer " + std::to_string(aktiv) + " active");
            // Needed in each round, because the round before left both globals on 7 or 0.
            dm().GlLfdNr001 = dm().GlSchluessel = 5;
            const int nr = f.neu();
            ASSERT_GT(nr, 0);
            EXPECT_EQ(zeile(f.tabelle, nr).str(f.spalte).trimmed().toStdString(), "5") << "a new row: the active customer";
            dm().GlLfdNr001 = dm().GlSchluessel = aktiv;
            const core::WriteResult r = f.aendern(nr);
            ASSERT_TRUE(r.ok()) << r.message.toStdString();
            const db::Row danach = zeile(f.tabelle, nr);
            // Both checks belong together: a save that wrote nothing would keep the customer too.
            EXPECT_EQ(danach.str(f.geaendert).toStdString(), "geändert");
            EXPECT_EQ(danach.str(f.spalte).trimmed().toStdString(), "5") << "a changed row keeps its customer";
            // what names the round's row goes first: a task's finding link, a finding's completion
            conn().execute("DELETE FROM VAKO042");
            conn().execute("UPDATE VAKO020 SET LfdNr_VAKO041=NULL");
            // Empties the case's table for the next round. SetUp puts no row of its own into these
            // tables, so customer, playground, swing and finding remain.
            conn().execute(QStringLiteral("DELETE FROM ") + f.tabelle, {});
        }
    }
}

} // namespace
