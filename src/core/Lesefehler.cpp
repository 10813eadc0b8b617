/*
 * Reports a failed read in one error box: what was being read, then the cause from
 * datenbankFehler.
 */
#include "core/Lesefehler.h"

#include "core/WriteResult.h"
#include "db/Connection.h"
#include "platform/MessageService.h"

namespace core {

void zeigeLesefehler(const db::DbError& e, const QString& was) {
    platform::MessageService::error(QStringLiteral("Fehler:\r\n\r\n") + was + QStringLiteral("\r\n\r\n") + datenbankFehler(e));
}

} // namespace core
