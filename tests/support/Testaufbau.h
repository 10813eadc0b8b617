#pragma once
#include <QString>

namespace testsupport {

// A statement a test writes itself with its values in the text (a trigger's body, a fixture's own rows, a
// count by a fixed number): marked as the test's own, so that the check of the server's statement log
// (scripts/pg-log-check.py) tells it from the program's statements, which bind every value.
inline QString testaufbau(const QString& sql) { return QStringLiteral("/* Testaufbau */ ") + sql; }

} // namespace testsupport
