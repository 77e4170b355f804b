/*
 * Tests the in/out item reports: the detail report of lines day by day, and the summary report
 * grouped by item group. MakeBooks seeds five items and six vouchers saved through the voucher
 * save path. Tests either build a TfrmInoutDetail or TfrmInoutSummary for a period and compare
 * rows, each joined by '|' over chosen fields by Rows, or load InoutDetailStatement and
 * InoutSummaryStatement straight into a TReportTable. Other tests cover tracking from the summary
 * into the detail, the openers, header lines and the condition dialog's edit rules. initTestCase
 * registers the ledgers openers once for the whole class.
 */
#include "Fixtures.h"
#include "ReportTestCase.h"
#include "TestSupport.h"
#include "TestWindows.h"
#include "base/IniFile.h"
#include "data/Dbacc.h"
#include "ledgers/services/InoutReports.h"
#include "ledgers/services/LedgersOpeners.h"
#include "ledgers/windows/InoutCondition.h"
#include "ledgers/windows/InoutReports.h"
#include "print/GridColumns.h"
#include "print/ReportModel.h"
#include "services/BLL.h"
#include "services/FunctionOpeners.h"
#include "services/Options.h"
#include "vouchers/services/InOutVoucher.h"
#include "vouchers/services/InOutVoucherSave.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>

#include <memory>

using namespace Fixture;

namespace {

// Inserts one inoutaccount row with bound values and returns the id ExecInsert reports; refType
// defaults to 0.
int AddAccount(const QString &alias, const QString &group, const QString &name, int inoutType, int acct,
               int refType = 0)
{
    TSQLStatement st;
    st.AddLine(QStringLiteral("insert into inoutaccount (alias, groupname, name, inouttype, acct, reftype) "
                              "values (:alias:, :group:, :name:, :type:, :acct:, :ref:)"));
    st.SetString(QStringLiteral(":alias:"), alias);
    st.SetString(QStringLiteral(":group:"), group);
    st.SetString(QStringLiteral(":name:"), name);
    st.SetInt64(QStringLiteral(":type:"), inoutType);
    st.SetInt64(QStringLiteral(":acct:"), acct);
    st.SetInt64(QStringLiteral(":ref:"), refType);
    return int(ExecInsert(st.GetText()));
}

// An in/out voucher paid or received in cash, saved as the voucher window saves it.
int Save(const QString &date, int accountId, double amount, const QString &remark = QString(), int refId = 0,
         const QString &refAlias = QString(), const QString &refName = QString())
{
    // Loading the account fills InoutType, which chooses the payment line's transaction type
    // below.
    TInOutVoucher v;
    v.Date = QDate::fromString(date, Qt::ISODate);
    v.Remark = remark;
    v.Account.PKId = accountId;
    TdmBLL().LoadInOutAccount(v.Account);
    v.RefId = refId;
    v.RefAlias = refAlias;
    v.RefName = refName;
    TPaymentLines p(TPaymentWindow::InOut);
    TPaymentRow row = p.NewRow(0, v.Date, 0);
    // InoutType 1, which MakeBooks gives every expense item, takes type 202; any other value takes
    // 201.
    row.TransactType = v.Account.InoutType == 1 ? 202 : 201;
    row.Amount = Currency::fromDouble(amount);
    p.Append(row);
    // SaveInOutVoucher stores the voucher and its single payment line, and sets v.Id, which is
    // returned.
    SaveInOutVoucher(v, p);
    return v.Id;
}

// Ids of the items MakeBooks creates, for tests that need a particular one.
struct TBooks
{
    int Meal = 0, Fuel = 0, Gift = 0, Ads = 0, Interest = 0;
};

// Expenses in two groups, the welfare group split by the fuel item in code order, one group with a quote,
// an income, and a line before the period.
TBooks MakeBooks()
{
    TBooks b;
    b.Meal = AddAccount(QStringLiteral("X1"), QStringLiteral("복리후생비"), QStringLiteral("식대"), 1, 5);
    b.Fuel = AddAccount(QStringLiteral("X2"), QStringLiteral("차량유지비"), QStringLiteral("주유비"), 1, 5);
    b.Gift = AddAccount(QStringLiteral("X3"), QStringLiteral("복리후생비"), QStringLiteral("경조사비"), 1, 5);
    b.Ads = AddAccount(QStringLiteral("X4"), QStringLiteral("홍보'비"), QStringLiteral("전단"), 1, 5);
    b.Interest = AddAccount(QStringLiteral("X5"), QStringLiteral("잡수익"), QStringLiteral("이자수익"), 0, 6);
    // The February meal lies before March, so only reports whose period starts earlier, as in
    // openerFromVoucher, include it.
    Save(QStringLiteral("2024-02-10"), b.Meal, 5000);
    Save(QStringLiteral("2024-03-04"), b.Meal, 10000, QStringLiteral("점심"));
    Save(QStringLiteral("2024-03-04"), b.Fuel, 30000);
    Save(QStringLiteral("2024-03-05"), b.Gift, 50000);
    Save(QStringLiteral("2024-03-05"), b.Interest, 7000);
    // The April ads line falls outside March; only detailConditions' March to April period reaches
    // it.
    Save(QStringLiteral("2024-04-02"), b.Ads, 8000);
    return b;
}

// Field lists handed to Rows; their order is the column order of each expected row string.
const QStringList DetailFields = {"TransactDate", "GroupName", "Name", "Expense", "Income", "Remark"};
const QStringList SummaryFields = {"alias", "groupname", "Name", "Amount"};

} // namespace

class TestInoutReports : public TReportTestCase
{
    Q_OBJECT

private slots:
    void initTestCase() { RegisterLedgersOpeners(); }

    // The lines of the kind day by day, with day, month and running totals.
    void detailRows()
    {
        // With the default kind only the three March expense lines appear: 10,000 + 30,000 =
        // 40,000 on 03-04, 50,000 on 03-05, a month and running total of 90,000; the February,
        // April and income lines are left out.
        MakeBooks();
        TfrmInoutDetail form;
        form.Conditions() = Period(QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"));
        QVERIFY(form.BuildReport());
        QCOMPARE(Rows(form, DetailFields),
                 (QStringList{"2024-03-04|복리후생비|식대|10,000|0|점심",
                              "2024-03-04|차량유지비|주유비|30,000|0|", "||(일계: 2024-03-04)|40,000|0|",
                              "2024-03-05|복리후생비|경조사비|50,000|0|", "||(일계: 2024-03-05)|50,000|0|",
                              "||(월계: 2024-03)|90,000|0|", "||(누계)|90,000|0|"}));
        // Switching the kind to 6 lists the income item instead, its 7,000 in the Income column.
        form.Inout().Acct = 6;
        QVERIFY(form.BuildReport());
        QCOMPARE(Rows(form, DetailFields).first(), QStringLiteral("2024-03-05|잡수익|이자수익|0|7,000|"));
    }

    void detailConditions_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("every item") << ""
                                    << ""
                                    << "" << QStringList{"식대", "주유비", "경조사비", "전단"};
        // A group condition keeps only that group's items, in code order.
        QTest::newRow("one group") << "복리후생비"
                                   << ""
                                   << "" << QStringList{"식대", "경조사비"};
        // A group name holding a quote must still match, which tests the quoting of the group in
        // the statement.
        QTest::newRow("a quote in the group") << "홍보'비"
                                              << ""
                                              << "" << QStringList{"전단"};
        // Code ends are inclusive: X2 to X3 keeps both.
        QTest::newRow("code range") << ""
                                    << "X2"
                                    << "X3" << QStringList{"주유비", "경조사비"};
        // With only a from end, every later code is kept, including the April X4 line within the
        // March to April period.
        QTest::newRow("from an item on") << ""
                                         << "X3"
                                         << "" << QStringList{"경조사비", "전단"};
    }

    void detailConditions()
    {
        QFETCH(QString, group);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, names);
        MakeBooks();
        TInoutConditions inout;
        inout.GroupName = group;
        // Turns an alias into a loaded account; an empty alias yields a default-constructed
        // account for an open end.
        const auto end = [](const QString &alias) {
            TInOutAccount account;
            if (!alias.isEmpty()) {
                account.PKId = QueryInteger(QStringLiteral("select pkid from inoutaccount where alias=%1")
                                                .arg(TSQLStatement::QuotedString(alias)));
                TdmBLL().LoadInOutAccount(account);
            }
            return account;
        };
        inout.InoutAccountFrom = end(from);
        inout.InoutAccountTo = end(to);
        TReportTable table;
        // The period covers March and April so the April ads line can appear; the income item is
        // never among the names.
        table.Load({InoutDetailStatement(Period(QStringLiteral("2024-03-01"), QStringLiteral("2024-04-30")),
                                         inout)});
        QStringList shown;
        for (int r = 0; r < table.RowCount(); ++r)
            shown << table.Text(r, table.FieldIndex(QStringLiteral("name")));
        QCOMPARE(shown, names);
    }

    // A line whose voucher has no other posting is missing from the detail but counted in the summary.
    void lineWithoutPosting()
    {
        const TBooks b = MakeBooks();
        const int id =
            QueryInteger(QStringLiteral("select transactid from inout where inoutaccountid=%1").arg(b.Fuel));
        // Deleting the fuel voucher's receivepay2 rows leaves its inout line without a posting.
        ExecQuery(QStringLiteral("delete from receivepay2 where transactid=%1").arg(id));
        TReportTable detail;
        TInoutConditions inout;
        detail.Load({InoutDetailStatement(Period(QStringLiteral("2024-03-04"), QStringLiteral("2024-03-04")),
                                          inout)});
        // On 03-04 the detail statement now returns only the meal line, while the summary
        // statement still returns both meal and fuel.
        QCOMPARE(detail.RowCount(), 1);
        TReportTable summary;
        summary.Load(
            InoutSummaryStatement(Period(QStringLiteral("2024-03-04"), QStringLiteral("2024-03-04")), inout));
        QCOMPARE(summary.RowCount(), 2);
    }

    // Group totals in code order: the welfare group, split by the fuel item, is closed twice.
    void summaryGroupTotals()
    {
        MakeBooks();
        TfrmInoutSummary form;
        form.Conditions() = Period(QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"));
        QVERIFY(form.BuildReport());
        // Rows follow code order X1, X2, X3, and a group total closes each run of equal group
        // names, so the welfare group, split by fuel at X2, totals twice: 10,000 and 50,000.
        QCOMPARE(Rows(form, SummaryFields),
                 (QStringList{"X1|복리후생비|식대|10,000", "||(그룹합계: 복리후생비)|10,000",
                              "X2|차량유지비|주유비|30,000", "||(그룹합계: 차량유지비)|30,000",
                              "X3|복리후생비|경조사비|50,000", "||(그룹합계: 복리후생비)|50,000",
                              "||(누계)|90,000"}));
        // Toggling ShowGroupTotal removes the group totals and keeps the running total row.
        form.SwitchAction(QStringLiteral("ShowGroupTotal"))->trigger();
        QCOMPARE(Rows(form, SummaryFields),
                 (QStringList{"X1|복리후생비|식대|10,000", "X2|차량유지비|주유비|30,000",
                              "X3|복리후생비|경조사비|50,000", "||(누계)|90,000"}));
    }

    void longGroupNameIsCut()
    {
        // A 40-character group name; its total label, prefix included, is cut to 30 characters.
        const QString group = QStringLiteral("가").repeated(40);
        const int id = AddAccount(QStringLiteral("X9"), group, QStringLiteral("긴그룹"), 1, 5);
        Save(QStringLiteral("2024-03-04"), id, 1000);
        TfrmInoutSummary form;
        form.Conditions() = Period(QStringLiteral("2024-03-04"), QStringLiteral("2024-03-04"));
        QVERIFY(form.BuildReport());
        const QStringList rows = Rows(form, {"Name"});
        // Row 1 is the group total that follows the single item line.
        QCOMPARE(rows.at(1), (QStringLiteral("(그룹합계: ") + group).left(30));
    }

    // The summary's tracking opens the detail of one item for the summary's period; its total row nothing.
    void summaryTracksIntoDetail()
    {
        MakeBooks();
        auto *summary = ShowInoutSummaryForPeriod(QDate(2024, 3, 1), QDate(2024, 3, 31));
        QVERIFY(summary);
        // The last row is the running total, from which tracking opens no detail window.
        const int last = summary->DataView->model()->rowCount() - 1;
        summary->DataView->setCurrentIndex(summary->DataView->model()->index(last, 0));
        summary->actTrackSourceExecute();
        QVERIFY(ShownWindows<TfrmInoutDetail>().isEmpty());
        // Row 2 is fuel, after the meal line and the welfare group total.
        summary->DataView->setCurrentIndex(summary->DataView->model()->index(2, 0)); // the fuel item
        summary->actTrackSourceExecute();
        const auto details = ShownWindows<TfrmInoutDetail>();
        QCOMPARE(details.size(), 1);
        TfrmInoutDetail *detail = details.first();
        QCOMPARE(detail->Conditions().DateFrom, QDate(2024, 3, 1));
        QCOMPARE(detail->Conditions().DateTo, QDate(2024, 3, 31));
        QCOMPARE(Rows(*detail, {"Name", "Expense"}).first(), QStringLiteral("주유비|30,000"));
        // The item condition label names fuel as both ends, and the period is carried over from
        // the summary.
        QCOMPARE(detail->ConditionLabel(2)->text(), QStringLiteral("주유비  부터  주유비  까지"));
    }

    // The in/out voucher's link: every expense item of the month before, the kind label "비용".
    void openerFromVoucher()
    {
        const TBooks b = MakeBooks();
        QVERIFY(HasFunctionOpener(InoutDetailCode));
        // A month before 2024-03-05 is 2024-02-05, so the February 10 meal is included and the
        // April ads line is not.
        OpenFunction({InoutDetailCode, 0, QDate(2024, 3, 5).addMonths(-1), QDate(2024, 3, 5), 0});
        auto details = ShownWindows<TfrmInoutDetail>();
        QCOMPARE(details.size(), 1);
        QCOMPARE(details.first()->ConditionLabel(1)->text(), QStringLiteral("비용"));
        QCOMPARE(details.first()->ConditionLabel(2)->text(), QStringLiteral("(전체항목)"));
        QCOMPARE(Rows(*details.first(), {"Name"}),
                 (QStringList{"식대", "(일계: 2024-02-10)", "(월계: 2024-02)", "식대", "주유비",
                              "(일계: 2024-03-04)", "경조사비", "(일계: 2024-03-05)", "(월계: 2024-03)",
                              "(누계)"}));
        // An income item takes its kind over.
        delete details.first();
        // Opening by item id takes the item's kind, so the income item's label reads "수익".
        QVERIFY(ShowInoutDetailForInOutAccountPeriod(b.Interest, QDate(2024, 3, 1), QDate(2024, 3, 31)));
        details = ShownWindows<TfrmInoutDetail>();
        QCOMPARE(details.first()->ConditionLabel(1)->text(), QStringLiteral("수익"));
        QCOMPARE(Rows(*details.first(), {"Name", "Income"}).first(), QStringLiteral("이자수익|7,000"));
    }

    void headerLines()
    {
        MakeBooks();
        TfrmInoutDetail form;
        form.Conditions() = Period(QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"));
        form.Inout().GroupName = QStringLiteral("복리후생비");
        QVERIFY(form.BuildReport());
        form.ShowConditionLabels();
        // The detail asked with false gives three lines: period, kind with group in brackets, and
        // items.
        QCOMPARE(form.HeaderLines(false),
                 (QStringList{"검색기간: 2024-03-01  부터  2024-03-31  까지", "항목구분: 비용 (복리후생비)",
                              "검색항목: (전체항목)"}));
        TfrmInoutSummary summary;
        summary.Conditions() = form.Conditions();
        QVERIFY(summary.BuildReport());
        summary.ShowConditionLabels();
        // The summary asked with true gives no kind line, only period and items.
        QCOMPARE(summary.HeaderLines(true),
                 (QStringList{"검색기간: 2024-03-01  부터  2024-03-31  까지", "검색항목: (전체항목)"}));
    }

    // A change of kind or group text opens both item ends; an emptied group edit clears the group.
    void dialogChangeRules()
    {
        const TBooks b = MakeBooks();
        TfrmInoutDetailCondition dialog;
        dialog.Inout.GroupName = QStringLiteral("복리후생비");
        dialog.Inout.InoutAccountFrom.PKId = b.Meal;
        TdmBLL().LoadInOutAccount(dialog.Inout.InoutAccountFrom);
        dialog.Inout.InoutAccountTo = dialog.Inout.InoutAccountFrom;
        dialog.show();
        QCOMPARE(dialog.eGroupName->text(), QStringLiteral("복리후생비"));
        QCOMPARE(dialog.eInoutAccountFrom->text(), QStringLiteral("식대"));
        QCOMPARE(dialog.Inout.InoutAccountFrom.PKId, b.Meal);
        // Typing partial text into the To end clears its id and leaves the From end alone.
        dialog.eInoutAccountTo->setText(QStringLiteral("식"));
        QCOMPARE(dialog.Inout.InoutAccountTo.PKId, 0);
        QCOMPARE(dialog.Inout.InoutAccountFrom.PKId, b.Meal);

        // Editing the group text keeps the stored group name but clears both item ends and the
        // From edit.
        dialog.eGroupName->setText(QStringLiteral("복리"));
        QCOMPARE(dialog.Inout.GroupName, QStringLiteral("복리후생비"));
        QCOMPARE(dialog.Inout.InoutAccountFrom.PKId, 0);
        QVERIFY(dialog.eInoutAccountFrom->text().isEmpty());
        // Clearing the group edit empties the stored group name.
        dialog.eGroupName->clear();
        QVERIFY(dialog.Inout.GroupName.isEmpty());

        dialog.Inout.InoutAccountFrom.PKId = b.Meal;
        // Choosing the second kind sets Acct to 6 and clears an item end set beforehand.
        emit dialog.eAcct->activated(1);
        QCOMPARE(dialog.Inout.Acct, 6);
        QCOMPARE(dialog.Inout.InoutAccountFrom.PKId, 0);
        QVERIFY(dialog.eRefFrom->isVisible());
        TfrmInoutDetailCondition summaryDialog;
        // HideRefRow hides the reference row and the dialog shrinks with it, yet OK still lies
        // inside the dialog's height.
        summaryDialog.HideRefRow();
        summaryDialog.show();
        QVERIFY(!summaryDialog.eRefFrom->isVisible());
        QVERIFY(summaryDialog.btnOk->geometry().bottom() < summaryDialog.height());
    }
};

QB_TEST_MAIN(TestInoutReports)
#include "tst_inoutreports.moc"
