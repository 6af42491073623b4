#pragma once

#include <QString>
#include <QVariant>

// What the forms that move money on a member card agree on: one card number
// belongs to one member (billing finds and charges the member by it), and a
// disabled card, a returned one above all, takes no money.

// "卡号已被其他会员使用"
QString CardNoTakenText();
// Why a disabled card takes no money, and where it is enabled again.
QString CardDisabledText();

// True when a member other than the row inId (NULL: a row not stored yet)
// holds cardNo. Compared as codes are: trimmed, without regard to case. A
// blank number is held by nobody.
bool CardNoHeldByAnotherMember(const QString& cardNo, const QVariant& inId);
// The members a charge on cardNo reaches: those whose stored number is it,
// letters compared without regard to case.
int MembersHoldingCard(const QString& cardNo);
// True for the state "禁用", blanks around it or not.
bool IsDisabledCardState(const QString& state);
