#include "services/CompanyDatabase.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "services/Common.h"
#include "services/KeptTables.h"
#include "services/SchemaUpgrade.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>

const QString DatabaseFileName = QStringLiteral("default.mdb");

const QString OpenedReadOnlyNotice = QStringLiteral(
    "읽기 전용으로 열었습니다: 저장할 수 없습니다.\n\n사업장 파일이나 폴더에 쓰기 권한이 없어(읽기 "
    "전용 파일, 읽기 전용 공유 폴더나 매체) 장부와 보고서를 보기만 할 수 있습니다.\n\n%1");

void ReportOpenError(const QString &description)
{
    TDialogs::MessageBox(QStringLiteral("데이터를 읽는 중 오류가 발생하였습니다.\n\n%1").arg(description),
                         QCoreApplication::applicationName(), TDialogs::Critical);
}

QString DefaultDataRoot()
{
    return QDir::home().filePath(QStringLiteral("Quillbrook/Data"));
}

QString ReadDatabaseParameter(const QStringList &arguments)
{
    static const QString prefix = QStringLiteral("database=");
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i].startsWith(prefix, Qt::CaseInsensitive))
            return arguments[i].mid(prefix.size());
    }
    return {};
}

QString ReadDatabaseParameter()
{
    return ReadDatabaseParameter(QCoreApplication::arguments());
}

bool IsValidDataFolder(const QString &folder)
{
    // A FIFO, device or socket named as the books is the company's too: its open refuses it, saying why.
    const QFileInfo books(QDir(folder).filePath(DatabaseFileName));
    return !folder.isEmpty() && QDir::isAbsolutePath(folder) && QFileInfo(folder).isDir() && books.exists() &&
           !books.isDir();
}

namespace {

// Another program's database, an empty file or the books of a newer program: refused before the
// connection changes anything in the file (it would switch its journal and start upgrading it).
void CheckCompanyDatabase(QSqlDatabase &db, const QString &file)
{
    const TSchemaTables tables = SchemaTables(db, QStringLiteral("main"), file);
    RefuseVirtualTables(tables, file);
    if (!tables.Tables.contains(QStringLiteral("ver"), Qt::CaseInsensitive) ||
        !tables.Tables.contains(QStringLiteral("userinfo"), Qt::CaseInsensitive))
        throw ECompanyRefused(QStringLiteral("사업장 데이터베이스가 아닙니다.\n\n%1").arg(file));
    const QString level = StoredSchemaLevel(db, file);
    RefuseNewerBooks(level, file);
    // Books that cannot be written cannot be brought up to this program's level either.
    if (DbReadOnly() && IsVersionLess(level, ProgramSchemaLevel()))
        throw ECompanyRefused(
            QStringLiteral(
                "이 사업장 파일은 이 프로그램에 맞게 업데이트해야 하는데(%1 버전), 읽기 전용이어서 "
                "업데이트할 수 없습니다. 쓸 수 있는 폴더에 복사하여 여십시오.\n\n%2")
                .arg(level, file));
}

} // namespace

void Connect(const QString &folder)
{
    const QString file = QDir(folder).filePath(DatabaseFileName);
    QString failure;
    try {
        OpenDbConnection(file, [&file](QSqlDatabase &db) { CheckCompanyDatabase(db, file); });
        if (DbReadOnly()) {
            TDialogs::MessageBox(OpenedReadOnlyNotice.arg(QDir::toNativeSeparators(file)),
                                 QCoreApplication::applicationName(), TDialogs::Information);
            KeptTables::RebuildShortTables(); // says what it cannot make again
            return;
        }
        // An upgrade that cannot run throws (EUpgradeFailed): books below this program's level are never
        // opened for work. False: only the key could not be stored, which a later open does.
        static_cast<void>(UpgradeSchema(folder));
        KeptTables::FinishPendingRepair();
        KeptTables::RebuildShortTables();
        return;
    } catch (const ECompanyRefused &e) {
        CloseDbConnection();
        TDialogs::MessageBox(e.Message(), QCoreApplication::applicationName(), TDialogs::Critical);
        throw;
    } catch (const EDatabaseError &e) {
        failure = e.Message();
    }
    CloseDbConnection();
    ReportOpenError(failure);
    throw EDatabaseError(failure);
}

QString RetitledCaption(const QString &caption, const QString &legalName)
{
    const qsizetype at = caption.indexOf(QLatin1String(" - "));
    if (at < 1)
        return caption;
    return caption.left(at) + QLatin1String(" - ") + legalName;
}
