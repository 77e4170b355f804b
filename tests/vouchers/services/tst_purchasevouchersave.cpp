/*
 * Runs SavePurchaseVoucher against a new TTestCompany database for each test and reads back the
 * rows it writes in transactlog, purchase, inventorytrack, prctable, receivepay, receivepay2,
 * payment, the note table and the supplier's totaldebt. Vouchers are built in memory as TVoucher,
 * whose Save calls Totals before saving, from lines made by NewLine and payment rows made by
 * CardRow, CashRow or AppendNotePayment. Tests compare CalcStockValue job counts before and after
 * a save, because some movements are queued for costing, and DrainQueue processes them. init sets
 * the amount and stock-value options and creates the company with its partners, employee, items
 * and card, and cleanup drops it.
 */
#include "Fixtures.h"
#include "ItemVoucherFixtures.h"
#include "TestSupport.h"
#include "TestValues.h"
#include "data/Controllers.h"
#include "data/Dbacc.h"
#include "masters/windows/PriceGridModel.h"
#include "services/BLL.h"
#include "services/CalcStockValue.h"
#include "services/Common.h"
#include "services/Options.h"
#include "vouchers/services/LastPurchasePrices.h"
#include "vouchers/services/PurchaseVoucherSave.h"

#include <memory>

using namespace Fixture;

namespace {

// Builds an lsNew line whose SeqNo and ItemNo are both itemNo, figured with the built-in factors
// and rate 10, so the save treats it as a line to insert.
TPurchaseLine NewLine(int itemId, int itemNo, const QString &type, double quantity, double unitPrice,
                      int taxType = 1)
{
    TPurchaseLine line;
    line.SeqNo = itemNo;
    line.ItemNo = itemNo;
    line.ItemId = itemId;
    line.ItemName = QStringLiteral("상품%1").arg(itemId);
    line.PurchaseType = type;
    line.Quantity = C(quantity);
    line.UnitPrice = C(unitPrice);
    SetPurchaseLineFigures(line, TPurchaseTypeFactors(), taxType, C(10));
    line.State = lsNew;
    return line;
}

// Appends a 232 row that refers to the card. Its opposite text is built from one installment
// month, the voucher date and the base amount, and the row amount equals that base.
void CardRow(TPaymentLines &payments, int cardId, double base)
{
    TPaymentRow row = payments.NewRow(0, QDate(2024, 3, 5), 0);
    row.TransactType = 232;
    row.RefId = cardId;
    TCardPaymentText text;
    text.InstallmentMonth = QStringLiteral("1");
    text.Date = QDate(2024, 3, 5);
    text.Amount = C(base);
    row.Opposite = BuildCardPaymentText(text);
    row.Amount = C(base);
    payments.Append(row);
}

// Appends a row of the given type and amount, with no reference or opposite text.
void CashRow(TPaymentLines &payments, int type, double amount)
{
    TPaymentRow row = payments.NewRow(0, QDate(2024, 3, 5), 0);
    row.TransactType = type;
    row.Amount = C(amount);
    payments.Append(row);
}

// The prctable price of the item for the partner, or -1 with none.
double Price(int itemId, int partnerId)
{
    const QVariant v =
        Value(QStringLiteral("select price from prctable where itemid=%1 and busipartid=%2 and "
                             "pricetype='매입단가'")
                  .arg(itemId)
                  .arg(partnerId));
    // A missing prctable row reads as a null QVariant and maps to -1, so a check can tell no price
    // from a zero price.
    return v.isNull() ? -1 : v.toDouble();
}

struct TVoucher : TItemVoucherInMemory<TPurchaseHeader, TPurchaseLine, TPaymentWindow::Purchase>
{
    // Recomputes the header totals from the lines first, so the amounts written match the lines.
    void Save()
    {
        Totals();
        SavePurchaseVoucher(header, lines, payments);
    }
};

// Values the queued movements of the open company.
void DrainQueue()
{
    // Processes jobs until none remain, with a cap of 1,000 rounds so the loop ends even if the
    // count never reaches zero.
    for (int guard = 0; guard < 1000 && CalcStockValue().JobCount() > 0; ++guard)
        CalcStockValue().ProcessJob();
}

} // namespace

class TestPurchaseVoucherSave : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestCompany> m_company;
    // These keys are filled by Fixtures for the company made in init, and they point into that
    // database only until cleanup resets m_company.
    int m_supplier = 0;
    int m_supplier2 = 0;
    int m_employee = 0;
    int m_item = 0;
    int m_item2 = 0;
    int m_item3 = 0;
    int m_card = 0;

    // Returns a voucher on the given date with the first supplier, its name and the employee,
    // ready for lines and payments.
    TVoucher Voucher(const QString &date = QStringLiteral("2024-03-05"))
    {
        TVoucher v = VoucherDated<TVoucher>(date);
        v.header.SupplierId = m_supplier;
        v.header.SupplierName = QStringLiteral("공급상사");
        v.header.InChargeId = m_employee;
        return v;
    }

    // Called from init once the company exists, so every test starts with two suppliers, one
    // employee, three items and a card.
    void Fixtures()
    {
        m_supplier = AddPartner(QStringLiteral("S001"), QStringLiteral("공급상사"), QStringLiteral("매입처"));
        m_supplier2 =
            AddPartner(QStringLiteral("S002"), QStringLiteral("둘째상사"), QStringLiteral("매입처"));
        m_employee = AddEmployee(QStringLiteral("E01"), QStringLiteral("김구매"));
        m_item = AddItem(QStringLiteral("I001"), QStringLiteral("볼펜"));
        m_item2 = AddItem(QStringLiteral("I002"), QStringLiteral("노트"));
        m_item3 = AddItem(QStringLiteral("I003"), QStringLiteral("연필"));
        m_card = AddCreditCard(QStringLiteral("K1"), QStringLiteral("국민카드"), 2.5);
    }

    // Ten of item 2 received from the supplier on 2024-01-02 at 500, to return from.
    void StockToReturn(int supplier)
    {
        const int earlier = AddVoucher(20, QStringLiteral("2024-01-02"), supplier, C(0));
        AddLine(earlier, QStringLiteral("2024-01-02"), 1, m_item2, QStringLiteral("매입"),
                QStringLiteral("매입단가"), C(10), C(500));
        // The receipt's stock value is set to 5,000 directly, so a queued 환출 can later be costed
        // at 500 a unit.
        ExecQuery(
            QStringLiteral("update inventorytrack set stockvalue=5000 where transactid=%1").arg(earlier));
    }

private slots:
    void init()
    {
        AmountFraction = 0;
        AmountFPDigit = 0;
        // With StockValueIncludeTax at 1 a receipt's stock value carries VAT, which is why 3 x
        // 1,000 is stored as 3,300 below.
        StockValueIncludeTax = 1;
        StockValuation = 0;
        // A new company for each test lets counts such as Count(payment) start from zero.
        m_company = std::make_unique<TTestCompany>();
        Fixtures();
    }

    void cleanup() { m_company.reset(); }

    // A purchase, a return, a gift line, a card and a cash payment: every table the save writes.
    void newVoucherWritesEveryTable()
    {
        // Ten of item 2 are in stock before the save, so the 환출 line has stock to come from.
        StockToReturn(m_supplier);

        TVoucher v = Voucher();
        v.header.Remark = QStringLiteral("메모");
        // The lines are 매입 3 x 1,000, 환출 2 x 500 and 기증 5 x 100, weighed 1, -1 and 0. That gives
        // 3,000 - 1,000 = 2,000 item price, 200 tax and a 2,200 total.
        v.lines.Append(NewLine(m_item, 1, QStringLiteral("매입"), 3, 1000));
        v.lines.Append(NewLine(m_item2, 2, QStringLiteral("환출"), 2, 500));
        v.lines.Append(NewLine(m_item3, 3, QStringLiteral("기증"), 5, 100));
        // A card row of 1,000 and a 202 row of 500 pay 1,500 in all.
        CardRow(v.payments, m_card, 1000);
        CashRow(v.payments, 202, 500);
        // The count is read before saving so that only the jobs this save adds are compared.
        const int jobs = CalcStockValue().JobCount();
        v.Save();
        // Only the return waits for its cost.
        QCOMPARE(CalcStockValue().JobCount(), jobs + 1);

        // Save writes the new voucher id back into the header, and the queries below key on it.
        const int id = v.header.Id;
        QVERIFY(id > 0);
        const QString where = QStringLiteral(" where transactid = %1").arg(id);
        QCOMPARE(Value(QStringLiteral("select transacttype from transactlog where pkid=%1").arg(id)).toInt(),
                 20);
        QCOMPARE(Value(QStringLiteral("select entered from transactlog where pkid=%1").arg(id)).toString(),
                 QStringLiteral("2024-03-05"));
        QCOMPARE(Money(QStringLiteral("select amount from transactlog where pkid=%1").arg(id)), C(2200));
        QCOMPARE(Value(QStringLiteral("select busipartid from transactlog where pkid=%1").arg(id)).toInt(),
                 m_supplier);
        QCOMPARE(Value(QStringLiteral("select inchargeid from transactlog where pkid=%1").arg(id)).toInt(),
                 m_employee);
        QCOMPARE(Value(QStringLiteral("select remark from transactlog where pkid=%1").arg(id)).toString(),
                 QStringLiteral("메모"));
        QCOMPARE(Count(QStringLiteral("purchase") + where), 1);
        QCOMPARE(Money(QStringLiteral("select itemprice from purchase") + where), C(2000));
        QCOMPARE(Money(QStringLiteral("select tax from purchase") + where), C(200));
        QCOMPARE(Money(QStringLiteral("select totalprice from purchase") + where), C(2200));
        QCOMPARE(Value(QStringLiteral("select taxtype from purchase") + where).toInt(), 1);
        QCOMPARE(Money(QStringLiteral("select taxrate from purchase") + where), C(10));
        QCOMPARE(Count(QStringLiteral("sale") + where), 0);

        // The payable: what was bought against what was paid.
        QCOMPARE(Money(QStringLiteral("select debtd from receivepay") + where), C(2200));
        // Paying 1,500 against 2,200 leaves the supplier's totaldebt at 700, and nothing lands on
        // the receivable side.
        QCOMPARE(Money(QStringLiteral("select debtc from receivepay") + where), C(1500));
        QCOMPARE(Money(QStringLiteral("select receivablec + receivabled from receivepay") + where), C(0));
        QCOMPARE(Money(QStringLiteral("select totaldebt from busipart where pkid=%1").arg(m_supplier)),
                 C(700));

        // Holds the expectations for each line in item-number order; quantityout is expected empty
        // for all of them.
        struct TExpected
        {
            double quantityIn;
            int inOutType;
            double stockValue;
            int state;
            const char *type;
        };
        // The 매입 row is valued at once at 3,300 with state 0, the 환출 row waits at 0 with state 1,
        // and the 기증 row is 0 by its price factor.
        const TExpected expected[] = {{3, 1, 3300, 0, "매입"}, {-2, 2, 0, 1, "환출"}, {5, 1, 0, 0, "기증"}};
        const auto q =
            OpenDataSet(QStringLiteral("select quantityin, quantityout, inouttype, stockvalue, "
                                       "stockvaluestate, invtype, invtype2, skey, itemno, pricetype "
                                       "from inventorytrack") +
                        where + QStringLiteral(" order by itemno"));
        int n = 0;
        while (NextRow(*q)) {
            QVERIFY(n < 3);
            const TExpected &e = expected[n++];
            QCOMPARE(Currency::fromVariant(q->value(0)), C(e.quantityIn));
            QCOMPARE(Currency::fromVariant(q->value(1)), Currency());
            QCOMPARE(q->value(2).toInt(), e.inOutType);
            QCOMPARE(Currency::fromVariant(q->value(3)), C(e.stockValue));
            QCOMPARE(q->value(4).toInt(), e.state);
            QCOMPARE(q->value(5).toString(), QStringLiteral("매입"));
            QCOMPARE(q->value(6).toString(), QString::fromUtf8(e.type));
            // n has already been incremented here, so it equals the 1-based item number used in
            // the key and in itemno.
            QCOMPARE(q->value(7).toString(), TdmBLL::MakeSKey(id, n, QDate(2024, 3, 5)));
            QCOMPARE(q->value(8).toInt(), n);
            QCOMPARE(q->value(9).toString(), QStringLiteral("매입단가"));
        }
        QCOMPARE(n, 3);
        // Each line, the 환출 and 기증 ones included, records its unit price in prctable for the
        // supplier.
        QCOMPARE(Price(m_item, m_supplier), 1000.0);
        QCOMPARE(Price(m_item2, m_supplier), 500.0);
        QCOMPARE(Price(m_item3, m_supplier), 100.0);
        QCOMPARE(TdmBLL().ItemOnHand(m_item), 3.0);
        // After the save 3 of item 1 are on hand, and 10 - 2 = 8 of item 2.
        QCOMPARE(TdmBLL().ItemOnHand(m_item2), 8.0);

        // One payable card row without a fee; the cash line posts nothing.
        QCOMPARE(Count(QStringLiteral("receivepay2") + where), 1);
        QCOMPARE(Value(QStringLiteral("select accname from receivepay2") + where).toString(),
                 QStringLiteral("카드채무"));
        QCOMPARE(Value(QStringLiteral("select acctype from receivepay2") + where).toInt(), 2);
        QCOMPARE(Value(QStringLiteral("select reftype from receivepay2") + where).toInt(), 3);
        QCOMPARE(Money(QStringLiteral("select cr from receivepay2") + where), C(1000));
        QCOMPARE(Money(QStringLiteral("select dr from receivepay2") + where), C(0));
        QCOMPARE(Value(QStringLiteral("select description from receivepay2") + where).toString(),
                 QStringLiteral("공급상사"));
        QCOMPARE(Count(QStringLiteral("payment") + where), 2);
        // Both payment rows are stored under the voucher's supplier and date, whatever the helpers
        // gave NewRow.
        QCOMPARE(Count(QStringLiteral("payment") + where +
                       QStringLiteral(" and busipartid=%1 and transactdate='2024-03-05'").arg(m_supplier)),
                 2);

        // After the save the in-memory lines are lsUnchanged and carry their keys, so a later save
        // does not rewrite them.
        for (const TPurchaseLine &line : v.lines.Lines) {
            QCOMPARE(line.State, int(lsUnchanged));
            QVERIFY(line.PKId > 0);
            QCOMPARE(line.SKey, TdmBLL::MakeSKey(id, line.ItemNo, QDate(2024, 3, 5)));
        }
        // The stock value is written back to the line in memory as well as to the table.
        QCOMPARE(v.lines.Lines[0].StockValue, C(3300));
        for (const TPaymentRow &row : v.payments.Rows()) {
            QVERIFY(row.PKId > 0);
            QCOMPARE(row.TransactId, id);
        }

        // The costing queue values the return at the cost of what is held: 2 of 10 at 500.
        DrainQueue();
        // The return is costed at 2 of the 10 held for 5,000, so -1,000, and its state goes back
        // to 0.
        const auto back =
            OpenDataSet(QStringLiteral("select stockvalue, stockvaluestate from inventorytrack") + where +
                        QStringLiteral(" and itemno=2"));
        QVERIFY(NextRow(*back));
        QCOMPARE(Currency::fromVariant(back->value(0)), C(-1000));
        QCOMPARE(back->value(1).toInt(), 0);
    }

    void stockValueWithoutTax()
    {
        // With the option off only the movement's stock value drops to the 3,000 supply; the
        // voucher amount and the payable still carry the 3,300 with VAT.
        StockValueIncludeTax = 0;
        TVoucher v = Voucher();
        v.lines.Append(NewLine(m_item, 1, QStringLiteral("매입"), 3, 1000));
        v.Save();
        QCOMPARE(
            Money(
                QStringLiteral("select stockvalue from inventorytrack where transactid=%1").arg(v.header.Id)),
            C(3000));
        QCOMPARE(Money(QStringLiteral("select amount from transactlog where pkid=%1").arg(v.header.Id)),
                 C(3300));
        QCOMPARE(Money(QStringLiteral("select totaldebt from busipart where pkid=%1").arg(m_supplier)),
                 C(3300));
    }

    // A second save updates; changed lines are rewritten, deleted ones removed and the supplier's latest
    // price of a deleted line falls back to its newest remaining line.
    void secondSaveUpdatesAndDeletes()
    {
        // An older voucher sets the supplier's price of item 2 at 700, so the deleted line has an
        // earlier price to fall back to.
        const int older = AddVoucher(20, QStringLiteral("2024-02-01"), m_supplier, C(0));
        AddLine(older, QStringLiteral("2024-02-01"), 1, m_item2, QStringLiteral("매입"),
                QStringLiteral("매입단가"), C(1), C(700));
        TPrcTableController::Upsert(m_item2, m_supplier, QStringLiteral("매입단가"), C(700), older, 1,
                                    SKey(QStringLiteral("2024-02-01"), older, 1));

        TVoucher v = Voucher();
        v.lines.Append(NewLine(m_item, 1, QStringLiteral("매입"), 3, 1000));
        v.lines.Append(NewLine(m_item2, 2, QStringLiteral("매입"), 1, 900));
        v.Save();
        const int id = v.header.Id;
        QCOMPARE(Price(m_item2, m_supplier), 900.0);
        const int pkid = v.lines.Lines[0].PKId;

        // The first line grows to 5, is refigured and is marked lsChanged by hand, and the save is
        // expected to rewrite it because of that state.
        TPurchaseLine &line = v.lines.Lines[0];
        line.Quantity = C(5);
        SetPurchaseLineFigures(line, TPurchaseTypeFactors(), 1, C(10));
        line.State = lsChanged;
        // Current picks the second line for DeleteCurrent, which leaves it in Lines but out of the
        // visible count.
        v.lines.Current = 1;
        v.lines.DeleteCurrent();
        QCOMPARE(v.lines.VisibleCount(), 1);
        const int jobs = CalcStockValue().JobCount();
        v.Save();
        QCOMPARE(v.header.Id, id);
        // Neither the rewritten receipt nor the deleted line adds a costing job.
        QCOMPARE(CalcStockValue().JobCount(), jobs);
        QCOMPARE(Value(QStringLiteral("select count(*) from transactlog where transacttype=20")).toInt(), 2);
        QCOMPARE(Count(QStringLiteral("inventorytrack where transactid=%1").arg(id)), 1);
        // The changed line keeps its pkid, so it was updated in place rather than inserted again.
        QCOMPARE(Value(QStringLiteral("select pkid from inventorytrack where transactid=%1").arg(id)).toInt(),
                 pkid);
        QCOMPARE(Money(QStringLiteral("select quantityin from inventorytrack where pkid=%1").arg(pkid)),
                 C(5));
        // 5 x 1,000 with VAT is 5,500, which becomes the movement value, the voucher amount and
        // the payable alike.
        QCOMPARE(Money(QStringLiteral("select stockvalue from inventorytrack where pkid=%1").arg(pkid)),
                 C(5500));
        QCOMPARE(Money(QStringLiteral("select amount from transactlog where pkid=%1").arg(id)), C(5500));
        QCOMPARE(Money(QStringLiteral("select debtd from receivepay where transactid=%1").arg(id)), C(5500));
        QCOMPARE(Count(QStringLiteral("receivepay where transactid=%1").arg(id)), 1);
        QCOMPARE(Count(QStringLiteral("purchase where transactid=%1").arg(id)), 1);
        // With the 900 line gone, the supplier's price of item 2 falls back to the older 700.
        QCOMPARE(Price(m_item2, m_supplier), 700.0);
        // The deleted line is gone from memory after the save too.
        QCOMPARE(int(v.lines.Lines.size()), 1);

        // Saved again without a change: no movement is touched.
        ExecQuery(QStringLiteral("update inventorytrack set stockvalue=1 where pkid=%1").arg(pkid));
        // The stock value was overwritten with 1 beforehand, so if it is still 1 afterward the
        // unchanged line was not rewritten.
        v.Save();
        QCOMPARE(Money(QStringLiteral("select stockvalue from inventorytrack where pkid=%1").arg(pkid)),
                 C(1));
        QCOMPARE(Money(QStringLiteral("select amount from transactlog where pkid=%1").arg(id)), C(5500));
    }

    // The supplier of a saved voucher changes while its lines stay as they were: the latest prices move
    // to the new supplier, the former supplier's fall back to its older line, both totals follow.
    void supplierChangeMovesPrices()
    {
        // An older 1,000 purchase of item 1 from the first supplier is what that supplier's price
        // falls back to once the voucher moves away.
        const int older = AddVoucher(20, QStringLiteral("2024-02-01"), m_supplier, C(0));
        AddLine(older, QStringLiteral("2024-02-01"), 1, m_item, QStringLiteral("매입"),
                QStringLiteral("매입단가"), C(1), C(1000));
        TPrcTableController::Upsert(m_item, m_supplier, QStringLiteral("매입단가"), C(1000), older, 1,
                                    SKey(QStringLiteral("2024-02-01"), older, 1));

        TVoucher v = Voucher();
        v.lines.Append(NewLine(m_item, 1, QStringLiteral("매입"), 2, 1200));
        v.Save();
        QCOMPARE(Price(m_item, m_supplier), 1200.0);
        QCOMPARE(Price(m_item, m_supplier2), -1.0);
        // The payable is 2 x 1,200 x 1.1 = 2,640.
        QCOMPARE(Money(QStringLiteral("select totaldebt from busipart where pkid=%1").arg(m_supplier)),
                 C(2640));

        v.header.SupplierId = m_supplier2;
        v.header.SupplierName = QStringLiteral("둘째상사");
        // The line is still lsUnchanged, so only the header change can move the price.
        QCOMPARE(v.lines.Lines[0].State, int(lsUnchanged));
        v.Save();
        QCOMPARE(Price(m_item, m_supplier), 1000.0);
        QCOMPARE(Price(m_item, m_supplier2), 1200.0);
        // The moved prctable row points at this voucher.
        QCOMPARE(Value(QStringLiteral("select transactid from prctable where itemid=%1 and busipartid=%2")
                           .arg(m_item)
                           .arg(m_supplier2))
                     .toInt(),
                 v.header.Id);
        QDate date;
        Currency price;
        QVERIFY(TdmBLL().LastPurchasePrice(m_supplier2, m_item, date, price));
        QCOMPARE(price, C(1200));
        // The whole 2,640 payable moves from the old supplier to the new one.
        QCOMPARE(Money(QStringLiteral("select totaldebt from busipart where pkid=%1").arg(m_supplier)), C(0));
        QCOMPARE(Money(QStringLiteral("select totaldebt from busipart where pkid=%1").arg(m_supplier2)),
                 C(2640));
    }

    // A stored voucher saved through the service with only its header changed, no line marked: every row
    // it wrote follows the new date and supplier (the movements with their ordering keys, the latest
    // prices, the payable, the postings, the payments) and the kept totals those of the rows.
    void headerChangeMovesEveryRow_data()
    {
        // jobs is how many costing jobs the second save should add: one when the date or the
        // supplier moves the 환출 movement, and none for another person in charge.
        QTest::addColumn<QString>("date");
        QTest::addColumn<bool>("otherSupplier");
        QTest::addColumn<bool>("otherEmployee");
        QTest::addColumn<int>("jobs");
        QTest::newRow("date within the month") << QStringLiteral("2024-03-20") << false << false << 1;
        QTest::newRow("date into another month") << QStringLiteral("2024-04-02") << false << false << 1;
        QTest::newRow("supplier") << QStringLiteral("2024-03-05") << true << false << 1;
        QTest::newRow("person in charge") << QStringLiteral("2024-03-05") << false << true << 0;
    }
    void headerChangeMovesEveryRow()
    {
        QFETCH(QString, date);
        QFETCH(bool, otherSupplier);
        QFETCH(bool, otherEmployee);
        QFETCH(int, jobs);
        const int employee = AddEmployee(QStringLiteral("E02"), QStringLiteral("박구매"));
        StockToReturn(m_supplier2);
        TVoucher v = Voucher();
        v.lines.Append(NewLine(m_item, 1, QStringLiteral("매입"), 3, 1000));
        v.lines.Append(NewLine(m_item2, 2, QStringLiteral("환출"), 2, 500));
        for (TPurchaseLine &line : v.lines.Lines)
            line.PriceType = QStringLiteral("매입단가");
        CardRow(v.payments, m_card, 1000);
        CashRow(v.payments, 202, 500);
        v.Save();
        const int id = v.header.Id;
        // The ordering keys are read before the header changes, so CheckHeaderFollowed can compare
        // them with the rewritten ones.
        const QStringList keys =
            Rows(QStringLiteral("select skey from inventorytrack where transactid=%1").arg(id));

        v.header.Date = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
        if (otherSupplier) {
            v.header.SupplierId = m_supplier2;
            v.header.SupplierName = QStringLiteral("둘째상사");
        }
        if (otherEmployee)
            v.header.InChargeId = employee;
        const int queued = CalcStockValue().JobCount();
        v.Save();

        // It receives the voucher id, the new date, the expected person in charge, the supplier
        // the voucher now has, the supplier it does not, the observed and expected job deltas, and
        // the old keys.
        CheckHeaderFollowed(
            {id, date, otherEmployee ? employee : m_employee, otherSupplier ? m_supplier2 : m_supplier,
             otherSupplier ? m_supplier : m_supplier2, CalcStockValue().JobCount() - queued, jobs, keys});
        // The return waits for its cost again when its movement moved; a receipt is valued at once.
        QCOMPARE(
            Money(QStringLiteral("select stockvalue from inventorytrack where transactid=%1 and itemno=1")
                      .arg(id)),
            C(3300));
    }

    // A statement that fails rolls everything back; the voucher in memory stays as it was.
    void failureWritesNothing()
    {
        TVoucher v = Voucher();
        v.lines.Append(NewLine(m_item, 1, QStringLiteral("매입"), 3, 1000));
        CashRow(v.payments, 202, 3300);
        // A trigger makes any insert into payment abort with the text the catch below looks for.
        ExecQuery(QStringLiteral("create trigger fail_payment before insert on payment begin select "
                                 "raise(abort, 'payment refused'); end"));
        const int jobs = CalcStockValue().JobCount();
        bool failed = false;
        try {
            v.Save();
        } catch (const EDatabaseError &e) {
            // Only an EDatabaseError carrying the trigger's text counts as the expected failure.
            failed = e.Message().contains(QStringLiteral("payment refused"));
        }
        QVERIFY(failed);
        // After the failure the in-memory voucher still has id 0, an lsNew line and an unsaved
        // payment key, so it can be saved again as it is.
        QCOMPARE(v.header.Id, 0);
        QCOMPARE(v.lines.Lines[0].State, int(lsNew));
        QCOMPARE(v.lines.Lines[0].PKId, 0);
        QVERIFY(v.payments.Rows().front().PKId <= 0);
        QCOMPARE(CalcStockValue().JobCount(), jobs);
        for (const char *table :
             {"transactlog", "purchase", "inventorytrack", "prctable", "receivepay", "payment"})
            QCOMPARE(Count(QString::fromLatin1(table)), 0);
        // No write survives, not even the supplier's totaldebt.
        QCOMPARE(Money(QStringLiteral("select totaldebt from busipart where pkid=%1").arg(m_supplier)), C(0));

        // Once the trigger is dropped, the same object saves normally.
        ExecQuery(QStringLiteral("drop trigger fail_payment"));
        v.Save();
        QVERIFY(v.header.Id > 0);
        QCOMPARE(Count(QStringLiteral("payment")), 1);
    }

    // A note issued to the supplier is stored with the supplier as the party it went to.
    void issuedNote()
    {
        TVoucher v = Voucher();
        v.lines.Append(NewLine(m_item, 1, QStringLiteral("매입"), 3, 1000));
        // A 3,300 note marked SelfPublished is added as a 222 payment to the supplier.
        TNoteRecord note = Note(QStringLiteral("가1234"), 3300);
        note.SelfPublished = true;
        AppendNotePayment(v.payments, v.header.Date, m_supplier, 222, note);
        v.Save();
        const QString where = QStringLiteral(" where transactid = %1").arg(v.header.Id);
        // It posts as 지급어음 credited with 3,300, which clears the 3,300 payable to 0.
        QCOMPARE(Value(QStringLiteral("select accname from receivepay2") + where).toString(),
                 QStringLiteral("지급어음"));
        QCOMPARE(Money(QStringLiteral("select cr from receivepay2") + where), C(3300));
        // The payment row refers to the stored note, whose transfertoid must be the supplier.
        const int noteId = Value(QStringLiteral("select refid from payment") + where).toInt();
        QVERIFY(noteId > 0);
        QCOMPARE(Value(QStringLiteral("select transfertoid from [note] where pkid=%1").arg(noteId)).toInt(),
                 m_supplier);
        QCOMPARE(Money(QStringLiteral("select totaldebt from busipart where pkid=%1").arg(m_supplier)), C(0));
    }

    // The latest purchase-side line of every item bought from the supplier.
    void lastPurchaseOfItems()
    {
        // Each helper voucher is a type-20 voucher with one line at item number 1, retyped through
        // invtype2 to the given purchase type.
        const auto voucher = [](int supplier, const QString &date, int item, const QString &type,
                                double quantity, double price) {
            const int id = AddVoucher(20, date, supplier, C(0));
            const int pkid = AddLine(id, date, 1, item, QStringLiteral("매입"), QStringLiteral("매입단가"),
                                     C(quantity), C(price));
            ExecQuery(
                QStringLiteral("update inventorytrack set invtype2='%1' where pkid=%2").arg(type).arg(pkid));
            return id;
        };
        voucher(m_supplier, QStringLiteral("2024-03-01"), m_item, QStringLiteral("매입"), 3, 1000);
        // Two on one day: the higher voucher id wins.
        voucher(m_supplier, QStringLiteral("2024-03-02"), m_item, QStringLiteral("매입"), 4, 1100);
        // Both vouchers fall on the same day, and this one has the higher id, so 5 at 1,150 is
        // expected for item 1.
        voucher(m_supplier, QStringLiteral("2024-03-02"), m_item, QStringLiteral("매입"), 5, 1150);
        // Another supplier's later purchase does not count.
        voucher(m_supplier2, QStringLiteral("2024-03-09"), m_item, QStringLiteral("매입"), 9, 999);
        // The newest line of the second item is a return.
        voucher(m_supplier, QStringLiteral("2024-03-01"), m_item2, QStringLiteral("매입"), 2, 500);
        // The -1 환출 line is newer than the 매입 line, so item 2's row shows quantity -1.
        voucher(m_supplier, QStringLiteral("2024-03-04"), m_item2, QStringLiteral("환출"), -1, 500);
        // A sale to the supplier is not a purchase.
        const int sale = AddVoucher(10, QStringLiteral("2024-03-10"), m_supplier, C(0));
        AddLine(sale, QStringLiteral("2024-03-10"), 1, m_item, QStringLiteral("매출"),
                QStringLiteral("최종단가"), C(1), C(3000));
        // An item deleted since.
        const int gone = AddItem(QStringLiteral("I999"), QStringLiteral("없어진상품"));
        voucher(m_supplier, QStringLiteral("2024-03-03"), gone, QStringLiteral("매입"), 1, 10);
        // The item row is deleted but its movement stays, so the statement keeps the line with an
        // empty name.
        ExecQuery(QStringLiteral("delete from item where pkid=%1").arg(gone));

        TPriceGridModel model;
        model.SetColumns({QStringLiteral("ItemName"), QStringLiteral("TransactDate"), QStringLiteral("Price"),
                          QStringLiteral("Quantity")},
                         {QStringLiteral("품목명"), QStringLiteral("최종일자"), QStringLiteral("최종단가"),
                          QStringLiteral("최종수량")});
        model.Load(LastPurchaseOfItemsStatement(m_supplier));
        // Three rows are expected: item 1, item 2 and the deleted item; the other supplier's
        // purchase and the sale add none.
        QCOMPARE(model.rowCount(), 3);
        QMap<int, int> rowOf;
        for (int r = 0; r < model.rowCount(); ++r)
            rowOf[model.Value(r, QStringLiteral("itemid")).toInt()] = r;
        const int a = rowOf.value(m_item, -1);
        const int b = rowOf.value(m_item2, -1);
        const int c = rowOf.value(gone, -1);
        QVERIFY(a >= 0 && b >= 0 && c >= 0);
        QCOMPARE(model.Value(a, QStringLiteral("price")).toDouble(), 1150.0);
        QCOMPARE(model.Value(a, QStringLiteral("quantity")).toDouble(), 5.0);
        QCOMPARE(model.Value(a, QStringLiteral("transactdate")).toString(), QStringLiteral("2024-03-02"));
        QCOMPARE(model.Value(a, QStringLiteral("itemname")).toString(), QStringLiteral("볼펜"));
        QCOMPARE(model.Value(b, QStringLiteral("quantity")).toDouble(), -1.0);
        QVERIFY(model.Value(c, QStringLiteral("itemname")).toString().isEmpty());
        QCOMPARE(SupplierShortName(m_supplier), QStringLiteral("공급상사"));
        // An unknown partner id gives an empty name.
        QCOMPARE(SupplierShortName(99999), QString());

        model.Load(LastPurchaseOfItemsStatement(AddPartner(QStringLiteral("S9"), QStringLiteral("새업체"))));
        // A partner with no purchases yields no rows.
        QCOMPARE(model.rowCount(), 0);
    }
};

QB_TEST_MAIN(TestPurchaseVoucherSave)
#include "tst_purchasevouchersave.moc"
