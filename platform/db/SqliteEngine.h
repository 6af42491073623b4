#pragma once

#include "platform/db/Engine.h"

#include <QByteArray>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

// The file engine: one encrypted database file, opened with its key.
class SqliteEngine final : public Engine {
public:
    // Opens an existing file. Throws MissingFile, WrongKey (the key does not
    // decrypt it, or it is no database) or Engine.
    static std::unique_ptr<SqliteEngine> open(const QString& path, const QByteArray& key);
    // Creates a new keyed file (refuses an existing one) and opens it.
    static std::unique_ptr<SqliteEngine> create(const QString& path, const QByteArray& key);
    ~SqliteEngine() override;

    std::unique_ptr<EngineStatement> prepare(const QString& sql, QString& translated) override;
    void executeScript(const QString& script) override;
    int changes() const override;
    qlonglong lastInsertRowId() const override;
    void begin() override;
    void commit() override;
    void rollback() override;
    void savepoint(const QString& name) override;
    void release(const QString& name) override;
    void rollbackTo(const QString& name) override;
    bool beginRead() override;
    void endRead() override;
    bool isReadOnly() const override;
    bool changedElsewhere() override;
    void setWriteListener(WriteListener listener) override;
    void keepPerSession(const QStringList&) override {}
    QStringList tableNames() override;
    QStringList indexNames() override;
    bool isAutoIncrement(const QString& table, const QString& column) override;
    ScanPlan scanPlan(const QString& translatedSql) override;
    bool readsResultsWhole() const override { return false; }
    // Throws db::Error for the engine's result code.
    [[noreturn]] void raise(int code) const;

    sqlite3* handle() const { return db_; }
    // Changes are counted from a statement's first step.
    void noteStatementStart();

private:
    explicit SqliteEngine(sqlite3* db);
    void run(const char* sql);
    QStringList namesOf(const char* type);
    static void updateHook(void* self, int op, const char* dbName, const char* table, qlonglong rowid);

    sqlite3* db_;
    WriteListener listener_;
    qlonglong dataVersion_ = -1;
    sqlite3_stmt* dataVersionStmt_ = nullptr;
    qlonglong totalChangesBefore_ = 0;
};

} // namespace db
