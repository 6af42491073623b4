/*
 * Drives the card-level form through its widgets against a test database, then checks both the
 * boxes and the cardtype rows. Each test starts from an emptied cardtype table with all rights
 * granted. Most tests then store five levels and construct TFrmCardType, whose constructor reads
 * the table and completes it when it finds fewer than five rows. Edit must be clicked before any
 * box takes typing, and save or cancel returns the form to its null mode. Checks read the table
 * back through stored and keysInTableOrder, so they see what the form committed rather than what
 * it shows.
 */
#include "tests/members/FormDriving_test.h"
#include "tests/support/TestDb.h"

#include "tests/support/PromptResponder.h"
#include "tests/support/PromptTyping.h"
#include "core/Upublic.h"
#include "members/Ucardtype.h"
#include "platform/ui/EnterAsTab.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class CardTypeTest : public TestDb {
protected:
    void SetUp() override
    {
        TestDb::SetUp();
        // Emptying cardtype lets each test choose an empty, short or full table, and the form's
        // constructor acts on how many rows it finds.
        exec("delete from cardtype");
        grantAllRights();
    }

    // Five stored levels, as a salon would have set them up.
    void storeFiveLevels()
    {
        // These rows use the same list_no values and discounts that the form writes into an empty
        // table, but non-zero thresholds, deposits and names, so a test can tell kept values from
        // defaults.
        exec("insert into cardtype (card_type, type_note, insi_tota, foregift, rebate, list_no) values "
             "('class_a', '普通卡', 0, 0, 100, 1), ('class_b', '银卡', 1000, 100, 95, 2), "
             "('class_c', '金卡', 3000, 200, 90, 3), ('class_d', '白金卡', 6000, 300, 85, 4), "
             "('class_e', '钻石卡', 10000, 500, 80, 5)");
    }
    QVariant stored(const QString& key, const QString& column)
    {
        // The column name is pasted into the SQL text while the key is bound, so only fixed column
        // names from the tests belong here.
        return scalar(QStringLiteral("select %1 from cardtype where card_type = :k").arg(column), {{"k", key}});
    }
    // card_type of every row in table order.
    QStringList keysInTableOrder()
    {
        QStringList keys;
        // count is re-read on each pass, and with five rows the offsets run 0 to 4, so the list
        // follows physical row order rather than list_no.
        for (int n = 1; n <= count("cardtype"); ++n)
            keys << scalar(QStringLiteral("select card_type from cardtype order by rowid limit 1 offset %1").arg(n - 1))
                        .toString();
        return keys;
    }

    static void click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    static void clearAndType(QLineEdit* box, const QString& text)
    {
        // Ctrl+A then Backspace empties the box through key events, so the box's validator and
        // length limit judge the new text as they would a user's, and empty text leaves it blank.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Backspace);
        testui::typeText(box, text);
    }
};

// Level n's key is kKeys[n - 1], so level 3 is class_c.
const QStringList kKeys{"class_a", "class_b", "class_c", "class_d", "class_e"};

} // namespace

TEST_F(CardTypeTest, EmptyTableGetsTheFiveLevelsWithTheirNumbers)
{
    // Constructing the form on an empty table is what inserts the five rows; no button is clicked.
    TFrmCardType f;
    EXPECT_EQ(keysInTableOrder(), kKeys);
    const QStringList discounts{"100", "95", "90", "85", "80"};
    for (int level = 1; level <= 5; ++level) {
        SCOPED_TRACE(level);
        EXPECT_EQ(f.level(level).name->text(), "");
        // The defaults are a blank name, threshold and deposit 0, and a discount that starts at
        // 100 and drops by 5 per level.
        EXPECT_EQ(f.level(level).threshold->text(), "0");
        EXPECT_EQ(f.level(level).deposit->text(), "0");
        EXPECT_EQ(f.level(level).discount->text(), discounts[level - 1]);
        EXPECT_EQ(stored(kKeys[level - 1], "list_no").toInt(), level);
    }
}

TEST_F(CardTypeTest, ControlsCarryTheirNames)
{
    TFrmCardType f;
    EXPECT_EQ(f.objectName(), "FrmCardType");
    EXPECT_EQ(f.level(1).name, f.findChild<QLineEdit*>("Edit1"));
    EXPECT_EQ(f.level(5).name, f.findChild<QLineEdit*>("Edit5"));
    // After the name, each level has three numbered boxes: level n's threshold, deposit and
    // discount are MaskEdit 3n-2, 3n-1 and 3n. Level 2 gets 4 and 5, and level 5's discount is 15.
    EXPECT_EQ(f.level(2).threshold, f.findChild<QLineEdit*>("MaskEdit4"));
    EXPECT_EQ(f.level(2).deposit, f.findChild<QLineEdit*>("MaskEdit5"));
    EXPECT_EQ(f.level(5).discount, f.findChild<QLineEdit*>("MaskEdit15"));
    // Without add or delete buttons, the set of levels stays fixed at five.
    EXPECT_EQ(f.findChild<QPushButton*>("cmd_add"), nullptr);
    EXPECT_EQ(f.findChild<QPushButton*>("cmd_dele"), nullptr);
}

TEST_F(CardTypeTest, AShortTableIsCompletedInLevelOrderKeepingItsLevels)
{
    // The rows arrive out of level order and without list_no, with class_c before class_a.
    exec("insert into cardtype (card_type, type_note, insi_tota, foregift, rebate) values "
         "('class_c', '金卡', 3000, 200, 88), ('class_a', '普通卡', 0, 0, 100)");
    TFrmCardType f;
    EXPECT_EQ(count("cardtype"), 5);
    // Although class_c was stored first, the rows now sit in level order, so the missing three
    // were not simply appended.
    EXPECT_EQ(keysInTableOrder(), kKeys);
    for (int level = 1; level <= 5; ++level)
        EXPECT_EQ(stored(kKeys[level - 1], "list_no").toInt(), level);
    EXPECT_EQ(stored("class_c", "type_note").toString(), "金卡");
    // The stored 88 survives where a fresh row would get 90, while class_b, which was missing,
    // gets the default 95.
    EXPECT_EQ(stored("class_c", "rebate").toInt(), 88);
    EXPECT_EQ(stored("class_b", "rebate").toInt(), 95);
    EXPECT_EQ(f.level(3).name->text(), "金卡");
    EXPECT_EQ(f.level(3).threshold->text(), "3000");
    EXPECT_EQ(f.level(3).deposit->text(), "200");
    EXPECT_EQ(f.level(1).name->text(), "普通卡");
    EXPECT_EQ(f.level(2).discount->text(), "95");
}

TEST_F(CardTypeTest, AFullTableIsLeftAsItIs)
{
    storeFiveLevels();
    // A short table gets its list_no values filled in, but here class_e's stays null, so a table
    // with five rows is not rewritten.
    exec("update cardtype set list_no = null where card_type = 'class_e'");
    TFrmCardType f;
    EXPECT_EQ(count("cardtype"), 5);
    EXPECT_TRUE(stored("class_e", "list_no").isNull());
    EXPECT_EQ(f.level(4).name->text(), "白金卡");
    EXPECT_EQ(f.level(4).threshold->text(), "6000");
}

TEST_F(CardTypeTest, SaveWritesEveryLevelAndKeepsBlankAmounts)
{
    storeFiveLevels();
    TFrmCardType f;
    click(f.controls().cmd_edit);
    ASSERT_EQ(f.mode(), FormMode::Edit);
    // Emptying a name stores an empty type_note, while emptying a threshold does not store zero.
    clearAndType(f.level(1).name, "");
    clearAndType(f.level(2).name, "银卡会员");
    clearAndType(f.level(2).threshold, "");
    clearAndType(f.level(2).deposit, "150");
    clearAndType(f.level(3).discount, "75");
    click(f.controls().cmd_save);

    EXPECT_EQ(f.mode(), FormMode::Null);
    EXPECT_TRUE(stored("class_a", "type_note").toString().isEmpty());
    EXPECT_EQ(stored("class_b", "type_note").toString(), "银卡会员");
    EXPECT_DOUBLE_EQ(stored("class_b", "insi_tota").toDouble(), 1000) << "a blank threshold keeps the stored one";
    EXPECT_DOUBLE_EQ(stored("class_b", "foregift").toDouble(), 150);
    EXPECT_EQ(stored("class_c", "rebate").toInt(), 75);
    // Levels never touched are written back as they were stored.
    EXPECT_EQ(stored("class_e", "type_note").toString(), "钻石卡");
    EXPECT_DOUBLE_EQ(stored("class_e", "insi_tota").toDouble(), 10000);
}

TEST_F(CardTypeTest, EditPutsTheFocusInTheFirstBoxSoEachTypedValueLandsInItsBox)
{
    // EnterAsTab turns Return into a move to the next box, so the four values land in level 1's
    // boxes only if edit put the focus on level 1's name.
    ui::EnterAsTab enterAsTab; // as in the program
    storeFiveLevels();
    TFrmCardType f;
    formtest::show(f);
    click(f.controls().cmd_edit);
    // The values go to name, threshold, deposit and discount, in that order.
    for (const char* value : {"会员卡", "100", "300", "98"}) {
        testui::typeAtFocus(value);
        testui::pressAtFocus(Qt::Key_Return);
    }
    click(f.controls().cmd_save);

    EXPECT_EQ(stored("class_a", "type_note").toString(), "会员卡");
    EXPECT_DOUBLE_EQ(stored("class_a", "insi_tota").toDouble(), 100);
    EXPECT_DOUBLE_EQ(stored("class_a", "foregift").toDouble(), 300);
    EXPECT_EQ(stored("class_a", "rebate").toInt(), 98);
    // After the fourth Return the focus has moved on, but nothing more is typed, so level 2 must
    // be unchanged.
    EXPECT_EQ(stored("class_b", "type_note").toString(), "银卡");
}

TEST_F(CardTypeTest, EnterOnTheSaveButtonReachedFromTheLastBoxSavesTheLevels)
{
    ui::EnterAsTab enterAsTab; // as in the program
    storeFiveLevels();
    TFrmCardType f;
    formtest::show(f);
    click(f.controls().cmd_edit);
    // selectAll makes the typed 75 replace the stored 80; appended to it, the keys would be
    // refused by the two-digit limit.
    f.level(5).discount->setFocus();
    f.level(5).discount->selectAll();
    testui::typeAtFocus("75");
    testui::pressAtFocus(Qt::Key_Return);
    // Return from the last box moves to save rather than wrapping round to level 1, and a second
    // Return on the focused button saves.
    ASSERT_EQ(QApplication::focusWidget(), f.controls().cmd_save);
    testui::pressAtFocus(Qt::Key_Return);

    EXPECT_EQ(f.mode(), FormMode::Null);
    EXPECT_EQ(stored("class_e", "rebate").toInt(), 75);
}

TEST_F(CardTypeTest, DiscountBoxesHoldOneHundredOnlyOnLevelOne)
{
    TFrmCardType f;
    click(f.controls().cmd_edit);
    // Level 1 takes three digits so it can hold 100, while levels 2 to 5 take two, so typing 100
    // there leaves 10.
    clearAndType(f.level(1).discount, "100");
    EXPECT_EQ(f.level(1).discount->text(), "100");
    for (int level = 2; level <= 5; ++level) {
        clearAndType(f.level(level).discount, "100");
        EXPECT_EQ(f.level(level).discount->text(), "10") << level;
    }
    // Thresholds take six digits, so the seventh keystroke is refused. The deposit box refuses
    // letters and the point, so 12a.5 becomes 125.
    clearAndType(f.level(1).threshold, "1234567");
    EXPECT_EQ(f.level(1).threshold->text(), "123456");
    clearAndType(f.level(1).deposit, "12a.5");
    EXPECT_EQ(f.level(1).deposit->text(), "125");
    click(f.controls().cmd_save);
    EXPECT_EQ(stored("class_a", "rebate").toInt(), 100);
    // The cut value is what gets saved: class_b stores 10, not 100.
    EXPECT_EQ(stored("class_b", "rebate").toInt(), 10);
    EXPECT_DOUBLE_EQ(stored("class_a", "insi_tota").toDouble(), 123456);
}

TEST_F(CardTypeTest, AStoredValueLongerThanTheBoxSurvivesASave)
{
    storeFiveLevels();
    // class_b gets a seven-digit threshold and a three-digit discount, both longer than its boxes
    // accept from typing.
    exec("update cardtype set insi_tota = 1234567, rebate = 100 where card_type = 'class_b'");
    TFrmCardType f;
    click(f.controls().cmd_edit);
    // Edit then save with no typing writes the loaded values back whole, so the box limits bind
    // keystrokes only, not values read from the table.
    click(f.controls().cmd_save);
    EXPECT_DOUBLE_EQ(stored("class_b", "insi_tota").toDouble(), 1234567);
    EXPECT_EQ(stored("class_b", "rebate").toInt(), 100);
}

TEST_F(CardTypeTest, ANameTakesNoMoreThanAMembersRecordKeepsOfIt)
{
    storeFiveLevels();
    const QString longName = QStringLiteral("贵宾").repeated(11); // 22 characters
    exec("update cardtype set type_note=:n where card_type='class_e'", {{"n", longName}});
    TFrmCardType f;
    EXPECT_EQ(f.level(5).name->text(), longName) << "a name stored before shows whole";
    click(f.controls().cmd_edit);
    clearAndType(f.level(2).name, QStringLiteral("至尊").repeated(11));
    // Typing 22 characters leaves 20, so the name box holds at most 20.
    EXPECT_EQ(f.level(2).name->text(), QStringLiteral("至尊").repeated(10));
    click(f.controls().cmd_save);
    EXPECT_EQ(f.mode(), FormMode::Null);
    EXPECT_EQ(stored("class_b", "type_note").toString(), QStringLiteral("至尊").repeated(10));
    // class_e was never retyped, so its 22-character name is written back as loaded.
    EXPECT_EQ(stored("class_e", "type_note").toString(), longName);
}

TEST_F(CardTypeTest, ModesEnableTheirButtonsAndTheLevels)
{
    TFrmCardType f;
    const auto& c = f.controls();
    EXPECT_TRUE(c.cmd_edit->isEnabled());
    EXPECT_FALSE(c.cmd_save->isEnabled());
    EXPECT_FALSE(c.cmd_canc->isEnabled());
    EXPECT_TRUE(c.cmd_exit->isEnabled());
    // The level boxes sit in one group that is enabled only in edit mode, and exit is enabled only
    // outside it.
    EXPECT_FALSE(f.levelGroup()->isEnabled());
    click(c.cmd_edit);
    EXPECT_FALSE(c.cmd_edit->isEnabled());
    EXPECT_TRUE(c.cmd_save->isEnabled());
    EXPECT_TRUE(c.cmd_canc->isEnabled());
    EXPECT_FALSE(c.cmd_exit->isEnabled());
    EXPECT_TRUE(f.levelGroup()->isEnabled());
}

TEST_F(CardTypeTest, WithoutTheEditRightTheLevelsCannotBeEdited)
{
    // PowEdit replaces the granted rights with a string whose only 0 is in its seventh place, and
    // that alone turns editing off.
    PowEdit = QStringLiteral("1111110111");
    TFrmCardType f;
    EXPECT_FALSE(f.controls().cmd_edit->isEnabled());
    // Clicking the disabled button does nothing, so the mode stays null.
    click(f.controls().cmd_edit);
    EXPECT_EQ(f.mode(), FormMode::Null);
    EXPECT_FALSE(f.levelGroup()->isEnabled());
    EXPECT_EQ(f.level(2).discount->text(), "95") << "the levels are shown all the same";
}

TEST_F(CardTypeTest, AFailureDuringTheSaveChangesNoLevel)
{
    storeFiveLevels();
    // From here on, updates of class_c fail with the message x, in the middle of a save that
    // writes all five levels.
    refuseChanges("t", "update", "cardtype", "x", "new.card_type='class_c'");
    TFrmCardType f;
    click(f.controls().cmd_edit);
    for (int level = 1; level <= 5; ++level)
        clearAndType(f.level(level).name, QStringLiteral("新%1").arg(level));
    clearAndType(f.level(1).threshold, "50");
    testui::PromptResponder prompts;
    // The failure surfaces as an error prompt that carries the database's message.
    prompts.expect(testui::PromptResponder::Kind::Error, "x");
    click(f.controls().cmd_save);

    EXPECT_EQ(f.mode(), FormMode::Edit);
    // No new name reached any row, including the four levels other than class_c, and class_a's
    // threshold is still 0, so the whole save is undone together.
    EXPECT_EQ(count("cardtype", "type_note like '新%'"), 0);
    EXPECT_DOUBLE_EQ(stored("class_a", "insi_tota").toDouble(), 0);
    EXPECT_EQ(f.level(1).name->text(), "新1") << "the typing stays for another try";

    // Once the refusal is lifted, the same typing, still in the boxes, saves in full and adds no
    // row.
    allowChanges("t");
    click(f.controls().cmd_save);
    EXPECT_EQ(f.mode(), FormMode::Null);
    EXPECT_EQ(count("cardtype", "type_note like '新%'"), 5);
    EXPECT_EQ(count("cardtype"), 5);
    EXPECT_DOUBLE_EQ(stored("class_a", "insi_tota").toDouble(), 50);
}

TEST_F(CardTypeTest, CancelWritesNothingAndKeepsTheTyping)
{
    storeFiveLevels();
    TFrmCardType f;
    click(f.controls().cmd_edit);
    clearAndType(f.level(4).name, "改名");
    click(f.controls().cmd_canc);
    EXPECT_EQ(f.mode(), FormMode::Null);
    // The stored name is untouched while the box still shows 改名, so cancel does not reload the
    // boxes.
    EXPECT_EQ(stored("class_d", "type_note").toString(), "白金卡");
    EXPECT_EQ(f.level(4).name->text(), "改名");
}

TEST_F(CardTypeTest, ClosesWhileEditingWithoutSaving)
{
    storeFiveLevels();
    TFrmCardType f;
    f.show();
    click(f.controls().cmd_edit);
    clearAndType(f.level(1).name, "x");
    // close succeeds in edit mode and drops the typing without saving it.
    EXPECT_TRUE(f.close());
    EXPECT_EQ(stored("class_a", "type_note").toString(), "普通卡");
}
