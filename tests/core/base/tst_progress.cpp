#include "ProgressRecorder.h"
#include "TestSupport.h"
#include "base/Progress.h"

namespace {

class TRecordingSink : public TProgressSink
{
public:
    void SetProgress(int position, int maximum) override { Record.Record(position, maximum); }
    TProgressRecord Record;
};

} // namespace

class TestProgress : public QObject
{
    Q_OBJECT
private slots:
    void partSteps_data()
    {
        QTest::addColumn<qint64>("steps");
        QTest::addColumn<double>("share"); // of the part, the second of two equal ones
        QTest::newRow("none") << qint64(0) << 0.0;
        QTest::newRow("half") << qint64(50) << 0.5;
        QTest::newRow("nine tenths") << qint64(90) << 0.9;
        QTest::newRow("as many as thought") << qint64(100) << 0.95;
        QTest::newRow("ten times as many") << qint64(1000) << 0.999;
    }
    // A long statement moves the bar in step with the steps its part is thought to take, then ever more
    // slowly when it takes longer: never back, never to the part's end before the part is done.
    void partSteps()
    {
        QFETCH(qint64, steps);
        QFETCH(double, share);
        TRecordingSink sink;
        TJobProgress job(sink, 2000);
        job.BeginPart(1000);
        job.BeginPart(1000);
        for (qint64 s = 0; s <= steps; s += 5)
            job.SetPartSteps(s, 100);
        QVERIFY(sink.Record.Monotonic());
        const double reached = sink.Record.Shares.last();
        QVERIFY2(qAbs(reached - (0.5 + share / 2)) < 0.002, qPrintable(QString::number(reached)));
        job.BeginPart(0);
        QVERIFY(sink.Record.Shares.last() < 1.0);
        job.Finish();
        QCOMPARE(sink.Record.Shares.last(), 1.0);
    }
};

QB_TEST_MAIN(TestProgress)
#include "tst_progress.moc"
