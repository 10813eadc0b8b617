#include "accounting/BuchPar.h"
#include "accounting/Journal.h"
#include "accounting/Mahnung.h"
#include "accounting/Rech01.h"
#include "accounting/Zahlung.h"
#include "RechDaten.h"
#include "core/Haltepunkt.h"
#include "core/Record.h"
#include "support/Files.h"
#include "support/TestDb.h"
#include "support/VakoDb.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace accounting;
using platform::Decimal;

namespace {

class AbbruchBasis : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        testrech::grundlage(dm(), ordner_.path());
        core::insertRecord(dm().db(), "VAKO022",
                           core::Record{{"Mandant", 1}, {"LfdNr", 41}, {"Konto", "1210"}, {"KontoBez", "Bank 1"}, {"KtoArt", 1}, {"Verwendung", 1}});
        jahr_ = QDate::currentDate().year();
        for (int k = 1; k <= 3; ++k) {
            testrech::kunde(dm(), k, "Ort" + QString::number(k));
            testrech::position(dm(), k, k, "100.00", "19");
        }
    }
    QString archiv() const { return ordner_.path() + "/Rechnungen/ReAus/" + QString::number(jahr_); }
    QStringList dateien() const { return QDir(archiv()).entryList(QDir::Files | QDir::Hidden); }
    int anzahl(const QString& sql, const QVariantList& b = {}) { return conn().scalar(sql, b).toInt(); }

    // Runs `arbeit` on a workstation of its own in a child process, which must die by SIGKILL.
    void imKind(const std::function<void(core::TDataModule01&)>& arbeit) {
        const QString ordner = ordner_.path();
        const int status = testsupport::imKind(testsupport::testParams(dir_.path(), dbName_), [&](core::TDataModule01& ws) {
            testrech::saetze(ws, ordner);
            arbeit(ws);
        });
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    }
    // An hour later: a leftover ".part" is no longer another workstation's booking under way.
    void resteAltern() {
        for (const QString& f : dateien().filter(".part")) {
            QFile d(archiv() + "/" + f);
            ASSERT_TRUE(d.open(QIODevice::ReadWrite));
            d.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
        }
    }
    // Every invoice row has its file and every file its row; no postings without their invoice.
    void pruefeKonsistenz() {
        QStringList pdf;
        for (const QString& f : dateien())
            if (f.endsWith(".pdf")) pdf << f;
        const auto zeilen = conn().select("SELECT ReNr, LfdNr_VAKO001, ReferenzNr FROM VAKO062");
        EXPECT_EQ(pdf.size(), int(zeilen.size())) << pdf.join(", ").toStdString();
        for (const db::Row& r : zeilen) {
            EXPECT_TRUE(pdf.contains(QStringLiteral("R%1%2_%3.pdf").arg(jahr_).arg(r.toInt("ReNr")).arg(r.toInt("LfdNr_VAKO001"), 6, 10, QLatin1Char('0'))));
            EXPECT_GT(anzahl("SELECT COUNT(*) FROM VAKO065 WHERE ReferenzNr = ?", {r.value("ReferenzNr")}), 0);
        }
        EXPECT_EQ(anzahl("SELECT COUNT(DISTINCT ReferenzNr) FROM VAKO065"), int(zeilen.size()));
        EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO060 WHERE Status = 'L' AND ReNr IS NULL"), 0);
    }
    void naechsterLaufKomplett() {
        resteAltern();
        Rechnungslauf weiter(dm());
        for (const KundenErgebnis& e : weiter.laufen({1, 2, 3}))
            EXPECT_TRUE(e.gebucht) << e.status.message.toStdString();
        EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO062"), 3);
        EXPECT_EQ(dateien().filter(".part"), QStringList{});
        pruefeKonsistenz();
        EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO060 WHERE Status <> 'L'"), 0);
    }

    QTemporaryDir ordner_;
    int jahr_ = 0;
};

// The invoice run killed in customer 2: after its document was made (before its archive file), inside its
// booking after the file and the rows were written (before the commit), after its booking and rename.
enum class Schritt { NachAufbereitung, VorCommit, NachBuchung };

struct AbbruchFall {
    const char* name;
    Schritt schritt;
    int gebuchtNachKill;   // invoices committed when the process died
    bool restDatei;        // a ".part" of customer 2 is left
};

class Abbruch : public AbbruchBasis, public ::testing::WithParamInterface<AbbruchFall> {};

TEST_P(Abbruch, TheKilledRunLeavesWholeInvoicesOnlyAndTheNextRunCompletes) {
    const AbbruchFall fall = GetParam();
    imKind([&](core::TDataModule01& ws) {
        Rechnungslauf lauf(ws);
        const auto toeten = [](int kunde) {
            if (kunde == 2) ::kill(::getpid(), SIGKILL);
        };
        switch (fall.schritt) {
        case Schritt::NachAufbereitung: lauf.ausgabe = [&](const RechDokument& d, const report::Document&) { toeten(d.lfdNr001); return true; }; break;
        case Schritt::VorCommit: lauf.vorCommit = toeten; break;
        case Schritt::NachBuchung: lauf.nachBuchung = [&](const RechDokument& d, const KundenErgebnis&) { toeten(d.lfdNr001); }; break;
        }
        lauf.laufen({1, 2, 3});
    });
    if (HasFatalFailure()) return;
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO062"), fall.gebuchtNachKill);
    EXPECT_EQ(!dateien().filter(".part").isEmpty(), fall.restDatei) << dateien().join(", ").toStdString();
    pruefeKonsistenz();
    naechsterLaufKomplett();
}

INSTANTIATE_TEST_SUITE_P(Schritte, Abbruch,
                         ::testing::Values(AbbruchFall{"NachAufbereitung", Schritt::NachAufbereitung, 1, false},
                                           AbbruchFall{"VorCommit", Schritt::VorCommit, 1, true},
                                           AbbruchFall{"NachBuchung", Schritt::NachBuchung, 2, false}),
                         [](const ::testing::TestParamInfo<AbbruchFall>& i) { return std::string(i.param.name); });

// Killed at a named step of the program itself (core::halt).
using testsupport::toetenBei;

class AbbruchAmHaltepunkt : public AbbruchBasis {};

// Committed, then killed before the ".part" became the archive file: the next run finishes the rename.
TEST_F(AbbruchAmHaltepunkt, InvoiceKilledBetweenCommitAndRenameGetsItsFileOnTheNextRun) {
    imKind([](core::TDataModule01& ws) {
        toetenBei("rechnung.nachCommit", 2);
        Rechnungslauf(ws).laufen({1, 2, 3});
    });
    if (HasFatalFailure()) return;
    const QString j = QString::number(jahr_);
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO062"), 2);
    EXPECT_EQ(dateien(), (QStringList{"R" + j + "1_000001.pdf", "R" + j + "2_000002.pdf.part"}));
    naechsterLaufKomplett();
    EXPECT_TRUE(testrech::pdfText(archiv() + "/R" + j + "2_000002.pdf").contains("Gemeinde Ort2"));
}

TEST_F(AbbruchAmHaltepunkt, PaymentKilledBeforeItsCommitLeavesTheInvoiceOpenAndBooksOnTheNextTry) {
    ASSERT_TRUE(Rechnungslauf(dm()).einKunde(1).gebucht);
    const db::Row re = *conn().first("SELECT LfdNr, ReferenzNr FROM VAKO062");
    const int vorher = anzahl("SELECT COUNT(*) FROM VAKO065");
    Zahlungseingang z;
    z.rechnung = re.toLongLong("LfdNr");
    z.konto = "1210";
    z.betrag = Decimal(11900, 2);
    imKind([&](core::TDataModule01& ws) {
        toetenBei("zahlung.vorCommit");
        zahlungBuchen(ws, z, BuchParameter(ws).konten());
    });
    if (HasFatalFailure()) return;
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO065"), vorher) << "no half-booked payment";
    EXPECT_EQ(Decimal::fromDb(conn().scalar("SELECT GesEingang FROM VAKO062"), 2), Decimal(0, 2));

    const ZahlungGebucht g = zahlungBuchen(dm(), z, BuchParameter(dm()).konten());
    ASSERT_TRUE(g.ok()) << g.message.toStdString();
    EXPECT_EQ(conn().scalar("SELECT ErlKz FROM VAKO062").toString(), "J");
    EXPECT_EQ(Decimal::fromDb(conn().scalar("SELECT GesEingang FROM VAKO062"), 2).toString(), "119.00");
    EXPECT_EQ(Decimal::fromDb(conn().scalar("SELECT SUM(Betrag) FROM VAKO065 WHERE ReferenzNr = ?", {re.value("ReferenzNr")}), 2).toString(), "0.00");
}

TEST_F(AbbruchAmHaltepunkt, PeriodClosingKilledAfterStampingLeavesNothingClosedAndClosesOnTheNextRun) {
    ASSERT_EQ(Rechnungslauf(dm()).laufen({1, 2, 3}).size(), 3);
    const QDate heute = QDate::currentDate();
    imKind([&](core::TDataModule01& ws) {
        toetenBei("abschluss.nachStempel");
        Journal(ws, "VAKO065").periodeAbschliessen(heute.addDays(-1), heute.addDays(1));
    });
    if (HasFatalFailure()) return;
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO065 WHERE Periodenabschl IS NOT NULL"), 0);
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO057"), anzahl("SELECT COUNT(*) FROM VAKO057 WHERE Einstellung NOT LIKE '%;VAKO065'"));
    Journal j(dm(), "VAKO065");
    ASSERT_TRUE(j.periodeAbschliessen(heute.addDays(-1), heute.addDays(1)).ok());
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO065 WHERE Periodenabschl IS NULL"), 0);
    EXPECT_TRUE(j.periodeAbgeschlossen(heute));
}

// The dunning run killed after raising the invoices (before the letter's file) and after writing the file
// (before the commit): neither raises nor a filed letter; the next run files both.
class MahnAbbruch : public AbbruchBasis, public ::testing::WithParamInterface<const char*> {};

TEST_P(MahnAbbruch, NoRaiseWithoutItsLetterAndNoLetterWithoutItsRaise) {
    ASSERT_TRUE(BuchParameter(dm()).speichern(par::mahnPar(1), {{"MaBez", "Zahlungserinnerung"}, {"MaText", "Sicher übersehen."},
                                                                {"MaFuss", "Bis <D>."}, {"MaFrist", "10"}, {"MaGebuehr", "0"}}).ok());
    const QDate heute = QDate::currentDate();
    core::insertRecord(dm().db(), "VAKO062",
                       core::Record{{"Mandant", 1}, {"LfdNr", 1}, {"ReJahr", heute.year()}, {"ReNr", 1}, {"LfdNr_VAKO001", 1},
                                    {"ReDat", heute.addDays(-90)}, {"ReBetrag", "119.00"}, {"GesEingang", "0"}, {"ErlKz", "N"},
                                    {"ErstFaellig", heute.addDays(-60)}});
    const QString ablage = ordner_.path() + "/Rechnungen/MAHN";
    const QString datei = ablage + "/MA_1_" + heute.toString("yyyyMMdd") + ".pdf";
    const char* schritt = GetParam();
    imKind([&](core::TDataModule01& ws) {
        toetenBei(schritt);
        MahnBrief b;
        if (!ladeMahnung(ws, 1, heute, false, b).ok()) _exit(5);
        Mahnlauf(ws).buchen(b);
    });
    if (HasFatalFailure()) return;
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO062 WHERE MahnKz IS NOT NULL AND MahnKz <> ''"), 0);
    EXPECT_FALSE(QFile::exists(datei)) << "no filed letter without its raise";

    MahnBrief b;
    ASSERT_TRUE(ladeMahnung(dm(), 1, heute, false, b).ok());
    ASSERT_TRUE(Mahnlauf(dm()).buchen(b).ok());
    EXPECT_EQ(conn().scalar("SELECT MahnKz FROM VAKO062").toString().trimmed(), "1");
    EXPECT_TRUE(QFile::exists(datei));
    EXPECT_EQ(QDir(ablage).entryList({"*.part"}, QDir::Files), QStringList{});
}

// A letter stopped between its commit and the rename of its copy: the raise is recorded, so the next run
// files that copy, and leaves nothing else in MAHN (no ".part", no temporary file of a write cut off).
TEST_F(AbbruchBasis, ALetterStoppedAfterItsCommitGetsItsCopyFromTheNextRun) {
    ASSERT_TRUE(BuchParameter(dm()).speichern(par::mahnPar(1), {{"MaBez", "Zahlungserinnerung"}, {"MaText", "Sicher übersehen."},
                                                                {"MaFuss", "Bis <D>."}, {"MaFrist", "10"}, {"MaGebuehr", "0"}}).ok());
    const QDate heute = QDate::currentDate();
    for (int k = 1; k <= 2; ++k)
        core::insertRecord(dm().db(), "VAKO062",
                           core::Record{{"Mandant", 1}, {"LfdNr", k}, {"ReJahr", heute.year()}, {"ReNr", k}, {"LfdNr_VAKO001", k},
                                        {"ReDat", heute.addDays(-90)}, {"ReBetrag", "119.00"}, {"GesEingang", "0"}, {"ErlKz", "N"},
                                        {"ErstFaellig", heute.addDays(-60)}});
    const QString ablage = ordner_.path() + "/Rechnungen/MAHN";
    const auto kopie = [&](int k) { return "MA_" + QString::number(k) + "_" + heute.toString("yyyyMMdd") + ".pdf"; };
    imKind([&](core::TDataModule01& ws) {
        toetenBei("mahnung.nachCommit");
        MahnBrief b;
        if (!ladeMahnung(ws, 1, heute, false, b).ok()) _exit(5);
        Mahnlauf(ws).buchen(b);
    });
    if (HasFatalFailure()) return;
    EXPECT_EQ(conn().scalar("SELECT MahnKz FROM VAKO062 WHERE LfdNr=1").toString().trimmed(), "1");
    EXPECT_FALSE(QFile::exists(ablage + "/" + kopie(1)));
    // what a writer cut off mid-file leaves beside it; an hour old, so no workstation is still at it
    testsupport::writeFile(ablage + "/." + kopie(1) + ".part.x7Yq2b", "%PDF halb");
    for (const QString& f : QDir(ablage).entryList(QDir::Files | QDir::Hidden)) {
        QFile d(ablage + "/" + f);
        ASSERT_TRUE(d.open(QIODevice::ReadWrite));
        d.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
    }

    MahnBrief b;
    ASSERT_TRUE(ladeMahnung(dm(), 2, heute, false, b).ok());
    ASSERT_TRUE(Mahnlauf(dm()).buchen(b).ok());
    EXPECT_EQ(QDir(ablage).entryList(QDir::Files | QDir::Hidden, QDir::Name), (QStringList{kopie(1), kopie(2)}));
    QFile brief(ablage + "/" + kopie(1));
    ASSERT_TRUE(brief.open(QIODevice::ReadOnly));
    EXPECT_TRUE(brief.readAll().startsWith("%PDF")) << "the copy is the letter's whole PDF";
}

INSTANTIATE_TEST_SUITE_P(Schritte, MahnAbbruch, ::testing::Values("mahnung.nachAnheben", "mahnung.nachPdf"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return QString(i.param).section('.', 1).toStdString(); });

} // namespace
