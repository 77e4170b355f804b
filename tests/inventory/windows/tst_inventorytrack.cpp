/*
 * Tests the stock movement statement window: each kind of movement becomes one detail row followed
 * by daily, monthly and cumulative subtotal rows, and the partner, employee and item ranges decide
 * which movements are listed. Each case fills the fixture books with MakeTrackBooks, Voucher and
 * AddMove, builds the report for a period with BuiltReport, and reads the grid back through Rows,
 * which joins the cells of the ShownFields columns with '|'. The later cases check the header and
 * print lines, a stored layout with another serial, the openers, a refused right, and the
 * condition dialog's pick buttons, keys and rebuild on Ok.
 */
#include "../StockReportBooks.h"
#include "TestSupport.h"
#include "inventory/services/InventoryOpeners.h"
#include "inventory/services/InventoryTrack.h"
#include "inventory/windows/InventoryCondition.h"
#include "inventory/windows/InventoryTrack.h"
#include "masters/windows/SelectList.h"
#include "print/ReportModel.h"
#include "services/FunctionOpeners.h"
#include "windows/DatePicker.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>

using namespace Fixture;
using namespace StockBooks;

namespace {

// One day serves as both ends of the period in most cases, so a single movement yields its detail
// row plus exactly one daily, one monthly and one cumulative subtotal.
const QString Day = QStringLiteral("2024-03-04");

// Rows joins these columns in this order, so split index 1 is ItemName, 3 is QuantityOut and
// sections 2 to 5 run from QuantityIn to Price.
const QStringList ShownFields = {"TransactDate", "ItemName",     "QuantityIn",   "QuantityOut", "UnitPrice",
                                 "Price",        "BusiPartName", "InChargeName", "TransactId"};

} // namespace

class TestInventoryTrack : public TReportTestCase
{
    Q_OBJECT

private slots:
    // One movement of each kind and how the statement shows it; "#" stands for the voucher number.
    void movementRows_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("expected");
        // 10 units in at 5,000 give a unit price of 5,000 / 10 = 500; the partner and employee
        // come from the voucher.
        QTest::newRow("purchase") << "purchase"
                                  << QStringList{"2024-03-04|볼트|10|0|500|5,000|가나상사|김영수|#",
                                                 "|||0|||||", "|||0|||||", "|||0|||||"};
        // A sale is stored with a negative price: 4 units out at -2,080 show a unit price of 520
        // and a price of -2,080.
        QTest::newRow("sale") << "sale"
                              << QStringList{"2024-03-04|볼트|0|4|520|-2,080|오닐무역||#", "|||4|||||",
                                             "|||4|||||", "|||4|||||"};
        // A return is a negative quantity out with a positive price: -2 units at 600 give 600 / 2
        // = 300 per unit.
        QTest::newRow("sale return") << "return"
                                     << QStringList{"2024-03-04|너트|0|-2|300|600|오닐무역||#", "|||-2|||||",
                                                    "|||-2|||||", "|||-2|||||"};
        // The opening row has no voucher, so its last cell stays empty and its partner cell shows
        // the placeholder; 1,200 / 3 gives 400.
        QTest::newRow("opening stock") << "opening"
                                       << QStringList{"2024-03-04|볼트|3|0|400|1,200|(이월처리)||",
                                                      "|||0|||||", "|||0|||||", "|||0|||||"};
        // The adjustment row also has no voucher number; 1 unit out at -500 shows 500 per unit.
        QTest::newRow("stock adjustment") << "adjustment"
                                          << QStringList{"2024-03-04|너트|0|1|500|-500|(재고조정)||",
                                                         "|||1|||||", "|||1|||||", "|||1|||||"};
        // The unit price is replaced by the pending marker while the price -700 is still shown.
        QTest::newRow("cost still pending") << "pending"
                                            << QStringList{"2024-03-04|너트|0|2|(계산중)|-700|오닐무역||#",
                                                           "|||2|||||", "|||2|||||", "|||2|||||"};
        // The net quantity is 0: no cost per unit, and the report still builds.
        QTest::newRow("as much in as out")
            << "inout"
            << QStringList{"2024-03-04|볼트|3|3||0|오닐무역||#", "|||3|||||", "|||3|||||", "|||3|||||"};
        // A movement with no quantity in or out lists no row at all, not even subtotals.
        QTest::newRow("no quantity at all") << "none" << QStringList{};
    }

    void movementRows()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, expected);
        const TTrackBooks books = MakeTrackBooks();
        // The opening and adjustment cases leave id at 0; their expected rows carry no '#', so the
        // replacement below leaves them untouched.
        int id = 0;
        if (kind == QLatin1String("purchase")) {
            id = Voucher(20, Day, books.Supplier, books.Clerk);
            AddMove({Day, id, books.Bolt, 10, 0, 5000});
        } else if (kind == QLatin1String("sale")) {
            id = Voucher(10, Day, books.Customer, 0);
            AddMove({Day, id, books.Bolt, 0, 4, -2080});
        } else if (kind == QLatin1String("return")) {
            id = Voucher(10, Day, books.Customer, 0);
            AddMove({Day, id, books.Nut, 0, -2, 600});
        } else if (kind == QLatin1String("opening")) {
            // Voucher id -1 is what this fixture uses for the opening stock row, as the expected
            // "opening" row shows.
            AddMove({Day, -1, books.Bolt, 3, 0, 1200});
        } else if (kind == QLatin1String("adjustment")) {
            // 2147483647, the largest int, is the voucher id the fixture uses for a stock
            // adjustment.
            AddMove({Day, 2147483647, books.Nut, 0, 1, -500});
        } else if (kind == QLatin1String("pending")) {
            id = Voucher(10, Day, books.Customer, 0);
            // The twelfth initializer, set to 1, is what turns this into the pending-cost case.
            AddMove({Day, id, books.Nut, 0, 2, -700, {}, {}, 0, 0, 0, 1});
        } else if (kind == QLatin1String("inout")) {
            id = Voucher(10, Day, books.Customer, 0);
            AddMove({Day, id, books.Bolt, 3, 3, 0});
        } else {
            id = Voucher(10, Day, books.Customer, 0);
            AddMove({Day, id, books.Nut, 0, 0, 0});
        }
        const auto form = BuiltReport<TfrmInventoryTrack>(Period(Day, Day));
        QVERIFY(form);
        QStringList rows = Rows(*form, ShownFields);
        // Subtotal rows: only their quantities out are compared here, the rest below.
        for (int r = 1; r < rows.size(); ++r) {
            const QStringList cells = rows[r].split(QLatin1Char('|'));
            rows[r] = QStringLiteral("|||%1|||||").arg(cells.at(3));
        }
        // The voucher number is known only after Voucher runs, so '#' in the expected rows is
        // filled in here.
        for (QString &line : expected)
            line.replace(QLatin1Char('#'), QString::number(id));
        QCOMPARE(rows, expected);
    }

    // An opening row and a purchase on 2024-01-31 and an adjustment on 2024-02-01 check the daily,
    // monthly and cumulative totals, and the quantity colours, across a period of two months.
    void totalsCountEveryMovement()
    {
        const TTrackBooks books = MakeTrackBooks();
        const int purchase = Voucher(20, QStringLiteral("2024-01-31"), books.Supplier, books.Clerk);
        AddMove({QStringLiteral("2024-01-31"), -1, books.Bolt, 3, 0, 1200});
        AddMove({QStringLiteral("2024-01-31"), purchase, books.Bolt, 10, 0, 5000});
        AddMove({QStringLiteral("2024-02-01"), 2147483647, books.Bolt, 0, 1, -450});
        const auto form = BuiltReport<TfrmInventoryTrack>(
            Period(QStringLiteral("2024-01-01"), QStringLiteral("2024-02-29")));
        QVERIFY(form);
        const QAbstractItemModel *model = form->DataView->model();
        // SubItemName holds the subtotal label, so that column picks out the subtotal rows among
        // all grid rows.
        const int marker = GridFieldIndex(model, QStringLiteral("SubItemName"));
        const QStringList rows = Rows(*form, ShownFields);
        QStringList totals;
        for (int r = 0; r < model->rowCount(); ++r) {
            const QString label = model->index(r, marker).data().toString();
            // Only subtotal labels start with '('; sections 2 to 5 of the joined row are
            // QuantityIn, QuantityOut, UnitPrice and Price.
            if (label.startsWith(QLatin1Char('(')))
                totals << label + QLatin1Char(' ') + rows.at(r).section(QLatin1Char('|'), 2, 5);
        }
        // January: 3 + 10 = 13 in and 1,200 + 5,000 = 6,200; February: 1 out at -450; cumulative
        // 13 in, 1 out and 6,200 - 450 = 5,750, with the unit price left empty on every subtotal.
        QCOMPARE(totals, (QStringList{"(일계: 2024-01-31) 13|0||6,200", "(월계: 2024-01) 13|0||6,200",
                                      "(일계: 2024-02-01) 0|1||-450", "(월계: 2024-02) 0|1||-450",
                                      "(누계) 13|1||5,750"}));
        // Quantities in blue, out red; subtotal rows in the summary colours.
        QCOMPARE(FontColor(*form, 0, QStringLiteral("QuantityIn")), QColor(Qt::blue));
        // A zero quantity gets no colour at all, so the colour is invalid.
        QVERIFY(!FontColor(*form, 0, QStringLiteral("QuantityOut")).isValid());
        // Row 4 is the adjustment detail row that follows the January daily and monthly subtotals
        // at rows 2 and 3.
        QCOMPARE(FontColor(*form, 4, QStringLiteral("QuantityOut")), QColor(Qt::red));
        QCOMPARE(FontColor(*form, 2, QStringLiteral("QuantityIn")), SummaryFontColor);
    }

    void pendingCostIsRed()
    {
        const TTrackBooks books = MakeTrackBooks();
        const int sale = Voucher(10, Day, books.Customer, 0);
        AddMove({Day, sale, books.Nut, 0, 2, -700, {}, {}, 0, 0, 0, 1});
        // The second movement leaves the twelfth field at 0, so its unit price must stay
        // uncoloured even though a later field is set.
        AddMove({Day, sale, books.Bolt, 0, 1, -500, {}, {}, 0, 0, 0, 0, 2});
        const auto form = BuiltReport<TfrmInventoryTrack>(Period(Day, Day));
        QVERIFY(form);
        QCOMPARE(FontColor(*form, 0, QStringLiteral("UnitPrice")), QColor(Qt::red));
        QVERIFY(!FontColor(*form, 1, QStringLiteral("UnitPrice")).isValid());
    }

    // Partner and employee ranges (codes with quotes) keep only the movements of vouchers that have them.
    void rangesDropRowsWithoutVoucher_data()
    {
        QTest::addColumn<QString>("range");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("no range") << "" << QStringList{"볼트", "볼트", "너트", "너트"};
        QTest::newRow("partner") << "partner" << QStringList{"볼트"};
        QTest::newRow("employee") << "employee" << QStringList{"볼트"};
        QTest::newRow("item") << "item" << QStringList{"너트", "너트"};
    }

    void rangesDropRowsWithoutVoucher()
    {
        QFETCH(QString, range);
        QFETCH(QStringList, items);
        const TTrackBooks books = MakeTrackBooks();
        // An opening bolt row and a nut adjustment, neither with a voucher, plus a purchase with
        // the supplier and the clerk and a sale to the customer with no employee.
        AddMove({Day, -1, books.Bolt, 3, 0, 1200});
        AddMove({Day, 2147483647, books.Nut, 0, 1, -500});
        AddMove({Day, Voucher(20, Day, books.Supplier, books.Clerk), books.Bolt, 10, 0, 5000});
        AddMove({Day, Voucher(10, Day, books.Customer, 0), books.Nut, 0, 2, -700});
        TReportConditions conditions = Period(Day, Day);
        if (range == QLatin1String("partner")) {
            // A partner range keeps only the purchase; the codes here contain a single quote, as
            // the fixture's codes do.
            conditions.BpFrom.PKId = conditions.BpTo.PKId = books.Supplier;
            conditions.BpFrom.Alias = conditions.BpTo.Alias = QStringLiteral("P'2");
        } else if (range == QLatin1String("employee")) {
            conditions.InChargeFrom.PKId = conditions.InChargeTo.PKId = books.Clerk;
            conditions.InChargeFrom.Alias = conditions.InChargeTo.Alias = QStringLiteral("E'1");
        } else if (range == QLatin1String("item")) {
            conditions.ItemFrom.PKId = conditions.ItemTo.PKId = books.Nut;
            conditions.ItemFrom.Alias = conditions.ItemTo.Alias = QStringLiteral("B1");
            conditions.ItemFrom.ItemName = conditions.ItemTo.ItemName = QStringLiteral("너트");
        }
        const auto form = BuiltReport<TfrmInventoryTrack>(conditions);
        QVERIFY(form);
        QStringList shown;
        for (const QString &row : Rows(*form, ShownFields)) {
            // Subtotal rows leave ItemName empty, so this keeps exactly one entry per detail row.
            if (!row.section(QLatin1Char('|'), 1, 1).isEmpty())
                shown << row.section(QLatin1Char('|'), 1, 1);
        }
        QCOMPARE(shown, items);
    }

    void headerAndPrintLines()
    {
        const TTrackBooks books = MakeTrackBooks();
        TReportConditions conditions = Period(QStringLiteral("2024-01-01"), QStringLiteral("2024-01-31"));
        // Only the start of the item range is set, so the label and header show the end as empty
        // pieces around the commas.
        conditions.ItemFrom.PKId = books.Bolt;
        conditions.ItemFrom.ItemName = QStringLiteral("볼트");
        conditions.ItemFrom.SubItemName = QStringLiteral("M8");
        const auto form = BuiltReport<TfrmInventoryTrack>(conditions);
        QVERIFY(form);
        QCOMPARE(form->findChild<QLabel *>(QStringLiteral("lblItem"))->text(),
                 QStringLiteral("볼트, M8  부터  ,   까지"));
        QCOMPARE(form->HeaderLines(false), (QStringList{"입출고기간: 2024-01-01  부터  2024-01-31  까지",
                                                        "입출고상품: 볼트, M8  부터  ,   까지"}));
        // With true, the employee and partner ranges follow as two more lines, showing the
        // all-employees and all-partners placeholders because neither is set.
        QCOMPARE(form->HeaderLines(true),
                 (QStringList{"입출고기간: 2024-01-01  부터  2024-01-31  까지",
                              "입출고상품: 볼트, M8  부터  ,   까지", "입출고담당: (전체사원)",
                              "입출고거래처: (전체거래처)"}));
    }

    void emptyReportPrintsNothingAndPreviewSays()
    {
        // The responder records every dialog asked while it lives; with no movements the report
        // has no rows.
        TScriptedResponder responder;
        const auto form = BuiltReport<TfrmInventoryTrack>(Period(Day, Day));
        QVERIFY(form);
        // Print on an empty report returns without asking anything, while preview explains that
        // there is nothing to print.
        form->actPrint->trigger();
        QCOMPARE(responder.Asked.size(), 0);
        form->actPreview->trigger();
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked.first().text, QStringLiteral("인쇄할 데이터가 없습니다."));
    }

    void aStoredLayoutOfAnotherVersionIsDiscarded()
    {
        {
            TIniFile ini(CustomIniFile());
            ini.WriteInteger(QStringLiteral("입출고명세서"), QStringLiteral("FormSerial"), 1);
            ini.WriteInteger(QStringLiteral("입출고명세서"), QStringLiteral("Width"), 900);
            ini.WriteBool(QStringLiteral("입출고명세서"), QStringLiteral("ShowTotal"), false);
            ini.WriteBool(QStringLiteral("입출고명세서"), QStringLiteral("Item1Visible"), true);
        }
        QPointer<TfrmInventoryTrack> form = ShowInventoryTrack();
        QVERIFY(form);
        // Serial 1 differs from the form's, so the stored width, the ShowTotal switch and the
        // column visibility are all ignored in favour of the defaults.
        QVERIFY(form->width() != 900);
        QVERIFY(form->SwitchAction(QStringLiteral("ShowTotal"))->isChecked());
        QVERIFY(form->DataView->isColumnHidden(1));
        // Showing the window writes its own serial, 2, back to the section.
        QCOMPARE(TIniFile(CustomIniFile())
                     .ReadInteger(QStringLiteral("입출고명세서"), QStringLiteral("FormSerial"), 0),
                 2);
        form->close();
    }

    void openers()
    {
        const TTrackBooks books = MakeTrackBooks();
        RegisterInventoryOpeners();
        QVERIFY(HasFunctionOpener(InventoryTrackCode));
        // The function is called again after each open, so it always returns the windows shown at
        // that moment.
        const auto openWindows = ShownWindows<TfrmInventoryTrack>;

        // Opening for an item record gives today's period with both ends of the item range set to
        // that item, its name included.
        QVERIFY(OpenFunctionForRecord(InventoryTrackCode, books.Nut));
        QCOMPARE(openWindows().size(), 1);
        TfrmInventoryTrack *form = openWindows().first();
        QCOMPARE(form->objectName(), QStringLiteral("TfrmInventoryTrack"));
        QCOMPARE(form->Conditions().DateFrom, QDate::currentDate());
        QCOMPARE(form->Conditions().DateTo, QDate::currentDate());
        QCOMPARE(form->Conditions().ItemFrom.PKId, books.Nut);
        QCOMPARE(form->Conditions().ItemFrom.ItemName, QStringLiteral("너트"));
        QCOMPARE(form->Conditions().ItemTo.Alias, QStringLiteral("B1"));
        // Each opened window is deleted before the next open, so first() below is always the newly
        // opened window.
        DeleteWindows<TfrmReport>();

        TOpenRequest request;
        request.Code = InventoryTrackCode;
        request.From = QDate(2024, 1, 1);
        request.To = QDate(2024, 6, 30);
        // A request carrying only dates sets the period and leaves the item range unset, with id
        // 0.
        QVERIFY(OpenFunction(request));
        form = openWindows().first();
        QCOMPARE(form->Conditions().DateFrom, QDate(2024, 1, 1));
        QCOMPARE(form->Conditions().DateTo, QDate(2024, 6, 30));
        QCOMPARE(form->Conditions().ItemFrom.PKId, 0);
        DeleteWindows<TfrmReport>();

        // An id without an item stays in the range (an item deleted meanwhile lists nothing).
        form = ShowInventoryTrackForItemPeriod(9999, QDate(2024, 1, 1), QDate(2024, 1, 31));
        QVERIFY(form);
        QCOMPARE(form->Conditions().ItemFrom.PKId, 9999);
        QCOMPARE(form->Conditions().ItemTo.PKId, 9999);
        DeleteWindows<TfrmReport>();
        // Removes the registration made at the start, so the other cases find no opener for this
        // code.
        UnregisterFunctionOpener(InventoryTrackCode);
    }

    void aRefusedRightOpensNothing()
    {
        QPointer<TfrmInventoryTrack> form;
        const QList<TDialogRequest> asked =
            AskedWithRightRefused(10301, [&form] { form = ShowInventoryTrack(); });
        QVERIFY(!form);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().text, QStringLiteral("해당 항목에 대한 권한이 없습니다. (10301)"));
    }

    void conditionDialogPicksRanges()
    {
        const TTrackBooks books = MakeTrackBooks();
        TfrmInventoryCondition dialog;
        dialog.show();
        // Items by code: A1 bolt, B1 nut. A start item fills both ends.
        AnswerPick<TfrmSelectList>(this, 1);
        dialog.btnFindItemFromClick();
        QCOMPARE(dialog.ItemFrom.PKId, books.Nut);
        QCOMPARE(dialog.ItemTo.PKId, books.Nut);
        // The end edit shows the item name followed by its two empty sub fields.
        QCOMPARE(dialog.eItemTo->text(), QStringLiteral("너트, , "));
        AnswerPick<TfrmSelectList>(this, 0);
        dialog.btnFindItemToClick();
        QCOMPARE(dialog.ItemFrom.PKId, books.Nut);
        QCOMPARE(dialog.ItemTo.PKId, books.Bolt);
        // A start employee leaves the end as it was.
        AnswerPick<TfrmSelectList>(this, 0);
        dialog.btnFindInChargeFromClick();
        QCOMPARE(dialog.InChargeFrom.PKId, books.Clerk);
        // Unlike an item, a start employee leaves the end id at 0 and its edit empty.
        QCOMPARE(dialog.InChargeTo.PKId, 0);
        QVERIFY(dialog.eInChargeTo->text().isEmpty());
        // A cancelled pick changes nothing.
        AnswerPick<TfrmSelectList>(this, -1);
        dialog.btnFindInChargeFromClick();
        QCOMPARE(dialog.InChargeFrom.PKId, books.Clerk);
        // Partners by code: C1 customer, P'2 supplier.
        AnswerPick<TfrmSelectList>(this, 1);
        dialog.btnFindBpFromClick();
        QCOMPARE(dialog.BpFrom.PKId, books.Supplier);
        QCOMPARE(dialog.BpTo.PKId, books.Supplier);
        QCOMPARE(dialog.eBpTo->text(), QStringLiteral("가나상사"));
        // Typing over a picked end opens it; typing the text back does not set it again.
        dialog.eBpTo->setText(QStringLiteral("가나상"));
        QCOMPARE(dialog.BpTo.PKId, 0);
        dialog.eBpTo->setText(QStringLiteral("가나상사"));
        QCOMPARE(dialog.BpTo.PKId, 0);
        QCOMPARE(dialog.BpFrom.PKId, books.Supplier);
        // F12 in a range edit opens its pick dialog.
        AnswerPick<TfrmSelectList>(this, 0);
        // F12 in the end edit opens the pick for that end only, and index 0 picks the customer.
        QTest::keyClick(dialog.eBpTo, Qt::Key_F12);
        QCOMPARE(dialog.BpTo.PKId, books.Customer);
    }

    void conditionDialogKeys()
    {
        TReportConditions conditions = Period(QStringLiteral("2024-01-01"), QStringLiteral("2024-01-31"));
        conditions.BpFrom.PKId = 7;
        conditions.BpFrom.ShortName = QStringLiteral("가나상사");
        conditions.BpFrom.Alias = QStringLiteral("P'2");
        TfrmInventoryCondition dialog;
        // Conditions are set before the dialog is shown, so the edits are filled from them.
        dialog.SetConditions(conditions);
        dialog.show();
        dialog.activateWindow();
        // Waiting for activation makes the later key clicks reach the focused edit.
        QVERIFY(QTest::qWaitForWindowActive(&dialog, HangGuardMs));
        QCOMPARE(dialog.eDateFrom->date(), QDate(2024, 1, 1));
        QCOMPARE(dialog.eBpFrom->text(), QStringLiteral("가나상사"));
        QVERIFY(dialog.eBpTo->text().isEmpty());
        // Confirmed without a change: exactly what came in.
        const TReportConditions back = dialog.Conditions();
        QCOMPARE(back.DateFrom, conditions.DateFrom);
        QCOMPARE(back.DateTo, conditions.DateTo);
        QCOMPARE(back.BpFrom.PKId, 7);
        QCOMPARE(back.BpFrom.Alias, QStringLiteral("P'2"));
        QCOMPARE(back.BpTo.PKId, 0);
        // Enter moves on without closing; Esc cancels.
        dialog.eItemFrom->setFocus();
        // Return in a range edit moves focus to the next edit and leaves the dialog open.
        QTest::keyClick(dialog.eItemFrom, Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.eItemTo->hasFocus());
        QTest::keyClick(dialog.eItemTo, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // Hiding the employee and partner ranges keeps the item range visible.
        dialog.HideEmployeeAndPartner();
        QVERIFY(dialog.eInChargeFrom->isHidden());
        QVERIFY(dialog.eBpTo->isHidden());
        QVERIFY(!dialog.eItemTo->isHidden());
    }

    void conditionCommandRebuildsOnOk()
    {
        const TTrackBooks books = MakeTrackBooks();
        AddMove({Day, Voucher(20, Day, books.Supplier, 0), books.Bolt, 10, 0, 5000});
        TScriptedResponder responder;
        // The only movement is dated Day, so today's period builds an empty grid.
        const auto form = BuiltReport<TfrmInventoryTrack>(TodayConditions());
        QVERIFY(form);
        QCOMPARE(form->DataView->model()->rowCount(), 0);
        // The dialog's caption is the report's; a cancel keeps the conditions.
        responder.Queue(TDialogs::Cancel);
        form->actChangeCondition->trigger();
        QCOMPARE(responder.Asked.last().caption, QStringLiteral("입출고명세서"));
        QCOMPARE(form->Conditions().DateFrom, QDate::currentDate());
        // Conditions() is assignable, so the period is moved to Day before the dialog opens; on Ok
        // the report is rebuilt.
        form->Conditions() = Period(Day, Day);
        responder.Queue(TDialogs::Ok);
        form->actChangeCondition->trigger();
        // One detail row plus its daily, monthly and cumulative subtotals.
        QCOMPARE(form->DataView->model()->rowCount(), 4);
    }
};

QB_TEST_MAIN(TestInventoryTrack)
#include "tst_inventorytrack.moc"
