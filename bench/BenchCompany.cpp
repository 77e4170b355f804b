/*
 * Builds the synthetic company the benchmarks share, and gives them small helpers for timing and
 * for reading arguments. OpenBenchCompany names a kept file after the movement count, the days,
 * the long history, FillVersion and a hash of the template. When no such file exists, it copies
 * the template to a ".part" file and runs Fill on it. Fill writes the master rows and then lets
 * FillDays drive TFiller inside one transaction. TFiller keeps prepared TInsert statements and one
 * id counter, so ids are handed out in the order FillDays calls Trade and History. Each run then
 * copies the kept file to default.mdb in the caller's folder and opens that copy.
 */
#include "BenchCompany.h"

#include "data/Dbacc.h"
#include "data/RawStatement.h"
#include "services/BLL.h"
#include "services/ReportDescriptor.h"
#include "services/ReportRows.h"
#include "services/ReportTable.h"
#include "services/StockRun.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <sqlite3.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

// Raise when the fill changes, so that kept files of an older fill are not used.
constexpr int FillVersion = 2;
constexpr int Partners = 2000;
constexpr int Employees = 20;
// Each Trade takes up to this many consecutive lines of the even fill; the last voucher takes
// whatever is left.
constexpr int LinesPerVoucher = 9;
constexpr int Days = 2000;
// Every fill ends on the day the usual one of 2,000 days from 2020-01-01 ends.
const QDate FillEnd = QDate(2020, 1, 1).addDays(Days);

// One prepared statement reused row after row. Each Bind fills the next parameter, counting from 1
// through m_next, so a row's values must be bound in column order and followed by Run. A failed
// prepare or step throws with sqlite's message. Copying is deleted because the destructor
// finalizes the statement.
class TInsert
{
public:
    TInsert(sqlite3 *db, const char *sql)
        : m_db(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
    }
    ~TInsert() { sqlite3_finalize(m_statement); }
    TInsert(const TInsert &) = delete;
    TInsert &operator=(const TInsert &) = delete;

    // Plain ints are sent on to the 64-bit overload, because an int argument would be ambiguous
    // between qint64 and double.
    TInsert &Bind(int value) { return Bind(qint64(value)); }
    TInsert &Bind(qint64 value)
    {
        sqlite3_bind_int64(m_statement, ++m_next, value);
        return *this;
    }
    TInsert &Bind(double value)
    {
        sqlite3_bind_double(m_statement, ++m_next, value);
        return *this;
    }
    TInsert &Bind(const QString &value)
    {
        const QByteArray text = value.toUtf8();
        // SQLITE_TRANSIENT makes sqlite keep its own copy, which is needed because `text` is
        // destroyed when Bind returns.
        sqlite3_bind_text(m_statement, ++m_next, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    void Run()
    {
        if (sqlite3_step(m_statement) != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(m_db));
        // Resetting lets the same statement run for the next row, and clearing m_next makes that
        // row's binds start again at parameter 1.
        sqlite3_reset(m_statement);
        m_next = 0;
    }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_statement = nullptr;
    int m_next = 0;
};

// Runs SQL that returns no rows. On failure it copies sqlite's message, or "?" when there is none,
// frees sqlite's buffer and then throws.
void Exec(sqlite3 *db, const char *sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string text = error ? error : "?";
        sqlite3_free(error);
        throw std::runtime_error(text);
    }
}

// Writes vouchers, their lines, and their receivable, payment and cash rows. m_first lies `days`
// before FillEnd, so fills of any length end on the same day.
class TFiller
{
public:
    TFiller(sqlite3 *db, int days)
        : m_days(days)
        , m_first(FillEnd.addDays(-days))
        , m_voucher(db,
                    "insert into transactlog (pkid, entered, transacttype, amount, busipartid, inchargeid, "
                    "remark, busipartname, inchargename) values (?, ?, ?, ?, ?, ?, ?, ?, ?)")
        , m_sale(db, "insert into sale (transactid, taxtype, taxrate, itemprice, tax, totalprice) "
                     "values (?, 1, 10, ?, ?, ?)")
        , m_purchase(db, "insert into purchase (transactid, taxtype, taxrate, itemprice, tax, totalprice) "
                         "values (?, 1, 10, ?, ?, ?)")
        , m_move(db,
                 "insert into inventorytrack (transactdate, transactid, itemno, itemid, invtype, invtype2, "
                 "pricetype, quantityin, quantityout, unitprice, supplyprice, tax, stockvalue, skey, "
                 "inouttype, stockvaluestate) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)")
        , m_receivePay(db, "insert into receivepay (transactid, transactdate, busipartid, receivablec, "
                           "receivabled, debtc, debtd) values (?, ?, ?, ?, ?, ?, ?)")
        , m_payment(db, "insert into payment (transactid, transactdate, transacttype, busipartid, amount, "
                        "refid) values (?, ?, ?, ?, ?, ?)")
        , m_inout(db,
                  "insert into inout (transactid, transactdate, inoutaccountid, amount) values (?, ?, ?, ?)")
    {}

    // Vouchers with voucher % 5 equal to 0 or 1 go to partner 1, and the rest spread over partners
    // 2 to 2000. For example, voucher 7 gives 2 + 7 % 1999 = 9.
    int Partner(int voucher) const { return voucher % 5 < 2 ? 1 : 2 + voucher % (Partners - 1); }

    // The day, counted from the first, of the voucher of the even fill starting at the line first.
    int TradeDay(int first, int items, int perItem) const
    {
        return int(std::min<qint64>(m_days - 1, qint64(first / items) * m_days / std::max(1, perItem)));
    }

    // The day of a step of an item's own history of that many movements.
    int HistoryDay(int step, int movements) const { return int(qint64(step) * m_days / movements); }

    // A sale or purchase of the lines [first, first + count) of the even fill.
    void Trade(int voucher, int first, int count, int items, int perItem)
    {
        // The first line's step decides purchase or sale for the whole voucher. Since 1000 is not
        // a multiple of 9, a voucher can cross into the next step; it keeps its kind, while each
        // line's price follows that line's own step.
        const int step = first / items;
        const bool purchase = step % 2 == 0;
        const QDate date = m_first.addDays(TradeDay(first, items, perItem));
        const QString day = date.toString(Qt::ISODate);
        const int id = ++m_lastId;
        const int partner = Partner(voucher);
        double supply = 0;
        for (int n = first; n < first + count; ++n) {
            // Item ids cycle from 1 to items, so each step touches every item once.
            const int itemId = 1 + n % items;
            const int lineStep = n / items;
            const double price = 90 + lineStep % 20;
            supply += Line(id, n - first + 1, itemId, date, purchase, price);
        }
        // Tax is a tenth of the supply, matching the rate of 10 written into the sale and purchase
        // rows.
        const double tax = supply / 10;
        const double total = supply + tax;
        Voucher(id, day, purchase ? 20 : 10, total, partner, voucher);
        (purchase ? m_purchase : m_sale).Bind(id).Bind(supply).Bind(tax).Bind(total).Run();
        // One voucher in four is paid at once, alternately in cash and through the bank.
        const bool paid = voucher % 4 == 0;
        // For a purchase the total goes into debtd and the amount paid into debtc. For a sale the
        // total goes into receivablec and the amount paid into receivabled.
        const double paidAmount = paid ? total : 0.0;
        if (purchase)
            m_receivePay.Bind(id)
                .Bind(day)
                .Bind(partner)
                .Bind(0.0)
                .Bind(0.0)
                .Bind(paidAmount)
                .Bind(total)
                .Run();
        else
            m_receivePay.Bind(id)
                .Bind(day)
                .Bind(partner)
                .Bind(total)
                .Bind(paidAmount)
                .Bind(0.0)
                .Bind(0.0)
                .Run();
        if (paid)
            Payment(id, day, purchase, partner, total, voucher);
        // Every tenth voucher is followed by a receipt or payment, every fiftieth by an expense.
        if (voucher % 10 == 5) {
            const int settle = ++m_lastId;
            const double amount = 1000 + voucher % 7 * 100;
            Voucher(settle, day, purchase ? 40 : 30, amount, partner, voucher);
            if (purchase)
                m_receivePay.Bind(settle)
                    .Bind(day)
                    .Bind(partner)
                    .Bind(0.0)
                    .Bind(0.0)
                    .Bind(amount)
                    .Bind(0.0)
                    .Run();
            else
                m_receivePay.Bind(settle)
                    .Bind(day)
                    .Bind(partner)
                    .Bind(0.0)
                    .Bind(amount)
                    .Bind(0.0)
                    .Bind(0.0)
                    .Run();
            Payment(settle, day, purchase, partner, amount, voucher);
        }
        // The expense voucher has partner 0, so Voucher writes an empty partner name. Its line
        // goes to the account set by SetExpenseAccount.
        if (voucher % 50 == 7) {
            const int expense = ++m_lastId;
            Voucher(expense, day, 50, 5000, 0, voucher);
            m_inout.Bind(expense).Bind(day).Bind(m_expenseAccount).Bind(5000.0).Run();
            m_payment.Bind(expense).Bind(day).Bind(202).Bind(0).Bind(5000.0).Bind(0).Run();
        }
    }

    // A receipt or issue, one a voucher, of an item of its own history: receipts on the even steps.
    void History(int itemId, int step, int movements)
    {
        // Each step of an item's own history is a one-line voucher for partner 2 with no tax, so
        // its total equals its supply.
        const QDate date = m_first.addDays(HistoryDay(step, movements));
        const int id = ++m_lastId;
        const bool purchase = step % 2 == 0;
        const double supply = Line(id, 1, itemId, date, purchase, 90 + step % 20);
        Voucher(id, date.toString(Qt::ISODate), purchase ? 20 : 10, supply, 2, step);
        (purchase ? m_purchase : m_sale).Bind(id).Bind(supply).Bind(0.0).Bind(supply).Run();
    }

    int Days() const { return m_days; }

    // Must be set before the first Trade that reaches an expense voucher; until then account 0
    // would be written.
    void SetExpenseAccount(int id) { m_expenseAccount = id; }
    int LastId() const { return m_lastId; }

private:
    // Receipts of 10 valued at their price, issues of 7 valued at 95 a piece.
    double Line(int id, int itemNo, int itemId, const QDate &date, bool receipt, double price)
    {
        // A receipt of 10 is valued at its price. An issue of 7 is billed at price + 40 but valued
        // at -7 × 95. For example, at price 95 a receipt writes 950, and an issue bills 7 × 135 =
        // 945 while writing a stock value of -665.
        const int quantity = receipt ? 10 : 7;
        const double unitPrice = receipt ? price : price + 40;
        const QString kind = receipt ? QStringLiteral("매입") : QStringLiteral("매출");
        const QString day = date.toString(Qt::ISODate);
        // The same kind string fills invtype, invtype2 and pricetype.
        m_move.Bind(day).Bind(id).Bind(itemNo).Bind(itemId).Bind(kind).Bind(kind).Bind(kind);
        m_move.Bind(receipt ? double(quantity) : 0.0).Bind(receipt ? 0.0 : double(quantity)).Bind(unitPrice);
        m_move.Bind(quantity * unitPrice).Bind(quantity * unitPrice / 10);
        m_move.Bind(receipt ? quantity * price : -quantity * 95.0);
        m_move.Bind(TdmBLL::MakeSKey(id, itemNo, date)).Bind(receipt ? 1 : 3).Run();
        // Returns the line's amount before tax; Trade adds these up to get the voucher's supply.
        return quantity * unitPrice;
    }

    // n picks the employee (1 + n % 20) and the memo number (n % 13).
    void Voucher(int id, const QString &day, int type, double amount, int partner, int n)
    {
        const int employee = 1 + n % Employees;
        m_voucher.Bind(id).Bind(day).Bind(type).Bind(amount).Bind(partner).Bind(employee);
        m_voucher.Bind(QStringLiteral("메모 %1").arg(n % 13));
        m_voucher.Bind(partner > 0 ? QStringLiteral("거래처 %1").arg(partner) : QString());
        m_voucher.Bind(QStringLiteral("사원 %1").arg(employee)).Run();
    }

    void Payment(int id, const QString &day, bool out, int partner, double amount, int n)
    {
        // Only when n % 8 is 4 does the payment go through the bank, which is half of the vouchers
        // paid at once, since those have n % 4 equal to 0. Bank payments use types 213 and 214 and
        // a bankbook id from 1 to 3; cash payments use 201 and 202 with refid 0.
        const bool bank = n % 8 == 4;
        const int type = bank ? (out ? 214 : 213) : (out ? 202 : 201);
        m_payment.Bind(id).Bind(day).Bind(type).Bind(partner).Bind(amount).Bind(bank ? 1 + n % 3 : 0).Run();
    }

    int m_days;
    QDate m_first;
    // All the statements are prepared on the same connection when TFiller is built.
    TInsert m_voucher, m_sale, m_purchase, m_move, m_receivePay, m_payment, m_inout;
    // Shared by every voucher kind, so transactlog ids rise in the order the vouchers are written.
    int m_lastId = 0;
    int m_expenseAccount = 0;
};

// An item of its own history and the steps of it written so far.
struct THistoryFill
{
    int ItemId = 0;
    int Movements = 0;
    // The next step to write, which FillDays moves forward.
    int Next = 0;
};

// Day by day, each day's vouchers of the even fill, then those of the items of their own history, so that
// the ids of movements and vouchers follow the dates across items.
void FillDays(TFiller &fill, int movements, std::vector<THistoryFill> histories)
{
    constexpr int Items = 1000;
    // The even fill spreads over 1000 items, with at least one line per item.
    const int perItem = std::max(1, movements / Items);
    int voucher = 0;
    int first = 0;
    for (int day = 0; day < fill.Days(); ++day) {
        // `first` carries over from day to day, so each voucher is written exactly once, on the
        // day its first line falls.
        for (; first < movements && fill.TradeDay(first, Items, perItem) == day; first += LinesPerVoucher)
            fill.Trade(voucher++, first, std::min(LinesPerVoucher, movements - first), Items, perItem);
        // `histories` is a copy taken by value, so moving Next forward changes only this call's
        // state.
        for (THistoryFill &history : histories) {
            for (;
                 history.Next < history.Movements && fill.HistoryDay(history.Next, history.Movements) == day;
                 ++history.Next)
                fill.History(history.ItemId, history.Next, history.Movements);
        }
    }
    const auto unfinished = [](const THistoryFill &history) { return history.Next < history.Movements; };
    // A guard: it throws if any even-fill line or history step was never written.
    if (first < movements || std::any_of(histories.begin(), histories.end(), unfinished))
        throw std::runtime_error("movements left over after the last day");
}

void Fill(int movements, int days, int longHistory)
{
    // Every insert runs on the raw handle of the open connection within one transaction. The inner
    // block finalizes the statements before the commit.
    sqlite3 *const db = TRawStatement::Connection();
    Exec(db, "begin");
    {
        TInsert item(db, "insert into item (pkid, alias, itemname, subitemname, shortname, stockunit, "
                         "purchaseprice, optimalstock) values (?, ?, ?, ?, ?, 'EA', 100, 50)");
        // Ids 1 to 1000 are the even items, 1001 to 1003 are the histories, and 1004 is the long
        // history when one is asked for, matching the ids given at 327 and in OpenBenchCompany.
        const int items = 1000 + int(std::size(TBenchCompany::Histories)) + (longHistory > 0 ? 1 : 0);
        for (int i = 1; i <= items; ++i) {
            item.Bind(i).Bind(QStringLiteral("I%1").arg(i, 5, 10, QLatin1Char('0')));
            item.Bind(QStringLiteral("품목 %1").arg(i)).Bind(QStringLiteral("규격 %1").arg(i % 37));
            item.Bind(QStringLiteral("상세 %1").arg(i % 11)).Run();
        }
        TInsert partner(db, "insert into busipart (pkid, alias, shortname, partnerroll, inchargeid) "
                            "values (?, ?, ?, '매입매출처', 1)");
        for (int i = 1; i <= Partners; ++i) {
            partner.Bind(i).Bind(QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0')));
            partner.Bind(QStringLiteral("거래처 %1").arg(i)).Run();
        }
        TInsert employee(db, "insert into employee (pkid, alias, fullname) values (?, ?, ?)");
        for (int i = 1; i <= Employees; ++i)
            employee.Bind(i)
                .Bind(QStringLiteral("E%1").arg(i, 2, 10, QLatin1Char('0')))
                .Bind(QStringLiteral("사원 %1").arg(i))
                .Run();
        // The three bankbook ids match the refid that Payment writes, 1 + n % 3.
        Exec(
            db,
            "insert into bankbook (pkid, alias, bankname, accountnumber) values "
            "(1, 'B1', '한빛은행', '100-1'), (2, 'B2', '두리은행', '200-2'), (3, 'B3', '세움은행', '300-3')");
        Exec(db, "insert into inoutaccount (alias, groupname, name, inouttype, acct) values "
                 "('E001', '경비', '운반비', 1, 5)");

        TFiller fill(db, days);
        // Nothing is inserted between the account insert and this line (the TFiller constructor
        // only prepares statements), so the last rowid is the expense account.
        fill.SetExpenseAccount(int(sqlite3_last_insert_rowid(db)));
        std::vector<THistoryFill> histories;
        int itemId = 1000;
        for (const int history : TBenchCompany::Histories)
            histories.push_back({++itemId, history, 0});
        if (longHistory > 0)
            histories.push_back({++itemId, longHistory, 0});
        FillDays(fill, movements, std::move(histories));
    }
    Exec(db, "commit");
    // Runs only once every row has been committed.
    TStockRun::RebuildAll();
}

QString TemplateTag()
{
    // The first 12 hex digits of the template's SHA-1, so a changed template gets a new kept file
    // name. Throws if the template cannot be opened.
    QFile file(QStringLiteral(QB_TEMPLATE_FILE));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("no template");
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(&file);
    return QString::fromLatin1(hash.result().toHex().left(12));
}

} // namespace

TBenchCompany OpenBenchCompany(int movements, const QString &folder, int days, int longHistory)
{
    TBenchCompany company;
    company.Movements = movements;
    if (longHistory > 0)
        company.LongHistoryItem = 1000 + int(std::size(TBenchCompany::Histories)) + 1;
    // Asking for exactly 2000 days is treated as the usual fill, so it shares that fill's kept
    // file. Without days or history, the name is "company-1000000-v2-<tag>.mdb"; with 500 days and
    // a history of 5000 it is "company-1000000-d500-h5000-v2-<tag>.mdb".
    if (days == Days)
        days = 0; // the usual fill
    const QDir kept(QCoreApplication::applicationDirPath() + QStringLiteral("/../bench-data"));
    kept.mkpath(QStringLiteral("."));
    const QString keptFile =
        kept.filePath(QStringLiteral("company-%1%2%3-v%4-%5.mdb")
                          .arg(movements)
                          .arg(days > 0 ? QStringLiteral("-d%1").arg(days) : QString())
                          .arg(longHistory > 0 ? QStringLiteral("-h%1").arg(longHistory) : QString())
                          .arg(FillVersion)
                          .arg(TemplateTag()));
    const QString file = QDir(folder).filePath(QStringLiteral("default.mdb"));
    // QFile::copy does not overwrite, so the old working copy is removed first.
    QFile::remove(file);
    if (!QFile::exists(keptFile)) {
        // Filling into ".part" and renaming only when done means an interrupted fill never leaves
        // a file under the kept name; any leftover is removed first.
        const QString filling = keptFile + QStringLiteral(".part");
        QFile::remove(filling);
        QFile::copy(QStringLiteral(QB_TEMPLATE_FILE), filling);
        // The copy takes the template's permissions, so owner read and write are set to let the
        // connection write.
        QFile::setPermissions(filling, QFile::ReadOwner | QFile::WriteOwner);
        OpenDbConnection(filling);
        QElapsedTimer timer;
        timer.start();
        Fill(movements, days > 0 ? days : Days, longHistory);
        // Set only when a fill ran; it stays 0 when the kept file is reused.
        company.FillSeconds = double(timer.elapsed()) / 1000;
        CloseDbConnection();
        QFile::rename(filling, keptFile);
    }
    QFile::copy(keptFile, file);
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    OpenDbConnection(file);
    // Callers continue numbering new transactions after this id.
    company.LastTransactId = QueryInteger(QStringLiteral("select max(pkid) from transactlog"));
    return company;
}

double Milliseconds(const std::function<void()> &run)
{
    // Read once per process, on the first call.
    static const bool cpu = QCoreApplication::arguments().contains(QStringLiteral("--cpu"));
    if (cpu) {
        const auto now = [] {
            timespec time{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
            return double(time.tv_sec) * 1e3 + double(time.tv_nsec) / 1e6;
        };
        const double start = now();
        run();
        return now() - start;
    }
    QElapsedTimer timer;
    timer.start();
    run();
    return double(timer.nsecsElapsed()) / 1e6;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    // With an even count this takes the upper of the two middle values; for example, of four
    // values it takes the third.
    return values[values.size() / 2];
}

QList<int> BenchSizes(const QList<int> &defaults)
{
    QList<int> sizes;
    // The program name is skipped and arguments that are not numbers are ignored, so "--cpu 1000
    // 5000" gives {1000, 5000}.
    for (const QString &arg : QCoreApplication::arguments().mid(1)) {
        bool number = false;
        const int size = arg.toInt(&number);
        if (number)
            sizes << size;
    }
    return sizes.isEmpty() ? defaults : sizes;
}

QString BenchOption(const QString &prefix)
{
    for (const QString &arg : QCoreApplication::arguments().mid(1)) {
        if (arg.startsWith(prefix))
            return arg.mid(prefix.size());
    }
    return {};
}

QString BenchMakeFolder()
{
    return BenchOption(QStringLiteral("--make="));
}

bool BenchLeaveCompany(const QString &what, const std::function<void()> &finish)
{
    const QString folder = BenchMakeFolder();
    if (folder.isEmpty())
        return false;
    // Only the first size is used. Closing the connection after `finish` leaves the copy in the
    // folder ready for the program to open.
    const int movements = BenchSizes({1000000}).first();
    OpenBenchCompany(movements, folder);
    if (finish)
        finish();
    CloseDbConnection();
    std::printf("%d movements%s in %s\n", movements, qPrintable(what), qPrintable(folder));
    return true;
}

void BuildReport(const TReportDescriptor &report, const TReportConditions &conditions)
{
    TReportContext context;
    context.Conditions = conditions;
    // Every view switch starts at its default, and every subtotal level that has a key is switched
    // on.
    for (const TViewSwitch &view : report.Switches)
        context.Switches.insert(view.Key, view.Default);
    for (const TSubtotalLevel &level : report.Subtotals.Levels) {
        if (!level.Key.isEmpty())
            context.Switches.insert(level.Key, true);
    }
    TReportTable table;
    // A Fill function takes precedence over a Statement. The built rows are thrown away, since
    // only the time the work takes matters.
    if (report.Fill)
        report.Fill(table, context);
    else if (report.Statement)
        table.Load(report.Statement(context));
    if (report.FixUpRows)
        report.FixUpRows(table);
    TReportRows rows;
    rows.Build(table, report.Subtotals, {});
    if (report.Cleanup)
        report.Cleanup();
}
