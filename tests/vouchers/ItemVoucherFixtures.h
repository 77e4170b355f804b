#pragma once

#include "data/Records.h"
#include "vouchers/services/PaymentLines.h"
#include "vouchers/services/SaleVoucher.h"

#include <QDate>
#include <QString>

// Sales and purchase vouchers held in memory the way their windows hold them, for the tests of the saves.
namespace Fixture {

// The voucher's header, lines and payments; the total of the lines and the card fee as the window sets
// them before a save.
template<class THeader, class TLine, TPaymentWindow Window> struct TItemVoucherInMemory
{
    THeader header;
    TVoucherLineSet<TLine> lines;
    TPaymentLines payments{Window};

    void Totals()
    {
        RecalcItemTotals(header, lines);
        header.CardFee = payments.CardFee();
    }
};

// A voucher of the date ("yyyy-MM-dd") with VAT on top at 10%.
template<class TVoucher> TVoucher VoucherDated(const QString &date)
{
    TVoucher v;
    v.header.Date = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
    v.header.TaxType = 1;
    v.header.TaxRate = Currency(10);
    return v;
}

// Stores the note with the payments and appends its payment row of the type (221 received, 222 issued)
// over the note's amount.
inline TPaymentRow AppendNotePayment(TPaymentLines &payments, const QDate &date, int partnerId, int type,
                                     TNoteRecord note)
{
    note.PKId = payments.NewNoteId();
    payments.StoreNote(note);
    TPaymentRow row = payments.NewRow(0, date, partnerId);
    row.TransactType = type;
    row.RefId = note.PKId;
    row.Amount = Currency::fromDouble(note.Amount);
    payments.Append(row);
    return row;
}

// A note of the number and amount.
inline TNoteRecord Note(const QString &number, double amount)
{
    TNoteRecord note;
    note.NoteNumber = number;
    note.Amount = amount;
    return note;
}

} // namespace Fixture
