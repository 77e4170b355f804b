#pragma once

#include "windows/ReportWindow.h"

// The per-item stock statement "품목별입출고명세서" on the report frame.
class TfrmInventoryTrack2 : public TfrmReport
{
    Q_OBJECT
public:
    explicit TfrmInventoryTrack2(QWidget *parent = nullptr);
};

// Right 10302; today to today, all items; the window shows before it builds. Returns the window, or
// nullptr when the right was refused or the first build failed.
TfrmInventoryTrack2 *ShowInventoryTrack2();
