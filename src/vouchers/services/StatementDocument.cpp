/*
 * Assembles the printable statement of one saved sales voucher and lays its rows out on pages.
 * LoadStatementDocument fills the document in this order: lines, sale amounts, header, seller,
 * approval captions, then two balances. The header step also numbers the sale through
 * StatementNumber and sets the partner and date that the balances need. StatementNumber hands out
 * a serial per month inside a write transaction. StatementBalance adds the day's receivepay rows
 * to the kept month totals. PlanStatementPages and the row and page counts spread the lines and
 * the extra discount, cost, fee and memo rows over pages.
 */
#include "vouchers/services/StatementDocument.h"

#include "data/Dbacc.h"
#include "masters/services/UserInfo.h"
#include "services/KeptTables.h"
#include "services/MonthTotals.h"
#include "services/Options.h"
#include "services/ReportTable.h"
#include "services/WriteTransaction.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

QString Text(const QSqlQuery &query, const char *field)
{
    return query.value(QLatin1String(field)).toString();
}

Currency Money(const QSqlQuery &query, const char *field)
{
    return Currency::fromVariant(query.value(QLatin1String(field)));
}

QString DateText(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

// Reads the item lines in itemno order. A missing item or sale kind leaves that line's texts empty
// and its PriceFactor at 0, so the line prints no price and adds nothing to the totals.
void ReadLines(TStatementDocument &document)
{
    TSQLStatement st;
    st.AddLine(
        QStringLiteral("select a.invtype2 as saletype, b.alias, b.itemname, b.subitemname, b.shortname, "
                       "b.stockunit,"));
    st.AddLine(QStringLiteral("  a.quantityout as quantity, a.unitprice, a.stockvalue, a.supplyprice, a.tax, "
                              "st.stockfactor, st.pricefactor "));
    st.AddLine(QStringLiteral("from ( inventorytrack a left join item b on a.itemid = b.pkid ) "));
    st.AddLine(QStringLiteral("left join saletype st on st.saletype=a.invtype2"));
    st.AddLine(QStringLiteral("where a.transactid = :TransactId:"));
    st.AddLine(QStringLiteral("order by a.itemno"));
    st.SetInt64(QStringLiteral(":TransactId:"), document.TransactId);
    const auto query = OpenDataSet(st.GetText());
    while (NextRow(*query)) {
        TStatementLine line;
        line.SaleType = Text(*query, "saletype");
        line.Alias = Text(*query, "alias");
        line.ItemName = Text(*query, "itemname");
        line.SubItemName = Text(*query, "subitemname");
        line.ShortName = Text(*query, "shortname");
        line.StockUnit = Text(*query, "stockunit");
        line.Quantity = Money(*query, "quantity");
        line.UnitPrice = Money(*query, "unitprice");
        line.SupplyPrice = Money(*query, "supplyprice");
        line.Tax = Money(*query, "tax");
        line.PriceFactor = query->value(QStringLiteral("pricefactor")).toInt();
        document.Lines.append(line);
    }
}

void ReadAmounts(TStatementDocument &document)
{
    const auto sale = OpenDataSet(
        SqlWithId(QStringLiteral("select * from sale where transactid=:id:"), document.TransactId));
    // Without a sale row the amounts stay zero and the memo stays empty.
    if (!NextRow(*sale))
        return;
    document.Discount = Money(*sale, "discount");
    document.SaleCost = Money(*sale, "salecost");
    document.CardFee = Money(*sale, "cardfee");
    document.Memo = Text(*sale, "remark");
}

void ReadHeader(TStatementDocument &document)
{
    {
        // Closed before the number is written: the write may make a kept table again, which cannot drop a
        // table while a statement of the connection reads.
        const auto header = OpenDataSet(SqlWithId(
            QStringLiteral("select trs.entered, trs.busipartid, bp.legalname, bp.orn, bp.phonenumber, "
                           "bp.ownername, bp.address1, bp.address2, s.taxtype "
                           "from (transactlog trs inner join sale s on s.transactid=trs.pkid) "
                           "left join busipart bp on bp.pkid=trs.busipartid "
                           "where trs.pkid=:id:"),
            document.TransactId));
        // When there is no sale row, HasSale stays false, Date stays invalid, PartnerId stays 0
        // and Number stays empty.
        if (!NextRow(*header))
            return;
        document.HasSale = true;
        // Only the first ten characters are parsed, so a time part stored after the date does not
        // break the yyyy-MM-dd parse.
        document.Date = QDate::fromString(Text(*header, "entered").left(10), QStringLiteral("yyyy-MM-dd"));
        document.TaxType = header->value(QStringLiteral("taxtype")).toInt();
        document.PartnerId = header->value(QStringLiteral("busipartid")).toInt();
        TStatementParty &buyer = document.Buyer;
        buyer.ORN = Text(*header, "orn");
        buyer.PhoneNumber = Text(*header, "phonenumber");
        buyer.LegalName = Text(*header, "legalname");
        buyer.OwnerName = Text(*header, "ownername");
        buyer.Address1 = Text(*header, "address1");
        buyer.Address2 = Text(*header, "address2");
    }
    document.Number = StatementNumber(document.TransactId);
}

void ReadSeller(TStatementDocument &document)
{
    // The seller is filled only when the UserPrint option is 1 and the company's particulars load;
    // otherwise it stays empty.
    if (UserPrint != 1)
        return;
    TUserInfo company;
    if (!LoadUserInfo(company))
        return;
    TStatementParty &seller = document.Seller;
    seller.ORN = company.ORN;
    seller.PhoneNumber = company.PhoneNumber;
    seller.LegalName = company.LegalName;
    seller.OwnerName = company.OwnerName;
    seller.Address1 = company.Address1;
    seller.Address2 = company.Address2;
}

} // namespace

QString StatementNumber(int transactId)
{
    QDate date;
    qint64 number = 0;
    bool found = false;
    RunWriteTransaction([&] {
        // Taking the write lock before the look-up keeps another statement of the month from reading the
        // same highest number in between.
        ExecQuery(SqlWithId(QStringLiteral("update sale set invoiceno = invoiceno where transactid = :id:"),
                            transactId));
        const auto row =
            OpenDataSet(SqlWithId(QStringLiteral("select trs.entered, s.invoiceno from transactlog trs "
                                                 "inner join sale s on s.transactid=trs.pkid "
                                                 "where trs.pkid = :id:"),
                                  transactId));
        found = NextRow(*row);
        if (!found)
            return;
        date = QDate::fromString(Text(*row, "entered").left(10), QStringLiteral("yyyy-MM-dd"));
        number = row->value(QStringLiteral("invoiceno")).toLongLong();
        // A stored number of 0 or less means the sale has not been numbered yet. If the month's
        // highest number is 41, this sale gets 42. A month with no number yet gives 1, and a
        // negative maximum is clamped to 0 first.
        if (number <= 0) {
            const QDate first(date.year(), date.month(), 1);
            TSQLStatement st;
            st.AddLine(QStringLiteral(
                "select max(s.invoiceno) from transactlog trs inner join sale s "
                "on s.transactid=trs.pkid where trs.entered >= :first: and trs.entered <= :last:"));
            st.SetString(QStringLiteral(":first:"), DateText(first));
            // The last day of the month is the first day of the next month minus one day, so a
            // 30-day month ends on day 30.
            st.SetString(QStringLiteral(":last:"), DateText(first.addMonths(1).addDays(-1)));
            const auto highest = OpenDataSet(st.GetText());
            number = 1;
            if (NextRow(*highest) && !highest->value(0).isNull())
                number = std::max<qint64>(highest->value(0).toLongLong(), 0) + 1;
            TSQLStatement update;
            update.AddLine(QStringLiteral("update sale set invoiceno = :no: where transactid = :id:"));
            update.SetInt64(QStringLiteral(":no:"), number);
            update.SetInt64(QStringLiteral(":id:"), transactId);
            ExecQuery(update.GetText());
        }
    });
    // The look-up and the write have finished by this point. A voucher without a sale row gives an
    // empty string.
    if (!found)
        return {};
    // The number is zero-padded to six digits, so 42 becomes "000042" after the month. A longer
    // number is printed in full, because the width given to arg is only a minimum.
    return date.toString(QStringLiteral("yyyy-MM")) + QLatin1Char('-') +
           QStringLiteral("%1").arg(number, 6, 10, QLatin1Char('0'));
}

Currency StatementBalance(int partnerId, const QDate &date, int transactId, bool includingVoucher,
                          bool balanced)
{
    // The days before from the month totals, the day's own rows up to the voucher from the rows.
    // Each column counted before they are netted, as the kept totals count them: a carried row holds a
    // receivable and a payable of twelve digits each, whose difference a double rounds.
    const QStringList plus = balanced ? QStringList{QStringLiteral("receivablec"), QStringLiteral("debtc")}
                                      : QStringList{QStringLiteral("receivablec")};
    const QStringList minus = balanced ? QStringList{QStringLiteral("receivabled"), QStringLiteral("debtd")}
                                       : QStringList{QStringLiteral("receivabled")};
    TSQLStatement st;
    st.AddLine(QStringLiteral("select %1 from receivepay").arg(ReportFigureNetSumSql(plus, minus)));
    st.AddLine(QStringLiteral("where busipartid = :bp: and transactdate = :date:"));
    // Within the day, a lower transaction id counts as earlier. The previous balance uses "<" to
    // leave the voucher out, and the current balance uses "<=" to include it.
    st.AddLine(includingVoucher ? QStringLiteral("and transactid <= :id:")
                                : QStringLiteral("and transactid < :id:"));
    st.SetString(QStringLiteral(":date:"), DateText(date));
    st.SetInt64(QStringLiteral(":id:"), transactId);
    st.SetInt64(QStringLiteral(":bp:"), partnerId);
    Currency balance;
    // The month totals taken away are made again as the reports do.
    KeptTables::RunReading([&] {
        const auto [credit, debt] = MonthTotals::PartnerBalance(partnerId, DateText(date), false);
        const auto day = OpenDataSet(st.GetText());
        const Currency dayRows = NextRow(*day) ? FigureSumValue(day->value(0)) : Currency();
        // When balanced is set, debt is taken from credit; then the day's rows are added. For
        // example, credit 500, debt 200 and day rows of 50 give 350.
        balance = (balanced ? credit - debt : credit) + dayRows;
    });
    return balance;
}

TStatementDocument LoadStatementDocument(int transactId)
{
    TStatementDocument document;
    document.TransactId = transactId;
    ReadLines(document);
    ReadAmounts(document);
    ReadHeader(document);
    ReadSeller(document);
    document.Approvals = {Approval1, Approval2, Approval3, Approval4, Approval5};
    // This must follow ReadHeader, which sets the PartnerId and Date the balances are read for;
    // without a sale row they stay 0 and invalid.
    document.PreviousBalance =
        StatementBalance(document.PartnerId, document.Date, transactId, false, UseBalancedCredit != 0);
    document.CurrentBalance =
        StatementBalance(document.PartnerId, document.Date, transactId, true, UseBalancedCredit != 0);
    // The automatic memo is used only when the sale's remark is empty, and it then takes a row in
    // page planning like a typed memo.
    if (document.Memo.isEmpty() && InvoiceAutoMemo == 1)
        document.Memo = InvoiceAutoMemoText;
    return document;
}

int StatementRowCount(const TStatementDocument &document)
{
    // For example, 10 lines with a discount and a memo give 12 rows.
    int rows = int(document.Lines.size());
    for (const bool extra : {!document.Discount.isZero(), !document.SaleCost.isZero(),
                             !document.CardFee.isZero(), !document.Memo.isEmpty()}) {
        if (extra)
            ++rows;
    }
    return rows;
}

int StatementTotalPages(const TStatementDocument &document, int rowsPerPage)
{
    if (rowsPerPage <= 0)
        return 0;
    // The division rounds up: 12 rows at 13 per page give 1 page, 27 rows give 3, and 0 rows give
    // 0.
    return (StatementRowCount(document) + rowsPerPage - 1) / rowsPerPage;
}

QList<TStatementPage> PlanStatementPages(const TStatementDocument &document, int rowsPerPage, int summaryType)
{
    QList<TStatementPage> pages;
    if (rowsPerPage <= 0)
        return pages;
    const int lineCount = int(document.Lines.size());
    int next = 0;
    // These flags mark the extra rows that are still to be placed. memoDone becomes true once the
    // memo is placed or is found to be empty.
    bool discountDue = !document.Discount.isZero();
    bool costDue = !document.SaleCost.isZero();
    bool feeDue = !document.CardFee.isZero();
    bool memoDone = false;
    Currency supply;
    Currency tax;
    // memoDone starts false, so the loop runs at least once. A document with no lines therefore
    // still yields one page.
    while (next < lineCount || discountDue || costDue || feeDue || !memoDone) {
        TStatementPage page;
        // Type 0 starts each page's totals from zero; types 1 and 2 carry the running totals from
        // page to page.
        if (summaryType == 0) {
            supply = Currency();
            tax = Currency();
        }
        while (page.Rows.size() < rowsPerPage && next < lineCount) {
            const TStatementLine &line = document.Lines.at(next);
            page.Rows.append({TStatementRowKind::Line, next});
            supply += line.PrintedSupply();
            tax += line.PrintedTax();
            ++next;
        }
        // Extra rows follow only after the last item line, in the order discount, cost, fee. Each
        // one goes in only while the page has room, and an extra that does not fit moves to the
        // next page.
        if (next >= lineCount) {
            const auto take = [&page, rowsPerPage](bool &due, TStatementRowKind kind) {
                if (!due || page.Rows.size() >= rowsPerPage)
                    return false;
                page.Rows.append({kind, -1});
                due = false;
                return true;
            };
            // The discount lowers the printed supply, while the cost and the fee raise it; the tax
            // is not changed.
            if (take(discountDue, TStatementRowKind::Discount))
                supply -= document.Discount;
            if (take(costDue, TStatementRowKind::SaleCost))
                supply += document.SaleCost;
            if (take(feeDue, TStatementRowKind::CardFee))
                supply += document.CardFee;
            // The memo waits until all three amount rows are placed, so it comes last. With 13
            // rows per page, 12 lines, a discount and a memo, page 1 holds the lines and the
            // discount and page 2 holds the memo.
            if (document.Memo.isEmpty()) {
                memoDone = true;
            } else if (!discountDue && !costDue && !feeDue) {
                // A local flag is used because take clears the flag it is given, and memoDone must
                // change only when the memo is actually placed.
                bool memoDue = !memoDone;
                if (take(memoDue, TStatementRowKind::Memo))
                    memoDone = true;
            }
        }
        page.LinesExhausted = next >= lineCount;
        // Type 2 hides the totals on pages before the lines run out. Pages from the one holding
        // the last line onward show them.
        page.ShowTotals = summaryType != 2 || page.LinesExhausted;
        page.Supply = supply;
        page.Tax = tax;
        pages.append(page);
    }
    return pages;
}
