/*
 * Checks that a report built from several statements reads one consistent state of the books. Four
 * report windows are opened through the function openers. Each refresh runs while
 * TSaveWhileReading commits a change from a second SQLite connection, as soon as the shared
 * connection has begun reading. Everything Shown captures (labels, lists, pages and grid cells)
 * must then equal the earlier capture, and a following refresh must show the saved figures. The
 * handler is installed by the constructor and removed by the destructor, so only the refresh
 * inside that scope is disturbed.
 */
#include "Fixtures.h"
#include "ReportTestCase.h"
#include "TestSupport.h"
#include "TestWindows.h"
#include "data/Dbacc.h"
#include "data/RawStatement.h"
#include "ledgers/services/DailySummary.h"
#include "ledgers/services/LedgersOpeners.h"
#include "ledgers/services/OverallSummary.h"
#include "ledgers/services/PartnerLedger.h"
#include "ledgers/windows/DailySummary.h"
#include "ledgers/windows/OverallSummary.h"
#include "ledgers/windows/PartnerLedger.h"
#include "services/FunctionOpeners.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QTableView>
#include <QTextEdit>

#include <sqlite3.h>

using namespace Fixture;

namespace {

// Another copy of the program saving while this one reads: the first time a statement of the shared
// connection has begun to read the books, the other copy commits its save on a connection of its own,
// and this statement goes on.
class TSaveWhileReading
{
public:
    // Opens a second connection on the same database file. It then installs a progress handler,
    // called about every virtual machine instruction, on the connection the program's statements
    // use.
    TSaveWhileReading(const QString &file, const char *save)
        : m_save(save)
    {
        sqlite3_open(file.toUtf8().constData(), &m_other);
        // begin immediate needs the write lock, so the other connection waits up to 5 seconds for
        // it instead of failing at once with SQLITE_BUSY.
        sqlite3_busy_timeout(m_other, 5000);
        m_reader = TRawStatement::Connection();
        sqlite3_progress_handler(m_reader, 1, &TSaveWhileReading::Step, this);
    }
    ~TSaveWhileReading()
    {
        // The handler points at this object, so it is removed before the object goes away.
        sqlite3_progress_handler(m_reader, 0, nullptr, nullptr);
        WatchStatements(DbConnection());
        sqlite3_close(m_other);
    }
    // Copies are deleted because two owners would close m_other twice, and the handler would still
    // point at only one of them.
    TSaveWhileReading(const TSaveWhileReading &) = delete;
    TSaveWhileReading &operator=(const TSaveWhileReading &) = delete;

    bool Saved() const { return m_saved; }
    QString Failure() const { return m_failure; }

private:
    // Runs inside the reader's statements. Returning 0 every time lets them continue, since a
    // nonzero result would interrupt the statement.
    static int Step(void *self)
    {
        auto *me = static_cast<TSaveWhileReading *>(self);
        // Waits until the reader holds at least a read transaction on main, so the save lands
        // after the report's view of the books has begun. m_tried makes it run only once.
        if (me->m_tried || sqlite3_txn_state(me->m_reader, "main") < SQLITE_TXN_READ)
            return 0;
        me->m_tried = true;
        char *error = nullptr;
        // The save runs synchronously from inside the reader's step. Its error text, if any, is
        // allocated by SQLite and so is released with sqlite3_free.
        me->m_saved = sqlite3_exec(me->m_other, me->m_save, nullptr, nullptr, &error) == SQLITE_OK;
        if (error) {
            me->m_failure = QString::fromUtf8(error);
            sqlite3_free(error);
        }
        return 0;
    }

    // Not owned. OtherSave is a string literal that outlives every use.
    const char *m_save;
    sqlite3 *m_other = nullptr;
    sqlite3 *m_reader = nullptr;
    bool m_tried = false;
    bool m_saved = false;
    QString m_failure;
};

// A save that moves every figure these reports show: the receivables and the cash.
const char *const OtherSave = "begin immediate;"
                              "update receivepay set receivablec = receivablec + 1000 where receivablec > 0;"
                              "update receivepay set receivabled = receivabled + 100 where receivabled > 0;"
                              "update payment set amount = amount + 1000;"
                              "commit;";

// What a report window shows: its labels, lists, pages and grid cells.
QStringList Shown(const QWidget *window)
{
    // Each entry is prefixed with its widget's object name, so equal lists mean the same widget
    // shows the same text.
    QStringList shown;
    for (const QLabel *label : window->findChildren<QLabel *>())
        shown << label->objectName() + QLatin1Char('=') + label->text();
    for (const QListWidget *list : window->findChildren<QListWidget *>()) {
        for (int i = 0; i < list->count(); ++i)
            shown << list->objectName() + QLatin1Char('=') + list->item(i)->text();
    }
    for (const QTextEdit *page : window->findChildren<QTextEdit *>())
        shown << page->objectName() + QLatin1Char('=') + page->toPlainText();
    for (const QTableView *grid : window->findChildren<QTableView *>()) {
        const QAbstractItemModel *model = grid->model();
        // A grid with no model contributes no rows.
        for (int row = 0; model && row < model->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < model->columnCount(); ++column)
                cells << model->index(row, column).data().toString();
            shown << grid->objectName() + QLatin1Char('=') + cells.join(QLatin1Char('|'));
        }
    }
    return shown;
}

template<typename T> QWidget *Window()
{
    // Returns the first shown window of type T, or null when none is open, which the caller's
    // QVERIFY then catches.
    const QList<T *> windows = ShownWindows<T>();
    return windows.isEmpty() ? nullptr : windows.first();
}

} // namespace

class TestReportSnapshot : public TReportTestCase
{
    Q_OBJECT

    int m_customer = 0;

protected:
    // Books of today: an opening receivable and cash, a sale on credit and a receipt in cash.
    void SetUp() override
    {
        // An opening receivable of 5,000, a sale of 30,000 and a receipt of 10,000 leave a
        // receivable of 25,000 before the other save.
        TReportTestCase::SetUp();
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        const QString before = QDate::currentDate().addDays(-10).toString(Qt::ISODate);
        m_customer = AddPartner(QStringLiteral("C1"), QStringLiteral("오닐무역"));
        AddReceivePay(-1, before, m_customer, Currency(5000), Currency());
        AddPayment(-1, before, 201, 0, Currency(100000));
        const int sale = AddVoucher(10, today, m_customer, Currency(30000));
        AddReceivePay(sale, today, m_customer, Currency(30000), Currency());
        const int receipt = AddVoucher(30, today, m_customer, Currency(10000));
        AddReceivePay(receipt, today, m_customer, Currency(), Currency(10000));
        AddPayment(receipt, today, 201, m_customer, Currency(10000));
    }
    void TearDown() override
    {
        // Windows opened through OpenFunction are held by no test variable, so windows of these
        // kinds are deleted here.
        TReportTestCase::TearDown();
        DeleteWindows<TfrmOverallSummary>();
        DeleteWindows<TfrmDailySummaryBase>();
    }

private slots:
    void initTestCase() { RegisterLedgersOpeners(); }

    // A report of several statements built again while another copy of the program saves between them
    // shows the books as they stood before that save, every figure of it; the next build shows the save.
    void buildReadsOneStateOfTheBooks_data()
    {
        // One row per report, named by the same text the test compares to pick the window.
        QTest::addColumn<QString>("report");
        QTest::newRow("매출처원장") << "매출처원장";
        QTest::newRow("종합업무현황") << "종합업무현황";
        QTest::newRow("일계표(요약)") << "일계표(요약)";
        QTest::newRow("일계표(상세)") << "일계표(상세)";
    }
    void buildReadsOneStateOfTheBooks()
    {
        QFETCH(QString, report);
        const QDate today = QDate::currentDate();
        QWidget *window = nullptr;
        if (report == QStringLiteral("매출처원장")) {
            QVERIFY(OpenFunction(TOpenRequest{CustomerLedgerCode, m_customer, today, today, 0}));
            window = Window<TfrmCustomerLedger>();
        } else if (report == QStringLiteral("종합업무현황")) {
            QVERIFY(OpenFunction(OverallSummaryCode));
            window = Window<TfrmOverallSummary>();
        } else {
            QVERIFY(OpenFunction(report == QStringLiteral("일계표(요약)") ? DailySummary2Code
                                                                          : DailySummary3Code));
            window = Window<TfrmDailySummaryBase>();
        }
        QVERIFY(window);
        auto *refresh = window->findChild<QAction *>(QStringLiteral("actRefresh"));
        QVERIFY(refresh);
        const QStringList before = Shown(window);
        // The sale's 30,000 must be on show, so the later equality check covers a figure that the
        // save changes.
        QVERIFY(before.join(QLatin1Char('\n')).contains(QStringLiteral("30,000")));

        // Records any dialog raised during the refreshes; none is expected.
        TScriptedResponder responder;
        {
            // The save raises receivablec by 1,000 on both the opening row and the sale row, and
            // receivabled by 100 on the receipt row. The inner block removes the handler before
            // the second refresh.
            const TSaveWhileReading save(DbConnection().databaseName(), OtherSave);
            refresh->trigger();
            // The save must have committed during the refresh, or the equality check below would
            // prove nothing.
            QVERIFY2(save.Saved(), qPrintable(save.Failure()));
        }
        QVERIFY(responder.Asked.isEmpty());
        // An unchanged capture means every statement of the build saw the books as they stood
        // before the save.
        QCOMPARE(Shown(window), before);

        refresh->trigger();
        const QStringList after = Shown(window);
        QVERIFY(after != before);
        // The receivables after the save: 5,000 + 30,000 - 10,000, the save's 1,000 and 1,000 less its 100.
        QVERIFY2(after.join(QLatin1Char('\n')).contains(QStringLiteral("26,900")),
                 qPrintable(after.join(QLatin1Char('\n'))));
    }
};

QB_TEST_MAIN(TestReportSnapshot)
#include "tst_reportsnapshot.moc"
