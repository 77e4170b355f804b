/*
 * Opens voucher windows by transaction type, and deletes vouchers together with everything they
 * posted. Opening goes through VoucherOpener; when a type has no entry or no callback, nothing
 * happens. DeleteVoucher is the entry point for deletion: it checks permission, refuses while
 * another voucher still uses one of this voucher's notes, and then runs the type's delete routine
 * inside RunWriteTransaction, turning any exception into an error box and a false result. Each
 * delete routine reads what it needs from the voucher's rows first, then removes the dependent
 * rows before the TransactLog header.
 */
#include "services/BLL.h"

#include "base/Dialogs.h"
#include "data/Controllers.h"
#include "data/Dbacc.h"
#include "services/Common.h"
#include "services/Permission.h"
#include "services/VoucherOpeners.h"
#include "services/WriteTransaction.h"

namespace {

// The values are the transacttype codes stored in transactlog; OpenVoucher and DeleteVoucher
// switch on them directly.
enum VoucherType {
    Sale = 10,
    Purchase = 20,
    Receipt = 30,
    Payment = 40,
    InOut = 50,
    NoteVoucher = 60,
    Assembly = 70
};

// Does nothing when the type has no opener or the opener has no new-voucher callback.
void NewVoucher(int type, const QDate &date)
{
    if (const TVoucherOpener *opener = VoucherOpener(type); opener && opener->NewVoucher)
        opener->NewVoucher(0, date);
}

void EditVoucher(int type, int id)
{
    if (const TVoucherOpener *opener = VoucherOpener(type); opener && opener->OpenVoucher)
        opener->OpenVoucher(id);
}

// The voucher's partner, 0 when the voucher is not of the type.
int VoucherPartner(int id, int type)
{
    TSQLStatement st;
    st.AddLine(QStringLiteral("select busipartid from transactlog where pkid=:id: and transacttype=:type:"));
    st.SetInt64(QStringLiteral(":id:"), id);
    st.SetInt64(QStringLiteral(":type:"), type);
    const auto q = OpenDataSet(st.GetText());
    return NextRow(*q) ? q->value(0).toInt() : 0;
}

// Shows the error text below a fixed message in a critical box.
void ReportDeleteFailure(const QString &error)
{
    TDialogs::MessageBox(QStringLiteral("자료를 삭제하는 중 오류가 발생하였습니다.\n\n%1").arg(error),
                         QStringLiteral("Quillbrook"), TDialogs::Critical);
}

} // namespace

void TdmBLL::NewSale(const QDate &date) const
{
    NewVoucher(Sale, date);
}

void TdmBLL::NewPurchase(const QDate &date) const
{
    NewVoucher(Purchase, date);
}

void TdmBLL::NewReceipt(const QDate &date) const
{
    NewVoucher(Receipt, date);
}

void TdmBLL::NewPayment(const QDate &date) const
{
    NewVoucher(Payment, date);
}

void TdmBLL::NewInOut(const QDate &date) const
{
    NewVoucher(InOut, date);
}

void TdmBLL::EditSale(int id) const
{
    EditVoucher(Sale, id);
}

void TdmBLL::EditPurchase(int id) const
{
    EditVoucher(Purchase, id);
}

void TdmBLL::EditReceipt(int id) const
{
    EditVoucher(Receipt, id);
}

void TdmBLL::EditPayment(int id) const
{
    EditVoucher(Payment, id);
}

void TdmBLL::EditInOut(int id) const
{
    EditVoucher(InOut, id);
}

void TdmBLL::EditNoteVoucher(int) const
{
    // Note management vouchers have no window of their own.
}

void TdmBLL::OpenVoucher(int id) const
{
    // A voucher id with no row reads as type 0 and falls to default, like note and assembly
    // vouchers, so nothing opens.
    switch (QueryIntegerDef(
        SqlWithId(QStringLiteral("select transacttype from transactlog where pkid = :id:"), id), 0)) {
    case Sale:
        EditSale(id);
        break;
    case Purchase:
        EditPurchase(id);
        break;
    case Receipt:
        EditReceipt(id);
        break;
    case Payment:
        EditPayment(id);
        break;
    case InOut:
        EditInOut(id);
        break;
    default:
        break;
    }
}

QString TdmBLL::NoteUsedByLaterVoucher(int id) const
{
    // The notes the voucher received (221) or issued (222), and the other vouchers that endorsed,
    // discounted, settled or dishonoured them, or name them on an in/out line.
    TSQLStatement st;
    // Other here means a different transactid, not a later date. The first half matches payment
    // lines of types 223 to 226 that share the note's refid; the second matches in/out lines with
    // reftype 4 that name the note.
    st.AddLine(QStringLiteral("select t.pkid, t.entered, coalesce(y.trstypename, '') from payment p"));
    st.AddLine(QStringLiteral("join payment u on u.refid = p.refid and u.transactid <> p.transactid"));
    st.AddLine(QStringLiteral("  and u.transacttype in (223, 224, 225, 226)"));
    st.AddLine(QStringLiteral("join transactlog t on t.pkid = u.transactid"));
    st.AddLine(QStringLiteral("left join trstype y on y.trstype = t.transacttype"));
    st.AddLine(QStringLiteral("where p.transactid = :id: and p.transacttype in (221, 222) and p.refid > 0"));
    st.AddLine(QStringLiteral("union all"));
    st.AddLine(QStringLiteral("select t.pkid, t.entered, coalesce(y.trstypename, '') from payment p"));
    st.AddLine(QStringLiteral(
        "join inout i on i.reftype = 4 and i.refid = p.refid and i.transactid <> p.transactid"));
    st.AddLine(QStringLiteral("join transactlog t on t.pkid = i.transactid"));
    st.AddLine(QStringLiteral("left join trstype y on y.trstype = t.transacttype"));
    st.AddLine(QStringLiteral("where p.transactid = :id: and p.transacttype in (221, 222) and p.refid > 0"));
    // Across both halves, the earliest row by entered and then by voucher key is reported; one row
    // is enough to block the deletion.
    st.AddLine(QStringLiteral("order by 2, 1 limit 1"));
    st.SetInt64(QStringLiteral(":id:"), id);
    const auto q = OpenDataSet(st.GetText());
    if (!NextRow(*q))
        return {};
    // simplified() folds the doubled space left when the type name is empty.
    return QStringLiteral("%1 %2 (전표번호 %3)")
        .arg(q->value(1).toString(), q->value(2).toString())
        .arg(q->value(0).toInt())
        .simplified();
}

bool TdmBLL::DeleteVoucher(int id, int transactType) const
{
    // Refused without a message here; each type's delete routine checks the same permission again.
    if (PermissionDenied(transactType, false))
        return false;
    const TWaitCursor wait;
    // Deleting the voucher deletes its notes; a later voucher that used one would point at nothing.
    QString later;
    try {
        // Read before the write transaction starts, so a failure here stops the delete before
        // anything is removed.
        later = NoteUsedByLaterVoucher(id);
    } catch (const EDatabaseError &e) {
        ReportDeleteFailure(e.Message());
        return false;
    }
    if (!later.isEmpty()) {
        TDialogs::MessageBox(
            QStringLiteral("이 전표의 어음을 뒤의 전표에서 사용하고 있어 삭제할 수 없습니다.\n"
                           "%1\n\n그 전표를 먼저 삭제하십시오.")
                .arg(later),
            QStringLiteral("Quillbrook"), TDialogs::Warning);
        return false;
    }
    try {
        // An exception from any delete step reaches the handlers below, so the caller gets false.
        // An unknown type deletes nothing yet still returns true.
        RunWriteTransaction([&] {
            switch (transactType) {
            case Sale:
                DeleteSale(id);
                break;
            case Purchase:
                DeletePurchase(id);
                break;
            case Receipt:
                DeleteReceipt(id);
                break;
            case Payment:
                DeletePayment(id);
                break;
            case InOut:
                DeleteInOut(id);
                break;
            case NoteVoucher:
                DeleteNoteVoucher(id);
                break;
            case Assembly:
                DeleteAssemblyVoucher(id);
                break;
            default:
                break;
            }
        });
    } catch (const EDatabaseError &e) {
        ReportDeleteFailure(e.Message());
        return false;
    } catch (const std::exception &e) {
        ReportDeleteFailure(QString::fromLocal8Bit(e.what()));
        return false;
    }
    return true;
}

// A sale or a purchase: its amounts row, payments, receivable or payable, stock movements, latest prices,
// other ledger rows and header.
void TdmBLL::DeleteTradeVoucher(int id, int type, const QString &amountsTable) const
{
    // Read first, while the header still exists, because the partner comes from transactlog.
    const int partner = VoucherPartner(id, type);
    DeleteByTransactId(amountsTable, id);
    DeleteVoucherPayments(id);
    DeleteVoucherReceivePay(id);
    DeleteByTransactId(QStringLiteral("inventorytrack"), id);
    // Price lines are removed only when the voucher has a partner.
    if (partner > 0)
        RemoveVoucherPrices(id);
    DeleteByTransactId(QStringLiteral("ReceivePay2"), id);
    DeleteByPKId(QStringLiteral("TransactLog"), id);
    // A purchase stops here; only a sale updates the partner's last sale date.
    if (type != Sale)
        return;

    // After the header is gone, so that the deleted sale no longer counts as the last one. One probe of the
    // index on (busipartid, transacttype, entered).
    TSQLStatement last;
    last.AddLine(
        QStringLiteral("select max(entered) from transactlog where busipartid=:id: and transacttype=10"));
    last.SetInt64(QStringLiteral(":id:"), partner);
    TSQLStatement update;
    update.AddLine(QStringLiteral("update busipart set lasttransact=:date: where pkid=:id:"));
    // An empty string is stored when the partner has no sale left.
    update.SetString(QStringLiteral(":date:"), QueryStringDef(last.GetText(), QString()));
    update.SetInt64(QStringLiteral(":id:"), partner);
    m_dal.ExecSQL(update.GetText());
}

// A receipt or a payment: its payments, receivable or payable, other ledger rows and header.
void TdmBLL::DeleteSettlementVoucher(int id) const
{
    DeleteVoucherPayments(id);
    DeleteVoucherReceivePay(id);
    DeleteByTransactId(QStringLiteral("ReceivePay2"), id);
    DeleteByPKId(QStringLiteral("TransactLog"), id);
}

void TdmBLL::DeleteSale(int id) const
{
    // When permission is denied this returns without deleting anything and without reporting an
    // error.
    if (!PermissionDenied(Sale, false))
        DeleteTradeVoucher(id, Sale, QStringLiteral("Sale"));
}

void TdmBLL::DeletePurchase(int id) const
{
    if (!PermissionDenied(Purchase, false))
        DeleteTradeVoucher(id, Purchase, QStringLiteral("Purchase"));
}

void TdmBLL::DeleteReceipt(int id) const
{
    if (!PermissionDenied(Receipt, false))
        DeleteSettlementVoucher(id);
}

void TdmBLL::DeletePayment(int id) const
{
    if (!PermissionDenied(Payment, false))
        DeleteSettlementVoucher(id);
}

void TdmBLL::DeleteInOut(int id) const
{
    if (PermissionDenied(InOut, false))
        return;
    // Read before the InOut rows are deleted. Only one note is handled: the refid of the first
    // reftype 4 line, or 0 when there is none.
    const int note = QueryIntegerDef(
        SqlWithId(QStringLiteral("select refid from inout where transactid=:id: and reftype=4"), id), 0);
    DeleteVoucherPayments(id);
    DeleteVoucherReceivePay(id);
    DeleteByTransactId(QStringLiteral("ReceivePay2"), id);
    DeleteByTransactId(QStringLiteral("InOut"), id);
    DeleteByPKId(QStringLiteral("TransactLog"), id);
    // Refreshed after the lines are gone, so they no longer count; a note left with no reference
    // is deleted by RefreshNoteState.
    if (note > 0)
        RefreshNoteState(note);
}

void TdmBLL::DeleteNoteVoucher(int id) const
{
    // Payment rows are removed directly, so no note row is deleted or refreshed here, and no
    // permission is checked.
    DeleteByTransactId(QStringLiteral("Payment"), id);
    DeleteByPKId(QStringLiteral("TransactLog"), id);
}

void TdmBLL::DeleteAssemblyVoucher(int id) const
{
    if (PermissionDenied(Assembly, false))
        return;
    const TWaitCursor wait;
    // Assembly lines are keyed by asmno, not by transactid.
    m_dal.ExecSQL(SqlWithId(QStringLiteral("delete from assemblyitem where asmno=:id:"), id));
    m_dal.ExecSQL(SqlWithId(QStringLiteral("delete from inventorytrack where transactid=:id:"), id));
    m_dal.ExecSQL(SqlWithId(QStringLiteral("delete from transactlog where pkid=:id:"), id));
}

void TdmBLL::DeleteByTransactId(const QString &table, int id) const
{
    // The table name is bracketed and the id is formatted straight into the text.
    m_dal.ExecSQL(QStringLiteral("delete from [%1] WHERE TransactId = %2").arg(table).arg(id));
}

void TdmBLL::DeleteByPKId(const QString &table, int id) const
{
    m_dal.ExecSQL(QStringLiteral("delete from [%1] WHERE PKId = %2").arg(table).arg(id));
}

void TdmBLL::DeleteVoucherPayments(int id) const
{
    struct Line
    {
        int pkid;
        int type;
        int refId;
    };
    QList<Line> lines;
    {
        // The lines are collected and the query is closed before any delete runs.
        const auto q = OpenDataSet(SqlWithId(
            QStringLiteral("select pkid, transacttype, refid from payment where transactid=:id:"), id));
        while (NextRow(*q))
            lines.append({q->value(0).toInt(), q->value(1).toInt(), q->value(2).toInt()});
    }
    for (const Line &line : std::as_const(lines)) {
        DeleteByPKId(QStringLiteral("payment"), line.pkid);
        // A received or issued line takes its note row with it. An endorsing line (223) only
        // triggers a refresh, which runs after its payment row is gone, so the note can count as
        // owned again.
        if (line.type == 221 || line.type == 222)
            DeleteByPKId(QStringLiteral("note"), line.refId);
        else if (line.type == 223)
            RefreshNoteState(line.refId);
    }
}

void TdmBLL::DeleteVoucherReceivePay(int id) const
{
    // The partner's totals follow by the row's triggers.
    m_dal.ExecSQL(SqlWithId(QStringLiteral("delete from receivepay where transactid=:id:"), id));
}

void TdmBLL::RemoveVoucherPrices(int id) const
{
    QList<int> lines;
    {
        TSQLStatement st;
        st.AddLine(QStringLiteral("select itemno, skey from prctable"));
        st.AddLine(QStringLiteral("where transactid=:transactid:"));
        st.SetInt64(QStringLiteral(":transactid:"), id);
        const auto q = OpenDataSet(st.GetText());
        while (NextRow(*q))
            lines.append(q->value(0).toInt());
    }
    // RemoveLine is called once per prctable row, so an item listed twice is passed twice.
    for (const int itemNo : std::as_const(lines))
        TPrcTableController::RemoveLine(id, itemNo);
}
