#pragma once

#include <QStringList>
#include <functional>

namespace db {

class Connection;

// Told how many rows of how many are copied so far.
using CopyProgress = std::function<void(qint64 done, qint64 total)>;

// Copies every row of tables from one database into the same tables of
// another, in the order the source holds them, with the columns both have,
// inside the caller's transaction on `to`. Whichever engines the two run on.
void copyTables(Connection& from, Connection& to, const QStringList& tables, const CopyProgress& progress = {});

// Empties every table of `emptied` in `to`, then copies into the tables named
// by `tables` every row `from` holds, inside the caller's transaction on
// `to`: all or nothing. The row numbers come along, and the counters that
// number new rows move past them.
void replaceTables(Connection& from, Connection& to, const QStringList& emptied, const QStringList& tables,
                   const CopyProgress& progress = {});

} // namespace db
