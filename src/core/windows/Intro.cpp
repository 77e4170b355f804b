/*
 * Builds the frameless splash and login window with fixed pixel geometry and drives the login from
 * outside through RunLogin. RunLogin shows the window as application-modal and runs a local event
 * loop until the window emits Finished or is destroyed. LoggedIn and Cancelled are the state
 * shared by everything here: the button handlers set them and emit Finished, while reject and
 * closeEvent read them so that leaving the window counts as a cancel at most once. frmIntro is a
 * QPointer, so ShowIntroStatus and CloseIntro see null once the window has deleted itself.
 */
#include "windows/Intro.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "services/Common.h"
#include "services/Permission.h"
#include "windows/FormRoutines.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

// Becomes null by itself when the window, closed with WA_DeleteOnClose, is deleted.
QPointer<TfrmIntro> frmIntro;

namespace {

// The picture label covers the whole form; the other controls lie on top of it.
constexpr QSize FormSize(451, 325);

QLabel *MakeLabel(QWidget *parent, const char *name, const QString &text, const QRect &geometry)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    return label;
}

void MakeBold(QWidget *widget, bool white)
{
    QFont font = widget->font();
    font.setBold(true);
    widget->setFont(font);
    if (white) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        widget->setPalette(palette);
    }
}

QString LegalNameOrEmpty()
{
    try {
        return ReadCompanyLegalName();
    } catch (const EDatabaseError &) {
        return {};
    }
}

} // namespace

QPixmap LoadSplashPicture(const QSize &size)
{
    QImageReader reader(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Quillbrook.bmp")));
    const QImage image = reader.read();
    // The reader's error is logged, and the picture label then stays empty.
    if (image.isNull()) {
        qWarning("Quillbrook.bmp: %s", qPrintable(reader.errorString()));
        return {};
    }
    return QPixmap::fromImage(image.copy(QRect(QPoint(0, 0), size)));
}

TfrmIntro::TfrmIntro(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("안녕하세요. Larkmoor 입니다."));
    setFont(MakeFont(QStringLiteral("굴림"), 9));
    setFixedSize(FormSize);
    setAutoFillBackground(true);
    QPalette background = palette();
    // The window background takes the palette's Base colour in place of Window.
    background.setColor(QPalette::Window, background.color(QPalette::Base));
    setPalette(background);

    Image1 = MakeLabel(this, "Image1", QString(), QRect(QPoint(0, 0), FormSize));
    Label4 = MakeLabel(this, "Label4", QString(), QRect(236, 46, 181, 16));
    Label3 = MakeLabel(this, "Label3", QString(), QRect(8, 204, 157, 33));
    Label3->setWordWrap(true);
    Label3->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1 = MakeLabel(this, "Label1", QStringLiteral("사용자ID"), QRect(37, 220, 50, 14));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(89, 216, 93, 21);
    Label2 = MakeLabel(this, "Label2", QStringLiteral("암호"), QRect(185, 220, 26, 14));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setGeometry(213, 216, 93, 21);
    Edit2->setEchoMode(QLineEdit::Password);
    btnOk = new QPushButton(QStringLiteral("확인"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setGeometry(313, 215, 48, 21);
    btnCancel = new QPushButton(QStringLiteral("취소"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // IsCancelButton then counts it as a cancel button.
    MarkCancelButton(btnCancel);
    btnCancel->setGeometry(366, 215, 48, 21);
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, btnOk);
    setTabOrder(btnOk, btnCancel);

    connect(btnOk, &QPushButton::clicked, this, &TfrmIntro::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmIntro::btnCancelClick);
    // The filter lets Enter and Esc be handled before the line edits see them.
    Edit1->installEventFilter(this);
    Edit2->installEventFilter(this);

    // FormCreate must come last: it uses every widget made above.
    FormCreate();
}

void TfrmIntro::FormCreate()
{
    // With SecureMode 0 no login is asked: the window starts logged in, and Label3 shows in place
    // of the login controls.
    LoggedIn = SecureMode == 0;
    Cancelled = false;
    ShowLoginControls(!LoggedIn);
    Label4->setText(LegalNameOrEmpty());
    Image1->setPixmap(LoadSplashPicture(Image1->size()));
    MakeBold(Label1, true);
    MakeBold(Label2, true);
    // The status text sits on the picture's dark band, as the login captions do.
    MakeBold(Label3, true);
    MakeBold(Label4, false);
    Label4->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The window is centred in the primary screen's available area; without a screen it stays
    // where it is.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TfrmIntro::ShowLoginControls(bool visible)
{
    for (QWidget *control :
         {static_cast<QWidget *>(Label1), static_cast<QWidget *>(Label2), static_cast<QWidget *>(Edit1),
          static_cast<QWidget *>(Edit2), static_cast<QWidget *>(btnOk), static_cast<QWidget *>(btnCancel)})
        control->setVisible(visible);
    // The status text and the login controls never show together.
    Label3->setVisible(!visible);
}

// Each check leaves the focus on the box at fault. After a failed login the user ID is selected
// for retyping, and the password is left as typed.
void TfrmIntro::btnOkClick()
{
    if (Edit1->text().isEmpty()) {
        TDialogs::ShowMessage(QStringLiteral("사용자ID를 입력하세요."));
        Edit1->setFocus();
        return;
    }
    if (Edit2->text().isEmpty()) {
        TDialogs::ShowMessage(QStringLiteral("암호를 입력하세요."));
        Edit2->setFocus();
        return;
    }
    if (!LoginUser(Edit1->text(), Edit2->text())) {
        TDialogs::ShowMessage(QStringLiteral("사용자ID와 암호가 일치하지 않습니다."));
        Edit1->setFocus();
        Edit1->selectAll();
        return;
    }
    LoggedIn = true;
    // The window stays up, now showing Label3 for the start's progress texts.
    ShowLoginControls(false);
    emit Finished();
}

void TfrmIntro::btnCancelClick()
{
    Cancelled = true;
    emit Finished();
}

void TfrmIntro::reject()
{
    // After a login or cancel this does nothing, so Esc cannot close the window; it stays until
    // CloseIntro.
    if (!LoggedIn && !Cancelled)
        btnCancel->click();
}

void TfrmIntro::closeEvent(QCloseEvent *event)
{
    // A login window closed by the window manager must not leave the start waiting for ever.
    // QDialog's own handling would go through reject() and refuse to close.
    if (!LoggedIn && !Cancelled)
        btnCancelClick();
    event->accept();
}

bool TfrmIntro::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        // Only key presses in the two edit boxes are taken; EditKeyDown's result decides whether
        // the box still sees the key.
        if (watched == Edit1 || watched == Edit2)
            return EditKeyDown(watched, static_cast<const QKeyEvent &>(*event));
    }
    return QDialog::eventFilter(watched, event);
}

bool TfrmIntro::EditKeyDown(const QObject *edit, const QKeyEvent &key)
{
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // From the password the next stop is "확인", which shows no focus on the picture: a second Enter
        // would be needed there with nothing seen to happen after the first. Enter there logs in at once.
        if (edit == Edit2)
            btnOk->click();
        else
            focusNextChild();
        return true;
    case Qt::Key_Escape:
        btnCancel->click();
        return true;
    default:
        // Every other key goes on to the edit box.
        return false;
    }
}

bool RunLogin()
{
    // A window left from an earlier login is closed before the new one replaces frmIntro.
    CloseIntro();
    frmIntro = new TfrmIntro; // deletes itself when closed
    // In a company switch the main window is up: nothing there may start another switch meanwhile.
    frmIntro->setWindowModality(Qt::ApplicationModal);
    frmIntro->show();
    // The only window at start: it takes the keyboard for the user ID.
    frmIntro->raise();
    frmIntro->activateWindow();
    // Lets the window be drawn first; the state is checked afterwards, since events handled here
    // may already have finished or deleted it.
    QCoreApplication::processEvents();
    if (frmIntro && !frmIntro->LoggedIn && !frmIntro->Cancelled) {
        QEventLoop wait;
        QObject::connect(frmIntro, &TfrmIntro::Finished, &wait, &QEventLoop::quit);
        // Quitting on destroyed keeps a window deleted without Finished from leaving the wait
        // running for ever.
        QObject::connect(frmIntro, &QObject::destroyed, &wait, &QEventLoop::quit);
        wait.exec();
    }
    // A deleted window counts as not logged in.
    return frmIntro && frmIntro->LoggedIn;
}

void ShowIntroStatus(const QString &text)
{
    if (!frmIntro)
        return;
    frmIntro->Label3->setText(text);
    // Processing events lets the new text be drawn while the start keeps the main thread busy.
    QCoreApplication::processEvents();
}

void CloseIntro()
{
    if (frmIntro)
        frmIntro->close();
}
