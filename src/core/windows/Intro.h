#pragma once

#include <QDialog>
#include <QPixmap>
#include <QPointer>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

// The splash picture Quillbrook.bmp of the program folder, its top-left part of the given size; a null
// picture when the file cannot be read.
QPixmap LoadSplashPicture(const QSize &size);

// The splash and login window. With secure mode off it only shows the picture, the company and the
// progress of the start; otherwise it asks for the user ID and password.
class TfrmIntro : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmIntro(QWidget *parent = nullptr);

    void btnOkClick();
    void btnCancelClick();

    bool LoggedIn = false;
    bool Cancelled = false;

    QLabel *Image1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

signals:
    // Logged in or cancelled.
    void Finished();

public slots:
    // Esc and closing the window count as the cancel button.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void ShowLoginControls(bool visible);
    // The keys of Edit1 and Edit2: Enter moves on from the user ID and logs in from the password, Esc
    // cancels.
    bool EditKeyDown(const QObject *edit, const QKeyEvent &key);
};

// The login window while it is up (it deletes itself when closed).
extern QPointer<TfrmIntro> frmIntro;

// Reads nothing itself: ReadSecureMode must have run. Shows the login window and waits, handling events,
// until the user has logged in (true) or cancelled (false). The window stays up for the start's progress
// texts until CloseIntro.
bool RunLogin();
// Writes a progress text into the login window when it is up, and lets it be drawn.
void ShowIntroStatus(const QString &text);
void CloseIntro();
