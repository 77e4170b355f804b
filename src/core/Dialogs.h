#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

class QDialog;
class QDialogButtonBox;
class QWidget;

// Every message box, question, input box and file dialog of the program goes through here, so that
// tests can answer them from a script instead of waiting on a modal window.
struct TDialogRequest
{
    enum Kind { Message, Input, OpenFile, SaveFile, Folder };
    Kind kind = Message;
    QString caption;
    QString text; // message, prompt, or the file dialog's starting folder
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QString value;  // the input box's initial text
    QString filter; // file dialogs
};

struct TDialogAnswer
{
    QMessageBox::StandardButton button = QMessageBox::Ok; // Ok or Cancel for inputs and files
    QString value;                                        // the text typed or the path chosen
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

QMessageBox::StandardButton MessageBox(const QString &text, const QString &caption, QMessageBox::Icon icon,
                                       QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                       QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
// A plain box with the program's name as caption and an OK button.
void ShowMessage(const QString &text);
// Shows a dialog built by the caller; with a responder installed the responder answers instead.
TDialogAnswer RunInput(const TDialogRequest &request, QDialog &dialog, const std::function<QString()> &value);
// The "확인" (default) and "취소" buttons of the program's dialogs, wired to accept and reject.
QDialogButtonBox *MakeOkCancelButtons(QDialog *dialog);
QString OpenFileName(const QString &caption, const QString &folder, const QString &filter);
QString SaveFileName(const QString &caption, const QString &folder, const QString &filter);
QString ExistingFolder(const QString &caption, const QString &folder);

} // namespace TDialogs
