/*
 * Guards the link between an order kind and the rows that name it by number: schedule entries in
 * VAKO017 through PruefLfdNr and orders in VAKO061 through AtrArtKz. The first test deletes kinds
 * one at a time and then creates a new one, checking that a kind in use stays and that the new
 * number adopts no old entries. The second lets two workstations write and delete at the same
 * moment, one stopped inside its open transaction while the other starts. The writers and the
 * deletion are static helpers that take the workstation, so either side can run them.
 */
#include "core/AbkVw.h"
#include "core/DataModule.h"
#include "core/Record.h"
#include "db/Connection.h"
#include "findings/AtrArt2Objekt.h"
#include "orders/vako_AtrVw.h"
#include "playgrounds/SPP_Objekte_2_PruefArten.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"
#include "support/ZweiterArbeitsplatz.h"

#include <gtest/gtest.h>

using core::Record;

namespace {

// Order kinds of the code list and what names them by their number: playground 1 with swings 2 and 3; the
// family's head 10, "Hauptuntersuchung" 11 (Art-Nr 3) and "Routine-Kontrolle" 12 (Art-Nr 4, the highest).
class AuftragsArten : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        testsupport::zeilenDa(conn(), "VAKO005", {3});   // the executor of the orders written
        core::insertRecord(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", 1}, {"ObjektArt", 1}, {"Gruppe", 1}, {"ObjektBezeichnung", "Nord"}});
        for (const int o : {2, 3})
            core::insertRecord(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", o}, {"ObjektArt", 2}, {"Gruppe", 1},
                                                         {"ObjektBezeichnung", "Schaukel " + QString::number(o)}});
        // The head has kind number 0 and no code. The kinds below belong to it through Gruppe 10,
        // the default of art().
        art(10, 0, "AUFTRAGSART", "");
        art(11, 3, "Hauptuntersuchung", "SPP-HU");
        art(12, 4, "Routine-Kontrolle", "SPP-RK");
    }
    void art(int lfdNr, int artLfdNr, const QString& bez, const QString& artNr, int gruppe = 10) {
        core::insertRecord(conn(), "VAKO058", Record{{"Mandant", 1}, {"LfdNr", lfdNr}, {"Gruppe", gruppe}, {"SA", "FI"}, {"Abk", "AUFTRAGSART"},
                                                     {"Bezeichnung", bez}, {"TreeTitle", bez}, {"ArtLfdNr", artLfdNr}, {"ArtNr", artNr}});
    }
    // With geloescht the row stays in the table and only gets a deletion date. Such an entry still
    // names the kind and has to block its deletion.
    void plan(int lfdNr, int objekt, int artLfdNr, bool geloescht = false) {
        Record r{{"Mandant", 1}, {"LfdNr", lfdNr}, {"Gruppe", 1}, {"LfdNr_VAKO010", objekt}, {"PruefLfdNr", artLfdNr}, {"PruefArtKZ", "RK"}};
        if (geloescht) r.set("LoeDat", QDateTime(QDate(2026, 1, 2), QTime(8, 0)));
        core::insertRecord(conn(), "VAKO017", r);
    }
    // Reads the list afresh on the given workstation before it deletes, so no state is carried
    // from one call to the next. An empty abk with mitUnter set is the way of the tree over the
    // field values.
    static core::WriteResult loeschen(core::TDataModule01& ws, int lfdNr, const QString& abk = "AUFTRAGSART", bool mitUnter = false) {
        core::AbkVw v(ws, "FI", abk);
        v.Liste_Lesen(true);
        return v.Loeschen(lfdNr, mitUnter);
    }
    // Writes one entry for one object, the way the object's own page does. The kind is passed as
    // text, as an input field would hold it.
    static core::WriteResult planSchreiben(core::TDataModule01& ws, int objekt, int artLfdNr) {
        playgrounds::ObjektBezug b;
        b.lfdNr = objekt;
        b.platz = 1;
        b.objektArt = 2;
        b.objektName = "Schaukel";
        playgrounds::PruefArtEingabe e;
        e.artCode = "SPP-RK";
        e.artNummer = QString::number(artLfdNr);
        e.titel = "Routine-Kontrolle";
        return playgrounds::speicherePruefArt(ws, b, core::Modus::Neu, 0, e);
    }
    // Writes for objects 2 and 3 in one run, so a success leaves two entries where the other
    // writers leave one row.
    static core::WriteResult zuordnen(core::TDataModule01& ws, int artLfdNr) {
        findings::ArtZuordnung z;
        z.objekte = {2, 3};
        z.art = {"Routine-Kontrolle", "SPP-RK", artLfdNr, {}, {}};
        return findings::AtrArt2Objekt(ws).zuordnen(z, QDateTime::currentDateTime()).write;
    }
    // The executor "3" is the staff row made in SetUp(). Here the kind number travels in atrArtKz,
    // the column the deletion has to check besides the schedule entries.
    static core::WriteResult auftrag(core::TDataModule01& ws, int artLfdNr) {
        orders::Auftrag a;
        a.atrDatum = a.startDatum = QDate(2026, 3, 2);
        a.endDatumPlan = a.startDatum.addDays(3);
        a.status = "1 Aktiv";
        a.atrArt = "Routine-Kontrolle";
        a.atrKat = "SPP-RK";
        a.atrArtKz = QString::number(artLfdNr);
        a.bezeichnung = "Kontrolle Nord";
        a.ausfuehrender = "3";
        a.ausfName = "Meier, Eva";
        return orders::speichern(ws, a, QDate(2026, 3, 1));
    }
    // Counts entries marked as deleted too, since they also name the kind.
    int plaene(int artLfdNr) { return conn().scalar("SELECT COUNT(*) FROM VAKO017 WHERE PruefLfdNr=?", {artLfdNr}).toInt(); }
    bool da(int lfdNr) { return conn().first("SELECT LfdNr FROM VAKO058 WHERE LfdNr=?", {lfdNr}).has_value(); }
};

// A kind named by a schedule entry (a deleted one too) or an order keeps its row, and the next new kind
// takes a number above it, adopting nothing; a kind named by nothing goes, and so does its number. The
// tree's deletion with sub-entries from the field values counts the same.
TEST_F(AuftragsArten, AKindStillNamedIsNotDeletedAndTheNextNewKindAdoptsNothing) {
    // meldung is only the part of the refusal that says who uses the kind; an empty one means that
    // the deletion must succeed. The flag comes last with a default, so most cases can leave it
    // out.
    struct Fall {
        const char* name;
        std::function<void()> benennen;
        const char* meldung;   // empty: deleted
        bool ueberFeldinhalt = false;
    };
    const Fall faelle[] = {
        {"schedule entry", [&] { plan(100, 2, 4); }, "1 Prüfarten-Eintrag von Objekten"},
        {"deleted schedule entries", [&] { plan(100, 2, 4, true); plan(101, 3, 4, true); }, "2 Prüfarten-Einträgen von Objekten"},
        {"order", [&] { core::insertRecord(conn(), "VAKO061", Record{{"Mandant", 1}, {"LfdNr", 100}, {"AtrArtKz", 4}}); }, "1 Auftrag"},
        {"both, deleted from the field values with sub-entries",
         [&] {
             // Kind 12 is moved under row 20, a head of another family. Deleting 20 with its
             // sub-entries would take 12 along, so the check has to look at the rows below as well
             // as at the one chosen.
             plan(100, 2, 4);
             core::insertRecord(conn(), "VAKO061", Record{{"Mandant", 1}, {"LfdNr", 100}, {"AtrArtKz", 4}});
             core::insertRecord(conn(), "VAKO058", Record{{"Mandant", 1}, {"LfdNr", 20}, {"Gruppe", 20}, {"SA", "FI"}, {"Abk", "KOSTENART"},
                                                          {"Bezeichnung", "Sonstiges"}, {"TreeTitle", "Sonstiges"}});
             conn().execute("UPDATE VAKO058 SET Gruppe=? WHERE LfdNr=?", {20, 12});
         },
         "1 Prüfarten-Eintrag von Objekten und 1 Auftrag", true},
        {"another kind's entry (control)", [&] { plan(100, 2, 3); }, ""},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Puts every case back to the same start: no entries or orders, no rows above 12, kind 12
        // present and under its own head. Without this the new kind made at the end of each case
        // would raise the next number.
        for (const char* t : {"VAKO017", "VAKO061"}) conn().execute(QStringLiteral("DELETE FROM ") + t);
        conn().execute("DELETE FROM VAKO058 WHERE LfdNr>?", {12});
        if (!da(12)) art(12, 4, "Routine-Kontrolle", "SPP-RK");
        conn().execute("UPDATE VAKO058 SET Gruppe=? WHERE LfdNr=?", {10, 12});
        f.benennen();
        // The field value case deletes row 20 and reaches kind 12 only through it; the others
        // delete row 12 directly.
        const core::WriteResult r = f.ueberFeldinhalt ? loeschen(dm(), 20, "", true) : loeschen(dm(), 12);
        const bool geloescht = QString(f.meldung).isEmpty();
        if (geloescht) {
            EXPECT_TRUE(r.ok()) << r.message.toStdString();
        } else {
            EXPECT_TRUE(r.isRefused());
            EXPECT_TRUE(r.message.contains("\"Routine-Kontrolle\" (Art-Nr 4) wird noch von " + QString(f.meldung) + " verwendet"))
                << r.message.toStdString();
            if (f.ueberFeldinhalt) {
                // The head must stay along with its sub-entry: one kind in use stops the whole
                // deletion.
                EXPECT_TRUE(da(20)) << "nothing is deleted";
            }
        }
        EXPECT_EQ(da(12), !geloescht);
        core::AbkVw v(dm(), "FI", "AUFTRAGSART");
        v.Liste_Lesen(true);
        core::Kuerzel k;
        k.Abk = "AUFTRAGSART";
        k.Bezeichnung = "Sonderprüfung";
        k.ArtNr = "SPP-SO";
        const core::WriteResult neu = v.Speichern(core::AbkModus::Neu, k);
        ASSERT_TRUE(neu.ok()) << neu.message.toStdString();
        const int nummer = conn().scalar("SELECT ArtLfdNr FROM VAKO058 WHERE LfdNr=?", {neu.key}).toInt();
        // The new number is one above the highest left. With kind 4 refused and still there it is
        // 5; with 4 gone the highest is 3 and 4 is given again, which does no harm because nothing
        // names it.
        EXPECT_EQ(nummer, geloescht ? 4 : 5);
        if (!geloescht) {
            EXPECT_EQ(plaene(nummer), 0);
            EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO061 WHERE AtrArtKz=?", {nummer}).toInt(), 0);
        }
    }
}

// A schedule entry (or an order) written on one workstation and the kind's deletion on another, the first holding its
// transaction open at its step: the end is a serial order. Entry first: the deletion waits and is refused.
// Deletion first: the entry waits and is refused with nothing written. The control deletes kind 3 while
// kind 4 is written.
enum class Schreiber { Seite, Zuordnung, Auftrag };

// One order of events. The writer always uses kind 4, so geloeschteArt decides whether the two
// sides meet (4) or pass each other (3).
struct ArtFall {
    const char* name;
    bool loeschenZuerst;
    Schreiber schreiber;
    int geloeschteArt;   // the kind deleted: 4 is the one written, 3 another
};

// Lets GoogleTest print the case by its name instead of the bytes of the struct.
void PrintTo(const ArtFall& f, std::ostream* os) { *os << f.name; }

// Adds the parameter through WithParamInterface because the fixture already brings the test base
// class; TestWithParam would bring it a second time.
class ArtWettlauf : public AuftragsArten, public ::testing::WithParamInterface<ArtFall> {};

// Workstation a runs first and is held at a named step with its transaction open; b then starts
// the opposite action. What b returns, and what the fixture's own connection reads afterwards,
// must fit one action having followed the other.
TEST_P(ArtWettlauf, AnEntryNeverNamesADeletedKind) {
    const ArtFall fall = GetParam();
    const auto a = testsupport::workstation(conn().params(), "A");
    ASSERT_TRUE(a);
    // Turns the kind number into its row number: 4 is row 12, 3 is row 11.
    const int kind = fall.geloeschteArt == 4 ? 12 : 11;
    const auto schreiben = [&](core::TDataModule01& ws) {
        switch (fall.schreiber) {
        case Schreiber::Seite: return planSchreiben(ws, 2, 4);
        case Schreiber::Zuordnung: return zuordnen(ws, 4);
        case Schreiber::Auftrag: return auftrag(ws, 4);
        }
        return core::WriteResult::failed("?");
    };
    const auto loeschenB = [&](core::TDataModule01& ws) { return loeschen(ws, kind); };
    // The second workstation gets whichever action the first does not do. The two lambdas have
    // different types, so both branches are converted to the same std::function to make the
    // conditional compile.
    testsupport::ZweiterArbeitsplatz b(conn(), conn().params(),
                                       fall.loeschenZuerst ? std::function<core::WriteResult(core::TDataModule01&)>(schreiben)
                                                           : std::function<core::WriteResult(core::TDataModule01&)>(loeschenB));
    // Only a deletion of the kind being written makes the second side wait for a reason of the
    // rules.
    const bool wartet = fall.geloeschteArt == 4;
    // The step has to be one that the first action passes: the deletion has its own and each
    // writer another. A name that does not fit would never start the second workstation.
    const char* halt = fall.loeschenZuerst                        ? "abk.geloescht"
                       : fall.schreiber == Schreiber::Seite     ? "pruefart.geschrieben"
                       : fall.schreiber == Schreiber::Zuordnung ? "artzuordnung.geschrieben"
                                                                : "auftrag.gespeichert";
    // the control needs no lock of the first on PostgreSQL; SQLite's write transaction waits for the first anyway
    using W = testsupport::ZweiterArbeitsplatz::Warten;
    // Has to be set up before the first action runs, because the step is reached inside that call.
    b.startetBei(halt, wartet || !testsupport::usingPostgres() ? W::AufSperre : W::BisZumEnde);
    const core::WriteResult erste = fall.loeschenZuerst ? loeschen(*a, kind) : schreiben(*a);
    // Collects the second result only after the first action has returned, when its transaction no
    // longer holds the other back.
    const core::WriteResult zweite = b.ende();
    // Without this a step that was never reached could go unnoticed, and the results would say
    // nothing about the two running at once.
    ASSERT_TRUE(b.gestartet());
    ASSERT_TRUE(erste.ok()) << erste.message.toStdString();
    const int eintraege = fall.schreiber == Schreiber::Zuordnung ? 2 : 1;
    // Reads through the fixture's connection after both sides have ended: orders for the order
    // writer, schedule entries for the other two.
    const auto benannt = [&] {
        return fall.schreiber == Schreiber::Auftrag ? conn().scalar("SELECT COUNT(*) FROM VAKO061 WHERE AtrArtKz=?", {4}).toInt() : plaene(4);
    };
    if (!wartet) {
        // In the control both succeed: row 11 is gone and the entry for kind 4 is there.
        EXPECT_TRUE(zweite.ok()) << zweite.message.toStdString();
        EXPECT_FALSE(da(kind));
        EXPECT_EQ(benannt(), eintraege);
    } else if (fall.loeschenZuerst) {
        // The writer came second and found its kind gone. It must be refused with a reason the
        // user can read, and not a single entry may remain, not even one of the two from the
        // assignment.
        EXPECT_TRUE(zweite.isRefused()) << zweite.message.toStdString();
        EXPECT_TRUE(zweite.message.contains("\"Routine-Kontrolle\" (Art-Nr 4) wurde inzwischen an einem anderen Arbeitsplatz gelöscht"))
            << zweite.message.toStdString();
        EXPECT_EQ(benannt(), 0) << "an entry names the deleted kind";
    } else {
        // The deletion came second and must see the entry just written, although that did not
        // exist when the deletion started.
        EXPECT_TRUE(zweite.isRefused()) << zweite.message.toStdString();
        EXPECT_TRUE(da(kind)) << "the kind named meanwhile was deleted";
        EXPECT_EQ(benannt(), eintraege);
    }
    a->connection->close();
}

// Each writer runs in both orders; the control deletes kind 3 first while the page writes kind 4.
// The names become part of the test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Faelle, ArtWettlauf,
    ::testing::Values(ArtFall{"SeiteDannLoeschen", false, Schreiber::Seite, 4}, ArtFall{"LoeschenDannSeite", true, Schreiber::Seite, 4},
                      ArtFall{"ZuordnungDannLoeschen", false, Schreiber::Zuordnung, 4},
                      ArtFall{"LoeschenDannZuordnung", true, Schreiber::Zuordnung, 4},
                      ArtFall{"AuftragDannLoeschen", false, Schreiber::Auftrag, 4}, ArtFall{"LoeschenDannAuftrag", true, Schreiber::Auftrag, 4},
                      ArtFall{"KontrolleAndereArtGeloescht", true, Schreiber::Seite, 3}),
    [](const ::testing::TestParamInfo<ArtFall>& i) { return std::string(i.param.name); });

} // namespace
