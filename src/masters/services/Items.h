#pragma once

#include <QString>
#include <QStringList>

class TRecordSet;

// The item editor's working modes.
enum class TItemMode {
    Edit = 0,       // the current row
    NewArticle = 1, // "품목추가"
    NewSpec = 2     // "규격추가": a further 규격 of the current row's article
};

// The VAT treatments of an item, by their stored code 0 to 2.
const QStringList &IncludeTaxNames();
// The name of a stored code; empty for a code outside 0 to 2.
QString IncludeTaxName(int code);
// A new article has none.
inline constexpr int DefaultIncludeTax = 2;

// A number field's text read by ParseFigure as typed; false (value 0) for anything else, empty and a
// number beyond the limit of figures included.
bool ReadNumber(const QString &text, double &value);

// What the item editor writes: the texts as typed, the numbers as their fields' texts, the VAT code kept
// with its field. InStock and autoasm are never written here.
struct TItemFields
{
    QString Barcode;
    QString Alias;
    QString ItemName;
    QString SubItemName;
    QString ShortName;
    QString PurchasePriceText;
    QString WholesalePriceText;
    QString RetailPriceText;
    int IncludeTax = DefaultIncludeTax;
    QString StockUnit;
    QString OptimalStockText;
};

// Whether another item than the one with this key (0: none) has the same name, 규격 and detail.
bool ItemNameTaken(const QString &itemName, const QString &subItemName, const QString &shortName,
                   qint64 exceptKey);

// Appends a new item (it becomes the current row) or writes the current one, and returns its key. When an
// existing item is written with a renameFrom other than its new name, every item of the database whose
// name is exactly renameFrom takes the new name in the same transaction, and the loaded rows are read
// again. Throws EDatabaseError with nothing written.
qint64 SaveItem(TRecordSet &records, bool append, const TItemFields &fields,
                const QString &renameFrom = QString());
QString ArticleRenameStatement(const QString &from, const QString &to);

// The article names of every loaded item, without the current row's unless a new article is entered.
QStringList ArticleNameList(const TRecordSet &records, TItemMode mode);
// The 규격 values of the loaded items with the current row's code (none when a new article is
// entered: the items without a code), without the current row's own when it is edited.
QStringList SubItemNameList(const TRecordSet &records, TItemMode mode);
// Whether the list holds the text, letters compared without regard to case.
bool ListHolds(const QStringList &list, const QString &text);

// The warning before an item is deleted, naming the current row.
QString ItemDeleteMessage(const QString &alias, const QString &itemName, const QString &subItemName,
                          const QString &shortName);
// Removes the item's opening stock; part of every deletion of an item.
void DeleteItemOpeningStock(qint64 itemId);
// Deletes the current item with its opening stock, in one transaction. Voucher movements, prices and
// bills of materials keep its id.
void DeleteItemRecord(TRecordSet &records);
