/*
 * Copies rows table by table from one connection into another, using only the columns (lowercased)
 * that both sides have. copyTables first counts every source table's rows so progress can report
 * done of total, then copies each table under a Transaction on the target. replaceTables deletes
 * the emptied tables under its own Transaction on the target before copying. Rows go through
 * BatchInsert.
 */
#include "platform/db/TableCopy.h"

#include "platform/db/BatchInsert.h"
#include "platform/db/Connection.h"

#include <vector>

namespace db {

namespace {

QStringList columnsOf(Connection& conn, const QString& table)
{
    // The false condition returns no rows but still gives the column names.
    Statement st(conn, QStringLiteral("select * from %1 where 1=0").arg(table));
    QStringList columns;
    for (int i = 0; i < st.columnCount(); ++i)
        columns << st.columnName(i).toLower();
    return columns;
}

void copyTable(Connection& from, Connection& to, const QString& table, qint64& done, qint64 total,
               const CopyProgress& progress)
{
    const QStringList theirs = columnsOf(to, table);
    QStringList columns;
    for (const QString& c : columnsOf(from, table))
        if (theirs.contains(c))
            columns << c;
    // A table sharing no column is skipped, but its rows stay in total, so done can end below
    // total.
    if (columns.isEmpty())
        return;
    BatchInsert insert(to, table, columns);
    const auto written = [&](int rows) {
        if (rows == 0)
            return;
        done += rows;
        if (progress)
            progress(done, total);
    };
    Statement rows(from, QStringLiteral("select %1 from %2").arg(columns.join(u','), table));
    // One buffer is reused for every source row; add and flush return how many rows they wrote,
    // and zero reports nothing.
    std::vector<QVariant> row(size_t(columns.size()));
    while (rows.step()) {
        for (int c = 0; c < columns.size(); ++c)
            row[size_t(c)] = rows.value(c);
        written(insert.add(row));
    }
    written(insert.flush());
}

} // namespace

void copyTables(Connection& from, Connection& to, const QStringList& tables, const CopyProgress& progress)
{
    qint64 total = 0;
    // For example, tables a with 3 rows and b with 5 give total 8, so progress first sees 0 of 8.
    for (const QString& table : tables)
        total += from.scalar(QStringLiteral("select count(*) from %1").arg(table)).toLongLong();
    qint64 done = 0;
    if (progress)
        progress(0, total);
    Transaction t(to);
    for (const QString& table : tables)
        copyTable(from, to, table, done, total, progress);
    t.commit();
}

void replaceTables(Connection& from, Connection& to, const QStringList& emptied, const QStringList& tables,
                   const CopyProgress& progress)
{
    Transaction t(to);
    for (const QString& table : emptied)
        to.execute(QStringLiteral("delete from %1").arg(table));
    copyTables(from, to, tables, progress);
    t.commit();
}

} // namespace db
