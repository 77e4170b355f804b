#pragma once

#include <QFlags>
#include <QString>

#include <functional>
#include <memory>

class QDialog;
class QDialogButtonBox;
class QFileDialog;
class QWidget;

namespace TDialogs {

// The buttons and icons of message boxes, with the values of QMessageBox's so that the boxes take them
// as they are; kept here so that the data and service code that asks the user needs no widget header.
enum Button : unsigned {
    NoButton = 0x00000000,
    Ok = 0x00000400,
    Yes = 0x00004000,
    No = 0x00010000,
    Abort = 0x00040000,
    Retry = 0x00080000,
    Ignore = 0x00100000,
    Cancel = 0x00400000,
};
Q_DECLARE_FLAGS(Buttons, Button)

enum Icon { NoIcon = 0, Information = 1, Warning = 2, Critical = 3, Question = 4 };

} // namespace TDialogs

Q_DECLARE_OPERATORS_FOR_FLAGS(TDialogs::Buttons)

// Every message box, question, input box and file dialog of the program goes through here, so that
// tests can answer them from a script instead of waiting on a modal window.
struct TDialogRequest
{
    enum Kind { Message, Input, OpenFile, SaveFile, Folder };
    Kind kind = Message;
    QString caption;
    QString text; // message, prompt, or the file dialog's starting folder
    TDialogs::Icon icon = TDialogs::NoIcon;
    TDialogs::Buttons buttons = TDialogs::Ok;
    TDialogs::Button defaultButton = TDialogs::NoButton;
    QString value;  // the input box's initial text
    QString filter; // file dialogs
    // The window a message is about: the box stands over it. The active window when none is named.
    QWidget *window = nullptr;
};

struct TDialogAnswer
{
    TDialogs::Button button = TDialogs::Ok; // Ok or Cancel for inputs and files
    QString value;                          // the text typed or the path chosen
};

class TDialogResponder
{
public:
    virtual ~TDialogResponder() = default;
    virtual TDialogAnswer Respond(const TDialogRequest &request) = 0;
};

namespace TDialogs {

// Installs a responder that answers instead of the user; nullptr brings the real dialogs back.
void SetResponder(TDialogResponder *responder);
TDialogResponder *Responder();

Button MessageBox(const QString &text, const QString &caption, Icon icon, Buttons buttons = Ok,
                  Button defaultButton = NoButton);
// A message box as the request states it.
Button MessageBox(const TDialogRequest &request);
// A plain box with the program's name as caption and an OK button.
void ShowMessage(const QString &text);
QString OpenFileName(const QString &caption, const QString &folder, const QString &filter);
// The file a save writes: the name chosen, with the filter's extension ("(*.xlsx)") added unless it ends
// in it already, in any case. A file of that final name is replaced only when the user says so to the
// question that follows the file dialog (아니요 the default); otherwise the file dialog comes again at that
// name. Nothing is written before. Empty when the user cancelled the file dialog. folder may name a file
// to offer.
QString SaveFileName(const QString &caption, const QString &folder, const QString &filter);
// The name a file is saved under: the name chosen, with the filter's extension added unless it ends in it
// already, in any case ("목록.XLSX" stays as it is).
QString SavedFileName(const QString &chosen, const QString &filter);
// Whether a save may write file: a name that is free, or a file the user agrees to replace, asked under
// caption (아니요 the default). A folder of that name is never taken: the user is told so.
bool MayReplace(const QString &file, const QString &caption);
QString ExistingFolder(const QString &caption, const QString &folder);

// Shows a dialog built by the caller; with a responder installed the responder answers instead.
TDialogAnswer RunInput(const TDialogRequest &request, QDialog &dialog, const std::function<QString()> &value);
// The "확인" (default) and "취소" buttons of the program's dialogs, wired to accept and reject.
QDialogButtonBox *MakeOkCancelButtons(QDialog *dialog);

// The real boxes and file dialogs when no responder answers. These and the two above touch widgets, so
// they are defined with the windows (windows/DialogBoxes.cpp).
Button PresentMessage(const TDialogRequest &request);
QString PresentFileDialog(const TDialogRequest &request);
// The file dialog every open, save and folder request shows: Qt's own, in Korean throughout (its
// column of kinds and its dates too), opened at the request's folder or file.
std::unique_ptr<QFileDialog> MakeFileDialog(const TDialogRequest &request);
// Qt's own texts in Korean (the standard dialogs' buttons and captions).
void InstallQtTranslations();

} // namespace TDialogs
