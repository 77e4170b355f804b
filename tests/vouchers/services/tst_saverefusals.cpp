#include "Fixtures.h"
#include "ItemVoucherFixtures.h"
#include "LockHolder.h"
#include "TestSupport.h"
#include "TestValues.h"
#include "data/Dbacc.h"
#include "services/BLL.h"
#include "services/CompanyDatabase.h"
#include "services/FigureInput.h"
#include "services/Options.h"
#include "services/StockRun.h"
#include "vouchers/services/InOutVoucherSave.h"
#include "vouchers/services/PurchaseVoucherSave.h"
#include "vouchers/services/Quotes.h"
#include "vouchers/services/ReceiptPaymentVoucher.h"
#include "vouchers/services/SaleVoucherSave.h"
#include "vouchers/windows/ReceiveEditor.h"
#include "vouchers/windows/VoucherEditor.h"

#include <QCryptographicHash>
#include <QFile>

#include <sqlite3.h>
#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <stdexcept>
#include <tuple>

using namespace Fixture;

namespace {

const QDate Day(2024, 3, 5);

// The records a voucher may name; a test deletes one to stand for another window's deletion.
struct TBooks
{
    int Customer = 0;
    int Supplier = 0;
    int Item = 0;
    int Card = 0;
    int Bank = 0;
    int Expense = 0;
};

// What one save path is given: the amount to carry, or a fault to put in its way.
struct TCase
{
    Currency Amount = Currency(1000); // the line's unit price on the sale, purchase and quote paths
    Currency Quantity = Currency(1);
    QDate Date = Day;
};

int Vouchers()
{
    return Value(QStringLiteral("select count(*) from transactlog")).toInt() +
           Value(QStringLiteral("select count(*) from quote")).toInt();
}

TPaymentRow Row(TPaymentLines &payments, int type, Currency amount, int refId = 0)
{
    TPaymentRow row = payments.NewRow(0, Day, 0);
    row.TransactType = type;
    row.Amount = amount;
    row.RefId = refId;
    if (type == 231 || type == 232) {
        TCardPaymentText text;
        text.InstallmentMonth = QStringLiteral("0");
        text.Date = Day;
        text.Amount = amount;
        row.Opposite = BuildCardPaymentText(text);
    }
    payments.Append(row);
    return row;
}

template<class TLine>
void AddLine(TVoucherLineSet<TLine> &lines, TLine line, int itemId, Currency quantity, Currency price)
{
    line.SeqNo = 1;
    line.ItemNo = 1;
    line.ItemId = itemId;
    line.ItemName = QStringLiteral("볼펜");
    line.Quantity = quantity;
    line.UnitPrice = price;
    line.State = lsNew;
    lines.Append(line);
}

// Each path saves one voucher carrying the amount and returns the figure stored for it.
using TPath = std::function<Currency(const TBooks &, const TCase &)>;

Currency SaveSale(const TBooks &b, const TCase &c)
{
    TItemVoucherInMemory<TSaleHeader, TSaleLine, TPaymentWindow::Sale> v;
    v.header.Date = c.Date;
    v.header.TaxType = 5; // no VAT: the line's amount is the voucher's
    v.header.CustomerId = b.Customer;
    v.header.CustomerName = QStringLiteral("가나상사");
    TSaleLine line;
    line.SaleType = QStringLiteral("매출");
    SaleKindFactors(line.SaleType, line.StockFactor, line.PriceFactor);
    line.QuantityOut = c.Quantity;
    Currency tax;
    LineAmounts(c.Quantity, c.Amount, v.header.TaxType, Currency(), line.SupplyPrice, tax);
    AddLine(v.lines, line, b.Item, c.Quantity, c.Amount);
    v.Totals();
    SaveSaleVoucher(v.header, v.lines, v.payments);
    return Money(QStringLiteral("select receivablec from receivepay where transactid=%1").arg(v.header.Id));
}

Currency SavePurchase(const TBooks &b, const TCase &c)
{
    TItemVoucherInMemory<TPurchaseHeader, TPurchaseLine, TPaymentWindow::Purchase> v;
    v.header.Date = c.Date;
    v.header.TaxType = 5;
    v.header.SupplierId = b.Supplier;
    v.header.SupplierName = QStringLiteral("다라물산");
    TPurchaseLine line;
    line.PurchaseType = QStringLiteral("매입");
    line.Quantity = c.Quantity;
    line.UnitPrice = c.Amount;
    SetPurchaseLineFigures(line, TPurchaseTypeFactors(), 5, Currency());
    AddLine(v.lines, line, b.Item, c.Quantity, c.Amount);
    v.lines.Lines.back().SupplyPrice = line.SupplyPrice;
    v.lines.Lines.back().QuantityIn = line.QuantityIn;
    v.Totals();
    SavePurchaseVoucher(v.header, v.lines, v.payments);
    return Money(QStringLiteral("select debtd from receivepay where transactid=%1").arg(v.header.Id));
}

Currency SaveReceivePay(int voucherType, int partnerId, int lineType, int refId, const TCase &c)
{
    TReceivePayHeader h;
    h.TransactType = voucherType;
    h.Date = c.Date;
    h.PartnerId = partnerId;
    h.PartnerName = QStringLiteral("거래처");
    TPaymentLines payments(voucherType == PaymentVoucherType ? TPaymentWindow::Payment
                                                             : TPaymentWindow::Receipt);
    if (lineType == 221) {
        TNoteRecord note;
        note.NoteNumber = QStringLiteral("가12345");
        note.Amount = c.Amount;
        Fixture::AppendNotePayment(payments, Day, partnerId, 221, note);
    } else {
        Row(payments, lineType, c.Amount, refId);
    }
    SaveReceivePayVoucher(h, Currency(), payments);
    return Money(QStringLiteral("select sum(amount) from payment where transactid=%1").arg(h.Id));
}

Currency SaveInOut(const TBooks &b, const TCase &c)
{
    TInOutVoucher v;
    v.Date = c.Date;
    v.Account.PKId = b.Expense;
    TdmBLL().LoadInOutAccount(v.Account);
    TPaymentLines payments(TPaymentWindow::InOut);
    Row(payments, 202, c.Amount);
    SaveInOutVoucher(v, payments);
    return Money(QStringLiteral("select sum(amount) from payment where transactid=%1").arg(v.Id));
}

Currency SaveQuoteOf(const TBooks &b, const TCase &c)
{
    TQuote quote;
    quote.Entered = c.Date;
    quote.CustomerId = b.Customer;
    quote.CustomerName = QStringLiteral("가나상사");
    TQuoteLine line;
    line.ItemNo = 1;
    line.ItemId = b.Item;
    line.ItemName = QStringLiteral("볼펜");
    line.Quantity = c.Quantity;
    line.UnitPrice = c.Amount;
    ComputeQuoteLine(line, 3);
    quote.Lines = {line};
    RecalcQuoteTotals(quote);
    SaveQuote(quote);
    return Money(QStringLiteral("select amount from quote where quoteno='%1'").arg(quote.QuoteNo));
}

TPath PathNamed(const QString &name)
{
    if (name == QLatin1String("sale"))
        return SaveSale;
    if (name == QLatin1String("purchase"))
        return SavePurchase;
    if (name == QLatin1String("receipt"))
        return [](const TBooks &b, const TCase &c) {
            return SaveReceivePay(ReceiptVoucherType, b.Customer, 201, 0, c);
        };
    if (name == QLatin1String("payment"))
        return [](const TBooks &b, const TCase &c) {
            return SaveReceivePay(PaymentVoucherType, b.Supplier, 202, 0, c);
        };
    if (name == QLatin1String("bank"))
        return [](const TBooks &b, const TCase &c) {
            return SaveReceivePay(ReceiptVoucherType, b.Customer, 213, b.Bank, c);
        };
    if (name == QLatin1String("card"))
        return [](const TBooks &b, const TCase &c) {
            return SaveReceivePay(ReceiptVoucherType, b.Customer, 231, b.Card, c);
        };
    if (name == QLatin1String("note"))
        return [](const TBooks &b, const TCase &c) {
            return SaveReceivePay(ReceiptVoucherType, b.Customer, 221, 0, c);
        };
    if (name == QLatin1String("inout"))
        return SaveInOut;
    return SaveQuoteOf;
}

// The largest file this process may write, for the length of a scope; writes past it fail as on a full disk.
class TFileSizeLimit
{
public:
    explicit TFileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        m_signal = std::signal(SIGXFSZ, SIG_IGN); // the write fails instead of ending the process
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~TFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_signal);
    }
    TFileSizeLimit(const TFileSizeLimit &) = delete;
    TFileSizeLimit &operator=(const TFileSizeLimit &) = delete;

private:
    rlimit m_previous{};
    void (*m_signal)(int) = SIG_DFL;
};

QByteArray FileHash(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

const QString NothingSaved = QStringLiteral("아무것도 저장하지 않았습니다.");

const QStringList Paths = {QStringLiteral("sale"),    QStringLiteral("purchase"), QStringLiteral("receipt"),
                           QStringLiteral("payment"), QStringLiteral("bank"),     QStringLiteral("card"),
                           QStringLiteral("note"),    QStringLiteral("inout"),    QStringLiteral("quote")};

} // namespace

class TestSaveRefusals : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestCompany> m_company;
    TBooks m_books;

    // Saves on the path; a refusal must name the fault and leave no voucher behind.
    void Check(const QString &path, const TCase &c, const QString &refusal, Currency stored)
    {
        const int before = Vouchers();
        if (refusal.isEmpty()) {
            try {
                QCOMPARE(PathNamed(path)(m_books, c), stored);
            } catch (const EDatabaseError &e) {
                QFAIL(qPrintable(path + QStringLiteral(": refused: ") + e.Message()));
            }
            QCOMPARE(Vouchers(), before + 1);
            return;
        }
        try {
            PathNamed(path)(m_books, c);
            QFAIL(qPrintable(path + QStringLiteral(": saved, expected a refusal")));
        } catch (const EDatabaseError &e) {
            QVERIFY2(e.Message().contains(refusal), qPrintable(path + QStringLiteral(": ") + e.Message()));
        } catch (const std::overflow_error &e) { // the line's own arithmetic, before any save
            const QString message = QString::fromUtf8(e.what());
            QVERIFY2(message.contains(refusal), qPrintable(path + QStringLiteral(": ") + message));
        }
        QCOMPARE(Vouchers(), before);
    }

private slots:
    void init()
    {
        AmountFraction = 0;
        AmountFPDigit = 0;
        m_company = std::make_unique<TTestCompany>();
        m_books.Customer = AddPartner(QStringLiteral("C001"), QStringLiteral("가나상사"));
        m_books.Supplier =
            AddPartner(QStringLiteral("S001"), QStringLiteral("다라물산"), QStringLiteral("매입처"));
        m_books.Item = AddItem(QStringLiteral("I001"), QStringLiteral("볼펜"));
        m_books.Card = AddCreditCard(QStringLiteral("K1"), QStringLiteral("국민카드"));
        m_books.Bank =
            AddBankbook(QStringLiteral("B1"), QStringLiteral("한빛은행"), QStringLiteral("123-45"));
        m_books.Expense = int(ExecInsert(
            QStringLiteral("insert into inoutaccount (alias, groupname, name, inouttype, acct, reftype) "
                           "values ('X01', '경비', '잡비', 1, 5, 0)")));
    }

    void cleanup() { m_company.reset(); }

    // The paths of the sale, purchase, receipt and in/out vouchers.
    static void PathData()
    {
        QTest::addColumn<QString>("path");
        for (const char *path : {"sale", "purchase", "receipt", "inout"})
            QTest::newRow(path) << QString::fromLatin1(path);
    }

    // Every path with amounts at and past the limit: saved to the unit, or refused with the limit named.
    void edgeAmounts_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<qint64>("units");
        QTest::addColumn<bool>("saved");
        const QList<QPair<qint64, bool>> amounts = {{1, true},
                                                    {12345678901, true},
                                                    {99999999999, true},
                                                    {100000000000, false},
                                                    {922337203685477, false}};
        for (const QString &path : Paths) {
            for (const auto &[units, saved] : amounts)
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(path).arg(units)))
                    << path << units << saved;
        }
    }
    void edgeAmounts()
    {
        QFETCH(QString, path);
        QFETCH(qint64, units);
        QFETCH(bool, saved);
        TCase c;
        c.Amount = Currency(units);
        Check(path, c, saved ? QString() : QStringLiteral("한도(99,999,999,999)"), c.Amount);
    }

    // A quote line of 3 x 33,333,333,333 is within the limit; VAT on top takes the quote's total past it:
    // refused with the total named as the quote window shows it, never as a line's amount.
    void quoteTotalPastTheLimitNamedAsTheTotal()
    {
        TQuote quote;
        quote.Entered = Day;
        quote.CustomerId = m_books.Customer;
        quote.CustomerName = QStringLiteral("가나상사");
        quote.TaxType = 1;
        TQuoteLine line;
        line.ItemNo = 1;
        line.ItemId = m_books.Item;
        line.ItemName = QStringLiteral("볼펜");
        line.Quantity = Currency(3);
        line.UnitPrice = Currency(33333333333);
        ComputeQuoteLine(line, quote.TaxType);
        quote.Lines = {line};
        RecalcQuoteTotals(quote);
        QCOMPARE(quote.Amount, Currency(109999999999));
        const int before = Vouchers();
        try {
            SaveQuote(quote);
            QFAIL("saved a quote past the limit");
        } catch (const EDatabaseError &e) {
            QCOMPARE(e.Message(), QStringLiteral("합계금액의 한도(99,999,999,999)를 넘었습니다."));
        }
        QCOMPARE(Vouchers(), before);
    }

    // Quantity × unit price on the paths with lines: the exact product saved, or refused when it leaves the
    // limit (or, far past it, the money type itself) — never a wrapped amount.
    void edgeProducts_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<qint64>("quantity");
        QTest::addColumn<qint64>("price");
        QTest::addColumn<QString>("refusal");
        const QString limit = QStringLiteral("한도(99,999,999,999)");
        const QList<std::tuple<qint64, qint64, QString>> products = {
            {3, 33333333333, QString()},
            {99999, 1000001, QString()},
            {-3, 33333333333, QString()},
            {100000, 1000000, limit},
            {-100000, 1000000, limit},
            {8801234567890, 1000, QStringLiteral("범위를 벗어났습니다")},
            {1000000, 1000000000, QStringLiteral("범위를 벗어났습니다")}};
        for (const QString path : {"sale", "purchase", "quote"}) {
            for (const auto &[quantity, price, refusal] : products)
                QTest::addRow("%s %lld x %lld", qPrintable(path), quantity, price)
                    << path << quantity << price << refusal;
        }
    }
    void edgeProducts()
    {
        QFETCH(QString, path);
        QFETCH(qint64, quantity);
        QFETCH(qint64, price);
        QFETCH(QString, refusal);
        TCase c;
        c.Quantity = Currency(quantity);
        c.Amount = Currency(price);
        Check(path, c, refusal, refusal.isEmpty() ? c.Quantity * c.Amount : Currency());
    }

    void invalidDateIsRefused()
    {
        for (const QString &path : Paths) {
            TCase c;
            c.Date = QDate(2024, 2, 30);
            Check(path, c, QStringLiteral("올바른 날짜가 아닙니다"), Currency());
        }
    }

    // Another window deleted the record the voucher names.
    void deletedRecordsAreRefused_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("named");
        QTest::newRow("sale, customer") << "sale"
                                        << "busipart"
                                        << "거래처";
        QTest::newRow("sale, item") << "sale"
                                    << "item"
                                    << "상품 '볼펜'";
        QTest::newRow("purchase, supplier") << "purchase"
                                            << "busipart"
                                            << "거래처";
        QTest::newRow("purchase, item") << "purchase"
                                        << "item"
                                        << "상품 '볼펜'";
        QTest::newRow("receipt, customer") << "receipt"
                                           << "busipart"
                                           << "거래처";
        QTest::newRow("payment, supplier") << "payment"
                                           << "busipart"
                                           << "거래처";
        QTest::newRow("bank, account") << "bank"
                                       << "bankbook"
                                       << "은행계좌";
        QTest::newRow("card, card") << "card"
                                    << "creditcard"
                                    << "신용카드";
        QTest::newRow("quote, customer") << "quote"
                                         << "busipart"
                                         << "거래처";
        QTest::newRow("quote, item") << "quote"
                                     << "item"
                                     << "상품 '볼펜'";
    }
    void deletedRecordsAreRefused()
    {
        QFETCH(QString, path);
        QFETCH(QString, table);
        QFETCH(QString, named);
        ExecQuery(QStringLiteral("delete from %1").arg(table));
        Check(path, TCase(), named + QStringLiteral("(번호"), Currency());
    }

    // Saves begin as the writer: one started while another copy of the program writes waits for it and
    // then saves. That copy's last write before it lets go moves the voucher numbers on, so a save that
    // came after it numbers its voucher past them.
    void waitsForAnotherSave_data() { PathData(); }
    void waitsForAnotherSave()
    {
        QFETCH(QString, path);
        TLockHolder other(
            m_company->DatabaseFile(),
            QStringLiteral("delete from sqlite_sequence where name in ('transactlog', 'quote'); "
                           "insert into sqlite_sequence (name, seq) values ('transactlog', "
                           "1000000), ('quote', 1000000)"));
        QVERIFY(other.Held);
        other.ReleaseWhenWaitedFor();
        Check(path, TCase(), QString(), TCase().Amount);
        QCOMPARE(other.WaitedFor, 1);
        QVERIFY(Value(QStringLiteral("select max(n) from (select rowid as n from transactlog union all "
                                     "select rowid from quote)"))
                    .toLongLong() > 1000000);
    }

    // A lock held past the busy timeout (till both saves were refused): the save is refused in Korean and
    // writes nothing.
    void lockPastTimeoutIsRefused_data() { PathData(); }
    void lockPastTimeoutIsRefused()
    {
        QFETCH(QString, path);
        ExecQuery(QStringLiteral("pragma busy_timeout=200"));
        const TLockHolder other(m_company->DatabaseFile());
        QVERIFY(other.Held);
        Check(path, TCase(), QStringLiteral("다른 창이나 다른 컴퓨터에서 이 사업장의 자료를 저장하고 있어"),
              Currency());
        try {
            PathNamed(path)(m_books, TCase());
            QFAIL("saved under the lock");
        } catch (const EDatabaseError &e) {
            QCOMPARE(e.SqliteCode(), SQLITE_BUSY);
            QVERIFY2(e.Message().contains(NothingSaved) &&
                         e.Message().contains(QLatin1String("database is locked")),
                     qPrintable(e.Message()));
        }
    }

    // A read-only company file opens read-only, says so once, shows its books and refuses every save
    // before anything is typed or written.
    void readOnlyBooks()
    {
        Check(QStringLiteral("receipt"), TCase(), QString(), TCase().Amount);
        const int item = m_books.Item;
        const int voucher = AddVoucher(20, QStringLiteral("2024-03-01"), m_books.Supplier, Currency(5000));
        Fixture::AddLine(voucher, QStringLiteral("2024-03-01"), 1, item, QStringLiteral("매입"),
                         QStringLiteral("매입"), Currency(5), Currency(1000));
        const TStockAtDate stock = TStockRun().StockThrough(item, Day);
        QCOMPARE(stock.Quantity, Currency(5));
        // Written again after the kept totals were read: the read-only books hold keys not yet refreshed.
        Fixture::AddLine(voucher, QStringLiteral("2024-03-01"), 2, item, QStringLiteral("매입"),
                         QStringLiteral("매입"), Currency(2), Currency(1000));
        const int vouchers = Vouchers();
        const QString folder = m_company->Folder();
        CloseDbConnection();
        const QString file = m_company->DatabaseFile();
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        const QByteArray before = FileHash(file);

        TScriptedResponder responder;
        Connect(folder);
        QVERIFY(DbReadOnly());
        QCOMPARE(responder.Asked.size(), 1);
        QVERIFY(responder.Asked[0].text.startsWith(
            QStringLiteral("읽기 전용으로 열었습니다: 저장할 수 없습니다")));

        // The stock at a date counts the line written since the kept totals were brought up to date, without
        // writing them.
        QCOMPARE(TStockRun().StockThrough(item, Day).Quantity, Currency(7));
        QCOMPARE(Vouchers(), vouchers);
        for (const QString &path : Paths)
            Check(path, TCase(), QStringLiteral("읽기 전용으로 열었습니다: 저장할 수 없습니다"), Currency());

        // The voucher window for a new entry does not open.
        responder.Asked.clear();
        NewReceiptVoucher(0, Day);
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked[0].text, ReadOnlyMessage);
        for (QWidget *window : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<TfrmVoucherEditor *>(window));

        CloseDbConnection();
        QCOMPARE(FileHash(file), before);
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    }

    // A disk that fills during a save: refused in Korean, nothing of it written, the earlier saves whole,
    // and the next save once there is room again goes through.
    void fullDiskIsRefused_data() { PathData(); }
    void fullDiskIsRefused()
    {
        QFETCH(QString, path);
        Check(path, TCase(), QString(), TCase().Amount);
        const QStringList earlier = Rows(QStringLiteral("select * from transactlog order by pkid"));
        const int vouchers = Vouchers();
        // The pages of the save must go to the log, from its start, past the limit.
        QVERIFY(
            Rows(QStringLiteral("pragma wal_checkpoint(truncate)")).value(0).startsWith(QLatin1Char('0')));
        {
            const TFileSizeLimit full(4096);
            try {
                PathNamed(path)(m_books, TCase());
                QFAIL("saved past the disk's end");
            } catch (const EDatabaseError &e) {
                QVERIFY2(e.SqliteCode() == SQLITE_FULL || e.SqliteCode() == SQLITE_IOERR,
                         qPrintable(e.Message()));
                QVERIFY2(e.Message().contains(NothingSaved) && e.Message().contains(QStringLiteral("공간")),
                         qPrintable(e.Message()));
            }
        }
        QCOMPARE(Vouchers(), vouchers);
        QCOMPARE(Rows(QStringLiteral("select * from transactlog order by pkid")), earlier);
        QCOMPARE(Rows(QStringLiteral("pragma integrity_check")), QStringList{QStringLiteral("ok")});
        Check(path, TCase(), QString(), TCase().Amount);
    }

    // The customer's receivable may not leave its own limit, though the voucher is inside the amounts'.
    void partnerBalanceStaysInRange()
    {
        ExecQuery(QStringLiteral("insert into receivepay (transactid, transactdate, busipartid, receivablec, "
                                 "receivabled, debtc, debtd) values (-1, '2024-01-01', %1, %2, 0, 0, 0)")
                      .arg(m_books.Customer)
                      .arg(qint64(999999999989)));
        TCase c;
        c.Amount = Currency(10);
        Check(QStringLiteral("sale"), c, QString(), c.Amount);
        c.Amount = Currency(1);
        Check(QStringLiteral("sale"), c, QStringLiteral("거래처의 미수금의 한도(999,999,999,999)"),
              Currency());
        // A receipt lowers it again.
        Check(QStringLiteral("receipt"), c, QString(), c.Amount);
    }
};

QB_TEST_MAIN(TestSaveRefusals)
#include "tst_saverefusals.moc"
