#include "DamagedFile.h"
#include "Fixtures.h"
#include "LockHolder.h"
#include "TestSupport.h"
#include "TestValues.h"
#include "data/Controllers.h"
#include "data/Dbacc.h"
#include "inventory/services/AssemblyVoucher.h"
#include "inventory/services/InvAdjust.h"
#include "masters/services/OpeningMoney.h"
#include "masters/services/OpeningReceivables.h"
#include "masters/services/OpeningStock.h"
#include "masters/services/PriceAdjust.h"
#include "masters/services/UnitPrices.h"
#include "services/BLL.h"
#include "services/CalcStockValue.h"
#include "services/CompanyDatabase.h"
#include "services/KeptTables.h"
#include "services/MonthTotals.h"
#include "services/Options.h"
#include "services/ReportSnapshot.h"
#include "services/SchemaUpgrade.h"
#include "services/StockRun.h"
#include "vouchers/services/ReceiptPaymentVoucher.h"
#include "vouchers/services/SaleVoucherSave.h"

#include <QFile>
#include <QRegularExpression>
#include <QWidget>

#include <functional>
#include <memory>

using namespace Fixture;

namespace {

const QDate Day(2024, 3, 5);
const QString DayText = QStringLiteral("2024-03-05");
const QString RepairedText = QStringLiteral("다시 만들었습니다");

// The captions of the windows shown while it lives.
class TShownWindows : public QObject
{
public:
    TShownWindows() { qApp->installEventFilter(this); }
    ~TShownWindows() override { qApp->removeEventFilter(this); }
    QStringList Captions;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const auto *widget = qobject_cast<QWidget *>(watched);
        if (event->type() == QEvent::Show && widget && widget->isWindow())
            Captions << widget->windowTitle();
        return false;
    }
};

// The books every writer below works on: a customer with a salesman, an item A received 60 times over two
// months (so that its kept stock totals fill several blocks), an item B, a product P made of one A and one
// B, A's opening row, a cash opening, a latest price of A for the customer, and a sale of A waiting for
// its cost in the queue.
struct TBooks
{
    int Customer = 0;
    int Salesman = 0;
    int A = 0;
    int B = 0;
    int P = 0;
    qint64 OpeningOfA = 0;
    qint64 OpeningOfCustomer = 0;
    int WaitingIssue = 0;

    TBooks()
    {
        Customer = AddPartner(QStringLiteral("C001"), QStringLiteral("가나상사"));
        Salesman = AddEmployee(QStringLiteral("E01"), QStringLiteral("김영업"));
        A = AddItem(QStringLiteral("A"), QStringLiteral("사과"));
        B = AddItem(QStringLiteral("B"), QStringLiteral("배"));
        P = AddItem(QStringLiteral("P"), QStringLiteral("선물세트"));
        InsertRow(QStringLiteral("insert into itemasm (itemid, asmitemno, asmitemid, asmqty) values "
                                 "(:0:, 1, :1:, 1), (:0:, 2, :2:, 1)"),
                  {QString::number(P), QString::number(A), QString::number(B)});
        for (int i = 0; i < 60; ++i) {
            const QString date = QDate(2024, 1, 2).addDays(i).toString(Qt::ISODate);
            const int voucher = AddVoucher(20, date, 0, C(1000));
            AddLine(voucher, date, 1, A, QStringLiteral("매입"), QString(), C(10), C(100));
            AddLine(voucher, date, 2, B, QStringLiteral("매입"), QString(), C(10), C(50));
        }
        ExecQuery(QStringLiteral("update inventorytrack set stockvalue = quantityin * unitprice"));
        const int sale = AddVoucher(10, DayText, Customer, C(300));
        WaitingIssue = AddLine(sale, DayText, 1, A, QStringLiteral("매출"), LastPriceType, C(3), C(100));
        ExecQuery(SqlWithId(QStringLiteral("update inventorytrack set stockvaluestate = 1 where pkid = :id:"),
                            WaitingIssue));
        TPrcTableController::Upsert(A, Customer, LastPriceType, C(100), sale, 1, SKey(DayText, sale, 1));
        CreateMissingOpeningStock(QDate(2024, 1, 1));
        OpeningOfA = Value(SqlWithId(QStringLiteral("select pkid from inventorytrack where transactid = -1 "
                                                    "and itemid = :id:"),
                                     A))
                         .toLongLong();
        CreateMissingOpeningReceivables(QDate(2024, 1, 1));
        OpeningOfCustomer = Value(SqlWithId(QStringLiteral("select pkid from receivepay where "
                                                           "transactid = -1 and busipartid = :id:"),
                                            Customer))
                                .toLongLong();
        SaveOpeningCash(QStringLiteral("2024-01-01"), C(5000));
        // The kept totals as the rows give them, nothing left to refresh.
        KeptTables::Rebuild();
    }
};

// A writer's work, and the check that it was done.
struct TWriter
{
    std::function<void(const TBooks &)> Work;
    std::function<void(const TBooks &)> Check;
};

TSaleLine SaleLine(int itemId, double quantity, double unitPrice)
{
    TSaleLine line;
    line.SeqNo = line.ItemNo = 1;
    line.ItemId = itemId;
    line.SaleType = QStringLiteral("매출");
    SaleKindFactors(line.SaleType, line.StockFactor, line.PriceFactor);
    line.Quantity = C(quantity);
    line.QuantityOut = C(quantity);
    line.UnitPrice = C(unitPrice);
    LineAmounts(line.Quantity, line.UnitPrice, 1, C(10), line.SupplyPrice, line.Tax);
    line.State = lsNew;
    return line;
}

TWriter Writer(const QString &name)
{
    if (name == QStringLiteral("sale")) {
        return {[](const TBooks &b) {
                    TSaleHeader header;
                    header.Date = Day.addDays(1);
                    header.TaxRate = C(10);
                    header.CustomerId = b.Customer;
                    header.CustomerName = QStringLiteral("가나상사");
                    header.SalesmanId = b.Salesman;
                    TSaleLineSet lines;
                    lines.Append(SaleLine(b.A, 2, 300));
                    RecalcItemTotals(header, lines);
                    TPaymentLines payments(TPaymentWindow::Sale);
                    TPaymentRow cash = payments.NewRow(0, header.Date, b.Customer);
                    cash.TransactType = 201;
                    cash.Amount = C(660);
                    payments.Append(cash);
                    SaveSaleVoucher(header, lines, payments);
                    QVERIFY(header.Id > 0);
                },
                [](const TBooks &b) {
                    QCOMPARE(Count(QStringLiteral("transactlog where transacttype = 10")), 2);
                    QCOMPARE(Money(SqlWithId(QStringLiteral("select sum(quantityout) from inventorytrack "
                                                            "where itemid = :id: and invtype = '매출'"),
                                             b.A)),
                             C(5));
                    QCOMPARE(Money(QStringLiteral("select sum(amount) from payment where transacttype = 201 "
                                                  "and transactid > 0")),
                             C(660));
                }};
    }
    if (name == QStringLiteral("receipt")) {
        return {[](const TBooks &b) {
                    TReceivePayHeader header;
                    header.TransactType = ReceiptVoucherType;
                    header.Date = Day.addDays(2);
                    header.PartnerId = b.Customer;
                    header.PartnerName = QStringLiteral("가나상사");
                    TPaymentLines payments(ReceivePayWindow(ReceiptVoucherType));
                    TPaymentRow cash = payments.NewRow(0, header.Date, b.Customer);
                    cash.TransactType = 201;
                    cash.Amount = C(250);
                    payments.Append(cash);
                    SaveReceivePayVoucher(header, C(0), payments);
                    QVERIFY(header.Id > 0);
                },
                [](const TBooks &) {
                    QCOMPARE(Count(QStringLiteral("transactlog where transacttype = 30")), 1);
                    QCOMPARE(Money(QStringLiteral("select receivabled from receivepay where transactid = "
                                                  "(select pkid from transactlog where transacttype = 30)")),
                             C(250));
                }};
    }
    if (name == QStringLiteral("assembly")) {
        return {[](const TBooks &b) {
                    TAssemblyVoucher voucher;
                    voucher.Entered = Day.addDays(1);
                    voucher.Lines.append({1, b.P, QStringLiteral("선물세트"), {}, {}, {}, C(4)});
                    QVERIFY(SaveAssemblyVoucher(voucher) > Currency());
                },
                [](const TBooks &b) {
                    QCOMPARE(Count(QStringLiteral("transactlog where transacttype = 70")), 1);
                    QCOMPARE(Money(SqlWithId(QStringLiteral("select sum(quantityin) from inventorytrack "
                                                            "where itemid = :id:"),
                                             b.P)),
                             C(4));
                    QCOMPARE(Money(QStringLiteral("select sum(stockvalue) from inventorytrack where "
                                                  "invtype = '조립'")),
                             C(0));
                }};
    }
    if (name == QStringLiteral("stock adjustment")) {
        return {[](const TBooks &b) {
                    TInvAdjustRow row;
                    row.ItemId = b.A;
                    row.ItemName = QStringLiteral("사과");
                    row.Quantity = C(-7);
                    row.Price = C(100);
                    QCOMPARE(SaveStockAdjustment({}, Day.addDays(1), QStringLiteral("실사"), {row}), 1);
                },
                [](const TBooks &b) {
                    QCOMPARE(Count(QStringLiteral("invadjust")), 1);
                    QCOMPARE(Money(SqlWithId(QStringLiteral("select quantityin from inventorytrack where "
                                                            "transactid = 2147483647 and itemid = :id:"),
                                             b.A)),
                             C(-7));
                }};
    }
    if (name == QStringLiteral("opening stock")) {
        return {[](const TBooks &b) {
                    PostOpeningStock(b.OpeningOfA, QStringLiteral("2024-01-01"), C(12), C(90));
                },
                [](const TBooks &b) {
                    QCOMPARE(
                        Money(SqlWithId(QStringLiteral("select stockvalue from inventorytrack where pkid = "
                                                       ":id:"),
                                        b.OpeningOfA)),
                        C(1080));
                }};
    }
    if (name == QStringLiteral("opening receivable")) {
        return {
            [](const TBooks &b) {
                PostOpeningReceivable(b.OpeningOfCustomer, QStringLiteral("2024-01-01"), C(70000), C(0));
            },
            [](const TBooks &b) {
                QCOMPARE(
                    Money(SqlWithId(QStringLiteral("select receivablec from receivepay where pkid = :id:"),
                                    b.OpeningOfCustomer)),
                    C(70000));
                QCOMPARE(
                    Money(SqlWithId(QStringLiteral("select totalcredit from busipart where pkid = :id:"),
                                    b.Customer)),
                    Money(SqlWithId(QStringLiteral("select sum(receivablec - receivabled) from receivepay "
                                                   "where busipartid = :id:"),
                                    b.Customer)));
            }};
    }
    if (name == QStringLiteral("opening cash")) {
        return {[](const TBooks &) { SaveOpeningCash(QStringLiteral("2024-01-01"), C(8000)); },
                [](const TBooks &) { QCOMPARE(ReadOpeningCash().Amount, C(8000)); }};
    }
    if (name == QStringLiteral("price adjustment")) {
        return {[](const TBooks &) { QCOMPARE(AdjustLastPrices(C(110), {}, Day), 1); },
                [](const TBooks &b) {
                    QCOMPARE(Money(QStringLiteral(
                                       "select price from prctable where itemid = %1 and busipartid = %2")
                                       .arg(b.A)
                                       .arg(b.Customer)),
                             C(110));
                }};
    }
    // The background costing: the queued sale of A valued at its first-in first-out cost.
    return {[](const TBooks &b) {
                TCalcStockValue &queue = CalcStockValue();
                queue.AddJob({b.WaitingIssue, b.A, Day, 0, 1, C(0), C(3), QString()});
                for (int guard = 0; guard < 10 && queue.Queued(b.WaitingIssue); ++guard)
                    queue.ProcessJob();
                QVERIFY(!queue.Queued(b.WaitingIssue));
            },
            [](const TBooks &b) {
                QCOMPARE(
                    Value(SqlWithId(QStringLiteral("select stockvaluestate from inventorytrack where pkid "
                                                   "= :id:"),
                                    b.WaitingIssue))
                        .toInt(),
                    0);
                QCOMPARE(
                    Money(SqlWithId(QStringLiteral("select stockvalue from inventorytrack where pkid = :id:"),
                                    b.WaitingIssue)),
                    C(-300));
            }};
}

// Each partner's receivable and payable as the voucher windows read them, against its rows summed in
// whole 1/10000; and its stored totals.
void ExpectPartnersAsTheirRows()
{
    const auto q = OpenDataSet(QStringLiteral(
        "select pkid, totalcredit, totaldebt, (select coalesce(sum(cast(round(receivablec * 10000) as "
        "integer) - cast(round(receivabled * 10000) as integer)), 0) from receivepay where busipartid = "
        "busipart.pkid), (select coalesce(sum(cast(round(debtd * 10000) as integer) - cast(round(debtc * "
        "10000) as integer)), 0) from receivepay where busipartid = busipart.pkid) from busipart"));
    while (NextRow(*q)) {
        const int partner = q->value(0).toInt();
        const Currency credit = Currency::fromRaw(q->value(3).toLongLong());
        const Currency debt = Currency::fromRaw(q->value(4).toLongLong());
        QCOMPARE(TdmBLL().PartnerReceivable(partner), credit);
        QCOMPARE(TdmBLL().PartnerDebt(partner), debt);
        QCOMPARE(Currency::fromVariant(q->value(1)), credit);
        QCOMPARE(Currency::fromVariant(q->value(2)), debt);
    }
}

// The kept totals as the rows give them.
void ExpectKeptTotalsAsTheRows()
{
    const QStringList differences = KeptTables::Verify();
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QLatin1Char('\n'))));
}

// The repair's window was shown and the user told once that the kept totals were made again, in Korean,
// naming what each of `named` says.
void ExpectRepairedOnce(const TScriptedResponder &responder, const TShownWindows &windows,
                        const QStringList &named = {})
{
    QVERIFY2(windows.Captions.contains(QStringLiteral("집계 자료 복구")),
             qPrintable(windows.Captions.join(QLatin1Char(','))));
    QCOMPARE(responder.Asked.size(), 1);
    const QString told = responder.Asked.first().text;
    QVERIFY2(told.contains(RepairedText) && !told.contains(QStringLiteral("no such")), qPrintable(told));
    for (const QString &name : named)
        QVERIFY2(told.contains(name), qPrintable(told));
}

// The next open of the company finds its kept tables whole: no repair window, nothing more told.
void ExpectQuietReopen(const QString &folder, TShownWindows &windows, const TScriptedResponder &responder)
{
    const qsizetype told = responder.Asked.size();
    windows.Captions.clear();
    CloseDbConnection();
    Connect(folder);
    QVERIFY(!windows.Captions.contains(QStringLiteral("집계 자료 복구")));
    QCOMPARE(responder.Asked.size(), told);
}

// What another copy of the program runs to make the kept objects that are missing, as its repair does.
QString MakingMissing()
{
    const QRegularExpression created(QStringLiteral("^CREATE \\w+ (\\w+)"));
    const QStringList missing = KeptTables::MissingObjects();
    QString script;
    for (const QString &sql : KeptTables::Statements()) {
        if (missing.contains(created.match(sql).captured(1)))
            script += sql + QLatin1Char('\n');
    }
    return script;
}

// A kept table and a kept trigger taken away.
void AddMissingObjectCases()
{
    QTest::addColumn<QString>("drop");
    QTest::newRow("a table") << QStringLiteral("drop table stockrundirty");
    QTest::newRow("a trigger") << QStringLiteral("drop trigger tr_receivepay_month_insert");
}

QString IntegrityCheck()
{
    QStringList lines;
    const auto q = OpenDataSet(QStringLiteral("pragma integrity_check"));
    while (NextRow(*q))
        lines << q->value(0).toString();
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// Every writer heals a damaged kept table by itself, called without a window: the save, assembly, stock
// adjustment, opening balance, price adjustment and background costing services meet the damage, the kept
// tables are rebuilt from the rows under the repair's progress window, the user is told once, and the work
// is done once, with every kept total then that of the rows.
class TestWritersHeal : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        AmountFraction = AmountFPDigit = 0;
        StockValuation = 0;
    }
    // The queue outlives the test companies: what one left must not be valued in the next.
    void cleanup() { CalcStockValue().DropJobs(CalcStockValue().QueuedIds()); }

    void writerRebuildsDamagedKeptTable_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QString>("table");
        const QList<std::pair<const char *, QStringList>> cases = {
            {"sale",
             {"stockrun", "stockblock", "stockrundirty", "stockmonth", "salemonth", "receivepaymonth",
              "partnermonth", "partnertotal", "salesmanmonth", "employeetotal", "paymentmonth",
              "paymenttotal"}},
            {"assembly", {"stockrun", "stockblock", "stockrundirty", "stockmonth"}},
            {"stock adjustment", {"stockrun", "stockblock", "stockrundirty", "stockmonth"}},
            {"opening stock", {"stockrun", "stockblock", "stockmonth"}},
            {"opening receivable", {"receivepaymonth", "partnermonth", "partnertotal"}},
            {"opening cash", {"paymentmonth", "paymenttotal"}},
            {"price adjustment", {"stockrundirty"}},
            {"background costing", {"stockrun", "stockblock", "stockrundirty", "stockmonth"}},
        };
        for (const auto &[writer, tables] : cases) {
            for (const QString &table : tables) {
                QTest::addRow("%s, %s", writer, qPrintable(table)) << QString::fromLatin1(writer) << table;
            }
        }
    }
    void writerRebuildsDamagedKeptTable()
    {
        QFETCH(QString, writer);
        QFETCH(QString, table);
        TTestCompany company;
        const TBooks books;
        const TWriter w = Writer(writer);
        QVERIFY(DamageRootPage(company.DatabaseFile(), table));

        TScriptedResponder responder;
        TShownWindows windows;
        w.Work(books);
        if (QTest::currentTestFailed())
            return;
        // The write kept the stock totals it moved: counted before anything else reads or writes them.
        QCOMPARE(Count(QStringLiteral("stockrundirty")), 0);

        ExpectRepairedOnce(responder, windows);
        w.Check(books);
        ExpectKeptTotalsAsTheRows();
        // The repair gave the damaged pages back to the file.
        QCOMPARE(IntegrityCheck(), QStringLiteral("ok"));
        QVERIFY(Value(QStringLiteral("select keptrepair from [ver]")).toString().isEmpty());
    }

    // The schema upgrade is a write too: its last step rebuilds the kept totals, which a damaged one would
    // stop at every open.
    void upgradeRebuildsDamagedKeptTable()
    {
        TTestCompany company;
        const TBooks books;
        ExecQuery(QStringLiteral("update [ver] set dbversion = '4.0.14.143'"));
        QVERIFY(DamageRootPage(company.DatabaseFile(), QStringLiteral("stockblock")));

        TScriptedResponder responder;
        QVERIFY(UpgradeSchema(company.Folder()));
        QCOMPARE(responder.Asked.size(), 1);
        QVERIFY(responder.Asked.first().text.contains(RepairedText));
        QCOMPARE(Value(QStringLiteral("select dbversion from [ver]")).toString(), ProgramSchemaLevel());
        QVERIFY(KeptTables::Verify().isEmpty());
        QCOMPARE(IntegrityCheck(), QStringLiteral("ok"));
    }

    // Kept tables emptied or cut short past the program (by hand, by an outside tool) are found at the
    // open of the books and rebuilt from the rows under the repair's window, the user told once; the next
    // open finds them whole and says nothing.
    void shortKeptTablesRebuiltAtOpen_data()
    {
        QTest::addColumn<QString>("cut");
        QTest::addColumn<QString>("told"); // the totals the user is told of
        const QString stock = QStringLiteral("재고 합계");
        QTest::newRow("stock blocks and runs emptied")
            << QStringLiteral("delete from stockrun; delete from stockblock") << stock;
        QTest::newRow("stock runs emptied") << QStringLiteral("delete from stockrun") << stock;
        QTest::newRow("one item's stock totals deleted")
            << QStringLiteral(
                   "delete from stockrun where itemid = %A; delete from stockblock where itemid = %A")
            << stock;
        QTest::newRow("stockmonth emptied")
            << QStringLiteral("delete from stockmonth") << QStringLiteral("월별 합계");
        QTest::newRow("salemonth emptied")
            << QStringLiteral("delete from salemonth") << QStringLiteral("월별 합계");
        QTest::newRow("a month of partnermonth deleted")
            << QStringLiteral("delete from partnermonth where month = '2024-03'")
            << QStringLiteral("거래처 잔액");
        QTest::newRow("partnertotal emptied")
            << QStringLiteral("delete from partnertotal") << QStringLiteral("(거래처 잔액)");
    }
    void shortKeptTablesRebuiltAtOpen()
    {
        QFETCH(QString, cut);
        QFETCH(QString, told);
        TTestCompany company;
        const TBooks books;
        Writer(QStringLiteral("sale")).Work(books);
        // Left partly unpaid: a receivable in the sale's month.
        ExecQuery(QStringLiteral("update receivepay set receivablec = receivablec + 1000 where transactid = "
                                 "(select max(pkid) from transactlog where transacttype = 10)"));
        QVERIFY(KeptTables::Verify().isEmpty());
        const TStockAtDate stock = TStockRun().Stock(books.A);
        for (const QString &sql : cut.split(QLatin1Char(';')))
            ExecQuery(QString(sql).replace(QStringLiteral("%A"), QString::number(books.A)));
        QVERIFY(!KeptTables::Verify().isEmpty());
        CloseDbConnection();

        TScriptedResponder responder;
        TShownWindows windows;
        Connect(company.Folder());
        ExpectRepairedOnce(responder, windows, {told});
        ExpectKeptTotalsAsTheRows();
        QCOMPARE(TStockRun().Stock(books.A), stock);
        ExpectQuietReopen(company.Folder(), windows, responder);
    }

    // A kept table, index or trigger taken away past the program (an outside tool) is made again at the
    // open, under the repair's window, the user told what was made again, and the kept tables rebuilt from
    // the rows (a total the missing trigger left behind among them); the writers then save as ever, and the
    // next open says nothing.
    void missingKeptObjectMadeAgainAtOpen_data()
    {
        QTest::addColumn<QString>("drop");
        QTest::addColumn<QString>("kind");
        QTest::newRow("partnertotal")
            << QStringLiteral("drop table partnertotal") << QStringLiteral("거래처 잔액");
        QTest::newRow("partnermonth")
            << QStringLiteral("drop table partnermonth") << QStringLiteral("거래처 잔액");
        QTest::newRow("stockblock") << QStringLiteral("drop table stockblock") << QStringLiteral("재고 합계");
        QTest::newRow("a trigger on receivepay")
            << QStringLiteral("drop trigger tr_receivepay_month_insert") << QStringLiteral("거래처 잔액");
        QTest::newRow("an index") << QStringLiteral("drop index ix_partnermonth_month")
                                  << QStringLiteral("거래처 잔액");
    }
    void missingKeptObjectMadeAgainAtOpen()
    {
        QFETCH(QString, drop);
        QFETCH(QString, kind);
        TTestCompany company;
        const TBooks books;
        const QStringList template_ =
            Fixture::Rows(QStringLiteral("select type, name, sql from sqlite_master order by name"));
        const QString object = drop.section(QLatin1Char(' '), 2);
        ExecQuery(drop);
        // A table goes with its indexes and triggers.
        QVERIFY(KeptTables::MissingObjects().contains(object));
        // Written while a trigger is away: its totals stay behind (no table can be written whose triggers
        // name one that is away).
        if (!drop.contains(QStringLiteral(" table ")))
            AddReceivePay(77, DayText, books.Customer, C(1234.5678), {});
        CloseDbConnection();

        TScriptedResponder responder;
        TShownWindows windows;
        Connect(company.Folder());
        ExpectRepairedOnce(responder, windows, {object, kind});
        QCOMPARE(Fixture::Rows(QStringLiteral("select type, name, sql from sqlite_master order by name")),
                 template_);
        QVERIFY(KeptTables::Verify().isEmpty());

        for (const char *writer : {"sale", "receipt", "opening receivable"}) {
            const TWriter w = Writer(QString::fromLatin1(writer));
            w.Work(books);
            w.Check(books);
        }
        QCOMPARE(responder.Asked.size(), 1);
        ExpectKeptTotalsAsTheRows();
        ExpectPartnersAsTheirRows();
        ExpectQuietReopen(company.Folder(), windows, responder);
    }

    // A writer that meets a kept table, index or trigger taken away while the books are open makes it
    // again as it repairs a damaged page: the kept tables rebuilt under the repair's window, the user told
    // once, the work saved once, every balance that of the rows.
    void writerMakesMissingKeptObjectAgain_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QString>("drop");
        const QList<std::pair<const char *, const char *>> cases = {
            {"sale", "drop table partnertotal"},
            {"sale", "drop table stockrundirty"},
            {"sale", "drop trigger tr_receivepay_month_insert"},
            {"receipt", "drop table partnermonth"},
            {"receipt", "drop trigger tr_partnertotal_update"},
            {"opening receivable", "drop table partnertotal"},
            {"opening receivable", "drop trigger tr_receivepay_month_update"},
        };
        for (const auto &[writer, drop] : cases)
            QTest::addRow("%s, %s", writer, drop) << QString::fromLatin1(writer) << QString::fromLatin1(drop);
    }
    void writerMakesMissingKeptObjectAgain()
    {
        QFETCH(QString, writer);
        QFETCH(QString, drop);
        TTestCompany company;
        const TBooks books;
        const TWriter w = Writer(writer);
        ExecQuery(drop);

        TScriptedResponder responder;
        TShownWindows windows;
        w.Work(books);
        if (QTest::currentTestFailed())
            return;
        ExpectRepairedOnce(responder, windows, {drop.section(QLatin1Char(' '), 2)});
        QVERIFY(KeptTables::MissingObjects().isEmpty());
        w.Check(books);
        ExpectKeptTotalsAsTheRows();
        ExpectPartnersAsTheirRows();
    }

    // A save that waited for another copy's repair of what is missing finds it made once it holds the write
    // lock: nothing is rebuilt again, nothing told, and the work is saved once.
    void writerFindsMissingMadeByAnotherCopy_data() { AddMissingObjectCases(); }
    void writerFindsMissingMadeByAnotherCopy()
    {
        QFETCH(QString, drop);
        TTestCompany company;
        const TBooks books;
        const TWriter w = Writer(QStringLiteral("receipt"));
        ExecQuery(drop);
        CloseDbConnection();
        const TShortBusyWait shortWait(2000);
        OpenDbConnection(company.DatabaseFile());

        TScriptedResponder responder;
        TShownWindows windows;
        {
            // Another copy that makes them while it holds the write lock: past the save's first wait, at
            // the beginning of its second.
            const QString making = MakingMissing();
            QVERIFY(!making.isEmpty());
            TLockHolder other(company.DatabaseFile(), making);
            QVERIFY(other.Held);
            other.ReleaseWhenWaitedFor(2);
            w.Work(books);
            QCOMPARE(other.WaitedFor, 2);
        }
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(!windows.Captions.contains(QStringLiteral("집계 자료 복구")),
                 qPrintable(windows.Captions.join(QLatin1Char(','))));
        QCOMPARE(responder.Asked.size(), 0);
        QVERIFY(KeptTables::MissingObjects().isEmpty());
        w.Check(books);
        ExpectKeptTotalsAsTheRows();
        ExpectPartnersAsTheirRows();
    }

    // Of two copies opening books that lack a kept object at once, the one that waits finds it made by the
    // other, however long that took, and says nothing.
    void copyOpeningWhileAnotherMakesMissing_data() { AddMissingObjectCases(); }
    void copyOpeningWhileAnotherMakesMissing()
    {
        QFETCH(QString, drop);
        TTestCompany company;
        const TBooks books;
        ExecQuery(QStringLiteral("update [ver] set dbkey = '0123456789abcdef0123456789abcdef'"));
        ExecQuery(drop);

        TScriptedResponder responder;
        TShownWindows windows;
        {
            const TShortBusyWait shortWait;
            // Another copy that makes them while it holds the write lock, past two of the open's waits.
            const QString making = MakingMissing();
            QVERIFY(!making.isEmpty());
            TLockHolder other(company.DatabaseFile(), making);
            QVERIFY(other.Held);
            other.ReleaseWhenWaitedFor(3);
            CloseDbConnection();
            Connect(company.Folder());
            QCOMPARE(other.WaitedFor, 3);
        }
        QVERIFY2(!windows.Captions.contains(QStringLiteral("집계 자료 복구")),
                 qPrintable(windows.Captions.join(QLatin1Char(','))));
        QCOMPARE(responder.Asked.size(), 0);
        QVERIFY(KeptTables::MissingObjects().isEmpty());
        ExpectKeptTotalsAsTheRows();
        const TWriter w = Writer(QStringLiteral("receipt"));
        w.Work(books);
        w.Check(books);
        QCOMPARE(responder.Asked.size(), 0);
        ExpectPartnersAsTheirRows();
    }

    // Books that cannot be written keep what is missing: the open says in Korean that it cannot be made
    // again, and a report that reads it fails in Korean, never with SQLite's words.
    void missingKeptTableOfReadOnlyBooks()
    {
        TTestCompany company;
        const TBooks books;
        ExecQuery(QStringLiteral("drop table partnertotal"));
        CloseDbConnection();
        const QFile::Permissions writable = QFile::permissions(company.DatabaseFile());
        QVERIFY(QFile::setPermissions(company.DatabaseFile(), QFile::ReadOwner | QFile::ReadUser));

        TScriptedResponder responder;
        TShownWindows windows;
        Connect(company.Folder());
        QVERIFY(DbReadOnly());
        QVERIFY(!windows.Captions.contains(QStringLiteral("집계 자료 복구")));
        QCOMPARE(responder.Asked.size(), 2); // opened read-only, and what is missing
        QVERIFY2(responder.Asked.last().text.contains(QStringLiteral("다시 만들 수 없")) &&
                     responder.Asked.last().text.contains(QStringLiteral("partnertotal")),
                 qPrintable(responder.Asked.last().text));
        for (const bool throughTheReports : {true, false}) {
            try {
                if (throughTheReports)
                    BuildReportInSnapshot(
                        [&] { NextRow(*OpenDataSet(MonthTotals::PartnerBalancesSql(DayText, true))); });
                else
                    TdmBLL().PartnerReceivable(books.Customer);
                QFAIL("read a table that is not there");
            } catch (const EDatabaseError &e) {
                QVERIFY2(!e.Message().contains(QStringLiteral("no such")) &&
                             e.Message().contains(QStringLiteral("partnertotal")),
                         qPrintable(e.Message()));
            }
        }
        QVERIFY(!KeptTables::MissingObjects().isEmpty());
        CloseDbConnection();
        QVERIFY(QFile::setPermissions(company.DatabaseFile(), writable));
    }

    // Each month totals table is found short when it lacks a month of its rows, whether emptied or cut by
    // a month, also where the month's totals come to nothing (a sale paid in full); and none is while
    // whole.
    void everyMonthTableMissingAMonthIsFound()
    {
        TTestCompany company;
        const TBooks books;
        // Rows for every kept table: a sale with its receivable, salesman and cash rows, an expense line
        // and another receivable.
        Writer(QStringLiteral("sale")).Work(books);
        ExecQuery(
            QStringLiteral("insert into inout (transactid, transactdate, inoutaccountid, amount) values "
                           "(0, '2024-03-07', 1, 500)"));
        ExecQuery(
            QStringLiteral("insert into receivepay2 (transactid, transactdate, accname, acctype, dr, cr, "
                           "reftype, refid) values (0, '2024-03-07', '미수금', 1, 100, 0, 0, 0)"));
        QCOMPARE(MonthTotals::MissingMonths(), QStringList());
        const QStringList tables = {QStringLiteral("receivepaymonth"), QStringLiteral("receivepay2month"),
                                    QStringLiteral("paymentmonth"),    QStringLiteral("paymenttotal"),
                                    QStringLiteral("inoutmonth"),      QStringLiteral("stockmonth"),
                                    QStringLiteral("salemonth"),       QStringLiteral("partnermonth"),
                                    QStringLiteral("partnertotal"),    QStringLiteral("salesmanmonth"),
                                    QStringLiteral("salesmantotal"),   QStringLiteral("employeemonth"),
                                    QStringLiteral("employeetotal")};
        for (const QString &table : tables) {
            const bool byMonth = table.endsWith(QStringLiteral("month"));
            for (const QString &where : {QString(), QStringLiteral(" where month = '2024-03'")}) {
                if (!byMonth && !where.isEmpty())
                    continue;
                TTransaction cut; // never committed
                QVERIFY(QueryInteger(QStringLiteral("select count(*) from %1%2").arg(table, where)) > 0);
                ExecQuery(QStringLiteral("delete from %1%2").arg(table, where));
                QCOMPARE(MonthTotals::MissingMonths(), QStringList{table});
            }
        }
        QCOMPARE(MonthTotals::MissingMonths(), QStringList());
    }

    // Whole kept tables, with keys others left and a new item whose every movement another tool wrote
    // (which the catch-up computes): the open rebuilds nothing and says nothing. Books that cannot be
    // written are not touched, their kept tables short or not.
    void wholeKeptTablesOpenAsTheyAre()
    {
        TTestCompany company;
        const TBooks books;
        const int newItem = AddItem(QStringLiteral("N"), QStringLiteral("새 품목"));
        for (int i = 0; i < 5; ++i) {
            const QString date = QDate(2024, 2, 1).addDays(i).toString(Qt::ISODate);
            ExecQuery(
                QStringLiteral("insert into inventorytrack (transactdate, transactid, itemno, itemid, "
                               "quantityin, inouttype, stockvalue, skey) values ('%1', %2, 1, %3, 1, 1, "
                               "100, '%4')")
                    .arg(date)
                    .arg(900 + i)
                    .arg(newItem)
                    .arg(SKey(date, 900 + i, 1)));
        }
        ExecQuery(SqlWithId(
            QStringLiteral("update inventorytrack set stockvalue = stockvalue + 1 where pkid = :id:"),
            books.OpeningOfA));
        const int keys = Count(QStringLiteral("stockrundirty"));
        QVERIFY(keys >= 6);
        CloseDbConnection();

        TScriptedResponder responder;
        TShownWindows windows;
        Connect(company.Folder());
        QVERIFY(!windows.Captions.contains(QStringLiteral("집계 자료 복구")));
        QCOMPARE(responder.Asked.size(), 0);
        QCOMPARE(Count(QStringLiteral("stockrundirty")), keys);

        ExecQuery(QStringLiteral("delete from stockmonth"));
        CloseDbConnection();
        const QFile::Permissions writable = QFile::permissions(company.DatabaseFile());
        QVERIFY(QFile::setPermissions(company.DatabaseFile(), QFile::ReadOwner | QFile::ReadUser));
        Connect(company.Folder());
        QVERIFY(DbReadOnly());
        QVERIFY(!windows.Captions.contains(QStringLiteral("집계 자료 복구")));
        QCOMPARE(Count(QStringLiteral("stockmonth")), 0);
        CloseDbConnection();
        QVERIFY(QFile::setPermissions(company.DatabaseFile(), writable));
    }

    // A repair whose rebuild committed but whose vacuum never ran (the program killed in between) leaves
    // pages that belong to nobody; the next open of the company finishes it.
    void unfinishedRepairIsFinishedAtOpen()
    {
        TTestCompany company;
        const TBooks books;
        QVERIFY(DamageRootPage(company.DatabaseFile(), QStringLiteral("stockrun")));
        KeptTables::Rebuild({QStringLiteral("stockrun")});
        QVERIFY(IntegrityCheck().contains(QStringLiteral("never used")));
        CloseDbConnection();

        TScriptedResponder responder;
        TShownWindows windows;
        Connect(company.Folder());
        QCOMPARE(IntegrityCheck(), QStringLiteral("ok"));
        QVERIFY(Value(QStringLiteral("select keptrepair from [ver]")).toString().isEmpty());
        QVERIFY(windows.Captions.contains(QStringLiteral("집계 자료 복구")));
        QCOMPARE(responder.Asked.size(), 0);
        QVERIFY(KeptTables::Verify().isEmpty());

        // Finished once: the open after it has nothing to do.
        windows.Captions.clear();
        CloseDbConnection();
        Connect(company.Folder());
        QVERIFY(!windows.Captions.contains(QStringLiteral("집계 자료 복구")));
    }
};

QB_TEST_MAIN(TestWritersHeal)
#include "tst_writersheal.moc"
