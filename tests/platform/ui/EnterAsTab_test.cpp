/*
 * Checks ui::EnterAsTab, which turns Return and keypad Enter into a move to the next widget in the
 * tab order. The checks cover line edits, an editable combo box, buttons, a date picker, a tab
 * bar, dialogs and DbGrid cells. Each test gets one EnterAsTab from the fixture and a window
 * holding first, second, combo, notes and last in that tab order. The tests pin down what happens
 * around Enter: the focused widget's own handler runs first. The focus moves on only when that
 * handler neither moved it nor showed a box or modal window, and when the widget does not keep
 * Enter for itself.
 */
#include "platform/ui/DbDatePicker.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/Prompt.h"
#include "tests/platform/ui/UiFixture_test.h"

#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The five widgets are created in tab order and laid out top to bottom; tests that need another
// order call QWidget::setTabOrder.
class EnterAsTabTest : public uitest::UiFixture {
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        auto* layout = new QVBoxLayout(window.get());
        first = new QLineEdit(window.get());
        second = new QLineEdit(window.get());
        combo = new QComboBox(window.get());
        combo->setEditable(true);
        notes = new QPlainTextEdit(window.get());
        last = new QLineEdit(window.get());
        for (QWidget* w : std::initializer_list<QWidget*>{first, second, combo, notes, last})
            layout->addWidget(w);
    }

    // Built with the fixture and alive for the whole test; FocusStaysWithoutTheFilter destroys it
    // first to show that Return then leaves the focus in place.
    std::unique_ptr<ui::EnterAsTab> enterAsTab = std::make_unique<ui::EnterAsTab>();
    QLineEdit* first = nullptr;
    QLineEdit* second = nullptr;
    QComboBox* combo = nullptr;
    QPlainTextEdit* notes = nullptr;
    QLineEdit* last = nullptr;
};

TEST_F(EnterAsTabTest, EnterRunsTheControlsOwnHandlerThenMovesTheFocusOn)
{
    // Records the focus as seen inside first's returnPressed handler, to prove that the handler
    // runs before the focus moves.
    QWidget* focusDuringHandler = nullptr;
    int handled = 0;
    QObject::connect(first, &QLineEdit::returnPressed, first, [&] {
        ++handled;
        focusDuringHandler = QApplication::focusWidget();
    });
    showWindow();
    focus(first);

    QTest::keyClick(first, Qt::Key_Return);

    EXPECT_EQ(handled, 1);
    EXPECT_EQ(focusDuringHandler, first);
    // After the handler has run exactly once, the focus goes to second.
    EXPECT_EQ(QApplication::focusWidget(), second);
}

TEST_F(EnterAsTabTest, EnterOnAFocusedButtonPressesItOnce)
{
    auto* save = new QPushButton(QStringLiteral("保存"), window.get());
    window->layout()->addWidget(save);
    int pressed = 0;
    QObject::connect(save, &QPushButton::clicked, save, [&] { ++pressed; });
    showWindow();
    focus(last);

    QTest::keyClick(last, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), save);
    EXPECT_EQ(pressed, 0) << "reaching the button presses nothing";
    // Return on the focused button clicks it exactly once, not once by the button and again by the
    // filter.
    QTest::keyClick(save, Qt::Key_Return);
    EXPECT_EQ(pressed, 1);

    // A dialog's button presses itself on Enter; once is all the same.
    QDialog dialog(window.get());
    auto* ok = new QPushButton(QStringLiteral("确定"), &dialog);
    int okPressed = 0;
    QObject::connect(ok, &QPushButton::clicked, ok, [&] { ++okPressed; });
    dialog.show();
    // The dialog is made the active window and awaited, so that the key events sent to ok reach
    // it.
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    ok->setFocus();
    QTest::keyClick(ok, Qt::Key_Return);
    EXPECT_EQ(okPressed, 1);
}

TEST_F(EnterAsTabTest, AButtonPassedOverByEnterIsStillReachedWithTab)
{
    auto* picker = new QPushButton(QStringLiteral("..."), window.get());
    // The picker takes focus from Tab only and sits between first and second in the tab order.
    picker->setFocusPolicy(Qt::TabFocus);
    QWidget::setTabOrder(first, picker);
    QWidget::setTabOrder(picker, second);
    // Marked so that Return from first skips it for second, while Tab still stops on it and Return
    // there moves on to second.
    ui::EnterAsTab::passOverOnEnter(picker);
    showWindow();

    focus(first);
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), second);

    focus(first);
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), picker);
    QTest::keyClick(picker, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), second);
}

TEST_F(EnterAsTabTest, EnterWhoseHandlerShowsABoxLeavesTheFocusWhereTheHandlerPutIt)
{
    // This handler warns and moves the focus to last itself, and the filter must not move it any
    // further.
    QObject::connect(first, &QLineEdit::returnPressed, first, [&] {
        ui::warn(window.get(), QStringLiteral("用户名或密码错误！"));
        last->setFocus();
    });
    bool refuse = true;
    // This handler only warns while refuse is set; a warning with no focus change keeps the focus
    // on second.
    QObject::connect(second, &QLineEdit::returnPressed, second, [&] {
        if (refuse)
            ui::warn(window.get(), QStringLiteral("无效会员卡"));
    });
    showWindow();

    focus(first);
    prompts.expect(QStringLiteral("用户名或密码错误！"));
    QTest::keyClick(first, Qt::Key_Return);
    prompts.verify();
    EXPECT_EQ(QApplication::focusWidget(), last);

    focus(second);
    prompts.expect(QStringLiteral("无效会员卡"));
    QTest::keyClick(second, Qt::Key_Return);
    prompts.verify();
    EXPECT_EQ(QApplication::focusWidget(), second);

    // The next Enter without a box moves on again.
    refuse = false;
    QTest::keyClick(second, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), combo);
}

TEST_F(EnterAsTabTest, EnterWhoseHandlerOpensAModalWindowMovesNoFocus)
{
    bool opened = false;
    QObject::connect(first, &QLineEdit::returnPressed, first, [&] {
        QDialog picker(window.get());
        // A zero-delay timer fires inside picker.exec()'s own event loop. It sees the dialog
        // visible and accepts it, which lets exec() return.
        QTimer::singleShot(0, &picker, [&] {
            opened = picker.isVisible();
            picker.accept();
        });
        picker.exec();
        // The form takes the focus back into the box for what follows the pick.
        QApplication::setActiveWindow(window.get());
        second->setFocus();
    });
    showWindow();
    focus(first);

    QTest::keyClick(first, Qt::Key_Return);

    // After the modal window the filter leaves the focus where the handler put it, on second
    // rather than combo.
    ASSERT_TRUE(opened);
    EXPECT_EQ(QApplication::focusWidget(), second);
}

TEST_F(EnterAsTabTest, EnterWhoseHandlerPutsTheFocusElsewhereLeavesItThere)
{
    // A shortcut: Enter here goes straight on to the last box.
    QObject::connect(first, &QLineEdit::returnPressed, first, [&] { last->setFocus(); });
    auto* grid = new ui::DbGrid(window.get());
    window->layout()->addWidget(grid);
    grid->setColumns({{QStringLiteral("name"), QStringLiteral("姓名"), 80, false},
                      {QStringLiteral("age"), QStringLiteral("年龄"), 60, false}});
    grid->setDataset(members.get());
    grid->setReadOnly(false);
    // Enter on the grid's first cell leaves the grid for the second box,
    // with a cell editor open too.
    struct Shortcut : QObject {
        QWidget* to;
        explicit Shortcut(QWidget* t) : to(t) {}
        // Queues the focus change to run after the key is handled, and returns false so the grid
        // still receives the Return.
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Return)
                QMetaObject::invokeMethod(to, [t = to] { t->setFocus(); }, Qt::QueuedConnection);
            return false;
        }
    } toSecond(second);
    // Filters only the events delivered to the grid widget itself.
    grid->installEventFilter(&toSecond);
    showWindow();

    focus(first);
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), last);

    focus(grid);
    grid->setCurrentIndex(grid->model()->index(0, 0));
    QTest::keyClick(grid, Qt::Key_F2);
    auto* editor = grid->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    // Once processEvents has run the queued call, the focus must be on second, where the shortcut
    // put it, not on a next cell.
    EXPECT_EQ(QApplication::focusWidget(), second);
}

TEST_F(EnterAsTabTest, EnterWalksTheTabOrder)
{
    showWindow();
    focus(first);
    // Keypad Enter arrives as Key_Enter with KeypadModifier and moves on just as Return does.
    QTest::keyClick(first, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(QApplication::focusWidget(), second);
    QTest::keyClick(second, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), combo);
    // Return in the editable combo moves on to the plain-text editor, which is still reached
    // although it keeps Enter for itself.
    QTest::keyClick(combo, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), notes);
}

TEST_F(EnterAsTabTest, EnterLeavesADateBoxAtOnceSoKeysMeantForTheNextBoxLeaveTheDate)
{
    auto* date = new ui::DbDatePicker(window.get());
    date->setDate(QDate(2026, 12, 9));
    QWidget::setTabOrder(first, date);
    QWidget::setTabOrder(date, second);
    showWindow();
    focus(first);
    QTest::keyClick(first, Qt::Key_Tab); // into the year, where Tab within the box starts
    ASSERT_EQ(QApplication::focusWidget(), date);

    // Return while inside the date's first section leaves the whole picker for second, instead of
    // going to the picker's next section.
    testui::pressAtFocus(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), second);
    // Down and the digits now go to second, so the date is unchanged.
    testui::pressAtFocus(Qt::Key_Down);
    testui::typeAtFocus(QStringLiteral("2025"));
    EXPECT_EQ(date->date(), QDate(2026, 12, 9));
}

TEST_F(EnterAsTabTest, EnterPassesOverBoxesThatTakeNoTypingWhichTabStillReaches)
{
    // A read-only line edit and a tab bar with Tab-only focus sit between first and combo. Return
    // skips both, while Tab stops on each.
    second->setReadOnly(true);
    // The tabs of a page of lists are chosen, not typed into.
    auto* pages = new QTabBar(window.get());
    pages->addTab(QStringLiteral("单位"));
    pages->addTab(QStringLiteral("颜色"));
    pages->setFocusPolicy(Qt::TabFocus);
    window->layout()->addWidget(pages);
    QWidget::setTabOrder(first, pages);
    QWidget::setTabOrder(pages, second);
    showWindow();
    focus(first);
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), combo);

    focus(first);
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), pages);
    QTest::keyClick(pages, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), second);
}

TEST_F(EnterAsTabTest, FocusStaysWithoutTheFilter)
{
    enterAsTab.reset();
    showWindow();
    focus(first);
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), first);
}

TEST_F(EnterAsTabTest, MultiLineEditorKeepsEnterForANewLine)
{
    showWindow();
    focus(notes);
    QTest::keyClicks(notes, QStringLiteral("ab"));
    // In the plain-text editor Return inserts a line break instead of moving, so the text reads
    // ab, a break, then c.
    QTest::keyClick(notes, Qt::Key_Return);
    QTest::keyClicks(notes, QStringLiteral("c"));
    EXPECT_EQ(QApplication::focusWidget(), notes);
    EXPECT_EQ(notes->toPlainText(), QStringLiteral("ab\nc"));
}

TEST_F(EnterAsTabTest, AControlCanKeepEnterForItself)
{
    // Setting the dynamic property enterAsTab to false opts a single widget out of the filter.
    second->setProperty("enterAsTab", false);
    showWindow();
    focus(second);
    QTest::keyClick(second, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), second);
}

TEST_F(EnterAsTabTest, EnterOnADialogsDefaultButtonClosesItWithoutMovingFocusElsewhere)
{
    // A top-level dialog with ok as its default button. Return in the line edit clicks ok, which
    // accepts and hides the dialog, instead of moving the focus to ok.
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* box = new QLineEdit(&dialog);
    auto* ok = new QPushButton(QStringLiteral("确定"), &dialog);
    auto* cancel = new QPushButton(QStringLiteral("取消"), &dialog);
    layout->addWidget(box);
    layout->addWidget(ok);
    layout->addWidget(cancel);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    box->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), box);

    QTest::keyClick(box, Qt::Key_Return);

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(EnterAsTabTest, EnterInAGridCellEditorCommitsAndMovesToTheNextCell)
{
    auto* grid = new ui::DbGrid(window.get());
    window->layout()->addWidget(grid);
    grid->setColumns({{QStringLiteral("code"), QStringLiteral("编码"), 60, true},
                      {QStringLiteral("name"), QStringLiteral("姓名"), 80, false},
                      {QStringLiteral("age"), QStringLiteral("年龄"), 60, false}});
    grid->setDataset(members.get());
    grid->setReadOnly(false);
    showWindow();
    focus(grid);
    // Column 1, name, is current; column 0 is read-only.
    grid->setCurrentIndex(grid->model()->index(0, 1));
    QTest::keyClick(grid, Qt::Key_F2);
    auto* editor = grid->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    uitest::typeText(editor, QStringLiteral("张三丰"));

    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();

    EXPECT_EQ(members->asString(QStringLiteral("name")), QStringLiteral("张三丰"));
    // The name is written, and the current cell moves right to column 2 on the same row 0.
    EXPECT_EQ(grid->currentIndex().column(), 2);
    EXPECT_EQ(grid->currentIndex().row(), 0);
}

TEST_F(EnterAsTabTest, EnterOnACellValueTheFieldRefusesStaysInTheCell)
{
    auto* grid = new ui::DbGrid(window.get());
    window->layout()->addWidget(grid);
    // fee takes a number, so 12x is refused when committed.
    grid->setColumns({{QStringLiteral("fee"), QStringLiteral("金额"), 60, false},
                      {QStringLiteral("age"), QStringLiteral("年龄"), 60, false}});
    grid->setDataset(members.get());
    grid->setReadOnly(false);
    showWindow();
    focus(grid);
    grid->setCurrentIndex(grid->model()->index(0, 0));
    QTest::keyClick(grid, Qt::Key_F2);
    auto* editor = grid->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("12x"));

    prompts.expect(ui::PromptRequest::Kind::Error);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    prompts.verify();

    // The refused commit keeps column 0 current, and fee still reads 12.5.
    EXPECT_EQ(grid->currentIndex().column(), 0);
    EXPECT_DOUBLE_EQ(members->asFloat(QStringLiteral("fee")), 12.5);
}

} // namespace
