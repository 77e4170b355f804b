/*
 * Loads and saves receipt and payment vouchers: a transactlog header of the voucher's type, the
 * partner's receivepay row with the discount and the net payment, and the payment lines.
 * PaymentVoucherType selects the payable side and any other type the receivable side.
 * SaveReceivePayVoucher works on copies inside one write transaction, in this order: checks,
 * header insert or conditional update, the receivepay row, then posting and applying the payments
 * and reading a new stamp. The caller's header and payments are replaced only after the
 * transaction returns.
 */
#include "vouchers/services/ReceiptPaymentVoucher.h"

#include "data/Dbacc.h"
#include "services/BLL.h"
#include "services/Common.h"
#include "services/FigureInput.h"
#include "services/SaveChecks.h"
#include "services/WriteTransaction.h"
#include "vouchers/services/VoucherStamp.h"

namespace {

// transactlog.remark holds 50 characters; the memo box takes more.
constexpr int RemarkLength = 50;

// Shared by insert and update; the transaction type is bound only on insert, because an update
// never changes it.
void SetHeaderValues(TSQLStatement &st, const TReceivePayHeader &h, Currency amount)
{
    st.SetString(QStringLiteral(":entered:"), DateToYmd(h.Date));
    st.SetFloat(QStringLiteral(":amount:"), amount);
    st.SetInt64(QStringLiteral(":busipartid:"), h.PartnerId);
    st.SetString(QStringLiteral(":busipartname:"), h.PartnerName);
    st.SetInt64(QStringLiteral(":inchargeid:"), h.InChargeId);
    st.SetString(QStringLiteral(":inchargename:"), h.InChargeName);
    // Cut to RemarkLength here and in ReceivePayHeaderChanged alike, so a long memo does not look
    // changed on every save.
    st.SetString(QStringLiteral(":remark:"), h.Remark.left(RemarkLength));
}

int InsertHeader(const TReceivePayHeader &h, Currency amount)
{
    TSQLStatement st;
    st.AddLine(QStringLiteral("insert into transactlog (entered, transacttype, amount, busipartid, "
                              "busipartname, inchargeid, inchargename, remark)"));
    st.AddLine(QStringLiteral("values (:entered:, :transacttype:, :amount:, :busipartid:, :busipartname:, "
                              ":inchargeid:, :inchargename:, :remark:)"));
    SetHeaderValues(st, h, amount);
    st.SetInt64(QStringLiteral(":transacttype:"), h.TransactType);
    // The new voucher's pkid becomes its id.
    return int(ExecInsert(st));
}

void UpdateHeader(const TReceivePayHeader &h, Currency amount)
{
    TSQLStatement st;
    st.AddLine(QStringLiteral("update transactlog set entered = :entered:, amount = :amount:, "
                              "busipartid = :busipartid:, busipartname = :busipartname:, "
                              "inchargeid = :inchargeid:, inchargename = :inchargename:, remark = :remark:"));
    st.AddLine(QStringLiteral("where pkid = :pkid:"));
    SetHeaderValues(st, h, amount);
    st.SetInt64(QStringLiteral(":pkid:"), h.Id);
    ExecQuery(st);
}

// Confirms before an update that the voucher still exists and still has this type.
bool VoucherExists(int id, int type)
{
    TSQLStatement st;
    st.AddLine(QStringLiteral("select pkid from transactlog where pkid = :id: and transacttype = :type:"));
    st.SetInt64(QStringLiteral(":id:"), id);
    st.SetInt64(QStringLiteral(":type:"), type);
    const auto q = OpenDataSet(st.GetText());
    return NextRow(*q);
}

} // namespace

TPaymentWindow ReceivePayWindow(int transactType)
{
    // Any type other than the payment type opens the receipt window.
    return transactType == PaymentVoucherType ? TPaymentWindow::Payment : TPaymentWindow::Receipt;
}

bool LoadReceivePayHeader(int id, int transactType, TReceivePayHeader &header)
{
    // An unsaved voucher, with an id of 0 or less, has nothing to load.
    if (id <= 0)
        return false;
    TSQLStatement st;
    st.AddLine(
        QStringLiteral("select t.entered, t.busipartid, b.shortname, t.inchargeid, e.fullname, t.remark"));
    st.AddLine(QStringLiteral("from transactlog t"));
    // Left joins, so a voucher whose partner or employee is gone still loads, with an empty name.
    st.AddLine(QStringLiteral("left join busipart b on b.pkid = t.busipartid"));
    st.AddLine(QStringLiteral("left join employee e on e.pkid = t.inchargeid"));
    st.AddLine(QStringLiteral("where t.pkid = :id: and t.transacttype = :type:"));
    st.SetInt64(QStringLiteral(":id:"), id);
    st.SetInt64(QStringLiteral(":type:"), transactType);
    const auto q = OpenDataSet(st.GetText());
    if (!NextRow(*q))
        return false;
    TReceivePayHeader h;
    h.Id = id;
    h.TransactType = transactType;
    // The date is expected as "yyyy-MM-dd"; text in any other shape gives an invalid date.
    h.Date = QDate::fromString(q->value(0).toString(), QStringLiteral("yyyy-MM-dd"));
    h.PartnerId = q->value(1).toInt();
    h.PartnerName = q->value(2).toString();
    h.InChargeId = q->value(3).toInt();
    h.InChargeName = q->value(4).toString();
    h.Remark = q->value(5).toString();
    // Kept with the header for the save's CheckStoredVoucherUnchanged.
    h.Stamp = StoredVoucherStamp(id);
    // The caller's header is replaced only once every field has been read.
    header = h;
    return true;
}

Currency LoadReceivePayDiscount(int id, int transactType)
{
    if (id <= 0)
        return {};
    // Payment vouchers keep their discount in debtd and receipts keep it in receivablec.
    const QString column =
        transactType == PaymentVoucherType ? QStringLiteral("debtd") : QStringLiteral("receivablec");
    const auto q = OpenDataSet(
        SqlWithId(QStringLiteral("select %1 from receivepay where transactid = :id:").arg(column), id));
    if (!NextRow(*q))
        return {};
    // The discount is stored negated, so a stored -500 loads as a discount of 500; the save passes
    // -discount back.
    return -Currency::fromVariant(q->value(0));
}

bool ReceivePayHeaderChanged(const TReceivePayHeader &header, Currency paymentTotal)
{
    // An unsaved or vanished voucher always counts as changed.
    if (header.Id <= 0)
        return true;
    const auto q = OpenDataSet(SqlWithId(
        QStringLiteral("select entered, busipartid, busipartname, inchargeid, inchargename, remark, amount "
                       "from transactlog where pkid = :id:"),
        header.Id));
    if (!NextRow(*q))
        return true;
    // Compares field by field what UpdateHeader would write, the amount included.
    return q->value(0).toString() != DateToYmd(header.Date) || q->value(1).toInt() != header.PartnerId ||
           q->value(2).toString() != header.PartnerName || q->value(3).toInt() != header.InChargeId ||
           q->value(4).toString() != header.InChargeName ||
           q->value(5).toString() != header.Remark.left(RemarkLength) ||
           Currency::fromVariant(q->value(6)) != paymentTotal;
}

Currency ReceivePayPaymentTotal(const TPaymentLines &payments)
{
    // The payment total rounded by the option; it is both the header amount and the base of the
    // net figure.
    return RoundFigureByOption(payments.TotalAmount());
}

Currency ReceivePayEffect(Currency paymentTotal, Currency cardFee)
{
    // For example, payments of 100,000 with a card fee of 2,000 give -98,000.
    return -(paymentTotal - cardFee);
}

Currency ReceivePayPartnerBalance(int transactType, int partnerId)
{
    const TdmBLL bll;
    // Payment vouchers read the partner's debt; every other type reads the receivable.
    return transactType == PaymentVoucherType ? bll.PartnerDebt(partnerId) : bll.PartnerReceivable(partnerId);
}

void SaveReceivePayVoucher(TReceivePayHeader &header, Currency discount, TPaymentLines &payments)
{
    // Everything is done on copies, taken over only once the transaction has committed.
    TReceivePayHeader h;
    TPaymentLines p = payments;
    const TdmBLL bll;
    const QString date = DateToYmd(header.Date);
    // The checks read inside the transaction, so that what they found still holds when the rows are written.
    RunWriteTransaction([&] {
        h = header;
        p = payments;
        const bool isNew = h.Id <= 0;
        const Currency paymentTotal = ReceivePayPaymentTotal(p);
        // What reaches the partner: the payments less the card fee.
        const Currency net = paymentTotal - p.CardFee();
        CheckSaveDate(h.Date);
        CheckPartnerExists(h.PartnerId);
        p.CheckBeforeSave();
        CheckAmountInRange(QStringLiteral("할인 금액"), discount);
        // The balance change is -discount - net: a net of 98,000 with a discount of 2,000 changes
        // the balance by -100,000.
        CheckPartnerBalance(h.TransactType == PaymentVoucherType ? TPartnerBalance::Payable
                                                                 : TPartnerBalance::Receivable,
                            h.PartnerId, h.Id, -discount - net);

        if (isNew) {
            h.Id = InsertHeader(h, paymentTotal);
        } else {
            if (!VoucherExists(h.Id, h.TransactType))
                throw EDatabaseError(
                    QStringLiteral("저장된 전표(전표번호: %1)를 찾을 수 없습니다.").arg(h.Id));
            CheckStoredVoucherUnchanged(h.Id, h.Stamp);
            // A header identical to the stored one is not written again.
            if (ReceivePayHeaderChanged(h, paymentTotal))
                UpdateHeader(h, paymentTotal);
        }

        // Payments fill the payable figures with net and -discount, and receipts fill the
        // receivable ones.
        if (h.TransactType == PaymentVoucherType)
            bll.UpsertReceivePay(h.Id, date, h.PartnerId, Currency(), Currency(), net, -discount);
        else
            bll.UpsertReceivePay(h.Id, date, h.PartnerId, -discount, net, Currency(), Currency());

        p.PostPaymentLines(h.Id, h.Date, h.PartnerId, h.PartnerName);
        p.ApplyPayments(h.Id, isNew, h.Date, h.PartnerId);
        // The partners' totals, the former partner's too, follow the receivable row by its triggers.
        p.RefreshPaymentNotes();
        // The stamp is read after the writes, so a later save of the same window compares against
        // what this save stored.
        h.Stamp = StoredVoucherStamp(h.Id);
    });

    // Reached only when the transaction returned; if it threw, the caller keeps its original
    // header and payments.
    header = h;
    payments = p;
}
