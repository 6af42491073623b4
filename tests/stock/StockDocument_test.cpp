/*
 * Exercises the four stock document forms (purchase, sale, customer return and supplier return)
 * through their buttons, header widgets and line grid over the fixture's database. create() and
 * kAllKinds let one test body run over every kind, with per-kind details taken from
 * stockDocumentDef. The family tests cover several things: rights by form position, which table
 * and bill type each form writes, the line snapshot taken when editing begins, and the finder and
 * print hooks. They also cover how lines are added and dropped, and that the datasets are left
 * alone once a form is gone. StockDesksTest has several desks save at once and checks, through a
 * logging trigger, that stock changes are applied one after another. StockDocumentOutageTest halts
 * the server in the middle of a save.
 */
#include "stock/StockDocument.h"

#include "tests/stock/StockDocumentFixture_test.h"
#include "tests/support/Desks.h"
#include "tests/support/PromptResponder.h"

#include "stock/Uin.h"
#include "stock/Uout.h"
#include "stock/Ureturnin.h"
#include "stock/Ureturnout.h"

#include "platform/ui/EnterAsTab.h"
#include "stock/StockPosting.h"

namespace {

// Builds the form for a kind; only a value outside the four enumerators reaches the null return.
std::unique_ptr<StockDocumentForm> create(StockDocumentKind kind)
{
    switch (kind) {
    case StockDocumentKind::Purchase:
        return std::make_unique<TFrmIn>();
    case StockDocumentKind::CustomerReturn:
        return std::make_unique<TFrmReturnIn>();
    case StockDocumentKind::Sale:
        return std::make_unique<TFrmOut>();
    case StockDocumentKind::SupplierReturn:
        return std::make_unique<TFrmReturnout>();
    }
    return nullptr;
}

// Every kind, for tests that loop over all four forms.
const StockDocumentKind kAllKinds[] = {StockDocumentKind::Purchase, StockDocumentKind::Sale,
                                       StockDocumentKind::CustomerReturn, StockDocumentKind::SupplierReturn};

// The finder and print of a purchase form, as the finder and the printed
// document will plug in.
class HookedPurchase : public TFrmIn {
public:
    // What chooseDocument returns: nullopt acts as a finder closed without a choice, and a bill
    // number as the chosen document.
    std::optional<QString> found;
    // Counts calls to each hook, so a test can see that the Find and Print buttons reached them.
    int finderShown = 0;
    int printed = 0;

protected:
    std::optional<QString> chooseDocument() override
    {
        ++finderShown;
        return found;
    }
    void printDocument() override { ++printed; }
};

class StockDocumentFamilyTest : public StockDocumentTest {
protected:
    // Builds a rights string of 38 characters in which only the 1-based position holds c and every
    // other character holds the opposite digit. For example, rightsAt(21, '1') is twenty zeros, a
    // 1, then seventeen zeros.
    QString rightsAt(int position, QChar c)
    {
        QString s(38, c == '1' ? QChar('0') : QChar('1'));
        s[position - 1] = c;
        return s;
    }
    // Names of the enabled buttons among these eight, in this fixed order, so that expectations
    // compare as whole lists.
    QStringList enabledButtons(QWidget& f)
    {
        QStringList on;
        for (const char* name : {"cmd_add", "cmd_edit", "cmd_dele", "cmd_find", "cmd_prin", "cmd_save", "cmd_canc", "cmd_exit"})
            if (button(f, name)->isEnabled())
                on << QString::fromLatin1(name);
        return on;
    }
};

TEST_F(StockDocumentFamilyTest, RightsFollowEachFormsPosition)
{
    struct Case {
        StockDocumentKind kind;
        int position;
    };
    // Each kind's position in the rights strings: purchase 21, sale 22, customer return 23,
    // supplier return 24.
    const Case cases[] = {{StockDocumentKind::Purchase, 21},
                          {StockDocumentKind::Sale, 22},
                          {StockDocumentKind::CustomerReturn, 23},
                          {StockDocumentKind::SupplierReturn, 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        // With all five rights granted at the form's position, every button except save and cancel
        // is on while browsing.
        PowAdd = PowEdit = PowDele = PowFind = PowPrin = rightsAt(c.position, '1');
        auto granted = create(c.kind);
        EXPECT_EQ(granted->position(), c.position);
        EXPECT_EQ(enabledButtons(*granted), (QStringList{"cmd_add", "cmd_edit", "cmd_dele", "cmd_find", "cmd_prin", "cmd_exit"}));

        PowAdd = PowEdit = PowDele = PowFind = PowPrin = rightsAt(c.position, '0');
        auto refused = create(c.kind);
        EXPECT_EQ(enabledButtons(*refused), QStringList{"cmd_exit"});
        // A right granted after the form is built takes effect through SetControlStates.
        PowEdit = rightsAt(c.position, '1');
        refused->SetControlStates();
        EXPECT_EQ(enabledButtons(*refused), (QStringList{"cmd_edit", "cmd_exit"}));

        // Entering: delete (of a line), save and cancel, whatever the rights.
        PowAdd = rightsAt(c.position, '1');
        refused->SetControlStates();
        QTest::mouseClick(button(*refused, "cmd_add"), Qt::LeftButton);
        // With the rights taken away while adding, delete, save and cancel stay on. The grid is
        // writable and header and footer are enabled, but the listed boxes stay disabled.
        PowAdd = PowEdit = rightsAt(c.position, '0');
        refused->SetControlStates();
        EXPECT_EQ(enabledButtons(*refused), (QStringList{"cmd_dele", "cmd_save", "cmd_canc"}));
        EXPECT_FALSE(refused->grid()->isReadOnly());
        EXPECT_TRUE(refused->headerGroup()->isEnabled());
        EXPECT_TRUE(refused->footerGroup()->isEnabled());
        EXPECT_FALSE(refused->billNoBox()->isEnabled());
        EXPECT_FALSE(refused->companyNameBox()->isEnabled());
        EXPECT_FALSE(refused->rateBox()->isEnabled());
        EXPECT_FALSE(refused->totalQuantityBox()->isEnabled());
        EXPECT_FALSE(refused->capitalsBox()->isEnabled());
        QTest::mouseClick(button(*refused, "cmd_canc"), Qt::LeftButton);
    }
}

TEST_F(StockDocumentFamilyTest, EachFormWritesItsOwnKindOfDocument)
{
    struct Case {
        StockDocumentKind kind;
        const char* table;
        const char* billType;
    };
    const Case cases[] = {{StockDocumentKind::Purchase, "inmain", "in"},
                          {StockDocumentKind::CustomerReturn, "inmain", "retu"},
                          {StockDocumentKind::Sale, "outmain", "out"},
                          {StockDocumentKind::SupplierReturn, "outmain", "retu"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.billType);
        auto f = create(c.kind);
        show(*f);
        // Showing the form sets the global CurBillType to its kind's bill type.
        EXPECT_EQ(CurBillType, QString::fromLatin1(c.billType));
        click(*f, "cmd_add");
        typeLine(*f, "G01", "1", "3");
        click(*f, "cmd_save");
        const QString bill = f->billNoBox()->text();
        EXPECT_EQ(count(QString::fromLatin1(c.table), "bill_no=:b and bill_type=:t",
                        {{"b", bill}, {"t", QString::fromLatin1(c.billType)}}),
                  1);
        // Purchase and customer return share inmain, and sale and supplier return share outmain,
        // so the table is emptied before the next case counts only its own document.
        exec(QStringLiteral("delete from %1").arg(QString::fromLatin1(c.table)));
    }
}

TEST_F(StockDocumentFamilyTest, ANewDocumentWhileAnotherDeskHoldsTheDatabaseSaysSoAndStaysInBrowse)
{
    auto f = create(StockDocumentKind::Purchase);
    show(*f);
    db::Connection other;
    openOther(other);
    {
        db::Transaction saving(other); // another desk's save, longer than the wait
        testui::PromptResponder prompts;
        prompts.expect(ui::PromptRequest::Kind::Error, QStringLiteral("单据没有新增"));
        click(*f, "cmd_add");
        prompts.verify();
        EXPECT_TRUE(prompts.last().text.contains(QStringLiteral("请稍后再试"))) << prompts.last().text.toStdString();
        // The failed add leaves the form in Null mode, with nothing written to inmain.
        EXPECT_EQ(f->mode(), FormMode::Null);
        EXPECT_EQ(count("inmain"), 0);
    }
    click(*f, "cmd_add"); // and once it is through, the next press works
    EXPECT_EQ(f->mode(), FormMode::Add);
    typeLine(*f, "G01", "1", "3");
    click(*f, "cmd_save");
    EXPECT_EQ(count("inmain"), 1);
}

TEST_F(StockDocumentFamilyTest, TheSnapshotHoldsTheLinesAsEditingBegan)
{
    // Three lines stored out of code order, to check that the snapshot keeps the stored order.
    storeDocument("in", "P1", "in", {{"G03", 3, 20}, {"G01", 1.5, 5}, {"G02", 2, 7}});
    auto f = openForm<TFrmIn>();
    click(*f, "cmd_edit");
    // oldLines hands out the purchase kind's snapshot, filled when editing begins; the same
    // reference is read again after cancel.
    OldLineSnapshot& old = StockDocumentForm::oldLines(StockDocumentKind::Purchase);
    EXPECT_EQ(old.OldLineCount, 3);
    EXPECT_EQ(old.OldLineCodes, (std::vector<QString>{"G03", "G01", "G02"}));
    EXPECT_EQ(old.OldLineQtys, (std::vector<double>{3, 1.5, 2}));
    click(*f, "cmd_canc");

    // A document without lines: the count says so, the arrays stay.
    f->showDocument("P2");
    storeDocument("in", "P2", "in", {});
    f->showDocument("P2");
    click(*f, "cmd_edit");
    EXPECT_EQ(old.OldLineCount, 0);
    EXPECT_EQ(old.OldLineCodes.size(), 3u);
    // Each kind has its own.
    EXPECT_EQ(StockDocumentForm::oldLines(StockDocumentKind::Sale).OldLineCodes.size(), 0u);
    click(*f, "cmd_canc");
}

TEST_F(StockDocumentFamilyTest, TheFindButtonShowsTheDocumentTheFinderChose)
{
    storeDocument("in", "P1", "in", {{"G01", 2, 5}});
    // P7 and R7 share a date, but R7 is a customer return, which the purchase form must not show.
    storeDocument("in", "P7", "in", {{"G02", 4, 7}, {"G03", 1, 20}}, QDate(2024, 5, 6));
    storeDocument("in", "R7", "retu", {{"G03", 1, 35}}, QDate(2024, 5, 6));
    HookedPurchase f;
    show(f);
    ASSERT_EQ(f.billNoBox()->text(), "P1");

    click(f, "cmd_find"); // closed without a choice
    EXPECT_EQ(f.finderShown, 1);
    EXPECT_EQ(f.billNoBox()->text(), "P1");

    // An employee added after the form opened shows up only if Find refills the employee lists.
    exec("insert into employee (empl_code, empl_name) values ('E3', '赵强')");
    f.found = QStringLiteral("P7");
    click(f, "cmd_find");
    EXPECT_EQ(f.billNoBox()->text(), "P7");
    EXPECT_EQ(lineCodes(f), (QStringList{"G02", "G03"}));
    EXPECT_EQ(f.datePicker()->value(), QDate(2024, 5, 6));
    // P7's totals: quantity 4 + 1 = 5 and amount 4 × 7 + 1 × 20 = 48.
    EXPECT_EQ(f.totalQuantityBox()->text(), "5");
    EXPECT_EQ(f.totalAmountBox()->text(), "48");
    EXPECT_EQ(f.mode(), FormMode::Null);
    EXPECT_GE(f.employeeCombos()[0]->findText("E3"), 0); // the lists are filled again

    f.found = QStringLiteral("R7"); // another kind's document is not shown here
    click(f, "cmd_find");
    // R7's kind does not match, so the form is cleared, with an empty bill number and no lines.
    EXPECT_TRUE(f.billNoBox()->text().isEmpty());
    EXPECT_EQ(f.lines().recordCount(), 0);

    // Print goes through the printDocument hook.
    click(f, "cmd_prin");
    EXPECT_EQ(f.printed, 1);
}

TEST_F(StockDocumentFamilyTest, LinesAreAddedByMovingBelowTheLastOne)
{
    auto f = openForm<TFrmIn>();
    click(*f, "cmd_add");
    // Add starts the document with one blank line.
    EXPECT_EQ(f->lines().recordCount(), 1);
    newLine(*f); // the new line is untouched: no second one
    EXPECT_EQ(f->lines().recordCount(), 1);
    typeLine(*f, "G01", "1", "5");
    newLine(*f);
    EXPECT_EQ(f->lines().recordCount(), 2);
    // The new line is record 1, current on gods_code, and already carries the document's bill
    // number.
    EXPECT_EQ(f->lines().recNo(), 1);
    EXPECT_EQ(f->grid()->currentField(), "gods_code");
    EXPECT_EQ(f->lines().asString("bill_no"), f->billNoBox()->text());

    // Tab moves over the editable cells only, and past the last one to a new line.
    typeLine(*f, "G02", "2", "7");
    clickCell(*f, cell(*f, "gods_code"));
    f->grid()->setFocus();
    QStringList visited;
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(f->grid(), Qt::Key_Tab);
        visited << f->grid()->currentField();
    }
    // The fourth Tab, past remark, adds the third line and lands on its goods code.
    EXPECT_EQ(visited, (QStringList{"unit_pric", "sub_amou", "remark", "gods_code"}));
    EXPECT_EQ(f->lines().recordCount(), 3);

    // Leaving the untouched line drops it.
    lineAt(*f, 0);
    EXPECT_EQ(f->lines().recordCount(), 2);
    click(*f, "cmd_save");
    EXPECT_EQ(count("ingoods", "bill_no=:b", {{"b", f->billNoBox()->text()}}), 2);
}

TEST_F(StockDocumentFamilyTest, WithEnterAsTabALineIsTypedCellAfterCell)
{
    ui::EnterAsTab enterAsTab; // as in the program
    auto f = openForm<TFrmIn>();
    click(*f, "cmd_add");
    QWidget* editor = openCell(*f, "gods_code");
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "G02");
    // Return commits G02, and the price lookup runs with the commit, so unit_pric is 7 before the
    // move to that cell.
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    // The price was looked up before Enter moved on to it.
    EXPECT_EQ(f->lines().asString("gods_code"), "G02");
    EXPECT_EQ(f->lines().asString("unit_pric"), "7");
    EXPECT_EQ(f->grid()->currentField(), "unit_pric");

    // On an empty code cell Enter leaves the grid for the footer.
    newLine(*f);
    // The new line is record 1, current on its empty goods code.
    ASSERT_EQ(f->lines().recNo(), 1);
    f->grid()->setFocus();
    QTest::keyClick(f->grid(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), f->remarkBox());
    click(*f, "cmd_canc");
}

TEST_F(StockDocumentFamilyTest, EnterFromTheHeaderToTheGridStartsTheLineAtItsGoodsCode)
{
    ui::EnterAsTab enterAsTab; // as in the program
    for (StockDocumentKind kind : kAllKinds) {
        // enterToGridFrom names the header widget whose Return leads into the grid; kinds with an
        // empty name are skipped.
        const StockDocumentDef& def = stockDocumentDef(kind);
        if (def.enterToGridFrom.isEmpty())
            continue;
        SCOPED_TRACE(def.caption.toStdString());
        auto f = create(kind);
        show(*f);
        click(*f, "cmd_add");
        f->grid()->setCurrentIndex(cell(*f, "sub_amou")); // where the last look left it
        f->findChild<QWidget*>(def.enterToGridFrom)->setFocus();
        testui::pressAtFocus(Qt::Key_Return);
        // Return from that widget puts the focus on the grid at the goods code, whichever column
        // was current before.
        ASSERT_TRUE(f->grid()->hasFocus());
        EXPECT_EQ(f->grid()->currentField(), "gods_code");
        testui::typeAtFocus("G02");
        testui::pressAtFocus(Qt::Key_Return);
        EXPECT_EQ(f->lines().asString("gods_code"), "G02");
        // Only the goods code was committed, so sub_amou is still null.
        EXPECT_TRUE(f->lines().value("sub_amou").isNull());
        click(*f, "cmd_canc");
    }
}

TEST_F(StockDocumentFamilyTest, KeysTypedOnACellReplaceItsValueInEveryDocument)
{
    ui::EnterAsTab enterAsTab; // as in the program
    for (StockDocumentKind kind : kAllKinds) {
        const StockDocumentDef& def = stockDocumentDef(kind);
        SCOPED_TRACE(def.caption.toStdString());
        auto f = create(kind);
        show(*f);
        click(*f, "cmd_add");
        f->grid()->setCurrentIndex(cell(*f, "gods_code"));
        f->grid()->setFocus();
        // Keys typed on the current cell with no editor open start its value; Return commits and
        // moves on to the next cell.
        testui::typeAtFocus("G02");
        testui::pressAtFocus(Qt::Key_Return);
        ASSERT_EQ(f->grid()->currentField(), "unit_pric");
        ASSERT_FALSE(f->lines().asString("unit_pric").isEmpty()) << "the goods' price, looked up";
        // 15 replaces the looked-up price, and 2 goes into sub_amou.
        testui::typeAtFocus("15");
        testui::pressAtFocus(Qt::Key_Return);
        testui::typeAtFocus("2");
        testui::pressAtFocus(Qt::Key_Return);
        click(*f, "cmd_save");

        const QString bill = f->billNoBox()->text();
        const db::Params p{{"b", bill}};
        EXPECT_EQ(scalar(QStringLiteral("select unit_pric from %1 where bill_no=:b").arg(def.linesTable()), p).toDouble(), 15);
        EXPECT_EQ(scalar(QStringLiteral("select sub_amou from %1 where bill_no=:b").arg(def.linesTable()), p).toDouble(), 2);
        // The header total in each kind's own tables is 15 × 2 = 30.
        EXPECT_EQ(scalar(QStringLiteral("select shou_tota from %1 where bill_no=:b").arg(def.headerTable()), p).toDouble(), 30);
    }
}

TEST_F(StockDocumentFamilyTest, DeleteDoesNothingWithoutADocument)
{
    testui::PromptResponder prompts; // any box would fail the test
    auto f = openForm<TFrmIn>();
    ASSERT_TRUE(f->billNoBox()->text().isEmpty());
    click(*f, "cmd_dele");
    EXPECT_EQ(prompts.count(), 0);

    // Entering, only the blank line offered to type into: nothing to ask about either.
    click(*f, "cmd_add");
    click(*f, "cmd_dele");
    EXPECT_EQ(f->lines().recordCount(), 1);
    EXPECT_EQ(prompts.count(), 0);
    click(*f, "cmd_canc");
}

TEST_F(StockDocumentFamilyTest, DeletingTheOnlyLineOffersANewOneToTypeInto)
{
    auto f = openForm<TFrmIn>();
    click(*f, "cmd_add");
    typeLine(*f, "G01", "1", "3");
    {
        testui::PromptResponder prompts;
        // The confirmation is answered with Ok, and the responder's scope ends right after the
        // click.
        prompts.expect(QStringLiteral("确认删除本条数据?"), {ui::Answer::Ok});
        click(*f, "cmd_dele");
    }
    // Deleting the only line leaves a fresh blank line to type into, not an empty grid.
    ASSERT_EQ(f->lines().recordCount(), 1);
    typeLine(*f, "G02", "2", "7");
    click(*f, "cmd_save");
    ASSERT_EQ(f->mode(), FormMode::Null);
    // Only the second line, G02, was saved.
    EXPECT_EQ(lineCodes(*f), QStringList{"G02"});
    EXPECT_EQ(count("ingoods", "bill_no=:b and gods_code='G02' and sub_amou=2", {{"b", f->billNoBox()->text()}}), 1);
}

TEST_F(StockDocumentFamilyTest, TheLinesFollowTheHeaderOnlyWhileTheFormIsOpen)
{
    storeDocument("in", "P1", "in", {{"G01", 2, 5}});
    storeDocument("in", "P2", "in", {{"G02", 1, 7}, {"G03", 1, 20}});
    // The data module's header and line datasets outlive the form, so they can be checked after it
    // is destroyed.
    db::Dataset& header = dataMod().InMainQ;
    db::Dataset& lines = dataMod().InGoodsQ;
    {
        auto f = openForm<TFrmIn>();
        f->showDocument("P2");
        EXPECT_EQ(lines.recordCount(), 2);
    }
    // The datasets stay on the document shown at closing.
    EXPECT_EQ(header.asString("bill_no"), "P2");
    EXPECT_EQ(lines.recordCount(), 2);
    header.close();
    header.setSql(QStringLiteral("select * from inmain where bill_no='P1'"));
    header.open();
    // With the form gone, reopening the header on P1 no longer reloads the lines, which still hold
    // P2's two.
    EXPECT_EQ(lines.recordCount(), 2);

    // Nor does any other handler of the closed form run: no line amount, no bill number for a new line.
    lines.close();
    lines.open();
    // No handler fills sub_tota for the reopened lines, and an appended line gets no bill number.
    EXPECT_TRUE(lines.value("sub_tota").isNull());
    lines.append();
    EXPECT_TRUE(lines.value("bill_no").isNull());
    lines.cancel();
}

} // namespace

namespace {

// Several desks saving stock documents at once.
class StockDesksTest : public StockDocumentTest {
protected:
    // Every change of a stock record from now on is logged, in the order the
    // changes were written, into stocklog.
    void logStockChanges()
    {
        // n gives the order of writes: each row takes one more than the largest n so far, starting
        // at 1.
        exec("create table stocklog (n integer, old_amou float, old_cost float, new_amou float, new_cost float)");
        const QString insert = QStringLiteral(
            "insert into stocklog values ((select coalesce(max(n), 0) + 1 from stocklog),"
            " old.gods_amou, old.cost_pric, new.gods_amou, new.cost_pric);");
        // A local database gets the trigger body inline. A server needs a plpgsql function that
        // the trigger calls for each row.
        if (!testserver::onServer()) {
            exec(QStringLiteral("create trigger stocklog_write after update on storemain begin %1 end").arg(insert));
            return;
        }
        QString body = QStringLiteral("begin %1 return new; end").arg(insert);
        // The body goes inside a quoted string, so any single quote in it is doubled.
        body.replace(u'\'', QStringLiteral("''"));
        exec(QStringLiteral("create function stocklog_write() returns trigger language plpgsql as '%1'").arg(body));
        exec("create trigger stocklog_write after update on storemain for each row execute function stocklog_write()");
    }

    struct Change {
        double oldAmount, oldCost, newAmount, newCost;
    };
    // Reads the log back in write order, as numbers.
    std::vector<Change> stockChanges()
    {
        std::vector<Change> out;
        db::Statement st(conn(), QStringLiteral("select old_amou, old_cost, new_amou, new_cost from stocklog order by n"));
        while (st.step())
            out.push_back({db::asFloat(st.value(0)), db::asFloat(st.value(1)), db::asFloat(st.value(2)),
                           db::asFloat(st.value(3))});
        return out;
    }
};

} // namespace

// Two desks buying a goods in while two others sell it, all at once: the
// stock record goes through one change per document, each starting from where
// the one before left it, so quantity and moving-average cost end as if the
// documents had been saved one after another.
TEST_F(StockDesksTest, PurchasesBesideSalesOfOneGoodsAtOnceMoveTheStockOneAfterAnother)
{
    // Stock starts at 20 at cost 5, and the log starts after that, so it holds only the documents'
    // changes.
    setStock("G01", 20, 5);
    logStockChanges();
    desks::Desks desks(conn(), databasePath());
    const int times = 10;
    // Four desks: two buy G01, 3 at 8 and 2 at 6.5, and two sell 1 at 8, each saving ten
    // documents.
    desks.add({"purchase", "G01", "3", "8"}, times);
    desks.add({"purchase", "G01", "2", "6.5"}, times);
    desks.add({"sale", "G01", "1", "8"}, times);
    desks.add({"sale", "G01", "1", "8"}, times);
    desks.run();

    EXPECT_EQ(count("inmain", "bill_type='in'"), 2 * times);
    EXPECT_EQ(count("outmain", "bill_type='out'"), 2 * times);
    EXPECT_EQ(scalar("select count(distinct bill_no) from inmain").toInt(), 2 * times);
    EXPECT_EQ(scalar("select count(distinct bill_no) from outmain").toInt(), 2 * times);
    EXPECT_EQ(count("ingoods", "gods_code='G01' and sub_amou=3 and unit_pric=8"), times);
    EXPECT_EQ(count("ingoods", "gods_code='G01' and sub_amou=2 and unit_pric=6.5"), times);
    EXPECT_EQ(count("outgoods", "gods_code='G01' and sub_amou=1"), 2 * times);

    const std::vector<Change> changes = stockChanges();
    // One stock change per document: 4 desks × 10.
    EXPECT_EQ(changes.size(), size_t(4 * times));
    double amount = 20, cost = 5;
    int bought3 = 0, bought2 = 0, sold = 0;
    for (const Change& c : changes) {
        SCOPED_TRACE(testing::Message() << c.oldAmount << "@" << c.oldCost << " -> " << c.newAmount << "@" << c.newCost);
        EXPECT_NEAR(c.oldAmount, amount, 1e-9); // nothing written between two documents went lost
        EXPECT_NEAR(c.oldCost, cost, 1e-9);
        const double moved = c.newAmount - c.oldAmount;
        // Each change is classed by how much it moved. +3 and +2 are purchases, whose cost must be
        // the moving average from the stock just before. Anything else must be a sale of 1 that
        // leaves the cost alone.
        if (std::abs(moved - 3) < 1e-9) {
            ++bought3;
            EXPECT_NEAR(c.newCost, MovingAverageCost(c.oldAmount, c.oldCost, 3, 8), 1e-9);
        } else if (std::abs(moved - 2) < 1e-9) {
            ++bought2;
            EXPECT_NEAR(c.newCost, MovingAverageCost(c.oldAmount, c.oldCost, 2, 6.5), 1e-9);
        } else {
            ++sold;
            EXPECT_NEAR(moved, -1, 1e-9);
            EXPECT_NEAR(c.newCost, c.oldCost, 1e-9);
        }
        amount = c.newAmount;
        cost = c.newCost;
    }
    EXPECT_EQ(bought3, times);
    EXPECT_EQ(bought2, times);
    EXPECT_EQ(sold, 2 * times);
    const Stock now = stock("G01");
    // The stock ends at 20 + 30 + 20 − 20 = 50, with the cost that the last logged change left.
    EXPECT_DOUBLE_EQ(now.amount, 20 + 3 * times + 2 * times - 2 * times);
    EXPECT_NEAR(now.cost.toDouble(), cost, 1e-9);
}

// Desks whose clocks read the same second each take a number of their own:
// the number is checked and taken under the database's write lock.
TEST_F(StockDesksTest, DocumentsAddedAtOnceInTheSameSecondTakeDifferentNumbers)
{
    setStock("G01", 0, 5);
    desks::Desks desks(conn(), databasePath());
    const int times = 10;
    // Every desk gets the same clock, so all 30 documents are numbered within the same second.
    const QStringList sameSecond{"--clock", "20260203090507"};
    desks.add({"purchase", "G01", "1", "5"}, times, sameSecond);
    desks.add({"purchase", "G02", "1", "7"}, times, sameSecond);
    desks.add({"purchase", "G03", "1", "20"}, times, sameSecond);
    desks.run();

    const QStringList numbers = desks.saved("purchase");
    EXPECT_EQ(numbers.size(), 3 * times);
    EXPECT_EQ(count("inmain"), 3 * times);
    EXPECT_EQ(scalar("select count(distinct bill_no) from inmain").toInt(), 3 * times);
    // Each document keeps its own one line, under the number its desk showed.
    QStringList shared;
    // A number under which other than exactly one line is stored means that two documents shared
    // it.
    for (const QString& number : numbers)
        if (count("ingoods", "bill_no=:b", {{"b", number}}) != 1)
            shared << number;
    EXPECT_TRUE(shared.isEmpty()) << "lines of several documents under " << shared.join(u' ').toStdString();
    EXPECT_EQ(count("ingoods"), 3 * times);
}

namespace {

// On the program's own server, which these tests halt and resume as a crash
// or a restart of the server would.
class StockDocumentOutageTest : public StockDocumentTest {
protected:
    // Called from the constructor, which gtest runs before SetUp.
    StockDocumentOutageTest() { useOwnServer(); }
};

} // namespace

// The server goes away while a purchase is being written, after the document
// and its line and before the stock they move: none of it stays, and once the
// server is back the same document saves whole, its stock with it.
TEST_F(StockDocumentOutageTest, ADocumentTheServerWentAwayInTheMiddleOfIsNotHalfSavedAndSavesWholeOnceItIsBack)
{
    // Without a server connection there is nothing to halt.
    if (!conn().isServer())
        GTEST_SKIP() << "needs a server";
    setStock("G01", 10, 5);
    auto f = openForm<TFrmIn>();
    click(*f, "cmd_add");
    typeLine(*f, "G01", "2", "8");
    testui::PromptResponder prompts;
    {
        testserver::Session holder(serverAddress());
        // holder locks G01's stock row, so the save blocks when it reaches the stock.
        holder.exec("begin; select * from storemain where gods_code='G01' for update");
        // While in scope, halt stops the server once a session is blocked, as a crash in the
        // middle of a save would.
        testserver::HaltWhenBlocked halt(serverAddress());
        prompts.expect(ui::PromptRequest::Kind::Error, QStringLiteral("单据没有保存"));
        click(*f, "cmd_save");
        EXPECT_TRUE(halt.halted()) << "the save never waited for the stock record";
    }
    prompts.verify();
    EXPECT_TRUE(prompts.last().text.contains(QStringLiteral("数据库服务器"))) << prompts.last().text.toStdString();
    EXPECT_FALSE(prompts.last().details.isEmpty()) << "the engine's words behind the message";
    // The form stays in Add with the typed line, so the same document can be saved again.
    EXPECT_EQ(f->mode(), FormMode::Add);

    testserver::resumeOwnServer();
    // With the server back, nothing of the failed save remains, and the stock is still 10 at 5.
    EXPECT_EQ(count("inmain"), 0);
    EXPECT_EQ(count("ingoods"), 0);
    EXPECT_DOUBLE_EQ(stock("G01").amount, 10);
    EXPECT_DOUBLE_EQ(stock("G01").cost.toDouble(), 5);

    click(*f, "cmd_save");
    EXPECT_EQ(f->mode(), FormMode::Null);
    const QString bill = f->billNoBox()->text();
    EXPECT_EQ(count("inmain", "bill_no=:b and bill_type='in'", {{"b", bill}}), 1);
    EXPECT_EQ(count("ingoods", "bill_no=:b and gods_code='G01' and sub_amou=2 and unit_pric=8", {{"b", bill}}), 1);
    EXPECT_EQ(count("ingoods"), 1);
    // 10 + 2 = 12, with the cost being the moving average of 10 at 5 and 2 at 8.
    EXPECT_DOUBLE_EQ(stock("G01").amount, 12);
    EXPECT_NEAR(stock("G01").cost.toDouble(), MovingAverageCost(10, 5, 2, 8), 1e-9);
}
