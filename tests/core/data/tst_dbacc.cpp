#include "Fixtures.h"
#include "LockHolder.h"
#include "TestSupport.h"
#include "data/DAL.h"
#include "data/Dbacc.h"
#include "data/RawStatement.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <atomic>
#include <cstdint>
#include <optional>

namespace {

// A second connection to the file, standing for another copy of the program.
QSqlDatabase OtherConnection(const QString &name, const QString &file, const QString &options = {})
{
    auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(file);
    db.setConnectOptions(options);
    db.open();
    return db;
}

} // namespace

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
        // Pasted from another program: a NUL would end the statement inside the literal.
        QTest::newRow("NUL") << QStringLiteral("가나") + QChar(0) + QStringLiteral("다'")
                             << QStringLiteral("'가나다'''");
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

    // A statement kept prepared reads each run's values as the literals of its text would (an integer stays
    // one, a figure is a REAL, a text goes in as typed), fails as the text does, and goes with the
    // connection: one left unfinalized would keep the connection, and the books' -wal file, open after the
    // close.
    void keptStatementReadsAsItsText()
    {
        TTestCompany company;
        ExecQuery(QStringLiteral("create table kept (way, x, half, t, unique (way, t))"));
        const auto statement = [](int way, const TSQLStatement::TValue &value, const QString &text) {
            TSQLStatement st;
            st.AddLine(QStringLiteral("insert into kept values (:way:, :x:, :x: / 2, :t:)"));
            st.SetInt64(QStringLiteral(":way:"), way);
            if (const auto *currency = std::get_if<qint64>(&value))
                st.SetFloat(QStringLiteral(":x:"), Currency::fromRaw(*currency));
            else
                st.SetFloat(QStringLiteral(":x:"), std::get<double>(value));
            st.SetString(QStringLiteral(":t:"), text);
            return st;
        };
        const QList<TSQLStatement::TValue> values = {
            qint64(30000), qint64(125000), qint64(-50000), 0.1 + 0.2, 7.0, 1e20};
        {
            TTransaction transaction;
            for (int i = 0; i < values.size(); ++i) {
                const QString text = QStringLiteral("O'Brien :t: %1").arg(i);
                ExecQuery(statement(1, values[i], text).GetText());
                QVERIFY(ExecInsert(statement(2, values[i], text)) > 0);
            }
            try {
                ExecInsert(statement(2, values[0], QStringLiteral("O'Brien :t: 0")));
                QFAIL("the duplicate went in");
            } catch (const EDatabaseError &e) {
                QCOMPARE(e.SqliteCode(), SQLITE_CONSTRAINT);
            }
            transaction.Commit();
        }
        const QString rows =
            QStringLiteral("select typeof(x) || '|' || x || '|' || half || '|' || t from kept "
                           "where way = %1 order by rowid");
        QCOMPARE(Fixture::Rows(rows.arg(2)), Fixture::Rows(rows.arg(1)));
        QCOMPARE(Fixture::Rows(rows.arg(2)).first(), QStringLiteral("integer|3|1|O'Brien :t: 0"));
        CloseDbConnection();
        QVERIFY(!QFileInfo::exists(company.DatabaseFile() + QStringLiteral("-wal")));
        OpenDbConnection(company.DatabaseFile());
        QCOMPARE(ExecInsert(statement(3, values[1], QStringLiteral("again"))), qint64(13));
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

    // A text holding a NUL is stored without it, whatever follows it.
    void nulTextIsStoredWithoutIt()
    {
        TTestCompany company;
        TSQLStatement st;
        st.AddLine(
            QStringLiteral("insert into transactlog (entered, remark) values ('2026-05-01', :remark:)"));
        st.SetString(QStringLiteral(":remark:"),
                     QStringLiteral("3월분") + QChar(0) + QStringLiteral(" 수금"));
        const qint64 id = ExecInsert(st.GetText());
        QCOMPARE(
            QueryString(SqlWithId(QStringLiteral("select remark from transactlog where pkid = :id:"), id)),
            QStringLiteral("3월분 수금"));
    }

    // Each failure a user can meet in Korean, saying nothing was saved, SQLite's text as the detail;
    // the extended codes count by their primary one. Other failures keep SQLite's text. A constraint's
    // text may be a trigger's of the file's making: the program's sentence comes first.
    void failuresInKorean_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("what");
        const QString busy = QStringLiteral("다른 창이나 다른 컴퓨터에서 이 사업장의 자료를 저장하고 있어");
        QTest::newRow("busy") << SQLITE_BUSY << busy;
        QTest::newRow("locked") << SQLITE_LOCKED << busy;
        QTest::newRow("busy snapshot") << SQLITE_BUSY_SNAPSHOT << busy;
        QTest::newRow("full") << SQLITE_FULL << QStringLiteral("디스크에 빈 공간이 없어");
        QTest::newRow("read-only") << SQLITE_READONLY << QStringLiteral("사업장 파일이 읽기 전용이어서");
        QTest::newRow("read-only, moved")
            << SQLITE_READONLY_DBMOVED << QStringLiteral("사업장 파일이 읽기 전용이어서");
        QTest::newRow("I/O error") << SQLITE_IOERR
                                   << QStringLiteral("사업장 파일을 읽거나 쓰는 중 입출력 오류");
        QTest::newRow("short write") << SQLITE_IOERR_WRITE
                                     << QStringLiteral("사업장 파일을 읽거나 쓰는 중 입출력 오류");
        QTest::newRow("damaged") << SQLITE_CORRUPT << QStringLiteral("사업장 파일이 손상되었습니다");
        QTest::newRow("not a database") << SQLITE_NOTADB << QStringLiteral("사업장 파일이 손상되었습니다");
        QTest::newRow("cannot open") << SQLITE_CANTOPEN << QStringLiteral("사업장 파일을 열 수 없습니다");
        const QString refused = QStringLiteral("사업장 파일의 트리거나 제약 조건이 이 자료를 받아들이지");
        QTest::newRow("constraint") << SQLITE_CONSTRAINT << refused;
        QTest::newRow("a trigger's raise()") << SQLITE_CONSTRAINT_TRIGGER << refused;
        QTest::newRow("statement") << SQLITE_ERROR << QString();
        QTest::newRow("not SQLite's") << 0 << QString();
    }
    void failuresInKorean()
    {
        QFETCH(int, code);
        QFETCH(QString, what);
        const QString detail = QStringLiteral("SQLite's own text");
        const QString message = DatabaseErrorMessage(code, detail);
        if (what.isEmpty()) {
            QCOMPARE(message, detail);
            return;
        }
        QVERIFY2(message.startsWith(what), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("아무것도 저장하지 않았습니다.")), qPrintable(message));
        QVERIFY2(message.endsWith(QStringLiteral("자세한 내용: ") + detail), qPrintable(message));
    }

    // A call that a trigger, view or CHECK of the file made and the connection's guard refused: said in
    // Korean, SQLite's words as the detail.
    void refusedCallsOfTheFileInKorean_data()
    {
        QTest::addColumn<QString>("detail");
        QTest::newRow("a pointer for the tokenizer") << QStringLiteral("fts3tokenize disabled");
        QTest::newRow("a function the schema may not call")
            << QStringLiteral("unsafe use of load_extension()");
        QTest::newRow("a function of a module taken away")
            << GuardRefusedCallText(QStringLiteral("fts3_tokenizer"));
        QTest::newRow("a table-valued function taken away") << QStringLiteral("no such table: json_each");
        QTest::newRow("a module taken away") << QStringLiteral("no such module: fts5");
    }
    void refusedCallsOfTheFileInKorean()
    {
        QFETCH(QString, detail);
        const QString message = DatabaseErrorMessage(SQLITE_ERROR, detail);
        QVERIFY2(
            message.startsWith(QStringLiteral("사업장 파일에 이 프로그램이 만들지 않는 트리거, 뷰 또는 제약 "
                                              "조건이 들어 있어")),
            qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("아무것도 저장하지 않았습니다.")), qPrintable(message));
        QVERIFY2(message.endsWith(QStringLiteral("자세한 내용: ") + detail), qPrintable(message));
    }

    // A table of the company's taken away is said as such; a module the guard took away is no table of it.
    void missingTableOfTheCompany()
    {
        QCOMPARE(DatabaseErrorMessage(SQLITE_ERROR, QStringLiteral("no such table: main.partnertotal"),
                                      TDatabaseWork::Save),
                 QStringLiteral("회사 자료 파일에 있어야 할 표(partnertotal)가 없습니다. 아무것도 저장하지 "
                                "않았습니다."));
        QVERIFY(!DatabaseErrorMessage(SQLITE_ERROR, QStringLiteral("no such table: json_tree"))
                     .contains(QStringLiteral("있어야 할 표")));
    }

    // A read's failure says what happened without the words about a save, which a save's failure keeps: a
    // reading statement outside a save is a read, and within a reading scope every statement is (the
    // repair of the kept totals a read runs writes).
    void readFailuresSayNothingOfASave_data()
    {
        QTest::addColumn<bool>("reading");
        QTest::addColumn<bool>("inSave");
        QTest::addColumn<bool>("writes");
        QTest::addColumn<bool>("saySaved");
        QTest::newRow("read") << false << false << false << false;
        QTest::newRow("read within a save") << false << true << false << true;
        QTest::newRow("write within a save") << false << true << true << true;
        QTest::newRow("read within a reading scope") << true << false << false << false;
        QTest::newRow("write within a reading scope") << true << true << true << false;
    }
    void readFailuresSayNothingOfASave()
    {
        QFETCH(bool, reading);
        QFETCH(bool, inSave);
        QFETCH(bool, writes);
        QFETCH(bool, saySaved);
        TTestCompany company;
        std::optional<TReadingScope> scope;
        if (reading)
            scope.emplace();
        std::optional<TTransaction> save;
        if (inSave)
            save.emplace();
        QString message;
        try {
            if (writes)
                ExecInsert(QStringLiteral("insert into gone (x) values (1)"));
            else
                NextRow(*OpenDataSet(QStringLiteral("select x from gone")));
            QFAIL("a table that is not there was used");
        } catch (const EDatabaseError &e) {
            message = e.Message();
        }
        QVERIFY2(message.startsWith(QStringLiteral("회사 자료 파일에 있어야 할 표(gone)가 없습니다.")),
                 qPrintable(message));
        QCOMPARE(message.contains(QStringLiteral("아무것도 저장하지 않았습니다.")), saySaved);
        QVERIFY(DatabaseErrorMessage(SQLITE_FULL, QStringLiteral("full"), TDatabaseWork::Read)
                    .startsWith(QStringLiteral("디스크에 빈 공간이 없어")));
        QVERIFY(!DatabaseErrorMessage(SQLITE_FULL, QStringLiteral("full"), TDatabaseWork::Read)
                     .contains(QStringLiteral("저장하지 않았습니다")));
    }

    // A failure met while the rows are stepped through says what happened: a full disk in Korean, as a
    // write's when the statement writes; any other failure as one while the rows were read.
    void steppedFailuresSayWhatHappened()
    {
        TTestCompany company;
        ExecQuery(QStringLiteral("create table big (x)"));
        ExecQuery(QStringLiteral("pragma max_page_count = %1")
                      .arg(QueryInteger(QStringLiteral("pragma page_count")) + 2));
        const auto failure = [](const std::function<void()> &work) {
            try {
                work();
            } catch (const EDatabaseError &e) {
                return e.Message();
            }
            return QStringLiteral("(no failure)");
        };
        const QString full = failure([] {
            TTransaction save;
            TRawStatement fill(QStringLiteral("insert into big with recursive n(i) as (select 1 union all "
                                              "select i + 1 from n where i < 100) "
                                              "select zeroblob(4000) from n"));
            fill.Next();
        });
        QVERIFY2(full.startsWith(QStringLiteral("디스크에 빈 공간이 없어")), qPrintable(full));
        QVERIFY2(full.contains(QStringLiteral("아무것도 저장하지 않았습니다.")), qPrintable(full));
        QVERIFY2(!full.contains(QStringLiteral("읽는 도중")), qPrintable(full));
        const QString overflow =
            QStringLiteral("select abs(x) from (select 1 as x union all select -9223372036854775808)");
        const QString raw = failure([&overflow] {
            TRawStatement read(overflow);
            while (read.Next()) {
            }
        });
        const QString stepped = failure([&overflow] {
            const auto read = OpenDataSet(overflow);
            while (NextRow(*read)) {
            }
        });
        for (const QString &message : {raw, stepped}) {
            QVERIFY2(message.startsWith(
                         QStringLiteral("데이터베이스에서 자료를 읽는 도중 오류가 발생하였습니다.")),
                     qPrintable(message));
            QVERIFY2(message.contains(QStringLiteral("integer overflow")), qPrintable(message));
        }
    }

    // A statement's failure reaches the caller with its code; a refused value keeps SQLite's words.
    void statementFailureCarriesItsCode()
    {
        TTestCompany company;
        ExecQuery(QStringLiteral("create table solo (x integer unique)"));
        ExecQuery(QStringLiteral("insert into solo values (1)"));
        TTransaction transaction;
        try {
            ExecQuery(QStringLiteral("insert into solo values (1)"));
            QFAIL("the duplicate went in");
        } catch (const EDatabaseError &e) {
            QCOMPARE(e.SqliteCode(), SQLITE_CONSTRAINT);
            QVERIFY2(e.Message().contains(QLatin1String("UNIQUE")), qPrintable(e.Message()));
        }
    }

    // The one decision of the journal mode by file system: the network and user-space ones keep the
    // rollback journal, the local ones WAL.
    void networkFileSystems_data()
    {
        QTest::addColumn<qint64>("type");
        QTest::addColumn<bool>("network");
        QTest::newRow("NFS") << qint64(0x6969) << true;
        QTest::newRow("SMB") << qint64(0x517B) << true;
        QTest::newRow("CIFS") << qint64(0xFF534D42) << true;
        QTest::newRow("CIFS, sign-extended") << qint64(std::int32_t(0xFF534D42)) << true;
        QTest::newRow("SMB2") << qint64(0xFE534D42) << true;
        QTest::newRow("NCP") << qint64(0x564C) << true;
        QTest::newRow("FUSE") << qint64(0x65735546) << true;
        QTest::newRow("9p") << qint64(0x01021997) << true;
        QTest::newRow("VirtualBox") << qint64(0x786F4256) << true;
        QTest::newRow("AFS") << qint64(0x5346414F) << true;
        QTest::newRow("kAFS") << qint64(0x6B414653) << true;
        QTest::newRow("Coda") << qint64(0x73757245) << true;
        QTest::newRow("Ceph") << qint64(0x00C36400) << true;
        QTest::newRow("Lustre") << qint64(0x0BD00BD0) << true;
        QTest::newRow("GPFS") << qint64(0x47504653) << true;
        QTest::newRow("OrangeFS") << qint64(0x20030528) << true;
        QTest::newRow("GFS2") << qint64(0x01161970) << true;
        QTest::newRow("OCFS2") << qint64(0x7461636F) << true;
        QTest::newRow("ext4") << qint64(0xEF53) << false;
        QTest::newRow("XFS") << qint64(0x58465342) << false;
        QTest::newRow("Btrfs") << qint64(0x9123683E) << false;
        QTest::newRow("tmpfs") << qint64(0x01021994) << false;
        QTest::newRow("overlay") << qint64(0x794C7630) << false;
        QTest::newRow("F2FS") << qint64(0xF2F52010) << false;
        QTest::newRow("exFAT") << qint64(0x2011BAB0) << false;
        QTest::newRow("FAT") << qint64(0x4D44) << false;
        QTest::newRow("NTFS (ntfs3)") << qint64(0x7366746E) << false;
    }
    void networkFileSystems()
    {
        QFETCH(qint64, type);
        QFETCH(bool, network);
        QCOMPARE(IsNetworkFileSystem(type), network);
    }

    void localFolderKeepsWal()
    {
        QTemporaryDir dir;
        QCOMPARE(JournalModeFor(dir.path()), TJournalMode::Wal);
        QCOMPARE(JournalModeFor(dir.filePath(QStringLiteral("missing"))), TJournalMode::Delete);
    }

    // Books on a share that an earlier run kept in WAL leave it when no other connection has them open;
    // while one has, the open is refused in Korean and the file keeps its mode.
    void leavingWal()
    {
        TTestCompany company;
        const QString file = company.DatabaseFile();
        CloseDbConnection();
        {
            auto other = OtherConnection(QStringLiteral("other"), file);
            QVERIFY(other.isOpen());
            QSqlQuery read(other);
            QVERIFY(read.exec(QStringLiteral("select count(*) from sqlite_master")) && read.next());
            auto mine =
                OtherConnection(QStringLiteral("mine"), file, QStringLiteral("QSQLITE_BUSY_TIMEOUT=100"));
            QVERIFY(mine.isOpen());
            try {
                ApplyJournalMode(mine, TJournalMode::Delete);
                QFAIL("left WAL under another connection");
            } catch (const EDatabaseError &e) {
                QVERIFY2(e.Message().contains(QStringLiteral("다른 창이나 다른 컴퓨터에서 열려 있어")),
                         qPrintable(e.Message()));
            }
            QSqlQuery mode(mine);
            QVERIFY(mode.exec(QStringLiteral("pragma journal_mode")) && mode.next());
            QCOMPARE(mode.value(0).toString(), QStringLiteral("wal"));
            mode.finish();
            read.finish();
            other.close();
            ApplyJournalMode(mine, TJournalMode::Delete);
            QVERIFY(mode.exec(QStringLiteral("pragma journal_mode")) && mode.next());
            QCOMPARE(mode.value(0).toString(), QStringLiteral("delete"));
            mode.finish();
            mine.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        QSqlDatabase::removeDatabase(QStringLiteral("mine"));
        QVERIFY(!QFileInfo::exists(file + QStringLiteral("-wal")));
    }

    // A file or folder that cannot be written opens read-only: reads work, a transaction is refused
    // before it begins, and writing comes back with the permission. (Run by a user without root's
    // rights too: then SQLite cannot make the shared memory file in the read-only folder.)
    void readOnlyFiles_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::newRow("file 0444") << false;
        QTest::newRow("folder 0555") << true;
    }
    void readOnlyFiles()
    {
        QFETCH(bool, folder);
        TTestCompany company;
        const QString file = company.DatabaseFile();
        CloseDbConnection();
        QVERIFY(!IsReadOnlyDatabaseFile(file));
        const QString target = folder ? company.Folder() : file;
        const QFile::Permissions writable = QFile::permissions(target);
        QVERIFY(QFile::setPermissions(target, writable & ~(QFile::WriteOwner | QFile::WriteUser |
                                                           QFile::WriteGroup | QFile::WriteOther)));
        QVERIFY(IsReadOnlyDatabaseFile(file));
        OpenDbConnection(file);
        QVERIFY(DbReadOnly());
        QVERIFY(QueryInteger(QStringLiteral("select count(*) from sqlite_master")) > 0);
        try {
            TTransaction transaction;
            QFAIL("a transaction began");
        } catch (const EDatabaseError &e) {
            QCOMPARE(e.Message(), ReadOnlyMessage);
        }
        CloseDbConnection();
        QVERIFY(!DbReadOnly());
        // Nothing left beside the file that would keep a later copy, which may write, from writing.
        QVERIFY(!QFileInfo::exists(file + QStringLiteral("-shm")));
        QVERIFY(!QFileInfo::exists(file + QStringLiteral("-wal")));
        QFile::setPermissions(target, writable);
        OpenDbConnection(file);
        QVERIFY(!DbReadOnly());
        TTransaction transaction(TTransaction::NoWait);
        transaction.Commit();
    }

    // While another connection writes, work that can wait for a later turn is told at once, without
    // waiting the busy timeout, and a reader neither waits nor fails: it reads the books as they stand and
    // writes its scratch tables. Neither leaves the busy timeout changed.
    void nothingWaitsForAnotherWriterThatNeedNot()
    {
        // Longer than the other copy below holds its lock: a refusal or a read that waited would get in
        // once that copy lets go, and be seen to have done so.
        SetBusyTimeout(60000);
        const auto programsWait = qScopeGuard([] { SetBusyTimeout(0); });
        TTestCompany company;
        ExecQuery(QStringLiteral("create table scratch (x integer)"));
        ExecQuery(QStringLiteral("insert into scratch values (1)"));
        {
            // Another copy has written a row and holds the write lock until told, or for half a minute.
            std::promise<bool> taken;
            std::promise<void> release;
            std::atomic<bool> letGo = false;
            std::jthread otherCopy(
                [file = company.DatabaseFile().toUtf8(), &taken, &letGo, released = release.get_future()] {
                    sqlite3 *db = nullptr;
                    const bool held =
                        sqlite3_open(file.constData(), &db) == SQLITE_OK &&
                        sqlite3_exec(db, "begin immediate", nullptr, nullptr, nullptr) == SQLITE_OK &&
                        sqlite3_exec(db, "insert into scratch values (2)", nullptr, nullptr, nullptr) ==
                            SQLITE_OK;
                    taken.set_value(held);
                    if (held) {
                        released.wait_for(std::chrono::seconds(30));
                        letGo = true;
                        sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
                    }
                    sqlite3_close(db);
                });
            const auto letItGo = qScopeGuard([&release] { release.set_value(); });
            QVERIFY(taken.get_future().get());
            try {
                TTransaction transaction(TTransaction::NoWait);
                QFAIL("began while another connection writes");
            } catch (const EDatabaseError &e) {
                QCOMPARE(e.SqliteCode(), SQLITE_BUSY);
            }
            QVERIFY(!TTransaction::Active());
            {
                const TReadTransaction snapshot;
                QVERIFY(TReadTransaction::Active());
                QCOMPARE(QueryInteger(QStringLiteral("select count(*) from scratch")), 1);
                ExecQuery(QStringLiteral("create temp table if not exists mine (x integer)"));
                ExecQuery(QStringLiteral("insert into temp.mine values (1)"));
                // A save cannot begin inside a reader's snapshot.
                QVERIFY_THROWS_EXCEPTION(EDatabaseError, TTransaction());
            }
            QVERIFY(!TReadTransaction::Active());
            // All of it was done while the other copy still held its lock.
            QVERIFY(!letGo);
        }
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from temp.mine")), 1);
        {
            TTransaction transaction(TTransaction::NoWait);
            ExecQuery(QStringLiteral("insert into scratch values (3)"));
            transaction.Commit();
        }
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from scratch")), 3);
        // A save still waits for another's lock, and gets in once it is let go: after the row that copy
        // wrote last.
        TLockHolder holder(company.DatabaseFile(), 300, QStringLiteral("insert into scratch values (4)"));
        QVERIFY(holder.Held);
        TTransaction transaction;
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from scratch where x = 4")), 1);
        transaction.Commit();
    }

    // A reader's snapshot holds one state of the books while another connection commits, and sees the
    // new state once it ends.
    void aReadTransactionSeesOneStateOfTheBooks()
    {
        TTestCompany company;
        ExecQuery(QStringLiteral("create table scratch (x integer)"));
        auto other = OtherConnection(QStringLiteral("other"), company.DatabaseFile());
        QVERIFY(other.isOpen());
        {
            const TReadTransaction snapshot;
            QCOMPARE(QueryInteger(QStringLiteral("select count(*) from scratch")), 0);
            QSqlQuery write(other);
            QVERIFY(write.exec(QStringLiteral("insert into scratch values (1)")));
            QCOMPARE(QueryInteger(QStringLiteral("select count(*) from scratch")), 0);
        }
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from scratch")), 1);
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
    }

    // Flushing the cache within a long transaction must neither show its rows to another connection nor
    // keep them past a rollback; without WAL it must not lock readers out of the file.
    void flushedPagesStayInTheTransaction_data()
    {
        QTest::addColumn<bool>("wal");
        QTest::newRow("WAL") << true;
        QTest::newRow("rollback journal") << false;
    }
    void flushedPagesStayInTheTransaction()
    {
        QFETCH(bool, wal);
        TTestCompany company;
        if (!wal) {
            QSqlDatabase db = DbConnection();
            ApplyJournalMode(db, TJournalMode::Delete);
        }
        ExecQuery(QStringLiteral("create table scratch (x text)"));
        const QString walFile = company.DatabaseFile() + QStringLiteral("-wal");
        const auto walSize = [&] { return QFileInfo(walFile).size(); };
        const qint64 walBefore = walSize();
        auto other = OtherConnection(QStringLiteral("other"), company.DatabaseFile(),
                                     QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        const auto othersCount = [&other]() -> int {
            QSqlQuery q(other);
            if (!q.exec(QStringLiteral("select count(*) from scratch")) || !q.next())
                return -1; // locked out
            return q.value(0).toInt();
        };
        for (int round = 0; round < 2; ++round) {
            TTransaction transaction;
            for (int i = 0; i < 500; ++i)
                ExecQuery(QStringLiteral("insert into scratch values (printf('%.2000c', 'x'))"));
            TPageCacheFlush().Flush();
            QCOMPARE(othersCount(), 0);
            if (wal)
                QVERIFY2(walSize() > walBefore + 500 * 2000, "the pages went nowhere");
            if (round == 1)
                transaction.Commit(); // the first round rolls back
        }
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from scratch")), 500);
        QCOMPARE(othersCount(), 500);
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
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
