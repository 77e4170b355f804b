#pragma once

#include "services/ReportDescriptor.h"

// Header labels shared by the sales and purchase reports.
TReportLabel PeriodReportLabel(const QString &caption);
TReportLabel PartnerReportLabel(const QString &caption, const QString &objectName);
TReportLabel ItemReportLabel(const QString &caption);
TReportLabel InChargeReportLabel(const QString &caption);

// A text without its line breaks: each CR LF pair replaced by the given text.
QString JoinLines(QString text, const QString &with);
