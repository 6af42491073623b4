/*
 * Drives the purchase form TFrmIn through its buttons, grid cells, header boxes and modal finders
 * against the stock fixture's database, and checks what reaches the document tables inmain and
 * ingoods and the stock table storemain. Each test seeds documents and stock with storeDocument
 * and setStock, opens the form, acts on it, then asserts on the form's mode, shown totals, prompts
 * and row counts. Stock is a running quantity with a weighted average cost price that moves when a
 * document is saved, edited, cut by a line or deleted. It stays untouched when the entry is
 * cancelled, refused or fails, because header, lines and stock are written together or not at all.
 */
#include "stock/Uin.h"

#include "tests/stock/StockDocumentFixture_test.h"

#include "stock/Ucompfind.h"
#include "stock/Ugodsfind.h"
#include "platform/ui/EnterAsTab.h"

#include <QLabel>

namespace {

// Adds to the stock document fixture a helper that enters and saves a whole purchase, and a reader
// for the bill number the form shows.
class PurchaseTest : public StockDocumentTest {
protected:
    // A purchase entered and saved through the form: one line per {code, quantity, price}.
    void purchase(TFrmIn& f, const std::vector<Line>& lines)
    {
        // cmd_add opens the form's first empty line, so the loop asks for a new line only before
        // the second and later ones.
        click(f, "cmd_add");
        for (size_t i = 0; i < lines.size(); ++i) {
            if (i > 0)
                newLine(f);
            typeLine(f, QString::fromLatin1(lines[i].code), db::formatAmount(lines[i].quantity),
                     db::formatAmount(lines[i].price));
        }
        click(f, "cmd_save");
        // As an ASSERT inside a void helper, a failure returns from this helper only; the calling
        // test goes on, and its stock checks then report the lost save.
        ASSERT_EQ(f.mode(), FormMode::Null);
    }
    // An empty text means the form shows no document.
    QString shownBill(TFrmIn& f) { return f.billNoBox()->text(); }
};

TEST_F(PurchaseTest, OpensOnTheFirstPurchaseOfToday)
{
    // Only P1 and P2 are purchases of today, and P1 comes first; R1 has another type and P0 is
    // dated yesterday.
    storeDocument("in", "P1", "in", {{"G01", 2, 5}, {"G02", 1.5, 7}});
    storeDocument("in", "P2", "in", {{"G03", 1, 20}});
    storeDocument("in", "R1", "retu", {{"G01", 9, 8}});
    storeDocument("in", "P0", "in", {{"G01", 9, 5}}, QDate::currentDate().addDays(-1));
    // The captions are read when the form is built, so they must be set before openForm; they
    // become the first five grid titles below.
    GoodsCodeCaption = QStringLiteral("货号");
    GoodsNameCaption = QStringLiteral("品名");
    GoodsSpecCaption = QStringLiteral("规格型号");
    GoodsTypeCaption = QStringLiteral("型号");
    GoodsKindCaption = QStringLiteral("类别");

    auto f = openForm<TFrmIn>();
    EXPECT_EQ(f->objectName(), "FrmIn");
    EXPECT_EQ(f->windowTitle(), QStringLiteral("进货管理"));
    EXPECT_EQ(CurBillType, "in");
    EXPECT_EQ(f->header().recordCount(), 1);
    EXPECT_EQ(shownBill(*f), "P1");
    EXPECT_EQ(lineCodes(*f), (QStringList{"G01", "G02"}));
    EXPECT_EQ(f->datePicker()->value(), QDate::currentDate());
    // Totals of P1: 2 + 1.5 = 3.5 in quantity and 2*5 + 1.5*7 = 10 + 10.5 = 20.5 in amount, which
    // the capitals box spells out.
    EXPECT_EQ(f->totalQuantityBox()->text(), "3.5");
    EXPECT_EQ(f->totalAmountBox()->text(), "20.5");
    EXPECT_EQ(f->capitalsBox()->text(), QStringLiteral("贰拾零圆伍角零分整"));
    EXPECT_EQ(f->companyNameBox()->text(), QStringLiteral("华美供应"));
    EXPECT_EQ(titles(f->grid()), (QStringList{"货号", "品名", "规格型号", "型号", "类别", "单位", "单价", "数量", "小计", "备注"}));
    EXPECT_EQ(db::asString(f->lines().value(0, f->lines().fieldIndex("gods_name"))), QStringLiteral("洗发水"));

    QStringList buttons;
    for (const char* name : {"cmd_add", "cmd_edit", "cmd_dele", "cmd_find", "cmd_prin", "cmd_save", "cmd_canc", "cmd_exit"})
        buttons << button(*f, name)->text();
    EXPECT_EQ(buttons, (QStringList{"新增[&A]", "修改[&E]", "删除[&D]", "查询[&F]", "打印[&P]", "保存[&S]", "取消[&C]", "退出[&X]"}));
    QStringList labels;
    for (auto* l : f->findChildren<QLabel*>())
        labels << l->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("客户公司")));
    EXPECT_TRUE(labels.contains(QStringLiteral("实付金额")));
    EXPECT_FALSE(labels.contains(QStringLiteral("联系电话")));
    // Object names of widgets are checked because other code and the tests look them up by name.
    EXPECT_NE(f->findChild<QPushButton*>("BitBtn1"), nullptr);
    EXPECT_EQ(f->companyCodeBox()->objectName(), "DBEdit2");

    // Browsing: the lines can be looked at, not changed.
    EXPECT_TRUE(f->grid()->isReadOnly());
    // The grid stays enabled so it can be scrolled, while both groups of header and footer boxes
    // are disabled.
    EXPECT_TRUE(f->grid()->isEnabled());
    EXPECT_FALSE(f->headerGroup()->isEnabled());
    EXPECT_FALSE(f->footerGroup()->isEnabled());
}

TEST_F(PurchaseTest, WithoutAPurchaseTodayNoDocumentIsShown)
{
    // A purchase from yesterday alone leaves nothing to open today.
    storeDocument("in", "P0", "in", {{"G01", 9, 5}}, QDate::currentDate().addDays(-1));
    auto f = openForm<TFrmIn>();
    EXPECT_TRUE(shownBill(*f).isEmpty());
    EXPECT_EQ(f->lines().recordCount(), 0);
    EXPECT_EQ(f->totalQuantityBox()->text(), "0");
    EXPECT_EQ(f->totalAmountBox()->text(), "0");
    // With no amount only the trailing part of the capitals text remains.
    EXPECT_EQ(f->capitalsBox()->text(), QStringLiteral("零分整"));
    // cmd_edit needs a shown document; without one the mode stays Null.
    click(*f, "cmd_edit"); // nothing to edit
    EXPECT_EQ(f->mode(), FormMode::Null);
}

TEST_F(PurchaseTest, TwoPurchasesAverageTheCostPrice)
{
    testui::PromptResponder prompts;
    auto f = openForm<TFrmIn>();
    purchase(*f, {{"G01", 10, 5}});
    EXPECT_EQ(stock("G01").amount, 10);
    // Goods without a stock record get one at the line's quantity and price.
    EXPECT_EQ(stock("G01").cost.toDouble(), 5);

    purchase(*f, {{"G01", 10, 7}});
    EXPECT_EQ(stock("G01").amount, 20);
    // Weighted average over both purchases: (10*5 + 10*7) / 20 = 6.
    EXPECT_DOUBLE_EQ(stock("G01").cost.toDouble(), 6);
    EXPECT_EQ(count("storemain"), 1);
    EXPECT_EQ(count("inmain", "bill_type='in' and bill_date=:d", {{"d", db::toStorageText(QDate::currentDate())}}), 2);
    // Each document stores its own amount total: 10*5 = 50 and 10*7 = 70.
    EXPECT_EQ(count("inmain", "shou_tota=50"), 1);
    EXPECT_EQ(count("inmain", "shou_tota=70"), 1);
    // Each line belongs to its own document, and the second is still shown.
    EXPECT_EQ(count("ingoods", "bill_no=:b and sub_amou=10 and unit_pric=7", {{"b", shownBill(*f)}}), 1);
    EXPECT_EQ(count("ingoods"), 2);
    EXPECT_EQ(lineCodes(*f), QStringList{"G01"});
    // A successful save shows no prompt at all.
    EXPECT_EQ(prompts.count(), 0);
}

TEST_F(PurchaseTest, SeveralLinesOfOneGoodsAverageOneAfterTheOther)
{
    // Null amount and cost are read as 0, so the first G01 line simply sets 10 at 5.
    setStock("G01", QVariant(), QVariant()); // an initialised record with nothing in it counts as 0 at 0
    setStock("G02", 4.0, 10.0);
    auto f = openForm<TFrmIn>();
    purchase(*f, {{"G01", 10, 5}, {"G01", 10, 8}, {"G02", 6, 5}, {"G03", 2, 20}});
    EXPECT_EQ(stock("G01").amount, 20);
    // Lines are averaged one after the other: after 10 at 5, the second gives (10*5 + 10*8) / 20 =
    // 6.5.
    EXPECT_DOUBLE_EQ(stock("G01").cost.toDouble(), 6.5);
    EXPECT_EQ(stock("G02").amount, 10);
    // G02 starts at 4 at 10: (4*10 + 6*5) / 10 = 7.
    EXPECT_DOUBLE_EQ(stock("G02").cost.toDouble(), 7);
    EXPECT_EQ(stock("G03").amount, 2); // goods without a record get one at the line's price
    EXPECT_DOUBLE_EQ(stock("G03").cost.toDouble(), 20);
    // One stock record per goods code, however many lines name it.
    EXPECT_EQ(count("storemain"), 3);
    EXPECT_EQ(count("ingoods"), 4);
}

TEST_F(PurchaseTest, EnterInTheCodeCellTakesThePurchasePriceOfAChangedLine)
{
    storeDocument("in", "P1", "in", {{"G01", 2, 9}});
    auto f = openForm<TFrmIn>();
    click(*f, "cmd_edit");
    // The stored line, not changed: Enter in its code cell leaves the price alone.
    clickCell(*f, cell(*f, "gods_code", 0));
    QTest::keyClick(f->grid(), Qt::Key_Return);
    EXPECT_EQ(f->lines().asFloat("unit_pric"), 9);

    enterCell(*f, "gods_code", "G02");
    // A new code loads that goods' purchase price and name into both the dataset and what the grid
    // displays.
    EXPECT_EQ(f->lines().asString("unit_pric"), "7");
    EXPECT_EQ(f->grid()->model()->data(cell(*f, "unit_pric")).toString(), "7");
    EXPECT_EQ(f->grid()->model()->data(cell(*f, "gods_name")).toString(), QStringLiteral("护发素"));
    // An unknown code clears the price to null instead of keeping the previous goods' price.
    enterCell(*f, "gods_code", "G99"); // no such goods: no price
    EXPECT_TRUE(f->lines().value("unit_pric").isNull());
}

TEST_F(PurchaseTest, APriceClickedOnceMoreAndRetypedAtOnceIsReplaced)
{
    auto f = openForm<TFrmIn>();
    click(*f, "cmd_add");
    typeLine(*f, "G01", "10", "29");
    // The price cell made current, then clicked again: the keys typed right
    // after are a new price, not lost and not added to the old one.
    const QModelIndex price = cell(*f, "unit_pric");
    // The first click makes the price cell current and the second opens its editor, so the next
    // keys replace 29 with 31.
    clickCell(*f, price);
    clickCell(*f, price);
    testui::typeAtFocus(QStringLiteral("31"));
    testui::pressAtFocus(Qt::Key_Return);
    click(*f, "cmd_save");
    ASSERT_EQ(f->mode(), FormMode::Null);
    EXPECT_EQ(count("ingoods", "gods_code='G01' and unit_pric=31 and sub_amou=10"), 1);
    // The stored amount follows the replaced price: 10 * 31 = 310.
    EXPECT_EQ(count("inmain", "shou_tota=310"), 1);
}

TEST_F(PurchaseTest, EnterOnAnEmptyCodeCellGoesToTheDocumentRemark)
{
    auto f = openForm<TFrmIn>();
    click(*f, "cmd_add");
    // Return on a line with no code ends line entry and moves the focus to the remark box.
    clickCell(*f, cell(*f, "gods_code"));
    QTest::keyClick(f->grid(), Qt::Key_Return);
    EXPECT_TRUE(f->remarkBox()->hasFocus());
}

TEST_F(PurchaseTest, TheEllipsisChoosesGoodsButTakesNoPrice)
{
    auto f = openForm<TFrmIn>();
    click(*f, "cmd_add");
    QWidget* editor = openCell(*f, "gods_code");
    ASSERT_NE(editor, nullptr);
    // The editor of the code cell carries a button that opens the goods finder.
    auto* ellipsis = editor->findChild<QToolButton*>("EditButton");
    ASSERT_NE(ellipsis, nullptr);
    QTest::mouseClick(ellipsis, Qt::LeftButton);
    // actOnModal works on the finder while it is open; cmd_prin in the finder takes the goods
    // whose code was typed.
    EXPECT_TRUE(actOnModal<TFrmGoodsFind>([](TFrmGoodsFind& d) {
        QTest::keyClicks(d.codeBox(), "G03");
        QTest::mouseClick(d.findChild<QPushButton*>("cmd_prin"), Qt::LeftButton);
    }));
    // Lets the form take in the choice the modal finder left behind before it is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(f->lines().asString("gods_code"), "G03");
    // A code chosen in the finder fills the name only; the price stays null, unlike a code entered
    // with Enter.
    EXPECT_TRUE(f->lines().value("unit_pric").isNull());
    EXPECT_EQ(f->grid()->model()->data(cell(*f, "gods_name")).toString(), QStringLiteral("染膏"));

    // Closed without a choice: the line keeps its goods.
    f->grid()->setFocus();
    clickCell(*f, cell(*f, "gods_code"));
    // Ctrl+Return in the code cell also opens the finder; leaving it with cmd_exit must not clear
    // the line.
    QTest::keyClick(f->grid(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(actOnModal<TFrmGoodsFind>([](TFrmGoodsFind& d) { QTest::mouseClick(d.findChild<QPushButton*>("cmd_exit"), Qt::LeftButton); }));
    EXPECT_EQ(f->lines().asString("gods_code"), "G03");
}

TEST_F(PurchaseTest, ADocumentWithoutQuantityIsRefused)
{
    testui::PromptResponder prompts;
    auto f = openForm<TFrmIn>();
    click(*f, "cmd_add");
    prompts.expect(QStringLiteral("数量不能为0"));
    // With no lines the total quantity is 0, and the save is refused while the mode stays Add.
    click(*f, "cmd_save"); // no lines typed
    EXPECT_EQ(f->mode(), FormMode::Add);

    typeLine(*f, "G01", "3", "5");
    newLine(*f);
    // 3 + (-3) = 0: the check is on the total quantity, not on each line.
    typeLine(*f, "G02", "-3", "7");
    prompts.expect(QStringLiteral("数量不能为0"));
    click(*f, "cmd_save");
    prompts.verify();
    EXPECT_EQ(prompts.last().buttons, ui::Buttons::Ok);
    EXPECT_EQ(f->mode(), FormMode::Add);
    // A refused save writes neither header, lines nor stock.
    EXPECT_EQ(count("inmain"), 0);
    EXPECT_EQ(count("ingoods"), 0);
    EXPECT_EQ(count("storemain"), 0);

    // Corrected, the same entry saves.
    enterCell(*f, "sub_amou", "0.5");
    click(*f, "cmd_save");
    EXPECT_EQ(f->mode(), FormMode::Null);
    EXPECT_EQ(stock("G02").amount, 0.5);
}

TEST_F(PurchaseTest, TheLineStillBeingTypedCountsInTheSave)
{
    testui::PromptResponder prompts;
    auto f = openForm<TFrmIn>();
    click(*f, "cmd_add");
    typeLine(*f, "G01", "4", "5");
    // Totals are computed when a line is left, so the line being typed is not in them yet.
    EXPECT_TRUE(f->totalQuantityBox()->text().isEmpty()); // the line is not left yet
    // The save still takes in that unfinished line and totals it afterwards.
    click(*f, "cmd_save");
    EXPECT_EQ(prompts.count(), 0);
    EXPECT_EQ(f->mode(), FormMode::Null);
    EXPECT_EQ(stock("G01").amount, 4);
    EXPECT_EQ(f->totalQuantityBox()->text(), "4");
}

TEST_F(PurchaseTest, EditingALineMovesStockByTheDifferenceAndAveragesAgain)
{
    setStock("G01", 10.0, 5.0);
    auto f = openForm<TFrmIn>();
    purchase(*f, {{"G01", 10, 8}});
    EXPECT_EQ(stock("G01").amount, 20);
    // 10 at 5 plus 10 at 8: (10*5 + 10*8) / 20 = 6.5.
    EXPECT_DOUBLE_EQ(stock("G01").cost.toDouble(), 6.5);

    click(*f, "cmd_edit");
    EXPECT_EQ(f->mode(), FormMode::Edit);
    // Entering edit mode copies the stored lines into a per-kind snapshot that the save uses to
    // take the old quantities back.
    const OldLineSnapshot& old = StockDocumentForm::oldLines(StockDocumentKind::Purchase);
    EXPECT_EQ(old.OldLineCount, 1);
    EXPECT_EQ(old.OldLineCodes, std::vector<QString>{"G01"});
    EXPECT_EQ(old.OldLineQtys, std::vector<double>{10});
    lineAt(*f, 0);
    enterCell(*f, "sub_amou", "4");
    click(*f, "cmd_save");
    EXPECT_EQ(f->mode(), FormMode::Null);
    EXPECT_EQ(stock("G01").amount, 14);
    // Taking the old line back keeps the cost; the line is averaged in again.
    EXPECT_DOUBLE_EQ(stock("G01").cost.toDouble(), (10 * 6.5 + 4 * 8) / 14.0);
    EXPECT_EQ(count("ingoods"), 1);
    EXPECT_EQ(count("ingoods", "sub_amou=4"), 1);
    // The document total follows the edited line: 4 * 8 = 32.
    EXPECT_EQ(count("inmain", "shou_tota=32"), 1);

    // A later document's save takes nothing back, whatever the snapshot holds.
    purchase(*f, {{"G01", 1, 8}});
    EXPECT_EQ(stock("G01").amount, 15);
}

TEST_F(PurchaseTest, AnEditThatTakesStockBelowZeroCostsTheLineAtItsPrice)
{
    storeDocument("in", "P1", "in", {{"G01", 10, 5}});
    // 3 at 4.5 in stock although the document brought 10.
    setStock("G01", 3.0, 4.5); // 7 of the 10 sold since
    auto f = openForm<TFrmIn>();
    click(*f, "cmd_edit");
    lineAt(*f, 0);
    enterCell(*f, "sub_amou", "12");
    click(*f, "cmd_save");
    EXPECT_EQ(f->mode(), FormMode::Null);
    EXPECT_EQ(stock("G01").amount, 5);
    // Taking the old 10 back gives 3 - 10 = -7; a stock not above zero cannot be averaged, so the
    // line's price becomes the cost and 12 more brings it to 5.
    EXPECT_DOUBLE_EQ(stock("G01").cost.toDouble(), 5); // taken back to -7 first: nothing to average with
}

TEST_F(PurchaseTest, ChangingTheGoodsOfALineMovesBothGoods)
{
    auto f = openForm<TFrmIn>();
    purchase(*f, {{"G01", 10, 5}});
    click(*f, "cmd_edit");
    // Enter in the code cell also loads G02's price, replacing the stored 5.
    enterCell(*f, "gods_code", "G02");
    click(*f, "cmd_save");
    // The old line's 10 leaves G01 and the edited line's 10 enters G02 at its price 7.
    EXPECT_EQ(stock("G01").amount, 0);
    EXPECT_EQ(stock("G02").amount, 10);
    EXPECT_DOUBLE_EQ(stock("G02").cost.toDouble(), 7); // Enter took the purchase price of G02
}

TEST_F(PurchaseTest, DeletingALineWhileEditingTakesItsStockBackWithTheSave)
{
    testui::PromptResponder prompts;
    auto f = openForm<TFrmIn>();
    purchase(*f, {{"G01", 10, 5}, {"G02", 3, 7}});
    click(*f, "cmd_edit");
    lineAt(*f, 1);
    // The line delete asks first; Cancel keeps both lines.
    prompts.expect(QStringLiteral("确认删除本条数据?"), {ui::Answer::Cancel});
    click(*f, "cmd_dele");
    EXPECT_EQ(lineCodes(*f), (QStringList{"G01", "G02"}));
    prompts.expect(QStringLiteral("确认删除本条数据?"), {ui::Answer::Ok});
    click(*f, "cmd_dele");
    prompts.verify();
    EXPECT_EQ(prompts.last().caption, QStringLiteral("提示"));
    EXPECT_EQ(prompts.last().buttons, ui::Buttons::OkCancel);
    EXPECT_EQ(prompts.last().icon, ui::Icon::Question);
    EXPECT_EQ(lineCodes(*f), QStringList{"G01"});
    // Only the remaining G01 line counts in the totals.
    EXPECT_EQ(f->totalQuantityBox()->text(), "10");
    EXPECT_EQ(f->mode(), FormMode::Edit);
    // A deleted line leaves the grid at once but the table only when the save runs.
    EXPECT_EQ(count("ingoods"), 2); // not before the save

    click(*f, "cmd_save");
    EXPECT_EQ(count("ingoods"), 1);
    EXPECT_EQ(stock("G01").amount, 10);
    // G02's 3 is taken back with the save: 3 - 3 = 0.
    EXPECT_EQ(stock("G02").amount, 0);
}

TEST_F(PurchaseTest, ADeletedLineComesBackWithCancel)
{
    testui::PromptResponder prompts;
    storeDocument("in", "P1", "in", {{"G01", 2, 5}, {"G02", 1, 7}});
    auto f = openForm<TFrmIn>();
    click(*f, "cmd_edit");
    lineAt(*f, 0);
    prompts.expect(QStringLiteral("确认删除本条数据?"), {ui::Answer::Ok});
    click(*f, "cmd_dele");
    EXPECT_EQ(lineCodes(*f), QStringList{"G02"});
    // Cancel in edit mode reloads the stored lines, so the deleted one returns with the totals 2 +
    // 1 = 3.
    click(*f, "cmd_canc");
    EXPECT_EQ(lineCodes(*f), (QStringList{"G01", "G02"}));
    EXPECT_EQ(f->totalQuantityBox()->text(), "3");
    EXPECT_EQ(count("ingoods"), 2);
}

TEST_F(PurchaseTest, OldLinesOfGoodsWithoutAStockRecordArePassedOver)
{
    // No stock record exists when the edit starts, so taking back the old 10 is skipped for G01.
    storeDocument("in", "P1", "in", {{"G01", 10, 5}}); // stored before any stock record existed
    auto f = openForm<TFrmIn>();
    click(*f, "cmd_edit");
    lineAt(*f, 0);
    enterCell(*f, "sub_amou", "4");
    click(*f, "cmd_save");
    // Only the new 4 at 5 lands, in a record created for it.
    EXPECT_EQ(stock("G01").amount, 4);
    EXPECT_EQ(stock("G01").cost.toDouble(), 5);
}

TEST_F(PurchaseTest, DeletingADocumentTakesItsStockBack)
{
    testui::PromptResponder prompts;
    storeDocument("in", "P1", "in", {{"G01", 10, 5}, {"G02", 2, 7}, {"G09", 1, 1}});
    setStock("G01", 3.0, 4.5);
    setStock("G02", 2.0, 7.0);
    auto f = openForm<TFrmIn>();

    prompts.expect(QStringLiteral("此操作将删除本单全部数据，确认删除?"), {ui::Answer::Cancel});
    // Cancel on the whole document delete changes nothing.
    click(*f, "cmd_dele");
    EXPECT_EQ(count("inmain"), 1);
    EXPECT_EQ(stock("G01").amount, 3);

    prompts.expect(QStringLiteral("此操作将删除本单全部数据，确认删除?"), {ui::Answer::Ok});
    click(*f, "cmd_dele");
    prompts.verify();
    EXPECT_EQ(prompts.last().caption, QStringLiteral("提示"));
    EXPECT_EQ(prompts.last().buttons, ui::Buttons::OkCancel);
    EXPECT_EQ(count("inmain"), 0);
    EXPECT_EQ(count("ingoods"), 0);
    // Deleting takes each line's quantity back: 3 - 10 = -7, while the cost price 4.5 stays.
    EXPECT_EQ(stock("G01").amount, -7);
    EXPECT_EQ(stock("G01").cost.toDouble(), 4.5);
    // 2 - 2 = 0 for G02.
    EXPECT_EQ(stock("G02").amount, 0);
    EXPECT_FALSE(stock("G09").found); // goods without a record are passed over
    EXPECT_EQ(f->mode(), FormMode::Null);
    // After a delete the form shows no document and zero totals.
    EXPECT_TRUE(shownBill(*f).isEmpty());
    EXPECT_EQ(f->lines().recordCount(), 0);
    EXPECT_EQ(f->totalQuantityBox()->text(), "0");
}

TEST_F(PurchaseTest, ADocumentOfAMonthWithAStockCheckCannotBeDeleted)
{
    testui::PromptResponder prompts;
    storeDocument("in", "P1", "in", {{"G01", 10, 5}});
    setStock("G01", 10.0, 5.0);
    const QDate today = QDate::currentDate();
    // A check of any goods in the same month closes it; other months do not.
    const QDate firstOfMonth(today.year(), today.month(), 1);
    // Only the G03 check falls in this month; the others lie in the month before, a year back, the
    // last second before the month begins, and at the start of the next month.
    exec("insert into storchek (chek_date, gods_code) values (:d, 'G03'), (:other, 'G01'), (:lastYear, 'G01'),"
         " (:lastSecondBefore, 'G01'), (:nextMonth, 'G01')",
         {{"d", db::toStorageText(firstOfMonth)},
          {"other", db::toStorageText(today.addMonths(-1))},
          {"lastYear", db::toStorageText(today.addYears(-1))},
          {"lastSecondBefore", db::toStorageText(QDateTime(firstOfMonth.addDays(-1), QTime(23, 59, 59)))},
          {"nextMonth", db::toStorageText(firstOfMonth.addMonths(1))}});
    auto f = openForm<TFrmIn>();
    // The stock-check check comes before any confirmation and leaves the document and stock as
    // they were.
    prompts.expect(QStringLiteral("本单所在月份已经盘点，不可删除"));
    click(*f, "cmd_dele");
    prompts.verify();
    EXPECT_EQ(prompts.last().buttons, ui::Buttons::Ok);
    EXPECT_EQ(count("inmain"), 1);
    EXPECT_EQ(count("ingoods"), 1);
    EXPECT_EQ(stock("G01").amount, 10);

    // With only checks of other months left, the delete is confirmed and runs, bringing G01 to 10
    // - 10 = 0.
    exec("delete from storchek where gods_code='G03'");
    prompts.expect(QStringLiteral("确认删除?"), {ui::Answer::Ok});
    click(*f, "cmd_dele");
    prompts.verify();
    EXPECT_EQ(count("inmain"), 0);
    EXPECT_EQ(stock("G01").amount, 0);
}

TEST_F(PurchaseTest, CancellingANewDocumentWritesNothing)
{
    storeDocument("in", "P1", "in", {{"G01", 2, 5}}, QDate::currentDate());
    // Writes today's date in storage form into every stored header, so P1 is the document the form
    // opens on and returns to after the cancel.
    exec("update inmain set bill_date=:d", {{"d", db::toStorageText(QDate::currentDate())}});
    auto f = openForm<TFrmIn>();
    click(*f, "cmd_add");
    // A new document gets a new bill number, not the one shown before.
    EXPECT_NE(shownBill(*f), "P1");
    typeLine(*f, "G02", "3", "7");
    newLine(*f);
    typeLine(*f, "G03", "1", "20");
    newLine(*f);
    // Both typed lines are left, so the totals hold 3 + 1 = 4.
    EXPECT_EQ(f->totalQuantityBox()->text(), "4");
    click(*f, "cmd_canc");
    EXPECT_EQ(f->mode(), FormMode::Null);
    // Cancelling a new document writes no header, line or stock.
    EXPECT_EQ(count("inmain"), 1);
    EXPECT_EQ(count("ingoods"), 1);
    EXPECT_EQ(count("storemain"), 0);
    EXPECT_EQ(shownBill(*f), "P1");
    EXPECT_EQ(lineCodes(*f), QStringList{"G01"});
    EXPECT_EQ(f->totalQuantityBox()->text(), "2");
    EXPECT_EQ(f->totalAmountBox()->text(), "10");
    // Focus returns to cmd_add after the cancel.
    EXPECT_TRUE(button(*f, "cmd_add")->hasFocus());
}

TEST_F(PurchaseTest, CancellingAnEditBringsTheStoredDocumentBack)
{
    const QDate stored = QDate::currentDate();
    storeDocument("in", "P1", "in", {{"G01", 2, 5}, {"G02", 1, 7}}, stored);
    auto f = openForm<TFrmIn>();
    click(*f, "cmd_edit");
    f->datePicker()->setDate(stored.addDays(-3));
    lineAt(*f, 0);
    enterCell(*f, "sub_amou", "9");
    lineAt(*f, 1);
    // Changed quantity 9 plus the second line's 1 gives 10.
    EXPECT_EQ(f->totalQuantityBox()->text(), "10");
    // Cancel discards the changed date and quantities and reloads the stored document.
    click(*f, "cmd_canc");
    EXPECT_EQ(f->totalQuantityBox()->text(), "3");
    EXPECT_EQ(column(f->lines(), "sub_amou"), (QStringList{"2", "1"}));
    EXPECT_EQ(f->datePicker()->value(), stored);
    EXPECT_EQ(count("ingoods", "sub_amou=9"), 0);
}

TEST_F(PurchaseTest, AFailedStockUpdateLeavesNoDocumentBehind)
{
    testui::PromptResponder prompts;
    setStock("G01", 10.0, 5.0);
    // Installs a refusal, named stock_locked, of updates to storemain that fails with the given
    // message.
    refuseChanges("stock_locked", "update", "storemain", QStringLiteral("库存记录被锁定"));
    auto f = openForm<TFrmIn>();
    click(*f, "cmd_add");
    // G03 has no record, so its stock row is inserted, which the refusal does not cover; it is
    // undone with the rest when the G01 update fails.
    typeLine(*f, "G03", "2", "20"); // a new stock record: written before the failure
    newLine(*f);
    typeLine(*f, "G01", "10", "7");
    prompts.expect(ui::PromptRequest::Kind::Error, QStringLiteral("库存记录被锁定"));
    click(*f, "cmd_save");
    prompts.verify();
    EXPECT_EQ(count("inmain"), 0);
    EXPECT_EQ(count("ingoods"), 0);
    EXPECT_FALSE(stock("G03").found);
    EXPECT_EQ(stock("G01").amount, 10);
    // After the failure the entry is still there in Add mode, ready to be saved again.
    EXPECT_EQ(f->mode(), FormMode::Add);
    EXPECT_EQ(lineCodes(*f), (QStringList{"G03", "G01"}));

    // Once the records are free again, the same entry saves once.
    allowChanges("stock_locked");
    // Counts of 1 and 2 show the failed attempt left nothing behind to double up; G01 averages
    // (10*5 + 10*7) / 20 = 6.
    click(*f, "cmd_save");
    EXPECT_EQ(f->mode(), FormMode::Null);
    EXPECT_EQ(count("inmain"), 1);
    EXPECT_EQ(count("ingoods"), 2);
    EXPECT_EQ(stock("G01").amount, 20);
    EXPECT_DOUBLE_EQ(stock("G01").cost.toDouble(), 6);
    EXPECT_EQ(stock("G03").amount, 2);
}

TEST_F(PurchaseTest, AFailedDeleteKeepsTheDocumentAndItsStock)
{
    testui::PromptResponder prompts;
    storeDocument("in", "P1", "in", {{"G01", 4, 5}});
    setStock("G01", 10.0, 5.0);
    // Refuses deletes from ingoods, so the document delete fails after its confirmation.
    refuseChanges("lines_kept", "delete", "ingoods", QStringLiteral("明细不能删除"));
    auto f = openForm<TFrmIn>();
    prompts.expect(QStringLiteral("确认删除?"), {ui::Answer::Ok});
    prompts.expect(ui::PromptRequest::Kind::Error, QStringLiteral("明细不能删除"));
    click(*f, "cmd_dele");
    prompts.verify();
    EXPECT_EQ(count("inmain"), 1);
    EXPECT_EQ(count("ingoods"), 1);
    // The failed delete takes no stock back and the form keeps the document.
    EXPECT_EQ(stock("G01").amount, 10);
    EXPECT_EQ(shownBill(*f), "P1");
    EXPECT_EQ(lineCodes(*f), QStringList{"G01"});
}

TEST_F(PurchaseTest, TheAmountIsShownInCapitals)
{
    auto f = openForm<TFrmIn>();
    click(*f, "cmd_add");
    typeLine(*f, "G01", "2.5", "3");
    // The line's subtotal is shown at once: 2.5 * 3 = 7.5.
    EXPECT_EQ(f->grid()->model()->data(cell(*f, "sub_tota")).toString(), "7.5");
    // Leaving the line adds it to the totals and the capitals.
    newLine(*f); // leaving the line totals it
    EXPECT_EQ(f->totalQuantityBox()->text(), "2.5");
    EXPECT_EQ(f->totalAmountBox()->text(), "7.5");
    EXPECT_EQ(f->capitalsBox()->text(), QStringLiteral("柒圆伍角零分整"));
    click(*f, "cmd_save");
    EXPECT_EQ(scalar("select shou_tota from inmain").toDouble(), 7.5);
}

TEST_F(PurchaseTest, HeaderBoxesReachTheStoredDocument)
{
    auto f = openForm<TFrmIn>();
    click(*f, "cmd_add");
    // cmd_add puts the focus in the voucher box.
    EXPECT_TRUE(f->voucherBox()->hasFocus());
    QTest::keyClicks(f->voucherBox(), "V-001");

    bool chose = false;
    // whenModal registers an action for the company finder before the button opens it, and sets
    // chose when it ran; BitBtn1 in the finder takes the clicked row.
    whenModal<TFrmCompFind>([](TFrmCompFind& d) {
        clickRow(d.grid(), 1);
        QTest::mouseClick(d.findChild<QPushButton*>("BitBtn1"), Qt::LeftButton);
    }, chose);
    click(*f, "BitBtn1");
    EXPECT_TRUE(chose);
    EXPECT_EQ(f->companyCodeBox()->text(), "C02");
    EXPECT_EQ(f->companyNameBox()->text(), QStringLiteral("丽人商行"));

    chooseWithMouse(f->currencyCombo(), QStringLiteral("美元"));
    // Choosing a currency fills in its rate.
    EXPECT_EQ(f->rateBox()->text(), "6.8");
    chooseWithMouse(f->settlementCombo(), QStringLiteral("转账"));
    chooseWithMouse(f->employeeCombos()[0], QStringLiteral("E2"));
    // Choosing an employee code fills the name box DBEdit11.
    EXPECT_EQ(f->findChild<ui::DbLineEdit*>("DBEdit11")->text(), QStringLiteral("李明"));
    testui::typeText(f->remarkBox(), QStringLiteral("月初进货"));
    QTest::keyClicks(f->factBox(), "12.5");
    f->datePicker()->setDate(QDate(2025, 3, 4));

    f->grid()->setFocus();
    typeLine(*f, "G01", "2", "5");
    click(*f, "cmd_save");
    ASSERT_EQ(f->mode(), FormMode::Null);
    // Every header box must reach its column; the date is stored with a zero time, and shou_tota
    // is 2 * 5 = 10.
    EXPECT_EQ(count("inmain", "vouc_no='V-001' and comp_code='C02' and mone_type=:m and mone_rate=6.8 and fee_type=:fee"
                              " and oper_code='E2' and remark=:r and fact_tota=12.5 and bill_date='2025-03-04 00:00:00'"
                              " and bill_type='in' and shou_tota=10",
                    {{"m", QStringLiteral("美元")}, {"fee", QStringLiteral("转账")}, {"r", QStringLiteral("月初进货")}}),
              1);
    // The join proves the stored line carries the header's bill number.
    EXPECT_EQ(scalar("select count(*) from ingoods a join inmain b on a.bill_no=b.bill_no").toInt(), 1);
}

TEST_F(PurchaseTest, CodesTypedInAnyLetterCaseAreStoredAsTheirRecordsSpellThem)
{
    auto f = openForm<TFrmIn>();
    click(*f, "cmd_add");
    // Codes typed in lower case are looked up regardless of case and stored in the spelling of
    // their own record.
    retype(f->companyCodeBox(), "c02");
    QTest::keyClick(f->companyCodeBox(), Qt::Key_Tab);
    EXPECT_EQ(f->companyNameBox()->text(), QStringLiteral("丽人商行"));
    retype(f->employeeCombos()[0], "e2");
    QTest::keyClick(f->employeeCombos()[0], Qt::Key_Tab);
    EXPECT_EQ(f->findChild<ui::DbLineEdit*>("DBEdit11")->text(), QStringLiteral("李明"));
    f->grid()->setFocus();
    typeLine(*f, "g01", "2", "5");
    EXPECT_EQ(cell(*f, "gods_name").data().toString(), QStringLiteral("洗发水"));
    click(*f, "cmd_save");
    ASSERT_EQ(f->mode(), FormMode::Null);
    // The binary collation makes these comparisons case-sensitive, so only the record's own
    // spelling counts.
    EXPECT_EQ(count("inmain", "comp_code='C02' collate binary and oper_code='E2' collate binary"), 1);
    EXPECT_EQ(count("ingoods", "gods_code='G01' collate binary"), 1);
    EXPECT_DOUBLE_EQ(stock("G01").amount, 2);
}

TEST_F(PurchaseTest, ACompanyWhoseCodeTheDocumentCannotHoldIsRefused)
{
    // A company entered before its code was held to what a document keeps.
    exec("insert into company (comp_code, comp_name) values ('C0123456789X', '远方贸易')");
    auto f = openForm<TFrmIn>();
    click(*f, "cmd_add");
    bool chose = false;
    whenModal<TFrmCompFind>([](TFrmCompFind& d) {
        d.dataset().locate("comp_code", "C0123456789X");
        QTest::mouseClick(d.findChild<QPushButton*>("BitBtn1"), Qt::LeftButton);
    }, chose);
    testui::PromptResponder prompts;
    // Taking that company raises an error naming the box and the limit.
    prompts.expect(testui::PromptResponder::Kind::Error, QStringLiteral("客户编码：“C0123456789X”超过了 10 个字"));
    click(*f, "BitBtn1");
    prompts.verify();
    EXPECT_TRUE(chose);
    // The box is left empty rather than holding the code cut short.
    EXPECT_EQ(f->companyCodeBox()->text(), QString()) << "never the code cut to one of no company";

    f->grid()->setFocus();
    typeLine(*f, "G01", "2", "5");
    click(*f, "cmd_save");
    ASSERT_EQ(f->mode(), FormMode::Null);
    // The document saves without a company code.
    EXPECT_EQ(count("inmain", "comp_code is not null"), 0);
}

TEST_F(PurchaseTest, AnAmountThatIsNoNumberStopsTheSaveNamingItsBox)
{
    auto f = openForm<TFrmIn>();
    click(*f, "cmd_add");
    testui::PromptResponder prompts;
    prompts.expect(testui::PromptResponder::Kind::Error, QStringLiteral("实付金额：“abc”不是有效的数值"));
    f->factBox()->setFocus();
    // Leaving the box with text that is no number raises the error once, when the focus moves on.
    QTest::keyClicks(f->factBox(), "abc");
    f->grid()->setFocus();
    typeLine(*f, "G01", "2", "5");
    prompts.verify();

    prompts.expect(testui::PromptResponder::Kind::Error, QStringLiteral("实付金额：“abc”不是有效的数值"));
    // The save checks the box again, stops and puts the focus back in it.
    click(*f, "cmd_save");
    prompts.verify();
    EXPECT_EQ(f->mode(), FormMode::Add);
    EXPECT_EQ(QApplication::focusWidget(), f->factBox());
    EXPECT_EQ(count("inmain"), 0);
    EXPECT_EQ(count("ingoods"), 0);
    // Nothing is written, not even a stock record for G01.
    EXPECT_FALSE(stock("G01").found);

    // Ctrl+A selects the bad text so the typed 10 replaces it.
    QTest::keyClick(f->factBox(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(f->factBox(), "10");
    click(*f, "cmd_save");
    EXPECT_EQ(f->mode(), FormMode::Null);
    EXPECT_EQ(count("inmain", "fact_tota=10"), 1);
}

TEST_F(PurchaseTest, ADocumentWhoseTotalsAreBeyondAnyNumberIsRefusedNamingTheTotal)
{
    struct Case {
        const char* name;
        const char* quantity;
        const char* price;
        const char* message;
        const char* mended; // the cell of the second line typed again
    };
    // Two lines of 1e308 each sum past the largest double: 2e308 in amount when the price is
    // 1e308, or in quantity when the quantity is.
    const Case cases[] = {
        {"amount", "1", "1e308", "合计金额：超出了可存的范围", "unit_pric"},
        {"quantity", "1e308", "0", "合计数量：超出了可存的范围", "sub_amou"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new form and an empty entry.
        auto f = openForm<TFrmIn>();
        click(*f, "cmd_add");
        typeLine(*f, "G01", QString::fromLatin1(c.quantity), QString::fromLatin1(c.price));
        newLine(*f);
        typeLine(*f, "G02", QString::fromLatin1(c.quantity), QString::fromLatin1(c.price));
        testui::PromptResponder prompts;
        prompts.expect(testui::PromptResponder::Kind::Error, QString::fromUtf8(c.message));
        click(*f, "cmd_save");
        prompts.verify();
        EXPECT_EQ(f->mode(), FormMode::Add);
        EXPECT_EQ(count("inmain"), 0);
        EXPECT_EQ(count("ingoods"), 0);
        EXPECT_FALSE(stock("G01").found);

        // Typing 5 in the second line's cell brings the sum down to 1e308 + 5, which fits, so the
        // save goes through.
        enterCell(*f, c.mended, "5");
        click(*f, "cmd_save");
        EXPECT_EQ(f->mode(), FormMode::Null);
        EXPECT_EQ(count("inmain"), 1);
        // The rows are cleared so the next case starts with empty tables.
        exec("delete from inmain");
        exec("delete from ingoods");
        exec("delete from storemain");
    }
}

TEST_F(PurchaseTest, EnterThroughTheHeaderPutsEachTypedValueInItsBox)
{
    // EnterAsTab turns Return into a move to the next box.
    ui::EnterAsTab enterAsTab; // as in the program
    auto f = openForm<TFrmIn>();
    click(*f, "cmd_add");
    f->datePicker()->setDate(QDate(2026, 12, 9));
    // Voucher, date (left at once), settlement, company code (its chooser
    // button passed over), currency.
    for (const char* value : {"V-002", "", "转账", "C02", "美元"}) {
        testui::typeAtFocus(QString::fromUtf8(value));
        testui::pressAtFocus(Qt::Key_Return);
    }
    f->grid()->setFocus();
    typeLine(*f, "G01", "2", "5");
    click(*f, "cmd_save");
    ASSERT_EQ(f->mode(), FormMode::Null);
    // Each typed value must land in its own column, with the date kept as set.
    EXPECT_EQ(count("inmain", "vouc_no='V-002' and bill_date='2026-12-09 00:00:00' and fee_type=:fee"
                              " and comp_code='C02' and mone_type=:m",
                    {{"fee", QStringLiteral("转账")}, {"m", QStringLiteral("美元")}}),
              1);
}

TEST_F(PurchaseTest, KeysMeantForTheBoxAfterADateLeaveTheDateAlone)
{
    ui::EnterAsTab enterAsTab; // as in the program
    auto f = openForm<TFrmIn>();
    click(*f, "cmd_add");
    f->datePicker()->setDate(QDate(2026, 12, 9));
    f->datePicker()->setFocus(Qt::TabFocusReason);
    // Return leaves the date; the Down key and the typed year belong to the next box and must not
    // change the date.
    testui::pressAtFocus(Qt::Key_Return);
    testui::pressAtFocus(Qt::Key_Down);
    testui::typeAtFocus("2025");
    EXPECT_EQ(f->datePicker()->date(), QDate(2026, 12, 9));
    // Cancel leaves Add mode before the form is destroyed.
    click(*f, "cmd_canc");
}

TEST_F(PurchaseTest, EnterInTheHeaderCombosStaysThere)
{
    auto f = openForm<TFrmIn>();
    click(*f, "cmd_add");
    // Without EnterAsTab, Return in a header combo must not jump into the grid.
    for (ui::DbComboBox* combo : {f->settlementCombo(), f->currencyCombo()}) {
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Return);
        EXPECT_FALSE(f->grid()->hasFocus()) << combo->objectName().toStdString();
    }
}

TEST_F(PurchaseTest, ClosingIsRefusedWhileADocumentIsEntered)
{
    auto f = openForm<TFrmIn>();
    click(*f, "cmd_add");
    // Closing is ignored while a document is being entered.
    f->close();
    EXPECT_TRUE(f->isVisible());
    click(*f, "cmd_canc");
    // After the cancel the exit button closes it.
    click(*f, "cmd_exit");
    EXPECT_FALSE(f->isVisible());
}

TEST_F(PurchaseTest, ANewDocumentNeverTakesTheNumberOfAStoredOne)
{
    const QDateTime at(QDate(2026, 2, 3), QTime(9, 5, 7));
    // Fixes the clock from which bill numbers are made, here as year, month, day, hour, minute and
    // second digits.
    SetBillClockForTesting([at] { return at; });
    // A stored document of this side, of any type, already holds the clock's number.
    storeDocument("in", "20260203090507", "retu", {});
    storeDocument("out", "20260203090508", "out", {}); // the other side's numbers are another series
    auto f = openForm<TFrmIn>();
    click(*f, "cmd_add");
    // The new number moves on by one second, and the number already used on the other side is not
    // avoided.
    EXPECT_EQ(shownBill(*f), "20260203090508");
    click(*f, "cmd_canc");
    // Restores the real clock so later tests are not held to the fixed one.
    SetBillClockForTesting({});
}

} // namespace
