#pragma once

#include "windows/ReportWindow.h"

#include <QDate>

// The stock in/out statement "입출고명세서" on the report frame.
class TfrmInventoryTrack : public TfrmReport
{
    Q_OBJECT
public:
    explicit TfrmInventoryTrack(QWidget *parent = nullptr);
};

// Right 10301, today to today, every range open. Each opener returns the window it opened, or nullptr
// when the right was refused or the first build failed.
TfrmInventoryTrack *ShowInventoryTrack();
// The same for one item (the quick-search link).
TfrmInventoryTrack *ShowInventoryTrackForItem(int itemId);
// The same for one item and a period (tracking from the stock status).
TfrmInventoryTrack *ShowInventoryTrackForItemPeriod(int itemId, const QDate &from, const QDate &to);
