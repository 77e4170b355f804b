#include "windows/Main.h"
#include "SingleInstance.h"
#include "base/Dialogs.h"
#include "base/PartialFile.h"
#include "data/Dbacc.h"
#include "inventory/services/InventoryOpeners.h"
#include "ledgers/services/LedgersOpeners.h"
#include "masters/services/MastersOpeners.h"
#include "salesreports/services/SalesReportsOpeners.h"
#include "services/Common.h"
#include "services/CompanyDatabase.h"
#include "services/FunctionCodes.h"
#include "services/FunctionOpeners.h"
#include "services/Permission.h"
#include "vouchers/services/VouchersOpeners.h"
#include "windows/Application.h"
#include "windows/CompanyFavoriteManager.h"
#include "windows/CompanySwitch.h"
#include "windows/DownloadUpdate.h"
#include "windows/Intro.h"
#include "windows/KeyboardEntry.h"
#include "windows/Option.h"

#include <QApplication>

namespace {

// Closes the shared connection on every way out of main, before the application goes.
struct TConnectionCloser
{
    ~TConnectionCloser() { CloseDbConnection(); }
};

void ReportStartError(const QString &text)
{
    TDialogs::MessageBox(text, QApplication::applicationName(), TDialogs::Critical);
}

// The core's own windows reached by function code; the other subsystems add theirs here as they come.
void RegisterOpeners()
{
    RegisterFunctionOpener(2010, [](const TOpenRequest &) { ShowOptions(); });
    RegisterFunctionOpener(CompanyShortcutManagerCode,
                           [](const TOpenRequest &) { ShowCompanyFavoriteManager(); });
    RegisterMastersOpeners();
    RegisterVouchersOpeners();
    RegisterInventoryOpeners();
    RegisterSalesReportsOpeners();
    RegisterLedgersOpeners();
}

} // namespace

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillbrook"));
    QApplication::setOrganizationName(QStringLiteral("Quillbrook"));
    QApplication::setApplicationVersion(FileVersionText());
    InstallButtonEnterKey();
    InstallSelectOnEntry();

    TSingleInstance instance(QStringLiteral("Quillbrook"));
    try {
        if (instance.CheckAppAlreadyRunning(true))
            return 0;
    } catch (const std::runtime_error &e) {
        ReportStartError(QString::fromStdString(e.what()));
        return 1;
    }

    // What a save killed with the program left beside its file and in the private folders.
    RemoveLeftoverPartialFiles();

    QApplication::setFont(MakeFont(QStringLiteral("굴림"), 9));
    TDialogs::InstallQtTranslations();

    RegisterOpeners();
    TfrmMain mainWindow;

    if (CheckForUpdate())
        return 0;

    const TConnectionCloser closer;
    try {
        if (!OpenCompanyDatabase())
            return 1;
    } catch (const EDatabaseError &) {
        return 1; // the open has shown the error
    }
    try {
        ReadSecureMode();
        if (!RunLogin()) {
            CloseIntro();
            return 0;
        }
        LoadCompanyData();
    } catch (const EDatabaseError &e) {
        CloseIntro();
        ReportStartError(e.Message());
        return 1;
    }

    // Its first show takes the title, the day's vouchers and the stock-value queue; then the login
    // window goes.
    mainWindow.show();
    CloseIntro();
    return QApplication::exec();
}
