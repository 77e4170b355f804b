/*
 * Qt Test cases for the sale and purchase detail reports and the purchase condition dialog, run on
 * the sales books fixture. Most cases build a report for March(), flatten it with Rows and compare
 * strings: each voucher's line rows come first, then its adjustment rows, then the day, month and
 * running totals. SetUp turns StockValueIncludeTax on before the base setup runs. TearDown
 * unregisters the opener for voucher type 10 that trackingOpensTheVoucher registers.
 * FillSaleDetail is also called directly to check the table without the grid's subtotal rows.
 */
#include "../SalesBooks.h"
#include "TestSupport.h"
#include "base/IniFile.h"
#include "salesreports/services/SalesDetail.h"
#include "salesreports/services/SalesReportsOpeners.h"
#include "salesreports/windows/SalesCondition.h"
#include "salesreports/windows/SalesDetail.h"
#include "services/Common.h"
#include "services/FunctionOpeners.h"
#include "services/Options.h"
#include "services/Permission.h"
#include "services/VoucherOpeners.h"
#include "windows/FormRoutines.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include <memory>

using namespace SalesBooks;

namespace {

// Field order for sale rows; Profit is index 9, which profitFollowsTheVatOption reads with
// section(…, 9, 9).
const QStringList SaleFields = {"TransactDate", "CustomerName", "ItemName",   "SubItemName", "Quantity",
                                "SupplyPrice",  "Tax",          "TotalPrice", "SaleCost",    "Profit"};
const QStringList PurchaseFields = {"TransactDate", "SupplierName", "ItemName", "SubItemName",
                                    "Quantity",     "SupplyPrice",  "Tax",      "TotalPrice"};

// The rows whose marker starts with "(": the subtotal and adjustment rows with their amounts.
QStringList Marked(const TfrmReport &form, const QStringList &fields)
{
    // Field 3 is SubItemName, where adjustment and subtotal labels appear; item lines leave it
    // empty here, so only marked rows are kept.
    QStringList marked;
    for (const QString &row : Rows(form, fields)) {
        if (row.section(QLatin1Char('|'), 3, 3).startsWith(QLatin1Char('(')))
            marked << row;
    }
    return marked;
}

} // namespace

class TestSalesDetail : public TSalesReportTestCase
{
    Q_OBJECT

protected:
    void SetUp() override
    {
        // Set before the base SetUp, so it is in force from the start of each case;
        // profitFollowsTheVatOption replaces it per data row.
        StockValueIncludeTax = 1;
        TSalesReportTestCase::SetUp();
    }
    void TearDown() override
    {
        // Runs even when trackingOpensTheVoucher fails midway, so its opener cannot carry over
        // into later cases.
        UnregisterVoucherOpener(10);
        TSalesReportTestCase::TearDown();
    }

private slots:
    // The lines, the discount and card-fee rows after the voucher's last line, and the subtotals, each
    // adjustment counted once in TotalPrice and Profit.
    void saleRowsWithAdjustments()
    {
        const auto form = BuiltReport<TfrmSaleDetail>(March());
        QVERIFY(form);
        // March 4: the line's 22,000 with the -1,000 discount and the 300 card fee gives a day
        // total of 21,300, and its profit is 8,000 - 1,000 + 300 = 7,300; the month is 21,300 +
        // 5,000 = 26,300 and 7,300 + 2,000 = 9,300.
        QCOMPARE(Rows(*form, SaleFields), (QStringList{
                                              "2024-03-04|오닐무역|볼트||2|20,000|2,000|22,000|14,000|8,000",
                                              "2024-03-04|오닐무역||(할인액)||||-1,000||-1,000",
                                              "2024-03-04|오닐무역||(카드수수료)||||300||300",
                                              "|||(일계: 2024-03-04)|2|20,000|2,000|21,300|14,000|7,300",
                                              "2024-03-12|오닐무역|너트||1|5,000|0|5,000|3,000|2,000",
                                              "|||(일계: 2024-03-12)|1|5,000|0|5,000|3,000|2,000",
                                              "|||(월계: 2024-03)|3|25,000|2,000|26,300|17,000|9,300",
                                              "|||(누계)|3|25,000|2,000|26,300|17,000|9,300",
                                          }));
        // A remark on two lines reads as one.
        const QAbstractItemModel *model = form->DataView->model();
        // Row 0's Remark is looked up by field name in the model; its two stored lines come back
        // joined by a space.
        QCOMPARE(model->index(0, GridFieldIndex(model, QStringLiteral("Remark"))).data().toString(),
                 QStringLiteral("첫줄 둘째줄"));
        QCOMPARE(form->ConditionLabel(0)->text(), QStringLiteral("2024-03-01  부터  2024-03-31  까지"));
        // With no partner range, the second label shows the all-partners text.
        QCOMPARE(form->ConditionLabel(1)->text(), QStringLiteral("(전체업체)"));
    }

    void profitFollowsTheVatOption_data()
    {
        QTest::addColumn<int>("includeTax");
        QTest::addColumn<QString>("lineProfit");
        QTest::addColumn<QString>("totalProfit");
        // With VAT the line profit is 22,000 - 14,000 = 8,000, and without it 20,000 - 14,000 =
        // 6,000; the totals add the second line and the adjustments: 8,000 + 2,000 - 700 = 9,300
        // and 6,000 + 2,000 - 700 = 7,300.
        QTest::newRow("with VAT") << 1 << "8,000"
                                  << "9,300";
        QTest::newRow("without VAT") << 0 << "6,000"
                                     << "7,300";
    }

    void profitFollowsTheVatOption()
    {
        QFETCH(int, includeTax);
        QFETCH(QString, lineProfit);
        QFETCH(QString, totalProfit);
        // Overrides the 1 that SetUp set, for the build below only.
        StockValueIncludeTax = includeTax;
        const auto form = BuiltReport<TfrmSaleDetail>(March());
        QVERIFY(form);
        const QStringList rows = Rows(*form, SaleFields);
        // The first row is the first line and the last row is the running total.
        QCOMPARE(rows.first().section(QLatin1Char('|'), 9, 9), lineProfit);
        QCOMPARE(rows.last().section(QLatin1Char('|'), 9, 9), totalProfit);
    }

    // Returns, pending costs, vouchers without lines and lines without a sale type.
    void lineKinds_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("expected");
        // A return stores a positive stock value and shows negative amounts: the total is -11,000,
        // the cost -7,000, and the profit -11,000 + 7,000 = -4,000.
        QTest::newRow("return") << "환입" << 0
                                << "2024-03-20|오닐무역|볼트||1|-10,000|-1,000|-11,000|-7,000|-4,000";
        QTest::newRow("pending cost")
            << "매출" << 1 << "2024-03-20|오닐무역|볼트||1|10,000|1,000|11,000|(계산중)|4,000";
        // With an unknown type the line's amounts show as 0 and the profit stays empty, while the
        // cost still shows 7,000.
        QTest::newRow("no sale type") << "없는구분" << 0 << "2024-03-20|오닐무역|볼트||1|0|0|0|7,000|";
        QTest::newRow("no lines") << "" << 0 << "2024-03-20|오닐무역|||0|0|0|0||";
    }

    void lineKinds()
    {
        QFETCH(QString, type);
        QFETCH(int, state);
        QFETCH(QString, expected);
        const int id = TTransactLogController::Insert(QStringLiteral("2024-03-20"), 10, Currency(11000),
                                                      m_books.Customer, 0, QString());
        AddSaleRow(QStringLiteral("sale"), id, 1, 10000, 1000, 0, 0, 0, 11000);
        // Returns store +7,000 and the other types -7,000; the cost column shows each with the
        // opposite sign.
        const double value = type == QStringLiteral("환입") ? 7000 : -7000;
        // The "no lines" row passes an empty type, so only the sale row is written and the voucher
        // is listed with zero amounts.
        if (!type.isEmpty())
            AddStockLine(id, QStringLiteral("2024-03-20"), 1, m_books.Bolt, type, 1, 10000, 1000, value,
                         state);
        TReportConditions c = March();
        c.DateFrom = QDate(2024, 3, 20);
        const auto form = BuiltReport<TfrmSaleDetail>(c);
        QVERIFY(form);
        QCOMPARE(Rows(*form, SaleFields).first(), expected);
    }

    // Each voucher's rows come right after its own last line, also for the last voucher of the period and
    // between vouchers of several lines.
    void adjustmentRowsFollowTheirVoucher()
    {
        const auto voucher = [this](const char *date, int lines, double cost, double discount, double fee) {
            const int id = TTransactLogController::Insert(QLatin1String(date), 10, Currency(1000),
                                                          m_books.Customer, 0, QString());
            AddSaleRow(QStringLiteral("sale"), id, 1, 1000, 0, cost, discount, fee, 1000);
            for (int line = 1; line <= lines; ++line)
                AddStockLine(id, QLatin1String(date), line, m_books.Bolt, QStringLiteral("매출"), line, 100,
                             0, -50);
        };
        // The four vouchers cover all three adjustments, none at all, a voucher of three lines,
        // and a period's last voucher with only other costs; zero amounts produce no row.
        voucher("2024-04-02", 2, 10, 20, 30);
        voucher("2024-04-03", 1, 0, 0, 0);
        voucher("2024-04-04", 3, 0, 5, 0);
        voucher("2024-04-05", 1, 7, 0, 0);
        TReportConditions c = March();
        c.DateFrom = QDate(2024, 4, 1);
        c.DateTo = QDate(2024, 4, 30);
        TReportTable table;
        // With false the table holds 7 line rows and 5 adjustment rows, 12 in all, and no
        // subtotals; adjustments follow in the order discount, other costs, card fee.
        FillSaleDetail(table, c, false);
        QStringList rows;
        for (int r = 0; r < table.RowCount(); ++r) {
            const auto text = [&](const char *field) {
                return table.Text(r, table.FieldIndex(QLatin1String(field)));
            };
            rows << text("transactdate") + QLatin1Char('|') + text("subitemname") + QLatin1Char('|') +
                        text("quantity") + QLatin1Char('|') + text("totalprice") + QLatin1Char('|') +
                        text("profit");
        }
        QCOMPARE(rows,
                 (QStringList{"2024-04-02||1|100|50", "2024-04-02||2|200|150", "2024-04-02|(할인액)||-20|-20",
                              "2024-04-02|(제비용)||10|10", "2024-04-02|(카드수수료)||30|30",
                              "2024-04-03||1|100|50", "2024-04-04||1|100|50", "2024-04-04||2|200|150",
                              "2024-04-04||3|300|250", "2024-04-04|(할인액)||-5|-5", "2024-04-05||1|100|50",
                              "2024-04-05|(제비용)||7|7"}));
        // The same table is filled again and ends with 7 rows, not 19, so refilling replaces the
        // earlier rows; 7 is the line count 2 + 1 + 3 + 1, without the adjustments.
        FillSaleDetail(table, c, true);
        QCOMPARE(table.RowCount(), 7);
    }

    // The switch drops the adjustment rows and their amounts; the day switch afterwards changes nothing
    // else.
    void itemOnlySwitch()
    {
        const auto form = BuiltReport<TfrmSaleDetail>(March());
        QVERIFY(form);
        QAction *itemOnly = form->SwitchAction(ShowItemOnlyKey);
        QVERIFY(itemOnly);
        QVERIFY(!itemOnly->isChecked());
        itemOnly->trigger();
        QVERIFY(itemOnly->isChecked());
        // Without adjustments, March 4 shows the line's own 22,000 and 8,000, and the month shows
        // 22,000 + 5,000 = 27,000 and 8,000 + 2,000 = 10,000.
        const QStringList expected = {"|||(일계: 2024-03-04)|2|20,000|2,000|22,000|14,000|8,000",
                                      "|||(일계: 2024-03-12)|1|5,000|0|5,000|3,000|2,000",
                                      "|||(월계: 2024-03)|3|25,000|2,000|27,000|17,000|10,000",
                                      "|||(누계)|3|25,000|2,000|27,000|17,000|10,000"};
        QCOMPARE(Marked(*form, SaleFields), expected);
        // Two triggers return the day switch to where it was; the marked rows still match, so the
        // item-only choice survives that relayout.
        QAction *day = form->SwitchAction(QStringLiteral("ShowDateTotal"));
        day->trigger();
        day->trigger();
        QCOMPARE(Marked(*form, SaleFields), expected);
        // Switching item-only off restores the eight rows of saleRowsWithAdjustments, with the
        // adjustments counted again.
        itemOnly->trigger();
        QCOMPARE(Rows(*form, SaleFields).size(), 8);
        QCOMPARE(Rows(*form, SaleFields).last(),
                 QStringLiteral("|||(누계)|3|25,000|2,000|26,300|17,000|9,300"));
    }

    // Left on when a window closed, the switch is off again in the next one.
    void itemOnlyStartsOffInEveryWindow()
    {
        TIniFile ini(CustomIniFile());
        // A stored true for the item-only key in the window's section; the new window must still
        // open with the switch off and the discount row shown.
        ini.WriteBool(QStringLiteral("매출명세서"), ShowItemOnlyKey, true);
        ini.UpdateFile();
        QPointer<TfrmSaleDetail> form =
            ShowSaleDetailForPartnerPeriod(m_books.Customer, QDate(2024, 3, 1), QDate(2024, 3, 31));
        QVERIFY(form);
        QVERIFY(!form->SwitchAction(ShowItemOnlyKey)->isChecked());
        QVERIFY(Rows(*form, SaleFields).contains("2024-03-04|오닐무역||(할인액)||||-1,000||-1,000"));
        // Deleted before the case ends, so this window is not open when later cases look up forms
        // by class name.
        delete form;
    }

    // A partner, its period or today: what the voucher menus and the quick-search links send.
    void openersNarrowToThePartner()
    {
        RegisterSalesReportsOpeners();
        // OpenFunction works only after the openers are registered; the request narrows the report
        // to the second partner and to March.
        OpenFunction(TOpenRequest{SaleDetailCode, m_books.Other, QDate(2024, 3, 1), QDate(2024, 3, 31), 0});
        auto *other = qobject_cast<TfrmSaleDetail *>(FindOpenForm(QStringLiteral("TfrmSaleDetail")));
        QVERIFY(other);
        QCOMPARE(other->Conditions().BpFrom.PKId, m_books.Other);
        QCOMPARE(other->Conditions().BpTo.Alias, QStringLiteral("C2"));
        // The second partner has no sales in March, so the narrowed report has no rows, not even
        // totals.
        QCOMPARE(other->DataView->model()->rowCount(), 0);
        QCOMPARE(other->ConditionLabel(1)->text(), QStringLiteral("한빛상사  부터  한빛상사  까지"));
        delete other;

        auto *today = ShowSaleDetailForPartner(m_books.Customer);
        QVERIFY(today);
        // With only a partner given, the opener starts the period today.
        QCOMPARE(today->Conditions().DateFrom, QDate::currentDate());
        QCOMPARE(today->Conditions().BpFrom.Alias, QStringLiteral("C1"));
        delete today;
    }

    void rightIsChecked()
    {
        TScriptedResponder responder;
        SecureMode = 1;
        // ADMIN and right 20101 are refused; ShowSaleDetail returns null after exactly one
        // message.
        PermissionList = {QStringLiteral("ADMIN=N"), QStringLiteral("20101=N")};
        QVERIFY(!ShowSaleDetail());
        SecureMode = 0;
        PermissionList.clear();
        QCOMPARE(responder.Asked.size(), 1);
    }

    // A double click on a line or on its adjustment row opens the voucher; a subtotal row opens nothing.
    void trackingOpensTheVoucher()
    {
        QList<int> opened;
        RegisterVoucherOpener(10, {[](int, const QDate &) {}, [&opened](int id) { opened << id; }});
        const auto form = BuiltReport<TfrmSaleDetail>(March());
        QVERIFY(form);
        // Row 0 is the March 4 line, row 2 its card-fee row and row 3 the day subtotal; only the
        // first two open the sale voucher.
        for (int row : {0, 2, 3}) {
            form->DataView->setCurrentIndex(form->DataView->model()->index(row, 0));
            form->actTrackSourceExecute();
        }
        QCOMPARE(opened, (QList<int>{m_books.Sale, m_books.Sale}));
    }

    // The purchase twin: the other costs after the last line, counted in the day's TotalPrice.
    void purchaseRows()
    {
        const auto form = BuiltReport<TfrmPurchaseDetail>(March());
        QVERIFY(form);
        // One purchase line of 33,000 plus 5,000 other costs makes 38,000 in the day, month and
        // running totals, while quantity, supply and tax keep the line's values.
        QCOMPARE(Rows(*form, PurchaseFields), (QStringList{"2024-03-05|가나상사|너트||10|30,000|3,000|33,000",
                                                           "2024-03-05|가나상사||(제비용)||||5,000",
                                                           "|||(일계: 2024-03-05)|10|30,000|3,000|38,000",
                                                           "|||(월계: 2024-03)|10|30,000|3,000|38,000",
                                                           "|||(누계)|10|30,000|3,000|38,000"}));
    }

    // Erasing a picked supplier leaves the condition; erasing a picked item opens that end.
    void purchaseDialogKeepsTheSupplier()
    {
        // Condition dialog laid out with the Supplier prefix; the findChild check shows the
        // partner edit is named eSupplierFrom, while the code still reaches it as ePartnerFrom.
        TfrmSalesCondition dialog({QStringLiteral("TfrmPurchaseDetailCondition"), 360,
                                   QStringLiteral("Supplier"), SupplierFilter, false, true, true});
        TReportConditions c = March();
        c.BpFrom.PKId = m_books.Supplier;
        c.BpFrom.ShortName = QStringLiteral("가나상사");
        c.ItemFrom.PKId = m_books.Nut;
        c.ItemFrom.ItemName = QStringLiteral("너트");
        dialog.SetConditions(c);
        dialog.show();
        QVERIFY(dialog.findChild<QLineEdit *>(QStringLiteral("eSupplierFrom")));
        dialog.ePartnerFrom->clear();
        dialog.eItemFrom->clear();
        // After both edits are cleared, the supplier id survives, while the item's start drops to
        // 0, an open end.
        QCOMPARE(dialog.Conditions().BpFrom.PKId, m_books.Supplier);
        QCOMPARE(dialog.Conditions().ItemFrom.PKId, 0);
    }
};

QB_TEST_MAIN(TestSalesDetail)
#include "tst_salesdetail.moc"
