#include "services/PeriodCloseMoves.h"

#include "base/HeldFolder.h"
#include "data/SystemOpen.h"
#include "services/CompanyDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <optional>

#include <sys/stat.h>

const QString PeriodCloseNewFileName = QStringLiteral("defaultnew.mdb");
const QString PeriodCloseMarkerFileName = QStringLiteral("defaultnew.mdb.moving");

namespace {

using TKind = THeldFolder::TKind;

constexpr mode_t MarkerMode = S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH;
// Far longer than any folder name the closing gives; a marker past it is none of the closing's.
constexpr qint64 MaxMarkerSize = 4096;

QString Native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The archive folder's name the marker holds: one entry of the company folder; empty when it holds none.
QString MarkedArchiveName(const THeldFolder &folder)
{
    QFile file;
    if (!SystemOpen::OpenForReadingIn(file, folder.Descriptor(), PeriodCloseMarkerFileName))
        return {};
    const QByteArray text = file.read(MaxMarkerSize + 1);
    if (text.size() > MaxMarkerSize)
        return {};
    const QString name = QString::fromUtf8(text).trimmed();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return {};
    return name;
}

void Step(const std::function<void(const QString &)> &step, const QString &name)
{
    if (step)
        step(name);
}

// Why an entry is not what the closing moves (a regular file) or moves into (a folder of the company
// folder's own): said after its name; empty when it is, or when nothing is there.
QString Misplaced(TKind found, bool folder)
{
    switch (found) {
    case TKind::Missing:
        return {};
    case TKind::Link:
        return QStringLiteral("링크여서");
    case TKind::File:
        return folder ? QStringLiteral("폴더가 아니어서") : QString();
    case TKind::Folder:
        return folder ? QString() : QStringLiteral("폴더여서");
    case TKind::Other:
        return folder ? QStringLiteral("폴더가 아니어서") : QStringLiteral("보통 파일이 아니어서");
    case TKind::Unreadable:
        break;
    }
    return QStringLiteral("무엇인지 알 수 없어서");
}

TPeriodCloseRecovery Refused(const QString &name, const QString &why, const QString &path)
{
    return {
        TPeriodCloseRecovery::Failed,
        QStringLiteral("지난 마감 작업이 데이터 파일을 옮기던 중에 멈추었는데, 사업장 폴더의 %1 이(가) %2 "
                       "아무 파일도 옮기거나 지우지 않았습니다. 사업장 폴더를 확인하십시오.\n\n%3")
            .arg(Native(name), why, Native(path))};
}

TPeriodCloseRecovery Recovered(TPeriodCloseRecovery::TAction action, const THeldFolder &folder,
                               const QString &archive)
{
    folder.Remove(PeriodCloseMarkerFileName);
    const QString stopped = QStringLiteral("지난 마감 작업이 데이터 파일을 옮기던 중에 멈추었습니다. ");
    if (action == TPeriodCloseRecovery::Finished)
        return {action,
                stopped + QStringLiteral("마감한 데이터 파일을 사업장 폴더에 넣어 마감을 마쳤습니다.\n\n"
                                         "보관용 데이터 폴더 : %1")
                              .arg(Native(archive))};
    return {action, stopped + QStringLiteral("마감 전의 데이터 파일을 사업장 폴더로 되돌렸습니다.")};
}

TPeriodCloseRecovery NotRecovered(const QString &oldFile, const QString &newFile)
{
    return {TPeriodCloseRecovery::Failed,
            QStringLiteral("지난 마감 작업이 데이터 파일을 옮기던 중에 멈추었는데, 파일을 제자리에 놓지 "
                           "못했습니다.\n\n마감 전의 데이터 파일: %1\n마감한 데이터 파일: %2")
                .arg(Native(oldFile), Native(newFile))};
}

// The old books back from the archive into the company folder.
TPeriodCloseRecovery PutBack(const THeldFolder &folder, const THeldFolder &archive,
                             const QString &archiveName)
{
    if (!archive.Move(DatabaseFileName, folder, DatabaseFileName))
        return NotRecovered(archive.FilePath(DatabaseFileName), folder.FilePath(PeriodCloseNewFileName));
    folder.RemoveEmptyFolder(archiveName);
    folder.Sync();
    return Recovered(TPeriodCloseRecovery::Undone, folder, archive.Path());
}

// What a recovery finds of the closing's files: each a regular file, the archive a folder of the company
// folder's own, or missing. What else stands there is named, and nothing is touched.
struct TFound
{
    bool Old = false;
    bool New = false;
    bool Archived = false;
    std::optional<TPeriodCloseRecovery> Refusal;
};

// The archive is held when it is a folder of the company folder's own.
TFound Look(const THeldFolder &folder, const QString &archiveName, std::optional<THeldFolder> &archive)
{
    TFound found;
    const auto file = [&](const THeldFolder &in, const QString &name, const QString &shown, bool &there) {
        const TKind kind = in.KindOf(name);
        const QString why = Misplaced(kind, false);
        if (!why.isEmpty() && !found.Refusal)
            found.Refusal = Refused(shown, why, in.FilePath(name));
        there = kind == TKind::File;
    };
    file(folder, DatabaseFileName, DatabaseFileName, found.Old);
    file(folder, PeriodCloseNewFileName, PeriodCloseNewFileName, found.New);
    const TKind archiveKind = folder.KindOf(archiveName);
    if (archiveKind == TKind::Folder)
        archive.emplace(folder, archiveName);
    if (archiveKind != TKind::Missing && (!archive || !archive->IsOpen())) {
        const QString why = archiveKind != TKind::Folder ? Misplaced(archiveKind, true)
                            : archive->Error() == EXDEV ? QStringLiteral("다른 파일 시스템의 폴더여서")
                                                        : QStringLiteral("열 수 없어서");
        if (!found.Refusal)
            found.Refusal = Refused(archiveName, why, folder.FilePath(archiveName));
        return found;
    }
    if (archive)
        file(*archive, DatabaseFileName, QDir(archiveName).filePath(DatabaseFileName), found.Archived);
    return found;
}

QString Unmovable(const THeldFolder &folder, const QString &name)
{
    const QString why = Misplaced(folder.KindOf(name), false);
    if (why.isEmpty())
        return {};
    return QStringLiteral("사업장 폴더의 %1 이(가) %2 마감하지 않았습니다. 마감은 사업장 폴더 안의 데이터 "
                          "파일만 보관용 폴더로 옮깁니다.\n\n%3")
        .arg(name, why, Native(folder.FilePath(name)));
}

} // namespace

QString PeriodCloseBooksRefusal(const QString &folderPath)
{
    // What is no file at all is refused where the books are opened, saying what it is.
    const THeldFolder folder(folderPath);
    return folder.KindOf(DatabaseFileName) == TKind::Link ? Unmovable(folder, DatabaseFileName) : QString();
}

QString MovePeriodCloseFiles(const QString &folderPath, const QString &archivePath,
                             const std::function<void(const QString &)> &step)
{
    const THeldFolder folder(folderPath);
    const QString archiveName = QFileInfo(archivePath).fileName();
    const QString source = folder.FilePath(DatabaseFileName);
    const QString target = folder.FilePath(PeriodCloseNewFileName);
    const QString marker = folder.FilePath(PeriodCloseMarkerFileName);
    const QString noArchive =
        QStringLiteral("보관용 데이터 폴더를 만들 수 없습니다.\n\n%1").arg(Native(archivePath));
    if (!folder.IsOpen() ||
        QDir::cleanPath(QFileInfo(archivePath).absolutePath()) != QDir::cleanPath(folder.Path()))
        return noArchive;
    // Only the books themselves move: a link in their place would put what it leads to in the archive.
    for (const QString &name : {DatabaseFileName, PeriodCloseNewFileName}) {
        const QString refusal = Unmovable(folder, name);
        if (!refusal.isEmpty())
            return refusal;
    }
    if (!folder.WriteWhole(PeriodCloseMarkerFileName, archiveName.toUtf8(), MarkerMode)) {
        folder.Remove(PeriodCloseMarkerFileName);
        return QStringLiteral("마감 작업 정보를 기록할 수 없습니다.\n\n%1").arg(Native(marker));
    }
    Step(step, QStringLiteral("marker"));
    const auto giveUp = [&](const QString &message) {
        folder.Remove(PeriodCloseMarkerFileName);
        return message;
    };
    if (!folder.MakeFolder(archiveName))
        return giveUp(noArchive);
    const THeldFolder archive(folder, archiveName);
    if (!archive.IsOpen())
        return giveUp(noArchive);
    Step(step, QStringLiteral("archive"));
    if (!folder.Move(DatabaseFileName, archive, DatabaseFileName)) {
        folder.RemoveEmptyFolder(archiveName);
        return giveUp(QStringLiteral("마감 전의 데이터 파일을 보관용 폴더로 옮길 수 없습니다.\n\n%1")
                          .arg(Native(source)));
    }
    Step(step, QStringLiteral("old"));
    if (!folder.Move(PeriodCloseNewFileName, folder, DatabaseFileName)) {
        // The marker stays when even this fails: the next open tries again.
        if (!archive.Move(DatabaseFileName, folder, DatabaseFileName))
            return QStringLiteral(
                       "데이터 파일을 옮기는 중 오류가 발생하였습니다. 마감 전의 데이터 파일은 %1 에, "
                       "마감한 데이터 파일은 %2 에 있습니다.")
                .arg(Native(archive.FilePath(DatabaseFileName)), Native(target));
        folder.RemoveEmptyFolder(archiveName);
        return giveUp(
            QStringLiteral("새 데이터 파일을 사업장 폴더에 넣을 수 없습니다.\n\n%1").arg(Native(target)));
    }
    Step(step, QStringLiteral("new"));
    // Both moves on the disk before the marker goes: a power cut then finds them done.
    archive.Sync();
    folder.Sync();
    folder.Remove(PeriodCloseMarkerFileName);
    Step(step, QStringLiteral("done"));
    return {};
}

TPeriodCloseRecovery RecoverPeriodCloseMoves(const QString &folderPath)
{
    if (!QDir::isAbsolutePath(folderPath))
        return {};
    const THeldFolder folder(folderPath);
    // A marker is a regular file the closing wrote; anything else of that name is none.
    if (!folder.IsOpen() || folder.KindOf(PeriodCloseMarkerFileName) != TKind::File)
        return {};
    const QString source = folder.FilePath(DatabaseFileName);
    const QString target = folder.FilePath(PeriodCloseNewFileName);
    const QString archiveName = MarkedArchiveName(folder);
    if (archiveName.isEmpty())
        return NotRecovered(source, target);
    std::optional<THeldFolder> archive;
    const TFound found = Look(folder, archiveName, archive);
    if (found.Refusal)
        return *found.Refusal;

    if (found.Old && found.Archived) // both moves were done
        return Recovered(TPeriodCloseRecovery::Finished, folder, archive->Path());
    if (found.Old) {
        if (!found.New) {
            folder.Remove(PeriodCloseMarkerFileName);
            return {};
        }
        // Stopped before the first move: the new books were whole by then.
        if (!archive) {
            if (!folder.MakeFolder(archiveName))
                return NotRecovered(source, target);
            archive.emplace(folder, archiveName);
        }
        if (!archive->IsOpen() || !folder.Move(DatabaseFileName, *archive, DatabaseFileName))
            return NotRecovered(source, target);
        if (folder.Move(PeriodCloseNewFileName, folder, DatabaseFileName)) {
            folder.Sync();
            return Recovered(TPeriodCloseRecovery::Finished, folder, archive->Path());
        }
        return PutBack(folder, *archive, archiveName);
    }
    if (!found.Archived)
        return NotRecovered(source, target);
    if (found.New && folder.Move(PeriodCloseNewFileName, folder, DatabaseFileName)) {
        folder.Sync();
        return Recovered(TPeriodCloseRecovery::Finished, folder, archive->Path());
    }
    return PutBack(folder, *archive, archiveName);
}
