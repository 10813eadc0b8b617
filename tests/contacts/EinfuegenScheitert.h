#pragma once
// Makes inserts (or updates) of `table` whose `column` holds `value` fail, as a broken row or a lost server would,
// on either engine; the trigger goes with the test's database.
#include "db/Connection.h"
#include "support/Testaufbau.h"

namespace testsupport {

// `wann` is INSERT or UPDATE.
inline void schreibenScheitert(db::Connection& c, const QString& wann, const QString& table, const QString& column, int value) {
    const QString name = table.toLower() + QStringLiteral("_scheitert_") + wann.toLower();
    // a trigger's text takes no parameters: the value waits, bound, in a table of its own
    c.exec(QStringLiteral("CREATE TABLE %1_wert (wert INTEGER)").arg(name));
    c.execute(QStringLiteral("INSERT INTO %1_wert (wert) VALUES (?)").arg(name), {value});
    if (c.engine() == db::Engine::SQLite) {
        c.exec(testsupport::testaufbau(QStringLiteral("CREATE TRIGGER %1 BEFORE %4 ON %2 WHEN NEW.%3 IN (SELECT wert FROM %1_wert) "
                              "BEGIN SELECT RAISE(ABORT, 'scheitert'); END")
                   .arg(name, table, column, wann)));
        return;
    }
    c.exec(testsupport::testaufbau(QStringLiteral("CREATE FUNCTION %1() RETURNS trigger AS $$ BEGIN IF NEW.%2 IN (SELECT wert FROM %1_wert) THEN "
                          "RAISE EXCEPTION 'scheitert'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql")
               .arg(name, column.toLower())));
    c.exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %3 ON %2 FOR EACH ROW EXECUTE FUNCTION %1()").arg(name, table, wann));
}

// Takes the failure of schreibenScheitert away again: the writes succeed from here on.
inline void schreibenGelingt(db::Connection& c, const QString& wann, const QString& table) {
    const QString name = table.toLower() + QStringLiteral("_scheitert_") + wann.toLower();
    if (c.engine() == db::Engine::SQLite) {
        c.exec(QStringLiteral("DROP TRIGGER %1").arg(name));
    } else {
        c.exec(QStringLiteral("DROP TRIGGER %1 ON %2").arg(name, table));
        c.exec(QStringLiteral("DROP FUNCTION %1()").arg(name));
    }
    c.exec(QStringLiteral("DROP TABLE %1_wert").arg(name));
}

inline void einfuegenScheitert(db::Connection& c, const QString& table, const QString& column, int value) {
    schreibenScheitert(c, QStringLiteral("INSERT"), table, column, value);
}

inline void aendernScheitert(db::Connection& c, const QString& table, const QString& column, int value) {
    schreibenScheitert(c, QStringLiteral("UPDATE"), table, column, value);
}

} // namespace testsupport
