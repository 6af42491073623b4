/*
 * Exercises db::Connection on whichever engine the fixture opens, an encrypted database file or a
 * server, and skips the cases that apply to only one engine. The tests cover opening with a wrong
 * or missing key or file, and SQL forms such as top, delete *, year and month, which must run on
 * both engines. They also cover multi-statement execute with shared parameters, nested Transaction
 * objects and onCommit callbacks, and the way engine failures become an Error with a user-facing
 * reason and engine details. The rest checks lookup cache refresh after another connection writes,
 * and how a server session that was dropped, or whose server was halted, is replaced.
 */
#include "DbFixture.h"

#include "platform/db/Error.h"

#include <QFile>
#include <functional>
#include <sqlite3.h>
#include <stdexcept>

using namespace db;

using ConnectionTest = DbFixture;

TEST_F(ConnectionTest, FileIsUnreadableWithoutTheKey)
{
    SKIP_ON_SERVER("the key encrypts a file");
    conn.execute(QStringLiteral("insert into member (code, name) values ('M1', '张三')"));
    conn.close();

    QFile raw(path);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    // An unencrypted SQLite file starts with its format header and stores text as plain UTF-8.
    // Finding neither in the raw bytes shows that the pages on disk are encrypted.
    EXPECT_FALSE(bytes.startsWith("SQLite format 3"));
    EXPECT_FALSE(bytes.contains(QStringLiteral("张三").toUtf8()));

    Connection wrong;
    try {
        wrong.open(path, "not-the-key");
        FAIL() << "opened with a wrong key";
    } catch (const Error& e) {
        // A wrong key must be reported as WrongKey, a separate kind from the MissingFile checked
        // in the next test.
        EXPECT_EQ(e.kind(), Error::Kind::WrongKey);
    }

    Connection right;
    right.open(path, "secret-key");
    EXPECT_EQ(right.scalar(QStringLiteral("select name from member")).toString(), QStringLiteral("张三"));
}

TEST_F(ConnectionTest, MissingFileIsReportedAsSuch)
{
    SKIP_ON_SERVER("a server has no file to miss");
    Connection c;
    try {
        c.open(dir.filePath(QStringLiteral("nowhere.db")), "secret-key");
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), Error::Kind::MissingFile);
    }
    // A failed open must leave the connection closed rather than half open.
    EXPECT_FALSE(c.isOpen());
}

TEST_F(ConnectionTest, CreateRefusesAnExistingFile)
{
    SKIP_ON_SERVER("creates a file");
    Connection c;
    // path already holds the fixture's database, so create must throw rather than overwrite it.
    EXPECT_THROW(c.create(path, "secret-key"), Error);
}

TEST_F(ConnectionTest, CodeValuesCompareWithoutCase)
{
    conn.execute(QStringLiteral("insert into fee (kind, amount) values ('Outlay', 5)"));
    // 'Outlay' matches 'outlay' in a where clause. After 'OUTLAY' is added, distinct and group by
    // still see a single kind, so comparison, distinct and grouping on kind all ignore letter
    // case.
    EXPECT_EQ(count(QStringLiteral("select count(*) from fee where kind='outlay'")), 1);
    conn.execute(QStringLiteral("insert into fee (kind, amount) values ('OUTLAY', 6)"));
    EXPECT_EQ(count(QStringLiteral("select count(distinct kind) from fee")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from (select kind from fee group by kind) as kinds")), 1);
}

TEST_F(ConnectionTest, JetDateFunctionsReturnIntegers)
{
    // The date is bound as a QDate, and year and month are compared with the integers 2026 and 3.
    // The match therefore needs both functions to return integers equal to those.
    conn.execute(QStringLiteral("insert into fee (kind, bill_date) values ('income', :d)"),
                 Params{{"d", QDate(2026, 3, 9)}});
    Statement st(conn, QStringLiteral("select count(*) from fee where year(bill_date)=:y and month(bill_date)=:m"));
    st.bind(QStringLiteral("y"), 2026);
    st.bind(QStringLiteral("m"), 3);
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.value(0).toInt(), 1);
    // An integer in the row reads back as one, on either engine.
    EXPECT_EQ(conn.scalar(QStringLiteral("select month(bill_date) from fee")).typeId(), QMetaType::LongLong);
}

TEST_F(ConnectionTest, DatesBoundAsDatesMatchBetween)
{
    conn.execute(QStringLiteral("insert into fee (kind, bill_date) values ('servefee', :d)"), Params{{"d", QDate(2026, 1, 31)}});
    const Params range{{"d1", QDate(2026, 1, 1)}, {"d2", QDate(2026, 1, 31)}};
    // Both bounds are bound as QDate. The stored 2026-01-31 equals the upper bound and must be
    // counted, so bound and stored dates must compare in the same form.
    EXPECT_EQ(conn.scalar(QStringLiteral("select count(*) from fee where bill_date between :d1 and :d2"), range).toInt(), 1);
}

TEST_F(ConnectionTest, SchemaRefusesFractionsAndOverlongText)
{
    // A fraction in amount and an 11-character code are both refused by the schema on insert, not
    // by code in the program.
    EXPECT_THROW(conn.execute(QStringLiteral("insert into fee (amount) values (:a)"), Params{{"a", 83.6}}), Error);
    EXPECT_THROW(conn.execute(QStringLiteral("insert into member (code) values (:c)"), Params{{"c", QString(11, 'x')}}), Error);
    // Ten CJK characters take 30 bytes in UTF-8 but count as 10 characters. The length limit
    // counts characters, so this insert passes.
    EXPECT_NO_THROW(conn.execute(QStringLiteral("insert into member (code) values (:c)"), Params{{"c", QString(10, QChar(0x4E00))}}));
}

TEST_F(ConnectionTest, TextReadsBackWithEveryCharacterALeadingFeffToo)
{
    // A leading U+FEFF must come back as typed rather than be dropped as a byte-order mark.
    const QString typed = QChar(0xFEFF) + QStringLiteral("张三");
    conn.execute(QStringLiteral("insert into member (code, name) values ('M1', :n)"), Params{{"n", typed}});
    EXPECT_EQ(conn.scalar(QStringLiteral("select name from member")).toString(), typed);
    // length counts the U+FEFF as well as the two other characters, giving 3.
    EXPECT_EQ(conn.scalar(QStringLiteral("select length(name) from member")).toInt(), 3);
}

TEST_F(ConnectionTest, TopAndDeleteStarRun)
{
    conn.execute(QStringLiteral("insert into fee (kind) values ('a')"));
    conn.execute(QStringLiteral("insert into fee (kind) values ('b')"));
    EXPECT_EQ(conn.scalar(QStringLiteral("select top 1 kind from fee order by kind desc")).toString(), QStringLiteral("b"));
    // execute returns the number of rows the delete removed: both rows, 2.
    EXPECT_EQ(conn.execute(QStringLiteral("delete * from fee ")), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from fee")), 0);
}

TEST_F(ConnectionTest, ExecuteRunsEveryStatementOfItsTextOrNone)
{
    // A trigger's body holds semicolons of its own; only the file's engine
    // speaks this trigger language.
    const QString trigger = conn.isServer() ? QString()
                                            : QStringLiteral("create trigger keep_fees before delete on fee when old.kind='x'"
                                                             " begin select raise(abort, 'kept'); end;");
    // Splitting must ignore the semicolon inside the quoted literal, the one in the comment and
    // those in the trigger body. The parameters n and gone are shared, each statement taking the
    // names it uses. The delete matches nothing, so the expected 2 is one row from each insert.
    EXPECT_EQ(conn.execute(QStringLiteral("insert into fee (kind, amount) values ('a', :n);"
                                          " insert into fee (kind) values ('it''s; quoted');"
                                          " -- a comment; still one\n")
                               + trigger + QStringLiteral(" delete * from fee where kind=:gone;"),
                           {{"n", 7}, {"gone", QStringLiteral("nothing")}}),
              2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from fee where amount=7")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from fee where kind='it''s; quoted'")), 1);
    if (!conn.isServer()) {
        // The trigger exists only if its body was kept whole instead of being cut at its inner
        // semicolon.
        EXPECT_EQ(count(QStringLiteral("select count(*) from sqlite_master where name='keep_fees'")), 1);
    }

    // A statement that fails undoes those before it.
    EXPECT_THROW(conn.execute(QStringLiteral("insert into fee (kind) values ('b'); insert into member (code) values "
                                             "('12345678901')")),
                 Error);
    // The second statement's 11-character code fails, so the 'b' insert before it is undone and
    // fee still holds the two earlier rows. Depth 0 shows that no transaction was left open.
    EXPECT_EQ(count(QStringLiteral("select count(*) from fee")), 2);
    EXPECT_EQ(conn.transactionDepth(), 0);

    // A text for one prepared statement that holds two is refused, not cut.
    EXPECT_THROW(conn.scalar(QStringLiteral("select count(*) from fee; delete from fee")), Error);
    EXPECT_EQ(count(QStringLiteral("select count(*) from fee")), 2);
    // A comment after the final semicolon is not a second statement, so this text is accepted.
    EXPECT_EQ(conn.scalar(QStringLiteral("select count(*) from fee; -- how many\n")).toInt(), 2);
}

TEST_F(ConnectionTest, TransactionRollsBackUnlessCommitted)
{
    {
        // Destroyed at the end of the block without commit, this transaction rolls back its
        // insert.
        Transaction t(conn);
        conn.execute(QStringLiteral("insert into fee (kind) values ('x')"));
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from fee")), 0);

    bool committed = false;
    {
        Transaction outer(conn);
        conn.execute(QStringLiteral("insert into fee (kind) values ('outer')"));
        {
            // An inner Transaction destroyed without commit undoes only its own insert. The outer
            // insert stays, and the outer transaction remains usable.
            Transaction inner(conn);
            conn.execute(QStringLiteral("insert into fee (kind) values ('inner-undone')"));
        }
        {
            Transaction inner(conn);
            conn.execute(QStringLiteral("insert into fee (kind) values ('inner-kept')"));
            // A callback registered inside a nested transaction waits for the outermost commit,
            // the one that makes the work durable.
            conn.onCommit([&] { committed = true; });
            inner.commit();
        }
        EXPECT_FALSE(committed) << "an inner commit is not durable yet";
        outer.commit();
    }
    EXPECT_TRUE(committed);
    // 'outer' and 'inner-kept' remain, two rows, and the undone inner insert is absent.
    EXPECT_EQ(count(QStringLiteral("select count(*) from fee")), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from fee where kind='inner-undone'")), 0);
}

TEST_F(ConnectionTest, ErrorsCarryTheEnginesMessage)
{
    try {
        conn.execute(QStringLiteral("select * from no_such_table"));
        FAIL();
    } catch (const Error& e) {
        // message carries the engine's own text, and that text names the missing table.
        EXPECT_TRUE(e.message().contains(QStringLiteral("no_such_table")));
    }
}

// A refusal a front desk can meet is told in Chinese; the engine's own words
// stay behind it for support.
TEST_F(ConnectionTest, TheEnginesReasonsAreToldInTheUsersWords)
{
    // Each case below causes one kind of engine failure. Its Error must give the expected reason,
    // and the engine's message must be kept apart from that reason.
    SKIP_ON_SERVER("fills the file, makes it read-only and locks it with the file engine's pragmas and handle");
    // The unique index, the not-null column and the delete-blocking trigger give the unique,
    // not-null and trigger cases something to break.
    conn.executeScript(QStringLiteral("create unique index level_name on level (name);"
                                      "create table kept (note text not null);"
                                      "create trigger keep_fees before delete on fee"
                                      " begin select raise(abort, '费用记录被锁定'); end;"));
    conn.execute(QStringLiteral("insert into level (name) values ('金卡')"));
    conn.execute(QStringLiteral("insert into fee (kind) values ('a')"));
    // A second connection on the same file, used to hold the write lock in the locked case.
    Connection other;
    other.open(path, "secret-key");
    struct Case {
        const char* name;
        std::function<void()> fail;
        const char* reason;
    };
    const Case cases[] = {
        {"disk full",
         [&] {
             // Setting max_page_count to the current page_count leaves the file no room to grow,
             // so a 100000-character insert fails as a full disk.
             conn.execute(QStringLiteral("pragma max_page_count=%1").arg(count(QStringLiteral("pragma page_count"))));
             conn.execute(QStringLiteral("insert into level (name) values (:n)"), {{"n", QString(100000, 'x')}});
         },
         "磁盘已满，请清理数据库所在磁盘的空间后再试"},
        {"read-only",
         [&] {
             // query_only makes this connection refuse writes, which must be reported as a
             // read-only file.
             conn.execute(QStringLiteral("pragma query_only=1"));
             conn.execute(QStringLiteral("insert into fee (kind) values ('b')"));
         },
         "数据库文件只读"},
        {"locked by another workstation",
         [&] {
             // begin immediate takes the write lock on the other connection. A busy timeout of 0
             // makes conn fail at once instead of waiting for the lock.
             other.execute(QStringLiteral("begin immediate"));
             sqlite3_busy_timeout(conn.handle(), 0);
             conn.execute(QStringLiteral("insert into fee (kind) values ('b')"));
         },
         "数据库正被另一台电脑或另一个程序使用，请稍后再试"},
        {"check", [&] { conn.execute(QStringLiteral("insert into member (code) values ('12345678901')")); },
         "有数据超出了数据库允许的长度或格式"},
        {"unique", [&] { conn.execute(QStringLiteral("insert into level (name) values ('金卡')")); },
         "数据库中已有相同的记录"},
        {"not null", [&] { conn.execute(QStringLiteral("insert into kept (note) values (null)")); },
         "有必须填写的数据是空的"},
        {"missing table", [&] { conn.execute(QStringLiteral("select * from storemain")); },
         "数据库中缺少数据表 storemain"},
        {"script", [&] { conn.executeScript(QStringLiteral("insert into kept (note) values (null);")); },
         "有必须填写的数据是空的"},
    };
    // The cases run in order on the same connections, so each case must leave them as it found
    // them, which the steps at the end of the loop do.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.fail();
            ADD_FAILURE() << "no failure";
        } catch (const Error& e) {
            // reason holds the user-facing wording and must not contain the engine's message.
            // detailsOf and reasonOf, given the Error, must return its message and its reason.
            EXPECT_TRUE(e.reason().contains(QString::fromUtf8(c.reason))) << e.reason().toStdString();
            EXPECT_FALSE(e.reason().contains(e.message())) << e.reason().toStdString();
            EXPECT_EQ(detailsOf(e), e.message());
            EXPECT_EQ(reasonOf(e), e.reason());
        }
        // Undo what the cases set up: lift the page limit set by the disk-full case, clear
        // query_only, and roll back the other connection if it still holds an open transaction.
        conn.execute(QStringLiteral("pragma max_page_count=1073741823"));
        conn.execute(QStringLiteral("pragma query_only=0"));
        if (!sqlite3_get_autocommit(other.handle()))
            other.execute(QStringLiteral("rollback"));
    }

    // What a trigger raises is the database's own wording, told as it stands.
    try {
        // The trigger blocks every delete on fee. Its raise text becomes the reason unchanged,
        // with no engine details behind it.
        conn.execute(QStringLiteral("delete from fee"));
        ADD_FAILURE() << "no failure";
    } catch (const Error& e) {
        EXPECT_EQ(e.reason(), QStringLiteral("费用记录被锁定"));
        EXPECT_EQ(detailsOf(e), QString());
    }
    // So are the data layer's own texts, and any other failure's.
    const Error own(Error::Kind::WrongKey, QStringLiteral("数据库密码不正确或文件已损坏"), SQLITE_NOTADB);
    // An Error built by the data layer has no separate engine text, so reasonOf returns its
    // message. A std::runtime_error gives its what() text.
    EXPECT_EQ(reasonOf(own), own.message());
    EXPECT_EQ(reasonOf(std::runtime_error("处理失败")), QStringLiteral("处理失败"));
}

TEST_F(ConnectionTest, AnotherConnectionsWriteEmptiesTheLookups)
{
    // With an interval of 0, the lookup read right after the other connection's update must
    // already show the new name.
    conn.setExternalCheckInterval(0);
    conn.execute(QStringLiteral("insert into member (code, name) values ('M1', '张三')"));
    // The cache belongs to conn. A column names the source table, key column and value column, and
    // find returns a pointer to the value cached for a key.
    LookupCache& lookups = conn.lookups();
    const LookupCache::Column name = lookups.column(QStringLiteral("member"), QStringLiteral("code"), QStringLiteral("name"));
    ASSERT_NE(lookups.find(name, "M1"), nullptr);
    EXPECT_EQ(lookups.find(name, "M1")->toString(), QStringLiteral("张三"));
    Connection other;
    openOther(other);
    // This write comes through another connection, so conn did not make it. conn's cache must find
    // out about it for the next find to show the new name.
    other.execute(QStringLiteral("update member set name='李四' where code='M1'"));
    ASSERT_NE(lookups.find(name, "M1"), nullptr);
    EXPECT_EQ(lookups.find(name, "M1")->toString(), QStringLiteral("李四"));
}

TEST_F(ConnectionTest, AServerThatWillNotLetUsInSaysWhyInTheUsersWords)
{
    if (!conn.isServer())
        GTEST_SKIP() << "needs a server";
    // Each row changes one part of the working address, so that only one cause of refusal is
    // tested at a time.
    const db::ServerAddress here = conn.server();
    const struct {
        const char* name;
        db::ServerAddress where;
        const char* reason;
    } rows[] = {
        {"no server there", {QStringLiteral("/nonexistent-salon-sockets"), 0, here.database, here.user}, "无法连接数据库服务器"},
        {"no such user", {here.host, here.port, here.database, QStringLiteral("nobody_at_this_salon")}, "拒绝登录"},
        {"no such database", {here.host, here.port, QStringLiteral("no_salon_here"), here.user}, "没有本系统的数据库"},
    };
    // Each row must fail to open with the expected reason and leave its own connection closed.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Connection other;
        try {
            other.openServer(row.where);
            ADD_FAILURE() << "opened";
        } catch (const Error& e) {
            EXPECT_TRUE(e.reason().contains(QString::fromUtf8(row.reason))) << e.reason().toStdString();
            // The user-facing reason must come with non-empty engine details.
            EXPECT_FALSE(detailsOf(e).isEmpty()) << "the engine's own words stand behind";
        }
        EXPECT_FALSE(other.isOpen());
    }
}

TEST_F(ConnectionTest, AServerSessionDroppedWhileIdleIsOpenedAgainForTheNextStatement)
{
    if (!conn.isServer())
        GTEST_SKIP() << "needs a server";
    conn.execute(QStringLiteral("insert into fee (kind, amount) values ('a', 1)"));
    Connection admin;
    db::ServerAddress where = conn.server();
    // admin is a second session on the same server. It ends every other session on this database
    // with the server's pg_terminate_backend, conn's included, while its own stays open.
    admin.openServer(where);
    // As a server restart or a cut line does to an idle workstation.
    admin.scalar(QStringLiteral("select count(pg_terminate_backend(pid)) from pg_stat_activity"
                                " where datname = current_database() and pid <> pg_backend_pid()"));
    // conn's next statement must find its session dead, open a new one and run, returning the one
    // row.
    EXPECT_EQ(count(QStringLiteral("select count(*) from fee")), 1);
    conn.execute(QStringLiteral("insert into fee (kind, amount) values ('b', 2)"));
    EXPECT_EQ(count(QStringLiteral("select sum(amount) from fee")), 3);

    // One dropped in the middle of a save loses the save, whole, and says so.
    {
        // This time the session is ended inside an open transaction. The 'c' insert is lost with
        // it, so the next insert or the commit must fail instead of reconnecting and saving only
        // half.
        Transaction t(conn);
        conn.execute(QStringLiteral("insert into fee (kind, amount) values ('c', 4)"));
        admin.scalar(QStringLiteral("select count(pg_terminate_backend(pid)) from pg_stat_activity"
                                    " where datname = current_database() and pid <> pg_backend_pid()"));
        try {
            conn.execute(QStringLiteral("insert into fee (kind, amount) values ('d', 8)"));
            t.commit();
            ADD_FAILURE() << "saved";
        } catch (const Error& e) {
            // The reason must say that the connection was broken.
            EXPECT_TRUE(e.reason().contains(QStringLiteral("连接已断开"))) << e.reason().toStdString();
        }
    }
    // No transaction is left open, and fee holds only a and b: a sum of 1 + 2 = 3 and a count of
    // 2.
    EXPECT_EQ(conn.transactionDepth(), 0);
    EXPECT_EQ(count(QStringLiteral("select sum(amount) from fee")), 3);
    EXPECT_EQ(count(QStringLiteral("select count(*) from fee")), 2);
}

TEST_F(ConnectionTest, ASaveWhoseStatementFailedIsNeverTakenForOneThatHalfHappened)
{
    bool committed = false;
    {
        Transaction t(conn);
        conn.execute(QStringLiteral("insert into fee (kind, amount) values ('a', 1)"));
        // The member insert fails inside the transaction. Commit is then tried with the 'a' insert
        // still in place.
        EXPECT_THROW(conn.execute(QStringLiteral("insert into member (code) values ('12345678901')")), Error);
        try {
            t.commit();
            committed = true;
        } catch (const Error&) {
        }
    }
    EXPECT_EQ(conn.transactionDepth(), 0);
    // The file's engine undoes the failed statement alone; the server's
    // undoes the whole save, and says so at the commit.
    EXPECT_EQ(committed, !conn.isServer());
    // fee holds the 'a' row on the file engine, which kept it, and nothing on the server, which
    // undid the whole save.
    EXPECT_EQ(count(QStringLiteral("select count(*) from fee")), committed ? 1 : 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from member")), 0);
    // Either way the connection must still take writes afterwards.
    conn.execute(QStringLiteral("insert into fee (kind, amount) values ('c', 4)"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from fee where kind='c'")), 1);
}

// On the program's own server, which these tests halt and resume as a crash,
// a restart or a pulled cable would.
class ServerOutageTest : public DbFixture {
protected:
    // Calling useOwnServer in the constructor makes it take effect before the fixture's SetUp
    // runs.
    ServerOutageTest() { useOwnServer(); }
};

TEST_F(ServerOutageTest, TheFirstStatementAfterAServerRestartRunsOnANewSession)
{
    if (!conn.isServer())
        GTEST_SKIP() << "needs a server";
    conn.execute(QStringLiteral("insert into fee (kind, amount) values ('a', 1)"));
    // A halt and resume act as a restart. conn's session is gone, so the count must run on a new
    // one.
    testserver::haltOwnServer();
    testserver::resumeOwnServer();
    EXPECT_EQ(count(QStringLiteral("select count(*) from fee")), 1);
    testserver::haltOwnServer();
    testserver::resumeOwnServer();
    {
        // A transaction begun after a second restart must also start on a new session and commit,
        // so the sum becomes 1 + 2 = 3.
        Transaction t(conn);
        conn.execute(QStringLiteral("insert into fee (kind, amount) values ('b', 2)"));
        t.commit();
    }
    EXPECT_EQ(count(QStringLiteral("select sum(amount) from fee")), 3);
}

TEST_F(ServerOutageTest, AStatementWhileTheServerIsDownSaysItCannotBeReachedAndTheNextWorksOnceItIsBack)
{
    if (!conn.isServer())
        GTEST_SKIP() << "needs a server";
    conn.execute(QStringLiteral("insert into fee (kind, amount) values ('a', 1)"));
    // With the server halted, the next statement cannot reach it at all.
    testserver::haltOwnServer();
    try {
        conn.execute(QStringLiteral("insert into fee (kind, amount) values ('b', 2)"));
        ADD_FAILURE() << "saved with the server down";
    } catch (const Error& e) {
        // The reason starts with the cannot-reach wording, and the engine's details stand behind
        // it.
        EXPECT_TRUE(e.reason().startsWith(QStringLiteral("无法连接数据库服务器"))) << e.reason().toStdString();
        EXPECT_FALSE(detailsOf(e).isEmpty()) << "the engine's words behind it";
    }
    testserver::resumeOwnServer();
    // Once resumed, the same connection writes again without being reopened. The sum is 1 + 4 = 5,
    // because the failed 'b' was never stored.
    conn.execute(QStringLiteral("insert into fee (kind, amount) values ('c', 4)"));
    EXPECT_EQ(count(QStringLiteral("select sum(amount) from fee")), 5);
}

// What another desk writes once the server is back is announced to the
// sessions open then; this desk's session, gone with the restart, heard none
// of it, and its lookups must not show what was there before.
TEST_F(ServerOutageTest, LookupsForgetWhatAnotherDeskWroteBeforeThisOneCameBackFromARestart)
{
    if (!conn.isServer())
        GTEST_SKIP() << "needs a server";
    // With an interval of 0, the check for other writers is made at once on conn's next statement.
    conn.setExternalCheckInterval(0);
    conn.execute(QStringLiteral("insert into member (code, name) values ('M1', '张三')"));
    LookupCache& lookups = conn.lookups();
    const LookupCache::Column name = lookups.column(QStringLiteral("member"), QStringLiteral("code"), QStringLiteral("name"));
    ASSERT_NE(lookups.find(name, "M1"), nullptr);
    EXPECT_EQ(lookups.find(name, "M1")->toString(), QStringLiteral("张三"));
    testserver::haltOwnServer();
    testserver::resumeOwnServer();
    Connection other;
    openOther(other);
    other.execute(QStringLiteral("update member set name='李四' where code='M1'"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from member")), 1); // the desk's next action
    // The other desk's update came while conn's session was gone. conn's next statement, the count
    // above, must notice the new session and drop the cached names, so find shows 李四.
    const QVariant* found = lookups.find(name, "M1");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->toString(), QStringLiteral("李四"));
}
