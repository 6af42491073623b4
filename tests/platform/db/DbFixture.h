#pragma once

#include "platform/db/Connection.h"
#include "tests/support/TestServer.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// Two small tables shaped like the program's: text with sizes, an amount
// that must stay whole, a date; and one without a row id of its own.
inline constexpr char kSmallSchema[] = R"(
        create table member (
          in_id integer primary key autoincrement,
          code varchar(10) collate nocase check (length(code) <= 10),
          name varchar(20) collate nocase check (length(name) <= 20),
          level text collate nocase,
          balance float,
          joined datetime,
          vip boolean);
        create table fee (
          in_id integer primary key autoincrement,
          code varchar(10) collate nocase,
          kind varchar(10) collate nocase,
          amount integer check (amount is null or typeof(amount) = 'integer'),
          bill_date datetime);
        create table level (name text collate nocase, rebate integer, deposit float);
    )";

// A keyed database in a fresh folder, holding kSmallSchema.
//
// On the server (see TestServer.h) the same tables are made from the same
// script, which the server engine translates as it does the program's own,
// in a database of the test's own that is dropped after it; `path` then names
// no file. What these tests check is the engine-neutral connection, so all
// run on both engines except those about what only a file has (its key, its
// bytes, pragmas, the file engine's handle), which skip on the server.
class DbFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("test.db"));
        if (!testserver::onServer()) {
            conn.create(path, "secret-key");
            conn.executeScript(QString::fromLatin1(kSmallSchema));
            return;
        }
        try {
            database = testserver::createDatabase(
                QStringLiteral("platform"),
                [this](const QString& name) {
                    db::Connection filling;
                    filling.openServer(testserver::address(name, where));
                    filling.executeScript(QString::fromLatin1(kSmallSchema));
                },
                where);
        } catch (const std::exception& e) {
            FAIL() << e.what();
        }
        openOther(conn);
    }

    void TearDown() override
    {
        conn.close();
        if (!database.isEmpty()) {
            try {
                if (where == testserver::Where::Own)
                    testserver::resumeOwnServer(); // a test that failed may have left it halted
                testserver::dropDatabase(database, where);
            } catch (const std::exception& e) {
                ADD_FAILURE() << e.what();
            }
        }
    }

    // Opens other on the test's database, as a second workstation would.
    void openOther(db::Connection& other) const
    {
        if (testserver::onServer())
            other.openServer(testserver::address(database, where));
        else
            other.open(path, "secret-key");
    }

    int count(const QString& sql) { return conn.scalar(sql).toInt(); }

    // Called from a fixture's constructor: on the server, the test's database
    // is made on the program's own server, which the test may halt and resume.
    void useOwnServer() { where = testserver::Where::Own; }

    QTemporaryDir dir;
    QString path;
    QString database; // the test's database on the server
    testserver::Where where = testserver::Where::Shared;
    db::Connection conn;

private:

};
