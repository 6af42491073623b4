/*
 * Tests the server dialect layer. catalogOf reads tables, columns, row id columns and index leads
 * from a schema script. translate rewrites one statement against that catalog and reports its SQL,
 * parameter names, written table and whether it changes the schema. script rewrites a whole schema
 * script. Every case compares exact text, so the spacing and clause order in the expected strings
 * matter. One catalog, built from kSmallSchema plus an index on fee.code, is shared by every test.
 */
#include "DbFixture.h"
#include "platform/db/ServerDialect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using db::server::Catalog;
using db::server::translate;

namespace {

// Shaped like the program's tables: two with a row id column of their own,
// one that gets the server's hidden "rowid".
const QString kFileSchema = QString::fromLatin1(kSmallSchema) + QStringLiteral("create index idx_fee_code on fee (code);");

// Parses kFileSchema on first use only. All tests read the same catalog, so none may depend on
// another having run first.
const Catalog& catalog()
{
    // A function-local static is initialised once, and thread-safely, under C++11.
    static const Catalog c = db::server::catalogOf(kFileSchema);
    return c;
}

// sql is the statement as the program writes it; server is the exact text translate must produce.
struct Case {
    const char* name;
    const char* sql;
    const char* server;
};

// Compares only the translated SQL. The tests that need parameter names or the written table check
// them themselves.
void expectTranslations(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(translate(QString::fromUtf8(c.sql), catalog()).sql.toStdString(), std::string(c.server));
    }
}

// Joins with '|', so an empty name from a question mark still shows as a slot: two question marks
// give "|".
std::string joined(const QStringList& list)
{
    return list.join('|').toStdString();
}

} // namespace

TEST(ServerDialectCatalog, ReadsTheTablesOfTheFileScript)
{
    // The lookup by "MEMBER" succeeds, so table names match whatever their case.
    const db::server::Table* member = catalog().table(QStringLiteral("MEMBER"));
    ASSERT_NE(member, nullptr);
    // member declares "in_id integer primary key autoincrement", so in_id is its row id column.
    EXPECT_EQ(member->rowidColumn.toStdString(), "in_id");
    // Columns come in declaration order, and declType keeps the declared text with its size, e.g.
    // "varchar(10)".
    ASSERT_EQ(member->columns.size(), 7u);
    EXPECT_EQ(member->columns[0].declType.toStdString(), "integer");
    EXPECT_EQ(member->columns[1].declType.toStdString(), "varchar(10)");
    EXPECT_EQ(member->columns[6].declType.toStdString(), "boolean");

    const db::server::Table* level = catalog().table(QStringLiteral("level"));
    ASSERT_NE(level, nullptr);
    // level has no key column of its own, so it gets "rowid". That column is appended last, making
    // 4 columns from the 3 declared.
    EXPECT_EQ(level->rowidColumn.toStdString(), "rowid");
    ASSERT_EQ(level->columns.size(), 4u);
    EXPECT_EQ(level->columns.back().name.toStdString(), "rowid");
    // An undeclared name gives nullptr, not an empty table.
    EXPECT_EQ(catalog().table(QStringLiteral("nothing")), nullptr);
}

// Parameters become $1, $2, … in order of first appearance. parameters holds the name behind each
// number, empty for a question mark.
TEST(ServerDialectParameters, NumbersNamesAndQuestionMarks)
{
    struct P {
        const char* name;
        const char* sql;
        const char* server;
        const char* parameters;
    };
    // One-table selects also gain "order by in_id" (see the order tests), while updates do not. In
    // "a name used twice", :first and :First share $1 and only two numbers are made. The list is
    // "first|next", so a repeated name, whatever its case, is recorded once. In the cast case,
    // "::" after a value is read as a cast, not as a named parameter. In the question-mark case,
    // rowid on fee becomes in_id.
    const std::vector<P> cases = {
        {"named", "update fee set kind=:kind where code=:code", "update fee set kind=$1 where code=$2", "kind|code"},
        {"a name used twice keeps its number, whatever its case",
         "select code from fee where bill_date>=:first and bill_date<:next or bill_date=:First",
         "select code from fee where bill_date>=$1 and bill_date<$2 or bill_date=$1 order by in_id", "first|next"},
        {"question marks", "update fee set kind=? where rowid=?", "update fee set kind=$1 where in_id=$2", "|"},
        {"inside a literal untouched", "update fee set kind='a:b ?' where code=:code",
         "update fee set kind='a:b ?' where code=$1", "code"},
        {"a cast is no parameter", "select amount::text from fee where code=:code",
         "select amount::text from fee where code=$1 order by in_id", "code"},
        {"inside a comment untouched", "update fee set kind=:kind -- not :this ?\n where code=?",
         "update fee set kind=$1 -- not :this ?\n where code=$2", "kind|"},
    };
    for (const P& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case checks both the rewritten text and the parameter list.
        const db::server::Translated t = translate(QString::fromUtf8(c.sql), catalog());
        EXPECT_EQ(t.sql.toStdString(), std::string(c.server));
        EXPECT_EQ(joined(t.parameters), std::string(c.parameters));
    }
}

// A star becomes the table's declared columns, prefixed with the alias or table name when the star
// was qualified. level's added rowid is never listed, but fee's declared in_id is. count(*) is no
// column list, and a table missing from the catalog keeps its star. A star inside a subquery is
// expanded too. An insert of a select also gains "returning in_id".
TEST(ServerDialectStars, ExpandToTheColumnsWithoutTheHiddenRowid)
{
    expectTranslations({
        {"select star", "select * from level", "select name, rebate, deposit from level order by rowid"},
        {"own row id column listed", "select * from fee where code=?",
         "select in_id, code, kind, amount, bill_date from fee where code=$1 order by in_id"},
        {"alias star", "select a.*, b.rebate from member a join level b on a.level=b.name",
         "select a.in_id, a.code, a.name, a.level, a.balance, a.joined, a.vip, b.rebate from member a join level b on "
         "a.level=b.name"},
        {"as alias, comma join", "select f.*, l.* from fee as f, level l where f.kind=l.name",
         "select f.in_id, f.code, f.kind, f.amount, f.bill_date, l.name, l.rebate, l.deposit from fee as f, level l "
         "where f.kind=l.name"},
        {"star over a join", "select * from fee f inner join level l on f.kind=l.name",
         "select f.in_id, f.code, f.kind, f.amount, f.bill_date, l.name, l.rebate, l.deposit from fee f inner join "
         "level l on f.kind=l.name"},
        {"table name star", "select level.* from level", "select level.name, level.rebate, level.deposit from level "
                                                         "order by rowid"},
        {"count star untouched", "select count(*) from level", "select count(*) from level"},
        {"unknown table untouched", "select * from elsewhere", "select * from elsewhere"},
        {"subquery", "select code from member where exists (select * from level where rebate>?)",
         "select code from member where exists (select name, rebate, deposit from level where rebate>$1) order by "
         "in_id"},
        {"insert of a select", "insert into fee select * from fee where code=:code",
         "insert into fee select in_id, code, kind, amount, bill_date from fee where code=$1 order by in_id returning "
         "in_id"},
    });
}

// A whole-word rowid becomes the row id column of the table it belongs to. On level it stays
// "rowid", because that is the column's real name. In "a.rowid=b.rowid" each alias resolves to its
// own table; both happen to use in_id. Names that merely contain the word, such as my_rowid and
// rowids, are left alone.
TEST(ServerDialectRowid, BecomesTheTablesRowIdColumn)
{
    expectTranslations({
        {"bare", "select code from fee where rowid=?", "select code from fee where in_id=$1 order by in_id"},
        {"server's own", "update level set rebate=1 where rowid=:r", "update level set rebate=1 where rowid=$1"},
        {"qualified", "select a.code from member a, fee b where a.rowid=b.rowid",
         "select a.code from member a, fee b where a.in_id=b.in_id"},
        {"aggregate", "select max(rowid) from member", "select max(in_id) from member"},
        {"in a subquery", "delete from member where code in (select code from fee where rowid>?)",
         "delete from member where code in (select code from fee where in_id>$1)"},
        {"as a result column", "select code, rowid as __rowid__ from member where rowid between :__lo and :__hi",
         "select code, in_id as __rowid__ from member where in_id between $1 and $2 order by in_id"},
        {"a column merely named so", "select my_rowid, rowids from member", "select my_rowid, rowids from member "
                                                                            "order by in_id"},
    });
}

// like becomes ilike so the match ignores case. When the pattern is a single literal or parameter,
// escape '' is added so a backslash is an ordinary character, since the server otherwise treats
// backslash as the escape. A pattern built with || gets no escape, and an escape already given is
// kept.
TEST(ServerDialectLike, FoldsCaseWithoutEscape)
{
    expectTranslations({
        {"parameter", "select code from fee where code like ?",
         "select code from fee where code ilike $1 escape '' order by in_id"},
        {"not like", "select code from fee where code not like 'A%' and kind=?",
         "select code from fee where code not ilike 'A%' escape '' and kind=$1 order by in_id"},
        {"expression pattern left alone", "select code from fee where code like ? || '%'",
         "select code from fee where code ilike $1 || '%' order by in_id"},
        {"own escape kept", "select code from fee where code like ? escape '!'",
         "select code from fee where code ilike $1 escape '!' order by in_id"},
        {"in parentheses", "select code from fee where (code like 'it''s')",
         "select code from fee where (code ilike 'it''s' escape '') order by in_id"},
        {"word in a literal", "select code from fee where kind='like'",
         "select code from fee where kind='like' order by in_id"},
    });
}

// "collate nocase" on a comparison becomes a ::citext cast on both operands; "collate binary"
// becomes ::text. The operand found for the cast is a whole function call, qualified name, quoted
// literal or parenthesised group, never the word before it. In order by, the cast goes on the sort
// key, before the in_id tie-breaker. In an assignment only the value is cast, and with count(*) no
// order is added.
TEST(ServerDialectCollate, CastsBothOperandsOfTheComparison)
{
    expectTranslations({
        {"parameter", "select in_id from member where code = ? collate nocase",
         "select in_id from member where code::citext = $1::citext order by in_id"},
        {"function call", "select in_id from member where substr(code, 1, ?) = ? collate nocase",
         "select in_id from member where substr(code, 1, $1)::citext = $2::citext order by in_id"},
        {"on the left operand", "select in_id from member where substr(code, 1, ?) collate nocase = ?",
         "select in_id from member where substr(code, 1, $1)::citext = $2::citext order by in_id"},
        {"both operands", "select in_id from member where trim(code) collate nocase = :code collate nocase",
         "select in_id from member where trim(code)::citext = $1::citext order by in_id"},
        {"qualified name", "select a.code from member a where a.code COLLATE NOCASE<>'x'",
         "select a.code from member a where a.code::citext<>'x'::citext order by in_id"},
        {"literal", "select code from member where code = 'O''Neil' collate nocase",
         "select code from member where code::citext = 'O''Neil'::citext order by in_id"},
        {"parenthesised group", "select code from member where (code || name) collate nocase = ?",
         "select code from member where (code || name)::citext = $1::citext order by in_id"},
        {"after and", "select code from member where vip=1 and trim(code)=:code collate nocase and in_id<>:id",
         "select code from member where vip=1 and trim(code)::citext=$1::citext and in_id<>$2 order by in_id"},
        {"in order by", "select code from member order by name collate nocase",
         "select code from member order by name::citext, in_id"},
        {"an assignment is no comparison", "update member set name = ? collate nocase where code = ?",
         "update member set name = $1::citext where code = $2"},
        {"binary", "select count(*) from member where code='D3' collate binary",
         "select count(*) from member where code::text='D3'::text"},
        {"binary and nocase", "select count(*) from fee where kind=:t collate binary and code=:c collate nocase",
         "select count(*) from fee where kind::text=$1::text and code::citext=$2::citext"},
    });
}

// ifnull becomes coalesce. max and min with two or more arguments become greatest and least; with
// one argument they stay aggregates. Two-argument round casts its first argument to numeric, since
// the server's rounding to places takes numeric. group_concat becomes string_agg over text, with
// ',' unless a separator is given. total becomes a coalesce of sum with 0.0, and instr becomes
// strpos. Rewrites nest, and names inside literals stay as written.
TEST(ServerDialectFunctions, TakeTheServersNames)
{
    expectTranslations({
        {"ifnull", "select ifnull(balance, 0) from member", "select coalesce(balance, 0) from member order by in_id"},
        {"scalar max and min", "select max(balance, 0), min(rebate, deposit, 1) from member, level",
         "select greatest(balance, 0), least(rebate, deposit, 1) from member, level"},
        {"aggregate max kept", "select max(balance) from member", "select max(balance) from member"},
        {"round", "select round(balance * 0.9, 2) from member",
         "select round((balance * 0.9)::numeric, 2) from member order by in_id"},
        {"round of one argument kept", "select round(balance) from member",
         "select round(balance) from member order by in_id"},
        {"group_concat", "select group_concat(code) from member", "select string_agg((code)::text, ',') from member"},
        {"group_concat with separator", "select group_concat(distinct code, ';') from member",
         "select string_agg(distinct (code)::text, ';') from member"},
        {"total", "select kind, total(amount) from fee group by kind",
         "select kind, coalesce(sum(amount), 0.0) from fee group by kind order by kind nulls first"},
        {"instr", "select code from member where instr(name, ?) > 0",
         "select code from member where strpos(name, $1) > 0 order by in_id"},
        {"nested", "select round(ifnull(max(balance, 1), 0), 1) from member",
         "select round((coalesce(greatest(balance, 1), 0))::numeric, 1) from member order by in_id"},
        {"function names inside literals untouched", "select code from member where name='ifnull(a, b) max(1, 2)'",
         "select code from member where name='ifnull(a, b) max(1, 2)' order by in_id"},
    });
}

// A select reading one table, with no aggregate, gets an order by on its row id column, placed
// before any limit, so its rows come back in a fixed order. An existing order by gains the row id
// as a final tie-breaker. There is no tie-breaker when the order already ends on the row id or
// uses column numbers. Joins, unions, selects without from and plain aggregates are left
// unordered. A trailing semicolon is dropped. Plain distinct becomes "group by 1 order by
// min(in_id)", i.e. first appearance.
TEST(ServerDialectOrder, OneTableComesInRowIdOrder)
{
    expectTranslations({
        {"no order", "select code from member where vip=1", "select code from member where vip=1 order by in_id"},
        {"before limit", "select * from level limit 1", "select name, rebate, deposit from level order by rowid limit 1"},
        {"tie-breaker", "select code from member order by name desc", "select code from member order by name desc, in_id"},
        {"tie-breaker before limit", "select code from member order by name limit 45",
         "select code from member order by name, in_id limit 45"},
        {"already by row id", "select code from member order by rowid", "select code from member order by in_id"},
        {"already by row id column", "select code from member a order by code, a.in_id desc",
         "select code from member a order by code, a.in_id desc"},
        {"by a column number", "select code, name from member order by 2 desc, 1",
         "select code, name from member order by 2 desc, 1"},
        {"distinct", "select distinct code from member", "select code from member group by 1 order by min(in_id)"},
        {"grouped", "select kind, count(*) from fee group by kind",
         "select kind, count(*) from fee group by kind order by kind nulls first"},
        {"aggregate", "select sum(amount) from fee where code=?", "select sum(amount) from fee where code=$1"},
        {"aggregate inside an expression", "select coalesce(sum(amount), 0) from fee",
         "select coalesce(sum(amount), 0) from fee"},
        {"join", "select a.code from member a inner join fee b on a.code=b.code",
         "select a.code from member a inner join fee b on a.code=b.code"},
        {"union", "select code from member union select code from fee",
         "select code from member union select code from fee"},
        {"no from", "select 1", "select 1"},
        {"trailing semicolon", "select code from member;", "select code from member order by in_id"},
        {"by a subquery", "select code from member where level = (select name from level limit 1) order by code",
         "select code from member where level = (select name from level limit 1) order by code, in_id"},
    });
}

// An outer group by with no order of its own is ordered by each key with "nulls first". Without
// that clause the server puts nulls last in an ascending sort. An insert of a grouped select is
// ordered the same way and gains its returning clause. A group inside a subquery is left alone,
// and the outer one-table order still applies.
TEST(ServerDialectOrder, GroupsComeInTheOrderOfTheirKeys)
{
    expectTranslations({
        {"one key", "select kind, sum(amount) from fee where code=? group by kind",
         "select kind, sum(amount) from fee where code=$1 group by kind order by kind nulls first"},
        {"keys, having and limit", "select kind from fee group by kind, code having count(*) > 1 limit 3",
         "select kind from fee group by kind, code having count(*) > 1 order by kind nulls first, code nulls first "
         "limit 3"},
        {"join", "select a.code, sum(b.amount) from member a join fee b on a.code=b.code group by a.code",
         "select a.code, sum(b.amount) from member a join fee b on a.code=b.code group by a.code "
         "order by a.code nulls first"},
        {"own order kept", "select kind, count(*) from fee group by kind order by 2 desc",
         "select kind, count(*) from fee group by kind order by 2 desc"},
        {"rows inserted in that order", "insert into fee (code, amount) select code, sum(amount) from fee group by code",
         "insert into fee (code, amount) select code, sum(amount) from fee group by code order by code nulls first "
         "returning in_id"},
        {"a subquery's group left", "select code from member where code in (select code from fee group by code)",
         "select code from member where code in (select code from fee group by code) order by in_id"},
    });
}

// distinct is kept when the first selected column leads an index of the table. Here fee.code leads
// idx_fee_code, so each selected position is ordered with nulls first, e.g. "order by 1 nulls
// first, 2 nulls first". Otherwise distinct becomes a group by on every position, ordered by the
// minimum row id. For "distinct kind, code", kind leads no index, which gives "group by 1, 2".
// level uses min(rowid). An own order by or a join leaves distinct untouched.
TEST(ServerDialectOrder, DistinctComesInIndexOrderOrInOrderOfFirstAppearance)
{
    expectTranslations({
        {"first column leads an index", "select distinct code from fee",
         "select distinct code from fee order by 1 nulls first"},
        {"qualified, with limit", "select distinct f.code, f.kind from fee f limit 2",
         "select distinct f.code, f.kind from fee f order by 1 nulls first, 2 nulls first limit 2"},
        {"no index: first appearance", "select distinct kind, code from fee where amount > 0",
         "select kind, code from fee where amount > 0 group by 1, 2 order by min(in_id)"},
        {"hidden row id", "select DISTINCT name from level limit 1",
         "select name from level group by 1 order by min(rowid) limit 1"},
        {"own order kept", "select distinct kind from fee order by kind", "select distinct kind from fee order by kind"},
        {"join left", "select distinct a.code from member a, fee b where a.code=b.code",
         "select distinct a.code from member a, fee b where a.code=b.code"},
    });
}

TEST(ServerDialectCatalog, KnowsTheColumnEachIndexLeadsWith)
{
    // fee's one index, idx_fee_code, leads with code; only the first indexed column is recorded.
    EXPECT_EQ(joined(catalog().table(QStringLiteral("FEE"))->indexLeads), "code");
    // member has no index, so its list is empty and joined gives "".
    EXPECT_EQ(joined(catalog().table(QStringLiteral("member"))->indexLeads), "");
}

// An insert gains "returning" on the table's row id column, in_id or the added rowid, so the
// statement yields the new row's id. writtenTable names the table written, in lower case even for
// "INSERT INTO Level", and is empty for a select. "where 1" is dropped from a whole-table delete.
// "is ?" becomes "is not distinct from", an equality that treats two nulls as equal. "is null"
// stays as written.
TEST(ServerDialectWrites, ReturnTheRowIdAndNameTheTable)
{
    struct W {
        const char* name;
        const char* sql;
        const char* server;
        const char* table;
    };
    const std::vector<W> cases = {
        {"insert", "insert into fee (code, amount) values (:code, :amount)",
         "insert into fee (code, amount) values ($1, $2) returning in_id", "fee"},
        {"insert into a table with the server's row id", "INSERT INTO Level (name) values ('a')",
         "INSERT INTO Level (name) values ('a') returning rowid", "level"},
        {"insert of chosen columns", "insert into level (name) select name from level where rowid=:r",
         "insert into level (name) select name from level where rowid=$1 order by rowid returning rowid", "level"},
        {"update", "update member set balance=0 where in_id=:in_id",
         "update member set balance=0 where in_id=$1", "member"},
        {"delete", "delete from fee where code=?", "delete from fee where code=$1", "fee"},
        {"whole-table delete", "delete from fee where 1", "delete from fee", "fee"},
        {"select writes nothing", "select code from fee", "select code from fee order by in_id", ""},
        {"null-safe comparison", "update member set code=? where rowid=? and name is ? and level is not ?",
         "update member set code=$1 where in_id=$2 and name is not distinct from $3 and level is distinct from $4",
         "member"},
        {"is null kept", "delete from member where name is null and level is not null",
         "delete from member where name is null and level is not null", "member"},
    };
    for (const W& c : cases) {
        SCOPED_TRACE(c.name);
        // Checks the rewritten text and the written table in the same pass.
        const db::server::Translated t = translate(QString::fromUtf8(c.sql), catalog());
        EXPECT_EQ(t.sql.toStdString(), std::string(c.server));
        EXPECT_EQ(t.writtenTable.toStdString(), std::string(c.table));
    }
}

TEST(ServerDialectLiterals, AreNeverTouched)
{
    // Text in single quotes or dollar quotes ($$…$$, $q$…$q$) is never rewritten, even when it
    // holds like, rowid, ? or :x, and a doubled quote does not end the literal. A statement with
    // nothing to rewrite, such as create index, passes as is. "not indexed" is removed, and with
    // it no order by is added. A statement that gives its own order by rowid still has that rowid
    // renamed.
    expectTranslations({
        {"Chinese text", "update member set name='销售 like ? rowid' where code=:code collate nocase",
         "update member set name='销售 like ? rowid' where code::citext=$1::citext"},
        {"Chinese text in a select", "select code from member where name like '%张三%'",
         "select code from member where name ilike '%张三%' escape '' order by in_id"},
        {"quote doubled", "select code from member where name='it''s :x' and code=:x",
         "select code from member where name='it''s :x' and code=$1 order by in_id"},
        {"other SQL passes", "create index idx on member (code)", "create index idx on member (code)"},
        {"dollar quoted", "select code from fee where kind = $$a ? :b$$ or kind = $q$rowid$q$ and amount = ?",
         "select code from fee where kind = $$a ? :b$$ or kind = $q$rowid$q$ and amount = $1 order by in_id"},
        {"not indexed: rows placed by row id, in any order",
         "select code, rowid as k from member not indexed where rowid between :__lo and :__hi",
         "select code, in_id as k from member where in_id between $1 and $2"},
        {"not indexed with its own order", "select code, rowid as k from member not indexed where rowid = :__lo order by rowid",
         "select code, in_id as k from member where in_id = $1 order by in_id"},
    });
}

TEST(ServerDialectScript, TranslatesTheFileSchema)
{
    // The script mixes upper-case DDL, checks of each kind the translator handles, and an insert
    // whose literal holds a semicolon that must not split the statement.
    const QString file = QStringLiteral(R"(-- Codes.
CREATE TABLE powers (
    user_id VARCHAR(10) CHECK (length(user_id) <= 10),
    belo_dept VARCHAR(10) COLLATE NOCASE CHECK (length(belo_dept) <= 10),
    note TEXT COLLATE NOCASE
);
CREATE INDEX idx_powers_user_id ON powers (user_id);
CREATE TABLE ledger (
    in_id INTEGER PRIMARY KEY AUTOINCREMENT,
    bill_date DATETIME CHECK (bill_date IS NULL OR bill_date GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'),
    fee INTEGER CHECK (fee IS NULL OR typeof(fee) = 'integer'),
    rate SMALLINT CHECK (rate IS NULL OR (typeof(rate) = 'integer' AND rate BETWEEN -32768 AND 32767)),
    paid BOOLEAN CHECK (paid IS NULL OR paid IN (0, 1)),
    amount FLOAT
);
INSERT INTO powers (user_id) VALUES ('销售;x');
)");
    // Text columns lose their size and get COLLATE "C"; nocase ones become citext, the others
    // text. The length checks stay. Checks that only guard typeof, or the GLOB date shape, are
    // dropped. A range or set check loses its "IS NULL OR" guard. datetime becomes timestamp(0),
    // boolean smallint, float double precision, and the autoincrement key an identity column. A
    // table with no key gets a bigint rowid identity column. Each declared type is kept as a
    // column comment.
    const QString expected = QStringLiteral(R"(-- Codes.
create table powers (
    user_id text COLLATE "C" CHECK (length(user_id) <= 10),
    belo_dept citext COLLATE "C" CHECK (length(belo_dept) <= 10),
    note citext COLLATE "C",
    rowid bigint generated by default as identity primary key
);
comment on column powers.user_id is 'VARCHAR(10)';
comment on column powers.belo_dept is 'VARCHAR(10)';
comment on column powers.note is 'TEXT';
CREATE INDEX idx_powers_user_id ON powers (user_id);
create table ledger (
    in_id integer generated by default as identity primary key,
    bill_date timestamp(0),
    fee integer,
    rate smallint CHECK (rate BETWEEN -32768 AND 32767),
    paid smallint CHECK (paid IN (0, 1)),
    amount double precision
);
comment on column ledger.in_id is 'INTEGER';
comment on column ledger.bill_date is 'DATETIME';
comment on column ledger.fee is 'INTEGER';
comment on column ledger.rate is 'SMALLINT';
comment on column ledger.paid is 'BOOLEAN';
comment on column ledger.amount is 'FLOAT';
INSERT INTO powers (user_id) VALUES ('销售;x');
)");
    // After the functions every script brings along, the file's statements.
    const QString out = db::server::script(file);
    // Every script begins by enabling citext and defining helper functions, such as
    // year(timestamp), before the file's own statements.
    EXPECT_TRUE(out.startsWith(QStringLiteral("create extension if not exists citext;\n"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("create or replace function year(timestamp) returns integer")));
    // Compares exactly from the file's first line onward, so the helper prelude may change without
    // breaking this check.
    EXPECT_EQ(out.mid(out.indexOf(QStringLiteral("-- Codes."))).toStdString(), expected.toStdString());
}

TEST(ServerDialectScript, PassesAFunctionsDollarQuotedBodyWhole)
{
    // The body holds a semicolon inside its $body$ quotes, which must not end the statement.
    const QString function = QStringLiteral(
        "create function keep_refuses() returns trigger language plpgsql as $body$ "
        "begin raise exception using message = 'kept; for now'; end $body$");
    const QString trigger =
        QStringLiteral("create trigger keep before delete on fee for each row execute function keep_refuses()");
    // The last statement ends in ';' with no newline; the output still ends each statement with
    // ";\n".
    const QString out = db::server::script(function + QStringLiteral(";\n") + trigger + u';');
    EXPECT_TRUE(out.endsWith(function + QStringLiteral(";\n") + trigger + QStringLiteral(";\n"))) << out.toStdString();
}

TEST(ServerDialectScript, AnIndexOnACodeExpressionIndexesWhatItsComparisonBecomes)
{
    // An index on a nocase expression gains a ::citext cast, wrapped in an extra pair of
    // parentheses, so it indexes the same expression a translated comparison uses. A plain column
    // index passes unchanged.
    const QString out = db::server::script(
        QStringLiteral("CREATE INDEX idx_card_trimmed ON insider (trim(card_no) COLLATE NOCASE);\n"
                       "CREATE INDEX idx_card ON insider (card_no);"));
    EXPECT_TRUE(out.contains(QStringLiteral("CREATE INDEX idx_card_trimmed ON insider ((trim(card_no)::citext));")))
        << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("CREATE INDEX idx_card ON insider (card_no);"))) << out.toStdString();
    // This uses its own catalog holding insider, since the shared one has no such table.
    const QString compared = db::server::translate(
        QStringLiteral("select count(*) from insider where trim(card_no) collate nocase = :c collate nocase"),
        db::server::catalogOf(QStringLiteral("CREATE TABLE insider (in_id INTEGER PRIMARY KEY AUTOINCREMENT, card_no TEXT COLLATE NOCASE);")))
                                 .sql;
    // The comparison becomes the same "trim(card_no)::citext" as the index expression, so the two
    // texts match.
    EXPECT_TRUE(compared.contains(QStringLiteral("trim(card_no)::citext"))) << compared.toStdString();
}

TEST(ServerDialectSchema, AStatementMakingATableMakesItAsTheScriptDoes)
{
    // A create table through translate is rewritten exactly as script rewrites it, with the added
    // rowid column and a type comment. The statement's final semicolon is gone.
    const db::server::Translated made = translate(QStringLiteral("create table pick (v text);"), catalog());
    EXPECT_TRUE(made.changesSchema);
    EXPECT_EQ(made.sql.toStdString(), "create table pick (\n    v text COLLATE \"C\",\n"
                                      "    rowid bigint generated by default as identity primary key\n);\n"
                                      "comment on column pick.v is 'text';");
    // drop table is also marked as changing the schema but passes unchanged; a select is not
    // marked.
    const db::server::Translated dropped = translate(QStringLiteral("drop table fee"), catalog());
    EXPECT_TRUE(dropped.changesSchema);
    EXPECT_EQ(dropped.sql.toStdString(), "drop table fee");
    EXPECT_FALSE(translate(QStringLiteral("select code from fee"), catalog()).changesSchema);
}

TEST(ServerDialectScript, TranslatesLowerCaseDdl)
{
    // kSmallSchema's lower-case DDL gets the same rewriting as the upper-case script.
    const QString out = db::server::script(kFileSchema);
    EXPECT_TRUE(out.contains(QStringLiteral("in_id integer generated by default as identity primary key,")));
    // code is varchar(10) collate nocase, so it becomes citext with COLLATE "C" and keeps its
    // length check.
    EXPECT_TRUE(out.contains(QStringLiteral("code citext COLLATE \"C\" CHECK (length(code) <= 10),")));
    EXPECT_TRUE(out.contains(QStringLiteral("amount integer,")));
    EXPECT_TRUE(out.contains(QStringLiteral("joined timestamp(0),")));
    // vip is member's last column, so a newline follows with no comma.
    EXPECT_TRUE(out.contains(QStringLiteral("vip smallint\n")));
    EXPECT_TRUE(out.contains(QStringLiteral("balance double precision,")));
    // level's last declared column is followed by the added rowid column.
    EXPECT_TRUE(out.contains(QStringLiteral("deposit double precision,\n    rowid bigint generated by default as "
                                            "identity primary key\n")));
    EXPECT_TRUE(out.contains(QStringLiteral("comment on column member.in_id is 'integer';")));
    // The column comment keeps the declared type as written, in lower case here.
    EXPECT_TRUE(out.contains(QStringLiteral("comment on column member.code is 'varchar(10)';")));
    // The added rowid column was never declared, so it gets no type comment.
    EXPECT_FALSE(out.contains(QStringLiteral("comment on column level.rowid")));
}
