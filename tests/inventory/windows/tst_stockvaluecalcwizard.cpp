/*
 * Drives the stock value recalculation wizard through its pages against a test company database,
 * checking its headings, button states, the log it writes and the stock values it stores. The
 * helpers build items and their inventory lines, read the log box, and take a snapshot of the
 * three buttons; toString lets QCOMPARE print a TButtons when a comparison fails. Each test builds
 * its own TTestCompany, and init resets StockValuation before each one. Tests usually call
 * btnNextClick twice from the first page, once to reach the start page and once to run, and they
 * check the results right after the second call returns.
 */
#include "Fixtures.h"
#include "TestSupport.h"
#include "TestWindows.h"
#include "data/Controllers.h"
#include "data/Dbacc.h"
#include "inventory/services/InventoryOpeners.h"
#include "inventory/windows/StockValueCalcWizard.h"
#include "masters/windows/SelectList.h"
#include "services/BLL.h"
#include "services/FunctionOpeners.h"
#include "services/Options.h"
#include "services/Permission.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

using namespace Fixture;

namespace {

using Wizard = TfrmStockValueCalcWizard;

int Item(const QString &alias, const QString &name)
{
    return AddItem(alias, name);
}

// Ten units in at 100, then one unit out per sale, each waiting for its cost.
void Books(int item, int sales, int firstVoucher)
{
    TTransaction transaction;
    const QString day = QStringLiteral("2026-04-01");
    // The receipt holds sales + 10 units, so the sales never run the stock out. For example,
    // Books(a, 3, 100) receives 13 units on voucher 100 and sells one unit on each of vouchers 101
    // to 103.
    const int receipt = AddLine(firstVoucher, day, 1, item, QStringLiteral("이월"), QString(),
                                Currency(sales + 10), Currency(100));
    // AddLine's result is the row's pkid, which is used here to set that receipt row's stockvalue
    // directly.
    ExecQuery(QStringLiteral("update inventorytrack set stockvalue=1 where pkid=%1").arg(receipt));
    // Sale vouchers run from firstVoucher + 1 to firstVoucher + sales, which is why the tests read
    // Value(101) for A's first sale and Value(260) for B's sixtieth.
    for (int i = 1; i <= sales; ++i)
        AddLine(firstVoucher + i, QStringLiteral("2026-04-02"), 1, item, QStringLiteral("매출"), QString(),
                Currency(1), Currency(150));
    transaction.Commit();
}

QStringList LogLines(const Wizard &wizard)
{
    // A run over n items gives n + 2 lines: one per item, an empty line, then the closing message.
    return wizard.ListBox1->toPlainText().split(QLatin1Char('\n'));
}

Currency Value(int transactId)
{
    // Looks the row up by voucher, which relies on Books writing exactly one inventorytrack row
    // per voucher.
    return QueryCurrency(
        QStringLiteral("select stockvalue from inventorytrack where transactid=%1").arg(transactId));
}

struct TButtons
{
    QString next;
    bool nextEnabled;
    bool prevEnabled;
    QString cancel;
    bool cancelEnabled;
    // The defaulted comparison is what lets QCOMPARE check all five fields at once.
    bool operator==(const TButtons &) const = default;
};

TButtons Buttons(const Wizard &wizard)
{
    return {wizard.btnNext->text(), wizard.btnNext->isEnabled(), wizard.btnPrev->isEnabled(),
            wizard.btnCancel->text(), wizard.btnCancel->isEnabled()};
}

char *toString(const TButtons &b)
{
    // QTest frees the returned text with delete[], hence qstrdup.
    return qstrdup(qPrintable(QStringLiteral("%1 %2 prev %3 | %4 %5")
                                  .arg(b.next)
                                  .arg(b.nextEnabled)
                                  .arg(b.prevEnabled)
                                  .arg(b.cancel)
                                  .arg(b.cancelEnabled)));
}

} // namespace

class TestStockValueCalcWizard : public QObject
{
    Q_OBJECT
private slots:
    void init() { StockValuation = 0; }

    void pagesAndButtons()
    {
        TTestCompany company;
        Wizard wizard;
        wizard.show();
        QCOMPARE(wizard.windowTitle(), QStringLiteral("원가 재계산"));
        QCOMPARE(wizard.lblHeading->text(), QStringLiteral("원가를 재계산할 상품 선택"));
        const QString next = QStringLiteral("다음(&N) >");
        // On the first page, Prev is off and the cancel button reads "닫기".
        QCOMPARE(Buttons(wizard), (TButtons{next, true, false, QStringLiteral("닫기"), true}));
        wizard.btnNextClick();
        QCOMPARE(wizard.lblHeading->text(), QStringLiteral("작업 시작"));
        QCOMPARE(Buttons(wizard), (TButtons{next, true, true, QStringLiteral("닫기"), true}));
        wizard.btnPrevClick();
        QCOMPARE(wizard.PageIndex(), int(Wizard::ChoosePage));
        wizard.btnNextClick();
        // With no items in the company, the run has nothing to process and finishes at once.
        wizard.btnNextClick(); // runs at once: no item, nothing to do
        QCOMPARE(wizard.lblHeading->text(), QStringLiteral("원가 재계산 작업중"));
        QCOMPARE(Buttons(wizard), (TButtons{next, true, true, QStringLiteral("닫기"), true}));
        QCOMPARE(wizard.lblItem->text(), QStringLiteral("작업을 완료하였습니다."));
        QCOMPARE(LogLines(wizard), (QStringList{QString(), QStringLiteral("작업완료.")}));
        wizard.btnNextClick();
        QCOMPARE(wizard.lblHeading->text(), QStringLiteral("작업 완료"));
        // On the last page, Next turns into "마침 >", and both Prev and cancel are disabled.
        QCOMPARE(Buttons(wizard),
                 (TButtons{QStringLiteral("마침 >"), true, false, QStringLiteral("닫기"), false}));
        wizard.btnNextClick();
        QCOMPARE(wizard.result(), int(QDialog::Accepted));
    }

    void closeButtonCloses()
    {
        TTestCompany company;
        // The wizard deletes itself on close, so a QPointer is used: it turns null instead of
        // dangling.
        QPointer<Wizard> wizard = new Wizard;
        wizard->show();
        wizard->btnCancel->click();
        QCOMPARE(wizard->result(), int(QDialog::Rejected));
        QTRY_VERIFY_WITH_TIMEOUT(wizard.isNull(), HangGuardMs); // it frees itself
    }

    void rangeFromThePickDialog()
    {
        TTestCompany company;
        Item(QStringLiteral("A"), QStringLiteral("사과"));
        const int b = Item(QStringLiteral("B"), QStringLiteral("배"));
        // Giving B a sub-name and a short name shows how captions join their fields: "배 10kg 특" in
        // the edit, but "(B) 배 10kg특 " in the log.
        ExecQuery(QStringLiteral("update item set subitemname='10kg', shortname='특' where pkid=%1").arg(b));
        const int c = Item(QStringLiteral("C"), QStringLiteral("감"));
        Wizard wizard;
        wizard.show();

        // Picking the start picks the end too.
        AnswerPick<TfrmSelectList>(this, 1);
        wizard.btnItemFrom->click();
        QCOMPARE(wizard.ItemFrom.PKId, b);
        QCOMPARE(wizard.ItemTo.PKId, b);
        QCOMPARE(wizard.eItemFrom->text(), QStringLiteral("배 10kg 특"));
        QCOMPARE(wizard.eItemTo->text(), QStringLiteral("배 10kg 특"));

        // F12 in the end's edit picks the end alone.
        AnswerPick<TfrmSelectList>(this, 2);
        QTest::keyClick(wizard.eItemTo, Qt::Key_F12);
        QCOMPARE(wizard.ItemTo.PKId, c);
        QCOMPARE(wizard.ItemFrom.PKId, b);
        // C has no sub-name and no short name, so its text ends in two blanks.
        QCOMPARE(wizard.eItemTo->text(), QStringLiteral("감  "));

        // A cancelled pick changes nothing; typing over a picked item drops that bound.
        AnswerPick<TfrmSelectList>(this, -1);
        wizard.btnItemFrom->click();
        QCOMPARE(wizard.ItemFrom.PKId, b);
        // Editing the end's text clears ItemTo's key and name and leaves ItemFrom as it was.
        QTest::keyClick(wizard.eItemTo, Qt::Key_Backspace);
        QCOMPARE(wizard.ItemTo.PKId, 0);
        QCOMPARE(wizard.ItemTo.ItemName, QString());
        QCOMPARE(wizard.ItemFrom.PKId, b);

        // Only a start: that item and the ones after it.
        wizard.btnNextClick();
        wizard.btnNextClick();
        // With only a start of B, the run covers B and C, hence "2/2".
        QCOMPARE(wizard.lblCount->text(), QStringLiteral("2/2"));
        const QStringList lines = LogLines(wizard);
        QCOMPARE(lines.size(), 4);
        QVERIFY(lines[0].startsWith(QStringLiteral("(B) 배 10kg특 ")));
        QVERIFY(lines[1].startsWith(QStringLiteral("(C) 감 ")));
    }

    void runWritesALinePerItem()
    {
        TTestCompany company;
        const int a = Item(QStringLiteral("A"), QStringLiteral("사과"));
        const int b = Item(QStringLiteral("B"), QStringLiteral("배"));
        // A gets vouchers 100 to 103 and B gets vouchers 200 to 260; each sale should count as one
        // changed entry.
        Books(a, 3, 100);
        Books(b, 60, 200);
        Wizard wizard;
        wizard.show();
        wizard.btnNextClick();
        wizard.btnNextClick();
        const QStringList lines = LogLines(wizard);
        QCOMPARE(lines, (QStringList{TStockValueCalc::LogLine(QStringLiteral("(A) 사과 "),
                                                              QStringLiteral("완료(3항목 변경됨)")),
                                     TStockValueCalc::LogLine(QStringLiteral("(B) 배 "),
                                                              QStringLiteral("완료(60항목 변경됨)")),
                                     QString(), QStringLiteral("작업완료.")}));
        // The last line is the one selected.
        QCOMPARE(wizard.ListBox1->textCursor().selectedText(), QStringLiteral("작업완료."));
        QCOMPARE(wizard.ProgressBar->value(), 100);
        // The first sale of A and the last sale of B each carry -100: one unit out at the
        // receipt's cost of 100.
        QCOMPARE(Value(101), Currency(-100));
        QCOMPARE(Value(260), Currency(-100));

        // Again: every item done, nothing changed.
        wizard.btnPrevClick();
        wizard.btnNextClick();
        // On the second run nothing changes, so the log shows "완료" with no count.
        QCOMPARE(LogLines(wizard),
                 (QStringList{TStockValueCalc::LogLine(QStringLiteral("(A) 사과 "), QStringLiteral("완료")),
                              TStockValueCalc::LogLine(QStringLiteral("(B) 배 "), QStringLiteral("완료")),
                              QString(), QStringLiteral("작업완료.")}));
    }

    void stopAndTheCloseBoxWhileRunning()
    {
        TTestCompany company;
        const int a = Item(QStringLiteral("A"), QStringLiteral("사과"));
        const int b = Item(QStringLiteral("B"), QStringLiteral("배"));
        Books(a, 5, 100);
        Books(b, 5, 200);
        QPointer<Wizard> wizard = new Wizard;
        wizard->show();
        wizard->btnNextClick();
        bool stayedOpen = false;
        TButtons whileRunning;
        // While the run goes, the close box is refused, and "중지" is the one button to press. The frame's
        // repaint at the start takes no clicks (user input waits), so the first turn after it acts.
        auto *poll = new QTimer(wizard);
        // A zero interval fires on each event-loop turn, and those turns come only from the run
        // processing events inside the btnNextClick below.
        poll->setInterval(0);
        QObject::connect(poll, &QTimer::timeout, wizard, [&, poll] {
            // Waits until the run has started and the cancel button has become the enabled "중지".
            if (!wizard->Running() || !wizard->btnCancel->isEnabled())
                return;
            // Stops the timer first so the check and the stop happen only once.
            poll->stop();
            whileRunning = Buttons(*wizard);
            // Closing during a run must be refused; stayedOpen records whether the window is still
            // visible afterwards.
            wizard->close();
            stayedOpen = wizard->isVisible();
            wizard->btnCancel->click();
        });
        poll->start();
        wizard->btnNextClick();
        QVERIFY(stayedOpen);
        QCOMPARE(whileRunning,
                 (TButtons{QStringLiteral("다음(&N) >"), false, false, QStringLiteral("중지"), true}));
        const QStringList lines = LogLines(*wizard);
        // The log has three lines: A's line, an empty line, then the stop message.
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[0].startsWith(QStringLiteral("(A) 사과 ")));
        QCOMPARE(lines.mid(1), (QStringList{QString(), QStringLiteral("작업을 중단하였습니다.")}));
        // Stopped after its first issue row: that one is written, the rest and the next item are not.
        QCOMPARE(Value(101), Currency(-100));
        QCOMPARE(Value(102), Currency());
        QCOMPARE(Value(201), Currency());
        // After the stop, Next stays off while Prev and "닫기" are available.
        QCOMPARE(Buttons(*wizard),
                 (TButtons{QStringLiteral("다음(&N) >"), false, true, QStringLiteral("닫기"), true}));
        // Now the close box closes it.
        wizard->close();
        QTRY_VERIFY_WITH_TIMEOUT(wizard.isNull(), HangGuardMs);
    }

    void failureEndsTheRunWithItsMessage()
    {
        TTestCompany company;
        const int a = Item(QStringLiteral("A"), QStringLiteral("사과"));
        const int b = Item(QStringLiteral("B"), QStringLiteral("배"));
        Books(a, 2, 100);
        Books(b, 2, 200);
        // This SQLite trigger aborts any stockvalue update on B's rows, so the run fails on the
        // second item after A has been written.
        ExecQuery(QStringLiteral("create trigger locked before update of stockvalue on inventorytrack "
                                 "when new.itemid=%1 begin select raise(abort, 'values are locked'); end")
                      .arg(b));
        // The responder records message boxes instead of showing them.
        TScriptedResponder responder;
        Wizard wizard;
        wizard.show();
        wizard.btnNextClick();
        wizard.btnNextClick();
        // Exactly one critical message is expected, and it must carry the trigger's text.
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked[0].icon, TDialogs::Critical);
        QVERIFY2(responder.Asked[0].text.contains(QStringLiteral("values are locked")),
                 qPrintable(responder.Asked[0].text));
        // The first item's values stay; back or close, not on.
        QCOMPARE(Value(101), Currency(-100));
        QCOMPARE(Buttons(wizard),
                 (TButtons{QStringLiteral("다음(&N) >"), false, true, QStringLiteral("닫기"), true}));
    }

    void longNamesAreCut()
    {
        TTestCompany company;
        // The name is repeated six times so the caption is far wider than the 260 pixel limit.
        const QString name = QStringLiteral("아주 긴 이름의 상품입니다 ").repeated(6);
        Item(QStringLiteral("A"), name);
        Wizard wizard;
        wizard.show();
        const QString caption = TStockValueCalc::ItemCaption(QStringLiteral("A"), name, QString(), QString());
        const QString cut = wizard.FittedCaption(caption);
        QVERIFY(cut.endsWith(QStringLiteral("...")));
        QVERIFY(caption.startsWith(cut.chopped(3)));
        const QFontMetrics metrics(wizard.ListBox1->font());
        QVERIFY(metrics.horizontalAdvance(cut) <= 260);
        // Together with the check above, this proves the cut is the longest prefix that fits: one
        // more character plus "..." goes over 260 pixels.
        QVERIFY(metrics.horizontalAdvance(cut.chopped(3) + caption.at(cut.size() - 3) +
                                          QStringLiteral("...")) > 260);
        // A caption that already fits comes back unchanged.
        QCOMPARE(wizard.FittedCaption(QStringLiteral("(A) 사과")), QStringLiteral("(A) 사과"));
        wizard.btnNextClick();
        wizard.btnNextClick();
        // The log line starts with the cut caption followed by a blank.
        QVERIFY(LogLines(wizard).first().startsWith(cut + QLatin1Char(' ')));
    }

    void openedByItsFunctionCode()
    {
        TTestCompany company;
        // Registering the openers is what makes function code 980101 known.
        RegisterInventoryOpeners();
        QVERIFY(HasFunctionOpener(980101));
        QString title;
        // The single shot runs inside the modal loop that OpenFunction starts, so the active modal
        // widget is the wizard.
        QTimer::singleShot(0, this, [&] {
            auto *wizard = qobject_cast<Wizard *>(QApplication::activeModalWidget());
            QVERIFY(wizard);
            title = wizard->windowTitle();
            wizard->btnCancel->click();
        });
        QVERIFY(OpenFunction(980101));
        QCOMPARE(title, QStringLiteral("원가 재계산"));
    }

    void refusedWithoutTheRight()
    {
        TTestCompany company;
        RegisterInventoryOpeners();
        // Secure mode is on with a list that grants 980102 only, not 980101.
        SecureMode = 1;
        PermissionList = {QStringLiteral("980102=Y")};
        TScriptedResponder responder;
        bool opened = false;
        // If the wizard opens anyway, it is closed here so the test cannot hang.
        QTimer::singleShot(0, this, [&] {
            if (auto *wizard = qobject_cast<Wizard *>(QApplication::activeModalWidget())) {
                opened = true;
                wizard->btnCancel->click();
            }
        });
        OpenFunction(980101);
        // These globals are reset by hand, because init only resets StockValuation.
        SecureMode = 0;
        PermissionList.clear();
        QVERIFY(!opened);
        // The one message box expected is the refusal.
        QCOMPARE(responder.Asked.size(), 1);
    }
};

QB_TEST_MAIN(TestStockValueCalcWizard)
#include "tst_stockvaluecalcwizard.moc"
