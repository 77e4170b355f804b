// Times the latest price a save keeps when the partner has none for the item yet, on the bench company
// with an item of 300,000 movements of its own (one partner's purchases and sales, in date order among the
// other items' movements) and the latest prices (prctable) made from the lines. Then a one-line purchase
// and a one-line sale of the item dated in its first month, each by a partner without a line of the item
// (a new one every time), against the same save by the partner of the item's history, who has a price
// row for it, in turns, fifteen each after one unmeasured, ratio of the medians; and the first lines dated
// on the books' last day. Once each: the first purchase and sale dated in the first month of partner 1
// (two vouchers in five of the even fill, none of the item's lines), and the removal of a partner's only
// line. Before the saves it prints the query plans of the statements, and times the one statement the
// save ran before for a partner without a line (every line of the item read).
// Run: build/bin/qb_bench_price [movements ...]   (default 1000000)
#include "BenchCompany.h"
#include "BenchVouchers.h"
#include "data/Controllers.h"
#include "data/Dbacc.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

constexpr int History = 300000;
// The price types of the lines of the bench company's vouchers.
const QString PurchaseType = QStringLiteral("매입");
const QString SaleType = QStringLiteral("매출");
constexpr int Rounds = 15;
const QDate LastDay(2025, 6, 22);

void Plan(const QString &what, const QString &sql)
{
    std::printf("%s:\n", qPrintable(what));
    const auto q = OpenDataSet(QStringLiteral("explain query plan ") + sql);
    while (NextRow(*q))
        std::printf("    %s\n", qPrintable(q->value(3).toString()));
}

// The latest price of every partner's item and price type, as the saves would have kept them.
void FillLatestPrices()
{
    ExecQuery(QStringLiteral(
        "insert into prctable (itemid, busipartid, pricetype, price, transactid, itemno, skey) "
        "select b.itemid, a.busipartid, b.pricetype, b.unitprice, b.transactid, b.itemno, b.skey from ("
        "select inv.itemid, trs.busipartid, inv.pricetype, max(inv.skey) as skey from inventorytrack inv "
        "inner join transactlog trs on trs.pkid = inv.transactid group by 1, 2, 3) a "
        "inner join inventorytrack b on b.skey = a.skey and b.itemid = a.itemid"));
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
    const TBenchCompany company = OpenBenchCompany(movements, dir.path(), 0, History);
    const int item = company.LongHistoryItem;
    const double pricesMs = Milliseconds(FillLatestPrices);
    const int itemMoves =
        QueryInteger(QStringLiteral("select count(*) from inventorytrack where itemid = %1").arg(item));
    // Date order: every movement's key is at least its predecessor's.
    const int outOfOrder =
        QueryInteger(QStringLiteral("select count(*) from inventorytrack a join inventorytrack b on b.pkid = "
                                    "a.pkid + 1 where b.skey < a.skey"));
    // The partner of the item's history has a price row of it for both kinds.
    const int priced = QueryInteger(
        QStringLiteral("select min(busipartid) from prctable where itemid = %1 and pricetype = '%2'")
            .arg(item)
            .arg(PurchaseType));
    const int pricedSales = QueryInteger(
        QStringLiteral(
            "select count(*) from prctable where itemid = %1 and busipartid = %2 and pricetype = '%3'")
            .arg(item)
            .arg(priced)
            .arg(SaleType));
    const auto vouchersOf = [](int partner) {
        return QueryInteger(
            QStringLiteral("select count(*) from transactlog where busipartid = %1").arg(partner));
    };
    std::printf("%d movements, %d of the item (in key order but %d), prices filled in %.0f s; the priced "
                "partner %d (%d vouchers, %d price rows of sales); partner 1, without the item's lines, %d "
                "vouchers\n\n",
                company.Movements, itemMoves, outOfOrder, pricesMs / 1000, priced, vouchersOf(priced),
                pricedSales, vouchersOf(1));
    const int fresh = AddPartner(0);
    Plan(QStringLiteral("before: every line of the item"),
         QString::fromLatin1(EveryLine).arg(item).arg(fresh).arg(PurchaseType));
    Plan(QStringLiteral("the item's lines newest first"),
         QStringLiteral("select inv.skey, trs.busipartid=%2 and inv.pricetype='%3' from inventorytrack inv "
                        "inner join transactlog trs on trs.pkid=inv.transactid where inv.itemid=%1 order by "
                        "inv.skey desc")
             .arg(item)
             .arg(fresh)
             .arg(PurchaseType));
    Plan(QStringLiteral("the partner's vouchers"),
         QStringLiteral(
             "select (select max(inv.skey) from inventorytrack inv where inv.transactid=trs.pkid and "
             "+inv.itemid=%1 and inv.pricetype='%3') from transactlog trs where "
             "trs.busipartid=%2")
             .arg(item)
             .arg(fresh)
             .arg(PurchaseType));
    Plan(QStringLiteral("a voucher's own lines"),
         QStringLiteral("select max(inv.skey) from inventorytrack inv inner join transactlog trs on "
                        "trs.pkid=inv.transactid where inv.transactid=%1 and +inv.itemid=%2 and "
                        "trs.busipartid=%3 and inv.pricetype='%4'")
             .arg(company.LastTransactId)
             .arg(item)
             .arg(fresh)
             .arg(PurchaseType));
    Plan(QStringLiteral("the line of the key"),
         QStringLiteral("select unitprice, transactid, itemno, skey from inventorytrack where skey = "
                        "'2025-06-223147483647214748364'"));
    std::printf("\n");
    std::vector<double> before;
    for (const int partner : {fresh, 1})
        for (const QString &type : {PurchaseType, SaleType})
            before.push_back(Milliseconds([&] {
                const auto q = OpenDataSet(QString::fromLatin1(EveryLine).arg(item).arg(partner).arg(type));
                NextRow(*q);
            }));

    int n = 1;
    const QDate early(2020, 1, 15);
    for (const QDate &date : {LastDay, early}) { // warm-up
        SaveBenchPurchase(AddPartner(n++), item, date, PurchaseType);
        SaveBenchPurchase(priced, item, date, PurchaseType);
        SaveBenchSale(AddPartner(n++), item, date, SaleType);
        SaveBenchSale(priced, item, date, SaleType);
    }
    std::vector<double> firstPurchase, pricedPurchase, firstSale, pricedSale, lastDayPurchase, lastDaySale;
    for (int round = 0; round < Rounds; ++round) {
        const int supplier = AddPartner(n++);
        firstPurchase.push_back(
            Milliseconds([&] { SaveBenchPurchase(supplier, item, early, PurchaseType); }));
        pricedPurchase.push_back(Milliseconds([&] { SaveBenchPurchase(priced, item, early, PurchaseType); }));
        const int customer = AddPartner(n++);
        firstSale.push_back(Milliseconds([&] { SaveBenchSale(customer, item, early, SaleType); }));
        pricedSale.push_back(Milliseconds([&] { SaveBenchSale(priced, item, early, SaleType); }));
        const int recent = AddPartner(n++);
        lastDayPurchase.push_back(
            Milliseconds([&] { SaveBenchPurchase(recent, item, LastDay, PurchaseType); }));
        lastDaySale.push_back(Milliseconds([&] { SaveBenchSale(recent, item, LastDay, SaleType); }));
    }
    // Partner 1, back-dated: neither the item's lines nor its vouchers are few.
    int partnerOneVoucher = 0;
    const double partnerOnePurchase =
        Milliseconds([&] { partnerOneVoucher = SaveBenchPurchase(1, item, early, PurchaseType); });
    const double partnerOneSale = Milliseconds([&] { SaveBenchSale(1, item, early, SaleType); });
    ExecQuery(QStringLiteral("delete from inventorytrack where transactid = %1").arg(partnerOneVoucher));
    // Its price row put back each time, naming the line that is gone.
    std::vector<double> partnerOneRemovals;
    for (int round = 0; round < 5; ++round) {
        ExecQuery(QStringLiteral("delete from prctable where transactid = %1").arg(partnerOneVoucher));
        ExecQuery(QStringLiteral("insert into prctable (itemid, busipartid, pricetype, price, transactid, "
                                 "itemno) values (%1, 1, '%3', 0, %2, 1)")
                      .arg(item)
                      .arg(partnerOneVoucher)
                      .arg(PurchaseType));
        partnerOneRemovals.push_back(
            Milliseconds([&] { TPrcTableController::RemoveLine(partnerOneVoucher, 1); }));
    }
    const double partnerOneRemoval = Median(partnerOneRemovals);
    // A back-dated first line deleted: no line of the partner is left to find.
    const int lone = AddPartner(n++);
    const int loneVoucher = SaveBenchPurchase(lone, item, early, PurchaseType);
    ExecQuery(QStringLiteral("delete from inventorytrack where transactid = %1").arg(loneVoucher));
    const double removal = Milliseconds([&] { TPrcTableController::RemoveLine(loneVoucher, 1); });
    CloseDbConnection();
    std::printf("| movements | the item's | the statement before, partner without a line: new / partner 1, "
                "purchase; sale | first purchase / with a price row, dated in the item's first month | "
                "ratio | first sale / with a price row, the same | ratio | first purchase; sale dated on "
                "the last day | partner 1's first purchase; sale, dated in the first month | "
                "the partner's only line removed: a new partner's; partner 1's (median of 5) "
                "|\n|---|---|---|---|---|---|---|---|---|---|\n");
    std::printf(
        "| %d | %d | %.0f / %.0f ms; %.0f / %.0f ms | %.2f / %.2f ms | x%.2f | %.2f / %.2f ms | x%.2f | "
        "%.2f; %.2f ms | %.1f; %.1f ms | %.2f; %.1f ms |\n",
        company.Movements, itemMoves, before[0], before[2], before[1], before[3], Median(firstPurchase),
        Median(pricedPurchase), Median(firstPurchase) / Median(pricedPurchase), Median(firstSale),
        Median(pricedSale), Median(firstSale) / Median(pricedSale), Median(lastDayPurchase),
        Median(lastDaySale), partnerOnePurchase, partnerOneSale, removal, partnerOneRemoval);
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
