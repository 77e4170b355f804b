// Every report's filter dialog and every wizard page walked by keys as a user does it: Tab from the first
// field through every field and button and round to the first again, in the order the dialog shows them
// (boxes before buttons), and Shift+Tab the same way back; Enter from the first field on through the boxes
// to "확인"; F12 in every box with a pick opens its pick dialog; every date box, however it is reached, takes
// a whole date typed at once.

#include "DateBoxKeys.h"
#include "DialogDriver.h"
#include "Fixtures.h"
#include "KeyEntry.h"
#include "TestSupport.h"
#include "TestWindows.h"
#include "inventory/services/InventoryOpeners.h"
#include "inventory/windows/StockValueCalcWizard.h"
#include "ledgers/services/LedgersOpeners.h"
#include "masters/services/MastersOpeners.h"
#include "masters/windows/CloseWizard.h"
#include "masters/windows/CompanyWizard.h"
#include "masters/windows/ResetWizard.h"
#include "salesreports/services/SalesReportsOpeners.h"
#include "services/FunctionOpeners.h"
#include "vouchers/services/VouchersOpeners.h"
#include "windows/FilterString.h"
#include "windows/ReportWindow.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

using namespace Fixture;

namespace {

// The name of the control that has the focus; a date box's inner line edit is the date box.
QString FocusName()
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return QStringLiteral("(none)");
    if (qobject_cast<QAbstractSpinBox *>(focus->parentWidget()))
        focus = focus->parentWidget();
    return focus->objectName();
}

bool FocusIn(const QWidget *window)
{
    return QTest::qWaitFor(
        [window] { return QApplication::focusWidget() && QApplication::focusWidget()->window() == window; },
        HangGuardMs);
}

QWidget *NewWindow(const QList<QWidget *> &before)
{
    for (QWidget *widget : ShownWindows<QWidget>()) {
        if (!before.contains(widget))
            return widget;
    }
    return nullptr;
}

QAction *ConditionAction(const QWidget *window)
{
    for (QAction *action : window->findChildren<QAction *>()) {
        if (action->text() == QStringLiteral("검색조건입력"))
            return action;
    }
    return nullptr;
}

// The controls one key after the other reaches, starting where the focus is.
QStringList Walk(const QString &key, int steps)
{
    QStringList reached;
    for (int i = 0; i < steps; ++i) {
        if (key == QStringLiteral("{ShiftTab}"))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        else
            PressKeys({key});
        reached << FocusName();
    }
    return reached;
}

// Tab goes round from the first control and back to it; Shift+Tab the same way back.
void CheckRound(const QStringList &round)
{
    QCOMPARE(FocusName(), round.first());
    QCOMPARE(Walk(QStringLiteral("{Tab}"), int(round.size())), round.mid(1) + round.mid(0, 1));
    QStringList back = Walk(QStringLiteral("{ShiftTab}"), int(round.size()));
    std::reverse(back.begin(), back.end());
    QCOMPARE(back, round);
}

bool IsButtonName(const QString &name)
{
    return name.startsWith(QStringLiteral("btn")) || name.startsWith(QStringLiteral("Button"));
}

// From the first field, Enter moves on box by box as Tab does and stops on the first button of the round.
void CheckEnter(const QStringList &round)
{
    QStringList boxes;
    for (const QString &name : round) {
        boxes << name;
        if (IsButtonName(name))
            break;
    }
    QCOMPARE(FocusName(), round.first());
    QCOMPARE(Walk(QStringLiteral("{Enter}"), int(boxes.size()) - 1), boxes.mid(1));
}

// F12 in each of the boxes, reached by Tab, opens a pick dialog; the box has the focus again once it is
// cancelled.
void CheckPicks(QObject *context, const QStringList &picks)
{
    for (const QString &box : picks) {
        for (int i = 0; i < 30 && FocusName() != box; ++i)
            PressKeys({QStringLiteral("{Tab}")});
        QCOMPARE(FocusName(), box);
        QString opened;
        WhenDialogOpens(context, [&opened](QDialog *pick) {
            opened = pick->windowTitle();
            pick->reject();
        });
        QWidget *dialog = QApplication::activeWindow();
        PressKeys({QStringLiteral("{F12}")});
        QVERIFY2(QTest::qWaitFor([&opened] { return !opened.isEmpty(); }, HangGuardMs), qPrintable(box));
        // Active again once the pick closed, as a window manager makes it.
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog, HangGuardMs));
        QVERIFY(FocusIn(dialog));
        QCOMPARE(FocusName(), box);
    }
}

// Each date box of the round, reached by Tab, Shift+Tab and a click (and, the first of the round, as the
// window put the focus there; after a box, by Enter), takes a whole date typed at once, also after a click
// into it just after a typing (a whole date, or the day alone); the focus is on the first control again
// afterwards.
void CheckDates(const QWidget &dialog, const QStringList &round)
{
    for (qsizetype i = 0; i < round.size(); ++i) {
        auto *box = dialog.findChild<TDatePicker *>(round.at(i));
        if (!box)
            continue;
        QStringList ways;
        if (i == 0)
            ways << QStringLiteral("(opened)");
        for (int tries = 0; tries < 30 && FocusName() != round.at(i); ++tries)
            PressKeys({QStringLiteral("{Tab}")});
        QCOMPARE(FocusName(), round.at(i));
        ways << QStringLiteral("{Tab}") << QStringLiteral("{ShiftTab}") << QStringLiteral("{Click}")
             << QStringLiteral("{TypedClick}") << QStringLiteral("{TypedClickDay}");
        if (i > 0 && !IsButtonName(round.at(i - 1)))
            ways << QStringLiteral("{Enter}");
        QCOMPARE(DateTypedEachWay(box, ways), DatesTakenEachWay(ways));
    }
    for (int tries = 0; tries < 30 && FocusName() != round.first(); ++tries)
        PressKeys({QStringLiteral("{Tab}")});
}

// 계좌입출금명세서 opened from its menu code and active, its filter dialog not yet asked for.
TfrmReport *OpenBankStatement()
{
    const QList<QWidget *> before = ShownWindows<QWidget>();
    if (!OpenFunction(80101))
        return nullptr;
    auto *window = qobject_cast<TfrmReport *>(NewWindow(before));
    if (!window)
        return nullptr;
    window->activateWindow();
    return QTest::qWaitForWindowActive(window, HangGuardMs) ? window : nullptr;
}

} // namespace

class TestFilterDialogKeys : public QObject
{
    Q_OBJECT

    TTestCompany *m_company = nullptr;

    template<typename Wizard>
    void CheckWizard(const QList<QStringList> &pages, const QList<QStringList> &keys,
                     const QStringList &picks = {})
    {
        // A wizard may free itself when closed.
        auto *created = new Wizard;
        created->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<Wizard> shown = created;
        Wizard &wizard = *created;
        wizard.show();
        QVERIFY(QTest::qWaitForWindowActive(&wizard, HangGuardMs));
        for (int page = 0; page < pages.size(); ++page) {
            QVERIFY(FocusIn(&wizard));
            PressKeys(keys.at(page));
            CheckRound(pages.at(page));
            if (page == 0)
                CheckPicks(this, picks);
            // On with Enter: the default button goes to the next page (not past the last one given, which
            // would start the wizard's work).
            if (page + 1 < pages.size()) {
                PressKeys({QStringLiteral("{Enter}")});
                QCOMPARE(wizard.PageIndex(), page + 1);
            }
        }
        if (shown)
            shown->close();
    }

private slots:
    void initTestCase()
    {
        m_company = new TTestCompany;
        AddPartner(QStringLiteral("C001"), QStringLiteral("가나상사"));
        AddPartner(QStringLiteral("S001"), QStringLiteral("가나물산"), QStringLiteral("매입처"));
        AddItem(QStringLiteral("I001"), QStringLiteral("볼펜"));
        AddEmployee(QStringLiteral("E01"), QStringLiteral("김영업"));
        AddBankbook(QStringLiteral("B01"), QStringLiteral("한빛은행"), QStringLiteral("123-456"));
        AddCreditCard(QStringLiteral("K1"), QStringLiteral("국민카드"), 2.5);
        RegisterMastersOpeners();
        RegisterVouchersOpeners();
        RegisterInventoryOpeners();
        RegisterSalesReportsOpeners();
        RegisterLedgersOpeners();
    }

    void cleanupTestCase()
    {
        DeleteWindows<QWidget>();
        delete m_company;
    }

    // The rounds the dialogs give in the order of their layout: the period, the ranges and lists top
    // down, then "확인" and "취소" ("확인" is left out while it is disabled: the bank statement and the
    // ledgers take it only once an account or a partner is picked).
    void filterDialogsByKeys_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("round");
        QTest::addColumn<QStringList>("picks");
        const QStringList dates = {"eDateFrom", "eDateTo"};
        const QStringList ok1 = {"Button1", "Button2"};
        const QStringList ok = {"btnOk", "btnCancel"};
        const QStringList items = {"eItemFrom", "eItemTo"};
        const QStringList stockRanges =
            items + QStringList{"eInChargeFrom", "eInChargeTo", "eBpFrom", "eBpTo"};
        for (const int code : {10101, 10201, 10301})
            QTest::addRow("%d stock report", code) << code << dates + stockRanges + ok1 << stockRanges;
        QTest::newRow("10302 per-item statement") << 10302 << dates + items + ok1 << items;
        QTest::newRow("10401 stock status")
            << 10401 << dates + items + QStringList{"eSummaryType"} + ok1 << items;
        const QStringList etcDetail = {"eInoutType1", "eInoutType2", "eInoutType3",
                                       "eInoutType4", "eInoutType5", "eBpFrom",
                                       "eBpTo",       "eItemFrom",   "eItemTo"};
        for (const int code : {130101, 150101})
            QTest::addRow("%d other stock detail", code)
                << code << dates + etcDetail + ok1 << QStringList{"eBpFrom", "eBpTo", "eItemFrom", "eItemTo"};
        for (const int code : {140101, 160101})
            QTest::addRow("%d other stock summary", code)
                << code << dates + items + QStringList{"eInoutType"} + ok1 << items;
        const QStringList customers = {"eCustomerFrom", "eCustomerTo"};
        const QStringList suppliers = {"eSupplierFrom", "eSupplierTo"};
        const QStringList incharges = {"eInchargeFrom", "eInchargeTo"};
        QTest::newRow("20101 sales detail")
            << 20101 << dates + customers + items + incharges + ok1 << customers + items + incharges;
        QTest::newRow("30101 purchase detail")
            << 30101 << dates + suppliers + items + incharges + ok1 << suppliers + items + incharges;
        QTest::newRow("40101 receipt detail")
            << 40101 << dates + customers + incharges + ok1 << customers + incharges;
        QTest::newRow("50101 payment detail") << 50101 << dates + suppliers + ok1 << suppliers;
        QTest::newRow("40201 receivable summary") << 40201 << dates + customers + ok1 << customers;
        QTest::newRow("50201 payable summary") << 50201 << dates + suppliers + ok1 << suppliers;
        QTest::newRow("100102 tax invoice register") << 100102 << dates + customers + ok1 << customers;
        QTest::newRow("100101 tax invoice summary")
            << 100101 << dates + QStringList{"eTaxBillType", "eTaxTypeGroup"} + ok1 << QStringList();
        const QStringList partners = {"eBpFrom", "eBpTo"};
        for (const int code : {20102, 20103, 20501, 30501})
            QTest::addRow("%d partner range", code) << code << dates + partners + ok1 << partners;
        for (const int code : {20601, 30601})
            QTest::addRow("%d partners, then items", code)
                << code << dates + partners + items + ok1 << partners + items;
        for (const int code : {20401, 30401})
            QTest::addRow("%d items, then partners", code)
                << code << dates + items + partners + ok1 << items + partners;
        for (const int code : {20301, 30301})
            QTest::addRow("%d summary by item", code) << code << dates + items + ok1 << items;
        const QStringList salesmen = {"eSmFrom", "eSmTo"};
        QTest::newRow("200102 salesman summary") << 200102 << dates + salesmen + ok1 << salesmen;
        for (const int code : {200101, 200103})
            QTest::addRow("%d salesman detail", code)
                << code << dates + salesmen + partners + ok1 << salesmen + partners;
        for (const int code : {60101, 990101})
            QTest::addRow("%d cash book period", code) << code << dates + ok << QStringList();
        QTest::newRow("80101 bank statement")
            << 80101 << dates + QStringList{"eBankbook", "btnCancel"} << QStringList{"eBankbook"};
        QTest::newRow("80201 bank balances")
            << 80201 << QStringList{"eDateTo", "eBankbookFrom", "eBankbookTo"} + ok
            << QStringList{"eBankbookFrom", "eBankbookTo"};
        for (const int code : {90101, 90201})
            QTest::addRow("%d note register", code)
                << code << dates + partners + QStringList{"eNotSelfPublished"} + ok << partners;
        for (const int code : {90301, 90401})
            QTest::addRow("%d notes by partner", code)
                << code << dates + QStringList{"eBusiPartFrom", "eBusipartTo"} + ok
                << QStringList{"eBusiPartFrom", "eBusipartTo"};
        const std::pair<int, const char *> ledgers[] = {
            {20201, "eCustomer"}, {30201, "eSupplier"}, {20202, "eCustomer"}, {20203, "eBp"}};
        for (const auto &[code, partner] : ledgers)
            QTest::addRow("%d ledger", code)
                << code << dates + QStringList{partner, "btnCancel"} << QStringList{partner};
        const QStringList accounts = {"eGroupName", "eInoutAccountFrom", "eInoutAccountTo"};
        const QStringList refs = {"eRefFrom", "eRefTo"};
        QTest::newRow("110101 expense detail")
            << 110101 << dates + QStringList{"eAcct"} + accounts + refs + ok << accounts + refs;
        QTest::newRow("120101 expense summary")
            << 120101 << dates + QStringList{"eAcct"} + accounts + ok << accounts;
        QTest::newRow("170101 card sales") << 170101 << dates + QStringList{"eCardFrom", "eCardTo"} + ok
                                           << QStringList{"eCardFrom", "eCardTo"};
        for (const int code : {180101, 180102})
            QTest::addRow("%d other receivables", code)
                << code << dates + QStringList{"eAccFrom", "eAccTo"} + refs + ok
                << QStringList{"eAccFrom", "eAccTo"} + refs;
        const QStringList busiparts = {"eBusipartFrom", "eBusipartTo"};
        QTest::newRow("40301 receivables summary")
            << 40301 << QStringList{"eDateFrom"} + busiparts + QStringList{"eSummaryType"} + ok << busiparts;
        QTest::newRow("40501 period receivables")
            << 40501 << dates + busiparts + QStringList{"eSummaryType"} + ok << busiparts;
        QTest::newRow("990103 voucher list")
            << 990103 << dates + partners + QStringList{"eTrsType"} + ok << partners;
        for (const int code : {990102, 990104})
            QTest::addRow("%d daily summary", code) << code << QStringList{"eDateFrom"} + ok << QStringList();
        // The price lists, the quote list and the tax invoices to publish.
        QTest::newRow("70101 price table") << 70101 << items + ok << items;
        QTest::newRow("70201 prices per partner")
            << 70201 << QStringList{"eBusiPart"} + items + ok << QStringList{"eBusiPart"} + items;
        const QStringList partnerRange = {"eBusiPartFrom", "eBusiPartTo"};
        QTest::newRow("70301 prices per item")
            << 70301 << QStringList{"eItem"} + partnerRange + ok << QStringList{"eItem"} + partnerRange;
        QTest::newRow("210102 quote list") << 210102 << dates + partners + ok << partners;
        QTest::newRow("100103 tax invoices to publish")
            << 100103 << dates + QStringList{"eBusiPart"} + ok << QStringList{"eBusiPart"};
    }

    void filterDialogsByKeys()
    {
        QFETCH(int, code);
        QFETCH(QStringList, round);
        QFETCH(QStringList, picks);
        const QList<QWidget *> before = ShownWindows<QWidget>();
        QVERIFY(OpenFunction(code));
        QWidget *window = NewWindow(before);
        QVERIFY(window);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window, HangGuardMs));
        QAction *condition = ConditionAction(window);
        QVERIFY(condition);
        bool shown = false;
        WhenShown(
            this,
            [&](QDialog &dialog) {
                QVERIFY(QTest::qWaitForWindowActive(&dialog, HangGuardMs));
                QVERIFY(FocusIn(&dialog));
                // As it opens, Shift+Tab goes back round to the last control, and Tab from there to the
                // first.
                QCOMPARE(Walk(QStringLiteral("{ShiftTab}"), 1), round.mid(round.size() - 1));
                QCOMPARE(Walk(QStringLiteral("{Tab}"), 1), round.mid(0, 1));
                CheckRound(round);
                CheckEnter(round);
                // Back to the first field, round by Tab.
                while (FocusName() != round.first() && !QTest::currentTestFailed())
                    PressKeys({QStringLiteral("{Tab}")});
                CheckPicks(this, picks);
                for (int tries = 0; tries < 30 && FocusName() != round.first(); ++tries)
                    PressKeys({QStringLiteral("{Tab}")});
                CheckDates(dialog, round);
            },
            &shown);
        condition->trigger();
        QVERIFY(shown);
        window->close();
        QApplication::processEvents();
    }

    // The bank statement opened without an account: Enter after the second date goes to 검색계좌, F12
    // picks the account there, Enter goes on to "확인" and Enter on it builds the statement of it.
    void bankStatementAccountByKeys()
    {
        TfrmReport *window = OpenBankStatement();
        QVERIFY(window);
        QString afterDates;
        QString afterPick;
        bool accepted = false;
        WhenShown(this, [&](QDialog &dialog) {
            QVERIFY(QTest::qWaitForWindowActive(&dialog, HangGuardMs));
            QVERIFY(FocusIn(&dialog));
            PressKeys({"{Enter}", "{Enter}"});
            afterDates = FocusName();
            PressKeysThroughDialogs(this, {"!{F12}", "{Enter}"}, DialogScripts({{"{Enter}", "{Enter}"}}));
            afterPick = FocusName();
            PressKeys({"{Enter}"});
            accepted = dialog.result() == QDialog::Accepted;
        });
        ConditionAction(window)->trigger();
        QCOMPARE(afterDates, QStringLiteral("eBankbook"));
        QCOMPARE(afterPick, QStringLiteral("btnOk"));
        QVERIFY(accepted);
        QCOMPARE(window->ConditionLabel(1)->text(), QStringLiteral("한빛은행, 123-456"));
        window->close();
    }

    // The bank statement's period: Tab, Tab, Shift+Tab and Shift+Tab back into the first date, and a whole
    // date typed there is the start; the end keeps its date.
    void bankStatementStartTypedAfterShiftTab()
    {
        TfrmReport *window = OpenBankStatement();
        QVERIFY(window);
        QDate from;
        QDate to;
        QDate toBefore;
        QString asked;
        WhenShown(this, [&](QDialog &dialog) {
            QVERIFY(QTest::qWaitForWindowActive(&dialog, HangGuardMs));
            QVERIFY(FocusIn(&dialog));
            TScriptedResponder responder;
            toBefore = Control<TDatePicker>(dialog, QStringLiteral("eDateTo"))->date();
            PressKeys({"{Tab}", "{Tab}", "{ShiftTab}", "{ShiftTab}", "20261201", "{Tab}"});
            QApplication::processEvents();
            from = Control<TDatePicker>(dialog, QStringLiteral("eDateFrom"))->date();
            to = Control<TDatePicker>(dialog, QStringLiteral("eDateTo"))->date();
            asked = responder.AskedTexts();
        });
        ConditionAction(window)->trigger();
        QCOMPARE(from, QDate(2026, 12, 1));
        QCOMPARE(to, toBefore);
        QCOMPARE(asked, QString());
        window->close();
    }

    // The master lists' condition dialog: row by row, then "조건내 검색" and the buttons; a row added by
    // choosing "그리고" comes after the first in the round.
    void filterConditionDialogByKeys()
    {
        TfrmFilterString dialog({{"pkid", "번호", TFieldKind::Integer},
                                 {"alias", "코드", TFieldKind::Text},
                                 {"shortname", "상호", TFieldKind::Text}});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog, HangGuardMs));
        QVERIFY(FocusIn(&dialog));
        const QStringList row1 = {"eFieldName1", "eOp11", "eValue1", "eOp12"};
        const QStringList buttons = {"eSubFilter", "btnOk", "btnCancel"};
        CheckRound(row1 + buttons);
        // "그리고" chosen in the first row's connector by keys.
        Walk(QStringLiteral("{Tab}"), 3);
        QCOMPARE(FocusName(), QStringLiteral("eOp12"));
        PressKeys({"{Down}"});
        // The new row shows once the events have run.
        QApplication::processEvents();
        Walk(QStringLiteral("{ShiftTab}"), 3);
        CheckRound(row1 + QStringList{"eFieldName2", "eOp21", "eValue2", "eOp22"} + buttons);
        dialog.reject();
    }

    // Each page of the wizards, reached by keys: its fields first, then the buttons of the frame.
    void companyWizardByKeys()
    {
        CheckWizard<TfrmCompanyWizard>({{"eCompanyName", "btnNext", "btnCancel"},
                                        {"eTargetDir", "btnTargetDir", "btnPrev", "btnNext", "btnCancel"},
                                        {"eImportDir", "btnImportDir", "btnPrev", "btnNext", "btnCancel"}},
                                       {{"가나상사"}, {"/tmp/가나상사"}, {}});
    }

    void resetWizardByKeys()
    {
        CheckWizard<TfrmResetWizard>(
            {{"btnNext", "btnCancel"}, {"eDeleteTrsOnly", "btnPrev", "btnNext", "btnCancel"}}, {{}, {" "}});
    }

    // The reset wizard's second page, reached by Enter, shows at once where the focus is, and so does every
    // Tab stop there: each control is drawn otherwise with the focus than without it ("다음", the default
    // button, too).
    void resetWizardShowsTheFocus()
    {
        auto *created = new TfrmResetWizard;
        created->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<TfrmResetWizard> wizard = created;
        wizard->show();
        QVERIFY(QTest::qWaitForWindowActive(wizard, HangGuardMs));
        QVERIFY(FocusIn(wizard));
        PressKeys({QStringLiteral("{Enter}")});
        QCOMPARE(wizard->PageIndex(), 1);
        QCOMPARE(FocusName(), QStringLiteral("eDeleteTrsOnly"));
        const QImage focusedChoice = wizard->eDeleteTrsOnly->grab().toImage();
        PressKeys({QStringLiteral("{Tab}")});
        QVERIFY(focusedChoice != wizard->eDeleteTrsOnly->grab().toImage());
        // The choice made, "다음" takes the keys too.
        PressKeys({QStringLiteral("{ShiftTab}"), QStringLiteral(" ")});
        for (const QString &name :
             {QStringLiteral("btnPrev"), QStringLiteral("btnNext"), QStringLiteral("btnCancel")}) {
            auto *button = Control<QPushButton>(*wizard, name);
            QCOMPARE(FocusName(), QStringLiteral("eDeleteTrsOnly"));
            const QImage unfocused = button->grab().toImage();
            for (int tries = 0; tries < 5 && FocusName() != name; ++tries)
                PressKeys({QStringLiteral("{Tab}")});
            QCOMPARE(FocusName(), name);
            QVERIFY2(button->grab().toImage() != unfocused, qPrintable(name));
            for (int tries = 0; tries < 5 && FocusName() != QStringLiteral("eDeleteTrsOnly"); ++tries)
                PressKeys({QStringLiteral("{Tab}")});
        }
        wizard->close();
    }

    void closeWizardByKeys()
    {
        CheckWizard<TfrmCloseWizard>({{"eCloseYear", "eCloseMonth", "btnNext", "btnCancel"},
                                      {"chkCopyTrsAfterCloseDate", "btnPrev", "btnNext", "btnCancel"},
                                      {"btnNext", "btnCancel", "btnPrev"}},
                                     {{}, {}, {}});
    }

    void stockValueWizardByKeys()
    {
        CheckWizard<TfrmStockValueCalcWizard>({{"eItemFrom", "eItemTo", "btnNext", "btnCancel"}}, {{}},
                                              {"eItemFrom", "eItemTo"});
    }
};

QB_TEST_MAIN(TestFilterDialogKeys)
#include "tst_filterdialogkeys.moc"
