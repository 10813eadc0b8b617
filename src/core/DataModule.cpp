#include "core/DataModule.h"

#include "db/Connection.h"
#include "platform/PathMapping.h"

namespace core {
TDataModule01::TDataModule01() = default;
TDataModule01::~TDataModule01() = default;

QString TDM_ITBBasis::tableFile(const QString& relative) const {
    if (sTableDir.isEmpty()) return {};
    return platform::mapPath(sTableDir + QLatin1Char('\\') + relative);
}
}
