#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>
#include <vector>

struct pg_conn;
struct pg_result;

namespace db {
struct ServerAddress;
}

// The floor on a server: libpq itself, with nothing of the program's data
// layer in between. RawDb and RawStatement use it for a salon on the server.
namespace bench {

class PgSession {
public:
    // Throws std::runtime_error when the server refuses the session.
    explicit PgSession(const db::ServerAddress& where);
    ~PgSession();
    PgSession(const PgSession&) = delete;
    PgSession& operator=(const PgSession&) = delete;

    pg_conn* handle() const { return conn_; }
    // Runs statements without parameters; throws on an error.
    void exec(const QString& sql);

private:
    pg_conn* conn_ = nullptr;
};

// One statement, sent with its values in a single request when it runs
// (PQexecParams: parsed, planned and run in one round trip), its rows
// fetched whole. ":name" and "?" are written as the server's "$n".
class PgQuery {
public:
    PgQuery(PgSession& session, const QString& sql);
    ~PgQuery();
    PgQuery(const PgQuery&) = delete;
    PgQuery& operator=(const PgQuery&) = delete;

    // The position (from 1) of ":name", 0 when the statement has none.
    int indexOf(const char* name) const;
    // Whole numbers go as bigint and fractions as double, so the server
    // need not guess their type where nothing around them tells; text is
    // left for the server to type by its column.
    void bind(int index1, const QVariant& value);

    bool step();
    void reset();
    qint64 readAll();
    qint64 readAllSumming(int column, double& sum);
    QVariant value(int column) const;
    int columnCount() const;

private:
    void run();
    void readRow();

    PgSession& session_;
    QByteArray sql_;
    QHash<QByteArray, int> names_;
    std::vector<QByteArray> values_;
    std::vector<bool> isNull_;
    std::vector<unsigned> types_;
    pg_result* result_ = nullptr;
    int rows_ = 0;
    int row_ = -1;
    quint64 checksum_ = 0; // keeps the reads from being optimised away
};

} // namespace bench
