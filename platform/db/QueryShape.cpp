/*
 * Takes a select over one table apart into its columns, table, condition and order, and builds
 * from those parts the statements that read its rows by key: the rowids in the select's order,
 * then the rows of a rowid range, of one rowid, all rows, or the first rows. of fills a shape, and
 * when it refuses a statement every part stays empty and valid() is false. Positions found in the
 * blanked top-level text index the original text, since both have the same length. selectWithRowid
 * uses the same blanking to add a rowid column to a select.
 */
#include "platform/db/QueryShape.h"

#include <QRegularExpression>

namespace db {

namespace {

// The statement with its literals, quoted names and parenthesised parts
// blanked: what is left is its top level, where its clauses begin.
QString topLevelOf(const QString& sql)
{
    // The copy keeps sql's length, so an index found in it is an index into sql; a bracketed name
    // is blanked up to its ']'.
    QString out = sql;
    int depth = 0;
    QChar closing;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out[i];
        // Inside a literal or quoted name every character, the closing one too, becomes a space; a
        // doubled quote closes and at once reopens, so its content stays blanked.
        if (!closing.isNull()) {
            if (c == closing)
                closing = QChar();
            out[i] = ' ';
            continue;
        }
        // Opening quotes, both parentheses and anything at depth above zero become spaces: in
        // "select f(a, b) from t" only "select f", "from t" and the spaces remain, so a comma or a
        // from inside a call cannot split the select.
        if (c == '\'' || c == '"' || c == '`')
            closing = c;
        else if (c == '[')
            closing = ']';
        else if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
        else if (depth == 0)
            continue;
        out[i] = ' ';
    }
    return out;
}

QRegularExpression pattern(const char* text)
{
    // Case-insensitive, so keywords match however they are written.
    return QRegularExpression(QString::fromLatin1(text), QRegularExpression::CaseInsensitiveOption);
}

} // namespace

QueryShape QueryShape::of(const QString& sql)
{
    // Trailing semicolons and the spaces around them go, so the last part, a where or an order by,
    // ends at the statement's end.
    QString text = sql.trimmed();
    while (text.endsWith(';'))
        text = text.chopped(1).trimmed();
    const QString top = topLevelOf(text);
    QueryShape shape;
    static const QRegularExpression select = pattern("^select\\s+");
    static const QRegularExpression distinct = pattern("^select\\s+distinct\\b");
    const QRegularExpressionMatch head = select.match(top);
    if (!head.hasMatch() || distinct.match(top).hasMatch())
        return shape;
    static const QRegularExpression fromWord = pattern("\\bfrom\\b");
    // The first top-level from after the select list ends the columns; a from inside a call's
    // parentheses is blanked and cannot match.
    const QRegularExpressionMatch from = fromWord.match(top, head.capturedEnd());
    if (!from.hasMatch())
        return shape;
    static const QRegularExpression clause =
        pattern("\\b(where|order\\s+by|group|having|limit|union|except|intersect|window)\\b");
    // Each top-level clause word after the from; the first one ends the table part. A where is
    // taken once and only before an order by, an order by once; any other word, or either of them
    // out of that order, gives the empty shape.
    QRegularExpressionMatchIterator clauses = clause.globalMatch(top, from.capturedEnd());
    qsizetype fromEnd = text.size(), whereStart = -1, whereEnd = -1, orderStart = -1;
    while (clauses.hasNext()) {
        const QRegularExpressionMatch m = clauses.next();
        const QString word = m.captured(1).toLower();
        if (fromEnd == text.size())
            fromEnd = m.capturedStart();
        if (word == QLatin1String("where") && whereStart < 0 && orderStart < 0) {
            whereStart = m.capturedEnd();
        } else if (word.startsWith(QLatin1String("order")) && orderStart < 0) {
            if (whereStart >= 0)
                whereEnd = m.capturedStart();
            orderStart = m.capturedEnd();
        } else {
            return shape; // grouped, limited or combined: read whole
        }
    }
    // With no order by the condition runs to the end of the statement.
    if (whereStart >= 0 && whereEnd < 0)
        whereEnd = orderStart >= 0 ? orderStart : text.size();
    // One table, perhaps named again: a join or a list of tables reads whole.
    const QString fromTop = top.mid(from.capturedEnd(), fromEnd - from.capturedEnd());
    // The table part must be one dotted name with at most one alias, with or without as: "main.t
    // x" passes, "a, b" and "a join b" do not.
    static const QRegularExpression oneTable = pattern("^\\s*[\\w.]+(\\s+(as\\s+)?\\w+)?\\s*$");
    if (!oneTable.match(fromTop).hasMatch())
        return shape;
    // An order by a result column's number would mean another column here.
    static const QRegularExpression byNumber = pattern("(^|,)\\s*\\d+\\s*(asc|desc)?\\s*(,|$)");
    // Example: with "order by 2 desc, a" the first term matches, and the shape stays empty.
    if (orderStart >= 0 && byNumber.match(top.mid(orderStart)).hasMatch())
        return shape;
    // The parts are cut from text, not top, so literals and parenthesised parts come back as
    // written.
    shape.columns_ = text.mid(head.capturedEnd(), from.capturedStart() - head.capturedEnd()).trimmed();
    shape.from_ = text.mid(from.capturedEnd(), fromEnd - from.capturedEnd()).trimmed();
    if (whereStart >= 0)
        shape.where_ = text.mid(whereStart, whereEnd - whereStart).trimmed();
    if (orderStart >= 0)
        shape.orderBy_ = text.mid(orderStart).trimmed();
    // A keyword with nothing after it, as in "select from t" or a trailing where, empties the
    // whole shape rather than leaving it half filled.
    if (shape.columns_.isEmpty() || (whereStart >= 0 && shape.where_.isEmpty())
        || (orderStart >= 0 && shape.orderBy_.isEmpty()))
        return QueryShape();
    return shape;
}

QString QueryShape::keySql() const
{
    // Example: from "t x", where "a > 1" and order "b" give "select rowid from t x where a > 1
    // order by b"; the bare rowid refers to the one table.
    QString sql = QStringLiteral("select rowid from ") + from_;
    if (!where_.isEmpty())
        sql += QStringLiteral(" where ") + where_;
    if (!orderBy_.isEmpty())
        sql += QStringLiteral(" order by ") + orderBy_;
    return sql;
}

QString QueryShape::rangeSql(const QString& rowidColumn) const
{
    // :__lo and :__hi are named parameters the caller binds; between takes both bounds.
    return rowsSql(rowidColumn, QStringLiteral("rowid between :__lo and :__hi"));
}

QString QueryShape::pointSql(const QString& rowidColumn) const
{
    return rowsSql(rowidColumn, QStringLiteral("rowid = :__lo"));
}

QString QueryShape::everyRowSql(const QString& rowidColumn) const
{
    return rowsSql(rowidColumn, QString());
}

QString QueryShape::firstRowsSql(const QString& rowidColumn, int count) const
{
    // The rowid comes after the select's columns under rowidColumn, so the columns keep their
    // positions. Without a condition, count 50 gives "select a, rowid as k from t order by rowid
    // limit 50".
    QString sql = QStringLiteral("select %1, rowid as %2 from %3").arg(columns_, rowidColumn, from_);
    if (where_.isEmpty())
        return sql + QStringLiteral(" order by rowid limit %1").arg(count);
    // Ordered by an expression of the rowid: a server would otherwise walk
    // its rowid index from the first row to find the first rows that meet
    // the condition, through all the table when they are its last rows, as
    // the newest days' are.
    return sql + QStringLiteral(" where ") + where_ + QStringLiteral(" order by rowid + 0 limit %1").arg(count);
}

QString QueryShape::rowsSql(const QString& rowidColumn, const QString& rowidCondition) const
{
    // Not by an index of the select's own condition: the rowid finds the rows.
    QString sql = QStringLiteral("select %1, rowid as %2 from %3 not indexed where ").arg(columns_, rowidColumn, from_);
    // With no rowid condition the " where " just appended is cut off again when the select has no
    // condition either; otherwise the condition alone follows it.
    if (rowidCondition.isEmpty())
        return where_.isEmpty() ? sql.chopped(QStringLiteral(" where ").size()) : sql + where_;
    // The select's condition is parenthesised so an or in it cannot reach past the and: "a = 1 or
    // b = 2" gives "(a = 1 or b = 2) and rowid = :__lo".
    if (!where_.isEmpty())
        sql += QLatin1Char('(') + where_ + QStringLiteral(") and ");
    return sql + rowidCondition;
}

QString selectWithRowid(const QString& sql, const QString& column)
{
    static const QRegularExpression select = pattern("^\\s*select\\s");
    static const QRegularExpression fromWord = pattern("\\bfrom\\b");
    const QString top = topLevelOf(sql);
    const QRegularExpressionMatch head = select.match(top);
    if (!head.hasMatch())
        return {};
    const QRegularExpressionMatch from = fromWord.match(top, head.capturedEnd());
    if (!from.hasMatch())
        return {};
    // Example with column "k": "select a, b from t order by 2" gives "select a, b, rowid as k from
    // t order by 2"; a from inside a call, as in "extract(year from d)", is blanked and is not
    // taken for the select's from.
    return sql.left(from.capturedStart()).trimmed() + QStringLiteral(", rowid as ") + column + QLatin1Char(' ')
           + sql.mid(from.capturedStart());
}

} // namespace db
