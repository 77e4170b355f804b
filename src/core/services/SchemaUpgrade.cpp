#include "services/SchemaUpgrade.h"

#include "base/Dialogs.h"
#include "base/Preference.h"
#include "data/Dbacc.h"
#include "data/RawStatement.h"
#include "services/Common.h"
#include "services/KeptTables.h"
#include "services/ModallessDlg.h"
#include "services/WriteTransaction.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QUuid>

#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

const QString TextType = QStringLiteral("TEXT COLLATE NOCASE");
const QString NoVersion = QStringLiteral("0.0.0.0");
const QString UpgradeCaption = QStringLiteral("데이터베이스 업데이트");

// One numbered statement of a step. Inside the step's transaction a failing statement throws.
using TUpgradeStatement = std::function<void()>;

struct TUpgradeStep
{
    QString version;
    std::vector<TUpgradeStatement> statements;
};

TUpgradeStatement Sql(const QString &sql)
{
    return [sql] { ExecQuery(sql); };
}

// One statement of the step, so that the bar keeps its share for the rebuild.
TUpgradeStatement DropTriggers(const std::vector<const char *> &names)
{
    return [names] {
        for (const char *name : names)
            ExecQuery(QStringLiteral("drop trigger if exists %1").arg(QLatin1String(name)));
    };
}

// SQLite cannot widen a column and has no need to: its texts have no length.
TUpgradeStatement NothingToDo()
{
    return [] {};
}

// A step may meet a column that is there already (a database made from a newer template).
void AddFieldIfMissing(const QString &table, const QString &field, const QString &type)
{
    if (!TableHasField(table, field))
        ExecQuery(QStringLiteral("alter table [%1] add [%2] %3").arg(table, field, type));
}

TUpgradeStatement AddField(const QString &table, const QString &field, const QString &type)
{
    return [=] { AddFieldIfMissing(table, field, type); };
}

TUpgradeStatement AddRightFields(const QStringList &fields)
{
    return [fields] {
        for (const QString &field : fields)
            AddFieldIfMissing(QStringLiteral("chmod"), field, TextType);
    };
}

// Per item and partner, the price of the latest line of the kind becomes the latest price. A price the
// table holds already for that item, partner and price type is kept, so running this again adds nothing.
TUpgradeStatement FillLatestPrices(const QString &kind)
{
    TSQLStatement st;
    st.AddLine(
        QStringLiteral("insert into prctable (itemid, busipartid, pricetype, price, transactid, itemno,"));
    st.AddLine(QStringLiteral("  skey)"));
    st.AddLine(QStringLiteral("select a.itemid, a.busipartid, b.pricetype, b.unitprice, b.transactid, "
                              "b.itemno, a.skey"));
    st.AddLine(QStringLiteral("from ( select inv.itemid, trs.busipartid, max(inv.skey) as skey"));
    st.AddLine(QStringLiteral("  from inventorytrack inv"));
    st.AddLine(QStringLiteral("  inner join transactlog trs on trs.pkid=inv.transactid"));
    st.AddLine(QStringLiteral("  where inv.invtype=:kind: and inv.invtype2=:kind:"));
    st.AddLine(QStringLiteral("  group by inv.itemid, trs.busipartid ) a"));
    st.AddLine(QStringLiteral("inner join inventorytrack b on b.skey=a.skey"));
    st.AddLine(QStringLiteral("where not exists (select * from prctable p where p.itemid=a.itemid"));
    st.AddLine(QStringLiteral("  and p.busipartid=a.busipartid and p.pricetype is b.pricetype)"));
    st.SetString(QStringLiteral(":kind:"), kind);
    return Sql(st.GetText());
}

const std::vector<TUpgradeStep> &UpgradeSteps()
{
    static const std::vector<TUpgradeStep> steps = {
        {QStringLiteral("4.0.1.0"),
         {
             AddField(QStringLiteral("inventorytrack"), QStringLiteral("inouttype"),
                      QStringLiteral("INTEGER DEFAULT 0")),
             Sql(QStringLiteral("update inventorytrack set inouttype=1 where quantityin>0")),
             Sql(QStringLiteral("update inventorytrack set inouttype=2 where quantityin<0")),
             // A line with quantities on both sides keeps the type of its receipt.
             Sql(QStringLiteral(
                 "update inventorytrack set inouttype=3 where quantityin=0 and quantityout>0")),
             Sql(QStringLiteral(
                 "update inventorytrack set inouttype=4 where quantityin=0 and quantityout<0")),
             AddField(QStringLiteral("inventorytrack"), QStringLiteral("stockvaluestate"),
                      QStringLiteral("INTEGER DEFAULT 0")),
             Sql(QStringLiteral("create index if not exists inouttype on inventorytrack (inouttype asc)")),
             Sql(QStringLiteral(
                 "create table if not exists prctable (\n"
                 "  itemid INTEGER DEFAULT 0, busipartid INTEGER DEFAULT 0, "
                 "pricetype TEXT COLLATE NOCASE,\n"
                 "  price REAL DEFAULT 0, transactid INTEGER DEFAULT 0, itemno INTEGER DEFAULT 0, "
                 "skey TEXT COLLATE NOCASE\n"
                 ")")),
             FillLatestPrices(QStringLiteral("매출")),
             Sql(QStringLiteral("create index if not exists itemid on prctable (itemid asc)")),
             Sql(QStringLiteral("create index if not exists busipartid on prctable (busipartid asc)")),
         }},
        {QStringLiteral("4.0.4.0"),
         {
             NothingToDo(), // [option].[values] to 100 characters
             AddField(QStringLiteral("busipart"), QStringLiteral("barcode"), TextType),
             AddField(QStringLiteral("item"), QStringLiteral("barcode"), TextType),
             Sql(QStringLiteral(
                 "update inventorytrack set inouttype=1 where transactid=-1 and quantityin>0")),
             Sql(QStringLiteral(
                 "update inventorytrack set inouttype=2 where transactid=-1 and quantityin<0")),
         }},
        {QStringLiteral("4.0.10.0"),
         {
             Sql(QStringLiteral(
                 "update inoutaccount set groupname='카드채권', name='카드사로부터 카드매출 결제', "
                 "acct=2, reftype=3, sysrec=1, inouttype=0 where alias = 'SYS1001'")),
         }},
        {QStringLiteral("4.0.11.0"),
         {
             Sql(QStringLiteral("delete from prctable where transactid in "
                                "(select pkid from transactlog where transacttype=20)")),
             FillLatestPrices(QStringLiteral("매입")),
         }},
        {QStringLiteral("4.0.12.0"),
         {
             NothingToDo(), // bankbook.url to 200 characters
             AddRightFields({QStringLiteral("F4107"), QStringLiteral("F20202"), QStringLiteral("F970101"),
                             QStringLiteral("F970102"), QStringLiteral("F970103")}),
         }},
        {QStringLiteral("4.0.13.121"),
         {
             Sql(QStringLiteral("update inventorytrack\n"
                                "set skey=transactdate || substr(skey, -20)\n"
                                "where transactid=-1 and transactdate<>substr(skey, 1, 10)")),
         }},
        {QStringLiteral("4.0.14.135"),
         {
             AddRightFields({QStringLiteral("F20203")}),
         }},
        // The kept totals (made by this program's levels 4.0.14.136 to 4.0.14.141 in shapes since
        // changed) are made from their script and built at the end of the upgrade: only what they left
        // behind goes here.
        {QStringLiteral("4.0.14.142"),
         {
             Sql(QStringLiteral("drop table if exists stockrunitem")),
             // Made in lower case by 4.0.14.138: as the template has it.
             Sql(QStringLiteral("drop index if exists ix_inventorytrack_receipts")),
             Sql(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_inventorytrack_receipts ON inventorytrack "
                                "(itemid, skey) WHERE inouttype = 1")),
         }},
        // A partner's rows and vouchers by date: its balance and last voucher at a date are a few probes.
        {QStringLiteral("4.0.14.143"),
         {
             Sql(QStringLiteral("drop index if exists ix_receivepay_busipartid")),
             Sql(QStringLiteral("CREATE INDEX ix_receivepay_busipartid   ON receivepay (busipartid, "
                                "transactdate)")),
             Sql(QStringLiteral("drop index if exists ix_transactlog_busipartid")),
             Sql(QStringLiteral(
                 "CREATE INDEX ix_transactlog_busipartid   ON transactlog (busipartid, entered)")),
             Sql(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_transactlog_partnertype  ON transactlog "
                                "(busipartid, transacttype, entered)")),
         }},
        // Totals kept by employee and of the bank rows over every month: made by the rebuild at the end.
        {QStringLiteral("4.0.14.144"),
         {
             NothingToDo(),
         }},
        // Each partner's totals over every month: made by the rebuild at the end.
        {QStringLiteral("4.0.14.145"),
         {
             NothingToDo(),
         }},
        // The partners' stored totals written from their kept totals by the rebuild's triggers: those that
        // added each row's change to them go.
        {QStringLiteral("4.0.14.146"),
         {
             Sql(QStringLiteral("drop trigger if exists tr_receivepay_totals_insert")),
             Sql(QStringLiteral("drop trigger if exists tr_receivepay_totals_delete")),
             Sql(QStringLiteral("drop trigger if exists tr_receivepay_totals_update")),
         }},
        // The stored totals written from the kept ones with their count turned into a decimal value once,
        // and every amount past 2^51/10000 counted as its whole part and its fraction apart: the rebuild at
        // the end makes the triggers again, counts every kept total anew from the rows and writes every
        // partner's stored totals.
        {QStringLiteral("4.0.14.147"),
         {
             DropTriggers({"tr_partnertotal_insert", "tr_partnertotal_update"}),
             DropTriggers({"tr_receivepay_month_insert",     "tr_receivepay_month_delete",
                           "tr_receivepay_month_update",     "tr_receivepay2_month_insert",
                           "tr_receivepay2_month_delete",    "tr_receivepay2_month_update",
                           "tr_payment_month_insert",        "tr_payment_month_delete",
                           "tr_payment_month_update",        "tr_inout_month_insert",
                           "tr_inout_month_delete",          "tr_inout_month_update",
                           "tr_sale_month_insert",           "tr_sale_month_delete",
                           "tr_sale_month_update",           "tr_transactlog_month_insert",
                           "tr_transactlog_month_delete",    "tr_transactlog_month_update",
                           "tr_inventorytrack_month_insert", "tr_inventorytrack_month_delete",
                           "tr_inventorytrack_month_update", "tr_inventorytrack_month_move",
                           "tr_transactlog_salesman_insert", "tr_transactlog_salesman_delete",
                           "tr_transactlog_salesman_update"}),
         }},
    };
    return steps;
}

// The key is synchronised after this step, before the next one.
const QString KeyStepVersion = QStringLiteral("4.0.12.0");

// Tables of kept totals that levels before this program's made and its steps drop: a damaged one is taken
// out of the schema as the script's are.
const QStringList OlderKeptTables = {QStringLiteral("stockrunitem")};

// Which steps the level lacks; books of a newer level are refused.
std::vector<bool> DueSteps(const QString &level, const QString &file)
{
    RefuseNewerBooks(level, file);
    std::vector<bool> due;
    for (const TUpgradeStep &step : UpgradeSteps())
        due.push_back(IsVersionLess(level, step.version));
    return due;
}

bool AnyDue(const std::vector<bool> &due)
{
    return std::find(due.cbegin(), due.cend(), true) != due.cend();
}

// A text of four whole numbers, each as SQLite or a person writes it (no sign, no space within).
bool IsSchemaLevel(const QString &text)
{
    static const QRegularExpression level(
        QStringLiteral("^[0-9]{1,9}\\.[0-9]{1,9}\\.[0-9]{1,9}\\.[0-9]{1,9}$"));
    return level.match(text).hasMatch();
}

// A stored text as the user is shown it: a few words of it at most, what cannot be printed as '?'.
QString Shown(const QString &text)
{
    constexpr qsizetype Most = 40;
    QString shown = text.left(Most);
    for (QChar &c : shown) {
        if (!c.isPrint())
            c = QLatin1Char('?');
    }
    return text.size() > Most ? shown + QStringLiteral("…") : shown;
}

// [ver] holds one row. The table, the column and the row are made when the database lacks them.
void WriteVerValue(const QString &column, const QString &value)
{
    ExecQuery(QStringLiteral("create table if not exists [ver] (dbversion %1, dbkey %1)").arg(TextType));
    AddFieldIfMissing(QStringLiteral("ver"), column, TextType);
    TSQLStatement update;
    update.AddLine(QStringLiteral("update [ver] set %1=:value:").arg(column));
    update.SetString(QStringLiteral(":value:"), value);
    ExecQuery(update.GetText());
    TSQLStatement insert;
    insert.AddLine(QStringLiteral("insert into [ver] (%1) select :value:").arg(column));
    insert.AddLine(QStringLiteral("where not exists (select * from [ver])"));
    insert.SetString(QStringLiteral(":value:"), value);
    ExecQuery(insert.GetText());
}

// The rebuild's progress shown within the share of the upgrade's bar its statement has.
class TStatementShare : public TProgressSink
{
public:
    TStatementShare(TModallessDlg &dialog, int from, int width)
        : m_dialog(dialog)
        , m_from(from)
        , m_width(width)
    {}
    void SetProgress(int position, int maximum) override
    {
        if (maximum > 0)
            m_dialog.SetPosition(m_from + int(qint64(position) * m_width / maximum));
    }

private:
    TModallessDlg &m_dialog;
    int m_from;
    int m_width;
};

// A statement's share of the bar, moved by the statement's steps towards its end without reaching it, as
// far as the statement is long: an index over a million rows moves it most of the way.
class TStatementCreep
{
public:
    TStatementCreep(TModallessDlg &dialog, int share)
        : m_dialog(dialog)
        , m_share(share)
        , m_ticks(DbConnection(), [this] { Tick(); })
    {}
    // The next statement begins at from; one that tells its own progress is not moved.
    void Begin(int from, bool own)
    {
        m_from = from;
        m_own = own;
        m_stepTicks = 0;
    }

private:
    static constexpr qint64 HalfWay = 50; // ticks: about a second of a long statement

    void Tick()
    {
        if (m_own)
            return;
        ++m_stepTicks;
        m_dialog.SetPosition(m_from + int(m_share * m_stepTicks / (m_stepTicks + HalfWay)));
    }

    TModallessDlg &m_dialog;
    int m_share;
    int m_from = 0;
    bool m_own = false;
    qint64 m_stepTicks = 0;
    TStatementTicks m_ticks;
};

std::function<void(const QString &)> &UpgradeStepHook()
{
    static std::function<void(const QString &)> hook;
    return hook;
}

void AtUpgradeMoment(const QString &moment)
{
    if (UpgradeStepHook())
        UpgradeStepHook()(moment);
}

// The rebuild's reports, passed on to the bar and to the moments a test may act at.
class TRebuildMoments : public TProgressSink
{
public:
    explicit TRebuildMoments(TProgressSink &bar)
        : m_bar(bar)
    {}
    void SetProgress(int position, int maximum) override
    {
        m_bar.SetProgress(position, maximum);
        AtUpgradeMoment(QStringLiteral("rebuild"));
    }

private:
    TProgressSink &m_bar;
};

// Runs the step's statements and records its level inside the upgrade's transaction, under a progress
// window of its own. The last step of an upgrade also makes the kept totals as this program has them and
// builds them from the rows (KeptTables::Rebuild), so that no step depends on how today's code keeps them.
// A failing statement throws.
void RunStep(const TUpgradeStep &step, bool last)
{
    // Each statement has its share of the bar; the rebuild moves within its own.
    constexpr int Share = TJobProgress::Steps;
    std::vector<TUpgradeStatement> statements = step.statements;
    const auto dialog = std::make_unique<TModallessDlg>();
    if (last) {
        const int from = static_cast<int>(statements.size()) * Share;
        statements.push_back([&dialog, from] {
            TStatementShare share(*dialog, from, Share);
            TRebuildMoments moments(share);
            KeptTables::Rebuild({}, &moments);
        });
    }
    const int count = static_cast<int>(statements.size());
    dialog->EnableProgressBar();
    dialog->Show(UpgradeCaption, QStringLiteral("    데이터베이스를 업데이트하고 있습니다.    "));
    dialog->SetMax(count * Share);
    TStatementCreep creep(*dialog, Share);
    WriteVerValue(QStringLiteral("dbversion"), step.version);
    for (int i = 0; i < count; ++i) {
        const QString status = QStringLiteral("%1/%2").arg(i + 1).arg(count);
        dialog->SetStatus(status + QStringLiteral(" 항목 남음"));
        creep.Begin(i * Share, last && i == count - 1);
        statements[i]();
        dialog->SetPosition((i + 1) * Share);
        AtUpgradeMoment(step.version + QLatin1Char(' ') + status);
    }
}

QString StoredDatabaseKey()
{
    return QueryStringDef(QStringLiteral("select dbkey from [ver]"), QString());
}

// The key of the books, made and stored when they have none; inside a write transaction, so that the key
// another copy stored while this one waited for the lock is the one kept.
QString KeyHeldOrStored()
{
    QString key = StoredDatabaseKey();
    if (key.isEmpty()) {
        key = NewDatabaseKey();
        WriteVerValue(QStringLiteral("dbkey"), key);
    }
    return key;
}

// The due steps, the key and the rebuild in one write transaction; the key of the books once committed,
// none when nothing was due. locked is called once the transaction holds the write lock: the steps are
// decided then, from the level the books hold under it (another copy may have upgraded them while this one
// waited). A damaged kept table met on the way fails the transaction; the upgrade then runs again taking it
// out of the schema first, the repair committed with the upgrade or not at all.
std::optional<QString> RunDueSteps(const QString &file, const std::function<void()> &locked)
{
    const std::vector<TUpgradeStep> &steps = UpgradeSteps();
    std::optional<QString> key;
    KeptTables::RunRepairingWithin(OlderKeptTables, [&](const QStringList &unreadable) {
        key.reset();
        TTransaction transaction;
        locked();
        const std::vector<bool> due = DueSteps(StoredSchemaLevel(DbConnection(), file), file);
        if (!AnyDue(due)) {
            transaction.Commit();
            return false;
        }
        if (!unreadable.isEmpty())
            KeptTables::TakeOut(unreadable);
        const auto lastDue = std::find(due.rbegin(), due.rend(), true);
        const std::size_t last = due.size() - 1 - std::size_t(lastDue - due.rbegin());
        QString stored;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            if (due[i])
                RunStep(steps[i], i == last);
            if (steps[i].version == KeyStepVersion)
                stored = KeyHeldOrStored();
        }
        AtUpgradeMoment(QStringLiteral("commit"));
        transaction.Commit();
        key = stored;
        return true;
    });
    return key;
}

const QString BooksUnchanged = QStringLiteral("사업장 파일은 바뀌지 않았습니다.");

std::optional<QString> RunDueStepsWaiting(const QString &file)
{
    const QString level = ProgramSchemaLevel();
    std::optional<QString> key;
    bool done = false;
    try {
        done =
            RetryWhileLocked(OpenWriteWaits,
                             QStringLiteral("    데이터베이스를 업데이트하려고, 다른 컴퓨터에서 이 사업장의 "
                                            "자료를 저장하는 것이 끝나기를 기다리고 있습니다.    "),
                             [&](const std::function<void()> &locked) { key = RunDueSteps(file, locked); });
    } catch (const ECompanyRefused &) {
        throw; // books this program does not take, found so under the lock: told as they are
    } catch (const EDatabaseError &e) {
        // The failure said already, in the open's words, that the file was not changed.
        const QString unchanged =
            e.Message().contains(BooksUnchanged) ? QString() : QStringLiteral("\n\n") + BooksUnchanged;
        throw EUpgradeFailed(
            QStringLiteral("데이터베이스를 이 프로그램에 맞게 %1 버전으로 업데이트하지 못했습니다.\n\n%2%3")
                .arg(level, e.Message(), unchanged),
            e.SqliteCode());
    }
    if (!done) {
        throw EUpgradeFailed(
            QStringLiteral("데이터베이스를 이 프로그램에 맞게 %1 버전으로 업데이트해야 하는데, 다른 "
                           "컴퓨터에서 이 사업장의 자료를 저장하고 있어 %2초 동안 기다렸지만 끝나지 "
                           "않았습니다.\n\n%3 잠시 후 다시 여십시오.")
                .arg(level)
                .arg(BusyTimeoutSeconds() * OpenWriteWaits)
                .arg(BooksUnchanged),
            SQLITE_BUSY);
    }
    return key;
}

// The key the books hold once this open has looked under the write lock. Empty when another copy's save
// outlasted the wait (the user has been told).
QString StoreDatabaseKey()
{
    QString key;
    const bool stored =
        RunOpenWrite(QStringLiteral("데이터베이스 키를"), [&key] { key = KeyHeldOrStored(); });
    return stored ? key : QString();
}

void WriteKeyToShortcuts(const QString &folder, const QString &key)
{
    TPreference pref{QLatin1String(CompanyKeyPath)};
    for (int i = 0; i <= 99; ++i) {
        const QString pathName = CompanyValueName(i, "Path");
        const QString keyName = CompanyValueName(i, "Key");
        if (pref.ValueExists(pathName) && pref.ReadString(pathName) == folder &&
            pref.ReadString(keyName) != key)
            pref.WriteString(keyName, key);
    }
    // A list read earlier would otherwise write the old keys back when it is saved.
    if (CompanyListLoaded) {
        for (TCompanyListItem &item : CompanyList) {
            if (item.Path == folder)
                item.Key = key;
        }
    }
}

} // namespace

QString ProgramSchemaLevel()
{
    return UpgradeSteps().back().version;
}

bool AtProgramSchemaLevel()
{
    try {
        return StoredSchemaLevel(DbConnection(), QString()) == ProgramSchemaLevel();
    } catch (const EDatabaseError &) {
        return false;
    }
}

QString StoredSchemaLevel(const QSqlDatabase &db, const QString &file)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    const auto failed = [&query] {
        return EDatabaseError(SqlErrorText(query.lastError(), FailingWork(true)),
                              SqliteCode(query.lastError()));
    };
    // One statement for books that have their level, as every open asks.
    if (!query.exec(QStringLiteral("select dbversion from [ver] limit 1"))) {
        const EDatabaseError failure = failed();
        // Only books without the table or its column are the oldest ones; any other failure is a read's.
        QSqlQuery schema(db);
        if (!schema.exec(QStringLiteral("select count(*) from sqlite_master where type = 'table' and "
                                        "lower(name) = 'ver'")) ||
            !NextRow(schema))
            throw failure;
        if (schema.value(0).toInt() == 0)
            return NoVersion;
        if (!schema.exec(QStringLiteral("pragma table_info([ver])")))
            throw failure;
        while (NextRow(schema)) {
            if (schema.value(1).toString().compare(QLatin1String("dbversion"), Qt::CaseInsensitive) == 0)
                throw failure;
        }
        return NoVersion;
    }
    if (!NextRow(query))
        return NoVersion;
    const QString level = query.value(0).toString().trimmed();
    query.finish();
    if (!IsSchemaLevel(level)) {
        throw ECompanyRefused(
            QStringLiteral(
                "사업장 데이터베이스의 버전(%1)을 읽을 수 없습니다. 버전은 점으로 나눈 네 개의 숫자여야 "
                "합니다. 이 프로그램이 만든 사업장 파일이 아니거나 손상되었습니다. %2\n\n%3")
                .arg(Shown(level), BooksUnchanged, QDir::toNativeSeparators(file)));
    }
    // "4.0.14.0147" is the level "4.0.14.147".
    QStringList parts = level.split(QLatin1Char('.'));
    for (QString &part : parts)
        part = QString::number(part.toInt());
    return parts.join(QLatin1Char('.'));
}

void RefuseNewerBooks(const QString &level, const QString &file)
{
    if (!IsVersionLess(ProgramSchemaLevel(), level))
        return;
    throw ECompanyRefused(
        QStringLiteral("이 사업장 데이터베이스는 %1 버전으로, 이 프로그램이 다룰 수 있는 %2 "
                       "버전보다 새롭습니다. 프로그램을 새 버전으로 업데이트하십시오. %3\n\n%4")
            .arg(level, ProgramSchemaLevel(), BooksUnchanged, QDir::toNativeSeparators(file)));
}

bool TableHasField(const QString &table, const QString &field)
{
    const QSqlRecord record = DbConnection().record(table);
    for (int i = 0; i < record.count(); ++i) {
        if (record.fieldName(i).compare(field, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString NewDatabaseKey()
{
    const QString guid = QUuid::createUuid().toString(QUuid::Id128).toUpper();
    const QString text = guid + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz"));
    return QString::fromLatin1(QCryptographicHash::hash(text.toLatin1(), QCryptographicHash::Md5).toHex());
}

QString SyncDatabaseKey(const QString &folder)
{
    QString key = StoredDatabaseKey();
    if (key.isEmpty()) {
        try {
            key = StoreDatabaseKey();
            if (key.isEmpty())
                return {};
        } catch (const EDatabaseError &e) {
            // A key the database does not hold must not reach the shortcuts.
            TDialogs::MessageBox(
                QStringLiteral("데이터베이스 키를 저장하지 못했습니다.\n\n%1").arg(e.Message()),
                UpgradeCaption, TDialogs::Critical);
            return {};
        }
    }
    WriteKeyToShortcuts(folder, key);
    return key;
}

void SetUpgradeStepHook(std::function<void(const QString &moment)> hook)
{
    UpgradeStepHook() = std::move(hook);
}

bool UpgradeSchema(const QString &folder)
{
    const TOpeningScope opening;
    const QString file = DbConnection().databaseName();
    // Read again as the writer before any step is decided: this first read only spares books at this level
    // the write lock.
    std::optional<QString> key;
    if (AnyDue(DueSteps(StoredSchemaLevel(DbConnection(), file), file)))
        key = RunDueStepsWaiting(file);
    // Nothing was due, or nothing once the lock was held: another copy upgraded them while this one waited.
    if (!key)
        return !SyncDatabaseKey(folder).isEmpty();
    WriteKeyToShortcuts(folder, *key);
    return true;
}
