/*
 * Loads and stores the printer settings of one group and workstation, one parameter row per
 * setting. Reading collects the rows by lower-case name and fills the struct; writing sends the
 * five values in one transaction. Both sides must agree on the names.
 */
#include "core/Drucker.h"

#include "core/DataModule.h"
#include "core/Einstellungen.h"
#include "db/Connection.h"

namespace core {
namespace {

// Text that is not a whole number, or exceeds int, counts as 0.
int number(const QString& s) {
    bool ok = false;
    const int n = s.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// Same order as werte in Schreib_Druckerzuordnung, which pairs the two by index; a new setting
// needs an entry in both, a higher loop bound and a lookup in Lies_Druckerzuordnung.
const char* const kNamen[] = {"DruckerName", "Einzug", "EinzugName", "Duplex", "Orientation"};

} // namespace

std::optional<QPageLayout::Orientation> orientationOfCode(int orientation) {
    switch (orientation) {
    case 1: return QPageLayout::Portrait;
    case 2: return QPageLayout::Landscape;
    default: return std::nullopt;
    }
}

Druckerzuordnung Lies_Druckerzuordnung(TDataModule01& dm, const QString& u_wsnr, const QString& u_sa1) {
    QString first;
    db::Rows rows;
    SQL_ReadPar057(dm, u_wsnr, u_sa1, QString(), first, &rows);
    QHash<QString, QString> werte;   // first row of each name
    for (const db::Row& r : rows) {
        const QString name = r.str(QStringLiteral("SA_2")).toLower();
        if (!werte.contains(name)) werte.insert(name, r.str(QStringLiteral("Einstellung")));
    }
    Druckerzuordnung z;
    // A setting without a row yields an empty string, which number() turns into 0.
    z.DruckerName = werte.value(QStringLiteral("druckername"));
    z.Einzug = number(werte.value(QStringLiteral("einzug")));
    z.EinzugName = werte.value(QStringLiteral("einzugname"));
    z.Duplex = number(werte.value(QStringLiteral("duplex")));
    z.Orientation = number(werte.value(QStringLiteral("orientation")));
    return z;
}

bool Schreib_Druckerzuordnung(TDataModule01& dm, const QString& u_wsnr, const QString& u_sa1, const Druckerzuordnung& z) {
    const QString werte[] = {z.DruckerName, QString::number(z.Einzug), z.EinzugName, QString::number(z.Duplex),
                             QString::number(z.Orientation)};
    db::Transaction tx(dm.db());
    for (int i = 0; i < 5; ++i)
        if (!SQL_WritePar057(dm, u_wsnr, u_sa1, QLatin1String(kNamen[i]), werte[i])) return false;   // rolled back
    tx.commit();
    return true;
}

} // namespace core
