#include "platform/db/BatchInsert.h"

#include "platform/db/Connection.h"

#include <algorithm>
#include <bit>

namespace db {

namespace {

// Both engines take this many parameters in one statement.
constexpr int kMostParameters = 900;
// Values written at once where the engine writes rows at once: a few
// megabytes on their way.
constexpr size_t kMostValuesAtOnce = 100000;

} // namespace

BatchInsert::BatchInsert(Connection& conn, const QString& table, const QStringList& columns)
    : conn_(conn), table_(table), columns_(columns),
      rowsPerStatement_(std::max(1, kMostParameters / std::max(1, int(columns.size()))))
{
    const size_t width = size_t(std::max<qsizetype>(1, columns_.size()));
    valuesPerWrite_ = conn_.insertsRowsAtOnce() ? std::max<size_t>(1, kMostValuesAtOnce / width) * width
                                                : size_t(rowsPerStatement_) * width;
    pending_.reserve(valuesPerWrite_);
}

BatchInsert::~BatchInsert() = default;

int BatchInsert::add(std::span<const QVariant> row)
{
    if (row.size() != size_t(columns_.size()))
        throw Error(Error::Kind::Usage, QStringLiteral("%1: 一行 %2 个值，应为 %3 个")
                                            .arg(table_).arg(row.size()).arg(columns_.size()));
    pending_.insert(pending_.end(), row.begin(), row.end());
    return pending_.size() < valuesPerWrite_ ? 0 : flush();
}

int BatchInsert::flush()
{
    const int rows = columns_.isEmpty() ? 0 : int(pending_.size() / size_t(columns_.size()));
    // Whatever happens, nothing of these rows is written again by a later flush.
    std::vector<QVariant> values;
    values.swap(pending_);
    pending_.reserve(values.capacity());
    if (rows > 0 && conn_.insertsRowsAtOnce()) {
        conn_.insertRows(table_, columns_, values);
        return rows;
    }
    const size_t width = size_t(columns_.size());
    // Full statements, then the rest in statements of 1, 2, 4... rows: a
    // few prepared shapes serve every count, however many batches of how
    // many rows follow.
    int done = 0;
    for (; rows - done >= rowsPerStatement_; done += rowsPerStatement_)
        write(values.data() + size_t(done) * width, rowsPerStatement_);
    for (int size = int(std::bit_floor(unsigned(rowsPerStatement_))); size > 0 && done < rows; size /= 2) {
        if ((rows - done) & size) {
            write(values.data() + size_t(done) * width, size);
            done += size;
        }
    }
    return rows;
}

Statement& BatchInsert::statementOf(int rows)
{
    std::unique_ptr<Statement>& slot = statements_[rows];
    if (!slot) {
        QStringList tuples;
        int n = 0;
        for (int r = 0; r < rows; ++r) {
            QStringList marks;
            for (qsizetype c = 0; c < columns_.size(); ++c)
                marks << QStringLiteral(":p%1").arg(++n);
            tuples << u'(' + marks.join(u',') + u')';
        }
        slot = std::make_unique<Statement>(
            conn_, QStringLiteral("insert into %1 (%2) values %3").arg(table_, columns_.join(u','), tuples.join(u',')));
    }
    return *slot;
}

void BatchInsert::write(const QVariant* values, int rows)
{
    Statement& insert = statementOf(rows);
    const int count = rows * int(columns_.size());
    try {
        for (int i = 0; i < count; ++i)
            insert.bind(i + 1, values[i]);
        while (insert.step()) {
        }
    } catch (...) {
        insert.reset();
        throw;
    }
    insert.reset();
}

} // namespace db
