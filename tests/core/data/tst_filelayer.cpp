#include "TamperedBooks.h"
#include "TestSupport.h"
#include "data/Dbacc.h"
#include "data/FileLayer.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <sqlite3.h>

namespace {

// One statement's first value on a connection of the test's own, or a mark of what failed.
QString RawValue(const QString &file, const char *sql)
{
    sqlite3 *db = nullptr;
    sqlite3_stmt *statement = nullptr;
    QString value = QStringLiteral("(failed)");
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
            SQLITE_OK &&
        sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        value = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return value;
}

bool RawExec(sqlite3 *db, const char *sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace

class TestFileLayer : public QObject
{
    Q_OBJECT

private slots:
    void init() { CloseDbConnection(); }
    void cleanup() { CloseDbConnection(); }

    // Every connection opens through the layer unless told otherwise.
    void theLayerIsTheDefault()
    {
        const sqlite3_vfs *const vfs = sqlite3_vfs_find(nullptr);
        QVERIFY(vfs);
        QCOMPARE(QLatin1String(vfs->zName), QLatin1String(FileLayer::Name));
    }

    // What SQLite may ask of a file that is no database of the program's, nor beside one: it is not there,
    // it cannot be opened, and it is not deleted.
    void aFileOfNoBooksIsNotTouched()
    {
        QTemporaryDir folder;
        const QString other = folder.filePath(QStringLiteral("letter.txt"));
        QFile out(other);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write("the user's own") > 0);
        out.close();
        const QByteArray name = QFile::encodeName(other);
        for (const char *layerName : {FileLayer::Name, FileLayer::ReaderName}) {
            sqlite3_vfs *const vfs = sqlite3_vfs_find(layerName);
            QVERIFY(vfs);
            int exists = -1;
            QCOMPARE(vfs->xAccess(vfs, name.constData(), SQLITE_ACCESS_EXISTS, &exists), SQLITE_OK);
            QCOMPARE(exists, 0);
            QVERIFY(vfs->xDelete(vfs, name.constData(), 0) != SQLITE_OK);
            QByteArray file(vfs->szOsFile, '\0');
            auto *const handle = reinterpret_cast<sqlite3_file *>(file.data());
            int flags = 0;
            QCOMPARE(vfs->xOpen(vfs, name.constData(), handle,
                                SQLITE_OPEN_READONLY | SQLITE_OPEN_SUPER_JOURNAL, &flags),
                     SQLITE_CANTOPEN);
            QVERIFY(!handle->pMethods);
        }
        QCOMPARE(FileBytes(other), QByteArray("the user's own"));
    }

    // A hot journal beside the books that names another file as its super-journal: the file is left as it
    // is, the journal taken as SQLite takes one whose super-journal is gone (its write committed, nothing
    // to roll back), and the books open whole.
    void aJournalNamingAnotherFileLeavesIt_data()
    {
        QTest::addColumn<QString>("named"); // "books": the books themselves
        QTest::newRow("a file of the user's elsewhere") << QStringLiteral("elsewhere/letter.txt");
        QTest::newRow("the books themselves") << QStringLiteral("books");
        QTest::newRow("a super-journal's name beside other books")
            << QStringLiteral("elsewhere/default.mdb-mj0A1B2C9D3");
    }
    void aJournalNamingAnotherFileLeavesIt()
    {
        QFETCH(QString, named);
        TTestCompany company;
        const QString books = company.DatabaseFile();
        const QString legalName = QStringLiteral("Journal Co");
        ExecQuery(QStringLiteral("delete from userinfo"));
        ExecQuery(QStringLiteral("insert into userinfo (legalname) values ('Journal Co')"));
        CloseDbConnection();
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("elsewhere")));
        const QString target = named == QLatin1String("books") ? books : root.filePath(named);
        if (target != books) {
            QFile out(target);
            QVERIFY(out.open(QIODevice::WriteOnly) && out.write("kept") > 0);
        }
        const QByteArray before = FileBytes(target);
        QVERIFY(PlantSuperJournalNaming(books, target));

        OpenDbConnection(books);
        QCOMPARE(QueryString(QStringLiteral("select legalname from userinfo")), legalName);
        CloseDbConnection();

        if (target != books)
            QCOMPARE(FileBytes(target), before);
        QVERIFY(QFileInfo::exists(books));
        QVERIFY(!QFileInfo::exists(books + QStringLiteral("-journal")));
        QCOMPARE(RawValue(books, "pragma integrity_check"), QStringLiteral("ok"));
        QCOMPARE(RawValue(books, "select legalname from userinfo"), legalName);
    }

    // A journal naming the books' -wal, which holds a write committed but not yet in the books: the -wal is
    // not read as a list of journals nor deleted, and the write is there when the books open.
    void aJournalNamingTheBooksWalLeavesIt()
    {
        TTestCompany company;
        const QString books = company.DatabaseFile();
        ExecQuery(QStringLiteral("delete from userinfo"));
        ExecQuery(QStringLiteral("insert into userinfo (legalname) values ('Before Co')"));
        CloseDbConnection();
        QTemporaryDir copies;
        const QString copy = copies.filePath(QStringLiteral("default.mdb"));
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(books).constData(), &db), SQLITE_OK);
        const auto closed = qScopeGuard([&db] { sqlite3_close(db); });
        QVERIFY(RawExec(db, "pragma journal_mode=wal; pragma wal_autocheckpoint=0; "
                            "update userinfo set legalname = 'In The Wal'"));
        // The files as a kill of that connection leaves them: the write in the -wal alone.
        QVERIFY(QFile::copy(books, copy));
        QVERIFY(QFile::copy(books + QStringLiteral("-wal"), copy + QStringLiteral("-wal")));
        QVERIFY(PlantSuperJournalNaming(copy, copy + QStringLiteral("-wal")));

        OpenDbConnection(copy);
        QCOMPARE(QueryString(QStringLiteral("select legalname from userinfo")), QStringLiteral("In The Wal"));
        QCOMPARE(QueryString(QStringLiteral("pragma integrity_check")), QStringLiteral("ok"));
        CloseDbConnection();
        QVERIFY(!QFileInfo::exists(copy + QStringLiteral("-journal")));
        QCOMPARE(RawValue(copy, "select legalname from userinfo"), QStringLiteral("In The Wal"));
    }

    // The journal of a write that did not finish (the process gone mid-way, its changed pages already in
    // the file) is still rolled back: the books as they were before that write.
    void aWriteThatDidNotFinishIsStillRolledBack()
    {
        TTestCompany company;
        const QString books = company.DatabaseFile();
        CloseDbConnection();
        QTemporaryDir copies;
        const QString crashed = copies.filePath(QStringLiteral("default.mdb"));
        const QString withoutJournal = copies.filePath(QStringLiteral("nojournal.mdb"));
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(books).constData(), &db), SQLITE_OK);
        const auto closed = qScopeGuard([&db] { sqlite3_close(db); });
        // A small cache spills the write's pages into the file before its commit.
        QVERIFY(RawExec(db, "pragma journal_mode=delete; pragma cache_size=10; begin immediate; create table "
                            "spilled(x); insert into spilled values (randomblob(400))"));
        for (int i = 0; i < 20; ++i)
            QVERIFY(RawExec(db, "insert into spilled select randomblob(400) from spilled limit 200"));
        // The files as a kill at this moment leaves them.
        QVERIFY(QFile::copy(books, crashed));
        QVERIFY(QFile::copy(books + QStringLiteral("-journal"), crashed + QStringLiteral("-journal")));
        QVERIFY(QFile::copy(books, withoutJournal));
        QVERIFY(RawExec(db, "rollback"));
        // The write's pages are in the file: without its journal the books are not as they were (its new
        // table named in a schema whose pages the file does not have yet).
        QVERIFY(RawValue(withoutJournal, "select count(*) from sqlite_master where name = 'spilled'") !=
                QLatin1String("0"));

        OpenDbConnection(crashed);
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from sqlite_master where name = 'spilled'")),
                 0);
        QCOMPARE(QueryString(QStringLiteral("pragma integrity_check")), QStringLiteral("ok"));
        CloseDbConnection();
        QVERIFY(!QFileInfo::exists(crashed + QStringLiteral("-journal")));
    }
};

QB_TEST_MAIN(TestFileLayer)
#include "tst_filelayer.moc"
