#include "platform/db/PgEngine.h"

#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Error.h"
#include "platform/db/Value.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <libpq-fe.h>

namespace db {

namespace {

// Type object ids of the server's built-in types.
enum : Oid {
    kBool = 16, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700, kFloat8 = 701, kNumeric = 1700, kText = 25
};

// Waiting for another workstation's save gives up after as long as on a file.
constexpr int kLockTimeoutMs = 5000;
// Serialises the workstations' saves as the file's write lock does: a save
// reads balances and stock and writes them back, and two of them at once
// must not work from the same figures.
constexpr const char* kBeginSave = "begin; select pg_advisory_xact_lock(7301)";

struct ResultGuard {
    PGresult* r;
    ~ResultGuard() { PQclear(r); }
};

bool isBlank(QStringView text)
{
    for (const QChar c : text)
        if (!c.isSpace() && c != u';')
            return false;
    return true;
}

QString serverWords(const PGconn* conn)
{
    return QString::fromUtf8(PQerrorMessage(conn)).trimmed();
}

// What a failed connection attempt says, by the words libpq gives it.
int connectFailureCode(const QString& words)
{
    if (words.contains(QLatin1String("password authentication failed")) || words.contains(QLatin1String("no password supplied"))
        || words.contains(QLatin1String("no pg_hba.conf entry")) || words.contains(QLatin1String("authentication failed"))
        || (words.contains(QLatin1String("role \"")) && words.contains(QLatin1String("does not exist"))))
        return code::LoginRefused;
    if (words.contains(QLatin1String("database \"")) && words.contains(QLatin1String("does not exist")))
        return code::NoSuchDatabase;
    return code::ServerUnreachable;
}

// The code a server's failure is told by, in the numbering every engine shares.
int codeOfState(const QByteArray& state)
{
    if (state == "23514")
        return code::ConstraintCheck;
    if (state == "23505")
        return code::ConstraintUnique;
    if (state == "23502")
        return code::ConstraintNotNull;
    if (state.startsWith("23"))
        return code::Constraint;
    // A value the column's type cannot hold: text too long, a number out of
    // range or with a fraction for a whole-number column, no date.
    if (state.startsWith("22"))
        return code::ConstraintCheck;
    if (state == "55P03" || state == "40P01" || state == "40001")
        return code::Busy;
    if (state == "57014")
        return code::Interrupt;
    if (state == "53100")
        return code::Full;
    if (state == "53200")
        return code::NoMem;
    if (state == "25006")
        return code::ReadOnly;
    if (state == "42501")
        return code::Perm;
    if (state.startsWith("08") || state == "57P01" || state == "57P02" || state == "57P03")
        return code::ConnectionLost;
    if (state == "P0001")
        return code::ConstraintTrigger;
    return code::Error;
}

QByteArray parameterText(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? "1" : "0";
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return QByteArray::number(v.toLongLong());
    case QMetaType::ULongLong:
        return QByteArray::number(v.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // A whole number goes in as one, so whole-number columns take 12.0
        // as the file's do; any fraction left is refused by them.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15)
            return QByteArray::number(qlonglong(d));
        if (std::isnan(d))
            return "NaN";
        if (std::isinf(d))
            return d > 0 ? "Infinity" : "-Infinity";
        return QByteArray::number(d, 'g', 17);
    }
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        return toStorageText(asDateTime(v)).toUtf8();
    case QMetaType::QByteArray:
        return v.toByteArray();
    default:
        return v.toString().toUtf8();
    }
}

// A value as a field of COPY's text format reads it: a parameter's text, up
// to a zero byte as a parameter's ends there, with the format's separators
// and escape character escaped.
void appendCopyField(QByteArray& out, const QVariant& v)
{
    if (!v.isValid() || v.isNull()) {
        out += "\\N";
        return;
    }
    const QByteArray text = parameterText(v);
    const char* from = text.constData();
    const char* const end = from + qstrnlen(from, uint(text.size()));
    for (const char* c = from; c != end; ++c) {
        const char* escaped = *c == '\\' ? "\\\\" : *c == '\t' ? "\\t" : *c == '\n' ? "\\n" : *c == '\r' ? "\\r" : nullptr;
        if (!escaped)
            continue;
        out.append(from, c - from).append(escaped, 2);
        from = c + 1;
    }
    out.append(from, end - from);
}

int storageOf(Oid type)
{
    switch (type) {
    case kBool:
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid:
        return StorageInteger;
    case kFloat4:
    case kFloat8:
    case kNumeric:
        return StorageFloat;
    default:
        return StorageText;
    }
}

class PgStatement final : public EngineStatement {
public:
    PgStatement(PgEngine& engine, server::Translated translated)
        : engine_(engine), translated_(std::move(translated)),
          blank_(isBlank(translated_.sql)),
          isInsert_(!translated_.writtenTable.isEmpty()
                    && translated_.sql.trimmed().startsWith(QLatin1String("insert"), Qt::CaseInsensitive)),
          returnsRowids_(translated_.sql.contains(QLatin1String(" returning "), Qt::CaseInsensitive)),
          values_(translated_.parameters.size()), isNull_(translated_.parameters.size(), true)
    {
        if (!blank_ && !translated_.changesSchema)
            prepareOnServer();
    }

    ~PgStatement() override
    {
        clearResult();
        if (!name_.isEmpty() && session_ == engine_.sessionNumber() && PQstatus(engine_.session()) == CONNECTION_OK) {
            PGresult* r = PQexec(engine_.roundTrip(), ("deallocate " + name_.toUtf8()).constData());
            PQclear(r);
        }
    }

    int parameterCount() const override { return int(translated_.parameters.size()); }
    QString parameterName(int index1) const override { return translated_.parameters.value(index1 - 1); }

    void bind(int index1, const QVariant& v) override
    {
        const size_t i = size_t(index1 - 1);
        if (i >= values_.size())
            return;
        isNull_[i] = !v.isValid() || v.isNull();
        values_[i] = isNull_[i] ? QByteArray() : parameterText(v);
    }

    bool step() override
    {
        if (blank_)
            return false;
        if (!result_) {
            run();
            row_ = -1;
        }
        if (returnsRowids_)
            return false; // the row ids it returned are the engine's to keep
        return ++row_ < rows_;
    }

    void reset() override
    {
        clearResult();
        row_ = -1;
    }

    void clearBindings() override
    {
        std::fill(isNull_.begin(), isNull_.end(), true);
        for (QByteArray& v : values_)
            v.clear();
    }

    int columnCount() const override { return int(columns_.size()); }
    QString columnName(int i) const override { return columns_[size_t(i)].name; }
    QString columnDeclType(int i) const override { return columns_[size_t(i)].meta.declType; }
    QString columnTable(int i) const override { return columns_[size_t(i)].meta.table; }
    QString columnOrigin(int i) const override { return columns_[size_t(i)].meta.column; }

    int columnStorageType(int i) const override
    {
        return PQgetisnull(result_, row_, i) ? StorageNull : storageOf(columns_[size_t(i)].type);
    }

    qint64 columnInt(int i) const override
    {
        const char* text = PQgetvalue(result_, row_, i);
        if (columns_[size_t(i)].type == kBool)
            return text[0] == 't' ? 1 : 0;
        if (storageOf(columns_[size_t(i)].type) == StorageFloat)
            return qint64(std::strtod(text, nullptr));
        return std::strtoll(text, nullptr, 10);
    }

    double columnDouble(int i) const override
    {
        const char* text = PQgetvalue(result_, row_, i);
        if (columns_[size_t(i)].type == kBool)
            return text[0] == 't' ? 1 : 0;
        return std::strtod(text, nullptr);
    }

    std::string_view columnText(int i) const override
    {
        if (PQgetisnull(result_, row_, i))
            return {};
        return std::string_view(PQgetvalue(result_, row_, i), size_t(PQgetlength(result_, row_, i)));
    }

    QVariant value(int i) const override
    {
        switch (columnStorageType(i)) {
        case StorageNull:
            return {};
        case StorageInteger:
            return qlonglong(columnInt(i));
        case StorageFloat:
            return columnDouble(i);
        default: {
            const std::string_view text = columnText(i);
            return textFromUtf8(text.data(), qsizetype(text.size()));
        }
        }
    }

private:
    struct ColumnInfo {
        QString name;
        Oid type = 0;
        PgEngine::ColumnMeta meta;
    };

    void clearResult()
    {
        PQclear(result_);
        result_ = nullptr;
        rows_ = 0;
    }

    void prepareOnServer()
    {
        engine_.ensureSession();
        name_ = engine_.nextStatementName();
        session_ = engine_.sessionNumber();
        const QByteArray sql = translated_.sql.toUtf8();
        const QByteArray name = name_.toUtf8();
        ResultGuard prepared{PQprepare(engine_.roundTrip(), name.constData(), sql.constData(), 0, nullptr)};
        if (engine_.droppedWhileIdle(prepared.r)) {
            engine_.ensureSession();
            session_ = engine_.sessionNumber();
            PQclear(prepared.r);
            prepared.r = PQprepare(engine_.roundTrip(), name.constData(), sql.constData(), 0, nullptr);
        }
        if (PQresultStatus(prepared.r) != PGRES_COMMAND_OK) {
            // A parameter whose type nothing around it tells is taken as text.
            const QByteArray state = PQresultErrorField(prepared.r, PG_DIAG_SQLSTATE);
            if (state != "42P18")
                engine_.raiseResult(prepared.r);
            std::vector<Oid> types(values_.size(), kText);
            ResultGuard again{PQprepare(engine_.roundTrip(), name.constData(), sql.constData(), int(types.size()),
                                        types.data())};
            if (PQresultStatus(again.r) != PGRES_COMMAND_OK)
                engine_.raiseResult(again.r);
        }
        ResultGuard described{PQdescribePrepared(engine_.roundTrip(), name.constData())};
        if (PQresultStatus(described.r) != PGRES_COMMAND_OK)
            engine_.raiseResult(described.r);
        columns_.clear();
        for (int i = 0; i < PQnfields(described.r); ++i) {
            ColumnInfo c;
            c.name = QString::fromUtf8(PQfname(described.r, i));
            c.type = PQftype(described.r, i);
            c.meta = engine_.columnMeta(PQftable(described.r, i), PQftablecol(described.r, i));
            columns_.push_back(c);
        }
    }

    PGresult* execute(const std::vector<const char*>& values)
    {
        const QByteArray name = name_.toUtf8();
        return PQexecPrepared(engine_.roundTrip(), name.constData(), int(values.size()), values.data(), nullptr, nullptr,
                              0);
    }

    void run()
    {
        if (translated_.changesSchema) {
            engine_.runSchema(translated_.sql);
            result_ = PQmakeEmptyPGresult(engine_.session(), PGRES_COMMAND_OK);
            rows_ = 0;
            return;
        }
        engine_.ensureSession();
        if (session_ != engine_.sessionNumber())
            prepareOnServer(); // the server was restarted or the line cut since
        std::vector<const char*> values(values_.size());
        for (size_t i = 0; i < values_.size(); ++i)
            values[i] = isNull_[i] ? nullptr : values_[i].constData();
        result_ = execute(values);
        // A session the server dropped while the desk sat idle (a restart,
        // a cut line) is opened again and the statement runs once more.
        if (engine_.droppedWhileIdle(result_)) {
            PQclear(result_);
            result_ = nullptr;
            engine_.ensureSession();
            prepareOnServer();
            result_ = execute(values);
        }
        const ExecStatusType status = PQresultStatus(result_);
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
            PGresult* failed = result_;
            result_ = nullptr;
            ResultGuard guard{failed};
            engine_.raiseResult(failed);
        }
        rows_ = PQntuples(result_);
        if (translated_.writtenTable.isEmpty()) {
            engine_.statementRan(0, QString(), {});
            return;
        }
        if (isInsert_ && rows_ > 0)
            engine_.setLastInsertRowId(std::strtoll(PQgetvalue(result_, rows_ - 1, 0), nullptr, 10));
        if (isInsert_ && rows_ > 0 && givesRowid())
            engine_.followRowids(translated_.writtenTable);
        std::vector<qlonglong> rowids;
        if (returnsRowids_) {
            rowids.reserve(size_t(rows_));
            for (int r = 0; r < rows_; ++r)
                rowids.push_back(std::strtoll(PQgetvalue(result_, r, 0), nullptr, 10));
        }
        engine_.statementRan(std::atoi(PQcmdTuples(result_)), translated_.writtenTable, rowids,
                             translated_.sql.startsWith(QLatin1String("truncate ")));
    }

    // Whether the insert names the row id column itself, as a copy of rows
    // does: the server's counter then has to be moved past them.
    bool givesRowid() const
    {
        const server::Table* table = engine_.catalog().table(translated_.writtenTable);
        if (!table || table->rowidColumn.isEmpty())
            return false;
        static const QRegularExpression columns(QStringLiteral("^\\s*insert\\s+into\\s+[\\w\\.\"]+\\s*\\(([^)]*)\\)"),
                                                QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = columns.match(translated_.sql);
        if (!m.hasMatch())
            return true; // every column, the row id among them
        const QStringList named = m.captured(1).split(u',');
        return std::any_of(named.begin(), named.end(), [&](const QString& c) {
            return c.trimmed().compare(table->rowidColumn, Qt::CaseInsensitive) == 0;
        });
    }

    PgEngine& engine_;
    server::Translated translated_;
    bool blank_;
    bool isInsert_;
    bool returnsRowids_;
    QString name_;
    quint64 session_ = 0;
    std::vector<QByteArray> values_;
    std::vector<bool> isNull_;
    std::vector<ColumnInfo> columns_;
    PGresult* result_ = nullptr;
    int rows_ = 0;
    int row_ = -1;
};

void ignoreNotice(void*, const char*) {}

} // namespace

std::unique_ptr<PgEngine> PgEngine::connect(const ServerAddress& where)
{
    QByteArrayList keys{"host", "dbname", "user", "connect_timeout", "application_name", "sslmode", "client_encoding",
                        "keepalives", "keepalives_idle", "keepalives_interval", "keepalives_count"};
    QByteArrayList values{where.host.toUtf8(), where.database.toUtf8(), where.user.toUtf8(), "5", "salon",
                          "prefer", "UTF8", "1", "30", "10", "3"};
    if (where.port > 0) {
        keys << "port";
        values << QByteArray::number(where.port);
    }
    std::vector<const char*> k, v;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        k.push_back(keys[i].constData());
        v.push_back(values[i].constData());
    }
    k.push_back(nullptr);
    v.push_back(nullptr);
    PGconn* conn = PQconnectdbParams(k.data(), v.data(), 0);
    if (PQstatus(conn) != CONNECTION_OK) {
        const QString words = serverWords(conn);
        PQfinish(conn);
        throw Error(Error::Kind::Engine, words, connectFailureCode(words));
    }
    PQsetNoticeProcessor(conn, &ignoreNotice, nullptr);
    std::unique_ptr<PgEngine> engine(new PgEngine(conn));
    engine->loadCatalog();
    return engine;
}

PgEngine::PgEngine(pg_conn* conn) : conn_(conn)
{
    run(sessionSetup().toUtf8().constData());
}

QString PgEngine::sessionSetup() const
{
    // Dates read back as the file stores them, floats in their shortest
    // exact form; another desk's save is waited for as long as on a file,
    // and heard of when it commits. A desk whose network line was cut in the
    // middle of a save is found gone within a minute, by the server's probes
    // of the line, and its save rolled back, so its lock does not outlive it
    // by the system's two hours.
    QString sql = QStringLiteral("set datestyle = 'ISO, YMD'; set lock_timeout = %1; set extra_float_digits = 1;"
                                 " set tcp_keepalives_idle = 30; set tcp_keepalives_interval = 10;"
                                 " set tcp_keepalives_count = 3; listen salon_changes;")
                      .arg(kLockTimeoutMs);
    // A temporary table of a name comes first in every lookup of that name
    // in this session, and goes with the session. It has no indexes: a work
    // table holds one computation's lines, read whole and updated whole, and
    // each update there writes every line's new version into every index (a
    // freshly filled page has no room to keep it beside the old one).
    for (const QString& table : sessionTables_)
        sql += QStringLiteral("create temporary table if not exists %1 (like public.%1 including all excluding indexes);")
                   .arg(table);
    return sql;
}

bool PgEngine::droppedWhileIdle(const pg_result* result) const
{
    noticeClosedLine(result);
    // Outside a transaction nothing of the request had reached the server:
    // it goes again on a new session.
    return PQresultStatus(result) == PGRES_FATAL_ERROR && PQstatus(conn_) == CONNECTION_BAD && !inTransaction_;
}

void PgEngine::noticeClosedLine(const pg_result* result) const
{
    // A request the server went away before taking fails in the client
    // library alone, with no code of the server's, and leaves the session
    // looking open; a read finds it closed, so the session is opened again
    // and the failure told as a lost connection.
    if (PQresultStatus(result) == PGRES_FATAL_ERROR && PQstatus(conn_) == CONNECTION_OK
        && !PQresultErrorField(result, PG_DIAG_SQLSTATE))
        PQconsumeInput(conn_);
}

PgEngine::~PgEngine()
{
    PQfinish(conn_);
}

// A request of plain SQL; one that found the session dropped while the
// desk sat idle goes again on a new session.
pg_result* PgEngine::exec(const char* sql)
{
    ensureSession();
    PGresult* result = PQexec(roundTrip(), sql);
    if (droppedWhileIdle(result)) {
        PQclear(result);
        ensureSession();
        result = PQexec(roundTrip(), sql);
    }
    return result;
}

void PgEngine::run(const char* sql)
{
    ResultGuard r{exec(sql)};
    const ExecStatusType status = PQresultStatus(r.r);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        raiseResult(r.r);
}

void PgEngine::ensureSession()
{
    if (PQstatus(conn_) == CONNECTION_OK)
        return;
    const bool lostTransaction = inTransaction_;
    PQreset(conn_);
    // Not there again yet: told as when the program opened the database.
    if (PQstatus(conn_) != CONNECTION_OK) {
        const QString words = serverWords(conn_);
        throw Error(Error::Kind::Engine, words, connectFailureCode(words));
    }
    ++sessionNumber_;
    inTransaction_ = false;
    ResultGuard r{PQexec(roundTrip(), sessionSetup().toUtf8().constData())};
    if (lostTransaction)
        throw Error(Error::Kind::Engine, QStringLiteral("server closed the connection during a transaction"),
                    code::ConnectionLost);
}

void PgEngine::raiseResult(pg_result* result) const
{
    noticeClosedLine(result);
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    QString words = primary ? QString::fromUtf8(primary) : serverWords(conn_);
    int code = state ? codeOfState(state) : code::ConnectionLost;
    if (!state && PQstatus(conn_) == CONNECTION_OK)
        code = code::Error;
    throw Error(Error::Kind::Engine, words, code);
}

ScanPlan PgEngine::scanPlan(const QString& translatedSql)
{
    // Every select the server runs over one table comes in the order its
    // ORDER BY gives, ties broken by the row id: two selects with the same
    // ORDER BY give their rows in the same order.
    const QString sql = server::translate(translatedSql, catalog_).sql;
    static const QRegularExpression orderBy(QStringLiteral("\\border\\s+by\\s+(.*?)\\s*(?:\\blimit\\b.*)?$"),
                                            QRegularExpression::CaseInsensitiveOption
                                                | QRegularExpression::DotMatchesEverythingOption);
    ScanPlan plan;
    if (sql.count(QLatin1String("select"), Qt::CaseInsensitive) != 1)
        return plan;
    const QRegularExpressionMatch m = orderBy.match(sql);
    if (!m.hasMatch())
        return plan;
    const QString order = m.captured(1).simplified().toLower();
    const server::Table* table = nullptr;
    static const QRegularExpression from(QStringLiteral("\\bfrom\\s+(\\w+)"), QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch f = from.match(sql); f.hasMatch())
        table = catalog_.table(f.captured(1));
    if (table && order == table->rowidColumn.toLower()) {
        plan.kind = ScanPlan::Kind::Table;
    } else if (!order.contains(u'(') && !order.contains(u'$')) {
        plan.kind = ScanPlan::Kind::Index;
        plan.index = order;
    }
    return plan;
}

void PgEngine::followRowids(const QString& table)
{
    const server::Table* t = catalog_.table(table);
    if (!t)
        return;
    const QString sql = QStringLiteral("select setval(pg_get_serial_sequence('%1', '%2'), coalesce(max(%2), 0) + 1, false) from %1")
                            .arg(t->name, t->rowidColumn);
    run(sql.toUtf8().constData());
    if (inTransaction_)
        countersMoved_.insert(t->name);
}

void PgEngine::followRowidsAgain()
{
    if (PQstatus(conn_) != CONNECTION_OK)
        return;
    for (const QString& table : std::as_const(countersMoved_)) {
        try {
            followRowids(table);
        } catch (const Error&) {
            // the next insert naming its row ids moves it again
        }
    }
}

void PgEngine::statementRan(int changes, const QString& writtenTable, const std::vector<qlonglong>& rowids, bool emptied)
{
    changes_ = changes;
    if (writtenTable.isEmpty())
        return;
    wrote_ = true;
    if (!inTransaction_)
        announceWrites(); // on its own, the statement has committed
    if (!listener_)
        return;
    const QByteArray table = writtenTable.toUtf8();
    // A table emptied at once tells no rows: all of it is forgotten.
    if (rowids.empty() && (changes > 0 || emptied))
        listener_(table.constData(), 0);
    for (const qlonglong rowid : rowids)
        listener_(table.constData(), rowid);
}

void PgEngine::announceWrites()
{
    // The other workstations hear of it when they next look for changes,
    // without asking the server; see changedElsewhere.
    ResultGuard r{PQexec(roundTrip(), "notify salon_changes")};
    wrote_ = false;
}

std::unique_ptr<EngineStatement> PgEngine::prepare(const QString& sql, QString& translated)
{
    server::Translated t = server::translate(translateSql(sql), catalog_);
    // A session's own work table is emptied at once: deleting its rows one
    // by one leaves their old versions behind until the save ends, and a
    // sheet that empties and fills it per employee in one save would read
    // through every earlier employee's leftovers.
    static const QRegularExpression wholeDelete(QStringLiteral("^\\s*delete\\s+from\\s+(\\w+)\\s*;?\\s*$"),
                                                QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch m = wholeDelete.match(t.sql);
        m.hasMatch() && sessionTables_.contains(m.captured(1), Qt::CaseInsensitive)) {
        t.sql = QStringLiteral("truncate ") + m.captured(1);
    }
    // The rows an update or a delete reaches are told to the lookups one by
    // one, as the file's engine tells them, instead of the whole table. A
    // session's own work table is told whole: nothing looks its rows up, and
    // a computation updating all its lines would have every row id sent back.
    static const QRegularExpression changesRows(QStringLiteral("^\\s*(update|delete)\\b"),
                                                QRegularExpression::CaseInsensitiveOption);
    if (!t.writtenTable.isEmpty() && !t.sql.contains(QLatin1String(" returning "), Qt::CaseInsensitive)
        && !sessionTables_.contains(t.writtenTable, Qt::CaseInsensitive) && changesRows.match(t.sql).hasMatch()) {
        if (const server::Table* table = catalog_.table(t.writtenTable); table && !table->rowidColumn.isEmpty()) {
            QString sql = t.sql.trimmed();
            while (sql.endsWith(u';'))
                sql.chop(1);
            t.sql = sql + QStringLiteral(" returning ") + table->rowidColumn;
        }
    }
    translated = t.sql;
    return std::make_unique<PgStatement>(*this, std::move(t));
}

void PgEngine::insertRows(const QString& table, const QStringList& columns, std::span<const QVariant> values)
{
    const size_t width = size_t(columns.size());
    if (width == 0 || values.size() < width)
        return;
    // A copy of the rows: two requests, and a fraction of the server's work
    // on inserts of many parameters each. The values go as data beside the
    // statement, never inside its text, each read by its column's type as a
    // parameter of an insert would be.
    QByteArray data;
    data.reserve(qsizetype(values.size()) * 12);
    for (size_t i = 0; i < values.size(); ++i) {
        appendCopyField(data, values[i]);
        data += (i + 1) % width == 0 ? '\n' : '\t';
    }
    const server::Table* known = catalog_.table(table);
    const QString name = known ? known->name : table;
    const QByteArray copy = QStringLiteral("copy %1 (%2) from stdin").arg(name, columns.join(u',')).toUtf8();

    {
        ResultGuard started{exec(copy.constData())};
        if (PQresultStatus(started.r) != PGRES_COPY_IN)
            raiseResult(started.r);
    }
    const bool sent = PQputCopyData(conn_, data.constData(), int(data.size())) == 1 && PQputCopyEnd(conn_, nullptr) == 1;
    if (!sent)
        raiseResult(nullptr);
    ResultGuard done{PQgetResult(roundTrip())};
    while (PGresult* more = PQgetResult(conn_))
        PQclear(more);
    if (PQresultStatus(done.r) != PGRES_COMMAND_OK)
        raiseResult(done.r);
    // Rows that bring their own row ids move the server's counter past them.
    if (known && !known->rowidColumn.isEmpty() && columns.contains(known->rowidColumn, Qt::CaseInsensitive))
        followRowids(name);
    statementRan(std::atoi(PQcmdTuples(done.r)), name, {});
}

void PgEngine::runSchema(const QString& sql)
{
    run(sql.toUtf8().constData());
    loadCatalog();
    statementRan(0, QString(), {});
}

void PgEngine::executeScript(const QString& script)
{
    if (script.contains(QLatin1String("create table"), Qt::CaseInsensitive))
        requireCodeComparison();
    run(server::script(script).toUtf8().constData());
    loadCatalog();
}

void PgEngine::keepPerSession(const QStringList& tables)
{
    sessionTables_ = tables;
    run(sessionSetup().toUtf8().constData());
    loadCatalog();
}

void PgEngine::requireCodeComparison()
{
    // Codes compare with only A to Z folded, as on the file, where the
    // database's character type is C; any other folds accented and wide
    // letters too.
    const QStringList ctype = names("select current_setting('lc_ctype')");
    if (ctype.value(0) != QLatin1String("C"))
        throw Error(Error::Kind::Usage,
                    QStringLiteral("服务器上的数据库须以 C 字符类型建立（createdb --template=template0 --encoding=UTF8 "
                                   "--locale=C），现在是 %1")
                        .arg(ctype.value(0)));
}

void PgEngine::begin()
{
    try {
        run(kBeginSave);
    } catch (const Error&) {
        // Begun but not given the write lock in time: nothing is under way.
        if (PQstatus(conn_) == CONNECTION_OK)
            ResultGuard{PQexec(roundTrip(), "rollback")};
        throw;
    }
    inTransaction_ = true;
}

void PgEngine::commit()
{
    // Heard by the others once the save has committed, never before.
    ensureSession();
    ResultGuard r{PQexec(roundTrip(), wrote_ ? "notify salon_changes; commit" : "commit")};
    const bool failed = PQresultStatus(r.r) != PGRES_COMMAND_OK;
    // A transaction a failed statement broke is rolled back by its commit,
    // which the server reports as done: never taken for a save.
    const bool undone = !failed && qstrcmp(PQcmdStatus(r.r), "ROLLBACK") == 0;
    wrote_ = false;
    inTransaction_ = false;
    if (failed)
        raiseResult(r.r);
    if (undone) {
        followRowidsAgain();
        countersMoved_.clear();
        throw Error(Error::Kind::Engine, QStringLiteral("the transaction was rolled back: a statement in it had failed"),
                    code::Abort);
    }
    countersMoved_.clear();
}

void PgEngine::rollback()
{
    inTransaction_ = false;
    wrote_ = false;
    if (PQstatus(conn_) != CONNECTION_OK) {
        countersMoved_.clear();
        return; // the server dropped the transaction with the session
    }
    {
        ResultGuard r{PQexec(roundTrip(), "rollback")};
    }
    // Back to just past the rows that stay.
    followRowidsAgain();
    countersMoved_.clear();
}

void PgEngine::savepoint(const QString& name)
{
    run(("savepoint " + name.toUtf8()).constData());
}

void PgEngine::release(const QString& name)
{
    run(("release " + name.toUtf8()).constData());
}

void PgEngine::rollbackTo(const QString& name)
{
    if (PQstatus(conn_) != CONNECTION_OK)
        return;
    const QByteArray sp = name.toUtf8();
    {
        ResultGuard r{PQexec(roundTrip(), ("rollback to " + sp + "; release " + sp).constData())};
    }
    followRowidsAgain();
}

bool PgEngine::beginRead()
{
    if (PQstatus(conn_) != CONNECTION_OK || PQtransactionStatus(conn_) != PQTRANS_IDLE)
        return false;
    ResultGuard r{PQexec(roundTrip(), "begin isolation level repeatable read read only")};
    return PQresultStatus(r.r) == PGRES_COMMAND_OK;
}

void PgEngine::endRead()
{
    ResultGuard r{PQexec(roundTrip(), "commit")};
}

bool PgEngine::changedElsewhere()
{
    // Every workstation announces its saves as they commit. The server
    // hands an idle session what was announced before the next request it
    // answers, so after one empty request nothing committed earlier is
    // missed; our own saves are not news.
    if (PQstatus(conn_) != CONNECTION_OK)
        return true;
    // A session opened again heard nothing announced while there was none.
    if (sessionHeard_ != sessionNumber_) {
        sessionHeard_ = sessionNumber_;
        return true;
    }
    const auto heardOthers = [this] {
        bool heard = false;
        while (PGnotify* note = PQnotifies(conn_)) {
            heard = heard || note->be_pid != PQbackendPID(conn_);
            PQfreemem(note);
        }
        return heard;
    };
    if (PQconsumeInput(conn_) && heardOthers())
        return true;
    if (inTransaction_)
        return false; // announcements reach a session between transactions
    ResultGuard r{PQexec(roundTrip(), "")};
    return heardOthers();
}

QStringList PgEngine::names(const char* sql)
{
    ResultGuard r{exec(sql)};
    if (PQresultStatus(r.r) != PGRES_TUPLES_OK)
        raiseResult(r.r);
    QStringList out;
    for (int i = 0; i < PQntuples(r.r); ++i)
        out << QString::fromUtf8(PQgetvalue(r.r, i, 0));
    return out;
}

QStringList PgEngine::tableNames()
{
    return names("select tablename from pg_tables where schemaname = current_schema() order by tablename");
}

QStringList PgEngine::indexNames()
{
    return names("select indexname from pg_indexes where schemaname = current_schema() order by indexname");
}

bool PgEngine::isAutoIncrement(const QString& table, const QString& column)
{
    return identityColumns_.contains(table.toLower() + u'.' + column.toLower());
}

void PgEngine::loadCatalog()
{
    ResultGuard r{PQexec(roundTrip(), R"(
        select c.oid, c.relname, a.attnum, a.attname, coalesce(col_description(c.oid, a.attnum), ''),
               a.attidentity <> '', format_type(a.atttypid, a.atttypmod)
        from pg_class c
        join pg_namespace n on n.oid = c.relnamespace
        join pg_attribute a on a.attrelid = c.oid
        where (n.nspname = current_schema() or n.oid = pg_my_temp_schema()) and c.relkind in ('r', 'p', 'v') and a.attnum > 0 and not a.attisdropped
        order by c.relname, n.oid = pg_my_temp_schema(), c.oid, a.attnum)")};
    if (PQresultStatus(r.r) != PGRES_TUPLES_OK)
        raiseResult(r.r);
    catalog_ = server::Catalog();
    identityColumns_.clear();
    columns_.clear();
    server::Table table;
    auto flush = [&] {
        if (!table.name.isEmpty())
            catalog_.add(std::move(table));
        table = server::Table();
    };
    // A session's own table of a name comes after the shared one, and stands for it.
    unsigned tableOid = 0;
    for (int i = 0; i < PQntuples(r.r); ++i) {
        const QString name = QString::fromUtf8(PQgetvalue(r.r, i, 1));
        const unsigned oid = unsigned(std::strtoul(PQgetvalue(r.r, i, 0), nullptr, 10));
        if (oid != tableOid) {
            flush();
            table.name = name;
            tableOid = oid;
        }
        const QString column = QString::fromUtf8(PQgetvalue(r.r, i, 3));
        QString decl = QString::fromUtf8(PQgetvalue(r.r, i, 4));
        const bool identity = PQgetvalue(r.r, i, 5)[0] == 't';
        if (decl.isEmpty())
            decl = QString::fromUtf8(PQgetvalue(r.r, i, 6)).toUpper();
        table.columns.push_back(server::Column{column, decl});
        if (identity) {
            table.rowidColumn = column;
            if (column.compare(QLatin1String("rowid"), Qt::CaseInsensitive) != 0)
                identityColumns_.insert(name.toLower() + u'.' + column.toLower());
        }
        columns_.insert({oid, std::atoi(PQgetvalue(r.r, i, 2))}, ColumnMeta{name, column, decl});
    }
    flush();

    // The first column of each index: a distinct select that leads with one
    // comes in its order on the file.
    ResultGuard ix{PQexec(conn_, R"(
        select t.relname, a.attname
        from pg_index i
        join pg_class t on t.oid = i.indrelid
        join pg_namespace n on n.oid = t.relnamespace
        join pg_attribute a on a.attrelid = i.indrelid and a.attnum = i.indkey[0]
        where n.nspname = current_schema()
        order by t.relname, a.attname)")};
    if (PQresultStatus(ix.r) != PGRES_TUPLES_OK)
        raiseResult(ix.r);
    for (int i = 0; i < PQntuples(ix.r); ++i)
        catalog_.addIndex(QString::fromUtf8(PQgetvalue(ix.r, i, 0)), QString::fromUtf8(PQgetvalue(ix.r, i, 1)));
}

PgEngine::ColumnMeta PgEngine::columnMeta(unsigned tableOid, int columnNumber)
{
    if (tableOid == 0 || columnNumber <= 0)
        return {};
    const auto key = qMakePair(tableOid, columnNumber);
    if (!columns_.contains(key))
        loadCatalog(); // a table made since the catalog was read
    return columns_.value(key);
}

} // namespace db
