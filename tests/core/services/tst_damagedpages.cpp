#include "DamagedFile.h"
#include "Fixtures.h"
#include "RefusedPageCount.h"
#include "TestSupport.h"
#include "data/Controllers.h"
#include "data/Dbacc.h"
#include "data/RawStatement.h"
#include "services/BLL.h"
#include "services/CalcStockValue.h"
#include "services/KeptTables.h"
#include "services/Options.h"
#include "services/QuickSearch.h"
#include "services/StockRun.h"
#include "services/WriteTransaction.h"
#include "windows/ProgressDlgA.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <functional>
#include <optional>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Fixture;

namespace {

// Long rows, so that a few hundred of them fill dozens of pages.
const QString Filler(300, QLatin1Char('x'));

int Movement(int day, int transactId, int itemId, Currency in, Currency out, Currency value, int state = 0)
{
    const QDate date = QDate(2026, 1, 1).addDays(day);
    TInventoryLine line;
    line.TransactDate = date.toString(Qt::ISODate);
    line.TransactId = transactId;
    line.ItemNo = 1;
    line.ItemId = itemId;
    line.InvType = in > Currency() ? QStringLiteral("매입") : QStringLiteral("매출");
    line.InvType2 = Filler;
    line.QuantityIn = in;
    line.QuantityOut = out;
    line.StockValue = value;
    line.UnitPrice = in.isZero() ? Currency() : value / in;
    line.SKey = TdmBLL::MakeSKey(transactId, 1, date);
    line.StockValueState = state;
    return TInventoryController::Insert(line);
}

// Closes the company, overwrites the type byte of the middle leaf page (in key order) of the table or
// index as a damaged disk would, and opens the company again. False when the b-tree is too small.
bool DamageMiddleLeaf(const QString &file, const QString &btree)
{
    const qint64 pageSize = QueryInteger(QStringLiteral("pragma page_size"));
    // Everything into the main file, so that no -wal copy of the page survives the damage.
    ExecQuery(QStringLiteral("pragma wal_checkpoint(TRUNCATE)"));
    CloseDbConnection();
    // The program's connections have no virtual table: the pages are found as an outside tool finds them.
    QList<qint64> leaves;
    sqlite3 *db = nullptr;
    sqlite3_stmt *pages = nullptr;
    const QByteArray sql =
        QStringLiteral("select pageno from dbstat where name='%1' and pagetype='leaf' order by path")
            .arg(btree)
            .toUtf8();
    if (sqlite3_open(QFile::encodeName(file).constData(), &db) == SQLITE_OK &&
        sqlite3_prepare_v2(db, sql.constData(), -1, &pages, nullptr) == SQLITE_OK) {
        while (sqlite3_step(pages) == SQLITE_ROW)
            leaves << sqlite3_column_int64(pages, 0);
    }
    sqlite3_finalize(pages);
    sqlite3_close(db);
    if (leaves.size() < 5 || QFile::exists(file + QStringLiteral("-wal")))
        return false;
    QFile f(file);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    const qint64 at = (leaves[leaves.size() / 2] - 1) * pageSize;
    char type = 0;
    // 0x0a and 0x0d are the leaves of an index and a table; 0 is no page type at all.
    if (!f.seek(at) || !f.getChar(&type) || (type != 0x0a && type != 0x0d) || !f.seek(at) || !f.putChar(0))
        return false;
    f.close();
    OpenDbConnection(file);
    return true;
}

// An item with 1,200 receipts over 400 days, enough rows for dozens of pages of every table they reach.
int ItemOfManyReceipts()
{
    const int item = AddItem(QStringLiteral("A"), QStringLiteral("사과"));
    TTransaction transaction;
    for (int i = 0; i < 1200; ++i)
        Movement(i / 3, 10000 + i, item, Currency(1), Currency(), Currency(100));
    transaction.Commit();
    return item;
}

// The bytes of the company file and its write-ahead log.
QByteArray FileState(const QString &file)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString &name : {file, file + QStringLiteral("-wal")}) {
        QFile f(name);
        if (f.open(QIODevice::ReadOnly))
            hash.addData(&f);
    }
    return hash.result();
}

void Queue(TCalcStockValue &queue, int pkid)
{
    const auto q = OpenDataSet(
        QStringLiteral("select itemid, transactdate, transactid, itemno, quantityin, quantityout, skey "
                       "from inventorytrack where pkid=%1")
            .arg(pkid));
    QVERIFY(NextRow(*q));
    queue.AddJob({pkid, q->value(0).toInt(), QDate::fromString(q->value(1).toString(), Qt::ISODate),
                  q->value(2).toInt(), q->value(3).toInt(), Currency::fromVariant(q->value(4)),
                  Currency::fromVariant(q->value(5)), q->value(6).toString()});
}

int State(int pkid)
{
    return QueryInteger(QStringLiteral("select stockvaluestate from inventorytrack where pkid=%1").arg(pkid));
}

Currency StockValue(int pkid)
{
    return QueryCurrency(QStringLiteral("select stockvalue from inventorytrack where pkid=%1").arg(pkid));
}

// The shared connection's defensive mode as SQLite has it now: on from the open (it keeps the schema from
// being written as rows), lifted by a repair for its own statements alone.
int Defensive()
{
    int on = -1;
    sqlite3_db_config(TRawStatement::Connection(), SQLITE_DBCONFIG_DEFENSIVE, -1, &on);
    return on;
}

// Refuses every deletion of the schema's rows, as the repair's taking away of a damaged table is.
int RefuseSchemaDeletes(void *, int action, const char *table, const char *, const char *, const char *)
{
    return action == SQLITE_DELETE && qstrcmp(table, "sqlite_master") == 0 ? SQLITE_DENY : SQLITE_OK;
}

// Calls back as each progress window shows, with what it says: another copy acting at that moment.
class TWindowShown : public QObject
{
public:
    explicit TWindowShown(std::function<void(const QString &message)> shown)
        : m_shown(std::move(shown))
    {
        qApp->installEventFilter(this);
    }
    ~TWindowShown() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const auto *dialog = qobject_cast<TfrmProgressDlgA *>(watched);
        if (dialog && event->type() == QEvent::Show) {
            const auto *message = dialog->findChild<QLabel *>(QStringLiteral("Label1"));
            m_shown(message ? message->text() : QString());
        }
        return false;
    }

private:
    std::function<void(const QString &)> m_shown;
};

// A save of a partner's receivable, which the triggers add to the partners' kept totals.
void SaveReceivable(int transactId, int partner)
{
    RunWriteTransaction([&] {
        AddReceivePay(transactId, QStringLiteral("2026-02-10"), partner, Currency(1000), Currency());
    });
}

// Another copy of the program, started again on the books to make one save there: a child that only forked
// could not draw its windows (the painter's threads stay behind).
const char SavingCopyVariable[] = "QB_DAMAGED_PAGES_SAVE_INTO";
const QString SavingCopyPartner = QStringLiteral("P");
const int SavingCopyTransact = 8;

int RunSavingCopy(const QString &file)
{
    const QByteArray program = QCoreApplication::applicationFilePath().toLocal8Bit();
    qputenv(SavingCopyVariable, file.toLocal8Bit());
    const pid_t child = ::fork();
    if (child == 0) {
        ::execl(program.constData(), program.constData(), static_cast<char *>(nullptr));
        ::_exit(127);
    }
    qunsetenv(SavingCopyVariable);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The child's side: 0 when its save met the damage, mended it, said so and went through.
int SaveAsAnotherCopy(const QString &file)
{
    ::alarm(HangGuardMs / 1000); // never left hanging
    TScriptedResponder responder;
    try {
        OpenDbConnection(file);
        SaveReceivable(
            SavingCopyTransact,
            QueryInteger(
                QStringLiteral("select pkid from busipart where alias = '%1'").arg(SavingCopyPartner)));
    } catch (...) {
        return 2;
    }
    return responder.Asked.size() == 1 &&
                   responder.Asked.first().text.contains(QStringLiteral("다시 만들었습니다"))
               ? 0
               : 1;
}

// A save of an issue of the item with its stock totals brought up to date, counting its runs.
std::function<void()> SaveOfAnIssue(int item, int &saves)
{
    return [item, &saves] {
        ++saves;
        TTransaction transaction;
        Movement(500, 20000, item, Currency(2), Currency(), Currency(300));
        TStockRun().Refresh(item);
        transaction.Commit();
    };
}

// Runs the statement on the books through a private connection of their own, opened and guarded as a
// wizard's is; a failure is thrown as the program throws it, damage as damage.
void ExecPrivately(const QString &file, const QString &statement)
{
    const QString name = QStringLiteral("PrivateWork");
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    const auto removed = qScopeGuard([&db, &name] {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    });
    db.setDatabaseName(file);
    ConfigureConnection(db);
    if (!db.open())
        throw EDatabaseError(SqlErrorText(db.lastError()), SqliteCode(db.lastError()));
    GuardConnection(db);
    QSqlQuery query(db);
    if (query.exec(statement))
        return;
    const int code = SqliteCode(query.lastError());
    if (code == SQLITE_CORRUPT)
        throw EDatabaseDamaged(SqlErrorText(query.lastError()), code);
    throw EDatabaseError(SqlErrorText(query.lastError()), code);
}

} // namespace

class TestDamagedPages : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { StockValuation = 0; }

    // The costing brings an item's kept totals up to date by reading its movements through the (item,
    // key) index and the table rows, then reads the totals and the receipt layers from the kept rows;
    // zero-quantity lines sit in the index where only the totals read them. A damaged page of the rows
    // leaves the movement waiting; one of the kept totals is rebuilt from the rows and the movement valued.
    void costingStoresNothingFromAHalfRead_data()
    {
        QTest::addColumn<int>("valuation");
        QTest::addColumn<QString>("btree");
        QTest::addColumn<int>("receipts");
        QTest::addColumn<int>("zeroLines");
        QTest::addColumn<bool>("keptBefore");
        QTest::addColumn<QString>("scan");
        QTest::newRow("first-in first-out, damaged table page")
            << 0 << QStringLiteral("inventorytrack") << 1200 << 0 << false
            << QStringLiteral("select pkid from inventorytrack not indexed where itemid=%1");
        QTest::newRow("moving average, damaged index page")
            << 1 << QStringLiteral("ix_inventorytrack_item_skey") << 10 << 2000 << false
            << QStringLiteral("select pkid from inventorytrack indexed by ix_inventorytrack_item_skey "
                              "where itemid=%1");
        QTest::newRow("first-in first-out, damaged kept totals")
            << 0 << QStringLiteral("stockrun") << 1200 << 0 << true
            << QStringLiteral("select pkid from stockrun where itemid=%1");
    }
    void costingStoresNothingFromAHalfRead()
    {
        QFETCH(int, valuation);
        QFETCH(QString, btree);
        QFETCH(int, receipts);
        QFETCH(int, zeroLines);
        QFETCH(bool, keptBefore);
        QFETCH(QString, scan);
        TScriptedResponder responder;
        TTestCompany company;
        StockValuation = valuation;
        const int item = AddItem(QStringLiteral("A"), QStringLiteral("사과"));
        const int other = AddItem(QStringLiteral("B"), QStringLiteral("배"));
        int issue = 0;
        int healthy = 0;
        {
            TTransaction transaction;
            for (int i = 0; i < zeroLines; ++i)
                Movement(0, 1000 + i, item, Currency(), Currency(), Currency());
            for (int i = 0; i < receipts; ++i)
                Movement(1 + i / 50, 10000 + i, item, Currency(1), Currency(), Currency(100));
            Movement(100, 40000, other, Currency(10), Currency(), Currency(1000));
            // Takes every receipt, so the layer walk must pass the damaged page.
            issue = Movement(200, 50000, item, Currency(), Currency(receipts), Currency(), 1);
            healthy = Movement(200, 50001, other, Currency(), Currency(1), Currency(), 1);
            transaction.Commit();
        }
        if (keptBefore) {
            TStockRun run;
            run.Refresh(item);
            run.Refresh(other);
        }
        QVERIFY(DamageMiddleLeaf(company.DatabaseFile(), btree));

        // The damage is met halfway: rows come first, then the step throws instead of ending.
        int rows = 0;
        try {
            const auto q = OpenDataSet(scan.arg(item));
            while (NextRow(*q))
                ++rows;
            QFAIL("the damaged page ended the rows as if there were no more");
        } catch (const EDatabaseError &e) {
            QVERIFY(e.Message().contains(QStringLiteral("malformed")));
        }
        QVERIFY2(rows > 0 && rows < receipts + zeroLines, qPrintable(QString::number(rows)));

        TCalcStockValue queue;
        Queue(queue, issue);
        Queue(queue, healthy);
        queue.ProcessJob();
        queue.ProcessJob();
        QCOMPARE(queue.JobCount(), 0);
        QCOMPARE(State(healthy), 0);
        QCOMPARE(StockValue(healthy), Currency(-100));
        if (keptBefore) {
            QCOMPARE(responder.Asked.size(), 1);
            QCOMPARE(State(issue), 0);
            QCOMPARE(StockValue(issue), Currency(-100 * receipts));
            QVERIFY(KeptTables::Verify().isEmpty());
        } else {
            QCOMPARE(responder.Asked.size(), 0);
            QCOMPARE(State(issue), 1);
            QCOMPARE(StockValue(issue), Currency());
        }
    }

    // A save meeting a kept-totals table whose root page is garbage: the kept tables are rebuilt from
    // the rows, the user is told, and the save goes through, the totals then those the rows give. The file
    // vacuumed after the rebuild, or, when it cannot be read any more once the rebuild has committed,
    // left for the next open, the save going through all the same.
    void damagedKeptTableIsRebuilt_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("vacuumUnread");
        QTest::newRow("stock month totals") << QStringLiteral("stockmonth") << false;
        QTest::newRow("stock blocks") << QStringLiteral("stockblock") << false;
        QTest::newRow("stock blocks, the file unread for the vacuum") << QStringLiteral("stockblock") << true;
    }
    void damagedKeptTableIsRebuilt()
    {
        QFETCH(QString, table);
        QFETCH(bool, vacuumUnread);
        TTestCompany company;
        const int item = ItemOfManyReceipts();
        TStockRun().Refresh(item);
        QVERIFY(DamageRootPage(company.DatabaseFile(), table));
        // The damage shows as it would to the user.
        QVERIFY_THROWS_EXCEPTION(EDatabaseDamaged, {
            TTransaction transaction;
            Movement(500, 20000, item, Currency(2), Currency(), Currency(300));
            TStockRun().Refresh(item);
            transaction.Commit();
        });

        TScriptedResponder responder;
        int saves = 0;
        {
            std::optional<TRefusedPageCount> refused;
            if (vacuumUnread)
                refused.emplace();
            try {
                KeptTables::RunRepairing(SaveOfAnIssue(item, saves));
            } catch (const EDatabaseError &e) {
                QFAIL(qPrintable(e.Message()));
            }
            QVERIFY(!refused || refused->Refused > 0);
        }
        QCOMPARE(saves, 2);
        const QString mark = QStringLiteral("select keptrepair from [ver]");
        QCOMPARE(QueryString(mark), vacuumUnread ? QStringLiteral("1") : QString());
        if (vacuumUnread) {
            // As the next open does.
            KeptTables::FinishPendingRepair();
            QCOMPARE(QueryString(mark), QString());
        }
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked.first().icon, TDialogs::Information);
        QVERIFY2(responder.Asked.first().text.contains(QStringLiteral("다시 만들었습니다")),
                 qPrintable(responder.Asked.first().text));
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from inventorytrack where transactid=20000")),
                 1);
        const QStringList differences = KeptTables::Verify();
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QLatin1Char('\n'))));
        QCOMPARE(QueryString(QStringLiteral("pragma integrity_check")), QStringLiteral("ok"));
        QCOMPARE(Defensive(), 1);
        QCOMPARE(QueryInteger(QStringLiteral("pragma writable_schema")), 0);
        // The next save goes through at once.
        KeptTables::RunRepairing(
            [&] { Movement(501, 20001, item, Currency(), Currency(1), Currency(-100)); });
        QCOMPARE(responder.Asked.size(), 1);
        QVERIFY(KeptTables::Verify().isEmpty());
    }

    // Two copies save into books whose partners' kept totals are damaged: while this one looks for the
    // damage its save met, the other mends the books and saves. This one then finds nothing damaged: its
    // save runs again and is stored once, and nothing tells the user the books are damaged.
    void booksMendedElsewhereWhileTheDamageIsSought_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("partners' totals") << QStringLiteral("partnertotal");
        QTest::newRow("partners' month totals") << QStringLiteral("partnermonth");
    }
    void booksMendedElsewhereWhileTheDamageIsSought()
    {
        QFETCH(QString, table);
        TTestCompany company;
        const int partner = AddPartner(SavingCopyPartner, QStringLiteral("한빛상사"));
        for (int i = 0; i < 3; ++i)
            SaveReceivable(100 + i, partner);
        QVERIFY(DamageRootPage(company.DatabaseFile(), table));

        TScriptedResponder responder;
        int otherCopy = -1;
        const TWindowShown shown([&](const QString &message) {
            if (otherCopy < 0 && message.contains(QStringLiteral("손상된 집계 자료")))
                otherCopy = RunSavingCopy(company.DatabaseFile());
        });
        int saves = 0;
        try {
            RunWriteTransaction([&] {
                ++saves;
                AddReceivePay(9, QStringLiteral("2026-02-11"), partner, Currency(500), Currency());
            });
        } catch (const EDatabaseError &e) {
            QFAIL(qPrintable(e.Message()));
        }
        QCOMPARE(otherCopy, 0);
        QCOMPARE(saves, 2);
        QVERIFY2(responder.Asked.isEmpty(), qPrintable(responder.AskedTexts()));
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from receivepay where transactid = 9")), 1);
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from receivepay where transactid = %1")
                                  .arg(SavingCopyTransact)),
                 1);
        const QStringList differences = KeptTables::Verify();
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QLatin1Char('\n'))));
        QCOMPARE(
            QueryCurrency(QStringLiteral("select totalcredit from busipart where pkid = %1").arg(partner)),
            Currency(4500));
        QCOMPARE(QueryString(QStringLiteral("pragma integrity_check")), QStringLiteral("ok"));
    }

    // The same two copies where this one's work runs on a private connection of the books (a wizard's):
    // the work runs again once the other copy has mended them, and nothing says damaged.
    void privateWorkOnBooksMendedElsewhere()
    {
        TTestCompany company;
        const int partner = AddPartner(SavingCopyPartner, QStringLiteral("한빛상사"));
        for (int i = 0; i < 3; ++i)
            SaveReceivable(100 + i, partner);
        QVERIFY(DamageRootPage(company.DatabaseFile(), QStringLiteral("partnertotal")));
        CloseDbConnection();

        TScriptedResponder responder;
        int otherCopy = -1;
        const TWindowShown shown([&](const QString &message) {
            if (otherCopy < 0 && message.contains(QStringLiteral("손상된 집계 자료")))
                otherCopy = RunSavingCopy(company.DatabaseFile());
        });
        int runs = 0;
        try {
            KeptTables::RunRepairingFile(company.DatabaseFile(), [&] {
                ++runs;
                ExecPrivately(company.DatabaseFile(),
                              QStringLiteral("insert into receivepay (transactid, transactdate, busipartid, "
                                             "receivablec, receivabled, debtd, debtc) values (9, "
                                             "'2026-02-11', %1, 500, 0, 0, 0)")
                                  .arg(partner));
            });
        } catch (const EDatabaseError &e) {
            QFAIL(qPrintable(e.Message()));
        }
        QCOMPARE(otherCopy, 0);
        QCOMPARE(runs, 2);
        QVERIFY2(responder.Asked.isEmpty(), qPrintable(responder.AskedTexts()));
        OpenDbConnection(company.DatabaseFile());
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from receivepay where transactid = 9")), 1);
        const QStringList differences = KeptTables::Verify();
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QLatin1Char('\n'))));
    }

    void privateWorkMeetingAMissingTable_data()
    {
        QTest::addColumn<QString>("dropped");
        QTest::addColumn<QString>("read");
        QTest::newRow("a kept table taken away")
            << QStringLiteral("stockblock") << QStringLiteral("stockblock");
        QTest::newRow("a table that never was") << QString() << QStringLiteral("nosuchtable");
    }

    // Work on a private connection of the books failing on a table that is not there: a kept table taken
    // away is made again in the books, in a transaction of their own, the user told once, and the work runs
    // again; any other table's absence is the work's own failure, and nothing is made or told.
    void privateWorkMeetingAMissingTable()
    {
        QFETCH(QString, dropped);
        QFETCH(QString, read);
        TTestCompany company;
        const int item = ItemOfManyReceipts();
        TStockRun().Refresh(item);
        CloseDbConnection();
        if (!dropped.isEmpty()) {
            sqlite3 *db = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(company.DatabaseFile()).constData(), &db), SQLITE_OK);
            QCOMPARE(sqlite3_exec(db, qPrintable(QStringLiteral("drop table %1").arg(dropped)), nullptr,
                                  nullptr, nullptr),
                     SQLITE_OK);
            sqlite3_close(db);
        }
        const QByteArray before = FileState(company.DatabaseFile());

        TScriptedResponder responder;
        int runs = 0;
        std::optional<QString> failure;
        try {
            KeptTables::RunRepairingFile(company.DatabaseFile(), [&] {
                ++runs;
                ExecPrivately(company.DatabaseFile(), QStringLiteral("select count(*) from %1").arg(read));
            });
        } catch (const EDatabaseError &e) {
            failure = e.Message();
        }
        QVERIFY(!DbConnection().isOpen());
        if (dropped.isEmpty()) {
            QVERIFY(failure && failure->contains(read));
            QCOMPARE(runs, 1);
            QVERIFY2(responder.Asked.isEmpty(), qPrintable(responder.AskedTexts()));
            QCOMPARE(FileState(company.DatabaseFile()), before);
            return;
        }
        QVERIFY2(!failure, qPrintable(failure.value_or(QString())));
        QCOMPARE(runs, 2);
        QCOMPARE(responder.Asked.size(), 1);
        QVERIFY2(responder.Asked.first().text.contains(dropped) &&
                     responder.Asked.first().text.contains(QStringLiteral("재고 합계")),
                 qPrintable(responder.AskedTexts()));
        OpenDbConnection(company.DatabaseFile());
        QCOMPARE(KeptTables::MissingObjects(), QStringList());
        const QStringList differences = KeptTables::Verify();
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QLatin1Char('\n'))));
    }

    // A repair that fails while it takes the damaged table out of the schema leaves the connection as
    // guarded as before it.
    void failedRepairLeavesTheConnectionGuarded()
    {
        TTestCompany company;
        const int item = ItemOfManyReceipts();
        TStockRun().Refresh(item);
        QVERIFY(DamageRootPage(company.DatabaseFile(), QStringLiteral("stockblock")));
        sqlite3 *const handle = TRawStatement::Connection();
        sqlite3_set_authorizer(handle, RefuseSchemaDeletes, nullptr);
        TScriptedResponder responder;
        int saves = 0;
        try {
            KeptTables::RunRepairing(SaveOfAnIssue(item, saves));
            QFAIL("the repair went through a refused deletion");
        } catch (const EDatabaseError &e) {
            QVERIFY2(e.Message().contains(QStringLiteral("not authorized")), qPrintable(e.Message()));
        }
        sqlite3_set_authorizer(handle, nullptr, nullptr);
        QCOMPARE(saves, 1);
        QCOMPARE(Defensive(), 1);
        QCOMPARE(QueryInteger(QStringLiteral("pragma writable_schema")), 0);
    }

    void damagedRowsTableWritesNothing_data()
    {
        QTest::addColumn<QString>("backups"); // what the company's Backup folder holds
        QTest::newRow("a backup") << QStringLiteral("plain");
        // Neither is the company's: only its own older backup is named, or none.
        QTest::newRow("the newest backup a link to a file elsewhere") << QStringLiteral("linked newest");
        QTest::newRow("the Backup folder a link to a folder elsewhere") << QStringLiteral("linked folder");
    }

    // A damaged table of the rows: the user is told which backup to restore, and nothing is written.
    void damagedRowsTableWritesNothing()
    {
        QFETCH(QString, backups);
        TTestCompany company;
        const int item = ItemOfManyReceipts();
        const QTemporaryDir elsewhere;
        const QString folder = QDir(company.Folder()).filePath(QStringLiteral("Backup"));
        const QString kept = backups == QLatin1String("linked folder") ? elsewhere.path() : folder;
        QVERIFY(QDir().mkpath(kept));
        QFile backup(QDir(kept).filePath(QStringLiteral("default_20260101.qbk")));
        QVERIFY(backup.open(QIODevice::WriteOnly) && backup.write("x") == 1);
        backup.close();
        const QString foreign = QDir(elsewhere.path()).filePath(QStringLiteral("default_20260102.qbk"));
        if (backups == QLatin1String("linked folder")) {
            QVERIFY(QFile::link(elsewhere.path(), folder));
        } else if (backups == QLatin1String("linked newest")) {
            QFile newest(foreign);
            QVERIFY(newest.open(QIODevice::WriteOnly) && newest.write("y") == 1 && newest.flush());
            newest.setFileTime(QDateTime::currentDateTime().addDays(1), QFileDevice::FileModificationTime);
            newest.close();
            QVERIFY(QFile::link(foreign, QDir(folder).filePath(QStringLiteral("default_20260102.qbk"))));
        }
        const QString named = backups == QLatin1String("linked folder")
                                  ? QStringLiteral("백업 파일이 없습니다")
                                  : QDir::toNativeSeparators(backup.fileName());
        QVERIFY(DamageRootPage(company.DatabaseFile(), QStringLiteral("inventorytrack")));
        const QByteArray before = FileState(company.DatabaseFile());

        TScriptedResponder responder;
        int saves = 0;
        try {
            KeptTables::RunRepairing([&] {
                ++saves;
                TTransaction transaction;
                Movement(500, 20000, item, Currency(2), Currency(), Currency(300));
                transaction.Commit();
            });
            QFAIL("the save went through a damaged table");
        } catch (const EDatabaseDamaged &e) {
            QVERIFY2(e.Message().contains(QStringLiteral("inventorytrack")) && e.Message().contains(named) &&
                         !e.Message().contains(QStringLiteral("default_20260102")) &&
                         e.Message().contains(QStringLiteral("기록하지 않았습니다")),
                     qPrintable(e.Message()));
        }
        QCOMPARE(saves, 1);
        QCOMPARE(responder.Asked.size(), 0);
        QCOMPARE(FileState(company.DatabaseFile()), before);
    }

    void defaultReadersDoNotHideDamage()
    {
        TTestCompany company;
        const int item = AddItem(QStringLiteral("A"), QStringLiteral("사과"));
        {
            TTransaction transaction;
            for (int i = 0; i < 1200; ++i)
                Movement(1 + i / 50, 10000 + i, item, Currency(1), Currency(), Currency(100));
            transaction.Commit();
        }
        const QString sum =
            QStringLiteral("select sum(quantityin) from inventorytrack not indexed where itemid=%1")
                .arg(item);
        QCOMPARE(QueryCurrencyDef(sum, Currency(-1)), Currency(1200));
        QVERIFY(DamageMiddleLeaf(company.DatabaseFile(), QStringLiteral("inventorytrack")));

        QVERIFY_THROWS_EXCEPTION(EDatabaseDamaged, QueryCurrencyDef(sum, Currency(-1)));
        // A statement an old database cannot answer still gives the default.
        QCOMPARE(QueryIntegerDef(QStringLiteral("select nosuchcolumn from item"), -7), -7);
        QCOMPARE(QueryStringDef(QStringLiteral("select x from nosuchtable"), QStringLiteral("d")),
                 QStringLiteral("d"));
    }

    void quickSearchShowsNoHalfResult()
    {
        TTestCompany company;
        const int partners = 400;
        {
            TTransaction transaction;
            for (int i = 0; i < partners; ++i)
                AddPartner(QStringLiteral("P%1").arg(i), QStringLiteral("한빛상사%1").arg(i));
            TSQLStatement st;
            st.AddLine(QStringLiteral("update busipart set address1=:filler:"));
            st.SetString(QStringLiteral(":filler:"), Filler);
            ExecQuery(st.GetText());
            transaction.Commit();
        }
        const QString search = QStringLiteral("한빛상사");
        // Every hit, the page's first ones and the rest its links bring.
        static const QRegularExpression moreLink(QStringLiteral("href='(more\\?[^']*)'"));
        QStringList targets;
        int hits = 0;
        for (QString page = BuildQuickSearchPage(search); !page.isEmpty();) {
            hits += int(page.count(QStringLiteral("href='1010?")));
            const QString more = moreLink.match(page).captured(1);
            if (more.isEmpty())
                break;
            targets << more;
            page = BuildQuickSearchMore(search, more);
        }
        QCOMPARE(hits, partners);
        QVERIFY(!targets.isEmpty());

        QVERIFY(DamageMiddleLeaf(company.DatabaseFile(), QStringLiteral("busipart")));
        QCOMPARE(BuildQuickSearchPage(search), BuildQuickSearchPage(QString()));
        // A later page is whole or not at all: one whose hits reach the damaged page gives nothing.
        int failed = 0;
        for (const QString &target : std::as_const(targets)) {
            const QString page = BuildQuickSearchMore(search, target);
            failed += page.isEmpty() ? 1 : 0;
            QVERIFY(page.isEmpty() || page.count(QStringLiteral("href='1010?")) == QuickSearchPageHits);
        }
        QVERIFY(failed > 0);
    }
};

int main(int argc, char *argv[])
{
    InitTestEnvironment();
    QApplication app(argc, argv);
    const QString savingInto = qEnvironmentVariable(SavingCopyVariable);
    if (!savingInto.isEmpty())
        return SaveAsAnotherCopy(savingInto);
    TestDamagedPages tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_damagedpages.moc"
