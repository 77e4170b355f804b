#include "TestSupport.h"

#include "DamagedFile.h"

#include "base/Preference.h"
#include "data/Dbacc.h"
#include "services/Common.h"
#include "services/Options.h"
#include "windows/KeyboardEntry.h"

#include <QDir>
#include <QFile>
#include <QPasswordDigestor>
#include <QSettings>
#include <QStandardPaths>

#include <linux/magic.h>
#include <sys/statfs.h>
#include <unistd.h>

TScriptedResponder::TScriptedResponder()
    : m_previous(TDialogs::Responder())
{
    TDialogs::SetResponder(this);
}

TScriptedResponder::~TScriptedResponder()
{
    TDialogs::SetResponder(m_previous);
}

void TScriptedResponder::Queue(TDialogs::Button button, const QString &value)
{
    m_answers.append({button, value});
}

QString TScriptedResponder::AskedTexts() const
{
    QStringList texts;
    for (const TDialogRequest &request : Asked)
        texts << request.text;
    return texts.join(QLatin1Char('/'));
}

TDialogAnswer TScriptedResponder::Respond(const TDialogRequest &request)
{
    Asked.append(request);
    if (OnAsked)
        OnAsked(request);
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    ++Unanswered;
    TDialogAnswer answer;
    if (request.kind == TDialogRequest::Message) {
        answer.button = request.defaultButton != TDialogs::NoButton ? request.defaultButton
                        : request.buttons.testFlag(TDialogs::Ok)    ? TDialogs::Ok
                                                                    : TDialogs::Cancel;
    } else {
        answer.button = TDialogs::Cancel;
    }
    return answer;
}

TTestCompany::TTestCompany()
{
    if (!m_dir.isValid())
        qFatal("cannot create a temporary company folder");
    if (!QFile::copy(QStringLiteral(QB_TEMPLATE_FILE), DatabaseFile()))
        qFatal("cannot copy the template %s", QB_TEMPLATE_FILE);
    QFile::setPermissions(DatabaseFile(), QFile::ReadOwner | QFile::WriteOwner);
    OpenDbConnection(DatabaseFile());
}

TTestCompany::~TTestCompany()
{
    CloseDbConnection();
}

QString TTestCompany::DatabaseFile() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("default.mdb"));
}

bool DamageRootPage(const QString &file, const QString &table)
{
    const qint64 root =
        QueryInteger(QStringLiteral("select rootpage from sqlite_master where name='%1'").arg(table));
    const qint64 pageSize = QueryInteger(QStringLiteral("pragma page_size"));
    // Everything into the main file, so that no -wal copy of the page survives the damage.
    ExecQuery(QStringLiteral("pragma wal_checkpoint(TRUNCATE)"));
    CloseDbConnection();
    QFile f(file);
    if (root <= 1 || QFile::exists(file + QStringLiteral("-wal")) || !f.open(QIODevice::ReadWrite) ||
        !f.seek((root - 1) * pageSize))
        return false;
    QByteArray garbage;
    for (qint64 i = 0; i < pageSize; ++i)
        garbage += char(0xa5 ^ (i * 7));
    if (f.write(garbage) != pageSize)
        return false;
    f.close();
    OpenDbConnection(file);
    return true;
}

QSettings RawSettings()
{
    return QSettings(SettingsFile(), QSettings::IniFormat);
}

QString QuickPasswordHash(const QString &password)
{
    if (password.isEmpty())
        return {}; // as HashPassword: no password set
    const QByteArray salt = QByteArrayLiteral("quick-test-salt!");
    const QByteArray key =
        QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, 1, 32);
    return QStringLiteral("pbkdf2-sha256$1$%1$%2")
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(key.toBase64()));
}

namespace {

// The temporary folders of the tests (their books, their home) on a memory file system when the machine
// has one with room and nobody chose another place: each save's fsync waited on the disk for books thrown
// away at the end of the test, most of the time of the tests that save much.
void TemporaryFilesInMemory()
{
    if (!qEnvironmentVariableIsEmpty("TMPDIR"))
        return;
    constexpr qint64 Room = qint64(1) << 30;
    const QByteArray shm = QByteArrayLiteral("/dev/shm");
    struct statfs fs = {};
    if (statfs(shm.constData(), &fs) == 0 && fs.f_type == TMPFS_MAGIC &&
        qint64(fs.f_bavail) * qint64(fs.f_bsize) >= Room && access(shm.constData(), W_OK) == 0)
        qputenv("TMPDIR", shm);
}

} // namespace

void InitTestEnvironment()
{
    TemporaryFilesInMemory();
    // Lives for the whole test run; removed at exit.
    static QTemporaryDir home;
    if (!home.isValid())
        qFatal("cannot create a temporary home folder");
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath(QStringLiteral(".config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", QDir(home.path()).filePath(QStringLiteral(".local/share")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", QDir(home.path()).filePath(QStringLiteral(".cache")).toLocal8Bit());
    // The user's runtime folder as the system makes it: the user's alone.
    const QString runtime = QDir(home.path()).filePath(QStringLiteral("runtime"));
    if (!QDir().mkpath(runtime) ||
        !QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        qFatal("cannot create a temporary runtime folder");
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    // The application object to come gets what the program installs on its own.
    qAddPreRoutine(InstallButtonEnterKey);
    qAddPreRoutine(InstallSelectOnEntry);
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QDir(home.path()).filePath(QStringLiteral(".config")));
}

void UseWholeWonCompany(const QString &legalName)
{
    CompanyLegalName = legalName;
    AmountFraction = 0;
    AmountFPDigit = 0;
}
