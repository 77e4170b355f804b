/*
 * Qt Test cases for the receipt and payment detail reports and the receivable and payable
 * summaries, built over the sales books fixture with BuiltReport and a set of report conditions,
 * most often March(). Rows joins the named grid fields of each row with '|', so a whole report is
 * compared as a list of strings. Tracking cases register a voucher opener for type 30 around their
 * calls, so the recorded ids come only from the report's track action. Permission cases switch on
 * SecureMode and PermissionList, call an opener, and reset both before asserting.
 */
#include "../SalesBooks.h"
#include "TestSupport.h"
#include "base/IniFile.h"
#include "print/ReportModel.h"
#include "salesreports/services/BalanceSummary.h"
#include "salesreports/services/ReceivePayDetail.h"
#include "salesreports/windows/BalanceSummary.h"
#include "salesreports/windows/ReceivePayDetail.h"
#include "services/Common.h"
#include "services/Options.h"
#include "services/Permission.h"
#include "services/VoucherOpeners.h"
#include "windows/FormRoutines.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPointer>

#include <memory>

using namespace SalesBooks;

namespace {

// Grid fields read by Rows for the receipt detail, in the order their texts appear between the '|'
// separators of each expected row.
const QStringList ReceiveFields = {"TransactDate", "BusiPartName",     "inchargename",
                                   "ReceivableD",  "TransactTypeText", "RefText"};
// Summary columns in order: partner, balance before, supply price, tax, increase, decrease and
// balance after.
const QStringList SummaryFields = {"CustomerName", "abefore", "supplyprice", "tax", "ainc", "adec", "aafter"};

// Makes the given row current at column 1 and runs the track-source action, so what opens depends
// only on that row.
void Track(TfrmReport &form, int row)
{
    form.DataView->setCurrentIndex(form.DataView->model()->index(row, 1));
    form.actTrackSourceExecute();
}

} // namespace

class TestMoneyReports : public TSalesReportTestCase
{
    Q_OBJECT

private slots:
    // One row per payment line: the first carries the voucher, the next only its line.
    void receiptLines()
    {
        // Five rows: two payment lines of one voucher, then the day, month and running totals,
        // each 60,000 + 40,000 = 100,000.
        const auto form = BuiltReport<TfrmReceiveDetail>(March());
        QVERIFY(form);
        QCOMPARE(Rows(*form, ReceiveFields),
                 (QStringList{"2024-03-10|오닐무역|김영수|60,000|현금입금|",
                              "|||40,000|은행으로 수금|국민은행, 123-456", "|(일계: 2024-03-10)||100,000||",
                              "|(월계: 2024-03)||100,000||", "|(누계)||100,000||"}));
        // The second line names no voucher.
        QList<int> opened;
        // The first function of the pair does nothing; the second records each voucher id the
        // report asks to open.
        RegisterVoucherOpener(30, {[](int, const QDate &) {}, [&opened](int id) { opened << id; }});
        // Row 1 is the second payment line, which carries no voucher, so it records nothing; row 0
        // then records the receipt.
        Track(*form, 1);
        Track(*form, 0);
        // Unregistered before the comparison, so a failing QCOMPARE cannot leave this opener
        // registered for later cases.
        UnregisterVoucherOpener(30);
        QCOMPARE(opened, QList<int>{m_books.Receipt});
    }

    // Opening rows and amounts without lines keep their own amount; notes and cards have their texts.
    void otherPaymentKinds()
    {
        // The pay date written by the next update is the due date that the expected reference text
        // of the note line shows.
        const int noteId = Fixture::AddNote(QStringLiteral("가12345"), Currency(7000));
        Exec(QStringLiteral("update [note] set paydate = :t0: where pkid = %1").arg(noteId), {"2024-06-30"});
        const int card = Fixture::AddCreditCard(QStringLiteral("K9"), QStringLiteral("한빛카드"));
        // A 10,000 voucher that the two payments below split into a 7,000 note and a 3,000 card;
        // their last arguments are the note and card ids that the reference texts come from.
        const int id = TTransactLogController::Insert(QStringLiteral("2024-03-15"), 30, Currency(10000),
                                                      m_books.Other, 0, QString());
        AddReceivePay(id, QStringLiteral("2024-03-15"), m_books.Other, 0, 10000);
        Fixture::AddPayment(id, QStringLiteral("2024-03-15"), 221, m_books.Other, Currency(7000), noteId);
        Fixture::AddPayment(id, QStringLiteral("2024-03-15"), 231, m_books.Other, Currency(3000), card);
        // A receivepay row with transaction id -1 and no lines; the expected fourth row shows its
        // own 500 with no type or reference text.
        AddReceivePay(-1, QStringLiteral("2024-03-16"), m_books.Other, 0, 500);
        TReportConditions c = March();
        // Starting on the 15th keeps the fixture's March 10 receipt out, so the first rows belong
        // to this voucher.
        c.DateFrom = QDate(2024, 3, 15);
        const auto form = BuiltReport<TfrmReceiveDetail>(c);
        QVERIFY(form);
        QCOMPARE(Rows(*form, ReceiveFields).mid(0, 4),
                 (QStringList{"2024-03-15|한빛상사||7,000|어음수취|어음번호: 가12345, 만기일: 2024-06-30",
                              "|||3,000|카드입금|한빛카드", "|(일계: 2024-03-15)||10,000||",
                              "2024-03-16|한빛상사||500||"}));
    }

    // The remark on one line only on the voucher's row; a line without a reference text of its own (a
    // dishonoured note) shows none; the third line follows the second; the voucher and partner fields stay
    // on the first row only.
    void voucherFieldsOnFirstLineOnly()
    {
        // The remark holds a CR LF between its two parts; the expected first row shows them
        // joined, and no later row shows it.
        const int id =
            TTransactLogController::Insert(QStringLiteral("2024-03-20"), 30, Currency(9000), m_books.Other,
                                           m_books.Clerk, QStringLiteral("가\r\n나"));
        AddReceivePay(id, QStringLiteral("2024-03-20"), m_books.Other, 0, 9000);
        // Three lines of 1,000 + 3,000 + 5,000 = 9,000, the voucher's amount; the first passes 0
        // as its reference, the second none and the third the bank.
        Fixture::AddPayment(id, QStringLiteral("2024-03-20"), 226, m_books.Other, Currency(1000), 0);
        Fixture::AddPayment(id, QStringLiteral("2024-03-20"), 201, m_books.Other, Currency(3000));
        Fixture::AddPayment(id, QStringLiteral("2024-03-20"), 213, m_books.Other, Currency(5000),
                            m_books.Bank);
        TReportConditions c = March();
        c.DateFrom = QDate(2024, 3, 20);
        const auto form = BuiltReport<TfrmReceiveDetail>(c);
        QVERIFY(form);
        // remark and TransactId are appended so the check also proves both stay empty on the later
        // lines and on the day subtotal.
        QCOMPARE(Rows(*form, ReceiveFields + QStringList{"remark", "TransactId"}).mid(0, 4),
                 (QStringList{QStringLiteral("2024-03-20|한빛상사|김영수|1,000|어음부도||가나|%1").arg(id),
                              "|||3,000|현금입금|||", "|||5,000|은행으로 수금|국민은행, 123-456||",
                              "|(일계: 2024-03-20)||9,000||||"}));
        // The line types behind the texts; none on the subtotal row.
        const TReportTable &table = form->Data->Table();
        // One TransactType per table row; exactly three values are expected, so the day subtotal
        // shown in the grid is not a row of the table.
        QList<qint64> types;
        for (int r = 0; r < table.RowCount(); ++r)
            types << table.Integer(r, table.FieldIndex(QStringLiteral("TransactType")));
        QCOMPARE(types, (QList<qint64>{226, 201, 213}));
    }

    void paymentDetail()
    {
        // A 38,000 payment to the supplier against the purchase voucher; the update sets the
        // matching debt amount that the pay detail shows as DebtC.
        Fixture::AddPayment(m_books.Purchase, QStringLiteral("2024-03-05"), 214, m_books.Supplier,
                            Currency(38000), m_books.Bank);
        Exec(QStringLiteral("update receivepay set debtc = 38000 where transactid = %1")
                 .arg(m_books.Purchase));
        const auto form = BuiltReport<TfrmPayDetail>(March());
        QVERIFY(form);
        QCOMPARE(
            Rows(*form, {"TransactDate", "BusiPartName", "DebtC", "TransactTypeText", "RefText"}).first(),
            QStringLiteral("2024-03-05|가나상사|38,000|은행으로 지급|국민은행, 123-456에서 인출"));
    }

    // Before, increase, decrease and after per customer; a customer without books is not listed.
    void receivableSummary()
    {
        // One customer: 50,000 before, plus 26,000, minus 100,000 gives -24,000 after; the total
        // row repeats these values because only one customer is listed.
        const auto form = BuiltReport<TfrmReceivableSummary>(March());
        QVERIFY(form);
        QCOMPARE(Rows(*form, SummaryFields),
                 (QStringList{"오닐무역|50,000|26,000|2,000|26,000|100,000|-24,000",
                              "(누계)|50,000|26,000|2,000|26,000|100,000|-24,000"}));
    }

    // A balance alone lists the partner; an opening row inside the period is a movement of it.
    void balanceOnlyAndOpeningInside()
    {
        // An opening amount of 700 on March 2 for the second partner, who has no other book rows.
        AddReceivePay(-1, QStringLiteral("2024-03-02"), m_books.Other, 700, 0);
        TReportConditions c = March();
        // In April both March movements fall in the balance before: -24,000 for the customer and
        // 700 for the second partner, a total of -24,000 + 700 = -23,300.
        c.DateFrom = QDate(2024, 4, 1);
        c.DateTo = QDate(2024, 4, 30);
        auto form = BuiltReport<TfrmReceivableSummary>(c);
        QVERIFY(form);
        QCOMPARE(Rows(*form, SummaryFields),
                 (QStringList{"오닐무역|-24,000|0|0|0|0|-24,000", "한빛상사|700|0|0|0|0|700",
                              "(누계)|-23,300|0|0|0|0|-23,300"}));
        // For March the same opening row is a movement: 0 before, an increase of 700 and 700
        // after.
        form = BuiltReport<TfrmReceivableSummary>(March());
        QVERIFY(Rows(*form, SummaryFields).contains("한빛상사|0|0|0|700|0|700"));
    }

    // Tracking opens the receipt detail of the customer for the same period; the total row nothing.
    void summaryTracksIntoTheDetail()
    {
        const auto form = BuiltReport<TfrmReceivableSummary>(March());
        QVERIFY(form);
        // Row 1 is the total row, which opens no detail window.
        Track(*form, 1);
        QVERIFY(!FindOpenForm(QStringLiteral("TfrmReceiveDetail")));
        Track(*form, 0);
        // Row 0 opens the receipt detail for that customer and for March, with the same five rows
        // as in receiptLines.
        auto *detail = qobject_cast<TfrmReceiveDetail *>(FindOpenForm(QStringLiteral("TfrmReceiveDetail")));
        QVERIFY(detail);
        QCOMPARE(detail->Conditions().DateFrom, QDate(2024, 3, 1));
        QCOMPARE(detail->Conditions().DateTo, QDate(2024, 3, 31));
        QCOMPARE(detail->Conditions().BpFrom.PKId, m_books.Customer);
        QCOMPARE(detail->DataView->model()->rowCount(), 5);
    }

    // The payable side: purchases and payables, and the total row opens every supplier.
    void debtSummary()
    {
        const auto form = BuiltReport<TfrmDebtSummary>(March());
        QVERIFY(form);
        QCOMPARE(Rows(*form, {"SupplierName", "abefore", "supplyprice", "tax", "ainc", "adec", "aafter"}),
                 (QStringList{"가나상사|0|38,000|3,000|38,000|0|38,000",
                              "(누계)|0|38,000|3,000|38,000|0|38,000"}));
        // Tracking the total row still opens the pay detail, with partner id 0 as an open partner
        // range and the same period start.
        Track(*form, 1);
        auto *detail = qobject_cast<TfrmPayDetail *>(FindOpenForm(QStringLiteral("TfrmPayDetail")));
        QVERIFY(detail);
        QCOMPARE(detail->Conditions().BpFrom.PKId, 0);
        QCOMPARE(detail->Conditions().DateFrom, QDate(2024, 3, 1));
    }

    // A partner code with a quote is a value, not a part of the statement.
    void partnerCodeIsQuoted()
    {
        // The quoted alias is written through a bound parameter and then used as both range ends;
        // two rows, the customer and the total, prove the quote was read as a value.
        Exec(QStringLiteral("update busipart set alias = :t0: where pkid = %1").arg(m_books.Customer),
             {"C'1"});
        TReportConditions c = March();
        c.BpFrom.PKId = m_books.Customer;
        c.BpFrom.Alias = QStringLiteral("C'1");
        c.BpTo = c.BpFrom;
        const auto form = BuiltReport<TfrmReceivableSummary>(c);
        QVERIFY(form);
        QCOMPARE(form->DataView->model()->rowCount(), 2);
    }

    void totalSwitchAndEmptyResult()
    {
        auto form = BuiltReport<TfrmReceivableSummary>(March());
        QVERIFY(form);
        // After the ShowTotal switch is triggered, one of the two rows remains.
        form->SwitchAction(QStringLiteral("ShowTotal"))->trigger();
        QCOMPARE(form->DataView->model()->rowCount(), 1);
        TReportConditions c = March();
        // January 2023 has no balance or movement for anyone, and the report then shows no rows at
        // all, not even a total row.
        c.DateFrom = QDate(2023, 1, 1);
        c.DateTo = QDate(2023, 1, 31);
        form = BuiltReport<TfrmReceivableSummary>(c);
        QCOMPARE(form->DataView->model()->rowCount(), 0);
    }

    // One row per function code, so each of the four openers is checked against its own right.
    void openersCheckTheirRights_data()
    {
        QTest::addColumn<int>("code");
        QTest::newRow("receipts") << ReceiveDetailCode;
        QTest::newRow("payments") << PayDetailCode;
        QTest::newRow("receivables") << ReceivableSummaryCode;
        QTest::newRow("payables") << DebtSummaryCode;
    }

    void openersCheckTheirRights()
    {
        QFETCH(int, code);
        TScriptedResponder responder;
        SecureMode = 1;
        // Secure mode with ADMIN=N and code=N refuses this code's right; the nested conditional
        // calls the opener that matches the row.
        PermissionList = {QStringLiteral("ADMIN=N"), QStringLiteral("%1=N").arg(code)};
        const bool opened = code == ReceiveDetailCode       ? ShowReceiveDetail() != nullptr
                            : code == PayDetailCode         ? ShowPayDetail() != nullptr
                            : code == ReceivableSummaryCode ? ShowReceivableSummary() != nullptr
                                                            : ShowDebtSummary() != nullptr;
        // Rights are reset before the assertions, so a failing check cannot leave secure mode on
        // for later cases.
        SecureMode = 0;
        PermissionList.clear();
        QVERIFY(!opened);
        // The responder records each message shown; exactly one is expected, the refusal.
        QCOMPARE(responder.Asked.size(), 1);
    }

    void presetOpenersGoBackOneMonth()
    {
        // Opens the summary for one partner, starting one month before today, with both range ends
        // on that partner, shown by alias in BpTo and by name in the label.
        auto *form = ShowReceivableSummaryForPartner(m_books.Customer);
        QVERIFY(form);
        QCOMPARE(form->Conditions().DateFrom, QDate::currentDate().addMonths(-1));
        QCOMPARE(form->Conditions().BpTo.Alias, QStringLiteral("C1"));
        QCOMPARE(form->ConditionLabel(1)->text(), QStringLiteral("오닐무역  부터  오닐무역  까지"));
    }
};

QB_TEST_MAIN(TestMoneyReports)
#include "tst_moneyreports.moc"
