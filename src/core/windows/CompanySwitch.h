#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// Opening a company at start and switching to another one: the folder pickers, the login, and the
// windows that close and are retitled.

// The open at start: the folder of the command line, else the last one, else one the user picks.
// False (the user was told) when no company folder was chosen: the program must end. A database that
// cannot be opened is shown and raised as EDatabaseError.
bool OpenCompanyDatabase(const QStringList &arguments);
bool OpenCompanyDatabase();

// After the login: the names of the computer and the company, the data modules, the options, and the
// stock movements still waiting for their cost. Database errors are raised (EDatabaseError).
void LoadCompanyData();

// Opens another company (the picker first when no folder is given), asks for the login again and loads
// its data. Nothing of the open company is given up until the new one has been opened and logged into:
// when the open fails or the login is cancelled, the previous company is connected again as it was.
// A window that refuses to close stops the switch. True when the company was switched.
bool SwitchCompany(const QString &folder, bool addToShortcut);
// The main window's "사업장 선택": the switch through the picker.
bool SelectCompany();

void RetitleWindows(const QString &legalName);

// The main window registers itself: it stays open across a switch and is the window a second start of
// the program brings forward.
void SetMainWindow(QWidget *window);
QWidget *MainWindow();
// Called after every switch attempt, switched or not, so that the main window can refresh its list.
void SetCompanyChangedHandler(std::function<void()> handler);
