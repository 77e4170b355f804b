#include "DialogDriver.h"
#include "Fixtures.h"
#include "TestSupport.h"
#include "data/Dbacc.h"
#include "services/Common.h"
#include "services/Options.h"
#include "services/Permission.h"
#include "services/VoucherOpeners.h"
#include "vouchers/services/VouchersOpeners.h"
#include "vouchers/windows/SaleEditor.h"

#include <QLabel>
#include <QPointer>

using namespace Fixture;

namespace {

Currency C(double value)
{
    return Currency::fromDouble(value);
}

TfrmSaleEditor *OpenWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *editor = qobject_cast<TfrmSaleEditor *>(widget); editor && editor->isVisible())
            return editor;
    }
    return nullptr;
}

QVariant Value(const QString &sql)
{
    const auto q = OpenDataSet(sql);
    return NextRow(*q) ? q->value(0) : QVariant();
}

int BillOfSale(int transactId)
{
    return Value(QStringLiteral("select taxbillno from sale where transactid=%1").arg(transactId)).toInt();
}

// Closes whatever modal window the print shows (its preview), so the test does not depend on it.
class TModalCloser : public QObject
{
public:
    TModalCloser()
    {
        m_timer.setInterval(50);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                ++Closed;
                if (auto *dialog = qobject_cast<QDialog *>(modal))
                    dialog->reject();
                else
                    modal->close();
            }
        });
        m_timer.start();
    }
    int Closed = 0;

private:
    QTimer m_timer;
};

} // namespace

class TestSaleTaxBill : public QObject
{
    Q_OBJECT

    TTestCompany *m_company = nullptr;
    int m_customer = 0;
    QList<int> m_items;

    // A saved sale of the given lines: quantity n, unit price 1000, VAT 10 per cent.
    int AddSavedSale(const QString &date, int lineCount)
    {
        const int id = AddVoucher(10, date, m_customer, C(0));
        Currency supply;
        for (int n = 1; n <= lineCount; ++n) {
            AddLine(id, date, n, m_items[n - 1], QStringLiteral("매출"), QStringLiteral("최종단가"), C(n),
                    C(1000));
            ExecQuery(QStringLiteral("update inventorytrack set tax=%1 where transactid=%2 and itemno=%3")
                          .arg(100 * n)
                          .arg(id)
                          .arg(n));
            supply += C(1000 * n);
        }
        ExecQuery(
            QStringLiteral("insert into sale (transactid, taxtype, taxrate, itemprice, tax, totalprice) "
                           "values (%1, 1, 10, %2, %3, %4)")
                .arg(id)
                .arg(supply.toString(), (supply / C(10)).toString(), (supply * C(1.1)).toString()));
        return id;
    }

    TfrmSaleEditor *Open(int id)
    {
        OpenSaleVoucher(id);
        return OpenWindow();
    }

private slots:
    void initTestCase()
    {
        m_company = new TTestCompany;
        CompanyLegalName = QStringLiteral("테스트상사");
        AmountFraction = 0;
        AmountFPDigit = 0;
        TaxBillItemType = 1;
        TaxBillShowItemShortName = 0;
        TaxBillShowPreview = 1;
        SecureMode = 0;
        m_customer = AddPartner(QStringLiteral("C001"), QStringLiteral("가나상사"));
        ExecQuery(
            QStringLiteral("update busipart set legalname='가나상사(주)', orn='123-45-67890' where pkid=%1")
                .arg(m_customer));
        for (int n = 1; n <= 5; ++n)
            m_items << AddItem(QStringLiteral("I00%1").arg(n), QStringLiteral("품목%1").arg(n));
        RegisterVouchersOpeners();
    }

    void cleanupTestCase()
    {
        UnregisterVoucherOpener(10);
        delete m_company;
    }

    void cleanup()
    {
        SecureMode = 0;
        PermissionList.clear();
        while (TfrmSaleEditor *window = OpenWindow()) {
            window->SkipCloseQuestion = true;
            window->close();
            QApplication::processEvents();
        }
    }

    // "세금계산서" on a saved sale of five lines makes one bill the sale points to; a second time keeps it.
    void linkIssuesTheBill()
    {
        TScriptedResponder responder;
        TModalCloser closer;
        const int sale = AddSavedSale(QStringLiteral("2024-03-05"), 5);
        TfrmSaleEditor *window = Open(sale);
        QVERIFY(window);
        QVERIFY(!window->Modified);
        auto *link = Control<QLabel>(*window, QStringLiteral("lblTaxBill"));
        QVERIFY(link->isEnabled());

        QTest::mouseClick(link, Qt::LeftButton);
        QVERIFY(responder.Asked.isEmpty());
        const int bill = BillOfSale(sale);
        QVERIFY(bill > 0);
        QCOMPARE(Value(QStringLiteral("select count(*) from taxbill")).toInt(), 1);
        const auto row = OpenDataSet(QStringLiteral("select * from taxbill where pkid=%1").arg(bill));
        QVERIFY(NextRow(*row));
        QCOMPARE(row->value(QStringLiteral("taxbillno")).toString(), QStringLiteral("2024-03-0001"));
        QCOMPARE(row->value(QStringLiteral("rname")).toString(), QStringLiteral("가나상사(주)"));
        QCOMPARE(row->value(QStringLiteral("supplyprice")).toDouble(), 15000.0);
        QCOMPARE(row->value(QStringLiteral("item2name")).toString(), QStringLiteral("품목3||"));
        QCOMPARE(row->value(QStringLiteral("item3name")).toString(), QStringLiteral("외 2 품목"));
        QCOMPARE(row->value(QStringLiteral("item3price")).toString(), QStringLiteral("9,000"));

        QTest::mouseClick(link, Qt::LeftButton);
        QCOMPARE(BillOfSale(sale), bill);
        QCOMPARE(Value(QStringLiteral("select count(*) from taxbill")).toInt(), 1);
        QCOMPARE(Value(QStringLiteral("select taxbillno from taxbill where pkid=%1").arg(bill)).toString(),
                 QStringLiteral("2024-03-0001"));
        QVERIFY(responder.Asked.isEmpty());
    }

    // A changed voucher is saved first: No issues nothing, Yes saves and issues from what was saved.
    void changedVoucherIsSavedFirst()
    {
        TScriptedResponder responder;
        TModalCloser closer;
        const int sale = AddSavedSale(QStringLiteral("2024-03-06"), 2);
        TfrmSaleEditor *window = Open(sale);
        QVERIFY(window);
        window->Modified = true;
        auto *link = Control<QLabel>(*window, QStringLiteral("lblTaxBill"));

        responder.Queue(TDialogs::No);
        QTest::mouseClick(link, Qt::LeftButton);
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked.front().text,
                 QStringLiteral(
                     "세금계산서를 인쇄하기 전에 변경된 내용을 저장해야 합니다. 지금 저장하시겠습니까?"));
        QCOMPARE(BillOfSale(sale), 0);

        responder.Queue(TDialogs::Yes);
        QTest::mouseClick(link, Qt::LeftButton);
        QCOMPARE(responder.Asked.size(), 2);
        QVERIFY(!window->Modified);
        const int bill = BillOfSale(sale);
        QVERIFY(bill > 0);
        QCOMPARE(Value(QStringLiteral("select supplyprice from taxbill where pkid=%1").arg(bill)).toDouble(),
                 3000.0);
    }

    // A bill that cannot be written is reported with the database's text; nothing is written or printed.
    void failedIssueIsReported()
    {
        TScriptedResponder responder;
        TModalCloser closer;
        const int sale = AddSavedSale(QStringLiteral("2024-03-08"), 2);
        TfrmSaleEditor *window = Open(sale);
        QVERIFY(window);
        const int before = Value(QStringLiteral("select count(*) from taxbill")).toInt();
        ExecQuery(QStringLiteral("create trigger no_link before update of taxbillno on sale "
                                 "when new.taxbillno > 0 begin select raise(abort, 'link refused'); end"));
        QTest::mouseClick(Control<QLabel>(*window, QStringLiteral("lblTaxBill")), Qt::LeftButton);
        ExecQuery(QStringLiteral("drop trigger no_link"));
        QCOMPARE(responder.Asked.size(), 1);
        QVERIFY(responder.Asked.front().text.startsWith(
            QStringLiteral("세금계산서를 작성하는 중 오류가 발생하였습니다.")));
        QVERIFY(responder.Asked.front().text.contains(QStringLiteral("link refused")));
        QCOMPARE(closer.Closed, 0);
        QCOMPARE(BillOfSale(sale), 0);
        QCOMPARE(Value(QStringLiteral("select count(*) from taxbill")).toInt(), before);
        QVERIFY(window->isVisible());
    }

    // Without the right the user is told so and no bill is made.
    void refusedRight()
    {
        TScriptedResponder responder;
        TModalCloser closer;
        const int sale = AddSavedSale(QStringLiteral("2024-03-07"), 1);
        TfrmSaleEditor *window = Open(sale);
        QVERIFY(window);
        const int before = Value(QStringLiteral("select count(*) from taxbill")).toInt();
        SecureMode = 1;
        PermissionList = {QStringLiteral("ADMIN=N"), QStringLiteral("10=Y"), QStringLiteral("5101=N")};
        QTest::mouseClick(Control<QLabel>(*window, QStringLiteral("lblTaxBill")), Qt::LeftButton);
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked.front().text, QStringLiteral("해당 항목에 대한 권한이 없습니다. (5101)"));
        QCOMPARE(BillOfSale(sale), 0);
        QCOMPARE(Value(QStringLiteral("select count(*) from taxbill")).toInt(), before);
    }
};

QB_TEST_MAIN(TestSaleTaxBill)
#include "tst_saletaxbill.moc"
