/*
 * Tests the cash book, the bank account statement and the bank balance summary windows, plus their
 * openers and rights. MakeBooks records 100,000 of cash before the period, a cash sale in March
 * and one in April, a cash deposit into the B1 account, and a transfer from B1 to B2. The cash
 * book tests read rows through CashFields and the bank tests through BankFields, each joined by
 * '|'. The summary's track action hands the selected account to a new statement window.
 */
#include "Fixtures.h"
#include "ReportTestCase.h"
#include "TestSupport.h"
#include "ledgers/services/LedgersOpeners.h"
#include "ledgers/windows/MoneyConditions.h"
#include "ledgers/windows/MoneyReports.h"
#include "masters/windows/SelectList.h"
#include "print/ReportModel.h"
#include "services/FunctionOpeners.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

using namespace Fixture;

namespace {

// Ids of the two bank accounts and of the transfer voucher.
struct TBooks
{
    int BankA = 0;
    int BankB = 0;
    int Transfer = 0;
};

TBooks MakeBooks()
{
    TBooks b;
    const int customer = AddPartner(QStringLiteral("C1"), QStringLiteral("오닐무역"));
    b.BankA = AddBankbook(QStringLiteral("B1"), QStringLiteral("국민은행"), QStringLiteral("111-01"));
    b.BankB = AddBankbook(QStringLiteral("B2"), QStringLiteral("신한은행"), QStringLiteral("222-02"));
    // A payment with voucher id −1 dated before every period: the cash opening balance of 100,000.
    AddPayment(-1, QStringLiteral("2024-02-01"), 201, 0, Currency(100000));
    const int sale = AddVoucher(10, QStringLiteral("2024-03-02"), customer, Currency(30000));
    AddPayment(sale, QStringLiteral("2024-03-02"), 201, customer, Currency(30000));
    const int deposit = AddVoucher(50, QStringLiteral("2024-03-02"), 0, Currency(20000));
    // Moves 20,000 from cash into the B1 account. The cash book shows it as money out and the B1
    // statement as money in.
    AddPayment(deposit, QStringLiteral("2024-03-02"), 211, 0, Currency(20000), b.BankA);
    const int later = AddVoucher(10, QStringLiteral("2024-04-01"), customer, Currency(5000));
    AddPayment(later, QStringLiteral("2024-04-01"), 201, customer, Currency(5000));
    b.Transfer = AddVoucher(50, QStringLiteral("2024-04-01"), 0, Currency(15000));
    // Transfers 15,000 from the B1 account to the B2 account. It appears on both statements and
    // not in the cash book, which stays at 115,000.
    AddPayment(b.Transfer, QStringLiteral("2024-04-01"), 215, 0, Currency(15000), b.BankA, b.BankB);
    return b;
}

const QStringList CashFields = {"TransactDate", "AmountIn", "AmountOut", "AmountNet", "TransactSummary"};
const QStringList BankFields = {"TransactDate", "TransactTypeText", "AmountIn",
                                "AmountOut",    "AccountBalance",   "TrsSummary"};

} // namespace

class TestCashBankWindows : public TReportTestCase
{
    Q_OBJECT

private slots:
    // Over March to April the cash balance runs 100,000 + 30,000 = 130,000, − 20,000 = 110,000, +
    // 5,000 = 115,000. Day and month rows follow each date and month, and the running total of
    // 35,000 in and 20,000 out closes the report.
    void cashBookWithSubtotals()
    {
        MakeBooks();
        const auto form = BuiltReport<TfrmCashTrack>(Period("2024-03-01", "2024-04-30"));
        QVERIFY(form);
        QCOMPARE(
            Rows(*form, CashFields),
            (QStringList{
                "|||100,000|(전일잔액)", "2024-03-02|30,000|0|130,000|상품판매대금 받음(오닐무역)",
                "2024-03-02|0|20,000|110,000|기타 입출금()", "|30,000|20,000||(일계: 2024-03-02)",
                "|30,000|20,000||(월계: 2024-03)", "2024-04-01|5,000|0|115,000|상품판매대금 받음(오닐무역)",
                "|5,000|0||(일계: 2024-04-01)", "|5,000|0||(월계: 2024-04)", "|35,000|20,000||(누계)"}));
        QCOMPARE(form->HeaderLines(false), QStringList{"입출금기간: 2024-03-01  부터  2024-04-30  까지"});
    }

    // A cash book whose balance grows to twelve whole digits and four decimals keeps every running balance
    // and every day's, month's and running total to the last decimal in the grid, the printout and the
    // text file: summed as doubles, the last balance and the running total would be 963,361,130,975.4999,
    // shown 963,361,130,975.
    void cashBookOfLargeFigures()
    {
        // Raw Currency values with four decimal places. For example, 976248402505537 is
        // 97,624,840,250.5537, shown rounded as 97,624,840,251.
        const qint64 amounts[] = {976248402505537, 980495867733990, 914648282777486, 992254668371535,
                                  989082823461241, 937587722110010, 917511805548781, 967834986034114,
                                  989897333160332, 968049418051974};
        for (int i = 0; i < 10; ++i) {
            // The first five vouchers fall on 2024-03-04, the next three on 2024-03-05, and the
            // last two on 2024-04-01. That gives two day totals in March, one in April, and one
            // month total for each month.
            const QString date = i < 5   ? QStringLiteral("2024-03-04")
                                 : i < 8 ? QStringLiteral("2024-03-05")
                                         : QStringLiteral("2024-04-01");
            const int voucher = AddVoucher(50, date, 0, Currency::fromRaw(amounts[i]));
            AddPayment(voucher, date, 201, 0, Currency::fromRaw(amounts[i]));
        }
        const auto form = BuiltReport<TfrmCashTrack>(Period("2024-03-01", "2024-04-30"));
        QVERIFY(form);
        QCOMPARE(Rows(*form, CashFields),
                 (QStringList{"|||0|(전일잔액)", "2024-03-04|97,624,840,251|0|97,624,840,251|기타 입출금()",
                              "2024-03-04|98,049,586,773|0|195,674,427,024|기타 입출금()",
                              "2024-03-04|91,464,828,278|0|287,139,255,302|기타 입출금()",
                              "2024-03-04|99,225,466,837|0|386,364,722,139|기타 입출금()",
                              "2024-03-04|98,908,282,346|0|485,273,004,485|기타 입출금()",
                              "|485,273,004,485|0||(일계: 2024-03-04)",
                              "2024-03-05|93,758,772,211|0|579,031,776,696|기타 입출금()",
                              "2024-03-05|91,751,180,555|0|670,782,957,251|기타 입출금()",
                              "2024-03-05|96,783,498,603|0|767,566,455,854|기타 입출금()",
                              "|282,293,451,369|0||(일계: 2024-03-05)", "|767,566,455,854|0||(월계: 2024-03)",
                              "2024-04-01|98,989,733,316|0|866,556,189,170|기타 입출금()",
                              "2024-04-01|96,804,941,805|0|963,361,130,976|기타 입출금()",
                              "|195,794,675,121|0||(일계: 2024-04-01)", "|195,794,675,121|0||(월계: 2024-04)",
                              "|963,361,130,976|0||(누계)"}));
        const QString printed = PrintedText(*form, CompanyFolder() + QStringLiteral("/현금.pdf"));
        // The last balance is 963,361,130,975.5000 exactly, which rounds to ...976. The PDF text
        // must carry the same rounding as the grid.
        QVERIFY2(printed.contains(QStringLiteral("963,361,130,976")), qPrintable(printed));
        const QString exported = ExportedText(*form, CompanyFolder(), QStringLiteral("현금.txt"));
        // The text export writes the raw figure without grouping and without trailing zeros, so
        // the exact half survives as 963361130975.5.
        QVERIFY2(exported.contains(QStringLiteral("\t96804941805.1974\t0\t963361130975.5\t기타 입출금()")),
                 qPrintable(exported));
        QVERIFY2(exported.contains(QStringLiteral("\t963361130975.5\t0\t\t(누계)")), qPrintable(exported));
    }

    // May has no movements. Only the opening balance of 115,000 and a zero running total are
    // shown.
    void cashBookOfAQuietPeriod()
    {
        MakeBooks();
        const auto form = BuiltReport<TfrmCashTrack>(Period("2024-05-01", "2024-05-31"));
        QVERIFY(form);
        QCOMPARE(Rows(*form, CashFields), (QStringList{"|||115,000|(전일잔액)", "|0|0||(누계)"}));
        // The running row only: the switch turns it off.
        form->SwitchAction(QStringLiteral("ShowTotal"))->trigger();
        // With the running total switched off, only the opening row remains.
        QCOMPARE(Rows(*form, CashFields), QStringList{"|||115,000|(전일잔액)"});
    }

    // The cash book goes out as text with its subtotal rows, as shown.
    void cashBookExportsAsText()
    {
        MakeBooks();
        const auto form = BuiltReport<TfrmCashTrack>(Period("2024-05-01", "2024-05-31"));
        QVERIFY(form);
        const QString exported = ExportedText(*form, CompanyFolder(), QStringLiteral("cash.txt"));
        // The exported text carries the figure ungrouped (115000), unlike the grid's 115,000.
        QVERIFY2(exported.contains(QStringLiteral("115000\t(전일잔액)")), qPrintable(exported));
        QVERIFY2(exported.contains(QStringLiteral("(누계)")), qPrintable(exported));
    }

    // The B1 account from January: opening 0, + 20,000 from cash, − 15,000 transferred out,
    // leaving 5,000. The transfer row's summary names the other account.
    void transferOutOnOneAccountInOnTheOther()
    {
        const TBooks b = MakeBooks();
        QPointer<TfrmBankbookTrack> a = ShowBankbookTrackForBankbook(b.BankA);
        QVERIFY(a);
        a->Conditions().DateFrom = QDate(2024, 1, 1);
        QVERIFY(a->BuildReport());
        QCOMPARE(Rows(*a, BankFields),
                 (QStringList{"|전일잔액|||0|", "2024-03-02|자사 현금을 예입|20,000|0|20,000|",
                              "|(일계: 2024-03-02)|20,000|0||", "|(월계: 2024-03)|20,000|0||",
                              "2024-04-01|자사통장간 이체|0|15,000|5,000|신한은행 222-02",
                              "|(일계: 2024-04-01)|0|15,000||", "|(월계: 2024-04)|0|15,000||",
                              "|(누계)|20,000|15,000||"}));
        QCOMPARE(a->ConditionLabel(1)->text(), QStringLiteral("국민은행, 111-01"));
        // The "select an account" message is hidden once an account is set.
        QVERIFY(a->OnViewMsg->isHidden());

        // The B2 account on the transfer day only: opening 0, then the 15,000 coming in, naming
        // the B1 account.
        QPointer<TfrmBankbookTrack> bForm = ShowBankbookTrackForBankbook(b.BankB);
        QVERIFY(bForm);
        bForm->Conditions().DateFrom = QDate(2024, 4, 1);
        bForm->Conditions().DateTo = QDate(2024, 4, 1);
        QVERIFY(bForm->BuildReport());
        QCOMPARE(
            Rows(*bForm, BankFields).mid(0, 2),
            (QStringList{"|전일잔액|||0|", "2024-04-01|자사통장간 이체|15,000|0|15,000|국민은행 111-01"}));
    }

    void statementWaitsForAnAccount()
    {
        const TBooks b = MakeBooks();
        // Opened without an account, the statement shows the message, no rows and a label saying
        // no account is selected.
        QPointer<TfrmBankbookTrack> form = ShowBankbookTrack();
        QVERIFY(form);
        QVERIFY(form->OnViewMsg->isVisible());
        QCOMPARE(form->OnViewMsg->text(), QStringLiteral("은행계좌를 선택하세요."));
        QCOMPARE(form->DataView->model()->rowCount(), 0);
        QCOMPARE(form->ConditionLabel(1)->text(), QStringLiteral("(선택된 계좌 없음)"));

        // The dialog can only be confirmed with an account; a pick sets it.
        TfrmBankbookTrackCondition dialog;
        dialog.show();
        QVERIFY(!dialog.btnOk->isEnabled());
        // Queues an answer that picks row 1 of the next selection list. That row is expected to be
        // the B2 account.
        AnswerPick<TfrmSelectList>(&dialog, 1);
        dialog.btnFindBankbookClick();
        QCOMPARE(dialog.Bankbook.PKId, b.BankB);
        QCOMPARE(dialog.eBankbook->text(), QStringLiteral("신한은행, 222-02"));
        QVERIFY(dialog.btnOk->isEnabled());
        dialog.close();

        // The account is set straight on the form, as the dialog would. The statement then fills
        // and the message hides.
        form->Bankbook().PKId = b.BankB;
        form->Bankbook().BankName = QStringLiteral("신한은행");
        form->Bankbook().AccountNumber = QStringLiteral("222-02");
        form->Conditions().DateFrom = QDate(2024, 1, 1);
        QVERIFY(form->BuildReport());
        QVERIFY(form->OnViewMsg->isHidden());
        // Row 0 is the opening row. The B2 account's first movement is the transfer coming in.
        QCOMPARE(Rows(*form, BankFields).at(1),
                 QStringLiteral("2024-04-01|자사통장간 이체|15,000|0|15,000|국민은행 111-01"));
        QCOMPARE(form->ConditionLabel(1)->text(), QStringLiteral("신한은행, 222-02"));
        // The window was on screen before it had rows: the day totals' labels are still whole.
        QString cut;
        // ColumnTexts returns the column's shown texts and puts any elided ones into cut. An empty
        // cut means no label was clipped, even though the column was sized while the grid was
        // empty.
        const QStringList labels = ColumnTexts(*form, QStringLiteral("TransactTypeText"), cut);
        QVERIFY2(cut.isEmpty(), qPrintable(cut));
        QVERIFY(labels.contains(QStringLiteral("(일계: 2024-04-01)")));
    }

    void balancesTrackIntoTheStatement()
    {
        const TBooks b = MakeBooks();
        // The summary lists each account's balance plus a total: 5,000 + 15,000 = 20,000. The B2
        // account's row is found by its text, since the order of the account rows is not asserted.
        QPointer<TfrmBankbookSummary> form = ShowBankbookSummary();
        QVERIFY(form);
        QStringList rows = Rows(*form, {"BankbookAlias", "BankName", "AccountNumber", "AccountBalance"});
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.last(), QStringLiteral("||(누계)|20,000"));
        const int rowB = rows.indexOf(QStringLiteral("B2|신한은행|222-02|15,000"));
        QVERIFY(rows.contains(QStringLiteral("B1|국민은행|111-01|5,000")));
        QVERIFY(rowB >= 0);
        QCOMPARE(form->ConditionLabel(1)->text(), QStringLiteral("(모든 계좌)"));

        form->DataView->setCurrentIndex(form->DataView->model()->index(rowB, 0));
        // Tracking from an account row opens one statement for that account, starting one month
        // before today.
        form->actTrackSource->trigger();
        QList<TfrmBankbookTrack *> statements = ShownWindows<TfrmBankbookTrack>();
        QCOMPARE(statements.size(), 1);
        QCOMPARE(statements.first()->Bankbook().PKId, b.BankB);
        QCOMPARE(statements.first()->Bankbook().BankName, QStringLiteral("신한은행"));
        QCOMPARE(statements.first()->Conditions().DateFrom, QDate::currentDate().addMonths(-1));
        // Closes the statement so the next count starts from zero.
        DeleteWindows<TfrmBankbookTrack>();

        // The total row names no account.
        form->DataView->setCurrentIndex(form->DataView->model()->index(2, 0));
        form->actTrackSource->trigger();
        statements = ShownWindows<TfrmBankbookTrack>();
        QCOMPARE(statements.size(), 1);
        // The total row opens a statement with no account, which waits with its message.
        QCOMPARE(statements.first()->Bankbook().PKId, 0);
        QVERIFY(statements.first()->OnViewMsg->isVisible());
    }

    void balancesOfOneAccount()
    {
        const TBooks b = MakeBooks();
        // A summary opened for one account lists that account only, and its label shows it as both
        // ends of the range.
        QPointer<TfrmBankbookSummary> form = ShowBankbookSummaryForBankbook(b.BankA);
        QVERIFY(form);
        QCOMPARE(Rows(*form, {"BankbookAlias", "AccountNumber", "AccountBalance"}),
                 (QStringList{"B1|111-01|5,000", "|(누계)|5,000"}));
        QCOMPARE(form->ConditionLabel(1)->text(),
                 QStringLiteral("국민은행, 111-01  부터  국민은행, 111-01  까지"));
        // The header gives today's date as the search date.
        QCOMPARE(form->HeaderLines(false).first(), "검색일자: " + QDate::currentDate().toString(Qt::ISODate));
    }

    void openersAndRights()
    {
        const TBooks b = MakeBooks();
        RegisterLedgersOpeners();
        // Opens the cash book with a given period. The brace list carries the code, the March
        // dates and two zero fields.
        QVERIFY(OpenFunction({CashTrackCode, 0, QDate(2024, 3, 1), QDate(2024, 3, 31), 0}));
        QCOMPARE(ShownWindows<TfrmCashTrack>().size(), 1);
        QCOMPARE(ShownWindows<TfrmCashTrack>().first()->Conditions().DateFrom, QDate(2024, 3, 1));
        QVERIFY(OpenFunctionForRecord(BankbookTrackCode, b.BankA));
        QCOMPARE(ShownWindows<TfrmBankbookTrack>().first()->Bankbook().AccountNumber,
                 QStringLiteral("111-01"));
        // Opened for a record, the summary sets that account as the range end.
        QVERIFY(OpenFunctionForRecord(BankbookSummaryCode, b.BankB));
        QCOMPARE(ShownWindows<TfrmBankbookSummary>().first()->Range().To.PKId, b.BankB);
        // Deletes every report window so the rights loop below starts with none shown.
        DeleteWindows<TfrmReport>();

        // For each of the three codes with the right refused: the opener reports handled, asks one
        // message that contains the code, and shows no report window.
        for (const int code : {CashTrackCode, BankbookTrackCode, BankbookSummaryCode}) {
            bool handled = false;
            const QList<TDialogRequest> asked =
                AskedWithRightRefused(code, [&] { handled = OpenFunctionForRecord(code, b.BankA); });
            QVERIFY(handled);
            QCOMPARE(asked.size(), 1);
            QVERIFY(asked.first().text.contains(QString::number(code)));
            QCOMPARE(ShownWindows<TfrmReport>().size(), 0);
        }
    }
};

QB_TEST_MAIN(TestCashBankWindows)
#include "tst_cashbankwindows.moc"
