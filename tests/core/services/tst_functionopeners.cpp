/*
 * Tests the registry that maps a function code to an opener callback. A full request reaches the
 * callback with every field intact, while the two shorthand calls fill in only the code and the
 * record. A code with no opener opens nothing, and registering an empty callback removes the
 * opener. An opener may also unregister itself while it runs.
 */
#include "services/FunctionOpeners.h"

#include <QTest>

class TestFunctionOpeners : public QObject
{
    Q_OBJECT

private slots:
    void requestReachesTheOpenerWhole()
    {
        QList<TOpenRequest> seen;
        RegisterFunctionOpener(20201, [&seen](const TOpenRequest &request) { seen << request; });

        TOpenRequest request;
        request.Code = 20201;
        request.RecordId = 17;
        request.From = QDate(2026, 11, 12);
        request.To = QDate(2026, 12, 12);
        request.Variant = 1;
        QVERIFY(OpenFunction(request));
        // The record shorthand carries only the code and the record id, so its dates stay invalid,
        // as seen[1] shows.
        QVERIFY(OpenFunctionForRecord(20201, 5));
        QVERIFY(OpenFunction(20201));

        QCOMPARE(seen.size(), 3);
        QCOMPARE(seen[0].RecordId, 17);
        QCOMPARE(seen[0].From, QDate(2026, 11, 12));
        QCOMPARE(seen[0].To, QDate(2026, 12, 12));
        QCOMPARE(seen[0].Variant, 1);
        QCOMPARE(seen[1].RecordId, 5);
        QVERIFY(!seen[1].From.isValid());
        QCOMPARE(seen[2].Code, 20201);
        QCOMPARE(seen[2].RecordId, 0);
        UnregisterFunctionOpener(20201);
    }

    void codesWithoutAnOpenerOpenNothing()
    {
        QVERIFY(!HasFunctionOpener(30201));
        QVERIFY(!OpenFunction(30201));
        QVERIFY(!OpenFunctionForRecord(30201, 3));

        int calls = 0;
        RegisterFunctionOpener(30201, [&calls](const TOpenRequest &) { ++calls; });
        QVERIFY(HasFunctionOpener(30201));
        RegisterFunctionOpener(30201, nullptr); // an empty opener takes the window away
        QVERIFY(!HasFunctionOpener(30201));
        QVERIFY(!OpenFunction(30201));
        QCOMPARE(calls, 0);
    }

    void anOpenerMayReplaceItselfWhileRunning()
    {
        int calls = 0;
        RegisterFunctionOpener(40101, [&calls](const TOpenRequest &) {
            ++calls;
            // Removing the opener from inside its own call must not disturb that call. The next
            // OpenFunction then finds no opener and returns false.
            UnregisterFunctionOpener(40101);
        });
        QVERIFY(OpenFunction(40101));
        QVERIFY(!OpenFunction(40101));
        QCOMPARE(calls, 1);
    }
};

QTEST_GUILESS_MAIN(TestFunctionOpeners)
#include "tst_functionopeners.moc"
