/*
 * Reads, checks and replaces the bill of materials of an assembled item, stored as itemasm rows
 * keyed by the item's id, together with the item's autoasm flag. LoadBillOfMaterials joins those
 * rows to the item table for the display names. SaveBillOfMaterials runs CheckBillOfMaterials
 * before any write, then deletes and reinserts every row inside one write transaction, so a
 * refused or failed save leaves the stored bill as it was. ReadQuantity and QuantityText convert
 * quantities between the grid's text and Currency.
 */
#include "masters/services/BillOfMaterials.h"

#include "data/Dbacc.h"
#include "services/FigureInput.h"
#include "services/WriteTransaction.h"

#include <cmath>

EBillRefused::EBillRefused(const QString &message, int line)
    : std::runtime_error(message.toStdString())
    , m_message(message)
    , m_line(line)
{}

TBillOfMaterials LoadBillOfMaterials(int itemId)
{
    TBillOfMaterials bill;
    bill.ItemId = itemId;
    QString name;
    QString subItemName;
    QString autoAsm;
    {
        // The header query has its own block so that its query object is gone before the lines
        // query opens. A missing item leaves the name, the sub-item name and the flag empty.
        const auto query = OpenDataSet(SqlWithId(
            QStringLiteral("select itemname, subitemname, autoasm from item where pkid = :id:"), itemId));
        if (NextRow(*query)) {
            name = query->value(0).toString();
            subItemName = query->value(1).toString();
            autoAsm = query->value(2).toString();
        }
    }
    bill.Header = QStringLiteral("%1, %2").arg(name, subItemName);

    const auto query = OpenDataSet(
        SqlWithId(QStringLiteral("select a.asmitemno, a.asmitemid, c.itemname, c.subitemname, c.stockunit, "
                                 "a.asmqty from itemasm a left join item c on a.asmitemid = c.pkid "
                                 "where a.itemid = :id: order by a.asmitemno, a.rowid"),
                  itemId));
    // Counts every stored row, including rows skipped below, so the flag depends on stored rows
    // and not on loaded lines.
    bool rows = false;
    while (NextRow(*query)) {
        rows = true;
        // A row whose own asmitemid is null has no component and is left out. A component missing
        // from item still has a non-null id and is kept with empty names.
        if (query->value(1).isNull())
            continue;
        TBomLine line;
        line.No = query->value(0).toInt();
        line.ComponentId = query->value(1).toInt();
        line.ItemName = query->value(2).toString();
        line.SubItemName = query->value(3).toString();
        line.StockUnit = query->value(4).toString();
        line.Quantity = Currency::fromVariant(query->value(5));
        bill.Lines << line;
    }
    // Example: an item with autoasm "Y" but no itemasm rows loads with AutoAsm false.
    bill.AutoAsm = rows && autoAsm == QLatin1String("Y");
    return bill;
}

void CheckBillOfMaterials(int itemId, const QList<TBomLine> &lines)
{
    for (int i = 0; i < int(lines.size()); ++i) {
        const TBomLine &line = lines.at(i);
        // The message counts lines from 1, while the exception's line counts from 0. The third
        // line gives the prefix "3번째 줄: " and Line() 2.
        const QString at = QStringLiteral("%1번째 줄: ").arg(i + 1);
        if (line.ComponentId <= 0)
            throw EBillRefused(at + QStringLiteral("구성품목이 선택되지 않았습니다."), i);
        if (line.ComponentId == itemId)
            throw EBillRefused(at + QStringLiteral("조립하는 상품은 자신의 구성품목이 될 수 없습니다."), i);
        if (line.Quantity <= Currency())
            throw EBillRefused(at + QStringLiteral("수량은 0보다 커야 합니다."), i);
        for (int j = 0; j < i; ++j) {
            if (lines.at(j).ComponentId == line.ComponentId)
                throw EBillRefused(at + QStringLiteral("%1번째 줄과 같은 구성품목입니다.").arg(j + 1), i);
        }
    }
}

void SaveBillOfMaterials(int itemId, const QList<TBomLine> &lines, std::optional<bool> autoAsm)
{
    CheckBillOfMaterials(itemId, lines);
    RunWriteTransaction([&] {
        // Deleting everything and reinserting renumbers the lines from i + 1, whatever No they
        // were loaded with.
        ExecQuery(SqlWithId(QStringLiteral("delete from itemasm where itemid = :id:"), itemId));
        for (int i = 0; i < int(lines.size()); ++i) {
            TSQLStatement st;
            st.AddLine(QStringLiteral("insert into itemasm (itemid, asmitemno, asmitemid, asmqty)"));
            st.AddLine(QStringLiteral("values (:itemid:, :no:, :component:, :quantity:)"));
            st.SetInt64(QStringLiteral(":itemid:"), itemId);
            st.SetInt64(QStringLiteral(":no:"), i + 1);
            st.SetInt64(QStringLiteral(":component:"), lines.at(i).ComponentId);
            st.SetFloat(QStringLiteral(":quantity:"), lines.at(i).Quantity);
            ExecQuery(st.GetText());
        }
        // An empty optional leaves the item row untouched, so its stored flag stays.
        if (autoAsm) {
            TSQLStatement st;
            st.AddLine(QStringLiteral("update item set autoasm = :autoasm: where pkid = :id:"));
            st.SetString(QStringLiteral(":autoasm:"), *autoAsm ? QStringLiteral("Y") : QStringLiteral("N"));
            st.SetInt64(QStringLiteral(":id:"), itemId);
            ExecQuery(st.GetText());
        }
    });
}

bool ReadQuantity(const QString &text, Currency &quantity)
{
    TFigureRule rule = TFigureRule::Exact();
    const TFigure figure = ParseFigure(text, rule);
    // On a failed parse the caller's quantity keeps its previous value.
    if (figure.Ok)
        quantity = figure.Value;
    return figure.Ok;
}

QString QuantityText(Currency quantity)
{
    return quantity.toString();
}
