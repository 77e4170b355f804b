/*
 * Sets up the opening-stock grid for items on the shared TfrmOpeningGrid. Spec describes the
 * grid's seven columns, and Values turns each TOpeningStockRow into seven values in that same
 * column order. The three overrides create missing rows, read all rows, and post one edited row to
 * the OpeningStock service and show it as stored.
 */
#include "masters/windows/ItemTransfer.h"

#include "masters/services/OpeningStock.h"
#include "services/Permission.h"

#include <QApplication>

namespace {

// Positions in a row's values as Values orders them and Spec lists the columns: date, quantity and
// price at 4, 5 and 6.
enum { ColDate = 4, ColQuantity = 5, ColPrice = 6 };

TOpeningGridSpec Spec()
{
    TOpeningGridSpec spec;
    spec.Caption = QStringLiteral("상품재고이월처리");
    spec.FindPrompt = QStringLiteral("찾을 상품이름을 입력하세요");
    spec.Columns = {
        {QStringLiteral("Alias"), QStringLiteral("상품코드"), 12, TOpeningColumn::Lookup},
        {QStringLiteral("ItemName"), QStringLiteral("품목명"), 30, TOpeningColumn::Lookup},
        {QStringLiteral("SubItemName"), QStringLiteral("규격"), 30, TOpeningColumn::Lookup},
        {QStringLiteral("shortname"), QStringLiteral("상세규격"), 30, TOpeningColumn::Lookup},
        {QStringLiteral("transactdate"), QStringLiteral("이월일자"), 10, TOpeningColumn::Date},
        {QStringLiteral("quantityin"), QStringLiteral("이월수량"), 10, TOpeningColumn::Number},
        {QStringLiteral("unitprice"), QStringLiteral("이월단가"), 10, TOpeningColumn::Number},
    };
    spec.DefaultWidths = {64, 120, 120, 96, 64, 64};
    spec.EscCancelsEdit = true;
    return spec;
}

// The order must match Spec's columns and the Col indices, since PostRow reads the edited values
// by those positions.
QVariantList Values(const TOpeningStockRow &row)
{
    return {row.Alias,
            row.ItemName,
            row.SubItemName,
            row.ShortName,
            row.TransactDate,
            QVariant::fromValue(row.QuantityIn),
            QVariant::fromValue(row.UnitPrice)};
}

} // namespace

TfrmItemTransfer::TfrmItemTransfer(QWidget *parent)
    : TfrmOpeningGrid(Spec(), parent)
{
    setObjectName(QStringLiteral("frmItemTransfer"));
}

void TfrmItemTransfer::CreateMissingRows(const QDate &today)
{
    CreateMissingOpeningStock(today);
}

QList<TOpeningGridRow> TfrmItemTransfer::ReadRows()
{
    QList<TOpeningGridRow> rows;
    for (const TOpeningStockRow &row : ReadOpeningStock())
        rows.append({row.PKId, Values(row)});
    return rows;
}

QVariantList TfrmItemTransfer::PostRow(qint64 key, const QVariantList &values)
{
    // Only the date, quantity and price are taken from the edited row; the grid gets back the
    // values of the row as PostOpeningStock returns it.
    return Values(PostOpeningStock(key, values.at(ColDate).toString(),
                                   values.at(ColQuantity).value<Currency>(),
                                   values.at(ColPrice).value<Currency>()));
}

void ShowItemTransfer()
{
    // A denied right ends here without opening anything.
    if (PermissionDenied(4101))
        return;
    TfrmItemTransfer window(QApplication::activeWindow());
    // The window is shown modally only when Prepare succeeds, and as a local it is destroyed on
    // return.
    if (window.Prepare())
        window.exec();
}
