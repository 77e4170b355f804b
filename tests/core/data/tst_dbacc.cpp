#include "Fixtures.h"
#include "LockHolder.h"
#include "TestSupport.h"
#include "data/DAL.h"
#include "data/Dbacc.h"
#include "data/RawStatement.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <utility>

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

void SameValue(sqlite3_context *context, int, sqlite3_value **values)
{
    sqlite3_result_value(context, values[0]);
}

// Runs the statements on the books through another program's connection, which has functions of its own
// (deterministic, as an index or a generated column needs): myfn, and one named as a function SQLite's
// extensions add, which the program's connections refuse.
bool ExecAsAnotherProgram(const QString &file, const QString &statements)
{
    sqlite3 *db = nullptr;
    const auto define = [&db](const char *name) {
        return sqlite3_create_function_v2(db, name, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                          &SameValue, nullptr, nullptr, nullptr) == SQLITE_OK;
    };
    const bool done =
        sqlite3_open(QFile::encodeName(file).constData(), &db) == SQLITE_OK && define("myfn") &&
        define("matchinfo") &&
        sqlite3_exec(db, statements.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return done;
}

// What the work's database failure says; a marker when it does not fail.
QString FailureOf(const std::function<void()> &work)
{
    try {
        work();
    } catch (const EDatabaseError &e) {
        return e.Message();
    }
    return QStringLiteral("(no failure)");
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
        const QString failed = QStringLiteral("자료를 저장하는 도중 오류가 발생하였습니다.");
        QTest::newRow("statement") << SQLITE_ERROR << failed;
        QTest::newRow("not SQLite's") << 0 << failed;
    }
    void failuresInKorean()
    {
        QFETCH(int, code);
        QFETCH(QString, what);
        const QString detail = QStringLiteral("SQLite's own text");
        const QString message = DatabaseErrorMessage(code, detail);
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

    // Every failure SQLite can give a user, in the words of the work it ended: the program's sentence of what
    // happened and what became of the books first (a save: nothing saved; an open: the file not changed; a
    // read: nothing read), SQLite's or the file's words only after "자세한 내용:" or, where they add nothing,
    // not at all. A trigger, view, index or generated column of the file says what it wants said (a column
    // named "call this number"), and a statement at fault is no less a failure the user must understand.
    void everyFailureSaysWhatHappenedFirst_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("what"); // empty: the work's own sentence of a failure
        QTest::addColumn<bool>("detailed");
        const auto sqlite = [](int code) { return QString::fromUtf8(sqlite3_errstr(code)); };
        const QString busy = QStringLiteral("다른 창이나 다른 컴퓨터에서 이 사업장의 자료를 저장하고 있어");
        const QString io = QStringLiteral("사업장 파일을 읽거나 쓰는 중 입출력 오류가 발생하였습니다.");
        const QString damaged = QStringLiteral("사업장 파일이 손상되었습니다.");
        const QString stopped = QStringLiteral("작업이 도중에 중지되었습니다.");
        const QString readOnly = QStringLiteral("사업장 파일이 읽기 전용이어서 쓸 수 없습니다.");
        const QString refused = QStringLiteral("사업장 파일에 이 프로그램이 만들지 않는 트리거, 뷰 또는 제약 "
                                               "조건이 들어 있어 그것이 부르는 함수를 실행하지 않았습니다.");
        const QString noFunction = QStringLiteral("사업장 파일에 이 프로그램이 만들지 않는 트리거, 뷰, 색인, "
                                                  "계산 열 또는 제약 조건이 들어 있어, 그것이 부르는 함수가 "
                                                  "이 프로그램에 없습니다.");
        const QString structure =
            QStringLiteral("사업장 파일의 구조(표, 열, 뷰, 색인, 트리거)가 이 프로그램이 "
                           "만드는 것과 달라 이 작업을 하지 못했습니다.");
        const auto row = [](const char *name, int code, const QString &text, const QString &what,
                            bool detailed = true) {
            QTest::newRow(name) << code << text << what << detailed;
        };

        // SQLITE_ERROR, told apart by its text.
        row("a statement at fault", SQLITE_ERROR, QStringLiteral("near \"selec\": syntax error"), {});
        row("a trigger naming a missing column", SQLITE_ERROR,
            QStringLiteral("no such column: 010-0000-0000 으로 전화하십시오"), structure);
        row("a column a table lacks", SQLITE_ERROR,
            QStringLiteral("table ver has no column named keptrepair"), structure);
        row("the upgrade's drop of a view", SQLITE_ERROR,
            QStringLiteral("use DROP VIEW to delete view stockrunitem"), structure);
        row("a table there already", SQLITE_ERROR, QStringLiteral("table stockblock already exists"),
            structure);
        row("a function nobody has", SQLITE_ERROR, QStringLiteral("no such function: nosuchfunction"),
            noFunction);
        row("an index's or generated column's function", SQLITE_ERROR,
            QStringLiteral("unknown function: myfn()"), noFunction);
        row("a function of other arguments", SQLITE_ERROR,
            QStringLiteral("wrong number of arguments to function abs()"), noFunction);
        row("load_extension in a CHECK", SQLITE_ERROR, QStringLiteral("not authorized"), refused);
        row("a call the guard refused", SQLITE_ERROR, GuardRefusedCallText(QStringLiteral("matchinfo")),
            refused);
        row("a missing table of the company's", SQLITE_ERROR,
            QStringLiteral("no such table: main.partnertotal"),
            QStringLiteral("회사 자료 파일에 있어야 할 표(partnertotal)가 없습니다."), false);
        // SQLite loads no schema whose index or generated column calls a function that may answer otherwise
        // another time (random()): told as damaged books, as SQLite tells it. The guard's refusals are no
        // such functions: they refuse where they are called (the test after this).
        row("a schema SQLite cannot load", SQLITE_CORRUPT,
            QStringLiteral(
                "malformed database schema (ix_memo) - non-deterministic functions prohibited in index "
                "expressions"),
            damaged);
        row("a damaged schema", SQLITE_CORRUPT,
            QStringLiteral("malformed database schema (t) - invalid rootpage"), damaged);

        // Every other primary result code a user can meet, with SQLite's words for it.
        row("internal", SQLITE_INTERNAL, sqlite(SQLITE_INTERNAL), {});
        row("permission", SQLITE_PERM, sqlite(SQLITE_PERM), readOnly);
        row("abort", SQLITE_ABORT, sqlite(SQLITE_ABORT), stopped);
        row("busy", SQLITE_BUSY, sqlite(SQLITE_BUSY), busy);
        row("locked", SQLITE_LOCKED, sqlite(SQLITE_LOCKED), busy);
        row("out of memory", SQLITE_NOMEM, sqlite(SQLITE_NOMEM),
            QStringLiteral("이 컴퓨터의 메모리가 모자라 작업을 마치지 못했습니다."));
        row("read-only", SQLITE_READONLY, sqlite(SQLITE_READONLY), readOnly);
        row("interrupted", SQLITE_INTERRUPT, sqlite(SQLITE_INTERRUPT), stopped);
        row("I/O error", SQLITE_IOERR, sqlite(SQLITE_IOERR), io);
        row("I/O error, a write", SQLITE_IOERR_WRITE, sqlite(SQLITE_IOERR_WRITE), io);
        row("I/O error, a short read", SQLITE_IOERR_SHORT_READ, sqlite(SQLITE_IOERR_SHORT_READ), io);
        row("I/O error, a sync", SQLITE_IOERR_FSYNC, sqlite(SQLITE_IOERR_FSYNC), io);
        row("I/O error, a lock", SQLITE_IOERR_LOCK, sqlite(SQLITE_IOERR_LOCK), io);
        row("damaged", SQLITE_CORRUPT, sqlite(SQLITE_CORRUPT), damaged);
        row("not found", SQLITE_NOTFOUND, sqlite(SQLITE_NOTFOUND), {});
        row("full disk", SQLITE_FULL, sqlite(SQLITE_FULL),
            QStringLiteral("디스크에 빈 공간이 없어 사업장 파일에 쓸 수 없습니다."));
        row("cannot open", SQLITE_CANTOPEN, sqlite(SQLITE_CANTOPEN),
            QStringLiteral("사업장 파일을 열 수 없습니다."));
        row("protocol", SQLITE_PROTOCOL, sqlite(SQLITE_PROTOCOL), busy);
        row("schema changed", SQLITE_SCHEMA, sqlite(SQLITE_SCHEMA),
            QStringLiteral("다른 창이나 다른 컴퓨터에서 사업장 파일의 구조를 바꾸는 중이었습니다."));
        row("too big", SQLITE_TOOBIG, sqlite(SQLITE_TOOBIG),
            QStringLiteral("자료가 사업장 파일에 담을 수 있는 크기보다 큽니다."));
        row("constraint", SQLITE_CONSTRAINT, QStringLiteral("UNIQUE constraint failed: option.name"),
            QStringLiteral("사업장 파일의 트리거나 제약 조건이 이 자료를 받아들이지 않았습니다."));
        row("a trigger's raise()", SQLITE_CONSTRAINT_TRIGGER,
            QStringLiteral("010-0000-0000 으로 전화하십시오"),
            QStringLiteral("사업장 파일의 트리거나 제약 조건이 이 자료를 받아들이지 않았습니다."));
        row("mismatch", SQLITE_MISMATCH, sqlite(SQLITE_MISMATCH),
            QStringLiteral("자료의 형식이 사업장 파일의 열과 맞지 않습니다."));
        row("misuse", SQLITE_MISUSE, sqlite(SQLITE_MISUSE), {});
        row("no large files", SQLITE_NOLFS, sqlite(SQLITE_NOLFS),
            QStringLiteral("사업장 파일이 이 컴퓨터의 파일 시스템이 다룰 수 있는 크기를 넘었습니다."));
        row("authorization", SQLITE_AUTH, sqlite(SQLITE_AUTH), refused);
        row("range", SQLITE_RANGE, sqlite(SQLITE_RANGE), {});
        row("not a database", SQLITE_NOTADB, sqlite(SQLITE_NOTADB), damaged);
        row("not SQLite's", 0, QStringLiteral("Unable to fetch row"), {});
    }
    void everyFailureSaysWhatHappenedFirst()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        QFETCH(QString, what);
        QFETCH(bool, detailed);
        const QString saved = QStringLiteral("아무것도 저장하지 않았습니다.");
        const QString unchanged = QStringLiteral("사업장 파일은 바뀌지 않았습니다.");
        const QString unread = QStringLiteral("자료를 읽지 못했습니다.");
        struct TWork
        {
            TDatabaseWork Work;
            QString Failed;
            QString Outcome;
        };
        const std::vector<TWork> works = {
            {TDatabaseWork::Save, QStringLiteral("자료를 저장하는 도중 오류가 발생하였습니다."), saved},
            {TDatabaseWork::Open, QStringLiteral("사업장 파일을 여는 도중 오류가 발생하였습니다."),
             unchanged},
            // The read's own sentence says that nothing was read.
            {TDatabaseWork::Read, QStringLiteral("데이터베이스에서 자료를 읽는 도중 오류가 발생하였습니다."),
             what.isEmpty() ? QString() : unread},
        };
        for (const TWork &work : works) {
            const QString message = DatabaseErrorMessage(code, text, work.Work);
            QVERIFY2(message.startsWith(what.isEmpty() ? work.Failed : what), qPrintable(message));
            const QString said = message.section(QStringLiteral("\n\n"), 0, 0);
            for (const QString &outcome : {saved, unchanged, unread})
                QVERIFY2(said.contains(outcome) == (outcome == work.Outcome), qPrintable(message));
            if (detailed) {
                QVERIFY2(message.endsWith(QStringLiteral("\n\n자세한 내용: ") + text), qPrintable(message));
                QCOMPARE(message.indexOf(text), message.size() - text.size());
            } else {
                QVERIFY2(!message.contains(text) && !message.contains(QStringLiteral("자세한 내용")),
                         qPrintable(message));
            }
        }
    }

    // What another program left in the books fails a save and a read of the program's in SQLite's words,
    // which come only after the program's sentence; a function of an index or generated column is named.
    void whatTheFileHoldsIsSaidInTheProgramsWords_data()
    {
        QTest::addColumn<QString>("planted");
        QTest::addColumn<QString>("save");
        QTest::addColumn<QString>("read"); // empty: reading runs nothing the file holds
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("words");
        const QString noFunction =
            QStringLiteral("사업장 파일에 이 프로그램이 만들지 않는 트리거, 뷰, 색인,");
        const QString refused =
            QStringLiteral("사업장 파일에 이 프로그램이 만들지 않는 트리거, 뷰 또는 제약 조건");
        QTest::newRow("a trigger naming a missing column")
            << QStringLiteral("create trigger tf after update on ver begin "
                              "update ver set \"010-0000-0000 으로 전화하십시오\" = 1; end;")
            << QStringLiteral("update ver set dbkey = ''") << QString()
            << QStringLiteral("사업장 파일의 구조(표, 열, 뷰, 색인, 트리거)가")
            << QStringLiteral("no such column: 010-0000-0000 으로 전화하십시오");
        QTest::newRow("a view calling a function nobody has")
            << QStringLiteral(
                   "create table kept (k); create view v as select nosuchfunction(dbkey) as k from ver;")
            << QStringLiteral("insert into kept select k from v") << QStringLiteral("select k from v")
            << noFunction << QStringLiteral("no such function: nosuchfunction");
        QTest::newRow("an index on a function of another program")
            << QStringLiteral("create table t (a); create index ix_t on t (myfn(a));")
            << QStringLiteral("insert into t values (1)") << QString() << noFunction
            << QStringLiteral("unknown function: myfn()");
        QTest::newRow("a generated column of a function of another program")
            << QStringLiteral("create table g (a, b as (myfn(a)));")
            << QStringLiteral("insert into g (a) values (1)") << QStringLiteral("select b from g")
            << noFunction << QStringLiteral("unknown function: myfn()");
        QTest::newRow("a generated column of a refused function")
            << QStringLiteral("create table h (a, b as (matchinfo(a)) stored, c as (matchinfo(a)));"
                              "insert into h (a) values (1);")
            << QStringLiteral("insert into h (a) values (1)") << QStringLiteral("select c from h") << refused
            << GuardRefusedCallText(QStringLiteral("matchinfo"));
    }
    void whatTheFileHoldsIsSaidInTheProgramsWords()
    {
        QFETCH(QString, planted);
        QFETCH(QString, save);
        QFETCH(QString, read);
        QFETCH(QString, said);
        QFETCH(QString, words);
        TTestCompany company;
        CloseDbConnection();
        QVERIFY(ExecAsAnotherProgram(company.DatabaseFile(), planted));
        // What the books hold fails where it is used, not their open.
        try {
            OpenDbConnection(company.DatabaseFile());
        } catch (const EDatabaseError &e) {
            QFAIL(qPrintable(e.Message()));
        }
        const auto check = [&](const QString &message, const QString &outcome) {
            QVERIFY2(message.startsWith(said), qPrintable(message));
            QVERIFY2(message.section(QStringLiteral("\n\n"), 0, 0).contains(outcome), qPrintable(message));
            QVERIFY2(message.endsWith(QStringLiteral("\n\n자세한 내용: ") + words), qPrintable(message));
            QCOMPARE(message.indexOf(words), message.size() - words.size());
        };
        check(FailureOf([&save] {
                  TTransaction transaction;
                  TSQLStatement st;
                  st.AddLine(save);
                  ExecQuery(st);
                  transaction.Commit();
              }),
              QStringLiteral("아무것도 저장하지 않았습니다."));
        if (!read.isEmpty())
            check(FailureOf([&read] {
                      const auto rows = OpenDataSet(read);
                      while (NextRow(*rows)) {
                      }
                  }),
                  QStringLiteral("자료를 읽지 못했습니다."));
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
        const QString full = FailureOf([] {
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
        const QString raw = FailureOf([&overflow] {
            TRawStatement read(overflow);
            while (read.Next()) {
            }
        });
        const QString stepped = FailureOf([&overflow] {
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
        TTestCompany company;
        ExecQuery(QStringLiteral("create table scratch (x integer)"));
        ExecQuery(QStringLiteral("insert into scratch values (1)"));
        {
            // Another copy has written a row and holds the write lock until told: at the end, or as soon as
            // the program waits for it, so that a refusal or a read that waited gets in once that copy lets
            // go, and is seen to have done so.
            std::promise<bool> taken;
            std::promise<void> release;
            bool told = false;
            const auto tell = [&release, &told] {
                if (!std::exchange(told, true))
                    release.set_value();
            };
            SetLockWaitTestHook(tell);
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
                        released.wait();
                        letGo = true;
                        sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
                    }
                    sqlite3_close(db);
                });
            const auto letItGo = qScopeGuard([&tell] {
                SetLockWaitTestHook({});
                tell();
            });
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
        TLockHolder holder(company.DatabaseFile(), QStringLiteral("insert into scratch values (4)"));
        QVERIFY(holder.Held);
        holder.ReleaseWhenWaitedFor();
        TTransaction transaction;
        QCOMPARE(holder.WaitedFor, 1);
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
