// Printing a long list: from the print button to the page model the preview
// shows, against the list's query stepped raw.
#include "tools/bench/Actions.h"

#include "analysis/Uservelist.h"
#include "core/DbConfig.h"
#include "platform/report/Preview.h"
#include "platform/ui/DbDatePicker.h"
#include "stock/Ustore.h"
#include "tools/bench/RawSql.h"
#include "tools/bench/Session.h"

#include <QPushButton>

namespace bench {

namespace {

// The result of one timed print. `program` is the best click-to-preview timing. `pages` and
// `detailTexts` are copied from the page model of the last counted preview.
struct Printed {
    Best program;
    qint64 detailTexts = 0; // of the page model
    int pages = 0;
};

// Takes the page model a preview gets in place of the preview window, and,
// as that window does, keeps no copy: only its counts.
class PreviewCounts {
public:
    // Puts the lambda in place of the current preview handler and keeps the handler it replaced,
    // so the destructor can put that one back. While this object lives, each preview runs the
    // lambda.
    PreviewCounts()
        : previous_(report::setPreviewHandler([this](const report::PageModel& model, QWidget*) {
              ++previews;
              pages = model.pageCount();
              // The counts start again on each preview. After several timed runs, they describe
              // only the last page model.
              detailTexts = 0;
              for (const report::Page& page : model.pages)
                  for (const report::TextItem& text : page.texts)
                      detailTexts += text.band == report::BandKind::Detail ? 1 : 0;
          }))
    {
    }
    // The lambda captures this, so it must not stay installed once this object is gone. Putting
    // the previous handler back ends that.
    ~PreviewCounts() { report::setPreviewHandler(std::move(previous_)); }
    // Copying is removed because the installed lambda points at this one object.
    PreviewCounts(const PreviewCounts&) = delete;
    PreviewCounts& operator=(const PreviewCounts&) = delete;

    // One per call of the handler; timePrint checks it against the number of timed runs.
    int previews = 0;
    int pages = 0;
    qint64 detailTexts = 0;

private:
    report::PreviewHandler previous_;
};

// Clicks print on a form whose list is filled, the preview counted rather
// than shown.
Printed timePrint(Context& ctx, ProgramSession& session, QWidget& form, const QString& label)
{
    Printed out;
    PreviewCounts preview;
    // Each run that timeBest makes clicks the print button once, so each run is expected to reach
    // the handler once.
    out.program = timeBest(ctx.policy(), label, [&] { click(child<QPushButton>(form, "cmd_prin")); });
    session.requireNoPrompt(label);
    // For example, 5 timed runs need exactly 5 previews. A click that opens no preview fails here
    // with the label.
    require(preview.previews == out.program.runs(), QStringLiteral("%1 previewed nothing").arg(label));
    out.pages = preview.pages;
    out.detailTexts = preview.detailTexts;
    return out;
}

// The line of a report that printed `rows` rows of `columns` texts each.
void printLine(Context& ctx, const QString& action, const Printed& printed, qint64 rows, int columns,
               const Best& floor)
{
    // For example, 10000 rows of 9 columns must give 90000 Detail-band texts. Any other count
    // fails with this message.
    require(printed.detailTexts == rows * columns, QStringLiteral("the report holds %1 texts, not %2 rows of %3")
                                                       .arg(printed.detailTexts)
                                                       .arg(rows)
                                                       .arg(columns));
    ctx.table.print(Result(action, QStringLiteral("%1 rows, %2 pages").arg(formatCount(rows)).arg(printed.pages))
                        .time(printed.program.ms())
                        .floor(floor.ms())
                        .target(Target::belowMs(100.0 * double(rows) / 10000))
                        .note(joinNotes({QStringLiteral("floor: its query stepped"),
                                         QStringLiteral("target: 100 ms per 10k rows"),
                                         runsNote(ctx.policy(), printed.program)})));
}

Best stepRaw(Context& ctx, RawDb& raw, const QString& sql, const QVariantList& params = {})
{
    // The statement is prepared, bound and read to its end inside the timed lambda, so every run
    // pays for preparing it as well as for stepping it.
    return timeBest(ctx.policy(), QStringLiteral("raw list"), [&] {
        RawStatement st(raw, sql);
        // Parameters bind by position from 1, in the order of params.
        for (int i = 0; i < params.size(); ++i)
            st.bind(i + 1, params[i]);
        st.readAll();
    });
}

// 会员消费明细 of every item over the days holding the rows asked for.
void serviceList(Context& ctx, const Salon& salon, qint64 rows)
{
    // The same clause picks the days and filters the floor query, so both sides count the same
    // kind of ledger row.
    const QString kindOfRow = QStringLiteral("gath_type='servefee'");
    RawDb raw(salon);
    // days.from and days.to bound a range holding the rows asked for. days.rows is the count that
    // range holds, and it becomes the expected row count.
    const LedgerDays days = daysHolding(raw, rows, kindOfRow);
    Printed printed;
    {
        ProgramSession session(salon);
        TFrmServeList form;
        showForm(form);
        child<ui::DbDatePicker>(form, "DP1")->setDate(days.from);
        child<ui::DbDatePicker>(form, "DP2")->setDate(days.to);
        // The list is filled before printing, and its prompt is checked apart from the print's
        // own.
        click(child<QPushButton>(form, "cmd_add"));
        session.requireNoPrompt(QStringLiteral("the service list's query"));
        printed = timePrint(ctx, session, form, QStringLiteral("service list report"));
    }
    const Best floor = stepRaw(ctx, raw,
                               QStringLiteral("select * from insifee where bill_date between ? and ? and ") + kindOfRow,
                               {storedDay(days.from), storedDay(days.to)});
    // Each service row is expected to print as 9 detail texts.
    printLine(ctx, QStringLiteral("print 会员消费明细 (page model)"), printed, days.rows, 9, floor);
}

// 库存查询 of every goods.
void stockList(Context& ctx, const Salon& salon)
{
    Printed printed;
    {
        ProgramSession session(salon);
        TFrmStore form;
        showForm(form);
        click(child<QPushButton>(form, "cmd_find"));
        session.requireNoPrompt(QStringLiteral("the stock query"));
        printed = timePrint(ctx, session, form, QStringLiteral("stock report"));
    }
    RawDb raw(salon);
    // Goods with a blank code are left out. The count and the floor share this clause, so the
    // expected rows match what the floor steps.
    const QString listed = QStringLiteral(" from storemain a where trim(a.gods_code)<>''");
    const qint64 rows = raw.scalar(QStringLiteral("select count(*)") + listed).toLongLong();
    const Best floor = stepRaw(ctx, raw,
                               QStringLiteral("select a.gods_code,a.gods_amou,a.cost_pric,a.gods_amou*a.cost_pric")
                                   + listed + QStringLiteral(" order by a.gods_code"));
    // Each goods row is expected to print as 8 detail texts.
    printLine(ctx, QStringLiteral("print 库存查询 (page model)"), printed, rows, 8, floor);
}

} // namespace

void runReportActions(Context& ctx)
{
    if (!ctx.options.wants(QStringLiteral("report")))
        return;
    const Salon salon = ctx.salon(ctx.options.salon); // printing only reads
    // The service list asks for 10000 rows through options.capped. The stock list runs over every
    // goods the salon holds.
    ctx.measure(QStringLiteral("print 会员消费明细 (page model)"), QStringLiteral("10k rows"),
                [&] { serviceList(ctx, salon, ctx.options.capped(10000)); });
    ctx.measure(QStringLiteral("print 库存查询 (page model)"),
                compactCount(ctx.options.salon.goods) + QStringLiteral(" goods"), [&] { stockList(ctx, salon); });
}

} // namespace bench
