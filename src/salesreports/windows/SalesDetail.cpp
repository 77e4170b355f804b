/*
 * Builds the sales and purchase detail windows on the shared report frame, each with the sales
 * filter dialog of its layout, and the six openers that preset them. Every opener goes through
 * OpenDetail, which first removes the item-only key under the window's title from the custom ini
 * file and then hands the right code and the preset conditions to OpenReport. The two layouts
 * differ only in form class, partner edits, pick filter and the partner-change rule; both show the
 * item and employee ranges at height 360.
 */
#include "salesreports/windows/SalesDetail.h"

#include "base/IniFile.h"
#include "salesreports/services/SalesDetail.h"
#include "salesreports/windows/SalesCondition.h"
#include "salesreports/windows/SalesReportWindows.h"

namespace {

// Fields in declaration order: form class, height, partner edit name, pick filter, partner-change
// rule, items, employees.
const TSalesConditionLayout SaleLayout{QStringLiteral("TfrmSaleDetailCondition"),
                                       360,
                                       QStringLiteral("Customer"),
                                       CustomerFilter,
                                       true,
                                       true,
                                       true};
// Supplier edits and filter, with the partner-change rule off, so typing over a picked supplier
// leaves that end as it was.
const TSalesConditionLayout PurchaseLayout{QStringLiteral("TfrmPurchaseDetailCondition"),
                                           360,
                                           QStringLiteral("Supplier"),
                                           SupplierFilter,
                                           false,
                                           true,
                                           true};

// The item-only switch starts off in every window, whatever an earlier one left.
template<typename Form> Form *OpenDetail(int code, const QString &title, const TReportConditions &conditions)
{
    {
        // The inner block ends the ini object only after UpdateFile has written the file, so the
        // key is gone before the window is built.
        TIniFile ini(CustomIniFile());
        ini.DeleteKey(title, ShowItemOnlyKey);
        ini.UpdateFile();
    }
    // The right is checked only inside OpenReport, so a refused right still clears the key.
    return OpenReport<Form>(code, conditions);
}

} // namespace

TfrmSaleDetail::TfrmSaleDetail(QWidget *parent)
    : TfrmReport(WithSalesDialog(SaleDetailReport(), SaleLayout), parent)
{}

TfrmPurchaseDetail::TfrmPurchaseDetail(QWidget *parent)
    : TfrmReport(WithSalesDialog(PurchaseDetailReport(), PurchaseLayout), parent)
{}

TfrmSaleDetail *ShowSaleDetail()
{
    // Today to today with every range open.
    return OpenDetail<TfrmSaleDetail>(SaleDetailCode, QStringLiteral("매출명세서"), TodayConditions());
}

TfrmSaleDetail *ShowSaleDetailForPartner(int partnerId)
{
    // The partner fills both ends of its range; the period stays today to today.
    return OpenDetail<TfrmSaleDetail>(SaleDetailCode, QStringLiteral("매출명세서"),
                                      PartnerConditions(partnerId));
}

TfrmSaleDetail *ShowSaleDetailForPartnerPeriod(int partnerId, const QDate &from, const QDate &to)
{
    // PartnerConditions takes this period only when both dates are valid; with either one invalid
    // the window opens on today.
    return OpenDetail<TfrmSaleDetail>(SaleDetailCode, QStringLiteral("매출명세서"),
                                      PartnerConditions(partnerId, from, to));
}

TfrmPurchaseDetail *ShowPurchaseDetail()
{
    return OpenDetail<TfrmPurchaseDetail>(PurchaseDetailCode, QStringLiteral("매입명세서"),
                                          TodayConditions());
}

TfrmPurchaseDetail *ShowPurchaseDetailForPartner(int partnerId)
{
    return OpenDetail<TfrmPurchaseDetail>(PurchaseDetailCode, QStringLiteral("매입명세서"),
                                          PartnerConditions(partnerId));
}

TfrmPurchaseDetail *ShowPurchaseDetailForPartnerPeriod(int partnerId, const QDate &from, const QDate &to)
{
    return OpenDetail<TfrmPurchaseDetail>(PurchaseDetailCode, QStringLiteral("매입명세서"),
                                          PartnerConditions(partnerId, from, to));
}
