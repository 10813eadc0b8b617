/*
 * Puts together the query that lists a tenant's reports, without running it, and opens the folder
 * under the report directory that goes with a `kunde`.
 */
#include "reports/BerichtUebersicht.h"

#include "core/DataModule.h"
#include "db/Conditions.h"
#include "db/Resolver.h"

namespace reports {

core::GridQuery berichtsUebersicht(core::TDataModule01& dm, const QString& auftrag, int kunde, int platz) {
    db::Conditions w(dm.db().dialect());
    // the register holds every tenant's rows and the task lists' ("AL_"): only this tenant's reports
    w.startsWith(QStringLiteral("TreeTitle"), QStringLiteral("PB_"));
    w.equals(QStringLiteral("Mandant"), core::mandantNr(dm));
    // A blank `auftrag`, or a `kunde` or `platz` of 0 or below, adds no condition: "", 0, 0 leaves
    // only the prefix and tenant filters.
    if (!auftrag.trimmed().isEmpty()) w.equals(QStringLiteral("AtrNrS"), auftrag.trimmed());
    if (kunde > 0) w.equals(QStringLiteral("LfdNr_VAKO001"), kunde);
    if (platz > 0) w.equals(QStringLiteral("LfdNr_VAKO010"), platz);
    core::GridQuery q;
    q.sql = QStringLiteral("SELECT LfdNr, AtrNrS, ErstDat, TreeTitle, LfdNr_VAKO010, Mandant FROM ") +
            db::Resolver(dm.db()).table(QStringLiteral("VAKO052")) + w.where();
    // Must come from the same `w` as the WHERE text above, or values and conditions no longer
    // match.
    q.binds = w.binds();
    q.orderBy = QStringLiteral("TreeTitle, ErstDat");
    q.tieBreak = QStringLiteral("LfdNr");
    q.key = QStringLiteral("LfdNr");
    return q;
}

platform::OffenerOrdner uebersichtsOrdner(const core::TDataModule01& dm, int kunde) {
    // With GlMandSys above 0, `kunde` 12 gives the subfolder "M12"; otherwise the name stays
    // empty.
    return platform::OffenerOrdner::oeffnen(dm.paths.sReportDir, dm.GlMandSys > 0 ? QStringLiteral("M") + QString::number(kunde) : QString());
}

} // namespace reports
