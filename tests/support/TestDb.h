#pragma once

#include "core/Udatamod.h"
#include "tests/support/TestServer.h"

#include <QTemporaryDir>
#include <QHash>
#include <QVariant>
#include <gtest/gtest.h>
#include <memory>

// A fresh keyed database per test: a temporary program folder holding
// data/orbenta.db exactly as createDatabase makes it (schema and seed rows),
// the program folder pointed at it, and a data module whose AdoConn is open on
// it and installed as FrmDataMod. Everything is removed after the test.
//
// On the server (see TestServer.h) the program folder is made the same way
// but its data folder stays empty: AdoConn is open on a database of its own
// on the server, made by createServerDatabase, and dropped after the test.
class TestDb : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs one statement (or several separated by ";") and returns the rows changed.
    int exec(const QString& sql, const db::Params& params = {});
    // First column of the first row; an invalid QVariant when there is none.
    QVariant scalar(const QString& sql, const db::Params& params = {});
    // Rows of table, optionally restricted by a where clause (without "where").
    int count(const QString& table, const QString& where = {}, const db::Params& params = {});

    // Opens other on the same database as conn(), as a second workstation would.
    void openOther(db::Connection& other) const;

    // Called from a fixture's constructor: on the server, the test's database
    // is made on the program's own server, which the test may halt and resume
    // (testserver::haltOwnServer) as a crash or a pulled cable would.
    void useOwnServer() { where_ = testserver::Where::Own; }
    // The address of the test's database; on the server only.
    db::ServerAddress serverAddress() const { return testserver::address(serverDatabase_, where_); }

    // Makes the database refuse a change of table's rows with message, as
    // one of its triggers would: `change` is "insert", "update",
    // "update of <column>" or "delete"; `when`, if given, limits it to rows
    // for which that condition on new.<column> and old.<column> holds.
    // Written in each engine's own trigger language; allowChanges(name)
    // takes it away again.
    void refuseChanges(const QString& name, const QString& change, const QString& table, const QString& message,
                       const QString& when = {});
    void allowChanges(const QString& name);

    // Makes path (a file or folder) refuse writes as a write-protected one
    // does: its write permissions go and, where that does not stop this user
    // (root), it is made immutable. False when neither works here. The
    // protection is lifted by liftWriteProtection and after the test.
    bool writeProtect(const QString& path);
    void liftWriteProtection();

    // The data module's connection refuses every write, as on a database
    // that opened read-only ("attempt to write a readonly database").
    void refuseWrites();
    // The database file cannot grow any more, as on a full disk: empty rows
    // of table take up the room the file has left, so the next row written
    // there fails ("database or disk is full").
    void fillDatabase(const QString& table);

    // Logs user in with every right at every position.
    void grantAllRights(const QString& user = QStringLiteral("admin"));
    // A small salon's records as a receptionist meets them, dated today:
    // members with Chinese names and their card levels, services with steps
    // and recipes, staff, appointments, service bills and other income and
    // expenses, goods and companies, stock, and every kind of stock document.
    void addSampleData();

    // The temporary program folder, with its trailing '/'.
    QString folder() const { return folder_; }
    // The database file; there is none on the server.
    QString databasePath() const;
    TFrmDataMod& dataMod() { return *dataMod_; }
    db::Connection& conn() { return dataMod_->AdoConn; }

private:
    QTemporaryDir dir_;
    QString folder_;
    std::unique_ptr<TFrmDataMod> dataMod_;
    QStringList protected_;
    QString serverDatabase_; // the test's database on the server
    testserver::Where where_ = testserver::Where::Shared;
    QHash<QString, QString> refusals_; // the table of each refusing trigger
};
