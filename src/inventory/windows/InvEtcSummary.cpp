/*
 * Builds the other stock receipts and issues summary windows on the report frame. Each window and
 * its descriptor's EditConditions lambda share one TInvEtcSummaryState, which holds the kind being
 * totalled. Kind starts that state at the first name InvEtcKindNames gives for the direction.
 * EditConditions passes the dates, item ends and kind into the dialog and, after it is accepted,
 * takes them back. The Show functions check the right before building the window.
 */
#include "inventory/windows/InvEtcSummary.h"

#include "base/Dialogs.h"
#include "inventory/services/InvEtcDetail.h"
#include "inventory/windows/InvEtcSummaryCondition.h"
#include "masters/windows/ConditionParts.h"
#include "services/Permission.h"

#include <QApplication>

namespace {

bool EditConditions(bool issues, const QString &caption, TReportConditions &conditions,
                    TInvEtcSummaryState &state)
{
    // Both dialogs are held through the receipts type; the issues one differs only in its caption
    // and kind list.
    std::unique_ptr<TfrmInvEtcInSummaryCondition> dialog;
    if (issues)
        dialog = std::make_unique<TfrmInvEtcOutSummaryCondition>(QApplication::activeWindow());
    else
        dialog = std::make_unique<TfrmInvEtcInSummaryCondition>(QApplication::activeWindow());
    dialog->setWindowTitle(caption);
    dialog->DateFrom = conditions.DateFrom;
    dialog->DateTo = conditions.DateTo;
    dialog->ItemFrom = conditions.ItemFrom;
    dialog->ItemTo = conditions.ItemTo;
    dialog->InoutType = state.InoutType;

    // A cancelled dialog returns here, leaving conditions and the kind unchanged.
    if (!RunConditionDialog(*dialog, caption))
        return false;
    // Unlike the detail filter, an accepted dialog is never refused: dates and item ends are
    // always taken.
    conditions.DateFrom = dialog->DateFrom;
    conditions.DateTo = dialog->DateTo;
    conditions.ItemFrom = dialog->ItemFrom;
    conditions.ItemTo = dialog->ItemTo;
    // The list admits only its own entries.
    if (InvEtcKindNames(issues).contains(dialog->InoutType))
        state.InoutType = dialog->InoutType;
    return true;
}

// Returns nullptr when PermissionDenied refuses the code, or when the new window's Open reports
// failure.
template<typename Form> Form *Open(int code)
{
    if (PermissionDenied(code, false))
        return nullptr;
    auto *form = new Form;
    return form->Open() ? form : nullptr;
}

// first() is taken, so InvEtcKindNames must not return an empty list.
std::shared_ptr<TInvEtcSummaryState> Kind(bool issues)
{
    auto state = std::make_shared<TInvEtcSummaryState>();
    state->InoutType = InvEtcKindNames(issues).first();
    return state;
}

TReportDescriptor Report(bool issues, const std::shared_ptr<TInvEtcSummaryState> &state)
{
    TReportDescriptor report = issues ? InvEtcOutSummaryReport(state) : InvEtcInSummaryReport(state);
    const QString caption = report.DialogCaption;
    report.EditConditions = [issues, caption, state](TReportConditions &conditions) {
        return EditConditions(issues, caption, conditions, *state);
    };
    return report;
}

} // namespace

TfrmInvEtcInSummary::TfrmInvEtcInSummary(QWidget *parent)
    : TfrmInvEtcInSummary(false, Kind(false), parent)
{}

// The base class is built before m_state, so Report copies the pointer into its lambda before the
// move; descriptor and window share one state.
TfrmInvEtcInSummary::TfrmInvEtcInSummary(bool issues, std::shared_ptr<TInvEtcSummaryState> state,
                                         QWidget *parent)
    : TfrmReport(Report(issues, state), parent)
    , m_state(std::move(state))
{}

TfrmInvEtcOutSummary::TfrmInvEtcOutSummary(QWidget *parent)
    : TfrmInvEtcInSummary(true, Kind(true), parent)
{}

TfrmInvEtcInSummary *ShowInvEtcInSummary()
{
    return Open<TfrmInvEtcInSummary>(InvEtcInSummaryCode);
}

TfrmInvEtcOutSummary *ShowInvEtcOutSummary()
{
    return Open<TfrmInvEtcOutSummary>(InvEtcOutSummaryCode);
}
