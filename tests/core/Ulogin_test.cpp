/*
 * Drives the login window through real clicks and key presses against a fresh test database, and
 * checks what a login leaves behind: the global user and rights strings, the connection, the
 * recorded data source in system.ini and files in the data folder. The Login fixture saves whether
 * the test database is on a server, closes its connection, resets program state, and swaps
 * HaltProcess for a recorder before it builds and activates the window. The window's constructor
 * reads the network type and resets the attempt count, so tests that change either build a new
 * window afterwards. PromptResponder scripts and checks each message or input box a press raises.
 * A press that asks the application to end is undone in TearDown so that later tests' event loops
 * still run.
 */
#include "core/DbConfig.h"
#include "core/Schema.h"
#include "core/Ulogin.h"
#include "core/Upublic.h"
#include "tests/support/PromptResponder.h"
#include "tests/support/PromptTyping.h"
#include "tests/support/TestDb.h"

#include "platform/sys/IniFile.h"
#include "platform/ui/EnterAsTab.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

using Kind = ui::PromptRequest::Kind;

// The rights string the seeded admin gets in every rights column, compared whole rather than
// column by column.
const QString kAllRights = QStringLiteral("11111111111111111111111111111111111111");
// Text of the refusal message, expected on every wrong name or password, and kept apart from the
// failure text below.
const QString kWrong = QStringLiteral("用户名或密码错误！");
// The failure text begins with this; several tests then check the line after the newline for the
// specific cause.
const QString kCannotOpen = QStringLiteral("数据库无法打开");
const QString kServerPrompt = QStringLiteral("请输入数据库所在服务器名称或地址：");

// Whether the application has been asked to end: an event loop started now
// returns at once instead of running until its own exit.
bool applicationAskedToEnd()
{
    // A loop that returns 1 only when this timer fires; any other return means it stopped before
    // running at all.
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&loop] { loop.exit(1); });
    return loop.exec() != 1;
}

// Forgets a request to end, so that later tests' event loops run: the
// application's own loop clears it as it starts and as it ends.
void forgetRequestToEnd()
{
    // Running the application's loop once, and then leaving it through its own exit, resets the
    // quit state that a pending end request left behind.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

// The tests of a login that opens a database file, and look into that file,
// run where the test database is one.
#define SKIP_WITHOUT_THE_FILE()                                                                                    \
    if (onServer)                                                                                                  \
    GTEST_SKIP() << "logs in on the database file of a single PC or a file server"

// The login window over a fresh database whose connection is still closed,
// as it stands at start-up.
class Login : public TestDb {
protected:
    // Order matters: onServer must be read before the connection closes, and the window must be
    // built last so that its constructor sees the reset globals.
    void SetUp() override
    {
        TestDb::SetUp();
        onServer = conn().isServer();
        // Login starts from a closed connection, as the program does, so the window itself must
        // open the database.
        conn().close();
        ResetProgramState();
        TerminateRequested = false;
        savedHalt = HaltProcess;
        // Stands in for ending the process, so that Close can be tested; the code is kept in
        // haltCode.
        HaltProcess = [this](int code) { haltCode = code; };
        form = std::make_unique<TFrmLogin>();
        form->show();
        QApplication::setActiveWindow(form.get());
        // Without an active window, the simulated keys and focus checks would not reach the boxes.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void TearDown() override
    {
        // The window goes first, so that nothing it owns outlives the restored globals or the test
        // database.
        form.reset();
        if (TerminateRequested)
            forgetRequestToEnd();
        HaltProcess = savedHalt;
        TerminateRequested = false;
        ResetProgramState();
        TestDb::TearDown();
    }

    // Replaces what the boxes hold by the typed name and password.
    void type(const QString& user, const QString& password)
    {
        // Clearing first matters because a window reused across presses still holds what was last
        // typed.
        form->Edit1->clear();
        form->Edit2->clear();
        testui::typeText(form->Edit1, user);
        testui::typeText(form->Edit2, password);
    }
    void pressOk() { QTest::mouseClick(form->cmd_ok, Qt::LeftButton); }
    void attempt(const QString& user, const QString& password)
    {
        type(user, password);
        pressOk();
    }

    // Both checks are needed: an accepted result alone would also hold for a window that was never
    // hidden.
    bool loggedIn() const { return form->result() == QDialog::Accepted && !form->isVisible(); }
    QString savedDataSource() const
    {
        // The empty default means a missing key reads as nothing recorded, which the failure tests
        // compare against.
        return sys::IniFile(folder() + QStringLiteral("system.ini"))
            .readString(QStringLiteral("nettype"), QStringLiteral("datasource"), QString());
    }
    void writeDataSource(const QString& source)
    {
        sys::IniFile(folder() + QStringLiteral("system.ini"))
            .writeString(QStringLiteral("nettype"), QStringLiteral("datasource"), source);
    }
    // Runs statements on the database while the login's connection is closed.
    void prepare(const QString& sql)
    {
        // Opens with the test database's own key, then closes again, so the login still begins
        // with the connection shut.
        conn().open(databasePath(), databaseKey());
        exec(sql);
        conn().close();
    }
    void expectNotLoggedIn()
    {
        // CurrentUser and PowUse start empty after ResetProgramState, so a non-empty value can
        // only come from a login that went through.
        EXPECT_FALSE(loggedIn());
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(CurrentUser, QString());
        EXPECT_EQ(PowUse, QString());
    }

    // Recreated by the tests that need a new constructor run; the reset replaces the one from
    // SetUp.
    std::unique_ptr<TFrmLogin> form;
    bool onServer = false;
    std::function<void(int)> savedHalt;
    // Stays empty unless HaltProcess was called.
    std::optional<int> haltCode;
};

// Runs even on a server; SetUp leaves NetType as single, and LoginAttempts starts at 1 before any
// press.
TEST_F(Login, StartsUnconnectedOnTheLocalFile)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("用户登录"));
    EXPECT_EQ(form->size(), QSize(250, 160));
    EXPECT_EQ(form->Edit2->echoMode(), QLineEdit::Password);
    // Three typed characters must show as three masking characters.
    testui::typeText(form->Edit2, "abc");
    EXPECT_EQ(form->Edit2->displayText(), "***");
    EXPECT_EQ(form->cmd_ok->text(), QStringLiteral("确定[&O]"));
    EXPECT_EQ(form->cmd_close->text(), QStringLiteral("关闭[&X]"));
    // With no close button, the only way out is cmd_close, which goes through HaltProcess.
    EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_EQ(NetType, QStringLiteral("single"));
    EXPECT_FALSE(DbConnected);
    EXPECT_EQ(LoginAttempts, 1);
    EXPECT_FALSE(conn().isOpen());
}

TEST_F(Login, TheFirstUserLogsInAndGetsEveryRight)
{
    SKIP_WITHOUT_THE_FILE();
    // The seeded admin account with password admin is what the test database starts with.
    attempt("admin", "admin");
    ASSERT_TRUE(loggedIn());
    for (const QString* rights : {&PowUse, &PowAdd, &PowEdit, &PowDele, &PowChek, &PowFind, &PowPrin})
        EXPECT_EQ(*rights, kAllRights);
    EXPECT_EQ(CurrentUser, QStringLiteral("admin"));
    EXPECT_TRUE(DbConnected);
    EXPECT_TRUE(conn().isOpen());
    EXPECT_EQ(conn().path(), databasePath());
    EXPECT_FALSE(TerminateRequested);
    // A busy cursor set during login must be removed again on success.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(Login, ADatabaseOfAnEarlierVersionGainsTheIndexesItLacks)
{
    SKIP_WITHOUT_THE_FILE();
    // A table gone from a damaged file keeps its index out, not the others.
    prepare("drop index idx_insifee_stylist_type_date; drop index idx_outmain_rela_type_date; drop table storchek");
    // Login repairs the schema: both dropped indexes come back even though storchek, another
    // table, is gone.
    attempt("admin", "admin");
    ASSERT_TRUE(loggedIn());
    EXPECT_EQ(count("sqlite_master",
                    "type='index' and name in ('idx_insifee_stylist_type_date','idx_outmain_rela_type_date')"),
              2);
    // Depth 0 shows that any transaction opened for the repair was finished.
    EXPECT_EQ(conn().transactionDepth(), 0);
}

TEST_F(Login, RecordsTheFullPathOfTheLocalFile)
{
    SKIP_WITHOUT_THE_FILE();
    // A stale value is written first, to show that a single-PC login overwrites it with the
    // absolute file path.
    writeDataSource("elsewhere");
    attempt("admin", "admin");
    ASSERT_TRUE(loggedIn());
    EXPECT_EQ(savedDataSource(), QDir(folder()).filePath("data/orbenta.db"));
}

TEST_F(Login, CopiesLeftByAnInterruptedBackupOrRestoreGoOnceTheDatabaseOpens)
{
    SKIP_WITHOUT_THE_FILE();
    const QDir data(folder() + "data");
    // As a backup or a restore names its copies and the database it puts aside.
    const QStringList leftovers{"orbenta.db.copying.QwErTy.tmp", "orbenta.db.previous.AsDfGh.tmp"};
    const QStringList others{"orbenta.db.bak", "orbenta.db.copying.tmp", "orbenta.db.previous.AsDfGh.tmp.txt",
                             "other.db.copying.QwErTy.tmp", "orbenta.db.QwErTy"};
    for (const QString& name : leftovers + others) {
        QFile file(data.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    attempt("admin", "admin");
    ASSERT_TRUE(loggedIn());
    QStringList expected = others;
    expected << "orbenta.db";
    expected.sort();
    // Hidden files are listed too, so a leftover cannot pass by being hidden; only orbenta.db and
    // the near-misses may remain.
    EXPECT_EQ(data.entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
}

TEST_F(Login, EachRightsColumnFillsItsOwnString)
{
    SKIP_WITHOUT_THE_FILE();
    // Each column gets a different length, so any column read into the wrong string would show up
    // as a length mismatch.
    prepare("insert into powers (user_id, password, pow_use, pow_add, pow_edit, pow_dele, pow_chek, pow_find, pow_prin)"
            " values ('张三', '密码', '1', '01', '001', '0001', '00001', '000001', '0000001')");
    attempt("张三", "密码");
    ASSERT_TRUE(loggedIn());
    EXPECT_EQ(PowUse, QStringLiteral("1"));
    EXPECT_EQ(PowAdd, QStringLiteral("01"));
    EXPECT_EQ(PowEdit, QStringLiteral("001"));
    EXPECT_EQ(PowDele, QStringLiteral("0001"));
    EXPECT_EQ(PowChek, QStringLiteral("00001"));
    EXPECT_EQ(PowFind, QStringLiteral("000001"));
    EXPECT_EQ(PowPrin, QStringLiteral("0000001"));
    EXPECT_EQ(CurrentUser, QStringLiteral("张三"));
}

TEST_F(Login, AUserWithoutRightsLogsInWithEmptyStrings)
{
    SKIP_WITHOUT_THE_FILE();
    // A stale value shows that login overwrites the rights with empty strings instead of keeping
    // earlier ones.
    PowUse = QStringLiteral("stale");
    prepare("insert into powers (user_id, password) values ('clerk', 'pw')");
    attempt("clerk", "pw");
    ASSERT_TRUE(loggedIn());
    for (const QString* rights : {&PowUse, &PowAdd, &PowEdit, &PowDele, &PowChek, &PowFind, &PowPrin})
        EXPECT_EQ(*rights, QString());
    EXPECT_EQ(CurrentUser, QStringLiteral("clerk"));
}

TEST_F(Login, AUserSavedWithoutAPasswordLogsInWithAnEmptyOne)
{
    SKIP_WITHOUT_THE_FILE();
    // A null password column must match an empty typed password.
    prepare("insert into powers (user_id, password) values ('clerk', null)");
    attempt("clerk", "");
    ASSERT_TRUE(loggedIn());
    EXPECT_EQ(CurrentUser, QStringLiteral("clerk"));
}

TEST_F(Login, EnterInThePasswordBoxCountsAsOk)
{
    SKIP_WITHOUT_THE_FILE();
    type("admin", "admin");
    form->Edit2->setFocus();
    QTest::keyClick(form->Edit2, Qt::Key_Return);
    EXPECT_TRUE(loggedIn());
    EXPECT_EQ(CurrentUser, QStringLiteral("admin"));
    // One Return is one attempt: the count goes from 1 to 2.
    EXPECT_EQ(LoginAttempts, 2);
}

TEST_F(Login, EnterCountsOnceWithEnterAsTabInstalled)
{
    SKIP_WITHOUT_THE_FILE();
    // With the application-wide Enter-as-Tab filter in place, the same Return must still count
    // once, giving 2, not 3.
    ui::EnterAsTab enterAsTab;
    testui::PromptResponder prompts;
    prompts.expect(kWrong);
    type("admin", "wrong");
    form->Edit2->setFocus();
    QTest::keyClick(form->Edit2, Qt::Key_Return);
    prompts.verify();
    EXPECT_EQ(LoginAttempts, 2);
    expectNotLoggedIn();
    // The message took the Enter's Tab: the user name box keeps the focus.
    EXPECT_EQ(QApplication::focusWidget(), form->Edit1);
}

TEST_F(Login, TypedNamesAndPasswordsAreTrimmed)
{
    SKIP_WITHOUT_THE_FILE();
    // Spaces on both sides of both entries are dropped before matching, and the user is recorded
    // without them.
    attempt("  admin ", " admin  ");
    ASSERT_TRUE(loggedIn());
    EXPECT_EQ(CurrentUser, QStringLiteral("admin"));
}

TEST_F(Login, RefusesWhatDoesNotMatchExactly)
{
    SKIP_WITHOUT_THE_FILE();
    struct Row {
        const char* name;
        const char* user;
        const char* password;
    };
    const Row rows[] = {
        {"wrong password", "admin", "secret"},
        {"unknown user", "nobody", "admin"},
        {"name in other case", "ADMIN", "admin"},
        {"password in other case", "admin", "Admin"},
        {"quote trick as name", "' or '1'='1", "x"},
        {"quote trick as password", "admin", "' or '1'='1"},
        {"quote trick in both", "' or '1'='1", "' or '1'='1"},
        {"empty", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new window per row resets LoginAttempts to 1; without it, the third row would be the
        // third press and would request an end.
        form = std::make_unique<TFrmLogin>();
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        testui::PromptResponder prompts;
        // Rows with quotes must be refused like any other mismatch, which shows the typed text is
        // compared as a value.
        prompts.expect(Kind::Message, kWrong);
        type(QString::fromUtf8(row.user), QString::fromUtf8(row.password));
        form->Edit2->setFocus();
        pressOk();
        prompts.verify();
        expectNotLoggedIn();
        EXPECT_EQ(QApplication::focusWidget(), form->Edit1);
        // The boxes keep exactly what was typed after a refusal, and focus returns to the name
        // box.
        EXPECT_EQ(form->Edit1->text(), QString::fromUtf8(row.user));
        EXPECT_EQ(form->Edit2->text(), QString::fromUtf8(row.password));
        // The database did open; only the match failed, so the connection flag stays set.
        EXPECT_TRUE(DbConnected);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

// A refused entry reads like every other refusal of the program, and a
// database that will not open like every other failure.
TEST_F(Login, ARefusalAndAFailureEachShowTheirKindsCaptionAndIcon)
{
    SKIP_WITHOUT_THE_FILE();
    testui::PromptResponder prompts;
    // With the file moved away, the press fails to open, which gives the error kind: application
    // name as caption, critical icon.
    ASSERT_TRUE(QFile::rename(databasePath(), databasePath() + ".away"));
    prompts.expect(Kind::Error, kCannotOpen);
    attempt("admin", "admin");
    EXPECT_EQ(prompts.last().caption, QCoreApplication::applicationName());
    EXPECT_EQ(prompts.last().icon, ui::Icon::Critical);

    ASSERT_TRUE(QFile::rename(databasePath() + ".away", databasePath()));
    // After the file is back, a wrong password gives the message kind, with its own caption and a
    // warning icon.
    prompts.expect(Kind::Message, kWrong);
    attempt("admin", "wrong");
    EXPECT_EQ(prompts.last().caption, QStringLiteral("提示"));
    EXPECT_EQ(prompts.last().icon, ui::Icon::Warning);
}

TEST_F(Login, TwoWrongThenRightLogsInAndEndsTheProgram)
{
    SKIP_WITHOUT_THE_FILE();
    testui::PromptResponder prompts;
    prompts.expect(kWrong).expect(kWrong);
    attempt("admin", "one");
    EXPECT_FALSE(TerminateRequested);
    // Two refusals raise LoginAttempts from 1 to 3 without asking to end.
    attempt("admin", "two");
    EXPECT_FALSE(TerminateRequested);
    EXPECT_FALSE(applicationAskedToEnd());
    expectNotLoggedIn();
    // The third press succeeds, yet still requests an end, leaving the count at 4.
    attempt("admin", "admin");
    EXPECT_TRUE(loggedIn());
    EXPECT_EQ(PowUse, kAllRights);
    EXPECT_EQ(CurrentUser, QStringLiteral("admin"));
    EXPECT_TRUE(TerminateRequested);
    EXPECT_TRUE(applicationAskedToEnd());
    EXPECT_EQ(LoginAttempts, 4);
}

TEST_F(Login, TheThirdPressEndsTheProgramWhateverItsResult)
{
    SKIP_WITHOUT_THE_FILE();
    testui::PromptResponder prompts;
    prompts.expect(kWrong).expect(kWrong).expect(kWrong);
    attempt("admin", "one");
    attempt("admin", "two");
    EXPECT_FALSE(TerminateRequested);
    // The third press requests the end even though it was refused.
    attempt("admin", "three");
    EXPECT_TRUE(TerminateRequested);
    EXPECT_TRUE(applicationAskedToEnd());
    expectNotLoggedIn();
}

TEST_F(Login, ARequestToEndCanBeForgottenForTheNextTest)
{
    // Needs no database, so this test also runs on a server setup; it checks the two helpers that
    // the other tests rely on.
    RequestTerminate();
    ASSERT_TRUE(applicationAskedToEnd());
    forgetRequestToEnd();
    EXPECT_FALSE(applicationAskedToEnd());
}

TEST_F(Login, AMissingDatabaseFileIsReportedAndNothingMore)
{
    SKIP_WITHOUT_THE_FILE();
    ASSERT_TRUE(QFile::rename(databasePath(), databasePath() + ".away"));
    {
        testui::PromptResponder prompts;
        prompts.expect(Kind::Error, kCannotOpen);
        attempt("admin", "admin");
        prompts.verify();
        // The text may go on after the fixed start with details of the cause.
        EXPECT_TRUE(prompts.last().text.startsWith(kCannotOpen));
        EXPECT_FALSE(DbConnected);
        expectNotLoggedIn();
        // A failed open records no data source.
        EXPECT_EQ(savedDataSource(), QString());
    }
    // The next press tries afresh.
    ASSERT_TRUE(QFile::rename(databasePath() + ".away", databasePath()));
    // The boxes still hold admin and admin, so pressing OK alone retries.
    pressOk();
    EXPECT_TRUE(loggedIn());
    EXPECT_EQ(CurrentUser, QStringLiteral("admin"));
}

TEST_F(Login, AFileThatWillNotOpenIsReported)
{
    SKIP_WITHOUT_THE_FILE();
    struct Row {
        const char* name;
        std::function<void(const QString& path)> make;
    };
    const Row rows[] = {
        {"keyed with another password",
         [](const QString& path) {
             // A valid database file keyed with a different key, holding a powers table, still
             // must not open.
             db::Connection other;
             other.create(path, QByteArrayLiteral("otherkey"));
             other.execute("create table powers (user_id text, password text)");
         }},
        {"damaged",
         [](const QString& path) {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             // A file the size of one page, filled with a single repeated byte, stands for a
             // damaged database.
             f.write(QByteArray(4096, '\x5a'));
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row replaces the database file with its own broken one.
        ASSERT_TRUE(QFile::remove(databasePath()));
        row.make(databasePath());
        testui::PromptResponder prompts;
        prompts.expect(Kind::Error, kCannotOpen);
        attempt("admin", "admin");
        prompts.verify();
        EXPECT_FALSE(DbConnected);
        EXPECT_FALSE(conn().isOpen());
        expectNotLoggedIn();
    }
}

TEST_F(Login, AWriteProtectedDatabaseIsReportedAndNotAccepted)
{
    SKIP_WITHOUT_THE_FILE();
    struct Row {
        const char* name;
        QString path;
        const char* says;
    };
    const Row rows[] = {
        {"file", databasePath(), "数据库文件是只读的"},
        {"folder", QFileInfo(databasePath()).absolutePath(), "数据库所在的文件夹是只读的"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Skipping here also drops any rows that have not run yet.
        if (!writeProtect(row.path))
            GTEST_SKIP() << "nothing here can write-protect " << row.path.toStdString();
        testui::PromptResponder prompts;
        prompts.expect(Kind::Error, kCannotOpen);
        attempt("admin", "admin");
        prompts.verify();
        // The second line names whether the file or its folder is read-only.
        EXPECT_TRUE(prompts.last().text.startsWith(kCannotOpen + u'\n' + QString::fromUtf8(row.says)))
            << prompts.last().text.toStdString();
        EXPECT_FALSE(DbConnected);
        EXPECT_FALSE(conn().isOpen());
        expectNotLoggedIn();
        // Protection is lifted before the next row, and before TearDown, which needs to write.
        liftWriteProtection();
    }
}

TEST_F(Login, AMissingPowersTableIsADatabaseError)
{
    SKIP_WITHOUT_THE_FILE();
    // The file opens, but without the powers table it is treated as a failed open rather than as a
    // refusal.
    prepare("drop table powers");
    testui::PromptResponder prompts;
    prompts.expect(Kind::Error, kCannotOpen);
    attempt("admin", "admin");
    prompts.verify();
    EXPECT_FALSE(DbConnected); // nobody can log into it: it is not the program's database
    expectNotLoggedIn();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A file in place of the database that holds none of it (a copy cut short)
// is no connection: nothing is recorded, the database a restore kept aside
// stays, and the next press opens the real file once it is back.
TEST_F(Login, AFileWithoutTheProgramsDatabaseIsNoConnection)
{
    SKIP_WITHOUT_THE_FILE();
    struct Row {
        const char* name;
        std::function<void(const QString& path)> make;
    };
    const Row rows[] = {
        {"empty", [](const QString& path) { ASSERT_TRUE(QFile(path).open(QIODevice::WriteOnly)); }},
        {"another program's",
         [](const QString& path) {
             db::Connection other;
             // Opens with the program's own key, so the only difference is the missing tables.
             other.create(path, databaseKey());
             other.execute("create table notes (note text)");
         }},
    };
    // Named as a restore names the database it puts aside; it must survive every failed login,
    // because cleanup waits for the real database to open.
    const QString kept = folder() + "data/orbenta.db.previous.AsDfGh.tmp";
    ASSERT_TRUE(QFile::copy(databasePath(), kept));
    const auto contents = [this] {
        QFile f(databasePath());
        // The marker stands in when the file cannot be read, so a vanished file still compares
        // unequal.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("unreadable");
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(QFile::rename(databasePath(), databasePath() + ".away"));
        row.make(databasePath());
        const QByteArray before = contents();
        testui::PromptResponder prompts;
        prompts.expect(Kind::Error, kCannotOpen);
        attempt("admin", "admin");
        prompts.verify();
        EXPECT_TRUE(prompts.last().text.startsWith(kCannotOpen + u'\n')) << prompts.last().text.toStdString();
        EXPECT_FALSE(DbConnected);
        EXPECT_FALSE(conn().isOpen());
        expectNotLoggedIn();
        EXPECT_EQ(savedDataSource(), QString());
        EXPECT_TRUE(QFile::exists(kept));
        // Unchanged bytes show that the failed login wrote nothing, for example no tables, into
        // the stranger file.
        EXPECT_EQ(contents(), before);
        ASSERT_TRUE(QFile::remove(databasePath()));
        // The real database comes back before the next row, which moves it away again.
        ASSERT_TRUE(QFile::rename(databasePath() + ".away", databasePath()));
    }
    // The fifth press overall; LoginAttempts is not checked, and TearDown clears any end request.
    pressOk();
    EXPECT_TRUE(loggedIn());
    EXPECT_EQ(savedDataSource(), databasePath());
    EXPECT_FALSE(QFile::exists(kept)); // now the database is in place
}

TEST_F(Login, TheNetworkTypeIsTheWorkstationsOwnAndTheLocalFileWithoutOne)
{
    EXPECT_EQ(NetType, QStringLiteral("single"));
    const struct {
        const char* written;
        const char* expected;
    } rows[] = {{"cs_server", "cs_server"}, {" FS_Server ", "fs_server"}, {"single", "single"}, {"mainframe", "single"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.written);
        sys::IniFile(folder() + QStringLiteral("system.ini"))
            .writeString(QStringLiteral("nettype"), QStringLiteral("type"), QString::fromUtf8(row.written));
        // Reset before each construction, so a value left by the previous row cannot pass for the
        // new reading.
        NetType = QStringLiteral("single");
        // Only the constructor is exercised: it reads the type, sets LoginAttempts to 1 and leaves
        // the database unconnected.
        TFrmLogin another;
        EXPECT_EQ(NetType, QString::fromUtf8(row.expected));
        EXPECT_EQ(LoginAttempts, 1);
        EXPECT_FALSE(DbConnected);
    }
}

TEST_F(Login, AServerThatCannotBeReachedIsReportedAndTheNextPressTriesAgain)
{
    // No server listens in a missing socket folder, nor on port 1 of this machine.
    for (const QString& server : {QStringLiteral("/nonexistent-salon-sockets"), QStringLiteral("127.0.0.1:1")}) {
        SCOPED_TRACE(server.toStdString());
        // The data source is already recorded, so no input prompt comes up, and the press goes
        // straight to connecting.
        writeDataSource(server);
        NetType = QStringLiteral("cs_server");
        // Two presses per address show that a failure leaves nothing behind that blocks the retry.
        for (int press = 0; press < 2; ++press) {
            testui::PromptResponder prompts;
            prompts.expect(Kind::Error, kCannotOpen);
            attempt("admin", "admin");
            prompts.verify();
            EXPECT_TRUE(prompts.last().text.contains(QStringLiteral("无法连接数据库服务器"))) << prompts.last().text.toStdString();
            // The driver's own error goes in the details, apart from the main text.
            EXPECT_FALSE(prompts.last().details.isEmpty());
            EXPECT_FALSE(DbConnected);
            EXPECT_FALSE(conn().isOpen());
            expectNotLoggedIn();
            EXPECT_EQ(savedDataSource(), server);
            // Without this, the third of the four presses would request an end.
            LoginAttempts = 1; // the third press would end the program
        }
    }
}

// The server's database "orbenta", emptied or made afresh; with the
// program's tables when `filled`.
void makeServerDatabase(bool filled)
{
    db::Connection admin;
    admin.openServer(testserver::address(QStringLiteral("postgres")));
    // Forcing the drop ends other sessions still on orbenta, for example a previous login's
    // connection.
    admin.execute(QStringLiteral("drop database if exists orbenta with (force)"));
    // Built from template0 with UTF8 and the C locale, so the new database does not depend on the
    // server's defaults.
    admin.execute(QStringLiteral("create database orbenta template template0 encoding 'UTF8' locale 'C'"));
    if (!filled)
        return;
    db::Connection orbenta;
    orbenta.openServer(testserver::address(QStringLiteral("orbenta")));
    createServerDatabase(orbenta);
}

TEST_F(Login, OnADatabaseServerTheLoginOpensOrbentaAsSaAndRecordsTheServer)
{
    if (!testserver::onServer())
        GTEST_SKIP() << "needs a server";
    makeServerDatabase(true);
    sys::IniFile(folder() + QStringLiteral("system.ini"))
        .writeString(QStringLiteral("nettype"), QStringLiteral("type"), QStringLiteral("cs_server"));
    // The ini was changed after SetUp, so only a new window picks up cs_server.
    form = std::make_unique<TFrmLogin>(); // reads the network type as it is made
    form->show();
    EXPECT_EQ(NetType, QStringLiteral("cs_server"));
    testui::PromptResponder prompts;
    // The answer has leading spaces; what gets recorded, checked below, is the socket folder
    // without them.
    prompts.expect(Kind::Input, kServerPrompt, {ui::Answer::Ok, QStringLiteral("  ") + testserver::socketFolder()});
    attempt("admin", "admin");
    prompts.verify();
    ASSERT_TRUE(loggedIn());
    EXPECT_TRUE(conn().isServer());
    EXPECT_EQ(conn().server().database, QStringLiteral("orbenta"));
    EXPECT_EQ(conn().server().user, QStringLiteral("sa"));
    EXPECT_EQ(savedDataSource(), testserver::socketFolder());
    // Built here as a string of ones by count, independent of kAllRights.
    EXPECT_EQ(PowUse, QString(38, u'1'));
}

TEST_F(Login, AServerDatabaseWithoutTheProgramsTablesIsNoConnectionUntilItHasThem)
{
    if (!testserver::onServer())
        GTEST_SKIP() << "needs a server";
    makeServerDatabase(false);
    const QString server = testserver::socketFolder();
    NetType = QStringLiteral("cs_server");
    writeDataSource(server);
    // An empty array when unreadable; comparing the whole file shows that no key was changed.
    const auto settings = [this] {
        QFile f(folder() + QStringLiteral("system.ini"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = settings();
    {
        testui::PromptResponder prompts;
        prompts.expect(Kind::Error, kCannotOpen);
        attempt("admin", "admin");
        prompts.verify();
        // This failure names the missing program tables instead of an unreachable server.
        EXPECT_TRUE(prompts.last().text.contains(QStringLiteral("没有本系统的数据表"))) << prompts.last().text.toStdString();
        EXPECT_FALSE(DbConnected);
        EXPECT_FALSE(conn().isOpen());
        expectNotLoggedIn();
        EXPECT_EQ(settings(), before) << "nothing is recorded";
    }
    makeServerDatabase(true);
    // Once the tables exist, pressing OK alone logs in, and the same server stays recorded.
    pressOk();
    EXPECT_TRUE(loggedIn());
    EXPECT_EQ(savedDataSource(), server);
}

TEST_F(Login, AFileServerWithoutADataSourceAsksForIt)
{
    SKIP_WITHOUT_THE_FILE();
    NetType = QStringLiteral("fs_server");
    {
        testui::PromptResponder prompts;
        // Cancel on the server prompt ends the attempt without a connection.
        prompts.expect(Kind::Input, kServerPrompt, {ui::Answer::Cancel});
        attempt("admin", "admin");
        prompts.verify();
        EXPECT_EQ(prompts.last().caption, QStringLiteral("提示"));
        EXPECT_FALSE(DbConnected);
        expectNotLoggedIn();
    }
    {
        testui::PromptResponder prompts;
        // An answer of only spaces counts as no answer.
        prompts.expect(Kind::Input, kServerPrompt, {ui::Answer::Ok, QStringLiteral("   ")});
        pressOk();
        prompts.verify();
        EXPECT_FALSE(DbConnected);
        expectNotLoggedIn();
    }
    {
        testui::PromptResponder prompts;
        // A folder answer is turned into the database file inside it, and that full path is what
        // gets opened and recorded.
        prompts.expect(Kind::Input, kServerPrompt, {ui::Answer::Ok, folder() + QStringLiteral("data/")});
        pressOk();
        prompts.verify();
    }
    // This is the third press, so it also requests an end, which TearDown clears.
    EXPECT_TRUE(DbConnected);
    EXPECT_EQ(conn().path(), databasePath());
    EXPECT_TRUE(loggedIn());
    EXPECT_EQ(savedDataSource(), databasePath());
}

TEST_F(Login, AFileServerOpensTheRecordedDataSource)
{
    SKIP_WITHOUT_THE_FILE();
    // With a source already recorded, no prompt is expected, and the file server opens it
    // directly.
    writeDataSource(databasePath());
    NetType = QStringLiteral("fs_server");
    attempt("admin", "admin");
    EXPECT_TRUE(loggedIn());
    EXPECT_EQ(conn().path(), databasePath());
}

TEST_F(Login, CloseEndsTheProcessWithCodeOne)
{
    QTest::mouseClick(form->cmd_close, Qt::LeftButton);
    ASSERT_TRUE(haltCode.has_value());
    EXPECT_EQ(*haltCode, 1);
    EXPECT_FALSE(DbConnected);
}

TEST_F(Login, EscapeDoesNotCloseTheWindow)
{
    // Escape neither closes nor hides the dialog, and HaltProcess is not called.
    QTest::keyClick(form->Edit1, Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(haltCode.has_value());
}

} // namespace
