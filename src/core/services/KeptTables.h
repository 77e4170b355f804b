#pragma once

#include "base/Currency.h"
#include "base/Progress.h"

#include <QString>
#include <QStringList>

#include <functional>

class EDatabaseError;
class QSqlDatabase;

// The kept totals: the partners' totals, the month totals and the stock blocks and runs, derived from the
// rows of the books and kept by triggers and by the costing. Their tables and triggers are made from one
// script (resources/kept-totals.sql), the one the template is built with, so that they can be dropped and
// built again at any time without losing anything.
namespace KeptTables {

// The script's statements, in order.
QStringList Statements();
// The tables the script makes.
QStringList Tables();
// The triggers the script makes.
QStringList Triggers();
// The tables, indexes and triggers of the script that the books lack (taken away past the program, by an
// outside tool), in the script's order. Reads the schema and the books' level only. None on books below
// this program's level (while they are upgraded): theirs are that level's until the upgrade commits.
QStringList MissingObjects();
// The kinds of kept totals the objects of the script belong to, as the user is told them ("거래처 잔액, 월별
// 합계").
QString KindsOf(const QStringList &objects);
// What the user is told is missing: the kinds of totals and the objects, in Korean.
QString MissingText(const QStringList &objects);
// Inside a write: throws EDatabaseError when an object of the script is missing, which RunRepairing then
// makes again, so that a trigger taken away while the books are open does not leave a total behind. Reads
// the schema only when it changed since the last look (one pragma otherwise).
void CheckNothingMissing();

// A partner's stored total (a REAL column of busipart) from its kept total, an SQL expression of a whole
// count of 1/10000: the count becomes a decimal value once, its whole part and its fraction apart, which is
// the double nearest the total. Made a double first and then divided, a count past 2^53 (900,719,925,474)
// was rounded twice, 2/10000 off. The triggers on partnertotal say it the same way.
QString StoredTotalSql(const QString &count);
// The same value as the stored column holds it.
double StoredTotal(Currency total);
// The statement that writes every partner's stored totals from its kept totals (partnertotal), 0 for a
// partner without rows, in the books of the schema ("main" on a wizard's connection; none: the shared
// connection's).
QString StoredPartnerTotalsSql(const QString &schema = QString());

// Drops every kept table and trigger, makes them again from the script and computes every kept total from
// the rows, in one transaction (the caller's, when it holds one). The tables named in `unreadable` are
// taken out of the schema without being read, since a DROP would walk their damaged pages; their pages
// belong to nobody until the file is vacuumed, and the transaction marks the repair pending until then
// (FinishPendingRepair). progress, when given, is told how far the rebuild has come, part by part and
// within its long statements.
void Rebuild(const QStringList &unreadable = {}, TProgressSink *progress = nullptr);

// Where a kept total differs from what the rows give, one line each; empty when they all agree. Reads
// only, so it works on books that cannot be written: the keys written since are left as they are, the kept
// rows and blocks of an item without any compared with its movements (of one with keys written, its rows
// before the first), and the stock as the readers give it at the dates where their faults would show.
// Linear in the movements.
QStringList Verify();

// Runs the work (a save or a report). When it meets a damaged page (EDatabaseDamaged), every table is
// checked under a progress window: when only kept tables are damaged, they are rebuilt and the file
// vacuumed, the user is told, and the work runs again. When a table of the rows is damaged, nothing is
// rebuilt or written and EDatabaseDamaged is thrown with a Korean message that says so and names the
// backup to restore. With none found damaged (another copy mended them meanwhile), the work runs once more,
// and what it meets then is told. When it fails while an object of the script is missing, the kept tables
// are made again and rebuilt under the same window, the user is told what was made again, and the work runs
// again (on books that cannot be written, it throws EDatabaseError saying in Korean that they cannot be
// made again). What is missing is looked for again once the write lock is held: when another copy made it
// meanwhile, nothing is rebuilt or told and the work runs again. Any other failure passes through, as does
// everything inside a transaction already open (its owner repairs). Every write reaches it through
// RunWriteTransaction.
void RunRepairing(const std::function<void()> &work);

// RunRepairing for work that is one transaction with its repair (the upgrade, whose steps must commit
// together): work runs with no table to take out. When it meets a damaged page, every table is checked,
// reading only, under the repair's window: a damaged table of the rows throws EDatabaseDamaged naming the
// backup; damaged kept tables (those of the script and alsoKept) are named to work, run again, which takes
// them out (TakeOut) inside its own transaction before anything reads them and builds them again, and
// returns whether it did; then the user is told. With none found damaged (another copy mended them
// meanwhile) work runs once more as at first. Any other failure passes through, the books as they were.
void RunRepairingWithin(const QStringList &alsoKept,
                        const std::function<bool(const QStringList &unreadable)> &work);
// Inside a transaction: takes the kept tables out of the schema without reading a page of them, with every
// trigger that names them, and marks the vacuum their pages wait for (FinishPendingRepair).
void TakeOut(const QStringList &unreadable);

// RunRepairing for a read the user asked for (a window's figures, a report): what it meets is told as a
// read's (TReadingScope), the failure of a repair it runs included, never as a save that saved nothing.
void RunReading(const std::function<void()> &work);

// RunRepairing for work on a private connection of a company's books (a wizard's): the shared connection
// is closed meanwhile, and is opened on the file for the repair alone, which commits in the file before the
// work runs again. With none found damaged, the work runs once more. A failure of SQLite's plain kind while
// an object of the script is missing from the file makes the kept tables again there, as RunRepairing does;
// when the file lacks nothing (or cannot be written), the failure passes through.
void RunRepairingFile(const QString &databaseFile, const std::function<void()> &work);

// At the open of books that may be written: a table, index or trigger of the script found missing is made
// again, and kept tables found empty or short past the triggers (an item with movements and no kept stock
// totals, unless every key of its movements is written, which the catch-up computes; a month of rows its
// month totals lack) are rebuilt from the rows as a damaged one is, under the same window, and the user is
// told which totals. It waits for another copy's save as the open's writes do (RunOpenWrite), for about a
// minute, since another copy opening the books at the same time may be making them; what it finds made then
// it leaves as it is and says nothing. The check reads the schema and a few index entries per item and per
// month. Books that cannot be written are only told that what is missing cannot be made again. Books below
// this program's level (never opened for work) are left as they are.
void RebuildShortTables();

// Why the file waits for a vacuum: the pages of the kept tables a repair took out of the schema belong to
// nobody, or the pages of the books a data reset deleted can still be read in the file.
enum class TPendingVacuum { Repair, DeletedBooks };

// Marks the vacuum pending on the connection (the shared one or a wizard's), inside the transaction that
// frees the pages, so that a kill or a failure before the vacuum leaves the mark for the next open. The
// deleted books' mark is never turned into a repair's.
void MarkVacuumPending(QSqlDatabase db, TPendingVacuum why);

// Vacuums the books of the connection and folds the -wal file into the file, so that no freed page stays
// in either, then clears the mark. Throws EDatabaseError with SQLite's own text and code when it cannot
// (no room on the disk for the copy, another connection reading): the mark stays then.
void VacuumPending(QSqlDatabase db);

// What the user is told when the vacuum of a reset's deleted books failed (the failure of VacuumPending):
// what happened and why, that the deleted books may still be read in the file, and that the next open
// tries again.
QString DeletedBooksStayMessage(const EDatabaseError &failure);

// Finishes a vacuum that a kill or a failure left pending: the file is vacuumed under a progress window
// and the mark cleared. When the deleted books of a reset cannot be vacuumed away, the user is told why.
// Nothing when no vacuum is pending or the company was opened read-only. Run at every open of a company.
void FinishPendingRepair();

} // namespace KeptTables
