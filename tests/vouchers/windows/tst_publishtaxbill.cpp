/*
 * Drives the tax bill list window end to end: fixtures store bills dated around the current month,
 * Open runs the window through its opener and waits for the first idle refresh, and each test then
 * checks what the list shows and what its commands do. The helpers read a column's texts in model
 * row order and click header sections by caption, so checks follow the form's own field mapping
 * rather than visual positions. SetUp and TearDown reset the shared rights globals and the saved
 * layout file, and TearDown closes every window still shown so no test sees another's state.
 */
#include "CompanyTestCase.h"
#include "DialogDriver.h"
#include "TaxBillFixtures.h"
#include "TestSupport.h"
#include "TestWindows.h"
#include "base/IniFile.h"
#include "data/Dbacc.h"
#include "services/Common.h"
#include "services/FunctionOpeners.h"
#include "services/Options.h"
#include "services/Permission.h"
#include "vouchers/services/TaxBills.h"
#include "vouchers/services/VouchersOpeners.h"
#include "vouchers/windows/PublishTaxBill.h"
#include "vouchers/windows/PublishTaxBillCondition.h"
#include "windows/DatePicker.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

using namespace Fixture;

namespace {

// All dates are relative to the day the tests run, so the month under test is always the current
// one.
const QDate Today = QDate::currentDate();
const QDate MonthStart(Today.year(), Today.month(), 1);
// One month after the first, minus a day, is the month's last day, whether it has 28, 29, 30 or 31
// days.
const QDate MonthEnd = MonthStart.addMonths(1).addDays(-1);

// A number of the month `offset` months from the current one.
QString Number(int serial, int offset = 0)
{
    // The month prefix comes first and the serial is zero-padded to four digits, so Number(3) ends
    // in "-0003" and a previous month's Number(9, -1) sorts below every number of this month.
    return MonthStart.addMonths(offset).toString(QStringLiteral("yyyy-MM-")) +
           QStringLiteral("%1").arg(serial, 4, 10, QLatin1Char('0'));
}

// Returns the id StoreTaxBill gives back, which later tests use to link sales or delete the row
// behind the list's back.
int StoreBill(const QString &number, const QDate &published, int customerId = 0, double supply = 1000)
{
    return StoreTaxBill(number, DateToYmd(published), customerId, supply);
}

// The list as the user sees it: the texts of the field's column, top to bottom.
QStringList Column(const TfrmPublishTaxBill *form, const QString &field = QStringLiteral("taxbillno"))
{
    // Displayed texts are read, so formatting such as thousands separators shows in the result; a
    // field with no column yields an empty list.
    QStringList texts;
    // Columns are matched by field name, not position, so a moved or reordered column is still
    // found.
    for (int column = 0; column < form->Data->columnCount(); ++column) {
        if (form->Data->Field(column) != field)
            continue;
        // Rows come in model order, which reflects the form's sort because the tests below see
        // sorted orders through this helper.
        for (int row = 0; row < form->Data->rowCount(); ++row)
            texts << form->Data->index(row, column).data().toString();
    }
    return texts;
}

void ClickHeader(TfrmPublishTaxBill *form, const QString &caption, Qt::MouseButton button = Qt::LeftButton)
{
    // The section is looked up by caption in the model but clicked through the header's viewport
    // position, so a moved or scrolled section is still hit in its middle.
    QHeaderView *header = form->DataView->horizontalHeader();
    for (int section = 0; section < header->count(); ++section) {
        if (form->Data->headerData(section, Qt::Horizontal).toString() != caption)
            continue;
        const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                        header->height() / 2);
        // A real mouse click is needed because the form reacts to header clicks and tells the left
        // button from the right.
        QTest::mouseClick(header->viewport(), button, Qt::NoModifier, at);
        return;
    }
    // Reaching here means no header caption matched the one asked for.
    QFAIL(qPrintable(QStringLiteral("no column ") + caption));
}

void Focus(TfrmPublishTaxBill *form, const QString &number)
{
    // The row is found through the bill number column; a number not in the list fails the check.
    const int row = int(Column(form).indexOf(number));
    QVERIFY(row >= 0);
    // Column 0 is enough because the commands act on the current row, not the current cell.
    form->DataView->setCurrentIndex(form->Data->index(row, 0));
}

void Close(TfrmPublishTaxBill *form)
{
    // The guarded pointer turns null once the form is deleted, which is how the check below sees
    // the close actually destroyed it.
    QPointer<TfrmPublishTaxBill> gone = form;
    form->close();
    // Deferred deletes are flushed here, since otherwise a deleteLater would still be pending and
    // the pointer still set.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!gone);
}

} // namespace

class TestPublishTaxBill : public TCompanyTestCase
{
    Q_OBJECT

    TfrmPublishTaxBill *Open()
    {
        // A false return means the function could not be opened at all; a true one still need not
        // mean a window was shown, as the refused-right test proves.
        if (!OpenFunction(100103))
            return nullptr;
        TfrmPublishTaxBill *form = ShownWindow<TfrmPublishTaxBill>();
        // The first refresh runs once the program is idle.
        QApplication::processEvents();
        return form;
    }

    void SetUp() override
    {
        // Removing the saved layout file keeps a column order or width saved by one test from
        // reaching the next.
        QFile::remove(CustomIniFile());
        // Tests that check rights set this to 1 along with a permission list; 0 with an empty list
        // lets every function open.
        SecureMode = 0;
        PermissionList.clear();
    }

    void TearDown() override
    {
        // Each Close deletes its form, so the loop ends once no such window is shown.
        while (TfrmPublishTaxBill *form = ShownWindow<TfrmPublishTaxBill>())
            Close(form);
        SecureMode = 0;
        PermissionList.clear();
    }

private slots:
    void initTestCase()
    {
        // The openers must be registered before any OpenFunction call can find this window.
        RegisterVouchersOpeners();
        // With no fraction digits the expected amount texts below read "1,000" and "110" rather
        // than decimals.
        AmountFPDigit = 0;
    }

    void opensOnTheCurrentMonthHighestNumberFirst()
    {
        // Three bills fall inside the month, including its first and last days; the day before and
        // the day after must not show.
        StoreBill(Number(1), MonthStart);
        StoreBill(Number(3), MonthStart.addDays(1));
        StoreBill(Number(2), MonthEnd);
        StoreBill(Number(9, -1), MonthStart.addDays(-1));
        StoreBill(Number(1, 1), MonthEnd.addDays(1));

        TfrmPublishTaxBill *form = Open();
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), QStringLiteral("세금계산서 관리"));
        // The highest number comes first although Number(2) is dated last, so the opening order
        // follows the number, not the date.
        QCOMPARE(Column(form), (QStringList{Number(3), Number(2), Number(1)}));
        QCOMPARE(form->lblDate->text(),
                 QStringLiteral("%1  부터  %2  까지").arg(DateToYmd(MonthStart), DateToYmd(MonthEnd)));
        QCOMPARE(form->lblBusiPart->text(), QStringLiteral("(전체업체)"));
        QHeaderView *header = form->DataView->horizontalHeader();
        QCOMPARE(form->Data->headerData(header->sortIndicatorSection(), Qt::Horizontal).toString(),
                 QStringLiteral("일련번호"));
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
        QVERIFY(form->actEdit->isEnabled() && form->actDelete->isEnabled() && form->actPrint->isEnabled());
        QCOMPARE(Column(form, QStringLiteral("supplyprice")).value(0), QStringLiteral("1,000"));

        // Separators are skipped; every other toolbar action is expected to be shown by a
        // QToolButton whose text is compared.
        QStringList buttons;
        for (QAction *action : form->ToolBar1->actions()) {
            if (!action->isSeparator())
                buttons << qobject_cast<QToolButton *>(form->ToolBar1->widgetForAction(action))->text();
        }
        QCOMPARE(buttons,
                 (QStringList{"검색조건입력", "새로고침", "새로 발행", "수정", "삭제", "세금계산서 인쇄"}));
    }

    void aRefusedRightOpensNothing()
    {
        // The responder records every message the code asks instead of showing it, so Asked counts
        // them.
        TScriptedResponder responder;
        SecureMode = 1;
        // Both the admin right and the function's own right are denied, so nothing grants access.
        PermissionList = {QStringLiteral("ADMIN=N"), QStringLiteral("100103=N")};
        // OpenFunction still reports success here, so the refusal is seen only in the one recorded
        // message and the missing window.
        QVERIFY(OpenFunction(100103));
        QCOMPARE(responder.Asked.size(), 1);
        QVERIFY(responder.Asked.first().text.contains(QStringLiteral("권한")));
        QVERIFY(!ShownWindow<TfrmPublishTaxBill>());
    }

    void theHeaderSortsAndTurnsOver()
    {
        // Amounts 500, 100, 500, 500 on days 2, 4, 1, 1 make three ties on amount, two of them
        // also tied on date.
        StoreBill(Number(1), MonthStart.addDays(2), 0, 500);
        StoreBill(Number(2), MonthStart.addDays(4), 0, 100);
        StoreBill(Number(4), MonthStart.addDays(1), 0, 500);
        StoreBill(Number(3), MonthStart.addDays(1), 0, 500);
        TfrmPublishTaxBill *form = Open();
        QVERIFY(form);

        // Equal amounts follow the issue date, then the number.
        ClickHeader(form, QStringLiteral("공급가액"));
        // Ascending: 100 first, then the 500s by date (day 1 before day 2) and, at equal dates, by
        // number, giving 2, 3, 4, 1.
        QCOMPARE(Column(form), (QStringList{Number(2), Number(3), Number(4), Number(1)}));
        QCOMPARE(form->SortField, QStringLiteral("supplyprice"));
        QVERIFY(form->SortAscending);
        ClickHeader(form, QStringLiteral("공급가액"));
        // A second click on the same caption reverses every key, including the tie breakers,
        // giving 1, 4, 3, 2.
        QCOMPARE(Column(form), (QStringList{Number(1), Number(4), Number(3), Number(2)}));
        QVERIFY(!form->SortAscending);
        QCOMPARE(form->DataView->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
        // The right button leaves the order alone.
        ClickHeader(form, QStringLiteral("발행일"), Qt::RightButton);
        QCOMPARE(Column(form), (QStringList{Number(1), Number(4), Number(3), Number(2)}));
        ClickHeader(form, QStringLiteral("발행일"));
        // A new column starts ascending: day 1 (numbers 3 and 4), day 2 (1), day 4 (2).
        QCOMPARE(Column(form), (QStringList{Number(3), Number(4), Number(1), Number(2)}));
        // A refresh keeps the order chosen.
        form->actRefreshExecute();
        QCOMPARE(Column(form), (QStringList{Number(3), Number(4), Number(1), Number(2)}));
    }

    void theFilterNarrowsToAPartnerAndPeriod()
    {
        // The third argument makes the second partner a supplier, which the partner pick must
        // leave out.
        const int customer = AddPartner(QStringLiteral("C001"), QStringLiteral("가나상사"));
        const int supplier =
            AddPartner(QStringLiteral("S001"), QStringLiteral("다라상사"), QStringLiteral("매입처"));
        StoreBill(Number(1), MonthStart, customer);
        StoreBill(Number(2), MonthStart, supplier);
        // This bill is dated the day before the month starts, so it only shows once the period
        // reaches back into the previous month.
        StoreBill(Number(7, -1), MonthStart.addDays(-1), customer);
        TfrmPublishTaxBill *form = Open();
        QVERIFY(form);
        QCOMPARE(form->Data->rowCount(), 2);

        // Escape cancels: nothing changes.
        bool shown = false;
        // The handler runs when the condition dialog is shown; the shown flag proves it ran at
        // all.
        WhenShown(
            this,
            [form](QDialog &dialog) {
                auto &condition = static_cast<TfrmPublishTaxbillCondition &>(dialog);
                QCOMPARE(condition.windowTitle(), form->windowTitle());
                QCOMPARE(condition.eDateFrom->date(), MonthStart);
                QCOMPARE(condition.eDateTo->date(), MonthEnd);
                condition.eDateFrom->setDate(MonthStart.addMonths(-3));
                // The date was changed before Escape, so the unchanged DateFrom and row count
                // below prove a cancel discards edits.
                QTest::keyClick(condition.eBusiPart, Qt::Key_Escape);
                QVERIFY(!condition.isVisible());
            },
            &shown);
        form->actChangeConditionExecute();
        QVERIFY(shown);
        QCOMPARE(form->DateFrom, MonthStart);
        QCOMPARE(form->Data->rowCount(), 2);

        // A picked partner and a longer period; the pick offers no supplier.
        int offered = -1;
        // A second handler is registered inside the first so that it catches the pick dialog F12
        // opens while the condition dialog is up.
        WhenShown(this, [this, &offered](QDialog &dialog) {
            auto &condition = static_cast<TfrmPublishTaxbillCondition &>(dialog);
            condition.eDateFrom->setDate(MonthStart.addMonths(-1));
            WhenShown(this, [&offered](QDialog &pick) {
                offered = Control<QTableView>(pick, QStringLiteral("DataView"))->model()->rowCount();
                PickRow(pick);
            });
            // Focus goes to the partner field first because F12 acts on the focused field.
            condition.eBusiPart->setFocus();
            QTest::keyClick(condition.eBusiPart, Qt::Key_F12);
            QCOMPARE(condition.eBusiPart->text(), QStringLiteral("가나상사"));
            QTest::mouseClick(condition.btnOk, Qt::LeftButton);
        });
        form->actChangeConditionExecute();
        // One offered row means the pick listed only the customer, not the supplier.
        QCOMPARE(offered, 1);
        QCOMPARE(form->BusiPart.PKId, customer);
        QCOMPARE(form->lblBusiPart->text(), QStringLiteral("가나상사"));
        QCOMPARE(form->lblDate->text(), QStringLiteral("%1  부터  %2  까지")
                                            .arg(DateToYmd(MonthStart.addMonths(-1)), DateToYmd(MonthEnd)));
        // The current month's number sorts above the previous month's under the default descending
        // order.
        QCOMPARE(Column(form), (QStringList{Number(1), Number(7, -1)}));

        // The dialog shows the partner again; typing over it means every partner.
        WhenShown(this, [](QDialog &dialog) {
            auto &condition = static_cast<TfrmPublishTaxbillCondition &>(dialog);
            QCOMPARE(condition.eBusiPart->text(), QStringLiteral("가나상사"));
            // Typing over the picked name drops its id to 0, which the form takes as every
            // partner.
            QTest::keyClicks(condition.eBusiPart, QStringLiteral("x"));
            QCOMPARE(condition.BusiPart.PKId, 0);
            QTest::mouseClick(condition.btnOk, Qt::LeftButton);
        });
        form->actChangeConditionExecute();
        QCOMPARE(form->lblBusiPart->text(), QStringLiteral("(전체업체)"));
        // The previous month's bill still shows, so the dialog reopened with the period chosen
        // last time.
        QCOMPARE(Column(form), (QStringList{Number(2), Number(1), Number(7, -1)}));
    }

    void deleteAsksFreesTheSaleAndRemovesTheRow()
    {
        const int kept = StoreBill(Number(1), MonthStart);
        const int doomed = StoreBill(Number(2), MonthStart);
        // SqlWithId fills the :id: placeholder, tying sale 501 to the bill about to be deleted and
        // sale 502 to the one kept.
        ExecQuery(
            SqlWithId(QStringLiteral("insert into sale (transactid, taxbillno) values (501, :id:)"), doomed));
        ExecQuery(
            SqlWithId(QStringLiteral("insert into sale (transactid, taxbillno) values (502, :id:)"), kept));
        TfrmPublishTaxBill *form = Open();
        QVERIFY(form);
        Focus(form, Number(2));

        TScriptedResponder responder;
        // Answering No must leave the row and the sale's link untouched.
        responder.Queue(TDialogs::No);
        form->actDeleteExecute();
        QCOMPARE(responder.Asked.size(), 1);
        const TDialogRequest &asked = responder.Asked.first();
        QCOMPARE(asked.text, QStringLiteral("정말 삭제하시겠습니까?"));
        QCOMPARE(asked.caption, QStringLiteral("세금계산서 관리"));
        QCOMPARE(asked.icon, TDialogs::Warning);
        QCOMPARE(asked.buttons, TDialogs::Buttons(TDialogs::Yes | TDialogs::No));
        QCOMPARE(form->Data->rowCount(), 2);
        QCOMPARE(Value(QStringLiteral("select taxbillno from sale where transactid = 501")).toInt(), doomed);

        responder.Queue(TDialogs::Yes);
        form->actDeleteExecute();
        QCOMPARE(Column(form), QStringList{Number(1)});
        // Deleting the bill sets its sale's link back to 0 instead of removing the sale; the other
        // sale keeps its link.
        QCOMPARE(Value(QStringLiteral("select taxbillno from sale where transactid = 501")).toInt(), 0);
        QCOMPARE(Value(QStringLiteral("select taxbillno from sale where transactid = 502")).toInt(), kept);
        QCOMPARE(Value(QStringLiteral("select count(*) from taxbill")).toInt(), 1);

        // A delete the database refuses is reported and leaves the bill and its sale as they were.
        ExecQuery(QStringLiteral("alter table sale rename to sale_gone"));
        Focus(form, Number(1));
        responder.Queue(TDialogs::Yes);
        form->actDeleteExecute();
        // The table is restored before the checks so the queries below can read it.
        ExecQuery(QStringLiteral("alter table sale_gone rename to sale"));
        // Four messages: No, Yes, then this delete's confirmation followed by the error report.
        QCOMPARE(responder.Asked.size(), 4);
        QCOMPARE(responder.Asked.last().icon, TDialogs::Critical);
        QVERIFY(responder.Asked.last().text.startsWith(QStringLiteral("세금계산서를 삭제하지 못했습니다.")));
        QCOMPARE(Column(form), QStringList{Number(1)});
        QCOMPARE(Value(QStringLiteral("select taxbillno from sale where transactid = 502")).toInt(), kept);
    }

    void anEmptyListOffersNoRowCommands()
    {
        // The only bill is dated last month, so the list opens empty.
        StoreBill(Number(1, -1), MonthStart.addDays(-1));
        TfrmPublishTaxBill *form = Open();
        QVERIFY(form);
        QCOMPARE(form->Data->rowCount(), 0);
        QVERIFY(!form->actEdit->isEnabled());
        QVERIFY(!form->actDelete->isEnabled());
        QVERIFY(!form->actPrint->isEnabled());
        QVERIFY(form->actNew->isEnabled());

        TScriptedResponder responder;
        bool shown = false;
        WhenShown(
            this, [](QDialog &) {}, &shown);
        // Each command is called directly, not through its disabled action, so the handlers
        // themselves must ignore an empty list.
        emit form->DataView->doubleClicked(QModelIndex());
        form->actDeleteExecute();
        form->actEditExecute();
        form->actPrintExecute();
        // Any dialog posted by the calls above gets its chance to show before the checks.
        QApplication::processEvents();
        QVERIFY(!shown);
        QVERIFY(responder.Asked.isEmpty());
        QCOMPARE(Value(QStringLiteral("select count(*) from taxbill")).toInt(), 1);
    }

    void aFailedReadIsShownAndLeavesTheListEmpty()
    {
        StoreBill(Number(1), MonthStart);
        TfrmPublishTaxBill *form = Open();
        QVERIFY(form);
        QCOMPARE(form->Data->rowCount(), 1);
        // With the table renamed the next read fails, which exercises the error path of
        // RefreshList.
        ExecQuery(QStringLiteral("alter table taxbill rename to taxbill_gone"));
        TScriptedResponder responder;
        QVERIFY(!form->RefreshList());
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked.first().icon, TDialogs::Critical);
        // A failed read empties the list rather than keeping stale rows, and the row commands
        // follow it into the disabled state.
        QCOMPARE(form->Data->rowCount(), 0);
        QVERIFY(!form->actEdit->isEnabled() && !form->actDelete->isEnabled() && !form->actPrint->isEnabled());
        ExecQuery(QStringLiteral("alter table taxbill_gone rename to taxbill"));
        // Once the table is back an ordinary refresh recovers the list and its commands.
        form->actRefreshExecute();
        QCOMPARE(Column(form), QStringList{Number(1)});
        QVERIFY(form->actEdit->isEnabled());
    }

    void aMovedColumnKeepsItsPlaceAlignmentAndSort()
    {
        StoreBill(Number(1), MonthStart, 0, 300);
        StoreBill(Number(2), MonthStart, 0, 100);
        StoreBill(Number(3), MonthStart, 0, 200);
        TfrmPublishTaxBill *form = Open();
        QVERIFY(form);
        QHeaderView *header = form->DataView->horizontalHeader();
        // Logical section 5 is moved to the first visual place and then widened to 120 pixels.
        header->moveSection(header->visualIndex(5), 0);
        header->resizeSection(5, 120);
        Close(form);

        const TIniFile ini(CustomIniFile());
        const QString section = QStringLiteral("세금계산서관리");
        // The saved section records the layout serial and column count alongside each column.
        QCOMPARE(ini.ReadInteger(section, QStringLiteral("FormSerial"), 0), 2);
        QCOMPARE(ini.ReadInteger(section, QStringLiteral("ColCount"), 0), 6);
        // Items are written in visual order, so Item0 is the moved column and the number column
        // becomes Item1.
        QCOMPARE(ini.ReadString(section, QStringLiteral("Item0"), QString()), QStringLiteral("totalprice"));
        QCOMPARE(ini.ReadString(section, QStringLiteral("Item0Caption"), QString()),
                 QStringLiteral("합계금액"));
        QCOMPARE(ini.ReadInteger(section, QStringLiteral("Item0Width"), 0), 120);
        QCOMPARE(ini.ReadString(section, QStringLiteral("Item1"), QString()), QStringLiteral("taxbillno"));

        form = Open();
        QVERIFY(form);
        header = form->DataView->horizontalHeader();
        const int first = header->logicalIndex(0);
        QCOMPARE(form->Data->Field(first), QStringLiteral("totalprice"));
        QCOMPARE(header->sectionSize(first), 120);
        // The restored column keeps its right alignment, not only its place and width.
        QCOMPARE(form->Data->index(0, first).data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask,
                 int(Qt::AlignRight));
        ClickHeader(form, QStringLiteral("합계금액"));
        // Supplies 100, 200, 300 come with a tenth in tax, giving totals 110, 220, 330 sorted
        // ascending.
        QCOMPARE(Column(form, QStringLiteral("totalprice")), (QStringList{"110", "220", "330"}));
        Close(form);

        // A section of another layout version is forgotten.
        {
            // The block scope ends the ini object after UpdateFile has written the older serial to
            // disk.
            TIniFile old(CustomIniFile());
            old.WriteInteger(section, QStringLiteral("FormSerial"), 1);
            old.UpdateFile();
        }
        form = Open();
        QVERIFY(form);
        // A serial other than the form's makes it ignore the section and open with the default
        // order, number first.
        QCOMPARE(form->Data->Field(form->DataView->horizontalHeader()->logicalIndex(0)),
                 QStringLiteral("taxbillno"));
    }

    void theEditorAndPrintWorkOnTheFocusedBill()
    {
        StoreBill(Number(1), MonthStart);
        const int second = StoreBill(Number(2), MonthStart);
        TfrmPublishTaxBill *form = Open();
        QVERIFY(form);
        TScriptedResponder responder;

        // "새로 발행" opens the editor; what was written meanwhile shows after it closed.
        bool shown = false;
        // The bill is stored while the editor is shown; seeing it afterwards proves the list
        // refreshes after the editor closes.
        WhenShown(
            this, [](QDialog &) { StoreBill(Number(3), MonthStart); }, &shown);
        form->actNewExecute();
        QVERIFY(shown);
        QCOMPARE(Column(form), (QStringList{Number(3), Number(2), Number(1)}));

        // "수정" edits the focused bill: one removed behind the list is reported, and leaves the list.
        Focus(form, Number(2));
        // The focused bill is deleted directly in the database, so the list still shows a row that
        // no longer exists.
        ExecQuery(SqlWithId(QStringLiteral("delete from taxbill where pkid = :id:"), second));
        form->actEditExecute();
        // Lets any posted report or refresh run before the message count is checked.
        QApplication::processEvents();
        QCOMPARE(responder.Asked.size(), 1);
        QVERIFY(responder.Asked.first().text.contains(QStringLiteral("세금계산서를 찾을 수 없습니다")));
        // After the not-found message the list is refreshed and the vanished bill drops out.
        QCOMPARE(Column(form), (QStringList{Number(3), Number(1)}));

        // A double click edits too; the bill stays current after the refresh.
        Focus(form, Number(1));
        shown = false;
        WhenShown(
            this, [](QDialog &) {}, &shown);
        emit form->DataView->doubleClicked(form->DataView->currentIndex());
        QVERIFY(shown);
        // The current index still points at Number(1) after the refresh that follows editing.
        QCOMPARE(Column(form).value(form->DataView->currentIndex().row()), Number(1));

        // "세금계산서 인쇄" goes through the print's own right check.
        SecureMode = 1;
        // The window's own right is granted but the right named 5101 is denied, so only the print
        // check can refuse.
        PermissionList = {QStringLiteral("ADMIN=N"), QStringLiteral("100103=Y"), QStringLiteral("5101=N")};
        form->actPrintExecute();
        // One message from the earlier edit plus one naming the denied right.
        QCOMPARE(responder.Asked.size(), 2);
        QVERIFY(responder.Asked.last().text.contains(QStringLiteral("5101")));
    }

    // At the default widths an eleven-digit bill reads whole in every amount column, not "9,999,…".
    void elevenDigitAmountsShowWhole()
    {
        // A supply of 90,000,000,000 with a tenth in tax gives 9,000,000,000 tax and
        // 99,000,000,000 total.
        StoreBill(Number(1), MonthStart, 0, 90000000000.0);
        TfrmPublishTaxBill *form = Open();
        QVERIFY(form);
        const QFontMetrics metrics(form->DataView->font());
        const QStringList amounts = {QStringLiteral("supplyprice"), QStringLiteral("tax"),
                                     QStringLiteral("totalprice")};
        QStringList seen;
        for (int column = 0; column < form->Data->columnCount(); ++column) {
            // Field names are matched without case so each amount column is found however the form
            // spells it.
            if (!amounts.contains(form->Data->Field(column), Qt::CaseInsensitive))
                continue;
            const QString text = form->Data->index(0, column).data().toString();
            seen << text;
            // Eight pixels are allowed for cell margins on top of the text's width.
            QVERIFY2(
                metrics.horizontalAdvance(text) + 8 <= form->DataView->columnWidth(column),
                qPrintable(QStringLiteral("%1 in %2 px").arg(text).arg(form->DataView->columnWidth(column))));
        }
        QCOMPARE(seen, (QStringList{QStringLiteral("90,000,000,000"), QStringLiteral("9,000,000,000"),
                                    QStringLiteral("99,000,000,000")}));
    }
};

QB_TEST_MAIN(TestPublishTaxBill)
#include "tst_publishtaxbill.moc"
