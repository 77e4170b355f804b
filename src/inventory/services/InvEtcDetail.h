#pragma once

#include "services/ReportDescriptor.h"

#include <memory>

// The other stock receipts detail "기타입고명세서" (130101): sale returns ("환입") and purchases of the
// sub-types "기증", "대여", "샘플", "지원", line by line; and its twin, the other stock issues detail
// "기타출고명세서" (150101): purchase returns ("환출") and sales of those sub-types. Day, month and
// running totals in both.

inline constexpr int InvEtcInDetailCode = 130101;
inline constexpr int InvEtcOutDetailCode = 150101;

// The kinds listed, in their fixed order: the return kind, then "기증", "대여", "샘플", "지원".
struct TInvEtcKinds
{
    bool InoutType1 = true;
    bool InoutType2 = false;
    bool InoutType3 = false;
    bool InoutType4 = false;
    bool InoutType5 = false;

    QList<bool> Flags() const { return {InoutType1, InoutType2, InoutType3, InoutType4, InoutType5}; }
    bool Any() const { return Flags().contains(true); }
};

// The five kind names of the receipts (issues false) or of the issues.
QStringList InvEtcKindNames(bool issues);
// The names of the kinds listed, joined by ", ".
QString InvEtcKindsText(bool issues, const TInvEtcKinds &kinds);

// The statement of the lines of the kinds, ordered by date, voucher and movement; empty when no kind is
// listed.
QString InvEtcDetailStatement(bool issues, const TReportConditions &conditions, const TInvEtcKinds &kinds);

// The reports as the frame shows them; the window holds the kinds (the filter dialog is set by it).
TReportDescriptor InvEtcInDetailReport(const std::shared_ptr<TInvEtcKinds> &kinds);
TReportDescriptor InvEtcOutDetailReport(const std::shared_ptr<TInvEtcKinds> &kinds);
