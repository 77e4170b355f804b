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
    bool FieldsChanged() const override;
    void TakeLoadedFields() override;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildFields(QWidget *body);
    void BuildRelatedMenu();
    void ShowRef();
    // The voucher as the window holds it now (the date from its box).
    TInOutVoucher Current() const;
    void ReportReadError(const QString &error);

    // What the save takes from the window besides the payment lines, and the pick boxes as typed.
    struct TEntry
    {
        QDate Date;
        QString Remark;
        int AccountId = 0;
        int RefId = 0;
        QString RefAlias;
        QString RefName;
        Currency NoteAmount;
        QString AccountText;
        QString RefText;
        bool operator==(const TEntry &) const = default;
    };
    TEntry Entry() const;

    TInOutVoucher m_voucher;
    int m_direction = idUndecided;
    Currency m_total;
    TEntry m_loadedEntry;
};

// The openers the voucher dispatch calls for type 50 (right 50 checked first).
void OpenInOutVoucher(int id);
void NewInOutVoucher(int id, const QDate &date);
