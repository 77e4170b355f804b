/*
 * Stores quotes in quote and quoteitem, numbers new ones month by month, reads them back, and does
 * the line and total arithmetic for the quote window. SaveQuote first runs its checks. Then, in
 * one write transaction, it numbers the quote if it has no number yet, deletes everything stored
 * under that number and inserts the header and every line again. ReadQuote fills a local quote and
 * hands it over only once the header row is found. RecalcQuoteTotals sums the figures already on
 * the lines, so ComputeQuoteLine or RecalcQuoteLines must run before it.
 */
#include "vouchers/services/Quotes.h"

#include "data/Dbacc.h"
#include "services/BLL.h"
#include "services/Common.h"
#include "services/FigureInput.h"
#include "services/SaveChecks.h"
#include "services/WriteTransaction.h"

#include <algorithm>

namespace {

// The highest sequence that fits in the four digits after the six-digit month prefix.
constexpr int LastSequence = 9999;

QString Text(const QSqlQuery &q, const char *field)
{
    return q.value(QLatin1String(field)).toString();
}

Currency Money(const QSqlQuery &q, const char *field)
{
    // Every money column is read through Currency::fromVariant, so a null column reads as what
    // that conversion gives.
    return Currency::fromVariant(q.value(QLatin1String(field)));
}

void InsertQuote(const TQuote &quote)
{
    TSQLStatement st;
    st.AddLine(QStringLiteral("insert into quote (quoteno, entered, customerid, customername, customerattn, "
                              "taxtype, quotevalidity, paycondition, deliverydate, deliveryplace, "
                              "quotecondition, supplyprice, tax, amount, portable, remark)"));
    st.AddLine(QStringLiteral("values (:quoteno:, :entered:, :customerid:, :customername:, :customerattn:, "
                              ":taxtype:, :quotevalidity:, :paycondition:, :deliverydate:, :deliveryplace:, "
                              ":quotecondition:, :supplyprice:, :tax:, :amount:, 'Y', :remark:)"));
    st.SetString(QStringLiteral(":quoteno:"), quote.QuoteNo);
    st.SetString(QStringLiteral(":entered:"), DateToYmd(quote.Entered));
    st.SetInt64(QStringLiteral(":customerid:"), quote.CustomerId);
    st.SetString(QStringLiteral(":customername:"), quote.CustomerName);
    st.SetString(QStringLiteral(":customerattn:"), quote.CustomerAttn);
    st.SetInt64(QStringLiteral(":taxtype:"), quote.TaxType);
    st.SetString(QStringLiteral(":quotevalidity:"), quote.QuoteValidity);
    st.SetString(QStringLiteral(":paycondition:"), quote.PayCondition);
    st.SetString(QStringLiteral(":deliverydate:"), quote.DeliveryDate);
    st.SetString(QStringLiteral(":deliveryplace:"), quote.DeliveryPlace);
    st.SetString(QStringLiteral(":quotecondition:"), quote.QuoteCondition);
    st.SetFloat(QStringLiteral(":supplyprice:"), quote.SupplyPrice);
    st.SetFloat(QStringLiteral(":tax:"), quote.Tax);
    st.SetFloat(QStringLiteral(":amount:"), quote.Amount);
    st.SetString(QStringLiteral(":remark:"), quote.Remark);
    ExecQuery(st.GetText());
}

void InsertLine(const QString &quoteNo, const TQuoteLine &line)
{
    TSQLStatement st;
    st.AddLine(QStringLiteral("insert into quoteitem (quoteno, itemno, itemid, itemname, subitemname, "
                              "stockunit, quantity, unitprice, supplyprice, tax, amount, remark)"));
    st.AddLine(
        QStringLiteral("values (:quoteno:, :itemno:, :itemid:, :itemname:, :subitemname:, :stockunit:, "
                       ":quantity:, :unitprice:, :supplyprice:, :tax:, :amount:, :remark:)"));
    st.SetString(QStringLiteral(":quoteno:"), quoteNo);
    st.SetInt64(QStringLiteral(":itemno:"), line.ItemNo);
    st.SetInt64(QStringLiteral(":itemid:"), line.ItemId);
    st.SetString(QStringLiteral(":itemname:"), line.ItemName);
    st.SetString(QStringLiteral(":subitemname:"), line.SubItemName);
    st.SetString(QStringLiteral(":stockunit:"), line.StockUnit);
    st.SetFloat(QStringLiteral(":quantity:"), line.Quantity);
    st.SetFloat(QStringLiteral(":unitprice:"), line.UnitPrice);
    st.SetFloat(QStringLiteral(":supplyprice:"), line.SupplyPrice);
    st.SetFloat(QStringLiteral(":tax:"), line.Tax);
    // The line amount is stored as supply plus tax at the moment of saving; ReadQuote does not
    // read it back.
    st.SetFloat(QStringLiteral(":amount:"), line.Amount());
    st.SetString(QStringLiteral(":remark:"), line.Remark);
    ExecQuery(st.GetText());
}

// The lines are removed before their header; deleting a number that was never stored removes
// nothing.
void DeleteStored(const QString &quoteNo)
{
    TSQLStatement st;
    st.AddLine(QStringLiteral("delete from quoteitem where quoteno=:quoteno:"));
    st.SetString(QStringLiteral(":quoteno:"), quoteNo);
    ExecQuery(st.GetText());
    TSQLStatement head;
    head.AddLine(QStringLiteral("delete from quote where quoteno=:quoteno:"));
    head.SetString(QStringLiteral(":quoteno:"), quoteNo);
    ExecQuery(head.GetText());
}

} // namespace

QString NextQuoteNumber(const QDate &date)
{
    // An invalid date takes the current month; the prefix is six digits, year and month.
    const QString prefix = (date.isValid() ? date : QDate::currentDate()).toString(QStringLiteral("yyyyMM"));
    TSQLStatement st;
    // substr(quoteno,7,4) reads the four digits after the prefix; max()+1 is null when the month
    // has no quote yet.
    st.AddLine(QStringLiteral("select max(cast(substr(quoteno,7,4) as integer))+1 from quote"));
    st.AddLine(QStringLiteral("where quoteno like :prefix:"));
    st.SetString(QStringLiteral(":prefix:"), prefix + QLatin1Char('%'));
    const auto q = OpenDataSet(st.GetText());
    int next = 1;
    // A null result leaves the first number, 1; std::max lifts a zero or negative reading to 1.
    if (NextRow(*q) && !q->isNull(0))
        next = std::max(1, q->value(0).toInt());
    // A fifth digit would make numbers that the sequence above no longer reads back.
    if (next > LastSequence)
        throw EDatabaseError(
            QStringLiteral("%1년 %2월의 견적번호(%3개)를 모두 사용하여 새 견적서를 저장할 수 "
                           "없습니다.")
                .arg(prefix.left(4), prefix.mid(4), QString::number(LastSequence)));
    // Zero-padded to four digits: a next of 12 gives the prefix followed by "0012".
    return prefix + QStringLiteral("%1").arg(next, 4, 10, QLatin1Char('0'));
}

bool ReadQuote(const QString &quoteNo, TQuote &quote)
{
    TSQLStatement st;
    st.AddLine(QStringLiteral("select * from quote where quoteno=:quoteno:"));
    st.SetString(QStringLiteral(":quoteno:"), quoteNo);
    const auto q = OpenDataSet(st.GetText());
    if (!NextRow(*q))
        return false;
    TQuote read;
    read.QuoteNo = Text(*q, "quoteno");
    // Only the first ten characters are parsed, so a stored time part is ignored; text in any
    // other shape gives an invalid date.
    read.Entered = QDate::fromString(Text(*q, "entered").left(10), QStringLiteral("yyyy-MM-dd"));
    read.CustomerId = q->value(QStringLiteral("customerid")).toInt();
    read.CustomerName = Text(*q, "customername");
    read.CustomerAttn = Text(*q, "customerattn");
    read.TaxType = q->value(QStringLiteral("taxtype")).toInt();
    read.QuoteValidity = Text(*q, "quotevalidity");
    read.PayCondition = Text(*q, "paycondition");
    read.DeliveryDate = Text(*q, "deliverydate");
    read.DeliveryPlace = Text(*q, "deliveryplace");
    read.QuoteCondition = Text(*q, "quotecondition");
    read.SupplyPrice = Money(*q, "supplyprice");
    read.Tax = Money(*q, "tax");
    read.Amount = Money(*q, "amount");
    read.Remark = Text(*q, "remark");

    TSQLStatement lines;
    lines.AddLine(QStringLiteral("select * from quoteitem where quoteno=:quoteno: order by itemno"));
    lines.SetString(QStringLiteral(":quoteno:"), quoteNo);
    const auto l = OpenDataSet(lines.GetText());
    while (NextRow(*l)) {
        TQuoteLine line;
        line.ItemNo = l->value(QStringLiteral("itemno")).toInt();
        line.ItemId = l->value(QStringLiteral("itemid")).toInt();
        line.ItemName = Text(*l, "itemname");
        line.SubItemName = Text(*l, "subitemname");
        line.StockUnit = Text(*l, "stockunit");
        line.Quantity = Money(*l, "quantity");
        line.UnitPrice = Money(*l, "unitprice");
        line.SupplyPrice = Money(*l, "supplyprice");
        line.Tax = Money(*l, "tax");
        line.Remark = Text(*l, "remark");
        read.Lines.push_back(line);
    }
    // Reached only when the header exists, so a missing quote leaves the caller's object
    // untouched.
    quote = std::move(read);
    return true;
}

void SaveQuote(TQuote &quote)
{
    CheckSaveDate(quote.Entered, QStringLiteral("견적일자"));
    CheckPartnerExists(quote.CustomerId);
    for (const TQuoteLine &line : quote.Lines) {
        CheckItemExists(line.ItemId, line.ItemName);
        // Each line's quantity times price must be computable within the limits; otherwise
        // LineAmount's message is thrown.
        if (const TFigure amount = LineAmount(line.Quantity, line.UnitPrice); !amount.Ok)
            throw EDatabaseError(amount.Error);
    }
    // The window's words for the total: VAT on top of lines within the limit can take it past.
    CheckAmountInRange(QStringLiteral("합계금액"), quote.Amount);
    QString number;
    // The checks above run before the transaction; the numbering runs inside it.
    RunWriteTransaction([&] {
        // The number is taken from the quote inside the transaction, and the caller's quote keeps
        // its own until the end.
        number = quote.QuoteNo;
        if (number.isEmpty()) {
            // Take the write lock before reading the highest number, so that a save of another program at
            // the same moment waits for this one instead of reading the same number.
            ExecQuery(QStringLiteral("delete from quote where 0=1"));
            number = NextQuoteNumber(quote.Entered);
        }
        // Replaces whatever is stored under the number; a freshly taken number finds nothing to
        // delete.
        DeleteStored(number);
        // The copy carries the new number, so quote.QuoteNo stays empty if anything below throws.
        TQuote stored = quote;
        stored.QuoteNo = number;
        InsertQuote(stored);
        for (const TQuoteLine &line : stored.Lines)
            InsertLine(number, line);
    });
    // Reached only after the transaction returned without throwing.
    quote.QuoteNo = number;
}

void DeleteQuoteRows(const QString &quoteNo)
{
    RunWriteTransaction([&] { DeleteStored(quoteNo); });
}

// --- line arithmetic ---

void ComputeQuoteLine(TQuoteLine &line, int taxType)
{
    // The amount before the split, quantity times unit price.
    Currency supply = line.Quantity * line.UnitPrice;
    Currency tax;
    // A zero amount skips the split, and supply and tax both stay zero.
    if (!supply.isZero()) {
        Currency total;
        // SplitTax sets the tax and may rewrite the supply; the total it fills is not used. At
        // rate 10, treatment 1 turns 10,000 into a tax of 1,000 on top, and treatment 2 turns
        // 11,000 into a supply of 10,000 and a tax of 1,000.
        TdmBLL::SplitTax(supply, tax, total, taxType, Currency(10));
    }
    line.SupplyPrice = supply;
    line.Tax = tax;
}

void RecalcQuoteLines(std::vector<TQuoteLine> &lines, int taxType)
{
    for (TQuoteLine &line : lines)
        ComputeQuoteLine(line, taxType);
}

// With no lines, all three totals are zero; the amount is always the sum of the supply and tax
// totals.
void RecalcQuoteTotals(TQuote &quote)
{
    Currency supply;
    Currency tax;
    for (const TQuoteLine &line : quote.Lines) {
        supply += line.SupplyPrice;
        tax += line.Tax;
    }
    quote.SupplyPrice = supply;
    quote.Tax = tax;
    quote.Amount = supply + tax;
}

// Built from the highest number rather than the count, so numbers 1, 2 and 5 give 6 and a gap is
// never refilled.
int NextQuoteLineNumber(const std::vector<TQuoteLine> &lines)
{
    int highest = 0;
    for (const TQuoteLine &line : lines)
        highest = std::max(highest, line.ItemNo);
    return highest + 1;
}

// Closes any gaps: the lines are numbered 1 to n in vector order.
void RenumberQuoteLines(std::vector<TQuoteLine> &lines)
{
    int number = 0;
    for (TQuoteLine &line : lines)
        line.ItemNo = ++number;
}

// --- the quote list ---

QString QuoteListStatement(const TReportConditions &conditions)
{
    // The period filter applies to a.entered and the customer range to the partner code b.alias.
    TConditionColumns columns;
    columns.Date = QStringLiteral("a.entered");
    columns.Partner = QStringLiteral("b.alias");
    // The left join keeps quotes whose customer was typed or has since been deleted, with an empty
    // alias and name; (0=0) holds for every row, and the period and customer conditions follow it.
    return QStringLiteral("select a.quoteno as quoteno, a.entered as entered, a.customerid as customerid, "
                          "b.alias as customeralias, b.shortname as customername, "
                          "a.quotevalidity as quotevalidity, a.paycondition as paycondition, "
                          "a.deliverydate as deliverydate, a.deliveryplace as deliveryplace, "
                          "a.quotecondition as quotecondition, a.supplyprice as supplyprice, a.tax as tax, "
                          "a.amount as amount from quote a left join busipart b on a.customerid=b.pkid "
                          "where (0=0) ") +
           MakeConditionSql(conditions, columns) + QStringLiteral("order by a.quoteno ");
}
