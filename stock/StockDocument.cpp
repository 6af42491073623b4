/*
 * Runs the entry form for four kinds of stock document (purchase, customer return, sale, supplier
 * return) as one class driven by a per-kind definition. The definition picks the inbound or
 * outbound pair of header and lines datasets, which are bound to header boxes, a lines grid and a
 * footer of totals and staff combos, with the lines following the header's bill_no as master. Add
 * stores a new header under an unused bill number inside a transaction, and edit snapshots the
 * current lines first. Save writes the document and moves stock through StockBook in one
 * transaction, taking back the snapshot's quantities first when editing. Delete removes the whole
 * document in browse mode, or one line while entering.
 */
#include "stock/StockDocument.h"

#include "core/Chooser.h"
#include "core/Udatamod.h"
#include "core/Upublic.h"
#include "platform/db/Error.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbComboBox.h"
#include "platform/ui/DbDatePicker.h"
#include "platform/ui/DbLineEdit.h"
#include "platform/ui/EntryRefusal.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/Prompt.h"
#include "stock/DocumentLinesGrid.h"
#include "stock/DocumentPrint.h"
#include "stock/StockPosting.h"
#include "stock/Ucompfind.h"
#include "stock/Ugodsfind.h"
#include "stock/Uinfind.h"
#include "stock/Uoutfind.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <map>

namespace {

// The remark that keeps a line out of stock: countsInStock compares a line's remark with exactly
// this text, for kinds whose definition passes such lines over.
const QString kNotStocked = QStringLiteral("不入库");

// One definition per kind; stockDocumentDef builds this list once and searches it.
std::vector<StockDocumentDef> buildDefs()
{
    // Shared by the two return kinds' definitions; holding kNotStocked itself keeps a picked
    // remark equal to the text countsInStock compares with.
    const QStringList stockRemarks{QStringLiteral("入库"), kNotStocked};
    using K = StockDocumentKind;
    return {
        {K::Purchase, QStringLiteral("FrmIn"), QStringLiteral("进货管理"), 21, QStringLiteral("in"), true, true, false,
         QStringLiteral("select top 1 * from inmain where bill_type='in' "), QStringLiteral(" select * from ingoods "),
         QStringLiteral("valu_in"), QStringLiteral("客户公司"), QStringLiteral("实付金额"), QStringLiteral("DBEdit2"),
         QStringLiteral("BitBtn1"), QString(), {}, false, false},
        {K::CustomerReturn, QStringLiteral("FrmReturnIn"), QStringLiteral("顾客退货单"), 23, QStringLiteral("retu"), true,
         true, true, QStringLiteral("select top 1 * from inmain where bill_type='retu' "),
         QStringLiteral(" select * from ingoods "), QStringLiteral("valu_out"), QStringLiteral("客户名称"),
         QStringLiteral("实付金额"), QStringLiteral("DBEdit2"), QStringLiteral("BitBtn1"), QStringLiteral("DBComboBox8"),
         stockRemarks, false, false},
        {K::Sale, QStringLiteral("FrmOut"), QStringLiteral("销售管理"), 22, QStringLiteral("out"), false, false, false,
         QStringLiteral("select top 1 * from outmain  where bill_type='out' "),
         QStringLiteral(" select * from outgoods "), QStringLiteral("valu_out"), QStringLiteral("公司名称"),
         QStringLiteral("实收金额"), QStringLiteral("DBEdit3"), QStringLiteral("Button1"), QStringLiteral("DBComboBox9"),
         {}, true, true},
        {K::SupplierReturn, QStringLiteral("FrmReturnout"), QStringLiteral("退货厂商"), 24, QStringLiteral("retu"), false,
         false, false, QStringLiteral("select top 1 * from outmain where bill_type='retu' "),
         QStringLiteral(" select * from outgoods "), QStringLiteral("valu_in"), QStringLiteral("客户名称"),
         QStringLiteral("实收金额"), QStringLiteral("DBEdit2"), QStringLiteral("BitBtn1"), QStringLiteral("DBComboBox8"),
         stockRemarks, false, true},
    };
}

// Both the main Return key and the keypad Enter count, whatever modifiers are held, so Shift+Enter
// counts here too.
bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The six employees of a document: caption, code column, name column.
struct StaffRow {
    // caption is UTF-8 text, read with fromUtf8 for the label and the accessible name; code and
    // name are field names, read with fromLatin1 when the boxes are bound.
    const char* caption;
    const char* code;
    const char* name;
};
// The order fixes the object names buildFooter gives: the i-th row, counting from 1, makes
// DBComboBox i and DBEdit(10+i). The third row, for example, makes DBComboBox3 and DBEdit13 and
// takes grid columns 4 and 5.
const StaffRow kStaff[] = {
    {"制单人", "oper_code", "oper_name"}, {"经手人", "hand_code", "hand_name"}, {"复核人", "chek_code", "chek_name"},
    {"业务员", "rela_code", "rela_name"}, {"发货人", "send_code", "send_name"}, {"收货人", "rece_code", "rece_name"},
};

// Enter in a combo box, seen before the combo handles it.
class EnterWatcher : public QObject {
public:
    // Parented to the watched widget, so it is deleted with it; onKey receives every key press,
    // not only Enter, and callers do their own filtering.
    EnterWatcher(QWidget* watched, std::function<void(int)> onKey) : QObject(watched), onKey_(std::move(onKey))
    {
        watched->installEventFilter(this);
    }

protected:
    // Never consumes the event: the callback runs first, then the combo still handles the key as
    // usual.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            onKey_(static_cast<QKeyEvent*>(event)->key());
        return false;
    }

private:
    std::function<void(int)> onKey_;
};

// A line edit bound to field of source's record, given the object name the caller passes.
ui::DbLineEdit* makeBox(ui::DataSource* source, const char* field, const QString& objectName, QWidget* parent)
{
    auto* box = new ui::DbLineEdit(source, QString::fromLatin1(field), parent);
    box->setObjectName(objectName);
    return box;
}

} // namespace

// The list is built on the first call and never changed afterwards, so the references handed out
// stay valid for the program's life.
const StockDocumentDef& stockDocumentDef(StockDocumentKind kind)
{
    static const std::vector<StockDocumentDef> defs = buildDefs();
    for (const StockDocumentDef& d : defs)
        if (d.kind == kind)
            return d;
    // A kind missing from the list falls back to the first definition, the purchase one.
    return defs.front();
}

// Shared by every form of the same kind for the program's life; operator[] creates an empty
// snapshot on first use. cmd_editClick fills it and takeBackOldLines reads it.
OldLineSnapshot& StockDocumentForm::oldLines(StockDocumentKind kind)
{
    static std::map<StockDocumentKind, OldLineSnapshot> snapshots;
    return snapshots[kind];
}

// header_ and lines_ read def_.inSide, so they rely on def_ being initialised before them; inSide
// picks the In datasets, otherwise the Out ones.
StockDocumentForm::StockDocumentForm(QWidget* owner, StockDocumentKind kind)
    : RecordForm(owner, stockDocumentDef(kind).objectName, stockDocumentDef(kind).caption,
                 stockDocumentDef(kind).position),
      def_(stockDocumentDef(kind)),
      header_(def_.inSide ? FrmDataMod->InMainQ : FrmDataMod->OutMainQ),
      lines_(def_.inSide ? FrmDataMod->InGoodsQ : FrmDataMod->OutGoodsQ)
{
    // Names and captions pair up by position; the letter after each & is the button's Alt
    // shortcut.
    addStandardButtons({"cmd_add", "cmd_edit", "cmd_dele", "cmd_find", "cmd_prin", "cmd_save", "cmd_canc", "cmd_exit"},
                       {"新增[&A]", "修改[&E]", "删除[&D]", "查询[&F]", "打印[&P]", "保存[&S]", "取消[&C]", "退出[&X]"});
    controls().gateFind = true;
    controls().gatePrint = true;

    // source_ must exist before the build steps, which bind every box to it. The steps must in
    // turn run before dataGroups, setRecord and setFirstEditBox, which use the widgets they
    // create.
    source_ = new ui::DataSource(&header_, this);
    buildHeader();
    buildGrid();
    buildFooter();
    controls().dataGroups = {GB1, GroupBox1};
    setRecord(&header_, DBEdit1, QStringLiteral("bill_no"));
    setFirstEditBox(DBEdit5);

    // FormCreate fills combos, opens the datasets and writes the totals boxes, so it runs only
    // after every widget has been built.
    runFormCreate([this] { FormCreate(); });
    resize(960, 640);
}

StockDocumentForm::~StockDocumentForm()
{
    // The datasets stay open on the document shown; only this form's link
    // between them goes, and nothing left unsaved may reach the tables later.
    lines_.setMaster(nullptr, {}, {});
    // Errors are swallowed because an exception leaving a destructor would end the program.
    try {
        if (lines_.isActive() && (lines_.isEditing() || lines_.hasPendingChanges()))
            lines_.cancelBatch();
        if (header_.isActive() && (header_.isEditing() || header_.hasPendingChanges()))
            header_.cancelBatch();
    } catch (const std::exception&) {
    }
}

// Lays out three rows in a six-column grid of label and box pairs: vouc_no, bill_no and the date;
// the fee-type combo, the company code with its chooser button, and the company name; the currency
// combo, its rate and, for some kinds, the phone.
void StockDocumentForm::buildHeader()
{
    GB1 = new QGroupBox(this);
    GB1->setObjectName(QStringLiteral("GB1"));
    auto* g = new QGridLayout(GB1);
    // Swaps ui::labelFor's arguments so each call below reads caption first.
    auto label = [](const QString& text, QWidget* box) { return ui::labelFor(box, text); };

    DBEdit5 = makeBox(source_, "vouc_no", QStringLiteral("DBEdit5"), GB1);
    DBEdit1 = makeBox(source_, "bill_no", QStringLiteral("DBEdit1"), GB1);
    // bill_no is never typed: cmd_addClick and takeUnusedBillNo assign it.
    DBEdit1->setEnabled(false);
    DateTimePicker1 = new ui::DbDatePicker(GB1);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    g->addWidget(label(QStringLiteral("凭 证 号"), DBEdit5), 0, 0);
    g->addWidget(DBEdit5, 0, 1);
    g->addWidget(label(QStringLiteral("单流水号"), DBEdit1), 0, 2);
    g->addWidget(DBEdit1, 0, 3);
    g->addWidget(label(QStringLiteral("开单日期"), DateTimePicker1), 0, 4);
    g->addWidget(DateTimePicker1, 0, 5);

    DBComboBox8 = new ui::DbComboBox(source_, QStringLiteral("fee_type"), GB1);
    DBComboBox8->setObjectName(QStringLiteral("DBComboBox8"));
    companyCode_ = makeBox(source_, "comp_code", def_.companyCodeBox, GB1);
    companyButton_ = NewChooserButton(GB1, def_.companyButton);
    companyButton_->setMaximumWidth(32);
    DBEdit6 = makeBox(source_, "comp_name", QStringLiteral("DBEdit6"), GB1);
    DBEdit6->setEnabled(false);
    auto* code = new QHBoxLayout;
    code->addWidget(companyCode_, 1);
    code->addWidget(companyButton_);
    g->addWidget(label(QStringLiteral("结算方式"), DBComboBox8), 1, 0);
    g->addWidget(DBComboBox8, 1, 1);
    g->addWidget(label(QStringLiteral("客户编码"), companyCode_), 1, 2);
    g->addLayout(code, 1, 3);
    g->addWidget(label(def_.companyCaption, DBEdit6), 1, 4);
    g->addWidget(DBEdit6, 1, 5);

    DBComboBox9 = new ui::DbComboBox(source_, QStringLiteral("mone_type"), GB1);
    DBComboBox9->setObjectName(QStringLiteral("DBComboBox9"));
    DBEdit8 = makeBox(source_, "mone_rate", QStringLiteral("DBEdit8"), GB1);
    // The rate only shows what DBComboBox9Change writes from the baseitem lookup.
    DBEdit8->setLocked(true);
    DBEdit8->setEnabled(false);
    g->addWidget(label(QStringLiteral("币种"), DBComboBox9), 2, 0);
    g->addWidget(DBComboBox9, 2, 1);
    g->addWidget(label(QStringLiteral("汇率"), DBEdit8), 2, 2);
    g->addWidget(DBEdit8, 2, 3);
    // Only kinds whose definition asks for a phone get this box; otherwise row 2 ends after the
    // rate.
    if (def_.hasContactPhone) {
        auto* phone = makeBox(source_, "rela_phon", QStringLiteral("DBEdit2"), GB1);
        phone->setLocked(true);
        g->addWidget(label(QStringLiteral("联系电话"), phone), 2, 4);
        g->addWidget(phone, 2, 5);
    }
    body()->addWidget(GB1);

    // A typed currency and a chosen one both look the rate up again.
    connect(DBComboBox9, &ui::DbComboBox::textTyped, this, ui::guarded(this, [this] { DBComboBox9Change(); }));
    connect(DBComboBox9, &ui::DbComboBox::itemChosen, this, ui::guarded(this, [this] { DBComboBox9Change(); }));
    // The watchers see Enter before the combos do, so enterToGrid can move the focus into the
    // grid; only the combo named by the definition's enterToGridFrom does so.
    new EnterWatcher(DBComboBox8, [this](int key) { ui::runGuarded(this, [&] { DBComboBox8KeyPress(key); }); });
    new EnterWatcher(DBComboBox9, [this](int key) { ui::runGuarded(this, [&] { DBComboBox9KeyPress(key); }); });
}

void StockDocumentForm::buildGrid()
{
    DBGrid1 = new DocumentLinesGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataset(&lines_);
    DBGrid1->setColumns({{QStringLiteral("gods_code"), QStringLiteral("编码"), 100, false},
                         {QStringLiteral("gods_name"), QStringLiteral("产品名称"), 140},
                         {QStringLiteral("gods_spec"), QStringLiteral("规格"), 70},
                         {QStringLiteral("gods_type"), QStringLiteral("类型"), 70},
                         {QStringLiteral("gods_kind"), QStringLiteral("种类"), 70},
                         {QStringLiteral("gods_unit"), QStringLiteral("单位"), 50},
                         {QStringLiteral("unit_pric"), QStringLiteral("单价"), 70, false},
                         {QStringLiteral("sub_amou"), QStringLiteral("数量"), 70, false},
                         {QStringLiteral("sub_tota"), QStringLiteral("小计"), 80},
                         {QStringLiteral("remark"), QStringLiteral("备注"), 80, false}});
    // The gods_code cell gets an edit button; its editButtonClicked signal is connected below to
    // DBGrid1EditButtonClick, which chooses goods.
    DBGrid1->setEllipsisField(QStringLiteral("gods_code"));
    // Only kinds whose definition lists remarks get a pick list on the remark column.
    if (!def_.remarkPickList.isEmpty())
        DBGrid1->setPickList(QStringLiteral("remark"), def_.remarkPickList);
    // Stretch 1 gives the grid any spare height, leaving the header and footer at their own size.
    body()->addWidget(DBGrid1, 1);

    // Enter in the gods_code cell looks up the line's price through DBGrid1KeyPress.
    connect(DBGrid1, &DocumentLinesGrid::keyPressed, this, ui::guarded(this, [this](int key) { DBGrid1KeyPress(key); }));
    connect(DBGrid1, &DocumentLinesGrid::editButtonClicked, this,
            ui::guarded(this, [this] { DBGrid1EditButtonClick(); }));
}

// Unbound boxes for figures RecalcTotals computes; they are read-only and disabled, and nothing in
// them reaches a dataset.
QLineEdit* StockDocumentForm::addPlainBox(const QString& objectName)
{
    auto* box = new QLineEdit(GroupBox1);
    box->setObjectName(objectName);
    box->setReadOnly(true);
    box->setEnabled(false);
    return box;
}

// Builds the totals row, then the remark and fact_tota row, then the six staff combos on row 2,
// each with its locked name box under it on row 3.
void StockDocumentForm::buildFooter()
{
    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* g = new QGridLayout(GroupBox1);
    auto label = [](const QString& text, QWidget* box) { return ui::labelFor(box, text); };

    Edit3 = addPlainBox(QStringLiteral("Edit3"));
    Edit1 = addPlainBox(QStringLiteral("Edit1"));
    Edit2 = addPlainBox(QStringLiteral("Edit2"));
    g->addWidget(label(QStringLiteral("合计金额大写"), Edit3), 0, 0);
    g->addWidget(Edit3, 0, 1, 1, 5);
    g->addWidget(label(QStringLiteral("合计数量"), Edit1), 0, 6);
    g->addWidget(Edit1, 0, 7);
    g->addWidget(label(QStringLiteral("合计金额"), Edit2), 0, 8);
    g->addWidget(Edit2, 0, 9);

    DBEdit4 = makeBox(source_, "remark", QStringLiteral("DBEdit4"), GroupBox1);
    DBEdit10 = makeBox(source_, "fact_tota", QStringLiteral("DBEdit10"), GroupBox1);
    g->addWidget(label(QStringLiteral("备  注"), DBEdit4), 1, 0);
    g->addWidget(DBEdit4, 1, 1, 1, 7);
    g->addWidget(label(def_.factCaption, DBEdit10), 1, 8);
    g->addWidget(DBEdit10, 1, 9);

    // Each staff pair takes two grid columns (label, then combo), so column steps by 2 while
    // number counts the rows from 1.
    int column = 0;
    int number = 1;
    for (const StaffRow& staff : kStaff) {
        auto* combo = new ui::DbComboBox(source_, QString::fromLatin1(staff.code), GroupBox1);
        combo->setObjectName(QStringLiteral("DBComboBox%1").arg(number));
        auto* name = makeBox(source_, staff.name, QStringLiteral("DBEdit%1").arg(10 + number), GroupBox1);
        name->setLocked(true);
        // The name box has no label of its own, so its accessible name is built from the row's
        // caption.
        name->setAccessibleName(QString::fromUtf8(staff.caption) + QStringLiteral("姓名"));
        employeeCombos_.push_back(combo);
        g->addWidget(label(QString::fromUtf8(staff.caption), combo), 2, column);
        g->addWidget(combo, 2, column + 1);
        g->addWidget(name, 3, column + 1);
        column += 2;
        ++number;
    }
    body()->addWidget(GroupBox1);
}

// The header is opened before the lines because openLines reads the header's bill_no. The line
// callbacks are registered before the lines are opened and linked to their master.
void StockDocumentForm::FormCreate()
{
    CurBillType = def_.billType;
    SetGoodsColumnTitles(DBGrid1, QString());
    FillDocCombos();
    // The definition's query for the first header of this bill type, narrowed to today's date: the
    // form opens on a document dated today, or on none.
    openHeader({def_.openingSql, QStringLiteral(" and bill_date=:date1")}, "date1", QDate::currentDate());

    // Each new line takes its bill_no from DBEdit1's text, the number the header shows.
    keep(lines_.onNewRecord([this](db::Dataset& q) { SetLineBillNo(q); }));
    // Totals are recounted after every line is posted or deleted.
    keep(lines_.onAfterPost([this](db::Dataset& q) { LinesAfterChange(q); }));
    keep(lines_.onAfterDelete([this](db::Dataset& q) { LinesAfterChange(q); }));
    keep(lines_.onCalcFields([this](db::Dataset& q) { CalcLineTotal(q); }));
    // The lines follow the header's bill_no whenever another header row
    // becomes current in browse state: after an add's post, a cancel, a find
    // and a delete, which are exactly the moves that change the document shown.
    lines_.setMaster(&header_, QStringLiteral("bill_no"), QStringLiteral("bill_no"));
    openLines();

    // Only kinds whose definition asks for it compute totals on OutTempQ's rows.
    if (def_.calculatesPrintLines)
        keep(FrmDataMod->OutTempQ.onCalcFields([this](db::Dataset& q) { CalcTempLineTotal(q); }));
    // A failed count leaves the totals boxes as they are; the form still opens.
    try {
        RecalcTotals();
    } catch (const std::exception&) {
    }
}

// The dataset is closed before its SQL and parameter change, then reopened with batch-optimistic
// locking, so changes stay in its batch until applyBatch writes them.
void StockDocumentForm::openHeader(const QStringList& sql, const char* param, const QVariant& value)
{
    header_.close();
    header_.setSql(sql);
    header_.setParam(QString::fromLatin1(param), value);
    header_.setLockType(db::LockType::BatchOptimistic);
    header_.open();
    showDocumentDate();
}

void StockDocumentForm::openLines()
{
    lines_.close();
    lines_.setSql(QStringList{def_.linesSql, QStringLiteral(" where bill_no=:bill_no ")});
    // An empty header binds a null bill_no, and no line matches bill_no = NULL, so no lines are
    // shown.
    lines_.setParam(QStringLiteral("bill_no"), header_.isEmpty() ? QVariant() : header_.value(QStringLiteral("bill_no")));
    lines_.setLockType(db::LockType::BatchOptimistic);
    lines_.open();
}

void StockDocumentForm::showDocumentDate()
{
    // An empty header leaves the picker as it was; a null or invalid date clears it.
    if (header_.isEmpty())
        return;
    const QDate date = header_.asDateTime(QStringLiteral("bill_date")).date();
    if (date.isValid())
        DateTimePicker1->setDate(date);
    else
        DateTimePicker1->setNull();
}

// Refilled by showDocument before each document found, as well as at creation.
void StockDocumentForm::FillDocCombos()
{
    for (ui::DbComboBox* combo : employeeCombos_)
        FillComboDistinct(QStringLiteral("employee"), QStringLiteral("empl_code"), combo);
    FillComboDistinct(QStringLiteral("baseitem"), QStringLiteral("fee_type"), DBComboBox8);
    FillComboDistinct(QStringLiteral("baseitem"), QStringLiteral("mone_type"), DBComboBox9);
}

void StockDocumentForm::SetControlStates()
{
    // The base class sets the common button states first; delete is then enabled in any entering
    // mode, where it removes a line, and the grid takes typing only in those modes.
    RecordForm::SetControlStates();
    const bool entering = mode() != FormMode::Null;
    if (entering && controls().cmd_dele)
        controls().cmd_dele->setEnabled(true);
    if (DBGrid1)
        DBGrid1->setReadOnly(!entering);
}

// Errors are ignored: the new line stays, with bill_no left unset.
void StockDocumentForm::SetLineBillNo(db::Dataset& q)
{
    try {
        q.setValue(QStringLiteral("bill_no"), DBEdit1->text());
    } catch (const std::exception&) {
    }
}

// sub_tota is quantity times price: 3 at 12.5 gives 37.5. A failed read leaves it unchanged.
void StockDocumentForm::CalcLineTotal(db::Dataset& q)
{
    try {
        q.setValue(QStringLiteral("sub_tota"), q.asFloat(QStringLiteral("sub_amou")) * q.asFloat(QStringLiteral("unit_pric")));
    } catch (const std::exception&) {
    }
}

void StockDocumentForm::CalcTempLineTotal(db::Dataset& q)
{
    try {
        // The blank rows that fill a printed page have no goods, and no amount.
        if (q.asString(QStringLiteral("gods_code")).trimmed().isEmpty())
            q.setValue(QStringLiteral("sub_tota"), QVariant());
        else
            CalcLineTotal(q);
    } catch (const std::exception&) {
    }
}

// Whichever dataset posted or deleted, every row is counted again.
void StockDocumentForm::LinesAfterChange(db::Dataset&)
{
    RecalcTotals();
}

// Sums sub_amou and sub_tota over every row: lines of 2×5 and 3×1.5 give a quantity of 5 and an
// amount of 14.5. The amount in words is made from Edit2's formatted text parsed back, so it
// matches the figure shown; an unparseable figure gives 0. Inactive lines show zeros.
void StockDocumentForm::RecalcTotals()
{
    double quantity = 0;
    double amount = 0;
    if (lines_.isActive()) {
        // Read row by row without moving the cursor: a line being entered stays as it is.
        const int qty = lines_.fieldIndex(QStringLiteral("sub_amou"));
        const int total = lines_.fieldIndex(QStringLiteral("sub_tota"));
        for (int r = 0; r < lines_.recordCount(); ++r) {
            quantity += db::asFloat(lines_.value(r, qty));
            amount += db::asFloat(lines_.value(r, total));
        }
    }
    Edit1->setText(db::formatAmount(quantity));
    Edit2->setText(db::formatAmount(amount));
    Edit3->setText(MoneyToChinese(db::parseAmount(Edit2->text()).value_or(0)));
}

QString StockDocumentForm::unusedBillNo() const
{
    // Bill numbers are the clock to the second: a document entered within
    // the second of a stored one would share its lines. The next free second
    // is taken instead.
    return UnusedBillNo(header_.connection(), def_.headerTable(), NewBillNo());
}

// Runs inside cmd_saveClick's transaction, for new documents only. When the shown number is still
// free nothing changes; otherwise every line, then the header, moves to the number returned.
void StockDocumentForm::takeUnusedBillNo()
{
    // The number shown was free when the document was begun; another desk
    // may have saved a document under it since. Checked again under the
    // write lock, so no other desk can take it before this one is written.
    const QString shown = header_.asString(QStringLiteral("bill_no"));
    const QString number = UnusedBillNo(header_.connection(), def_.headerTable(), shown);
    if (number == shown)
        return;
    // The lines follow the header's new number without being read again.
    lines_.setParam(QStringLiteral("bill_no"), number);
    // Each row is made current, edited and posted in turn; each post also runs LinesAfterChange,
    // which recounts the totals.
    for (int r = 0; r < lines_.recordCount(); ++r) {
        lines_.setRecNo(r);
        lines_.edit();
        lines_.setValue(QStringLiteral("bill_no"), number);
        lines_.post();
    }
    if (!header_.isEditing())
        header_.edit();
    header_.setValue(QStringLiteral("bill_no"), number);
}

// Inside the transaction the header is appended with an unused number and posted. After commit it
// is put back into editing so its boxes take typing, and a blank first line is appended for the
// grid. On failure an open header edit is cancelled and the form stays as it was.
void StockDocumentForm::cmd_addClick()
{
    try {
        // The number is checked and the new document's lines are opened
        // under the write lock: no other desk can store lines under that
        // number in between, which the new document would show as its own.
        db::Transaction t(header_.connection());
        header_.append();
        header_.setValue(QStringLiteral("bill_no"), unusedBillNo());
        header_.post();
        t.commit();
        header_.edit();
        lines_.append();
    } catch (const std::exception& e) {
        // Another desk's save held the database past the wait: nothing to
        // type into yet; the user tries again.
        if (header_.isEditing())
            header_.cancel();
        ui::showError(this, QStringLiteral("单据没有新增：%1").arg(db::reasonOf(e)), db::detailsOf(e));
        return;
    }
    // Only after success: today's date, Add mode, cleared totals, and the focus in the voucher
    // box.
    DateTimePicker1->setToday();
    setMode(FormMode::Add);
    Edit1->clear();
    Edit2->clear();
    Edit3->clear();
    DBEdit5->setFocus();
}

// Copies each line's code and quantity by row index without moving the cursor, and its remark only
// for kinds that pass not-stocked lines over. With no lines only OldLineCount changes, to 0, and
// takeBackOldLines reads no further entries.
void StockDocumentForm::takeSnapshot()
{
    OldLineSnapshot& s = oldLines(def_.kind);
    const int count = lines_.recordCount();
    s.OldLineCount = count;
    if (count == 0)
        return;
    const bool remarks = def_.passesOverNotStocked;
    s.OldLineCodes.assign(size_t(count), QString());
    s.OldLineQtys.assign(size_t(count), 0.0);
    if (remarks)
        s.OldLineRemarks.assign(size_t(count), QString());
    const int code = lines_.fieldIndex(QStringLiteral("gods_code"));
    const int qty = lines_.fieldIndex(QStringLiteral("sub_amou"));
    const int remark = lines_.fieldIndex(QStringLiteral("remark"));
    for (int i = 0; i < count; ++i) {
        s.OldLineCodes[size_t(i)] = db::asString(lines_.value(i, code));
        s.OldLineQtys[size_t(i)] = db::asFloat(lines_.value(i, qty));
        if (remarks)
            s.OldLineRemarks[size_t(i)] = db::asString(lines_.value(i, remark));
    }
}

void StockDocumentForm::cmd_editClick()
{
    // With no bill number shown there is no stored document to edit.
    if (DBEdit1->text().trimmed().isEmpty())
        return;
    try {
        // Taken before the datasets enter editing, so it holds the quantities already in stock; a
        // failed snapshot does not stop the edit.
        takeSnapshot();
    } catch (const std::exception&) {
    }
    try {
        // If either edit fails, the mode stays as it was.
        header_.edit();
        lines_.edit();
        setMode(FormMode::Edit);
        DBEdit5->setFocus();
    } catch (const std::exception&) {
    }
}

void StockDocumentForm::cmd_cancClick()
{
    try {
        // Lines are cancelled before the header; the totals and date are then shown again from
        // what the datasets hold.
        lines_.cancelBatch();
        header_.cancelBatch();
    } catch (const std::exception&) {
    }
    try {
        RecalcTotals();
        showDocumentDate();
    } catch (const std::exception&) {
    }
    setMode(FormMode::Null);
    if (controls().cmd_add)
        controls().cmd_add->setFocus();
}

// False only for a line whose remark is kNotStocked in a kind that passes such lines over; for
// every other kind each line counts.
bool StockDocumentForm::countsInStock(const QString& remark) const
{
    return !(def_.passesOverNotStocked && remark == kNotStocked);
}

void StockDocumentForm::postPendingLine()
{
    // The open cell editor's text reaches the dataset first; only a modified line is posted, so an
    // untouched blank line stays in insert state.
    DBGrid1->finishEditing();
    if (lines_.isActive() && lines_.isEditing() && lines_.modified())
        lines_.post();
}

void StockDocumentForm::dropUntouchedLine()
{
    // Called after postPendingLine and the checks, so any line still in editing here is an
    // untouched one and is discarded.
    if (lines_.isActive() && lines_.isEditing())
        lines_.cancel();
}

bool StockDocumentForm::quantityIsAboveZero() const
{
    // Reads the shown total quantity: blank, unparseable or "0" all give false.
    const std::optional<double> total = db::parseAmount(Edit1->text().trimmed());
    return total && *total > 0;
}

void StockDocumentForm::writeDocument()
{
    if (!header_.isEditing())
        header_.edit();
    const QDate date = DateTimePicker1->value();
    // The date is stored at midnight, or as null when the picker is empty.
    header_.setValue(QStringLiteral("bill_date"), date.isValid() ? QVariant(QDateTime(date, QTime(0, 0))) : QVariant());
    const double total = db::parseAmount(Edit2->text()).value_or(0);
    // The amount goes through format and parse, so the stored figure matches the rounding shown in
    // Edit2.
    header_.setValue(QStringLiteral("shou_tota"), db::parseAmount(db::formatAmount(total)).value_or(0));
    header_.setValue(QStringLiteral("bill_type"), def_.billType);
    header_.post();
    // The header is posted into its batch first; then the lines' batch is applied before the
    // header's.
    lines_.applyBatch();
    header_.applyBatch();
}

void StockDocumentForm::takeBackOldLines()
{
    const OldLineSnapshot& s = oldLines(def_.kind);
    StockBook book(header_.connection());
    // The count is bounded by OldLineCount (0 when negative) and by both vectors' lengths, so a
    // short snapshot is never read past its end.
    const size_t count = std::min({size_t(std::max(s.OldLineCount, 0)), s.OldLineCodes.size(), s.OldLineQtys.size()});
    for (size_t i = 0; i < count; ++i) {
        // A line with no snapshot remark gets an empty one, which always counts in stock.
        const QString remark = i < s.OldLineRemarks.size() ? s.OldLineRemarks[i] : QString();
        if (countsInStock(remark))
            book.takeBack(s.OldLineCodes[i], s.OldLineQtys[i], def_.receiving);
    }
}

// For each line that counts in stock: a customer return is received back with its price, other
// receiving kinds are received with their price, and the rest are issued without one.
void StockDocumentForm::postLines()
{
    StockBook book(header_.connection());
    const int code = lines_.fieldIndex(QStringLiteral("gods_code"));
    const int qty = lines_.fieldIndex(QStringLiteral("sub_amou"));
    const int price = lines_.fieldIndex(QStringLiteral("unit_pric"));
    const int remark = lines_.fieldIndex(QStringLiteral("remark"));
    for (int r = 0; r < lines_.recordCount(); ++r) {
        if (!countsInStock(db::asString(lines_.value(r, remark))))
            continue;
        const QString goods = db::asString(lines_.value(r, code));
        const double s = db::asFloat(lines_.value(r, qty));
        if (def_.kind == StockDocumentKind::CustomerReturn)
            book.receiveReturned(goods, s, db::asFloat(lines_.value(r, price)));
        else if (def_.receiving)
            book.receive(goods, s, db::asFloat(lines_.value(r, price)));
        else
            book.issue(goods, s);
    }
}

void StockDocumentForm::cmd_saveClick()
{
    // The hourglass object lasts for the whole save.
    ui::Hourglass wait;
    // The line still being entered counts: its quantity is part of the total
    // checked. An empty new line stays for typing into until the check passes.
    postPendingLine();
    // Lines of huge numbers add up beyond any number: neither stored as 0
    // nor taken for no quantity.
    for (QLineEdit* total : {Edit1, Edit2})
        if (!total->text().trimmed().isEmpty() && !db::parseAmount(total->text())) {
            // The refusal names the total box whose figure could not be parsed.
            ui::showRefusal(this, ui::RefusedEntry(total, QStringLiteral("超出了可存的范围")));
            return;
        }
    if (!quantityIsAboveZero()) {
        ui::warn(this, QStringLiteral("数量不能为0"));
        return;
    }
    // The checks passed, so the blank line is no longer needed for typing and is not written.
    dropUntouchedLine();
    // Read before the transaction; the mode changes only after a successful commit.
    const bool editing = mode() == FormMode::Edit;
    try {
        db::Transaction t(header_.connection());
        // Only a new document's number can have been taken since it was begun.
        if (!editing)
            takeUnusedBillNo();
        writeDocument();
        // Editing first returns the old lines' stock, then the current lines are posted, so a line
        // whose quantity changed only moves the difference.
        if (editing)
            takeBackOldLines();
        postLines();
        t.commit();
    } catch (const ui::RefusedEntry& refused) {
        // A header box's value the document cannot hold: nothing was written.
        reopenHeaderForEditing();
        // The refusal is shown only after the header is back in editing.
        ui::showRefusal(this, refused);
        return;
    } catch (const std::exception& e) {
        // Nothing was written; the document stays on the screen as typed.
        reopenHeaderForEditing();
        ui::showError(this, QStringLiteral("单据没有保存：%1").arg(db::reasonOf(e)), db::detailsOf(e));
        return;
    }
    // Success alone leaves entry mode; every failure above returns earlier, still in entry mode.
    setMode(FormMode::Null);
    locateKeyBoxRecord();
    if (controls().cmd_add)
        controls().cmd_add->setFocus();
}

// writeDocument posts the header, so after a failed save the header is put back into editing to
// keep its boxes open; errors here are ignored.
void StockDocumentForm::reopenHeaderForEditing()
{
    try {
        if (header_.isActive() && !header_.isEditing() && !header_.isEmpty())
            header_.edit();
    } catch (const std::exception&) {
    }
}

bool StockDocumentForm::monthWasChecked() const
{
    // The month of the document's date, queried as the half-open range from its first day up to
    // the next month's first day.
    const MonthRange month = MonthOf(DateTimePicker1->value());
    db::Dataset& q = FrmDataMod->TempQ;
    // TempQ is shared, so it is closed before its SQL changes.
    q.close();
    q.setSql(QStringList{QStringLiteral(" select top 1 * from storchek "), QStringLiteral("where chek_date>=:first and "),
                         QStringLiteral("chek_date<:next "), QStringLiteral("order by gods_code ")});
    q.setParam(QStringLiteral("first"), month.first);
    q.setParam(QStringLiteral("next"), month.next);
    q.open();
    return !q.isEmpty();
}

// Refused for a month with any stock check in it, then asked for confirmation. In one transaction
// each counted line's stock is taken back, the header removed and applied, and the lines deleted
// by bill number. On failure the header's batch is cancelled so the document shows again. The
// totals and date are redone in both cases.
void StockDocumentForm::deleteDocument()
{
    if (monthWasChecked()) {
        ui::warn(this, QStringLiteral("本单所在月份已经盘点，不可删除"));
        return;
    }
    if (!confirmDelete(QStringLiteral("此操作将删除本单全部数据，确认删除?")))
        return;
    // Read before the header is removed: removal changes the current row, and the lines and boxes
    // follow it.
    const QString billNo = DBEdit1->text().trimmed();
    try {
        db::Transaction t(header_.connection());
        StockBook book(header_.connection());
        const int code = lines_.fieldIndex(QStringLiteral("gods_code"));
        const int qty = lines_.fieldIndex(QStringLiteral("sub_amou"));
        const int remark = lines_.fieldIndex(QStringLiteral("remark"));
        for (int r = 0; r < lines_.recordCount(); ++r)
            if (countsInStock(db::asString(lines_.value(r, remark))))
                book.takeBack(db::asString(lines_.value(r, code)), db::asFloat(lines_.value(r, qty)), def_.receiving);
        header_.remove();
        header_.applyBatch();
        db::Dataset& q = FrmDataMod->TempQ;
        q.close();
        q.setSql(QStringLiteral("delete from %1 where bill_no=:bill_no").arg(def_.linesTable()));
        q.setParam(QStringLiteral("bill_no"), billNo);
        q.execute();
        t.commit();
    } catch (const std::exception& e) {
        // Nothing was deleted: the document comes back.
        try {
            header_.cancelBatch();
        } catch (const std::exception&) {
        }
        ui::showError(this, QStringLiteral("单据没有删除：%1").arg(db::reasonOf(e)), db::detailsOf(e));
    }
    try {
        RecalcTotals();
        showDocumentDate();
    } catch (const std::exception&) {
    }
}

// Removes the current line after confirmation. A document left with no lines gets a fresh blank
// one, and failures are ignored.
void StockDocumentForm::deleteLine()
{
    if (!lines_.isActive() || lines_.isEmpty())
        return;
    // The blank line offered to a document without lines has nothing to delete.
    const bool onlyBlankLine =
        lines_.recordCount() == 1 && lines_.state() == db::DatasetState::Insert && !lines_.modified();
    if (onlyBlankLine || !confirmDelete(QStringLiteral("确认删除本条数据?")))
        return;
    try {
        lines_.remove();
        // As at the start of a document: a line to type into.
        if (lines_.isEmpty())
            lines_.append();
    } catch (const std::exception&) {
    }
}

// In browse mode the whole document goes; while entering, only the current line.
void StockDocumentForm::cmd_deleClick()
{
    if (DBEdit1->text().trimmed().isEmpty())
        return;
    if (mode() == FormMode::Null)
        deleteDocument();
    else
        deleteLine();
}

// Uses the inbound or outbound finder by the definition's inSide; empty when nothing is chosen.
std::optional<QString> StockDocumentForm::chooseDocument()
{
    const QString billNo = QStringLiteral("bill_no");
    return def_.inSide ? chooseField<TFrmInFind>(this, billNo) : chooseField<TFrmOutFind>(this, billNo);
}

void StockDocumentForm::printDocument()
{
    PrintStockDocument(*this);
}

void StockDocumentForm::cmd_findClick()
{
    const std::optional<QString> billNo = chooseDocument();
    if (!billNo)
        return;
    try {
        // A failure to show the chosen document is ignored; the form keeps what it had.
        showDocument(*billNo);
    } catch (const std::exception&) {
    }
}

void StockDocumentForm::cmd_prinClick()
{
    printDocument();
}

// The bill number is passed as a parameter, and the bill type comes from the definition. The
// header is opened first, since openLines reads its bill_no, and the totals come last.
void StockDocumentForm::showDocument(const QString& billNo)
{
    FillDocCombos();
    openHeader({QStringLiteral("select  * from %1 where bill_no=:bill_no and bill_type='%2' ")
                    .arg(def_.headerTable(), def_.billType)},
               "bill_no", billNo);
    openLines();
    RecalcTotals();
}

void StockDocumentForm::DBGrid1KeyPress(int key)
{
    // Acts only on Enter in the gods_code cell.
    if (!isEnter(key) || DBGrid1->currentField() != QLatin1String("gods_code"))
        return;
    QString code;
    try {
        code = lines_.asString(QStringLiteral("gods_code")).trimmed();
        // The price is looked up only while a changed line is being entered, so browsing never
        // rewrites a price. It is read from the goods column the definition names.
        if (!code.isEmpty() && mode() != FormMode::Null && lines_.isEditing() && lines_.modified())
            lines_.setValue(QStringLiteral("unit_pric"),
                            LookupField(QStringLiteral("goods"), QStringLiteral("gods_code"), code, def_.priceColumn));
    } catch (const std::exception&) {
    }
    // An empty code sends the focus to the footer's remark box, leaving the grid.
    if (code.isEmpty())
        DBEdit4->setFocus();
}

void StockDocumentForm::DBGrid1EditButtonClick()
{
    // Goods can be chosen only while saving is possible, that is, while entering.
    if (!controls().cmd_save || !controls().cmd_save->isEnabled())
        return;
    const std::optional<QString> code = chooseField<TFrmGoodsFind>(this, QStringLiteral("gods_code"));
    if (!code)
        return;
    try {
        lines_.edit(); // on no lines: a new one
    } catch (const std::exception&) {
    }
    // Tried on its own, so the code is still set when edit has failed.
    try {
        lines_.setValue(QStringLiteral("gods_code"), *code);
    } catch (const std::exception&) {
    }
}

void StockDocumentForm::chooseCompany()
{
    // When the chooser is cancelled, the code box keeps its value.
    if (const std::optional<ChosenCompany> chosen = ChooseCompany(this))
        companyCode_->putChosen(chosen->code);
}

void StockDocumentForm::DBComboBox9Change()
{
    try {
        // The rate is looked up on each change but written only while the header is editing; a
        // failed lookup leaves the rate as it was.
        const QString rate = LookupField(QStringLiteral("baseitem"), QStringLiteral("mone_type"), DBComboBox9->text(),
                                         QStringLiteral("mone_rate"));
        if (header_.isEditing())
            header_.setValue(QStringLiteral("mone_rate"), rate);
    } catch (const std::exception&) {
    }
}

void StockDocumentForm::enterToGrid(const QString& fromCombo, int key)
{
    // Only the combo named by the definition's enterToGridFrom leads into the grid.
    if (!isEnter(key) || def_.enterToGridFrom != fromCombo)
        return;
    DBGrid1->setFocus();
    // The line is typed from its goods code on, whichever cell was current before.
    if (lines_.recNo() >= 0)
        DBGrid1->setCurrentIndex(DBGrid1->model()->index(lines_.recNo(), 0));
}

void StockDocumentForm::DBComboBox8KeyPress(int key)
{
    enterToGrid(QStringLiteral("DBComboBox8"), key);
}

void StockDocumentForm::DBComboBox9KeyPress(int key)
{
    enterToGrid(QStringLiteral("DBComboBox9"), key);
}
