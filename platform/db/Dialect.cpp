/*
 * Rewrites the program's Jet-style SQL for the engines in a fixed order. First, double-quoted
 * strings in the whole text become single-quoted literals. Then, in the statement after any
 * leading blanks and "--" comments, a leading TOP n becomes a trailing LIMIT n and DELETE * FROM
 * loses its star. The anchored patterns therefore only ever see single-quoted literals.
 */
#include "platform/db/Dialect.h"

#include <QRegularExpression>

namespace db {

namespace {

// Positions outside single-quoted literals, so rewrites never touch data.
QString maskLiterals(const QString& sql)
{
    // Blanks keep the length, so offsets found in the masked text fit the original; the quotes
    // themselves stay, and a doubled '' just closes and reopens the literal.
    QString masked = sql;
    bool inQuote = false;
    for (qsizetype i = 0; i < masked.size(); ++i) {
        if (masked[i] == '\'') {
            inQuote = !inQuote;
            continue;
        }
        if (inQuote)
            masked[i] = ' ';
    }
    return masked;
}

QString doubleQuotesToLiterals(const QString& sql)
{
    QString out;
    out.reserve(sql.size() + 8);
    bool inSingle = false;
    bool inDouble = false;
    // Example: "it's" becomes 'it''s'; a double quote met while inSingle is set is copied as it
    // stands, so double quotes inside a single-quoted literal stay untouched.
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (inDouble) {
            if (c == '"') {
                if (i + 1 < sql.size() && sql[i + 1] == '"') { // "" inside stands for one "
                    out += '"';
                    ++i;
                    continue;
                }
                out += '\'';
                inDouble = false;
            } else if (c == '\'') {
                out += QStringLiteral("''");
            } else {
                out += c;
            }
            continue;
        }
        if (c == '\'')
            inSingle = !inSingle;
        if (c == '"' && !inSingle) {
            out += '\'';
            inDouble = true;
            continue;
        }
        out += c;
    }
    return out;
}

QString topToLimit(const QString& sql)
{
    static const QRegularExpression top(QStringLiteral("^(\\s*select\\s+(?:distinct\\s+)?)top\\s+(\\d+)\\s+"),
                                        QRegularExpression::CaseInsensitiveOption);
    // Matched on the masked text but cut from the original: "select top 5 name from t;" keeps
    // "select ", drops "top 5 ", loses its trailing ";" and ends as "select name from t limit 5".
    const QRegularExpressionMatch m = top.match(maskLiterals(sql));
    if (!m.hasMatch())
        return sql;
    QString out = sql.left(m.capturedLength(1)) + sql.mid(m.capturedEnd(0));
    while (!out.isEmpty() && (out.back().isSpace() || out.back() == ';'))
        out.chop(1);
    return out + QStringLiteral(" limit ") + m.captured(2);
}

QString deleteStar(const QString& sql)
{
    static const QRegularExpression star(QStringLiteral("^(\\s*delete)\\s*\\*\\s*(from\\b)"),
                                         QRegularExpression::CaseInsensitiveOption);
    QString out = sql;
    const QRegularExpressionMatch m = star.match(out);
    if (m.hasMatch())
        out = m.captured(1) + ' ' + m.captured(2) + out.mid(m.capturedEnd(0));

    return out;
}

} // namespace

// Where the statement itself starts: after the blanks and "--" comments
// that lead it, as one of a text of several has.
static qsizetype statementStart(const QString& sql)
{
    qsizetype i = 0;
    while (i < sql.size()) {
        if (sql[i].isSpace()) {
            ++i;
        } else if (sql.mid(i, 2) == QLatin1String("--")) {
            const qsizetype end = sql.indexOf(u'\n', i);
            i = end < 0 ? sql.size() : end + 1;
        } else {
            break;
        }
    }
    return i;
}

QString translateSql(const QString& jetSql)
{
    QString sql = doubleQuotesToLiterals(jetSql);
    // The anchored rewrites need the statement's own first word, so leading comments are set aside
    // here and put back unchanged.
    const qsizetype start = statementStart(sql);
    QString statement = sql.mid(start);
    statement = topToLimit(statement);
    statement = deleteStar(statement);
    return sql.left(start) + statement;
}

} // namespace db
