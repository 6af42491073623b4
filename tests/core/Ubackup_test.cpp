/*
 * Exercises the database backup form through its buttons, its folder prompt and its rights check,
 * on a test database with a responder that answers the form's prompts. Each test builds a fresh
 * form and picks a target folder, either through the browse prompt or by typing into DL. It then
 * presses the backup button and checks the message shown, the files left in a temporary folder,
 * and whether the copy reopens with the database key. The fixture seeds employee B1 before each
 * test. It also saves and restores the global AfterFileStep hook, because one test replaces it to
 * capture the folder between file steps.
 */
#include "core/Ubackup.h"

#include "tests/support/PromptResponder.h"
#include "tests/support/TestDb.h"

#include "core/DbConfig.h"
#include "core/Upublic.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Kind = ui::PromptRequest::Kind;

class BackupFormTest : public TestDb {
protected:
    void SetUp() override
    {
        TestDb::SetUp();
        ASSERT_TRUE(target.isValid());
        // Rights are granted up front so the form is usable; the rights test overrides PowAdd
        // itself after this.
        grantAllRights();
        exec("insert into employee (empl_code, empl_name) values ('B1', '备份前')");
        // Kept so TearDown can put the hook back; a test that assigns AfterFileStep would
        // otherwise leave its lambda, and the temporary folders it captures, running in later
        // tests.
        savedStep = AfterFileStep;
    }
    void TearDown() override
    {
        AfterFileStep = savedStep;
        TestDb::TearDown();
    }

    // Every test expects the copy under this one fixed name inside the chosen folder.
    QString backupPath() const { return QDir(target.path()).filePath(QStringLiteral("orbenta.db")); }

    // Chooses the folder through the 浏览 button, as a user would.
    static void chooseFolder(DatabaseFolderForm& f, const QString& folder)
    {
        testui::PromptResponder prompts;
        // Exactly one folder prompt is answered Ok with the given folder; the caption check ties
        // that prompt to the form's own label text.
        prompts.expect(Kind::Folder, {ui::Answer::Ok, folder});
        QTest::mouseClick(f.cmd_browse, Qt::LeftButton);
        EXPECT_EQ(prompts.last().caption, f.promptLabel->text());
    }
    // Presses 备份 and returns the message it showed.
    static QString backUp(TFrmBackUp& f)
    {
        testui::PromptResponder prompts;
        prompts.expect(Kind::Message);
        QTest::mouseClick(f.cmd_add, Qt::LeftButton);
        // An empty string when no message was raised, so last() is never read from an empty record
        // and callers comparing against a message simply fail.
        return prompts.count() ? prompts.last().text : QString();
    }
    // Employees of the keyed database file named, as a check that it opens.
    static int employeesIn(const QString& file, const QString& code)
    {
        db::Connection c;
        // Opening with the key is the check that the copy is a usable keyed database; the count is
        // 0 if the code is absent.
        c.open(file, databaseKey());
        return int(c.scalar(QStringLiteral("select count(*) from employee where empl_code=:c"), {{"c", code}}).toLongLong());
    }
    static QStringList filesIn(const QString& folder)
    {
        // Hidden files are listed too, so a hidden leftover would still show up; sorting by name
        // keeps comparisons with fixed lists stable.
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    static void copyFiles(const QString& from, const QString& to, const QString& except)
    {
        for (const QString& name : filesIn(from))
            if (name != except)
                QFile::copy(QDir(from).filePath(name), QDir(to).filePath(name));
    }

    // Removed with its contents when each test ends.
    QTemporaryDir target;
    std::function<void()> savedStep;
};

TEST_F(BackupFormTest, OpensWithTheNamedControls)
{
    TFrmBackUp f;
    EXPECT_EQ(f.objectName(), "FrmBackUp");
    EXPECT_EQ(f.windowTitle(), QStringLiteral("数据库备份"));
    EXPECT_EQ(f.promptLabel->text(), QStringLiteral("请选择备份路径"));
    EXPECT_EQ(f.cmd_add->text(), QStringLiteral("备份"));
    EXPECT_EQ(f.BitBtn1->text(), QStringLiteral("退出"));
    EXPECT_EQ(f.findChild<QComboBox*>("DC"), f.DC);
    EXPECT_EQ(f.findChild<QLineEdit*>("DL"), f.DL);
    // Equal minimum and maximum sizes mean the form cannot be resized.
    EXPECT_EQ(f.minimumSize(), f.maximumSize());
}

TEST_F(BackupFormTest, TheBackupButtonFollowsTheAddRightAtPosition37)
{
    // 36 ones then "01" puts '0' at position 37, so the button stays disabled although position 38
    // is '1'; 36 zeros then "1" puts '1' at 37 and enables it.
    PowAdd = QString(36, u'1') + "01";
    TFrmBackUp refused;
    EXPECT_FALSE(refused.cmd_add->isEnabled());
    PowAdd = QString(36, u'0') + "1";
    TFrmBackUp granted;
    EXPECT_TRUE(granted.cmd_add->isEnabled());
}

TEST_F(BackupFormTest, BackupWritesACopyThatOpensWithTheKey)
{
    TFrmBackUp f;
    chooseFolder(f, target.path());
    EXPECT_EQ(f.folder(), target.path());
    EXPECT_EQ(backUp(f), QStringLiteral("数据备份完毕"));
    ASSERT_TRUE(QFile::exists(backupPath()));
    EXPECT_EQ(employeesIn(backupPath(), "B1"), 1);
    // A single file after success: no temporary or side files are left beside the copy.
    EXPECT_EQ(filesIn(target.path()), QStringList{"orbenta.db"});
    // The connection was not disturbed.
    EXPECT_EQ(count("employee", "empl_code='B1'"), 1);
    // Depth 0 shows the backup left no transaction open on the shared connection.
    EXPECT_EQ(conn().transactionDepth(), 0);
}

TEST_F(BackupFormTest, BackingUpTwiceLeavesOneNewerCopy)
{
    TFrmBackUp f;
    chooseFolder(f, target.path());
    ASSERT_EQ(backUp(f), QStringLiteral("数据备份完毕"));
    exec("insert into employee (empl_code, empl_name) values ('B2', '第二次')");
    ASSERT_EQ(backUp(f), QStringLiteral("数据备份完毕"));
    // The second backup replaces the first rather than adding a file, and B2 proves the remaining
    // copy is the newer one.
    EXPECT_EQ(filesIn(target.path()), QStringList{"orbenta.db"});
    EXPECT_EQ(employeesIn(backupPath(), "B2"), 1);
}

TEST_F(BackupFormTest, NoBackupWhileAWriteIsInProgress)
{
    TFrmBackUp f;
    chooseFolder(f, target.path());
    // An open transaction with an uncommitted insert on the shared connection; the backup must
    // refuse, write nothing, and not roll back the pending row, which the commit afterwards
    // proves.
    db::Transaction writing(conn());
    exec("insert into employee (empl_code, empl_name) values ('B3', '未提交')");
    const QString shown = backUp(f);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("数据备份错误"))) << shown.toStdString();
    EXPECT_TRUE(filesIn(target.path()).isEmpty());
    writing.commit();
    EXPECT_EQ(count("employee", "empl_code='B3'"), 1);
}

TEST_F(BackupFormTest, TheDatabasesOwnFolderIsRefusedAndTheDatabaseKeepsWorking)
{
    if (conn().isServer())
        GTEST_SKIP() << "a database on a server has no folder of its own";
    TFrmBackUp f;
    // The folder that holds the live database is refused; its only file stays, and after closing
    // the connection that file still opens and holds the row written after the refusal.
    f.DL->setText(QDir::toNativeSeparators(folder() + "data"));
    const QString shown = backUp(f);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("数据备份错误"))) << shown.toStdString();
    EXPECT_EQ(filesIn(folder() + "data"), QStringList{"orbenta.db"});
    exec("insert into employee (empl_code, empl_name) values ('B4', '之后')");
    conn().close();
    EXPECT_EQ(employeesIn(databasePath(), "B4"), 1);
}

TEST_F(BackupFormTest, AFolderThatDoesNotExistIsReported)
{
    TFrmBackUp f;
    f.DL->setText(QDir(target.path()).filePath("missing"));
    EXPECT_TRUE(backUp(f).startsWith(QStringLiteral("数据备份错误")));
    // A missing folder is reported, not created.
    EXPECT_FALSE(QDir(target.path()).exists("missing"));
}

TEST_F(BackupFormTest, AnEarlierBackupStaysWhenTheNewCopyFails)
{
    if (conn().isServer())
        GTEST_SKIP() << "damages the database file";
    TFrmBackUp f;
    chooseFolder(f, target.path());
    ASSERT_EQ(backUp(f), QStringLiteral("数据备份完毕"));
    // A database that no longer opens with the key cannot make a backup.
    conn().close();
    {
        // Truncating the live file makes the source unreadable; the earlier copy must survive
        // intact and no partial file may remain beside it.
        QFile damaged(databasePath());
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write("not a database");
    }
    EXPECT_TRUE(backUp(f).startsWith(QStringLiteral("数据备份错误")));
    EXPECT_EQ(employeesIn(backupPath(), "B1"), 1);
    EXPECT_EQ(filesIn(target.path()), QStringList{"orbenta.db"});
}

TEST_F(BackupFormTest, TheBackupHoldsEveryRowOfEveryTableAsTheDatabaseDoes)
{
    addSampleData();
    TFrmBackUp f;
    chooseFolder(f, target.path());
    ASSERT_EQ(backUp(f), QStringLiteral("数据备份完毕"));
    EXPECT_EQ(filesIn(target.path()), QStringList{"orbenta.db"});

    db::Connection backup;
    backup.open(backupPath(), databaseKey());
    QStringList tables = conn().tableNames();
    QStringList theirs = backup.tableNames();
    // The file engine's own table of row number counters.
    tables.removeAll(QStringLiteral("sqlite_sequence"));
    theirs.removeAll(QStringLiteral("sqlite_sequence"));
    tables.sort();
    theirs.sort();
    EXPECT_EQ(theirs.join(u' ').toStdString(), tables.join(u' ').toStdString());
    // The sample database is expected to hold exactly 24 tables besides the engine's own.
    ASSERT_EQ(tables.size(), 24);
    for (const QString& table : tables) {
        SCOPED_TRACE(table.toStdString());
        // Every row with its own row number and every value, in either database.
        const QString rows = QStringLiteral("select rowid, * from %1 order by rowid").arg(table);
        db::Statement mine(conn(), rows);
        db::Statement copied(backup, rows);
        ASSERT_EQ(copied.columnCount(), mine.columnCount());
        int n = 0;
        while (mine.step()) {
            ASSERT_TRUE(copied.step()) << "row " << n << " missing";
            for (int c = 0; c < mine.columnCount(); ++c)
                EXPECT_EQ(copied.value(c).toString(), mine.value(c).toString()) << mine.columnName(c).toStdString();
            ++n;
        }
        // Together with the missing-row check above, the rows must match in both directions and in
        // rowid order.
        EXPECT_FALSE(copied.step()) << "rows added";
    }
    // It is the program's database, and new rows are numbered after the copied ones.
    const qlonglong last = backup.scalar(QStringLiteral("select max(in_id) from insider")).toLongLong();
    ASSERT_GT(last, 0);
    backup.execute(QStringLiteral("insert into insider (insi_code) values ('NEW')"));
    // The copy keeps its autoincrement state: if the largest in_id were 40, the next insert must
    // get 41.
    EXPECT_EQ(backup.scalar(QStringLiteral("select in_id from insider where insi_code='NEW'")).toLongLong(), last + 1);
}

TEST_F(BackupFormTest, ADepositSavedElsewhereDuringTheBackupIsInItWholeOrNotAtAll)
{
    if (!conn().isServer())
        GTEST_SKIP() << "needs a server: a file is copied whole while it is locked against writes";
    addSampleData();
    const QString member = scalar("select insi_code from insider order by in_id limit 1").toString();
    ASSERT_FALSE(member.isEmpty());
    const QString balance = QStringLiteral("select coalesce(rest_point,0) from insider where insi_code=:c");
    const QString deposits = QStringLiteral("select count(*) from insifee where bill_no like 'SNAP%'");
    const double before = scalar(balance, {{"c", member}}).toDouble();
    // Another desk saves a deposit, its ledger row and the member's new
    // balance, every time the backup has copied more rows: between the
    // tables it reads.
    db::Connection other;
    openOther(other);
    int saved = 0;
    // The callback receives progress as (done, total); the call with done 0 is skipped, and each
    // later call commits a deposit on a second connection, an insifee row plus one point on the
    // member's balance. Live data must get every save; in the copy, balance minus before must
    // equal its deposit count, so ledger and balance come from one moment. Zero deposits means the
    // copy shows the database as it was at the start, e.g. saved 3 leaves 3 SNAP rows live and 0
    // in the copy.
    BackupDatabase(target.path(), [&](qint64 done, qint64) {
        if (done == 0)
            return;
        ++saved;
        db::Transaction deposit(other);
        other.execute(QStringLiteral("insert into insifee (insi_code, bill_no, bill_date, serv_fee, gath_type)"
                                     " values (:c, :no, '2026-02-03 09:05:07', 1, 'savemoney')"),
                      {{"c", member}, {"no", QStringLiteral("SNAP%1").arg(saved)}});
        other.execute(QStringLiteral("update insider set rest_point=coalesce(rest_point,0)+1 where insi_code=:c"),
                      {{"c", member}});
        deposit.commit();
    });
    // More than one save proves deposits landed while the backup was still in progress.
    ASSERT_GT(saved, 1);
    EXPECT_EQ(scalar(deposits).toInt(), saved) << "the other desk's saves were not held up";

    db::Connection backup;
    backup.open(backupPath(), databaseKey());
    const int inBackup = backup.scalar(deposits).toInt();
    EXPECT_EQ(backup.scalar(balance, {{"c", member}}).toDouble(), before + inBackup)
        << "ledger rows and balance from different moments";
    EXPECT_EQ(inBackup, 0) << "the backup is the database as it was when it began";
}

TEST_F(BackupFormTest, ABackupThatCannotTakeItsPlaceIsReportedInChinese)
{
    // A folder of the backup's name holds the place the copy would take.
    ASSERT_TRUE(QDir(target.path()).mkpath(QStringLiteral("orbenta.db/kept")));
    TFrmBackUp f;
    chooseFolder(f, target.path());
    const QString shown = backUp(f);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("数据备份错误"))) << shown.toStdString();
    // The words before the file's path, which may be spelt in any letters.
    const QString words = shown.left(shown.lastIndexOf(QDir::toNativeSeparators(backupPath())));
    EXPECT_FALSE(words.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << shown.toStdString();
    // The blocking folder and its contents are left untouched.
    EXPECT_TRUE(QDir(backupPath()).exists(QStringLiteral("kept")));
}

TEST_F(BackupFormTest, WhatAnInterruptedBackupLeftGoesAtTheNextBackupAndNothingElse)
{
    TFrmBackUp f;
    chooseFolder(f, target.path());
    // What a crash at each step would leave in the folder, kept aside.
    QTemporaryDir crashed;
    // After each file step, every file except the final copy is copied aside; because QFile::copy
    // will not overwrite, the first version of each leftover name is kept.
    AfterFileStep = [&] { copyFiles(target.path(), crashed.path(), "orbenta.db"); };
    ASSERT_EQ(backUp(f), QStringLiteral("数据备份完毕"));
    AfterFileStep = [] {};
    // The captured leftovers are restored, then the decoys below are added with names close to,
    // but not matching, what a backup leaves.
    copyFiles(crashed.path(), target.path(), QString());
    const QStringList others{"orbenta.db.bak", "orbenta.db.copying.tmp", "orbenta.db.copying.ABCDEF.tmp.txt",
                             "other.db.copying.ABCDEF.tmp", "orbenta.db.ABCDEF"};
    for (const QString& name : others) {
        QFile file(QDir(target.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // More files than the decoys plus the copy means at least one leftover was captured; otherwise
    // the test would prove nothing.
    ASSERT_GT(filesIn(target.path()).size(), others.size() + 1) << "no copy was left";

    ASSERT_EQ(backUp(f), QStringLiteral("数据备份完毕"));
    QStringList expected = others;
    expected << "orbenta.db";
    expected.sort();
    // The next backup removes only the leftovers: every decoy survives, beside the single fresh
    // copy.
    EXPECT_EQ(filesIn(target.path()), expected);
    EXPECT_EQ(employeesIn(backupPath(), "B1"), 1);
}

TEST_F(BackupFormTest, ChoosingADriveShowsItsRootInTheFolderBox)
{
    TFrmBackUp f;
    ASSERT_GT(f.DC->count(), 0);
    f.DL->setText(target.path());
    f.DC->setCurrentIndex(0);
    f.DCChange();
    // Choosing a drive sets the folder box to that drive item's text, replacing the typed folder.
    EXPECT_EQ(f.DL->text(), f.DC->itemText(0));
}

TEST_F(BackupFormTest, CancellingTheFolderChoiceKeepsTheFolder)
{
    TFrmBackUp f;
    f.DL->setText(target.path());
    testui::PromptResponder prompts;
    prompts.expect(Kind::Folder, {ui::Answer::Cancel});
    QTest::mouseClick(f.cmd_browse, Qt::LeftButton);
    // A cancelled prompt leaves DL as it was.
    EXPECT_EQ(f.DL->text(), target.path());
}

TEST_F(BackupFormTest, ExitClosesTheForm)
{
    TFrmBackUp f;
    f.show();
    QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
    // The exit button hides the shown form.
    EXPECT_FALSE(f.isVisible());
}

} // namespace
