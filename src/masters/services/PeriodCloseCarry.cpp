/*
 * Carries the old books' balances, read from "src" through the closing date, into opening rows in
 * "main", which are marked by transaction -1 and the closing date. Each carry routine reads all
 * its source rows into a vector before it writes anything. It inserts one row at a time, reports
 * progress through the context's log and returns a TCarried of its row count and amount sums. The
 * matching *InTarget function reads the written rows back with the same summing helpers, so the
 * caller can compare the two TCarried values field by field.
 */
#include "masters/services/PeriodCloseCarry.h"

#include "masters/services/CompanyDataFile.h"
#include "masters/services/WizardLog.h"

#include "data/Dbacc.h"
#include "services/BLL.h"
#include "services/Common.h"
#include "services/FigureInput.h"
#include "services/ReportTable.h"

#include <vector>

namespace {

// Makes an SQL literal of the text, which in this file is mostly the closing date.
QString Quoted(const QString &text)
{
    return TSQLStatement::QuotedString(text);
}

// Reads one stored amount as it is, without summing; only the note amounts come in this way.
Currency Money(const QVariant &value)
{
    return Currency::fromVariant(value);
}

// Sums over a period's rows run past what a double holds to 1/10000: they are taken as whole counts.
QString Sum(const QString &expression)
{
    return FigureSumSql(expression);
}

// The same of a column less another, each counted first: a carried row's columns run past what their
// difference in a double holds to 1/10000.
QString NetSum(const QString &plus, const QString &minus)
{
    return FigureNetSumSql({plus}, {minus});
}

// Applies the options' amount rounding. In this file it is used only for stock values, unit
// prices, receivables and payables; cash, bank, note and other balances are written unrounded.
Currency Rounded(Currency value)
{
    return RoundFigureByOption(value);
}

// The routine's log line while it writes: "... 작성중 (n)" every 50th row, and the progress bar.
void Progress(TPeriodCloseContext &context, const QString &writing, int row, int count)
{
    // Row runs from 1, so the text changes at rows 50, 100 and so on, while the bar moves on every
    // row.
    if (row % 50 == 0)
        context.Log.ReplaceLast(QStringLiteral("%1 (%2)").arg(writing).arg(row));
    context.Log.SetProgress(row, qMax(1, count));
}

// Writes one opening payment row. Callers pass 201 for cash, 211 for a bank account (refId is the
// account key) and 221 or 222 for a note (refId is the note key).
void InsertPayment(TPeriodCloseContext &context, int type, int busiPartId, Currency amount, qint64 refId)
{
    TSQLStatement st;
    st.AddLine(QStringLiteral("insert into main.payment"));
    st.AddLine(QStringLiteral(
        "(transactid, transactdate, transacttype, busipartid, amount, refid, refid2, opposite)"));
    st.AddLine(QStringLiteral("values"));
    st.AddLine(
        QStringLiteral("(:transactid:, :transactdate:, :transacttype:, :busipartid:, :amount:, :refid:, "
                       ":refid2:, :opposite:)"));
    // -1 together with the closing date is what CarriedRows matches when the rows are checked.
    st.SetInt64(QStringLiteral(":transactid:"), -1);
    st.SetString(QStringLiteral(":transactdate:"), context.CloseDate);
    st.SetInt64(QStringLiteral(":transacttype:"), type);
    st.SetInt64(QStringLiteral(":busipartid:"), busiPartId);
    st.SetFloat(QStringLiteral(":amount:"), amount);
    st.SetInt64(QStringLiteral(":refid:"), refId);
    st.SetInt64(QStringLiteral(":refid2:"), 0);
    st.SetString(QStringLiteral(":opposite:"), QString());
    context.Db.Exec(st.GetText());
}

// One receivepay2 row. Callers put the receivable side in Dr with AccType 1 and the payable side
// in Cr with AccType 2.
struct TLedgerRow
{
    QString AccName;
    int RefType = 0;
    qint64 RefId = 0;
    QString RefAlias;
    QString RefName;
    Currency Dr;
    Currency Cr;
    int AccType = 0;
};

// The balance column is always written as 0, and every row gets the same fixed description.
void InsertLedger(TPeriodCloseContext &context, const TLedgerRow &row)
{
    TSQLStatement st;
    st.AddLine(QStringLiteral("insert into main.receivepay2"));
    st.AddLine(
        QStringLiteral("(transactid, transactdate, accname, reftype, refid, refalias, refname, dr, cr, bal, "
                       "description, acctype)"));
    st.AddLine(QStringLiteral("values"));
    st.AddLine(
        QStringLiteral("(-1, :transactdate:, :accname:, :reftype:, :refid:, :refalias:, :refname:, :dr:, "
                       ":cr:, 0, '초기이월', :acctype:)"));
    st.SetString(QStringLiteral(":transactdate:"), context.CloseDate);
    st.SetString(QStringLiteral(":accname:"), row.AccName);
    st.SetInt64(QStringLiteral(":reftype:"), row.RefType);
    st.SetInt64(QStringLiteral(":refid:"), row.RefId);
    st.SetString(QStringLiteral(":refalias:"), row.RefAlias);
    st.SetString(QStringLiteral(":refname:"), row.RefName);
    st.SetFloat(QStringLiteral(":dr:"), row.Dr);
    st.SetFloat(QStringLiteral(":cr:"), row.Cr);
    st.SetInt64(QStringLiteral(":acctype:"), row.AccType);
    context.Db.Exec(st.GetText());
}

// The carried rows of each kind in the new file: opening rows dated the closing date.
QString CarriedRows(const QString &closeDate)
{
    // The date test is needed as well as the -1 marker: CopyOpeningsAfterClose copies the old
    // books' opening rows dated after the closing date, and those rows must not count here.
    return QStringLiteral("transactid = -1 and transactdate = %1").arg(Quoted(closeDate));
}

// The note accounts' own ledger rows, carried with the notes; every other row is an other balance.
const QString NoteLedger =
    QStringLiteral("((accname = '받을어음' and acctype = 1) or (accname = '지급어음' and acctype = 2))");

} // namespace

// Writes one inventorytrack row per item in src.item, in key order, so itemno runs 1..count. The
// quantity and value come from the context's kept totals when present, otherwise from movements
// summed through the closing date. The TCarried gets quantities in First and rounded values in
// Second.
TCarried CarryForwardStock(TPeriodCloseContext &context)
{
    context.Log.Add(QStringLiteral("상품재고자료 가져오는 중 (0)"));
    struct TRow
    {
        qint64 ItemId;
        Currency Quantity;
        Currency Value;
    };
    // The select is closed at the end of its block, before any insert runs.
    std::vector<TRow> rows;
    // Without the kept totals, the movements summed as the stock read sums them.
    const QHash<int, TStockAtDate> stock =
        context.Stock ? *context.Stock
                      : TStockRun::SummedThrough(context.Db.Connection(), QLatin1String(PeriodCloseSource),
                                                 QDate::fromString(context.CloseDate, Qt::ISODate));
    {
        const auto query = context.Db.Open(QStringLiteral("select pkid from src.item order by pkid"));
        while (NextRow(*query)) {
            const qint64 item = query->value(0).toLongLong();
            // An item with no entry in the hash gets a default-constructed TStockAtDate and is
            // still written.
            const TStockAtDate itemStock = stock.value(int(item));
            rows.push_back({item, itemStock.Quantity, itemStock.Value});
        }
    }
    TCarried carried;
    const int count = int(rows.size());
    for (int n = 1; n <= count; ++n) {
        const TRow &row = rows[std::size_t(n - 1)];
        Progress(context, QStringLiteral("상품재고이월 작성중"), n, count);
        // A quantity is no amount: 1.5 kg stay 1.5 kg whatever the rounding of amounts.
        const Currency quantity = row.Quantity;
        // The unit price is taken from the already rounded value and then rounded again. For
        // example, a quantity of 4 with a value of 10000 gives a unit price of 2500.
        const Currency value = Rounded(row.Value);
        Currency unitPrice;
        int inOutType = 0;
        // With a zero quantity, the unit price stays empty and inouttype stays 0, so nothing is
        // divided by zero.
        if (!quantity.isZero()) {
            unitPrice = Rounded(value / quantity);
            // A positive quantity gives 1 and a negative one gives 2. For example, -2 gives 2, and
            // the -2 is still written into quantityin.
            inOutType = quantity > Currency() ? 1 : 2;
        }
        TSQLStatement st;
        st.AddLine(QStringLiteral("insert into main.inventorytrack"));
        st.AddLine(QStringLiteral("(transactid, transactdate, itemno, itemid, quantityin, quantityout,"));
        st.AddLine(QStringLiteral("unitprice, skey, stockvalue, invtype, invtype2, pricetype,"));
        st.AddLine(QStringLiteral("supplyprice, tax, inouttype, stockvaluestate)"));
        st.AddLine(QStringLiteral("values"));
        st.AddLine(QStringLiteral(
            "(:transactid:, :transactdate:, :itemno:, :itemid:, :quantityin:, :quantityout:,"));
        st.AddLine(QStringLiteral(":unitprice:, :skey:, :stockvalue:, :invtype:, :invtype2:, :pricetype:,"));
        st.AddLine(QStringLiteral(":supplyprice:, :tax:, :inouttype:, :stockvaluestate:)"));
        st.SetInt64(QStringLiteral(":transactid:"), -1);
        st.SetString(QStringLiteral(":transactdate:"), context.CloseDate);
        st.SetInt64(QStringLiteral(":itemno:"), n);
        st.SetInt64(QStringLiteral(":itemid:"), row.ItemId);
        st.SetFloat(QStringLiteral(":quantityin:"), quantity);
        st.SetFloat(QStringLiteral(":quantityout:"), Currency());
        st.SetFloat(QStringLiteral(":unitprice:"), unitPrice);
        // The key is built from the closing date, -1 and the running item number, so each carried
        // row's key is distinct within this run.
        st.SetString(QStringLiteral(":skey:"), TdmBLL::MakeKey(context.CloseDate, -1, n));
        st.SetFloat(QStringLiteral(":stockvalue:"), value);
        st.SetString(QStringLiteral(":invtype:"), QStringLiteral("이월"));
        st.SetString(QStringLiteral(":invtype2:"), QStringLiteral("이월"));
        st.SetString(QStringLiteral(":pricetype:"), QString());
        st.SetFloat(QStringLiteral(":supplyprice:"), Currency());
        st.SetFloat(QStringLiteral(":tax:"), Currency());
        st.SetInt64(QStringLiteral(":inouttype:"), inOutType);
        st.SetInt64(QStringLiteral(":stockvaluestate:"), 0);
        context.Db.Exec(st.GetText());
        ++carried.Rows;
        // CarriedStockInTarget sums quantityin and stockvalue and counts distinct itemid. Those
        // match these sums because each item is written once.
        carried.First += quantity;
        carried.Second += value;
    }
    context.Log.ReplaceLast(QStringLiteral("상품재고이월 작성 완료 (%1)").arg(count));
    return carried;
}

// The left join from busipart with the date filter inside the subquery keeps every partner in the
// result, even one with no receivepay rows through the date. The receivable is receivablec less
// receivabled, and the payable is debtd less debtc.
TCarried CarryForwardReceivables(TPeriodCloseContext &context)
{
    context.Log.Add(QStringLiteral("미수미지급자료 가져오는 중 (0)"));
    struct TRow
    {
        qint64 PartnerId;
        Currency Receivable;
        Currency Payable;
    };
    std::vector<TRow> rows;
    {
        const auto query = context.Db.Open(
            QStringLiteral(
                "select bp.pkid, %2, %3 "
                "from src.busipart bp left join (select busipartid, receivablec, receivabled, debtd, "
                "debtc from src.receivepay where transactdate <= %1) rp on bp.pkid = rp.busipartid "
                "group by bp.pkid order by bp.pkid")
                .arg(Quoted(context.CloseDate),
                     NetSum(QStringLiteral("rp.receivablec"), QStringLiteral("rp.receivabled")),
                     NetSum(QStringLiteral("rp.debtd"), QStringLiteral("rp.debtc"))));
        while (NextRow(*query))
            rows.push_back({query->value(0).toLongLong(), FigureSumValue(query->value(1)),
                            FigureSumValue(query->value(2))});
    }
    TCarried carried;
    const int count = int(rows.size());
    for (int n = 1; n <= count; ++n) {
        const TRow &row = rows[std::size_t(n - 1)];
        Progress(context, QStringLiteral("미수미지급이월 작성중"), n, count);
        // Only the net figures are written. A receivablec of 300 with a receivabled of 120 becomes
        // 180 in receivablec and 0 in receivabled, so the target's NetSum gives back the same 180.
        const Currency receivable = Rounded(row.Receivable);
        const Currency payable = Rounded(row.Payable);
        TSQLStatement st;
        st.AddLine(QStringLiteral("insert into main.receivepay"));
        st.AddLine(
            QStringLiteral("(transactid, transactdate, busipartid, receivablec, receivabled, debtc, debtd)"));
        st.AddLine(QStringLiteral("values"));
        st.AddLine(
            QStringLiteral("(:transactid:, :transactdate:, :busipartid:, :receivablec:, :receivabled:, "
                           ":debtc:, :debtd:)"));
        st.SetInt64(QStringLiteral(":transactid:"), -1);
        st.SetString(QStringLiteral(":transactdate:"), context.CloseDate);
        st.SetInt64(QStringLiteral(":busipartid:"), row.PartnerId);
        st.SetFloat(QStringLiteral(":receivablec:"), receivable);
        st.SetFloat(QStringLiteral(":receivabled:"), Currency());
        st.SetFloat(QStringLiteral(":debtc:"), Currency());
        st.SetFloat(QStringLiteral(":debtd:"), payable);
        context.Db.Exec(st.GetText());
        ++carried.Rows;
        carried.First += receivable;
        carried.Second += payable;
    }
    context.Log.ReplaceLast(QStringLiteral("미수미지급이월 작성 완료 (%1)").arg(count));
    return carried;
}

// Adds type 201 and 212 amounts and subtracts 202 and 211 amounts. Types 211 and 212 count only
// with a positive transactid, so opening bank rows (-1) are left out, while earlier opening cash
// rows (201) count. For example, 201 of 1000, 202 of 300 and a voucher 211 of 200 give 500.
Currency QueryCashBalance(TCompanyDataFile &db, const QString &date)
{
    return FigureSumValue(
        db.Value(QStringLiteral(
                     "select %2 from src.payment "
                     "where (transacttype in (201, 202) or (transacttype in (211, 212) and transactid > 0)) "
                     "and transactdate <= %1")
                     .arg(Quoted(date), Sum(QStringLiteral("case when transacttype in (201, 212) then amount "
                                                           "else -amount end")))));
}

// Writes exactly one cash row, even when the balance is zero. Second stays zero, which matches the
// constant 0 that CarriedCashInTarget selects.
TCarried CarryForwardCash(TPeriodCloseContext &context)
{
    context.Log.Add(QStringLiteral("현금결제자료 가져오는 중 (0)"));
    // The books' own balance: the option rounds what is typed, not what the books add up to.
    const Currency balance = QueryCashBalance(context.Db, context.CloseDate);
    context.Log.ReplaceLast(QStringLiteral("현금이월 작성중"));
    InsertPayment(context, 201, 0, balance, 0);
    context.Log.ReplaceLast(QStringLiteral("현금이월 작성 완료"));
    TCarried carried;
    carried.Rows = 1;
    carried.First = balance;
    return carried;
}

// For each account, money in is types 211 and 213 plus transfers (215) where the account is
// refid2. Money out is types 212 and 214 plus transfers where it is refid. For example, a 215 of
// 50 from account A (refid) to account B (refid2) takes 50 off A and adds 50 to B. The date and
// type filters sit on the joined payment rows, so only accounts with such rows come back.
TCarried CarryForwardBankAccounts(TPeriodCloseContext &context)
{
    context.Log.Add(QStringLiteral("은행결제자료 가져오는 중 (0)"));
    std::vector<std::pair<qint64, Currency>> rows;
    {
        const auto query = context.Db.Open(
            QStringLiteral(
                "select c.pkid, c.amtin - c.amtout from ("
                "select a.pkid, %2 + %3 as amtin, %4 + %5 as amtout "
                "from src.bankbook a left join src.payment b on b.refid = a.pkid or b.refid2 = a.pkid "
                "where b.transactdate <= %1 and b.transacttype in (211, 212, 213, 214, 215) "
                "group by a.pkid) c inner join src.bankbook d on d.pkid = c.pkid order by c.pkid")
                .arg(Quoted(context.CloseDate),
                     Sum(QStringLiteral("case when b.transacttype in (211, 213) then b.amount else 0 end")),
                     Sum(QStringLiteral(
                         "case when b.transacttype = 215 and b.refid2 = a.pkid then b.amount else 0 end")),
                     Sum(QStringLiteral("case when b.transacttype in (212, 214) then b.amount else 0 end")),
                     Sum(QStringLiteral(
                         "case when b.transacttype = 215 and b.refid = a.pkid then b.amount else 0 end"))));
        while (NextRow(*query))
            rows.emplace_back(query->value(0).toLongLong(), FigureSumValue(query->value(1)));
    }
    TCarried carried;
    const int count = int(rows.size());
    for (int n = 1; n <= count; ++n) {
        Progress(context, QStringLiteral("은행계좌이월 작성중"), n, count);
        const Currency amount = rows[std::size_t(n - 1)].second;
        // Each account becomes a type 211 row whose refid is the account key, which is what
        // CarriedBankAccountsInTarget counts distinct.
        InsertPayment(context, 211, 0, amount, rows[std::size_t(n - 1)].first);
        ++carried.Rows;
        carried.First += amount;
    }
    context.Log.ReplaceLast(QStringLiteral("은행계좌이월 작성 완료 (%1)").arg(count));
    return carried;
}

// A note is open when it has a 221 or 222 payment through the date, no 223 payment and no settling
// ledger row through the date. Each open note gets its note row copied, one payment row and one
// ledger row. After that, two ledger rows carry the note accounts' amounts that have no note.
TCarried CarryForwardNotes(TPeriodCloseContext &context)
{
    context.Log.Add(QStringLiteral("어음정보 가져오는 중 (0)"));
    const QString closeDate = Quoted(context.CloseDate);
    // Each open note once, however many lines name it.
    const QString open =
        QStringLiteral(
            "exists (select 1 from src.payment p where p.refid = n.pkid and p.transactdate <= %1 "
            "and p.transacttype in (221, 222)) "
            "and not exists (select 1 from src.payment p where p.refid = n.pkid and p.transactdate <= %1 "
            "and p.transacttype = 223) "
            "and not exists (select 1 from src.receivepay2 r where r.refid = n.pkid and r.transactdate <= %1 "
            "and r.reftype = 4 and r.accname like '%어음' and r.description in ('받을어음 만기상환', "
            "'받을어음 할인', '받을어음 부도', '지급어음 만기상환', '지급어음 할인', '지급어음 부도'))")
            .arg(closeDate);
    struct TNote
    {
        qint64 Key;
        Currency Amount;
        bool Issued;
        qint64 PartnerId;
        QString Number;
    };
    std::vector<TNote> notes;
    {
        const auto query = context.Db.Open(
            QStringLiteral(
                "select n.pkid, n.amount, n.selfpublished, n.transfertoid, n.receivefromid, n.notenumber "
                "from src.\"note\" n where %1 order by n.pkid")
                .arg(open));
        while (NextRow(*query)) {
            // For an issued note, the partner is transfertoid; for a received note, it is
            // receivefromid.
            const bool issued = query->value(2).toInt() != 0;
            notes.push_back({query->value(0).toLongLong(), Money(query->value(1)), issued,
                             query->value(issued ? 3 : 4).toLongLong(), query->value(5).toString()});
        }
    }
    // The copy below reports no rows, so the bar is reset before it starts.
    context.Log.SetProgress(0, 100);
    // The same open condition as the select above, so the copied note rows are exactly the notes
    // listed. They keep their keys, which the payment and ledger rows written below refer to.
    context.Db.CopyRows(QLatin1String(PeriodCloseSource), QStringLiteral("main"), QStringLiteral("note"),
                        QStringLiteral("pkid in (select n.pkid from src.\"note\" n where %1)").arg(open),
                        true);

    TCarried carried;
    const int count = int(notes.size());
    for (int n = 1; n <= count; ++n) {
        const TNote &note = notes[std::size_t(n - 1)];
        const Currency amount = note.Amount;
        // An issued note is written as 222 with its amount in Cr. A received note is written as
        // 221 with its amount in Dr.
        InsertPayment(context, note.Issued ? 222 : 221, int(note.PartnerId), amount, note.Key);
        TLedgerRow ledger;
        ledger.AccName = note.Issued ? QStringLiteral("지급어음") : QStringLiteral("받을어음");
        ledger.RefType = 4;
        ledger.RefId = note.Key;
        ledger.RefName = note.Number;
        (note.Issued ? ledger.Cr : ledger.Dr) = amount;
        ledger.AccType = note.Issued ? 2 : 1;
        InsertLedger(context, ledger);
        ++carried.Rows;
        carried.First += ledger.Dr;
        carried.Second += ledger.Cr;
        if (n % 50 == 0)
            context.Log.ReplaceLast(QStringLiteral("어음이월 작성중 (%1)").arg(n));
        // The loop runs only when count is at least 1, so the division never sees zero.
        context.Log.SetProgress(qRound(double(n) / count * 100), 100);
    }

    // The note ledgers' amounts tied to no note: one row each, always written.
    for (const bool issued : {false, true}) {
        // Sums the note account's rows with refid 0: cr less dr for issued notes, dr less cr for
        // received ones. These two rows add to the sums but not to Rows, because
        // CarriedNotesInTarget counts notes rather than ledger rows.
        TLedgerRow ledger;
        ledger.AccName = issued ? QStringLiteral("지급어음") : QStringLiteral("받을어음");
        ledger.RefType = 4;
        const Currency sum = FigureSumValue(context.Db.Value(
            QStringLiteral("select %1 from src.receivepay2 where reftype = 4 and accname like %2 "
                           "and transactdate <= %3 and refid = 0")
                .arg(issued ? NetSum(QStringLiteral("cr"), QStringLiteral("dr"))
                            : NetSum(QStringLiteral("dr"), QStringLiteral("cr")),
                     Quoted(ledger.AccName), closeDate)));
        (issued ? ledger.Cr : ledger.Dr) = sum;
        ledger.AccType = issued ? 2 : 1;
        InsertLedger(context, ledger);
        carried.First += ledger.Dr;
        carried.Second += ledger.Cr;
    }
    context.Log.SetProgress(100, 100);
    // The count shown is every row now in main.note.
    context.Log.ReplaceLast(QStringLiteral("어음이월 작성 완료(%1)")
                                .arg(context.Db.RowCount(QStringLiteral("main"), QStringLiteral("note"))));
    return carried;
}

// Makes two passes. The first writes receivables: acctype 1, dr less cr, with the received-note
// account left out. The second writes payables: acctype 2, cr less dr, with the issued-note
// account left out. Rows are grouped by account, related type and key, and a group is written even
// when its net is zero. For example, dr 500 and cr 200 in one group gives a Dr of 300.
TCarried CarryForwardOtherBalances(TPeriodCloseContext &context)
{
    TCarried carried;
    for (const bool payables : {false, true}) {
        const QString kind = payables ? QStringLiteral("기타채무") : QStringLiteral("기타채권");
        context.Log.Add(kind + QStringLiteral(" 데이터 가져오는 중 (0)"));
        context.Log.SetProgress(0, 100);
        std::vector<TLedgerRow> rows;
        {
            // The related alias and name are resolved before grouping: reftype 1 looks up the
            // partner, 2 the employee and 3 the card. Any other reftype gets an empty alias and a
            // fixed name.
            const auto query = context.Db.Open(
                QStringLiteral(
                    "select accname, reftype, refid, refalias, refname, %1 from ("
                    "select a.accname, a.reftype, a.refid, "
                    "case a.reftype when 1 then b.alias when 2 then c.alias when 3 then d.alias else '' end "
                    "as refalias, "
                    "case a.reftype when 1 then b.shortname when 2 then c.fullname when 3 then d.name "
                    "else '(관련항목 없음)' end as refname, a.dr, a.cr "
                    "from src.receivepay2 a left join src.busipart b on b.pkid = a.refid "
                    "left join src.employee c on c.pkid = a.refid left join src.creditcard d on d.pkid = "
                    "a.refid "
                    "where a.transactdate <= %2 and a.acctype = %3 and a.accname <> %4) "
                    "group by accname, reftype, refid, refalias, refname "
                    "order by accname, reftype, refid")
                    .arg(payables ? NetSum(QStringLiteral("cr"), QStringLiteral("dr"))
                                  : NetSum(QStringLiteral("dr"), QStringLiteral("cr")),
                         Quoted(context.CloseDate), payables ? QStringLiteral("2") : QStringLiteral("1"),
                         Quoted(payables ? QStringLiteral("지급어음") : QStringLiteral("받을어음"))));
            while (NextRow(*query)) {
                TLedgerRow row;
                row.AccName = query->value(0).toString();
                row.RefType = query->value(1).toInt();
                row.RefId = query->value(2).toLongLong();
                row.RefAlias = query->value(3).toString();
                row.RefName = query->value(4).toString();
                (payables ? row.Cr : row.Dr) = FigureSumValue(query->value(5));
                row.AccType = payables ? 2 : 1;
                rows.push_back(row);
            }
        }
        // All rows of the pass are read before the first insert. Rows from the first pass are
        // already written when the second pass queries src, but only src is read, so they do not
        // affect it.
        const int count = int(rows.size());
        for (int n = 1; n <= count; ++n) {
            const TLedgerRow &row = rows[std::size_t(n - 1)];
            InsertLedger(context, row);
            ++carried.Rows;
            carried.First += row.Dr;
            carried.Second += row.Cr;
            if (n % 50 == 0)
                context.Log.ReplaceLast(QStringLiteral("%1이월 작성중 (%2)").arg(kind).arg(n));
            context.Log.SetProgress(qRound(double(n) / count * 100), 100);
        }
        context.Log.SetProgress(100, 100);
        // The count shown is every row in main.receivepay2, the note ledger rows included.
        context.Log.ReplaceLast(
            QStringLiteral("%1이월 작성 완료(%2)")
                .arg(kind)
                .arg(context.Db.RowCount(QStringLiteral("main"), QStringLiteral("receivepay2"))));
    }
    return carried;
}

// --- what the new file holds ---

namespace {

// Expects one row of count, first sum and second sum. With no row, the TCarried stays all zero.
TCarried Sums(TCompanyDataFile &db, const QString &sql)
{
    const auto query = db.Open(sql);
    TCarried carried;
    if (NextRow(*query)) {
        carried.Rows = query->value(0).toInt();
        carried.First = FigureSumValue(query->value(1));
        carried.Second = FigureSumValue(query->value(2));
    }
    return carried;
}

} // namespace

// Only rows with invtype '이월' and the closing date count, so kept later movements and later
// opening rows are left out.
TCarried CarriedStockInTarget(TCompanyDataFile &db, const QString &closeDate)
{
    return Sums(db, QStringLiteral("select count(distinct itemid), %2, %3 "
                                   "from main.inventorytrack where %1 and invtype = '이월'")
                        .arg(CarriedRows(closeDate), Sum(QStringLiteral("quantityin")),
                             Sum(QStringLiteral("stockvalue"))));
}

// Partners are counted distinct, and each partner was written once.
TCarried CarriedReceivablesInTarget(TCompanyDataFile &db, const QString &closeDate)
{
    return Sums(db, QStringLiteral("select count(distinct busipartid), %2, %3 from main.receivepay where %1")
                        .arg(CarriedRows(closeDate),
                             NetSum(QStringLiteral("receivablec"), QStringLiteral("receivabled")),
                             NetSum(QStringLiteral("debtd"), QStringLiteral("debtc"))));
}

TCarried CarriedCashInTarget(TCompanyDataFile &db, const QString &closeDate)
{
    return Sums(db, QStringLiteral("select count(*), %2, 0 from main.payment where %1 and transacttype = 201")
                        .arg(CarriedRows(closeDate), Sum(QStringLiteral("amount"))));
}

// Counts distinct refid, which is one per account written.
TCarried CarriedBankAccountsInTarget(TCompanyDataFile &db, const QString &closeDate)
{
    return Sums(db, QStringLiteral("select count(distinct refid), %2, 0 from main.payment "
                                   "where %1 and transacttype = 211")
                        .arg(CarriedRows(closeDate), Sum(QStringLiteral("amount"))));
}

// The count selected here is a placeholder that is replaced below. The sums cover both the
// per-note ledger rows and the two unattached rows, which all match NoteLedger.
TCarried CarriedNotesInTarget(TCompanyDataFile &db, const QString &closeDate)
{
    TCarried carried = Sums(db, QStringLiteral("select 0, %3, %4 from main.receivepay2 where %1 and %2")
                                    .arg(CarriedRows(closeDate), NoteLedger, Sum(QStringLiteral("dr")),
                                         Sum(QStringLiteral("cr"))));
    // Counts notes that have an opening 221 or 222 payment and a row in main.note. This matches
    // the one payment per note that CarryForwardNotes writes and counts.
    carried.Rows = db.Value(QStringLiteral("select count(distinct p.refid) from main.payment p "
                                           "inner join main.\"note\" n on n.pkid = p.refid "
                                           "where p.transactid = -1 and p.transactdate = %1 "
                                           "and p.transacttype in (221, 222)")
                                .arg(Quoted(closeDate)))
                       .toInt();
    return carried;
}

TCarried CarriedOtherBalancesInTarget(TCompanyDataFile &db, const QString &closeDate)
{
    // Counts every opening ledger row that is not a note ledger row. This matches
    // CarryForwardOtherBalances, which counts only its own rows.
    return Sums(db, QStringLiteral("select count(*), %3, %4 from main.receivepay2 where %1 and not %2")
                        .arg(CarriedRows(closeDate), NoteLedger, Sum(QStringLiteral("dr")),
                             Sum(QStringLiteral("cr"))));
}
