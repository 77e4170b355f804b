#include "services/CompanyDatabase.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "services/Common.h"
#include "services/SchemaUpgrade.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

const QString DatabaseFileName = QStringLiteral("default.mdb");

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
    return !folder.isEmpty() && QDir::isAbsolutePath(folder) && QFileInfo(folder).isDir() &&
           QFileInfo(QDir(folder).filePath(DatabaseFileName)).isFile();
}

void Connect(const QString &folder)
{
    QString failure;
    try {
        OpenDbConnection(QDir(folder).filePath(DatabaseFileName));
        // False: the failed step was reported, and the company opens at the level it has reached.
        static_cast<void>(UpgradeSchema(folder));
        return;
    } catch (const EDatabaseError &e) {
        failure = e.Message();
    } catch (const EConvertError &e) {
        failure = QString::fromStdString(e.what());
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
