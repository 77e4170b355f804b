#include "KilledWrites.h"
#include "TamperedBooks.h"
#include "TestSupport.h"
#include "WorkCost.h"
#include "data/Dbacc.h"
#include "data/FileLayer.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdlib>
#include <new>

#include <sys/stat.h>
#include <unistd.h>

// While it counts down, the allocation of C++ code that brings it to nought fails (SQLite itself allocates
// with malloc, and so is not counted).
long s_allocationsBeforeFailure = 0;

void *operator new(std::size_t size)
{
    if (s_allocationsBeforeFailure > 0 && --s_allocationsBeforeFailure == 0)
        throw std::bad_alloc();
    if (void *memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}
void operator delete(void *memory) noexcept
{
    std::free(memory);
}
void operator delete(void *memory, std::size_t) noexcept
{
    std::free(memory);
}

namespace {

constexpr qint64 MiB = 1 << 20;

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

// What kind of file the name is, its link not followed: "file", "fifo", "folder", "link", or "gone".
QString KindOf(const QString &name)
{
    struct stat info = {};
    if (::lstat(QFile::encodeName(name).constData(), &info) != 0)
        return QStringLiteral("gone");
    if (S_ISREG(info.st_mode))
        return QStringLiteral("file");
    if (S_ISFIFO(info.st_mode))
        return QStringLiteral("fifo");
    if (S_ISDIR(info.st_mode))
        return QStringLiteral("folder");
    return S_ISLNK(info.st_mode) ? QStringLiteral("link") : QStringLiteral("other");
}

// Makes the name a file of that kind; a link points at a file of the user's beside it; a list is of
// journals' names, as long as SQLite writes a super-journal or a byte longer.
bool MakeKindOfFile(const QString &name, const QString &kind)
{
    const QByteArray path = QFile::encodeName(name);
    if (kind == QLatin1String("longest list") || kind == QLatin1String("longer list"))
        return WriteLongList(name, TLongList::JournalNames,
                             FileLayer::LongestSuperJournal() +
                                 (kind == QLatin1String("longer list") ? 1 : 0));
    if (kind == QLatin1String("fifo"))
        return ::mkfifo(path.constData(), 0600) == 0;
    if (kind == QLatin1String("folder"))
        return QDir().mkdir(name);
    const QString file = kind == QLatin1String("link") ? name + QStringLiteral(".letter") : name;
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write("kept") <= 0)
        return false;
    out.close();
    return kind != QLatin1String("link") || QFile::link(file, name);
}

// A super-journal as SQLite writes one: the journals' names, each ended by a NUL.
bool WriteSuperJournal(const QString &super, const QStringList &journals)
{
    QByteArray list;
    for (const QString &journal : journals)
        list += QFile::encodeName(journal) + '\0';
    QFile out(super);
    return out.open(QIODevice::WriteOnly) && out.write(list) == list.size();
}

// What a transaction over the probe rows changes, read through the layer as the program's connections read
// a database (a hot journal rolled back first), or a mark of what failed or of the damage found.
QString ThroughLayer(const QString &file, bool books)
{
    sqlite3 *db = nullptr;
    const auto closed = qScopeGuard([&db] { sqlite3_close(db); });
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, FileLayer::Name) !=
        SQLITE_OK)
        return QStringLiteral("(cannot open)");
    const auto value = [db](const char *sql) {
        sqlite3_stmt *statement = nullptr;
        QString text = QStringLiteral("(failed: %1)").arg(QLatin1String(sql));
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            text = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
        else
            text += QLatin1Char(' ') + QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(statement);
        return text;
    };
    QString rows = value(KilledWrites::ProbeState);
    if (books)
        rows += QLatin1Char('|') + value("select group_concat(legalname) from userinfo");
    const QString integrity = value("pragma integrity_check");
    return integrity == QLatin1String("ok") ? rows : QStringLiteral("(damaged: %1)").arg(integrity);
}

// Another program's transaction over its own database and the books, one attached to the other, in
// rollback-journal mode as SQLite without the layer runs it: rows of both deleted, changed and added, and
// the company's name changed.
bool OtherProgramsTransaction(const QString &main, const QString &attached, bool booksMain)
{
    sqlite3 *db = nullptr;
    const auto closed = qScopeGuard([&db] { sqlite3_close(db); });
    QString name = attached;
    name.replace(QLatin1Char('\''), QStringLiteral("''"));
    const QString books = booksMain ? QStringLiteral("main") : QStringLiteral("b");
    const QString sql =
        QStringLiteral("pragma journal_mode=delete; attach '%1' as b; pragma b.journal_mode=delete; begin; "
                       "delete from main.probe where n %% 2 = 0; update main.probe set v = lower(v); "
                       "insert into main.probe(v) values ('written'); "
                       "delete from b.probe where n %% 3 = 0; update b.probe set v = v || '!'; "
                       "update %2.userinfo set legalname = '반쯤'; commit;")
            .arg(name, books)
            .replace(QStringLiteral("%%"), QStringLiteral("%"));
    return sqlite3_open_v2(QFile::encodeName(main).constData(), &db, SQLITE_OPEN_READWRITE, "unix") ==
               SQLITE_OK &&
           RawExec(db, sql.toUtf8().constData());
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
    // to roll back), and the books open whole. A super-journal SQLite could have made (its name's form, a
    // regular file no longer than SQLite writes one) is followed as SQLite follows it: listing no journal
    // that names it, it is deleted.
    void aJournalNamingAnotherFileLeavesIt_data()
    {
        QTest::addColumn<QString>("named"); // "books": the books themselves
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("followed");
        QTest::newRow("a file of the user's elsewhere")
            << QStringLiteral("elsewhere/letter.txt") << QStringLiteral("file") << false;
        QTest::newRow("the books themselves") << QStringLiteral("books") << QStringLiteral("file") << false;
        QTest::newRow("a super-journal beside other books")
            << QStringLiteral("elsewhere/default.mdb-mj0A1B2C9D3") << QStringLiteral("file") << true;
        QTest::newRow("a super-journal's name in lower case")
            << QStringLiteral("elsewhere/default.mdb-mj0a1b2c9d3") << QStringLiteral("file") << false;
        QTest::newRow("a FIFO of a super-journal's name")
            << QStringLiteral("elsewhere/default.mdb-mj0A1B2C9D3") << QStringLiteral("fifo") << false;
        QTest::newRow("a folder of a super-journal's name")
            << QStringLiteral("elsewhere/default.mdb-mj0A1B2C9D3") << QStringLiteral("folder") << false;
        QTest::newRow("a link of a super-journal's name to a file of the user's")
            << QStringLiteral("elsewhere/default.mdb-mj0A1B2C9D3") << QStringLiteral("link") << false;
        QTest::newRow("a super-journal as long as SQLite writes one")
            << QStringLiteral("elsewhere/default.mdb-mj0A1B2C9D3") << QStringLiteral("longest list") << true;
        QTest::newRow("a super-journal a byte longer than SQLite writes")
            << QStringLiteral("elsewhere/default.mdb-mj0A1B2C9D3") << QStringLiteral("longer list") << false;
    }
    void aJournalNamingAnotherFileLeavesIt()
    {
        QFETCH(QString, named);
        QFETCH(QString, kind);
        QFETCH(bool, followed);
        TTestCompany company;
        const QString books = company.DatabaseFile();
        const QString legalName = QStringLiteral("Journal Co");
        ExecQuery(QStringLiteral("delete from userinfo"));
        ExecQuery(QStringLiteral("insert into userinfo (legalname) values ('Journal Co')"));
        CloseDbConnection();
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("elsewhere")));
        const QString target = named == QLatin1String("books") ? books : root.filePath(named);
        if (target != books)
            QVERIFY(MakeKindOfFile(target, kind));
        const bool regular = kind == QLatin1String("file") || kind.endsWith(QLatin1String(" list"));
        const QByteArray before = regular ? FileBytes(target) : QByteArray();
        QVERIFY(PlantSuperJournalNaming(books, target));

        ::alarm(HangGuardMs / 1000); // a FIFO opened would wait for a writer for good
        OpenDbConnection(books);
        ::alarm(0);
        QCOMPARE(QueryString(QStringLiteral("select legalname from userinfo")), legalName);
        CloseDbConnection();

        QCOMPARE(KindOf(target), followed ? QStringLiteral("gone") : regular ? QStringLiteral("file") : kind);
        if (!followed && regular)
            QCOMPARE(FileBytes(target), before);
        if (kind == QLatin1String("link"))
            QCOMPARE(FileBytes(target + QStringLiteral(".letter")), QByteArray("kept"));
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

    // A transaction of another program over its own database and the books (either the main one), killed
    // before each change it makes to a file; the two then opened through the layer, each alone, in either
    // order: each whole as before the transaction or whole as after it, both alike.
    void anotherProgramsTransactionComesBackWhole_data()
    {
        QTest::addColumn<bool>("booksMain");
        QTest::newRow("the books attached to its database") << false;
        QTest::newRow("the books as its main database") << true;
    }
    void anotherProgramsTransactionComesBackWhole()
    {
        using namespace KilledWrites;
        QFETCH(bool, booksMain);
        TTestCompany company;
        const QString books = company.DatabaseFile();
        CloseDbConnection();
        const QString other = QDir(company.Folder()).filePath(QStringLiteral("other.db"));
        QVERIFY(ExecOnBooks(books, KilledWrites::ProbeRows));
        QVERIFY(ExecOnBooks(books, "delete from userinfo; insert into userinfo (legalname) values ('온전')"));
        QVERIFY(ExecOnBooks(other, KilledWrites::ProbeRows));
        const TFolderFiles initial = FolderFiles(company.Folder());
        const auto transaction = [&] {
            return booksMain ? OtherProgramsTransaction(books, other, true)
                             : OtherProgramsTransaction(other, books, false);
        };
        const QStringList before = {ThroughLayer(books, true), ThroughLayer(other, false)};
        QCOMPARE(RunKilledAt(-1, transaction), TEnd::Done);
        const QStringList after = {ThroughLayer(books, true), ThroughLayer(other, false)};
        QVERIFY(after.at(0) != before.at(0) && after.at(1) != before.at(1));
        QVERIFY2(!before.join(QString()).contains(QLatin1Char('(')),
                 qPrintable(before.join(QLatin1Char('\n'))));

        int killed = 0;
        for (int killAt = 1;; ++killAt) {
            QVERIFY(PutFolderFiles(company.Folder(), initial));
            const TEnd end = RunKilledAt(killAt, transaction);
            QVERIFY(end != TEnd::Failed);
            if (end == TEnd::Done)
                break;
            ++killed;
            const TFolderFiles crashed = FolderFiles(company.Folder());
            for (const bool booksFirst : {true, false}) {
                QVERIFY(PutFolderFiles(company.Folder(), crashed));
                QStringList found(2);
                found[booksFirst ? 0 : 1] =
                    booksFirst ? ThroughLayer(books, true) : ThroughLayer(other, false);
                found[booksFirst ? 1 : 0] =
                    booksFirst ? ThroughLayer(other, false) : ThroughLayer(books, true);
                QVERIFY2(found == before || found == after,
                         qPrintable(
                             QStringLiteral("killed before change %1, %2 opened first:\n%3")
                                 .arg(killAt)
                                 .arg(booksFirst ? QStringLiteral("the books") : QStringLiteral("the other"))
                                 .arg(found.join(QLatin1Char('\n')))));
            }
        }
        QVERIFY(killed > 20);
    }

    // A super-journal left beside a database by a transaction that did not finish is removed only where no
    // journal it lists names it any more; nothing else beside the database is touched.
    void leftSuperJournalsGoOnlyWhenNoJournalNamesThem_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("journal"); // what the journal it lists names: "", "it", "another", "link"
        QTest::addColumn<bool>("removed");
        QTest::newRow("no journal it lists is there") << QStringLiteral("file") << QString() << true;
        QTest::newRow("the journal it lists names another")
            << QStringLiteral("file") << QStringLiteral("another") << true;
        QTest::newRow("the journal it lists names it")
            << QStringLiteral("file") << QStringLiteral("it") << false;
        QTest::newRow("the journal it lists names it through a link to its folder")
            << QStringLiteral("file") << QStringLiteral("link") << false;
        QTest::newRow("a FIFO of its name") << QStringLiteral("fifo") << QString() << false;
        QTest::newRow("a folder of its name") << QStringLiteral("folder") << QString() << false;
    }
    void leftSuperJournalsGoOnlyWhenNoJournalNamesThem()
    {
        QFETCH(QString, kind);
        QFETCH(QString, journal);
        QFETCH(bool, removed);
        QTemporaryDir root;
        const QString folder = QFileInfo(root.path()).canonicalFilePath();
        QVERIFY(QDir(folder).mkpath(QStringLiteral("new")) && QDir(folder).mkpath(QStringLiteral("old")));
        const QString database = folder + QStringLiteral("/new/default.mdb.new");
        const QString super = database + QStringLiteral("-mj1A2B3C9D4");
        const QString others = database + QStringLiteral(".other-mj1A2B3C9D4");
        const QString old = folder + QStringLiteral("/old/default.mdb");
        QVERIFY(ExecOnBooks(database, KilledWrites::ProbeRows) && ExecOnBooks(old, KilledWrites::ProbeRows));
        QVERIFY(MakeKindOfFile(super, kind));
        if (kind == QLatin1String("file"))
            QVERIFY(WriteSuperJournal(
                super, {database + QStringLiteral("-journal"), old + QStringLiteral("-journal")}));
        QVERIFY(WriteSuperJournal(others, {old + QStringLiteral("-journal")}));
        QVERIFY(QFile::link(folder + QStringLiteral("/new"), folder + QStringLiteral("/linked")));
        if (!journal.isEmpty())
            QVERIFY(PlantSuperJournalNaming(
                old, journal == QLatin1String("it") ? super
                     : journal == QLatin1String("link")
                         ? folder + QStringLiteral("/linked/default.mdb.new-mj1A2B3C9D4")
                         : database + QStringLiteral("-mj1A2B3C9D5")));
        const QByteArray journalBefore = FileBytes(old + QStringLiteral("-journal"));

        QCOMPARE(FileLayer::RemoveLeftSuperJournals(QFile::encodeName(database).toStdString()), removed);
        QCOMPARE(KindOf(super), removed ? QStringLiteral("gone") : kind);
        QCOMPARE(KindOf(others), QStringLiteral("file"));
        QCOMPARE(FileBytes(old + QStringLiteral("-journal")), journalBefore);
        QCOMPARE(KindOf(database), QStringLiteral("file"));
    }

    // A file of a super-journal's name longer than SQLite writes one is none, whatever asks: not there, not
    // opened, not deleted, not removed as left over; and nothing of it is read or held in memory, however
    // long it is. One as long as SQLite writes is followed. Each look runs in a child whose memory may grow
    // by 512 MB only, so that a look that took the file whole ends there.
    void aSuperJournalLongerThanSQLiteWritesIsNone_data()
    {
        QTest::addColumn<TLongList>("list");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("look");
        const qint64 longest = FileLayer::LongestSuperJournal();
        QVERIFY(longest >= 1024 && longest < MiB); // a few tens of kilobytes
        const struct
        {
            const char *what;
            TLongList list;
            qint64 size;
        } files[] = {
            {"journals' names as long as SQLite writes", TLongList::JournalNames, longest},
            {"journals' names a byte longer", TLongList::JournalNames, longest + 1},
            {"300 MB of empty names, sparse", TLongList::EmptyNames, 300 * MiB},
            {"40 MB of journals' names", TLongList::JournalNames, 40 * MiB},
            {"40 MB of empty names, then a journal's", TLongList::EmptyNamesThenOne, 40 * MiB},
        };
        for (const auto &file : files) {
            for (const char *look : {"access", "open", "delete", "left over"})
                QTest::addRow("%s: %s", file.what, look)
                    << file.list << file.size << QString::fromLatin1(look);
        }
    }
    void aSuperJournalLongerThanSQLiteWritesIsNone()
    {
        QFETCH(TLongList, list);
        QFETCH(qint64, size);
        QFETCH(QString, look);
        const bool there = size <= FileLayer::LongestSuperJournal();
        QTemporaryDir root;
        const QString database = QFileInfo(root.path()).canonicalFilePath() + QStringLiteral("/default.mdb");
        const QString super = database + QStringLiteral("-mj0A1B2C9D3");
        QVERIFY(ExecOnBooks(database, KilledWrites::ProbeRows));
        QVERIFY(WriteLongList(super, list, size));
        const QByteArray name = QFile::encodeName(super);
        const std::string databaseName = QFile::encodeName(database).toStdString();

        const TChildEnd end = RunInChild(
            [&] {
                sqlite3_vfs *const vfs = sqlite3_vfs_find(FileLayer::Name);
                QByteArray file(vfs->szOsFile, '\0');
                const TWorkCost cost;
                QByteArray answer;
                if (look == QLatin1String("access")) {
                    int exists = -1;
                    const int code = vfs->xAccess(vfs, name.constData(), SQLITE_ACCESS_EXISTS, &exists);
                    answer = code == SQLITE_OK ? QByteArray::number(exists) : "failed";
                } else if (look == QLatin1String("open")) {
                    auto *const handle = reinterpret_cast<sqlite3_file *>(file.data());
                    const int code = vfs->xOpen(vfs, name.constData(), handle,
                                                SQLITE_OPEN_READONLY | SQLITE_OPEN_SUPER_JOURNAL, nullptr);
                    if (handle->pMethods)
                        handle->pMethods->xClose(handle);
                    answer = code == SQLITE_OK ? "opened" : code == SQLITE_CANTOPEN ? "refused" : "failed";
                } else if (look == QLatin1String("delete")) {
                    answer = vfs->xDelete(vfs, name.constData(), 0) == SQLITE_OK ? "deleted" : "kept";
                } else {
                    answer = FileLayer::RemoveLeftSuperJournals(databaseName) ? "deleted" : "kept";
                }
                const qint64 read = cost.Read();
                return cost.Measured() ? answer + ' ' + QByteArray::number(read) + ' ' +
                                             QByteArray::number(cost.PeakGrowth())
                                       : QByteArray("(not measured)");
            },
            512 * MiB);

        QVERIFY2(end.Answered, qPrintable(end.How));
        const QList<QByteArray> said = end.Answer.split(' ');
        QCOMPARE(said.size(), 3);
        const QByteArray expected = look == QLatin1String("access") ? (there ? "1" : "0")
                                    : look == QLatin1String("open") ? (there ? "opened" : "refused")
                                                                    : (there ? "deleted" : "kept");
        QCOMPARE(said.at(0), expected);
        QCOMPARE(QFileInfo::exists(super), !(there && said.at(0) == "deleted"));
        if (!there) {
            QCOMPARE(QFileInfo(super).size(), size);
            // Nothing of it read (what the count itself reads aside), and nothing of it held.
            QVERIFY2(said.at(1).toLongLong() < 4096, said.at(1).constData());
            QVERIFY2(said.at(2).toLongLong() < 4 * MiB, said.at(2).constData());
        }
    }

    // A super-journal that grows past what SQLite writes once the layer opened it for SQLite: SQLite, which
    // asks its size before it reads it whole, is refused the size, and so neither holds nor reads it.
    void aSuperJournalGrownOnceOpenedIsNotRead()
    {
        QTemporaryDir root;
        const QString super =
            QFileInfo(root.path()).canonicalFilePath() + QStringLiteral("/default.mdb-mj0A1B2C9D3");
        QVERIFY(WriteLongList(super, TLongList::JournalNames, 4096));
        sqlite3_vfs *const vfs = sqlite3_vfs_find(FileLayer::Name);
        QByteArray file(vfs->szOsFile, '\0');
        auto *const handle = reinterpret_cast<sqlite3_file *>(file.data());
        QCOMPARE(vfs->xOpen(vfs, QFile::encodeName(super).constData(), handle,
                            SQLITE_OPEN_READONLY | SQLITE_OPEN_SUPER_JOURNAL, nullptr),
                 SQLITE_OK);
        const auto closed = qScopeGuard([handle] { handle->pMethods->xClose(handle); });
        sqlite3_int64 size = -1;
        QCOMPARE(handle->pMethods->xFileSize(handle, &size), SQLITE_OK);
        QCOMPARE(size, 4096);

        QVERIFY(QFile::resize(super, 300 * MiB));
        size = -1;
        QVERIFY(handle->pMethods->xFileSize(handle, &size) != SQLITE_OK);
        QVERIFY(size <= FileLayer::LongestSuperJournal());
    }

    // Memory running out inside the layer, at each of its allocations in turn, while the books are opened
    // and read with the hot journal of another program's transaction over them and its own database (its
    // super-journal and both journals left as a kill at the commit point leaves them): SQLite gets the
    // layer's answer, SQLITE_NOMEM, never the exception (a child of its own would end on it), and the books
    // come back whole as they were before that transaction.
    void memoryRunningOutInTheLayerComesBackToSQLiteAsItsCode()
    {
        using namespace KilledWrites;
        TTestCompany company;
        const QString books = company.DatabaseFile();
        CloseDbConnection();
        const QString other = QDir(company.Folder()).filePath(QStringLiteral("other.db"));
        QVERIFY(ExecOnBooks(books, KilledWrites::ProbeRows));
        QVERIFY(ExecOnBooks(other, KilledWrites::ProbeRows));
        const QString before = ThroughLayer(books, true);
        QVERIFY2(!before.contains(QLatin1Char('(')), qPrintable(before));
        QCOMPARE(RunKilledAt(
                     -1, [&] { return OtherProgramsTransaction(other, books, false); }, true),
                 TEnd::Killed);
        const TFolderFiles crashed = FolderFiles(company.Folder());
        QCOMPARE(SuperJournalsIn(company.Folder()).size(), 1);
        const std::string booksName = QFile::encodeName(books).toStdString();

        int failures = 0;
        bool toldNoMemory = false;
        for (long failAt = 1;; ++failAt) {
            QVERIFY(failAt < 1000);
            QVERIFY(PutFolderFiles(company.Folder(), crashed));
            const TChildEnd end = RunInChild(
                [&] {
                    sqlite3 *db = nullptr;
                    sqlite3_stmt *statement = nullptr;
                    int read = -1;
                    s_allocationsBeforeFailure = failAt;
                    int code =
                        sqlite3_open_v2(booksName.c_str(), &db, SQLITE_OPEN_READWRITE, FileLayer::Name);
                    if (code == SQLITE_OK)
                        code = sqlite3_prepare_v2(db, ProbeState, -1, &statement, nullptr);
                    if (code == SQLITE_OK)
                        read = sqlite3_step(statement);
                    const bool failed = s_allocationsBeforeFailure == 0;
                    s_allocationsBeforeFailure = 0;
                    sqlite3_finalize(statement);
                    sqlite3_close(db);
                    return QByteArray(failed ? "failed" : "passed") + ' ' + QByteArray::number(code) + ' ' +
                           QByteArray::number(read);
                },
                512 * MiB);
            QVERIFY2(end.Answered,
                     qPrintable(QStringLiteral("allocation %1 failing: %2").arg(failAt).arg(end.How)));
            const QList<QByteArray> said = end.Answer.split(' ');
            QCOMPARE(said.size(), 3);
            const int code = said.at(1).toInt();
            QCOMPARE(ThroughLayer(books, true), before);
            if (said.at(0) == "passed") {
                QCOMPARE(code, SQLITE_OK);
                QCOMPARE(said.at(2).toInt(), SQLITE_ROW);
                break;
            }
            ++failures;
            toldNoMemory = toldNoMemory || code == SQLITE_NOMEM;
            QVERIFY2(code == SQLITE_OK || code == SQLITE_NOMEM || (code & 0xff) == SQLITE_IOERR ||
                         (code & 0xff) == SQLITE_CANTOPEN,
                     qPrintable(QStringLiteral("allocation %1 failing: %2").arg(failAt).arg(code)));
        }
        QVERIFY(failures >= 5);
        QVERIFY(toldNoMemory);
    }
};

QB_TEST_MAIN(TestFileLayer)
#include "tst_filelayer.moc"
