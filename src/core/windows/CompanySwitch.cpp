#include "windows/CompanySwitch.h"

#include "services/CompanyDatabase.h"

#include "base/Dialogs.h"
#include "base/Preference.h"
#include "data/DAL.h"
#include "data/Dbacc.h"
#include "services/BLL.h"
#include "services/CalcStockValue.h"
#include "services/Common.h"
#include "services/Options.h"
#include "services/PeriodCloseMoves.h"
#include "services/Permission.h"
#include "services/SchemaUpgrade.h"
#include "windows/ClosingWindows.h"
#include "windows/FolderPicker.h"
#include "windows/Intro.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>

namespace {

const QString DefaultDatabaseValue = QStringLiteral("DefaultDatabase");
const QString ChooseDataSourceTitle = QStringLiteral("데이터원본의 위치를 지정하세요.");

// A company folder, once a period closing stopped while it moved the folder's files has been finished or
// undone (the user told which).
bool IsOpenableDataFolder(const QString &folder)
{
    const TPeriodCloseRecovery recovery = RecoverPeriodCloseMoves(folder);
    if (recovery.Action != TPeriodCloseRecovery::None)
        TDialogs::MessageBox(recovery.Message, QCoreApplication::applicationName(),
                             recovery.Action == TPeriodCloseRecovery::Failed ? TDialogs::Critical
                                                                             : TDialogs::Information);
    return IsValidDataFolder(folder);
}

QPointer<QWidget> s_mainWindow;
std::function<void()> s_companyChanged;

// What an open company has set program-wide, kept so that a failed switch can go back to it.
struct TCompanyState
{
    QString Folder;
    QString LegalName;
    QString Computer;
    int Secure = 0;
    QStringList Permissions;
    QString AdminId;
    QString AdminPass;
};

TCompanyState CurrentCompany()
{
    return {DataFolder,     CompanyLegalName, ComputerName, SecureMode,
            PermissionList, AdminUserId,      AdminPassword};
}

void RestoreCompanyState(const TCompanyState &state)
{
    DataFolder = state.Folder;
    CompanyLegalName = state.LegalName;
    ComputerName = state.Computer;
    SecureMode = state.Secure;
    PermissionList = state.Permissions;
    AdminUserId = state.AdminId;
    AdminPassword = state.AdminPass;
}

void ShowFolderMessage(const QString &folder)
{
    TDialogs::ShowMessage(folder.isEmpty()
                              ? QStringLiteral("데이터원본의 위치가 설정되지 않았습니다.")
                              : QStringLiteral("지정한 위치 %1 에서 데이터를 찾을 수 없습니다.").arg(folder));
}

// Without a trailing separator, as the folder is stored and compared.
QString CleanFolder(const QString &folder)
{
    return QDir::cleanPath(folder);
}

void WriteDefaultDatabase(const QString &folder)
{
    TPreference(QLatin1String(DatabaseKeyPath)).WriteString(DefaultDatabaseValue, folder);
}

// The open has stored the key, or told why the books would not take it: a second try would fail and be told
// again. Books still without one get it at a later open, which writes it to this shortcut too.
void RegisterShortcut()
{
    const bool keyHeld = !QueryStringDef(QStringLiteral("select dbkey from [ver]"), QString()).isEmpty();
    AddCompany(keyHeld ? SyncDatabaseKey(DataFolder) : QString(), CompanyLegalName, DataFolder);
}

// Connects and reads the company's legal name; a database without it is a failed open too.
QString ConnectAndReadLegalName(const QString &folder)
{
    Connect(folder);
    try {
        return ReadCompanyLegalName();
    } catch (const EDatabaseError &e) {
        CloseDbConnection();
        ReportOpenError(e.Message());
        throw;
    }
}

// Closes every window but the main window. A window kept open (its user kept unsaved changes) stops
// this: it is in front, and the user is told why nothing else happens.
bool CloseWindowsForSwitch()
{
    QWidget *kept = nullptr;
    if (CloseOtherWindows(s_mainWindow, &kept))
        return true;
    TDialogs::MessageBox(QStringLiteral("'%1' 창이 닫히지 않아 사업장을 전환하지 않았습니다.")
                             .arg(kept ? kept->windowTitle() : QString()),
                         QApplication::applicationName(), TDialogs::Warning);
    return false;
}

// Connects the company that was open before a failed switch and puts its state back.
void ReturnToCompany(const TCompanyState &previous)
{
    if (previous.Folder.isEmpty()) {
        CloseDbConnection();
        RestoreCompanyState(previous);
        return;
    }
    try {
        Connect(previous.Folder);
    } catch (const EDatabaseError &) {
        // Told by the connect; no company is open until the user selects one.
        RestoreCompanyState(previous);
        DataFolder.clear();
        return;
    }
    RestoreCompanyState(previous);
    try {
        LoadOptions();
        ResumeStockWork();
    } catch (const EDatabaseError &e) {
        ReportOpenError(e.Message());
    }
}

// The folder to switch to: the picker first when none is given, then again until the folder is valid.
// False when the user cancelled the picker.
bool ChooseSwitchFolder(QString &folder, bool &add)
{
    if (folder.isEmpty()) {
        folder = DataFolder;
        if (!BrowseForDataFolder(QStringLiteral("사업장을 선택하세요."), folder, add, false))
            return false;
    }
    while (!IsOpenableDataFolder(folder)) {
        ShowFolderMessage(folder);
        folder = DataFolder;
        if (!BrowseForDataFolder(ChooseDataSourceTitle, folder, add, false))
            return false;
    }
    folder = CleanFolder(folder);
    return true;
}

// Connects the company and logs into it. False, the user told of any error, when the open failed or
// the login was cancelled.
bool ConnectAndLogIn(const QString &folder)
{
    try {
        ConnectAndReadLegalName(folder); // the name is taken for good only after the login
    } catch (const EDatabaseError &) {
        return false; // shown by the connect
    }
    // The options of the new company are read by folder (its seal, for one): the folder must be the new
    // one before they load. A failed switch puts the previous folder back.
    DataFolder = folder;
    try {
        ReadSecureMode();
        if (!RunLogin())
            return false;
        LoadCompanyData();
        return true;
    } catch (const EDatabaseError &e) {
        ReportOpenError(e.Message());
        return false;
    }
}

void NotifyCompanyChanged()
{
    if (s_companyChanged)
        s_companyChanged();
}

} // namespace

bool OpenCompanyDatabase(const QStringList &arguments)
{
    QString folder = ReadDatabaseParameter(arguments);
    if (folder.isEmpty())
        folder = TPreference(QLatin1String(DatabaseKeyPath)).ReadString(DefaultDatabaseValue);
    bool add = false;
    while (!IsOpenableDataFolder(folder)) {
        ShowFolderMessage(folder);
        if (folder.isEmpty())
            folder = DefaultDataRoot();
        if (!BrowseForDataFolder(ChooseDataSourceTitle, folder, add, false))
            break;
    }
    if (!IsValidDataFolder(folder)) {
        TDialogs::ShowMessage(QStringLiteral("프로그램을 실행할 수 없습니다."));
        return false;
    }
    folder = CleanFolder(folder);
    const QString legalName = ConnectAndReadLegalName(folder);
    DataFolder = folder;
    WriteDefaultDatabase(folder);
    CompanyLegalName = legalName;
    if (add)
        RegisterShortcut();
    return true;
}

bool OpenCompanyDatabase()
{
    return OpenCompanyDatabase(QCoreApplication::arguments());
}

void LoadCompanyData()
{
    ComputerName = ReadComputerName();
    CompanyLegalName = ReadCompanyLegalName();
    ShowIntroStatus(QStringLiteral("설치된 프로그램 확인 중..."));
    // Plain objects over the shared connection: made once, owned by the application.
    if (!dmDAL)
        dmDAL = new TdmDAL(QCoreApplication::instance());
    if (!dmBLL)
        dmBLL = new TdmBLL(QCoreApplication::instance());
    LoadOptions();
    ResumeStockWork();
}

bool SwitchCompany(const QString &folder, bool addToShortcut)
{
    const TCompanyState previous = CurrentCompany();
    QString chosen = folder;
    bool add = addToShortcut;
    if (!ChooseSwitchFolder(chosen, add))
        return false;
    if (!CloseWindowsForSwitch())
        return false;
    // The queued movements belong to the company being left: value them before its connection goes.
    CalcStockValue().DrainJobs();

    const bool switched = ConnectAndLogIn(chosen);
    if (switched) {
        DataFolder = chosen;
        WriteDefaultDatabase(chosen);
        RetitleWindows(CompanyLegalName);
        if (add)
            RegisterShortcut();
    } else {
        ReturnToCompany(previous);
    }
    CloseIntro();
    NotifyCompanyChanged();
    return switched;
}

bool SelectCompany()
{
    return SwitchCompany(QString(), false);
}

void RetitleWindows(const QString &legalName)
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        const QString caption = RetitledCaption(window->windowTitle(), legalName);
        if (caption != window->windowTitle())
            window->setWindowTitle(caption);
    }
}

void SetMainWindow(QWidget *window)
{
    s_mainWindow = window;
}

QWidget *MainWindow()
{
    return s_mainWindow;
}

void SetCompanyChangedHandler(std::function<void()> handler)
{
    s_companyChanged = std::move(handler);
}
