/*
 * Runs a private PostgreSQL server for the benchmark in a folder under the data folder. The
 * constructor makes the cluster when it has no PG_VERSION file, starts the server unless one is
 * already running on that cluster, and opens an admin session to the postgres database. The
 * destructor ends that session and stops the server with a fast shutdown. Databases are created,
 * copied, renamed and dropped through the admin session, and connections reach the server only
 * through its Unix socket in that folder. When run as root, each server program runs as the
 * postgres user.
 */
#include "tools/bench/Server.h"

#include "tools/bench/RawPg.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>
#include <libpq-fe.h>
#include <pwd.h>
#include <stdexcept>
#include <unistd.h>

namespace bench {

namespace {

constexpr const char* kOwner = "postgres"; // the server's user when run as root
constexpr const char* kRole = "sa";

[[noreturn]] void fail(const QString& what)
{
    throw std::runtime_error(what.toStdString());
}

// The server's programs: those of the newest PostgreSQL installed, else
// whichever pg_ctl the path finds.
QString programFolder()
{
    QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCollator numeric;
    numeric.setNumericMode(true);
    // Folder names sort numerically from newest, so "16" comes before "9.6".
    std::sort(versions.begin(), versions.end(), [&](const QString& a, const QString& b) { return numeric(b, a); });
    for (const QString& v : versions) {
        const QString bin = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(v);
        if (QFileInfo(bin + QStringLiteral("/pg_ctl")).isExecutable())
            return bin;
    }
    // When no versioned folder holds an executable pg_ctl, the path is searched and the folder of
    // the program found there is used.
    const QString found = QStandardPaths::findExecutable(QStringLiteral("pg_ctl"));
    if (found.isEmpty())
        fail(QStringLiteral("the PostgreSQL server programs are not installed (scripts/setup-deps.sh installs them)"));
    return QFileInfo(found).absolutePath();
}

bool asRoot()
{
    return geteuid() == 0;
}

// Runs one of the server's programs as the server's owner; the exit code.
int runProgram(const QString& name, const QStringList& arguments, QString* output = nullptr)
{
    QProcess process;
    // Standard error is merged into the output so that the output carries the program's
    // complaints.
    process.setProcessChannelMode(QProcess::MergedChannels);
    const QString program = programFolder() + u'/' + name;
    // As root, the program is started through runuser -u postgres, because the PostgreSQL server
    // programs refuse to run as root.
    if (asRoot())
        process.start(QStringLiteral("runuser"),
                      QStringList{QStringLiteral("-u"), QString::fromLatin1(kOwner), QStringLiteral("--"), program}
                          + arguments);
    else
        process.start(program, arguments);
    // A program still running after ten minutes stops the benchmark; a crash returns -1 rather
    // than an exit code.
    if (!process.waitForFinished(10 * 60 * 1000))
        fail(QStringLiteral("%1 did not finish").arg(name));
    if (output)
        *output = QString::fromLocal8Bit(process.readAll());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

void runOrFail(const QString& name, const QStringList& arguments)
{
    QString output;
    if (runProgram(name, arguments, &output) != 0)
        fail(QStringLiteral("%1 failed: %2").arg(name, output.trimmed()));
}

QString quoted(const QString& name)
{
    // Database names are wrapped in double quotes so that their case and characters are kept in
    // the SQL.
    return u'"' + name + u'"';
}

// The server's owner may write in the folder.
void handToOwner(const QString& folder)
{
    // The folder is chowned only as root, so that the postgres user can make the cluster and the
    // socket in it.
    if (!asRoot())
        return;
    const passwd* owner = getpwnam(kOwner);
    if (!owner)
        fail(QStringLiteral("there is no %1 user to run the server as").arg(QLatin1String(kOwner)));
    if (chown(QFile::encodeName(folder).constData(), owner->pw_uid, owner->pw_gid) != 0)
        fail(QStringLiteral("cannot hand %1 to the %2 user").arg(folder, QLatin1String(kOwner)));
}

} // namespace

BenchServer::BenchServer(const QString& dataFolder) : folder_(QDir(dataFolder).filePath(QStringLiteral("server")))
{
    QDir().mkpath(folder_);
    handToOwner(folder_);
    // PG_VERSION exists only in a finished cluster, because make moves the cluster into place only
    // once it is whole.
    if (!QFileInfo::exists(cluster() + QStringLiteral("/PG_VERSION")))
        make();
    // One left running by a run that was stopped short is taken over.
    const QString log = folder_ + QStringLiteral("/server.log");
    if (!running()
        && runProgram(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), cluster(), QStringLiteral("-l"), log,
                                                 QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("120"),
                                                 QStringLiteral("start")})
               != 0) {
        QFile file(log);
        const QString said = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
        // The last three lines of the log, joined by " / ", go into the error.
        fail(QStringLiteral("the server in %1 did not start: %2")
                 .arg(folder_, said.section(u'\n', -3).replace(u'\n', QStringLiteral(" / "))));
    }
    // The admin session connects to the postgres database as the sa role.
    admin_ = std::make_unique<PgSession>(address(QStringLiteral("postgres")));
}

BenchServer::~BenchServer()
{
    // The admin session is closed before the server is stopped.
    admin_.reset();
    runProgram(QStringLiteral("pg_ctl"),
               {QStringLiteral("-D"), cluster(), QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("-w"),
                QStringLiteral("stop")});
}

QString BenchServer::cluster() const
{
    return folder_ + QStringLiteral("/cluster");
}

// A new cluster, made beside its place and moved there once whole.
void BenchServer::make()
{
    const QString partial = cluster() + QStringLiteral(".partial");
    QDir(partial).removeRecursively();
    QDir(cluster()).removeRecursively();
    // initdb makes sa the superuser, with C locale, UTF8 encoding and trust authentication, so sa
    // connects with no password.
    runOrFail(QStringLiteral("initdb"), {QStringLiteral("-D"), partial, QStringLiteral("-U"), QString::fromLatin1(kRole),
                                         QStringLiteral("--locale=C"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                                         QStringLiteral("--auth=trust")});
    QFile conf(partial + QStringLiteral("/postgresql.conf"));
    if (!conf.open(QIODevice::Append | QIODevice::Text))
        fail(QStringLiteral("cannot write %1").arg(conf.fileName()));
    // An empty listen_addresses turns off TCP, and the socket goes in folder_, which address gives
    // as the host.
    conf.write(QStringLiteral("listen_addresses = ''\nunix_socket_directories = '%1'\n").arg(folder_).toUtf8());
    conf.close();
    if (!QDir().rename(partial, cluster()))
        fail(QStringLiteral("cannot move the new cluster to %1").arg(cluster()));
}

bool BenchServer::running() const
{
    // The pid file is checked first, so pg_ctl status runs only when a server may be there.
    return QFileInfo::exists(cluster() + QStringLiteral("/postmaster.pid"))
           && runProgram(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), cluster(), QStringLiteral("status")}) == 0;
}

QString BenchServer::version() const
{
    const int v = PQserverVersion(admin_->handle());
    // The number holds the major version times 10000 plus the minor: 160002 gives "16.2".
    return QStringLiteral("%1.%2").arg(v / 10000).arg(v % 10000);
}

db::ServerAddress BenchServer::address(const QString& database) const
{
    // libpq takes a host beginning with a slash as the folder of the server's socket.
    db::ServerAddress where;
    where.host = folder_;
    where.database = database;
    where.user = QString::fromLatin1(kRole);
    return where;
}

void BenchServer::admin(const QString& sql)
{
    admin_->exec(sql);
}

QStringList BenchServer::databases()
{
    // Template databases are left out of the list.
    PGresult* r = PQexec(admin_->handle(), "select datname from pg_database where not datistemplate");
    QStringList out;
    for (int i = 0; i < PQntuples(r); ++i)
        out << QString::fromUtf8(PQgetvalue(r, i, 0));
    PQclear(r);
    return out;
}

void BenchServer::createEmpty(const QString& name)
{
    // Copying template0 with UTF8 and locale C gives an empty database.
    admin(QStringLiteral("create database %1 template template0 encoding 'UTF8' locale 'C'").arg(quoted(name)));
}

void BenchServer::copy(const QString& from, const QString& to)
{
    // The template may have no sessions: the server's own background work
    // can hold one for a moment.
    for (int attempt = 1;; ++attempt) {
        // Up to 20 attempts are made, 250 ms apart, and the twentieth failure is rethrown.
        try {
            admin(QStringLiteral("create database %1 template %2 strategy = file_copy").arg(quoted(to), quoted(from)));
            return;
        } catch (const std::runtime_error&) {
            if (attempt == 20)
                throw;
            QThread::msleep(250);
        }
    }
}

void BenchServer::rename(const QString& from, const QString& to)
{
    admin(QStringLiteral("alter database %1 rename to %2").arg(quoted(from), quoted(to)));
}

void BenchServer::drop(const QString& name)
{
    // "if exists" makes dropping a missing database do nothing, and "with (force)" ends any
    // sessions still on it.
    admin(QStringLiteral("drop database if exists %1 with (force)").arg(quoted(name)));
}

void BenchServer::run(const QString& database, const QString& sql)
{
    // A new session to the named database runs the SQL and closes at the end of the statement.
    PgSession(address(database)).exec(sql);
}

} // namespace bench
