#include "support/VakoDb.h"

#include "core/Vako_CreateDB.h"
#include "db/Connection.h"

namespace testsupport {

void VakoDbTest::SetUp() {
    DbTest::SetUp();
    if (HasFatalFailure()) return;
    dm_.connection = std::move(db_);
    dm_.GlMandant = QStringLiteral("1");
    dm_.GlNKz = QStringLiteral("1");
    dm_.GlWSNr = QStringLiteral("1");
    try {
        core::ensureSchema(dm_);
    } catch (const db::DbError& e) {
        FAIL() << "schema: " << e.message().toStdString() << "\n" << e.sql().toStdString();
    }
}

void VakoDbTest::TearDown() {
    if (dm_.connection) db_ = std::move(dm_.connection);
    DbTest::TearDown();
}

std::unique_ptr<core::TDataModule01> workstation(const db::ConnectionParams& params, const QString& nkz) {
    auto dm = std::make_unique<core::TDataModule01>();
    dm->connection = std::make_unique<db::Connection>(params);
    if (!dm->connection->open()) return nullptr;
    dm->GlMandant = QStringLiteral("1");
    dm->GlNKz = nkz;
    return dm;
}

} // namespace testsupport
