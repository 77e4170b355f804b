#pragma once

#include "base/Currency.h"
#include "vouchers/services/PaymentLines.h"

#include <QByteArray>
#include <QDate>
#include <QString>

// The receipt voucher "수금전표" (type 30: money received from a customer against its receivable) and its
// twin, the payment voucher "지급전표" (type 40: money paid to a supplier against its payable). Neither has
// item lines nor an amount of its own: the voucher's amount is the signed total of its payment lines,
// and a discount granted at the settlement lowers the balance as well.

constexpr int ReceiptVoucherType = 30;
constexpr int PaymentVoucherType = 40;

// The payment lines' signs of the voucher type.
TPaymentWindow ReceivePayWindow(int transactType);

// The header as the window holds it.
struct TReceivePayHeader
{
    int Id = 0; // transactlog.pkid; 0 until the first save
    int TransactType = ReceiptVoucherType;
    QDate Date;
    int PartnerId = 0;
    QString PartnerName; // the partner box's text, also the postings' description
    int InChargeId = 0;
    QString InChargeName;
    QString Remark;
    QByteArray Stamp; // the stored voucher as loaded or last saved (StoredVoucherStamp)
};

// Reads the stored voucher of the type: date, memo, and the partner and employee with their current
// names (empty when the record is gone; the ids stay). False (header untouched) when there is no such
// voucher. Throws EDatabaseError.
bool LoadReceivePayHeader(int id, int transactType, TReceivePayHeader &header);
// The discount stored with the voucher: minus receivablec of a receipt, minus debtd of a payment; 0 when
// the voucher has no receivepay row. Throws EDatabaseError.
Currency LoadReceivePayDiscount(int id, int transactType);
// Whether date, partner, employee (ids and texts), memo or amount differ from the stored transactlog row.
// A voucher without stored row always counts as changed. Throws EDatabaseError.
bool ReceivePayHeaderChanged(const TReceivePayHeader &header, Currency paymentTotal);

// The payment total the window shows and saves: the signed sum of the lines rounded by the options.
Currency ReceivePayPaymentTotal(const TPaymentLines &payments);
// What the voucher does to the partner's balance: minus the payments net of the card surcharges.
Currency ReceivePayEffect(Currency paymentTotal, Currency cardFee);
// The partner's current receivable (receipt) or payable (payment). Throws EDatabaseError.
Currency ReceivePayPartnerBalance(int transactType, int partnerId);

// The save, all or nothing.
//
// In one transaction it writes the header (transactlog, with the partner's and employee's names; a stored
// voucher only when ReceivePayHeaderChanged), the partner's receivepay row (receipt: receivablec = minus
// the discount, receivabled = the payments net of card surcharges; payment: debtc = the payments net of
// card surcharges, debtd = minus the discount), the card and note postings with the notes (receivepay2,
// [note]), the payment rows, the totals of the partner (and of the former one when the partner changed)
// and the states of the notes the lines touch.
//
// On success the header holds the voucher id and the payment rows their keys. On failure it throws
// EDatabaseError and header and payment lines are exactly as they were.
void SaveReceivePayVoucher(TReceivePayHeader &header, Currency discount, TPaymentLines &payments);
