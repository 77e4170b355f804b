/*
 * Tests the note report windows: the register of notes over a period, the due list with status
 * words, the by-partner receivable and payable lists, their condition dialogs and the openers.
 * MakeNoteBooks seeds partners and notes shared by every test. Report tests build a form for a
 * period, read rows joined by '|' through Rows, and flip SelfPublished to switch between received
 * and issued notes. Dialog tests drive partner picks through AnswerPick, which answers the select
 * list with a given row and records how many entries it offered, and check focus handling of Enter
 * and F12.
 */
#include "../services/NoteBooks.h"
#include "ReportTestCase.h"
#include "TestSupport.h"
#include "base/IniFile.h"
#include "ledgers/services/LedgersOpeners.h"
#include "ledgers/windows/NoteReports.h"
#include "masters/windows/SelectList.h"
#include "print/GridColumns.h"
#include "services/FunctionOpeners.h"
#include "services/Options.h"
#include "services/Permission.h"
#include "windows/DatePicker.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>

#include <memory>

namespace {

// Sets any report's period to March 2024.
void SetMarch(TfrmReport &form)
{
    form.Conditions().DateFrom = QDate(2024, 3, 1);
    form.Conditions().DateTo = QDate(2024, 3, 31);
}

} // namespace

class TestNoteReportWindows : public TReportTestCase
{
    Q_OBJECT

private slots:
    void registerWithRunningTotal()
    {
        const TNoteBooks b = MakeNoteBooks();
        TfrmNoteDetail form;
        SetMarch(form);
        QVERIFY(form.BuildReport());
        const QStringList fields = {"TransactDate", "NoteNumber",  "Amount",
                                    "PayDate",      "ReceiveFrom", "TransferTo"};
        const QStringList expected = {"2024-03-05|가01|1,000,000|2024-04-30|가나상사|다라물산",
                                      "2024-03-25|가02|300,000|2024-04-10|가나상사|", "|(누계)|1,300,000|||"};
        QCOMPARE(Rows(form, fields), expected);
        QCOMPARE(form.ConditionLabel(1)->text(), QStringLiteral("받을어음"));
        QCOMPARE(form.ConditionLabel(2)->text(), QStringLiteral("(전체업체)"));
        // ShowTotal drops the total row; triggering it again restores it for the later build.
        form.SwitchAction(QStringLiteral("ShowTotal"))->trigger();
        QCOMPARE(Rows(form, fields), expected.mid(0, 2));
        form.SwitchAction(QStringLiteral("ShowTotal"))->trigger();

        // Switching to issued notes rebuilds with the single note of 500,000 and relabels the
        // kind.
        form.SelfPublished() = true;
        QVERIFY(form.BuildReport());
        QCOMPARE(Rows(form, fields),
                 QStringList({"2024-03-10|자01|500,000|2024-04-30||다라물산", "|(누계)|500,000|||"}));
        QCOMPARE(form.ConditionLabel(1)->text(), QStringLiteral("지급어음"));
        Q_UNUSED(b);
    }

    void dueListShowsStatusWords()
    {
        MakeNoteBooks();
        TfrmNoteDue form;
        form.Conditions().DateFrom = QDate(2024, 4, 1);
        form.Conditions().DateTo = QDate(2024, 4, 30);
        QVERIFY(form.BuildReport());
        // April pay dates in date order, each with its status word; the total is 300,000 + 200,000
        // + 40,000 + 1,000,000 = 1,540,000.
        QCOMPARE(Rows(form, {"PayDate", "NoteNumber", "Amount", "BusiPartName", "status"}),
                 QStringList({"2024-04-10|가02|300,000|가나상사|상환",
                              "2024-04-15|가03|200,000|마바상회|미결", "2024-04-25|가05|40,000||미결",
                              "2024-04-30|가01|1,000,000|가나상사|양도", "|(누계)|1,540,000||"}));
        form.SelfPublished() = true;
        QVERIFY(form.BuildReport());
        QCOMPARE(Rows(form, {"NoteNumber", "status"}).first(), QStringLiteral("자01|미결"));
    }

    void notesByPartnerWindows()
    {
        MakeNoteBooks();
        TfrmNoteReceivable receivable;
        SetMarch(receivable);
        QVERIFY(receivable.BuildReport());
        // The rows include an empty first row and a partner row without a note in March; the total
        // is again 1,300,000.
        QCOMPARE(
            Rows(receivable, {"BusiPartName", "NoteNumber", "Amount", "TransferDate", "TransferTo"}),
            QStringList({"||||", "가나상사|가02|300,000||", "가나상사|가01|1,000,000|2024-03-20|다라물산",
                         "마바상회||||", "|(누계)|1,300,000||"}));
        TfrmNotePayable payable;
        SetMarch(payable);
        QVERIFY(payable.BuildReport());
        QCOMPARE(Rows(payable, {"BusiPartName", "NoteNumber", "Amount", "transactdate", "Payer"}),
                 QStringList({"다라물산|자01|500,000|2024-03-10|은행자01", "|(누계)|500,000||"}));
        QCOMPARE(payable.windowTitle().contains(QStringLiteral("업체별지급어음명세")), true);
    }

    void registerDialogPartnerEnds()
    {
        const TNoteBooks b = MakeNoteBooks();
        TfrmNoteDetailCondition dialog;
        dialog.SetBpFrom(b.Customer);
        // An id with no partner leaves the To end open: PKId 0 and an empty edit.
        dialog.SetBpTo(b.Customer + 1000); // vanished: open
        dialog.show();
        QCOMPARE(dialog.eBpFrom->text(), QStringLiteral("가나상사"));
        QCOMPARE(dialog.BpFrom.Alias, QStringLiteral("C1"));
        QCOMPARE(dialog.BpTo.PKId, 0);
        QCOMPARE(dialog.eBpTo->text(), QString());
        // On opening, the to-date label is hidden and received notes are checked.
        QVERIFY(!dialog.lblDateTo->isVisible());
        QVERIFY(dialog.eNotSelfPublished->isChecked());

        // Typing opens the end and empties the edit.
        dialog.eBpFrom->setFocus();
        // Any typed key opens the end rather than entering text.
        QTest::keyClick(dialog.eBpFrom, Qt::Key_A);
        QCOMPARE(dialog.eBpFrom->text(), QString());
        QCOMPARE(dialog.BpFrom.PKId, 0);

        // The from pick closes the range on the same partner; every role is offered.
        int offered = -1;
        AnswerPick<TfrmSelectList>(&dialog, 1, &offered);
        dialog.btnBpFromClick();
        // The register dialog offers all three partners; picking the From end copies the same
        // partner into To.
        QCOMPARE(offered, 3);
        QVERIFY(dialog.BpFrom.PKId > 0);
        QCOMPARE(dialog.BpTo.PKId, dialog.BpFrom.PKId);
        QCOMPARE(dialog.eBpTo->text(), dialog.BpFrom.ShortName);
        QVERIFY(!dialog.eBpFrom->text().isEmpty());

        dialog.eSelfPublished->setChecked(true);
        QVERIFY(dialog.SelfPublished);

        // Enter moves on rather than confirming; on the note kind it goes to "확인".
        QApplication::setActiveWindow(&dialog);
        dialog.eDateFrom->setFocus();
        // Return moves focus to the next editor instead of accepting, so the dialog stays open.
        QTest::keyClick(dialog.eDateFrom, Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(dialog.eDateTo));
        dialog.eSelfPublished->setFocus();
        QTest::keyClick(dialog.eSelfPublished, Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(dialog.btnOk));
    }

    void partnerDialogsOfferTheirSide()
    {
        MakeNoteBooks();
        int offered = -1;
        TfrmNoteReceivableCondition receivable;
        receivable.show();
        AnswerPick<TfrmSelectList>(&receivable, 0, &offered);
        receivable.btnFindBusipartFromClick();
        // The receivable dialog's From pick offers only the two customers and closes the range on
        // the picked one.
        QCOMPARE(offered, 2); // both customers, not the supplier
        QCOMPARE(receivable.BpTo.PKId, receivable.BpFrom.PKId);
        QCOMPARE(receivable.eBusipartTo->text(), receivable.BpFrom.ShortName);

        TfrmNotePayableCondition payable;
        payable.show();
        AnswerPick<TfrmSelectList>(&payable, 0, &offered);
        payable.btnFindBusipartToClick();
        // The payable dialog offers only the supplier, and a To pick leaves the From end open.
        QCOMPARE(offered, 1);
        QCOMPARE(payable.BpTo.ShortName, QStringLiteral("다라물산"));
        QCOMPARE(payable.BpFrom.PKId, 0);
    }

    // F12 in a partner edit picks that end as its button does.
    void f12PicksThePartner()
    {
        MakeNoteBooks();
        int offered = -1;
        TfrmNoteReceivableCondition receivable;
        receivable.show();
        AnswerPick<TfrmSelectList>(&receivable, 0, &offered);
        // F12 in the To edit picks only that end, leaving From open.
        QTest::keyClick(receivable.eBusipartTo, Qt::Key_F12);
        QCOMPARE(offered, 2);
        QVERIFY(receivable.BpTo.PKId > 0);
        QCOMPARE(receivable.BpFrom.PKId, 0);
    }

    void openersTakeTheRequest()
    {
        const TNoteBooks b = MakeNoteBooks();
        RegisterLedgersOpeners();
        {
            TScriptedResponder responder;
            SecureMode = 1;
            // With this right refused OpenFunction still returns true, yet it shows one message
            // and opens no window.
            PermissionList = {QStringLiteral("ADMIN=N"), QStringLiteral("90301=N")};
            QVERIFY(OpenFunction(NoteReceivableReportCode));
            // Rights are reset inside the block so the later opens in this test are allowed.
            SecureMode = 0;
            PermissionList.clear();
            QCOMPARE(responder.Asked.size(), 1);
            QVERIFY(!ShownWindow<TfrmNoteReceivable>());
        }

        // Issued notes over a period.
        QVERIFY(OpenFunction({NoteDetailReportCode, 0, QDate(2024, 3, 1), QDate(2024, 3, 31), 1}));
        QPointer<TfrmNoteDetail> detail = ShownWindow<TfrmNoteDetail>();
        QVERIFY(detail);
        QVERIFY(detail->SelfPublished());
        QCOMPARE(Rows(*detail, {"NoteNumber"}).first(), QStringLiteral("자01"));
        DeleteWindows<TfrmReport>();

        // One partner: six months up to today.
        QVERIFY(OpenFunction({NotePayableReportCode, b.Supplier, {}, {}, 0}));
        QPointer<TfrmNotePayable> payable = ShownWindow<TfrmNotePayable>();
        QVERIFY(payable);
        QCOMPARE(payable->Conditions().DateTo, QDate::currentDate());
        QCOMPARE(payable->Conditions().DateFrom, QDate::currentDate().addMonths(-6));
        QCOMPARE(payable->Conditions().BpFrom.Alias, QStringLiteral("S1"));
        QCOMPARE(payable->Conditions().BpTo.PKId, b.Supplier);
        QCOMPARE(payable->ConditionLabel(1)->text().contains(QStringLiteral("다라물산")), true);
        DeleteWindows<TfrmReport>();

        // With no request data the due list starts at today and shows received notes.
        QVERIFY(OpenFunction(NoteDueReportCode));
        QPointer<TfrmNoteDue> due = ShownWindow<TfrmNoteDue>();
        QVERIFY(due);
        QCOMPARE(due->Conditions().DateFrom, QDate::currentDate());
        QVERIFY(!due->SelfPublished());
    }
};

QB_TEST_MAIN(TestNoteReportWindows)
#include "tst_notereportwindows.moc"
