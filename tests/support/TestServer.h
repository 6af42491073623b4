#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

struct pg_conn;

// Which engine the database tests run on: SALON_TEST_ENGINE=server puts them
// on a private PostgreSQL server (scripts/test-server.sh), anything else on
// the encrypted file.
//
// The server is the one whose socket is in SALON_TEST_PGHOST, or else in
// /tmp/salon-test-pg-<uid>. A test program that finds none there starts one
// itself, and the last program using a server started that way stops it as
// it exits; a server started otherwise (by ctest's fixture, by hand) is left
// running.
namespace testserver {

bool onServer();

// Which server: the one every test program shares, or this program's own,
// which its tests may halt and resume (the shared one must stay up for the
// programs running beside). The own server is made the first time a test asks
// for it and removed as the program exits, or, when the program died first, by
// the next program to make one.
enum class Where { Shared, Own };

// The folder holding the server's socket; starts the server when none runs.
// Throws std::runtime_error when it cannot be reached or started.
QString socketFolder(Where where = Where::Shared);

// The address of database `name` on the test server, as user "sa".
db::ServerAddress address(const QString& name, Where where = Where::Shared);

// A new database for one test, copied from a template that fill(templateName)
// made once per server: fill gets the name of an empty database to connect
// to and fill, and must close its connections before returning. `kind` names
// the template among the program's own ("salon", "platform"); the template is
// also told apart by the test program's build, so a server that outlives a
// build never hands out the tables of an earlier one. Names are unique across
// parallel test programs. Throws std::runtime_error.
QString createDatabase(const QString& kind, const std::function<void(const QString& templateName)>& fill,
                       Where where = Where::Shared);
// Drops a database made by createDatabase, closing any connection still on it.
void dropDatabase(const QString& name, Where where = Where::Shared);

// Stops the program's own server at once, as a crash, a power cut or a pulled
// cable does to the desks on it: every session ends, and a desk learns of it
// at its next request. resumeOwnServer starts it again with what it held.
// Throws std::runtime_error.
void haltOwnServer();
void resumeOwnServer();

// A session on a test database outside the program's engine, as another
// program's would be: it holds the locks a desk's save is made to wait for.
class Session {
public:
    explicit Session(const db::ServerAddress& where); // throws std::runtime_error
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Runs sql, several statements separated by ";". Throws std::runtime_error.
    void exec(const QString& sql);
    // Waits until another session of the database waits for a lock; false
    // when none does within half a minute.
    bool waitForAWaiter();

private:
    pg_conn* conn_;
};

// Halts the program's own server, from a thread of its own, as soon as a
// session of the database at `where` waits for a lock: a desk's save that
// runs into a lock a Session holds is cut off in the middle of its writes,
// while the test drives the desk. The destructor waits for the thread.
class HaltWhenBlocked {
public:
    explicit HaltWhenBlocked(const db::ServerAddress& where);
    ~HaltWhenBlocked();
    HaltWhenBlocked(const HaltWhenBlocked&) = delete;
    HaltWhenBlocked& operator=(const HaltWhenBlocked&) = delete;

    // Waits for the thread; whether it found a waiter and halted the server.
    bool halted();

private:
    struct Watch;
    std::unique_ptr<Watch> watch_;
};

} // namespace testserver

// For tests of what only a database file has (its key, its bytes, its size on
// a full disk, its write protection): skipped on the server with the reason.
#define SKIP_ON_SERVER(why)                                                                                            \
    do {                                                                                                               \
        if (::testserver::onServer())                                                                                  \
            GTEST_SKIP() << "file engine only: " << (why);                                                            \
    } while (0)
