/*
 * Checks what saves do when a stored row they copy from names a customer, staff member or
 * playground that no longer exists. The fixture stores objects whose links point to existing rows,
 * then removes those rows, so each test starts from dangling links. One test runs a table of save
 * calls from several modules through one loop: save, read the written row back by the key of the
 * result, check that the link columns hold none, compare the note word for word. The other puts
 * the missing rows back and checks that the same links are then copied unchanged and without a
 * note.
 */
#include "findings/Akt_Pruefung.h"
#include "findings/SPP_Befunde.h"
#include "findings/SPP_BefundeArt.h"
#include "tasks/Vako_Aufgaben.h"

#include "core/DataModule.h"
#include "core/Record.h"
#include "core/SchreibPruefung.h"
#include "core/a_ZFkt_SPP_Auftrag.h"
#include "db/Connection.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"

#include <functional>
#include <gtest/gtest.h>

using core::Record;

namespace {

// Taken once at program start, so the saves of one run share the same date even if it passes
// midnight.
const QDate kHeute = QDate::currentDate();
// The written form of year 2026 and number 7. The order row and the data module fields set in
// SetUp() carry the same three values and have to be changed together.
const QString kAuftrag = QStringLiteral("2026-00007");

// A database taken over from older data: playground 10 "Am Teich" and its object 11 "Schaukel" name customer
// 99999 and (the object) staff member 88888, object 13 "Wippe" names playground 77; none of these is there.
class AlteVerweise : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        // A fatal failure in the base SetUp() only leaves that function, so it has to be asked for
        // here before the database is used.
        if (HasFatalFailure()) return;
        testsupport::kundeWaehlen(dm(), 12);
        testsupport::zeilenDa(conn(), "VAKO005", {dm().GlNKz.toInt()});   // the staff member a save is stamped with
        testsupport::mitGenannten(conn(), "VAKO061", Record{{"Mandant", 1}, {"LfdNr", 5}, {"AtrNrS", kAuftrag}, {"AtrJahr", 2026}, {"AtrNr", 7}});
        objekt({{"LfdNr", 10}, {"ObjektArt", 1}, {"Gruppe", 10}, {"ObjektBezeichnung", "Am Teich"}, {"LfdNr_VAKO001", 99999}});
        // This object has an ident number and the other two have none. The notes expected below
        // differ by that: "(Ident-Nr. S-7)" here, "(Nr. 10)" and "(Nr. 13)" for the others.
        objekt({{"LfdNr", 11}, {"ObjektArt", 2}, {"Gruppe", 10}, {"ObjektBezeichnung", "Schaukel"}, {"ObjektIdNr", "S-7"},
                {"LfdNr_VAKO001", 99999}, {"LfdNr_VAKO005", 88888}, {"NSort", 10}});
        objekt({{"LfdNr", 13}, {"ObjektArt", 2}, {"Gruppe", 77}, {"ObjektBezeichnung", "Wippe"}});
        {
            // Lives only for the three deletes. The closing brace ends it, so the saves under test
            // run without it.
            const core::VerweiseUngeprueft alteDaten;   // removed by hand, as older versions did
            conn().execute("DELETE FROM VAKO001 WHERE LfdNr=?", {99999});
            conn().execute("DELETE FROM VAKO005 WHERE LfdNr=?", {88888});
            conn().execute("DELETE FROM VAKO010 WHERE LfdNr=?", {77});
        }
        // These fields describe the order row 5 inserted above. Calls such as aktStarten() and
        // Check_AtrInhalt() get no order as an argument, so the current order has to be set here
        // before they run.
        dm().GlAtrNrS = kAuftrag;
        dm().GlAtrNrI = 7;
        dm().GlAtrJahr = 2026;
        dm().GlLfdNr061 = 5;
        dm().GlAtrArtKz = "1";
        dm().GlAktPrfArt = "HU";
        dm().GlZugriff = 8;
    }
    // Takes the record by value because it adds the Mandant itself; callers leave that field out.
    void objekt(Record r) {
        r.set("Mandant", 1);
        testsupport::mitGenannten(conn(), "VAKO010", r);
    }
    // Empty when no row matches, so callers assert has_value() before they read a column.
    std::optional<db::Row> zeile(const QString& sql, const QVariantList& binds) { return conn().first(sql, binds); }

    // Builds the expected note. One line ends in "diesen Verweis.", more than one in "diese
    // Verweise."; the order content case, with a customer and a staff member missing, needs the
    // second form.
    static QString hinweis(const QStringList& zeilen) {
        return "Hinweis:\r\n\r\n" + zeilen.join("\r\n") + "\r\n\r\nGespeichert wurde ohne " +
               (zeilen.size() == 1 ? "diesen Verweis." : "diese Verweise.");
    }
    // Shared by the three cases that copy the customer from object 11: both findings and the order
    // content.
    const QString kundeDerSchaukel = "Das Objekt „Schaukel“ (Ident-Nr. S-7) nennt den Kunden 99999, den es nicht mehr gibt; "
                                     "bitte im Objekt-Fenster den Kunden neu wählen.";
};

// Each save that copies a link of a stored row: the user's work is stored, the link that names a row gone
// is stored as none, and the note names the stored row and where to mend it.
TEST_F(AlteVerweise, ASaveCopyingALinkOfAnOldRowStoresTheWorkAndNamesTheRowToMend) {
    // Each lambda cuts its own result type down to the WriteResult and the note, which lets one
    // loop check saves from different modules.
    struct Fall {
        const char* was;
        std::function<std::pair<core::WriteResult, QString>()> speichern;   // the result and the note it gives
        QString zeile;        // reads the row written by its number (the key of the result)
        QStringList keine;    // its columns that must hold none
        QStringList hinweise;
    };
    // The cases run in this order on one database and nothing is reset between them. They stay
    // independent because the loop reads only the row whose key the save returned.
    const Fall faelle[] = {
        {"finding",
         [&] {
             // The context names playground and object but no customer, so the customer link can
             // come only from the stored object 11.
             findings::BefundKontext k;
             k.prfArt = "I";
             k.platz = 10;
             k.objekt = 11;
             k.objName = "Schaukel";
             findings::BefundEingabe e;
             e.kurztext = "Kette verschlissen";
             e.datum = kHeute;
             e.klasseText = "3";
             const findings::SpeicherErgebnis r = findings::speichereBefund(dm(), k, 0, e, kHeute);
             return std::pair<core::WriteResult, QString>{r, r.verweisHinweis};
         },
         "SELECT * FROM VAKO020 WHERE LfdNr=?", {"LfdNr_VAKO001"}, {kundeDerSchaukel}},
        {"finding of a kind",
         [&] {
             findings::ArtKontext k;
             k.objekt = 11;
             k.sppName = "Am Teich";
             k.objName = "Schaukel";
             findings::ArtEingabe e;
             e.kurztext = "Kette lose";
             e.datum = kHeute;
             e.klasse = 3;
             const findings::ArtErgebnis r = findings::speichereArtBefund(dm(), k, 0, "H", e);
             return std::pair<core::WriteResult, QString>{r, r.verweisHinweis};
         },
         "SELECT * FROM VAKO020 WHERE LfdNr=?", {"LfdNr_VAKO001"}, {kundeDerSchaukel}},
        {"inspection of the playground",
         [&] {
             // Here the copied link belongs to the playground row itself, so the note names
             // playground 10 and not one of its objects.
             dm().GlParentLfdNr = 10;
             dm().GlParentName = "Am Teich";
             const findings::AktStart r = findings::aktStarten(dm(), kHeute);
             return std::pair<core::WriteResult, QString>{r, r.verweisHinweis};
         },
         "SELECT * FROM VAKO020 WHERE LfdNr=?", {"LfdNr_VAKO001"},
         {"Der Spielplatz „Am Teich“ (Nr. 10) nennt den Kunden 99999, den es nicht mehr gibt; bitte im Objekt-Fenster den Kunden neu wählen."}},
        {"order content",
         [&] {
             // This call returns no row key. The row written for object 11 is looked up and
             // wrapped as a saved result; if it is missing the key becomes 0 and the loop's
             // has_value() check fails.
             const core::InhaltErgebnis r = core::Check_AtrInhalt(dm(), core::SQL_PlatzObjekte(dm(), 10), kHeute);
             const auto zeile = conn().first("SELECT LfdNr FROM VAKO051 WHERE LfdNr_VAKO010=?", {11});
             return std::pair<core::WriteResult, QString>{
                 r.ok ? core::WriteResult::saved(zeile ? zeile->toInt("LfdNr") : 0) : core::WriteResult::failed(r.fehler), r.hinweis};
         },
         "SELECT * FROM VAKO051 WHERE LfdNr=?", {"LfdNr_VAKO001", "LfdNr_VAKO005"},
         {kundeDerSchaukel, "Das Objekt „Schaukel“ (Ident-Nr. S-7) nennt den Mitarbeiter 88888, den es nicht mehr gibt; bitte den "
                            "Datensatz im Objekt-Fenster ändern und speichern, damit er den speichernden Mitarbeiter nennt."}},
        {"task",
         [&] {
             // The missing row is the playground this time: object 13 has 77 as its Gruppe, and
             // the task is entered with the same number. The remedy in the note is therefore to
             // move the object, not to choose a customer.
             tasks::AufgabeEingabe e;
             e.objekt = 13;
             e.platz = 77;
             e.kurztext = "Sitz tauschen";
             e.name = "Kunz";
             e.datum = kHeute;
             e.termin = kHeute.addDays(7);
             const tasks::AufgabeErgebnis r = tasks::aufgabeEinfuegen(dm(), e);
             return std::pair<core::WriteResult, QString>{r, r.verweisHinweis};
         },
         "SELECT * FROM VAKO040 WHERE LfdNr=?", {"LfdNr_VAKO010_A"},
         {"Das Objekt „Wippe“ (Nr. 13) nennt den Spielplatz 77, den es nicht mehr gibt; bitte den Datensatz mit dem „Objekt-Umzug“ "
          "einem Spielplatz zuordnen."}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        const auto [r, text] = f.speichern();
        ASSERT_TRUE(r.ok()) << r.message.toStdString();
        const auto z = zeile(f.zeile, {r.key});
        ASSERT_TRUE(z.has_value());
        for (const QString& spalte : f.keine) EXPECT_EQ(z->toInt(spalte), 0) << spalte.toStdString();
        // The whole text is compared, so the order of the lines counts too: for the order content
        // the customer comes before the staff member.
        EXPECT_EQ(text, hinweis(f.hinweise));
    }
    // the object keeps what it names until it is mended there
    EXPECT_EQ(conn().scalar("SELECT LfdNr_VAKO001 FROM VAKO010 WHERE LfdNr=?", {11}).toInt(), 99999);
}

// The same saves on rows whose links are there copy them as they are and say nothing.
TEST_F(AlteVerweise, ALinkWhoseRowIsThereIsCopiedAsItIs) {
    // Rows with the old numbers make both links of object 11 valid again. The order content is the
    // save used here because it copies the customer and the staff member at once.
    testsupport::zeilenDa(conn(), "VAKO001", {99999});
    testsupport::zeilenDa(conn(), "VAKO005", {88888});
    const core::InhaltErgebnis r = core::Check_AtrInhalt(dm(), core::SQL_PlatzObjekte(dm(), 10), kHeute);
    ASSERT_TRUE(r.ok) << r.fehler.toStdString();
    EXPECT_EQ(r.hinweis, "");
    const auto z = zeile("SELECT * FROM VAKO051 WHERE LfdNr_VAKO010=?", {11});
    ASSERT_TRUE(z.has_value());
    EXPECT_EQ(z->toInt("LfdNr_VAKO001"), 99999);
    EXPECT_EQ(z->toInt("LfdNr_VAKO005"), 88888);
}

} // namespace
