#include "masters/services/ResetWizardRun.h"

#include "masters/services/CompanyDataFile.h"
#include "masters/services/WizardLog.h"

#include "base/Preference.h"
#include "base/Progress.h"
#include "services/CompanyDatabase.h"
#include "services/KeptTables.h"
#include "services/Permission.h"

#include <QDir>

#include <functional>
#include <optional>

const std::array<const char *, 16> ResetWizardTransactionTables = {
    "assemblyitem", "inout",    "invadjust", "inventorytrack", "note",     "payment",
    "prctable",     "purchase", "quote",     "quoteitem",      "quoteref", "receivepay",
    "receivepay2",  "sale",     "taxbill",   "transactlog",
};

const std::array<const char *, 8> ResetWizardMasterTables = {
    "bankbook", "busipart", "chmod", "creditcard", "employee", "item", "itemasm", "userinfo",
};

namespace {

const QString DefaultAdministrator = QStringLiteral("mvz%^&*");
const QString UserIdValue = QStringLiteral("AdminUserId");
const QString PasswordValue = QStringLiteral("AdminPassword");

// Hangul and the other wide letters take two columns of a fixed-pitch font.
int DisplayColumns(const QString &text)
{
    int columns = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool wide = (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF) ||
                          (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xF900 && u <= 0xFAFF) ||
                          (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60) ||
                          (u >= 0xFFE0 && u <= 0xFFE6);
        columns += wide ? 2 : 1;
    }
    return columns;
}

QString PadTo(const QString &text, int columns)
{
    return text + QString(qMax(0, columns - DisplayColumns(text)), QLatin1Char(' '));
}

// The step padded to 50 columns, then "완료" padded to 26, so that the fixed-pitch log lines them up.
QString Done(const QString &step)
{
    return PadTo(step, 50) + PadTo(QStringLiteral("완료"), 26);
}

bool LooksHashed(const QString &stored)
{
    return stored.startsWith(QLatin1String("pbkdf2-sha256$"));
}

// Nothing of the deleted books may show through the master records that stay.
void ZeroKeptBalances(TCompanyDataFile &db)
{
    db.Exec(QStringLiteral("update busipart set totalcredit = 0, totaldebt = 0, credittransfer = 0, "
                           "debttransfer = 0, lasttransact = ''"));
    db.Exec(QStringLiteral("update item set instock = 0"));
    db.Exec(QStringLiteral("update bankbook set accountbalance = 0"));
    db.Exec(QStringLiteral("update inoutaccount set amounttransfer = 0"));
}

// The kept totals are the transactions' alone, and their triggers would pay for every deleted row what the
// emptied kept tables then throw away; while a table has a delete trigger SQLite deletes its rows one by
// one instead of emptying it at once. So the triggers and the kept tables go first and are made again,
// empty, from their script before the transaction ends: the books are left as a rebuild of empty books
// leaves them, with no key written, and every later write is kept as before.
void SetAsideKeptTotals(TCompanyDataFile &db)
{
    const QString main = QStringLiteral("main");
    // The triggers first: they write into the tables.
    for (const QString &trigger : KeptTables::Triggers())
        db.Exec(QStringLiteral("drop trigger if exists %1").arg(TCompanyDataFile::Name(main, trigger)));
    for (const QString &table : KeptTables::Tables())
        db.Exec(QStringLiteral("drop table if exists %1").arg(TCompanyDataFile::Name(main, table)));
}

void MakeKeptTotalsAgain(TCompanyDataFile &db)
{
    for (const QString &sql : KeptTables::Statements())
        db.Exec(sql);
}

// SQLite as Debian builds it zeroes every page it frees (secure_delete), which would write the emptied
// books twice over, into the journal and then into the file. The reset frees them as they are, marks the
// vacuum pending in its transaction and then vacuums the file, which leaves no page of the deleted books in
// it and gives their room back; a kill or a failure before the vacuum ends leaves the mark, and the next
// open of the books vacuums them.
void FreePagesAsTheyAre(TCompanyDataFile &db)
{
    db.Exec(QStringLiteral("pragma secure_delete = fast"));
}

// After the commit: the failure when the vacuum could not be done (no room for its copy); the books are
// emptied all the same.
std::optional<EDatabaseError> Vacuum(TCompanyDataFile &db)
{
    try {
        KeptTables::VacuumPending(db.Connection());
    } catch (const EDatabaseError &e) {
        return e;
    }
    return std::nullopt;
}

// About the rows a table holds: the span of its row numbers, two probes however long the table is.
qint64 EstimatedRows(TCompanyDataFile &db, const QString &table)
{
    const QString name = TCompanyDataFile::Name(QStringLiteral("main"), table);
    const QString span =
        QStringLiteral("select coalesce((select max(rowid) from %1) - (select min(rowid) from %1) + 1, 0)");
    return db.Value(span.arg(name)).toLongLong();
}

void WriteAdministrators(TCompanyDataFile &db, const TResetWizardAdministrator &admin)
{
    TSQLStatement builtIn;
    builtIn.AddLine(QStringLiteral(
        "insert into chmod (empid, userid, passwd, admin) values (-1, :userid:, :passwd:, 'Y')"));
    builtIn.SetString(QStringLiteral(":userid:"), admin.UserId);
    builtIn.SetString(QStringLiteral(":passwd:"), admin.PasswordHash);
    db.Exec(builtIn.GetText());
    db.Exec(QStringLiteral("insert into chmod (empid, userid, passwd, admin) values (0, '', '', 'Y')"));
    db.Exec(QStringLiteral("update [option] set [valuei] = 0 where name = 'usesecuremode'"));
}

} // namespace

TResetWizardAdministrator ResetWizardAdministrator()
{
    TPreference settings{QLatin1String(ResetWizardKeyPath)};
    TResetWizardAdministrator admin;
    admin.UserId =
        settings.ValueExists(UserIdValue) ? settings.ReadString(UserIdValue) : DefaultAdministrator;
    if (!settings.ValueExists(PasswordValue)) {
        admin.PasswordHash = HashPassword(DefaultAdministrator);
        return admin;
    }
    const QString stored = settings.ReadString(PasswordValue);
    if (LooksHashed(stored) || stored.isEmpty()) {
        admin.PasswordHash = stored;
        return admin;
    }
    // A password typed into the settings file stays there only until it is first used.
    admin.PasswordHash = HashPassword(stored);
    settings.WriteString(PasswordValue, admin.PasswordHash);
    return admin;
}

void ResetAutoNumber(TCompanyDataFile &db, const QString &table)
{
    if (db.KeyColumn(QStringLiteral("main"), table).isEmpty())
        return;
    if (db.Value(QStringLiteral("select count(*) from sqlite_master where name = 'sqlite_sequence'"))
            .toInt() == 0)
        return;
    TSQLStatement st;
    st.AddLine(QStringLiteral("delete from sqlite_sequence where name = :table:"));
    st.SetString(QStringLiteral(":table:"), table);
    db.Exec(st.GetText());
}

void EmptyTable(TCompanyDataFile &db, const QString &table)
{
    db.Exec(QStringLiteral("delete from %1").arg(TCompanyDataFile::Name(QStringLiteral("main"), table)));
    ResetAutoNumber(db, table);
}

// The tables emptied on one bar, each weighing about the rows it holds, read before anything goes. A table
// without a delete trigger is emptied by one statement however long it is, so the bar moves table by
// table. With the kept totals set aside, their tables weigh what the movements do (a stock run each). The
// plan that commits ends with the commit and the vacuum (FreePagesAsTheyAre).
class TEmptyingPlan
{
public:
    // committedBefore: the rows emptied by the plans before this one, when this one commits.
    TEmptyingPlan(TCompanyDataFile &db, const QStringList &tables, bool keptTotals,
                  std::optional<qint64> committedBefore, TWizardLog &log)
        : m_db(db)
        , m_tables(tables)
        , m_weights(Weights(db, tables))
        , m_keptWeight(keptTotals ? 1 + EstimatedRows(db, QStringLiteral("inventorytrack")) : 0)
        , m_commitWeight(committedBefore ? CommitWeight(*committedBefore + Rows()) : 0)
        , m_job(log, Rows() + (keptTotals ? 1 : 0) + (committedBefore ? 1 : 0) + m_commitWeight)
    {}

    // The rows it empties, the kept totals' among them.
    qint64 Rows() const { return Total(m_weights) + m_keptWeight; }

    void EmptyAll()
    {
        if (m_keptWeight > 0) {
            m_job.BeginPart(m_keptWeight);
            SetAsideKeptTotals(m_db);
        }
        for (qsizetype i = 0; i < m_tables.size(); ++i) {
            m_job.BeginPart(m_weights.at(i));
            EmptyTable(m_db, m_tables.at(i));
        }
        if (m_keptWeight > 0) {
            m_job.BeginPart(1); // empty
            MakeKeptTotalsAgain(m_db);
        }
    }
    // The commit, then the vacuum, which weighs the rest of the bar.
    void Commit(const std::function<void()> &commit, const std::function<void()> &vacuum)
    {
        m_job.BeginPart(1);
        commit();
        m_job.BeginPart(m_commitWeight);
        vacuum();
    }
    void Finish() { m_job.Finish(); }

private:
    static QList<qint64> Weights(TCompanyDataFile &db, const QStringList &tables)
    {
        QList<qint64> weights;
        for (const QString &table : tables)
            weights << 1 + EstimatedRows(db, table);
        return weights;
    }
    static qint64 Total(const QList<qint64> &weights)
    {
        qint64 total = 0;
        for (const qint64 w : weights)
            total += w;
        return total;
    }
    // The vacuum copies what is left of the books: about a quarter of what emptying them took (measured
    // at 100,000 and 1,000,000 movements).
    static qint64 CommitWeight(qint64 rows) { return 1 + rows / 4; }

    TCompanyDataFile &m_db;
    QStringList m_tables;
    QList<qint64> m_weights;
    qint64 m_keptWeight;
    qint64 m_commitWeight;
    TJobProgress m_job;
};

QStringList TableNames(const auto &tables)
{
    QStringList names;
    for (const char *table : tables)
        names << QString::fromLatin1(table);
    return names;
}

TResetWizardResult DeleteCompanyData(const QString &folder, TResetScope scope, TWizardLog &log)
{
    TResetWizardResult result;
    if (!IsValidDataFolder(folder)) {
        result.Failure = QStringLiteral("지정한 위치 %1 에서 데이터를 찾을 수 없습니다.")
                             .arg(QDir::toNativeSeparators(folder));
        return result;
    }
    // Its password hashed before the books are taken: hashing takes its while on purpose.
    const TResetWizardAdministrator administrator =
        scope == TResetScope::Everything ? ResetWizardAdministrator() : TResetWizardAdministrator();
    ReleaseOpenCompany();
    const QString file = QDir(folder).filePath(DatabaseFileName);
    std::optional<EDatabaseError> vacuumFailure;
    try {
        // Setting the kept totals aside reads their pages: a damaged kept table is rebuilt first.
        KeptTables::RunRepairingFile(file, [&] {
            log.Add(QStringLiteral("데이터베이스 연결 중 ..."));
            TCompanyDataFile db(file);
            db.TakeExclusive();
            FreePagesAsTheyAre(db);
            TCompanyDataTransaction transaction(db);
            log.ReplaceLast(Done(QStringLiteral("새 데이터베이스 연결 ...")));

            const bool everything = scope == TResetScope::Everything;
            // The step that commits is done once the commit is: the vacuum after it only tidies the file.
            const auto commit = [&](const QString &step) {
                return [&db, &transaction, &log, step] {
                    KeptTables::MarkVacuumPending(db.Connection(), KeptTables::TPendingVacuum::DeletedBooks);
                    transaction.Commit();
                    log.ReplaceLast(Done(step));
                };
            };
            // The close folds the journal into the file.
            const auto vacuum = [&] {
                vacuumFailure = Vacuum(db);
                db.Close();
            };

            const QString transactions = QStringLiteral("거래자료 삭제...");
            log.Add(transactions);
            qint64 emptied = 0;
            {
                TEmptyingPlan plan(db, TableNames(ResetWizardTransactionTables), true,
                                   everything ? std::nullopt : std::optional<qint64>(0), log);
                plan.EmptyAll();
                emptied = plan.Rows();
                if (!everything) {
                    ZeroKeptBalances(db);
                    plan.Commit(commit(transactions), vacuum);
                }
                plan.Finish();
            }
            if (everything) {
                log.ReplaceLast(Done(transactions));
                const QString masters = QStringLiteral("기초자료 삭제...");
                log.Add(masters);
                TEmptyingPlan plan(db, TableNames(ResetWizardMasterTables), false, emptied, log);
                plan.EmptyAll();
                WriteAdministrators(db, administrator);
                plan.Commit(commit(masters), vacuum);
                plan.Finish();
            }
        });
    } catch (const ECompanyDataBusy &e) {
        result.Failure = e.Message();
        return result;
    } catch (const EDatabaseError &e) {
        result.Failure =
            QStringLiteral("자료를 삭제하는 중 오류가 발생하여 아무 자료도 삭제하지 않았습니다.\n\n%1")
                .arg(e.Message());
        return result;
    }
    result.Done = true;
    log.Add(QString());
    if (vacuumFailure) {
        result.DeletedBooksStay = KeptTables::DeletedBooksStayMessage(*vacuumFailure);
        log.Add(QStringLiteral("자료를 삭제하였으나, 삭제한 자료가 아직 파일 안에 남아 있습니다."));
        return result;
    }
    log.Add(QStringLiteral("작업을 완료 하였습니다."));
    return result;
}
