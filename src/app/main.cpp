#include "Main.h"
#include "About.h"
#include "AutoUpdate.h"
#include "Common.h"
#include "CompanyDatabase.h"
#include "Dbacc.h"
#include "Dialogs.h"
#include "Intro.h"
#include "Permission.h"
#include "Preference.h"
#include "SingleInstance.h"

#include <QAction>
#include <QApplication>
#include <QLibraryInfo>
#include <QMenu>
#include <QTranslator>

namespace {

// Closes the shared connection on every way out of main, before the application goes.
struct TConnectionCloser
{
    ~TConnectionCloser() { CloseDbConnection(); }
};

void ReportStartError(const QString &text)
{
    TDialogs::MessageBox(text, QApplication::applicationName(), QMessageBox::Critical);
}

// The main window leaves the company commands to the start-up, which owns opening and switching.
void WireCompanyCommands(TfrmMain &window)
{
    if (auto *select = window.findChild<QAction *>(QStringLiteral("mnuSelectCompany"))) {
        select->setEnabled(true);
        QObject::connect(select, &QAction::triggered, &window, [] { SelectCompany(); });
    }
    if (auto *about = window.findChild<QAction *>(QStringLiteral("mnuAbout"))) {
        about->setEnabled(true);
        QObject::connect(about, &QAction::triggered, &window, [&window] { ShowAbout(&window); });
    }
    // A shortcut whose entry has gone switches through the picker.
    QObject::connect(window.mnuCompanyFavorite, &QMenu::triggered, &window, [](QAction *action) {
        if (!action->property("CompanyShortcut").toBool())
            return;
        const int index = action->property("Tag").toInt();
        SwitchCompany(index >= 0 && index < CompanyList.size() ? CompanyList[index].Path : QString(), false);
    });
    SetMainWindow(&window);
    SetCompanyChangedHandler([&window] {
        window.RebuildCompanyShortcuts();
        if (DbConnection().isOpen())
            window.RefreshVoucherList(0);
    });
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillbrook"));
    QApplication::setOrganizationName(QStringLiteral("Quillbrook"));
    QApplication::setApplicationVersion(FileVersionText());

    TSingleInstance instance(QStringLiteral("Quillbrook"));
    try {
        if (instance.CheckAppAlreadyRunning(true))
            return 0;
    } catch (const std::runtime_error &e) {
        ReportStartError(QString::fromStdString(e.what()));
        return 1;
    }

    QApplication::setFont(MakeFont(QStringLiteral("굴림"), 9));
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Korean), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    TfrmMain mainWindow;
    WireCompanyCommands(mainWindow);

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
