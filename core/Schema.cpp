/*
 * Builds and moves the program's database. The schema and seed statements come from resources
 * compiled into the program. The functions create a new local file or server database, add indexes
 * that an older database lacks, and copy tables between a connection and a database file. Each
 * write runs in a db::Transaction that is committed only at the end, so an exception before that
 * leaves no commit. HoldsProgramDatabase looks for the powers table; the loads use it to refuse a
 * target that already has the program's tables, or a file that lacks them.
 */
#include "core/Schema.h"

#include "core/DbConfig.h"
#include "platform/db/Connection.h"
#include "platform/db/TableCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

// Q_INIT_RESOURCE declares a function at namespace scope, so it cannot sit
// inside a namespace.
void initCoreResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace {

// The resources are registered on every read, so callers never need to call initCoreResources
// first. A resource that is absent throws a MissingFile db::Error.
QString readResource(const QString& path)
{
    initCoreResources();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw db::Error(db::Error::Kind::MissingFile, QStringLiteral("resource %1 is missing").arg(path));
    return QString::fromUtf8(file.readAll());
}

} // namespace

QString schemaSql()
{
    return readResource(QStringLiteral(":/schema.sql"));
}

// Matches the schema's create index statements against the database's index names, ignoring case.
// Lines starting with "--" are dropped before the text is split on semicolons. Example: "create
// unique index ix_a on t(a)" captures ix_a, and if the database lists IX_A, that statement is
// skipped.
void CreateMissingIndexes(db::Connection& conn)
{
    try {
        QSet<QString> present;
        for (const QString& name : conn.indexNames())
            present.insert(name.toLower());

        static const QRegularExpression createIndex(
            QStringLiteral("^\\s*create\\s+(?:unique\\s+)?index\\s+(\\w+)\\s+on\\b"),
            QRegularExpression::CaseInsensitiveOption);
        QStringList missing;
        QStringList statements;
        for (const QString& line : schemaSql().split(u'\n'))
            if (!line.trimmed().startsWith(QLatin1String("--")))
                statements << line;
        for (const QString& statement : statements.join(u'\n').split(u';')) {
            const QRegularExpressionMatch m = createIndex.match(statement);
            if (m.hasMatch() && !present.contains(m.captured(1).toLower()))
                missing << statement;
        }
        if (missing.isEmpty())
            return;
        // Each index gets its own inner transaction, and a failure there is caught, so the loop
        // goes on with the rest. The outer transaction commits whatever succeeded.
        db::Transaction t(conn);
        for (const QString& statement : missing) {
            try {
                db::Transaction one(conn);
                conn.execute(statement);
                one.commit();
            } catch (const std::exception&) {
                // its table is damaged or gone: the others are still worth having
            }
        }
        t.commit();
    } catch (const std::exception&) {
        // left for a connection that may write
    }
}

QStringList WorkTables()
{
    return {QStringLiteral("listtemp"), QStringLiteral("salary"), QStringLiteral("outtemp")};
}

bool HoldsProgramDatabase(db::Connection& conn)
{
    return conn.tableNames().contains(QStringLiteral("powers"), Qt::CaseInsensitive);
}

QString seedSql()
{
    return readResource(QStringLiteral(":/seed.sql"));
}

// Both resources are read before any folder or file is made, so a missing resource leaves the disk
// untouched.
void createDatabase(const QString& folder)
{
    const QString path = localDatabasePath(folder);
    if (QFileInfo::exists(path))
        throw db::Error(db::Error::Kind::Usage, QStringLiteral("%1 already exists").arg(path));

    const QString schema = schemaSql();
    const QString seed = seedSql();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw db::Error(db::Error::Kind::Usage, QStringLiteral("cannot create the folder of %1").arg(path));

    db::Connection conn;
    conn.create(path, databaseKey());
    try {
        db::Transaction transaction(conn);
        conn.executeScript(schema);
        conn.executeScript(seed);
        transaction.commit();
    } catch (...) {
        // A half-built file would be refused as "already exists" next time.
        conn.close();
        QFile::remove(path);
        throw;
    }
}

void createServerDatabase(db::Connection& conn)
{
    if (HoldsProgramDatabase(conn))
        throw db::Error(db::Error::Kind::Usage, QStringLiteral("数据库中已有本系统的数据表，未做任何改动"));
    const QString schema = schemaSql();
    const QString seed = seedSql();
    db::Transaction transaction(conn);
    conn.executeScript(schema);
    conn.executeScript(seed);
    transaction.commit();
}

// Only the tables that both the new schema and the file have are copied, under the server's names.
// Tables only in the file are ignored, and tables only in the schema stay empty. Unlike
// createServerDatabase, no seed rows are written.
void loadIntoServer(db::Connection& conn, db::Connection& file, const std::function<void(qint64, qint64)>& progress)
{
    if (HoldsProgramDatabase(conn))
        throw db::Error(db::Error::Kind::Usage, QStringLiteral("数据库中已有本系统的数据表，未做任何改动"));
    if (!HoldsProgramDatabase(file))
        throw db::Error(db::Error::Kind::Usage, QStringLiteral("数据库文件中没有本系统的数据"));
    const QString schema = schemaSql();
    db::Transaction transaction(conn);
    conn.executeScript(schema);
    QStringList tables;
    const QStringList present = file.tableNames();
    for (const QString& table : conn.tableNames())
        if (present.contains(table, Qt::CaseInsensitive))
            tables << table;
    db::copyTables(file, conn, tables, progress);
    transaction.commit();
}

namespace {

// The tables of `from` that `to` has as well, by `to`'s names.
QStringList sharedTables(db::Connection& from, db::Connection& to)
{
    QStringList tables;
    const QStringList present = from.tableNames();
    for (const QString& table : to.tableNames())
        if (present.contains(table, Qt::CaseInsensitive))
            tables << table;
    return tables;
}

} // namespace

// An existing file is opened and a missing one is created; the schema is run in either case. The
// read snapshot on conn lasts only as long as the copy, so every table comes from the same moment.
// The snapshot ends before the file's transaction commits.
void writeDatabaseFile(db::Connection& conn, const QString& file, const std::function<void(qint64, qint64)>& progress)
{
    const QString schema = schemaSql();
    db::Connection copy;
    if (QFileInfo(file).isFile())
        copy.open(file, databaseKey());
    else
        copy.create(file, databaseKey());
    db::Transaction transaction(copy);
    copy.executeScript(schema);
    {
        db::ReadSnapshot moment(conn);
        db::copyTables(conn, copy, sharedTables(conn, copy), progress);
    }
    transaction.commit();
}

// replaceTables gets all of conn's tables and, separately, the ones the file also has; that is how
// the tables the file lacks come to end up empty.
void replaceFromFile(db::Connection& conn, db::Connection& file, const std::function<void(qint64, qint64)>& progress)
{
    if (!HoldsProgramDatabase(file))
        throw db::Error(db::Error::Kind::Usage, QStringLiteral("数据库文件中没有本系统的数据"));
    db::Transaction transaction(conn);
    db::replaceTables(file, conn, conn.tableNames(), sharedTables(file, conn), progress);
    transaction.commit();
}
