/*
 * Drives the restore form through its button and folder prompt against a test database. It checks
 * that a chosen backup replaces the live data, and that each refused or failing restore leaves the
 * current data, the open connection and the open queries as they were. The fixture saves the
 * ReopenDatabase and AfterFileStep hooks in SetUp and puts them back in TearDown, so a test may
 * replace them to make a reopen fail or to look at the database file after each file step. Helpers
 * back up into a temporary folder, press the restore button while a PromptResponder answers the
 * message box, and tell current from restored data by a row added after the backup. Tests that
 * swap files skip on a server connection, and tests that load tables on a server skip without one.
 */
#include "core/Urestore.h"

#include "tests/support/Desks.h"
#include "tests/support/PromptResponder.h"
#include "tests/support/TestDb.h"

#include "core/DbConfig.h"
#include "core/Upower.h"
#include "core/Upublic.h"
#include "platform/db/Error.h"
#include "platform/db/LookupCache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Kind = ui::PromptRequest::Kind;

// Each test starts with row R1 in employee, so every backup holds it; a row LATER, added after a
// backup, is what tells data that stayed apart from data that was restored.
class RestoreFormTest : public TestDb {
protected:
    void SetUp() override
    {
        TestDb::SetUp();
        // ASSERT stops SetUp here, so no test runs without the folder that backUpNow writes into.
        ASSERT_TRUE(backups.isValid());
        // Gives every right, so the restore button is enabled; the position-38 test sets PowAdd
        // itself afterwards.
        grantAllRights();
        // Tests replace these two global hooks; keeping the values found here lets TearDown put
        // them back, so a fake reopen or a step probe never carries into the next test.
        savedReopen = ReopenDatabase;
        savedStep = AfterFileStep;
        // R1 exists before any backUpNow, so it is in every backup;
        // TheUsersFormShowsTheRestoredUsers reads its name back after a restore.
        exec("insert into employee (empl_code, empl_name) values ('R1', '备份里')");
    }
    void TearDown() override
    {
        ReopenDatabase = savedReopen;
        AfterFileStep = savedStep;
        TestDb::TearDown();
    }

    // The restore looks for the file under this exact name; ADatabaseFileOfAnotherNameIsNoBackup
    // renames it, and the restore is then refused.
    QString backupPath() const { return QDir(backups.path()).filePath(QStringLiteral("orbenta.db")); }
    void backUpNow() { BackupDatabase(backups.path()); }
    // Present after a restore means the current data stayed; absent means the backup was loaded.
    void addLaterRow() { exec("insert into employee (empl_code, empl_name) values ('LATER', '备份后')"); }

    // Presses 恢复 with folder chosen and returns the message it showed.
    static QString restore(const QString& folder)
    {
        TFrmRestore f;
        f.DL->setText(folder);
        // The responder takes the one message box the button shows; if none came, the empty string
        // returned fails every startsWith check in the tests.
        testui::PromptResponder prompts;
        prompts.expect(Kind::Message);
        QTest::mouseClick(f.cmd_add, Qt::LeftButton);
        return prompts.count() ? prompts.last().text : QString();
    }
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        // An ASSERT in a void helper returns only from this helper, but the failure is still
        // recorded against the calling test.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // QDir::Hidden also lists hidden files, so a leftover whose name starts with a dot still makes
    // the list differ from the database file alone.
    QStringList dataFolderFiles() const { return QDir(folder() + "data").entryList(QDir::Files | QDir::Hidden); }

    // Which data the file holds: "current" (with the row added after the
    // backup), "restored" (without it), or why it is no whole database.
    static QString dataIn(const QString& file)
    {
        if (!QFileInfo::exists(file))
            return QStringLiteral("no file");
        // Any db::Error from the check or from opening becomes the returned text, so a probe that
        // meets a missing, half-written or foreign file records its reason instead of current or
        // restored.
        try {
            CheckKeyedDatabase(file);
            db::Connection c;
            c.open(file, databaseKey());
            return c.scalar(QStringLiteral("select count(*) from employee where empl_code='LATER'")).toInt() == 1
                       ? QStringLiteral("current")
                       : QStringLiteral("restored");
        } catch (const db::Error& e) {
            return e.message();
        }
    }
    static void copyFiles(const QString& from, const QString& to, const QString& except)
    {
        // Copies every file, hidden ones included, except the one named; an empty except copies
        // all. QFile::copy does not overwrite an existing target, so a name already present in to
        // keeps its first content.
        for (const QString& name : QDir(from).entryList(QDir::Files | QDir::Hidden))
            if (name != except)
                QFile::copy(QDir(from).filePath(name), QDir(to).filePath(name));
    }
    // Every row of every table, by table, as text.
    QStringList everyRow()
    {
        // Sorted tables and rows ordered by rowid make two snapshots of unchanged data equal; each
        // line is table, rowid and columns joined by |, and <null> keeps a null apart from empty
        // text.
        QStringList out;
        QStringList tables = conn().tableNames();
        tables.sort();
        for (const QString& table : tables) {
            db::Statement rows(conn(), QStringLiteral("select rowid, * from %1 order by rowid").arg(table));
            while (rows.step()) {
                QStringList values{table};
                for (int c = 0; c < rows.columnCount(); ++c)
                    values << (rows.value(c).isNull() ? QStringLiteral("<null>") : rows.value(c).toString());
                out << values.join(u'|');
            }
        }
        return out;
    }

    // Folder the backups go to; it is removed with the fixture.
    QTemporaryDir backups;
    // Hook values in force before the test, put back by TearDown.
    std::function<void(db::Connection&, const QString&)> savedReopen;
    std::function<void()> savedStep;
};

TEST_F(RestoreFormTest, OpensWithTheNamedControls)
{
    TFrmRestore f;
    // findChild finds FB by its object name, so the member and the named list are the same widget.
    EXPECT_EQ(f.objectName(), "FrmRestore");
    EXPECT_EQ(f.windowTitle(), QStringLiteral("数据恢复"));
    EXPECT_EQ(f.promptLabel->text(), QStringLiteral("请选择已经备份的文件"));
    EXPECT_EQ(f.cmd_add->text(), QStringLiteral("恢复"));
    EXPECT_EQ(f.BitBtn1->text(), QStringLiteral("退出"));
    EXPECT_EQ(f.findChild<QListWidget*>("FB"), f.FB);
}

TEST_F(RestoreFormTest, TheRestoreButtonFollowsTheAddRightAtPosition38)
{
    // PowAdd holds one character per right, and the restore button reads only the 38th: 37 ones
    // then a zero disable it, 37 zeros then a one enable it.
    PowAdd = QString(37, u'1') + "0";
    TFrmRestore refused;
    EXPECT_FALSE(refused.cmd_add->isEnabled());
    PowAdd = QString(37, u'0') + "1";
    TFrmRestore granted;
    EXPECT_TRUE(granted.cmd_add->isEnabled());
}

TEST_F(RestoreFormTest, TheFileListFollowsTheChosenFolder)
{
    backUpNow();
    writeFile(QDir(backups.path()).filePath("other.db"), "x");
    writeFile(QDir(backups.path()).filePath("notes.txt"), "x");
    TFrmRestore f;
    testui::PromptResponder prompts;
    // Answers the folder prompt with Ok and the backup folder, as if the user had picked it.
    prompts.expect(Kind::Folder, {ui::Answer::Ok, backups.path()});
    QTest::mouseClick(f.cmd_browse, Qt::LeftButton);
    // Only the two .db files are listed, by name; notes.txt is left out.
    ASSERT_EQ(f.FB->count(), 2);
    EXPECT_EQ(f.FB->item(0)->text(), "orbenta.db");
    EXPECT_EQ(f.FB->item(1)->text(), "other.db");
}

TEST_F(RestoreFormTest, RestoreBringsBackTheBackedUpDataAndTheProgramKeepsWorking)
{
    backUpNow();
    addLaterRow();
    // Opens a query on the old file, so the restore has an active dataset to close; the loop below
    // checks that it and every other query end inactive.
    dataMod().EmployeeQ.setSql(QStringLiteral("select * from employee"));
    dataMod().EmployeeQ.open();

    EXPECT_EQ(restore(backups.path()), QStringLiteral("数据恢复完毕"));

    ASSERT_TRUE(conn().isOpen());
    EXPECT_EQ(count("employee", "empl_code='LATER'"), 0);
    EXPECT_EQ(count("employee", "empl_code='R1'"), 1);
    // Every query was closed with the old file; they open again on the new one.
    for (db::Dataset* q : dataMod().queries()) {
        EXPECT_FALSE(q->isActive()) << q->name().toStdString();
    }
    db::Dataset& staff = dataMod().EmployeeQ;
    staff.open();
    EXPECT_FALSE(staff.locate(QStringLiteral("empl_code"), QStringLiteral("LATER")));
    EXPECT_TRUE(staff.locate(QStringLiteral("empl_code"), QStringLiteral("R1")));
    // A write after the restore shows that the reopened connection takes changes.
    exec("insert into employee (empl_code, empl_name) values ('AFTER', '恢复后')");
    EXPECT_EQ(count("employee", "empl_code='AFTER'"), 1);
    // Nothing is left beside the database file.
    if (!conn().isServer()) {
        EXPECT_EQ(dataFolderFiles(), QStringList{"orbenta.db"});
    }
}

TEST_F(RestoreFormTest, TheUsersFormShowsTheRestoredUsers)
{
    // This powers row is deleted after the backup, so it can only come back from the backup.
    exec("insert into powers (user_id, password, pow_use) values ('R1', 'x', '1')");
    backUpNow();
    exec("delete from powers where user_id='R1'");
    ASSERT_EQ(restore(backups.path()), QStringLiteral("数据恢复完毕"));
    TFrmPower f;
    EXPECT_EQ(dataMod().PowerQ.recordCount(), 2);
    ASSERT_TRUE(dataMod().PowerQ.locate(QStringLiteral("user_id"), QStringLiteral("R1")));
    // user_name was never written to powers; the value expected is the name of employee R1, so it
    // comes from the restored employee table.
    EXPECT_EQ(dataMod().PowerQ.asString(QStringLiteral("user_name")), QStringLiteral("备份里"));
}

TEST_F(RestoreFormTest, AFolderWithoutDatabaseFilesHasNothingToRestore)
{
    addLaterRow();
    // No backUpNow here, so the folder holds no database file, and LATER stays.
    EXPECT_EQ(restore(backups.path()), QStringLiteral("无数据可恢复"));
    EXPECT_EQ(count("employee", "empl_code='LATER'"), 1);
}

TEST_F(RestoreFormTest, ADatabaseFileOfAnotherNameIsNoBackup)
{
    backUpNow();
    // The folder still holds a .db file, but none under the name the restore looks for.
    ASSERT_TRUE(QFile::rename(backupPath(), QDir(backups.path()).filePath("copy.db")));
    addLaterRow();
    const QString shown = restore(backups.path());
    EXPECT_TRUE(shown.startsWith(QStringLiteral("数据恢复错误"))) << shown.toStdString();
    EXPECT_EQ(count("employee", "empl_code='LATER'"), 1);
}

TEST_F(RestoreFormTest, AFileThatIsNoKeyedDatabaseIsRefusedAndTheCurrentDataStays)
{
    struct Case {
        const char* name;
        std::function<void(const QString&)> make;
    };
    // Three files under the backup name, each to be refused: no database at all, a database made
    // with another key, and one with the right key but without the program's tables.
    const Case cases[] = {
        {"text file", [](const QString& p) { writeFile(p, "这不是数据库"); }},
        {"another key",
         [](const QString& p) {
             db::Connection other;
             other.create(p, QByteArray("another key"));
             other.execute(QStringLiteral("create table powers (user_id text)"));
         }},
        {"keyed but not ours",
         [](const QString& p) {
             db::Connection other;
             other.create(p, databaseKey());
             other.execute(QStringLiteral("create table something (x int)"));
         }},
    };
    addLaterRow();
    // An open query that must still be active after each refusal, since a refused restore does not
    // close the program's datasets.
    db::Dataset& staff = dataMod().EmployeeQ;
    staff.setSql(QStringLiteral("select * from employee"));
    staff.open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no file at the backup path, so no case builds on what the previous
        // case wrote.
        QFile::remove(backupPath());
        c.make(backupPath());
        const QString shown = restore(backups.path());
        EXPECT_TRUE(shown.startsWith(QStringLiteral("数据恢复错误"))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("当前数据未改动"))) << shown.toStdString();
        ASSERT_TRUE(conn().isOpen());
        EXPECT_EQ(count("employee", "empl_code='LATER'"), 1);
        EXPECT_TRUE(staff.isActive());
        if (!conn().isServer()) {
            EXPECT_EQ(dataFolderFiles(), QStringList{"orbenta.db"});
        }
    }
}

TEST_F(RestoreFormTest, AFailedReopeningPutsThePreviousDatabaseBack)
{
    if (conn().isServer())
        GTEST_SKIP() << "a database on a server is not closed and reopened";
    backUpNow();
    addLaterRow();
    int attempts = 0;
    // The first reopen, of the restored file, throws; the second, of the previous file put back,
    // opens it. attempts ends at 2, so the rollback reopened exactly once.
    ReopenDatabase = [&attempts](db::Connection& c, const QString& path) {
        if (++attempts == 1)
            throw db::Error(db::Error::Kind::Engine, QStringLiteral("磁盘错误"));
        c.open(path, databaseKey());
    };
    const QString shown = restore(backups.path());
    EXPECT_TRUE(shown.startsWith(QStringLiteral("数据恢复错误"))) << shown.toStdString();
    EXPECT_EQ(attempts, 2);
    ASSERT_TRUE(conn().isOpen());
    EXPECT_EQ(count("employee", "empl_code='LATER'"), 1);
    // The previous file went back under the database name, and no copy stayed beside it.
    EXPECT_EQ(dataFolderFiles(), QStringList{"orbenta.db"});
}

TEST_F(RestoreFormTest, APreviousDatabaseThatCannotGoBackIsKeptAndStaysInUse)
{
    if (conn().isServer())
        GTEST_SKIP() << "a database on a server is not closed and reopened";
    backUpNow();
    addLaterRow();
    int attempts = 0;
    // The restored file fails to open, and a folder now stands where the
    // previous file should go back.
    ReopenDatabase = [&attempts](db::Connection& c, const QString& path) {
        if (++attempts == 1) {
            QFile::remove(path);
            QDir().mkpath(path + "/blocked");
            throw db::Error(db::Error::Kind::Engine, QStringLiteral("磁盘错误"));
        }
        c.open(path, databaseKey());
    };
    const QString shown = restore(backups.path());
    EXPECT_TRUE(shown.startsWith(QStringLiteral("数据恢复错误"))) << shown.toStdString();
    // Exactly one kept copy may remain; the message must name it so the user can find the previous
    // data.
    const QStringList kept = QDir(folder() + "data").entryList({"orbenta.db.previous.*"}, QDir::Files);
    ASSERT_EQ(kept.size(), 1) << "the previous data was deleted";
    EXPECT_TRUE(shown.contains(kept.front())) << shown.toStdString();
    ASSERT_TRUE(conn().isOpen());
    // The connection works on the previous data, LATER included, although its file could not go
    // back under its own name.
    EXPECT_EQ(count("employee", "empl_code='LATER'"), 1);
}

TEST_F(RestoreFormTest, ACrashAtAnyStepLeavesAWholeDatabaseInPlace)
{
    if (conn().isServer())
        GTEST_SKIP() << "swaps the database file";
    backUpNow();
    addLaterRow();
    // Permissions before the swap, compared with those of the restored file at the end.
    const QFileDevice::Permissions permissions = QFileInfo(databasePath()).permissions();
    QStringList found;
    // AfterFileStep runs after each file step of the swap; recording what the database path holds
    // at that moment stands for a crash there. Each entry must be whole data, old or new, and the
    // last must be the restored data.
    AfterFileStep = [&found, this] { found << dataIn(databasePath()); };
    EXPECT_EQ(restore(backups.path()), QStringLiteral("数据恢复完毕"));
    ASSERT_FALSE(found.isEmpty());
    for (const QString& data : found) {
        EXPECT_TRUE(data == "current" || data == "restored") << data.toStdString();
    }
    EXPECT_EQ(found.last(), "restored");
    // Whoever could open the database before can open the restored one.
    EXPECT_EQ(QFileInfo(databasePath()).permissions(), permissions);
}

TEST_F(RestoreFormTest, WhatAnInterruptedRestoreLeftGoesAtTheNextRestoreAndNothingElse)
{
    if (conn().isServer())
        GTEST_SKIP() << "looks at the files beside the database file";
    backUpNow();
    const QString data = folder() + "data";
    // What a crash at each step would leave beside the database, kept aside.
    QTemporaryDir crashed;
    // After each file step, every file except the database is copied aside; as QFile::copy does
    // not overwrite, the first version of each leftover name is the one kept.
    AfterFileStep = [&] { copyFiles(data, crashed.path(), "orbenta.db"); };
    ASSERT_EQ(restore(backups.path()), QStringLiteral("数据恢复完毕"));
    AfterFileStep = [] {};
    // Puts those leftovers back beside the database, as a crash at the matching steps would have
    // left them.
    copyFiles(crashed.path(), data, QString());
    // Names that resemble the restore's leftovers but differ in base name, extension or pattern;
    // the next restore must leave every one of them.
    const QStringList others{"orbenta.db.bak", "orbenta.db.previous.tmp", "orbenta.db.previous.ABCDEF.tmp.txt",
                             "other.db.previous.ABCDEF.tmp", "orbenta.db.ABCDEF"};
    for (const QString& name : others)
        writeFile(QDir(data).filePath(name), "x");
    // More files than these others plus the database shows that real leftovers of the restore were
    // put back.
    ASSERT_GT(dataFolderFiles().size(), others.size() + 1) << "nothing was left";

    addLaterRow();
    // The second restore succeeds in spite of the leftovers, removes its own, and loads the
    // backup, so LATER is gone.
    ASSERT_EQ(restore(backups.path()), QStringLiteral("数据恢复完毕"));
    QStringList expected = others;
    expected << "orbenta.db";
    expected.sort();
    QStringList left = dataFolderFiles();
    left.sort();
    EXPECT_EQ(left, expected);
    EXPECT_EQ(count("employee", "empl_code='LATER'"), 0);
}

TEST_F(RestoreFormTest, ABackupThatFailsToLoadLeavesEveryRowAsItWasAndTheProgramKeepsWorking)
{
    if (!conn().isServer())
        GTEST_SKIP() << "needs a server: a file is restored by swapping whole files";
    addSampleData();
    backUpNow();
    addLaterRow();
    exec("insert into insider (insi_code) values ('LATER')");
    // Counts taken after the LATER rows, to compare once the failed load has been undone.
    const int insiders = count("insider");
    const int employees = count("employee");
    // Two stock rows for one goods code: the server refuses the stock table,
    // after the tables before it have been loaded.
    {
        db::Connection backup;
        backup.open(backupPath(), databaseKey());
        const QStringList indexes = backup.indexNames();
        // Dropping storemain's indexes lets the backup file take the second TWICE row.
        for (const QString& index : indexes)
            if (index.contains(QStringLiteral("storemain"), Qt::CaseInsensitive))
                backup.execute(QStringLiteral("drop index %1").arg(index));
        backup.execute(QStringLiteral("insert into storemain (gods_code, gods_amou) values ('TWICE', 1)"));
        backup.execute(QStringLiteral("insert into storemain (gods_code, gods_amou) values ('TWICE', 2)"));
    }
    const QString shown = restore(backups.path());
    EXPECT_TRUE(shown.startsWith(QStringLiteral("数据恢复错误"))) << shown.toStdString();
    EXPECT_EQ(count("employee", "empl_code='LATER'"), 1);
    EXPECT_EQ(count("employee"), employees);
    EXPECT_EQ(count("insider"), insiders);
    EXPECT_EQ(count("insider", "insi_code='LATER'"), 1);
    EXPECT_EQ(count("storemain", "gods_code='TWICE'"), 0);
    // No transaction remains open on the program's connection after the failure.
    EXPECT_EQ(conn().transactionDepth(), 0);
    // New rows still get numbers of their own.
    exec("insert into employee (empl_code, empl_name) values ('AFTER', '恢复后')");
    exec("insert into insider (insi_code) values ('AFTER')");
    EXPECT_EQ(count("employee", "empl_code='AFTER'"), 1);
    EXPECT_EQ(count("insider"), insiders + 1);
}

TEST_F(RestoreFormTest, AnotherDeskSeesTheRestoredDataAtItsNextRead)
{
    if (!conn().isServer())
        GTEST_SKIP() << "needs a server: on a file the restore swaps the file, which only this program has open";
    backUpNow();
    exec("update employee set empl_name='恢复前' where empl_code='R1'");
    db::Connection other; // another workstation, its forms open
    openOther(other);
    // The other connection must show the restored name without being reopened; an interval of 0 is
    // set for its checks for changes made elsewhere.
    other.setExternalCheckInterval(0);
    db::LookupCache& lookups = other.lookups();
    const db::LookupCache::Column name =
        lookups.column(QStringLiteral("employee"), QStringLiteral("empl_code"), QStringLiteral("empl_name"));
    // Fills the lookup cache with the name from before the restore, so a stale cache would still
    // show it afterwards.
    ASSERT_NE(lookups.find(name, "R1"), nullptr);
    ASSERT_EQ(lookups.find(name, "R1")->toString().toStdString(), "恢复前");
    // A dataset with a lookup field from code to employee.empl_name, standing for a form open on
    // the other desk.
    db::Dataset shown(other, "ShownQ");
    shown.setFieldDefs({db::FieldDef::data(QStringLiteral("code"), db::FieldType::Text, 20),
                        db::FieldDef::lookup(QStringLiteral("staff_name"), db::FieldType::Text, 20, QStringLiteral("code"),
                                             QStringLiteral("employee"), QStringLiteral("empl_code"),
                                             QStringLiteral("empl_name"))});
    shown.setSql(QStringLiteral("select empl_code as code from employee where empl_code='R1'"));
    shown.open();
    ASSERT_EQ(shown.asString(QStringLiteral("staff_name")).toStdString(), "恢复前");

    ASSERT_EQ(restore(backups.path()), QStringLiteral("数据恢复完毕"));

    ASSERT_NE(lookups.find(name, "R1"), nullptr);
    EXPECT_EQ(lookups.find(name, "R1")->toString().toStdString(), "备份里");
    EXPECT_EQ(shown.asString(QStringLiteral("staff_name")).toStdString(), "备份里") << "the open form's lookup";
    EXPECT_EQ(other.scalar(QStringLiteral("select empl_name from employee where empl_code='R1'")).toString().toStdString(),
              "备份里");
}

TEST_F(RestoreFormTest, ARestoreKilledWhileLoadingLeavesEveryRowAsItWas)
{
    if (!conn().isServer())
        GTEST_SKIP() << "needs a server: a file is restored by renaming a whole file over it";
    addSampleData();
    backUpNow();
    addLaterRow();
    exec("update insider set rest_point=coalesce(rest_point,0)+1");
    exec("delete from salary");
    // Snapshot after the changes made since the backup; the killed restore must leave exactly
    // this.
    const QStringList before = everyRow();
    const QStringList tables = conn().tableNames();
    ASSERT_FALSE(tables.isEmpty());
    {
        // Another program holds the last table the restore empties: the
        // restore waits there, its load transaction open and the other
        // tables emptied, and the desk is switched off then.
        testserver::Session holder(serverAddress());
        holder.exec(QStringLiteral("begin; lock table %1 in share mode").arg(tables.last()));
        desks::Desks desk(conn(), databasePath());
        desk.add({QStringLiteral("restore"), backups.path()}, 1);
        desk.start();
        ASSERT_FALSE(HasFatalFailure());
        // Only once the restore is waiting on the lock is it known to be inside its load, so the
        // kill falls there.
        ASSERT_TRUE(holder.waitForAWaiter()) << "the restore never waited for the lock";
        desk.kill();
        // The lock is released only after the desk is killed, so the restore never finishes its
        // load.
        holder.exec(QStringLiteral("rollback"));
    }
    EXPECT_EQ(everyRow().join(u'\n').toStdString(), before.join(u'\n').toStdString());
    // Nothing of the killed desk's stays in the way of the next save.
    db::Transaction save(conn());
    exec("insert into employee (empl_code, empl_name) values ('AFTER', '恢复后')");
    save.commit();
    EXPECT_EQ(count("employee", "empl_code='AFTER'"), 1);
    EXPECT_EQ(count("employee", "empl_code='LATER'"), 1);
}

TEST_F(RestoreFormTest, NoRestoreWhileAWriteIsInProgress)
{
    backUpNow();
    // An open transaction on the program's connection stands for a write in progress; the restore
    // is refused, and the commit afterwards keeps LATER.
    db::Transaction writing(conn());
    addLaterRow();
    EXPECT_TRUE(restore(backups.path()).startsWith(QStringLiteral("数据恢复错误")));
    writing.commit();
    EXPECT_EQ(count("employee", "empl_code='LATER'"), 1);
}

TEST_F(RestoreFormTest, AJournalBesideTheDatabaseStopsTheSwap)
{
    if (conn().isServer())
        GTEST_SKIP() << "a journal beside the database file";
    backUpNow();
    addLaterRow();
    // An empty file beside the database under its journal name; its presence alone must stop the
    // restore.
    writeFile(databasePath() + "-journal", QByteArray());
    EXPECT_TRUE(restore(backups.path()).startsWith(QStringLiteral("数据恢复错误")));
    QFile::remove(databasePath() + "-journal");
    ASSERT_TRUE(conn().isOpen());
    EXPECT_EQ(count("employee", "empl_code='LATER'"), 1);
}

TEST_F(RestoreFormTest, TheDatabaseCannotBeRestoredFromItself)
{
    if (conn().isServer())
        GTEST_SKIP() << "a database on a server is no file to pick";
    addLaterRow();
    // Choosing the live data folder offers the database file itself as the backup, which must be
    // refused.
    EXPECT_TRUE(restore(folder() + "data").startsWith(QStringLiteral("数据恢复错误")));
    EXPECT_EQ(count("employee", "empl_code='LATER'"), 1);
}

} // namespace
