#include "platform/db/TableCopy.h"

#include "platform/db/Connection.h"

#include <algorithm>

namespace db {

namespace {

// Rows go in several to a statement: one statement a row would cost a round
// trip each on a server. Both engines take this many parameters at once.
constexpr int kMostParameters = 900;

QStringList columnsOf(Connection& conn, const QString& table)
{
    Statement st(conn, QStringLiteral("select * from %1 where 1=0").arg(table));
    QStringList columns;
    for (int i = 0; i < st.columnCount(); ++i)
        columns << st.columnName(i).toLower();
    return columns;
}

QString insertOf(const QString& table, const QStringList& columns, int rows)
{
    QStringList tuples;
    int n = 0;
    for (int r = 0; r < rows; ++r) {
        QStringList marks;
        for (int c = 0; c < columns.size(); ++c)
            marks << QStringLiteral(":p%1").arg(++n);
        tuples << u'(' + marks.join(u',') + u')';
    }
    return QStringLiteral("insert into %1 (%2) values %3").arg(table, columns.join(u','), tuples.join(u','));
}

void copyTable(Connection& from, Connection& to, const QString& table, qint64& done, qint64 total,
               const CopyProgress& progress)
{
    const QStringList theirs = columnsOf(to, table);
    QStringList columns;
    for (const QString& c : columnsOf(from, table))
        if (theirs.contains(c))
            columns << c;
    if (columns.isEmpty())
        return;
    const int batch = std::max(1, kMostParameters / int(columns.size()));
    const QString fullInsert = insertOf(table, columns, batch);

    Statement rows(from, QStringLiteral("select %1 from %2").arg(columns.join(u','), table));
    std::vector<QVariant> pending;
    pending.reserve(size_t(batch * columns.size()));
    auto flush = [&] {
        const int count = int(pending.size() / size_t(columns.size()));
        if (count == 0)
            return;
        Statement insert(to, count == batch ? fullInsert : insertOf(table, columns, count));
        for (size_t i = 0; i < pending.size(); ++i)
            insert.bind(int(i) + 1, pending[i]);
        while (insert.step()) {
        }
        pending.clear();
        done += count;
        if (progress)
            progress(done, total);
    };
    while (rows.step()) {
        for (int c = 0; c < columns.size(); ++c)
            pending.push_back(rows.value(c));
        if (pending.size() == size_t(batch * columns.size()))
            flush();
    }
    flush();
}

} // namespace

void copyTables(Connection& from, Connection& to, const QStringList& tables, const CopyProgress& progress)
{
    qint64 total = 0;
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
