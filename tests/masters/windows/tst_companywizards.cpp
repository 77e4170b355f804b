/*
 * Tests drive the new-company, reset and close wizards page by page, checking headings, button
 * states, summaries, log lines and the company left open afterwards. init and cleanup give each
 * test a shown main window, no open company and an empty saved company list. TCompany builds a
 * company folder with books, and OpenCompany opens it the way start-up does. Wizards reached
 * through OpenFunction are modal, so TModalDriver clicks through them from a timer while
 * OpenFunction waits. Failure cases keep a second SQLite connection on the file or fill the disk,
 * then check that the earlier company is open again with its books.
 */
#include "Fixtures.h"
#include "MountNamespace.h"
#include "TestSupport.h"
#include "base/Preference.h"
#include "data/Dbacc.h"
#include "masters/services/CompanyDataFile.h"
#include "masters/services/MastersOpeners.h"
#include "masters/windows/CloseWizard.h"
#include "masters/windows/CompanyWizard.h"
#include "masters/windows/ResetWizard.h"
#include "services/Common.h"
#include "services/CompanyDatabase.h"
#include "services/FunctionOpeners.h"
#include "services/Permission.h"
#include "windows/CompanySwitch.h"
#include "windows/Intro.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryFile>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

// A company folder with its legal name and some books; the shared connection is closed again.
class TCompany
{
public:
    // Members are built before the body runs, so m_company exists first and the statements run on
    // the connection open at that point. The two partners give the busipart count of 2 that later
    // tests expect, and the single voucher gives transactlog a count of 1.
    explicit TCompany(const QString &legalName)
    {
        TSQLStatement st;
        st.AddLine(QStringLiteral("insert into userinfo (legalname) values (:name:)"));
        st.SetString(QStringLiteral(":name:"), legalName);
        ExecQuery(st.GetText());
        // Only the first partner's id is kept, because the voucher below refers to it.
        const int partner = Fixture::AddPartner(QStringLiteral("P1"), QStringLiteral("거래처"));
        Fixture::AddPartner(QStringLiteral("P2"), QStringLiteral("거래처2"));
        Fixture::AddVoucher(10, QStringLiteral("2024-03-01"), partner, Currency(100));
        // Closing here lets each test choose how to open the file: OpenCompany for the normal
        // path, or OpenDbConnection for raw edits first.
        CloseDbConnection();
    }
    QString Folder() const { return m_company.Folder(); }
    QString DatabaseFile() const { return m_company.DatabaseFile(); }

private:
    // Folder and DatabaseFile hand out this object's paths, so it is the company the tests open.
    TTestCompany m_company;
};

// Opens the company as the start-up does (no secure mode).
void OpenCompany(const QString &folder)
{
    // QVERIFY returns only from this helper on failure. The test is marked failed but the caller's
    // next line still runs. The argument list reads like a command line: the program name, then
    // database= followed by the folder.
    QVERIFY(OpenCompanyDatabase({QStringLiteral("quillbrook"), QStringLiteral("database=") + folder}));
    ReadSecureMode();
    LoadCompanyData();
}

// The last element is the newest line. An empty log yields a list holding one empty string, so
// last() is safe to call.
QStringList LogLines(const TWizardFrame &wizard)
{
    return wizard.eLog->toPlainText().split(QLatin1Char('\n'));
}

// The buttons as enabled: previous, next, cancel.
QString Buttons(const TWizardFrame &wizard)
{
    // One character per button in the order previous, next, cancel. For example, with only Next
    // and Cancel enabled the result is "-NC".
    return QStringLiteral("%1%2%3")
        .arg(wizard.btnPrev->isEnabled() ? 'P' : '-')
        .arg(wizard.btnNext->isEnabled() ? 'N' : '-')
        .arg(wizard.btnCancel->isEnabled() ? 'C' : '-');
}

// Runs the action on the modal window of the type as soon as the opener shows it.
template<typename T> class TModalDriver
{
public:
    // OpenFunction does not return while the modal window is up, but timer events still reach this
    // object inside the modal loop. Polling every 10 ms therefore finds the window. The lambda
    // captures this, so the driver must be declared before the OpenFunction call and outlive it.
    explicit TModalDriver(std::function<void(T *)> action)
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this, action] {
            // The result is null when no modal widget is up or when it has another type, such as a
            // message box; polling then simply continues.
            auto *window = qobject_cast<T *>(QApplication::activeModalWidget());
            if (!window)
                return;
            // The timer stops before the action runs, so the action runs once even if it spins its
            // own event loops.
            m_timer.stop();
            Ran = true;
            action(window);
            // A step that did not go as planned must fail the test, not leave it waiting on the window.
            if (window->isVisible())
                window->done(QDialog::Rejected);
        });
        m_timer.start();
    }
    // Ran stays false if the expected window never became the active modal widget. This lets the
    // test tell "never shown" apart from "shown but wrong".
    bool Ran = false;

private:
    // The timer belongs to the driver, so destroying the driver stops the polling.
    QTimer m_timer;
};

// The wizards copy the template beside the program, as the build puts it beside quillbrook.
void PlaceTemplateBesideProgram()
{
    const QString placed =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("default.dat"));
    // QB_TEMPLATE_FILE is a path string fixed at build time.
    QFile source(QStringLiteral(QB_TEMPLATE_FILE));
    QVERIFY(source.open(QIODevice::ReadOnly));
    // Another test may place it at the same time: copy aside, then replace it in one step.
    QTemporaryFile part(placed + QStringLiteral(".XXXXXX"));
    QVERIFY(part.open());
    // Comparing the bytes written with the source size catches a short write before the copy is
    // moved into place.
    QVERIFY(part.write(source.readAll()) == source.size());
    part.close();
    QVERIFY(std::rename(QFile::encodeName(part.fileName()).constData(),
                        QFile::encodeName(placed).constData()) == 0);
    // Auto-remove is turned off only after a successful rename. If an earlier QVERIFY returns, the
    // partial copy is still removed by the destructor.
    part.setAutoRemove(false);
}

int CountIn(const QString &table)
{
    // The name is pasted into the SQL text, so only the fixed table names used in this file are
    // passed in.
    return QueryInteger(QStringLiteral("select count(*) from [%1]").arg(table));
}

} // namespace

class TestCompanyWizards : public QObject
{
    Q_OBJECT

private:
    // Registered through SetMainWindow. Its title is checked to follow the company the wizard
    // opens.
    QWidget *m_main = nullptr;

private slots:
    void initTestCase()
    {
        // Runs once, before any test, so every OpenFunction call below finds the template and the
        // masters openers.
        PlaceTemplateBesideProgram();
        RegisterMastersOpeners();
    }
    void init();
    void cleanup();

    void companyWizardPagesAndRun();
    void companyWizardRefusesTheOpenFolder();
    void newCompanyIsOpenedAndRegistered();
    void cancelAfterFailedRunReopensTheCompany();
    void resetWizardPagesAndRun();
    void resetStoppedByAnotherProgramReopensTheCompany();
    void resetWithoutRoomToVacuumSaysTheDeletedBooksStay();
    void closeWizardPagesAndRun();
    void failedCloseReopensTheCompanyAsItWas();
};

// Runs before each test. The company list is cleared and saved empty, so the registration test can
// expect exactly one saved entry. The "Old Co" title lets that test see the title change.
void TestCompanyWizards::init()
{
    CloseIntro();
    CloseDbConnection();
    DataFolder.clear();
    CompanyList.clear();
    SaveCompanyList();
    m_main = new QWidget;
    m_main->setWindowTitle(QStringLiteral("Quillbrook - Old Co"));
    m_main->show();
    SetMainWindow(m_main);
}

void TestCompanyWizards::cleanup()
{
    // The main window is unregistered before it is deleted, so nothing keeps a pointer to the
    // deleted widget.
    SetMainWindow(nullptr);
    delete m_main;
    m_main = nullptr;
    CloseDbConnection();
}

// The wizard is shown without OpenFunction here, so the test drives it directly instead of through
// a timer. The target name has an apostrophe to carry that character through the path and the
// summary.
void TestCompanyWizards::companyWizardPagesAndRun()
{
    TCompany old(QStringLiteral("Old Co"));
    OpenCompany(old.Folder());
    QTemporaryDir root;
    const QString target = QDir(root.path()).filePath(QStringLiteral("O'Neil"));
    TScriptedResponder responder;

    TfrmCompanyWizard wizard;
    wizard.show();
    QCOMPARE(wizard.windowTitle(), QStringLiteral("새 사업장 마법사"));
    QCOMPARE(wizard.lblHeading->text(), QStringLiteral("사업장 이름"));
    QCOMPARE(Buttons(wizard), QStringLiteral("--C"));
    QVERIFY(wizard.btnNext->isDefault());
    // A name of only spaces must leave Next disabled, just like an empty one.
    QTest::keyClicks(wizard.eCompanyName, QStringLiteral("  "));
    QCOMPARE(Buttons(wizard), QStringLiteral("--C"));
    wizard.eCompanyName->setText(QStringLiteral("O'Neil"));
    QCOMPARE(Buttons(wizard), QStringLiteral("-NC"));

    wizard.btnNext->click();
    QCOMPARE(wizard.lblHeading->text(), QStringLiteral("사업장 데이터 위치"));
    QCOMPARE(Buttons(wizard), QStringLiteral("P-C"));
    wizard.eTargetDir->setText(target);
    QCOMPARE(Buttons(wizard), QStringLiteral("PNC"));
    wizard.btnNext->click();
    QCOMPARE(wizard.lblHeading->text(), QStringLiteral("기초자료 가져오기"));
    QCOMPARE(Buttons(wizard), QStringLiteral("PNC"));
    // The import page is left empty, so the summary reports no import.
    wizard.btnNext->click();
    QCOMPARE(wizard.lblSummary->text(), QStringLiteral("사업장이름: O'Neil\n사업장 저장 위치: ") + target +
                                            QStringLiteral("\n기초자료 가져오기: 안함"));
    // Up to the summary the old company stays open; leaving the summary is what runs the creation
    // and closes it.
    QVERIFY(CompanyIsOpen());

    // Entering the run page does the work. Afterwards only Next is enabled ("-N-"), so the run can
    // be neither cancelled nor redone.
    wizard.btnNext->click();
    QCOMPARE(wizard.lblHeading->text(), QStringLiteral("사업장 생성"));
    QCOMPARE(LogLines(wizard).last(), QStringLiteral("작업을 완료 하였습니다."));
    QCOMPARE(Buttons(wizard), QStringLiteral("-N-"));
    QVERIFY(responder.Asked.isEmpty());
    QVERIFY(!CompanyIsOpen());
    QVERIFY(IsValidDataFolder(target));
    // Kept to prove that going back to the run page leaves the log unchanged.
    const QString log = wizard.eLog->toPlainText();

    wizard.btnNext->click();
    QCOMPARE(wizard.lblHeading->text(), QStringLiteral("사업장 생성 완료"));
    QCOMPARE(wizard.btnNext->text(), QStringLiteral("마침 >"));
    QCOMPARE(Buttons(wizard), QStringLiteral("PN-"));
    QVERIFY(wizard.eConnectNow->isChecked());
    QVERIFY(wizard.eAddToFavorite->isChecked());
    // Back on the run page the company is not made a second time.
    wizard.btnPrev->click();
    QCOMPARE(wizard.eLog->toPlainText(), log);
    QVERIFY(responder.Asked.isEmpty());
    QCOMPARE(Buttons(wizard), QStringLiteral("-N-"));
    wizard.btnNext->click();
    // The first click reaches the finished page; the second finishes with Accepted and leaves the
    // chosen values readable.
    wizard.btnNext->click();
    QCOMPARE(wizard.result(), int(QDialog::Accepted));
    QCOMPARE(wizard.TargetFolder(), target);
    QCOMPARE(wizard.CompanyName(), QStringLiteral("O'Neil"));
    QCOMPARE(wizard.DatabaseKey().size(), 32);
}

void TestCompanyWizards::companyWizardRefusesTheOpenFolder()
{
    TCompany old(QStringLiteral("Old Co"));
    OpenCompany(old.Folder());
    TScriptedResponder responder;
    TfrmCompanyWizard wizard;
    wizard.eCompanyName->setText(QStringLiteral("New"));
    // The target is the folder of the company that is currently open.
    wizard.eTargetDir->setText(old.Folder());
    // Four clicks move from name to location, import, summary and the run page, where the refusal
    // happens.
    for (int i = 0; i < 4; ++i)
        wizard.btnNext->click();
    QCOMPARE(responder.Asked.size(), 1);
    QCOMPARE(responder.Asked[0].caption, QStringLiteral("새 사업장 마법사"));
    QCOMPARE(responder.Asked[0].icon, TDialogs::Warning);
    QCOMPARE(LogLines(wizard), QStringList{QStringLiteral("작업 취소")});
    // "P-C" leaves only going back or cancelling open after the refusal.
    QCOMPARE(Buttons(wizard), QStringLiteral("P-C"));
    // Nothing was given up: the company stays open with its books.
    QVERIFY(CompanyIsOpen());
    QCOMPARE(CountIn(QStringLiteral("transactlog")), 1);
}

void TestCompanyWizards::newCompanyIsOpenedAndRegistered()
{
    TCompany old(QStringLiteral("Old Co"));
    OpenCompany(old.Folder());
    QTemporaryDir root;
    // The folder is spelled without the apostrophe that the name has, so DataFolder and the legal
    // name are checked independently.
    const QString target = QDir(root.path()).filePath(QStringLiteral("ONeil"));
    TScriptedResponder responder;
    QString key;
    TModalDriver<TfrmCompanyWizard> driver([&](TfrmCompanyWizard *wizard) {
        wizard->eCompanyName->setText(QStringLiteral("O'Neil"));
        wizard->btnNext->click();
        wizard->eTargetDir->setText(target);
        wizard->btnNext->click();
        wizard->eImportDir->setText(old.Folder());
        // Three clicks go from import to summary, then to the run page, then to the finished page,
        // where the key is read before the last click.
        for (int i = 0; i < 3; ++i)
            wizard->btnNext->click();
        key = wizard->DatabaseKey();
        wizard->btnNext->click();
    });

    // The call blocks while the wizard is modal; the driver works it from its timer meanwhile.
    QVERIFY(OpenFunction(970101));
    QVERIFY(driver.Ran);
    // value(0) gives a default request when the list is empty, so the failure text never indexes
    // out of range.
    QVERIFY2(responder.Asked.isEmpty(), qPrintable(responder.Asked.value(0).text));
    QCOMPARE(DataFolder, target);
    QCOMPARE(CompanyLegalName, QStringLiteral("O'Neil"));
    QCOMPARE(m_main->windowTitle(), QStringLiteral("Quillbrook - O'Neil"));
    QVERIFY(CompanyIsOpen());
    // Two partners imported from the old company, but no vouchers, so the import carries partners
    // only.
    QCOMPARE(CountIn(QStringLiteral("busipart")), 2);
    QCOMPARE(CountIn(QStringLiteral("transactlog")), 0);
    // Reloading rereads the saved list, so the checks cover what was stored, not only what is in
    // memory.
    LoadCompanyList();
    QCOMPARE(CompanyList.size(), 1);
    QCOMPARE(CompanyList[0].Name, QStringLiteral("O'Neil"));
    QCOMPARE(CompanyList[0].Path, target);
    QCOMPARE(CompanyList[0].Key, key);
}

void TestCompanyWizards::cancelAfterFailedRunReopensTheCompany()
{
    TCompany old(QStringLiteral("Old Co"));
    // The second company is built only after the first closed its connection.
    TCompany broken(QStringLiteral("Broken Co"));
    OpenDbConnection(broken.DatabaseFile());
    // The employee table is replaced by a one-column table with a row, so importing from this
    // folder fails during the run.
    ExecQuery(QStringLiteral("drop table employee"));
    ExecQuery(QStringLiteral("create table employee (pkid text)"));
    ExecQuery(QStringLiteral("insert into employee values ('x')"));
    CloseDbConnection();
    OpenCompany(old.Folder());
    QTemporaryDir root;
    TScriptedResponder responder;
    QString buttons;
    TModalDriver<TfrmCompanyWizard> driver([&](TfrmCompanyWizard *wizard) {
        wizard->eCompanyName->setText(QStringLiteral("New"));
        wizard->btnNext->click();
        wizard->eTargetDir->setText(QDir(root.path()).filePath(QStringLiteral("New")));
        wizard->btnNext->click();
        wizard->eImportDir->setText(broken.Folder());
        for (int i = 0; i < 3; ++i)
            wizard->btnNext->click();
        // Read after the failed run: Next is off, and Previous and Cancel are on.
        buttons = Buttons(*wizard);
        wizard->btnCancel->click();
    });

    QVERIFY(OpenFunction(970101));
    QVERIFY(driver.Ran);
    QCOMPARE(buttons, QStringLiteral("P-C"));
    QCOMPARE(responder.Asked.size(), 1);
    QCOMPARE(responder.Asked[0].icon, TDialogs::Critical);
    // The failed run leaves no database file in the new folder.
    QVERIFY(!QFileInfo::exists(QDir(root.path()).filePath(QStringLiteral("New/default.mdb"))));
    QVERIFY(CompanyIsOpen());
    // Cancelling reopens the company that was open before, with its folder, name and voucher.
    QCOMPARE(DataFolder, old.Folder());
    QCOMPARE(CompanyLegalName, QStringLiteral("Old Co"));
    QCOMPARE(CountIn(QStringLiteral("transactlog")), 1);
}

void TestCompanyWizards::resetWizardPagesAndRun()
{
    TCompany company(QStringLiteral("Reset Co"));
    OpenCompany(company.Folder());
    TScriptedResponder responder;
    QStringList seen;
    // Results are gathered into seen and compared after OpenFunction returns. A QCOMPARE inside
    // the lambda would return only from the lambda, and the driver would then reject the window.
    TModalDriver<TfrmResetWizard> driver([&](TfrmResetWizard *wizard) {
        seen << wizard->windowTitle() << wizard->lblHeading->text() << Buttons(*wizard);
        wizard->btnNext->click();
        seen << wizard->lblHeading->text() << Buttons(*wizard);
        // Choosing what to delete is what enables Next: "P-C" becomes "PNC".
        wizard->eDeleteTrsOnly->click();
        seen << Buttons(*wizard);
        wizard->btnNext->click();
        seen << wizard->lblSummary->text();
        wizard->btnNext->click();
        seen << wizard->lblHeading->text() << Buttons(*wizard) << LogLines(*wizard).last();
        wizard->btnNext->click();
        seen << wizard->lblHeading->text() << wizard->btnNext->text() << Buttons(*wizard);
        wizard->btnNext->click();
    });

    QVERIFY(OpenFunction(970103));
    QVERIFY(driver.Ran);
    // The order matches the pushes above: three entries for the start page, two for the choice
    // page, one after choosing, the summary, three for the run page and three for the finished
    // page.
    const QStringList expected = {
        QStringLiteral("사업장 자료삭제 마법사"),
        QStringLiteral("시작"),
        QStringLiteral("-NC"),
        QStringLiteral("삭제할 항목"),
        QStringLiteral("P-C"),
        QStringLiteral("PNC"),
        QStringLiteral("삭제할 자료: 거래 자료만 삭제\n"),
        QStringLiteral("자료삭제 중"),
        QStringLiteral("-N-"),
        QStringLiteral("작업을 완료 하였습니다."),
        QStringLiteral("자료 삭제 완료"),
        QStringLiteral("마침 >"),
        QStringLiteral("PN-"),
    };
    QCOMPARE(seen, expected);
    QVERIFY(responder.Asked.isEmpty());
    // The company is open again, without its vouchers and with its partners.
    QVERIFY(CompanyIsOpen());
    QCOMPARE(DataFolder, company.Folder());
    QCOMPARE(CountIn(QStringLiteral("transactlog")), 0);
    QCOMPARE(CountIn(QStringLiteral("busipart")), 2);
}

void TestCompanyWizards::resetStoppedByAnotherProgramReopensTheCompany()
{
    TCompany company(QStringLiteral("Reset Co"));
    OpenCompany(company.Folder());
    TScriptedResponder responder;
    // A second connection named "other" on the same file stands for another program holding it
    // open.
    QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
    other.setDatabaseName(company.DatabaseFile());
    QVERIFY(other.open());
    {
        // A query is run so the second connection has actually used the file, not just been
        // opened. The braces end the query before the connection is closed.
        QSqlQuery query(other);
        QVERIFY(query.exec(QStringLiteral("select count(*) from busipart")));
    }
    QString buttons;
    QStringList log;
    TModalDriver<TfrmResetWizard> driver([&](TfrmResetWizard *wizard) {
        wizard->btnNext->click();
        wizard->eDeleteAll->click();
        wizard->btnNext->click();
        QCOMPARE(wizard->lblSummary->text(), QStringLiteral("삭제할 자료: 모든 삭제\n"));
        wizard->btnNext->click();
        buttons = Buttons(*wizard);
        log = LogLines(*wizard);
        wizard->btnCancel->click();
    });

    QVERIFY(OpenFunction(970103));
    // The handle is reset before removeDatabase, because Qt's removeDatabase expects no
    // QSqlDatabase object still using the connection.
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    QVERIFY(driver.Ran);
    QCOMPARE(buttons, QStringLiteral("P-C"));
    QCOMPARE(log.last(), QStringLiteral("작업 취소"));
    QCOMPARE(responder.Asked.size(), 1);
    // The single message has to name the other program as the reason the reset stopped.
    QVERIFY(responder.Asked[0].text.contains(QStringLiteral("다른 프로그램")));
    QVERIFY(CompanyIsOpen());
    QCOMPARE(DataFolder, company.Folder());
    QCOMPARE(CountIn(QStringLiteral("transactlog")), 1);
    QCOMPARE(CountIn(QStringLiteral("busipart")), 2);
}

// No room on the disk for the vacuum's copy: the books are reset, but the wizard says why the deleted
// books can still be read in the file instead of plain success, and so does the open after it, which
// tries again.
void TestCompanyWizards::resetWithoutRoomToVacuumSaysTheDeletedBooksStay()
{
    QB_IN_OWN_MOUNT_NAMESPACE();
    const TCompany company(QStringLiteral("Reset Co"));
    OpenDbConnection(company.DatabaseFile());
    // 3000 employees are added, and the count check at the end shows they survive a
    // transactions-only reset.
    Fixture::AddBulkyEmployees(3000, 800);
    CloseDbConnection();
    const std::unique_ptr<TTmpfs> disk =
        OntoNearlyFullDisk(company.Folder(), "size=16m,mode=0700", 1536 * 1024);
    // A null result means the nearly full disk could not be set up, and the test fails here.
    QVERIFY(disk);
    OpenCompany(company.Folder());
    TScriptedResponder responder;
    QStringList seen;
    TModalDriver<TfrmResetWizard> driver([&](TfrmResetWizard *wizard) {
        wizard->btnNext->click();
        wizard->eDeleteTrsOnly->click();
        wizard->btnNext->click();
        wizard->btnNext->click();
        // The last log line of the run page, read before moving on to the finished page.
        seen << LogLines(*wizard).last();
        wizard->btnNext->click();
        seen << wizard->lblHeading->text()
             << (wizard->lblDeletedBooksStay->isVisible() ? QStringLiteral("told")
                                                          : QStringLiteral("not told"));
        wizard->btnNext->click();
    });

    QVERIFY(OpenFunction(970103));
    QVERIFY(driver.Ran);
    QCOMPARE(seen,
             QStringList({QStringLiteral("자료를 삭제하였으나, 삭제한 자료가 아직 파일 안에 남아 있습니다."),
                          QStringLiteral("자료 삭제 완료"), QStringLiteral("told")}));
    // Two warnings are expected: one from the wizard and one from the reopen after it. Each is
    // checked for both the disk reason and the note about deleted books.
    QCOMPARE(responder.Asked.size(), 2);
    for (const TDialogRequest &told : std::as_const(responder.Asked)) {
        QCOMPARE(told.icon, TDialogs::Warning);
        QVERIFY2(told.text.contains(QStringLiteral("디스크에 빈 공간이 모자랍니다")), qPrintable(told.text));
        QVERIFY2(told.text.contains(QStringLiteral("파일을 직접 열면 읽힐 수 있습니다")),
                 qPrintable(told.text));
    }
    QVERIFY(CompanyIsOpen());
    QCOMPARE(CountIn(QStringLiteral("transactlog")), 0);
    QCOMPARE(CountIn(QStringLiteral("employee")), 3000);
}

void TestCompanyWizards::closeWizardPagesAndRun()
{
    TCompany company(QStringLiteral("Close Co"));
    OpenDbConnection(company.DatabaseFile());
    // A second voucher dated after the March close date. Its id is kept to check that it alone
    // remains.
    const int later = Fixture::AddVoucher(10, QStringLiteral("2024-04-02"), 1, Currency(700));
    CloseDbConnection();
    OpenCompany(company.Folder());
    TScriptedResponder responder;
    QStringList seen;
    TModalDriver<TfrmCloseWizard> driver([&](TfrmCloseWizard *wizard) {
        // The wizard has to preselect last month's year and month. The year list runs from 2000 to
        // the current year, and there are 12 months.
        const QDate lastMonth = QDate::currentDate().addMonths(-1);
        seen << wizard->windowTitle() << wizard->lblHeading->text() << Buttons(*wizard)
             << wizard->eCloseYear->itemText(0)
             << wizard->eCloseYear->itemText(wizard->eCloseYear->count() - 1)
             << QString::number(wizard->eCloseMonth->count());
        QCOMPARE(wizard->eCloseYear->currentText(), QString::number(lastMonth.year()));
        QCOMPARE(wizard->eCloseMonth->currentIndex() + 1, lastMonth.month());
        wizard->eCloseYear->setCurrentText(QStringLiteral("2024"));
        // Index 2 is the third month, so the close date becomes 2024-03-31, as the summary shows.
        wizard->eCloseMonth->setCurrentIndex(2);
        wizard->btnNext->click();
        seen << wizard->lblHeading->text() << Buttons(*wizard)
             << QString::number(wizard->chkCopyTrsAfterCloseDate->isChecked());
        wizard->btnNext->click();
        seen << wizard->lblSummary->text();
        wizard->btnNext->click();
        seen << wizard->lblHeading->text() << Buttons(*wizard) << LogLines(*wizard).last();
        wizard->btnNext->click();
        seen << wizard->lblHeading->text() << wizard->btnNext->text() << Buttons(*wizard)
             << wizard->lblArchive->text();
        wizard->btnNext->click();
    });

    QVERIFY(OpenFunction(970102));
    QVERIFY(driver.Ran);
    // The archive folder is named after the close month and shown with native separators. It is
    // converted back before IsValidDataFolder.
    const QString archive =
        QDir::toNativeSeparators(QDir(company.Folder()).filePath(QStringLiteral("마감(2024-03)")));
    const QStringList expected = {
        QStringLiteral("사업장 마감"),
        QStringLiteral("마감할 일자"),
        QStringLiteral("-NC"),
        QStringLiteral("2000"),
        QString::number(QDate::currentDate().year()),
        QStringLiteral("12"),
        QStringLiteral("마감일 이후의 거래"),
        QStringLiteral("PNC"),
        QStringLiteral("1"),
        QStringLiteral(
            "마감일자: 2024-03-31\n마감일 이전 거래: 이월 자료로 변환후 모두 삭제\n마감일 이후 거래: 그대로 "
            "유지\n\n마감 작업을 수행하기 전에 현재 데이터의 사본이 자동으로 생성되므로, \n이전 자료도 쉽게 "
            "확인할 수 있습니다."),
        QStringLiteral("마감 작업 중입니다."),
        QStringLiteral("-N-"),
        QStringLiteral("작업을 완료 하였습니다."),
        QStringLiteral("마감 완료"),
        QStringLiteral("마침 >"),
        QStringLiteral("PN-"),
        QStringLiteral(
            "마감 작업을 하기 전의 보관용 데이터 파일을 하위 폴더에 만들었습니다. \n이전 자료가  필요한 "
            "경우, [사업장 선택]에서 다음 폴더를 지정하여 \n언제든지 확인할 수 있습니다.\n\n보관용 데이터 "
            "폴더 : ") +
            archive,
    };
    QCOMPARE(seen, expected);
    QVERIFY2(responder.Asked.isEmpty(), qPrintable(responder.Asked.value(0).text));
    // The company is open again with its new books: the later voucher and the carried balances.
    QVERIFY(CompanyIsOpen());
    QCOMPARE(DataFolder, company.Folder());
    QCOMPARE(CompanyLegalName, QStringLiteral("Close Co"));
    // group_concat over the remaining pkids gives just the later voucher's id, so the March
    // voucher is gone.
    QCOMPARE(QueryString(QStringLiteral("select group_concat(pkid) from transactlog")),
             QString::number(later));
    // Two receivepay rows are expected after the close.
    QCOMPARE(CountIn(QStringLiteral("receivepay")), 2);
    QVERIFY(IsValidDataFolder(QDir::fromNativeSeparators(archive)));
}

void TestCompanyWizards::failedCloseReopensTheCompanyAsItWas()
{
    TCompany company(QStringLiteral("Close Co"));
    OpenCompany(company.Folder());
    TScriptedResponder responder;
    QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
    other.setDatabaseName(company.DatabaseFile());
    QVERIFY(other.open());
    {
        QSqlQuery query(other);
        QVERIFY(query.exec(QStringLiteral("select count(*) from busipart")));
    }
    QString buttons;
    TModalDriver<TfrmCloseWizard> driver([&](TfrmCloseWizard *wizard) {
        // Three clicks with the default month reach the run page, where the held file stops the
        // close.
        for (int i = 0; i < 3; ++i)
            wizard->btnNext->click();
        buttons = Buttons(*wizard);
        wizard->btnCancel->click();
    });

    QVERIFY(OpenFunction(970102));
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    QVERIFY(driver.Ran);
    QCOMPARE(buttons, QStringLiteral("P-C"));
    QCOMPARE(responder.Asked.size(), 1);
    QCOMPARE(responder.Asked[0].caption, QStringLiteral("사업장 마감"));
    QVERIFY(CompanyIsOpen());
    QCOMPARE(DataFolder, company.Folder());
    QCOMPARE(CountIn(QStringLiteral("transactlog")), 1);
    // No subfolder and no defaultnew.mdb may remain, so a failed close leaves the folder as it
    // was.
    QCOMPARE(QDir(company.Folder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
    QVERIFY(!QFileInfo::exists(QDir(company.Folder()).filePath(QStringLiteral("defaultnew.mdb"))));
}

// The .moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QB_TEST_MAIN(TestCompanyWizards)
#include "tst_companywizards.moc"
