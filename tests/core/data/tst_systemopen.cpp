#include "IrregularFiles.h"
#include "TamperedBooks.h"
#include "TestSupport.h"
#include "data/FileLayer.h"
#include "data/SystemOpen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace {

// Copies of the template's books, written as the program keeps them (a rollback journal or WAL).
QString MakeBooks(const QString &folder, bool wal)
{
    const QString file = QDir(folder).filePath(QStringLiteral("default.mdb"));
    if (!QFile::copy(QStringLiteral(QB_TEMPLATE_FILE), file))
        return {};
    sqlite3 *db = nullptr;
    const QByteArray mode = wal ? "pragma journal_mode=wal" : "pragma journal_mode=delete";
    const bool written = sqlite3_open(QFile::encodeName(file).constData(), &db) == SQLITE_OK &&
                         sqlite3_exec(db, mode.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return written ? file : QString();
}

// The result of reading the schema on a connection of the test's own, through the program's layer (its
// reader's when read-only, which opens a journal or -wal only to read it).
int ReadSchema(const QString &file, bool readOnly)
{
    sqlite3 *db = nullptr;
    const int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    int code = sqlite3_open_v2(QFile::encodeName(file).constData(), &db, flags,
                               readOnly ? FileLayer::ReaderName : nullptr);
    if (code == SQLITE_OK)
        code = sqlite3_exec(db, "select count(*) from sqlite_master", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return code;
}

} // namespace

class TestSystemOpen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(FileLayer::Register()); }

    // SQLite's own opens, with nothing of the program's looking first: a FIFO where it opens a file to read
    // is refused at once, and stays; the super-journal a hot journal names among them, which is then as good
    // as not there, or refused. Its write, with the folder opened to make the journal's deletion durable,
    // still goes through where the files are regular.
    void sqliteNeverWaitsOnAFifo_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<bool>("wal");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("named"); // by a hot journal, as its super-journal
        QTest::newRow("the journal, read-write") << QStringLiteral("-journal") << false << false << false;
        QTest::newRow("the journal, read-only") << QStringLiteral("-journal") << false << true << false;
        QTest::newRow("the books, read-only") << QString() << false << true << false;
        QTest::newRow("the -wal, read-only") << QStringLiteral("-wal") << true << true << false;
        QTest::newRow("a super-journal") << QStringLiteral("-mjABCDEF9AB") << false << false << true;
    }
    void sqliteNeverWaitsOnAFifo()
    {
        QFETCH(QString, suffix);
        QFETCH(bool, wal);
        QFETCH(bool, readOnly);
        QFETCH(bool, named);
        QTemporaryDir folder;
        const QString books = MakeBooks(folder.path(), wal);
        QVERIFY(!books.isEmpty());
        const QString fifo = books + suffix;
        if (named)
            QVERIFY(PlantSuperJournalNaming(books, fifo));
        QVERIFY(PlaceIrregular(fifo, TIrregularKind::Fifo));
        int code = SQLITE_OK;
        {
            const TFifoWatch watch({fifo});
            code = ReadSchema(books, readOnly);
            QVERIFY(!watch.Waited());
        }
        if (!named)
            QVERIFY2(code != SQLITE_OK, qPrintable(QString::number(code)));
        QVERIFY(IsFifo(fifo));
    }

    void sqliteStillWritesBesideRegularFiles()
    {
        QTemporaryDir folder;
        const QString books = MakeBooks(folder.path(), false);
        QVERIFY(!books.isEmpty());
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(books).constData(), &db), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db,
                              "pragma synchronous=full; begin; create table t(x); insert into t "
                              "values(randomblob(16)); commit",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(db);
        QVERIFY(!QFileInfo::exists(books + QStringLiteral("-journal")));
        QCOMPARE(ReadSchema(books, true), SQLITE_OK);
    }

    // A file another holds a lease on (a local Samba or NFS server does): the open waits until the lease is
    // given back, as a plain open does, where a non-blocking one alone would be turned away.
    void aLeasedFileIsOpenedOnceTheLeaseIsGivenBack_data()
    {
        QTest::addColumn<bool>("bySqlite");
        QTest::newRow("the program's read") << false;
        QTest::newRow("SQLite's open") << true;
    }
    void aLeasedFileIsOpenedOnceTheLeaseIsGivenBack()
    {
        QFETCH(bool, bySqlite);
        QTemporaryDir folder;
        const QString books = MakeBooks(folder.path(), false);
        QVERIFY(!books.isEmpty());
        // The holder is told of the break by SIGIO, which would end the test.
        const auto previous = ::signal(SIGIO, SIG_IGN);
        const auto restore = qScopeGuard([previous] { ::signal(SIGIO, previous); });
        const int held = ::open(QFile::encodeName(books).constData(), O_RDWR | O_CLOEXEC);
        QVERIFY(held >= 0);
        const auto close = qScopeGuard([held] { ::close(held); });
        QCOMPARE(::fcntl(held, F_SETLEASE, F_WRLCK), 0);
        std::atomic<bool> broken = false;
        // Given back once its break is asked for (or, as a hang guard, after HangGuardMs).
        std::thread holder([held, &broken] {
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(HangGuardMs);
            while (::fcntl(held, F_GETLEASE) == F_WRLCK && std::chrono::steady_clock::now() < giveUp)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            broken = ::fcntl(held, F_GETLEASE) != F_WRLCK;
            ::fcntl(held, F_SETLEASE, F_UNLCK);
        });
        bool opened = false;
        if (bySqlite) {
            opened = ReadSchema(books, false) == SQLITE_OK;
        } else {
            QFile file;
            opened = SystemOpen::OpenForReading(file, books) && file.read(15) == "SQLite format 3";
        }
        holder.join();
        QVERIFY(broken);
        QVERIFY(opened);
    }

    // The program's own reads of a file in a company folder: only a regular file is read.
    void readingNeverWaits_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("read");
        QTest::newRow("a regular file") << "file" << true;
        QTest::newRow("a FIFO") << "fifo" << false;
        QTest::newRow("a folder") << "folder" << false;
        QTest::newRow("a device") << "device" << false;
    }
    void readingNeverWaits()
    {
        QFETCH(QString, kind);
        QFETCH(bool, read);
        QTemporaryDir folder;
        QString path = QDir(folder.path()).filePath(QStringLiteral("note"));
        if (kind == QLatin1String("file")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("마감(2024-03)");
        } else if (kind == QLatin1String("device")) {
            path = QStringLiteral("/dev/zero");
        } else {
            QVERIFY(PlaceIrregular(path, kind == QLatin1String("fifo") ? TIrregularKind::Fifo
                                                                       : TIrregularKind::Folder));
        }
        QFile file;
        bool opened = false;
        {
            const TFifoWatch watch({path});
            opened = SystemOpen::OpenForReading(file, path);
            QVERIFY(!watch.Waited());
        }
        QCOMPARE(opened, read);
        QCOMPARE(file.isOpen(), read);
        if (read)
            QCOMPARE(file.readAll(), QByteArray("마감(2024-03)"));
    }
};

QTEST_MAIN(TestSystemOpen)
#include "tst_systemopen.moc"
