/*
 * Checks the schema upgrade of a company's books, an SQLite file, from every older level up to
 * CurrentLevel, and what the user sees and is told along the way. Each test starts from a fresh
 * company made from the template at CurrentLevel. SetLevel takes it back to an older level by
 * dropping what later steps added and remaking the kept totals in the shape that level had. The
 * test then runs UpgradeSchema or Connect and compares the level, schema, rows, stored key,
 * shortcuts, progress windows and messages. Application-wide event filters record the progress
 * windows and their bars, and a hook sees each upgrade moment. The kill tests start this same
 * binary as a child, steered by environment variables that main reads before any test runs.
 */
#include "DamagedFile.h"
#include "Fixtures.h"
#include "LockHolder.h"
#include "MountNamespace.h"
#include "PaintsDue.h"
#include "RefusedPageCount.h"
#include "TestSupport.h"
#include "base/Preference.h"
#include "data/Dbacc.h"
#include "data/RawStatement.h"
#include "services/Common.h"
#include "services/CompanyDatabase.h"
#include "services/KeptTables.h"
#include "services/SchemaUpgrade.h"
#include "services/WriteTransaction.h"
#include "windows/ProgressDlgA.h"

#include <QLabel>
#include <QMap>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <algorithm>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using Fixture::Rows;

namespace {

// The level every upgrade must end at. Tests compare Version() with it and look for it in
// messages. SetLevel treats only levels below it as older, so a fresh template company must
// already stand at it, as currentLevelRunsNoStep checks.
const QString CurrentLevel = QStringLiteral("4.0.14.147");
// Expected caption and message of every upgrade window, compared exactly. The message's leading
// and trailing spaces are part of what must match.
const QString UpgradeCaption = QStringLiteral("데이터베이스 업데이트");
const QString UpgradeMessage = QStringLiteral("    데이터베이스를 업데이트하고 있습니다.    ");

// The template already holds what the steps add; these take it back to older levels.
const QStringList AddedAfter_4_0_14_135 = {QStringLiteral("drop index if exists ix_inventorytrack_receipts")};
const QStringList AddedAfter_4_0_11_0 =
    AddedAfter_4_0_14_135 + QStringList{
                                QStringLiteral("alter table chmod drop column F4107"),
                                QStringLiteral("alter table chmod drop column F20202"),
                                QStringLiteral("alter table chmod drop column F970101"),
                                QStringLiteral("alter table chmod drop column F970102"),
                                QStringLiteral("alter table chmod drop column F970103"),
                                QStringLiteral("alter table chmod drop column F20203"),
                            };
const QStringList AddedByTheFirstSteps = {
    QStringLiteral("drop index inouttype"),
    QStringLiteral("drop index ix_inventorytrack_valuestate"),
    QStringLiteral("drop index ix_inventorytrack_costing"),
    QStringLiteral("alter table inventorytrack drop column inouttype"),
    QStringLiteral("alter table inventorytrack drop column stockvaluestate"),
    QStringLiteral("drop table prctable"),
    QStringLiteral("alter table busipart drop column barcode"),
    QStringLiteral("alter table item drop column barcode"),
};

// Runs one statement on the program's connection. On failure it logs the statement with its error
// text and returns false, so a test's QVERIFY shows which statement failed.
bool Exec(const QString &sql)
{
    QSqlQuery query(DbConnection());
    if (query.exec(sql))
        return true;
    qWarning("%s: %s", qPrintable(sql), qPrintable(SqlErrorText(query.lastError())));
    return false;
}

bool ExecAll(const QStringList &statements)
{
    // std::all_of stops at the first false, so no statement after a failing one runs, and SetLevel
    // does not go on to write the level. An empty list gives true.
    return std::all_of(statements.cbegin(), statements.cend(), Exec);
}

// A statement of the kept totals as levels up to 4.0.14.146 had it: each amount's count taken as the
// rounded product of the amount and 10000.
QString WithRoundedProducts(const QString &sql)
{
    // Matches the count of an amount as today's kept statements write it: the rounded product
    // below the bound, and above it the whole part times 10000 plus the rounded fraction. Capture
    // 1 is the coalesce(...) amount, which may not contain parentheses itself. The back references
    // require that same amount in all four places. The bound 225179981368 is 2^51/10000 cut to a
    // whole number.
    static const QRegularExpression count(QStringLiteral(
        "iif\\(abs\\((coalesce\\([^()]*\\))\\) < 225179981368, (cast\\(round\\(\\1 \\* 10000\\) as "
        "integer\\)), cast\\(\\1 as integer\\) \\* 10000 \\+ cast\\(round\\(\\(\\1 - cast\\(\\1 as "
        "integer\\)\\) \\* 10000\\) as integer\\)\\)"));
    // Keeps only capture 2. For example, "iif(abs(coalesce(new.a, 0)) < 225179981368,
    // cast(round(coalesce(new.a, 0) * 10000) as integer), …)" becomes "cast(round(coalesce(new.a,
    // 0) * 10000) as integer)". Text without the pattern comes back unchanged. The argument is
    // copied first because replace works in place.
    return QString(sql).replace(count, QStringLiteral("\\2"));
}

// The kept totals' statements of the objects whose names match, as levels up to 4.0.14.146 had them.
QStringList KeptStatements(const QString &names)
{
    // names is a regex alternation such as "stockrun|stockblock". The \b stops "stockrun" from
    // also matching "stockrundirty" unless that name is listed too. Matching is case-sensitive and
    // needs a single word after CREATE, so lowercase statements and "CREATE UNIQUE INDEX" are
    // never picked.
    const QRegularExpression pattern(QStringLiteral("^CREATE \\w+ (%1)\\b").arg(names));
    QStringList statements;
    // Keeps the order KeptTables::Statements gives, turning each matching statement back to the
    // rounded-product count.
    for (const QString &sql : KeptTables::Statements()) {
        if (pattern.match(sql).hasMatch())
            statements << WithRoundedProducts(sql);
    }
    return statements;
}

// The triggers that added each receivable row's change to its partner's stored totals, levels 4.0.14.137
// to 4.0.14.145.
const QStringList PartnerTotalsTriggersTo145 = {
    QStringLiteral(
        "CREATE TRIGGER tr_receivepay_totals_insert AFTER INSERT ON receivepay\nBEGIN\n  UPDATE busipart SET "
        "totalcredit = round(coalesce(totalcredit, 0) + coalesce(new.receivablec - new.receivabled, 0), 4),\n"
        "                      totaldebt = round(coalesce(totaldebt, 0) + coalesce(new.debtd - new.debtc, "
        "0), 4)\n    WHERE pkid = new.busipartid;\nEND"),
    QStringLiteral(
        "CREATE TRIGGER tr_receivepay_totals_delete AFTER DELETE ON receivepay\nBEGIN\n  UPDATE busipart SET "
        "totalcredit = round(coalesce(totalcredit, 0) - coalesce(old.receivablec - old.receivabled, 0), 4),\n"
        "                      totaldebt = round(coalesce(totaldebt, 0) - coalesce(old.debtd - old.debtc, "
        "0), 4)\n    WHERE pkid = old.busipartid;\nEND"),
    QStringLiteral(
        "CREATE TRIGGER tr_receivepay_totals_update\n  AFTER UPDATE OF busipartid, receivablec, receivabled, "
        "debtc, debtd ON receivepay\nBEGIN\n  UPDATE busipart SET totalcredit = round(coalesce(totalcredit, "
        "0) - coalesce(old.receivablec - old.receivabled, 0), 4),\n                      totaldebt = "
        "round(coalesce(totaldebt, 0) - coalesce(old.debtd - old.debtc, 0), 4)\n    WHERE pkid = "
        "old.busipartid;\n  UPDATE busipart SET totalcredit = round(coalesce(totalcredit, 0) + "
        "coalesce(new.receivablec - new.receivabled, 0), 4),\n                      totaldebt = "
        "round(coalesce(totaldebt, 0) + coalesce(new.debtd - new.debtc, 0), 4)\n    WHERE pkid = "
        "new.busipartid;\nEND"),
};

// The triggers of level 4.0.14.146 that wrote a partner's stored totals from its kept ones, the whole count
// of 1/10000 turned into a double before it was divided.
const QStringList PartnerTotalTriggersAt146 = {
    QStringLiteral(
        "CREATE TRIGGER tr_partnertotal_insert AFTER INSERT ON partnertotal\nBEGIN\n  UPDATE busipart "
        "SET totalcredit = new.credit / 10000.0, totaldebt = new.debt / 10000.0 WHERE pkid = "
        "new.busipartid;\nEND"),
    QStringLiteral(
        "CREATE TRIGGER tr_partnertotal_update AFTER UPDATE ON partnertotal\nBEGIN\n  UPDATE busipart "
        "SET totalcredit = new.credit / 10000.0, totaldebt = new.debt / 10000.0 WHERE pkid = "
        "new.busipartid;\nEND"),
};

// The month totals of levels 4.0.14.141 and 4.0.14.142 (those of the receivable rows had no partners then;
// the upgrade makes them again, so they are left out).
const QString MonthTotalsAt141 = QStringLiteral(
    "receivepaymonth|receivepay2month|paymentmonth|inoutmonth|stockmonth|salemonth|tr_(?!receivepay_)\\w+_"
    "month_\\w+");

// The kept totals as this program's levels after 4.0.14.135 left them (before they were made from their
// script at the end of every upgrade), frozen here.
QStringList KeptTotalsAt(const QString &level)
{
    if (level == QLatin1String("4.0.14.146")) {
        QStringList shape{QStringLiteral("CREATE INDEX ix_inventorytrack_receipts ON inventorytrack (itemid, "
                                         "skey) WHERE inouttype = 1")};
        for (const QString &sql : KeptTables::Statements()) {
            if (!sql.startsWith(QLatin1String("CREATE TRIGGER tr_partnertotal_")))
                shape << WithRoundedProducts(sql);
        }
        return shape + PartnerTotalTriggersAt146;
    }
    if (level == QLatin1String("4.0.14.144") || level == QLatin1String("4.0.14.145")) {
        // Today's, with the partners' stored totals kept by triggers on their rows; at 4.0.14.144 without
        // their totals over every month.
        const bool at144 = level == QLatin1String("4.0.14.144");
        static const QRegularExpression partnerTotal(QStringLiteral("\\n  INSERT INTO partnertotal [^;]*;"));
        QStringList shape{QStringLiteral("CREATE INDEX ix_inventorytrack_receipts ON inventorytrack (itemid, "
                                         "skey) WHERE inouttype = 1")};
        for (const QString &sql : KeptTables::Statements()) {
            // Skips today's partner-total triggers at both levels, and at 144 also the
            // partnertotal table. PartnerTotalsTriggersTo145, appended at the end, keeps
            // busipart's stored totals instead.
            if (sql.startsWith(QLatin1String("CREATE TRIGGER tr_partnertotal_")) ||
                (at144 && sql.startsWith(QLatin1String("CREATE TABLE partnertotal"))))
                continue;
            shape << WithRoundedProducts(at144 ? QString(sql).remove(partnerTotal) : sql);
        }
        return shape + PartnerTotalsTriggersTo145;
    }
    // At 142 the stock runs, blocks and dirty marks have their layer index but none of the extra
    // value columns of 140. They come with the receivable-row triggers, the receipts index and the
    // month totals of 141.
    if (level == QLatin1String("4.0.14.142")) {
        QStringList shape = KeptStatements(QStringLiteral(
            "stockrun|stockblock|stockrundirty|tr_inventorytrack_run_\\w+|ix_stockblock_layers"));
        shape += PartnerTotalsTriggersTo145;
        shape << QStringLiteral(
            "CREATE INDEX ix_inventorytrack_receipts ON inventorytrack (itemid, skey) WHERE "
            "inouttype = 1");
        return shape + KeptStatements(MonthTotalsAt141);
    }
    // At 136 and 137 the stock runs had an older shape: a stockrun table, its layer index and a
    // stockrunitem table of per-item dirty keys.
    if (level == QLatin1String("4.0.14.136") || level == QLatin1String("4.0.14.137")) {
        QStringList shape{
            QStringLiteral(
                "create table stockrun (itemid INTEGER NOT NULL, skey TEXT COLLATE NOCASE NOT NULL, "
                "pkid INTEGER NOT NULL, rcv INTEGER NOT NULL, val INTEGER NOT NULL, crcv INTEGER NOT "
                "NULL, ciss INTEGER NOT NULL, cnet INTEGER NOT NULL, cval INTEGER NOT NULL, cneg "
                "INTEGER NOT NULL, lastrkey TEXT COLLATE NOCASE, PRIMARY KEY (itemid, skey, pkid)) "
                "without rowid"),
            QStringLiteral("create index ix_stockrun_layers on stockrun (itemid, crcv) where rcv > 0"),
            QStringLiteral(
                "create table stockrunitem (itemid INTEGER PRIMARY KEY, dirtykey TEXT COLLATE NOCASE)"),
        };
        // One trigger per kind of change on inventorytrack. Each upserts stockrunitem row 0 with
        // an empty dirty key.
        for (const char *event : {"insert on inventorytrack", "delete on inventorytrack",
                                  "update of quantityin, quantityout, inouttype, stockvalue, invtype on "
                                  "inventorytrack"}) {
            // The first word of the event names the trigger; for example "update of quantityin, …"
            // gives tr_inventorytrack_run_update, with the whole text as its event.
            shape << QStringLiteral(
                         "create trigger tr_inventorytrack_run_%1 after %2 begin insert into "
                         "stockrunitem (itemid, dirtykey) values (0, '') on conflict (itemid) do update "
                         "set dirtykey = excluded.dirtykey; end")
                         .arg(QString::fromLatin1(event).section(QLatin1Char(' '), 0, 0),
                              QLatin1String(event));
        }
        // Of these two levels, only 137 already had the triggers that keep busipart's stored
        // totals.
        if (level == QLatin1String("4.0.14.137"))
            shape += PartnerTotalsTriggersTo145;
        return shape;
    }
    // Every other level is built up in order. 138 has runs, blocks, dirty marks, their triggers,
    // the receivable-row triggers and the receipts index. 139 adds the layer index, 140 the value
    // columns, and every later level not handled above adds the month totals of 141.
    QStringList shape =
        KeptStatements(QStringLiteral("stockrun|stockblock|stockrundirty|tr_inventorytrack_run_\\w+")) +
        PartnerTotalsTriggersTo145;
    shape << QStringLiteral("create index ix_inventorytrack_receipts on inventorytrack (itemid, skey) where "
                            "inouttype = 1");
    if (level == QLatin1String("4.0.14.138"))
        return shape;
    shape += KeptStatements(QStringLiteral("ix_stockblock_layers"));
    if (level == QLatin1String("4.0.14.139"))
        return shape;
    // The values in, out and of sales in the stock blocks and runs, which nothing read.
    for (const char *column : {"cvin", "cvout", "csale"})
        shape << QStringLiteral("alter table stockrun add %1 INTEGER NOT NULL DEFAULT 0")
                     .arg(QLatin1String(column));
    // The stock blocks' value columns, added the same way as the three on stockrun above. Each
    // gets a default of 0 because the table may already hold rows.
    for (const char *column : {"vin", "vout", "sale", "pvin", "pvout", "psale"})
        shape << QStringLiteral("alter table stockblock add %1 INTEGER NOT NULL DEFAULT 0")
                     .arg(QLatin1String(column));
    if (level == QLatin1String("4.0.14.140"))
        return shape;
    // Reached by 141, 143 and any level not matched earlier.
    return shape + KeptStatements(MonthTotalsAt141);
}

// Takes the file back to the level, the kept totals in the shape that level had (levels from 4.0.14.135 on;
// none before), then drops what the statements name.
bool SetLevel(const QString &level, const QStringList &drops = {})
{
    // Stays false when the level cannot be parsed, so only the drops and the level write happen.
    bool older = false;
    try {
        older = IsVersionLess(level, CurrentLevel);
    } catch (const EConvertError &) {
        // A level that cannot be read: the file as it is.
    }
    // For an older level, every trigger in the file is dropped, not only the kept ones, and then
    // each kept table. This lets the kept totals be made again in that level's shape.
    if (older) {
        QStringList kept;
        // All trigger names are read into the list before anything is dropped, so the query is
        // done with sqlite_master before it changes.
        const auto q = OpenDataSet(QStringLiteral("select name from sqlite_master where type = 'trigger'"));
        while (NextRow(*q))
            kept << QStringLiteral("drop trigger ") + q->value(0).toString();
        for (const QString &table : KeptTables::Tables())
            kept << QStringLiteral("drop table ") + table;
        kept << QStringLiteral("drop index if exists ix_inventorytrack_receipts");
        if (IsVersionLess(level, QStringLiteral("4.0.14.143"))) {
            kept << QStringLiteral("drop index ix_receivepay_busipartid")
                 << QStringLiteral("create index ix_receivepay_busipartid on receivepay (busipartid)")
                 << QStringLiteral("drop index ix_transactlog_busipartid")
                 << QStringLiteral("create index ix_transactlog_busipartid on transactlog (busipartid)")
                 << QStringLiteral("drop index ix_transactlog_partnertype");
        }
        if (!ExecAll(kept))
            return false;
        // Levels from 136 on get their kept totals back in that level's shape. 135 and older keep
        // none, which the upgrade then has to build from nothing.
        if (!IsVersionLess(level, QStringLiteral("4.0.14.136")) && !ExecAll(KeptTotalsAt(level)))
            return false;
    }
    // The drops run whether or not the level is older, and the level is written last. If a drop
    // deleted [ver]'s row, the update matches nothing and still succeeds; the "no level" rows of
    // the kill and failure tests rely on this.
    return ExecAll(drops) && Exec(QStringLiteral("update [ver] set dbversion='%1'").arg(level));
}

// Every table, index and trigger of the file, as SQLite keeps their statements.
QStringList SchemaObjects()
{
    // Each object becomes one string of type, name, table and SQL, in a fixed order. Two snapshots
    // therefore compare as lists, and any change to a statement's text shows up.
    return Rows(
        QStringLiteral("select type, name, tbl_name, sql from sqlite_master where name not like 'sqlite%' "
                       "order by type, name"));
}

// Every row of every table, table by table: the books as a reader sees them.
QStringList AllRows()
{
    QStringList all;
    // Each table's name in brackets heads its rows, so a row that moved to another table would
    // show. The select has no order by, so two snapshots agree only when SQLite returns the rows
    // in the same order.
    for (const QString &table : Rows(QStringLiteral("select name from sqlite_master where type = 'table' and "
                                                    "name not like 'sqlite%' order by name")))
        all << QStringLiteral("[%1]").arg(table) << Rows(QStringLiteral("select * from [%1]").arg(table));
    return all;
}

QString Version()
{
    // "(none)" when there is no row to read. The killed-upgrade row for the oldest books expects
    // exactly that text.
    return QueryStringDef(QStringLiteral("select dbversion from [ver]"), QStringLiteral("(none)"));
}

QString StoredKey()
{
    return QueryStringDef(QStringLiteral("select dbkey from [ver]"), QStringLiteral("(none)"));
}

bool IsKey(const QString &key)
{
    // Exactly 32 lowercase hex digits. Uppercase, another length, or markers such as "stale" and
    // "other" never pass.
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-f]{32}$"));
    return pattern.match(key).hasMatch();
}

void SetShortcut(int index, const QString &path, const QString &key = QString())
{
    // Writes shortcut index's name, path and, when given, key under the company settings. init
    // deletes these values before each test.
    TPreference pref{QLatin1String(CompanyKeyPath)};
    pref.WriteString(CompanyValueName(index, "Name"), QStringLiteral("회사%1").arg(index));
    pref.WriteString(CompanyValueName(index, "Path"), path);
    // A null key leaves the Key value as it is; an empty but non-null one is written.
    if (!key.isNull())
        pref.WriteString(CompanyValueName(index, "Key"), key);
}

QString ShortcutKey(int index)
{
    return TPreference{QLatin1String(CompanyKeyPath)}.ReadString(CompanyValueName(index, "Key"));
}

bool AddVoucher(int pkid, int type, int partner, const QString &date)
{
    // Values are pasted into the SQL text, so the date must not contain a quote.
    return Exec(QStringLiteral("insert into transactlog (pkid, entered, transacttype, busipartid) "
                               "values (%1, '%2', %3, %4)")
                    .arg(pkid)
                    .arg(date)
                    .arg(type)
                    .arg(partner));
}

// One inventory line. Test rows fill it by position in braces, so the order of the fields must not
// change.
struct TLine
{
    int transactid;
    int itemno;
    int itemid;
    QString invtype;
    QString invtype2;
    QString pricetype;
    double quantityIn;
    double quantityOut;
    double unitprice;
    QString date;
};

// The key orders lines by date, voucher and line, as the costing writes it.
QString SKeyOf(const TLine &line)
{
    return line.date + QString::number(line.transactid + 1).rightJustified(12, QLatin1Char('0')) +
           QString::number(line.itemno).rightJustified(8, QLatin1Char('0'));
}

bool AddLine(const TLine &line)
{
    QSqlQuery query(DbConnection());
    // Positional binds, so Korean text and doubles need no quoting.
    query.prepare(
        QStringLiteral("insert into inventorytrack (transactdate, transactid, itemno, itemid, invtype, "
                       "invtype2, pricetype, quantityin, quantityout, unitprice, skey) "
                       "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // The values follow the column list above one for one. The key comes from SKeyOf, not from the
    // caller.
    for (const QVariant &value :
         {QVariant(line.date), QVariant(line.transactid), QVariant(line.itemno), QVariant(line.itemid),
          QVariant(line.invtype), QVariant(line.invtype2), QVariant(line.pricetype),
          QVariant(line.quantityIn), QVariant(line.quantityOut), QVariant(line.unitprice),
          QVariant(SKeyOf(line))})
        query.addBindValue(value);
    if (query.exec())
        return true;
    qWarning("%s", qPrintable(SqlErrorText(query.lastError())));
    return false;
}

QStringList StatusesOf(int count)
{
    QStringList statuses;
    // For example, StatusesOf(3) gives "1/3 …", "2/3 …" and "3/3 …", each with the same fixed
    // remaining-items text the upgrade window shows.
    for (int i = 1; i <= count; ++i)
        statuses << QStringLiteral("%1/%2 항목 남음").arg(i).arg(count);
    return statuses;
}

int OpenProgressWindows()
{
    // topLevelWidgets also lists hidden widgets, so zero means every progress window was
    // destroyed, not just hidden.
    const auto widgets = QApplication::topLevelWidgets();
    return static_cast<int>(std::count_if(widgets.cbegin(), widgets.cend(), [](QWidget *w) {
        return qobject_cast<TfrmProgressDlgA *>(w) != nullptr;
    }));
}

// Records every progress window shown while it lives: its texts and the status at each advance.
class TProgressSpy : public QObject
{
public:
    // What one showing of a progress window said, and how its bar moved.
    struct TShown
    {
        QString caption;
        QString message;
        bool modal = false;
        // Stays 0 until the bar first moves past 0.
        int maximum = 0;
        QStringList statuses; // each status the bar moved under, once
        QList<int> values;    // every position the bar took
    };

    // Installed on the application, so it sees the Show event of every widget for as long as the
    // spy lives. Tests keep it in the scope of one upgrade.
    TProgressSpy() { qApp->installEventFilter(this); }
    ~TProgressSpy() override { qApp->removeEventFilter(this); }

    // One entry per Show, in order. A window shown twice gives two entries.
    QList<TShown> Shown;
    // Called as each window shows, with what it says: another copy acting at that moment.
    std::function<void(const TShown &)> OnShow;

    // Status lists by window in show order; the tests compare them with lists of StatusesOf.
    QList<QStringList> Statuses() const
    {
        QList<QStringList> all;
        for (const TShown &shown : Shown)
            all << shown.statuses;
        return all;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *dialog = qobject_cast<TfrmProgressDlgA *>(watched);
        // Only Show events of progress windows are looked at. Returning false never blocks an
        // event from its widget.
        if (!dialog || event->type() != QEvent::Show)
            return false;
        // The children are found by object name. If one is missing, the message is empty or the
        // bar goes untracked, but the window is still counted.
        const auto *message = dialog->findChild<QLabel *>(QStringLiteral("Label1"));
        const auto *status = dialog->findChild<QLabel *>(QStringLiteral("Label2"));
        auto *bar = dialog->findChild<QProgressBar *>(QStringLiteral("ProgressBar1"));
        // An index is kept rather than a reference, because a later append can reallocate the
        // list. The slot looks up Shown[index] each time it runs.
        const auto index = Shown.size();
        Shown.append(
            {dialog->windowTitle(), message ? message->text() : QString(), dialog->isModal(), 0, {}, {}});
        // Runs inside the Show event, before the window is seen. This lets a test act at that
        // exact moment, such as letting go of a lock or writing the file.
        if (OnShow)
            OnShow(Shown.last());
        if (status && bar) {
            // Connected with the spy as context, so the connection ends when the spy is destroyed.
            // Values of 0 or below are ignored, so values holds only real advances. The maximum is
            // read at each change because it may be set after the window shows.
            connect(bar, &QProgressBar::valueChanged, this, [this, index, status, bar](int value) {
                if (value <= 0)
                    return;
                TShown &shown = Shown[index];
                shown.maximum = bar->maximum();
                shown.values << value;
                // A status is added only when it differs from the last one recorded. A status
                // under which the bar moved ten times is therefore one entry.
                if (shown.statuses.isEmpty() || shown.statuses.last() != status->text())
                    shown.statuses << status->text();
            });
        }
        return false;
    }
};

// The position of every progress window's bar each time it is drawn inside a statement.
class TDrawnBars : public QObject
{
public:
    // Lives for one upgrade, like TProgressSpy.
    TDrawnBars() { qApp->installEventFilter(this); }
    ~TDrawnBars() override { qApp->removeEventFilter(this); }

    // The positions drawn of the bar that went up to this maximum.
    QList<int> Inside(int maximum) const { return m_inside.value(maximum); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Records a paint only while TStatementTicks::Ticking() is true and the bar sits in a
        // progress window. Paints from the event loop between statements are not counted.
        auto *bar = qobject_cast<QProgressBar *>(watched);
        if (bar && event->type() == QEvent::Paint && TStatementTicks::Ticking() &&
            qobject_cast<TfrmProgressDlgA *>(bar->window()))
            m_inside[bar->maximum()] << bar->value();
        return false;
    }

private:
    // Bar maximum to every value it was drawn with, in drawing order.
    QMap<int, QList<int>> m_inside;
};

// This program started again to open the folder's books, killing itself at the stopAt-th moment of their
// upgrade: a child that only forked could not draw the upgrade's windows (the painter's threads stay
// behind).
const char KillFolderVariable[] = "QB_UPGRADE_KILL_FOLDER";
// main reads both; a non-empty folder variable makes the process a child that opens the books and
// does nothing else.
const char KillAtVariable[] = "QB_UPGRADE_KILL_AT";

// Returns the child's pid; the caller must waitpid for it.
pid_t StartUpgradeKilledAt(const QString &folder, int stopAt)
{
    // The path of this very test binary, so the child runs this main again.
    const QByteArray program = QCoreApplication::applicationFilePath().toLocal8Bit();
    // Set before fork so the child inherits them through execl, which passes the current
    // environment. They are unset right after in the parent so no later process it starts inherits
    // them.
    qputenv(KillFolderVariable, folder.toLocal8Bit());
    qputenv(KillAtVariable, QByteArray::number(stopAt));
    const pid_t child = ::fork();
    // The child only calls execl, or _exit(127) if that fails. _exit skips the destructors and
    // exit handlers it shares with the parent after fork.
    if (child == 0) {
        ::execl(program.constData(), program.constData(), static_cast<char *>(nullptr));
        ::_exit(127);
    }
    qunsetenv(KillFolderVariable);
    qunsetenv(KillAtVariable);
    return child;
}

// The child's side: 0 when the open ran to its end, 2 when it failed.
int OpenKilledAt(const QString &folder, int stopAt)
{
    ::alarm(HangGuardMs / 1000); // never left hanging
    // Records any dialog the open raises, so the child never stops on one.
    TScriptedResponder responder;
    int seen = 0;
    // Counts each moment the upgrade reports. At the stopAt-th, the process sends itself SIGKILL,
    // which ends it at once with no unwinding or rollback, the way a crash would.
    SetUpgradeStepHook([&seen, stopAt](const QString &) {
        if (++seen == stopAt)
            ::kill(::getpid(), SIGKILL);
    });
    // Connect runs the whole open, upgrade included. Returning 0 means stopAt lay past the last
    // moment.
    try {
        Connect(folder);
    } catch (...) {
        return 2;
    }
    return 0;
}

// Books of 4.0.14.143 with a purchase, whose stock totals' root page is damaged; the company open again.
bool DamageStockBlockAt_4_0_14_143(const TTestCompany &company)
{
    return AddLine({5, 1, 1, QStringLiteral("매입"), QStringLiteral("매입"), QString(), 4, 0, 100,
                    QStringLiteral("2024-01-10")}) &&
           Exec(QStringLiteral("update [ver] set dbversion='4.0.14.143'")) &&
           DamageRootPage(company.DatabaseFile(), QStringLiteral("stockblock"));
}

// The moments of the upgrade of a copy of the books, opened as the program opens them, and what the user
// was told; no moment when the copy could not be made.
struct TCopyUpgraded
{
    // Moments in the order the hook reported them. Their 1-based positions match OpenKilledAt's
    // count, so they serve as kill points.
    QStringList Moments;
    // The text of each dialog raised during the open.
    QStringList Told;
};

TCopyUpgraded UpgradeOfACopy(const QString &books)
{
    TCopyUpgraded upgraded;
    // The temporary folder and the copy in it are deleted when the function returns, after the
    // connection has been closed.
    QTemporaryDir copy;
    // The copy is named default.mdb, the file that Connect opens in a folder, as
    // upgradeOnAFullDiskSaysSo also shows. On failure, the empty result makes the callers' size
    // checks fail.
    if (!QFile::copy(books, QDir(copy.path()).filePath(QStringLiteral("default.mdb"))))
        return upgraded;
    TScriptedResponder responder;
    // The hook writes into upgraded by reference, so it is cleared right after Connect, before
    // upgraded goes out of scope.
    SetUpgradeStepHook([&upgraded](const QString &moment) { upgraded.Moments << moment; });
    Connect(copy.path());
    SetUpgradeStepHook({});
    // Closed before the temporary folder goes and before the test opens the real books again.
    CloseDbConnection();
    for (const TDialogRequest &asked : std::as_const(responder.Asked))
        upgraded.Told << asked.text;
    return upgraded;
}

} // namespace

// The test functions run in declaration order. Most of them make their own TTestCompany, and each
// helper above works on the program's single open connection.
class TestSchemaUpgrade : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test function. It deletes shortcuts 0 to 99 and empties the cached company
    // list, so no key left by one test can satisfy another, and LoadCompanyList sees only what the
    // current test wrote.
    void init()
    {
        TPreference pref{QLatin1String(CompanyKeyPath)};
        for (int i = 0; i <= 99; ++i) {
            for (const char *field : {"Key", "Name", "Path"})
                pref.DeleteValue(CompanyValueName(i, field));
        }
        CompanyList.clear();
        CompanyListLoaded = false;
    }

    // --- fields and keys ---

    void tableHasField_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("has");
        QTest::newRow("same case") << QStringLiteral("inventorytrack") << QStringLiteral("skey") << true;
        // Field and table names are found whatever their case.
        QTest::newRow("field in other case") << QStringLiteral("chmod") << QStringLiteral("f20203") << true;
        QTest::newRow("table in other case") << QStringLiteral("VER") << QStringLiteral("DbKey") << true;
        // Table and field names that are SQL keywords must still be found.
        QTest::newRow("keyword table") << QStringLiteral("option") << QStringLiteral("values") << true;
        QTest::newRow("missing field") << QStringLiteral("ver") << QStringLiteral("dbkeys") << false;
        QTest::newRow("field of another table")
            << QStringLiteral("item") << QStringLiteral("busipartid") << false;
        QTest::newRow("missing table") << QStringLiteral("nosuchtable") << QStringLiteral("pkid") << false;
    }
    void tableHasField()
    {
        QFETCH(QString, table);
        QFETCH(QString, field);
        QFETCH(bool, has);
        // A fresh template company for each row.
        TTestCompany company;
        QCOMPARE(TableHasField(table, field), has);
    }

    void newKeysAreRandomHex()
    {
        // Two calls must give two keys, each 32 lowercase hex digits.
        const QString a = NewDatabaseKey();
        const QString b = NewDatabaseKey();
        QVERIFY2(IsKey(a), qPrintable(a));
        QVERIFY2(IsKey(b), qPrintable(b));
        QVERIFY(a != b);
    }

    // --- the upgrade ---

    void missingLevelRunsEveryStep_data()
    {
        QTest::addColumn<QString>("removeLevel");
        QTest::newRow("no row") << QStringLiteral("delete from [ver]");
        QTest::newRow("no level column") << QStringLiteral("alter table [ver] drop column dbversion");
        QTest::newRow("no table") << QStringLiteral("drop table [ver]");
    }
    void missingLevelRunsEveryStep()
    {
        QFETCH(QString, removeLevel);
        TTestCompany company;
        const QString folder = company.Folder();
        // The folder in upper case is another path to the shortcuts, so shortcut 1 gets no key.
        const QString otherCase = folder.toUpper();
        QVERIFY(otherCase != folder);
        // The template has every column and index already, and a latest price that must not be doubled.
        QVERIFY(AddVoucher(1, 10, 7, QStringLiteral("2024-01-10")));
        // The sale line says 1000 while prctable already holds 999 for that item and partner.
        // After every step, one row at 999 shows that the price step neither added a row nor
        // overwrote this one.
        QVERIFY(AddLine({1, 1, 1, QStringLiteral("매출"), QStringLiteral("매출"), QStringLiteral("소매가"), 0,
                         2, 1000, QStringLiteral("2024-01-10")}));
        QVERIFY(Exec(
            QStringLiteral("insert into prctable (itemid, busipartid, pricetype, price, transactid, itemno) "
                           "values (1, 7, '소매가', 999, 1, 1)")));
        QVERIFY(Exec(removeLevel));
        // Shortcut 0 has no key, 1 is the same folder in other case, 2 is this folder with a stale
        // key, and 3 is another folder with its own key. After the upgrade, 0 and 2 carry the new
        // key and 1 and 3 keep what they had.
        SetShortcut(0, folder);
        SetShortcut(1, otherCase);
        SetShortcut(2, folder, QStringLiteral("stale"));
        SetShortcut(3, QStringLiteral("/elsewhere"), QStringLiteral("other"));
        LoadCompanyList();

        TScriptedResponder responder;
        TProgressSpy spy;
        QVERIFY(UpgradeSchema(folder));

        QCOMPARE(responder.Asked.size(), 0);
        QCOMPARE(Version(), CurrentLevel);
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from [ver]")), 1);
        // Thirteen windows, one per step run from the oldest level, each moving its bar under as
        // many statuses as its StatusesOf count. For example, the first step's bar moved under 11.
        QCOMPARE(
            spy.Statuses(),
            (QList<QStringList>{StatusesOf(11), StatusesOf(5), StatusesOf(1), StatusesOf(2), StatusesOf(2),
                                StatusesOf(1), StatusesOf(1), StatusesOf(3), StatusesOf(5), StatusesOf(1),
                                StatusesOf(1), StatusesOf(3), StatusesOf(3)}));
        for (const auto &shown : std::as_const(spy.Shown)) {
            QCOMPARE(shown.caption, UpgradeCaption);
            QCOMPARE(shown.message, UpgradeMessage);
            // Each status is worth TJobProgress::Steps positions, so a window with 3 statuses ends
            // at 3*Steps. The last value equal to the maximum shows the bar reached its end.
            QCOMPARE(shown.maximum, shown.statuses.size() * TJobProgress::Steps);
            QCOMPARE(shown.values.last(), shown.maximum);
            // The windows are not modal.
            QVERIFY(!shown.modal);
        }
        QCOMPARE(OpenProgressWindows(), 0);
        QCOMPARE(Rows(QStringLiteral("select itemid, busipartid, pricetype, price from prctable")),
                 QStringList{QStringLiteral("1|7|소매가|999")});

        const QString key = StoredKey();
        QVERIFY2(IsKey(key), qPrintable(key));
        QCOMPARE(ShortcutKey(0), key);
        QCOMPARE(ShortcutKey(1), QString());
        QCOMPARE(ShortcutKey(2), key);
        QCOMPARE(ShortcutKey(3), QStringLiteral("other"));
        // The in-memory company list is updated too: an entry carries the key exactly when its
        // path is this folder's.
        for (const TCompanyListItem &item : std::as_const(CompanyList))
            QCOMPARE(item.Key == key, item.Path == folder);
    }

    void fromLevel_4_0_11_0()
    {
        TTestCompany company;
        QVERIFY(SetLevel(QStringLiteral("4.0.11.0"), AddedAfter_4_0_11_0));
        // Work of the earlier steps that would show if they ran again.
        QVERIFY(Exec(QStringLiteral("update inoutaccount set name='바뀐 이름' where alias='SYS1001'")));
        QVERIFY(AddVoucher(30, 20, 9, QStringLiteral("2024-01-05")));
        QVERIFY(Exec(
            QStringLiteral("insert into prctable (itemid, busipartid, pricetype, price, transactid, itemno) "
                           "values (1, 9, '매입단가', 650, 30, 1)")));

        TScriptedResponder responder;
        TProgressSpy spy;
        QVERIFY(UpgradeSchema(company.Folder()));

        QCOMPARE(responder.Asked.size(), 0);
        // Nine windows, the steps after 4.0.11.0.
        QCOMPARE(spy.Statuses(), (QList<QStringList>{StatusesOf(2), StatusesOf(1), StatusesOf(1),
                                                     StatusesOf(3), StatusesOf(5), StatusesOf(1),
                                                     StatusesOf(1), StatusesOf(3), StatusesOf(3)}));
        QCOMPARE(Version(), CurrentLevel);
        QVERIFY(IsKey(StoredKey()));
        for (const char *field : {"F4107", "F20202", "F970101", "F970102", "F970103", "F20203"})
            QVERIFY2(TableHasField(QStringLiteral("chmod"), QLatin1String(field)), field);
        QCOMPARE(QueryString(QStringLiteral("select name from inoutaccount where alias='SYS1001'")),
                 QStringLiteral("바뀐 이름"));
        QCOMPARE(Rows(QStringLiteral("select price from prctable")), QStringList{QStringLiteral("650")});
    }

    void fromLevel_4_0_14_135KeepsRunningTotals()
    {
        TTestCompany company;
        // Each table's columns with type, key and not-null flag, then the names of the indexes and
        // triggers on it or on inventorytrack. Both sides of the comparison are built the same
        // way, so the repeated inventorytrack names do no harm.
        const auto schemaOf = [](const QString &table) {
            return Rows(QStringLiteral(
                            "select name, type, pk, \"notnull\" from pragma_table_info('%1') order by cid")
                            .arg(table)) +
                   Rows(QStringLiteral(
                            "select name from sqlite_master where tbl_name in ('%1', 'inventorytrack') "
                            "and type in ('index', 'trigger') order by name")
                            .arg(table));
        };
        // Taken from the template before SetLevel drops these tables.
        const QStringList template_ = schemaOf(QStringLiteral("stockrun")) +
                                      schemaOf(QStringLiteral("stockblock")) +
                                      schemaOf(QStringLiteral("stockrundirty"));
        QVERIFY(SetLevel(QStringLiteral("4.0.14.135"), AddedAfter_4_0_14_135));
        QVERIFY(AddLine({5, 1, 1, QStringLiteral("매입"), QStringLiteral("매입"), QString(), 4, 0, 100,
                         QStringLiteral("2024-01-10")}));
        QVERIFY(AddLine({6, 1, 1, QStringLiteral("매출"), QStringLiteral("매출"), QString(), 0, 3, 0,
                         QStringLiteral("2024-01-11")}));
        // Sets the direction and value of each line directly: 4 in at 100 is 400, 3 out is -300.
        // By oldLevelDerivesInOutType, inouttype 1 is a receipt and 3 an issue.
        QVERIFY(Exec(
            QStringLiteral("update inventorytrack set inouttype=case when quantityin>0 then 1 else 3 end, "
                           "stockvalue=case when quantityin>0 then 400 else -300 end")));

        TScriptedResponder responder;
        TProgressSpy spy;
        QVERIFY(UpgradeSchema(company.Folder()));
        QCOMPARE(spy.Statuses(), (QList<QStringList>{StatusesOf(3), StatusesOf(5), StatusesOf(1),
                                                     StatusesOf(1), StatusesOf(3), StatusesOf(3)}));
        QCOMPARE(Version(), CurrentLevel);
        QCOMPARE(schemaOf(QStringLiteral("stockrun")) + schemaOf(QStringLiteral("stockblock")) +
                     schemaOf(QStringLiteral("stockrundirty")),
                 template_);
        QCOMPARE(Rows(QStringLiteral(
                     "select skey, rcv, val, crcv, ciss, cnet, cval, cneg from stockrun order by skey")),
                 (QStringList{SKeyOf({5, 1, 1, {}, {}, {}, 4, 0, 100, QStringLiteral("2024-01-10")}) +
                                  QStringLiteral("|40000|4000000|40000|0|40000|4000000|0"),
                              SKeyOf({6, 1, 1, {}, {}, {}, 0, 3, 0, QStringLiteral("2024-01-11")}) +
                                  QStringLiteral("|0|-3000000|40000|30000|10000|1000000|0")}));
        // The values in, out and of sales, which the overall business summary reads, are built as well.
        QCOMPARE(Rows(QStringLiteral("select month, val, vin, vout, sale from stockmonth")),
                 QStringList{QStringLiteral("2024-01|1000000|4000000|-3000000|-3000000")});
        // The triggers mark a later change.
        QVERIFY(Exec(QStringLiteral("update inventorytrack set stockvalue=-310 where transactid=6")));
        // The change is marked dirty with item 1 and the changed line's key, rather than rebuilt
        // at once.
        QCOMPARE(Rows(QStringLiteral("select itemid, skey from stockrundirty")),
                 QStringList{QStringLiteral("1|") +
                             SKeyOf({6, 1, 1, {}, {}, {}, 0, 3, 0, QStringLiteral("2024-01-11")})});
    }

    // The rebuild of the kept totals, the last statement of the last step, moves the bar within its share:
    // part by part, item by item, and by the steps of its long statements.
    void theBarMovesThroughTheRebuild()
    {
        TTestCompany company;
        QVERIFY(SetLevel(QStringLiteral("4.0.14.135"), AddedAfter_4_0_14_135));
        // Four items with one purchase each, so the rebuild has several items to step through.
        for (int item = 1; item <= 4; ++item)
            QVERIFY(AddLine({item, 1, item, QStringLiteral("매입"), QStringLiteral("매입"), QString(), 4, 0,
                             100, QStringLiteral("2024-01-10")}));
        // 20000 receivable rows over twelve months (1 + i % 12) and 50 partners, enough that the
        // long statements report steps of their own.
        QVERIFY(Exec(
            QStringLiteral("with recursive n (i) as (select 1 union all select i + 1 from n where i < 20000) "
                           "insert into receivepay (transactid, transactdate, busipartid, receivablec) "
                           "select i, printf('2024-%02d-01', 1 + i % 12), i % 50, i from n")));

        TScriptedResponder responder;
        TProgressSpy spy;
        QVERIFY(UpgradeSchema(company.Folder()));
        QCOMPARE(spy.Statuses(), (QList<QStringList>{StatusesOf(3), StatusesOf(5), StatusesOf(1),
                                                     StatusesOf(1), StatusesOf(3), StatusesOf(3)}));
        // The last window is the last step's. Its third share, from 2*Steps to 3*Steps, is the
        // rebuild.
        const QList<int> &values = spy.Shown.last().values;
        const int from = 2 * TJobProgress::Steps;
        const int to = 3 * TJobProgress::Steps;
        // Only positions strictly inside the share count; the share's two ends are left out.
        const auto within =
            std::count_if(values.cbegin(), values.cend(), [&](int v) { return v > from && v < to; });
        // Ten parts give at most ten positions; the statements' steps give the rest.
        QVERIFY2(within > 12, qPrintable(QString::number(within)));
        // The bar never moves back.
        QVERIFY(std::is_sorted(values.cbegin(), values.cend()));
        QCOMPARE(values.last(), to);
        // One receivable month row for each of the twelve months the rows span.
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from receivepaymonth")), 12);
    }

    // The upgrade's window is drawn through the rebuild, inside its long statements where the event loop
    // does not run, and each time with its bar further on.
    void theWindowIsDrawnThroughTheRebuild()
    {
        TTestCompany company;
        QVERIFY(SetLevel(QStringLiteral("4.0.14.135"), AddedAfter_4_0_14_135));
        // 300000 rows, so the rebuild's statements run long enough to be drawn several times while
        // the event loop is not running.
        QVERIFY(Exec(QStringLiteral(
            "with recursive n (i) as (select 1 union all select i + 1 from n where i < 300000) "
            "insert into receivepay (transactid, transactdate, busipartid, receivablec) "
            "select i, printf('2024-%02d-01', 1 + i % 12), i % 50, i from n")));
        TScriptedResponder responder;
        TDrawnBars drawn;
        // The last step's window: its two statements of drops, then the rebuild.
        const int from = 2 * TJobProgress::Steps;
        const int to = 3 * TJobProgress::Steps;
        // Due whenever its bar has moved on within the rebuild from where it was last drawn.
        const TPaintsDue due(6, [&] {
            // Looks for a visible progress window whose bar belongs to the last step and stands
            // strictly inside the rebuild. It is due when that bar has never been drawn or was
            // last drawn at another value. With no such window, nothing is due.
            for (QWidget *window : QApplication::topLevelWidgets()) {
                const auto *bar = window->findChild<QProgressBar *>();
                if (!qobject_cast<TfrmProgressDlgA *>(window) || !window->isVisible() || !bar ||
                    bar->maximum() != to || bar->value() <= from || bar->value() >= to)
                    continue;
                const QList<int> inside = drawn.Inside(to);
                return inside.isEmpty() || inside.last() != bar->value();
            }
            return false;
        });
        QVERIFY(UpgradeSchema(company.Folder()));
        const QList<int> drawnValues = drawn.Inside(to);
        // The drawn positions never go back.
        QVERIFY(std::is_sorted(drawnValues.cbegin(), drawnValues.cend()));
        QList<int> within;
        std::copy_if(drawnValues.cbegin(), drawnValues.cend(), std::back_inserter(within),
                     [&](int v) { return v > from && v < to; });
        // Sorted, so std::unique removes every duplicate. At least three different positions must
        // have been drawn inside the rebuild.
        within.erase(std::unique(within.begin(), within.end()), within.end());
        QVERIFY2(within.size() >= 3, qPrintable(QString::number(within.size())));
    }

    void fromLevel_4_0_14_136KeepsPartnerTotals()
    {
        TTestCompany company;
        QVERIFY(SetLevel(QStringLiteral("4.0.14.136")));
        // Partner A's stored 123 is wrong on purpose. Seeing 1800.25 after the upgrade shows the
        // totals are written from the rows, not added to what was stored.
        QVERIFY(Exec(QStringLiteral("insert into busipart (pkid, alias, totalcredit, totaldebt) values "
                                    "(7, 'A', 123, 0), (8, 'B', 0, 0)")));
        QVERIFY(Exec(QStringLiteral(
            "insert into receivepay (transactid, transactdate, busipartid, receivablec, receivabled, debtd, "
            "debtc) values (-1, '2024-01-01', 7, 100.5, 0, 0, 0), (3, '2024-01-02', 7, 2000, 300.25, 0, 0), "
            "(4, '2024-01-03', 7, 0, 0, 50, 20), (5, '2024-01-03', 8, 10, 0, 0, 0)")));
        const auto totals = [] {
            return Rows(QStringLiteral("select pkid, totalcredit, totaldebt from busipart order by pkid"));
        };
        // Nothing at 136 updates busipart, so the inserts left the stored totals as they were.
        QCOMPARE(totals(), (QStringList{QStringLiteral("7|123|0"), QStringLiteral("8|0|0")}));

        TScriptedResponder responder;
        TProgressSpy spy;
        QVERIFY(UpgradeSchema(company.Folder()));
        QCOMPARE(Version(), CurrentLevel);
        // Partner 7's credit is 100.5 + (2000 - 300.25) = 1800.25 and its debt is 50 - 20 = 30.
        // The opening row (transactid -1) counts too. Partner 8's credit is 10.
        QCOMPARE(totals(), (QStringList{QStringLiteral("7|1800.25|30"), QStringLiteral("8|10|0")}));
        // From now on every write follows: a new row, a changed amount, a row moved to another partner, a
        // deleted row.
        QVERIFY(Exec(QStringLiteral("insert into receivepay (transactid, transactdate, busipartid, "
                                    "receivablec, receivabled, debtd, debtc) values (6, '2024-01-04', 8, "
                                    "0.0001, 0, 0, 0)")));
        QVERIFY(Exec(QStringLiteral("update receivepay set receivabled=300 where transactid=3")));
        QVERIFY(Exec(QStringLiteral("update receivepay set busipartid=8 where transactid=4")));
        QVERIFY(Exec(QStringLiteral("delete from receivepay where transactid=-1")));
        // Row 3 now gives 2000 - 300 = 1700, and row -1 is gone, so 7 has credit 1700. Row 4 moved
        // its debt of 30 to partner 8, whose credit is 10 + 0.0001.
        QCOMPARE(totals(), (QStringList{QStringLiteral("7|1700|0"), QStringLiteral("8|10.0001|30")}));
        // The stored totals equal a fresh sum over receivepay, rounded to four places, for every
        // partner.
        QCOMPARE(totals(),
                 Rows(QStringLiteral("select b.pkid, round(coalesce(sum(r.receivablec-r.receivabled),0),4), "
                                     "round(coalesce(sum(r.debtd-r.debtc),0),4) from busipart b left join "
                                     "receivepay r on r.busipartid=b.pkid group by b.pkid order by b.pkid")));
    }

    // The month totals are made as the template has them and built from the rows there; a file that has
    // them already (made from a newer template) keeps them and has them built again.
    void fromLevel_4_0_14_140BuildsMonthTotals_data()
    {
        QTest::addColumn<bool>("made");
        QTest::newRow("without them (4.0.14.140)") << false;
        QTest::newRow("with them (4.0.14.141)") << true;
    }
    void fromLevel_4_0_14_140BuildsMonthTotals()
    {
        QFETCH(bool, made);
        TTestCompany company;
        const QString objects = QStringLiteral("select type, name, sql from sqlite_master where name like "
                                               "'%month%' order by name");
        // The template's month objects, taken before SetLevel changes them.
        const QStringList template_ = Rows(objects);
        // Nine tables, the indexes of the partners', the pairs', the employees' and the cash and bank rows'
        // months, 22 triggers.
        QCOMPARE(template_.size(), 9 + 4 + 22);
        QVERIFY(SetLevel(made ? QStringLiteral("4.0.14.141") : QStringLiteral("4.0.14.140")));
        // Receivable rows in January and February, with no partner.
        QVERIFY(
            Exec(QStringLiteral("insert into receivepay (transactdate, receivablec, debtd) values "
                                "('2024-01-31', 100.5, 0), ('2024-02-01', 20, 7), ('2024-02-28', 0.25, 0)")));
        // Sale 5 takes its month, March, from voucher 5's entered date.
        QVERIFY(Exec(QStringLiteral("insert into transactlog (pkid, entered) values (5, '2024-03-02')")));
        QVERIFY(Exec(QStringLiteral("insert into sale (transactid, totalprice, tax) values (5, 1100, 100)")));
        // The third line has no key and null quantities, so its value 7 lands in the stock month
        // with no month.
        QVERIFY(Exec(QStringLiteral(
            "insert into inventorytrack (skey, invtype, quantityin, quantityout, stockvalue) values "
            "('2024-03-0500000000050000000001', '매입', 2, 0, 200), ('2024-03-0600000000060000000001', "
            "'매출', "
            "0, 1, -100), (null, '조정', null, null, 7)")));
        // With the month totals present, salemonth is emptied. Its March row after the upgrade
        // shows the totals were built again, not just kept.
        if (made)
            QVERIFY(Exec(QStringLiteral("delete from salemonth")));

        TScriptedResponder responder;
        TProgressSpy spy;
        QVERIFY(UpgradeSchema(company.Folder()));
        QCOMPARE(spy.Statuses(), (QList<QStringList>{StatusesOf(3), StatusesOf(5), StatusesOf(1),
                                                     StatusesOf(1), StatusesOf(3), StatusesOf(3)}));
        QCOMPARE(Version(), CurrentLevel);
        QCOMPARE(Rows(objects), template_);
        // January rc is 100.5 counted in 1/10000, so 1005000. February rc is 20 + 0.25, so 202500,
        // and dd is 7, so 70000.
        QCOMPARE(Rows(QStringLiteral("select month, rc, rd, dc, dd from receivepaymonth")),
                 (QStringList{QStringLiteral("2024-01|1005000|0|0|0"),
                              QStringLiteral("2024-02|202500|0|0|70000")}));
        QCOMPARE(Rows(QStringLiteral("select month, total, tax from salemonth")),
                 QStringList{QStringLiteral("2024-03|11000000|1000000")});
        // The month-less row holds 7, so 70000. March holds 200 - 100 = 100, so 1000000, with
        // 2000000 in and -1000000 both out and of sales.
        QCOMPARE(Rows(QStringLiteral("select month, val, vin, vout, sale from stockmonth")),
                 (QStringList{QStringLiteral("|70000|0|0|0"),
                              QStringLiteral("2024-03|1000000|2000000|-1000000|-1000000")}));
        // From now on every write follows.
        QVERIFY(Exec(QStringLiteral("update transactlog set entered = '2024-02-29' where pkid = 5")));
        // The January receivable row goes, while voucher 5 has just moved from March to February.
        QVERIFY(Exec(QStringLiteral("delete from receivepay where transactdate = '2024-01-31'")));
        // The sale follows its voucher to February. March's row, now zero, is filtered out.
        QCOMPARE(Rows(QStringLiteral("select month, total from salemonth where total <> 0")),
                 QStringList{QStringLiteral("2024-02|11000000")});
        // January's row stays at 0 rather than being removed.
        QCOMPARE(Rows(QStringLiteral("select month, rc from receivepaymonth")),
                 (QStringList{QStringLiteral("2024-01|0"), QStringLiteral("2024-02|202500")}));
    }

    // From 4.0.14.135 and from every later level, whatever shape the kept totals had there, the upgrade
    // reaches a file whose tables, indexes and triggers are the template's, its kept totals those the rows
    // give.
    void everyLevelReachesTheTemplate_data()
    {
        QTest::addColumn<QString>("level");
        for (const int level : {135, 136, 137, 138, 139, 140, 141, 142, 144, 145, 146})
            QTest::newRow(qPrintable(QStringLiteral("4.0.14.%1").arg(level)))
                << QStringLiteral("4.0.14.%1").arg(level);
    }
    void everyLevelReachesTheTemplate()
    {
        QFETCH(QString, level);
        TTestCompany company;
        const QStringList template_ = SchemaObjects();
        QVERIFY(SetLevel(level));
        // SetLevel must really have changed the schema, or the comparison after the upgrade would
        // prove nothing.
        QVERIFY(SchemaObjects() != template_);
        // Stored totals of 5 and 5, which the upgrade has to replace.
        QVERIFY(Exec(QStringLiteral(
            "insert into busipart (pkid, alias, totalcredit, totaldebt) values (7, 'A', 5, 5)")));
        QVERIFY(Exec(QStringLiteral(
            "insert into receivepay (transactid, transactdate, busipartid, receivablec, receivabled, debtd, "
            "debtc) values (3, '2024-01-02', 7, 2000, 300.25, 0, 0), (4, '2024-02-03', 7, 0, 0, 50, 20)")));
        QVERIFY(Exec(QStringLiteral("insert into transactlog (pkid, entered) values (5, '2024-03-02')")));
        QVERIFY(Exec(QStringLiteral("insert into sale (transactid, totalprice, tax) values (5, 1100, 100)")));
        QVERIFY(AddLine({5, 1, 1, QStringLiteral("매입"), QStringLiteral("매입"), QString(), 4, 0, 100,
                         QStringLiteral("2024-01-10")}));
        QVERIFY(AddLine({6, 1, 1, QStringLiteral("매출"), QStringLiteral("매출"), QString(), 0, 3, 0,
                         QStringLiteral("2024-03-02")}));
        QVERIFY(
            Exec(QStringLiteral("update inventorytrack set inouttype=case when quantityin>0 then 1 else 3 "
                                "end, stockvalue=case when quantityin>0 then 400 else -300 end")));

        TScriptedResponder responder;
        QVERIFY(UpgradeSchema(company.Folder()));
        QCOMPARE(responder.Asked.size(), 0);
        QCOMPARE(Version(), CurrentLevel);
        QCOMPARE(SchemaObjects(), template_);
        const QStringList differences = KeptTables::Verify();
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QLatin1Char('\n'))));
        // Credit 2000 - 300.25 = 1699.75 and debt 50 - 20 = 30, which partnertotal holds in
        // 1/10000 as 16997500 and 300000.
        QCOMPARE(Rows(QStringLiteral("select totalcredit, totaldebt from busipart where pkid=7")),
                 QStringList{QStringLiteral("1699.75|30")});
        QCOMPARE(Rows(QStringLiteral("select busipartid, credit, debt from partnertotal")),
                 QStringList{QStringLiteral("7|16997500|300000")});
        // The purchase of 400 in January is 4000000 and the sale of -300 in March is -3000000;
        // February has no stock line.
        QCOMPARE(Rows(QStringLiteral("select month, val from stockmonth where val <> 0")),
                 (QStringList{QStringLiteral("2024-01|4000000"), QStringLiteral("2024-03|-3000000")}));
    }

    // An upgrade kept from the write lock past its wait (another copy saving) is a failed open: said in
    // Korean, the books exactly as they were, no key in the shortcuts; the next open upgrades them.
    void lockedUpgradeChangesNothing_data()
    {
        QTest::addColumn<QString>("level");
        QTest::newRow("4.0.14.135") << QStringLiteral("4.0.14.135");
        QTest::newRow("4.0.14.145") << QStringLiteral("4.0.14.145");
    }
    void lockedUpgradeChangesNothing()
    {
        QFETCH(QString, level);
        TTestCompany company;
        const QStringList template_ = SchemaObjects();
        QVERIFY(
            SetLevel(level, level == QLatin1String("4.0.14.135") ? AddedAfter_4_0_14_135 : QStringList()));
        // No key, so a key found after the failed open would be one this upgrade wrote.
        QVERIFY(Exec(QStringLiteral("update [ver] set dbkey=null")));
        QVERIFY(Exec(QStringLiteral("insert into busipart (pkid, alias) values (7, 'A')")));
        QVERIFY(
            Exec(QStringLiteral("insert into receivepay (transactid, transactdate, busipartid, receivablec, "
                                "receivabled) values (3, '2024-01-02', 7, 1500, 250)")));
        SetShortcut(0, company.Folder(), QStringLiteral("stale"));
        const QStringList schema = SchemaObjects();
        // The books are snapshotted, then the connection is closed so Connect opens the file
        // itself and the lock holder can take it.
        const QStringList rows = AllRows();
        CloseDbConnection();

        TScriptedResponder responder;
        TProgressSpy spy;
        {
            // TShortBusyWait and the lock holder both end at this block's close, before anything
            // is checked.
            const TShortBusyWait shortWait(200);
            const TLockHolder other(company.DatabaseFile());
            QVERIFY(other.Held);
            // The upgrade kept from the lock ends the open with an EDatabaseError.
            QVERIFY_THROWS_EXCEPTION(EDatabaseError, Connect(company.Folder()));
        }
        QVERIFY(!DbConnection().isOpen());
        // Exactly one critical message.
        QCOMPARE(responder.Asked.size(), 1);
        const TDialogRequest &told = responder.Asked.first();
        QCOMPARE(told.icon, TDialogs::Critical);
        for (const QString &said :
             {QStringLiteral("데이터를 읽는 중 오류가 발생하였습니다."), CurrentLevel,
              QStringLiteral("다른 컴퓨터에서 이 사업장의 자료를 저장하고 있어"),
              QStringLiteral("사업장 파일은 바뀌지 않았습니다."), QStringLiteral("잠시 후 다시 여십시오.")})
            QVERIFY2(told.text.contains(said), qPrintable(told.text));
        // Nothing in SQLite's own words, and nothing that says entered data went unsaved.
        for (const QString &unsaid : {QStringLiteral("locked"), QStringLiteral("busy"),
                                      QStringLiteral("입력한 내용"), QStringLiteral("저장하지 않았습니다")})
            QVERIFY2(!told.text.contains(unsaid, Qt::CaseInsensitive), qPrintable(told.text));
        // It waited under a window saying so.
        QVERIFY(std::any_of(spy.Shown.cbegin(), spy.Shown.cend(), [](const TProgressSpy::TShown &shown) {
            return shown.message.contains(QStringLiteral("기다리고 있습니다"));
        }));
        // The shortcut keeps its stale key.
        QCOMPARE(ShortcutKey(0), QStringLiteral("stale"));

        // Opened without Connect, so no upgrade runs: level, schema and every row are as they
        // were.
        OpenDbConnection(company.DatabaseFile());
        QCOMPARE(Version(), level);
        QCOMPARE(SchemaObjects(), schema);
        QCOMPARE(AllRows(), rows);
        CloseDbConnection();

        // Without the lock, the same open upgrades. Still one message means no new one was raised.
        Connect(company.Folder());
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(Version(), CurrentLevel);
        QCOMPARE(SchemaObjects(), template_);
        const QStringList differences = KeptTables::Verify();
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QLatin1Char('\n'))));
        QCOMPARE(ShortcutKey(0), StoredKey());
        QVERIFY(IsKey(StoredKey()));
        // A normal write after the upgrade. 1500 - 250 + 100 = 1350 reaches both the stored total
        // and the kept count divided by 10000.
        RunWriteTransaction([] {
            ExecQuery(QStringLiteral("insert into receivepay (transactid, transactdate, busipartid, "
                                     "receivablec, receivabled) values (6, '2024-01-05', 7, 100, 0)"));
        });
        QCOMPARE(
            QueryString(QStringLiteral(
                "select totalcredit || '|' || (select credit / 10000.0 from partnertotal where busipartid "
                "= 7) from busipart where pkid = 7")),
            QStringLiteral("1350.0|1350.0"));
    }

    // A lock let go within the wait: the upgrade runs once it holds the lock, and the window that said it
    // waited is gone while the steps run.
    void upgradeRunsOnceTheLockIsLetGo()
    {
        TTestCompany company;
        QVERIFY(SetLevel(QStringLiteral("4.0.14.135"), AddedAfter_4_0_14_135));
        CloseDbConnection();
        // True while a visible progress window shows the waiting message.
        const auto waitingShown = [] {
            const auto widgets = QApplication::topLevelWidgets();
            return std::any_of(widgets.cbegin(), widgets.cend(), [](QWidget *w) {
                const auto *message = w->findChild<QLabel *>(QStringLiteral("Label1"));
                return qobject_cast<TfrmProgressDlgA *>(w) && w->isVisible() && message &&
                       message->text().contains(QStringLiteral("기다리고 있습니다"));
            });
        };
        QStringList shownAt;
        // At each upgrade moment, notes whether the waiting window is still on screen. The list
        // must stay empty.
        SetUpgradeStepHook([&](const QString &moment) {
            if (waitingShown())
                shownAt << moment;
        });
        TScriptedResponder responder;
        TProgressSpy spy;
        {
            const TShortBusyWait shortWait(200);
            TLockHolder other(company.DatabaseFile());
            QVERIFY(other.Held);
            // Let go once the open has said that it waits.
            spy.OnShow = [&other](const TProgressSpy::TShown &shown) {
                // Letting go from OnShow means the lock is freed only once the open is already
                // waiting, so the upgrade takes it within its wait.
                if (shown.message.contains(QStringLiteral("기다리고 있습니다")))
                    other.Release();
            };
            // Clears OnShow even if Connect throws, because the spy outlives other, which the
            // lambda refers to.
            const auto forget = qScopeGuard([&spy] { spy.OnShow = nullptr; });
            Connect(company.Folder());
        }
        SetUpgradeStepHook({});
        QCOMPARE(Version(), CurrentLevel);
        QCOMPARE(responder.Asked.size(), 0);
        QVERIFY(std::any_of(spy.Shown.cbegin(), spy.Shown.cend(), [](const TProgressSpy::TShown &shown) {
            return shown.message.contains(QStringLiteral("기다리고 있습니다"));
        }));
        QVERIFY2(shownAt.isEmpty(), qPrintable(shownAt.join(QLatin1Char(','))));
    }

    // Between two steps, and within the rebuild, another copy cannot take the write lock: there is no
    // moment at which the books stand at a level between theirs and this program's.
    void noPauseBetweenSteps_data() { lockedUpgradeChangesNothing_data(); }
    // Uses the same two levels as lockedUpgradeChangesNothing.
    void noPauseBetweenSteps()
    {
        QFETCH(QString, level);
        TTestCompany company;
        QVERIFY(
            SetLevel(level, level == QLatin1String("4.0.14.135") ? AddedAfter_4_0_14_135 : QStringList()));
        QVERIFY(
            Exec(QStringLiteral("insert into receivepay (transactid, transactdate, busipartid, receivablec) "
                                "values (3, '2024-01-02', 7, 1500)")));
        QStringList moments;
        QStringList taken;
        // At every moment, the hook plays another copy: it tries to take the write lock and reads
        // the level through a connection of its own.
        SetUpgradeStepHook([&](const QString &moment) {
            moments << moment;
            // The holder is destroyed when the lambda returns, freeing the lock if it got it.
            const TLockHolder other(company.DatabaseFile());
            if (other.Held)
                taken << moment;
            // What another copy reads meanwhile: the level the books had. It waits as the program's readers
            // do, so that a moment the file is busy (another connection opening or closing it) is not
            // taken for a wrong level; a read that still fails is told apart from one that reads another.
            sqlite3 *reader = nullptr;
            // A raw sqlite3 handle opened fresh at each moment, so it shares nothing with the
            // program's connection.
            sqlite3_open(company.DatabaseFile().toUtf8().constData(), &reader);
            sqlite3_busy_timeout(reader, 5000);
            sqlite3_stmt *st = nullptr;
            sqlite3_prepare_v2(reader, "select dbversion from [ver]", -1, &st, nullptr);
            const int read = sqlite3_step(st);
            // A read that gives no row is recorded with its error. A row holding any level but the
            // starting one is recorded too.
            if (read != SQLITE_ROW)
                taken << moment + QStringLiteral(" (level not read: %1)")
                                      .arg(QString::fromUtf8(sqlite3_errstr(read)));
            else if (QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))) != level)
                taken << moment + QStringLiteral(" (level read: %1)")
                                      .arg(QString::fromUtf8(
                                          reinterpret_cast<const char *>(sqlite3_column_text(st, 0))));
            // The statement is finalized before the handle is closed, so the close can succeed.
            sqlite3_finalize(st);
            sqlite3_close(reader);
        });
        TScriptedResponder responder;
        const bool upgraded = UpgradeSchema(company.Folder());
        SetUpgradeStepHook({});
        QVERIFY(upgraded);
        // The hook must have seen the commit, the rebuild and more than four moments in all, or
        // the lock checks would prove little.
        QVERIFY(moments.contains(QStringLiteral("commit")));
        QVERIFY(moments.contains(QStringLiteral("rebuild")));
        QVERIFY2(moments.size() > 4, qPrintable(moments.join(QLatin1Char(','))));
        QVERIFY2(taken.isEmpty(), qPrintable(taken.join(QLatin1Char(','))));
        QCOMPARE(Version(), CurrentLevel);
        QCOMPARE(responder.Asked.size(), 0);
    }

    // The upgrade from 4.0.14.135, and from the oldest books (no level), killed at several of its moments,
    // each kill in a child of its own: the books stay exactly as they were, and the next open upgrades them.
    void killedUpgradeLeavesTheBooksAsTheyWere_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QStringList>("drops");
        QTest::addColumn<QString>("stored");
        QTest::newRow("4.0.14.135") << QStringLiteral("4.0.14.135") << AddedAfter_4_0_14_135
                                    << QStringLiteral("4.0.14.135");
        QTest::newRow("no level, the oldest")
            << QStringLiteral("0.0.0.0")
            << AddedAfter_4_0_11_0 + QStringList{QStringLiteral("delete from [ver]")}
            << QStringLiteral("(none)");
    }
    void killedUpgradeLeavesTheBooksAsTheyWere()
    {
        QFETCH(QString, level);
        QFETCH(QStringList, drops);
        QFETCH(QString, stored);
        TTestCompany company;
        QVERIFY(SetLevel(level, drops));
        // No key, so a kept key would show work that survived the kill.
        QVERIFY(Exec(QStringLiteral("update [ver] set dbkey=null")));
        QVERIFY(AddLine({5, 1, 1, QStringLiteral("매입"), QStringLiteral("매입"), QString(), 4, 0, 100,
                         QStringLiteral("2024-01-10")}));
        QVERIFY(
            Exec(QStringLiteral("insert into receivepay (transactid, transactdate, busipartid, receivablec) "
                                "values (3, '2024-01-02', 7, 1500.25)")));
        // Snapshot, then close, so the child is the only process writing the file.
        const QStringList schema = SchemaObjects();
        const QStringList rows = AllRows();
        CloseDbConnection();
        const QString books = company.DatabaseFile();
        const QString original = books + QStringLiteral(".original");
        // An untouched copy beside the books. Both the counting run and every kill start from it.
        QVERIFY(QFile::copy(books, original));

        // The moments, counted on a copy.
        const QStringList moments = UpgradeOfACopy(original).Moments;
        // Every statement's end, the first, a middle and the last report of the rebuild, and the commit.
        QList<int> killAt;
        // For example, moments "a,b,rebuild,rebuild,rebuild,rebuild,commit" give killAt {1,2,7}
        // and rebuild {3,4,5,6}. Then 3, rebuild[2] = 5 and 6 are added.
        QList<int> rebuild;
        // Positions are 1-based to match OpenKilledAt's counter. Rebuild reports repeat many
        // times, so only the first, middle and last of them become kill points.
        for (int i = 0; i < moments.size(); ++i)
            (moments[i] == QLatin1String("rebuild") ? rebuild : killAt) << i + 1;
        // Enough moments, or the kills would prove little.
        QVERIFY2(rebuild.size() >= 3 && killAt.size() > 10, qPrintable(moments.join(QLatin1Char(','))));
        killAt << rebuild.first() << rebuild[rebuild.size() / 2] << rebuild.last();

        for (const int stopAt : std::as_const(killAt)) {
            // The killed child's -wal and -shm files are removed along with the books. A leftover
            // log would otherwise be applied to the fresh copy.
            for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
                QFile::remove(books + suffix);
            QVERIFY(QFile::copy(original, books));
            const pid_t child = StartUpgradeKilledAt(company.Folder(), stopAt);
            int status = 0;
            ::waitpid(child, &status, 0);
            const QString at = moments[stopAt - 1];
            // The child must have died by SIGKILL. An exit code means the kill point was never
            // reached.
            QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL,
                     qPrintable(QStringLiteral("%1: status %2").arg(at).arg(status)));

            // Opened without Connect, so no upgrade: the level, schema and every row are exactly
            // as before the kill.
            OpenDbConnection(books);
            QCOMPARE(Version(), stored);
            QCOMPARE(SchemaObjects(), schema);
            QCOMPARE(AllRows(), rows);
            CloseDbConnection();

            TScriptedResponder responder;
            // A normal open then upgrades without a message, and the kept totals agree with the
            // rows.
            Connect(company.Folder());
            QCOMPARE(responder.Asked.size(), 0);
            QCOMPARE(Version(), CurrentLevel);
            const QStringList differences = KeptTables::Verify();
            QVERIFY2(differences.isEmpty(),
                     qPrintable(at + QLatin1Char('\n') + differences.join(QLatin1Char('\n'))));
            QVERIFY(IsKey(StoredKey()));
            CloseDbConnection();
        }
    }

    // A damaged kept table met by the upgrade is taken out and built again inside the upgrade's own
    // transaction: killed at its commit, the books are exactly as they were, the damage with them, not
    // repaired at the level they had; the next open repairs and upgrades them, the user told once.
    void killedUpgradeOfDamagedBooksLeavesThemAsTheyWere()
    {
        TTestCompany company;
        // The same damaged books as the two tests that follow.
        QVERIFY(DamageStockBlockAt_4_0_14_143(company));
        const QStringList schema = SchemaObjects();
        CloseDbConnection();
        const QString books = company.DatabaseFile();
        // The whole file as bytes, or empty when it cannot be read.
        const auto bytes = [](const QString &file) {
            QFile f(file);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QByteArray original = bytes(books);
        QVERIFY(!original.isEmpty());

        // The moments, counted on a copy: the last is the commit of the run that repairs.
        const TCopyUpgraded counted = UpgradeOfACopy(books);
        // On the copy, the repair is told once and the last moment is the commit.
        const QStringList &moments = counted.Moments;
        QCOMPARE(counted.Told.size(), 1);
        QVERIFY2(counted.Told.first().contains(QStringLiteral("다시 만들었습니다")),
                 qPrintable(counted.Told.first()));
        QCOMPARE(moments.last(), QStringLiteral("commit"));

        // Killed at the last moment, the commit. The main file must come out byte for byte as
        // before, damage included.
        const pid_t child = StartUpgradeKilledAt(company.Folder(), int(moments.size()));
        int status = 0;
        ::waitpid(child, &status, 0);
        QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL, qPrintable(QString::number(status)));
        QVERIFY(bytes(books) == original);
        OpenDbConnection(books);
        QCOMPARE(Version(), QStringLiteral("4.0.14.143"));
        QCOMPARE(SchemaObjects(), schema);
        CloseDbConnection();

        TScriptedResponder responder;
        Connect(company.Folder());
        // The next open repairs and upgrades, telling the repair once, and the file then passes
        // SQLite's integrity check.
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(Version(), CurrentLevel);
        const QStringList differences = KeptTables::Verify();
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QLatin1Char('\n'))));
        QCOMPARE(QueryString(QStringLiteral("pragma integrity_check")), QStringLiteral("ok"));
    }

    // Another copy upgrades (and so repairs) the books while this one looks for the damage its upgrade met:
    // this one runs nothing under the lock, and tells no repair of its own.
    void booksUpgradedElsewhereWhileTheDamageIsSought()
    {
        TTestCompany company;
        QVERIFY(DamageStockBlockAt_4_0_14_143(company));
        CloseDbConnection();
        const QString books = company.DatabaseFile();
        QStringList moments;
        // Any commit moment seen would mean this copy ran the upgrade itself.
        SetUpgradeStepHook([&moments](const QString &moment) { moments << moment; });
        TScriptedResponder responder;
        TProgressSpy spy;
        int upgradedElsewhere = 0;
        // Acts once, when the window that looks for the damage shows. upgradedElsewhere becomes 1
        // or -1, so it never runs twice.
        spy.OnShow = [&](const TProgressSpy::TShown &shown) {
            if (upgradedElsewhere > 0 || !shown.message.contains(QStringLiteral("손상된 집계 자료를 찾고")))
                return;
            // The other copy's upgrade, done: its level, the damaged table made again.
            sqlite3 *other = nullptr;
            // Another connection with a five-second busy wait. Through writable_schema it removes
            // stockblock and its indexes from the schema and writes the current level, as if
            // another copy had upgraded.
            sqlite3_open(books.toUtf8().constData(), &other);
            sqlite3_busy_timeout(other, 5000);
            const QByteArray done =
                QStringLiteral(
                    "pragma writable_schema = on; delete from sqlite_master where name = 'stockblock' "
                    "or (type = 'index' and tbl_name = 'stockblock'); pragma writable_schema = reset; "
                    "update [ver] set dbversion = '%1'")
                    .arg(CurrentLevel)
                    .toUtf8();
            upgradedElsewhere =
                sqlite3_exec(other, done.constData(), nullptr, nullptr, nullptr) == SQLITE_OK ? 1 : -1;
            sqlite3_close(other);
        };
        Connect(company.Folder());
        SetUpgradeStepHook({});
        QCOMPARE(upgradedElsewhere, 1);
        // No commit, so this copy ran nothing under the lock.
        QVERIFY2(!moments.contains(QStringLiteral("commit")), qPrintable(moments.join(QLatin1Char(','))));
        QCOMPARE(Version(), CurrentLevel);
        // No message about damaged totals from this copy.
        for (const TDialogRequest &asked : std::as_const(responder.Asked))
            QVERIFY2(!asked.text.contains(QStringLiteral("손상되어")), qPrintable(asked.text));
    }

    // The upgrade of damaged books, repair and all, has committed when the file can no longer be read for
    // the vacuum: the books are upgraded and the user is told the repair, nothing that says they were not
    // changed; the vacuum waits for the next open.
    void vacuumUnreadAfterTheUpgradeFailsNothing()
    {
        TTestCompany company;
        QVERIFY(DamageStockBlockAt_4_0_14_143(company));
        TScriptedResponder responder;
        bool upgraded = false;
        {
            // While refused lives, the vacuum's read fails. Refused above zero shows the read was
            // reached.
            const TRefusedPageCount refused;
            // An EDatabaseError ends the test with its message, not as an uncaught exception.
            try {
                upgraded = UpgradeSchema(company.Folder());
            } catch (const EDatabaseError &e) {
                QFAIL(qPrintable(e.Message()));
            }
            QVERIFY(refused.Refused > 0);
        }
        QVERIFY(upgraded);
        QCOMPARE(Version(), CurrentLevel);
        QCOMPARE(responder.Asked.size(), 1);
        QVERIFY2(responder.Asked.first().text.contains(QStringLiteral("다시 만들었습니다")),
                 qPrintable(responder.Asked.first().text));
        const QStringList differences = KeptTables::Verify();
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QLatin1Char('\n'))));
        // The pending-repair mark stays "1" after the commit, and FinishPendingRepair clears it.
        QCOMPARE(QueryString(QStringLiteral("select keptrepair from [ver]")), QStringLiteral("1"));
        KeptTables::FinishPendingRepair();
        QCOMPARE(QueryString(QStringLiteral("select keptrepair from [ver]")), QString());
        QCOMPARE(QueryString(QStringLiteral("pragma integrity_check")), QStringLiteral("ok"));
    }

    // An upgrade that runs out of disk says so in Korean, as a write and not as a read, and that the books
    // were not changed; they are not.
    void upgradeOnAFullDiskSaysSo()
    {
        // Comes before any file work, so the mount below is made inside the namespace.
        QB_IN_OWN_MOUNT_NAMESPACE();
        TTestCompany company;
        QVERIFY(SetLevel(QStringLiteral("4.0.14.135"), AddedAfter_4_0_14_135));
        // Enough rows that the kept totals the upgrade builds take more pages than the disk has left.
        QVERIFY(Exec(QStringLiteral(
            "with recursive n(i) as (select 1 union all select i + 1 from n where i < 4000) "
            "insert into receivepay (transactid, transactdate, busipartid, receivablec) "
            "select i, date('2020-01-01', '+' || (i % 1500) || ' days'), i % 300, i * 10 from n")));
        // Closed before the file is copied onto the small disk.
        CloseDbConnection();
        const QString full = QDir(company.Folder()).filePath(QStringLiteral("full"));
        QVERIFY(QDir().mkpath(full));
        const qint64 size = QFileInfo(company.DatabaseFile()).size();
        // A tmpfs sized to the file plus 96 KiB. For a 2 MiB file that is 2 MiB + 98304 bytes:
        // room for the copy, not for the kept totals the upgrade builds.
        const TTmpfs disk(full, QByteArrayLiteral("size=") + QByteArray::number(size + 96 * 1024));
        QVERIFY(disk.Mounted);
        const QString books = QDir(full).filePath(QStringLiteral("default.mdb"));
        QVERIFY(QFile::copy(company.DatabaseFile(), books));
        const auto bytes = [&books] {
            QFile f(books);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QByteArray before = bytes();

        TScriptedResponder responder;
        // Connect on the folder on the small disk must throw.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, Connect(full));
        QCOMPARE(responder.Asked.size(), 1);
        const QString told = responder.Asked.first().text;
        for (const QString &said :
             {QStringLiteral("디스크에 빈 공간이 없어"), QStringLiteral("사업장 파일은 바뀌지 않았습니다."),
              QStringLiteral("다시 여십시오")})
            QVERIFY2(told.contains(said), qPrintable(told));
        for (const QString &unsaid : {QStringLiteral("읽는 도중"), QStringLiteral("저장하지 않았습니다")})
            QVERIFY2(!told.contains(unsaid), qPrintable(told));
        // The unchanged-file sentence appears exactly once, not repeated by two layers of the
        // message.
        QVERIFY2(told.count(QStringLiteral("사업장 파일은 바뀌지 않았습니다.")) == 1, qPrintable(told));
        // The file's bytes are exactly as they were.
        QVERIFY(bytes() == before);
    }

    // The stored totals the triggers of 4.0.14.146 wrote past 900,719,925,474, 2/10000 off, are written
    // again from the kept totals, and from then on every row keeps them within 1/10000.
    void fromLevel_4_0_14_146WritesStoredTotalsAgain()
    {
        TTestCompany company;
        // The 146 triggers write busipart's totals as each row goes in.
        QVERIFY(SetLevel(QStringLiteral("4.0.14.146")));
        QVERIFY(Exec(QStringLiteral("insert into busipart (pkid, alias) values (7, 'A'), (8, 'B')")));
        // The two rows cancel out: the credit is 499999999999.9999 + 473516505130.2696 =
        // 973516505130.2695, and the debt is its negative.
        QVERIFY(Exec(QStringLiteral(
            "insert into receivepay (transactid, transactdate, busipartid, receivablec, receivabled, debtd, "
            "debtc) values (3, '2024-01-02', 7, 499999999999.9999, 0, 0, 473516505130.2696), (4, "
            "'2024-01-03', 7, 473516505130.2696, 0, 0, 499999999999.9999)")));
        // Read through Currency so four decimals print exactly, not as doubles.
        const auto stored = [] {
            QStringList totals;
            const auto q =
                OpenDataSet(QStringLiteral("select totalcredit, totaldebt from busipart order by pkid"));
            while (NextRow(*q))
                totals << Currency::fromVariant(q->value(0)).toString() + QLatin1Char('|') +
                              Currency::fromVariant(q->value(1)).toString();
            return totals;
        };
        // The 146 triggers stored .2697, 2/10000 off, and Verify reports both of partner 7's
        // totals.
        QCOMPARE(stored(), (QStringList{QStringLiteral("973516505130.2697|-973516505130.2697"),
                                        QStringLiteral("0|0")}));
        QCOMPARE(KeptTables::Verify().filter(QStringLiteral("busipart 7 total")).size(), 2);

        TScriptedResponder responder;
        QVERIFY(UpgradeSchema(company.Folder()));
        QCOMPARE(responder.Asked.size(), 0);
        QCOMPARE(Version(), CurrentLevel);
        // The kept count is 973516505130.2695 times 10000.
        QCOMPARE(Rows(QStringLiteral("select credit, debt from partnertotal where busipartid = 7")),
                 QStringList{QStringLiteral("9735165051302695|-9735165051302695")});
        QCOMPARE(stored(), (QStringList{QStringLiteral("973516505130.2695|-973516505130.2695"),
                                        QStringLiteral("0|0")}));
        QVERIFY(KeptTables::Verify().isEmpty());
        // With .9985, the credit becomes 499999999999.9985 + 473516505130.2696 =
        // 973516505130.2681, and the second row's debt changes the same way.
        QVERIFY(Exec(
            QStringLiteral("update receivepay set receivablec = 499999999999.9985 where transactid = 3")));
        QVERIFY(Exec(QStringLiteral("update receivepay set debtc = 499999999999.9985 where transactid = 4")));
        QCOMPARE(stored(), (QStringList{QStringLiteral("973516505130.2681|-973516505130.2681"),
                                        QStringLiteral("0|0")}));
        QVERIFY(KeptTables::Verify().isEmpty());
    }

    // Past 2^51/10000 the levels up to 4.0.14.146 counted an amount by rounding its product by 10000, which
    // can land on a half: the upgrade counts every kept total again from the rows, as Currency reads them,
    // and from then on every row written counts so.
    void fromLevel_4_0_14_146CountsEveryAmountAgain()
    {
        TTestCompany company;
        QVERIFY(SetLevel(QStringLiteral("4.0.14.146")));
        QVERIFY(Exec(QStringLiteral("insert into busipart (pkid, alias) values (7, 'A')")));
        // Amounts past 2^51/10000, where the rounded double product of the old count can differ
        // from Currency's.
        const QStringList amounts = {QStringLiteral("396143581926.5051"),
                                     QStringLiteral("-441668668782.8154"),
                                     QStringLiteral("345985470442.6243")};
        for (int i = 0; i < amounts.size(); ++i) {
            // %1 fills both the voucher and the month; for i = 0 that is voucher 1 and
            // '2024-01-02'. The credit and the debt are the same amount.
            QVERIFY(Exec(QStringLiteral("insert into receivepay (transactid, transactdate, busipartid, "
                                        "receivablec, debtd) values (%1, '2024-0%1-02', 7, %2, %2)")
                             .arg(i + 1)
                             .arg(amounts[i])));
            // The key is the date followed by i + 1 padded to 20 digits, for example '2024-01-02'
            // + '00000000000000000001'. The stock value is the amount.
            QVERIFY(Exec(QStringLiteral("insert into inventorytrack (itemid, skey, quantityin, stockvalue) "
                                        "values (1, '2024-0%1-02%2', 1, %3)")
                             .arg(i + 1)
                             .arg(i + 1, 20, 10, QLatin1Char('0'))
                             .arg(amounts[i])));
        }
        // Each amount's count and their sum as Currency reads the rows.
        qint64 sum = 0;
        // Expected per-month rows, built in voucher order, which is also month order.
        QStringList months;
        const auto q = OpenDataSet(QStringLiteral("select receivablec from receivepay order by transactid"));
        // Each row's count as Currency reads it, summed across all rows.
        for (int month = 1; NextRow(*q); ++month) {
            const qint64 count = Currency::fromVariant(q->value(0)).raw();
            sum += count;
            months << QStringLiteral("2024-0%1|%2").arg(month).arg(count);
        }
        const QString total = QStringLiteral("%1|%1").arg(sum);
        const QString kept = QStringLiteral("select credit, debt from partnertotal where busipartid = 7");
        // Before the upgrade, the old count disagrees with Currency's sum; otherwise the test
        // would prove nothing.
        QVERIFY(Rows(kept) != QStringList{total});

        TScriptedResponder responder;
        QVERIFY(UpgradeSchema(company.Folder()));
        QCOMPARE(responder.Asked.size(), 0);
        QCOMPARE(Version(), CurrentLevel);
        // After the upgrade, the partner total, the partner, receivable and stock months, and the
        // stock blocks all carry Currency's counts.
        QCOMPARE(Rows(kept), QStringList{total});
        QCOMPARE(
            Rows(QStringLiteral("select month, credit from partnermonth where busipartid = 7 order by 1")),
            months);
        QCOMPARE(Rows(QStringLiteral("select month, rc from receivepaymonth order by 1")), months);
        QCOMPARE(Rows(QStringLiteral("select month, val from stockmonth order by 1")), months);
        QCOMPARE(QueryString(QStringLiteral("select sum(val) from stockblock where itemid = 1")),
                 QString::number(sum));
        const auto stored = OpenDataSet(QStringLiteral("select totalcredit from busipart where pkid = 7"));
        QVERIFY(NextRow(*stored));
        QCOMPARE(Currency::fromVariant(stored->value(0)).raw(), sum);
        QVERIFY(KeptTables::Verify().isEmpty());
        // Zeroing the first row takes exactly its Currency count off the kept total.
        QVERIFY(
            Exec(QStringLiteral("update receivepay set receivablec = 0, debtd = 0 where transactid = 1")));
        const qint64 first = Currency::fromVariant(amounts[0]).raw();
        QCOMPARE(Rows(kept), QStringList{QStringLiteral("%1|%1").arg(sum - first)});
    }

    void openingKeyTakesItsDate_data()
    {
        QTest::addColumn<int>("transactid");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("skey");
        QTest::addColumn<QString>("expected");
        // The 20 characters after the date stay as they were.
        const QString tail = QStringLiteral("00000000000000000003");
        // An opening line's key takes the line's own date.
        QTest::newRow("opening dated otherwise")
            << -1 << QStringLiteral("2024-03-05") << QStringLiteral("2023-12-31") + tail
            << QStringLiteral("2024-03-05") + tail;
        QTest::newRow("opening dated alike")
            << -1 << QStringLiteral("2024-03-05") << QStringLiteral("2024-03-05") + tail
            << QStringLiteral("2024-03-05") + tail;
        // Even a prefix longer than a date is replaced, and the 20-character tail is kept.
        QTest::newRow("opening with a longer key")
            << -1 << QStringLiteral("2024-03-05") << QStringLiteral("2023-12-31-9") + tail
            << QStringLiteral("2024-03-05") + tail;
        // A voucher line's key is left alone.
        QTest::newRow("voucher line")
            << 31 << QStringLiteral("2024-03-05") << QStringLiteral("2023-12-31") + tail
            << QStringLiteral("2023-12-31") + tail;
    }
    void openingKeyTakesItsDate()
    {
        QFETCH(int, transactid);
        QFETCH(QString, date);
        QFETCH(QString, skey);
        QFETCH(QString, expected);
        TTestCompany company;
        QVERIFY(SetLevel(QStringLiteral("4.0.11.0")));
        QVERIFY(AddLine(
            {transactid, 3, 1, QStringLiteral("이월"), QStringLiteral("이월"), QString(), 4, 0, 100, date}));
        // Overwrites the key that AddLine wrote.
        QVERIFY(Exec(QStringLiteral("update inventorytrack set skey='%1'").arg(skey)));

        TScriptedResponder responder;
        QVERIFY(UpgradeSchema(company.Folder()));
        QCOMPARE(QueryString(QStringLiteral("select skey from inventorytrack")), expected);
    }

    void oldLevelDerivesInOutType_data()
    {
        QTest::addColumn<int>("transactid");
        QTest::addColumn<double>("quantityIn");
        QTest::addColumn<double>("quantityOut");
        QTest::addColumn<int>("inouttype");
        // A positive quantity in is 1 and a negative one 2; a positive quantity out is 3 and a
        // negative one 4; neither is 0. With both, the quantity in decides. Opening lines follow
        // the same rules.
        QTest::newRow("receipt") << 5 << 5.0 << 0.0 << 1;
        QTest::newRow("negative receipt") << 5 << -2.0 << 0.0 << 2;
        QTest::newRow("issue") << 5 << 0.0 << 3.0 << 3;
        QTest::newRow("negative issue") << 5 << 0.0 << -1.0 << 4;
        QTest::newRow("no quantity") << 5 << 0.0 << 0.0 << 0;
        QTest::newRow("both sides count as receipt") << 5 << 5.0 << 5.0 << 1;
        QTest::newRow("opening stock") << -1 << 7.0 << 0.0 << 1;
        QTest::newRow("negative opening stock") << -1 << -7.0 << 0.0 << 2;
    }
    void oldLevelDerivesInOutType()
    {
        QFETCH(int, transactid);
        QFETCH(double, quantityIn);
        QFETCH(double, quantityOut);
        QFETCH(int, inouttype);
        TTestCompany company;
        QVERIFY(SetLevel(QStringLiteral("0.0.0.0"), AddedAfter_4_0_11_0 + AddedByTheFirstSteps));
        QVERIFY(AddLine({transactid, 1, 1, QStringLiteral("매입"), QStringLiteral("매입"), QString(),
                         quantityIn, quantityOut, 100, QStringLiteral("2024-01-10")}));

        TScriptedResponder responder;
        TProgressSpy spy;
        QVERIFY(UpgradeSchema(company.Folder()));

        QCOMPARE(responder.Asked.size(), 0);
        // All thirteen windows of a full run.
        QCOMPARE(spy.Shown.size(), 13);
        QCOMPARE(Version(), CurrentLevel);
        // The value state is 0 in every case.
        QCOMPARE(Rows(QStringLiteral("select inouttype, stockvaluestate from inventorytrack")),
                 QStringList{QStringLiteral("%1|0").arg(inouttype)});
    }

    void oldLevelFillsLatestPrices()
    {
        TTestCompany company;
        QVERIFY(SetLevel(QStringLiteral("0.0.0.0"), AddedAfter_4_0_11_0 + AddedByTheFirstSteps));
        // Both the name and acct are changed, and both come back from the steps.
        QVERIFY(
            Exec(QStringLiteral("update inoutaccount set name='바뀐 이름', acct=0 where alias='SYS1001'")));
        const QString sale = QStringLiteral("매출");
        const QString purchase = QStringLiteral("매입");
        QVERIFY(AddVoucher(1, 10, 7, QStringLiteral("2024-01-10")));
        QVERIFY(AddVoucher(2, 10, 7, QStringLiteral("2024-02-10")));
        QVERIFY(AddVoucher(3, 10, 7, QStringLiteral("2024-03-10")));
        QVERIFY(AddVoucher(4, 10, 8, QStringLiteral("2024-01-15")));
        QVERIFY(AddVoucher(5, 20, 9, QStringLiteral("2024-01-05")));
        QVERIFY(AddVoucher(6, 20, 9, QStringLiteral("2024-02-05")));
        // Every line sits on voucher 1 to 6 except the opening one.
        const QList<TLine> lines = {
            {1, 1, 1, sale, sale, QStringLiteral("소매가"), 0, 1, 1000, QStringLiteral("2024-01-10")},
            {1, 2, 2, sale, sale, QStringLiteral("도매가"), 0, 1, 500, QStringLiteral("2024-01-10")},
            {2, 1, 1, sale, sale, QStringLiteral("도매가"), 0, 1, 1200, QStringLiteral("2024-02-10")},
            // A later return is no sale price.
            {3, 1, 1, sale, QStringLiteral("환입"), QStringLiteral("도매가"), 1, 0, 50,
             QStringLiteral("2024-03-10")},
            {4, 1, 1, sale, sale, QStringLiteral("소매가"), 0, 1, 1100, QStringLiteral("2024-01-15")},
            {5, 1, 1, purchase, purchase, QStringLiteral("매입단가"), 3, 0, 700,
             QStringLiteral("2024-01-05")},
            {6, 1, 1, purchase, purchase, QStringLiteral("매입단가"), 3, 0, 750,
             QStringLiteral("2024-02-05")},
            // Opening stock belongs to no voucher and gives no price.
            {-1, 1, 3, sale, sale, QStringLiteral("소매가"), 9, 0, 300, QStringLiteral("2024-12-31")},
        };
        for (const TLine &line : lines)
            QVERIFY(AddLine(line));

        TScriptedResponder responder;
        QVERIFY(UpgradeSchema(company.Folder()));

        QCOMPARE(responder.Asked.size(), 0);
        QCOMPARE(Rows(QStringLiteral(
                     "select itemid, busipartid, pricetype, price, transactid, itemno from prctable "
                     "order by itemid, busipartid")),
                 (QStringList{QStringLiteral("1|7|도매가|1200|2|1"), QStringLiteral("1|8|소매가|1100|4|1"),
                              QStringLiteral("1|9|매입단가|750|6|1"), QStringLiteral("2|7|도매가|500|1|2")}));
        // prctable's columns and types as the steps make them, skey included.
        QCOMPARE(Rows(QStringLiteral("select name, type from pragma_table_info('prctable')")),
                 (QStringList{QStringLiteral("itemid|INTEGER"), QStringLiteral("busipartid|INTEGER"),
                              QStringLiteral("pricetype|TEXT"), QStringLiteral("price|REAL"),
                              QStringLiteral("transactid|INTEGER"), QStringLiteral("itemno|INTEGER"),
                              QStringLiteral("skey|TEXT")}));
        // The three indexes are made again.
        QCOMPARE(Rows(QStringLiteral("select name from sqlite_master where type='index' and name in "
                                     "('inouttype', 'itemid', 'busipartid') order by name")),
                 (QStringList{QStringLiteral("busipartid"), QStringLiteral("inouttype"),
                              QStringLiteral("itemid")}));
        // Both barcode columns come back.
        QVERIFY(TableHasField(QStringLiteral("item"), QStringLiteral("barcode")));
        QVERIFY(TableHasField(QStringLiteral("busipart"), QStringLiteral("barcode")));
        QCOMPARE(Rows(QStringLiteral("select name, acct from inoutaccount where alias='SYS1001'")),
                 QStringList{QStringLiteral("카드사로부터 카드매출 결제|2")});
    }

    void failingUpgradeChangesNothing_data()
    {
        QTest::addColumn<QString>("startLevel");
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("recorded");
        QTest::addColumn<QString>("probe");
        QTest::addColumn<QString>("untouched");
        QTest::addColumn<int>("stepsShown");
        QTest::addColumn<int>("stepsAgain");

        QTest::newRow("first statement of a step kept back by a later one")
            << QStringLiteral("4.0.10.0")
            << QStringList{QStringLiteral("insert into transactlog (pkid, entered, transacttype, busipartid) "
                                          "values (30, '2024-01-05', 20, 9)"),
                           QStringLiteral(
                               "insert into inventorytrack (transactdate, transactid, itemno, itemid, "
                               "invtype, invtype2, pricetype, quantityin, unitprice, skey) values "
                               "('2024-01-05', 30, 1, 1, '매입', '매입', '매입단가', 3, 700, "
                               "'2024-01-05000000000031000000001')"),
                           QStringLiteral(
                               "insert into prctable (itemid, busipartid, pricetype, price, transactid, "
                               "itemno) values (1, 9, '매입단가', 650, 30, 1)")}
            << QStringLiteral("create trigger frozen before insert on prctable "
                              "begin select raise(abort, 'prices are frozen'); end")
            << QStringLiteral("prices are frozen") << QStringLiteral("4.0.10.0")
            << QStringLiteral("select group_concat(cast(price as integer)) from prctable")
            << QStringLiteral("650") << 1 << 10;
        // Row two: the first step re-adds F20203, then the next one's key update is aborted. The
        // probe shows the old key and no F20203, so the first step's column was undone too.
        QTest::newRow("step after the key")
            << QStringLiteral("4.0.11.0")
            << QStringList{QStringLiteral("alter table chmod drop column F20203"),
                           QStringLiteral(
                               "insert into inventorytrack (transactdate, transactid, skey) values "
                               "('2024-03-05', -1, '2023-12-3100000000000000000003')")}
            << QStringLiteral("create trigger locked before update of skey on inventorytrack "
                              "begin select raise(abort, 'opening keys are locked'); end")
            << QStringLiteral("opening keys are locked") << QStringLiteral("4.0.11.0")
            << QStringLiteral("select skey || ' ' || (select count(*) from pragma_table_info('chmod') "
                              "where name='F20203') from inventorytrack")
            << QStringLiteral("2023-12-3100000000000000000003 0") << 2 << 9;
        // Row three: no level row. Six windows show before the step that rewrites keys fails, and
        // the level still reads "(none)".
        QTest::newRow("no level row")
            << QStringLiteral("0.0.0.0")
            << QStringList{QStringLiteral("delete from [ver]"),
                           QStringLiteral(
                               "insert into inventorytrack (transactdate, transactid, skey) values "
                               "('2024-03-05', -1, '2023-12-3100000000000000000003')")}
            << QStringLiteral("create trigger locked before update of skey on inventorytrack "
                              "begin select raise(abort, 'opening keys are locked'); end")
            << QStringLiteral("opening keys are locked") << QStringLiteral("(none)")
            << QStringLiteral("select skey from inventorytrack")
            << QStringLiteral("2023-12-3100000000000000000003") << 6 << 13;
        // Row four: the first step itself fails deriving directions.
        QTest::newRow("level of the first step")
            << QStringLiteral("0.0.0.0")
            << QStringList{QStringLiteral("insert into inventorytrack (transactdate, transactid, quantityin, "
                                          "inouttype) values ('2024-01-05', 5, 3, 0)")}
            << QStringLiteral("create trigger fixed before update of inouttype on inventorytrack "
                              "begin select raise(abort, 'directions are fixed'); end")
            << QStringLiteral("directions are fixed") << QStringLiteral("0.0.0.0")
            << QStringLiteral("select inouttype from inventorytrack") << QStringLiteral("0") << 1 << 13;
    }
    void failingUpgradeChangesNothing()
    {
        QFETCH(QString, startLevel);
        QFETCH(QStringList, setup);
        QFETCH(QString, trigger);
        QFETCH(QString, error);
        QFETCH(QString, recorded);
        QFETCH(QString, probe);
        QFETCH(QString, untouched);
        QFETCH(int, stepsShown);
        QFETCH(int, stepsAgain);
        TTestCompany company;
        // setup runs as SetLevel's drops, after the reset, so it may hold inserts as well as
        // drops.
        QVERIFY(SetLevel(startLevel, setup));
        QVERIFY(Exec(QStringLiteral("update [ver] set dbkey=null")));
        // A trigger that aborts the chosen step with a known message.
        QVERIFY(Exec(trigger));
        SetShortcut(0, company.Folder(), QStringLiteral("stale"));
        const QStringList schema = SchemaObjects();
        const QStringList rows = AllRows();

        {
            TScriptedResponder responder;
            TProgressSpy spy;
            try {
                // Must throw EUpgradeFailed; its message holds the trigger's error, this program's
                // level and the unchanged-file sentence.
                static_cast<void>(UpgradeSchema(company.Folder()));
                QFAIL("the upgrade did not fail");
            } catch (const EUpgradeFailed &e) {
                for (const QString &said :
                     {error, CurrentLevel, QStringLiteral("사업장 파일은 바뀌지 않았습니다.")})
                    QVERIFY2(e.Message().contains(said), qPrintable(e.Message()));
            }
            // Nothing of any step, nor the key, was kept; the open says the rest.
            QCOMPARE(Version(), recorded);
            QCOMPARE(QueryString(probe), untouched);
            QCOMPARE(SchemaObjects(), schema);
            QCOMPARE(AllRows(), rows);
            QCOMPARE(ShortcutKey(0), QStringLiteral("stale"));
            QCOMPARE(spy.Shown.size(), stepsShown);
            QCOMPARE(OpenProgressWindows(), 0);
            QCOMPARE(responder.Asked.size(), 0);
        }

        // Every step runs at the next connect.
        const QString triggerName = trigger.section(QLatin1Char(' '), 2, 2);
        QVERIFY(Exec(QStringLiteral("drop trigger %1").arg(triggerName)));
        TScriptedResponder responder;
        TProgressSpy spy;
        QVERIFY(UpgradeSchema(company.Folder()));
        QCOMPARE(responder.Asked.size(), 0);
        // With the trigger gone, the expected number of steps runs, the probe changes, and the key
        // is stored and written to the shortcut.
        QCOMPARE(spy.Shown.size(), stepsAgain);
        QCOMPARE(Version(), CurrentLevel);
        QVERIFY(QueryString(probe) != untouched);
        QVERIFY(IsKey(StoredKey()));
        QCOMPARE(ShortcutKey(0), StoredKey());
    }

    // A company at CurrentLevel: no window and no message, but the key is made and written to the
    // shortcut.
    void currentLevelRunsNoStep()
    {
        TTestCompany company;
        SetShortcut(0, company.Folder());
        TScriptedResponder responder;
        TProgressSpy spy;
        QVERIFY(UpgradeSchema(company.Folder()));

        QCOMPARE(spy.Shown.size(), 0);
        QCOMPARE(responder.Asked.size(), 0);
        QCOMPARE(Version(), CurrentLevel);
        const QString key = StoredKey();
        QVERIFY2(IsKey(key), qPrintable(key));
        QCOMPARE(ShortcutKey(0), key);
    }

    // A key already stored is kept. The shortcut's stale key is replaced, and another folder's key
    // is left alone.
    void presentKeyIsKept()
    {
        TTestCompany company;
        const QString present = QStringLiteral("0123456789abcdef0123456789abcdef");
        QVERIFY(Exec(QStringLiteral("update [ver] set dbkey='%1'").arg(present)));
        SetShortcut(0, company.Folder(), QStringLiteral("stale"));
        SetShortcut(1, QStringLiteral("/elsewhere"), QStringLiteral("other"));
        LoadCompanyList();

        QVERIFY(UpgradeSchema(company.Folder()));
        QCOMPARE(StoredKey(), present);
        QCOMPARE(ShortcutKey(0), present);
        QCOMPARE(ShortcutKey(1), QStringLiteral("other"));
        // Both list entries carry their keys.
        QCOMPARE(CompanyList.size(), 2);
        QCOMPARE(CompanyList[0].Key, present);
        QCOMPARE(CompanyList[1].Key, QStringLiteral("other"));
        // A database copied to another folder keeps its key.
        QCOMPARE(SyncDatabaseKey(QStringLiteral("/copied/elsewhere")), present);
    }

    void keyColumnAddedWhenMissing()
    {
        TTestCompany company;
        // With the key column gone, SyncDatabaseKey adds it and stores a new key, leaving the
        // level alone.
        QVERIFY(Exec(QStringLiteral("alter table [ver] drop column dbkey")));
        TScriptedResponder responder;
        const QString key = SyncDatabaseKey(company.Folder());
        QVERIFY2(IsKey(key), qPrintable(key));
        QCOMPARE(StoredKey(), key);
        QCOMPARE(Version(), CurrentLevel);
        QCOMPARE(responder.Asked.size(), 0);
    }

    void keyThatCannotBeStored()
    {
        TTestCompany company;
        // A trigger aborts every write of the key.
        QVERIFY(Exec(QStringLiteral("create trigger keyless before update of dbkey on [ver] "
                                    "begin select raise(abort, 'no keys here'); end")));
        SetShortcut(0, company.Folder(), QStringLiteral("stale"));
        TScriptedResponder responder;
        // The upgrade returns false, stores no key, leaves the shortcut stale and tells the
        // trigger's error once.
        QVERIFY(!UpgradeSchema(company.Folder()));
        QCOMPARE(StoredKey(), QString());
        QCOMPARE(ShortcutKey(0), QStringLiteral("stale"));
        QCOMPARE(responder.Asked.size(), 1);
        QVERIFY2(responder.Asked.first().text.contains(QStringLiteral("no keys here")),
                 qPrintable(responder.Asked.first().text));
    }

    // Another copy opening the same keyless books stores its key while this one waits for the write lock:
    // that key is kept and reaches the shortcuts, none is made here.
    void keyStoredByAnotherCopyMeanwhileIsKept_data()
    {
        QTest::addColumn<QString>("keyless");
        QTest::addColumn<QString>("storing"); // what the other copy writes, %1 its key
        // The other copy either fills an empty key, or adds the key column and fills it.
        QTest::newRow("empty key") << QStringLiteral("update [ver] set dbkey = null")
                                   << QStringLiteral("update [ver] set dbkey = '%1'");
        QTest::newRow("no key column")
            << QStringLiteral("alter table [ver] drop column dbkey")
            << QStringLiteral(
                   "alter table [ver] add dbkey TEXT COLLATE NOCASE; update [ver] set dbkey = '%1'");
    }
    void keyStoredByAnotherCopyMeanwhileIsKept()
    {
        QFETCH(QString, keyless);
        QFETCH(QString, storing);
        TTestCompany company;
        QVERIFY(Exec(keyless));
        SetShortcut(0, company.Folder(), QStringLiteral("stale"));
        const QString theirs = NewDatabaseKey();
        TScriptedResponder responder;
        bool synchronised = false;
        {
            // The other copy holds the lock with statements that store its key, and lets go once
            // it has been waited for.
            TLockHolder other(company.DatabaseFile(), storing.arg(theirs));
            QVERIFY(other.Held);
            other.ReleaseWhenWaitedFor();
            synchronised = UpgradeSchema(company.Folder());
            // The upgrade waited for that copy exactly once.
            QCOMPARE(other.WaitedFor, 1);
        }
        // No dialog text at all.
        QCOMPARE(responder.AskedTexts(), QString());
        QVERIFY(synchronised);
        QCOMPARE(StoredKey(), theirs);
        QCOMPARE(ShortcutKey(0), theirs);
    }

    // A level that is not four whole numbers cannot be compared: neither this level nor an older one, the
    // books are refused in Korean as they are, at the upgrade and at the open.
    void badLevelRefused_data()
    {
        QTest::addColumn<QString>("set");
        QTest::addColumn<QString>("stored");
        // Adds one data row: the statement that sets the level, and that level as stored.
        const auto row = [](const char *name, const QString &level) {
            QTest::newRow(name) << QStringLiteral("update [ver] set dbversion='%1'").arg(level) << level;
        };
        row("letter in a part", QStringLiteral("4.0.x.135"));
        row("no number", QStringLiteral("abc"));
        row("empty part", QStringLiteral("4..14.135"));
        row("three parts", QStringLiteral("4.0.14"));
        row("five parts", QStringLiteral("4.0.14.147.1"));
        row("a negative part", QStringLiteral("4.0.14.-1"));
        row("a signed part", QStringLiteral("4.0.+14.147"));
        row("empty text", QString());
        QTest::newRow("null") << QStringLiteral("update [ver] set dbversion=null")
                              << QStringLiteral("(null)");
        // Two million zero bytes give four million '0' characters in hex. Each '00' becomes '.0',
        // so the result is "4" followed by two million ".0" parts, 4000001 characters, stored as
        // "(long)".
        QTest::newRow("two million and one parts")
            << QStringLiteral("update [ver] set dbversion='4' || replace(hex(zeroblob(2000000)), '00', '.0')")
            << QStringLiteral("(long)");
        // The stored text has a NUL inside it, so it is compared only up to the first NUL.
        QTest::newRow("a NUL within")
            << QStringLiteral("update [ver] set dbversion=cast(x'342e302e31342e0031343700' as text)")
            << QStringLiteral("4.0.14.");
    }
    void badLevelRefused()
    {
        QFETCH(QString, set);
        QFETCH(QString, stored);
        TTestCompany company;
        QVERIFY(Exec(QStringLiteral("update [ver] set dbkey=null")));
        QVERIFY(Exec(set));
        const QString level = QueryString(QStringLiteral("select coalesce(dbversion, '(null)') from [ver]"));
        // More than four million characters compares as "(long)"; otherwise the text is compared
        // up to its first NUL.
        QCOMPARE(level.size() > 4000000 ? QStringLiteral("(long)") : level.section(QChar(0), 0, 0), stored);
        const QStringList schema = SchemaObjects();
        const QStringList rows = AllRows();
        const auto said = [](const QString &text) {
            for (const QString &words :
                 {QStringLiteral("버전"), QStringLiteral("사업장 파일은 바뀌지 않았습니다.")})
                QVERIFY2(text.contains(words), qPrintable(text));
            // The message stays under 400 characters and has no NUL, so it does not reproduce the
            // stored level.
            QVERIFY2(text.size() < 400 && !text.contains(QChar(0)), qPrintable(text.left(400)));
        };
        {
            TScriptedResponder responder;
            TProgressSpy spy;
            try {
                // Refused before any window or message, with ECompanyRefused.
                static_cast<void>(UpgradeSchema(company.Folder()));
                QFAIL("the upgrade took the level");
            } catch (const ECompanyRefused &e) {
                said(e.Message());
            }
            QCOMPARE(spy.Shown.size(), 0);
            QCOMPARE(responder.Asked.size(), 0);
        }
        CloseDbConnection();
        TScriptedResponder responder;
        // Connect then shows one message, throws and leaves no connection open.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, Connect(company.Folder()));
        QVERIFY(!DbConnection().isOpen());
        QCOMPARE(responder.Asked.size(), 1);
        said(responder.Asked.first().text);
        OpenDbConnection(company.DatabaseFile());
        QCOMPARE(SchemaObjects(), schema);
        QCOMPARE(AllRows(), rows);
        // No key was written at either open.
        QCOMPARE(StoredKey(), QString());
    }

    // A schema that SQLite cannot load (a CHECK or an index the program cannot run) is refused at the open:
    // said as a failure of the file that left it as it was, not as a save.
    void schemaThatCannotBeLoadedIsRefusedUnchanged_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("sql");
        QTest::newRow("CHECK with a subquery")
            << QStringLiteral("memo") << QStringLiteral("CREATE TABLE memo (x CHECK (x > (select 1)))");
        QTest::newRow("index on a random value")
            << QStringLiteral("ix_memo") << QStringLiteral("CREATE INDEX ix_memo ON memo (random())");
    }
    void schemaThatCannotBeLoadedIsRefusedUnchanged()
    {
        QFETCH(QString, name);
        QFETCH(QString, sql);
        TTestCompany company;
        // memo and its index are first created normally, so the schema holds both names.
        QVERIFY(ExecAll(
            {QStringLiteral("create table memo (x)"), QStringLiteral("create index ix_memo on memo (x)")}));
        CloseDbConnection();
        {
            // As another tool writes its schema: the program's connections never write it so.
            sqlite3 *db = nullptr;
            // Single quotes are doubled for the SQL literal. writable_schema lets the statement
            // text in sqlite_master be rewritten directly.
            const QByteArray plant =
                QStringLiteral(
                    "pragma writable_schema = on; update sqlite_master set sql = '%1' where name = '%2'")
                    .arg(QString(sql).replace(QLatin1Char('\''), QStringLiteral("''")), name)
                    .toUtf8();
            QCOMPARE(sqlite3_open(company.DatabaseFile().toUtf8().constData(), &db), SQLITE_OK);
            QCOMPARE(sqlite3_exec(db, plant.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        }
        // The file's bytes before the open, compared at the end.
        QFile file(company.DatabaseFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();

        TScriptedResponder responder;
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, Connect(company.Folder()));
        QCOMPARE(responder.Asked.size(), 1);
        const QString told = responder.Asked.first().text;
        for (const QString &said :
             {QStringLiteral("손상되었습니다"), QStringLiteral("사업장 파일은 바뀌지 않았습니다.")})
            QVERIFY2(told.contains(said), qPrintable(told));
        // Told as damage, not as a failed save.
        QVERIFY2(!told.contains(QStringLiteral("저장하지 않았습니다")), qPrintable(told));
        QVERIFY(!DbConnection().isOpen());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll() == before);
    }

    // Only books without [ver], its level column or its row are the oldest books; a level that cannot be
    // read is no level at all: the read's failure, never "0.0.0.0" and every step again.
    void levelReadThatFailsIsNoOldestLevel()
    {
        TTestCompany company;
        const QString file = company.DatabaseFile();
        // StoredSchemaLevel reads the level through the connection it is given.
        const auto level = [&file] { return StoredSchemaLevel(DbConnection(), file); };
        QCOMPARE(level(), CurrentLevel);
        // Leading zeros are dropped: '04.0.14.0146' reads as 4.0.14.146.
        QVERIFY(Exec(QStringLiteral("update [ver] set dbversion='04.0.14.0146'")));
        QCOMPARE(level(), QStringLiteral("4.0.14.146"));
        QVERIFY(Exec(QStringLiteral("delete from [ver]")));
        QCOMPARE(level(), QStringLiteral("0.0.0.0"));
        QVERIFY(Exec(QStringLiteral("alter table [ver] drop column dbversion")));
        QCOMPARE(level(), QStringLiteral("0.0.0.0"));
        QVERIFY(Exec(QStringLiteral("drop table [ver]")));
        QCOMPARE(level(), QStringLiteral("0.0.0.0"));
        // [ver] made again by hand with level 4.0.14.135.
        QVERIFY(Exec(QStringLiteral("create table [ver] (dbversion text, dbkey text)")));
        QVERIFY(Exec(QStringLiteral("insert into [ver] (dbversion) values ('4.0.14.135')")));
        CloseDbConnection();

        // Books kept with the rollback journal, which another connection holds to itself while it writes.
        sqlite3 *other = nullptr;
        QCOMPARE(sqlite3_open(file.toUtf8().constData(), &other), SQLITE_OK);
        // The rollback journal, so an exclusive transaction on other keeps every reader out. In
        // WAL mode, readers could still read.
        QCOMPARE(sqlite3_exec(other, "pragma journal_mode=delete", nullptr, nullptr, nullptr), SQLITE_OK);
        {
            QSqlDatabase reader =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("levelreader"));
            reader.setDatabaseName(file);
            // A 50 ms busy wait, so the locked read gives up quickly.
            reader.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=50"));
            QVERIFY(reader.open());
            QCOMPARE(StoredSchemaLevel(reader, file), QStringLiteral("4.0.14.135"));
            // other takes the exclusive lock.
            QCOMPARE(sqlite3_exec(other, "begin exclusive", nullptr, nullptr, nullptr), SQLITE_OK);
            try {
                const QString read = StoredSchemaLevel(reader, file);
                QFAIL(qPrintable(QStringLiteral("a level was read from locked books: ") + read));
            } catch (const EDatabaseError &e) {
                // The read fails with SQLITE_BUSY rather than returning 0.0.0.0.
                QCOMPARE(e.SqliteCode(), SQLITE_BUSY);
            }
            // reader is closed, and its object destroyed at the brace, before removeDatabase, so
            // Qt finds no copy of the connection still in use.
            sqlite3_exec(other, "rollback", nullptr, nullptr, nullptr);
            reader.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("levelreader"));
        sqlite3_close(other);
    }

    // The steps are decided once the upgrade holds the write lock: another copy that raised the level while
    // this one waited for the lock leaves it nothing to do, and books it raised past this program's level
    // are refused as newer books, as that copy left them.
    void levelRaisedWhileWaitingForTheLock_data()
    {
        QTest::addColumn<QString>("raisedTo");
        QTest::addColumn<bool>("opens");
        QTest::newRow("to this level") << CurrentLevel << true;
        QTest::newRow("to a newer level") << QStringLiteral("4.0.14.150") << false;
    }
    void levelRaisedWhileWaitingForTheLock()
    {
        QFETCH(QString, raisedTo);
        QFETCH(bool, opens);
        TTestCompany company;
        // One step due, which would drop and make again every kept trigger; a key the open keeps.
        QVERIFY(Exec(QStringLiteral(
            "update [ver] set dbversion='4.0.14.146', dbkey='0123456789abcdef0123456789abcdef'")));
        // The level raise and a new table are run once to capture the raised schema, then undone.
        // The lock holder runs the same statements later.
        const QStringList raise = {QStringLiteral("update [ver] set dbversion='%1'").arg(raisedTo),
                                   QStringLiteral("create table newerthings (x)")};
        QVERIFY(ExecAll(raise));
        const QStringList raisedSchema = SchemaObjects();
        QVERIFY(ExecAll({QStringLiteral("update [ver] set dbversion='4.0.14.146'"),
                         QStringLiteral("drop table newerthings")}));
        const QStringList rows = AllRows();
        CloseDbConnection();

        QStringList moments;
        SetUpgradeStepHook([&moments](const QString &moment) { moments << moment; });
        TScriptedResponder responder;
        TProgressSpy spy;
        bool opened = false;
        {
            const TShortBusyWait shortWait(200);
            // The other copy raises the level as it lets go of the lock, while this open waits.
            TLockHolder other(company.DatabaseFile(), raise.join(QLatin1Char(';')));
            QVERIFY(other.Held);
            other.ReleaseWhenWaitedFor();
            try {
                Connect(company.Folder());
                opened = true;
            } catch (const EDatabaseError &) {
            }
            QCOMPARE(other.WaitedFor, 1);
        }
        SetUpgradeStepHook({});
        QCOMPARE(opened, opens);
        // No upgrade moment, so no step ran once the lock was held.
        QVERIFY2(moments.isEmpty(), qPrintable(moments.join(QLatin1Char(','))));
        // No upgrade window was shown either.
        QVERIFY(std::none_of(spy.Shown.cbegin(), spy.Shown.cend(), [](const TProgressSpy::TShown &shown) {
            return shown.caption == UpgradeCaption;
        }));
        if (opens) {
            QCOMPARE(responder.Asked.size(), 0);
        } else {
            // A newer level is refused with one message naming both levels; the connection is
            // closed and reopened by hand for the checks.
            QCOMPARE(responder.Asked.size(), 1);
            for (const QString &said : {raisedTo, CurrentLevel, QStringLiteral("새롭습니다"),
                                        QStringLiteral("사업장 파일은 바뀌지 않았습니다.")})
                QVERIFY2(responder.Asked.first().text.contains(said),
                         qPrintable(responder.Asked.first().text));
            QVERIFY(!DbConnection().isOpen());
            OpenDbConnection(company.DatabaseFile());
        }
        // Whether opened or refused, the file is as the other copy left it.
        QCOMPARE(Version(), raisedTo);
        QCOMPARE(SchemaObjects(), raisedSchema);
        QStringList rowsNow = AllRows();
        // The new table's header is removed, and the level text in the old rows becomes the raised
        // one; everything else matches.
        rowsNow.removeAll(QStringLiteral("[newerthings]"));
        QStringList rowsThen = rows;
        rowsThen.replaceInStrings(QStringLiteral("4.0.14.146"), raisedTo);
        QCOMPARE(rowsNow, rowsThen);
    }
};

int main(int argc, char *argv[])
{
    // Runs before QApplication is made.
    InitTestEnvironment();
    QApplication app(argc, argv);
    // A child started by StartUpgradeKilledAt opens the books and returns with OpenKilledAt's
    // code, never reaching qExec.
    const QString killFolder = qEnvironmentVariable(KillFolderVariable);
    if (!killFolder.isEmpty())
        return OpenKilledAt(killFolder, qEnvironmentVariableIntValue(KillAtVariable));
    // Otherwise the test functions run as usual.
    TestSchemaUpgrade tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_schemaupgrade.moc"
