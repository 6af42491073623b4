/*
 * Runs one set of typed UI tests on both TFrmIncome and TFrmOutlay, twin forms that keep entries
 * of their own kind in insifee. The kind is stored in the gath_type column. Traits supplies what
 * differs between the twins: object name, caption, stored kind, the twin's kind and the default
 * summary. OtherMoneyTest opens a form, seeds entries, finds widgets by object name and types into
 * them. Tests click buttons by name, answer message boxes through PromptResponder, and then check
 * the form's mode, the bill numbers in its grid and the rows in insifee.
 */
#include "tests/analysis/LedgerFixture_test.h"

#include "tests/support/PromptResponder.h"
#include "tests/support/PromptTyping.h"
#include "analysis/Uincome.h"
#include "analysis/Uoutlay.h"
#include "platform/ui/DbDatePicker.h"
#include "platform/ui/DbLineEdit.h"

#include <QRadioButton>
#include <memory>

namespace {

using namespace ledgerui;

using Kind = testui::PromptResponder::Kind;

// What tells the two forms apart.
template <class Form>
struct Traits;
template <>
struct Traits<TFrmIncome> {
    // Each object name, caption and stored kind is checked as it stands against what the form
    // shows and saves.
    static constexpr const char* objectName = "FrmIncome";
    static constexpr const char* caption = "其它收入费用";
    static constexpr const char* stored = "income";
    static constexpr const char* other = "Outlay"; // the twin's kind
    // The summary saved when the summary box is left empty.
    static constexpr const char* defaultNote = "其它收入";
};
template <>
struct Traits<TFrmOutlay> {
    static constexpr const char* objectName = "FrmOutlay";
    static constexpr const char* caption = "其它支出费用";
    static constexpr const char* stored = "Outlay";
    static constexpr const char* other = "income";
    static constexpr const char* defaultNote = "其它支出";
};

// Fixed dates used by tests that list a whole month or a whole day.
const QDate kMar1(2025, 3, 1);
const QDate kMar31(2025, 3, 31);
const QDate kApr1(2025, 4, 1);

template <class Form>
class OtherMoneyTest : public LedgerDb {
protected:
    using T = Traits<Form>;

    void TearDown() override
    {
        // Clears any fixed bill clock a test installed, so the next test sees the real clock
        // again.
        SetBillClockForTesting({});
        LedgerDb::TearDown();
    }

    static QString stored() { return QString::fromLatin1(T::stored); }

    // The form is shown and made active so that focus checks and key clicks reach its widgets.
    std::unique_ptr<Form> openForm()
    {
        auto f = std::make_unique<Form>();
        showActive(*f);
        return f;
    }
    // An entry of this form's kind.
    void addEntry(const QString& billNo, const QDate& date, qlonglong amount, const QString& oper = {})
    {
        // An empty operator is stored as null rather than as an empty string.
        addMoney(stored(), date, amount, {}, billNo, oper.isEmpty() ? QVariant() : QVariant(oper));
    }

    // Each helper looks a widget up by its object name, so renaming a widget on the form breaks
    // these tests.
    static ui::DbGrid* grid(Form& f) { return child<ui::DbGrid>(f, "DBGrid1"); }
    static ui::DbLineEdit* billNoBox(Form& f) { return child<ui::DbLineEdit>(f, "DBEdit1"); }
    static ui::DbLineEdit* amountBox(Form& f) { return child<ui::DbLineEdit>(f, "DBEdit2"); }
    static ui::DbLineEdit* noteBox(Form& f) { return child<ui::DbLineEdit>(f, "DBEdit3"); }
    static ui::DbDatePicker* entryDate(Form& f) { return child<ui::DbDatePicker>(f, "DateTimePicker1"); }
    static ui::DbDatePicker* findDate(Form& f) { return child<ui::DbDatePicker>(f, "DateTimePicker2"); }
    static QLineEdit* findBox(Form& f) { return child<QLineEdit>(f, "Edit2"); }
    static QRadioButton* wholeMonth(Form& f) { return child<QRadioButton>(f, "RadioButton1"); }
    static QRadioButton* wholeDay(Form& f) { return child<QRadioButton>(f, "RadioButton2"); }

    // Selecting everything first makes the typed text replace what the box held instead of adding
    // to it.
    static void typeInto(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        box->selectAll();
        testui::typeText(box, text);
    }
    static void find(Form& f, const QString& text)
    {
        findBox(f)->setFocus();
        findBox(f)->selectAll();
        QTest::keyClicks(findBox(f), text);
        // Return in the find box is what starts the search.
        QTest::keyClick(findBox(f), Qt::Key_Return);
    }
    static QStringList bills(Form& f) { return column(grid(f), "bill_no"); }
};

using Forms = ::testing::Types<TFrmIncome, TFrmOutlay>;
TYPED_TEST_SUITE(OtherMoneyTest, Forms);

TYPED_TEST(OtherMoneyTest, OpensOnTodaysEntriesOfItsKindOnly)
{
    // Only E1 may be listed: yesterday's entry, the twin's entry and the service bill are all left
    // out.
    const QDate today = QDate::currentDate();
    this->addEntry("E1", today, 10);
    this->addEntry("E2", today.addDays(-1), 20);
    this->addMoney(QString::fromLatin1(TestFixture::T::other), today, 30, {}, "X1");
    this->addBill("S1", today, "C1", "S1", 100);
    auto f = this->openForm();
    EXPECT_EQ(f->objectName(), QString::fromLatin1(TestFixture::T::objectName));
    EXPECT_EQ(f->windowTitle(), QString::fromUtf8(TestFixture::T::caption));
    EXPECT_EQ(this->bills(*f), QStringList({"E1"}));
    EXPECT_EQ(headings(this->grid(*f)), QStringList({"收入单号", "开单日期", "开单人", "收入金额", "摘要"}));
    EXPECT_EQ(this->findDate(*f)->value(), today);
    EXPECT_EQ(this->entryDate(*f)->value(), today);
    EXPECT_EQ(f->mode(), FormMode::Null);
}

TYPED_TEST(OtherMoneyTest, AddsAnEntryUnderANewBillNumber)
{
    // With the clock fixed at 09:30:00 on 2026-03-05, the new bill number is the time written as
    // digits: 20260305093000.
    SetBillClockForTesting([] { return QDateTime(QDate(2026, 3, 5), QTime(9, 30, 0)); });
    auto f = this->openForm();
    click(*f, "cmd_add");
    EXPECT_EQ(f->mode(), FormMode::Add);
    EXPECT_EQ(this->billNoBox(*f)->text(), "20260305093000");
    // The entry date takes the real day, not the fixed bill clock.
    EXPECT_EQ(this->entryDate(*f)->value(), QDate::currentDate());
    EXPECT_TRUE(this->amountBox(*f)->hasFocus());
    QTest::keyClicks(this->amountBox(*f), "150");
    // The summary is typed with spaces around it and stored trimmed.
    this->typeInto(this->noteBox(*f), QStringLiteral("  房租  "));
    this->entryDate(*f)->setDate(kMar31);
    click(*f, "cmd_save");

    EXPECT_EQ(f->mode(), FormMode::Null);
    EXPECT_EQ(this->count("insifee"), 1);
    // A collated binary comparison demands the kind in its exact case. The date is stored at
    // midnight, the operator is the current user, and every other column stays null.
    EXPECT_EQ(this->count("insifee",
                    "bill_no='20260305093000' and bill_date='2025-03-31 00:00:00' and serv_fee=150"
                    " and gath_note='房租' and gath_type=:t collate binary and oper_code='admin'"
                    " and insi_code is null and card_no is null and serve_code is null and gath_code is null"
                    " and stylist_code is null and should_gath is null",
                    {{"t", this->stored()}}),
              1);
    EXPECT_EQ(this->bills(*f), QStringList({"20260305093000"})) << "the saved entry stays in the list";
    EXPECT_EQ(this->entryDate(*f)->value(), kMar31);
}

TYPED_TEST(OtherMoneyTest, TheBillNumberMayBeOverwrittenAndTheSummaryLeftEmpty)
{
    auto f = this->openForm();
    click(*f, "cmd_add");
    // A negative amount is accepted, and the empty summary is replaced by the form's default
    // summary.
    QTest::keyClicks(this->amountBox(*f), "-25");
    this->billNoBox(*f)->setFocus();
    this->billNoBox(*f)->selectAll();
    QTest::keyClicks(this->billNoBox(*f), "R-001");
    click(*f, "cmd_save");
    EXPECT_EQ(f->mode(), FormMode::Null);
    EXPECT_EQ(this->count("insifee", "bill_no='R-001' and serv_fee=-25 and gath_note=:n",
                    {{"n", QString::fromUtf8(TestFixture::T::defaultNote)}}),
              1);
}

TYPED_TEST(OtherMoneyTest, AnAmountMustBeAWholeNumber)
{
    auto f = this->openForm();
    click(*f, "cmd_add");
    {
        testui::PromptResponder prompts;
        prompts.expect(Kind::Message, QStringLiteral("无效金额"));
        click(*f, "cmd_save");
    }
    EXPECT_EQ(f->mode(), FormMode::Add);

    // A sign with no digits is refused in the same way as an empty box.
    QTest::keyClicks(this->amountBox(*f), "-");
    {
        testui::PromptResponder prompts;
        prompts.expect(Kind::Message, QStringLiteral("无效金额"));
        click(*f, "cmd_save");
    }
    this->amountBox(*f)->clear();
    QTest::keyClicks(this->amountBox(*f), "12.5");
    // The box drops a decimal point as it is typed, so a fraction can only arrive through setText.
    EXPECT_EQ(this->amountBox(*f)->text(), "125") << "the box takes no point";
    this->amountBox(*f)->setText("12.5"); // as a paste past the box's rule would
    {
        testui::PromptResponder prompts;
        prompts.expect(Kind::Message, QStringLiteral("金额只能是整数"));
        click(*f, "cmd_save");
    }
    EXPECT_EQ(f->mode(), FormMode::Add);

    this->amountBox(*f)->clear();
    // Twenty nines exceed any whole number the form accepts, and this gives the invalid-amount
    // message rather than the whole-number one.
    QTest::keyClicks(this->amountBox(*f), "99999999999999999999"); // past any whole number
    {
        testui::PromptResponder prompts;
        prompts.expect(Kind::Message, QStringLiteral("无效金额"));
        click(*f, "cmd_save");
    }
    EXPECT_EQ(f->mode(), FormMode::Add);
    EXPECT_EQ(this->count("insifee"), 0);
}

TYPED_TEST(OtherMoneyTest, ARefusedAmountIsSelectedWholeSoTheAmountTypedNextReplacesIt)
{
    auto f = this->openForm();
    click(*f, "cmd_add");
    this->typeInto(this->noteBox(*f), QStringLiteral("房租"));
    this->amountBox(*f)->setText("12.5"); // as a paste past the box's rule would
    {
        testui::PromptResponder prompts;
        prompts.expect(Kind::Message, QStringLiteral("金额只能是整数"));
        click(*f, "cmd_save");
    }
    // After the refusal the amount box has focus with its text selected, so typing 30 replaces
    // 12.5.
    ASSERT_EQ(QApplication::focusWidget(), this->amountBox(*f));
    testui::typeAtFocus("30");
    EXPECT_EQ(this->amountBox(*f)->text(), "30");
    click(*f, "cmd_save");
    EXPECT_EQ(f->mode(), FormMode::Null);
    EXPECT_EQ(this->count("insifee", "serv_fee=30"), 1);
}

TYPED_TEST(OtherMoneyTest, ASignAloneLeftInTheAmountBoxGetsTheFormsMessageOnly)
{
    auto f = this->openForm();
    click(*f, "cmd_add");
    for (const char* typed : {"-", "+"}) {
        SCOPED_TRACE(typed);
        this->typeInto(this->amountBox(*f), QString::fromLatin1(typed));
        testui::PromptResponder prompts;
        prompts.expect(Kind::Message, QStringLiteral("无效金额"));
        // Leaving the box must not raise a message of its own: the one message counted comes from
        // the save.
        QTest::keyClick(this->amountBox(*f), Qt::Key_Tab); // leaves the box
        click(*f, "cmd_save");
        EXPECT_EQ(prompts.count(), 1);
    }
    EXPECT_EQ(f->mode(), FormMode::Add);
    EXPECT_EQ(this->count("insifee"), 0);
}

TYPED_TEST(OtherMoneyTest, AnAmountPastWhatTheLedgerHoldsIsRefused)
{
    auto f = this->openForm();
    click(*f, "cmd_add");
    // 2147483648 is one past the 32-bit maximum and -2147483649 one below the minimum; -2147483648
    // is the minimum itself and is saved.
    for (const char* typed : {"99999999999", "2147483648", "-2147483649"}) {
        SCOPED_TRACE(typed);
        this->typeInto(this->amountBox(*f), QString::fromLatin1(typed));
        testui::PromptResponder prompts;
        prompts.expect(Kind::Message, QStringLiteral("无效金额"));
        click(*f, "cmd_save");
    }
    EXPECT_EQ(f->mode(), FormMode::Add);
    EXPECT_EQ(this->count("insifee"), 0);

    this->typeInto(this->amountBox(*f), "-2147483648");
    click(*f, "cmd_save");
    EXPECT_EQ(f->mode(), FormMode::Null);
    EXPECT_EQ(this->count("insifee", "serv_fee=-2147483648"), 1);
}

TYPED_TEST(OtherMoneyTest, AnEntryWithoutABillNumberIsRefused)
{
    auto f = this->openForm();
    click(*f, "cmd_add");
    QTest::keyClicks(this->amountBox(*f), "10");
    this->billNoBox(*f)->setFocus();
    this->billNoBox(*f)->selectAll();
    // The number is cleared and replaced by spaces, which count as blank.
    QTest::keyClick(this->billNoBox(*f), Qt::Key_Delete);
    QTest::keyClicks(this->billNoBox(*f), "  ");
    testui::PromptResponder prompts;
    prompts.expect(Kind::Message, QStringLiteral("单号不能为空"));
    click(*f, "cmd_save");
    EXPECT_EQ(f->mode(), FormMode::Add);
    EXPECT_EQ(this->count("insifee"), 0);
}

TYPED_TEST(OtherMoneyTest, EditingAnotherUsersEntryMakesItTheCurrentUsers)
{
    const QDate today = QDate::currentDate();
    this->addEntry("E1", today, 20, "zhang");
    this->addEntry("E2", today, 40, "zhang");
    auto f = this->openForm();
    // Row 1 is E2. Saving an edit moves it to the current user and the new date, and leaves E1
    // untouched.
    clickRow(this->grid(*f), 1);
    click(*f, "cmd_edit");
    EXPECT_EQ(f->mode(), FormMode::Edit);
    this->typeInto(this->amountBox(*f), "35");
    this->entryDate(*f)->setDate(kMar1);
    click(*f, "cmd_save");
    EXPECT_EQ(f->mode(), FormMode::Null);
    EXPECT_EQ(this->count("insifee", "bill_no='E2' and serv_fee=35 and oper_code='admin' and bill_date=:d",
                    {{"d", ledgerui::day(kMar1)}}),
              1);
    EXPECT_EQ(this->count("insifee", "bill_no='E1' and serv_fee=20 and oper_code='zhang'"), 1);
    EXPECT_EQ(this->count("insifee"), 2);
}

TYPED_TEST(OtherMoneyTest, EditAndDeleteNeedAnEntry)
{
    auto f = this->openForm();
    // With an empty grid, Edit does nothing and Delete asks nothing.
    ASSERT_EQ(this->grid(*f)->model()->rowCount(), 0);
    click(*f, "cmd_edit");
    EXPECT_EQ(f->mode(), FormMode::Null);
    testui::PromptResponder prompts; // no question may come
    click(*f, "cmd_dele");
    EXPECT_EQ(prompts.count(), 0);
}

TYPED_TEST(OtherMoneyTest, DeleteAsksAndRemovesTheCurrentEntryOnly)
{
    const QDate today = QDate::currentDate();
    this->addEntry("E1", today, 20);
    this->addEntry("E2", today, 40);
    auto f = this->openForm();
    clickRow(this->grid(*f), 1);
    {
        testui::PromptResponder prompts;
        // Cancel keeps both rows; the question's caption is checked as well.
        prompts.expect(Kind::Question, QStringLiteral("确认删除?"), {ui::Answer::Cancel});
        click(*f, "cmd_dele");
        EXPECT_EQ(prompts.last().caption, QStringLiteral("提示"));
    }
    EXPECT_EQ(this->count("insifee"), 2);
    {
        testui::PromptResponder prompts;
        prompts.expect(Kind::Question, QStringLiteral("确认删除?"), {ui::Answer::Ok});
        click(*f, "cmd_dele");
    }
    EXPECT_EQ(this->count("insifee"), 1);
    EXPECT_EQ(this->count("insifee", "bill_no='E1'"), 1);
    EXPECT_EQ(this->bills(*f), QStringList({"E1"}));
}

TYPED_TEST(OtherMoneyTest, CancelDropsTheNewEntry)
{
    this->addEntry("E1", QDate::currentDate(), 20);
    auto f = this->openForm();
    click(*f, "cmd_add");
    QTest::keyClicks(this->amountBox(*f), "99");
    click(*f, "cmd_canc");
    EXPECT_EQ(f->mode(), FormMode::Null);
    EXPECT_EQ(this->count("insifee"), 1);
    EXPECT_EQ(this->bills(*f), QStringList({"E1"}));
    // After Cancel the form goes back to the row it was on, and the bill box shows E1 again.
    EXPECT_EQ(this->billNoBox(*f)->text(), "E1");
}

TYPED_TEST(OtherMoneyTest, WhileAnEntryIsOpenOnlySaveAndCancelWork)
{
    auto f = this->openForm();
    click(*f, "cmd_add");
    // While an entry is open, every button but Save and Cancel is disabled, and the grid and the
    // find panel are too.
    for (const char* name : {"cmd_add", "cmd_edit", "cmd_dele", "cmd_exit", "cmd_find"})
        EXPECT_FALSE(child(*f, name)->isEnabled()) << name;
    EXPECT_FALSE(this->grid(*f)->isEnabled());
    EXPECT_FALSE(child<QWidget>(*f, "GroupBox2")->isEnabled()) << "the quick-find panel";
    EXPECT_TRUE(child<QWidget>(*f, "GroupBox1")->isEnabled());
    EXPECT_TRUE(child(*f, "cmd_save")->isEnabled());
    EXPECT_TRUE(child(*f, "cmd_canc")->isEnabled());
    // Closing is refused while an entry is open, and the form stays visible.
    EXPECT_FALSE(f->close());
    EXPECT_TRUE(f->isVisible());
    click(*f, "cmd_canc");
    EXPECT_FALSE(child<QWidget>(*f, "GroupBox1")->isEnabled());
    EXPECT_TRUE(f->close());
}

TYPED_TEST(OtherMoneyTest, FindsEntriesByBillNumber)
{
    this->addEntry("E1", kMar1, 20);
    this->addEntry("E2", QDate::currentDate(), 40);
    // The twin's entry shares the number E1 but must not be found.
    this->addMoney(QString::fromLatin1(TestFixture::T::other), kMar1, 30, {}, "E1");
    auto f = this->openForm();
    QTest::mouseClick(this->wholeDay(*f), Qt::LeftButton);
    ASSERT_TRUE(this->wholeDay(*f)->isChecked());
    this->find(*f, "E1");
    // A search by bill number clears both date choices, and the entry date follows the found row
    // to Mar 1.
    EXPECT_FALSE(this->wholeDay(*f)->isChecked()) << "typing a bill number clears the choices";
    EXPECT_FALSE(this->wholeMonth(*f)->isChecked());
    EXPECT_EQ(this->bills(*f), QStringList({"E1"}));
    EXPECT_EQ(this->entryDate(*f)->value(), kMar1);

    this->find(*f, "   ");
    EXPECT_EQ(this->bills(*f), QStringList({"E1"})) << "a blank find does nothing";
    // An empty find box on the Find button also leaves the list as it was.
    click(*f, "cmd_find");
    EXPECT_EQ(this->bills(*f), QStringList({"E1"}));

    this->find(*f, "NONE");
    EXPECT_EQ(this->bills(*f), QStringList());
}

TYPED_TEST(OtherMoneyTest, ListsAWholeMonthOrAWholeDay)
{
    this->addEntry("E31", kMar31, 31);
    this->addEntry("E01", kMar1, 1);
    this->addEntry("EA1", kApr1, 4);
    this->addEntry("EF", QDate(2024, 3, 15), 9);
    this->addBill("S31", kMar31, "C1", "S1", 100);
    this->addMoney(QString::fromLatin1(TestFixture::T::other), kMar31, 30, {}, "X31");
    auto f = this->openForm();
    QTest::keyClicks(this->findBox(*f), "E9");
    this->findDate(*f)->setDate(QDate(2025, 3, 15));
    QTest::mouseClick(this->wholeMonth(*f), Qt::LeftButton);
    // Choosing a whole month empties the find box, so the E9 typed there does not narrow the list.
    EXPECT_EQ(this->findBox(*f)->text(), "");
    // The 2024 entry and the April one fall outside March 2025, and the service bill and the
    // twin's entry are never listed.
    EXPECT_EQ(this->bills(*f), QStringList({"E01", "E31"})) << "in bill number order";

    this->findDate(*f)->setDate(QDate(2025, 4, 10));
    QTest::mouseClick(this->wholeMonth(*f), Qt::LeftButton);
    EXPECT_EQ(this->bills(*f), QStringList({"EA1"}));

    this->addEntry("ED31", QDate(2024, 12, 31), 12);
    this->addEntry("EJ01", QDate(2025, 1, 1), 1);
    // The checks for December and January ensure a month's end does not reach into the
    // neighbouring year.
    this->findDate(*f)->setDate(QDate(2024, 12, 1));
    QTest::mouseClick(this->wholeMonth(*f), Qt::LeftButton);
    EXPECT_EQ(this->bills(*f), QStringList({"ED31"}));
    this->findDate(*f)->setDate(QDate(2025, 1, 31));
    QTest::mouseClick(this->wholeMonth(*f), Qt::LeftButton);
    EXPECT_EQ(this->bills(*f), QStringList({"EJ01"}));

    this->findDate(*f)->setDate(kMar31);
    QTest::mouseClick(this->wholeDay(*f), Qt::LeftButton);
    EXPECT_TRUE(this->wholeDay(*f)->isChecked());
    EXPECT_FALSE(this->wholeMonth(*f)->isChecked());
    EXPECT_EQ(this->bills(*f), QStringList({"E31"}));
}

TYPED_TEST(OtherMoneyTest, TheEntryDateFollowsTheCurrentRow)
{
    this->addEntry("E31", kMar31, 31);
    this->addEntry("E01", kMar1, 1);
    auto f = this->openForm();
    this->findDate(*f)->setDate(kMar1);
    QTest::mouseClick(this->wholeMonth(*f), Qt::LeftButton);
    // In bill number order E01 comes before E31, so row 1 is E31.
    clickRow(this->grid(*f), 1);
    EXPECT_EQ(this->entryDate(*f)->value(), kMar31);
    EXPECT_EQ(this->amountBox(*f)->text(), "31");
    clickRow(this->grid(*f), 0);
    EXPECT_EQ(this->entryDate(*f)->value(), kMar1);
}

TYPED_TEST(OtherMoneyTest, ButtonsFollowTheRightsOfTheFormsOwnPosition)
{
    this->addEntry("E1", QDate::currentDate(), 20);
    const int own = TypeParam::kPosition;
    // The twin's own rights position, used to show that refusing it leaves this form's buttons
    // alone.
    const int twin = own == TFrmIncome::kPosition ? TFrmOutlay::kPosition : TFrmIncome::kPosition;
    struct Case {
        QString* rights;
        const char* button;
    };
    const Case cases[] = {{&PowAdd, "cmd_add"}, {&PowEdit, "cmd_edit"}, {&PowDele, "cmd_dele"}, {&PowFind, "cmd_find"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // All rights are granted again on each pass, so only one right is refused at a time.
        this->grantAllRights();
        refuseAt(*c.rights, twin);
        auto granted = this->openForm();
        EXPECT_TRUE(child(*granted, c.button)->isEnabled()) << "the twin's position is not this form's";
        granted.reset();

        refuseAt(*c.rights, own);
        auto refused = this->openForm();
        // Refusing one right at the form's position disables only its button; the other three stay
        // enabled.
        EXPECT_FALSE(child(*refused, c.button)->isEnabled());
        for (const Case& o : cases) {
            if (o.button != c.button) {
                EXPECT_TRUE(child(*refused, o.button)->isEnabled()) << o.button;
            }
        }
    }
}

TYPED_TEST(OtherMoneyTest, EnterInTheFindBoxFindsOnlyWithTheQueryRight)
{
    this->addEntry("E1", kMar1, 20);
    refuseAt(PowFind, TypeParam::kPosition);
    auto f = this->openForm();
    this->find(*f, "E1");
    // The entry is dated Mar 1, so today's list is empty, and it remains empty when the search is
    // refused.
    EXPECT_EQ(this->bills(*f), QStringList()) << "today's list stays";
}

class OutlayTest : public OtherMoneyTest<TFrmOutlay> {};

TEST_F(OutlayTest, TodaysListFindsExpensesStoredInAnyCase)
{
    const QDate today = QDate::currentDate();
    addMoney("Outlay", today, 10, {}, "O1");
    // The outlay list counts a kind stored in capitals, but never the income kind.
    addMoney("OUTLAY", today, 20, {}, "O2");
    addMoney("income", today, 30, {}, "I1");
    auto f = openForm();
    EXPECT_EQ(bills(*f), QStringList({"O1", "O2"}));
}

} // namespace

// Another desk saves a bill with the same number in the same second. The new entry then moves to
// the next second, 20260305093001, and the other desk's row is left as it was.
TYPED_TEST(OtherMoneyTest, AnEntryBegunInTheSecondAnotherDeskSavedInTakesTheNextSecond)
{
    SetBillClockForTesting([] { return QDateTime(QDate(2026, 3, 5), QTime(9, 30, 0)); });
    auto f = this->openForm();
    click(*f, "cmd_add");
    ASSERT_EQ(this->billNoBox(*f)->text(), "20260305093000");
    QTest::keyClicks(this->amountBox(*f), "150");
    db::Connection other; // another desk saves a service bill in the same second
    this->openOther(other);
    // The other desk's bill is of the service kind, written in lower case.
    other.execute("insert into insifee (bill_no, gath_type, serv_fee) values ('20260305093000', 'servefee', 30)");
    click(*f, "cmd_save");

    EXPECT_EQ(f->mode(), FormMode::Null);
    EXPECT_EQ(this->count("insifee", "bill_no='20260305093000' and gath_type='servefee'"), 1);
    EXPECT_EQ(this->count("insifee", "bill_no='20260305093000'"), 1);
    EXPECT_EQ(this->count("insifee", "bill_no='20260305093001' and serv_fee=150 and gath_type=:t collate binary",
                          {{"t", this->stored()}}),
              1);
    // The bill box shows the number actually saved.
    EXPECT_EQ(this->billNoBox(*f)->text(), "20260305093001");
}
