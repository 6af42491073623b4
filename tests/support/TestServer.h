#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <functional>
#include <gtest/gtest.h>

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

// The folder holding the server's socket; starts the server when none runs.
// Throws std::runtime_error when it cannot be reached or started.
QString socketFolder();

// The address of database `name` on the test server, as user "sa".
db::ServerAddress address(const QString& name);

// A new database for one test, copied from a template that fill(templateName)
// made once per server: fill gets the name of an empty database to connect
// to and fill, and must close its connections before returning. `kind` names
// the template among the program's own ("salon", "platform"); the template is
// also told apart by the test program's build, so a server that outlives a
// build never hands out the tables of an earlier one. Names are unique across
// parallel test programs. Throws std::runtime_error.
QString createDatabase(const QString& kind, const std::function<void(const QString& templateName)>& fill);
// Drops a database made by createDatabase, closing any connection still on it.
void dropDatabase(const QString& name);

} // namespace testserver

// For tests of what only a database file has (its key, its bytes, its size on
// a full disk, its write protection): skipped on the server with the reason.
#define SKIP_ON_SERVER(why)                                                                                            \
    do {                                                                                                               \
        if (::testserver::onServer())                                                                                  \
            GTEST_SKIP() << "file engine only: " << (why);                                                            \
    } while (0)
