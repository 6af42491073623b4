/*
 * Runs SQL against one engine, either a keyed SQLite file or a PostgreSQL server, behind a single
 * Connection. A Statement borrows a prepared statement through acquire(), which reuses a cached
 * one or prepares a new one, and returns it through release() when destroyed. execute() splits a
 * text with the engine's own completeness test and runs several statements inside one Transaction.
 * begin, commit and rollback keep a stack of levels, BEGIN for the outermost and savepoints inside
 * it, each carrying its hooks and the tables it wrote. The engine reports every row it writes to
 * rowWritten(), which keeps the lookup cache current.
 */
#include "platform/db/Connection.h"

#include "platform/db/PgEngine.h"
#include "platform/db/SqliteEngine.h"

#include <QDir>
#include <QStringList>
#include <QFileInfo>
#include <chrono>
#include <ctime>
#include <sqlite3.h>

namespace db {

namespace {

// Nothing to run: blanks, semicolons and comments only.
bool isBlank(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'-' && i + 1 < text.size() && text[i + 1] == u'-') {
            const qsizetype end = text.indexOf(u'\n', i);
            if (end < 0)
                return true;
            // i lands on the newline, and the loop's ++i steps past it.
            i = end;
        } else if (c == u'/' && i + 1 < text.size() && text[i + 1] == u'*') {
            const qsizetype end = text.indexOf(QStringView(u"*/"), i + 2);
            if (end < 0)
                return true;
            i = end + 1;
        } else if (!c.isSpace() && c != u';') {
            return false;
        }
    }
    return true;
}

// The statements of a text, each ending where the engine says one is
// complete: a ";" inside a literal, a comment or a trigger's body ends none.
QStringList statementsOf(const QString& sql)
{
    QStringList statements;
    qsizetype start = 0;
    for (qsizetype i = sql.indexOf(u';'); i >= 0; i = sql.indexOf(u';', i + 1)) {
        const QString candidate = sql.mid(start, i + 1 - start);
        if (sqlite3_complete(candidate.toUtf8().constData())) {
            if (!isBlank(candidate))
                statements << candidate;
            start = i + 1;
        }
    }
    // Text after the last complete statement is kept as the final statement, with or without its
    // ";".
    if (!isBlank(sql.mid(start)))
        statements << sql.mid(start);
    return statements;
}

} // namespace

// ---------------------------------------------------------------- Params

Params::Params(std::initializer_list<std::pair<QString, QVariant>> values)
{
    for (const auto& [name, value] : values)
        set(name, value);
}

// A name that matches case-insensitively overwrites the value but keeps the first spelling and
// position.
void Params::set(const QString& name, const QVariant& value)
{
    for (auto& item : items_) {
        if (item.first.compare(name, Qt::CaseInsensitive) == 0) {
            item.second = value;
            return;
        }
    }
    items_.emplace_back(name, value);
}

bool Params::contains(const QString& name) const
{
    for (const auto& item : items_)
        if (item.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QVariant Params::value(const QString& name) const
{
    for (const auto& item : items_)
        if (item.first.compare(name, Qt::CaseInsensitive) == 0)
            return item.second;
    return {};
}

// ---------------------------------------------------------------- Statement

Statement::Statement(Connection& conn, const QString& sql) : conn_(conn), given_(sql)
{
    // The check comes first so that acquire() never meets a null engine.
    if (!conn.isOpen())
        throw Error(Error::Kind::NotOpen, QStringLiteral("数据库未连接"));
    // acquire() fills sql_ with the engine's translation of the text.
    stmt_ = conn.acquire(sql, sql_);
}

Statement::~Statement()
{
    // The statement goes back to the cache under the caller's text, which later Statements look
    // up.
    conn_.release(given_, sql_, std::move(stmt_));
}

void Statement::bind(const QString& name, const QVariant& value)
{
    // Parameter names compare without regard to case, as Jet's do.
    for (int i = 1; i <= parameterCount(); ++i) {
        // Each index with the name is bound, so a name used twice in the SQL gets both; a name
        // that matches no index binds nothing.
        if (parameterName(i).compare(name, Qt::CaseInsensitive) == 0)
            bind(i, value);
    }
}

void Statement::bind(int index1, const QVariant& v)
{
    stmt_->bind(index1, v);
}

void Statement::bindAll(const Params& params)
{
    for (const auto& [name, value] : params.items())
        bind(name, value);
}

int Statement::parameterCount() const
{
    return stmt_->parameterCount();
}

QString Statement::parameterName(int index1) const
{
    return stmt_->parameterName(index1);
}

bool Statement::step()
{
    return stmt_->step();
}

void Statement::reset()
{
    stmt_->reset();
}

int Statement::columnCount() const
{
    return stmt_->columnCount();
}

QString Statement::columnName(int i) const
{
    return stmt_->columnName(i);
}

QString Statement::columnDeclType(int i) const
{
    return stmt_->columnDeclType(i);
}

QString Statement::columnTable(int i) const
{
    return stmt_->columnTable(i);
}

QString Statement::columnOrigin(int i) const
{
    return stmt_->columnOrigin(i);
}

int Statement::columnStorageType(int i) const
{
    return stmt_->columnStorageType(i);
}

qint64 Statement::columnInt(int i) const
{
    return stmt_->columnInt(i);
}

double Statement::columnDouble(int i) const
{
    return stmt_->columnDouble(i);
}

std::string_view Statement::columnText(int i) const
{
    return stmt_->columnText(i);
}

QVariant Statement::value(int i) const
{
    return stmt_->value(i);
}

// ---------------------------------------------------------------- Connection

qint64 coarseClockMs()
{
#ifdef CLOCK_MONOTONIC_COARSE
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
    // For example, 12 s and 345678901 ns give 12345 ms.
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
#else
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
#endif
}

namespace {

// Statements kept prepared per connection; the program uses fewer distinct ones.
constexpr int kMostCachedStatements = 64;

} // namespace

ServerAddress ServerAddress::fromDataSource(const QString& dataSource, const QString& database, const QString& user)
{
    ServerAddress where;
    where.host = dataSource.trimmed();
    where.database = database;
    where.user = user;
    // A folder of sockets may hold colons no more than a name does; a port
    // follows the last one, and an IPv6 address stands in brackets.
    const qsizetype colon = where.host.lastIndexOf(u':');
    // Only a single colon, not at the front and not in a socket path, can mark a port. "db1:5433"
    // gives host "db1" and port 5433. For "db1:x" the port fails to parse and the host stays
    // whole. A bare "::1" has two colons and is left as it is.
    if (colon > 0 && !where.host.startsWith(u'/') && where.host.count(u':') == 1) {
        bool ok = false;
        const int port = where.host.mid(colon + 1).trimmed().toInt(&ok);
        if (ok) {
            where.port = port;
            where.host = where.host.left(colon).trimmed();
        }
    } else if (where.host.startsWith(u'[')) {
        // "[::1]:5432" gives host "::1" and port 5432. Without ":" after the bracket, or with a
        // port that fails to parse, the port stays 0.
        const qsizetype close = where.host.indexOf(u']');
        if (close > 0) {
            const QString rest = where.host.mid(close + 1);
            if (rest.startsWith(u':'))
                where.port = rest.mid(1).trimmed().toInt();
            where.host = where.host.mid(1, close - 1);
        }
    }
    return where;
}

// The lookup cache exists from construction on, so close() and the hooks can use it without a
// check.
Connection::Connection() : lookups_(std::make_unique<LookupCache>(*this)) {}

Connection::~Connection()
{
    close();
}

void Connection::attach(std::unique_ptr<Engine> engine, const QString& path)
{
    engine_ = std::move(engine);
    path_ = path;
    // The listener calls back into this connection; it lives only as long as engine_, which this
    // connection owns.
    engine_->setWriteListener([this](const char* table, qlonglong rowid) { rowWritten(table, rowid); });
}

void Connection::open(const QString& path, const QByteArray& key)
{
    // Closing first rolls back the previous database's open transactions and empties its caches.
    close();
    attach(SqliteEngine::open(path, key), path);
}

void Connection::create(const QString& path, const QByteArray& key)
{
    close();
    attach(SqliteEngine::create(path, key), path);
}

void Connection::openServer(const ServerAddress& where)
{
    close();
    // The empty path is what makes isServer() true.
    attach(PgEngine::connect(where), QString());
    server_ = where;
}

bool Connection::isReadOnly() const
{
    return engine_ && engine_->isReadOnly();
}

sqlite3* Connection::handle() const
{
    // The cast is null for the server engine.
    const auto* file = dynamic_cast<const SqliteEngine*>(engine_.get());
    return file ? file->handle() : nullptr;
}

void Connection::close()
{
    if (!engine_)
        return;
    // Rolling back level by level runs each level's rollback hooks and forgets its tables, and the
    // last one reaches the engine's rollback.
    while (depth_ > 0)
        rollback();
    lastExternalCheckMs_ = -1;
    lookups_->forgetAll(); // what is cached belongs to the closed database
    // Cached statements are dropped while the engine that prepared them still exists.
    statements_.clear();
    engine_.reset();
    path_.clear();
    server_ = ServerAddress();
}

void Connection::keepPerSession(const QStringList& tables)
{
    if (!engine_)
        throw Error(Error::Kind::NotOpen, QStringLiteral("数据库未连接"));
    engine_->keepPerSession(tables);
}

QStringList Connection::tableNames()
{
    if (!engine_)
        throw Error(Error::Kind::NotOpen, QStringLiteral("数据库未连接"));
    return engine_->tableNames();
}

QStringList Connection::indexNames()
{
    if (!engine_)
        throw Error(Error::Kind::NotOpen, QStringLiteral("数据库未连接"));
    return engine_->indexNames();
}

bool Connection::isAutoIncrement(const QString& table, const QString& column)
{
    return engine_ && !table.isEmpty() && !column.isEmpty() && engine_->isAutoIncrement(table, column);
}

ScanPlan Connection::scanPlan(const QString& translatedSql)
{
    return engine_ ? engine_->scanPlan(translatedSql) : ScanPlan();
}

std::shared_ptr<EngineStatement> Connection::acquire(const QString& sql, QString& translated)
{
    // A hit takes the entry out of the cache. A second Statement on the same text, opened while
    // the first is alive, prepares its own copy, and both can later sit in the multi-hash.
    if (const auto it = statements_.find(sql); it != statements_.end()) {
        translated = it->translated;
        std::shared_ptr<EngineStatement> stmt = std::move(it->stmt);
        statements_.erase(it);
        return stmt;
    }
    // One statement runs at a time: what follows it would be dropped
    // without a word. execute() takes a text of several.
    if (statementsOf(sql).size() > 1)
        throw Error(Error::Kind::Usage, QStringLiteral("一条语句之后还有语句，未执行：%1").arg(sql.simplified()));
    // prepare() writes the translated text into translated.
    return engine_->prepare(sql, translated);
}

void Connection::release(const QString& sql, const QString& translated, std::shared_ptr<EngineStatement> stmt)
{
    // After close(), a Statement that is still alive returns nothing to the cache.
    if (!stmt || !engine_)
        return;
    stmt->reset();
    stmt->clearBindings();
    // When 64 are cached, a linear scan evicts the entry with the smallest lastUse, which is the
    // one released longest ago.
    if (statements_.size() >= kMostCachedStatements) {
        auto oldest = statements_.begin();
        for (auto it = statements_.begin(); it != statements_.end(); ++it)
            if (it->lastUse < oldest->lastUse)
                oldest = it;
        statements_.erase(oldest);
    }
    // The counter rises on each release, so lastUse orders entries by release time.
    statements_.insert(sql, CachedStatement{translated, std::move(stmt), ++statementUses_});
}

void Connection::noteRowCount(const QString& select, bool many)
{
    if (!many) {
        manyRows_.remove(select);
        return;
    }
    // At 256 entries the set is emptied whole rather than trimmed.
    if (manyRows_.size() >= 256)
        manyRows_.clear();
    manyRows_.insert(select);
}

int Connection::execute(const QString& sql, const Params& params)
{
    const QStringList statements = statementsOf(sql);
    // Zero or one statement runs as given, outside any transaction this call opens.
    if (statements.size() <= 1)
        return executeOne(sql, params);
    // Several statements are one change: all of them or none.
    Transaction t(*this);
    int changed = 0;
    // Every statement gets all params, and each binds only the names it has.
    for (const QString& statement : statements)
        changed += executeOne(statement, params);
    // If a statement throws, t's destructor rolls back all of them.
    t.commit();
    return changed;
}

int Connection::executeOne(const QString& sql, const Params& params)
{
    Statement st(*this, sql);
    st.bindAll(params);
    // Rows a select returns are stepped through and discarded.
    while (st.step()) {
    }
    // This is the count of the statement just run; execute() adds the counts together.
    return changes();
}

void Connection::executeScript(const QString& script)
{
    if (!engine_)
        throw Error(Error::Kind::NotOpen, QStringLiteral("数据库未连接"));
    engine_->executeScript(script);
    lookups_->forgetAll(); // a script may change any table, or the schema
}

QVariant Connection::scalar(const QString& sql, const Params& params)
{
    Statement st(*this, sql);
    st.bindAll(params);
    // No row gives a null QVariant.
    return st.step() ? st.value(0) : QVariant();
}

void Connection::insertRows(const QString& table, const QStringList& columns, std::span<const QVariant> values)
{
    if (!insertsRowsAtOnce())
        throw Error(Error::Kind::Usage, QStringLiteral("%1: 引擎不能一次写入多行").arg(table));
    engine_->insertRows(table, columns, values);
}

qlonglong Connection::lastInsertRowId() const
{
    return engine_ ? engine_->lastInsertRowId() : 0;
}

int Connection::changes() const
{
    return engine_ ? engine_->changes() : 0;
}

void Connection::rowWritten(const char* table, qlonglong rowid)
{
    // A rowid of 0 names no row, so the whole table's lookups are forgotten.
    if (rowid != 0)
        lookups_->rowChanged(table, rowid);
    else
        lookups_->forgetTable(QString::fromUtf8(table).toLower());
    if (levels_.empty())
        return;
    // Rows of one table usually come in runs; the name is kept once per run.
    Level& level = levels_.back();
    // lastTableWritten keeps the name as the engine gave it, while tablesWritten holds it in lower
    // case.
    if (level.lastTableWritten != table) {
        level.lastTableWritten = table;
        level.tablesWritten.insert(QString::fromUtf8(table).toLower());
    }
}

void Connection::noticeExternalChanges()
{
    if (!engine_)
        return;
    const qint64 now = coarseClockMs();
    // With the default 200 ms and a last check at 1000, a call at 1150 returns at once and one at
    // 1200 asks the engine.
    if (lastExternalCheckMs_ >= 0 && now - lastExternalCheckMs_ < externalCheckMs_)
        return;
    lastExternalCheckMs_ = now;
    if (engine_->changedElsewhere())
        lookups_->forgetAll(); // another connection wrote the database
}

void Connection::onCommit(std::function<void()> fn)
{
    // With no transaction open the hook runs immediately.
    if (depth_ == 0)
        fn();
    else
        levels_.back().commitHooks.push_back(std::move(fn));
}

void Connection::onRollback(std::function<void()> fn)
{
    // Outside a transaction there is nothing to roll back, so the hook is dropped.
    if (depth_ > 0)
        levels_.back().rollbackHooks.push_back(std::move(fn));
}

void Connection::begin()
{
    if (!engine_)
        throw Error(Error::Kind::NotOpen, QStringLiteral("数据库未连接"));
    // The savepoint for the level being opened is named after the depth before it: at depth 1,
    // begin creates "sp1", which commit and rollback address at depth 2 as sp(depth-1).
    if (depth_ == 0)
        engine_->begin();
    else
        engine_->savepoint(QStringLiteral("sp%1").arg(depth_));
    // levels_ always has exactly depth_ entries.
    levels_.emplace_back();
    ++depth_;
}

void Connection::commit()
{
    if (depth_ == 0)
        return;
    if (depth_ == 1) {
        // The engine commits before anything is popped, so if it throws the level is still there
        // for Transaction to roll back. Commit hooks then run in the order they were added, with
        // no transaction open.
        engine_->commit();
        Level level = std::move(levels_.back());
        levels_.pop_back();
        --depth_;
        for (auto& hook : level.commitHooks)
            hook();
        return;
    }
    engine_->release(QStringLiteral("sp%1").arg(depth_ - 1));
    Level level = std::move(levels_.back());
    levels_.pop_back();
    --depth_;
    // The outer transaction now decides the fate of what the inner one did.
    auto& outer = levels_.back();
    for (auto& hook : level.commitHooks)
        outer.commitHooks.push_back(std::move(hook));
    for (auto& hook : level.rollbackHooks)
        outer.rollbackHooks.push_back(std::move(hook));
    // Merging the tables lets an outer rollback forget what this inner level wrote.
    outer.tablesWritten.unite(level.tablesWritten);
}

void Connection::rollback()
{
    if (depth_ == 0)
        return;
    Level level = std::move(levels_.back());
    levels_.pop_back();
    --depth_;
    if (depth_ == 0)
        engine_->rollback();
    else
        engine_->rollbackTo(QStringLiteral("sp%1").arg(depth_));
    // Rows written and then undone may sit in the lookups.
    for (const QString& table : std::as_const(level.tablesWritten))
        lookups_->forgetTable(table);
    // Rollback hooks run in reverse order of registration, undoing the latest first.
    for (auto it = level.rollbackHooks.rbegin(); it != level.rollbackHooks.rend(); ++it)
        (*it)();
}

// ---------------------------------------------------------------- Transaction

Transaction::Transaction(Connection& conn) : conn_(conn)
{
    conn_.begin();
}

Transaction::~Transaction()
{
    if (!done_)
        conn_.rollback();
}

void Transaction::commit()
{
    if (done_)
        return;
    // A failed commit marks the transaction done and rolls back before rethrowing, so the
    // destructor does not roll back a second time.
    try {
        conn_.commit();
    } catch (...) {
        done_ = true;
        conn_.rollback();
        throw;
    }
    done_ = true;
}

void Transaction::rollback()
{
    if (done_)
        return;
    done_ = true;
    conn_.rollback();
}

// ---------------------------------------------------------------- ReadSnapshot

ReadSnapshot::ReadSnapshot(Connection& conn)
{
    Engine* engine = conn.engine_.get();
    // When beginRead() returns false there is nothing to end, and began_ stays null. The snapshot
    // keeps a raw pointer to the engine, so it must end before the connection closes or reopens.
    if (engine && engine->beginRead())
        began_ = engine;
}

ReadSnapshot::~ReadSnapshot()
{
    if (began_)
        began_->endRead();
}

} // namespace db
