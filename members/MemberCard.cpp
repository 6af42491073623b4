#include "members/MemberCard.h"

#include "core/Udatamod.h"

namespace {

// Trimmed on both sides: older records may hold a number with blanks.
int othersHolding(const QString& cardNo, const QVariant& exceptInId)
{
    return int(db::asInt(FrmDataMod->AdoConn.scalar(
        QStringLiteral("select count(*) from insider where trim(card_no) collate nocase = :card_no collate nocase"
                       " and in_id is not :in_id"),
        {{QStringLiteral("card_no"), cardNo.trimmed()}, {QStringLiteral("in_id"), exceptInId}})));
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
    return othersHolding(cardNo, inId) > 0;
}

int MembersHoldingCard(const QString& cardNo)
{
    if (cardNo.trimmed().isEmpty())
        return 0;
    // The members a charge on the number reaches, found as billing finds
    // them: by the number as stored, through its index.
    return int(db::asInt(FrmDataMod->AdoConn.scalar(QStringLiteral("select count(*) from insider where card_no=:card_no"),
                                                    {{QStringLiteral("card_no"), cardNo.trimmed()}})));
}

bool IsDisabledCardState(const QString& state)
{
    return state.trimmed() == QStringLiteral("禁用");
}
