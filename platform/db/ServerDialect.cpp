/*
 * Translates statements and schema scripts written in the file's SQL into the server's. translate
 * takes one statement through fixed text passes (parameters numbered, null-safe is, functions
 * renamed, collations cast, like made case-blind, the not indexed hint and "where 1" dropped) and
 * then through block, which walks each query block and its subqueries, rewriting rowid and star
 * against a Catalog and adding the orders the file gives unasked. catalogOf builds that Catalog
 * from the file's schema script, which script turns into the server's, led by helper functions;
 * translate needs a catalog built from the same script. Most passes match on maskOf's text, as
 * long as the statement, and edit from the last match to the first so earlier positions stay
 * valid.
 */
#include "platform/db/ServerDialect.h"

#include <QRegularExpression>

#include <algorithm>

namespace db::server {

namespace {

QRegularExpression pattern(const char* text)
{
    // Unlike QueryShape's patterns these also let '.' match a newline, so a ".*" (the on or using
    // condition in sourcesOf) runs across lines.
    return QRegularExpression(QString::fromLatin1(text),
                              QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool isNameChar(QChar c)
{
    // '$' counts as part of a name, so a tag right after a name ("x$y$") is no dollar quote, and
    // operandStart takes "$3" as one operand.
    return c.isLetterOrNumber() || c == '_' || c == '$';
}

// The length of the dollar quote's opening tag ("$$", "$body$") at i; 0 when
// none starts there ("$1" is a parameter).
qsizetype dollarTagAt(const QString& sql, qsizetype i)
{
    // Examples: "$body$" gives 6, "$$" gives 2, and "$1" or the "$a$" in "x$a$" give 0.
    if (sql[i] != '$' || (i > 0 && isNameChar(sql[i - 1])))
        return 0;
    qsizetype j = i + 1;
    if (j < sql.size() && (sql[j].isDigit()))
        return 0;
    // The tag's name stops at the first '$', which has to come before the text ends or there is no
    // tag.
    while (j < sql.size() && isNameChar(sql[j]) && sql[j] != '$')
        ++j;
    return j < sql.size() && sql[j] == '$' ? j + 1 - i : 0;
}

// The text at the same length with the contents of literals (dollar quoted
// ones, as a function's body is, among them) and quoted names as '#' and
// comments as spaces: patterns then see only the statement's own words, and a
// match's position is that of the text.
QString maskOf(const QString& sql)
{
    QString out = sql;
    enum { Code, Literal, Quoted, Comment } state = Code;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out[i];
        switch (state) {
        case Code:
            // A dollar quote's body up to the same tag again becomes '#', the tags themselves
            // kept; an unclosed one is masked to the end.
            if (const qsizetype tag = dollarTagAt(sql, i); tag > 0) {
                const qsizetype close = sql.indexOf(QStringView(sql).mid(i, tag), i + tag);
                const qsizetype end = close < 0 ? out.size() : close;
                for (qsizetype k = i + tag; k < end; ++k)
                    out[k] = '#';
                // i lands on the closing tag's last character so that the loop's ++i steps past
                // it.
                i = close < 0 ? out.size() : close + tag - 1;
            } else if (c == '\'') {
                state = Literal;
            } else if (c == '"') {
                state = Quoted;
            } else if (c == '-' && i + 1 < out.size() && out[i + 1] == '-') {
                // Both dashes, and then the comment's text, become spaces; the newline that ends
                // it stays. The quote marks of literals and names stay too, so operandStart and
                // loneTokenEnd can find a literal's ends in the mask.
                state = Comment;
                out[i] = ' ';
            }
            break;
        case Literal: // a doubled quote closes and reopens: its halves stay
            if (c == '\'')
                state = Code;
            else
                out[i] = '#';
            break;
        case Quoted:
            if (c == '"')
                state = Code;
            else
                out[i] = '#';
            break;
        case Comment:
            if (c == '\n')
                state = Code;
            else
                out[i] = ' ';
            break;
        }
    }
    return out;
}

qsizetype closeOf(const QString& masked, qsizetype open)
{
    // open has to be at a '('; the result is the ')' that brings the depth back to zero, or -1
    // when the text ends first. Callers pass a mask, so parentheses in literals do not count.
    int depth = 0;
    for (qsizetype i = open; i < masked.size(); ++i) {
        if (masked[i] == '(')
            ++depth;
        else if (masked[i] == ')' && --depth == 0)
            return i;
    }
    return -1;
}

qsizetype openOf(const QString& masked, qsizetype close)
{
    // The mirror of closeOf, from a ')' backwards to its '('.
    int depth = 0;
    for (qsizetype i = close; i >= 0; --i) {
        if (masked[i] == ')')
            ++depth;
        else if (masked[i] == '(' && --depth == 0)
            return i;
    }
    return -1;
}

// Only the outermost level: the contents of every parenthesised part blanked.
QString topOf(const QString& masked)
{
    QString out = masked;
    int depth = 0;
    // Unlike QueryShape's blanking, the outermost parentheses stay: in "f(a(b), c) x" only f, the
    // outer two parentheses and x are kept, so callers still see where a parenthesised part sits.
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out[i];
        if (c == '(') {
            if (depth++ > 0)
                out[i] = ' ';
        } else if (c == ')') {
            if (--depth > 0)
                out[i] = ' ';
        } else if (depth > 0) {
            out[i] = ' ';
        }
    }
    return out;
}

// A half-open range [start, end) of positions; -1 marks a part not found in SelectParts.
struct Span {
    qsizetype start;
    qsizetype end;
};

// The parts of [from, to) between commas of that level.
std::vector<Span> commaParts(const QString& masked, qsizetype from, qsizetype to)
{
    std::vector<Span> parts;
    int depth = 0;
    qsizetype start = from;
    // Depth counts from the range's start, so only commas outside every parenthesis within it
    // split; there is always at least one part, an empty one for an empty range.
    for (qsizetype i = from; i < to; ++i) {
        const QChar c = masked[i];
        if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
        else if (c == ',' && depth == 0) {
            parts.push_back({start, i});
            start = i + 1;
        }
    }
    parts.push_back({start, to});
    return parts;
}

Span trimmed(const QString& text, Span s)
{
    // An all-space span ends empty, both ends at its old end.
    while (s.start < s.end && text[s.start].isSpace())
        ++s.start;
    while (s.end > s.start && text[s.end - 1].isSpace())
        --s.end;
    return s;
}

QString textOf(const QString& text, Span s)
{
    return text.mid(s.start, s.end - s.start);
}

QString chopEnd(QString sql)
{
    // Trailing spaces and semicolons in any mix: "x ; ;" gives "x".
    while (!sql.isEmpty() && (sql.back().isSpace() || sql.back() == ';'))
        sql.chop(1);
    return sql;
}

QString oneSpaced(const QString& text)
{
    // Runs of whitespace become one space and the ends are trimmed.
    return text.simplified();
}

// ---- statements --------------------------------------------------------

// ':name' and '?' as $n, a name used again keeping its number.
QString numberParameters(const QString& sql, QStringList& names)
{
    // A ':name' not after ':', a word character or '$', so neither colon of a "::type" cast starts
    // a parameter; in the mask no parameter is found inside a literal.
    static const QRegularExpression param(QStringLiteral("(?<![:\\w$]):(\\w+)|\\?"));
    const QString masked = maskOf(sql);
    QString out;
    qsizetype last = 0;
    QRegularExpressionMatchIterator it = param.globalMatch(masked);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString name = m.captured(1);
        qsizetype number = -1;
        // A name seen before, in any case, takes its earlier number; names is searched as the
        // caller passes it, so numbering goes on after the names already in it.
        if (!name.isEmpty()) {
            for (qsizetype k = 0; k < names.size() && number < 0; ++k)
                if (sameName(names[k], name))
                    number = k + 1;
        }
        // A '?' always appends an empty name, so names lists the values to bind in order: "a = :x
        // and b = ? or c = :X" becomes "a = $1 and b = $2 or c = $1" with names "x" and "".
        if (number < 0) {
            names << name;
            number = names.size();
        }
        // The text between matches comes from sql, not the mask, so literals stay as written.
        out += sql.mid(last, m.capturedStart() - last) + '$' + QString::number(number);
        last = m.capturedEnd();
    }
    return out + sql.mid(last);
}

// Each match of re among the statement's own words replaced by what edit
// makes of it, in one pass from left to right.
template <typename Edit>
QString replaceAll(const QString& sql, const QRegularExpression& re, Edit edit)
{
    const QString masked = maskOf(sql);
    QString out;
    qsizetype last = 0;
    QRegularExpressionMatchIterator it = re.globalMatch(masked);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // edit sees the match in the mask, so its captures are reliable only outside literals.
        out += sql.mid(last, m.capturedStart() - last) + edit(m);
        last = m.capturedEnd();
    }
    return out + sql.mid(last);
}

// The file's "x is ?" is a comparison that takes null for equal to null.
QString nullSafeEquals(const QString& sql)
{
    // Only an "is" or "is not" right before a numbered parameter, so this has to run after
    // numberParameters; the lookahead leaves the parameter in place. "a is $1" gives "a is not
    // distinct from $1", "a is not $2" gives "a is distinct from $2".
    static const QRegularExpression isParam = pattern("\\bis(\\s+not)?\\s+(?=\\$\\d)");
    return replaceAll(sql, isParam, [](const QRegularExpressionMatch& m) {
        return m.captured(1).isEmpty() ? QStringLiteral("is not distinct from ") : QStringLiteral("is distinct from ");
    });
}

// The starts of the matches, last first: an edit at one keeps the earlier
// ones where they are.
std::vector<qsizetype> startsBackwards(const QString& masked, const QRegularExpression& re)
{
    std::vector<qsizetype> starts;
    QRegularExpressionMatchIterator it = re.globalMatch(masked);
    while (it.hasNext())
        starts.push_back(it.next().capturedStart());
    std::reverse(starts.begin(), starts.end());
    return starts;
}

QString functions(QString sql)
{
    static const QRegularExpression call =
        pattern("(?<![\\w$.])(ifnull|max|min|round|group_concat|total|instr)\\s*\\(");
    static const QRegularExpression distinct = pattern("^distinct\\s+");
    // Calls are rewritten from the last to the first with a fresh mask each time, so an inner
    // call, which starts later, is already rewritten when its outer call's arguments are read.
    for (const qsizetype start : startsBackwards(maskOf(sql), call)) {
        const QString masked = maskOf(sql);
        // Matched again, anchored at the same start in the current text, to get the name and the
        // '(' that ends the match.
        const QRegularExpressionMatch m =
            call.match(masked, start, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        if (!m.hasMatch())
            continue;
        const qsizetype open = m.capturedEnd() - 1;
        const qsizetype close = closeOf(masked, open);
        if (close < 0)
            continue;
        QStringList args;
        for (const Span& part : commaParts(masked, open + 1, close))
            args << textOf(sql, trimmed(sql, part));
        const QString name = m.captured(1).toLower();
        const QString inParens = sql.mid(open, close - open + 1);
        QString with;
        if (name == QLatin1String("ifnull")) {
            with = QStringLiteral("coalesce") + inParens;
        } else if (name == QLatin1String("max") || name == QLatin1String("min")) {
            // max and min of one argument are the aggregates and stay; with two or more they
            // compare their arguments.
            if (args.size() < 2)
                continue; // one argument: the aggregate
            with = (name == QLatin1String("max") ? QStringLiteral("greatest") : QStringLiteral("least")) + inParens;
        } else if (name == QLatin1String("round")) {
            // round(x, n) casts x to numeric, the type the server's two-argument round takes:
            // round(a / 3, 2) gives round((a / 3)::numeric, 2). Round of one argument is left
            // alone.
            if (args.size() != 2)
                continue;
            with = QStringLiteral("round((%1)::numeric, %2)").arg(args[0], args[1]);
        } else if (name == QLatin1String("group_concat")) {
            // An optional distinct stays before the value, the separator defaults to a comma and
            // the value is cast to text: group_concat(distinct name) gives string_agg(distinct
            // (name)::text, ',').
            QString value = args[0];
            QString prefix;
            if (const QRegularExpressionMatch d = distinct.match(value); d.hasMatch()) {
                prefix = value.left(d.capturedLength());
                value = value.mid(d.capturedLength());
            }
            const QString separator = args.size() > 1 ? args[1] : QStringLiteral("','");
            with = QStringLiteral("string_agg(%1(%2)::text, %3)").arg(prefix, value, separator);
        } else if (name == QLatin1String("total")) {
            // sum of no rows is null; the coalesce makes it 0.0.
            with = QStringLiteral("coalesce(sum(%1), 0.0)").arg(args.join(QStringLiteral(", ")));
        } else if (name == QLatin1String("instr")) {
            with = QStringLiteral("strpos") + inParens;
        }
        // Only text from start on changes, so the starts still to come, all earlier, keep their
        // places.
        sql = sql.left(start) + with + sql.mid(close + 1);
    }
    return sql;
}

// Where the operand that ends at end begins: a name (perhaps qualified), a
// parameter, a number, a literal, or a parenthesised part with the name of
// the function it calls; -1 when there is none.
qsizetype operandStart(const QString& masked, qsizetype end)
{
    if (end <= 0)
        return -1;
    qsizetype i = end - 1;
    const QChar c = masked[i];
    // A ')' closes a parenthesised part; going back from its '(' over name characters takes in a
    // function name: in "x = lower(a)" the operand before the end starts at "lower".
    if (c == ')') {
        i = openOf(masked, i);
        if (i < 0)
            return -1;
    } else if (c == '\'') {
        // A literal: back to its opening quote, stepping over doubled quotes inside; in the mask
        // its content is '#', so only quotes are seen.
        i = masked.lastIndexOf('\'', i - 1);
        while (i > 0 && masked[i - 1] == '\'') // a doubled quote inside
            i = masked.lastIndexOf('\'', i - 2);
        return i;
    } else if (c == '"') {
        // A quoted name, and then any qualifier before it.
        i = masked.lastIndexOf('"', i - 1);
        if (i < 0)
            return -1;
    } else if (!isNameChar(c)) {
        return -1;
    } else {
        ++i;
    }
    // Back over name characters and dots: "t.name" is one operand, and so is "$2".
    while (i > 0 && (isNameChar(masked[i - 1]) || masked[i - 1] == '.'))
        --i;
    return i;
}

// Where the operand that begins at from (after spaces) ends: the forms
// operandStart knows; -1 when there is none.
qsizetype operandEnd(const QString& masked, qsizetype from)
{
    qsizetype i = from;
    while (i < masked.size() && masked[i].isSpace())
        ++i;
    if (i >= masked.size())
        return -1;
    // A literal ends at a quote that is not doubled: "'it''s'" ends after its last quote.
    if (masked[i] == '\'') {
        for (++i;; ++i) {
            i = masked.indexOf('\'', i);
            if (i < 0)
                return -1;
            if (i + 1 >= masked.size() || masked[i + 1] != '\'')
                return i + 1;
        }
    }
    const qsizetype start = i;
    while (i < masked.size() && (isNameChar(masked[i]) || masked[i] == '.'))
        ++i;
    // A name followed by '(' is a call and ends at its ')'; a '(' with no name before it is a
    // parenthesised part.
    if (i < masked.size() && masked[i] == '(') {
        const qsizetype close = closeOf(masked, i);
        return close < 0 ? -1 : close + 1;
    }
    // Anything else, such as an operator or a quoted name, gives -1.
    return i > start ? i : -1;
}

// The comparison operator that ends at end (after spaces), as its start; -1 when none.
qsizetype comparisonBefore(const QString& masked, qsizetype end)
{
    // The result is the operator's first character: for "a <= " it is the '<'.
    static const QRegularExpression op = QRegularExpression(QStringLiteral("(?:<=|>=|<>|!=|==|=|<|>)\\s*$"));
    const QRegularExpressionMatch m = op.match(masked.left(end));
    return m.hasMatch() ? m.capturedStart() : -1;
}

// The end of the comparison operator after from (after spaces); -1 when none.
qsizetype comparisonAfter(const QString& masked, qsizetype from)
{
    // \G anchors the match at from, so only an operator right after from, past spaces, counts.
    static const QRegularExpression op = QRegularExpression(QStringLiteral("\\G\\s*(?:<=|>=|<>|!=|==|=|<|>)"));
    const QRegularExpressionMatch m = op.match(masked, from);
    return m.hasMatch() ? m.capturedEnd() : -1;
}

// "x collate nocase" compares x as the case-blind text type does, and "x
// collate binary" as plain text does, whatever x's column. The file lets
// either side of a comparison choose the collation; the server compares as
// one type only when both sides are of it, so the other operand is cast as
// well.
enum class Collation { Nocase, Binary };

QString collateAs(QString sql, Collation collation)
{
    static const QRegularExpression nocase = pattern("\\s*\\bcollate\\s+nocase\\b");
    static const QRegularExpression binary = pattern("\\s*\\bcollate\\s+binary\\b");
    // One call handles one collation; translate runs it for nocase and then for binary.
    const QRegularExpression& collate = collation == Collation::Nocase ? nocase : binary;
    const QString cast = collation == Collation::Nocase ? QStringLiteral("::citext") : QStringLiteral("::text");
    // castOrCollate finds a right operand already cast or collated, collatedEnd a left one already
    // collated, so neither gets a second cast.
    static const QRegularExpression castOrCollate = pattern("\\G\\s*(?:::|collate\\b)");
    static const QRegularExpression collatedEnd = pattern("\\bcollate\\s+\\w+\\s*$");
    // conditionAt holds when an operand stands where a condition starts: at the start, after a '('
    // or after a keyword that opens one; a select list item or a set assignment does not.
    static const QRegularExpression conditionAt = pattern("(?:^|\\(|\\b(?:where|and|or|not|on|when|having))\\s*$");
    // Edits run from the last collate to the first, each on a fresh mask of the current text.
    for (const qsizetype start : startsBackwards(maskOf(sql), collate)) {
        const QString masked = maskOf(sql);
        const QRegularExpressionMatch m =
            collate.match(masked, start, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        if (!m.hasMatch())
            continue;
        // start is where the spaces before collate begin, so the collated operand ends right
        // there; a collate after no operand stays as written.
        const qsizetype operand = operandStart(masked, start);
        if (operand < 0)
            continue;
        QString after = sql.mid(m.capturedEnd());
        const bool condition = conditionAt.match(masked.left(operand)).hasMatch();
        // Operand on the left: "where name collate nocase = $1" gives "where name::citext =
        // $1::citext".
        if (const qsizetype op = comparisonAfter(masked, m.capturedEnd()); condition && op >= 0) {
            const qsizetype end = operandEnd(masked, op);
            // The right operand gets the cast unless a cast or collate already follows it.
            if (end >= 0 && !castOrCollate.match(masked, end).hasMatch())
                after.insert(end - m.capturedEnd(), cast);
        }
        QString before = sql.left(start);
        // Operand on the right: "where $1 = name collate nocase" gives "where $1::citext =
        // name::citext", the left operand's end found back past the spaces before the operator.
        if (const qsizetype op = comparisonBefore(masked, operand); op >= 0) {
            qsizetype end = op;
            while (end > 0 && masked[end - 1].isSpace())
                --end;
            const qsizetype left = operandStart(masked, end);
            // Only a condition's operand: "set x = ..." assigns.
            if (left >= 0 && conditionAt.match(masked.left(left)).hasMatch()
                && !collatedEnd.match(masked.left(end)).hasMatch() && !masked.left(end).endsWith(cast))
                before.insert(end, cast);
        }
        // The collate clause, with the spaces before it, becomes the cast on its operand.
        sql = before + cast + after;
    }
    return sql;
}

// The end of the single token (a parameter or a literal, perhaps cast) at
// from, when nothing but the end of the comparison follows it; -1 otherwise.
qsizetype loneTokenEnd(const QString& masked, qsizetype from)
{
    qsizetype i = from;
    while (i < masked.size() && masked[i].isSpace())
        ++i;
    if (i >= masked.size())
        return -1;
    // A numbered parameter, or a literal with its doubled quotes inside it; a column or an
    // expression gives -1.
    if (masked[i] == '$') {
        ++i;
        while (i < masked.size() && masked[i].isDigit())
            ++i;
    } else if (masked[i] == '\'') {
        ++i;
        for (;;) {
            i = masked.indexOf('\'', i);
            if (i < 0)
                return -1;
            ++i;
            if (i < masked.size() && masked[i] == '\'')
                ++i; // doubled: still inside
            else
                break;
        }
    } else {
        return -1;
    }
    // A cast straight after the token, as in "$1::text", is part of it.
    static const QRegularExpression cast = pattern("\\G::\\w+");
    if (const QRegularExpressionMatch m = cast.match(masked, i); m.hasMatch())
        i = m.capturedEnd();
    const qsizetype end = i;
    while (i < masked.size() && masked[i].isSpace())
        ++i;
    // The token stands alone when the text ends or a ')', ',' or ';' follows, or a word other than
    // escape such as "and"; "like $1 || '%'" and "like $1 escape '!'" give -1.
    if (i >= masked.size() || masked[i] == ')' || masked[i] == ',' || masked[i] == ';')
        return end;
    static const QRegularExpression word = pattern("\\G([a-z_]\\w*)\\b");
    const QRegularExpressionMatch next = word.match(masked, i);
    if (next.hasMatch() && !sameName(next.captured(1), QStringLiteral("escape")))
        return end;
    return -1;
}

// The file's LIKE folds ASCII case and has no escape character.
QString likes(QString sql)
{
    static const QRegularExpression like = pattern("(?<![\\w$.])like\\b");
    for (const qsizetype start : startsBackwards(maskOf(sql), like)) {
        // start + 4 is just after "like". The escape goes in before like is replaced, while
        // tokenEnd, which lies after it, is still right: "a like $1 and b" gives "a ilike $1
        // escape '' and b". The empty escape leaves the server's pattern with no escape character.
        const qsizetype tokenEnd = loneTokenEnd(maskOf(sql), start + 4);
        if (tokenEnd >= 0)
            sql.insert(tokenEnd, QStringLiteral(" escape ''"));
        // ilike folds case as the file's like does; "not like" becomes "not ilike" with it, and
        // the lookbehind leaves names such as "x.like" alone.
        sql = sql.left(start) + QStringLiteral("ilike") + sql.mid(start + 4);
    }
    return sql;
}

const QRegularExpression& notIndexedHint()
{
    // Shared by translate, which notes whether the hint is there, and notIndexed, which removes it
    // with the spaces before it.
    static const QRegularExpression hint = pattern("\\s+not\\s+indexed\\b");
    return hint;
}

QString notIndexed(const QString& sql)
{
    return replaceAll(sql, notIndexedHint(), [](const QRegularExpressionMatch&) { return QString(); });
}

// "delete from T where 1" is how the file empties a table.
QString wholeDelete(const QString& sql)
{
    // Matched on the mask, so a quoted table name shows '#' inside its quotes, which the name's
    // class allows; only an exact "where 1" with nothing after it matches.
    static const QRegularExpression whole = pattern("^(\\s*delete\\s+from\\s+[\\w.\"#]+)\\s+where\\s+1\\s*$");
    const QRegularExpressionMatch m = whole.match(maskOf(sql));
    return m.hasMatch() ? sql.left(m.capturedEnd(1)) : sql;
}

// ---- query blocks --------------------------------------------------------

struct Source {
    QString name;  // as written; "" for a subquery
    QString alias; // "" when none
    // Null for a subquery or a table the Catalog does not know; it points into the Catalog.
    const Table* table = nullptr;

    // An unaliased source answers to its name or its last dotted part ("main.t" to "t"), an
    // aliased one only to its alias.
    bool answersTo(const QString& qualifier) const
    {
        return alias.isEmpty() ? sameName(name, qualifier) || sameName(name.section('.', -1), qualifier)
                               : sameName(alias, qualifier);
    }
    // The prefix stars gives columns when a select names more than one source.
    QString qualifier() const { return alias.isEmpty() ? name : alias; }
};

using Scope = std::vector<Source>;

const Source* find(const Scope& scope, const Scope& outer, const QString& qualifier)
{
    // The block's own sources come first, so they hide an enclosing block's source of the same
    // name.
    for (const Source& s : scope)
        if (s.answersTo(qualifier))
            return &s;
    for (const Source& s : outer)
        if (s.answersTo(qualifier))
            return &s;
    return nullptr;
}

const Table* tableOf(const Catalog& catalog, const QString& written)
{
    // Only the last dotted part is looked up: "main.t" finds t.
    return catalog.table(written.section('.', -1));
}

// The tables of a from clause (top level only: a subquery in it is a
// source without a table).
Scope sourcesOf(const QString& fromText, const Catalog& catalog)
{
    static const QRegularExpression joins = pattern(
        ",|\\b(?:natural\\s+)?(?:(?:left|right|full)(?:\\s+outer)?\\s+|inner\\s+|cross\\s+)?join\\b");
    static const QRegularExpression condition = pattern("\\b(?:on|using)\\b.*$");
    static const QRegularExpression named = pattern("^([\\w.]+)(?:\\s+(?:as\\s+)?(\\w+))?$");
    // fromText is top-level text, so a subquery's body is blank and only its parentheses and alias
    // remain.
    static const QRegularExpression derived = pattern("^\\(\\s*\\)\\s*(?:as\\s+)?(\\w+)?$");
    Scope scope;
    // Split at commas and join keywords: "a x left outer join b on a.id = b.id" gives "a x" and "b
    // on a.id = b.id".
    const QStringList pieces = QString(fromText).split(joins);
    for (QString piece : pieces) {
        // The on or using condition goes, to the end of the piece.
        piece.remove(condition);
        piece = piece.trimmed();
        if (const QRegularExpressionMatch m = named.match(piece); m.hasMatch()) {
            scope.push_back({m.captured(1), m.captured(2), tableOf(catalog, m.captured(1))});
        } else if (const QRegularExpressionMatch d = derived.match(piece); d.hasMatch()) {
            scope.push_back({QString(), d.captured(1), nullptr});
        } else {
            // Anything else, a quoted name whose text the mask hides among them, is kept as a name
            // with no table.
            scope.push_back({piece, QString(), nullptr});
        }
    }
    return scope;
}

// The ranges inside the parentheses of the subqueries directly in the text.
std::vector<Span> subqueries(const QString& masked)
{
    // \G anchors at the '(', so select or with has to be the first word inside it.
    static const QRegularExpression select = pattern("\\G\\(\\s*(?:select|with)\\b");
    std::vector<Span> spans;
    for (qsizetype i = 0; i < masked.size(); ++i) {
        if (masked[i] != '(' || !select.match(masked, i).hasMatch())
            continue;
        // The span runs inside the parentheses and i jumps past the ')', so subqueries within it
        // are left to its own block; an unbalanced one ends the search.
        const qsizetype close = closeOf(masked, i);
        if (close < 0)
            break;
        spans.push_back({i + 1, close});
        i = close;
    }
    return spans;
}

// The block's own words: its subqueries blanked.
QString ownOf(const QString& masked)
{
    QString out = masked;
    for (const Span& s : subqueries(masked))
        for (qsizetype i = s.start; i < s.end; ++i)
            out[i] = ' ';
    return out;
}

struct SelectParts {
    Span list{-1, -1};     // the select list
    Span from{-1, -1};     // the from clause after its keyword
    qsizetype orderBy = -1; // just after "order by"
    qsizetype limit = -1;   // the start of "limit" or "offset"
    Span groupBy{-1, -1};   // the keys after "group by"
    // Covers "distinct" and the spaces after it, so cutting it leaves "select b".
    Span distinctWord{-1, -1};
    bool distinct = false;
    // Set when a group by or a having is seen.
    bool grouped = false;
};

SelectParts partsOf(const QString& top)
{
    // "all" is accepted and counts as no distinct.
    static const QRegularExpression head = pattern("^\\s*select\\s+(distinct\\s+|all\\s+)?");
    static const QRegularExpression fromWord = pattern("\\bfrom\\b");
    static const QRegularExpression clause =
        pattern("\\b(where|group\\s+by|having|window|order\\s+by|limit|offset)\\b");
    SelectParts parts;
    const QRegularExpressionMatch h = head.match(top);
    if (!h.hasMatch())
        return parts;
    parts.distinct = h.captured(1).trimmed().compare(QLatin1String("distinct"), Qt::CaseInsensitive) == 0;
    if (parts.distinct)
        parts.distinctWord = {h.capturedStart(1), h.capturedEnd(1)};
    const QRegularExpressionMatch f = fromWord.match(top, h.capturedEnd());
    // With no from the list runs to the end and the other parts stay -1.
    parts.list = {h.capturedEnd(), f.hasMatch() ? f.capturedStart() : top.size()};
    if (!f.hasMatch())
        return parts;
    parts.from = {f.capturedEnd(), top.size()};
    QRegularExpressionMatchIterator it = clause.globalMatch(top, f.capturedEnd());
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString word = m.captured(1).toLower();
        // The first clause after from ends it, and the clause after group by ends its keys.
        if (parts.from.end == top.size())
            parts.from.end = m.capturedStart();
        if (parts.groupBy.start >= 0 && parts.groupBy.end < 0)
            parts.groupBy.end = m.capturedStart();
        if (word.startsWith(QLatin1String("group")))
            parts.groupBy.start = m.capturedEnd();
        // Example: in "select a from t where x group by a, b having c order by a limit 3" from is
        // " t ", the keys are " a, b ", grouped is set, orderBy is just after "order by" and limit
        // is at "limit".
        if (word.startsWith(QLatin1String("group")) || word == QLatin1String("having"))
            parts.grouped = true;
        else if (word.startsWith(QLatin1String("order")) && parts.orderBy < 0)
            parts.orderBy = m.capturedEnd();
        else if ((word == QLatin1String("limit") || word == QLatin1String("offset")) && parts.limit < 0)
            parts.limit = m.capturedStart();
    }
    if (parts.groupBy.start >= 0 && parts.groupBy.end < 0)
        parts.groupBy.end = top.size();
    return parts;
}

// "rowid" as the row id column of the table it names.
QString rowids(const QString& sql, const Scope& scope, const Scope& outer)
{
    // A qualified "q.rowid" or a bare rowid; the qualifier stays and only the word is replaced.
    static const QRegularExpression rowid = pattern("(?<![\\w$.])(?:(\\w+)\\.)?rowid(?![\\w$])");
    // Only the block's own words: its subqueries have been rewritten as blocks of their own.
    const QString own = ownOf(maskOf(sql));
    QString out;
    qsizetype last = 0;
    QRegularExpressionMatchIterator it = rowid.globalMatch(own);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString qualifier = m.captured(1);
        const Table* table = nullptr;
        if (!qualifier.isEmpty()) {
            if (const Source* s = find(scope, outer, qualifier))
                table = s->table;
        } else if (scope.size() == 1) {
            // A bare rowid is resolved only when the block has exactly one source.
            table = scope.front().table;
        }
        // A rowid that resolves to no known table, or to one without a rowid column, stays as
        // written.
        if (!table || table->rowidColumn.isEmpty())
            continue;
        // 5 is the length of "rowid": "t.rowid", with t's rowid column id, gives "t.id".
        const qsizetype at = m.capturedEnd() - 5;
        out += sql.mid(last, at - last) + table->rowidColumn;
        last = m.capturedEnd();
    }
    return out + sql.mid(last);
}

QString columnsOf(const Table& table, const QString& qualifier)
{
    QStringList names;
    for (const Column& c : table.columns)
        if (!sameName(c.name, QStringLiteral("rowid"))) // the server's own, hidden as the file's is
            names << (qualifier.isEmpty() ? c.name : qualifier + '.' + c.name);
    return names.join(QStringLiteral(", "));
}

// "*" and "q.*" in the select list as the columns they stand for.
QString stars(QString sql, const Scope& scope)
{
    static const QRegularExpression qualified = pattern("^(\\w+)\\s*\\.\\s*\\*$");
    const QString top = topOf(ownOf(maskOf(sql)));
    const SelectParts parts = partsOf(top);
    if (parts.from.start < 0)
        return sql;
    std::vector<Span> items = commaParts(top, parts.list.start, parts.list.end);
    // Items are replaced from the last to the first, so the spans of those before, taken from top,
    // still hold.
    std::reverse(items.begin(), items.end());
    for (const Span& raw : items) {
        const Span item = trimmed(top, raw);
        const QString text = textOf(top, item);
        QString columns;
        if (text == QLatin1String("*")) {
            QStringList all;
            // A bare * needs every source's table, or the select stays as it is; with one source
            // the columns are unqualified, with several each gets its source's alias or name.
            for (const Source& s : scope) {
                if (!s.table)
                    return sql;
                all << columnsOf(*s.table, scope.size() == 1 ? QString() : s.qualifier());
            }
            columns = all.join(QStringLiteral(", "));
        } else if (const QRegularExpressionMatch m = qualified.match(text); m.hasMatch()) {
            // q.* is looked up among the block's own sources only; an unknown q stays.
            const Source* s = find(scope, {}, m.captured(1));
            if (!s || !s->table)
                continue;
            columns = columnsOf(*s->table, m.captured(1));
        } else {
            continue;
        }
        sql = sql.left(item.start) + columns + sql.mid(item.end);
    }
    return sql;
}

// clause added where an order by goes: before any limit.
QString withClause(const QString& sql, const SelectParts& parts, const QString& clause)
{
    // Example: "select a from t limit 5" with "order by id" gives "select a from t order by id
    // limit 5".
    if (parts.limit < 0)
        return chopEnd(sql) + ' ' + clause;
    return chopEnd(sql.left(parts.limit)) + ' ' + clause + ' ' + sql.mid(parts.limit);
}

// The file gives a grouped select's rows in the order of their groups, as it
// sorts to group; the server's hash aggregate would give them in any order.
QString groupOrder(const QString& sql, const SelectParts& parts, const QString& top)
{
    // An order by already given, or a having with no group by, leaves the select as it is.
    if (parts.orderBy >= 0 || parts.groupBy.start < 0)
        return sql;
    QStringList keys;
    // Example: "group by a, b" adds "order by a nulls first, b nulls first".
    for (const Span& key : commaParts(top, parts.groupBy.start, parts.groupBy.end))
        keys << textOf(sql, trimmed(top, key)) + QStringLiteral(" nulls first"); // the file's nulls sort first
    return withClause(sql, parts, QStringLiteral("order by ") + keys.join(QStringLiteral(", ")));
}

// The file gives a distinct select of one table in the order of an index
// that leads with its first column, and otherwise in the order each value
// first appears.
QString distinctOrder(const QString& sql, const SelectParts& parts, const QString& top, const Table& table)
{
    if (parts.orderBy >= 0 || parts.grouped)
        return sql;
    static const QRegularExpression plainColumn = pattern("^(?:\\w+\\.)?(\\w+)(?:\\s+(?:as\\s+)?\\w+)?$");
    const std::vector<Span> items = commaParts(top, parts.list.start, parts.list.end);
    QStringList numbers;
    QStringList keys;
    // Keys by position, 1 up to the number of list items, so aliases and expressions need not be
    // repeated.
    for (size_t i = 1; i <= items.size(); ++i) {
        numbers << QString::number(i);
        keys << QString::number(i) + QStringLiteral(" nulls first"); // the file's nulls sort first
    }
    const QRegularExpressionMatch first = plainColumn.match(textOf(top, trimmed(top, items.front())));
    // A first item that is a plain column leading an index, or the rowid column, orders the rows
    // by the columns in turn.
    if (first.hasMatch()
        && (table.indexLeads.contains(first.captured(1), Qt::CaseInsensitive) || sameName(first.captured(1), table.rowidColumn)))
        return withClause(sql, parts, QStringLiteral("order by ") + keys.join(QStringLiteral(", ")));
    // Otherwise the distinct becomes a group by of every item, ordered by each group's smallest
    // rowid, and the distinct word is cut, its span lying before the added clause: with rowid
    // column id, "select distinct b, c from t" gives "select b, c from t group by 1, 2 order by
    // min(id)".
    const QString grouped = withClause(sql, parts,
                                       QStringLiteral("group by %1 order by min(%2)")
                                           .arg(numbers.join(QStringLiteral(", ")), table.rowidColumn));
    return grouped.left(parts.distinctWord.start) + grouped.mid(parts.distinctWord.end);
}

// The file gives the rows of one table in row id order where its select
// does not decide, and the program counts on it; the server has to be told.
QString rowOrder(const QString& sql, const Scope& scope)
{
    const QString own = ownOf(maskOf(sql));
    const QString top = topOf(own);
    const SelectParts parts = partsOf(top);
    if (parts.from.start < 0)
        return sql;
    // A grouped select is ordered by its keys even over a join, as groupOrder needs no rowid.
    if (parts.grouped)
        return groupOrder(sql, parts, top);
    // Otherwise only a select of one known table with a rowid column is ordered.
    if (scope.size() != 1 || !scope.front().table || scope.front().table->rowidColumn.isEmpty())
        return sql;
    const QString rowidColumn = scope.front().table->rowidColumn;
    static const QRegularExpression aggregate =
        pattern("(?<![\\w$.])(count|sum|avg|min|max|total|group_concat|string_agg|array_agg)\\s*\\(");
    // An aggregate in the list without grouping gives one row, which needs no order.
    if (aggregate.match(own.mid(parts.list.start, parts.list.end - parts.list.start)).hasMatch())
        return sql;
    if (parts.distinct)
        return distinctOrder(sql, parts, top, *scope.front().table);
    // No order by: the rowid column becomes the order.
    if (parts.orderBy < 0)
        return withClause(sql, parts, QStringLiteral("order by ") + rowidColumn);
    const qsizetype orderEnd = parts.limit >= 0 ? parts.limit : top.size();
    static const QRegularExpression byNumber = pattern("^\\d+(\\s+(asc|desc))?(\\s+nulls\\s+(first|last))?$");
    static const QRegularExpression direction = pattern("(\\s+(asc|desc))?(\\s+nulls\\s+(first|last))?$");
    const std::vector<Span> terms = commaParts(top, parts.orderBy, orderEnd);
    for (const Span& t : terms)
        if (byNumber.match(textOf(top, trimmed(top, t))).hasMatch())
            return sql;
    // The last term without its direction or qualifier; when it is already the rowid column the
    // order is complete.
    QString lastTerm = textOf(sql, trimmed(top, terms.back()));
    lastTerm.remove(direction);
    lastTerm = lastTerm.section('.', -1).trimmed();
    if (sameName(lastTerm, rowidColumn))
        return sql;
    // Otherwise the rowid column is added as the last key, breaking ties in row id order: "order
    // by a desc limit 3" gives "order by a desc, id limit 3".
    const Span clause = trimmed(top, {parts.orderBy, orderEnd});
    return sql.left(clause.end) + QStringLiteral(", ") + rowidColumn + sql.mid(clause.end);
}

// ordered says whether rowOrder may add an order to this block; block passes false to its
// subqueries and to each select of a union.
QString block(QString sql, const Catalog& catalog, const Scope& outer, bool ordered)
{
    static const QRegularExpression setOperator = pattern("\\b(union(\\s+all)?|except|intersect)\\b");
    static const QRegularExpression kind = pattern("^\\s*(select|update|delete)\\b");
    static const QRegularExpression updated = pattern("^\\s*update\\s+(?:or\\s+\\w+\\s+)?([\\w.]+)");
    static const QRegularExpression deleted = pattern("^\\s*delete\\s+from\\s+([\\w.]+)");

    // Statements of other kinds, one starting with with among them, are returned as they are.
    QString top = topOf(ownOf(maskOf(sql)));
    const QRegularExpressionMatch k = kind.match(top);
    if (!k.hasMatch())
        return sql;
    const QString what = k.captured(1).toLower();

    if (what == QLatin1String("select")) {
        // Each select of a union names its own tables and is not ordered here.
        std::vector<Span> parts;
        qsizetype start = 0;
        // The top-level set operators split the select: "select a from t union all select a from
        // u" gives two parts. They are rewritten last first so earlier spans hold, and the last
        // part runs to the end.
        QRegularExpressionMatchIterator it = setOperator.globalMatch(top);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            parts.push_back({start, m.capturedStart()});
            start = m.capturedEnd();
        }
        if (!parts.empty()) {
            parts.push_back({start, sql.size()});
            std::reverse(parts.begin(), parts.end());
            for (const Span& p : parts)
                sql = sql.left(p.start) + block(textOf(sql, p), catalog, outer, false) + sql.mid(p.end);
            return sql;
        }
    }

    Scope scope;
    if (what == QLatin1String("select")) {
        const SelectParts parts = partsOf(top);
        // A select with no from gets an empty scope.
        if (parts.from.start >= 0)
            scope = sourcesOf(textOf(top, parts.from), catalog);
    } else {
        // An update or delete has one source, the written table, with no alias.
        const QRegularExpressionMatch t = (what == QLatin1String("update") ? updated : deleted).match(top);
        if (t.hasMatch())
            scope.push_back({t.captured(1), QString(), tableOf(catalog, t.captured(1))});
    }

    // Subqueries are rewritten first, last to first, each seeing this block's sources ahead of the
    // outer ones; none is ordered.
    std::vector<Span> inner = subqueries(maskOf(sql));
    std::reverse(inner.begin(), inner.end());
    Scope seen = scope;
    seen.insert(seen.end(), outer.begin(), outer.end());
    for (const Span& s : inner)
        sql = sql.left(s.start) + block(textOf(sql, s), catalog, seen, false) + sql.mid(s.end);

    // rowids reads only this block's own words, so a rowid in a subquery is not rewritten twice.
    sql = rowids(sql, scope, outer);
    if (what == QLatin1String("select")) {
        // stars runs before rowOrder, so the positions distinctOrder numbers are those of the
        // expanded list.
        sql = stars(sql, scope);
        if (ordered)
            sql = rowOrder(sql, scope);
    }
    return sql;
}

// ---- schema --------------------------------------------------------------

QString stripParens(QString text)
{
    for (;;) {
        text = text.trimmed();
        const QString masked = maskOf(text);
        // Only parentheses that wrap the whole text go: "((a > 0))" gives "a > 0", while "(a) and
        // (b)" stays.
        if (!text.startsWith('(') || closeOf(masked, 0) != text.size() - 1)
            return text;
        text = text.mid(1, text.size() - 2);
    }
}

// The parts of a check the server still needs: a null passes a check there
// already, and its column types hold what typeof and GLOB made sure of.
QString serverCheck(const QString& check, const QString& column)
{
    static const QRegularExpression orNull = pattern("^(\\w+)\\s+is\\s+null\\s+or\\s+");
    static const QRegularExpression word = pattern("\\b(between|and)\\b");
    static const QRegularExpression typeCheck = pattern("\\btypeof\\s*\\(|\\bglob\\b");
    QString text = stripParens(check);
    // A leading "col is null or" on this very column goes.
    if (const QRegularExpressionMatch m = orNull.match(maskOf(text)); m.hasMatch() && sameName(m.captured(1), column))
        text = stripParens(text.mid(m.capturedEnd()));
    const QString top = topOf(maskOf(text));
    QStringList kept;
    qsizetype start = 0;
    bool inBetween = false;
    auto keep = [&](qsizetype end) {
        const QString part = text.mid(start, end - start).trimmed();
        // A part that uses typeof or glob is dropped; the rest are joined with AND, and an empty
        // result means no check.
        if (!typeCheck.match(maskOf(part)).hasMatch())
            kept << part;
    };
    // Split at top-level and, except the and of a between. Example: "x is null or (typeof(x) =
    // 'integer' and x between 0 and 9)" keeps "x between 0 and 9".
    QRegularExpressionMatchIterator it = word.globalMatch(top);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (sameName(m.captured(1), QStringLiteral("between"))) {
            inBetween = true;
        } else if (inBetween) {
            inBetween = false;
        } else {
            keep(m.capturedStart());
            start = m.capturedEnd();
        }
    }
    keep(text.size());
    return kept.join(QStringLiteral(" AND "));
}

QString serverType(const QString& declared, bool nocase)
{
    // Only the name before any '(' counts: "VARCHAR(40)" is read as VARCHAR.
    const QString base = declared.section('(', 0, 0).trimmed().toUpper();
    // Text types compare by code under the "C" collation; nocase picks the case-blind citext.
    if (base.contains(QLatin1String("CHAR")) || base.contains(QLatin1String("TEXT"))
        || base.contains(QLatin1String("CLOB")))
        return nocase ? QStringLiteral("citext COLLATE \"C\"") : QStringLiteral("text COLLATE \"C\"");
    // Exact names are tested before the INT substring, so SMALLINT and BIGINT keep their sizes
    // while INTEGER, INT or TINYINT become integer.
    if (base == QLatin1String("SMALLINT") || base == QLatin1String("BOOLEAN"))
        return QStringLiteral("smallint");
    if (base == QLatin1String("BIGINT"))
        return QStringLiteral("bigint");
    if (base.contains(QLatin1String("INT")))
        return QStringLiteral("integer");
    if (base == QLatin1String("FLOAT") || base == QLatin1String("REAL") || base.startsWith(QLatin1String("DOUBLE")))
        return QStringLiteral("double precision");
    if (base == QLatin1String("DATETIME") || base == QLatin1String("DATE") || base == QLatin1String("TIMESTAMP"))
        return QStringLiteral("timestamp(0)");
    if (base == QLatin1String("NUMERIC") || base == QLatin1String("DECIMAL"))
        return QStringLiteral("numeric");
    // Any other declared type, an empty one too, is text.
    return nocase ? QStringLiteral("citext COLLATE \"C\"") : QStringLiteral("text COLLATE \"C\"");
}

struct TableDdl {
    Table table;
    QString sql; // the create table and its column comments
};

bool tableOfScript(const QString& statement, TableDdl& out)
{
    static const QRegularExpression head = pattern("^\\s*create\\s+table\\s+(?:if\\s+not\\s+exists\\s+)?([\\w.]+)\\s*\\(");
    static const QRegularExpression constraint = pattern("^(constraint|primary|unique|check|foreign)\\b");
    static const QRegularExpression name = pattern("^(\\w+|\"[^\"]*\")\\s*");
    static const QRegularExpression typeEnd =
        pattern("\\b(collate|check|primary|not|null|default|unique|references|constraint)\\b|$");
    static const QRegularExpression collate = pattern("\\Gcollate\\s+(\\w+)\\s*");
    static const QRegularExpression check = pattern("\\Gcheck\\s*\\(");
    static const QRegularExpression primary = pattern("\\Gprimary\\s+key(?:\\s+(?:asc|desc))?(\\s+autoincrement)?\\s*");
    static const QRegularExpression other = pattern("\\G\\S+\\s*");

    // Parsed on the mask so commas and keywords in literals do not split; text is cut from
    // statement at the same positions.
    const QString masked = maskOf(statement);
    const QRegularExpressionMatch h = head.match(masked);
    if (!h.hasMatch())
        return false;
    const qsizetype open = h.capturedEnd() - 1;
    const qsizetype close = closeOf(masked, open);
    if (close < 0)
        return false;

    Table table;
    table.name = h.captured(1);
    QStringList lines;
    QStringList comments;
    for (const Span& raw : commaParts(masked, open + 1, close)) {
        const Span span = trimmed(masked, raw);
        const QString text = textOf(statement, span);
        const QString mtext = textOf(masked, span);
        // Table constraints are copied as written.
        if (constraint.match(mtext).hasMatch()) {
            lines << text;
            continue;
        }
        const QRegularExpressionMatch n = name.match(mtext);
        if (!n.hasMatch())
            return false;
        Column column{n.captured(1), QString()};
        const qsizetype typeStart = n.capturedEnd();
        // The type runs from the name to the first constraint keyword or the end: "amount
        // numeric(10, 2) not null" gives "numeric(10, 2)", of which serverType reads only NUMERIC
        // while the column comment keeps it all.
        const qsizetype typeStop = typeEnd.match(mtext, typeStart).capturedStart();
        const QString declared = oneSpaced(text.mid(typeStart, typeStop - typeStart));
        bool nocase = false;
        bool rowid = false;
        QString primaryText;
        QStringList checks;
        QStringList extras;
        qsizetype p = typeStop;
        while (p < mtext.size()) {
            // The rest is walked keyword by keyword. A collate leaves no text behind, it only
            // chooses citext, and the last collate wins.
            if (const QRegularExpressionMatch m = collate.match(mtext, p); m.hasMatch()) {
                nocase = sameName(m.captured(1), QStringLiteral("nocase"));
                p = m.capturedEnd();
            } else if (const QRegularExpressionMatch c = check.match(mtext, p); c.hasMatch()) {
                const qsizetype end = closeOf(mtext, c.capturedEnd() - 1);
                if (end < 0)
                    return false;
                // Only the parts serverCheck keeps become a CHECK; a check that keeps nothing
                // goes.
                const QString kept = serverCheck(text.mid(c.capturedEnd(), end - c.capturedEnd()), column.name);
                if (!kept.isEmpty())
                    checks << QStringLiteral("CHECK (%1)").arg(kept);
                p = end + 1;
                while (p < mtext.size() && mtext[p].isSpace())
                    ++p;
            } else if (const QRegularExpressionMatch k = primary.match(mtext, p); k.hasMatch()) {
                // A primary key on a type the server makes integer is the file's row id: it
                // becomes an identity column and the table's rowidColumn. Any other primary key is
                // copied as written.
                rowid = serverType(declared, false) == QLatin1String("integer");
                primaryText = oneSpaced(text.mid(p, k.capturedEnd() - p));
                if (!rowid)
                    extras << primaryText;
                p = k.capturedEnd();
            } else {
                // Any other token (not, null, default, a value, references and so on) is copied
                // one at a time, split on the mask so a literal with spaces stays one token.
                const QRegularExpressionMatch o = other.match(mtext, p);
                extras << text.mid(p, o.capturedEnd() - p).trimmed();
                p = o.capturedEnd();
            }
        }
        QString line = QStringLiteral("    ") + column.name + ' ';
        if (rowid) {
            line += QStringLiteral("integer generated by default as identity primary key");
            table.rowidColumn = column.name;
        } else {
            line += serverType(declared, nocase);
        }
        // Only the type, as the file reports it for the row number too.
        column.declType = declared;
        for (const QString& c : checks)
            line += ' ' + c;
        for (const QString& e : extras)
            line += ' ' + e;
        lines << line;
        // The declared type is kept as a column comment, its quotes doubled.
        comments << QStringLiteral("comment on column %1.%2 is '%3';")
                        .arg(table.name, column.name, QString(column.declType).replace('\'', QStringLiteral("''")));
        table.columns.push_back(column);
    }
    if (table.rowidColumn.isEmpty()) {
        // The file's tables all have a row id; the server's get one to match.
        lines << QStringLiteral("    rowid bigint generated by default as identity primary key");
        table.rowidColumn = QStringLiteral("rowid");
        // The added column is listed under its own name, so columnsOf can leave it out of a star.
        table.columns.push_back({QStringLiteral("rowid"), QString()});
    }
    // Example: "create table t (id integer primary key, name text collate nocase)" makes id
    // "integer generated by default as identity primary key" and name citext, and adds a comment
    // line for each.
    out.sql = QStringLiteral("create table %1 (\n%2\n);\n%3")
                  .arg(table.name, lines.join(QStringLiteral(",\n")), comments.join('\n'));
    out.table = std::move(table);
    return true;
}

// The statements of a script, each with the comments before it.
QStringList statementsOf(const QString& script)
{
    const QString masked = maskOf(script);
    QStringList statements;
    qsizetype start = 0;
    for (qsizetype i = 0; i < masked.size(); ++i) {
        // Only semicolons the mask shows split, so none in a literal, a comment or a function body
        // ends a statement; the last piece is kept even when it is empty.
        if (masked[i] == ';') {
            statements << script.mid(start, i - start);
            start = i + 1;
        }
    }
    statements << script.mid(start);
    return statements;
}

// The file's functions the program and its checks call: the parts of a date,
// and typeof naming a value's kind as the file would store it.
const char* const kPrelude = R"(create extension if not exists citext;
create or replace function year(timestamp) returns integer
    language sql immutable strict as 'select extract(year from $1)::integer';
create or replace function month(timestamp) returns integer
    language sql immutable strict as 'select extract(month from $1)::integer';
create or replace function day(timestamp) returns integer
    language sql immutable strict as 'select extract(day from $1)::integer';
create or replace function typeof(anyelement) returns text
    language sql immutable as $$select case
        when $1 is null then 'null'
        when pg_typeof($1) in ('smallint'::regtype, 'integer'::regtype, 'bigint'::regtype) then 'integer'
        when pg_typeof($1) = 'numeric'::regtype then case when $1::text ~ '^-?[0-9]+$' then 'integer' else 'real' end
        when pg_typeof($1) in ('real'::regtype, 'double precision'::regtype) then 'real'
        when pg_typeof($1) = 'bytea'::regtype then 'blob'
        else 'text' end$$;
create or replace function typeof(text) returns text
    language sql immutable as $$select case when $1 is null then 'null' else 'text' end$$;
)";

} // namespace

void Catalog::add(Table t)
{
    // A table of the same name, in any case, is replaced whole, its index leads with it; otherwise
    // the table is appended.
    for (Table& existing : tables_) {
        if (sameName(existing.name, t.name)) {
            existing = std::move(t);
            return;
        }
    }
    tables_.push_back(std::move(t));
}

// Names compare without regard to case; null when no table has the name.
const Table* Catalog::table(const QString& name) const
{
    for (const Table& t : tables_)
        if (sameName(t.name, name))
            return &t;
    return nullptr;
}

void Catalog::addIndex(const QString& table, const QString& column)
{
    // Each lead column is recorded once per table; an index on a table not yet added is not
    // recorded.
    for (Table& t : tables_)
        if (sameName(t.name, table) && !t.indexLeads.contains(column, Qt::CaseInsensitive))
            t.indexLeads << column;
}

// An index on an expression compared as codes, "(trim(x) COLLATE NOCASE)",
// indexes what such a comparison becomes: "(trim(x)::citext)".
static QString indexOnCodes(const QString& statement)
{
    static const QRegularExpression createIndex = pattern("^create\\s+(?:unique\\s+)?index\\b");
    static const QRegularExpression collated = pattern("(\\w+\\s*\\([^()]*\\))\\s+collate\\s+nocase");
    // Statements other than create index pass unchanged.
    if (!createIndex.match(statement).hasMatch())
        return statement;
    QString out = statement;
    // The call and its cast are wrapped in parentheses, as an index on an expression needs; only
    // calls with no parentheses in their arguments match.
    out.replace(collated, QStringLiteral("(\\1::citext)"));
    return out;
}

QString script(const QString& fileScript)
{
    // The prelude comes first, so the statements after it can use citext and the helper functions.
    // Its typeof counts a numeric whose text is all digits as integer: 5 gives integer, 5.5 real.
    QString out = QString::fromLatin1(kPrelude);
    for (const QString& statement : statementsOf(fileScript)) {
        const QString masked = maskOf(statement);
        // A piece that is only comments, the text after the last semicolon among them, is copied
        // without a semicolon.
        if (masked.trimmed().isEmpty()) {
            if (!statement.trimmed().isEmpty())
                out += statement.trimmed() + '\n'; // comments only
            continue;
        }
        // The first character the mask keeps is where the statement proper starts, after its
        // comments.
        const qsizetype start = masked.indexOf(QRegularExpression(QStringLiteral("\\S")));
        const QString comments = statement.left(start).trimmed();
        if (!comments.isEmpty())
            out += comments + '\n';
        TableDdl ddl;
        // A create table becomes the server's; anything else is copied, index expressions recast,
        // with its semicolon added back.
        if (tableOfScript(statement.mid(start), ddl))
            out += ddl.sql + '\n';
        else
            out += indexOnCodes(statement.mid(start).trimmed()) + QStringLiteral(";\n");
    }
    return out;
}

Catalog catalogOf(const QString& fileScript)
{
    // An index's first column is recorded as a lead of the table named after on, by that name's
    // last dotted part.
    static const QRegularExpression index = pattern(
        "\\G\\s*create\\s+(?:unique\\s+)?index\\s+(?:if\\s+not\\s+exists\\s+)?[\\w.]+\\s+on\\s+([\\w.]+)\\s*\\(\\s*(\\w+)");
    Catalog catalog;
    for (const QString& statement : statementsOf(fileScript)) {
        TableDdl ddl;
        const QString masked = maskOf(statement);
        const qsizetype start = masked.indexOf(QRegularExpression(QStringLiteral("\\S")));
        if (start < 0)
            continue;
        if (tableOfScript(statement.mid(start), ddl)) {
            catalog.add(std::move(ddl.table));
        } else if (const QRegularExpressionMatch m = index.match(masked, start); m.hasMatch()) {
            catalog.addIndex(m.captured(1).section('.', -1), m.captured(2));
        }
    }
    return catalog;
}

Translated translate(const QString& sql, const Catalog& catalog)
{
    static const QRegularExpression insert = pattern("^\\s*insert\\s+into\\s+([\\w.]+)");
    static const QRegularExpression written = pattern("^\\s*(?:update\\s+(?:or\\s+\\w+\\s+)?|delete\\s+from\\s+)([\\w.]+)");
    static const QRegularExpression select = pattern("\\b(select|with)\\b");

    static const QRegularExpression schema = pattern("^\\s*(?:create|drop|alter)\\b");

    Translated out;
    QString text = chopEnd(sql);
    // Schema statements: a create table is translated as script translates it; any other goes on
    // as written without its trailing semicolons, and none of the passes below runs on it.
    if (schema.match(maskOf(text)).hasMatch()) {
        // A table made as the file's script makes it: its row id and types.
        out.changesSchema = true;
        TableDdl ddl;
        const qsizetype start = maskOf(text).indexOf(QRegularExpression(QStringLiteral("\\S")));
        out.sql = tableOfScript(text.mid(start), ddl) ? ddl.sql : text;
        return out;
    }
    // Numbering comes first, as nullSafeEquals only sees an is before a $n and the lone token
    // likes looks for is a $n or a literal.
    text = numberParameters(text, out.parameters);
    text = nullSafeEquals(text);
    text = functions(text);
    text = collateAs(text, Collation::Nocase);
    text = collateAs(text, Collation::Binary);
    text = likes(text);
    // The file's "not indexed" reads rows by their row ids, and its reader
    // places each row by its id: the server need not sort them.
    const bool placedByRowid = notIndexedHint().match(maskOf(text)).hasMatch();
    text = notIndexed(text);
    text = wholeDelete(text);

    const QString top = topOf(maskOf(text));
    // Matched on the top level, so a select inside a column list or values parentheses is blanked
    // and is not taken for the insert's select.
    if (const QRegularExpressionMatch i = insert.match(top); i.hasMatch()) {
        const Table* table = tableOf(catalog, i.captured(1));
        out.writtenTable = table ? table->name : i.captured(1);
        // The select after insert into is translated as an ordered block; the text before it,
        // target and column list, stays.
        if (const QRegularExpressionMatch s = select.match(top, i.capturedEnd()); s.hasMatch())
            text = text.left(s.capturedStart()) + block(text.mid(s.capturedStart()), catalog, {}, true);
        // returning the rowid column makes the insert yield the new rows' ids.
        if (table && !table->rowidColumn.isEmpty())
            text += QStringLiteral(" returning ") + table->rowidColumn;
    } else {
        // An update or delete records the table it writes, in the catalog's spelling when the
        // catalog knows it.
        if (const QRegularExpressionMatch w = written.match(top); w.hasMatch()) {
            const Table* table = tableOf(catalog, w.captured(1));
            out.writtenTable = table ? table->name : w.captured(1);
        }
        // A statement with the not indexed hint gets no added order.
        text = block(text, catalog, {}, !placedByRowid);
    }
    out.sql = text;
    return out;
}

} // namespace db::server
