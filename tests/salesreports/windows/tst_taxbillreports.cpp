/*
 * Tests the tax-bill summary and register windows against the books the base test case lays out.
 * Each test builds a form, sets its conditions (and, for the summary, its choice), and runs
 * BuildReport. It then reads the grid through Rows, which joins the listed fields of each row with
 * '|', and compares the result with expected strings. AddInvoice adds the extra taxbill rows a
 * test needs. rightsAreChecked changes the global permission settings and puts them back before
 * its last check.
 */
#include "../SalesBooks.h"
#include "TestSupport.h"
#include "base/IniFile.h"
#include "salesreports/windows/TaxBillReports.h"
#include "services/Common.h"
#include "services/Options.h"
#include "services/Permission.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QToolBar>

#include <memory>

using namespace SalesBooks;

namespace {

// The summary grid's fields, in the order the expected strings give their cells.
const QStringList SummaryFields = {"BusiPartName", "BusiPartOwner", "BusiPartORN",
                                   "TaxBillCount", "SupplyPrice",   "Tax"};
const QStringList RegisterFields = {"published",   "taxbillno", "ralias",    "rname",
                                    "supplyprice", "tax",       "totalprice"};

// Tax is a tenth of supply and the total is 1.1 times it: supply 1000 gives tax 100 and total
// 1,100, as registerRows expects. The name is "업체" plus the number's last character, so
// "2024-04-0001" becomes "업체1". Number, date and name are bound to :t0: to :t2:, while the numbers
// are formatted into the text.
void AddInvoice(const QString &number, const QString &date, int customer, int type1, int type2, double supply)
{
    Exec(QStringLiteral("insert into taxbill (taxbillno, published, customerid, taxtype1, taxtype2, rname, "
                        "supplyprice, tax, totalprice) values (:t0:, :t1:, %1, %2, %3, :t2:, %4, %5, %6)")
             .arg(customer)
             .arg(type1)
             .arg(type2)
             .arg(supply)
             .arg(supply / 10)
             .arg(supply * 1.1),
         {number, date, QStringLiteral("업체") + number.right(1)});
}

} // namespace

class TestTaxBillReports : public TSalesReportTestCase
{
    Q_OBJECT

    std::unique_ptr<TfrmTaxBillSummary> Summary(int type, int group)
    {
        // Gives nullptr when BuildReport fails, so every caller QVERIFYs the pointer before
        // reading rows.
        auto form = std::make_unique<TfrmTaxBillSummary>();
        form->Conditions() = March();
        // The pair is {TaxBillType, TaxTypeGroup}, the same order summaryDialogRoundTrip shows for
        // the dialog.
        form->Choice() = {type, group};
        if (!form->BuildReport())
            return nullptr;
        return form;
    }

private slots:
    // Per class: the VAT-treatment-5 sale counts in none, the purchase only on the purchase side.
    void summaryCountsPerClass_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("group");
        QTest::addColumn<QStringList>("expected");
        const QString customer = QStringLiteral("(주)오닐무역|오닐|123-45-67890|");
        // A class with invoices gives the partner row and then the "(누계)" total row. Classes
        // without any give no rows at all, not an empty total. The purchase row leaves the partner
        // cells empty.
        QTest::newRow("sales taxable")
            << 1 << 0 << QStringList{customer + "1|20,000|2,000", "||(누계)|1|20,000|2,000"};
        QTest::newRow("sales zero-rated") << 1 << 1 << QStringList{};
        QTest::newRow("sales exempt") << 1 << 2 << QStringList{};
        QTest::newRow("purchases taxable")
            << 0 << 0 << QStringList{"|||1|30,000|3,000", "||(누계)|1|30,000|3,000"};
        QTest::newRow("invoices taxable")
            << 2 << 0 << QStringList{customer + "1|20,000|2,000", "||(누계)|1|20,000|2,000"};
    }

    void summaryCountsPerClass()
    {
        QFETCH(int, type);
        QFETCH(int, group);
        QFETCH(QStringList, expected);
        const auto form = Summary(type, group);
        QVERIFY(form);
        QCOMPARE(Rows(*form, SummaryFields), expected);
        // Condition label 1 shows TaxBillTypeTexts at index type, so the types 0, 1 and 2 follow
        // that list's order.
        QCOMPARE(form->ConditionLabel(1)->text(), TaxBillTypeTexts().at(type));
    }

    // Both treatments of an invoice must fall in the class.
    void mixedInvoiceCountsNowhere()
    {
        // taxtype1 0 with taxtype2 2 puts the two treatments in different classes.
        AddInvoice(QStringLiteral("2024-03-0002"), QStringLiteral("2024-03-20"), m_books.Customer, 0, 2,
                   1000);
        for (int group : {0, 1, 2}) {
            const auto form = Summary(2, group);
            QVERIFY(form);
            const QStringList rows = Rows(*form, SummaryFields);
            // Group 0 still shows only the books' own partner row and its total; the mixed invoice
            // adds nothing to any group.
            QCOMPARE(rows.size(), group == 0 ? 2 : 0);
        }
    }

    // The summary has no "보고서추적" button; the register keeps it.
    void trackingButtonOnlyInTheRegister()
    {
        TfrmTaxBillSummary summary;
        QVERIFY(!summary.actTrackSource->isVisible());
        // The toolbar may hold no widget for the action, or a hidden one; either passes.
        QVERIFY(!summary.ToolBar1->widgetForAction(summary.actTrackSource) ||
                !summary.ToolBar1->widgetForAction(summary.actTrackSource)->isVisibleTo(&summary));
        TfrmTaxBillDetail detail;
        QVERIFY(detail.actTrackSource->isVisible());
    }

    void summaryDialogRoundTrip()
    {
        TfrmTaxBillSummaryCondition dialog;
        // After SetValues the combos show the values, and Choice reads the combos as they stand,
        // so the later index change is seen.
        dialog.SetValues(QDate(2024, 3, 1), QDate(2024, 3, 31), {2, 1});
        QCOMPARE(dialog.eTaxBillType->currentText(), QStringLiteral("세금계산 매출분(세금계산서 발행기준)"));
        QCOMPARE(dialog.eTaxTypeGroup->currentText(), QStringLiteral("영세"));
        dialog.eTaxTypeGroup->setCurrentIndex(2);
        QCOMPARE(dialog.Choice().TaxTypeGroup, 2);
        QCOMPARE(dialog.Choice().TaxBillType, 2);
    }

    // March and April invoices: month rows named by the month's last issue date, then the total.
    void registerRows()
    {
        AddInvoice(QStringLiteral("2024-03-0003"), QStringLiteral("2024-03-20"), m_books.Other, 0, 0, 1000);
        // Customer id 9999 has no customer row, so its alias cell stays empty in the register.
        AddInvoice(QStringLiteral("2024-04-0001"), QStringLiteral("2024-04-02"), 9999, 0, 0, 3000);
        auto form = std::make_unique<TfrmTaxBillDetail>();
        form->Conditions().DateFrom = QDate(2024, 3, 1);
        form->Conditions().DateTo = QDate(2024, 4, 30);
        QVERIFY(form->BuildReport());
        // Month rows are labelled with that month's last issue date. The grand total is 20,000 +
        // 1,000 + 3,000 = 24,000 supply, with tax 2,400 and total 26,400.
        QCOMPARE(Rows(*form, RegisterFields),
                 (QStringList{"2024-03-04|2024-03-0001|C1|오닐무역|20,000|2,000|22,000",
                              "2024-03-20|2024-03-0003|C2|업체3|1,000|100|1,100",
                              "|||(월계: 2024-03-20)|21,000|2,100|23,100",
                              "2024-04-02|2024-04-0001||업체1|3,000|300|3,300",
                              "|||(월계: 2024-04-02)|3,000|300|3,300", "|||(누계)|24,000|2,400|26,400"}));
        // A customer range leaves out the invoice without a customer row.
        auto ranged = std::make_unique<TfrmTaxBillDetail>();
        ranged->Conditions() = form->Conditions();
        // The range ends at customer C1, which leaves three rows in the grid.
        ranged->Conditions().BpTo.PKId = m_books.Customer;
        ranged->Conditions().BpTo.Alias = QStringLiteral("C1");
        QVERIFY(ranged->BuildReport());
        QCOMPARE(Rows(*ranged, RegisterFields).first(),
                 QStringLiteral("2024-03-04|2024-03-0001|C1|오닐무역|20,000|2,000|22,000"));
        QCOMPARE(ranged->DataView->model()->rowCount(), 3);
        // Both switches off: only the invoices; one back on adds its rows without querying again.
        form->SwitchAction(QStringLiteral("ShowMonthTotal"))->trigger();
        form->SwitchAction(QStringLiteral("ShowTotal"))->trigger();
        // With both switches off only the three invoice rows remain.
        QCOMPARE(form->DataView->model()->rowCount(), 3);
        // Emptying the table shows that turning ShowTotal back on rebuilds from rows already
        // loaded: the total still reads 24,000.
        Exec(QStringLiteral("delete from taxbill"));
        form->SwitchAction(QStringLiteral("ShowTotal"))->trigger();
        QCOMPARE(Rows(*form, RegisterFields).last(), QStringLiteral("|||(누계)|24,000|2,400|26,400"));
    }

    void rightsAreChecked()
    {
        TScriptedResponder responder;
        // In secure mode, with ADMIN and both report codes denied, both Show functions refuse. The
        // responder records one message per window, two in all.
        SecureMode = 1;
        PermissionList = {QStringLiteral("ADMIN=N"), QStringLiteral("100101=N"), QStringLiteral("100102=N")};
        QVERIFY(!ShowTaxBillSummary());
        QVERIFY(!ShowTaxBillDetail());
        // The globals are reset before QCOMPARE, because a failing compare returns at once and
        // would leave them set for later tests.
        SecureMode = 0;
        PermissionList.clear();
        QCOMPARE(responder.Asked.size(), 2);
    }
};

QB_TEST_MAIN(TestTaxBillReports)
#include "tst_taxbillreports.moc"
