/*
 * Report window of the voucher list, with its filter dialog. The window and its report descriptor
 * share one heap int holding the voucher type. The descriptor's EditConditions runs the dialog and
 * writes the chosen type into that int, which TfrmTrsDetail::TrsType exposes. The dialog edits the
 * period, a partner range set only by picking, and the type, and copies its public fields into the
 * widgets each time it is shown. ShowTrsDetail checks the right, starts from today's conditions
 * and returns the window only when Open succeeds.
 */
#include "ledgers/windows/TrsDetail.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "masters/windows/ConditionParts.h"
#include "masters/windows/PickDialogs.h"
#include "services/Permission.h"
#include "windows/DatePicker.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace {

constexpr int Left = 8;

bool EditConditions(TReportConditions &conditions, int &trsType)
{
    // Conditions and the type are copied in, and copied back only when the dialog is accepted; a
    // cancel leaves both as they were.
    TfrmTrsDetailCondition dialog(QApplication::activeWindow());
    dialog.setWindowTitle(QStringLiteral("종합전표현황"));
    dialog.DateFrom = conditions.DateFrom;
    dialog.DateTo = conditions.DateTo;
    dialog.BpFrom = conditions.BpFrom;
    dialog.BpTo = conditions.BpTo;
    dialog.SetTrsType(trsType);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    conditions.DateFrom = dialog.DateFrom;
    conditions.DateTo = dialog.DateTo;
    conditions.BpFrom = dialog.BpFrom;
    conditions.BpTo = dialog.BpTo;
    trsType = dialog.TrsType();
    return true;
}

TReportDescriptor Report(const std::shared_ptr<int> &trsType)
{
    TReportDescriptor report = TrsDetailReport(trsType);
    // The lambda holds its own copy of the shared pointer, so the type lives as long as the
    // descriptor even if the window goes first.
    report.EditConditions = [trsType](TReportConditions &conditions) {
        return EditConditions(conditions, *trsType);
    };
    return report;
}

// A pick that fails on the database tells the user and picks nothing.
bool PickPartner(QLineEdit *edit, TBusiPartRecord &partner)
{
    // Picking into a local keeps partner unchanged when the pick is cancelled or fails.
    TBusiPartRecord picked;
    if (!RunConditionPick([&] { return SelectBusiPart(QString(), QString(), QString(), true, picked); }))
        return false;
    partner = picked;
    edit->setText(partner.ShortName);
    return true;
}

} // namespace

TfrmTrsDetail::TfrmTrsDetail(QWidget *parent)
    : TfrmTrsDetail(std::make_shared<int>(0), parent)
{}

TfrmTrsDetail::TfrmTrsDetail(std::shared_ptr<int> trsType, QWidget *parent)
    : TfrmReport(Report(trsType), parent)
    , m_trsType(std::move(trsType))
{}

TfrmTrsDetailCondition::TfrmTrsDetailCondition(QWidget *parent)
    : QDialog(parent, ConditionDialogFlags)
    , DateFrom(QDate::currentDate())
    , DateTo(QDate::currentDate())
{
    setObjectName(QStringLiteral("TfrmTrsDetailCondition"));
    auto *page = MakeConditionPage(this, PageControl1, 284, 320);
    constexpr TConditionRows rows{Left, 240, 18, 220, 22, Left + 222, 22};
    lblDateFrom = rows.Label(page, QStringLiteral("검색기간"), QStringLiteral("lblDateFrom"), 6);
    MakeConditionDates(page, eDateFrom, eDateTo, QDate::currentDate(), QDate::currentDate(),
                       QRect(Left, 26, 240, 22), 26);
    lblBp = rows.Label(page, QStringLiteral("검색업체"), QStringLiteral("lblBp"), 84);
    eBpFrom = rows.Edit(page, QStringLiteral("eBpFrom"), 104);
    btnFindBpFrom = rows.PickButton(page, QStringLiteral("btnFindBpFrom"), 104);
    eBpTo = rows.Edit(page, QStringLiteral("eBpTo"), 130);
    btnFindBpTo = rows.PickButton(page, QStringLiteral("btnFindBpTo"), 130);
    lblTrsType = rows.Label(page, QStringLiteral("거래구분"), QStringLiteral("lblTrsType"), 162);
    eTrsType = new QComboBox(page);
    eTrsType->setObjectName(QStringLiteral("eTrsType"));
    eTrsType->setGeometry(Left, 182, 240, 22);
    // Each entry's type is stored as item data, which SetTrsType looks up and TrsType reads back.
    for (const TTrsTypeEntry &entry : TrsTypeEntries)
        eTrsType->addItem(QString::fromUtf8(entry.Caption), entry.Type);
    eTrsType->setCurrentIndex(0);

    MakeConditionButtons(this, btnOk, btnCancel, "btnOk", "btnCancel", 284 - Left, 288);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    FollowConditionDates(eDateFrom, eDateTo, DateFrom, DateTo);
    connect(btnFindBpFrom, &QToolButton::clicked, this, &TfrmTrsDetailCondition::btnFindBpFromClick);
    connect(btnFindBpTo, &QToolButton::clicked, this, &TfrmTrsDetailCondition::btnFindBpToClick);
    // Typing text other than the picked name opens the end by zeroing PKId; the name itself is
    // left as it was.
    connect(eBpFrom, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text != BpFrom.ShortName)
            BpFrom.PKId = 0;
    });
    connect(eBpTo, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text != BpTo.ShortName)
            BpTo.PKId = 0;
    });
    for (QWidget *w : std::initializer_list<QWidget *>{eDateFrom, eDateTo, eBpFrom, eBpTo, eTrsType})
        w->installEventFilter(this);
}

void TfrmTrsDetailCondition::SetTrsType(int trsType)
{
    // findData gives -1 for a type not in the list, so the current selection stays.
    const int index = eTrsType->findData(trsType);
    if (index >= 0)
        eTrsType->setCurrentIndex(index);
}

int TfrmTrsDetailCondition::TrsType() const
{
    // With no current entry the type is 0.
    return eTrsType->currentIndex() >= 0 ? eTrsType->currentData().toInt() : 0;
}

void TfrmTrsDetailCondition::btnFindBpFromClick()
{
    // A successful from pick also copies the partner into the to end, so one pick names a single
    // partner.
    if (PickPartner(eBpFrom, BpFrom)) {
        BpTo = BpFrom;
        eBpTo->setText(BpTo.ShortName);
    }
}

void TfrmTrsDetailCondition::btnFindBpToClick()
{
    // Only the to end changes, and a cancelled pick leaves it as it was.
    PickPartner(eBpTo, BpTo);
}

void TfrmTrsDetailCondition::showEvent(QShowEvent *event)
{
    // setText fires the textChanged handlers, which can zero PKId. The partner records are
    // therefore saved first and restored afterwards, and the dates are copied first too.
    const QDate from = DateFrom, to = DateTo;
    const TBusiPartRecord bpFrom = BpFrom, bpTo = BpTo;
    eDateFrom->setDate(from);
    eDateTo->setDate(to);
    eBpFrom->setText(bpFrom.PKId > 0 ? bpFrom.ShortName : QString());
    eBpTo->setText(bpTo.PKId > 0 ? bpTo.ShortName : QString());
    BpFrom = bpFrom;
    BpTo = bpTo;
    eDateFrom->setFocus();
    QDialog::showEvent(event);
}

bool TfrmTrsDetailCondition::eventFilter(QObject *watched, QEvent *event)
{
    if (ConditionKey(this, watched, event, [this] { focusNextChild(); },
                     {{eBpFrom, btnFindBpFrom}, {eBpTo, btnFindBpTo}}))
        return true;
    return QDialog::eventFilter(watched, event);
}

TfrmTrsDetail *ShowTrsDetail()
{
    if (PermissionDenied(TrsDetailCode, false))
        return nullptr;
    auto *form = new TfrmTrsDetail;
    // The new window starts with today's conditions; a failed Open returns nullptr.
    form->Conditions() = TodayConditions();
    return form->Open() ? form : nullptr;
}
