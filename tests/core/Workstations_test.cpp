// Several workstations on one database: a bounded wait with a German answer, a second start during a
// long write, an import that leaves the numbers to others, and no statement left behind.
#include "core/DataModule.h"
#include "core/PostRows.h"
#include "core/Record.h"
#include "core/RunningNumbers.h"
#include "core/Series.h"
#include "core/TableDataset.h"
#include "core/VAKO_ImpCSV.h"
#include "core/Vako_CreateDB.h"
#include "core/WriteResult.h"
#include "core/a_VAKO_Kartei.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "support/Files.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"
#include "support/ZweiterArbeitsplatz.h"

#include <atomic>
#include <thread>
#include "support/Testaufbau.h"

using namespace core;

namespace {
const QString kBesetzt = QStringLiteral("Die Datenbank wird gerade von einem anderen Arbeitsplatz beschrieben");
} // namespace

class Workstations : public testsupport::VakoDbTest {
protected:
    // Another workstation on the same database that gives up after a short wait.
    std::unique_ptr<TDataModule01> other(int lockWaitMs = 300) {
        db::ConnectionParams p = conn().params();
        p.lockWaitMs = lockWaitMs;
        auto dm = testsupport::workstation(p);
        EXPECT_TRUE(dm);
        return dm;
    }
    WriteResult insertCustomer(TDataModule01& dm, const QString& name) {
        Record rec{{"SuchName", name}};
        return postRow(dm, QStringLiteral("VAKO001"), rec, PostMode::Insert);
    }
    int count(const QString& sql, const QVariantList& binds = {}) { return conn().scalar(sql, binds).toInt(); }
    // Statements this session holds on the server beside the ones its connection keeps (PostgreSQL).
    static int strayStatements(db::Connection& c) {
        if (c.engine() != db::Engine::PostgreSQL) return 0;
        QSqlQuery q = c.exec(QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements"));
        q.next();
        return q.value(0).toInt() - c.cachedStatements();
    }
    platform::ScriptedMessages msgs_;
};

// One workstation holds a write; the other waits a bounded time, is told so in German, and its whole
// write is undone; the first one's write is kept and the second succeeds once the first is done.
TEST_F(Workstations, AWriterThatWaitsTooLongIsRefusedInGermanAndLosesNothing) {
    auto zweiter = other();
    conn().begin();
    ASSERT_TRUE(insertCustomer(dm(), "Erster").ok());

    const WriteResult r = guardWrite([&] {
        db::Transaction t(zweiter->db());
        insertRecord(zweiter->db(), "VAKO002", Record{{"LfdNr", 7}, {"SuchName", "Ansprechpartner"}});
        const WriteResult w = insertCustomer(*zweiter, "Zweiter");
        if (w.ok()) t.commit();
        return w;
    });
    ASSERT_TRUE(r.isFailed()) << r.message.toStdString();
    EXPECT_TRUE(r.message.startsWith(kBesetzt)) << r.message.toStdString();
    EXPECT_FALSE(zweiter->db().inTransaction());
    EXPECT_EQ(strayStatements(zweiter->db()), 0) << "the refused statements are freed";
    conn().commit();

    EXPECT_EQ(count("SELECT COUNT(*) FROM VAKO002"), 0) << "the refused write is undone whole";
    EXPECT_EQ(conn().scalar("SELECT SuchName FROM VAKO001 WHERE LfdNr=1").toString(), "Erster");
    const WriteResult again = insertCustomer(*zweiter, "Zweiter");
    ASSERT_TRUE(again.ok()) << again.message.toStdString();
    EXPECT_EQ(again.key, 2);
}

// A second program start while another workstation writes: the schema check only reads.
TEST_F(Workstations, ASecondStartDuringALongWriteChecksTheSchemaWithoutWaiting) {
    conn().begin();
    ASSERT_TRUE(insertCustomer(dm(), "Import").ok());
    auto zweiter = other();
    SchemaReport rep;
    try {
        rep = ensureSchema(*zweiter);
    } catch (const db::DbError& e) {
        FAIL() << e.message().toStdString();
    }
    EXPECT_FALSE(rep.changed());
    EXPECT_FALSE(zweiter->db().inTransaction());
    conn().commit();
}

// While the import's transaction runs, another workstation saves a customer: on PostgreSQL it gets a
// number above the import's block at once; on SQLite, where a write transaction holds the whole
// file, it is told in German after its wait. Afterwards every number is there once.
TEST_F(Workstations, ALongImportLeavesTheNumbersToOtherWorkstations) {
    const QString datei = dir_.filePath("kunden.csv");
    QByteArray text = "Kunden-Nr.;Suchname;Name 1;Name 2;Teil1;Teil2;Postfach;PLZP;Strasse;PLZS;Ort;Telefon;x\r\n";
    constexpr int kZeilen = 6;
    for (int i = 1; i <= kZeilen; ++i) text += QByteArray("K") + QByteArray::number(i) + ";Kunde;;;;;;;;;;;\r\n";
    testsupport::writeFile(datei, text);
    ASSERT_TRUE(insertCustomer(dm(), "Vorher").ok());   // LfdNr 1

    auto zweiter = other();
    WriteResult mitten;
    const ImportErgebnis erg = Import_CSV_File(dm(), datei, ImportArt::Kunden, false,
                                               [&](const ImportZaehler&, int zeile, int) {
                                                   if (zeile == 3) mitten = insertCustomer(*zweiter, "Mitten");
                                                   return true;
                                               });
    ASSERT_EQ(erg.status, ImportErgebnis::Status::Beendet) << erg.fehler.toStdString();
    EXPECT_EQ(erg.zaehler.lfdnrs, kZeilen);
    if (conn().engine() == db::Engine::PostgreSQL) {
        ASSERT_TRUE(mitten.ok()) << mitten.message.toStdString();
        EXPECT_EQ(mitten.key, 1 + kZeilen + 1) << "above the import's block";
    } else {
        ASSERT_TRUE(mitten.isFailed());
        EXPECT_TRUE(mitten.message.startsWith(kBesetzt)) << mitten.message.toStdString();
    }
    const int rows = 1 + kZeilen + (mitten.ok() ? 1 : 0);
    EXPECT_EQ(count("SELECT COUNT(DISTINCT LfdNr) FROM VAKO001"), rows);
    EXPECT_EQ(count(testsupport::testaufbau("SELECT COUNT(*) FROM VAKO001 WHERE LfdNr BETWEEN 2 AND ?"), {1 + kZeilen}), kZeilen) << "the import's own numbers";
    EXPECT_EQ(count("SELECT COUNT(*) FROM number_block"), 0) << "the block goes with the import";
    // after it the numbering goes on from the highest row
    const WriteResult danach = insertCustomer(*zweiter, "Danach");
    ASSERT_TRUE(danach.ok());
    EXPECT_EQ(danach.key, rows + 1);
}

// One file of customers, accounts or catalogue classes imported on two workstations at once: the second
// starts once the first has read the keys it overwrites, not committed. The second waits for the first and
// overwrites what it imported: every number or class is there once, as when one import followed the other.
TEST_F(Workstations, OneFileImportedOnTwoWorkstationsAtOnceGivesEveryNumberOnce) {
    constexpr int kZeilen = 5;
    const struct {
        const char* name;
        ImportArt art;
        const char *kopf, *zeile, *tabelle, *feld;
    } faelle[]{{"Kunden", ImportArt::Kunden, "Kunden-Nr.;Suchname", "K%1;Kunde;;;;;;;;;;;", "VAKO001", "KdNr"},
               {"Konten", ImportArt::Konten, "Konto;Kontobezeichnung", "%1;Konto", "VAKO022", "Konto"},
               {"Katalog", ImportArt::ObjektBefund, "Objektklasse;Gerät;Kurztext;Langtext", "Klasse %1;;;", "VAKO030", "TreeTitle"}};
    const auto a = other(5000);
    ASSERT_TRUE(a);
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        QString text = QString::fromLatin1(fall.kopf) + "\r\n";
        for (int i = 1; i <= kZeilen; ++i) text += QString::fromLatin1(fall.zeile).arg(4710 + i) + "\r\n";
        const QString datei = dir_.filePath(QString::fromLatin1(fall.name) + ".csv");
        testsupport::writeFile(datei, text.toLatin1());
        const QString t = QString::fromLatin1(fall.tabelle), f = QString::fromLatin1(fall.feld);
        const int vorher = count("SELECT COUNT(*) FROM " + t);
        ImportErgebnis zweitesErg;
        testsupport::ZweiterArbeitsplatz zweiter(conn(), conn().params(), [&](TDataModule01& ws) {
            zweitesErg = Import_CSV_File(ws, datei, fall.art, false);
            return zweitesErg.status == ImportErgebnis::Status::Beendet ? WriteResult::saved(0) : WriteResult::failed(zweitesErg.fehler);
        });
        zweiter.startetBei("import.schluesselGelesen");
        const ImportErgebnis erstesErg = Import_CSV_File(*a, datei, fall.art, false);
        const WriteResult zweite = zweiter.ende();
        ASSERT_TRUE(zweiter.gestartet());
        ASSERT_EQ(erstesErg.status, ImportErgebnis::Status::Beendet) << erstesErg.fehler.toStdString();
        ASSERT_TRUE(zweite.ok()) << zweite.message.toStdString();
        EXPECT_EQ(erstesErg.zaehler.lfdnrd, 0);
        EXPECT_EQ(zweitesErg.zaehler.lfdnrd, kZeilen) << "the second overwrites what the first imported";
        EXPECT_EQ(count("SELECT COUNT(*) FROM " + t), vorher + kZeilen);
        EXPECT_EQ(count("SELECT COUNT(DISTINCT " + f + ") FROM " + t), vorher + kZeilen);
    }
    a->connection->close();
}

// A block reserved by a run is skipped by every other writer and drawn by its own connection only
// until it is used up; the block of a killed run is cleared by the next one.
TEST_F(Workstations, ABlockOfNumbersIsSkippedByOthersAndUsedUpByItsOwner) {
    if (conn().engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "SQLite keeps no blocks: its write transaction holds the file";
    auto zweiter = other();
    {
        const NumberBlock block(conn(), series::lfdNr, 3, {}, "VAKO001");
        EXPECT_EQ(block.first(), 1);
        EXPECT_EQ(block.last(), 3);
        EXPECT_EQ(insertCustomer(*zweiter, "Andere").key, 4);
        db::Transaction t(conn());
        QList<qint64> mine;
        for (int i = 0; i < 4; ++i) mine << insertCustomer(dm(), QString("Meine %1").arg(i)).key;
        EXPECT_EQ(mine, (QList<qint64>{1, 2, 3, 5})) << "the fourth is drawn as usual, above the other's";
        t.commit();
        db::Transaction inner(conn());
        const NumberBlock nested(conn(), series::lfdNr, 3, {}, "VAKO001");
        EXPECT_EQ(nested.first(), 0) << "a reservation inside a transaction would be seen by nobody";
    }
    {
        const NumberBlock abgebrochen(conn(), series::lfdNr, 10, {}, "VAKO001");
        EXPECT_EQ(abgebrochen.first(), 6);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM number_block"), 0);
    EXPECT_EQ(insertCustomer(*zweiter, "Nachher").key, 6) << "an unused block leaves no gap once it is gone";

    // the block of a run that was killed holds its numbers until the next block of the series is made
    QString key;
    {
        const NumberBlock lauf(conn(), series::lfdNr, 1, {}, "VAKO001");
        key = conn().scalar("SELECT series_key FROM number_block").toString();
    }
    conn().execute("INSERT INTO number_block (series_key, first_number, last_number, session_pid) VALUES (?, ?, ?, ?)",
                   {key, 8, 100, -1});   // its session is gone
    EXPECT_EQ(insertCustomer(*zweiter, "Nach dem Abbruch").key, 101);
    const NumberBlock neu(conn(), series::lfdNr, 2, {}, "VAKO001");
    EXPECT_EQ(neu.first(), 102);
    EXPECT_EQ(count("SELECT COUNT(*) FROM number_block WHERE session_pid=?", {-1}), 0);
}

// The owner of a block draws its numbers from what it drew before, not from the table: a level it rolls
// back gives its numbers back, a level it keeps keeps them, and a level inside one begun Whole keeps them
// until that level goes.
TEST_F(Workstations, ABlockGivesBackTheNumbersOfUndoneLevelsOnly) {
    if (conn().engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "SQLite keeps no blocks: its write transaction holds the file";
    auto nummer = [&] { return insertCustomer(dm(), "Kunde").key; };
    const NumberBlock block(conn(), series::lfdNr, 20, {}, "VAKO001");
    ASSERT_EQ(block.first(), 1);
    {
        db::Transaction t(conn());
        EXPECT_EQ(nummer(), 1);
        {
            db::Transaction zeile(conn());
            EXPECT_EQ(nummer(), 2);
            EXPECT_EQ(nummer(), 3);
        }   // rolled back
        EXPECT_EQ(nummer(), 2) << "the rolled-back line's numbers are drawn again";
        {
            db::Transaction zeile(conn());
            {
                db::Transaction innen(conn());
                EXPECT_EQ(nummer(), 3);
                innen.commit();
            }
            {
                db::Transaction innen(conn());
                EXPECT_EQ(nummer(), 4);
            }   // rolled back
            EXPECT_EQ(nummer(), 4);
            zeile.commit();
        }
        {
            db::Transaction ganz(conn(), db::Nesting::Whole);
            EXPECT_EQ(nummer(), 5);
            {
                db::Transaction innen(conn());
                EXPECT_EQ(nummer(), 6);
            }   // no savepoint: its row stays until the level begun Whole goes
            EXPECT_EQ(nummer(), 7);
        }
        EXPECT_EQ(nummer(), 5) << "the level begun Whole gave back all it drew";
        t.commit();
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM VAKO001"), 5);
    EXPECT_EQ(count("SELECT MAX(LfdNr) FROM VAKO001"), 5);
    {
        db::Transaction t(conn());
        EXPECT_EQ(nummer(), 6) << "what a committed transaction drew stays drawn";
    }
    db::Transaction t(conn());
    EXPECT_EQ(nummer(), 6) << "and a rolled-back transaction gives its numbers back";
    t.commit();
}

// Rows written together in one statement take as many numbers of the block as they are rows: the next
// draw follows the last of them.
TEST_F(Workstations, RowsWrittenTogetherTakeTheirNumbersFromTheBlock) {
    if (conn().engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "SQLite keeps no blocks: its write transaction holds the file";
    const NumberBlock block(conn(), series::lfdNr, 10, {}, "VAKO001");
    db::Transaction t(conn());
    QList<Record> rows{{{"KdNr", "A"}, {"SuchName", "A"}}, {{"KdNr", "B"}, {"SuchName", "B"}}, {{"KdNr", "C"}, {"SuchName", "C"}}};
    const WriteResult r = postRows(dm(), "VAKO001", rows);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(r.key, block.first());
    EXPECT_EQ(rows[2].toInt("LfdNr"), block.first() + 2);
    const WriteResult danach = insertCustomer(dm(), "Danach");
    ASSERT_TRUE(danach.ok()) << danach.message.toStdString();
    EXPECT_EQ(danach.key, block.first() + 3);
    t.commit();
    EXPECT_EQ(count("SELECT COUNT(DISTINCT LfdNr) FROM VAKO001"), 4);
}

// However many rows an import has written, drawing the next number costs the same: the import reads
// the highest number once, for its block, and never again while the block lasts.
TEST_F(Workstations, AnImportReadsTheHighestNumberOnceForItsBlock) {
    if (conn().engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "SQLite keeps no blocks: its write transaction holds the file";
    ASSERT_TRUE(insertCustomer(dm(), "Vorher").ok());
    const QString datei = dir_.filePath("kunden.csv");
    QByteArray text = "Kunden-Nr.;Suchname\r\n";
    constexpr int kZeilen = 30;
    for (int i = 1; i <= kZeilen; ++i) text += QByteArray("K") + QByteArray::number(i) + ";Kunde;;;;;;;;;;;\r\n";
    testsupport::writeFile(datei, text);
    int gelesen = 0;
    conn().setTrace([&](const QString& sql, const QVariantList&) {
        if (sql.contains(QStringLiteral("MAX(LfdNr)"), Qt::CaseInsensitive)) ++gelesen;
    });
    const ImportErgebnis erg = Import_CSV_File(dm(), datei, ImportArt::Kunden, false);
    conn().setTrace({});
    ASSERT_EQ(erg.status, ImportErgebnis::Status::Beendet) << erg.fehler.toStdString();
    EXPECT_EQ(erg.zaehler.lfdnrs, kZeilen);
    EXPECT_EQ(gelesen, 1) << "only the block's reservation reads the table";
    EXPECT_EQ(count("SELECT COUNT(DISTINCT LfdNr) FROM VAKO001 WHERE LfdNr BETWEEN ? AND ?", {2, 1 + kZeilen}), kZeilen);
}

// Statements that fail inside a transaction (a refused insert, a missing table) are freed on the
// server once the transaction is over; the kept ones stay bounded.
TEST_F(Workstations, FailedStatementsAreNotLeftOnTheServer) {
    insertRecord(conn(), "VAKO001", Record{{"LfdNr", 1}, {"SuchName", "Da"}});
    for (int i = 0; i < 20; ++i) {
        db::Transaction t(conn());
        EXPECT_THROW(conn().execute("INSERT INTO VAKO001 (LfdNr, SuchName) VALUES (?, ?)", {1, QString::number(i)}), db::DbError);
        EXPECT_THROW(conn().first("SELECT X FROM VAKO001 WHERE Nichtda=?", {i}), db::DbError);
        EXPECT_THROW(conn().exec("INSERT INTO VAKO001 (LfdNr, SuchName) SELECT LfdNr, SuchName FROM VAKO001"), db::DbError);
        EXPECT_THROW(conn().scalar(testsupport::testaufbau(QString("SELECT COUNT(*) FROM VAKO001 WHERE LfdNr=? AND Nichtda%1=1").arg(i)), {i}), db::DbError);
    }
    EXPECT_EQ(conn().parkedStatements(), 0);
    EXPECT_EQ(strayStatements(conn()), 0);
    EXPECT_LE(conn().cachedStatements(), 2 * db::kKeptStatements);
    EXPECT_EQ(count("SELECT COUNT(*) FROM VAKO001"), 1);
}

// Eight workstations write 500 record-card entries each at once: every entry arrives with a number
// of its own, none fails, and no session leaves statements on the server.
TEST_F(Workstations, EightWorkstationsWriteRecordCardEntriesAtOnce) {
    if (conn().engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "several workstations share a PostgreSQL server";
    constexpr int kStationen = 8, kEintraege = 500;
    const db::ConnectionParams params = conn().params();
    testsupport::zeilenDa(conn(), "VAKO001", {1, 2, 3, 4, 5, 6, 7, 8});   // the contact of each station's entries
    std::atomic<int> failures{0}, stray{0};
    std::vector<std::thread> threads;
    for (int s = 0; s < kStationen; ++s)
        threads.emplace_back([&, s] {
            const auto dm = testsupport::workstation(params, QString::number(s));
            if (!dm) {
                ++failures;
                return;
            }
            for (int i = 0; i < kEintraege; ++i)
                if (!Schreib_KKEintrag(*dm, {.u_sa = "XXX", .u_text = QString("%1/%2").arg(s).arg(i), .u001 = s + 1})) ++failures;
            stray += strayStatements(dm->db());
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(stray, 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM VAKO011"), kStationen * kEintraege) << "none lost";
    EXPECT_EQ(count("SELECT COUNT(DISTINCT LfdNr) FROM VAKO011"), kStationen * kEintraege) << "no duplicate";
    EXPECT_EQ(count("SELECT COUNT(DISTINCT Text) FROM VAKO011"), kStationen * kEintraege);
    EXPECT_TRUE(msgs_.texts().isEmpty());
}
