// Pages opened for an object before another workstation removed it for good: their saves write nothing
// naming it, and the next new object, which never takes its number, owns nothing of it.
#include "playgrounds/ObjektBezug.h"
#include "playgrounds/SPP_Objekte_2.h"
#include "playgrounds/SPP_Objekte_2_Kosten.h"
#include "playgrounds/SPP_Objekte_2_Lebenslauf.h"
#include "playgrounds/SPP_Objekte_2_PruefArten.h"
#include "playgrounds/SPP_Objekte_2_Zaehler.h"
#include "tasks/Vako_Aufgaben.h"

#include "core/DataModule.h"
#include "core/Record.h"
#include "core/WriteResult.h"
#include "db/Connection.h"
#include "support/Kunde.h"
#include "support/OrphanCheck.h"
#include "support/VakoDb.h"
#include "support/ZweiterArbeitsplatz.h"

#include <functional>
#include <gtest/gtest.h>

using namespace playgrounds;
using core::Modus;
using core::Record;

namespace {

const QDate kMai1(2021, 5, 1);

void arbeitsplatz(core::TDataModule01& ws) {
    ws.GlLfdNr001 = 5;
    ws.GlLfdNr005 = 3;
    ws.GlZ1 = 1;
}

// The swing 2 of playground 1 as its page shows it.
ObjektBezug schaukel() {
    ObjektBezug b;
    b.lfdNr = 2;
    b.platz = 1;
    b.objektArt = 2;
    b.platzName = QStringLiteral("Stadtpark");
    b.objektName = QStringLiteral("Schaukel");
    return b;
}

struct Seite {
    const char* name;
    const char* tabelle;
    std::function<core::WriteResult(core::TDataModule01&)> speichere;
};

const Seite kSeiten[] = {
    {"inspection kind", "VAKO017",
     [](core::TDataModule01& ws) {
         PruefArtEingabe e;
         e.artCode = QStringLiteral("HU");
         e.artNummer = QStringLiteral("1");
         e.titel = QStringLiteral("Hauptuntersuchung");
         e.abstand = QStringLiteral("12");
         e.einheit = QStringLiteral("Monat");
         return speicherePruefArt(ws, schaukel(), Modus::Neu, 0, e);
     }},
    {"meter reading", "VAKO031",
     [](core::TDataModule01& ws) {
         return Schreib_VAKO031(ws, schaukel(), Modus::Neu, 0, {0, QStringLiteral("A1"), kMai1, QStringLiteral("480"), QStringLiteral("")});
     }},
    {"costs", "VAKO015",
     [](core::TDataModule01& ws) {
         KostenEingabe e;
         e.kostenArt = QStringLiteral("Bau");
         e.belegDat = kMai1;
         e.vorgang = QStringLiteral("Kette");
         e.betrag = QStringLiteral("80,00");
         return speichereKosten(ws, schaukel(), Modus::Neu, 0, e, kMai1);
     }},
    {"task", "VAKO040",
     [](core::TDataModule01& ws) {
         tasks::AufgabeEingabe e;
         e.objekt = 2;
         e.platz = 1;
         e.kurztext = QStringLiteral("Kette tauschen");
         e.datum = kMai1;
         return tasks::aufgabeEinfuegen(ws, e);
     }},
};

class EntferntesObjekt : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        arbeitsplatz(dm());
        core::insertRecord(conn(), "VAKO001", Record{{"Mandant", 1}, {"LfdNr", 5}, {"Name1", "Stadt Kiel"}});
        core::insertRecord(conn(), "VAKO005", Record{{"Mandant", 1}, {"LfdNr", 3}, {"Name1", "Prüfer"}});
        // order kind 1, which the inspection kind names
        core::insertRecord(conn(), "VAKO058", Record{{"LfdNr", 900}, {"Gruppe", 900}, {"SA", "FI"}, {"Abk", "AUFTRAGSART"}, {"Bezeichnung", "AUFTRAGSART"}});
        core::insertRecord(conn(), "VAKO058", Record{{"LfdNr", 901}, {"Gruppe", 900}, {"SA", "FI"}, {"Abk", "HU"}, {"Bezeichnung", "Hauptuntersuchung"}, {"ArtLfdNr", 1}});
    }
    void platzMitSchaukel() {
        for (const auto& [nr, art, name] : {std::tuple{1, 1, "Stadtpark"}, std::tuple{2, 2, "Schaukel"}})
            core::insertRecord(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", nr}, {"LfdNr_VAKO001", 5}, {"ObjektArt", art}, {"Gruppe", 1},
                                                         {"ObjektBezeichnung", name}, {"ErstDat", QDate(2023, 4, 1)}});
        testsupport::nummerGegeben(conn(), "VAKO010", 2);
    }
    static core::WriteResult entferne(core::TDataModule01& ws) { return loescheObjekt(ws, loeschPlan(ws, 2, false)); }
    int nennen(const char* tabelle) {
        return conn().scalar(QString("SELECT COUNT(*) FROM %1 WHERE LfdNr_VAKO010=?").arg(tabelle), {2}).toInt();
    }
    // A new object on playground 1, saved as the object window saves it.
    SpeicherErgebnis neueWippe() {
        ObjektEingabe e;
        e.felder = Record{{"ObjektBezeichnung", "Wippe"}, {"SperrDatum", QVariant(QMetaType(QMetaType::QDate))}};
        SpeicherKontext k;
        k.modus = Modus::Neu;
        k.objektArt = 2;
        k.platz = 1;
        return speichereObjekt(dm(), e, k);
    }
    // The controls: nothing names the removed object, and the next new one takes another number and owns nothing.
    void nichtsNenntDasObjekt(const Seite& s, const testsupport::OrphanCheck& waisen) {
        EXPECT_EQ(waisen.newOrphans(), QStringList());
        EXPECT_EQ(nennen(s.tabelle), 0);
        const SpeicherErgebnis neu = neueWippe();
        ASSERT_TRUE(neu.ok()) << neu.message.toStdString();
        EXPECT_NE(neu.key, 2) << "the removed object's number is never given again";
        EXPECT_EQ(nennen(s.tabelle), 0) << "nothing names the old one";
    }
};

} // namespace

// The page opened, the object removed on another workstation, then the page saved.
TEST_F(EntferntesObjekt, ASaveAfterTheRemovalIsRefused) {
    for (const Seite& s : kSeiten) {
        SCOPED_TRACE(s.name);
        conn().execute("DELETE FROM VAKO011");   // it names the objects
        conn().execute("DELETE FROM VAKO010");
        platzMitSchaukel();
        const testsupport::OrphanCheck waisen(conn());
        const auto b = testsupport::workstation(conn().params(), "B");
        ASSERT_TRUE(b);
        arbeitsplatz(*b);
        ASSERT_TRUE(entferne(*b).ok());
        b->connection->close();
        const core::WriteResult r = s.speichere(dm());
        EXPECT_TRUE(r.isRefused()) << r.message.toStdString();
        EXPECT_NE(r.message.indexOf("nennt den Datensatz 2 aus VAKO010"), -1) << r.message.toStdString();
        nichtsNenntDasObjekt(s, waisen);
    }
}

// The save comes while the removal holds the object (after it settled what names it): the save waits for
// it and then finds the object gone.
TEST_F(EntferntesObjekt, ASaveDuringTheRemovalWaitsAndIsRefused) {
    for (const Seite& s : kSeiten) {
        SCOPED_TRACE(s.name);
        conn().execute("DELETE FROM VAKO011");   // it names the objects
        conn().execute("DELETE FROM VAKO010");
        platzMitSchaukel();
        const testsupport::OrphanCheck waisen(conn());
        testsupport::ZweiterArbeitsplatz zweiter(conn(), conn().params(), [&](core::TDataModule01& ws) {
            arbeitsplatz(ws);
            return s.speichere(ws);
        });
        zweiter.startetBei("objekt.loeschenGeprueft");
        const core::WriteResult entfernt = entferne(dm());
        const core::WriteResult r = zweiter.ende();
        ASSERT_TRUE(zweiter.gestartet());
        ASSERT_TRUE(entfernt.ok()) << entfernt.message.toStdString();
        EXPECT_TRUE(r.isRefused()) << r.message.toStdString();
        nichtsNenntDasObjekt(s, waisen);
    }
}

// The removal comes while the save holds the object it names: the removal waits until the save has ended
// and then settles what it wrote, or keeps the object marked where the new row must stay; nothing dangles
// and the next new object owns nothing.
TEST_F(EntferntesObjekt, ARemovalDuringTheSaveWaitsAndSettlesWhatItWrote) {
    for (const Seite& s : kSeiten) {
        SCOPED_TRACE(s.name);
        for (const Seite& jede : kSeiten) conn().execute(QString("DELETE FROM %1").arg(jede.tabelle));   // an earlier page's row would keep the object marked
        conn().execute("DELETE FROM VAKO011");
        conn().execute("DELETE FROM VAKO010");
        platzMitSchaukel();
        const testsupport::OrphanCheck waisen(conn());
        testsupport::ZweiterArbeitsplatz zweiter(conn(), conn().params(), [](core::TDataModule01& ws) {
            arbeitsplatz(ws);
            return entferne(ws);
        });
        zweiter.startetBei("verweis.gehalten");
        const core::WriteResult r = s.speichere(dm());
        const core::WriteResult entfernt = zweiter.ende();
        ASSERT_TRUE(zweiter.gestartet());
        EXPECT_TRUE(r.ok()) << r.message.toStdString();
        EXPECT_TRUE(entfernt.ok()) << entfernt.message.toStdString();
        EXPECT_EQ(waisen.newOrphans(), QStringList());
        const bool bleibt = conn().first("SELECT 1 FROM VAKO010 WHERE LfdNr=?", {2}).has_value();
        EXPECT_EQ(nennen(s.tabelle), bleibt ? 1 : 0) << "what the save wrote goes with the object or keeps it";
        const SpeicherErgebnis neu = neueWippe();
        ASSERT_TRUE(neu.ok()) << neu.message.toStdString();
        EXPECT_EQ(conn().scalar(QString("SELECT COUNT(*) FROM %1 WHERE LfdNr_VAKO010=?").arg(s.tabelle), {neu.key}).toInt(), 0)
            << "the new object owns nothing of the old one";
    }
}
