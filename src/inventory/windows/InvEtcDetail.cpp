/*
 * Builds the other stock receipts and issues detail windows on the report frame and plugs their
 * filter dialog into the report descriptor. Report takes the service's descriptor for the chosen
 * direction and replaces its EditConditions with a lambda that runs EditConditions on a
 * TInvEtcKinds object held by shared pointer. The window keeps the same object in m_kinds, so
 * Kinds() and the next dialog both see what the last accepted dialog ticked. EditConditions fills
 * the dialog from the stored conditions and writes back only after an accepted dialog with at
 * least one kind ticked.
 */
#include "inventory/windows/InvEtcDetail.h"

#include "base/Dialogs.h"
#include "inventory/windows/InvEtcDetailCondition.h"
#include "masters/windows/ConditionParts.h"
#include "services/Permission.h"

#include <QApplication>
#include <QCheckBox>

namespace {

// The filter dialog round trip. Nothing is taken over when no kind is ticked, so the window's
// conditions stay those of the rows it shows.
bool EditConditions(bool issues, const QString &caption, TReportConditions &conditions, TInvEtcKinds &kinds)
{
    // Both dialogs are held through the receipts type; the issues one differs only in its
    // captions.
    std::unique_ptr<TfrmInvEtcInDetailCondition> dialog;
    if (issues)
        dialog = std::make_unique<TfrmInvEtcOutDetailCondition>(QApplication::activeWindow());
    else
        dialog = std::make_unique<TfrmInvEtcInDetailCondition>(QApplication::activeWindow());
    dialog->setWindowTitle(caption);
    dialog->DateFrom = conditions.DateFrom;
    dialog->DateTo = conditions.DateTo;
    dialog->eInoutType1->setChecked(kinds.InoutType1);
    dialog->eInoutType2->setChecked(kinds.InoutType2);
    dialog->eInoutType3->setChecked(kinds.InoutType3);
    dialog->eInoutType4->setChecked(kinds.InoutType4);
    dialog->eInoutType5->setChecked(kinds.InoutType5);
    // The ends as they are stored now.
    dialog->LoadBpFrom(conditions.BpFrom.PKId);
    dialog->LoadBpTo(conditions.BpTo.PKId);
    dialog->LoadItemFrom(conditions.ItemFrom.PKId);
    dialog->LoadItemTo(conditions.ItemTo.PKId);

    // A cancelled dialog returns here, before anything is read back, so conditions and kinds keep
    // their values.
    if (!RunConditionDialog(*dialog, caption))
        return false;
    TInvEtcKinds chosen;
    chosen.InoutType1 = dialog->eInoutType1->isChecked();
    chosen.InoutType2 = dialog->eInoutType2->isChecked();
    chosen.InoutType3 = dialog->eInoutType3->isChecked();
    chosen.InoutType4 = dialog->eInoutType4->isChecked();
    chosen.InoutType5 = dialog->eInoutType5->isChecked();
    if (!chosen.Any()) {
        TDialogs::MessageBox(issues ? QStringLiteral("출고구분이 체크되지 않았습니다.")
                                    : QStringLiteral("입고구분이 체크되지 않았습니다."),
                             caption, TDialogs::Information);
        return false;
    }
    // kinds is the object behind the shared pointer, so the window's Kinds() sees the new ticks at
    // once.
    kinds = chosen;
    conditions.DateFrom = dialog->DateFrom;
    conditions.DateTo = dialog->DateTo;
    conditions.BpFrom = dialog->BpFrom;
    conditions.BpTo = dialog->BpTo;
    conditions.ItemFrom = dialog->ItemFrom;
    conditions.ItemTo = dialog->ItemTo;
    return true;
}

// The lambda captures the shared pointer and a copy of the caption, not the window, so the
// dialog's title and messages match the report's DialogCaption.
TReportDescriptor Report(bool issues, const std::shared_ptr<TInvEtcKinds> &kinds)
{
    TReportDescriptor report = issues ? InvEtcOutDetailReport(kinds) : InvEtcInDetailReport(kinds);
    const QString caption = report.DialogCaption;
    report.EditConditions = [issues, caption, kinds](TReportConditions &conditions) {
        return EditConditions(issues, caption, conditions, *kinds);
    };
    return report;
}

// Returns nullptr when PermissionDenied refuses the code, or when the new window's Open reports
// failure; otherwise the open window.
template<typename Form> Form *Open(int code)
{
    if (PermissionDenied(code, false))
        return nullptr;
    auto *form = new Form;
    return form->Open() ? form : nullptr;
}

} // namespace

TfrmInvEtcInDetail::TfrmInvEtcInDetail(QWidget *parent)
    : TfrmInvEtcInDetail(false, std::make_shared<TInvEtcKinds>(), parent)
{}

// The base class is built before m_kinds, so Report copies kinds into its lambda before the move
// empties the parameter; descriptor and window then share one object.
TfrmInvEtcInDetail::TfrmInvEtcInDetail(bool issues, std::shared_ptr<TInvEtcKinds> kinds, QWidget *parent)
    : TfrmReport(Report(issues, kinds), parent)
    , m_kinds(std::move(kinds))
{}

// The issues window starts from default kinds and passes issues=true, which selects the issues
// report and the issues dialog.
TfrmInvEtcOutDetail::TfrmInvEtcOutDetail(QWidget *parent)
    : TfrmInvEtcInDetail(true, std::make_shared<TInvEtcKinds>(), parent)
{}

TfrmInvEtcInDetail *ShowInvEtcInDetail()
{
    return Open<TfrmInvEtcInDetail>(InvEtcInDetailCode);
}

TfrmInvEtcOutDetail *ShowInvEtcOutDetail()
{
    return Open<TfrmInvEtcOutDetail>(InvEtcOutDetailCode);
}
