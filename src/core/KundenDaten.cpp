/*
 * Decides from GlExtDBNr which database holds the active customer's object-side rows, and reads
 * customer data through that choice. kundenTabelle gives the object table for the queries, while
 * the contact table VAKO001 is taken straight from the resolver. The answer follows the customer
 * active in the data module at the time of the call, so that customer has to be set first.
 */
#include "core/KundenDaten.h"
#include "core/Verweise.h"

#include "core/DataModule.h"
#include "core/Vako_Tables.h"
#include "core/WriteResult.h"
#include "db/Connection.h"
#include "db/Resolver.h"
#include "platform/MessageService.h"

namespace core {

QString kundenDatenbank(const TDataModule01& dm) {
    // Trimming comes first: " 7 " gives "VAKO_7", and a text of blanks counts as no own database.
    const QString n = dm.GlExtDBNr.trimmed();
    if (n.isEmpty() || n == QLatin1String("0")) return {};
    return QStringLiteral("VAKO_") + n;
}

QString kundenTabelle(TDataModule01& dm, const QString& base) {
    db::Resolver r(dm.db());
    const QString eigene = kundenDatenbank(dm);
    merkeKundenDatenbank(dm.db(), eigene);
    // With GlExtDBNr "7" a per-customer table is looked up in VAKO_7, any other table through the
    // plain resolver.
    if (eigene.isEmpty() || !isPerCustomerTable(base)) return r.table(base);
    return r.inDatabase(eigene, base);
}

const QString kKundeNichtLesbar =
    QStringLiteral("Fehler:\r\n\r\nDie Kundendaten für die Objekt-Verwaltung können nicht gelesen werden!");

namespace {
// kunde > 0: that customer; objekt > 0: the customer of that object; neither: none.
bool kundeUebergeben(TDataModule01& dm, int kunde, int objekt) {
    if (dm.GlMandSys <= 0) return true;
    TDM_ITBBasis& p = dm.paths;
    // Emptied ahead of every later return, so a missing customer and a failed read leave blanks
    // too.
    for (QString* v : {&p.VuString2, &p.VuString3, &p.VuString4, &p.VuString9, &p.VuString6}) v->clear();
    if (kunde <= 0 && objekt <= 0) return true;
    try {
        db::Connection& c = dm.db();
        const QString t001 = db::Resolver(c).table(QStringLiteral("VAKO001"));
        // `kunde` wins when both numbers are given. The object query joins the customer's object
        // table, perhaps in another database, to the contact table.
        const std::optional<db::Row> k =
            kunde > 0 ? c.first(QStringLiteral("SELECT SuchName, Name1, Name2, PLZP, Ort FROM ") + t001 + QStringLiteral(" WHERE LfdNr=?"), {kunde})
                      : c.first(QStringLiteral("SELECT k.SuchName, k.Name1, k.Name2, k.PLZP, k.Ort FROM ") + kundenTabelle(dm, QStringLiteral("VAKO010")) +
                                    QStringLiteral(" o JOIN ") + t001 + QStringLiteral(" k ON k.LfdNr=o.LfdNr_VAKO001 WHERE o.LfdNr=?"),
                                {objekt});
        // No row is no error: the form gets empty texts, and only a DbError gives false.
        if (!k) return true;
        p.VuString2 = k->str(QStringLiteral("SuchName"));
        p.VuString3 = k->str(QStringLiteral("Name1"));
        p.VuString4 = k->str(QStringLiteral("Name2"));
        p.VuString9 = k->str(QStringLiteral("PLZP"));
        p.VuString6 = k->str(QStringLiteral("Ort"));
        return true;
    } catch (const db::DbError& e) {
        platform::MessageService::error(kKundeNichtLesbar + QStringLiteral("\r\n\r\n") + datenbankFehler(e));
        return false;
    }
}
} // namespace

int kundeDesObjekts(TDataModule01& dm, int objekt) {
    if (objekt <= 0) return 0;
    return dm.db()
        .scalar(QStringLiteral("SELECT LfdNr_VAKO001 FROM ") + kundenTabelle(dm, QStringLiteral("VAKO010")) + QStringLiteral(" WHERE LfdNr=?"), {objekt})
        .toInt();
}

bool kundeAnObjektform(TDataModule01& dm, int kunde) { return kundeUebergeben(dm, kunde, 0); }
bool objektKundeAnObjektform(TDataModule01& dm, int objekt) { return kundeUebergeben(dm, 0, objekt); }

} // namespace core
