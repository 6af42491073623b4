#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>
#include <memory>

// The benchmark's own PostgreSQL server, in <data folder>/server: made on
// first use and kept with the databases loaded into it, started for the run
// and stopped at its end. It listens on a Unix socket in that folder only,
// and the role "sa" logs in without a password. Run as root, the server runs
// as the postgres system user, as it refuses root.
namespace bench {

class PgSession;

class BenchServer {
public:
    // Starts the server (made first when the folder holds none); throws
    // std::runtime_error with the server's words when it cannot.
    explicit BenchServer(const QString& dataFolder);
    ~BenchServer();
    BenchServer(const BenchServer&) = delete;
    BenchServer& operator=(const BenchServer&) = delete;

    QString folder() const { return folder_; }
    QString version() const; // "15.20"
    db::ServerAddress address(const QString& database) const;

    QStringList databases();
    // An empty database the program's tables can go into: compared as in C,
    // in UTF-8.
    void createEmpty(const QString& name);
    // A copy of a database, made by the server from it as a template.
    void copy(const QString& from, const QString& to);
    void rename(const QString& from, const QString& to);
    // Gone, whoever was connected.
    void drop(const QString& name);
    // Runs sql on that database in a session of its own.
    void run(const QString& database, const QString& sql);

private:
    QString cluster() const;
    void make();
    bool running() const;
    void admin(const QString& sql);

    QString folder_;
    std::unique_ptr<PgSession> admin_;
};

} // namespace bench
