#include "accounting/Buchen.h"
#include "accounting/Journal.h"
#include "accounting/KontenVw.h"
#include "Kontenplan.h"
#include "core/Haltepunkt.h"
#include "core/VAKO_ImpCSV.h"
#include "support/Files.h"
#include "support/Baumpruefung.h"
#include "support/OrphanCheck.h"
#include "support/VakoDb.h"
#include "support/ZweiterArbeitsplatz.h"

#include <gtest/gtest.h>
#include <atomic>
#include <random>
#include <thread>
#include "support/Testaufbau.h"

using namespace accounting;

namespace {

class Kontenrahmen : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        testkonten::legeAn(dm());
    }
    KontoEingabe neu(const char* konto, const char* bez, int art = 1) {
        KontoEingabe e;
        e.konto = QString::fromLatin1(konto);
        e.bezeichnung = QString::fromUtf8(bez);
        e.ktoArt = art;
        e.verwendbar = true;
        return e;
    }
    qint64 lfdNr(const char* konto) { return konten_.kontoNr(QString::fromLatin1(konto))->toLongLong("LfdNr"); }
    KontenVw konten_{dm()};
};

TEST_F(Kontenrahmen, ListFiltersAndItsOrder) {
    EXPECT_EQ(konten_.liste().size(), 32);
    EXPECT_EQ(konten_.liste({true}).size(), 31) << "only bookable accounts";
    const db::Rows vst = konten_.liste({false, "157"});
    ASSERT_EQ(vst.size(), 4);
    EXPECT_EQ(vst.first().str("Konto"), "1570");
    const db::Rows erl = konten_.liste({false, {}, "erlöse"});
    ASSERT_EQ(erl.size(), 6);
    EXPECT_EQ(erl.first().str("KontoBez"), "Erlöse") << "ordered by name once the name is searched";
    EXPECT_EQ(knotenText(4, "8400 ", "Erlöse 19"), "4: 8400: ERLÖSE 19");
}

TEST_F(Kontenrahmen, SavingNeedsNumberAndNameAndKeepsNumbersUnique) {
    EXPECT_EQ(konten_.speichern(neu("", "Leer")).field, "Konto");
    EXPECT_EQ(konten_.speichern(neu("5000", "  ")).message, kMindestEingabe);
    EXPECT_TRUE(konten_.speichern(neu("1400", "Zweites Forderungskonto")).isRefused());

    KontoEingabe e = neu(" 5000 ", "Fahrzeugkosten", 0);
    e.nkW = e.nkK = true;
    const core::WriteResult r = konten_.speichern(e);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    const auto row = konten_.konto(r.key);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->str("Konto"), "5000");
    EXPECT_EQ(row->toInt("KtoArt"), 0);
    EXPECT_EQ(row->str("NK"), "1") << "both boxes store the first property";
    EXPECT_EQ(row->str("AutoKz"), "0");
    EXPECT_TRUE(row->isNull("Gruppe")) << "a new account is a top-level node";
    EXPECT_GT(r.key, 32);
}

// Account numbers are digits; one stored with other characters before stays editable while it is kept.
TEST_F(Kontenrahmen, AccountNumbersAreDigitsOnly) {
    const int vorher = conn().scalar("SELECT COUNT(*) FROM VAKO022").toInt();
    KontoEingabe buchstaben = neu("50O0", "Fahrzeugkosten");
    core::WriteResult r = konten_.speichern(buchstaben);
    ASSERT_TRUE(r.isRefused());
    EXPECT_EQ(r.message, "ACHTUNG\r\n\r\nFeld \"Konto\": \"50O0\" ist keine Kontonummer, zugelassen sind nur Ziffern.");
    EXPECT_EQ(r.field, "Konto");
    KontoEingabe automatik = neu("5000", "Fahrzeugkosten");
    automatik.automatik = true;
    automatik.autoKonto = "1576a";
    r = konten_.speichern(automatik);
    EXPECT_EQ(r.field, "AutoKonto");
    EXPECT_TRUE(r.message.contains("Feld \"Automatik-Konto\": \"1576A\" ist keine Kontonummer"));
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO022").toInt(), vorher) << "nothing stored";

    conn().execute("UPDATE VAKO022 SET Konto=? WHERE Konto=?", {QStringLiteral("12S"), QStringLiteral("1200")});
    KontoEingabe alt = neu("12S", "Bank Sammelkonto");
    alt.lfdNr = lfdNr("12S");
    r = konten_.speichern(alt);
    EXPECT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(konten_.kontoNr("12S")->str("KontoBez"), "Bank Sammelkonto");
}

TEST_F(Kontenrahmen, AnAccountNamedAnywhereIsNeverDeleted) {
    Journal j(dm());
    ASSERT_TRUE(j.anfangsbestand("1200", 2024, *platform::Decimal::fromString("10.00"), "AB", "AB").ok());
    testkonten::speichereParameter(dm());
    KontoEingabe mitAuto = neu("4711", "Wareneingang", 3);
    mitAuto.automatik = true;
    mitAuto.autoKonto = "1000";
    ASSERT_TRUE(konten_.speichern(mitAuto).ok());

    struct Fall {
        const char* konto;
        const char* grund;
    };
    for (const Fall& f : {Fall{"1200", "Buchungsbeleg"}, Fall{"1400", "KontoFord"}, Fall{"1000", "Automatik-Konto"}}) {
        SCOPED_TRACE(f.konto);
        EXPECT_TRUE(konten_.verwendung(QString::fromLatin1(f.konto)).inVerwendung());
        const core::WriteResult r = konten_.loeschen(lfdNr(f.konto));
        EXPECT_TRUE(r.isRefused());
        EXPECT_TRUE(r.message.contains(QString::fromLatin1(f.grund))) << r.message.toStdString();
    }
    EXPECT_EQ(konten_.Verwendungsnachweis_KontoNr("1200"), 1);

    KontoEingabe umbenannt = neu("1201", "Bank", 1);
    umbenannt.lfdNr = lfdNr("1200");
    EXPECT_TRUE(konten_.speichern(umbenannt).isRefused()) << "the journal names the account by its number";
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO022").toInt(), 33);
}

TEST_F(Kontenrahmen, DeletingAParentLeavesItsSubAccountsAtTheTop) {
    ASSERT_TRUE(konten_.verschieben(lfdNr("1576"), lfdNr("9999")).ok());
    ASSERT_TRUE(konten_.verschieben(lfdNr("1571"), lfdNr("9999")).ok());
    testsupport::OrphanCheck waisen(conn());
    ASSERT_TRUE(konten_.loeschen(lfdNr("9999")).ok());
    EXPECT_TRUE(waisen.newOrphans().isEmpty()) << waisen.newOrphans().join(", ").toStdString();
    EXPECT_TRUE(konten_.kontoNr("1576")->isNull("Gruppe"));
    EXPECT_FALSE(konten_.kontoNr("9999"));
}

TEST_F(Kontenrahmen, MovesNeverMakeARing) {
    const qint64 bank = lfdNr("1200"), kasse = lfdNr("1000"), ford = lfdNr("1400");
    ASSERT_TRUE(konten_.verschieben(kasse, bank).ok());
    ASSERT_TRUE(konten_.verschieben(ford, kasse).ok());
    EXPECT_TRUE(konten_.verschieben(bank, ford).isRefused());
    EXPECT_TRUE(konten_.verschieben(bank, bank).isRefused());
    ASSERT_TRUE(konten_.hochstufen(ford).ok());
    EXPECT_EQ(konten_.konto(ford)->toLongLong("Gruppe"), bank) << "a child of a child becomes a child of its grandparent";
    ASSERT_TRUE(konten_.hochstufen(ford).ok());
    EXPECT_TRUE(konten_.konto(ford)->isNull("Gruppe"));
    ASSERT_TRUE(konten_.hochstufen(ford).ok()) << "a top-level account stays";
}

// Two workstations move at once, one the cash account under the bank, the other the bank under the cash
// account: the second starts once the first has found no ring and not written. Each decides with the chart
// locked, so the second finds the first's move and is refused: no ring.
TEST_F(Kontenrahmen, TwoMovesAtOnceNeverMakeARing) {
    const qint64 bank = lfdNr("1200"), kasse = lfdNr("1000");
    const auto a = testsupport::workstation(conn().params(), "A");
    ASSERT_TRUE(a);
    KontenVw erster(*a);
    testsupport::ZweiterArbeitsplatz zweiter(conn(), conn().params(),
                                             [&](core::TDataModule01& ws) { return KontenVw(ws).verschieben(bank, kasse); });
    zweiter.startetBei("konto.verschiebenGeprueft");
    const core::WriteResult erste = erster.verschieben(kasse, bank);
    const core::WriteResult zweite = zweiter.ende();
    ASSERT_TRUE(erste.ok()) << erste.message.toStdString();
    EXPECT_TRUE(zweite.isRefused()) << zweite.message.toStdString();
    const auto gruppe = [&](qint64 k) { return konten_.konto(k)->toLongLong("Gruppe"); };
    EXPECT_EQ(gruppe(kasse), bank);
    EXPECT_EQ(gruppe(bank), 0) << "the bank under the cash account under the bank: a ring";
    a->connection->close();
}

TEST_F(Kontenrahmen, MakingAnAccountBookable) {
    ASSERT_TRUE(konten_.verwendbarSetzen(lfdNr("9999")).ok());
    EXPECT_EQ(konten_.kontoNr("9999")->toInt("Verwendung"), 1);
}

// ---- several workstations -------------------------------------------------------------------------------

// Two workstations save one new number at once: the second starts once the first has written its row and
// not committed. One account per number: the second is refused, naming the field.
TEST_F(Kontenrahmen, TwoWorkstationsSavingOneNumberKeepOneAccount) {
    constexpr int kRunden = 4;
    const auto a = testsupport::workstation(conn().params(), "A");
    ASSERT_TRUE(a);
    KontenVw erster(*a);
    for (int runde = 0; runde < kRunden; ++runde) {
        SCOPED_TRACE(runde);
        const QByteArray nr = QByteArray::number(47004 + runde);
        testsupport::ZweiterArbeitsplatz zweiter(conn(), conn().params(), [&](core::TDataModule01& ws) {
            return KontenVw(ws).speichern(neu(nr.constData(), "Erlöse B", 4));
        });
        core::haltepunkt = [&](const char* schritt) {
            if (QByteArray(schritt) == "konto.geschrieben") zweiter.starte();
        };
        const core::WriteResult erste = erster.speichern(neu(nr.constData(), "Kasse A", 1));
        core::haltepunkt = nullptr;
        const core::WriteResult zweite = zweiter.ende();
        ASSERT_TRUE(erste.ok()) << erste.message.toStdString();
        EXPECT_TRUE(zweite.isRefused()) << zweite.message.toStdString();
        EXPECT_EQ(zweite.message, "ACHTUNG\r\n\r\nDas Konto " + nr + " ist bereits im Kontenrahmen vorhanden!");
        EXPECT_EQ(zweite.field, "Konto");
        const db::Rows konten = conn().select("SELECT KontoBez, KtoArt FROM VAKO022 WHERE Konto=?", {QString::fromLatin1(nr)});
        ASSERT_EQ(konten.size(), 1);
        EXPECT_EQ(konten.first().str("KontoBez"), "Kasse A");
        EXPECT_EQ(konten.first().toInt("KtoArt"), 1);
    }
    a->connection->close();
}

// The master-data import of accounts and the account window save one number at once: the second starts at
// the first's step (the import's numbers read, the window's row written), not committed. One account
// carries the number whichever goes first: the window finds the imported one, or the import overwrites the
// saved one.
TEST_F(Kontenrahmen, AnImportAndTheWindowSavingOneNumberKeepOneAccount) {
    constexpr int kRunden = 3;
    const struct {
        const char* name;
        bool importZuerst;
        const char* halt;
    } faelle[]{{"ImportZuerst", true, "import.schluesselGelesen"}, {"FensterZuerst", false, "konto.geschrieben"}};
    const auto a = testsupport::workstation(conn().params(), "A");
    ASSERT_TRUE(a);
    int n = 0;
    for (const auto& fall : faelle)
        for (int runde = 0; runde < kRunden; ++runde) {
            SCOPED_TRACE(fall.name);
            SCOPED_TRACE(runde);
            const QByteArray nr = QByteArray::number(47110 + n++);
            const QString datei = dir_.filePath("konto" + QString::fromLatin1(nr) + ".csv");
            testsupport::writeFile(datei, "Konto;Kontobezeichnung\r\n" + nr + ";Importiert\r\n");
            using Arbeit = std::function<core::WriteResult(core::TDataModule01&)>;
            const Arbeit importieren = [&](core::TDataModule01& ws) {
                const core::ImportErgebnis e = core::Import_CSV_File(ws, datei, core::ImportArt::Konten, false);
                return e.status == core::ImportErgebnis::Status::Beendet && e.stellen.isEmpty() ? core::WriteResult::saved(0)
                                                                                               : core::WriteResult::failed(e.meldung() + e.fehler);
            };
            const Arbeit speichern = [&](core::TDataModule01& ws) { return KontenVw(ws).speichern(neu(nr.constData(), "Von Hand", 1)); };
            testsupport::ZweiterArbeitsplatz zweiter(conn(), conn().params(), fall.importZuerst ? speichern : importieren);
            zweiter.startetBei(fall.halt);
            const core::WriteResult erste = fall.importZuerst ? importieren(*a) : speichern(*a);
            const core::WriteResult zweite = zweiter.ende();
            ASSERT_TRUE(zweiter.gestartet());
            EXPECT_TRUE(erste.ok()) << erste.message.toStdString();
            if (fall.importZuerst) {
                EXPECT_EQ(zweite.message, "ACHTUNG\r\n\r\nDas Konto " + nr + " ist bereits im Kontenrahmen vorhanden!");
            } else {
                EXPECT_TRUE(zweite.ok()) << zweite.message.toStdString();
            }
            const db::Rows konten = conn().select("SELECT KontoBez FROM VAKO022 WHERE Konto=?", {QString::fromLatin1(nr)});
            ASSERT_EQ(konten.size(), 1);
            EXPECT_EQ(konten.first().str("KontoBez"), "Importiert");
        }
    a->connection->close();
}

// A chart of 10,000 accounts imported while another workstation saves 200 of its numbers by hand: every
// number is there once. A save before the import read the chart is overwritten by it; one after waits and
// finds the imported account, or is told the database is busy.
TEST_F(Kontenrahmen, ALargeImportBesideHandSavesOfItsNumbersKeepsOneAccountPerNumber) {
    constexpr int kKonten = 10000, kVonHand = 200, kErst = 20;
    QByteArray text = "Konto;Kontobezeichnung\r\n";
    for (int i = 0; i < kKonten; ++i) text += QByteArray::number(200000 + i) + ";Importiert\r\n";
    const QString datei = dir_.filePath("kontenrahmen.csv");
    testsupport::writeFile(datei, text);
    const int vorher = conn().scalar("SELECT COUNT(*) FROM VAKO022").toInt();

    std::atomic<int> gespeichert{0};
    QStringList antworten;
    std::thread hand([&, params = conn().params()] {
        const auto ws = testsupport::workstation(params, "B");
        for (int j = 0; j < kVonHand; ++j) {
            const QByteArray nr = QByteArray::number(200000 + j * (kKonten / kVonHand));
            const core::WriteResult r = ws ? KontenVw(*ws).speichern(neu(nr.constData(), "Von Hand", 1)) : core::WriteResult::failed("keine Verbindung");
            antworten << (r.ok() ? QStringLiteral("gespeichert") : r.message.left(40));
            ++gespeichert;
        }
        if (ws) ws->connection->close();
    });
    while (gespeichert < kErst) std::this_thread::yield();
    const core::ImportErgebnis e = core::Import_CSV_File(dm(), datei, core::ImportArt::Konten, false);
    hand.join();
    ASSERT_EQ(e.status, core::ImportErgebnis::Status::Beendet) << e.fehler.toStdString();
    EXPECT_TRUE(e.stellen.isEmpty());
    EXPECT_EQ(e.zaehler.lfdnrd, antworten.count("gespeichert")) << "every account saved before the import read the chart is overwritten";
    EXPECT_EQ(conn().scalar(testsupport::testaufbau("SELECT COUNT(*) FROM (SELECT Konto FROM VAKO022 GROUP BY Konto HAVING COUNT(*)>1) x")).toInt(), 0);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO022").toInt(), vorher + kKonten);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO022 WHERE KontoBez=?", {"Importiert"}).toInt(), kKonten);
}

// An account changed or deleted on one workstation while another books on it. The second starts at the
// first's named step (its rows written, or the account checked, or the change written) and not committed;
// on PostgreSQL the first goes on only once the second waits for a lock. Whichever comes first, the other
// decides on what it left: never a journal row on an account that is gone, nor one without the kind its
// account had when it was booked.
enum class Aenderung { Loeschen, OhneArt, NichtVerwendbar };

struct KontoFall {
    const char* name;
    Aenderung aenderung;
    bool buchungZuerst;
    const char* halt;            // the first's step at which the second starts; nullptr: the booking's first row
    const char* buchungGrund;    // the booking's refusal; nullptr: booked
    const char* aenderungGrund;  // the change's refusal; nullptr: done
};

void PrintTo(const KontoFall& f, std::ostream* os) { *os << f.name; }

class KontoUnterBuchung : public Kontenrahmen, public ::testing::WithParamInterface<KontoFall> {
protected:
    // every transaction balances, every row names an account of the chart with a kind
    void pruefeJournal() {
        EXPECT_EQ(conn().scalar(testsupport::testaufbau("SELECT COUNT(*) FROM (SELECT ReferenzNr FROM VAKO065 GROUP BY ReferenzNr HAVING SUM(Betrag)<>0) x")).toInt(), 0);
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO065 j WHERE NOT EXISTS (SELECT 1 FROM VAKO022 k WHERE k.Konto=j.VKonto)").toInt(), 0)
            << "a journal row names an account that is gone";
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO065 WHERE KontoArt IS NULL OR KontoArt<? OR KontoArt>?", {1, 4}).toInt(), 0)
            << "a journal row without its account's kind";
    }
};

TEST_P(KontoUnterBuchung, TheSecondDecidesOnWhatTheFirstLeft) {
    constexpr int kRunden = 3;
    const KontoFall fall = GetParam();
    const StandardKonten k = testkonten::speichereParameter(dm());
    const auto a = testsupport::workstation(conn().params(), "A");
    ASSERT_TRUE(a);
    for (int runde = 0; runde < kRunden; ++runde) {
        SCOPED_TRACE(runde);
        const QByteArray nr = QByteArray::number(4711 + runde);
        ASSERT_TRUE(konten_.speichern(neu(nr.constData(), "Reparaturen", 3)).ok());
        const qint64 konto = lfdNr(nr.constData());
        const int zeilenVorher = conn().scalar("SELECT COUNT(*) FROM VAKO065").toInt();

        const auto buchen = [&](core::TDataModule01& ws, const std::function<void(int)>& nachZeile) -> core::WriteResult {
            ws.GlMWSt1 = dm().GlMWSt1;   // the rates the chart's fixture set
            ws.GlMWSt2 = dm().GlMWSt2;
            BuchEingabe e;
            e.art = 'R';
            e.belegDatum = QDate(2024, 3, 6);
            e.belegNr = "ER-" + nr;
            e.konto = QString::fromLatin1(nr);
            e.brutto = *platform::Decimal::fromString("119.00");
            e.steuerFeld = "19";
            e.text = "Reparatur Schaukel";
            Journal j(ws);
            j.nachZeile = nachZeile;
            return buche(ws, j, e, k);
        };
        const auto aendern = [&](core::TDataModule01& ws) -> core::WriteResult {
            KontenVw kv(ws);
            if (fall.aenderung == Aenderung::Loeschen) return kv.loeschen(konto);
            KontoEingabe e = neu(nr.constData(), "Reparaturen", fall.aenderung == Aenderung::OhneArt ? 0 : 3);
            e.lfdNr = konto;
            e.verwendbar = fall.aenderung != Aenderung::NichtVerwendbar;
            return kv.speichern(e);
        };

        testsupport::ZweiterArbeitsplatz zweiter(conn(), conn().params(), [&](core::TDataModule01& ws) {
            return fall.buchungZuerst ? aendern(ws) : buchen(ws, {});
        });
        core::haltepunkt = [&](const char* schritt) {
            if (fall.halt && QByteArray(schritt) == fall.halt) zweiter.starte();
        };
        const auto ersteZeile = [&](int zeile) {
            if (!fall.halt && zeile == 1) zweiter.starte();
        };
        const core::WriteResult erste = fall.buchungZuerst ? buchen(*a, ersteZeile) : aendern(*a);
        core::haltepunkt = nullptr;
        const core::WriteResult zweite = zweiter.ende();
        ASSERT_TRUE(zweiter.gestartet());
        const core::WriteResult& buchung = fall.buchungZuerst ? erste : zweite;
        const core::WriteResult& aenderung = fall.buchungZuerst ? zweite : erste;
        if (fall.buchungGrund) {
            EXPECT_TRUE(buchung.isRefused()) << buchung.message.toStdString();
            EXPECT_TRUE(buchung.message.contains(QString::fromUtf8(fall.buchungGrund))) << buchung.message.toStdString();
        } else {
            EXPECT_TRUE(buchung.ok()) << buchung.message.toStdString();
        }
        if (fall.aenderungGrund) {
            EXPECT_TRUE(aenderung.isRefused()) << aenderung.message.toStdString();
            EXPECT_TRUE(aenderung.message.contains(QString::fromUtf8(fall.aenderungGrund))) << aenderung.message.toStdString();
        } else {
            EXPECT_TRUE(aenderung.ok()) << aenderung.message.toStdString();
        }
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO065").toInt() - zeilenVorher, fall.buchungGrund ? 0 : 3);
        pruefeJournal();
    }
    a->connection->close();
}

INSTANTIATE_TEST_SUITE_P(
    Faelle, KontoUnterBuchung,
    ::testing::Values(KontoFall{"BuchungDannLoeschen", Aenderung::Loeschen, true, nullptr, nullptr, "wird verwendet"},
                      KontoFall{"LoeschenDannBuchung", Aenderung::Loeschen, false, "konto.geloescht", "keinem bebuchbaren Konto", nullptr},
                      KontoFall{"BuchungDannOhneArt", Aenderung::OhneArt, true, "buchen.kontenGeprueft", nullptr, nullptr},
                      KontoFall{"OhneArtDannBuchung", Aenderung::OhneArt, false, "konto.geschrieben", "keine Buchungsart", nullptr},
                      KontoFall{"BuchungDannNichtVerwendbar", Aenderung::NichtVerwendbar, true, "buchen.kontenGeprueft", nullptr, nullptr},
                      KontoFall{"NichtVerwendbarDannBuchung", Aenderung::NichtVerwendbar, false, "konto.geschrieben", "nicht als bebuchbar",
                                nullptr}),
    [](const ::testing::TestParamInfo<KontoFall>& i) { return std::string(i.param.name); });

// ---- the tree on two workstations -------------------------------------------------------------------------

// One workstation deletes the account P (the newest, so its number is the highest), the other saves a new
// account under P or moves Y under P; the second starts at the first's step, its transaction open. Whichever
// goes first, the chart ends as one of the two serial orders leaves it: what came first under P is let go to
// the top with P's deletion, what comes after finds P gone and is refused. The control deletes another
// account, and the second writes under P as asked.
enum class Zweiter { NeuesKonto, Verschieben };

struct BaumFall {
    const char* name;
    bool loeschenZuerst;
    bool anderesLoeschen;   // the control: the deletion is of another account than P
    Zweiter schreiber;
    const char* halt;
};

void PrintTo(const BaumFall& f, std::ostream* os) { *os << f.name; }

class KontoBaumWettlauf : public Kontenrahmen, public ::testing::WithParamInterface<BaumFall> {};

TEST_P(KontoBaumWettlauf, NoAccountStaysUnderADeletedOne) {
    constexpr int kRunden = 2;
    const BaumFall fall = GetParam();
    const auto a = testsupport::workstation(conn().params(), "A");
    ASSERT_TRUE(a);
    for (int runde = 0; runde < kRunden; ++runde) {
        SCOPED_TRACE(runde);
        const QByteArray pNr = QByteArray::number(6000 + runde), neuNr = QByteArray::number(6100 + runde);
        const core::WriteResult q = konten_.speichern(neu(QByteArray::number(6200 + runde).constData(), "Anderes", 3));
        ASSERT_TRUE(q.ok()) << q.message.toStdString();
        const core::WriteResult p = konten_.speichern(neu(pNr.constData(), "Sammelposten", 3));
        ASSERT_TRUE(p.ok()) << p.message.toStdString();
        const qint64 y = lfdNr("1000"), weg = fall.anderesLoeschen ? q.key : p.key;
        ASSERT_TRUE(konten_.hochstufen(y).ok());
        const auto schreiben = [&](core::TDataModule01& ws) {
            if (fall.schreiber == Zweiter::Verschieben) return KontenVw(ws).verschieben(y, p.key);
            KontoEingabe e = neu(neuNr.constData(), "Unterposten", 3);
            e.gruppe = int(p.key);
            return KontenVw(ws).speichern(e);
        };
        const auto loeschen = [&](core::TDataModule01& ws) { return KontenVw(ws).loeschen(weg); };
        testsupport::ZweiterArbeitsplatz zweiter(conn(), conn().params(),
                                                 [&](core::TDataModule01& ws) { return fall.loeschenZuerst ? schreiben(ws) : loeschen(ws); });
        zweiter.startetBei(fall.halt);
        const core::WriteResult erste = fall.loeschenZuerst ? loeschen(*a) : schreiben(*a);
        const core::WriteResult zweite = zweiter.ende();
        ASSERT_TRUE(zweiter.gestartet());
        ASSERT_TRUE(erste.ok()) << erste.message.toStdString();
        const core::WriteResult& geschrieben = fall.loeschenZuerst ? zweite : erste;
        const auto neues = konten_.kontoNr(QString::fromLatin1(neuNr));
        const qint64 unten = fall.schreiber == Zweiter::Verschieben ? y : (neues ? neues->toLongLong("LfdNr") : 0);
        if (fall.loeschenZuerst && !fall.anderesLoeschen) {
            EXPECT_TRUE(geschrieben.isRefused()) << "written under a deleted account";
            EXPECT_TRUE(geschrieben.message.contains("inzwischen gelöscht")) << geschrieben.message.toStdString();
            EXPECT_FALSE(fall.schreiber == Zweiter::NeuesKonto && neues) << "no account saved under the deleted one";
        } else {
            EXPECT_TRUE(zweite.ok()) << zweite.message.toStdString();
            ASSERT_GT(unten, 0);
            EXPECT_EQ(konten_.konto(unten)->toLongLong("Gruppe"), fall.anderesLoeschen ? p.key : 0)
                << (fall.anderesLoeschen ? "under P as asked" : "let go to the top with P");
        }
        EXPECT_EQ(testsupport::baumFehler(conn(), "VAKO022", false).join("; ").toStdString(), "");
        for (const qint64 rest : {neues ? neues->toLongLong("LfdNr") : 0, p.key, q.key})
            if (rest > 0 && konten_.konto(rest)) { ASSERT_TRUE(konten_.loeschen(rest).ok()); }
    }
    a->connection->close();
}

INSTANTIATE_TEST_SUITE_P(
    Faelle, KontoBaumWettlauf,
    ::testing::Values(BaumFall{"LoeschenDannNeuesKonto", true, false, Zweiter::NeuesKonto, "konto.geloescht"},
                      BaumFall{"NeuesKontoDannLoeschen", false, false, Zweiter::NeuesKonto, "konto.geschrieben"},
                      BaumFall{"LoeschenDannVerschieben", true, false, Zweiter::Verschieben, "konto.geloescht"},
                      BaumFall{"VerschiebenDannLoeschen", false, false, Zweiter::Verschieben, "konto.verschiebenGeprueft"},
                      BaumFall{"KontrolleAnderesLoeschenDannNeuesKonto", true, true, Zweiter::NeuesKonto, "konto.geloescht"},
                      BaumFall{"KontrolleAnderesLoeschenDannVerschieben", true, true, Zweiter::Verschieben, "konto.geloescht"}),
    [](const ::testing::TestParamInfo<BaumFall>& i) { return std::string(i.param.name); });

// A chart that already holds a ring (left by an older version): Kasse and Bank under each other, Forderungen
// its own parent. A move under any of them returns, refused with the ring named by its accounts; a move
// elsewhere, a step up and a move to the top go on, and the latter mends the ring.
TEST_F(Kontenrahmen, AMoveOnAChartWithARingNamesTheRing) {
    const qint64 kasse = lfdNr("1000"), bank = lfdNr("1200"), ford = lfdNr("1400"), verb = lfdNr("1600");
    conn().execute("UPDATE VAKO022 SET Gruppe=? WHERE LfdNr=?", {bank, kasse});
    conn().execute("UPDATE VAKO022 SET Gruppe=? WHERE LfdNr=?", {kasse, bank});
    conn().execute("UPDATE VAKO022 SET Gruppe=? WHERE LfdNr=?", {ford, ford});
    const struct {
        qint64 unter;
        const char* ring;
    } faelle[] = {{kasse, "1000 > 1200 > 1000"}, {bank, "1200 > 1000 > 1200"}, {ford, "1400 > 1400"}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.ring);
        const core::WriteResult r = konten_.verschieben(verb, f.unter);
        EXPECT_TRUE(r.isFailed());
        EXPECT_EQ(r.message, QStringLiteral("FEHLER\r\n\r\nDer Kontenrahmen enthält einen Ring: ") + f.ring +
                                 QStringLiteral("\r\nDas Konto 1600 wird nicht verschoben."));
    }
    EXPECT_TRUE(konten_.verschieben(kasse, bank).isRefused()) << "the cash account under itself";
    EXPECT_TRUE(konten_.verschieben(verb, lfdNr("4000")).ok());
    ASSERT_TRUE(konten_.hochstufen(ford).ok());
    EXPECT_TRUE(konten_.konto(ford)->isNull("Gruppe")) << "its own parent: up to the top";
    ASSERT_TRUE(konten_.verschieben(kasse, 0).ok());
    EXPECT_EQ(testsupport::baumFehler(conn(), "VAKO022", false).join("; ").toStdString(), "");
}

// Two workstations, each with its own stale view of the chart, make random moves, new accounts and
// deletions at once (fixed seeds, bounded). Whatever the interleaving, the chart holds no ring, no account
// under one that is gone and none its own parent.
TEST_F(Kontenrahmen, RandomTreeWorkOnTwoWorkstationsKeepsTheChartATree) {
    constexpr int kSchritte = 60;
    const auto arbeit = [&](unsigned saat, int basis) {
        const auto ws = testsupport::workstation(conn().params(), QString::number(saat));
        if (!ws) return QStringLiteral("keine Verbindung");
        std::mt19937 zufall(saat);
        KontenVw kv(*ws);
        QList<qint64> bild;   // the window's list, read now and then
        QString fehler;
        for (int i = 0; i < kSchritte; ++i) {
            if (i % 5 == 0 || bild.size() < 2) {
                bild.clear();
                for (const db::Row& r : kv.liste()) bild << r.toLongLong("LfdNr");
            }
            const auto eins = [&] { return bild.at(int(zufall() % bild.size())); };
            core::WriteResult r;
            switch (zufall() % 4) {
            case 0:
            case 1: r = kv.verschieben(eins(), zufall() % 6 == 0 ? 0 : eins()); break;
            case 2: {
                KontoEingabe e = neu(QByteArray::number(basis + i).constData(), "Zufall", 3);
                e.gruppe = int(eins());
                r = kv.speichern(e);
                break;
            }
            default: r = kv.loeschen(eins());
            }
            if (r.isFailed() && !r.message.contains("gelesen")) fehler += r.message + QLatin1Char('\n');
        }
        ws->connection->close();
        return fehler;
    };
    QString fehlerB;
    std::thread b([&] { fehlerB = arbeit(7, 70000); });
    const QString fehlerA = arbeit(3, 30000);
    b.join();
    EXPECT_EQ(fehlerA, QString());
    EXPECT_EQ(fehlerB, QString());
    EXPECT_EQ(testsupport::baumFehler(conn(), "VAKO022", false).join("; ").toStdString(), "");
    EXPECT_GT(conn().scalar("SELECT COUNT(*) FROM VAKO022 WHERE Gruppe>?", {0}).toInt(), 0) << "the run made a tree at all";
}

} // namespace
