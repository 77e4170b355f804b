#pragma once

#include "masters/windows/MasterList.h"

// The employees' list ("사원정보").
class TfrmEmployeeMain : public TfrmMasterList
{
    Q_OBJECT
public:
    explicit TfrmEmployeeMain(QWidget *parent = nullptr);
};

// The opener of the main window's menu: the right, then the one window of the kind.
TfrmMasterList *ShowEmployeeMain();
