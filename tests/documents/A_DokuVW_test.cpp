/*
 * Files, changes, deletes and lists documents against a test database and a document folder below
 * a temporary directory, and checks that database rows and files on disk keep agreeing. The
 * fixture DokumentAblage prepares folder, marker file, day and linked rows; the tests then call
 * the filing functions with dm() as their workstation and compare the folder with table VAKO091 by
 * pruefeAblage. Competing workstations are played by threads, by a child process that gets killed,
 * and by a second workstation started from the hook core::haltepunkt. That hook and the
 * environment are shared by the whole process, so the hook has to be taken back before the test
 * that set it ends. The last tests print the document list as a PDF and read its text back.
 */
#include "documents/A_DokuVW.h"
#include "documents/A_DokListe.h"
#include "report/Output.h"
#include "report/PdfProbe.h"
#include "report/Report.h"
#include "core/Record.h"

#include "core/DataModule.h"
#include "core/Haltepunkt.h"
#include "core/Grid.h"
#include "db/Connection.h"
#include "support/Kunde.h"
#include "support/Files.h"
#include "support/VakoDb.h"
#include "support/ZweiterArbeitsplatz.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <atomic>
#include <functional>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

using namespace documents;
using testsupport::readAll;
using testsupport::writeFile;

namespace {

TEST(DokumentName, NumberYearAndExtension) {
    struct Fall {
        int jahr;
        qint64 nr;
        const char* quelle;
        const char* name;
    } const faelle[] = {
        {2022, 2, "a.pdf", "D2022_000002.pdf"},
        {2022, 43, "Plan.PDF", "D2022_000043.PDF"},        // the extension as written
        {2022, 1234567, "x.jpg", "D2022_1234567.jpg"},     // above 999,999 with all its digits
        {2023, 7, "README", "D2023_000007"},               // no extension
        {2023, 8, "archiv.tar.gz", "D2023_000008.gz"},
    };
    for (const Fall& f : faelle) EXPECT_EQ(Erstelle_DateiName(f.jahr, f.nr, f.quelle), QString::fromLatin1(f.name));
}

// The document folder and the source files lie in separate folders below dir_. That separation
// matters: pruefeAblage takes every file in ordner_ except the marker for a filed document, so a
// source written there would count as a file without a row.
class DokumentAblage : public testsupport::VakoDbTest {
protected:
    // The base set-up has to run first, since the rest builds on its dir_, dm() and conn().
    void SetUp() override {
        VakoDbTest::SetUp();
        ordner_ = dir_.filePath(QStringLiteral("Dokumente"));
        QDir().mkpath(ordner_);
        // The marker lies among the documents without having a row, so each look into the folder
        // has to leave it out.
        writeFile(QDir(ordner_).filePath(kMarkerDatei), "");
        dm().paths.sDokDir = ordner_;
        // The same day as jetzt(). With both held constant the expected names can start with D2022
        // whatever day the tests run on.
        dm().GlHeute = QStringLiteral("10.03.2022");
        // the customer and the playground (4) with its objects (7, 9) the tests file documents on
        testsupport::zeilenDa(conn(), "VAKO001", {5});
        testsupport::zeilenDa(conn(), "VAKO010", {4, 7, 9});
        quellen_ = dir_.filePath(QStringLiteral("scan"));
    }
    // Writes a source file below quellen_ and returns its path. The default content serves the
    // tests that look only at names and rows.
    QString quelle(const QString& name, const QByteArray& inhalt = "Inhalt") {
        const QString p = QDir(quellen_).filePath(name);
        writeFile(p, inhalt);
        return p;
    }
    // Fills just kind and title, the two entries without which a filing is refused. An empty title
    // passed in gives the refused case.
    DokumentDaten daten(const QString& titel = QStringLiteral("Prüfbericht")) {
        DokumentDaten d;
        d.dokArt = QStringLiteral("Bericht");
        d.titel = titel;
        return d;
    }
    // A constant time, so that UebDatum can be compared exactly with what was passed in.
    QDateTime jetzt() const { return QDateTime(QDate(2022, 3, 10), QTime(9, 15)); }
    // Ordered by LfdNr, so that r[0] is the document filed first and r[1] the second.
    db::Rows zeilen() { return conn().select(QStringLiteral("SELECT * FROM VAKO091 ORDER BY LfdNr")); }
    // No row without its file and no file without its row: the files in the folder are exactly the
    // stored names of the rows not deleted, those of deleted rows lie in "Geloescht".
    void pruefeAblage() {
        QSet<QString> aktiv, geloescht;
        // LoeDat alone decides where a row's file must lie: null means the document folder, a date
        // means "Geloescht".
        for (const db::Row& r : zeilen())
            (r.value(QStringLiteral("LoeDat")).isNull() ? aktiv : geloescht).insert(r.str(QStringLiteral("DateiName")));
        const QDir d(ordner_);
        QSet<QString> dateien;
        // Hidden files are listed too, so a leftover whose name starts with a dot is noticed as
        // well. "Geloescht" is a folder and does not appear among the files.
        for (const QString& f : d.entryList(QDir::Files | QDir::Hidden)) if (f != kMarkerDatei) dateien.insert(f);
        EXPECT_EQ(dateien, aktiv);
        QSet<QString> weg;
        // As long as nothing was deleted "Geloescht" may not exist; its list is then empty and
        // matches the empty set of deleted names.
        for (const QString& f : QDir(d.filePath(kGeloescht)).entryList(QDir::Files)) weg.insert(f);
        EXPECT_EQ(weg, geloescht);
    }
    QString ordner_, quellen_;
};

TEST_F(DokumentAblage, FilingCopiesTheFileUnderItsNumberAndWritesTheRow) {
    const AblageErgebnis a = dokumentAblegen(dm(), quelle(QStringLiteral("scan.pdf"), "%PDF eins"), daten(), jetzt());
    ASSERT_TRUE(a.ok()) << a.message.toStdString();
    // Key and file number count separately: the first row has key 1, while its file carries number
    // 2.
    EXPECT_EQ(a.key, 1);
    EXPECT_EQ(a.dateiName, "D2022_000002.pdf");   // the first document: number 2
    DokumentDaten d = daten(QStringLiteral("Plan"));
    // A document on object 7 itself carries the 7 in both links; they come back below as
    // LfdNr_VAKO010_A and LfdNr_VAKO010. The customer link stays unset and reads as 0.
    d.u_010A = d.u_010 = 7;
    d.artikelNr = QStringLiteral("A-1");
    const AblageErgebnis b = dokumentAblegen(dm(), quelle(QStringLiteral("Plan.PDF"), "%PDF zwei"), d, jetzt());
    ASSERT_TRUE(b.ok());
    EXPECT_EQ(b.dateiName, "D2022_000003.PDF");
    EXPECT_EQ(readAll(QDir(ordner_).filePath(a.dateiName)), "%PDF eins");
    EXPECT_EQ(readAll(QDir(ordner_).filePath(b.dateiName)), "%PDF zwei");
    const db::Rows r = zeilen();
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[1].str("DokArt"), "Bericht");
    // No tree title was given, and the row carries the kind in its place.
    EXPECT_EQ(r[1].str("TreeTitle"), "Bericht");
    EXPECT_EQ(r[1].str("DateiNameOrg"), "Plan.PDF");
    EXPECT_EQ(r[1].toInt("LfdNr_VAKO010_A"), 7);
    EXPECT_EQ(r[1].toInt("LfdNr_VAKO010"), 7);
    EXPECT_EQ(r[1].toInt("LfdNr_VAKO001"), 0);
    EXPECT_EQ(r[1].str("ArtikelNr"), "A-1");
    EXPECT_EQ(r[1].str("ErstKenn"), dm().GlNKz);
    EXPECT_EQ(r[1].dateTime("UebDatum"), jetzt());
    pruefeAblage();
}

// With an empty table the filing would take number 2. That name is taken in the folder and 3 is
// taken in "Geloescht", so it ends at 4. Names in "Geloescht" must count, because a deleted
// document is moved there under its stored name and would otherwise meet the older file.
TEST_F(DokumentAblage, ANameTakenOnDiskIsSkippedNeverOverwritten) {
    writeFile(QDir(ordner_).filePath(QStringLiteral("D2022_000002.pdf")), "fremd");
    writeFile(QDir(ordner_).filePath(kGeloescht + QStringLiteral("/D2022_000003.pdf")), "alt");
    const AblageErgebnis a = dokumentAblegen(dm(), quelle(QStringLiteral("s.pdf")), daten(), jetzt());
    ASSERT_TRUE(a.ok());
    EXPECT_EQ(a.dateiName, "D2022_000004.pdf");
    EXPECT_EQ(readAll(QDir(ordner_).filePath(QStringLiteral("D2022_000002.pdf"))), "fremd");
}

// A filing killed after its copy (before the insert) or after the rename (before the commit) leaves files
// no row names; once they are old, the next filing settles them and takes the number again.
TEST_F(DokumentAblage, AKilledFilingLeavesNothingOnceTheNextOneRan) {
    for (const char* schritt : {"dokument.kopiert", "dokument.vorCommit"}) {
        const QString quelleA = quelle(QStringLiteral("a.pdf")), ordner = ordner_;
        // The filing runs in a child process because SIGKILL ends it at the named step without
        // destructors or any rollback of its own, while the test itself goes on and can look at
        // what was left. The child has its own data module, so folder and day are set again there.
        const int status = testsupport::imKind(testsupport::testParams(dir_.path(), dbName_), [&](core::TDataModule01& ws) {
            ws.paths.sDokDir = ordner;
            ws.GlHeute = QStringLiteral("10.03.2022");
            testsupport::toetenBei(schritt);
            dokumentAblegen(ws, quelleA, daten(), jetzt());
        });
        // Were the step never reached, the child would end normally and the rest would prove
        // nothing; so the death by SIGKILL is checked first.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << schritt << " " << status;
        const QDir d(ordner_);
        QStringList reste = d.entryList(QDir::Files | QDir::Hidden);
        reste.removeAll(kMarkerDatei);
        ASSERT_FALSE(reste.isEmpty()) << schritt;
        // a young leftover may be another workstation's filing under way: it stays
        EXPECT_EQ(importResteRegeln(dm()), 0) << schritt;
        // Leftovers are judged by age, so their modification time is set back one hour instead of
        // waiting. QFile changes the time only on an open file, hence the open before it.
        for (const QString& f : reste) {
            QFile alt(d.filePath(f));
            ASSERT_TRUE(alt.open(QIODevice::ReadWrite));
            alt.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
        }
        const AblageErgebnis a = dokumentAblegen(dm(), quelle(QStringLiteral("b.pdf"), "zwei"), daten(), jetzt());
        ASSERT_TRUE(a.ok()) << schritt;
        // The expected number is the count of rows plus one: one row after the first round gives
        // 000002, two after the second give 000003. A killed filing therefore uses up no number
        // and leaves no row.
        EXPECT_EQ(a.dateiName, QStringLiteral("D2022_%1.pdf").arg(zeilen().size() + 1, 6, 10, QLatin1Char('0'))) << schritt;
        pruefeAblage();
    }
}

TEST_F(DokumentAblage, NothingIsWrittenWhenTheFileCannotBeFiled) {
    // a missing source, missing kind or title: refused before anything is written
    EXPECT_TRUE(dokumentAblegen(dm(), QDir(quellen_).filePath(QStringLiteral("fehlt.pdf")), daten(), jetzt()).isRefused());
    DokumentDaten ohneTitel = daten(QString());
    EXPECT_EQ(dokumentAblegen(dm(), quelle(QStringLiteral("a.pdf")), ohneTitel, jetzt()).message, kKeinTitel);
    // the row cannot be written (a short sign that is no number): neither row nor file, no copy left behind
    dm().GlNKz = QStringLiteral("abc");
    EXPECT_TRUE(dokumentAblegen(dm(), quelle(QStringLiteral("a.pdf")), daten(), jetzt()).isRefused());
    // Back to a numeric short sign, so that the refusal further down comes from the folder and not
    // from the row.
    dm().GlNKz = QStringLiteral("1");
    EXPECT_TRUE(zeilen().isEmpty());
    pruefeAblage();
    // the document folder cannot be made: nothing is written
    writeFile(dir_.filePath(QStringLiteral("kein_ordner")), "eine Datei");
    // "kein_ordner" is a plain file, so no folder can be made below it.
    dm().paths.sDokDir = dir_.filePath(QStringLiteral("kein_ordner/Dokumente"));
    EXPECT_TRUE(dokumentAblegen(dm(), quelle(QStringLiteral("a.pdf")), daten(), jetzt()).message.startsWith(kUebertragFehler));
    EXPECT_TRUE(zeilen().isEmpty());
    dm().paths.sDokDir = ordner_;
    pruefeAblage();
}

// Three workstations file five documents each at the same time, so they compete for the same
// numbers. All write into one folder and one table; the 15 rows and their files are compared after
// the last thread has ended.
TEST_F(DokumentAblage, WorkstationsFilingAtOnceNeverShareANameOrOverwriteAFile) {
    constexpr int kArbeitsplaetze = 3, kDokumente = 5;
    // quellen_ is only a path so far. The threads write with QFile, which makes no folders, so it
    // has to exist before they start.
    QDir().mkpath(quellen_);
    const db::ConnectionParams params = conn().params();
    // The threads only count their failures here, and the test checks the sum after the join. The
    // counter is atomic because all of them may raise it at once.
    std::atomic<int> fehler{0};
    std::vector<std::thread> threads;
    for (int p = 0; p < kArbeitsplaetze; ++p)
        threads.emplace_back([&, p] {
            // Each thread opens a workstation of its own and closes its connection itself; only
            // the connection parameters are shared.
            const auto ap = testsupport::workstation(params);
            if (!ap) {
                ++fehler;
                return;
            }
            ap->paths.sDokDir = ordner_;
            ap->GlHeute = QStringLiteral("10.03.2022");
            for (int i = 0; i < kDokumente; ++i) {
                // One text such as "ap1-3" serves as source name, content and title. The title in
                // a row thus tells what its file must contain, and a file overwritten by another
                // filing would show.
                const QString inhalt = QStringLiteral("ap%1-%2").arg(p).arg(i);
                const QString q = QDir(quellen_).filePath(inhalt + QStringLiteral(".pdf"));
                QFile f(q);
                if (!f.open(QIODevice::WriteOnly) || f.write(inhalt.toLatin1()) < 0) ++fehler;
                f.close();
                DokumentDaten d;
                d.dokArt = QStringLiteral("Bericht");
                d.titel = inhalt;
                if (!dokumentAblegen(*ap, q, d, QDateTime::currentDateTime()).ok()) ++fehler;
            }
            ap->connection->close();
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(fehler, 0);
    const db::Rows r = zeilen();
    // Checked before the loop, since the loop alone would also pass with rows missing.
    ASSERT_EQ(r.size(), kArbeitsplaetze * kDokumente);
    for (const db::Row& z : r)   // each stored file holds the document of its own row
        EXPECT_EQ(readAll(QDir(ordner_).filePath(z.str("DateiName"))), z.str("Titel").toLatin1()) << z.str("DateiName").toStdString();
    pruefeAblage();
}

TEST_F(DokumentAblage, AChangeKeepsTheStoredFile) {
    const AblageErgebnis a = dokumentAblegen(dm(), quelle(QStringLiteral("a.pdf")), daten(), jetzt());
    DokumentDaten d = daten(QStringLiteral("Neuer Titel"));
    // Customer 5 is the VAKO001 row made in SetUp.
    d.u_001 = 5;
    ASSERT_TRUE(dokumentAendern(dm(), int(a.key), d, jetzt()).ok());
    const db::Row r = zeilen().first();
    EXPECT_EQ(r.str("Titel"), "Neuer Titel");
    EXPECT_EQ(r.toInt("LfdNr_VAKO001"), 5);
    EXPECT_EQ(r.str("DateiName"), a.dateiName);
    EXPECT_EQ(r.str("AendKenn"), dm().GlNKz);
    // No row has key 99; the change is answered with a message and makes no new row, as
    // pruefeAblage confirms.
    EXPECT_EQ(dokumentAendern(dm(), 99, d, jetzt()).message, kAenderungOhneSatz);
    pruefeAblage();
}

// A change saved from the window keeps what another workstation saved into the row since the window read
// it; a field both changed otherwise refuses the save and writes nothing.
TEST_F(DokumentAblage, AChangeKeepsWhatAnotherWorkstationWroteMeanwhile) {
    // the document as the window shows it, with one field changed, and its save
    const auto geoeffnet = [&](core::TDataModule01& dm, const std::function<void(DokumentDaten&)>& aendern) {
        // The table holds one row in this test, so the first one found is the document.
        const db::Row r = *dm.db().first(QStringLiteral("SELECT * FROM VAKO091"));
        DokumentDaten d = daten(r.str("Titel"));
        d.stichwort = r.str("Stichwort");
        aendern(d);
        // The returned save holds row, input and read state by value, as they were on opening.
        // Called later, it still compares with that earlier state and not with the row as it is by
        // then. The data module is held by reference and has to outlive the save.
        return [&dm, r, d, g = gelesenesDokument(dm, r), this] { return dokumentAendern(dm, r.toInt("LfdNr"), d, jetzt(), g); };
    };
    const struct {
        const char* was;
        std::function<void(DokumentDaten&)> inzwischen;   // none: nothing meanwhile
        bool gespeichert;
        const char *titel, *stichwort;
    } faelle[] = {
        {"another field changed meanwhile", [](DokumentDaten& d) { d.stichwort = "vom anderen"; }, true, "vom Fenster", "vom anderen"},
        {"the same field changed otherwise", [](DokumentDaten& d) { d.titel = "vom anderen"; }, false, "vom anderen", ""},
        {"nothing meanwhile", {}, true, "vom Fenster", ""},
    };
    const AblageErgebnis a = dokumentAblegen(dm(), quelle(QStringLiteral("a.pdf")), daten(), jetzt());
    ASSERT_TRUE(a.ok());
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        // All cases use the same row, so title and keyword are set back before the window reads
        // it.
        conn().execute("UPDATE VAKO091 SET Titel=?, Stichwort=NULL", {QStringLiteral("Prüfbericht")});
        // The window reads the row here but saves only at speichern() below. What the second
        // workstation does in between is what the case is about.
        const auto speichern = geoeffnet(dm(), [](DokumentDaten& d) { d.titel = "vom Fenster"; });
        if (f.inzwischen) {
            testsupport::ZweiterArbeitsplatz b(conn(), conn().params(),
                                               [&](core::TDataModule01& ws) {
                                                   ws.GlNKz = QStringLiteral("2");   // the stamp takes a numeric short sign
                                                   // The second workstation opens, changes and saves in
                                                   // one go, by the same path as the window.
                                                   return geoeffnet(ws, f.inzwischen)();
                                               });
            // Waits until the second workstation has ended, so that its change is in the row
            // before the window saves.
            b.starte(testsupport::ZweiterArbeitsplatz::Warten::BisZumEnde);
            ASSERT_TRUE(b.ende().ok()) << b.ende().message.toStdString();
        }
        // Taken after the other workstation's save: a refused save must leave the row exactly like
        // this, the other's change included.
        const core::Record vorher = core::Record::fromRow(zeilen().first());
        const core::WriteResult r = speichern();
        EXPECT_EQ(r.ok(), f.gespeichert) << r.message.toStdString();
        const db::Row z = zeilen().first();
        EXPECT_EQ(z.str("Titel").toStdString(), f.titel);
        EXPECT_EQ(z.str("Stichwort").toStdString(), f.stichwort);
        if (f.gespeichert) continue;
        // The message names the document by the title the window had read, neither by the new one
        // nor by the other workstation's.
        EXPECT_EQ(r.message, core::kInzwischenGeaendert.arg("Das Dokument Prüfbericht"));
        EXPECT_EQ(r.field, "Titel");
        // From here jetzt is the record read back, not the fixture's time. All its fields are
        // compared, so a stamp written by the refused save would show too.
        const core::Record jetzt = core::Record::fromRow(z);
        for (const QString& feld : jetzt.fields()) EXPECT_EQ(jetzt.str(feld).toStdString(), vorher.str(feld).toStdString()) << feld.toStdString();
    }
}

TEST_F(DokumentAblage, DeletingMovesTheFileAndMarksTheRowTogether) {
    const AblageErgebnis a = dokumentAblegen(dm(), quelle(QStringLiteral("a.pdf"), "eins"), daten(), jetzt());
    const AblageErgebnis b = dokumentAblegen(dm(), quelle(QStringLiteral("b.pdf"), "zwei"), daten(), jetzt());
    const AblageErgebnis c = dokumentAblegen(dm(), quelle(QStringLiteral("c.pdf"), "drei"), daten(), jetzt());
    EXPECT_EQ(dokumentLoeschen(dm(), int(a.key), jetzt()), Loeschung::Geloescht);
    EXPECT_EQ(readAll(QDir(ordner_).filePath(kGeloescht + QLatin1Char('/') + a.dateiName)), "eins");
    pruefeAblage();

    // the file is already gone: the row is marked all the same
    QFile::remove(QDir(ordner_).filePath(b.dateiName));
    // A missing file gets its own result, so the caller can tell it from an ordinary deletion
    // although the row is marked in both cases.
    EXPECT_EQ(dokumentLoeschen(dm(), int(b.key), jetzt()), Loeschung::DateiFehlte);
    EXPECT_FALSE(conn().first(QStringLiteral("SELECT LoeDat FROM VAKO091 WHERE LfdNr=?"), {b.key})->value("LoeDat").isNull());

    // the move fails ("Geloescht" cannot be made): neither file nor row changes
    QDir(QDir(ordner_).filePath(kGeloescht)).removeRecursively();
    // A plain file under this name keeps the folder from being made. The real folder had to go
    // first, together with the moved a.pdf document, so pruefeAblage no longer fits here and the
    // checks below look at document c alone.
    writeFile(QDir(ordner_).filePath(kGeloescht), "ein Hindernis");
    EXPECT_EQ(dokumentLoeschen(dm(), int(c.key), jetzt()), Loeschung::Fehlgeschlagen);
    EXPECT_TRUE(conn().first(QStringLiteral("SELECT LoeDat FROM VAKO091 WHERE LfdNr=?"), {c.key})->value("LoeDat").isNull());
    EXPECT_EQ(readAll(QDir(ordner_).filePath(c.dateiName)), "drei");
    // Without a row there is no file name to act on, which is a result of its own and not a
    // failure.
    EXPECT_EQ(dokumentLoeschen(dm(), 999, jetzt()), Loeschung::OhneDatei);
}

// Two workstations delete the same document; the first holds its transaction open after moving the file,
// and in one case its commit then fails (the file goes back). The second decides on the file only once the
// first has ended: the row is marked exactly when its file lies in "Geloescht".
struct DoppelLoeschFall {
    const char* name;
    bool ersteScheitert;
    // What the second deletion must answer. If the first one commits, the file is already moved
    // and the second finds it missing; if the first fails, the file is back and the second moves
    // it itself.
    Loeschung zweite;
};

// GoogleTest finds this by the argument type and prints the case name instead of the bytes of the
// struct.
void PrintTo(const DoppelLoeschFall& f, std::ostream* os) { *os << f.name; }

// The fixture already is a GoogleTest fixture, so only the parameter interface is added for
// TEST_P.
class DoppelLoeschung : public DokumentAblage, public ::testing::WithParamInterface<DoppelLoeschFall> {};

// dm() files the document, workstation ws deletes it first and b second. b is started from within
// the first deletion, at the point where the file has been moved and the commit is still to come,
// so the two overlap at that very step each time.
TEST_P(DoppelLoeschung, TheRowIsMarkedExactlyWhenItsFileWasMoved) {
    const DoppelLoeschFall fall = GetParam();
    const auto ws = testsupport::workstation(conn().params(), "A");
    ASSERT_TRUE(ws);
    ws->paths.sDokDir = ordner_;
    // The second round uses the same workstation ws again, so a transaction left open by the first
    // round would show.
    for (int runde = 0; runde < 2; ++runde) {
        SCOPED_TRACE(runde);
        const AblageErgebnis a = dokumentAblegen(dm(), quelle(QStringLiteral("a.pdf"), "eins"), daten(), jetzt());
        ASSERT_TRUE(a.ok()) << a.message.toStdString();
        testsupport::ZweiterArbeitsplatz b(conn(), conn().params(), [&](core::TDataModule01& w) {
            w.paths.sDokDir = ordner_;
            const Loeschung l = dokumentLoeschen(w, int(a.key), jetzt());
            // The expected answer becomes a success and any other a failure carrying its number,
            // so that the check after b.ende() can report what came instead.
            return l == fall.zweite ? core::WriteResult::saved() : core::WriteResult::failed("Ergebnis " + QString::number(int(l)));
        });
        // the second workstation passes the same point later, and commits
        core::haltepunkt = [&](const char* schritt) {
            // The hook belongs to the whole process and other steps reach it too. Only the first
            // arrival at this step starts the second workstation; when that one arrives here
            // itself, gestartet() lets it pass on to its commit.
            if (qstrcmp(schritt, "dokument.geloeschtVorCommit") != 0 || b.gestartet()) return;
            b.starte();
            // Thrown after the start of the second workstation and in place of the commit, so the
            // first deletion has to undo its move while the other is already under way.
            if (fall.ersteScheitert) throw db::DbError(QStringLiteral("Verbindung unterbrochen"));
        };
        const Loeschung erste = dokumentLoeschen(*ws, int(a.key), jetzt());
        const core::WriteResult zweite = b.ende();
        // Taken back only after the second workstation has ended, as it may still pass the hook.
        // The hook refers to b and fall, so it must not outlive this round.
        core::haltepunkt = nullptr;
        // Had the step not been reached, nothing would have overlapped and the results would say
        // nothing about the order.
        ASSERT_TRUE(b.gestartet());
        EXPECT_EQ(erste, fall.ersteScheitert ? Loeschung::Fehlgeschlagen : Loeschung::Geloescht);
        EXPECT_TRUE(zweite.ok()) << zweite.message.toStdString();
        // Whichever of the two moved the file, the row ends up marked.
        EXPECT_FALSE(conn().first(QStringLiteral("SELECT LoeDat FROM VAKO091 WHERE LfdNr=?"), {a.key})->value("LoeDat").isNull());
        pruefeAblage();
    }
    ws->connection->close();
}

INSTANTIATE_TEST_SUITE_P(Faelle, DoppelLoeschung,
                         ::testing::Values(DoppelLoeschFall{"ErsteGelingt", false, Loeschung::DateiFehlte},
                                           DoppelLoeschFall{"ErsteScheitertBeimCommit", true, Loeschung::Geloescht}),
                         [](const auto& i) { return std::string(i.param.name); });

// The folders as vako.ini holds them, in Windows form: filed below the mapped folder; on a drive that is
// not connected nothing is filed, made or marked, and nothing lands beside the program.
TEST_F(DokumentAblage, TheConfiguredFolderIsMappedAndAMissingDriveFilesNothing) {
    const testsupport::LaufwerkC c;
    dm().paths.sDokDir = testsupport::LaufwerkC::daten(QStringLiteral("Dokumente"));
    const AblageErgebnis a = dokumentAblegen(dm(), quelle(QStringLiteral("a.pdf"), "eins"), daten(), jetzt());
    ASSERT_TRUE(a.ok()) << a.message.toStdString();
    EXPECT_EQ(readAll(c.nativ(QStringLiteral("Dokumente/") + a.dateiName)), "eins");
    // The path for opening a document goes through the same mapping as the filing, so both meet at
    // the same file.
    EXPECT_EQ(dokumentPfad(dm(), a.dateiName), c.nativ(QStringLiteral("Dokumente/") + a.dateiName));

    // Removes a setting the environment may bring along, so that drive S counts as not connected.
    qunsetenv("QUORVIK_DRIVE_S");
    dm().paths.sDokDir = QStringLiteral("S:\\Daten\\Dokumente");
    dm().paths.sReportDir = QStringLiteral("S:\\Daten\\Berichte");
    const QString meldung = dokumentAblegen(dm(), quelle(QStringLiteral("b.pdf")), daten(), jetzt()).message;
    // The message names the folder in its configured form, which is the one the user can find in
    // the settings.
    EXPECT_TRUE(meldung.startsWith(kUebertragFehler) && meldung.contains(QStringLiteral("S:\\Daten\\Dokumente"))) << meldung.toStdString();
    EXPECT_EQ(pruefeOrdner(dm(), true), OrdnerZustand::Fehlt);
    report::Report liste;
    platform::DateiImOrdner ziel;
    QString fehler;
    // The list goes to the report folder, not the document folder, so it needs its own check and
    // its message names that other path.
    EXPECT_FALSE(dokListeSchreiben(dm(), liste, &ziel, &fehler));
    EXPECT_TRUE(fehler.contains(QStringLiteral("S:\\Daten\\Berichte"))) << fehler.toStdString();
    // the file may well be there on the share: the row stays
    EXPECT_EQ(dokumentLoeschen(dm(), int(a.key), jetzt()), Loeschung::Fehlgeschlagen);
    // A folder out of reach is not the same as a missing file: there the row would be marked with
    // DateiFehlte, here it must stay unmarked.
    EXPECT_TRUE(conn().first(QStringLiteral("SELECT LoeDat FROM VAKO091 WHERE LfdNr=?"), {a.key})->value("LoeDat").isNull());
    EXPECT_EQ(zeilen().size(), 1);
    // Outside Windows "S:\Daten" is an ordinary relative name. Used unmapped, it would create an
    // entry starting with "S:" in the current directory.
    EXPECT_TRUE(QDir::current().entryList({QStringLiteral("S:*")}, QDir::AllEntries).isEmpty());
}

TEST_F(DokumentAblage, TheListFindsByLinkKindDaySearchAndDeletedState) {
    // the classes the documents are filed for: material class 2 and catalogue row 2
    testsupport::mitGenannten(conn(), "VAKO058", core::Record{{"LfdNr", 2}, {"Gruppe", 2}, {"SA", "M"}, {"Abk", "MATERIAL"}, {"Bezeichnung", "Holz"}});
    testsupport::mitGenannten(conn(), "VAKO030", core::Record{{"LfdNr", 2}, {"Gruppe", 2}, {"ObjektBezeichnung", "Schaukel"}});
    auto ablegen = [&](const QString& titel, auto setze, const QDateTime& wann) {
        DokumentDaten d = daten(titel);
        setze(d);
        const AblageErgebnis a = dokumentAblegen(dm(), quelle(titel + QStringLiteral(".txt")), d, wann);
        // EXPECT instead of ASSERT, because ASSERT needs a function returning void and this lambda
        // returns the result.
        EXPECT_TRUE(a.ok());
        return a;
    };
    // One minute before midnight on purpose: a day filter whose upper end were the start of the
    // day would lose these documents.
    const QDateTime tag(QDate(2022, 3, 10), QTime(23, 59)), vortag(QDate(2022, 3, 9), QTime(8, 0));
    ablegen(QStringLiteral("Platzplan"), [](DokumentDaten& d) { d.u_010A = d.u_010 = 4; }, tag);
    ablegen(QStringLiteral("Schaukel"), [](DokumentDaten& d) { d.u_010A = 4; d.u_010 = 9; d.stichwort = "Kette"; }, vortag);
    // Material and Klasse carry the same number 2 in u_030 and differ in zuordnung; the last
    // filters below depend on that.
    ablegen(QStringLiteral("Material"), [](DokumentDaten& d) { d.u_030 = 2; d.zuordnung = kMaterial; d.dokArt = "Datenblatt"; }, tag);
    ablegen(QStringLiteral("Klasse"), [](DokumentDaten& d) { d.u_030 = 2; }, tag);
    const AblageErgebnis weg = ablegen(QStringLiteral("Alt"), [](DokumentDaten& d) { d.u_010A = d.u_010 = 4; }, tag);
    ASSERT_EQ(dokumentLoeschen(dm(), int(weg.key), tag), Loeschung::Geloescht);

    // Runs the filter through the grid model, as a list on screen does, and returns the titles in
    // row order. All rows are fetched before they are counted.
    auto titel = [&](const ListenFilter& f) {
        core::GridModel m(conn());
        EXPECT_TRUE(m.setQuery(dokumentListe(dm(), f)));
        m.fetchAll();
        QStringList t;
        for (int i = 0; i < m.rowCount(); ++i) t << m.row(i).str(QStringLiteral("Titel"));
        return t;
    };
    ListenFilter alle;
    // Five were filed and "Alt" was deleted; a filter without conditions leaves deleted documents
    // out.
    EXPECT_EQ(titel(alle).size(), 4);
    ListenFilter platz;
    // Both links set to 4 mean the whole playground, so Schaukel is found as well although its own
    // object is 9. With 9 in the second link, as in the next filter, only that object's documents
    // remain.
    platz.links.u_010A = platz.links.u_010 = 4;   // the playground's own and its objects' documents
    platz.sortierung = QLatin1Char('D');
    EXPECT_EQ(titel(platz), (QStringList{"Platzplan", "Schaukel"}));
    ListenFilter objekt;
    objekt.links.u_010A = 4;
    objekt.links.u_010 = 9;
    EXPECT_EQ(titel(objekt), QStringList{"Schaukel"});
    ListenFilter tagF;
    tagF.von = tagF.bis = QDate(2022, 3, 10);
    // Platzplan, Material and Klasse. Schaukel was filed the day before, and Alt is deleted.
    EXPECT_EQ(titel(tagF).size(), 3);
    // "*" is the wildcard; a typed % or _ is searched as itself
    for (const auto& [text, erwartet] : QList<std::pair<QString, QStringList>>{
             {"ket*", {"Schaukel"}}, {"sch*kel", {"Schaukel"}}, {"%", {}}, {"S_haukel", {}}, {"_", {}}}) {
        // "ket*" finds Schaukel by its keyword Kette and "sch*kel" finds it by its title, both
        // without regard to case. Were "%" or "_" passed on as SQL wildcards, they would match
        // nearly every row instead of none.
        ListenFilter such;
        such.suchText = text;
        EXPECT_EQ(titel(such), erwartet) << text.toStdString();
    }
    ListenFilter art;
    art.art = QStringLiteral("datenblatt");
    EXPECT_EQ(titel(art), QStringList{"Material"});
    ListenFilter geloescht;
    // This word in the place of a kind is no kind at all: it turns the list over to the deleted
    // documents.
    geloescht.art = QStringLiteral("GELÖSCHTE");
    EXPECT_EQ(titel(geloescht), QStringList{"Alt"});
    // object class 2 and material 2 share the number, not their documents
    ListenFilter klasse;
    // The filter's u_033 finds what was filed with u_030. Without an assignment it means the
    // object class; kMaterial, set on the same filter below, turns it to the material.
    klasse.links.u_033 = 2;
    EXPECT_EQ(titel(klasse), QStringList{"Klasse"});
    klasse.links.u_zuordnung = kMaterial;
    EXPECT_EQ(titel(klasse), QStringList{"Material"});
    EXPECT_TRUE(dokumentArten(dm()).contains(QStringLiteral("Datenblatt")));
    pruefeAblage();
}

} // namespace

namespace {

class DokumentListe : public DokumentAblage {};

// Three rows cover the three states: a has its file, b has lost it, and a third row has no title.
// The same rows go to the count and to the report, so the totals in the PDF can be compared with
// z.
TEST_F(DokumentListe, PrintsEachDocumentWithItsFileStateAndTheTotals) {
    testsupport::mitGenannten(conn(), "VAKO013", core::Record{{"Mandant", 1}, {"LfdNr", 1}, {"Name1", "Prüf GmbH"}});
    // Selects the company row just made, which is what lets firma come back true below.
    dm().GlFirmenNr = 1;
    dm().GlKName1 = QStringLiteral("Stadt Bonn");
    const AblageErgebnis a = dokumentAblegen(dm(), quelle(QStringLiteral("a.pdf")), daten(QStringLiteral("Wartungsvertrag")), jetzt());
    const AblageErgebnis b = dokumentAblegen(dm(), quelle(QStringLiteral("b.pdf")), daten(QStringLiteral("Prüfbuch")), jetzt());
    QFile::remove(QDir(ordner_).filePath(b.dateiName));
    // Written straight into the table, since a filing without a title would be refused.
    testsupport::mitGenannten(conn(), "VAKO091", core::Record{{"Mandant", 1}, {"LfdNr", 50}, {"DokArt", "Alt"}, {"DateiName", "D1999_000001.pdf"}});
    ListenFilter f;
    f.sortierung = QLatin1Char('D');
    const core::GridQuery q = dokumentListe(dm(), f);
    const db::Rows rows = conn().select(core::gridSql(q), q.binds);
    ASSERT_EQ(rows.size(), 3);
    const DokListeZahlen z = zaehleDokumente(dm(), rows);
    EXPECT_EQ(z.gesamt, 3);
    EXPECT_EQ(z.vorhanden, 1);
    EXPECT_EQ(z.fehlend, 1);   // the row without title counts neither way

    report::Report r;
    bool firma = false;
    // The two dates only fill the heading. The rows were selected before without a period, so the
    // total stays at 3.
    baueDokListe(r, dm(), rows, "01.01.2000", "10.03.2022", &firma);
    EXPECT_TRUE(firma);
    const QString pdf = dir_.filePath("liste.pdf");
    ASSERT_TRUE(report::writePdf(r, pdf));
    const QString text = pdfprobe::text(pdf);
    // The texts must appear in this order, which also ties "Dokument FEHLT" to Prüfbuch and "ok"
    // to Wartungsvertrag.
    EXPECT_GE(pdfprobe::findInOrder(text, {"Stadt Bonn", "Dokumentenliste", "Quorvik|Spielplatz",
                                           "Dokumente übernommen ab 01.01.2000 bis 10.03.2022", "Prüfbuch", "Dokument FEHLT",
                                           "Wartungsvertrag", a.dateiName, "ok", "Dokumente im Zeitraum gesamt: 3",
                                           "in Ordnung: 1, fehlende Dokumente: 1", "Ende der Listen-Ausgabe"}),
              0)
        << text.toStdString();
    EXPECT_EQ(pdfprobe::info(pdf, "Title"), "Dokumenten_Kontolle");
}

// Each bound appears only if it is given, and a blank counts as not given. With no bound at all
// the line is empty, without the leading space of the other cases.
TEST(DokumentListeKopf, PeriodLine) {
    EXPECT_EQ(zeitraumText("01.01.2022", ""), " Dokumente übernommen ab 01.01.2022");
    EXPECT_EQ(zeitraumText("", "31.12.2022"), " Dokumente übernommen bis 31.12.2022");
    EXPECT_EQ(zeitraumText(" ", ""), "");
}

} // namespace
