#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace db {
class Connection;
}

// Registers the resources compiled into salon_core (schema, seed, pictures).
// Static libraries need this once before ":/..." paths resolve; the functions
// below call it themselves, and callers of the pictures may call it again.
void initCoreResources();

// The statements that create the 24 tables and their indexes.
QString schemaSql();
// Creates the indexes of schemaSql() that the database lacks, as a database
// made by an earlier version of the program does. Nothing is written when none
// is missing. An index that cannot be made (a read-only or busy file) is left
// for a later connection: the queries still work without it, only slower, so
// this never fails.
void CreateMissingIndexes(db::Connection& conn);

// The work tables a computation or a print empties and fills: each
// workstation keeps its own rows of them, so two desks printing or computing
// at once never mix their lines.
QStringList WorkTables();

// Whether conn's file holds this program's database, known by its table of
// users: an empty file (a copy cut short, a full disk) opens as a database
// without tables, and another program's database has other tables.
bool HoldsProgramDatabase(db::Connection& conn);

// The rows a new database comes with: message catalogue, shop settings and
// the first user "admin" with every right.
QString seedSql();

// Creates localDatabasePath(folder) (making its "data" folder as needed),
// keyed with the database password, and fills it with schemaSql() and
// seedSql() in one transaction. Throws db::Error when the file exists (the
// file is left alone) or when anything fails (no partial file is left).
void createDatabase(const QString& folder);

// Fills conn, open on an empty database on a server, with schemaSql() and
// seedSql() in one transaction. Throws db::Error when the database holds the
// program's tables already (nothing is written) or when anything fails
// (nothing is left behind).
void createServerDatabase(db::Connection& conn);

// Fills conn, open on an empty database on a server, with schemaSql() and
// every row of the database file `file`, in one transaction: all or nothing.
// Refuses a database that holds the program's tables already.
void loadIntoServer(db::Connection& conn, db::Connection& file, const std::function<void(qint64, qint64)>& progress = {});

// Writes what conn holds into `file`, a new or empty keyed file, as a
// database createDatabase would make but with conn's rows in place of the
// seed rows: every table of schemaSql(), and every row of conn's tables as
// they all stood at one moment, while other workstations go on writing. One
// transaction on the file; throws db::Error, and the caller removes what is
// left of the file.
void writeDatabaseFile(db::Connection& conn, const QString& file, const std::function<void(qint64, qint64)>& progress = {});

// Replaces everything conn holds by the rows of the database file `file`, in
// one transaction: the tables the file lacks end up empty. Refuses a file
// without the program's tables. All or nothing: on any failure conn's data
// stay as they were.
void replaceFromFile(db::Connection& conn, db::Connection& file, const std::function<void(qint64, qint64)>& progress = {});
