#pragma once

#include "base/Currency.h"
#include "services/StockRun.h"

#include <QHash>
#include <QString>

#include <optional>

class TCompanyDataFile;
class TWizardLog;

// The balances of a period closing, carried from the old books into the new ones. The connection is the
// new database's ("main"), with the old one attached as "src"; the rows written are opening balances:
// transaction -1, dated the closing date, in the shapes of the opening-balance editors. Every amount
// carried is rounded by the options' amount rounding; quantities are carried as they are.
struct TPeriodCloseContext
{
    TCompanyDataFile &Db;
    QString CloseDate; // 'yyyy-mm-dd'
    TWizardLog &Log;
    // The old books' stock through the closing date from their kept totals (items without movements
    // missing), read in the closing's transaction when they were the open company; without it the
    // movements are summed as the stock read sums them (TStockRun::SummedThrough).
    std::optional<QHash<int, TStockAtDate>> Stock;
};

// What a routine wrote: its rows and the sums of their amounts, checked against the new file afterwards.
struct TCarried
{
    int Rows = 0;
    Currency First;  // quantity, receivable, cash, bank, received notes, other receivables
    Currency Second; // stock value, payable, -, -, issued notes, other payables
};

// The schema name of the old books on the closing connection.
inline constexpr char PeriodCloseSource[] = "src";

// One row per item (also without stock): quantity, value and unit price up to the closing date.
TCarried CarryForwardStock(TPeriodCloseContext &context);
// One row per business partner (also without balances): net receivable and net payable.
TCarried CarryForwardReceivables(TPeriodCloseContext &context);
// The cash balance up to the date in the old books: cash in and out, and the deposits and withdrawals of
// vouchers (not the opening bank rows).
Currency QueryCashBalance(TCompanyDataFile &db, const QString &date);
// One row of opening cash, whatever the balance.
TCarried CarryForwardCash(TPeriodCloseContext &context);
// One row per bank account with movements up to the closing date, transfers between own accounts moving
// the amount from one account to the other.
TCarried CarryForwardBankAccounts(TPeriodCloseContext &context);
// The notes received or issued by the closing date and neither endorsed nor settled, discounted or
// dishonoured by then, each with its key, payment line and ledger row; then the note ledger amounts tied
// to no note, as one received and one issued row.
TCarried CarryForwardNotes(TPeriodCloseContext &context);
// One receivable and one payable row per account group and related party of the other receivables and
// payables (the note accounts left out), also when the balance is zero.
TCarried CarryForwardOtherBalances(TPeriodCloseContext &context);

// The sums the new file holds in the carried rows of each routine, to compare with what was written.
TCarried CarriedStockInTarget(TCompanyDataFile &db, const QString &closeDate);
TCarried CarriedReceivablesInTarget(TCompanyDataFile &db, const QString &closeDate);
TCarried CarriedCashInTarget(TCompanyDataFile &db, const QString &closeDate);
TCarried CarriedBankAccountsInTarget(TCompanyDataFile &db, const QString &closeDate);
TCarried CarriedNotesInTarget(TCompanyDataFile &db, const QString &closeDate);
TCarried CarriedOtherBalancesInTarget(TCompanyDataFile &db, const QString &closeDate);
