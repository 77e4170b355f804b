#include "TestSupport.h"
#include "data/Dbacc.h"
#include "data/RawStatement.h"
#include "masters/services/CompanyDataFile.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

#include <optional>

namespace {

int Config(sqlite3 *handle, int option)
{
    int value = -1;
    return sqlite3_db_config(handle, option, -1, &value) == SQLITE_OK ? value : -1;
}

// What a file's trigger, view or CHECK could make a connection run, and the words SQLite refuses it with.
struct TProbe
{
    const char *Sql;
    const char *Refusal;
};

const TProbe Probes[] = {
    // A pointer handed over as a blob: the tokenizer the next fts3 table calls through.
    {"select fts3_tokenizer('simple', x'4141414141414141')", "fts3tokenize disabled"},
    {"select load_extension('libsqlite3.so.0')", "not authorized"},
    // Every virtual table runs a module's code; json_each is one each connection has from its open.
    {"select count(*) from json_each('[1]')", "no such table"},
};

} // namespace

class TestConnectionGuard : public QObject
{
    Q_OBJECT

private slots:
    void init() { CloseDbConnection(); }
    void cleanup() { CloseDbConnection(); }

    void everyConnectionIsGuardedFromItsOpen_data();
    void everyConnectionIsGuardedFromItsOpen();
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

    QCOMPARE(Config(handle, SQLITE_DBCONFIG_DEFENSIVE), 1);
    QCOMPARE(Config(handle, SQLITE_DBCONFIG_TRUSTED_SCHEMA), 0);
    QCOMPARE(Config(handle, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION), 0);
    for (const TProbe &probe : Probes) {
        QSqlQuery query(db);
        QVERIFY2(!query.exec(QLatin1String(probe.Sql)), probe.Sql);
        QVERIFY2(query.lastError().databaseText().contains(QLatin1String(probe.Refusal)),
                 qPrintable(query.lastError().databaseText()));
    }
}

QB_TEST_MAIN(TestConnectionGuard)
#include "tst_connectionguard.moc"
