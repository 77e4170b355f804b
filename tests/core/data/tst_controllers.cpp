#include "Fixtures.h"
#include "TestSupport.h"
#include "data/Controllers.h"
#include "data/Dbacc.h"
#include "data/RawStatement.h"

#include <QRandomGenerator>

#include <sqlite3.h>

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

// A price row as Fixture::PriceRows gives it.
QString PriceRow(const QVariant &price, const QVariant &transactId, const QVariant &itemNo,
                 const QVariant &skey)
{
    return QStringLiteral("%1|%2|%3|%4")
        .arg(Currency::fromVariant(price).toString(), transactId.toString(), itemNo.toString(),
             skey.toString());
}

// The row the controller keeps for the key; "several" when there is more than one.
QString StoredRow(int itemId, int busiPartId, const QString &priceType)
{
    const QStringList rows = PriceRows(itemId, busiPartId, priceType);
    return rows.size() > 1 ? QStringLiteral("several") : rows.value(0);
}

// The latest line of the key as one statement over every line of the item gives it: the line whose key
// is the greatest of the partner's voucher lines of the item and price type, the first of that key.
QString LatestOfEveryLine(int itemId, int busiPartId, const QString &priceType)
{
    TSQLStatement st;
    st.AddLine(QStringLiteral("select unitprice, transactid, itemno, skey from inventorytrack where skey = ("
                              "select max(skey) from inventorytrack inv inner join transactlog trs on "
                              "trs.pkid=inv.transactid where inv.itemid=:i: and trs.busipartid=:b: and "
                              "inv.pricetype=:p:)"));
    st.SetInt64(QStringLiteral(":i:"), itemId);
    st.SetInt64(QStringLiteral(":b:"), busiPartId);
    st.SetString(QStringLiteral(":p:"), priceType);
    const auto q = OpenDataSet(st.GetText());
    return q->next() ? PriceRow(q->value(0), q->value(1), q->value(2), q->value(3)) : QString();
}

// A key found as a price row shows it; "none" without.
QString KeyText(const TLatestLineKey &found)
{
    return found.Key ? QString::fromUtf8(*found.Key).toLower() : QStringLiteral("none");
}

QString KeyOfRow(const QString &row)
{
    return row.isEmpty() ? QStringLiteral("none") : row.section(QLatin1Char('|'), 3).toLower();
}

// Makes the controller find the latest line of the key afresh: a row of the key naming a line that is
// gone, taken out as a deleted line's is.
void FindLatestAfresh(int itemId, int busiPartId, const QString &priceType)
{
    constexpr int GoneVoucher = 999999;
    const auto ofTheKey = [&](const QString &sql) {
        TSQLStatement st;
        st.AddLine(sql);
        st.SetInt64(QStringLiteral(":i:"), itemId);
        st.SetInt64(QStringLiteral(":b:"), busiPartId);
        st.SetString(QStringLiteral(":p:"), priceType);
        st.SetInt64(QStringLiteral(":v:"), GoneVoucher);
        ExecQuery(st.GetText());
    };
    ofTheKey(QStringLiteral("delete from prctable where itemid=:i: and busipartid=:b: and pricetype=:p:"));
    ofTheKey(QStringLiteral("insert into prctable (itemid, busipartid, pricetype, price, transactid, itemno) "
                            "values (:i:, :b:, :p:, 0, :v:, 1)"));
    TPrcTableController::RemoveLine(GoneVoucher, 1);
}

// The thousands of virtual machine steps the work runs on the shared connection.
int ThousandSteps(const std::function<void()> &work)
{
    int thousands = 0;
    sqlite3_progress_handler(
        TRawStatement::Connection(), 1000,
        [](void *count) {
            ++*static_cast<int *>(count);
            return 0;
        },
        &thousands);
    work();
    WatchStatements(DbConnection()); // the program's own handler again
    return thousands;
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

    // Lines of several partners, price types (two that differ only in the case of their letters), dates
    // over three months shared by several vouchers, back-dated lines written after later ones, vouchers
    // with several lines of one item, lines without a voucher row or without a key or with one of no date,
    // a line of another item with the same key, and a voucher moved to another partner: the price kept at
    // every save is the latest line's, and for every item, partner and price type the controller finds the
    // latest line afresh, as one statement over every line of the item gives it.
    void latestLineOfEveryKey()
    {
        TTestCompany company;
        const QList<int> partners = {AddPartner(QStringLiteral("A"), QStringLiteral("가게")),
                                     AddPartner(QStringLiteral("B"), QStringLiteral("나게")),
                                     AddPartner(QStringLiteral("C"), QStringLiteral("다게"))};
        const QList<int> items = {AddItem(QStringLiteral("I1"), QStringLiteral("사과")),
                                  AddItem(QStringLiteral("I2"), QStringLiteral("배"))};
        const QStringList types = {QStringLiteral("소매가"), QStringLiteral("도매가"), QStringLiteral("abc"),
                                   QStringLiteral("ABC")};
        QRandomGenerator random(77);
        QList<int> vouchers;
        for (int v = 0; v < 60; ++v) {
            // Written in no order of their dates: later vouchers are often back-dated.
            const QString date = QDate(2026, 1, 1).addDays(int(random.bounded(90))).toString(Qt::ISODate);
            const int partner = partners.at(int(random.bounded(3)));
            const int voucher = AddVoucher(10, date, partner, Currency(1));
            vouchers << voucher;
            const int lines = 1 + int(random.bounded(3));
            for (int n = 1; n <= lines; ++n) {
                const int item = items.at(int(random.bounded(2)));
                const QString type = types.at(int(random.bounded(4)));
                const Currency price(int(100 + random.bounded(50)));
                AddLine(voucher, date, n, item, QStringLiteral("매출"), type, Currency(1), price);
                TPrcTableController::Upsert(item, partner, type, price, voucher, n, SKey(date, voucher, n));
                QCOMPARE(StoredRow(item, partner, type), LatestOfEveryLine(item, partner, type));
            }
        }
        // Opening and adjustment lines are no partner's, late as they are.
        AddLine(-1, QStringLiteral("2026-12-01"), 1, items[0], QStringLiteral("이월"), types[0], Currency(5),
                Currency(1));
        AddLine(2147483647, QStringLiteral("2026-12-01"), 1, items[0], QStringLiteral("조정"), types[0],
                Currency(5), Currency(2));
        // A line without a key, lines whose keys begin with no date (written past the program), and a later
        // one of another item that shares the key of the latest line of a partner (the first of that key is
        // the latest line's).
        ExecQuery(QStringLiteral("update inventorytrack set skey=null where pkid=(select min(pkid) from "
                                 "inventorytrack)"));
        ExecQuery(QStringLiteral("update inventorytrack set skey='' where pkid=(select min(pkid) + 1 from "
                                 "inventorytrack)"));
        ExecQuery(QStringLiteral("update inventorytrack set skey='2026-0' where pkid=(select min(pkid) + 2 "
                                 "from inventorytrack)"));
        ExecQuery(
            QStringLiteral(
                "insert into inventorytrack (transactdate, transactid, itemno, itemid, pricetype, unitprice, "
                "skey) select transactdate, transactid, itemno, %1, pricetype, 1, skey from inventorytrack "
                "where "
                "itemid=%2 order by skey desc limit 1")
                .arg(items[1])
                .arg(items[0]));
        // A voucher moved to another partner without its lines written again.
        ExecQuery(QStringLiteral("update transactlog set busipartid=%1 where pkid=%2")
                      .arg(partners[2])
                      .arg(vouchers[7]));

        int found = 0;
        for (const int item : items) {
            for (const int partner : partners) {
                for (const QString &type : types) {
                    FindLatestAfresh(item, partner, type);
                    const QString expected = LatestOfEveryLine(item, partner, type);
                    QCOMPARE(StoredRow(item, partner, type), expected);
                    for (const TLatestLineWalk walk :
                         {TLatestLineWalk::Both, TLatestLineWalk::Item, TLatestLineWalk::Partner})
                        QCOMPARE(KeyText(LatestLineKey(item, partner, type, walk)), KeyOfRow(expected));
                    found += expected.isEmpty() ? 0 : 1;
                }
            }
        }
        // Most keys have lines; the types that differ only in case share them.
        QVERIFY2(found >= 18, qPrintable(QString::number(found)));
    }

    // A partner's first line of an item of a long history, the first of a price type by the partner of
    // that history, and the removal of a partner's only line find the latest line without reading the
    // item's history: a few thousand virtual machine steps, where a read of the item's 20,000 lines runs
    // about two hundred thousand.
    void latestLineWithoutTheItemsHistory()
    {
        constexpr int Few = 10;
        TTestCompany company;
        const int busy = AddPartner(QStringLiteral("A"), QStringLiteral("큰 가게"));
        const int quiet = AddPartner(QStringLiteral("B"), QStringLiteral("작은 가게"));
        const int item = AddItem(QStringLiteral("I1"), QStringLiteral("사과"));
        // 20,000 sales of the item to the busy partner over five years, a voucher each.
        ExecQuery(
            QStringLiteral("with recursive n (i) as (select 1 union all select i + 1 from n where i < 20000) "
                           "insert into transactlog (entered, transacttype, busipartid) select "
                           "date('2020-01-01', '+' || "
                           "(i / 11) || ' days'), 10, %1 from n")
                .arg(busy));
        ExecQuery(
            QStringLiteral(
                "insert into inventorytrack (transactdate, transactid, itemno, itemid, invtype, invtype2, "
                "pricetype, quantityout, unitprice, skey, inouttype) select entered, pkid, 1, %1, '매출', "
                "'매출', '소매가', 1, 100 + pkid % 7, entered || printf('%010d%010d', pkid + 2147483647, "
                "2147483648), 3 from transactlog")
                .arg(item));
        const QString type = QStringLiteral("소매가");
        // The line a save has just written, then its price.
        const auto save = [&](int partner, const QString &date, const QString &priceType, Currency price) {
            const int voucher = AddVoucher(10, date, partner, price);
            AddLine(voucher, date, 1, item, QStringLiteral("매출"), priceType, Currency(1), price);
            const int steps = ThousandSteps([&] {
                TPrcTableController::Upsert(item, partner, priceType, price, voucher, 1,
                                            SKey(date, voucher, 1));
            });
            return qMakePair(voucher, steps);
        };

        const auto today = save(quiet, QStringLiteral("2025-06-01"), type, Currency(150));
        QVERIFY2(today.second < Few, qPrintable(QString::number(today.second)));
        QCOMPARE(StoredRow(item, quiet, type), LatestOfEveryLine(item, quiet, type));
        QVERIFY(!StoredRow(item, quiet, type).isEmpty());

        // Back-dated to the history's first month: the partner's vouchers are few.
        const int other = AddPartner(QStringLiteral("C"), QStringLiteral("새 가게"));
        const auto backDated = save(other, QStringLiteral("2020-01-15"), type, Currency(90));
        QVERIFY2(backDated.second < Few, qPrintable(QString::number(backDated.second)));
        QCOMPARE(StoredRow(item, other, type), LatestOfEveryLine(item, other, type));

        // The busy partner's first line of another price type, dated today and back-dated: neither the
        // item's lines nor the partner's vouchers are few.
        const QString wholesale = QStringLiteral("도매가");
        const auto newType = save(busy, QStringLiteral("2025-06-02"), wholesale, Currency(120));
        QVERIFY2(newType.second < Few, qPrintable(QString::number(newType.second)));
        QCOMPARE(StoredRow(item, busy, wholesale), LatestOfEveryLine(item, busy, wholesale));
        const QString special = QStringLiteral("특가");
        const auto busyBackDated = save(busy, QStringLiteral("2020-01-20"), special, Currency(80));
        QVERIFY2(busyBackDated.second < Few, qPrintable(QString::number(busyBackDated.second)));
        QCOMPARE(StoredRow(item, busy, special), LatestOfEveryLine(item, busy, special));

        // The quiet partner's only line deleted: its row goes, nothing comes back.
        ExecQuery(QStringLiteral("delete from inventorytrack where transactid=%1").arg(today.first));
        QVERIFY(ThousandSteps([&] { TPrcTableController::RemoveLine(today.first, 1); }) < Few);
        QCOMPARE(StoredRow(item, quiet, type), QString());
    }

    // The walk that ends first answers: the partner's after its last voucher, once the item's walk has
    // read four lines for each voucher; the item's at its first line of the partner, or after its last
    // line, before that. (The partner's line is two vouchers of his.) Either way the line is the latest, as
    // each walk alone and one statement over every line of the item find it.
    void eachWalkAnswers_data()
    {
        QTest::addColumn<int>("newerLines");    // the item's lines of another partner, later than any of his
        QTest::addColumn<int>("otherVouchers"); // the partner's vouchers without a line of the item
        QTest::addColumn<bool>("hasLine");      // the partner's line of the item, back-dated
        QTest::addColumn<int>("answeredBy");    // TLatestLineWalk
        QTest::newRow("few vouchers, many newer lines") << 50 << 0 << true << int(TLatestLineWalk::Partner);
        QTest::newRow("few vouchers, no line") << 50 << 2 << false << int(TLatestLineWalk::Partner);
        QTest::newRow("many vouchers, his line the newest") << 0 << 50 << true << int(TLatestLineWalk::Item);
        QTest::newRow("many vouchers, his line back") << 10 << 50 << true << int(TLatestLineWalk::Item);
        QTest::newRow("many vouchers, no line") << 10 << 50 << false << int(TLatestLineWalk::Item);
        // Three vouchers of the partner (his two lines of the item, one other): his walk ends when the item's
        // has read twelve lines, the twelfth his newest in the first case, past it in the second.
        QTest::newRow("the item's walk ends on the turn") << 11 << 1 << true << int(TLatestLineWalk::Item);
        QTest::newRow("the partner's walk ends on the turn")
            << 12 << 1 << true << int(TLatestLineWalk::Partner);
    }

    void eachWalkAnswers()
    {
        QFETCH(int, newerLines);
        QFETCH(int, otherVouchers);
        QFETCH(bool, hasLine);
        QFETCH(int, answeredBy);
        TTestCompany company;
        const int partner = AddPartner(QStringLiteral("A"), QStringLiteral("가게"));
        const int other = AddPartner(QStringLiteral("B"), QStringLiteral("나게"));
        const int item = AddItem(QStringLiteral("I1"), QStringLiteral("사과"));
        const int otherItem = AddItem(QStringLiteral("I2"), QStringLiteral("배"));
        const QString type = QStringLiteral("소매가");
        for (int n = 0; n < newerLines; ++n)
            SaleWithPrice(other, item, QDate(2026, 3, 1).addDays(n).toString(Qt::ISODate), Currency(200 + n));
        for (int n = 0; n < otherVouchers; ++n)
            SaleWithPrice(partner, otherItem, QDate(2026, 1, 1).addDays(n).toString(Qt::ISODate),
                          Currency(9));
        if (hasLine) {
            // Two lines of his, the later one written first.
            SaleWithPrice(partner, item, QStringLiteral("2025-12-20"), Currency(120));
            SaleWithPrice(partner, item, QStringLiteral("2025-12-10"), Currency(110));
        }

        const QString expected = LatestOfEveryLine(item, partner, type);
        QCOMPARE(expected.isEmpty(), !hasLine);
        QCOMPARE(expected.section(QLatin1Char('|'), 0, 0), hasLine ? QStringLiteral("120") : QString());
        const TLatestLineKey found = LatestLineKey(item, partner, type);
        QCOMPARE(int(found.AnsweredBy), answeredBy);
        QCOMPARE(KeyText(found), KeyOfRow(expected));
        QCOMPARE(KeyText(LatestLineKey(item, partner, type, TLatestLineWalk::Item)), KeyOfRow(expected));
        QCOMPARE(KeyText(LatestLineKey(item, partner, type, TLatestLineWalk::Partner)), KeyOfRow(expected));
        FindLatestAfresh(item, partner, type);
        QCOMPARE(StoredRow(item, partner, type), expected);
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
