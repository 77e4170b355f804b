#include "../ResetWizardFixtures.h"
#include "DamagedFile.h"
#include "LockHolder.h"
#include "TamperedBooks.h"

using namespace ResetFixture;

class TestResetWizardRun : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { CloseDbConnection(); }

    void transactionsOnly();
    void everything();
    void administratorFromSettings_data();
    void administratorFromSettings();
    void otherProgramStopsIt();
    void failureChangesNothing();
    void tableWithoutCounterIsOnlyEmptied();
    void theMovementsGoAtOnce();
    void nothingOfTheDeletedBooksStaysInTheFile();
    void keptTotalsGoWithTheTransactions_data();
    void keptTotalsGoWithTheTransactions();
    void aVacuumWithoutRoomIsToldAndDoneAtTheNextOpen();
    void damagedOrMissingKeptTables_data();
    void damagedOrMissingKeptTables();
};

void TestResetWizardRun::init()
{
    StartWithoutAdministrator();
}

void TestResetWizardRun::transactionsOnly()
{
    TTestCompany company;
    FillCompany();
    const int maxPartner = QueryInteger(QStringLiteral("select max(pkid) from busipart"));
    TWizardLogLines log;
    const TResetWizardResult result = DeleteCompanyData(company.Folder(), TResetScope::TransactionsOnly, log);
    QVERIFY2(result.Done, qPrintable(result.Failure));
    QVERIFY(!CompanyIsOpen());

    OpenDbConnection(company.DatabaseFile());
    for (const char *table : ResetWizardTransactionTables)
        QVERIFY2(Count(QString::fromLatin1(table)) == 0, table);
    for (const char *table : ResetWizardMasterTables)
        QVERIFY2(Count(QString::fromLatin1(table)) > 0, table);
    QCOMPARE(Count(QStringLiteral("inoutaccount")), 8);
    QCOMPARE(QueryInteger(QStringLiteral("select valuei from [option] where name = 'UseSecureMode'")), 1);
    // The balances the master records keep no longer show the deleted books.
    QCOMPARE(QueryCurrency(QStringLiteral("select totalcredit + abs(totaldebt) + abs(credittransfer) + "
                                          "abs(debttransfer) from busipart")),
             Currency(0));
    QCOMPARE(QueryString(QStringLiteral("select lasttransact from busipart")), QString());
    QCOMPARE(QueryCurrency(QStringLiteral("select instock from item")), Currency(0));
    QCOMPARE(QueryCurrency(QStringLiteral("select accountbalance from bankbook")), Currency(0));
    QCOMPARE(QueryCurrency(QStringLiteral("select sum(abs(amounttransfer)) from inoutaccount")), Currency(0));
    // The counters restart: the next voucher is number 1; the master records go on where they were.
    QCOMPARE(Fixture::AddVoucher(10, QStringLiteral("2024-04-01"), 1, Currency(1)), 1);
    QCOMPARE(Fixture::AddPayment(1, QStringLiteral("2024-04-01"), 201, 1, Currency(1)), 1);
    QCOMPARE(Fixture::AddPartner(QStringLiteral("P2"), QStringLiteral("새")), maxPartner + 1);

    QCOMPARE(log.Lines.size(), 4);
    // The step padded to 50 columns, then "완료" padded to 26; a Hangul letter takes two columns.
    QCOMPARE(log.Lines[0], QStringLiteral("새 데이터베이스 연결 ...") + QString(26, QLatin1Char(' ')) +
                               QStringLiteral("완료") + QString(22, QLatin1Char(' ')));
    QCOMPARE(log.Lines[1], QStringLiteral("거래자료 삭제...") + QString(34, QLatin1Char(' ')) +
                               QStringLiteral("완료") + QString(22, QLatin1Char(' ')));
    QCOMPARE(log.Lines[3], QStringLiteral("작업을 완료 하였습니다."));
    // The bar full at the end.
    QVERIFY(log.Maximum > 0);
    QCOMPARE(log.Position, log.Maximum);
}

void TestResetWizardRun::everything()
{
    TTestCompany company;
    FillCompany();
    TWizardLogLines log;
    const TResetWizardResult result = DeleteCompanyData(company.Folder(), TResetScope::Everything, log);
    QVERIFY2(result.Done, qPrintable(result.Failure));

    OpenDbConnection(company.DatabaseFile());
    for (const char *table : ResetWizardTransactionTables)
        QVERIFY2(Count(QString::fromLatin1(table)) == 0, table);
    for (const char *table :
         {"bankbook", "busipart", "creditcard", "employee", "item", "itemasm", "userinfo"})
        QVERIFY2(Count(QString::fromLatin1(table)) == 0, table);
    QCOMPARE(Count(QStringLiteral("inoutaccount")), 8);
    QCOMPARE(QueryInteger(QStringLiteral("select valuei from [option] where name = 'UseSecureMode'")), 0);
    QCOMPARE(QueryInteger(QStringLiteral("select valuei from [option] where name = 'AmountFPDigit'")), 2);
    QCOMPARE(QueryString(QStringLiteral("select group_concat(empid || ':' || admin || ':' || userid) from "
                                        "(select * from chmod order by empid)")),
             QStringLiteral("-1:Y:mvz%^&*,0:Y:"));
    const QString stored = QueryString(QStringLiteral("select passwd from chmod where empid = -1"));
    QVERIFY(stored != QStringLiteral("mvz%^&*"));
    QVERIFY(VerifyPassword(QStringLiteral("mvz%^&*"), stored));
    QVERIFY(LoginUser(QStringLiteral("MVZ%^&*"), QStringLiteral("mvz%^&*")));
    QCOMPARE(Fixture::AddPartner(QStringLiteral("P1"), QStringLiteral("첫 거래처")), 1);
    QCOMPARE(Fixture::AddVoucher(10, QStringLiteral("2024-04-01"), 1, Currency(1)), 1);

    QCOMPARE(log.Lines.size(), 5);
    QVERIFY(log.Lines[2].startsWith(QStringLiteral("기초자료 삭제...")));
    QVERIFY(log.Lines[2].trimmed().endsWith(QStringLiteral("완료")));
}

void TestResetWizardRun::administratorFromSettings_data()
{
    QTest::addColumn<QString>("userId");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("expectedUser");
    QTest::addColumn<QString>("expectedPassword");
    QTest::newRow("defaults") << QString() << QString() << QStringLiteral("mvz%^&*")
                              << QStringLiteral("mvz%^&*");
    QTest::newRow("own account, typed password") << QStringLiteral("boss") << QStringLiteral("s3cret")
                                                 << QStringLiteral("boss") << QStringLiteral("s3cret");
    QTest::newRow("own account, stored hash")
        << QStringLiteral("chief") << HashPassword(QStringLiteral("pw'1")) << QStringLiteral("chief")
        << QStringLiteral("pw'1");
}

void TestResetWizardRun::administratorFromSettings()
{
    QFETCH(QString, userId);
    QFETCH(QString, password);
    QFETCH(QString, expectedUser);
    QFETCH(QString, expectedPassword);
    if (!userId.isEmpty()) {
        TPreference settings{QLatin1String(ResetWizardKeyPath)};
        settings.WriteString(QStringLiteral("AdminUserId"), userId);
        settings.WriteString(QStringLiteral("AdminPassword"), password);
    }
    TTestCompany company;
    TWizardLogLines log;
    QVERIFY(DeleteCompanyData(company.Folder(), TResetScope::Everything, log).Done);
    OpenDbConnection(company.DatabaseFile());
    QVERIFY(LoginUser(expectedUser, expectedPassword));
    QCOMPARE(PermissionList.value(0), QStringLiteral("ADMIN=Y"));
    QVERIFY(!LoginUser(expectedUser, expectedPassword + QLatin1Char('x')));
    // No password stays in the settings as typed.
    const QString kept =
        TPreference(QLatin1String(ResetWizardKeyPath)).ReadString(QStringLiteral("AdminPassword"));
    QVERIFY(kept.isEmpty() || VerifyPassword(expectedPassword, kept));
    // Nor anywhere else in the file, which is the user's alone.
    QFile file(SettingsFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!QString::fromUtf8(file.readAll()).contains(expectedPassword));
    QCOMPARE(file.permissions() & ~(QFile::ReadUser | QFile::WriteUser),
             QFile::ReadOwner | QFile::WriteOwner);
}

void TestResetWizardRun::otherProgramStopsIt()
{
    TTestCompany company;
    FillCompany();
    const QStringList before = AllCounts();
    CloseDbConnection();
    const TShortBusyWait shortWait;
    {
        // Another program with the company open, as the program itself opens it.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other.setDatabaseName(company.DatabaseFile());
        QVERIFY(other.open());
        QSqlQuery query(other);
        QVERIFY(query.exec(QStringLiteral("pragma journal_mode=WAL")));
        QVERIFY(query.exec(QStringLiteral("select count(*) from busipart")));
        query.finish();

        TWizardLogLines log;
        const TResetWizardResult result = DeleteCompanyData(company.Folder(), TResetScope::Everything, log);
        QVERIFY(!result.Done);
        QVERIFY2(result.Failure.contains(QStringLiteral("다른 프로그램")), qPrintable(result.Failure));
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    OpenDbConnection(company.DatabaseFile());
    QCOMPARE(AllCounts(), before);
}

void TestResetWizardRun::failureChangesNothing()
{
    TTestCompany company;
    FillCompany();
    // The fifteenth table refuses: the fourteen emptied before it must come back.
    ExecQuery(QStringLiteral("create trigger keep_taxbill before delete on taxbill begin select raise(abort, "
                             "'taxbill kept'); end"));
    const QStringList before = AllCounts();
    TWizardLogLines log;
    const TResetWizardResult result = DeleteCompanyData(company.Folder(), TResetScope::TransactionsOnly, log);
    QVERIFY(!result.Done);
    QVERIFY2(result.Failure.contains(QStringLiteral("taxbill kept")), qPrintable(result.Failure));
    OpenDbConnection(company.DatabaseFile());
    QCOMPARE(AllCounts(), before);
    QCOMPARE(QueryCurrency(QStringLiteral("select totalcredit from busipart")), Currency(1500));
    QCOMPARE(Fixture::AddVoucher(10, QStringLiteral("2024-04-01"), 1, Currency(1)), 4);
}

void TestResetWizardRun::tableWithoutCounterIsOnlyEmptied()
{
    TTestCompany company;
    FillCompany();
    const QString schema = QueryString(QStringLiteral("select sql from sqlite_master where name = 'sale'"));
    CloseDbConnection();
    {
        TCompanyDataFile db(company.DatabaseFile());
        EmptyTable(db, QStringLiteral("sale"));
        EmptyTable(db, QStringLiteral("transactlog"));
        QCOMPARE(db.Value(QStringLiteral("select count(*) from sale")).toInt(), 0);
        QCOMPARE(db.Value(QStringLiteral("select count(*) from sqlite_sequence where name = 'transactlog'"))
                     .toInt(),
                 0);
    }
    OpenDbConnection(company.DatabaseFile());
    QCOMPARE(QueryString(QStringLiteral("select sql from sqlite_master where name = 'sale'")), schema);
    QCOMPARE(Count(QStringLiteral("inventorytrack")), 3);
}

// The movements are emptied at once, not row by row through the kept totals' triggers: the whole reset
// of 40,000 of them runs a few virtual machine steps (a delete of each row would run millions), and the
// bar goes through it table by table, never back.
void TestResetWizardRun::theMovementsGoAtOnce()
{
    TTestCompany company;
    FillCompany();
    ExecQuery(QStringLiteral(
        "with recursive n (i) as (select 1 union all select i + 1 from n where i < 40000) "
        "insert into inventorytrack (transactid, transactdate, itemno, itemid, quantityin, quantityout, "
        "skey, "
        "inouttype) select i, '2024-01-01', 1, 1 + i % 20, 1, 0, printf('2024-01-01%010d%010d', i, 1), 1 "
        "from n"));
    CloseDbConnection();
    TRecordingLog log;
    int ticks = 0;
    {
        const TStatementTicks counting([&ticks] { ++ticks; });
        QVERIFY(DeleteCompanyData(company.Folder(), TResetScope::TransactionsOnly, log).Done);
    }
    QVERIFY2(ticks <= 2, qPrintable(QString::number(ticks)));
    QVERIFY(log.Progress.Monotonic());
    QVERIFY(log.Progress.ReachedEnd());
    // The movements weigh most of the bar: it stands well within it before they go.
    QVERIFY(std::any_of(log.Progress.Shares.cbegin(), log.Progress.Shares.cend(),
                        [](double share) { return share > 0.2 && share < 0.8; }));
}

// The pages of the deleted rows leave the file (which shrinks to what is kept), so that no text of the
// deleted books can be read from it; the kept master records are there.
void TestResetWizardRun::nothingOfTheDeletedBooksStaysInTheFile()
{
    TTestCompany company;
    FillCompany();
    const QString deleted = QStringLiteral("지워질 전표 메모 QX7");
    const int partner = Fixture::AddPartner(QStringLiteral("P9"), QStringLiteral("남을 거래처 KZ3"));
    ExecQuery(
        QStringLiteral("with recursive n (i) as (select 1 union all select i + 1 from n where i < 2000) "
                       "insert into transactlog (entered, transacttype, busipartid, remark) select "
                       "'2024-02-01', 10, %1, '%2' from n")
            .arg(partner)
            .arg(deleted));
    CloseDbConnection();
    const auto contains = [&company](const QString &text) {
        QFile file(company.DatabaseFile());
        return file.open(QIODevice::ReadOnly) && file.readAll().contains(text.toUtf8());
    };
    QVERIFY(contains(deleted));
    const qint64 before = QFileInfo(company.DatabaseFile()).size();
    TWizardLogLines log;
    QVERIFY(DeleteCompanyData(company.Folder(), TResetScope::TransactionsOnly, log).Done);
    QVERIFY(JournalFiles(company.DatabaseFile()).isEmpty());
    QVERIFY(!contains(deleted));
    QVERIFY(contains(QStringLiteral("남을 거래처 KZ3")));
    QVERIFY2(
        QFileInfo(company.DatabaseFile()).size() < before,
        qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(QFileInfo(company.DatabaseFile()).size())));
    OpenDbConnection(company.DatabaseFile());
    QCOMPARE(QueryInteger(QStringLiteral("pragma freelist_count")), 0);
}

void TestResetWizardRun::keptTotalsGoWithTheTransactions_data()
{
    QTest::addColumn<bool>("everything");
    QTest::newRow("transactions only") << false;
    QTest::newRow("everything") << true;
}

// No key the deletes wrote stays, nor a kept total of the deleted books: the kept tables are those a
// rebuild makes of empty books, and the next save starts from them.
void TestResetWizardRun::keptTotalsGoWithTheTransactions()
{
    QFETCH(bool, everything);
    const TResetScope scope = everything ? TResetScope::Everything : TResetScope::TransactionsOnly;
    TTestCompany company;
    FillCompany();
    ExecQuery(QStringLiteral("with recursive n (i) as (select 1 union all select i + 1 from n where i < 300) "
                             "insert into inventorytrack (transactid, transactdate, itemno, itemid, "
                             "quantityin, quantityout, skey, "
                             "inouttype, stockvalue) select i, '2024-01-01', 1, 1 + i % 3, 1, 0, "
                             "printf('2024-01-01%010d%010d', i, 1), 1, 100 from n"));
    TStockRun::RebuildAll();
    QVERIFY(Count(QStringLiteral("stockrun")) > 0);
    const QStringList schema = KeptSchema();
    QCOMPARE(schema.filter(QRegularExpression(QStringLiteral("^trigger "))).size(),
             KeptTables::Triggers().size());
    CloseDbConnection();
    TWizardLogLines log;
    const TResetWizardResult result = DeleteCompanyData(company.Folder(), scope, log);
    QVERIFY2(result.Done, qPrintable(result.Failure));

    OpenDbConnection(company.DatabaseFile());
    for (const QString &table : KeptTables::Tables())
        QVERIFY2(Count(table) == 0, qPrintable(table));
    const QStringList unlike = KeptStockUnlikeARebuild();
    QVERIFY2(unlike.isEmpty(), qPrintable(unlike.join(QLatin1Char('\n'))));
    // The kept totals' tables and triggers are there as their script makes them, and keep what is written
    // next as before.
    QCOMPARE(KeptSchema(), schema);
    const int partner = everything ? Fixture::AddPartner(QStringLiteral("P1"), QStringLiteral("새"))
                                   : QueryInteger(QStringLiteral("select min(pkid) from busipart"));
    const int voucher = Fixture::AddVoucher(10, QStringLiteral("2024-05-02"), partner, Currency(700));
    Fixture::AddLine(voucher, QStringLiteral("2024-05-02"), 1, 1, QStringLiteral("매출"),
                     QStringLiteral("소매가"), Currency(2), Currency(350));
    ExecQuery(QStringLiteral("insert into receivepay (transactid, transactdate, busipartid, receivablec) "
                             "values (%1, '2024-05-02', %2, 700)")
                  .arg(voucher)
                  .arg(partner));
    QCOMPARE(QueryCurrency(QStringLiteral("select totalcredit from busipart where pkid = %1").arg(partner)),
             Currency(700));
    QCOMPARE(Count(QStringLiteral("stockrundirty")), 1);
    QCOMPARE(Count(QStringLiteral("partnermonth")), 1);
    QCOMPARE(KeptTables::Verify(), QStringList());
}

// A vacuum without room on the disk for its copy: the books are reset all the same, but the user is told
// in Korean why the deleted books can still be read in the file, the run does not end in plain success,
// and the mark stays; every open tells it again until there is room, and that open vacuums them away.
void TestResetWizardRun::aVacuumWithoutRoomIsToldAndDoneAtTheNextOpen()
{
    QB_IN_OWN_MOUNT_NAMESPACE();
    TTestCompany company;
    FillCompany();
    AddDeletedTexts();
    // Master records the reset of the transactions keeps (and does not write), large enough that their
    // copy does not fit.
    Fixture::AddBulkyEmployees(3000, 800);
    CloseDbConnection();
    const QString books = company.DatabaseFile();
    QVERIFY(QFileInfo(books).size() > 2 * 1024 * 1024);
    // Room for the deletes and for opening the books, not for a copy of what stays.
    const std::unique_ptr<TTmpfs> disk =
        OntoNearlyFullDisk(company.Folder(), "size=16m,mode=0700", 1536 * 1024);
    QVERIFY(disk);

    TWizardLogLines log;
    const TResetWizardResult result = DeleteCompanyData(company.Folder(), TResetScope::TransactionsOnly, log);
    QVERIFY2(result.Done, qPrintable(result.Failure));
    QVERIFY2(result.DeletedBooksStay.contains(QStringLiteral("디스크에 빈 공간이 모자랍니다")),
             qPrintable(result.DeletedBooksStay));
    QVERIFY2(result.DeletedBooksStay.contains(QStringLiteral("파일을 직접 열면 읽힐 수 있습니다")),
             qPrintable(result.DeletedBooksStay));
    QVERIFY(!log.Lines.contains(QStringLiteral("작업을 완료 하였습니다.")));
    QVERIFY(Readable(books, DeletedMemo));

    OpenDbConnection(books);
    QCOMPARE(Count(QStringLiteral("transactlog")), 0);
    QCOMPARE(VacuumMark(), QStringLiteral("deleted"));
    CloseDbConnection();

    {
        TScriptedResponder responder;
        Connect(company.Folder());
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked.first().icon, TDialogs::Warning);
        QVERIFY2(responder.Asked.first().text.contains(QStringLiteral("디스크에 빈 공간이 모자랍니다")),
                 qPrintable(responder.Asked.first().text));
        QCOMPARE(VacuumMark(), QStringLiteral("deleted"));
        CloseDbConnection();
    }
    QVERIFY(Readable(books, DeletedMemo));

    QVERIFY(QFile::remove(QDir(company.Folder()).filePath(QStringLiteral("filler"))));
    TScriptedResponder responder;
    Connect(company.Folder());
    QCOMPARE(responder.Asked.size(), 0);
    QCOMPARE(VacuumMark(), QString());
    QVERIFY(!Readable(books, DeletedMemo));
    QCOMPARE(QueryInteger(QStringLiteral("pragma freelist_count")), 0);
    QCOMPARE(Count(QStringLiteral("employee")), 3001);
    CloseDbConnection();
}

void TestResetWizardRun::damagedOrMissingKeptTables_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("garbled"); // its root page garbled; else dropped by an outside tool
    QTest::addColumn<bool>("kept");    // a table of the kept totals; else one of the rows
    QTest::addColumn<bool>("everything");
    QTest::newRow("stockblock garbled, transactions only")
        << QStringLiteral("stockblock") << true << true << false;
    QTest::newRow("stockrun garbled, transactions only")
        << QStringLiteral("stockrun") << true << true << false;
    QTest::newRow("ix_stockblock_layers garbled, everything")
        << QStringLiteral("ix_stockblock_layers") << true << true << true;
    QTest::newRow("stockblock dropped, everything") << QStringLiteral("stockblock") << false << true << true;
    QTest::newRow("inventorytrack garbled, transactions only")
        << QStringLiteral("inventorytrack") << true << false << false;
}

// The reset sets the kept totals aside and makes them again: a damaged kept table it meets there is mended
// first, as a save mends it (one notice), and one taken away is made again with the others, which nothing
// needs telling. A damaged table of the rows deletes nothing.
void TestResetWizardRun::damagedOrMissingKeptTables()
{
    QFETCH(QString, table);
    QFETCH(bool, garbled);
    QFETCH(bool, kept);
    QFETCH(bool, everything);
    TTestCompany company;
    FillCompany();
    KeptTables::Rebuild();
    const QStringList schema = KeptSchema();
    if (garbled)
        QVERIFY(DamageRootPage(company.DatabaseFile(), table));
    CloseDbConnection();
    if (!garbled)
        QVERIFY(ExecOnBooks(company.DatabaseFile(), qPrintable(QStringLiteral("drop table %1").arg(table))));
    const QByteArray file = FileBytes(company.DatabaseFile());

    TScriptedResponder responder;
    TWizardLogLines log;
    const TResetWizardResult result = DeleteCompanyData(
        company.Folder(), everything ? TResetScope::Everything : TResetScope::TransactionsOnly, log);
    if (!kept) {
        QVERIFY(!result.Done);
        QVERIFY2(result.Failure.contains(QStringLiteral("아무 자료도 삭제하지 않았습니다")) &&
                     result.Failure.contains(table),
                 qPrintable(result.Failure));
        QVERIFY2(responder.Asked.isEmpty(), qPrintable(responder.AskedTexts()));
        QCOMPARE(FileBytes(company.DatabaseFile()), file);
        return;
    }
    QVERIFY2(result.Done, qPrintable(result.Failure));
    QCOMPARE(responder.Asked.size(), garbled ? 1 : 0);
    if (garbled)
        QVERIFY2(responder.Asked.first().text.contains(QStringLiteral("다시 만들었습니다")),
                 qPrintable(responder.AskedTexts()));
    OpenDbConnection(company.DatabaseFile());
    QCOMPARE(QueryString(QStringLiteral("pragma integrity_check")), QStringLiteral("ok"));
    for (const char *emptied : ResetWizardTransactionTables)
        QVERIFY2(Count(QString::fromLatin1(emptied)) == 0, emptied);
    QCOMPARE(Count(QStringLiteral("busipart")) > 0, !everything);
    QCOMPARE(KeptSchema(), schema);
    for (const QString &keptTable : KeptTables::Tables())
        QVERIFY2(Count(keptTable) == 0, qPrintable(keptTable));
    const QStringList unlike = KeptStockUnlikeARebuild();
    QVERIFY2(unlike.isEmpty(), qPrintable(unlike.join(QLatin1Char('\n'))));
}

QB_TEST_MAIN(TestResetWizardRun)
#include "tst_resetwizardrun.moc"
