#include "../StockReportBooks.h"
#include "KeptStockChecks.h"
#include "LockHolder.h"
#include "TestSupport.h"
#include "data/Dbacc.h"
#include "inventory/services/InvAdjust.h"
#include "inventory/services/InventorySummary.h"
#include "inventory/services/InventoryTrack2.h"
#include "inventory/services/StockReports.h"
#include "ledgers/services/OverallSummary.h"
#include "masters/services/CompanyDataFile.h"
#include "masters/services/MasterList.h"
#include "masters/services/PeriodCloseRun.h"
#include "masters/services/RecordSet.h"
#include "masters/services/WizardLog.h"
#include "services/BLL.h"
#include "services/CalcStockValue.h"
#include "services/CompanyDatabase.h"
#include "services/KeptTables.h"
#include "services/Options.h"
#include "services/QuickSearch.h"
#include "services/StockRun.h"
#include "vouchers/services/PurchaseVoucherSave.h"
#include "vouchers/services/SaleVoucherSave.h"
#include "windows/CompanySwitch.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <functional>

using namespace Fixture;
using namespace StockBooks;

// Every reader of the kept stock totals (the stock reports, the quick search, the item facts, the stock
// values and the period closing) gives the figures a rebuild of the totals gives, and writes nothing, also
// while another copy of the program holds the write lock and on a company opened read-only with keys
// written since the totals were brought up to date.

namespace {

const QString CloseDate = QStringLiteral("2024-03-31");

struct TPeriod
{
    QDate From;
    QDate To;
};
// Across the back-dated purchase, the closing month with the last purchase, and a whole year.
const QList<TPeriod> Periods = {{QDate(2023, 2, 1), QDate(2023, 6, 30)},
                                {QDate(2024, 3, 1), QDate(2024, 3, 31)},
                                {QDate(2024, 1, 1), QDate(2024, 12, 31)}};

TPurchaseLine PurchaseLine(int itemId, int itemNo, int quantity, int unitPrice)
{
    TPurchaseLine line;
    line.SeqNo = itemNo;
    line.ItemNo = itemNo;
    line.ItemId = itemId;
    line.Quantity = Currency(quantity);
    line.UnitPrice = Currency(unitPrice);
    SetPurchaseLineFigures(line, TPurchaseTypeFactors(), 3, Currency(10));
    line.State = lsNew;
    return line;
}

struct TPurchase
{
    TPurchaseHeader header;
    TPurchaseLineSet lines;
    TPaymentLines payments{TPaymentWindow::Purchase};
};

void Save(TPurchase &v)
{
    RecalcItemTotals(v.header, v.lines);
    SavePurchaseVoucher(v.header, v.lines, v.payments);
}

QStringList DirtyKeys()
{
    return Rows(QStringLiteral("select itemid, skey from stockrundirty order by itemid, skey"));
}

// Writes of the movements that only the triggers follow, as another tool or an older copy of the program
// makes them: their keys stay written and no save brings the item's totals up to date. %1 is the first
// item's key, %2 the second's, and so on.
struct TRawWrite
{
    const char *What;
    const char *Sql;
};
const TRawWrite RawWrites[] = {
    {"a receipt back-dated into the first item's early blocks",
     "insert into inventorytrack (transactdate, transactid, itemno, itemid, invtype, invtype2, quantityin, "
     "quantityout, inouttype, unitprice, supplyprice, tax, stockvalue, stockvaluestate, skey) values "
     "('2023-02-05', -1, 7, %1, '이월', '이월', 6, 0, 1, 101, 0, 0, 606, 0, "
     "'2023-02-0521474836462147483654')"},
    {"an issue of the first item in the middle of its history taken larger",
     "update inventorytrack set quantityout = quantityout + 2, stockvalue = stockvalue - 196.5 where pkid = "
     "(select pkid from inventorytrack where itemid = %1 and quantityout > 0 order by skey limit 1 offset "
     "60)"},
    {"a receipt of the second item deleted",
     "delete from inventorytrack where pkid = (select pkid from inventorytrack where itemid = %2 and "
     "quantityin > 0 order by skey limit 1 offset 3)"},
    {"a movement of the second item moved to another day",
     "update inventorytrack set transactdate = '2023-03-01', skey = '2023-03-01' || substr(skey, 11) where "
     "pkid = (select pkid from inventorytrack where itemid = %2 and transactdate > '2023-06-30' order by "
     "skey limit 1)"},
    {"a stock adjustment of the fourth item in the closing month",
     "insert into inventorytrack (transactdate, transactid, itemno, itemid, invtype, invtype2, quantityin, "
     "quantityout, inouttype, unitprice, supplyprice, tax, stockvalue, stockvaluestate, skey) values "
     "('2024-03-20', 2147483647, 1, %4, '조정', '조정', 0, 1, 3, 50, 0, 0, -50, 0, "
     "'2024-03-2042949672942147483648')"},
    {"a receipt of the second item without a key or a date, as an older file may hold one",
     "insert into inventorytrack (transactdate, transactid, itemno, itemid, invtype, invtype2, quantityin, "
     "quantityout, inouttype, unitprice, supplyprice, tax, stockvalue, stockvaluestate, skey) values "
     "(null, -1, 9, %2, '이월', '이월', 2.5, 0, 1, 40, 0, 0, 100, 0, null)"},
    {"the fourth item's back-dated purchase dated after the closing by another tool, its key left",
     "update inventorytrack set transactdate = '2024-04-05', stockvalue = stockvalue where itemid = %4 and "
     "transactdate = '2023-02-03'"},
};

// Books whose history the kept totals hold, then vouchers saved through the services after them (each
// brings its items' totals up to date): a purchase back-dated before most of the history (also of an item
// that never moved), a sale costed at once, a purchase in the closing month, and the back-dated one
// changed; then the raw writes, which leave their keys written.
void MakeBooks()
{
    const int supplier =
        AddPartner(QStringLiteral("S1"), QStringLiteral("공급상사"), QStringLiteral("매입처"));
    const int customer =
        AddPartner(QStringLiteral("C1"), QStringLiteral("고객상사"), QStringLiteral("매출처"));
    QList<int> items;
    for (int i = 1; i <= 4; ++i) {
        items << AddItem(QStringLiteral("I%1").arg(i), QStringLiteral("상품%1").arg(i));
        ExecQuery(QStringLiteral("update item set purchaseprice=90 where pkid=%1").arg(items.last()));
    }
    QRandomGenerator random(65);
    // Enough movements for several blocks of the first item.
    for (int n = 0; n < 400; ++n) {
        const int item = items.at(n % 5 == 0 ? 1 + int(random.bounded(2)) : 0);
        const QString date = QDate(2023, 1, 1).addDays(int(random.bounded(540))).toString(Qt::ISODate);
        const bool in = random.bounded(5) < 3;
        const double quantity = 1 + random.bounded(9) + (n % 4 == 0 ? 0.5 : 0);
        AddMove({date, Voucher(in ? 20 : 10, date, in ? supplier : customer), item, in ? quantity : 0,
                 in ? 0 : quantity, in ? quantity * (100 + n % 17) : -quantity * 98.25,
                 in ? QStringLiteral("매입") : QStringLiteral("매출"), QString()});
    }
    AddMove({QStringLiteral("2023-01-01"), -1, items.at(2), 12, 0, 1212, QStringLiteral("이월"),
             QStringLiteral("이월")});
    TStockRun::RebuildAll();
    QCOMPARE(DirtyKeys(), QStringList());

    TPurchase early;
    early.header.Date = QDate(2023, 2, 3);
    early.header.SupplierId = supplier;
    early.lines.Append(PurchaseLine(items.at(0), 1, 5, 100));
    early.lines.Append(PurchaseLine(items.at(3), 2, 3, 50));
    Save(early);

    TSaleHeader saleHeader;
    saleHeader.Date = QDate(2024, 2, 10);
    saleHeader.CustomerId = customer;
    TSaleLineSet saleLines;
    TSaleLine line;
    line.SeqNo = line.ItemNo = 1;
    line.ItemId = items.at(1);
    line.SaleType = QStringLiteral("매출");
    SaleKindFactors(line.SaleType, line.StockFactor, line.PriceFactor);
    line.Quantity = Currency(2);
    line.QuantityOut = -line.Quantity * Currency(line.StockFactor);
    line.UnitPrice = Currency(150);
    LineAmounts(line.Quantity, line.UnitPrice, 3, Currency(10), line.SupplyPrice, line.Tax);
    line.State = lsNew;
    saleLines.Append(line);
    TPaymentLines salePayments{TPaymentWindow::Sale};
    RecalcItemTotals(saleHeader, saleLines);
    SaveSaleVoucher(saleHeader, saleLines, salePayments);
    for (int guard = 0; guard < 100 && CalcStockValue().JobCount() > 0; ++guard)
        CalcStockValue().ProcessJob();
    QCOMPARE(CalcStockValue().JobCount(), 0);

    TPurchase last;
    last.header.Date = QDate(2024, 3, 15);
    last.header.SupplierId = supplier;
    last.lines.Append(PurchaseLine(items.at(0), 1, 7, 120));
    last.lines.Append(PurchaseLine(items.at(1), 2, 4, 80));
    Save(last);

    early.lines.Lines[0].Quantity = Currency(9);
    SetPurchaseLineFigures(early.lines.Lines[0], TPurchaseTypeFactors(), 3, Currency(10));
    early.lines.Lines[0].State = lsChanged;
    Save(early);
    QCOMPARE(DirtyKeys(), QStringList());

    for (const TRawWrite &write : RawWrites) {
        QString sql = QString::fromUtf8(write.Sql);
        for (int i = 0; i < items.size(); ++i)
            sql.replace(QStringLiteral("%%1").arg(i + 1), QString::number(items.at(i)));
        const QStringList before = DirtyKeys();
        QSqlQuery query(DbConnection());
        QVERIFY2(query.exec(sql), qPrintable(query.lastError().text()));
        QVERIFY2(query.numRowsAffected() == 1, write.What);
        QVERIFY2(DirtyKeys() != before, write.What);
    }
}

QString Money(Currency value)
{
    return value.toString();
}

QString Number(const TReportTable &table, int row, const char *field)
{
    const int index = table.FieldIndex(QLatin1String(field));
    return table.IsNull(row, index) ? QStringLiteral("-") : Money(table.Figure(row, index));
}

// The item list's 재고 of every item, "id:quantity".
QStringList ItemListStock()
{
    TRecordSet items(MasterListTable(TMasterKind::Item));
    AddMasterListFields(items, TMasterKind::Item);
    items.Open();
    const QStringList ids = items.AllValues(QStringLiteral("pkid"));
    const QStringList onHand = items.AllValues(QStringLiteral("OnHand"));
    QStringList lines;
    for (qsizetype i = 0; i < ids.size(); ++i)
        lines << ids.at(i) + QLatin1Char(':') + onHand.at(i);
    return lines;
}

// Where the item list's 재고 and 재고조정's stock differ from the shared stock read (the item's facts, the
// stock through a date with no adjustment on it), one line each.
QStringList StockFiguresUnlikeTheRead()
{
    QStringList unlike;
    TdmBLL bll;
    TStockRun run;
    for (const QString &line : ItemListStock()) {
        const int id = line.section(QLatin1Char(':'), 0, 0).toInt();
        if (line.section(QLatin1Char(':'), 1).toDouble() != bll.ItemOnHand(id))
            unlike << QStringLiteral("상품정보 재고 %1, the read %2").arg(line).arg(bll.ItemOnHand(id));
    }
    for (const TPeriod &period : Periods) {
        for (const TInvAdjustRow &row : LoadStockAdjustmentRows(period.To, false)) {
            const TStockAtDate read = run.StockThrough(row.ItemId, period.To);
            if (row.Before != read.Quantity ||
                (!read.Quantity.isZero() && row.Price != read.Value / read.Quantity))
                unlike << QStringLiteral("재고조정 %1 item %2: %3 at %4, the read %5/%6")
                              .arg(period.To.toString(Qt::ISODate))
                              .arg(row.ItemId)
                              .arg(Money(row.Before), Money(row.Price), Money(read.Quantity),
                                   Money(read.Value));
        }
    }
    return unlike;
}

// Every figure the readers of the kept stock totals give, each line naming where it came from.
QStringList Figures()
{
    QStringList lines;
    const auto cell = [](const TReportTable &table, int row, const char *field) {
        return Number(table, row, field);
    };
    for (const TPeriod &period : Periods) {
        const QString name = period.From.toString(Qt::ISODate) + QLatin1Char('~');
        TReportConditions conditions = TodayConditions();
        conditions.DateFrom = period.From;
        conditions.DateTo = period.To;
        TReportContext context;
        context.Conditions = conditions;
        context.SortField = QStringLiteral("alias");

        TReportTable summary;
        InventorySummaryReport(std::make_shared<TInventorySummaryState>()).Fill(summary, context);
        for (const QString &row :
             TableRows(summary, {"itemid", "q0", "qin", "qout", "q1", "p1", "p1state"}, cell))
            lines << name + QStringLiteral("전체재고현황 ") + row;

        TReportTable track;
        FillInventoryTrack2(track, conditions);
        for (const QString &row :
             TableRows(track, {"transactid", "itemid", "quantitynet", "pricenet", "pricenetstate"}, cell))
            lines << name + QStringLiteral("품목별입출고명세서 ") + row;

        for (const bool through : {false, true}) {
            const QHash<int, TStockAt> stock = StockAt(through ? period.To : period.From, through);
            QStringList items;
            for (auto it = stock.cbegin(); it != stock.cend(); ++it) {
                items << QStringLiteral("%1:%2:%3:%4")
                             .arg(it.key())
                             .arg(Money(it->Quantity), Money(it->Value))
                             .arg(it->Pending);
            }
            items.sort();
            lines << name + QStringLiteral("재고 ") + items.join(QLatin1Char(' '));
        }

        const TOverallFigures overall = ComputeOverallSummary(period.From, period.To);
        lines << name + QStringLiteral("종합업무현황 재고 %1 %2")
                            .arg(Money(overall.Stock.Before), Money(overall.Stock.After));
    }
    for (const TPeriod &period : Periods) {
        for (const QDate &date : {period.From, period.To}) {
            for (const TInvAdjustRow &row : LoadStockAdjustmentRows(date, false)) {
                lines << QStringLiteral("재고조정 %1 %2 %3 %4")
                             .arg(date.toString(Qt::ISODate))
                             .arg(row.ItemId)
                             .arg(Money(row.Before), Money(row.Price));
            }
        }
    }
    lines << QStringLiteral("상품정보 재고 ") + ItemListStock().join(QLatin1Char(' '));
    lines << QStringLiteral("빠른찾기 ") + BuildQuickSearchPage(QStringLiteral("상품"));
    TdmBLL bll;
    for (const QString &item : Rows(QStringLiteral("select pkid from item order by pkid"))) {
        const int id = item.toInt();
        lines << QStringLiteral("품목 %1 %2 %3")
                     .arg(id)
                     .arg(bll.ItemOnHand(id))
                     .arg(Money(bll.ItemAverageCost(id)));
    }
    return lines;
}

// The stock rows the closing carried into the new books.
QStringList CarriedStock(const QString &folder)
{
    OpenDbConnection(QDir(folder).filePath(DatabaseFileName));
    const QStringList rows = Rows(QStringLiteral("select itemid, quantityin, stockvalue, unitprice from "
                                                 "inventorytrack where transactid = -1 and transactdate = "
                                                 "'%1' order by itemid")
                                      .arg(CloseDate));
    CloseDbConnection();
    return rows;
}

TPeriodCloseResult ClosePeriod(const QString &folder,
                               const std::function<void(const QString &step)> &stepDone = {})
{
    TPeriodCloseRequest request;
    request.Folder = folder;
    request.CloseDate = CloseDate;
    request.TemplateFile = QStringLiteral(QB_TEMPLATE_FILE);
    request.StepDone = stepDone;
    TWizardLogLines log;
    return RunPeriodClose(request, log);
}

QSqlDatabase OtherCopy(const QString &file)
{
    QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
    other.setDatabaseName(file);
    other.open();
    return other;
}

void DropOtherCopy(QSqlDatabase &other)
{
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
}

} // namespace

class TestKeptStockReads : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestCompany> m_company;
    // The figures and the closing's carried stock of a copy of the books whose kept totals were rebuilt.
    QStringList m_rebuilt;
    QStringList m_rebuiltCarried;
    QStringList m_dirty;

    // A copy of the books, opened, its kept totals rebuilt: the figures every reader must give, and the
    // stock its closing carries. The books themselves are opened again as they were.
    void RebuiltFigures()
    {
        CloseDbConnection();
        QTemporaryDir copy;
        QVERIFY(QFile::copy(m_company->DatabaseFile(), QDir(copy.path()).filePath(DatabaseFileName)));
        OpenDbConnection(QDir(copy.path()).filePath(DatabaseFileName));
        TStockRun::RebuildAll();
        QCOMPARE(DirtyKeys(), QStringList());
        m_rebuilt = Figures();
        const TPeriodCloseResult closed = ClosePeriod(copy.path());
        QVERIFY2(closed.Done, qPrintable(closed.Failure));
        m_rebuiltCarried = CarriedStock(copy.path());
        QVERIFY(m_rebuiltCarried.size() == 4);
        OpenDbConnection(m_company->DatabaseFile());
    }

private slots:
    void init()
    {
        m_company = std::make_unique<TTestCompany>();
        MakeBooks();
        m_dirty = DirtyKeys();
        RebuiltFigures();
        QCOMPARE(DirtyKeys(), m_dirty);
    }
    void cleanup()
    {
        CloseDbConnection();
        m_company.reset();
    }

    // Another copy of the program saving holds the write lock: every reader gives the rebuilt figures at
    // once and writes nothing, and a closing refuses, saying so. A closing begun while that copy saves,
    // which ends its save and quits while the new file is made, carries the rebuilt stock.
    void anotherCopyHoldsTheWriteLock()
    {
        {
            // A read that waited for the other copy would let it go at once, and get in after the table it
            // makes last.
            TLockHolder other(m_company->DatabaseFile(), QStringLiteral("create table letgo (x)"));
            QVERIFY(other.Held);
            other.ReleaseWhenWaitedFor();
            QCOMPARE(Figures(), m_rebuilt);
            const QStringList unlike = StockFiguresUnlikeTheRead();
            QVERIFY2(unlike.isEmpty(), qPrintable(unlike.join(QLatin1Char('\n'))));
            QCOMPARE(DirtyKeys(), m_dirty);
            // No read waited for the lock: all of them came before the other copy let go.
            QCOMPARE(QueryInteger(QStringLiteral("select count(*) from sqlite_master where name = 'letgo'")),
                     0);
            other.Release();
        }
        ExecQuery(QStringLiteral("drop table letgo"));
        CloseDbConnection();
        OpenDbConnection(m_company->DatabaseFile());

        QSqlDatabase other = OtherCopy(m_company->DatabaseFile());
        QVERIFY(other.isOpen());
        QSqlQuery lock(other);
        QVERIFY(lock.exec(QStringLiteral("begin immediate")));
        QVERIFY(lock.exec(QStringLiteral("update item set optimalstock = 3 where pkid = 1")));
        const TPeriodCloseResult refused = ClosePeriod(m_company->Folder());
        QVERIFY(!refused.Done);
        QVERIFY2(refused.Failure.contains(QStringLiteral("다른 프로그램이나 사용자가 사업장 데이터 파일을 "
                                                         "사용하고 있습니다")),
                 qPrintable(refused.Failure));
        QCOMPARE(QDir(m_company->Folder()).entryList({QStringLiteral("*.mdb")}),
                 QStringList{DatabaseFileName});

        OpenDbConnection(m_company->DatabaseFile());
        QCOMPARE(DirtyKeys(), m_dirty);
        const TPeriodCloseResult closed = ClosePeriod(m_company->Folder(), [&](const QString &step) {
            if (step != QStringLiteral("데이터 파일 생성") || !other.isOpen())
                return;
            QVERIFY(lock.exec(QStringLiteral("commit")));
            lock.finish();
            lock = QSqlQuery();
            DropOtherCopy(other);
        });
        QVERIFY2(closed.Done, qPrintable(closed.Failure));
        QVERIFY(!other.isOpen());
        QCOMPARE(CarriedStock(m_company->Folder()), m_rebuiltCarried);
    }

    // The books left with written keys, then opened where they can only be read: every reader gives the
    // rebuilt figures and writes nothing (a write would fail), the queue does not go on catching up what
    // it could not catch up on the books open before, and the closing carries the rebuilt stock.
    void readOnlyBooksWithWrittenKeys()
    {
        {
            QSqlDatabase other = OtherCopy(m_company->DatabaseFile());
            {
                QSqlQuery lock(other);
                QVERIFY(lock.exec(QStringLiteral("begin immediate")));
                ResumeStockWork();
                QVERIFY(CalcStockValue().CatchingUp());
                QVERIFY(lock.exec(QStringLiteral("rollback")));
            }
            DropOtherCopy(other);
        }
        CloseDbConnection();
        const QString file = m_company->DatabaseFile();
        const QFile::Permissions writable = QFile::permissions(file);
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadUser));
        OpenDbConnection(file);
        QVERIFY(DbReadOnly());
        ResumeStockWork();
        QVERIFY(!CalcStockValue().CatchingUp());
        QCOMPARE(DirtyKeys(), m_dirty);
        QCOMPARE(Figures(), m_rebuilt);
        const QStringList unlike = StockFiguresUnlikeTheRead();
        QVERIFY2(unlike.isEmpty(), qPrintable(unlike.join(QLatin1Char('\n'))));
        QCOMPARE(DirtyKeys(), m_dirty);
        // The check of the kept totals only reads: it finds them right as they stand.
        const QStringList differences = KeptTables::Verify();
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QLatin1Char('\n'))));
        QCOMPARE(DirtyKeys(), m_dirty);
        const TPeriodCloseResult closed = ClosePeriod(m_company->Folder());
        QVERIFY2(closed.Done, qPrintable(closed.Failure));
        QCOMPARE(CarriedStock(m_company->Folder()), m_rebuiltCarried);
        QVERIFY(QFile::setPermissions(QDir(closed.ArchiveFolder).filePath(DatabaseFileName), writable));
    }

    // Books not open here, whose kept totals are not known to be theirs: the closing sums their movements
    // as the stock read does (by their keys, those without a key counted) and carries the stock a rebuild
    // of the kept totals gives.
    void closingOfBooksNotOpenCarriesTheReadStock()
    {
        CloseDbConnection();
        const TPeriodCloseResult closed = ClosePeriod(m_company->Folder());
        QVERIFY2(closed.Done, qPrintable(closed.Failure));
        QCOMPARE(CarriedStock(m_company->Folder()), m_rebuiltCarried);
    }

    // The check of the kept totals leaves the written keys as they are, and finds a kept row or block that
    // is wrong, of an item with keys written and of one without.
    void verifyFindsWrongKeptTotalsWithoutRefreshing_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("a row of an item without keys written")
            << QStringLiteral("update stockrun set cnet = cnet + 10000 where itemid = 3 and skey = (select "
                              "max(skey) from stockrun where itemid = 3)");
        QTest::newRow("a row before the first key written") << QStringLiteral(
            "update stockrun set cval = cval + 10000 where itemid = 1 and pkid = (select pkid from "
            "stockrun where itemid = 1 and skey < (select min(skey) from stockrundirty where "
            "itemid = 1) order by skey desc, pkid desc limit 1)");
        QTest::newRow("a block before the first key written")
            << QStringLiteral("update stockblock set pval = pval + 10000 where itemid = 1 and skey = (select "
                              "max(skey) from stockblock where itemid = 1 and skey < (select min(skey) from "
                              "stockrundirty where itemid = 1))");
        // No read by date ends at a row that another movement of its day follows: only the kept rows show it.
        QTest::newRow("a row within its day, before the first key written") << QStringLiteral(
            "update stockrun set cnet = cnet + 10000 where (itemid, skey, pkid) = "
            "(select r.itemid, r.skey, r.pkid from stockrun r "
            "join (select itemid, min(skey) as f from stockrundirty group by itemid) as d "
            "on d.itemid = r.itemid where exists (select 1 from stockrun s where s.itemid = r.itemid "
            "and substr(s.skey, 1, 10) = substr(r.skey, 1, 10) and (s.skey, s.pkid) > (r.skey, r.pkid) "
            "and s.skey < d.f) order by r.itemid, r.skey, r.pkid limit 1)");
        // The readers take only the sums before a block; the costing's walk takes its own.
        QTest::newRow("a block's own sums, of an item without keys written")
            << QStringLiteral("update stockblock set rcv = rcv + 10000 where itemid = 3 and skey = (select "
                              "max(skey) from stockblock where itemid = 3)");
        QTest::newRow("a block's count, of an item without keys written")
            << QStringLiteral("update stockblock set cnt = cnt + 1 where itemid = 3 and skey = (select "
                              "min(skey) from stockblock where itemid = 3)");
    }
    void verifyFindsWrongKeptTotalsWithoutRefreshing()
    {
        QFETCH(QString, damage);
        QVERIFY2(KeptTables::Verify().isEmpty(), qPrintable(KeptTables::Verify().join(QLatin1Char('\n'))));
        QCOMPARE(DirtyKeys(), m_dirty);
        QSqlQuery query(DbConnection());
        QVERIFY2(query.exec(damage), qPrintable(query.lastError().text()));
        QCOMPARE(query.numRowsAffected(), 1);
        QVERIFY(!KeptTables::Verify().isEmpty());
        QCOMPARE(DirtyKeys(), m_dirty);
    }

    // Keys left by another tool are brought up to date when the books are opened to be written, or, while
    // another copy saves when the open comes to them, by the background ticks after it: a batch at a time,
    // every reader giving the rebuilt figures meanwhile.
    void leftKeysCaughtUpByTheOpenAndTheTick_data()
    {
        QTest::addColumn<bool>("otherCopySaving");
        QTest::newRow("at the open") << false;
        QTest::newRow("by the tick") << true;
    }
    // Keys another program leaves while the books are open are found by the queue's look and caught up
    // the same way; the reads stay right meanwhile.
    void leftKeysWhileOpenCaughtUpByTheLook()
    {
        LoadCompanyData();
        TCalcStockValue &queue = CalcStockValue();
        for (int guard = 0; guard < 100 && queue.CatchingUp(); ++guard)
            queue.ProcessJob();
        QVERIFY(DirtyKeys().isEmpty());
        queue.LookForLeftKeys();
        QVERIFY(!queue.CatchingUp());

        QSqlDatabase other = OtherCopy(m_company->DatabaseFile());
        {
            QSqlQuery write(other);
            QVERIFY(write.exec(
                QStringLiteral("update inventorytrack set stockvalue = stockvalue "
                               "where pkid in (select min(pkid) from inventorytrack group by itemid)")));
        }
        DropOtherCopy(other);
        QVERIFY(!DirtyKeys().isEmpty());
        QCOMPARE(Figures(), m_rebuilt);

        // The look catches up a batch at once and the rest a batch a tick.
        queue.LookForLeftKeys();
        for (int guard = 0; guard < 100 && queue.CatchingUp(); ++guard) {
            QCOMPARE(Figures(), m_rebuilt);
            queue.ProcessJob();
        }
        QVERIFY(DirtyKeys().isEmpty());
        const QStringList unlike = KeptStockUnlikeARebuild();
        QVERIFY2(unlike.isEmpty(), qPrintable(unlike.join(QLatin1Char('\n'))));
        QCOMPARE(Figures(), m_rebuilt);
    }
    void leftKeysCaughtUpByTheOpenAndTheTick()
    {
        QFETCH(bool, otherCopySaving);
        QVERIFY(!m_dirty.isEmpty());
        CloseDbConnection();
        OpenDbConnection(m_company->DatabaseFile());
        TCalcStockValue &queue = CalcStockValue();
        if (!otherCopySaving) {
            LoadCompanyData();
        } else {
            LoadOptions();
            QSqlDatabase other = OtherCopy(m_company->DatabaseFile());
            {
                QSqlQuery lock(other);
                QVERIFY(lock.exec(QStringLiteral("begin immediate")));
                QVERIFY(lock.exec(QStringLiteral("update item set optimalstock = 3 where pkid = 1")));
                ResumeStockWork();
                QVERIFY(queue.CatchingUp());
                queue.ProcessJob();
                QCOMPARE(DirtyKeys(), m_dirty);
                QCOMPARE(Figures(), m_rebuilt);
                QVERIFY(lock.exec(QStringLiteral("commit")));
            }
            DropOtherCopy(other);
            QVERIFY(queue.CatchingUp());
        }
        for (int guard = 0; guard < 100 && queue.CatchingUp(); ++guard) {
            QCOMPARE(Figures(), m_rebuilt);
            queue.ProcessJob();
        }
        QVERIFY(!queue.CatchingUp());
        const QStringList unlike = KeptStockUnlikeARebuild();
        QVERIFY2(unlike.isEmpty(), qPrintable(unlike.join(QLatin1Char('\n'))));
        QCOMPARE(Figures(), m_rebuilt);
    }
};

QB_TEST_MAIN(TestKeptStockReads)
#include "tst_keptstockreads.moc"
