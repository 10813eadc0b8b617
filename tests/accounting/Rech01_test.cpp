#include "accounting/Rech01.h"
#include "accounting/KontenVw.h"
#include "RechDaten.h"
#include "core/Eingabe.h"
#include "core/Feldlaenge.h"
#include "report/Output.h"
#include "core/a_univ_rout.h"
#include "platform/DateiImOrdner.h"
#include "support/TestDb.h"
#include "support/VakoDb.h"
#include "support/ZweiterArbeitsplatz.h"

#include <QDir>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace accounting;
using platform::Decimal;

namespace {

// Today's transaction of two rows: `betrag` on `konto`, its opposite on `gegen`.
Buchung umbuchung(const char* belegNr, const char* konto, const char* gegen, int betrag) {
    Buchung b;
    b.belegDatum = QDate::currentDate();
    b.belegNr = belegNr;
    Buchungszeile soll, haben;
    soll.vKonto = haben.gKonto = konto;
    soll.gKonto = haben.vKonto = gegen;
    soll.betrag = Decimal::fromInt(betrag);
    haben.betrag = Decimal::fromInt(-betrag);
    b.zeilen << soll << haben;
    return b;
}

class Rechnungslauf_ : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        testrech::grundlage(dm(), ordner_.path());
        jahr_ = QDate::currentDate().year();
    }
    QString archiv() const { return ordner_.path() + "/Rechnungen/ReAus/" + QString::number(jahr_); }
    QStringList dateien() const { return QDir(archiv()).entryList(QDir::Files | QDir::Hidden); }
    // A leftover of a run an hour ago (younger ones may be another workstation's booking under way).
    static void altern(const QString& datei) {
        QFile f(datei);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite)) << datei.toStdString();
        f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
    }
    int anzahl(const QString& sql, const QVariantList& b = {}) { return conn().scalar(sql, b).toInt(); }
    QString betrag(const QString& sql, const QVariantList& b = {}) { return Decimal::fromDb(conn().scalar(sql, b), 2).toString(); }
    // Customers 1-3 with one position of 100,00 at 19 % each: exactly `gebucht` are invoiced, every transaction
    // balances, the others' positions stay open, an archive file for each booked invoice only.
    void buecherGanz(const QList<int>& gebucht) {
        QList<int> kunden;
        for (const db::Row& r : conn().select("SELECT LfdNr_VAKO001 FROM VAKO062 ORDER BY LfdNr_VAKO001")) kunden << r.toInt("LfdNr_VAKO001");
        EXPECT_EQ(kunden, gebucht);
        for (const db::Row& r : conn().select("SELECT DISTINCT ReferenzNr FROM VAKO065"))
            EXPECT_EQ(betrag("SELECT SUM(Betrag) FROM VAKO065 WHERE ReferenzNr=?", {r.value("ReferenzNr")}).toStdString(), "0.00")
                << "every transaction balances";
        for (int k = 1; k <= 3; ++k) {
            SCOPED_TRACE(k);
            const bool ja = gebucht.contains(k);
            EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO065 WHERE DebKredKto=?", {QString::number(k)}), ja ? 3 : 0);
            EXPECT_EQ(betrag("SELECT COALESCE(SUM(Betrag), 0) FROM VAKO065 WHERE DebKredKto=? AND VKonto=?", {QString::number(k), "8400"}).toStdString(),
                      ja ? "100.00" : "0.00");
            EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO060 WHERE LfdNr_VAKO001=? AND Status='L' AND ReNr IS NOT NULL", {k}), ja ? 1 : 0);
            EXPECT_EQ(druckPositionen(conn(), k, false).size(), ja ? 0 : 1) << "an open position stays to be billed";
        }
        EXPECT_EQ(dateien().size(), gebucht.size()) << "an archive file for each booked invoice only";
    }

    QTemporaryDir ordner_;
    int jahr_ = 0;
};

// The invoice is shown on the evening of its date and booked after midnight: every posting carries the
// date printed on the document.
TEST_F(Rechnungslauf_, AnInvoiceBookedAfterMidnightKeepsItsDateOnEveryPosting) {
    testrech::kunde(dm(), 1, "Ahrensburg");
    testrech::position(dm(), 1, 1, "10.00", "19", "2");
    testrech::position(dm(), 2, 1, "100.00", "7");
    Rechnungslauf lauf(dm());
    lauf.datum = QDate::currentDate().addDays(-1);   // the document's date, shown before midnight
    const KundenErgebnis e = lauf.einKunde(1);
    ASSERT_TRUE(e.gebucht) << e.status.message.toStdString();
    const db::Row re = *conn().first("SELECT ReDat, ReferenzNr FROM VAKO062");
    EXPECT_EQ(re.date("ReDat"), lauf.datum);
    const db::Rows zeilen = conn().select("SELECT BDat FROM VAKO065 WHERE ReferenzNr=?", {re.value("ReferenzNr")});
    ASSERT_EQ(zeilen.size(), 5);
    for (const db::Row& z : zeilen) EXPECT_EQ(z.date("BDat"), lauf.datum);
}

// A position whose service date lies outside the program's range (written before the card checked it) is
// not billed: the run names the position and the field, and books nothing for the customer.
TEST_F(Rechnungslauf_, PositionsDatedOutsideTheRangeAreNotBilled) {
    const QDate faelle[] = {QDate(1899, 12, 31), QDate(2100, 1, 1), QDate(9999, 1, 1), QDate(100, 1, 1)};
    int kunde = 0;
    for (const QDate& datum : faelle) {
        SCOPED_TRACE(datum.toString(Qt::ISODate).toStdString());
        ++kunde;
        testrech::kunde(dm(), kunde, "Ort" + QString::number(kunde));
        testrech::position(dm(), 10 + kunde, kunde, "100.00", "19");
        testrech::position(dm(), 20 + kunde, kunde, "50.00", "19");
        conn().execute("UPDATE VAKO060 SET LDat=? WHERE LfdNr=?", {datum, 20 + kunde});
        const KundenErgebnis e = Rechnungslauf(dm()).einKunde(kunde);
        EXPECT_FALSE(e.gebucht);
        EXPECT_TRUE(e.status.isRefused());
        EXPECT_TRUE(e.status.message.contains(QString("LfdNr %1").arg(20 + kunde))) << e.status.message.toStdString();
        EXPECT_TRUE(e.status.message.contains(core::datumFehler("Datum", datum))) << e.status.message.toStdString();
        EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO062"), 0);
        EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO060 WHERE ReNr IS NOT NULL AND ReNr <> ?", {0}), 0);
    }
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO065"), 0);
}

TEST_F(Rechnungslauf_, InvoicesBookRowSlotsPostingsPositionsAndArchive) {
    testrech::kunde(dm(), 1, "Ahrensburg");
    testrech::kunde(dm(), 2, "Bargteheide", 3);
    testrech::position(dm(), 1, 1, "10.00", "19", "2");
    testrech::position(dm(), 2, 1, "10.00", "19", "2");
    testrech::position(dm(), 3, 1, "100.00", "7");
    testrech::position(dm(), 4, 1, "1234.50", "0");
    testrech::position(dm(), 5, 1, "99.00", "19", "1", "X");   // blocked: stays
    testrech::position(dm(), 6, 2, "50.00", "16");

    Rechnungslauf lauf(dm());
    const QList<KundenErgebnis> erg = lauf.laufen({1, 2});
    ASSERT_EQ(erg.size(), 2);
    for (const KundenErgebnis& e : erg) ASSERT_TRUE(e.status.ok() && e.gebucht) << e.status.message.toStdString();

    // customer 1: 40.00 at 19 %, 100.00 at 7 %, 1234.50 tax-free
    const db::Row r1 = *conn().first("SELECT * FROM VAKO062 WHERE LfdNr_VAKO001 = ?", {1});
    EXPECT_EQ(r1.toInt("ReNr"), 1);
    EXPECT_EQ(r1.str("TreeTitle"), QString::number(jahr_) + "1");
    EXPECT_EQ(Decimal::fromDb(r1.value("ReBetrag"), 2).toString(), "1389.10");
    EXPECT_EQ(Decimal::fromDb(r1.value("MWStBetrag1"), 2).toString(), "7.60");
    EXPECT_EQ(Decimal::fromDb(r1.value("MWStBetrag2"), 2).toString(), "7.00");
    EXPECT_EQ(r1.str("ZahlBed"), "2");
    EXPECT_EQ(r1.value("ErstFaellig").toDate(), QDate::currentDate().addDays(30));
    // customer 2: key 3, slot 3 takes its VAT from the slot's net
    const db::Row r2 = *conn().first("SELECT * FROM VAKO062 WHERE LfdNr_VAKO001 = ?", {2});
    EXPECT_EQ(r2.toInt("ReNr"), 2);
    EXPECT_EQ(Decimal::fromDb(r2.value("MWStBetrag3"), 2).toString(), "8.00");
    EXPECT_EQ(r2.value("ErstFaellig").toDate(), QDate::currentDate().addDays(10));

    for (const db::Row& r : conn().select("SELECT ReferenzNr FROM VAKO062")) {
        SCOPED_TRACE(r.toLongLong("ReferenzNr"));
        EXPECT_EQ(betrag("SELECT SUM(Betrag) FROM VAKO065 WHERE ReferenzNr = ?", {r.value("ReferenzNr")}), "0.00");
    }
    // receivables, revenue 0/19/7, VAT 19/7 for customer 1; receivables, revenue 16, VAT 16 for customer 2
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO065 WHERE DebKredKto = '1'"), 6);
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO065 WHERE DebKredKto = '2'"), 3);
    EXPECT_EQ(conn().scalar("SELECT DebKredName FROM VAKO065 WHERE DebKredKto = '2' AND BuchKZ = 'P'").toString(), "BARGTEHEIDE");

    const qint64 reNr1 = (QString::number(jahr_) + "1").toLongLong();
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO060 WHERE Status = 'L' AND ReNr = ?", {reNr1}), 4);
    EXPECT_EQ(conn().scalar("SELECT Status FROM VAKO060 WHERE LfdNr = ?", {5}).toString(), "X");
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO060 WHERE ReNr IS NULL"), 1);

    // the archive: two files, nothing half-written, amounts in German form
    const QStringList f = dateien();
    EXPECT_EQ(f, (QStringList{"R" + QString::number(jahr_) + "1_000001.pdf", "R" + QString::number(jahr_) + "2_000002.pdf"}));
    const QString text = testrech::pdfText(archiv() + "/" + f.value(0));
    for (const char* soll : {"R E C H N U N G", "1234,50", "1389,10", "7,60", "19,00% MWSt", "Rechnungs-Summe", "Gemeinde Ahrensburg",
                             "Zahlungsbedingungen: 30 Tage netto", "IBAN: DE12200505501234567890", "Postbank",
                             "Amtsgericht Hamburg HRB 4711"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(soll))) << soll << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains("1.234,50")) << "no thousands separators";
    EXPECT_FALSE(text.contains("{belegnr}"));
    QProcess info;
    info.start("pdfinfo", {archiv() + "/" + f.value(0)});
    info.waitForFinished(30000);
    const QString meta = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(meta.contains(QRegularExpression("Title:\\s+R" + QString::number(jahr_) + "1_000001\\n"))) << meta.toStdString();
    EXPECT_TRUE(meta.contains(QRegularExpression("Author:\\s+QVX\\n"))) << meta.toStdString();
}

TEST_F(Rechnungslauf_, AnOfferWritesItsRowAndCardEntryButNoPostingsAndNoFile) {
    testrech::kunde(dm(), 1, "Ahrensburg");
    testrech::position(dm(), 1, 1, "200.00", "19", "1", "A", 1);
    testrech::position(dm(), 2, 1, "80.00", "19", "1", "A", 0);   // not marked: not offered

    Rechnungslauf lauf(dm());
    lauf.art = QLatin1Char('A');
    const QList<KundenErgebnis> erg = lauf.laufen({1});
    ASSERT_EQ(erg.size(), 1);
    ASSERT_TRUE(erg[0].gebucht) << erg[0].status.message.toStdString();
    const db::Row a = *conn().first("SELECT * FROM VAKO066");
    EXPECT_EQ(a.toInt("AngNr"), 1);
    EXPECT_EQ(Decimal::fromDb(a.value("AngBetrag"), 2).toString(), "238.00");
    EXPECT_TRUE(a.str("TreeTitle").startsWith("A"));
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO065"), 0);
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO062"), 0);
    EXPECT_EQ(conn().scalar("SELECT AngNr FROM VAKO060 WHERE LfdNr = 1").toInt(), 1);
    EXPECT_EQ(conn().scalar("SELECT LfdNrX FROM VAKO060 WHERE LfdNr = 1").toInt(), 0);
    EXPECT_EQ(conn().scalar("SELECT Status FROM VAKO060 WHERE LfdNr = 1").toString(), "A");
    EXPECT_TRUE(conn().scalar("SELECT AngNr FROM VAKO060 WHERE LfdNr = ?", {2}).isNull());
    EXPECT_TRUE(conn().scalar("SELECT Text FROM VAKO011 WHERE SA = 'ANGEBOT'").toString().endsWith("  Angebotssumme: 238.00"));
    EXPECT_TRUE(dateien().isEmpty());
}

TEST_F(Rechnungslauf_, TrialCreditNoteAndForeignRate) {
    testrech::kunde(dm(), 1, "Ahrensburg");
    testrech::kunde(dm(), 2, "Bargteheide");
    testrech::position(dm(), 1, 1, "-12.00", "19");
    testrech::position(dm(), 2, 2, "10.00", "19");
    testrech::position(dm(), 3, 2, "10.00", "10");   // 10 % is no slot of the program

    Rechnungslauf probe(dm());
    probe.art = QLatin1Char('P');
    int gezeigt = 0;
    probe.ausgabe = [&](const RechDokument& d, const report::Document&) {
        ++gezeigt;
        EXPECT_EQ(d.titelZeile("PROBE"), "PROBE-RECHNUNG  K-" + QString::number(d.lfdNr001));
        return true;
    };
    probe.laufen({1});
    EXPECT_EQ(gezeigt, 1);
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO062"), 0);
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO060 WHERE ReNr IS NOT NULL"), 0);
    EXPECT_TRUE(dateien().isEmpty());

    Rechnungslauf lauf(dm());
    const QList<KundenErgebnis> erg = lauf.laufen({1, 2});
    ASSERT_EQ(erg.size(), 2);
    EXPECT_EQ(erg[0].art, QLatin1Char('G'));
    EXPECT_TRUE(erg[0].gebucht);
    EXPECT_EQ(betrag("SELECT ReBetrag FROM VAKO062 WHERE LfdNr_VAKO001 = ?", {1}), "-14.28");
    EXPECT_EQ(betrag("SELECT Betrag FROM VAKO065 WHERE BuchKZ = 'P'"), "14.28");
    EXPECT_FALSE(erg[1].gebucht);
    EXPECT_EQ(erg[1].status.status, core::WriteResult::Status::Refused);
    EXPECT_TRUE(erg[1].status.message.contains("Steuersatz 10 %")) << erg[1].status.message.toStdString();
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO062 WHERE LfdNr_VAKO001 = ?", {2}), 0);
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO060 WHERE LfdNr_VAKO001 = ? AND ReNr IS NOT NULL", {2}), 0);
}

// Amounts the invoice cannot mean: nothing (+10 and -10), a position or a total beyond what the invoice
// holds are refused naming the customer or the position and take no number; large but sound positions
// are invoiced without leaving the number type on the way.
TEST_F(Rechnungslauf_, ZeroAndOversizedInvoicesAreRefusedByNameAndTakeNoNumber) {
    for (int k = 1; k <= 4; ++k) testrech::kunde(dm(), k, "Kunde" + QString::number(k));
    testrech::position(dm(), 1, 1, "10.00", "19");
    testrech::position(dm(), 2, 1, "-10.00", "19");
    testrech::position(dm(), 3, 2, "9999999999.00", "19", "999999");   // saved before positions were checked
    testrech::position(dm(), 4, 3, "6000000000000.00", "0");
    testrech::position(dm(), 5, 3, "6000000000000.00", "0");
    testrech::position(dm(), 6, 4, "2074904017.01", "19", "3.33");
    conn().execute("UPDATE VAKO060 SET Faktor=?, BruttoBetrag=? WHERE LfdNr=?", {QStringLiteral("1.01"), QStringLiteral("2469135780.24"), 6});

    Rechnungslauf lauf(dm());
    const QList<KundenErgebnis> erg = lauf.laufen({1, 2, 3, 4});
    ASSERT_EQ(erg.size(), 4);
    const char* meldungen[] = {"Die Positionen des Kunden 1001/1 ergeben eine Rechnung über 0,00",
                               "Kunde 1002/2: die Position vom ", "Kunde 1003/3: die Positionen ergeben zusammen mehr"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(erg[i].gebucht);
        EXPECT_EQ(erg[i].status.status, core::WriteResult::Status::Refused);
        EXPECT_TRUE(erg[i].status.message.contains(QString::fromUtf8(meldungen[i]))) << erg[i].status.message.toStdString();
    }
    EXPECT_TRUE(erg[1].status.message.contains("LfdNr 3")) << erg[1].status.message.toStdString();
    ASSERT_TRUE(erg[3].gebucht) << erg[3].status.message.toStdString();
    const db::Row r = *conn().first("SELECT * FROM VAKO062");
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO062"), 1);
    EXPECT_EQ(r.toInt("LfdNr_VAKO001"), 4);
    EXPECT_EQ(r.toInt("ReNr"), 1);   // the refused ones took no number
    // 3,33 x 1,01 x 2.469.135.780,24 gross at 19 %: the VAT from the gross line
    EXPECT_EQ(Decimal::fromDb(r.value("ReBetrag"), 2).toString(), "8304444369.69");
    EXPECT_EQ(betrag("SELECT SUM(Betrag) FROM VAKO065"), "0.00");
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO060 WHERE ReNr IS NOT NULL"), 1);
    EXPECT_TRUE(dateien().size() == 1);
}

TEST_F(Rechnungslauf_, AFailureBetweenCustomersLeavesEachWholeOrUntouchedAndTheNextRunPicksUp) {
    for (int k = 1; k <= 4; ++k) {
        testrech::kunde(dm(), k, "Ort" + QString::number(k));
        testrech::position(dm(), k * 10, k, "100.00", "19");
        testrech::position(dm(), k * 10 + 1, k, "50.00", "7");
    }
    Rechnungslauf lauf(dm());
    // customer 2 fails after every row of it is written, just before its commit; the run is
    // cancelled before customer 4
    lauf.vorCommit = [](int kunde) {
        if (kunde == 2) throw db::DbError("Verbindung unterbrochen");
    };
    lauf.fortschritt = [](int i, int, int) { return i < 3; };
    const QList<KundenErgebnis> erg = lauf.laufen({1, 2, 3, 4});
    EXPECT_TRUE(lauf.abgebrochen());
    ASSERT_EQ(erg.size(), 3);
    EXPECT_TRUE(erg[0].gebucht);
    EXPECT_FALSE(erg[1].gebucht);
    EXPECT_EQ(erg[1].status.status, core::WriteResult::Status::Failed);
    EXPECT_TRUE(erg[2].gebucht);

    const auto gebuchteKunden = [&] {
        QList<int> k;
        for (const db::Row& r : conn().select("SELECT LfdNr_VAKO001 FROM VAKO062 ORDER BY LfdNr_VAKO001")) k << r.toInt("LfdNr_VAKO001");
        return k;
    };
    EXPECT_EQ(gebuchteKunden(), (QList<int>{1, 3}));
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO065 WHERE DebKredKto IN ('2', ?)", {QStringLiteral("4")}), 0);
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO060 WHERE LfdNr_VAKO001 IN (?, ?) AND (ReNr IS NOT NULL OR Status <> ' ')", {2, 4}), 0);
    // the failed customer's number went to the next one; every file has its row
    EXPECT_EQ(conn().scalar("SELECT ReNr FROM VAKO062 WHERE LfdNr_VAKO001 = ?", {3}).toInt(), 2);
    const QString j = QString::number(jahr_);
    EXPECT_EQ(dateien(), (QStringList{"R" + j + "1_000001.pdf", "R" + j + "2_000003.pdf"}));

    // a killed run's leftovers: one committed but not yet renamed, one never committed
    QFile::rename(archiv() + "/R" + j + "2_000003.pdf", archiv() + "/R" + j + "2_000003.pdf.part");
    QFile stray(archiv() + "/R" + j + "3_000002.pdf.part");
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.write("%PDF-1.4 halb");
    stray.close();
    altern(stray.fileName());
    altern(archiv() + "/R" + j + "2_000003.pdf.part");

    Rechnungslauf weiter(dm());
    const QList<KundenErgebnis> rest = weiter.laufen({1, 2, 3, 4});
    ASSERT_EQ(rest.size(), 2) << "customers 1 and 3 have nothing left";
    EXPECT_TRUE(rest[0].gebucht && rest[1].gebucht);
    EXPECT_EQ(gebuchteKunden(), (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(dateien(), (QStringList{"R" + j + "1_000001.pdf", "R" + j + "2_000003.pdf", "R" + j + "3_000002.pdf", "R" + j + "4_000004.pdf"}));
    EXPECT_TRUE(testrech::pdfText(archiv() + "/R" + j + "3_000002.pdf").contains("Gemeinde Ort2"));
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO060 WHERE Status <> 'L'"), 0);
}

// The run in a child process that is killed (SIGKILL) inside customer 2's booking, after its archive file
// was written and its rows went to the database, before the commit.
TEST_F(Rechnungslauf_, ARunKilledInsideABookingLeavesNoTraceOfThatCustomer) {
    for (int k = 1; k <= 3; ++k) {
        testrech::kunde(dm(), k, "Ort" + QString::number(k));
        testrech::position(dm(), k, k, "100.00", "19");
    }
    const db::ConnectionParams params = testsupport::testParams(dir_.path(), dbName_);
    const QString ordner = ordner_.path();
    const pid_t kind = fork();
    ASSERT_GE(kind, 0);
    if (kind == 0) {
        auto ws = testsupport::workstation(params);
        if (!ws) _exit(3);
        testrech::saetze(*ws, ordner);
        Rechnungslauf lauf(*ws);
        lauf.vorCommit = [](int kunde) {
            if (kunde == 2) ::kill(::getpid(), SIGKILL);
        };
        lauf.laufen({1, 2, 3});
        _exit(4);   // not reached
    }
    int status = 0;
    ASSERT_EQ(::waitpid(kind, &status, 0), kind);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

    const QString j = QString::number(jahr_);
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO062"), 1);
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO065 WHERE DebKredKto <> '1'"), 0);
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO060 WHERE LfdNr_VAKO001 > 1 AND ReNr IS NOT NULL"), 0);
    EXPECT_EQ(dateien(), (QStringList{"R" + j + "1_000001.pdf", "R" + j + "2_000002.pdf.part"})) << "only the unfinished file's leftover";
    // a leftover this young may be another workstation's booking under way: it stays
    Rechnungslauf(dm()).aufraeumen(jahr_);
    EXPECT_TRUE(QFile::exists(archiv() + "/R" + j + "2_000002.pdf.part"));
    altern(archiv() + "/R" + j + "2_000002.pdf.part");

    Rechnungslauf weiter(dm());
    const QList<KundenErgebnis> rest = weiter.laufen({1, 2, 3});
    ASSERT_EQ(rest.size(), 2);
    EXPECT_TRUE(rest[0].gebucht && rest[1].gebucht);
    EXPECT_EQ(dateien(), (QStringList{"R" + j + "1_000001.pdf", "R" + j + "2_000002.pdf", "R" + j + "3_000003.pdf"}));
    EXPECT_TRUE(testrech::pdfText(archiv() + "/R" + j + "2_000002.pdf").contains("Gemeinde Ort2"));
}

// Two workstations (processes with their own connections) run over the same 20 customers at once.
TEST_F(Rechnungslauf_, TwoWorkstationsRunningAtOnceInvoiceEachCustomerOnceWithDistinctNumbers) {
    constexpr int kKunden = 20;
    QList<int> kunden;
    for (int k = 1; k <= kKunden; ++k) {
        testrech::kunde(dm(), k, "Ort" + QString::number(k));
        testrech::position(dm(), k, k, "100.00", "19");
        kunden << k;
    }
    const db::ConnectionParams params = testsupport::testParams(dir_.path(), dbName_);
    const QString ordner = ordner_.path();
    QList<pid_t> kinder;
    for (int w = 0; w < 2; ++w) {
        const pid_t kind = fork();
        ASSERT_GE(kind, 0);
        if (kind == 0) {
            auto ws = testsupport::workstation(params, QString::number(2 + w));
            if (!ws) _exit(3);
            testrech::saetze(*ws, ordner);
            Rechnungslauf lauf(*ws);
            int fehler = 0;
            for (const KundenErgebnis& e : lauf.laufen(kunden))
                // the other one was quicker: refused, never failed
                if (!e.gebucht && e.status.status == core::WriteResult::Status::Failed) ++fehler;
            _exit(fehler == 0 ? 0 : 5);
        }
        kinder << kind;
    }
    for (pid_t kind : kinder) {
        int status = 0;
        ASSERT_EQ(::waitpid(kind, &status, 0), kind);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO062"), kKunden);
    EXPECT_EQ(anzahl("SELECT COUNT(DISTINCT LfdNr_VAKO001) FROM VAKO062"), kKunden);
    EXPECT_EQ(anzahl("SELECT COUNT(DISTINCT ReNr) FROM VAKO062"), kKunden);
    EXPECT_EQ(anzahl("SELECT MAX(ReNr) FROM VAKO062"), kKunden);
    EXPECT_EQ(anzahl("SELECT COUNT(DISTINCT ReferenzNr) FROM VAKO065"), kKunden);
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO060 WHERE Status <> 'L'"), 0);
    const QStringList f = dateien();
    EXPECT_EQ(f.size(), kKunden) << f.join(", ").toStdString();
    for (const db::Row& r : conn().select("SELECT ReNr, LfdNr_VAKO001 FROM VAKO062"))
        EXPECT_TRUE(f.contains(QStringLiteral("R%1%2_%3.pdf").arg(jahr_).arg(r.toInt("ReNr")).arg(r.toInt("LfdNr_VAKO001"), 6, 10, QLatin1Char('0'))));
}

// While the document is shown, the record card changes a printed position: nothing is booked, the
// printout is to be destroyed, and the next output prints and books what the position says now.
TEST_F(Rechnungslauf_, APositionChangedAfterPrintingIsNotBookedAndTheNextPrintBooksItsNewValues) {
    struct Fall {
        const char* name;
        const char* sql;
        QVariant wert;
        const char* brutto;   // booked by the next run
    };
    const Fall faelle[] = {
        {"amount", "UPDATE VAKO060 SET Betrag = ? WHERE LfdNr = ?", 250, "309.40"},
        {"quantity", "UPDATE VAKO060 SET Anzahl = ? WHERE LfdNr = ?", 3, "368.90"},
        {"rate", "UPDATE VAKO060 SET Steuer = ? WHERE LfdNr = ?", 7, "118.90"},
        {"article text", "UPDATE VAKO060 SET ArtText = ? WHERE LfdNr = ?", QStringLiteral("Sonderprüfung"), "130.90"},
        {"text line", "INSERT INTO VAKO063 (Mandant, LfdNr_VAKO060, LfdNr_VAKO001, LfdNr_Zeile, Text) SELECT 1, LfdNr, LfdNr_VAKO001, 1, "
                      "CAST(? AS VARCHAR(20)) FROM VAKO060 WHERE LfdNr = ?",
         QStringLiteral("Zusatz"), "130.90"},
    };
    int k = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        ++k;
        testrech::kunde(dm(), k, "Ort" + QString::number(k));
        testrech::position(dm(), 10 * k, k, "100.00", "19");
        testrech::position(dm(), 10 * k + 1, k, "10.00", "19");   // unchanged beside it
        const int dateienVorher = int(dateien().size());
        Rechnungslauf lauf(dm());
        lauf.ausgabe = [&](const RechDokument&, const report::Document&) {
            conn().execute(f.sql, {f.wert, 10 * k});
            return true;
        };
        const KundenErgebnis e = lauf.einKunde(k);
        EXPECT_FALSE(e.gebucht);
        EXPECT_EQ(e.status.status, core::WriteResult::Status::Refused);
        EXPECT_TRUE(e.status.message.contains("LfdNr " + QString::number(10 * k))) << e.status.message.toStdString();
        const QString text = buchungsFehlerText(e);
        EXPECT_TRUE(text.contains(QStringLiteral("Rechnung: >%1.%2< NICHT gebucht!").arg(jahr_).arg(k))) << text.toStdString();
        EXPECT_TRUE(text.contains("BITTE VERNICHTEN SIE DEN AUSDRUCK!"));
        EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO062"), k - 1);
        EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO060 WHERE LfdNr_VAKO001 = ? AND (ReNr IS NOT NULL OR Status <> ' ')", {k}), 0);
        EXPECT_EQ(int(dateien().size()), dateienVorher) << "no archive file";

        const KundenErgebnis neu = Rechnungslauf(dm()).einKunde(k);
        ASSERT_TRUE(neu.gebucht) << neu.status.message.toStdString();
        EXPECT_EQ(betrag("SELECT ReBetrag FROM VAKO062 WHERE LfdNr_VAKO001 = ?", {k}), f.brutto);
        EXPECT_EQ(betrag("SELECT SUM(Betrag) FROM VAKO065 WHERE DebKredKto = ?", {QString::number(k)}), "0.00");
    }
}

TEST_F(Rechnungslauf_, ANumberTakenMeanwhileGivesTheDocumentTheDrawnOne) {
    testrech::kunde(dm(), 1, "Ahrensburg");
    testrech::kunde(dm(), 2, "Bargteheide");
    testrech::position(dm(), 1, 1, "10.00", "19");
    testrech::position(dm(), 2, 2, "20.00", "19");
    Rechnungslauf lauf(dm());
    const QString j = QString::number(jahr_);
    // while customer 1's document is shown, another workstation books customer 2 and takes number 1
    lauf.ausgabe = [&](const RechDokument& d, const report::Document& doc) {
        EXPECT_EQ(doc.title, "R" + j + "1_000001") << "shown with the number it will probably get";
        if (d.lfdNr001 == 1) {
            Rechnungslauf andere(dm());
            EXPECT_TRUE(andere.einKunde(2).gebucht);
        }
        return true;
    };
    const KundenErgebnis e = lauf.einKunde(1);
    ASSERT_TRUE(e.gebucht) << e.status.message.toStdString();
    EXPECT_EQ(e.nummer, j + "2");
    // the printout carries another number: the user is told to destroy it; the original goes out again
    EXPECT_TRUE(e.neuNummeriert());
    EXPECT_EQ(e.ausgegebenNr, 1);
    EXPECT_EQ(e.gebuchtNr, 2);
    const QString hinweis = neuNummeriertText(e);
    EXPECT_TRUE(hinweis.contains(">" + j + ".1<") && hinweis.contains(">" + j + ".2<")) << hinweis.toStdString();
    EXPECT_TRUE(hinweis.contains("BITTE VERNICHTEN SIE DEN AUSDRUCK!"));
    EXPECT_EQ(dateien(), (QStringList{"R" + j + "1_000002.pdf", "R" + j + "2_000001.pdf"}));
    const QString text = testrech::pdfText(archiv() + "/R" + j + "2_000001.pdf");
    EXPECT_TRUE(text.contains("R E C H N U N G " + j + "2") || text.contains("R E C H N U N G  " + j + "2")) << text.toStdString();
    EXPECT_EQ(anzahl("SELECT COUNT(DISTINCT ReNr) FROM VAKO062"), 2);

    // both workstations invoice customer 3 at once: one invoice, the other refused without a trace
    testrech::kunde(dm(), 3, "Christes");
    testrech::position(dm(), 3, 3, "30.00", "19");
    Rechnungslauf erste(dm());
    erste.ausgabe = [&](const RechDokument&, const report::Document&) {
        Rechnungslauf zweite(dm());
        EXPECT_TRUE(zweite.einKunde(3).gebucht);
        return true;
    };
    const KundenErgebnis doppelt = erste.einKunde(3);
    EXPECT_FALSE(doppelt.gebucht);
    EXPECT_TRUE(doppelt.status.message.contains("an einem anderen Arbeitsplatz")) << doppelt.status.message.toStdString();
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO062 WHERE LfdNr_VAKO001 = ?", {3}), 1);
    EXPECT_EQ(dateien().size(), 3) << "no file of the refused one";
}

// A run reads company and article texts once for all its customers; what comes after it reads them again.
TEST_F(Rechnungslauf_, EachRunPrintsTheCompanyAndArticleTextsAsTheyAreWhenItStarts) {
    conn().execute("INSERT INTO VAKO046 (ArtNr, Text, LangText) VALUES (?, ?, '')", {QStringLiteral("JHU-1"), QStringLiteral("Prüfung alt")});
    for (int k = 1; k <= 3; ++k) {
        testrech::kunde(dm(), k, QStringList{"Ahrensburg", "Bargteheide", "Christes"}[k - 1]);
        testrech::position(dm(), k, k, "10.00", "19");
    }
    conn().execute("UPDATE VAKO060 SET ArtNr = ?", {QStringLiteral("JHU-1")});
    Rechnungslauf lauf(dm());
    ASSERT_TRUE(lauf.laufen({1}).value(0).gebucht);
    conn().execute("UPDATE VAKO046 SET Text = ?", {QStringLiteral("Prüfung neu")});
    conn().execute("UPDATE VAKO013 SET Name1 = ?", {QStringLiteral("Prüfdienst Nord GmbH")});
    ASSERT_TRUE(lauf.einKunde(2).gebucht);
    ASSERT_TRUE(lauf.laufen({3}).value(0).gebucht);
    const QString j = QString::number(jahr_);
    struct Fall {
        QString datei, text, firma;
    };
    const Fall faelle[] = {{"R" + j + "1_000001.pdf", "Prüfung alt", "Spielplatz-Prüfdienst GmbH"},
                           {"R" + j + "2_000002.pdf", "Prüfung neu", "Prüfdienst Nord GmbH"},
                           {"R" + j + "3_000003.pdf", "Prüfung neu", "Prüfdienst Nord GmbH"}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.datei.toStdString());
        const QString text = testrech::pdfText(archiv() + "/" + f.datei);
        EXPECT_TRUE(text.contains(f.text)) << text.toStdString();
        EXPECT_TRUE(text.contains(f.firma)) << text.toStdString();
    }
}

// The run draws the journal's numbers with the invoice's, inside its booking: a transaction another
// workstation booked while the document was out keeps its numbers, the invoice takes the next ones.
TEST_F(Rechnungslauf_, AJournalBookingMeanwhileLeavesTheInvoiceTheNextJournalNumbers) {
    testrech::kunde(dm(), 1, "Ahrensburg");
    testrech::position(dm(), 1, 1, "10.00", "19");
    Rechnungslauf lauf(dm());
    lauf.ausgabe = [&](const RechDokument&, const report::Document&) {
        const auto andere = testsupport::workstation(conn().params());
        const Buchung b = umbuchung("K-1", "1000", "1200", -50);
        EXPECT_TRUE(Journal(*andere).buchen(b).ok());
        andere->connection->close();
        return true;
    };
    ASSERT_TRUE(lauf.laufen({1}).value(0).gebucht);
    EXPECT_EQ(anzahl("SELECT COUNT(DISTINCT ReferenzNr) FROM VAKO065"), 2);
    EXPECT_EQ(anzahl("SELECT COUNT(DISTINCT JournalNr) FROM VAKO065"), anzahl("SELECT COUNT(*) FROM VAKO065"));
    const db::Row re = *conn().first("SELECT ReferenzNr, JournalNr FROM VAKO062");
    EXPECT_EQ(re.toLongLong("ReferenzNr"), qint64(jahr_) * kJahrBand + 2);
    EXPECT_EQ(re.toLongLong("JournalNr"), qint64(jahr_) * kJahrBand + 4) << "after the two rows of the other transaction";
    EXPECT_EQ(betrag("SELECT SUM(Betrag) FROM VAKO065 WHERE ReferenzNr = ?", {re.value("ReferenzNr")}), "0.00");
}

// Another workstation makes the revenue account not bookable after customer 1 is booked: the run's kept
// accounts do not outlive that change, customers 2 and 3 are refused naming the account, as a single booking
// is, and every step leaves the books whole.
TEST_F(Rechnungslauf_, AnAccountMadeNotBookableDuringTheRunStopsTheCustomersAfterIt) {
    for (int k = 1; k <= 3; ++k) {
        testrech::kunde(dm(), k, "Ort" + QString::number(k));
        testrech::position(dm(), k, k, "100.00", "19");
    }
    const QString nichtBebuchbar = "Das Konto 8400 ist nicht als bebuchbar gekennzeichnet!";
    using testsupport::ZweiterArbeitsplatz;
    ZweiterArbeitsplatz b(conn(), conn().params(), [](core::TDataModule01& ws) {
        KontoEingabe e;
        e.lfdNr = KontenVw(ws).kontoNr("8400")->toLongLong("LfdNr");
        e.konto = "8400";
        e.bezeichnung = "Erlöse 19";
        e.ktoArt = 4;
        e.verwendbar = false;
        return KontenVw(ws).speichern(e);
    });
    b.startetBei("rechnung.nachCommit", ZweiterArbeitsplatz::Warten::BisZumEnde);
    Rechnungslauf lauf(dm());
    lauf.fortschritt = [&](int i, int, int) {
        buecherGanz(i == 0 ? QList<int>{} : QList<int>{1});
        return true;
    };
    const QList<KundenErgebnis> erg = lauf.laufen({1, 2, 3});
    const core::WriteResult zweite = b.ende();
    ASSERT_TRUE(b.gestartet());
    ASSERT_TRUE(zweite.ok()) << zweite.message.toStdString();
    ASSERT_EQ(erg.size(), 3);
    EXPECT_TRUE(erg[0].gebucht) << erg[0].status.message.toStdString();
    for (int i = 1; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(erg[i].gebucht);
        EXPECT_TRUE(erg[i].status.isRefused());
        EXPECT_TRUE(erg[i].status.message.contains(nichtBebuchbar)) << erg[i].status.message.toStdString();
    }
    buecherGanz({1});
    // a single booking on the account is refused alike
    const Gebucht g = Journal(dm()).buchen(umbuchung("E-1", "1400", "8400", 100));
    EXPECT_TRUE(g.isRefused());
    EXPECT_TRUE(g.message.contains(nichtBebuchbar)) << g.message.toStdString();
    buecherGanz({1});
}

// Another workstation blocks customer 2 for invoicing after the run listed him, while his invoice is shown:
// the booking reads the block under the customer's lock and skips him, naming him; his positions stay open,
// customers 1 and 3 are invoiced, and the books stay whole.
TEST_F(Rechnungslauf_, ACustomerBlockedDuringTheRunIsNotInvoicedAndTheOthersAre) {
    for (int k = 1; k <= 3; ++k) {
        testrech::kunde(dm(), k, "Ort" + QString::number(k));
        testrech::position(dm(), k, k, "100.00", "19");
    }
    Rechnungslauf lauf(dm());
    int kunde = 0;
    lauf.fortschritt = [&](int i, int, int kd) {
        buecherGanz(i == 0 ? QList<int>{} : QList<int>{1});
        kunde = kd;
        return true;
    };
    lauf.ausgabe = [&](const RechDokument&, const report::Document&) {
        if (kunde == 2) {
            const auto b = testsupport::workstation(conn().params(), "B");
            EXPECT_TRUE(b && kundeSperren(*b, 2, QString()).ok());
        }
        return true;
    };
    const QList<KundenErgebnis> erg = lauf.laufen({1, 2, 3});
    ASSERT_EQ(erg.size(), 3);
    EXPECT_TRUE(erg[0].gebucht) << erg[0].status.message.toStdString();
    EXPECT_FALSE(erg[1].gebucht);
    EXPECT_TRUE(erg[1].status.isRefused());
    EXPECT_EQ(erg[1].status.message.toStdString(),
              "Der Kunde ORT2 (LfdNr 2) ist für die Abrechnung gesperrt.\r\nEr wurde NICHT abgerechnet; seine Positionen bleiben offen.");
    EXPECT_TRUE(buchungsFehlerText(erg[1]).contains("BITTE VERNICHTEN SIE DEN AUSDRUCK")) << "it was printed before the block";
    EXPECT_TRUE(erg[2].gebucht) << erg[2].status.message.toStdString();
    buecherGanz({1, 3});
}

// With the accounts of today's rates entered, only a document with a 2020 rate needs those of 2020; the
// refusal names each missing account as the parameter window labels it.
TEST_F(Rechnungslauf_, OnlyTheAccountsOfTheRatesUsedAreRequiredAndEachMissingOneIsNamed) {
    conn().exec("DELETE FROM VAKO057 WHERE SA_2 IN ('KontoVorg16', 'KontoUSt16', 'KontoVorg5', 'KontoUSt5', 'KontoVorg7')");
    testrech::kunde(dm(), 1, "Ahrensburg");
    testrech::kunde(dm(), 2, "Bargteheide");
    testrech::position(dm(), 1, 1, "100.00", "19");
    testrech::position(dm(), 2, 1, "50.00", "0");
    testrech::position(dm(), 3, 2, "100.00", "16");
    const QList<KundenErgebnis> erg = Rechnungslauf(dm()).laufen({1, 2});
    ASSERT_EQ(erg.size(), 2);
    EXPECT_TRUE(erg[0].gebucht) << erg[0].status.message.toStdString();
    EXPECT_FALSE(erg[1].gebucht);
    const QString m = erg[1].status.message;
    EXPECT_TRUE(m.contains("Erlöse 16% MWSt:") && m.contains("Umsatzsteuer 16% MWSt:")) << m.toStdString();
    EXPECT_FALSE(m.contains("5% MWSt") || m.contains("7% MWSt")) << "rates the document does not use";
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO062 WHERE LfdNr_VAKO001 = ?", {2}), 0);
}

// The PDF prints the rates that occur, no label without its value, unit prices with cents and the
// discount of key 3 with its date.
TEST_F(Rechnungslauf_, TheInvoicePdfPrintsOnlyItsRatesLabelsWithValuesCentsAndTheDiscount) {
    conn().exec("UPDATE VAKO013 SET Fax = NULL");
    testrech::kunde(dm(), 1, "Ahrensburg", 3);
    testrech::position(dm(), 1, 1, "120", "19");
    const KundenErgebnis e = Rechnungslauf(dm()).einKunde(1);
    ASSERT_TRUE(e.gebucht) << e.status.message.toStdString();
    const QString text = testrech::pdfText(e.archiv).simplified();
    const QString bis = QDate::currentDate().addDays(10).toString("dd.MM.yyyy");
    for (const QString& soll : {QString("120,00"), QString("19,00% MWSt"), QString("142,80"),
                                "Bei Zahlung bis zum " + bis + " abzüglich 2 % Skonto (2,86 €): 139,94 €"})
        EXPECT_TRUE(text.contains(soll)) << soll.toStdString() << "\n" << text.toStdString();
    for (const char* nicht : {"7,00% MWSt", "16,00% MWSt", "5,00% MWSt", "Fax:"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(nicht))) << nicht;
}

// The sender line above the address window names the firm where its name line is filled; without
// one it starts with the street, not with a stray comma.
TEST_F(Rechnungslauf_, TheSenderLineStartsWithTheNameLineOrTheStreet) {
    testrech::kunde(dm(), 1, "Ahrensburg");
    testrech::position(dm(), 1, 1, "10.00", "19");
    const struct {
        const char *name1, *absender;
    } faelle[] = {{"Spielplatz-Prüfdienst GmbH", "Spielplatz-Prüfdienst GmbH, Hafenstraße 4  *  20457 Hamburg"},
                  {"", "Hafenstraße 4  *  20457 Hamburg"}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name1);
        conn().execute("UPDATE VAKO013 SET Name1 = ?", {QString::fromUtf8(f.name1)});
        RechDokument d;
        ASSERT_TRUE(ladeDokument(dm(), QLatin1Char('E'), 1, QDate::currentDate(), druckPositionen(conn(), 1, false), d).ok());
        EXPECT_EQ(d.absender, QString::fromUtf8(f.absender));
    }
}

// Each position prints its article's texts: the first article of the number by running number, found
// whatever the case of the number; a long short text goes into the description; a position whose article
// is unknown prints its own text.
TEST_F(Rechnungslauf_, PositionsPrintTheirArticlesTexts) {
    const auto artikel = [&](int lfdNr, const char* nr, const QString& kurz, const QString& lang) {
        core::insertRecord(conn(), "VAKO046", core::Record{{"LfdNr", lfdNr}, {"ArtNr", nr}, {"Text", kurz}, {"LangText", lang}});
    };
    artikel(1, "jhu-1", "Hauptuntersuchung", "Jahreshauptuntersuchung nach DIN EN 1176");
    artikel(2, "JHU-1", "Zweiter Artikel", "darf nicht erscheinen");
    artikel(3, "JHU-2", "Sichtkontrolle", "Sichtkontrolle");
    artikel(4, "JHU-3", QString(45, QLatin1Char('K')), "");
    testrech::kunde(dm(), 1, "Ahrensburg");
    // the longest own text a position holds takes the long short text's way too
    const QString eigenerLangerText(core::feldBreite("VAKO060", "ArtText"), QLatin1Char('W'));
    for (int p = 1; p <= 5; ++p)
        testrech::position(dm(), p, 1, "10.00", "19", "1", " ", 0, p == 5 ? eigenerLangerText : "Eigener Text " + QString::number(p));

    RechDokument d;
    ASSERT_TRUE(ladeDokument(dm(), QLatin1Char('E'), 1, QDate::currentDate(), druckPositionen(conn(), 1, false), d).ok());
    ASSERT_EQ(d.positionen.size(), 5);
    const struct {
        QString kurz, beschreibung;
    } soll[] = {{"Hauptuntersuchung", "Jahreshauptuntersuchung nach DIN EN 1176"},
                {"", "Sichtkontrolle"},
                {"", "KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK"},
                {"Eigener Text 4", ""},
                {"", eigenerLangerText}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(d.positionen[i].kurzText, soll[i].kurz);
        EXPECT_EQ(d.positionen[i].beschreibung, soll[i].beschreibung);
    }
    const QString pdf = ordner_.filePath("positionen.pdf");
    ASSERT_TRUE(report::writePdf(layoutDokument(d), pdf));
    EXPECT_TRUE(testrech::pdfText(pdf).remove(QRegularExpression("\\s")).contains(eigenerLangerText)) << testrech::pdfText(pdf).toStdString();
}

// The archive's folder is made when missing; where it cannot be made nothing is booked. A file of a
// killed run under the invoice's name is replaced by the new invoice.
TEST_F(Rechnungslauf_, TheArchiveFolderIsMadeOrNothingIsBookedAndALeftoverFileIsReplaced) {
    testrech::kunde(dm(), 1, "Ahrensburg");
    testrech::position(dm(), 1, 1, "120", "19");
    const QString datei = archiv() + "/R" + QString::number(jahr_) + "1_000001.pdf";

    // a file where the year's folder belongs
    ASSERT_TRUE(QDir().mkpath(QFileInfo(archiv()).path()));
    QFile sperre(archiv());
    ASSERT_TRUE(sperre.open(QIODevice::WriteOnly));
    sperre.close();
    const KundenErgebnis nein = Rechnungslauf(dm()).einKunde(1);
    EXPECT_FALSE(nein.gebucht);
    EXPECT_EQ(nein.status.message, QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden.").arg(archiv()));
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO062"), 0);
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO065"), 0);
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO060 WHERE ReNr IS NOT NULL OR Status <> ' '"), 0);

    // the folder made by the run
    ASSERT_TRUE(QFile::remove(archiv()));
    const KundenErgebnis ja = Rechnungslauf(dm()).einKunde(1);
    ASSERT_TRUE(ja.gebucht) << ja.status.message.toStdString();
    EXPECT_EQ(ja.archiv, datei);
    EXPECT_EQ(dateien(), QStringList{QFileInfo(datei).fileName()});

    // the same number again (its row gone, as a killed run may leave it, with no note of its numbers): the old
    // file gives way
    conn().exec("DELETE FROM VAKO065");
    conn().exec("DELETE FROM VAKO062");
    conn().exec("DELETE FROM number_freed");
    conn().exec("UPDATE VAKO060 SET Status = ' ', ReNr = NULL");
    conn().execute("UPDATE VAKO013 SET Name1 = ?", {QStringLiteral("Neuer Briefkopf GmbH")});
    const KundenErgebnis wieder = Rechnungslauf(dm()).einKunde(1);
    ASSERT_TRUE(wieder.gebucht) << wieder.status.message.toStdString();
    EXPECT_EQ(wieder.archiv, datei);
    EXPECT_EQ(dateien(), QStringList{QFileInfo(datei).fileName()});
    EXPECT_TRUE(testrech::pdfText(datei).contains("Neuer Briefkopf GmbH"));
}

// vako.ini's invoice folder on a drive this workstation does not have: nothing is printed or booked, the
// message names the folder, and the working folder (where an unmapped path would land) stays as it was,
// foreign ".part" files of an hour ago included.
TEST_F(Rechnungslauf_, AnInvoiceFolderOnAMissingDriveBooksNothingAndLeavesTheWorkingFolderAlone) {
    testrech::kunde(dm(), 1, "Ahrensburg");
    testrech::position(dm(), 1, 1, "120", "19");
    qunsetenv("QUORVIK_DRIVE_Q");
    dm().paths.sRechDir = "Q:\\Rechnungen";

    QTemporaryDir arbeit;
    const QString j = QString::number(jahr_);
    for (const QString& n : {"R" + j + "1_000001.pdf.part", QString("fremd.pdf.part"), QString("brief.pdf")}) {
        QFile f(arbeit.filePath(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(n.toUtf8());
        f.close();
        altern(f.fileName());
    }
    const auto stand = [&] {
        QStringList s;
        for (const QFileInfo& fi : QDir(arbeit.path()).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)) {
            QFile f(fi.filePath());
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            s << fi.fileName() + "|" + fi.lastModified().toString(Qt::ISODateWithMs) + "|" + QString::fromUtf8(f.readAll());
        }
        return s;
    };
    const QStringList vorher = stand();
    ASSERT_EQ(vorher.size(), 3);

    const QString cwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(arbeit.path()));
    Rechnungslauf lauf(dm());
    bool ausgegeben = false;
    lauf.ausgabe = [&](const RechDokument&, const report::Document&) { return ausgegeben = true; };
    const QList<KundenErgebnis> erg = lauf.laufen({1});
    const int geregelt = lauf.aufraeumen(jahr_, QDateTime::currentDateTime()) +
                         core::resteRegeln(platform::OffenerOrdner::oeffnen(QString()), {"*"}, QDateTime::currentDateTime(), [](const QString&) { return true; }) +
                         core::resteRegeln(platform::OffenerOrdner::oeffnen("ReAus"), {"*"}, QDateTime::currentDateTime(), [](const QString&) { return true; });
    QDir::setCurrent(cwd);

    ASSERT_EQ(erg.size(), 1);
    EXPECT_FALSE(erg[0].gebucht);
    EXPECT_FALSE(ausgegeben) << "a document that cannot be filed is not issued";
    EXPECT_TRUE(erg[0].status.message.contains("\"Q:\\Rechnungen\\ReAus\\" + j + "\"")) << erg[0].status.message.toStdString();
    EXPECT_EQ(geregelt, 0);
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO062"), 0);
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO065"), 0);
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO060 WHERE ReNr IS NOT NULL OR Status <> ' '"), 0);
    EXPECT_EQ(stand().join("\n").toStdString(), vorher.join("\n").toStdString());
}

TEST_F(Rechnungslauf_, ReCreatingAnInvoiceWritesItsArchiveAgainAndChangesNothingElse) {
    testrech::kunde(dm(), 1, "Ahrensburg");
    testrech::position(dm(), 1, 1, "10.00", "19", "2");
    Rechnungslauf lauf(dm());
    ASSERT_TRUE(lauf.einKunde(1).gebucht);
    const QString pfad = lauf.archivPfad(jahr_, 1, 1);
    ASSERT_TRUE(QFile::remove(pfad));
    const int zeilen = anzahl("SELECT COUNT(*) FROM VAKO065") + anzahl("SELECT COUNT(*) FROM VAKO062");

    const KundenErgebnis e = Rechnungslauf(dm()).neuErstellen(jahr_, 1);
    ASSERT_TRUE(e.status.ok()) << e.status.message.toStdString();
    EXPECT_EQ(e.archiv, pfad);
    const QString text = testrech::pdfText(pfad);
    EXPECT_TRUE(text.contains("23,80")) << text.toStdString();
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO065") + anzahl("SELECT COUNT(*) FROM VAKO062"), zeilen);
    EXPECT_EQ(Rechnungslauf(dm()).neuErstellen(jahr_, 7).status.status, core::WriteResult::Status::Refused);
}

TEST_F(Rechnungslauf_, CustomerListPositionsBlocksAndMarks) {
    testrech::kunde(dm(), 1, "Ahrensburg");
    testrech::kunde(dm(), 2, "Bargteheide");
    testrech::kunde(dm(), 3, "Christes");
    testrech::position(dm(), 1, 1, "10.00", "19", "1", " ");
    core::insertRecord(conn(), "VAKO060", core::Record{{"Mandant", 1}, {"LfdNr", 2}, {"LfdNr_VAKO001", 2}, {"LDat", QDate::currentDate()},
                                                       {"Anzahl", "1"}, {"Faktor", "1"}, {"Betrag", "5"}, {"Steuer", "19"}});   // Status NULL
    testrech::position(dm(), 3, 3, "10.00", "19", "1", "L");
    const core::GridQuery q = kundenListe(dm());
    QList<int> kunden;
    for (const db::Row& r : conn().select(core::gridSql(q), q.binds)) kunden << r.toInt("LfdNr_VAKO001");
    EXPECT_EQ(kunden, (QList<int>{1, 2})) << "blank and NULL are open, 'L' is not";

    ASSERT_TRUE(positionSperren(dm(), 1).ok());
    EXPECT_EQ(conn().scalar("SELECT Status FROM VAKO060 WHERE LfdNr = 1").toString(), "X");
    EXPECT_TRUE(druckPositionen(conn(), 1, false).isEmpty());
    ASSERT_TRUE(positionSperren(dm(), 1).ok());
    EXPECT_EQ(druckPositionen(conn(), 1, false).size(), 1);
    ASSERT_TRUE(kundeSperren(dm(), 2).ok());
    EXPECT_EQ(conn().scalar("SELECT TreeSort3 FROM VAKO001 WHERE LfdNr = ?", {2}).toString(), "NEIN");
    ASSERT_TRUE(markeSetzen(dm(), {1}, 1).ok());
    EXPECT_EQ(conn().scalar("SELECT LfdNrX FROM VAKO060 WHERE LfdNr = 1").toInt(), 1);
    EXPECT_EQ(nettoSumme(conn(), 2, false).toString(), "5.00");
}

// A block clicked in a list read before another workstation's click: the click meant the state the list
// showed, so it is refused instead of undoing the other one; the state the list showed is toggled as before.
TEST_F(Rechnungslauf_, ABlockClickedOnAStateChangedMeanwhileIsRefusedAndKeepsIt) {
    testrech::kunde(dm(), 1, "Ahrensburg");
    testrech::position(dm(), 1, 1, "10.00", "19", "1", " ");
    const auto status = [&] { return conn().scalar("SELECT Status FROM VAKO060 WHERE LfdNr = ?", {1}).toString(); };
    const auto sperre = [&] { return conn().scalar("SELECT TreeSort3 FROM VAKO001 WHERE LfdNr = ?", {1}).toString().trimmed(); };
    // the list showed both open; another workstation blocks them meanwhile
    conn().execute("UPDATE VAKO060 SET Status = ? WHERE LfdNr = ?", {"X", 1});
    conn().execute("UPDATE VAKO001 SET TreeSort3 = ? WHERE LfdNr = ?", {"NEIN", 1});
    const core::WriteResult p = positionSperren(dm(), 1, QString(" "));
    EXPECT_EQ(p.status, core::WriteResult::Status::Refused);
    EXPECT_TRUE(p.message.contains("inzwischen")) << p.message.toStdString();
    EXPECT_EQ(status(), "X");
    const core::WriteResult k = kundeSperren(dm(), 1, QString());
    EXPECT_EQ(k.status, core::WriteResult::Status::Refused);
    EXPECT_EQ(sperre(), "NEIN");
    // shown as it is: released
    ASSERT_TRUE(positionSperren(dm(), 1, QString("X")).ok());
    EXPECT_EQ(status().trimmed(), "");
    ASSERT_TRUE(kundeSperren(dm(), 1, QString("NEIN")).ok());
    EXPECT_EQ(sperre(), "");
}

// A customer paying by direct debit without a mandate reference: the invoice run makes one and stores it. One
// saved on the billing page after the run read the conditions stays and is the one printed.
TEST_F(Rechnungslauf_, AMandateReferenceSavedMeanwhileStaysAndIsPrinted) {
    testrech::kunde(dm(), 1, "Ahrensburg", 4);
    testrech::kunde(dm(), 2, "Bargteheide", 4);
    testrech::position(dm(), 1, 1, "10.00", "19");
    testrech::position(dm(), 2, 2, "10.00", "19");
    using testsupport::ZweiterArbeitsplatz;
    ZweiterArbeitsplatz b(conn(), conn().params(), [](core::TDataModule01& ws) {
        ws.db().execute("UPDATE VAKO003 SET MandReferenz=? WHERE LfdNr_VAKO001=?", {QStringLiteral("HAND-4711"), 1});
        return core::WriteResult::saved();
    });
    b.startetBei("rechnung.mandatGelesen", ZweiterArbeitsplatz::Warten::BisZumEnde);
    const bool gebucht = Rechnungslauf(dm()).einKunde(1).gebucht;
    ASSERT_TRUE(b.ende().ok());
    ASSERT_TRUE(b.gestartet());
    ASSERT_TRUE(gebucht);
    ASSERT_TRUE(Rechnungslauf(dm()).einKunde(2).gebucht);   // none meanwhile: the one made is stored
    const QString j = QString::number(jahr_);
    const struct {
        int kunde;
        const char *referenz, *datei;
    } faelle[]{{1, "HAND-4711", "1_000001"}, {2, "SPDEE000002", "2_000002"}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.kunde);
        EXPECT_EQ(conn().scalar("SELECT MandReferenz FROM VAKO003 WHERE LfdNr_VAKO001=?", {f.kunde}).toString().trimmed().toStdString(), f.referenz);
        const QString text = testrech::pdfText(archiv() + "/R" + j + f.datei + ".pdf").simplified();
        EXPECT_TRUE(text.contains(QString("Mandats-Referenz: ") + f.referenz)) << text.toStdString();
    }
}

// A position blocked or released from a list read before an invoice run put it on an invoice: the run's
// state stays, the toggle is refused naming the position; one still open toggles as before.
TEST_F(Rechnungslauf_, APositionInvoicedSinceTheListWasReadKeepsItsState) {
    testrech::kunde(dm(), 1, "Ahrensburg");
    testrech::position(dm(), 1, 1, "10.00", "19");
    testrech::position(dm(), 2, 1, "20.00", "19");
    const QList<qint64> liste{1, 2};   // as the window shows them
    ASSERT_TRUE(positionSperren(dm(), 2).ok());   // blocked: not invoiced
    ASSERT_TRUE(Rechnungslauf(dm()).einKunde(1).gebucht);
    const auto stand = [&](qint64 pos) {
        const db::Row r = *conn().first("SELECT Status, ReNr FROM VAKO060 WHERE LfdNr = ?", {pos});
        return (r.str("Status").trimmed() + "/" + r.str("ReNr").trimmed()).toStdString();
    };
    const std::string berechnet = stand(liste[0]);
    ASSERT_EQ(berechnet.substr(0, 2), "L/");
    const core::WriteResult w = positionSperren(dm(), liste[0]);
    EXPECT_EQ(w.status, core::WriteResult::Status::Refused);
    EXPECT_TRUE(w.message.contains(QString("Die Position vom %1 (JHU-1, LfdNr 1) wurde inzwischen")
                                       .arg(QDate::currentDate().addDays(-10).toString("dd.MM.yyyy"))))
        << w.message.toStdString();
    EXPECT_EQ(stand(liste[0]), berechnet);
    ASSERT_TRUE(positionSperren(dm(), liste[1]).ok());
    EXPECT_EQ(stand(liste[1]), "/") << "released";
}

} // namespace
