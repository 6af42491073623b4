/*
 * Provides the shared frame of the record dialogs: a toolbar of buttons above a body layout, a
 * mode that switches the form between browsing and editing, and handlers that take one bound
 * dataset through append, edit, post, cancel and remove. addButton and addStandardButtons record
 * the standard buttons in controls_. ApplyControlStates then enables those buttons from the mode
 * and from the user's rights at the form's position. setRecord must bind the dataset and key box
 * before the handlers run. After a save or cancel, the form returns to browsing and finds the
 * record again by its key. Closing is allowed only while the exit button is enabled, unless
 * closableAnyTime_ is set.
 */
#include "core/FormFrame.h"

#include "core/Upublic.h"
#include "platform/db/Error.h"
#include "platform/ui/BoxWidth.h"
#include "platform/ui/EntryRefusal.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/Prompt.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

// True only for a db::Error whose kind is not Usage. Any other exception, and also a Usage error,
// does not count as a refusal by the database.
bool IsDatabaseRefusal(const std::exception& error)
{
    const auto* e = dynamic_cast<const db::Error*>(&error);
    return e && e->kind() != db::Error::Kind::Usage;
}

// A RefusedEntry is shown by its own refusal dialog. Otherwise, with no formText the error is
// shown as it stands. With formText, a warning puts that text on a line above the error's reason
// and passes the details separately.
void ShowSaveFailure(QWidget* parent, const std::exception& error, const QString& formText)
{
    if (const auto* refused = dynamic_cast<const ui::RefusedEntry*>(&error)) {
        ui::showRefusal(parent, *refused);
        return;
    }
    if (formText.isEmpty())
        ui::showError(parent, error);
    else
        ui::warn(parent, formText + u'\n' + db::reasonOf(error), db::detailsOf(error));
}

// Null, and any value outside the listed cases, ends in the final return and gives "null".
QString modeText(FormMode mode)
{
    switch (mode) {
    case FormMode::Add:
        return QStringLiteral("add");
    case FormMode::Edit:
        return QStringLiteral("edit");
    case FormMode::Null:
        break;
    }
    return QStringLiteral("null");
}

// Browsing (mode Null) enables the grid, the find group, exit, and the add, edit and delete
// buttons that the position's rights allow. Editing enables only save, cancel and the data groups.
// Print and find check a right only when gatePrint or gateFind is set. A null widget is skipped,
// so a form need not have every control. Example: in Edit mode exit is disabled, and that is what
// makes FormCloseQuery refuse.
void ApplyControlStates(const StandardControls& c, FormMode mode, int position)
{
    const bool browsing = mode == FormMode::Null;
    auto set = [](QWidget* w, bool on) {
        if (w)
            w->setEnabled(on);
    };
    set(c.grid, browsing);
    set(c.cmd_add, browsing && HasRight(PowAdd, position));
    set(c.cmd_edit, browsing && HasRight(PowEdit, position));
    set(c.cmd_dele, browsing && HasRight(PowDele, position));
    set(c.cmd_prin, browsing && (!c.gatePrint || HasRight(PowPrin, position)));
    set(c.findGroup, browsing);
    set(c.cmd_find, browsing && (!c.gateFind || HasRight(PowFind, position)));
    set(c.cmd_save, !browsing);
    set(c.cmd_canc, !browsing);
    set(c.cmd_exit, browsing);
    for (QWidget* g : c.dataGroups)
        set(g, !browsing);
}

// The window is not deleted on close, so closing only hides it and the object lives on with its
// owner. The body gets the stretch factor, so the toolbar keeps its natural height.
RecordForm::RecordForm(QWidget* owner, const QString& objectName, const QString& caption, int position)
    : QDialog(owner), position_(position)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* outer = new QVBoxLayout(this);
    toolbar_ = new QHBoxLayout;
    outer->addLayout(toolbar_);
    body_ = new QVBoxLayout;
    outer->addLayout(body_, 1);
}

RecordForm::~RecordForm() = default;

// Every mode change goes through here, so the control states always match the current mode.
void RecordForm::setMode(FormMode mode)
{
    mode_ = mode;
    SetControlStates();
}

void RecordForm::SetControlStates()
{
    ApplyControlStates(controls_, mode_, position_);
}

// Binds the dataset the handlers act on, the box whose text names the current record, and that
// key's column. The add, edit, save, cancel and delete handlers use dataset_ directly, so it must
// be bound before they can run.
void RecordForm::setRecord(db::Dataset* dataset, QLineEdit* keyBox, const QString& keyField)
{
    dataset_ = dataset;
    keyBox_ = keyBox;
    keyField_ = keyField;
}

QString RecordForm::keyText() const
{
    return keyBox_ ? keyBox_->text() : QString();
}

// Finds again the record named in the key box. It does nothing without a dataset or a key column.
// Example: a key box holding " B001 " trims to "B001", and if the current row's key also trims to
// "B001", no locate is made.
void RecordForm::locateKeyBoxRecord()
{
    const QString key = keyText().trimmed();
    if (!dataset_ || keyField_.isEmpty())
        return;
    try {
        // Bill numbers and other keys may repeat: the record just saved is
        // current already, and must not give way to an older one.
        if (!dataset_->isEmpty() && dataset_->asString(keyField_).trimmed() == key)
            return;
        dataset_->locate(keyField_, key);
    } catch (const std::exception&) {
        // nothing to show when the record is gone
    }
}

// The blank row is appended before the switch to Add, so the data groups enabled by setMode
// already edit the new row.
void RecordForm::cmd_addClick()
{
    dataset_->append();
    setMode(FormMode::Add);
    if (firstEditBox_)
        firstEditBox_->setFocus();
}

// An empty key box means no record is shown, so nothing is edited. The mode changes only after
// edit() has succeeded.
void RecordForm::cmd_editClick()
{
    if (keyText().isEmpty())
        return;
    // The record shown is the one edited, never another found by its key,
    // which need not be unique; a record that cannot be edited stays as it is.
    try {
        dataset_->edit();
    } catch (const std::exception&) {
        return;
    }
    setMode(FormMode::Edit);
    if (firstEditBox_)
        firstEditBox_->setFocus();
}

// Posts the current row inside a transaction. Under batch-optimistic locking the post only stages
// the change, so applyBatch sends it before the commit. If either step throws, commit is never
// reached.
void RecordForm::saveRecord()
{
    db::Transaction t(dataset_->connection());
    dataset_->post();
    if (dataset_->lockType() == db::LockType::BatchOptimistic)
        dataset_->applyBatch();
    t.commit();
}

// If checkBeforeSave returns false or throws RefusedEntry, the save stops and the form stays in
// its mode. Any other exception from checkBeforeSave is not caught here. After a successful save,
// the form browses and finds the saved record by its key.
void RecordForm::cmd_saveClick()
{
    try {
        if (!checkBeforeSave())
            return;
    } catch (const ui::RefusedEntry& refused) {
        ui::showRefusal(this, refused);
        return;
    }
    try {
        saveRecord();
    } catch (const std::exception& e) {
        // The form stays in its mode with what was typed; the record is
        // editable again if the failure came after the post.
        try {
            // edit() is tried only on an open dataset that has a row and is not already editing. A
            // failure of this recovery is ignored, so the error shown is always the one from the
            // save.
            if (dataset_ && dataset_->isActive() && !dataset_->isEditing() && !dataset_->isEmpty())
                dataset_->edit();
        } catch (const std::exception&) {
        }
        ShowSaveFailure(this, e);
        return;
    }
    setMode(FormMode::Null);
    locateKeyBoxRecord();
}

// In batch mode cancelBatch discards the staged changes; otherwise the pending edit is cancelled.
// Failures are ignored, because the form returns to browsing either way.
void RecordForm::cmd_cancClick()
{
    try {
        if (dataset_->lockType() == db::LockType::BatchOptimistic)
            dataset_->cancelBatch();
        else
            dataset_->cancel();
    } catch (const std::exception&) {
    }
    setMode(FormMode::Null);
    locateKeyBoxRecord();
}

// Deletes only when the key is not blank and the user confirms. A failed remove is swallowed. The
// mode is not touched, since deleting happens while browsing.
void RecordForm::cmd_deleClick()
{
    if (keyText().trimmed().isEmpty())
        return;
    if (!confirmDelete())
        return;
    try {
        dataset_->remove();
    } catch (const std::exception&) {
    }
}

void RecordForm::cmd_exitClick()
{
    close();
}

// Closing is refused only when an exit button exists and is disabled, which is the case in Add and
// Edit, and only when closableAnyTime_ is not set.
bool RecordForm::FormCloseQuery()
{
    return closableAnyTime_ || !controls_.cmd_exit || controls_.cmd_exit->isEnabled();
}

void RecordForm::closeEvent(QCloseEvent* event)
{
    if (FormCloseQuery())
        QDialog::closeEvent(event);
    else
        event->ignore();
}

void RecordForm::reject()
{
    // Escape and the title bar's close box follow the same close rule.
    if (FormCloseQuery())
        QDialog::reject();
}

namespace {

// The standard buttons: where each is kept and which frame handler it runs.
struct StandardButton {
    const char* name;
    QPushButton* StandardControls::*slot;
    void (RecordForm::*handler)();
};

// Lookup is by exact, case-sensitive object name. A button therefore counts as standard only when
// it is given one of these names.
const StandardButton kStandardButtons[] = {
    {"cmd_add", &StandardControls::cmd_add, &RecordForm::cmd_addClick},
    {"cmd_edit", &StandardControls::cmd_edit, &RecordForm::cmd_editClick},
    {"cmd_dele", &StandardControls::cmd_dele, &RecordForm::cmd_deleClick},
    {"cmd_save", &StandardControls::cmd_save, &RecordForm::cmd_saveClick},
    {"cmd_canc", &StandardControls::cmd_canc, &RecordForm::cmd_cancClick},
    {"cmd_find", &StandardControls::cmd_find, &RecordForm::cmd_findClick},
    {"cmd_prin", &StandardControls::cmd_prin, &RecordForm::cmd_prinClick},
    {"cmd_exit", &StandardControls::cmd_exit, &RecordForm::cmd_exitClick},
};

// A linear search over the eight entries. Any other name gives nullptr: addButton then treats the
// button as a plain one, and addStandardButtons throws.
const StandardButton* standardButton(const QString& name)
{
    for (const StandardButton& b : kStandardButtons)
        if (name == QLatin1String(b.name))
            return &b;
    return nullptr;
}

} // namespace

// The button is not auto-default, so Enter in an edit box never presses it. A button whose name
// matches a standard button is also stored in controls_, and from then on ApplyControlStates
// enables or disables it. A later button with the same name takes its place there.
QPushButton* RecordForm::addButton(const QString& name, const QString& caption, std::function<void()> handler)
{
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    toolbar_->addWidget(b);
    connect(b, &QPushButton::clicked, this, ui::guarded(this, [handler] { handler(); }));
    if (const StandardButton* standard = standardButton(name))
        controls_.*(standard->slot) = b;
    return b;
}

// A missing caption becomes an empty string through value(i). An unknown name throws; the buttons
// added before it stay in the toolbar. The final stretch pushes any buttons added later to the far
// end.
void RecordForm::addStandardButtons(const QStringList& names, const QStringList& captions)
{
    for (qsizetype i = 0; i < names.size(); ++i) {
        const StandardButton* standard = standardButton(names[i]);
        if (!standard)
            throw std::invalid_argument("not a standard button: " + names[i].toStdString());
        // Virtual, so a form's own handler runs.
        addButton(names[i], captions.value(i), [this, standard] { (this->*(standard->handler))(); });
    }
    toolbar_->addStretch(1);
}

// Puts the box and its own find button into a titled group inside `into`, and records them as
// findGroup and cmd_find. This replaces any cmd_find stored earlier, so ApplyControlStates enables
// this button. An onEnter passed by the caller replaces the default handler.
QLineEdit* RecordForm::addQuickFind(const QString& boxName, QBoxLayout* into, std::function<void()> onEnter)
{
    auto* group = new QGroupBox(QStringLiteral("快速查找"), this);
    auto* row = new QHBoxLayout(group);
    auto* box = new QLineEdit(group);
    box->setObjectName(boxName);
    // Beside a list that takes the room it can, the box keeps enough to show
    // a code typed into it.
    ui::keepWideEnoughFor(box, QStringLiteral("0000000000"));
    auto* find = new QPushButton(QStringLiteral("查找"), group);
    find->setObjectName(QStringLiteral("cmd_find"));
    find->setAutoDefault(false);
    row->addWidget(box, 1);
    row->addWidget(find);
    into->addWidget(group);
    controls_.findGroup = group;
    controls_.cmd_find = find;
    connect(find, &QPushButton::clicked, this, ui::guarded(this, [this] { cmd_findClick(); }));
    // Enter finds only where the find button may be pressed (it follows the
    // find right on forms that gate it).
    if (!onEnter)
        onEnter = [this] {
            if (controls_.cmd_find && controls_.cmd_find->isEnabled())
                cmd_findClick();
        };
    connect(box, &QLineEdit::returnPressed, this, ui::guarded(this, std::move(onEnter)));
    return box;
}

// Runs the setup steps under an hourglass. If a step throws, the rest of the steps are skipped,
// but the mode is still set to Null, so the controls show browsing.
void RecordForm::runFormCreate(const std::function<void()>& steps)
{
    ui::Hourglass wait;
    try {
        FixComboAutoComplete(this);
        steps();
    } catch (const std::exception&) {
        // the form opens all the same
    }
    setMode(FormMode::Null);
}

// Any answer other than Cancel counts as consent to delete.
bool RecordForm::confirmDelete(const QString& text, const QString& caption)
{
    return ui::ask(this, text, caption, ui::Buttons::OkCancel) != ui::Answer::Cancel;
}
