#include "services/WriteTransaction.h"

#include "data/Dbacc.h"
#include "services/KeptTables.h"
#include "services/StockRun.h"

#include <QSet>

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
