/*
 * Checks RunCommission against a seeded database. Each test adds items with a list price and role
 * percents, service bills naming up to three employees, and sales. It then runs for one employee
 * code over a month or a day range, with a choice of passes, and reads back the rows written to
 * listtemp through lines(). The lines come in a fixed order: stylist lines by date, then
 * middle-worker lines, then assistant lines, then sales by date. The data module's ListTempQ
 * dataset and SumCommission are checked to follow each run.
 */
#include "analysis/CommissionEngine.h"

#include "tests/analysis/CommissionFixture_test.h"

#include "platform/db/Error.h"

namespace {

// A day in the middle of the month, so monthOf has to widen it to the whole of March 2024.
const QDate kMarch2024(2024, 3, 15);

class CommissionEngineTest : public CommissionDb {
protected:
    void SetUp() override
    {
        CommissionDb::SetUp();
        // The sales pass takes this percent, so a sale of 400 gives 20; one test raises it to 10.
        SaleCommissionRate = 5;
    }

    bool runMonth(const QString& code, CommissionKinds kinds = CommissionKinds::All)
    {
        return RunCommission(code, CommissionPeriod::monthOf(kMarch2024), kinds);
    }
    bool runDays(const QString& code, const QDate& first, const QDate& last,
                 CommissionKinds kinds = CommissionKinds::All)
    {
        return RunCommission(code, CommissionPeriod::days(first, last), kinds);
    }
    // The data module's dataset over the run's lines, used to check what a grid bound to it would
    // show.
    db::Dataset& listTempQ() { return dataMod().ListTempQ; }
};

TEST_F(CommissionEngineTest, BlankCodeLeavesTheLinesAlone)
{
    // A line left from an earlier run, which a refused run must not clear.
    exec("insert into listtemp (bill_no, empl_code) values ('OLD', 'E9')");
    addItem("A1", 100, 10);
    // A code of spaces on the bill, so the all-space run code cannot match it.
    addBill("B1", "2024-03-05", "A1", 100, "  ");

    EXPECT_FALSE(runMonth("   "));
    EXPECT_FALSE(runMonth(QString()));
    EXPECT_EQ(billNumbers(lines()), QStringList{"OLD"});
}

TEST_F(CommissionEngineTest, EachRoleGivesALineAtItsPercentOnTheListPrice)
{
    // From the expected rates, the figures after the price 150 are the stylist, middle-worker and
    // assistant percents: 15, 10 and 5.
    addItem("A1", 150, 15, 10, 5);
    addBill("B1", "2024-03-05", "A1", 120, "E1", "E2", "E3");
    // On B2, E1 is both middle worker and assistant, so that one bill gives E1 two lines; B4 names
    // no E1 and gives none.
    addBill("B2", "2024-03-02", "A1", 120, "E2", "E1", "E1");
    addBill("B3", "2024-03-03", "A1", 120, "E1");
    addBill("B4", "2024-03-04", "A1", 120, "E2");

    ASSERT_TRUE(runMonth("E1"));

    const auto ls = lines();
    // Stylist lines by date, then middle-worker, then assistant lines.
    ASSERT_EQ(billNumbers(ls), (QStringList{"B3", "B1", "B2", "B2"}));
    // B3 and B1 are stylist lines at 15, and the two B2 lines are the middle-worker line at 10 and
    // the assistant line at 5.
    const int rates[] = {15, 15, 10, 5};
    for (size_t i = 0; i < ls.size(); ++i) {
        SCOPED_TRACE(i);
        // The base is the item's list price of 150, not the 120 charged on the bill.
        EXPECT_DOUBLE_EQ(ls[i].base.toDouble(), 150.0);
        EXPECT_EQ(ls[i].rate.toInt(), rates[i]);
        EXPECT_DOUBLE_EQ(ls[i].commission.toDouble(), 150.0 * rates[i] / 100);
        EXPECT_EQ(ls[i].note, QStringLiteral("服务项目"));
        EXPECT_EQ(ls[i].employee, "E1");
        EXPECT_EQ(ls[i].mark.toString(), "ed");
        EXPECT_EQ(ls[i].serveCode, "A1");
    }
    EXPECT_EQ(ls[0].date, "2024-03-03");
    // The total is 67.5, the unrounded sum of the four lines.
    EXPECT_DOUBLE_EQ(SumCommission(), 22.5 + 22.5 + 15 + 7.5);
    EXPECT_EQ(listTempQ().recordCount(), 4);
    EXPECT_EQ(listTempQ().displayText("fact_tota"), "22.5");
}

TEST_F(CommissionEngineTest, BillsOfOtherKindsGiveNoLine)
{
    addItem("A1", 100, 10);
    addBill("B1", "2024-03-05", "A1", 100, "E1");
    // The income bill gives no line, but S1, whose kind is written in capitals, is still counted.
    addBill("I1", "2024-03-05", "A1", 100, "E1", {}, {}, "income");
    addBill("S1", "2024-03-05", "A1", 100, "E1", {}, {}, "SERVEFEE");

    runMonth("E1");

    EXPECT_EQ(billNumbers(lines()), (QStringList{"B1", "S1"}));
}

TEST_F(CommissionEngineTest, AnUnpricedItemKeepsTheAmountDueWithoutCommission)
{
    // Z0 has a price of 0, ZN has no price, and NOPE has no item at all; each line falls back to
    // its bill amount with a null percent and commission.
    addItem("Z0", 0, 30);
    addItem("ZN", QVariant(), 30);
    addBill("B1", "2024-03-01", "NOPE", 80, "E1");
    addBill("B2", "2024-03-02", "Z0", 60, "E1");
    addBill("B3", "2024-03-03", "ZN", 40, "E1");

    runMonth("E1");

    const auto ls = lines();
    ASSERT_EQ(ls.size(), 3u);
    const double dues[] = {80, 60, 40};
    for (size_t i = 0; i < ls.size(); ++i) {
        SCOPED_TRACE(ls[i].billNo.toStdString());
        EXPECT_DOUBLE_EQ(ls[i].base.toDouble(), dues[i]);
        EXPECT_TRUE(isNull(ls[i].rate));
        EXPECT_TRUE(isNull(ls[i].commission));
        EXPECT_EQ(ls[i].mark.toString(), "ed");
    }
    // Null commissions add up to 0, not to null.
    EXPECT_DOUBLE_EQ(SumCommission(), 0.0);
}

TEST_F(CommissionEngineTest, TheFirstPricedItemOfACodeSetsPriceAndPercent)
{
    // Of the three D1 rows, the unpriced one is skipped and the first priced one (200 at 10) wins
    // over 300 at 20, so the commission is 20.
    addItem("D1", 0, 50);
    addItem("D1", 200, 10);
    addItem("D1", 300, 20);
    addBill("B1", "2024-03-01", "D1", 180, "E1");

    runMonth("E1");

    const auto ls = lines();
    ASSERT_EQ(ls.size(), 1u);
    EXPECT_DOUBLE_EQ(ls[0].base.toDouble(), 200.0);
    EXPECT_EQ(ls[0].rate.toInt(), 10);
    EXPECT_DOUBLE_EQ(ls[0].commission.toDouble(), 20.0);
}

TEST_F(CommissionEngineTest, ItemCodesMatchTrimmedWithLetterCaseCounting)
{
    // " C1 " and "C1  " match once both are trimmed, but "c1" differs in case, so B2 keeps its
    // amount of 90 with a null percent.
    addItem(" C1 ", 100, 10);
    addBill("B1", "2024-03-01", "C1  ", 90, "E1");
    addBill("B2", "2024-03-02", "c1", 90, "E1");

    runMonth("E1");

    const auto ls = lines();
    ASSERT_EQ(ls.size(), 2u);
    EXPECT_DOUBLE_EQ(ls[0].base.toDouble(), 100.0);
    EXPECT_EQ(ls[0].rate.toInt(), 10);
    EXPECT_DOUBLE_EQ(ls[1].base.toDouble(), 90.0);
    EXPECT_TRUE(isNull(ls[1].rate));
}

TEST_F(CommissionEngineTest, AnEmptyRolePercentGivesNoCommission)
{
    // The stylist percent is null and the middle-worker percent is 12. The stylist line gets a
    // rate of 0, not null, and a commission of 0, while the middle line gets 12 percent of 100,
    // which is 12.
    addItem("A1", 100, QVariant(), 12);
    addBill("B1", "2024-03-01", "A1", 100, "E1", "E1");

    runMonth("E1");

    const auto ls = lines();
    ASSERT_EQ(ls.size(), 2u);
    EXPECT_EQ(ls[0].rate.toInt(), 0);
    EXPECT_FALSE(isNull(ls[0].rate));
    EXPECT_DOUBLE_EQ(ls[0].commission.toDouble(), 0.0);
    EXPECT_EQ(ls[1].rate.toInt(), 12);
    EXPECT_DOUBLE_EQ(ls[1].commission.toDouble(), 12.0);
}

TEST_F(CommissionEngineTest, WithoutServiceItemsTheServiceLinesAreStillWritten)
{
    // No item exists, yet E1's stylist line on B1 and assistant line on B2 are both written, each
    // based on its bill amount.
    addBill("B1", "2024-03-01", "A1", 70, "E1");
    addBill("B2", "2024-03-02", "A1", 50, {}, {}, "E1");

    runMonth("E1", CommissionKinds::ServicesOnly);

    const auto ls = lines();
    ASSERT_EQ(billNumbers(ls), (QStringList{"B1", "B2"}));
    for (const Line& l : ls) {
        EXPECT_TRUE(isNull(l.rate));
        EXPECT_EQ(l.mark.toString(), "ed");
        EXPECT_EQ(l.note, QStringLiteral("服务项目"));
    }
    EXPECT_DOUBLE_EQ(ls[0].base.toDouble(), 70.0);
}

TEST_F(CommissionEngineTest, ASaleGivesOneLineOnItsTotalAtTheSalesPercent)
{
    addItem("A1", 100, 10);
    addBill("B1", "2024-03-20", "A1", 100, "E1");
    // S2 is a return and is dropped, and S3 belongs to another employee. S4 of kind "OUT" is
    // counted and comes before S1 by date, and both come after the service line B1 although B1 is
    // dated later.
    addSale("S1", "2024-03-10", "C01", 400, "E1");
    addSale("S2", "2024-03-11", "C02", 300, "E1", "retu");
    addSale("S3", "2024-03-12", "C03", 200, "E2");
    addSale("S4", "2024-03-09", "C04", 100, "E1", "OUT");

    runMonth("E1");

    const auto ls = lines();
    ASSERT_EQ(billNumbers(ls), (QStringList{"B1", "S4", "S1"}));
    const Line& sale = ls[2];
    EXPECT_EQ(sale.serveCode, "C01");
    EXPECT_DOUBLE_EQ(sale.base.toDouble(), 400.0);
    EXPECT_EQ(sale.rate.toInt(), 5);
    EXPECT_DOUBLE_EQ(sale.commission.toDouble(), 20.0);
    EXPECT_EQ(sale.note, QStringLiteral("销售"));
    EXPECT_EQ(sale.employee, "E1");
    // Sale lines carry no mark, unlike the "ed" mark on service lines.
    EXPECT_TRUE(isNull(sale.mark));
    EXPECT_EQ(ls[0].rate.toInt(), 10); // the service line keeps its own percent
}

TEST_F(CommissionEngineTest, CommissionsAreStoredUnrounded)
{
    // 10 percent of 33.33 is 3.333. The grid shows 3.33, but the stored value and the sum keep
    // every digit.
    SaleCommissionRate = 10;
    addSale("S1", "2024-03-10", "C01", 33.33, "E1");

    runMonth("E1");

    const auto ls = lines();
    ASSERT_EQ(ls.size(), 1u);
    EXPECT_NEAR(ls[0].commission.toDouble(), 3.333, 1e-9);
    EXPECT_EQ(listTempQ().displayText("fact_tota"), "3.33");
    EXPECT_NEAR(SumCommission(), 3.333, 1e-9);
}

TEST_F(CommissionEngineTest, AMonthRunCountsEveryDayOfTheMonthAndNoOther)
{
    addItem("A1", 100, 10);
    // Feb 29, Apr 1 and March of another year fall outside the month, while the evening of Mar 31
    // falls inside it.
    const char* const dates[] = {"2024-02-29", "2024-03-01", "2024-03-31 18:45:00", "2024-04-01", "2023-03-15"};
    int n = 0;
    for (const char* d : dates) {
        const QString no = QStringLiteral("B%1").arg(++n);
        addBill(no, d, "A1", 100, "E1");
        addSale(QStringLiteral("S%1").arg(n), d, "C01", 100, "E1");
    }

    runMonth("E1");

    EXPECT_EQ(billNumbers(lines()), (QStringList{"B2", "B3", "S2", "S3"}));
}

TEST_F(CommissionEngineTest, ADecemberRunEndsAtTheLastSecondOfTheYear)
{
    addItem("A1", 100, 10);
    // Each bill names E1 in all three roles, so B2 and B3 each appear three times, once in each
    // role pass, before the sales. December's end must reach 23:59:59 of the 31st without spilling
    // into the next year.
    const char* const stamps[] = {"2024-11-30 23:59:59", "2024-12-01 00:00:00", "2024-12-31 23:59:59",
                                  "2025-01-01 00:00:00", "2023-12-15"};
    int n = 0;
    for (const char* stamp : stamps) {
        ++n;
        addBill(QStringLiteral("B%1").arg(n), stamp, "A1", 100, "E1", "E1", "E1");
        addSale(QStringLiteral("S%1").arg(n), stamp, "C01", 100, "E1");
    }

    RunCommission("E1", CommissionPeriod::monthOf(QDate(2024, 12, 9)), CommissionKinds::All);

    EXPECT_EQ(billNumbers(lines()), (QStringList{"B2", "B3", "B2", "B3", "B2", "B3", "S2", "S3"}));
}

TEST_F(CommissionEngineTest, ARangeRunCountsBothEndDays)
{
    addItem("A1", 100, 10);
    // Both end days count, including 18:30 on the last day, while the 9th and the 21st do not.
    const char* const dates[] = {"2024-03-09", "2024-03-10", "2024-03-15", "2024-03-20 18:30:00", "2024-03-21"};
    int n = 0;
    for (const char* d : dates) {
        ++n;
        addBill(QStringLiteral("B%1").arg(n), d, "A1", 100, "E1");
        addBill(QStringLiteral("M%1").arg(n), d, "A1", 100, {}, "E1");
        addBill(QStringLiteral("A%1").arg(n), d, "A1", 100, {}, {}, "E1");
        addSale(QStringLiteral("S%1").arg(n), d, "C01", 100, "E1");
    }

    runDays("E1", QDate(2024, 3, 10), QDate(2024, 3, 20));

    EXPECT_EQ(billNumbers(lines()),
              (QStringList{"B2", "B3", "B4", "M2", "M3", "M4", "A2", "A3", "A4", "S2", "S3", "S4"}));

    runDays("E1", QDate(2024, 3, 15), QDate(2024, 3, 15));
    EXPECT_EQ(billNumbers(lines()), (QStringList{"B3", "M3", "A3", "S3"}));

    // A range whose first day comes after its last gives no lines and leaves the dataset empty.
    runDays("E1", QDate(2024, 3, 20), QDate(2024, 3, 10));
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(listTempQ().recordCount(), 0);
}

TEST_F(CommissionEngineTest, TheKindsChooseThePasses)
{
    addItem("A1", 100, 10);
    addBill("B1", "2024-03-05", "A1", 100, "E1");
    addSale("S1", "2024-03-05", "C01", 100, "E1");
    const QDate day(2024, 3, 5);

    runDays("E1", day, day, CommissionKinds::ServicesOnly);
    EXPECT_EQ(billNumbers(lines()), QStringList{"B1"});

    runDays("E1", day, day, CommissionKinds::SalesOnly);
    const auto sales = lines();
    ASSERT_EQ(billNumbers(sales), QStringList{"S1"});
    EXPECT_EQ(sales[0].note, QStringLiteral("销售"));

    runDays("E1", day, day, CommissionKinds::All);
    EXPECT_EQ(billNumbers(lines()), (QStringList{"B1", "S1"}));
}

TEST_F(CommissionEngineTest, ARunReplacesTheLinesOfTheRunBefore)
{
    addItem("A1", 100, 10);
    addBill("B1", "2024-03-05", "A1", 100, "E1");
    addBill("B2", "2024-03-06", "A1", 100, "E2");
    runMonth("E1");

    runMonth("E2");

    EXPECT_EQ(billNumbers(lines()), QStringList{"B2"});
    ASSERT_EQ(listTempQ().recordCount(), 1);
    EXPECT_EQ(listTempQ().asString("bill_no"), "B2");
}

TEST_F(CommissionEngineTest, AFailedRunLeavesTheEarlierLines)
{
    addItem("A1", 100, 10);
    addBill("B1", "2024-03-05", "A1", 100, "E1");
    addBill("B2", "2024-03-06", "A1", 100, "E2");
    addSale("S2", "2024-03-06", "C01", 100, "E2");
    runMonth("E1");
    // Installs a refusal of sales lines written to listtemp, so E2's run fails at S2 after its
    // service line B2 has gone in.
    refuseChanges("refuse_sales", "update of bill_note", "listtemp", "sales refused", "new.bill_note='销售'");

    EXPECT_THROW(runMonth("E2"), db::Error);

    // The failed run rolls back completely: B1 from the run before stays, and no transaction is
    // left open.
    EXPECT_EQ(billNumbers(lines()), QStringList{"B1"});
    EXPECT_EQ(listTempQ().recordCount(), 1);
    EXPECT_EQ(listTempQ().asString("bill_no"), "B1");
    EXPECT_EQ(conn().transactionDepth(), 0);
}

TEST_F(CommissionEngineTest, APeriodOfAMonthCoversItsFirstToLastDay)
{
    const CommissionPeriod leap = CommissionPeriod::monthOf(QDate(2024, 2, 17));
    EXPECT_TRUE(leap.isMonth());
    EXPECT_EQ(leap.year(), 2024);
    EXPECT_EQ(leap.month(), 2);
    EXPECT_EQ(leap.first(), QDate(2024, 2, 1));
    EXPECT_EQ(leap.last(), QDate(2024, 2, 29));
    // A day range is never a month, even when it lies inside a single month.
    EXPECT_FALSE(CommissionPeriod::days(QDate(2024, 1, 1), QDate(2024, 1, 2)).isMonth());
}

} // namespace
