#include "core/DataModule.h"

#include "db/Connection.h"

namespace core {
TDataModule01::TDataModule01() = default;
TDataModule01::~TDataModule01() = default;
}
