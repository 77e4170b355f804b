/*
 * Saves an in/out voucher inside one write transaction. It runs the checks, then inserts or
 * updates the transactlog header and its inout row only where they differ from what
 * ReadInOutStored found. It then posts the account item and the payment lines to receivepay2,
 * applies the payments and refreshes the states of the affected notes. The header insert must come
 * first, because every later row is keyed by the id it returns. All work is done on copies that
 * reach the caller only after RunWriteTransaction returns normally.
 */
#include "vouchers/services/InOutVoucherSave.h"

#include "data/Dbacc.h"
#include "services/BLL.h"
#include "services/Common.h"
#include "services/SaveChecks.h"
#include "services/WriteTransaction.h"
#include "vouchers/services/VoucherStamp.h"

namespace {

// Only the insert writes this value; the update leaves the stored transacttype as it is.
constexpr int InOutType = 50;

// Insert and update share this, so both write the columns exactly as IsHeaderChanged compares
// them.
void SetHeaderValues(TSQLStatement &st, const TInOutVoucher &v, Currency total)
{
    const TInOutHeaderColumns c = InOutHeaderColumns(v);
    st.SetString(QStringLiteral(":entered:"), DateToYmd(v.Date));
    st.SetInt64(QStringLiteral(":transacttype:"), InOutType);
    st.SetInt64(QStringLiteral(":busipartid:"), c.BusiPartId);
    st.SetString(QStringLiteral(":busipartname:"), c.BusiPartName);
    st.SetInt64(QStringLiteral(":inchargeid:"), c.InchargeId);
    st.SetString(QStringLiteral(":inchargename:"), c.InchargeName);
    st.SetString(QStringLiteral(":remark:"), v.Remark);
    st.SetFloat(QStringLiteral(":amount:"), total);
}

int InsertHeader(const TInOutVoucher &v, Currency total)
{
    TSQLStatement st;
    st.AddLine(QStringLiteral("insert into transactlog (entered, transacttype, busipartid, busipartname, "
                              "inchargeid, inchargename, remark, amount)"));
    st.AddLine(
        QStringLiteral("values (:entered:, :transacttype:, :busipartid:, :busipartname:, :inchargeid:, "
                       ":inchargename:, :remark:, :amount:)"));
    SetHeaderValues(st, v, total);
    // The generated key, narrowed to int, becomes the voucher's id.
    return int(ExecInsert(st));
}

void UpdateHeader(const TInOutVoucher &v, Currency total)
{
    TSQLStatement st;
    st.AddLine(QStringLiteral("update transactlog set entered = :entered:, busipartid = :busipartid:, "
                              "busipartname = :busipartname:, inchargeid = :inchargeid:, "
                              "inchargename = :inchargename:, remark = :remark:, amount = :amount:"));
    st.AddLine(QStringLiteral("where pkid = :pkid:"));
    SetHeaderValues(st, v, total);
    st.SetInt64(QStringLiteral(":pkid:"), v.Id);
    ExecQuery(st);
}

void WriteLine(const TInOutVoucher &v, Currency total, int lineId)
{
    TSQLStatement st;
    // A positive lineId updates that stored row; 0 inserts a new row tied to v.Id, which must
    // already hold the header's key.
    if (lineId > 0) {
        st.AddLine(
            QStringLiteral("update inout set transactdate = :transactdate:, inoutaccountid = :accountid:, "
                           "reftype = :reftype:, refid = :refid:, refalias = :refalias:, "
                           "refname = :refname:, amount = :amount:"));
        st.AddLine(QStringLiteral("where pkid = :pkid:"));
    } else {
        st.AddLine(
            QStringLiteral("insert into inout (transactid, transactdate, inoutaccountid, reftype, refid, "
                           "refalias, refname, amount)"));
        st.AddLine(QStringLiteral("values (:transactid:, :transactdate:, :accountid:, :reftype:, :refid:, "
                                  ":refalias:, :refname:, :amount:)"));
    }
    // Both forms bind every parameter: only the insert uses :transactid: and only the update uses
    // :pkid:. Writing reftype as -1 without an account item matches what IsInOutLineChanged
    // expects.
    st.SetInt64(QStringLiteral(":transactid:"), v.Id);
    st.SetString(QStringLiteral(":transactdate:"), DateToYmd(v.Date));
    st.SetInt64(QStringLiteral(":accountid:"), v.Account.PKId);
    st.SetInt64(QStringLiteral(":reftype:"), v.HasAccount() ? v.Account.RefType : -1);
    st.SetInt64(QStringLiteral(":refid:"), v.RefId);
    st.SetString(QStringLiteral(":refalias:"), v.RefAlias);
    st.SetString(QStringLiteral(":refname:"), v.RefName);
    st.SetFloat(QStringLiteral(":amount:"), total);
    st.SetInt64(QStringLiteral(":pkid:"), lineId);
    if (lineId > 0)
        ExecQuery(st);
    else
        ExecInsert(st);
}

// A row of its own: a card or note that is also on a payment line keeps both postings.
void InsertLedgerRow(int transactId, const QDate &date, const TInOutLedgerRow &r)
{
    TSQLStatement st;
    st.AddLine(QStringLiteral("insert into receivepay2 (transactid, transactdate, accname, reftype, refid, "
                              "refalias, refname, dr, cr, bal, description, acctype)"));
    st.AddLine(
        QStringLiteral("values (:transactid:, :transactdate:, :accname:, :reftype:, :refid:, :refalias:, "
                       ":refname:, :dr:, :cr:, 0, :description:, :acctype:)"));
    st.SetInt64(QStringLiteral(":transactid:"), transactId);
    st.SetString(QStringLiteral(":transactdate:"), DateToYmd(date));
    st.SetString(QStringLiteral(":accname:"), r.AccName);
    st.SetInt64(QStringLiteral(":reftype:"), r.RefType);
    st.SetInt64(QStringLiteral(":refid:"), r.RefId);
    st.SetString(QStringLiteral(":refalias:"), r.RefAlias);
    st.SetString(QStringLiteral(":refname:"), r.RefName);
    st.SetFloat(QStringLiteral(":dr:"), r.Dr);
    st.SetFloat(QStringLiteral(":cr:"), r.Cr);
    st.SetString(QStringLiteral(":description:"), r.Description);
    st.SetInt64(QStringLiteral(":acctype:"), r.AccType);
    ExecInsert(st);
}

} // namespace

void SaveInOutVoucher(TInOutVoucher &voucher, TPaymentLines &payments)
{
    // Everything is done on copies, taken over only once the transaction has committed.
    TInOutVoucher v;
    // Both copies are assigned again at the start of the transaction body, so the body always
    // begins from the caller's values.
    TPaymentLines p = payments;
    // The checks read inside the transaction, so that what they found still holds when the rows are written.
    RunWriteTransaction([&] {
        v = voucher;
        p = payments;
        const Currency total = InOutTotal(p);
        // A failing check throws and the transaction is abandoned; only partner and card parties
        // are checked for existence.
        CheckSaveDate(v.Date);
        if (v.RefKind() == rkBusiPart)
            CheckPartnerExists(v.RefId);
        else if (v.RefKind() == rkCard)
            CheckCreditCardExists(v.RefId);
        p.CheckBeforeSave();
        CheckAmountInRange(QStringLiteral("전표 합계"), total);

        // The stored rows are read inside the transaction, so the comparisons and the stamp check
        // see the rows as they are when written.
        const TInOutStored stored = ReadInOutStored(v.Id);
        // An id with no header row means the voucher no longer exists; the save is refused rather
        // than creating it again.
        if (v.Id > 0 && !stored.HasHeader)
            throw EDatabaseError(QStringLiteral("저장된 전표(전표번호: %1)를 찾을 수 없습니다.").arg(v.Id));
        const bool isNew = !stored.HasHeader;
        // Only a stored voucher has a stamp to compare against.
        if (!isNew)
            CheckStoredVoucherUnchanged(v.Id, v.Stamp);
        // This must run first: WriteLine, the ledger rows and the payments all use the new v.Id.
        if (isNew)
            v.Id = InsertHeader(v, total);
        else if (IsHeaderChanged(v, total, stored))
            UpdateHeader(v, total);

        // A new voucher, or a stored one without an inout row, gets a newly inserted row.
        if (!stored.HasLine)
            WriteLine(v, total, 0);
        else if (IsInOutLineChanged(v, total, stored))
            WriteLine(v, total, stored.LineId);

        TInOutLedgerRow accountRow;
        int settledNote = 0;
        // The posting is computed once v.Id is final; settledNote stays 0 unless a settlement item
        // names a note.
        const bool posts = InOutAccountPosting(v, total, accountRow, settledNote);
        // The account item's row is inserted through the callback that PostPaymentLines invokes,
        // and only when the item posts one.
        p.PostPaymentLines(v.Id, v.Date, 0, v.RefName, [&] {
            if (posts)
                InsertLedgerRow(v.Id, v.Date, accountRow);
        });
        p.ApplyPayments(v.Id, isNew, v.Date, 0, false);
        p.RefreshPaymentNotes();

        const TdmBLL bll;
        // The note's state is refreshed after the posting rows are written, so it follows the new
        // rows.
        if (settledNote > 0)
            bll.RefreshNoteState(settledNote);
        // A note the voucher named before may have been settled by it; its state follows what is left.
        if (stored.HasLine && stored.RefType == rkNote && stored.RefId > 0 && stored.RefId != settledNote)
            bll.RefreshNoteState(stored.RefId);
        // The stamp is taken inside the transaction, so it matches exactly what is committed.
        v.Stamp = StoredVoucherStamp(v.Id);
    });

    // These assignments are reached only when the transaction committed without throwing; a throw
    // leaves the caller's voucher and lines untouched.
    voucher = v;
    payments = p;
}
