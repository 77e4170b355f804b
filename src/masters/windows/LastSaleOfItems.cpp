/*
 * Makes the last-sale variant of the price list. The constructor passes the object name, caption,
 * layout section, default fields, captions and widths, then adds the customer label, and the two
 * overrides supply the customer's short name and the sale query. ShowLastSaleOfItems opens a fresh
 * window on each call.
 */
#include "masters/windows/LastSaleOfItems.h"

#include "masters/services/LastSalePrices.h"

#include <QLabel>

TfrmLastSaleOfItems::TfrmLastSaleOfItems(QWidget *parent)
    : TfrmLastPricesOfItems(QStringLiteral("frmLastSaleOfItems"), QStringLiteral("상품별 최종매출 내역"),
                            QStringLiteral("상품별최종매출내역"),
                            {QStringLiteral("ItemName"), QStringLiteral("SubItemName"),
                             QStringLiteral("TransactDate"), QStringLiteral("Price"),
                             QStringLiteral("Quantity")},
                            {QStringLiteral("품목명"), QStringLiteral("규격"), QStringLiteral("최종일자"),
                             QStringLiteral("최종단가"), QStringLiteral("최종수량")},
                            // The date column is wide enough for "yyyy-mm-dd" in the grid's font.
                            {128, 128, 76, 64, 64}, parent)
{
    // AddPartnerLabel runs here so that Open can write the customer's name into it.
    lblCustomer = AddPartnerLabel(QStringLiteral("매출처:"), QStringLiteral("lblCustomer"));
}

TfrmLastSaleOfItems::~TfrmLastSaleOfItems() = default;

QString TfrmLastSaleOfItems::PartnerName(int customerId) const
{
    return CustomerShortName(customerId);
}

QString TfrmLastSaleOfItems::Statement(int customerId) const
{
    return LastSaleOfItemsStatement(customerId);
}

void ShowLastSaleOfItems(int customerId)
{
    // Parentless and freed by itself on close; Open reads before show, so the layout is restored
    // on the first show with the rows already loaded.
    auto *window = new TfrmLastSaleOfItems;
    window->Open(customerId);
    window->show();
}
