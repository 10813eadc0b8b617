#include "core/Feldlaenge.h"
#include "core/Record.h"
#include "core/WriteResult.h"
#include "db/Connection.h"
#include "support/VakoDb.h"

#include <gtest/gtest.h>
#include <functional>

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
        {"VAKO060", "Betrag", "99999999999999.99", true},
        {"VAKO060", "Betrag", "-99999999999999.99", true},
        {"VAKO060", "Betrag", "100000000000000", false},
        {"VAKO060", "Betrag", "99999999999999.995", false},   // rounds beyond
        {"VAKO060", "Betrag", 1.0e15, false},
        {"VAKO060", "Betrag", "1e400", false},
        {"VAKO060", "ReNr", qint64(2147483647), true},
        {"VAKO060", "ReNr", qint64(2147483648), false},
        {"VAKO060", "KeineSpalte", QString(5000, 'x'), true},
        {"Unbekannt", "Text", QString(5000, 'x'), true},
    };
    for (const auto& f : faelle) {
        const auto r = core::wertPasstNicht(f.table, Record{{"LfdNr", 1}, {f.field, f.value}});
        EXPECT_EQ(!r.has_value(), f.passt) << f.table << "." << f.field;
        if (r) EXPECT_EQ(r->field(), f.field);
    }
}

TEST(Feldwerte, TypedNumbersGetTheirColumnsWidth) {
    EXPECT_EQ(core::zahlBreite("VAKO060", "Betrag"), QString("-99.999.999.999.999,99").size());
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
    EXPECT_EQ(zuLang.message, core::zuLangMeldung("Name1", 50));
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
