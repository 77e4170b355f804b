/*
 * Drives the receivable and payable summary window, its period detail window and its condition
 * dialog against a small fixed set of books. It compares grid rows, condition labels and sort
 * marks with expected text. MakeBooks seeds three partners and six receivepay entries, and Prepare
 * narrows each report to those partners on 2024-03-31, so every expected figure traces back to
 * those entries. Tests build the report first, then act through actions, title clicks or a
 * scripted dialog responder, and re-read the grid. Windows opened indirectly are found among the
 * visible top-level widgets.
 */
#include "Fixtures.h"
#include "ReportTestCase.h"
#include "TestSupport.h"
#include "TestWindows.h"
#include "base/IniFile.h"
#include "data/Dbacc.h"
#include "ledgers/services/LedgersOpeners.h"
#include "ledgers/windows/ReceivePaySummary.h"
#include "ledgers/windows/ReceivePaySummaryCondition.h"
#include "print/GridColumns.h"
#include "services/FunctionOpeners.h"
#include "services/Options.h"
#include "windows/DatePicker.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>

#include <memory>

using namespace Fixture;

namespace {

// Inserts one receivepay row with transactid 0 for a partner id, and the two debt amounts default
// to 0. Each amount passes through Currency::fromDouble before it is bound, the :x: placeholders
// are filled in the statement text, and ExecInsert then runs that text.
void AddReceivePay(const QString &date, int partner, double receivableC, double receivableD, double debtD = 0,
                   double debtC = 0)
{
    TSQLStatement st;
    st.AddLine(QStringLiteral("insert into receivepay (transactid, transactdate, busipartid, receivablec, "
                              "receivabled, debtd, debtc) values (0, :date:, :bp:, :rc:, :rd:, :dd:, :dc:)"));
    st.SetString(QStringLiteral(":date:"), date);
    st.SetInt64(QStringLiteral(":bp:"), partner);
    st.SetFloat(QStringLiteral(":rc:"), Currency::fromDouble(receivableC));
    st.SetFloat(QStringLiteral(":rd:"), Currency::fromDouble(receivableD));
    st.SetFloat(QStringLiteral(":dd:"), Currency::fromDouble(debtD));
    st.SetFloat(QStringLiteral(":dc:"), Currency::fromDouble(debtC));
    ExecInsert(st.GetText());
}

// Finds windows opened by an action or an opener rather than by the test itself. Hidden widgets
// are skipped, so a detail window that has been closed no longer counts.
template<typename Form> QList<Form *> OpenWindows()
{
    QList<Form *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *form = qobject_cast<Form *>(widget); form && form->isVisible())
            windows << form;
    }
    return windows;
}

// Columns, in order, that Rows joins with '|' for each summary row. bal is Receivable minus
// Payable, e.g. 40,000 - 15,000 = 25,000 for C1.
const QStringList SummaryFields = {"BusipartAlias", "BusipartName", "Receivable", "Payable", "bal", "dc"};

} // namespace

class TestReceivePaySummaryWindows : public TReportTestCase
{
    Q_OBJECT
private:
    // Partner ids returned by AddPartner in MakeBooks. Prepare uses the first and last as the
    // partner range, and the tests compare tracked partners against them.
    int m_c1 = 0, m_c2 = 0, m_c3 = 0;

    void MakeBooks()
    {
        m_c1 = AddPartner(QStringLiteral("C1"), QStringLiteral("오닐무역"), QStringLiteral("매출매입처"));
        m_c2 = AddPartner(QStringLiteral("C2"), QStringLiteral("대한상사"), QStringLiteral("매입처"));
        m_c3 = AddPartner(QStringLiteral("C3"), QStringLiteral("삼성상회"));
        // For C1, receivable is 10,000 + 50,000 - 20,000 = 40,000 by the end of March, with a
        // payable of 15,000. Only the January entry falls before March, which gives the 10,000
        // opening of the March detail.
        AddReceivePay(QStringLiteral("2024-01-01"), m_c1, 10000, 0);
        AddReceivePay(QStringLiteral("2024-03-05"), m_c1, 50000, 0);
        AddReceivePay(QStringLiteral("2024-03-10"), m_c1, 0, 20000, 15000);
        // C2 owes 30,000 from February and pays 5,000 in March, so its payable is 25,000 and its
        // opening balance for March is -30,000.
        AddReceivePay(QStringLiteral("2024-02-01"), m_c2, 0, 0, 30000);
        AddReceivePay(QStringLiteral("2024-03-15"), m_c2, 0, 0, 0, 5000);
        // C3's single March receivable of 7,000 gives it an opening of 0 and a closing of 7,000 in
        // the March detail.
        AddReceivePay(QStringLiteral("2024-03-20"), m_c3, 7000, 0);
    }

    // The books' partners alone, as of the end of March.
    void Prepare(TfrmReport &form)
    {
        // Starts from today's defaults, then sets both dates to the same day, which the first
        // condition label shows as a single date.
        form.Conditions() = TodayConditions();
        form.Conditions().DateFrom = form.Conditions().DateTo = QDate(2024, 3, 31);
        // The range bounds carry the alias and short name as well as the id, and the partner label
        // is built from the short names.
        form.Conditions().BpFrom.PKId = m_c1;
        form.Conditions().BpFrom.Alias = QStringLiteral("C1");
        form.Conditions().BpFrom.ShortName = QStringLiteral("오닐무역");
        form.Conditions().BpTo.PKId = m_c3;
        form.Conditions().BpTo.Alias = QStringLiteral("C3");
        form.Conditions().BpTo.ShortName = QStringLiteral("삼성상회");
    }

    // Looks up a field's model column, so tests need not know the column order.
    int Section(const TfrmReport &form, const QString &field)
    {
        return GridFieldIndex(form.DataView->model(), field);
    }

protected:
    void SetUp() override
    {
        TReportTestCase::SetUp();
        // Adds the entries every test reads, after the base setup has run.
        MakeBooks();
    }

private slots:
    // Registers the ledger openers that actTrackSource and OpenFunction look up by function code.
    void initTestCase() { RegisterLedgersOpeners(); }

    void summaryRowsAndTotal()
    {
        TfrmReceivePaySummary form;
        Prepare(form);
        QVERIFY(form.BuildReport());
        form.show();
        // Totals are receivable 40,000 + 0 + 7,000 = 47,000, payable 15,000 + 25,000 = 40,000, and
        // balance 7,000. C2's negative balance gets the other direction text.
        QCOMPARE(
            Rows(form, SummaryFields),
            (QStringList{"C1|오닐무역|40,000|15,000|25,000|(미수)  ", "C2|대한상사|0|25,000|-25,000|(미지급)",
                         "C3|삼성상회|7,000|0|7,000|(미수)  ", "|(누계)|47,000|40,000|7,000|"}));
        QCOMPARE(form.ConditionLabel(0)->text(), QStringLiteral("2024-03-31  현재"));
        QCOMPARE(form.ConditionLabel(1)->text(), QStringLiteral("오닐무역  부터  삼성상회  까지"));
        QCOMPARE(form.ConditionLabel(2)->text(), QStringLiteral("모든 거래처를 표시"));
        // HeaderLines(false) carries only the date and partner lines; the filter label is not
        // among them.
        QCOMPARE(form.HeaderLines(false),
                 (QStringList{"검색기간: 2024-03-31  현재", "거래처: 오닐무역  부터  삼성상회  까지"}));

        // The total switch lays the rows out again without a query.
        form.SwitchAction(QStringLiteral("ShowTotal"))->trigger();
        // With the total hidden, only the three partner rows remain, and a second trigger brings
        // the total row back as the last row.
        QCOMPARE(Rows(form, SummaryFields).size(), 3);
        form.SwitchAction(QStringLiteral("ShowTotal"))->trigger();
        QCOMPARE(Rows(form, SummaryFields).last(), QStringLiteral("|(누계)|47,000|40,000|7,000|"));
    }

    // The first title click sorts up, the second down; the total row stays last.
    void titleClicksSort()
    {
        TfrmReceivePaySummary form;
        Prepare(form);
        QVERIFY(form.BuildReport());
        form.show();
        // No mark is drawn before any title click.
        QVERIFY(!form.DataView->horizontalHeader()->isSortIndicatorShown());
        const int receivable = Section(form, QStringLiteral("Receivable"));
        form.DataViewTitleBtnClick(receivable);
        QStringList rows = Rows(form, {"BusipartAlias", "BusipartName"});
        // Ascending by receivable gives C2 (0), C3 (7,000), C1 (40,000), with the total row after
        // them.
        QCOMPARE(rows, (QStringList{"C2|대한상사", "C3|삼성상회", "C1|오닐무역", "|(누계)"}));
        QVERIFY(form.DataView->horizontalHeader()->isSortIndicatorShown());
        QCOMPARE(form.DataView->horizontalHeader()->sortIndicatorSection(), receivable);
        // Up while ascending.
        QCOMPARE(DrawnSortMark(form.DataView->horizontalHeader(), receivable), QStyleOptionHeader::SortUp);
        form.DataViewTitleBtnClick(receivable);
        rows = Rows(form, {"BusipartAlias", "BusipartName"});
        QCOMPARE(rows, (QStringList{"C1|오닐무역", "C3|삼성상회", "C2|대한상사", "|(누계)"}));
        QCOMPARE(DrawnSortMark(form.DataView->horizontalHeader(), receivable), QStyleOptionHeader::SortDown);

        // Sorting by another column moves the mark away, so the receivable section draws none.
        form.DataViewTitleBtnClick(Section(form, QStringLiteral("BusipartAlias")));
        QCOMPARE(Rows(form, {"BusipartAlias"}), (QStringList{"C1", "C2", "C3", ""}));
        QCOMPARE(DrawnSortMark(form.DataView->horizontalHeader(), receivable), QStyleOptionHeader::None);

        // "최종거래" has no order of its own: it takes the mark and leaves the database's order.
        const int last = Section(form, QStringLiteral("lastdate"));
        form.DataView->setColumnHidden(last, false);
        form.DataViewTitleBtnClick(last);
        QCOMPARE(form.DataView->horizontalHeader()->sortIndicatorSection(), last);
        QCOMPARE(DrawnSortMark(form.DataView->horizontalHeader(), last), QStyleOptionHeader::SortUp);
        // All four rows stay, the total included, while only the mark moves.
        QCOMPARE(Rows(form, {"BusipartAlias"}).size(), 4);
    }

    // "확인" with the payable filter keeps the partners that are owed; "취소" changes nothing.
    void conditionDialogChangesFilter()
    {
        TfrmReceivePaySummary form;
        Prepare(form);
        QVERIFY(form.BuildReport());
        // The responder answers the condition dialog in queue order: first Cancel, then Ok with
        // the text 4 as the filter choice.
        TScriptedResponder responder;
        responder.Queue(TDialogs::Cancel);
        form.actChangeCondition->trigger();
        // Cancel leaves all four rows in place.
        QCOMPARE(Rows(form, {"BusipartAlias"}).size(), 4);
        responder.Queue(TDialogs::Ok, QStringLiteral("4"));
        form.actChangeCondition->trigger();
        // Both triggers raised the dialog under the report's caption.
        QCOMPARE(responder.Asked.size(), 2);
        QCOMPARE(responder.Asked.last().caption, QStringLiteral("미수미지급집계"));
        QCOMPARE(form.DisplayFilter(), 4);
        // C1 also has a payable of 15,000 but a balance of +25,000, so only C2 at -25,000 passes
        // the filter. The total row follows it with an empty dc cell.
        QCOMPARE(Rows(form, {"BusipartAlias", "dc"}), (QStringList{"C2|(미지급)", "|"}));
        QCOMPARE(form.ConditionLabel(2)->text(), QStringLiteral("미지급액이 있는 거래처만 표시"));
    }

    // A partner's row opens the period detail of that partner for the month up to the date.
    void summaryTracksIntoDetail()
    {
        TfrmReceivePaySummary form;
        Prepare(form);
        QVERIFY(form.BuildReport());
        form.show();
        // Row 1 is C2 in the unsorted grid.
        form.DataView->setCurrentIndex(form.DataView->model()->index(1, 0));
        form.actTrackSource->trigger();
        QList<TfrmReceivePayDetail *> details = OpenWindows<TfrmReceivePayDetail>();
        QCOMPARE(details.size(), 1);
        TfrmReceivePayDetail *detail = details.first();
        QCOMPARE(detail->Conditions().BpFrom.PKId, m_c2);
        QCOMPARE(detail->Conditions().DateFrom, QDate(2024, 2, 29));
        QCOMPARE(detail->Conditions().DateTo, QDate(2024, 3, 31));
        // The opening -30,000 is the February 1 debt, and the March 15 payment of 5,000 shows as p
        // = -5,000. That gives -30,000 - (-5,000) = -25,000.
        QCOMPARE(Rows(*detail, {"bpalias", "b0", "r", "p", "b1", "rp", "phonenumber"}),
                 (QStringList{"C2|-30,000|0|-5,000|-25,000|(미지급)|", "|-30,000|0|-5,000|-25,000||(누계)"}));
        detail->close();
        // Flushes deferred deletions so the closed detail is gone before the next lookup.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // The total row names no partner.
        form.DataView->setCurrentIndex(form.DataView->model()->index(3, 0));
        form.actTrackSource->trigger();
        QVERIFY(OpenWindows<TfrmReceivePayDetail>().isEmpty());
    }

    void detailWindowOverPeriod()
    {
        TfrmReceivePayDetail form;
        Prepare(form);
        // The period runs from 2024-03-01 to 2024-03-31, so entries before March form each
        // partner's opening b0. Then b1 = b0 + r - p, e.g. for C1 10,000 + 30,000 - 15,000 =
        // 25,000.
        form.Conditions().DateFrom = QDate(2024, 3, 1);
        QVERIFY(form.BuildReport());
        form.show();
        const QStringList fields = {"bpalias", "b0", "r", "p", "b1", "rp", "phonenumber"};
        QCOMPARE(
            Rows(form, fields),
            (QStringList{"C1|10,000|30,000|15,000|25,000|(미수)|", "C2|-30,000|0|-5,000|-25,000|(미지급)|",
                         "C3|0|7,000|0|7,000|(미수)|", "|-20,000|37,000|10,000|7,000||(누계)"}));
        QCOMPARE(form.ConditionLabel(0)->text(), QStringLiteral("2024-03-01  부터  2024-03-31  까지"));
        // Sorting by the direction text keeps the total last.
        form.DataViewTitleBtnClick(Section(form, QStringLiteral("rp")));
        // Two clicks sort the direction text descending: C2's text comes first, and the total row
        // with its empty alias stays last.
        form.DataViewTitleBtnClick(Section(form, QStringLiteral("rp")));
        const QStringList order = Rows(form, {"bpalias"});
        QCOMPARE(order.size(), 4);
        QCOMPARE(order.first(), QStringLiteral("C2"));
        QCOMPARE(order.last(), QString());
    }

    // The registry opens the detail, for a partner and period when the request names them.
    void openersByFunctionCode()
    {
        TOpenRequest request;
        // The request names C1 and March, so the detail covers that one partner, and its closing
        // 25,000 matches the period detail above.
        request.Code = ReceivePayDetailCode;
        request.RecordId = m_c1;
        request.From = QDate(2024, 3, 1);
        request.To = QDate(2024, 3, 31);
        QVERIFY(OpenFunction(request));
        QList<TfrmReceivePayDetail *> details = OpenWindows<TfrmReceivePayDetail>();
        QCOMPARE(details.size(), 1);
        QCOMPARE(Rows(*details.first(), {"bpalias", "b1"}).first(), QStringLiteral("C1|25,000"));
        QCOMPARE(details.first()->Conditions().BpTo.Alias, QStringLiteral("C1"));

        // For the summary code with no record id, the window is expected to start on today's date
        // despite the request's March dates.
        request.Code = ReceivePaySummaryCode;
        request.RecordId = 0;
        QVERIFY(OpenFunction(request));
        const QList<TfrmReceivePaySummary *> summaries = OpenWindows<TfrmReceivePaySummary>();
        QCOMPARE(summaries.size(), 1);
        QCOMPARE(summaries.first()->Conditions().DateFrom, QDate::currentDate());
    }

    // The dialog: the second date only for the period report; a pick of the "from" end sets both ends.
    void dialogLayout()
    {
        TfrmReceivePaySummaryCondition dialog;
        // The default dialog has a fixed size, five filter choices, and the second date with its
        // tilde hidden, as for the summary report.
        QCOMPARE(dialog.size(), QSize(284, 320));
        QCOMPARE(dialog.eSummaryType->count(), 5);
        QCOMPARE(dialog.eSummaryType->itemText(3), QStringLiteral("미수액이 있는 거래처만 표시"));
        QVERIFY(dialog.eDateTo->isHidden());
        QVERIFY(dialog.lblTilde->isHidden());
        dialog.eDateFrom->setDate(QDate(2024, 5, 2));
        QCOMPARE(dialog.DateFrom, QDate(2024, 5, 2));
        QCOMPARE(dialog.DateTo, QDate::currentDate());
    }
};

QB_TEST_MAIN(TestReceivePaySummaryWindows)
#include "tst_receivepaysummarywindows.moc"
