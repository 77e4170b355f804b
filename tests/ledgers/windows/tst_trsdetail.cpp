/*
 * Tests the transaction-detail report window. MakeBooks writes four vouchers of different kinds
 * across March and April. Build sets a period, a partner range and a kind on a TfrmTrsDetail and
 * builds its report. Each test then compares the rows read back through Fields, or checks the
 * window's reactions. The filter test is data-driven, the double-click test routes openings
 * through registered voucher openers, and the last two check the condition dialog and the function
 * opener.
 */
#include "Fixtures.h"
#include "ReportTestCase.h"
#include "TestSupport.h"
#include "data/Controllers.h"
#include "data/Dbacc.h"
#include "ledgers/services/LedgersOpeners.h"
#include "ledgers/windows/TrsDetail.h"
#include "services/FunctionOpeners.h"
#include "services/VoucherOpeners.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>

using namespace Fixture;

namespace {

// Adds one line of an in/out voucher, each with a new account of its own, whose name the report
// shows in the kind column; the values fill the :0:, :1: and :2: placeholders in order.
void InoutLine(int voucher, const QString &date, const QString &account)
{
    const qint64 accountId =
        InsertRow(QStringLiteral("insert into inoutaccount (alias, name) values ('X', :0:)"), {account});
    InsertRow(
        QStringLiteral("insert into inout (transactid, transactdate, inoutaccountid) values (:0:, :1:, :2:)"),
        {QString::number(voucher), date, QString::number(accountId)});
}

// Keys of the vouchers MakeBooks writes, so expected rows can be built from them.
struct TBooks
{
    int Sale = 0;
    int Expense = 0;
    int Assembly = 0;
    int Purchase = 0;
};

TBooks MakeBooks()
{
    TBooks b;
    // The customer's code holds a quote, which the partner filter uses as its range; it is the
    // first partner written, and the filter test's PKId 1 stands for it.
    const int customer = AddPartner(QStringLiteral("C'1"), QStringLiteral("오닐무역"));
    const int supplier =
        AddPartner(QStringLiteral("S1"), QStringLiteral("가나상사"), QStringLiteral("매입처"));
    const int clerk = AddEmployee(QStringLiteral("E1"), QStringLiteral("김영수"));
    // The two-line remark checks that its line break shows as a single space in the report row.
    b.Sale = TTransactLogController::Insert(QStringLiteral("2024-03-04"), 10, Currency(11000), customer,
                                            clerk, QStringLiteral("첫 줄\r\n둘째 줄"));
    // The expense (kind 50) carries 3,000 on the voucher with two account lines; the assembly (70)
    // is 0 on the 5th; the purchase (20) falls in April, so each month gets its own subtotal.
    b.Expense = AddVoucher(50, QStringLiteral("2024-03-04"), 0, Currency(3000));
    InoutLine(b.Expense, QStringLiteral("2024-03-04"), QStringLiteral("소모품비"));
    InoutLine(b.Expense, QStringLiteral("2024-03-04"), QStringLiteral("운반비"));
    b.Assembly = AddVoucher(70, QStringLiteral("2024-03-05"), 0, Currency(0));
    b.Purchase = AddVoucher(20, QStringLiteral("2024-04-01"), supplier, Currency(5000));
    return b;
}

// Report columns read for each row and joined by '|'; index 6 is trstypename, the column the
// filter test cuts out.
const QStringList Fields = {"pkid",         "entered",     "bpalias", "bpname", "inchargealias",
                            "inchargename", "trstypename", "amount",  "remark"};

} // namespace

class TestTrsDetail : public TReportTestCase
{
    Q_OBJECT

    // March and April, of one kind of voucher (0: every kind) and of the partner when one is given.
    static std::unique_ptr<TfrmTrsDetail> Build(int trsType, const TBusiPartRecord &partner = {})
    {
        auto form = std::make_unique<TfrmTrsDetail>();
        form->Conditions() = Period(QStringLiteral("2024-03-01"), QStringLiteral("2024-04-30"));
        // An empty record as both ends sets no partner limit, which the header shows as the
        // all-partners line.
        form->Conditions().BpFrom = form->Conditions().BpTo = partner;
        form->TrsType() = trsType;
        // A failed build gives null so that the caller's QVERIFY stops the test.
        if (!form->BuildReport())
            return nullptr;
        return form;
    }

private slots:
    void everyVoucherWithTotals()
    {
        const TBooks b = MakeBooks();
        const auto form = Build(0);
        QVERIFY(form);
        // The totals: 2024-03-04 is 11,000 + 3,000 = 14,000; March adds the 0 assembly and stays
        // at 14,000; April is 5,000; the closing total is 14,000 + 5,000 = 19,000.
        const auto id = [](int v) { return QString::number(v); };
        // The in/out voucher's second line shows its account, and the totals count the voucher once.
        QCOMPARE(
            Rows(*form, Fields),
            (QStringList{
                id(b.Sale) + "|2024-03-04|C'1|오닐무역|E1|김영수|상품판매(매출)|11,000|첫 줄 둘째 줄",
                id(b.Expense) + "|2024-03-04|||||소모품비|3,000|", id(b.Expense) + "|2024-03-04|||||운반비||",
                "||||||(일계: 2024-03-04)|14,000|", id(b.Assembly) + "|2024-03-05|||||조립/생산|0|",
                "||||||(일계: 2024-03-05)|0|", "||||||(월계: 2024-03)|14,000|",
                id(b.Purchase) + "|2024-04-01|S1|가나상사|||상품구매(매입)|5,000|",
                "||||||(일계: 2024-04-01)|5,000|", "||||||(월계: 2024-04)|5,000|", "||||||(누계)|19,000|"}));
        // With no partner and kind 0, the header names the whole period, all partners and all
        // kinds.
        QCOMPARE(form->HeaderLines(false), (QStringList{"조회기간: 2024-03-01 부터 2024-04-30 까지",
                                                        "조회업체: (전체업체)", "거래구분: (모든 거래)"}));
    }

    // Each row gives a kind (0 for all), a partner code (empty for none) and the kind column
    // expected in order, subtotal rows included.
    void filters_data()
    {
        QTest::addColumn<int>("trsType");
        QTest::addColumn<QString>("partner");
        QTest::addColumn<QStringList>("kinds");
        QTest::newRow("sales") << 10 << ""
                               << QStringList{"상품판매(매출)", "(일계: 2024-03-04)", "(월계: 2024-03)",
                                              "(누계)"};
        QTest::newRow("in/out") << 50 << ""
                                << QStringList{"소모품비", "운반비", "(일계: 2024-03-04)", "(월계: 2024-03)",
                                               "(누계)"};
        QTest::newRow("assembly") << 70 << ""
                                  << QStringList{"조립/생산", "(일계: 2024-03-05)", "(월계: 2024-03)",
                                                 "(누계)"};
        // A code with a quote; vouchers without partner drop out.
        QTest::newRow("partner") << 0 << "C'1"
                                 << QStringList{"상품판매(매출)", "(일계: 2024-03-04)", "(월계: 2024-03)",
                                                "(누계)"};
    }

    void filters()
    {
        QFETCH(int, trsType);
        QFETCH(QString, partner);
        QFETCH(QStringList, kinds);
        MakeBooks();
        TBusiPartRecord range;
        if (!partner.isEmpty()) {
            // Key 1 is taken as the id of the customer MakeBooks writes first; the quote in its
            // code checks the filter's quoting.
            range.PKId = 1;
            range.Alias = partner;
            range.ShortName = QStringLiteral("오닐무역");
        }
        const auto form = Build(trsType, range);
        QVERIFY(form);
        QStringList shown;
        // Field 6 of each joined row is the kind column.
        for (const QString &row : Rows(*form, Fields))
            shown << row.section(QLatin1Char('|'), 6, 6);
        QCOMPARE(shown, kinds);
        // A chosen kind and a chosen partner also show in condition labels 2 and 1.
        if (trsType > 0)
            QCOMPARE(form->ConditionLabel(2)->text(), TrsTypeLabel(trsType));
        if (!partner.isEmpty())
            QCOMPARE(form->ConditionLabel(1)->text(), QStringLiteral("오닐무역 부터  오닐무역 까지"));
    }

    // A double click opens the voucher of the row; an assembly and a subtotal row open nothing.
    void doubleClickOpensTheVoucher()
    {
        const TBooks b = MakeBooks();
        QList<int> opened;
        // Openers are registered before the build and removed before the comparison, so a failing
        // check leaves none behind for later tests.
        for (int type : {10, 50, 70})
            RegisterVoucherOpener(type, {nullptr, [&opened](int id) { opened << id; }});
        const auto form = Build(0);
        QVERIFY(form);
        // Row 0 is the sale and row 2 is the expense's second line, which still opens its voucher;
        // row 3 is the daily subtotal and row 4 the assembly, which opens nothing even though an
        // opener for 70 is registered.
        for (int row : {0, 2, 3, 4}) {
            const QModelIndex index = form->DataView->model()->index(row, 0);
            form->DataView->setCurrentIndex(index);
            emit form->DataView->doubleClicked(index);
        }
        for (int type : {10, 50, 70})
            UnregisterVoucherOpener(type);
        // Each opening is recorded once, in click order.
        QCOMPARE(opened, (QList<int>{b.Sale, b.Expense}));
    }

    void conditionDialog()
    {
        TfrmTrsDetailCondition dialog;
        // The kind box holds seven choices and starts at 0, every kind.
        QCOMPARE(dialog.eTrsType->count(), 7);
        QCOMPARE(dialog.TrsType(), 0);
        dialog.SetTrsType(40);
        QCOMPARE(dialog.eTrsType->currentText(), QStringLiteral("외상대 지급"));
        // An unknown kind leaves the choice at 40.
        dialog.SetTrsType(99);
        QCOMPARE(dialog.TrsType(), 40);
        dialog.BpFrom.PKId = 3;
        dialog.BpFrom.ShortName = QStringLiteral("오닐무역");
        // Showing the dialog fills the partner edit from BpFrom and keeps its key; typing a
        // different text then drops the key to 0.
        dialog.show();
        QCOMPARE(dialog.eBpFrom->text(), QStringLiteral("오닐무역"));
        QCOMPARE(dialog.BpFrom.PKId, 3);
        dialog.eBpFrom->setText(QStringLiteral("오닐"));
        QCOMPARE(dialog.BpFrom.PKId, 0);
    }

    void openerChecksTheRight()
    {
        RegisterLedgersOpeners();
        bool handled = false;
        // With the right refused, the function asks once, still reports itself handled, and opens
        // no window.
        QCOMPARE(AskedWithRightRefused(990103, [&handled] { handled = OpenFunction(TrsDetailCode); }).size(),
                 1);
        QVERIFY(handled);
        QVERIFY(!ShownWindow<TfrmTrsDetail>());
        // Opened directly, the window starts with every kind and a period ending today.
        QPointer<TfrmTrsDetail> form = ShowTrsDetail();
        QVERIFY(form);
        QCOMPARE(form->TrsType(), 0);
        QCOMPARE(form->Conditions().DateTo, QDate::currentDate());
    }
};

QB_TEST_MAIN(TestTrsDetail)
#include "tst_trsdetail.moc"
