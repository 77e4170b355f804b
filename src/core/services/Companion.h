#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The companion programs that lie beside the program, started by absolute path (never through PATH).
inline constexpr char BackupProgram[] = "qbbackup";
inline constexpr char PackProgram[] = "QbZuv";
inline constexpr char MaintenanceProgram[] = "qbrepair";

// Starts a program of the program folder; tests put a fake in its place (empty gives the program's own
// start back).
using TCompanionLauncher = std::function<bool(const QString &path, const QStringList &arguments)>;
void SetCompanionLauncher(TCompanionLauncher launcher);
// Where the companions are looked for: the program folder unless a test gives a folder of its own (empty
// gives the program folder back), so that test programs running side by side never share their fakes.
void SetCompanionFolder(const QString &folder);

// Whether the companion lies in the program folder as a program that can be started (an executable file or
// a link to one); anything else is said as a missing one is.
bool FindCompanion(const QString &fileName);
// Starts the companion; one not found, or whose start the system refuses, is said so and false returned.
bool StartCompanion(const QString &fileName, const QStringList &arguments = {});
// The backup at exit (BackupOnExit): the backup program started with "backup", found as FindCompanion
// finds it; a refused start is said. Where it is not installed the user is told once, and asked whether to
// turn the backup at exit off; later exits say nothing until it is installed and gone again.
void BackupAtExit();

// Opens an http or https address in the user's browser; other schemes are refused.
bool OpenInBrowser(const QString &address);
// The product's and the maker's web sites.
QString ProductHomePage();
QString SupportPage();
QString MakerPage(const QString &path);

class QObject;

// Shows the help at a window's topic (0: the contents).
void ShowHelp(int context);
// F1 in the window (a widget) shows its topic.
void HelpShortcut(QObject *window, int context);
