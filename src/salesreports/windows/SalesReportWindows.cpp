/*
 * Helpers shared by the sales report openers: preset conditions that name one partner, and the
 * wiring of the sales filter dialog into a report descriptor.
 */
#include "salesreports/windows/SalesReportWindows.h"

#include "salesreports/windows/SalesCondition.h"
#include "services/BLL.h"

TReportConditions PartnerConditions(int partnerId, const QDate &from, const QDate &to)
{
    TReportConditions conditions = TodayConditions();
    // The period replaces today only when both dates are valid; with one invalid date the
    // conditions stay today to today.
    if (from.isValid() && to.isValid()) {
        conditions.DateFrom = from;
        conditions.DateTo = to;
    }
    conditions.BpFrom.PKId = partnerId;
    // An id of zero or below is stored as given and never loaded; a positive id is loaded through
    // the shared dmBLL when it exists, else through a temporary TdmBLL.
    if (partnerId > 0) {
        if (dmBLL)
            dmBLL->LoadBusiPart(conditions.BpFrom);
        else
            TdmBLL().LoadBusiPart(conditions.BpFrom);
    }
    // Copied after the load, so the to-end gets the loaded record too.
    conditions.BpTo = conditions.BpFrom;
    return conditions;
}

QDate MonthAgo()
{
    // QDate::addMonths clamps to the shorter month's last day: from March 31 it gives the last day
    // of February.
    return QDate::currentDate().addMonths(-1);
}

TReportDescriptor WithSalesDialog(TReportDescriptor report, const TSalesConditionLayout &layout)
{
    const QString caption = report.Title;
    // Layout and caption are captured by value, so the descriptor keeps a working dialog after
    // this function returns.
    report.EditConditions = [layout, caption](TReportConditions &conditions) {
        return EditSalesConditions(layout, caption, conditions);
    };
    return report;
}
