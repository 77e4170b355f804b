#pragma once

#include "windows/ReportWindow.h"

// The stock receipts detail "입고명세서" and the stock issues detail "출고명세서" on the report frame.
class TfrmInventoryTrackIn : public TfrmReport
{
    Q_OBJECT
public:
    explicit TfrmInventoryTrackIn(QWidget *parent = nullptr);
};

class TfrmInventoryTrackOut : public TfrmReport
{
    Q_OBJECT
public:
    explicit TfrmInventoryTrackOut(QWidget *parent = nullptr);
};

// Rights 10101 and 10201; today to today, every range open. Each opener returns the window it opened, or
// nullptr when the right was refused or the first build failed.
TfrmInventoryTrackIn *ShowInventoryTrackIn();
TfrmInventoryTrackOut *ShowInventoryTrackOut();
// The same for one item (the quick-search links).
TfrmInventoryTrackIn *ShowInventoryTrackInForItem(int itemId);
TfrmInventoryTrackOut *ShowInventoryTrackOutForItem(int itemId);
