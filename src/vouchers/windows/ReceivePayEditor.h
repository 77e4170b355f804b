#pragma once

#include "vouchers/services/ReceiptPaymentVoucher.h"
#include "vouchers/windows/VoucherEditor.h"

#include <QStyle>

class QFrame;
class QLabel;
class QLineEdit;

// What sets the receipt and the payment window apart: their texts and the names of their controls.
struct TReceivePayTexts
{
    int TransactType = ReceiptVoucherType;
    QString Title;                                       // "수금전표"
    QString Header;                                      // "외상대 수금"
    QStyle::StandardPixmap Icon = QStyle::SP_ArrowRight; // beside the header, as on the tool bar
    int HelpTopic = 0;
    QString BasicHint;   // hint of "기본정보"
    QString DateCaption; // "수금한 날짜"
    QString PartnerCaption;
    QString InChargeCaption;
    QString DiscountCaption;
    QString PanelCaption; // "수금하는 업체는..."
    QString BalanceCaption;
    bool BalanceFirst = true; // the balance and credit rows above phone and last transaction
    QString RelatedHint;
    QString PartnerName; // "Customer" or "Supplier": eCustomer, btnFindCustomer, lblCustomerInfo...
    QString PickTitle;   // title of the partner pick
    QString PickFilter;  // its filter
    QString InChargePickTitle;
    // The partner's report links: recent detail, summary, recent trade, ledger.
    struct TLink
    {
        QString Caption;
        QString Name;
        int Code = 0;
        bool Period = false; // from one month before today to today
    };
    TLink Links[4];
};

// The receipt voucher and the payment voucher: a date, the partner, the employee in charge, a memo, the
// payment lines and a discount, with the partner's phone, last transaction, credit limit and balance as
// it will be after the save. The two windows are twins; TfrmReceiveEditor and TfrmPayEditor state
// their texts.
class TfrmReceivePayEditor : public TfrmVoucherEditor
{
    Q_OBJECT
public:
    // The openers' set-up: the voucher (id 0: a new one dated defaultDate) is read and shown. False (the
    // user told) when it cannot be read.
    bool Open(int id, const QDate &defaultDate);

    void LoadHeader();
    void LoadPayments();
    void RecalcPaymentTotal();
    void RecalcCardFee();
    // The panel read afresh; a failed read is told, and what it could not read shows nothing.
    void ShowPartnerInfo();
    // The balance read again and shown; a failed read shows none (never the figure of before or of another
    // partner) and gives its message.
    QString ShowPartnerBalance();
    void actSelectPartnerExecute();
    void actSelectInChargeExecute();

    bool SaveVoucher() override;

    const TReceivePayHeader &Header() const { return m_header; }
    Currency PaymentTotal() const { return m_paymentTotal; }
    Currency CardFee() const { return m_cardFee; }
    // The balance shown in the partner panel.
    Currency ShownBalance() const { return m_shownBalance; }

    TPickBox *ePartner = nullptr;
    TPickBox *eInCharge = nullptr;
    QLineEdit *eDiscount = nullptr;
    QLabel *lblPayment = nullptr;
    QLabel *lblInfoTotalCredit = nullptr;
    QLabel *lblInfoCreditLimit = nullptr;
    QLabel *lblInfoPhone = nullptr;
    QLabel *lblInfoLastTransact = nullptr;
    QFrame *pnlPartnerInfo = nullptr;

protected:
    TfrmReceivePayEditor(const TReceivePayTexts &texts, QWidget *parent);

    void StartNewVoucher() override;
    void EditMemo() override;
    int CurrentTransactId() const override { return m_header.Id; }
    int PaymentPartnerId() const override;
    int DefaultPaymentType(TPaymentKind kind) const override;
    void PaymentsChanged(bool card) override;
    bool FieldsChanged() const override;
    void TakeLoadedFields() override;

private:
    QWidget *BuildBasics(QWidget *body);
    void BuildPartnerPanel(QWidget *body);
    void BuildPayments(QWidget *body);
    void BuildRelatedMenu();
    void ShowError(const QString &lead, const QString &message) const;
    // The header as the boxes show it.
    TReceivePayHeader CollectHeader() const;
    // The discount box read as a number, 0 when it is none; false (the user told) when it is too large.
    bool ReadDiscount(Currency &discount);

    // What the save takes from the window besides the payment lines.
    struct TEntry
    {
        TReceivePayHeader Header;
        QString Discount;
        bool operator==(const TEntry &other) const;
    };
    TEntry Entry() const;

    TReceivePayTexts m_texts;
    TReceivePayHeader m_header;
    Currency m_paymentTotal;
    Currency m_cardFee;
    Currency m_effectAtLoad;
    Currency m_shownBalance;
    // The partner whose balance already holds the stored voucher's effect.
    int m_storedPartnerId = 0;
    TEntry m_loadedEntry;
};
