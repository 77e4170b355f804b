#pragma once

#include "base/Currency.h"

#include <QList>
#include <QString>

// The caption of a related party that its group does not have.
inline constexpr char NoRelatedParty[] = "(관련항목 없음)";

// One opening row of the other receivables (acctype 1) or payables (acctype 2): a receivepay2 row of
// transaction -1, identified on its tab by group name, related kind and related id.
struct TOtherBalanceRow
{
    qint64 PKId = 0; // 0: not stored (the blank row of an empty list)
    QString GroupName;
    int RefType = 0; // 0 none, 1 partner, 2 employee, 3 card
    int RefId = 0;
    QString RefAlias;
    QString RefName;
    QString TransactDate;
    Currency Amount; // dr on the receivables tab, cr on the payables tab

    // The same group and related party.
    bool SameKey(const TOtherBalanceRow &other) const;
};

// The tab's rows, the note accounts ("받을어음", "지급어음") left out, ordered by group name and related
// code.
QList<TOtherBalanceRow> ReadOtherBalances(int accType);
// The index of another row (not `except`) with the same group, kind and related id, or -1.
int FindOtherBalanceDuplicate(const QList<TOtherBalanceRow> &rows, const TOtherBalanceRow &row, int except);
// A group without related kind stores no party: id 0, no code and the caption "(관련항목 없음)".
void NormalizeOtherBalance(TOtherBalanceRow &row);
// The amount as the user typed it, read by ParseFigure (0 when it is no number or beyond the limit; the
// editor refuses those first) and rounded by the options.
Currency OtherBalanceAmount(const QString &text);

// Each write is one statement; the row is normalized first. Throw EOpeningRefused for a bad date and
// EDatabaseError, nothing written in either case. The insert puts the new key into the row.
void InsertOtherBalance(int accType, TOtherBalanceRow &row);
// Rewrites the stored row by its key, group and related party included.
void UpdateOtherBalance(int accType, TOtherBalanceRow &row);
void DeleteOtherBalance(qint64 pkid);
