#include "KilledWrites.h"
#include "TamperedBooks.h"
#include "TestSupport.h"
#include "data/Dbacc.h"
#include "masters/services/CompanyDataFile.h"
#include "masters/services/CompanyWizardRun.h"
#include "masters/services/PeriodCloseRun.h"
#include "masters/services/WizardLog.h"
#include "services/CompanyDatabase.h"
#include "services/PeriodCloseMoves.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace KilledWrites;

namespace {

// What the program's own transaction changes in a database, read through a connection of the wizards'
// (a hot journal rolled back first), or a mark of the failure or of the damage found.
QString ProgramsRead(const QString &file)
{
    try {
        TCompanyDataFile db(file);
        const QString integrity = db.Value(QStringLiteral("pragma main.integrity_check")).toString();
        if (integrity != QLatin1String("ok"))
            return QStringLiteral("(damaged: %1)").arg(integrity);
        return db.Value(QString::fromLatin1(ProbeState)).toString();
    } catch (const EDatabaseError &e) {
        return QStringLiteral("(failed: %1)").arg(e.Message());
    }
}

// The program's own transaction over two databases, as the wizards run theirs: the second attached to the
// first, rows of both deleted, changed and added in one exclusive transaction.
bool ProgramsTransaction(const QString &main, const QString &attached)
{
    try {
        TCompanyDataFile db(main);
        db.Attach(attached, QStringLiteral("src"));
        TCompanyDataTransaction transaction(db);
        db.Exec(QStringLiteral("delete from main.probe where n % 2 = 0"));
        db.Exec(QStringLiteral("update main.probe set v = lower(v)"));
        db.Exec(QStringLiteral("insert into main.probe(v) select v from src.probe where n < 5"));
        db.Exec(QStringLiteral("delete from src.probe where n % 3 = 0"));
        db.Exec(QStringLiteral("update src.probe set v = v || '!'"));
        transaction.Commit();
        return true;
    } catch (const EDatabaseError &) {
        return false;
    }
}

// A copy of the template kept with a rollback journal, as on a network folder.
QString RollbackTemplate(const QTemporaryDir &folder)
{
    const QString file = folder.filePath(QStringLiteral("default.dat"));
    if (!QFile::copy(QStringLiteral(QB_TEMPLATE_FILE), file) ||
        !ExecOnBooks(file, "pragma journal_mode=delete"))
        return {};
    return file;
}

} // namespace

class TestSuperJournals : public QObject
{
    Q_OBJECT

private slots:
    void init() { CloseDbConnection(); }
    void cleanup() { CloseDbConnection(); }

    // The program's own transaction over two databases killed before each change it makes to a file; the
    // two then opened by the program, each alone, in either order: each whole as before the transaction or
    // whole as after it, both alike.
    void theProgramsOwnTransactionComesBackWhole()
    {
        QTemporaryDir folder;
        const QString main = folder.filePath(QStringLiteral("defaultnew.mdb"));
        const QString attached = folder.filePath(QStringLiteral("default.mdb"));
        QVERIFY(ExecOnBooks(main, ProbeRows) && ExecOnBooks(attached, ProbeRows));
        const TFolderFiles initial = FolderFiles(folder.path());
        const auto transaction = [&] { return ProgramsTransaction(main, attached); };
        const QStringList before = {ProgramsRead(main), ProgramsRead(attached)};
        QCOMPARE(RunKilledAt(-1, transaction), TEnd::Done);
        const QStringList after = {ProgramsRead(main), ProgramsRead(attached)};
        QVERIFY(after.at(0) != before.at(0) && after.at(1) != before.at(1));
        QVERIFY2(!(before + after).join(QString()).contains(QLatin1Char('(')),
                 qPrintable((before + after).join(QLatin1Char('\n'))));

        int killed = 0;
        for (int killAt = 1;; ++killAt) {
            QVERIFY(PutFolderFiles(folder.path(), initial));
            const TEnd end = RunKilledAt(killAt, transaction);
            QVERIFY(end != TEnd::Failed);
            if (end == TEnd::Done)
                break;
            ++killed;
            const TFolderFiles crashed = FolderFiles(folder.path());
            for (const bool mainFirst : {true, false}) {
                QVERIFY(PutFolderFiles(folder.path(), crashed));
                QStringList found(2);
                found[mainFirst ? 0 : 1] = ProgramsRead(mainFirst ? main : attached);
                found[mainFirst ? 1 : 0] = ProgramsRead(mainFirst ? attached : main);
                QVERIFY2(
                    found == before || found == after,
                    qPrintable(QStringLiteral("killed before change %1, the %2 database opened first:\n%3")
                                   .arg(killAt)
                                   .arg(mainFirst ? QStringLiteral("main") : QStringLiteral("attached"))
                                   .arg(found.join(QLatin1Char('\n')))));
            }
        }
        QVERIFY(killed > 20);
    }

    // The new-company wizard killed at the commit point of its transaction over the new books and the
    // books it imports from, on a network folder: the super-journal it left beside the new books is gone
    // once the company is made again, and the import's books are as they were.
    void aWizardsLeftSuperJournalGoesWhenTheCompanyIsMadeAgain()
    {
        TTestCompany source;
        CloseDbConnection();
        const QString sourceBooks = source.DatabaseFile();
        QVERIFY(ExecOnBooks(sourceBooks, "pragma journal_mode=delete; delete from userinfo; "
                                         "insert into userinfo (legalname) values ('원본')"));
        const QByteArray sourceBefore = BooksOnDisk(sourceBooks);
        QTemporaryDir root;
        const QString templateFile = RollbackTemplate(root);
        QVERIFY(!templateFile.isEmpty());
        const QString target = root.filePath(QStringLiteral("New"));
        TCompanyWizardRequest request;
        request.CompanyName = QStringLiteral("새 상사");
        request.TargetFolder = target;
        request.ImportFolder = source.Folder();
        request.TemplateFile = templateFile;
        const auto run = [&request] {
            TWizardLogLines log;
            return CreateCompany(request, log).Done;
        };

        QCOMPARE(RunKilledAt(-1, run, true), TEnd::Killed);
        QCOMPARE(SuperJournalsIn(target).size(), 1);
        TWizardLogLines log;
        const TCompanyWizardResult again = CreateCompany(request, log);
        QVERIFY2(again.Done, qPrintable(again.Failure));
        QCOMPARE(SuperJournalsIn(target), QStringList());
        QCOMPARE(SuperJournalsIn(source.Folder()), QStringList());
        QCOMPARE(BooksOnDisk(sourceBooks), sourceBefore);
        OpenDbConnection(QDir(target).filePath(DatabaseFileName));
        QCOMPARE(QueryString(QStringLiteral("select legalname from userinfo")), request.CompanyName);
    }

    // A period closing killed at the commit point of its transaction over the new books and the old ones,
    // on a network folder: the super-journal it left beside the new books is gone once the closing is run
    // again, and the closing is done.
    void aClosingsLeftSuperJournalGoesWhenTheClosingRunsAgain()
    {
        TTestCompany company;
        CloseDbConnection();
        QVERIFY(ExecOnBooks(company.DatabaseFile(), "pragma journal_mode=delete"));
        QTemporaryDir root;
        const QString templateFile = RollbackTemplate(root);
        QVERIFY(!templateFile.isEmpty());
        TPeriodCloseRequest request;
        request.Folder = company.Folder();
        request.CloseDate = PeriodCloseDate(2024, 12);
        request.TemplateFile = templateFile;
        const auto run = [&request] {
            TWizardLogLines log;
            return RunPeriodClose(request, log).Done;
        };

        QCOMPARE(RunKilledAt(-1, run, true), TEnd::Killed);
        const QStringList left = SuperJournalsIn(company.Folder());
        QCOMPARE(left.size(), 1);
        QVERIFY(
            QFileInfo(left.first()).fileName().startsWith(PeriodCloseNewFileName + QStringLiteral("-mj")));
        TWizardLogLines log;
        const TPeriodCloseResult again = RunPeriodClose(request, log);
        QVERIFY2(again.Done, qPrintable(again.Failure));
        QCOMPARE(SuperJournalsIn(company.Folder()), QStringList());
        OpenDbConnection(company.DatabaseFile());
        QCOMPARE(QueryString(QStringLiteral("pragma integrity_check")), QStringLiteral("ok"));
    }
};

QB_TEST_MAIN(TestSuperJournals)
#include "tst_superjournals.moc"
