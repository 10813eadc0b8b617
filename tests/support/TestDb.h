#pragma once
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "db/Connection.h"

namespace testsupport {

// Engine of this run: PostgreSQL when QUORVIK_TEST_PG holds a connection ("host=.. port=.. dbname=.. user=.."),
// else SQLite.
bool usingPostgres();
db::ConnectionParams testParams(const QString& dataFolder, const QString& database);
// Drops every schema this process made on PostgreSQL (SQLite files go with their temporary folder).
void dropSchema(db::Connection& c, const QString& database);

// A fresh, empty database per test.
class DbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    db::Connection& conn() { return *db_; }
    // Another database beside the current one (a tenant database, say).
    QString uniqueName(const QString& prefix);

    QTemporaryDir dir_;
    QString dbName_;
    std::unique_ptr<db::Connection> db_;
    QStringList madeDatabases_;
};

} // namespace testsupport
