#include "services/SchemaUpgrade.h"

#include "base/Dialogs.h"
#include "base/Preference.h"
#include "data/Dbacc.h"
#include "services/Common.h"
#include "services/ModallessDlg.h"
#include "services/MonthTotals.h"
#include "services/StockRun.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

const QString TextType = QStringLiteral("TEXT COLLATE NOCASE");
// A column of the kept stock totals added to rows already there.
const QString KeptSum = QStringLiteral("INTEGER NOT NULL DEFAULT 0");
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

// The kept running totals' triggers: each row named ("old", "new") is marked by the statement, "%1"
// standing for the row.
QString RunTrigger(const QString &name, const QString &event, const QStringList &rows, const QString &mark)
{
    QString sql = QStringLiteral("create trigger if not exists %1 after %2\nbegin\n").arg(name, event);
    for (const QString &row : rows)
        sql += mark.arg(row);
    return sql + QStringLiteral("end");
}

// Keeps the partners' totals with their receivepay rows (the template's triggers): each row given is
// added or taken away.
QString PartnerTotalsTrigger(const QString &name, const QString &event,
                             const QList<std::pair<QString, QChar>> &rows)
{
    QString sql = QStringLiteral("create trigger if not exists %1 after %2\nbegin\n").arg(name, event);
    for (const auto &[row, sign] : rows) {
        sql += QStringLiteral("  update busipart set totalcredit = round(coalesce(totalcredit, 0) %2 "
                              "coalesce(%1.receivablec - %1.receivabled, 0), 4),\n"
                              "    totaldebt = round(coalesce(totaldebt, 0) %2 coalesce(%1.debtd - %1.debtc, "
                              "0), 4)\n    where pkid = %1.busipartid;\n")
                   .arg(row, sign);
    }
    return sql + QStringLiteral("end");
}

// The first shape of the kept totals marked the item stale from the key on.
const QString MarkItemStale =
    QStringLiteral("  insert into stockrunitem (itemid, dirtykey) values (coalesce(%1.itemid, 0), "
                   "coalesce(%1.skey, ''))\n"
                   "    on conflict (itemid) do update set dirtykey = excluded.dirtykey\n"
                   "    where dirtykey is null or excluded.dirtykey < dirtykey;\n");
// The block shape notes the keys written.
const QString NoteKeyWritten = QStringLiteral("  insert or ignore into stockrundirty (itemid, skey) values "
                                              "(coalesce(%1.itemid, 0), coalesce(%1.skey, ''));\n");

// The first-in first-out walk finds the block of its first layer by the received total before it.
const QString LayerIndex =
    QStringLiteral("create index if not exists ix_stockblock_layers on stockblock (itemid, prcv, skey)");

const QString UpdateEvent =
    QStringLiteral("update of quantityin, quantityout, inouttype, stockvalue, invtype "
                   "on inventorytrack\n  when old.pkid is new.pkid and old.itemid is "
                   "new.itemid and old.skey is new.skey");
const QString MoveEvent = QStringLiteral("update of pkid, itemid, skey on inventorytrack\n  when old.pkid is "
                                         "not new.pkid or old.itemid is not new.itemid or old.skey is not "
                                         "new.skey");

// The four triggers of the kept totals.
std::vector<TUpgradeStatement> RunTriggers(const QString &mark)
{
    return {
        Sql(RunTrigger(QStringLiteral("tr_inventorytrack_run_insert"),
                       QStringLiteral("insert on inventorytrack"), {QStringLiteral("new")}, mark)),
        Sql(RunTrigger(QStringLiteral("tr_inventorytrack_run_delete"),
                       QStringLiteral("delete on inventorytrack"), {QStringLiteral("old")}, mark)),
        Sql(RunTrigger(QStringLiteral("tr_inventorytrack_run_update"), UpdateEvent, {QStringLiteral("new")},
                       mark)),
        Sql(RunTrigger(QStringLiteral("tr_inventorytrack_run_move"), MoveEvent,
                       {QStringLiteral("old"), QStringLiteral("new")}, mark)),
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

std::vector<TUpgradeStatement> Joined(std::vector<TUpgradeStatement> first,
                                      const std::vector<TUpgradeStatement> &then,
                                      const std::vector<TUpgradeStatement> &last)
{
    first.insert(first.end(), then.begin(), then.end());
    first.insert(first.end(), last.begin(), last.end());
    return first;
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
        {QStringLiteral("4.0.14.136"),
         Joined(
             {
                 Sql(QStringLiteral(
                     "create table if not exists stockrun (\n"
                     "  itemid INTEGER NOT NULL, skey TEXT COLLATE NOCASE NOT NULL, pkid INTEGER NOT NULL,\n"
                     "  rcv INTEGER NOT NULL, val INTEGER NOT NULL, crcv INTEGER NOT NULL,\n"
                     "  ciss INTEGER NOT NULL, cnet INTEGER NOT NULL, cval INTEGER NOT NULL,\n"
                     "  cneg INTEGER NOT NULL, lastrkey TEXT COLLATE NOCASE,\n"
                     "  PRIMARY KEY (itemid, skey, pkid)\n"
                     ") without rowid")),
                 Sql(QStringLiteral(
                     "create index if not exists ix_stockrun_layers on stockrun (itemid, crcv) "
                     "where rcv > 0")),
                 Sql(QStringLiteral("create table if not exists stockrunitem (\n"
                                    "  itemid INTEGER PRIMARY KEY, dirtykey TEXT COLLATE NOCASE)")),
             },
             RunTriggers(MarkItemStale),
             {NothingToDo()})}, // the totals are built in the shape of the next level
        {QStringLiteral("4.0.14.137"),
         {
             Sql(PartnerTotalsTrigger(QStringLiteral("tr_receivepay_totals_insert"),
                                      QStringLiteral("insert on receivepay"),
                                      {{QStringLiteral("new"), '+'}})),
             Sql(PartnerTotalsTrigger(QStringLiteral("tr_receivepay_totals_delete"),
                                      QStringLiteral("delete on receivepay"),
                                      {{QStringLiteral("old"), '-'}})),
             Sql(PartnerTotalsTrigger(
                 QStringLiteral("tr_receivepay_totals_update"),
                 QStringLiteral("update of busipartid, receivablec, receivabled, debtc, debtd on receivepay"),
                 {{QStringLiteral("old"), '-'}, {QStringLiteral("new"), '+'}})),
             // The totals were left behind by the saves of sales and purchases.
             Sql(QStringLiteral(
                 "update busipart set totalcredit = round(coalesce((select sum(receivablec-receivabled) "
                 "from receivepay where busipartid=busipart.pkid), 0), 4), totaldebt = "
                 "round(coalesce((select sum(debtd-debtc) from receivepay where busipartid=busipart.pkid), "
                 "0), 4)")),
         }},
        {
            QStringLiteral("4.0.14.138"),
            Joined(
                {
                    Sql(QStringLiteral("drop trigger if exists tr_inventorytrack_run_insert")),
                    Sql(QStringLiteral("drop trigger if exists tr_inventorytrack_run_delete")),
                    Sql(QStringLiteral("drop trigger if exists tr_inventorytrack_run_update")),
                    Sql(QStringLiteral("drop trigger if exists tr_inventorytrack_run_move")),
                    Sql(QStringLiteral("drop table if exists stockrunitem")),
                    Sql(QStringLiteral("drop table if exists stockrun")),
                    Sql(QStringLiteral(
                        "create table stockrun (\n"
                        "  itemid INTEGER NOT NULL, skey TEXT COLLATE NOCASE NOT NULL, pkid INTEGER NOT "
                        "NULL,\n"
                        "  rcv INTEGER NOT NULL, val INTEGER NOT NULL, crcv INTEGER NOT NULL,\n"
                        "  ciss INTEGER NOT NULL, cnet INTEGER NOT NULL, cval INTEGER NOT NULL,\n"
                        "  cneg INTEGER NOT NULL,\n"
                        "  PRIMARY KEY (itemid, skey, pkid)\n"
                        ") without rowid")),
                    Sql(QStringLiteral(
                        "create table if not exists stockblock (\n"
                        "  itemid INTEGER NOT NULL, skey TEXT COLLATE NOCASE NOT NULL, cnt INTEGER NOT "
                        "NULL,\n"
                        "  rcv INTEGER NOT NULL, iss INTEGER NOT NULL, net INTEGER NOT NULL, val INTEGER NOT "
                        "NULL,\n"
                        "  neg INTEGER NOT NULL, prcv INTEGER NOT NULL, piss INTEGER NOT NULL,\n"
                        "  pnet INTEGER NOT NULL, pval INTEGER NOT NULL, pneg INTEGER NOT NULL,\n"
                        "  PRIMARY KEY (itemid, skey)\n"
                        ") without rowid")),
                    Sql(QStringLiteral("create table if not exists stockrundirty (\n"
                                       "  itemid INTEGER NOT NULL, skey TEXT COLLATE NOCASE NOT NULL,\n"
                                       "  PRIMARY KEY (itemid, skey)\n"
                                       ") without rowid")),
                    Sql(QStringLiteral(
                        "create index if not exists ix_inventorytrack_receipts on inventorytrack "
                        "(itemid, skey) where inouttype = 1")),
                },
                RunTriggers(NoteKeyWritten), {NothingToDo()}), // built in the shape of a later level
        },
        {QStringLiteral("4.0.14.139"),
         {
             Sql(LayerIndex),
         }},
        // The values in, out and of sales, which the overall business summary reads at a date.
        {QStringLiteral("4.0.14.140"),
         {
             AddField(QStringLiteral("stockrun"), QStringLiteral("cvin"), KeptSum),
             AddField(QStringLiteral("stockrun"), QStringLiteral("cvout"), KeptSum),
             AddField(QStringLiteral("stockrun"), QStringLiteral("csale"), KeptSum),
             AddField(QStringLiteral("stockblock"), QStringLiteral("vin"), KeptSum),
             AddField(QStringLiteral("stockblock"), QStringLiteral("vout"), KeptSum),
             AddField(QStringLiteral("stockblock"), QStringLiteral("sale"), KeptSum),
             AddField(QStringLiteral("stockblock"), QStringLiteral("pvin"), KeptSum),
             AddField(QStringLiteral("stockblock"), QStringLiteral("pvout"), KeptSum),
             AddField(QStringLiteral("stockblock"), QStringLiteral("psale"), KeptSum),
             // A line's kind now counts too.
             Sql(QStringLiteral("drop trigger if exists tr_inventorytrack_run_update")),
             Sql(RunTrigger(QStringLiteral("tr_inventorytrack_run_update"), UpdateEvent,
                            {QStringLiteral("new")}, NoteKeyWritten)),
             [] { TStockRun::RebuildAll(); },
         }},
        // The money rows' month totals, which the overall business summary and the cash balance read at a
        // date. A table or trigger there already (a newer template) is kept.
        {QStringLiteral("4.0.14.141"),
         {
             [] {
                 for (QString sql : MonthTotals::Schema()) {
                     sql.replace(QRegularExpression(QStringLiteral("^CREATE (TABLE|TRIGGER) ")),
                                 QStringLiteral("CREATE \\1 IF NOT EXISTS "));
                     ExecQuery(sql);
                 }
             },
             [] { MonthTotals::Rebuild(); },
         }},
    };
    return steps;
}

// The key is synchronised after this step, before the next one.
const QString KeyStepVersion = QStringLiteral("4.0.12.0");

QString StoredVersion()
{
    const QString version = QueryStringDef(QStringLiteral("select dbversion from [ver]"), NoVersion);
    // A row without a level is as good as no row.
    return version.trimmed().isEmpty() ? NoVersion : version;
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

// Runs the step and records its level, all or nothing. Returns the database's error when it failed.
std::optional<QString> RunStep(const TUpgradeStep &step)
{
    const int count = static_cast<int>(step.statements.size());
    const auto dialog = std::make_unique<TModallessDlg>();
    dialog->EnableProgressBar();
    dialog->Show(UpgradeCaption, QStringLiteral("    데이터베이스를 업데이트하고 있습니다.    "));
    dialog->SetMax(count);
    try {
        TTransaction transaction;
        WriteVerValue(QStringLiteral("dbversion"), step.version);
        for (int i = 0; i < count; ++i) {
            dialog->SetStatus(QStringLiteral("%1/%2 항목 남음").arg(i + 1).arg(count));
            step.statements[i]();
            dialog->StepIt();
        }
        transaction.Commit();
    } catch (const EDatabaseError &e) {
        return e.Message();
    }
    return std::nullopt;
}

void ReportFailedStep(const QString &version, const QString &error)
{
    TDialogs::MessageBox(QStringLiteral("데이터베이스를 %1 버전으로 업데이트하지 못했습니다.\n\n%2\n\n"
                                        "이 단계의 변경은 모두 취소되었고 이후 단계는 진행하지 않았습니다. "
                                        "다음에 데이터베이스를 열 때 다시 시도합니다.")
                             .arg(version, error),
                         UpgradeCaption, TDialogs::Critical);
}

void StoreDatabaseKey(const QString &key)
{
    TTransaction transaction;
    WriteVerValue(QStringLiteral("dbkey"), key);
    transaction.Commit();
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
    QString key = QueryStringDef(QStringLiteral("select dbkey from [ver]"), QString());
    if (key.isEmpty()) {
        key = NewDatabaseKey();
        try {
            StoreDatabaseKey(key);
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

bool UpgradeSchema(const QString &folder)
{
    const QString version = StoredVersion();
    const std::vector<TUpgradeStep> &steps = UpgradeSteps();
    // Every step is decided before any runs: a level that cannot be compared changes nothing.
    std::vector<bool> due;
    for (const TUpgradeStep &step : steps)
        due.push_back(IsVersionLess(version, step.version));
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (due[i]) {
            // Shown after the progress window has gone, so that nothing hides it.
            if (const auto error = RunStep(steps[i])) {
                ReportFailedStep(steps[i].version, *error);
                return false;
            }
        }
        if (steps[i].version == KeyStepVersion && SyncDatabaseKey(folder).isEmpty())
            return false;
    }
    return true;
}
