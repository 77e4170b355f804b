// Every voucher and editor window asks "변경된 내용을 저장하시겠습니까?" on closing exactly when what its
// save would write differs from what it loaded: a stored voucher opened and closed by keys, with nothing
// changed, a field changed and changed back, a field changed, a pick dialog opened and cancelled, text typed
// into a pick box, a line changed in its dialog. The answer No leaves the stored rows as they were.

#include "DialogDriver.h"
#include "Fixtures.h"
#include "KeyEntry.h"
#include "TaxBillFixtures.h"
#include "TestSupport.h"
#include "TestValues.h"
#include "TestWindows.h"
#include "VoucherWindowDriver.h"
#include "data/Dbacc.h"
#include "services/Options.h"
#include "services/VoucherOpeners.h"
#include "vouchers/services/Quotes.h"
#include "vouchers/services/VouchersOpeners.h"
#include "vouchers/windows/PaymentListBox.h"
#include "vouchers/windows/QuoteEditor.h"
#include "vouchers/windows/SaleEditor.h"
#include "vouchers/windows/TaxBillEditor.h"
#include "vouchers/windows/VoucherEditor.h"
#include "windows/DatePicker.h"

#include <QPointer>
#include <QTableView>
#include <QTableWidget>

#include <map>
#include <memory>

using namespace Fixture;

namespace {

const QString Question = QStringLiteral("변경된 내용을 저장하시겠습니까?");
const QStringList Pick = {"{Enter}", "{Enter}"};
const QStringList Cash = {"{Enter}", "{Enter}"};

// The windows of the table: the voucher types, and the two editors that are dialogs.
const std::map<QString, int> VoucherTypes = {{QStringLiteral("sale"), 10},
                                             {QStringLiteral("purchase"), 20},
                                             {QStringLiteral("receipt"), 30},
                                             {QStringLiteral("payment"), 40},
                                             {QStringLiteral("expense"), 50}};

// A click on the row of a list or grid, where a user clicks to choose it.
void ClickRow(QAbstractItemView *view, int row)
{
    const QRect rect = view->visualRect(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
}

} // namespace

class TestCloseQuestion : public QObject
{
    Q_OBJECT

    TTestCompany *m_company = nullptr;
    int m_customer = 0;
    int m_pen = 0;
    std::map<QString, int> m_stored; // the stored voucher, bill or quote of each window, made once
    QString m_quoteNo;
    std::unique_ptr<QDialog> m_dialog;

    // Made by keys in a new window, as a user enters it: the partner picked, a line or a cash line.
    int StoreVoucherByKeys(int type)
    {
        QStringList steps;
        QList<QStringList> dialogs;
        switch (type) {
        case 10:
        case 20:
            steps = {"20240502", "{Tab}",   type == 10 ? "가나" : "가나물산",
                     "!{F12}",   "{Enter}", "{Enter}",
                     "{Enter}",  "{Tab}",   "!{Ins}",
                     "!{Ctrl1}", "{Tab}",   "{Tab}",
                     "{Enter}"};
            if (type == 10)
                dialogs = {
                    Pick,
                    {"볼펜", "!{Enter}", "3", "{Enter}", "1000", "{Enter}", "{Enter}", "{Enter}", "{Esc}"},
                    Pick,
                    Cash};
            else
                dialogs = {
                    Pick,
                    {"나사", "{Enter}", "5", "{Enter}", "200", "{Enter}", "{Enter}", "{Enter}", "{Esc}"},
                    Cash};
            break;
        case 30:
        case 40:
            steps = {"20240502", "{Tab}",   type == 30 ? "가나상사" : "가나물산",
                     "!{F12}",   "{Enter}", "{Enter}",
                     "!{Ctrl1}", "{Tab}",   "{Tab}",
                     "{Tab}",    "{Enter}"};
            dialogs = {Pick, {"50000", "{Enter}", "{Enter}"}};
            break;
        default:
            steps = {"20240502", "{Tab}", "!{F12}", "!{Ctrl1}", "{Tab}", "{Tab}", "{Enter}"};
            dialogs = {Pick, {"30000", "{Enter}", "{Enter}"}};
            break;
        }
        TfrmVoucherEditor *window = NewVoucherWindow<TfrmVoucherEditor>(type);
        if (!window)
            return 0;
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window, HangGuardMs))
            return 0;
        QPointer<TfrmVoucherEditor> closing = window;
        PressKeysThroughDialogs(this, steps, DialogScripts(dialogs));
        QApplication::processEvents();
        if (closing && closing->isVisible())
            return 0;
        return Value(QStringLiteral("select max(pkid) from transactlog where transacttype=%1").arg(type))
            .toInt();
    }

    int Stored(const QString &kind)
    {
        auto found = m_stored.find(kind);
        if (found != m_stored.end())
            return found->second;
        int id = 0;
        if (VoucherTypes.count(kind)) {
            id = StoreVoucherByKeys(VoucherTypes.at(kind));
        } else if (kind == QLatin1String("quote")) {
            TQuote quote;
            quote.Entered = QDate(2024, 5, 2);
            quote.CustomerId = m_customer;
            quote.CustomerName = QStringLiteral("가나상사");
            TQuoteLine line;
            line.ItemNo = 1;
            line.ItemId = m_pen;
            line.ItemName = QStringLiteral("볼펜");
            line.Quantity = C(3);
            line.UnitPrice = C(1000);
            line.SupplyPrice = C(3000);
            line.Tax = C(300);
            quote.Lines = {line};
            quote.SupplyPrice = C(3000);
            quote.Tax = C(300);
            quote.Amount = C(3300);
            SaveQuote(quote);
            m_quoteNo = quote.QuoteNo;
            id = 1;
        } else {
            id = StoreTaxBill(QStringLiteral("2024-05-0001"), QStringLiteral("2024-05-02"), m_customer, 1000);
        }
        m_stored[kind] = id;
        return id;
    }

    // The stored one opened in its window, active, its date box focused.
    QWidget *OpenStored(const QString &kind)
    {
        const int id = Stored(kind);
        if (id <= 0)
            return nullptr;
        QWidget *window = nullptr;
        if (VoucherTypes.count(kind)) {
            VoucherOpener(VoucherTypes.at(kind))->OpenVoucher(id);
            window = ShownWindow<TfrmVoucherEditor>();
        } else if (kind == QLatin1String("quote")) {
            auto *editor = new TfrmQuoteEditor;
            m_dialog.reset(editor);
            if (!editor->LoadQuote(m_quoteNo))
                return nullptr;
            window = editor;
        } else {
            auto *editor = new TfrmTaxBillEditor;
            m_dialog.reset(editor);
            if (!editor->LoadTaxBill(id))
                return nullptr;
            editor->PageControl1->setCurrentIndex(0);
            editor->ePublished->setFocus();
            window = editor;
        }
        if (!window)
            return nullptr;
        window->show();
        window->activateWindow();
        return QTest::qWaitForWindowActive(window, HangGuardMs) ? window : nullptr;
    }

    // The stored rows of the window's record, as text.
    QString StoredRows(const QString &kind)
    {
        const int id = Stored(kind);
        if (kind == QLatin1String("quote"))
            return Rows(
                       QStringLiteral("select entered||'|'||customerid||'|'||customername||'|'||amount||'|'||"
                                      "(select group_concat(quantity||'x'||unitprice) from quoteitem where "
                                      "quoteno=q.quoteno) from quote q where quoteno='%1'")
                           .arg(m_quoteNo))
                .join(QLatin1Char(';'));
        if (kind == QLatin1String("taxbill"))
            return Rows(QStringLiteral(
                            "select taxbillno||'|'||published||'|'||customerid||'|'||supplyprice||'|'||"
                            "coalesce(remark,'') from taxbill where pkid=%1")
                            .arg(id))
                .join(QLatin1Char(';'));
        return Rows(
                   QStringLiteral(
                       "select t.entered||'|'||t.busipartid||'|'||t.amount||'|'||coalesce(t.remark,'')||'|'||"
                       "coalesce((select "
                       "group_concat(itemid||'x'||quantityin||'x'||quantityout||'x'||unitprice) "
                       "from inventorytrack where transactid=t.pkid),'')||'|'||coalesce((select "
                       "group_concat(transacttype||'x'||amount) from payment where transactid=t.pkid),'') "
                       "from transactlog t where pkid=%1")
                       .arg(id))
            .join(QLatin1Char(';'));
    }

    // The steps of one change in the window of the kind (its date box focused).
    void Change(const QString &kind, const QString &change, QWidget *window)
    {
        // The quote moves on from its date with Enter, the vouchers with Tab.
        const QString next =
            kind == QLatin1String("quote") ? QStringLiteral("{Enter}") : QStringLiteral("{Tab}");
        // The day stepped, so that the bill keeps its month and its number.
        if (change == QLatin1String("date back")) {
            PressKeys({"{Right}", "{Right}", "{Up}", "{Down}"});
        } else if (change == QLatin1String("date")) {
            PressKeys({"{Right}", "{Right}", "{Up}"});
        } else if (change == QLatin1String("pick cancelled")) {
            PressKeysThroughDialogs(this, {next, "!{F12}"}, DialogScripts({{"{Esc}"}}));
        } else if (change == QLatin1String("pick typed")) {
            PressKeys({next, "가"});
        } else if (change == QLatin1String("rate typed")) {
            PressKeys({"{Tab}", "{Tab}", "{Tab}", "{Tab}"});
            QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("eTaxRate"));
            PressKeys({"5"});
        } else if (change.startsWith(QLatin1String("line"))) {
            // The quantity of the item line, or the amount of the payment line, typed over in its dialog;
            // for "line back" typed back to what it was in the dialog opened again.
            const bool quote = kind == QLatin1String("quote");
            const int type = quote ? 0 : VoucherTypes.at(kind);
            QStringList values = {quote || type == 10 ? "7" : type == 20 ? "9" : "40000"};
            if (change == QLatin1String("line back"))
                values << (quote || type == 10 ? "3" : type == 20 ? "5" : type == 50 ? "30000" : "50000");
            for (const QString &value : values) {
                if (quote) {
                    ClickRow(window->findChild<QTableWidget *>(QStringLiteral("ItemView")), 0);
                    PressKeysThroughDialogs(
                        this, {"!{Enter}"},
                        DialogScripts({{"{Enter}", value, "{Enter}", "{Enter}", "{Tab}", "{Enter}"}}));
                } else if (type <= 20) {
                    ClickRow(window->findChild<QTableView *>(type == 10 ? QStringLiteral("SaleItemView")
                                                                        : QStringLiteral("PurchaseItemView")),
                             0);
                    PressKeysThroughDialogs(
                        this, {"!{Enter}"},
                        DialogScripts({{"{Enter}", value, "{Enter}", "{Enter}", "{Enter}", "{Enter}"}}));
                } else {
                    ClickRow(window->findChild<TPaymentListBox *>(QStringLiteral("ePayment")), 0);
                    PressKeysThroughDialogs(this, {"!{Enter}"},
                                            DialogScripts({{value, "{Enter}", "{Enter}"}}));
                }
            }
        }
    }

private slots:
    void initTestCase()
    {
        m_company = new TTestCompany;
        const TSaleBasics basics = AddSaleBasics();
        m_customer = basics.Customer;
        m_pen = basics.Pen;
        AddPartner(QStringLiteral("S001"), QStringLiteral("가나물산"), QStringLiteral("매입처"));
        const int salesman = AddEmployee(QStringLiteral("E01"), QStringLiteral("김영업"));
        ExecQuery(
            QStringLiteral("update busipart set inchargeid=%1 where pkid=%2").arg(salesman).arg(m_customer));
        ExecInsert(
            QStringLiteral("insert into inoutaccount (alias, groupname, name, inouttype, acct, reftype) "
                           "values ('A01', '판매관리비', '사무용품비', 1, 5, 0)"));
        RegisterVouchersOpeners();
    }

    void cleanupTestCase()
    {
        UnregisterVoucherOpeners();
        delete m_company;
    }

    void cleanup()
    {
        CloseVoucherWindows();
        m_dialog.reset();
    }

    void closeAsksOnlyWhenChanged_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("asks");
        const QList<std::pair<const char *, bool>> changes = {
            {"nothing", false},   {"date back", false}, {"date", true}, {"pick cancelled", false},
            {"pick typed", true}, {"rate typed", true}, {"line", true}, {"line back", false}};
        for (const char *name : {"sale", "purchase", "receipt", "payment", "expense", "quote", "taxbill"}) {
            const QString kind = QString::fromLatin1(name);
            for (const auto &[change, asks] : changes) {
                const QString what = QString::fromLatin1(change);
                // The bill's partner and lines are on pages of their own; its question is tested with them
                // in its own test.
                if (kind == QLatin1String("taxbill") && what != QLatin1String("nothing") &&
                    !what.startsWith(QLatin1String("date")))
                    continue;
                // Only the sales and purchase windows have a rate box.
                if (what == QLatin1String("rate typed") && kind != QLatin1String("sale") &&
                    kind != QLatin1String("purchase"))
                    continue;
                QTest::addRow("%s, %s", name, change) << kind << what << asks;
            }
        }
    }

    void closeAsksOnlyWhenChanged()
    {
        QFETCH(QString, kind);
        QFETCH(QString, change);
        QFETCH(bool, asks);
        const QString before = StoredRows(kind);
        QVERIFY(!before.isEmpty());
        TScriptedResponder responder;
        QPointer<QWidget> window = OpenStored(kind);
        QVERIFY(window);
        Change(kind, change, window);
        QVERIFY(window);
        responder.Queue(TDialogs::No);
        PressKeys({"{Esc}"});
        QApplication::processEvents();
        QCOMPARE(responder.AskedTexts(), asks ? Question : QString());
        QVERIFY(!window || !window->isVisible());
        QCOMPARE(StoredRows(kind), before);
    }

    // The sale's statement and tax invoice links ask to save first when the voucher holds changes (a date
    // typed over); 취소 prints and stores nothing, and the changes stay for the close question.
    void printLinksAskAfterAChange_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("question");
        QTest::newRow("거래명세표, Ctrl+I")
            << int(Qt::Key_I)
            << QStringLiteral(
                   "거래명세표를 인쇄하기 전에 변경된 내용을 저장해야 합니다. 지금 저장하시겠습니까?");
        QTest::newRow("세금계산서, Ctrl+T")
            << int(Qt::Key_T)
            << QStringLiteral(
                   "세금계산서를 인쇄하기 전에 변경된 내용을 저장해야 합니다. 지금 저장하시겠습니까?");
    }

    void printLinksAskAfterAChange()
    {
        QFETCH(int, key);
        QFETCH(QString, question);
        const QString before = StoredRows(QStringLiteral("sale"));
        const int bills = BillCount();
        TScriptedResponder responder;
        QPointer<QWidget> window = OpenStored(QStringLiteral("sale"));
        QVERIFY(window);
        Change(QStringLiteral("sale"), QStringLiteral("date"), window);
        responder.Queue(TDialogs::Cancel);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::ControlModifier);
        QCOMPARE(responder.AskedTexts(), question);
        QCOMPARE(responder.Asked.front().caption, QStringLiteral("매출전표"));
        QCOMPARE(StoredRows(QStringLiteral("sale")), before);
        QCOMPARE(BillCount(), bills);
        QVERIFY(window && window->isVisible());
        responder.Queue(TDialogs::No);
        PressKeys({"{Esc}"});
        QCOMPARE(responder.Asked.size(), 2);
        QCOMPARE(responder.Asked.back().text, Question);
    }
};

QB_TEST_MAIN(TestCloseQuestion)
#include "tst_closequestion.moc"
