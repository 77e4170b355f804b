#include "services/WriteTransaction.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "services/KeptTables.h"
#include "services/StockRun.h"

#include <QCoreApplication>
#include <QSet>

#include <sqlite3.h>

#include <utility>

namespace {

using TWrittenKeys = QSet<std::pair<int, QString>>;

// The keys of the movements written since their item's kept totals were computed.
TWrittenKeys WrittenKeys()
{
    TWrittenKeys keys;
    const auto q = OpenDataSet(QStringLiteral("select itemid, skey from stockrundirty"));
    while (NextRow(*q))
        keys.insert({q->value(0).toInt(), q->value(1).toString()});
    return keys;
}

} // namespace

void RunWriteTransaction(const std::function<void()> &work, TTransaction::TWait wait)
{
    KeptTables::RunRepairing([&] {
        const bool outermost = !TTransaction::Active();
        TTransaction transaction(wait);
        // Keys left by others are theirs to keep: an item whose rows cannot be read must not hold up a
        // write of another.
        const TWrittenKeys before = outermost ? WrittenKeys() : TWrittenKeys();
        work();
        if (outermost) {
            QSet<int> items;
            for (const auto &key : WrittenKeys()) {
                if (!before.contains(key))
                    items.insert(key.first);
            }
            if (!items.isEmpty()) {
                TStockRun run;
                for (const int item : std::as_const(items))
                    run.Refresh(item);
            }
        }
        transaction.Commit();
    });
}

bool RunOpenWrite(const QString &what, const std::function<void()> &work)
{
    if (OpenWritesDeferred())
        return false;
    try {
        // Rows of their own, which move no stock: the books may not have reached the kept totals yet.
        TTransaction transaction;
        work();
        transaction.Commit();
        return true;
    } catch (const EDatabaseError &e) {
        if (e.SqliteCode() != SQLITE_BUSY && e.SqliteCode() != SQLITE_LOCKED)
            throw;
        DeferOpenWrites();
        TDialogs::MessageBox(
            QStringLiteral("사업장을 열면서 %1 저장하지 못했습니다. 다른 창이나 다른 컴퓨터에서 이 사업장의 "
                           "자료를 저장하고 있어 %2초 동안 기다렸지만 끝나지 않았습니다.\n\n사업장은 그대로 "
                           "열었으며, 저장하지 못한 것은 다음에 사업장을 열 때 저장합니다.")
                .arg(what)
                .arg(BusyTimeoutSeconds()),
            QCoreApplication::applicationName(), TDialogs::Warning);
        return false;
    }
}
