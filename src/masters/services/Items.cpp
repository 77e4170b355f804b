/*
 * Helpers for the item editor: reading typed numbers, finding duplicate names, saving items,
 * building name lists for the editor's lookups, and deleting items together with their opening
 * stock. SaveItem writes prices rounded by the Amount rule through the record set. When the
 * article name changed, it runs ArticleRenameStatement in the post's callback so the other items
 * of that name follow, then refreshes the set.
 */
#include "masters/services/Items.h"

#include "data/Dbacc.h"
#include "masters/services/RecordSet.h"
#include "services/BLL.h"
#include "services/Common.h"
#include "services/FigureInput.h"

#include <cmath>

namespace {

// Read and rounded once, from the digits as typed.
double RoundedNumber(const QString &text)
{
    // Parsed with the Amount rule; text that does not parse is stored as 0.
    const TFigure figure = ParseFigure(text, TFigureRule::Amount());
    return figure.Ok ? figure.Value.toDouble() : 0.0;
}

// Sorted, each text once (letters compared without regard to case).
QStringList Distinct(QStringList texts)
{
    texts.sort(Qt::CaseInsensitive);
    QStringList distinct;
    for (const QString &text : std::as_const(texts)) {
        // Comparing only with the last kept entry works because the list was just sorted without
        // regard to case, e.g. "ab", "AB", "b" gives one of "ab"/"AB", then "b".
        if (distinct.isEmpty() || distinct.last().compare(text, Qt::CaseInsensitive) != 0)
            distinct << text;
    }
    return distinct;
}

} // namespace

const QStringList &IncludeTaxNames()
{
    static const QStringList names = {QStringLiteral("부가세별도"), QStringLiteral("부가세포함"),
                                      QStringLiteral("부가세없음")};
    return names;
}

QString IncludeTaxName(int code)
{
    // Codes 0 to 2 index the names; any other code, e.g. -1 or 3, gives an empty string.
    return code >= 0 && code < IncludeTaxNames().size() ? IncludeTaxNames().at(code) : QString();
}

bool ReadNumber(const QString &text, double &value)
{
    TFigureRule rule = TFigureRule::Exact();
    const TFigure figure = ParseFigure(text, rule);
    // Set to 0 on failure, so the caller never reads a leftover number.
    value = figure.Ok ? figure.Value.toDouble() : 0.0;
    return figure.Ok;
}

bool ItemNameTaken(const QString &itemName, const QString &subItemName, const QString &shortName,
                   qint64 exceptKey)
{
    TSQLStatement st;
    // exceptKey leaves out the edited item itself, so saving an item unchanged does not count as a
    // clash.
    st.AddLine(QStringLiteral("select pkid from item where pkid <> :pkid: and itemname = :itemname:"));
    // coalesce treats a null and an empty sub-name or short name as equal, so both forms match "".
    st.AddLine(QStringLiteral("and coalesce(subitemname, '') = :subitemname:"));
    st.AddLine(QStringLiteral("and coalesce(shortname, '') = :shortname:"));
    st.SetInt64(QStringLiteral(":pkid:"), exceptKey);
    st.SetString(QStringLiteral(":itemname:"), itemName);
    st.SetString(QStringLiteral(":subitemname:"), subItemName);
    st.SetString(QStringLiteral(":shortname:"), shortName);
    const auto query = OpenDataSet(st.GetText());
    return NextRow(*query);
}

QString ArticleRenameStatement(const QString &from, const QString &to)
{
    TSQLStatement st;
    // The old name must match exactly, so items whose names differ from it only in letter case are
    // not renamed.
    st.AddLine(QStringLiteral("update item set itemname = :to: where itemname = :from: collate binary"));
    st.SetString(QStringLiteral(":to:"), to);
    st.SetString(QStringLiteral(":from:"), from);
    return st.GetText();
}

qint64 SaveItem(TRecordSet &records, bool append, const TItemFields &fields, const QString &renameFrom)
{
    const TFieldValues values = {{QStringLiteral("barcode"), fields.Barcode},
                                 {QStringLiteral("alias"), fields.Alias},
                                 {QStringLiteral("itemname"), fields.ItemName},
                                 {QStringLiteral("SubItemName"), fields.SubItemName},
                                 {QStringLiteral("shortname"), fields.ShortName},
                                 {QStringLiteral("PurchasePrice"), RoundedNumber(fields.PurchasePriceText)},
                                 {QStringLiteral("WholesalePrice"), RoundedNumber(fields.WholesalePriceText)},
                                 {QStringLiteral("RetailPrice"), RoundedNumber(fields.RetailPriceText)},
                                 {QStringLiteral("IncludeTax"), fields.IncludeTax},
                                 {QStringLiteral("StockUnit"), fields.StockUnit},
                                 {QStringLiteral("OptimalStock"), RoundedNumber(fields.OptimalStockText)}};
    if (append)
        return records.Append(values);
    const qint64 key = records.Key();
    // A null renameFrom means no rename was asked for, and an unchanged name needs none; both
    // paths just post.
    const bool rename = !renameFrom.isNull() && renameFrom != fields.ItemName;
    if (!rename) {
        records.Post(values);
        return key;
    }
    // The posted row already holds the new name, so the statement changes only the other items
    // still carrying the old one.
    records.Post(values, [&renameFrom, &fields](qint64) {
        ExecQuery(ArticleRenameStatement(renameFrom, fields.ItemName));
    });
    // The other products of the article as the database now holds them. The save is committed: a list
    // that cannot be read again only shows the old names until it is.
    try {
        records.Refresh();
    } catch (const EDatabaseError &) {
    }
    return key;
}

QStringList ArticleNameList(const TRecordSet &records, TItemMode mode)
{
    QStringList names = records.AllValues(QStringLiteral("itemname"));
    // When a row is current, its own name in any letter case is removed, so the list offers only
    // other articles. In NewArticle mode nothing is removed.
    if (mode != TItemMode::NewArticle && records.RecNo() > 0) {
        const QString own = records.Text(QStringLiteral("itemname"));
        names.removeIf([&own](const QString &name) { return name.compare(own, Qt::CaseInsensitive) == 0; });
    }
    return Distinct(names);
}

QStringList SubItemNameList(const TRecordSet &records, TItemMode mode)
{
    // For a new article the code is empty, so only items with an empty alias contribute sub-names.
    const QString code = mode == TItemMode::NewArticle ? QString() : records.Text(QStringLiteral("alias"));
    const QStringList keys = records.AllValues(QStringLiteral("pkid"));
    const QStringList codes = records.AllValues(QStringLiteral("alias"));
    const QStringList subItemNames = records.AllValues(QStringLiteral("subitemname"));
    const QString ownKey = QString::number(records.Key());
    QStringList list;
    for (qsizetype i = 0; i < codes.size(); ++i) {
        if (codes.at(i).compare(code, Qt::CaseInsensitive) != 0)
            continue;
        // In Edit mode the current item's own sub-name is skipped, matched by its key compared as
        // text.
        if (mode == TItemMode::Edit && keys.at(i) == ownKey)
            continue;
        list << subItemNames.at(i);
    }
    return Distinct(list);
}

bool ListHolds(const QStringList &list, const QString &text)
{
    return list.contains(text, Qt::CaseInsensitive);
}

QString ItemDeleteMessage(const QString &alias, const QString &itemName, const QString &subItemName,
                          const QString &shortName)
{
    // The parts are joined with spaces and the result is trimmed, e.g. ("A1", "Pen", "", "") gives
    // "(A1) Pen".
    return QStringLiteral(
               "상품 %1 을(를) 삭제합니다.\n거래가 있는 상품을 삭제하면, 이전 거래에 영향을 미칠 수 "
               "있습니다.\n\n정말 삭제하시겠습니까?")
        .arg(QStringLiteral("(%1) %2 %3 %4").arg(alias, itemName, subItemName, shortName).trimmed());
}

void DeleteItemRecord(TRecordSet &records)
{
    // DeleteItemOpeningStock is passed as the callback and is given the deleted item's key.
    records.Delete(DeleteItemOpeningStock);
}

void DeleteItemOpeningStock(qint64 itemId)
{
    // The key is narrowed to int for DeleteOpeningStock.
    TdmBLL().DeleteOpeningStock(int(itemId));
}
