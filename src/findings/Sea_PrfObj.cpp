/*
 * Reads the current tenant's finding templates from VAKO030 and turns a chosen row into its short
 * and long text. The two ways of choosing differ only in how a missing plural text is replaced.
 */
#include "findings/Sea_PrfObj.h"

#include "core/DataModule.h"
#include "db/Conditions.h"

namespace findings {

SeaPrfObj::SeaPrfObj(core::TDataModule01& dm) : dm_(dm) {}

db::Rows SeaPrfObj::vorlagen(const QString& preSelect, bool klassenFilter) const {
    db::Conditions w(dm_.db().dialect());
    w.equals(QStringLiteral("Mandant"), dm_.GlMandant.toInt()).equals(QStringLiteral("Befund"), 1);
    // The OR group is added as one condition, so tenant and Befund = 1 still bind both of its
    // branches.
    if (klassenFilter && !preSelect.isEmpty()) {
        db::Conditions oder(dm_.db().dialect(), db::Conditions::Join::Or);
        oder.contains(QStringLiteral("ObjektKlasse"), preSelect).isNull(QStringLiteral("ObjektKlasse"));
        w.add(oder);
    }
    return dm_.db().select(QStringLiteral("SELECT * FROM VAKO030") + w.where() +
                               QStringLiteral(" ORDER BY ObjektKlasse, ObjektBezeichnung, LfdNr"),
                           w.binds());
}

BefundTexte SeaPrfObj::uebernehmen(const db::Row& vorlage, bool plural) { return befundTexte(vorlage, plural); }

// With a filled ObjektBezeichnungM and an empty LangtextM the result pairs the plural name with
// Langtext1.
BefundTexte SeaPrfObj::doppelklick(const db::Row& vorlage, bool plural) {
    if (!plural) return befundTexte(vorlage, false);
    const auto oder = [&](const char* a, const char* b) {
        const QString t = vorlage.str(QLatin1String(a));
        return t.isEmpty() ? vorlage.str(QLatin1String(b)) : t;
    };
    return {oder("ObjektBezeichnungM", "ObjektBezeichnung"), oder("LangtextM", "Langtext1"), true};
}

} // namespace findings
