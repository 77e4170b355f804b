#include "PaintsDue.h"
#include "TestSupport.h"
#include "data/Dbacc.h"
#include "data/RawStatement.h"
#include "services/ModallessDlg.h"
#include "windows/ProgressDlgA.h"

#include <QProgressBar>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

namespace {

// One statement of about a second: three million rows counted.
const QString LongStatement = QStringLiteral("with recursive n (i) as (select 1 union all select i + 1 from "
                                             "n where i < 3000000) select count(*) from n");

// The bar's value at every time it was drawn inside a statement.
class TPaintSpy : public QObject
{
public:
    explicit TPaintSpy(QProgressBar *bar)
        : m_bar(bar)
    {
        bar->installEventFilter(this);
    }

    QList<int> DrawnInside;
    int DrawnOutside = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_bar && event->type() == QEvent::Paint) {
            if (TStatementTicks::Ticking())
                DrawnInside << m_bar->value();
            else
                ++DrawnOutside;
        }
        return false;
    }

private:
    QProgressBar *m_bar;
};

} // namespace

class TestJobWindowPaint : public QObject
{
    Q_OBJECT
private slots:
    // Through one long statement the progress window is drawn again and again, its bar where the job has
    // moved it, while the event loop does not run: a timer due meanwhile fires only after the statement,
    // so that nothing else can use the connection inside it. (A drawing at a tick and one at the job's
    // report may show one position twice on a slow machine.)
    void drawnInsideLongStatements()
    {
        TTestCompany company;
        TModallessDlg dialog;
        dialog.EnableProgressBar();
        dialog.Show(QStringLiteral("작업"), QStringLiteral("오래 걸리는 작업입니다."));
        dialog.SetMax(1000);
        TPaintSpy spy(dialog.ProgressBar());
        int position = 0;
        const TStatementTicks mover(DbConnection(), [&] { dialog.SetPosition(++position); });
        // Due whenever the job has moved the bar on from where it was last drawn.
        const TPaintsDue due(8,
                             [&] { return spy.DrawnInside.isEmpty() || spy.DrawnInside.last() != position; });
        bool fired = false;
        QTimer::singleShot(1, [&fired] { fired = true; });
        QCOMPARE(QueryInteger(LongStatement), 3000000);
        QVERIFY(!fired);
        QVERIFY(std::is_sorted(spy.DrawnInside.cbegin(), spy.DrawnInside.cend()));
        QList<int> values = spy.DrawnInside;
        values.erase(std::unique(values.begin(), values.end()), values.end());
        QVERIFY2(values.size() >= 5, qPrintable(QString::number(values.size()))); // positions drawn
        QTRY_VERIFY_WITH_TIMEOUT(fired, HangGuardMs);
    }

    // The window of a job is drawn through the long statements of a private connection too (a wizard's
    // own connection to another database file), with nobody moving its bar.
    void drawnInsideStatementsOfAnyConnection()
    {
        QTemporaryDir dir;
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("private"));
        db.setDatabaseName(dir.filePath(QStringLiteral("other.db")));
        QVERIFY(db.open());
        WatchStatements(db);
        {
            TModallessDlg dialog;
            dialog.EnableProgressBar();
            dialog.Show(QStringLiteral("작업"), QStringLiteral("오래 걸리는 작업입니다."));
            TPaintSpy spy(dialog.ProgressBar());
            const TPaintsDue due(6);
            QSqlQuery query(db);
            QVERIFY(query.exec(LongStatement) && query.next());
            QVERIFY2(spy.DrawnInside.size() >= 5, qPrintable(QString::number(spy.DrawnInside.size())));
        }
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("private"));
    }

    // Between statements the window's job still lets the event loop run, as before.
    void servedBetweenStatements()
    {
        TModallessDlg dialog;
        dialog.EnableProgressBar();
        dialog.Show(QStringLiteral("작업"), QStringLiteral("오래 걸리는 작업입니다."));
        bool fired = false;
        QTimer::singleShot(0, [&fired] { fired = true; });
        dialog.SetStatus(QStringLiteral("1/2 항목 남음"));
        QVERIFY(fired);
    }
};

QB_TEST_MAIN(TestJobWindowPaint)
#include "tst_jobwindowpaint.moc"
