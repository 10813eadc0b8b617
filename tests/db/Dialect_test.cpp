#include "db/Connection.h"
#include "support/TestDb.h"

using namespace db;

class CaseFolding : public testsupport::DbTest {};

// The search finds the same rows on both engines, whichever way the typed text and the stored one
// are written.
TEST_F(CaseFolding, SearchIgnoresCaseOfUmlautsAndKeepsWildcardsEscaped) {
    conn().exec("CREATE TABLE VAKO001 (LfdNr INTEGER, SuchName VARCHAR(30))");
    const QStringList names = {"Müller", "MÜLLER", "mueller", "Straße", "STRASSE", "Ærø Bad", "100% Spiel", "a_b", "axb", "Öl"};
    for (int i = 0; i < names.size(); ++i)
        conn().execute("INSERT INTO VAKO001 (LfdNr, SuchName) VALUES (?, ?)", {i + 1, names[i]});
    struct Case { QString pattern; QList<int> found; };
    const Case cases[] = {
        {"MÜLL%", {1, 2}},
        {"müll%", {1, 2}},
        {"mÜlLeR", {1, 2}},
        {"MUELLER", {3}},
        {"%straße%", {4}},
        {"STRASSE", {5}},
        {"%RØ%", {6}},
        {"æ%", {6}},
        {"ö_", {10}},
        {Dialect::likeEscape("100%") + "%", {7}},
        {Dialect::likeEscape("A_B"), {8}},
        {"A_B", {8, 9}},
    };
    for (const Case& c : cases) {
        QList<int> got;
        for (const Row& r : conn().select("SELECT LfdNr FROM VAKO001 WHERE " + conn().dialect().likeCI("SuchName") + " ORDER BY LfdNr", {c.pattern}))
            got << r.toInt("LfdNr");
        EXPECT_EQ(got, c.found) << c.pattern.toStdString();
    }
}

// SQLite's fold takes a short path for most texts: it must give what Qt's per-character fold gives.
TEST_F(CaseFolding, ShortPathFoldsAsQtDoes) {
    if (conn().engine() != Engine::SQLite) GTEST_SKIP() << "PostgreSQL folds with its own upper()";
    const QStringList texts = {"", "abc xyz", "äöüß àáâãåæçèéêëìíîïðñòóôõøùúûýþ", "ÄÖÜ ÀÞ", "÷×", "ÿvonne", "µm", "¡ª«º¿",
                               "Ǆ ǅ ǆ", "ĳ œ ł", "Σίσυφος", "δ😀x", "a\u0308b"};
    for (const QString& t : texts) {
        QString want = t;
        for (QChar& c : want) c = c.toUpper();
        EXPECT_EQ(conn().scalar("SELECT qv_upper(?)", {t}).toString(), want) << t.toStdString();
    }
}
