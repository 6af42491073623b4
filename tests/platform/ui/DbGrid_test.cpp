/*
 * Drives a ui::DbGrid through its model, viewport and simulated keys and mouse over the fixture's
 * members dataset, and checks that grid and dataset follow each other both ways. Each test starts
 * from the grid the fixture builds: three columns over code, name and age, with the code column
 * marked read-only, whole-row selection on and typing off until a test turns it on. The rows are
 * A01 to A03. Row 1 is 李四 aged 41, row 0 is aged 30 and row 2 has no age, and several tests trace
 * typed values from these. Typing tests commit on Return and then run pending events, because the
 * commit arrives by a queued call.
 */
#include "platform/ui/DbGrid.h"
#include "tests/platform/ui/UiFixture_test.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>

namespace {

// Fixture that holds the grid under test as a child of the fixture's window, so the window's Qt
// parent ownership deletes it.
class DbGridTest : public uitest::UiFixture {
protected:
    // Columns are set before the dataset. Only code has true as the fourth value of its entry, and
    // ReadOnlyColumnsAndGridsTakeNoTyping shows that such a column takes no typing.
    void SetUp() override
    {
        UiFixture::SetUp();
        grid = new ui::DbGrid(window.get());
        grid->resize(600, 300);
        grid->setColumns({{QStringLiteral("code"), QStringLiteral("会员编码"), 80, true},
                          {QStringLiteral("name"), QStringLiteral("姓名"), 120, false},
                          {QStringLiteral("age"), QStringLiteral("年龄"), 60, false}});
        grid->setDataset(members.get());
        grid->setRowSelect(true);
    }

    // Centre of a cell in viewport coordinates, which is where QTest mouse events sent to
    // grid->viewport() must land.
    QPoint cellCenter(int row, int column) const
    {
        return grid->visualRect(grid->model()->index(row, column)).center();
    }

    // The grid taking typing cell by cell, shown with the focus.
    void editInGrid()
    {
        grid->setReadOnly(false);
        grid->setRowSelect(false);
        // The window is shown before the focus is set, so that QTest keys sent to the focus reach
        // the grid.
        showWindow();
        focus(grid);
    }

    void clickCell(int row, int column)
    {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCenter(row, column));
    }

    // Owned by the window through its Qt parent; the fixture never deletes it.
    ui::DbGrid* grid = nullptr;
};

TEST_F(DbGridTest, ShowsTheColumnsWithTitlesAndWidths)
{
    // Three rows from the dataset and exactly the three configured columns, not one per field.
    EXPECT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(grid->model()->columnCount(), 3);
    EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("姓名"));
    EXPECT_EQ(grid->columnWidth(1), 120);
    EXPECT_EQ(grid->model()->index(1, 1).data().toString(), QStringLiteral("李四"));
    // Row 2 has no age, and a null field reads as an empty string.
    EXPECT_EQ(grid->model()->index(2, 2).data().toString(), QString());
}

TEST_F(DbGridTest, ClickingARowMovesTheDataset)
{
    showWindow();
    // recNo counts from 0, so a click on the third row makes record 2, code A03, current.
    clickCell(2, 1);
    EXPECT_EQ(members->recNo(), 2);
    EXPECT_EQ(members->asString(QStringLiteral("code")), QStringLiteral("A03"));
}

TEST_F(DbGridTest, DatasetMovesSelectTheGridRow)
{
    // No show or focus is needed: a dataset move alone sets the grid's current index, and with row
    // selection on the whole row is selected.
    members->last();
    EXPECT_EQ(grid->currentIndex().row(), 2);
    members->locate(QStringLiteral("code"), QStringLiteral("A02"));
    EXPECT_EQ(grid->currentIndex().row(), 1);
    EXPECT_TRUE(grid->selectionModel()->isRowSelected(1, {}));
}

TEST_F(DbGridTest, KeyboardMovesInTheGridMoveTheDataset)
{
    showWindow();
    focus(grid);
    // From record 0, Down reaches record 1; Ctrl+End then jumps to the final row, record 2.
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(members->recNo(), 1);
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(members->recNo(), 2);
}

TEST_F(DbGridTest, CellClicksAreAnnouncedApartFromRowChanges)
{
    // Both signals carry the row and the field name of the column, not its index or title, so a
    // click on column 2 reports "age".
    QSignalSpy clicked(grid, &ui::DbGrid::cellClicked);
    QSignalSpy doubleClicked(grid, &ui::DbGrid::cellDoubleClicked);
    showWindow();

    clickCell(0, 2);
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.last().at(0).toInt(), 0);
    EXPECT_EQ(clicked.last().at(1).toString(), QStringLiteral("age"));

    members->last();
    EXPECT_EQ(clicked.count(), 1) << "a move of the dataset is no click";

    // A double click reaches a widget as press, release, double click, release.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCenter(1, 0));
    // mouseDClick sends only the double-click event, so a plain click before it and a release
    // after it build the whole sequence. Of that sequence only the first press and release count
    // as a click, which gives two clicks in all with the earlier one.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cellCenter(1, 0));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, cellCenter(1, 0));
    EXPECT_EQ(clicked.count(), 2);
    ASSERT_EQ(doubleClicked.count(), 1);
    EXPECT_EQ(doubleClicked.last().at(0).toInt(), 1);
    EXPECT_EQ(doubleClicked.last().at(1).toString(), QStringLiteral("code"));
}

TEST_F(DbGridTest, EditableColumnWritesThroughTheDataset)
{
    editInGrid();
    members->setRecNo(1);
    // Row and column are set separately: setRecNo moves the dataset to record 1, and
    // setCurrentIndex then puts the cell on its age column.
    grid->setCurrentIndex(grid->model()->index(1, 2));

    QTest::keyClick(grid, Qt::Key_F2);
    // The editor is found as a QLineEdit child of the viewport. Selecting all before typing makes
    // 45 replace 41 instead of being appended to it.
    auto* editor = grid->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("45"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the grid commits a cell on Enter by a queued call

    // The typed value sits in the dataset, which stays in Edit; only post() stores it, and
    // stored() reads it back from the database.
    EXPECT_EQ(members->state(), db::DatasetState::Edit);
    EXPECT_EQ(members->asInt(QStringLiteral("age")), 45);
    members->post();
    EXPECT_EQ(stored(QStringLiteral("A02"), QStringLiteral("age")).toLongLong(), 45);
}

TEST_F(DbGridTest, ACellTakesWhatItsFieldHoldsAndARefusalNamesItsColumn)
{
    grid->setReadOnly(false);
    grid->setRowSelect(false);
    showWindow();
    focus(grid);
    // Opens the editor with F2 on row 1 of the given column and types over the whole value. The
    // editor is found as the focused widget, and a failing ASSERT_NE returns only from the lambda.
    auto typeInto = [this](int column, const QString& text) {
        grid->setCurrentIndex(grid->model()->index(1, column));
        QTest::keyClick(grid, Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        uitest::typeText(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    };

    typeInto(1, QStringLiteral("一二三四五六七八九十多余"));
    // The typed name has twelve characters and the field keeps the first ten, so an over-long
    // value is cut rather than refused.
    EXPECT_EQ(members->asString(QStringLiteral("name")), QStringLiteral("一二三四五六七八九十"));

    // Text the integer field cannot take raises an error prompt that starts with the column title
    // and quotes the text, and the record keeps 41.
    prompts.expect(ui::PromptRequest::Kind::Error, QStringLiteral("年龄：“4x”不是有效的整数"));
    typeInto(2, QStringLiteral("4x"));
    prompts.verify();
    EXPECT_EQ(members->asInt(QStringLiteral("age")), 41);
}

TEST_F(DbGridTest, AKeyTypedOnACellStartsANewValueWhileF2AndADoubleClickEditInPlace)
{
    editInGrid();
    members->setRecNo(1);
    grid->setCurrentIndex(grid->model()->index(1, 2));
    // With no editor open, keys typed on the current cell start a new value, so 45 replaces 41.
    testui::typeAtFocus(QStringLiteral("45"));
    testui::pressAtFocus(Qt::Key_Return);
    EXPECT_EQ(members->asInt(QStringLiteral("age")), 45) << "41 replaced";
    members->post();

    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 2));
    // F2 opens the editor with the value kept and the cursor after it, so typing 5 behind 30 gives
    // 305.
    testui::pressAtFocus(Qt::Key_F2);
    testui::typeAtFocus(QStringLiteral("5"));
    testui::pressAtFocus(Qt::Key_Return);
    EXPECT_EQ(members->asInt(QStringLiteral("age")), 305);
    members->post();

    clickCell(2, 1);
    // The first click makes cell (2,1) current, and the double click then edits it in place,
    // appending 七 to 王五.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cellCenter(2, 1));
    testui::typeAtFocus(QStringLiteral("七"));
    testui::pressAtFocus(Qt::Key_Return);
    EXPECT_EQ(members->asString(QStringLiteral("name")), QStringLiteral("王五七"));
    members->post();

    // A click on the cell already current opens no editor: what is typed next replaces the value.
    clickCell(1, 1);
    // The first click moves from row 2 to row 1, and the second lands on the cell that is already
    // current.
    clickCell(1, 1);
    testui::typeAtFocus(QStringLiteral("子"));
    testui::pressAtFocus(Qt::Key_Return);
    EXPECT_EQ(members->asString(QStringLiteral("name")), QStringLiteral("子"));
}

TEST_F(DbGridTest, AClickOnTheCurrentCellNeverEditsInPlaceAndLosesNoKeyTypedRightAfter)
{
    editInGrid();
    clickCell(1, 2);
    clickCell(1, 2);
    // Two quick clicks on the same cell are not taken as a double click that would open an editor.
    EXPECT_EQ(grid->indexWidget(grid->model()->index(1, 2)), nullptr) << "a click opens no editor";
    // Typed at once, well within the double-click interval.
    testui::typeAtFocus(QStringLiteral("27"));
    testui::pressAtFocus(Qt::Key_Return);
    EXPECT_EQ(members->asInt(QStringLiteral("age")), 27) << "41 replaced, no key lost";
    members->post();
    // 27 reached the database after post(), so both typed keys went into the value.
    EXPECT_EQ(stored(QStringLiteral("A02"), QStringLiteral("age")).toInt(), 27);
}

TEST_F(DbGridTest, ARowRemovedElsewhereBeforeItIsReadSaysSoInsteadOfShowingEmpty)
{
    {
        // The 700 rows go in under one transaction. Codes are padded to four digits, S0000 to
        // S0699, and the test expects them after A01 to A03, which puts S0500 at row 3 + 500 =
        // 503.
        db::Transaction t(conn);
        for (int i = 0; i < 700; ++i)
            conn.execute(QStringLiteral("insert into member (code, name, age) values (:c, :n, :a)"),
                         {{QStringLiteral("c"), QStringLiteral("S%1").arg(i, 4, 10, QChar('0'))},
                          {QStringLiteral("n"), QStringLiteral("会员%1").arg(i)},
                          {QStringLiteral("a"), i}});
        t.commit();
    }
    // Closing and reopening makes the dataset take in the 700 new rows.
    members->close();
    members->open();
    // A second connection to the same database file deletes S0500 through its own connection, not
    // through the members dataset.
    db::Connection other;
    other.open(dir.filePath("ui.db"), QByteArrayLiteral("ui-test-key"));
    other.execute(QStringLiteral("delete from member where code='S0500'"));

    const int gone = 3 + 500; // after A01 to A03
    QAbstractItemModel* model = grid->model();
    EXPECT_EQ(model->index(gone - 1, 0).data().toString(), "S0499");
    // The removed row's code cell shows the fixed message text, while its neighbours, rows 502 and
    // 504, still show S0499 and S0501.
    EXPECT_EQ(model->index(gone, 0).data().toString(), QStringLiteral("记录已被删除"));
    EXPECT_EQ(model->index(gone + 1, 0).data().toString(), "S0501");
    grid->setReadOnly(false);
    // Even in a writable grid, the removed row's cells lack ItemIsEditable.
    EXPECT_FALSE(model->flags(model->index(gone, 2)) & Qt::ItemIsEditable) << "nothing to type into";
}

TEST_F(DbGridTest, TabFromTheFinalCellNeverWrapsToTheFirstRow)
{
    editInGrid();
    members->last();
    grid->setCurrentIndex(grid->model()->index(2, 2));
    testui::pressAtFocus(Qt::Key_Tab);
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(2, 2)) << "a grid taking no new rows lets the focus go on";

    // Where rows are typed one after another, a new row, its first editable cell current.
    grid->setRowEntry(true);
    // With setRowEntry(true), the same Tab appends row 3 and lands in column 1, because column 0
    // is read-only.
    testui::pressAtFocus(Qt::Key_Tab);
    ASSERT_EQ(grid->model()->rowCount(), 4);
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(3, 1));
    // The first Tab moves to age. The second goes past the last cell of an untouched new row, adds
    // nothing and leaves the cell on (3,2).
    testui::pressAtFocus(Qt::Key_Tab);
    testui::pressAtFocus(Qt::Key_Tab);
    EXPECT_EQ(grid->model()->rowCount(), 4) << "one untouched new row at a time";
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(3, 2));
}

TEST_F(DbGridTest, ReadOnlyColumnsAndGridsTakeNoTyping)
{
    showWindow();
    focus(grid);
    grid->setCurrentIndex(grid->model()->index(0, 1));
    // The fixture's grid has not been made writable, so F2 opens no editor.
    QTest::keyClick(grid, Qt::Key_F2);
    EXPECT_EQ(grid->viewport()->findChild<QLineEdit*>(), nullptr) << "a read-only grid";

    grid->setReadOnly(false);
    grid->setRowSelect(false);
    // The grid is now writable and selects single cells, but column 0 is the read-only code
    // column, so the dataset never enters Edit.
    grid->setCurrentIndex(grid->model()->index(0, 0));
    QTest::keyClick(grid, Qt::Key_F2);
    EXPECT_EQ(grid->viewport()->findChild<QLineEdit*>(), nullptr) << "a read-only column";
    EXPECT_EQ(members->state(), db::DatasetState::Browse);
}

TEST_F(DbGridTest, FollowsAppendsCancelsAndDeletes)
{
    members->append();
    EXPECT_EQ(grid->model()->rowCount(), 4);
    EXPECT_EQ(grid->currentIndex().row(), 3);
    // Cancelling the append removes the fourth row, and the current row goes back to 2.
    members->cancel();
    EXPECT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(grid->currentIndex().row(), 2);
    members->first();
    // Removing record 0 shifts A02 up to row 0, which stays current.
    members->remove();
    EXPECT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(grid->model()->index(0, 0).data().toString(), QStringLiteral("A02"));
    EXPECT_EQ(grid->currentIndex().row(), 0);
}

TEST_F(DbGridTest, ShowsWrittenValuesOfTheCurrentRow)
{
    members->next();
    members->edit();
    // The grid shows the unposted value of the current record, not only what is stored.
    members->setValue(QStringLiteral("name"), QStringLiteral("李四四"));
    EXPECT_EQ(grid->model()->index(1, 1).data().toString(), QStringLiteral("李四四"));
}

TEST_F(DbGridTest, StaysQuietWhileControlsAreDisabledAndCatchesUpAfter)
{
    // Counts modelReset on the grid's model. While controls are disabled, the append and post of
    // A04 cause none, and the grid keeps 3 rows with row 0 current.
    QSignalSpy resets(grid->model(), &QAbstractItemModel::modelReset);
    members->disableControls();
    members->last();
    members->append();
    members->setValue(QStringLiteral("code"), QStringLiteral("A04"));
    members->post();
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(grid->currentIndex().row(), 0);

    // Re-enabling brings the grid up to the dataset at once: 4 rows, with the posted A04 row
    // current.
    members->enableControls();
    EXPECT_EQ(grid->model()->rowCount(), 4);
    EXPECT_EQ(grid->currentIndex().row(), 3);
}

TEST_F(DbGridTest, WithoutColumnsShowsEveryField)
{
    // A second grid with no setColumns call gets one column per field, each headed by its field
    // name.
    ui::DbGrid all(window.get());
    all.setDataset(members.get());
    EXPECT_EQ(all.model()->columnCount(), members->fieldCount());
    EXPECT_EQ(all.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("code"));
}

TEST_F(DbGridTest, RowListIsAReadOnlyWholeRowListOverTheDataset)
{
    // rowList builds the grid with its parent, dataset, columns and object name in one call. The
    // columns' read-only flags are false, yet the list takes no typing.
    ui::DbGrid* list = ui::DbGrid::rowList(window.get(), members.get(),
                                           {{QStringLiteral("name"), QStringLiteral("姓名"), 110, false},
                                            {QStringLiteral("age"), QStringLiteral("年龄"), 50, false}},
                                           QStringLiteral("DBGrid2"));
    EXPECT_EQ(list->parent(), window.get());
    EXPECT_EQ(list->objectName(), QStringLiteral("DBGrid2"));
    EXPECT_EQ(list->dataset(), members.get());
    EXPECT_EQ(list->model()->columnCount(), 2);
    EXPECT_EQ(list->columnWidth(0), 110);
    EXPECT_EQ(list->model()->index(1, 0).data().toString(), QStringLiteral("李四"));
    // A list built without a name gets DBGrid1.
    EXPECT_EQ(ui::DbGrid::rowList(window.get(), members.get(), {})->objectName(), QStringLiteral("DBGrid1"));

    list->resize(400, 200);
    grid->hide();
    showWindow();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(2, 1)).center());
    EXPECT_EQ(members->recNo(), 2);
    EXPECT_TRUE(list->selectionModel()->isRowSelected(2, {})) << "the whole row";

    focus(list);
    QTest::keyClick(list, Qt::Key_F2);
    EXPECT_EQ(list->viewport()->findChild<QLineEdit*>(), nullptr) << "editable columns, read-only list";
    EXPECT_EQ(members->state(), db::DatasetState::Browse);
}

TEST_F(DbGridTest, AShortListFillingOrEmptyingKeepsItsSize)
{
    // The size hint is taken with three rows. The query for ages over 100 leaves none, and the
    // hint must not change.
    const QSize withRows = grid->minimumSizeHint();
    members->close();
    members->setSql(QStringLiteral("select * from member where age > 100"));
    members->open();
    ASSERT_EQ(grid->model()->rowCount(), 0);
    EXPECT_EQ(grid->minimumSizeHint(), withRows);
}

TEST_F(DbGridTest, ReopeningWithOtherRowsResetsTheGrid)
{
    members->close();
    members->setSql(QStringLiteral("select * from member where age > :age order by code"));
    // Only 李四, aged 41, is over 35, so the reopened grid has one row and makes it current.
    members->setParam(QStringLiteral("age"), 35);
    members->open();
    EXPECT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(grid->model()->index(0, 1).data().toString(), QStringLiteral("李四"));
    EXPECT_EQ(grid->currentIndex().row(), 0);
}

} // namespace

TEST_F(DbGridTest, MovingOffAnUnchangedEditKeepsACurrentCell)
{
    showWindow();
    focus(grid);
    members->edit(); // nothing typed: the move cancels it and reloads the rows
    // Down leaves the unchanged edit, and after the reload the grid must still have a valid
    // current index, on row 1.
    QTest::keyClick(grid, Qt::Key_Down);
    QCoreApplication::processEvents();
    EXPECT_EQ(members->recNo(), 1);
    ASSERT_TRUE(grid->currentIndex().isValid());
    EXPECT_EQ(grid->currentIndex().row(), 1);

    members->edit();
    // The same holds for a click: after the reload, the current cell keeps the clicked column 1.
    clickCell(2, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(members->recNo(), 2);
    EXPECT_EQ(grid->currentIndex().column(), 1) << "the clicked cell, not the first column";
}
