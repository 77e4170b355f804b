#include "Fixtures.h"
#include "TestSupport.h"
#include "data/Controllers.h"
#include "data/Dbacc.h"

using namespace Fixture;

namespace {

// (price, transactid) of the stored latest price, or (-1, -1) when there is none.
QPair<double, int> StoredPrice(int itemId, int busiPartId, const QString &priceType)
{
    TSQLStatement st;
    st.AddLine(QStringLiteral(
        "select price, transactid from prctable where itemid=:i: and busipartid=:b: and pricetype=:p:"));
    st.SetInt64(QStringLiteral(":i:"), itemId);
    st.SetInt64(QStringLiteral(":b:"), busiPartId);
    st.SetString(QStringLiteral(":p:"), priceType);
    const auto q = OpenDataSet(st.GetText());
    if (!q->next())
        return {-1, -1};
    const QPair<double, int> result{q->value(0).toDouble(), q->value(1).toInt()};
    if (q->next())
        return {-2, -2}; // more than one row for the key is a fault of its own
    return result;
}

// A sales line and its latest price recorded, as the sales save does it.
int SaleWithPrice(int partner, int item, const QString &date, Currency price)
{
    const int voucher = AddVoucher(10, date, partner, price);
    AddLine(voucher, date, 1, item, QStringLiteral("매출"), QStringLiteral("소매가"), Currency(1), price);
    TPrcTableController::Upsert(item, partner, QStringLiteral("소매가"), price, voucher, 1,
                                SKey(date, voucher, 1));
    return voucher;
}

} // namespace

class TestControllers : public QObject
{
    Q_OBJECT
private slots:
    void inOutType_data()
    {
        QTest::addColumn<int>("in");
        QTest::addColumn<int>("out");
        QTest::addColumn<int>("type");
        QTest::newRow("in") << 5 << 0 << 1;
        QTest::newRow("in and out") << 5 << 5 << 1;
        QTest::newRow("negative in") << -2 << 3 << 2;
        QTest::newRow("out") << 0 << 3 << 3;
        QTest::newRow("negative out") << 0 << -3 << 4;
        QTest::newRow("none") << 0 << 0 << 0;
    }
    void inOutType()
    {
        QFETCH(int, in);
        QFETCH(int, out);
        QFETCH(int, type);
        QCOMPARE(InOutTypeOf(Currency(in), Currency(out)), type);

        TTestCompany company;
        TInventoryLine line;
        line.TransactDate = QStringLiteral("2026-01-01");
        line.QuantityIn = Currency(in);
        line.QuantityOut = Currency(out);
        const int pkid = TInventoryController::Insert(line);
        QCOMPARE(QueryInteger(QStringLiteral("select inouttype from inventorytrack where pkid=%1").arg(pkid)),
                 type);
        // An update derives it again from the new quantities.
        line.QuantityIn = Currency(0);
        line.QuantityOut = Currency(0);
        TInventoryController::Update(pkid, line);
        QCOMPARE(QueryInteger(QStringLiteral("select inouttype from inventorytrack where pkid=%1").arg(pkid)),
                 0);
    }

    void inventoryRoundTrip()
    {
        TTestCompany company;
        TInventoryLine line;
        line.TransactDate = QStringLiteral("2026-03-04");
        line.TransactId = -1;
        line.ItemNo = 2;
        line.ItemId = 7;
        line.InvType = QStringLiteral("이월");
        line.InvType2 = QStringLiteral("이월");
        line.PriceType = QStringLiteral("입고가");
        line.QuantityIn = Currency::fromRaw(15000);
        line.UnitPrice = Currency::fromRaw(12345678);
        line.StockValue = Currency::fromRaw(18518517);
        line.SKey = SKey(line.TransactDate, -1, 2);
        line.StockValueState = 1;
        const int pkid = TInventoryController::Insert(line);
        QVERIFY(pkid > 0);
        QCOMPARE(
            QueryCurrency(QStringLiteral("select unitprice from inventorytrack where pkid=%1").arg(pkid)),
            Currency::fromRaw(12345678));
        QCOMPARE(QueryString(QStringLiteral("select skey from inventorytrack where pkid=%1").arg(pkid)),
                 QStringLiteral("2026-03-0421474836462147483649"));
        TInventoryController::UpdateStockValue(pkid, Currency::fromRaw(-5));
        QCOMPARE(QueryInteger(
                     QStringLiteral("select stockvaluestate from inventorytrack where pkid=%1").arg(pkid)),
                 0);
        QCOMPARE(
            QueryCurrency(QStringLiteral("select stockvalue from inventorytrack where pkid=%1").arg(pkid)),
            Currency::fromRaw(-5));
        TInventoryController::Delete(pkid);
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from inventorytrack")), 0);
    }

    void memosAreCutAndQuotesKept()
    {
        TTestCompany company;
        const QString longMemo = QStringLiteral("가'나") + QString(60, QChar(u'다'));
        const int id =
            TTransactLogController::Insert(QStringLiteral("2026-01-01"), 10, Currency(5), 1, 2, longMemo);
        const QString stored =
            QueryString(QStringLiteral("select remark from transactlog where pkid=%1").arg(id));
        QCOMPARE(stored.size(), 50);
        QCOMPARE(stored, longMemo.left(50));

        TVoucherAmounts amounts;
        amounts.TotalPrice = Currency::fromRaw(12345);
        const QString statementMemo = QStringLiteral("O'Brien ") + QString(120, QLatin1Char('x'));
        TSaleController::Insert(id, amounts, 0, 3, statementMemo);
        QCOMPARE(QueryString(QStringLiteral("select remark from sale where transactid=%1").arg(id)),
                 statementMemo.left(100));
        TSaleController::Update(id, amounts, QStringLiteral("it's short"));
        TSaleController::SetInvoiceNo(id, 9);
        QCOMPARE(QueryString(QStringLiteral("select remark from sale where transactid=%1").arg(id)),
                 QStringLiteral("it's short"));
        QCOMPARE(QueryInteger(QStringLiteral("select invoiceno from sale where transactid=%1").arg(id)), 9);

        TTransactLogController::Update(id, QStringLiteral("2026-02-02"), 10, Currency(6), 1, 2,
                                       QString(70, QLatin1Char('y')));
        QCOMPARE(QueryString(QStringLiteral("select remark from transactlog where pkid=%1").arg(id)).size(),
                 50);
    }

    void purchaseAmounts()
    {
        TTestCompany company;
        TVoucherAmounts a;
        a.TaxType = 2;
        a.TaxRate = Currency(10);
        a.ItemPrice = Currency::fromRaw(10001);
        a.ExtraCost = Currency(3);
        a.TotalPrice = Currency(11);
        TPurchaseController::Insert(4, a);
        a.ExtraCost = Currency(7);
        TPurchaseController::Update(4, a);
        QCOMPARE(QueryCurrency(QStringLiteral("select purchasecost from purchase where transactid=4")),
                 Currency(7));
        QCOMPARE(QueryCurrency(QStringLiteral("select itemprice from purchase where transactid=4")),
                 Currency::fromRaw(10001));
    }

    void failedInsertRaisesAndGivesNoKey()
    {
        TTestCompany company;
        TScriptedResponder responder;
        TTransactLogController::Insert(QStringLiteral("2026-01-01"), 10, Currency(1), 0, 0, QString());
        ExecQuery(QStringLiteral(
            "create trigger refuse before insert on transactlog begin select raise(abort, 'refused'); end"));
        QVERIFY_THROWS_EXCEPTION(
            EDatabaseError,
            TTransactLogController::Insert(QStringLiteral("2026-01-02"), 10, Currency(1), 0, 0, QString()));
        ExecQuery(QStringLiteral("create trigger refuse2 before insert on inventorytrack begin select "
                                 "raise(abort, 'refused'); end"));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, TInventoryController::Insert(TInventoryLine()));
    }

    void latestPrices()
    {
        TTestCompany company;
        const int a = AddPartner(QStringLiteral("A"), QStringLiteral("가게"));
        const int b = AddPartner(QStringLiteral("B"), QStringLiteral("나게"));
        const int item = AddItem(QStringLiteral("I1"), QStringLiteral("사과"));
        const QString type = QStringLiteral("소매가");

        const int v1 = SaleWithPrice(a, item, QStringLiteral("2026-01-10"), Currency(100));
        QCOMPARE(StoredPrice(item, a, type), qMakePair(100.0, v1));
        const int v2 = SaleWithPrice(a, item, QStringLiteral("2026-01-20"), Currency(120));
        QCOMPARE(StoredPrice(item, a, type), qMakePair(120.0, v2));

        // An older line leaves the newer stored price alone.
        SaleWithPrice(a, item, QStringLiteral("2026-01-05"), Currency(90));
        QCOMPARE(StoredPrice(item, a, type), qMakePair(120.0, v2));

        // The newest line moves to partner B: A falls back to its latest remaining line, B gets the line.
        ExecQuery(QStringLiteral("update transactlog set busipartid=%1 where pkid=%2").arg(b).arg(v2));
        TPrcTableController::Upsert(item, b, type, Currency(120), v2, 1,
                                    SKey(QStringLiteral("2026-01-20"), v2, 1));
        QCOMPARE(StoredPrice(item, a, type), qMakePair(100.0, v1));
        QCOMPARE(StoredPrice(item, b, type), qMakePair(120.0, v2));

        // Deleting the only line of a key leaves no row for it.
        ExecQuery(QStringLiteral("delete from inventorytrack where transactid=%1").arg(v2));
        TPrcTableController::RemoveLine(v2, 1);
        QCOMPARE(StoredPrice(item, b, type), qMakePair(-1.0, -1));
        QCOMPARE(StoredPrice(item, a, type), qMakePair(100.0, v1));
    }

    void openingLinesAreNoPrices()
    {
        TTestCompany company;
        const int a = AddPartner(QStringLiteral("A"), QStringLiteral("가게"));
        const int item = AddItem(QStringLiteral("I1"), QStringLiteral("사과"));
        AddLine(-1, QStringLiteral("2026-01-01"), 1, item, QStringLiteral("이월"), QStringLiteral("소매가"),
                Currency(5), Currency(10));
        TPrcTableController::Upsert(item, a, QStringLiteral("소매가"), Currency(10), -1, 1,
                                    SKey(QStringLiteral("2026-01-01"), -1, 1));
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from prctable")), 0);
    }
};

QB_TEST_MAIN(TestControllers)
#include "tst_controllers.moc"
