#pragma once
#include "core/DataModule.h"

#include <QString>
#include <QStringList>
#include <algorithm>

// Where the pictures of a record lie: one rule for storing them and for every report, list and window that
// looks for them. A record's pictures belong to the customer its object belongs to (the object's
// LfdNr_VAKO001), not to whichever customer is active while they are taken or printed.
namespace core {

// `basis` (the picture store or the local picture folder, empty: none) for the pictures of an object of
// customer `kunde`: its subfolder "M" + the customer in tenant mode or when the object has a customer.
inline QString bildOrdnerFuerKunde(const TDataModule01& dm, const QString& basis, int kunde) {
    if (basis.trimmed().isEmpty()) return {};
    if (dm.GlMandSys > 0 || kunde > 0) return basis + QStringLiteral("\\M") + QString::number(std::max(kunde, 0));
    return basis;
}

// The folders a picture of an object of customer `kunde` is looked for in, first found wins: its own
// folder, then where pictures were stored before the rule: the active customer's folder and the store itself.
inline QStringList bildOrdnerSuche(const TDataModule01& dm, const QString& basis, int kunde) {
    QStringList l;
    if (basis.trimmed().isEmpty()) return l;
    const QString aktiv = dm.GlMandSys > 0 || dm.GlLfdNr001 > 0 ? basis + QStringLiteral("\\M") + QString::number(dm.GlLfdNr001) : basis;
    for (const QString& o : {bildOrdnerFuerKunde(dm, basis, kunde), aktiv, basis})
        if (!l.contains(o)) l << o;
    return l;
}

} // namespace core
