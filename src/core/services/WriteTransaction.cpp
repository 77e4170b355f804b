#include "services/WriteTransaction.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "services/KeptTables.h"
#include "services/ModallessDlg.h"
#include "services/StockRun.h"

#include <QCoreApplication>

#include <sqlite3.h>

#include <memory>
#include <vector>

namespace {

// The items whose movements this connection wrote, noted by triggers of its own: a write finds them
// without reading the keys others left, however many those are. Temporary objects live with the
// connection, so they are made again after every open.
const char *const WrittenItemsSql[] = {
    "CREATE TEMP TABLE IF NOT EXISTS stockwritten (itemid INTEGER NOT NULL PRIMARY KEY) WITHOUT ROWID",
    "CREATE TEMP TRIGGER IF NOT EXISTS tr_stockwritten_insert AFTER INSERT ON main.inventorytrack\n"
    "BEGIN INSERT OR IGNORE INTO stockwritten (itemid) VALUES (coalesce(new.itemid, 0)); END",
    "CREATE TEMP TRIGGER IF NOT EXISTS tr_stockwritten_delete AFTER DELETE ON main.inventorytrack\n"
    "BEGIN INSERT OR IGNORE INTO stockwritten (itemid) VALUES (coalesce(old.itemid, 0)); END",
    "CREATE TEMP TRIGGER IF NOT EXISTS tr_stockwritten_update\n"
    "AFTER UPDATE OF quantityin, quantityout, inouttype, stockvalue, pkid, itemid, skey ON "
    "main.inventorytrack\n"
    "BEGIN\n"
    "  INSERT OR IGNORE INTO stockwritten (itemid) VALUES (coalesce(old.itemid, 0));\n"
    "  INSERT OR IGNORE INTO stockwritten (itemid) VALUES (coalesce(new.itemid, 0));\n"
    "END",
};

void NoteWrittenItems()
{
    for (const char *sql : WrittenItemsSql)
        ExecQuery(QString::fromUtf8(sql));
}

// One probe of the table of the keys written: a damaged one is met by a write, which repairs it, rather
// than by a later read.
void ProbeWrittenKeys()
{
    const auto q = OpenDataSet(QStringLiteral("select itemid from stockrundirty limit 1"));
    NextRow(*q);
}

std::vector<int> WrittenItems()
{
    std::vector<int> items;
    const auto q = OpenDataSet(QStringLiteral("select itemid from temp.stockwritten"));
    while (NextRow(*q))
        items.push_back(q->value(0).toInt());
    return items;
}

} // namespace

void RunWriteTransaction(const std::function<void()> &work, TTransaction::TWait wait)
{
    KeptTables::RunRepairing([&] {
        const bool outermost = !TTransaction::Active();
        TTransaction transaction(wait);
        if (outermost) {
            KeptTables::CheckNothingMissing();
            NoteWrittenItems();
        }
        work();
        // Keys left by others are theirs to keep (the background catches them up): an item whose rows
        // cannot be read must not hold up a write of another. Items written outside this routine since
        // the last write are refreshed here too.
        if (outermost) {
            ProbeWrittenKeys();
            const std::vector<int> items = WrittenItems();
            if (!items.empty()) {
                TStockRun run;
                for (const int item : items)
                    run.Refresh(item);
                ExecQuery(QStringLiteral("delete from temp.stockwritten"));
            }
        }
        transaction.Commit();
    });
}

bool RetryWhileLocked(int waits, const QString &waiting,
                      const std::function<void(const std::function<void()> &locked)> &work)
{
    std::unique_ptr<TModallessDlg> window;
    const auto locked = [&window] { window.reset(); };
    for (int wait = 1;; ++wait) {
        try {
            work(locked);
            return true;
        } catch (const EDatabaseError &e) {
            const int code = e.SqliteCode() & 0xff;
            if (code != SQLITE_BUSY && code != SQLITE_LOCKED && code != SQLITE_PROTOCOL)
                throw;
            if (wait >= waits)
                return false;
            if (!window) {
                window = std::make_unique<TModallessDlg>();
                window->Show(QCoreApplication::applicationName(), waiting);
            }
        }
    }
}

bool RunOpenWrite(const QString &what, const std::function<void()> &work, int waits)
{
    if (OpenWritesDeferred())
        return false;
    // Rows of their own, which move no stock: the books may not have reached the kept totals yet.
    const bool written = RetryWhileLocked(
        waits,
        QStringLiteral("    다른 창이나 다른 컴퓨터에서 이 사업장의 자료를 저장하고 있어 끝나기를 "
                       "기다리고 있습니다.    "),
        [&work](const std::function<void()> &locked) {
            TTransaction transaction;
            locked();
            work();
            transaction.Commit();
        });
    if (written)
        return true;
    DeferOpenWrites();
    TDialogs::MessageBox(
        QStringLiteral("사업장을 열면서 %1 저장하지 못했습니다. 다른 창이나 다른 컴퓨터에서 이 사업장의 "
                       "자료를 저장하고 있어 %2초 동안 기다렸지만 끝나지 않았습니다.\n\n사업장은 그대로 "
                       "열었으며, 저장하지 못한 것은 다음에 사업장을 열 때 저장합니다.")
            .arg(what)
            .arg(BusyTimeoutSeconds() * waits),
        QCoreApplication::applicationName(), TDialogs::Warning);
    return false;
}
