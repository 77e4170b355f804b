#pragma once

#include "data/Records.h"

#include <QDate>
#include <QString>

// The conditions of a report window, copied whole to and from its filter dialog. A range end whose PKId is
// 0 or less is open.
struct TReportConditions
{
    QDate DateFrom;
    QDate DateTo;
    TItemRecord ItemFrom;
    TItemRecord ItemTo;
    TEmployee InChargeFrom;
    TEmployee InChargeTo;
    TBusiPartRecord BpFrom;
    TBusiPartRecord BpTo;
};

// Today to today, every range open.
TReportConditions TodayConditions();

// What the conditions are tested on; an empty name leaves that condition out.
struct TConditionColumns
{
    QString Date;     // the date column, "a.transactdate"
    QString Item;     // the alias of the item table, "c"
    QString InCharge; // the employee code column, "d.alias"
    QString Partner;  // the partner code column, "e.alias"
};

// The conditions as the tail of a where clause: pieces "and (...) ", every value quoted as an SQL string.
// Items compare by alias, item name, spec and detail spec in that order, a NULL counting as empty text.
QString MakeConditionSql(const TReportConditions &conditions, const TConditionColumns &columns);

// The texts of the header panel's value labels: "%s  부터  %s  까지" of the two ends, or the "all" text
// when both ends of a range are open.
QString RangeText(const QString &from, const QString &to);
QString PeriodLabel(const TReportConditions &conditions);
// Each end as item name and spec (and detail spec when asked) joined by ", ".
QString ItemLabel(const TReportConditions &conditions, const QString &allText, bool withDetail = false);
QString InChargeLabel(const TReportConditions &conditions, const QString &allText);
QString PartnerLabel(const TReportConditions &conditions, const QString &allText);
