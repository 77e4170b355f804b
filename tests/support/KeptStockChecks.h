#pragma once

#include "data/Dbacc.h"
#include "services/KeptTables.h"
#include "services/StockRun.h"

#include <QStringList>

#include <vector>

// Where the kept stock totals are not what a rebuild of them from the movements makes: the keys still
// written, every item whose kept rows differ from those its movements make, and what the check of every
// kept total finds. Empty when they are a rebuild's.
inline QStringList KeptStockUnlikeARebuild()
{
    QStringList found;
    const int written = QueryInteger(QStringLiteral("select count(*) from stockrundirty"));
    if (written > 0)
        found << QStringLiteral("%1 keys written").arg(written);
    std::vector<int> items;
    {
        const auto q =
            OpenDataSet(QStringLiteral("select itemid from inventorytrack where itemid is not null "
                                       "union select itemid from stockrun union select itemid from "
                                       "stockblock"));
        while (NextRow(*q))
            items.push_back(q->value(0).toInt());
    }
    TStockRun run;
    for (const int item : items) {
        if (run.Rows(item) != TStockRun::Compute(run.Movements().ReadMovements(item)))
            found << QStringLiteral("kept rows of item %1").arg(item);
    }
    return found + KeptTables::Verify();
}
