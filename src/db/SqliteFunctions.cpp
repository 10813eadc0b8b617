#include "db/SqliteFunctions.h"
#include "db/Dialect.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QString>
#include <QVarLengthArray>
#include <cstring>
#include <sqlite3.h>

namespace db {
namespace {
// Folds in place what needs no table: ASCII and the two-byte letters U+00E0..U+00FE (umlauts among
// them) whose capitals lie 0x20 below. False at anything else it would have to look up (ÿ and µ have
// capitals elsewhere, longer sequences are left to Qt).
bool foldSimple(unsigned char* p, int n) {
    for (int i = 0; i < n; ++i) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            if (c >= 'a' && c <= 'z') p[i] = c - 0x20;
            continue;
        }
        if ((c != 0xC2 && c != 0xC3) || i + 1 >= n) return false;
        const unsigned char d = p[++i];
        if (d < 0x80 || d > 0xBF) return false;
        if (c == 0xC2) {
            if (d == 0xB5) return false;
        } else if (d == 0xBF) {
            return false;
        } else if (d >= 0xA0 && d != 0xB7) {
            p[i] = d - 0x20;
        }
    }
    return true;
}

// Per character, so the text keeps its length ("ß" stays "ß", as in PostgreSQL's upper()). German
// texts take the byte path; the rest goes through Qt's tables.
void qvUpper(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int len = sqlite3_value_bytes(argv[0]);
    QVarLengthArray<char, 256> buf(len);
    if (len > 0) std::memcpy(buf.data(), text, size_t(len));
    if (foldSimple(reinterpret_cast<unsigned char*>(buf.data()), len)) {
        sqlite3_result_text(ctx, buf.constData(), len, SQLITE_TRANSIENT);
        return;
    }
    const QByteArray out = Dialect::gross(QString::fromUtf8(text, len)).toUtf8();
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
