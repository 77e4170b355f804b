#include "masters/services/PeriodCloseRun.h"

#include "masters/services/CompanyDataFile.h"
#include "masters/services/PeriodCloseCarry.h"
#include "masters/services/WizardLog.h"

#include "base/HeldFolder.h"
#include "data/RawStatement.h"
#include "services/CompanyDatabase.h"
#include "services/KeptTables.h"
#include "services/PeriodCloseMoves.h"
#include "services/SchemaUpgrade.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <utility>
#include <vector>

const std::array<TWizardTable, 12> PeriodCloseMasterTables = {{
    {"userinfo", "사용자정보"},
    {"busipart", "거래처정보"},
    {"item", "상품정보"},
    {"itemasm", "구성품목정보"},
    {"bankbook", "은행정보"},
    {"creditcard", "신용카드정보"},
    {"employee", "부서사원정보"},
    {"inoutaccount", "입출금항목정보"},
    {"chmod", "권한설정정보"},
    {"prctable", "단가테이블"},
    {"quoteref", "견적조건정보"},
    {"option", "환경설정"},
}};

const std::array<TWizardTable, 13> PeriodCloseTransactionTables = {{
    {"transactlog", "종합전표리스트"},
    {"sale", "매출리스트"},
    {"purchase", "매입리스트"},
    {"inout", "입출금리스트"},
    {"payment", "결제정보"},
    {"receivepay", "매출매입채권 리스트"},
    {"receivepay2", "기타채권채무 리스트"},
    {"inventorytrack", "상품입출고 리스트"},
    {"assemblyitem", "조립품목 리스트"},
    {"taxbill", "세금계산서발행내용"},
    {"invadjust", "재고조정리스트"},
    {"quote", "견적서내용"},
    {"quoteitem", "견적상품정보"},
}};

namespace {

const QString Main = QStringLiteral("main");
const QString Source = QLatin1String(PeriodCloseSource);

QString Quoted(const QString &text)
{
    return TSQLStatement::QuotedString(text);
}

QString Native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

void Step(TWizardLog &log, const QString &name)
{
    log.Add(name + QStringLiteral(" ..."));
}

void StepDone(TWizardLog &log, const QString &name)
{
    log.ReplaceLast(name + QStringLiteral(" ... 완료"));
}

// Copies the rows of the old books' table that meet the condition, and makes sure all of them arrived.
int CopyCounted(TPeriodCloseContext &context, const QString &table, const QString &condition, bool withKey)
{
    const QString where = condition.isEmpty() ? QString() : QStringLiteral(" where ") + condition;
    const int expected =
        context.Db
            .Value(
                QStringLiteral("select count(*) from %1%2").arg(TCompanyDataFile::Name(Source, table), where))
            .toInt();
    const int copied = context.Db.CopyRows(Source, Main, table, condition, withKey);
    if (copied != expected)
        throw EDatabaseError(QStringLiteral("%1 테이블의 자료 %2건 중 %3건만 옮겨졌습니다.")
                                 .arg(table)
                                 .arg(expected)
                                 .arg(copied));
    return copied;
}

// The rows of a transaction table that belong after the closing date.
QString LaterCondition(const QString &table, const QString &closeDate)
{
    const QString date = Quoted(closeDate);
    const QString laterVouchers =
        QStringLiteral("(select pkid from src.transactlog where entered > %1)").arg(date);
    const QString name = table.toLower();
    if (name == QLatin1String("transactlog") || name == QLatin1String("quote"))
        return QStringLiteral("entered > %1").arg(date);
    if (name == QLatin1String("assemblyitem"))
        return QStringLiteral("asmno in %1").arg(laterVouchers);
    if (name == QLatin1String("quoteitem"))
        return QStringLiteral("quoteno in (select quoteno from src.quote where entered > %1)").arg(date);
    if (name == QLatin1String("taxbill"))
        return QStringLiteral("published > %1").arg(date);
    if (name == QLatin1String("invadjust"))
        return QStringLiteral("transactdate > %1").arg(date);
    if (name == QLatin1String("inventorytrack"))
        return QStringLiteral("transactid in %1 or (invtype = '조정' and transactdate > %2)")
            .arg(laterVouchers, date);
    return QStringLiteral("transactid in %1").arg(laterVouchers);
}

// The new books are books of their own, with a key of their own from the start: their first open then
// writes nothing to get one.
void SetNewBooksKey(TCompanyDataFile &db)
{
    TSQLStatement update;
    update.AddLine(QStringLiteral("update main.[ver] set dbkey = :key:"));
    update.SetString(QStringLiteral(":key:"), NewDatabaseKey());
    if (db.ExecCount(update.GetText()) != 1)
        throw EDatabaseError(QStringLiteral("데이터베이스 키를 저장할 [ver] 자료가 없습니다."));
}

// New rows continue the old books' numbering, so that no carried row takes a key a kept row brings.
void ContinueKeyCounters(TCompanyDataFile &db)
{
    if (db.Value(QStringLiteral("select count(*) from src.sqlite_master where name = 'sqlite_sequence'"))
            .toInt() == 0)
        return;
    std::vector<std::pair<QString, qint64>> counters;
    {
        const auto query = db.Open(QStringLiteral("select name, seq from src.sqlite_sequence"));
        while (NextRow(*query))
            counters.emplace_back(query->value(0).toString(), query->value(1).toLongLong());
    }
    for (const auto &[table, seq] : counters) {
        if (db.KeyColumn(Main, table).isEmpty())
            continue;
        TSQLStatement update;
        update.AddLine(QStringLiteral(
            "update main.sqlite_sequence set seq = :seq: where name = :name: and seq < :seq:"));
        update.SetInt64(QStringLiteral(":seq:"), seq);
        update.SetString(QStringLiteral(":name:"), table);
        db.Exec(update.GetText());
        TSQLStatement insert;
        insert.AddLine(
            QStringLiteral("insert into main.sqlite_sequence (name, seq) select :name:, :seq: "
                           "where not exists (select 1 from main.sqlite_sequence where name = :name:)"));
        insert.SetInt64(QStringLiteral(":seq:"), seq);
        insert.SetString(QStringLiteral(":name:"), table);
        db.Exec(insert.GetText());
    }
}

// The parts of a closing in their order, each weighing about the time it takes, and one bar over all of
// them. Within a part the bar follows the rows the step reports, and moves on through a long statement by
// the statements' steps, in step with the steps the part is thought to take.
class TClosePlan
{
public:
    TClosePlan(TCompanyDataFile &db, TWizardLog &log, const QString &closeDate, bool keepLater,
               bool stockKept)
        : m_parts(Parts(db, closeDate, keepLater, stockKept))
        , m_job(log, Total(m_parts))
        , Log(log, m_job)
        , m_ticks(db.Connection(), [this] { Tick(); })
    {}

    // The next part begins.
    void Next()
    {
        const TPart part = m_part < m_parts.size() ? m_parts[m_part] : TPart{0, 0, 0};
        ++m_part;
        m_job.BeginPart(part.Rows * part.Cost);
        m_partTicks = 0;
        m_expectedTicks = std::max<qint64>(1, part.Rows * part.Steps / TStatementTicks::Steps);
    }
    void Finish() { m_job.Finish(); }

private:
    // The rows a part reads or writes, with what one of them costs: its time (in microseconds, as
    // measured at 1,000,000 movements: a movement copied into the new books, with the kept totals its
    // triggers keep, costs six times a receivable row summed) and the statements' steps.
    struct TPart
    {
        qint64 Rows;
        qint64 Cost;
        qint64 Steps;
    };

    void Tick()
    {
        ++m_partTicks;
        m_job.SetPartSteps(m_partTicks, m_expectedTicks);
    }

    static qint64 Total(const std::vector<TPart> &parts)
    {
        qint64 total = 0;
        for (const TPart &part : parts)
            total += part.Rows * part.Cost;
        return total;
    }

    static qint64 Rows(TCompanyDataFile &db, const QString &table, const QString &condition = QString())
    {
        return 1 + db.Value(QStringLiteral("select count(*) from %1%2")
                                .arg(TCompanyDataFile::Name(Source, table),
                                     condition.isEmpty() ? QString() : QStringLiteral(" where ") + condition))
                       .toLongLong();
    }

    // In the order of RunPeriodClose's parts.
    static std::vector<TPart> Parts(TCompanyDataFile &db, const QString &closeDate, bool keepLater,
                                    bool stockKept)
    {
        std::vector<TPart> parts;
        qint64 written = 0;
        for (const TWizardTable &table : PeriodCloseMasterTables) {
            parts.push_back({Rows(db, QString::fromLatin1(table.Table)), 3, 250});
            written += parts.back().Rows;
        }
        const qint64 items = Rows(db, QStringLiteral("item"));
        const qint64 payments = Rows(db, QStringLiteral("payment"));
        // The stock: a carried row written per item, or first the movements summed.
        parts.push_back(stockKept ? TPart{items, 180, 250}
                                  : TPart{Rows(db, QStringLiteral("inventorytrack")), 9, 15});
        parts.push_back({Rows(db, QStringLiteral("receivepay")), 5, 20});
        parts.push_back({payments, 1, 20}); // cash
        parts.push_back({payments, 1, 20}); // bank accounts
        parts.push_back({Rows(db, QStringLiteral("note")), 5, 50});
        parts.push_back({Rows(db, QStringLiteral("receivepay2")), 5, 50});
        written += items + Rows(db, QStringLiteral("busipart"));
        if (keepLater) {
            for (const TWizardTable &table : PeriodCloseTransactionTables) {
                const QString name = QString::fromLatin1(table.Table);
                const bool movements = name == QLatin1String("inventorytrack");
                parts.push_back({Rows(db, name, LaterCondition(name, closeDate)), movements ? 30 : 15, 250});
                written += parts.back().Rows;
            }
            parts.push_back({1, 1, 0}); // the notes the kept rows name
        }
        parts.push_back({1, 1, 0}); // the opening rows after the closing date
        // The notes' states, the partners' totals and the commit; then the check reads the new books.
        parts.push_back({written, 1, 5});
        parts.push_back({written, 16, 65});
        return parts;
    }

    std::vector<TPart> m_parts;
    std::size_t m_part = 0;
    TJobProgress m_job;

public:
    TWizardJobLog Log;

private:
    TStatementTicks m_ticks;
    qint64 m_partTicks = 0;
    qint64 m_expectedTicks = 1;
};

// The notes' flags as the new books' rows give them, as a voucher save sets them: a note settled or
// endorsed after the closing date is held again when those later rows were not kept.
void RefreshNoteStates(TCompanyDataFile &db)
{
    const auto paid = [](int type) {
        return QStringLiteral("exists (select 1 from main.payment p where p.refid = \"note\".pkid "
                              "and p.transacttype = %1)")
            .arg(type);
    };
    const auto settled = [](const char *how) {
        return QStringLiteral("exists (select 1 from main.receivepay2 r where r.refid = \"note\".pkid "
                              "and r.description in ('받을어음 %1', '지급어음 %1'))")
            .arg(QString::fromUtf8(how));
    };
    const QString cleared = settled("만기상환");
    const QString discounted = settled("할인");
    const QString dishonored = settled("부도");
    const QString expired =
        QStringLiteral("(%1 or %2 or %3 or %4)").arg(paid(223), cleared, discounted, dishonored);
    db.Exec(QStringLiteral("update main.\"note\" set owned = (%1 and not %2), selfpublished = %3, "
                           "expired = %2, cleared = %4, discounted = %5, dishonored = %6")
                .arg(paid(221), expired, paid(222), cleared, discounted, dishonored));
    // A note held again no longer carries the endorsement it had.
    db.Exec(QStringLiteral("update main.\"note\" set transfertoid = 0, transferto = '', transferdate = '' "
                           "where owned <> 0 and selfpublished = 0"));
}

struct TCarriedCheck
{
    const char *What;
    TCarried Written;
    TCarried (*InTarget)(TCompanyDataFile &, const QString &);
};

// The new file as it is on disk: sound, and holding exactly the balances carried from the old books.
void CheckNewBooks(TPeriodCloseContext &context, const std::vector<TCarriedCheck> &checks)
{
    const QString integrity = context.Db.Value(QStringLiteral("pragma main.integrity_check")).toString();
    if (integrity.compare(QLatin1String("ok"), Qt::CaseInsensitive) != 0)
        throw EDatabaseError(
            QStringLiteral("새 데이터 파일이 손상되었습니다.\n\n자세한 내용: %1").arg(integrity));
    for (const TCarriedCheck &check : checks) {
        const TCarried found = check.InTarget(context.Db, context.CloseDate);
        if (found.Rows != check.Written.Rows || found.First != check.Written.First ||
            found.Second != check.Written.Second)
            throw EDatabaseError(
                QStringLiteral("새 데이터 파일의 %1 이월자료가 마감 전 자료와 일치하지 않습니다. "
                               "(%2건 %3 / %4, 기대값 %5건 %6 / %7)")
                    .arg(QString::fromUtf8(check.What))
                    .arg(found.Rows)
                    .arg(found.First.toString(), found.Second.toString())
                    .arg(check.Written.Rows)
                    .arg(check.Written.First.toString(), check.Written.Second.toString()));
    }
}

// Removes the unfinished new database; what to tell when it stays.
QString Discarded(const QString &target)
{
    if (RemoveDatabaseFile(target))
        return {};
    return QStringLiteral("\n\n마감하다 만 데이터 파일을 지우지 못했습니다. 다음 마감 때 지워집니다: %1")
        .arg(Native(target));
}

void Reached(const TPeriodCloseRequest &request, const QString &step)
{
    if (request.StepDone)
        request.StepDone(step);
}

// Whether the open company's file is this one, also where it was opened by a URI (read-only books).
bool IsOpenCompany(const QString &file)
{
    return CompanyIsOpen() &&
           SameFolder(
               QueryStringDef(QStringLiteral("select file from pragma_database_list where name = 'main'"),
                              QString()),
               file);
}

// Writes the new books in one transaction and checks them. The old books' stock comes from their kept
// totals when they were the open company (stockKept), read in the closing's own transaction: the same state
// of the books as everything else it carries.
void WriteNewBooks(const TPeriodCloseRequest &request, const QString &source, const QString &target,
                   bool stockKept, TWizardLog &log)
{
    TCompanyDataFile db(target);
    const QString sourceStep = QStringLiteral("현재 데이터베이스 연결");
    log.Add(sourceStep + QStringLiteral(" 중 ..."));
    db.Attach(source, Source);
    db.TakeExclusive(Source);
    StepDone(log, sourceStep);
    const QString targetStep = QStringLiteral("새 데이터베이스 연결");
    log.Add(targetStep + QStringLiteral(" 중 ..."));
    db.TakeExclusive(Main);
    {
        TCompanyDataTransaction transaction(db);
        StepDone(log, targetStep);
        TClosePlan plan(db, log, request.CloseDate, request.KeepLaterTransactions, stockKept);
        TPeriodCloseContext context{db, request.CloseDate, plan.Log, std::nullopt};
        for (const TWizardTable &table : PeriodCloseMasterTables) {
            plan.Next();
            CopyMasterTable(context, QString::fromUtf8(table.Caption), QString::fromLatin1(table.Table));
        }
        ContinueKeyCounters(db);
        SetNewBooksKey(db);
        std::vector<TCarriedCheck> checks;
        plan.Next();
        if (stockKept)
            context.Stock = TStockRun::StockThrough(db.Connection(), Source,
                                                    QDate::fromString(request.CloseDate, Qt::ISODate));
        checks.push_back({"상품재고", CarryForwardStock(context), CarriedStockInTarget});
        plan.Next();
        checks.push_back({"미수미지급", CarryForwardReceivables(context), CarriedReceivablesInTarget});
        plan.Next();
        checks.push_back({"현금", CarryForwardCash(context), CarriedCashInTarget});
        plan.Next();
        checks.push_back({"은행계좌", CarryForwardBankAccounts(context), CarriedBankAccountsInTarget});
        plan.Next();
        checks.push_back({"어음", CarryForwardNotes(context), CarriedNotesInTarget});
        plan.Next();
        checks.push_back({"기타채권채무", CarryForwardOtherBalances(context), CarriedOtherBalancesInTarget});
        if (request.KeepLaterTransactions) {
            for (const TWizardTable &table : PeriodCloseTransactionTables) {
                plan.Next();
                CopyTransactionsAfterClose(context, QString::fromUtf8(table.Caption),
                                           QString::fromLatin1(table.Table));
            }
            plan.Next();
            CopyNotesAfterClose(context);
        }
        plan.Next();
        CopyOpeningsAfterClose(context);
        plan.Next();
        RefreshNoteStates(db);
        RecountPartnerTotals(db);
        // The movements copied in noted their keys one by one; the new books start with none.
        TStockRun::RebuildAll(db.Connection(), Main);
        transaction.Commit();
        Reached(request, QStringLiteral("commit"));

        plan.Next();
        const QString checkStep = QStringLiteral("마감 자료 검사");
        Step(log, checkStep);
        CheckNewBooks(context, checks);
        StepDone(log, checkStep);
        plan.Finish();
    }
    db.Close();
    Reached(request, QStringLiteral("close"));
}

} // namespace

QString PeriodCloseDate(int year, int month)
{
    return QDate(year, month, 1).addMonths(1).addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
}

QString PeriodCloseArchiveFolder(const QString &folder, const QString &closeDate)
{
    // A name taken by anything, a link leading nowhere too, is passed over.
    const THeldFolder held(folder);
    const QString base = QStringLiteral("마감(%1)").arg(closeDate.left(7));
    QString name = base;
    const auto taken = [&held](const QString &name) {
        const THeldFolder::TKind kind = held.KindOf(name);
        // A folder that cannot be looked into is told when the archive cannot be made in it.
        return kind != THeldFolder::TKind::Missing && kind != THeldFolder::TKind::Unreadable;
    };
    for (int n = 1; taken(name); ++n)
        name = base + QStringLiteral("(%1)").arg(n);
    return held.FilePath(name);
}

int CopyMasterTable(TPeriodCloseContext &context, const QString &caption, const QString &table)
{
    context.Log.Add(caption + QStringLiteral(" 가져오는 중 (0)"));
    context.Log.SetProgress(0, 100);
    context.Db.Exec(QStringLiteral("delete from %1").arg(TCompanyDataFile::Name(Main, table)));
    CopyCounted(context, table, QString(), true);
    const int count = context.Db.RowCount(Main, table);
    context.Log.SetProgress(100, 100);
    context.Log.ReplaceLast(caption + QStringLiteral(" 가져오기 ... 완료(%1)").arg(count));
    return count;
}

int CopyTransactionsAfterClose(TPeriodCloseContext &context, const QString &caption, const QString &table)
{
    context.Log.Add(caption + QStringLiteral(" 가져오는 중 (0)"));
    context.Log.SetProgress(0, 100);
    const QString name = table.toLower();
    const bool newKeys = name == QLatin1String("inventorytrack") || name == QLatin1String("receivepay");
    const int copied = CopyCounted(context, table, LaterCondition(table, context.CloseDate), !newKeys);
    context.Log.SetProgress(100, 100);
    context.Log.ReplaceLast(caption +
                            QStringLiteral(" 가져오기 ... 완료(%1)").arg(context.Db.RowCount(Main, table)));
    return copied;
}

int CopyNotesAfterClose(TPeriodCloseContext &context)
{
    context.Log.Add(QStringLiteral("어음정보 가져오는 중 (0)"));
    context.Log.SetProgress(0, 100);
    const QString date = Quoted(context.CloseDate);
    const int copied = CopyCounted(
        context, QStringLiteral("note"),
        QStringLiteral(
            "(pkid in (select refid from src.payment where transacttype in (221, 222, 223, 224, 225, 226) "
            "and transactdate > %1) or pkid in (select refid from src.receivepay2 where reftype = 4 "
            "and accname like '%어음' and transactdate > %1)) "
            "and pkid not in (select pkid from main.\"note\")")
            .arg(date),
        true);
    context.Log.SetProgress(100, 100);
    context.Log.ReplaceLast(
        QStringLiteral("어음이월 작성 완료(%1)").arg(context.Db.RowCount(Main, QStringLiteral("note"))));
    return copied;
}

int CopyOpeningsAfterClose(TPeriodCloseContext &context)
{
    const QString step = QStringLiteral("마감일 이후의 이월자료");
    context.Log.Add(step + QStringLiteral(" 가져오는 중 (0)"));
    const QString later =
        QStringLiteral("transactid = -1 and transactdate > %1").arg(Quoted(context.CloseDate));
    int copied = 0;
    copied += CopyCounted(context, QStringLiteral("inventorytrack"), later, false);
    copied += CopyCounted(context, QStringLiteral("receivepay"), later, false);
    copied += CopyCounted(context, QStringLiteral("receivepay2"), later, true);
    copied += CopyCounted(context, QStringLiteral("payment"), later, true);
    CopyCounted(
        context, QStringLiteral("note"),
        QStringLiteral("(pkid in (select refid from src.payment where %1 and transacttype in (221, 222)) "
                       "or pkid in (select refid from src.receivepay2 where %1 and reftype = 4)) "
                       "and pkid not in (select pkid from main.\"note\")")
            .arg(later),
        true);
    context.Log.ReplaceLast(step + QStringLiteral(" 가져오기 ... 완료(%1)").arg(copied));
    return copied;
}

TPeriodCloseResult RunPeriodClose(const TPeriodCloseRequest &request, TWizardLog &log)
{
    TPeriodCloseResult result;
    const QString folder = QDir::cleanPath(request.Folder);
    if (!QDate::fromString(request.CloseDate, QStringLiteral("yyyy-MM-dd")).isValid()) {
        result.Failure = QStringLiteral("마감일자가 올바르지 않습니다: %1").arg(request.CloseDate);
        return result;
    }
    if (!IsValidDataFolder(folder)) {
        result.Failure = QStringLiteral("지정한 위치 %1 에서 데이터를 찾을 수 없습니다.").arg(Native(folder));
        return result;
    }
    if (!QFileInfo(request.TemplateFile).isFile()) {
        result.Failure = QStringLiteral("새 데이터 파일의 원본을 찾을 수 없습니다.\n\n%1")
                             .arg(Native(request.TemplateFile));
        return result;
    }
    const QString source = QDir(folder).filePath(DatabaseFileName);
    const QString kept = QStringLiteral("사업장의 자료는 마감 전 그대로 남아 있습니다.");
    // The open company's kept totals are known to be its own; other books' movements are summed.
    const bool stockKept = IsOpenCompany(source);
    ReleaseOpenCompany();
    // A closing stopped while it moved its files is set right first; these books may then differ from the
    // ones the user saw.
    const TPeriodCloseRecovery recovery = RecoverPeriodCloseMoves(folder);
    if (recovery.Action != TPeriodCloseRecovery::None) {
        result.Failure =
            recovery.Message + QStringLiteral("\n\n마감 작업을 하지 않았습니다. 사업장을 확인한 후 다시 "
                                              "실행하세요.");
        return result;
    }

    const QString unmovable = PeriodCloseBooksRefusal(folder);
    if (!unmovable.isEmpty()) {
        result.Failure = unmovable;
        return result;
    }

    const QString target = QDir(folder).filePath(PeriodCloseNewFileName);
    const auto makeNewBooks = [&] {
        const QString fileStep = QStringLiteral("데이터 파일 생성");
        Step(log, fileStep);
        // A leftover of an earlier close that did not finish: never anyone's books.
        if (!RemoveDatabaseFile(target) ||
            !CopyTemplateDatabase(request.TemplateFile, target,
                                  ClosingBooksFileMode(folder, source, request.TemplateFile)))
            return false;
        StepDone(log, fileStep);
        Reached(request, fileStep);
        return true;
    };
    if (!makeNewBooks()) {
        result.Failure =
            QStringLiteral("새 데이터 파일을 만들 수 없습니다. %1\n\n%2").arg(kept, Native(target)) +
            Discarded(target);
        return result;
    }

    try {
        // A damaged or missing kept table of the old books met on the way is mended in them first, in a
        // transaction of its own, and the closing runs again on new books made afresh.
        bool again = false;
        KeptTables::RunRepairingFile(source, [&] {
            if (std::exchange(again, true)) {
                log.Add(QStringLiteral("마감 작업을 처음부터 다시 합니다."));
                if (!makeNewBooks())
                    throw EDatabaseError(
                        QStringLiteral("새 데이터 파일을 만들 수 없습니다.\n\n%1").arg(Native(target)));
            }
            WriteNewBooks(request, source, target, stockKept, log);
        });
    } catch (const ECompanyDataBusy &) {
        // The closing's connection is on its new file; the file someone holds is the company's own.
        result.Failure = CompanyDataBusyMessage(source) + Discarded(target);
        return result;
    } catch (const EDatabaseError &e) {
        result.Failure = QStringLiteral("마감 작업을 완료하지 못했습니다. %1\n\n%2").arg(kept, e.Message()) +
                         Discarded(target);
        return result;
    }

    // Nothing of either database may stay in a journal beside it when the files move.
    const QStringList journals = JournalFiles(source) + JournalFiles(target);
    if (!journals.isEmpty()) {
        result.Failure = QStringLiteral("데이터 파일이 아직 사용 중이어서 마감하지 않았습니다. %1\n\n%2")
                             .arg(kept, Native(journals.join(QLatin1Char('\n')))) +
                         Discarded(target);
        return result;
    }
    const QString archiveStep = QStringLiteral("마감 전 데이터 파일 보관");
    Step(log, archiveStep);
    const QString archive = PeriodCloseArchiveFolder(folder, request.CloseDate);
    const QString failure = MovePeriodCloseFiles(folder, archive, request.StepDone);
    if (!failure.isEmpty()) {
        result.Failure = failure + (QFileInfo::exists(source) ? Discarded(target) : QString());
        return result;
    }
    StepDone(log, archiveStep);
    log.Add(QString());
    log.Add(QStringLiteral("작업을 완료 하였습니다."));
    result.Done = true;
    result.ArchiveFolder = archive;
    return result;
}
