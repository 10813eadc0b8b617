#pragma once
#include "platform/PathMapping.h"

#include <QDir>
#include <QString>
#include <QStringList>

namespace core {

// A path as the user reads it in a message or label: the native folder the path mapping gives
// ("C:\jymgmbh\Import" -> "/home/anna/jymgmbh/Import"), never the configuration's Windows form. A path
// on a drive that does not exist keeps its text: it still names what the configuration asks for.
inline QString anzeigePfad(const QString& pfad) {
    if (pfad.isEmpty()) return {};
    const QString nativ = platform::mapPath(pfad);
    return nativ.isEmpty() ? pfad : QDir::toNativeSeparators(nativ);
}

// " (" + text + ")" behind a name, nothing when the text is empty: no "Platz ()" for a missing ident.
inline QString klammerZusatz(const QString& text) {
    const QString t = text.trimmed();
    return t.isEmpty() ? QString() : QStringLiteral(" (") + t + QLatin1Char(')');
}

// The parts that hold text, trimmed and joined ("Müller" and "" give "Müller", not "Müller, ").
inline QString verbunden(const QStringList& teile, const QString& trenner) {
    QStringList da;
    for (const QString& t : teile)
        if (!t.trimmed().isEmpty()) da << t.trimmed();
    return da.join(trenner);
}

} // namespace core
