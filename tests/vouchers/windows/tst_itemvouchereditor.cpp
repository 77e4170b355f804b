/*
 * Drives the sales and purchase voucher windows through their registered openers. Each test opens
 * a window of type 10 or 20, finds it among the visible top-level widgets and acts on it by keys
 * or direct calls. It then checks the messages caught by a scripted responder, the requests caught
 * by report openers that only record, the window's labels, the layout file and the transactlog row
 * count. initTestCase has to run first, since it creates the company, the partner and the item the
 * tests pick, and registers every opener. cleanup closes each window left open, so the next lookup
 * finds only the test's own window.
 */
#include "DialogDriver.h"
#include "Fixtures.h"
#include "TestSupport.h"
#include "base/IniFile.h"
#include "services/FunctionOpeners.h"
#include "services/Options.h"
#include "services/VoucherOpeners.h"
#include "vouchers/services/VouchersOpeners.h"
#include "vouchers/windows/PurchaseEditor.h"
#include "vouchers/windows/SaleEditor.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>

using namespace Fixture;

// What the sales and the purchase window share: the grid's keys, the amount boxes, the VAT rate check,
// the related reports and the grid's layout, each checked on both windows.
namespace {

// Returns the first visible top-level widget that is an item voucher editor, or nullptr when none
// is shown. The opener does not hand back the window it opens, so tests find it here, and
// cleanup's closing of every editor keeps the one just opened the only visible one.
TfrmItemVoucherEditor *OpenWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *editor = qobject_cast<TfrmItemVoucherEditor *>(widget); editor && editor->isVisible())
            return editor;
    }
    return nullptr;
}

TfrmItemVoucherEditor *NewWindow(int type)
{
    // Returns nullptr when no opener is registered for the type, so the caller's QVERIFY fails
    // instead of the lookup picking up some other window.
    const TVoucherOpener *opener = VoucherOpener(type);
    if (!opener)
        return nullptr;
    // Every new voucher is dated 2024-03-05; the window must be visible by now for the lookup
    // below to find it.
    opener->NewVoucher(0, QDate(2024, 3, 5));
    return OpenWindow();
}

TPickBox *PartnerBox(TfrmItemVoucherEditor *window)
{
    // Anything that is not a sales editor is taken for a purchase editor by static_cast, so this
    // helper and Grid below hold only for the two window types the tests open.
    if (auto *sale = qobject_cast<TfrmSaleEditor *>(window))
        return sale->eCustomer;
    return static_cast<TfrmPurchaseEditor *>(window)->eSupplier;
}

QTableView *Grid(TfrmItemVoucherEditor *window)
{
    // Same split as PartnerBox: the sales grid, or the purchase grid for any other window.
    if (auto *sale = qobject_cast<TfrmSaleEditor *>(window))
        return sale->SaleItemView;
    return static_cast<TfrmPurchaseEditor *>(window)->PurchaseItemView;
}

// Gives the window a line of the item as its current line.
void SetCurrentItem(TfrmItemVoucherEditor *window, int itemId)
{
    // The appended line holds only the item id and the lsNew state; the related-report test reads
    // nothing else from it.
    if (auto *sale = qobject_cast<TfrmSaleEditor *>(window)) {
        TSaleLine line;
        line.ItemId = itemId;
        line.State = lsNew;
        sale->Lines().Append(line);
        return;
    }
    TPurchaseLine line;
    line.ItemId = itemId;
    line.State = lsNew;
    static_cast<TfrmPurchaseEditor *>(window)->Lines().Append(line);
}

void CloseQuietly(TfrmItemVoucherEditor *window)
{
    if (!window)
        return;
    // Set before close so the window does not ask whether to save its changes, which would put an
    // extra question to the responder.
    window->SkipCloseQuestion = true;
    window->close();
    // Runs pending events so that whatever the close posts is handled before the caller goes on,
    // for instance before cleanup looks for the next open window.
    QApplication::processEvents();
}

// Types the text into the box by keys and leaves it: the message is shown with the window's title, the
// text and the focus stay; a save is then refused the same way and writes nothing.
void TypeRefusedFigure(TfrmItemVoucherEditor *window, QLineEdit *box, const QString &typed, Qt::Key leave,
                       const QString &message, const QString &title, const TScriptedResponder &responder)
{
    // Key clicks only reach an active window, so this waits for it, bounded by HangGuardMs.
    QVERIFY(QTest::qWaitForWindowActive(window, HangGuardMs));
    // Row count of transactlog before typing, compared after the refused save to show that nothing
    // was written.
    const int saved = QueryInteger(QStringLiteral("select count(*) from transactlog"));
    box->setFocus();
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), box, HangGuardMs);
    // Ctrl+A then Delete empties the box whatever it held, so the typed text becomes its whole
    // content, as the next check confirms.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    QTest::keyClicks(QApplication::focusWidget(), typed);
    QCOMPARE(box->text(), typed);
    // Leaving by the given key (Tab, Backtab or Return in the callers) triggers the check; the
    // responder must then have been asked exactly once.
    QTest::keyClick(QApplication::focusWidget(), leave);
    QTRY_COMPARE_WITH_TIMEOUT(responder.Asked.size(), 1, HangGuardMs);
    QCOMPARE(responder.Asked.front().text, message);
    QCOMPARE(responder.Asked.front().caption, title);
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), box, HangGuardMs);
    QCOMPARE(box->text(), typed);

    // Ctrl+S saves; the second message must carry the same text, the window must stay open with
    // the text untouched and the transactlog count unchanged.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(responder.Asked.size(), 2);
    QCOMPARE(responder.Asked.back().text, message);
    QVERIFY(window->isVisible());
    QCOMPARE(box->text(), typed);
    QCOMPARE(QueryInteger(QStringLiteral("select count(*) from transactlog")), saved);
}

// Codes of the related reports named in the data rows; initTestCase registers an opener for each
// that only records the request, and cleanupTestCase removes them all.
const QList<int> ReportCodes = {20101, 20201, 40101, 40201, 30101, 30201, 50101, 50201, 70101, 70201, 70301};

} // namespace

class TestItemVoucherEditor : public QObject
{
    Q_OBJECT

    TTestCompany *m_company = nullptr;
    // Id AddPartner returns for C001; the partner box is set to it, and the partner reports must
    // request it.
    int m_partner = 0;
    // Id of item I001, given to the current line; the price list by item must request it.
    int m_item = 0;
    // Every request the registered report openers received, in order; cleanup empties it, so each
    // test counts from zero.
    QList<TOpenRequest> m_requests;

    // One row a window: its type, its title (the layout section and the messages' caption) and its
    // other-cost box.
    static void AddWindowRows()
    {
        // Serves as the _data function of three tests; a test that fetches only some of these
        // columns ignores the rest.
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("costBox");
        QTest::newRow("매출전표") << 10 << "매출전표"
                                  << "eSaleCost";
        QTest::newRow("매입전표") << 20 << "매입전표"
                                  << "ePurchaseCost";
    }

private slots:
    void initTestCase()
    {
        // Created before the fixtures below run and deleted last in cleanupTestCase.
        m_company = new TTestCompany;
        UseWholeWonCompany(QStringLiteral("테스트상사"));
        DefaultTaxType = 1;
        m_partner = AddPartner(QStringLiteral("C001"), QStringLiteral("가나상사"));
        m_item = AddItem(QStringLiteral("I001"), QStringLiteral("볼펜"));
        // Registers the voucher openers NewWindow looks up; cleanupTestCase unregisters types 10
        // and 20.
        RegisterVouchersOpeners();
        // Each lambda captures this and appends to m_requests, so no report opens and the test
        // reads back the code, record id and dates.
        for (const int code : ReportCodes)
            RegisterFunctionOpener(code, [this](const TOpenRequest &request) { m_requests.append(request); });
    }

    void cleanupTestCase()
    {
        for (const int code : ReportCodes)
            UnregisterFunctionOpener(code);
        UnregisterVoucherOpener(10);
        UnregisterVoucherOpener(20);
        delete m_company;
    }

    void cleanup()
    {
        // OpenWindow sees only visible editors, so the loop ends once every editor is closed; a
        // test that failed midway still leaves no window for the next one.
        while (TfrmItemVoucherEditor *window = OpenWindow())
            CloseQuietly(window);
        m_requests.clear();
    }

    // The related reports ask for the partner picked (the first two for its last month), the price list
    // by item for the current line's item, the price table for everything.
    void relatedReportsAskForThePartnerAndTheItem_data()
    {
        // Rows marked lastMonth expect From a month before today and To today; record names the
        // fixture id RecordId must carry.
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("lastMonth");
        QTest::addColumn<QString>("record"); // "partner", "item" or "none"
        QTest::newRow("최근 매출 현황") << 10 << "mnuSaleDetail" << 20101 << true << "partner";
        QTest::newRow("매출처원장") << 10 << "mnuCustomerLedger" << 20201 << true << "partner";
        QTest::newRow("최근 수금 현황") << 10 << "mnuReceiveDetail" << 40101 << false << "partner";
        QTest::newRow("수금집계표") << 10 << "mnuReceivableSummary" << 40201 << false << "partner";
        QTest::newRow("매출 업체별상품단가표")
            << 10 << "mnuPriceListForBusiPart" << 70201 << false << "partner";
        QTest::newRow("매출 상품별업체단가표") << 10 << "mnuPriceListForItem" << 70301 << false << "item";
        QTest::newRow("매출 상품단가표") << 10 << "mnuPriceTable" << 70101 << false << "none";
        QTest::newRow("최근 매입 현황") << 20 << "mnuPurchaseDetail" << 30101 << true << "partner";
        QTest::newRow("매입처원장") << 20 << "mnuSupplierLedger" << 30201 << true << "partner";
        QTest::newRow("최근 지급 현황") << 20 << "mnuPayDetail" << 50101 << false << "partner";
        QTest::newRow("지급집계표") << 20 << "mnuDebtSummary" << 50201 << false << "partner";
        QTest::newRow("매입 업체별상품단가표")
            << 20 << "mnuPriceListForBusiPart" << 70201 << false << "partner";
        QTest::newRow("매입 상품별업체단가표") << 20 << "mnuPriceListForItem" << 70301 << false << "item";
        QTest::newRow("매입 상품단가표") << 20 << "mnuPriceTable" << 70101 << false << "none";
    }

    void relatedReportsAskForThePartnerAndTheItem()
    {
        QFETCH(int, type);
        QFETCH(QString, entry);
        QFETCH(int, code);
        QFETCH(bool, lastMonth);
        QFETCH(QString, record);
        TScriptedResponder responder;
        TfrmItemVoucherEditor *window = NewWindow(type);
        QVERIFY(window);
        // Found by object name within the related-reports menu, so a renamed action fails here.
        auto *action = window->mnuRelated->findChild<QAction *>(entry);
        QVERIFY(action);
        QVERIFY(action->isEnabled());

        // Nothing picked yet: the report opens for everything.
        action->trigger();
        // The first request carries no record id and no date range, even for the rows that later
        // expect last month.
        QCOMPARE(m_requests.size(), 1);
        QCOMPARE(m_requests.last().Code, code);
        QCOMPARE(m_requests.last().RecordId, 0);
        QVERIFY(!m_requests.last().From.isValid());

        // The partner and the current item are both set before the second trigger, because one
        // data set covers partner, item and unfiltered reports.
        PartnerBox(window)->SetRecord(QStringLiteral("가나상사"), m_partner);
        SetCurrentItem(window, m_item);
        action->trigger();
        QCOMPARE(m_requests.size(), 2);
        const TOpenRequest &request = m_requests.last();
        QCOMPARE(request.Code, code);
        // Chosen by the record column; the price table rows expect 0 even though a partner and an
        // item are set.
        const int expected = record == QLatin1String("partner") ? m_partner
                             : record == QLatin1String("item")  ? m_item
                                                                : 0;
        QCOMPARE(request.RecordId, expected);
        const QDate today = QDate::currentDate();
        // QDate::addMonths clamps to the month's last day, so on 31 March the expected From is the
        // last day of February.
        QCOMPARE(request.From, lastMonth ? today.addMonths(-1) : QDate());
        QCOMPARE(request.To, lastMonth ? today : QDate());
        // No row may raise a message through the responder.
        QVERIFY(responder.Asked.isEmpty());
    }

    // Insert opens the line dialog for a new line; Enter on an empty grid does the same.
    void gridKeysOpenTheLineDialog_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("매출 Insert") << 10 << int(Qt::Key_Insert) << "TfrmSaleItemEditor";
        QTest::newRow("매출 Enter") << 10 << int(Qt::Key_Return) << "TfrmSaleItemEditor";
        QTest::newRow("매입 Insert") << 20 << int(Qt::Key_Insert) << "TfrmPurchaseItemEditor";
        QTest::newRow("매입 Enter") << 20 << int(Qt::Key_Return) << "TfrmPurchaseItemEditor";
    }

    void gridKeysOpenTheLineDialog()
    {
        QFETCH(int, type);
        QFETCH(int, key);
        QFETCH(QString, dialog);
        TScriptedResponder responder;
        TfrmItemVoucherEditor *window = NewWindow(type);
        QVERIFY(window);
        QString shown;
        // Records the class name of whatever dialog opens next, so the test can tell the sales
        // line dialog from the purchase one.
        WhenShown(this, [&shown](QDialog &opened) {
            shown = QString::fromLatin1(opened.metaObject()->className());
        });
        // The key goes straight to the grid, which starts empty, so Enter and Insert both meet the
        // new-line case.
        QTest::keyClick(Grid(window), Qt::Key(key));
        QCOMPARE(shown, dialog);
        // The count still reads zero items, so opening the line dialog adds no line by itself.
        QCOMPARE(Control<QLabel>(*window, QStringLiteral("lblItemCount"))->text(),
                 QStringLiteral("(0 품목)"));
    }

    // A rate that is no number stops the line commands with the window's own caption.
    void badTaxRateStopsTheLineCommands_data() { AddWindowRows(); }

    void badTaxRateStopsTheLineCommands()
    {
        QFETCH(int, type);
        QFETCH(QString, title);
        TScriptedResponder responder;
        TfrmItemVoucherEditor *window = NewWindow(type);
        QVERIFY(window);
        // 1O ends in the letter O, not a zero, so it fails as a number while looking like 10.
        window->eTaxRate->setText(QStringLiteral("1O"));
        bool shown = false;
        // The shown flag turns true if any dialog opens; the test requires it to stay false.
        WhenShown(
            this, [](QDialog &) {}, &shown);
        // The new-line command is called directly; it must refuse before opening the line dialog
        // and raise exactly one message.
        window->actNewItemExecute();
        QApplication::processEvents();
        QVERIFY(!shown);
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked.front().text,
                 QStringLiteral("부가세율을 0에서 100 사이의 숫자로 입력하세요."));
        QCOMPARE(responder.Asked.front().caption, title);
    }

    // The rate typed into the focused box is read by the shared parser: what is no percentage is refused
    // on leaving the box and on saving, with the window's message, the text kept and the focus back in it.
    void typedTaxRateIsAPercentage_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("typed");
        // Eight refused texts for each of the two windows make sixteen rows, each named by title
        // and text.
        for (const auto &[type, title] :
             {std::pair{10, QStringLiteral("매출전표")}, {20, QStringLiteral("매입전표")}}) {
            // nan, inf, 1e1 and 0x10 are forms a general float or integer parser may accept, 100.5
            // and -1 lie outside 0 to 100, 1,0 has a comma as its decimal mark, and the empty text
            // is refused as well.
            for (const QString typed : {"nan", "inf", "1e1", "0x10", "100.5", "-1", "1,0", ""})
                QTest::addRow("%s %s", qPrintable(title), qPrintable(typed)) << type << title << typed;
        }
    }

    void typedTaxRateIsAPercentage()
    {
        QFETCH(int, type);
        QFETCH(QString, title);
        QFETCH(QString, typed);
        TScriptedResponder responder;
        TfrmItemVoucherEditor *window = NewWindow(type);
        QVERIFY(window);
        TypeRefusedFigure(window, window->eTaxRate, typed, Qt::Key_Tab,
                          QStringLiteral("부가세율을 0에서 100 사이의 숫자로 입력하세요."), title, responder);
        // A failed check inside the helper returns only from the helper, so the test has to stop
        // here itself.
        if (QTest::currentTestFailed())
            return;

        // A percentage with decimals is taken.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        // Ctrl+A above selects the refused text, so 7.5 replaces it.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7.5"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
        // Still only the two messages from leaving and saving in the helper, so 7.5 raised none,
        // and the focus moved on.
        QCOMPARE(responder.Asked.size(), 2);
        QVERIFY(QApplication::focusWidget() != window->eTaxRate);
    }

    // A discount or other cost typed into its box that is no figure, or too large for one, is refused on
    // leaving the box and on saving, with the text kept and the focus back in the box; nothing is saved.
    void untypableAmountIsRefused_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Qt::Key>("leave");
        QTest::addColumn<QString>("message");
        // Both messages are shared by the two windows; the limit message names 99,999,999,999.
        const QString notNumber = NotANumberText;
        const QString tooLarge = QStringLiteral("입력한 값의 한도(99,999,999,999)를 넘었습니다.");
        for (const auto &[type, title, cost] :
             {std::tuple{10, QStringLiteral("매출전표"), QStringLiteral("eSaleCost")},
              {20, QStringLiteral("매입전표"), QStringLiteral("ePurchaseCost")}}) {
            // Adds one row for the current window, named by title, box and text.
            const auto row = [&](const QString &box, const QString &typed, Qt::Key leave,
                                 const QString &message) {
                QTest::addRow("%s %s %s", qPrintable(title), qPrintable(box), qPrintable(typed))
                    << type << title << box << typed << leave << message;
            };
            row(QStringLiteral("eDiscount"), QStringLiteral("1..2"), Qt::Key_Tab, notNumber);
            row(QStringLiteral("eDiscount"), QStringLiteral("--5%"), Qt::Key_Return, notNumber);
            // Twenty digits overflow the limit, so this row expects the limit message, not the
            // not-a-number one.
            row(QStringLiteral("eDiscount"), QStringLiteral("99999999999999999999"), Qt::Key_Tab, tooLarge);
            // The cost box refuses the percent sign that the discount box accepts.
            row(cost, QStringLiteral("10%"), Qt::Key_Tab, notNumber);
            row(cost, QStringLiteral("1-2"), Qt::Key_Return, notNumber);
            // 100,000,000,000 is one more than the 99,999,999,999 in the message, and Backtab
            // shows that leaving backwards is checked too.
            row(cost, QStringLiteral("100000000000"), Qt::Key_Backtab, tooLarge);
        }
    }

    void untypableAmountIsRefused()
    {
        QFETCH(int, type);
        QFETCH(QString, title);
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(Qt::Key, leave);
        QFETCH(QString, message);
        TScriptedResponder responder;
        TfrmItemVoucherEditor *window = NewWindow(type);
        QVERIFY(window);
        auto *edit = Control<QLineEdit>(*window, box);
        TypeRefusedFigure(window, edit, typed, leave, message, title, responder);
        if (QTest::currentTestFailed())
            return;

        // A figure is taken; in the discount box a percentage too.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        // Ctrl+A selected the refused text, so this replaces it: 10% in the discount box, 1500 in
        // the cost box.
        QTest::keyClicks(QApplication::focusWidget(), box == QLatin1String("eDiscount") ? "10%" : "1500");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
        // Still only the two messages from the helper, so the accepted figure raised none.
        QCOMPARE(responder.Asked.size(), 2);
        QVERIFY(QApplication::focusWidget() != edit);
        // The discount box does not keep the typed 10% but reads 0 afterwards, while the cost box
        // keeps 1500.
        QCOMPARE(edit->text(),
                 box == QLatin1String("eDiscount") ? QStringLiteral("0") : QStringLiteral("1500"));
        CloseQuietly(window);
    }

    // The discount and other-cost boxes take only what an amount needs; Enter in the cost box enters it
    // in the total.
    void amountBoxesTakeAmountKeys_data() { AddWindowRows(); }

    void amountBoxesTakeAmountKeys()
    {
        QFETCH(int, type);
        QFETCH(QString, costBox);
        TScriptedResponder responder;
        TfrmItemVoucherEditor *window = NewWindow(type);
        QVERIFY(window);
        // A fresh window holds no changes; the typing below must set the flag.
        QVERIFY(!window->HoldsChanges());
        for (const QString &name : {QStringLiteral("eDiscount"), costBox}) {
            auto *box = Control<QLineEdit>(*window, name);
            box->clear();
            // The boxes drop the letters, so only 12% remains of 1a2Xb%.
            QTest::keyClicks(box, QStringLiteral("1a2Xb%"));
            QCOMPARE(box->text(), QStringLiteral("12%"));
        }
        QVERIFY(window->HoldsChanges());
        // The 12% left in the discount box is reset to 0 and applied, so the total below depends
        // on the cost alone.
        window->eDiscount->setText(QStringLiteral("0"));
        window->ApplyDiscountText();
        auto *cost = Control<QLineEdit>(*window, costBox);
        cost->setText(QStringLiteral("1500"));
        // Enter in the cost box enters 1500 into the total, which the label shows digit-grouped as
        // 1,500.
        QTest::keyClick(cost, Qt::Key_Return);
        QCOMPARE(Control<QLabel>(*window, QStringLiteral("lblTotal"))->text(), QStringLiteral("1,500"));
        QVERIFY(responder.Asked.isEmpty());
    }

    // The grid's column widths are kept in the window's section of the layout file.
    void gridColumnWidthsAreKept_data() { AddWindowRows(); }

    void gridColumnWidthsAreKept()
    {
        QFETCH(int, type);
        QFETCH(QString, title);
        TScriptedResponder responder;
        TfrmItemVoucherEditor *window = NewWindow(type);
        QVERIFY(window);
        // Column 2 opens at 100, so the 157 set below is a real change that can be told from the
        // default.
        QCOMPARE(Grid(window)->horizontalHeader()->sectionSize(2), 100);
        Grid(window)->horizontalHeader()->resizeSection(2, 157);
        // Closing writes the widths to the layout file, which is read back before the window opens
        // again.
        CloseQuietly(window);
        {
            const TIniFile ini(CustomIniFile());
            // Widths sit in the section named by the window title under ItemNWidth keys; the
            // fallback 0 makes a missing key fail, and the untouched column 3 is read back as 100.
            QCOMPARE(ini.ReadInteger(title, QStringLiteral("Item2Width"), 0), 157);
            QCOMPARE(ini.ReadInteger(title, QStringLiteral("Item3Width"), 0), 100);
        }
        window = NewWindow(type);
        QVERIFY(window);
        // Reopened, the window takes column 2's width from the file, while column 1 stays at 36.
        QCOMPARE(Grid(window)->horizontalHeader()->sectionSize(2), 157);
        QCOMPARE(Grid(window)->horizontalHeader()->sectionSize(1), 36);
    }
};

QB_TEST_MAIN(TestItemVoucherEditor)
#include "tst_itemvouchereditor.moc"
