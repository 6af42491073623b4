/*
 * Runs SQL on a server straight through libpq. PgSession opens the connection from a
 * ServerAddress, drops server notices and fixes the date style before any query runs. A PgQuery
 * holds that session by reference, so the query must not outlive the session. A PgQuery rewrites
 * its placeholders to $n once, when it is built, and collects each bound value as text with an
 * optional type. Nothing reaches the server until the first step, which sends the statement and
 * every value in one PQexecParams call and keeps the whole result. Later steps only move a row
 * index over that result, and reset drops the result so that the next step sends the statement
 * again.
 */
#include "tools/bench/RawPg.h"

#include "platform/db/Connection.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <libpq-fe.h>
#include <stdexcept>

namespace bench {

namespace {

// Built-in type OIDs as PQftype reports them. A column of any other type is read as text.
enum : Oid { kBool = 16, kInt8 = 20, kInt2 = 21, kInt4 = 23, kFloat4 = 700, kFloat8 = 701, kNumeric = 1700 };

// The message is the statement's first 80 bytes plus the connection's last error, and the function
// always throws.
[[noreturn]] void fail(pg_conn* conn, const QByteArray& what)
{
    throw std::runtime_error((what.left(80) + ": " + QByteArray(PQerrorMessage(conn)).trimmed()).toStdString());
}

// Installed as the notice processor, so notices from the server are dropped instead of printed.
void ignoreNotice(void*, const char*) {}

// The SQL with ":name" and "?" written as "$n", a name keeping its number
// wherever it recurs; quoted text and "::" casts are left alone.
QByteArray numbered(const QString& sql, QHash<QByteArray, int>& names, int& count)
{
    const QByteArray in = sql.toUtf8();
    QByteArray out;
    out.reserve(in.size() + 16);
    // One counter numbers both "?" and each first sighting of a name. For example, "a=:x and b=?
    // and c=:x::int" becomes "a=$1 and b=$2 and c=$1::int" with count 2.
    count = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char c = in[i];
        // Each quote flips the state, so a doubled '' inside text flips it off and on again and
        // copies both quotes unchanged.
        if (c == '\'')
            quoted = !quoted;
        if (quoted) {
            out += c;
            continue;
        }
        if (c == '?') {
            out += '$' + QByteArray::number(++count);
            continue;
        }
        // A name needs a letter or underscore after the colon and no colon before it, so neither
        // colon of "::int" starts a name.
        const bool isName = c == ':' && i + 1 < in.size() && (std::isalpha(uchar(in[i + 1])) || in[i + 1] == '_')
                            && (i == 0 || in[i - 1] != ':');
        if (!isName) {
            out += c;
            continue;
        }
        qsizetype end = i + 1;
        while (end < in.size() && (std::isalnum(uchar(in[end])) || in[end] == '_'))
            ++end;
        const QByteArray name = in.mid(i + 1, end - i - 1);
        // A repeated name reuses the number given at its first sighting.
        if (!names.contains(name))
            names.insert(name, ++count);
        out += '$' + QByteArray::number(names.value(name));
        // Leaves i on the name's last character, so the loop's increment resumes right after the
        // name.
        i = end - 1;
    }
    return out;
}

bool isWhole(Oid type)
{
    // Bool counts as whole here, but value() tests kBool first.
    return type == kInt2 || type == kInt4 || type == kInt8 || type == kBool;
}

bool isFraction(Oid type)
{
    return type == kFloat4 || type == kFloat8 || type == kNumeric;
}

} // namespace

PgSession::PgSession(const db::ServerAddress& where)
{
    const QByteArray host = where.host.toUtf8();
    // A port of 0 or below falls back to 5432.
    const QByteArray port = QByteArray::number(where.port > 0 ? where.port : 5432);
    const QByteArray database = where.database.toUtf8();
    const QByteArray user = where.user.toUtf8();
    const char* keys[] = {"host", "port", "dbname", "user", "client_encoding", nullptr};
    const char* values[] = {host.constData(), port.constData(), database.constData(), user.constData(), "UTF8",
                            nullptr};
    conn_ = PQconnectdbParams(keys, values, 0);
    if (PQstatus(conn_) != CONNECTION_OK) {
        const QByteArray message = QByteArray(PQerrorMessage(conn_)).trimmed();
        // The failed connection object still has to be released before throwing.
        PQfinish(conn_);
        throw std::runtime_error(("cannot connect to " + database + ": " + message).toStdString());
    }
    PQsetNoticeProcessor(conn_, &ignoreNotice, nullptr);
    // Dates come back as the program stores them: 2024-12-31 00:00:00.
    exec(QStringLiteral("set datestyle = 'ISO, YMD'"));
}

PgSession::~PgSession()
{
    PQfinish(conn_);
}

void PgSession::exec(const QString& sql)
{
    const QByteArray text = sql.toUtf8();
    PGresult* r = PQexec(conn_, text.constData());
    const ExecStatusType status = PQresultStatus(r);
    // The result is freed before fail. The error text comes from the connection, which outlives
    // the result.
    PQclear(r);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        fail(conn_, text);
}

PgQuery::PgQuery(PgSession& session, const QString& sql) : session_(session)
{
    int count = 0;
    sql_ = numbered(sql, names_, count);
    // Every parameter starts as NULL with type 0, which leaves its type to the server. A parameter
    // that is never bound is sent as NULL.
    values_.resize(size_t(count));
    isNull_.assign(size_t(count), true);
    types_.assign(size_t(count), 0);
}

PgQuery::~PgQuery()
{
    PQclear(result_);
}

int PgQuery::indexOf(const char* name) const
{
    // Returns 0 when the name is absent, which RawStatement::bind(name) treats as no such
    // parameter.
    return names_.value(QByteArray(name[0] == ':' ? name + 1 : name), 0);
}

void PgQuery::bind(int index1, const QVariant& value)
{
    // Converted to size_t, so an index of 0 or below wraps to a huge value and is rejected with
    // the other out-of-range indexes.
    const size_t i = size_t(index1 - 1);
    if (i >= values_.size())
        throw std::runtime_error("no parameter " + std::to_string(index1));
    isNull_[i] = false;
    types_[i] = 0;
    if (!value.isValid() || value.isNull()) {
        isNull_[i] = true;
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        types_[i] = kInt8;
        values_[i] = QByteArray::number(value.toLongLong());
        return;
    case QMetaType::Double:
        types_[i] = kFloat8;
        values_[i] = QByteArray::number(value.toDouble(), 'g', 17);
        return;
    default:
        // Empty text is stored as NULL, as the program stores a cleared box.
        values_[i] = value.toString().toUtf8();
        // The type stays 0 for text, so the server types the value by its context.
        isNull_[i] = values_[i].isEmpty();
        return;
    }
}

void PgQuery::run()
{
    std::vector<const char*> values(values_.size());
    for (size_t i = 0; i < values_.size(); ++i)
        values[i] = isNull_[i] ? nullptr : values_[i].constData();
    // Null lengths and formats send every value as text. The final 0 asks for text results.
    result_ = PQexecParams(session_.handle(), sql_.constData(), int(values.size()), types_.data(), values.data(),
                           nullptr, nullptr, 0);
    const ExecStatusType status = PQresultStatus(result_);
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        PQclear(result_);
        result_ = nullptr;
        fail(session_.handle(), sql_);
    }
    rows_ = PQntuples(result_);
    row_ = -1;
}

bool PgQuery::step()
{
    if (!result_)
        run();
    // With 3 rows, steps return true on rows 0, 1 and 2, then false from then on until reset.
    return ++row_ < rows_;
}

void PgQuery::reset()
{
    // The bound values are kept, so the next step runs the statement again with the same
    // parameters.
    PQclear(result_);
    result_ = nullptr;
    rows_ = 0;
    row_ = -1;
}

// Reads each column the way a program must at the least: a number parsed
// from its text, the bytes of a text touched.
void PgQuery::readRow()
{
    const int n = PQnfields(result_);
    for (int c = 0; c < n; ++c) {
        if (PQgetisnull(result_, row_, c))
            continue;
        const char* text = PQgetvalue(result_, row_, c);
        const Oid type = PQftype(result_, c);
        if (isWhole(type)) {
            checksum_ += quint64(std::strtoll(text, nullptr, 10));
        } else if (isFraction(type)) {
            checksum_ += quint64(std::strtod(text, nullptr));
        } else {
            const int bytes = PQgetlength(result_, row_, c);
            // For text, only the last byte is read into the checksum.
            checksum_ += bytes > 0 ? uchar(text[bytes - 1]) : 0;
        }
    }
}

qint64 PgQuery::readAll()
{
    qint64 rows = 0;
    while (step()) {
        readRow();
        ++rows;
    }
    return rows;
}

qint64 PgQuery::readAllSumming(int column, double& sum)
{
    qint64 rows = 0;
    while (step()) {
        readRow();
        // A NULL amount comes back as empty text, which strtod parses as 0.
        sum += std::strtod(PQgetvalue(result_, row_, column), nullptr);
        ++rows;
    }
    return rows;
}

QVariant PgQuery::value(int column) const
{
    if (PQgetisnull(result_, row_, column))
        return {};
    const char* text = PQgetvalue(result_, row_, column);
    const Oid type = PQftype(result_, column);
    if (type == kBool)
        return qlonglong(text[0] == 't' ? 1 : 0);
    if (isWhole(type))
        return qlonglong(std::strtoll(text, nullptr, 10));
    if (isFraction(type))
        return std::strtod(text, nullptr);
    return QString::fromUtf8(text, PQgetlength(result_, row_, column));
}

int PgQuery::columnCount() const
{
    // 0 until the first step runs the statement, since there is no result before then.
    return result_ ? PQnfields(result_) : 0;
}

} // namespace bench
