#pragma once

#include "inventory/services/InvEtcDetail.h"
#include "windows/ReportWindow.h"

#include <memory>

// The other stock receipts detail "기타입고명세서" and the other stock issues detail "기타출고명세서" on
// the report frame, each with its own filter dialog.
class TfrmInvEtcInDetail : public TfrmReport
{
    Q_OBJECT
public:
    explicit TfrmInvEtcInDetail(QWidget *parent = nullptr);
    TInvEtcKinds &Kinds() { return *m_kinds; }

protected:
    TfrmInvEtcInDetail(bool issues, std::shared_ptr<TInvEtcKinds> kinds, QWidget *parent);

private:
    std::shared_ptr<TInvEtcKinds> m_kinds;
};

class TfrmInvEtcOutDetail : public TfrmInvEtcInDetail
{
    Q_OBJECT
public:
    explicit TfrmInvEtcOutDetail(QWidget *parent = nullptr);
};

// Rights 130101 and 150101; today to today, the return kind alone, every range open. Each returns the
// window it opened, or nullptr when the right was refused or the first build failed.
TfrmInvEtcInDetail *ShowInvEtcInDetail();
TfrmInvEtcOutDetail *ShowInvEtcOutDetail();
