/*
 * Gives one interface to both engines a salon can live on. RawDb opens a PgSession when the salon
 * is on a server and a keyed SQLite file otherwise. RawStatement follows that choice: when its
 * RawDb has a session, it holds a PgQuery and forwards each call to it; otherwise it prepares an
 * sqlite3_stmt on the file handle. Binding follows the same rules on both paths: invalid, null and
 * empty-text values go in as NULL, and integers and doubles keep their types. A RawStatement keeps
 * a reference to its RawDb, so it must be destroyed first.
 */
#include "tools/bench/RawSql.h"

#include "tools/bench/RawPg.h"
#include "tools/bench/SalonData.h"

#include <sqlite3.h>
#include <stdexcept>

namespace bench {

namespace {

[[noreturn]] void fail(sqlite3* db, const QString& what)
{
    throw std::runtime_error((what + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(db))).toStdString());
}

} // namespace

RawDb::RawDb(const QString& path, const QByteArray& key)
{
    openFile(path, key);
}

RawDb::RawDb(const Salon& salon)
{
    // Only one engine is opened: on a server, db_ stays null.
    if (salon.onServer())
        pg_ = std::make_unique<PgSession>(salon.server);
    else
        openFile(salon.file, salon.key);
}

void RawDb::openFile(const QString& path, const QByteArray& key)
{
    // SQLite can hand back a handle even when opening fails, so the handle is closed before
    // throwing.
    if (sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_close(db_);
        throw std::runtime_error(("cannot open " + path + ": " + message).toStdString());
    }
    // The key is only applied here; a wrong key shows up at the read just below.
    sqlite3_key(db_, key.constData(), int(key.size()));
    // The key is checked on the first page read, as the program checks it.
    if (sqlite3_exec(db_, "select count(*) from sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_close(db_);
        throw std::runtime_error(("cannot read " + path + ": " + message).toStdString());
    }
    // The program's own settings, so both sides write alike.
    sqlite3_busy_timeout(db_, 5000);
    exec(QStringLiteral("pragma journal_mode=delete"));
}

RawDb::~RawDb()
{
    sqlite3_close_v2(db_);
}

void RawDb::exec(const QString& sql)
{
    if (pg_) {
        pg_->exec(sql);
        return;
    }
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        // The error text comes from sqlite3_exec, or is "?" when it gives none, and it is freed
        // before throwing.
        const QString message = QString::fromUtf8(error ? error : "?");
        sqlite3_free(error);
        throw std::runtime_error((sql.left(80) + QStringLiteral(": ") + message).toStdString());
    }
}

void RawDb::begin()
{
    // On the file, "begin immediate" takes the write lock at the start, so a competing writer is
    // met at begin rather than partway through the transaction.
    exec(pg_ ? QStringLiteral("begin") : QStringLiteral("begin immediate"));
}

void RawDb::commit()
{
    exec(QStringLiteral("commit"));
}

void RawDb::rollback()
{
    exec(QStringLiteral("rollback"));
}

QVariant RawDb::scalar(const QString& sql, const QVariantList& params)
{
    RawStatement st(*this, sql);
    for (int i = 0; i < params.size(); ++i)
        st.bind(i + 1, params[i]);
    // Only the first row is stepped. With no row, the result is an invalid QVariant.
    return st.step() ? st.value(0) : QVariant();
}

RawStatement::RawStatement(RawDb& db, const QString& sql) : db_(db)
{
    if (db.pg_) {
        pg_ = std::make_unique<PgQuery>(*db.pg_, sql);
        return;
    }
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(db.handle(), utf8.constData(), int(utf8.size()), &stmt_, nullptr) != SQLITE_OK)
        fail(db.handle(), sql.left(80));
}

RawStatement::~RawStatement()
{
    sqlite3_finalize(stmt_);
}

void RawStatement::bind(int index1, const QVariant& value)
{
    if (pg_) {
        pg_->bind(index1, value);
        return;
    }
    // The same rules as PgQuery::bind, so a value goes in the same way on either engine.
    if (!value.isValid() || value.isNull()) {
        bindNull(index1);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        bindInt(index1, value.toLongLong());
        return;
    case QMetaType::Double:
        bindDouble(index1, value.toDouble());
        return;
    default: {
        // Empty text is stored as NULL, as the program stores a cleared box.
        const QByteArray text = value.toString().toUtf8();
        if (text.isEmpty()) {
            bindNull(index1);
            return;
        }
        // SQLITE_TRANSIENT makes SQLite copy the text, since the local buffer is gone when the
        // function returns.
        sqlite3_bind_text(stmt_, index1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        return;
    }
    }
}

void RawStatement::bind(const char* name, const QVariant& value)
{
    // SQLite expects the name with its colon, such as ":first", and indexOf accepts it that way
    // too. Both give 0 for an unknown name.
    const int index = pg_ ? pg_->indexOf(name) : sqlite3_bind_parameter_index(stmt_, name);
    if (index == 0)
        throw std::runtime_error(std::string("no parameter ") + name);
    bind(index, value);
}

void RawStatement::bindStatic(int index1, const QByteArray& utf8)
{
    if (pg_) {
        // On a server, the bytes are copied into the PgQuery, so the caller's buffer only has to
        // outlive the step on a file.
        pg_->bind(index1, QString::fromUtf8(utf8));
        return;
    }
    sqlite3_bind_text(stmt_, index1, utf8.constData(), int(utf8.size()), SQLITE_STATIC);
}

void RawStatement::bindInt(int index1, qint64 value)
{
    if (pg_) {
        pg_->bind(index1, qlonglong(value));
        return;
    }
    sqlite3_bind_int64(stmt_, index1, value);
}

void RawStatement::bindDouble(int index1, double value)
{
    if (pg_) {
        pg_->bind(index1, value);
        return;
    }
    sqlite3_bind_double(stmt_, index1, value);
}

void RawStatement::bindNull(int index1)
{
    if (pg_) {
        pg_->bind(index1, QVariant());
        return;
    }
    sqlite3_bind_null(stmt_, index1);
}

bool RawStatement::step()
{
    if (pg_)
        return pg_->step();
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    sqlite3_reset(stmt_);
    fail(db_.handle(), QString::fromUtf8(sqlite3_sql(stmt_)).left(80));
}

void RawStatement::reset()
{
    if (pg_) {
        pg_->reset();
        return;
    }
    // On a file, reset also sets every binding back to NULL; on a server, the bound values stay.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

// Reads each column the way a program must at the least: its type, then the
// value in that type (for text, the bytes themselves are touched).
void RawStatement::readRow()
{
    const int n = sqlite3_column_count(stmt_);
    for (int c = 0; c < n; ++c) {
        switch (sqlite3_column_type(stmt_, c)) {
        case SQLITE_INTEGER:
            checksum_ += quint64(sqlite3_column_int64(stmt_, c));
            break;
        case SQLITE_FLOAT:
            checksum_ += quint64(sqlite3_column_double(stmt_, c));
            break;
        case SQLITE_NULL:
            break;
        default: {
            const auto* text = sqlite3_column_text(stmt_, c);
            const int bytes = sqlite3_column_bytes(stmt_, c);
            // Text adds its last byte to the checksum, and NULL adds nothing.
            checksum_ += bytes > 0 ? text[bytes - 1] : 0;
            break;
        }
        }
    }
}

qint64 RawStatement::readAll()
{
    if (pg_)
        return pg_->readAll();
    qint64 rows = 0;
    while (step()) {
        readRow();
        ++rows;
    }
    return rows;
}

qint64 RawStatement::readAllSumming(int column, double& sum)
{
    if (pg_)
        return pg_->readAllSumming(column, sum);
    qint64 rows = 0;
    while (step()) {
        readRow();
        // A NULL amount reads as 0.0.
        sum += sqlite3_column_double(stmt_, column);
        ++rows;
    }
    return rows;
}

QVariant RawStatement::value(int column) const
{
    if (pg_)
        return pg_->value(column);
    switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(stmt_, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(stmt_, column);
    default:
        // The text is copied by its byte length, so embedded zero bytes are kept.
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column)),
                                 sqlite3_column_bytes(stmt_, column));
    }
}

int RawStatement::columnCount() const
{
    if (pg_)
        return pg_->columnCount();
    // On a file, the count is known right after preparing, before any step.
    return sqlite3_column_count(stmt_);
}

} // namespace bench
