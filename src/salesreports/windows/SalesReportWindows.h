#pragma once

#include "services/Permission.h"
#include "services/ReportConditions.h"
#include "services/ReportDescriptor.h"

#include <QDate>

// What the openers of the sales and purchase reports share.

struct TSalesConditionLayout;

// The conditions of a preset opener: the partner (loaded by id; an id without a row stays with an empty
// code) as both ends of the partner range, the period or today to today.
TReportConditions PartnerConditions(int partnerId, const QDate &from = QDate(), const QDate &to = QDate());
// The same day one month before today (the month's last day when that month is shorter).
QDate MonthAgo();

// The report with the sales filter dialog of the layout, captioned with the report's title.
TReportDescriptor WithSalesDialog(TReportDescriptor report, const TSalesConditionLayout &layout);

// The opener's part after the right check: the window built, preset and opened.
template<typename Form> Form *OpenReport(int code, const TReportConditions &conditions)
{
    if (PermissionDenied(code, false))
        return nullptr;
    auto *form = new Form;
    form->Conditions() = conditions;
    return form->Open() ? form : nullptr;
}
