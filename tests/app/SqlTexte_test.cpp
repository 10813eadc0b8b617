// Every SQL statement the program holds whole as a literal in its sources prepares against a fresh schema on
// the engine of the run: a statement that names a column or table the schema lacks is found here, not by the
// user whose window it stops. Statements are prepared, never run.
#include "db/PgRows.h"
#include "support/VakoDb.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDriver>
#include <algorithm>
#include <cctype>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace {

struct Token {
    enum Kind { Text, Word, Punct } kind;
    QString s;
    int line;
};

QChar escaped(const QString& t, qsizetype& i) {   // i at the character after the backslash; left after the escape
    const QChar c = t.at(i++);
    switch (c.unicode()) {
    case 'n': return QLatin1Char('\n');
    case 't': return QLatin1Char('\t');
    case 'r': return QLatin1Char('\r');
    case '0': return QChar(0);
    case 'x': case 'u': {
        const qsizetype start = i;
        while (i < t.size() && i - start < (c == QLatin1Char('u') ? 4 : 2) && isxdigit(t.at(i).toLatin1())) ++i;
        return QChar(t.mid(start, i - start).toUShort(nullptr, 16));
    }
    default: return c;   // \\ \" \' \?
    }
}

// A C++ source as tokens: string literals (prefixes, raw strings and suffixes such as _s read; adjacent ones
// joined into one, as the compiler joins them), words and punctuation; comments, character literals and
// numbers left out.
QList<Token> tokens(const QString& t) {
    QList<Token> out;
    int line = 1;
    qsizetype i = 0;
    const auto skipTo = [&](const QString& end) {
        const qsizetype j = t.indexOf(end, i);
        const qsizetype stop = j < 0 ? t.size() : j + end.size();
        line += int(t.mid(i, stop - i).count(QLatin1Char('\n')));
        i = stop;
    };
    const auto word = [&](qsizetype from) {
        qsizetype j = from;
        while (j < t.size() && (t.at(j).isLetterOrNumber() || t.at(j) == QLatin1Char('_'))) ++j;
        return j;
    };
    const auto addText = [&](const QString& s, int at) {
        i = word(i);   // a literal's suffix (u"..."_s)
        if (!out.isEmpty() && out.last().kind == Token::Text)
            out.last().s += s;
        else
            out.append({Token::Text, s, at});
    };
    while (i < t.size()) {
        const QChar c = t.at(i);
        if (c == QLatin1Char('\n')) {
            ++line;
            ++i;
        } else if (c.isSpace()) {
            ++i;
        } else if (t.mid(i, 2) == QLatin1String("//")) {
            skipTo(QStringLiteral("\n"));
            --i, --line;   // the line end counts as it comes
        } else if (t.mid(i, 2) == QLatin1String("/*")) {
            i += 2;
            skipTo(QStringLiteral("*/"));
        } else if (c == QLatin1Char('"')) {
            const int at = line;
            QString s;
            for (++i; i < t.size() && t.at(i) != QLatin1Char('"');)
                if (t.at(i) == QLatin1Char('\\'))
                    s += escaped(t, ++i);
                else
                    s += t.at(i++);
            ++i;
            addText(s, at);
        } else if (c == QLatin1Char('\'')) {
            for (++i; i < t.size() && t.at(i) != QLatin1Char('\'');) i += t.at(i) == QLatin1Char('\\') ? 2 : 1;
            ++i;
        } else if (c.isDigit()) {   // a number, digit separators (1'000) included
            while (i < t.size() && (t.at(i).isLetterOrNumber() || t.at(i) == QLatin1Char('.') || t.at(i) == QLatin1Char('\'') ||
                                    t.at(i) == QLatin1Char('_')))
                ++i;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            const qsizetype end = word(i);
            const QString w = t.mid(i, end - i);
            const bool quote = end < t.size() && t.at(end) == QLatin1Char('"');
            static const QStringList prefixes = {QStringLiteral("u8"), QStringLiteral("u"), QStringLiteral("U"), QStringLiteral("L")};
            if (quote && w.endsWith(QLatin1Char('R')) && (w.size() == 1 || prefixes.contains(w.chopped(1)))) {
                const qsizetype open = t.indexOf(QLatin1Char('('), end);
                const QString close = QLatin1Char(')') + t.mid(end + 1, open - end - 1) + QLatin1Char('"');
                const qsizetype stop = t.indexOf(close, open);
                const int at = line;
                const QString s = t.mid(open + 1, stop - open - 1);
                line += int(s.count(QLatin1Char('\n')));
                i = stop + close.size();
                addText(s, at);
            } else if (quote && prefixes.contains(w)) {
                i = end;   // the prefix of a literal
            } else {
                out.append({Token::Word, w, line});
                i = end;
            }
        } else {
            const QString two = t.mid(i, 2);
            const bool pair = two == QLatin1String("->") || two == QLatin1String("+=") || two == QLatin1String("::");
            out.append({Token::Punct, pair ? two : QString(c), line});
            i += pair ? 2 : 1;
        }
    }
    return out;
}

struct SqlText {
    QString file;
    int line;
    QString sql;
    QString ohneTabelle;   // a table filled in by .arg() that the collector could not name: what stands there
};

// Arguments of .arg() whose table neither they nor their file show (a parameter, a function of another
// file): the table the callers hand in.
struct ArgTabelle {
    const char* file;
    const char* arg;
    const char* table;
};
const ArgTabelle kArgTabellen[] = {
    {"core/a_ZFkt_SPP.cpp", "t", "VAKO010"},                              // Find_Root: the objects
    {"core/a_ZFkt_SPP_Auftrag.cpp", "spp::objectTable(dm)", "VAKO010"},
    {"core/a_ZFkt_SPP_Auftrag.cpp", "spp::table(dm,u_tab)", "VAKO061"},   // SQL_VAKO061_AtrStatus
    {"core/a_ZFkt_SPP_Befund.cpp", "spp::table(dm,tab_name)", "VAKO021"},   // Befund_Empfehlung
    {"core/a_ZFkt_SPP_Befund.cpp", "spp::table(dm,u_tabname020)", "VAKO020"},
};
QSet<const ArgTabelle*>& gebrauchteArgTabellen() {
    static QSet<const ArgTabelle*> s;
    return s;
}

// The table an argument of .arg() stands for: a table name written in it (tab(dm, "VAKO020")), else the
// table its variable or function was made from before in the file (const QString t020 = ...("VAKO020"),
// QString objectTable(...) { return ...("VAKO010"); }), else the one its name says (t020, k.t010, v017
// stand for VAKO020, VAKO010, VAKO017). Empty when none.
QString argTabelle(const QList<Token>& tok, qsizetype from, qsizetype to, int tiefe = 0) {
    static const QRegularExpression tabelle(QStringLiteral("^VAKO\\d{3}$"));
    static const QRegularExpression name_(QStringLiteral("^[A-Za-z_]\\w*$"));
    static const QRegularExpression kurz(QStringLiteral("^[a-z]*(\\d{3})$"));
    for (qsizetype k = from; k < to; ++k)
        if (tok.at(k).kind == Token::Text && (tabelle.match(tok.at(k).s).hasMatch() || (tiefe > 0 && name_.match(tok.at(k).s).hasMatch())))
            return tok.at(k).s;   // in a variable's or a function's own text any name ("number_block")
    QString name;   // the variable, or the function of a call
    for (qsizetype k = from; k < to && tok.at(k).s != QLatin1String("("); ++k)
        if (tok.at(k).kind == Token::Word) name = tok.at(k).s;
    if (name.isEmpty()) return {};
    // the nearest "name = ..." or definition "Type name(...)"/"Type name{...}" before, up to its ';'
    for (qsizetype k = from - 1; k >= 1 && tiefe < 3; --k) {
        if (tok.at(k).kind != Token::Word || tok.at(k).s != name || k + 2 >= tok.size()) continue;
        const QString nach = tok.at(k + 1).s;
        const bool zuweisung = nach == QLatin1String("=") && tok.at(k + 2).s != QLatin1String("=");
        const bool definition = (nach == QLatin1String("(") || nach == QLatin1String("{")) && tok.at(k - 1).kind == Token::Word &&
                                tok.at(k - 1).s != QLatin1String("return");
        if (!zuweisung && !definition) continue;
        qsizetype ende = k + 2;
        while (ende < tok.size() && tok.at(ende).s != QLatin1String(";")) ++ende;
        if (const QString t = argTabelle(tok, k + 2, ende, tiefe + 1); !t.isEmpty()) return t;
    }
    if (const auto m = kurz.match(name); m.hasMatch()) return QStringLiteral("VAKO") + m.captured(1);
    return {};
}

// Parentheses outside quotes that do not pair: a piece the code goes on with.
bool offeneKlammer(const QString& sql) {
    int tiefe = 0;
    bool zitat = false;
    for (const QChar c : sql) {
        if (c == QLatin1Char('\'')) zitat = !zitat;
        else if (!zitat && c == QLatin1Char('(')) ++tiefe;
        else if (!zitat && c == QLatin1Char(')') && --tiefe < 0) return true;
    }
    return tiefe != 0;
}

// The whole statements among a source's literals: a literal (or literals joined by +) handed straight to a
// reading or writing call of the connection, or one that reads as a statement (SELECT, INSERT, UPDATE,
// DELETE, WITH). A literal joined at run time to other text (+, %, .arg) or one that stops inside a clause
// ("... WHERE ", "... IN (") is a piece of a statement built by code, which only running that code shows whole.
QList<SqlText> sqlTexts(const QString& file, const QString& source) {
    static const QStringList calls = {QStringLiteral("select"), QStringLiteral("first"), QStringLiteral("scalar"),
                                      QStringLiteral("execute"), QStringLiteral("eachRow"), QStringLiteral("insertReturningId")};
    static const QRegularExpression statement(
        QStringLiteral("^\\s*(SELECT|INSERT|UPDATE|DELETE|WITH|select|insert|update|delete|with)\\s"));
    static const QRegularExpression unfinished(
        QStringLiteral("(\\b(WHERE|AND|OR|NOT|FROM|JOIN|ON|SET|BY|SELECT|VALUES|IN|HAVING|UNION|ALL|AS)|[,(=<>+-])\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    // the column list of a SELECT whose FROM code appends ("SELECT o.LfdNr, o.Name" + " FROM " + table)
    static const QRegularExpression columnsOnly(QStringLiteral("^\\s*SELECT\\b(?!.*\\bFROM\\b).*\\b[A-Za-z_]\\w*\\.[A-Za-z_]"),
                                                QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QList<Token> tok = tokens(source);
    const auto at = [&](qsizetype k) { return k >= 0 && k < tok.size() ? tok.at(k).s : QString(); };
    // the literal at k, or a call that wraps it alone (QStringLiteral, QString::fromUtf8): the index of its
    // text and where it ends; -1 when none begins there
    const auto unit = [&](qsizetype k, qsizetype& end) -> qsizetype {
        if (k < 0 || k >= tok.size()) return -1;
        if (tok.at(k).kind == Token::Text) return end = k + 1, k;
        if (tok.at(k).kind == Token::Word && !calls.contains(tok.at(k).s) && at(k + 1) == QLatin1String("(") && k + 2 < tok.size() &&
            tok.at(k + 2).kind == Token::Text && at(k + 3) == QLatin1String(")"))
            return end = k + 4, k + 2;
        return -1;
    };
    QList<SqlText> out;
    for (qsizetype from = 0; from < tok.size(); ++from) {
        qsizetype to = 0;
        const qsizetype k = unit(from, to);
        if (k < 0) continue;
        const QString before = at(from - 1);
        if (before == QLatin1String("+") || before == QLatin1String("+=") || before == QLatin1String("%")) continue;
        QString sql = tok.at(k).s;
        for (qsizetype next = 0, j; at(to) == QLatin1String("+") && (j = unit(to + 1, next)) >= 0; to = next) sql += tok.at(j).s;   // literals only
        const QString after = at(to);
        const bool handed = before == QLatin1String("(") && calls.contains(at(from - 2)) &&
                            (at(from - 3) == QLatin1String(".") || at(from - 3) == QLatin1String("->")) &&
                            (after == QLatin1String(",") || after == QLatin1String(")"));
        bool joined = after == QLatin1String("+") || after == QLatin1String("%");
        // a text with its tables given to a variable that the code then adds to ("sql = ...arg(t); sql += ...")
        if (after == QLatin1String(".") && before == QLatin1String("=") && tok.value(from - 2).kind == Token::Word)
            for (qsizetype j = to; j < tok.size() && j < to + 300 && !joined; ++j)
                joined = tok.at(j).s == tok.at(from - 2).s && at(j + 1) == QLatin1String("+=");
        // tables filled in by .arg(): the text with the tables its arguments stand for, when every
        // placeholder names a table and nothing is joined on after the call
        QString ohneTabelle;
        bool built = false;
        if (after == QLatin1String(".") && at(to + 1) == QLatin1String("arg")) {
            QList<std::pair<qsizetype, qsizetype>> args;
            qsizetype e = to;
            while (at(e) == QLatin1String(".") && at(e + 1) == QLatin1String("arg") && at(e + 2) == QLatin1String("(")) {
                qsizetype a = e + 3;
                int tiefe = 0;
                for (qsizetype j = a; j < tok.size(); ++j) {
                    const QString& x = tok.at(j).s;
                    if (tok.at(j).kind != Token::Punct) continue;
                    if (x == QLatin1String("(") || x == QLatin1String("{")) ++tiefe;
                    else if ((x == QLatin1String(")") || x == QLatin1String("}")) && tiefe > 0) --tiefe;
                    else if (tiefe == 0 && (x == QLatin1String(",") || x == QLatin1String(")"))) {
                        args.append({a, j});
                        a = j + 1;
                        if (x == QLatin1String(")")) {
                            e = j + 1;
                            break;
                        }
                    }
                }
                if (a != e) break;   // no closing parenthesis
            }
            static const QRegularExpression platzhalter(QStringLiteral("(\\w*)\\s*%(\\d)"));
            static const QStringList tabellenWort = {QStringLiteral("FROM"), QStringLiteral("JOIN"), QStringLiteral("UPDATE"),
                                                     QStringLiteral("INTO")};
            built = at(e) == QLatin1String("+") || at(e) == QLatin1String("%") || at(e) == QLatin1String("+=");
            for (auto it = platzhalter.globalMatch(sql); !built && it.hasNext();) {
                const auto m = it.next();
                const int n = m.captured(2).toInt();
                built = !tabellenWort.contains(m.captured(1).toUpper()) || n < 1 || n > args.size();
            }
            for (int n = int(args.size()); !built && n >= 1; --n) {
                QString t = argTabelle(tok, args[n - 1].first, args[n - 1].second);
                QStringList was;
                for (qsizetype j = args[n - 1].first; j < args[n - 1].second; ++j) was << tok.at(j).s;
                for (const ArgTabelle& a : kArgTabellen)
                    if (t.isEmpty() && file == QLatin1String(a.file) && was.join(QString()) == QLatin1String(a.arg)) {
                        t = QLatin1String(a.table);
                        gebrauchteArgTabellen().insert(&a);
                    }
                if (t.isEmpty()) {
                    ohneTabelle = was.join(QString());
                    continue;
                }
                sql.replace(QLatin1Char('%') + QString::number(n), t);
            }
            to = e;
        }
        if ((handed || statement.match(sql).hasMatch()) && !joined && !built && !unfinished.match(sql).hasMatch() &&
            !columnsOnly.match(sql).hasMatch() && !offeneKlammer(sql))
            out.append({file, tok.at(k).line, sql, ohneTabelle});
        from = to - 1;
    }
    return out;
}

QList<SqlText> programTexts() {
    QList<SqlText> out;
    const QDir src(QStringLiteral(QUORVIK_FIXTURES "/../../src"));
    QDirIterator it(src.absolutePath(), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly)) out += sqlTexts(src.relativeFilePath(f.fileName()), QString::fromUtf8(f.readAll()));
    }
    return out;
}

// Texts that cannot prepare as they stand, each with why. `file` and the beginning of the text name it.
struct Exclusion {
    const char* file;
    const char* begins;
    const char* why;
};
const Exclusion kExclusions[] = {
    // %1 and %2 stand for a per-customer table (VAKO010_17) or column, filled in by .arg where the text is used
    {"playgrounds/SPP_Objekte_2_Lebenslauf.cpp", "UPDATE %1 SET %2_Entf=%2", "table and column filled in later"},
    {"playgrounds/SPP_Objekte_2_Lebenslauf.cpp", "UPDATE %1 SET %2=%2_Entf", "table and column filled in later"},
    {"findings/SPP_Befund_Erl.cpp", "UPDATE %1 SET AendDat=?, EntFerntDat=?", "table filled in later"},
    {"findings/SPP_Befund_Erl.cpp", "UPDATE %1 SET AendDat=?, SperrDatum=?", "table filled in later"},
    {"findings/SPP_Befund_Erl.cpp", "UPDATE %1 SET AendDat=?, Fehlerklasse=?", "table filled in later"},
    {"core/a_ZFkt_SPP_Auftrag.cpp", "SELECT o.*, b.*, b.LfdNr_VAKO010 AS objnr FROM %1", "tables filled in later"},
    {"core/a_ZFkt_SPP_Auftrag.cpp", "SELECT b.*, o.*, b.LfdNr_VAKO010 AS objnr FROM %1", "tables filled in later"},
    // the write check's look-ups of what an INSERT ... SELECT copies: columns and tables of the statement checked
    {"core/SchreibPruefung.cpp", "SELECT z.", "key column and tables filled in later"},
    {"core/SchreibPruefung.cpp", "SELECT n.", "link column and tables filled in later"},
};

// Texts of one engine, run only on it (the other engine's catalogue or commands), by what they name.
struct EngineOnly {
    const char* names;
    db::Engine engine;
};
const EngineOnly kEngineOnly[] = {
    {"PRAGMA ", db::Engine::SQLite},
    {"information_schema.", db::Engine::PostgreSQL},
    {"pg_", db::Engine::PostgreSQL},
    {"set_config(", db::Engine::PostgreSQL},
};

const Exclusion* exclusionOf(const SqlText& t) {
    for (const Exclusion& e : kExclusions)
        if (t.file == QLatin1String(e.file) && t.sql.startsWith(QLatin1String(e.begins))) return &e;
    return nullptr;
}

bool otherEngines(const SqlText& t, db::Engine engine) {
    for (const EngineOnly& e : kEngineOnly)
        if (t.sql.contains(QLatin1String(e.names), Qt::CaseInsensitive) && e.engine != engine) return true;
    return false;
}

// The engine's complaint, or "" when the text prepares as one statement.
QString prepareError(db::Connection& c, const QString& sql) {
    const QVariant h = c.handle().driver()->handle();
    if (c.engine() == db::Engine::SQLite) {
        sqlite3* db = *static_cast<sqlite3* const*>(h.constData());
        const QByteArray text = sql.toUtf8();
        sqlite3_stmt* st = nullptr;
        const char* rest = nullptr;
        const int rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &st, &rest);
        const QString err = rc == SQLITE_OK ? QString() : QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(st);
        if (err.isEmpty() && !QByteArray(rest).trimmed().isEmpty()) return QStringLiteral("more than one statement");
        return err;
    }
    PGresult* r = PQprepare(*static_cast<PGconn* const*>(h.constData()), "", db::numbered(sql).constData(), 0, nullptr);
    const QString err = PQresultStatus(r) == PGRES_COMMAND_OK ? QString() : QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
    PQclear(r);
    return err;
}

class SqlTexte : public testsupport::VakoDbTest {};

// What the collector takes from a source, on small pieces of one.
TEST(SqlTexteSammler, TakesWholeStatementsAndLeavesPiecesOfBuiltOnes) {
    struct Case {
        const char* source;
        QStringList texts;
    };
    const Case cases[] = {
        {R"(c.select(QStringLiteral("SELECT a FROM t WHERE b=?"), {1});)", {"SELECT a FROM t WHERE b=?"}},
        {R"(db.first("SELECT a " "FROM t", {}); db->execute(u"DELETE FROM t"_s);)", {"SELECT a FROM t", "DELETE FROM t"}},
        {R"(const QString s = QStringLiteral("update t "
                 "set a=1");)", {"update t set a=1"}},
        {R"(x.scalar(R"q(SELECT "a" FROM t)q");)", {R"(SELECT "a" FROM t)"}},
        {R"(c.execute("PRAGMA foreign_keys"); c.exec("SELECT 1");)", {"PRAGMA foreign_keys", "SELECT 1"}},
        // built at run time: pieces only
        {R"(c.select("SELECT a FROM " + t); q = QStringLiteral("SELECT a FROM t") % w; q += "SELECT x";)", {}},
        {R"(q = QStringLiteral("SELECT a FROM t WHERE b=%1").arg(t); s = "SELECT a FROM t WHERE "; u = "SELECT a FROM t WHERE b IN (";)", {}},
        {R"(q = QStringLiteral("SELECT %1 FROM VAKO010").arg(spalte); r = QStringLiteral("SELECT a FROM %1").arg(t010) + w;)", {}},
        // tables filled in by .arg(): the table written in the argument, the one its variable was made from, or its name's
        {R"(c.first(QStringLiteral("SELECT a FROM %1 WHERE b=?").arg(tab(dm, QStringLiteral("VAKO020"))), {1});)",
         {"SELECT a FROM VAKO020 WHERE b=?"}},
        {R"c(const QString t030 = spp::table(dm, "VAKO031");
            c.execute(QStringLiteral("UPDATE %1 SET x=? WHERE y IN (SELECT LfdNr FROM %2)").arg(t030, k.t010), {1});)c",
         {"UPDATE VAKO031 SET x=? WHERE y IN (SELECT LfdNr FROM VAKO010)"}},
        {R"(c.select(QStringLiteral("SELECT * FROM %1 JOIN %2 o ON o.LfdNr=b.x").arg(v020).arg(tabelle));)", {"ohne Tabelle: tabelle"}},
        {R"(c.first(QStringLiteral("SELECT a ") + QStringLiteral("FROM t") + "WHERE b=?", {1}); s = "SELECT c " + QString("FROM u");)",
         {"SELECT a FROM tWHERE b=?", "SELECT c FROM u"}},
        {R"(s = "SELECT a " + QStringLiteral("FROM t") + w;)", {}},
        {R"c(s = QStringLiteral("SELECT o.LfdNr, o.Name"); s += " FROM t o"; c.scalar("SELECT set_config('x', ?, false)");)c",
         {"SELECT set_config('x', ?, false)"}},
        // comments, characters and numbers are no literals
        {"// c.select(\"SELECT a FROM x\")\n/* \"SELECT b FROM y\" */ char q = '\"'; int n = 1'000; c.select(\"SELECT c FROM z\");",
         {"SELECT c FROM z"}},
        {R"(MessageService::error("Select a row first"); label->setText("Delete");)", {}},
    };
    for (const Case& c : cases) {
        QStringList got;
        for (const SqlText& t : sqlTexts(QStringLiteral("x.cpp"), QString::fromUtf8(c.source)))
            got << (t.ohneTabelle.isEmpty() ? t.sql : QStringLiteral("ohne Tabelle: ") + t.ohneTabelle);
        EXPECT_EQ(got, c.texts) << c.source;
    }
    const QList<SqlText> at = sqlTexts(QStringLiteral("x.cpp"), QStringLiteral("// one\n/* two\n */\nc.select(\"SELECT a\"\n \"FROM t\");"));
    ASSERT_EQ(at.size(), 1);
    EXPECT_EQ(at.first().line, 4);
}

// Each text that does not prepare is named with where it stands and why the engine refused it; a text whose
// tables come by .arg() prepares with the tables it is used with.
TEST_F(SqlTexte, EveryWholeStatementOfTheProgramPrepares) {
    const QList<SqlText> texts = programTexts();
    QStringList refused;
    QSet<const Exclusion*> used;
    for (const SqlText& t : texts) {
        if (const Exclusion* e = exclusionOf(t)) {
            used.insert(e);
            continue;
        }
        if (!t.ohneTabelle.isEmpty()) {
            refused << QStringLiteral("%1:%2: %3\n    the table of .arg(%4) is not known here").arg(t.file).arg(t.line).arg(t.sql.simplified(), t.ohneTabelle);
            continue;
        }
        if (otherEngines(t, conn().engine())) continue;
        if (const QString err = prepareError(conn(), t.sql); !err.isEmpty())
            refused << QStringLiteral("%1:%2: %3\n    %4").arg(t.file).arg(t.line).arg(t.sql.simplified(), err);
    }
    EXPECT_TRUE(refused.isEmpty()) << refused.join(QLatin1Char('\n')).toStdString();
    for (const Exclusion& e : kExclusions)
        EXPECT_TRUE(used.contains(&e)) << "no longer in the sources, take it off the list: " << e.file << ": " << e.begins;
    for (const ArgTabelle& a : kArgTabellen)
        EXPECT_TRUE(gebrauchteArgTabellen().contains(&a)) << "no longer in the sources, take it off the list: " << a.file << ": " << a.arg;
    // the collector found the program's sources
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const SqlText& t) { return t.file == QLatin1String("accounting/ArtikelVw.cpp"); }));
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const SqlText& t) {
        return t.file == QLatin1String("findings/SPP_Befunde_Seiten.cpp") && t.sql == QLatin1String("UPDATE VAKO020 SET BildNummer=? WHERE LfdNr=?");
    }));
}

} // namespace
