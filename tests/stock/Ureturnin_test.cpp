/*
 * Tests the customer return form TFrmReturnIn, which saves "retu" documents into inmain and
 * ingoods and moves stock line by line according to each line's remark. Each test sets stock rows,
 * opens the form through the fixture, adds, edits or deletes a document, then checks stock amount
 * and cost and the stored rows. Lines marked as stocked add to stock at the cost already on
 * record. Lines marked not stocked are stored but move no stock on save, edit or delete.
 */
#include "stock/Ureturnin.h"

#include "tests/stock/StockDocumentFixture_test.h"

namespace {

// These two remark texts are compared with the pick list and with stored remarks, so they must
// equal the form's own texts.
const QString kStocked = QStringLiteral("入库");
const QString kNotStocked = QStringLiteral("不入库");

class CustomerReturnTest : public StockDocumentTest {
protected:
    // G01 back into stock (its line at the sales price), G02 kept out of it.
    void returnTwoLines(TFrmReturnIn& f)
    {
        click(f, "cmd_add");
        typeLine(f, "G01", "2", {}, kStocked);
        newLine(f);
        typeLine(f, "G02", "3", {}, kNotStocked);
        click(f, "cmd_save");
        ASSERT_EQ(f.mode(), FormMode::Null);
    }
};

TEST_F(CustomerReturnTest, IsAnInmainDocumentWithAStockPickList)
{
    // P1 has another bill type. The form opens on R1, so it shows only return documents.
    storeDocument("in", "P1", "in", {{"G01", 2, 5}});
    storeDocument("in", "R1", "retu", {{"G03", 1, 35}});
    auto f = openForm<TFrmReturnIn>();
    EXPECT_EQ(f->objectName(), "FrmReturnIn");
    EXPECT_EQ(f->windowTitle(), QStringLiteral("顾客退货单"));
    EXPECT_EQ(CurBillType, "retu");
    EXPECT_EQ(f->billNoBox()->text(), "R1");
    EXPECT_EQ(f->grid()->pickList("remark"), (QStringList{kStocked, kNotStocked}));

    click(*f, "cmd_add");
    QWidget* editor = openCell(*f, "remark");
    auto* pick = qobject_cast<QComboBox*>(editor);
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(items(pick), (QStringList{kStocked, kNotStocked}));

    // Pressing Return in the settlement combo moves focus into the grid.
    f->settlementCombo()->setFocus();
    QTest::keyClick(f->settlementCombo(), Qt::Key_Return);
    EXPECT_TRUE(f->grid()->hasFocus());
}

TEST_F(CustomerReturnTest, LinesMarkedNotStockedMoveNoStock)
{
    setStock("G01", 10.0, 5.0);
    auto f = openForm<TFrmReturnIn>();
    returnTwoLines(*f);
    // 10 + 2 = 12.
    EXPECT_EQ(stock("G01").amount, 12);
    EXPECT_DOUBLE_EQ(stock("G01").cost.toDouble(), 5); // back at the cost it left at, not the sales price
    EXPECT_FALSE(stock("G02").found);
    EXPECT_EQ(count("inmain", "bill_type='retu'"), 1);
    EXPECT_EQ(count("ingoods", "gods_code='G02' and remark=:r and unit_pric=12", {{"r", kNotStocked}}), 1);
    EXPECT_EQ(count("ingoods", "gods_code='G01' and remark=:r", {{"r", kStocked}}), 1);
}

TEST_F(CustomerReturnTest, AReturnOntoAShortageKeepsTheCostOnRecord)
{
    setStock("G01", -5.0, 10.0);
    auto f = openForm<TFrmReturnIn>();
    click(*f, "cmd_add");
    typeLine(*f, "G01", "10", {}, kStocked);
    click(*f, "cmd_save");
    EXPECT_EQ(f->mode(), FormMode::Null);
    // -5 + 10 = 5. The cost stays on record even though the stock was short.
    EXPECT_EQ(stock("G01").amount, 5);
    EXPECT_DOUBLE_EQ(stock("G01").cost.toDouble(), 10); // the cost the goods left at, not the line's price
}

TEST_F(CustomerReturnTest, EditingKeepsLinesMarkedNotStockedOutOfStock)
{
    setStock("G01", 10.0, 5.0);
    auto f = openForm<TFrmReturnIn>();
    returnTwoLines(*f);
    const double costAfterReturn = stock("G01").cost.toDouble();

    click(*f, "cmd_edit");
    // The snapshot taken when editing starts holds the two saved lines and their remarks, in line
    // order.
    const OldLineSnapshot& old = StockDocumentForm::oldLines(StockDocumentKind::CustomerReturn);
    EXPECT_EQ(old.OldLineCount, 2);
    EXPECT_EQ(old.OldLineRemarks, (std::vector<QString>{kStocked, kNotStocked}));
    lineAt(*f, 0);
    enterCell(*f, "sub_amou", "4");
    lineAt(*f, 1);
    enterCell(*f, "sub_amou", "5");
    click(*f, "cmd_save");
    // G01 going from 2 to 4 raises stock by 2, from 12 to 14. G02 going from 3 to 5 moves nothing.
    EXPECT_EQ(stock("G01").amount, 14);
    EXPECT_DOUBLE_EQ(stock("G01").cost.toDouble(), costAfterReturn);
    EXPECT_FALSE(stock("G02").found);

    // A line put into stock on a later edit counts from then on.
    click(*f, "cmd_edit");
    lineAt(*f, 1);
    enterCell(*f, "remark", kStocked);
    click(*f, "cmd_save");
    // G02 now enters stock at its full quantity of 5; G01 is untouched.
    EXPECT_EQ(stock("G02").amount, 5);
    EXPECT_EQ(stock("G01").amount, 14);
}

TEST_F(CustomerReturnTest, DeletingAReturnLeavesLinesMarkedNotStockedAlone)
{
    testui::PromptResponder prompts;
    storeDocument("in", "R1", "retu", {{"G01", 2, 8, "入库"}, {"G02", 3, 12, "不入库"}, {"G03", 1, 35}});
    setStock("G01", 12.0, 5.5);
    setStock("G02", 7.0, 7.0);
    setStock("G03", 1.0, 20.0);
    auto f = openForm<TFrmReturnIn>();
    prompts.expect(QStringLiteral("确认删除?"), {ui::Answer::Ok});
    click(*f, "cmd_dele");
    // G01: 12 - 2 = 10. G02 is unchanged. G03's line has no remark and is taken out like a stocked
    // line: 1 - 1 = 0.
    EXPECT_EQ(stock("G01").amount, 10);
    EXPECT_EQ(stock("G02").amount, 7);
    EXPECT_EQ(stock("G03").amount, 0);
    EXPECT_EQ(count("inmain"), 0);
    EXPECT_EQ(count("ingoods"), 0);
}

TEST_F(CustomerReturnTest, GoodsBroughtBackReturnAtTheAverageCostTheyLeftAt)
{
    setStock("G01", 3.0, 88.0 / 3); // 29.33 a bottle
    setStock("G02", 5.0, 0.0);      // no cost known yet
    testui::PromptResponder prompts;
    auto f = openForm<TFrmReturnIn>();
    click(*f, "cmd_add");
    typeLine(*f, "G01", "1", "58", kStocked);
    newLine(*f);
    typeLine(*f, "G02", "1", {}, kStocked);
    newLine(*f);
    typeLine(*f, "G03", "1", {}, kStocked);
    click(*f, "cmd_save");
    ASSERT_EQ(f->mode(), FormMode::Null);
    EXPECT_EQ(stock("G01").amount, 4);
    // The cost stays at 88/3; the typed price of 58 is not averaged in.
    EXPECT_DOUBLE_EQ(stock("G01").cost.toDouble(), 88.0 / 3);
    // Without a cost the line's price stands in.
    EXPECT_EQ(stock("G02").amount, 6);
    EXPECT_DOUBLE_EQ(stock("G02").cost.toDouble(), 12);
    // G03 had no stock row, so one is created at the line's price of 35.
    EXPECT_EQ(stock("G03").amount, 1);
    EXPECT_DOUBLE_EQ(stock("G03").cost.toDouble(), 35);

    click(*f, "cmd_edit");
    lineAt(*f, 0);
    enterCell(*f, "sub_amou", "2");
    click(*f, "cmd_save");
    ASSERT_EQ(f->mode(), FormMode::Null);
    // Quantity 1 becomes 2, adding 1: 4 becomes 5.
    EXPECT_EQ(stock("G01").amount, 5);
    EXPECT_DOUBLE_EQ(stock("G01").cost.toDouble(), 88.0 / 3);
    EXPECT_EQ(stock("G02").amount, 6);
    EXPECT_DOUBLE_EQ(stock("G02").cost.toDouble(), 12);

    prompts.expect(QStringLiteral("确认删除?"), {ui::Answer::Ok});
    click(*f, "cmd_dele");
    prompts.verify();
    EXPECT_EQ(count("inmain"), 0);
    // The delete takes back each stocked quantity: G01 5 - 2 = 3, G02 6 - 1 = 5, G03 1 - 1 = 0.
    EXPECT_EQ(stock("G01").amount, 3);
    EXPECT_DOUBLE_EQ(stock("G01").cost.toDouble(), 88.0 / 3);
    EXPECT_EQ(stock("G02").amount, 5);
    EXPECT_EQ(stock("G03").amount, 0);
}

} // namespace
