/*
 * Checks that the stock read by date (StockAt) and the stock reports give the same figures as
 * plain sums of the inventorytrack movements. MakeBooks writes movements for three items out of
 * date order and then changes some of them. SummedStock sums the movements dated before, or
 * through, a date into one "quantity|value|stockvaluestate" string per item, and KeptStock formats
 * StockAt's result the same way so the two maps can be compared directly. Each slot gets a fresh
 * company from init, and cleanup drops it.
 */
#include "../StockReportBooks.h"
#include "TestSupport.h"
#include "inventory/services/InventorySummary.h"
#include "inventory/services/InventoryTrack2.h"
#include "inventory/services/StockReports.h"
#include "ledgers/services/OverallSummary.h"

#include <QRandomGenerator>

using namespace Fixture;
using namespace StockBooks;

namespace {

// Books of three items written out of order: back-dated receipts and issues, a return, an opening row,
// a stock adjustment, a movement waiting for its cost, an item moved to another, and deleted movements.
QList<int> MakeBooks()
{
    const QList<int> items = {AddItem(QStringLiteral("A1"), QStringLiteral("볼트")),
                              AddItem(QStringLiteral("B1"), QStringLiteral("너트")),
                              AddItem(QStringLiteral("C1"), QStringLiteral("와셔"))};
    // A fixed seed gives the same books on every run, so any failure can be repeated.
    QRandomGenerator random(45);
    QList<int> keys;
    // 60 movements spread over 120 days from 2024-01-01, which puts the last one on 2024-04-29 at
    // the latest; about two in three are receipts.
    for (int n = 0; n < 60; ++n) {
        const int item = items.at(int(random.bounded(3)));
        const QString date = QDate(2024, 1, 1).addDays(int(random.bounded(120))).toString(Qt::ISODate);
        const bool in = random.bounded(3) != 0;
        // Every fourth movement has a quarter in its quantity, so fractional sums are checked too.
        const double quantity = 1 + random.bounded(9) + (n % 4 == 0 ? 0.25 : 0);
        const double value = in ? quantity * (100 + n) : -quantity * 95.5;
        const QString kind = in ? QStringLiteral("매입") : QStringLiteral("매출");
        // Every seventh movement (n = 0, 7, 14, …) is a return: 환출 for a receipt and 환입 for an
        // issue.
        const QString sub = n % 7 == 0 ? (in ? QStringLiteral("환출") : QStringLiteral("환입")) : kind;
        // A return takes the stock back the other way.
        const double sign = sub == kind ? 1 : -1;
        // The last figure is 1 for n = 3, 22 and 41, and SummedStock sums it as the third part.
        // The keys are kept so that later steps can delete or change particular movements.
        keys << AddMove({date, Voucher(in ? 20 : 10, date, 0), item, in ? sign * quantity : 0,
                         in ? 0 : sign * quantity, sign * value, kind, sub, 0, 0, 0, n % 19 == 3 ? 1 : 0});
    }
    // The opening row (transactid -1) is dated on the first day of the books, so 2024-01-01 taken
    // "before" leaves it out and taken "through" includes it.
    AddMove({QStringLiteral("2024-01-01"), -1, items.at(2), 12, 0, 1212, QStringLiteral("이월"),
             QStringLiteral("이월")});
    // The adjustment is dated on 2024-02-15, one of the Dates, so that date's "before" and
    // "through" results differ.
    AddMove({QStringLiteral("2024-02-15"), 2147483647, items.at(0), 0, 3, -300.5, QStringLiteral("조정"),
             QStringLiteral("조정")});
    // Deleting these movements after they are written leaves gaps in the history, and the kept
    // reads must account for them.
    for (const int gone : {keys.at(4), keys.at(17), keys.at(33)})
        ExecQuery(QStringLiteral("delete from inventorytrack where pkid=%1").arg(gone));
    // Moving one movement to the second item changes both items' sums.
    ExecQuery(
        QStringLiteral("update inventorytrack set itemid=%1 where pkid=%2").arg(items.at(1)).arg(keys.at(8)));
    // Doubling one movement's value leaves its quantity as written.
    ExecQuery(
        QStringLiteral("update inventorytrack set stockvalue=stockvalue*2 where pkid=%1").arg(keys.at(9)));
    return items;
}

// The stock as the reports summed it: every movement dated before (or through) the date.
QMap<int, QString> SummedStock(const QString &date, bool through)
{
    TReportTable table;
    // Grouping by itemid gives no row for an item that has no movement in range, so that item is
    // absent from the map rather than zero.
    table.Load(
        {QStringLiteral("select itemid, sum(quantityin-quantityout), sum(stockvalue), sum(stockvaluestate) "
                        "from inventorytrack where transactdate %1 '%2' group by itemid")
             .arg(through ? "<=" : "<", date)});
    QMap<int, QString> stock;
    for (int r = 0; r < table.RowCount(); ++r) {
        stock.insert(int(table.Integer(r, 0)),
                     QStringLiteral("%1|%2|%3")
                         .arg(table.Figure(r, 1).toString(), table.Figure(r, 2).toString())
                         .arg(table.Integer(r, 3)));
    }
    return stock;
}

QMap<int, QString> KeptStock(const QString &date, bool through)
{
    QMap<int, QString> stock;
    const QHash<int, TStockAt> kept = StockAt(QDate::fromString(date, Qt::ISODate), through);
    for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
        // An item whose movements all come later has nothing here, as in the sums.
        if (it->Quantity.isZero() && it->Value.isZero() && it->Pending == 0 &&
            !SummedStock(date, through).contains(it.key()))
            continue;
        stock.insert(
            it.key(),
            QStringLiteral("%1|%2|%3").arg(it->Quantity.toString(), it->Value.toString()).arg(it->Pending));
    }
    return stock;
}

// 2023-12-31 falls before every movement, so both maps are empty there; 2024-05-01 falls after the
// last movement.
const QStringList Dates = {"2023-12-31", "2024-01-01", "2024-02-15", "2024-03-10", "2024-05-01"};

} // namespace

class TestStockAtDate : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TTestCompany> m_company;

private slots:
    void init() { m_company = std::make_unique<TTestCompany>(); }
    void cleanup() { m_company.reset(); }

    void keptStockIsTheSumOfTheMovements()
    {
        // Each date is read both ways: "before" uses <, and "through" uses <=.
        MakeBooks();
        for (const QString &date : Dates) {
            for (const bool through : {false, true})
                QCOMPARE(KeptStock(date, through), SummedStock(date, through));
        }
    }

    // The carried-forward rows of the per-item statement and the stock status's before and after columns
    // are the sums the statements used to take, and so is the stock of the overall summary.
    void reportsCarryTheSummedStock()
    {
        const QList<int> items = MakeBooks();
        // Each pair of neighbouring dates makes a period. "before" is everything strictly before
        // its first day, and "after" is everything through its last day.
        for (int d = 1; d < Dates.size(); ++d) {
            const TReportConditions period = Period(Dates.at(d - 1), Dates.at(d));
            const QMap<int, QString> before = SummedStock(Dates.at(d - 1), false);
            const QMap<int, QString> after = SummedStock(Dates.at(d), true);

            TReportTable track;
            FillInventoryTrack2(track, period);
            const int id = track.FieldIndex(QStringLiteral("transactid"));
            for (int r = 0; r < track.RowCount(); ++r) {
                // Only carried-forward rows are compared. An item with no earlier movement is
                // expected to carry 0|0|0.
                if (track.Integer(r, id) != CarriedForwardTransactId)
                    continue;
                const int item = int(track.Integer(r, track.FieldIndex(QStringLiteral("itemid"))));
                QCOMPARE(QStringLiteral("%1|%2|%3")
                             .arg(track.Figure(r, track.FieldIndex("quantitynet")).toString(),
                                  track.Figure(r, track.FieldIndex("pricenet")).toString())
                             .arg(track.Integer(r, track.FieldIndex("pricenetstate"))),
                         before.value(item, QStringLiteral("0|0|0")));
            }

            FillStockAtTable(period);
            TReportTable summary;
            summary.Load({InventorySummaryStatement(period, 0, QString(), true), {QStringLiteral("p1")}});
            // The status has one row per item, including items with no sum on one side.
            QCOMPARE(summary.RowCount(), items.size());
            for (int r = 0; r < summary.RowCount(); ++r) {
                const int item = int(summary.Integer(r, summary.FieldIndex("itemid")));
                const auto number = [&](const char *field) {
                    return summary.Figure(r, summary.FieldIndex(QLatin1String(field))).toString();
                };
                // q0 carries only the quantity, so only the first part of the sum is compared.
                QCOMPARE(number("q0"), before.value(item, "0|0|0").section(QLatin1Char('|'), 0, 0));
                QCOMPARE(QStringLiteral("%1|%2|%3")
                             .arg(number("q1"), number("p1"))
                             .arg(summary.Integer(r, summary.FieldIndex("p1state"))),
                         after.value(item, "0|0|0"));
            }

            const TOverallFigures figures = ComputeOverallSummary(period.DateFrom, period.DateTo);
            // When nothing is dated in range, the sum is NULL and falls back to a zero Currency.
            const auto total = [](const QString &sql) { return QueryCurrencyDef(sql, Currency()); };
            // The overall summary's stock totals every item's value, so it is compared to one sum
            // over all movements.
            QCOMPARE(
                figures.Stock.Before,
                total(QStringLiteral("select sum(stockvalue) from inventorytrack where transactdate < '%1'")
                          .arg(Dates.at(d - 1))));
            QCOMPARE(
                figures.Stock.After,
                total(QStringLiteral("select sum(stockvalue) from inventorytrack where transactdate <= '%1'")
                          .arg(Dates.at(d))));
        }
    }
};

QB_TEST_MAIN(TestStockAtDate)
#include "tst_stockatdate.moc"
