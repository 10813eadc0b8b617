#include "accounting/Mahnung.h"
#include "accounting/Rech01.h"
#include "accounting/Zahlung.h"
#include "core/SchreibPruefung.h"
#include "core/Haltepunkt.h"
#include "RechDaten.h"
#include "report/Output.h"
#include "support/Files.h"
#include "support/TestDb.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"
#include "support/ZweiterArbeitsplatz.h"
#include "support/Testaufbau.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <tuple>
#include <functional>
#include <gtest/gtest.h>

using namespace accounting;
using platform::Decimal;

namespace {

TEST(Verzugszins, OnlyOverdueFromTheDueDateExactToTheCent) {
    const QDate heute(2026, 12, 13);
    struct Fall {
        const char *offen, *satz;
        int tageFaellig;   // first due date this many days before today
        int tage;
        const char* zins;
    } const faelle[]{
        {"100.00", "5", 30, 30, "0.41"},     {"1000.00", "8.12", 45, 45, "10.01"}, {"250.00", "9", 1, 1, "0.06"},
        {"10.00", "5", 365, 365, "0.50"},   {"99.99", "4.5", 73, 73, "0.90"},     {"100.00", "5", 0, 0, "0.00"},
        {"100.00", "5", -10, 0, "0.00"},    {"100.00", "0", 30, 0, "0.00"},       {"0.00", "5", 30, 0, "0.00"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.offen) + " " + f.satz + " " + std::to_string(f.tageFaellig));
        const Verzugszins z = verzugszins(*Decimal::fromString(f.offen), *Decimal::fromString(f.satz), heute.addDays(-f.tageFaellig), heute);
        EXPECT_EQ(z.tage, f.tage);
        EXPECT_EQ(z.betrag.toString(), f.zins);
    }
    EXPECT_TRUE(verzugszins(Decimal(10000, 2), Decimal(500, 2), QDate(), heute).betrag.isZero());
    EXPECT_EQ(zinsErklaerung(verzugszins(Decimal(10000, 2), Decimal(500, 2), heute.addDays(-30), heute), Decimal(500, 2), Decimal(10000, 2)),
              QString::fromUtf8("Der Zinsbetrag von 0,41 € errechnet sich aus: 5,00% Jahreszinssatz,\r\n30 Tage Verzug, 100,00 € offener Betrag"));
}

TEST(MahnFuss, DeadlineTakesThePlaceOfTheMark) {
    const QDate frist(2026, 12, 23);
    EXPECT_EQ(mahnFussZeile("Bitte zahlen Sie bis <D> auf unser Konto.", frist), "Bitte zahlen Sie bis 23.12.2026  auf unser Konto.");
    EXPECT_EQ(mahnFussZeile("Ohne Frist.", frist), "Ohne Frist.");
    EXPECT_EQ(mahnFussZeile("<D> zuerst", frist), "<D> zuerst");
    EXPECT_EQ(mahnFussZeile("Bis <D>", frist), "Bis 23.12.2026 ");
}

class Mahnlauf_ : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        anmelden(1, 8);   // a dunning run books only for a caller whose account counts
        testrech::grundlage(dm(), ordner_.path());
        testrech::kunde(dm(), 1, "Ahrensburg");
        testrech::kunde(dm(), 2, "Bargteheide");
        BuchParameter p(dm());
        const char* fuss = "Bitte überweisen Sie den offenen Betrag bis spätestens zum <D> auf das unten angegebene Konto.";
        ASSERT_TRUE(p.speichern(par::mahnPar(1), {{"MaBez", "Zahlungserinnerung"}, {"MaText", "Sicher übersehen."}, {"MaFuss", fuss},
                                                  {"MaFrist", "10"}, {"MaGebuehr", "0"}, {"MaZins", ""}}).ok());
        ASSERT_TRUE(p.speichern(par::mahnPar(2), {{"MaBez", "2. Mahnung"}, {"MaText", "Leider offen."}, {"MaFuss", fuss},
                                                  {"MaFrist", "7"}, {"MaGebuehr", "5,00"}, {"MaZins", "5"}}).ok());
        // no period stored for the last level: 14 days in the letter, due again from today
        ASSERT_TRUE(p.speichern(par::mahnPar(3), {{"MaBez", "Letzte Mahnung"}, {"MaText", "Letzte Frist."}, {"MaFuss", fuss},
                                                  {"MaGebuehr", "10,00"}, {"MaZins", "5"}}).ok());
    }
    void rechnung(int lfdNr, int kunde, int nr, int stufe, const QDate& naechst, const char* betrag = "119.00") {
        core::Record rec{{"Mandant", 1}, {"LfdNr", lfdNr}, {"ReJahr", heute_.year()}, {"ReNr", nr}, {"LfdNr_VAKO001", kunde},
                         {"ReDat", heute_.addDays(-90)}, {"ReBetrag", betrag}, {"GesEingang", "0"}, {"ErlKz", "N"},
                         {"ErstFaellig", heute_.addDays(-60)}, {"NaechstFaellig", naechst.isValid() ? QVariant(naechst) : QVariant()}};
        if (stufe > 0) rec.set("MahnKz", QString::number(stufe));
        for (int s = 1; s <= stufe; ++s) rec.set(QString("MahnDat%1").arg(s), heute_.addDays(-60 + 20 * s));
        core::insertRecord(dm().db(), "VAKO062", rec);
    }
    QString stand() {
        QStringList out;
        for (const db::Row& r : conn().select("SELECT ReNr, MahnKz, NaechstFaellig, MahnDat1, MahnDat2, MahnDat3 FROM VAKO062 ORDER BY ReNr"))
            out << r.str("ReNr") + ":" + r.str("MahnKz").trimmed() + ":" + r.value("NaechstFaellig").toDate().toString("yyyyMMdd") + ":" +
                       r.value("MahnDat1").toDate().toString("yyyyMMdd") + r.value("MahnDat2").toDate().toString("yyyyMMdd") +
                       r.value("MahnDat3").toDate().toString("yyyyMMdd");
        return out.join(" ");
    }

    // Account 1210, on which payments are received.
    void bank() {
        core::insertRecord(dm().db(), "VAKO022",
                           core::Record{{"Mandant", 1}, {"LfdNr", 41}, {"Konto", "1210"}, {"KontoBez", "Bank 1"}, {"KtoArt", 1}, {"Verwendung", 1}});
    }
    // An invoice of 119,00 of customer `kunde` (made when above 2), booked by the invoice run, dunned once 20 days
    // ago and due again since yesterday, first due 60 days ago.
    std::optional<db::Row> gemahnteRechnung(int kunde) {
        if (kunde > 2) testrech::kunde(dm(), kunde, "Ort" + QString::number(kunde));
        testrech::position(dm(), 100 + kunde, kunde, "100.00", "19");
        if (!Rechnungslauf(dm()).einKunde(kunde).gebucht) return std::nullopt;
        const auto re = conn().first("SELECT LfdNr, ReJahr, ReNr FROM VAKO062 WHERE LfdNr_VAKO001=?", {kunde});
        if (re)
            conn().execute("UPDATE VAKO062 SET MahnKz=?, MahnDat1=?, NaechstFaellig=?, ErstFaellig=? WHERE LfdNr=?",
                           {"1", heute_.addDays(-20), heute_.addDays(-1), heute_.addDays(-60), re->toLongLong("LfdNr")});
        return re;
    }
    static Decimal offenJetzt(db::Connection& c, qint64 re) {
        const db::Row r = *c.first("SELECT ReBetrag, GesEingang FROM VAKO062 WHERE LfdNr=?", {re});
        return (Decimal::fromDb(r.value("ReBetrag"), 2) - Decimal::fromDb(r.value("GesEingang"), 2)).rounded(2);
    }
    // The money as committed: each transaction of the journal balances, each invoice's open amount in the
    // journal is its amount less what its row holds as received, and that is what the journal holds as its
    // payments on the receivable.
    void invarianten(const StandardKonten& k) {
        // one state of the database, though another workstation may be booking while this reads
        db::Transaction stand(conn(), db::Nesting::Savepoints, db::Sicht::Momentaufnahme);
        EXPECT_EQ(conn().scalar(testsupport::testaufbau("SELECT COUNT(*) FROM (SELECT ReferenzNr FROM VAKO065 GROUP BY ReferenzNr HAVING SUM(Betrag)<>0) x")).toInt(), 0)
            << "a transaction of the journal does not balance";
        for (const db::Row& r : conn().select("SELECT LfdNr, ReferenzNr, GesEingang FROM VAKO062")) {
            const qint64 re = r.toLongLong("LfdNr");
            EXPECT_EQ(offenerBetrag(dm(), re, k), offenJetzt(conn(), re)) << re;
            const QVariant zahlungen = conn().scalar("SELECT SUM(Betrag) FROM VAKO065 WHERE ReferenzNr=? AND VKonto=? AND Vorgang LIKE ?",
                                                     {r.toLongLong("ReferenzNr"), k.wert("KontoFord"), "Eingang%"});
            EXPECT_EQ(Decimal::fromDb(zahlungen, 2).rounded(2), Decimal::fromDb(r.value("GesEingang"), 2).rounded(2)) << re;
        }
    }

    QTemporaryDir ordner_;
    QDate heute_ = QDate::currentDate();
};

TEST_F(Mahnlauf_, OneLetterPerCustomerRaisesDueInvoicesAndFilesIt) {
    rechnung(1, 1, 1, 0, QDate());                  // never dunned
    rechnung(2, 1, 2, 1, heute_.addDays(-1));       // level 1, overdue
    rechnung(3, 1, 3, 2, heute_.addDays(-5));       // level 2, overdue
    rechnung(4, 1, 4, 1, heute_.addDays(5));        // level 1, not yet due again
    rechnung(5, 2, 5, 0, heute_);                   // due today: not selected
    Mahnlauf lauf(dm());
    QList<int> kunden;
    for (const db::Row& r : lauf.auswahl({}, {}, false)) {
        EXPECT_NE(r.toInt("ReNr"), 5);
        if (!kunden.contains(r.toInt("LfdNr_VAKO001"))) kunden << r.toInt("LfdNr_VAKO001");
    }
    ASSERT_EQ(kunden, QList<int>{1});

    // previewed only: nothing changes, nothing filed
    const QString vorher = stand();
    MahnBrief b;
    ASSERT_TRUE(ladeMahnung(dm(), 1, heute_, false, b).ok());
    const report::Document vorschau = layoutMahnung(b);
    EXPECT_FALSE(vorschau.pages.empty());
    EXPECT_EQ(stand(), vorher);
    const QString datei = ordner_.path() + "/Rechnungen/MAHN/MA_1_" + heute_.toString("yyyyMMdd") + ".pdf";
    EXPECT_FALSE(QFile::exists(datei));

    EXPECT_EQ(b.stufe, 3);
    EXPECT_EQ(b.frist, heute_.addDays(14));
    ASSERT_EQ(b.posten.size(), 4);
    EXPECT_EQ(b.posten[0].stufe, 1);
    EXPECT_EQ(b.posten[2].stufe, 3);
    EXPECT_EQ(b.posten[3].stufe, 1);   // not yet due: stays
    EXPECT_EQ(b.posten[3].gebuehr.toString(), "0.00");
    EXPECT_EQ(b.posten[1].gebuehr.toString(), "5.00");
    // 119.00 at 5 % for 60 days: 0.98
    EXPECT_EQ(b.posten[1].zins.toString(), "0.98");
    EXPECT_EQ(b.summe.toString(), "492.96");   // 4 x 119.00 + fees 5 + 10 + interest 2 x 0.98

    // booked meanwhile elsewhere: the same letter raises nothing a second time
    {
        MahnBrief doppelt = b;
        ASSERT_TRUE(lauf.buchen(b).ok());
        const QString einmal = stand();
        EXPECT_EQ(lauf.buchen(doppelt).status, core::WriteResult::Status::Refused);
        EXPECT_EQ(stand(), einmal);
    }
    // each raised invoice is due again after the period of its own new level: 10, 7, none
    const QString t = heute_.toString("yyyyMMdd"), f1 = heute_.addDays(10).toString("yyyyMMdd"), f2 = heute_.addDays(7).toString("yyyyMMdd");
    const QString alt1 = heute_.addDays(-40).toString("yyyyMMdd"), alt2 = heute_.addDays(-20).toString("yyyyMMdd");
    EXPECT_EQ(stand(), "1:1:" + f1 + ":" + t + " 2:2:" + f2 + ":" + alt1 + t + " 3:3:" + t + ":" + alt1 + alt2 + t + " 4:1:" +
                           heute_.addDays(5).toString("yyyyMMdd") + ":" + alt1 + " 5::" + t + ":");
    ASSERT_TRUE(QFile::exists(datei));
    const QString text = testrech::pdfText(datei);
    EXPECT_TRUE(text.contains("Letzte Mahnung"));
    EXPECT_TRUE(text.contains("M" + t + ".1"));
    EXPECT_TRUE(text.contains("spätestens zum " + heute_.addDays(14).toString("dd.MM.yyyy")));
    EXPECT_TRUE(text.contains("gerichtlichen Mahnverfahren"));
    EXPECT_TRUE(text.contains("492,96"));
    for (int nr = 1; nr <= 4; ++nr) EXPECT_TRUE(text.contains(QString::number(heute_.year()) + QString::number(nr))) << nr;
    EXPECT_FALSE(text.contains(QString::number(heute_.year()) + "5"));

    // the raised invoices are not due again: a second run finds only what was not due
    for (const db::Row& r : lauf.auswahl({}, {}, false)) EXPECT_NE(r.toInt("LfdNr_VAKO001"), 1);
    // a repeat the same day finds nothing due again and raises nothing
    MahnBrief w;
    ASSERT_TRUE(ladeMahnung(dm(), 1, heute_, true, w).ok());
    const QString nachher = stand();
    ASSERT_TRUE(lauf.buchen(w).ok());
    EXPECT_EQ(stand(), nachher);
}

// A payment of 50,00 booked on another workstation between the letter's preview and its booking; the
// second starts at the first's step, not committed: the payment before its commit, or the letter with its
// raise written. The letter is booked only on the amounts it printed: after the payment it is refused
// (nothing raised, no copy filed) and is run again; before it, its copy shows what was open when it was
// booked. After every step each transaction of the journal balances and each invoice's open amount in the
// journal is the one its row holds.
TEST_F(Mahnlauf_, APaymentBookedMeanwhileRefusesTheLetterPrintedBeforeIt) {
    constexpr int kRunden = 2;
    bank();
    const StandardKonten k = BuchParameter(dm()).konten();
    const struct {
        const char* name;
        bool zahlungZuerst;
        const char* halt;
    } faelle[]{{"ZahlungZuerst", true, "zahlung.vorCommit"}, {"MahnungZuerst", false, "mahnung.nachAnheben"}};
    const auto a = testsupport::workstation(conn().params(), "A");
    const auto beobachter = testsupport::workstation(conn().params(), "C");
    ASSERT_TRUE(a && beobachter);
    const QString ordner = ordner_.path(), mahn = ordner + "/Rechnungen/MAHN";
    testrech::saetze(*a, ordner);
    a->GlLfdNr005 = 1;   // the staff row of the fixture's log-in
    const Decimal zinsSatz(500, 2), gebuehr(500, 2);
    int kunde = 0;
    for (const auto& fall : faelle)
        for (int runde = 0; runde < kRunden; ++runde) {
            SCOPED_TRACE(fall.name);
            SCOPED_TRACE(runde);
            // an invoice of 119,00 of a customer of its own, dunned once and due again
            const auto gemahnt = gemahnteRechnung(++kunde);
            ASSERT_TRUE(gemahnt);
            const db::Row& re = *gemahnt;
            const qint64 lfdNr = re.toLongLong("LfdNr");
            const QDate erst = heute_.addDays(-60);
            invarianten(k);

            MahnBrief b;
            ASSERT_TRUE(ladeMahnung(dm(), kunde, heute_, false, b).ok());
            ASSERT_EQ(b.posten.size(), 1);
            EXPECT_EQ(b.posten[0].offen.toString(), "119.00");
            EXPECT_EQ(b.posten[0].zins, verzugszins(b.posten[0].offen, zinsSatz, erst, heute_).betrag);

            using Arbeit = std::function<core::WriteResult(core::TDataModule01&)>;
            const core::GelesenerSatz gelesen = geleseneRechnung(*conn().first("SELECT * FROM VAKO062 WHERE LfdNr=?", {lfdNr}));
            const Arbeit zahlen = [&](core::TDataModule01& ws) -> core::WriteResult {
                testrech::saetze(ws, ordner);
                Zahlungseingang z;
                z.rechnung = lfdNr;
                z.konto = "1210";
                z.betrag = Decimal(5000, 2);
                z.mahnDat[0] = heute_.addDays(-20);   // the dunning state as the payment window shows it
                z.naechstFaellig = heute_.addDays(-1);
                z.gelesen = gelesen;
                return zahlungBuchen(ws, z, BuchParameter(ws).konten());
            };
            const Arbeit mahnen = [&](core::TDataModule01& ws) {
                testrech::saetze(ws, ordner);
                ws.GlLfdNr005 = 1;
                return Mahnlauf(ws).buchen(b);
            };
            std::optional<Decimal> offenBeimBuchen;   // read on a connection of its own while the letter holds its rows
            testsupport::ZweiterArbeitsplatz zweiter(conn(), conn().params(), fall.zahlungZuerst ? mahnen : zahlen);
            core::haltepunkt = [&](const char* schritt) {
                if (QByteArray(schritt) == "mahnung.nachAnheben") offenBeimBuchen = offenJetzt(beobachter->db(), lfdNr);
                if (QByteArray(schritt) == fall.halt) zweiter.starte();
            };
            const core::WriteResult erste = fall.zahlungZuerst ? zahlen(*a) : mahnen(*a);
            const core::WriteResult zweite = zweiter.ende();
            core::haltepunkt = nullptr;
            ASSERT_TRUE(zweiter.gestartet());
            const core::WriteResult& zahlung = fall.zahlungZuerst ? erste : zweite;
            const core::WriteResult& mahnung = fall.zahlungZuerst ? zweite : erste;
            ASSERT_TRUE(zahlung.ok()) << zahlung.message.toStdString();
            EXPECT_EQ(offenJetzt(conn(), lfdNr).toString(), "69.00");
            invarianten(k);

            const QString kopie = mahn + "/" + b.dokumentName + ".pdf";
            if (fall.zahlungZuerst) {
                EXPECT_EQ(mahnung.status, core::WriteResult::Status::Refused) << mahnung.message.toStdString();
                EXPECT_EQ(mahnung.message, QString("Die Rechnung %1%2 wurde inzwischen geändert; die Mahnung wird nicht gebucht.")
                                               .arg(re.toInt("ReJahr"))
                                               .arg(re.toInt("ReNr")));
                EXPECT_EQ(conn().scalar("SELECT MahnKz FROM VAKO062 WHERE LfdNr=?", {lfdNr}).toString().trimmed(), "1") << "nothing raised";
                EXPECT_FALSE(offenBeimBuchen) << "nothing booked";
                EXPECT_TRUE(QDir(mahn).entryList({b.dokumentName + "*"}, QDir::Files | QDir::Hidden).isEmpty()) << "no copy filed";
            } else {
                EXPECT_TRUE(mahnung.ok()) << mahnung.message.toStdString();
                EXPECT_TRUE(QFile::exists(kopie));
                EXPECT_EQ(conn().scalar("SELECT MahnKz FROM VAKO062 WHERE LfdNr=?", {lfdNr}).toString().trimmed(), "2") << "the raise kept";
            }
            // a filed copy shows the amounts open when it was booked
            if (QFile::exists(kopie)) {
                ASSERT_TRUE(offenBeimBuchen);
                const Decimal offen = *offenBeimBuchen, zins = verzugszins(offen, zinsSatz, erst, heute_).betrag;
                const QString text = testrech::pdfText(kopie).simplified();
                EXPECT_TRUE(text.contains("119,00 " + betragText(offen) + " ")) << text.toStdString();
                EXPECT_TRUE(text.contains(betragText(gebuehr) + " " + betragText(zins) + " " + betragText(offen + gebuehr + zins)))
                    << text.toStdString();
                EXPECT_TRUE(text.contains("gesamter offener Betrag " + betragText(offen + gebuehr + zins))) << text.toStdString();
            }
            // run again after the payment, the letter asks for what is open now
            if (fall.zahlungZuerst) {
                MahnBrief neu;
                ASSERT_TRUE(ladeMahnung(dm(), kunde, heute_, false, neu).ok());
                EXPECT_EQ(neu.posten[0].offen.toString(), "69.00");
                ASSERT_TRUE(Mahnlauf(dm()).buchen(neu).ok());
                const QString text = testrech::pdfText(kopie).simplified();
                EXPECT_TRUE(text.contains("gesamter offener Betrag " + betragText(neu.summe))) << text.toStdString();
                EXPECT_EQ(neu.summe, Decimal(6900, 2) + gebuehr + verzugszins(Decimal(6900, 2), zinsSatz, erst, heute_).betrag);
                invarianten(k);
            }
        }
    a->connection->close();
    beobachter->connection->close();
}

// The payment window reads an invoice at level 1; before the payment is saved another workstation books a
// dunning letter (level 2) or a dunning block, held before its commit while the payment waits for the
// invoice's row. What the user left as read keeps what was booked meanwhile, what he changed is written
// (MahnKz following the dates), and a field both changed to different values refuses the payment whole.
TEST_F(Mahnlauf_, APaymentSavedAfterALetterKeepsItsRaise) {
    bank();
    const StandardKonten k = BuchParameter(dm()).konten();
    const QString ordner = ordner_.path();
    const auto a = testsupport::workstation(conn().params(), "A");
    ASSERT_TRUE(a);
    testrech::saetze(*a, ordner);
    a->GlLfdNr005 = 1;   // the staff row of the fixture's log-in
    enum class Inzwischen { Nichts, Mahnung, Mahnsperre };
    const QDate mahn1 = heute_.addDays(-20), gestern = heute_.addDays(-1), spaeter = heute_.addDays(30), vonHand = heute_.addDays(-2);
    const struct Fall {
        const char* name;
        Inzwischen inzwischen;
        std::function<void(Zahlungseingang&)> eingabe;   // what the user changes in the window
        bool gebucht;
        const char* mahnKz;
        QDate mahnDat2, naechstFaellig;
        const char* erlKz;   // "": open as the invoice run stored it
    } faelle[]{
        {"LetterMeanwhile", Inzwischen::Mahnung, {}, true, "2", heute_, heute_.addDays(7), ""},
        {"LetterMeanwhileUserBlocks", Inzwischen::Mahnung, [](Zahlungseingang& z) { z.zustand = ReZustand::Mahnsperre; }, true, "2", heute_,
         heute_.addDays(7), "M"},
        {"BlockMeanwhile", Inzwischen::Mahnsperre, {}, true, "1", {}, gestern, "M"},
        {"UserDatesNothingMeanwhile", Inzwischen::Nichts,
         [&](Zahlungseingang& z) { z.mahnDat[1] = vonHand, z.naechstFaellig = spaeter; }, true, "2", vonHand, spaeter, ""},
        {"BothChangedTheDueDate", Inzwischen::Mahnung, [&](Zahlungseingang& z) { z.naechstFaellig = spaeter; }, false, "2", heute_,
         heute_.addDays(7), ""},
    };
    int kunde = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const auto gemahnt = gemahnteRechnung(++kunde);
        ASSERT_TRUE(gemahnt);
        const db::Row& re = *gemahnt;
        const qint64 lfdNr = re.toLongLong("LfdNr");
        invarianten(k);
        const auto gelesen = [&](db::Connection& c) { return geleseneRechnung(*c.first("SELECT * FROM VAKO062 WHERE LfdNr=?", {lfdNr})); };
        // the payment window loads the invoice and shows its dunning state
        Zahlungseingang z;
        z.rechnung = lfdNr;
        z.konto = "1210";
        z.betrag = Decimal(5000, 2);
        z.mahnDat[0] = mahn1;
        z.naechstFaellig = gestern;
        z.gelesen = gelesen(conn());
        if (f.eingabe) f.eingabe(z);
        MahnBrief b;
        ASSERT_TRUE(ladeMahnung(dm(), kunde, heute_, false, b).ok());
        const auto journal = [&] {
            const db::Row r = *conn().first("SELECT COUNT(*), SUM(Betrag) FROM VAKO065");
            return r.str(0) + "/" + Decimal::fromDb(r.value(1), 2).toString();
        };
        const QString vorher = journal();

        const auto zahlen = [&](core::TDataModule01& ws) {
            testrech::saetze(ws, ordner);
            return zahlungBuchen(ws, z, BuchParameter(ws).konten());
        };
        core::WriteResult zahlung;
        if (f.inzwischen == Inzwischen::Nichts) {
            zahlung = zahlen(dm());
        } else {
            // the other workstation holds its write before the commit; the payment waits for the invoice's row
            testsupport::ZweiterArbeitsplatz zweiter(conn(), conn().params(), zahlen);
            zweiter.startetBei(f.inzwischen == Inzwischen::Mahnung ? "mahnung.nachAnheben" : "zahlung.vorCommit");
            core::WriteResult erste;
            if (f.inzwischen == Inzwischen::Mahnung) {
                erste = Mahnlauf(*a).buchen(b);
            } else {
                Zahlungseingang sperre;
                sperre.rechnung = lfdNr;
                sperre.zustand = ReZustand::Mahnsperre;
                sperre.mahnDat[0] = mahn1;
                sperre.naechstFaellig = gestern;
                sperre.gelesen = gelesen(a->db());
                erste = zahlungBuchen(*a, sperre, BuchParameter(*a).konten());
            }
            ASSERT_TRUE(erste.ok()) << erste.message.toStdString();
            invarianten(k);
            zahlung = zweiter.ende();
            ASSERT_TRUE(zweiter.gestartet());
        }
        invarianten(k);
        const db::Row r = *conn().first("SELECT * FROM VAKO062 WHERE LfdNr=?", {lfdNr});
        if (f.gebucht) {
            ASSERT_TRUE(zahlung.ok()) << zahlung.message.toStdString();
            EXPECT_EQ(offenJetzt(conn(), lfdNr).toString(), "69.00");
            EXPECT_NE(journal(), vorher);
        } else {
            EXPECT_EQ(zahlung.status, core::WriteResult::Status::Refused) << "booked";
            EXPECT_EQ(zahlung.message.toStdString(), core::kInzwischenGeaendert.arg("Die Rechnung " + re.str("ReJahr") + re.str("ReNr")).toStdString());
            EXPECT_EQ(offenJetzt(conn(), lfdNr).toString().toStdString(), "119.00") << "nothing received";
            EXPECT_EQ(journal().toStdString(), vorher.toStdString()) << "nothing booked";
        }
        const auto mahnStand = [](const QString& kz, const QDate& d1, const QDate& d2, const QDate& n, const QString& erl) {
            return ("MahnKz " + kz + ", MahnDat1 " + d1.toString(Qt::ISODate) + ", MahnDat2 " + d2.toString(Qt::ISODate) + ", NaechstFaellig " +
                    n.toString(Qt::ISODate) + ", ErlKz " + erl)
                .toStdString();
        };
        EXPECT_EQ(mahnStand(r.str("MahnKz").trimmed(), r.date("MahnDat1"), r.date("MahnDat2"), r.date("NaechstFaellig"), r.str("ErlKz").trimmed()),
                  mahnStand(f.mahnKz, mahn1, f.mahnDat2, f.naechstFaellig, f.erlKz));
    }
    a->connection->close();
}

// A deferral (next due date) saved in the payment window while a letter that raises the invoice waits for
// its row: the letter is refused and the deferral stays; read again, the invoice is not due.
TEST_F(Mahnlauf_, ADeferralSavedMeanwhileRefusesTheLetter) {
    const StandardKonten k = BuchParameter(dm()).konten();
    const auto gemahnt = gemahnteRechnung(1);
    ASSERT_TRUE(gemahnt);
    const qint64 lfdNr = gemahnt->toLongLong("LfdNr");
    const QDate aufgeschoben = heute_.addDays(30);
    const auto a = testsupport::workstation(conn().params(), "A");
    ASSERT_TRUE(a);
    testrech::saetze(*a, ordner_.path());
    a->GlLfdNr005 = 1;
    MahnBrief b;
    ASSERT_TRUE(ladeMahnung(dm(), 1, heute_, false, b).ok());
    ASSERT_TRUE(b.posten.size() == 1 && b.posten[0].anheben);
    const QString vorher = stand();

    Zahlungseingang z;
    z.rechnung = lfdNr;
    z.mahnDat[0] = heute_.addDays(-20);
    z.naechstFaellig = aufgeschoben;
    z.gelesen = geleseneRechnung(*a->db().first("SELECT * FROM VAKO062 WHERE LfdNr=?", {lfdNr}));
    testsupport::ZweiterArbeitsplatz zweiter(conn(), conn().params(), [&](core::TDataModule01& ws) {
        testrech::saetze(ws, ordner_.path());
        ws.GlLfdNr005 = 1;
        return Mahnlauf(ws).buchen(b);
    });
    zweiter.startetBei("zahlung.vorCommit");
    const core::WriteResult zahlung = zahlungBuchen(*a, z, BuchParameter(*a).konten());
    const core::WriteResult mahnung = zweiter.ende();
    ASSERT_TRUE(zweiter.gestartet());
    ASSERT_TRUE(zahlung.ok()) << zahlung.message.toStdString();
    EXPECT_EQ(mahnung.message.toStdString(), QString("Die Rechnung %1%2 wurde inzwischen geändert; die Mahnung wird nicht gebucht.")
                                                 .arg(b.posten[0].jahr)
                                                 .arg(b.posten[0].nr)
                                                 .toStdString());
    EXPECT_EQ(stand().toStdString(), QString(vorher).replace(heute_.addDays(-1).toString("yyyyMMdd"), aufgeschoben.toString("yyyyMMdd")).toStdString());
    invarianten(k);
    MahnBrief neu;
    ASSERT_TRUE(ladeMahnung(dm(), 1, heute_, false, neu).ok());
    EXPECT_FALSE(neu.posten[0].anheben);
    a->connection->close();
}

// The invoice folder on a drive that is not connected: the letter is not booked, and no copy is left
// beside the program.
TEST_F(Mahnlauf_, ALetterIsNotBookedWhileItsFolderCannotBeReached) {
    rechnung(1, 1, 1, 0, QDate());
    qunsetenv("QUORVIK_DRIVE_S");
    dm().paths.sRechDir = "S:\\Daten\\Rechnungen";
    MahnBrief b;
    ASSERT_TRUE(ladeMahnung(dm(), 1, heute_, false, b).ok());
    const QString vorher = stand();
    const core::WriteResult w = Mahnlauf(dm()).buchen(b);
    EXPECT_FALSE(w.ok());
    EXPECT_TRUE(w.message.contains("S:\\Daten\\Rechnungen")) << w.message.toStdString();
    EXPECT_EQ(stand(), vorher);
    EXPECT_FALSE(QFile::exists(".part"));
}

TEST_F(Mahnlauf_, FirstLetterGetsLevelOneAndItsDeadline) {
    rechnung(1, 2, 1, 0, QDate());
    MahnBrief b;
    ASSERT_TRUE(ladeMahnung(dm(), 2, heute_, false, b).ok());
    EXPECT_EQ(b.stufe, 1);
    EXPECT_EQ(b.posten[0].hinweis, QString());   // level 1 charges no interest
    ASSERT_TRUE(Mahnlauf(dm()).buchen(b).ok());
    const db::Row r = *conn().first("SELECT * FROM VAKO062 WHERE LfdNr=1");
    EXPECT_EQ(r.str("MahnKz"), "1");
    EXPECT_EQ(r.value("MahnDat1").toDate(), heute_);
    EXPECT_EQ(r.value("NaechstFaellig").toDate(), heute_.addDays(10));
}

// The letter read while his account counted is booked only if it still counts at the booking: locked, out of
// his validity or deleted meanwhile (or a service session closed since), he raises nothing and files nothing.
TEST_F(Mahnlauf_, ALetterIsBookedOnlyForACallerWhoseAccountCountsAtTheBooking) {
    const QString datei = ordner_.path() + "/Rechnungen/MAHN/MA_2_" + heute_.toString("yyyyMMdd") + ".pdf";
    struct Fall {
        const char* was;
        std::function<void()> inzwischen;
        const char* grund;   // none: the control, booked
    };
    const Fall faelle[] = {
        {"locked", [&] { conn().execute("UPDATE VAKO005 SET Status=? WHERE LfdNr=?", {"S", 1}); }, "gesperrt"},
        {"validity ended yesterday", [&] { conn().execute("UPDATE VAKO005 SET TaetigBis=? WHERE LfdNr=?", {heute_.addDays(-1), 1}); },
         "außerhalb seiner Gültigkeit"},
        {"deleted", [&] { conn().execute("DELETE FROM VAKO005 WHERE LfdNr=?", {1}); }, "gelöscht"},
        {"a session without a staff row of its own", [&] { dm().GlLfdNr005 = 0; }, "Service-Anmeldung ist beendet"},
        {"control", [] {}, nullptr},
    };
    rechnung(1, 2, 1, 0, QDate());
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        conn().execute("DELETE FROM VAKO005");
        anmelden(1, 8);
        MahnBrief b;
        ASSERT_TRUE(ladeMahnung(dm(), 2, heute_, false, b).ok());
        f.inzwischen();
        const QString vorher = stand();
        const core::WriteResult w = Mahnlauf(dm()).buchen(b);
        if (!f.grund) {
            EXPECT_TRUE(w.ok()) << w.message.toStdString();
            continue;
        }
        EXPECT_TRUE(w.isRefused()) << w.message.toStdString();
        EXPECT_TRUE(w.message.contains(QString::fromUtf8(f.grund)) && w.message.contains(">Mahnwesen<")) << w.message.toStdString();
        EXPECT_EQ(stand(), vorher);
        EXPECT_FALSE(QFile::exists(datei)) << datei.toStdString();
    }
}

// The business database names its managing director on the line above the register entry; others do not.
TEST_F(Mahnlauf_, BusinessLetterNamesTheManagingDirectorAboveTheRegister) {
    conn().execute("UPDATE VAKO013 SET Name4=?", {QStringLiteral("Dipl.-Ing. Hanna Kortmann")});
    rechnung(1, 1, 1, 0, QDate());
    rechnung(2, 2, 2, 0, QDate());
    const QString tag = heute_.toString("yyyyMMdd");
    for (const auto& [db, kunde, mitZeile] : {std::tuple{"VAKO_001", 1, true}, std::tuple{"VAKO_7", 2, false}}) {
        SCOPED_TRACE(db);
        dm().DBName = db;
        MahnBrief b;
        ASSERT_TRUE(ladeMahnung(dm(), kunde, heute_, false, b).ok());
        ASSERT_TRUE(Mahnlauf(dm()).buchen(b).ok());
        const QString text = testrech::pdfText(ordner_.path() + "/Rechnungen/MAHN/MA_" + QString::number(kunde) + "_" + tag + ".pdf");
        const qsizetype gf = text.indexOf(QString::fromUtf8("Geschäftsführung: Dipl.-Ing. Hanna Kortmann"));
        const qsizetype reg = text.indexOf("Amtsgericht Hamburg HRB 4711");
        ASSERT_GE(reg, 0);
        if (mitZeile) {
            ASSERT_GE(gf, 0);
            EXPECT_LT(gf, reg);
            EXPECT_FALSE(text.mid(gf, reg - gf).contains("Amtsgericht"));
        } else {
            EXPECT_LT(gf, 0);
        }
    }
}

// From the second page on the header names the customer with both name lines.
TEST_F(Mahnlauf_, FollowingPagesNameTheCustomerWithBothNameLines) {
    for (int nr = 1; nr <= 45; ++nr) rechnung(nr, 1, nr, 0, QDate());
    MahnBrief b;
    ASSERT_TRUE(ladeMahnung(dm(), 1, heute_, false, b).ok());
    const report::Document d = layoutMahnung(b);
    ASSERT_GE(d.pageCount(), 2);
    for (int seite = 1; seite < d.pageCount(); ++seite) {
        SCOPED_TRACE(seite + 1);
        QStringList kopf;
        for (const report::DrawItem& i : d.pages[size_t(seite)].items)
            if (i.kind == report::DrawItem::Kind::Text && i.rect.top() < 30) kopf << i.text;
        EXPECT_TRUE(kopf.contains("Gemeinde Ahrensburg")) << kopf.join(" | ").toStdString();
        EXPECT_TRUE(kopf.contains("Bauhof")) << kopf.join(" | ").toStdString();
        EXPECT_TRUE(kopf.contains("Rechnung: -1"));
    }
}

// A repeat print raises, as a new letter does, what is due again, and leaves what is not.
TEST_F(Mahnlauf_, ARepeatRaisesTheInvoicesDueAgain) {
    rechnung(1, 1, 1, 1, heute_.addDays(-2));   // level 1, due again
    rechnung(2, 1, 2, 1, heute_.addDays(5));    // level 1, not yet
    Mahnlauf lauf(dm());
    EXPECT_EQ(lauf.auswahl({}, {}, true).size(), 2);
    MahnBrief b;
    ASSERT_TRUE(ladeMahnung(dm(), 1, heute_, true, b).ok());
    ASSERT_EQ(b.posten.size(), 2);
    EXPECT_EQ(b.posten[0].stufe, 2);
    EXPECT_EQ(b.posten[1].stufe, 1);
    ASSERT_TRUE(lauf.buchen(b).ok());
    const QString t = heute_.toString("yyyyMMdd"), alt1 = heute_.addDays(-40).toString("yyyyMMdd");
    EXPECT_EQ(stand(), "1:2:" + heute_.addDays(7).toString("yyyyMMdd") + ":" + alt1 + t + " 2:1:" + heute_.addDays(5).toString("yyyyMMdd") + ":" + alt1);
}

// Without the company's or the customer's record the letter would go out without letterhead or address: it
// says which is missing and is neither booked nor filed.
TEST_F(Mahnlauf_, ALetterWithoutCompanyOrCustomerIsNeitherBookedNorFiled) {
    rechnung(1, 1, 1, 0, QDate());
    // customer 3's record is gone after his invoice was written
    testsupport::zeilenDa(conn(), "VAKO001", {3});
    rechnung(2, 3, 2, 0, QDate());
    {
        const core::VerweiseUngeprueft alteDaten;   // removed by hand, as older versions did
        conn().execute("DELETE FROM VAKO001 WHERE LfdNr=?", {3});
    }
    const struct {
        const char* name;
        int kunde;
        std::function<void()> vorher, danach;
        const char* fehler;
    } faelle[]{
        {"Firma", 1, [&] { conn().exec("DELETE FROM VAKO013"); }, [&] { testrech::firma(dm()); }, "<Re_013_001>"},
        {"Kunde", 3, [] {}, [] {}, "<Re_002>"},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        fall.vorher();
        MahnBrief b;
        ASSERT_TRUE(ladeMahnung(dm(), fall.kunde, heute_, false, b).ok());
        ASSERT_EQ(b.fehler.size(), 1);
        EXPECT_TRUE(b.fehler[0].contains(fall.fehler));
        const QString vorher = stand();
        const core::WriteResult w = Mahnlauf(dm()).buchen(b);
        EXPECT_EQ(w.status, core::WriteResult::Status::Refused);
        EXPECT_TRUE(w.message.contains(fall.fehler));
        EXPECT_EQ(stand(), vorher);
        EXPECT_FALSE(QFile::exists(ordner_.path() + "/Rechnungen/MAHN/" + b.dokumentName + ".pdf"));
        fall.danach();
    }
    // both records there: the letter carries no such error
    MahnBrief b;
    ASSERT_TRUE(ladeMahnung(dm(), 1, heute_, false, b).ok());
    EXPECT_TRUE(b.fehler.isEmpty());
}

// The invoice folder as vako.ini holds it ("R:\Rechnungen"), with its drive missing and with links out of it
// where the invoice run, the re-creation of an invoice and the dunning letter file their PDFs: the working
// folder and everything outside stay as they were, and what is refused is not booked.
TEST_F(Mahnlauf_, NoInvoiceOrDunningCopyIsFiledOutsideTheInvoiceFolder) {
    const QString laufwerk = ordner_.filePath("R"), arbeit = ordner_.filePath("arbeit"), aussen = ordner_.filePath("aussen");
    const QString alt = QDir::currentPath();
    const QString jahr = QString::number(heute_.year());
    const QString archiv = laufwerk + "/Rechnungen/ReAus/" + jahr, mahn = laufwerk + "/Rechnungen/MAHN";
    enum class Lage { LaufwerkFehlt, OrdnerLink, NamenLinks };
    const std::pair<Lage, const char*> lagen[] = {
        {Lage::LaufwerkFehlt, "drive R missing"},
        {Lage::OrdnerLink, "ReAus and MAHN are links out of the invoice folder"},
        {Lage::NamenLinks, "the names to be written are links to files outside"},
    };
    const auto loesche = [&] {
        for (const char* t : {"VAKO060", "VAKO062", "VAKO065"}) conn().execute(QString("DELETE FROM ") + t);
    };
    // an invoice booked while all is well: the one the re-creation writes again
    int gebuchteNr = 0;
    const auto buche = [&] {
        testrech::position(dm(), 1, 1, "120", "19");
        const KundenErgebnis e = Rechnungslauf(dm()).einKunde(1);
        ASSERT_TRUE(e.gebucht) << e.status.message.toStdString();
        gebuchteNr = int(e.gebuchtNr);
    };
    struct Routine {
        const char* was;
        std::function<void()> vorbereiten;
        std::function<core::WriteResult()> rufe;
    };
    const Routine routinen[] = {
        {"invoice run", [&] { testrech::position(dm(), 1, 1, "120", "19"); },
         [&] { return Rechnungslauf(dm()).einKunde(1).status; }},
        {"re-creation of an invoice", buche, [&] { return Rechnungslauf(dm()).neuErstellen(heute_.year(), gebuchteNr).status; }},
        {"dunning letter", [&] { rechnung(1, 1, 1, 0, QDate()); },
         [&] {
             MahnBrief b;
             const core::WriteResult w = ladeMahnung(dm(), 1, heute_, false, b);
             return w.ok() ? Mahnlauf(dm()).buchen(b) : w;
         }},
    };
    for (const Routine& r : routinen) {
        for (const auto& [lage, was] : lagen) {
            SCOPED_TRACE(std::string(r.was) + ": " + was);
            for (const QString& d : {arbeit, aussen, laufwerk}) {
                QDir(d).removeRecursively();
                QDir().mkpath(d);
            }
            ASSERT_TRUE(QDir::setCurrent(arbeit));
            for (const QString& d : {arbeit, aussen}) testsupport::writeFile(d + "/x.pdf", "da");
            qputenv("QUORVIK_DRIVE_R", QFile::encodeName(laufwerk));
            dm().paths.sRechDir = "R:\\Rechnungen";
            loesche();
            r.vorbereiten();
            if (HasFatalFailure()) break;
            switch (lage) {
            case Lage::LaufwerkFehlt: qunsetenv("QUORVIK_DRIVE_R"); break;
            case Lage::OrdnerLink:
                QDir(laufwerk + "/Rechnungen/ReAus").removeRecursively();
                QDir(mahn).removeRecursively();
                QDir().mkpath(laufwerk + "/Rechnungen");
                ASSERT_TRUE(QFile::link(aussen, laufwerk + "/Rechnungen/ReAus"));
                ASSERT_TRUE(QFile::link(aussen, mahn));
                break;
            case Lage::NamenLinks:
                QDir().mkpath(archiv);
                QDir().mkpath(mahn);
                for (int nr = 1; nr <= 5; ++nr)
                    for (const char* endung : {".pdf", ".pdf.part"}) {
                        const QString ziel = aussen + "/x.pdf";
                        QFile::link(ziel, archiv + QString("/R%1%2_000001").arg(jahr).arg(nr) + endung);
                        QFile::link(ziel, mahn + "/" + mahnName(1, heute_) + endung);
                    }
                break;
            }
            const QString vorherStand = stand();
            const int vorherJournal = conn().scalar("SELECT COUNT(*) FROM VAKO065").toInt();
            const auto vorher = testsupport::ordnerInhalt(arbeit), vorherAussen = testsupport::ordnerInhalt(aussen);
            const core::WriteResult w = r.rufe();
            EXPECT_EQ(testsupport::ordnerInhalt(arbeit), vorher);
            EXPECT_EQ(testsupport::ordnerInhalt(aussen), vorherAussen);
            if (lage != Lage::NamenLinks) {
                EXPECT_FALSE(w.ok());
                EXPECT_EQ(stand(), vorherStand);
                EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO065").toInt(), vorherJournal);
            }
            if (lage == Lage::LaufwerkFehlt) { EXPECT_TRUE(w.message.contains("R:\\Rechnungen")) << w.message.toStdString(); }
        }
    }
    QDir::setCurrent(alt);
}

} // namespace
