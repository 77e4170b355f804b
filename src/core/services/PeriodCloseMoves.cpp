#include "services/PeriodCloseMoves.h"

#include "data/SystemOpen.h"
#include "services/CompanyDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

const QString PeriodCloseNewFileName = QStringLiteral("defaultnew.mdb");
const QString PeriodCloseMarkerFileName = QStringLiteral("defaultnew.mdb.moving");

namespace {

QString Native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString MarkerFile(const QString &folder)
{
    return QDir(folder).filePath(PeriodCloseMarkerFileName);
}

// Written whole or not at all, and on the disk before the first move.
bool WriteMarker(const QString &folder, const QString &archive)
{
    QSaveFile file(MarkerFile(folder));
    return file.open(QIODevice::WriteOnly) && file.write(QFileInfo(archive).fileName().toUtf8()) >= 0 &&
           file.commit();
}

// The archive folder the marker names; empty when it names none inside the company folder.
QString MarkedArchive(const QString &folder)
{
    QFile file;
    if (!SystemOpen::OpenForReading(file, MarkerFile(folder)))
        return {};
    const QString name = QString::fromUtf8(file.readAll()).trimmed();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return {};
    return QDir(folder).filePath(name);
}

void Step(const std::function<void(const QString &)> &step, const QString &name)
{
    if (step)
        step(name);
}

TPeriodCloseRecovery Recovered(TPeriodCloseRecovery::TAction action, const QString &folder,
                               const QString &archive)
{
    QFile::remove(MarkerFile(folder));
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
TPeriodCloseRecovery PutBack(const QString &folder, const QString &archive, const QString &target)
{
    const QString archived = QDir(archive).filePath(DatabaseFileName);
    if (!QFile::rename(archived, QDir(folder).filePath(DatabaseFileName)))
        return NotRecovered(archived, target);
    QDir().rmdir(archive);
    return Recovered(TPeriodCloseRecovery::Undone, folder, archive);
}

} // namespace

QString MovePeriodCloseFiles(const QString &folder, const QString &archive,
                             const std::function<void(const QString &)> &step)
{
    const QString source = QDir(folder).filePath(DatabaseFileName);
    const QString target = QDir(folder).filePath(PeriodCloseNewFileName);
    const QString archived = QDir(archive).filePath(DatabaseFileName);
    if (!WriteMarker(folder, archive)) {
        QFile::remove(MarkerFile(folder));
        return QStringLiteral("마감 작업 정보를 기록할 수 없습니다.\n\n%1").arg(Native(MarkerFile(folder)));
    }
    Step(step, QStringLiteral("marker"));
    if (!QDir().mkdir(archive)) {
        QFile::remove(MarkerFile(folder));
        return QStringLiteral("보관용 데이터 폴더를 만들 수 없습니다.\n\n%1").arg(Native(archive));
    }
    Step(step, QStringLiteral("archive"));
    if (!QFile::rename(source, archived)) {
        QDir().rmdir(archive);
        QFile::remove(MarkerFile(folder));
        return QStringLiteral("마감 전의 데이터 파일을 보관용 폴더로 옮길 수 없습니다.\n\n%1")
            .arg(Native(source));
    }
    Step(step, QStringLiteral("old"));
    if (!QFile::rename(target, source)) {
        // The marker stays when even this fails: the next open tries again.
        if (!QFile::rename(archived, source))
            return QStringLiteral(
                       "데이터 파일을 옮기는 중 오류가 발생하였습니다. 마감 전의 데이터 파일은 %1 에, "
                       "마감한 데이터 파일은 %2 에 있습니다.")
                .arg(Native(archived), Native(target));
        QDir().rmdir(archive);
        QFile::remove(MarkerFile(folder));
        return QStringLiteral("새 데이터 파일을 사업장 폴더에 넣을 수 없습니다.\n\n%1").arg(Native(target));
    }
    Step(step, QStringLiteral("new"));
    QFile::remove(MarkerFile(folder));
    Step(step, QStringLiteral("done"));
    return {};
}

TPeriodCloseRecovery RecoverPeriodCloseMoves(const QString &folder)
{
    // A marker is a regular file the closing wrote; anything else of that name is none.
    if (!QDir::isAbsolutePath(folder) || !QFileInfo(MarkerFile(folder)).isFile())
        return {};
    const QString source = QDir(folder).filePath(DatabaseFileName);
    const QString target = QDir(folder).filePath(PeriodCloseNewFileName);
    const QString archive = MarkedArchive(folder);
    if (archive.isEmpty())
        return NotRecovered(source, target);
    const QString archived = QDir(archive).filePath(DatabaseFileName);
    const bool hasOld = QFileInfo::exists(source);
    const bool hasNew = QFileInfo::exists(target);
    const bool hasArchived = QFileInfo::exists(archived);

    if (hasOld && hasArchived) // both moves were done
        return Recovered(TPeriodCloseRecovery::Finished, folder, archive);
    if (hasOld) {
        if (!hasNew) {
            QFile::remove(MarkerFile(folder));
            return {};
        }
        // Stopped before the first move: the new books were whole by then.
        if (!QFileInfo(archive).isDir() && !QDir().mkdir(archive))
            return NotRecovered(source, target);
        if (!QFile::rename(source, archived))
            return NotRecovered(source, target);
        if (QFile::rename(target, source))
            return Recovered(TPeriodCloseRecovery::Finished, folder, archive);
        return PutBack(folder, archive, target);
    }
    if (!hasArchived)
        return NotRecovered(source, target);
    if (hasNew && QFile::rename(target, source))
        return Recovered(TPeriodCloseRecovery::Finished, folder, archive);
    return PutBack(folder, archive, target);
}
