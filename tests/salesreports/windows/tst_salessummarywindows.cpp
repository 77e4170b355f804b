/*
 * Qt Test cases for the sales summary, purchase summary and salesman report windows, run on rows
 * written through the Fixture helpers. Post and Voucher write receivepay and transactlog rows for
 * one fixed day. Column reads one grid field per row, so markers and amounts can be compared from
 * top to bottom. The cases cover opening by function code, refused rights, the salesman subtotal
 * switch and how it is stored, the range dialog's typing rules, stored captions, status and
 * condition texts, and the rebuild that follows the condition command.
 */
#include "Fixtures.h"
#include "ReportTestCase.h"
#include "TestSupport.h"
#include "base/IniFile.h"
#include "data/Dbacc.h"
#include "print/GridColumns.h"
#include "salesreports/services/SalesReportsOpeners.h"
#include "salesreports/services/SalesSummaries.h"
#include "salesreports/services/SalesmanReports.h"
#include "salesreports/windows/SalesRangeCondition.h"
#include "salesreports/windows/SalesSummaries.h"
#include "salesreports/windows/SalesmanReports.h"
#include "services/FunctionOpeners.h"
#include "services/Options.h"
#include "services/Permission.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStatusBar>
#include <QTableView>

using namespace Fixture;

namespace {

// All rows written in this file fall on this day, inside the March periods the cases set.
const QString Day = QStringLiteral("2024-03-04");

// Writes one receivepay row on Day, with the voucher, the partner and both receivable amounts
// bound as parameters.
void Post(int transactId, int partner, double rc, double rd)
{
    TSQLStatement st;
    st.AddLine(QStringLiteral("insert into receivepay (transactid, transactdate, busipartid, receivablec, "
                              "receivabled) values (:t:, :d:, :p:, :rc:, :rd:)"));
    st.SetInt64(QStringLiteral(":t:"), transactId);
    st.SetString(QStringLiteral(":d:"), Day);
    st.SetInt64(QStringLiteral(":p:"), partner);
    st.SetFloat(QStringLiteral(":rc:"), rc);
    st.SetFloat(QStringLiteral(":rd:"), rd);
    ExecInsert(st.GetText());
}

// Inserts a voucher of amount 1 on Day and returns ExecInsert's result as int; Post and the
// inventorytrack insert use it as the transaction id.
int Voucher(int type, int partner, int clerk)
{
    return int(
        ExecInsert(QStringLiteral("insert into transactlog (entered, transacttype, amount, busipartid, "
                                  "inchargeid) values ('%1', %2, 1, %3, %4)")
                       .arg(Day)
                       .arg(type)
                       .arg(partner)
                       .arg(clerk)));
}

// The labels of the marker column, from top to bottom.
QStringList Column(const TfrmReport &form, const QString &field)
{
    // The field is found by name, so the result does not depend on column order.
    const QAbstractItemModel *model = form.DataView->model();
    const int column = GridFieldIndex(model, field);
    QStringList cells;
    for (int r = 0; r < model->rowCount(); ++r)
        cells << model->index(r, column).data().toString();
    return cells;
}

} // namespace

class TestSalesSummaryWindows : public TReportTestCase
{
    Q_OBJECT

private slots:
    // The registry opens each report by its function code, as the report tree and menus do.
    void openedByFunctionCode_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("formClass");
        QTest::addColumn<QString>("title");
        // Each row pairs a function code with the object name of the window it must open and the
        // start of that window's title.
        QTest::newRow("ledger by date") << 20102 << "TfrmSalePurchase"
                                        << "매입매출장(일별)";
        QTest::newRow("ledger by partner") << 20103 << "TfrmSalePurchase2"
                                           << "매입매출장(거래처별)";
        QTest::newRow("sales by item") << 20301 << "TfrmSaleSummaryItem"
                                       << "상품별 매출집계표";
        QTest::newRow("sales by item, customer") << 20401 << "TfrmSaleSummaryItemCustomer"
                                                 << "상품별 매출집계표(상세)";
        QTest::newRow("sales by customer") << 20501 << "TfrmSaleSummaryCustomer"
                                           << "업체별 매출집계표";
        QTest::newRow("sales by customer, item") << 20601 << "TfrmSaleSummaryCustomerItem"
                                                 << "업체별 매출집계표(상세)";
        QTest::newRow("purchases by item") << 30301 << "TfrmPurchaseSummaryItem"
                                           << "상품별 매입집계표";
        QTest::newRow("purchases by item, supplier") << 30401 << "TfrmPurchaseSummaryItemSupplier"
                                                     << "상품별 매입집계표(상세)";
        QTest::newRow("purchases by supplier") << 30501 << "TfrmPurchaseSummarySupplier"
                                               << "업체별 매입집계표";
        QTest::newRow("purchases by supplier, item") << 30601 << "TfrmPurchaseSummarySupplierItem"
                                                     << "업체별 매입집계표(상세)";
        QTest::newRow("salesman partners") << 200101 << "TfrmSalesmanDetail"
                                           << "사원별업체영업현황";
        QTest::newRow("salesmen") << 200102 << "TfrmSalesmanSummary"
                                  << "사원별영업현황";
        QTest::newRow("persons in charge") << 200103 << "TfrmInchargeDetail"
                                           << "담당별업체매출수금현황";
    }
    void openedByFunctionCode()
    {
        QFETCH(int, code);
        QFETCH(QString, formClass);
        QFETCH(QString, title);
        RegisterSalesReportsOpeners();
        QVERIFY(OpenFunction(code));
        TfrmReport *form = nullptr;
        // Only visible top-level widgets count, so a hidden window of the same class left by an
        // earlier case is not taken.
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (widget->objectName() == formClass && widget->isVisible())
                form = qobject_cast<TfrmReport *>(widget);
        QVERIFY(form);
        QVERIFY(form->windowTitle().startsWith(title));
        // The descriptor's code must equal the requested one, which catches a code that opens the
        // right class under the wrong descriptor.
        QCOMPARE(form->Descriptor().FunctionCode, code);
    }

    void aRefusedRightOpensNothing()
    {
        TScriptedResponder responder;
        SecureMode = 1;
        PermissionList = {QStringLiteral("ADMIN=N"), QStringLiteral("200101=N")};
        QVERIFY(!ShowSalesmanDetail());
        QCOMPARE(responder.Asked.size(), 1);
        // The refusal text ends with the refused code in parentheses.
        QCOMPARE(responder.Asked.first().text, QStringLiteral("해당 항목에 대한 권한이 없습니다. (200101)"));
        SecureMode = 0;
        PermissionList.clear();
    }

    // "사원소계표시" only lays the rows out again: a row written since the build does not appear, and
    // the switch survives a reopen.
    void subtotalSwitchDoesNotQueryAgain()
    {
        const int kim = AddEmployee(QStringLiteral("E1"), QStringLiteral("김영수"));
        const int c1 = AddPartner(QStringLiteral("C1"), QStringLiteral("가나상사"));
        // One sale voucher for the employee and C1, posting 110,000.
        Post(Voucher(10, c1, kim), c1, 110000, 0);
        QPointer<TfrmReport> form = ShowSalesmanDetail();
        QVERIFY(form);
        form->Conditions().DateFrom = QDate(2024, 3, 1);
        form->Conditions().DateTo = QDate(2024, 3, 31);
        QVERIFY(form->BuildReport());
        // After the March build, smname lists the employee, that employee's subtotal and the
        // running total.
        QCOMPARE(Column(*form, QStringLiteral("smname")), (QStringList{"김영수", "(소계)", "(누계)"}));
        const int c2 = AddPartner(QStringLiteral("C2"), QStringLiteral("다라무역"));
        // This 5,000 voucher is written after the build; the switch must not show it, since it
        // lays out only rows already loaded.
        Post(Voucher(10, c2, kim), c2, 5000, 0);
        QAction *switchSm = form->SwitchAction(QStringLiteral("ShowTotalSm"));
        QVERIFY(switchSm);
        switchSm->trigger();
        QCOMPARE(Column(*form, QStringLiteral("smname")), (QStringList{"김영수", "(누계)"}));
        // The last s cell stays 110,000 rather than 110,000 + 5,000 = 115,000, so no new query
        // ran.
        QCOMPARE(Column(*form, QStringLiteral("s")).last(), QStringLiteral("110,000"));
        form->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Closing and processing the deferred delete come before the read; the default true makes
        // a missing key fail, so the window must have stored the switch as off.
        QVERIFY(!TIniFile(CustomIniFile())
                     .ReadBool(QStringLiteral("사원별업체영업현황"), QStringLiteral("ShowTotalSm"), true));
        form = ShowSalesmanDetail();
        QVERIFY(form);
        QVERIFY(!form->SwitchOn(QStringLiteral("ShowTotalSm")));
    }

    // Typing into an employee or partner edit of the salesman dialog empties it and opens that end;
    // the summaries' dialog keeps what was typed and opens the end.
    void typingOpensTheEnd()
    {
        // Both employee ends are id 7 and both partner ends id 9, with the names the edits show.
        TReportConditions conditions = TodayConditions();
        conditions.InChargeFrom.PKId = 7;
        conditions.InChargeFrom.FullName = QStringLiteral("김영수");
        conditions.InChargeTo = conditions.InChargeFrom;
        conditions.BpFrom.PKId = 9;
        conditions.BpFrom.ShortName = QStringLiteral("가나상사");
        conditions.BpTo = conditions.BpFrom;

        TSalesRangeLayout salesman;
        // With EmptyOnType, a key typed into a range edit clears the text and drops that end's id,
        // while the other end keeps its id.
        salesman.EmptyOnType = true;
        salesman.Ranges = {
            {TSalesRangeKind::Employee, QStringLiteral("담당사원"), QStringLiteral("Sm"), QString()},
            {TSalesRangeKind::Partner, QStringLiteral("거래처"), QStringLiteral("Bp"), QString()}};
        TfrmSalesRangeCondition dialog(salesman);
        dialog.SetConditions(conditions);
        QCOMPARE(dialog.FromEdit(QStringLiteral("Sm"))->text(), QStringLiteral("김영수"));
        QCOMPARE(dialog.ToEdit(QStringLiteral("Bp"))->text(), QStringLiteral("가나상사"));
        // Typing A into the employee start empties it and zeroes InChargeFrom, while InChargeTo
        // stays 7.
        QTest::keyClick(dialog.FromEdit(QStringLiteral("Sm")), Qt::Key_A);
        QCOMPARE(dialog.FromEdit(QStringLiteral("Sm"))->text(), QString());
        QCOMPARE(dialog.Conditions().InChargeFrom.PKId, 0);
        QCOMPARE(dialog.Conditions().InChargeTo.PKId, 7);
        QTest::keyClick(dialog.ToEdit(QStringLiteral("Bp")), Qt::Key_A);
        QCOMPARE(dialog.Conditions().BpTo.PKId, 0);
        QCOMPARE(dialog.Conditions().BpFrom.PKId, 9);

        // This layout leaves EmptyOnType unset and has only a partner range: the typed letter is
        // appended, the id still drops to 0, and no employee edit exists.
        TSalesRangeLayout summary;
        summary.Ranges = {
            {TSalesRangeKind::Partner, QStringLiteral("검색업체"), QStringLiteral("Bp"), QString()}};
        TfrmSalesRangeCondition plain(summary);
        plain.SetConditions(conditions);
        QTest::keyClick(plain.FromEdit(QStringLiteral("Bp")), Qt::Key_A);
        QCOMPARE(plain.FromEdit(QStringLiteral("Bp"))->text(), QStringLiteral("가나상사a"));
        QCOMPARE(plain.Conditions().BpFrom.PKId, 0);
        QVERIFY(!plain.FromEdit(QStringLiteral("Sm")));
    }

    // A layout stored with the supply value's old caption "매출액" shows "공급가액" in the sales summaries;
    // the purchase twins show a stored caption as it stands.
    void storedSupplyCaption_data()
    {
        QTest::addColumn<bool>("sales");
        QTest::addColumn<QString>("shown");
        QTest::newRow("sales") << true << "공급가액";
        QTest::newRow("purchases") << false << "매출액";
    }
    void storedSupplyCaption()
    {
        QFETCH(bool, sales);
        QFETCH(QString, shown);
        const QString section =
            sales ? QStringLiteral("상품별 매출집계표") : QStringLiteral("상품별 매입집계표");
        {
            TIniFile ini(CustomIniFile());
            ini.WriteString(section, QStringLiteral("Item5Caption"), QStringLiteral("매출액"));
            ini.UpdateFile();
        }
        QPointer<TfrmReport> form = sales ? ShowSaleSummaryItem() : ShowPurchaseSummaryItem();
        QVERIFY(form);
        const QAbstractItemModel *model = form->DataView->model();
        // Header text of the SupplyPrice column, found by field name.
        QCOMPARE(model->headerData(GridFieldIndex(model, QStringLiteral("SupplyPrice")), Qt::Horizontal)
                     .toString(),
                 shown);
        form->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The salesman windows say "보고서를 작성 중..." while building, and the partner windows write their
    // ranges with one blank after "부터" and before "까지".
    void salesmanTexts()
    {
        QPointer<TfrmReport> form = ShowSalesmanDetail();
        QVERIFY(form);
        QStringList messages;
        // Every status bar message during the build is collected, so both the first and the last
        // message can be checked.
        connect(form->statusBar(), &QStatusBar::messageChanged, form,
                [&messages](const QString &text) { messages << text; });
        form->Conditions().DateFrom = QDate(2024, 3, 1);
        form->Conditions().DateTo = QDate(2024, 3, 31);
        form->Conditions().BpFrom.PKId = 9;
        form->Conditions().BpFrom.ShortName = QStringLiteral("가나상사");
        QVERIFY(form->BuildReport());
        QCOMPARE(messages.value(0), QStringLiteral("보고서를 작성 중..."));
        QCOMPARE(messages.last(), QStringLiteral("완료"));
        QCOMPARE(form->ConditionLabel(0)->text(), QStringLiteral("2024-03-01  부터 2024-03-31 까지"));
        // No employee range is set, so the employee label shows the all-employees text.
        QCOMPARE(form->ConditionLabel(1)->text(), QStringLiteral("(전체사원)"));
        // Only the partner start is set; the empty end leaves the label going from the name
        // straight to 까지.
        QCOMPARE(form->ConditionLabel(2)->text(), QStringLiteral("가나상사  부터  까지"));
        form->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The summary of employees keeps the frame's spacing.
        form = ShowSalesmanSummary();
        QVERIFY(form);
        form->Conditions().DateFrom = QDate(2024, 3, 1);
        form->Conditions().DateTo = QDate(2024, 3, 31);
        QVERIFY(form->BuildReport());
        QCOMPARE(form->ConditionLabel(0)->text(), QStringLiteral("2024-03-01  부터  2024-03-31  까지"));
        form->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The filter dialog's OK rebuilds with the conditions; its caption is the window's title.
    void conditionCommandRebuildsOnOk()
    {
        const int bolt = AddItem(QStringLiteral("A1"), QStringLiteral("볼트"));
        const int c1 = AddPartner(QStringLiteral("C1"), QStringLiteral("가나상사"));
        // One sale line of 2 units with supply 10,000, tax 1,000 and stock value -6,000; the
        // expected profit 5,000 equals 10,000 + 1,000 - 6,000.
        ExecInsert(
            QStringLiteral("insert into inventorytrack (transactid, transactdate, itemid, invtype2, "
                           "quantityout, supplyprice, tax, stockvalue) values (%1, '%2', %3, '매출', 2, "
                           "10000, 1000, -6000)")
                .arg(Voucher(10, c1, 0))
                .arg(Day)
                .arg(bolt));
        TScriptedResponder responder;
        QPointer<TfrmReport> form = ShowSaleSummaryCustomerItem();
        QVERIFY(form);
        // The window opens with no rows; the March 4 line appears only after the rebuild.
        QCOMPARE(form->DataView->model()->rowCount(), 0);
        form->Conditions().DateFrom = QDate(2024, 3, 4);
        form->Conditions().DateTo = QDate(2024, 3, 4);
        // The responder answers the condition dialog with Ok and records its caption; the rebuild
        // then uses the March 4 dates set above.
        responder.Queue(TDialogs::Ok);
        form->actChangeCondition->trigger();
        QCOMPARE(responder.Asked.last().caption, QStringLiteral("업체별 매출집계표(상세)"));
        // The rows are the item line with an empty sub-item, the partner total and the running
        // total, each with a profit of 5,000.
        QCOMPARE(Column(*form, QStringLiteral("SubItemName")),
                 (QStringList{QString(), "(업체합계: 가나상사)", "(누계)"}));
        QCOMPARE(Column(*form, QStringLiteral("Profit")), (QStringList{"5,000", "5,000", "5,000"}));
    }
};

QB_TEST_MAIN(TestSalesSummaryWindows)
#include "tst_salessummarywindows.moc"
