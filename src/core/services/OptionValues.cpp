/*
 * Gathers the option values in force for the options dialog and saves the values it returns. The
 * [option] rows and the administrator account go to the database inside one write transaction.
 * Only after that transaction commits are the global option variables set, and then the user's
 * preference settings and mail accounts are written. One pair of row tables links each [option]
 * name to the value to save and to the variable that takes it, so a single list drives both the
 * database write and the update in memory. CanChangeSecurity decides whether the secure-mode row
 * and the empid 0 account are editable and written at all.
 */
#include "services/OptionValues.h"

#include "base/Preference.h"
#include "data/Dbacc.h"
#include "services/Options.h"
#include "services/Permission.h"
#include "services/WriteTransaction.h"

#include <functional>
#include <vector>

namespace {

// Root key of the user's preference settings. The \Mail, \Invoice, \Taxbill, \Seal and \Printer
// keys hang under it, and Options.cpp reads them under the same names.
const QString OptionKey = QStringLiteral("Software\\Quillbrook\\Option");
// Number of mail slots written on every save; list entries past it are dropped, and slots the list
// does not reach are cleared.
constexpr int MailAccountCount = 10;

// Updates the option's row, or adds it when the database lacks it; setValue fills ":value:".
void WriteOptionRow(const QString &name, const char *column,
                    const std::function<void(TSQLStatement &)> &setValue)
{
    // Two statements stand in for one upsert. The update changes nothing when the row is absent,
    // and the insert adds the row only when no row of that name exists, so the row is neither
    // doubled nor left out in either case.
    TSQLStatement update;
    update.AddLine(QStringLiteral("update [option] set [%1] = :value: where [name] = :name:")
                       .arg(QLatin1String(column)));
    update.SetString(QStringLiteral(":name:"), name);
    // The two statements are separate texts, so :value: has to be bound in each of them.
    setValue(update);
    ExecQuery(update.GetText());

    TSQLStatement insert;
    insert.AddLine(QStringLiteral("insert into [option] ([name], [%1]) select :name:, :value:")
                       .arg(QLatin1String(column)));
    insert.AddLine(QStringLiteral("where not exists (select 1 from [option] where [name] = :name:)"));
    insert.SetString(QStringLiteral(":name:"), name);
    setValue(insert);
    ExecQuery(insert.GetText());
}

// Integer options go to the valuei column and text options (WriteTextRow) to the values column; an
// update leaves the other column of an existing row as it is.
void WriteIntegerRow(const QString &name, int value)
{
    WriteOptionRow(name, "valuei",
                   [value](TSQLStatement &st) { st.SetInt64(QStringLiteral(":value:"), value); });
}

void WriteTextRow(const QString &name, const QString &value)
{
    WriteOptionRow(name, "values",
                   [&value](TSQLStatement &st) { st.SetString(QStringLiteral(":value:"), value); });
}

// The same update-then-insert pattern applied to the administrator's chmod row (empid 0), which is
// always marked admin 'Y'. The password is stored exactly as passed in and is not hashed here.
void WriteAdministrator(const QString &userId, const QString &passwordHash)
{
    TSQLStatement update;
    update.AddLine(
        QStringLiteral("update chmod set userid = :userid:, passwd = :passwd:, admin = 'Y' where empid = 0"));
    update.SetString(QStringLiteral(":userid:"), userId);
    update.SetString(QStringLiteral(":passwd:"), passwordHash);
    ExecQuery(update.GetText());

    TSQLStatement insert;
    insert.AddLine(QStringLiteral("insert into chmod (empid, userid, passwd, admin) select 0, :userid:, "
                                  ":passwd:, 'Y'"));
    insert.AddLine(QStringLiteral("where not exists (select 1 from chmod where empid = 0)"));
    insert.SetString(QStringLiteral(":userid:"), userId);
    insert.SetString(QStringLiteral(":passwd:"), passwordHash);
    ExecQuery(insert.GetText());
}

// One integer [option] row to save: its name in the table, the value from the dialog, and the
// global variable that takes the value once the transaction has committed.
struct IntegerRow
{
    const char *name;
    int value;
    int *variable;
};

struct TextRow
{
    const char *name;
    QString value;
    QString *variable;
};

std::vector<IntegerRow> IntegerRows(const TOptionValues &v)
{
    return {
        {"AmountFraction", v.AmountFraction, &AmountFraction},
        {"AmountFPDigit", v.AmountFPDigit, &AmountFPDigit},
        {"StockValuation", v.StockValuation, &StockValuation},
        {"DefaultTaxType", v.DefaultTaxType, &DefaultTaxType},
        {"StockValueIncludeTax", v.StockValueIncludeTax, &StockValueIncludeTax},
        {"StockValueAutoCalc", v.StockValueAutoCalc, &StockValueAutoCalc},
        {"AlarmCreditLimit", v.AlarmCreditLimit, &AlarmCreditLimit},
        {"AlarmOptimalStock", v.AlarmOptimalStock, &AlarmOptimalStock},
        {"ShowPreviousCredit", v.ShowPreviousCredit, &ShowPreviousCredit},
        {"ShowCredit", v.ShowCredit, &ShowCredit},
        {"UseBalancedCredit", v.UseBalancedCredit, &UseBalancedCredit},
        {"ShowPageNumber", v.ShowPageNumber, &ShowPageNumber},
        {"ShowItemTax", v.ShowItemTax, &ShowItemTax},
        {"SummaryType", v.SummaryType, &SummaryType},
        {"UserPrint", v.UserPrint, &UserPrint},
        {"ConfirmPaymentCashOnSaving", v.ConfirmPaymentCashOnSaving, &ConfirmPaymentCashOnSaving},
        {"InvoiceAutoMemo", v.InvoiceAutoMemo, &InvoiceAutoMemo},
    };
}

std::vector<TextRow> TextRows(const TOptionValues &v)
{
    // Approval[0] to Approval[4] map onto the rows Approval1 to Approval5.
    return {
        {"Approval1", v.Approval[0], &Approval1},
        {"Approval2", v.Approval[1], &Approval2},
        {"Approval3", v.Approval[2], &Approval3},
        {"Approval4", v.Approval[3], &Approval4},
        {"Approval5", v.Approval[4], &Approval5},
        {"InvoiceAutoMemoText", v.InvoiceAutoMemoText, &InvoiceAutoMemoText},
    };
}

// The tab splits the name from the address. For "AB\tCD", indexOf gives 2, so p is 3: the name is
// left(2), "AB", and the address is mid(3), "CD". Without a tab, p is 0, so the name is empty and
// the whole text becomes the address. A leading tab gives an empty name, a trailing tab gives an
// empty address, and an empty text gives both empty.
TMailAccount ParseMailAccount(const QString &text)
{
    const qsizetype p = text.indexOf(QLatin1Char('\t')) + 1; // counting from 1; 0 for none
    return {p >= 2 ? text.left(p - 1) : QString(), p < text.size() ? text.mid(p) : QString()};
}

void SaveMailAccounts(const QStringList &list)
{
    TPreference pref(OptionKey + QStringLiteral("\\Mail"));
    // All 10 slots are written, so a shorter list clears the slots after it, both in the settings
    // and in MailAccounts.
    for (int n = 0; n < MailAccountCount; ++n) {
        const QString text = n < list.size() ? list.at(n) : QString();
        pref.WriteString(QStringLiteral("Mail%1").arg(n), text);
        MailAccounts[n] = ParseMailAccount(text);
    }
}

// Each write call also assigns the matching global variable inside its argument, so the settings
// file and memory change in the same step.
void SaveUserSettings(const TOptionValues &v)
{
    TPreference invoice(OptionKey + QStringLiteral("\\Invoice"));
    invoice.WriteString(QStringLiteral("InvoiceFont"), InvoiceFont = v.InvoiceFont);
    invoice.WriteInteger(QStringLiteral("InvoiceShowPreview"), InvoiceShowPreview = v.InvoiceShowPreview);
    invoice.WriteInteger(QStringLiteral("InvoiceUseForm"), InvoiceUseForm = v.InvoiceUseForm);
    invoice.WriteInteger(QStringLiteral("InvoicePrintInvoiceNo"),
                         InvoicePrintInvoiceNo = v.InvoicePrintInvoiceNo);
    invoice.WriteInteger(QStringLiteral("InvoicePrintRcvSign"), InvoicePrintRcvSign = v.InvoicePrintRcvSign);

    TPreference taxbill(OptionKey + QStringLiteral("\\Taxbill"));
    taxbill.WriteInteger(QStringLiteral("TaxBillItemType"), TaxBillItemType = v.TaxBillItemType);
    taxbill.WriteInteger(QStringLiteral("TaxBillShowPreview"), TaxBillShowPreview = v.TaxBillShowPreview);
    taxbill.WriteInteger(QStringLiteral("TaxBillUseTaxFreeForm"),
                         TaxBillUseTaxFreeForm = v.TaxBillUseTaxFreeForm);
    taxbill.WriteInteger(QStringLiteral("TaxBillUseForm"), TaxBillUseForm = v.TaxBillUseForm);
    taxbill.WriteInteger(QStringLiteral("TaxBillPrintTaxbillNo"),
                         TaxBillPrintTaxbillNo = v.TaxBillPrintTaxbillNo);
    taxbill.WriteInteger(QStringLiteral("TaxBillShowItemShortName"),
                         TaxBillShowItemShortName = v.TaxBillShowItemShortName);

    // The seal is kept per company folder; without one there is no name to keep it under.
    SealImageFile = v.SealImageFile;
    if (!DataFolder.isEmpty())
        TPreference(OptionKey + QStringLiteral("\\Seal")).WriteString(DataFolder, SealImageFile);

    TPreference option(OptionKey);
    option.WriteInteger(QStringLiteral("ConfirmToQuit"), ConfirmToQuit = v.ConfirmToQuit);
    option.WriteInteger(QStringLiteral("HideSaleEditorCost"), HideSaleEditorCost = v.HideSaleEditorCost);
    // Unlike the switches around it, the colour switch is kept under the \Printer key and in
    // PrintInColor, which is where LoadPrinterOptions reads it.
    TPreference(OptionKey + QStringLiteral("\\Printer"))
        .WriteInteger(QStringLiteral("UseColor"), PrintInColor = v.UseColor);
    option.WriteInteger(QStringLiteral("BackupOnExit"), BackupOnExit = v.BackupOnExit);
}

} // namespace

bool CanChangeSecurity()
{
    // With secure mode off every right is open, so security may always be changed.
    if (SecureMode == 0)
        return true;
    const QString prefix = QStringLiteral("ADMIN=");
    // Only the first ADMIN= entry counts. Its prefix is matched in any case, but the value must be
    // exactly "Y": "admin=Y" grants the right, while "ADMIN=y" and "ADMIN=" do not. No such entry
    // means no right.
    for (const QString &entry : std::as_const(PermissionList)) {
        if (entry.startsWith(prefix, Qt::CaseInsensitive))
            return entry.mid(prefix.size()) == QLatin1String("Y");
    }
    return false;
}

TOptionValues CurrentOptionValues()
{
    TOptionValues v;
    v.AmountFraction = AmountFraction;
    v.AmountFPDigit = AmountFPDigit;
    v.StockValuation = StockValuation;
    v.DefaultTaxType = DefaultTaxType;
    v.StockValueIncludeTax = StockValueIncludeTax;
    v.StockValueAutoCalc = StockValueAutoCalc;
    v.AlarmCreditLimit = AlarmCreditLimit;
    v.AlarmOptimalStock = AlarmOptimalStock;
    v.ShowPreviousCredit = ShowPreviousCredit;
    v.ShowCredit = ShowCredit;
    v.UseBalancedCredit = UseBalancedCredit;
    v.ShowPageNumber = ShowPageNumber;
    v.ShowItemTax = ShowItemTax;
    v.SummaryType = SummaryType;
    v.UserPrint = UserPrint;
    v.Approval = {Approval1, Approval2, Approval3, Approval4, Approval5};
    v.ConfirmPaymentCashOnSaving = ConfirmPaymentCashOnSaving;
    v.InvoiceAutoMemo = InvoiceAutoMemo;
    v.InvoiceAutoMemoText = InvoiceAutoMemoText;

    // Read from the database, not from the login's copy: with secure mode off nobody logged in, and
    // saving empty values would wipe the stored account.
    v.SecurityEditable = CanChangeSecurity();
    // A missing row reads as 0, which means secure mode is off.
    v.UseSecureMode =
        QueryIntegerDef(QStringLiteral("select valuei from [option] where name = 'UseSecureMode'"), 0) != 0;
    // Without an empid 0 row, the ID and the hash stay empty.
    const auto admin = OpenDataSet(QStringLiteral("select userid, passwd from chmod where empid = 0"));
    if (NextRow(*admin)) {
        v.AdminUserId = admin->value(0).toString();
        v.AdminPasswordHash = admin->value(1).toString();
    }

    v.InvoiceFont = InvoiceFont;
    v.InvoiceShowPreview = InvoiceShowPreview;
    v.InvoiceUseForm = InvoiceUseForm;
    v.InvoicePrintInvoiceNo = InvoicePrintInvoiceNo;
    v.InvoicePrintRcvSign = InvoicePrintRcvSign;
    v.TaxBillItemType = TaxBillItemType;
    v.TaxBillShowPreview = TaxBillShowPreview;
    v.TaxBillUseTaxFreeForm = TaxBillUseTaxFreeForm;
    v.TaxBillUseForm = TaxBillUseForm;
    v.TaxBillPrintTaxbillNo = TaxBillPrintTaxbillNo;
    v.TaxBillShowItemShortName = TaxBillShowItemShortName;
    v.SealImageFile = SealImageFile;
    v.ConfirmToQuit = ConfirmToQuit;
    v.HideSaleEditorCost = HideSaleEditorCost;
    v.UseColor = PrintInColor;
    v.BackupOnExit = BackupOnExit;
    // Slots with neither a name nor an address are skipped, so the list is compacted: an account
    // in slot 3 behind empty slots comes back in slot 0 once it is saved.
    for (const TMailAccount &account : MailAccounts) {
        if (!account.Name.isEmpty() || !account.Address.isEmpty())
            v.MailList << account.Name + QLatin1Char('\t') + account.Address;
    }
    return v;
}

void SaveOptionValues(const TOptionValues &v, TOptionScope scope)
{
    // The MailOnly scope skips everything except the mail accounts at the end.
    if (scope == TOptionScope::All) {
        // An empty new password keeps the stored hash and a typed one is hashed here, so
        // passwordHash is the value that gets stored either way.
        const QString passwordHash =
            v.NewAdminPassword.isEmpty() ? v.AdminPasswordHash : HashPassword(v.NewAdminPassword);
        // Secure mode without an administrator who can log in would lock every user out of the rights.
        if (v.SecurityEditable && v.UseSecureMode) {
            if (v.AdminUserId.trimmed().isEmpty())
                throw EInvalidOptions(QStringLiteral("관리자ID를 입력하세요."));
            if (passwordHash.isEmpty())
                throw EInvalidOptions(QStringLiteral("관리자암호를 입력하세요."));
        }
        // The row lists are built before the transaction, so the same values go to the database
        // and afterwards to the variables. A validation throw above leaves everything unsaved.
        const std::vector<IntegerRow> integers = IntegerRows(v);
        const std::vector<TextRow> texts = TextRows(v);
        {
            // If the transaction throws, the loops below never run, and the variables keep the old
            // values that match the unchanged rows.
            RunWriteTransaction([&] {
                for (const IntegerRow &row : integers)
                    WriteIntegerRow(QLatin1String(row.name), row.value);
                for (const TextRow &row : texts)
                    WriteTextRow(QLatin1String(row.name), row.value);
                if (v.SecurityEditable) {
                    // SecureMode itself changes at the next open of a company.
                    WriteIntegerRow(QStringLiteral("UseSecureMode"), v.UseSecureMode ? 1 : 0);
                    WriteAdministrator(v.AdminUserId, passwordHash);
                }
            });
        }
        // Reached only after the commit.
        for (const IntegerRow &row : integers)
            *row.variable = row.value;
        for (const TextRow &row : texts)
            *row.variable = row.value;
        if (v.SecurityEditable) {
            AdminUserId = v.AdminUserId;
            // AdminPassword takes the hash, not the typed password.
            AdminPassword = passwordHash;
        }
        // The preference settings are written outside the transaction, after the database rows
        // have committed.
        SaveUserSettings(v);
    }
    // Runs in both scopes.
    SaveMailAccounts(v.MailList);
}
