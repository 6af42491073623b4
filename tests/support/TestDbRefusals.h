#pragma once

#include "platform/db/Connection.h"

#include <QString>

// A table that refuses a change, as a database's own rule does: the change
// fails with message as the database's own words and writes nothing.
namespace testdb {

// The refusal called name: operation is "insert", "update", "update of
// <column>" or "delete"; when, if given, limits it to the rows it holds for,
// naming their values as new.<column> and old.<column>.
void refuseChanges(db::Connection& conn, const QString& name, const QString& table, const QString& operation,
                   const QString& message, const QString& when = {});

// The refusal called name goes: the table takes the change again.
void allowChanges(db::Connection& conn, const QString& name);

// other opens the database conn has open, as another workstation does: the
// same file with key, or the same database on the same server.
void openSameDatabase(db::Connection& other, const db::Connection& conn, const QByteArray& key);

} // namespace testdb
