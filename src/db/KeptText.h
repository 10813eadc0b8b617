#pragma once
#include <QString>

namespace db {

// A statement's text to keep as the key of a kept statement: a text that owns its characters is shared,
// any other is copied. A QString over a raw buffer (QString::fromRawData) or over a library's literal does
// not own its characters: the buffer may be rewritten, the library unloaded, while the statement is kept.
inline QString keptText(const QString& sql) {
    return sql.data_ptr().isMutable() ? sql : QString(sql.constData(), sql.size());
}

} // namespace db
