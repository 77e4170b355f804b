/*
 * Tests assembly vouchers. Saving one expands each line's product through its bill (itemasm) into
 * component issues plus a product receipt in inventorytrack, and writes a type-70 transactlog
 * header and assemblyitem rows. TBooks builds a desk made of 1 top and 4 legs, with stock bought
 * at 100 and 30 each. Movements and AssemblyItems render stored rows as strings to compare
 * against. Refused lines, an invalid date, an aborting trigger and a deleted voucher must each
 * leave every table as it was. init resets the global amount and valuation options before each
 * test.
 */
#include "Fixtures.h"
#include "TestSupport.h"
#include "data/Controllers.h"
#include "data/Dbacc.h"
#include "inventory/services/AssemblyVoucher.h"
#include "services/BLL.h"
#include "services/CalcStockValue.h"
#include "services/Options.h"

using namespace Fixture;

namespace {

// The voucher date; Movements flags any row not dated on it.
const QDate Day(2024, 3, 5);

// Writes one movement straight into inventorytrack. By default it is a receipt (QuantityIn); with
// out set it is an issue (QuantityOut) of the other type. Its SKey is built the same way as the
// fixture's.
void Receipt(const QString &date, int transactId, int itemNo, int itemId, Currency quantity, Currency value,
             int state = 0, bool out = false)
{
    TInventoryLine line;
    line.TransactDate = date;
    line.TransactId = transactId;
    line.ItemNo = itemNo;
    line.ItemId = itemId;
    line.InvType = out ? QStringLiteral("매출") : QStringLiteral("매입");
    line.InvType2 = line.InvType;
    if (out)
        line.QuantityOut = quantity;
    else
        line.QuantityIn = quantity;
    line.StockValue = value;
    line.StockValueState = state;
    line.SKey = SKey(date, transactId, itemNo);
    TInventoryController::Insert(line);
}

// Writes the product's bill, numbering components from 1 in list order. For example, Bill(desk,
// {{top, 1}, {leg, 4}}) inserts (desk, 1, top, 1) and (desk, 2, leg, 4).
void Bill(int product, const QList<QPair<int, double>> &components)
{
    for (int i = 0; i < int(components.size()); ++i)
        ExecQuery(QStringLiteral(
                      "insert into itemasm (itemid, asmitemno, asmitemid, asmqty) values (%1, %2, %3, %4)")
                      .arg(product)
                      .arg(i + 1)
                      .arg(components.at(i).first)
                      .arg(components.at(i).second));
}

// "itemno item invtype2 in out unitprice stockvalue inouttype state" of the voucher's movements; a row
// whose type, key, date or price type is not the assembly's says so at its end.
QStringList Movements(int transactId)
{
    QStringList rows;
    // The left join keeps a movement listed, with an empty name, even if its item row is gone.
    const auto q = OpenDataSet(
        QStringLiteral(
            "select t.itemno, i.itemname, t.invtype, t.invtype2, t.quantityin, t.quantityout, t.unitprice, "
            "t.stockvalue, t.inouttype, t.stockvaluestate, t.skey, t.transactdate, t.pricetype "
            "from inventorytrack t left join item i on i.pkid = t.itemid where t.transactid = %1 "
            "order by t.itemno")
            .arg(transactId));
    while (NextRow(*q)) {
        // Column 2 (invtype) is left out here and only reported below when it differs from the
        // assembly's value.
        QString row = QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
                          .arg(q->value(0).toInt())
                          .arg(q->value(1).toString(), q->value(3).toString(),
                               Currency::fromVariant(q->value(4)).toString(),
                               Currency::fromVariant(q->value(5)).toString(),
                               Currency::fromVariant(q->value(6)).toString(),
                               Currency::fromVariant(q->value(7)).toString())
                          .arg(q->value(8).toInt())
                          .arg(q->value(9).toInt());
        if (q->value(2).toString() != QStringLiteral("조립"))
            row += QStringLiteral(" invtype:") + q->value(2).toString();
        const QDate date = QDate::fromString(q->value(11).toString(), Qt::ISODate);
        // The stored key must match what TdmBLL::MakeSKey builds from the voucher, the item number
        // and the row's date.
        if (q->value(10).toString() != TdmBLL::MakeSKey(transactId, q->value(0).toInt(), date))
            row += QStringLiteral(" skey:") + q->value(10).toString();
        if (date != Day)
            row += QStringLiteral(" date:") + q->value(11).toString();
        if (!q->value(12).toString().isEmpty())
            row += QStringLiteral(" pricetype:") + q->value(12).toString();
        rows << row;
    }
    return rows;
}

// One "itemno itemid qty" string per assemblyitem row, in rowid (insertion) order.
QStringList AssemblyItems(int id)
{
    QStringList rows;
    const auto q = OpenDataSet(
        QStringLiteral("select itemno, itemid, qty from assemblyitem where asmno = %1 order by rowid")
            .arg(id));
    while (NextRow(*q))
        rows << QStringLiteral("%1 %2 %3")
                    .arg(q->value(0).toInt())
                    .arg(q->value(1).toInt())
                    .arg(Currency::fromVariant(q->value(2)).toString());
    return rows;
}

// The argument may carry a where clause, as in "transactlog where transacttype = 70".
int Count(const QString &table)
{
    return QueryInteger(QStringLiteral("select count(*) from %1").arg(table));
}

struct TBooks
{
    // The TTestCompany member is constructed before this body runs, so the items are added to a
    // ready company. loose gets no bill.
    TBooks()
    {
        desk = AddItem(QStringLiteral("P1"), QStringLiteral("책상"));
        top = AddItem(QStringLiteral("C1"), QStringLiteral("상판"));
        leg = AddItem(QStringLiteral("C2"), QStringLiteral("다리"));
        loose = AddItem(QStringLiteral("X1"), QStringLiteral("낱개"));
        Bill(desk, {{top, 1}, {leg, 4}});
        const int purchase = AddVoucher(20, QStringLiteral("2024-03-01"), 0, Currency());
        Receipt(QStringLiteral("2024-03-01"), purchase, 1, top, 10, 1000); // 100 each
        Receipt(QStringLiteral("2024-03-01"), purchase, 2, leg, 40, 1200); // 30 each
    }
    TTestCompany company;
    int desk = 0, top = 0, leg = 0, loose = 0;
};

// The name is only passed by the refused-line cases, whose messages quote it.
TAssemblyLine Line(int no, int itemId, Currency quantity, const QString &name = QString())
{
    TAssemblyLine line;
    line.No = no;
    line.ItemId = itemId;
    line.ItemName = name;
    line.Quantity = quantity;
    return line;
}

} // namespace

class TestAssemblyVoucher : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test, so the StockValuation = 1 set by waitingCostsAreValuedFirst does not
    // carry over.
    void init()
    {
        AmountFPDigit = 0;
        AmountFraction = 0;
        StockValuation = 0;
    }

    void twoLinesWriteTheHeaderLinesAndMovements()
    {
        TBooks books;
        TAssemblyVoucher voucher;
        voucher.Entered = Day;
        voucher.Remark = QStringLiteral("3월 생산분 '책상'");
        // The lines keep their numbers 1 and 3 in assemblyitem, but the movements are numbered 1
        // to 6 in a row: each line's components first, then its product.
        voucher.Lines = {Line(1, books.desk, 2), Line(3, books.desk, 1)};
        const Currency amount = SaveAssemblyVoucher(voucher);
        QVERIFY(voucher.Id > 0);

        // 2 desks: 2 tops at 100 and 8 legs at 30; then 1 desk: 1 top and 4 legs.
        QCOMPARE(amount, Currency(440 + 220));
        const auto q = OpenDataSet(
            QStringLiteral("select entered, transacttype, amount, busipartid, busipartname, inchargeid, "
                           "inchargename, remark from transactlog where pkid = %1")
                .arg(voucher.Id));
        QVERIFY(NextRow(*q));
        QCOMPARE(q->value(0).toString(), QStringLiteral("2024-03-05"));
        // 70 is the transaction type every assembly check in this file counts and deletes by.
        QCOMPARE(q->value(1).toInt(), 70);
        QCOMPARE(Currency::fromVariant(q->value(2)), Currency(660));
        QCOMPARE(q->value(3).toInt(), 0);
        QCOMPARE(q->value(4).toString(), QString());
        QCOMPARE(q->value(5).toInt(), 0);
        QCOMPARE(q->value(6).toString(), QString());
        QCOMPARE(q->value(7).toString(), QStringLiteral("3월 생산분 '책상'"));
        QVERIFY(!NextRow(*q));

        QCOMPARE(AssemblyItems(voucher.Id), (QStringList{QStringLiteral("1 %1 2").arg(books.desk),
                                                         QStringLiteral("3 %1 1").arg(books.desk)}));
        // The product's unit price is 100 + 4 × 30 = 220 and its receipt value is 2 × 220 = 440.
        // Component issues carry negative values, such as 2 × 100 = -200. Issues have inouttype 3
        // and receipts 1.
        QCOMPARE(Movements(voucher.Id), (QStringList{
                                            "1 상판 조립출고 0 2 100 -200 3 0",
                                            "2 다리 조립출고 0 8 30 -240 3 0",
                                            "3 책상 조립입고 2 0 220 440 1 0",
                                            "4 상판 조립출고 0 1 100 -100 3 0",
                                            "5 다리 조립출고 0 4 30 -120 3 0",
                                            "6 책상 조립입고 1 0 220 220 1 0",
                                        }));
    }

    void aSavedVoucherIsRebuiltAndValuedAnew()
    {
        TBooks books;
        TAssemblyVoucher voucher;
        voucher.Entered = Day;
        voucher.Lines = {Line(1, books.desk, 2)};
        QCOMPARE(SaveAssemblyVoucher(voucher), Currency(440));
        const int id = voucher.Id;

        // The tops got dearer meanwhile; the voucher now makes 3 desks.
        ExecQuery(QStringLiteral(
                      "update inventorytrack set stockvalue = 1500 where itemid = %1 and transactid <> %2")
                      .arg(books.top)
                      .arg(id));
        voucher.Remark = QStringLiteral("수정");
        voucher.Lines = {Line(1, books.desk, 3)};
        // Tops are now 1500 over 10 = 150 each, so 3 desks cost 3 × 150 + 12 × 30 = 810, with a
        // unit price of 150 + 120 = 270. Saving again under the same Id rewrites in place instead
        // of adding a voucher.
        QCOMPARE(SaveAssemblyVoucher(voucher), Currency(3 * 150 + 12 * 30));
        QCOMPARE(voucher.Id, id);
        QCOMPARE(Count(QStringLiteral("transactlog where transacttype = 70")), 1);
        QCOMPARE(AssemblyItems(id), QStringList{QStringLiteral("1 %1 3").arg(books.desk)});
        QCOMPARE(Movements(id), (QStringList{
                                    "1 상판 조립출고 0 3 150 -450 3 0",
                                    "2 다리 조립출고 0 12 30 -360 3 0",
                                    "3 책상 조립입고 3 0 270 810 1 0",
                                }));
        QCOMPARE(QueryString(QStringLiteral("select remark from transactlog where pkid = %1").arg(id)),
                 QStringLiteral("수정"));

        // A loaded line takes its name from the item table.
        TAssemblyVoucher loaded;
        QVERIFY(LoadAssemblyVoucher(id, loaded));
        QCOMPARE(loaded.Entered, Day);
        QCOMPARE(loaded.Remark, QStringLiteral("수정"));
        QCOMPARE(loaded.Lines.size(), 1);
        QCOMPARE(loaded.Lines.first().No, 1);
        QCOMPARE(loaded.Lines.first().ItemId, books.desk);
        QCOMPARE(loaded.Lines.first().ItemName, QStringLiteral("책상"));
        QCOMPARE(loaded.Lines.first().Quantity, Currency(3));
    }

    // Type 10 is not an assembly and sale + 100 does not exist; both loads fail and leave the
    // voucher's Id at 0.
    void onlyAssemblyVouchersLoad()
    {
        TBooks books;
        const int sale = AddVoucher(10, QStringLiteral("2024-03-05"), 0, Currency());
        TAssemblyVoucher voucher;
        QVERIFY(!LoadAssemblyVoucher(sale, voucher));
        QVERIFY(!LoadAssemblyVoucher(sale + 100, voucher));
        QCOMPARE(voucher.Id, 0);
    }

    void refusedLinesWriteNothing_data()
    {
        QTest::addColumn<int>("which"); // 0 no product, 1 no bill, 2 deleted meanwhile, 3 beyond the limit
        QTest::addColumn<QString>("message"); // %1: the deleted product's key
        QTest::newRow("no product") << 0 << QStringLiteral("2번째 줄: 조립할 상품이 선택되지 않았습니다.");
        QTest::newRow("no bill")
            << 1 << QStringLiteral("2번째 줄: '낱개'에 구성품목이 등록되어 있지 않아 조립할 수 없습니다.");
        QTest::newRow("product deleted meanwhile")
            << 2 << QStringLiteral("2번째 줄: 상품 '낱개'(번호 %1)이 삭제되어 없습니다. 다시 선택하십시오.");
        QTest::newRow("quantity beyond the limit")
            << 3 << QStringLiteral("2번째 줄: 수량의 한도(99,999,999,999)를 넘었습니다.");
    }

    void refusedLinesWriteNothing()
    {
        QFETCH(int, which);
        QFETCH(QString, message);
        TBooks books;
        // From case 2 on, loose has a bill, so the refusal comes from the deletion or the quantity
        // rather than a missing bill.
        if (which >= 2)
            Bill(books.loose, {{books.top, 1}});
        if (which == 2)
            ExecQuery(QStringLiteral("delete from item where pkid = %1").arg(books.loose));
        const int before = Count(QStringLiteral("inventorytrack"));
        TAssemblyVoucher voucher;
        voucher.Entered = Day;
        // 100,000,000,000 is one past the 99,999,999,999 limit quoted in the message.
        const Currency quantity = which == 3 ? Currency(100'000'000'000LL) : Currency(1);
        voucher.Lines = {Line(1, books.desk, 1),
                         Line(2, which == 0 ? 0 : books.loose, quantity, QStringLiteral("낱개"))};
        try {
            SaveAssemblyVoucher(voucher);
            QFAIL("the voucher was saved");
        } catch (const EAssemblyRefused &e) {
            QCOMPARE(e.Message(), which == 2 ? message.arg(books.loose) : message);
            // Line() counts from 0, so 1 is the second line, the one the message calls "2번째".
            QCOMPARE(e.Line(), 1);
        }
        QCOMPARE(voucher.Id, 0);
        QCOMPARE(Count(QStringLiteral("transactlog where transacttype = 70")), 0);
        QCOMPARE(Count(QStringLiteral("assemblyitem")), 0);
        QCOMPARE(Count(QStringLiteral("inventorytrack")), before);
    }

    // A date that is no real day is refused, never stored as today's.
    void anInvalidDateWritesNothing()
    {
        TBooks books;
        const int before = Count(QStringLiteral("inventorytrack"));
        TAssemblyVoucher voucher;
        // February 30 gives an invalid QDate.
        voucher.Entered = QDate(2024, 2, 30);
        voucher.Lines = {Line(1, books.desk, 1)};
        try {
            SaveAssemblyVoucher(voucher);
            QFAIL("the voucher was saved");
        } catch (const EDatabaseError &e) {
            QCOMPARE(e.Message(), QStringLiteral("전표일자가 올바른 날짜가 아닙니다."));
        }
        QCOMPARE(Count(QStringLiteral("transactlog where transacttype = 70")), 0);
        QCOMPARE(Count(QStringLiteral("inventorytrack")), before);
    }

    void aFailureWritesNothing()
    {
        TBooks books;
        TAssemblyVoucher voucher;
        voucher.Entered = Day;
        voucher.Remark = QStringLiteral("처음");
        voucher.Lines = {Line(1, books.desk, 1)};
        SaveAssemblyVoucher(voucher);
        const QStringList stored = Movements(voucher.Id);

        // The trigger aborts only the product receipt's insert, which comes after the header and
        // component issues. All of that must be undone, both when resaving a stored voucher and
        // when saving a new one.
        ExecQuery(QStringLiteral("create trigger fail_receipt before insert on inventorytrack when "
                                 "new.invtype2 = '조립입고' begin select raise(abort, 'disk full'); end"));
        TAssemblyVoucher changed = voucher;
        changed.Remark = QStringLiteral("바뀜");
        changed.Lines = {Line(1, books.desk, 2)};
        TAssemblyVoucher fresh;
        fresh.Entered = Day;
        fresh.Lines = {Line(1, books.desk, 1)};
        for (TAssemblyVoucher *attempt : {&changed, &fresh}) {
            bool failed = false;
            try {
                SaveAssemblyVoucher(*attempt);
            } catch (const EDatabaseError &e) {
                failed = true;
                QVERIFY(e.Message().contains(QStringLiteral("disk full")));
            }
            QVERIFY(failed);
        }
        // The failed new voucher gets no Id.
        QCOMPARE(fresh.Id, 0);
        QCOMPARE(Count(QStringLiteral("transactlog where transacttype = 70")), 1);
        QCOMPARE(
            QueryString(QStringLiteral("select remark from transactlog where pkid = %1").arg(voucher.Id)),
            QStringLiteral("처음"));
        QCOMPARE(AssemblyItems(voucher.Id), QStringList{QStringLiteral("1 %1 1").arg(books.desk)});
        QCOMPARE(Movements(voucher.Id), stored);
        ExecQuery(QStringLiteral("drop trigger fail_receipt"));
    }

    void aVoucherDeletedMeanwhileIsNotWrittenAgain()
    {
        TBooks books;
        TAssemblyVoucher voucher;
        voucher.Entered = Day;
        voucher.Lines = {Line(1, books.desk, 1)};
        SaveAssemblyVoucher(voucher);
        QVERIFY(TdmBLL().DeleteVoucher(voucher.Id, 70));
        // Resaving with the deleted voucher's Id throws rather than recreating its rows.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, SaveAssemblyVoucher(voucher));
        QCOMPARE(Count(QStringLiteral("assemblyitem")), 0);
        QCOMPARE(Count(QStringLiteral("inventorytrack where transactid = %1").arg(voucher.Id)), 0);
    }

    void deletingTheVoucherRemovesEveryRowItWrote()
    {
        TBooks books;
        const int before = Count(QStringLiteral("inventorytrack"));
        TAssemblyVoucher voucher;
        voucher.Entered = Day;
        voucher.Lines = {Line(1, books.desk, 1), Line(2, books.desk, 2)};
        SaveAssemblyVoucher(voucher);
        TAssemblyVoucher other;
        other.Entered = Day;
        other.Lines = {Line(1, books.desk, 1)};
        SaveAssemblyVoucher(other);

        QVERIFY(TdmBLL().DeleteVoucher(voucher.Id, 70));
        QCOMPARE(CountWhere(QStringLiteral("transactlog"), QStringLiteral("pkid"), voucher.Id), 0);
        QCOMPARE(CountWhere(QStringLiteral("assemblyitem"), QStringLiteral("asmno"), voucher.Id), 0);
        QCOMPARE(CountWhere(QStringLiteral("inventorytrack"), QStringLiteral("transactid"), voucher.Id), 0);
        // The other voucher stays whole.
        QCOMPARE(Count(QStringLiteral("inventorytrack")), before + 3);
        QCOMPARE(AssemblyItems(other.Id), QStringList{QStringLiteral("1 %1 1").arg(books.desk)});
    }

    // An issue still waiting for its cost moves the average of what is left; it is valued before the
    // components are costed.
    void waitingCostsAreValuedFirst()
    {
        TBooks books;
        // Switches on the valuation mode under which a waiting cost job has to be handled.
        StockValuation = 1;
        const int sale = AddVoucher(10, QStringLiteral("2024-03-02"), 0, Currency());
        // An issue of 5 tops with value 0 and state 1, queued below as a job waiting to be valued.
        Receipt(QStringLiteral("2024-03-02"), sale, 1, books.top, 5, 0, 1, true);
        const int pkid = QueryInteger(QStringLiteral("select max(pkid) from inventorytrack"));
        CalcStockValue().AddJob({pkid, books.top, QDate(2024, 3, 2), sale, 1, Currency(), 5,
                                 SKey(QStringLiteral("2024-03-02"), sale, 1)});

        TAssemblyVoucher voucher;
        voucher.Entered = Day;
        voucher.Lines = {Line(1, books.desk, 1)};
        // The top at 100 (1000 - 500 over 5 left), not 200 (1000 over 5 left with the issue unvalued).
        QCOMPARE(SaveAssemblyVoucher(voucher), Currency(100 + 4 * 30));
        // Saving drained the job queue, valuing the waiting issue at 5 × 100 = -500.
        QCOMPARE(CalcStockValue().JobCount(), 0);
        QCOMPARE(
            QueryCurrency(QStringLiteral("select stockvalue from inventorytrack where pkid = %1").arg(pkid)),
            Currency(-500));
    }
};

QB_TEST_MAIN(TestAssemblyVoucher)
#include "tst_assemblyvoucher.moc"
