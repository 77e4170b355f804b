/*
 * Tests the overall summary window end to end against a fresh test company per test: each test
 * seeds rows, opens the window through the ledgers openers or ShowOverallSummary, fills its filter
 * dialog through a zero-delay timer, and then reads its labels and lists by object name. The
 * anonymous-namespace helpers find the open window, drive the dialog and flatten list rows, and
 * cleanup deletes the window and the company after every test. Later tests check layout instead of
 * values: every figure fits its box, no two drawn texts touch, and the preview dialog has its
 * caption, zoom and buttons. The last test checks that a refused permission opens nothing.
 */
#include "Fixtures.h"
#include "TestSupport.h"
#include "data/Dbacc.h"
#include "ledgers/services/LedgersOpeners.h"
#include "ledgers/windows/MoneyConditions.h"
#include "ledgers/windows/OverallSummary.h"
#include "services/FunctionOpeners.h"
#include "services/Options.h"
#include "services/Permission.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>
#include <QToolBar>

using namespace Fixture;

namespace {

// Returns the first top-level widget that is a summary window, or nullptr when none is open; tests
// use it both to reach the window and to prove that none was left open.
TfrmOverallSummary *OpenWindow()
{
    // Only top-level widgets are searched, so a summary window with a parent widget would not be
    // found.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *form = qobject_cast<TfrmOverallSummary *>(w))
            return form;
    return nullptr;
}

// Builds the window through its filter dialog for 2024-03-10 .. 2024-03-12.
void BuildForMarch10To12(TfrmOverallSummary *form)
{
    // ConditionExecute shows the filter dialog modally and blocks, so the answer is queued
    // beforehand and runs once the dialog's event loop starts; a failed QVERIFY here only leaves
    // the lambda, but Qt Test still records the failure.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<TfrmCashTrackCondition *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        dialog->DateFrom = QDate(2024, 3, 10);
        dialog->DateTo = QDate(2024, 3, 12);
        dialog->accept();
    });
    // The period is set on the dialog's fields before accept, so the window builds for the 10th
    // through the 12th.
    form->ConditionExecute();
}

// Flattens a list widget into one string per row, with the tab-separated columns joined by '|', so
// whole rows can be compared as literals.
QStringList Items(const QListWidget *list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text().replace(QLatin1Char('\t'), QLatin1Char('|'));
    return items;
}

} // namespace

class TestOverallSummaryWindow : public QObject
{
    Q_OBJECT
private:
    // Recreated in init and released in cleanup, so each test starts from an empty company.
    std::unique_ptr<TTestCompany> m_company;

private slots:
    void init() { m_company = std::make_unique<TTestCompany>(); }
    void cleanup()
    {
        // SecureMode and PermissionList are globals set by refusedRightOpensNothing; resetting
        // them here keeps a failed check in that test from affecting the tests after it.
        SecureMode = 0;
        PermissionList.clear();
        // Deleting nullptr is a no-op, so this also covers tests that never opened the window; the
        // window goes before the company it was built from.
        delete OpenWindow();
        m_company.reset();
    }

    void periodFromTheDialogFillsEveryBlock()
    {
        // Opening balances on the 1st fall before the period and become the "before" column; the
        // sale and its payment on the 11th fall inside it.
        const int customer = AddPartner(QStringLiteral("C1"), QStringLiteral("오닐무역"));
        const int bank =
            AddBankbook(QStringLiteral("B1"), QStringLiteral("국민은행"), QStringLiteral("111-01"));
        AddPayment(-1, QStringLiteral("2024-03-01"), 201, 0, Currency(100000));
        AddPayment(-1, QStringLiteral("2024-03-01"), 211, 0, Currency(70000), bank);
        const int sale = AddVoucher(10, QStringLiteral("2024-03-11"), customer, Currency(30000));
        AddPayment(sale, QStringLiteral("2024-03-11"), 201, customer, Currency(30000));
        // A receivable of 1,500 is inserted directly, with no voucher, so it counts toward both
        // the opening and the closing receivable total.
        ExecQuery(
            QStringLiteral("insert into receivepay (transactdate, receivablec) values ('2024-03-01', 1500)"));

        RegisterLedgersOpeners();
        QVERIFY(OpenFunction(OverallSummaryCode));
        TfrmOverallSummary *form = OpenWindow();
        QVERIFY(form);
        QCOMPARE(form->windowTitle().left(7), QStringLiteral("종합업무현황 "));

        // Same as BuildForMarch10To12, but this copy also checks that the dialog carries the
        // window's title.
        QTimer::singleShot(0, [] {
            auto *dialog = qobject_cast<TfrmCashTrackCondition *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("종합업무현황"));
            dialog->DateFrom = QDate(2024, 3, 10);
            dialog->DateTo = QDate(2024, 3, 12);
            dialog->accept();
        });
        form->ConditionExecute();

        // Worked sums: cash goes 100,000 → 130,000 with the 30,000 payment, the bank stays at
        // 70,000, and effective value is cash + bank + receivables, so 100,000 + 70,000 + 1,500 =
        // 171,500 before and 130,000 + 70,000 + 1,500 = 201,500 after, giving the ▲ 30,000 change.
        const QList<QPair<QString, QString>> expected = {
            {"lblDate", "2024-03-10  부터  2024-03-12  까지"},
            {"SubTitle0", "2024-03-10 이전 종합지수"},
            {"SubTitle", "2024-03-12 현재 종합지수"},
            {"Cash0", "100,000"},
            {"Cash", "130,000"},
            {"dCash", "▲ 30,000"},
            {"CashEqv", "70,000"},
            {"dCashEqv", "0"},
            {"ReceivableTotal", "1,500"},
            {"EffectiveValue0", "171,500"},
            {"EffectiveValue", "201,500"},
            {"dEffectiveValue", "▲ 30,000"},
            {"NetIncome", "0"},
        };
        for (const auto &e : expected)
            QCOMPARE(form->Label(e.first)->text(), e.second);
        // The opening list has name and amount only; the closing lists add a change column, which
        // is 0 because the bank and the receivable did not move inside the period.
        QCOMPARE(Items(form->List(QStringLiteral("CashEqvDetail0"))), QStringList{"국민은행,111-01|70,000"});
        QCOMPARE(Items(form->List(QStringLiteral("CashEqvDetail"))), QStringList{"국민은행,111-01|70,000|0"});
        QCOMPARE(Items(form->List(QStringLiteral("ReceivableDetail"))), QStringList{"외상매출금|1,500|0"});
        // A row holds its figures whole: a row lower than its text had the next one paint over the commas.
        QListWidget *banks = form->List(QStringLiteral("CashEqvDetail"));
        // Compares the row's painted height with the list font's line height, so a regression to
        // shorter rows fails here.
        QVERIFY(banks->visualItemRect(banks->item(0)).height() >= banks->fontMetrics().height());
    }

    // Years of books give long figures: each is shown whole in its box, the arrow of a change with it,
    // smaller where it must be rather than cut.
    void longFiguresFitTheirBoxes()
    {
        // Two payments of 99,999,999,999 at the top of the supported range, one before the period
        // and one inside it, so both opening and change figures reach eleven digits.
        AddPayment(-1, QStringLiteral("2024-03-01"), 201, 0, Currency(99999999999LL));
        AddPayment(-1, QStringLiteral("2024-03-11"), 201, 0, Currency(99999999999LL));
        ShowOverallSummary();
        TfrmOverallSummary *form = OpenWindow();
        QVERIFY(form);
        BuildForMarch10To12(form);
        // Only the second payment falls inside the period, so the change equals it in full.
        QCOMPARE(form->Label(QStringLiteral("dEffectiveValue"))->text(), QStringLiteral("▲ 99,999,999,999"));
        int checked = 0;
        // Walks every label of the window and keeps those that show a digit and are visible, which
        // covers figures and dated titles.
        for (const QLabel *label : form->findChildren<QLabel *>()) {
            // The figures and the dated titles; the arrows between the blocks are drawn cut on purpose.
            if (!label->text().contains(QRegularExpression(QStringLiteral("[0-9]"))) ||
                !label->isVisibleTo(form))
                continue;
            // A label passes when its text's advance in the label's own font is no wider than its
            // contents rectangle; the message names the failing label and its text.
            QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width(),
                     qPrintable(label->objectName() + QLatin1Char(' ') + label->text()));
            ++checked;
        }
        // The lower bound keeps the loop from passing vacuously, for example if the labels were
        // hidden or renamed.
        QVERIFY(checked > 40);
    }

    // Figures of years of books in every column: on screen each text stands apart from its neighbours, in
    // the window's own size of type, as it does on paper.
    void longFiguresStandApart()
    {
        // Sales before and inside the period; 98,765,432,109 then appears as the period's sales
        // revenue.
        for (const auto &[date, sale] : {std::pair{QStringLiteral("2024-03-01"), 12345678901LL},
                                         {QStringLiteral("2024-03-11"), 98765432109LL}}) {
            const int voucher = AddVoucher(10, date, 0, Currency(sale));
            ExecQuery(QStringLiteral(
                          "insert into sale (transactid, totalprice, tax, itemprice) values (%1, %2, 0, %2)")
                          .arg(voucher)
                          .arg(sale));
        }
        // One receivable decrease of 55,555,555,555 and one debt increase of 66,666,666,666 give
        // long figures in the receivable and payable blocks too.
        ExecQuery(QStringLiteral("insert into receivepay (transactid, transactdate, busipartid, receivablec, "
                                 "receivabled, debtc, debtd) values (-1, '2024-03-11', 0, 0, 55555555555, "
                                 "66666666666, 0)"));
        // A negative opening cash balance tests the minus-signed form of the longest figure.
        AddPayment(-1, QStringLiteral("2024-03-01"), 201, 0, Currency(-99999999999LL));
        AddPayment(-1, QStringLiteral("2024-03-11"), 201, 0, Currency(88888888888LL));
        ShowOverallSummary();
        TfrmOverallSummary *form = OpenWindow();
        QVERIFY(form);
        BuildForMarch10To12(form);
        QCOMPARE(form->Label(QStringLiteral("SalesRevenue"))->text(), QStringLiteral("98,765,432,109"));
        QCOMPARE(form->Label(QStringLiteral("dCash"))->text(), QStringLiteral("▲ 88,888,888,888"));

        // Where each text is drawn: its label's alignment and the width of the text in the label's font.
        struct TDrawn
        {
            QString Name;
            QRect Text;
        };
        QList<TDrawn> drawn;
        for (const QLabel *label : form->findChildren<QLabel *>()) {
            if (label->text().isEmpty() || !label->isVisibleTo(form) ||
                label->objectName().startsWith("lblArrow"))
                continue;
            // The contents rectangle is mapped into form coordinates so that rectangles from
            // different parent widgets can be compared.
            const QRect box(label->mapTo(form, label->contentsRect().topLeft()),
                            label->contentsRect().size());
            const int width = label->fontMetrics().horizontalAdvance(label->text());
            // Right-aligned text ends at the box's right edge: for a box with left 100 and width
            // 80, box.right() is 179, so a 50-pixel text starts at 179 + 1 − 50 = 130. Other
            // alignments are taken as starting at the left edge.
            const int left = (label->alignment() & Qt::AlignRight) ? box.right() + 1 - width : box.left();
            drawn.append({label->objectName(), QRect(left, box.top(), width, box.height())});
            // The figures of the rows keep the window's size of type.
            if (label->text().contains(QRegularExpression(QStringLiteral("[0-9]{3},[0-9]{3}"))) &&
                !label->objectName().contains(QLatin1String("EffectiveValue")))
                QVERIFY2(label->font().pointSizeF() >= 9,
                         qPrintable(label->objectName() + QLatin1Char(' ') + label->text()));
        }
        // A floor on the count, like checked above, so that skipping most labels cannot pass the
        // test.
        QVERIFY(drawn.size() > 60);
        // Checks every pair once. Widening both rectangles by 2 pixels on each side means two
        // texts on overlapping lines fail unless about 4 pixels separate them horizontally.
        for (qsizetype i = 0; i < drawn.size(); ++i) {
            for (qsizetype j = i + 1; j < drawn.size(); ++j) {
                // Texts on one line keep a blank's width between them.
                const QRect a = drawn[i].Text.adjusted(-2, 0, 2, 0);
                const QRect b = drawn[j].Text.adjusted(-2, 0, 2, 0);
                QVERIFY2(!a.intersects(b), qPrintable(drawn[i].Name + QStringLiteral(" / ") + drawn[j].Name));
            }
        }
    }

    // With no data, every value label reads 0, the receivable and payable lists still show their
    // one trade row, and the bank list is empty because there are no bankbooks.
    void emptyCompanyShowsZerosAndTheTradeRows()
    {
        ShowOverallSummary();
        TfrmOverallSummary *form = OpenWindow();
        QVERIFY(form);
        for (const char *name :
             {"EffectiveValue0", "EffectiveValue", "dEffectiveValue", "dCashAll", "InvTotal"})
            QCOMPARE(form->Label(QLatin1String(name))->text(), QStringLiteral("0"));
        QCOMPARE(Items(form->List(QStringLiteral("ReceivableDetail0"))), QStringList{"외상매출금|0"});
        QCOMPARE(Items(form->List(QStringLiteral("PayableDetail"))), QStringList{"외상매입금|0|0"});
        QCOMPARE(form->List(QStringLiteral("CashEqvDetail"))->count(), 0);
    }

    // "미리보기" of the tool bar opens the summary's own preview maximised, as every preview opens, captioned
    // with the title and the page, the zoom list at the page width, first and last page among its buttons.
    void previewOpensMaximisedWithItsPageAndZoom()
    {
        ShowOverallSummary();
        TfrmOverallSummary *form = OpenWindow();
        QVERIFY(form);
        // The window must be exposed before its tool bar button can be clicked with the mouse.
        QVERIFY(QTest::qWaitForWindowExposed(form, HangGuardMs));
        auto *preview = form->findChild<QAction *>(QStringLiteral("actPreview"));
        QToolBar *bar = form->findChild<QToolBar *>();
        QVERIFY(preview && bar);
        bool shown = false;
        // The form is the context object, so the timer is dropped if the window is deleted first.
        // The lambda runs inside the preview's modal loop, which the click below starts.
        QTimer::singleShot(0, form, [&shown] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            // Set first, so the check after the click can tell whether the dialog appeared at all.
            shown = true;
            // A failed check leaves no modal window behind.
            const auto closing = qScopeGuard([dialog] {
                if (dialog->isVisible())
                    dialog->reject();
            });
            QVERIFY(QTest::qWaitForWindowExposed(dialog, HangGuardMs));
            QVERIFY(dialog->windowState() & Qt::WindowMaximized);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("종합업무현황 - 1 페이지"));
            auto *zoom = dialog->findChild<QComboBox *>(QStringLiteral("cbZoom"));
            QVERIFY(zoom);
            QCOMPARE(zoom->currentText(), QStringLiteral("페이지너비"));
            for (const char *name : {"btnFirstPage", "btnLastPage", "btnPrint", "btnClose"})
                QVERIFY2(dialog->findChild<QPushButton *>(QLatin1String(name)), name);
            // Closing through the button ends the modal loop normally; the guard then finds the
            // dialog hidden and does nothing.
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnClose")), Qt::LeftButton);
        });
        // Clicks the tool bar's own button instead of triggering the action, so the button's
        // wiring is tested too.
        QTest::mouseClick(bar->widgetForAction(preview), Qt::LeftButton);
        QVERIFY(shown);
    }

    void refusedRightOpensNothing()
    {
        // The responder records every message box shown while it exists; the test expects exactly
        // one refusal.
        TScriptedResponder responder;
        SecureMode = 1;
        // Both the admin right and the function's own right are denied.
        PermissionList = {QStringLiteral("ADMIN=N"), QStringLiteral("%1=N").arg(OverallSummaryCode)};
        QCOMPARE(ShowOverallSummary(), nullptr);
        // Reset before the next check; cleanup resets it again.
        SecureMode = 0;
        QVERIFY(!OpenWindow());
        QCOMPARE(responder.Asked.size(), 1);
    }
};

QB_TEST_MAIN(TestOverallSummaryWindow)
#include "tst_overallsummarywindow.moc"
