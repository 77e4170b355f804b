/*
 * Tests saving, reading, moving and deleting the stock adjustment of a date. TBooks builds a
 * company with three items and a few purchase and sale movements. Each test loads the grid rows
 * for a date with LoadStockAdjustmentRows, types quantities and prices into chosen rows with
 * WithQuantities, and saves them with SaveStockAdjustment. That call takes the stored date to
 * replace, or an invalid QDate for none, then the new date. Results are read back as strings from
 * inventorytrack through Lines and from invadjust through Headers, so one comparison checks every
 * column.
 */
#include "Fixtures.h"
#include "TestSupport.h"
#include "TestValues.h"
#include "data/Controllers.h"
#include "data/Dbacc.h"
#include "inventory/services/InvAdjust.h"
#include "services/BLL.h"
#include "services/Options.h"

using namespace Fixture;

namespace {

// The adjustment date in most tests; TBooks puts movements before it, on it and after it.
const QDate Day(2024, 3, 5);

// Inserts one inventory movement directly rather than through a voucher save. Both type fields are
// 매입, and the key comes from the date, transaction id and item number.
void Movement(const QString &date, int transactId, int itemNo, int itemId, Currency in, Currency out,
              Currency value)
{
    TInventoryLine line;
    line.TransactDate = date;
    line.TransactId = transactId;
    line.ItemNo = itemNo;
    line.ItemId = itemId;
    line.InvType = QStringLiteral("매입");
    line.InvType2 = line.InvType;
    line.QuantityIn = in;
    line.QuantityOut = out;
    line.StockValue = value;
    line.SKey = SKey(date, transactId, itemNo);
    TInventoryController::Insert(line);
}

// Adds an item and stores its spec, detail and purchase price through a parameterised statement;
// the summary tests rely on these three texts.
int Item(const QString &alias, const QString &name, const QString &spec, const QString &detail,
         double purchase)
{
    const int id = AddItem(alias, name);
    TSQLStatement st;
    st.AddLine(
        QStringLiteral("update item set subitemname = :spec:, shortname = :detail:, purchaseprice = :price: "
                       "where pkid = :id:"));
    st.SetString(QStringLiteral(":spec:"), spec);
    st.SetString(QStringLiteral(":detail:"), detail);
    st.SetFloat(QStringLiteral(":price:"), purchase);
    st.SetInt64(QStringLiteral(":id:"), id);
    ExecQuery(st.GetText());
    return id;
}

// "itemno itemid invtype/invtype2 in out unitprice stockvalue inouttype state" of a date's adjustment.
QStringList Lines(const QDate &date)
{
    // Only rows under transaction id 2147483647 on the given date are read, ordered by item
    // number.
    QStringList rows;
    const auto q = OpenDataSet(
        QStringLiteral(
            "select itemno, itemid, invtype, invtype2, quantityin, quantityout, unitprice, stockvalue, "
            "inouttype, stockvaluestate, skey, pricetype, supplyprice, tax from inventorytrack "
            "where transactid = 2147483647 and transactdate = '%1' order by itemno")
            .arg(date.toString(Qt::ISODate)));
    while (NextRow(*q)) {
        QString row = QStringLiteral("%1 %2 %3/%4 %5 %6 %7 %8 %9")
                          .arg(q->value(0).toInt())
                          .arg(q->value(1).toInt())
                          .arg(q->value(2).toString(), q->value(3).toString(),
                               Currency::fromVariant(q->value(4)).toString(),
                               Currency::fromVariant(q->value(5)).toString(),
                               Currency::fromVariant(q->value(6)).toString(),
                               Currency::fromVariant(q->value(7)).toString())
                          .arg(q->value(8).toInt());
        // The stock value state follows the first nine fields. A skey differing from
        // TdmBLL::MakeSKey for the same id, item number and date is appended, so an expected row
        // with no skey part asserts the key.
        row += QStringLiteral(" %1").arg(q->value(9).toInt());
        if (q->value(10).toString() != TdmBLL::MakeSKey(2147483647, q->value(0).toInt(), date))
            row += QStringLiteral(" skey:") + q->value(10).toString();
        // Any price type, supply price or tax marks the row extra, so expected rows assert that
        // those stay empty or zero.
        if (!q->value(11).toString().isEmpty() || Currency::fromVariant(q->value(12)) != Currency() ||
            Currency::fromVariant(q->value(13)) != Currency())
            row += QStringLiteral(" extra");
        rows << row;
    }
    return rows;
}

// "date remark summary amount" of every header.
QStringList Headers()
{
    // Fields are joined with | because the remark and the summary contain spaces.
    QStringList rows;
    const auto q = OpenDataSet(
        QStringLiteral("select transactdate, remark, summary, amount from invadjust order by transactdate"));
    while (NextRow(*q))
        rows << QStringLiteral("%1|%2|%3|%4")
                    .arg(q->value(0).toString(), q->value(1).toString(), q->value(2).toString(),
                         Currency::fromVariant(q->value(3)).toString());
    return rows;
}

// "alias before quantity price after" of the rows.
QStringList Shown(const QList<TInvAdjustRow> &rows)
{
    QStringList shown;
    for (const TInvAdjustRow &row : rows)
        shown << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(row.Alias, row.Before.toString(), row.Quantity.toString(), row.Price.toString(),
                          row.After().toString());
    return shown;
}

// The map holds quantity, then price, as doubles; rows whose alias is absent keep what they were
// loaded with.
QList<TInvAdjustRow> WithQuantities(QList<TInvAdjustRow> rows,
                                    const QMap<QString, QPair<double, double>> &typed)
{
    for (TInvAdjustRow &row : rows) {
        if (typed.contains(row.Alias)) {
            row.Quantity = Currency::fromDouble(typed.value(row.Alias).first);
            row.Price = Currency::fromDouble(typed.value(row.Alias).second);
        }
    }
    return rows;
}

// Books shared by every test: bolt, nut and washer; a purchase on the 1st of 10 bolts valued 500
// and 4 washers valued 40; a sale of those 4 washers on Day; and a sale of 3 bolts the day after.
struct TBooks
{
    TBooks()
    {
        bolt = Item(QStringLiteral("A1"), QStringLiteral("볼트"), QStringLiteral("M8"),
                    QStringLiteral("아연"), 45);
        nut = Item(QStringLiteral("B1"), QStringLiteral("너트"), QString(), QString(), 70);
        washer = Item(QStringLiteral("C1"), QStringLiteral("와셔"), QStringLiteral("10"), QString(), 5);
        const int purchase = AddVoucher(20, QStringLiteral("2024-03-01"), 0, Currency());
        Movement(QStringLiteral("2024-03-01"), purchase, 1, bolt, 10, 0, 500);
        Movement(QStringLiteral("2024-03-01"), purchase, 2, washer, 4, 0, 40);
        // The same day's sale counts before the adjustment; the next day's does not.
        const int sale = AddVoucher(10, QStringLiteral("2024-03-05"), 0, Currency());
        Movement(QStringLiteral("2024-03-05"), sale, 1, washer, 0, 4, -40);
        const int later = AddVoucher(10, QStringLiteral("2024-03-06"), 0, Currency());
        Movement(QStringLiteral("2024-03-06"), later, 1, bolt, 0, 3, -150);
    }
    // Members are built before the constructor body runs, so the items and movements land in this
    // company.
    TTestCompany company;
    int bolt = 0, nut = 0, washer = 0;
};

} // namespace

class TestInvAdjust : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // Amount options are reset so stored amounts come out as whole units, as the expected
        // header amounts assume.
        AmountFPDigit = 0;
        AmountFraction = 0;
    }

    // Bolt moved (average 50), nut never moved (its purchase price), washer moved to stock 0 (price 0).
    void theGridOffersStockAndPrice()
    {
        TBooks books;
        QCOMPARE(Shown(LoadStockAdjustmentRows(Day, false)),
                 (QStringList{"A1 10 0 50 10", "B1 0 0 70 0", "C1 0 0 0 0"}));
        // With true only rows already stored on an adjustment come back, so a date with none gives
        // an empty list; ReadStockAdjustmentRemark then fails and leaves the remark untouched.
        QVERIFY(LoadStockAdjustmentRows(Day, true).isEmpty());
        QVERIFY(!StockAdjustmentExists(Day));
        QString remark = QStringLiteral("그대로");
        QVERIFY(!ReadStockAdjustmentRemark(Day, remark));
        QCOMPARE(remark, QStringLiteral("그대로"));
    }

    void twoItemsWriteTheirLinesAndHeader()
    {
        TBooks books;
        const QList<TInvAdjustRow> rows =
            WithQuantities(LoadStockAdjustmentRows(Day, false), {{"A1", {-2, 50}}, {"B1", {5, 70.5}}});
        QStringList visited;
        // The callback sees every grid row, the untouched C1 included, while the returned count is
        // of rows written: 2.
        QCOMPARE(SaveStockAdjustment(QDate(), Day, QStringLiteral("실사 '3월'"), rows,
                                     [&visited](const TInvAdjustRow &row) { visited << row.Alias; }),
                 2);
        QCOMPARE(visited, (QStringList{"A1", "B1", "C1"}));
        // Both changes go into quantity in with quantity out 0: the bolt's -2 with inout type 2,
        // the nut's +5 with 1. Values are -2 × 50 = -100 and 5 × 70.5 = 352.5, kept unrounded on
        // the lines.
        QCOMPARE(Lines(Day),
                 (QStringList{QStringLiteral("1 %1 조정/조정 -2 0 50 -100 2 0").arg(books.bolt),
                              QStringLiteral("2 %1 조정/조정 5 0 70.5 352.5 1 0").arg(books.nut)}));
        // The amount rounds each line by the options (no decimals): -100 + 353.
        QCOMPARE(Headers(), QStringList{QStringLiteral("2024-03-05|실사 '3월'|볼트 M8 아연 외 1 건|253")});

        // Opened again: the stock before leaves the adjustment out, its quantities and prices are shown.
        QCOMPARE(Shown(LoadStockAdjustmentRows(Day, false)),
                 (QStringList{"A1 10 -2 50 8", "B1 0 5 70.5 5", "C1 0 0 0 0"}));
        // With true, C1 is absent because it was never stored.
        QCOMPARE(Shown(LoadStockAdjustmentRows(Day, true)), (QStringList{"A1 10 -2 50 8", "B1 0 5 70.5 5"}));
        // The next day counts it, and that day's own sale of 3.
        QCOMPARE(Shown(LoadStockAdjustmentRows(Day.addDays(1), false)).first(),
                 QStringLiteral("A1 5 0 50 5"));
        QString remark;
        QVERIFY(ReadStockAdjustmentRemark(Day, remark));
        QCOMPARE(remark, QStringLiteral("실사 '3월'"));
    }

    void theSummaryNamesTheFirstAdjustedItem_data()
    {
        QTest::addColumn<QStringList>("adjusted");
        QTest::addColumn<QString>("summary");
        // The summary is built from the first adjusted item's name, spec and detail, skipping
        // empty texts, then the count of the others when there are more.
        QTest::newRow("one, all three texts") << QStringList{"A1"} << QStringLiteral("볼트 M8 아연");
        QTest::newRow("one, name only") << QStringList{"B1"} << QStringLiteral("너트");
        QTest::newRow("one, no detail") << QStringList{"C1"} << QStringLiteral("와셔 10");
        QTest::newRow("two") << QStringList{"B1", "C1"} << QStringLiteral("너트 외 1 건");
        QTest::newRow("three") << QStringList{"A1", "B1", "C1"} << QStringLiteral("볼트 M8 아연 외 2 건");
        QTest::newRow("none") << QStringList{} << QString();
    }

    void theSummaryNamesTheFirstAdjustedItem()
    {
        QFETCH(QStringList, adjusted);
        QFETCH(QString, summary);
        TBooks books;
        // Each listed alias gets quantity 1 at price 1; the other rows stay at 0 and count as not
        // adjusted.
        QMap<QString, QPair<double, double>> typed;
        for (const QString &alias : adjusted)
            typed.insert(alias, {1, 1});
        const QList<TInvAdjustRow> rows = WithQuantities(LoadStockAdjustmentRows(Day, false), typed);
        QCOMPARE(StockAdjustmentSummary(rows), summary);
        QCOMPARE(CountAdjustedRows(rows), int(adjusted.size()));
    }

    void nothingAdjustedWritesNothing()
    {
        TBooks books;
        SaveStockAdjustment(QDate(), Day, QStringLiteral("처음"),
                            WithQuantities(LoadStockAdjustmentRows(Day, false), {{"A1", {1, 50}}}));
        const QStringList lines = Lines(Day);
        const QStringList headers = Headers();
        // Opened for the date, every quantity cleared: the stored adjustment stays as it was.
        QList<TInvAdjustRow> cleared = LoadStockAdjustmentRows(Day, false);
        for (TInvAdjustRow &row : cleared)
            row.Quantity = Currency();
        // A save that adjusts nothing returns 0; it replaces no stored adjustment on the old date
        // and creates none on a new one.
        QCOMPARE(SaveStockAdjustment(Day, Day, QStringLiteral("지움"), cleared), 0);
        QCOMPARE(SaveStockAdjustment(QDate(), Day.addDays(2), QString(),
                                     LoadStockAdjustmentRows(Day.addDays(2), false)),
                 0);
        QCOMPARE(Lines(Day), lines);
        QCOMPARE(Headers(), headers);
    }

    void movingAndOverwritingReplaceWhatWasThere()
    {
        TBooks books;
        const QDate other = Day.addDays(-1);
        const QDate free = Day.addDays(-2);
        SaveStockAdjustment(QDate(), Day, QStringLiteral("5일"),
                            WithQuantities(LoadStockAdjustmentRows(Day, false), {{"A1", {1, 50}}}));
        SaveStockAdjustment(QDate(), other, QStringLiteral("4일"),
                            WithQuantities(LoadStockAdjustmentRows(other, false), {{"B1", {2, 70}}}));

        // The 5th moved onto the 4th (the user agreed): one adjustment left, on the 4th.
        SaveStockAdjustment(Day, other, QStringLiteral("옮김"),
                            WithQuantities(LoadStockAdjustmentRows(Day, false), {{"C1", {3, 5}}}));
        // Only the rows loaded for the 5th are written, the bolt at 1 plus the washer now at 3: 1
        // × 50 + 3 × 5 = 65. The nut line stored on the 4th is gone.
        QCOMPARE(Headers(), QStringList{QStringLiteral("2024-03-04|옮김|볼트 M8 아연 외 1 건|65")});
        QVERIFY(Lines(Day).isEmpty());
        QCOMPARE(Lines(other),
                 (QStringList{QStringLiteral("1 %1 조정/조정 1 0 50 50 1 0").arg(books.bolt),
                              QStringLiteral("3 %1 조정/조정 3 0 5 15 1 0").arg(books.washer)}));

        // Moved to a free date: nothing stays behind.
        SaveStockAdjustment(other, free, QStringLiteral("다시"),
                            WithQuantities(LoadStockAdjustmentRows(other, false), {{"A1", {-1, 50}}}));
        // Taken from the rows loaded on the 4th: -1 × 50 + 3 × 5 = -35.
        QCOMPARE(Headers(), QStringList{QStringLiteral("2024-03-03|다시|볼트 M8 아연 외 1 건|-35")});
        QVERIFY(Lines(other).isEmpty());
        QCOMPARE(Lines(free).size(), 2);
    }

    void deletingRemovesOnlyThatDate()
    {
        TBooks books;
        const QDate other = Day.addDays(1);
        SaveStockAdjustment(
            QDate(), Day, QString(),
            WithQuantities(LoadStockAdjustmentRows(Day, false), {{"A1", {1, 50}}, {"B1", {1, 70}}}));
        SaveStockAdjustment(QDate(), other, QString(),
                            WithQuantities(LoadStockAdjustmentRows(other, false), {{"A1", {1, 50}}}));
        const int movements = QueryInteger(QStringLiteral("select count(*) from inventorytrack"));
        // Day held two lines, so exactly two movements go, and the next day's single line stays.
        DeleteStockAdjustment(Day);
        QVERIFY(!StockAdjustmentExists(Day));
        QVERIFY(StockAdjustmentExists(other));
        QVERIFY(Lines(Day).isEmpty());
        QCOMPARE(Lines(other).size(), 1);
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from inventorytrack")), movements - 2);
    }

    void aFailureLeavesTheStoredAdjustment()
    {
        TBooks books;
        SaveStockAdjustment(QDate(), Day, QStringLiteral("처음"),
                            WithQuantities(LoadStockAdjustmentRows(Day, false), {{"A1", {1, 50}}}));
        const QStringList lines = Lines(Day);
        const QStringList headers = Headers();
        // Any insert into invadjust now aborts with the message 'disk full', so the save below
        // fails; afterwards the stored lines and header must read as before.
        ExecQuery(QStringLiteral("create trigger fail_header before insert on invadjust begin select "
                                 "raise(abort, 'disk full'); end"));
        bool failed = false;
        try {
            SaveStockAdjustment(Day, Day, QStringLiteral("바뀜"),
                                WithQuantities(LoadStockAdjustmentRows(Day, false), {{"B1", {4, 70}}}));
        } catch (const EDatabaseError &e) {
            failed = true;
            QVERIFY(e.Message().contains(QStringLiteral("disk full")));
        }
        QVERIFY(failed);
        QCOMPARE(Lines(Day), lines);
        QCOMPARE(Headers(), headers);
        ExecQuery(QStringLiteral("drop trigger fail_header"));
    }

    // A hundred million at a hundred million each was stored wrapped; now it, a bad date and a deleted item
    // are refused with nothing written, while the largest amount is stored to the unit.
    void faultsAreRefusedBeforeWriting_data()
    {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("price");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("deleteItem");
        QTest::addColumn<QString>("refusal");
        // 99999999999 × 1 fits and is stored exactly. One unit more, or 1e8 × 1e8 = 1e16, is
        // refused with the limit message.
        QTest::newRow("largest") << 99999999999.0 << 1.0 << Day << false << QString();
        QTest::newRow("one over") << 100000000000.0 << 1.0 << Day << false
                                  << "(A1)볼트 M8: 금액(수량×단가)의 한도";
        QTest::newRow("wrapped before") << 1e8 << 1e8 << Day << false << "금액(수량×단가)의 한도";
        QTest::newRow("invalid date")
            << 1.0 << 1.0 << QDate(2024, 2, 30) << false << "조정일자가 올바른 날짜가";
        QTest::newRow("item deleted") << 1.0 << 1.0 << Day << true << "상품 '볼트'";
    }
    void faultsAreRefusedBeforeWriting()
    {
        QFETCH(double, quantity);
        QFETCH(double, price);
        QFETCH(QDate, date);
        QFETCH(bool, deleteItem);
        QFETCH(QString, refusal);
        TBooks books;
        const QList<TInvAdjustRow> rows =
            WithQuantities(LoadStockAdjustmentRows(Day, false), {{"A1", {quantity, price}}});
        // The item is deleted after its row was loaded, so the row names an item that no longer
        // exists.
        if (deleteItem)
            ExecQuery(QStringLiteral("delete from item where pkid=%1").arg(books.bolt));
        if (refusal.isEmpty()) {
            QCOMPARE(SaveStockAdjustment(QDate(), date, QString(), rows), 1);
            QCOMPARE(Money(QStringLiteral("select amount from invadjust")), Currency(qint64(99999999999)));
            return;
        }
        // Every refusal arrives as an EDatabaseError whose message contains the expected text, and
        // in each case neither a line nor a header is written.
        try {
            SaveStockAdjustment(QDate(), date, QString(), rows);
            QFAIL("saved");
        } catch (const EDatabaseError &e) {
            QVERIFY2(e.Message().contains(refusal), qPrintable(e.Message()));
        }
        QVERIFY(Lines(Day).isEmpty());
        QVERIFY(Headers().isEmpty());
    }
};

QB_TEST_MAIN(TestInvAdjust)
#include "tst_invadjust.moc"
