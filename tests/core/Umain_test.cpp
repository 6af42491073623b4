/*
 * Tests the main window: menus, toolbar, status bar, startup loading, rights and the ways of
 * leaving the program. The MainWindow fixture builds a TfrmMain over a fresh test database. It
 * gives the window a screen width, a fixed clock and a login hook, so nothing opens a real login.
 * startAs swaps that hook for one that sets CurrentUser and PowUse, then calls FormShow, which
 * loads the catalogue and settings, applies the rights and fills the status bar. A PromptResponder
 * receives every prompt, so tests can script the answers and count what was asked. OnNextModal
 * acts on modal windows that the window opens and waits on.
 */
#include "core/FunctionPositions.h"
#include "core/Uabout.h"
#include "core/Ulogin.h"
#include "core/Umain.h"
#include "core/Upublic.h"
#include "platform/sys/IniFile.h"
#include "platform/sys/SingleInstance.h"
#include "platform/ui/EnterAsTab.h"
#include "tests/support/PromptResponder.h"
#include "tests/support/PromptTyping.h"
#include "tests/support/TestDb.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

using Kind = ui::PromptRequest::Kind;

// The question that every way of leaving the window asks; the exit tests match prompts against
// this text.
const QString kConfirmExit = QStringLiteral("确认退出系统?");

// Menu item names in position order, 1 to 38.
const QStringList kItemByPosition = {
    "N3",  "N7",  "N5",  "N6",  "N8",  "N9",  "N4",  "N10", "N11", "N12", "N13", "N14", "N15",
    "N16", "N17", "N18", "N31", "N32", "N53", "N54", "N52", "N33", "N34", "N35", "N36", "N38",
    "N37", "N39", "N41", "N21", "N42", "N44", "N20", "N43", "N45", "N57", "N46", "N47"};

// A toolbar button's object name and the function position whose right enables it. The same
// position also enables a menu item; for example, position 8 is kItemByPosition[7], "N10".
struct ToolbarFunction {
    const char* name;
    int position;
};
const ToolbarFunction kToolbarFunctions[] = {
    {"cmd_dyehair", 6}, {"cmd_marcel", 5}, {"cmd_employee", 1}, {"cmd_insider", 8},
    {"cmd_company", 18}, {"cmd_servelog", 16}, {"cmd_in", 21}, {"cmd_out", 22}};

// Builds a rights string of 38 '0' characters with '1' at each given 1-based position. For
// example, {11} sets index 10, which is the right of menu item N13.
QString rightsOnlyAt(std::initializer_list<int> positions)
{
    QString rights(38, u'0');
    for (int p : positions)
        rights[p - 1] = u'1';
    return rights;
}

// Grants all 38 positions.
const QString kAllRights(38, u'1');

// Acts on the next modal window once it is up. A window the action leaves
// open is closed (and fails the test) so nothing waits forever; the test
// asserts acted() so a window that never opened fails too.
class OnNextModal {
public:
    // The timer fires every 5 ms from whatever event loop is running, including the modal window's
    // own loop. The first tick that finds a modal widget stops the timer, so the action runs at
    // most once.
    explicit OnNextModal(std::function<void(QWidget*)> act)
    {
        QObject::connect(&timer_, &QTimer::timeout, [this, act = std::move(act)] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            timer_.stop();
            acted_ = true;
            // The action may destroy the window, for example a dialog deleted when it returns. The
            // QPointer then reads null, so the visibility check never touches a freed widget.
            QPointer<QWidget> guard(modal);
            act(modal);
            if (guard && guard->isVisible()) {
                ADD_FAILURE() << "the modal window was left open";
                guard->close();
            }
        });
        timer_.start(5);
    }
    bool acted() const { return acted_; }

private:
    QTimer timer_;
    bool acted_ = false;
};

// The main window over a fresh database, on a screen 1280 pixels wide, with
// a login that does nothing unless a test says otherwise.
class MainWindow : public TestDb {
protected:
    // Program-wide state is cleared before the window is built, because the constructor and
    // FormShow read and write globals such as CurrentUser and PowUse. The application name is
    // saved because the constructor overwrites it.
    void SetUp() override
    {
        TestDb::SetUp();
        ResetProgramState();
        savedTitle = QCoreApplication::applicationName();
        window = std::make_unique<TfrmMain>();
        window->setScreenWidth(1280);
        window->runLogin = [this] { ++logins; };
        // A fixed clock, so the login time in the status bar can be compared exactly.
        window->clock = [] { return QDateTime(QDate(2026, 2, 3), QTime(9, 5, 7)); };
    }
    void TearDown() override
    {
        // The window is destroyed first, while the database still exists. Then the name and the
        // global state are put back for the next test.
        window.reset();
        QCoreApplication::setApplicationName(savedTitle);
        ResetProgramState();
        TestDb::TearDown();
    }

    // FormShow with a login that grants these rights to this user.
    void startAs(const QString& user, const QString& rights)
    {
        // Captures by value because the hook runs later, inside FormShow, which then applies
        // PowUse to the menus and buttons.
        window->runLogin = [user, rights] {
            CurrentUser = user;
            PowUse = rights;
        };
        window->FormShow();
    }

    QAction* item(const QString& name) const { return window->findChild<QAction*>(name); }
    QToolButton* button(const QString& name) const { return window->findChild<QToolButton*>(name); }

    // Names of the function menu items and toolbar buttons that are enabled.
    QStringList enabledFunctions() const
    {
        // Menu items come first in position order, then buttons in kToolbarFunctions order, so
        // tests compare against lists built in that order.
        QStringList names;
        for (const QString& name : kItemByPosition)
            if (item(name)->isEnabled())
                names << name;
        for (const ToolbarFunction& f : kToolbarFunctions)
            if (button(f.name)->isEnabled())
                names << f.name;
        return names;
    }

    void expectCommandsWithoutPositionEnabled() const
    {
        // These commands have no position in the rights string, so they stay enabled whatever
        // rights the user holds.
        for (const char* name : {"N48", "N49", "N51", "X1"}) {
            ASSERT_NE(item(name), nullptr) << name;
            EXPECT_TRUE(item(name)->isEnabled()) << name;
        }
        EXPECT_TRUE(button("cmd_exit")->isEnabled());
    }

    // Stands in for every message box the window raises; tests script its answers and check its
    // count.
    testui::PromptResponder prompts;
    std::unique_ptr<TfrmMain> window;
    // Counts the runs of the fixture's default login hook.
    int logins = 0;
    QString savedTitle;
};

TEST(SingleInstanceAtStart, ASecondCopySaysSoAndStopsUntilTheFirstHasEnded)
{
    // The lock lives in a temporary folder, so a copy of the program running elsewhere cannot
    // interfere.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto first = std::make_unique<sys::SingleInstance>(QStringLiteral("lumivexa"), dir.path());
    testui::PromptResponder prompts;
    // The first copy takes the lock without any message.
    ASSERT_TRUE(TakeSingleInstance(*first));
    EXPECT_EQ(prompts.count(), 0);

    sys::SingleInstance second(QStringLiteral("lumivexa"), dir.path());
    // While the first copy still holds the lock, the second take shows one OK-only message and
    // fails.
    prompts.expect(Kind::Message, QStringLiteral("程序已经运行"));
    EXPECT_FALSE(TakeSingleInstance(second));
    prompts.verify();
    EXPECT_EQ(prompts.last().text, QStringLiteral("程序已经运行"));
    EXPECT_EQ(prompts.last().caption, QStringLiteral("提示"));
    EXPECT_EQ(prompts.last().buttons, ui::Buttons::Ok);

    // Destroying the first copy releases the lock, so the retry succeeds without a second message.
    first.reset();
    EXPECT_TRUE(TakeSingleInstance(second));
    EXPECT_EQ(prompts.count(), 1);
}

TEST(SingleInstanceAtStart, ALockThatCannotBeMadeDoesNotStopTheProgram)
{
    testui::PromptResponder prompts;
    // The lock cannot be created in a folder that does not exist. The take still succeeds, so the
    // program starts, and it stays silent.
    sys::SingleInstance lock(QStringLiteral("lumivexa"), QStringLiteral("/nonexistent/folder"));
    EXPECT_TRUE(TakeSingleInstance(lock));
    EXPECT_EQ(prompts.count(), 0);
}

TEST_F(MainWindow, MenusHoldTheFunctionsInOrder)
{
    struct Menu {
        QString title;
        QStringList items;
    };
    const QList<Menu> expected = {
        {"初始化设置[&C]", {"员工资料", "基本设置", "-", "服务项目设置", "服务项目流程", "-", "烫发项目设置", "染发项目设置"}},
        {"会员管理[&U]",
         {"会员卡类型", "会员资料", "-", "会员发卡", "会员补卡", "会员退卡", "-", "会员存款", "会员取款", "-",
          "会员密码修改", "会员预约时程", "-", "服务开单"}},
        {"货品管理[&G]",
         {"货品资料", "公司资料", "库存初始化", "库存查询", "-", "进货管理", "出货管理", "顾客退货", "退货厂商", "-",
          "出货统计", "出货排行-按货品", "出货排行-按客户"}},
        {"决策支持[&M]",
         {"个人业绩明细", "会员消费明细", "-", "会员消费排行-按会员", "会员消费排行-按项目", "-", "其它支出费用",
          "其它收入费用", "-", "薪金统计", "利润分析"}},
        {"系统管理[&S]", {"权限设置", "-", "数据备份", "数据恢复", "-", "访问主页", "帮助", "关于"}},
    };

    const QList<QAction*> top = window->menuBar()->actions();
    // Five menus plus the exit action, which sits directly in the menu bar and has no menu of its
    // own.
    ASSERT_EQ(top.size(), expected.size() + 1);
    for (int m = 0; m < expected.size(); ++m) {
        SCOPED_TRACE(expected[m].title.toStdString());
        EXPECT_EQ(top[m]->text(), expected[m].title);
        QMenu* menu = top[m]->menu<QMenu*>();
        ASSERT_NE(menu, nullptr);
        QStringList items;
        // Separators are recorded as "-" so the expected lists show where they fall.
        for (QAction* a : menu->actions())
            items << (a->isSeparator() ? QStringLiteral("-") : a->text());
        EXPECT_EQ(items, expected[m].items);
    }
    EXPECT_EQ(top.last(), item("X1"));
    EXPECT_EQ(top.last()->text(), "退出[&X]");
    EXPECT_EQ(top.last()->menu<QMenu*>(), nullptr);
}

TEST_F(MainWindow, MenuItemsAreNamedByPosition)
{
    const QStringList captions = {"员工资料", "基本设置", "服务项目设置", "会员资料", "会员退卡", "会员密码修改",
                                  "进货管理", "出货排行-按货品", "出货排行-按客户", "会员消费排行-按会员",
                                  "权限设置", "数据恢复"};
    const QStringList names = {"N3", "N7", "N5", "N10", "N13", "N16", "N52", "N38", "N37", "N21", "N57", "N47"};
    for (int i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i].toStdString());
        ASSERT_NE(item(names[i]), nullptr);
        EXPECT_EQ(item(names[i])->text(), captions[i]);
    }
    // menuItem(position) must return the item that kItemByPosition names for each of the 38
    // positions.
    for (int position = 1; position <= 38; ++position)
        EXPECT_EQ(window->menuItem(position), item(kItemByPosition[position - 1])) << position;
    EXPECT_EQ(item("N48")->text(), "访问主页");
    EXPECT_EQ(item("N49")->text(), "帮助");
    EXPECT_EQ(item("N51")->text(), "关于");
}

TEST_F(MainWindow, ToolbarButtonsLeftToRight)
{
    // Separators are recorded as "|". Every other action must be shown by a QToolButton, and its
    // name and caption are recorded together.
    auto* toolbar = window->findChild<QToolBar*>();
    ASSERT_NE(toolbar, nullptr);
    QStringList order;
    for (QAction* a : toolbar->actions()) {
        if (a->isSeparator()) {
            order << QStringLiteral("|");
            continue;
        }
        auto* b = qobject_cast<QToolButton*>(toolbar->widgetForAction(a));
        ASSERT_NE(b, nullptr);
        order << b->objectName() + u':' + b->text();
    }
    EXPECT_EQ(order, QStringList({"cmd_dyehair:染发项目", "cmd_marcel:烫发项目", "|", "cmd_employee:员工资料",
                                  "cmd_insider:会员资料", "cmd_company:公司资料", "|", "cmd_servelog:服务开单", "|",
                                  "cmd_in:进货输入", "cmd_out:出货输入", "|", "cmd_exit:退出"}));
}

TEST_F(MainWindow, CreationClearsTheUserAndSetsTheTitlesWithoutTouchingTheDatabase)
{
    // The fixture's window is destroyed first, so the constructor runs again against the state set
    // on the next two lines.
    window.reset();
    CurrentUser = QStringLiteral("former");
    QCoreApplication::setApplicationName(QStringLiteral("other"));

    window = std::make_unique<TfrmMain>();

    EXPECT_TRUE(CurrentUser.isEmpty());
    EXPECT_EQ(window->objectName(), "frmMain");
    EXPECT_EQ(window->windowTitle(), "霁岚专业美容美发管理系统");
    EXPECT_EQ(QCoreApplication::applicationName(), "霁岚专业美容美发管理系统");
    // Construction opens no query and loads no catalogue; that work waits for FormShow.
    EXPECT_FALSE(dataMod().TempQ.isActive());
    EXPECT_FALSE(dataMod().UserQ.isActive());
    EXPECT_EQ(MsgCatalogCount, 0);
}

// The desktop writes an application's own display name after every window's
// caption; the program sets none, so each window reads as its caption alone
// ("用户登录", "提示").
TEST_F(MainWindow, NoWindowCarriesTheProgramTitleAfterItsCaption)
{
    ASSERT_EQ(QCoreApplication::applicationName(), "霁岚专业美容美发管理系统");
    // When no display name is set, Qt returns the application name as the display name, so a
    // rename shows through. A display name set by the program would not follow the rename.
    QCoreApplication::setApplicationName(QStringLiteral("renamed"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("renamed"))
        << "a display name of its own was set";
}

TEST_F(MainWindow, CoversTheWorkingAreaAndCannotBeResized)
{
    // Minimum and maximum size both equal the available screen area, which fixes the window's
    // size.
    const QSize area = QGuiApplication::primaryScreen()->availableGeometry().size();
    EXPECT_EQ(window->minimumSize(), area);
    EXPECT_EQ(window->maximumSize(), area);
    EXPECT_TRUE(window->windowState().testFlag(Qt::WindowMaximized));
}

TEST_F(MainWindow, EnterMovesTheFocusInAnyWindowWhileTheMainWindowLives)
{
    // The Enter filter is a child of the main window, so it is destroyed along with the window.
    ASSERT_NE(window->EnterAsTab, nullptr);
    EXPECT_EQ(window->EnterAsTab->parent(), window.get());

    QDialog form;
    auto* layout = new QVBoxLayout(&form);
    auto* first = new QLineEdit(&form);
    auto* second = new QLineEdit(&form);
    layout->addWidget(first);
    layout->addWidget(second);
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    first->setFocus();
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), second);

    // Once the window is gone, so is the filter, and Enter leaves the focus where it was.
    window.reset();
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), first);
}

TEST_F(MainWindow, BackgroundPictureOnlyForScreensOf800And1024)
{
    struct Case {
        int width;
        const char* shown;  // nullptr: none
        QSize size;
    };
    // Only the exact widths 800 and 1024 choose a picture; 801 and 1280 show neither picture.
    const Case cases[] = {
        {800, "picture800", QSize(800, 555)},
        {1024, "picture1024", QSize(1024, 700)},
        {1280, nullptr, {}},
        {801, nullptr, {}},
    };
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const QWidget* area = window->centralWidget();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        window->setScreenWidth(c.width);
        for (const char* name : {"picture800", "picture1024"}) {
            auto* picture = window->findChild<QLabel*>(name);
            ASSERT_NE(picture, nullptr);
            // Each case checks both labels: only the named one may be visible.
            const bool shouldShow = c.shown && QString::fromLatin1(c.shown) == name;
            EXPECT_EQ(picture->isVisibleTo(window.get()), shouldShow) << name;
            if (shouldShow) {
                // Right below the toolbar, the whole picture in its own proportions.
                EXPECT_EQ(picture->geometry(), area->rect());
                // The pixmap fits inside the central area and keeps the picture's aspect ratio
                // within 0.01. It is either its natural size or scaled until it meets the area's
                // width or height.
                const QSize shown = picture->pixmap().size();
                EXPECT_LE(shown.width(), area->width());
                EXPECT_LE(shown.height(), area->height());
                EXPECT_NEAR(double(shown.width()) / shown.height(), double(c.size.width()) / c.size.height(), 0.01);
                EXPECT_TRUE(shown == c.size || shown.width() == area->width() || shown.height() == area->height());
            }
        }
    }
}

TEST_F(MainWindow, StatusPanelWidthsFollowTheScreenWidth)
{
    struct Case {
        int screen, first, others;
    };
    // In each case the first panel is 60 pixels wider than the other two, and the others equal
    // (screen − 60) / 3 rounded down. For 1280: 1220 / 3 gives 406, so the first panel is 466.
    for (const Case& c : {Case{1280, 466, 406}, Case{1366, 495, 435}, Case{800, 306, 246}}) {
        SCOPED_TRACE(c.screen);
        window->setScreenWidth(c.screen);
        // The widths are set when FormShow runs, so each case sets the screen width before
        // starting.
        startAs(QStringLiteral("admin"), kAllRights);
        EXPECT_EQ(window->statusPanel(0)->width(), c.first);
        EXPECT_EQ(window->statusPanel(1)->width(), c.others);
        EXPECT_EQ(window->statusPanel(2)->width(), c.others);
    }
}

TEST_F(MainWindow, StatusBarNamesTheUserAndTheLoginTime)
{
    // The spaces around the name are dropped in the status bar.
    startAs(QStringLiteral("  王丽 "), kAllRights);

    // The date in the program's one date form, whatever the desktop's locale.
    EXPECT_EQ(window->statusPanel(0)->text(), QStringLiteral("操作人员: 王丽  登录时间:2026-02-03 9:05:07"));
    EXPECT_EQ(window->statusPanel(1)->text(), HomePageLine());
    EXPECT_EQ(window->statusPanel(2)->text(), WelcomeLine());
    EXPECT_FALSE(HomePageLine().isEmpty());
    EXPECT_FALSE(WelcomeLine().isEmpty());
}

TEST_F(MainWindow, StartLoadsTheCatalogueAndShopSettings)
{
    // A catalogue row with null text; the count below includes only rows that have text, so this
    // row must not be loaded.
    exec(QStringLiteral("insert into charset (charno, gb) values ('3001', null)"));
    exec(QStringLiteral("update userinfo set gods_kind = '类别', sale_value = 15"));
    const int withText = count(QStringLiteral("charset"), QStringLiteral("gb is not null"));
    ASSERT_GT(withText, 0);

    startAs(QStringLiteral("admin"), kAllRights);

    EXPECT_EQ(MsgCatalogCount, withText);
    // Both halves of MsgCatalog hold one entry for each loaded row.
    ASSERT_EQ(MsgCatalog[0].size(), withText);
    ASSERT_EQ(MsgCatalog[1].size(), withText);
    EXPECT_EQ(GetMsgText(QStringLiteral("1016")), "确认删除?");
    EXPECT_EQ(GetMsgText(QStringLiteral("2009")), "美容");
    // The code inserted above with null text reads as "0000".
    EXPECT_EQ(GetMsgText(QStringLiteral("3001")), "0000");

    EXPECT_EQ(GoodsCodeCaption, "货品编码");
    EXPECT_EQ(GoodsNameCaption, "货品名称");
    EXPECT_EQ(GoodsSpecCaption, "规格");
    EXPECT_EQ(GoodsTypeCaption, "型号");
    EXPECT_EQ(GoodsKindCaption, "类别");
    EXPECT_EQ(SaleCommissionRate, 15);
    EXPECT_TRUE(dataMod().UserQ.isActive());
    // The shop settings query stays open on the first userinfo row.
    EXPECT_EQ(dataMod().UserQ.sqlText(), "select top 1 * from userinfo");
}

TEST_F(MainWindow, StartLoadsThePrintSettings)
{
    // The print settings come from system.ini in the test folder, under the billdata and pagesize
    // sections.
    sys::IniFile ini(folder() + QStringLiteral("system.ini"));
    ini.writeString(QStringLiteral("billdata"), QStringLiteral("company_name"), QStringLiteral("霁岚美发"));
    ini.writeString(QStringLiteral("billdata"), QStringLiteral("line_count"), QStringLiteral("12"));
    ini.writeString(QStringLiteral("pagesize"), QStringLiteral("page_type"), QStringLiteral("A4"));

    startAs(QStringLiteral("admin"), kAllRights);

    EXPECT_EQ(BillCompanyName, "霁岚美发");
    EXPECT_EQ(LinesPerPage, 12);
    EXPECT_EQ(PageType, "A4");
}

TEST_F(MainWindow, MissingCatalogueSkipsTheRestOfTheLoadingSilently)
{
    // With no catalogue table, loading stops before the shop settings and the status bar, without
    // any prompt. The rights are still applied: position 11 alone enables N13.
    exec(QStringLiteral("drop table charset"));

    startAs(QStringLiteral("clerk"), rightsOnlyAt({11}));

    EXPECT_EQ(prompts.count(), 0);
    EXPECT_EQ(MsgCatalogCount, 0);
    EXPECT_TRUE(GoodsCodeCaption.isEmpty());
    EXPECT_TRUE(window->statusPanel(0)->text().isEmpty());
    EXPECT_EQ(enabledFunctions(), QStringList{"N13"});
}

TEST_F(MainWindow, ShopSettingsWithoutARateKeepWhatWasReadAndSkipTheStatusBar)
{
    // A null rate ends the loading after the captions are read: the rate stays 0 and the first
    // status panel stays empty.
    exec(QStringLiteral("update userinfo set sale_value = null"));

    startAs(QStringLiteral("clerk"), rightsOnlyAt({11}));

    EXPECT_EQ(prompts.count(), 0);
    EXPECT_GT(MsgCatalogCount, 0);
    EXPECT_EQ(GoodsCodeCaption, "货品编码");
    EXPECT_EQ(SaleCommissionRate, 0);
    EXPECT_TRUE(window->statusPanel(0)->text().isEmpty());
    EXPECT_EQ(enabledFunctions(), QStringList{"N13"});
}

TEST_F(MainWindow, EmptyShopSettingsLeaveTheCaptionsEmpty)
{
    // With no userinfo row, the captions stay empty, but the catalogue and the rights still load.
    exec(QStringLiteral("delete from userinfo"));

    startAs(QStringLiteral("clerk"), rightsOnlyAt({11}));

    EXPECT_EQ(prompts.count(), 0);
    EXPECT_GT(MsgCatalogCount, 0);
    EXPECT_TRUE(GoodsNameCaption.isEmpty());
    EXPECT_EQ(enabledFunctions(), QStringList{"N13"});
}

TEST_F(MainWindow, StartRunsOnceAfterTheFirstShowFromTheEventLoop)
{
    window->show();
    EXPECT_EQ(logins, 0);  // queued: the window is up before the login opens
    QCoreApplication::processEvents();
    EXPECT_EQ(logins, 1);

    // Showing the window a second time does not queue the login again.
    window->hide();
    window->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(logins, 1);
}

TEST_F(MainWindow, LoginThroughTheLoginWindowDecidesTheRights)
{
    SKIP_ON_SERVER("the login window opens the database file");
    // This user holds only position 11, so N13 is the only function enabled after logging in.
    exec(QStringLiteral("insert into powers (user_id, password, pow_use) values (:u, :p, :r)"),
         {{"u", "clerk"}, {"p", "pw"}, {"r", rightsOnlyAt({11})}});
    TFrmLogin login;
    window->runLogin = [&login] {
        // The id is typed with spaces around it; the current user must come out as the trimmed
        // "clerk".
        testui::typeText(login.Edit1, QStringLiteral(" clerk "));
        testui::typeText(login.Edit2, QStringLiteral("pw"));
        QTest::mouseClick(login.cmd_ok, Qt::LeftButton);
    };

    window->FormShow();

    EXPECT_EQ(CurrentUser, "clerk");
    EXPECT_EQ(enabledFunctions(), QStringList{"N13"});
    expectCommandsWithoutPositionEnabled();
    EXPECT_TRUE(window->statusPanel(0)->text().startsWith(QStringLiteral("操作人员: clerk  登录时间:")));
}

TEST_F(MainWindow, EmptyRightsDisableEveryFunction)
{
    // An empty rights string refuses every position, though the commands without a position stay
    // enabled.
    startAs(QStringLiteral("clerk"), QString());
    EXPECT_TRUE(enabledFunctions().isEmpty());
    expectCommandsWithoutPositionEnabled();

    // A disabled button opens nothing: no prompt reaches the responder.
    QTest::mouseClick(button("cmd_insider"), Qt::LeftButton);
    EXPECT_EQ(prompts.count(), 0);
}

TEST_F(MainWindow, FullRightsEnableEveryFunction)
{
    startAs(QStringLiteral("admin"), kAllRights);
    // All 38 menu items plus all 8 toolbar buttons.
    EXPECT_EQ(enabledFunctions().size(), 38 + 8);
}

TEST_F(MainWindow, ShortRightsRefuseThePositionsBeyondTheirEnd)
{
    // Positions beyond the string's 10 characters are refused. Buttons at positions 6, 5, 1 and 8
    // fall inside the string; those at 18, 16, 21 and 22 do not.
    startAs(QStringLiteral("clerk"), QStringLiteral("1111111111"));
    QStringList expected = kItemByPosition.mid(0, 10);
    expected << "cmd_dyehair" << "cmd_marcel" << "cmd_employee" << "cmd_insider";
    EXPECT_EQ(enabledFunctions(), expected);
}

TEST_F(MainWindow, EachToolbarButtonFollowsTheRightOfItsPosition)
{
    for (const ToolbarFunction& f : kToolbarFunctions) {
        SCOPED_TRACE(f.name);
        // Sets the rights and calls applyRights directly, without FormShow. Each position must
        // enable exactly its menu item and the button that shares it.
        PowUse = rightsOnlyAt({f.position});
        window->applyRights();
        EXPECT_EQ(enabledFunctions(), QStringList({kItemByPosition[f.position - 1], QString::fromLatin1(f.name)}));
    }
}

TEST_F(MainWindow, CancelKeepsTheWindowOpenWhicheverWayTheUserLeaves)
{
    struct Way {
        const char* name;
        std::function<void()> leave;
    };
    // The menu item, the toolbar button and the window's own close all go through the same
    // confirmation.
    const Way ways[] = {
        {"退出[&X]", [this] { item("X1")->trigger(); }},
        {"toolbar 退出", [this] { QTest::mouseClick(button("cmd_exit"), Qt::LeftButton); }},
        {"close button", [this] { window->close(); }},
    };
    window->show();
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // Cancel keeps the window visible and Ok hides it. The window is shown again so the next
        // way starts from the same state.
        prompts.expect(Kind::Question, kConfirmExit, {ui::Answer::Cancel});
        way.leave();
        prompts.verify();
        EXPECT_TRUE(window->isVisible());
        const ui::PromptRequest asked = prompts.last();
        EXPECT_EQ(asked.text, kConfirmExit);
        EXPECT_EQ(asked.caption, "提示");
        EXPECT_EQ(asked.buttons, ui::Buttons::OkCancel);
        EXPECT_EQ(asked.icon, ui::Icon::Question);

        prompts.expect(Kind::Question, kConfirmExit, {ui::Answer::Ok});
        way.leave();
        prompts.verify();
        EXPECT_FALSE(window->isVisible());
        window->show();
    }
}

TEST_F(MainWindow, FormCloseQueryTellsWhetherTheUserLetsTheWindowClose)
{
    prompts.expect(Kind::Question, kConfirmExit, {ui::Answer::Cancel});
    EXPECT_FALSE(window->FormCloseQuery());
    prompts.expect(Kind::Question, kConfirmExit, {ui::Answer::Ok});
    EXPECT_TRUE(window->FormCloseQuery());
    prompts.verify();
}

TEST_F(MainWindow, FunctionWithoutAFormSaysItIsNotAvailable)
{
    startAs(QStringLiteral("admin"), kAllRights);
    for (int position = 1; position <= 38; ++position) {
        // Functions with a registered form open that form, so only the positions without one are
        // checked. Each shows a message naming its function, under the usual notice caption.
        if (HasForm(position))
            continue;
        SCOPED_TRACE(position);
        const QString function = FunctionAt(position).function;
        prompts.expect(Kind::Message, function);
        item(kItemByPosition[position - 1])->trigger();
        prompts.verify();
        EXPECT_EQ(prompts.last().caption, "提示");
    }
}

TEST_F(MainWindow, ToolbarButtonsOpenTheFunctionOfTheirPosition)
{
    startAs(QStringLiteral("admin"), kAllRights);
    const QStringList functions = {"染发项目设置", "烫发项目设置", "员工资料", "会员资料",
                                   "公司资料",     "服务开单",     "进货管理", "出货管理"};
    int i = 0;
    for (const ToolbarFunction& f : kToolbarFunctions) {
        // i advances before the skip, so functions[i] always matches the button at the same index.
        const QString function = functions[i++];
        if (HasForm(f.position))
            continue;
        SCOPED_TRACE(f.name);
        prompts.expect(Kind::Message, QStringLiteral("“%1”").arg(function));
        QTest::mouseClick(button(f.name), Qt::LeftButton);
        prompts.verify();
    }
}

TEST_F(MainWindow, RegisteredFormOpensModallyAndIsDestroyedAfter)
{
    constexpr int members = 8;  // 会员资料: menu N10 and toolbar cmd_insider
    int created = 0;
    QPointer<QDialog> last;
    // The factory counts creations and keeps a QPointer, so the test can tell that each form was
    // destroyed.
    RegisterForm(members, [&](QWidget* owner) {
        ++created;
        auto* form = new QDialog(owner);
        form->setObjectName(QStringLiteral("memberForm"));
        last = form;
        return form;
    });
    startAs(QStringLiteral("admin"), kAllRights);

    const std::function<void()> opens[] = {
        [this] { QTest::mouseClick(button("cmd_insider"), Qt::LeftButton); },
        [this] { item("N10")->trigger(); },
    };
    for (const auto& open : opens) {
        QString seen; // the form is gone once it returns: only its name is kept
        QWidget* owner = nullptr;
        OnNextModal closer([&](QWidget* modal) {
            seen = modal->objectName();
            owner = modal->parentWidget();
            // Rejecting the dialog ends its modal loop, so open() returns.
            qobject_cast<QDialog*>(modal)->reject();
        });
        open();
        ASSERT_TRUE(closer.acted());
        EXPECT_EQ(seen, "memberForm");
        EXPECT_EQ(owner, window.get());
        EXPECT_TRUE(last.isNull());  // destroyed when it returned
    }
    // Each opening creates a new form; none is reused.
    EXPECT_EQ(created, 2);
    EXPECT_EQ(window->findChild<QDialog*>(QStringLiteral("memberForm")), nullptr);
    EXPECT_EQ(prompts.count(), 0);
}

TEST_F(MainWindow, HomePageOpensTheProgramsAddress)
{
    startAs(QStringLiteral("clerk"), QString());
    // The answer Cancel stands for a browser that failed to open; the window adds no message of
    // its own.
    prompts.expect(Kind::OpenUrl, QStringLiteral("https://www.orbenta-salon.example/"), {ui::Answer::Cancel});
    item("N48")->trigger();
    prompts.verify();
    EXPECT_EQ(prompts.count(), 1);  // a missing browser is not reported
}

TEST_F(MainWindow, HelpDoesNothing)
{
    startAs(QStringLiteral("clerk"), QString());
    item("N49")->trigger();
    EXPECT_EQ(prompts.count(), 0);
    // Help opens no modal window.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(MainWindow, AboutOpensTheAboutBoxForAnyUserAndCloseReturns)
{
    startAs(QStringLiteral("clerk"), QString());
    QPointer<QWidget> about;
    QString line1, line2;
    OnNextModal closer([&](QWidget* modal) {
        about = modal;
        auto* box = qobject_cast<TfrmAbout*>(modal);
        ASSERT_NE(box, nullptr);
        line1 = box->Label1->text();
        line2 = box->Label2->text();
        // Clicking Label3 closes the box. Its two lines must equal the status bar's second and
        // third panels.
        QTest::mouseClick(box->Label3, Qt::LeftButton);
    });

    item("N51")->trigger();

    ASSERT_TRUE(closer.acted());
    EXPECT_EQ(line1, window->statusPanel(1)->text());
    EXPECT_EQ(line2, window->statusPanel(2)->text());
    EXPECT_TRUE(about.isNull());
    // The main window is enabled again after the box closes.
    EXPECT_TRUE(window->isEnabled());
}

} // namespace
