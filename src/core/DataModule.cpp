/*
 * Keeps the connection told which data module writes through it, from each db() call until
 * destruction, and builds paths below the data folder.
 */
#include "core/DataModule.h"

#include "core/Feldlaenge.h"
#include "core/SchreibPruefung.h"
#include "core/VakoZugang.h"
#include "db/Connection.h"
#include "platform/PathMapping.h"

namespace core {
// Every connection of the program checks the values it writes against their columns.
TDataModule01::TDataModule01() { installiereSchreibPruefung(); }
TDataModule01::~TDataModule01() {
    dienstSitzungMerken(*this, false);
    if (connection && connection->owner() == this) connection->setOwner(nullptr);
}

// Needs an existing connection.
db::Connection& TDataModule01::db() const {
    connection->setOwner(this);
    return *connection;
}

QString TDM_ITBBasis::tableFile(const QString& relative) const {
    // Otherwise "logo_1.png" would become "\logo_1.png", a path at the drive's root.
    if (sTableDir.isEmpty()) return {};
    return platform::mapPath(sTableDir + QLatin1Char('\\') + relative);
}
}
