#include "core/DataModule.h"
#include "core/Record.h"
#include "core/a_ZFkt_SPP_Fehlerklasse.h"
#include "db/Connection.h"
#include "findings/SPP_Befund_Erl.h"
#include "findings/SPP_Befunde.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using namespace findings;

namespace {

// Two workstations re-rate the same object at once: one saves a class-6 finding, the other completes
// another finding of the object. The second must not write a class it computed before the first
// committed.
class KlassenZweierArbeitsplaetze : public testsupport::VakoDbTest {
protected:
    const QDateTime jetzt = QDateTime::currentDateTime();
    const QDate heute = jetzt.date();

    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        testsupport::zeilenDa(conn(), "VAKO005", {2, 3});   // the staff members the two workstations' short signs stamp
    }

    // Playground p with object p+1 of class `klasse` and its finding 10*p (open, class 3).
    void platz(int p, int klasse = 3) {
        testsupport::mitGenannten(conn(), "VAKO010", {{"Mandant", 1}, {"LfdNr", p}, {"ObjektArt", 1}, {"Gruppe", p}, {"Fehlerklasse", klasse}});
        testsupport::mitGenannten(conn(), "VAKO010", {{"Mandant", 1}, {"LfdNr", p + 1}, {"ObjektArt", 2}, {"Gruppe", p}, {"Fehlerklasse", klasse}});
        testsupport::mitGenannten(conn(), "VAKO020", {{"Mandant", 1}, {"LfdNr", 10 * p}, {"LfdNr_VAKO010", p + 1}, {"Gruppe", p},
                                               {"Fehlerklasse", 3}, {"Letzt_FK", 3}, {"Prf_Datum", QDateTime(heute.addDays(-10), QTime(9, 0))}});
    }
    int zuNiedrig() {
        const int objekte = conn().scalar("SELECT COUNT(*) FROM VAKO010 o WHERE o.ObjektArt>=? AND COALESCE(o.Fehlerklasse,0) <"
                                          " (SELECT MAX(f.Letzt_FK) FROM VAKO020 f WHERE f.LfdNr_VAKO010=o.LfdNr AND f.Letzt_FK<?)", {2, 7})
                                .toInt();
        const int plaetze = conn().scalar("SELECT COUNT(*) FROM VAKO010 p WHERE p.ObjektArt=1 AND COALESCE(p.Fehlerklasse,0) <"
                                          " (SELECT MAX(f.Letzt_FK) FROM VAKO020 f JOIN VAKO010 o ON o.LfdNr=f.LfdNr_VAKO010"
                                          " WHERE o.Gruppe=p.LfdNr AND f.Letzt_FK<?)", {7})
                                .toInt();
        return objekte + plaetze;
    }
};

// Forced interleaving: the finding is saved and its transaction held open until the completion has
// started, so without a lock the completion reads the object's findings before the class-6 finding is
// committed and writes class 1 over it.
TEST_F(KlassenZweierArbeitsplaetze, ACompletionDuringAFindingSaveLeavesNoObjectBelowItsOpenFinding) {
    constexpr int kRunden = 6;
    const db::ConnectionParams params = conn().params();
    for (int r = 0; r < kRunden; ++r) platz(100 + 10 * r);
    std::atomic<int> fehler{0};
    for (int r = 0; r < kRunden; ++r) {
        const int p = 100 + 10 * r;
        std::promise<void> geschrieben, begonnen;
        std::thread a([&] {
            const auto ap = testsupport::workstation(params, "2");
            if (!ap) {
                ++fehler;
                geschrieben.set_value();
                return;
            }
            db::Transaction offen(ap->db());
            BefundKontext k;
            k.prfArt = "I";
            k.platz = p;
            k.objekt = p + 1;
            k.objName = "Schaukel";
            BefundEingabe e;
            e.kurztext = "Kette gerissen";
            e.datum = heute;
            e.klasseText = "6";
            if (const auto s = speichereBefund(*ap, k, 0, e, heute); !s.ok()) {
                ++fehler;
                ADD_FAILURE() << s.message.toStdString();
            }
            geschrieben.set_value();
            // the other workstation is under way (or waits for us), then we commit
            begonnen.get_future().wait_for(std::chrono::seconds(3));
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            offen.commit();
        });
        std::thread b([&] {
            geschrieben.get_future().wait();
            const auto ap = testsupport::workstation(params, "3");
            if (!ap) {
                ++fehler;
                begonnen.set_value();
                return;
            }
            bool gemeldet = false;
            ap->db().setTrace([&](const QString&, const QVariantList&) {
                if (!gemeldet) begonnen.set_value();
                gemeldet = true;
            });
            ErlKontext k;
            k.objektArt = 2;
            k.objekt = p + 1;
            k.platz = p;
            k.befund = 10 * p;
            k.objName = "Schaukel";
            ErlEingabe e;
            e.meldDat = e.erlDat = heute;
            e.meldName = "Weber";
            e.erlName = "Gartenbau Kunz";
            e.bemerkung = "Kette getauscht";
            e.klasse = 1;
            if (const auto s = Speichern_Meldung(*ap, k, e, 0, jetzt); !s.ok()) {
                ++fehler;
                ADD_FAILURE() << s.message.toStdString();
            }
            ap->db().setTrace({});
            if (!gemeldet) begonnen.set_value();
        });
        a.join();
        b.join();
    }
    EXPECT_EQ(fehler, 0);
    EXPECT_EQ(zuNiedrig(), 0) << "objects or playgrounds below their highest open finding";
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO010 WHERE Fehlerklasse=?", {6}).toInt(), 2 * kRunden);
}

// A roll-up of a playground whose object carries a stale class, while a finding is saved on it: the
// roll-up waits for the save and then reads its finding, so object and playground end at class 6.
TEST_F(KlassenZweierArbeitsplaetze, ARollUpDuringAFindingSaveSeesTheCommittedFinding) {
    constexpr int kRunden = 4;
    const db::ConnectionParams params = conn().params();
    for (int r = 0; r < kRunden; ++r) platz(100 + 10 * r, 1);
    std::atomic<int> fehler{0};
    for (int r = 0; r < kRunden; ++r) {
        const int p = 100 + 10 * r;
        std::promise<void> geschrieben, begonnen;
        std::thread a([&] {
            const auto ap = testsupport::workstation(params, "2");
            if (!ap) {
                ++fehler;
                geschrieben.set_value();
                return;
            }
            db::Transaction offen(ap->db());
            BefundKontext k;
            k.prfArt = "I";
            k.platz = p;
            k.objekt = p + 1;
            BefundEingabe e;
            e.kurztext = "Kette gerissen";
            e.datum = heute;
            e.klasseText = "6";
            if (!speichereBefund(*ap, k, 0, e, heute).ok()) ++fehler;
            geschrieben.set_value();
            begonnen.get_future().wait_for(std::chrono::seconds(3));
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            offen.commit();
        });
        std::thread b([&] {
            geschrieben.get_future().wait();
            const auto ap = testsupport::workstation(params, "3");
            if (!ap) {
                ++fehler;
                begonnen.set_value();
                return;
            }
            bool gemeldet = false;
            ap->db().setTrace([&](const QString&, const QVariantList&) {
                if (!gemeldet) begonnen.set_value();
                gemeldet = true;
            });
            if (!core::Check_ObjektStatus_1(*ap, false, "VAKO010", "VAKO020", p, false, heute).ok) ++fehler;
            ap->db().setTrace({});
            if (!gemeldet) begonnen.set_value();
        });
        a.join();
        b.join();
    }
    EXPECT_EQ(fehler, 0);
    EXPECT_EQ(zuNiedrig(), 0) << "objects or playgrounds below their highest open finding";
}

} // namespace
