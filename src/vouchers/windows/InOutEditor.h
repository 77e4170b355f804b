#pragma once

#include "vouchers/services/InOutVoucher.h"
#include "vouchers/windows/VoucherEditor.h"

#include <vector>

class QGroupBox;
class QLabel;

// "입출금전표": one other receipt or expense: the date, the in/out account item, the related party the
// item asks for, a memo and the payment lines, whose sum is the voucher's amount; beside them the account
// item's last date, month and year totals and the cash on hand.
class TfrmInOutEditor : public TfrmVoucherEditor
{
    Q_OBJECT
public:
    explicit TfrmInOutEditor(QWidget *parent = nullptr);

    // The openers' set-up: the voucher (id 0: a new one dated defaultDate) is read and shown. False (the
    // user told) when it cannot be read.
    bool Open(int id, const QDate &defaultDate);

    void LoadHeader();
    void LoadInOutLine();
    void LoadPayments();
    void RecalcPaymentTotal();
    void RefreshAccountInfo();

    void actSelectInOutAccountExecute();
    void actSelectRefExecute();

    bool SaveVoucher() override;

    const TInOutVoucher &Voucher() const { return m_voucher; }
    int Direction() const { return m_direction; }
    Currency Total() const { return m_total; }
    // What closing asks about: the header, the in/out row or the payment lines differ from what is
    // stored (a new voucher always does).
    bool HoldsChanges() const override;

    TPickBox *eInOutAccount = nullptr;
    TPickBox *eRef = nullptr;
    QLabel *lblRefCaption = nullptr;
    QLabel *lblPayment = nullptr;
    QGroupBox *pnlAccountInfo = nullptr;
    QLabel *lblLastTransact = nullptr;
    QLabel *lblMonthlyTotal = nullptr;
    QLabel *lblYearlyTotal = nullptr;
    QLabel *lblCashOnHand = nullptr;

protected:
    void StartNewVoucher() override;
    void EditMemo() override;
    int CurrentTransactId() const override { return m_voucher.Id; }
    int DefaultPaymentType(TPaymentKind kind) const override;
    void PaymentsChanged(bool card) override;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildFields(QWidget *body);
    void BuildRelatedMenu();
    void ShowRef();
    // The voucher as the window holds it now (the date from its box).
    TInOutVoucher Current() const;
    void TakeSnapshot();
    void ReportReadError(const QString &error);

    TInOutVoucher m_voucher;
    int m_direction = idUndecided;
    Currency m_total;
    TInOutStored m_stored;
    // The payment lines as last loaded or saved, to tell whether they were changed.
    std::vector<TPaymentRow> m_storedPayments;
};

// The openers the voucher dispatch calls for type 50 (right 50 checked first).
void OpenInOutVoucher(int id);
void NewInOutVoucher(int id, const QDate &date);
