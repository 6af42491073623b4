/*
 * Exercises the six card-operation forms (issue, replace, return, deposit, withdraw, password)
 * against the fixture's members, driving each through pick, start, fill, save and cancel and then
 * reading the insider and insifee tables. Every test keeps the same order: pick a member, start an
 * operation to enter Edit mode, fill the boxes, then save or cancel. Mode returns to Null only
 * when a save succeeds or the operation is cancelled. Ledger rows are compared as
 * code|card|amount|operator|note strings through ledgerRow, and member columns through member.
 * Several tests change the stored row from a second connection, or refuse writes, between steps to
 * show that a save reads the stored values and writes the member and its ledger row together.
 */
#include "tests/members/CardOperationFixture_test.h"
#include "tests/members/FormDriving_test.h"
#include "tests/support/Desks.h"

#include "core/DbConfig.h"
#include "members/Uaddcard.h"
#include "members/Ucardpass.h"
#include "members/Udeletecard.h"
#include "members/Unewcard.h"
#include "members/Usavemoney.h"
#include "members/Utakemoney.h"
#include "platform/ui/DbDatePicker.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/EnterAsTab.h"

#include <QGroupBox>
#include <functional>
#include <memory>

using cardtest::CardOperationTest;

namespace {

// One row per form of the family, holding what the family test checks for that form: its factory,
// object name, caption, edit-button caption, operation-group title and the position of its edit
// right.
struct FamilyRow {
    const char* name;
    std::function<CardOperationForm*()> make;
    const char* objectName;
    const char* caption;
    // 1-based position of the form's flag in the 38-character PowEdit string; the test indexes it
    // as position - 1.
    int position;
    const char* editCaption;
    const char* groupCaption;
};

const FamilyRow kFamily[] = {
    {"issue", [] { return new TFrmNewCard; }, "FrmNewCard", "会员发卡", 9, "发卡&E", "发卡资料"},
    {"replace", [] { return new TFrmAddCard; }, "FrmAddCard", "会员补卡", 10, "补卡&E", "补卡资料"},
    {"return", [] { return new TFrmDeleteCard; }, "FrmDeleteCard", "会员退卡", 11, "退卡&E", "退卡资料"},
    {"deposit", [] { return new TFrmSaveMoney; }, "FrmSaveMoney", "会员存款", 12, "存款&E", "存款资料"},
    {"withdraw", [] { return new TFrmTakeMoney; }, "FrmTakeMoney", "会员取款", 13, "取款&E", "取款资料"},
    {"password", [] { return new TFrmCardPass; }, "FrmCardPass", "会员密码修改", 14, "修改&E", "修改密码"},
};

} // namespace

// ---- the family

TEST_F(CardOperationTest, EachFormHasItsCaptionsAndFollowsItsOwnEditRight)
{
    for (const FamilyRow& row : kFamily) {
        SCOPED_TRACE(row.name);
        // Every right is granted except this form's own. For issue, at position 9, character index
        // 8 becomes '0', so its edit button must start disabled.
        PowEdit = QString(38, QLatin1Char('1'));
        PowEdit[row.position - 1] = QLatin1Char('0');
        std::unique_ptr<CardOperationForm> f(row.make());
        EXPECT_EQ(f->objectName(), QString::fromUtf8(row.objectName));
        EXPECT_EQ(f->windowTitle(), QString::fromUtf8(row.caption));
        EXPECT_EQ(f->controls().cmd_edit->text(), QString::fromUtf8(row.editCaption));
        EXPECT_EQ(f->operationGroup()->title(), QString::fromUtf8(row.groupCaption));
        // The family builds no add, delete or print buttons, so these controls stay null.
        EXPECT_EQ(f->controls().cmd_add, nullptr);
        EXPECT_EQ(f->controls().cmd_dele, nullptr);
        EXPECT_EQ(f->controls().cmd_prin, nullptr);
        EXPECT_FALSE(f->controls().cmd_edit->isEnabled());
        EXPECT_TRUE(f->controls().cmd_exit->isEnabled());
        EXPECT_FALSE(f->controls().cmd_save->isEnabled());
        // Before an operation starts, both the operation and personal groups are disabled whatever
        // the rights are.
        EXPECT_FALSE(f->operationGroup()->isEnabled());
        EXPECT_FALSE(f->personalGroup()->isEnabled());
        f.reset();

        // The reverse case: only this form's flag is '1'. The edit button still enables, so it
        // depends on that one position alone.
        PowEdit = QString(38, QLatin1Char('0'));
        PowEdit[row.position - 1] = QLatin1Char('1');
        f.reset(row.make());
        EXPECT_TRUE(f->controls().cmd_edit->isEnabled());
    }
}

TEST_F(CardOperationTest, GridListsEveryMemberWithItsColumns)
{
    TFrmSaveMoney f;
    // The fixture holds five members, and the grid lists them all, with or without a card.
    EXPECT_EQ(f.grid()->model()->rowCount(), 5);
    QStringList titles;
    for (int c = 0; c < f.grid()->model()->columnCount(); ++c)
        titles << f.grid()->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles, QStringList({"会员编码", "会员卡号", "姓名", "性别", "证件号码", "联系电话", "移动电话", "状态"}));
}

TEST_F(CardOperationTest, QuickFindTriesTheCodeThenTheCardNumber)
{
    TFrmTakeMoney f;
    // C004 is no member code, so the lookup falls back to card numbers and finds M04.
    pick(f, "C004");
    EXPECT_EQ(f.memberCodeBox()->text(), "M04");
    // The find text is trimmed before the lookup, so the blanks around M05 do not matter.
    pick(f, " M05 ");
    EXPECT_EQ(f.memberCodeBox()->text(), "M05");
    pick(f, "m03"); // letter case aside, as the database compares codes
    EXPECT_EQ(f.memberCodeBox()->text(), "M03");
    pick(f, "c005");
    EXPECT_EQ(f.memberCodeBox()->text(), "M05");
    // Pressing the find button runs the same lookup as pick.
    f.findBox()->setText("M03");
    press(f.findChild<QPushButton*>("cmd_find"));
    EXPECT_EQ(f.memberCodeBox()->text(), "M03");
}

TEST_F(CardOperationTest, ABlankFindBoxFindsNobody)
{
    TFrmNewCard f;
    pick(f, "M03");
    // A find box holding only blanks looks up nothing, so the member shown stays M03.
    pick(f, "  "); // not M01, the first member without a card
    EXPECT_EQ(f.memberCodeBox()->text(), "M03");
    f.findBox()->clear();
    press(f.findChild<QPushButton*>("cmd_find"));
    EXPECT_EQ(f.memberCodeBox()->text(), "M03");
}

TEST_F(CardOperationTest, PersonalDatesFollowTheMemberShown)
{
    exec("update insider set insi_birth = '1990-05-06 00:00:00' where insi_code = 'M03'");
    TFrmDeleteCard f;
    pick(f, "M03");
    EXPECT_EQ(f.birthPicker()->value(), QDate(1990, 5, 6));
    pick(f, "M05");
    // Switching members clears the date pickers when the new member has no dates, rather than
    // leaving the previous member's values.
    EXPECT_TRUE(f.birthPicker()->isNull()) << "no date of the member shown before";
    EXPECT_TRUE(f.openPicker()->isNull());
}

TEST_F(CardOperationTest, OperatingLocksTheListAndTheWindow)
{
    TFrmSaveMoney f;
    f.show();
    pick(f, "M03");
    start(f);
    ASSERT_EQ(f.mode(), FormMode::Edit);
    // While an operation is in Edit mode, the grid, the edit button and the find group are locked,
    // so the member cannot change under the operation.
    EXPECT_FALSE(f.grid()->isEnabled());
    EXPECT_FALSE(f.controls().cmd_edit->isEnabled());
    EXPECT_FALSE(f.controls().findGroup->isEnabled());
    EXPECT_TRUE(f.operationGroup()->isEnabled());
    // The window refuses to close during an operation and closes once it is cancelled.
    EXPECT_FALSE(f.close());
    cancel(f);
    EXPECT_TRUE(f.close());
}

TEST_F(CardOperationTest, PasswordBoxesShowStars)
{
    TFrmTakeMoney f;
    pick(f, "M03");
    start(f);
    fill(f, CardBox::Password, "abc");
    // The password box masks each typed character, so three characters show as three stars.
    EXPECT_EQ(f.box(CardBox::Password)->displayText(), "***");
}

// ---- issue

TEST_F(CardOperationTest, IssueToAMemberWithACardIsRefused)
{
    TFrmNewCard f;
    pick(f, "M03");
    testui::PromptResponder prompts;
    // M03 already has card C003; issuing is refused at start and the prompt directs the user to
    // replacement.
    prompts.expect("会员卡已存在，请执行会员补卡");
    start(f);
    EXPECT_EQ(prompts.last().text, "会员卡已存在，请执行会员补卡");
    EXPECT_EQ(f.mode(), FormMode::Null);
    // A refused start must not leave InsiderQ in edit state.
    EXPECT_FALSE(dataMod().InsiderQ.isEditing());
}

TEST_F(CardOperationTest, IssueWithTheLevelsDepositWritesTheLedgerAndTheCard)
{
    TFrmNewCard f;
    pick(f, "M01");
    start(f);
    ASSERT_EQ(f.mode(), FormMode::Edit);
    // Starting an issue already sets the member's state in the dataset, before anything is saved.
    EXPECT_EQ(dataMod().InsiderQ.asString("insi_state"), "启用");
    fill(f, CardBox::CardNo, "C001");
    // M01's card level asks for a deposit of 100, so exactly 100 passes the check.
    fill(f, CardBox::Deposit, "100");
    fill(f, CardBox::Password, "pw");
    fill(f, CardBox::Confirm, "pw");
    save(f);
    EXPECT_EQ(f.mode(), FormMode::Null);
    EXPECT_EQ(ledgerRow("foregift"), "M01|C001|100|admin|会员押金");
    // Exactly one ledger row is dated today, holds its amount as an SQL integer and has no bill
    // number.
    EXPECT_EQ(count("insifee", "bill_date = :d and typeof(serv_fee) = 'integer' and bill_no is null",
                    {{"d", today()}}),
              1);
    EXPECT_EQ(member("M01", "card_no"), "C001");
    EXPECT_EQ(member("M01", "foregift"), "100");
    EXPECT_EQ(member("M01", "insi_pass"), "pw");
    EXPECT_EQ(member("M01", "insi_state"), "启用");
    EXPECT_EQ(member("M01", "open_date"), today());
    EXPECT_EQ(f.openPicker()->value(), QDate::currentDate());
    EXPECT_EQ(f.memberCodeBox()->text(), "M01");
}

TEST_F(CardOperationTest, IssueOneUnitBelowTheDepositIsRefusedWithTheLevelName)
{
    TFrmNewCard f;
    f.show();
    pick(f, "M01");
    start(f);
    fill(f, CardBox::CardNo, "C001");
    // 99 is one unit below M01's level deposit of 100. The prompt begins with the expected text
    // and ends with the level name 普通卡.
    fill(f, CardBox::Deposit, "99");
    fill(f, CardBox::Password, "pw");
    fill(f, CardBox::Confirm, "pw");
    testui::PromptResponder prompts;
    prompts.expect("这点押金可不够申请");
    save(f);
    EXPECT_EQ(prompts.last().text, "这点押金可不够申请普通卡");
    EXPECT_EQ(f.mode(), FormMode::Edit);
    // After the refusal, focus goes back to the deposit box and the typed card number stays, so
    // only the deposit needs retyping.
    EXPECT_EQ(f.focusWidget(), f.box(CardBox::Deposit));
    EXPECT_EQ(f.box(CardBox::CardNo)->text(), "C001");
    EXPECT_EQ(ledgerRows(), 0);
    EXPECT_EQ(member("M01", "card_no"), "");
}

TEST_F(CardOperationTest, IssueChecksRunInTheirOrder)
{
    struct Case {
        const char* card;
        const char* deposit;
        const char* pass;
        const char* confirm;
        const char* message;
    } const cases[] = {
        // each case also fails every later check
        {"  ", " ", " ", "x", "卡号不能为空"},
        {"C001", " ", " ", "x", "押金不能为空"},
        {"C001", "1", " ", "x", "密码不能为空"},
        {"C001", "1", "pw", "px", "密码不一致"},
    };
    TFrmNewCard f;
    pick(f, "M01");
    start(f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        fill(f, CardBox::CardNo, c.card);
        fill(f, CardBox::Deposit, c.deposit);
        fill(f, CardBox::Password, c.pass);
        fill(f, CardBox::Confirm, c.confirm);
        testui::PromptResponder prompts;
        prompts.expect(c.message);
        save(f);
        EXPECT_EQ(prompts.last().text, c.message);
        EXPECT_EQ(f.mode(), FormMode::Edit);
    }
    EXPECT_EQ(ledgerRows(), 0);
}

TEST_F(CardOperationTest, PasswordsThatDifferOnlyByBlanksAroundAreTheSame)
{
    TFrmNewCard f;
    pick(f, "M01");
    start(f);
    fill(f, CardBox::CardNo, "C001");
    fill(f, CardBox::Deposit, "300");
    fill(f, CardBox::Password, " pw");
    // The password and its confirmation are compared with surrounding blanks ignored, yet the
    // password is stored exactly as typed: " pw".
    fill(f, CardBox::Confirm, "pw ");
    save(f);
    EXPECT_EQ(f.mode(), FormMode::Null);
    EXPECT_EQ(member("M01", "insi_pass"), " pw");
}

TEST_F(CardOperationTest, IssueWithoutALevelOwesNoDepositAndZeroWritesNoLedgerRow)
{
    TFrmNewCard f;
    pick(f, "M02");
    start(f);
    fill(f, CardBox::CardNo, "C002");
    // M02 has no card level, so a deposit of 0 is accepted; a zero deposit writes no ledger row
    // but is still stored as the member's foregift.
    fill(f, CardBox::Deposit, "0");
    fill(f, CardBox::Password, "pw");
    fill(f, CardBox::Confirm, "pw");
    save(f);
    EXPECT_EQ(f.mode(), FormMode::Null);
    EXPECT_EQ(ledgerRows(), 0);
    EXPECT_EQ(member("M02", "card_no"), "C002");
    EXPECT_EQ(member("M02", "foregift"), "0");
    EXPECT_EQ(member("M02", "insi_state"), "启用");
}

TEST_F(CardOperationTest, ADepositThatIsNoWholeNumberIsANumberTypeError)
{
    TFrmNewCard f;
    pick(f, "M02");
    start(f);
    fill(f, CardBox::CardNo, "C002");
    // A deposit must be a whole number: 12.5 is refused, the form stays in Edit and InsiderQ keeps
    // its pending edit.
    fill(f, CardBox::Deposit, "12.5");
    fill(f, CardBox::Password, "pw");
    fill(f, CardBox::Confirm, "pw");
    testui::PromptResponder prompts;
    prompts.expect("数字类型错误");
    save(f);
    EXPECT_EQ(prompts.last().text, "数字类型错误");
    EXPECT_EQ(f.mode(), FormMode::Edit);
    EXPECT_TRUE(dataMod().InsiderQ.isEditing());
    EXPECT_EQ(ledgerRows(), 0);
    EXPECT_EQ(member("M02", "card_no"), "");
}

TEST_F(CardOperationTest, CancellingAnIssueLeavesTheMemberAsItWas)
{
    TFrmNewCard f;
    pick(f, "M01");
    start(f);
    fill(f, CardBox::CardNo, "C001");
    // Cancel reverts what start and fill put into the dataset, including the insi_state set at
    // start, and keeps M01 shown.
    cancel(f);
    EXPECT_EQ(f.mode(), FormMode::Null);
    EXPECT_EQ(dataMod().InsiderQ.asString("card_no"), "");
    EXPECT_EQ(dataMod().InsiderQ.asString("insi_state"), "");
    EXPECT_EQ(f.memberCodeBox()->text(), "M01");
    EXPECT_EQ(member("M01", "card_no"), "");
}

// ---- replace

TEST_F(CardOperationTest, ReplacementWithAFeeWritesItUnderTheNewNumber)
{
    TFrmAddCard f;
    // Picking by card number C003 selects M03, the member the replacement is for.
    pick(f, "C003");
    start(f);
    fill(f, CardBox::CardNo, "C009");
    // The fee box accepts digits only and at most four of them: x is dropped and 123456 is cut to
    // 1234.
    QTest::keyClicks(f.box(CardBox::Fee), "x123456"); // digits only, at most 4
    EXPECT_EQ(f.box(CardBox::Fee)->text(), "1234");
    fill(f, CardBox::Fee, "20");
    save(f);
    EXPECT_EQ(f.mode(), FormMode::Null);
    // The fee is booked under the new card number C009, not the old C003.
    EXPECT_EQ(ledgerRow("addcard"), "M03|C009|20|admin|会员补卡费");
    EXPECT_EQ(member("M03", "card_no"), "C009");
    EXPECT_EQ(f.box(CardBox::Fee)->text(), "");
}

TEST_F(CardOperationTest, TheNewCardNumberTypedReplacesTheOldOneShown)
{
    ui::EnterAsTab enterAsTab; // as in the program
    TFrmAddCard f;
    // startAsShown leaves focus in the card-number box, and EnterAsTab makes Return move to the
    // fee box.
    startAsShown(f, "M03");
    ASSERT_EQ(QApplication::focusWidget(), f.box(CardBox::CardNo));
    // Typing replaces the C003 shown at start instead of being appended to it.
    testui::typeAtFocus("C009");
    testui::pressAtFocus(Qt::Key_Return);
    testui::typeAtFocus("20");
    save(f);
    EXPECT_EQ(member("M03", "card_no"), "C009");
    EXPECT_EQ(ledgerRow("addcard"), "M03|C009|20|admin|会员补卡费");
}

TEST_F(CardOperationTest, ReplacementWithFeeZeroChangesOnlyTheCard)
{
    TFrmAddCard f;
    pick(f, "M03");
    start(f);
    fill(f, CardBox::CardNo, "C010");
    fill(f, CardBox::Fee, "0");
    save(f);
    EXPECT_EQ(f.mode(), FormMode::Null);
    // A fee of 0 changes only the card number and writes no ledger row.
    EXPECT_EQ(ledgerRows(), 0);
    EXPECT_EQ(member("M03", "card_no"), "C010");
}

TEST_F(CardOperationTest, ReplacementNeedsACardNumberThenAFee)
{
    TFrmAddCard f;
    pick(f, "M03");
    start(f);
    fill(f, CardBox::CardNo, " ");
    testui::PromptResponder prompts;
    prompts.expect("卡号不能为空");
    save(f);
    fill(f, CardBox::CardNo, "C011");
    prompts.expect("补卡费不能为空");
    save(f);
    // The card number is checked before the fee. Neither save writes anything, so M03 keeps C003.
    EXPECT_EQ(prompts.texts(), QStringList({"卡号不能为空", "补卡费不能为空"}));
    EXPECT_EQ(member("M03", "card_no"), "C003");
}

// ---- deposit

TEST_F(CardOperationTest, DepositOfZeroIsRefused)
{
    TFrmSaveMoney f;
    pick(f, "M03");
    start(f);
    testui::PromptResponder prompts;
    prompts.expect("存款金额不能为空");
    save(f);
    // An empty amount and an amount of zero, even typed as 000, have separate messages; the
    // balance stays at 50.
    fill(f, CardBox::Amount, "000");
    prompts.expect("存款金额不能为0");
    save(f);
    EXPECT_EQ(prompts.texts(), QStringList({"存款金额不能为空", "存款金额不能为0"}));
    EXPECT_EQ(member("M03", "rest_point"), "50");
}

TEST_F(CardOperationTest, DepositRaisesTheBalanceAndWritesSavemoney)
{
    TFrmSaveMoney f;
    pick(f, "M03");
    start(f);
    fill(f, CardBox::Amount, "70");
    fill(f, CardBox::Remark, "   ");
    save(f);
    EXPECT_EQ(f.mode(), FormMode::Null);
    // A remark of blanks only falls back to the default note 会员存款. Balance: 50 + 70 = 120.
    EXPECT_EQ(ledgerRow("savemoney"), "M03|C003|70|admin|会员存款");
    EXPECT_EQ(member("M03", "rest_point"), "120");
    EXPECT_EQ(f.box(CardBox::Amount)->text(), "");
    EXPECT_EQ(f.box(CardBox::Remark)->text(), "");
}

TEST_F(CardOperationTest, AFirstDepositOntoAnEmptyBalanceIsKept)
{
    TFrmSaveMoney f;
    pick(f, "M04");
    start(f);
    fill(f, CardBox::Amount, "100");
    fill(f, CardBox::Remark, QStringLiteral("  生日充值 "));
    save(f);
    // M04's empty balance counts as 0, so 0 + 100 = 100; the remark is stored trimmed as its note.
    EXPECT_EQ(member("M04", "rest_point"), "100");
    EXPECT_EQ(ledgerRow("savemoney"), "M04|C004|100|admin|生日充值");
}

TEST_F(CardOperationTest, ARemarkTakesNoMoreThanTheLedgersNoteHolds)
{
    const QString thirty = QStringLiteral("生日充值送护理一次").repeated(3) + QStringLiteral("另送");
    // thirty holds 29 characters; appending 卡! makes 31 typed, and the box keeps only the first
    // 30.
    ASSERT_EQ(thirty.size(), 29);
    struct Case {
        const char* type;
        std::function<CardOperationForm*()> make;
        std::function<void(CardOperationForm&)> fillIn;
    };
    const Case cases[] = {
        {"savemoney", [] { return new TFrmSaveMoney; }, [](CardOperationForm& f) { fill(f, CardBox::Amount, "10"); }},
        {"takemoney", [] { return new TFrmTakeMoney; },
         [](CardOperationForm& f) {
             fill(f, CardBox::Password, "abc");
             fill(f, CardBox::Amount, "10");
         }},
        {"deletecard", [] { return new TFrmDeleteCard; }, [](CardOperationForm& f) { fill(f, CardBox::Password, "abc"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        std::unique_ptr<CardOperationForm> f(c.make());
        pick(*f, "M03");
        start(*f);
        c.fillIn(*f);
        fill(*f, CardBox::Remark, thirty + QStringLiteral("卡!"));
        EXPECT_EQ(f->box(CardBox::Remark)->text(), thirty + QStringLiteral("卡"));
        testui::PromptResponder prompts;
        save(*f);
        EXPECT_EQ(f->mode(), FormMode::Null);
        // Each form writes the 30-character remark, whole, as the note of its own ledger type.
        EXPECT_EQ(count("insifee", "gath_type=:t and gath_note=:n",
                        {{"t", QString::fromLatin1(c.type)}, {"n", thirty + QStringLiteral("卡")}}),
                  1);
    }
}

TEST_F(CardOperationTest, CancelEmptiesTheAmountAndRemark)
{
    TFrmSaveMoney f;
    pick(f, "M03");
    start(f);
    fill(f, CardBox::Amount, "70");
    fill(f, CardBox::Remark, "x");
    cancel(f);
    EXPECT_EQ(f.box(CardBox::Amount)->text(), "");
    EXPECT_EQ(f.box(CardBox::Remark)->text(), "");
    EXPECT_EQ(ledgerRows(), 0);
}

// ---- the two writes together

TEST_F(CardOperationTest, ARefusedMemberPostLeavesNoLedgerRow)
{
    // Updates to insider are refused with the message refused, so the member write fails while the
    // deposit is saved.
    refuseChanges("refuse_member", "update", "insider", "refused");
    TFrmSaveMoney f;
    pick(f, "M03");
    start(f);
    fill(f, CardBox::Amount, "30");
    testui::PromptResponder prompts;
    prompts.expect(testui::PromptResponder::Kind::Error, "refused");
    save(f);
    EXPECT_EQ(f.mode(), FormMode::Edit);
    EXPECT_TRUE(dataMod().InsiderQ.isEditing());
    // Neither write lands: no ledger row and the balance stays 50, while the form keeps the
    // operation open for a retry.
    EXPECT_EQ(ledgerRows(), 0);
    EXPECT_EQ(member("M03", "rest_point"), "50");

    allowChanges("refuse_member");
    save(f);
    EXPECT_EQ(f.mode(), FormMode::Null);
    EXPECT_EQ(ledgerRows(), 1);
    // Once writes are allowed, the same save goes through and the deposit is counted once: 50 + 30
    // = 80, not 110.
    EXPECT_EQ(member("M03", "rest_point"), "80") << "the retried save counts the deposit once";
}

TEST_F(CardOperationTest, ADepositCountsWhatAnotherWorkstationWroteMeanwhile)
{
    db::Connection other; // another workstation on the same database
    openOther(other);
    // Bills the member from the second connection: the balance drops by the amount and insi_tota
    // rises by it.
    auto billThere = [&other](int amount) {
        other.execute("update insider set rest_point=rest_point-:a, insi_tota=coalesce(insi_tota,0)+:a"
                      " where insi_code='M03'",
                      {{"a", amount}});
    };
    TFrmSaveMoney f;
    pick(f, "M03");
    billThere(10); // after the form read the member
    start(f);
    fill(f, CardBox::Amount, "70");
    billThere(20); // while the deposit is typed
    save(f);
    ASSERT_EQ(f.mode(), FormMode::Null);
    // The form read 50. Bills of 10 and 20 left 20 stored, and the save adds its 70 to the stored
    // value, giving 90 rather than the 120 the form read would give.
    EXPECT_EQ(member("M03", "rest_point"), "90");
    EXPECT_EQ(member("M03", "insi_tota"), "30");
    EXPECT_EQ(ledgerRow("savemoney"), "M03|C003|70|admin|会员存款");

    billThere(5); // and the next deposit on the open form
    start(f);
    fill(f, CardBox::Amount, "15");
    save(f);
    EXPECT_EQ(f.mode(), FormMode::Null);
    // The next deposit on the same open form also starts from the stored value: 90 - 5 + 15 = 100.
    EXPECT_EQ(member("M03", "rest_point"), "100");
    EXPECT_EQ(count("insifee", "gath_type='savemoney'"), 2);
}

TEST_F(CardOperationTest, WithdrawalAndReturnCountTheMoneyAsStoredAtTheSave)
{
    db::Connection other;
    openOther(other);
    {
        TFrmTakeMoney f;
        pick(f, "M03");
        start(f);
        fill(f, CardBox::Password, "abc");
        fill(f, CardBox::Amount, "40");
        // The form read a balance of 50, but 30 is stored by the time of the save.
        other.execute("update insider set rest_point=30 where insi_code='M03'"); // billed 20 there
        testui::PromptResponder prompts;
        prompts.expect("取款金额不能大于存款余额");
        // 40 is checked against the stored 30, not the 50 shown at start, and is refused.
        save(f);
        EXPECT_EQ(f.mode(), FormMode::Edit);
        fill(f, CardBox::Amount, "30");
        save(f);
        EXPECT_EQ(f.mode(), FormMode::Null);
        EXPECT_EQ(member("M03", "rest_point"), "0");
        EXPECT_EQ(f.box(CardBox::Balance)->text(), "0") << "the form shows the balance as stored";
        EXPECT_EQ(ledgerRow("takemoney"), "M03|C003|30|admin|会员取款");
    }
    TFrmDeleteCard f;
    pick(f, "M03");
    other.execute("update insider set rest_point=20 where insi_code='M03'");
    start(f);
    // The refund shown at start is the stored balance plus the deposit: 20 + 100 = 120.
    EXPECT_EQ(f.box(CardBox::Refund)->text(), "120");
    fill(f, CardBox::Password, "abc");
    other.execute("update insider set rest_point=5 where insi_code='M03'");
    save(f);
    EXPECT_EQ(f.mode(), FormMode::Null);
    // The balance fell to 5 after start, so the refund written at the save is 5 + 100 = 105.
    EXPECT_EQ(ledgerRow("deletecard"), "M03|C003|105|admin|会员退卡") << "the refund is what the card holds";
    EXPECT_EQ(member("M03", "rest_point"), "0");
    EXPECT_EQ(member("M03", "foregift"), "0");
    EXPECT_EQ(member("M03", "insi_state"), "禁用");
}

TEST_F(CardOperationTest, ADepositTheDatabaseCannotTakeSaysWhy)
{
    SKIP_ON_SERVER("fills the database file and makes it read-only");
    TFrmSaveMoney f;
    pick(f, "M03");
    start(f);
    fill(f, CardBox::Amount, "70");
    testui::PromptResponder prompts;

    // The ledger table fills the database, so the save cannot insert its row.
    fillDatabase("insifee"); // no room left for the ledger row
    // The prompt begins with the number-type text and a newline; the test then checks the
    // disk-full text at its end and the database's own message in the details.
    prompts.expect(testui::PromptResponder::Kind::Message, "数字类型错误\n");
    save(f);
    EXPECT_TRUE(prompts.last().text.endsWith(QStringLiteral("\n磁盘已满，请清理数据库所在磁盘的空间后再试")))
        << prompts.last().text.toStdString();
    EXPECT_EQ(prompts.last().details, "database or disk is full");
    EXPECT_EQ(f.mode(), FormMode::Edit);
    // Lifts the page limit so the database has room again.
    exec("pragma max_page_count=1073741823");

    // With the database refusing writes, the save fails with a read-only error and leaves the
    // balance and ledger untouched.
    refuseWrites();
    prompts.expect(testui::PromptResponder::Kind::Error, QStringLiteral("数据库文件只读"));
    save(f);
    EXPECT_EQ(f.mode(), FormMode::Edit);
    EXPECT_EQ(member("M03", "rest_point"), "50");
    EXPECT_EQ(count("insifee", "gath_type='savemoney'"), 0);

    // Writes are allowed again, and the still-open operation saves once: 50 + 70 = 120, with a
    // single ledger row.
    exec("pragma query_only=0");
    save(f);
    EXPECT_EQ(f.mode(), FormMode::Null);
    EXPECT_EQ(member("M03", "rest_point"), "120");
    EXPECT_EQ(ledgerRow("savemoney"), "M03|C003|70|admin|会员存款");
}

// ---- withdraw

TEST_F(CardOperationTest, WithdrawingExactlyTheBalanceLeavesZero)
{
    TFrmTakeMoney f;
    pick(f, "M03");
    start(f);
    EXPECT_EQ(f.box(CardBox::Balance)->text(), "50");
    fill(f, CardBox::Password, "abc");
    // One above the balance of 50 is refused, and exactly 50 is accepted, leaving 0.
    fill(f, CardBox::Amount, "51");
    testui::PromptResponder prompts;
    prompts.expect("取款金额不能大于存款余额");
    save(f);
    EXPECT_EQ(f.mode(), FormMode::Edit);
    fill(f, CardBox::Amount, "50");
    save(f);
    EXPECT_EQ(f.mode(), FormMode::Null);
    EXPECT_EQ(member("M03", "rest_point"), "0");
    EXPECT_EQ(ledgerRow("takemoney"), "M03|C003|50|admin|会员取款");
    // After the save, the password and amount boxes are emptied.
    EXPECT_EQ(f.box(CardBox::Password)->text(), "");
    EXPECT_EQ(f.box(CardBox::Amount)->text(), "");
}

TEST_F(CardOperationTest, AWrongPasswordIsReportedBeforeAnyAmountCheck)
{
    TFrmTakeMoney f;
    pick(f, "M03");
    start(f);
    testui::PromptResponder prompts;
    prompts.expect("密码不能为空");
    save(f);
    // Password checks come first: an empty password and then a wrong one are reported before
    // anything about the amount.
    fill(f, CardBox::Password, "abd");
    prompts.expect("密码错误");
    save(f);
    // An amount of 0 with a wrong password still reports the password, so the amount check runs
    // only after the password passes.
    fill(f, CardBox::Amount, "0");
    prompts.expect("密码错误");
    save(f);
    fill(f, CardBox::Password, "abc");
    prompts.expect("取款金额不能为0");
    save(f);
    EXPECT_EQ(ledgerRows(), 0);
}

TEST_F(CardOperationTest, AWithdrawalIsTypedWithEnterFromThePasswordThroughTheAmountAndAWrongPasswordIsTypedOver)
{
    ui::EnterAsTab enterAsTab; // as in the program
    TFrmTakeMoney f;
    startAsShown(f, "M03");
    ASSERT_EQ(QApplication::focusWidget(), f.box(CardBox::Password));
    // Return moves focus from the password box through the amount to the remark, so each value
    // lands in the next box.
    for (const char* value : {"abd", "20", "取现"}) {
        testui::typeAtFocus(QString::fromUtf8(value));
        testui::pressAtFocus(Qt::Key_Return);
    }
    EXPECT_EQ(f.box(CardBox::Amount)->text(), "20");
    EXPECT_EQ(f.box(CardBox::Remark)->text(), QStringLiteral("取现"));

    testui::PromptResponder prompts;
    prompts.expect("密码错误");
    save(f);
    prompts.verify();
    // After the wrong-password refusal, focus goes back to the password box, and typing there
    // replaces abd with abc.
    ASSERT_EQ(QApplication::focusWidget(), f.box(CardBox::Password));
    testui::typeAtFocus("abc");
    save(f);
    EXPECT_EQ(f.mode(), FormMode::Null);
    EXPECT_EQ(ledgerRow("takemoney"), QStringLiteral("M03|C003|20|admin|取现"));
    // 50 - 20 = 30.
    EXPECT_EQ(member("M03", "rest_point"), "30");
}

TEST_F(CardOperationTest, WithdrawFromAnEmptyOrZeroBalanceIsRefusedAtTheStart)
{
    TFrmTakeMoney f;
    testui::PromptResponder prompts;
    // M04's empty balance and M05's zero balance are both refused when the withdrawal starts,
    // before any box is filled.
    for (const char* code : {"M04", "M05"}) {
        SCOPED_TRACE(code);
        pick(f, code);
        prompts.expect("余额不足");
        start(f);
        EXPECT_EQ(f.mode(), FormMode::Null);
    }
}

TEST_F(CardOperationTest, APasswordStoredWithBlanksStillOpensTheCard)
{
    // The stored password has blanks around it and still matches a typed abc; the withdrawal then
    // leaves 50 - 10 = 40.
    exec("update insider set insi_pass = ' abc ' where insi_code = 'M03'");
    TFrmTakeMoney f;
    pick(f, "M03");
    start(f);
    fill(f, CardBox::Password, "abc");
    fill(f, CardBox::Amount, "10");
    save(f);
    EXPECT_EQ(f.mode(), FormMode::Null);
    EXPECT_EQ(member("M03", "rest_point"), "40");
}

// ---- return

TEST_F(CardOperationTest, ReturningACardWithNothingOnItIsRefused)
{
    TFrmDeleteCard f;
    pick(f, "M05");
    testui::PromptResponder prompts;
    // M05 has nothing on the card, so a return is refused when it starts.
    prompts.expect("余额不足");
    start(f);
    EXPECT_EQ(prompts.last().text, "余额不足");
    EXPECT_EQ(f.mode(), FormMode::Null);
}

TEST_F(CardOperationTest, ReturnRefundsDepositAndBalanceAndDisablesTheCard)
{
    TFrmDeleteCard f;
    pick(f, "M03");
    start(f);
    ASSERT_EQ(f.mode(), FormMode::Edit);
    // Refund = balance 50 + deposit 100 = 150. The deposit box shows the 100.
    EXPECT_EQ(f.box(CardBox::Refund)->text(), "150");
    EXPECT_EQ(f.box(CardBox::Deposit)->text(), "100");
    fill(f, CardBox::Password, "abd");
    testui::PromptResponder prompts;
    prompts.expect("密码错误");
    save(f);
    fill(f, CardBox::Password, "abc");
    save(f);
    EXPECT_EQ(f.mode(), FormMode::Null);
    EXPECT_EQ(ledgerRow("deletecard"), "M03|C003|150|admin|会员退卡");
    EXPECT_EQ(member("M03", "rest_point"), "0");
    EXPECT_EQ(member("M03", "foregift"), "0");
    EXPECT_EQ(member("M03", "insi_state"), "禁用");
    // A return zeroes the balance and the deposit and sets the card to 禁用, but keeps the card
    // number.
    EXPECT_EQ(member("M03", "card_no"), "C003");
    EXPECT_EQ(f.box(CardBox::Refund)->text(), "");
    EXPECT_EQ(f.box(CardBox::Password)->text(), "");
}

TEST_F(CardOperationTest, AnEmptyDepositCountsAsZeroInTheRefund)
{
    exec("update insider set rest_point = 30 where insi_code = 'M04'");
    TFrmDeleteCard f;
    pick(f, "M04");
    start(f);
    // M04's empty deposit counts as 0, so the refund is its balance alone: 30 + 0 = 30.
    EXPECT_EQ(f.box(CardBox::Refund)->text(), "30");
    fill(f, CardBox::Password, "p4");
    save(f);
    EXPECT_EQ(ledgerRow("deletecard"), "M04|C004|30|admin|会员退卡");
}

TEST_F(CardOperationTest, ReturnNeedsAMemberWithACard)
{
    // M02 has no card; a deposit of 10 lets the return start, and the save then refuses it and
    // asks for a member first.
    exec("update insider set foregift = 10 where insi_code = 'M02'");
    TFrmDeleteCard f;
    pick(f, "M02");
    start(f);
    testui::PromptResponder prompts;
    prompts.expect("先选择会员");
    save(f);
    EXPECT_EQ(f.mode(), FormMode::Edit);
}

// ---- the member shown is the one operated on

TEST_F(CardOperationTest, EachOperationActsOnTheMemberShownWhereAnotherSharesItsCode)
{
    struct Case {
        const char* name;
        std::function<CardOperationForm*()> make;
        // Each pair shares one code, and the first of them is listed before the member shown, so a
        // lookup by code alone would hit the wrong row.
        const char* first; // listed before the member shown, with the same code
        const char* shown;
        std::vector<std::pair<CardBox, const char*>> typed;
        const char* column; // what the operation changes on the member
        const char* firstValue;
        const char* shownValue;
        const char* ledger; // the ledger row written, "" for none
    };
    // The expected values follow from the rows inserted below. The deposit gives 200 + 30 = 230,
    // the withdrawal 200 - 30 = 170, and the return refunds 200 + 100 = 300.
    const Case cases[] = {
        {"issue", [] { return new TFrmNewCard; }, "丙", "丁",
         {{CardBox::CardNo, "C071"}, {CardBox::Deposit, "300"}, {CardBox::Password, "x"}, {CardBox::Confirm, "x"}},
         "card_no", "", "C071", "M07|C071|300|admin|会员押金"},
        {"replace", [] { return new TFrmAddCard; }, "甲", "乙", {{CardBox::CardNo, "C069"}, {CardBox::Fee, "5"}},
         "card_no", "C061", "C069", "M06|C069|5|admin|会员补卡费"},
        {"deposit", [] { return new TFrmSaveMoney; }, "甲", "乙", {{CardBox::Amount, "30"}}, "rest_point", "100",
         "230", "M06|C062|30|admin|会员存款"},
        {"withdraw", [] { return new TFrmTakeMoney; }, "甲", "乙",
         {{CardBox::Password, "p"}, {CardBox::Amount, "30"}}, "rest_point", "100", "170", "M06|C062|30|admin|会员取款"},
        {"return", [] { return new TFrmDeleteCard; }, "甲", "乙", {{CardBox::Password, "p"}}, "rest_point", "100", "0",
         "M06|C062|300|admin|会员退卡"},
        {"password", [] { return new TFrmCardPass; }, "甲", "乙", {{CardBox::Password, "n"}, {CardBox::Confirm, "n"}},
         "insi_pass", "p", "n", ""},
    };
    // Reads a column by member name, since the code no longer tells the two rows apart.
    auto named = [this](const char* name, const char* column) {
        return db::asString(scalar(QStringLiteral("select %1 from insider where insi_name = :n").arg(column),
                                   {{QStringLiteral("n"), QString::fromUtf8(name)}}));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Codes need not be unique: each pair shares one.
        exec("delete from insider where insi_code in ('M06', 'M07')");
        exec("delete from insifee");
        exec("insert into insider (insi_code, insi_name, card_no, card_type, insi_state, insi_pass, rest_point,"
             " foregift) values ('M06', '甲', 'C061', '金卡', '启用', 'p', 100, 100),"
             " ('M06', '乙', 'C062', '金卡', '启用', 'p', 200, 100), ('M07', '丙', null, '金卡', null, null, null, null),"
             " ('M07', '丁', null, '金卡', null, null, null, null)");
        std::unique_ptr<CardOperationForm> f(c.make());
        formtest::show(*f);
        const db::Dataset& list = dataMod().InsiderQ;
        // Selects the shown member by clicking its grid row, found by name, instead of by code.
        for (int row = 0; row < list.recordCount(); ++row)
            if (db::asString(list.value(row, list.fieldIndex("insi_name"))) == QString::fromUtf8(c.shown))
                formtest::clickRow(f->grid(), row);
        start(*f);
        ASSERT_EQ(f->mode(), FormMode::Edit);
        for (const auto& [box, text] : c.typed)
            fill(*f, box, text);
        save(*f);
        EXPECT_EQ(f->mode(), FormMode::Null);
        EXPECT_EQ(named(c.shown, c.column), c.shownValue);
        EXPECT_EQ(named(c.first, c.column), c.firstValue);
        // An empty ledger string marks the password change, which writes no ledger row.
        if (*c.ledger)
            EXPECT_EQ(ledgerRow(f->definition().gathType), c.ledger);
        else
            EXPECT_EQ(ledgerRows(), 0);
        // After the save, the form must still show the member it operated on, not the first one
        // with that code.
        EXPECT_EQ(list.asString("insi_name"), QString::fromUtf8(c.shown)) << "still showing the member operated on";
    }
}

// ---- one card number, one member

TEST_F(CardOperationTest, ACardNumberAnotherMemberHoldsIsRefused)
{
    struct Case {
        const char* name;
        std::function<CardOperationForm*()> make;
        const char* member;
        std::vector<std::pair<CardBox, const char*>> typed;
        const char* cardBefore;
    };
    const Case cases[] = {
        // M03's card in other letters; M05's with blanks around
        {"issue", [] { return new TFrmNewCard; }, "M01",
         {{CardBox::CardNo, "c003"}, {CardBox::Deposit, "100"}, {CardBox::Password, "pw"}, {CardBox::Confirm, "pw"}},
         ""},
        {"replace", [] { return new TFrmAddCard; }, "M04", {{CardBox::CardNo, " C005 "}, {CardBox::Fee, "10"}}, "C004"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CardOperationForm> f(c.make());
        f->show();
        pick(*f, c.member);
        start(*f);
        for (const auto& [box, text] : c.typed)
            fill(*f, box, text);
        testui::PromptResponder prompts;
        prompts.expect("卡号已被其他会员使用");
        save(*f);
        EXPECT_EQ(f->mode(), FormMode::Edit);
        EXPECT_EQ(f->focusWidget(), f->box(CardBox::CardNo));
        EXPECT_EQ(ledgerRows(), 0);
        // The refused save keeps focus in the card-number box and leaves the member's old card
        // number stored.
        EXPECT_EQ(member(c.member, "card_no"), c.cardBefore);
    }
}

TEST_F(CardOperationTest, ACardNumberRefusedAtASaveFromItsBoxIsTypedOverNotAfter)
{
    ui::EnterAsTab enterAsTab; // as in the program
    TFrmAddCard f;
    startAsShown(f, "M04");
    testui::typeAtFocus("C005"); // M05's
    testui::PromptResponder prompts;
    prompts.expect("卡号已被其他会员使用");
    // Presses the S mnemonic until the refusal prompt has been seen once.
    ASSERT_TRUE(testui::pressMnemonicUntil(Qt::Key_S, [&] { return prompts.count() == 1; }));
    ASSERT_EQ(QApplication::focusWidget(), f.box(CardBox::CardNo));
    // Focus is back in the card-number box, and typing replaces the refused C005 rather than being
    // appended to it.
    testui::typeAtFocus("C009");
    testui::pressAtFocus(Qt::Key_Return);
    testui::typeAtFocus("10");
    EXPECT_TRUE(testui::pressMnemonicUntil(Qt::Key_S, [&] { return f.mode() == FormMode::Null; }))
        << prompts.texts().join(u'\n').toStdString();
    EXPECT_EQ(member("M04", "card_no"), "C009");
}

TEST_F(CardOperationTest, AReplacementMayKeepTheMembersOwnNumber)
{
    TFrmAddCard f;
    pick(f, "M03");
    start(f);
    // A replacement may reuse the member's own number: C003 is held by M03 itself, so it is not
    // refused.
    fill(f, CardBox::CardNo, "C003");
    fill(f, CardBox::Fee, "10");
    save(f);
    EXPECT_EQ(f.mode(), FormMode::Null);
    EXPECT_EQ(ledgerRow("addcard"), "M03|C003|10|admin|会员补卡费");
}

// ---- a disabled card

TEST_F(CardOperationTest, AReturnedCardTakesNoDepositWithdrawalOrReplacementUntilEnabledAgain)
{
    {
        TFrmDeleteCard f;
        pick(f, "M03");
        start(f);
        fill(f, CardBox::Password, "abc");
        save(f);
        // A return sets the card's state to 禁用, which the rest of the test depends on.
        ASSERT_EQ(member("M03", "insi_state"), "禁用");
    }
    // Gives the disabled card a balance again, so the refusals below are about the state and not
    // about an empty balance.
    exec("update insider set rest_point = 20 where insi_code = 'M03'"); // older data may hold money
    exec("delete from insifee");
    struct Case {
        const char* name;
        std::function<CardOperationForm*()> make;
    };
    const Case cases[] = {
        {"deposit", [] { return new TFrmSaveMoney; }},
        {"withdraw", [] { return new TFrmTakeMoney; }},
        {"replace", [] { return new TFrmAddCard; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CardOperationForm> f(c.make());
        pick(*f, "M03");
        testui::PromptResponder prompts;
        prompts.expect("此会员卡已禁用，请先在会员资料中将卡状态改为启用");
        // Each of the three operations is refused at start with the disabled-card message and
        // stays in Null.
        start(*f);
        prompts.verify();
        EXPECT_EQ(f->mode(), FormMode::Null);
    }
    EXPECT_EQ(ledgerRows(), 0);
    EXPECT_EQ(member("M03", "rest_point"), "20");
    EXPECT_EQ(member("M03", "card_no"), "C003");

    // Once the state is 启用 again, a deposit goes through: 20 + 30 = 50.
    exec("update insider set insi_state = '启用' where insi_code = 'M03'");
    TFrmSaveMoney f;
    pick(f, "M03");
    start(f);
    fill(f, CardBox::Amount, "30");
    save(f);
    EXPECT_EQ(f.mode(), FormMode::Null);
    EXPECT_EQ(member("M03", "rest_point"), "50");
}

TEST_F(CardOperationTest, ACardDisabledWhileAnOperationIsUnderWayIsRefusedAtTheSave)
{
    struct Case {
        const char* name;
        std::function<CardOperationForm*()> make;
        std::vector<std::pair<CardBox, const char*>> typed;
    };
    const Case cases[] = {
        {"deposit", [] { return new TFrmSaveMoney; }, {{CardBox::Amount, "30"}}},
        {"withdraw", [] { return new TFrmTakeMoney; }, {{CardBox::Password, "abc"}, {CardBox::Amount, "30"}}},
        {"replace", [] { return new TFrmAddCard; }, {{CardBox::CardNo, "C009"}, {CardBox::Fee, "10"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("update insider set insi_state = '启用' where insi_code = 'M03'");
        std::unique_ptr<CardOperationForm> f(c.make());
        pick(*f, "M03");
        start(*f);
        ASSERT_EQ(f->mode(), FormMode::Edit);
        for (const auto& [box, text] : c.typed)
            fill(*f, box, text);
        // The state is stored with a leading blank and is still recognised as disabled when the
        // save reads it.
        exec("update insider set insi_state = ' 禁用' where insi_code = 'M03'"); // at another workstation
        testui::PromptResponder prompts;
        prompts.expect("此会员卡已禁用");
        save(*f);
        prompts.verify();
        // The save is refused but the operation stays open; cancel closes it before the next case
        // resets the state.
        EXPECT_EQ(f->mode(), FormMode::Edit);
        EXPECT_EQ(ledgerRows(), 0);
        EXPECT_EQ(member("M03", "rest_point"), "50");
        EXPECT_EQ(member("M03", "card_no"), "C003");
        cancel(*f);
    }
}

// ---- a balance with a fraction

TEST_F(CardOperationTest, AReturnPaysOutAFractionalBalanceRoundedToWholeUnits)
{
    struct Case {
        double balance;
        const char* refund;
    };
    // Deposit 100; halves away from zero, as amounts are shown.
    const Case cases[] = {{50.5, "151"}, {50.25, "150"}, {-20.5, "80"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.balance);
        exec("delete from insifee");
        exec("update insider set rest_point = :b, foregift = 100, insi_state = '启用' where insi_code = 'M03'",
             {{QStringLiteral("b"), c.balance}});
        TFrmDeleteCard f;
        pick(f, "M03");
        start(f);
        ASSERT_EQ(f.mode(), FormMode::Edit);
        EXPECT_EQ(f.box(CardBox::Refund)->text(), c.refund);
        fill(f, CardBox::Password, "abc");
        testui::PromptResponder prompts;
        save(f);
        // The return must complete without a single prompt.
        EXPECT_EQ(prompts.count(), 0) << prompts.texts().join(u'\n').toStdString();
        EXPECT_EQ(f.mode(), FormMode::Null);
        EXPECT_EQ(ledgerRow("deletecard"), QStringLiteral("M03|C003|%1|admin|会员退卡").arg(c.refund));
        EXPECT_EQ(member("M03", "rest_point"), "0");
        EXPECT_EQ(member("M03", "foregift"), "0");
        EXPECT_EQ(member("M03", "insi_state"), "禁用");
    }
}

// Two desks paying onto a card while two others bill it, all at once: the
// balance moves by exactly every deposit and every bill, each written once.
TEST_F(CardOperationTest, DepositsBesideBillsOnOneCardAtOnceLoseNothing)
{
    // Clears the card-type rebate, so every bill is expected at the item's full unit price of 30.
    exec("update cardtype set rebate=null");
    exec("insert into serveitem (serve_code, serve_name, serve_type, unit_pric, gage_time) values"
         " ('S1', '洗剪吹', '美发', 30, '30')");
    desks::Desks desks(conn(), databasePath());
    // With 12 runs per desk there are 48 writes in all. The balance must end at 50 + 12 × (70 + 5)
    // - 24 × 30 = 230, and insi_tota at 720.
    const int times = 12;
    desks.add({"deposit", "C003", "70"}, times);
    desks.add({"deposit", "C003", "5"}, times);
    desks.add({"bill", "C003", "S1", "30"}, times);
    desks.add({"bill", "C003", "S1", "30"}, times);
    desks.run();

    EXPECT_EQ(desks.saved("deposit").size(), 2 * times);
    EXPECT_EQ(desks.saved("bill").size(), 2 * times);
    // Each deposit desk's rows are counted separately, so a lost or doubled write on either desk
    // changes its count away from 12.
    EXPECT_EQ(count("insifee", "gath_type='savemoney' and card_no='C003' and insi_code='M03' and serv_fee=70"), times);
    EXPECT_EQ(count("insifee", "gath_type='savemoney' and card_no='C003' and insi_code='M03' and serv_fee=5"), times);
    EXPECT_EQ(count("insifee", "gath_type='servefee' and card_no='C003' and serv_fee=30"), 2 * times);
    EXPECT_EQ(count("insifee"), 4 * times);
    EXPECT_EQ(memberValue("M03", "rest_point").toDouble(), 50 + times * (70 + 5) - 2 * times * 30);
    EXPECT_EQ(memberValue("M03", "insi_tota").toDouble(), 2 * times * 30);
    EXPECT_EQ(memberValue("M03", "foregift").toDouble(), 100);
}
