/*
 * Implements TdmBLL's record loaders and lookups, price history, VAT split and code hints. Loaders
 * read a single row by key through OpenById, which puts the id into the statement and yields
 * nullptr when no row exists, then copy columns by name into the record. Stock figures do not come
 * from the item row: they are the kept running totals read through StockRun inside
 * KeptTables::RunReading. Price lookups take the first row of prctable ordered by skey descending,
 * the latest one. SplitTax and AliasCodeHintLines compute only from their arguments.
 */
#include "services/BLL.h"

#include "data/Dbacc.h"
#include "services/Common.h"
#include "services/FigureInput.h"
#include "services/KeptTables.h"
#include "services/StockRun.h"

#include <QSqlRecord>

#include <map>

TdmBLL *dmBLL = nullptr;

namespace {

// The row with the key, or nullptr. Statements take the id as an integer token.
std::unique_ptr<QSqlQuery> OpenById(const char *sql, int id)
{
    auto query = OpenDataSet(SqlWithId(QString::fromUtf8(sql), id));
    // The query is left on the first row; a null result is how every caller tells a missing key.
    if (!NextRow(*query))
        return nullptr;
    return query;
}

QString Text(const QSqlQuery &q, const char *column)
{
    return q.value(QLatin1String(column)).toString();
}

double Number(const QSqlQuery &q, const char *column)
{
    return q.value(QLatin1String(column)).toDouble();
}

int Integer(const QSqlQuery &q, const char *column)
{
    return q.value(QLatin1String(column)).toInt();
}

bool Flag(const QSqlQuery &q, const char *column)
{
    // Any nonzero integer is true; a NULL column converts to 0 and so reads as false.
    return q.value(QLatin1String(column)).toInt() != 0;
}

QString FirstText(const char *sql, int id)
{
    const auto q = OpenById(sql, id);
    // The first column of the first row; an empty string when no row matches.
    return q ? q->value(0).toString() : QString();
}

// For codes that start with prefix, the highest number that follows it, per count of digits (1 to 10).
std::map<int, qint64> NumbersAfter(const QString &prefix, const QStringList &codes)
{
    std::map<int, qint64> highest;
    for (const QString &code : codes) {
        // Only codes longer than the prefix and starting with it, case-sensitively, are counted.
        if (code.size() <= prefix.size() || !code.startsWith(prefix, Qt::CaseSensitive))
            continue;
        qsizetype end = prefix.size();
        // Only ASCII digits count, so digits of other scripts end the number; the run stops at the
        // first non-digit, so A01X with prefix A yields 01.
        while (end < code.size() && code[end].isDigit() && code[end].unicode() < 128)
            ++end;
        const int digits = int(end - prefix.size());
        // At most ten digits, which always fit in qint64; a code with no digit right after the
        // prefix, such as AB1 for prefix A, is skipped.
        if (digits < 1 || digits > 10)
            continue;
        const qint64 value = code.mid(prefix.size(), digits).toLongLong();
        const auto found = highest.find(digits);
        // Example for prefix A over A001, A017 and A5: three digits keep 17, one digit keeps 5;
        // the map returns them ordered by digit count.
        if (found == highest.end() || found->second < value)
            highest[digits] = value;
    }
    return highest;
}

QString NextCode(const QString &prefix, int digits, qint64 value)
{
    // Zero-padded to the same width: A with 3 digits and 17 gives A018. The width is only a
    // minimum, so 999 gives A1000.
    return prefix + QStringLiteral("%1").arg(value + 1, digits, 10, QLatin1Char('0'));
}

bool ReadLatestPrice(const QString &sql, QDate &date, Currency &price, QString *priceType)
{
    const auto q = OpenDataSet(sql);
    // No row, or a NULL first column, means no price; date and price are then left untouched.
    if (!NextRow(*q) || q->value(0).isNull())
        return false;
    // The date is the first ten characters of skey, which begins with the movement's date; text
    // that does not parse gives an invalid QDate.
    date = QDate::fromString(Text(*q, "skey").left(10), QStringLiteral("yyyy-MM-dd"));
    price = Currency::fromVariant(q->value(QStringLiteral("price")));
    if (priceType)
        *priceType = Text(*q, "pricetype").trimmed();
    return true;
}

// The kept totals sum the same whole ten-thousandths as AverageUnitValue, divided as money the same way.
Currency AverageCostOf(const TStockAtDate &stock)
{
    // A zero quantity gives 0 instead of a division; the quotient is then rounded by the figure
    // option.
    return RoundFigureByOption(stock.Quantity.isZero() ? Currency() : stock.Value / stock.Quantity);
}

// The item's kept stock totals. A window's read makes one taken away again as the reports do (within a
// transaction or a report's snapshot, their owner does).
TStockAtDate ItemStock(const TdmBLL &bll, int itemId)
{
    TStockAtDate stock;
    KeptTables::RunReading([&] { stock = bll.StockRun().Stock(itemId); });
    return stock;
}

} // namespace

bool TdmBLL::LoadBusiPart(TBusiPartRecord &r) const
{
    // A left join, so a partner without an in-charge employee still loads, with an empty
    // InChargeName.
    const auto q =
        OpenById("SELECT bp.*, emp.fullname as inchargename FROM busipart bp left join employee emp "
                 "on emp.pkid=bp.inchargeid WHERE bp.PKId = :id:",
                 r.PKId);
    if (!q)
        return false;
    r.PKId = Integer(*q, "pkid");
    r.Alias = Text(*q, "alias");
    r.ShortName = Text(*q, "shortname");
    r.LegalName = Text(*q, "legalname");
    r.OwnerName = Text(*q, "ownername");
    r.PartnerRoll = Text(*q, "partnerroll");
    r.ZipCode = Text(*q, "zipcode");
    r.Address1 = Text(*q, "address1");
    r.Address2 = Text(*q, "address2");
    r.PhoneNumber = Text(*q, "phonenumber");
    r.FaxNumber = Text(*q, "faxnumber");
    r.EMailAddress = Text(*q, "emailaddress");
    r.ORN = Text(*q, "orn");
    r.BusinessType = Text(*q, "businesstype");
    r.BusinessItem = Text(*q, "businessitem");
    r.InCharge = Text(*q, "incharge");
    r.CreditLimit = Number(*q, "creditlimit");
    r.TotalCredit = Number(*q, "totalcredit");
    r.LastTransact = Text(*q, "lasttransact");
    r.InChargeId = Integer(*q, "inchargeid");
    r.InChargeName = Text(*q, "inchargename");
    return true;
}

bool TdmBLL::LoadItem(TItemRecord &r) const
{
    {
        // Closed before the stock is read: a repair of the kept totals cannot drop a table while a
        // statement of the connection reads.
        const auto q = OpenById("SELECT * FROM Item WHERE PKId = :id:", r.PKId);
        if (!q)
            return false;
        r.PKId = Integer(*q, "pkid");
        r.Alias = Text(*q, "alias");
        r.ItemName = Text(*q, "itemname");
        r.ShortName = Text(*q, "shortname");
        r.SubItemName = Text(*q, "subitemname");
        r.PurchasePrice = Number(*q, "purchaseprice");
        r.WholesalePrice = Number(*q, "wholesaleprice");
        r.RetailPrice = Number(*q, "retailprice");
        r.StockUnit = Text(*q, "stockunit");
        r.InStock = Number(*q, "instock");
        r.OptimalStock = Number(*q, "optimalstock");
    }
    // OnHand and AverageCost come from the kept stock totals, not from the instock column read
    // above.
    const TStockAtDate stock = ItemStock(*this, r.PKId);
    r.OnHand = stock.Quantity.toDouble();
    r.AverageCost = AverageCostOf(stock);
    return true;
}

bool TdmBLL::LoadNote(TNoteRecord &r) const
{
    const auto q = OpenById("SELECT * FROM [Note] WHERE PKId = :id:", r.PKId);
    if (!q)
        return false;
    r.NoteNumber = Text(*q, "notenumber");
    r.Publisher = Text(*q, "publisher");
    r.PublishDate = Text(*q, "publishdate");
    r.Payer = Text(*q, "payer");
    r.PayDate = Text(*q, "paydate");
    // Read as Currency, unlike the double amount fields of the other records.
    r.Amount = Currency::fromVariant(q->value(QStringLiteral("amount")));
    r.LinkedBankbookId = Integer(*q, "linkedbankbookid");
    r.Owned = Flag(*q, "owned");
    r.SelfPublished = Flag(*q, "selfpublished");
    r.Expired = Flag(*q, "expired");
    r.Cleared = Flag(*q, "cleared");
    r.Dishonored = Flag(*q, "dishonored");
    r.Discounted = Flag(*q, "discounted");
    r.ReceiveFromId = Integer(*q, "receivefromid");
    r.ReceiveFrom = Text(*q, "receivefrom");
    r.ReceiveDate = Text(*q, "receivedate");
    r.TransferToId = Integer(*q, "transfertoid");
    r.TransferTo = Text(*q, "transferto");
    r.TransferDate = Text(*q, "transferdate");
    r.NoteId = r.PKId;
    return true;
}

bool TdmBLL::LoadBankbook(TBankbookRecord &r) const
{
    const auto q = OpenById("SELECT * FROM Bankbook WHERE PKId = :id:", r.PKId);
    if (!q)
        return false;
    r.Alias = Text(*q, "alias");
    r.BankName = Text(*q, "bankname");
    r.AccountNumber = Text(*q, "accountnumber");
    r.AccountBalance = Number(*q, "accountbalance");
    return true;
}

bool TdmBLL::LoadCreditCard(TCreditCardRecord &r) const
{
    const auto q = OpenById("SELECT * FROM CreditCard WHERE PKId = :id:", r.PKId);
    if (!q)
        return false;
    r.Alias = Text(*q, "alias");
    r.Name = Text(*q, "name");
    r.FeeRate = Number(*q, "feerate");
    return true;
}

bool TdmBLL::LoadInOutAccount(TInOutAccount &r) const
{
    // A key of zero or below is rejected without a query.
    if (r.PKId <= 0)
        return false;
    const auto q = OpenById("select * from inoutaccount where pkid=:id:", r.PKId);
    if (!q)
        return false;
    r.Alias = Text(*q, "alias");
    r.GroupName = Text(*q, "groupname");
    r.Name = Text(*q, "name");
    r.InoutType = Integer(*q, "inouttype");
    r.Acct = Integer(*q, "acct");
    r.RefType = Integer(*q, "reftype");
    r.SysRec = Flag(*q, "sysrec");
    return true;
}

QString TdmBLL::EmployeeName(int id) const
{
    const auto q = OpenById("SELECT * FROM Employee WHERE PKId = :id:", id);
    return q ? Text(*q, "fullname") : QString();
}

QString TdmBLL::CreditCardName(int id) const
{
    return FirstText("SELECT Name FROM CreditCard WHERE PKId = :id:", id);
}

QString TdmBLL::BankbookTitle(int id) const
{
    // Ids of zero or below give an empty title without a query; otherwise the title is the bank
    // name, a comma and the account number.
    if (id <= 0)
        return {};
    const auto q = OpenById("SELECT BankName, AccountNumber FROM Bankbook WHERE PKId = :id:", id);
    return q ? q->value(0).toString() + QStringLiteral(", ") + q->value(1).toString() : QString();
}

QString TdmBLL::BankbookUrl(int id) const
{
    return FirstText("SELECT Url FROM Bankbook WHERE PKId = :id:", id);
}

double TdmBLL::ItemOnHand(int itemId) const
{
    return ItemStock(*this, itemId).Quantity.toDouble();
}

Currency TdmBLL::ItemAverageCost(int itemId) const
{
    return AverageCostOf(ItemStock(*this, itemId));
}

bool TdmBLL::LastPrice(int busiPartId, int itemId, QDate &date, Currency &price, QString &priceType) const
{
    // A zero partner or item gives no price without a query; negative ids are still looked up.
    if (busiPartId == 0 || itemId == 0)
        return false;
    TSQLStatement st;
    st.AddLine(QStringLiteral("select * from prctable "));
    st.AddLine(QStringLiteral("where itemid=:itemid: and busipartid=:busipartid:"));
    // skey sorts by date, voucher and line, so the first row is the latest price.
    st.AddLine(QStringLiteral("order by skey desc "));
    st.SetInt64(QStringLiteral(":itemid:"), itemId);
    st.SetInt64(QStringLiteral(":busipartid:"), busiPartId);
    return ReadLatestPrice(st.GetText(), date, price, &priceType);
}

bool TdmBLL::LastPurchasePrice(int busiPartId, int itemId, QDate &date, Currency &price) const
{
    if (busiPartId == 0 || itemId == 0)
        return false;
    TSQLStatement st;
    st.AddLine(QStringLiteral("select * from prctable "));
    // Restricted to a single price type, so no price type is returned.
    st.AddLine(QStringLiteral("where pricetype='매입단가' and itemid=:itemid: and busipartid=:busipartid:"));
    st.AddLine(QStringLiteral("order by skey desc "));
    st.SetInt64(QStringLiteral(":itemid:"), itemId);
    st.SetInt64(QStringLiteral(":busipartid:"), busiPartId);
    return ReadLatestPrice(st.GetText(), date, price, nullptr);
}

void TdmBLL::SplitTax(Currency &amount, Currency &tax, Currency &total, int taxType, Currency rate)
{
    // Whole units, the tax rounded halves away from zero, computed exactly from the amount.
    const Currency whole = RoundFigure(amount, WholeUnits);
    // Tax is rounded to zero decimals, halves away from zero.
    const TFigureRounding taxRounding{0, TRounding::HalfAway};
    tax = Currency();
    amount = whole;
    // Type 1 adds the tax on top of the whole amount, from the amount and the rate as a
    // percentage.
    if (taxType == 1) {
        tax = RoundedProduct(whole, rate, taxRounding, 1, 100);
    } else if (taxType == 2) {
        // Type 2 takes the tax out of a tax-included whole: 10001 at rate 10 gives 100010 / 110 =
        // 909.18, rounded to 909, so amount 9092 and total 10001, the whole again.
        tax = RoundedQuotient(whole * rate, rate + Currency(100), taxRounding);
        amount = whole - tax;
    }
    // Any other type leaves tax at 0 and the total equal to the whole amount.
    total = amount + tax;
}

QStringList TdmBLL::AliasCodeHintLines(const QString &typed, const QString &text, const QStringList &codes,
                                       const QString &ownCode)
{
    QStringList lines;
    // Nothing typed gives no lines, even when the field holds text.
    if (typed.isEmpty())
        return lines;
    if (!text.isEmpty()) {
        // Duplicates are found case-insensitively, but the record's own code, matched exactly,
        // counts as free.
        const bool free = !codes.contains(text, Qt::CaseInsensitive) || text == ownCode;
        lines.append(free ? QStringLiteral("(사용가능한 코드입니다)")
                          : QStringLiteral("(중복되는 코드입니다)"));
    }
    for (const auto &[digits, value] : NumbersAfter(typed, codes))
        lines.append(NextCode(typed, digits, value));

    qsizetype start = typed.size();
    // Walks back over trailing ASCII digits: for A12 the tail is 12, for AB it is empty.
    while (start > 0 && typed[start - 1].isDigit() && typed[start - 1].unicode() < 128)
        --start;
    const QString tail = typed.mid(start);
    // Example: typed A12 over codes A120 and 1205 gives A121 from the prefix and 1206 from the
    // tail. When the typed text is all digits the tail equals it, and the contains check keeps its
    // lines from repeating.
    if (!tail.isEmpty()) {
        for (const auto &[digits, value] : NumbersAfter(tail, codes)) {
            const QString next = NextCode(tail, digits, value);
            if (!lines.contains(next))
                lines.append(next);
        }
    }
    return lines;
}

bool TdmBLL::CheckCode(const QString &, const QString &, const QStringList &)
{
    return true;
}
