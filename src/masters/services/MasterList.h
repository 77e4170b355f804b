#pragma once

#include "masters/services/RecordEditors.h"

#include <QList>
#include <QString>
#include <QStringList>

class TRecordSet;

// What the six master list windows share that needs no window: their tables and computed columns, the
// status texts, the sort rules of the column titles and the deletion of every shown row.

QString MasterListTable(TMasterKind kind);

// The columns a list shows beside its table's own, added to a closed record set before Open: the
// partner's employee in charge (InchargeName), the item's stock on hand (OnHand, the shared stock read of
// all its movements), and the in/out item's InoutTypeText, AcctText and RefTypeText.
void AddMasterListFields(TRecordSet &records, TMasterKind kind);

// "전체 %d 항목": every row the list holds; "%d 항목 표시": the rows that pass the filter.
QString TotalCountText(int total);
QString ShownCountText(int shown);

// The sort a list's column titles and sort menu set. Partners and items sort by any column, a second
// click on the same title turning the order round; the others sort only by their code and their name
// column, ascending, and a click on any other title changes nothing. Field names are kept in lower case.
class TMasterListSort
{
public:
    static TMasterListSort AnyColumn();
    static TMasterListSort OnlyColumns(const QStringList &columns);

    // A click on the title of the field's column; true when the sort changed.
    bool TitleClick(const QString &field);
    // The sort menu: the column, ascending; an empty one is table order.
    void SetColumn(const QString &column);

    QString Column() const { return m_column; }
    bool Ascending() const { return m_ascending; }
    // What TRecordSet::SetSort takes: "alias", "alias DESC", or empty for table order.
    QString SortText() const;
    // Whether the title of the field's column carries the sort mark.
    bool Marks(const QString &field) const;

private:
    bool m_anyColumn = true;
    QStringList m_columns;
    QString m_column;
    bool m_ascending = true;
};

// The rows "delete all" would delete: every shown row, except the in/out items that come with the
// company (the other windows rely on them).
struct TDeleteAllPlan
{
    QList<qint64> Keys;
    int Kept = 0;    // shown system rows that stay
    QString Refusal; // not empty: nothing may be deleted, for this reason
};

TDeleteAllPlan PlanDeleteAll(const TRecordSet &records, TMasterKind kind);
// The question asked before anything is deleted, with the number of rows that go.
QString DeleteAllQuestion(const TDeleteAllPlan &plan);
// Deletes the plan's rows with what belongs to each of them alone, as the single delete does (an item's
// opening stock, an account's opening balance, an employee's login and rights), in one transaction:
// either every row goes or none does. Throws EDatabaseError, or EEmployeeRefused when a user who is no
// administrator would delete an employee with a login, with nothing deleted.
void DeleteAllShown(TRecordSet &records, TMasterKind kind, const TDeleteAllPlan &plan);
