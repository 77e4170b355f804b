/*
 * Checks that the receipt and in/out voucher saves recover when the root page of a kept-totals
 * table is damaged. Each case builds a company with one partner holding a 200000 opening
 * receivable and one expense account, prepares a voucher and its payment lines, damages the named
 * table and then saves with a scripted responder. The checks expect one question to the user, one
 * saved transaction with one payment row whose line has its key back, the right totals, and a
 * clean Verify and integrity check afterwards.
 */
#include "DamagedFile.h"
#include "Fixtures.h"
#include "TestSupport.h"
#include "data/Dbacc.h"
#include "services/BLL.h"
#include "services/KeptTables.h"
#include "services/Options.h"
#include "vouchers/services/InOutVoucherSave.h"
#include "vouchers/services/ReceiptPaymentVoucher.h"

using namespace Fixture;

namespace {

const QDate Day(2024, 3, 5);

// Appends one payment row dated Day with the given transaction type and amount; the test later
// expects the save to have given it a PKId.
void AddCashLine(TPaymentLines &payments, int type, double amount)
{
    TPaymentRow row = payments.NewRow(0, Day, 0);
    row.TransactType = type;
    row.Amount = Currency::fromDouble(amount);
    payments.Append(row);
}

} // namespace

// The receipt and in/out saves repair the kept totals themselves, called without a window, and run again:
// they work on copies of what the window holds, inside one transaction that a damaged page rolls back whole.
class TestDamagedKeptTotals : public QObject
{
    Q_OBJECT
private slots:
    // No decimal digits, so amounts compare as whole numbers.
    void init() { AmountFraction = AmountFPDigit = 0; }

    void saveAfterRepair_data()
    {
        QTest::addColumn<bool>("receipt");
        QTest::addColumn<QString>("table");
        QTest::newRow("receipt, receivables by month") << true << QStringLiteral("receivepaymonth");
        QTest::newRow("receipt, cash by month") << true << QStringLiteral("paymentmonth");
        // Read by the balance check before anything is written.
        QTest::newRow("receipt, partners' totals") << true << QStringLiteral("partnertotal");
        QTest::newRow("in/out, income and expenses by month") << false << QStringLiteral("inoutmonth");
        QTest::newRow("in/out, cash by month") << false << QStringLiteral("paymentmonth");
    }
    void saveAfterRepair()
    {
        QFETCH(bool, receipt);
        QFETCH(QString, table);
        TTestCompany company;
        const int partner = AddPartner(QStringLiteral("C001"), QStringLiteral("가나상사"));
        InsertRow(
            QStringLiteral("insert into receivepay (transactid, transactdate, busipartid, receivablec, "
                           "receivabled, debtc, debtd) values (-1, '2024-01-01', :0:, 200000, 0, 0, 0)"),
            {QString::number(partner)});
        // Brings the partner's kept totals up to date with the opening row before anything is
        // damaged.
        TdmBLL().RefreshPartnerTotals(partner);
        const int account = int(InsertRow(QStringLiteral("insert into inoutaccount (alias, groupname, name, "
                                                         "inouttype, acct, reftype) values ('A01', "
                                                         "'판매관리비', '사무용품비', 1, 5, 0)"),
                                          {}));

        TReceivePayHeader header;
        header.TransactType = ReceiptVoucherType;
        header.Date = Day;
        header.PartnerId = partner;
        header.PartnerName = QStringLiteral("가나상사");
        TPaymentLines receiptLines(ReceivePayWindow(ReceiptVoucherType));
        AddCashLine(receiptLines, 201, 50000);
        TInOutVoucher voucher;
        voucher.Date = Day;
        voucher.Account.PKId = account;
        TdmBLL().LoadInOutAccount(voucher.Account);
        TPaymentLines inOutLines(TPaymentWindow::InOut);
        AddCashLine(inOutLines, 202, 30000);

        // Damage is done after all setup reads, so only the save itself meets it.
        QVERIFY(DamageRootPage(company.DatabaseFile(), table));
        // Records each question the save shows and answers it.
        TScriptedResponder responder;
        if (receipt)
            SaveReceivePayVoucher(header, Currency::fromDouble(1000), receiptLines);
        else
            SaveInOutVoucher(voucher, inOutLines);

        // Met the damage once, saved once from what was typed.
        QCOMPARE(responder.Asked.size(), 1);
        QVERIFY(responder.Asked.first().text.contains(QStringLiteral("다시 만들었습니다")));
        const int id = receipt ? header.Id : voucher.Id;
        QVERIFY(id > 0);
        // A single log row proves the save ran to completion once, even though it met the damage
        // and ran again.
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from transactlog")), 1);
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from payment where transactid=%1").arg(id)), 1);
        const TPaymentLines &lines = receipt ? receiptLines : inOutLines;
        QCOMPARE(lines.Count(), 1);
        QVERIFY(lines.Rows().front().PKId > 0);
        if (receipt) {
            // 200000 opening receivable less the 50000 cash line and the 1000 passed to the save
            // gives 149000.
            QCOMPARE(
                QueryCurrency(QStringLiteral("select totalcredit from busipart where pkid=%1").arg(partner)),
                Currency::fromDouble(149000));
        } else {
            QCOMPARE(
                QueryCurrency(QStringLiteral("select sum(amount) from inout where transactid=%1").arg(id)),
                Currency::fromDouble(30000));
        }
        // Verify lists every kept total that differs from a recount; each difference is printed on
        // failure.
        const QStringList differences = KeptTables::Verify();
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QLatin1Char('\n'))));
        QCOMPARE(QueryString(QStringLiteral("pragma integrity_check")), QStringLiteral("ok"));
    }
};

QB_TEST_MAIN(TestDamagedKeptTotals)
#include "tst_damagedkepttotals.moc"
