/*
 * Keeps the opening notes. Each one is a payment row of transaction -1, typed 221 (received) or
 * 222 (issued), that points through refid at a [note] row and has a matching receivepay2 ledger
 * row of reftype 4. The reads list these lines through one shared query joined to the note and the
 * partner. The save writes the note, resets its status flags, and updates or inserts the payment
 * line and the ledger row, all inside one write transaction. Deleting first asks
 * OpeningNoteUsedByVoucher whether any voucher row references the note and refuses if one does;
 * otherwise it removes the note, its ledger row and the line together.
 */
#include "masters/services/OpeningNotes.h"

#include "data/Dbacc.h"
#include "masters/services/OpeningBalances.h"
#include "services/BLL.h"
#include "services/SaveChecks.h"
#include "services/WriteTransaction.h"

#include <QSqlQuery>

namespace {

// The left joins keep a line whose note or partner row is gone; such a line reads with an empty
// number, pay date and partner name.
const QString NoteColumns = QStringLiteral(
    "select p.pkid, p.transacttype, p.transactdate, p.busipartid, p.amount, p.refid, "
    "n.notenumber, n.paydate, b.shortname "
    "from (payment p left join [note] n on n.pkid = p.refid) "
    "left join busipart b on b.pkid = p.busipartid "
    "where (p.transactid=-1 and p.transacttype=221) or (p.transactid=-1 and p.transacttype=222)");

// The column positions follow the select list of NoteColumns, so any change to that list must be
// made here as well.
TOpeningNoteLine ReadLine(const QSqlQuery &q)
{
    TOpeningNoteLine line;
    line.PKId = q.value(0).toLongLong();
    line.TransactType = q.value(1).toInt();
    line.TransactDate = q.value(2).toString();
    line.BusiPartId = q.value(3).toInt();
    line.Amount = Currency::fromVariant(q.value(4));
    line.RefId = q.value(5).toInt();
    line.NoteNumber = q.value(6).toString();
    line.PayDate = q.value(7).toString();
    line.BusiPartName = q.value(8).toString();
    return line;
}

// Only rows of transaction -1 count, so a key that now belongs to a voucher's payment row reads as
// absent, and the save inserts a new line instead of overwriting the voucher's row.
bool PaymentLineExists(qint64 pkid)
{
    return QueryInteger(SqlWithId(
               QStringLiteral("select count(*) from payment where pkid=:id: and transactid=-1"), pkid)) > 0;
}

} // namespace

// Any type other than the two opening note types gives an empty string.
QString TOpeningNoteLine::NoteType() const
{
    switch (TransactType) {
    case NoteReceivedType:
        return QStringLiteral("받을어음");
    case NoteIssuedType:
        return QStringLiteral("지급어음");
    default:
        return QString();
    }
}

QList<TOpeningNoteLine> ReadOpeningNotes()
{
    QList<TOpeningNoteLine> lines;
    const auto q = OpenDataSet(NoteColumns + QStringLiteral(" order by p.pkid"));
    while (NextRow(*q))
        lines.append(ReadLine(*q));
    return lines;
}

TOpeningNoteLine ReadOpeningNote(qint64 paymentId)
{
    // The shared query is wrapped as a subquery, so the id filter applies to its pkid column
    // without changing its where clause.
    const auto q = OpenDataSet(SqlWithId(
        QStringLiteral("select * from (") + NoteColumns + QStringLiteral(") where pkid = :id:"), paymentId));
    // A line deleted since the list was read ends here, with an error asking the user to reopen
    // the list.
    if (!NextRow(*q))
        throw EDatabaseError(QStringLiteral("어음 이월 자료를 찾을 수 없습니다. 목록을 다시 여십시오."));
    return ReadLine(*q);
}

void SaveOpeningNote(TOpeningNote &note)
{
    // The date is checked and the amount rounded before any other check or write, so a bad date
    // throws before the transaction starts.
    const QString date = CheckOpeningDate(note.OpeningDate);
    const Currency amount = RoundOpeningAmount(note.Amount);
    CheckOpeningSave([&] {
        CheckPartnerExists(note.BusiPartId);
        CheckAmountInRange(QStringLiteral("어음금액"), amount);
    });
    const int type = note.Issued ? NoteIssuedType : NoteReceivedType;
    const TdmBLL bll;
    TNoteRecord record;
    qint64 paymentId = 0;
    RunWriteTransaction([&] {
        // The line's note before this save: a note gone meanwhile is written anew under a new key, and the
        // ledger row of the old key must not stay behind.
        int oldNoteId = 0;
        // A PaymentId that no longer matches an opening row falls back to an insert, so a line
        // removed meanwhile is written again instead of updating nothing.
        const bool lineExists = note.PaymentId > 0 && PaymentLineExists(note.PaymentId);
        if (lineExists)
            oldNoteId = QueryInteger(
                SqlWithId(QStringLiteral("select refid from payment where pkid=:id:"), note.PaymentId));

        // Starts from the note as loaded, which keeps what the details dialog set, and overlays
        // the number, the rounded amount and the pay date; the date and partner go to the transfer
        // fields for an issued note and to the receive fields for a received one.
        record = note.Note;
        record.NoteNumber = note.NoteNumber;
        record.Amount = amount;
        record.PayDate = note.PayDate;
        if (note.Issued) {
            record.TransferDate = date;
            record.TransferToId = note.BusiPartId;
            record.TransferTo = note.BusiPartName;
        } else {
            record.ReceiveDate = date;
            record.ReceiveFromId = note.BusiPartId;
            record.ReceiveFrom = note.BusiPartName;
        }
        // After SaveNote, record.PKId is the key that the flag update, the line's refid and the
        // ledger row all use.
        bll.SaveNote(record);
        // Every save resets the note to a live one: owned when received, self-published when
        // issued, and not expired, discounted, cleared or dishonored. The record in memory is then
        // set to match what was stored.
        TSQLStatement flags;
        flags.AddLine(
            QStringLiteral("update [note] set owned=:owned:, selfpublished=:selfpublished:, expired=0, "
                           "discounted=0, cleared=0, dishonored=0 where pkid=:pkid:"));
        flags.SetInt64(QStringLiteral(":owned:"), note.Issued ? 0 : 1);
        flags.SetInt64(QStringLiteral(":selfpublished:"), note.Issued ? 1 : 0);
        flags.SetInt64(QStringLiteral(":pkid:"), record.PKId);
        ExecQuery(flags.GetText());
        record.Owned = !note.Issued;
        record.SelfPublished = note.Issued;
        record.Expired = record.Discounted = record.Cleared = record.Dishonored = false;

        TSQLStatement line;
        // The update keeps the line's key and leaves refid2 and opposite as they are; only the
        // insert sets refid2 to 0 and opposite to empty.
        if (lineExists) {
            line.AddLine(
                QStringLiteral("update payment set transacttype=:transacttype:, transactdate=:transactdate:, "
                               "busipartid=:busipartid:, amount=:amount:, refid=:refid: where pkid=:pkid:"));
            line.SetInt64(QStringLiteral(":pkid:"), note.PaymentId);
        } else {
            line.AddLine(
                QStringLiteral("insert into payment (transactid, transactdate, transacttype, busipartid, "
                               "amount, refid, refid2, opposite) values (-1, :transactdate:, "
                               ":transacttype:, :busipartid:, :amount:, :refid:, 0, '')"));
        }
        line.SetInt64(QStringLiteral(":transacttype:"), type);
        line.SetString(QStringLiteral(":transactdate:"), date);
        line.SetInt64(QStringLiteral(":busipartid:"), note.BusiPartId);
        line.SetFloat(QStringLiteral(":amount:"), amount);
        line.SetInt64(QStringLiteral(":refid:"), record.PKId);
        // paymentId keeps the caller's key on an update and takes the new key from ExecInsert on
        // an insert.
        paymentId = note.PaymentId;
        if (lineExists)
            ExecQuery(line.GetText());
        else
            paymentId = ExecInsert(line.GetText());

        // Example: the line pointed at note 12, and SaveNote wrote it anew as note 15; the reftype
        // 4 ledger row of key 12 is deleted here, and the upsert below writes the one for 15.
        if (oldNoteId > 0 && oldNoteId != record.PKId) {
            ExecQuery(SqlWithId(
                QStringLiteral("delete from receivepay2 where transactid=-1 and reftype=4 and refid=:id:"),
                oldNoteId));
        }
        // A received note becomes acctype 1, a debit under "받을어음"; an issued one becomes acctype
        // 2, a credit under "지급어음". Both use reftype 4 keyed by the note, with the other side
        // zero.
        bll.UpsertAccountLedger(OpeningTransactId, note.Issued ? 2 : 1, date,
                                note.Issued ? QStringLiteral("지급어음") : QStringLiteral("받을어음"), 4,
                                record.PKId, QString(), note.NoteNumber, note.Issued ? Currency() : amount,
                                note.Issued ? amount : Currency(), note.BusiPartName);
    });
    // These are copied back only after the transaction returns, so a thrown error leaves the
    // caller's note unchanged.
    note.Note = record;
    note.PaymentId = paymentId;
}

QString OpeningNoteUsedByVoucher(int noteId)
{
    if (noteId <= 0)
        return {};
    TSQLStatement st;
    // Two sources are searched: payment rows of types 223 to 226 in a real voucher (transactid >
    // 0) that point at the note, and inout rows of reftype 4 that name it. Ordering by entered
    // time, then voucher key, reports only the earliest one.
    st.AddLine(QStringLiteral("select t.pkid, t.entered, coalesce(y.trstypename, '') from payment u"));
    st.AddLine(QStringLiteral("join transactlog t on t.pkid = u.transactid"));
    st.AddLine(QStringLiteral("left join trstype y on y.trstype = t.transacttype"));
    st.AddLine(QStringLiteral(
        "where u.refid = :id: and u.transactid > 0 and u.transacttype in (223, 224, 225, 226)"));
    st.AddLine(QStringLiteral("union all"));
    st.AddLine(QStringLiteral("select t.pkid, t.entered, coalesce(y.trstypename, '') from inout i"));
    st.AddLine(QStringLiteral("join transactlog t on t.pkid = i.transactid"));
    st.AddLine(QStringLiteral("left join trstype y on y.trstype = t.transacttype"));
    st.AddLine(QStringLiteral("where i.reftype = 4 and i.refid = :id: and i.transactid > 0"));
    st.AddLine(QStringLiteral("order by 2, 1 limit 1"));
    st.SetInt64(QStringLiteral(":id:"), noteId);
    const auto q = OpenDataSet(st.GetText());
    if (!NextRow(*q))
        return {};
    // The type name is empty when trstype has no match; simplified then removes the doubled space
    // this leaves in the text.
    return QStringLiteral("%1 %2 (전표번호 %3)")
        .arg(q->value(1).toString(), q->value(2).toString())
        .arg(q->value(0).toInt())
        .simplified();
}

void DeleteOpeningNote(qint64 paymentId)
{
    // Reading the line first throws when it is already gone, and supplies the note key for the
    // usage check.
    const TOpeningNoteLine line = ReadOpeningNote(paymentId);
    const QString used = OpeningNoteUsedByVoucher(line.RefId);
    // The refusal comes before the transaction, so nothing is deleted when a voucher uses the
    // note.
    if (!used.isEmpty())
        throw EOpeningRefused(QStringLiteral("이 어음을 전표에서 사용하고 있어 삭제할 수 없습니다.\n%1\n\n"
                                             "그 전표를 먼저 삭제하십시오.")
                                  .arg(used));
    RunWriteTransaction([&] {
        // A line with no note (refid 0) loses only its payment row.
        if (line.RefId > 0) {
            ExecQuery(SqlWithId(QStringLiteral("delete from [note] where pkid=:id:"), line.RefId));
            ExecQuery(SqlWithId(
                QStringLiteral("delete from receivepay2 where transactid=-1 and reftype=4 and refid=:id:"),
                line.RefId));
        }
        // The transactid=-1 condition keeps this delete from removing a voucher's payment row that
        // has the same key.
        ExecQuery(
            SqlWithId(QStringLiteral("delete from payment where pkid=:id: and transactid=-1"), paymentId));
    });
}
