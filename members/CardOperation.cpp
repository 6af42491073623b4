/*
 * Builds one record form for each member-card operation: issue, replace, deposit, withdraw, return
 * and password change. Each form is driven by a table entry that names its boxes, the box holding
 * the ledger amount, the ledger note and the input checks. The constructor lays out a member list,
 * a read-only personal group and the operation's boxes, all bound to the member dataset members_,
 * plus a quick-find group, and then opens the dataset. cmd_editClick rereads the current member,
 * tests the operation's precondition and puts the row in edit. cmd_saveClick then runs the checks
 * in order and, inside one transaction, writes the ledger row, the member's money and state, and
 * posts the row. Stored values are read back by the row key in_id, so each step works on the
 * database's current figures.
 */
#include "members/CardOperation.h"

#include "core/CopiedColumns.h"
#include "core/InsiFeeLedger.h"
#include "core/Udatamod.h"
#include "core/Upublic.h"
#include "members/MemberCard.h"
#include "platform/ui/CharacterLimit.h"
#include "platform/ui/DataSource.h"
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
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

using Test = CardCheck::Test;

// A save stopped for a reason the form words itself; thrown inside the
// save's transaction, which then rolls back.
class SaveRefused : public std::runtime_error {
public:
    // The text travels through std::string as UTF-8, and message() reads it back the same way, so
    // the Chinese wording comes back unchanged.
    explicit SaveRefused(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// The state words stored in insi_state: an issue writes the first, a return writes the second, and
// the personal group's state combo offers both.
const QString kStateInUse = QStringLiteral("启用");
const QString kStateDisabled = QStringLiteral("禁用");
// Shared by the card-number checks of issue and replace.
const QString kCardNoTaken = CardNoTakenText();

// Each entry lists, in order: the operation, form object name, caption, position, edit button
// caption and group caption; then the boxes from top to bottom; the box focused on start; the box
// holding the ledger amount (none for a password change); the ledger's gath_type and default note;
// whether a remark replaces that note; the checks run on save, in order; and the boxes cleared on
// return to browsing.
std::vector<CardOperationDef> buildDefs()
{
    // Shared by withdraw and return. The password box has no field, so what is typed is only
    // compared and never stored. The balance box shows rest_point locked.
    const CardBoxDef password{CardBox::Password, QStringLiteral("会员密码"), {}, true};
    const CardBoxDef balance{CardBox::Balance, QStringLiteral("会员余额"), QStringLiteral("rest_point"), false, true};
    const CardBoxDef remark{CardBox::Remark, QStringLiteral("备注")};
    // Box entries read box, caption, field, secret, read-only and digit count. Check entries read
    // test, box, message, catalogue flag, focus flag and other box. Issue binds its password box
    // to insi_pass, so that password is saved with the row. The password change takes its messages
    // from the catalogue and tests the confirmation for blank before the new password.
    return {
        {CardOperation::Issue, QStringLiteral("FrmNewCard"), QStringLiteral("会员发卡"), 9, QStringLiteral("发卡&E"),
         QStringLiteral("发卡资料"),
         {{CardBox::CardNo, QStringLiteral("会员卡号"), QStringLiteral("card_no")},
          {CardBox::Deposit, QStringLiteral("押金"), QStringLiteral("foregift")},
          {CardBox::Password, QStringLiteral("密码"), QStringLiteral("insi_pass"), true},
          {CardBox::Confirm, QStringLiteral("确认密码"), {}, true}},
         CardBox::CardNo, CardBox::Deposit, QStringLiteral("foregift"), QStringLiteral("会员押金"), false,
         {{Test::Blank, CardBox::CardNo, QStringLiteral("卡号不能为空"), false, true},
          {Test::CardNoTaken, CardBox::CardNo, kCardNoTaken, false, true},
          {Test::Blank, CardBox::Deposit, QStringLiteral("押金不能为空"), false, true},
          {Test::Blank, CardBox::Password, QStringLiteral("密码不能为空"), false, true},
          {Test::Differs, CardBox::Password, QStringLiteral("密码不一致"), false, false, CardBox::Confirm},
          {Test::BelowDepositDue, CardBox::Deposit, QStringLiteral("这点押金可不够申请"), false, true}},
         {}},
        {CardOperation::Replace, QStringLiteral("FrmAddCard"), QStringLiteral("会员补卡"), 10, QStringLiteral("补卡&E"),
         QStringLiteral("补卡资料"),
         {{CardBox::CardNo, QStringLiteral("会员卡号"), QStringLiteral("card_no")},
          {CardBox::Fee, QStringLiteral("补 卡 费"), {}, false, false, 4}},
         CardBox::CardNo, CardBox::Fee, QStringLiteral("addcard"), QStringLiteral("会员补卡费"), false,
         {{Test::Blank, CardBox::CardNo, QStringLiteral("卡号不能为空")},
          {Test::CardNoTaken, CardBox::CardNo, kCardNoTaken, false, true},
          {Test::Blank, CardBox::Fee, QStringLiteral("补卡费不能为空")}},
         {CardBox::Fee}},
        {CardOperation::Deposit, QStringLiteral("FrmSaveMoney"), QStringLiteral("会员存款"), 12, QStringLiteral("存款&E"),
         QStringLiteral("存款资料"),
         {{CardBox::Amount, QStringLiteral("存款金额"), {}, false, false, 5}, remark},
         CardBox::Amount, CardBox::Amount, QStringLiteral("savemoney"), QStringLiteral("会员存款"), true,
         {{Test::Blank, CardBox::Amount, QStringLiteral("存款金额不能为空"), false, true},
          {Test::NotAboveZero, CardBox::Amount, QStringLiteral("存款金额不能为0"), false, true}},
         {CardBox::Amount, CardBox::Remark}},
        {CardOperation::Withdraw, QStringLiteral("FrmTakeMoney"), QStringLiteral("会员取款"), 13, QStringLiteral("取款&E"),
         QStringLiteral("取款资料"),
         {{CardBox::Amount, QStringLiteral("取款金额"), {}, false, false, 5}, password, balance, remark},
         CardBox::Password, CardBox::Amount, QStringLiteral("takemoney"), QStringLiteral("会员取款"), true,
         {{Test::Blank, CardBox::Password, QStringLiteral("密码不能为空"), false, true},
          {Test::WrongPassword, CardBox::Password, QStringLiteral("密码错误"), false, true},
          {Test::Blank, CardBox::Amount, QStringLiteral("取款金额不能为空"), false, true},
          {Test::NotAboveZero, CardBox::Amount, QStringLiteral("取款金额不能为0"), false, true},
          {Test::AboveBalance, CardBox::Amount, QStringLiteral("取款金额不能大于存款余额"), false, true}},
         {CardBox::Amount, CardBox::Password, CardBox::Remark}},
        {CardOperation::Return, QStringLiteral("FrmDeleteCard"), QStringLiteral("会员退卡"), 11, QStringLiteral("退卡&E"),
         QStringLiteral("退卡资料"),
         {{CardBox::Refund, QStringLiteral("应退金额"), {}, false, true},
          password,
          balance,
          {CardBox::Deposit, QStringLiteral("押金"), QStringLiteral("foregift"), false, true},
          remark},
         CardBox::Password, CardBox::Refund, QStringLiteral("deletecard"), QStringLiteral("会员退卡"), true,
         {{Test::NoCardNumber, CardBox::CardNo, QStringLiteral("先选择会员")},
          {Test::Blank, CardBox::Password, QStringLiteral("密码不能为空"), false, true},
          {Test::WrongPassword, CardBox::Password, QStringLiteral("密码错误"), false, true}},
         {CardBox::Refund, CardBox::Password, CardBox::Remark}},
        {CardOperation::Password, QStringLiteral("FrmCardPass"), QStringLiteral("会员密码修改"), 14,
         QStringLiteral("修改&E"), QStringLiteral("修改密码"),
         {{CardBox::Password, QStringLiteral("新 密 码"), QStringLiteral("insi_pass"), true},
          {CardBox::Confirm, QStringLiteral("确认密码"), {}, true}},
         CardBox::Password, std::nullopt, {}, {}, false,
         {{Test::NoCardNumber, CardBox::CardNo, QStringLiteral("先选择会员")},
          {Test::Blank, CardBox::Confirm, QStringLiteral("1006"), true},
          {Test::Blank, CardBox::Password, QStringLiteral("1006"), true},
          {Test::Differs, CardBox::Password, QStringLiteral("1004"), true, false, CardBox::Confirm}},
         {}},
    };
}

// Gives each operation box's widget its object name, chosen by which box it is.
QString boxObjectName(CardBox box)
{
    switch (box) {
    case CardBox::CardNo:
        return QStringLiteral("CardNoEdit");
    case CardBox::Deposit:
        return QStringLiteral("DepositEdit");
    case CardBox::Password:
        return QStringLiteral("PassEdit");
    case CardBox::Confirm:
        return QStringLiteral("ConfirmEdit");
    case CardBox::Fee:
        return QStringLiteral("FeeEdit");
    case CardBox::Amount:
        return QStringLiteral("AmountEdit");
    case CardBox::Remark:
        return QStringLiteral("RemarkEdit");
    case CardBox::Balance:
        return QStringLiteral("BalanceEdit");
    case CardBox::Refund:
        return QStringLiteral("RefundEdit");
    }
    // Reached only for a value outside the listed enumerators.
    return {};
}

// Accepts only an integer after trimming. " 12 " gives 12 and "-5" gives -5, but "12.5", "" and
// "abc" give nothing, so callers treat decimals and blanks as not a number.
std::optional<qlonglong> readWholeNumber(const QString& text)
{
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

// The remark becomes the ledger row's note: it takes no more than that holds.
void limitToLedgerNote(QLineEdit* remark)
{
    // A reported size of 0 leaves the box unlimited, and so does any exception raised while
    // reading the column.
    try {
        if (const int size = ColumnSize(FrmDataMod->AdoConn, QStringLiteral("insifee"), QStringLiteral("gath_note")))
            ui::limitCharacters(remark, size);
    } catch (const std::exception&) {
        // without the ledger's columns there is no note to fit
    }
}


// The personal group of the member form, shown read-only.
struct PersonalRow {
    // UTF-8 text, read with QString::fromUtf8 when the label is made.
    const char* caption;
    // Column name, read as Latin-1. insi_code, card_no, insi_birth and open_date are handled by
    // name when the group is built.
    const char* field;
    enum class Kind { Edit, Combo, Date } kind;
    // Choices for a combo. They are empty for the other kinds and for the card_type combo.
    QStringList items;
};

// For issue, the level shows as a plain box, and need_gift is added: the deposit the level
// demands, which the issue's deposit check compares against. Other operations show card_type as an
// empty combo.
std::vector<PersonalRow> personalRows(bool levelAsPlainBox)
{
    using K = PersonalRow::Kind;
    // Laid out two per grid line in this order, so inserting a row shifts every row after it.
    std::vector<PersonalRow> rows{
        {"会员编号", "insi_code", K::Edit, {}},
        {"姓名", "insi_name", K::Edit, {}},
        {"会员卡号", "card_no", K::Edit, {}},
        {"性别", "insi_sex", K::Combo, {QStringLiteral("男"), QStringLiteral("女")}},
        {"证件号码", "id_card", K::Edit, {}},
        {"联系地址", "insi_addr", K::Edit, {}},
        {"邮编", "post_code", K::Edit, {}},
        {"电话", "insi_tele", K::Edit, {}},
        {"手机", "mobile", K::Edit, {}},
        {"出生年月", "insi_birth", K::Date, {}},
        {"开户日期", "open_date", K::Date, {}},
        {"会员卡类型", "card_type", levelAsPlainBox ? K::Edit : K::Combo, {}},
        {"状态", "insi_state", K::Combo, {kStateInUse, kStateDisabled}},
        {"备注", "insi_note", K::Edit, {}},
    };
    if (levelAsPlainBox)
        rows.push_back({"须缴押金", "need_gift", K::Edit, {}});
    return rows;
}

// Operations that move money onto or off a card, or give its money a new
// card: a disabled card takes none of them. A return pays out what is left,
// and an issue enables the card.
bool movesMoneyOnTheCard(CardOperation operation)
{
    switch (operation) {
    case CardOperation::Replace:
    case CardOperation::Deposit:
    case CardOperation::Withdraw:
        return true;
    case CardOperation::Issue:
    case CardOperation::Return:
    case CardOperation::Password:
        break;
    }
    return false;
}

} // namespace

// The table is built on the first call and kept for the program's life, so the returned references
// stay valid. An operation missing from the table falls back to the first entry, issue.
const CardOperationDef& cardOperationDef(CardOperation operation)
{
    static const std::vector<CardOperationDef> defs = buildDefs();
    for (const CardOperationDef& s : defs)
        if (s.operation == operation)
            return s;
    return defs.front();
}

CardOperationForm::CardOperationForm(QWidget* owner, CardOperation operation)
    : RecordForm(owner, cardOperationDef(operation).objectName, cardOperationDef(operation).caption,
                 cardOperationDef(operation).position),
      def_(cardOperationDef(operation)),
      members_(FrmDataMod->InsiderQ)
{
    // Names and captions pair by position. Only the edit button's caption comes from the
    // definition.
    addStandardButtons({QStringLiteral("cmd_edit"), QStringLiteral("cmd_save"), QStringLiteral("cmd_canc"),
                        QStringLiteral("cmd_exit")},
                       {def_.editCaption, QStringLiteral("保存&S"), QStringLiteral("取消&C"), QStringLiteral("退出&X")});
    // The source must exist before the personal and operation groups bind their boxes to it.
    source_ = new ui::DataSource(&members_, this);

    // Each column is given as field, heading and width.
    grid_ = ui::DbGrid::rowList(this, &members_,
                                {{QStringLiteral("insi_code"), QStringLiteral("会员编码"), 80},
                                 {QStringLiteral("card_no"), QStringLiteral("会员卡号"), 100},
                                 {QStringLiteral("insi_name"), QStringLiteral("姓名"), 72},
                                 {QStringLiteral("insi_sex"), QStringLiteral("性别"), 44},
                                 {QStringLiteral("id_card"), QStringLiteral("证件号码"), 150},
                                 {QStringLiteral("insi_tele"), QStringLiteral("联系电话"), 100},
                                 {QStringLiteral("mobile"), QStringLiteral("移动电话"), 100},
                                 {QStringLiteral("insi_state"), QStringLiteral("状态"), 56}});
    // Stretch factor 1 gives the member list the spare height.
    body()->addWidget(grid_, 1);

    buildPersonalGroup(body());
    auto* lower = new QHBoxLayout;
    buildOperationGroup(lower);
    buildQuickFind(lower);
    body()->addLayout(lower);

    controls().grid = grid_;
    // Only the operation group is handed over as a data group. The personal group is disabled
    // once, when it is built.
    controls().dataGroups = {operationGroup_};
    // Needs the operation boxes, so it runs after buildOperationGroup.
    setFirstEditBox(box(def_.focusOnStart));
    // The date pickers are not bound to the source, so showDates fills them by hand whenever the
    // current record changes.
    connect(source_, &ui::DataSource::recordChanged, this, &CardOperationForm::showDates);
    // Tall enough for the member list to be browsed on the smallest screen.
    resize(sizeHint().width(), 680);
    // The dataset is opened only now, after every bound widget exists.
    FormCreate();
}

CardOperationForm::~CardOperationForm()
{
    // Closes the member dataset.
    FormDestroy();
}

void CardOperationForm::buildPersonalGroup(QBoxLayout* into)
{
    personalGroup_ = new QGroupBox(QStringLiteral("个人资料"), this);
    personalGroup_->setObjectName(QStringLiteral("PersonalGroup"));
    auto* grid = new QGridLayout(personalGroup_);
    // True only for issue; see personalRows.
    const auto rows = personalRows(def_.operation == CardOperation::Issue);
    for (size_t i = 0; i < rows.size(); ++i) {
        const PersonalRow& r = rows[i];
        const QString field = QString::fromLatin1(r.field);
        QWidget* w = nullptr;
        switch (r.kind) {
        case PersonalRow::Kind::Edit: {
            auto* e = new ui::DbLineEdit(source_, field, personalGroup_);
            // The member code box is registered through setRecord with the dataset and its
            // insi_code field.
            if (field == QLatin1String("insi_code")) {
                e->setObjectName(QStringLiteral("DBEdit1"));
                setRecord(&members_, e, QStringLiteral("insi_code"));
            } else if (field == QLatin1String("card_no")) {
                // Kept for the NoCardNumber check, which reads the card number as shown here.
                personalCardBox_ = e;
            }
            w = e;
            break;
        }
        case PersonalRow::Kind::Combo: {
            auto* c = new ui::DbComboBox(personalGroup_);
            c->addItems(r.items);
            c->bind(source_, field);
            w = c;
            break;
        }
        case PersonalRow::Kind::Date: {
            auto* d = new ui::DbDatePicker(personalGroup_);
            (field == QLatin1String("insi_birth") ? birthPicker_ : openPicker_) = d;
            w = d;
            break;
        }
        }
        const int row = int(i / 2);
        const int col = int(i % 2) * 2;
        grid->addWidget(ui::labelFor(w, QString::fromUtf8(r.caption), personalGroup_), row, col);
        grid->addWidget(w, row, col + 1);
    }
    // Shown, never edited: no card operation changes the personal data.
    personalGroup_->setEnabled(false);
    into->addWidget(personalGroup_);
}

void CardOperationForm::buildOperationGroup(QBoxLayout* into)
{
    operationGroup_ = new QGroupBox(def_.groupCaption, this);
    operationGroup_->setObjectName(QStringLiteral("OperationGroup"));
    auto* grid = new QGridLayout(operationGroup_);
    int row = 0;
    for (const CardBoxDef& b : def_.boxes) {
        QLineEdit* e = nullptr;
        // Boxes without a field are plain line edits whose text never reaches the row. Bound boxes
        // carry their text into the row through the source.
        if (b.field.isEmpty()) {
            e = new QLineEdit(operationGroup_);
            e->setReadOnly(b.readOnly);
        } else {
            auto* bound = new ui::DbLineEdit(source_, b.field, operationGroup_);
            // A bound read-only box is locked through the DbLineEdit rather than made read-only.
            bound->setLocked(b.readOnly);
            e = bound;
        }
        e->setObjectName(boxObjectName(b.box));
        if (b.secret)
            e->setEchoMode(QLineEdit::Password);
        // A digit count allows only digits up to that length: 4 for the replacement fee and 5 for
        // amounts, so 99999 is the largest deposit or withdrawal that can be typed.
        if (b.digits > 0) {
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
            e->setMaxLength(b.digits);
        }
        if (b.box == CardBox::Remark)
            limitToLedgerNote(e);
        // No definition lists a box twice, so box() finds exactly one widget for each box shown.
        boxes_[b.box] = e;
        grid->addWidget(ui::labelFor(e, b.caption), row, 0);
        grid->addWidget(e, row, 1);
        ++row;
    }
    // Needs every box in boxes_, so it runs after the loop.
    enterFromTheStartingBox();
    into->addWidget(operationGroup_, 1);
}

void CardOperationForm::enterFromTheStartingBox()
{
    // The operation starts in its first box to fill, which may stand below
    // others (a withdrawal's password under its amount): the boxes follow it
    // in their order, so Enter from it reaches every one.
    QWidget* previous = box(def_.focusOnStart);
    // For a withdrawal starting on the password, the order becomes Password, Amount, Balance,
    // Remark.
    for (const CardBoxDef& b : def_.boxes) {
        if (b.box == def_.focusOnStart)
            continue;
        QWidget::setTabOrder(previous, box(b.box));
        previous = box(b.box);
    }
}

void CardOperationForm::buildQuickFind(QBoxLayout* into)
{
    auto* group = new QGroupBox(QStringLiteral("快速查找"), this);
    group->setObjectName(QStringLiteral("FindGroup"));
    auto* layout = new QVBoxLayout(group);
    // Only the label differs for issue; cmd_findClick searches the same way for every operation.
    const bool codeOnly = def_.operation == CardOperation::Issue;
    layout->addWidget(new QLabel(codeOnly ? QStringLiteral("会员编号") : QStringLiteral("会员编号、会员卡号"), group));
    findBox_ = new QLineEdit(group);
    findBox_->setObjectName(QStringLiteral("Edit2"));
    auto* find = new QPushButton(QStringLiteral("查找"), group);
    find->setObjectName(QStringLiteral("cmd_find"));
    // Kept from becoming the default button, so Enter in the find box searches only through
    // returnPressed below.
    find->setAutoDefault(false);
    layout->addWidget(findBox_);
    layout->addWidget(find);
    layout->addStretch(1);
    into->addWidget(group);
    controls().findGroup = group;
    controls().cmd_find = find;
    connect(find, &QPushButton::clicked, this, ui::guarded(this, [this] { cmd_findClick(); }));
    connect(findBox_, &QLineEdit::returnPressed, this, ui::guarded(this, [this] { Edit2KeyPress(Qt::Key_Return); }));
}

// Returns null for a box this operation does not show.
QLineEdit* CardOperationForm::box(CardBox which) const
{
    const auto it = boxes_.find(which);
    return it == boxes_.end() ? nullptr : it->second;
}

void CardOperationForm::FormCreate()
{
    runFormCreate([this] {
        members_.close();
        // Loads every member row. With optimistic locking, posting an edited row can be refused if
        // the stored row changed after it was read, which is why rereadMember refreshes the row
        // before editing and after saving.
        members_.setSql(QStringLiteral("select * from insider"));
        members_.setLockType(db::LockType::Optimistic);
        members_.open();
    });
}

void CardOperationForm::FormDestroy()
{
    // Errors while closing are swallowed, so destruction goes on past them.
    try {
        members_.close();
    } catch (const std::exception&) {
    }
}

void CardOperationForm::showDates()
{
    auto show = [this](ui::DbDatePicker* picker, const QString& field) {
        // With no current record, or a NULL or invalid date, the picker is shown empty.
        const QDateTime when = source_->hasRecord() ? members_.asDateTime(field) : QDateTime();
        if (when.isValid())
            picker->setDate(when.date());
        else
            picker->setNull();
    };
    show(birthPicker_, QStringLiteral("insi_birth"));
    show(openPicker_, QStringLiteral("open_date"));
}

void CardOperationForm::SetControlStates()
{
    RecordForm::SetControlStates();
    // Only on return to browsing (Null mode) are the listed unbound boxes cleared, so a typed
    // amount, password or remark does not carry over to the next member.
    if (mode() != FormMode::Null)
        return;
    for (CardBox b : def_.clearedOnBrowse)
        if (QLineEdit* e = box(b))
            e->clear();
}

QVariant CardOperationForm::storedValue(const QString& field) const
{
    // As the database holds it now, not as the list read it: another
    // workstation may have billed the member or paid onto the card since.
    // Read by the row's own key, which no other member shares.
    return FrmDataMod->AdoConn.scalar(QStringLiteral("select %1 from insider where in_id=:in_id").arg(field),
                                      {{QStringLiteral("in_id"), members_.value(QStringLiteral("in_id"))}});
}

bool CardOperationForm::cardRefusesMoney()
{
    // A returned card paid its money out: what it took now the salon would
    // not see. Read as stored, whatever another workstation did meanwhile.
    if (!movesMoneyOnTheCard(def_.operation)
        || !IsDisabledCardState(db::asString(storedValue(QStringLiteral("insi_state")))))
        return false;
    ui::warn(this, CardDisabledText());
    return true;
}

QString CardOperationForm::refundText() const
{
    // Paid out in the ledger's whole units, rounded as amounts are shown,
    // so the cash handed over is what the ledger records.
    const double refund = stored(QStringLiteral("foregift")) + stored(QStringLiteral("rest_point"));
    const std::optional<qlonglong> whole = LedgerAmount(refund);
    return whole ? QString::number(*whole) : db::formatAmount(refund);
}

double CardOperationForm::stored(const QString& field) const
{
    return db::asFloat(storedValue(field)); // NULL counts as 0
}

void CardOperationForm::rereadMember()
{
    // The boxes and the optimistic check of the post start from the member
    // as stored, whatever another workstation changed since the list was read.
    try {
        // Skipped while editing, so typed values are not overwritten. Failures leave the row as it
        // was read.
        if (members_.isActive() && !members_.isEditing())
            members_.refreshCurrentRow();
    } catch (const std::exception&) {
    }
}

bool CardOperationForm::preconditionHolds()
{
    if (cardRefusesMoney())
        return false;
    switch (def_.operation) {
    case CardOperation::Issue:
        // An issue with an empty key box stops here without a warning.
        if (keyBox()->text().trimmed().isEmpty())
            return false;
        // A member who already has a card number is pointed to replace instead.
        if (!members_.asString(QStringLiteral("card_no")).trimmed().isEmpty()) {
            ui::warn(this, QStringLiteral("会员卡已存在，请执行会员补卡"));
            return false;
        }
        // Clears a confirmation left over from an earlier attempt.
        box(CardBox::Confirm)->clear();
        return true;
    case CardOperation::Withdraw:
        // A stored balance of zero or less stops a withdrawal before editing starts.
        if (stored(QStringLiteral("rest_point")) <= 0) {
            ui::warn(this, QStringLiteral("余额不足"));
            return false;
        }
        return true;
    case CardOperation::Return: {
        // If reading the stored figures throws, the box keeps its earlier text, and the check
        // below judges that text.
        try {
            box(CardBox::Refund)->setText(refundText());
        } catch (const std::exception&) {
        }
        const auto refund = db::parseAmount(box(CardBox::Refund)->text());
        // A return with nothing to pay back (deposit 0 and balance 0) or with an unreadable refund
        // is stopped.
        if (!refund || *refund <= 0) {
            ui::warn(this, QStringLiteral("余额不足"));
            return false;
        }
        return true;
    }
    case CardOperation::Replace:
    case CardOperation::Deposit:
    case CardOperation::Password:
        break;
    }
    return true;
}

// Called after edit(), since it writes into the row being edited. A password change blanks
// insi_pass, so the new password is typed into an empty bound box.
void CardOperationForm::startOperation()
{
    if (def_.operation == CardOperation::Issue)
        members_.setValue(QStringLiteral("insi_state"), kStateInUse);
    else if (def_.operation == CardOperation::Password)
        members_.setValue(QStringLiteral("insi_pass"), QString());
}

void CardOperationForm::cmd_editClick()
{
    // Rereads first, so the precondition and the later optimistic post see the member as stored.
    rereadMember();
    if (!preconditionHolds())
        return;
    try {
        // An empty key box stops here without a warning.
        if (keyBox()->text().isEmpty())
            return;
        // The member shown is the one operated on: looking the code up again
        // could land on another member with the same code.
        members_.edit();
        startOperation();
        setMode(FormMode::Edit);
        box(def_.focusOnStart)->setFocus();
    } catch (const std::exception&) {
    }
}

bool CardOperationForm::passes(const CardCheck& check)
{
    QLineEdit* e = box(check.box);
    const QString text = e ? e->text().trimmed() : QString();
    // Catalogue messages are codes looked up with GetMsgText; the others are shown as written.
    QString message = check.fromCatalogue ? GetMsgText(check.message) : check.message;
    bool ok = true;
    switch (check.test) {
    case Test::Blank:
        // Text is trimmed, so a box holding only spaces counts as blank.
        ok = !text.isEmpty();
        break;
    case Test::NotAboveZero: {
        const auto n = readWholeNumber(text);
        // "0", "-3", "1.5" and "" all fail; "20" passes.
        ok = n && *n > 0;
        break;
    }
    case Test::Differs:
        // Both definitions that use Differs point other at Confirm, which they also show.
        ok = text == box(check.other)->text().trimmed();
        break;
    case Test::WrongPassword:
        // Compared trimmed on both sides: a password saved with blanks around
        // it must still open the card.
        ok = text == db::asString(storedValue(QStringLiteral("insi_pass"))).trimmed();
        break;
    case Test::BelowDepositDue: {
        const auto deposit = db::parseAmount(text);
        if (!deposit) {
            // A deposit that is not a number replaces the definition's message.
            message = QStringLiteral("数字类型错误");
            ok = false;
            break;
        }
        // A member without a level owes no deposit.
        ok = *deposit >= members_.asFloat(QStringLiteral("need_gift"));
        // The member's level name is appended, so the warning names the level whose deposit was
        // not met.
        message += members_.asString(QStringLiteral("card_type")).trimmed();
        break;
    }
    case Test::AboveBalance: {
        const auto n = readWholeNumber(text);
        // Compared with the balance as stored now: a stored 100 allows 100 and refuses 101.
        ok = n && double(*n) <= stored(QStringLiteral("rest_point"));
        break;
    }
    case Test::NoCardNumber:
        // Reads the card number shown in the personal group for the current member.
        ok = !personalCardBox_->text().trimmed().isEmpty();
        break;
    case Test::CardNoTaken:
        ok = !CardNoHeldByAnotherMember(text, members_.value(QStringLiteral("in_id")));
        break;
    }
    if (ok)
        return true;
    ui::warn(this, message);
    // Focus moves only when the check asks for it and the box exists on this form.
    if (check.focus && e)
        ui::focusToCorrect(e);
    return false;
}

QString CardOperationForm::ledgerNote() const
{
    // Only deposit, withdraw and return use the remark. A blank remark falls back to the default
    // note, so a deposit without a remark is noted 会员存款.
    if (!def_.noteFromRemark)
        return def_.note;
    const QString remark = box(CardBox::Remark)->text().trimmed();
    return remark.isEmpty() ? def_.note : remark;
}

qlonglong CardOperationForm::writeLedgerRow()
{
    const QString amountText = box(*def_.amount)->text();
    // The bound boxes hold the new card number on issue and replace.
    source_->flush();
    // An amount that is not a whole number aborts the transaction with a message.
    const auto amount = readWholeNumber(amountText);
    if (!amount)
        throw SaveRefused(QStringLiteral("数字类型错误"));
    // A zero or negative amount writes no ledger row and is passed on unchanged. For example, a
    // replacement with a fee of 0 records nothing.
    if (*amount <= 0)
        return *amount;
    db::Dataset& q = FrmDataMod->TempQ;
    q.close();
    q.setSql(QStringList{
        QStringLiteral("insert into insifee (insi_code,card_no,bill_date,serv_fee,gath_code,gath_note,gath_type)"),
        QStringLiteral(" values(:insi_code,:card_no,:bill_date,:serv_fee,:gath_code,:gath_note,:gath_type)")});
    // Parameters bind by position, in the order of the insert's columns: code, card, date, amount,
    // user, note and type.
    q.setParam(0, keyBox()->text());
    q.setParam(1, members_.asString(QStringLiteral("card_no")));
    q.setParam(2, QDate::currentDate());
    q.setParam(3, *amount);
    q.setParam(4, CurrentUser);
    q.setParam(5, ledgerNote());
    q.setParam(6, def_.gathType);
    q.execute();
    return *amount;
}

void CardOperationForm::writeMoney(qlonglong amount)
{
    // Computed from the row as stored and written by its key: the list's
    // copy of the money may be older than the database's, and posting it
    // would be refused for that.
    const double balance = stored(QStringLiteral("rest_point"));
    db::Params params{{QStringLiteral("in_id"), members_.value(QStringLiteral("in_id"))}};
    QString sql;
    switch (def_.operation) {
    case CardOperation::Deposit:
        sql = QStringLiteral("update insider set rest_point=:rest_point where in_id=:in_id");
        params.set(QStringLiteral("rest_point"), balance + double(amount));
        break;
    case CardOperation::Withdraw:
        // Checked again inside the transaction, because passes() compared against a read made
        // before it.
        if (double(amount) > balance)
            throw SaveRefused(QStringLiteral("取款金额不能大于存款余额"));
        sql = QStringLiteral("update insider set rest_point=:rest_point where in_id=:in_id");
        params.set(QStringLiteral("rest_point"), balance - double(amount));
        break;
    case CardOperation::Return:
        // A return empties both the balance and the deposit. The amount goes unused here, since
        // the ledger row already recorded the refund.
        sql = QStringLiteral("update insider set rest_point=0, foregift=0 where in_id=:in_id");
        break;
    case CardOperation::Issue:
    case CardOperation::Replace:
    case CardOperation::Password:
        // No money columns change for these operations. Any new deposit, card number or password
        // is in the bound boxes and is written by post.
        return;
    }
    // Exactly one row must change. A count of zero means the member row is gone, and the throw
    // rolls the transaction back.
    if (FrmDataMod->AdoConn.execute(sql, params) != 1)
        throw SaveRefused(QStringLiteral("该会员记录已被删除"));
}

void CardOperationForm::applyChange()
{
    switch (def_.operation) {
    case CardOperation::Issue:
        // The card's open date is the issue day.
        members_.setValue(QStringLiteral("open_date"), QDate::currentDate());
        break;
    case CardOperation::Return:
        // A returned card is disabled, so cardRefusesMoney then refuses money operations on it.
        members_.setValue(QStringLiteral("insi_state"), kStateDisabled);
        break;
    case CardOperation::Deposit:
    case CardOperation::Withdraw:
        // the money is written by writeMoney
    case CardOperation::Replace:
    case CardOperation::Password:
        // the new values are already in the bound boxes
        break;
    }
}

void CardOperationForm::writeLedgerAndMember(SaveStage& stage)
{
    // The steps run in order: ledger row, money, row changes, post, commit. An exception at any
    // step skips the commit.
    db::Transaction both(FrmDataMod->AdoConn);
    // Inside the transaction nothing can come between reading the stored
    // money and writing it.
    if (def_.operation == CardOperation::Return)
        // The refund is what the card holds now.
        box(CardBox::Refund)->setText(refundText());
    qlonglong amount = 0;
    // stage records where a failure happened, for cmd_saveClick's message: Ledger while the ledger
    // row is written, Member otherwise. A password change has no amount and writes no ledger row.
    if (def_.amount) {
        stage = SaveStage::Ledger;
        amount = writeLedgerRow();
        stage = SaveStage::Member;
    }
    writeMoney(amount);
    applyChange();
    members_.post();
    both.commit();
}

void CardOperationForm::cmd_saveClick()
{
    // Checked again at save, because the card may have been disabled elsewhere after editing
    // began.
    if (cardRefusesMoney())
        return;
    // Checks run in definition order and stop at the first failure, so only one warning shows.
    for (const CardCheck& check : def_.checks)
        if (!passes(check))
            return;
    // Starts as Member, so a failure before the ledger step, or in a form without an amount, is
    // reported as a member save failure.
    SaveStage stage = SaveStage::Member;
    try {
        writeLedgerAndMember(stage);
    } catch (const SaveRefused& refused) {
        // Rolled back; the member row stays in edit with what was typed.
        ui::warn(this, refused.message());
        return;
    } catch (const ui::RefusedEntry& refused) {
        ui::showRefusal(this, refused);
        return;
    } catch (const std::exception& e) {
        // A failure during the ledger insert is reported as a number-type error, shown with the
        // database's refusal when it is one.
        if (stage == SaveStage::Member)
            ShowSaveFailure(this, e);
        else if (IsDatabaseRefusal(e))
            ShowSaveFailure(this, e, QStringLiteral("数字类型错误"));
        else
            ui::warn(this, QStringLiteral("数字类型错误"));
        return;
    }
    // On success the form returns to browsing, rereads the stored row and locates the record by
    // the key box.
    setMode(FormMode::Null);
    rereadMember();
    locateKeyBoxRecord();
}

void CardOperationForm::cmd_findClick()
{
    const QString key = findBox_->text().trimmed();
    try {
        // Tries the member code first, then the card number, so a key that matches no code but
        // does match a card number moves to that card's member. Lookup errors are ignored, and the
        // current row stays.
        if (!LocateCode(members_, QStringLiteral("insi_code"), key))
            LocateCode(members_, QStringLiteral("card_no"), key);
    } catch (const std::exception&) {
    }
}

void CardOperationForm::Edit2KeyPress(int key)
{
    // Return and keypad Enter both start the search.
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        cmd_findClick();
}
