#pragma once

#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <map>
#include <memory>
#include <span>
#include <vector>

namespace db {

class Connection;
class Statement;

// Writes rows into one table many at a time: one statement a row would
// cost a round trip each on a server. Rows reach the table in the order
// they were added, as soon as a write's worth waits (a statement of as many
// rows as both engines take parameters for, or more at once where the engine
// has a faster way than statements: Connection::insertsRowsAtOnce), and the
// rest at flush(). Rows still waiting when it is destroyed are never written.
class BatchInsert {
public:
    BatchInsert(Connection& conn, const QString& table, const QStringList& columns);
    ~BatchInsert();
    BatchInsert(const BatchInsert&) = delete;
    BatchInsert& operator=(const BatchInsert&) = delete;

    // One row: a value for each column, in the columns' order. Returns the
    // number of rows it wrote: 0, or a write's worth.
    int add(std::span<const QVariant> row);
    int add(std::initializer_list<QVariant> row) { return add(std::span<const QVariant>(row.begin(), row.size())); }
    // Writes the rows waiting and returns how many. On an error they are
    // dropped, written or not, and the error reaches the caller.
    int flush();
    // Forgets the rows waiting, unwritten.
    void discard() { pending_.clear(); }

private:
    Statement& statementOf(int rows);
    void write(const QVariant* values, int rows);

    Connection& conn_;
    QString table_;
    QStringList columns_;
    int rowsPerStatement_;
    size_t valuesPerWrite_;
    std::vector<QVariant> pending_;
    std::map<int, std::unique_ptr<Statement>> statements_; // by rows
};

} // namespace db
