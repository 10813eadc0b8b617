#include "core/SchreibPruefung.h"

#include "core/DataModule.h"
#include "core/Feldlaenge.h"
#include "core/Record.h"
#include "core/Vako_Tables.h"
#include "core/Verweise.h"
#include "db/Connection.h"
#include "support/OrphanCheck.h"
#include "support/Testaufbau.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"
#include "support/ZweiterArbeitsplatz.h"

#include <gtest/gtest.h>

using core::Record;

namespace {

class SchreibPruefung : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        core::insertRecord(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", 7}, {"Gruppe", 7}, {"ObjektArt", 1}});
    }
    int zeilen() { return conn().scalar("SELECT COUNT(*) FROM VAKO017").toInt(); }
    // rows whose link names row `nr`
    int zeilenMit(int nr) { return conn().scalar("SELECT COUNT(*) FROM VAKO017 WHERE LfdNr_VAKO010=?", {nr}).toInt(); }
};

// "" when the statement ran, else what refused it.
std::string fehler(const std::function<void()>& f) {
    try {
        f();
    } catch (const db::DbError& e) {
        return e.message().isEmpty() ? std::string("refused") : e.message().toStdString();
    }
    return {};
}

} // namespace

// Every shape that stores a link is read as the engine stores it or refused: with the number of a row that
// is missing (99999) nothing is written; a shape that is read writes the number of a row that is there (7),
// one the check cannot read is refused with it too, naming the statement.
TEST_F(SchreibPruefung, EveryShapeThatStoresALinkIsReadOrRefused) {
    core::insertRecord(conn(), "VAKO017", Record{{"Mandant", 1}, {"LfdNr", 1}, {"LfdNr_VAKO010", 7}});
    const bool pg = conn().engine() == db::Engine::PostgreSQL;
    struct Fall {
        const char* sql;
        QVariantList fehlt, da;   // binds naming the missing and the present row
        bool gelesen;             // false: refused either way
    };
    const Fall faelle[] = {
        {"INSERT INTO VAKO017 (LfdNr, LfdNr_VAKO010) VALUES (?, ?)", {41, 99999}, {41, 7}, true},
        {"INSERT INTO \"vako017\" (\"lfdnr\", \"lfdnr_vako010\") VALUES (?, ?)", {41, 99999}, {41, 7}, true},
        {"/* Kommentar */ INSERT INTO VAKO017 (LfdNr, LfdNr_VAKO010) VALUES (?, ?)", {41, 99999}, {41, 7}, true},
        {"-- Kommentar\nINSERT INTO VAKO017 (LfdNr, LfdNr_VAKO010) VALUES (?, ?)", {41, 99999}, {41, 7}, true},
        {"INSERT INTO VAKO017 (LfdNr, LfdNr_VAKO010) VALUES (?, ?) ON CONFLICT DO NOTHING", {41, 99999}, {41, 7}, true},
        {"INSERT INTO VAKO017 (LfdNr, LfdNr_VAKO010) VALUES (?, ?) RETURNING LfdNr", {41, 99999}, {41, 7}, true},
        {"INSERT INTO VAKO017 (LfdNr, LfdNr_VAKO010) SELECT CAST(? AS INTEGER), CAST(? AS INTEGER)", {41, 99999}, {41, 7}, true},
        {"INSERT INTO VAKO017 (LfdNr, LfdNr_VAKO010) SELECT CAST(? AS INTEGER), LfdNr + CAST(? AS INTEGER) FROM VAKO010", {41, 99992}, {41, 0}, true},
        {"INSERT INTO VAKO017 (LfdNr, LfdNr_VAKO010) SELECT CAST(? AS INTEGER), LfdNr_VAKO010 + CAST(? AS INTEGER) FROM VAKO017 WHERE LfdNr=1",
         {41, 99992}, {41, 0}, true},
        {"UPDATE VAKO017 SET LfdNr_VAKO010=? WHERE LfdNr=?", {99999, 1}, {7, 1}, true},
        {"UPDATE \"vako017\" SET \"lfdnr_vako010\"=? WHERE LfdNr=?", {99999, 1}, {7, 1}, true},
        {"UPDATE VAKO017 AS t SET LfdNr_VAKO010=? WHERE t.LfdNr=?", {99999, 1}, {7, 1}, true},
        // numbers in the text (%1), with values bound or none
        {"INSERT INTO VAKO017 (LfdNr, LfdNr_VAKO010) VALUES (?, %1)", {41}, {41}, true},
        {"INSERT INTO VAKO017 (LfdNr, LfdNr_VAKO010) VALUES (41, '%1')", {}, {}, true},
        {"UPDATE VAKO017 SET LfdNr_VAKO010=%1", {}, {}, true},
        // shapes the check cannot read
        {"INSERT INTO VAKO017 VALUES (?, ?)", {41, 99999}, {41, 7}, false},
        {"INSERT INTO VAKO017 (LfdNr, LfdNr_VAKO010) VALUES (?, COALESCE(?, 0))", {41, 99999}, {41, 7}, false},
        {"INSERT INTO VAKO017 (LfdNr, LfdNr_VAKO010) VALUES (?, CAST(? AS INTEGER))", {41, 99999}, {41, 7}, false},
        {"INSERT INTO VAKO017 (LfdNr, LfdNr_VAKO010) VALUES (?, ? + 0)", {41, 99999}, {41, 7}, false},
        {"UPDATE VAKO017 SET LfdNr_VAKO010=LfdNr_VAKO010+99992 WHERE LfdNr=?", {1}, {1}, false},
        {"WITH n(x) AS (SELECT 99999) INSERT INTO VAKO017 (LfdNr, LfdNr_VAKO010) SELECT 41, x FROM n", {}, {}, false},
        {"INSERT INTO VAKO017 (LfdNr, LfdNr_VAKO010) VALUES (?, ?) ON CONFLICT (LfdNr) DO UPDATE SET LfdNr_VAKO010=excluded.LfdNr_VAKO010",
         {1, 99999}, {1, 7}, false},
        {"INSERT OR REPLACE INTO VAKO017 (LfdNr, LfdNr_VAKO010) VALUES (?, ?)", {41, 99999}, {41, 7}, false},
        {"REPLACE INTO VAKO017 (LfdNr, LfdNr_VAKO010) VALUES (?, ?)", {41, 99999}, {41, 7}, false},
        {"INSERT INTO VAKO017 (LfdNr, LfdNr_VAKO010) VALUES (:a, :b)", {41, 99999}, {41, 7}, false},
        {"INSERT INTO VAKO017 (LfdNr, LfdNr_VAKO010) VALUES (?1, ?2)", {41, 99999}, {41, 7}, false},
        {"INSERT INTO VAKO017 (LfdNr, /* ? */ LfdNr_VAKO010) VALUES (?, ?)", {41, 99999}, {41, 7}, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.sql);
        // constants in the text are the case itself
        const auto text = [&](int n) { return testsupport::testaufbau(QString(f.sql).contains("%1") ? QString(f.sql).arg(n) : QString(f.sql)); };
        const std::string abgelehnt = fehler([&] { conn().execute(text(99999), f.fehlt); });
        EXPECT_FALSE(abgelehnt.empty());
        EXPECT_EQ(zeilen(), 1) << "nothing written";
        EXPECT_EQ(zeilenMit(7), 1) << "nothing changed";
        const std::string da = fehler([&] { conn().execute(text(7), f.da); });
        if (f.gelesen) {
            EXPECT_EQ(da, "");
        } else {
            EXPECT_NE(da.find("nicht geprüft werden"), std::string::npos) << da;
            EXPECT_EQ(zeilen(), 1) << "nothing written";
        }
        conn().execute("DELETE FROM VAKO017 WHERE LfdNr<>?", {1});
        conn().execute("UPDATE VAKO017 SET LfdNr_VAKO010=? WHERE LfdNr=1", {7});
    }
    // numbers given as text: SQLite stores '99999.0' and '9.9999e4' in an integer column as 99999
    for (const QVariant& text : {QVariant("99999.0"), QVariant("9.9999e4"), QVariant(99999.0), QVariant("7.5"), QVariant("sieben")}) {
        SCOPED_TRACE(text.toString().toStdString());
        EXPECT_FALSE(fehler([&] { conn().execute("INSERT INTO VAKO017 (LfdNr, LfdNr_VAKO010) VALUES (?, ?)", {41, text}); }).empty());
        EXPECT_FALSE(fehler([&] { conn().execute("UPDATE VAKO017 SET LfdNr_VAKO010=? WHERE LfdNr=1", {text}); }).empty());
        EXPECT_EQ(zeilen(), 1);
        EXPECT_EQ(zeilenMit(7), 1);
    }
    if (!pg) {
        EXPECT_EQ(fehler([&] { conn().execute("UPDATE VAKO017 SET LfdNr_VAKO010=? WHERE LfdNr=1", {"7.0"}); }), "");
    }
    EXPECT_EQ(fehler([&] { conn().execute("INSERT INTO VAKO017 (LfdNr, LfdNr_VAKO010) VALUES (?, NULL), (?, 0)", {41, 42}); }), "")
        << "values that name nothing";
}

// A column that no link's check reads takes any value; reads, schema statements and tables outside the
// schema are not judged.
TEST_F(SchreibPruefung, ColumnsNoLinkReadsAndStatementsWithoutRowsPass) {
    EXPECT_EQ(fehler([&] { conn().execute(testsupport::testaufbau("INSERT INTO VAKO033 (Mandant, LfdNr, Klasse) VALUES (?, COALESCE(?, 0), 'x')"), {1, 5}); }), "");
    EXPECT_EQ(fehler([&] { conn().execute("WITH n(x) AS (SELECT LfdNr FROM VAKO010) SELECT COUNT(*) FROM n"); }), "");
    EXPECT_EQ(fehler([&] { conn().execute("CREATE TABLE Probe (LfdNr_VAKO010 INTEGER)"); }), "");
    EXPECT_EQ(fehler([&] { conn().execute(testsupport::testaufbau("INSERT INTO Probe (LfdNr_VAKO010) VALUES (99999)")); }), "");
}

// A change of a column that decides what a link means checks the link as it then stands: the order's client
// number with the provider's database cleared, a record-card entry's class number with the catalogue marker
// changed. Each refused while the row it comes to name is missing, written once it is there.
TEST_F(SchreibPruefung, AChangeOfALinksConditionChecksTheLinkAsItThenStands) {
    struct Fall {
        const char *tabelle, *spalte;
        Record zeile;
        QVariant neu;
        const char *ziel, *nennt;
    };
    const Fall faelle[] = {
        {"VAKO061", "DLDBNr", Record{{"LfdNr", 1}, {"ANAG_LfdNr", 99999}, {"DLDBNr", "5"}}, QVariant(QString()), "VAKO001", "VAKO061.ANAG_LfdNr"},
        {"VAKO061", "DLDBNr", Record{{"LfdNr", 1}, {"ANAG_LfdNr", 99999}, {"DLDBNr", "5"}}, QVariant(), "VAKO001", "VAKO061.ANAG_LfdNr"},
        {"VAKO011", "Zuordnung1", Record{{"LfdNr", 1}, {"LfdNr_VAKO030", 99999}, {"Zuordnung1", "MATERIAL"}}, QVariant(QString()), "VAKO030",
         "VAKO011.LfdNr_VAKO030"},
        {"VAKO091", "Zuordnung1", Record{{"LfdNr", 1}, {"LfdNr_VAKO030", 99999}}, QVariant("Material"), "VAKO058", "VAKO091.LfdNr_VAKO030"},
    };
    for (const Fall& f : faelle)
      for (const bool konstant : {false, true}) {
        // the new value bound, or written into the statement as a constant
        const QString wert = !konstant ? QString("?") : f.neu.isNull() ? QString("NULL") : "'" + f.neu.toString() + "'";
        const QString setzen = testsupport::testaufbau(QString("UPDATE %1 SET %2=%3 WHERE LfdNr=?").arg(f.tabelle, f.spalte, wert));
        const QVariantList werte = konstant ? QVariantList{1} : QVariantList{f.neu, 1};
        const QString lesen = QString("SELECT %2 FROM %1").arg(f.tabelle, f.spalte);
        SCOPED_TRACE(setzen.toStdString());
        conn().execute(QString("DELETE FROM %1").arg(f.tabelle));
        conn().execute(QString("DELETE FROM %1 WHERE LfdNr=?").arg(f.ziel), {99999});
        // the row of the other catalogue, which the entry names until the marker changes
        if (QString(f.ziel) != "VAKO001") testsupport::zeilenDa(conn(), QString(f.ziel) == "VAKO058" ? "VAKO030" : "VAKO058", {99999});
        Record zeile = f.zeile;
        zeile.set("Mandant", 1);
        core::insertRecord(conn(), f.tabelle, zeile);
        const QVariant alt = conn().scalar(lesen);
        const std::string abgelehnt = fehler([&] { conn().execute(setzen, werte); });
        EXPECT_NE(abgelehnt.find(std::string(f.nennt) + " nennt den Datensatz 99999"), std::string::npos) << abgelehnt;
        EXPECT_EQ(conn().scalar(lesen), alt) << "nothing changed";
        testsupport::zeilenDa(conn(), f.ziel, {99999});
        EXPECT_EQ(fehler([&] { conn().execute(setzen, werte); }), "");
        conn().execute(QString("DELETE FROM %1").arg(f.tabelle));
    }
    // an INSERT with the condition's column as a constant: the link is judged by it
    conn().execute("DELETE FROM VAKO001 WHERE LfdNr=?", {99999});
    const QString auftrag = testsupport::testaufbau("INSERT INTO VAKO061 (Mandant, LfdNr, ANAG_LfdNr, DLDBNr) VALUES (?, ?, ?, %1)");
    EXPECT_NE(fehler([&] { conn().execute(auftrag.arg("''"), {1, 2, 99999}); }).find("VAKO061.ANAG_LfdNr"), std::string::npos);
    EXPECT_EQ(fehler([&] { conn().execute(auftrag.arg("'5'"), {1, 3, 99999}); }), "") << "a provider's number";
    EXPECT_NE(fehler([&] { conn().execute(auftrag.arg("'5'), (?, ?, ?, ''"), {1, 4, 99999, 1, 5, 99999}); }).find("nicht geprüft werden"),
              std::string::npos) << "rows that differ in it";
}

namespace {
// A value for each column a link's condition reads, so that the link holds for the row.
QVariant erfuellt(const core::Verweis& v, const QString& merkmal) {
    if (merkmal.compare("Zuordnung1", Qt::CaseInsensitive) == 0) return v.ziel == "VAKO058" ? QStringLiteral("MATERIAL") : QString();
    if (merkmal.compare("SA_2", Qt::CaseInsensitive) == 0) return QStringLiteral("Hinweis_Befund");
    if (merkmal.compare("TabName", Qt::CaseInsensitive) == 0) return QStringLiteral("VAKO006");
    return {};
}

// The value that names row `n` of the target of `v` (by its key).
QVariant wertFuer(const core::Verweis& v, int n) {
    const db::TableDef* ziel = core::vakoTable(v.ziel);
    const db::ColumnDef* k = ziel ? ziel->column(core::verweisSchluessel(v)) : nullptr;
    if (v.text || (k && k->type == db::ColumnType::Varchar)) return QString::number(n);
    return n;
}
} // namespace

// For every link of the registry: a raw DELETE of the row it names is refused, naming the link, and deletes
// nothing; the DELETE of a row nothing names passes.
TEST_F(SchreibPruefung, ARawDeletionOfANamedRowIsRefusedForEveryLink) {
    int geprueft = 0;
    for (const core::Verweis& v : core::verweise()) {
        if (!conn().tableExists(v.tabelle) || !conn().tableExists(v.ziel)) continue;
        SCOPED_TRACE((v.tabelle + "." + v.spalte + " -> " + v.ziel).toStdString());
        const QString schluessel = core::verweisSchluessel(v);
        for (const int n : {7, 8})
            if (!conn().first("SELECT 1 FROM " + v.ziel + " WHERE LfdNr=?", {n})) {
                if (schluessel == "LfdNr") conn().execute("INSERT INTO " + v.ziel + " (LfdNr) VALUES (?)", {n});
                else conn().execute("INSERT INTO " + v.ziel + " (LfdNr, " + schluessel + ") VALUES (?, ?)", {n, wertFuer(v, n)});
            }
        Record halter{{v.spalte, wertFuer(v, 7)}};
        const db::TableDef* def = core::vakoTable(v.tabelle);
        if (def && def->column("LfdNr") && !def->hasIdentity()) halter.set("LfdNr", 41);
        for (const QString& m : v.merkmale)
            if (m.compare(v.spalte, Qt::CaseInsensitive) != 0) halter.set(m, erfuellt(v, m));
        core::insertRecord(conn(), v.tabelle, halter);
        const QString loeschen = "DELETE FROM " + v.ziel + " WHERE LfdNr=?";
        const std::string abgelehnt = fehler([&] { conn().execute(loeschen, {7}); });
        EXPECT_NE(abgelehnt.find((v.tabelle + "." + v.spalte).toStdString()), std::string::npos) << abgelehnt;
        EXPECT_TRUE(conn().first("SELECT 1 FROM " + v.ziel + " WHERE LfdNr=?", {7}).has_value()) << "nothing deleted";
        EXPECT_EQ(fehler([&] { conn().execute(loeschen, {8}); }), "");
        EXPECT_FALSE(conn().first("SELECT 1 FROM " + v.ziel + " WHERE LfdNr=?", {8}).has_value());
        // the holding row first, then what it named
        conn().execute("DELETE FROM " + v.tabelle + " WHERE " + core::verweisWhere(v).section(" AND (", 0, 0), {wertFuer(v, 7)});
        EXPECT_EQ(fehler([&] { conn().execute(loeschen, {7}); }), "") << "nothing names it any more";
        ++geprueft;
    }
    EXPECT_GT(geprueft, 60);
}

// A deletion deletes rows with what names them in one statement, the rows of a tree together; a DELETE the
// check cannot read is refused when links name the table.
TEST_F(SchreibPruefung, DeletionsOfRowsTogetherAndUnreadableDeletions) {
    core::insertRecord(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", 8}, {"Gruppe", 7}, {"ObjektArt", 2}});
    EXPECT_NE(fehler([&] { conn().execute("DELETE FROM VAKO010 WHERE LfdNr=?", {7}); }).find("VAKO010.Gruppe"), std::string::npos)
        << "the object names its playground";
    EXPECT_EQ(fehler([&] { conn().execute("DELETE FROM VAKO010 WHERE Gruppe=?", {7}); }), "") << "the playground with its objects";
    core::insertRecord(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", 7}, {"Gruppe", 7}, {"ObjektArt", 1}});
    // a name for the table is read as the table
    core::insertRecord(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", 8}, {"Gruppe", 7}, {"ObjektArt", 2}});
    EXPECT_NE(fehler([&] { conn().execute("DELETE FROM VAKO010 AS o WHERE o.LfdNr=?", {7}); }).find("VAKO010.Gruppe"), std::string::npos);
    EXPECT_NE(fehler([&] { conn().execute("DELETE FROM VAKO010 o WHERE o.LfdNr=?", {7}); }).find("VAKO010.Gruppe"), std::string::npos);
    EXPECT_TRUE(conn().first("SELECT 1 FROM VAKO010 WHERE LfdNr=?", {7}).has_value());
    for (const char* sql : {"DELETE FROM VAKO010 AS h WHERE h.LfdNr=7", "DELETE FROM ONLY VAKO010 WHERE LfdNr=7",
                            "DELETE FROM VAKO010 WHERE LfdNr=:n", "DELETE FROM VAKO010 USING VAKO001 WHERE VAKO010.LfdNr=7"}) {
        EXPECT_NE(fehler([&] { conn().execute(sql); }).find("nicht geprüft werden"), std::string::npos) << sql;
        EXPECT_TRUE(conn().first("SELECT 1 FROM VAKO010 WHERE LfdNr=?", {7}).has_value()) << sql;
    }
}

// A writer holds the row its link names until it commits, also a write outside any transaction (it gets one
// of its own around its look-up and itself); a raw deletion takes its rows as a deletion does, so it waits
// for the writer and then finds the writer's row: refused, nothing dangles.
TEST_F(SchreibPruefung, ADeletionWaitsForAWriterNamingItsRowAndIsRefused) {
    if (conn().engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "row locks";
    for (const bool eigeneTransaktion : {false, true}) {
        SCOPED_TRACE(eigeneTransaktion ? "inside a transaction" : "outside any transaction");
        const testsupport::OrphanCheck waisen(conn());
        testsupport::ZweiterArbeitsplatz zweiter(conn(), conn().params(), [](core::TDataModule01& ws) {
            return core::guardWrite([&] {
                ws.db().execute("DELETE FROM VAKO010 WHERE LfdNr=?", {7});
                return core::WriteResult::saved();
            });
        });
        zweiter.startetBei("verweis.gehalten");
        const QString schreiben = "INSERT INTO VAKO017 (Mandant, LfdNr, LfdNr_VAKO010) VALUES (?, ?, ?)";
        if (eigeneTransaktion) {
            db::Transaction t(conn());
            conn().execute(schreiben, {1, 1, 7});
            t.commit();
        } else {
            conn().execute(schreiben, {1, 1, 7});
        }
        const core::WriteResult geloescht = zweiter.ende();
        ASSERT_TRUE(zweiter.gestartet());
        EXPECT_FALSE(geloescht.ok());
        EXPECT_NE(geloescht.message.indexOf("VAKO017.LfdNr_VAKO010"), -1) << geloescht.message.toStdString();
        EXPECT_EQ(waisen.newOrphans(), QStringList());
        conn().execute("DELETE FROM VAKO017");
    }
}

// Every column that names an order by its number: the mark a citizen report stores there names no order,
// a number of no order is refused, saying that no row carries it.
TEST_F(SchreibPruefung, ACitizenReportsMarkNamesNoOrderInEveryOrderNumberColumn) {
    int geprueft = 0;
    int lfdNr = 900;   // one table holds two of the columns
    for (const core::Verweis& v : core::verweise()) {
        if (v.ziel != "VAKO061" || core::verweisSchluessel(v) != "AtrNrS" || !conn().tableExists(v.tabelle)) continue;
        SCOPED_TRACE((v.tabelle + "." + v.spalte).toStdString());
        const db::TableDef* def = core::vakoTable(v.tabelle);
        const auto schreiben = [&](const QString& nummer) {
            Record zeile{{v.spalte, nummer}};
            if (def && def->column("LfdNr") && !def->hasIdentity()) zeile.set("LfdNr", ++lfdNr);
            return fehler([&] { core::insertRecord(conn(), v.tabelle, zeile); });
        };
        EXPECT_EQ(schreiben(core::kMeldungAtrNr), "");
        const std::string fehlt = schreiben("1999-0001");
        EXPECT_NE(fehlt.find((v.tabelle + "." + v.spalte + " nennt den Datensatz 1999-0001").toStdString()), std::string::npos);
        EXPECT_NE(fehlt.find("kein Datensatz trägt diese Nummer"), std::string::npos) << "a typed number, no other workstation blamed";
        ++geprueft;
    }
    EXPECT_GE(geprueft, 9);
}
