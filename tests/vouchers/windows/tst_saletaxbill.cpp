/*
 * Drives the sale editor's tax-bill link through Qt Test and checks what a click writes to the
 * taxbill table and what it asks the user. Each test opens a freshly saved sale through
 * OpenSavedSale, clicks the "lblTaxBill" label, and inspects the outcome with BillOfSale,
 * BillCount and direct queries. TScriptedResponder answers and records the message boxes, while
 * TModalCloser dismisses the print preview. initTestCase sets the global tax-bill options, one
 * customer and five items that every test shares. cleanup resets the security globals and closes
 * every open sale editor, so each test finds only its own window.
 */
#include "DialogDriver.h"
#include "TaxBillFixtures.h"
#include "TestSupport.h"
#include "TestWindows.h"
#include "data/Dbacc.h"
#include "services/Common.h"
#include "services/Options.h"
#include "services/Permission.h"
#include "services/VoucherOpeners.h"
#include "vouchers/services/VouchersOpeners.h"
#include "vouchers/windows/SaleEditor.h"
#include "windows/DatePicker.h"

#include <QLabel>
#include <QPointer>

using namespace Fixture;

namespace {

// Closes whatever modal window the print shows (its preview), so the test does not depend on it.
class TModalCloser : public QObject
{
public:
    TModalCloser()
    {
        // The timer polls every 50 ms instead of waiting on a signal, so a modal window opened
        // inside a click handler is still dismissed from the event loop that window runs.
        m_timer.setInterval(50);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                ++Closed;
                // A QDialog is rejected so its exec returns as cancelled; any other modal widget
                // is only closed. Either way the window adds to Closed, which lets a test assert
                // that nothing was previewed.
                if (auto *dialog = qobject_cast<QDialog *>(modal))
                    dialog->reject();
                else
                    modal->close();
            }
        });
        m_timer.start();
    }
    int Closed = 0;

private:
    QTimer m_timer;
};

} // namespace

class TestSaleTaxBill : public QObject
{
    Q_OBJECT

    TTestCompany *m_company = nullptr;
    int m_customer = 0;
    QList<int> m_items;

    struct TOpenedSale
    {
        int Id = 0;
        TfrmSaleEditor *Window = nullptr;
    };

    // A saved sale of the given lines (quantity n, unit price 1000, VAT 10 per cent), open in its window.
    TOpenedSale OpenSavedSale(const QString &date, int lineCount)
    {
        // The sale is saved before its window opens, so the editor starts with no pending changes.
        // ShownWindow then returns the editor that OpenSaleVoucher showed.
        const int id = AddSavedSale(date, m_customer, 1, 10, SaleLines(lineCount), m_items);
        OpenSaleVoucher(id);
        return {id, ShownWindow<TfrmSaleEditor>()};
    }

private slots:
    void initTestCase()
    {
        m_company = new TTestCompany;
        UseWholeWonCompany(QStringLiteral("테스트상사"));
        // These options are globals read by the editor. TaxBillShowPreview = 1 is why each
        // successful print raises a modal preview that TModalCloser must close.
        TaxBillItemType = 1;
        TaxBillShowItemShortName = 0;
        TaxBillShowPreview = 1;
        SecureMode = 0;
        m_customer = AddBillCustomer(QStringLiteral("C001"), QStringLiteral("가나상사"),
                                     QStringLiteral("가나상사(주)"));
        m_items = AddItems(5);
        // This registration lets OpenSaleVoucher find the sale editor; cleanupTestCase undoes it
        // with UnregisterVoucherOpener(10).
        RegisterVouchersOpeners();
    }

    void cleanupTestCase()
    {
        UnregisterVoucherOpener(10);
        delete m_company;
    }

    void cleanup()
    {
        SecureMode = 0;
        PermissionList.clear();
        // SkipCloseQuestion stops a close question on editors left with changes. processEvents
        // lets each close complete so ShownWindow stops returning that window and the loop can
        // end.
        while (auto *window = ShownWindow<TfrmSaleEditor>()) {
            window->SkipCloseQuestion = true;
            window->close();
            QApplication::processEvents();
        }
    }

    // "세금계산서" on a saved sale of five lines makes one bill the sale points to; a second time keeps it.
    void linkIssuesTheBill()
    {
        TScriptedResponder responder;
        TModalCloser closer;
        const auto [sale, window] = OpenSavedSale(QStringLiteral("2024-03-05"), 5);
        QVERIFY(window);
        QVERIFY(!window->HoldsChanges());
        auto *link = Control<QLabel>(*window, QStringLiteral("lblTaxBill"));
        QVERIFY(link->isEnabled());

        QTest::mouseClick(link, Qt::LeftButton);
        // The saved sale has no changes, so the first click issues the bill without any question.
        QVERIFY(responder.Asked.isEmpty());
        const int bill = BillOfSale(sale);
        QVERIFY(bill > 0);
        QCOMPARE(BillCount(), 1);
        const auto row = OpenDataSet(QStringLiteral("select * from taxbill where pkid=%1").arg(bill));
        QVERIFY(NextRow(*row));
        QCOMPARE(row->value(QStringLiteral("taxbillno")).toString(), QStringLiteral("2024-03-0001"));
        QCOMPARE(row->value(QStringLiteral("rname")).toString(), QStringLiteral("가나상사(주)"));
        // Line k has quantity k at 1000 each, so five lines give (1+2+3+4+5) × 1000 = 15000. The
        // item3 fields summarise the last two lines, 4000 + 5000 = "9,000".
        QCOMPARE(row->value(QStringLiteral("supplyprice")).toDouble(), 15000.0);
        QCOMPARE(row->value(QStringLiteral("item2name")).toString(), QStringLiteral("품목3||"));
        QCOMPARE(row->value(QStringLiteral("item3name")).toString(), QStringLiteral("외 2 품목"));
        QCOMPARE(row->value(QStringLiteral("item3price")).toString(), QStringLiteral("9,000"));

        // A second click reuses the bill the sale already points to, so neither the count nor the
        // bill number changes.
        QTest::mouseClick(link, Qt::LeftButton);
        QCOMPARE(BillOfSale(sale), bill);
        QCOMPARE(BillCount(), 1);
        QCOMPARE(Value(QStringLiteral("select taxbillno from taxbill where pkid=%1").arg(bill)).toString(),
                 QStringLiteral("2024-03-0001"));
        QVERIFY(responder.Asked.isEmpty());
    }

    // A changed voucher is saved first: No issues nothing, Yes saves and issues from what was saved.
    void changedVoucherIsSavedFirst()
    {
        TScriptedResponder responder;
        TModalCloser closer;
        const auto [sale, window] = OpenSavedSale(QStringLiteral("2024-03-06"), 2);
        QVERIFY(window);
        // The day typed a day on.
        for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Up})
            QTest::keyClick(window->eDate, key);
        // Two Right presses move to the day section and Up raises the 6th to the 7th, which marks
        // the voucher changed.
        QCOMPARE(window->eDate->date(), QDate(2024, 3, 7));
        QVERIFY(window->HoldsChanges());
        auto *link = Control<QLabel>(*window, QStringLiteral("lblTaxBill"));

        // With No, the editor keeps its changes and no bill is linked.
        responder.Queue(TDialogs::No);
        QTest::mouseClick(link, Qt::LeftButton);
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked.front().text,
                 QStringLiteral(
                     "세금계산서를 인쇄하기 전에 변경된 내용을 저장해야 합니다. 지금 저장하시겠습니까?"));
        QCOMPARE(BillOfSale(sale), 0);

        // With Yes, the sale is saved and then issued: two saved lines give (1+2) × 1000 = 3000.
        responder.Queue(TDialogs::Yes);
        QTest::mouseClick(link, Qt::LeftButton);
        QCOMPARE(responder.Asked.size(), 2);
        QVERIFY(!window->HoldsChanges());
        const int bill = BillOfSale(sale);
        QVERIFY(bill > 0);
        QCOMPARE(Value(QStringLiteral("select supplyprice from taxbill where pkid=%1").arg(bill)).toDouble(),
                 3000.0);
    }

    // A bill that cannot be written is reported with the database's text; nothing is written or printed.
    void failedIssueIsReported()
    {
        TScriptedResponder responder;
        TModalCloser closer;
        const auto [sale, window] = OpenSavedSale(QStringLiteral("2024-03-08"), 2);
        QVERIFY(window);
        const int before = BillCount();
        // The trigger aborts the step that links the sale to its bill. BillCount staying at before
        // shows the bill row does not outlive the failed link. The trigger is dropped right after
        // the click so later tests are unaffected.
        ExecQuery(QStringLiteral("create trigger no_link before update of taxbillno on sale "
                                 "when new.taxbillno > 0 begin select raise(abort, 'link refused'); end"));
        QTest::mouseClick(Control<QLabel>(*window, QStringLiteral("lblTaxBill")), Qt::LeftButton);
        ExecQuery(QStringLiteral("drop trigger no_link"));
        QCOMPARE(responder.Asked.size(), 1);
        QVERIFY(responder.Asked.front().text.startsWith(
            QStringLiteral("세금계산서를 작성하는 중 오류가 발생하였습니다.")));
        QVERIFY(responder.Asked.front().text.contains(QStringLiteral("link refused")));
        // No preview was closed, so nothing was printed.
        QCOMPARE(closer.Closed, 0);
        QCOMPARE(BillOfSale(sale), 0);
        QCOMPARE(BillCount(), before);
        QVERIFY(window->isVisible());
    }

    // Without the right the user is told so and no bill is made.
    void refusedRight()
    {
        TScriptedResponder responder;
        TModalCloser closer;
        const auto [sale, window] = OpenSavedSale(QStringLiteral("2024-03-07"), 1);
        QVERIFY(window);
        const int before = BillCount();
        // SecureMode = 1 turns on permission checks. The list allows 10 but denies 5101, the code
        // the message names. cleanup resets both.
        SecureMode = 1;
        PermissionList = {QStringLiteral("ADMIN=N"), QStringLiteral("10=Y"), QStringLiteral("5101=N")};
        QTest::mouseClick(Control<QLabel>(*window, QStringLiteral("lblTaxBill")), Qt::LeftButton);
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked.front().text, QStringLiteral("해당 항목에 대한 권한이 없습니다. (5101)"));
        QCOMPARE(BillOfSale(sale), 0);
        QCOMPARE(BillCount(), before);
    }
};

QB_TEST_MAIN(TestSaleTaxBill)
#include "tst_saletaxbill.moc"
