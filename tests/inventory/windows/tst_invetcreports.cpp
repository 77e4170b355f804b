/*
 * Tests the other-receipts and other-issues reports: detail lists filtered by five kind flags,
 * per-item summaries for one kind, their condition dialogs, stored layouts and openers. MakeBooks
 * seeds the books and gives the bolt a sub-item and a short name. EveryKind writes lines of each
 * listed kind, plus ordinary movements the reports are expected to ignore. Conditions and kinds
 * are set on a window before BuildReport, or through the condition dialog that TDialogDriver fills
 * when actChangeCondition fires. Rows are read back with fields joined by '|'.
 */
#include "../StockReportBooks.h"
#include "TestSupport.h"
#include "base/IniFile.h"
#include "inventory/services/InvEtcDetail.h"
#include "inventory/services/InvEtcSummary.h"
#include "inventory/services/InventoryOpeners.h"
#include "inventory/windows/InvEtcDetail.h"
#include "inventory/windows/InvEtcDetailCondition.h"
#include "inventory/windows/InvEtcSummary.h"
#include "inventory/windows/InvEtcSummaryCondition.h"
#include "print/FormLayout.h"
#include "services/FunctionOpeners.h"
#include "services/Options.h"
#include "services/Permission.h"
#include "windows/DatePicker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>

#include <memory>

using namespace Fixture;
using namespace StockBooks;

namespace {

// Default period; every line of EveryKind falls in March 2024.
const TReportConditions March = Period(QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"));

TTrackBooks MakeBooks()
{
    const TTrackBooks books = MakeTrackBooks();
    // The bolt gets sub-item M8 and short name 흑색, which show in the SubItemName column and in the
    // item labels.
    SetItemKeys(books.Bolt, QStringLiteral("M8"), QStringLiteral("흑색"));
    return books;
}

// Every kind of line, the ordinary ones that never show among them.
void EveryKind(const TTrackBooks &books)
{
    // Sales vouchers (kind 10) carry the customer and purchase vouchers (kind 20) the supplier,
    // which the partner range cases filter on.
    const auto sale = [&books](const QString &date) { return Voucher(10, date, books.Customer); };
    const auto purchase = [&books](const QString &date) { return Voucher(20, date, books.Supplier); };
    // Receipts of other kinds.
    AddMove({"2024-03-02", sale("2024-03-02"), books.Bolt, 0, -2, 600, "매출", "환입", 11000, 22000, 2200});
    AddMove({"2024-03-03", purchase("2024-03-03"), books.Nut, 3, 0, 1500, "매입", "기증"});
    AddMove({"2024-03-04", purchase("2024-03-04"), books.Bolt, 1, 0, 700, "매입", "대여", 700, 700, 70});
    // Partner 0 leaves this sample line without a partner, so any partner range drops it.
    AddMove({"2024-03-05", Voucher(20, "2024-03-05", 0), books.Nut, 4, 0, 400, "매입", "샘플"});
    // Issues of other kinds.
    AddMove({"2024-03-02", purchase("2024-03-02"), books.Bolt, -5, 0, -50000, "매입", "환출", 10000, 50000,
             5000});
    // Direction follows the quantity: the purchase return with quantity in -5 counts as an issue,
    // and the sale return with quantity out -2 as a receipt.
    AddMove({"2024-03-03", sale("2024-03-03"), books.Nut, 0, 2, -8000, "매출", "기증"});
    AddMove({"2024-03-06", sale("2024-03-06"), books.Nut, 0, 1, -4000, "매출", "샘플"});
    // Never listed.
    AddMove({"2024-03-02", purchase("2024-03-02"), books.Nut, 10, 0, 1000, "매입", "매입", 100, 1000, 100});
    AddMove({"2024-03-02", sale("2024-03-02"), books.Nut, 0, 1, -100, "매출", "매출", 200, 200, 20});
    AddMove({"2024-03-02", -1, books.Bolt, 5, 0, 500});
    AddMove({"2024-03-02", 2147483647, books.Bolt, 0, 1, -100});
}

// Detail columns in the order of the expected rows of receiptKinds.
const QStringList DetailFields = {"TransactDate", "BusiPartName", "ItemName", "Quantity", "unitprice",
                                  "supplyprice",  "tax",          "price",    "Cost",     "inouttype"};

// The detail's table rows only.
QStringList Lines(const TfrmReport &form, const QStringList &fields)
{
    QStringList rows;
    // Keeps rows whose first field is filled; subtotal rows begin with an empty field. Callers
    // therefore ask first for a field that every item line fills.
    for (const QString &row : Rows(form, fields)) {
        if (!row.isEmpty() && !row.startsWith(QLatin1Char('|')))
            rows << row;
    }
    return rows;
}

} // namespace

class TestInvEtcReports : public TReportTestCase
{
    Q_OBJECT

    std::unique_ptr<TfrmInvEtcInSummary> Summary(bool issues, const QString &kind)
    {
        // TfrmInvEtcOutSummary is held through the receipts class it derives from, so both
        // summaries share this setup. The result is null when BuildReport fails.
        std::unique_ptr<TfrmInvEtcInSummary> form;
        if (issues)
            form = std::make_unique<TfrmInvEtcOutSummary>();
        else
            form = std::make_unique<TfrmInvEtcInSummary>();
        form->Conditions() = March;
        form->InoutType() = kind;
        if (!form->BuildReport())
            return nullptr;
        return form;
    }

private slots:
    void receiptKinds_data()
    {
        // The flags go in order: return, donation, loan, sample, then the fifth kind. For receipts
        // the return is a sale return (환입).
        QTest::addColumn<QList<bool>>("kinds");
        QTest::addColumn<QStringList>("expected");
        // Worked row: 2 units at 11,000 give supply 22,000, tax 2,200 and amount 24,200, while the
        // cost column shows the stored 600.
        QTest::newRow("sale returns only")
            << QList<bool>{true, false, false, false, false}
            << QStringList{"2024-03-02|오닐무역|볼트|2|11,000|22,000|2,200|24,200|600|환입"};
        QTest::newRow("donations and samples") << QList<bool>{false, true, false, true, false}
                                               << QStringList{"2024-03-03|가나상사|너트|3|0|0|0|0|1,500|기증",
                                                              "2024-03-05||너트|4|0|0|0|0|400|샘플"};
        QTest::newRow("returns and loans together")
            << QList<bool>{true, false, true, false, false}
            << QStringList{"2024-03-02|오닐무역|볼트|2|11,000|22,000|2,200|24,200|600|환입",
                           "2024-03-04|가나상사|볼트|1|700|700|70|770|700|대여"};
    }
    void receiptKinds()
    {
        QFETCH(QList<bool>, kinds);
        QFETCH(QStringList, expected);
        EveryKind(MakeBooks());
        TfrmInvEtcInDetail form;
        form.Conditions() = March;
        // Copies the five flags in order into the window's kinds before building.
        form.Kinds() = {kinds[0], kinds[1], kinds[2], kinds[3], kinds[4]};
        QVERIFY(form.BuildReport());
        QCOMPARE(Lines(form, DetailFields), expected);
    }

    // One branch without " union " when no return is asked for, its kinds joined by "or".
    void statementBranches()
    {
        TInvEtcKinds kinds;
        kinds.InoutType1 = false;
        kinds.InoutType2 = kinds.InoutType4 = true;
        // With the return kind off, the donation and sample conditions share one branch joined by
        // 'or'.
        const QString sql = InvEtcDetailStatement(false, March, kinds);
        QVERIFY(!sql.contains(QStringLiteral(" union ")));
        QVERIFY(sql.contains(QStringLiteral("and (a.invtype2='기증' or a.invtype2='샘플' ) ")));
        kinds.InoutType1 = true;
        // Adding the return kind adds exactly one union; with no kind at all the statement is
        // empty.
        QCOMPARE(InvEtcDetailStatement(true, March, kinds).count(QStringLiteral(" union ")), 1);
        QVERIFY(
            InvEtcDetailStatement(true, March, TInvEtcKinds{false, false, false, false, false}).isEmpty());
    }

    // A purchase return shows its cost as a positive amount, issues of the sale kinds as stored; the
    // summary of each kind adds up the detail's lines.
    void issuesDetailAndSummaryAgree()
    {
        const TTrackBooks books = MakeBooks();
        EveryKind(books);
        // A second purchase return, stored as -10,000, to be added to the first one per item.
        AddMove({"2024-03-20", Voucher(20, "2024-03-20", books.Supplier), books.Bolt, -1, 0, -10000, "매입",
                 "환출", 10000, 10000, 1000});
        TfrmInvEtcOutDetail detail;
        detail.Conditions() = March;
        detail.Kinds() = {true, true, true, true, true};
        QVERIFY(detail.BuildReport());
        // Purchase returns are stored negative and shown positive; the donation and the sample
        // keep their stored -8,000 and -4,000. Running total: 5+2+1+1 = 9 units, supply 60,000,
        // tax 6,000, amount 66,000, cost 50,000-8,000-4,000+10,000 = 48,000.
        QCOMPARE(Lines(detail, {"TransactDate", "ItemName", "Quantity", "Cost", "inouttype"}),
                 (QStringList{"2024-03-02|볼트|5|50,000|환출", "2024-03-03|너트|2|-8,000|기증",
                              "2024-03-06|너트|1|-4,000|샘플", "2024-03-20|볼트|1|10,000|환출"}));
        QCOMPARE(Rows(detail, {"SubItemName", "Quantity", "supplyprice", "tax", "price", "Cost"}).last(),
                 QStringLiteral("(누계)|9|60,000|6,000|66,000|48,000"));

        // The kinds one by one: the summary's rows are the detail's lines of the kind added up per item.
        for (const QString &kind : InvEtcKindNames(true)) {
            // Only the current kind is ticked. value() on index -1 gives an empty string, so a
            // kind with no rows compares empty with empty.
            detail.Kinds() = {kind == QStringLiteral("환출"), kind == QStringLiteral("기증"),
                              kind == QStringLiteral("대여"), kind == QStringLiteral("샘플"),
                              kind == QStringLiteral("지원")};
            QVERIFY(detail.BuildReport());
            const auto summary = Summary(true, kind);
            QVERIFY(summary);
            const QStringList totalFields = {"SubItemName", "Quantity", "supplyprice",
                                             "tax",         "price",    "Cost"};
            QCOMPARE(Rows(*summary, totalFields).value(Rows(*summary, totalFields).size() - 1),
                     Rows(detail, totalFields).value(Rows(detail, totalFields).size() - 1));
        }
        // Purchase returns per item: 5 + 1 = 6 bolts and 50,000 + 10,000 = 60,000, then a total
        // row with no item name.
        const auto returns = Summary(true, QStringLiteral("환출"));
        QCOMPARE(Rows(*returns, {"ItemName", "Quantity", "Cost"}),
                 (QStringList{"볼트|6|60,000", "|6|60,000"}));
    }

    // The two examples together: a purchase return and a donation.
    void issuesExample()
    {
        const TTrackBooks books = MakeBooks();
        AddMove({"2024-03-02", Voucher(20, "2024-03-02", books.Supplier), books.Bolt, -5, 0, -50000, "매입",
                 "환출"});
        AddMove({"2024-03-02", Voucher(10, "2024-03-02", books.Customer), books.Nut, 0, 2, -8000, "매출",
                 "기증"});
        TfrmInvEtcOutDetail detail;
        detail.Conditions() = Period("2024-03-02", "2024-03-02");
        detail.Kinds() = {true, true, false, false, false};
        QVERIFY(detail.BuildReport());
        // The bolt line shows its sub-item M8 and the nut line none. The day, month and running
        // totals give 5 + 2 = 7 units and 50,000 - 8,000 = 42,000.
        QCOMPARE(Rows(detail, {"SubItemName", "Quantity", "Cost"}),
                 (QStringList{"M8|5|50,000", "|2|-8,000", "(일계: 2024-03-02)|7|42,000",
                              "(월계: 2024-03)|7|42,000", "(누계)|7|42,000"}));
    }

    void receiptsSummaryPerItem()
    {
        const TTrackBooks books = MakeBooks();
        EveryKind(books);
        // Another return of the bolts later in the month, and a loan of nuts.
        AddMove({"2024-03-25", Voucher(10, "2024-03-25", books.Customer), books.Bolt, 0, -1, 300, "매출",
                 "환입", 11000, 11000, 1100});
        AddMove(
            {"2024-03-26", Voucher(20, "2024-03-26", books.Supplier), books.Nut, 2, 0, 200, "매입", "대여"});
        const QStringList fields = {"ItemName", "SubItemName", "Quantity", "supplyprice",
                                    "tax",      "price",       "Cost"};
        // Sale returns of the bolt: 2 + 1 = 3 units, supply 33,000, tax 3,300, amount 36,300, cost
        // 600 + 300 = 900, then the running total row.
        const auto returns = Summary(false, QStringLiteral("환입"));
        QVERIFY(returns);
        QCOMPARE(Rows(*returns, fields),
                 (QStringList{"볼트|M8|3|33,000|3,300|36,300|900", "|(누계)|3|33,000|3,300|36,300|900"}));
        QCOMPARE(returns->findChild<QLabel *>(QStringLiteral("lblInoutType"))->text(),
                 QStringLiteral("환입"));
        QCOMPARE(returns->findChild<QLabel *>(QStringLiteral("lblItem"))->text(),
                 QStringLiteral("(전체상품)"));
        // Loans only, per item in code order.
        const auto loans = Summary(false, QStringLiteral("대여"));
        QCOMPARE(Rows(*loans, {"ItemName", "Quantity", "Cost"}),
                 (QStringList{"볼트|1|700", "너트|2|200", "|3|900"}));
        // The loans summary is expected to show its track-source action disabled.
        QVERIFY(!loans->actTrackSource->isEnabled());
        QCOMPARE(loans->HeaderLines(false), (QStringList{"입고기간: 2024-03-01  부터  2024-03-31  까지",
                                                         "입고상품: (전체상품)", "입고구분: 대여"}));
        // No 지원 line exists, so the summary has no rows, not even a total.
        const auto none = Summary(false, QStringLiteral("지원"));
        QCOMPARE(none->DataView->model()->rowCount(), 0);
    }

    // A cost still being worked out shows "(계산중)"; the totals add what is stored.
    void pendingCost()
    {
        const TTrackBooks books = MakeBooks();
        // The twelfth value 1 marks the cost as pending, with 0 stored.
        AddMove({"2024-03-02", Voucher(10, "2024-03-02", books.Customer), books.Nut, 0, -2, 0, "매출", "환입",
                 0, 0, 0, 1});
        AddMove(
            {"2024-03-03", Voucher(10, "2024-03-03", books.Customer), books.Nut, 0, -1, 300, "매출", "환입"});
        TfrmInvEtcInDetail detail;
        detail.Conditions() = March;
        QVERIFY(detail.BuildReport());
        QCOMPARE(Lines(detail, {"TransactDate", "Quantity", "Cost"}),
                 (QStringList{"2024-03-02|2|(계산중)", "2024-03-03|1|300"}));
        // Row 0 is the pending line; its cost is drawn in red.
        QCOMPARE(FontColor(detail, 0, QStringLiteral("Cost")), QColor(Qt::red));
        const auto summary = Summary(false, QStringLiteral("환입"));
        // Per item the pending cost shows as "(계산중)"; the total row adds the stored 0 and 300.
        QCOMPARE(Rows(*summary, {"Quantity", "Cost"}), (QStringList{"3|(계산중)", "3|300"}));
    }

    // A partner range drops lines without a partner; codes with quotes are quoted.
    void partnerAndItemRanges()
    {
        const TTrackBooks books = MakeBooks();
        EveryKind(books);
        TReportConditions conditions = March;
        // Only the supplier is in range, and its code holds a quote. The sale return (customer)
        // and the sample (partner 0) drop out, leaving the donation and the loan in date order.
        conditions.BpFrom.PKId = conditions.BpTo.PKId = books.Supplier;
        conditions.BpFrom.Alias = conditions.BpTo.Alias = QStringLiteral("P'2");
        conditions.BpFrom.ShortName = conditions.BpTo.ShortName = QStringLiteral("가나상사");
        TfrmInvEtcInDetail detail;
        detail.Conditions() = conditions;
        detail.Kinds() = {true, true, true, true, true};
        QVERIFY(detail.BuildReport());
        QCOMPARE(Lines(detail, {"BusiPartName", "ItemName", "inouttype"}),
                 (QStringList{"가나상사|너트|기증", "가나상사|볼트|대여"}));
        QCOMPARE(detail.findChild<QLabel *>(QStringLiteral("lblBp"))->text(),
                 QStringLiteral("가나상사  부터  가나상사  까지"));

        conditions = March;
        conditions.ItemFrom.PKId = books.Nut;
        // Only the from end is set. The label joins name, sub-item and short name, and the empty
        // to end still shows its separators.
        conditions.ItemFrom.Alias = QStringLiteral("B1");
        conditions.ItemFrom.ItemName = QStringLiteral("너트");
        detail.Conditions() = conditions;
        QVERIFY(detail.BuildReport());
        QCOMPARE(detail.findChild<QLabel *>(QStringLiteral("lblItem"))->text(),
                 QStringLiteral("너트, ,   부터  , ,   까지"));
        QCOMPARE(detail.findChild<QLabel *>(QStringLiteral("lblBp"))->text(), QStringLiteral("(전체업체)"));
        // From the nuts on: the bolts' code sorts before.
        QCOMPARE(Lines(detail, {"ItemName", "inouttype"}), (QStringList{"너트|기증", "너트|샘플"}));
        // Now the from end is open and the bolt is the to end, so only bolt lines stay.
        conditions.ItemTo = conditions.ItemFrom;
        conditions.ItemFrom = TItemRecord();
        conditions.ItemTo.PKId = books.Bolt;
        conditions.ItemTo.Alias = QStringLiteral("A1");
        conditions.ItemTo.ItemName = QStringLiteral("볼트");
        conditions.ItemTo.SubItemName = QStringLiteral("M8");
        conditions.ItemTo.ShortName = QStringLiteral("흑색");
        detail.Conditions() = conditions;
        QVERIFY(detail.BuildReport());
        QCOMPARE(detail.findChild<QLabel *>(QStringLiteral("lblItem"))->text(),
                 QStringLiteral(", ,   부터  볼트, M8, 흑색  까지"));
        QCOMPARE(Lines(detail, {"ItemName", "inouttype"}), (QStringList{"볼트|환입", "볼트|대여"}));
    }

    // Confirmed with no kind: the message, no query, and the window keeps what it had.
    void dialogWithoutKind()
    {
        const TTrackBooks books = MakeBooks();
        EveryKind(books);
        TfrmInvEtcOutDetail detail;
        detail.Conditions() = March;
        QVERIFY(detail.BuildReport());
        const QStringList before = Rows(detail, DetailFields);
        QVERIFY(!before.isEmpty());
        {
            // Opened from the issues detail, the dialog names the first kind 환출 and has it ticked.
            // Unticking the only kind and moving the date must change nothing in the window.
            TDialogDriver<TfrmInvEtcInDetailCondition> driver([](TfrmInvEtcInDetailCondition &dialog) {
                QCOMPARE(dialog.eInoutType1->text(), QStringLiteral("환출"));
                QCOMPARE(dialog.lblInoutType->text(), QStringLiteral("출고구분"));
                QVERIFY(dialog.eInoutType1->isChecked());
                dialog.eInoutType1->setChecked(false);
                dialog.DateFrom = QDate(2024, 1, 1);
            });
            detail.actChangeCondition->trigger();
            // The last request is the information message about no kind ticked, captioned with the
            // window's title.
            QCOMPARE(driver.Asked.size(), 2);
            QCOMPARE(driver.Asked.last().text, QStringLiteral("출고구분이 체크되지 않았습니다."));
            QCOMPARE(driver.Asked.last().caption, QStringLiteral("기타출고명세서"));
            QCOMPARE(driver.Asked.last().icon, TDialogs::Information);
        }
        QCOMPARE(Rows(detail, DetailFields), before);
        // The rejected date is not taken over, and the return kind stays on.
        QCOMPARE(detail.Conditions().DateFrom, QDate(2024, 3, 1));
        QVERIFY(detail.Kinds().InoutType1);
        detail.actRefresh->trigger();
        QCOMPARE(Rows(detail, DetailFields), before);

        // Kinds ticked: taken over, and the panel names them.
        TDialogDriver<TfrmInvEtcInDetailCondition> driver([](TfrmInvEtcInDetailCondition &dialog) {
            dialog.eInoutType2->setChecked(true);
            dialog.eInoutType4->setChecked(true);
        });
        // The dialog starts from the window's kinds, so the return stays ticked beside the
        // donation and the sample; the label joins the kinds with ', '.
        detail.actChangeCondition->trigger();
        QCOMPARE(detail.findChild<QLabel *>(QStringLiteral("lblInoutType"))->text(),
                 QStringLiteral("환출, 기증, 샘플"));
        QCOMPARE(Lines(detail, {"inouttype"}), (QStringList{"환출", "기증", "샘플"}));
    }

    // The dialog loads the range ends as stored now; typing empties an end and opens it.
    void detailDialogRanges()
    {
        const TTrackBooks books = MakeBooks();
        TfrmInvEtcInDetailCondition dialog;
        dialog.LoadBpFrom(books.Supplier);
        dialog.LoadItemTo(books.Bolt);
        // Loading 0 or 9999 is expected to leave the end open: PKId 0 and empty text.
        dialog.LoadBpTo(0);
        dialog.LoadItemFrom(9999);
        QCOMPARE(dialog.BpFrom.PKId, books.Supplier);
        QCOMPARE(dialog.eBpFrom->text(), QStringLiteral("가나상사"));
        QCOMPARE(dialog.eItemTo->text(), QStringLiteral("볼트, M8, 흑색"));
        QCOMPARE(dialog.BpTo.PKId, 0);
        QVERIFY(dialog.eBpTo->text().isEmpty());
        QCOMPARE(dialog.ItemFrom.PKId, 0);
        QVERIFY(dialog.eItemFrom->text().isEmpty());
        // Any key typed into a loaded end clears both its id and its text. Setting other text on
        // the item end does the same.
        QTest::keyClick(dialog.eBpFrom, Qt::Key_A);
        QCOMPARE(dialog.BpFrom.PKId, 0);
        QVERIFY(dialog.eBpFrom->text().isEmpty());
        dialog.eItemTo->setText(QStringLiteral("볼트, M8"));
        QCOMPARE(dialog.ItemTo.PKId, 0);
        QVERIFY(dialog.eItemTo->text().isEmpty());
        // Only the return kind at first.
        QVERIFY(dialog.eInoutType1->isChecked());
        QVERIFY(!dialog.eInoutType2->isChecked() && !dialog.eInoutType5->isChecked());
    }

    // The summary's dialog keeps typed text but opens that end; its list holds the five kinds.
    void summaryDialog()
    {
        const TTrackBooks books = MakeBooks();
        {
            TfrmInvEtcOutSummaryCondition dialog;
            // The issues summary dialog starts on 환출 and lists InvEtcKindNames(true). Picking
            // index 3 sets InoutType to 샘플 at once.
            QCOMPARE(dialog.InoutType, QStringLiteral("환출"));
            QStringList kinds;
            for (int i = 0; i < dialog.eInoutType->count(); ++i)
                kinds << dialog.eInoutType->itemText(i);
            QCOMPARE(kinds, InvEtcKindNames(true));
            dialog.eInoutType->setCurrentIndex(3);
            QCOMPARE(dialog.InoutType, QStringLiteral("샘플"));
            dialog.ItemFrom.PKId = books.Bolt;
            dialog.ItemFrom.ItemName = QStringLiteral("볼트");
            // Text built by ItemText for the chosen item keeps its id. Other text opens that end
            // but stays in the box, unlike the detail dialog.
            dialog.eItemFrom->setText(TfrmInvEtcInSummaryCondition::ItemText(dialog.ItemFrom));
            QCOMPARE(dialog.ItemFrom.PKId, books.Bolt);
            dialog.eItemFrom->setText(QStringLiteral("볼"));
            QCOMPARE(dialog.ItemFrom.PKId, 0);
            QCOMPARE(dialog.eItemFrom->text(), QStringLiteral("볼"));
        }
        // The window takes the kind and the open end back.
        EveryKind(books);
        TfrmInvEtcOutSummary summary;
        summary.Conditions() = March;
        QVERIFY(summary.BuildReport());
        // Default kind 환출: the bolt's 5-unit return from EveryKind, then the total row.
        QCOMPARE(Rows(summary, {"ItemName", "Quantity"}), (QStringList{"볼트|5", "|5"}));
        TDialogDriver<TfrmInvEtcInSummaryCondition> driver([](TfrmInvEtcInSummaryCondition &shown) {
            QCOMPARE(shown.windowTitle(), QStringLiteral("기타출고집계표"));
            shown.eInoutType->setCurrentIndex(3);
        });
        summary.actChangeCondition->trigger();
        QCOMPARE(summary.InoutType(), QStringLiteral("샘플"));
        // The chosen 샘플 kind lists the nut sample: 1 unit with cost -4,000.
        QCOMPARE(Rows(summary, {"ItemName", "Quantity", "Cost"}),
                 (QStringList{"너트|1|-4,000", "|1|-4,000"}));
        QCOMPARE(summary.findChild<QLabel *>(QStringLiteral("lblInoutType"))->text(), QStringLiteral("샘플"));
    }

    // Enter moves on without closing, Esc cancels, in both filter dialogs.
    void dialogKeys()
    {
        TfrmInvEtcOutSummaryCondition summary;
        summary.show();
        summary.activateWindow();
        // HangGuardMs bounds the wait for activation. Focus starts on the from-date field or
        // inside it.
        QVERIFY(QTest::qWaitForWindowActive(&summary, HangGuardMs));
        QVERIFY(summary.eDateFrom->hasFocus() ||
                summary.eDateFrom->isAncestorOf(QApplication::focusWidget()));
        summary.eItemFrom->setFocus();
        // Return moves focus to the next field and leaves the dialog open; Escape rejects it.
        QTest::keyClick(summary.eItemFrom, Qt::Key_Return);
        QVERIFY(summary.isVisible());
        QVERIFY(summary.eItemTo->hasFocus());
        QTest::keyClick(summary.eItemTo, Qt::Key_Escape);
        QVERIFY(!summary.isVisible());
        QCOMPARE(summary.result(), int(QDialog::Rejected));

        TfrmInvEtcInDetailCondition detail;
        detail.show();
        detail.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&detail, HangGuardMs));
        detail.eInoutType1->setFocus();
        // Return on a checkbox moves on without toggling it.
        QTest::keyClick(detail.eInoutType1, Qt::Key_Return);
        QVERIFY(detail.isVisible());
        QVERIFY(detail.eInoutType1->isChecked());
        QVERIFY(detail.eInoutType2->hasFocus());
        QTest::keyClick(detail.eInoutType2, Qt::Key_Escape);
        QVERIFY(!detail.isVisible());
        QCOMPARE(detail.result(), int(QDialog::Rejected));
    }

    // A stored layout of another version is erased when the window is shown; the issues detail erases it
    // only when it closes, so that it still governs the first showing.
    void layoutVersions_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<int>("serial");
        QTest::addColumn<bool>("onClose");
        QTest::newRow("receipts detail") << "기타입고명세서" << 3 << false;
        QTest::newRow("issues detail") << "기타출고명세서" << 1 << true;
        QTest::newRow("receipts summary") << "기타입고집계표" << 1 << false;
        QTest::newRow("issues summary") << "기타출고집계표" << 1 << false;
    }
    void layoutVersions()
    {
        QFETCH(QString, section);
        QFETCH(int, serial);
        QFETCH(bool, onClose);
        {
            // Writes a layout with no FormSerial key: a width, a column item and a stray key. The
            // scope writes and releases the file before the window reads it.
            TIniFile ini(CustomIniFile());
            ini.WriteInteger(section, QStringLiteral("Width"), 900);
            ini.WriteString(section, QStringLiteral("Item1"), QStringLiteral("TransactId"));
            ini.WriteString(section, QStringLiteral("Stale"), QStringLiteral("1"));
            ini.UpdateFile();
        }
        RegisterInventoryOpeners();
        const int code = section == QStringLiteral("기타입고명세서")   ? InvEtcInDetailCode
                         : section == QStringLiteral("기타출고명세서") ? InvEtcOutDetailCode
                         : section == QStringLiteral("기타입고집계표") ? InvEtcInSummaryCode
                                                                       : InvEtcOutSummaryCode;
        QVERIFY(OpenFunction(code));
        TfrmReport *form = ShownWindow<TfrmReport>();
        QVERIFY(form);
        QCOMPARE(form->Descriptor().Title, section);
        // Windows that erase on show ignore the stored width and column and write their serial at
        // once. The issues detail applies the old layout and leaves FormSerial at 0.
        QCOMPARE(form->width() == 900, onClose);
        QCOMPARE(form->DataView->model()->headerData(1, Qt::Horizontal, FieldNameRole).toString() ==
                     QLatin1String("TransactId"),
                 onClose);
        QCOMPARE(TIniFile(CustomIniFile()).ReadInteger(section, QStringLiteral("FormSerial"), 0),
                 onClose ? 0 : serial);
        // Closing stores the layout with the new width. Deferred deletion runs so that closing
        // finishes before the file is read.
        form->resize(640, form->height());
        form->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Closed: the version is written with the layout; keys of the old section are gone.
        const TIniFile ini(CustomIniFile());
        QCOMPARE(ini.ReadInteger(section, QStringLiteral("FormSerial"), 0), serial);
        QCOMPARE(ini.ReadInteger(section, QStringLiteral("Width"), 0), 640);
        QVERIFY(ini.ReadString(section, QStringLiteral("Stale"), QString()).isEmpty());
    }

    void openers()
    {
        const TTrackBooks books = MakeBooks();
        EveryKind(books);
        RegisterInventoryOpeners();
        struct TCase
        {
            int Code;
            const char *FormClass;
            const char *Kind;
        };
        // Each of the four codes opens its window with today's date and the first kind: 환입 for
        // receipts, 환출 for issues.
        for (const TCase &c : {TCase{InvEtcInDetailCode, "TfrmInvEtcInDetail", "환입"},
                               TCase{InvEtcOutDetailCode, "TfrmInvEtcOutDetail", "환출"},
                               TCase{InvEtcInSummaryCode, "TfrmInvEtcInSummary", "환입"},
                               TCase{InvEtcOutSummaryCode, "TfrmInvEtcOutSummary", "환출"}}) {
            QVERIFY(HasFunctionOpener(c.Code));
            QVERIFY(OpenFunction(c.Code));
            TfrmReport *form = ShownWindow<TfrmReport>();
            QVERIFY(form);
            QCOMPARE(form->objectName(), QString::fromLatin1(c.FormClass));
            QCOMPARE(form->Conditions().DateFrom, QDate::currentDate());
            QCOMPARE(form->findChild<QLabel *>(QStringLiteral("lblInoutType"))->text(),
                     QString::fromUtf8(c.Kind));
            form->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }

        // The QPointer is null when nothing is returned, and turns null if the returned window is
        // deleted.
        QPointer<TfrmReport> refused;
        const QList<TDialogRequest> asked =
            AskedWithRightRefused(150101, [&refused] { refused = ShowInvEtcOutDetail(); });
        // With right 150101 refused, the issues detail does not open, and the first request names
        // the code.
        QVERIFY(!refused);
        QCOMPARE(asked.first().text, QStringLiteral("해당 항목에 대한 권한이 없습니다. (150101)"));
    }
};

QB_TEST_MAIN(TestInvEtcReports)
#include "tst_invetcreports.moc"
