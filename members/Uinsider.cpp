/*
 * Builds the member-record form over the shared InsiderQ dataset. A three-column row list sits on
 * the left. On the right are a personal-data group and three check-box groups for skin type, skin
 * problems and hair type, all bound through one DataSource. The two date columns use unbound
 * pickers kept in dates_: DataSource1DataChange refills them when the current record changes,
 * cmd_addClick sets them to today, and membqbeforepost writes each flagged picker back into the
 * row before it posts. FormCreate fills the card-type combo and reopens the query with optimistic
 * locking, and checkBeforeSave refuses a save without code and name or with a card number held by
 * another member.
 */
#include "members/Uinsider.h"

#include "core/Udatamod.h"
#include "core/Upublic.h"
#include "members/MemberCard.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbComboBox.h"
#include "platform/ui/DbDatePicker.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/DbLineEdit.h"
#include "platform/ui/EntryRefusal.h"
#include "platform/ui/Prompt.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Chooses the control buildPersonalGroup creates for a field: a bound line edit, a bound combo
// box, or an unbound date picker.
enum class Kind { Edit, Combo, Date };

// One entry of the personal group: caption is UTF-8 label text, column is the dataset column name
// read as Latin-1.
struct PersonalField {
    const char* caption;
    const char* column;
    Kind kind;
};

// Group "个人资料", in the order the form shows it.
constexpr PersonalField kPersonalFields[] = {
    {"会员编号", "insi_code", Kind::Edit},  {"姓名", "insi_name", Kind::Edit},
    {"会员卡号", "card_no", Kind::Edit},    {"性别", "insi_sex", Kind::Combo},
    {"证件号码", "id_card", Kind::Edit},    {"联系地址", "insi_addr", Kind::Edit},
    {"邮编", "post_code", Kind::Edit},      {"电话", "insi_tele", Kind::Edit},
    {"手机", "mobile", Kind::Edit},         {"出生年月", "insi_birth", Kind::Date},
    {"开户日期", "open_date", Kind::Date},  {"会员卡类型", "card_type", Kind::Combo},
    {"状态", "insi_state", Kind::Combo},    {"备注", "insi_note", Kind::Edit},
};

// The caption tables hold UTF-8 literals, so labels are built through this conversion rather than
// from Latin-1.
QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

TFrmInsider::TFrmInsider(QWidget* owner)
    : RecordForm(owner, QStringLiteral("FrmInsider"), QStringLiteral("会员资料"), kPosition),
      q_(FrmDataMod->InsiderQ)
{
    addStandardButtons({"cmd_add", "cmd_edit", "cmd_dele", "cmd_save", "cmd_canc", "cmd_prin", "cmd_exit"},
                       {"新增&A", "修改&E", "删除&D", "保存&S", "取消&C", "打印&P", "退出&X"});
    // The print command is created with the standard set but hidden, so it is never offered on
    // this form.
    controls().cmd_prin->hide();

    // Created before the form's own before-post handler, so typed text is in
    // the fields when membqbeforepost runs.
    source_ = new ui::DataSource(&q_, this);
    source_->setObjectName(QStringLiteral("DataSource1"));

    auto* columns = new QHBoxLayout;
    body()->addLayout(columns, 1);
    buildGrid(columns);
    auto* data = new QVBoxLayout;
    // Stretch 3 against the grid's 2 gives the data side about three fifths of the spare width.
    columns->addLayout(data, 3);
    QGroupBox* personal = buildPersonalGroup();
    data->addWidget(personal);
    auto* profile = new QHBoxLayout;
    data->addLayout(profile, 1);
    QGroupBox* skinType = buildProfileGroup(
        QStringLiteral("皮肤类型"), {{"skin1", "干性"}, {"skin2", "油性"}, {"skin3", "中性"}, {"skin4", "混合型"},
                                     {"skin5", "衰老型"}, {"skin6", "微血管扩张型"}, {"skin7", "问题型"},
                                     {"skin8", "其他"}});
    // The free-text box goes into the skin-type grid at row 3, column 2. With eight ticks laid two
    // per row, "其他" is slot 7, so it sits at row 7/2 = 3, column 7%2 = 1, and the edit lands just
    // to its right. It is also entered in boundControls_, so control("skin_else1") finds it.
    auto* otherSkin = new ui::DbLineEdit(source_, QStringLiteral("skin_else1"), skinType);
    otherSkin->setObjectName(QStringLiteral("DBEdit10"));
    otherSkin->setAccessibleName(QStringLiteral("其他皮肤类型"));
    otherSkin->setMinimumWidth(otherSkin->fontMetrics().horizontalAdvance(QStringLiteral("其他皮肤类型说明")));
    static_cast<QGridLayout*>(skinType->layout())->addWidget(otherSkin, 3, 2); // beside "其他"
    boundControls_.insert(QStringLiteral("skin_else1"), otherSkin);
    QGroupBox* skinProblems = buildProfileGroup(
        QStringLiteral("皮肤问题"),
        {{"skin10", "无光泽"}, {"skin11", "无弹性"}, {"skin12", "干燥"}, {"skin13", "粗燥"}, {"skin14", "雀斑"},
         {"skin15", "暗疮"}, {"skin16", "黑头"}, {"skin17", "眼角皱纹"}, {"skin18", "眼袋"}, {"skin19", "黑眼圈"},
         {"skin20", "红血丝"}, {"skin21", "皱纹"}, {"skin22", "颜色晦暗"}, {"skin23", "皮肤敏感"},
         {"skin24", "皮肤油亮"}});
    QGroupBox* hairType = buildProfileGroup(
        QStringLiteral("发质类型"),
        {{"hair1", "干性"}, {"hair2", "油性"}, {"hair3", "中性"}, {"hair4", "混合型"}, {"hair5", "纤细发"},
         {"hair6", "头皮屑"}, {"hair7", "分叉"}, {"hair8", "染色或烫过"}, {"hair9", "脆弱"}, {"hair10", "扁塌"},
         {"hair11", "枯黄暗淡"}, {"hair12", "直发"}, {"hair13", "长法"}, {"hair14", "中发"}, {"hair15", "短发"}});
    profile->addWidget(skinType);
    profile->addWidget(skinProblems);
    profile->addWidget(hairType);

    // Registers the grid and the four data groups with the base form, and makes codeBox_ with
    // insi_code the record's key box.
    controls().grid = grid_;
    controls().dataGroups = {personal, skinType, skinProblems, hairType};
    setRecord(&q_, codeBox_, QStringLiteral("insi_code"));
    setFirstEditBox(codeBox_);

    // The data-change lambda drops the dataset and field arguments and forwards only the change
    // kind.
    keep(q_.onDataChange([this](db::Dataset&, db::DataChange change, const QString&) { DataSource1DataChange(change); }));
    keep(q_.onBeforePost([this](db::Dataset& q) { membqbeforepost(q); }));
    // FormCreate runs only after every control exists, since it looks up the card_type combo in
    // boundControls_.
    runFormCreate([this] { FormCreate(); });
}

TFrmInsider::~TFrmInsider()
{
    FormDestroy();
}

void TFrmInsider::buildGrid(QBoxLayout* into)
{
    grid_ = ui::DbGrid::rowList(this, &q_,
                                {{QStringLiteral("insi_code"), QStringLiteral("会员编码"), 80},
                                 {QStringLiteral("insi_name"), QStringLiteral("姓名"), 72},
                                 {QStringLiteral("card_no"), QStringLiteral("会员卡号"), 100}});
    into->addWidget(grid_, 2);
}

QGroupBox* TFrmInsider::buildPersonalGroup()
{
    auto* group = new QGroupBox(QStringLiteral("个人资料"), this);
    auto* layout = new QGridLayout(group);
    // Each kind keeps its own 1-based counter for object names. With the table's order, the nine
    // edits become DBEdit1 to DBEdit9, the three combos become DBComboBox1 to 3 (sex, card type,
    // state), and the two pickers become DateTimePicker1 and 2.
    int edits = 0, combos = 0, pickers = 0, slot = 0;
    for (const PersonalField& f : kPersonalFields) {
        const QString column = QString::fromLatin1(f.column);
        QWidget* box = nullptr;
        switch (f.kind) {
        case Kind::Edit:
            box = new ui::DbLineEdit(source_, column, group);
            box->setObjectName(QStringLiteral("DBEdit%1").arg(++edits));
            break;
        case Kind::Combo:
            box = new ui::DbComboBox(source_, column, group);
            box->setObjectName(QStringLiteral("DBComboBox%1").arg(++combos));
            break;
        case Kind::Date: {
            auto* picker = new ui::DbDatePicker(group); // unbound: the form carries its date
            picker->setObjectName(QStringLiteral("DateTimePicker%1").arg(++pickers));
            // Picker index 0 is the birth date and 1 is the opening date, matching birthPicker and
            // openPicker. dates_ has exactly two slots, so the table must hold no more than two
            // Date rows.
            dates_[size_t(pickers - 1)] = {picker, column, false};
            // A date change made while showingDates_ is false counts as the user's. showDates and
            // setDatesToToday raise that flag, so their own setDate calls do not mark a picker.
            connect(picker, &QDateEdit::dateChanged, this, [this, index = pickers - 1] {
                if (!showingDates_)
                    dates_[size_t(index)].store = true;
            });
            box = picker;
            break;
        }
        }
        // Pickers stay out of boundControls_, so control() returns nullptr for the two date
        // columns.
        if (f.kind != Kind::Date)
            boundControls_.insert(column, box);
        // Two fields per grid row. For example, slot 5 ("联系地址") goes to row 2, with its label in
        // column 2 and its box in column 3.
        layout->addWidget(ui::labelFor(box, text(f.caption)), slot / 2, 2 * (slot % 2));
        layout->addWidget(box, slot / 2, 2 * (slot % 2) + 1);
        ++slot;
    }
    // These casts rely on the columns appearing in kPersonalFields with the Kind that matches the
    // cast type.
    codeBox_ = static_cast<ui::DbLineEdit*>(boundControls_.value(QStringLiteral("insi_code")));
    nameBox_ = static_cast<ui::DbLineEdit*>(boundControls_.value(QStringLiteral("insi_name")));
    // Sex and state get fixed choices here; card_type is filled later in FormCreate from the
    // cardtype table.
    static_cast<QComboBox*>(boundControls_.value(QStringLiteral("insi_sex")))
        ->addItems({QStringLiteral("男"), QStringLiteral("女")});
    static_cast<QComboBox*>(boundControls_.value(QStringLiteral("insi_state")))
        ->addItems({QStringLiteral("启用"), QStringLiteral("禁用")});
    return group;
}

QGroupBox* TFrmInsider::buildProfileGroup(const QString& title, std::initializer_list<Tick> ticks)
{
    auto* group = new QGroupBox(title, this);
    auto* layout = new QGridLayout(group);
    int slot = 0;
    for (const Tick& t : ticks) {
        const QString column = QString::fromLatin1(t.column);
        // Each tick becomes a bound check box named after its column, for example
        // DBCheckBox_skin3, placed two per row in slot order.
        auto* box = new ui::DbCheckBox(text(t.caption), source_, column, group);
        box->setObjectName(QStringLiteral("DBCheckBox_%1").arg(column));
        boundControls_.insert(column, box);
        layout->addWidget(box, slot / 2, slot % 2);
        ++slot;
    }
    return group;
}

void TFrmInsider::FormCreate()
{
    FillComboDistinct(QStringLiteral("cardtype"), QStringLiteral("type_note"),
                      static_cast<QComboBox*>(boundControls_.value(QStringLiteral("card_type"))));
    // Reloads the shared dataset on the whole insider table, with optimistic locking set before it
    // opens.
    q_.close();
    q_.setSql(QStringLiteral("select * from insider"));
    q_.setLockType(db::LockType::Optimistic);
    q_.open();
}

void TFrmInsider::FormDestroy()
{
    // The before-post and data-change handlers leave with the form's subscriptions.
    try {
        // Errors while closing are swallowed, so the destructor that calls this never throws.
        q_.close();
    } catch (const std::exception&) {
    }
}

void TFrmInsider::DataSource1DataChange(db::DataChange change)
{
    // Returns when the query is closed or a row is being edited, and for any change other than a
    // move to another record.
    if (change != db::DataChange::Record || !q_.isActive() || q_.isEditing())
        return;
    try {
        showDates();
    } catch (const std::exception&) {
    }
}

void TFrmInsider::showDates()
{
    showingDates_ = true;
    for (DateBox& d : dates_) {
        // A negative recNo is read as no row and yields an invalid date. For example, a member
        // whose open_date is null shows today with store false. Unless the user changes that
        // picker, membqbeforepost skips it and the column stays null.
        const QDateTime stored = q_.recNo() >= 0 ? q_.asDateTime(d.column) : QDateTime();
        // A picker cannot show "no date": today stands in, and is not stored.
        d.picker->setDate(stored.isValid() ? stored.date() : QDate::currentDate());
        d.store = stored.isValid();
    }
    showingDates_ = false;
}

void TFrmInsider::setDatesToToday()
{
    showingDates_ = true;
    for (DateBox& d : dates_) {
        // store is set for both pickers, so a new row gets both dates written even if the user
        // never touches them.
        d.picker->setToday();
        d.store = true;
    }
    showingDates_ = false;
}

void TFrmInsider::membqbeforepost(db::Dataset& q)
{
    // Only flagged pickers are written; each date is stored as a QDateTime at midnight, and an
    // invalid picker value writes null.
    for (const DateBox& d : dates_) {
        if (!d.store)
            continue;
        const QDate day = d.picker->value();
        q.setValue(d.column, day.isValid() ? QVariant(QDateTime(day, QTime(0, 0))) : QVariant());
    }
}

void TFrmInsider::cmd_addClick()
{
    q_.append();
    // The dates are set after append, so a record-change refresh fired by the append cannot
    // replace them with stored values.
    setDatesToToday();
    setMode(FormMode::Add);
    codeBox_->setFocus();
}

bool TFrmInsider::checkBeforeSave()
{
    // Checked without trimming, so a box holding only spaces counts as filled.
    if (codeBox_->text().isEmpty() || nameBox_->text().isEmpty()) {
        ui::warn(this, QStringLiteral("编号,姓名不能为空"));
        return false;
    }
    // Billing charges every member holding the number: one number, one member.
    auto* cardBox = static_cast<ui::DbLineEdit*>(boundControls_.value(QStringLiteral("card_no")));
    // The current row's in_id goes along with the typed number, so the check can tell this member
    // apart from others holding it.
    if (CardNoHeldByAnotherMember(cardBox->text(), q_.value(QStringLiteral("in_id")))) {
        ui::warn(this, CardNoTakenText());
        ui::focusToCorrect(cardBox);
        return false;
    }
    return true;
}
