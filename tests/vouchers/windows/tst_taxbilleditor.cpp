/*
 * Qt Test cases for the tax bill editor dialog. They cover numbering of new bills by issue month
 * and direct bills, whose lines are typed into a grid that computes supply and tax per line. They
 * also cover composed bills built from a customer's ticked sales in a period and linked to those
 * sales on save, and keyboard moves, close questions and refused figures. One TTestCompany created
 * in initTestCase serves every case, so bills and sales build up across tests. Tests find the
 * newest bill by max(pkid) and compare bill counts before and after. Modal editors opened by
 * NewTaxBill are driven inside WhenShown callbacks, and TScriptedResponder records each message
 * and answers it from its queue.
 */
#include "DateBoxKeys.h"
#include "DialogDriver.h"
#include "KeyEntry.h"
#include "TaxBillFixtures.h"
#include "TestSupport.h"
#include "data/Dbacc.h"
#include "masters/windows/ClickLabel.h"
#include "services/Options.h"
#include "vouchers/services/TaxBillComposition.h"
#include "vouchers/services/TaxBills.h"
#include "vouchers/windows/TaxBillEditor.h"
#include "windows/DatePicker.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>

using namespace Fixture;

namespace {

// Reads one column of the taxbill row with that pkid. The SQL is built by substitution, and every
// column name passed in is a fixed string from these tests.
QVariant BillValue(int id, const QString &column)
{
    return Value(QStringLiteral("select %1 from taxbill where pkid = %2").arg(column).arg(id));
}

// Adds a type-10 voucher that totals supply + tax, a sale row with tax type 1 and rate 10, and one
// line of quantity 1 at the supply price. For example, AddSale(d, p, i, 1000, 100) stores a
// voucher of 1100 whose sale holds itemprice 1000 and tax 100.
int AddSale(const QString &date, int partner, int item, double supply, double tax)
{
    const int id = AddVoucher(10, date, partner, C(supply + tax));
    ExecQuery(QStringLiteral("insert into sale (transactid, taxtype, taxrate, itemprice, tax) "
                             "values (%1, 1, 10, %2, %3)")
                  .arg(id)
                  .arg(supply)
                  .arg(tax));
    AddLine(id, date, 1, item, QStringLiteral("매출"), QStringLiteral("매출"), C(1), C(supply));
    return id;
}

// One mark per row, "v" for checked and "-" otherwise, so tick states compare as one list such as
// {"v", "v", "-"}.
QStringList Ticks(const QListWidget *list)
{
    QStringList ticks;
    for (int row = 0; row < list->count(); ++row)
        ticks << (list->item(row)->checkState() == Qt::Checked ? QStringLiteral("v") : QStringLiteral("-"));
    return ticks;
}

// Text of the grid item at that cell; the cell must already hold an item.
QString CellText(const QTableWidget *grid, int row, int column)
{
    return grid->item(row, column)->text();
}

// Types into a cell through the grid's own editor and presses Enter there.
QLineEdit *OpenCellEditor(QTableWidget *grid)
{
    // The open cell editor is the first line edit under the viewport that is visible with the
    // grid. Null means no cell is being edited, which the tests use to check whether a refused
    // cell stayed open.
    for (QLineEdit *candidate : grid->viewport()->findChildren<QLineEdit *>())
        if (candidate->isVisibleTo(grid))
            return candidate;
    return nullptr;
}

// Makes the cell current, opens its editor only when none is open, replaces the whole text and
// presses Enter in the editor, so the grid's own commit and move-on handling runs. QVERIFY2
// returns from this helper only, but the failure is still recorded for the running test.
void TypeInCell(QTableWidget *grid, int row, int column, const QString &text)
{
    grid->setCurrentCell(row, column);
    if (!OpenCellEditor(grid))
        grid->edit(grid->currentIndex());
    QLineEdit *editor = OpenCellEditor(grid);
    QVERIFY2(editor, "no cell editor");
    editor->selectAll();
    TypeText(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
}

} // namespace

// Drives TfrmTaxBillEditor either directly or through NewTaxBill, with one company and one item
// shared by every case.
class TestTaxBillEditor : public QObject
{
    Q_OBJECT

    TTestCompany *m_company = nullptr;
    // Item used by every sale, created once in initTestCase.
    int m_item = 0;

    // A partner with three sales in the month, each on its own date.
    struct TPartnerSales
    {
        int Partner = 0;
        // Sale ids in date order: the 2nd, 5th and 9th of the month.
        QList<int> Sales;
    };
    // Registers the partner under alias and name, with the name plus a suffix as its registered
    // name. Adds three sales of 1000 + 100, 2000 + 200 and 3000 + 300 on days 02, 05 and 09 of the
    // month.
    TPartnerSales MakePartner(const QString &alias, const QString &name, const QString &month)
    {
        TPartnerSales made;
        made.Partner = AddBillCustomer(alias, name, name + QStringLiteral("(주)"));
        made.Sales << AddSale(month + QStringLiteral("-02"), made.Partner, m_item, 1000, 100)
                   << AddSale(month + QStringLiteral("-05"), made.Partner, m_item, 2000, 200)
                   << AddSale(month + QStringLiteral("-09"), made.Partner, m_item, 3000, 300);
        return made;
    }

    // The pick dialog is armed to take a row as soon as it shows, before the find click that opens
    // it. It watches the editor's parent when there is one, else the editor itself.
    static void PickCustomer(TfrmTaxBillEditor &editor, const QString &search)
    {
        editor.eCustomer->setText(search);
        WhenShown(editor.parent() ? editor.parent() : &editor, [](QDialog &pick) { PickRow(pick); });
        editor.btnFindCustomerClick();
    }

    // Sets the period to the whole month from its first and last day: "2024-03" gives 2024-03-01
    // to 2024-03-31, and "2024-02" would end on the 29th.
    static void SetPeriod(TfrmTaxBillEditor &editor, const QString &month)
    {
        const QDate first = QDate::fromString(month + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
        editor.eSaleDate1->setDate(first);
        editor.eSaleDate2->setDate(first.addMonths(1).addDays(-1));
    }

    // A partner with three sales in the month, and a new bill in the editor for that partner and month.
    TPartnerSales StartBillOfNewPartner(TfrmTaxBillEditor &editor, const QString &alias, const QString &name,
                                        const QString &month)
    {
        // Order kept: partner and sales first, then a new bill, then its period, then the customer
        // pick.
        const TPartnerSales made = MakePartner(alias, name, month);
        editor.InitNewTaxBill();
        SetPeriod(editor, month);
        PickCustomer(editor, alias);
        return made;
    }

    // Saves a composed, line-per-sale bill straight through SaveTaxBill with the given sales
    // linked, without the editor. Its RName differs from the partner's registered name, so a
    // loaded bill shows the stored name rather than one refilled from the partner.
    static int StoreComposedBill(const TPartnerSales &made, const QString &month, const QList<int> &linked)
    {
        TTaxBill bill;
        bill.Published = month + QStringLiteral("-28");
        bill.PubType = TaxBillComposed;
        bill.ItemType = TaxBillLinePerSale;
        bill.CustomerId = made.Partner;
        bill.RName = QStringLiteral("저장된상사");
        bill.SaleDate1 = month + QStringLiteral("-01");
        bill.SaleDate2 = month + QStringLiteral("-28");
        // These are the tax types the editor proposes for a new bill, indices 0 and 1 as
        // vatGroupRefused checks.
        bill.TaxType1 = 0;
        bill.TaxType2 = 1;
        bill.PaymentType = 1;
        return SaveTaxBill(bill, linked);
    }

private slots:
    // Amount fractions and their digits are switched off before anything runs, and the figures
    // compared below are whole numbers such as "4,010".
    void initTestCase()
    {
        m_company = new TTestCompany;
        AmountFraction = 0;
        AmountFPDigit = 0;
        m_item = AddItem(QStringLiteral("I001"), QStringLiteral("볼펜"));
    }

    void cleanupTestCase() { delete m_company; }

    // A bill numbered month-0007 makes the editor propose 0008 for today's month. Switching to
    // direct hides the sales page. Lines typed in the grid are computed and totalled, changing the
    // tax treatment recomputes them, and Save stores what was shown without asking anything.
    void newDirectBillSavedWithItsNumber()
    {
        TScriptedResponder responder;
        const QString month = QDate::currentDate().toString(QStringLiteral("yyyy-MM"));
        TTaxBill earlier;
        earlier.Published = month + QStringLiteral("-01");
        earlier.TaxBillNo = month + QStringLiteral("-0007");
        SaveTaxBill(earlier);

        bool shown = false;
        WhenShown(
            this,
            [&](QDialog &dialog) {
                auto &editor = static_cast<TfrmTaxBillEditor &>(dialog);
                QCOMPARE(editor.windowTitle(), QStringLiteral("세금계산서"));
                QCOMPARE(editor.PageControl1->currentIndex(), 0);
                // The number is shown in two parts: the month with its dash, and a four-digit
                // serial.
                QCOMPARE(editor.eTaxBillNo0->text(), month + QStringLiteral("-"));
                QCOMPARE(editor.eTaxBillNo1->text(), QStringLiteral("0008"));
                // A new bill starts composed from sales and billed.
                QCOMPARE(editor.PubType(), int(TaxBillComposed));
                QCOMPARE(editor.PaymentType(), 1);
                QVERIFY(editor.PageControl1->isTabVisible(2));
                Control<QRadioButton>(editor, QStringLiteral("ePubType0"))->click();
                QCOMPARE(editor.PubType(), int(TaxBillDirect));
                QVERIFY(!editor.PageControl1->isTabVisible(2));
                editor.eRName->setText(QStringLiteral("직접상사"));
                editor.PageControl1->setCurrentIndex(3);
                // A direct bill shows the tax treatment combo and hides the item-type combo.
                QVERIFY(editor.eTaxType->isVisibleTo(&editor));
                QVERIFY(!editor.eItemType->isVisibleTo(&editor));
                TypeInCell(editor.eItem, 0, ColName, QStringLiteral("볼펜||0.5mm"));
                TypeInCell(editor.eItem, 0, ColQuantity, QStringLiteral("3"));
                TypeInCell(editor.eItem, 0, ColUnitPrice, QStringLiteral("1,000"));
                // Enter moved on to the supply column.
                QCOMPARE(editor.eItem->currentColumn(), int(ColPrice));
                TypeInCell(editor.eItem, 1, ColQuantity, QStringLiteral("2"));
                TypeInCell(editor.eItem, 1, ColUnitPrice, QStringLiteral("505"));
                QCOMPARE(CellText(editor.eItem, 0, ColPrice), QStringLiteral("3000"));
                QCOMPARE(CellText(editor.eItem, 0, ColTax), QStringLiteral("300"));
                QCOMPARE(CellText(editor.eItem, 1, ColPrice), QStringLiteral("1010"));
                QCOMPARE(CellText(editor.eItem, 1, ColTax), QStringLiteral("101"));
                QCOMPARE(editor.lblSupplyPrice->text(), QStringLiteral("4,010"));
                QCOMPARE(editor.lblTax->text(), QStringLiteral("401"));
                QCOMPARE(editor.lblTotalPrice->text(), QStringLiteral("4,411"));
                // Enter in the last column goes to the first of the next row.
                editor.eItem->setCurrentCell(1, ColTax);
                QTest::keyClick(editor.eItem, Qt::Key_Return);
                QCOMPARE(editor.eItem->currentRow(), 2);
                QCOMPARE(editor.eItem->currentColumn(), int(ColMonth));
                // Another treatment recomputes every line from quantity and unit price.
                editor.eTaxType->setCurrentIndex(1);
                emit editor.eTaxType->activated(1);
                // With treatment 1 the amount 3000 is split into supply 2727 and tax 273, which
                // add back to 3000. The total drops to 3000 + 1010 = 4,010.
                QCOMPARE(CellText(editor.eItem, 0, ColPrice), QStringLiteral("2727"));
                QCOMPARE(CellText(editor.eItem, 0, ColTax), QStringLiteral("273"));
                QCOMPARE(editor.lblTotalPrice->text(), QStringLiteral("4,010"));
                // Back to treatment 0 before saving, so the stored figures are the ones with tax
                // added.
                editor.eTaxType->setCurrentIndex(0);
                emit editor.eTaxType->activated(0);
                editor.eRemark->setPlainText(QStringLiteral("납품분"));
                QTest::mouseClick(editor.btnSave, Qt::LeftButton);
                QVERIFY(!editor.isVisible());
            },
            &shown);
        // NewTaxBill runs the modal editor, and the WhenShown callback above does the whole edit
        // inside it.
        QVERIFY(NewTaxBill());
        QVERIFY(shown);
        QVERIFY(responder.Asked.isEmpty());

        // The newest bill is the one this test just saved.
        const int id = Value(QStringLiteral("select max(pkid) from taxbill")).toInt();
        QCOMPARE(BillValue(id, QStringLiteral("taxbillno")).toString(), month + QStringLiteral("-0008"));
        QCOMPARE(BillValue(id, QStringLiteral("pubtype")).toInt(), 0);
        // A direct bill stores item type -1 and pub type 0.
        QCOMPARE(BillValue(id, QStringLiteral("itemtype")).toInt(), -1);
        QCOMPARE(BillValue(id, QStringLiteral("paymenttype")).toInt(), 1);
        QCOMPARE(BillValue(id, QStringLiteral("rname")).toString(), QStringLiteral("직접상사"));
        QCOMPARE(BillValue(id, QStringLiteral("item0name")).toString(), QStringLiteral("볼펜||0.5mm"));
        QCOMPARE(BillValue(id, QStringLiteral("item0quantity")).toString(), QStringLiteral("3"));
        QCOMPARE(BillValue(id, QStringLiteral("item1price")).toString(), QStringLiteral("1010"));
        QCOMPARE(Currency::fromVariant(BillValue(id, QStringLiteral("supplyprice"))), C(4010));
        QCOMPARE(Currency::fromVariant(BillValue(id, QStringLiteral("totalprice"))), C(4411));
        QCOMPARE(BillValue(id, QStringLiteral("numberofblank")).toString(), QStringLiteral("6"));
        QCOMPARE(BillValue(id, QStringLiteral("remark")).toString(), QStringLiteral("납품분"));
    }

    // The proposed serial is one more than the highest in the issue month: March holds 0007 and
    // 0012, so 0013. February's 0040 plays no part, and April holds none, so 0001. A serial set by
    // hand stays while the date moves within March.
    void dateOfAnotherMonthProposesThatMonthsNumber()
    {
        TScriptedResponder responder;
        for (const QString &number : {QStringLiteral("2006-03-0007"), QStringLiteral("2006-03-0012"),
                                      QStringLiteral("2006-02-0040")}) {
            TTaxBill bill;
            bill.Published = number.left(7) + QStringLiteral("-10");
            bill.TaxBillNo = number;
            SaveTaxBill(bill);
        }
        TfrmTaxBillEditor editor;
        editor.InitNewTaxBill();
        editor.ePublished->setDate(QDate(2006, 3, 15));
        QCOMPARE(editor.eTaxBillNo0->text() + editor.eTaxBillNo1->text(), QStringLiteral("2006-03-0013"));
        // Within the month the number stays, also one changed by hand.
        editor.eTaxBillNo1->setText(QStringLiteral("0099"));
        editor.ePublished->setDate(QDate(2006, 3, 31));
        QCOMPARE(editor.eTaxBillNo0->text() + editor.eTaxBillNo1->text(), QStringLiteral("2006-03-0099"));
        editor.ePublished->setDate(QDate(2006, 4, 1));
        QCOMPARE(editor.eTaxBillNo0->text() + editor.eTaxBillNo1->text(), QStringLiteral("2006-04-0001"));
        QVERIFY(responder.Asked.isEmpty());
    }

    // A serial typed by the user stays while the issue date is typed again within its month, though the
    // keys of a date pass through other months ("20291" is January); a date of another month proposes that
    // month's number. Typed by keys, the bill is saved with the serial shown.
    void typedSerialStaysWithinTheMonth()
    {
        TScriptedResponder responder;
        // December holds 0008 and January 0004, so the proposals expected are 0009 and 0005.
        for (const QString &number : {QStringLiteral("2029-12-0008"), QStringLiteral("2029-01-0004")}) {
            TTaxBill bill;
            bill.Published = number.left(7) + QStringLiteral("-10");
            bill.TaxBillNo = number;
            SaveTaxBill(bill);
        }
        QStringList numbers;
        bool shown = false;
        WhenShown(
            this,
            [&](QDialog &dialog) {
                auto &editor = static_cast<TfrmTaxBillEditor &>(dialog);
                QVERIFY(QTest::qWaitForWindowActive(&editor, HangGuardMs));
                QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(editor.ePublished));
                const auto number = [&editor] {
                    return editor.eTaxBillNo0->text() + editor.eTaxBillNo1->text();
                };
                // The first date proposes 2029-12-0009. The serial then typed, 0020, survives
                // retyping the date as the 6th, and again as the 9th after a click on the day. A
                // January date then proposes 0005.
                PressKeys({"20291205", "{Tab}"});
                numbers << number();
                PressKeys({"0020", "{ShiftTab}", "20291206", "{Tab}"});
                numbers << number();
                // A click on the day just typed, and the day typed again.
                PressKeys({"{ShiftTab}", "20291207"});
                ClickDay(editor.ePublished);
                PressKeys({"09", "{Tab}"});
                numbers << number();
                PressKeys({"{ShiftTab}", "20290115", "{Tab}"});
                numbers << number();
                // Back in December, the serial 0021 typed after the date is what Ctrl+S saves.
                PressKeys({"{ShiftTab}", "20291211", "{Tab}", "0021", "{CtrlS}"});
                QVERIFY(!editor.isVisible());
            },
            &shown);
        QVERIFY(NewTaxBill());
        QVERIFY(shown);
        QCOMPARE(numbers, (QStringList{"2029-12-0009", "2029-12-0020", "2029-12-0020", "2029-01-0005"}));
        QCOMPARE(responder.AskedTexts(), QString());
        const int id = Value(QStringLiteral("select max(pkid) from taxbill")).toInt();
        QCOMPARE(BillValue(id, QStringLiteral("taxbillno")).toString(), QStringLiteral("2029-12-0021"));
        QCOMPARE(BillValue(id, QStringLiteral("published")).toString(), QStringLiteral("2029-12-11"));
    }

    // The period of the sales to choose from, typed by keys (also after a click into a date just typed):
    // the list shows the partner's sales of the period typed, read once each date is entered.
    void salePeriodTypedByKeys()
    {
        TScriptedResponder responder;
        TfrmTaxBillEditor editor;
        MakePartner(QStringLiteral("P700"), QStringLiteral("기간상사"), QStringLiteral("2029-11"));
        editor.InitNewTaxBill();
        editor.show();
        editor.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&editor, HangGuardMs));
        PickCustomer(editor, QStringLiteral("P700"));
        // Active again once the pick closed, as the window manager makes it.
        editor.activateWindow();
        QVERIFY(QTest::qWaitFor(
            [&editor] {
                return QApplication::focusWidget() && QApplication::focusWidget()->window() == &editor;
            },
            HangGuardMs));
        // Ctrl+Tab at most four times until the sales page shows, then Tab at most eight times
        // until the start date box has focus. The bounds turn a missing stop into a failed QVERIFY
        // instead of an endless loop.
        for (int tries = 0; tries < 4 && editor.PageControl1->currentIndex() != 2; ++tries)
            PressKeys({"{CtrlTab}"});
        for (int tries = 0; tries < 8 && !DateBoxFocused(editor.eSaleDate1); ++tries)
            PressKeys({"{Tab}"});
        QVERIFY(DateBoxFocused(editor.eSaleDate1));
        const QStringList ways = {"{TypedClick}", "{TypedClickDay}"};
        // For each listed way of typing, what the box took matches what DatesTakenEachWay gives
        // for that way.
        QCOMPARE(DateTypedEachWay(editor.eSaleDate1, ways), DatesTakenEachWay(ways));
        PressKeys({"20291101", "{Tab}"});
        QVERIFY(DateBoxFocused(editor.eSaleDate2));
        QCOMPARE(DateTypedEachWay(editor.eSaleDate2, ways), DatesTakenEachWay(ways));
        PressKeys({"20291130", "{Tab}"});
        QStringList listed;
        for (int row = 0; row < editor.eSaleList->count(); ++row)
            listed << editor.eSaleList->item(row)->text().left(12);
        QCOMPARE(listed, (QStringList{"(2029-11-02)", "(2029-11-05)", "(2029-11-09)"}));
        QCOMPARE(responder.AskedTexts(), QString());
        editor.reject();
    }

    // Picking the customer fills the registered name, number and business item from the partner.
    // Sales 0 and 2 are ticked with one line per sale, so the grid shows the 02 and 09 sales, with
    // supply 1000 + 3000 = 4,000 and total 4,400. Saving links exactly those two sales and stores
    // the month as the period and 100 + 300 = 400 as tax.
    void composeFromTickedSalesAndSaveLinksThose()
    {
        TScriptedResponder responder;
        TfrmTaxBillEditor editor;
        const TPartnerSales made = StartBillOfNewPartner(
            editor, QStringLiteral("P100"), QStringLiteral("가나상사"), QStringLiteral("2024-03"));
        QCOMPARE(editor.CustomerId(), made.Partner);
        QCOMPARE(editor.eCustomer->text(), QStringLiteral("가나상사"));
        QCOMPARE(editor.eRName->text(), QStringLiteral("가나상사(주)"));
        QCOMPARE(editor.eRORN->text(), QStringLiteral("123-45-67890"));
        QCOMPARE(editor.eRBusinessItem->text(), QStringLiteral("문구"));

        editor.PageControl1->setCurrentIndex(2);
        QCOMPARE(editor.eSaleList->count(), 3);
        // Each row reads as the date in brackets, the item, then supply and tax.
        QCOMPARE(editor.eSaleList->item(0)->text(), QStringLiteral("(2024-03-02)볼펜   1,000, 100"));
        QCOMPARE(Ticks(editor.eSaleList), (QStringList{"-", "-", "-"}));
        editor.eSaleList->item(0)->setCheckState(Qt::Checked);
        editor.eSaleList->item(2)->setCheckState(Qt::Checked);
        editor.eItemType->setCurrentIndex(TaxBillLinePerSale);
        emit editor.eItemType->activated(TaxBillLinePerSale);

        editor.PageControl1->setCurrentIndex(3);
        QCOMPARE(CellText(editor.eItem, 0, ColMonth), QStringLiteral("03"));
        QCOMPARE(CellText(editor.eItem, 0, ColDate), QStringLiteral("02"));
        QCOMPARE(CellText(editor.eItem, 1, ColDate), QStringLiteral("09"));
        QCOMPARE(CellText(editor.eItem, 1, ColPrice), QStringLiteral("3000"));
        QCOMPARE(CellText(editor.eItem, 2, ColName), QString());
        QCOMPARE(editor.lblSupplyPrice->text(), QStringLiteral("4,000"));
        QCOMPARE(editor.lblTotalPrice->text(), QStringLiteral("4,400"));
        // Moving through a composed bill's grid changes nothing.
        editor.eItem->setCurrentCell(0, ColQuantity);
        QTest::keyClick(editor.eItem, Qt::Key_Return);
        QCOMPARE(CellText(editor.eItem, 0, ColPrice), QStringLiteral("1000"));

        QTest::mouseClick(editor.btnSave, Qt::LeftButton);
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        const int id = editor.TaxBillId();
        QVERIFY(id > 0);
        QCOMPARE(LinkedSales(id), (QList<int>{made.Sales.at(0), made.Sales.at(2)}));
        QCOMPARE(BillValue(id, QStringLiteral("pubtype")).toInt(), 1);
        QCOMPARE(BillValue(id, QStringLiteral("itemtype")).toInt(), 1);
        QCOMPARE(BillValue(id, QStringLiteral("customerid")).toInt(), made.Partner);
        QCOMPARE(BillValue(id, QStringLiteral("saledate1")).toString(), QStringLiteral("2024-03-01"));
        QCOMPARE(BillValue(id, QStringLiteral("saledate2")).toString(), QStringLiteral("2024-03-31"));
        QCOMPARE(BillValue(id, QStringLiteral("taxtype2")).toInt(), 1);
        QCOMPARE(Currency::fromVariant(BillValue(id, QStringLiteral("tax"))), C(400));
        QVERIFY(responder.Asked.isEmpty());
    }

    // A stored bill linked to sales 0 and 1 shows them ticked. Page 3 rebuilds its lines from the
    // ticks, giving 1100 + 2200 = 3,300. A save that never opens the list keeps both links, and
    // unticking sale 1 before saving unlinks it, so BillOfSale gives 0.
    void storedComposedBillShowsItsTicks()
    {
        TScriptedResponder responder;
        const TPartnerSales made =
            MakePartner(QStringLiteral("P200"), QStringLiteral("다라상사"), QStringLiteral("2024-02"));
        const int id =
            StoreComposedBill(made, QStringLiteral("2024-02"), {made.Sales.at(0), made.Sales.at(1)});

        {
            TfrmTaxBillEditor editor;
            QVERIFY(editor.LoadTaxBill(id));
            QCOMPARE(editor.PubType(), int(TaxBillComposed));
            QCOMPARE(editor.eCustomer->text(), QStringLiteral("저장된상사"));
            editor.eItem->item(0, ColName)->setText(QStringLiteral("손으로 쓴 줄"));
            editor.PageControl1->setCurrentIndex(2);
            QCOMPARE(Ticks(editor.eSaleList), (QStringList{"v", "v", "-"}));
            // Page 3 recomposes from the ticked sales, over what was typed.
            editor.PageControl1->setCurrentIndex(3);
            QCOMPARE(CellText(editor.eItem, 0, ColName), QStringLiteral("볼펜  "));
            QCOMPARE(CellText(editor.eItem, 1, ColPrice), QStringLiteral("2000"));
            QCOMPARE(editor.lblTotalPrice->text(), QStringLiteral("3,300"));
        }
        {
            // Only the payment type changes, the list never opened: every link stays.
            TfrmTaxBillEditor editor;
            QVERIFY(editor.LoadTaxBill(id));
            editor.SetPaymentType(0);
            QVERIFY(editor.SaveTaxBill());
            QCOMPARE(BillValue(id, QStringLiteral("paymenttype")).toInt(), 0);
            QCOMPARE(LinkedSales(id), (QList<int>{made.Sales.at(0), made.Sales.at(1)}));
        }
        {
            // Fewer ticks free the sale left out.
            TfrmTaxBillEditor editor;
            QVERIFY(editor.LoadTaxBill(id));
            editor.PageControl1->setCurrentIndex(2);
            editor.eSaleList->item(1)->setCheckState(Qt::Unchecked);
            QVERIFY(editor.SaveTaxBill());
            QCOMPARE(LinkedSales(id), QList<int>{made.Sales.at(0)});
            QCOMPARE(BillOfSale(made.Sales.at(1)), 0);
        }
        QVERIFY(responder.Asked.isEmpty());
    }

    // A new bill proposes treatments 0 and 1. A last treatment refused against the first shows
    // TaxTypeRangeRefused and falls back to the first treatment's index: 0 when the first is 0, 2
    // when it is 2. The range 2 to 3 passes, and 2 to 4 is refused.
    void vatGroupRefused()
    {
        TScriptedResponder responder;
        TfrmTaxBillEditor editor;
        editor.InitNewTaxBill();
        QCOMPARE(editor.eTaxType1->currentIndex(), 0);
        QCOMPARE(editor.eTaxType2->currentIndex(), 1);
        editor.eTaxType2->setCurrentIndex(2);
        emit editor.eTaxType2->activated(2);
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked.front().text, TaxTypeRangeRefused);
        QCOMPARE(editor.eTaxType2->currentIndex(), 0);

        // The first treatment carries the last along; a range within a group passes.
        editor.eTaxType1->setCurrentIndex(2);
        emit editor.eTaxType1->activated(2);
        QCOMPARE(editor.eTaxType2->currentIndex(), 2);
        editor.eTaxType2->setCurrentIndex(3);
        emit editor.eTaxType2->activated(3);
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(editor.eTaxType2->currentIndex(), 3);
        editor.eTaxType2->setCurrentIndex(4);
        emit editor.eTaxType2->activated(4);
        QCOMPARE(responder.Asked.size(), 2);
        QCOMPARE(editor.eTaxType2->currentIndex(), 2);
    }

    // The trigger aborts any update of a sale's taxbillno, so linking the ticked sale fails during
    // the save. The error is shown once under the editor's caption. No bill row stays behind and
    // the editor keeps its ticks and text. Once the trigger is dropped, the same editor saves and
    // links sale 1.
    void refusedSaveKeepsEverythingTyped()
    {
        TScriptedResponder responder;
        TfrmTaxBillEditor editor;
        const TPartnerSales made = StartBillOfNewPartner(
            editor, QStringLiteral("P300"), QStringLiteral("마바상사"), QStringLiteral("2024-01"));
        const int before = BillCount();
        ExecQuery(QStringLiteral("create trigger refuse_links before update of taxbillno on sale "
                                 "begin select raise(abort, 'disk I/O error'); end"));
        editor.PageControl1->setCurrentIndex(2);
        editor.eSaleList->item(1)->setCheckState(Qt::Checked);
        editor.eRemark->setPlainText(QStringLiteral("비고"));
        QTest::mouseClick(editor.btnSave, Qt::LeftButton);

        QCOMPARE(responder.Asked.size(), 1);
        QVERIFY(responder.Asked.front().text.contains(QStringLiteral("disk I/O error")));
        QCOMPARE(responder.Asked.front().caption, QStringLiteral("세금계산서"));
        QVERIFY(editor.result() != QDialog::Accepted);
        QCOMPARE(editor.TaxBillId(), 0);
        QVERIFY(!editor.AnythingSaved());
        QCOMPARE(BillCount(), before);
        QCOMPARE(Ticks(editor.eSaleList), (QStringList{"-", "v", "-"}));
        QCOMPARE(editor.eRemark->toPlainText(), QStringLiteral("비고"));
        QCOMPARE(editor.eRName->text(), QStringLiteral("마바상사(주)"));

        ExecQuery(QStringLiteral("drop trigger refuse_links"));
        QVERIFY(editor.SaveTaxBill());
        QCOMPARE(LinkedSales(editor.TaxBillId()), QList<int>{made.Sales.at(1)});
    }

    // A figure typed into a cell of a direct bill that is no number, or a quantity × unit price beyond the
    // limit, is refused with the parser's message: the cell keeps the text, its editor and the focus, and
    // nothing is computed from it.
    void refusedCellKeepsTheTypedText_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        const QString noNumber = QStringLiteral("숫자를 정확하게 입력하십시오.\n(예: 1,234,567.5)");
        // "1e5" is refused as no number. A quantity and a unit price of 1,000,000 each make 10^12,
        // past the 99,999,999,999 limit. "12,34" has a comma out of place, and a tax of
        // 100,000,000,000 is past the same limit.
        QTest::newRow("quantity, exponent") << int(ColQuantity) << "1e5" << noNumber;
        QTest::newRow("unit price, product beyond the limit")
            << int(ColUnitPrice) << "1,000,000"
            << QStringLiteral("금액(수량×단가)의 한도(99,999,999,999)를 넘었습니다.");
        QTest::newRow("supply, comma out of place") << int(ColPrice) << "12,34" << noNumber;
        QTest::newRow("tax, beyond the limit")
            << int(ColTax) << "100000000000"
            << QStringLiteral("입력한 값의 한도(99,999,999,999)를 넘었습니다.");
    }

    void refusedCellKeepsTheTypedText()
    {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        TScriptedResponder responder;
        TfrmTaxBillEditor editor;
        editor.show();
        QVERIFY(QTest::qWaitForWindowActive(&editor, HangGuardMs));
        Control<QRadioButton>(editor, QStringLiteral("ePubType0"))->click();
        editor.PageControl1->setCurrentIndex(3);
        QTableWidget *grid = editor.eItem;
        const auto typeKeys = [grid](int cellColumn, const QString &text) {
            grid->setCurrentCell(1, cellColumn);
            grid->setFocus();
            for (const QChar c : text)
                QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        };
        // The quantity goes in first on row 1, so the product case has its other factor: 1,000,000
        // for the unit-price row and 3 for the others.
        typeKeys(ColQuantity, column == ColUnitPrice ? QStringLiteral("1,000,000") : QStringLiteral("3"));
        QCOMPARE(responder.Asked.size(), 0);
        typeKeys(column, typed);
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked.front().text, message);
        QCOMPARE(responder.Asked.front().caption, QStringLiteral("세금계산서"));
        QCOMPARE(grid->currentRow(), 1);
        QCOMPARE(grid->currentColumn(), column);
        QTRY_VERIFY_WITH_TIMEOUT(OpenCellEditor(grid), HangGuardMs);
        QCOMPARE(OpenCellEditor(grid)->text(), typed);
        QCOMPARE(QApplication::focusWidget(), OpenCellEditor(grid));
        QCOMPARE(CellText(grid, 1, column), typed);
        // Supply stays empty, which shows nothing was computed from the refused figure.
        if (column != ColPrice)
            QCOMPARE(CellText(grid, 1, ColPrice), QString());

        // Typed again, the figure is taken and the line computed.
        for (const QChar c : QStringLiteral("100"))
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(responder.Asked.size(), 1);
        // Enter moves one column right, and from tax it wraps to the month of the next row.
        QCOMPARE(grid->currentColumn(), column == ColTax ? int(ColMonth) : column + 1);
        if (column == ColUnitPrice)
            QCOMPARE(CellText(grid, 1, ColPrice), QStringLiteral("100000000"));
    }

    // Save and New links sales 0 and 1 and clears the editor to a new bill, with no id, page 0, no
    // customer, no name and an empty list. The same partner then offers only the sale not linked
    // yet, and Select All ticks it for the second bill.
    void saveAndNewTakesNoSalesAlong()
    {
        TScriptedResponder responder;
        TfrmTaxBillEditor editor;
        const TPartnerSales made = StartBillOfNewPartner(
            editor, QStringLiteral("P400"), QStringLiteral("사아상사"), QStringLiteral("2023-11"));
        editor.PageControl1->setCurrentIndex(2);
        editor.eSaleList->item(0)->setCheckState(Qt::Checked);
        editor.eSaleList->item(1)->setCheckState(Qt::Checked);
        QTest::mouseClick(editor.btnSaveNew, Qt::LeftButton);
        const int first = Value(QStringLiteral("select max(pkid) from taxbill")).toInt();
        QCOMPARE(LinkedSales(first), (QList<int>{made.Sales.at(0), made.Sales.at(1)}));
        QCOMPARE(editor.TaxBillId(), 0);
        QCOMPARE(editor.PageControl1->currentIndex(), 0);
        QCOMPARE(editor.eSaleList->count(), 0);
        QCOMPARE(editor.CustomerId(), 0);
        QCOMPARE(editor.eRName->text(), QString());

        // The next bill, of the same partner, is offered only the sale left.
        SetPeriod(editor, QStringLiteral("2023-11"));
        PickCustomer(editor, QStringLiteral("P400"));
        editor.PageControl1->setCurrentIndex(2);
        QCOMPARE(editor.eSaleList->count(), 1);
        emit editor.lblSelectAll->clicked();
        QVERIFY(editor.SaveTaxBill());
        QCOMPARE(LinkedSales(first), (QList<int>{made.Sales.at(0), made.Sales.at(1)}));
        QCOMPARE(LinkedSales(editor.TaxBillId()), QList<int>{made.Sales.at(2)});
        QVERIFY(responder.Asked.isEmpty());
    }

    // A bill written by hand, filled, saved and closed by keys alone: Tab leads out of the line grid to the
    // remark, Ctrl+Tab from page to page past the hidden one, Ctrl+S saves and closes.
    void directBillByKeys()
    {
        TScriptedResponder responder;
        const QString month = QDate::currentDate().toString(QStringLiteral("yyyy-MM"));
        const int before = BillCount();
        bool shown = false;
        QList<int> pages;
        WhenShown(
            this,
            [&](QDialog &dialog) {
                auto &editor = static_cast<TfrmTaxBillEditor &>(dialog);
                QVERIFY(QTest::qWaitForWindowActive(&editor, HangGuardMs));
                // The serial, then "직접 입력하여 작성" and "해당 금액을 영수" by the space bar.
                PressKeys({"{Tab}", "0042", "{Tab}", " ", "{Tab}", " ", "{CtrlTab}"});
                pages << editor.PageControl1->currentIndex();
                PressKeys({"{Tab}", "111-22-33333", "{Tab}", "직접상사", "{CtrlTab}"});
                // From page 1, Ctrl+Tab skips the hidden sales page and lands on page 3 with focus
                // in the tax treatment combo.
                pages << editor.PageControl1->currentIndex();
                QCOMPARE(QApplication::focusWidget(), editor.eTaxType);
                // Month 12, date 03, name, quantity 3 and unit price 1000, each ended by Enter,
                // give 3000 + 300 = 3,300. Tab then leaves the grid for the remark.
                PressKeys({"{Tab}", "12", "{Enter}", "03", "{Enter}", "볼펜", "{Enter}", "3", "{Enter}",
                           "1000", "{Enter}", "{Tab}"});
                QCOMPARE(QApplication::focusWidget(), editor.eRemark);
                QCOMPARE(editor.lblTotalPrice->text(), QStringLiteral("3,300"));
                PressKeys({"비고입니다", "{CtrlS}"});
                QVERIFY(!editor.isVisible());
            },
            &shown);
        QVERIFY(NewTaxBill());
        QVERIFY(shown);
        QCOMPARE(pages, (QList<int>{1, 3}));
        QCOMPARE(responder.AskedTexts(), QString());
        QCOMPARE(BillCount(), before + 1);

        const int id = Value(QStringLiteral("select max(pkid) from taxbill")).toInt();
        const QList<QPair<QString, QVariant>> stored = {
            {"taxbillno", month + QStringLiteral("-0042")},
            {"pubtype", 0},
            {"paymenttype", 0},
            {"rorn", QStringLiteral("111-22-33333")},
            {"rname", QStringLiteral("직접상사")},
            {"item0month", QStringLiteral("12")},
            {"item0date", QStringLiteral("03")},
            {"item0name", QStringLiteral("볼펜")},
            {"item0quantity", QStringLiteral("3")},
            {"item0unitprice", QStringLiteral("1000")},
            {"item0price", QStringLiteral("3000")},
            {"item0tax", QStringLiteral("300")},
            {"remark", QStringLiteral("비고입니다")},
        };
        // Each expected value is compared as text, so the integer 0 matches a stored "0".
        for (const auto &[column, value] : stored)
            QCOMPARE(BillValue(id, column).toString(), value.toString());
        QCOMPARE(Currency::fromVariant(BillValue(id, QStringLiteral("totalprice"))), C(3300));
    }

    // In the line grid, with its cell editor open or not, the keys do what they do in every other field:
    // Shift+Tab goes back to the field before it, Ctrl+Tab and Ctrl+PgDn/PgUp change the page (never to the
    // hidden sales page) keeping what was typed.
    void lineGridKeysLeadOut()
    {
        // With a direct bill, Ctrl+Tab visits 1, 3, 0, 1 and never page 2, and Ctrl+PgDn from page
        // 1 also goes to 3. Shift+Tab leaves the grid for the tax treatment combo, keeping the
        // month 7 typed. Ctrl+Tab from an open cell wraps to page 0 keeping 09, and Ctrl+PgUp from
        // page 0 goes back to 3. A composed bill stops at 1, 2, 3 and then 0.
        TScriptedResponder responder;
        TfrmTaxBillEditor editor;
        editor.InitNewTaxBill();
        editor.show();
        QVERIFY(QTest::qWaitForWindowActive(&editor, HangGuardMs));
        editor.ePublished->setFocus();
        PressKeys({"{Tab}", "{Tab}", " "});
        QCOMPARE(editor.PubType(), int(TaxBillDirect));
        QList<int> pages;
        for (int i = 0; i < 4; ++i) {
            PressKeys({"{CtrlTab}"});
            pages << editor.PageControl1->currentIndex();
        }
        QCOMPARE(pages, (QList<int>{1, 3, 0, 1}));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(editor.PageControl1->currentIndex(), 3);

        PressKeys({"{Tab}", "7", "{ShiftTab}"});
        QCOMPARE(QApplication::focusWidget(), editor.eTaxType);
        QCOMPARE(CellText(editor.eItem, 0, ColMonth), QStringLiteral("7"));
        PressKeys({"{Tab}", "{Enter}", "09", "{CtrlTab}"});
        QCOMPARE(editor.PageControl1->currentIndex(), 0);
        QCOMPARE(CellText(editor.eItem, 0, ColDate), QStringLiteral("09"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp, Qt::ControlModifier);
        QCOMPARE(editor.PageControl1->currentIndex(), 3);
        QCOMPARE(responder.AskedTexts(), QString());

        // Written from sales, the sales page is one of the stops.
        editor.InitNewTaxBill();
        editor.PageControl1->setCurrentIndex(0);
        editor.ePublished->setFocus();
        pages.clear();
        for (int i = 0; i < 4; ++i) {
            PressKeys({"{CtrlTab}"});
            pages << editor.PageControl1->currentIndex();
        }
        QCOMPARE(pages, (QList<int>{1, 2, 3, 0}));
        QTest::mouseClick(editor.btnCancel, Qt::LeftButton);
        QVERIFY(!editor.isVisible());
        QCOMPARE(responder.AskedTexts(), QString());
    }

    // A bill holding changes asks before it is closed by Esc, the close box or Alt+F4: Cancel keeps it open
    // with what was typed, No closes without saving, Yes saves; one without changes closes at once.
    void closingAskedWhenChanged_data()
    {
        QTest::addColumn<QString>("closeBy");
        QTest::newRow("close event (Alt+F4)") << "close";
        QTest::newRow("Esc in the cell editor") << "esc";
    }

    // An unchanged bill closes without a question. With changes, Cancel keeps it open with "연필"
    // still in the cell, and a second close answered No closes it without a bill. Yes saves one
    // bill, with the name still in the open cell editor stored as item0name and pub type 0.
    void closingAskedWhenChanged()
    {
        QFETCH(QString, closeBy);
        const QString question = QStringLiteral("변경된 내용을 저장하시겠습니까?");
        const int before = BillCount();
        const auto open = [](TfrmTaxBillEditor &editor) {
            editor.InitNewTaxBill();
            editor.PageControl1->setCurrentIndex(0);
            editor.show();
            QVERIFY(QTest::qWaitForWindowActive(&editor, HangGuardMs));
            editor.ePublished->setFocus();
        };
        const auto fill = [] {
            // Direct, to the lines page, a name typed into the first line's cell editor, left open.
            PressKeys(
                {"{Tab}", "{Tab}", " ", "{CtrlTab}", "{CtrlTab}", "{Tab}", "{Enter}", "{Enter}", "연필"});
        };
        const auto closeIt = [&closeBy](TfrmTaxBillEditor &editor) {
            if (closeBy == QLatin1String("close"))
                editor.close();
            else
                PressKeys({"{Esc}"});
        };
        {
            TScriptedResponder responder;
            TfrmTaxBillEditor editor;
            open(editor);
            if (closeBy == QLatin1String("close"))
                editor.close();
            else
                PressKeys({"{Esc}"});
            QVERIFY(!editor.isVisible());
            QCOMPARE(responder.AskedTexts(), QString());
        }
        {
            TScriptedResponder responder;
            responder.Queue(TDialogs::Cancel);
            responder.Queue(TDialogs::No);
            TfrmTaxBillEditor editor;
            open(editor);
            fill();
            closeIt(editor);
            QCOMPARE(responder.AskedTexts(), question);
            QCOMPARE(responder.Asked.front().caption, QStringLiteral("세금계산서"));
            QVERIFY(editor.isVisible());
            QCOMPARE(CellText(editor.eItem, 0, ColName), QStringLiteral("연필"));
            // Focus goes back to the grid before the second close, so Esc reaches the cell editor
            // again.
            editor.eItem->setFocus();
            closeIt(editor);
            QCOMPARE(responder.Asked.size(), 2);
            QVERIFY(!editor.isVisible());
            QCOMPARE(BillCount(), before);
        }
        {
            TScriptedResponder responder;
            responder.Queue(TDialogs::Yes);
            TfrmTaxBillEditor editor;
            open(editor);
            fill();
            closeIt(editor);
            QCOMPARE(responder.AskedTexts(), question);
            QVERIFY(!editor.isVisible());
            QCOMPARE(BillCount(), before + 1);
            QCOMPARE(BillValue(editor.TaxBillId(), QStringLiteral("item0name")).toString(),
                     QStringLiteral("연필"));
            QCOMPARE(BillValue(editor.TaxBillId(), QStringLiteral("pubtype")).toInt(), 0);
        }
    }

    // A figure of sixteen digits typed into any figure cell of a bill written by hand is refused however the
    // cell is left (Tab, Shift+Tab, Ctrl+S, the close question's Yes), the cell stays open with it, and
    // nothing is saved.
    void figureBeyondTheLimitRefused_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("leave");
        // Four figure columns times four ways of leaving give 16 rows.
        for (const int column : {int(ColQuantity), int(ColUnitPrice), int(ColPrice), int(ColTax)}) {
            for (const char *leave : {"{Tab}", "{ShiftTab}", "{CtrlS}", "{Esc}"})
                QTest::addRow("column %d, %s", column, leave) << column << QString::fromLatin1(leave);
        }
    }

    void figureBeyondTheLimitRefused()
    {
        QFETCH(int, column);
        QFETCH(QString, leave);
        const int before = BillCount();
        TScriptedResponder responder;
        // Esc raises the close question, and Yes is queued so the refused figure meets the save
        // path there too.
        if (leave == QLatin1String("{Esc}"))
            responder.Queue(TDialogs::Yes);
        TfrmTaxBillEditor editor;
        editor.InitNewTaxBill();
        editor.PageControl1->setCurrentIndex(0);
        editor.show();
        QVERIFY(QTest::qWaitForWindowActive(&editor, HangGuardMs));
        editor.ePublished->setFocus();
        // Direct bill, lines page, then Tab into the grid. Enter is pressed as many times as the
        // column's index to reach the figure cell.
        PressKeys({"{Tab}", "{Tab}", " ", "{CtrlTab}", "{CtrlTab}", "{Tab}"});
        for (int i = 0; i < column; ++i)
            PressKeys({"{Enter}"});
        // Sixteen digits make 1,234,567,890,123,456, far past 99,999,999,999.
        const QString typed = QStringLiteral("1234567890123456");
        PressKeys({typed, leave});
        // At least one message, since Esc adds the close question before the refusal.
        QVERIFY(responder.Asked.size() >= 1);
        QVERIFY2(responder.AskedTexts().contains(QStringLiteral("한도")), qPrintable(responder.AskedTexts()));
        QVERIFY(editor.isVisible());
        QCOMPARE(editor.eItem->currentIndex().column(), column);
        QVERIFY(editor.eItem->isAncestorOf(QApplication::focusWidget()));
        auto *cellEditor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(cellEditor);
        QCOMPARE(cellEditor->text(), typed);
        QCOMPARE(BillCount(), before);
        // Cancel after the refusal still closes, and the count shows nothing was saved on the way
        // out.
        QTest::mouseClick(editor.btnCancel, Qt::LeftButton);
        QVERIFY(!editor.isVisible());
        QCOMPARE(BillCount(), before);
    }

    // The remark keeps 45 of 50 identical Hangul characters, which at two bytes each is the ninety
    // bytes the test name gives.
    void remarkTakesNinetyBytes()
    {
        TfrmTaxBillEditor editor;
        editor.InitNewTaxBill();
        editor.eRemark->setPlainText(QString(50, QChar(0xD55C)));
        QCOMPARE(editor.eRemark->toPlainText().size(), 45);
    }
};

QB_TEST_MAIN(TestTaxBillEditor)
#include "tst_taxbilleditor.moc"
