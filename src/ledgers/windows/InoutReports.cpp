/*
 * Builds the two expense and income report windows on the shared report window and opens them
 * after a rights check. Each window and its descriptor's callbacks share one TInoutConditions
 * through a shared_ptr, so the condition dialog edits the same values the window queries with. The
 * summary's row tracking opens the detail for the tracked item and the summary's current period.
 */
#include "ledgers/windows/InoutReports.h"

#include "ledgers/windows/InoutCondition.h"
#include "services/BLL.h"
#include "services/Permission.h"

namespace {

TReportDescriptor DetailReport(const std::shared_ptr<TInoutConditions> &inout)
{
    TReportDescriptor report = InoutDetailReport(inout);
    const QString caption = report.Title;
    // The caption is copied once, at build time; the dialog writes straight into the shared inout
    // that the window also holds.
    report.EditConditions = [caption, inout](TReportConditions &conditions) {
        return EditInoutConditions(caption, conditions, *inout, true);
    };
    return report;
}

// owner is still null while the descriptor is built; the summary's constructor fills it with the
// window once the base exists, before any row can be tracked.
TReportDescriptor SummaryReport(const std::shared_ptr<TInoutConditions> &inout,
                                const std::shared_ptr<TfrmReport *> &owner)
{
    TReportDescriptor report = InoutSummaryReport(inout);
    const QString caption = report.Title;
    report.EditConditions = [caption, inout](TReportConditions &conditions) {
        return EditInoutConditions(caption, conditions, *inout, false);
    };
    // The period of the summary goes along; subtotal rows name no item.
    report.Track = [owner](const TReportTable &table, int row) {
        // Negative rows, and rows whose PKID is null or below 1, open nothing.
        if (row < 0)
            return;
        const int field = table.FieldIndex(QStringLiteral("PKID"));
        if (table.IsNull(row, field) || table.Integer(row, field) < 1)
            return;
        const TReportConditions &conditions = (*owner)->Conditions();
        ShowInoutDetailForInOutAccountPeriod(int(table.Integer(row, field)), conditions.DateFrom,
                                             conditions.DateTo);
    };
    return report;
}

TReportConditions Period(const QDate &from, const QDate &to)
{
    TReportConditions conditions = TodayConditions();
    // Both dates must be valid; one valid date alone keeps today's conditions.
    if (from.isValid() && to.isValid()) {
        conditions.DateFrom = from;
        conditions.DateTo = to;
    }
    return conditions;
}

} // namespace

// The conditions are created here so that the descriptor and m_inout get the same object.
TfrmInoutDetail::TfrmInoutDetail(QWidget *parent)
    : TfrmInoutDetail(std::make_shared<TInoutConditions>(), parent)
{}

TfrmInoutDetail::TfrmInoutDetail(std::shared_ptr<TInoutConditions> inout, QWidget *parent)
    : TfrmReport(DetailReport(inout), parent)
    , m_inout(std::move(inout))
{}

TfrmInoutSummary::TfrmInoutSummary(QWidget *parent)
    : TfrmInoutSummary(std::make_shared<TInoutConditions>(), std::make_shared<TfrmReport *>(nullptr), parent)
{}

TfrmInoutSummary::TfrmInoutSummary(std::shared_ptr<TInoutConditions> inout,
                                   std::shared_ptr<TfrmReport *> owner, QWidget *parent)
    : TfrmReport(SummaryReport(inout, owner), parent)
    , m_inout(std::move(inout))
{
    *owner = this;
}

TfrmInoutDetail *ShowInoutDetail()
{
    return ShowInoutDetailForInOutAccountPeriod(0, QDate(), QDate());
}

TfrmInoutDetail *ShowInoutDetailForInOutAccountPeriod(int accountId, const QDate &from, const QDate &to)
{
    if (PermissionDenied(InoutDetailCode, false))
        return nullptr;
    auto *form = new TfrmInoutDetail;
    form->Conditions() = Period(from, to);
    // Both ends get the same account, narrowing the range to that one item; its kind is copied
    // only when the load succeeded, otherwise the ends hold just the id.
    if (accountId > 0) {
        TInOutAccount account;
        account.PKId = accountId;
        // With no shared dmBLL a temporary TdmBLL does the load.
        const bool loaded = dmBLL ? dmBLL->LoadInOutAccount(account) : TdmBLL().LoadInOutAccount(account);
        form->Inout().InoutAccountFrom = account;
        form->Inout().InoutAccountTo = account;
        if (loaded)
            form->Inout().Acct = account.Acct;
    }
    return form->Open() ? form : nullptr;
}

TfrmInoutSummary *ShowInoutSummary()
{
    return ShowInoutSummaryForPeriod(QDate(), QDate());
}

TfrmInoutSummary *ShowInoutSummaryForPeriod(const QDate &from, const QDate &to)
{
    if (PermissionDenied(InoutSummaryCode, false))
        return nullptr;
    auto *form = new TfrmInoutSummary;
    form->Conditions() = Period(from, to);
    return form->Open() ? form : nullptr;
}
