/*
 * Tests the outgoing-goods statistics form TFrmOutList against the sales fixture's documents. Each
 * test builds the form, sets the date range, the kind choice and the goods or customer combos,
 * then clicks the find button. It checks the rows of the shared OutListQ dataset and the two total
 * boxes, or captures the printed page model. The rights strings PowFind and PowPrin are assigned
 * before a form is constructed, because the button states are checked straight after construction.
 */
#include "stock/UoutList.h"

#include "tests/stock/SalesFixture_test.h"

#include "core/Udatamod.h"
#include "platform/ui/DbGrid.h"

#include <QGroupBox>
#include <algorithm>

namespace {

class OutListTest : public SalesTest {
protected:
    // The form's query lives in the data module, so tests read its rows, cursor and fields
    // directly. It outlives each form, which the last test relies on.
    db::Dataset& q() { return dataMod().OutListQ; }

    // The range and type chosen, then "查询[&F]".
    void find(TFrmOutList& f, const QDate& from, const QDate& to, const QString& kind = QStringLiteral("全部"))
    {
        setRange(f.fromPicker(), f.toPicker(), from, to);
        chooseByMouse(f.kindGroup(), kind);
        click(f, "cmd_find");
    }
    // "bill_no gods_code quantity price line-amount" of every listed line, sorted.
    QStringList lines()
    {
        QStringList out;
        for (int r = 0; r < q().recordCount(); ++r) {
            // displayText gives values as the grid shows them, so 38.8 has no trailing zero and a
            // whole price reads "25". The expected strings depend on that formatting.
            auto text = [&](const char* field) { return q().displayText(r, q().fieldIndex(field)); };
            out << QStringList{text("bill_no"), text("gods_code"), text("sub_amou"), text("unit_pric"),
                               text("sub_tota")}
                       .join(' ');
        }
        // Sorting makes the comparison independent of the order the query returns rows. Duplicates
        // are kept, so a line stored twice is listed twice.
        out.sort();
        return out;
    }
};

TEST_F(OutListTest, OpensWithTheNamedControlsTodayAndEveryGoodsAndCompanyOffered)
{
    TFrmOutList f;
    EXPECT_EQ(f.objectName(), "FrmOutList");
    EXPECT_EQ(f.windowTitle(), QStringLiteral("出货统计"));
    for (const auto& [name, caption] : {std::pair{"cmd_find", "查询[&F]"}, {"cmd_prin", "打印[&P]"},
                                        {"cmd_exit", "退出[&X]"}})
        EXPECT_EQ(button(f, name)->text(), QString::fromUtf8(caption)) << name;
    // Both pickers start at today, so a search without setRange covers only the current day.
    EXPECT_EQ(f.fromPicker()->value(), QDate::currentDate());
    EXPECT_EQ(f.toPicker()->value(), QDate::currentDate());
    EXPECT_EQ(choiceTexts(f.kindGroup()), (QStringList{"全部", "销售", "退货厂商"}));
    // Index 0 is the first of the three kinds, the one that selects every kind.
    EXPECT_EQ(f.kindGroup()->chosen(), 0);
    EXPECT_EQ(f.kindGroup()->title(), QStringLiteral("出货类型"));

    auto sorted = [](QStringList l) { l.sort(); return l; };
    // The combos are filled from the goods and company tables. They are sorted because load order
    // is not checked. The company list holds the customers C1 and C2 as well as S1.
    EXPECT_EQ(sorted(items(f.goodsCodeCombo())), (QStringList{"G01", "G02", "G03"}));
    EXPECT_EQ(sorted(items(f.goodsNameCombo())), sorted({"洗发水", "护发素", "染膏"}));
    EXPECT_EQ(sorted(items(f.companyCodeCombo())), (QStringList{"C1", "C2", "S1"}));
    EXPECT_EQ(sorted(items(f.companyNameCombo())), sorted({"丽人美发", "星光沙龙", "华美化妆品厂"}));
    // Nothing is preselected, so no goods or customer filter applies until one is chosen.
    for (QComboBox* c : {f.goodsCodeCombo(), f.goodsNameCombo(), f.companyCodeCombo(), f.companyNameCombo()})
        EXPECT_TRUE(c->currentText().isEmpty()) << c->objectName().toStdString();
    EXPECT_EQ(qobject_cast<QGroupBox*>(f.goodsCodeCombo()->parentWidget())->title(), QStringLiteral("按商品属性统计"));
    EXPECT_EQ(qobject_cast<QGroupBox*>(f.companyNameCombo()->parentWidget())->title(), QStringLiteral("按客户统计"));

    // The five goods columns carry the shop's captions.
    EXPECT_EQ(titles(f.grid()), (QStringList{"流水号", "公司编码", "公司名称", "货号", "品名", "容量", "款式", "类别",
                                             "单位", "单价", "数量", "小计"}));
    // The quantity box is empty before any search; it reads "0" only after a search that finds
    // nothing, as the reversed-range test shows.
    EXPECT_TRUE(f.totalQuantityBox()->text().isEmpty());
    EXPECT_TRUE(f.totalQuantityBox()->isReadOnly());
    EXPECT_TRUE(f.totalAmountBox()->isReadOnly());
}

TEST_F(OutListTest, ListsEveryLineOfTheRangeBothEndsIncludedWithLineAmountsAndTotals)
{
    addStandardDocuments();
    TFrmOutList f;
    show(f);
    find(f, rangeFrom(), rangeTo());

    // B1 holds the same line twice: both are listed and summed.
    EXPECT_EQ(lines(), (QStringList{"B1 G01 2 38.8 77.6", "B1 G01 2 38.8 77.6", "B1 G02 1 25 25",
                                    "B2 G02 6 5 30", "B2 G03 3 60 180", "B3 G01 10 8 80"}));
    // Worked totals: 2+2+1+6+3+10 = 24, and 77.6+77.6+25+30+180+80 = 470.2.
    EXPECT_EQ(f.totalQuantityBox()->text(), "24");
    EXPECT_EQ(f.totalAmountBox()->text(), "470.2");
    // After the search the cursor is back on the first record.
    EXPECT_EQ(q().recNo(), 0);

    // Lookups fill the names; the query has no kind, so that column is empty.
    ASSERT_TRUE(q().locate("bill_no", "B3"));
    EXPECT_EQ(q().asString("comp_name"), QStringLiteral("华美化妆品厂"));
    EXPECT_EQ(q().asString("gods_name"), QStringLiteral("洗发水"));
    EXPECT_EQ(q().asString("gods_unit"), QStringLiteral("瓶"));
    const int kindColumn = f.grid()->datasetModel()->columnOf("gods_kind");
    ASSERT_GE(kindColumn, 0);
    EXPECT_TRUE(f.grid()->model()->index(q().recNo(), kindColumn).data().toString().isEmpty());
    const int nameColumn = f.grid()->datasetModel()->columnOf("gods_name");
    EXPECT_EQ(f.grid()->model()->index(q().recNo(), nameColumn).data().toString(), QStringLiteral("洗发水"));
}

TEST_F(OutListTest, TheTypeChoiceSelectsSalesOrReturnsWhateverTheCaseOfTheStoredType)
{
    addStandardDocuments();
    // A sales document written with another case still counts as a sale.
    addDocument("B6", day(3, 6), "C2", "OUT", {{"G03", 1, 60}});
    // Worked totals: B6 adds 1 at 60, giving 25 and 530.2 for every kind. Dropping B3's 10 and 80
    // gives 15 and 450.2 for sales.
    struct Case {
        const char* kind;
        QStringList bills;
        const char* quantity;
        const char* amount;
    } cases[] = {
        {"全部", {"B1", "B2", "B3", "B6"}, "25", "530.2"},
        {"销售", {"B1", "B2", "B6"}, "15", "450.2"},
        {"退货厂商", {"B3"}, "10", "80"},
    };
    TFrmOutList f;
    show(f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        find(f, rangeFrom(), rangeTo(), QString::fromUtf8(c.kind));
        // bill_no repeats once per line, so duplicates are removed before comparing against the
        // list of bills.
        QStringList bills = column(q(), "bill_no");
        bills.removeDuplicates();
        bills.sort();
        EXPECT_EQ(bills, c.bills);
        EXPECT_EQ(f.totalQuantityBox()->text(), c.quantity);
        EXPECT_EQ(f.totalAmountBox()->text(), c.amount);
    }
}

TEST_F(OutListTest, ChoosingAGoodsCodeShowsItsNameClearsTheCustomerAndListsThatGoodsOnly)
{
    addStandardDocuments();
    TFrmOutList f;
    show(f);
    // The customer is filled first so the test can see the goods choice clear it.
    f.companyCodeCombo()->setText("C2");
    f.companyNameCombo()->setText(QStringLiteral("星光沙龙"));

    chooseWithMouse(f.goodsCodeCombo(), "G01");
    EXPECT_EQ(f.goodsCodeCombo()->currentText(), "G01");
    EXPECT_EQ(f.goodsNameCombo()->currentText(), QStringLiteral("洗发水"));
    EXPECT_TRUE(f.companyCodeCombo()->currentText().isEmpty());
    EXPECT_TRUE(f.companyNameCombo()->currentText().isEmpty());

    find(f, rangeFrom(), rangeTo());
    // With the customer cleared, both B1 (C1) and B3 count: 2+2+10 = 14 and 77.6+77.6+80 = 235.2.
    EXPECT_EQ(lines(), (QStringList{"B1 G01 2 38.8 77.6", "B1 G01 2 38.8 77.6", "B3 G01 10 8 80"}));
    EXPECT_EQ(f.totalQuantityBox()->text(), "14");
    EXPECT_EQ(f.totalAmountBox()->text(), "235.2");
}

TEST_F(OutListTest, TypingAGoodsNameFindsItsCode)
{
    addStandardDocuments();
    TFrmOutList f;
    show(f);
    retype(f.goodsNameCombo(), QStringLiteral("护发素"));
    EXPECT_EQ(f.goodsCodeCombo()->currentText(), "G02");
    find(f, rangeFrom(), rangeTo());
    // Only G02's lines remain: 1+6 = 7.
    EXPECT_EQ(lines(), (QStringList{"B1 G02 1 25 25", "B2 G02 6 5 30"}));
    EXPECT_EQ(f.totalQuantityBox()->text(), "7");
}

TEST_F(OutListTest, ChoosingACompanyClearsTheGoodsAndSearchesByCustomerOnly)
{
    addStandardDocuments();
    TFrmOutList f;
    show(f);
    chooseWithMouse(f.goodsCodeCombo(), "G02");
    ASSERT_EQ(f.goodsNameCombo()->currentText(), QStringLiteral("护发素"));

    // Choosing a customer clears the G02 chosen above. C1 owns only B1: 2+2+1 = 5 and 77.6+77.6+25
    // = 180.2.
    chooseWithMouse(f.companyNameCombo(), QStringLiteral("丽人美发"));
    EXPECT_EQ(f.companyCodeCombo()->currentText(), "C1");
    EXPECT_TRUE(f.goodsCodeCombo()->currentText().isEmpty());
    EXPECT_TRUE(f.goodsNameCombo()->currentText().isEmpty());

    find(f, rangeFrom(), rangeTo());
    EXPECT_EQ(lines(), (QStringList{"B1 G01 2 38.8 77.6", "B1 G01 2 38.8 77.6", "B1 G02 1 25 25"}));
    EXPECT_EQ(f.totalQuantityBox()->text(), "5");
    EXPECT_EQ(f.totalAmountBox()->text(), "180.2");

    // By code: the name follows.
    chooseWithMouse(f.companyCodeCombo(), "S1");
    EXPECT_EQ(f.companyNameCombo()->currentText(), QStringLiteral("华美化妆品厂"));
}

TEST_F(OutListTest, ANameNoRecordHasListsNothing)
{
    addStandardDocuments();
    TFrmOutList f;
    show(f);
    // A name missing from the company table leaves the code empty, yet the name still filters. No
    // line matches, and the totals read "0" rather than staying empty.
    retype(f.companyNameCombo(), QStringLiteral("无此公司"));
    EXPECT_TRUE(f.companyCodeCombo()->currentText().isEmpty());
    find(f, rangeFrom(), rangeTo());
    EXPECT_EQ(q().recordCount(), 0);
    EXPECT_EQ(f.totalQuantityBox()->text(), "0");
    EXPECT_EQ(f.totalAmountBox()->text(), "0");
}

TEST_F(OutListTest, TypedCriteriaAreValuesNeverSql)
{
    // Doubled quotes in the SQL store a single quote in each code and name. The test then types
    // those exact texts into the form's criteria.
    exec("insert into goods (gods_code, gods_name) values ('G''9', '奥''尼尔')");
    exec("insert into company (comp_code, comp_name) values ('K''1', '凯''西')");
    addDocument("B7", day(3, 2), "K'1", "out", {{"G'9", 3, 10}, {"G01", 1, 1}});
    TFrmOutList f;
    show(f);
    retype(f.goodsCodeCombo(), "G'9");
    EXPECT_EQ(f.goodsNameCombo()->currentText(), QStringLiteral("奥'尼尔"));
    find(f, rangeFrom(), rangeTo());
    EXPECT_EQ(lines(), (QStringList{"B7 G'9 3 10 30"}));

    retype(f.companyNameCombo(), QStringLiteral("凯'西"));
    EXPECT_EQ(f.companyCodeCombo()->currentText(), "K'1");
    find(f, rangeFrom(), rangeTo());
    // K'1 covers both lines of B7: 3+1 = 4.
    EXPECT_EQ(f.totalQuantityBox()->text(), "4");
    // goods still holds its three rows plus G'9, so the typed text changed no table.
    EXPECT_EQ(count("goods"), 4);
}

TEST_F(OutListTest, AReversedRangeListsNothingAndPrintsNothing)
{
    addStandardDocuments();
    TFrmOutList f;
    show(f);
    report::PreviewCapture capture;
    testui::PromptResponder prompts;
    // The start date is after the end date.
    find(f, rangeTo(), rangeFrom());
    EXPECT_EQ(q().recordCount(), 0);
    EXPECT_EQ(f.totalQuantityBox()->text(), "0");
    EXPECT_EQ(f.totalAmountBox()->text(), "0");
    // Printing with no rows opens neither a preview nor a prompt.
    click(f, "cmd_prin");
    EXPECT_EQ(capture.count(), 0);
    EXPECT_EQ(prompts.count(), 0);
}

TEST_F(OutListTest, PrintingBeforeAnySearchDoesNothing)
{
    TFrmOutList f;
    show(f);
    report::PreviewCapture capture;
    testui::PromptResponder prompts;
    click(f, "cmd_prin");
    EXPECT_EQ(capture.count(), 0);
    EXPECT_EQ(prompts.count(), 0);
}

TEST_F(OutListTest, AFailedSearchIsReportedAndTheTotalsKeepTheirTexts)
{
    addStandardDocuments();
    TFrmOutList f;
    show(f);
    find(f, rangeFrom(), rangeTo());
    ASSERT_EQ(f.totalQuantityBox()->text(), "24");
    // Dropping the table makes the next search fail inside the database engine.
    exec("drop table outgoods");
    testui::PromptResponder prompts;
    prompts.expect(testui::PromptResponder::Kind::Error, QStringLiteral("数据库中缺少数据表"));
    click(f, "cmd_find");
    EXPECT_TRUE(prompts.last().details.contains("outgoods", Qt::CaseInsensitive))
        << "the engine's words naming the table, for support: " << prompts.last().details.toStdString();
    // The totals keep the texts of the previous successful search.
    EXPECT_EQ(f.totalQuantityBox()->text(), "24");
    EXPECT_EQ(f.totalAmountBox()->text(), "470.2");
    // The dataset's controls are enabled again after the failed search.
    EXPECT_FALSE(q().controlsDisabled());
}

TEST_F(OutListTest, PrintsTheListedLinesUnderTheCriteriaWithTheTotals)
{
    addStandardDocuments();
    TFrmOutList f;
    show(f);
    chooseWithMouse(f.companyCodeCombo(), "C2");
    // With customer C2 and the sales kind, only B2 qualifies: 6+3 = 9 and 30+180 = 210.
    find(f, rangeFrom(), rangeTo(), QStringLiteral("销售"));
    ASSERT_EQ(f.totalQuantityBox()->text(), "9");

    report::PreviewCapture capture;
    click(f, "cmd_prin");
    ASSERT_EQ(capture.count(), 1);
    const report::PageModel& m = capture.last();
    // A4 paper in millimetres, with 10 mm margins on every side.
    EXPECT_EQ(m.paperSize, QSizeF(210, 297));
    EXPECT_EQ(m.margins, QMarginsF(10, 10, 10, 10));
    ASSERT_EQ(m.pageCount(), 1);
    const report::Page& p = m.pages[0];

    const report::TextItem* title = p.findText(QStringLiteral("出货统计"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->align, report::Align::Center);
    EXPECT_NEAR(title->pointSize, 14, 0.5);
    // Goods criteria that were not chosen print as empty texts after their labels.
    EXPECT_EQ(textAfter(p, QStringLiteral("商品编码")), "");
    EXPECT_EQ(textAfter(p, QStringLiteral("商品名称")), "");
    EXPECT_EQ(textAfter(p, QStringLiteral("客户编号")), "C2");
    EXPECT_EQ(textAfter(p, QStringLiteral("客户")), QStringLiteral("星光沙龙"));
    // The range start follows its label; the end date appears once elsewhere on the page.
    EXPECT_EQ(textAfter(p, QStringLiteral("日期范围")), "2026-03-01");
    EXPECT_EQ(p.countText("2026-03-10"), 1);
    // The chosen sales kind is printed exactly once.
    EXPECT_EQ(p.countText(QStringLiteral("销售出货")), 1);

    EXPECT_EQ(p.textsOf(report::BandKind::ColumnHeader),
              (QStringList{"流水号", "客户", "货号", "品名", "容量", "单位", "单价", "数量", "小计"}));
    // Each detail row has nine cells, matching the column header. Rows are sorted because band
    // order is not checked.
    std::vector<QStringList> rows = detailRows(p, 9);
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<QStringList>{
                        {"B2", "星光沙龙", "G02", "护发素", "250ml", "瓶", "5", "6", "30"},
                        {"B2", "星光沙龙", "G03", "染膏", "60g", "支", "60", "3", "180"},
                    }));
    EXPECT_EQ(textAfter(p, QStringLiteral("合计数量")), "9");
    EXPECT_EQ(textAfter(p, QStringLiteral("合计金额")), "210");
}

TEST_F(OutListTest, TheGoodsCriteriaArePrintedAndEveryTypeLeavesTheTypeTextEmpty)
{
    addStandardDocuments();
    TFrmOutList f;
    show(f);
    chooseWithMouse(f.goodsCodeCombo(), "G03");
    find(f, rangeFrom(), rangeTo());
    report::PreviewCapture capture;
    click(f, "cmd_prin");
    ASSERT_EQ(capture.count(), 1);
    const report::Page& p = capture.last().pages.at(0);
    EXPECT_EQ(textAfter(p, QStringLiteral("商品编码")), "G03");
    EXPECT_EQ(textAfter(p, QStringLiteral("商品名称")), QStringLiteral("染膏"));
    // With the every-kind choice, neither kind text appears on the page.
    EXPECT_EQ(p.countText(QStringLiteral("销售出货")), 0);
    EXPECT_EQ(p.countText(QStringLiteral("退货厂商")), 0);
    EXPECT_EQ(detailRows(p, 9).size(), 1u);
}

TEST_F(OutListTest, FindAndPrintFollowTheRightsAtPosition25)
{
    struct Case {
        const char* name;
        int findPosition;
        int printPosition;
        bool findOn;
        bool printOn;
    } cases[] = {
        {"both granted", 25, 25, true, true},
        {"find refused", 0, 25, false, true},
        {"print refused", 25, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each rights string is 38 characters of '1'. Position 25 is index 24, and a refused case
        // clears only that character.
        QString find(38, '1'), print(38, '1');
        if (c.findPosition == 0)
            find[24] = '0';
        if (c.printPosition == 0)
            print[24] = '0';
        PowFind = find;
        PowPrin = print;
        TFrmOutList f;
        EXPECT_EQ(button(f, "cmd_find")->isEnabled(), c.findOn);
        EXPECT_EQ(button(f, "cmd_prin")->isEnabled(), c.printOn);
        // The exit button is enabled whatever the rights are.
        EXPECT_TRUE(button(f, "cmd_exit")->isEnabled());
    }
    // A neighbour's right does not count.
    PowFind = QString(24, '1') + '0' + QString(13, '1');
    PowPrin = QString(24, '0') + '1';
    TFrmOutList f;
    EXPECT_FALSE(button(f, "cmd_find")->isEnabled());
    EXPECT_TRUE(button(f, "cmd_prin")->isEnabled());
}

TEST_F(OutListTest, TheLineAmountIsComputedOnlyWhileTheFormIsOpen)
{
    addStandardDocuments();
    {
        TFrmOutList f;
        show(f);
        find(f, rangeFrom(), rangeTo(), QStringLiteral("退货厂商"));
        EXPECT_EQ(q().asString("sub_tota"), "80");
    }
    // After the form is destroyed the dataset is reopened. A null sub_tota shows the line amount
    // is computed by the open form and is not stored.
    q().close();
    q().open();
    ASSERT_FALSE(q().isEmpty());
    EXPECT_TRUE(q().value("sub_tota").isNull());
}

} // namespace
