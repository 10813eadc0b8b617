#include "accounting/Rech01.h"
#include "RechDaten.h"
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

namespace {

// Where the run is killed: after customer 2's document was made (before its archive file), inside its
// booking after the file and the rows were written (before the commit), after its booking and rename.
enum class Schritt { NachAufbereitung, VorCommit, NachBuchung };

struct AbbruchFall {
    const char* name;
    Schritt schritt;
    int gebuchtNachKill;     // invoices committed when the process died
    bool restDatei;          // a ".part" of customer 2 is left
};

class Abbruch : public testsupport::VakoDbTest, public ::testing::WithParamInterface<AbbruchFall> {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        testrech::grundlage(dm(), ordner_.path());
        jahr_ = QDate::currentDate().year();
        for (int k = 1; k <= 3; ++k) {
            testrech::kunde(dm(), k, "Ort" + QString::number(k));
            testrech::position(dm(), k, k, "100.00", "19");
        }
    }
    QString archiv() const { return ordner_.path() + "/Rechnungen/ReAus/" + QString::number(jahr_); }
    QStringList dateien() const { return QDir(archiv()).entryList(QDir::Files | QDir::Hidden); }
    int anzahl(const QString& sql) { return conn().scalar(sql).toInt(); }

    // Every invoice row has its file and every file its row; each row's postings balance.
    void pruefeKonsistenz() {
        QStringList pdf;
        for (const QString& f : dateien())
            if (f.endsWith(".pdf")) pdf << f;
        const auto zeilen = conn().select("SELECT ReNr, LfdNr_VAKO001, ReferenzNr FROM VAKO062");
        EXPECT_EQ(pdf.size(), int(zeilen.size())) << pdf.join(", ").toStdString();
        for (const db::Row& r : zeilen) {
            EXPECT_TRUE(pdf.contains(QStringLiteral("R%1%2_%3.pdf").arg(jahr_).arg(r.toInt("ReNr")).arg(r.toInt("LfdNr_VAKO001"), 6, 10, QLatin1Char('0'))));
            EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO065 WHERE ReferenzNr = ?", {r.value("ReferenzNr")}).toInt() > 0, true);
        }
        EXPECT_EQ(anzahl("SELECT COUNT(DISTINCT ReferenzNr) FROM VAKO065"), int(zeilen.size())) << "no postings without their invoice";
        EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO060 WHERE Status = 'L' AND ReNr IS NULL"), 0);
    }

    QTemporaryDir ordner_;
    int jahr_ = 0;
};

TEST_P(Abbruch, TheKilledRunLeavesWholeInvoicesOnlyAndTheNextRunCompletes) {
    const AbbruchFall fall = GetParam();
    const db::ConnectionParams params = testsupport::testParams(dir_.path(), dbName_);
    const QString ordner = ordner_.path();
    const pid_t kind = fork();
    ASSERT_GE(kind, 0);
    if (kind == 0) {
        auto ws = testsupport::workstation(params);
        if (!ws) _exit(3);
        testrech::saetze(*ws, ordner);
        Rechnungslauf lauf(*ws);
        const auto toeten = [](int kunde) {
            if (kunde == 2) ::kill(::getpid(), SIGKILL);
        };
        switch (fall.schritt) {
        case Schritt::NachAufbereitung: lauf.ausgabe = [&](const RechDokument& d, const report::Document&) { toeten(d.lfdNr001); return true; }; break;
        case Schritt::VorCommit: lauf.vorCommit = toeten; break;
        case Schritt::NachBuchung: lauf.nachBuchung = [&](const RechDokument& d, const KundenErgebnis&) { toeten(d.lfdNr001); }; break;
        }
        lauf.laufen({1, 2, 3});
        _exit(4);   // not reached
    }
    int status = 0;
    ASSERT_EQ(::waitpid(kind, &status, 0), kind);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO062"), fall.gebuchtNachKill);
    const QStringList reste = dateien().filter(".part");
    EXPECT_EQ(!reste.isEmpty(), fall.restDatei) << reste.join(", ").toStdString();
    pruefeKonsistenz();

    // an hour later: the leftover is no longer another workstation's booking under way
    for (const QString& f : reste) {
        QFile d(archiv() + "/" + f);
        ASSERT_TRUE(d.open(QIODevice::ReadWrite));
        d.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
    }
    Rechnungslauf weiter(dm());
    for (const KundenErgebnis& e : weiter.laufen({1, 2, 3}))
        EXPECT_TRUE(e.gebucht) << e.status.message.toStdString();
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO062"), 3);
    EXPECT_EQ(dateien().filter(".part"), QStringList{});
    pruefeKonsistenz();
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO060 WHERE Status <> 'L'"), 0);
}

INSTANTIATE_TEST_SUITE_P(Schritte, Abbruch,
                         ::testing::Values(AbbruchFall{"NachAufbereitung", Schritt::NachAufbereitung, 1, false},
                                           AbbruchFall{"VorCommit", Schritt::VorCommit, 1, true},
                                           AbbruchFall{"NachBuchung", Schritt::NachBuchung, 2, false}),
                         [](const ::testing::TestParamInfo<AbbruchFall>& i) { return std::string(i.param.name); });

} // namespace
