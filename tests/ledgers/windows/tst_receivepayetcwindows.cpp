/*
 * Tests the other receivable and payable report, its summary, its condition dialog and its account
 * picker. MakeBooks seeds one employee with three postings, one before the period, one opening
 * posting inside it and one from a voucher. BuiltReport builds the report for March, and Rows
 * reads it back as '|'-joined fields. The dialog tests set the Etc ends directly, then drive the
 * edits, pickers and OK to check how each end changes.
 */
#include "Fixtures.h"
#include "ReportTestCase.h"
#include "TestSupport.h"
#include "data/Dbacc.h"
#include "ledgers/services/LedgersOpeners.h"
#include "ledgers/windows/ReceivePayEtcCondition.h"
#include "ledgers/windows/ReceivePayEtcReports.h"
#include "ledgers/windows/SelectReceivePayEtcAcc.h"
#include "services/FunctionOpeners.h"
#include "windows/DatePicker.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

using namespace Fixture;

namespace {

// Inserts an account row whose alias doubles as its name; acct is the value accountNames uses to
// test which groups the name list keeps.
void AddGroup(const QString &alias, const QString &group, int acct)
{
    TSQLStatement st;
    st.AddLine(QStringLiteral(
        "insert into inoutaccount (alias, groupname, name, acct) values (:a:, :g:, :a:, :acct:)"));
    st.SetString(QStringLiteral(":a:"), alias);
    st.SetString(QStringLiteral(":g:"), group);
    st.SetInt64(QStringLiteral(":acct:"), acct);
    ExecInsert(st.GetText());
}

// Inserts one posting against the employee with a fixed ref type, ref alias, ref name and account
// type; only transaction, date, account, ref id and the debit and credit amounts vary.
void Posting(int transactId, const QString &date, const QString &acc, int refId, double dr, double cr)
{
    TSQLStatement st;
    st.AddLine(QStringLiteral("insert into receivepay2 (transactid, transactdate, accname, reftype, refid, "
                              "refalias, refname, dr, cr, acctype) values (:t:, :d:, :acc:, 2, :ri:, 'E1', "
                              "'김영수', :dr:, :cr:, 1)"));
    st.SetInt64(QStringLiteral(":t:"), transactId);
    st.SetString(QStringLiteral(":d:"), date);
    st.SetString(QStringLiteral(":acc:"), acc);
    st.SetInt64(QStringLiteral(":ri:"), refId);
    st.SetFloat(QStringLiteral(":dr:"), dr);
    st.SetFloat(QStringLiteral(":cr:"), cr);
    ExecInsert(st.GetText());
}

} // namespace

class TestReceivePayEtcWindows : public TReportTestCase
{
    Q_OBJECT
private:
    int m_kim = 0;

    void MakeBooks()
    {
        // m_kim keeps the employee's id.
        m_kim = AddEmployee(QStringLiteral("E1"), QStringLiteral("김영수"));
        const int voucher =
            AddVoucher(50, QStringLiteral("2024-03-05"), 0, Currency(30000), QStringLiteral("빌려줌"));
        // Falls before March, so it becomes the 70,000 carried into the period.
        Posting(-1, QStringLiteral("2024-02-01"), QStringLiteral("단기대여금"), m_kim, 70000, 0);
        // Transaction id −1 with a date inside the period, so it shows as an opening posting row
        // and is not folded into the carried balance.
        Posting(-1, QStringLiteral("2024-03-01"), QStringLiteral("단기대여금"), m_kim, 1000, 0);
        Posting(voucher, QStringLiteral("2024-03-05"), QStringLiteral("단기대여금"), m_kim, 30000, 0);
    }

private slots:
    void initTestCase() { RegisterLedgersOpeners(); }

    // Turning a switch off and on gives the rows of a new build, opening rows included.
    void switchesRoundTrip()
    {
        MakeBooks();
        const auto form = BuiltReport<TfrmReceivePayEtc>(Period("2024-03-01", "2024-03-31"));
        QVERIFY(form);
        const QStringList fields = {"TransactDate", "RefName", "dr", "bal", "remark"};
        // Balance trace: 70,000 carried, +1,000 = 71,000, +30,000 = 101,000; the total and running
        // rows sum only the period's 31,000.
        const QStringList built = Rows(*form, fields);
        QCOMPARE(built,
                 (QStringList{"2024-03-01|(전일이월)||70,000|", "2024-03-01|김영수|1,000|71,000|(초기이월)",
                              "2024-03-05|김영수|30,000|101,000|빌려줌", "|(합계)|31,000|31,000|",
                              "|(누계)|31,000|31,000|"}));
        // Switching the account totals off removes only the total row: 5 rows become 4.
        form->SwitchAction(QStringLiteral("ShowAccTotal"))->trigger();
        QCOMPARE(Rows(*form, fields).size(), 4);
        QVERIFY(!Rows(*form, fields).join(QString()).contains(QStringLiteral("(합계)")));
        // Switching back must give the original rows, opening rows included.
        form->SwitchAction(QStringLiteral("ShowAccTotal"))->trigger();
        QCOMPARE(Rows(*form, fields), built);

        // Inserted rows in the subtotal colour, the opening row in the normal one.
        const QAbstractItemModel *model = form->DataView->model();
        const int column = GridFieldIndex(model, QStringLiteral("RefName"));
        // Row 3 is the inserted total row; the carried row 0 and the opening posting row 1 have no
        // foreground role.
        QCOMPARE(model->index(3, column).data(Qt::ForegroundRole).value<QBrush>().color().rgb(),
                 SummaryFontColor.rgb());
        QVERIFY(!model->index(0, column).data(Qt::ForegroundRole).isValid());
        QVERIFY(!model->index(1, column).data(Qt::ForegroundRole).isValid());

        // Tracking the opening posting opens nothing.
        form->DataView->setCurrentIndex(model->index(1, 0));
        form->actTrackSourceExecute();
        QCOMPARE(form->HeaderLines(false), (QStringList{"조회기간: 2024-03-01  부터  2024-03-31  까지",
                                                        "입출금항목: (전체항목)", "관련항목: (전체항목)"}));
    }

    // The detail goes out as text with its opening and total rows, as shown.
    void exportsAsText()
    {
        MakeBooks();
        const auto form = BuiltReport<TfrmReceivePayEtc>(Period("2024-03-01", "2024-03-31"));
        QVERIFY(form);
        const QString exported = ExportedText(*form, CompanyFolder(), QStringLiteral("etc.txt"));
        QVERIFY2(exported.contains(QStringLiteral("(전일이월)")), qPrintable(exported));
        // The exported text has the balance 101,000 with no thousands separators.
        QVERIFY2(exported.contains(QStringLiteral("101000")), qPrintable(exported));
        QVERIFY2(exported.contains(QStringLiteral("(합계)")), qPrintable(exported));
    }

    void openers()
    {
        QVERIFY(HasFunctionOpener(ReceivePayEtcCode));
        QVERIFY(HasFunctionOpener(ReceivePayEtcSummaryCode));
        // Exactly one summary window must open, with today as its start date and the account-total
        // switch under its caption.
        OpenFunction(ReceivePayEtcSummaryCode);
        int found = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *form = qobject_cast<TfrmReceivePayEtcSummary *>(w)) {
                ++found;
                QCOMPARE(form->Conditions().DateFrom, QDate::currentDate());
                QCOMPARE(form->SwitchAction(QStringLiteral("ShowAccTotal"))->text(),
                         QStringLiteral("계정별집계표시"));
            }
        QCOMPARE(found, 1);
    }

    // Receivable and payable groups only, searched without regard to case, a quote taken as text.
    void accountNames()
    {
        // Two accounts share one group, which must appear once; the group of acct 5 must be left
        // out.
        AddGroup(QStringLiteral("A1"), QStringLiteral("단기대여금"), 1);
        AddGroup(QStringLiteral("A2"), QStringLiteral("단기대여금"), 2);
        AddGroup(QStringLiteral("A3"), QStringLiteral("Deposit's"), 3);
        AddGroup(QStringLiteral("A4"), QStringLiteral("복리후생비"), 5);
        const QStringList all = ReceivePayEtcAccNames(QString(), QString());
        QVERIFY(all.contains(QStringLiteral("단기대여금")));
        QCOMPARE(all.count(QStringLiteral("단기대여금")), 1);
        QVERIFY(!all.contains(QStringLiteral("복리후생비")));
        // The search term differs in case and contains a quote; it still matches the group.
        QCOMPARE(ReceivePayEtcAccNames(QString(), QStringLiteral("DEPOSIT'")), QStringList{"Deposit's"});
    }

    // A pick of the from-end sets both ends and opens both party ends.
    void dialogAccountPick()
    {
        AddGroup(QStringLiteral("A1"), QStringLiteral("가지급금"), 1);
        TfrmReceivePayEtcCondition dialog;
        // A party and a to-account are preset so the test can see the pick change both.
        dialog.Etc.RefFrom.RefId = 5;
        dialog.Etc.RefFrom.RefName = QStringLiteral("김영수");
        dialog.Etc.AccTo = QStringLiteral("zzz");
        dialog.show();
        QCOMPARE(dialog.eRefFrom->text(), QStringLiteral("김영수"));
        QCOMPARE(dialog.eAccTo->text(), QStringLiteral("zzz"));
        // The picker row is found from the same name list, so row is the position the picker shows
        // the group at.
        const int row = ReceivePayEtcAccNames(QString(), QString()).indexOf(QStringLiteral("가지급금"));
        QVERIFY(row >= 0);
        AnswerPick<TfrmSelectReceivePayEtcAcc>(&dialog, row);
        dialog.btnFindAccFromClick();
        QCOMPARE(dialog.Etc.AccFrom, QStringLiteral("가지급금"));
        QCOMPARE(dialog.Etc.AccTo, QStringLiteral("가지급금"));
        QCOMPARE(dialog.eAccTo->text(), QStringLiteral("가지급금"));
        // Picking an account clears the party from-end, its id and its edit.
        QCOMPARE(dialog.Etc.RefFrom.RefId, 0);
        QVERIFY(dialog.eRefFrom->text().isEmpty());
        // Typing changes no end; emptying does.
        dialog.eAccTo->setText(QStringLiteral("가"));
        QCOMPARE(dialog.Etc.AccTo, QStringLiteral("가지급금"));
        dialog.eAccTo->clear();
        QVERIFY(dialog.Etc.AccTo.isEmpty());
    }

    // OK takes the period as set; typing over a picked party opens that end only.
    void dialogOkAndPartyTyping()
    {
        TfrmReceivePayEtcCondition dialog;
        dialog.Etc.RefFrom.RefId = 5;
        dialog.Etc.RefFrom.RefName = QStringLiteral("김영수");
        dialog.Etc.RefTo = dialog.Etc.RefFrom;
        dialog.show();
        // Typing over the to-party's name drops its id and leaves the from-party's id of 5
        // untouched.
        dialog.eRefTo->setText(QStringLiteral("김영"));
        QCOMPARE(dialog.Etc.RefTo.RefId, 0);
        QCOMPARE(dialog.Etc.RefFrom.RefId, 5);
        dialog.eDateFrom->setDate(QDate(2024, 2, 3));
        dialog.eDateTo->setDate(QDate(2024, 2, 9));
        // Clicking OK accepts the dialog and copies the dates from the edits to DateFrom and
        // DateTo.
        dialog.btnOk->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.DateFrom, QDate(2024, 2, 3));
        QCOMPARE(dialog.DateTo, QDate(2024, 2, 9));
    }
};

QB_TEST_MAIN(TestReceivePayEtcWindows)
#include "tst_receivepayetcwindows.moc"
