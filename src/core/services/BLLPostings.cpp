/*
 * Writes and reads the money postings a voucher leaves behind: trade receivable and payable rows
 * in ReceivePay, other ledger rows in receivepay2, promissory note rows and their derived flags,
 * and the cash, bankbook and in/out account balances. Most writers first probe for a matching row
 * with HasRow, then choose an update or an insert text and bind its tokens afterwards, so one set
 * of bindings serves both texts. Sums are built with FigureSumSql or FigureNetSumSql and read back
 * through ReadCounted, so an empty result reads as zero. Of the code shown, only RefreshNoteState
 * sets a note's flags, and it derives them from the payment and ledger rows that refer to the
 * note.
 */
#include "services/BLL.h"
#include "services/MonthTotals.h"

#include "data/Dbacc.h"
#include "services/Common.h"
#include "services/KeptTables.h"
#include "services/ReportTable.h"
#include "services/SaveChecks.h"

#include <QSqlQuery>

namespace {

// One row of the other receivables and payables ledger as a voucher save posts it.
struct TLedgerPosting
{
    int transactId = 0;
    int accType = 0;
    QString transactDate;
    QString accName;
    int refType = 0;
    int refId = 0;
    QString refAlias;
    QString refName;
    // Debit and credit are posted exactly as given; the stored bal is always 0, whichever text
    // writes the row.
    Currency dr;
    Currency cr;
    QString description;
};

// Shared by both upserts. Tokens are bound by name, so their order here does not matter, and bal
// is always inserted as 0.
const QString LedgerInsert = QStringLiteral(
    "insert into receivepay2 (transactid, transactdate, accname, reftype, refid, refalias, refname, dr, cr, "
    "bal, description, acctype) values (:transactid:, :transactdate:, :accname:, :reftype:, :refid:, "
    ":refalias:, :refname:, :dr:, :cr:, 0, :description:, :acctype:)");

// Fills every token of the posting the text holds; tokens it does not hold are left alone.
TSQLStatement LedgerStatement(const QString &text, const TLedgerPosting &p)
{
    TSQLStatement st;
    st.AddLine(text);
    // Every field is bound on every call, so the probe, the insert and both update texts can share
    // this one helper.
    st.SetInt64(QStringLiteral(":transactid:"), p.transactId);
    st.SetString(QStringLiteral(":transactdate:"), p.transactDate);
    st.SetString(QStringLiteral(":accname:"), p.accName);
    st.SetInt64(QStringLiteral(":reftype:"), p.refType);
    st.SetInt64(QStringLiteral(":refid:"), p.refId);
    st.SetString(QStringLiteral(":refalias:"), p.refAlias);
    st.SetString(QStringLiteral(":refname:"), p.refName);
    st.SetFloat(QStringLiteral(":dr:"), p.dr);
    st.SetFloat(QStringLiteral(":cr:"), p.cr);
    st.SetString(QStringLiteral(":description:"), p.description);
    st.SetInt64(QStringLiteral(":acctype:"), p.accType);
    return st;
}

// True when the statement returns at least one row; only the first row is fetched.
bool HasRow(const TdmDAL &dal, const QString &sql)
{
    return NextRow(*dal.OpenQuery(sql));
}

// The first column of a statement of whole 1/10000 (FigureSumSql); no row or NULL counts as 0.
Currency ReadCounted(const TdmDAL &dal, const QString &sql)
{
    const auto query = dal.OpenQuery(sql);
    return NextRow(*query) ? FigureSumValue(query->value(0)) : Currency();
}

// As everywhere a date becomes text, an invalid one means today.
QDate DayOrToday(const QDate &date)
{
    return date.isValid() ? date : QDate::currentDate();
}

// The key of a first row that refers to the note, 0 for none.
int NoteReference(const QString &sqlPrefix, int noteId)
{
    return QueryIntegerDef(sqlPrefix + QString::number(noteId), 0);
}

// Sums Amount over the account's InOut rows dated from first to last, both ends included, with the
// dates compared as Ymd text. A non-positive account id returns zero without running a query.
Currency InOutAccountTotal(const TdmDAL &dal, int accountId, const QDate &first, const QDate &last)
{
    if (accountId <= 0)
        return {};
    TSQLStatement st;
    st.AddLine(QStringLiteral("SELECT %1 FROM InOut WHERE InOutAccountId = :id: and "
                              "(TransactDate >= :first: and TransactDate <= :last:)")
                   .arg(FigureSumSql(QStringLiteral("Amount"))));
    st.SetInt64(QStringLiteral(":id:"), accountId);
    st.SetString(QStringLiteral(":first:"), DateToYmd(first));
    st.SetString(QStringLiteral(":last:"), DateToYmd(last));
    return ReadCounted(dal, st.GetText());
}

// The partner's kept total as the voucher windows read it: one taken away is made again as the reports do
// (within a transaction, its owner does), and a failure is told as a read's.
Currency PartnerBalanceRead(TPartnerBalance balance, int busiPartId)
{
    Currency total;
    KeptTables::RunReading([&] { total = PartnerBalance(balance, busiPartId); });
    return total;
}

} // namespace

// --- trade receivables and payables ---

void TdmBLL::UpsertReceivePay(int transactId, const QString &transactDate, int busiPartId,
                              Currency receivableC, Currency receivableD, Currency debtC,
                              Currency debtD) const
{
    // The probe decides between updating every ReceivePay row of this TransactId and inserting a
    // new one.
    const bool exists = HasRow(
        m_dal, SqlWithId(QStringLiteral("SELECT PKId FROM ReceivePay WHERE TransactId = :id:"), transactId));
    TSQLStatement st;
    if (exists) {
        st.AddLine(QStringLiteral("UPDATE ReceivePay SET TransactDate = :date:, BusiPartId = :busipartid:, "
                                  "ReceivableC = :rc:, ReceivableD = :rd:, DebtC = :dc:, DebtD = :dd: "
                                  "WHERE TransactId = :transactid:"));
    } else {
        st.AddLine(
            QStringLiteral("INSERT INTO ReceivePay (TransactId, TransactDate, BusiPartId, ReceivableC, "
                           "ReceivableD, DebtC, DebtD) VALUES (:transactid:, :date:, :busipartid:, :rc:, "
                           ":rd:, :dc:, :dd:)"));
    }
    // Bound after the text is chosen; the update and the insert use the same tokens, so these
    // bindings fit either text.
    st.SetInt64(QStringLiteral(":transactid:"), transactId);
    st.SetString(QStringLiteral(":date:"), transactDate);
    st.SetInt64(QStringLiteral(":busipartid:"), busiPartId);
    st.SetFloat(QStringLiteral(":rc:"), receivableC);
    st.SetFloat(QStringLiteral(":rd:"), receivableD);
    st.SetFloat(QStringLiteral(":dc:"), debtC);
    st.SetFloat(QStringLiteral(":dd:"), debtD);
    m_dal.ExecSQL(st);
}

void TdmBLL::RefreshPartnerTotals(int busiPartId) const
{
    // A partner id of 0 or below means there is no partner, so nothing is written.
    if (busiPartId <= 0)
        return;
    // Both totals are recomputed rather than adjusted, so calling this twice writes the same
    // values.
    const Currency credit = PartnerBalance(TPartnerBalance::Receivable, busiPartId);
    const Currency debt = PartnerBalance(TPartnerBalance::Payable, busiPartId);
    // Turned into REAL as the triggers on the kept totals turn them.
    TSQLStatement st;
    st.AddLine(QStringLiteral("UPDATE BusiPart SET TotalCredit=%1, TotalDebt=%2 WHERE PKId = :id:")
                   .arg(KeptTables::StoredTotalSql(QStringLiteral(":credit:")),
                        KeptTables::StoredTotalSql(QStringLiteral(":debt:"))));
    // The raw integer of each Currency is bound, so the only conversion is the one StoredTotalSql
    // writes into the SQL.
    st.SetInt64(QStringLiteral(":credit:"), credit.raw());
    st.SetInt64(QStringLiteral(":debt:"), debt.raw());
    st.SetInt64(QStringLiteral(":id:"), busiPartId);
    m_dal.ExecSQL(st);
}

Currency TdmBLL::PartnerReceivable(int busiPartId) const
{
    return PartnerBalanceRead(TPartnerBalance::Receivable, busiPartId);
}

Currency TdmBLL::PartnerDebt(int busiPartId) const
{
    return PartnerBalanceRead(TPartnerBalance::Payable, busiPartId);
}

// One probe of the index on (busipartid, entered).
QString TdmBLL::PartnerLastTransact(int busiPartId) const
{
    // Yields an empty string when the query gives no value for the partner.
    return QueryStringDef(
        SqlWithId(QStringLiteral("select max(entered) from transactlog where busipartid = :id:"), busiPartId),
        QString());
}

void TdmBLL::DeleteOpeningReceivePay(int busiPartId) const
{
    // Only the partner's rows with transactid -1 are removed; rows posted by vouchers stay.
    m_dal.ExecSQL(SqlWithId(QStringLiteral("delete from receivepay where transactid=-1 and busipartid=:id:"),
                            busiPartId));
}

void TdmBLL::DeleteOpeningStock(int itemId) const
{
    // Only the item's rows with transactid -1 are removed; stock movements posted by vouchers
    // stay.
    m_dal.ExecSQL(
        SqlWithId(QStringLiteral("delete from inventorytrack where transactid=-1 and itemid=:id:"), itemId));
}

// --- other receivables and payables ---

void TdmBLL::DeleteAccountLedger(int transactId) const
{
    // Removes every receivepay2 row of the voucher, card and note rows included.
    // UpsertAccountLedgerMain, by contrast, leaves those rows alone.
    m_dal.ExecSQL(
        StatementWithId(QStringLiteral("delete from receivepay2 where transactid=:id:"), transactId));
}

void TdmBLL::UpsertAccountLedgerMain(int transactId, int accType, const QString &transactDate,
                                     const QString &accName, int refType, int refId, const QString &refAlias,
                                     const QString &refName, Currency dr, Currency cr,
                                     const QString &description) const
{
    const TLedgerPosting posting{transactId, accType, transactDate, accName, refType,    refId,
                                 refAlias,   refName, dr,           cr,      description};
    // Card (3) and note (4) rows of the same voucher are posted by UpsertAccountLedger and must stay.
    const QString mainRows = QStringLiteral(" where transactid=:transactid: and reftype not in (3,4)");
    // The probe and the update share one filter, so the update rewrites every non-card, non-note
    // row of the voucher. It also rewrites reftype and refid, so the main row may change what it
    // refers to.
    if (!HasRow(m_dal,
                LedgerStatement(QStringLiteral("select TransactId from receivepay2") + mainRows, posting)
                    .GetText())) {
        m_dal.ExecSQL(LedgerStatement(LedgerInsert, posting));
        return;
    }
    m_dal.ExecSQL(LedgerStatement(
        QStringLiteral(
            "update receivepay2 set transactdate=:transactdate:, accname=:accname:, reftype=:reftype:, "
            "refid=:refid:, refalias=:refalias:, refname=:refname:, dr=:dr:, cr=:cr:, bal=0, "
            "description=:description:, acctype=:acctype:") +
            mainRows,
        posting));
}

void TdmBLL::UpsertAccountLedger(int transactId, int accType, const QString &transactDate,
                                 const QString &accName, int refType, int refId, const QString &refAlias,
                                 const QString &refName, Currency dr, Currency cr,
                                 const QString &description) const
{
    const TLedgerPosting posting{transactId, accType, transactDate, accName, refType,    refId,
                                 refAlias,   refName, dr,           cr,      description};
    // Keyed by voucher, reference type and reference id, so each referenced party gets its own
    // row. The update leaves reftype and refid alone because they form the key.
    const QString partyRow =
        QStringLiteral(" where transactid=:transactid: and reftype=:reftype: and refid=:refid:");
    if (!HasRow(m_dal,
                LedgerStatement(QStringLiteral("select TransactId from receivepay2") + partyRow, posting)
                    .GetText())) {
        m_dal.ExecSQL(LedgerStatement(LedgerInsert, posting));
        return;
    }
    m_dal.ExecSQL(LedgerStatement(
        QStringLiteral(
            "update receivepay2 set transactdate=:transactdate:, accname=:accname:, refalias=:refalias:, "
            "refname=:refname:, dr=:dr:, cr=:cr:, bal=0, description=:description:, acctype=:acctype:") +
            partyRow,
        posting));
}

Currency TdmBLL::CardReceivableBefore(int cardId, const QString &date) const
{
    TSQLStatement st;
    // Nets dr against cr over this account name's rows for the card, dated strictly before the
    // date in text comparison, so rows on the date itself are left out. Rows of any reftype match.
    st.AddLine(QStringLiteral("select %1 from receivepay2 where ((accname='카드채권') and (refid=:id:)) "
                              "and (transactdate<:date:)")
                   .arg(FigureNetSumSql({QStringLiteral("dr")}, {QStringLiteral("cr")})));
    st.SetInt64(QStringLiteral(":id:"), cardId);
    st.SetString(QStringLiteral(":date:"), date);
    return ReadCounted(m_dal, st.GetText());
}

// --- promissory notes ---

void TdmBLL::SaveNote(TNoteRecord &note) const
{
    // A PKId with no row, 0 included, takes the insert path and gets a fresh key, never the id it
    // carried.
    const bool exists =
        HasRow(m_dal, SqlWithId(QStringLiteral("select pkid from [note] where pkid=:id:"), note.PKId));
    TSQLStatement st;
    if (exists) {
        st.AddLine(
            QStringLiteral("update [note] set notenumber=:notenumber:, publisher=:publisher:, "
                           "publishdate=:publishdate:, payer=:payer:, paydate=:paydate:, amount=:amount:, "
                           "linkedbankbookid=:bankbookid:, receivefromid=:receivefromid:, "
                           "receivefrom=:receivefrom:, receivedate=:receivedate:, "
                           "transfertoid=:transfertoid:, transferto=:transferto:, "
                           "transferdate=:transferdate: where pkid=:pkid:"));
    } else {
        // The flags are left to their defaults: only RefreshNoteState derives them.
        st.AddLine(
            QStringLiteral("insert into [note] (notenumber, publisher, publishdate, payer, paydate, amount, "
                           "linkedbankbookid, receivefromid, receivefrom, receivedate, transfertoid, "
                           "transferto, transferdate) values (:notenumber:, :publisher:, :publishdate:, "
                           ":payer:, :paydate:, :amount:, :bankbookid:, :receivefromid:, :receivefrom:, "
                           ":receivedate:, :transfertoid:, :transferto:, :transferdate:)"));
    }
    st.SetString(QStringLiteral(":notenumber:"), note.NoteNumber);
    st.SetString(QStringLiteral(":publisher:"), note.Publisher);
    st.SetString(QStringLiteral(":publishdate:"), note.PublishDate);
    st.SetString(QStringLiteral(":payer:"), note.Payer);
    st.SetString(QStringLiteral(":paydate:"), note.PayDate);
    st.SetFloat(QStringLiteral(":amount:"), note.Amount);
    st.SetInt64(QStringLiteral(":bankbookid:"), note.LinkedBankbookId);
    st.SetInt64(QStringLiteral(":receivefromid:"), note.ReceiveFromId);
    st.SetString(QStringLiteral(":receivefrom:"), note.ReceiveFrom);
    st.SetString(QStringLiteral(":receivedate:"), note.ReceiveDate);
    st.SetInt64(QStringLiteral(":transfertoid:"), note.TransferToId);
    st.SetString(QStringLiteral(":transferto:"), note.TransferTo);
    st.SetString(QStringLiteral(":transferdate:"), note.TransferDate);
    // Bound on both paths; the insert text has no :pkid: token, so there the binding goes unused.
    st.SetInt64(QStringLiteral(":pkid:"), note.PKId);
    if (exists) {
        m_dal.ExecSQL(st);
        return;
    }
    // The caller stores the new key in its payment line.
    note.PKId = static_cast<int>(ExecInsert(st));
}

void TdmBLL::RefreshNoteState(int noteId) const
{
    // A note with no row stays missing; neither a flag update nor a delete is attempted.
    if (NoteReference(QStringLiteral("select pkid from [note] where pkid="), noteId) <= 0)
        return;
    // Each flag is true when at least one row refers to the note. Payment rows count by
    // transaction type, ledger rows by their description.
    const bool received =
        NoteReference(QStringLiteral("select pkid from payment where transacttype=221 and refid="), noteId) >
        0;
    const bool issued =
        NoteReference(QStringLiteral("select pkid from payment where transacttype=222 and refid="), noteId) >
        0;
    const bool endorsed =
        NoteReference(QStringLiteral("select pkid from payment where transacttype=223 and refid="), noteId) >
        0;
    const bool cleared = NoteReference(QStringLiteral("select refid from receivepay2 where description in "
                                                      "('받을어음 만기상환','지급어음 만기상환') and refid="),
                                       noteId) > 0;
    const bool discounted = NoteReference(QStringLiteral("select refid from receivepay2 where description in "
                                                         "('받을어음 할인','지급어음 할인') and refid="),
                                          noteId) > 0;
    const bool dishonored = NoteReference(QStringLiteral("select refid from receivepay2 where description in "
                                                         "('받을어음 부도','지급어음 부도') and refid="),
                                          noteId) > 0;

    // Worked cases: received then endorsed gives owned 0 and expired 1; received alone gives owned
    // 1; issued then cleared gives selfpublished 1 and expired 1.
    const bool expired = endorsed || cleared || discounted || dishonored;
    const bool owned = received && !expired;
    const bool selfPublished = issued;

    // A note that nothing refers to any more is removed, for example after the lines that received
    // or issued it were deleted.
    if (!owned && !selfPublished && !expired) {
        m_dal.ExecSQL(SqlWithId(QStringLiteral("delete from [note] where pkid=:id:"), noteId));
        return;
    }

    TSQLStatement st;
    st.AddLine(
        QStringLiteral("update [note] set owned=:owned:, selfpublished=:selfpublished:, expired=:expired:, "
                       "discounted=:discounted:, cleared=:cleared:, dishonored=:dishonored:"));
    // A note held again no longer carries the endorsement it had.
    if (owned && !selfPublished)
        st.AddLine(QStringLiteral(", TransferToId=0, TransferTo='', TransferDate=''"));
    // The where clause comes after the optional transfer reset, so the set list stays in one
    // piece.
    st.AddLine(QStringLiteral("where pkid=:id:"));
    st.SetInt64(QStringLiteral(":owned:"), owned ? 1 : 0);
    st.SetInt64(QStringLiteral(":selfpublished:"), selfPublished ? 1 : 0);
    st.SetInt64(QStringLiteral(":expired:"), expired ? 1 : 0);
    st.SetInt64(QStringLiteral(":discounted:"), discounted ? 1 : 0);
    st.SetInt64(QStringLiteral(":cleared:"), cleared ? 1 : 0);
    st.SetInt64(QStringLiteral(":dishonored:"), dishonored ? 1 : 0);
    st.SetInt64(QStringLiteral(":id:"), noteId);
    m_dal.ExecSQL(st);
}

// --- cash, bank and in/out balances ---

Currency TdmBLL::CashBalance() const
{
    // Opening bank rows (transactid -1) are no cash movements; opening cash rows are.
    const QString amount = FigureSumSql(QStringLiteral("amount"));
    // Cash in counts type 201 rows whatever their transactid, but type 212 rows only when they
    // come from a voucher (transactid above 0); cash out mirrors this with 202 and 211. Example: a
    // 201 row of 500, a voucher 212 row of 200 and a 202 row of 100 give 600.
    const Currency in = ReadCounted(
        m_dal, QStringLiteral("select %1 from payment where transacttype = 201 or (transacttype = 212 and "
                              "transactid>0)")
                   .arg(amount));
    const Currency out = ReadCounted(
        m_dal, QStringLiteral("select %1 from payment where transacttype = 202 or (transacttype = 211 and "
                              "transactid>0)")
                   .arg(amount));
    return in - out;
}

Currency TdmBLL::CashBalanceBefore(const QString &date) const
{
    // A reader that never raises, as the statement it stands for.
    try {
        // Errors for a damaged database still propagate; any other database error reads as zero.
        return MonthTotals::CashAndBanks(date, false).Cash;
    } catch (const EDatabaseDamaged &) {
        throw;
    } catch (const EDatabaseError &) {
        return {};
    }
}

Currency TdmBLL::BankbookBalance(int bankbookId, const QString &date) const
{
    TSQLStatement st;
    // Each term sums amount only over the joined rows that meet its condition; all other rows add
    // 0.
    const auto sum = [](const char *when) {
        return FigureSumSql(QStringLiteral("iif(%1, b.amount, 0)").arg(QLatin1String(when)));
    };
    // A transfer (215) counts in for the account in refid2 and out for the account in refid.
    // Example: moving 300 from A to B adds 300 to B and takes 300 from A, because the join picks
    // the row up through either column.
    st.AddLine(QStringLiteral("select %1 + %2 - %3 - %4 as amtbal")
                   .arg(sum("b.transacttype in (211,213)"), sum("b.transacttype=215 and b.refid2=a.pkid"),
                        sum("b.transacttype in (212,214)"), sum("b.transacttype=215 and b.refid=a.pkid")));
    st.AddLine(QStringLiteral("from bankbook a left join payment b on b.refid=a.pkid or b.refid2=a.pkid"));
    // The date bound is inclusive. With no matching payment the sum is NULL or there is no row,
    // and ReadCounted returns 0 in both cases.
    st.AddLine(QStringLiteral("where b.transactdate <= :date: and b.transacttype in (211,212,213,214,215)"));
    st.AddLine(QStringLiteral("  and a.pkid = :id:"));
    st.SetString(QStringLiteral(":date:"), date);
    st.SetInt64(QStringLiteral(":id:"), bankbookId);
    // A reader that never raises, as the statement it stands for.
    try {
        return ReadCounted(m_dal, st.GetText());
    } catch (const EDatabaseDamaged &) {
        throw;
    } catch (const std::exception &) {
        return {};
    }
}

QDate TdmBLL::InOutAccountLastDate(int accountId) const
{
    // Returns an invalid QDate for a non-positive id, for no row, and when the maximum is NULL or
    // not in yyyy-MM-dd form.
    if (accountId <= 0)
        return {};
    const auto query = m_dal.OpenQuery(SqlWithId(
        QStringLiteral("SELECT MAX(TransactDate) FROM InOut WHERE InOutAccountId = :id:"), accountId));
    if (!NextRow(*query))
        return {};
    return QDate::fromString(query->value(0).toString(), QStringLiteral("yyyy-MM-dd"));
}

Currency TdmBLL::InOutAccountMonthTotal(int accountId, const QDate &date) const
{
    const QDate day = DayOrToday(date);
    // The last day is one month on, minus one day, so a day in February of a leap year spans the
    // 1st to the 29th.
    const QDate first(day.year(), day.month(), 1);
    return InOutAccountTotal(m_dal, accountId, first, first.addMonths(1).addDays(-1));
}

Currency TdmBLL::InOutAccountYearTotal(int accountId, const QDate &date) const
{
    const int year = DayOrToday(date).year();
    return InOutAccountTotal(m_dal, accountId, QDate(year, 1, 1), QDate(year, 12, 31));
}
