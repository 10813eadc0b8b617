#pragma once
#include "core/DataModule.h"
#include "support/TestDb.h"

namespace testsupport {

// A fresh database per test with the program's full schema, and a data module wired to it
// (GlMandant "1", GlNKz "1", GlWSNr "1"). dm().connection owns the connection; conn() reaches it too.
class VakoDbTest : public DbTest {
protected:
    void SetUp() override;
    void TearDown() override;
    core::TDataModule01& dm() { return dm_; }
    db::Connection& conn() { return dm_.db(); }

    core::TDataModule01 dm_;
};

} // namespace testsupport
