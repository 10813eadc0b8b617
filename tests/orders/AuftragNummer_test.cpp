/*
 * Checks against a test database that an order's number is not handed out again once the order is
 * deleted, and that no row of the old order turns up under the next one. Each case saves an order,
 * hangs rows on its number, reads the lists, deletes the order where the case asks for it, and
 * saves a second, identical order to compare. The cases share one database, so rows and orders of
 * earlier cases are still there when a later one runs.
 */
#include "contacts/VAKO_Kartei_Fakt.h"
#include "core/DataModule.h"
#include "core/Record.h"
#include "db/Connection.h"
#include "orders/SPP_AtrInhalt.h"
#include "orders/vako_AtrVw.h"
#include "reports/BerichtUebersicht.h"
#include "reports/SPP_Bericht_Anf.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"

#include <gtest/gtest.h>

using namespace orders;
using core::Record;

namespace {

// A fixed day handed to speichern(), so that the result does not hang on the clock.
const QDate kHeute(2024, 6, 12);

// Customer 1 with playground 1 and its object 2; the order kind and the executor orders name.
class AuftragNummer : public testsupport::VakoDbTest {
protected:
    // A fatal failure in the base SetUp only leaves that function, so it is asked for here before
    // conn() is used.
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        testsupport::mitGenannten(conn(), "VAKO058", Record{{"Mandant", 1}, {"LfdNr", 9004}, {"Gruppe", 9004}, {"SA", "FI"}, {"Abk", "AUFTRAGSART"},
                                                           {"Bezeichnung", "Jahreshauptuntersuchung"}, {"ArtLfdNr", 4}});
        testsupport::zeilenDa(conn(), "VAKO005", {3});
        // Gives object 1 of kind 1 (Stadtpark) and object 2 of kind 2 (Schaukel), both in group 1;
        // the finding below is written on object 2.
        for (const auto& [nr, art] : {std::pair{1, 1}, {2, 2}})
            testsupport::mitGenannten(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", nr}, {"Gruppe", 1}, {"ObjektArt", art}, {"LfdNr_VAKO001", 1},
                                                               {"ObjektBezeichnung", art == 1 ? "Stadtpark" : "Schaukel"}});
    }
    // Saves the same data at every call, so a difference between two order numbers can only come
    // from speichern(). The kind "4" and the executor "3" name rows that SetUp() has put in.
    Speichern neu() {
        Auftrag a;
        a.atrDatum = a.startDatum = QDate(2024, 3, 1);
        a.endDatumPlan = a.startDatum.addDays(3);
        a.status = "1 Aktiv";
        a.atrArt = "Jahreshauptuntersuchung";
        a.atrKat = "SPP-HU";
        a.atrArtKz = "4";
        a.bezeichnung = "Prüfung Stadtpark";
        a.ausfuehrender = "3";
        a.ausfName = "Meier, Eva";
        return speichern(dm(), a, kHeute);
    }
    // What the lists show for order number `atrNrS`: findings of the report request, register entries, billing positions.
    QList<int> gelistet(const QString& atrNrS) {
        // The result has a fixed order: findings, register entries, billing positions. {1, 1, 0}
        // thus means one finding, one register entry and no billing. The first two counts run the
        // very queries the lists are built from, the third goes through faktListe().
        reports::AnfAuswahl a;
        a.auftrag = atrNrS;
        a.klasse = 0;
        QList<int> out;
        for (const core::GridQuery& q : {reports::befundeImAuftrag(reports::anfKontext(dm()), a, 1), reports::berichtsUebersicht(dm(), atrNrS, 0, 0)})
            out << int(conn().select(core::gridSql(q), q.binds).size());
        contacts::FaktFilter f;
        f.atrNr = atrNrS;
        out << int(contacts::faktListe(dm(), f)->size());
        return out;
    }
};

} // namespace

// An order with content, a finding documented on it, a report of it in the register and, in one case, a billing
// position; its content taken back ("Alle zurück"), the order deleted: the next order gets a new number and owns
// none of the old one's rows. A billing position keeps the order. Control: not deleted.
TEST_F(AuftragNummer, TheNextOrderAfterADeletionGetsANewNumberAndOwnsNothingOfTheDeletedOne) {
    struct Fall {
        const char* name;
        bool loeschen, abrechnung;
        bool geloescht;
    };
    const Fall faelle[] = {
        {"control: not deleted", false, false, false},
        {"deleted", true, false, true},
        {"a billing position keeps it", true, true, false},
    };
    // Counts the cases from 1 and serves as LfdNr of the rows written below, which keeps them
    // apart from those of earlier cases in the same tables.
    int zeile = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const Speichern alt = neu();
        ASSERT_TRUE(alt.ok()) << alt.message.toStdString();
        ++zeile;
        // The content row carries both the order's number and its key, while the finding after it
        // is tied to the order by AtrNrS alone.
        testsupport::mitGenannten(conn(), "VAKO051", Record{{"Mandant", 1}, {"LfdNr", zeile}, {"AtrNrS", alt.atrNrS}, {"LfdNr_VAKO061", alt.key},
                                                           {"LfdNr_VAKO010", 2}, {"Gruppe_VAKO010", 1}, {"ObjektArt", 2}, {"LfdNr_VAKO001", 1}});
        testsupport::mitGenannten(conn(), "VAKO020", Record{{"Mandant", 1}, {"LfdNr", zeile}, {"LfdNr_VAKO010", 2}, {"Gruppe", 1}, {"ObjektArt", 2},
                                                           {"LfdNr_VAKO001", 1}, {"AtrNrS", alt.atrNrS}, {"Prf_Datum", QDateTime(QDate(2024, 3, 2), QTime(9, 0))},
                                                           {"Fehlerklasse", 4}, {"Letzt_FK", 4}, {"Kurztext", "Kette"}});
        testsupport::mitGenannten(conn(), "VAKO052", Record{{"Mandant", 1}, {"TreeTitle", QString("PB_%1.pdf").arg(zeile)}, {"AtrNrS", alt.atrNrS},
                                                           {"LfdNr_VAKO061", alt.key}, {"LfdNr_VAKO010", 1}});
        if (f.abrechnung)
            testsupport::mitGenannten(conn(), "VAKO060", Record{{"Mandant", 1}, {"LfdNr_VAKO001", 1}, {"AtrNr", alt.atrNrS}, {"Betrag", 250.00},
                                                               {"ArtText", "Prüfung"}, {"Status", " "}});
        EXPECT_EQ(gelistet(alt.atrNrS), (QList<int>{1, 1, f.abrechnung ? 1 : 0})) << "the lists show the order's rows";

        if (f.loeschen) {
            // The content is taken back before the order is deleted, in the billing case too, so
            // what keeps the order there is the billing position and not its content.
            AtrInhalt inhalt(dm(), InhaltKontext{alt.atrNrS, alt.key, 0, 2024, 1, 3, {}});
            inhalt.setzeAuftrag('1', 4, false);
            ASSERT_TRUE(inhalt.BtnAlleZurueck().ok());
            const core::WriteResult r = loeschen(dm(), alt.key);
            EXPECT_EQ(r.ok(), f.geloescht) << r.message.toStdString();
            // The message names the count of what blocks the deletion: this case wrote a single
            // billing row, hence 1.
            if (!f.geloescht) EXPECT_TRUE(r.message.contains("Anzahl Einträge: 1")) << r.message.toStdString();
        }
        // The row itself is looked up as well, so a result that merely claims success or refusal
        // would not pass.
        EXPECT_EQ(conn().first("SELECT 1 FROM VAKO061 WHERE LfdNr=?", {alt.key}).has_value(), !f.geloescht);

        // Saved in every case, with the old order gone or still there. Were the old number given
        // out again, rows still carrying it would show up as the new order's, which the zero
        // counts rule out.
        const Speichern naechster = neu();
        ASSERT_TRUE(naechster.ok()) << naechster.message.toStdString();
        EXPECT_NE(naechster.atrNrS, alt.atrNrS);
        EXPECT_EQ(gelistet(naechster.atrNrS), (QList<int>{0, 0, 0}));
        // Asked only after a real deletion; the billing count is 0 there because that case wrote
        // no position.
        if (f.geloescht) EXPECT_EQ(gelistet(alt.atrNrS), (QList<int>{0, 0, 0})) << "the finding and the register keep no number of a gone order";
    }
}
