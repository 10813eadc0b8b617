#include "db/SqliteFunctions.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QString>
#include <sqlite3.h>

namespace db {
namespace {
// Per character, so the text keeps its length ("ß" stays "ß", as in PostgreSQL's upper()).
void qvUpper(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int len = sqlite3_value_bytes(argv[0]);
    QString s = QString::fromUtf8(text, len);
    for (QChar& c : s) c = c.toUpper();
    const QByteArray out = s.toUtf8();
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}
} // namespace

bool registerSqliteFunctions(QSqlDatabase& db) {
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return false;
    sqlite3* h = *static_cast<sqlite3* const*>(v.constData());
    if (!h) return false;
    return sqlite3_create_function_v2(h, "qv_upper", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, qvUpper, nullptr,
                                      nullptr, nullptr) == SQLITE_OK;
}

} // namespace db
