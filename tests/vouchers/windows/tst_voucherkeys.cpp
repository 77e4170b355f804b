#include "DateBoxKeys.h"
#include "DialogDriver.h"
#include "Fixtures.h"
#include "KeyEntry.h"
#include "TestSupport.h"
#include "TestValues.h"
#include "TestWindows.h"
#include "VoucherWindowDriver.h"
#include "base/IniFile.h"
#include "data/Dbacc.h"
#include "print/DocumentPreview.h"
#include "services/Common.h"
#include "services/KeptTables.h"
#include "services/Options.h"
#include "services/VoucherOpeners.h"
#include "vouchers/services/VouchersOpeners.h"
#include "vouchers/windows/QuoteEditor.h"
#include "vouchers/windows/RemarkDialogs.h"
#include "vouchers/windows/VoucherEditor.h"
#include "windows/DatePicker.h"

#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

// Every voucher window filled by keys alone, as a user does it: a date typed over the one shown, Tab on to
// the partner, the header fields in their Enter order, the pick dialogs, the line and payment dialogs
// answered by keys (a quantity typed over the "1", a price over the latest one, nothing selected by hand),
// Tab to the save button and Enter on it; then what was stored is read back from the tables.

using namespace Fixture;

namespace {

// "sql=>expected": the first column of the first row the query returns, as text.
QStringList Stored(const QStringList &checks)
{
    QStringList values;
    for (const QString &check : checks)
        values << check.section(QStringLiteral("=>"), 0, 0) + QStringLiteral("=>") +
                      Value(check.section(QStringLiteral("=>"), 0, 0)).toString();
    return values;
}

// The newest voucher of the type.
QString Last(int type)
{
    return QStringLiteral("(select max(pkid) from transactlog where transacttype=%1)").arg(type);
}

// The rows "sale" and "purchase" of a test run for both item voucher windows.
void SaleAndPurchase()
{
    QTest::addColumn<int>("type");
    QTest::newRow("sale") << 10;
    QTest::newRow("purchase") << 20;
}

} // namespace

class TestVoucherKeys : public QObject
{
    Q_OBJECT

    TTestCompany *m_company = nullptr;
    int m_customer = 0;
    int m_supplier = 0;
    int m_salesman = 0;
    int m_pen = 0;
    int m_screw = 0;
    int m_expense = 0;
    int m_card = 0;

    // The window of the type opened new, active, its date focused; filled by the steps, saved by them.
    void FillVoucher(int type, const QStringList &steps, const QList<QStringList> &dialogs)
    {
        TfrmVoucherEditor *window = NewVoucherWindow<TfrmVoucherEditor>(type);
        QVERIFY(window);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window, HangGuardMs));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(window->eDate));
        QPointer<TfrmVoucherEditor> closing = window;
        PressKeysThroughDialogs(this, steps, DialogScripts(dialogs));
        QApplication::processEvents();
        // The last Enter was on "저장후닫기": saved and closed.
        QVERIFY(!closing || !closing->isVisible());
    }

    // A sale or a purchase of one line stored as it was dated 2024-05-02.
    int StoredVoucher(int type)
    {
        const bool sale = type == 10;
        const int id =
            AddVoucher(type, QStringLiteral("2024-05-02"), sale ? m_customer : m_supplier, C(1000));
        ExecQuery(QStringLiteral("insert into %1 (transactid, taxtype, taxrate) values (%2, 1, 10)")
                      .arg(sale ? QStringLiteral("sale") : QStringLiteral("purchase"))
                      .arg(id));
        AddLine(id, QStringLiteral("2024-05-02"), 1, m_pen,
                sale ? QStringLiteral("매출") : QStringLiteral("매입"),
                sale ? QStringLiteral("최종단가") : QStringLiteral("매입단가"), C(2), C(500));
        return id;
    }

    // The row of the data: filled by its steps and dialogs, its checks read back.
    void FillAndCheck()
    {
        QFETCH(int, type);
        QFETCH(QStringList, steps);
        QFETCH(QList<QStringList>, dialogs);
        QFETCH(QStringList, checks);
        TScriptedResponder responder;
        FillVoucher(type, steps, dialogs);
        QCOMPARE(Stored(checks), checks);
        QVERIFY2(responder.Asked.isEmpty(), qPrintable(responder.AskedTexts()));
    }

private slots:
    void initTestCase()
    {
        m_company = new TTestCompany;
        UseWholeWonCompany(QStringLiteral("테스트상사"));
        DefaultTaxType = 1;
        m_customer = AddPartner(QStringLiteral("C001"), QStringLiteral("가나상사"));
        m_supplier = AddPartner(QStringLiteral("S001"), QStringLiteral("가나물산"), QStringLiteral("매입처"));
        m_salesman = AddEmployee(QStringLiteral("E01"), QStringLiteral("김영업"));
        ExecQuery(QStringLiteral("update busipart set inchargeid=%1, creditlimit=100000000 where pkid=%2")
                      .arg(m_salesman)
                      .arg(m_customer));
        m_pen = AddItem(QStringLiteral("I001"), QStringLiteral("볼펜"));
        m_screw = AddItem(QStringLiteral("I002"), QStringLiteral("나사"));
        // Stock to sell from.
        const int stock = AddVoucher(20, QStringLiteral("2024-01-02"), 0, C(0));
        AddLine(stock, QStringLiteral("2024-01-02"), 1, m_pen, QStringLiteral("매입"),
                QStringLiteral("매입단가"), C(100), C(500));
        // Latest prices that the line dialogs show and the typed prices replace.
        ExecQuery(QStringLiteral("insert into prctable (itemid, busipartid, pricetype, price, skey) values "
                                 "(%1, %2, '최종단가', 800, '2024-01-02'), (%3, %4, '매입단가', 150, "
                                 "'2024-01-02')")
                      .arg(m_pen)
                      .arg(m_customer)
                      .arg(m_screw)
                      .arg(m_supplier));
        m_card = AddCreditCard(QStringLiteral("K1"), QStringLiteral("국민카드"), 2.5);
        m_expense =
            int(ExecInsert(QStringLiteral("insert into inoutaccount (alias, groupname, name, inouttype, "
                                          "acct, reftype) values ('A01', '판매관리비', '사무용품비', 1, "
                                          "5, 0)")));
        RegisterVouchersOpeners();
    }

    void cleanupTestCase()
    {
        UnregisterVoucherOpeners();
        delete m_company;
    }

    void cleanup() { CloseVoucherWindows(); }

    // Opened at its default size, a window shows every column of its lines and totals of 13 digits.
    void defaultSizeShowsEverything_data() { SaleAndPurchase(); }

    void defaultSizeShowsEverything()
    {
        QFETCH(int, type);
        QFile::remove(CustomIniFile());
        TfrmVoucherEditor *window = NewVoucherWindow<TfrmVoucherEditor>(type);
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window, HangGuardMs));
        auto *grid = window->findChild<QTableView *>(type == 10 ? QStringLiteral("SaleItemView")
                                                                : QStringLiteral("PurchaseItemView"));
        QVERIFY(grid);
        // Quantity, price, amount and tax show a figure of eleven digits whole, as the cells draw it.
        const int margins = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
        for (const int column : {6, 7, 8, 9}) {
            const QString figure = FormatAmount(-99999999999.0);
            QVERIFY2(grid->columnWidth(column) >= grid->fontMetrics().horizontalAdvance(figure) + margins,
                     qPrintable(QStringLiteral("column %1: %2").arg(column).arg(grid->columnWidth(column))));
        }
        QVERIFY2(grid->horizontalHeader()->length() <= grid->viewport()->width(),
                 qPrintable(QStringLiteral("%1 > %2")
                                .arg(grid->horizontalHeader()->length())
                                .arg(grid->viewport()->width())));
        const QString widest = QStringLiteral("-9,999,999,999,999");
        for (const char *name :
             {"lblSupplyPrice", "lblTax", "lblItemTotal", "lblTotal", "lblPayment", "lblUnpaid"}) {
            auto *label = Control<QLabel>(*window, QLatin1String(name));
            QVERIFY2(label->contentsRect().width() >= label->fontMetrics().horizontalAdvance(widest), name);
        }
        for (const char *name : {"eDiscount", "eCardFee"}) {
            auto *box = Control<QLineEdit>(*window, QLatin1String(name));
            QVERIFY2(box->width() >= box->fontMetrics().horizontalAdvance(widest), name);
        }
        const QString gridName = grid->objectName();
        CloseQuietly(window);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // A width the user kept wins over the default.
        const QString section = type == 10 ? QStringLiteral("매출전표") : QStringLiteral("매입전표");
        {
            TIniFile ini(CustomIniFile());
            ini.WriteInteger(section, QStringLiteral("Item7Width"), 70);
        }
        window = NewVoucherWindow<TfrmVoucherEditor>(type);
        QVERIFY(window);
        QCOMPARE(window->findChild<QTableView *>(gridName)->columnWidth(7), 70);
        CloseQuietly(window);
    }

    // The date box of every voucher window takes a whole date typed at once: as the window opens, reached
    // by Tab from the last button (round to the first box), by Shift+Tab and by a click on its day; and a
    // click into it just after a date was typed there begins a typing anew, of a whole date or of the part
    // clicked.
    void dateTypedEachWay_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("sale") << 10;
        QTest::newRow("purchase") << 20;
        QTest::newRow("receipt") << 30;
        QTest::newRow("payment") << 40;
        QTest::newRow("expense") << 50;
    }

    void dateTypedEachWay()
    {
        QFETCH(int, type);
        TfrmVoucherEditor *window = NewVoucherWindow<TfrmVoucherEditor>(type);
        QVERIFY(window);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window, HangGuardMs));
        const QStringList ways = {"(opened)",       "{Tab}",        "{ShiftTab}",       "{Click}",
                                  "{ClickDay}",     "{TypedClick}", "{TypedClickYear}", "{TypedClickMonth}",
                                  "{TypedClickDay}"};
        QCOMPARE(DateTypedEachWay(window->eDate, ways), DatesTakenEachWay(ways));
    }

    // A stored sale opened, its statement printed to a PDF file (Ctrl+I) and the window closed by Esc, and a
    // stored purchase opened and closed by Esc: nothing was changed, nothing is asked. With a date typed over
    // in the window, Esc asks.
    void storedVoucherAsksOnlyWhenChanged_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("print");
        QTest::newRow("sale") << 10 << true;
        QTest::newRow("purchase") << 20 << false;
    }

    void storedVoucherAsksOnlyWhenChanged()
    {
        QFETCH(int, type);
        QFETCH(bool, print);
        const int id = StoredVoucher(type);
        const auto open = [this, type, id]() -> TfrmVoucherEditor * {
            VoucherOpener(type)->OpenVoucher(id);
            TfrmVoucherEditor *window = ShownWindow<TfrmVoucherEditor>();
            if (window) {
                window->activateWindow();
                if (!QTest::qWaitForWindowActive(window, HangGuardMs))
                    return nullptr;
            }
            return window;
        };
        TScriptedResponder responder;
        QPointer<TfrmVoucherEditor> window = open();
        QVERIFY(window);
        if (print) {
            QTemporaryDir dir;
            const QString pdf = dir.filePath(QStringLiteral("statement.pdf"));
            bool printed = false;
            QTimer::singleShot(0, this, [&printed, &pdf] {
                for (QWidget *widget : QApplication::topLevelWidgets()) {
                    auto *preview = qobject_cast<TfrmDocumentPreview *>(widget);
                    if (!preview || !preview->isVisible())
                        continue;
                    TPrinterChoice job;
                    job.PrinterName = PdfPrinterName;
                    job.OutputFile = pdf;
                    printed = preview->PrintRange(job);
                    preview->close();
                }
            });
            PressKeys({"{CtrlI}"});
            QVERIFY(printed);
            QVERIFY(QFile::exists(pdf));
            window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(window, HangGuardMs));
        }
        PressKeys({"{Esc}"});
        QApplication::processEvents();
        QVERIFY(!window || !window->isVisible());
        QCOMPARE(responder.AskedTexts(), QString());

        window = open();
        QVERIFY(window);
        responder.Queue(TDialogs::No);
        PressKeys({"20240503", "{Esc}"});
        QApplication::processEvents();
        QCOMPARE(responder.AskedTexts(), QStringLiteral("변경된 내용을 저장하시겠습니까?"));
        QVERIFY(!window || !window->isVisible());
        QCOMPARE(Value(QStringLiteral("select entered from transactlog where pkid=%1").arg(id)).toString(),
                 QStringLiteral("2024-05-02"));
    }

    // The memo dialog of a stored sale and of a stored purchase (Ctrl+M) takes a memo typed at once, Tab and
    // Enter on "확인"; saved with Ctrl+S, the voucher holds it.
    void memoTypedAtOnce_data() { SaleAndPurchase(); }

    void memoTypedAtOnce()
    {
        QFETCH(int, type);
        TScriptedResponder responder;
        const int cashQuestion = ConfirmPaymentCashOnSaving;
        ConfirmPaymentCashOnSaving = 0;
        const int id = StoredVoucher(type);
        VoucherOpener(type)->OpenVoucher(id);
        QPointer<TfrmVoucherEditor> window = ShownWindow<TfrmVoucherEditor>();
        QVERIFY(window);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window, HangGuardMs));
        PressKeysThroughDialogs(this, {"!{CtrlM}", "{CtrlS}"},
                                DialogScripts({{"MEMO-1", "{Tab}", "{Enter}"}}));
        QApplication::processEvents();
        ConfirmPaymentCashOnSaving = cashQuestion;
        QVERIFY(!window || !window->isVisible());
        QCOMPARE(Value(QStringLiteral("select remark from transactlog where pkid=%1").arg(id)).toString(),
                 QStringLiteral("MEMO-1"));
        QVERIFY2(responder.Asked.isEmpty(), qPrintable(responder.AskedTexts()));
    }

    // Every memo dialog opens with the cursor in its memo: what is typed first is kept.
    void memoDialogsTakeTheFirstKeys()
    {
        QString remark = QStringLiteral("옛 메모");
        WhenShown(this, [](QDialog &dialog) {
            QVERIFY(QTest::qWaitForWindowActive(&dialog, HangGuardMs));
            PressKeys({"{CtrlA}", "MEMO-2", "{Tab}", "{Enter}"});
        });
        QVERIFY(EditRemark(remark));
        QCOMPARE(remark, QStringLiteral("MEMO-2"));

        QString memo;
        QString statement;
        WhenShown(this, [](QDialog &dialog) {
            QVERIFY(QTest::qWaitForWindowActive(&dialog, HangGuardMs));
            PressKeys({"SALE-MEMO-1", "{CtrlTab}", "LINE-1", "{Tab}", "{Enter}"});
        });
        QVERIFY(EditRemarkSale(memo, statement));
        QCOMPARE(memo, QStringLiteral("SALE-MEMO-1"));
        QCOMPARE(statement, QStringLiteral("LINE-1"));
    }

    // A stored sale and purchase: Enter from the date through the header to the VAT rate, a rate typed over
    // it and Enter goes on to the lines, which take the rate; Ctrl+S stores it.
    void rateTypedAndEnter_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("grid");
        QTest::newRow("sale") << 10 << "sale"
                              << "SaleItemView";
        QTest::newRow("purchase") << 20 << "purchase"
                                  << "PurchaseItemView";
    }

    void rateTypedAndEnter()
    {
        QFETCH(int, type);
        QFETCH(QString, table);
        QFETCH(QString, grid);
        TScriptedResponder responder;
        const int cashQuestion = ConfirmPaymentCashOnSaving;
        ConfirmPaymentCashOnSaving = 0;
        const int id = StoredVoucher(type);
        VoucherOpener(type)->OpenVoucher(id);
        QPointer<TfrmVoucherEditor> window = ShownWindow<TfrmVoucherEditor>();
        QVERIFY(window);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window, HangGuardMs));
        PressKeys({"{Enter}", "{Enter}", "{Enter}", "{Enter}"});
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("eTaxRate"));
        PressKeys({"5", "{Enter}"});
        QCOMPARE(QApplication::focusWidget()->objectName(), grid);
        QApplication::processEvents();
        PressKeys({"{CtrlS}"});
        QApplication::processEvents();
        ConfirmPaymentCashOnSaving = cashQuestion;
        QVERIFY(!window || !window->isVisible());
        QCOMPARE(
            Value(
                QStringLiteral(
                    "select cast(taxrate as integer)||'|'||cast(tax as integer) from %1 where transactid=%2")
                    .arg(table)
                    .arg(id))
                .toString(),
            QStringLiteral("5|50"));
        QVERIFY2(responder.Asked.isEmpty(), qPrintable(responder.AskedTexts()));
    }

    // Sales and purchases: the partner picked, a line through the line dialog (the item picked, quantity,
    // price, Enter to "저장후추가" and Enter on it, Esc on the blank next line), the rest paid in cash.
    void itemVouchersByKeysAlone_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<QStringList>>("dialogs");
        QTest::addColumn<QStringList>("checks");
        const QStringList window = {"20240412", "{Tab}",   "가나",   "!{F12}", "{Enter}",
                                    "{Enter}",  "{Enter}", "{Tab}",  "!{Ins}", "!{Ctrl1}",
                                    "{Tab}",    "{Tab}",   "{Enter}"};
        const QStringList pick = {"{Enter}", "{Enter}"};
        const QStringList cash = {"{Enter}", "{Enter}"};
        QTest::newRow("sale")
            << 10 << window
            << QList<QStringList>{pick,
                                  {"볼펜", "!{Enter}", "3", "{Enter}", "1000", "{Enter}", "{Enter}",
                                   "{Enter}", "{Esc}"},
                                  pick,
                                  cash}
            << QStringList{
                   QStringLiteral(
                       "select busipartid||'|'||inchargeid||'|'||entered from transactlog where pkid=%1"
                       "=>%2|%3|2024-04-12")
                       .arg(Last(10))
                       .arg(m_customer)
                       .arg(m_salesman),
                   QStringLiteral(
                       "select taxtype||'|'||cast(itemprice as integer)||'|'||cast(tax as integer)||'|'"
                       "||cast(totalprice as integer) from sale where transactid=%1=>1|3000|300|3300")
                       .arg(Last(10)),
                   QStringLiteral("select itemid||'|'||invtype2||'|'||cast(quantityout as integer)||'|'||"
                                  "cast(unitprice as integer)||'|'||pricetype||'|'||substr(skey,1,10) from "
                                  "inventorytrack "
                                  "where transactid=%1=>%2|매출|3|1000|최종단가|2024-04-12")
                       .arg(Last(10))
                       .arg(m_pen),
                   QStringLiteral("select transacttype||'|'||cast(amount as integer) from payment where "
                                  "transactid=%1=>201|3300")
                       .arg(Last(10))};
        QStringList purchase = window;
        purchase[2] = QStringLiteral("가나물산");
        QTest::newRow("purchase")
            << 20 << purchase
            << QList<QStringList>{pick,
                                  {"나사", "{Enter}", "5", "{Enter}", "200", "{Enter}", "{Enter}", "{Enter}",
                                   "{Esc}"},
                                  cash}
            << QStringList{
                   QStringLiteral(
                       "select busipartid||'|'||entered from transactlog where pkid=%1=>%2|2024-04-12")
                       .arg(Last(20))
                       .arg(m_supplier),
                   QStringLiteral(
                       "select taxtype||'|'||cast(itemprice as integer)||'|'||cast(tax as integer)||'|'"
                       "||cast(totalprice as integer) from purchase where transactid=%1=>1|1000|100|1100")
                       .arg(Last(20)),
                   QStringLiteral(
                       "select itemid||'|'||cast(quantityin as integer)||'|'||cast(unitprice as "
                       "integer)||'|'||"
                       "substr(skey,1,10) from inventorytrack where transactid=%1=>%2|5|200|2024-04-12")
                       .arg(Last(20))
                       .arg(m_screw),
                   QStringLiteral("select transacttype||'|'||cast(amount as integer) from payment where "
                                  "transactid=%1=>202|1100")
                       .arg(Last(20))};
    }

    void itemVouchersByKeysAlone() { FillAndCheck(); }

    // Receipts, payments and other receipts and expenses: the date typed, the partner or account item picked,
    // a cash or card line, the discount, Tab to "저장후닫기" and Enter.
    void moneyVouchersByKeysAlone_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<QStringList>>("dialogs");
        QTest::addColumn<QStringList>("checks");
        const QStringList pick = {"{Enter}", "{Enter}"};
        QTest::newRow("receipt")
            << 30 << QStringList{"20240412", "{Tab}", "가나상사", "!{F12}", "{Enter}", "{Enter}",
                                 "!{Ctrl1}", "{Tab}", "1000",     "{Tab}",  "{Tab}",   "{Enter}"}
            << QList<QStringList>{pick, {"50000", "{Enter}", "{Enter}"}}
            << QStringList{
                   QStringLiteral(
                       "select busipartid||'|'||entered from transactlog where pkid=%1=>%2|2024-04-12")
                       .arg(Last(30))
                       .arg(m_customer),
                   QStringLiteral(
                       "select cast(receivablec as integer)||'|'||cast(receivabled as integer) from "
                       "receivepay where transactid=%1=>-1000|50000")
                       .arg(Last(30)),
                   QStringLiteral("select transacttype||'|'||cast(amount as integer) from payment where "
                                  "transactid=%1=>201|50000")
                       .arg(Last(30))};
        QTest::newRow("payment")
            << 40 << QStringList{"20240412", "{Tab}", "가나물산", "!{F12}", "{Enter}", "{Enter}",
                                 "!{Ctrl1}", "{Tab}", "500",      "{Tab}",  "{Tab}",   "{Enter}"}
            << QList<QStringList>{pick, {"30000", "{Enter}", "{Enter}"}}
            << QStringList{
                   QStringLiteral(
                       "select busipartid||'|'||entered from transactlog where pkid=%1=>%2|2024-04-12")
                       .arg(Last(40))
                       .arg(m_supplier),
                   QStringLiteral(
                       "select cast(debtc as integer)||'|'||cast(debtd as integer) from receivepay "
                       "where transactid=%1=>30000|-500")
                       .arg(Last(40)),
                   QStringLiteral("select transacttype||'|'||cast(amount as integer) from payment where "
                                  "transactid=%1=>202|30000")
                       .arg(Last(40))};
        QTest::newRow("expense")
            << 50 << QStringList{"20240412", "{Tab}", "!{F12}", "!{Ctrl1}", "{Tab}", "{Tab}", "{Enter}"}
            << QList<QStringList>{pick, {"30000", "{Enter}", "{Enter}"}}
            << QStringList{
                   QStringLiteral("select cast(amount as integer)||'|'||entered from transactlog where "
                                  "pkid=%1=>30000|2024-04-12")
                       .arg(Last(50)),
                   QStringLiteral("select inoutaccountid||'|'||cast(amount as integer) from inout where "
                                  "transactid=%1=>%2|30000")
                       .arg(Last(50))
                       .arg(m_expense),
                   QStringLiteral("select transacttype||'|'||cast(amount as integer) from payment where "
                                  "transactid=%1=>202|30000")
                       .arg(Last(50))};
        // The card line dialog by Tab from field to field: the months over the "1", the card's date typed,
        // the rate over the card's own.
        QTest::newRow("receipt by card")
            << 30 << QStringList{"20240412", "{Tab}", "가나상사", "!{F12}", "{Enter}", "{Enter}",
                                 "!{Ctrl4}", "{Tab}", "{Tab}",    "{Tab}",  "{Enter}"}
            << QList<QStringList>{pick,
                                  {"국민", "!{F12}", "{Tab}", "3", "{Tab}", "A123", "{Tab}", "홍길동",
                                   "{Tab}", "20240415", "{Tab}", "20000", "{Tab}", "3", "{Enter}", "{Enter}"},
                                  pick}
            << QStringList{
                   QStringLiteral(
                       "select busipartid||'|'||entered from transactlog where pkid=%1=>%2|2024-04-12")
                       .arg(Last(30))
                       .arg(m_customer),
                   QStringLiteral("select transacttype||'|'||refid||'|'||cast(amount as "
                                  "integer)||'|'||transactdate||'|'||"
                                  "trim(substr(opposite,1,2))||'|'||trim(substr(opposite,3,20))||'|'||"
                                  "trim(substr(opposite,23,10))||'|'||substr(opposite,33,8)||'|'||"
                                  "trim(substr(opposite,41,10))||'|'||trim(substr(opposite,51,5))||'|'||"
                                  "trim(substr(opposite,56,5)) from payment where transactid=%1"
                                  "=>231|%2|20600|2024-04-12|3|A123|홍길동|20240415|20000|3|2.5")
                       .arg(Last(30))
                       .arg(m_card)};
    }

    void moneyVouchersByKeysAlone() { FillAndCheck(); }

    // A sale and a purchase of two lines paid in cash, made by keys, opened again as the voucher list opens
    // it and changed by keys alone: the date typed into the next month, the second line's quantity typed
    // over in its line dialog, the first line deleted, saved with Ctrl+S. Every stored row of the voucher
    // follows: header, lines and their ordering keys, latest prices, payment and partner rows, and the kept
    // totals leave the old month.
    void storedVoucherChangedByKeys_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<QStringList>>("dialogs");
        QTest::addColumn<QStringList>("lineEdit");
        QTest::addColumn<QStringList>("checks");
        const QStringList pick = {"{Enter}", "{Enter}"};
        const QStringList cash = {"{Enter}", "{Enter}"};
        QTest::newRow("sale")
            << 10 << QStringList{"20240610", "{Tab}",  "가나",     "!{F12}", "{Enter}", "{Enter}", "{Enter}",
                                 "{Tab}",    "!{Ins}", "!{Ctrl1}", "{Tab}",  "{Tab}",   "{Enter}"}
            << QList<QStringList>{pick,
                                  {"볼펜", "!{Enter}", "3", "{Enter}", "1000", "{Enter}", "{Enter}",
                                   "{Enter}", "나사", "!{Enter}", "2", "{Enter}", "500", "{Enter}", "{Enter}",
                                   "{Enter}", "{Esc}"},
                                  pick,
                                  pick,
                                  cash}
            << QStringList{"{Enter}", "7", "{Enter}", "{Enter}", "{Enter}", "{Enter}"}
            << QStringList{
                   QStringLiteral(
                       "select entered||'|'||cast(amount as integer) from transactlog where pkid=:id:"
                       "=>2024-07-03|3850"),
                   QStringLiteral("select cast(itemprice as integer)||'|'||cast(tax as integer)||'|'||"
                                  "cast(totalprice as integer)||'|'||coalesce(invoiceno,0) from sale where "
                                  "transactid=:id:=>3500|350|3850|0"),
                   QStringLiteral("select group_concat(itemid||'|'||transactdate||'|'||cast(quantityout as "
                                  "integer)||'|'||substr(skey,1,10), ';') from inventorytrack where "
                                  "transactid=:id:=>%1|2024-07-03|7|2024-07-03")
                       .arg(m_screw),
                   QStringLiteral(
                       "select group_concat(itemid||'|'||cast(price as integer)||'|'||substr(skey,1,10), "
                       "';') from prctable where transactid=:id:=>%1|500|2024-07-03")
                       .arg(m_screw),
                   QStringLiteral("select transactdate||'|'||transacttype||'|'||cast(amount as integer) from "
                                  "payment where transactid=:id:=>2024-07-03|201|4400"),
                   QStringLiteral("select transactdate||'|'||cast(receivablec as integer)||'|'||"
                                  "cast(receivabled as integer) from receivepay where transactid=:id:"
                                  "=>2024-07-03|3850|4400")};
        QTest::newRow("purchase")
            << 20 << QStringList{"20240810", "{Tab}",  "가나물산", "!{F12}", "{Enter}", "{Enter}", "{Enter}",
                                 "{Tab}",    "!{Ins}", "!{Ctrl1}", "{Tab}",  "{Tab}",   "{Enter}"}
            << QList<QStringList>{pick,
                                  {"나사", "{Enter}", "5", "{Enter}", "200", "{Enter}", "{Enter}", "{Enter}",
                                   "볼펜", "{Enter}", "4", "{Enter}", "150", "{Enter}", "{Enter}", "{Enter}",
                                   "{Esc}"},
                                  cash}
            << QStringList{"{Enter}", "9", "{Enter}", "{Enter}", "{Enter}", "{Enter}"}
            << QStringList{
                   QStringLiteral(
                       "select entered||'|'||cast(amount as integer) from transactlog where pkid=:id:"
                       "=>2024-09-03|1485"),
                   QStringLiteral(
                       "select cast(itemprice as integer)||'|'||cast(tax as integer)||'|'||"
                       "cast(totalprice as integer) from purchase where transactid=:id:=>1350|135|1485"),
                   QStringLiteral("select group_concat(itemid||'|'||transactdate||'|'||cast(quantityin as "
                                  "integer)||'|'||substr(skey,1,10), ';') from inventorytrack where "
                                  "transactid=:id:=>%1|2024-09-03|9|2024-09-03")
                       .arg(m_pen),
                   QStringLiteral(
                       "select group_concat(itemid||'|'||cast(price as integer)||'|'||substr(skey,1,10), "
                       "';') from prctable where transactid=:id:=>%1|150|2024-09-03")
                       .arg(m_pen),
                   QStringLiteral("select transactdate||'|'||transacttype||'|'||cast(amount as integer) from "
                                  "payment where transactid=:id:=>2024-09-03|202|1760"),
                   QStringLiteral(
                       "select transactdate||'|'||cast(debtc as integer)||'|'||cast(debtd as integer) "
                       "from receivepay where transactid=:id:=>2024-09-03|1760|1485")};
    }

    void storedVoucherChangedByKeys()
    {
        QFETCH(int, type);
        QFETCH(QStringList, steps);
        QFETCH(QList<QStringList>, dialogs);
        QFETCH(QStringList, lineEdit);
        QFETCH(QStringList, checks);
        TScriptedResponder responder;
        const int cashQuestion = ConfirmPaymentCashOnSaving;
        ConfirmPaymentCashOnSaving = 0;
        FillVoucher(type, steps, dialogs);
        const int id = Value(QStringLiteral("select %1").arg(Last(type))).toInt();
        const QString oldMonth = steps.first().left(4) + QLatin1Char('-') + steps.first().mid(4, 2);
        QCOMPARE(
            Value(QStringLiteral("select count(*) from inventorytrack where transactid=%1").arg(id)).toInt(),
            2);

        VoucherOpener(type)->OpenVoucher(id);
        TfrmVoucherEditor *window = ShownWindow<TfrmVoucherEditor>();
        QVERIFY(window);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window, HangGuardMs));
        QPointer<TfrmVoucherEditor> closing = window;
        // The date typed over; on through the header to the lines; the second line changed in its dialog,
        // the first deleted (Yes to the question), Ctrl+S.
        const QString date = type == 10 ? QStringLiteral("20240703") : QStringLiteral("20240903");
        responder.Queue(TDialogs::Yes);
        PressKeysThroughDialogs(this,
                                {date, "{Tab}", "{Enter}", "{Enter}", "{Enter}", "{Tab}", "{Down}",
                                 "!{Enter}", "{Up}", "{Del}", "{CtrlS}"},
                                DialogScripts({lineEdit}));
        QApplication::processEvents();
        QVERIFY(!closing || !closing->isVisible());
        ConfirmPaymentCashOnSaving = cashQuestion;

        for (QString &check : checks)
            check.replace(QStringLiteral(":id:"), QString::number(id));
        QCOMPARE(Stored(checks), checks);
        QCOMPARE(responder.AskedTexts(), QStringLiteral("정말 삭제하시겠습니까?"));
        // The kept totals agree with the rows, and nothing of the voucher stays in the month it left.
        QCOMPARE(KeptTables::Verify(), QStringList());
        QStringList oldMonthRows;
        for (const QString &row : MonthTotalRows()) {
            if (row.contains(QLatin1Char('|') + oldMonth + QLatin1Char('|')) || row.endsWith(oldMonth))
                oldMonthRows << row;
        }
        QCOMPARE(oldMonthRows, QStringList());
    }

    // A line of 3 x 33,333,333,333 is within the figures' limit; VAT on top takes the voucher's total past
    // it. Saved by keys (Ctrl+S), the voucher is refused with the total named as the window shows it and
    // the limit, never as a line's amount, and nothing is stored.
    void totalPastTheLimitNamedAsTheTotal_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<QStringList>>("dialogs");
        QTest::addColumn<QString>("refusal");
        const QStringList pick = {"{Enter}", "{Enter}"};
        const QStringList window = {"20240412", "{Tab}",   "가나",  "!{F12}", "{Enter}",
                                    "{Enter}",  "{Enter}", "{Tab}", "!{Ins}", "{CtrlS}"};
        QTest::newRow("sale") << 10 << window
                              << QList<QStringList>{pick,
                                                    {"볼펜", "!{Enter}", "3", "{Enter}", "33333333333",
                                                     "{Enter}", "{Enter}", "{Enter}", "{Esc}"},
                                                    pick}
                              << QStringLiteral("매출액의 한도(99,999,999,999)를 넘었습니다.");
        // The quantity left at its 1, the price the limit itself.
        QTest::newRow("sale of one at the limit")
            << 10 << window
            << QList<QStringList>{pick,
                                  {"볼펜", "!{Enter}", "{Enter}", "99999999999", "{Enter}", "{Enter}",
                                   "{Enter}", "{Esc}"},
                                  pick}
            << QStringLiteral("매출액의 한도(99,999,999,999)를 넘었습니다.");
        QStringList purchase = window;
        purchase[2] = QStringLiteral("가나물산");
        QTest::newRow("purchase") << 20 << purchase
                                  << QList<QStringList>{pick,
                                                        {"나사", "{Enter}", "3", "{Enter}", "33333333333",
                                                         "{Enter}", "{Enter}", "{Enter}", "{Esc}"}}
                                  << QStringLiteral("매입액의 한도(99,999,999,999)를 넘었습니다.");
    }

    void totalPastTheLimitNamedAsTheTotal()
    {
        QFETCH(int, type);
        QFETCH(QStringList, steps);
        QFETCH(QList<QStringList>, dialogs);
        QFETCH(QString, refusal);
        TScriptedResponder responder;
        const int cashQuestion = ConfirmPaymentCashOnSaving;
        ConfirmPaymentCashOnSaving = 0;
        const auto restore = qScopeGuard([cashQuestion] { ConfirmPaymentCashOnSaving = cashQuestion; });
        const int before = Value(QStringLiteral("select count(*) from transactlog")).toInt();
        TfrmVoucherEditor *window = NewVoucherWindow<TfrmVoucherEditor>(type);
        QVERIFY(window);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window, HangGuardMs));
        PressKeysThroughDialogs(this, steps, DialogScripts(dialogs));
        QApplication::processEvents();
        QVERIFY(window->isVisible());
        QCOMPARE(responder.Asked.size(), 1);
        const QString told = responder.Asked.first().text;
        QVERIFY2(told.endsWith(QStringLiteral("\n\n") + refusal), qPrintable(told));
        QCOMPARE(Value(QStringLiteral("select count(*) from transactlog")).toInt(), before);
    }

    // A quote: the date typed (also after a click into it just typed), the header in its Enter order, a
    // line through the line dialog, Tab to "저장" and Enter.
    void quoteByKeysAlone()
    {
        TScriptedResponder responder;
        TfrmQuoteEditor editor;
        editor.InitNew();
        editor.show();
        editor.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&editor, HangGuardMs));
        const QStringList ways = {"(opened)", "{TypedClick}", "{TypedClickDay}"};
        QCOMPARE(DateTypedEachWay(editor.findChild<TDatePicker *>(QStringLiteral("eEntered")), ways),
                 DatesTakenEachWay(ways));
        const QStringList pick = {"{Enter}", "{Enter}"};
        PressKeysThroughDialogs(this,
                                {"20261120", "{Enter}", "가나",    "!{F12}",  "{Enter}", "김과장", "{Enter}",
                                 "{Enter}",  "30일",    "{Enter}", "현금",    "{Enter}", "즉시",   "{Enter}",
                                 "본사",     "{Enter}", "없음",    "{Enter}", "!{Ins}",  "{Tab}"},
                                DialogScripts({pick,
                                               {"볼펜", "!{Enter}", "{CtrlA}", "10", "{Enter}", "{CtrlA}",
                                                "1500", "{Enter}", "{Enter}", "{Esc}"},
                                               pick}));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(editor.btnSave));
        PressKeys({"{Enter}"});
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        const QStringList checks = {
            QStringLiteral(
                "select entered||'|'||customerid||'|'||customerattn||'|'||quotevalidity||'|'||paycondition||"
                "'|'||deliverydate||'|'||deliveryplace||'|'||quotecondition||'|'||cast(amount as integer) "
                "from quote=>2026-11-20|%1|김과장|30일|현금|즉시|본사|없음|16500")
                .arg(m_customer),
            QStringLiteral(
                "select itemid||'|'||cast(quantity as integer)||'|'||cast(unitprice as integer)||'|'||"
                "cast(amount as integer) from quoteitem=>%1|10|1500|16500")
                .arg(m_pen)};
        QCOMPARE(Stored(checks), checks);
        QVERIFY2(responder.Asked.isEmpty(), qPrintable(responder.AskedTexts()));
    }
};

QB_TEST_MAIN(TestVoucherKeys)
#include "tst_voucherkeys.moc"
