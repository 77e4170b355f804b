/*
 * Tests the customer ledger B: the table that FillCustomerLedgerB fills, and the form that shows
 * it with day and running totals. MakeBooks records an opening receivable of 10,000, a sale of
 * 3,400 with three lines, a discount and an extra cost, and a receipt of 10,000 that grants a 200
 * discount. TableRows reads the raw table as unformatted numbers, while the form tests read
 * formatted grid rows through Rows. The last test opens the window with no customer and checks
 * that print and sort are refused with messages.
 */
#include "Fixtures.h"
#include "ReportTestCase.h"
#include "TestSupport.h"
#include "TestWindows.h"
#include "base/IniFile.h"
#include "data/Controllers.h"
#include "data/Dbacc.h"
#include "ledgers/services/LedgersOpeners.h"
#include "ledgers/windows/CustomerLedgerB.h"
#include "print/GridColumns.h"
#include "services/FunctionOpeners.h"
#include "services/Options.h"

#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QTableView>

using namespace Fixture;

namespace {

// Inserts a receivable movement for a partner. receivableC raises the balance and receivableD
// lowers it. Both go through Currency, and the statement's text is run as an insert.
void AddReceivePay(int transactId, const QString &date, int partner, double receivableC, double receivableD)
{
    TSQLStatement st;
    st.AddLine(QStringLiteral("insert into receivepay (transactid, transactdate, busipartid, receivablec, "
                              "receivabled) values (:tid:, :date:, :bp:, :rc:, :rd:)"));
    st.SetInt64(QStringLiteral(":tid:"), transactId);
    st.SetString(QStringLiteral(":date:"), date);
    st.SetInt64(QStringLiteral(":bp:"), partner);
    st.SetFloat(QStringLiteral(":rc:"), Currency::fromDouble(receivableC));
    st.SetFloat(QStringLiteral(":rd:"), Currency::fromDouble(receivableD));
    ExecInsert(st.GetText());
}

// Adds one sale line dated 2024-03-04 to voucher transactId. The supply price is quantity × unit
// price and the tax is a tenth of it, so 3 × 1,500 gives 4,500 and 450.
void AddSaleLine(int transactId, int itemNo, int itemId, const QString &subType, double quantity,
                 double unitPrice)
{
    TInventoryLine line;
    line.TransactDate = QStringLiteral("2024-03-04");
    line.TransactId = transactId;
    line.ItemNo = itemNo;
    line.ItemId = itemId;
    line.InvType = QStringLiteral("매출");
    line.InvType2 = subType;
    line.PriceType = line.InvType;
    line.QuantityOut = Currency::fromDouble(quantity);
    line.UnitPrice = Currency::fromDouble(unitPrice);
    line.SupplyPrice = Currency::fromDouble(quantity * unitPrice);
    line.Tax = Currency::fromDouble(quantity * unitPrice / 10);
    // The line's key is built from its date, voucher id and line number.
    line.SKey = SKey(line.TransactDate, transactId, itemNo);
    TInventoryController::Insert(line);
}

// An opening balance, a sale with a sale line, a return, a donation, a discount and a cost, and a
// receipt that grants a discount of 200.
struct TBooks
{
    int Partner = 0, Sale = 0, Receipt = 0;
};

TBooks MakeBooks()
{
    TBooks b;
    const int bolt = AddItem(QStringLiteral("A1"), QStringLiteral("볼트"));
    ExecQuery(SqlWithId(QStringLiteral("update item set subitemname='M8', shortname='아연', stockunit='EA' "
                                       "where pkid=:id:"),
                        bolt));
    b.Partner = AddPartner(QStringLiteral("C1"), QStringLiteral("오닐무역"));
    AddReceivePay(-1, QStringLiteral("2024-01-01"), b.Partner, 10000, 0);
    b.Sale =
        AddVoucher(10, QStringLiteral("2024-03-04"), b.Partner, Currency(3400), QStringLiteral("첫 판매"));
    // The lines are 4,500 sold, 1,500 returned and 700 donated. The voucher's item price of 3,000
    // is 4,500 − 1,500, with the donation left out.
    AddSaleLine(b.Sale, 1, bolt, QStringLiteral("매출"), 3, 1500);
    AddSaleLine(b.Sale, 2, bolt, QStringLiteral("환입"), 1, 1500);
    AddSaleLine(b.Sale, 3, bolt, QStringLiteral("기증"), 1, 700);
    TVoucherAmounts amounts;
    amounts.TaxType = 1;
    amounts.ItemPrice = Currency(3000);
    amounts.Tax = Currency(300);
    amounts.Discount = Currency(100);
    amounts.ExtraCost = Currency(200);
    // The total is 3,000 + 300 tax − 100 discount + 200 extra cost = 3,400.
    amounts.TotalPrice = Currency(3400);
    TSaleController::Insert(b.Sale, amounts, 0, 0, QString());
    AddReceivePay(b.Sale, QStringLiteral("2024-03-04"), b.Partner, 3400, 0);
    b.Receipt = AddVoucher(30, QStringLiteral("2024-03-04"), b.Partner, Currency(10000));
    // The receipt lowers the balance by 10,000, and its negative increase of −200 shows up as a
    // 200 discount.
    AddReceivePay(b.Receipt, QStringLiteral("2024-03-04"), b.Partner, -200, 10000);
    return b;
}

// Builds today's conditions with the given dates and a single partner, set as both ends of the
// range.
TReportConditions Period(int partner, const QDate &from, const QDate &to)
{
    TReportConditions conditions = TodayConditions();
    conditions.DateFrom = from;
    conditions.DateTo = to;
    conditions.BpFrom.PKId = partner;
    conditions.BpFrom.ShortName = QStringLiteral("오닐무역");
    conditions.BpTo = conditions.BpFrom;
    return conditions;
}

QStringList TableRows(const TReportTable &table)
{
    const QStringList fields = {"transactdate", "transacttype", "itemname",        "saletype",
                                "quantity",     "unitprice",    "supplyprice",     "tax",
                                "receivablec",  "receivabled",  "receivediscount", "amountbalance"};
    QStringList rows;
    for (int r = 0; r < table.RowCount(); ++r) {
        QStringList cells;
        for (const QString &field : fields) {
            const int f = table.FieldIndex(field);
            // Numeric, non-null cells are written as plain numbers without grouping. Null and text
            // cells use their text, so empty numbers show as empty fields.
            cells << (table.IsNumeric(f) && !table.IsNull(r, f) ? QString::number(table.Number(r, f))
                                                                : table.Text(r, f));
        }
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

} // namespace

class TestCustomerLedgerB : public TReportTestCase
{
    Q_OBJECT

private slots:
    // The openers are registered once for every test, as opensEmptyAndGuardsPrint opens by code.
    void initTestCase() { RegisterLedgersOpeners(); }

    // Lines take their sign from the sale type; the receipt's negative increase is its discount.
    void rowsInColumns()
    {
        // The balance runs 10,000, then + 3,400 = 13,400 after the sale, then − 10,000 − 200 =
        // 3,200 after the receipt. The return line takes a negative sign and the donation is
        // valued at 0. The discount and cost rows show only in the receivable increase column, as
        // −100 and 200.
        const TBooks b = MakeBooks();
        TReportTable table;
        FillCustomerLedgerB(table, Period(b.Partner, QDate(2024, 3, 1), QDate(2024, 3, 31)));
        QCOMPARE(TableRows(table),
                 (QStringList{"|(전일미수)||||||||||10000", "2024-03-04|상품판매|||||3000|300|3400|0|0|13400",
                              "||볼트|매출|3|1500|4500|450|4950|||", "||볼트|환입|1|1500|-1500|-150|-1650|||",
                              "||볼트|기증|1|700|0|0|0|||", "||>> 할인액||||||-100|||",
                              "||>> 제비용||||||200|||", "2024-03-04|외상대 수금|||||0|0|0|10000|200|3200"}));
        // Row 2 is the first sale line. Besides the columns above, it carries the item's code and
        // stock unit.
        QCOMPARE(table.Text(2, table.FieldIndex(QStringLiteral("itemalias"))), QStringLiteral("A1"));
        QCOMPARE(table.Text(2, table.FieldIndex(QStringLiteral("stockunit"))), QStringLiteral("EA"));
        // Row 1 is the sale voucher. It carries its id and the remark given to AddVoucher.
        QCOMPARE(table.Integer(1, table.FieldIndex(QStringLiteral("transactid"))), qint64(b.Sale));
        QCOMPARE(table.Text(1, table.FieldIndex(QStringLiteral("remark"))), QStringLiteral("첫 판매"));
    }

    // The day total sums the voucher rows only; a period without vouchers has no closing rows.
    void subtotalsAndEmptyPeriod()
    {
        const TBooks b = MakeBooks();
        TfrmCustomerLedgerB form;
        form.Conditions() = Period(b.Partner, QDate(2024, 3, 1), QDate(2024, 3, 31));
        QVERIFY(form.BuildReport());
        form.show();
        const QStringList rows =
            Rows(form, {"itemname", "supplyprice", "tax", "receivablec", "receivabled", "receivediscount"});
        // There are 8 table rows, then the day total at index 8, followed by two more closing rows
        // ending with the running total, 11 rows in all.
        QCOMPARE(rows.size(), 11);
        QVERIFY2(rows.at(8).startsWith(QStringLiteral("(일계")), qPrintable(rows.at(8)));
        // section(…, 1) drops the label field. The sums cover only the two voucher rows, not the
        // item lines.
        QCOMPARE(rows.at(8).section(QLatin1Char('|'), 1), QStringLiteral("3,000|300|3,400|10,000|200"));
        QCOMPARE(rows.last(), QStringLiteral("(누계)|3,000|300|3,400|10,000|200"));
        QCOMPARE(form.windowTitle().section(QStringLiteral(" - "), 0, 0), QStringLiteral("매출처원장"));

        // In May only the carried balance of 3,200 is shown, with no day or running rows.
        form.Conditions() = Period(b.Partner, QDate(2024, 5, 1), QDate(2024, 5, 31));
        QVERIFY(form.BuildReport());
        QCOMPARE(Rows(form, {"transacttype", "amountbalance"}), (QStringList{"(전일미수)|3,200"}));
    }

    // Opened without a customer: the message over the grid, and print refuses.
    void opensEmptyAndGuardsPrint()
    {
        // Opened without a customer, the ledger shows the message and no rows.
        QPointer<TfrmCustomerLedgerB> form = ShowCustomerLedgerB();
        QVERIFY(form);
        QVERIFY(form->OnViewMsg->isVisible());
        QCOMPARE(form->OnViewMsg->text(), QStringLiteral("매출처를 선택하세요."));
        QCOMPARE(form->DataView->model()->rowCount(), 0);
        TScriptedResponder responder;
        // The scripted responder answers the next message with Ok and records what was asked.
        responder.Queue(TDialogs::Ok);
        form->actPreview->trigger();
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked.first().text, QStringLiteral("선택된 매출처가 없습니다."));
        QCOMPARE(responder.Asked.first().caption, QStringLiteral("매출처원장(B)"));
        // The sort refusal is captioned with the ledger's name alone.
        responder.Queue(TDialogs::Ok);
        // The header click signal is emitted directly, as a user click would, to trigger the sort
        // refusal.
        form->DataView->horizontalHeader()->sectionClicked(0);
        QCOMPARE(responder.Asked.last().text,
                 QStringLiteral("이 보고서에서는 정렬기능을 사용할 수 없습니다."));
        QCOMPARE(responder.Asked.last().caption, QStringLiteral("매출처원장"));
        // Opening by the ledger's code also succeeds.
        QVERIFY(OpenFunction(CustomerLedgerBCode));
    }
};

QB_TEST_MAIN(TestCustomerLedgerB)
#include "tst_customerledgerb.moc"
