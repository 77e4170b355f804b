/*
 * Exercises the options dialog TfrmOption and the option-saving service behind it, using Qt Test
 * with one private slot per behaviour. Each test builds a TOptionCompany and usually calls
 * LoadOptions. It then fills the dialog from CurrentOptionValues and drives its child controls,
 * found by object name, with mouse clicks, key presses or setters. Finally it presses OK or Cancel
 * and checks the global option variables, the [option] and chmod tables, and the raw settings
 * store. init resets settings, globals and the partner picker before every slot, so the slots do
 * not depend on their order. A TScriptedResponder takes the message and file dialogs the code
 * under test raises and records each request in Asked. Modal openers are driven from a zero-delay
 * timer that fires inside their event loop.
 */
#include "TestSupport.h"
#include "base/Preference.h"
#include "data/Dbacc.h"
#include "services/Common.h"
#include "services/Options.h"
#include "services/Permission.h"
#include "windows/Option.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSettings>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <map>

namespace {

// Finds a child of the requested type by object name, searching all descendants as findChild does
// by default. A missing control ends the whole run with qFatal naming it, so a renamed control
// fails loudly here instead of causing a null dereference later in the test.
template<typename T> T *Control(const QWidget &dialog, const QString &name)
{
    T *control = dialog.findChild<T *>(name);
    if (!control)
        qFatal("no control %s", qPrintable(name));
    return control;
}

// Reads the integer column valuei of the [option] row with this name. The name is bound through
// the :name: placeholder with SetString rather than pasted into the SQL.
int OptionRow(const QString &name)
{
    TSQLStatement st;
    st.AddLine(QStringLiteral("select valuei from [option] where name = :name:"));
    st.SetString(QStringLiteral(":name:"), name);
    return QueryInteger(st.GetText());
}

QString AdminRowUserId()
{
    return QueryStringDef(QStringLiteral("select userid from chmod where empid = 0"),
                          QStringLiteral("<none>"));
}

// The hash column of the same administrator row. Tests compare it before and after a save to prove
// it was left alone, or pass it to VerifyPassword.
QString AdminRowHash()
{
    return QueryStringDef(QStringLiteral("select passwd from chmod where empid = 0"),
                          QStringLiteral("<none>"));
}

// Seeds the administrator row as the program would have stored it: empid 0, admin flag 'Y', and
// the password only as QuickPasswordHash output. Later checks therefore verify the password with
// VerifyPassword and never compare it as text.
void StoreAdministrator(const QString &userId, const QString &password)
{
    TSQLStatement st;
    st.AddLine(QStringLiteral(
        "insert or replace into chmod (empid, userid, passwd, admin) values (0, :u:, :p:, 'Y')"));
    st.SetString(QStringLiteral(":u:"), userId);
    st.SetString(QStringLiteral(":p:"), QuickPasswordHash(password));
    ExecQuery(st.GetText());
}

// A real click on btnOk, so the dialog's own OK path runs, including its validation and error
// messages, rather than a direct accept().
void ClickOk(TfrmOption &dialog)
{
    QTest::mouseClick(Control<QWidget>(dialog, QStringLiteral("btnOk")), Qt::LeftButton);
}

// Maps an option name from the data table to the address of its global int, so
// controlsSaveTheirOption can read the live variable after saving. The static map is built once.
// at() throws std::out_of_range, so every data row must use a name listed here.
const std::map<QString, int *> &IntegerOptions()
{
    static const std::map<QString, int *> options = {
        {QStringLiteral("AmountFraction"), &AmountFraction},
        {QStringLiteral("StockValuation"), &StockValuation},
        {QStringLiteral("DefaultTaxType"), &DefaultTaxType},
        {QStringLiteral("SummaryType"), &SummaryType},
        {QStringLiteral("AlarmCreditLimit"), &AlarmCreditLimit},
        {QStringLiteral("AlarmOptimalStock"), &AlarmOptimalStock},
        {QStringLiteral("StockValueIncludeTax"), &StockValueIncludeTax},
        {QStringLiteral("UseBalancedCredit"), &UseBalancedCredit},
        {QStringLiteral("UserPrint"), &UserPrint},
        {QStringLiteral("ShowItemTax"), &ShowItemTax},
        {QStringLiteral("ConfirmPaymentCashOnSaving"), &ConfirmPaymentCashOnSaving},
        {QStringLiteral("TaxBillItemType"), &TaxBillItemType},
        {QStringLiteral("TaxBillUseTaxFreeForm"), &TaxBillUseTaxFreeForm},
        {QStringLiteral("InvoicePrintRcvSign"), &InvoicePrintRcvSign},
        {QStringLiteral("ConfirmToQuit"), &ConfirmToQuit},
        {QStringLiteral("BackupOnExit"), &BackupOnExit},
        {QStringLiteral("PrintInColor"), &PrintInColor},
        {QStringLiteral("HideSaleEditorCost"), &HideSaleEditorCost},
    };
    return options;
}

// The defaults of a fresh profile, so that one test's saved values never leak into the next.
void ResetOptionVariables()
{
    AmountFraction = AmountFPDigit = StockValuation = SummaryType = 0;
    AlarmCreditLimit = AlarmOptimalStock = ShowPreviousCredit = ShowCredit = UseBalancedCredit = 0;
    ShowPageNumber = ShowItemTax = InvoiceAutoMemo = ConfirmPaymentCashOnSaving = 0;
    // These four start at 1. That is why toggling the stock-value-with-tax box and the user-print
    // row in controlsSaveTheirOption expects 0.
    DefaultTaxType = StockValueIncludeTax = StockValueAutoCalc = UserPrint = 1;
    Approval1 = Approval2 = Approval3 = Approval4 = Approval5 = InvoiceAutoMemoText = QString();
    MailAccounts = {};
    SecureMode = 0;
    // Permissions and the administrator account in memory start empty, so each security test sets
    // only the rights it needs.
    PermissionList.clear();
    AdminUserId.clear();
    AdminPassword.clear();
}

// A company that is also the open data folder, as after a real open.
struct TOptionCompany : TTestCompany
{
    // DataFolder is also the value name under which the seal image preference is read back in
    // textsAndSealImage.
    TOptionCompany() { DataFolder = Folder(); }
};

} // namespace

// Qt Test runs every private slot as a test function and runs init before each one. A slot ending
// in _data supplies the rows that the slot of the same name fetches with QFETCH.
class TestOption : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // Clearing the raw settings first means any settings value a test reads was written during
        // that test.
        RawSettings().clear();
        ResetOptionVariables();
        // No partner picker by default, so only barcodePartnerSearch has one.
        // barcodeSearchWithoutPickerIsDisabled relies on this reset.
        SetPartnerPicker(nullptr);
    }

    void amountDigitsAreStoredAndShownAgain()
    {
        TOptionCompany company;
        LoadOptions();
        CompanyLegalName = QStringLiteral("(주)한빛");
        {
            TfrmOption dialog;
            dialog.FillControls(CurrentOptionValues());
            // The title is a fixed caption, a dash, and CompanyLegalName as set just above.
            QCOMPARE(dialog.windowTitle(), QStringLiteral("환경설정 - (주)한빛"));
            auto *digits = Control<QComboBox>(dialog, QStringLiteral("ComboBox1"));
            QCOMPARE(digits->currentIndex(), 0);
            // The chosen combo index becomes the digit count: index 2 gives AmountFPDigit 2, as
            // the checks below show.
            digits->setCurrentIndex(2);
            ClickOk(dialog);
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
        QCOMPARE(AmountFPDigit, 2);
        // Worked example: two digits give the format ",0.00", a thousands separator plus two
        // decimals, so 1234.5 is shown as "1,234.50".
        QCOMPARE(AmountDisplayFormat(), QStringLiteral(",0.00"));
        QCOMPARE(FormatAmount(1234.5), QStringLiteral("1,234.50"));
        QCOMPARE(OptionRow(QStringLiteral("AmountFPDigit")), 2);

        // Reopened through the program's own opener, after the value was read back from the database.
        AmountFPDigit = 0;
        // AmountFPDigit was zeroed just before, so the combo can only show 2 if LoadOptions read
        // the value back from the [option] table.
        LoadOptions();
        int shown = -1;
        // ShowOptions blocks in the dialog's modal loop. This zero-delay timer fires inside that
        // loop, reads the combo, and rejects the dialog so ShowOptions returns. shown stays -1 if
        // the timer never reached the dialog.
        QTimer::singleShot(0, this, [&shown] {
            auto *dialog = qobject_cast<TfrmOption *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            shown = Control<QComboBox>(*dialog, QStringLiteral("ComboBox1"))->currentIndex();
            dialog->reject();
        });
        ShowOptions();
        QCOMPARE(shown, 2);
    }

    void controlsSaveTheirOption_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("index"); // list entry to choose, check-list row to toggle, -1 toggles a box
        QTest::addColumn<QString>("option");
        QTest::addColumn<int>("expected");
        // Rows with an empty key check valuei in the [option] table. The others check the named
        // settings key, and no [option] row is read for them.
        QTest::addColumn<QString>("settingsKey"); // empty: an [option] row

        // The tax-type combo's third entry stores 3, not its index 2. The stored value is
        // therefore not always the position in the list.
        QTest::newRow("영세율 is 3") << "eTaxType" << 2 << "DefaultTaxType" << 3 << "";
        QTest::newRow("cut below") << "ComboBox3" << 1 << "AmountFraction" << 1 << "";
        QTest::newRow("moving average") << "ComboBox2" << 1 << "StockValuation" << 1 << "";
        QTest::newRow("last page total") << "eSummaryType" << 2 << "SummaryType" << 2 << "";
        QTest::newRow("credit alarm") << "CheckBox5" << -1 << "AlarmCreditLimit" << 1 << "";
        QTest::newRow("stock alarm") << "CheckBox6" << -1 << "AlarmOptimalStock" << 1 << "";
        QTest::newRow("profit without tax")
            << "eStockValueIncludeTax" << -1 << "StockValueIncludeTax" << 0 << "";
        // eInvoiceOptionList is a check list. Here the index is the row whose check state is
        // flipped, for example row 2 for balanced credit and row 3 for user print, which starts at
        // 1 and so ends at 0.
        QTest::newRow("balanced credit") << "eInvoiceOptionList" << 2 << "UseBalancedCredit" << 1 << "";
        QTest::newRow("no user info") << "eInvoiceOptionList" << 3 << "UserPrint" << 0 << "";
        QTest::newRow("item tax") << "eInvoiceOptionList" << 5 << "ShowItemTax" << 1 << "";
        QTest::newRow("cash on saving")
            << "eConfirmPaymentCashOnSaving" << -1 << "ConfirmPaymentCashOnSaving" << 1 << "";
        QTest::newRow("receiver sign") << "eInvoiceOptionList" << 9 << "InvoicePrintRcvSign" << 0
                                       << "Option/Invoice/InvoicePrintRcvSign";
        QTest::newRow("tax bill items")
            << "eTaxBillItemType" << 1 << "TaxBillItemType" << 1 << "Option/Taxbill/TaxBillItemType";
        QTest::newRow("tax-free form") << "eTaxbillOptionList" << 1 << "TaxBillUseTaxFreeForm" << 0
                                       << "Option/Taxbill/TaxBillUseTaxFreeForm";
        QTest::newRow("quit without asking")
            << "eConfirmToQuit" << -1 << "ConfirmToQuit" << 0 << "Option/ConfirmToQuit";
        QTest::newRow("no backup") << "eBackupOnExit" << -1 << "BackupOnExit" << 0 << "Option/BackupOnExit";
        QTest::newRow("black and white")
            << "ePrinterUseColor" << -1 << "PrintInColor" << 0 << "Option/Printer/UseColor";
        QTest::newRow("show cost") << "eHideSaleEditorCost" << -1 << "HideSaleEditorCost" << 0
                                   << "Option/HideSaleEditorCost";
    }

    void controlsSaveTheirOption()
    {
        QFETCH(QString, control);
        QFETCH(int, index);
        QFETCH(QString, option);
        QFETCH(int, expected);
        QFETCH(QString, settingsKey);

        TOptionCompany company;
        LoadOptions();
        int *variable = IntegerOptions().at(option);
        // The start value must differ from the expected one. Otherwise the row would pass even if
        // the dialog saved nothing.
        QVERIFY(*variable != expected);

        TfrmOption dialog;
        dialog.FillControls(CurrentOptionValues());
        QWidget *widget = Control<QWidget>(dialog, control);
        // Dispatches on the widget's actual type. A control of any other type is left unchanged,
        // and the precondition above then makes the row fail.
        if (auto *combo = qobject_cast<QComboBox *>(widget)) {
            combo->setCurrentIndex(index);
        } else if (auto *box = qobject_cast<QCheckBox *>(widget)) {
            box->toggle();
        } else if (auto *list = qobject_cast<QListWidget *>(widget)) {
            QListWidgetItem *item = list->item(index);
            // Flips the check state rather than setting one, so the row works whatever the item's
            // initial state.
            item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        }
        ClickOk(dialog);

        QCOMPARE(*variable, expected);
        if (settingsKey.isEmpty())
            QCOMPARE(OptionRow(option), expected);
        else
            QCOMPARE(RawSettings().value(settingsKey).toInt(), expected);
    }

    void textsAndSealImage()
    {
        TOptionCompany company;
        LoadOptions();
        TScriptedResponder responder;
        // Queues the answer for the open-file dialog that the seal button raises: Ok with the path
        // that should end up stored.
        responder.Queue(TDialogs::Ok, QStringLiteral("/home/me/도장.gif"));

        TfrmOption dialog;
        dialog.FillControls(CurrentOptionValues());
        auto *memo = Control<QCheckBox>(dialog, QStringLiteral("eInvoiceAutoMemo"));
        auto *memoText = Control<QLineEdit>(dialog, QStringLiteral("eInvoiceAutoMemoText"));
        // The memo text edit is enabled only while the auto-memo box is checked.
        QVERIFY(!memoText->isEnabled());
        memo->setChecked(true);
        QVERIFY(memoText->isEnabled());
        // The apostrophe and the colon-delimited word have the same shape as SQL quoting and
        // TSQLStatement placeholders. The checks below prove the text is stored verbatim.
        QTest::keyClicks(memoText, QStringLiteral("it's :values: paid"));
        Control<QLineEdit>(dialog, QStringLiteral("eApproval2"))->setText(QStringLiteral("과장"));
        QTest::mouseClick(Control<QToolButton>(dialog, QStringLiteral("btnSealImage")), Qt::LeftButton);
        // Exactly one request is expected, an open-file dialog whose filter allows only jpg and
        // gif files.
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked[0].kind, TDialogRequest::OpenFile);
        QCOMPARE(responder.Asked[0].filter, QStringLiteral("Image files (*.jpg *.gif)"));
        ClickOk(dialog);

        QCOMPARE(InvoiceAutoMemo, 1);
        QCOMPARE(InvoiceAutoMemoText, QStringLiteral("it's :values: paid"));
        // Text options are kept in the [values] column of their [option] row, not in valuei.
        QCOMPARE(
            QueryString(QStringLiteral("select [values] from [option] where name = 'InvoiceAutoMemoText'")),
            QStringLiteral("it's :values: paid"));
        QCOMPARE(Approval2, QStringLiteral("과장"));
        QCOMPARE(QueryString(QStringLiteral("select [values] from [option] where name = 'approval2'")),
                 QStringLiteral("과장"));
        QCOMPARE(SealImageFile, QStringLiteral("/home/me/도장.gif"));
        // The seal path is also written to a preference, read here under the data folder's name,
        // so each company folder keeps its own seal.
        QCOMPARE(TPreference(QStringLiteral("Software\\Quillbrook\\Option\\Seal")).ReadString(DataFolder),
                 QStringLiteral("/home/me/도장.gif"));
        // Still one row per option.
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from [option] where name = 'Approval2'")), 1);
    }

    void cancelWritesNothing()
    {
        TOptionCompany company;
        LoadOptions();
        TfrmOption dialog;
        dialog.FillControls(CurrentOptionValues());
        Control<QComboBox>(dialog, QStringLiteral("ComboBox1"))->setCurrentIndex(3);
        Control<QCheckBox>(dialog, QStringLiteral("eConfirmToQuit"))->setChecked(false);
        QTest::mouseClick(Control<QWidget>(dialog, QStringLiteral("btnCancel")), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(AmountFPDigit, 0);
        QCOMPARE(OptionRow(QStringLiteral("AmountFPDigit")), 0);
        // Cancel leaves the settings value at 1 even though the box was unchecked before pressing
        // it.
        QCOMPARE(RawSettings().value(QStringLiteral("Option/ConfirmToQuit")).toInt(), 1);
    }

    void failedSaveLeavesEverythingAsItWas()
    {
        TOptionCompany company;
        LoadOptions();
        // The last row written fails, after the digits row was already written in the same transaction.
        ExecQuery(QStringLiteral(
            "create trigger refuse before update on [option] "
            "when new.name = 'InvoiceAutoMemoText' begin select raise(abort, 'refused'); end"));
        TScriptedResponder responder;
        TfrmOption dialog;
        dialog.FillControls(CurrentOptionValues());
        Control<QComboBox>(dialog, QStringLiteral("ComboBox1"))->setCurrentIndex(2);
        Control<QCheckBox>(dialog, QStringLiteral("eConfirmToQuit"))->setChecked(false);
        ClickOk(dialog);

        // A failed save keeps the dialog open and reports the database error with a Critical icon
        // under the dialog's caption.
        QCOMPARE(dialog.result(), int(QDialog::Rejected)); // still open
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked[0].caption, QStringLiteral("환경설정"));
        QCOMPARE(responder.Asked[0].icon, TDialogs::Critical);
        QVERIFY(responder.Asked[0].text.contains(QStringLiteral("refused")));
        // Nothing from this save survives: not the digits row written earlier, not the global
        // variables, and not the settings value. The database and settings are written all or
        // nothing.
        QCOMPARE(OptionRow(QStringLiteral("AmountFPDigit")), 0);
        QCOMPARE(AmountFPDigit, 0);
        QCOMPARE(ConfirmToQuit, 1);
        QCOMPARE(RawSettings().value(QStringLiteral("Option/ConfirmToQuit")).toInt(), 1);

        // What the user chose is still there: once the database takes it, the same OK saves it.
        ExecQuery(QStringLiteral("drop trigger refuse"));
        // The controls kept the user's choices through the failure, so pressing OK again saves
        // them once the trigger is gone.
        ClickOk(dialog);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(OptionRow(QStringLiteral("AmountFPDigit")), 2);
        QCOMPARE(ConfirmToQuit, 0);
    }

    void secureModeStoresSwitchAndHashedAccount()
    {
        TOptionCompany company;
        // Security tests read the secure-mode switch before LoadOptions, as a company open would.
        ReadSecureMode();
        LoadOptions();
        TfrmOption dialog;
        dialog.FillControls(CurrentOptionValues());
        auto *box = Control<QCheckBox>(dialog, QStringLiteral("CheckBox8"));
        auto *id = Control<QLineEdit>(dialog, QStringLiteral("Edit6"));
        auto *password = Control<QLineEdit>(dialog, QStringLiteral("Edit7"));
        QCOMPARE(box->text(), QStringLiteral("사용자확인 사용"));
        // The account edits are disabled until the secure-mode box is checked.
        QVERIFY(!id->isEnabled() && !password->isEnabled());
        box->setChecked(true);
        QVERIFY(id->isEnabled() && password->isEnabled());
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        // Apostrophes in both values check that they pass through the SQL intact.
        QTest::keyClicks(id, QStringLiteral("o'boss"));
        QTest::keyClicks(password, QStringLiteral("pa'ss"));
        ClickOk(dialog);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));

        QCOMPARE(OptionRow(QStringLiteral("UseSecureMode")), 1);
        QCOMPARE(SecureMode, 0); // the next open of a company turns it on
        QCOMPARE(AdminRowUserId(), QStringLiteral("o'boss"));
        const QString stored = AdminRowHash();
        // The stored value must not contain the plain password, yet VerifyPassword must accept it,
        // so only a hash is kept.
        QVERIFY(!stored.contains(QStringLiteral("pa'ss")));
        QVERIFY(VerifyPassword(QStringLiteral("pa'ss"), stored));
        QCOMPARE(AdminUserId, QStringLiteral("o'boss"));
        // The in-memory AdminPassword holds that same hash, never the plain text.
        QCOMPARE(AdminPassword, stored);
        // Logging in with the id in capitals succeeds, so user ids are matched without regard to
        // case.
        QVERIFY(LoginUser(QStringLiteral("O'BOSS"), QStringLiteral("pa'ss")));
    }

    void serviceRefusesSecureModeWithoutAnAdministrator_data()
    {
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("told");
        QTest::newRow("no password") << "boss"
                                     << "" << QStringLiteral("관리자암호를 입력하세요.");
        // An id of two spaces is refused like an empty one, so the id is trimmed before the check.
        QTest::newRow("no id") << "  "
                               << "secret" << QStringLiteral("관리자ID를 입력하세요.");
    }

    void serviceRefusesSecureModeWithoutAnAdministrator()
    {
        QFETCH(QString, userId);
        QFETCH(QString, password);
        QFETCH(QString, told);
        TOptionCompany company;
        ReadSecureMode();
        LoadOptions();
        TOptionValues values = CurrentOptionValues();
        // A fresh company has no stored administrator hash, so the service needs a new password
        // before secure mode can be turned on.
        QVERIFY(values.AdminPasswordHash.isEmpty());
        const QString storedAdmin = AdminRowHash();
        values.UseSecureMode = true;
        values.AdminUserId = userId;
        values.NewAdminPassword = password;
        // A second change in the same values proves that a refused save writes nothing at all, not
        // just the secure-mode switch.
        values.AmountFPDigit = 3;
        try {
            // Calls the service directly, bypassing the dialog's own checks, so the rule is
            // enforced by the saving code itself.
            SaveOptionValues(values);
            QFAIL("secure mode was stored without an administrator who can log in");
        } catch (const EInvalidOptions &e) {
            QCOMPARE(e.Message(), told);
        }
        QCOMPARE(OptionRow(QStringLiteral("UseSecureMode")), 0);
        QCOMPARE(OptionRow(QStringLiteral("AmountFPDigit")), 0);
        QCOMPARE(AmountFPDigit, 0);
        QCOMPARE(AdminRowHash(), storedAdmin);
    }

    void closeCheck_data()
    {
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("passwordStored");
        QTest::addColumn<QString>("message"); // empty: the dialog closes
        QTest::addColumn<QString>("focused");

        QTest::newRow("no id") << ""
                               << "secret" << false << "관리자ID를 입력하세요."
                               << "Edit6";
        QTest::newRow("no password") << "boss"
                                     << "" << false << "관리자암호를 입력하세요."
                                     << "Edit7";
        // With an administrator hash already stored, an empty password is accepted and the old
        // hash is kept. The id still changes from "old" to "boss".
        QTest::newRow("stored password kept") << "boss"
                                              << "" << true << ""
                                              << "";
        QTest::newRow("both given") << "boss"
                                    << "secret" << false << ""
                                    << "";
    }

    void closeCheck()
    {
        QFETCH(QString, userId);
        QFETCH(QString, password);
        QFETCH(bool, passwordStored);
        QFETCH(QString, message);
        QFETCH(QString, focused);

        TOptionCompany company;
        ReadSecureMode();
        LoadOptions();
        if (passwordStored)
            StoreAdministrator(QStringLiteral("old"), QStringLiteral("kept"));
        TScriptedResponder responder;
        TfrmOption dialog;
        dialog.FillControls(CurrentOptionValues());
        Control<QCheckBox>(dialog, QStringLiteral("CheckBox8"))->setChecked(true);
        Control<QLineEdit>(dialog, QStringLiteral("Edit6"))->setText(userId);
        Control<QLineEdit>(dialog, QStringLiteral("Edit7"))->setText(password);
        auto *pages = Control<QTabWidget>(dialog, QStringLiteral("PageControl"));
        // Starts on the first page, so the check that the dialog jumps to the security page after
        // a refusal is meaningful.
        pages->setCurrentIndex(0);
        ClickOk(dialog);

        if (message.isEmpty()) {
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QVERIFY(responder.Asked.isEmpty());
            QCOMPARE(AdminRowUserId(), userId);
            // When a hash was stored, the old password "kept" still verifies after the save, even
            // though the id changed.
            QVERIFY(VerifyPassword(passwordStored ? QStringLiteral("kept") : password, AdminRowHash()));
            return;
        }
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked[0].text, message);
        QCOMPARE(responder.Asked[0].caption, QStringLiteral("환경설정"));
        // Missing input gets a Warning icon, while a database failure in
        // failedSaveLeavesEverythingAsItWas gets a Critical one.
        QCOMPARE(responder.Asked[0].icon, TDialogs::Warning);
        QCOMPARE(pages->tabText(pages->currentIndex()), QStringLiteral("보안"));
        // The dialog focuses the edit that needs input: Edit6 for the id, Edit7 for the password.
        QCOMPARE(dialog.focusWidget(), Control<QWidget>(dialog, focused));
        QCOMPARE(OptionRow(QStringLiteral("UseSecureMode")), 0);
    }

    void secureModeOffKeepsTheStoredAccount()
    {
        // Nobody logs in while secure mode is off, so the account is not in memory; saving must not wipe it.
        TOptionCompany company;
        StoreAdministrator(QStringLiteral("boss"), QStringLiteral("secret"));
        ReadSecureMode();
        LoadOptions();
        const QString hash = AdminRowHash();
        TfrmOption dialog;
        dialog.FillControls(CurrentOptionValues());
        // The stored id is shown but the password edit stays empty, since only a hash exists.
        // Pressing OK with it empty must leave that hash unchanged.
        QCOMPARE(Control<QLineEdit>(dialog, QStringLiteral("Edit6"))->text(), QStringLiteral("boss"));
        QVERIFY(Control<QLineEdit>(dialog, QStringLiteral("Edit7"))->text().isEmpty());
        ClickOk(dialog);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(AdminRowUserId(), QStringLiteral("boss"));
        QCOMPARE(AdminRowHash(), hash);
    }

    void onlyAnAdministratorChangesSecurity_data()
    {
        QTest::addColumn<QString>("admin");
        QTest::addColumn<bool>("changes");
        QTest::newRow("user with right 2010") << "N" << false;
        QTest::newRow("administrator") << "Y" << true;
    }

    void onlyAnAdministratorChangesSecurity()
    {
        QFETCH(QString, admin);
        QFETCH(bool, changes);

        TOptionCompany company;
        StoreAdministrator(QStringLiteral("boss"), QStringLiteral("secret"));
        // With secure mode on, the permission list decides what the user may change. Entries take
        // the form KEY=VALUE.
        ExecQuery(QStringLiteral("insert into [option] (name, valuei) values ('UseSecureMode', 1)"));
        ReadSecureMode();
        PermissionList = {QStringLiteral("ADMIN=") + admin, QStringLiteral("2010=Y")};
        LoadOptions();
        const QString hash = AdminRowHash();

        TfrmOption dialog;
        dialog.FillControls(CurrentOptionValues());
        auto *box = Control<QCheckBox>(dialog, QStringLiteral("CheckBox8"));
        auto *id = Control<QLineEdit>(dialog, QStringLiteral("Edit6"));
        auto *password = Control<QLineEdit>(dialog, QStringLiteral("Edit7"));
        // A user without ADMIN=Y may open the dialog through right 2010, but the security controls
        // are disabled.
        QCOMPARE(box->isEnabled(), changes);
        QCOMPARE(id->isEnabled(), changes);
        QCOMPARE(password->isEnabled(), changes);
        // Even controls changed behind the user's back are not saved for a non-administrator.
        id->setText(QStringLiteral("thief"));
        password->setText(QStringLiteral("mine"));
        ClickOk(dialog);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));

        // Only the administrator's edits reach the chmod row. For anyone else the id stays "boss"
        // and the hash stays byte for byte the same.
        QCOMPARE(AdminRowUserId(), changes ? QStringLiteral("thief") : QStringLiteral("boss"));
        QCOMPARE(VerifyPassword(QStringLiteral("mine"), AdminRowHash()), changes);
        if (!changes)
            QCOMPARE(AdminRowHash(), hash);
        QCOMPARE(OptionRow(QStringLiteral("UseSecureMode")), 1);
    }

    void turningSecureModeOffNeedsAnAdministrator()
    {
        TOptionCompany company;
        ExecQuery(QStringLiteral("insert into [option] (name, valuei) values ('UseSecureMode', 1)"));
        ReadSecureMode();
        PermissionList = {QStringLiteral("ADMIN=N"), QStringLiteral("2010=Y")};
        LoadOptions();
        TfrmOption dialog;
        dialog.FillControls(CurrentOptionValues());
        // setChecked works on a disabled box too, so this simulates a change the user could not
        // make. The switch in the table must stay 1.
        Control<QCheckBox>(dialog, QStringLiteral("CheckBox8"))->setChecked(false);
        ClickOk(dialog);
        QCOMPARE(OptionRow(QStringLiteral("UseSecureMode")), 1);
    }

    void showOptionsChecksTheRight()
    {
        TOptionCompany company;
        ExecQuery(QStringLiteral("insert into [option] (name, valuei) values ('UseSecureMode', 1)"));
        ReadSecureMode();
        PermissionList = {QStringLiteral("ADMIN=N"), QStringLiteral("2010=N")};
        TScriptedResponder responder;
        bool opened = false;
        // If a modal dialog did open, the timer closes it so the test cannot hang, and opened
        // records that it happened.
        QTimer::singleShot(0, this, [&opened] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                opened = true;
                modal->close();
            }
        });
        ShowOptions();
        QVERIFY(!opened);
        QCOMPARE(responder.Asked.size(), 1);
        // Without right 2010, ShowOptions only reports the missing right, with its number, and
        // never shows the dialog.
        QCOMPARE(responder.Asked[0].text, QStringLiteral("해당 항목에 대한 권한이 없습니다. (2010)"));
    }

    void mailTypingWithoutSelectionCreatesAnAccount()
    {
        TOptionCompany company;
        LoadOptions();
        TfrmOption dialog;
        dialog.FillControls(CurrentOptionValues());
        auto *list = Control<QListWidget>(dialog, QStringLiteral("ListBox1"));
        QCOMPARE(list->count(), 0);
        // Typing a name with nothing selected appends a new entry and selects it. Entries are
        // shown as name, a tab, then address.
        QTest::keyClicks(Control<QLineEdit>(dialog, QStringLiteral("Edit8")), QStringLiteral("work"));
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->currentRow(), 0);
        QCOMPARE(list->item(0)->text(), QStringLiteral("work\t"));
        QTest::keyClicks(Control<QLineEdit>(dialog, QStringLiteral("Edit9")), QStringLiteral("me@work.kr"));
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->item(0)->text(), QStringLiteral("work\tme@work.kr"));
        ClickOk(dialog);
        QCOMPARE(MailAccounts[0].Name, QStringLiteral("work"));
        QCOMPARE(MailAccounts[0].Address, QStringLiteral("me@work.kr"));
        // Accounts are saved both to MailAccounts and to settings under Mail0 onwards, each as the
        // same tab-joined text.
        QCOMPARE(RawSettings().value(QStringLiteral("Option/Mail/Mail0")).toString(),
                 QStringLiteral("work\tme@work.kr"));
    }

    void mailClickShowsTheParts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address");
        QTest::newRow("both") << "home\tme@home.kr"
                              << "home"
                              << "me@home.kr";
        QTest::newRow("tab last") << "home\t"
                                  << "home"
                                  << "";
        QTest::newRow("tab first") << "\tme@home.kr"
                                   << ""
                                   << "me@home.kr";
        // Text without a tab is taken as an address alone, so the name edit stays empty.
        QTest::newRow("no tab") << "me@home.kr"
                                << ""
                                << "me@home.kr";
    }

    void mailClickShowsTheParts()
    {
        QFETCH(QString, text);
        QFETCH(QString, name);
        QFETCH(QString, address);

        TOptionCompany company;
        TOptionValues values = CurrentOptionValues();
        values.MailList = {QStringLiteral("first\tone@x.kr"), text};
        TfrmOption dialog;
        dialog.FillControls(values);
        // The dialog is shown, switched to the page holding the list, and exposed before clicking,
        // so visualItemRect gives real coordinates for the click.
        dialog.show();
        auto *pages = Control<QTabWidget>(dialog, QStringLiteral("PageControl"));
        pages->setCurrentIndex(
            pages->indexOf(Control<QListWidget>(dialog, QStringLiteral("ListBox1"))->parentWidget()));
        auto *list = Control<QListWidget>(dialog, QStringLiteral("ListBox1"));
        QVERIFY(QTest::qWaitForWindowExposed(&dialog, HangGuardMs));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        QCOMPARE(list->currentRow(), 1);
        QCOMPARE(Control<QLineEdit>(dialog, QStringLiteral("Edit8"))->text(), name);
        QCOMPARE(Control<QLineEdit>(dialog, QStringLiteral("Edit9"))->text(), address);
    }

    void mailDelete_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("expectedCount");
        QTest::addColumn<int>("expectedRow");
        QTest::addColumn<QString>("expectedName");

        // After a delete, the entry now at the same row is selected, or the previous one when the
        // last entry went. From a0, a1, a2, deleting row 1 leaves a2 at row 1.
        QTest::newRow("last item") << 3 << 2 << 2 << 1 << "a1";
        QTest::newRow("first item") << 3 << 0 << 2 << 0 << "a1";
        QTest::newRow("middle item") << 3 << 1 << 2 << 1 << "a2";
        QTest::newRow("only item") << 1 << 0 << 0 << -1 << "";
        // With no selection, nothing is deleted, and the first entry ends up current and shown.
        QTest::newRow("nothing selected") << 3 << -1 << 3 << 0 << "a0";
    }

    void mailDelete()
    {
        QFETCH(int, count);
        QFETCH(int, selected);
        QFETCH(int, expectedCount);
        QFETCH(int, expectedRow);
        QFETCH(QString, expectedName);

        TOptionCompany company;
        TOptionValues values = CurrentOptionValues();
        for (int i = 0; i < count; ++i)
            values.MailList << QStringLiteral("a%1\tm%1@x.kr").arg(i);
        TfrmOption dialog;
        dialog.FillControls(values);
        auto *list = Control<QListWidget>(dialog, QStringLiteral("ListBox1"));
        list->setCurrentRow(selected);
        QTest::mouseClick(Control<QWidget>(dialog, QStringLiteral("Button2")), Qt::LeftButton);
        QCOMPARE(list->count(), expectedCount);
        QCOMPARE(list->currentRow(), expectedRow);
        QCOMPARE(Control<QLineEdit>(dialog, QStringLiteral("Edit8"))->text(), expectedName);
        // The expected address is built from the index in the expected name: "a2".mid(1) is "2",
        // which goes into the m%1 pattern.
        QCOMPARE(Control<QLineEdit>(dialog, QStringLiteral("Edit9"))->text(),
                 expectedName.isEmpty() ? QString() : QStringLiteral("m%1@x.kr").arg(expectedName.mid(1)));
    }

    void mailAddAndEnter()
    {
        TOptionCompany company;
        TOptionValues values = CurrentOptionValues();
        values.MailList = {QStringLiteral("a\tb@x.kr")};
        TfrmOption dialog;
        dialog.FillControls(values);
        dialog.show();
        // Focus checks need an active window, not just a visible one.
        QVERIFY(QTest::qWaitForWindowActive(&dialog, HangGuardMs));
        auto *pages = Control<QTabWidget>(dialog, QStringLiteral("PageControl"));
        auto *list = Control<QListWidget>(dialog, QStringLiteral("ListBox1"));
        auto *name = Control<QLineEdit>(dialog, QStringLiteral("Edit8"));
        pages->setCurrentIndex(pages->indexOf(list->parentWidget()));
        list->setCurrentRow(0);
        // Button1 adds an empty entry after the current one, selects it, and puts focus in the
        // name edit.
        QTest::mouseClick(Control<QWidget>(dialog, QStringLiteral("Button1")), Qt::LeftButton);
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->currentRow(), 1);
        QVERIFY(name->text().isEmpty());
        QCOMPARE(QApplication::focusWidget(), name);
        QTest::keyClicks(name, QStringLiteral("new"));
        QTest::keyClick(name, Qt::Key_Return);
        // Return in the name edit moves focus to the address edit instead of triggering the
        // dialog's OK button.
        QVERIFY(dialog.isVisible()); // Enter moves on, it does not confirm
        QCOMPARE(QApplication::focusWidget(), Control<QWidget>(dialog, QStringLiteral("Edit9")));
        QCOMPARE(list->item(1)->text(), QStringLiteral("new\t"));
    }

    void onlyTenMailAccountsAreStored()
    {
        TOptionCompany company;
        LoadOptions();
        TOptionValues values = CurrentOptionValues();
        for (int i = 0; i < 12; ++i)
            values.MailList << QStringLiteral("n%1\ta%1@x.kr").arg(i);
        TfrmOption dialog;
        dialog.FillControls(values);
        ClickOk(dialog);
        QSettings raw = RawSettings();
        for (int i = 0; i < 10; ++i)
            QCOMPARE(raw.value(QStringLiteral("Option/Mail/Mail%1").arg(i)).toString(),
                     QStringLiteral("n%1\ta%1@x.kr").arg(i));
        QVERIFY(!raw.contains(QStringLiteral("Option/Mail/Mail10")));
        QCOMPARE(MailAccounts[9].Name, QStringLiteral("n9"));
        QCOMPARE(CurrentOptionValues().MailList.size(), 10);
    }

    void showMailOptionsShowsOnlyTheMailPage()
    {
        TOptionCompany company;
        LoadOptions();
        // MailAccounts is filled directly, because ShowMailOptions builds the dialog from the
        // current globals.
        MailAccounts[0] = {QStringLiteral("home"), QStringLiteral("me@home.kr")};
        MailAccounts[1] = {QStringLiteral("work"), QStringLiteral("me@work.kr")};
        QStringList visibleTabs;
        int currentRow = -2;
        QString shownName;
        QTimer::singleShot(0, this, [&] {
            auto *dialog = qobject_cast<TfrmOption *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QVERIFY(QTest::qWaitForWindowActive(dialog, HangGuardMs));
            auto *pages = Control<QTabWidget>(*dialog, QStringLiteral("PageControl"));
            for (int i = 0; i < pages->count(); ++i) {
                if (pages->isTabVisible(i))
                    visibleTabs << pages->tabText(i);
            }
            auto *list = Control<QListWidget>(*dialog, QStringLiteral("ListBox1"));
            // Opening the mail page puts focus in the list and selects its first row, whose name
            // shows in Edit8.
            QCOMPARE(QApplication::focusWidget(), list);
            currentRow = list->currentRow();
            shownName = Control<QLineEdit>(*dialog, QStringLiteral("Edit8"))->text();
            // Pages the user cannot see are not saved from here.
            Control<QComboBox>(*dialog, QStringLiteral("ComboBox1"))->setCurrentIndex(3);
            ClickOk(*dialog);
        });
        ShowMailOptions();
        QCOMPARE(visibleTabs, QStringList{QStringLiteral("메일")});
        QCOMPARE(currentRow, 0); // entering the list selects the first account
        QCOMPARE(shownName, QStringLiteral("home"));
        QCOMPARE(AmountFPDigit, 0);
        QCOMPARE(RawSettings().value(QStringLiteral("Option/Mail/Mail1")).toString(),
                 QStringLiteral("work\tme@work.kr"));
    }

    void barcodePartnerSearch_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("filter");
        QTest::newRow("sales") << "Sale"
                               << "PartnerRoll <> '매입처'";
        QTest::newRow("purchases") << "Purchase"
                                   << "PartnerRoll <> '매출처'";
    }

    void barcodePartnerSearch()
    {
        QFETCH(QString, kind);
        QFETCH(QString, filter);

        QString asked;
        // The installed picker receives the role filter and returns its choice through the out
        // parameters: pkid 7 and a short name. Returning true reports a pick.
        SetPartnerPicker([&asked](const QString &roleFilter, int &pkid, QString &shortName) {
            asked = roleFilter;
            pkid = 7;
            shortName = QStringLiteral("가나상사");
            return true;
        });
        TfrmOption dialog;
        auto *edit = Control<QLineEdit>(dialog, QStringLiteral("eBarcode%1DefaultBp").arg(kind));
        QTest::mouseClick(Control<QToolButton>(dialog, QStringLiteral("btnFindBp%1").arg(kind)),
                          Qt::LeftButton);
        // Each kind passes a filter that excludes partners of the opposite role.
        QCOMPARE(asked, filter);
        QCOMPARE(edit->text(), QStringLiteral("가나상사"));
        // The chosen partner's id is kept in the edit's Tag property. Typing into the edit resets
        // it to 0, so a hand-edited name never keeps a stale id.
        QCOMPARE(edit->property("Tag").toInt(), 7);
        QTest::keyClicks(edit, QStringLiteral("x"));
        QCOMPARE(edit->property("Tag").toInt(), 0);
    }

    void barcodeSearchWithoutPickerIsDisabled()
    {
        TfrmOption dialog;
        // With no picker installed, which init guarantees, both search buttons are disabled on a
        // bare dialog.
        QVERIFY(!Control<QToolButton>(dialog, QStringLiteral("btnFindBpSale"))->isEnabled());
        QVERIFY(!Control<QToolButton>(dialog, QStringLiteral("btnFindBpPurchase"))->isEnabled());
    }
};

// The .moc include that follows is required because Q_OBJECT is declared inside this .cpp file.
QB_TEST_MAIN(TestOption)
#include "tst_option.moc"
