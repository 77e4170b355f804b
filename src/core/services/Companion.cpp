#include "services/Companion.h"

#include "base/Dialogs.h"
#include "base/Preference.h"
#include "services/Options.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QShortcut>
#include <QUrl>

namespace {

bool StartProgram(const QString &path, const QStringList &arguments)
{
    return QProcess::startDetached(path, arguments, QFileInfo(path).absolutePath());
}

TCompanionLauncher &Launcher()
{
    static TCompanionLauncher launcher = StartProgram;
    return launcher;
}

QString &CompanionFolder()
{
    static QString folder;
    return folder;
}

QString CompanionPath(const QString &fileName)
{
    const QString &folder = CompanionFolder();
    return QDir(folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder).filePath(fileName);
}

// A companion is a program that can be started: an executable file, or a link to one. Whatever else lies
// under its name (a file without the execute bit, a folder, a broken link) would only fail to start.
bool IsProgram(const QFileInfo &place)
{
    return place.isFile() && place.isExecutable();
}

// Added to the word that a companion is missing where something else lies under its name, so that the
// user looks at that rather than for a missing file.
QString NotAProgram(const QFileInfo &place)
{
    return place.exists() || place.isSymLink()
               ? QStringLiteral("\n\n그 자리에 있는 것은 실행할 수 있는 프로그램이 아닙니다.")
               : QString();
}

// Starts the companion found; a start the system refuses is said, never passed over.
bool Launch(const QString &fileName, const QString &path, const QStringList &arguments)
{
    if (Launcher()(path, arguments))
        return true;
    TDialogs::MessageBox(QStringLiteral("%1 프로그램을 시작하지 못했습니다.\n\n%2").arg(fileName, path),
                         QStringLiteral("Quillbrook"), TDialogs::Warning);
    return false;
}

// A setting may point the web links elsewhere; the defaults are the product's own sites.
QString WebSetting(const char *name, const QString &fallback)
{
    const QString value =
        TPreference(QStringLiteral("Software\\Quillbrook\\Web")).ReadString(QLatin1String(name));
    return value.isEmpty() ? fallback : value;
}

} // namespace

void SetCompanionLauncher(TCompanionLauncher launcher)
{
    Launcher() = launcher ? std::move(launcher) : StartProgram;
}

void SetCompanionFolder(const QString &folder)
{
    CompanionFolder() = folder;
}

bool FindCompanion(const QString &fileName)
{
    const QString path = CompanionPath(fileName);
    const QFileInfo place(path);
    if (IsProgram(place))
        return true;
    TDialogs::MessageBox(
        QStringLiteral("프로그램 폴더에서 %1 프로그램을 찾을 수 없습니다.\n\n%2").arg(fileName, path) +
            NotAProgram(place),
        QStringLiteral("Quillbrook"), TDialogs::Warning);
    return false;
}

bool StartCompanion(const QString &fileName, const QStringList &arguments)
{
    return FindCompanion(fileName) && Launch(fileName, CompanionPath(fileName), arguments);
}

void BackupAtExit()
{
    const QString program = QLatin1String(BackupProgram);
    TPreference option(QStringLiteral("Software\\Quillbrook\\Option"));
    const QString told = QStringLiteral("BackupOnExitMissingTold");
    const QString path = CompanionPath(program);
    const QFileInfo place(path);
    if (IsProgram(place)) {
        option.DeleteValue(told);
        Launch(program, path, {QStringLiteral("backup")});
        return;
    }
    if (option.ReadInteger(told) == 1)
        return;
    option.WriteInteger(told, 1);
    const TDialogs::Button answer = TDialogs::MessageBox(
        QStringLiteral("프로그램 폴더에 %1 프로그램이 없어 종료할 때 자료를 백업할 수 없습니다.\n\n%2%3\n\n"
                       "\"프로그램 종료시 자동으로 백업하기\"를 끄시겠습니까? 끄지 않아도 이 안내는 다시 "
                       "하지 않습니다.")
            .arg(program, path, NotAProgram(place)),
        QStringLiteral("Quillbrook"), TDialogs::Question, TDialogs::Yes | TDialogs::No, TDialogs::Yes);
    if (answer == TDialogs::Yes) {
        BackupOnExit = 0;
        option.WriteInteger(QStringLiteral("BackupOnExit"), 0);
    }
}

bool OpenInBrowser(const QString &address)
{
    const QUrl url = QUrl::fromUserInput(address);
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return false;
    return QDesktopServices::openUrl(url);
}

QString ProductHomePage()
{
    return WebSetting("HomePage", QStringLiteral("https://www.quillbrook.example/"));
}

QString SupportPage()
{
    return ProductHomePage().section(QLatin1Char('/'), 0, 2) + QStringLiteral("/support/support_guide.asp");
}

QString MakerPage(const QString &path)
{
    return WebSetting("MakerSite", QStringLiteral("https://www.larkmoor.example")) + path;
}

void ShowHelp(int context)
{
    // The help pages lie in the program folder; each window's topic is a page named by its number.
    const QDir help(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("help")));
    QString page =
        help.filePath(context > 0 ? QStringLiteral("%1.html").arg(context) : QStringLiteral("index.html"));
    if (!QFileInfo::exists(page))
        page = help.filePath(QStringLiteral("index.html"));
    if (!QFileInfo::exists(page)) {
        TDialogs::MessageBox(QStringLiteral("도움말 파일을 찾을 수 없습니다.\n\n%1").arg(help.path()),
                             QStringLiteral("Quillbrook"), TDialogs::Information);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(page));
}

void HelpShortcut(QObject *window, int context)
{
    auto *help = new QShortcut(QKeySequence::HelpContents, window);
    QObject::connect(help, &QShortcut::activated, window, [context] { ShowHelp(context); });
}
