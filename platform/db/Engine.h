#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <span>
#include <string_view>

// What a database engine does for db::Connection and db::Statement: the file
// engine (an encrypted database file) and the server engine (a database
// server) each implement it in their own files; nothing above the connection
// knows which one runs.
namespace db {

// How a value is held in a row, in the numbering the row readers use.
enum StorageType { StorageInteger = 1, StorageFloat = 2, StorageText = 3, StorageBlob = 4, StorageNull = 5 };

class EngineStatement {
public:
    virtual ~EngineStatement() = default;

    virtual int parameterCount() const = 0;
    virtual QString parameterName(int index1) const = 0; // without the colon
    virtual void bind(int index1, const QVariant& value) = 0;

    // One step; true while a row is available. A failure throws db::Error.
    virtual bool step() = 0;
    // Back to before the first step, the bindings kept.
    virtual void reset() = 0;
    virtual void clearBindings() = 0;

    virtual int columnCount() const = 0;
    virtual QString columnName(int i) const = 0;
    virtual QString columnDeclType(int i) const = 0; // as the table declares it; "" for expressions
    virtual QString columnTable(int i) const = 0;
    virtual QString columnOrigin(int i) const = 0;
    virtual int columnStorageType(int i) const = 0; // of the current row
    virtual QVariant value(int i) const = 0;
    virtual qint64 columnInt(int i) const = 0;
    virtual double columnDouble(int i) const = 0;
    virtual std::string_view columnText(int i) const = 0;
};

// The order a select's rows come in, as the engine plans to read them.
struct ScanPlan {
    enum class Kind { Other, Table, Index };
    Kind kind = Kind::Other;
    QString index;
};

class Engine {
public:
    // Told of every row a statement writes (table, row id), or of a table
    // written as a whole (row id 0) where the engine cannot tell the rows.
    using WriteListener = std::function<void(const char* table, qlonglong rowid)>;

    virtual ~Engine() = default;

    // Prepares one statement of the program's SQL (Jet already translated);
    // translated receives the text as the engine runs it.
    virtual std::unique_ptr<EngineStatement> prepare(const QString& sql, QString& translated) = 0;
    // Runs a script of several statements at once (schema and seed rows).
    virtual void executeScript(const QString& script) = 0;

    // Whether insertRows writes rows, in a way faster than statements of
    // many rows; where it does not, it is never called.
    virtual bool insertsRowsAtOnce() const { return false; }
    // Writes rows into a table at once, all or none: values holds a value of
    // each column per row, row after row. The table is told written as a
    // whole, not by its rows, and the last insert row id is left as it was.
    virtual void insertRows(const QString& /*table*/, const QStringList& /*columns*/,
                            std::span<const QVariant> /*values*/)
    {
    }

    // Rows the last statement run changed: 0 for one that writes no row.
    virtual int changes() const = 0;
    virtual qlonglong lastInsertRowId() const = 0;

    // The outermost transaction takes the right to write at once, so that two
    // workstations saving together wait for each other instead of failing
    // halfway; inner levels are savepoints.
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual void savepoint(const QString& name) = 0;
    virtual void release(const QString& name) = 0;
    virtual void rollbackTo(const QString& name) = 0;
    // A read-only transaction that sees one moment; false when one is open.
    virtual bool beginRead() = 0;
    virtual void endRead() = 0;

    virtual bool isReadOnly() const = 0;
    // Changes another connection committed since the last call.
    virtual bool changedElsewhere() = 0;
    virtual void setWriteListener(WriteListener listener) = 0;

    // Gives this connection its own rows of the tables, unseen by every
    // other connection, for as long as it stays open (work tables that a
    // computation empties and fills); a no-op where one workstation is all
    // there is to a connection's view.
    virtual void keepPerSession(const QStringList& tables) = 0;

    virtual QStringList tableNames() = 0;
    virtual QStringList indexNames() = 0;
    // Whether the column is the table's row number, filled in by the engine.
    virtual bool isAutoIncrement(const QString& table, const QString& column) = 0;
    virtual ScanPlan scanPlan(const QString& translatedSql) = 0;
    // Whether a statement's rows all arrive when it runs, however few are
    // read: a long list then asks for its first rows alone.
    virtual bool readsResultsWhole() const = 0;
    // Requests sent to a server so far: what a network's latency multiplies.
    virtual quint64 roundTrips() const { return 0; }
};

} // namespace db
