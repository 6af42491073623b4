#pragma once

#include "platform/db/Engine.h"
#include "platform/db/ServerDialect.h"

#include <QHash>
#include <QSet>

struct pg_conn;
struct pg_result;

namespace db {

struct ServerAddress;

// The server engine: one session with a PostgreSQL server over libpq. Every
// statement is prepared on the server once and its rows fetched whole when it
// runs, so a statement running inside another's loop never waits for it.
class PgEngine final : public Engine {
public:
    static std::unique_ptr<PgEngine> connect(const ServerAddress& where);
    ~PgEngine() override;

    std::unique_ptr<EngineStatement> prepare(const QString& sql, QString& translated) override;
    void executeScript(const QString& script) override;
    bool insertsRowsAtOnce() const override { return true; }
    void insertRows(const QString& table, const QStringList& columns, std::span<const QVariant> values) override;
    int changes() const override { return changes_; }
    qlonglong lastInsertRowId() const override { return lastInsertRowId_; }
    void begin() override;
    void commit() override;
    void rollback() override;
    void savepoint(const QString& name) override;
    void release(const QString& name) override;
    void rollbackTo(const QString& name) override;
    bool beginRead() override;
    void endRead() override;
    bool isReadOnly() const override { return false; }
    bool changedElsewhere() override;
    void setWriteListener(WriteListener listener) override { listener_ = std::move(listener); }
    void keepPerSession(const QStringList& tables) override;
    QStringList tableNames() override;
    QStringList indexNames() override;
    bool isAutoIncrement(const QString& table, const QString& column) override;
    ScanPlan scanPlan(const QString& translatedSql) override;
    bool readsResultsWhole() const override { return true; }

    // For the statements of this engine.
    pg_conn* session() const { return conn_; }
    // The session, for one request to the server: counted.
    pg_conn* roundTrip()
    {
        ++roundTrips_;
        return conn_;
    }
    quint64 roundTrips() const override { return roundTrips_; }
    // Counts sessions: a statement prepared in an earlier one is prepared again.
    quint64 sessionNumber() const { return sessionNumber_; }
    // Before a statement runs: a session the server dropped is opened again,
    // unless a transaction was under way in it (that is lost, and says so).
    void ensureSession();
    bool inTransaction() const { return inTransaction_; }
    // Whether a request failed because the server dropped an idle session.
    bool droppedWhileIdle(const pg_result* result) const;
    // After a failed request: a session the server closed is known as closed.
    void noticeClosedLine(const pg_result* result) const;
    // Throws the failure a result reports, in the user's words.
    [[noreturn]] void raiseResult(pg_result* result) const;
    void statementRan(int changes, const QString& writtenTable, const std::vector<qlonglong>& rowids,
                      bool emptied = false);
    void setLastInsertRowId(qlonglong id) { lastInsertRowId_ = id; }
    // Moves the table's row id counter past the row ids it holds.
    void followRowids(const QString& table);
    // A create, drop or alter as the dialect gave it; the tables are read again.
    void runSchema(const QString& sql);
    QString nextStatementName() { return QStringLiteral("s%1").arg(++statementNames_); }

    struct ColumnMeta {
        QString table;
        QString column;
        QString declType;
    };
    // The table column a result column comes from, by the table's object id
    // and the column's number; empty for expressions.
    ColumnMeta columnMeta(unsigned tableOid, int columnNumber);
    const server::Catalog& catalog() const { return catalog_; }

private:
    explicit PgEngine(pg_conn* conn);
    pg_result* exec(const char* sql);
    void run(const char* sql);
    void loadCatalog();
    void requireCodeComparison();
    QString sessionSetup() const;
    QStringList names(const char* sql);

    pg_conn* conn_;
    quint64 sessionNumber_ = 1;
    quint64 sessionHeard_ = 1; // the session changedElsewhere last listened in
    quint64 statementNames_ = 0;
    quint64 roundTrips_ = 0;
    int changes_ = 0;
    qlonglong lastInsertRowId_ = 0;
    bool inTransaction_ = false;
    bool wrote_ = false; // since the last announcement of our writes
    void announceWrites();
    // Tables whose row id counters moved in the open transaction: the server
    // keeps a counter's move when the rows that made it are rolled back.
    QSet<QString> countersMoved_;
    void followRowidsAgain();
    WriteListener listener_;
    server::Catalog catalog_;
    QHash<QPair<unsigned, int>, ColumnMeta> columns_;
    QSet<QString> identityColumns_; // "table.column", lower case
    QStringList sessionTables_;
};

} // namespace db
