/*
 * Drives a minimal BatchRecordForm subclass over the serveflow steps through its own buttons, then
 * checks what reached the table and what stayed pending in the dataset. SetUp seeds two S1 steps,
 * loads the message catalogue and grants every right. Each test then opens a fresh StepsForm
 * through openForm, so every count starts at 2. The cases are a deletion the table refuses, a
 * delete pressed while the key box is blank, and closing the form with an unsaved new step.
 */
#include "members/BatchRecordForm.h"

#include "tests/members/FormDriving_test.h"
#include "tests/support/PromptResponder.h"

#include "platform/ui/DbLineEdit.h"

#include <QBoxLayout>
#include <memory>

using namespace formtest;

namespace {

// The smallest form over the frame: the steps of serveflow, keyed by the
// step number box.
class StepsForm : public BatchRecordForm {
public:
    explicit StepsForm(db::Dataset& steps)
        : BatchRecordForm(nullptr, QStringLiteral("FrmSteps"), QStringLiteral("步骤"), 4, steps)
    {
        // The key box is bound to the step_no column of the form's source and is added to the body
        // before setRecord names it as the record's key control.
        stepNoBox_ = new ui::DbLineEdit(source(), QStringLiteral("step_no"), this);
        body()->addWidget(stepNoBox_);
        setRecord(&steps, stepNoBox_, QStringLiteral("step_no"));
        // The lambda holds steps by reference. It closes the dataset, reissues the query ordered
        // by step_no and reopens it under batch-optimistic locking, which is the state the tests
        // probe through hasPendingChanges.
        runFormCreate([&steps] {
            steps.close();
            steps.setSql(QStringLiteral("select * from ServeFlow order by step_no"));
            steps.setLockType(db::LockType::BatchOptimistic);
            steps.open();
        });
    }

    ui::DbLineEdit* stepNoBox() const { return stepNoBox_; }

private:
    ui::DbLineEdit* stepNoBox_;
};

class BatchRecordFormTest : public TestDb {
protected:
    void SetUp() override
    {
        TestDb::SetUp();
        // Two rows give every test a known count: a deletion would make it 1 and one added step
        // makes it 3.
        exec("insert into serveflow (serve_code, step_no, use_time) values ('S1', '1', 10), ('S1', '2', 20)");
        loadMessageCatalogue(dataMod());
        grantAllRights();
    }

    std::unique_ptr<StepsForm> openForm()
    {
        auto f = std::make_unique<StepsForm>(steps());
        show(*f);
        return f;
    }

    db::Dataset& steps() { return dataMod().ServeFlowQ; }
};

} // namespace

TEST_F(BatchRecordFormTest, ADeletionTheTableRefusesBringsTheRecordBackAndLeavesNothingPending)
{
    // The deletion on serveflow is refused with the message kept; the name keep_steps is what
    // allowChanges uses to lift the refusal later.
    refuseChanges("keep_steps", "delete", "serveflow", "kept");
    auto f = openForm();
    {
        testui::PromptResponder prompts;
        // Ok confirms the delete prompt; the responder goes out of scope with the block, before
        // the counts are checked.
        prompts.expect(QStringLiteral("确认删除?"), {ui::Answer::Ok});
        click(f->controls().cmd_dele);
    }
    EXPECT_EQ(count("serveflow"), 2);
    EXPECT_EQ(steps().recordCount(), 2);
    // Both rows are back in the dataset and no refused deletion is left queued for a later save.
    EXPECT_FALSE(steps().hasPendingChanges());

    // A later save of another step does not write the refused deletion unasked.
    allowChanges("keep_steps");
    click(f->controls().cmd_add);
    retype(f->stepNoBox(), QStringLiteral("3"));
    click(f->controls().cmd_save);
    // A count of 3 means only the added step was written; had the queued deletion gone out with
    // it, the count would be 2.
    EXPECT_EQ(count("serveflow"), 3);
}

TEST_F(BatchRecordFormTest, WithTheKeyBoxBlankDeleteAsksNothingAndDeletesNothing)
{
    exec("delete from serveflow");
    // The only step has a null step_no, so the key box shows blank when the form opens.
    exec("insert into serveflow (serve_code, step_no, use_time) values ('S1', null, 10)");
    auto f = openForm();
    ASSERT_TRUE(f->stepNoBox()->text().isEmpty());
    testui::PromptResponder prompts; // any prompt fails the test
    click(f->controls().cmd_dele);
    EXPECT_EQ(prompts.count(), 0);
    EXPECT_EQ(count("serveflow"), 1);
}

TEST_F(BatchRecordFormTest, ClosingTheFormDropsWhatWasNotSaved)
{
    auto f = openForm();
    click(f->controls().cmd_add);
    retype(f->stepNoBox(), QStringLiteral("3"));
    // Destroying the form must close the dataset and discard the typed step 3, so the table still
    // holds 2 rows.
    f.reset();
    EXPECT_FALSE(steps().isActive());
    EXPECT_EQ(count("serveflow"), 2);
}
