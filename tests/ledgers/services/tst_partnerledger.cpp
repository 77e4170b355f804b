/*
 * Exercises the partner ledgers against one small company that is rebuilt for every test: the
 * customer and supplier sides of FillPartnerLedger, FillCustomerLedgerB and FillBpLedger.
 * MakeBooks writes vouchers, receivable and payable rows and inventory lines through the fixture
 * helpers and controllers. Each test then fills a TReportTable for March and compares its rows,
 * flattened to pipe-joined strings, with literal expectations. Running balances are also checked
 * against a self-joining SQL sum over receivepay. The rounding globals AmountFPDigit and
 * AmountFraction are reset in init, and some tests change them before building their books.
 */
#include "Fixtures.h"
#include "TestSupport.h"
#include "data/Controllers.h"
#include "data/Dbacc.h"
#include "ledgers/services/BpLedger.h"
#include "ledgers/services/CustomerLedgerB.h"
#include "ledgers/services/PartnerLedger.h"
#include "services/BLL.h"
#include "services/Common.h"
#include "services/FigureInput.h"
#include "services/Options.h"

using namespace Fixture;

namespace {

// Inserts one inventory line of a voucher. Lines of type "매출" carry the quantity in QuantityOut
// and every other type in QuantityIn. The supply price is the double product converted once, so 4
// x 1234.5678 is stored as 4938.2712 with no rounding here.
void AddItemLine(int transactId, const QString &date, int itemNo, int itemId, const QString &invType,
                 const QString &subType, double quantity, double unitPrice)
{
    TInventoryLine line;
    line.TransactDate = date;
    line.TransactId = transactId;
    line.ItemNo = itemNo;
    line.ItemId = itemId;
    line.InvType = invType;
    line.InvType2 = subType;
    line.PriceType = invType;
    (invType == QStringLiteral("매출") ? line.QuantityOut : line.QuantityIn) = Currency::fromDouble(quantity);
    line.UnitPrice = Currency::fromDouble(unitPrice);
    line.SupplyPrice = Currency::fromDouble(quantity * unitPrice);
    line.SKey = SKey(date, transactId, itemNo);
    TInventoryController::Insert(line);
}

// The total is items + tax - discount + extra cost + card fee. For example, Amounts(1, 3000, 300,
// 100, 200, 0) totals 3400 and Amounts(9, 2000, 0, 0, 0, 50) totals 2050, matching the voucher
// amounts MakeBooks gives those sales.
TVoucherAmounts Amounts(int taxType, double items, double tax, double discount, double cost, double fee)
{
    TVoucherAmounts amounts;
    amounts.TaxType = taxType;
    amounts.ItemPrice = Currency::fromDouble(items);
    amounts.Tax = Currency::fromDouble(tax);
    amounts.Discount = Currency::fromDouble(discount);
    amounts.ExtraCost = Currency::fromDouble(cost);
    amounts.CardFee = Currency::fromDouble(fee);
    amounts.TotalPrice = Currency::fromDouble(items + tax - discount + cost + fee);
    return amounts;
}

// The books of one partner that buys and sells: an opening balance, a receipt before the period, two
// sales and a receipt in March, a purchase on the second sale's day and a sale after the period.
struct TBooks
{
    // Voucher and partner ids, kept so tests can splice them into expected rows; each stays 0
    // until MakeBooks sets it.
    int Partner = 0;
    int Sale1 = 0;
    int Receipt = 0;
    int Sale2 = 0;
    int Purchase = 0;
};

// The receivable before March is 10000 from the opening row less the February receipt of 3000,
// which gives the 7000 that the March ledgers open with.
TBooks MakeBooks()
{
    TBooks books;
    const int bolt = AddItem(QStringLiteral("A1"), QStringLiteral("볼트"));
    // The sub-name, short name and stock unit are what the ledgers join into item text such as
    // "볼트, M8, 아연 3EA".
    ExecQuery(SqlWithId(QStringLiteral("update item set subitemname='M8', shortname='아연', stockunit='EA' "
                                       "where pkid=:id:"),
                        bolt));
    books.Partner =
        AddPartner(QStringLiteral("C1"), QStringLiteral("오닐무역"), QStringLiteral("매출매입처"));
    // A second partner whose sale on 2024-03-04 must never appear in the first partner's ledgers.
    const int other = AddPartner(QStringLiteral("C2"), QStringLiteral("다른상사"));

    // Transact id -1 writes a receivable row with no voucher behind it, serving as the opening
    // balance.
    AddReceivePay(-1, QStringLiteral("2024-01-01"), books.Partner, Currency(10000), Currency());
    const int early = AddVoucher(30, QStringLiteral("2024-02-20"), books.Partner, Currency(3000));
    AddReceivePay(early, QStringLiteral("2024-02-20"), books.Partner, Currency(), Currency(3000));

    // Items are 3 x 1500 = 4500, a return of -1500 and a gift counting 0, which makes 3000. Adding
    // tax 300, subtracting discount 100 and adding cost 200 gives 3400.
    books.Sale1 = AddVoucher(10, QStringLiteral("2024-03-04"), books.Partner, Currency(3400),
                             QStringLiteral("첫 판매"));
    AddItemLine(books.Sale1, QStringLiteral("2024-03-04"), 1, bolt, QStringLiteral("매출"),
                QStringLiteral("매출"), 3, 1500);
    // The sub-type keeps its surrounding spaces. The customer ledger still shows "(환입)" and counts
    // it negative, while the detailed partner ledger prints the raw text.
    AddItemLine(books.Sale1, QStringLiteral("2024-03-04"), 2, bolt, QStringLiteral("매출"),
                QStringLiteral(" 환입 "), 1, 1500);
    AddItemLine(books.Sale1, QStringLiteral("2024-03-04"), 3, bolt, QStringLiteral("매출"),
                QStringLiteral("기증"), 1, 700);
    TSaleController::Insert(books.Sale1, Amounts(1, 3000, 300, 100, 200, 0), 0, 0, QString());
    AddReceivePay(books.Sale1, QStringLiteral("2024-03-04"), books.Partner, Currency(3400), Currency());

    // Same day as the first sale but created later, so its larger id puts it after the sale in
    // date-then-id order.
    books.Receipt = AddVoucher(30, QStringLiteral("2024-03-04"), books.Partner, Currency(2000));
    AddReceivePay(books.Receipt, QStringLiteral("2024-03-04"), books.Partner, Currency(), Currency(2000));

    // Sale2 is 2 x 1000 plus a card fee of 50, giving 2050. Its zero tax leaves no tax line in the
    // expected rows.
    books.Sale2 = AddVoucher(10, QStringLiteral("2024-03-10"), books.Partner, Currency(2050));
    AddItemLine(books.Sale2, QStringLiteral("2024-03-10"), 1, bolt, QStringLiteral("매출"),
                QStringLiteral("매출"), 2, 1000);
    TSaleController::Insert(books.Sale2, Amounts(9, 2000, 0, 0, 0, 50), 0, 0, QString());
    AddReceivePay(books.Sale2, QStringLiteral("2024-03-10"), books.Partner, Currency(2050), Currency());

    // 4 x 1234.5678 less a 1000 return is 3938.2712. Booked as 3938.27 + 393.83 = 4332.10, that
    // amount goes into the payable argument of AddReceivePay, not into the receivable.
    books.Purchase = AddVoucher(20, QStringLiteral("2024-03-10"), books.Partner, Currency(5000));
    AddItemLine(books.Purchase, QStringLiteral("2024-03-10"), 1, bolt, QStringLiteral("매입"),
                QStringLiteral("매입"), 4, 1234.5678);
    AddItemLine(books.Purchase, QStringLiteral("2024-03-10"), 2, bolt, QStringLiteral("매입"),
                QStringLiteral("환출"), 1, 1000);
    TPurchaseController::Insert(books.Purchase, Amounts(1, 3938.27, 393.83, 0, 0, 0));
    AddReceivePay(books.Purchase, QStringLiteral("2024-03-10"), books.Partner, Currency(), Currency(),
                  Currency::fromDouble(4332.1), Currency());

    // Outside the period, and another partner's sale on a listed day.
    const int april = AddVoucher(10, QStringLiteral("2024-04-01"), books.Partner, Currency(999));
    // After the period, which is why the tests subtract 999 from the stored receivable.
    AddReceivePay(april, QStringLiteral("2024-04-01"), books.Partner, Currency(999), Currency());
    const int others = AddVoucher(10, QStringLiteral("2024-03-04"), other, Currency(777));
    AddReceivePay(others, QStringLiteral("2024-03-04"), other, Currency(777), Currency());
    return books;
}

// The whole of March for a single partner. Partner 0 yields an empty ledger, as
// noPartnerGivesNoRows checks.
TReportConditions March(int partner)
{
    TReportConditions conditions;
    conditions.DateFrom = QDate(2024, 3, 1);
    conditions.DateTo = QDate(2024, 3, 31);
    conditions.BpFrom.PKId = partner;
    conditions.BpTo = conditions.BpFrom;
    return conditions;
}

// Every row as "date|id|increase|decrease|balance|summary|remark", numbers as plain numbers.
QStringList Rows(const TReportTable &table)
{
    // Reads cells by position, so a change to the ledger's field order changes every expected
    // string.
    QStringList rows;
    for (int r = 0; r < table.RowCount(); ++r) {
        QStringList cells;
        for (int f = 0; f < table.FieldCount(); ++f)
            cells << table.Text(r, f);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// The business-partner ledger's rows in the fields that tell them apart.
QStringList BpRows(const TReportTable &table)
{
    // Fields are looked up by name through FieldIndex, so only these 13 columns and their order
    // matter to the expectations.
    const QStringList fields = {"transactdate", "transacttype", "itemname",     "invtype2",    "quantity",
                                "supplyprice",  "amt",          "receivablec",  "receivabled", "debtd",
                                "recvbalance",  "debtbalance",  "amountbalance"};
    QStringList rows;
    for (int r = 0; r < table.RowCount(); ++r) {
        QStringList cells;
        for (const QString &field : fields)
            cells << table.Text(r, table.FieldIndex(field));
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// The balances as the ledgers used to compute them: each row joined with every earlier row of the
// partner by (date, voucher id), in the ledger's order.
QList<double> SelfJoinBalances(const QString &inc, const QString &dec, const TReportConditions &conditions)
{
    // Each in-period row a is joined with every row a2 of the same partner dated earlier, or on
    // the same day with a transactid no larger. Grouping by a.pkid yields one sum per row. Rows
    // before the period are included, so the opening balance is part of each sum. Two rows of one
    // voucher match each other through >= and therefore share a balance. Row a always matches
    // itself, so the sum is never empty.
    TSQLStatement st;
    st.AddLine(QStringLiteral("select sum(a2.%1-a2.%2) from receivepay a left join receivepay a2 on "
                              "((a.busipartid=a2.busipartid) and ((a.transactdate>a2.transactdate) or "
                              "((a.transactdate=a2.transactdate) and (a.transactid>=a2.transactid)))) "
                              "where (a.busipartid=:bp:) and (a.transactdate >= :from: and "
                              "a.transactdate <= :to:) group by a.pkid, a.transactdate, a.transactid "
                              "order by a.transactdate, a.transactid, a.pkid")
                   .arg(inc, dec));
    st.SetInt64(QStringLiteral(":bp:"), conditions.BpFrom.PKId);
    st.SetString(QStringLiteral(":from:"), DateToYmd(conditions.DateFrom));
    st.SetString(QStringLiteral(":to:"), DateToYmd(conditions.DateTo));
    TReportTable table;
    table.Load({st.GetText()});
    QList<double> balances;
    for (int r = 0; r < table.RowCount(); ++r)
        balances << table.Figure(r, 0).toDouble();
    return balances;
}

// The balance column of the rows that have a voucher id.
QList<double> VoucherBalances(const TReportTable &table, const QString &id, const QString &balance)
{
    // Rows with a null id, such as item, tax and cost lines, are skipped, leaving one balance per
    // listed row.
    QList<double> balances;
    for (int r = 0; r < table.RowCount(); ++r) {
        if (!table.IsNull(r, table.FieldIndex(id)))
            balances << table.Figure(r, table.FieldIndex(balance)).toDouble();
    }
    return balances;
}

} // namespace

class TestPartnerLedger : public QObject
{
    Q_OBJECT
private:
    // Owns the test company for one test only; cleanup destroys it so the next test starts with
    // empty books.
    std::unique_ptr<TTestCompany> m_company;

private slots:
    // The rounding globals are reset here because individual tests raise AmountFPDigit. Tests that
    // need other settings assign them after init and before building data.
    void init()
    {
        AmountFPDigit = 0;
        AmountFraction = 2;
        m_company = std::make_unique<TTestCompany>();
    }
    void cleanup() { m_company.reset(); }

    void customerLedgerRows()
    {
        // Expected balances run 7000 + 3400 = 10400, then - 2000 = 8400, then + 2050 = 10450.
        // Detail lines carry their amount in the increase column only.
        const TBooks books = MakeBooks();
        TReportTable table;
        FillPartnerLedger(table, TLedgerSide::Customer, March(books.Partner));
        const QString s1 = QString::number(books.Sale1);
        const QString r1 = QString::number(books.Receipt);
        const QString s2 = QString::number(books.Sale2);
        const QStringList expected = {
            // Opening 10000 less the February receipt.
            "||||7000|(전일미수)|",
            "2024-03-04|" + s1 + "|3400|0|10400|상품판매|첫 판매",
            "||4500|||>> 볼트, M8, 아연 3EA @1,500|",
            "||-1500|||>> 볼트, M8, 아연 1EA @1,500 (환입)|",
            "||0|||>> 볼트, M8, 아연 1EA @700 (기증)|",
            "||300|||>> 부가세 (부가세별도)|",
            "||-100|||>> 할인액|",
            "||200|||>> 제비용|",
            // The receipt has the larger id on the same day: after the sale, its balance includes it.
            "2024-03-04|" + r1 + "|0|2000|8400|외상대 수금|",
            // The purchase on this day is no customer-side voucher and is left out.
            "2024-03-10|" + s2 + "|2050|0|10450|상품판매|",
            "||2000|||>> 볼트, M8, 아연 2EA @1,000|",
            "||50|||>> 카드수수료|",
        };
        QCOMPARE(Rows(table), expected);
        // The last balance of a period up to the last voucher is the partner's stored receivable.
        QCOMPARE(table.Figure(9, 4).toDouble(), TdmBLL().PartnerReceivable(books.Partner).toDouble() - 999);
    }

    void supplierLedgerRoundsByOption()
    {
        // Set before MakeBooks so the supplier ledger shows amounts and quantities with two
        // decimals, e.g. 4.00EA and @1,234.57.
        AmountFPDigit = 2;
        AmountFraction = 0;
        const TBooks books = MakeBooks();
        TReportTable table;
        FillPartnerLedger(table, TLedgerSide::Supplier, March(books.Partner));
        const QString p1 = QString::number(books.Purchase);
        // 4 x 1234.5678 = 4938.2712 shows rounded to two decimals; "매입" is the plain sub-type and
        // "환출" counts negative.
        const QStringList expected = {
            "||||0|(전일미지급)|",
            "2024-03-10|" + p1 + "|4332.1|0|4332.1|상품구매|",
            "||4938.27|||>> 볼트, M8, 아연 4.00EA @1,234.57|",
            "||-1000|||>> 볼트, M8, 아연 1.00EA @1,000.00 (환출)|",
            "||393.83|||>> 부가세 (부가세별도)|",
        };
        QCOMPARE(Rows(table), expected);
    }

    // Back-dated vouchers, a voucher with two rows on one day, a return, a deleted voucher and an
    // opening balance: every ledger's running balance is the sum over every earlier row, as the
    // self-joining statement had it.
    void runningBalancesMatchTheSelfJoin()
    {
        const TBooks books = MakeBooks();
        const int p = books.Partner;
        // Creates a voucher of the given kind and one receivepay row with receivable increase c,
        // receivable decrease d and the two payable amounts dd and dc.
        const auto add = [p](int kind, const char *date, double c, double d, double dd = 0, double dc = 0) {
            const int id = AddVoucher(kind, QLatin1String(date), p, Currency::fromDouble(c));
            AddReceivePay(id, QLatin1String(date), p, Currency::fromDouble(c), Currency::fromDouble(d),
                          Currency::fromDouble(dd), Currency::fromDouble(dc));
            return id;
        };
        add(10, "2024-03-20", 1234.5678, 0);
        add(10, "2024-03-02", 10.0001, 0); // back-dated
        add(10, "2024-02-28", 500, 0);     // back-dated before the period
        // This receipt receives a second row of 45 on the same day, giving one voucher with two
        // rows that share one balance.
        const int twice = add(30, "2024-03-15", 0, 300);
        AddReceivePay(twice, QStringLiteral("2024-03-15"), p, Currency(), Currency(45));
        // A negative sale amount with a payable of 12.5, so a single row moves both balances.
        add(10, "2024-03-15", -777.25, 0, 12.5, 0); // a return, with a payable too
        add(20, "2024-03-16", 0, 0, 900.125, 0);
        const int gone = add(10, "2024-03-18", 4444, 0);
        // The voucher's rows and its log entry are removed, so neither the ledgers nor the
        // self-join may count its 4444.
        ExecQuery(SqlWithId(QStringLiteral("delete from receivepay where transactid=:id:"), gone));
        ExecQuery(SqlWithId(QStringLiteral("delete from transactlog where pkid=:id:"), gone));
        // A voucher-less row inside the period; listed keeps it through kind -1.
        AddReceivePay(-1, QStringLiteral("2024-03-05"), p, Currency::fromDouble(0.3333), Currency());

        const TReportConditions march = March(p);
        // The ledgers of one side list its vouchers and the opening rows only.
        const auto listed = [&](const QList<double> &balances, int voucher, int settlement) {
            TSQLStatement st;
            st.AddLine(QStringLiteral("select coalesce(b.transacttype, -1) from receivepay a left join "
                                      "transactlog b on a.transactid=b.pkid where a.busipartid=:bp: and "
                                      "a.transactdate between '2024-03-01' and '2024-03-31' "
                                      "order by a.transactdate, a.transactid, a.pkid"));
            st.SetInt64(QStringLiteral(":bp:"), p);
            TReportTable kinds;
            kinds.Load({st.GetText()});
            QList<double> shown;
            for (int r = 0; r < kinds.RowCount(); ++r) {
                const qint64 kind = kinds.Integer(r, 0);
                if (kind == -1 || kind == voucher || kind == settlement)
                    shown << balances.at(r);
            }
            return shown;
        };
        const QList<double> receivable =
            SelfJoinBalances(QStringLiteral("receivablec"), QStringLiteral("receivabled"), march);
        // March holds 4 rows from MakeBooks plus 7 added here: 3/20, 3/02, two for the receipt,
        // the return, 3/16 and 3/05. The deleted voucher and the 2/28 sale do not count.
        QCOMPARE(receivable.size(), 11);
        TReportTable table;
        FillPartnerLedger(table, TLedgerSide::Customer, march);
        QCOMPARE(VoucherBalances(table, "TransactId", "AmountBalance"), listed(receivable, 10, 30));
        FillCustomerLedgerB(table, march);
        QCOMPARE(VoucherBalances(table, "transactid", "amountbalance"), listed(receivable, 10, 30));

        // The supplier ledger rounds to two decimals under this setting, so payable sums such as
        // those involving 900.125 are rounded through RoundFigureByOption before comparing.
        AmountFPDigit = 2;
        QList<double> payable = SelfJoinBalances(QStringLiteral("debtd"), QStringLiteral("debtc"), march);
        for (double &balance : payable)
            balance = RoundFigureByOption(Currency::fromDouble(balance)).toDouble();
        FillPartnerLedger(table, TLedgerSide::Supplier, march);
        QCOMPARE(VoucherBalances(table, "TransactId", "AmountBalance"), listed(payable, 20, 40));
    }

    // Amounts whose product by 10000 lands on a half: every running balance, and the opening one from the
    // month before, is the exact sum of the rows as shown to four decimals.
    void runningBalancesAreExactPastTheHalves()
    {
        // Four decimals are shown, and each balance is accumulated in Currency rather than double.
        // For example, 396143581926.5051 + 345985470442.6243 = 742129052369.1294 must appear
        // exactly.
        AmountFPDigit = 4;
        const int p = AddPartner(QStringLiteral("H1"), QStringLiteral("반올림상사"));
        const QList<std::pair<const char *, const char *>> sales = {{"2024-02-20", "396143581926.5051"},
                                                                    {"2024-03-02", "345985470442.6243"},
                                                                    {"2024-03-09", "-283723048741.5416"},
                                                                    {"2024-03-16", "420952773086.1749"}};
        QList<Currency> balances;
        Currency balance;
        // The February sale becomes the opening balance, and the three March sales end at
        // 879358776713.7627.
        for (const auto &[date, text] : sales) {
            const Currency amount = Currency::fromVariant(QString::fromLatin1(text));
            const int id = AddVoucher(10, QLatin1String(date), p, amount);
            AddReceivePay(id, QLatin1String(date), p, amount, Currency());
            balance += amount;
            balances << balance;
        }
        const auto shown = [](const TReportTable &table, const char *id, const char *field) {
            QList<Currency> figures;
            for (int r = 0; r < table.RowCount(); ++r) {
                // Row 0 is the opening row, which has no voucher id, so it is kept explicitly.
                if (r == 0 || !table.IsNull(r, table.FieldIndex(id)))
                    figures << table.Figure(r, table.FieldIndex(field));
            }
            return figures;
        };
        TReportTable table;
        FillPartnerLedger(table, TLedgerSide::Customer, March(p));
        QCOMPARE(shown(table, "TransactId", "AmountBalance"), balances);
        FillCustomerLedgerB(table, March(p));
        QCOMPARE(shown(table, "transactid", "amountbalance"), balances);
    }

    void itemTextJoinsNamesQuantityAndPrice_data()
    {
        QTest::addColumn<QString>("subType");
        QTest::addColumn<QString>("expected");
        // An empty sub-type adds no parenthesised suffix.
        QTest::newRow("plain") << QString() << ">> A, B, C 3EA @1,500";
        QTest::newRow("return") << "환입"
                                << ">> A, B, C 3EA @1,500 (환입)";
    }
    void itemTextJoinsNamesQuantityAndPrice()
    {
        QFETCH(QString, subType);
        QFETCH(QString, expected);
        // Name parts are joined by ", ", followed by quantity and unit, then "@" and the price
        // with a thousands separator.
        QCOMPARE(LedgerItemText("A", "B", "C", 3, "EA", 1500, subType), expected);
    }

    void periodWithoutVouchersShowsOnlyTheOpeningRow()
    {
        const TBooks books = MakeBooks();
        TReportConditions conditions = March(books.Partner);
        // Every customer-side voucher in March falls before this start, so the opening balance is
        // 7000 + 3400 - 2000 + 2050 = 10450. The purchase is on the other side and the April sale
        // is outside the period.
        conditions.DateFrom = QDate(2024, 3, 11);
        conditions.DateTo = QDate(2024, 3, 31);
        TReportTable table;
        FillPartnerLedger(table, TLedgerSide::Customer, conditions);
        QCOMPARE(Rows(table), QStringList{"||||10450|(전일미수)|"});
    }

    void bpLedgerKeepsBothBalances()
    {
        const TBooks books = MakeBooks();
        TReportTable table;
        // false leaves out detail lines. The net balance is the receivable minus the payable, e.g.
        // 10450 - 4332.1 = 6117.9 on the purchase row.
        FillBpLedger(table, March(books.Partner), false);
        // Every voucher kind is listed; the purchase raises the payable and lowers the net balance.
        const QStringList expected = {
            "|(전일이월)|||||||||7000|0|7000",
            "2024-03-04|상품판매||||||3400|0|0|10400|0|10400",
            "2024-03-04|외상대수금||||||0|2000|0|8400|0|8400",
            "2024-03-10|상품판매||||||2050|0|0|10450|0|10450",
            "2024-03-10|상품구매||||||0|0|4332.1|10450|4332.1|6117.9",
        };
        QCOMPARE(BpRows(table), expected);
        // The closing balances are the partner's stored ones, less the April sale.
        QCOMPARE(table.Figure(4, table.FieldIndex("recvbalance")).toDouble(),
                 TdmBLL().PartnerReceivable(books.Partner).toDouble() - 999);
        QCOMPARE(table.Figure(4, table.FieldIndex("debtbalance")).toDouble(),
                 TdmBLL().PartnerDebt(books.Partner).toDouble());
    }

    void bpLedgerDetailLines()
    {
        const TBooks books = MakeBooks();
        TReportTable table;
        // true adds item lines and cost lines under each voucher, with voucher type names in
        // parentheses. At the default options the purchase line shows the unrounded 4938.2712.
        FillBpLedger(table, March(books.Partner), true);
        const QStringList expected = {
            "|(전일이월)|||||||||7000|0|7000",
            "2024-03-04|(상품판매)||||||3400|0|0|10400|0|10400",
            "||볼트|매출|3|4500|4500||||||",
            // A return counts negative with its quantity unsigned; a gift counts nothing.
            "||볼트| 환입 |1|-1500|-1500||||||",
            "||볼트|기증|1|0|0||||||",
            "||>> 할인액||||-100||||||",
            "||>> 제비용||||200||||||",
            "2024-03-04|(외상대수금)||||||0|2000|0|8400|0|8400",
            "2024-03-10|(상품판매)||||||2050|0|0|10450|0|10450",
            "||볼트|매출|2|2000|2000||||||",
            "||>> 카드수수료||||50||||||",
            "2024-03-10|(상품구매)||||||0|0|4332.1|10450|4332.1|6117.9",
            "||볼트|매입|4|4938.2712|4938.2712||||||",
            "||볼트|환출|1|-1000|-1000||||||",
        };
        QCOMPARE(BpRows(table), expected);
    }

    void subtypeSigns_data()
    {
        // The sign depends on both types: "환입" is -1 only under "매출" and "환출" only under "매입", and
        // any pairing not listed as positive or negative gives 0.
        QTest::addColumn<QString>("invType");
        QTest::addColumn<QString>("subType");
        QTest::addColumn<int>("sign");
        QTest::newRow("sale") << "매출"
                              << "매출" << 1;
        QTest::newRow("sale return") << "매출"
                                     << "환입" << -1;
        QTest::newRow("sale rental") << "매출"
                                     << "대여" << 1;
        QTest::newRow("sale gift") << "매출"
                                   << "기증" << 0;
        QTest::newRow("sale sample") << "매출"
                                     << "샘플" << 0;
        QTest::newRow("sale return-out is unknown") << "매출"
                                                    << "환출" << 0;
        QTest::newRow("purchase") << "매입"
                                  << "매입" << 1;
        QTest::newRow("purchase return") << "매입"
                                         << "환출" << -1;
        QTest::newRow("purchase rental") << "매입"
                                         << "대여" << 1;
        QTest::newRow("purchase support") << "매입"
                                          << "지원" << 0;
        QTest::newRow("purchase return-in is unknown") << "매입"
                                                       << "환입" << 0;
        QTest::newRow("unknown") << "매출"
                                 << "기타" << 0;
    }
    void subtypeSigns()
    {
        QFETCH(QString, invType);
        QFETCH(QString, subType);
        QFETCH(int, sign);
        QCOMPARE(SubtypeSign(invType, subType), sign);
    }

    void noPartnerGivesNoRows()
    {
        MakeBooks();
        TReportTable table;
        // Partner 0 gives no rows, yet the field sets are still built: 7 for the partner ledger,
        // matching the seven parts Rows writes, and 22 for the partner ledger filled into the same
        // table.
        FillPartnerLedger(table, TLedgerSide::Customer, March(0));
        QCOMPARE(table.RowCount(), 0);
        QCOMPARE(table.FieldCount(), 7);
        FillBpLedger(table, March(0), true);
        QCOMPARE(table.RowCount(), 0);
        QCOMPARE(table.FieldCount(), 22);
    }
};

QB_TEST_MAIN(TestPartnerLedger)
#include "tst_partnerledger.moc"
