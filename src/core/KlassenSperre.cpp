/*
 * Locks the database row of a class so that a caller can rely on it during its own write; the
 * result tells whether such a row exists.
 */
#include "core/KlassenSperre.h"

#include "core/a_VAKO_Listen.h"
#include "db/Conditions.h"
#include "db/Connection.h"
#include "db/Resolver.h"
#include "core/Sperrfolge.h"

namespace core {

namespace {
// sperrfolge is told of the class lock before the SELECT takes it. No matching row means nothing
// was locked and gives false.
bool sperre(db::Connection& c, const QString& tabelle, db::Conditions& w) {
    sperrfolge(c, Sperre::Klasse);
    return !c.select(QStringLiteral("SELECT LfdNr FROM ") + db::Resolver(c).table(tabelle) + w.where() + c.dialect().forUpdate(), w.binds())
                .isEmpty();
}
} // namespace

bool klasseSperren(db::Connection& c, int klasse) {
    db::Conditions w(c.dialect());
    w.equals(QStringLiteral("LfdNr"), klasse);
    return sperre(c, QStringLiteral("VAKO033"), w);
}

bool materialKlasseSperren(db::Connection& c, int klasse) {
    db::Conditions w(c.dialect());
    // the code list holds other families whose numbers are no material class
    w.equalsCI(QStringLiteral("SA"), QStringLiteral("M")).equalsCI(QStringLiteral("Abk"), QStringLiteral("MATERIAL")).equals(QStringLiteral("LfdNr"), klasse);
    return sperre(c, QStringLiteral("VAKO058"), w);
}

bool katalogKlasseSperren(db::Connection& c, int nr, const QString& zuordnung) {
    if (zuordnung.compare(kZuordnungMaterial, Qt::CaseInsensitive) == 0) return materialKlasseSperren(c, nr);
    db::Conditions w(c.dialect());
    w.equals(QStringLiteral("LfdNr"), nr);
    const bool katalog = sperre(c, QStringLiteral("VAKO030"), w);
    // klasseSperren stands first because || would skip it once katalog is true, and the row in the
    // second table would stay unlocked.
    return klasseSperren(c, nr) || katalog;
}

} // namespace core
