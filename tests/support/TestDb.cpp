/*
 * Gives each test a database of its own, on SQLite or PostgreSQL as the environment decides. SetUp
 * opens a connection under a fresh name, and TearDown drops the schemas of the names that
 * uniqueName() collected before it lets the connection go.
 */
#include "support/TestDb.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QRegularExpression>
#include <stdexcept>

namespace testsupport {
namespace {
QAtomicInt counter;
}

bool usingPostgres() { return !qEnvironmentVariableIsEmpty("QUORVIK_TEST_PG"); }

db::ConnectionParams testParams(const QString& dataFolder, const QString& database) {
    db::ConnectionParams p;
    p.dataFolder = dataFolder;
    p.database = database;
    if (!usingPostgres()) return p;
    db::applyPgConnectionText(p, qEnvironmentVariable("QUORVIK_TEST_PG"));
    return p;
}

void dropSchema(db::Connection& c, const QString& database) {
    if (c.engine() == db::Engine::PostgreSQL)
        c.exec(QStringLiteral("DROP SCHEMA IF EXISTS ") + database.toLower() + QStringLiteral(" CASCADE"));
}

QString DbTest::uniqueName(const QString& prefix) {
    // The process id keeps parallel runs apart and the counter the names within one run: T_4711_0,
    // then T_4711_1.
    const QString name = QStringLiteral("%1_%2_%3").arg(prefix).arg(QCoreApplication::applicationPid()).arg(counter.fetchAndAddRelaxed(1));
    madeDatabases_ << name;
    return name;
}

// Failures throw: a failed assertion would return from here alone and let a derived SetUp go on without a
// database.
void DbTest::SetUp() {
    if (!dir_.isValid()) throw std::runtime_error("kein Ordner für die Testdatenbank");
    dbName_ = uniqueName(QStringLiteral("T"));
    db_ = std::make_unique<db::Connection>(testParams(dir_.path(), dbName_));
    QString err;
    if (!db_->open(&err)) throw std::runtime_error("keine Testdatenbank: " + err.toStdString());
}

void DbTest::TearDown() {
    // gtest calls TearDown even when SetUp threw, possibly before there was a connection.
    if (!db_) return;
    if (db_->isOpen() && usingPostgres()) {
        // Open transactions are rolled back first, because PostgreSQL refuses further statements
        // in a failed one.
        try {
            while (db_->inTransaction()) db_->rollback();
            for (const QString& n : madeDatabases_) dropSchema(*db_, n);
        } catch (...) {}
    }
    db_.reset();
}

} // namespace testsupport
