/*
 * Helpers for the forms over the insifee ledger dataset InsiFeeQ, which FrmDataMod holds. They
 * convert amounts to whole units and build read-only list grids over InsiFeeQ. They stamp an
 * entry's note, type, day and user before it is posted, and they open the list empty or close it.
 * All of them act on the same InsiFeeQ, so opening or closing it from one form changes what every
 * other form over it sees.
 */
#include "core/InsiFeeLedger.h"

#include "core/Udatamod.h"
#include "core/Upublic.h"
#include "platform/ui/DataSource.h"
#include "platform/db/Value.h"
#include "platform/ui/DbGrid.h"

#include <QLineEdit>
#include <cmath>

// The negated comparison also rejects NaN, because every comparison with NaN is false. llround
// rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3, and the result must then pass the
// Integer column check.
std::optional<qlonglong> LedgerAmount(double amount)
{
    // Beyond this llround has no whole number to give.
    if (!(std::fabs(amount) < 9e18))
        return std::nullopt;
    const qlonglong whole = std::llround(amount);
    if (!db::fitsWholeNumberColumn(whole, db::FieldType::Integer))
        return std::nullopt;
    return whole;
}

ui::DbGrid* NewInsiFeeGrid(QWidget* parent, const std::vector<ui::GridColumn>& columns)
{
    return ui::DbGrid::rowList(parent, &FrmDataMod->InsiFeeQ, columns);
}

ui::DbGrid* NewServiceBillGrid(QWidget* parent)
{
    return NewInsiFeeGrid(parent, {{QStringLiteral("bill_no"), QStringLiteral("服务单号"), 130},
                                   {QStringLiteral("bill_date"), QStringLiteral("开单日期"), 90},
                                   {QStringLiteral("card_no"), QStringLiteral("会员卡号"), 90},
                                   {QStringLiteral("insi_name"), QStringLiteral("姓名"), 70},
                                   {QStringLiteral("serve_code"), QStringLiteral("服务项目"), 70},
                                   {QStringLiteral("serve_name"), QStringLiteral("名称"), 140},
                                   {QStringLiteral("serve_type"), QStringLiteral("类型"), 70},
                                   {QStringLiteral("oper_code"), QStringLiteral("开单人"), 70},
                                   {QStringLiteral("should_gath"), QStringLiteral("应收款"), 70},
                                   {QStringLiteral("serv_fee"), QStringLiteral("已收款"), 70}});
}

void StampInsiFeeEntry(ui::DataSource& source, const QLineEdit& noteBox, const QString& defaultNote,
                       const QString& type, const QDate& day)
{
    // The dataset is taken from the source, so the values set below go to the same row the
    // source's boxes edit.
    db::Dataset& q = *source.dataset();
    // Typed values first, so that what is set below is not overwritten by the post.
    source.flush();
    const QString note = noteBox.text().trimmed();
    q.setValue(QStringLiteral("gath_note"), note.isEmpty() ? defaultNote : note);
    q.setValue(QStringLiteral("gath_type"), type);
    // The time of day is always set to 00:00, so only the day is kept in bill_date.
    q.setValue(QStringLiteral("bill_date"), QDateTime(day, QTime(0, 0)));
    q.setValue(QStringLiteral("oper_code"), CurrentUser);
}

void OpenEmptyInsiFeeList()
{
    db::Dataset& q = FrmDataMod->InsiFeeQ;
    q.close();
    // The filter on the literal bill_no '***' opens the dataset with its columns but without rows,
    // unless some bill carries that number.
    q.setSql(QStringLiteral("select * from insifee where bill_no='***' "));
    q.setLockType(db::LockType::Optimistic);
    q.open();
}

void CloseInsiFeeList()
{
    try {
        FrmDataMod->InsiFeeQ.close();
    } catch (const std::exception&) {
    }
}
