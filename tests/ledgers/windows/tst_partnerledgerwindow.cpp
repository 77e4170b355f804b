/*
 * Tests the partner ledger windows (the customer, supplier and combined partner variants) against
 * one seeded set of books. MakeBooks writes an opening balance, two days of vouchers and their
 * receivable postings for one customer, plus a supplier, through the fixture helpers and
 * AddReceivePay. Each test opens a ledger through OpenFunction or a picker, or builds it after
 * setting Conditions() directly, then reads the grid as "summary|increase|decrease|balance"
 * strings via Rows and Fields. Message boxes are answered and recorded by TScriptedResponder, and
 * modal pickers are answered by AnswerPick or WhenDialogOpens. Balances follow one chain: 500
 * opening, +1,000, −300, +200.
 */
#include "Fixtures.h"
#include "KeyEntry.h"
#include "ReportTestCase.h"
#include "TestSupport.h"
#include "TestWindows.h"
#include "base/IniFile.h"
#include "data/Controllers.h"
#include "data/Dbacc.h"
#include "ledgers/services/LedgersOpeners.h"
#include "ledgers/windows/PartnerLedger.h"
#include "ledgers/windows/PartnerLedgerCondition.h"
#include "masters/windows/PickDialogs.h"
#include "masters/windows/SelectList.h"
#include "print/CustomPreview2.h"
#include "print/GridColumns.h"
#include "services/BLL.h"
#include "services/FunctionOpeners.h"
#include "services/Options.h"
#include "services/Permission.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

using namespace Fixture;

namespace {

// Inserts one receivable row for a partner: increase goes to the receivablec column and decrease
// to receivabled. Both use named :x: placeholders filled through TSQLStatement.
void AddReceivePay(int transactId, const QString &date, int partner, Currency increase, Currency decrease)
{
    TSQLStatement st;
    st.AddLine(QStringLiteral("insert into receivepay (transactid, transactdate, busipartid, receivablec, "
                              "receivabled) values (:tid:, :date:, :bp:, :rc:, :rd:)"));
    st.SetInt64(QStringLiteral(":tid:"), transactId);
    st.SetString(QStringLiteral(":date:"), date);
    st.SetInt64(QStringLiteral(":bp:"), partner);
    st.SetFloat(QStringLiteral(":rc:"), increase);
    st.SetFloat(QStringLiteral(":rd:"), decrease);
    ExecInsert(st.GetText());
}

// Record ids of the two partners that MakeBooks creates.
struct TBooks
{
    int Customer = 0;
    int Supplier = 0;
};

// A customer with an opening balance of 500, a sale of 1000 with one item line and a receipt of 300 on
// 2024-03-04, and a sale of 200 on 2024-03-05; a supplier the customer ledger's picker does not offer.
TBooks MakeBooks()
{
    TBooks books;
    books.Customer = AddPartner(QStringLiteral("C1"), QStringLiteral("오닐무역"));
    // The third argument sets a partner type different from the customer's;
    // conditionDialogNeedsAPickedPartner relies on it to show the supplier is not offered.
    books.Supplier = AddPartner(QStringLiteral("P1"), QStringLiteral("가나상사"), QStringLiteral("매입처"));
    const int item = AddItem(QStringLiteral("A1"), QStringLiteral("볼트"));
    // Transact id −1 marks the row as not belonging to a voucher; it falls before every period the
    // tests use, so it is the opening balance of 500.
    AddReceivePay(-1, QStringLiteral("2024-01-01"), books.Customer, Currency(500), Currency());
    const int sale = AddVoucher(10, QStringLiteral("2024-03-04"), books.Customer, Currency(1000));
    AddLine(sale, QStringLiteral("2024-03-04"), 1, item, QStringLiteral("매출"), QStringLiteral("매출"),
            Currency(2), Currency(500));
    AddReceivePay(sale, QStringLiteral("2024-03-04"), books.Customer, Currency(1000), Currency());
    const int receipt = AddVoucher(30, QStringLiteral("2024-03-04"), books.Customer, Currency(300));
    AddReceivePay(receipt, QStringLiteral("2024-03-04"), books.Customer, Currency(), Currency(300));
    const int next = AddVoucher(10, QStringLiteral("2024-03-05"), books.Customer, Currency(200));
    AddReceivePay(next, QStringLiteral("2024-03-05"), books.Customer, Currency(200), Currency());
    return books;
}

// The grid as the user reads it: summary, increase, decrease and balance of every row.
const QStringList Fields = {"TransactSummary", "ReceivableC", "ReceivableD", "AmountBalance"};

} // namespace

class TestPartnerLedgerWindow : public TReportTestCase
{
    Q_OBJECT

private slots:
    // Registered once for the whole class, so OpenFunction can resolve every ledger code.
    void initTestCase() { RegisterLedgersOpeners(); }

    // One row per ledger variant: its code, the prompt shown over the empty grid, the label that
    // names the partner, and the message and caption that refuse printing.
    void withoutPartnerAsksForOne_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("partnerLabel");
        QTest::addColumn<QString>("guard");
        QTest::addColumn<QString>("guardCaption");
        QTest::newRow("customer") << CustomerLedgerCode << "매출처를 선택하세요."
                                  << "lblCustomer"
                                  << "선택된 매출처가 없습니다."
                                  << "매출처원장(A)";
        QTest::newRow("supplier") << SupplierLedgerCode << "매입처를 선택하세요."
                                  << "lblSupplier"
                                  << "선택된 매입처가 없습니다."
                                  << "매입처원장";
        QTest::newRow("partner") << BpLedgerCode << "거래처를 선택하세요."
                                 << "lblBp"
                                 << "선택된 거래처가 없습니다."
                                 << "거래처원장";
    }
    void withoutPartnerAsksForOne()
    {
        QFETCH(int, code);
        QFETCH(QString, message);
        QFETCH(QString, partnerLabel);
        QFETCH(QString, guard);
        QFETCH(QString, guardCaption);
        MakeBooks();
        TScriptedResponder responder;
        // A request without a partner, as from a voucher whose partner is not chosen yet.
        QVERIFY(OpenFunction(TOpenRequest{code, 0, QDate(2024, 3, 1), QDate(2024, 3, 31), 0}));
        auto *form = ShownWindow<TfrmPartnerLedger>();
        QVERIFY(form);
        QCOMPARE(form->DataView->model()->rowCount(), 0);
        QVERIFY(form->OnViewMsg->isVisible());
        QCOMPARE(form->OnViewMsg->text(), message);
        QCOMPARE(form->findChild<QLabel *>(QStringLiteral("lblDate"))->text(), QStringLiteral("(전체기간)"));
        QCOMPARE(form->findChild<QLabel *>(partnerLabel)->text(), QStringLiteral("(선택된 업체 없음)"));
        // The message sits over the grid's lower half, inside it.
        QVERIFY(form->DataView->geometry().contains(form->OnViewMsg->geometry().center()));
        // Print and preview each raise one refusal with the row's message and caption, and nothing
        // else; the count is compared before and after each trigger.
        for (QAction *action : {form->actPrint, form->actPreview}) {
            const int asked = responder.Asked.size();
            action->trigger();
            QCOMPARE(responder.Asked.size(), asked + 1);
            QCOMPARE(responder.Asked.last().text, guard);
            QCOMPARE(responder.Asked.last().caption, guardCaption);
        }
    }

    void ledgerShowsSubtotalsAfterTheDetailLines()
    {
        const TBooks books = MakeBooks();
        QVERIFY(OpenFunction(
            TOpenRequest{CustomerLedgerCode, books.Customer, QDate(2024, 3, 1), QDate(2024, 3, 31), 0}));
        auto *form = ShownWindow<TfrmCustomerLedger>();
        QVERIFY(form);
        QVERIFY(!form->OnViewMsg->isVisible());
        QCOMPARE(form->findChild<QLabel *>(QStringLiteral("lblCustomer"))->text(),
                 QStringLiteral("오닐무역"));
        QCOMPARE(form->findChild<QLabel *>(QStringLiteral("lblDate"))->text(),
                 QStringLiteral("2024-03-01  부터  2024-03-31  까지"));
        // Balance trace: 500 opening, +1,000 = 1,500, −300 = 1,200, then +200 = 1,400 on the 5th.
        // The item row shows quantity 2 at 500 with no balance, and the total rows carry no
        // balance.
        const QStringList expected = {
            "(전일미수)|||500",
            "상품판매|1,000|0|1,500",
            ">> 볼트, ,  2 @500|1,000||",
            "외상대 수금|0|300|1,200",
            // Only the vouchers are summed; the opening row and the item line are not.
            "(일계: 2024-03-04)|1,000|300|",
            "상품판매|200|0|1,400",
            "(일계: 2024-03-05)|200|0|",
            "(월계: 2024-03)|1,200|300|",
            "(누계)|1,200|300|",
        };
        QCOMPARE(Rows(*form, Fields), expected);
        // Turning the day totals off lays the rows out again without them.
        QAction *days = form->SwitchAction(QStringLiteral("ShowDateTotal"));
        QVERIFY(days);
        days->trigger();
        // Exactly the two day-total rows disappear; the month and running totals stay.
        QCOMPARE(Rows(*form, Fields).size(), expected.size() - 2);
        QCOMPARE(form->HeaderLines(false),
                 (QStringList{"매출기간: 2024-03-01  부터  2024-03-31  까지", "매출처: 오닐무역"}));
    }

    void bpLedgerDetailSwitchDecidesTheColumns()
    {
        const TBooks books = MakeBooks();
        QVERIFY(OpenFunction(BpLedgerCode));
        auto *form = ShownWindow<TfrmBpLedger>();
        QVERIFY(form);
        // Conditions are set directly on the window instead of through its dialog, and BuildReport
        // is called by hand.
        form->Conditions().BpFrom.PKId = books.Customer;
        form->Conditions().DateFrom = QDate(2024, 3, 1);
        form->Conditions().DateTo = QDate(2024, 3, 31);
        QVERIFY(form->BuildReport());
        const QAbstractItemModel *model = form->DataView->model();
        const int itemName = GridFieldIndex(model, QStringLiteral("itemname"));
        const int amount = GridFieldIndex(model, QStringLiteral("amt"));
        // The detail switch starts off, so the item-name column is hidden.
        QVERIFY(form->DataView->isColumnHidden(itemName));
        // Opening row, three vouchers, two day rows, a month row and the running total.
        QCOMPARE(model->rowCount(), 8);
        QAction *detail = form->SwitchAction(QStringLiteral("ShowDetail"));
        QVERIFY(detail);
        detail->trigger();
        QVERIFY(!form->DataView->isColumnHidden(itemName));
        QVERIFY(!form->DataView->isColumnHidden(amount));
        // Switching detail on adds the sale's item line, one row more than the 8 counted above.
        QCOMPARE(model->rowCount(), 9);
        // Row 0 is the opening row, row 1 the sale and row 2 its item line.
        QCOMPARE(model->index(2, itemName).data().toString(), QStringLiteral("볼트"));
        QCOMPARE(model->index(1, GridFieldIndex(model, QStringLiteral("transacttype"))).data().toString(),
                 QStringLiteral("(상품판매)"));
        // A column the user showed by hand is hidden again when the switch goes off.
        detail->trigger();
        QVERIFY(form->DataView->isColumnHidden(itemName));
        // Shows the column by hand to check that a refresh with the switch off applies the hidden
        // state again.
        form->DataView->setColumnHidden(itemName, false);
        form->actRefresh->trigger();
        QVERIFY(form->DataView->isColumnHidden(itemName));
        // Its filter dialog carries the whole window caption.
        TScriptedResponder responder;
        // The condition dialog is answered with Cancel, so only its caption is checked and the
        // window is not rebuilt.
        responder.Queue(TDialogs::Cancel);
        form->actChangeCondition->trigger();
        QCOMPARE(responder.Asked.last().caption, form->windowTitle());
        QVERIFY(form->windowTitle().startsWith(QStringLiteral("거래처원장 - ")));
        // So does the sort refusal.
        responder.Queue(TDialogs::Ok);
        // Emits the header's signal directly, as a click on the first column would.
        form->DataView->horizontalHeader()->sectionClicked(0);
        QCOMPARE(responder.Asked.last().text,
                 QStringLiteral("이 보고서에서는 정렬기능을 사용할 수 없습니다."));
        QCOMPARE(responder.Asked.last().caption, form->windowTitle());
    }

    // A one-partner ledger opened empty and filled afterwards, as from the main window: its day totals'
    // labels are whole on screen, and its printout is titled and its PDF file named as every report's,
    // with the partner's name.
    void filledLaterLedgerPrintsUnderItsName_data()
    {
        // Runs for the combined and customer ledgers; marker is the column whose texts are checked
        // for cut labels.
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("marker");
        QTest::addColumn<QString>("title");
        QTest::newRow("거래처원장") << BpLedgerCode << "transacttype"
                                    << "거래처원장";
        QTest::newRow("매출처원장") << CustomerLedgerCode << "TransactSummary"
                                    << "매출처원장";
    }

    void filledLaterLedgerPrintsUnderItsName()
    {
        QFETCH(int, code);
        QFETCH(QString, marker);
        QFETCH(QString, title);
        const TBooks books = MakeBooks();
        QVERIFY(OpenFunction(code));
        auto *form = ShownWindow<TfrmPartnerLedger>();
        QVERIFY(form);
        form->Conditions().BpFrom.PKId = books.Customer;
        // Loads the partner's record into the from-end so its name is known for the printed title
        // and the PDF name; the to-end copies it so the range covers this partner only.
        TdmBLL().LoadBusiPart(form->Conditions().BpFrom);
        form->Conditions().BpTo = form->Conditions().BpFrom;
        form->Conditions().DateFrom = QDate(2024, 3, 1);
        form->Conditions().DateTo = QDate(2024, 3, 31);
        form->actRefresh->trigger();
        QString cut;
        // ColumnTexts returns the marker column's texts and sets cut to whatever did not fit; an
        // empty cut means every label is whole.
        const QStringList labels = ColumnTexts(*form, marker, cut);
        QVERIFY2(cut.isEmpty(), qPrintable(cut));
        QVERIFY(labels.contains(QStringLiteral("(일계: 2024-03-04)")));

        QString printTitle;
        QString pdfName;
        // Runs inside the preview's modal loop: it reads the title and PDF name of the visible
        // preview, then closes it so that trigger() below returns.
        QTimer::singleShot(0, [&] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                auto *preview = qobject_cast<TfrmCustomPreview2 *>(widget);
                if (preview && preview->isVisible()) {
                    printTitle = preview->Title();
                    pdfName = preview->PdfName();
                    preview->close();
                }
            }
        });
        form->actPreview->trigger();
        QCOMPARE(printTitle, title);
        // The PDF name joins the title, the partner's name and the period.
        QCOMPARE(pdfName, title + QStringLiteral(" 오닐무역 2024-03-01~2024-03-31"));
    }

    void openingRowAloneHasNoSubtotals()
    {
        const TBooks books = MakeBooks();
        QVERIFY(OpenFunction(
            TOpenRequest{CustomerLedgerCode, books.Customer, QDate(2024, 4, 1), QDate(2024, 4, 30), 0}));
        auto *form = ShownWindow<TfrmCustomerLedger>();
        QVERIFY(form);
        // April has no movements, so only the opening row remains, carrying the whole March
        // balance: 500 + 1,000 − 300 + 200 = 1,400.
        QCOMPARE(Rows(*form, Fields), QStringList{"(전일미수)|||1,400"});
    }

    void quickSearchOpensTodayForThePartner()
    {
        const TBooks books = MakeBooks();
        // Opening for a record uses today as both ends of the period.
        QVERIFY(OpenFunctionForRecord(SupplierLedgerCode, books.Supplier));
        auto *form = ShownWindow<TfrmSupplierLedger>();
        QVERIFY(form);
        QCOMPARE(form->Conditions().BpFrom.PKId, books.Supplier);
        QCOMPARE(form->Conditions().DateFrom, QDate::currentDate());
        QCOMPARE(form->Conditions().DateTo, QDate::currentDate());
        // The supplier has no receivable rows, so its opening balance is 0.
        QCOMPARE(Rows(*form, Fields).first(), QStringLiteral("(전일미지급)|||0"));
    }

    // 매출처원장 from the partner pick's 관련항목: the highlighted partner's ledger, made by its own build,
    // belongs to the pick's window (the window manager shows it in front) and is the active window taking
    // the keys, where the pick's modality kept it behind and blocked until the pick closed. The pick stays
    // open under it, and the ledger once the pick is gone.
    void ledgerFromThePartnerPickOpensInFrontOfIt()
    {
        const TBooks books = MakeBooks();
        TScriptedResponder responder;
        // QPointer becomes null if the ledger is deleted, so the checks below never use a dangling
        // pointer.
        QPointer<TfrmCustomerLedger> ledger;
        bool inFront = false;
        bool active = false;
        bool pickOpen = false;
        // Runs once the partner pick opens modally inside SelectBusiPart below; every check
        // happens while the pick is still up.
        WhenDialogOpens(this, [&](QDialog *pick) {
            pick->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(pick, HangGuardMs));
            auto *view = pick->findChild<QTableView *>(QStringLiteral("DataView"));
            // Makes the row whose first column is code C1 current, so the ledger opens for that
            // customer.
            for (int row = 0; row < view->model()->rowCount(); ++row) {
                if (view->model()->index(row, 0).data().toString() == QLatin1String("C1"))
                    view->setCurrentIndex(view->model()->index(row, 0));
            }
            pick->findChild<QAction *>(QStringLiteral("actCustomerLedger"))->trigger();
            ledger = ShownWindow<TfrmCustomerLedger>();
            QVERIFY(ledger);
            inFront = ledger->windowHandle()->transientParent() == pick->windowHandle();
            // Waits until the ledger is the active window and a widget inside it holds the focus.
            active = QTest::qWaitFor(
                [&ledger] {
                    return ledger && QApplication::activeWindow() == ledger && QApplication::focusWidget() &&
                           QApplication::focusWidget()->window() == ledger;
                },
                HangGuardMs);
            pickOpen = pick->isVisible();
            // Rejecting the pick makes SelectBusiPart return false, as checked below.
            pick->reject();
        });
        TBusiPartRecord record;
        QVERIFY(!SelectBusiPart(QString(), QString(), QString(), true, record));
        QVERIFY(ledger);
        QCOMPARE(ledger->Conditions().BpFrom.PKId, books.Customer);
        QVERIFY(inFront);
        QVERIFY(active);
        QVERIFY(pickOpen);
        QVERIFY(ledger->isVisible());
        // An empty list of recorded texts means no message box appeared on the way.
        QCOMPARE(responder.AskedTexts(), QString());
        // The ledger outlives the pick, so the test deletes it itself.
        delete ledger.data();
    }

    void conditionDialogNeedsAPickedPartner()
    {
        const TBooks books = MakeBooks();
        // Built standalone with the customer names, so its picker offers customers only.
        TfrmPartnerLedgerCondition dialog(CustomerLedgerConditionNames());
        dialog.SetConditions(TodayConditions());
        dialog.show();
        auto *ok = dialog.findChild<QPushButton *>(QStringLiteral("btnOk"));
        auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("eCustomer"));
        QVERIFY(ok && edit && dialog.findChild<QToolButton *>(QStringLiteral("btnFindCustomer")));
        QVERIFY(!ok->isEnabled());
        // Typing is no pick.
        QTest::keyClicks(edit, QStringLiteral("abc"));
        QVERIFY(!ok->isEnabled());
        QCOMPARE(dialog.Bp.PKId, 0);
        int offered = -1;
        // With row −1 the picker is left without a choice; offered receives the number of rows it
        // listed.
        AnswerPick<TfrmSelectList>(&dialog, -1, &offered);
        dialog.btnFindPartnerClick();
        QVERIFY(!ok->isEnabled());
        // Suppliers are not offered: the customer alone.
        QCOMPARE(offered, 1);
        AnswerPick<TfrmSelectList>(&dialog, 0, &offered);
        dialog.btnFindPartnerClick();
        QCOMPARE(dialog.Bp.PKId, books.Customer);
        QCOMPARE(edit->text(), QStringLiteral("오닐무역"));
        QVERIFY(ok->isEnabled());
        QCOMPARE(dialog.Conditions().BpFrom.PKId, books.Customer);
    }

    void confirmedConditionsRebuild()
    {
        const TBooks books = MakeBooks();
        TScriptedResponder responder;
        QVERIFY(OpenFunction(CustomerLedgerCode));
        auto *form = ShownWindow<TfrmCustomerLedger>();
        QVERIFY(form);
        // Confirming without a partner changes nothing.
        responder.Queue(TDialogs::Ok);
        form->actChangeCondition->trigger();
        QCOMPARE(responder.Asked.last().caption, QStringLiteral("매출처원장"));
        QCOMPARE(form->DataView->model()->rowCount(), 0);
        QVERIFY(form->OnViewMsg->isVisible());
        // Conditions are set directly and the dialog is then confirmed with Ok, which rebuilds the
        // report with them.
        form->Conditions().BpFrom.PKId = books.Customer;
        form->Conditions().DateFrom = QDate(2024, 3, 5);
        form->Conditions().DateTo = QDate(2024, 3, 5);
        responder.Queue(TDialogs::Ok);
        form->actChangeCondition->trigger();
        QVERIFY(!form->OnViewMsg->isVisible());
        // The opening balance on the 5th counts everything through the 4th: 500 + 1,000 − 300 =
        // 1,200.
        QCOMPARE(Rows(*form, Fields).first(), QStringLiteral("(전일미수)|||1,200"));
    }
};

QB_TEST_MAIN(TestPartnerLedgerWindow)
#include "tst_partnerledgerwindow.moc"
