/*
 * Tests CreateCompany, which makes a new company folder from a template database and can import
 * master tables from another company's folder. Each case builds a request through Request and runs
 * CreateCompany with a TWizardLogLines that gathers the progress lines. It then opens the
 * resulting default.mdb on the shared connection and compares tables with the source through
 * MasterRows, which walks CompanyWizardImportTables. Cases cover names holding quotes or tokens,
 * keys kept across an import, runs stopped after each step, refused targets, links in the target,
 * failed imports, awkward source files, file modes and damaged kept tables. init and cleanup close
 * the shared connection because tests open different files on it.
 */
#include "../StoppedRun.h"
#include "DamagedFile.h"
#include "Fixtures.h"
#include "IrregularFiles.h"
#include "TamperedBooks.h"
#include "TestSupport.h"
#include "data/Dbacc.h"
#include "masters/services/CompanyDataFile.h"
#include "masters/services/CompanyWizardRun.h"
#include "masters/services/WizardLog.h"
#include "services/KeptTables.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

#include <sys/stat.h>

namespace {

// Masking with 07777 keeps only the permission, setuid, setgid and sticky bits; a failed stat
// gives 0.
uint FileMode(const QString &file)
{
    struct stat info = {};
    return ::stat(QFile::encodeName(file).constData(), &info) == 0 ? uint(info.st_mode) & 07777 : 0;
}

// SHA-256 of the whole file as hex; a file that cannot be opened gives an empty string.
QString FileHash(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex());
}

// Every row of a table as text, ordered by all its columns, from the shared connection.
QStringList Rows(const QString &table)
{
    // The brackets quote the table name, so a name such as ver can be read as well.
    const auto query = OpenDataSet(QStringLiteral("select * from [%1]").arg(table));
    QStringList rows;
    while (NextRow(*query)) {
        QStringList values;
        // Each row becomes "column=value|column=value". Sorting the rows makes two tables compare
        // equal whatever order they were read in.
        for (int i = 0; i < query->record().count(); ++i)
            values << query->record().fieldName(i) + QLatin1Char('=') + query->value(i).toString();
        rows << values.join(QLatin1Char('|'));
    }
    rows.sort();
    return rows;
}

// One entry per import table, in the list's order: "table:" followed by its sorted rows joined by
// newlines. Index i of two such lists therefore always refers to the same table.
QStringList MasterRows()
{
    QStringList all;
    for (const TWizardTable &table : CompanyWizardImportTables)
        all << QString::fromLatin1(table.Table) + QLatin1Char(':') +
                   Rows(QString::fromLatin1(table.Table)).join(QLatin1Char('\n'));
    return all;
}

TCompanyWizardRequest Request(const QString &name, const QString &target, const QString &import = {})
{
    TCompanyWizardRequest request;
    request.CompanyName = name;
    request.TargetFolder = target;
    request.ImportFolder = import;
    // QB_TEMPLATE_FILE is the template path the test build supplies.
    request.TemplateFile = QStringLiteral(QB_TEMPLATE_FILE);
    return request;
}

// A company with master records whose keys have gaps (some rows deleted), a user with a right, its own
// account item, and a voucher that must not travel.
void FillSourceCompany()
{
    // Thirty partners are made, P001 to P030, with the number padded to three digits. The delete
    // below removes five, leaving 25 with gaps in their keys, which is the count the later checks
    // expect.
    for (int i = 1; i <= 30; ++i)
        Fixture::AddPartner(QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0')),
                            QStringLiteral("거래처%1").arg(i));
    ExecQuery(QStringLiteral("delete from busipart where pkid in (3, 7, 11, 19, 30)"));
    const int item = Fixture::AddItem(QStringLiteral("I1"), QStringLiteral("볼펜"));
    const int part = Fixture::AddItem(QStringLiteral("I2"), QStringLiteral("잉크"));
    // Deleting the first item leaves a gap in the item keys too.
    ExecQuery(QStringLiteral("delete from item where pkid = %1").arg(item));
    const int kit = Fixture::AddItem(QStringLiteral("I3"), QStringLiteral("세트"));
    // The kit holds 2 of the ink item, so the bill rows must still point at the right item after
    // the import.
    ExecQuery(
        QStringLiteral("insert into itemasm (itemid, asmitemno, asmitemid, asmqty) values (%1, 1, %2, 2)")
            .arg(kit)
            .arg(part));
    Fixture::AddBankbook(QStringLiteral("B1"), QStringLiteral("한빛은행"), QStringLiteral("123-45"));
    Fixture::AddCreditCard(QStringLiteral("C1"), QStringLiteral("카드"), 1.5);
    const int employee = Fixture::AddEmployee(QStringLiteral("E1"), QStringLiteral("김철수"));
    // The chmod row gives the employee a user with one right set to Y.
    ExecQuery(QStringLiteral(
                  "insert into chmod (empid, userid, passwd, admin, F10) values (%1, 'kim', 'x', 'N', 'Y')")
                  .arg(employee));
    ExecQuery(
        QStringLiteral("insert into inoutaccount (alias, groupname, name, acct) values ('A1', '운반비', "
                       "'택배비', 5)"));
    // This voucher must not be carried over: the new company's transactlog must stay empty.
    Fixture::AddVoucher(10, QStringLiteral("2024-03-02"), 1, Currency(1000));
}

} // namespace

class TestCompanyWizardRun : public QObject
{
    Q_OBJECT

private slots:
    // Tests open and close different books on the shared connection. Closing it before and after
    // each test keeps a file from one test from being used in the next.
    void init() { CloseDbConnection(); }
    void cleanup() { CloseDbConnection(); }

    void createsCompanyWithNameAndKey_data();
    void createsCompanyWithNameAndKey();
    void importKeepsKeysAndRows();
    void aStoppedRunLeavesNoHalfCompany();
    void refusesTargetsThatWouldHarmBooks_data();
    void refusesTargetsThatWouldHarmBooks();
    void linksInTheTargetLeadNowhere_data();
    void linksInTheTargetLeadNowhere();
    void failedImportLeavesNoDatabase();
    void importFromBooksHoldingAVirtualTableIsRefused();
    void importFromBooksWithAJournalNamingAnotherFile_data();
    void importFromBooksWithAJournalNamingAnotherFile();
    void importFromBooksWhoseCheckReadsTheTokenizer();
    void importFromBooksBesideAnIrregularFile_data();
    void importFromBooksBesideAnIrregularFile();
    void logWithoutImport();
    void newCompanyIsTheUsersAlone();
    void importFromBooksWithDamagedOrMissingKeptTables_data();
    void importFromBooksWithDamagedOrMissingKeptTables();
};

void TestCompanyWizardRun::createsCompanyWithNameAndKey_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("apostrophe") << QStringLiteral("O'Neil");
    // The leading and trailing blanks must be kept: legalname is compared to the name exactly.
    QTest::newRow("korean with blanks") << QStringLiteral("  한빛 상사 ");
    // Quotes, SQL text and the :name: and :key: token forms must all be stored word for word, not
    // read as statement parts or tokens.
    QTest::newRow("quotes and statement") << QStringLiteral("a\"b'); drop table busipart; --");
    QTest::newRow("token text") << QStringLiteral(":name: & :key:");
}

void TestCompanyWizardRun::createsCompanyWithNameAndKey()
{
    QFETCH(QString, name);
    QTemporaryDir root;
    const QString target = QDir(root.path()).filePath(QStringLiteral("New"));
    TWizardLogLines log;
    const TCompanyWizardResult result = CreateCompany(Request(name, target), log);
    QVERIFY2(result.Done, qPrintable(result.Failure));
    QCOMPARE(result.Folder, target);
    QVERIFY(QFileInfo(QDir(target).filePath(QStringLiteral("Backup"))).isDir());

    OpenDbConnection(QDir(target).filePath(QStringLiteral("default.mdb")));
    QCOMPARE(Rows(QStringLiteral("userinfo")).size(), 1);
    QCOMPARE(QueryString(QStringLiteral("select legalname from userinfo")), name);
    const QString key = QueryString(QStringLiteral("select dbkey from [ver]"));
    // The key must be exactly 32 lower-case hex digits.
    QVERIFY2(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(key).hasMatch(), qPrintable(key));
    QCOMPARE(result.DatabaseKey, key);
    QCOMPARE(QueryInteger(QStringLiteral("select count(*) from busipart")), 0);
    CloseDbConnection();
    // Once the connection is closed, no journal file is left beside the books.
    QVERIFY(JournalFiles(QDir(target).filePath(QStringLiteral("default.mdb"))).isEmpty());

    // A second company gets a key of its own.
    TWizardLogLines other;
    const TCompanyWizardResult second =
        CreateCompany(Request(name, QDir(root.path()).filePath(QStringLiteral("Second"))), other);
    QVERIFY(second.Done);
    // Two runs with the same name still get different keys.
    QVERIFY(second.DatabaseKey != result.DatabaseKey);
}

void TestCompanyWizardRun::importKeepsKeysAndRows()
{
    TTestCompany source;
    FillSourceCompany();
    const QStringList expected = MasterRows();
    const int maxPartner = QueryInteger(QStringLiteral("select max(pkid) from busipart"));
    // Totals the source's vouchers gave: the new books have none of those rows, so their totals are 0.
    ExecQuery(QStringLiteral("update busipart set totalcredit = 618021, totaldebt = 1200 where pkid = 1"));
    const QStringList sourceRows = MasterRows();
    CloseDbConnection();

    QTemporaryDir root;
    const QString target = QDir(root.path()).filePath(QStringLiteral("Copy"));
    TWizardLogLines log;
    const TCompanyWizardResult result =
        CreateCompany(Request(QStringLiteral("O'Neil"), target, source.Folder()), log);
    QVERIFY2(result.Done, qPrintable(result.Failure));

    OpenDbConnection(QDir(target).filePath(QStringLiteral("default.mdb")));
    const QStringList imported = MasterRows();
    // Comparing table by table makes a failure name the one table that differs.
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(imported[i], expected[i]);
    QCOMPARE(QueryInteger(QStringLiteral("select count(*) from busipart")), 25);
    QCOMPARE(QueryInteger(QStringLiteral("select count(*) from transactlog")), 0);
    QCOMPARE(QueryString(QStringLiteral("select legalname from userinfo")), QStringLiteral("O'Neil"));
    // New records continue after the imported keys.
    QCOMPARE(Fixture::AddPartner(QStringLiteral("P999"), QStringLiteral("새 거래처")), maxPartner + 1);
    CloseDbConnection();

    QVERIFY(log.Lines.contains(QStringLiteral("거래처정보 가져오기 ... 완료(25)")));
    QVERIFY(log.Lines.contains(QStringLiteral("입출금항목정보 가져오기 ... 완료(8)")));
    QCOMPARE(log.Lines.last(), QStringLiteral("작업을 완료 하였습니다."));
    // The source company is left as it was, and can still be opened as before.
    OpenDbConnection(source.DatabaseFile());
    QCOMPARE(MasterRows(), sourceRows);
}

// Stops the run after each of its steps in turn, as a kill would: the folder never holds a company that
// opens without its name and partners, and the next run on it makes the whole company.
void TestCompanyWizardRun::aStoppedRunLeavesNoHalfCompany()
{
    TTestCompany source;
    FillSourceCompany();
    CloseDbConnection();
    QTemporaryDir root;
    // A stopped folder counts as whole only if its books open with the name "Stop" and all 25
    // partners.
    const auto whole = [](const QString &file) {
        OpenDbConnection(file);
        const QString found = QueryString(QStringLiteral("select legalname from userinfo")) +
                              QLatin1Char('/') +
                              QString::number(QueryInteger(QStringLiteral("select count(*) from busipart")));
        CloseDbConnection();
        return found == QLatin1String("Stop/25");
    };
    int stops = 0;
    QString step;
    // stopAt counts upward from 1. StoppedAtStep runs the wizard through run with a hook that
    // stops it after step stopAt, and reports the step's name in step. When it reports no stop,
    // the run must have finished, and the loop ends.
    for (int stopAt = 1;; ++stopAt) {
        // Each stop point gets a fresh folder S1, S2, and so on.
        const QString target = QDir(root.path()).filePath(QStringLiteral("S%1").arg(stopAt));
        bool done = false;
        const auto run = [&](const std::function<void(const QString &)> &hook) {
            TCompanyWizardRequest request = Request(QStringLiteral("Stop"), target, source.Folder());
            request.StepDone = hook;
            TWizardLogLines log;
            done = CreateCompany(request, log).Done;
        };
        if (!StoppedAtStep(stopAt, run, step)) {
            QVERIFY(done);
            break;
        }
        ++stops;
        const QString file = QDir(target).filePath(QStringLiteral("default.mdb"));
        // If the stop left no books, a second run on the same folder must finish. If books are
        // there, they must already be whole.
        if (!QFileInfo::exists(file)) {
            TWizardLogLines again;
            const TCompanyWizardResult result =
                CreateCompany(Request(QStringLiteral("Stop"), target, source.Folder()), again);
            QVERIFY2(result.Done, qPrintable(step + QStringLiteral(": ") + result.Failure));
        }
        QVERIFY2(whole(file), qPrintable(step));
        // Only default.mdb may remain: no default.mdb.new or other leftover file.
        QCOMPARE(QDir(target).entryList(QDir::Files), QStringList{QStringLiteral("default.mdb")});
    }
    // Folders, file, name, eight tables, commit, close, rename.
    QCOMPARE(stops, 15);
}

void TestCompanyWizardRun::refusesTargetsThatWouldHarmBooks_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("open company's folder") << QStringLiteral("open");
    QTest::newRow("folder with a database") << QStringLiteral("existing");
    QTest::newRow("relative folder") << QStringLiteral("relative");
    QTest::newRow("import folder without a database") << QStringLiteral("badimport");
}

void TestCompanyWizardRun::refusesTargetsThatWouldHarmBooks()
{
    QFETCH(QString, kind);
    // open plays the company that is in use; existing is a second company whose folder already
    // holds books. Both connections are closed before the run.
    TTestCompany open;
    Fixture::AddPartner(QStringLiteral("P1"), QStringLiteral("지킬 거래처"));
    CloseDbConnection();
    TTestCompany existing;
    Fixture::AddPartner(QStringLiteral("P1"), QStringLiteral("다른 회사"));
    CloseDbConnection();
    QTemporaryDir root;

    TCompanyWizardRequest request =
        Request(QStringLiteral("New"), QDir(root.path()).filePath(QStringLiteral("N")));
    // OpenFolder is set for every row, so the wizard always knows which folder is in use.
    request.OpenFolder = open.Folder();
    if (kind == QLatin1String("open"))
        request.TargetFolder = open.Folder() + QStringLiteral("/");
    else if (kind == QLatin1String("existing"))
        request.TargetFolder = existing.Folder();
    else if (kind == QLatin1String("relative"))
        request.TargetFolder = QStringLiteral("Books/New");
    else
        request.ImportFolder = root.path();
    // The hashes taken before the run show afterwards that neither company's books were touched.
    const QString openHash = FileHash(open.DatabaseFile());
    const QString existingHash = FileHash(existing.DatabaseFile());

    TWizardLogLines log;
    const TCompanyWizardResult result = CreateCompany(request, log);
    QVERIFY(!result.Done);
    QVERIFY(result.Refused);
    QVERIFY(!result.Failure.isEmpty());
    // A refusal logs only the cancel line: none of the steps was begun.
    QCOMPARE(log.Lines, QStringList{QStringLiteral("작업 취소")});
    QCOMPARE(FileHash(open.DatabaseFile()), openHash);
    QCOMPARE(FileHash(existing.DatabaseFile()), existingHash);
    QVERIFY(!QFileInfo::exists(QDir(root.path()).filePath(QStringLiteral("N"))));
    // A relative target would resolve against the current folder; no Books folder may appear
    // there.
    QVERIFY(!QFileInfo::exists(QDir::current().filePath(QStringLiteral("Books"))));
}

void TestCompanyWizardRun::linksInTheTargetLeadNowhere_data()
{
    QTest::addColumn<QString>("name");    // the entry of the target folder that is a link
    QTest::addColumn<QString>("leadsTo"); // "books": another company's books; "folder": a folder elsewhere
    QTest::addColumn<bool>("done");
    QTest::newRow("the backup folder") << QStringLiteral("Backup") << QStringLiteral("folder") << false;
    QTest::newRow("the books, their target gone") << QStringLiteral("default.mdb") << QString() << false;
    QTest::newRow("a stopped run's new books")
        << QStringLiteral("default.mdb.new") << QStringLiteral("books") << true;
}

// A target folder holding links where the wizard makes its files: nothing is written through them, and
// nothing outside the folder changes.
void TestCompanyWizardRun::linksInTheTargetLeadNowhere()
{
    QFETCH(QString, name);
    QFETCH(QString, leadsTo);
    QFETCH(bool, done);
    TTestCompany other;
    Fixture::AddPartner(QStringLiteral("P1"), QStringLiteral("다른 회사"));
    CloseDbConnection();
    QTemporaryDir root;
    QTemporaryDir elsewhere;
    const QString target = QDir(root.path()).filePath(QStringLiteral("N"));
    QVERIFY(QDir().mkpath(target));
    // "books" makes the link point at the other company's books, and "folder" at the elsewhere
    // folder. An empty value makes it point at a path under elsewhere that does not exist.
    const QString linked = leadsTo == QLatin1String("books") ? other.DatabaseFile()
                           : leadsTo == QLatin1String("folder")
                               ? elsewhere.path()
                               : QDir(elsewhere.path()).filePath(QStringLiteral("gone"));
    // The link is given the name of the entry the wizard would make in the target.
    QVERIFY(QFile::link(linked, QDir(target).filePath(name)));
    const QString otherHash = FileHash(other.DatabaseFile());

    TWizardLogLines log;
    const TCompanyWizardResult result = CreateCompany(Request(QStringLiteral("New"), target), log);
    // Only the leftover default.mdb.new link lets the run finish; the Backup link and the dangling
    // books link make it fail.
    QCOMPARE(result.Done, done);
    QCOMPARE(FileHash(other.DatabaseFile()), otherHash);
    // elsewhere staying empty shows that nothing was written through a link, including the
    // dangling one.
    QVERIFY(QDir(elsewhere.path()).isEmpty());
    const QFileInfo books(QDir(target).filePath(QStringLiteral("default.mdb")));
    // After success the books must be a regular file, not the link that was there before.
    QCOMPARE(books.isFile() && !books.isSymLink(), done);
}

void TestCompanyWizardRun::failedImportLeavesNoDatabase()
{
    TTestCompany source;
    FillSourceCompany();
    // An employee table whose keys the new database cannot take: the sixth table fails.
    ExecQuery(QStringLiteral("drop table employee"));
    ExecQuery(QStringLiteral("create table employee (pkid text, alias text)"));
    ExecQuery(QStringLiteral("insert into employee values ('no number', 'E9')"));
    CloseDbConnection();

    QTemporaryDir root;
    const QString target = QDir(root.path()).filePath(QStringLiteral("Broken"));
    TWizardLogLines log;
    const TCompanyWizardResult result =
        CreateCompany(Request(QStringLiteral("B"), target, source.Folder()), log);
    QVERIFY(!result.Done);
    QVERIFY(!result.Refused);
    QVERIFY2(result.Failure.contains(QStringLiteral("새 사업장을 만들지 못했습니다.")),
             qPrintable(result.Failure));
    // Partners were imported before the failure, yet no books and no journal file remain in the
    // target.
    QVERIFY(log.Lines.contains(QStringLiteral("거래처정보 가져오기 ... 완료(25)")));
    QCOMPARE(log.Lines.last(), QStringLiteral("작업 취소"));
    QVERIFY(!QFileInfo::exists(QDir(target).filePath(QStringLiteral("default.mdb"))));
    QVERIFY(JournalFiles(QDir(target).filePath(QStringLiteral("default.mdb"))).isEmpty());

    // The folder can be used again once the source is mended.
    TWizardLogLines again;
    // A run without an import on the same folder succeeds, so the failure left nothing in the way.
    QVERIFY(CreateCompany(Request(QStringLiteral("B"), target), again).Done);
}

// Another's books holding a virtual table as the source of the import: refused before a row is read, the
// source as it was and nothing of the new company left.
void TestCompanyWizardRun::importFromBooksHoldingAVirtualTableIsRefused()
{
    TTestCompany source;
    CloseDbConnection();
    // PlantTokenizerSwap works on the closed source file. The bytes taken afterwards are compared
    // after the run to show the source was not changed.
    QVERIFY(PlantTokenizerSwap(source.DatabaseFile(), true));
    const QByteArray before = BooksOnDisk(source.DatabaseFile());

    QTemporaryDir root;
    const QString target = QDir(root.path()).filePath(QStringLiteral("New"));
    TWizardLogLines log;
    const TCompanyWizardResult result =
        CreateCompany(Request(QStringLiteral("New"), target, source.Folder()), log);
    QVERIFY(!result.Done);
    // The failure must open with the general message and state that the virtual table in the
    // source's books was refused.
    QVERIFY2(result.Failure.startsWith(QStringLiteral("새 사업장을 만들지 못했습니다.")) &&
                 TellsVirtualTableRefused(result.Failure, source.DatabaseFile()),
             qPrintable(result.Failure));
    QCOMPARE(log.Lines.last(), QStringLiteral("작업 취소"));
    // The target holds no file at all, not even partial books.
    QCOMPARE(QDir(target).entryList(QDir::Files), QStringList());
    QCOMPARE(BooksOnDisk(source.DatabaseFile()), before);
}

void TestCompanyWizardRun::importFromBooksWithAJournalNamingAnotherFile_data()
{
    QTest::addColumn<bool>("namesTheBooks");
    QTest::newRow("a file elsewhere") << false;
    QTest::newRow("the source's books themselves") << true;
}

// A hot journal beside the source naming another file as its super-journal: the import reads the source
// as it stands, and the named file and the source stay.
void TestCompanyWizardRun::importFromBooksWithAJournalNamingAnotherFile()
{
    QFETCH(bool, namesTheBooks);
    TTestCompany source;
    FillSourceCompany();
    const QStringList expected = MasterRows();
    CloseDbConnection();
    const QString books = source.DatabaseFile();
    QTemporaryDir root;
    // namesTheBooks chooses whether the file named by the journal is the source's books or a file
    // under root.
    const QString named = NamedByAJournal(namesTheBooks, books, root.path());
    const QByteArray namedBefore = FileBytes(named);
    const QByteArray booksBefore = FileBytes(books);
    QVERIFY(PlantSuperJournalNaming(books, named));

    const QString target = QDir(root.path()).filePath(QStringLiteral("Copy"));
    TWizardLogLines log;
    const TCompanyWizardResult result =
        CreateCompany(Request(QStringLiteral("Copy"), target, source.Folder()), log);
    QVERIFY2(result.Done, qPrintable(result.Failure));
    QCOMPARE(FileBytes(named), namedBefore);
    QCOMPARE(FileBytes(books), booksBefore);
    // No file with the -journal suffix is left beside the books after the run.
    QVERIFY(!QFileInfo::exists(books + QStringLiteral("-journal")));
    OpenDbConnection(QDir(target).filePath(QStringLiteral("default.mdb")));
    QCOMPARE(MasterRows(), expected);
}

// The books whose write of the key runs a CHECK reading the tokenizer, as the import's source: the import
// writes nothing there, so nothing runs it, and the rows come over.
void TestCompanyWizardRun::importFromBooksWhoseCheckReadsTheTokenizer()
{
    TTestCompany source;
    FillSourceCompany();
    CloseDbConnection();
    // PlantTokenizerRead works on the closed source file; the run must still finish and bring over
    // all 25 partners.
    QVERIFY(PlantTokenizerRead(source.DatabaseFile()));
    QTemporaryDir root;
    const QString target = QDir(root.path()).filePath(QStringLiteral("Copy"));
    TWizardLogLines log;
    const TCompanyWizardResult result =
        CreateCompany(Request(QStringLiteral("Copy"), target, source.Folder()), log);
    QVERIFY2(result.Done, qPrintable(result.Failure));
    OpenDbConnection(QDir(target).filePath(QStringLiteral("default.mdb")));
    QCOMPARE(QueryInteger(QStringLiteral("select count(*) from busipart")), 25);
}

void TestCompanyWizardRun::importFromBooksBesideAnIrregularFile_data()
{
    // AddIrregularFileRows supplies the suffix and fifo columns read below, using "-journal" as
    // the suffix of a file beside the books.
    AddIrregularFileRows(QStringLiteral("-journal"));
}

// A FIFO or a folder where the source's books or a file beside them belongs: the import neither waits nor
// makes a company, says which file it refused, and the source stays as it was.
void TestCompanyWizardRun::importFromBooksBesideAnIrregularFile()
{
    QFETCH(QString, suffix);
    QFETCH(bool, fifo);
    TTestCompany source;
    CloseDbConnection();
    const QString books = source.DatabaseFile();
    // An empty suffix puts the irregular entry at the books' own path.
    const QString irregular = books + suffix;
    QVERIFY(PlaceIrregular(irregular, fifo ? TIrregularKind::Fifo : TIrregularKind::Folder));
    // The bytes are taken only when the books stay a regular file, that is when the suffix is not
    // empty.
    const QByteArray before = suffix.isEmpty() ? QByteArray() : FileBytes(books);

    QTemporaryDir root;
    const QString target = QDir(root.path()).filePath(QStringLiteral("New"));
    TWizardLogLines log;
    TCompanyWizardResult result;
    {
        // Waited must stay false: the run must return without blocking on the FIFO.
        const TFifoWatch watch({irregular});
        result = CreateCompany(Request(QStringLiteral("New"), target, source.Folder()), log);
        QVERIFY(!watch.Waited());
    }
    QVERIFY(!result.Done);
    QVERIFY2(RefusesIrregular(result.Failure, QStringLiteral("새 사업장을 만들지 못했습니다.\n\n"), irregular,
                              fifo),
             qPrintable(result.Failure));
    QCOMPARE(log.Lines.last(), QStringLiteral("작업 취소"));
    QCOMPARE(QDir(target).entryList(QDir::Files), QStringList());
    if (!suffix.isEmpty())
        QCOMPARE(FileBytes(books), before);
    // The irregular entry is left as it was placed, a FIFO or a folder.
    QVERIFY(fifo ? IsFifo(irregular) : QFileInfo(irregular).isDir());
}

void TestCompanyWizardRun::logWithoutImport()
{
    QTemporaryDir root;
    TWizardLogLines log;
    QVERIFY(CreateCompany(
                Request(QStringLiteral("Alpha"), QDir(root.path()).filePath(QStringLiteral("Alpha"))), log)
                .Done);
    // Without an import there are five steps, an empty line, and then the closing message.
    const QStringList expected = {
        QStringLiteral("대상폴더 생성 ... 완료"),    QStringLiteral("백업폴더 생성 ... 완료"),
        QStringLiteral("데이터 파일 생성 ... 완료"), QStringLiteral("새 데이터베이스 연결 ... 완료"),
        QStringLiteral("사업장 이름 설정 ... 완료"), QString(),
        QStringLiteral("작업을 완료 하였습니다."),
    };
    QCOMPARE(log.Lines, expected);
}

// In a local folder the new books, and the -wal and -shm files SQLite makes beside them, are the user's
// alone: also from a template readable by all, and under a umask that takes nothing away.
void TestCompanyWizardRun::newCompanyIsTheUsersAlone()
{
    QTemporaryDir root;
    const QString templateFile = QDir(root.path()).filePath(QStringLiteral("default.dat"));
    QVERIFY(QFile::copy(QStringLiteral(QB_TEMPLATE_FILE), templateFile));
    // The template is made readable by all, so a new company must not take its mode from the
    // template.
    QVERIFY(::chmod(QFile::encodeName(templateFile).constData(), 0644) == 0);
    const QString target = QDir(root.path()).filePath(QStringLiteral("New"));
    TCompanyWizardRequest request = Request(QStringLiteral("한빛"), target);
    request.TemplateFile = templateFile;
    TWizardLogLines log;
    // A umask of 0 takes away no bits from the modes the wizard asks for. The old umask is
    // restored right after the run, so the rest of the test and later tests keep it.
    const mode_t umaskBefore = ::umask(0);
    const TCompanyWizardResult result = CreateCompany(request, log);
    ::umask(umaskBefore);
    QVERIFY2(result.Done, qPrintable(result.Failure));
    const QString file = QDir(target).filePath(QStringLiteral("default.mdb"));
    QCOMPARE(FileMode(file), 0600u);
    OpenDbConnection(file);
    // A write makes SQLite create the -wal and -shm files, and each must be 0600 as well.
    ExecQuery(QStringLiteral("update userinfo set legalname = '한빛 상사'"));
    QCOMPARE(FileMode(file + QStringLiteral("-wal")), 0600u);
    QCOMPARE(FileMode(file + QStringLiteral("-shm")), 0600u);
    CloseDbConnection();
    QCOMPARE(FileMode(file), 0600u);
}

void TestCompanyWizardRun::importFromBooksWithDamagedOrMissingKeptTables_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("garbled"); // its root page garbled; else dropped by an outside tool
    QTest::newRow("stockblock garbled") << QStringLiteral("stockblock") << true;
    QTest::newRow("partnertotal garbled") << QStringLiteral("partnertotal") << true;
    QTest::newRow("stockblock dropped") << QStringLiteral("stockblock") << false;
}

// The import reads the master records alone: the kept totals of the books it reads are never met, so they
// are neither mended nor told, the books stay as they were, and the new company is made.
void TestCompanyWizardRun::importFromBooksWithDamagedOrMissingKeptTables()
{
    QFETCH(QString, table);
    QFETCH(bool, garbled);
    TTestCompany source;
    FillSourceCompany();
    // Rebuild fills the kept tables first, so the table exists and holds data before it is garbled
    // or dropped.
    KeptTables::Rebuild();
    const QStringList expected = MasterRows();
    if (garbled)
        QVERIFY(DamageRootPage(source.DatabaseFile(), table));
    CloseDbConnection();
    if (!garbled)
        QVERIFY(ExecOnBooks(source.DatabaseFile(), qPrintable(QStringLiteral("drop table %1").arg(table))));
    const QByteArray before = BooksOnDisk(source.DatabaseFile());

    QTemporaryDir root;
    const QString target = QDir(root.path()).filePath(QStringLiteral("New"));
    // The responder records any question shown; Asked staying empty shows that no prompt about the
    // damaged table was raised.
    TScriptedResponder responder;
    TWizardLogLines log;
    const TCompanyWizardResult result =
        CreateCompany(Request(QStringLiteral("New"), target, source.Folder()), log);
    QVERIFY2(result.Done, qPrintable(result.Failure));
    QVERIFY2(responder.Asked.isEmpty(), qPrintable(responder.AskedTexts()));
    QCOMPARE(BooksOnDisk(source.DatabaseFile()), before);
    OpenDbConnection(QDir(target).filePath(QStringLiteral("default.mdb")));
    QCOMPARE(MasterRows(), expected);
    // The new company's kept tables pass Verify with no complaint.
    QCOMPARE(KeptTables::Verify(), QStringList());
}

QB_TEST_MAIN(TestCompanyWizardRun)
#include "tst_companywizardrun.moc"
