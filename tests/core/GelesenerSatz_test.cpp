// A window saves a record it read earlier while another workstation wrote to the same row: only what the
// window changed is written, and a field both changed refuses the save instead of overwriting.
#include "core/DataModule.h"
#include "core/Haltepunkt.h"
#include "core/Record.h"
#include "core/RowUpdate.h"
#include "core/TableDataset.h"
#include "db/Conditions.h"
#include "db/Connection.h"
#include "support/VakoDb.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using namespace core;

namespace {

const QString kName = QStringLiteral("Der Auftrag 2024-0001");

// Order 61 as the report run and the order window both write it.
class GelesenerSatzTest : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        insertRecord(conn(), "VAKO061", Record{{"Mandant", 1}, {"LfdNr", 61}, {"AtrNrS", "2024-0001"}, {"Status", "1 Aktiv"},
                                               {"AtrBemerkung", "alt"}, {"StartDatum", QDate(2024, 3, 1)}, {"BruttoStd", "12.50"},
                                               {"AtrWHAnz", 4}, {"ANAG_Name1", "0042"}});
    }
    GelesenerSatz lies() { return {Record::fromRow(*conn().first("SELECT * FROM VAKO061 WHERE LfdNr=?", {61})), kName}; }
    // Every field of the window as it shows what it read, typed values as a form hands them.
    static Record fenster() {
        return {{"LfdNr", 61},         {"Status", "1 Aktiv"}, {"AtrBemerkung", "alt"},    {"StartDatum", QDate(2024, 3, 1)},
                {"BruttoStd", "12.5"}, {"AtrWHAnz", "4"},     {"ANAG_Name1", "0042"}};
    }
    // Another workstation's write, committed (the report run setting the status, say).
    void anderer(const Record& set) {
        auto ws = testsupport::workstation(conn().params());
        ASSERT_TRUE(ws);
        updateRows(*ws, "VAKO061", set, db::Conditions(ws->db().dialect()).equals("LfdNr", 61));
    }
    db::Row zeile() { return *conn().first("SELECT * FROM VAKO061 WHERE LfdNr=?", {61}); }
};

// Each case: what the window changed, what the other workstation wrote after the window read the row,
// and what the row holds after the save. In either serial order the other's fields survive; a field both
// changed to different values refuses the save and writes nothing of it.
TEST_F(GelesenerSatzTest, OnlyTheWindowsChangesAreWrittenAndAClashIsRefused) {
    const struct Fall {
        const char* name;
        Record fensterAendert, andererSchreibt;
        bool gespeichert;
        Record danach;
    } faelle[] = {
        {"the report sets the status, the window the remark", {{"AtrBemerkung", "Zaun prüfen"}}, {{"Status", "3 FERTIG"}}, true,
         {{"Status", "3 FERTIG"}, {"AtrBemerkung", "Zaun prüfen"}}},
        {"both set the status to different values", {{"Status", "2 Beendet"}, {"AtrBemerkung", "Zaun prüfen"}}, {{"Status", "3 FERTIG"}}, false,
         {{"Status", "3 FERTIG"}, {"AtrBemerkung", "alt"}}},
        {"both set the status to the same value", {{"Status", "3 FERTIG"}}, {{"Status", "3 FERTIG"}}, true, {{"Status", "3 FERTIG"}}},
        {"the window changed nothing: date, number and text of digits as read", {},
         {{"StartDatum", QDate(2024, 4, 1)}, {"BruttoStd", "20.00"}, {"AtrWHAnz", 9}, {"ANAG_Name1", "42"}}, true,
         {{"StartDatum", "2024-04-01"}, {"BruttoStd", "20"}, {"AtrWHAnz", "9"}, {"ANAG_Name1", "42"}}},
        {"a text of digits typed anew is a change", {{"ANAG_Name1", "42"}}, {{"AtrBemerkung", "vom Bericht"}}, true,
         {{"ANAG_Name1", "42"}, {"AtrBemerkung", "vom Bericht"}}},
        {"the window moved the start, the other wrote the hours", {{"StartDatum", QDate(2024, 5, 2)}}, {{"BruttoStd", "7.25"}}, true,
         {{"StartDatum", "2024-05-02"}, {"BruttoStd", "7.25"}}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        conn().execute("UPDATE VAKO061 SET Status=?, AtrBemerkung=?, StartDatum=?, BruttoStd=?, AtrWHAnz=?, "
                       "ANAG_Name1=?, AendKenn=NULL WHERE LfdNr=?",
                       {QStringLiteral("1 Aktiv"), QStringLiteral("alt"), QDate(2024, 3, 1), 12.5, 4, QStringLiteral("0042"), 61});
        GelesenerSatz gelesen = lies();
        anderer(f.andererSchreibt);
        Record rec = fenster();
        for (const QString& feld : f.fensterAendert.fields()) rec.set(feld, f.fensterAendert.value(feld));
        const WriteResult w = postEdit(dm(), "VAKO061", rec, gelesen);
        const db::Row r = zeile();
        if (f.gespeichert) {
            ASSERT_TRUE(w.ok()) << w.message.toStdString();
            EXPECT_EQ(r.str("AendKenn").toStdString(), "1");   // the window's user changed it last
        } else {
            ASSERT_TRUE(w.isRefused());
            EXPECT_TRUE(w.message.contains(kName + " wurde inzwischen an einem anderen Arbeitsplatz geändert")) << w.message.toStdString();
            EXPECT_EQ(w.field.toStdString(), "Status");
            EXPECT_NE(r.str("AendKenn"), "1");
        }
        for (const QString& feld : f.danach.fields()) {
            QVariant ist = r.value(feld);
            if (ist.metaType().id() == QMetaType::QDate) ist = ist.toDate().toString(Qt::ISODate);
            if (feld == "BruttoStd") ist = QString::number(ist.toString().toDouble());
            EXPECT_EQ(ist.toString().toStdString(), f.danach.str(feld).toStdString()) << feld.toStdString();
        }
    }
}

// The saved row becomes the window's new reading, so it saves again without taking its own change for
// another workstation's; a row deleted meanwhile fails.
TEST_F(GelesenerSatzTest, ASecondSaveComparesWithTheRowItWroteAndAGoneRowIsRefused) {
    GelesenerSatz gelesen = lies();
    Record rec = fenster();
    rec.set("AtrBemerkung", "erste");
    ASSERT_TRUE(postEdit(dm(), "VAKO061", rec, gelesen).ok());
    EXPECT_EQ(gelesen.werte.str("AtrBemerkung").toStdString(), "erste");
    rec.set("AtrBemerkung", "zweite");
    const WriteResult w = postEdit(dm(), "VAKO061", rec, gelesen);
    ASSERT_TRUE(w.ok()) << w.message.toStdString();
    EXPECT_EQ(zeile().str("AtrBemerkung").toStdString(), "zweite");

    conn().execute("DELETE FROM VAKO061 WHERE LfdNr=?", {61});
    rec.set("AtrBemerkung", "dritte");
    const WriteResult weg = postEdit(dm(), "VAKO061", rec, gelesen);
    EXPECT_TRUE(weg.isRefused()) << weg.message.toStdString();
    EXPECT_TRUE(weg.message.contains("gelöscht")) << weg.message.toStdString();
}

// A save that would write a field its read copy lacks is a fault of the window: it fails naming the field
// and writes nothing, through either save; the stamps the program sets itself need no read value.
TEST_F(GelesenerSatzTest, AFieldTheReadCopyLacksFailsTheSaveNamingIt) {
    const GelesenerSatz ohneBemerkung{Record::fromRow(*conn().first("SELECT LfdNr, Status, StartDatum FROM VAKO061 WHERE LfdNr=?", {61})), kName};
    const std::function<WriteResult(Record&, GelesenerSatz&)> speichern[] = {
        [&](Record& rec, GelesenerSatz& g) { return postEdit(dm(), "VAKO061", rec, g); },
        [&](Record& rec, GelesenerSatz& g) { return updateGelesen(conn(), "VAKO061", rec, g); }};
    for (const auto& sichern : speichern) {
        GelesenerSatz gelesen = ohneBemerkung;
        Record rec{{"LfdNr", 61}, {"Status", "2 Beendet"}, {"AtrBemerkung", "neu"}};
        const WriteResult w = sichern(rec, gelesen);
        ASSERT_TRUE(w.isFailed()) << w.message.toStdString();
        EXPECT_TRUE(w.message.contains("Das Feld AtrBemerkung wurde nicht gelesen")) << w.message.toStdString();
        EXPECT_EQ(zeile().str("Status").toStdString(), "1 Aktiv") << "nothing of the save is written";
        EXPECT_EQ(zeile().str("AtrBemerkung").toStdString(), "alt");

        Record gestempelt{{"LfdNr", 61}, {"Status", "2 Beendet"}, {"AendDat", QDateTime::currentDateTime()}, {"AendKenn", "1"}, {"APZ_Nr", 4}};
        const WriteResult ok = sichern(gestempelt, gelesen);
        ASSERT_TRUE(ok.ok()) << ok.message.toStdString();
        EXPECT_EQ(zeile().str("Status").toStdString(), "2 Beendet");
        conn().execute("UPDATE VAKO061 SET Status=? WHERE LfdNr=?", {"1 Aktiv", 61});
    }
}

// The comparison is made under the row's lock. The window changed the status to "2 Beendet" while the
// report run sets "3 FERTIG". Window first (held after its lock): the run waits and then writes, so the
// row ends "3 FERTIG" as the serial order window-then-run gives. Run first (its write open): the window
// waits, then finds the status changed and is refused, as run-then-window gives. Either way "3 FERTIG".
TEST_F(GelesenerSatzTest, TheWindowDecidesUnderTheRowLockInBothOrders) {
    constexpr int kRunden = 3;
    const db::ConnectionParams params = conn().params();
    for (int runde = 0; runde < kRunden; ++runde) {
        for (const bool fensterZuerst : {true, false}) {
            SCOPED_TRACE(testing::Message() << "round " << runde << (fensterZuerst ? " window first" : " run first"));
            conn().execute("UPDATE VAKO061 SET Status='1 Aktiv' WHERE LfdNr=?", {61});
            GelesenerSatz gelesen = lies();
            Record rec = fenster();
            rec.set("Status", "2 Beendet");
            std::atomic<qint64> pid{0};
            std::atomic<bool> fertig{false};
            std::thread lauf;
            const auto starteLauf = [&](bool offenHalten, std::atomic<bool>* geschrieben) {
                lauf = std::thread([&, offenHalten, geschrieben] {
                    const auto ws = testsupport::workstation(params, "3");
                    if (ws) {
                        if (testsupport::usingPostgres()) pid = ws->db().scalar("SELECT pg_backend_pid()").toLongLong();
                        db::Transaction t(ws->db());
                        updateRows(*ws, "VAKO061", {{"Status", "3 FERTIG"}}, db::Conditions(ws->db().dialect()).equals("LfdNr", 61));
                        if (geschrieben) *geschrieben = true;
                        if (offenHalten) std::this_thread::sleep_for(std::chrono::milliseconds(300));
                        t.commit();
                    }
                    fertig = true;
                });
            };
            WriteResult w;
            if (fensterZuerst) {
                haltepunkt = [&](const char* schritt) {
                    if (qstrcmp(schritt, "satz.gesperrt") != 0) return;
                    starteLauf(false, nullptr);
                    if (testsupport::usingPostgres()) {
                        if (!testsupport::wartetAufSperre(conn(), pid, fertig)) ADD_FAILURE() << "the run never waited for the window";
                    } else {
                        std::this_thread::sleep_for(std::chrono::milliseconds(200));
                    }
                };
                w = postEdit(dm(), "VAKO061", rec, gelesen);
                haltepunkt = nullptr;
                if (lauf.joinable()) lauf.join();
                EXPECT_TRUE(w.ok()) << w.message.toStdString();
            } else {
                std::atomic<bool> geschrieben{false};
                starteLauf(true, &geschrieben);
                while (!geschrieben && !fertig) std::this_thread::yield();
                w = postEdit(dm(), "VAKO061", rec, gelesen);
                lauf.join();
                EXPECT_TRUE(w.isRefused()) << w.message.toStdString();
            }
            EXPECT_EQ(zeile().str("Status").toStdString(), "3 FERTIG");
        }
    }
}

// What a user types into a field is what the save writes: each value is compared with the one read by its
// column's type, through both saves of a record read earlier.
class GetipptTest : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        insertRecord(conn(), "VAKO001", Record{{"Mandant", 1}, {"LfdNr", 7}, {"Name1", "x"}});
        artikel_ = insertRecordReturningId(conn(), "VAKO046", Record{{"ArtNr", "x"}, {"Text", "Schaukel"}}, "LfdNr");
    }
    qint64 artikel_ = 0;
};

TEST_F(GetipptTest, ATypedValueIsSavedExactlyAndOneShownAlikeIsNoChange) {
    const QVariant kNull;
    const QVariant kLeer = QString();
    // `anderer`: what another workstation wrote after the window read the row (invalid: nothing). `danach`:
    // the value the row holds after the save; a refused save leaves the other's value.
    const struct Fall {
        const char* name;
        const char* tabelle;
        const char* feld;
        QVariant gespeichert, anderer, getippt;
        bool gespeichertOk;
        QVariant danach;
    } faelle[] = {
        {"leading blanks removed", "VAKO001", "Name1", "  Müller", {}, "Müller", true, "Müller"},
        {"a leading blank typed", "VAKO001", "Name1", "Meier", {}, " Meier", true, " Meier"},
        {"trailing blanks removed", "VAKO001", "Name1", "Meier  ", {}, "Meier", true, "Meier"},
        {"a line end removed", "VAKO001", "Bemerkung", "Zeile 1\n", {}, "Zeile 1", true, "Zeile 1"},
        {"a text with a point is no number", "VAKO001", "KdNr", "4711.1", {}, "4711.10", true, "4711.10"},
        {"a phone number with a point", "VAKO001", "Telefon", "0221.50", {}, "0221.5", true, "0221.5"},
        {"a text of digits", "VAKO001", "KdNr", "0042", {}, "42", true, "42"},
        {"an article number", "VAKO046", "ArtNr", "10.1", {}, "10.10", true, "10.10"},
        {"an article number another changed meanwhile by a trailing zero", "VAKO046", "ArtNr", "10.1", "10.10", "10.2", false, "10.10"},
        {"a name another changed meanwhile by a blank", "VAKO001", "Name1", "Meier", "Meier ", "Meyer", false, "Meier "},
        {"1,50 typed back as 1,5 in a number column", "VAKO046", "VK", "1.50", "2.00", "1,5", true, "2"},
        {"1.50 typed back as 1.5 in a number column", "VAKO046", "VK", 1.5, "2.00", "1.5", true, "2"},
        {"an empty text for NULL", "VAKO001", "Name2", kNull, "vom anderen", kLeer, true, "vom anderen"},
        {"NULL for an empty text", "VAKO001", "Name2", "", "vom anderen", kNull, true, "vom anderen"},
        {"a blank is no empty text", "VAKO001", "Name2", kNull, {}, " ", true, " "},
        {"a day typed back to itself", "VAKO001", "GueltBis", QDate(2026, 12, 15), QDate(2027, 1, 31), QDate(2026, 12, 15), true,
         "2027-01-31"},
        {"a day typed anew", "VAKO001", "GueltBis", QDate(2026, 12, 15), {}, QDate(2026, 12, 16), true, "2026-12-16"},
    };
    for (const bool mitStempel : {true, false}) {
        for (const Fall& f : faelle) {
            SCOPED_TRACE(testing::Message() << f.name << (mitStempel ? " (postEdit)" : " (updateGelesen)"));
            const qint64 key = QString(f.tabelle) == "VAKO046" ? artikel_ : 7;
            const QString lies = QString("SELECT * FROM %1 WHERE LfdNr=?").arg(f.tabelle);
            conn().execute(QString("UPDATE %1 SET %2=? WHERE LfdNr=?").arg(f.tabelle, f.feld), {f.gespeichert, key});
            GelesenerSatz gelesen{Record::fromRow(*conn().first(lies, {key})), "Der Satz"};
            if (f.anderer.isValid()) {
                auto ws = testsupport::workstation(conn().params());
                ASSERT_TRUE(ws);
                updateRows(*ws, f.tabelle, {{f.feld, f.anderer}}, db::Conditions(ws->db().dialect()).equals("LfdNr", key), false);
            }
            Record rec{{"LfdNr", key}, {f.feld, f.getippt}};
            const WriteResult w = mitStempel ? postEdit(dm(), f.tabelle, rec, gelesen) : updateGelesen(conn(), f.tabelle, rec, gelesen);
            EXPECT_EQ(w.ok(), f.gespeichertOk) << w.message.toStdString();
            QVariant ist = conn().first(lies, {key})->value(f.feld);
            if (ist.metaType().id() == QMetaType::QDate) ist = ist.toDate().toString(Qt::ISODate);
            if (QString(f.feld) == "VK") ist = QString::number(ist.toString().toDouble());
            EXPECT_EQ(ist.toString().toStdString(), f.danach.toString().toStdString());
        }
    }
}

} // namespace
