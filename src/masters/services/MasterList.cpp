/*
 * Maps each master kind to its table and extra list columns, builds the status texts, keeps the
 * column-title sort state and deletes every shown row. Deletion runs in order: PlanDeleteAll fixes
 * the keys, counts the kept system in/out rows and, for employees, finds the refusal.
 * DeleteAllQuestion words that plan. DeleteAllShown checks it again and hands the keys, with a
 * per-kind companion deletion, to TRecordSet::DeleteRows.
 */
#include "masters/services/MasterList.h"

#include "masters/services/Bankbooks.h"
#include "masters/services/Employees.h"
#include "masters/services/Items.h"
#include "masters/services/RecordSet.h"
#include "services/KeptTables.h"
#include "services/StockRun.h"

#include <QAbstractItemModel>
#include <QSet>

#include <stdexcept>

QString MasterListTable(TMasterKind kind)
{
    switch (kind) {
    case TMasterKind::BusiPart:
        return QStringLiteral("busipart");
    case TMasterKind::Item:
        return QStringLiteral("item");
    case TMasterKind::Employee:
        return QStringLiteral("employee");
    case TMasterKind::Bankbook:
        return QStringLiteral("bankbook");
    case TMasterKind::CreditCard:
        return QStringLiteral("creditcard");
    case TMasterKind::InOutAccount:
        return QStringLiteral("inoutaccount");
    }
    // Reached only when kind holds a value outside the enumerators, since every case returns.
    throw std::logic_error("no table for this kind");
}

void AddMasterListFields(TRecordSet &records, TMasterKind kind)
{
    switch (kind) {
    case TMasterKind::BusiPart:
        records.AddLookupField(QStringLiteral("InchargeName"),
                               QStringLiteral("coalesce((select fullname from employee "
                                              "where employee.pkid = busipart.inchargeid), '')"),
                               TFieldKind::Text);
        break;
    case TMasterKind::Item:
        // The stock read TdmBLL::ItemOnHand gives, of every item at once or of the one written; item.instock
        // is kept by nothing and would mislead.
        records.AddComputedField(QStringLiteral("OnHand"), TFieldKind::Float, [](const QList<qint64> &keys) {
            QHash<qint64, QVariant> onHand;
            // A kept stock table taken away is made again as the reports do.
            KeptTables::RunReading([&] {
                TStockRun run;
                // Emptied first so the hash holds only this run's values should RunReading run the
                // body again.
                onHand.clear();
                // A single key, as after one item is written, reads only that item's stock;
                // otherwise one read covers all items.
                if (keys.size() == 1) {
                    onHand.insert(keys.first(), run.Stock(int(keys.first())).Quantity.toDouble());
                    return;
                }
                const QHash<int, TStockAtDate> stock = run.Stock();
                // A key missing from the stock hash takes the Quantity of a default TStockAtDate;
                // keys are narrowed to int to match the hash.
                for (const qint64 key : keys)
                    onHand.insert(key, stock.value(int(key)).Quantity.toDouble());
            });
            return onHand;
        });
        break;
    case TMasterKind::InOutAccount:
        records.AddLookupField(QStringLiteral("InoutTypeText"),
                               QStringLiteral("case when inouttype = 0 then '입금' else '출금' end"),
                               TFieldKind::Text);
        records.AddLookupField(
            QStringLiteral("AcctText"),
            QStringLiteral("case acct when 1 then '채권증가' when 2 then '채권감소' "
                           "when 3 then '채무증가' when 4 then '채무감소' "
                           "when 5 then '비용발생' when 6 then '수익발생' else '안함' end"),
            TFieldKind::Text);
        records.AddLookupField(QStringLiteral("RefTypeText"),
                               QStringLiteral("case reftype when 1 then '거래처' when 2 then '사원' "
                                              "when 3 then '신용카드' when 4 then '어음' else '없음' end"),
                               TFieldKind::Text);
        break;
    case TMasterKind::Employee:
    case TMasterKind::Bankbook:
    case TMasterKind::CreditCard:
        break;
    }
}

QString TotalCountText(int total)
{
    return QStringLiteral("전체 %1 항목").arg(total);
}

QString ShownCountText(int shown)
{
    return QStringLiteral("%1 항목 표시").arg(shown);
}

// --- TMasterListSort ---

TMasterListSort TMasterListSort::AnyColumn()
{
    return TMasterListSort();
}

TMasterListSort TMasterListSort::OnlyColumns(const QStringList &columns)
{
    TMasterListSort sort;
    sort.m_anyColumn = false;
    for (const QString &column : columns)
        sort.m_columns << column.toLower();
    return sort;
}

bool TMasterListSort::TitleClick(const QString &field)
{
    const QString column = field.toLower();
    if (column.isEmpty())
        return false;
    // In any-column mode, a click on the sorted column flips the order, and another column starts
    // ascending. Clicking "Alias" twice gives SortText "alias", then "alias DESC".
    if (m_anyColumn) {
        m_ascending = column == m_column ? !m_ascending : true;
        m_column = column;
        return true;
    }
    // In the other mode, a column outside the list, or the one already sorted ascending, leaves
    // the sort unchanged and returns false.
    if (!m_columns.contains(column) || (column == m_column && m_ascending))
        return false;
    m_column = column;
    m_ascending = true;
    return true;
}

void TMasterListSort::SetColumn(const QString &column)
{
    m_column = column.toLower();
    m_ascending = true;
}

QString TMasterListSort::SortText() const
{
    if (m_column.isEmpty())
        return QString();
    // Only the lower-cased name, so it matches the field names SetSort takes.
    return m_ascending ? m_column : m_column + QStringLiteral(" DESC");
}

bool TMasterListSort::Marks(const QString &field) const
{
    return !m_column.isEmpty() && field.toLower() == m_column;
}

// --- deleting every shown row ---

TDeleteAllPlan PlanDeleteAll(const TRecordSet &records, TMasterKind kind)
{
    TDeleteAllPlan plan;
    // Relies on ShownRows listing its rows in the same order as ShownKeys, so row n of the model
    // is key n.
    const QList<qint64> shown = records.ShownKeys();
    if (kind == TMasterKind::InOutAccount) {
        const int sysrec = records.FieldIndex(QStringLiteral("sysrec"));
        const QAbstractItemModel *rows = records.ShownRows();
        for (int row = 0; row < shown.size(); ++row) {
            // A shown system in/out row is only counted, never planned for deletion.
            if (rows->index(row, sysrec).data(Qt::EditRole).toBool())
                ++plan.Kept;
            else
                plan.Keys.append(shown.at(row));
        }
    } else {
        plan.Keys = shown;
    }
    if (kind == TMasterKind::Employee)
        plan.Refusal = EmployeeDeleteRefusal(plan.Keys);
    return plan;
}

QString DeleteAllQuestion(const TDeleteAllPlan &plan)
{
    // With 5 keys and 2 kept rows, this reads "...(5 항목)...", then "시스템 항목 2개는...", then the
    // closing question.
    QString text = QStringLiteral("현재 보여진 모든 데이터(%1 항목)를 삭제합니다.").arg(plan.Keys.size());
    if (plan.Kept > 0)
        text += QStringLiteral("\n시스템 항목 %1개는 삭제하지 않습니다.").arg(plan.Kept);
    return text + QStringLiteral(" 정말 삭제하시겠습니까?");
}

void DeleteAllShown(TRecordSet &records, TMasterKind kind, const TDeleteAllPlan &plan)
{
    TRecordSet::TCompanion companions;
    switch (kind) {
    case TMasterKind::Item:
        companions = DeleteItemOpeningStock;
        break;
    case TMasterKind::Bankbook:
        companions = DeleteBankbookOpening;
        break;
    case TMasterKind::Employee:
        // The refusal is worked out again here rather than read from plan.Refusal, so an earlier
        // plan cannot carry a deletion past it.
        if (const QString refusal = EmployeeDeleteRefusal(plan.Keys); !refusal.isEmpty())
            throw EEmployeeRefused(refusal, EEmployeeRefused::None);
        companions = DeleteEmployeeLogin;
        break;
    case TMasterKind::InOutAccount: {
        // Scans every row of the model, not only the shown ones, and refuses the whole deletion if
        // any planned key belongs to a system row.
        const int sysrec = records.FieldIndex(QStringLiteral("sysrec"));
        const int keyField = records.FieldIndex(QStringLiteral("pkid"));
        const QSet<qint64> keys(plan.Keys.begin(), plan.Keys.end());
        const QAbstractItemModel *all = records.Model();
        for (int row = 0; row < all->rowCount(); ++row) {
            if (all->index(row, sysrec).data(Qt::EditRole).toBool() &&
                keys.contains(all->index(row, keyField).data(Qt::EditRole).toLongLong()))
                throw std::logic_error("a system in/out item in the rows to delete");
        }
        break;
    }
    case TMasterKind::BusiPart:
    case TMasterKind::CreditCard:
        break;
    }
    // BusiPart, CreditCard and InOutAccount pass a default-constructed companion.
    records.DeleteRows(plan.Keys, companions);
}
