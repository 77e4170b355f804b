#pragma once

#include "ledgers/services/BpLedger.h"
#include "ledgers/services/PartnerLedger.h"
#include "ledgers/windows/PartnerLedgerCondition.h"
#include "windows/ReportWindow.h"

#include <QDate>

#include <functional>
#include <memory>

class QLabel;

// What sets one one-partner ledger window apart: its empty-state message, its print guard and its filter
// dialog.
struct TLedgerWindowTexts
{
    QString NoPartner;    // "매출처를 선택하세요."
    QString Guard;        // "선택된 매출처가 없습니다."
    QString GuardCaption; // "매출처원장(A)"
    TfrmPartnerLedgerCondition::TNames Names;
    // The filter dialog and the sort refusal are captioned with the whole window caption; the printout,
    // as every report's, with the report's name.
    bool WholeCaption = false;
};

// A one-partner ledger on the report frame. Without a partner it shows an empty grid with a message over
// it, and print and preview refuse.
class TfrmPartnerLedger : public TfrmReport
{
    Q_OBJECT
public:
    QLabel *OnViewMsg = nullptr;

protected:
    TfrmPartnerLedger(TReportDescriptor descriptor, const TLedgerWindowTexts &texts, QWidget *parent);
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The ledger's one partner names its PDF file with the report.
    QString PrintSubject() const override;

private:
    using THook = std::shared_ptr<std::function<void(bool)>>;
    TfrmPartnerLedger(TReportDescriptor descriptor, const TLedgerWindowTexts &texts, QWidget *parent,
                      const THook &emptyHook);
    void FormResize();
    // Print and preview need a partner.
    void PrintChecked(bool preview);

    TLedgerWindowTexts m_texts;
};

class TfrmCustomerLedger : public TfrmPartnerLedger
{
    Q_OBJECT
public:
    explicit TfrmCustomerLedger(QWidget *parent = nullptr);
};

class TfrmSupplierLedger : public TfrmPartnerLedger
{
    Q_OBJECT
public:
    explicit TfrmSupplierLedger(QWidget *parent = nullptr);
};

// The business-partner ledger; its detail switch shows or hides the eleven detail columns on every
// build, whatever the stored layout says.
class TfrmBpLedger : public TfrmPartnerLedger
{
    Q_OBJECT
public:
    explicit TfrmBpLedger(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ShowDetailColumns();
};

// Each opener checks the right, then returns the window it opened, or nullptr when the right was
// refused or the first build failed. Without a partner the window opens empty.
TfrmCustomerLedger *ShowCustomerLedger();
TfrmCustomerLedger *ShowCustomerLedgerForPartner(int partnerId);
TfrmCustomerLedger *ShowCustomerLedgerForPartnerPeriod(int partnerId, const QDate &from, const QDate &to);
TfrmSupplierLedger *ShowSupplierLedger();
TfrmSupplierLedger *ShowSupplierLedgerForPartner(int partnerId);
TfrmSupplierLedger *ShowSupplierLedgerForPartnerPeriod(int partnerId, const QDate &from, const QDate &to);
TfrmBpLedger *ShowBpLedger();
