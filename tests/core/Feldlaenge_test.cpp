#include "core/Feldlaenge.h"
#include "core/SchreibPruefung.h"
#include "core/PostRows.h"
#include "core/Record.h"
#include "core/RowUpdate.h"
#include "core/TableDataset.h"
#include "core/WriteResult.h"
#include "db/Conditions.h"
#include "platform/Decimal.h"
#include "db/Connection.h"
#include "support/VakoDb.h"

#include <gtest/gtest.h>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using core::Record;

namespace {

class Schreiben : public testsupport::VakoDbTest {};

} // namespace

// What the schema says each column holds, counted as the engines count (characters, not UTF-16 units).
TEST(Feldwerte, ValuesAgainstTheirColumns) {
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");   // one character, two UTF-16 units
    const struct { const char* table; const char* field; QVariant value; bool passt; } faelle[] = {
        {"VAKO002", "Bemerkung", QString(1000, 'x'), true},
        {"VAKO002", "Bemerkung", QString(1001, 'x'), false},
        {"VAKO001", "LKZ", emoji + emoji + emoji, true},
        {"VAKO001", "LKZ", "DEUT", false},
        {"VAKO010_17", "ObjektBezeichnung", QString(121, 'x'), false},   // per-customer copy
        {"VAKO_7.VAKO002", "Bemerkung", QString(1001, 'x'), false},      // in another database
        {"VAKO060", "Betrag", "9999999999999.99", true},
        {"VAKO060", "Betrag", "-9999999999999.99", true},
        {"VAKO060", "Betrag", "99999999999999.99", false},   // 16 significant digits: SQLite keeps 15
        {"VAKO060", "Betrag", "10000000000000", false},
        {"VAKO060", "Betrag", "9999999999999.995", false},   // rounds beyond
        {"VAKO060", "Betrag", 1.0e15, false},
        {"VAKO060", "Betrag", "1e400", false},
        {"VAKO060", "ReNr", qint64(2147483647), true},
        {"VAKO060", "ReNr", qint64(2147483648), false},
        {"VAKO060", "ReNr", qint64(-2147483648), true},
        {"VAKO060", "ReNr", qint64(-2147483649), false},
        {"VAKO060", "ReNr", 2147483647u, true},
        {"VAKO060", "ReNr", 2147483648u, false},
        {"VAKO060", "ReNr", quint64(4294967296), false},
        {"VAKO060", "ReNr", -7, true},
        {"VAKO060", "ReNr", " 2147483648 ", false},
        {"VAKO001", "LKZ", "DEU", true},
        {"VAKO060", "KeineSpalte", QString(5000, 'x'), true},
        {"Unbekannt", "Text", QString(5000, 'x'), true},
    };
    for (const auto& f : faelle) {
        const auto r = core::wertPasstNicht(f.table, Record{{"LfdNr", 1}, {f.field, f.value}});
        EXPECT_EQ(!r.has_value(), f.passt) << f.table << "." << f.field;
        if (r) { EXPECT_EQ(r->field(), f.field); }
    }
}

TEST(Feldwerte, TypedNumbersGetTheirColumnsWidth) {
    EXPECT_EQ(core::zahlBreite("VAKO060", "Betrag"), QString("-9.999.999.999.999,99").size());
    EXPECT_EQ(core::zahlStellen("VAKO060", "Betrag"), 13);
    EXPECT_EQ(core::zahlBreite("VAKO060", "ArtNr"), 0);
}

// Refused alike on every engine, before the statement is sent; other errors of the engine are logged
// and shown as a German sentence without the engine's text or the values of the row.
TEST_F(Schreiben, WritesAreRefusedOrFailWithoutTheEnginesText) {
    const core::WriteResult zuLang = core::guardWrite([&] {
        core::insertRecord(conn(), "VAKO001", Record{{"LfdNr", 1}, {"Name1", QString(51, 'x')}});
        return core::WriteResult::saved(1);
    });
    EXPECT_TRUE(zuLang.isRefused());
    EXPECT_EQ(zuLang.field, "Name1");
    EXPECT_EQ(zuLang.message, core::zuLangMeldung(core::feldBeschriftung("VAKO001", "Name1"), 50));
    EXPECT_FALSE(zuLang.message.contains("Name1"));
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO001").toInt(), 0);

    core::insertRecord(conn(), "VAKO001", Record{{"LfdNr", 1}, {"Name1", "Geheim-Name"}});
    const struct { const char* fall; std::function<void()> schreibe; const char* satz; } faelle[] = {
        {"number taken", [&] { core::insertRecord(conn(), "VAKO001", Record{{"LfdNr", 1}, {"Name1", "Geheim-Name"}}); },
         "bereits vorhanden"},
        {"column missing", [&] { core::insertRecord(conn(), "VAKO001", Record{{"LfdNr", 2}, {"KeineSpalte", "Geheim-Name"}}); },
         "fehlt in der Datenbank"},
        {"anything else", [&] { conn().execute("UPDATE VAKO001 SET Name1=? WHERE LfdNr=1 AND", {"Geheim-Name"}); },
         "Die Datenbank hat den Vorgang abgelehnt"},
    };
    for (const auto& f : faelle) {
        const core::WriteResult r = core::guardWrite([&] {
            f.schreibe();
            return core::WriteResult::saved(1);
        });
        EXPECT_TRUE(r.isFailed()) << f.fall;
        EXPECT_TRUE(r.message.contains(QString::fromUtf8(f.satz))) << f.fall << ": " << r.message.toStdString();
        EXPECT_FALSE(r.message.contains("Geheim")) << f.fall;
        EXPECT_FALSE(r.message.contains("VAKO001", Qt::CaseInsensitive)) << f.fall;
    }
}

// The message names the field as its window shows it; a column without a caption is named by none.
TEST(Feldwerte, MessagesNameTheCaptionNeverTheColumn) {
    const struct { const char* table; const char* field; QVariant value; const char* caption; } faelle[] = {
        {"VAKO020", "Befund1", QString(1001, 'x'), "Befund (lang)"},
        {"VAKO020_17", "Befund1", QString(1001, 'x'), "Befund (lang)"},
        {"VAKO041", "Meld_Name", QString(51, 'x'), "gemeldet an"},
        {"VAKO012", "Adr_PLZ", QString(9, '1'), "PLZ"},
        {"VAKO015", "Betrag", "99999999999999.99", "Betrag"},
        {"VAKO010", "TreeSort1", QString(17, 'x'), nullptr},
        // fields of the windows that cap their input, reached by pasting or from a file's extension
        {"VAKO091", "DateiName", "D2026_000001." + QString(39, 'x'), "Datei-Name"},
        {"VAKO091", "Titel", QString(81, 'x'), "Titel"},
        {"VAKO003", "IBAN", QString(35, 'D'), "Kunden-IBAN"},
        {"VAKO022", "KontoBez", QString(101, 'x'), "Bezeichnung"},
        {"VAKO060", "ArtNr", QString(21, 'x'), "Artikel/Nr"},
        {"VAKO011", "PersNr", QString(21, 'x'), "MA-Nr"},
    };
    for (const auto& f : faelle) {
        const auto r = core::wertPasstNicht(f.table, Record{{f.field, f.value}});
        ASSERT_TRUE(r.has_value()) << f.field;
        EXPECT_EQ(r->field(), f.field);
        if (f.caption) { EXPECT_TRUE(r->message().contains(QString("\"%1\"").arg(QString::fromUtf8(f.caption)))) << r->message().toStdString(); }
        if (!QString(f.caption).contains(f.field)) { EXPECT_FALSE(r->message().contains(f.field)) << r->message().toStdString(); }
    }
}

// A statement written by hand is checked like a row of postRow: what the bound values would store in
// their columns, never what a condition compares.
TEST_F(Schreiben, StatementsWrittenByHandAreCheckedToo) {
    core::insertRecord(conn(), "VAKO033", Record{{"Mandant", 1}, {"LfdNr", 1}, {"Klasse", "Schaukeln"}});
    const QString sechzig(60, 'k');
    const struct { const char* sql; QVariantList binds; bool refused; } faelle[] = {
        {"UPDATE VAKO033 SET Klasse=?, StatLi=? WHERE LfdNr=?", {sechzig, 0, 1}, true},
        {"update VAKO033 set StatLi = ?,Klasse = ? where LfdNr = ?", {0, sechzig, 1}, true},
        {"INSERT INTO VAKO033 (Mandant, LfdNr, Klasse) VALUES (?, ?, ?)", {1, 2, sechzig}, true},
        {"UPDATE VAKO033 SET Klasse=? WHERE Klasse=? OR Klasse=?", {"Wippen", "x", sechzig}, false},
        {"UPDATE VAKO033 SET Klasse=COALESCE(?, Klasse) WHERE LfdNr=?", {"Rutschen", 1}, false},
        {"INSERT INTO VAKO033 (Mandant, LfdNr, Klasse) VALUES (?, ?, ?), (?, ?, ?)", {1, 2, "Wippen", 1, 3, sechzig}, true},
    };
    for (const auto& f : faelle) {
        const core::WriteResult r = core::guardWrite([&] {
            conn().execute(f.sql, f.binds);
            return core::WriteResult::saved();
        });
        EXPECT_EQ(r.isRefused(), f.refused) << f.sql << ": " << r.message.toStdString();
        if (f.refused) {
            EXPECT_EQ(r.field, "Klasse");
            EXPECT_FALSE(r.message.contains("Klasse")) << r.message.toStdString();
        }
    }
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO033").toInt(), 1);
    EXPECT_EQ(conn().scalar("SELECT Klasse FROM VAKO033 WHERE LfdNr=1").toString(), "Rutschen");
}

// Rows written together are each checked, whatever their shape and place among the others; a refused one
// sends nothing.
TEST_F(Schreiben, RowsWrittenTogetherAreEachChecked) {
    const QString sechzig(60, 'k');
    const Record gut{{"Mandant", 1}, {"LfdNr", 1}, {"Klasse", "Wippen"}};
    const Record andereForm{{"Mandant", 1}, {"Klasse", "Rutschen"}, {"LfdNr", 2}};
    const QList<QList<Record>> faelle{
        {gut, Record{{"Mandant", 1}, {"LfdNr", 2}, {"Klasse", sechzig}}},
        {gut, andereForm, Record{{"Mandant", 1}, {"Klasse", sechzig}, {"LfdNr", 3}}},
        {gut, andereForm, Record{{"Mandant", 1}, {"LfdNr", 3}, {"Klasse", sechzig}}},
    };
    for (const QList<Record>& zeilen : faelle) {
        const core::WriteResult r = core::guardWrite([&] {
            core::insertRecords(conn(), "VAKO033", zeilen);
            return core::WriteResult::saved();
        });
        EXPECT_TRUE(r.isRefused()) << zeilen.size() << " rows: " << r.message.toStdString();
        EXPECT_EQ(r.field, "Klasse");
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO033").toInt(), 0);
    }
}

namespace {
// The field a statement's check refuses, "" when it passes.
std::string abgelehnt(const QString& sql, const QVariantList& binds, QString* meldung = nullptr) {
    try {
        core::pruefeAnweisung(sql, binds);
        return {};
    } catch (const core::FieldRefused& e) {
        if (meldung) *meldung = e.message();
        return e.field().toStdString();
    }
}
} // namespace

// Each bound value is checked against the column it is stored into, as a Record of it would be (same
// field, same message); literals, function arguments and conditions are not. Each statement twice: read
// anew, then remembered.
TEST(Feldwerte, StatementsAreCheckedWhereEachValueIsStored) {
    const QString sechzig(60, 'k');   // Klasse holds 50, ObjektKlasse 20
    const struct { const char* sql; QVariantList binds; const char* field; int an; const char* table; } faelle[] = {
        {"INSERT INTO VAKO033 (Mandant, LfdNr, Klasse) VALUES (?, ?, ?)", {1, 2, sechzig}, "Klasse", 2},
        {"INSERT INTO VAKO033 (Mandant, LfdNr, Klasse) VALUES (?, ?, ?)", {1, 2, "Wippen"}, nullptr},
        // every row of a multi-row INSERT, rows alike or not
        {"INSERT INTO VAKO033 (Mandant,LfdNr,Klasse) VALUES (?,?,?),(?,?,?),(?,?,?)", {1, 2, "a", 1, 3, "b", 1, 4, sechzig}, "Klasse", 8},
        {"INSERT INTO VAKO033 (Mandant,LfdNr,Klasse) VALUES (?,?,?),(?,?,?),(?,?,?)", {1, 2, "a", 1, 3, "b", 1, 4, "c"}, nullptr},
        {"INSERT INTO VAKO033 (Mandant, Klasse) VALUES (1, 'a'), (?, ?)", {1, sechzig}, "Klasse", 1},
        {"insert into VAKO033 (Mandant, Klasse) values (1, ?) , ( 2 , ? ) RETURNING LfdNr", {"a", sechzig}, "Klasse", 1},
        {"INSERT INTO VAKO033 (Mandant, Klasse) VALUES (?, ?), (?)", {1, sechzig, 2}, nullptr},   // the engine's to refuse
        // literals with commas, parentheses and '?' bind nothing
        {"INSERT INTO VAKO033 (Klasse, ObjektKlasse) VALUES ('a,(b?', ?)", {sechzig}, "ObjektKlasse", 0},
        {"UPDATE VAKO033 SET ObjektBezeichnung='x, Klasse=?)', Klasse=? WHERE LfdNr=?", {sechzig, 1}, "Klasse", 0},
        // a function's argument is not what its column stores; the values after it are checked
        {"INSERT INTO VAKO033 (Mandant, Klasse, ObjektKlasse) VALUES (?, UPPER(?), ?)", {1, sechzig, "kurz"}, nullptr},
        {"INSERT INTO VAKO033 (Mandant, Klasse, ObjektKlasse) VALUES (?, UPPER(?), ?)", {1, "kurz", sechzig}, "ObjektKlasse", 2},
        // conditions are not stored; names without regard to case
        {"UPDATE VAKO033 SET Klasse=? WHERE Klasse=? OR ObjektKlasse=?", {"Wippen", sechzig, sechzig}, nullptr},
        {"UPDATE VAKO033 SET klasse = ? WHERE LfdNr=?", {sechzig, 1}, "klasse", 0},
        {"UPDATE VAKO060 SET Betrag=? WHERE LfdNr=?", {"99999999999999.99", 1}, "Betrag", 0, "VAKO060"},
        {"UPDATE VAKO_7.VAKO020_17 SET Befund1=? WHERE LfdNr=?", {QString(1001, 'x'), 1}, "Befund1", 0, "VAKO_7.VAKO020_17"},
        // unknown tables and columns pass, the known columns beside them do not
        {"INSERT INTO Unbekannt (Klasse) VALUES (?)", {sechzig}, nullptr},
        {"INSERT INTO VAKO033 (KeineSpalte, Klasse) VALUES (?, ?)", {sechzig, sechzig}, "Klasse", 1},
        {"SELECT Klasse FROM VAKO033 WHERE Klasse=?", {sechzig}, nullptr},
    };
    for (const auto& f : faelle)
        for (int mal = 0; mal < 2; ++mal) {
            QString meldung;
            EXPECT_EQ(abgelehnt(f.sql, f.binds, &meldung), f.field ? f.field : "") << f.sql;
            if (!f.field) continue;
            const QString table = f.table ? f.table : "VAKO033";
            const auto erwartet = core::wertPasstNicht(table, Record{{f.field, f.binds.at(f.an)}});
            ASSERT_TRUE(erwartet) << f.sql;
            EXPECT_EQ(meldung.toStdString(), erwartet->message().toStdString()) << f.sql;
        }
}

// A remembered statement checks the values of each call, also once others pushed it out, and while
// other threads read and remember theirs.
TEST(Feldwerte, ARememberedStatementChecksEachCallsValues) {
    const QString sechzig(60, 'k');
    const QString sql = "INSERT INTO VAKO033 (Mandant,LfdNr,Klasse) VALUES (?,?,?),(?,?,?)";
    const auto andere = [&](int runde, int bis) {
        int falsch = 0;
        for (int i = 0; i < bis; ++i) {
            const bool lang = (i + runde) % 2;
            if (abgelehnt(QString("UPDATE VAKO033 SET Klasse=? WHERE LfdNr=%1").arg(i), {lang ? sechzig : "a"}) != (lang ? "Klasse" : ""))
                ++falsch;
        }
        return falsch;
    };
    for (int runde = 0; runde < 2; ++runde) {
        EXPECT_EQ(abgelehnt(sql, {1, 1, "a", 1, 2, "b"}), "");
        EXPECT_EQ(abgelehnt(sql, {1, 1, "a", 1, 2, sechzig}), "Klasse");
        EXPECT_EQ(abgelehnt(sql, {1, 1, sechzig, 1, 2, "b"}), "Klasse");
        EXPECT_EQ(abgelehnt(sql, {1, 1, "a", 1, 2, "b"}), "");
        EXPECT_EQ(andere(runde, 300), 0);
    }
    std::atomic<int> falsch = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int runde = 0; runde < 3; ++runde) falsch += andere(t + runde, 300);
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(falsch, 0);
}

// Changes go through one routine: checked, stamped, and never without a condition.
TEST_F(Schreiben, UpdateRowsChecksStampsAndNeedsACondition) {
    core::insertRecord(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", 1}, {"ObjektStandort", "Nord"}});
    const db::Conditions eins = db::Conditions(conn().dialect()).equals("LfdNr", 1);
    EXPECT_EQ(core::updateRows(dm(), "VAKO010", Record{{"ObjektStandort", "Süd"}}, eins), 1);
    const db::Row r = *conn().first("SELECT * FROM VAKO010 WHERE LfdNr=1");
    EXPECT_EQ(r.str("ObjektStandort"), "Süd");
    EXPECT_EQ(r.str("AendKenn"), dm().GlNKz);
    EXPECT_TRUE(r.dateTime("AendDat").isValid());

    EXPECT_THROW(core::updateRows(dm(), "VAKO010", Record{{"ObjektStandort", QString(81, 's')}}, eins), core::FieldRefused);
    EXPECT_THROW(core::updateRows(dm(), "VAKO010", Record{{"ObjektStandort", "alle"}}, db::Conditions(conn().dialect())), db::DbError);
    EXPECT_EQ(conn().scalar("SELECT ObjektStandort FROM VAKO010 WHERE LfdNr=1").toString(), "Süd");
}

// Amounts come back exactly on every engine, whichever way they are read; PostgreSQL's own arithmetic
// keeps all of its digits.
TEST_F(Schreiben, AmountsAreReadWithoutPassingThroughADouble) {
    core::insertRecord(conn(), "VAKO015", Record{{"Mandant", 1}, {"LfdNr", 1}, {"Betrag", "9999999999999.99"}});
    const auto d = platform::Decimal::fromString("9999999999999.99");
    const QString sql = "SELECT Betrag FROM VAKO015 WHERE LfdNr=1";
    EXPECT_EQ(platform::Decimal::fromDb(conn().select(sql).first().value("Betrag"), 2), *d);
    EXPECT_EQ(platform::Decimal::fromDb(conn().first(sql)->value("Betrag"), 2), *d);
    EXPECT_EQ(platform::Decimal::fromDb(conn().scalar(sql), 2), *d);
    if (conn().engine() != db::Engine::PostgreSQL) return;
    const QString summe = "SELECT CAST(? AS NUMERIC(18,2)) + CAST(? AS NUMERIC(18,2)) AS s";
    const auto erwartet = platform::Decimal::fromString("99999999999999.99");
    EXPECT_EQ(platform::Decimal::fromDb(conn().first(summe, {"99999999999999.98", "0.01"})->value("s"), 2), *erwartet);
    EXPECT_EQ(platform::Decimal::fromDb(conn().scalar(summe, {"99999999999999.98", "0.01"}), 2), *erwartet);
}

// The columns a row is found by hold what a key may hold, whichever door writes them (a Record, rows
// written together, a statement by hand): a blank look-alike, a blank letter, a control or an invisible
// character is refused naming field and character, with nothing written. A key left as read is not judged.
TEST_F(Schreiben, AKeyColumnRefusesBlankLookAlikesWhicheverDoorWritesIt) {
    const struct { const char* table; const char* column; const char* caption; const char* text; } spalten[] = {
        {"VAKO001", "KdNr", "Kunden-Nr.", "Name1"}, {"VAKO022", "Konto", "Konto", "KontoBez"}, {"VAKO046", "ArtNr", "Artikel-Nr.", "Text"}};
    const char32_t zeichen[] = {0xA0, 0x202F, 0x2007, 0x2002, 0x3000, 0x3164, 0x2800, 0x01, 0x85, 0x200B};
    for (const auto& s : spalten) {
        SCOPED_TRACE(s.table);
        const QString insert = QStringLiteral("INSERT INTO %1 (LfdNr, %2) VALUES (?, ?)").arg(s.table, s.column);
        for (const char32_t c : zeichen) {
            const QString key = QStringLiteral("K") + QString::fromUcs4(&c, 1) + QStringLiteral("1");
            const QString code = QStringLiteral("U+") + QString::number(uint(c), 16).toUpper().rightJustified(4, u'0');
            const std::function<void()> tueren[] = {
                [&] { core::insertRecord(conn(), s.table, Record{{"LfdNr", 1}, {s.column, key}}); },
                [&] {
                    QList<Record> recs{Record{{s.column, "K 2"}}, Record{{s.column, key}}};
                    core::wirfWennNichtGespeichert(core::postRows(dm(), s.table, recs));
                },
                [&] { conn().execute(insert, {1, key}); },
            };
            for (const auto& schreibe : tueren) {
                const core::WriteResult r = core::guardWrite([&] {
                    schreibe();
                    return core::WriteResult::saved(1);
                });
                ASSERT_TRUE(r.isRefused()) << code.toStdString() << ": " << r.message.toStdString();
                EXPECT_EQ(r.field, s.column);
                EXPECT_TRUE(r.message.contains(QStringLiteral("Feld \"%1\" enthält %2").arg(QString::fromUtf8(s.caption), code)))
                    << r.message.toStdString();
            }
        }
        EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + s.table).toInt(), 0);
        // the ASCII blank is a key's blank; a key stored before the rule, left as read, saves its row
        core::insertRecord(conn(), s.table, Record{{"LfdNr", 1}, {s.column, "K 1"}});
        {
            const core::WerteGeprueft alt;
            conn().execute(insert, {2, QStringLiteral("K\u00A01")});
        }
        const db::Row row = *conn().first(QStringLiteral("SELECT * FROM %1 WHERE LfdNr=?").arg(s.table), {2});
        core::GelesenerSatz gelesen{Record::fromRow(row), {}};
        Record rec = Record::fromRow(row);
        rec.set(s.text, "neu");
        const core::WriteResult r = core::postEdit(dm(), s.table, rec, gelesen);
        EXPECT_TRUE(r.ok()) << r.message.toStdString();
        rec.set(s.column, QStringLiteral("K\u00A03"));
        EXPECT_TRUE(core::postEdit(dm(), s.table, rec, gelesen).message.contains("U+00A0")) << "typed anew, it is judged";
    }
}
