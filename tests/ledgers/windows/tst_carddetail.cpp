/*
 * Tests the card receivables detail report, its condition dialog and its opener. MakeBooks posts
 * card sales with fees, a settlement, an earlier posting and a posting to another account. Each
 * test builds the report and compares rows read through Rows, which joins the listed Fields with
 * '|'. The switch actions are toggled after the build to check that the card and running sums
 * leave and return while the opening rows stay.
 */
#include "Fixtures.h"
#include "ReportTestCase.h"
#include "TestSupport.h"
#include "data/Dbacc.h"
#include "ledgers/services/LedgersOpeners.h"
#include "ledgers/windows/CardDetail.h"
#include "print/ReportModel.h"
#include "services/FunctionOpeners.h"
#include "windows/DatePicker.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTimer>

using namespace Fixture;

namespace {

// Inserts one posting for card `card` into receivepay2. The list values fill :0: to :6: in order,
// with the card id going to refid. Only postings to the default account "카드채권" belong to the
// report; MakeBooks passes "미수금" once to check that other accounts are left out.
void Posting(int transactId, const QString &date, int card, double dr, double cr, const QString &text,
             const QString &account = QStringLiteral("카드채권"))
{
    InsertRow(
        QStringLiteral("insert into receivepay2 (transactid, transactdate, accname, reftype, refid, dr, "
                       "cr, description) values (:0:, :1:, :2:, 3, :3:, :4:, :5:, :6:)"),
        {QString::number(transactId), date, account, QString::number(card), QString::number(dr),
         QString::number(cr), text});
}

// Ids of the cards and vouchers that the tests compare against. Zero means not yet made.
struct TBooks
{
    int Visa = 0;
    int Bc = 0;
    int Sale1 = 0;
    int Sale2 = 0;
    int Settle = 0;
};

// Two card sales with a fee, a settlement, and postings before the period and of another account.
TBooks MakeBooks()
{
    // The K'1 card is left unnamed by a code with a quote, which cardRange uses to check the code
    // is compared as text.
    TBooks b;
    b.Visa = AddCreditCard(QStringLiteral("K'1"), QStringLiteral("비자"), 2.5);
    b.Bc = AddCreditCard(QStringLiteral("K2"), QStringLiteral("비씨"), 1.5);
    const int kb = AddCreditCard(QStringLiteral("K3"), QStringLiteral("국민"), 1);
    const int customer = AddPartner(QStringLiteral("C1"), QStringLiteral("오닐무역"));
    // This voucher falls before March, so its postings only feed the opening balances: K'1 card
    // 10,000 − 250 = 9,750 and K3 card 3,000.
    const int early = AddVoucher(10, QStringLiteral("2024-02-10"), customer, Currency(10000));
    Posting(early, QStringLiteral("2024-02-10"), b.Visa, 10000, 250, QStringLiteral("카드매출"));
    b.Sale1 = AddVoucher(10, QStringLiteral("2024-03-03"), customer, Currency(20000));
    // The fee of 500.25 has a fraction. The grid rounds it to 500, but the balance must keep it:
    // 9,750 + 20,000 − 500.25 = 29,249.75.
    Posting(b.Sale1, QStringLiteral("2024-03-03"), b.Visa, 20000, 500.25, QStringLiteral("카드매출"));
    b.Sale2 = AddVoucher(10, QStringLiteral("2024-03-04"), customer, Currency(8000));
    Posting(b.Sale2, QStringLiteral("2024-03-04"), b.Bc, 8000, 120, QStringLiteral("카드매출"));
    b.Settle = AddVoucher(50, QStringLiteral("2024-03-20"), 0, Currency(9750));
    Posting(b.Settle, QStringLiteral("2024-03-20"), b.Visa, 0, 9750, QStringLiteral("카드대금 입금"));
    // Not this account; and a card with only an earlier balance, listed with that balance.
    Posting(b.Settle, QStringLiteral("2024-03-20"), b.Visa, 0, 1, QStringLiteral("기타"),
            QStringLiteral("미수금"));
    // The K3 card has no posting in March. It is still listed, with an opening row and zero sums.
    Posting(early, QStringLiteral("2024-02-10"), kb, 3000, 0, QStringLiteral("카드매출"));
    return b;
}

// Columns read per row, in order. A row is rendered as these values joined by '|'.
const QStringList Fields = {"CardName", "TransactDate", "dr", "cr", "bal", "Description", "TransactId"};

} // namespace

class TestCardDetail : public TReportTestCase
{
    Q_OBJECT

private slots:
    // Builds March for all cards. K'1 card: opening 9,750, after the sale 29,249.75 (shown
    // 29,250), after the settlement 19,499.75 (shown 19,500). K2 card: 0 + 8,000 − 120 = 7,880.
    // Grand totals: sales 20,000 + 8,000 = 28,000, fees 500.25 + 120 = 620.25 (shown 620). Opening
    // rows carry the transaction id −1.
    void cardsWithOpeningBalancesAndSums()
    {
        const TBooks b = MakeBooks();
        const auto form = BuiltReport<TfrmCardDetail>(Period("2024-03-01", "2024-03-31"));
        QVERIFY(form);
        const QString s1 = QString::number(b.Sale1), s2 = QString::number(b.Sale2),
                      st = QString::number(b.Settle);
        // The transaction ids take the amount format of the options (no decimals here).
        const QStringList expected = {
            "비자|2024-03-01|||9,750|(전일이월)|-1",
            "비자|2024-03-03|20,000|500|29,250|카드매출|" + s1,
            "비자|2024-03-20|0|9,750|19,500|카드대금 입금|" + st,
            "||20,000|||(매출/수금 합계)|",
            "|||9,750||(결제액 합계)|",
            "|||500||(수수료 합계)|",
            "비씨|2024-03-01|||0|(전일이월)|-1",
            "비씨|2024-03-04|8,000|120|7,880|카드매출|" + s2,
            "||8,000|||(매출/수금 합계)|",
            "|||0||(결제액 합계)|",
            "|||120||(수수료 합계)|",
            "국민|2024-03-01|||3,000|(전일이월)|-1",
            "||0|||(매출/수금 합계)|",
            "|||0||(결제액 합계)|",
            "|||0||(수수료 합계)|",
            "||28,000|||(매출/수금 누계)|",
            "|||9,750||(결제액 누계)|",
            "|||620||(수수료 누계)|",
        };
        QCOMPARE(Rows(*form, Fields), expected);
        // The balance keeps the fee's fraction.
        const TReportTable &table = form->Data->Table();
        // Row 2 is the settlement row. The stored figure is checked exactly, not the rounded text.
        QCOMPARE(table.Figure(2, table.FieldIndex(QStringLiteral("bal"))), Currency::fromDouble(19499.75));
        // With no card range set, the condition label reads as all cards.
        QCOMPARE(form->ConditionLabel(1)->text(), QStringLiteral("(전체카드)"));

        // The sums go and come back; the opening rows and balances stay.
        form->SwitchAction(QStringLiteral("ShowCardTotal"))->trigger();
        // Removes the three sum rows of each card, working from the back so earlier indices stay
        // valid: 12–14 (K3 card), then 8–10 (K2 card), then 3–5 (K'1 card). Nine rows remain.
        QStringList withoutCardSums = expected;
        withoutCardSums.removeAt(12);
        withoutCardSums.removeAt(12);
        withoutCardSums.removeAt(12);
        withoutCardSums.removeAt(8);
        withoutCardSums.removeAt(8);
        withoutCardSums.removeAt(8);
        withoutCardSums.removeAt(3);
        withoutCardSums.removeAt(3);
        withoutCardSums.removeAt(3);
        QCOMPARE(Rows(*form, Fields), withoutCardSums);
        form->SwitchAction(QStringLiteral("ShowTotal"))->trigger();
        // With the grand totals also off, the last three rows go, leaving the six card rows.
        QCOMPARE(Rows(*form, Fields), withoutCardSums.mid(0, 6));
        form->SwitchAction(QStringLiteral("ShowCardTotal"))->trigger();
        // Turning both switches back on restores every row, so the toggles are not destructive.
        form->SwitchAction(QStringLiteral("ShowTotal"))->trigger();
        QCOMPARE(Rows(*form, Fields), expected);
    }

    // Restricts the range to one card, first the K2 card and then the K'1 card. K2 card gives
    // opening + sale + 3 card sums + 3 grand totals = 8 rows. K'1 card has two period postings, so
    // it gives 9 rows.
    void cardRange()
    {
        const TBooks b = MakeBooks();
        // The conditions and range are set straight on the form, skipping the condition dialog.
        TfrmCardDetail form;
        form.Conditions().DateFrom = QDate(2024, 3, 1);
        form.Conditions().DateTo = QDate(2024, 3, 31);
        form.Range().From = {b.Bc, QStringLiteral("K2"), QStringLiteral("비씨"), 1.5};
        // From and To are the same card, so only that card is listed.
        form.Range().To = form.Range().From;
        QVERIFY(form.BuildReport());
        QCOMPARE(Rows(form, Fields).first(), QStringLiteral("비씨|2024-03-01|||0|(전일이월)|-1"));
        QCOMPARE(Rows(form, Fields).size(), 8);
        QCOMPARE(form.ConditionLabel(1)->text(), QStringLiteral("(K2)비씨  부터  (K2)비씨  까지"));
        // A code with a quote is compared as text.
        form.Range().From = {b.Visa, QStringLiteral("K'1"), QStringLiteral("비자"), 2.5};
        form.Range().To = form.Range().From;
        QVERIFY(form.BuildReport());
        QCOMPARE(Rows(form, Fields).size(), 9);
        QVERIFY(Rows(form, Fields).first().startsWith(QStringLiteral("비자|")));
    }

    // A period without postings lists every card still owed something, with its sums; before any
    // posting the report is empty.
    void quietPeriodShowsCarriedBalances()
    {
        // In April no posting falls in the period. Each card shows only its carried balance, and
        // the grand totals are zero.
        MakeBooks();
        TfrmCardDetail form;
        form.Conditions().DateFrom = QDate(2024, 4, 1);
        form.Conditions().DateTo = QDate(2024, 4, 30);
        // The card sums are unchecked before the build, so only the three grand total rows follow
        // the openings.
        form.SwitchAction(QStringLiteral("ShowCardTotal"))->setChecked(false);
        QVERIFY(form.BuildReport());
        QCOMPARE(
            Rows(form, Fields),
            (QStringList{"비자|2024-04-01|||19,500|(전일이월)|-1", "비씨|2024-04-01|||7,880|(전일이월)|-1",
                         "국민|2024-04-01|||3,000|(전일이월)|-1", "||0|||(매출/수금 누계)|",
                         "|||0||(결제액 누계)|", "|||0||(수수료 누계)|"}));
        const TReportTable &table = form.Data->Table();
        // The K'1 card's carried balance keeps the fraction 19,499.75, although it is shown as
        // 19,500.
        QCOMPARE(table.Figure(0, table.FieldIndex(QStringLiteral("bal"))), Currency::fromDouble(19499.75));
        // January is before the earliest posting on 2024-02-10. No card has a balance, so the grid
        // is empty.
        form.Conditions().DateFrom = QDate(2024, 1, 1);
        form.Conditions().DateTo = QDate(2024, 1, 31);
        QVERIFY(form.BuildReport());
        QCOMPARE(form.DataView->model()->rowCount(), 0);
    }

    // Enter moves on through the dates instead of closing the dialog; F12 in a card edit picks.
    void conditionDialogKeys()
    {
        const TBooks b = MakeBooks();
        TfrmCardDetailCondition dialog;
        dialog.show();
        dialog.activateWindow();
        dialog.eDateFrom->setFocus();
        // Return in the start date moves focus to the end date (or a child of it) and leaves the
        // dialog open.
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.eDateTo->isAncestorOf(dialog.focusWidget()) || dialog.focusWidget() == dialog.eDateTo);
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
        QCOMPARE(dialog.focusWidget(), dialog.eCardFrom);
        bool picked = false;
        // The F12 picker is modal, so its answer is queued to run once its event loop spins. The
        // lambda finds the grid named DataView in the modal window and presses Return on the
        // current row. If no such window opens, picked stays false and the test fails.
        QTimer::singleShot(0, this, [&picked] {
            QWidget *pick = QApplication::activeModalWidget();
            auto *grid = pick ? pick->findChild<QTableView *>(QStringLiteral("DataView")) : nullptr;
            if (!grid)
                return;
            picked = true;
            grid->setFocus();
            QTest::keyClick(grid, Qt::Key_Return);
        });
        QTest::keyClick(dialog.focusWidget(), Qt::Key_F12);
        QVERIFY(picked);
        // The picked row is expected to be the K'1 card. Its id fills Range.From and its name
        // fills the edit.
        QCOMPARE(dialog.Range.From.PKId, b.Visa);
        QCOMPARE(dialog.eCardFrom->text(), QStringLiteral("비자"));
        // Escape closes the dialog.
        QTest::keyClick(dialog.eCardFrom, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
    }

    // A range end shown from a preset card loses its card id once its text is edited by hand. PKId
    // drops to 0, so the end is open again.
    void conditionDialogTypingOpensAnEnd()
    {
        TfrmCardDetailCondition dialog;
        dialog.Range.From = {5, QStringLiteral("K2"), QStringLiteral("비씨"), 0};
        dialog.show();
        QCOMPARE(dialog.eCardFrom->text(), QStringLiteral("비씨"));
        QCOMPARE(dialog.Range.From.PKId, 5);
        dialog.eCardFrom->setText(QStringLiteral("비"));
        QCOMPARE(dialog.Range.From.PKId, 0);
    }

    void openerChecksTheRight()
    {
        RegisterLedgersOpeners();
        bool handled = false;
        // With the right refused, opening asks exactly one message and still reports the code as
        // handled, but shows no window.
        QCOMPARE(AskedWithRightRefused(170101, [&handled] { handled = OpenFunction(CardDetailCode); }).size(),
                 1);
        QVERIFY(handled);
        QVERIFY(!ShownWindow<TfrmCardDetail>());
        // With the right granted the window opens. Its default start date is today.
        QVERIFY(OpenFunction(CardDetailCode));
        QPointer<TfrmCardDetail> form = ShownWindow<TfrmCardDetail>();
        QVERIFY(form);
        QCOMPARE(form->Conditions().DateFrom, QDate::currentDate());
    }
};

QB_TEST_MAIN(TestCardDetail)
#include "tst_carddetail.moc"
