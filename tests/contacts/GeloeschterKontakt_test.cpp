// Windows opened for a contact before another workstation deleted it: their saves are refused and write
// nothing, so nothing names the gone contact, the next new customer inherits no position, bank account,
// address, contact person or playground, and the invoice run bills nobody for him.
#include "contacts/VAKO_Kartei_Fakt.h"
#include "contacts/Vako_Kunden.h"
#include "contacts/Vako_Kunden_Rechnung.h"
#include "contacts/Vako_Kunden_Tabs.h"
#include "playgrounds/SPP_Objekte_2.h"
#include "accounting/Rech01.h"

#include "core/DataModule.h"
#include "core/Grid.h"
#include "core/Record.h"
#include "core/Series.h"
#include "core/WriteResult.h"
#include "core/a_VAKO_Lookups.h"
#include "db/Connection.h"
#include "support/OrphanCheck.h"
#include "support/VakoDb.h"
#include "support/ZweiterArbeitsplatz.h"

#include <functional>
#include <gtest/gtest.h>

using core::Record;

namespace {

void arbeitsplatz(core::TDataModule01& ws) {
    ws.GlMWSt1 = 19;
    ws.GlMWSt2 = 7;
    ws.GlLfdNr001 = 10;
}

struct Fenster {
    const char* name;
    std::function<core::WriteResult(core::TDataModule01&)> speichere;
};

const Fenster kFenster[] = {
    {"billing position 2 x 50,00",
     [](core::TDataModule01& ws) {
         contacts::FaktEingabe e;
         e.lfdNr001 = 10;
         e.lDat = QDate::currentDate();
         e.artNr = QStringLiteral("WART");
         e.artText = QStringLiteral("Wartung");
         e.betrag = QStringLiteral("50,00");
         e.anzahl = QStringLiteral("2");
         e.mwst = QStringLiteral("19,00");
         return contacts::positionSpeichern(ws, e);
     }},
    {"billing page with IBAN",
     [](core::TDataModule01& ws) {
         contacts::Abrechnung a;
         a.lfdNr001 = 10;
         a.GueltVon = QDate(2026, 1, 1);
         a.ZKond = contacts::kZKondAbbuchung;
         a.IBAN = QStringLiteral("DE02120300000000202051");
         return contacts::speichereAbrechnung(ws, a);
     }},
    {"invoice address",
     [](core::TDataModule01& ws) {
         return contacts::schreibeAbwAdresse(ws, 10, contacts::AbwArt::Rechnung, Record{{"Name1", "Kasse"}, {"Ort", "Kiel"}}, std::nullopt);
     }},
    {"contact person",
     [](core::TDataModule01& ws) { return contacts::speichereAnsprechpartner(ws, 10, 0, Record{{"Name1", "Meier"}}, {}); }},
    {"new playground",
     [](core::TDataModule01& ws) -> core::WriteResult {
         playgrounds::ObjektEingabe e;
         e.felder = Record{{"ObjektBezeichnung", "Stadtpark"}, {"SperrDatum", QVariant(QMetaType(QMetaType::QDate))}};
         playgrounds::SpeicherKontext k;
         k.modus = core::Modus::Neu;
         k.objektArt = 1;
         return playgrounds::speichereObjekt(ws, e, k);
     }},
};

class GeloeschterKontakt : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        arbeitsplatz(dm());
        core::insertRecordReturningId(conn(), "VAKO046", Record{{"ArtNr", "WART"}, {"Text", "Wartung"}, {"VK", 50.0}, {"USTKz", "1"}}, "LfdNr");
    }
    void kontakte() {
        conn().execute("DELETE FROM VAKO001");
        db::Transaction tx(conn());
        for (const int nr : {9, 10})
            core::insertRecord(conn(), "VAKO001", Record{{"Mandant", 1}, {"LfdNr", nr}, {"KdNr", QString::number(nr)}, {"Name1", "Firma " + QString::number(nr)}});
        // their numbers noted as given, as the contact save notes the numbers it draws
        core::highestNumber(conn(), core::series::lfdNr, {}, "VAKO001");
        core::keepNumber(conn(), core::series::lfdNr, {}, 10, "VAKO001");
        tx.commit();
    }
    int nennen(qint64 kontakt = 10) {
        int n = 0;
        for (const char* t : {"VAKO060", "VAKO003", "VAKO002", "VAKO010"})
            n += conn().scalar(QString("SELECT COUNT(*) FROM %1 WHERE LfdNr_VAKO001=?").arg(t), {kontakt}).toInt();
        return n;
    }
    // The controls: nothing names contact 10; the next new customer gets a new number, owns nothing, and the
    // invoice run has nothing to bill for either.
    void nichtsFuerDenNaechsten(const testsupport::OrphanCheck& waisen) {
        EXPECT_EQ(waisen.newOrphans(), QStringList());
        EXPECT_EQ(nennen(), 0);
        contacts::KontaktEingabe e;
        e.felder = Record{{"SuchName", "NEU"}, {"Name1", "Neu GmbH"}, {"GueltBis", QVariant(QMetaType(QMetaType::QDate))}, {"Status", ""}, {"Gruppe", "0"}};
        e.arten.allgAdr = true;
        contacts::SpeicherKontext k;
        k.modus = core::Modus::Neu;
        const contacts::SpeicherErgebnis neu = contacts::speichereKontakt(dm(), e, k);
        ASSERT_TRUE(neu.ok()) << neu.message.toStdString();
        EXPECT_GT(neu.key, 10) << "a deleted contact's number is never given again";
        EXPECT_EQ(nennen(neu.key), 0) << "the new customer inherits nothing";
        const core::GridQuery q = accounting::kundenListe(dm());
        for (const db::Row& r : conn().select(core::gridSql(q), q.binds)) {
            EXPECT_NE(r.toInt("LfdNr_VAKO001"), 10) << "billed";
            EXPECT_NE(r.toInt("LfdNr_VAKO001"), neu.key) << "billed";
        }
        conn().execute("DELETE FROM VAKO001 WHERE LfdNr=?", {neu.key});
    }
};

} // namespace

// The window read the contact, another workstation deleted it, then the window saved.
TEST_F(GeloeschterKontakt, ASaveAfterTheDeletionIsRefused) {
    for (const Fenster& f : kFenster) {
        SCOPED_TRACE(f.name);
        kontakte();
        const testsupport::OrphanCheck waisen(conn());
        const auto b = testsupport::workstation(conn().params(), "B");
        ASSERT_TRUE(b);
        arbeitsplatz(*b);
        const core::WriteResult weg = core::kontaktLoeschen(*b, 10);
        ASSERT_TRUE(weg.ok()) << weg.message.toStdString();
        b->connection->close();
        const core::WriteResult r = f.speichere(dm());
        EXPECT_TRUE(r.isRefused()) << r.message.toStdString();
        EXPECT_NE(r.message.indexOf("10"), -1) << "names the contact: " << r.message.toStdString();
        nichtsFuerDenNaechsten(waisen);
    }
}

// The save comes while the deletion holds the contact: it waits and then finds the contact gone.
TEST_F(GeloeschterKontakt, ASaveDuringTheDeletionWaitsAndIsRefused) {
    for (const Fenster& f : kFenster) {
        SCOPED_TRACE(f.name);
        kontakte();
        const testsupport::OrphanCheck waisen(conn());
        testsupport::ZweiterArbeitsplatz zweiter(conn(), conn().params(), [&](core::TDataModule01& ws) {
            arbeitsplatz(ws);
            return f.speichere(ws);
        });
        zweiter.startetBei("kontakt.loeschenGeprueft");
        const core::WriteResult weg = core::kontaktLoeschen(dm(), 10);
        const core::WriteResult r = zweiter.ende();
        ASSERT_TRUE(zweiter.gestartet());
        ASSERT_TRUE(weg.ok()) << weg.message.toStdString();
        EXPECT_TRUE(r.isRefused()) << r.message.toStdString();
        nichtsFuerDenNaechsten(waisen);
    }
}

// The deletion comes while the save holds the contact it names: the deletion waits until the save has
// ended and then finds what it wrote, so the contact stays and nothing dangles.
TEST_F(GeloeschterKontakt, ADeletionDuringTheSaveWaitsAndKeepsTheContact) {
    for (const Fenster& f : kFenster) {
        SCOPED_TRACE(f.name);
        kontakte();
        const testsupport::OrphanCheck waisen(conn());
        testsupport::ZweiterArbeitsplatz zweiter(conn(), conn().params(), [](core::TDataModule01& ws) {
            arbeitsplatz(ws);
            return core::kontaktLoeschen(ws, 10);
        });
        zweiter.startetBei("verweis.gehalten");
        const core::WriteResult r = f.speichere(dm());
        const core::WriteResult weg = zweiter.ende();
        ASSERT_TRUE(zweiter.gestartet());
        EXPECT_TRUE(r.ok()) << r.message.toStdString();
        EXPECT_TRUE(weg.isRefused()) << weg.message.toStdString();
        EXPECT_TRUE(conn().first("SELECT 1 FROM VAKO001 WHERE LfdNr=?", {10}).has_value());
        EXPECT_EQ(waisen.newOrphans(), QStringList());
        for (const char* t : {"VAKO060", "VAKO003", "VAKO002", "VAKO010"}) conn().execute(QString("DELETE FROM %1").arg(t));
    }
}
