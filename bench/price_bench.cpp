// Times the latest price a save keeps when the partner has none for the item yet. An item of 300,000
// movements of its own is added to the bench company as lines of its sales and purchases, in date order
// among the other items' movements (the movements numbered again in the order of their keys), the kept
// totals and the latest prices (prctable) made from them; the busiest partner gets none of its lines. Then
// a one-line purchase and a one-line sale of the item dated in its first month, each by a partner without
// a line of the item (a new one every time), against the same save by a partner who has a price row for
// it, in turns, fifteen each after one unmeasured, ratio of the medians; and the first lines dated on the
// books' last day. Once each: the busiest partner's first purchase and sale dated in the first month, and
// the removal of a partner's only line. Before the saves it prints the query plans of the statements, and
// times the one statement the save ran before for a partner without a line (every line of the item read).
// Run: build/bin/qb_bench_price [movements ...]   (default 1000000)
#include "BenchCompany.h"
#include "BenchVouchers.h"
#include "data/Controllers.h"
#include "data/Dbacc.h"
#include "services/KeptTables.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

constexpr int History = 300000;
constexpr int Rounds = 15;
const QDate LastDay(2025, 6, 22);

void Plan(const QString &what, const QString &sql)
{
    std::printf("%s:\n", qPrintable(what));
    const auto q = OpenDataSet(QStringLiteral("explain query plan ") + sql);
    while (NextRow(*q))
        std::printf("    %s\n", qPrintable(q->value(3).toString()));
}

// The item of a long history: lines of the sales and purchases of every partner but the busiest, a few
// a voucher, dated as their vouchers; then every movement numbered again in key order.
int AddHistoryItem()
{
    ExecQuery(QStringLiteral("insert into item (alias, itemname, purchaseprice) values ('H300K', '긴 이력 "
                             "품목', 100)"));
    const int item = QueryInteger(QStringLiteral("select max(pkid) from item"));
    const int vouchers = QueryInteger(QStringLiteral(
        "select count(*) from transactlog where transacttype in (10, 20) and busipartid <> 1"));
    const int perVoucher = (History + vouchers - 1) / vouchers;
    for (const QString &trigger : KeptTables::Triggers())
        ExecQuery(QStringLiteral("drop trigger %1").arg(trigger));
    ExecQuery(QStringLiteral("create temp table moves as select * from inventorytrack"));
    ExecQuery(
        QStringLiteral(
            "with recursive n (j) as (select 1 union all select j + 1 from n where j < %1), lines as ("
            "select t.pkid, t.entered, t.transacttype, 90 + j as itemno,"
            " row_number() over (order by t.pkid, j) as r"
            " from transactlog t, n where t.transacttype in (10, 20) and t.busipartid <> 1) "
            "insert into temp.moves (transactdate, transactid, itemno, itemid, invtype, invtype2, pricetype, "
            "quantityin, quantityout, unitprice, supplyprice, tax, stockvalue, skey, inouttype, "
            "stockvaluestate) select entered, pkid, itemno, %2, iif(transacttype = 20, '매입', '매출'), "
            "iif(transacttype = 20, '매입', '매출'), iif(transacttype = 20, '매입단가', '최종단가'), "
            "iif(transacttype = 20, 10, 0), iif(transacttype = 20, 0, 7), 90 + r % 20, 900, 90, "
            "iif(transacttype = 20, 900, -665), entered || printf('%010d%010d', pkid + 2147483647, itemno + "
            "2147483647), iif(transacttype = 20, 1, 3), 0 from lines where r <= %3")
            .arg(perVoucher)
            .arg(item)
            .arg(History));
    ExecQuery(QStringLiteral("delete from inventorytrack"));
    ExecQuery(QStringLiteral("delete from sqlite_sequence where name = 'inventorytrack'"));
    ExecQuery(QStringLiteral(
        "insert into inventorytrack (transactdate, transactid, itemno, itemid, invtype, invtype2, "
        "pricetype, quantityin, quantityout, unitprice, supplyprice, tax, stockvalue, skey, inouttype, "
        "stockvaluestate) select transactdate, transactid, itemno, itemid, invtype, invtype2, pricetype, "
        "quantityin, quantityout, unitprice, supplyprice, tax, stockvalue, skey, inouttype, stockvaluestate "
        "from temp.moves order by skey, pkid"));
    ExecQuery(QStringLiteral("drop table temp.moves"));
    KeptTables::Rebuild();
    // The latest price of every partner's item and price type, as the saves would have kept them.
    ExecQuery(QStringLiteral(
        "insert into prctable (itemid, busipartid, pricetype, price, transactid, itemno, skey) "
        "select b.itemid, a.busipartid, b.pricetype, b.unitprice, b.transactid, b.itemno, b.skey from ("
        "select inv.itemid, trs.busipartid, inv.pricetype, max(inv.skey) as skey from inventorytrack inv "
        "inner join transactlog trs on trs.pkid = inv.transactid group by 1, 2, 3) a "
        "inner join inventorytrack b on b.skey = a.skey and b.itemid = a.itemid"));
    return item;
}

int AddPartner(int n)
{
    ExecQuery(
        QStringLiteral("insert into busipart (alias, shortname, partnerroll) values ('N%1', '새 거래처 %1', "
                       "'매입매출처')")
            .arg(n));
    return QueryInteger(QStringLiteral("select max(pkid) from busipart"));
}

// The statement that found the latest line before: every line of the item read.
const char *const EveryLine =
    "select unitprice, transactid, itemno, skey from inventorytrack where skey = (select max(skey) from "
    "inventorytrack inv inner join transactlog trs on trs.pkid=inv.transactid where inv.itemid=%1 and "
    "trs.busipartid=%2 and inv.pricetype='%3')";

void Measure(int movements)
{
    QTemporaryDir dir;
    const TBenchCompany company = OpenBenchCompany(movements, dir.path());
    double prepareMs = 0;
    int item = 0;
    prepareMs = Milliseconds([&] { item = AddHistoryItem(); });
    const int itemMoves =
        QueryInteger(QStringLiteral("select count(*) from inventorytrack where itemid = %1").arg(item));
    // Date order: every movement's key is at least its predecessor's.
    const int outOfOrder =
        QueryInteger(QStringLiteral("select count(*) from inventorytrack a join inventorytrack b on b.pkid = "
                                    "a.pkid + 1 where b.skey < a.skey"));
    // A partner with a price row of the item for each kind.
    const auto pricedFor = [item](const char *priceType) {
        return QueryInteger(QStringLiteral("select min(busipartid) from prctable where itemid = %1 and "
                                           "pricetype = '%2' and busipartid > 1")
                                .arg(item)
                                .arg(QString::fromUtf8(priceType)));
    };
    const int pricedSupplier = pricedFor("매입단가");
    const int pricedCustomer = pricedFor("최종단가");
    const int busiest = QueryInteger(QStringLiteral("select count(*) from transactlog where busipartid = 1"));
    std::printf("%d movements (+%d of the item, %.0f s to add them), movements out of key order: %d; the "
                "priced partners %d and %d; the busiest partner's vouchers %d\n\n",
                company.Movements, itemMoves, prepareMs / 1000, outOfOrder, pricedSupplier, pricedCustomer,
                busiest);
    const int fresh = AddPartner(0);
    Plan(QStringLiteral("before: every line of the item"),
         QString::fromLatin1(EveryLine).arg(item).arg(fresh).arg(QStringLiteral("매입단가")));
    Plan(QStringLiteral("the item's lines of a month"),
         QStringLiteral("select max(inv.skey) from inventorytrack inv inner join transactlog trs on "
                        "trs.pkid=inv.transactid where inv.itemid=%1 and trs.busipartid=%2 and "
                        "inv.pricetype='매입단가' and inv.skey>='2024-05' and inv.skey<'2024-06'")
             .arg(item)
             .arg(fresh));
    Plan(QStringLiteral("the month of the next line"),
         QStringLiteral("select max(skey) from inventorytrack where itemid=%1 and skey<'2024-05'").arg(item));
    Plan(QStringLiteral("the partner's vouchers"),
         QStringLiteral(
             "select (select max(inv.skey) from inventorytrack inv where inv.transactid=trs.pkid and "
             "+inv.itemid=%1 and inv.pricetype='매입단가') from transactlog trs where "
             "trs.busipartid=%2")
             .arg(item)
             .arg(fresh));
    Plan(QStringLiteral("a voucher's own lines"),
         QStringLiteral("select max(inv.skey) from inventorytrack inv inner join transactlog trs on "
                        "trs.pkid=inv.transactid where inv.transactid=%1 and +inv.itemid=%2 and "
                        "trs.busipartid=%3 and inv.pricetype='매입단가'")
             .arg(company.LastTransactId)
             .arg(item)
             .arg(fresh));
    Plan(QStringLiteral("the line of the key"),
         QStringLiteral("select unitprice, transactid, itemno, skey from inventorytrack where skey = "
                        "'2025-06-223147483647214748364'"));
    std::printf("\n");
    std::vector<double> before;
    for (const int partner : {fresh, 1})
        for (const QString &type : {QStringLiteral("매입단가"), QStringLiteral("최종단가")})
            before.push_back(Milliseconds([&] {
                const auto q = OpenDataSet(QString::fromLatin1(EveryLine).arg(item).arg(partner).arg(type));
                NextRow(*q);
            }));

    int n = 1;
    const QDate early(2020, 1, 15);
    for (const QDate &date : {LastDay, early}) { // warm-up
        SaveBenchPurchase(AddPartner(n++), item, date);
        SaveBenchPurchase(pricedSupplier, item, date);
        SaveBenchSale(AddPartner(n++), item, date);
        SaveBenchSale(pricedCustomer, item, date);
    }
    std::vector<double> firstPurchase, pricedPurchase, firstSale, pricedSale, lastDayPurchase, lastDaySale;
    for (int round = 0; round < Rounds; ++round) {
        const int supplier = AddPartner(n++);
        firstPurchase.push_back(Milliseconds([&] { SaveBenchPurchase(supplier, item, early); }));
        pricedPurchase.push_back(Milliseconds([&] { SaveBenchPurchase(pricedSupplier, item, early); }));
        const int customer = AddPartner(n++);
        firstSale.push_back(Milliseconds([&] { SaveBenchSale(customer, item, early); }));
        pricedSale.push_back(Milliseconds([&] { SaveBenchSale(pricedCustomer, item, early); }));
        const int recent = AddPartner(n++);
        lastDayPurchase.push_back(Milliseconds([&] { SaveBenchPurchase(recent, item, LastDay); }));
        lastDaySale.push_back(Milliseconds([&] { SaveBenchSale(recent, item, LastDay); }));
    }
    // The busiest partner, back-dated: neither the item's lines nor its vouchers are few.
    int busiestVoucher = 0;
    const double busiestPurchase = Milliseconds([&] { busiestVoucher = SaveBenchPurchase(1, item, early); });
    const double busiestSale = Milliseconds([&] { SaveBenchSale(1, item, early); });
    ExecQuery(QStringLiteral("delete from inventorytrack where transactid = %1").arg(busiestVoucher));
    // Its price row put back each time, naming the line that is gone.
    std::vector<double> busiestRemovals;
    for (int round = 0; round < 5; ++round) {
        ExecQuery(QStringLiteral("delete from prctable where transactid = %1").arg(busiestVoucher));
        ExecQuery(QStringLiteral("insert into prctable (itemid, busipartid, pricetype, price, transactid, "
                                 "itemno) values (%1, 1, '매입단가', 0, %2, 1)")
                      .arg(item)
                      .arg(busiestVoucher));
        busiestRemovals.push_back(Milliseconds([&] { TPrcTableController::RemoveLine(busiestVoucher, 1); }));
    }
    const double busiestRemoval = Median(busiestRemovals);
    // A back-dated first line deleted: no line of the partner is left to find.
    const int lone = AddPartner(n++);
    const int loneVoucher = SaveBenchPurchase(lone, item, early);
    ExecQuery(QStringLiteral("delete from inventorytrack where transactid = %1").arg(loneVoucher));
    const double removal = Milliseconds([&] { TPrcTableController::RemoveLine(loneVoucher, 1); });
    CloseDbConnection();
    std::printf("| movements | the item's | the statement before, partner without a line: new / busiest, "
                "purchase; sale | first purchase / with a price row, dated in the item's first month | "
                "ratio | first sale / with a price row, the same | ratio | first purchase; sale dated on "
                "the last day | the busiest partner's first purchase; sale, dated in the first month | "
                "the partner's only line removed: a new partner's; the busiest partner's (median of 5) "
                "|\n|---|---|---|---|---|---|---|---|---|---|\n");
    std::printf(
        "| %d | %d | %.0f / %.0f ms; %.0f / %.0f ms | %.2f / %.2f ms | x%.2f | %.2f / %.2f ms | x%.2f | "
        "%.2f; %.2f ms | %.1f; %.1f ms | %.2f; %.1f ms |\n",
        company.Movements, itemMoves, before[0], before[2], before[1], before[3], Median(firstPurchase),
        Median(pricedPurchase), Median(firstPurchase) / Median(pricedPurchase), Median(firstSale),
        Median(pricedSale), Median(firstSale) / Median(pricedSale), Median(lastDayPurchase),
        Median(lastDaySale), busiestPurchase, busiestSale, removal, busiestRemoval);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (const int movements : BenchSizes({1000000}))
        Measure(movements);
    return 0;
}
