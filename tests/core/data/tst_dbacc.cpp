#include "TestSupport.h"
#include "data/DAL.h"
#include "data/Dbacc.h"

#include <QSqlQuery>

class TestDbacc : public QObject
{
    Q_OBJECT
private slots:
    // --- the statement builder ---

    void quotesAreDoubled_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("sql");
        QTest::newRow("plain") << QStringLiteral("홍길동") << QStringLiteral("'홍길동'");
        QTest::newRow("quote") << QStringLiteral("O'Brien") << QStringLiteral("'O''Brien'");
        QTest::newRow("only quotes") << QStringLiteral("''") << QStringLiteral("''''''");
        QTest::newRow("empty") << QString() << QStringLiteral("''");
    }
    void quotesAreDoubled()
    {
        QFETCH(QString, value);
        QFETCH(QString, sql);
        TSQLStatement st;
        st.AddLine(QStringLiteral("x = :v:"));
        st.SetString(QStringLiteral(":v:"), value);
        QCOMPARE(st.GetText(), QStringLiteral("x = ") + sql + QStringLiteral("\r\n"));
    }

    void tokenTwiceAndOverLines()
    {
        TSQLStatement st;
        st.AddLine(QStringLiteral("select * from t where a = :id:"));
        st.AddLine(QStringLiteral("or b = :id: or c = :idx:"));
        st.SetInt64(QStringLiteral(":id:"), -1);
        st.SetInteger(QStringLiteral(":idx:"), 2147483647);
        QCOMPARE(st.GetText(),
                 QStringLiteral("select * from t where a = -1\r\nor b = -1 or c = 2147483647\r\n"));
    }

    void valuesAreNeverScannedAgain()
    {
        // A memo that happens to hold another token must be stored as typed, whichever token is set first.
        TSQLStatement st;
        st.AddLine(
            QStringLiteral("insert into transactlog (remark, busipartid) values (:remark:, :busipartid:)"));
        st.SetString(QStringLiteral(":remark:"), QStringLiteral("see :busipartid: and it's :remark:"));
        st.SetInt64(QStringLiteral(":busipartid:"), 7);
        QCOMPARE(st.GetText(), QStringLiteral("insert into transactlog (remark, busipartid) values "
                                              "('see :busipartid: and it''s :remark:', 7)\r\n"));
    }

    void tokensMatchWithCase()
    {
        TSQLStatement st;
        st.AddLine(QStringLiteral(":Id: :id:"));
        st.SetInt64(QStringLiteral(":id:"), 3);
        QCOMPARE(st.GetText(), QStringLiteral(":Id: 3\r\n"));
    }

    void floats_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << QStringLiteral("0");
        QTest::newRow("twelve and a half") << 12.5 << QStringLiteral("12.5");
        QTest::newRow("integer") << 2500.0 << QStringLiteral("2500");
        QTest::newRow("tenth") << 0.1 << QStringLiteral("0.1");
        QTest::newRow("four decimals") << 1234.5678 << QStringLiteral("1234.5678");
        QTest::newRow("sum noise cut at 15 digits") << 0.1 + 0.2 << QStringLiteral("0.3");
        QTest::newRow("negative") << -3.25 << QStringLiteral("-3.25");
        QTest::newRow("more than two decimals kept") << 1.23456789 << QStringLiteral("1.23456789");
    }
    void floats()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        TSQLStatement st;
        st.AddLine(QStringLiteral(":f:"));
        st.SetFloat(QStringLiteral(":f:"), value);
        QCOMPARE(st.GetText(), text + QStringLiteral("\r\n"));
    }

    void currencyGoesInExactly()
    {
        TSQLStatement st;
        st.AddLine(QStringLiteral(":c:"));
        st.SetFloat(QStringLiteral(":c:"), Currency::fromRaw(-12345678));
        QCOMPARE(st.GetText(), QStringLiteral("-1234.5678\r\n"));
    }

    void builtStatementRoundTrips()
    {
        TTestCompany company;
        TSQLStatement st;
        st.AddLine(QStringLiteral("insert into transactlog (entered, transacttype, amount, remark)"));
        st.AddLine(QStringLiteral("values (:entered:, :type:, :amount:, :remark:)"));
        st.SetString(QStringLiteral(":entered:"), QStringLiteral("2026-12-12"));
        st.SetInteger(QStringLiteral(":type:"), 10);
        st.SetFloat(QStringLiteral(":amount:"), 1234.5678);
        st.SetString(QStringLiteral(":remark:"), QStringLiteral("O'Brien :amount:"));
        ExecQuery(st.GetText());
        QCOMPARE(QueryString(QStringLiteral("select remark from transactlog where transacttype = 10")),
                 QStringLiteral("O'Brien :amount:"));
        QCOMPARE(QueryCurrency(QStringLiteral("select amount from transactlog")),
                 Currency::fromRaw(12345678));
    }

    // --- the readers ---

    void readers()
    {
        TTestCompany company;
        ExecQuery(QStringLiteral("insert into transactlog (entered, transacttype, amount, remark) "
                                 "values ('2026-01-02', 10, 2.5, 'abc')"));
        ExecQuery(QStringLiteral("insert into transactlog (entered, transacttype, amount) "
                                 "values ('2026-01-03', 20, null)"));

        QCOMPARE(QueryInteger(QStringLiteral("select transacttype from transactlog where amount = 2.5")), 10);
        QCOMPARE(QueryCurrency(QStringLiteral("select amount from transactlog where transacttype = 10")),
                 Currency::fromRaw(25000));
        QCOMPARE(QueryString(QStringLiteral("select remark from transactlog where transacttype = 10")),
                 QStringLiteral("abc"));

        // NULL reads as zero or empty.
        QCOMPARE(QueryInteger(QStringLiteral("select amount from transactlog where transacttype = 20")), 0);
        QCOMPARE(QueryCurrency(QStringLiteral("select sum(amount) from transactlog where pkid < 0")),
                 Currency());
        QCOMPARE(QueryString(QStringLiteral("select remark from transactlog where transacttype = 20")),
                 QString());
    }

    void readerFailures_data()
    {
        QTest::addColumn<int>("reader");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("message");
        const QString none = QStringLiteral("select pkid from transactlog where 1 = 0");
        const QString text = QStringLiteral("select 'abc'");
        const QString intMsg = QStringLiteral("데이터베이스에서 정수값을 읽는 도중 오류가 발생하였습니다.");
        const QString numMsg = QStringLiteral("데이터베이스에서 숫자값을 읽는 도중 오류가 발생하였습니다.");
        const QString strMsg = QStringLiteral("데이터베이스에서 문자열값을 읽는 도중 오류가 발생하였습니다.");
        QTest::newRow("integer, no row") << 0 << none << intMsg;
        QTest::newRow("currency, no row") << 1 << none << numMsg;
        QTest::newRow("string, no row") << 2 << none << strMsg;
        QTest::newRow("integer, not a number") << 0 << text << intMsg;
        QTest::newRow("currency, not a number") << 1 << text << numMsg;
        QTest::newRow("bad sql") << 0 << QStringLiteral("select nothing from nowhere") << QString();
    }
    void readerFailures()
    {
        QFETCH(int, reader);
        QFETCH(QString, sql);
        QFETCH(QString, message);
        TTestCompany company;
        try {
            if (reader == 0)
                QueryInteger(sql);
            else if (reader == 1)
                QueryCurrency(sql);
            else
                QueryString(sql);
            QFAIL("the reader did not raise");
        } catch (const EDatabaseError &e) {
            if (!message.isEmpty())
                QCOMPARE(e.Message(), message);
            else
                QVERIFY(!e.Message().isEmpty());
        }
        // The twins return their default on every failure.
        QCOMPARE(QueryIntegerDef(sql, -9), -9);
        QCOMPARE(QueryCurrencyDef(sql, Currency(7)), Currency(7));
        const QString expectedText =
            sql.contains(QStringLiteral("'abc'")) ? QStringLiteral("abc") : QStringLiteral("def");
        QCOMPARE(QueryStringDef(sql, QStringLiteral("def")), expectedText);
    }

    void dalReadCurrencyAndErrors()
    {
        TTestCompany company;
        TdmDAL dal;
        QCOMPARE(dal.ReadCurrency(QStringLiteral("select amount from transactlog")), Currency());
        QCOMPARE(dal.ReadCurrency(QStringLiteral("select 1.25")), Currency::fromRaw(12500));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, dal.ExecSQL(QStringLiteral("delete from nowhere")));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, dal.OpenQuery(QStringLiteral("select * from nowhere")));
        dal.ExecSQL(QStringLiteral("insert into transactlog (entered) values ('2026-02-02')"));
        auto query = dal.OpenQuery(QStringLiteral("select entered from transactlog"));
        QVERIFY(query->next());
        QCOMPARE(query->value(0).toString(), QStringLiteral("2026-02-02"));
    }

    // --- failing statements ---

    void execQueryReportsAndGoesOn()
    {
        TTestCompany company;
        TScriptedResponder responder;
        ExecQuery(QStringLiteral("insert into nowhere values (1)"));
        ExecQuery(QStringLiteral("insert into transactlog (entered) values ('2026-03-03')"));
        QCOMPARE(responder.Asked.size(), 1);
        const QString text = responder.Asked.first().text;
        QVERIFY2(text.startsWith(QStringLiteral("Error(Dbacc.ExecQuery):\n\n")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("nowhere")));
        QVERIFY(text.endsWith(QStringLiteral("insert into nowhere values (1)")));
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from transactlog")), 1);
    }

    void transactionRollsBackOnFailingStatement()
    {
        TTestCompany company;
        TScriptedResponder responder;
        bool raised = false;
        try {
            TTransaction transaction;
            ExecQuery(QStringLiteral("insert into transactlog (entered) values ('2026-04-01')"));
            ExecQuery(QStringLiteral("insert into sale (transactid, totalprice) values (1, 100)"));
            ExecQuery(QStringLiteral("insert into nowhere values (1)"));
            transaction.Commit();
        } catch (const EDatabaseError &) {
            raised = true;
        }
        QVERIFY(raised);
        QVERIFY2(responder.Asked.isEmpty(), "inside an operation the failure is raised, not shown");
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from transactlog")), 0);
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from sale")), 0);
        QVERIFY(!TTransaction::Active());

        // The connection is usable and commits normally afterwards.
        {
            TTransaction transaction;
            ExecQuery(QStringLiteral("insert into transactlog (entered) values ('2026-04-02')"));
            transaction.Commit();
        }
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from transactlog")), 1);
    }

    void failedInnerScopeFailsTheOuterCommit()
    {
        TTestCompany company;
        TTransaction outer;
        ExecQuery(QStringLiteral("insert into transactlog (entered) values ('2026-05-01')"));
        try {
            TTransaction inner;
            ExecQuery(QStringLiteral("insert into nowhere values (1)"));
            inner.Commit();
        } catch (const EDatabaseError &) {
            // swallowed by a careless caller
        }
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, outer.Commit());
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from transactlog")), 0);
    }

    void connectionSettings()
    {
        TTestCompany company;
        QCOMPARE(QueryString(QStringLiteral("pragma journal_mode")), QStringLiteral("wal"));
        QCOMPARE(QueryInteger(QStringLiteral("pragma synchronous")), 2);
    }

    void openingSomethingElseFails()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("default.mdb"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
        file.close();
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, OpenDbConnection(path));
        QVERIFY(!DbConnection().isOpen());
        QVERIFY_THROWS_EXCEPTION(EDatabaseError,
                                 OpenDbConnection(dir.filePath(QStringLiteral("missing.mdb"))));
    }
};

QB_TEST_MAIN(TestDbacc)
#include "tst_dbacc.moc"
