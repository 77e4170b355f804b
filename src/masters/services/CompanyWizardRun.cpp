/*
 * Builds a new company folder and database step by step, reporting each step to the wizard log and
 * to the request's StepDone callback. CreateCompany first asks Refusal whether the request can run
 * at all. It then makes the target folder and its Backup folder, releases the open company, and
 * copies the template to a ".new" work file. In one transaction it stores the company name and a
 * fresh key and, when an import folder is given, copies the tables of CompanyWizardImportTables
 * from the database attached as "imp". Only after commit, detach, close and a check for leftover
 * journal files is the work file moved to DatabaseFileName; an EDatabaseError removes the work
 * file and reports the failure instead.
 */
#include "masters/services/CompanyWizardRun.h"

#include "masters/services/CompanyDataFile.h"
#include "masters/services/WizardLog.h"

#include "base/HeldFolder.h"
#include "services/CompanyDatabase.h"
#include "services/KeptTables.h"
#include "services/SchemaUpgrade.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// The tables are imported and logged in this order. Each Table name serves as both source and
// target table and is the step name passed to StepDone.
const std::array<TWizardTable, 8> CompanyWizardImportTables = {{
    {"busipart", "거래처정보"},
    {"item", "상품정보"},
    {"itemasm", "구성품목정보"},
    {"bankbook", "은행정보"},
    {"creditcard", "신용카드정보"},
    {"employee", "부서사원정보"},
    {"inoutaccount", "입출금항목정보"},
    {"chmod", "권한설정정보"},
}};

namespace {

// The schema name under which the import company's database is attached; ImportMasterTable copies
// from it into "main".
const QString ImportSchema = QStringLiteral("imp");
const QString CancelledLine = QStringLiteral("작업 취소");

QString Native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Why the request cannot be run; empty when it can.
QString Refusal(const TCompanyWizardRequest &request, const QString &target)
{
    // The checks run in this order and the first failing one is returned, so a blank name is
    // reported even when the folder is also wrong.
    if (request.CompanyName.trimmed().isEmpty())
        return QStringLiteral("새로 생성할 사업장 이름을 입력하세요.");
    // A relative folder would depend on where the program was started and could not be opened later.
    if (target.isEmpty() || !QDir::isAbsolutePath(target))
        return QStringLiteral("사업장 저장 위치를 전체 경로로 입력하세요.\n\n%1").arg(request.TargetFolder);
    if (SameFolder(target, request.OpenFolder))
        return QStringLiteral("현재 사용 중인 사업장의 폴더에는 새 사업장을 만들 수 없습니다. "
                              "다른 폴더를 지정하세요.\n\n%1")
            .arg(Native(target));
    // Anything of that name, a link too, may be someone's books.
    const QFileInfo books(QDir(target).filePath(DatabaseFileName));
    if (books.exists() || books.isSymLink())
        return QStringLiteral("대상폴더에 이미 데이터파일이 있습니다. 기존 사업장의 자료를 지키기 위해 "
                              "새 사업장을 만들지 않았습니다. 다른 폴더를 지정하세요.\n\n%1")
            .arg(Native(target));
    // ImportFolder is optional: only a non-blank one must be a valid data folder, checked on the
    // same trimmed text CreateCompany later attaches.
    if (!request.ImportFolder.trimmed().isEmpty() && !IsValidDataFolder(request.ImportFolder.trimmed()))
        return QStringLiteral("기초자료를 가져올 사업장 데이터를 찾을 수 없습니다.\n\n%1")
            .arg(Native(request.ImportFolder.trimmed()));
    if (!QFileInfo(request.TemplateFile).isFile())
        return QStringLiteral("새 사업장의 원본 데이터 파일을 찾을 수 없습니다.\n\n%1")
            .arg(Native(request.TemplateFile));
    return {};
}

// Makes the folder when it is missing (one level); false when it is not there afterwards.
bool MakeFolder(const QString &folder)
{
    // An existing directory is accepted without calling mkdir. QDir::mkdir makes only the last
    // level, so a target whose parent is missing fails here.
    return QFileInfo(folder).isDir() || (QDir().mkdir(folder) && QFileInfo(folder).isDir());
}

// The company's own backup folder: a folder in it, never a link that would take the backups elsewhere.
bool MakeBackupFolder(const THeldFolder &company, const QString &name)
{
    // Only a real folder, or a missing name that is then made, is accepted; a file or link called
    // Backup makes the step fail.
    const THeldFolder::TKind kind = company.KindOf(name);
    return kind == THeldFolder::TKind::Folder ||
           (kind == THeldFolder::TKind::Missing && company.MakeFolder(name));
}

void Step(TWizardLog &log, const QString &name)
{
    log.Add(name + QStringLiteral(" ..."));
}

void StepDone(TWizardLog &log, const QString &name)
{
    // Expects the line Step added to still be the last one, so no other log line may come between
    // a Step and its StepDone.
    log.ReplaceLast(name + QStringLiteral(" ... 완료"));
}

void Reached(const TCompanyWizardRequest &request, const QString &step)
{
    // StepDone is optional; an empty std::function is skipped.
    if (request.StepDone)
        request.StepDone(step);
}

void SetCompanyName(TCompanyDataFile &db, const QString &name, const QString &key)
{
    TSQLStatement insert;
    insert.AddLine(QStringLiteral("insert into userinfo (legalname) values (:name:)"));
    insert.SetString(QStringLiteral(":name:"), name);
    db.Exec(insert.GetText());
    TSQLStatement update;
    update.AddLine(QStringLiteral("update [ver] set dbkey = :key:"));
    update.SetString(QStringLiteral(":key:"), key);
    // The template must hold exactly one [ver] row. Zero or several rows both throw, and the
    // caller's transaction is then never committed.
    if (db.ExecCount(update.GetText()) != 1)
        throw EDatabaseError(QStringLiteral("데이터베이스 키를 저장할 [ver] 자료가 없습니다."));
}

} // namespace

void RecountPartnerTotals(TCompanyDataFile &db)
{
    // Not a sum of the REAL rows: past 549,755,813,888 it drifts from what the rows say.
    db.Exec(KeptTables::StoredPartnerTotalsSql(QStringLiteral("main")));
}

int ImportMasterTable(TCompanyDataFile &target, const QString &caption, const QString &sourceTable,
                      const QString &targetTable, TWizardLog &log)
{
    // An empty targetTable stands for the source table's name.
    const QString table = targetTable.isEmpty() ? sourceTable : targetTable;
    // Same-named tables only: the rows go over with their keys, column by column of the same name.
    if (sourceTable.compare(table, Qt::CaseInsensitive) != 0)
        throw EDatabaseError(
            QStringLiteral("%1 테이블을 %2 테이블로 가져올 수 없습니다.").arg(sourceTable, table));
    log.Add(caption + QStringLiteral(" 가져오는 중 (0)"));
    // The target table is emptied first, so afterwards it holds only the imported rows.
    target.Exec(QStringLiteral("delete from %1").arg(TCompanyDataFile::Name(QStringLiteral("main"), table)));
    target.CopyRows(ImportSchema, QStringLiteral("main"), table, QString(), true);
    // Counted after the copy, so the logged and returned number is what the table now holds, e.g.
    // 0 when the source table is empty.
    const int count = target.RowCount(QStringLiteral("main"), table);
    log.ReplaceLast(caption + QStringLiteral(" 가져오기 ... 완료(%1)").arg(count));
    return count;
}

TCompanyWizardResult CreateCompany(const TCompanyWizardRequest &request, TWizardLog &log)
{
    TCompanyWizardResult result;
    // A blank or whitespace-only folder becomes empty so that Refusal reports it. Otherwise
    // cleanPath drops trailing separators and "." parts, e.g. "C:/a/b/" becomes "C:/a/b", and this
    // cleaned form is what Folder keeps.
    const QString target = request.TargetFolder.trimmed().isEmpty()
                               ? QString()
                               : QDir::cleanPath(request.TargetFolder.trimmed());
    result.Folder = target;
    result.Failure = Refusal(request, target);
    // A refusal returns before anything on disk is touched and sets Refused. Later failures leave
    // Refused false.
    if (!result.Failure.isEmpty()) {
        log.Add(CancelledLine);
        result.Refused = true;
        return result;
    }

    const QString targetStep = QStringLiteral("대상폴더 생성");
    Step(log, targetStep);
    // A failed mkdir returns with the step's log line left without its done mark and without
    // CancelledLine.
    if (!MakeFolder(target)) {
        result.Failure = QStringLiteral("대상폴더를 만들 수 없습니다.\n\n%1").arg(Native(target));
        return result;
    }
    StepDone(log, targetStep);
    Reached(request, targetStep);
    const QString backupStep = QStringLiteral("백업폴더 생성");
    Step(log, backupStep);
    const THeldFolder company(target);
    // The path is needed only to name the folder in the failure message.
    const QString backup = company.FilePath(QStringLiteral("Backup"));
    if (!MakeBackupFolder(company, QStringLiteral("Backup"))) {
        result.Failure = QStringLiteral("백업폴더를 만들 수 없습니다.\n\n%1").arg(Native(backup));
        return result;
    }
    StepDone(log, backupStep);
    Reached(request, backupStep);

    // Runs once both folders exist. From here on the open company stays released even when a later
    // step fails and the function returns early.
    ReleaseOpenCompany();

    const QString fileStep = QStringLiteral("데이터 파일 생성");
    Step(log, fileStep);
    const QString finalFile = QDir(target).filePath(DatabaseFileName);
    const QString file = QDir(target).filePath(DatabaseFileName + QStringLiteral(".new"));
    // What a stopped run left here was never anyone's books.
    if (!RemoveDatabaseFile(file) ||
        !CopyTemplateDatabase(request.TemplateFile, file, NewCompanyFileMode(target, request.TemplateFile))) {
        // Removed again so that a partly copied work file does not stay behind; the result of this
        // second removal is not checked.
        RemoveDatabaseFile(file);
        result.Failure = QStringLiteral("데이터 파일을 만들 수 없습니다.\n\n%1").arg(Native(file));
        return result;
    }
    StepDone(log, fileStep);
    Reached(request, fileStep);

    const QString importFolder = request.ImportFolder.trimmed();
    QString key;
    try {
        // Declared inside the try block, so the object has already been destroyed when the catch
        // block tries to delete the file.
        TCompanyDataFile db(file);
        log.Add(QStringLiteral("새 데이터베이스 연결 중 ..."));
        db.TakeExclusive();
        if (!importFolder.isEmpty())
            db.Attach(QDir(importFolder).filePath(DatabaseFileName), ImportSchema);
        log.ReplaceLast(QStringLiteral("새 데이터베이스 연결 ... 완료"));
        {
            // Commit is reached only when the name, every import and the totals recount have all
            // succeeded. An exception leaves the block before it.
            TCompanyDataTransaction transaction(db);
            const QString nameStep = QStringLiteral("사업장 이름 설정");
            Step(log, nameStep);
            // Kept outside the try block so that result.DatabaseKey can return it on success.
            key = NewDatabaseKey();
            SetCompanyName(db, request.CompanyName, key);
            StepDone(log, nameStep);
            Reached(request, nameStep);
            if (!importFolder.isEmpty()) {
                for (const TWizardTable &table : CompanyWizardImportTables) {
                    // Table names are plain Latin-1 text; captions hold Korean text and are read
                    // as UTF-8.
                    const QString name = QString::fromLatin1(table.Table);
                    ImportMasterTable(db, QString::fromUtf8(table.Caption), name, name, log);
                    // StepDone receives the table name, e.g. "item", once that table has been
                    // copied.
                    Reached(request, name);
                }
                // The totals the source's vouchers gave have no row in the new books.
                RecountPartnerTotals(db);
            }
            transaction.Commit();
            // The "commit" step is reported only after Commit returns, and before detach and
            // close.
            Reached(request, QStringLiteral("commit"));
        }
        if (!importFolder.isEmpty())
            db.Detach(ImportSchema);
        db.Close();
        Reached(request, QStringLiteral("close"));
        // A database that appeared here meanwhile is never overwritten: the rename then fails.
        if (!JournalFiles(file).isEmpty() ||
            !company.Move(DatabaseFileName + QStringLiteral(".new"), company, DatabaseFileName))
            throw EDatabaseError(
                QStringLiteral("데이터 파일을 제 이름으로 옮길 수 없습니다.\n\n%1").arg(Native(finalFile)));
        // Reached only when no journal file remained next to the closed work file and the move to
        // the final name succeeded; either failure throws to the catch below.
        Reached(request, QStringLiteral("rename"));
    } catch (const EDatabaseError &e) {
        // The removal is tried before the message is built, so the message can tell the user to
        // delete a half-made file by hand. Only EDatabaseError is handled here.
        const bool removed = RemoveDatabaseFile(file);
        result.Failure = QStringLiteral("새 사업장을 만들지 못했습니다.\n\n%1").arg(e.Message());
        if (!removed)
            result.Failure +=
                QStringLiteral("\n\n만들다 만 데이터 파일을 지우지 못했습니다. 직접 지우세요: %1")
                    .arg(Native(file));
        log.Add(CancelledLine);
        return result;
    }
    log.Add(QString());
    log.Add(QStringLiteral("작업을 완료 하였습니다."));
    // Done and DatabaseKey are set only on this path; every earlier return leaves Done false and
    // DatabaseKey empty.
    result.Done = true;
    result.DatabaseKey = key;
    return result;
}
