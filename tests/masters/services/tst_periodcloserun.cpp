#include "../StoppedRun.h"
#include "CraftedClosing.h"
#include "DamagedFile.h"
#include "Fixtures.h"
#include "IrregularFiles.h"
#include "KeptStockChecks.h"
#include "LockHolder.h"
#include "MountNamespace.h"
#include "ProgressRecorder.h"
#include "TamperedBooks.h"
#include "TestSupport.h"
#include "data/Controllers.h"
#include "data/Dbacc.h"
#include "masters/services/CompanyDataFile.h"
#include "masters/services/PeriodCloseRun.h"
#include "masters/services/WizardLog.h"
#include "services/BLL.h"
#include "services/CompanyDatabase.h"
#include "services/KeptTables.h"
#include "services/Options.h"
#include "services/PeriodCloseMoves.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <algorithm>

#include <sqlite3.h>
#include <sys/stat.h>

namespace {

// The kept totals the new books were written with (month totals among them) are those their rows give.
bool MonthTotalsFollowTheRows()
{
    return !Fixture::MonthTotalRows().isEmpty() && KeptTables::Verify().isEmpty();
}

const QString CloseDate = QStringLiteral("2024-03-31");

QString FileHash(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex());
}

int Move(int transactId, const QString &date, int itemNo, int itemId, Currency in, Currency out,
         Currency value, const QString &invType)
{
    TInventoryLine line;
    line.TransactDate = date;
    line.TransactId = transactId;
    line.ItemNo = itemNo;
    line.ItemId = itemId;
    line.InvType = invType;
    line.InvType2 = invType;
    line.QuantityIn = in;
    line.QuantityOut = out;
    line.StockValue = value;
    line.SKey = Fixture::SKey(date, transactId, itemNo);
    return TInventoryController::Insert(line);
}

int Count(const QString &sql)
{
    return QueryInteger(sql);
}

// The keys the later voucher's rows had in the old books.
struct TLater
{
    int Voucher = 0;
    int Payment = 0;
    int Ledger = 0;
    int Note = 0;
};

// A company with books before and after the closing date: an opening stock and cash, a sale in March, a
// sale in April paid partly in cash and partly with a note, a stock adjustment, a quote and a tax invoice
// in April, and an opening receivable entered with an April date.
TLater FillBooks()
{
    TLater later;
    const int customer = Fixture::AddPartner(QStringLiteral("P1"), QStringLiteral("한빛문구"));
    const int supplier =
        Fixture::AddPartner(QStringLiteral("P2"), QStringLiteral("다온상회"), QStringLiteral("매입처"));
    const int pen = Fixture::AddItem(QStringLiteral("I1"), QStringLiteral("볼펜"));
    Fixture::AddItem(QStringLiteral("I2"), QStringLiteral("노트"));
    ExecQuery(QStringLiteral("insert into userinfo (legalname) values ('Close Co')"));
    ExecQuery(QStringLiteral("insert into [option] (name, valuei) values ('AmountFPDigit', 0)"));
    // Entered first, so that its rows have the lowest keys: the carried rows must not take them.
    later.Voucher = Fixture::AddVoucher(10, QStringLiteral("2024-04-02"), customer, Currency(3000));
    ExecQuery(
        QStringLiteral("insert into sale (transactid, totalprice) values (%1, 3000)").arg(later.Voucher));
    Move(later.Voucher, QStringLiteral("2024-04-02"), 1, pen, Currency(0), Currency(1), Currency(-3333),
         QStringLiteral("매출"));
    ExecQuery(QStringLiteral(
                  "insert into receivepay (transactid, transactdate, busipartid, receivablec, receivabled) "
                  "values (%1, '2024-04-02', %2, 3000, 1000)")
                  .arg(later.Voucher)
                  .arg(customer));
    later.Payment =
        Fixture::AddPayment(later.Voucher, QStringLiteral("2024-04-02"), 201, customer, Currency(1000));
    later.Note = Fixture::AddNote(QStringLiteral("가0001"), Currency(500));
    Fixture::AddPayment(later.Voucher, QStringLiteral("2024-04-02"), 221, customer, Currency(500),
                        later.Note);
    later.Ledger = int(ExecInsert(
        QStringLiteral(
            "insert into receivepay2 (transactid, transactdate, accname, reftype, refid, dr, acctype, "
            "paymentid) values (%1, '2024-04-02', '받을어음', 4, %2, 500, 1, %3)")
            .arg(later.Voucher)
            .arg(later.Note)
            .arg(later.Payment + 1)));

    Move(-1, QStringLiteral("2024-01-01"), 1, pen, Currency(3), Currency(0), Currency(10000),
         QStringLiteral("이월"));
    Fixture::AddPayment(-1, QStringLiteral("2024-01-01"), 201, 0, Currency(50000));

    const int march = Fixture::AddVoucher(10, QStringLiteral("2024-03-10"), customer, Currency(5000));
    ExecQuery(QStringLiteral("insert into sale (transactid, totalprice) values (%1, 5000)").arg(march));
    Move(march, QStringLiteral("2024-03-10"), 1, pen, Currency(0), Currency(1), Currency(-3333),
         QStringLiteral("매출"));
    ExecQuery(QStringLiteral(
                  "insert into receivepay (transactid, transactdate, busipartid, receivablec, receivabled) "
                  "values (%1, '2024-03-10', %2, 5000, 2000)")
                  .arg(march)
                  .arg(customer));
    Fixture::AddPayment(march, QStringLiteral("2024-03-10"), 201, customer, Currency(2000));

    ExecQuery(QStringLiteral("insert into invadjust (transactdate, remark) values ('2024-04-05', '실사')"));
    Move(2147483647, QStringLiteral("2024-04-05"), 1, pen, Currency(0), Currency(1), Currency(-3333),
         QStringLiteral("조정"));
    ExecQuery(QStringLiteral("insert into quote (quoteno, entered) values ('2024040001', '2024-04-03')"));
    ExecQuery(QStringLiteral("insert into quoteitem (quoteno, itemno, itemid) values ('2024040001', 1, %1)")
                  .arg(pen));
    ExecQuery(QStringLiteral("insert into quote (quoteno, entered) values ('2024030001', '2024-03-03')"));
    ExecQuery(
        QStringLiteral("insert into taxbill (taxbillno, published) values ('2024-04-0001', '2024-04-03')"));
    ExecQuery(QStringLiteral("insert into receivepay (transactid, transactdate, busipartid, debtd) "
                             "values (-1, '2024-04-10', %1, 700)")
                  .arg(supplier));
    return later;
}

QString TemplateWith(const QTemporaryDir &dir, const QString &statement)
{
    const QString file = QDir(dir.path()).filePath(QStringLiteral("default.dat"));
    QFile::copy(QStringLiteral(QB_TEMPLATE_FILE), file);
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    if (!statement.isEmpty()) {
        TCompanyDataFile db(file);
        db.Exec(statement);
    }
    return file;
}

TPeriodCloseRequest Request(const QString &folder, bool keep, const QString &templateFile)
{
    TPeriodCloseRequest request;
    request.Folder = folder;
    request.CloseDate = CloseDate;
    request.KeepLaterTransactions = keep;
    request.TemplateFile = templateFile;
    return request;
}

// Closes the period of the company's books with the program's connection closed, as the wizard does,
// and opens the new books.
void CloseAndReopen(const TTestCompany &company, bool keep)
{
    CloseDbConnection();
    TWizardLogLines log;
    const TPeriodCloseResult result =
        RunPeriodClose(Request(company.Folder(), keep, QStringLiteral(QB_TEMPLATE_FILE)), log);
    QVERIFY2(result.Done, qPrintable(result.Failure));
    OpenDbConnection(company.DatabaseFile());
}

// The run's lines, and every position of its bar.
class TRecordingLog : public TWizardLogLines
{
public:
    void SetProgress(int position, int maximum) override
    {
        TWizardLogLines::SetProgress(position, maximum);
        Progress.Record(position, maximum);
    }

    TProgressRecord Progress;
};

// One bar over the whole run: it never goes back from step to step, moves within the steps and is full
// only at the end of the run.
void VerifyOneBar(const TRecordingLog &log, int steps)
{
    QVERIFY(log.Progress.Monotonic());
    QVERIFY(log.Progress.ReachedEnd());
    QCOMPARE(log.Progress.Shares.count(1.0), 1);
    QVERIFY2(log.Progress.Moves() >= steps, qPrintable(QString::number(log.Progress.Moves())));
}

uint FileMode(const QString &file)
{
    struct stat info = {};
    return ::stat(QFile::encodeName(file).constData(), &info) == 0 ? uint(info.st_mode) & 07777 : 0;
}

QStringList FolderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
}

// Every row of every table of the books but [ver] (which holds their own key), each table's rows sorted;
// of the tables of the rows alone, or of the kept totals too. Read through a connection of the test's own.
QStringList BooksRows(const QString &file, bool withKept)
{
    QStringList rows;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        return {QStringLiteral("(cannot be opened)")};
    }
    QStringList tables;
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "select name from sqlite_master where type = 'table' order by name", -1, &st,
                       nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        tables << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    const QStringList kept = KeptTables::Tables();
    for (const QString &table : std::as_const(tables)) {
        if (table.compare(QLatin1String("ver"), Qt::CaseInsensitive) == 0 ||
            (!withKept && kept.contains(table, Qt::CaseInsensitive)))
            continue;
        QStringList lines;
        const QByteArray sql = QStringLiteral("select * from \"%1\"").arg(table).toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
            rows << table + QStringLiteral(": unreadable");
            continue;
        }
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(st)) == SQLITE_ROW) {
            QStringList values;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
                values << (text ? QString::fromUtf8(text) : QStringLiteral("(null)"));
            }
            lines << table + QLatin1Char(':') + values.join(QLatin1Char('|'));
        }
        if (step != SQLITE_DONE)
            lines << table + QStringLiteral(": unreadable");
        sqlite3_finalize(st);
        lines.sort();
        rows << lines;
    }
    sqlite3_close(db);
    return rows;
}

// Notes every window shown with the caption given (the repair's progress window).
class TWindowsShown : public QObject
{
public:
    explicit TWindowsShown(const QString &caption)
        : m_caption(caption)
    {
        qApp->installEventFilter(this);
    }
    ~TWindowsShown() override { qApp->removeEventFilter(this); }

    int Count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const auto *widget = qobject_cast<QWidget *>(watched);
        if (event->type() == QEvent::Show && widget && widget->isWindow() &&
            widget->windowTitle() == m_caption)
            ++Count;
        return false;
    }

private:
    QString m_caption;
};

} // namespace

class TestPeriodCloseRun : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        CloseDbConnection();
        AmountFraction = 0;
        AmountFPDigit = 0;
    }
    void cleanup() { CloseDbConnection(); }

    void closeDate_data();
    void closeDate();
    void keepsLaterTransactionsWithTheirKeys();
    void deletesLaterTransactions();
    void closingTwiceNamesTheArchiveOne();
    void theOpenCompanyCarriesItsKeptStock_data();
    void theOpenCompanyCarriesItsKeptStock();
    void newBooksStartWithoutWrittenKeys_data();
    void newBooksStartWithoutWrittenKeys();
    void aStoppedClosingIsSetRightAndRunsAgain();
    void aStoppedClosingIsUndoneOrLeftForTheNextTry_data();
    void aStoppedClosingIsUndoneOrLeftForTheNextTry();
    void aCraftedFolderLeadsNowhere_data();
    void aCraftedFolderLeadsNowhere();
    void anArchiveOfAnotherDiskIsRefused();
    void linksInPlaceOfTheBooksAreNeverMoved();
    void carriedNotesFollowTheNewBooks_data();
    void carriedNotesFollowTheNewBooks();
    void failureLeavesTheCompanyAsItWas_data();
    void failureLeavesTheCompanyAsItWas();
    void otherProgramHoldsTheBooks();
    void booksHoldingAVirtualTableAreNotClosed();
    void aJournalNamingAnotherFileIsNotFollowed_data();
    void aJournalNamingAnotherFileIsNotFollowed();
    void booksWhoseCheckReadsTheTokenizer();
    void booksBesideAnIrregularFileAreNotClosed_data();
    void booksBesideAnIrregularFileAreNotClosed();
    void newBooksAreTheUsersAlone_data();
    void newBooksAreTheUsersAlone();
    void newBooksHaveAKeyOfTheirOwn();
    void twelveDigitBalancesCarryExactly_data();
    void twelveDigitBalancesCarryExactly();
    void storedTotalsAreTheKeptTotalsAfterTheClosing_data();
    void storedTotalsAreTheKeptTotalsAfterTheClosing();
    void keptTablesOfTheOldBooksMetDamagedOrMissing_data();
    void keptTablesOfTheOldBooksMetDamagedOrMissing();
    void theMendOfTheOldBooksIsTheirOwn();
    void aDamagedTableOfTheRowsFailsTheClosing_data();
    void aDamagedTableOfTheRowsFailsTheClosing();
};

void TestPeriodCloseRun::closeDate_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("expected");
    QTest::newRow("march") << 2024 << 3 << QStringLiteral("2024-03-31");
    QTest::newRow("leap february") << 2024 << 2 << QStringLiteral("2024-02-29");
    QTest::newRow("february") << 2023 << 2 << QStringLiteral("2023-02-28");
    QTest::newRow("december") << 2023 << 12 << QStringLiteral("2023-12-31");
    QTest::newRow("april") << 2000 << 4 << QStringLiteral("2000-04-30");
}

void TestPeriodCloseRun::closeDate()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(QString, expected);
    QCOMPARE(PeriodCloseDate(year, month), expected);
}

void TestPeriodCloseRun::keepsLaterTransactionsWithTheirKeys()
{
    TTestCompany company;
    const TLater later = FillBooks();
    const int lastOldVoucher = Count(QStringLiteral("select max(pkid) from transactlog"));
    CloseDbConnection();
    const QString before = FileHash(company.DatabaseFile());

    TRecordingLog log;
    const TPeriodCloseResult result =
        RunPeriodClose(Request(company.Folder(), true, QStringLiteral(QB_TEMPLATE_FILE)), log);
    QVERIFY2(result.Done, qPrintable(result.Failure));
    VerifyOneBar(log, 30);
    const QString archive = QDir(company.Folder()).filePath(QStringLiteral("마감(2024-03)"));
    QCOMPARE(result.ArchiveFolder, archive);
    QCOMPARE(FolderEntries(company.Folder()),
             (QStringList{QStringLiteral("default.mdb"), QStringLiteral("마감(2024-03)")}));
    QCOMPARE(FolderEntries(archive), QStringList{QStringLiteral("default.mdb")});
    QCOMPARE(FileHash(QDir(archive).filePath(QStringLiteral("default.mdb"))), before);
    QCOMPARE(log.Lines.first(), QStringLiteral("데이터 파일 생성 ... 완료"));
    QCOMPARE(log.Lines.last(), QStringLiteral("작업을 완료 하였습니다."));
    QVERIFY(log.Lines.contains(QStringLiteral("종합전표리스트 가져오기 ... 완료(1)")));

    OpenDbConnection(company.DatabaseFile());
    QCOMPARE(QueryString(QStringLiteral("select legalname from userinfo")), QStringLiteral("Close Co"));
    // The later voucher with its own keys; its stock lines and receivable with new ones.
    QCOMPARE(QueryString(QStringLiteral("select group_concat(pkid) from transactlog")),
             QString::number(later.Voucher));
    QCOMPARE(Count(QStringLiteral("select count(*) from sale where transactid = %1").arg(later.Voucher)), 1);
    QCOMPARE(Count(QStringLiteral(
                       "select count(*) from payment where pkid = %1 and transactid = %2 and amount = 1000")
                       .arg(later.Payment)
                       .arg(later.Voucher)),
             1);
    QCOMPARE(Count(QStringLiteral(
                       "select count(*) from receivepay2 r inner join payment p on p.pkid = r.paymentid "
                       "where r.pkid = %1 and p.transactid = %2 and p.transacttype = 221")
                       .arg(later.Ledger)
                       .arg(later.Voucher)),
             1);
    QCOMPARE(Count(QStringLiteral("select count(*) from [note] where pkid = %1").arg(later.Note)), 1);
    QCOMPARE(
        Count(QStringLiteral("select count(*) from inventorytrack where transactid = %1").arg(later.Voucher)),
        1);
    QCOMPARE(
        Count(QStringLiteral("select count(*) from receivepay where transactid = %1").arg(later.Voucher)), 1);
    QCOMPARE(Count(QStringLiteral("select count(*) from inventorytrack where transactid = 2147483647 "
                                  "and transactdate = '2024-04-05'")),
             1);
    QCOMPARE(Count(QStringLiteral("select count(*) from invadjust")), 1);
    QCOMPARE(QueryString(QStringLiteral("select group_concat(quoteno) from quote")),
             QStringLiteral("2024040001"));
    QCOMPARE(Count(QStringLiteral("select count(*) from quoteitem")), 1);
    QCOMPARE(Count(QStringLiteral("select count(*) from taxbill")), 1);
    // The balances at the closing date, and the opening row dated after it.
    QCOMPARE(QueryString(QStringLiteral("select quantityin || '/' || unitprice || '/' || stockvalue from "
                                        "inventorytrack where transactid = -1 and itemid = 1")),
             QStringLiteral("2.0/3334.0/6667.0"));
    QCOMPARE(QueryCurrency(
                 QStringLiteral("select amount from payment where transactid = -1 and transacttype = 201")),
             Currency(52000));
    QCOMPARE(QueryCurrency(QStringLiteral("select receivablec from receivepay where transactid = -1 "
                                          "and busipartid = 1")),
             Currency(3000));
    QCOMPARE(Count(QStringLiteral("select count(*) from receivepay where transactid = -1 and transactdate = "
                                  "'2024-04-10' and debtd = 700")),
             1);
    // The partners' totals are those of the new books.
    QCOMPARE(QueryCurrency(QStringLiteral("select totalcredit from busipart where pkid = 1")),
             Currency(5000));
    QCOMPARE(QueryCurrency(QStringLiteral("select totaldebt from busipart where pkid = 2")), Currency(700));
    QVERIFY(MonthTotalsFollowTheRows());
    // New vouchers go on after the old books' numbers.
    QCOMPARE(Fixture::AddVoucher(10, QStringLiteral("2024-04-20"), 1, Currency(1)), lastOldVoucher + 1);
}

void TestPeriodCloseRun::deletesLaterTransactions()
{
    TTestCompany company;
    FillBooks();
    CloseDbConnection();
    TRecordingLog log;
    const TPeriodCloseResult result =
        RunPeriodClose(Request(company.Folder(), false, QStringLiteral(QB_TEMPLATE_FILE)), log);
    QVERIFY2(result.Done, qPrintable(result.Failure));
    VerifyOneBar(log, 18);
    QVERIFY(!log.Lines.contains(QStringLiteral("종합전표리스트 가져오기 ... 완료(0)")));

    OpenDbConnection(company.DatabaseFile());
    for (const char *table : {"transactlog", "sale", "purchase", "inout", "assemblyitem", "taxbill",
                              "invadjust", "quote", "quoteitem"})
        QVERIFY2(Count(QStringLiteral("select count(*) from [%1]").arg(QLatin1String(table))) == 0, table);
    for (const char *table : {"payment", "receivepay", "receivepay2", "inventorytrack"})
        QVERIFY2(Count(QStringLiteral("select count(*) from [%1] where transactid <> -1")
                           .arg(QLatin1String(table))) == 0,
                 table);
    QCOMPARE(Count(QStringLiteral("select count(*) from receivepay where transactid = -1 and transactdate = "
                                  "'2024-04-10'")),
             1);
    QCOMPARE(QueryCurrency(QStringLiteral("select totalcredit from busipart where pkid = 1")),
             Currency(3000));
    // The numbers of the old books are not given out again.
    QCOMPARE(Fixture::AddVoucher(10, QStringLiteral("2024-04-20"), 1, Currency(1)), 3);
    QCOMPARE(QueryCurrency(QStringLiteral("select totaldebt from busipart where pkid = 2")), Currency(700));
    QVERIFY(MonthTotalsFollowTheRows());
}

void TestPeriodCloseRun::closingTwiceNamesTheArchiveOne()
{
    TTestCompany company;
    FillBooks();
    CloseDbConnection();
    TWizardLogLines log;
    QVERIFY(RunPeriodClose(Request(company.Folder(), true, QStringLiteral(QB_TEMPLATE_FILE)), log).Done);
    const QString afterFirst = FileHash(company.DatabaseFile());
    const TPeriodCloseResult second =
        RunPeriodClose(Request(company.Folder(), true, QStringLiteral(QB_TEMPLATE_FILE)), log);
    QVERIFY2(second.Done, qPrintable(second.Failure));
    QCOMPARE(second.ArchiveFolder, QDir(company.Folder()).filePath(QStringLiteral("마감(2024-03)(1)")));
    QCOMPARE(FileHash(QDir(second.ArchiveFolder).filePath(QStringLiteral("default.mdb"))), afterFirst);
    QCOMPARE(PeriodCloseArchiveFolder(company.Folder(), CloseDate),
             QDir(company.Folder()).filePath(QStringLiteral("마감(2024-03)(2)")));
    // Closing the closed books again carries the same balances.
    OpenDbConnection(company.DatabaseFile());
    QCOMPARE(QueryCurrency(QStringLiteral("select stockvalue from inventorytrack where transactid = -1 "
                                          "and itemid = 1 and transactdate = '2024-03-31'")),
             Currency(6667));
}

void TestPeriodCloseRun::theOpenCompanyCarriesItsKeptStock_data()
{
    QTest::addColumn<QString>("takenAway");
    QTest::newRow("kept totals whole") << QString();
    QTest::newRow("stockblock taken away") << QStringLiteral("drop table stockblock");
}

// The wizard finds the company open: its stock at the closing date comes from the kept totals, the same
// as the movements' sums, also when the books already hold a closing's carried rows, and when a kept stock
// table was taken away since the open (made again first).
void TestPeriodCloseRun::theOpenCompanyCarriesItsKeptStock()
{
    QFETCH(QString, takenAway);
    TTestCompany company;
    FillBooks();
    const int pen = 1;
    const int note = 2;
    // Back-dated after later ones, a return, a deleted issue and a movement moved to the other item.
    Move(7, QStringLiteral("2024-02-01"), 1, pen, Currency(5), Currency(0), Currency(20000),
         QStringLiteral("매입"));
    Move(8, QStringLiteral("2024-03-20"), 1, pen, Currency(0), Currency(-1), Currency(3500),
         QStringLiteral("매출"));
    const int gone = Move(9, QStringLiteral("2024-03-25"), 1, pen, Currency(0), Currency(2), Currency(-7000),
                          QStringLiteral("매출"));
    const int moved = Move(11, QStringLiteral("2024-01-15"), 1, pen, Currency(4), Currency(0), Currency(6000),
                           QStringLiteral("매입"));
    ExecQuery(QStringLiteral("delete from inventorytrack where pkid = %1").arg(gone));
    ExecQuery(QStringLiteral("update inventorytrack set itemid = %1 where pkid = %2").arg(note).arg(moved));
    const QString summed =
        QStringLiteral(
            "select group_concat(itemid || ':' || quantity || ':' || value, ' ') from "
            "(select itemid, sum(quantityin - quantityout) as quantity, round(sum(stockvalue)) "
            "as value from inventorytrack where transactdate <= '%1' group by itemid order by itemid)")
            .arg(CloseDate);
    const QString expected = QueryString(summed);
    QCOMPARE(expected, QStringLiteral("1:8.0:30167.0 2:4.0:6000.0"));
    const QString carried =
        QStringLiteral("select group_concat(itemid || ':' || quantityin || ':' || stockvalue, ' ') from "
                       "(select * from inventorytrack where transactid = -1 and transactdate = '%1' "
                       "order by itemid)")
            .arg(CloseDate);

    if (!takenAway.isEmpty())
        ExecQuery(takenAway);

    TScriptedResponder responder;
    TWizardLogLines log;
    const TPeriodCloseResult first =
        RunPeriodClose(Request(company.Folder(), true, QStringLiteral(QB_TEMPLATE_FILE)), log);
    QVERIFY2(first.Done, qPrintable(first.Failure));
    // The table taken away is made again in the old books, as a save makes it, and the user told once.
    QCOMPARE(responder.Asked.size(), takenAway.isEmpty() ? 0 : 1);
    QVERIFY(!CompanyIsOpen());
    OpenDbConnection(company.DatabaseFile());
    QCOMPARE(QueryString(carried), expected);

    // The closed books closed again: the carried rows count, the later ones do not.
    const TPeriodCloseResult second =
        RunPeriodClose(Request(company.Folder(), true, QStringLiteral(QB_TEMPLATE_FILE)), log);
    QVERIFY2(second.Done, qPrintable(second.Failure));
    OpenDbConnection(company.DatabaseFile());
    QCOMPARE(QueryString(carried), expected);
    QCOMPARE(responder.Asked.size(), takenAway.isEmpty() ? 0 : 1);
}

void TestPeriodCloseRun::newBooksStartWithoutWrittenKeys_data()
{
    QTest::addColumn<bool>("keep");
    QTest::newRow("later transactions kept") << true;
    QTest::newRow("later transactions deleted") << false;
}

// The rows the closing copies into the new books note their keys one by one; the new books start with the
// kept stock totals a rebuild makes and no key written, also for an item of several blocks with movements
// sharing a key.
void TestPeriodCloseRun::newBooksStartWithoutWrittenKeys()
{
    QFETCH(bool, keep);
    TTestCompany company;
    FillBooks();
    for (int n = 0; n < 400; ++n) {
        const QString date = QStringLiteral("2024-%1-%2")
                                 .arg(n < 200 ? 3 : 4, 2, 10, QLatin1Char('0'))
                                 .arg(1 + n / 4 % 25, 2, 10, QLatin1Char('0'));
        Move(2147483647 - n / 4, date, 1 + n % 2, 1 + n % 2, Currency(n % 3 == 0 ? 0 : 2),
             Currency(n % 3 == 0 ? 1 : 0), Currency(n % 3 == 0 ? -90 : 210), QStringLiteral("조정"));
    }
    CloseAndReopen(company, keep);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(Count(QStringLiteral("select count(*) from inventorytrack")) > (keep ? 200 : 0));
    const QStringList unlike = KeptStockUnlikeARebuild();
    QVERIFY2(unlike.isEmpty(), qPrintable(unlike.join(QLatin1Char('\n'))));
}

// Stops the closing after each of its steps in turn, as a kill would. The next open (the recovery it
// runs) finds a company that opens, closed when the files had begun to move, and the closing runs again.
void TestPeriodCloseRun::aStoppedClosingIsSetRightAndRunsAgain()
{
    const QStringList moves{"marker", "archive", "old", "new"};
    QStringList stoppedAt;
    QString last;
    for (int stopAt = 1;; ++stopAt) {
        TTestCompany company;
        FillBooks();
        CloseDbConnection();
        bool done = false;
        const auto run = [&](const std::function<void(const QString &)> &hook) {
            TPeriodCloseRequest request = Request(company.Folder(), true, QStringLiteral(QB_TEMPLATE_FILE));
            request.StepDone = hook;
            TWizardLogLines log;
            done = RunPeriodClose(request, log).Done;
        };
        if (!StoppedAtStep(stopAt, run, last)) {
            QVERIFY(done);
            break;
        }
        stoppedAt << last;

        const TPeriodCloseRecovery recovery = RecoverPeriodCloseMoves(company.Folder());
        QCOMPARE(int(recovery.Action),
                 int(moves.contains(last) ? TPeriodCloseRecovery::Finished : TPeriodCloseRecovery::None));
        QVERIFY2(IsValidDataFolder(company.Folder()), qPrintable(last));
        const QString archived = QDir(company.Folder()).filePath(QStringLiteral("마감(2024-03)/default.mdb"));
        const bool closed = QFileInfo::exists(archived);
        QCOMPARE(closed, moves.contains(last) || last == QLatin1String("done"));
        OpenDbConnection(company.DatabaseFile());
        QCOMPARE(Count(QStringLiteral("select count(*) from transactlog")), closed ? 1 : 2);
        CloseDbConnection();

        TWizardLogLines again;
        const TPeriodCloseResult result =
            RunPeriodClose(Request(company.Folder(), true, QStringLiteral(QB_TEMPLATE_FILE)), again);
        QVERIFY2(result.Done, qPrintable(last + QStringLiteral(": ") + result.Failure));
        QVERIFY(!QFileInfo::exists(QDir(company.Folder()).filePath(PeriodCloseMarkerFileName)));
    }
    QCOMPARE(stoppedAt,
             (QStringList{"데이터 파일 생성", "commit", "close", "marker", "archive", "old", "new", "done"}));
}

void TestPeriodCloseRun::aStoppedClosingIsUndoneOrLeftForTheNextTry_data()
{
    QTest::addColumn<QString>("marked");    // the archive folder the marker names
    QTest::addColumn<QString>("oldBooks");  // where the old books are: "folder", "archive" or "none"
    QTest::addColumn<bool>("newBooks");     // the new books beside them
    QTest::addColumn<bool>("archiveTaken"); // a file stands where the archive folder goes
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("told");
    const QString archive = QStringLiteral("마감(2024-03)");
    const QString undone = QStringLiteral("마감 전의 데이터 파일을 사업장 폴더로 되돌렸습니다.");
    const QString failed = QStringLiteral("파일을 제자리에 놓지 못했습니다.");
    QTest::newRow("undone: archived, the new books gone")
        << archive << "archive" << false << false << int(TPeriodCloseRecovery::Undone) << undone;
    QTest::newRow("failed: the marker names a folder outside")
        << QStringLiteral("..") << "folder" << true << false << int(TPeriodCloseRecovery::Failed) << failed;
    QTest::newRow("refused: a file stands where the archive folder goes")
        << archive << "folder" << true << true << int(TPeriodCloseRecovery::Failed)
        << QStringLiteral("마감(2024-03) 이(가) 폴더가 아니어서 아무 파일도 옮기거나 지우지 않았습니다.");
    QTest::newRow("failed: the old books are nowhere")
        << archive << "none" << true << false << int(TPeriodCloseRecovery::Failed) << failed;
}

// A closing stopped between its moves, with files no run of it leaves (a user's hand, a lost file): the old
// books go back when only they are there; otherwise nothing is moved and the marker stays for the next try.
void TestPeriodCloseRun::aStoppedClosingIsUndoneOrLeftForTheNextTry()
{
    QFETCH(QString, marked);
    QFETCH(QString, oldBooks);
    QFETCH(bool, newBooks);
    QFETCH(bool, archiveTaken);
    QFETCH(int, action);
    QFETCH(QString, told);
    TTestCompany company;
    CloseDbConnection();
    const QDir folder(company.Folder());
    const QString before = FileHash(company.DatabaseFile());
    const QString archive = folder.filePath(QStringLiteral("마감(2024-03)"));
    if (newBooks)
        QVERIFY(QFile::copy(company.DatabaseFile(), folder.filePath(PeriodCloseNewFileName)));
    if (oldBooks == QLatin1String("archive")) {
        QVERIFY(QDir().mkdir(archive));
        QVERIFY(QFile::rename(company.DatabaseFile(), QDir(archive).filePath(QStringLiteral("default.mdb"))));
    } else if (oldBooks == QLatin1String("none")) {
        QVERIFY(QFile::remove(company.DatabaseFile()));
    }
    if (archiveTaken) {
        QFile taken(archive);
        QVERIFY(taken.open(QIODevice::WriteOnly));
    }
    QFile marker(folder.filePath(PeriodCloseMarkerFileName));
    QVERIFY(marker.open(QIODevice::WriteOnly));
    marker.write(marked.toUtf8());
    marker.close();
    const QStringList entries = FolderEntries(company.Folder());

    const TPeriodCloseRecovery recovery = RecoverPeriodCloseMoves(company.Folder());
    QCOMPARE(int(recovery.Action), action);
    QVERIFY2(recovery.Message.contains(told), qPrintable(recovery.Message));
    if (action == TPeriodCloseRecovery::Undone) {
        QCOMPARE(FolderEntries(company.Folder()), QStringList{QStringLiteral("default.mdb")});
    } else {
        QCOMPARE(FolderEntries(company.Folder()), entries);
        QVERIFY(marker.exists());
    }
    if (oldBooks != QLatin1String("none"))
        QCOMPARE(FileHash(company.DatabaseFile()), before);
}

void TestPeriodCloseRun::aCraftedFolderLeadsNowhere_data()
{
    QTest::addColumn<QString>("crafted");
    QTest::addColumn<bool>("closing"); // met by a closing of the folder, or by the recovery an open runs
    for (const TCraftedClosing &crafted : CraftedClosings()) {
        QTest::addRow("%s, at an open", crafted.Tag) << QString::fromUtf8(crafted.Tag) << false;
        QTest::addRow("%s, at a closing", crafted.Tag) << QString::fromUtf8(crafted.Tag) << true;
    }
}

// A company folder laid out by someone else as a stopped closing leaves it, with links leading to another
// company's books or a folder elsewhere: the link is named and refused, and nothing in the folder or outside
// it is moved, renamed, written or deleted.
void TestPeriodCloseRun::aCraftedFolderLeadsNowhere()
{
    QFETCH(QString, crafted);
    QFETCH(bool, closing);
    const auto found = std::find_if(CraftedClosings().cbegin(), CraftedClosings().cend(),
                                    [&crafted](const TCraftedClosing &c) { return crafted == c.Tag; });
    TTestCompany company;
    CloseDbConnection();
    const QTemporaryDir other;
    const QTemporaryDir elsewhere;
    const QString books = QDir(elsewhere.path()).filePath(QStringLiteral("books.mdb"));
    QVERIFY(QFile::rename(company.DatabaseFile(), books));
    QVERIFY(QFile::copy(QStringLiteral(QB_TEMPLATE_FILE),
                        QDir(other.path()).filePath(QStringLiteral("default.mdb"))));
    QVERIFY(LayOutCraftedClosing(crafted, company.Folder(), books, other.path(), elsewhere.path()));
    const QStringList folder = FolderSnapshot(company.Folder(), true);
    const QStringList others = FolderSnapshot(other.path(), true) + FolderSnapshot(elsewhere.path(), true);

    QString told;
    if (closing) {
        TWizardLogLines log;
        const TPeriodCloseResult result =
            RunPeriodClose(Request(company.Folder(), true, QStringLiteral(QB_TEMPLATE_FILE)), log);
        QVERIFY(!result.Done);
        told = result.Failure;
    } else {
        const TPeriodCloseRecovery recovery = RecoverPeriodCloseMoves(company.Folder());
        QCOMPARE(int(recovery.Action), int(TPeriodCloseRecovery::Failed));
        told = recovery.Message;
    }
    // Without its books the folder is no company a closing runs on at all.
    if (!closing || found->CompanysOwnBooks)
        QVERIFY2(told.contains(QStringLiteral("%1 이(가) 링크여서 아무 파일도 옮기거나 지우지 않았습니다.")
                                   .arg(QString::fromUtf8(found->Refused))),
                 qPrintable(told));
    QCOMPARE(FolderSnapshot(company.Folder(), true), folder);
    QCOMPARE(FolderSnapshot(other.path(), true) + FolderSnapshot(elsewhere.path(), true), others);
}

// The archive a stopped closing's marker names is a disk mounted in the company folder: the books are not
// moved onto it (a move across disks is a copy, never one step).
void TestPeriodCloseRun::anArchiveOfAnotherDiskIsRefused()
{
    QB_IN_OWN_MOUNT_NAMESPACE();
    TTestCompany company;
    CloseDbConnection();
    const QDir folder(company.Folder());
    QVERIFY(QFile::copy(company.DatabaseFile(), folder.filePath(PeriodCloseNewFileName)));
    const QString archive = folder.filePath(QStringLiteral("마감(2024-03)"));
    QVERIFY(folder.mkdir(QStringLiteral("마감(2024-03)")));
    const TTmpfs disk(archive, QByteArrayLiteral("size=64m"));
    QVERIFY(disk.Mounted);
    QFile marker(folder.filePath(PeriodCloseMarkerFileName));
    QVERIFY(marker.open(QIODevice::WriteOnly));
    marker.write(QStringLiteral("마감(2024-03)").toUtf8());
    marker.close();
    const QStringList before = FolderSnapshot(company.Folder(), true);

    const TPeriodCloseRecovery recovery = RecoverPeriodCloseMoves(company.Folder());
    QCOMPARE(int(recovery.Action), int(TPeriodCloseRecovery::Failed));
    QVERIFY2(recovery.Message.contains(QStringLiteral("마감(2024-03) 이(가) 다른 파일 시스템의 폴더여서")),
             qPrintable(recovery.Message));
    QCOMPARE(FolderSnapshot(company.Folder(), true), before);
}

// Books that are a link are closed nowhere: the closing moves only the file itself. A link left where the
// new books are made is taken away, never written through.
void TestPeriodCloseRun::linksInPlaceOfTheBooksAreNeverMoved()
{
    const QTemporaryDir other;
    const QString otherBooks = QDir(other.path()).filePath(QStringLiteral("default.mdb"));
    {
        TTestCompany company;
        FillBooks();
        CloseDbConnection();
        QVERIFY(QFile::copy(company.DatabaseFile(), otherBooks));
    }
    const QStringList others = FolderSnapshot(other.path(), true);
    {
        TTestCompany company;
        CloseDbConnection();
        QVERIFY(QFile::remove(company.DatabaseFile()));
        QVERIFY(QFile::link(otherBooks, company.DatabaseFile()));
        const QStringList before = FolderSnapshot(company.Folder(), true);
        TWizardLogLines log;
        const TPeriodCloseResult result =
            RunPeriodClose(Request(company.Folder(), true, QStringLiteral(QB_TEMPLATE_FILE)), log);
        QVERIFY(!result.Done);
        QVERIFY2(result.Failure.contains(QStringLiteral("default.mdb 이(가) 링크여서 마감하지 않았습니다.")),
                 qPrintable(result.Failure));
        QCOMPARE(FolderSnapshot(company.Folder(), true), before);
        QCOMPARE(FolderSnapshot(other.path(), true), others);
    }
    TTestCompany company;
    FillBooks();
    CloseDbConnection();
    const QString leftover = QDir(company.Folder()).filePath(PeriodCloseNewFileName);
    QVERIFY(QFile::link(otherBooks, leftover));
    TWizardLogLines log;
    const TPeriodCloseResult result =
        RunPeriodClose(Request(company.Folder(), true, QStringLiteral(QB_TEMPLATE_FILE)), log);
    QVERIFY2(result.Done, qPrintable(result.Failure));
    QCOMPARE(FolderSnapshot(other.path(), true), others);
    QVERIFY(QFileInfo(company.DatabaseFile()).isFile() && !QFileInfo(company.DatabaseFile()).isSymLink());
    QVERIFY(!QFileInfo(leftover).exists() && !QFileInfo(leftover).isSymLink());
}

void TestPeriodCloseRun::carriedNotesFollowTheNewBooks_data()
{
    QTest::addColumn<bool>("keep");
    QTest::addColumn<QString>("flags"); // owned/expired/cleared of the note in the new books
    QTest::newRow("the settlement kept") << true << QStringLiteral("0/1/1");
    QTest::newRow("the settlement left in the archive") << false << QStringLiteral("1/0/0");
}

// A note received in March and settled at maturity in April, closed at the end of March.
void TestPeriodCloseRun::carriedNotesFollowTheNewBooks()
{
    QFETCH(bool, keep);
    QFETCH(QString, flags);
    TTestCompany company;
    const int customer = Fixture::AddPartner(QStringLiteral("P1"), QStringLiteral("한빛문구"));
    const int note = Fixture::AddNote(QStringLiteral("가0001"), Currency(20000));
    ExecQuery(QStringLiteral("update [note] set receivefromid = %1, transfertoid = %1, transferto = 'x', "
                             "owned = 0, expired = 1, cleared = 1 where pkid = %2")
                  .arg(customer)
                  .arg(note));
    const int received = Fixture::AddVoucher(30, QStringLiteral("2024-03-20"), customer, Currency(20000));
    const int payment =
        Fixture::AddPayment(received, QStringLiteral("2024-03-20"), 221, customer, Currency(20000), note);
    ExecQuery(
        QStringLiteral("insert into receivepay2 (transactid, transactdate, accname, reftype, refid, dr, "
                       "acctype, paymentid) values (%1, '2024-03-20', '받을어음', 4, %2, 20000, 1, %3)")
            .arg(received)
            .arg(note)
            .arg(payment));
    const int settled = Fixture::AddVoucher(50, QStringLiteral("2024-04-10"), 0, Currency(20000));
    ExecQuery(
        QStringLiteral("insert into receivepay2 (transactid, transactdate, accname, reftype, refid, cr, "
                       "description, acctype) values (%1, '2024-04-10', '받을어음', 4, %2, 20000, "
                       "'받을어음 만기상환', 1)")
            .arg(settled)
            .arg(note));
    CloseAndReopen(company, keep);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(QueryString(QStringLiteral("select owned || '/' || expired || '/' || cleared from [note] "
                                        "where pkid = %1")
                             .arg(note)),
             flags);
    QCOMPARE(QueryString(QStringLiteral("select discounted || '/' || dishonored || '/' || selfpublished "
                                        "from [note] where pkid = %1")
                             .arg(note)),
             QStringLiteral("0/0/0"));
    // A note held again names nobody it went to.
    QCOMPARE(QueryInteger(QStringLiteral("select transfertoid from [note] where pkid = %1").arg(note)),
             keep ? customer : 0);
}

void TestPeriodCloseRun::failureLeavesTheCompanyAsItWas_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a statement fails while the notes are carried")
        << QStringLiteral("create trigger fail before insert on receivepay2 when new.accname = '받을어음' "
                          "begin select raise(abort, 'injected failure'); end")
        << QStringLiteral("injected failure");
    QTest::newRow("a carried row goes missing")
        << QStringLiteral("create trigger lose before insert on inventorytrack when new.transactid = -1 and "
                          "new.itemno = 2 begin select raise(ignore); end")
        << QStringLiteral("상품재고");
    QTest::newRow("a later row goes missing")
        << QStringLiteral("create trigger lose before insert on payment when new.transactid > 0 "
                          "begin select raise(ignore); end")
        << QStringLiteral("payment");
}

void TestPeriodCloseRun::failureLeavesTheCompanyAsItWas()
{
    QFETCH(QString, trigger);
    QFETCH(QString, reason);
    TTestCompany company;
    FillBooks();
    CloseDbConnection();
    const QString before = FileHash(company.DatabaseFile());
    QTemporaryDir templates;
    TWizardLogLines log;
    const TPeriodCloseResult result =
        RunPeriodClose(Request(company.Folder(), true, TemplateWith(templates, trigger)), log);
    QVERIFY(!result.Done);
    QVERIFY2(result.Failure.contains(reason), qPrintable(result.Failure));
    QCOMPARE(FolderEntries(company.Folder()), QStringList{QStringLiteral("default.mdb")});
    QCOMPARE(FileHash(company.DatabaseFile()), before);
    OpenDbConnection(company.DatabaseFile());
    QCOMPARE(Count(QStringLiteral("select count(*) from transactlog")), 2);
}

void TestPeriodCloseRun::otherProgramHoldsTheBooks()
{
    TTestCompany company;
    FillBooks();
    CloseDbConnection();
    const QString before = FileHash(company.DatabaseFile());
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other.setDatabaseName(company.DatabaseFile());
        QVERIFY(other.open());
        QSqlQuery query(other);
        QVERIFY(query.exec(QStringLiteral("pragma journal_mode=WAL")));
        QVERIFY(query.exec(QStringLiteral("select count(*) from busipart")));
        query.finish();
        TWizardLogLines log;
        const TPeriodCloseResult result =
            RunPeriodClose(Request(company.Folder(), true, QStringLiteral(QB_TEMPLATE_FILE)), log);
        QVERIFY(!result.Done);
        QVERIFY2(result.Failure.contains(QStringLiteral("다른 프로그램")), qPrintable(result.Failure));
        // The books the other program holds, not the closing's own new file.
        QVERIFY2(result.Failure.contains(QDir::toNativeSeparators(company.DatabaseFile())),
                 qPrintable(result.Failure));
        QVERIFY2(!result.Failure.contains(QStringLiteral("defaultnew")), qPrintable(result.Failure));
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    QCOMPARE(FolderEntries(company.Folder()), QStringList{QStringLiteral("default.mdb")});
    QCOMPARE(FileHash(company.DatabaseFile()), before);
}

// Books someone else wrote to hold a virtual table: the closing refuses them before reading a row, and
// they stay the company's books, as they were.
void TestPeriodCloseRun::booksHoldingAVirtualTableAreNotClosed()
{
    TTestCompany company;
    FillBooks();
    CloseDbConnection();
    QVERIFY(PlantTokenizerSwap(company.DatabaseFile(), true));
    const QByteArray before = BooksOnDisk(company.DatabaseFile());
    TWizardLogLines log;
    const TPeriodCloseResult result =
        RunPeriodClose(Request(company.Folder(), true, QStringLiteral(QB_TEMPLATE_FILE)), log);
    QVERIFY(!result.Done);
    QVERIFY2(result.Failure.contains(QStringLiteral("사업장의 자료는 마감 전 그대로 남아 있습니다.")) &&
                 TellsVirtualTableRefused(result.Failure, company.DatabaseFile()),
             qPrintable(result.Failure));
    QCOMPARE(FolderEntries(company.Folder()), QStringList{QStringLiteral("default.mdb")});
    QCOMPARE(BooksOnDisk(company.DatabaseFile()), before);
}

void TestPeriodCloseRun::aJournalNamingAnotherFileIsNotFollowed_data()
{
    QTest::addColumn<bool>("namesTheBooks");
    QTest::newRow("a file elsewhere") << false;
    QTest::newRow("the books themselves") << true;
}

// A hot journal beside the books naming another file as its super-journal: the closing reads the books as
// they stand and keeps them as the archive's, and the named file stays.
void TestPeriodCloseRun::aJournalNamingAnotherFileIsNotFollowed()
{
    QFETCH(bool, namesTheBooks);
    TTestCompany company;
    FillBooks();
    CloseDbConnection();
    const QString books = company.DatabaseFile();
    QTemporaryDir elsewhere;
    const QString named = NamedByAJournal(namesTheBooks, books, elsewhere.path());
    const QByteArray namedBefore = FileBytes(named);
    const QString before = FileHash(books);
    QVERIFY(PlantSuperJournalNaming(books, named));

    TWizardLogLines log;
    const TPeriodCloseResult result =
        RunPeriodClose(Request(company.Folder(), true, QStringLiteral(QB_TEMPLATE_FILE)), log);
    QVERIFY2(result.Done, qPrintable(result.Failure));
    if (!namesTheBooks)
        QCOMPARE(FileBytes(named), namedBefore);
    const QString archive = QDir(company.Folder()).filePath(QStringLiteral("마감(2024-03)"));
    QCOMPARE(FolderEntries(company.Folder()),
             (QStringList{QStringLiteral("default.mdb"), QStringLiteral("마감(2024-03)")}));
    QCOMPARE(FolderEntries(archive), QStringList{QStringLiteral("default.mdb")});
    QCOMPARE(FileHash(QDir(archive).filePath(QStringLiteral("default.mdb"))), before);
    OpenDbConnection(books);
    QCOMPARE(QueryString(QStringLiteral("select legalname from userinfo")), QStringLiteral("Close Co"));
    QCOMPARE(QueryString(QStringLiteral("pragma integrity_check")), QStringLiteral("ok"));
}

// The books whose write of the key runs a CHECK reading the tokenizer, closed: the closing writes only the
// new books, so nothing runs it, and the period is closed.
void TestPeriodCloseRun::booksWhoseCheckReadsTheTokenizer()
{
    TTestCompany company;
    FillBooks();
    CloseDbConnection();
    QVERIFY(PlantTokenizerRead(company.DatabaseFile()));
    TWizardLogLines log;
    const TPeriodCloseResult result =
        RunPeriodClose(Request(company.Folder(), true, QStringLiteral(QB_TEMPLATE_FILE)), log);
    QVERIFY2(result.Done, qPrintable(result.Failure));
    OpenDbConnection(company.DatabaseFile());
    QCOMPARE(QueryString(QStringLiteral("select legalname from userinfo")), QStringLiteral("시험상사"));
}

void TestPeriodCloseRun::booksBesideAnIrregularFileAreNotClosed_data()
{
    AddIrregularFileRows(QStringLiteral("-shm"));
}

// A FIFO or a folder where the books or a file beside them belongs: the closing neither waits nor makes new
// books or an archive, says which file it refused, and the books stay as they were.
void TestPeriodCloseRun::booksBesideAnIrregularFileAreNotClosed()
{
    QFETCH(QString, suffix);
    QFETCH(bool, fifo);
    TTestCompany company;
    FillBooks();
    CloseDbConnection();
    const QString books = company.DatabaseFile();
    const QString irregular = books + suffix;
    QVERIFY(PlaceIrregular(irregular, fifo ? TIrregularKind::Fifo : TIrregularKind::Folder));
    const QString before = suffix.isEmpty() ? QString() : FileHash(books);

    TWizardLogLines log;
    TPeriodCloseResult result;
    {
        const TFifoWatch watch({irregular});
        result = RunPeriodClose(Request(company.Folder(), true, QStringLiteral(QB_TEMPLATE_FILE)), log);
        QVERIFY(!watch.Waited());
    }
    QVERIFY(!result.Done);
    QVERIFY2(RefusesIrregular(
                 result.Failure,
                 QStringLiteral(
                     "마감 작업을 완료하지 못했습니다. 사업장의 자료는 마감 전 그대로 남아 있습니다.\n\n"),
                 irregular, fifo),
             qPrintable(result.Failure));
    QStringList entries{QStringLiteral("default.mdb")};
    if (!suffix.isEmpty())
        entries << QFileInfo(irregular).fileName();
    QCOMPARE(
        QDir(company.Folder()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
        entries);
    if (!suffix.isEmpty())
        QCOMPARE(FileHash(books), before);
    QVERIFY(fifo ? IsFifo(irregular) : QFileInfo(irregular).isDir());
}

void TestPeriodCloseRun::newBooksAreTheUsersAlone_data()
{
    QTest::addColumn<uint>("before"); // 0: the mode this program gave every file it made
    QTest::addColumn<uint>("after");
    QTest::newRow("as the program made them") << 0u << 0600u;
    QTest::newRow("the user's alone") << 0600u << 0600u;
    QTest::newRow("shared with a group by the user") << 0640u << 0640u;
}

// The books a closing puts in place are the user's alone in a local folder, with their -wal and -shm
// files; a mode the user gave the old books stays theirs.
void TestPeriodCloseRun::newBooksAreTheUsersAlone()
{
    QFETCH(uint, before);
    QFETCH(uint, after);
    TTestCompany company;
    FillBooks();
    CloseDbConnection();
    const QString books = company.DatabaseFile();
    const uint given = FileMode(QStringLiteral(QB_TEMPLATE_FILE)) | 0600u;
    QVERIFY(::chmod(QFile::encodeName(books).constData(), before == 0 ? given : before) == 0);
    TWizardLogLines log;
    const mode_t umaskBefore = ::umask(0);
    const TPeriodCloseResult result =
        RunPeriodClose(Request(company.Folder(), true, QStringLiteral(QB_TEMPLATE_FILE)), log);
    ::umask(umaskBefore);
    QVERIFY2(result.Done, qPrintable(result.Failure));
    QCOMPARE(FileMode(books), after);
    // The old books keep theirs in the archive.
    QCOMPARE(FileMode(QDir(result.ArchiveFolder).filePath(QStringLiteral("default.mdb"))),
             before == 0 ? given : before);
    OpenDbConnection(books);
    ExecQuery(QStringLiteral("update userinfo set legalname = legalname"));
    QCOMPARE(FileMode(books + QStringLiteral("-wal")), after);
    QCOMPARE(FileMode(books + QStringLiteral("-shm")), after);
}

// The closing's new books carry a key of their own from the start: their first open, while another copy
// saves, writes nothing and says nothing.
void TestPeriodCloseRun::newBooksHaveAKeyOfTheirOwn()
{
    TTestCompany company;
    FillBooks();
    const QString oldKey = QStringLiteral("0123456789abcdef0123456789abcdef");
    ExecQuery(QStringLiteral("update [ver] set dbkey = '%1'").arg(oldKey));
    CloseDbConnection();
    TWizardLogLines log;
    const TPeriodCloseResult result =
        RunPeriodClose(Request(company.Folder(), true, QStringLiteral(QB_TEMPLATE_FILE)), log);
    QVERIFY2(result.Done, qPrintable(result.Failure));

    OpenDbConnection(QDir(result.ArchiveFolder).filePath(QStringLiteral("default.mdb")));
    QCOMPARE(QueryString(QStringLiteral("select dbkey from [ver]")), oldKey);
    // Opened as another copy of the program has them open, in their journal mode.
    OpenDbConnection(company.DatabaseFile());
    CloseDbConnection();

    TScriptedResponder responder;
    TLockHolder other(company.DatabaseFile());
    QVERIFY(other.Held);
    Connect(company.Folder());
    other.Release();
    QCOMPARE(responder.Asked.size(), 0);
    const QString key = QueryString(QStringLiteral("select dbkey from [ver]"));
    QVERIFY2(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(key).hasMatch(), qPrintable(key));
    QVERIFY(key != oldKey);
}

void TestPeriodCloseRun::twelveDigitBalancesCarryExactly_data()
{
    QTest::addColumn<bool>("payable");
    QTest::newRow("receivables") << false;
    QTest::newRow("payables") << true;
}

// Four partners of about 2 x 10^11 each with decimals, together beyond what a double holds to 1/10000:
// the closing completes and carries each balance to the last 1/10000.
void TestPeriodCloseRun::twelveDigitBalancesCarryExactly()
{
    QFETCH(bool, payable);
    AmountFraction = 2; // decimals kept as entered
    AmountFPDigit = 3;
    TTestCompany company;
    // Each partner's rows in whole 1/10000: two increases and a decrease.
    const qint64 rows[4][3] = {{999'999'999'998'765, 1'000'009'999'996'283, 7},
                               {999'999'999'999'999, 1'000'009'999'990'001, 1'234},
                               {999'999'999'990'003, 1'000'009'999'999'999, 9'999},
                               {999'999'999'999'991, 1'000'009'999'999'997, 1}};
    QList<int> partners;
    QList<qint64> expected;
    qint64 total = 0;
    for (int p = 0; p < 4; ++p) {
        partners << Fixture::AddPartner(QStringLiteral("B%1").arg(p + 1),
                                        QStringLiteral("거래처%1").arg(p + 1),
                                        payable ? QStringLiteral("매입처") : QStringLiteral("매출처"));
        for (int r = 0; r < 3; ++r) {
            const Currency amount = Currency::fromRaw(rows[p][r]);
            const bool decrease = r == 2;
            const QString date = QStringLiteral("2024-0%1-1%2").arg(r + 1).arg(p);
            if (payable)
                Fixture::AddReceivePay(-1, date, partners.last(), {}, {}, decrease ? Currency() : amount,
                                       decrease ? amount : Currency());
            else
                Fixture::AddReceivePay(-1, date, partners.last(), decrease ? Currency() : amount,
                                       decrease ? amount : Currency());
        }
        expected << rows[p][0] + rows[p][1] - rows[p][2];
        total += expected.last();
    }
    QCOMPARE(Currency::fromRaw(total).toString(), QStringLiteral("800003999996.3797"));

    CloseAndReopen(company, false);
    if (QTest::currentTestFailed())
        return;
    const auto carried =
        OpenDataSet(QStringLiteral("select busipartid, %1 from receivepay where transactid = -1 order by 1")
                        .arg(payable ? QStringLiteral("debtd") : QStringLiteral("receivablec")));
    QList<qint64> found;
    while (NextRow(*carried)) {
        if (partners.contains(carried->value(0).toInt()))
            found << Currency::fromVariant(carried->value(1)).raw();
    }
    QCOMPARE(found, expected);
    QCOMPARE(payable ? TdmBLL().PartnerDebt(partners.first()) : TdmBLL().PartnerReceivable(partners.first()),
             Currency::fromRaw(expected.first()));
}

void TestPeriodCloseRun::storedTotalsAreTheKeptTotalsAfterTheClosing_data()
{
    QTest::addColumn<bool>("payable");
    QTest::addColumn<QList<qint64>>("rows"); // in whole 1/10000: before the closing date, then two after
    QTest::addColumn<qint64>("total");
    // Summed as REAL these come out 1/10000 off below the limit, and 2/10000 off past it.
    const QList<qint64> below{4'084'507'417'234'197, 0, -235'642'995'315'936};
    const QList<qint64> past{4'140'490'045'812'133, 3'551'715'464'266'096, -1'853'398'265'291'822};
    for (const bool payable : {false, true}) {
        const char *side = payable ? "payable" : "receivable";
        QTest::newRow(qPrintable(QStringLiteral("%1 below the limit").arg(QLatin1String(side))))
            << payable << below << qint64(3'848'864'421'918'261);
        QTest::newRow(qPrintable(QStringLiteral("%1 past the limit").arg(QLatin1String(side))))
            << payable << past << qint64(5'838'807'244'786'407);
    }
}

// The partners' stored totals in the new books are their kept totals, whatever the REAL rows add up to:
// to the last 1/10000 below 549,755,813,888, within 1/10000 past it.
void TestPeriodCloseRun::storedTotalsAreTheKeptTotalsAfterTheClosing()
{
    QFETCH(bool, payable);
    QFETCH(QList<qint64>, rows);
    QFETCH(qint64, total);
    AmountFraction = 2; // decimals kept as entered
    AmountFPDigit = 3;
    TTestCompany company;
    const int partner = Fixture::AddPartner(QStringLiteral("B1"), QStringLiteral("거래처1"),
                                            payable ? QStringLiteral("매입처") : QStringLiteral("매출처"));
    const auto addRow = [&](int transactId, const QString &date, qint64 raw) {
        const Currency amount = Currency::fromRaw(raw < 0 ? -raw : raw);
        const bool decrease = raw < 0;
        if (payable)
            Fixture::AddReceivePay(transactId, date, partner, {}, {}, decrease ? Currency() : amount,
                                   decrease ? amount : Currency());
        else
            Fixture::AddReceivePay(transactId, date, partner, decrease ? Currency() : amount,
                                   decrease ? amount : Currency());
    };
    addRow(-1, QStringLiteral("2024-01-15"), rows[0]);
    const QStringList laterDates{QStringLiteral("2024-04-02"), QStringLiteral("2024-04-05")};
    for (int i = 1; i < rows.size(); ++i) {
        if (rows[i] == 0)
            continue;
        const QString &date = laterDates[i - 1];
        addRow(Fixture::AddVoucher(payable ? 20 : 10, date, partner, Currency::fromRaw(rows[i])), date,
               rows[i]);
    }

    CloseAndReopen(company, true);
    if (QTest::currentTestFailed())
        return;
    const auto value = [](const QString &sql) {
        const auto q = OpenDataSet(sql);
        return NextRow(*q) ? q->value(0) : QVariant();
    };
    QCOMPARE(
        QueryInteger(QStringLiteral("select count(*) from receivepay where busipartid = %1").arg(partner)),
        int(rows.size() - rows.count(0)));
    const QString side = payable ? QStringLiteral("debt") : QStringLiteral("credit");
    const qint64 kept =
        value(QStringLiteral("select %1 from partnertotal where busipartid = %2").arg(side).arg(partner))
            .toLongLong();
    QCOMPARE(kept, total);
    const qint64 stored =
        Currency::fromVariant(
            value(QStringLiteral("select total%1 from busipart where pkid = %2").arg(side).arg(partner)))
            .raw();
    constexpr qint64 Limit = 5'497'558'138'880'000; // 549,755,813,888: a REAL holds each 1/10000 below it
    if (total < Limit)
        QCOMPARE(stored, total);
    else
        QVERIFY2(qAbs(stored - total) <= 1,
                 qPrintable(QStringLiteral("stored %1, kept %2").arg(stored).arg(total)));
}

void TestPeriodCloseRun::keptTablesOfTheOldBooksMetDamagedOrMissing_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("garbled"); // its root page garbled; else dropped by an outside tool
    QTest::addColumn<bool>("open");    // the books the open company: their stock read from their kept totals
    for (const bool open : {true, false}) {
        const char *how = open ? "the company open" : "the company given up";
        for (const char *table : {"stockblock", "stockrun", "ix_stockblock_layers"})
            QTest::newRow(
                qPrintable(QStringLiteral("%1 garbled, %2").arg(QLatin1String(table), QLatin1String(how))))
                << QString::fromLatin1(table) << true << open;
        QTest::newRow(qPrintable(QStringLiteral("stockblock dropped, %1").arg(QLatin1String(how))))
            << QStringLiteral("stockblock") << false << open;
    }
}

// Twin books, one of them with a kept stock table garbled or taken away, closed alike. Where the closing
// reads that table (the company open) it mends it in the old books as a save does, under the repair's window
// with one notice, and goes on; else it reads only the movements and leaves the old books as they were.
// Either way the new books are those of the twin's closing, and the old books' rows are kept as they were.
void TestPeriodCloseRun::keptTablesOfTheOldBooksMetDamagedOrMissing()
{
    QFETCH(QString, table);
    QFETCH(bool, garbled);
    QFETCH(bool, open);
    TTestCompany twin;
    CloseDbConnection();
    TTestCompany company;
    FillBooks();
    Move(12, QStringLiteral("2024-02-10"), 1, 2, Currency(6), Currency(0), Currency(4800),
         QStringLiteral("매입"));
    // As saves leave them: every total kept, no key written.
    KeptTables::Rebuild();
    CloseDbConnection();
    QVERIFY(QFile::remove(twin.DatabaseFile()));
    QVERIFY(QFile::copy(company.DatabaseFile(), twin.DatabaseFile()));
    if (open)
        OpenDbConnection(twin.DatabaseFile());
    {
        TWizardLogLines log;
        const TPeriodCloseResult whole =
            RunPeriodClose(Request(twin.Folder(), true, QStringLiteral(QB_TEMPLATE_FILE)), log);
        QVERIFY2(whole.Done, qPrintable(whole.Failure));
    }

    OpenDbConnection(company.DatabaseFile());
    if (garbled) {
        QVERIFY(DamageRootPage(company.DatabaseFile(), table));
    } else {
        QVERIFY(ExecOnBooks(company.DatabaseFile(), qPrintable(QStringLiteral("drop table %1").arg(table))));
    }
    if (!open)
        CloseDbConnection();
    const QString before = FileHash(company.DatabaseFile());

    TScriptedResponder responder;
    const TWindowsShown repairWindows(QStringLiteral("집계 자료 복구"));
    TWizardLogLines log;
    const TPeriodCloseResult result =
        RunPeriodClose(Request(company.Folder(), true, QStringLiteral(QB_TEMPLATE_FILE)), log);
    QVERIFY2(result.Done, qPrintable(result.Failure));
    if (open) {
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked.first().icon, TDialogs::Information);
        QVERIFY2(responder.Asked.first().text.contains(QStringLiteral("재고 합계")) &&
                     responder.Asked.first().text.contains(QStringLiteral("하던 작업을 계속합니다")) &&
                     (garbled || responder.Asked.first().text.contains(table)),
                 qPrintable(responder.AskedTexts()));
        QVERIFY(repairWindows.Count > 0);
    } else {
        QVERIFY2(responder.Asked.isEmpty(), qPrintable(responder.AskedTexts()));
        QCOMPARE(repairWindows.Count, 0);
    }
    // The run told again from the start once the old books were mended.
    QCOMPARE(log.Lines.count(QStringLiteral("마감 작업을 처음부터 다시 합니다.")), open ? 1 : 0);
    QCOMPARE(log.Lines.count(QStringLiteral("데이터 파일 생성 ... 완료")), open ? 2 : 1);

    QCOMPARE(BooksRows(company.DatabaseFile(), true), BooksRows(twin.DatabaseFile(), true));
    const QString archived = QStringLiteral("마감(2024-03)/default.mdb");
    const QString oldBooks = QDir(company.Folder()).filePath(archived);
    QCOMPARE(BooksRows(oldBooks, false), BooksRows(QDir(twin.Folder()).filePath(archived), false));
    if (open) {
        // Mended: whole, and their kept totals those of their rows.
        OpenDbConnection(oldBooks);
        QCOMPARE(QueryString(QStringLiteral("pragma integrity_check")), QStringLiteral("ok"));
        const QStringList unlike = KeptStockUnlikeARebuild();
        QVERIFY2(unlike.isEmpty(), qPrintable(unlike.join(QLatin1Char('\n'))));
        CloseDbConnection();
    } else {
        QCOMPARE(FileHash(oldBooks), before);
    }
    OpenDbConnection(company.DatabaseFile());
    const QStringList unlike = KeptStockUnlikeARebuild();
    QVERIFY2(unlike.isEmpty(), qPrintable(unlike.join(QLatin1Char('\n'))));
}

// The mend of the old books commits on its own before the closing runs again: a closing that then fails
// leaves them mended, their rows as they were, and no new books.
void TestPeriodCloseRun::theMendOfTheOldBooksIsTheirOwn()
{
    TTestCompany company;
    FillBooks();
    KeptTables::Rebuild();
    CloseDbConnection();
    const QStringList rows = BooksRows(company.DatabaseFile(), false);
    OpenDbConnection(company.DatabaseFile());
    QVERIFY(DamageRootPage(company.DatabaseFile(), QStringLiteral("stockblock")));

    QTemporaryDir templates;
    TScriptedResponder responder;
    TWizardLogLines log;
    const TPeriodCloseResult result = RunPeriodClose(
        Request(
            company.Folder(), true,
            TemplateWith(templates, QStringLiteral("create trigger fail before insert on receivepay2 "
                                                   "begin select raise(abort, 'injected failure'); end"))),
        log);
    QVERIFY(!result.Done);
    QVERIFY2(result.Failure.contains(QStringLiteral("injected failure")), qPrintable(result.Failure));
    QCOMPARE(responder.Asked.size(), 1);
    QCOMPARE(FolderEntries(company.Folder()), QStringList{QStringLiteral("default.mdb")});
    QCOMPARE(BooksRows(company.DatabaseFile(), false), rows);
    OpenDbConnection(company.DatabaseFile());
    QCOMPARE(QueryString(QStringLiteral("pragma integrity_check")), QStringLiteral("ok"));
    const QStringList unlike = KeptStockUnlikeARebuild();
    QVERIFY2(unlike.isEmpty(), qPrintable(unlike.join(QLatin1Char('\n'))));
}

void TestPeriodCloseRun::aDamagedTableOfTheRowsFailsTheClosing_data()
{
    QTest::addColumn<bool>("open");
    QTest::newRow("the company open") << true;
    QTest::newRow("the company given up") << false;
}

// A damaged table of the rows is no kept total: the closing fails, nothing is mended or written.
void TestPeriodCloseRun::aDamagedTableOfTheRowsFailsTheClosing()
{
    QFETCH(bool, open);
    TTestCompany company;
    FillBooks();
    KeptTables::Rebuild();
    QVERIFY(DamageRootPage(company.DatabaseFile(), QStringLiteral("inventorytrack")));
    if (!open)
        CloseDbConnection();
    const QString before = FileHash(company.DatabaseFile());

    TScriptedResponder responder;
    TWizardLogLines log;
    const TPeriodCloseResult result =
        RunPeriodClose(Request(company.Folder(), true, QStringLiteral(QB_TEMPLATE_FILE)), log);
    QVERIFY(!result.Done);
    QVERIFY2(result.Failure.startsWith(QStringLiteral("마감 작업을 완료하지 못했습니다. 사업장의 자료는 마감 "
                                                      "전 그대로 남아 있습니다.")) &&
                 result.Failure.contains(QStringLiteral("inventorytrack")),
             qPrintable(result.Failure));
    QVERIFY2(responder.Asked.isEmpty(), qPrintable(responder.AskedTexts()));
    QCOMPARE(FolderEntries(company.Folder()), QStringList{QStringLiteral("default.mdb")});
    QCOMPARE(FileHash(company.DatabaseFile()), before);
}

QB_TEST_MAIN(TestPeriodCloseRun)
#include "tst_periodcloserun.moc"
