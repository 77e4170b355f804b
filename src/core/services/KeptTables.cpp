#include "services/KeptTables.h"

#include "base/Currency.h"
#include "base/Dialogs.h"
#include "base/HeldFolder.h"
#include "data/Dbacc.h"
#include "data/RawStatement.h"
#include "services/CalcStockValue.h"
#include "services/ModallessDlg.h"
#include "services/MonthTotals.h"
#include "services/ReportTable.h"
#include "services/SchemaUpgrade.h"
#include "services/StockRun.h"
#include "services/StockRunStatements.h"
#include "services/WriteTransaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <optional>
#include <set>
#include <tuple>

#include <sqlite3.h>

namespace {

const QString ScriptFile = QStringLiteral(":/sql/kept-totals.sql");

// The names of the objects of one kind ("TABLE", "INDEX", "TRIGGER"; a pattern of them) the script makes.
QStringList Names(const QString &kind)
{
    const QRegularExpression create(QStringLiteral("^CREATE (?:%1) (\\w+)").arg(kind));
    QStringList names;
    for (const QString &sql : KeptTables::Statements()) {
        const QRegularExpressionMatch match = create.match(sql);
        if (match.hasMatch())
            names << match.captured(1);
    }
    return names;
}

// A partner's totals as its receivepay rows give them, in whole 1/10000 (FigureSumValue reads them).
QString PartnerRowsSum(const char *plus, const char *minus)
{
    return QStringLiteral("coalesce((select %1 - %2 from receivepay where busipartid = busipart.pkid), 0)")
        .arg(FigureSumSql(QStringLiteral("coalesce(%1, 0)").arg(QLatin1String(plus))),
             FigureSumSql(QStringLiteral("coalesce(%1, 0)").arg(QLatin1String(minus))));
}

// Takes the tables (with their indexes and triggers) out of the schema without reading a page of them.
// Their pages are left to nobody until the file is vacuumed.
void Unlink(const QStringList &tables)
{
    // The defensive mode (GuardConnection) keeps the schema from being written as rows: lifted for these
    // statements of the program's own, which run nothing the file holds.
    sqlite3 *const handle = TRawStatement::Connection();
    const auto defensive = [handle](int on) {
        sqlite3_db_config(handle, SQLITE_DBCONFIG_DEFENSIVE, on, nullptr);
    };
    defensive(0);
    const auto guardedAgain = qScopeGuard([&defensive] {
        QSqlQuery reset(DbConnection());
        static_cast<void>(reset.exec(QStringLiteral("pragma writable_schema = reset")));
        defensive(1);
    });
    ExecQuery(QStringLiteral("pragma writable_schema = on"));
    for (const QString &table : tables) {
        TSQLStatement st;
        st.AddLine(QStringLiteral("delete from sqlite_master where type in ('table', 'index', 'trigger') and "
                                  "tbl_name = :name:"));
        st.SetString(QStringLiteral(":name:"), table);
        ExecQuery(st.GetText());
    }
}

// The rebuild's parts on one bar, weighed by the rows they read: the script, each month table (the
// partners' totals among them), the stock totals. Within a statement the bar moves by its steps towards the
// part's end without reaching it, as the period closing's does; the stock totals move it item by item.
class TRebuildProgress
{
public:
    explicit TRebuildProgress(TProgressSink *sink)
    {
        if (!sink)
            return;
        Movements = Rows("inventorytrack");
        MonthRows = Rows("receivepay") + Rows("payment") + Movements;
        m_job.emplace(*sink, 1 + MonthRows + Movements);
        m_ticks.emplace(DbConnection(), [this] { Tick(); });
    }

    // The next part; the one before it counts as done. A part that reports its own position is not moved
    // by the statements' steps.
    void Begin(qint64 weight, bool byStatementSteps = true)
    {
        if (!m_job)
            return;
        m_job->BeginPart(weight);
        m_byStatementSteps = byStatementSteps;
        m_partTicks = 0;
        m_expectedTicks = std::max<qint64>(1, weight * StepsPerRow / TStatementTicks::Steps);
    }
    void Within(qint64 position, qint64 maximum)
    {
        if (m_job)
            m_job->SetPartProgress(position, maximum);
    }
    void Finish()
    {
        if (m_job)
            m_job->Finish();
    }

    qint64 Movements = 0;
    qint64 MonthRows = 0;

private:
    static constexpr qint64 StepsPerRow = 400; // about what reading a row and summing it takes

    static qint64 Rows(const char *table)
    {
        return 1 + QueryInteger(QStringLiteral("select count(*) from %1").arg(QLatin1String(table)));
    }

    void Tick()
    {
        if (!m_byStatementSteps)
            return;
        ++m_partTicks;
        m_job->SetPartProgress(m_partTicks, m_partTicks + m_expectedTicks);
    }

    std::optional<TJobProgress> m_job;
    bool m_byStatementSteps = true;
    qint64 m_partTicks = 0;
    qint64 m_expectedTicks = 1;
    std::optional<TStatementTicks> m_ticks; // last: gone first, before what it calls
};

// An item's stock before rising keys, its movements (in key order) added up once as the keys are asked.
class TRunningStock
{
public:
    explicit TRunningStock(const std::vector<TStockMovement> &movements)
        : m_movements(movements)
    {}

    // The movements before the key, which is never below the one asked before; a null key: all of them.
    TStockAtDate Before(const QString &key)
    {
        while (m_next < m_movements.size() &&
               (key.isNull() || StockRunSql::CompareKeys(m_movements[m_next].SKey, key) < 0)) {
            m_quantity += m_movements[m_next].NetRaw;
            m_value += m_movements[m_next].ValueRaw;
            ++m_next;
        }
        return {Currency::fromRaw(m_quantity), Currency::fromRaw(m_value)};
    }

private:
    const std::vector<TStockMovement> &m_movements;
    std::size_t m_next = 0;
    qint64 m_quantity = 0;
    qint64 m_value = 0;
};

QString StockText(const TStockAtDate &stock)
{
    return QStringLiteral("%1/%2").arg(stock.Quantity.toString(), stock.Value.toString());
}

// Reads spread evenly over a span of dates, besides those where faults live; they bound the reads that sum
// an item's movements from its first key written, and the reads of every item.
constexpr int SpreadDates = 8;
constexpr int EveryItemDates = 24;

// Up to count of the dates, evenly apart, the first and last among them.
void Spread(const std::vector<QDate> &dates, int count, std::set<QDate> &into)
{
    if (dates.empty())
        return;
    const std::size_t last = dates.size() - 1;
    for (int i = 0; i < count; ++i)
        into.insert(dates[last * std::size_t(i) / std::size_t(count - 1)]);
}

// The date before the date given, the date itself and the one after it, among the dates.
void Around(const std::vector<QDate> &dates, const QDate &date, std::set<QDate> &into)
{
    const auto at = std::lower_bound(dates.cbegin(), dates.cend(), date);
    if (at != dates.cbegin())
        into.insert(*std::prev(at));
    if (at != dates.cend()) {
        into.insert(*at);
        const auto after = *at == date ? std::next(at) : at;
        if (after != dates.cend())
            into.insert(*after);
    }
}

QDate DateOf(const QString &key)
{
    return QDate::fromString(key.left(10), Qt::ISODate);
}

// The kept blocks of an item without keys written must be those its rows make: the first starting at the
// empty key, each counting its rows and their sums, after the sums of the blocks before it. The readers
// take the sums before a block; the costing's walk and the catch-up take the block's own.
QStringList BlockDifferences(int item, const std::vector<TStockRunRow> &rows)
{
    QStringList differences;
    const auto q = OpenDataSet(QStringLiteral("select skey, cnt, rcv, iss, net, val, neg, prcv, piss, pnet, "
                                              "pval, pneg from stockblock where itemid = %1 order by skey")
                                   .arg(item));
    const auto sums = [&q](int first) {
        return TStockSums{q->value(first).toLongLong(), q->value(first + 1).toLongLong(),
                          q->value(first + 2).toLongLong(), q->value(first + 3).toLongLong(),
                          q->value(first + 4).toLongLong()};
    };
    std::size_t row = 0;
    bool first = true;
    bool pending = NextRow(*q);
    while (pending) {
        const QString start = q->value(0).toString();
        const int count = q->value(1).toInt();
        const TStockSums own = sums(2);
        const TStockSums before = sums(7);
        pending = NextRow(*q);
        const QString next = pending ? q->value(0).toString() : QString();
        const TStockSums expectedBefore = row > 0 ? rows[row - 1].Total : TStockSums{};
        std::size_t end = row;
        while (end < rows.size() && (next.isNull() || StockRunSql::CompareKeys(rows[end].SKey, next) < 0))
            ++end;
        const TStockSums through = end > 0 ? rows[end - 1].Total : TStockSums{};
        if ((first && !start.isEmpty()) || count != int(end - row) || before != expectedBefore ||
            own != through - expectedBefore)
            differences << QStringLiteral("stockblock: item %1 at '%2'").arg(item).arg(start);
        row = end;
        first = false;
    }
    if (row < rows.size())
        differences << QStringLiteral("stockblock: item %1, rows from '%2' in no block")
                           .arg(item)
                           .arg(rows[row].SKey);
    return differences;
}

// Read only, so that it changes nothing it checks and works on books that cannot be written. The kept
// rows and blocks of an item must be those its movements make, all of them when no key of it was written
// since, else those before its first key written (which the readers take as they stand). What the readers
// give (the kept totals before the first key written, the movements from it summed) must be the movements'
// sums before and through the dates where their faults live: the dates of each kept block's first and last
// movement (the block a read takes), those around the first key written (where a read stops taking kept
// totals), the first and last dates and a few spread between. Each item's movements are added up once, in
// key order, the sums taken at those dates as the walk passes them. A read past the first key written sums
// the item's movements from that key, and so does any read of every item: those dates are kept to a fixed
// number, so that the check stays linear in the movements. Past that key a read takes the same kept totals
// whatever its date; only where its sum ends differs.
QStringList StockDifferences()
{
    const TReadTransaction snapshot;
    QStringList differences;
    std::vector<int> items;
    {
        const auto q = OpenDataSet(QStringLiteral(
            "select itemid from inventorytrack where itemid is not null union select itemid from stockblock "
            "union select itemid from stockrun"));
        while (NextRow(*q))
            items.push_back(q->value(0).toInt());
    }
    QHash<int, QString> firstWritten;
    {
        const auto q =
            OpenDataSet(QStringLiteral("select itemid, min(skey) from stockrundirty group by itemid"));
        while (NextRow(*q))
            firstWritten.insert(q->value(0).toInt(), q->value(1).toString());
    }
    std::set<QDate> allDates;
    std::set<QDate> everyItemDates;
    TStockRun run;
    const auto compare = [&differences](const QString &what, const TStockAtDate &read,
                                        const TStockAtDate &summed) {
        if (read.Quantity != summed.Quantity || read.Value != summed.Value)
            differences << QStringLiteral("%1: read %2, from the movements %3")
                               .arg(what, StockText(read), StockText(summed));
    };
    for (const int item : items) {
        const std::vector<TStockMovement> movements = run.Movements().ReadRange(item, QString(), QString());
        const auto written = firstWritten.constFind(item);
        const bool isWritten = written != firstWritten.cend();
        const std::vector<TStockRunRow> computed = TStockRun::Compute(movements);
        const std::vector<TStockRunRow> kept = run.Rows(item);
        if (!isWritten) {
            if (kept != computed)
                differences << QStringLiteral("stockrun: item %1").arg(item);
            differences << BlockDifferences(item, computed);
        } else {
            const auto beforeWritten = [&written](const std::vector<TStockRunRow> &rows) {
                return std::vector<TStockRunRow>(
                    rows.cbegin(),
                    std::find_if(rows.cbegin(), rows.cend(), [&written](const TStockRunRow &r) {
                        return StockRunSql::CompareKeys(r.SKey, *written) >= 0;
                    }));
            };
            if (beforeWritten(kept) != beforeWritten(computed))
                differences << QStringLiteral("stockrun: item %1 before its first key written").arg(item);
        }
        std::vector<QDate> itemDates;
        {
            std::set<QDate> unique;
            for (const TStockMovement &m : movements)
                unique.insert(DateOf(m.SKey));
            unique.erase(QDate());
            itemDates.assign(unique.cbegin(), unique.cend());
        }
        allDates.insert(itemDates.cbegin(), itemDates.cend());
        std::set<QDate> dates;
        Spread(itemDates, 2, dates);
        {
            // Each block's first key and the key before it, its block's last.
            const auto q = OpenDataSet(
                QStringLiteral("select skey from stockblock where itemid = %1 order by skey").arg(item));
            while (NextRow(*q))
                Around(itemDates, DateOf(q->value(0).toString()), dates);
        }
        // Past the first key written every read sums the item's movements from it: a fixed number of them.
        const QDate writtenDate = isWritten ? DateOf(*written) : QDate();
        if (isWritten) {
            const QString key = *written;
            std::erase_if(dates, [&key](const QDate &date) {
                return StockRunSql::CompareKeys(StockRunSql::KeyAfter(date), key) > 0;
            });
            Around(itemDates, writtenDate, dates);
            Spread({std::upper_bound(itemDates.cbegin(), itemDates.cend(), writtenDate), itemDates.cend()},
                   SpreadDates, dates);
            if (!itemDates.empty())
                dates.insert(itemDates.back());
            everyItemDates.insert(writtenDate);
        } else {
            Spread(itemDates, SpreadDates, dates);
        }
        dates.erase(QDate());
        // The null date first: nothing before it; everything through it, taken last.
        TRunningStock summed(movements);
        const auto what = [item](const QDate &date, const char *when) {
            return QStringLiteral("stock of item %1 at %2 %3")
                .arg(item)
                .arg(date.toString(Qt::ISODate), QLatin1String(when));
        };
        compare(what(QDate(), "before"), run.StockBefore(item, QDate()),
                summed.Before(StockRunSql::KeyBefore(QDate())));
        for (const QDate &date : dates) {
            compare(what(date, "before"), run.StockBefore(item, date),
                    summed.Before(StockRunSql::KeyBefore(date)));
            compare(what(date, "through"), run.StockThrough(item, date),
                    summed.Before(StockRunSql::KeyAfter(date)));
        }
        const TStockAtDate all = summed.Before(QString());
        compare(what(QDate(), "through"), run.StockThrough(item, QDate()), all);
        compare(QStringLiteral("stock of item %1").arg(item), run.Stock(item), all);
    }
    // Every item's stock through a fixed number of dates: the first and last of the books, the dates of the
    // first keys written (the earliest ones), and some spread between; the movements of every item walked
    // once in the order of all keys. The null date last, through which the reads of every item count every
    // key of a date.
    while (int(everyItemDates.size()) > EveryItemDates / 2)
        everyItemDates.erase(std::prev(everyItemDates.end()));
    Spread({allDates.cbegin(), allDates.cend()}, EveryItemDates / 2, everyItemDates);
    everyItemDates.erase(QDate());
    std::vector<QDate> dates(everyItemDates.cbegin(), everyItemDates.cend());
    dates.push_back(QDate());
    const auto walk = OpenDataSet(QStringLiteral("select itemid, coalesce(skey, ''), %1 from inventorytrack "
                                                 "where itemid is not null order by skey, pkid")
                                      .arg(StockRunSql::PartsSql(QString())));
    bool pending = NextRow(*walk);
    QHash<int, std::pair<qint64, qint64>> through;
    for (const QDate &date : dates) {
        const QString key = StockRunSql::KeyAfter(date);
        while (pending && StockRunSql::CompareKeys(walk->value(1).toString(), key) < 0) {
            std::pair<qint64, qint64> &sums = through[walk->value(0).toInt()];
            sums.first += StockRunSql::Raw(walk->value(2));
            sums.second += StockRunSql::Raw(walk->value(3));
            pending = NextRow(*walk);
        }
        const QHash<int, TStockAtDate> read = run.StockThrough(date);
        for (const int item : items) {
            const std::pair<qint64, qint64> sums = through.value(item);
            compare(QStringLiteral("stock of every item, item %1 through %2")
                        .arg(item)
                        .arg(date.toString(Qt::ISODate)),
                    read.value(item), {Currency::fromRaw(sums.first), Currency::fromRaw(sums.second)});
        }
    }
    return differences;
}

QStringList PartnerDifferences()
{
    QStringList differences;
    const auto q =
        OpenDataSet(QStringLiteral("select pkid, totalcredit, totaldebt, %1, %2 from busipart")
                        .arg(PartnerRowsSum("receivablec", "receivabled"), PartnerRowsSum("debtd", "debtc")));
    while (NextRow(*q)) {
        for (const int column : {1, 2}) {
            // Stored as the triggers store it, the REAL nearest the rows' exact sum: beyond 549,755,813,888
            // that may miss 1/10000, but never by more.
            const double stored = q->value(column).isNull() ? 0.0 : q->value(column).toDouble();
            const Currency rows = FigureSumValue(q->value(column + 2));
            if (stored != KeptTables::StoredTotal(rows)) {
                differences << QStringLiteral("busipart %1 %2: kept %3, from the rows %4")
                                   .arg(q->value(0).toString(),
                                        column == 1 ? QStringLiteral("totalcredit")
                                                    : QStringLiteral("totaldebt"),
                                        q->value(column).toString(), rows.toString());
            }
        }
    }
    return differences;
}

// Whether quick_check finds the table (and its indexes) whole.
bool IsWhole(const QString &table)
{
    try {
        const auto q = OpenDataSet(QStringLiteral("pragma quick_check(\"%1\")").arg(table));
        QStringList results;
        while (NextRow(*q))
            results << q->value(0).toString();
        return results == QStringList{QStringLiteral("ok")};
    } catch (const EDatabaseError &) {
        return false;
    }
}

struct TDamage
{
    QStringList Kept;
    QStringList Rows;
};

TDamage FindDamage(const std::function<void(int done, int tables)> &progress,
                   const QStringList &alsoKept = {})
{
    const QStringList kept = KeptTables::Tables() + alsoKept;
    TDamage damage;
    QStringList tables;
    try {
        const auto q = OpenDataSet(QStringLiteral(
            "select name from sqlite_master where type = 'table' and name not like 'sqlite\\_%' escape '\\' "
            "order by name"));
        while (NextRow(*q))
            tables << q->value(0).toString();
    } catch (const EDatabaseError &) {
        // Without the schema nothing can be told apart.
        damage.Rows << QStringLiteral("sqlite_master");
        return damage;
    }
    for (qsizetype i = 0; i < tables.size(); ++i) {
        if (!IsWhole(tables[i]))
            (kept.contains(tables[i], Qt::CaseInsensitive) ? damage.Kept : damage.Rows) << tables[i];
        progress(int(i + 1), int(tables.size()));
    }
    return damage;
}

// The newest file in the company's backup folder; empty when there is none. Only the company's own: a link
// in the folder's place, or in a backup's, leads to files of anyone's.
QString LatestBackup(const QString &company, const QString &name)
{
    if (THeldFolder(company).KindOf(name) != THeldFolder::TKind::Folder)
        return {};
    const QFileInfoList files =
        QDir(QDir(company).filePath(name))
            .entryInfoList(QDir::Files | QDir::NoSymLinks | QDir::NoDotAndDotDot, QDir::Time);
    return files.isEmpty() ? QString() : QDir::toNativeSeparators(files.first().absoluteFilePath());
}

QString RowsDamagedMessage(const QStringList &tables, const QString &detail)
{
    // The company folder: the one of the open database file.
    const QString company = QFileInfo(DbConnection().databaseName()).absolutePath();
    const QString folder = QDir(company).filePath(QStringLiteral("Backup"));
    const QString backup = LatestBackup(company, QStringLiteral("Backup"));
    const QString restore =
        backup.isEmpty()
            ? QStringLiteral(
                  "백업 폴더(%1)에 백업 파일이 없습니다. 마지막으로 만들어 둔 백업 파일로 복원하십시오.")
                  .arg(QDir::toNativeSeparators(folder))
            : QStringLiteral("가장 최근의 백업 파일 %1 로 복원하십시오(도구 > 자료백업 및 복원).")
                  .arg(backup);
    return QStringLiteral(
               "회사 자료 파일의 거래 자료가 손상되었습니다(손상된 표: %1).\n"
               "이 작업은 저장하지 않았고, 자료 파일에 더 이상 아무것도 기록하지 않았습니다.\n%2\n\n%3")
        .arg(tables.join(QStringLiteral(", ")), restore, detail);
}

const QString RepairedMessage = QStringLiteral(
    "회사 자료 파일의 집계 자료(거래처 잔액, 월별 합계, 재고 합계)가 손상되어 있어 거래 자료로부터 "
    "다시 만들었습니다.\n거래 자료는 온전하며, 하던 작업을 계속합니다.");

const QString RepairCaption = QStringLiteral("집계 자료 복구");
const QString DeletedBooksCaption = QStringLiteral("사업장 자료삭제");

// The column of [ver] that marks a vacuum the file waits for: '1' for a repair whose rebuild committed
// (the pages of the tables it took out of the schema belong to nobody), DeletedBooksMark for a data reset
// (the pages of the deleted books are still readable in the file).
const QString RepairMark = QStringLiteral("keptrepair");
const QString DeletedBooksMark = QStringLiteral("deleted");

void Execute(QSqlQuery &query, const QString &sql)
{
    if (!query.exec(sql))
        throw EDatabaseError(SqlErrorText(query.lastError()), SqliteCode(query.lastError()));
}

// The vacuum's own failures keep SQLite's text: the caller says what they mean.
void ExecuteRaw(QSqlQuery &query, const QString &sql)
{
    if (!query.exec(sql))
        throw EDatabaseError(query.lastError().databaseText().isEmpty() ? query.lastError().text()
                                                                        : query.lastError().databaseText(),
                             SqliteCode(query.lastError()));
}

std::optional<KeptTables::TPendingVacuum> PendingVacuum()
{
    const QString mark =
        QueryStringDef(QStringLiteral("select [%1] from [ver]").arg(RepairMark), QString()).trimmed();
    if (mark.isEmpty())
        return std::nullopt;
    return mark.compare(DeletedBooksMark, Qt::CaseInsensitive) == 0 ? KeptTables::TPendingVacuum::DeletedBooks
                                                                    : KeptTables::TPendingVacuum::Repair;
}

// The repair's progress window: the check of every table, the rebuild and the vacuum on one bar. The
// other windows are disabled while it shows.
class TRepairWindow : public TProgressSink
{
public:
    static constexpr qint64 CheckWeight = 2;
    static constexpr qint64 RebuildWeight = 6;
    static constexpr qint64 VacuumWeight = 2;

    // The weight of the parts to come: all three, or the vacuum alone.
    TRepairWindow(const QString &message, qint64 weight, const QString &caption = RepairCaption)
    {
        m_dialog.EnableProgressBar();
        m_dialog.Show(caption, message);
        m_dialog.SetMax(TJobProgress::Steps);
        m_job.emplace(*this, weight);
    }

    void SetProgress(int position, int maximum) override
    {
        if (maximum > 0)
            m_dialog.SetPosition(int(qint64(position) * TJobProgress::Steps / maximum));
    }

    // The damaged kept tables (the script's and alsoKept), each table a step of the bar. A damaged table of
    // the rows throws EDatabaseDamaged naming the backup, detail (what was met) after it.
    QStringList Check(const QString &detail, const QStringList &alsoKept = {})
    {
        m_dialog.SetStatus(QStringLiteral("손상된 곳을 찾고 있습니다."));
        m_job->BeginPart(CheckWeight);
        const TDamage damage =
            FindDamage([this](int done, int tables) { m_job->SetPartProgress(done, tables); }, alsoKept);
        if (!damage.Rows.isEmpty())
            throw EDatabaseDamaged(RowsDamagedMessage(damage.Rows, detail));
        return damage.Kept;
    }

    // Rebuilds the kept tables, those named without reading them.
    void Rebuild(const QStringList &damaged)
    {
        m_dialog.SetStatus(QStringLiteral("거래 자료로부터 다시 만들고 있습니다."));
        m_job->BeginPart(RebuildWeight);
        TJobPartSink share(*m_job);
        KeptTables::Rebuild(damaged, &share);
    }

    // Gives the freed pages back to the file and clears the mark (VacuumPending); the failure when it
    // could not (another connection reading, a full disk): the mark stays for the next open. A vacuum has
    // no count of its own: the bar moves with its steps towards the end of its part without reaching it.
    std::optional<EDatabaseError> Vacuum()
    {
        m_dialog.SetStatus(QStringLiteral("자료 파일을 정리하고 있습니다."));
        m_job->BeginPart(VacuumWeight);
        std::optional<EDatabaseError> failure;
        // Reading the size fails for the vacuum's reasons (another copy holding the file, a read error):
        // the vacuum's failure then, never one of the work committed before it.
        try {
            const qint64 expected =
                std::max<qint64>(1, QueryInteger(QStringLiteral("pragma page_count")) / VacuumPagesPerTick);
            qint64 ticks = 0;
            const TStatementTicks moving(DbConnection(), [&] {
                ++ticks;
                m_job->SetPartProgress(ticks, ticks + expected);
            });
            KeptTables::VacuumPending(DbConnection());
        } catch (const EDatabaseError &e) {
            failure = e;
        }
        m_job->Finish();
        return failure;
    }

private:
    // About the pages a vacuum copies in the virtual machine steps of one tick.
    static constexpr qint64 VacuumPagesPerTick = 100;

    TModallessDlg m_dialog;
    std::optional<TJobProgress> m_job;
};

// Rebuilds the damaged kept tables under the progress window. False when no kept table is damaged;
// throws EDatabaseDamaged naming the backup when a table of the rows is.
bool RepairKeptTables(const QString &detail)
{
    // The background costing writes nothing while the books are repaired (its timer fires whenever the
    // progress window paints).
    const TCalcStockValuePause pause;
    TRepairWindow window(QStringLiteral("    손상된 집계 자료를 거래 자료로부터 다시 만들고 있습니다.    "),
                         TRepairWindow::CheckWeight + TRepairWindow::RebuildWeight +
                             TRepairWindow::VacuumWeight);
    const QStringList damaged = window.Check(detail);
    if (damaged.isEmpty())
        return false;
    window.Rebuild(damaged);
    // The books are whole without it: a vacuum that fails is done at the next open.
    static_cast<void>(window.Vacuum());
    return true;
}

// An item with movements whose kept stock totals are gone: neither its first block nor a row kept, and a
// movement whose key is not written (the catch-up computes an item whose every movement is, as an outside
// tool leaves a new item). The items are stepped through the index of the movements' items, a few probes
// each; none when every item has its totals.
QString ShortStockItemSql()
{
    return QStringLiteral(
        "with recursive i(id, n) as (\n"
        "  select (select min(itemid) from inventorytrack), 0\n"
        "  union all select (select min(itemid) from inventorytrack where itemid > i.id), n + 1 from i\n"
        "  where i.id is not null and n < 100000000)\n"
        "select id from i where typeof(id) = 'integer'\n"
        "  and not (exists (select 1 from stockblock where itemid = i.id and skey = '')\n"
        "    and exists (select 1 from stockrun where itemid = i.id))\n"
        "  and exists (select 1 from inventorytrack t where t.itemid = i.id and not exists (\n"
        "    select 1 from stockrundirty d where d.itemid = i.id and d.skey = coalesce(t.skey, '')))\n"
        "limit 1");
}

// The kept tables found short: the stock totals' and the month totals' that lack what the rows have.
QStringList ShortTables()
{
    const TReadTransaction snapshot;
    QStringList tables;
    const auto q = OpenDataSet(ShortStockItemSql());
    if (NextRow(*q))
        tables << QStringLiteral("stockrun") << QStringLiteral("stockblock");
    return tables + MonthTotals::MissingMonths();
}

QString ShortRebuiltMessage(const QStringList &tables)
{
    return QStringLiteral("회사 자료 파일의 집계 자료(%1) 가운데 비어 있거나 빠진 것이 있어 거래 자료로부터 "
                          "다시 만들었습니다.\n거래 자료는 온전합니다.")
        .arg(KeptTables::KindsOf(tables));
}

QString MissingRemadeMessage(const QStringList &objects)
{
    return QStringLiteral("회사 자료 파일에서 집계 자료(%1)의 표나 트리거가 없어져 있어(%2) 거래 자료로부터 "
                          "다시 만들었습니다.\n거래 자료는 온전합니다.")
        .arg(KeptTables::KindsOf(objects), objects.join(QStringLiteral(", ")));
}

QString MissingReadOnlyMessage(const QStringList &objects)
{
    return KeptTables::MissingText(objects) +
           QStringLiteral("\n읽기 전용으로 열었으므로 다시 만들 수 없어, 이 집계 자료를 읽는 보고서와 잔액은 "
                          "열리지 않거나 맞지 않을 수 있습니다. 쓸 수 있는 곳에서 사업장을 열면 거래 "
                          "자료로부터 다시 만듭니다. 거래 자료는 온전합니다.");
}

// Makes the kept tables again from the script and computes them from the rows under the repair's window.
void RemakeKeptTables(const QString &message)
{
    TRepairWindow window(message, TRepairWindow::RebuildWeight);
    window.Rebuild({});
}

const QString RemakingMissing = QStringLiteral("    없어진 집계 자료를 다시 만들고 있습니다.    ");

// Makes the kept tables again when objects of the script are still missing once the write lock is held:
// another copy whose write this one waited for may have made them meanwhile. What was missing then; none
// when nothing was made.
QStringList RemakeMissing()
{
    const TCalcStockValuePause pause;
    TTransaction transaction;
    const QStringList missing = KeptTables::MissingObjects();
    if (!missing.isEmpty())
        RemakeKeptTables(RemakingMissing);
    transaction.Commit();
    return missing;
}

// The objects missing, and none when even the schema cannot be read (a damaged file says so itself).
QStringList MissingObjectsOrNone()
{
    try {
        return KeptTables::MissingObjects();
    } catch (const EDatabaseError &) {
        return {};
    }
}

// RemakeMissing for a file no connection of the program holds (a wizard's), on the shared connection opened
// on it for that alone: what was made again, none when another copy made it meanwhile. Nothing when the file
// lacks nothing of the script, cannot be opened or is read-only: the work's own failure stands then.
std::optional<QStringList> RemakeMissingInFile(const QString &file)
{
    try {
        OpenDbConnection(file);
    } catch (const EDatabaseError &) {
        return std::nullopt;
    }
    const auto closed = qScopeGuard([] { CloseDbConnection(); });
    if (DbReadOnly() || MissingObjectsOrNone().isEmpty())
        return std::nullopt;
    return RemakeMissing();
}

// Whether a failure's text names one of the objects: books that cannot be written keep what is missing,
// and a failure for another reason is told as it is.
bool NamesAnyOf(const QString &failure, const QStringList &objects)
{
    return std::any_of(objects.cbegin(), objects.cend(), [&failure](const QString &object) {
        return failure.contains(
            QRegularExpression(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(object)),
                               QRegularExpression::CaseInsensitiveOption));
    });
}

} // namespace

namespace KeptTables {

QStringList Statements()
{
    static const QStringList statements = [] {
        QFile file(ScriptFile);
        if (!file.open(QIODevice::ReadOnly))
            throw EDatabaseError(
                QStringLiteral("프로그램의 집계 자료 정의(%1)를 읽을 수 없습니다.").arg(ScriptFile));
        QStringList list;
        QByteArray statement;
        while (!file.atEnd()) {
            const QByteArray line = file.readLine();
            // The comments between statements are the script's, not the statements'.
            if (statement.isEmpty() && (line.trimmed().isEmpty() || line.startsWith("--")))
                continue;
            statement += line;
            // A statement ends at a semicolon outside a trigger's body, as SQLite reads it.
            if (sqlite3_complete(statement.constData())) {
                list << QString::fromUtf8(statement).trimmed();
                statement.clear();
            }
        }
        return list;
    }();
    return statements;
}

QString StoredTotalSql(const QString &count)
{
    // SQLite's / and % truncate toward zero: the whole part and the fraction keep the count's sign.
    return QStringLiteral("((%1) / 10000 + ((%1) % 10000) / 10000.0)").arg(count);
}

double StoredTotal(Currency total)
{
    return double(total.raw() / 10000) + double(total.raw() % 10000) / 10000.0;
}

QString StoredPartnerTotalsSql(const QString &schema)
{
    const QString in = schema.isEmpty() ? QString() : schema + QLatin1Char('.');
    // An aggregate gives one row also for a partner without a kept total: 0 then.
    return QStringLiteral("update %1busipart set (totalcredit, totaldebt) = (select %2, %3 from "
                          "%1partnertotal p where p.busipartid = busipart.pkid)")
        .arg(in, StoredTotalSql(QStringLiteral("coalesce(sum(p.credit), 0)")),
             StoredTotalSql(QStringLiteral("coalesce(sum(p.debt), 0)")));
}

QStringList Tables()
{
    return Names(QStringLiteral("TABLE"));
}

QStringList Triggers()
{
    return Names(QStringLiteral("TRIGGER"));
}

QStringList MissingObjects()
{
    // Books at an older level (being upgraded) keep that level's objects, some of which this script no longer
    // makes and some it makes anew: the upgrade's own steps replace them, which a rebuild with this script
    // would not.
    if (!AtProgramSchemaLevel())
        return {};
    QSet<QString> present;
    const auto q = OpenDataSet(
        QStringLiteral("select lower(name) from sqlite_master where type in ('table', 'index', 'trigger')"));
    while (NextRow(*q))
        present.insert(q->value(0).toString());
    QStringList missing;
    for (const QString &name : Names(QStringLiteral("TABLE|INDEX|TRIGGER"))) {
        if (!present.contains(name.toLower()))
            missing << name;
    }
    return missing;
}

QString KindsOf(const QStringList &objects)
{
    // The kept tables an object's statement names: a table itself, the one an index is on, those a trigger
    // writes.
    const QRegularExpression created(QStringLiteral("^CREATE \\w+ (\\w+)"));
    const QRegularExpression named(QStringLiteral("\\b(%1)\\b").arg(Tables().join(QLatin1Char('|'))));
    QSet<QString> kinds;
    for (const QString &sql : Statements()) {
        if (!objects.contains(created.match(sql).captured(1), Qt::CaseInsensitive))
            continue;
        for (auto it = named.globalMatch(sql); it.hasNext();) {
            const QString table = it.next().captured(1);
            if (table.startsWith(QLatin1String("partner")))
                kinds << QStringLiteral("거래처 잔액");
            else if (table.startsWith(QLatin1String("salesman")) ||
                     table.startsWith(QLatin1String("employee")))
                kinds << QStringLiteral("담당자별 합계");
            else if (table.startsWith(QLatin1String("stockrun")) || table == QLatin1String("stockblock"))
                kinds << QStringLiteral("재고 합계");
            else
                kinds << QStringLiteral("월별 합계");
        }
    }
    QStringList ordered;
    for (const char *kind : {"거래처 잔액", "담당자별 합계", "월별 합계", "재고 합계"}) {
        if (kinds.contains(QString::fromUtf8(kind)))
            ordered << QString::fromUtf8(kind);
    }
    return ordered.join(QStringLiteral(", "));
}

void CheckNothingMissing()
{
    // The schema's version moves with every change of it, by anyone: the schema is read again only then,
    // and at the first write of every connection.
    static std::tuple<const void *, QString, int> checked{nullptr, QString(), -1};
    const std::tuple<const void *, QString, int> now{TRawStatement::Connection(),
                                                     DbConnection().databaseName(),
                                                     QueryInteger(QStringLiteral("pragma schema_version"))};
    if (now == checked)
        return;
    // Statements kept prepared are compiled again by SQLite itself; those of an older schema go.
    DropPreparedStatements();
    const QStringList missing = MissingObjects();
    if (!missing.isEmpty())
        throw EDatabaseError(MissingText(missing) + QStringLiteral(" 아무것도 저장하지 않았습니다."));
    checked = now;
}

QString MissingText(const QStringList &objects)
{
    return QStringLiteral("회사 자료 파일에서 집계 자료(%1)의 표나 트리거가 없어져 있습니다(%2).")
        .arg(KindsOf(objects), objects.join(QStringLiteral(", ")));
}

void Rebuild(const QStringList &unreadable, TProgressSink *progress)
{
    TTransaction transaction;
    TRebuildProgress bar(progress);
    if (!unreadable.isEmpty())
        TakeOut(unreadable);
    bar.Begin(1);
    // The triggers first: those on the rows' tables go with no table of their own.
    for (const QString &trigger : Names(QStringLiteral("TRIGGER")))
        ExecQuery(QStringLiteral("drop trigger if exists %1").arg(trigger));
    for (const QString &table : Tables())
        ExecQuery(QStringLiteral("drop table if exists %1").arg(table));
    for (const QString &sql : Statements())
        ExecQuery(sql);
    MonthTotals::Rebuild([&](int, int tables) { bar.Begin(bar.MonthRows / tables); });
    // Those of partners without rows too, whom no kept total names.
    ExecQuery(StoredPartnerTotalsSql());
    bar.Begin(bar.Movements, false);
    TStockRun::RebuildAll([&](int done, int items) { bar.Within(done, items); });
    transaction.Commit();
    bar.Finish();
}

QStringList Verify()
{
    return PartnerDifferences() + MonthTotals::Differences() + StockDifferences();
}

void RunRepairing(const std::function<void()> &work)
{
    QString told;
    try {
        work();
        return;
    } catch (const EDatabaseDamaged &e) {
        // Inside the caller's transaction the repair could not be all or nothing, and a reader's snapshot
        // could not be written.
        if (TTransaction::Active() || TReadTransaction::Active())
            throw;
        if (!RepairKeptTables(e.Message())) {
            // Nothing damaged now: another copy mended the books while this one looked, or the damage lies
            // where the check does not read; once more, and what it meets then is told.
            work();
            return;
        }
        told = RepairedMessage;
    } catch (const EDatabaseError &failure) {
        // A kept table, index or trigger taken away past the program (an outside tool): made again.
        if (TTransaction::Active() || TReadTransaction::Active())
            throw;
        const QStringList missing = MissingObjectsOrNone();
        if (missing.isEmpty() || (DbReadOnly() && !NamesAnyOf(failure.Message(), missing)))
            throw;
        if (DbReadOnly())
            throw EDatabaseError(MissingReadOnlyMessage(missing));
        const QStringList remade = RemakeMissing();
        if (remade.isEmpty()) {
            work();
            return;
        }
        told = MissingRemadeMessage(remade) + QStringLiteral(" 하던 작업을 계속합니다.");
    }
    TDialogs::MessageBox(told, QCoreApplication::applicationName(), TDialogs::Information);
    work();
}

void RunRepairingWithin(const QStringList &alsoKept, const std::function<bool(const QStringList &)> &work)
{
    QStringList damaged;
    try {
        static_cast<void>(work({}));
        return;
    } catch (const EDatabaseDamaged &e) {
        if (TTransaction::Active() || TReadTransaction::Active())
            throw;
        {
            const TCalcStockValuePause pause;
            TRepairWindow window(QStringLiteral("    손상된 집계 자료를 찾고 있습니다.    "),
                                 TRepairWindow::CheckWeight);
            damaged = window.Check(e.Message(), alsoKept);
        }
    }
    // Nothing damaged now: another copy mended the books while this one looked, or the damage lies where
    // the check does not read; once more, and what it meets then is told. A copy that did the work
    // meanwhile leaves this one nothing to tell either.
    if (!work(damaged) || damaged.isEmpty())
        return;
    {
        const TCalcStockValuePause pause;
        TRepairWindow window(
            QStringLiteral("    손상된 집계 자료를 다시 만들고 자료 파일을 정리하고 있습니다.    "),
            TRepairWindow::VacuumWeight);
        static_cast<void>(window.Vacuum()); // the books are whole without it: the next open vacuums
    }
    TDialogs::MessageBox(RepairedMessage, QCoreApplication::applicationName(), TDialogs::Information);
}

void TakeOut(const QStringList &unreadable)
{
    // The triggers of the rows' tables that write them would fail on the tables gone.
    QStringList writers;
    {
        QStringList escaped;
        for (const QString &table : unreadable)
            escaped << QRegularExpression::escape(table);
        const QRegularExpression names(QStringLiteral("\\b(%1)\\b").arg(escaped.join(QLatin1Char('|'))),
                                       QRegularExpression::CaseInsensitiveOption);
        const auto q =
            OpenDataSet(QStringLiteral("select name, sql from sqlite_master where type = 'trigger'"));
        while (NextRow(*q)) {
            if (names.match(q->value(1).toString()).hasMatch())
                writers << q->value(0).toString();
        }
    }
    for (const QString &trigger : std::as_const(writers))
        ExecQuery(QStringLiteral("drop trigger if exists \"%1\"")
                      .arg(QString(trigger).replace(QLatin1Char('"'), QStringLiteral("\"\""))));
    Unlink(unreadable);
    // Cleared once their pages are back: a kill before leaves the mark for the next open.
    MarkVacuumPending(DbConnection(), TPendingVacuum::Repair);
}

void RunReading(const std::function<void()> &work)
{
    const TReadingScope reading;
    RunRepairing(work);
}

void RunRepairingFile(const QString &databaseFile, const std::function<void()> &work)
{
    QString told;
    try {
        work();
        return;
    } catch (const EDatabaseDamaged &e) {
        OpenDbConnection(databaseFile);
        bool repaired = false;
        try {
            repaired = RepairKeptTables(e.Message());
        } catch (...) {
            CloseDbConnection();
            throw;
        }
        CloseDbConnection();
        if (!repaired) {
            // As RunRepairing: another copy mended the books meanwhile; once more, and what it meets is told.
            work();
            return;
        }
        told = RepairedMessage;
    } catch (const EDatabaseError &failure) {
        // SQLite's plain error is the one a table taken away past the program gives.
        if ((failure.SqliteCode() & 0xff) != SQLITE_ERROR)
            throw;
        const std::optional<QStringList> remade = RemakeMissingInFile(databaseFile);
        if (!remade)
            throw;
        if (remade->isEmpty()) {
            work();
            return;
        }
        told = MissingRemadeMessage(*remade) + QStringLiteral(" 하던 작업을 계속합니다.");
    }
    TDialogs::MessageBox(told, QCoreApplication::applicationName(), TDialogs::Information);
    work();
}

void RebuildShortTables()
{
    // Below this program's level the kept tables are as that level made them, until the upgrade's step.
    if (TTransaction::Active() || !AtProgramSchemaLevel())
        return;
    const QStringList missing = MissingObjectsOrNone();
    if (DbReadOnly()) {
        if (!missing.isEmpty())
            TDialogs::MessageBox(MissingReadOnlyMessage(missing), QCoreApplication::applicationName(),
                                 TDialogs::Warning);
        return;
    }
    QStringList tables = missing;
    if (tables.isEmpty()) {
        try {
            tables = ShortTables();
        } catch (const EDatabaseError &) {
            return; // a damaged table: the first write that meets it repairs it
        }
    }
    if (tables.isEmpty())
        return;
    const TCalcStockValuePause pause;
    try {
        bool remade = false;
        const auto remake = [&] {
            // Looked for again as the writer: another copy opening the books may have made it meanwhile.
            if (!missing.isEmpty() && MissingObjects().isEmpty())
                return;
            RemakeKeptTables(
                missing.isEmpty()
                    ? QStringLiteral(
                          "    비어 있거나 빠진 집계 자료를 거래 자료로부터 다시 만들고 있습니다.    ")
                    : RemakingMissing);
            remade = true;
        };
        // Another copy opening the books at the same time may be making them: its rebuild of large books
        // outlasts one wait, and is waited for.
        const bool written = RunOpenWrite(QStringLiteral("집계 자료를"), remake, OpenWriteWaits);
        if (written && remade)
            TDialogs::MessageBox(missing.isEmpty() ? ShortRebuiltMessage(tables)
                                                   : MissingRemadeMessage(missing),
                                 QCoreApplication::applicationName(), TDialogs::Information);
    } catch (const EDatabaseError &e) {
        // The books open as they are; the next open tries again.
        TDialogs::MessageBox(QStringLiteral("회사 자료 파일의 비어 있거나 빠진 집계 자료를 다시 만들지 "
                                            "못했습니다. 다음에 사업장을 열 때 다시 만듭니다.\n\n%1")
                                 .arg(e.Message()),
                             QCoreApplication::applicationName(), TDialogs::Warning);
    }
}

void MarkVacuumPending(QSqlDatabase db, TPendingVacuum why)
{
    QSqlQuery query(db);
    Execute(query, QStringLiteral("pragma table_info([ver])"));
    bool hasMark = false;
    while (NextRow(query))
        hasMark = hasMark || query.value(1).toString().compare(RepairMark, Qt::CaseInsensitive) == 0;
    query.finish();
    if (!hasMark)
        Execute(query, QStringLiteral("alter table [ver] add [%1] TEXT COLLATE NOCASE").arg(RepairMark));
    // The deleted books' mark stays until their vacuum: a repair's is never told the user.
    Execute(query,
            why == TPendingVacuum::DeletedBooks
                ? QStringLiteral("update [ver] set [%1] = '%2'").arg(RepairMark, DeletedBooksMark)
                : QStringLiteral("update [ver] set [%1] = case when [%1] = '%2' then '%2' else '1' end")
                      .arg(RepairMark, DeletedBooksMark));
}

void VacuumPending(QSqlDatabase db)
{
    QSqlQuery query(db);
    ExecuteRaw(query, QStringLiteral("vacuum"));
    // The vacuum's copy went into the -wal file: until it is folded in, the file keeps the freed pages,
    // and the -wal file the frames written before, until it is emptied. Without WAL this does nothing.
    ExecuteRaw(query, QStringLiteral("pragma wal_checkpoint(truncate)"));
    const bool folded = NextRow(query) && query.value(0).toInt() == 0;
    query.finish();
    if (!folded)
        throw EDatabaseError(QStringLiteral("checkpoint incomplete: the books are being read"), SQLITE_BUSY);
    // A kill before this leaves the mark: the next open vacuums again, which does no harm.
    ExecuteRaw(query, QStringLiteral("update [ver] set [%1] = ''").arg(RepairMark));
}

QString DeletedBooksStayMessage(const EDatabaseError &failure)
{
    QString why;
    switch (failure.SqliteCode()) {
    case SQLITE_FULL:
        why = QStringLiteral("디스크에 빈 공간이 모자랍니다: 파일을 정리하는 동안 남은 자료만큼의 빈 공간이 "
                             "더 있어야 합니다.");
        break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        why = QStringLiteral("다른 창이나 다른 컴퓨터에서 이 사업장의 자료를 읽거나 쓰고 있어 기다렸지만 "
                             "끝나지 않았습니다.");
        break;
    case SQLITE_IOERR:
        why = QStringLiteral("사업장 파일을 읽거나 쓰는 중 입출력 오류가 발생하였습니다.");
        break;
    default:
        why = QStringLiteral("파일을 정리하는 중 오류가 발생하였습니다.");
        break;
    }
    return QStringLiteral(
               "삭제한 자료를 사업장 파일에서 완전히 지우지 못했습니다. %1\n"
               "자료는 모두 삭제되었으나, 파일을 정리할 때까지는 지운 전표와 거래처, 상품 등의 "
               "내용이 파일 안에 남아 있어 파일을 직접 열면 읽힐 수 있습니다. 다음에 사업장을 열 때 "
               "다시 정리합니다.\n\n자세한 내용: %2")
        .arg(why, failure.Message());
}

void FinishPendingRepair()
{
    if (DbReadOnly() || TTransaction::Active())
        return;
    const std::optional<TPendingVacuum> pending = PendingVacuum();
    if (!pending)
        return;
    const TCalcStockValuePause pause;
    if (*pending == TPendingVacuum::Repair) {
        TRepairWindow window(QStringLiteral("    끝나지 않은 집계 자료 복구를 마치고 있습니다.    "),
                             TRepairWindow::VacuumWeight);
        static_cast<void>(window.Vacuum()); // the books are whole without it
        return;
    }
    std::optional<EDatabaseError> failure;
    {
        TRepairWindow window(QStringLiteral("    삭제한 자료를 사업장 파일에서 지우고 있습니다.    "),
                             TRepairWindow::VacuumWeight, DeletedBooksCaption);
        failure = window.Vacuum();
    }
    if (failure)
        TDialogs::MessageBox(DeletedBooksStayMessage(*failure), QCoreApplication::applicationName(),
                             TDialogs::Warning);
}

} // namespace KeptTables
