/*
 * Shared helpers and program-wide state for the forms: rights checks, print settings read from
 * system.ini, combo boxes filled from the distinct values of a column, bill numbers taken from the
 * clock, single-value lookups, amounts in capital numerals, message texts, goods column titles and
 * card levels. Most of the database helpers run on the data module's one TempQ and close whatever
 * it held first, so a caller must read a result before it calls another helper. Lookup and card
 * helpers catch std::exception and answer an empty or zero result. FillComboDistinct and
 * MergeComboDistinct let errors reach the caller, while the on-use variants defer the read to the
 * combo's first use and drop its errors. ResetProgramState clears every global declared here at
 * once.
 */
#include "core/Upublic.h"

#include "core/Udatamod.h"
#include "platform/db/Error.h"
#include "platform/sys/IniFile.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/ui/DbComboBox.h"
#include "platform/ui/DbGrid.h"

#include <QComboBox>
#include <QSet>
#include <QSignalBlocker>
#include <cmath>

QString PowUse, PowAdd, PowEdit, PowDele, PowChek, PowFind, PowPrin;
QString CurrentUser;
QString GoodsCodeCaption, GoodsNameCaption, GoodsSpecCaption, GoodsTypeCaption, GoodsKindCaption;
QString BillCompanyName, BillFooter, PageType;
int PageWidth = 0, PageLength = 0, LinesPerPage = 0;
int SaleCommissionRate = 0;
std::array<QStringList, 2> MsgCatalog;
int MsgCatalogCount = 0;
QString CurBillType;

namespace {

// The clock NewBillNo reads. It is a function-local static that starts empty, and NewBillNo takes
// an empty one to mean the real local clock.
std::function<QDateTime()>& billClock()
{
    static std::function<QDateTime()> clock;
    return clock;
}

// Every TempQ helper below closes this shared dataset before it sets new SQL, so the previous
// query's result is lost on each call.
db::Dataset& tempQ()
{
    return FrmDataMod->TempQ;
}

// Opens TempQ on "select distinct column from table" and hands each
// non-blank value, as stored, to add. TempQ stays open with the result.
template <typename Add>
void forEachDistinct(const QString& table, const QString& column, Add add)
{
    db::Dataset& q = tempQ();
    const db::ControlsDisabled detached(q);
    q.close();
    q.setSql(QStringLiteral("select distinct ") + column + QStringLiteral(" from ") + table);
    q.open();
    // Blank values, spaces only included, are skipped. Kept values are passed untrimmed, so " A"
    // and "A" both arrive when both are stored.
    for (int r = 0; r < q.recordCount(); ++r) {
        const QString value = db::asString(q.value(r, 0));
        if (!value.trimmed().isEmpty())
            add(value);
    }
}

// The lookup query: the key value is bound, never spliced into the text, and
// compares as the key column does (codes without regard to case).
QVariant lookupValue(const QString& table, const QString& keyColumn, const QString& keyValue,
                     const QString& resultColumn)
{
    try {
        db::Dataset& q = tempQ();
        q.close();
        q.setSql(QStringLiteral("select distinct ") + keyColumn.trimmed() + QStringLiteral(",")
                 + resultColumn.trimmed() + QStringLiteral(" from ") + table.trimmed() + QStringLiteral(" where ")
                 + keyColumn.trimmed() + QStringLiteral("=:lookup_value"));
        // The key is trimmed before binding: " 01 " looks for "01". The table and the two column
        // names are trimmed too.
        q.setParam(QStringLiteral("lookup_value"), keyValue.trimmed());
        q.open();
        // No matching row gives an invalid QVariant, which the three Lookup wrappers turn into ""
        // or 0.
        if (q.isEmpty())
            return {};
        // Column 1 is resultColumn. When one key has several distinct results, the first row the
        // query returns wins.
        return q.value(0, 1);
    } catch (const std::exception&) {
        return {};
    }
}

// One row of cardtype: the total from which the level applies (insi_tota) and the level's name
// (type_note).
struct CardBand {
    double threshold;
    QString name;
};

// The level that applies to the total: a later band overrides an earlier
// one, which matters only when the thresholds do not rise.
int levelOf(const std::vector<CardBand>& bands, double total)
{
    int level = 0;
    const int n = int(bands.size());
    // Each band k covers [threshold k, threshold k+1). With thresholds 0, 1000 and 5000, a total
    // of 1500 meets k = 1 and gives level 2, and -1 meets none and stays at 0.
    for (int k = 0; k + 1 < n; ++k)
        if (bands[size_t(k)].threshold <= total && total < bands[size_t(k) + 1].threshold)
            level = k + 1;
    // The last band has no upper bound, so any total at or above its threshold takes level n: 6000
    // gives 3 in the example above. An empty list gives 0.
    if (n > 0 && total >= bands[size_t(n) - 1].threshold)
        level = n;
    return level;
}

std::vector<CardBand> readCardBands()
{
    std::vector<CardBand> bands;
    db::Dataset& q = tempQ();
    q.close();
    q.setSql(QStringLiteral("select * from cardtype order by rowid"));
    q.open();
    // Only the first five rows, in rowid order, become bands, so a sixth level never counts in
    // CardNoteByTotal or CardLevelByTotal.
    for (int r = 0; r < q.recordCount() && r < 5; ++r)
        bands.push_back({db::asFloat(q.value(r, q.fieldIndex(QStringLiteral("insi_tota")))),
                         db::asString(q.value(r, q.fieldIndex(QStringLiteral("type_note"))))});
    return bands;
}

} // namespace

bool HasRight(const QString& rights, int position)
{
    // Positions count from 1. Zero, negative positions and positions past the string's end refuse
    // without indexing it. With rights "101", positions 1 and 3 are granted, and 2 and 4 are
    // refused.
    return position >= 1 && position <= rights.size() && rights[position - 1] == QLatin1Char('1');
}

void LoadPrintSettings()
{
    const sys::IniFile ini(sys::programFolder() + QStringLiteral("system.ini"));
    PageType = ini.readString(QStringLiteral("pagesize"), QStringLiteral("page_type"), QString()).trimmed();
    PageWidth = ini.readInt(QStringLiteral("pagesize"), QStringLiteral("page_width"), 0);
    PageLength = ini.readInt(QStringLiteral("pagesize"), QStringLiteral("page_length"), 0);
    BillCompanyName = ini.readString(QStringLiteral("billdata"), QStringLiteral("company_name"), QString()).trimmed();
    BillFooter = ini.readString(QStringLiteral("billdata"), QStringLiteral("bill_bottom"), QString()).trimmed();
    LinesPerPage = ini.readInt(QStringLiteral("billdata"), QStringLiteral("line_count"), 0);
}

void FillComboDistinct(const QString& table, const QString& column, QComboBox* combo)
{
    // A query that fails leaves the combo as it was.
    QStringList values;
    forEachDistinct(table, column, [&](const QString& v) { values << v; });
    // Signals stay blocked through the clear and the refill, so listeners see neither the emptied
    // list nor the entries arriving one by one. Turning updates off spares the repaints.
    const QSignalBlocker quiet(combo);
    combo->setUpdatesEnabled(false);
    combo->clear();
    combo->setEditText(QString());
    combo->addItems(values);
    // Adding to an empty list selects its first entry; the text stays empty.
    combo->setCurrentIndex(-1);
    combo->setEditText(QString());
    combo->setUpdatesEnabled(true);
}

void MergeComboDistinct(const QString& table, const QString& column, QComboBox* combo)
{
    const QSignalBlocker quiet(combo);
    // The text and index are saved before anything is added. Appending never moves existing
    // entries, so the same index names the same entry afterwards.
    const QString text = combo->currentText();
    const int index = combo->currentIndex();
    // Entries are compared trimmed on both sides: a value stored with blanks
    // around it would otherwise be added again on every merge.
    QSet<QString> listed;
    for (int i = 0; i < combo->count(); ++i)
        listed.insert(combo->itemText(i).trimmed());
    QStringList added;
    forEachDistinct(table, column, [&](const QString& v) {
        if (!listed.contains(v.trimmed())) {
            // Each new value is marked as listed at once, so two stored values that differ only by
            // surrounding blanks do not both get added.
            listed.insert(v.trimmed());
            added << v;
        }
    });
    combo->addItems(added);
    // Adding to an empty list would select its first entry.
    combo->setCurrentIndex(index);
    // Only an editable combo has its own text to restore. A non-editable one shows the entry at
    // the restored index.
    if (combo->isEditable())
        combo->setEditText(text);
}

void FillComboDistinctOnUse(const QString& table, const QString& column, ui::DbComboBox* combo)
{
    {
        // The list and its text are emptied now, with signals blocked just for that step. Only the
        // read waits for first use.
        const QSignalBlocker quiet(combo);
        combo->clear();
        combo->setEditText(QString());
    }
    // Table and column are copied into the lambda, because it runs after this function has
    // returned. A failed read returns before the list is touched.
    combo->fillOnFirstUse([table, column, combo] {
        QStringList values;
        try {
            forEachDistinct(table, column, [&](const QString& v) { values << v; });
        } catch (const std::exception&) {
            return;
        }
        const QSignalBlocker quiet(combo);
        combo->addItems(values);
    });
}

void MergeComboDistinctOnUse(const QString& table, const QString& column, ui::DbComboBox* combo)
{
    // Unlike FillComboDistinctOnUse, nothing is cleared: entries already in the list stay, and any
    // failure of the merge is dropped.
    combo->fillOnFirstUse([table, column, combo] {
        try {
            MergeComboDistinct(table, column, combo);
        } catch (const std::exception&) {
        }
    });
}

QString NewBillNo()
{
    // A set test clock is used when present. The result is fourteen digits, year first, so bill
    // numbers sort in the order of the times they come from.
    const QDateTime now = billClock() ? billClock()() : QDateTime::currentDateTime();
    return now.toString(QStringLiteral("yyyyMMddHHmmss"));
}

void SetBillClockForTesting(std::function<QDateTime()> clock)
{
    billClock() = std::move(clock);
}

QString UnusedBillNo(db::Connection& conn, const QString& table, const QString& billNo)
{
    const QString format = QStringLiteral("yyyyMMddHHmmss");
    QDateTime at = QDateTime::fromString(billNo, format);
    // A billNo that does not parse in exactly this format comes back unchanged, without any query.
    if (!at.isValid())
        return billNo;
    // The numbers taken among a minute of seconds from it, in one read: desks
    // saving at the same moment take the seconds after it one by one.
    constexpr int kSeconds = 60;
    const QString taken = QStringLiteral("select bill_no from %1 where bill_no between :first and :last").arg(table);
    // Each pass reads one window of 60 seconds in a single query and tries its seconds in order; a
    // full window moves on to the next. tries counts the seconds covered, so at most 1,667 windows
    // are read.
    for (int tries = 0; tries < 100000; tries += kSeconds) {
        QSet<QString> used;
        db::Statement st(conn, taken);
        st.bind(QStringLiteral("first"), at.toString(format));
        // Fixed-width digit strings compare as text in time order, so between covers exactly the
        // 60 numbers from at to at plus 59 seconds.
        st.bind(QStringLiteral("last"), at.addSecs(kSeconds - 1).toString(format));
        while (st.step())
            used.insert(db::asString(st.value(0)));
        for (int second = 0; second < kSeconds; ++second) {
            // If the numbers for at and at plus 1 second are both taken, this returns at plus 2
            // seconds.
            const QString number = at.addSecs(second).toString(format);
            if (!used.contains(number))
                return number;
        }
        at = at.addSecs(kSeconds);
    }
    // When every window read is full, the first second after the last one comes back without being
    // read.
    return at.toString(format);
}

MonthRange MonthOf(const QDate& anyDay)
{
    // addMonths carries the year over, so a day in December gives next in January of the following
    // year.
    const QDate first(anyDay.year(), anyDay.month(), 1);
    return {first, first.addMonths(1)};
}

QString LookupField(const QString& table, const QString& keyColumn, const QString& keyValue,
                    const QString& resultColumn)
{
    // A failed or empty lookup's invalid QVariant converts to "" here and to 0 in the two
    // functions below.
    return db::asString(lookupValue(table, keyColumn, keyValue, resultColumn));
}

double LookupFloat(const QString& table, const QString& keyColumn, const QString& keyValue,
                   const QString& resultColumn)
{
    return db::asFloat(lookupValue(table, keyColumn, keyValue, resultColumn));
}

int LookupInt(const QString& table, const QString& keyColumn, const QString& keyValue,
              const QString& resultColumn)
{
    return int(db::asInt(lookupValue(table, keyColumn, keyValue, resultColumn)));
}

bool LocateCode(db::Dataset& q, const QString& field, const QString& code)
{
    // An inactive dataset answers false before locate is called. The true argument asks locate to
    // match without regard to case.
    return q.isActive() && q.locate(field, QVariantList{code}, true);
}

QString MoneyToChinese(double amount)
{
    static const QString numerals = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    static const QString units = QStringLiteral("分角圆拾佰仟万拾佰仟");
    // Whole fen, from the amount rounded to two decimals.
    const QString fen = QString::number(std::llround(QString::number(std::fabs(amount), 'f', 2).toDouble() * 100));
    // n indexes the highest place in units. Eleven or more digits of fen, from 100,000,000.00 on,
    // have no unit and give an empty text.
    const int n = int(fen.size()) - 1;
    if (n > 9)
        return {};
    QString text;
    // Digits go from the highest place to the lowest, each followed by units[n - i], zeros
    // included. 1230 fen gives four numeral-unit pairs, the last a zero with the fen unit.
    for (int i = 0; i <= n; ++i) {
        text += numerals[fen[i].digitValue()];
        text += units[n - i];
    }
    text += QStringLiteral("整");
    // The digits came from the absolute value, so the sign is added only here, in front of the
    // whole text.
    if (amount < 0)
        text.prepend(QStringLiteral("负"));
    return text;
}

void FixComboAutoComplete(QWidget*)
{
    // Completion is switched off only on systems outside the NT family; this
    // platform counts as one of that family, so every combo keeps it.
}

QString GetMsgText(const QString& number)
{
    // The search stops at MsgCatalogCount or at the end of the number row, whichever comes first.
    // The first exactly equal number wins. A text row shorter than the number row gives an empty
    // text.
    for (int i = 0; i < MsgCatalogCount && i < MsgCatalog[0].size(); ++i)
        if (MsgCatalog[0][i] == number)
            return MsgCatalog[1].value(i).trimmed();
    return QStringLiteral("0000");
}

void SetGoodsColumnTitles(ui::DbGrid* grid, const QString& order)
{
    // Only the first five characters of order are read. Order "10234" puts the code caption on
    // shown column 1 and the name caption on column 0.
    const QString digits = order.size() < 5 ? QStringLiteral("01234") : order;
    const QString captions[5] = {GoodsCodeCaption, GoodsNameCaption, GoodsSpecCaption, GoodsTypeCaption,
                                 GoodsKindCaption};
    std::vector<ui::GridColumn> columns = grid->datasetModel()->shownColumns();
    for (int i = 0; i < 5; ++i) {
        // A non-digit gives -1, and a digit past the grid's shown columns is skipped as well, so
        // that caption is simply not placed.
        const int column = digits[i].digitValue();
        if (column >= 0 && column < int(columns.size()))
            columns[size_t(column)].title = captions[i];
    }
    grid->setColumns(columns);
}

void CardNoteByTotal(QString& note, double total)
{
    try {
        const std::vector<CardBand> bands = readCardBands();
        const int level = levelOf(bands, total);
        // Levels count from 1. Level 0 leaves note untouched, as does any read failure caught
        // below.
        if (level > 0)
            note = bands[size_t(level) - 1].name;
    } catch (const std::exception&) {
        // the note stays as it came
    }
}

int CardLevelByTotal(double total)
{
    try {
        // Any failure while reading the bands answers 0, the same as a total that reaches no band.
        return levelOf(readCardBands(), total);
    } catch (const std::exception&) {
        return 0;
    }
}

int CardLevelByNote(const QString& note)
{
    const QString wanted = note.trimmed();
    if (wanted.isEmpty())
        return 0;
    try {
        db::Dataset& q = tempQ();
        q.close();
        q.setSql(QStringLiteral("select type_note, list_no from cardtype order by rowid"));
        q.open();
        for (int r = 0; r < q.recordCount(); ++r) {
            // Both names go through the database's folding, so they compare as the database
            // compares them. Unlike the bands, no five-row limit applies here, and the first match
            // in rowid order answers.
            if (db::foldedAsDatabase(db::asString(q.value(r, 0)).trimmed()) != db::foldedAsDatabase(wanted))
                continue;
            // Levels entered before they were numbered count by their place,
            // as the bands of CardLevelByTotal do.
            const QVariant number = q.value(r, 1);
            return number.isNull() ? r + 1 : int(db::asInt(number));
        }
    } catch (const std::exception&) {
    }
    return 0;
}

void ResetProgramState()
{
    // Every text global is cleared, then the numbers are zeroed and both catalogue rows emptied,
    // giving the state from before any settings were loaded.
    for (QString* s : {&PowUse, &PowAdd, &PowEdit, &PowDele, &PowChek, &PowFind, &PowPrin, &CurrentUser,
                       &GoodsCodeCaption, &GoodsNameCaption, &GoodsSpecCaption, &GoodsTypeCaption,
                       &GoodsKindCaption, &BillCompanyName, &BillFooter, &PageType, &CurBillType})
        s->clear();
    PageWidth = PageLength = LinesPerPage = SaleCommissionRate = MsgCatalogCount = 0;
    MsgCatalog = {};
}
