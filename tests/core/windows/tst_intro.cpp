/*
 * Tests the intro window in both of its modes, and the about window. With secure mode off, the
 * intro window shows only the picture, the company name and a status line, and it counts as logged
 * in without input. With secure mode on, it shows the login controls and enforces the login rules,
 * the keyboard paths and the ways of cancelling. SetUpCompany prepares the company record, the
 * mode option and one user before each case. RunLogin does not return while the window is waiting,
 * so TWhenLoginShown acts on the window from inside that wait.
 */
#include "TestSupport.h"
#include "data/Dbacc.h"
#include "services/Common.h"
#include "services/Permission.h"
#include "windows/About.h"
#include "windows/Intro.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include <memory>

namespace {

// Replaces the company name and the UseSecureMode option, then adds the admin user "kim" with
// password "pw1". ReadSecureMode comes last so that the window reads the new mode.
void SetUpCompany(const QString &legalName, int secureMode)
{
    ExecQuery(QStringLiteral("delete from userinfo"));
    ExecQuery(QStringLiteral("insert into userinfo (legalname) values ('%1')").arg(legalName));
    ExecQuery(QStringLiteral("delete from [option] where name = 'UseSecureMode'"));
    ExecQuery(
        QStringLiteral("insert into [option] (name, valuei) values ('UseSecureMode', %1)").arg(secureMode));
    TSQLStatement st;
    st.AddLine(
        QStringLiteral("insert into chmod (empid, userid, passwd, admin) values (1, 'kim', :pw:, 'Y')"));
    // The password is stored as its QuickPasswordHash, put in through the :pw: placeholder.
    st.SetString(QStringLiteral(":pw:"), QuickPasswordHash(QStringLiteral("pw1")));
    ExecQuery(st.GetText());
    ReadSecureMode();
}

// The six controls that only the secure-mode login shows.
QList<QWidget *> LoginControls(const TfrmIntro &form)
{
    return {form.Label1, form.Label2, form.Edit1, form.Edit2, form.btnOk, form.btnCancel};
}

// Runs the action once the login window is up.
class TWhenLoginShown
{
public:
    // The timer checks the global frmIntro every 5 ms until the window exists and is visible. It
    // stops before calling the action, so the action runs only once.
    explicit TWhenLoginShown(std::function<void(TfrmIntro &)> action)
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this, action] {
            if (!frmIntro || !frmIntro->isVisible())
                return;
            m_timer.stop();
            action(*frmIntro);
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
};

// Shows the window and waits until it has the keyboard, as the user would see it.
bool ShowActive(QWidget &window)
{
    window.show();
    window.activateWindow();
    // False if the window has not become active within HangGuardMs.
    return QTest::qWaitForWindowActive(&window, HangGuardMs);
}

} // namespace

class TestIntro : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TTestCompany> m_company;

private slots:
    // Each test gets a fresh TTestCompany. Cleanup first closes the intro window and waits until
    // frmIntro is null, and only then drops the company.
    void init() { m_company = std::make_unique<TTestCompany>(); }
    void cleanup()
    {
        CloseIntro();
        QTRY_VERIFY_WITH_TIMEOUT(!frmIntro, HangGuardMs);
        m_company.reset();
    }

    void secureModeOffShowsOnlyPictureCompanyAndStatus()
    {
        SetUpCompany(QStringLiteral("(주)한빛상사"), 0);
        TScriptedResponder responder;
        QVERIFY(RunLogin());
        // No message box was asked for during a secure-mode-off start.
        QVERIFY(responder.Asked.isEmpty());
        QVERIFY(frmIntro);
        const TfrmIntro &form = *frmIntro;
        QCOMPARE(form.windowTitle(), QStringLiteral("안녕하세요. Larkmoor 입니다."));
        QCOMPARE(form.size(), QSize(451, 325));
        QVERIFY(form.windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(form.LoggedIn);
        for (QWidget *control : LoginControls(form))
            QVERIFY2(!control->isVisible(), qPrintable(control->objectName()));
        QVERIFY(form.Label3->isVisible());
        QCOMPARE(form.Label4->text(), QStringLiteral("(주)한빛상사"));
        QVERIFY(form.Label4->alignment().testFlag(Qt::AlignRight));
        QCOMPARE(form.Label4->geometry(), QRect(236, 46, 181, 16));
        QVERIFY(form.Label4->font().bold());

        ShowIntroStatus(QStringLiteral("설치된 프로그램 확인 중..."));
        QCOMPARE(form.Label3->text(), QStringLiteral("설치된 프로그램 확인 중..."));
    }

    // Each row gives the user ID, the password, the expected message and the objectName of the
    // widget that should end up with focus. An empty message means the login succeeds. The rows
    // show the user ID matched regardless of case (KIM finds kim), while the password must match
    // in case (PW1 fails).
    void loginRules_data()
    {
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no user ID") << ""
                                    << "pw1"
                                    << "사용자ID를 입력하세요."
                                    << "Edit1";
        QTest::newRow("no password") << "kim"
                                     << ""
                                     << "암호를 입력하세요."
                                     << "Edit2";
        QTest::newRow("wrong password") << "kim"
                                        << "pw2"
                                        << "사용자ID와 암호가 일치하지 않습니다."
                                        << "Edit1";
        QTest::newRow("password in other case") << "kim"
                                                << "PW1"
                                                << "사용자ID와 암호가 일치하지 않습니다."
                                                << "Edit1";
        QTest::newRow("unknown user") << "lee"
                                      << "pw1"
                                      << "사용자ID와 암호가 일치하지 않습니다."
                                      << "Edit1";
        QTest::newRow("right, user ID in capitals") << "KIM"
                                                    << "pw1"
                                                    << ""
                                                    << "";
    }
    void loginRules()
    {
        QFETCH(QString, userId);
        QFETCH(QString, password);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        SetUpCompany(QStringLiteral("Alpha"), 1);
        TfrmIntro form;
        QVERIFY(!form.LoggedIn);
        for (QWidget *control : LoginControls(form))
            QVERIFY(control->isVisibleTo(&form));
        QVERIFY(!form.Label3->isVisibleTo(&form));
        QCOMPARE(form.Edit2->echoMode(), QLineEdit::Password);
        QVERIFY(ShowActive(form));
        QSignalSpy finished(&form, &TfrmIntro::Finished);
        form.Edit1->setText(userId);
        form.Edit2->setText(password);
        form.btnOk->setFocus();
        // Created just before the click, so it captures only the message box from the login
        // attempt.
        TScriptedResponder responder;

        form.btnOk->click();
        if (message.isEmpty()) {
            QVERIFY(responder.Asked.isEmpty());
            QVERIFY(form.LoggedIn);
            QCOMPARE(finished.size(), 1);
            for (QWidget *control : LoginControls(form))
                QVERIFY(!control->isVisible());
            QVERIFY(form.Label3->isVisible());
            // A successful login fills PermissionList.
            QVERIFY(!PermissionList.isEmpty());
            return;
        }
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked[0].text, message);
        QCOMPARE(responder.Asked[0].icon, TDialogs::NoIcon);
        QVERIFY(!form.LoggedIn);
        QCOMPARE(finished.size(), 0);
        // After a failure, focus returns to the named field. For Edit1 with an ID typed, the whole
        // ID is selected so it can be typed over.
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        if (focus == QLatin1String("Edit1") && !userId.isEmpty())
            QCOMPARE(form.Edit1->selectedText(), userId);
    }

    // Enter in the user ID moves on to the password; Enter in the password logs in at once.
    void enterMovesOnAndLogsIn()
    {
        SetUpCompany(QStringLiteral("Alpha"), 1);
        TScriptedResponder responder;
        // Runs inside RunLogin's wait and types as a user would.
        TWhenLoginShown typeIn([](TfrmIntro &form) {
            QVERIFY(ShowActive(form));
            QCOMPARE(QApplication::focusWidget(), form.Edit1);
            QTest::keyClicks(form.Edit1, QStringLiteral("kim"));
            QTest::keyClick(form.Edit1, Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), form.Edit2);
            QTest::keyClicks(form.Edit2, QStringLiteral("pw1"));
            QTest::keyClick(form.Edit2, Qt::Key_Enter);
            // Not logged in by then, the start must not go on waiting.
            if (!form.LoggedIn)
                form.btnCancel->click();
        });
        QVERIFY(RunLogin());
        QVERIFY(responder.Asked.isEmpty());
        QVERIFY(frmIntro->LoggedIn);
        QVERIFY(!frmIntro->Cancelled);
    }

    // Tab on from the password to "확인" and Enter there logs in too.
    void enterOnOkLogsIn()
    {
        SetUpCompany(QStringLiteral("Alpha"), 1);
        TScriptedResponder responder;
        TWhenLoginShown typeIn([](TfrmIntro &form) {
            QVERIFY(ShowActive(form));
            QTest::keyClicks(form.Edit1, QStringLiteral("kim"));
            // The tab order runs from Edit1 to Edit2 to btnOk.
            QTest::keyClick(form.Edit1, Qt::Key_Tab);
            QTest::keyClicks(form.Edit2, QStringLiteral("pw1"));
            QTest::keyClick(form.Edit2, Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), form.btnOk);
            QTest::keyClick(form.btnOk, Qt::Key_Return);
        });
        QVERIFY(RunLogin());
        QVERIFY(responder.Asked.isEmpty());
        QVERIFY(frmIntro->LoggedIn);
    }

    void escapeOrClosingCancels_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Esc in the user ID") << "Edit1";
        QTest::newRow("Esc in the password") << "Edit2";
        QTest::newRow("cancel button") << "btnCancel";
        QTest::newRow("window closed") << "close";
    }
    void escapeOrClosingCancels()
    {
        QFETCH(QString, how);
        SetUpCompany(QStringLiteral("Alpha"), 1);
        // For the Esc rows, the line edit is found by its objectName.
        TWhenLoginShown cancel([how](TfrmIntro &form) {
            if (how == QLatin1String("close"))
                form.close();
            else if (how == QLatin1String("btnCancel"))
                form.btnCancel->click();
            else
                QTest::keyClick(form.findChild<QLineEdit *>(how), Qt::Key_Escape);
        });
        // Every way of cancelling makes RunLogin return false and grants no permissions.
        QVERIFY(!RunLogin());
        QVERIFY(PermissionList.isEmpty());
        // Closing the window destroys it and clears frmIntro. The other three ways leave it in
        // place with Cancelled set.
        if (how == QLatin1String("close")) {
            QTRY_VERIFY_WITH_TIMEOUT(!frmIntro, HangGuardMs);
        } else {
            QVERIFY(frmIntro); // stays until the start closes it
            QVERIFY(frmIntro->Cancelled);
        }
    }

    void aboutWindow()
    {
        SetUpCompany(QStringLiteral("(주)한빛상사"), 0);
        // Turns null once the about window deletes itself.
        QPointer<Tfrmabout> shown;
        TScriptedResponder responder;
        // ShowAbout is modal, so the checks are queued on a zero timer that runs inside its event
        // loop and finds the window as the active modal widget.
        QTimer::singleShot(0, this, [&shown] {
            shown = qobject_cast<Tfrmabout *>(QApplication::activeModalWidget());
            QVERIFY(shown);
            QCOMPARE(shown->windowTitle(), QStringLiteral("Quillbrook 정보"));
            QCOMPARE(shown->size(), QSize(451, 325));
            // The product name, two spaces, then FileVersionText.
            QCOMPARE(shown->lblVersion->text(), QStringLiteral("Quillbrook  %1").arg(FileVersionText()));
            QCOMPARE(shown->Label2->text(), QStringLiteral("제품 버전:"));
            QCOMPARE(shown->Label4->text(), QStringLiteral("(주)한빛상사"));
            QVERIFY(shown->Label4->alignment().testFlag(Qt::AlignRight));
            QCOMPARE(shown->btnCheckUpdate->text(), QStringLiteral("▶ 업그레이드 페이지로 가기"));
            QVERIFY(shown->btnCheckUpdate->isFlat());
            QVERIFY(shown->btnCheckUpdate->isVisible());
            shown->close();
        });
        ShowAbout(nullptr);
        QVERIFY(responder.Asked.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!shown, HangGuardMs); // it freed itself
    }

    void splashPictureMissingGivesNoPicture()
    {
        // The tests run beside no Quillbrook.bmp: the windows open without the picture.
        QVERIFY(LoadSplashPicture(QSize(451, 325)).isNull());
        SetUpCompany(QStringLiteral("Alpha"), 0);
        TfrmIntro form;
        // The intro window opens all the same, with an empty picture, and with secure mode off it
        // counts as logged in.
        QVERIFY(form.Image1->pixmap().isNull());
        QVERIFY(form.LoggedIn);
    }
};

QB_TEST_MAIN(TestIntro)
#include "tst_intro.moc"
