/*
 * Builds the header labels that the sales and purchase reports share. Each label pairs a caption
 * and an object name with the text shown when no filter is set. It also holds a function that
 * renders the conditions through PeriodLabel, PartnerLabel, ItemLabel or InChargeLabel.
 */
#include "salesreports/services/SalesLabels.h"

TReportLabel PeriodReportLabel(const QString &caption)
{
    return {caption, QStringLiteral("lblDate"), QStringLiteral("(전체기간)"), &PeriodLabel};
}

TReportLabel PartnerReportLabel(const QString &caption, const QString &objectName)
{
    // One copy of the text serves both as the label's empty value and as the fallback captured for
    // PartnerLabel, so the two always read the same.
    const QString all = QStringLiteral("(전체업체)");
    return {caption, objectName, all, [all](const TReportConditions &c) { return PartnerLabel(c, all); }};
}

TReportLabel ItemReportLabel(const QString &caption)
{
    const QString all = QStringLiteral("(전체상품)");
    return {caption, QStringLiteral("lblItem"), all,
            [all](const TReportConditions &c) { return ItemLabel(c, all); }};
}

TReportLabel InChargeReportLabel(const QString &caption)
{
    const QString all = QStringLiteral("(전체사원)");
    return {caption, QStringLiteral("lblIncharge"), all,
            [all](const TReportConditions &c) { return InChargeLabel(c, all); }};
}

// The text is taken by value, so the replace changes only this copy; a lone CR or LF is left as it
// is.
QString JoinLines(QString text, const QString &with)
{
    return text.replace(QStringLiteral("\r\n"), with);
}
