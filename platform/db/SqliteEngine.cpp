/*
 * Runs the program's SQL on an encrypted SQLite file behind the EngineStatement and engine
 * interfaces. open() checks that the file exists and that the key reads a page, and the
 * constructor then sets locking, journal and cache, the update hook and the year/month/day
 * functions. prepare() rewrites the text through translateSql and deletionSeenByHooks, refuses a
 * second statement, and hands back a SqliteStatement that binds Qt values, steps and converts
 * columns. The statement and the engine share totalChangesBefore_, which is set at a statement's
 * first step so that changes() reports zero for statements that write nothing. Every failure is
 * thrown as an Error by raise(), carrying the connection's message and its extended code.
 */
#include "platform/db/SqliteEngine.h"

#include "platform/db/Dialect.h"
#include "platform/db/Error.h"
#include "platform/db/Value.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>
#include <sqlite3.h>

namespace db {

namespace {

// While another connection holds a lock, SQLite retries for up to this many milliseconds before it
// gives up with SQLITE_BUSY.
constexpr int kBusyTimeoutMs = 5000;

// NULL gives an invalid QDateTime. Any other value is read as text and passed to fromStorageText,
// so numbers arrive as their text form.
QDateTime dateArgument(sqlite3_value* v)
{
    if (sqlite3_value_type(v) == SQLITE_NULL)
        return {};
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return fromStorageText(QString::fromUtf8(text));
}

// Jet's year(), month() and day(): integers from a stored date-time, NULL for NULL.
template <int (QDate::*Part)() const>
void datePartFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // Part points at a QDate member (year, month or day). Any argument that does not come back as
    // a valid QDateTime yields NULL, not zero.
    const QDateTime dt = dateArgument(argv[0]);
    if (!dt.isValid())
        sqlite3_result_null(ctx);
    else
        sqlite3_result_int(ctx, (dt.date().*Part)());
}

// True for empty text and for text made only of whitespace and semicolons. A "--" comment is not
// blank here, so prepare() tries to compile it and accepts it only when it yields no statement.
bool isBlank(QStringView text)
{
    for (const QChar c : text)
        if (!c.isSpace() && c != u';')
            return false;
    return true;
}

// SQLite empties a table without a where clause in one step that bypasses
// the change hooks; "where 1" keeps every deletion visible to them.
QString deletionSeenByHooks(const QString& sql)
{
    // Only a whole text of the form "delete from name", with an optional ';', matches. Any where
    // clause or other word leaves the text unchanged. For example, "DELETE FROM [orders];" becomes
    // "DELETE FROM [orders] where 1".
    static const QRegularExpression whole(QStringLiteral("^\\s*delete\\s+from\\s+[\\w\\[\\]\\.]+\\s*;?\\s*$"),
                                          QRegularExpression::CaseInsensitiveOption);
    if (!whole.match(sql).hasMatch())
        return sql;
    QString out = sql;
    // Trailing blanks and semicolons are cut first so that " where 1" does not land after the ';'.
    while (!out.isEmpty() && (out.back().isSpace() || out.back() == ';'))
        out.chop(1);
    return out + QStringLiteral(" where 1");
}

// Owns stmt_ and finalizes it on destruction. It calls back into the engine for error reporting
// and change counting, so the engine must outlive it. stmt_ is null when the text held only
// comments and blanks.
class SqliteStatement final : public EngineStatement {
public:
    SqliteStatement(SqliteEngine& engine, sqlite3_stmt* stmt) : engine_(engine), stmt_(stmt) {}
    ~SqliteStatement() override { sqlite3_finalize(stmt_); }

    int parameterCount() const override { return stmt_ ? sqlite3_bind_parameter_count(stmt_) : 0; }

    QString parameterName(int index1) const override
    {
        // SQLite reports a name with its ':', '@' or '$' prefix, which is cut here. A '?'
        // parameter has no name and gives an empty string.
        const char* name = sqlite3_bind_parameter_name(stmt_, index1);
        return name ? QString::fromUtf8(name + 1) : QString();
    }

    void bind(int index1, const QVariant& v) override
    {
        int rc = SQLITE_OK;
        // An invalid QVariant and a null one both bind SQL NULL.
        if (!v.isValid() || v.isNull()) {
            rc = sqlite3_bind_null(stmt_, index1);
        } else {
            switch (v.typeId()) {
            case QMetaType::Bool:
                rc = sqlite3_bind_int(stmt_, index1, v.toBool() ? 1 : 0);
                break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
                // Every integer type is widened through toLongLong into SQLite's 64-bit integer.
                rc = sqlite3_bind_int64(stmt_, index1, v.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float: {
                // A whole number goes in as an integer, so integer columns take
                // 12.0; float columns turn it back into a float themselves.
                const double d = v.toDouble();
                // Below 9.0e15, which is under 2^53, every whole double is exact and converts to
                // qlonglong without loss. So 12.0 binds 12, while 12.5, 1e16, NaN and infinity
                // stay doubles.
                if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15)
                    rc = sqlite3_bind_int64(stmt_, index1, qlonglong(d));
                else
                    rc = sqlite3_bind_double(stmt_, index1, d);
                break;
            }
            case QMetaType::QDateTime:
            case QMetaType::QDate: {
                // Dates go in as storage text, and a QDate is widened through asDateTime first.
                // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because text is
                // destroyed when this block ends.
                const QByteArray text = toStorageText(asDateTime(v)).toUtf8();
                rc = sqlite3_bind_text(stmt_, index1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                // Strings and any other type are bound as the UTF-8 text of toString().
                const QByteArray text = v.toString().toUtf8();
                rc = sqlite3_bind_text(stmt_, index1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
                break;
            }
            }
        }
        // A bad index or an out-of-memory failure from any bind call ends in a thrown Error.
        if (rc != SQLITE_OK)
            engine_.raise(rc);
    }

    bool step() override
    {
        if (!stmt_)
            return false; // a text of comments and blanks holds nothing to run
        // The baseline for changes() is taken only at the first step after prepare or reset, so
        // the later steps of one run do not move it.
        if (!stepped_) {
            engine_.noteStatementStart();
            stepped_ = true;
        }
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        // The extended code is read before the reset. Clearing stepped_ lets a retry after the
        // thrown error record a fresh baseline.
        const int code = sqlite3_extended_errcode(engine_.handle());
        sqlite3_reset(stmt_);
        stepped_ = false;
        engine_.raise(code);
    }

    void reset() override
    {
        // Bound values survive a reset; clearBindings() is what sets them all back to NULL.
        sqlite3_reset(stmt_);
        stepped_ = false;
    }

    void clearBindings() override { sqlite3_clear_bindings(stmt_); }

    int columnCount() const override { return sqlite3_column_count(stmt_); }
    QString columnName(int i) const override { return QString::fromUtf8(sqlite3_column_name(stmt_, i)); }
    QString columnDeclType(int i) const override { return textOrEmpty(sqlite3_column_decltype(stmt_, i)); }
    QString columnTable(int i) const override { return textOrEmpty(sqlite3_column_table_name(stmt_, i)); }
    QString columnOrigin(int i) const override { return textOrEmpty(sqlite3_column_origin_name(stmt_, i)); }
    int columnStorageType(int i) const override { return sqlite3_column_type(stmt_, i); }
    qint64 columnInt(int i) const override { return sqlite3_column_int64(stmt_, i); }
    double columnDouble(int i) const override { return sqlite3_column_double(stmt_, i); }

    // The view points into SQLite's own buffer and is valid only until the next step, reset or
    // finalize. The text is fetched before the byte count, the order SQLite requires for a correct
    // length. NULL gives an empty view.
    std::string_view columnText(int i) const override
    {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
        return text ? std::string_view(text, size_t(sqlite3_column_bytes(stmt_, i))) : std::string_view();
    }

    QVariant value(int i) const override
    {
        // The value follows the storage class of this row's cell, not the declared type. The same
        // column can give qlonglong in one row and double or text in another.
        switch (sqlite3_column_type(stmt_, i)) {
        case SQLITE_NULL:
            return {};
        case SQLITE_INTEGER:
            return qlonglong(sqlite3_column_int64(stmt_, i));
        case SQLITE_FLOAT:
            return sqlite3_column_double(stmt_, i);
        case SQLITE_BLOB:
            // A blob's bytes are copied, so the QByteArray outlives the row.
            return QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt_, i)), sqlite3_column_bytes(stmt_, i));
        default: {
            const std::string_view text = columnText(i);
            return textFromUtf8(text.data(), qsizetype(text.size()));
        }
        }
    }

private:
    static QString textOrEmpty(const char* t) { return t ? QString::fromUtf8(t) : QString(); }

    SqliteEngine& engine_;
    sqlite3_stmt* stmt_;
    // Tells whether the current run has already recorded its changes() baseline.
    bool stepped_ = false;
};

} // namespace

SqliteEngine::SqliteEngine(sqlite3* db) : db_(db)
{
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // A rollback journal keeps the database in its one file between uses.
    run("pragma journal_mode=delete");
    // Pages are decrypted as they enter the cache and stay there while no
    // other workstation writes: a list reopened, or read again window by
    // window, costs no decrypting when its pages fit.
    run("pragma cache_size=-65536"); // KiB
    // The hook fires for each row this connection inserts, updates or deletes. This is why
    // deletionSeenByHooks turns a bare delete into a per-row one.
    sqlite3_update_hook(db_, &SqliteEngine::updateHook, this);
    // SQLITE_DETERMINISTIC lets SQLite use these functions in indexed expressions and reuse a
    // result for equal arguments.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function(db_, "year", 1, flags, nullptr, &datePartFunction<&QDate::year>, nullptr, nullptr);
    sqlite3_create_function(db_, "month", 1, flags, nullptr, &datePartFunction<&QDate::month>, nullptr, nullptr);
    sqlite3_create_function(db_, "day", 1, flags, nullptr, &datePartFunction<&QDate::day>, nullptr, nullptr);
    // changedElsewhere() stores the current data_version, so later calls compare against it.
    changedElsewhere(); // the version the file has now
}

SqliteEngine::~SqliteEngine()
{
    sqlite3_finalize(dataVersionStmt_);
    sqlite3_close_v2(db_);
}

std::unique_ptr<SqliteEngine> SqliteEngine::open(const QString& path, const QByteArray& key)
{
    // The file must already exist, because the read-write open below has no create flag and would
    // otherwise fail with a less specific code.
    if (!QFileInfo(path).isFile())
        throw Error(Error::Kind::MissingFile, QStringLiteral("找不到数据库文件: %1").arg(QDir::toNativeSeparators(path)));

    sqlite3* handle = nullptr;
    // One thread uses a connection, so the engine need not lock it on every call.
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open can still allocate a handle, which carries the message and must be closed.
        const QString msg = QString::fromUtf8(handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc));
        sqlite3_close(handle);
        throw Error(Error::Kind::Engine, msg, rc);
    }
    // Extended codes tell a refusing trigger or a CHECK apart from other
    // constraints, so each failure can be told in the user's words.
    sqlite3_extended_result_codes(handle, 1);
    // The key must be applied before any page is read, so it comes right after opening.
    sqlite3_key(handle, key.constData(), int(key.size()));
    // The key is only checked when a page is read.
    rc = sqlite3_exec(handle, "select count(*) from sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close(handle);
        // SQLITE_NOTADB on the first page read means either a wrong key or a damaged file, and the
        // two cannot be told apart. Both are reported as WrongKey.
        if (rc == SQLITE_NOTADB)
            throw Error(Error::Kind::WrongKey, QStringLiteral("数据库密码不正确或文件已损坏"), rc);
        throw Error(Error::Kind::Engine, QString::fromUtf8(sqlite3_errstr(rc)), rc);
    }
    return std::unique_ptr<SqliteEngine>(new SqliteEngine(handle));
}

std::unique_ptr<SqliteEngine> SqliteEngine::create(const QString& path, const QByteArray& key)
{
    // Refuses to overwrite anything at the path. Missing parent directories are created.
    if (QFileInfo::exists(path))
        throw Error(Error::Kind::Usage, QStringLiteral("数据库文件已存在: %1").arg(QDir::toNativeSeparators(path)));
    QDir().mkpath(QFileInfo(path).absolutePath());
    sqlite3* handle = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = QString::fromUtf8(handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc));
        sqlite3_close(handle);
        throw Error(Error::Kind::Engine, msg, rc);
    }
    sqlite3_key(handle, key.constData(), int(key.size()));
    // After setting the key, the handle is closed and the file reopened through open(), so the new
    // file passes the same key check and engine setup as an existing one.
    sqlite3_close(handle);
    return open(path, key);
}

void SqliteEngine::run(const char* sql)
{
    sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
}

std::unique_ptr<EngineStatement> SqliteEngine::prepare(const QString& sql, QString& translated)
{
    // translated receives the rewritten text, the form that scanPlan() expects.
    translated = deletionSeenByHooks(translateSql(sql));
    const QByteArray utf8 = translated.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(db_, utf8.constData(), int(utf8.size()), &stmt, &tail);
    if (rc != SQLITE_OK)
        raise(rc);
    // tail points into utf8, just past the first statement, and stays valid while utf8 lives.
    if (tail && !isBlank(QString::fromUtf8(tail))) {
        // One statement runs at a time: what follows it would be dropped
        // without a word. execute() takes a text of several.
        sqlite3_stmt* next = nullptr;
        const int nextRc = sqlite3_prepare_v2(db_, tail, -1, &next, nullptr);
        sqlite3_finalize(next);
        // Either a compile error or a real second statement counts as "more follows". A tail of
        // only comments compiles to a null statement and is accepted.
        if (nextRc != SQLITE_OK || next) {
            sqlite3_finalize(stmt);
            throw Error(Error::Kind::Usage, QStringLiteral("一条语句之后还有语句，未执行：%1").arg(sql.simplified()));
        }
    }
    return std::make_unique<SqliteStatement>(*this, stmt);
}

void SqliteEngine::executeScript(const QString& script)
{
    char* err = nullptr;
    // sqlite3_exec runs the statements in order and stops at the first error. Statements already
    // run keep their effect unless the caller wraps the script in a transaction.
    const int rc = sqlite3_exec(db_, script.toUtf8().constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        const QString msg = QString::fromUtf8(err ? err : sqlite3_errstr(rc));
        sqlite3_free(err);
        throw Error(Error::Kind::Engine, msg, rc);
    }
}

void SqliteEngine::noteStatementStart()
{
    totalChangesBefore_ = sqlite3_total_changes(db_);
}

// For example, an update moves the total from 10 to 13, and then a create table sees 13 at its
// start and 13 after. The result is 0 rather than the 3 that sqlite3_changes() would still report.
int SqliteEngine::changes() const
{
    // A statement that writes no row (a create, a pragma) changed none,
    // whatever the statement before it changed.
    return sqlite3_total_changes(db_) == totalChangesBefore_ ? 0 : sqlite3_changes(db_);
}

qlonglong SqliteEngine::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(db_);
}

void SqliteEngine::begin()
{
    char* err = nullptr;
    // "immediate" takes the write lock at once, so lock waits happen here and not at some later
    // write within the transaction.
    const int rc = sqlite3_exec(db_, "begin immediate", nullptr, nullptr, &err);
    sqlite3_free(err);
    if (rc != SQLITE_OK)
        raise(sqlite3_extended_errcode(db_));
}

void SqliteEngine::commit()
{
    const int rc = sqlite3_exec(db_, "commit", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        raise(sqlite3_extended_errcode(db_));
}

void SqliteEngine::rollback()
{
    // Errors are ignored, including the one raised when no transaction is open.
    run("rollback");
}

void SqliteEngine::savepoint(const QString& name)
{
    // The name is pasted into the SQL unquoted, so it must be a plain identifier.
    const int rc = sqlite3_exec(db_, ("savepoint " + name.toUtf8()).constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        raise(sqlite3_extended_errcode(db_));
}

void SqliteEngine::release(const QString& name)
{
    const int rc = sqlite3_exec(db_, ("release " + name.toUtf8()).constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        raise(sqlite3_extended_errcode(db_));
}

void SqliteEngine::rollbackTo(const QString& name)
{
    const QByteArray sp = name.toUtf8();
    // "rollback to" keeps the savepoint on the stack, so "release" follows to pop it. Errors are
    // ignored.
    run(("rollback to " + sp + "; release " + sp).constData());
}

bool SqliteEngine::beginRead()
{
    // Returns true only when it opened a transaction itself, and only then should endRead()
    // follow. Inside an open transaction it does nothing and returns false.
    return sqlite3_get_autocommit(db_) && sqlite3_exec(db_, "begin", nullptr, nullptr, nullptr) == SQLITE_OK;
}

void SqliteEngine::endRead()
{
    // If the commit fails, the transaction is rolled back so the connection does not stay inside
    // it.
    if (sqlite3_exec(db_, "commit", nullptr, nullptr, nullptr) != SQLITE_OK)
        run("rollback");
}

bool SqliteEngine::isReadOnly() const
{
    // sqlite3_db_readonly gives -1 when there is no "main" database, which counts as writable
    // here.
    return sqlite3_db_readonly(db_, "main") == 1;
}

bool SqliteEngine::changedElsewhere()
{
    if (!dataVersionStmt_ && sqlite3_prepare_v2(db_, "pragma data_version", -1, &dataVersionStmt_, nullptr) != SQLITE_OK)
        return false;
    bool changed = false;
    if (sqlite3_step(dataVersionStmt_) == SQLITE_ROW) {
        const qlonglong v = sqlite3_column_int64(dataVersionStmt_, 0);
        // data_version moves only when another connection commits. A change is reported only when
        // a version of zero or more was stored before, so the first read just records it.
        changed = dataVersion_ >= 0 && v != dataVersion_;
        dataVersion_ = v;
    }
    sqlite3_reset(dataVersionStmt_);
    return changed;
}

void SqliteEngine::setWriteListener(WriteListener listener)
{
    listener_ = std::move(listener);
}

void SqliteEngine::updateHook(void* self, int, const char*, const char* table, qlonglong rowid)
{
    // self is the engine pointer registered in the constructor. The operation and database name
    // are dropped, and only the table name and row id reach the listener.
    auto* engine = static_cast<SqliteEngine*>(self);
    if (engine->listener_)
        engine->listener_(table, rowid);
}

QStringList SqliteEngine::namesOf(const char* type)
{
    QStringList names;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, "select name from sqlite_master where type=?", -1, &stmt, nullptr) != SQLITE_OK)
        raise(sqlite3_extended_errcode(db_));
    // SQLITE_STATIC means SQLite keeps the pointer without copying it, so type must stay valid
    // until finalize. tableNames() and indexNames() pass literals.
    sqlite3_bind_text(stmt, 1, type, -1, SQLITE_STATIC);
    int rc;
    // Names come back in sqlite_master order, and SQLite's own entries such as sqlite_sequence or
    // automatic indexes are not filtered out.
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        raise(sqlite3_extended_errcode(db_));
    return names;
}

QStringList SqliteEngine::tableNames()
{
    return namesOf("table");
}

QStringList SqliteEngine::indexNames()
{
    return namesOf("index");
}

bool SqliteEngine::isAutoIncrement(const QString& table, const QString& column)
{
    int notNull = 0, primaryKey = 0, autoInc = 0;
    const char* type = nullptr;
    const char* coll = nullptr;
    // The lookup fails for an unknown table or column, which gives false. autoInc is set only for
    // a column declared AUTOINCREMENT.
    const int rc = sqlite3_table_column_metadata(db_, nullptr, table.toUtf8().constData(), column.toUtf8().constData(),
                                                 &type, &coll, &notNull, &primaryKey, &autoInc);
    return rc == SQLITE_OK && autoInc;
}

ScanPlan SqliteEngine::scanPlan(const QString& translatedSql)
{
    ScanPlan order;
    sqlite3_stmt* plan = nullptr;
    const QByteArray sql = ("explain query plan " + translatedSql).toUtf8();
    if (sqlite3_prepare_v2(db_, sql.constData(), int(sql.size()), &plan, nullptr) != SQLITE_OK)
        raise(sqlite3_extended_errcode(db_));
    QString detail;
    bool onlyStep = false;
    if (sqlite3_step(plan) == SQLITE_ROW) {
        detail = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(plan, 3)));
        // Only a plan of exactly one row is read further. A plan with more rows, or with none,
        // returns the ScanPlan as default-constructed.
        onlyStep = sqlite3_step(plan) != SQLITE_ROW; // else a sort, a subquery, several indexes
    }
    sqlite3_finalize(plan);
    if (!onlyStep)
        return order;
    static const QRegularExpression onePass(QStringLiteral("^(?:scan|search)(?: table)? \\S+(?: as \\S+)?(.*)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression byIndex(QStringLiteral("^ using (?:covering )?index (\\S+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch pass = onePass.match(detail);
    if (!pass.hasMatch())
        return order;
    const QString how = pass.captured(1);
    // For example, "SCAN orders" leaves how empty and "SEARCH orders USING INTEGER PRIMARY KEY
    // (rowid>?)" starts with that phrase, so both give Table.
    if (how.isEmpty() || how.startsWith(QLatin1String(" USING INTEGER PRIMARY KEY"), Qt::CaseInsensitive)) {
        order.kind = ScanPlan::Kind::Table;
    } else if (const QRegularExpressionMatch index = byIndex.match(how); index.hasMatch()) {
        order.kind = ScanPlan::Kind::Index;
        order.index = index.captured(1);
    }
    return order;
}

void SqliteEngine::raise(int code) const
{
    // The message comes from the connection, while the code is the one passed in, which may be a
    // plain or an extended code depending on the caller.
    throw Error(Error::Kind::Engine, QString::fromUtf8(sqlite3_errmsg(db_)), code);
}

} // namespace db
