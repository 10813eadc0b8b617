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
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>
#include "support/Testaufbau.h"

using namespace accounting;
using platform::Decimal;

namespace {

class AbbruchBasis : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        anmelden(1, 8);   // a dunning run books only for a caller whose account counts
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
            ws.GlLfdNr005 = 1;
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
    // The dunning levels 1 and 2, each due again 10 days after its letter.
    void mahnStufen() {
        BuchParameter p(dm());
        ASSERT_TRUE(p.speichern(par::mahnPar(1), {{"MaBez", "Zahlungserinnerung"}, {"MaText", "Sicher übersehen."},
                                                  {"MaFuss", "Bis <D>."}, {"MaFrist", "10"}, {"MaGebuehr", "0"}}).ok());
        ASSERT_TRUE(p.speichern(par::mahnPar(2), {{"MaBez", "2. Mahnung"}, {"MaText", "Leider offen."},
                                                  {"MaFuss", "Bis <D>."}, {"MaFrist", "10"}, {"MaGebuehr", "0"}}).ok());
    }
    // An open invoice of `kunde`, overdue; at `stufe` since 20 days, due again on `naechst`.
    void mahnRechnung(int nr, int kunde, const char* betrag, int stufe = 0, const QDate& naechst = {}) {
        const QDate heute = QDate::currentDate();
        core::Record rec{{"Mandant", 1}, {"LfdNr", nr}, {"ReJahr", heute.year()}, {"ReNr", nr}, {"LfdNr_VAKO001", kunde},
                         {"ReDat", heute.addDays(-90)}, {"ReBetrag", betrag}, {"GesEingang", "0"}, {"ErlKz", "N"},
                         {"ErstFaellig", heute.addDays(-60)}, {"NaechstFaellig", naechst.isValid() ? QVariant(naechst) : QVariant()}};
        if (stufe > 0) rec.set("MahnKz", QString::number(stufe)), rec.set(QString("MahnDat%1").arg(stufe), heute.addDays(-20));
        core::insertRecord(dm().db(), "VAKO062", rec);
    }
    QString mahnAblage() const { return ordner_.path() + "/Rechnungen/MAHN"; }
    QString mahnKopie(int kunde) const { return "MA_" + QString::number(kunde) + "_" + QDate::currentDate().toString("yyyyMMdd") + ".pdf"; }
    // An hour later: what a letter left in MAHN is no longer another workstation's letter under way.
    void mahnResteAltern() {
        for (const QString& f : QDir(mahnAblage()).entryList(QDir::Files | QDir::Hidden)) {
            QFile d(mahnAblage() + "/" + f);
            ASSERT_TRUE(d.open(QIODevice::ReadWrite));
            d.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
        }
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
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO057"), anzahl(testsupport::testaufbau("SELECT COUNT(*) FROM VAKO057 WHERE Einstellung NOT LIKE '%;VAKO065'")));
    Journal j(dm(), "VAKO065");
    ASSERT_TRUE(j.periodeAbschliessen(heute.addDays(-1), heute.addDays(1)).ok());
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO065 WHERE Periodenabschl IS NULL"), 0);
    EXPECT_TRUE(j.periodeAbgeschlossen(heute));
}

// The dunning run killed after raising the invoices (before the letter's file) and after writing the file
// (before the commit): neither raises nor a filed letter; the next run files both.
class MahnAbbruch : public AbbruchBasis, public ::testing::WithParamInterface<const char*> {};

TEST_P(MahnAbbruch, NoRaiseWithoutItsLetterAndNoLetterWithoutItsRaise) {
    mahnStufen();
    const QDate heute = QDate::currentDate();
    mahnRechnung(1, 1, "119.00");
    const QString datei = mahnAblage() + "/" + mahnKopie(1);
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
    EXPECT_EQ(QDir(mahnAblage()).entryList({"*.part"}, QDir::Files), QStringList{});
}

// A letter stopped between its commit and the rename of its copy: the raise is recorded, so the next run
// files that copy, and leaves nothing else in MAHN (no ".part", no temporary file of a write cut off).
TEST_F(AbbruchBasis, ALetterStoppedAfterItsCommitGetsItsCopyFromTheNextRun) {
    mahnStufen();
    const QDate heute = QDate::currentDate();
    for (int k = 1; k <= 2; ++k) mahnRechnung(k, k, "119.00");
    imKind([&](core::TDataModule01& ws) {
        toetenBei("mahnung.nachCommit");
        MahnBrief b;
        if (!ladeMahnung(ws, 1, heute, false, b).ok()) _exit(5);
        Mahnlauf(ws).buchen(b);
    });
    if (HasFatalFailure()) return;
    EXPECT_EQ(conn().scalar("SELECT MahnKz FROM VAKO062 WHERE LfdNr=1").toString().trimmed(), "1");
    EXPECT_FALSE(QFile::exists(mahnAblage() + "/" + mahnKopie(1)));
    // what a writer cut off mid-file leaves beside it; an hour old, so no workstation is still at it
    testsupport::writeFile(mahnAblage() + "/." + mahnKopie(1) + ".part.x7Yq2b", "%PDF halb");
    mahnResteAltern();

    MahnBrief b;
    ASSERT_TRUE(ladeMahnung(dm(), 2, heute, false, b).ok());
    ASSERT_TRUE(Mahnlauf(dm()).buchen(b).ok());
    EXPECT_EQ(QDir(mahnAblage()).entryList(QDir::Files | QDir::Hidden, QDir::Name), (QStringList{mahnKopie(1), mahnKopie(2)}));
    QFile brief(mahnAblage() + "/" + mahnKopie(1));
    ASSERT_TRUE(brief.open(QIODevice::ReadOnly));
    EXPECT_TRUE(brief.readAll().startsWith("%PDF")) << "the copy is the letter's whole PDF";
}

// The names of a folder's entries deleted or moved away while it is watched (inotify). One rename onto a
// name replaces that entry without either.
class Verschwunden {
public:
    explicit Verschwunden(const QString& ordner) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        EXPECT_GE(fd_, 0);
        EXPECT_GE(inotify_add_watch(fd_, QFile::encodeName(ordner).constData(), IN_DELETE | IN_MOVED_FROM), 0);
    }
    ~Verschwunden() { ::close(fd_); }
    Verschwunden(const Verschwunden&) = delete;
    Verschwunden& operator=(const Verschwunden&) = delete;
    QStringList namen() {
        alignas(inotify_event) char puffer[4096];
        for (ssize_t n; (n = ::read(fd_, puffer, sizeof puffer)) > 0;)
            for (const char* p = puffer; p < puffer + n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(p);
                if (e->len > 0) namen_ << QFile::decodeName(e->name);
                p += sizeof(inotify_event) + e->len;
            }
        return namen_;
    }

private:
    int fd_;
    QStringList namen_;
};

// Two letters to customer 1 on one day. The first raises invoice 1 (119,00) and is filed; the second raises
// invoice 2 (238,00, due again) to level 2 and runs through, or is killed before or after its commit; the
// next letter of the run (customer 2) settles what it left. The day's copy is always the letter whose
// raises are recorded, and it is replaced by one rename, never deleted first.
struct ZweiterBriefFall {
    const char* name;
    const char* schritt;   // killed there; nullptr: runs through
    bool gebucht;          // the second letter's raise is recorded and its copy on file
};

void PrintTo(const ZweiterBriefFall& f, std::ostream* os) { *os << f.name; }

class ZweiterBrief : public AbbruchBasis, public ::testing::WithParamInterface<ZweiterBriefFall> {};

TEST_P(ZweiterBrief, TheDaysCopyIsTheLetterWhoseRaisesAreRecorded) {
    const ZweiterBriefFall fall = GetParam();
    mahnStufen();
    const QDate heute = QDate::currentDate();
    mahnRechnung(1, 1, "119.00");
    mahnRechnung(3, 2, "59.50");
    MahnBrief erster;
    ASSERT_TRUE(ladeMahnung(dm(), 1, heute, false, erster).ok());
    ASSERT_TRUE(Mahnlauf(dm()).buchen(erster).ok());
    mahnRechnung(2, 1, "238.00", 1, heute.addDays(-1));

    Verschwunden weg(mahnAblage());
    const auto zweiter = [&](core::TDataModule01& ws) {
        MahnBrief b;
        const core::WriteResult l = ladeMahnung(ws, 1, heute, false, b);
        return l.ok() ? Mahnlauf(ws).buchen(b) : l;
    };
    if (fall.schritt) {
        imKind([&](core::TDataModule01& ws) {
            toetenBei(fall.schritt);
            zweiter(ws);
        });
        if (HasFatalFailure()) return;
        mahnResteAltern();
    } else {
        const core::WriteResult w = zweiter(dm());
        ASSERT_TRUE(w.ok()) << w.message.toStdString();
    }
    EXPECT_EQ(conn().scalar("SELECT MahnKz FROM VAKO062 WHERE LfdNr=?", {2}).toString().trimmed(), fall.gebucht ? "2" : "1");
    MahnBrief naechster;
    ASSERT_TRUE(ladeMahnung(dm(), 2, heute, false, naechster).ok());
    ASSERT_TRUE(Mahnlauf(dm()).buchen(naechster).ok());

    EXPECT_EQ(QDir(mahnAblage()).entryList(QDir::Files | QDir::Hidden, QDir::Name), (QStringList{mahnKopie(1), mahnKopie(2)}));
    const QString text = testrech::pdfText(mahnAblage() + "/" + mahnKopie(1));
    EXPECT_EQ(text.contains("2. Mahnung"), fall.gebucht) << text.toStdString();
    EXPECT_EQ(text.contains("238,00"), fall.gebucht) << text.toStdString();
    EXPECT_EQ(text.contains("Zahlungserinnerung"), !fall.gebucht) << text.toStdString();
    EXPECT_FALSE(weg.namen().contains(mahnKopie(1))) << "the day's copy is replaced in one rename, never deleted first";
}

INSTANTIATE_TEST_SUITE_P(Faelle, ZweiterBrief,
                         ::testing::Values(ZweiterBriefFall{"Durchgelaufen", nullptr, true},
                                           ZweiterBriefFall{"VorDemCommit", "mahnung.nachPdf", false},
                                           ZweiterBriefFall{"NachDemCommit", "mahnung.nachCommit", true}),
                         [](const ::testing::TestParamInfo<ZweiterBriefFall>& i) { return std::string(i.param.name); });

INSTANTIATE_TEST_SUITE_P(Schritte, MahnAbbruch, ::testing::Values("mahnung.nachAnheben", "mahnung.nachPdf"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return QString(i.param).section('.', 1).toStdString(); });

} // namespace
