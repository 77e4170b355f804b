#include "../ZipFixture.h"
#include "TestSupport.h"
#include "data/Dbacc.h"
#include "data/FileLayer.h"
#include "data/RawStatement.h"
#include "masters/services/CompanyDataFile.h"
#include "masters/services/ZipCodes.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <sqlite3.h>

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
        if (functions.value(1).toInt() != 0 || name == QLatin1String("figurecount"))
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

QB_TEST_MAIN(TestConnectionGuard)
#include "tst_connectionguard.moc"
