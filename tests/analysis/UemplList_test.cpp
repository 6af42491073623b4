/*
 * Tests the per-employee detail form TFrmEmplList against a database seeded with two employees,
 * one priced item, three March bills and one March sale. Each test builds a form and drives it
 * through its child widgets by object name: the code and name combo boxes, the DP1/DP2 date
 * pickers, the kind radio buttons and the find and print buttons. It then checks the lines the
 * form loads into ListTempQ, the read-only base and commission totals in Edit1 and Edit2, and the
 * pages a report preview captures. The fixture helpers type into the combo line edits, set the
 * date range and read bill numbers back from ListTempQ in row order.
 */
#include "analysis/UemplList.h"

#include "tests/analysis/CommissionFixture_test.h"
#include "tests/support/PromptResponder.h"
#include "tests/support/PromptTyping.h"

#include "platform/report/Preview.h"
#include "platform/ui/DbDatePicker.h"
#include "platform/ui/DbGrid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>

namespace {

using report::BandKind;

// Fixture whose SetUp grants every right and seeds the data that all the expected totals below are
// traced from.
class EmplListFormTest : public CommissionDb {
protected:
    void SetUp() override
    {
        CommissionDb::SetUp();
        grantAllRights();
        // Gives the sale line its rate: S1's 400 at 5% is the 20 counted in every E1 total below.
        SaleCommissionRate = 5;
        addEmployee("E1", QStringLiteral("张三"), 2000);
        addEmployee("E2", QStringLiteral("李四"), 1500);
        // From the expected totals, A1's base is 150, not the bill's 120, with rates of 15, 10 and
        // 5 for the three roles on a bill.
        addItem("A1", 150, 15, 10, 5);
        // E1 fills the first and third roles on B1, so B1 yields two E1 lines: 150 × 15% = 22.5
        // and 150 × 5% = 7.5.
        addBill("B1", "2024-03-05", "A1", 120, "E1", "E2", "E1");
        // NOPE was never added as an item, so this line keeps its own 80 as base and the tests
        // expect it to have no rate and no commission.
        addBill("B2", "2024-03-08", "NOPE", 80, "E1");
        // Dated inside March, so only the reversed range and the single-day ranges below leave it
        // out.
        addBill("B3", "2024-03-25", "A1", 120, "E1");
        addSale("S1", "2024-03-06", "C01", 400, "E1");
    }

    // The dataset the form fills on find; every shown-line check reads it instead of the grid.
    db::Dataset& listTempQ() { return dataMod().ListTempQ; }

    static QComboBox* combo(QWidget& f, const char* name) { return f.findChild<QComboBox*>(name); }
    static QString text(QWidget& f, const char* box) { return f.findChild<QLineEdit*>(box)->text(); }
    static void setRange(QWidget& f, const QDate& first, const QDate& last)
    {
        f.findChild<ui::DbDatePicker*>("DP1")->setDate(first);
        f.findChild<ui::DbDatePicker*>("DP2")->setDate(last);
    }
    static void choose(QWidget& f, const char* radio)
    {
        // On the indicator: a radio button takes clicks on its circle and caption only.
        QRadioButton* b = f.findChild<QRadioButton*>(radio);
        // Six pixels in from the left at mid-height lands on the indicator.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    }
    // Types the code as a user would, replacing what the box holds.
    static void typeCode(QWidget& f, const QString& code)
    {
        QLineEdit* edit = combo(f, "ComboBox1")->lineEdit();
        // Selecting first makes the typed text replace the box's content, because keyClicks would
        // otherwise append to it.
        edit->selectAll();
        QTest::keyClicks(edit, code);
    }

    // Returns bill_no display texts in dataset order, so the tests check both which lines appear
    // and their order. A bill shows twice when the employee held two roles on it.
    QStringList shownBills()
    {
        QStringList out;
        for (int r = 0; r < listTempQ().recordCount(); ++r)
            out << listTempQ().displayText(r, listTempQ().fieldIndex("bill_no"));
        return out;
    }

    // Types the code before setting the range and then clicks find, so the find sees all three
    // inputs. Every test that uses it reads the whole of March 2024.
    void findMarchOf(TFrmEmplList& f, const QString& code)
    {
        typeCode(f, code);
        setRange(f, QDate(2024, 3, 1), QDate(2024, 3, 31));
        click(f, "cmd_find");
    }
};

// The stale OLD row is inserted before the form exists, so the zero count shows that opening the
// form empties listtemp. ComboBox1 holds one entry per seeded employee.
TEST_F(EmplListFormTest, OpensOnNoLines)
{
    exec("insert into listtemp (bill_no, empl_code) values ('OLD', 'E9')");
    TFrmEmplList f;

    EXPECT_EQ(f.objectName(), "FrmEmplList");
    EXPECT_EQ(f.windowTitle(), QStringLiteral("个人业绩明细"));
    EXPECT_EQ(f.size(), QSize(792, 573));
    EXPECT_EQ(count("listtemp"), 0);
    EXPECT_TRUE(listTempQ().isActive());
    EXPECT_EQ(listTempQ().recordCount(), 0);
    EXPECT_EQ(f.findChild<ui::DbDatePicker*>("DP1")->date(), QDate::currentDate());
    EXPECT_EQ(f.findChild<ui::DbDatePicker*>("DP2")->date(), QDate::currentDate());
    EXPECT_TRUE(f.findChild<QRadioButton*>("RadioButton1")->isChecked());
    EXPECT_EQ(f.findChild<QRadioButton*>("RadioButton2")->text(), QStringLiteral("只统计服务项目"));
    EXPECT_EQ(f.findChild<QRadioButton*>("RadioButton3")->text(), QStringLiteral("只统计销售"));
    EXPECT_EQ(combo(f, "ComboBox1")->count(), 2);
    EXPECT_EQ(combo(f, "ComboBox2")->itemText(0), QStringLiteral("张三"));
    EXPECT_TRUE(f.findChild<QLineEdit*>("Edit1")->isReadOnly());
    EXPECT_TRUE(f.findChild<QLineEdit*>("Edit2")->isReadOnly());
    auto* grid = f.findChild<ui::DbGrid*>("DBGrid1");
    ASSERT_NE(grid, nullptr);
    QStringList titles;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        titles << grid->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles, (QStringList{"单据编号", "日期", "项目编号", "项目金额", "提成比例(%)", "提成金额", "备注"}));
}

// Only position 28 in the edit rights turns find on. Position 28 in the find rights alone, or the
// neighbours 27 and 29, leave it off. Print and exit stay enabled even with empty print rights.
TEST_F(EmplListFormTest, FindFollowsTheEditRightAtPosition28AndPrintIsOpenToAll)
{
    struct Case {
        const char* name;
        QString edit, find;
        bool findOn;
    };
    const Case cases[] = {
        {"edit right", rights("28"), rights(""), true},
        {"find right only", rights("27,29"), rights("28"), false},
        {"nothing", rights(""), rights(""), false},
    };
    // The rights are set before each fresh form is constructed, because that is when the buttons
    // are expected to take their state.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PowEdit = c.edit;
        PowFind = c.find;
        PowPrin = rights("");
        TFrmEmplList f;
        EXPECT_EQ(button(f, "cmd_find")->isEnabled(), c.findOn);
        EXPECT_TRUE(button(f, "cmd_prin")->isEnabled());
        EXPECT_TRUE(button(f, "cmd_exit")->isEnabled());
    }
}

TEST_F(EmplListFormTest, FindShowsTheLinesAndTheirTotals)
{
    TFrmEmplList f;
    show(f);
    findMarchOf(f, "E1");

    // Stylist B1, B2, B3; assistant B1; the sale.
    EXPECT_EQ(shownBills(), (QStringList{"B1", "B2", "B3", "B1", "S1"}));
    // After a find the cursor rests on the first line.
    EXPECT_EQ(listTempQ().recNo(), 0);
    // Bases 150 + 80 + 150 + 150 + 400; commissions 22.5 + 22.5 + 7.5 + 20, B2 having none.
    EXPECT_EQ(text(f, "Edit1"), "930");
    EXPECT_EQ(text(f, "Edit2"), "72.5");
    // Row 1 is B2, whose unknown item leaves the rate shown as empty rather than 0.
    EXPECT_EQ(listTempQ().displayText(1, listTempQ().fieldIndex("rate_value")), QString());
}

// The range set by findMarchOf stays in the pickers, so the later finds reuse March. With service
// items only, the sale's 20 drops out: 72.5 − 20 = 52.5. With sales only, S1 alone gives 400 and
// 20. E2 has no sale, so the list empties and both totals read 0.
TEST_F(EmplListFormTest, TheChoiceOfKindsDecidesWhichLinesComeOut)
{
    TFrmEmplList f;
    show(f);
    choose(f, "RadioButton2");
    findMarchOf(f, "E1");
    EXPECT_EQ(shownBills(), (QStringList{"B1", "B2", "B3", "B1"}));
    EXPECT_EQ(text(f, "Edit2"), "52.5");

    choose(f, "RadioButton3");
    // Confirms the click landed on the indicator before the next find depends on it.
    ASSERT_TRUE(f.findChild<QRadioButton*>("RadioButton3")->isChecked());
    click(f, "cmd_find");
    EXPECT_EQ(shownBills(), QStringList{"S1"});
    EXPECT_EQ(text(f, "Edit1"), "400");
    EXPECT_EQ(text(f, "Edit2"), "20");

    typeCode(f, "E2");
    click(f, "cmd_find");
    EXPECT_TRUE(shownBills().isEmpty());
    EXPECT_EQ(text(f, "Edit1"), "0");
    EXPECT_EQ(text(f, "Edit2"), "0");
}

// A code of only spaces counts as blank. The find then leaves the earlier five lines both in the
// dataset and in the listtemp table, and the totals stay as they were.
TEST_F(EmplListFormTest, ABlankCodeFindsNothingAndKeepsWhatIsShown)
{
    TFrmEmplList f;
    show(f);
    findMarchOf(f, "E1");
    typeCode(f, "   ");
    click(f, "cmd_find");

    EXPECT_EQ(shownBills().size(), 5);
    EXPECT_EQ(count("listtemp"), 5);
    EXPECT_EQ(text(f, "Edit1"), "930");
}

// Both end days are included. On 5 March only B1 matches, twice. From 6 to 25 March, S1 on the 6th
// and B3 on the 25th both count. A range whose start is after its end yields no lines and zero
// totals.
TEST_F(EmplListFormTest, RangesCountTheirEndDaysAndAReversedRangeNothing)
{
    TFrmEmplList f;
    show(f);
    typeCode(f, "E1");
    setRange(f, QDate(2024, 3, 5), QDate(2024, 3, 5));
    click(f, "cmd_find");
    EXPECT_EQ(shownBills(), (QStringList{"B1", "B1"}));

    setRange(f, QDate(2024, 3, 6), QDate(2024, 3, 25));
    click(f, "cmd_find");
    EXPECT_EQ(shownBills(), (QStringList{"B2", "B3", "S1"}));

    setRange(f, QDate(2024, 3, 31), QDate(2024, 3, 1));
    click(f, "cmd_find");
    EXPECT_TRUE(shownBills().isEmpty());
    EXPECT_EQ(text(f, "Edit1"), "0");
    EXPECT_EQ(text(f, "Edit2"), "0");
}

// Each box fills the other from the employee list. Typing a name that matches no employee clears
// the code box.
TEST_F(EmplListFormTest, CodeAndNameBoxesFillEachOther)
{
    TFrmEmplList f;
    show(f);
    QComboBox* code = combo(f, "ComboBox1");
    QComboBox* name = combo(f, "ComboBox2");

    typeCode(f, "E2");
    EXPECT_EQ(name->currentText(), QStringLiteral("李四"));

    name->lineEdit()->selectAll();
    testui::typeText(name->lineEdit(), QStringLiteral("张三"));
    EXPECT_EQ(code->currentText(), "E1");
    EXPECT_EQ(name->currentText(), QStringLiteral("张三"));

    name->lineEdit()->selectAll();
    testui::typeText(name->lineEdit(), QStringLiteral("无此人"));
    EXPECT_EQ(code->currentText(), QString());
}

// Sixty extra one-line bills X10 to X69 bring E1's March lines to 65, which is enough to force at
// least two printed pages.
TEST_F(EmplListFormTest, ThePrintedDetailCarriesTheBoxesOnEveryPage)
{
    for (int i = 10; i < 70; ++i)
        addBill(QStringLiteral("X%1").arg(i), "2024-03-20", "A1", 120, "E1");
    TFrmEmplList f;
    show(f);
    findMarchOf(f, "E1");
    ASSERT_EQ(listTempQ().recordCount(), 65);
    // Taken from the boxes so the printed header is compared with exactly what the form shows.
    const QString base = text(f, "Edit1");
    const QString commission = text(f, "Edit2");

    report::PreviewCapture capture;
    click(f, "cmd_prin");
    ASSERT_EQ(capture.count(), 1);
    const report::PageModel& m = capture.last();
    ASSERT_GE(m.pageCount(), 2);
    int rows = 0;
    for (const report::Page& p : m.pages) {
        const QStringList header = p.textsOf(BandKind::PageHeader);
        for (const QString& expected :
             {QStringLiteral("个人业绩明细"), QStringLiteral("E1"), QStringLiteral("张三"),
              QDate(2024, 3, 1).toString(QStringLiteral("yyyy-MM-dd")),
              QDate(2024, 3, 31).toString(QStringLiteral("yyyy-MM-dd")), base, commission,
              QStringLiteral("提成比例（%）"), QStringLiteral("单据号")})
            EXPECT_TRUE(header.contains(expected)) << expected.toStdString();
        // Each detail line prints seven texts, so dividing by seven counts lines. The loop checks
        // that all 65 lines appear across the pages.
        rows += int(p.textsOf(BandKind::Detail).size()) / 7;
    }
    EXPECT_EQ(rows, 65);
    const QStringList lastPage = m.pages.back().textsOf(BandKind::Detail);
    // The sale is printed last, after every bill line. Its item column carries the customer code
    // C01, and its rate is the sale rate of 5.
    const QStringList sale = lastPage.mid(lastPage.size() - 7);
    EXPECT_EQ(sale.at(0), "S1");
    EXPECT_EQ(sale.at(2), "C01");
    EXPECT_EQ(sale.at(3), "400");
    EXPECT_EQ(sale.at(4), "5");
    EXPECT_EQ(sale.at(5), "20");
    EXPECT_EQ(sale.at(6), QStringLiteral("销售"));
}

// Typing X9 and pressing Return must not insert X9 as an item: each box keeps the seeded two.
TEST_F(EmplListFormTest, TypedTextNeverJoinsTheLists)
{
    TFrmEmplList f;
    show(f);
    for (const char* name : {"ComboBox1", "ComboBox2"}) {
        SCOPED_TRACE(name);
        QComboBox* box = combo(f, name);
        box->setFocus();
        QTest::keyClicks(box->lineEdit(), "X9");
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(box->count(), 2);
        EXPECT_EQ(box->findText("X9"), -1);
    }
}

// The printed header takes its code, name, range and totals from the last completed find, not from
// whatever the boxes and pickers hold when print is clicked.
TEST_F(EmplListFormTest, ThePrintedHeadingNamesWhomAndWhenTheLinesWereFoundFor)
{
    TFrmEmplList f;
    show(f);
    findMarchOf(f, "E1");
    // Another employee and other days chosen, but not found.
    typeCode(f, "E2");
    ASSERT_EQ(combo(f, "ComboBox2")->currentText(), QStringLiteral("李四"));
    setRange(f, QDate(2024, 4, 1), QDate(2024, 4, 30));

    report::PreviewCapture capture;
    click(f, "cmd_prin");
    ASSERT_EQ(capture.count(), 1);
    const QStringList header = capture.last().pages.at(0).textsOf(BandKind::PageHeader);
    for (const QString& expected :
         {QStringLiteral("E1"), QStringLiteral("张三"), QDate(2024, 3, 1).toString(QStringLiteral("yyyy-MM-dd")),
          QDate(2024, 3, 31).toString(QStringLiteral("yyyy-MM-dd")), QStringLiteral("930"), QStringLiteral("72.5")})
        EXPECT_TRUE(header.contains(expected)) << expected.toStdString();
    for (const QString& unexpected : {QStringLiteral("E2"), QStringLiteral("李四"),
                                      QDate(2024, 4, 1).toString(QStringLiteral("yyyy-MM-dd"))})
        EXPECT_FALSE(header.contains(unexpected)) << unexpected.toStdString();
}

// A code that differs only in letter case still finds Ab3's bill. The header prints the code as
// the employee record spells it, not as it was typed.
TEST_F(EmplListFormTest, ACodeTypedInAnyLetterCaseHeadsThePrintAsTheStaffRecordSpellsIt)
{
    addEmployee("Ab3", QStringLiteral("王五"), 1000);
    addBill("B9", "2024-03-09", "A1", 120, "Ab3");
    TFrmEmplList f;
    show(f);
    findMarchOf(f, "aB3");
    ASSERT_EQ(shownBills(), QStringList{"B9"});
    report::PreviewCapture capture;
    click(f, "cmd_prin");
    ASSERT_EQ(capture.count(), 1);
    const QStringList header = capture.last().pages.at(0).textsOf(BandKind::PageHeader);
    EXPECT_TRUE(header.contains(QStringLiteral("Ab3")));
    EXPECT_FALSE(header.contains(QStringLiteral("aB3")));
}

// The capture exists before both clicks, so it would record a preview made before any find or
// after a find with no lines. Neither click may produce one.
TEST_F(EmplListFormTest, NothingIsPrintedWithoutLines)
{
    TFrmEmplList f;
    show(f);
    report::PreviewCapture capture;
    click(f, "cmd_prin");
    typeCode(f, "E2");
    setRange(f, QDate(2024, 1, 1), QDate(2024, 1, 31));
    click(f, "cmd_find");
    click(f, "cmd_prin");
    EXPECT_EQ(capture.count(), 0);
}

// Checks that a find which fails keeps what the earlier find showed.
TEST_F(EmplListFormTest, AFailedFindKeepsTheLinesAndTotalsShown)
{
    TFrmEmplList f;
    show(f);
    findMarchOf(f, "E1");
    // Per its arguments, makes the database reject setting a listtemp line's bill_note to the sale
    // note, with the message "sales refused".
    refuseChanges("refuse_sales", "update of bill_note", "listtemp", "sales refused", "new.bill_note='销售'");

    testui::PromptResponder prompts;
    prompts.expect(testui::PromptResponder::Kind::Error, "sales refused");
    typeCode(f, "E2");
    // A March sale for E2 makes the new find write a sale line, so the refusal fires during that
    // find.
    addSale("S2", "2024-03-07", "C02", 100, "E2");
    click(f, "cmd_find");
    prompts.verify();

    // E1's five lines and totals survive in both the dataset and the table, and a transaction
    // depth of 0 shows the failed find left no transaction open.
    EXPECT_EQ(shownBills(), (QStringList{"B1", "B2", "B3", "B1", "S1"}));
    EXPECT_EQ(count("listtemp", "empl_code='E1'"), 5);
    EXPECT_EQ(text(f, "Edit1"), "930");
    EXPECT_EQ(text(f, "Edit2"), "72.5");
    EXPECT_EQ(conn().transactionDepth(), 0);
}

} // namespace
