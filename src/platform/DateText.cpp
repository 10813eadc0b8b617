#include "platform/DateText.h"

namespace platform {

namespace {
const QString kFormat = QStringLiteral("dd.MM.yyyy");
}

QString dateText(const QDate& d) { return d.isValid() ? d.toString(kFormat) : QString(); }

QDate dateFromText(const QString& text) { return QDate::fromString(text.trimmed(), kFormat); }

} // namespace platform
