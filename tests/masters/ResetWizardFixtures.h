#pragma once

// The reset's fixtures: filled books, their counts and kept schema, and the reset run in a child killed at
// each of its reports.

#include "Fixtures.h"
#include "KeptStockChecks.h"
#include "MountNamespace.h"
#include "ProgressRecorder.h"
#include "TestSupport.h"
#include "base/Preference.h"
#include "data/Dbacc.h"
#include "data/RawStatement.h"
#include "masters/services/CompanyDataFile.h"
#include "masters/services/ResetWizardRun.h"
#include "masters/services/WizardLog.h"
#include "services/CompanyDatabase.h"
#include "services/KeptTables.h"
#include "services/Permission.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <algorithm>
#include <csignal>
#include <functional>

#include <sys/wait.h>
#include <unistd.h>

namespace ResetFixture {

// The run's lines, every position of its bar, and how many of them came inside a statement.
class TRecordingLog : public TWizardLogLines
{
public:
    void SetProgress(int position, int maximum) override
    {
        TWizardLogLines::SetProgress(position, maximum);
        Progress.Record(position, maximum);
        if (TStatementTicks::Ticking())
            ++Inside;
    }

    TProgressRecord Progress;
    int Inside = 0;
};

inline int Count(const QString &table)
{
    return QueryInteger(QStringLiteral("select count(*) from [%1]").arg(table));
}

// A company with something in every table a reset touches, and balances in the master records.
inline void FillCompany()
{
    const int partner = Fixture::AddPartner(QStringLiteral("P1"), QStringLiteral("거래처"));
    const int item = Fixture::AddItem(QStringLiteral("I1"), QStringLiteral("볼펜"));
    const int bank = Fixture::AddBankbook(QStringLiteral("B1"), QStringLiteral("은행"), QStringLiteral("1"));
    Fixture::AddCreditCard(QStringLiteral("C1"), QStringLiteral("카드"));
    const int employee = Fixture::AddEmployee(QStringLiteral("E1"), QStringLiteral("사원"));
    ExecQuery(
        QStringLiteral("insert into itemasm (itemid, asmitemno, asmitemid, asmqty) values (%1, 1, %1, 1)")
            .arg(item));
    ExecQuery(QStringLiteral("insert into userinfo (legalname) values ('Reset Co')"));
    ExecQuery(QStringLiteral("insert into chmod (empid, userid, passwd, admin) values (%1, 'kim', '', 'N')")
                  .arg(employee));
    ExecQuery(
        QStringLiteral("insert into inoutaccount (alias, groupname, name, acct) values ('A1', 'g', 'n', 5)"));
    ExecQuery(QStringLiteral("insert into [option] (name, valuei) values ('UseSecureMode', 1)"));
    ExecQuery(QStringLiteral("insert into [option] (name, valuei) values ('AmountFPDigit', 2)"));

    for (int i = 0; i < 3; ++i) {
        const int voucher =
            Fixture::AddVoucher(10, QStringLiteral("2024-03-0%1").arg(i + 1), partner, Currency(500));
        Fixture::AddLine(voucher, QStringLiteral("2024-03-01"), 1, item, QStringLiteral("매출"),
                         QStringLiteral("소매가"), Currency(1), Currency(500));
        ExecQuery(QStringLiteral("insert into sale (transactid, totalprice) values (%1, 500)").arg(voucher));
        ExecQuery(QStringLiteral("insert into receivepay (transactid, transactdate, busipartid, receivablec) "
                                 "values (%1, '2024-03-01', %2, 500)")
                      .arg(voucher)
                      .arg(partner));
        Fixture::AddPayment(voucher, QStringLiteral("2024-03-01"), 211, partner, Currency(100), bank);
        ExecQuery(
            QStringLiteral("insert into prctable (itemid, busipartid, pricetype, price, transactid) values "
                           "(%1, %2, '소매가', 500, %3)")
                .arg(item)
                .arg(partner)
                .arg(voucher));
        ExecQuery(QStringLiteral("insert into inout (transactid, amount) values (%1, 5)").arg(voucher));
        ExecQuery(
            QStringLiteral("insert into assemblyitem (asmno, itemno, itemid, qty) values (%1, 1, %2, 1)")
                .arg(voucher)
                .arg(item));
        ExecQuery(QStringLiteral("insert into purchase (transactid) values (%1)").arg(voucher));
    }
    Fixture::AddNote(QStringLiteral("가12345"), Currency(1000));
    ExecQuery(
        QStringLiteral("insert into receivepay2 (transactid, accname, dr) values (-1, '카드채권', 10)"));
    ExecQuery(QStringLiteral("insert into invadjust (transactdate) values ('2024-03-05')"));
    ExecQuery(QStringLiteral("insert into quote (quoteno) values ('2024030001')"));
    ExecQuery(QStringLiteral("insert into quoteitem (quoteno, itemno) values ('2024030001', 1)"));
    ExecQuery(QStringLiteral("insert into quoteref (refcode, reftext) values ('A', '납기')"));
    ExecQuery(QStringLiteral("insert into taxbill (taxbillno) values ('2024-03-0001')"));
    ExecQuery(QStringLiteral("update busipart set totalcredit = 1500, totaldebt = 20, credittransfer = 7, "
                             "debttransfer = 8, lasttransact = '2024-03-03'"));
    ExecQuery(QStringLiteral("update item set instock = -3"));
    ExecQuery(QStringLiteral("update bankbook set accountbalance = 300"));
    ExecQuery(QStringLiteral("update inoutaccount set amounttransfer = 9 where alias = 'A1'"));
}

// The kept totals' tables with their indexes, and their triggers, as the file holds them.
inline QStringList KeptSchema()
{
    QStringList tables;
    for (const QString &table : KeptTables::Tables())
        tables << TSQLStatement::QuotedString(table);
    QStringList triggers;
    for (const QString &trigger : KeptTables::Triggers())
        triggers << TSQLStatement::QuotedString(trigger);
    const auto q = OpenDataSet(
        QStringLiteral(
            "select type || ' ' || name || ': ' || sql from sqlite_master where (type in ('table', "
            "'index') and tbl_name in (%1)) or (type = 'trigger' and name in (%2)) order by type, name")
            .arg(tables.join(QLatin1Char(',')), triggers.join(QLatin1Char(','))));
    QStringList schema;
    while (NextRow(*q))
        schema << q->value(0).toString();
    return schema;
}

// Kills its process, as a kill would (no handler, no rollback of its own), at its stopAt-th report: a line
// of the log or a move of the bar.
class TKillingLog : public TWizardLog
{
public:
    explicit TKillingLog(int stopAt)
        : m_stopAt(stopAt)
    {}
    void Add(const QString &) override { Reported(); }
    void ReplaceLast(const QString &) override { Reported(); }
    void SetProgress(int, int) override { Reported(); }

private:
    void Reported()
    {
        if (++m_reports == m_stopAt)
            ::raise(SIGKILL);
    }
    int m_stopAt;
    int m_reports = 0;
};

// The reset run in a process of its own, killed at its stopAt-th report; true when it was killed, false
// when it ran to its end first.
inline bool ResetKilledAt(const QString &folder, TResetScope scope, int stopAt)
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(HangGuardMs / 1000); // never left hanging
        TKillingLog log(stopAt);
        ::_exit(DeleteCompanyData(folder, scope, log).Done ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        return true;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        qFatal("the reset ended otherwise: status %d", status);
    return false;
}

// Texts only the books a reset deletes hold: a voucher memo on many pages and a partner's name.
inline const QString DeletedMemo = QStringLiteral("지워질 전표 메모 QX7");
inline const QString DeletedPartner = QStringLiteral("지워질 거래처 ZP4");

inline void AddDeletedTexts()
{
    const int partner = Fixture::AddPartner(QStringLiteral("P8"), DeletedPartner);
    ExecQuery(
        QStringLiteral("with recursive n (i) as (select 1 union all select i + 1 from n where i < 2000) "
                       "insert into transactlog (entered, transacttype, busipartid, remark) select "
                       "'2024-02-01', 10, %1, '%2' from n")
            .arg(partner)
            .arg(DeletedMemo));
}

// Whether the text can be read in the bytes of the books or of their -wal file.
inline bool Readable(const QString &books, const QString &text)
{
    for (const QString &file : {books, books + QStringLiteral("-wal")}) {
        QFile f(file);
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains(text.toUtf8()))
            return true;
    }
    return false;
}

inline QString VacuumMark()
{
    return QueryStringDef(QStringLiteral("select keptrepair from [ver]"), QString()).trimmed();
}

// The reset of everything run on the books of the folder as they are (closed), killed at each of its
// reports in turn until it runs to its end; each run starts from the same books, and check (the run killed
// or not) looks at them after it. False when a run never ended.
inline bool KillResetAtEachReport(const QString &folder, const std::function<void(bool killed)> &check)
{
    // The administrator's password hashed once, not in every run.
    TPreference{QLatin1String(ResetWizardKeyPath)}.WriteString(QStringLiteral("AdminPassword"),
                                                               HashPassword(QStringLiteral("pw")));
    const QString books = QDir(folder).filePath(QStringLiteral("default.mdb"));
    const QString original = QDir(folder).filePath(QStringLiteral("original.mdb"));
    if (!QFile::copy(books, original))
        return false;
    for (int stopAt = 1; stopAt < 200; ++stopAt) {
        if (!RemoveDatabaseFile(books) || !QFile::copy(original, books))
            return false;
        const bool killed = ResetKilledAt(folder, TResetScope::Everything, stopAt);
        check(killed);
        if (!killed || QTest::currentTestFailed())
            return !killed;
    }
    return false;
}

inline QStringList AllCounts()
{
    QStringList counts;
    for (const char *table : ResetWizardTransactionTables)
        counts << QStringLiteral("%1=%2").arg(QLatin1String(table)).arg(Count(QString::fromLatin1(table)));
    for (const char *table : ResetWizardMasterTables)
        counts << QStringLiteral("%1=%2").arg(QLatin1String(table)).arg(Count(QString::fromLatin1(table)));
    return counts;
}

// Every test starts closed, without an administrator of the reset set in the settings.
inline void StartWithoutAdministrator()
{
    CloseDbConnection();
    TPreference settings{QLatin1String(ResetWizardKeyPath)};
    settings.DeleteValue(QStringLiteral("AdminUserId"));
    settings.DeleteValue(QStringLiteral("AdminPassword"));
}

} // namespace ResetFixture
