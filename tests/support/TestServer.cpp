#include "tests/support/TestServer.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <fcntl.h>
#include <libpq-fe.h>
#include <mutex>
#include <stdexcept>
#include <signal.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace testserver {

namespace {

constexpr int kPort = 5432; // each server has a socket folder of its own

[[noreturn]] void fail(const QString& what)
{
    throw std::runtime_error(what.toStdString());
}

QByteArray quoted(const QString& text)
{
    return "'" + QFile::encodeName(text).replace("'", "'\\''") + "'";
}

// Holds an flock on a file in the server's folder while it lives.
class FileLock {
public:
    FileLock(const QString& path, int how)
    {
        // Close-on-exec, or the server the script starts would inherit the lock.
        fd_ = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd_ < 0)
            fail(QStringLiteral("cannot open the lock file %1").arg(path));
        while (::flock(fd_, how) != 0) {
            if (errno != EINTR) {
                ::close(fd_);
                fd_ = -1;
                return;
            }
        }
    }
    ~FileLock()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

void runScript(const char* action, const QString& folder)
{
    const QByteArray command = quoted(QStringLiteral(TEST_SERVER_SCRIPT)) + ' ' + action + ' ' + quoted(folder);
    if (std::system(command.constData()) != 0)
        fail(QStringLiteral("%1 failed").arg(QString::fromLocal8Bit(command)));
}

// Where the programs' own servers live, each in a folder naming the program's
// process in kOwner.
const QString kOwnServersFolder = QStringLiteral("/tmp");
const QString kOwner = QStringLiteral("/.owner");

// The own servers of test programs that died without stopping them.
void stopOrphanedOwnServers()
{
    const QDir all(kOwnServersFolder);
    for (const QString& name : all.entryList({QStringLiteral("salon-own-pg-*")}, QDir::Dirs)) {
        const QString folder = all.filePath(name);
        QFile owner(folder + kOwner);
        if (!owner.open(QIODevice::ReadOnly))
            continue; // being made, or no server was started in it
        const qint64 pid = owner.readAll().toLongLong();
        owner.close();
        if (pid <= 0 || ::kill(pid_t(pid), 0) == 0 || errno == EPERM)
            continue;
        try {
            runScript("stop", folder);
        } catch (const std::exception&) {
        }
        QDir(folder).removeRecursively();
    }
}

// A server in use by this program, the connection it creates and drops
// databases through, and whether the last user should stop it at exit.
//
// The shared server's lock protocol, in its folder: ".start.lock" is held
// exclusively while a program looks for, starts or stops the server;
// ".users.lock" is held shared by every program using it. A program leaving
// takes the start lock, lets go of its share and stops the server only if
// then nobody else holds a share and a test program (not ctest, not a
// developer) started it.
//
// The program's own server is made in a temporary folder the first time a
// test asks for it, and removed with its cluster as the program exits.
class Server {
public:
    static Server& instance(Where where = Where::Shared)
    {
        if (where == Where::Own) {
            static Server own(Where::Own);
            return own;
        }
        static Server shared(Where::Shared);
        return shared;
    }

    QString folder()
    {
        std::call_once(started_, [this] { where_ == Where::Own ? startOwn() : start(); });
        return folder_;
    }

    // Stops the server at once, as a crash or a power cut does; resume()
    // starts it again with what it held.
    void halt()
    {
        folder();
        if (admin_) {
            PQfinish(admin_);
            admin_ = nullptr;
        }
        script("halt");
    }
    void resume()
    {
        folder();
        script("resume");
    }

    PGconn* admin()
    {
        folder();
        if (!admin_) {
            admin_ = connectTo(QStringLiteral("postgres"));
            if (PQstatus(admin_) != CONNECTION_OK)
                fail(QStringLiteral("cannot connect to the test server in %1: %2")
                         .arg(folder_, QString::fromUtf8(PQerrorMessage(admin_))));
            PQsetNoticeProcessor(admin_, [](void*, const char*) {}, nullptr);
        }
        return admin_;
    }

    void exec(const QString& sql)
    {
        PGresult* r = PQexec(admin(), sql.toUtf8().constData());
        const ExecStatusType status = PQresultStatus(r);
        const QString error = QString::fromUtf8(PQresultErrorMessage(r));
        PQclear(r);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            fail(QStringLiteral("%1: %2").arg(sql, error));
    }

    // The text of the first column of the first row; "" when there is none.
    QString value(const QString& sql)
    {
        PGresult* r = PQexec(admin(), sql.toUtf8().constData());
        QString value;
        if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0)
            value = QString::fromUtf8(PQgetvalue(r, 0, 0));
        const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK;
        const QString error = QString::fromUtf8(PQresultErrorMessage(r));
        PQclear(r);
        if (!ok)
            fail(QStringLiteral("%1: %2").arg(sql, error));
        return value;
    }

    std::mutex mutex;

private:
    explicit Server(Where where) : where_(where) {}

    ~Server()
    {
        if (admin_)
            PQfinish(admin_);
        if (own_) {
            try {
                script("stop");
            } catch (const std::exception&) {
                // the folder goes anyway
            }
            return;
        }
        if (!users_)
            return;
        FileLock starting(startLock(), LOCK_EX);
        users_.reset();
        // Another program's share makes this fail at once: it stops the server later.
        const int fd = ::open(QFile::encodeName(usersLock()).constData(), O_RDWR | O_CLOEXEC);
        if (fd < 0)
            return;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && QFile::exists(marker())) {
            QFile::remove(marker());
            script("stop");
        }
        ::close(fd);
    }

    QString startLock() const { return folder_ + QStringLiteral("/.start.lock"); }
    QString usersLock() const { return folder_ + QStringLiteral("/.users.lock"); }
    QString marker() const { return folder_ + QStringLiteral("/.started-by-a-test-program"); }

    PGconn* connectTo(const QString& database) const
    {
        const QByteArray host = QFile::encodeName(folder_), port = QByteArray::number(kPort),
                         name = database.toUtf8();
        const char* keys[] = {"host", "port", "dbname", "user", "connect_timeout", nullptr};
        const char* values[] = {host.constData(), port.constData(), name.constData(), "sa", "10", nullptr};
        return PQconnectdbParams(keys, values, 0);
    }

    bool running() const
    {
        const QByteArray host = QFile::encodeName(folder_), port = QByteArray::number(kPort);
        const char* keys[] = {"host", "port", "dbname", "user", "connect_timeout", nullptr};
        const char* values[] = {host.constData(), port.constData(), "postgres", "sa", "10", nullptr};
        return PQpingParams(keys, values, 0) == PQPING_OK;
    }

    void script(const char* action) const { runScript(action, folder_); }

    void start()
    {
        folder_ = qEnvironmentVariable("SALON_TEST_PGHOST");
        if (folder_.isEmpty())
            folder_ = QStringLiteral("/tmp/salon-test-pg-%1").arg(::getuid());
        folder_ = QDir::cleanPath(QDir(folder_).absolutePath());
        if (!QDir().mkpath(folder_))
            fail(QStringLiteral("cannot make the test server's folder %1").arg(folder_));
        FileLock starting(startLock(), LOCK_EX);
        users_ = std::make_unique<FileLock>(usersLock(), LOCK_SH);
        if (running())
            return;
        QFile(marker()).open(QIODevice::WriteOnly);
        script("start");
    }

    void startOwn()
    {
        stopOrphanedOwnServers();
        // Short enough a path for the server's socket.
        own_ = std::make_unique<QTemporaryDir>(QStringLiteral("%1/salon-own-pg-XXXXXX").arg(kOwnServersFolder));
        if (!own_->isValid())
            fail(QStringLiteral("cannot make a folder for the program's own test server"));
        folder_ = own_->path();
        QFile owner(folder_ + kOwner);
        if (owner.open(QIODevice::WriteOnly))
            owner.write(QByteArray::number(qint64(::getpid())));
        owner.close();
        script("start");
        // What a save committed outlives a halt, as on a real server: a
        // commit waits for its log to reach the operating system.
        PGconn* conn = connectTo(QStringLiteral("postgres"));
        PGresult* r = PQexec(conn, "alter role sa set synchronous_commit = on");
        const bool done = PQresultStatus(r) == PGRES_COMMAND_OK;
        const QString error = QString::fromUtf8(PQerrorMessage(conn));
        PQclear(r);
        PQfinish(conn);
        if (!done)
            fail(QStringLiteral("cannot set up the program's own test server: %1").arg(error));
    }

    Where where_;
    std::unique_ptr<QTemporaryDir> own_;
    std::once_flag started_;
    QString folder_;
    std::unique_ptr<FileLock> users_;
    PGconn* admin_ = nullptr;
};

// Tells this build of the test program from others: a template made by an
// earlier build may hold other tables or another engine's idea of them.
QString buildStamp()
{
    const QFileInfo program(QCoreApplication::applicationFilePath());
    return program.absoluteFilePath() + u'@' + QString::number(program.lastModified().toMSecsSinceEpoch());
}

} // namespace

bool onServer()
{
    static const bool server = qEnvironmentVariable("SALON_TEST_ENGINE") == QLatin1String("server");
    return server;
}

QString socketFolder(Where where)
{
    return Server::instance(where).folder();
}

db::ServerAddress address(const QString& name, Where server)
{
    db::ServerAddress where;
    where.host = socketFolder(server);
    where.port = kPort;
    where.database = name;
    where.user = QStringLiteral("sa");
    return where;
}

QString createDatabase(const QString& kind, const std::function<void(const QString&)>& fill, Where where)
{
    Server& server = Server::instance(where);
    std::lock_guard guard(server.mutex);
    const QString templateName =
        QStringLiteral("tpl_%1_%2")
            .arg(kind,
                 QString::fromLatin1(
                     QCryptographicHash::hash(buildStamp().toUtf8(), QCryptographicHash::Sha1).toHex().left(12)));

    // One program makes the template; the others wait for it on the lock.
    // Only a finished template is marked as one, so one left half made by a
    // program that died is made again.
    server.exec(QStringLiteral("select pg_advisory_lock(hashtext('%1'))").arg(templateName));
    try {
        if (server.value(QStringLiteral("select datistemplate from pg_database where datname = '%1'").arg(templateName))
            != QLatin1String("t")) {
            server.exec(QStringLiteral("drop database if exists %1 with (force)").arg(templateName));
            server.exec(QStringLiteral("create database %1 template template0").arg(templateName));
            fill(templateName);
            server.exec(QStringLiteral("alter database %1 is_template true").arg(templateName));
        }
    } catch (...) {
        server.exec(QStringLiteral("select pg_advisory_unlock(hashtext('%1'))").arg(templateName));
        throw;
    }
    server.exec(QStringLiteral("select pg_advisory_unlock(hashtext('%1'))").arg(templateName));

    // A copy of the files beats the default WAL-logged copy several times over
    // with durability off, most of all with several programs creating at once.
    static int counter = 0;
    const QString name = QStringLiteral("t_%1_%2").arg(::getpid()).arg(++counter);
    server.exec(
        QStringLiteral("create database %1 template %2 strategy = file_copy").arg(name, templateName));
    return name;
}

void dropDatabase(const QString& name, Where where)
{
    Server& server = Server::instance(where);
    std::lock_guard guard(server.mutex);
    server.exec(QStringLiteral("drop database if exists %1 with (force)").arg(name));
}

void haltOwnServer()
{
    Server& server = Server::instance(Where::Own);
    std::lock_guard guard(server.mutex);
    server.halt();
}

void resumeOwnServer()
{
    Server& server = Server::instance(Where::Own);
    std::lock_guard guard(server.mutex);
    server.resume();
}

} // namespace testserver

namespace testserver {

namespace {

PGconn* openSession(const db::ServerAddress& where)
{
    const QByteArray host = QFile::encodeName(where.host), port = QByteArray::number(where.port),
                     name = where.database.toUtf8(), user = where.user.toUtf8();
    const char* keys[] = {"host", "port", "dbname", "user", "connect_timeout", nullptr};
    const char* values[] = {host.constData(), port.constData(), name.constData(), user.constData(), "10", nullptr};
    PGconn* conn = PQconnectdbParams(keys, values, 0);
    if (PQstatus(conn) != CONNECTION_OK) {
        const QString error = QString::fromUtf8(PQerrorMessage(conn));
        PQfinish(conn);
        fail(QStringLiteral("cannot connect to %1: %2").arg(where.database, error));
    }
    PQsetNoticeProcessor(conn, [](void*, const char*) {}, nullptr);
    return conn;
}

// Whether a session of the database other than conn's waits for a lock, up
// to half a minute.
bool waitForLockWaiter(PGconn* conn)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        PGresult* r = PQexec(conn, "select count(*) from pg_stat_activity where datname = current_database()"
                                   " and pid <> pg_backend_pid() and wait_event_type = 'Lock'");
        const bool waiting = PQresultStatus(r) == PGRES_TUPLES_OK && std::atoi(PQgetvalue(r, 0, 0)) > 0;
        const bool failed = PQresultStatus(r) != PGRES_TUPLES_OK;
        PQclear(r);
        if (waiting)
            return true;
        if (failed)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

} // namespace

Session::Session(const db::ServerAddress& where) : conn_(openSession(where)) {}

Session::~Session()
{
    PQfinish(conn_);
}

void Session::exec(const QString& sql)
{
    PGresult* r = PQexec(conn_, sql.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(r);
    const QString error = QString::fromUtf8(PQresultErrorMessage(r));
    PQclear(r);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        fail(QStringLiteral("%1: %2").arg(sql, error));
}

bool Session::waitForAWaiter()
{
    return waitForLockWaiter(conn_);
}

struct HaltWhenBlocked::Watch {
    std::thread thread;
    bool halted = false;
    QString error;
};

HaltWhenBlocked::HaltWhenBlocked(const db::ServerAddress& where) : watch_(std::make_unique<Watch>())
{
    PGconn* conn = openSession(where);
    Watch* watch = watch_.get();
    watch->thread = std::thread([conn, watch] {
        const bool blocked = waitForLockWaiter(conn);
        PQfinish(conn);
        if (!blocked)
            return;
        try {
            haltOwnServer();
            watch->halted = true;
        } catch (const std::exception& e) {
            watch->error = QString::fromUtf8(e.what());
        }
    });
}

HaltWhenBlocked::~HaltWhenBlocked()
{
    if (watch_->thread.joinable())
        watch_->thread.join();
}

bool HaltWhenBlocked::halted()
{
    if (watch_->thread.joinable())
        watch_->thread.join();
    EXPECT_TRUE(watch_->error.isEmpty()) << watch_->error.toStdString();
    return watch_->halted;
}

} // namespace testserver
