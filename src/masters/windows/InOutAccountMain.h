#pragma once

#include "masters/windows/MasterList.h"

// The in/out account items' list ("입출금항목").
class TfrmInOutAccountMain : public TfrmMasterList
{
    Q_OBJECT
public:
    explicit TfrmInOutAccountMain(QWidget *parent = nullptr);
};

// The opener of the main window's menu: the right, then the one window of the kind.
TfrmMasterList *ShowInOutAccountMain();
