#include "../ZipFixture.h"
#include "TamperedBooks.h"
#include "TestSupport.h"
#include "data/Dbacc.h"
#include "data/FileLayer.h"
#include "data/RawStatement.h"
#include "masters/services/CompanyDataFile.h"
#include "masters/services/ZipCodes.h"
#include "services/WriteTransaction.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <QScopeGuard>

#include <algorithm>
#include <optional>

namespace {

int Config(sqlite3 *handle, int option)
{
    int value = -1;
    return sqlite3_db_config(handle, option, -1, &value) == SQLITE_OK ? value : -1;
}

// What a file's trigger, view or CHECK could make a connection run, and SQLite's exact words for it.
struct TProbe
{
    const char *Sql;
    QString Refusal;
};

QString Refused(const char *function)
{
    return GuardRefusedCallText(QLatin1String(function));
}

// Every function SQLite's own extensions add, each in the forms they take: those of fts3 keep the
// tokenizer table that the drop of the modules frees (the one-argument form read it).
const std::vector<TProbe> &Probes()
{
    static const std::vector<TProbe> probes = {
        {"select fts3_tokenizer('simple')", Refused("fts3_tokenizer")},
        {"select fts3_tokenizer('simple', x'4141414141414141')", Refused("fts3_tokenizer")},
        {"select snippet(1)", Refused("snippet")},
        {"select offsets(1)", Refused("offsets")},
        {"select matchinfo(1)", Refused("matchinfo")},
        {"select matchinfo(1, 'pcx')", Refused("matchinfo")},
        {"select optimize(1)", Refused("optimize")},
        {"select match('a', 'b')", Refused("match")},
        {"select fts5(1)", Refused("fts5")},
        {"select fts5_source_id()", Refused("fts5_source_id")},
        {"select bm25(1)", Refused("bm25")},
        {"select highlight(1, 2, 3)", Refused("highlight")},
        {"select rtreenode(2, x'00')", Refused("rtreenode")},
        {"select rtreedepth(x'00')", Refused("rtreedepth")},
        {"select rtreecheck('ver')", Refused("rtreecheck")},
        {"select load_extension('libsqlite3.so.0')", QStringLiteral("not authorized")},
        // Every virtual table runs a module's code; json_each is one each connection has from its open.
        {"select count(*) from json_each('[1]')", QStringLiteral("no such table: json_each")},
    };
    return probes;
}

QString Failure(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    return query.exec(sql) ? QStringLiteral("(ran)") : query.lastError().databaseText();
}

} // namespace

class TestConnectionGuard : public QObject
{
    Q_OBJECT

private slots:
    void init() { CloseDbConnection(); }
    void cleanup() { CloseDbConnection(); }

    void everyConnectionIsGuardedFromItsOpen_data();
    void everyConnectionIsGuardedFromItsOpen();
    void theFilesTriggerCallsTheTokenizerOfTheDroppedModule();
    void thePostalCodeReaderIsGuarded();
    void everyConnectionCarriesTheLimits_data();
    void everyConnectionCarriesTheLimits();
    void thePostalCodeReaderCarriesTheLimits();
    void theWidestRowOfTypedTextsIsWrittenAndRead();
    void printfIsSQLitesOwnButForACharacterPastAValue_data();
    void printfIsSQLitesOwnButForACharacterPastAValue();
};

void TestConnectionGuard::everyConnectionIsGuardedFromItsOpen_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("shared connection") << QStringLiteral("shared");
    QTest::newRow("shared connection, read-only books") << QStringLiteral("read-only");
    QTest::newRow("a wizard's own connection") << QStringLiteral("wizard");
}

void TestConnectionGuard::everyConnectionIsGuardedFromItsOpen()
{
    QFETCH(QString, kind);
    TTestCompany company;
    const QString file = company.DatabaseFile();
    std::optional<TCompanyDataFile> wizards;
    if (kind == QLatin1String("read-only")) {
        CloseDbConnection();
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        OpenDbConnection(file);
        QVERIFY(DbReadOnly());
    } else if (kind == QLatin1String("wizard")) {
        CloseDbConnection();
        wizards.emplace(file);
    }
    const QSqlDatabase db = wizards ? wizards->Connection() : DbConnection();
    sqlite3 *const handle = SqliteHandle(db);
    QVERIFY(handle);

    QVERIFY(FileLayer::Covers(handle));
    QCOMPARE(Config(handle, SQLITE_DBCONFIG_DEFENSIVE), 1);
    QCOMPARE(Config(handle, SQLITE_DBCONFIG_TRUSTED_SCHEMA), 0);
    QCOMPARE(Config(handle, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION), 0);
    for (const TProbe &probe : Probes())
        QCOMPARE(Failure(db, QLatin1String(probe.Sql)), probe.Refusal);

    // Whatever else SQLite's extensions added: every function not SQLite's own nor the program's refuses.
    QSqlQuery functions(db);
    QVERIFY(functions.exec(QStringLiteral("pragma function_list")));
    int others = 0;
    while (functions.next()) {
        const QString name = functions.value(0).toString();
        // The program's own: the figure counter, and printf under both its names (BoundedPrintf).
        if (functions.value(1).toInt() != 0 || name == QLatin1String("figurecount") ||
            name == QLatin1String("printf") || name == QLatin1String("format"))
            continue;
        ++others;
        const int declared = functions.value(4).toInt();
        const int arguments = declared < 0 ? 1 : declared;
        QStringList values;
        for (int i = 0; i < arguments; ++i)
            values << QStringLiteral("1");
        QCOMPARE(Failure(db, QStringLiteral("select %1(%2)").arg(name, values.join(QLatin1Char(',')))),
                 GuardRefusedCallText(name));
    }
    QVERIFY(others >= 15);
}

// The books of someone else's making: a CHECK that calls the one-argument tokenizer, run from a trigger by
// the open's own write of the key. Refused in the function's own words; valgrind's memcheck runs this test
// and finds no read of freed memory.
void TestConnectionGuard::theFilesTriggerCallsTheTokenizerOfTheDroppedModule()
{
    TTestCompany company;
    QSqlQuery query(DbConnection());
    for (const char *sql : {"create table t5(x check (typeof(fts3_tokenizer('simple')) <> 'x'))",
                            "create trigger tf after update on ver begin insert into t5 values(1); end"})
        QVERIFY2(query.exec(QLatin1String(sql)), qPrintable(query.lastError().text()));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(Failure(DbConnection(), QStringLiteral("update ver set dbkey = ''")),
                 Refused("fts3_tokenizer"));
    QCOMPARE(QueryInteger(QStringLiteral("select count(*) from t5")), 0);
    // Said to the user as a call the guard refused.
    TScriptedResponder responder;
    ExecQuery(QStringLiteral("update ver set dbkey = ''"));
    QCOMPARE(responder.Asked.size(), 1);
    QVERIFY2(responder.Asked[0].text.contains(QStringLiteral("그것이 부르는 함수를 실행하지 않았습니다.")),
             qPrintable(responder.Asked[0].text));
}

// The postal-code reader's connection is guarded too: a file whose table is a view calling the tokenizer.
void TestConnectionGuard::thePostalCodeReaderIsGuarded()
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("zipcode.mdb"));
    ZipFixture::Run(file,
                    {QStringLiteral("create view zipcode as select fts3_tokenizer('simple') as zipcode, "
                                    "'a' as sido, 'b' as gugun, 'c' as dong, '' as ri, '' as bunji")});
    try {
        static_cast<void>(LoadZipCodes(file));
        QFAIL("the view's call ran");
    } catch (const EDatabaseError &e) {
        QVERIFY2(e.Message().contains(QStringLiteral("그것이 부르는 함수를 실행하지 않았습니다.")) &&
                     e.Message().contains(Refused("fts3_tokenizer")),
                 qPrintable(e.Message()));
    }
}

// Every kind of connection the program opens on books carries the lowered limits from its open, before it
// reads the schema: the shared one on books it writes, on read-only books as they stand (WAL, nothing beside)
// and through the file layer's reader (a rollback journal), and a wizard's or the closing's own.
void TestConnectionGuard::everyConnectionCarriesTheLimits_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<TDatabaseOpenMode>("mode");
    QTest::newRow("shared connection") << QStringLiteral("shared") << TDatabaseOpenMode::ReadWrite;
    QTest::newRow("shared connection, read-only books as they stand")
        << QStringLiteral("read-only") << TDatabaseOpenMode::AsItStands;
    QTest::newRow("shared connection, read-only books through the reader")
        << QStringLiteral("read-only, rollback journal") << TDatabaseOpenMode::ReadOnly;
    QTest::newRow("a wizard's own connection") << QStringLiteral("wizard") << TDatabaseOpenMode::ReadWrite;
}

void TestConnectionGuard::everyConnectionCarriesTheLimits()
{
    QFETCH(QString, kind);
    QFETCH(TDatabaseOpenMode, mode);
    TTestCompany company;
    const QString file = company.DatabaseFile();
    CloseDbConnection();
    if (kind == QLatin1String("read-only, rollback journal"))
        QVERIFY(ExecOnBooks(file, "pragma journal_mode=delete;"));
    if (kind.startsWith(QLatin1String("read-only")))
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    QCOMPARE(DatabaseOpenMode(ReadDatabaseFileFacts(file)), mode);
    std::optional<TCompanyDataFile> wizards;
    if (kind == QLatin1String("wizard"))
        wizards.emplace(file);
    else
        OpenDbConnection(file);
    sqlite3 *const handle = SqliteHandle(wizards ? wizards->Connection() : DbConnection());
    QVERIFY(handle);

    // SQLite's own limits, as a connection of nobody's file has them.
    sqlite3 *plain = nullptr;
    QCOMPARE(sqlite3_open_v2(":memory:", &plain, SQLITE_OPEN_READWRITE, "unix"), SQLITE_OK);
    const auto closed = qScopeGuard([plain] { sqlite3_close(plain); });
    for (const TConnectionLimit &limit : ConnectionLimits()) {
        QCOMPARE(sqlite3_limit(handle, limit.Id, -1), limit.Value);
        QVERIFY2(limit.Value <= sqlite3_limit(plain, limit.Id, -1), qPrintable(QString::number(limit.Id)));
    }
    // The length of a value, which the file's statements could fill: far below SQLite's gigabyte.
    QVERIFY(sqlite3_limit(handle, SQLITE_LIMIT_LENGTH, -1) <= 16 << 20);
}

// The postal-code reader's connection too: a file whose table is a view building a value one byte longer
// than the limit is refused in the program's words.
void TestConnectionGuard::thePostalCodeReaderCarriesTheLimits()
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("zipcode.mdb"));
    const auto longest = std::find_if(ConnectionLimits().cbegin(), ConnectionLimits().cend(),
                                      [](const TConnectionLimit &l) { return l.Id == SQLITE_LIMIT_LENGTH; });
    QVERIFY(longest != ConnectionLimits().cend());
    ZipFixture::Run(file, {QStringLiteral("create view zipcode as select randomblob(%1) as zipcode, "
                                          "'a' as sido, 'b' as gugun, 'c' as dong, '' as ri, '' as bunji")
                               .arg(longest->Value + 1)});
    try {
        static_cast<void>(LoadZipCodes(file));
        QFAIL("the view's value was built");
    } catch (const EDatabaseError &e) {
        QVERIFY2(e.Message().contains(QStringLiteral("자료가 사업장 파일에 담을 수 있는 크기보다 큽니다.")) &&
                     e.Message().endsWith(QStringLiteral("string or blob too big")),
                 qPrintable(e.Message()));
    }
}

// The row with the most texts the windows write, every text as long as a box takes (32,767 letters, each
// three bytes in UTF-8) and quoted into its statement as the program writes: written and read back whole.
void TestConnectionGuard::theWidestRowOfTypedTextsIsWrittenAndRead()
{
    TTestCompany company;
    QStringList texts;
    QSqlQuery columns(DbConnection());
    QVERIFY(columns.exec(QStringLiteral("pragma table_info(taxbill)")));
    while (columns.next()) {
        if (columns.value(2).toString().startsWith(QLatin1String("TEXT"), Qt::CaseInsensitive))
            texts << columns.value(1).toString();
    }
    QCOMPARE(texts.size(), 44);
    const QString longest(32767, QChar(0xAC00)); // 가
    QStringList tokens;
    for (int i = 0; i < texts.size(); ++i)
        tokens << QStringLiteral(":t%1:").arg(i);
    TSQLStatement st;
    st.AddLine(QStringLiteral("insert into taxbill (%1)").arg(texts.join(QStringLiteral(", "))));
    st.AddLine(QStringLiteral("values (%1)").arg(tokens.join(QStringLiteral(", "))));
    for (const QString &token : std::as_const(tokens))
        st.SetString(token, longest);
    QVERIFY(st.GetText().toUtf8().size() > 44 * 98301);
    try {
        RunWriteTransaction([&st] { ExecQuery(st.GetText()); });
    } catch (const EDatabaseError &e) {
        QFAIL(qPrintable(e.Message()));
    }

    QStringList lengths;
    for (const QString &column : std::as_const(texts))
        lengths << QStringLiteral("length(%1)").arg(column);
    const auto row =
        OpenDataSet(QStringLiteral("select %1 from taxbill").arg(lengths.join(QStringLiteral(" + "))));
    QVERIFY(NextRow(*row));
    QCOMPARE(row->value(0).toLongLong(), 44LL * 32767);
    const auto whole = OpenDataSet(QStringLiteral("select * from taxbill"));
    QVERIFY(NextRow(*whole));
    QCOMPARE(whole->value(QStringLiteral("remark")).toString(), longest);
}

void TestConnectionGuard::printfIsSQLitesOwnButForACharacterPastAValue_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<bool>("refused");
    const QStringList same = {
        "printf('%d|%5.2f|%-6s|%06.1e|%x|%X|%o', 42, 3.14159, 'ab', 12345.678, 255, 255, 8)",
        "printf('%u|%i|%p|%e|%E|%G', 7, -3, 255, 0.5, 1e300, 1e-7)",
        "printf('%.*c|%*d|%-*d|', 5, 'x', 6, 42, -4, 7)",
        "printf('%c%.3c', '가나', '다')",
        "printf('%q|%Q|%w|%Q|%z', 'it''s', 'o''k', 'a\"b', null, 'z')",
        "printf('%.3s|%,d|%!.3g|%#x|%+d|% d|%lld|%%|%n|', 'abcdef', 1234567, 1.0, 255, 5, 5, 9)",
        "printf('%s and %s', 'one')",
        "printf('%k %d', 1)",
        "printf('%.*c', 2147483648, 'x')",
        "printf(null, 1)",
        "format('%s-%d', 'a', 2)",
        "printf('%.8388608c', 'x') is null",
        "length(printf('%.*c', 8388607, 'x'))",
    };
    for (const QString &call : same)
        QTest::newRow(qPrintable(call)) << call << false;
    // Each would take SQLite two thousand million steps for nothing.
    const QStringList refused = {
        "printf('%.*c', 2147483647, 'x')",      "printf('%.2147483647c', 'x')",
        "printf('%-*.*c', 3, 2147483647, 'x')", "printf('%d%.*c', 1, -2147483647, 'x')",
        "format('%.*c', 3000000000, 'x')",      "printf('%s%.*c', 'a', '9999999999', 'x')",
    };
    for (const QString &call : refused)
        QTest::newRow(qPrintable(call)) << call << true;
}

// The program's printf() answers as SQLite's own does, but that a character asked for more times than a
// value may hold is refused at once as too big.
void TestConnectionGuard::printfIsSQLitesOwnButForACharacterPastAValue()
{
    QFETCH(QString, call);
    QFETCH(bool, refused);
    TTestCompany company;
    sqlite3 *const handle = SqliteHandle(DbConnection());
    QVERIFY(handle);
    sqlite3 *plain = nullptr;
    QCOMPARE(sqlite3_open_v2(":memory:", &plain, SQLITE_OPEN_READWRITE, "unix"), SQLITE_OK);
    const auto closed = qScopeGuard([plain] { sqlite3_close(plain); });
    sqlite3_limit(plain, SQLITE_LIMIT_LENGTH, sqlite3_limit(handle, SQLITE_LIMIT_LENGTH, -1));
    const auto answer = [](sqlite3 *db, const QByteArray &sql, int &code) {
        sqlite3_stmt *statement = nullptr;
        code = sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr);
        QByteArray value;
        if (code == SQLITE_OK && (code = sqlite3_step(statement)) == SQLITE_ROW)
            value = sqlite3_column_type(statement, 0) == SQLITE_NULL
                        ? QByteArray("(null)")
                        : QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
        return value;
    };
    const QByteArray sql = QByteArrayLiteral("select ") + call.toUtf8();
    int code = 0;
    const QByteArray value = answer(handle, sql, code);
    if (refused) {
        QCOMPARE(code, SQLITE_TOOBIG);
        return;
    }
    QCOMPARE(code, SQLITE_ROW);
    int plainCode = 0;
    QCOMPARE(value, answer(plain, sql, plainCode));
    QCOMPARE(plainCode, SQLITE_ROW);
}

QB_TEST_MAIN(TestConnectionGuard)
#include "tst_connectionguard.moc"
