/*
 * Puts the receivable and payable summaries on the report frame with their condition dialogs, and
 * lets tracking a row open the receipt or payment detail for that partner. The descriptor has to
 * exist before the window does. Each window's constructor therefore first gets a shared holder of
 * a null TfrmReport pointer, builds the descriptor with a tracking lambda that captures the
 * holder, and stores this in the holder once the base is constructed. The lambda reads the
 * window's conditions only when a row is tracked, so it uses the period shown at that moment.
 */
#include "salesreports/windows/BalanceSummary.h"

#include "salesreports/services/BalanceSummary.h"
#include "salesreports/windows/ReceivePayDetail.h"
#include "salesreports/windows/SalesCondition.h"
#include "salesreports/windows/SalesReportWindows.h"

namespace {

// A picked partner is replaced only by another pick; typing does not remove it.
const TSalesConditionLayout ReceivableLayout{QStringLiteral("TfrmReceivableSummaryCondition"),
                                             320,
                                             QStringLiteral("Customer"),
                                             CustomerFilter,
                                             false,
                                             false,
                                             false};
// Same shape as the receivable layout, but with supplier edits and the supplier filter.
const TSalesConditionLayout DebtLayout{QStringLiteral("TfrmDebtSummaryCondition"),
                                       320,
                                       QStringLiteral("Supplier"),
                                       SupplierFilter,
                                       false,
                                       false,
                                       false};

// Tracking opens the detail for the summary's own period, read from the window when it runs.
TReportDescriptor Receivable(const std::shared_ptr<TfrmReport *> &self)
{
    // The detail gets the summary's current From and To dates, not the month-long period that
    // ShowReceiveDetailForPartner would use.
    return WithSalesDialog(ReceivableSummaryReport([self](int partnerId) {
                               // *self is set at the end of construction, before any row can be
                               // tracked; the reference is used at once, before the detail window
                               // opens.
                               const TReportConditions &c = (*self)->Conditions();
                               ShowReceiveDetailForPartnerPeriod(partnerId, c.DateFrom, c.DateTo);
                           }),
                           ReceivableLayout);
}

TReportDescriptor Debt(const std::shared_ptr<TfrmReport *> &self)
{
    return WithSalesDialog(DebtSummaryReport([self](int partnerId) {
                               const TReportConditions &c = (*self)->Conditions();
                               ShowPayDetailForPartnerPeriod(partnerId, c.DateFrom, c.DateTo);
                           }),
                           DebtLayout);
}

} // namespace

// Delegates with a fresh holder so that the descriptor's lambda and the window share it.
TfrmReceivableSummary::TfrmReceivableSummary(QWidget *parent)
    : TfrmReceivableSummary(std::make_shared<TfrmReport *>(nullptr), parent)
{}

// The base constructor runs while the holder is still null; only afterwards is it pointed at this
// window.
TfrmReceivableSummary::TfrmReceivableSummary(std::shared_ptr<TfrmReport *> self, QWidget *parent)
    : TfrmReport(Receivable(self), parent)
{
    *self = this;
}

TfrmDebtSummary::TfrmDebtSummary(QWidget *parent)
    : TfrmDebtSummary(std::make_shared<TfrmReport *>(nullptr), parent)
{}

TfrmDebtSummary::TfrmDebtSummary(std::shared_ptr<TfrmReport *> self, QWidget *parent)
    : TfrmReport(Debt(self), parent)
{
    *self = this;
}

TfrmReceivableSummary *ShowReceivableSummary()
{
    return OpenReport<TfrmReceivableSummary>(ReceivableSummaryCode, TodayConditions());
}

TfrmReceivableSummary *ShowReceivableSummaryForPartner(int partnerId)
{
    return OpenReport<TfrmReceivableSummary>(ReceivableSummaryCode,
                                             PartnerConditions(partnerId, MonthAgo(), QDate::currentDate()));
}

TfrmDebtSummary *ShowDebtSummary()
{
    return OpenReport<TfrmDebtSummary>(DebtSummaryCode, TodayConditions());
}

TfrmDebtSummary *ShowDebtSummaryForPartner(int partnerId)
{
    return OpenReport<TfrmDebtSummary>(DebtSummaryCode,
                                       PartnerConditions(partnerId, MonthAgo(), QDate::currentDate()));
}
