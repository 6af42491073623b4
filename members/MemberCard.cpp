#include "members/MemberCard.h"

#include "core/Udatamod.h"

namespace {

int membersHolding(const QString& cardNo, const QVariant& exceptInId, bool exceptOne)
{
    QString sql = QStringLiteral("select count(*) from insider where trim(card_no) collate nocase = :card_no collate nocase");
    db::Params params{{QStringLiteral("card_no"), cardNo.trimmed()}};
    if (exceptOne) {
        sql += QStringLiteral(" and in_id is not :in_id");
        params.set(QStringLiteral("in_id"), exceptInId);
    }
    return int(db::asInt(FrmDataMod->AdoConn.scalar(sql, params)));
}

} // namespace

QString CardNoTakenText()
{
    return QStringLiteral("卡号已被其他会员使用");
}

QString CardDisabledText()
{
    return QStringLiteral("此会员卡已禁用，请先在会员资料中将卡状态改为启用");
}

bool CardNoHeldByAnotherMember(const QString& cardNo, const QVariant& inId)
{
    if (cardNo.trimmed().isEmpty())
        return false;
    return membersHolding(cardNo, inId, true) > 0;
}

int MembersHoldingCard(const QString& cardNo)
{
    if (cardNo.trimmed().isEmpty())
        return 0;
    return membersHolding(cardNo, {}, false);
}

bool IsDisabledCardState(const QString& state)
{
    return state.trimmed() == QStringLiteral("禁用");
}
