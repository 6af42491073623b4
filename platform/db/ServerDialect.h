#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The program's SQL as a PostgreSQL server runs it. The file engine's SQL is
// SQLite's; these rewrites keep what it means there (case-blind codes, row
// order by row id, a hidden row id) on the server. Pure text work: nothing
// here talks to a server.
namespace db::server {

struct Column {
    QString name;
    QString declType; // as the file declares it, e.g. "VARCHAR(20)", "INTEGER", "DATETIME"
};

struct Table {
    QString name;
    std::vector<Column> columns; // in order, the row id column included
    QString rowidColumn;
    QStringList indexLeads; // the first column of each of its indexes
};

// Names compare without regard to case.
class Catalog {
public:
    void add(Table t);
    const Table* table(const QString& name) const;
    // An index of table (added before) whose first column is column.
    void addIndex(const QString& table, const QString& column);

private:
    std::vector<Table> tables_;
};

// A script of the file's schema (CREATE TABLE / CREATE INDEX / INSERT ...,
// "--" comments) as the server runs it.
QString script(const QString& fileScript);

// The tables the server holds after script(fileScript): the file's columns,
// then "rowid" where the file declares no row id column of its own, and the
// indexes the script creates.
Catalog catalogOf(const QString& fileScript);

struct Translated {
    QString sql;            // with $1..$n
    QStringList parameters; // name of $k at k-1, without ':'; "" for a '?'
    QString writtenTable;   // table an insert/update/delete writes, "" otherwise
    // A create, drop or alter: runs as a script of one or more statements
    // without parameters, and the tables are read again after it.
    bool changesSchema = false;
};

// One statement of the program's SQL (already in the file's dialect: ':name'
// and '?' parameters, single-quoted literals, "limit n") as the server runs it.
Translated translate(const QString& sql, const Catalog& catalog);

} // namespace db::server
