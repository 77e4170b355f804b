#pragma once

#include "masters/windows/MasterList.h"

// The bank accounts' list ("은행계좌정보").
class TfrmBankbookMain : public TfrmMasterList
{
    Q_OBJECT
public:
    explicit TfrmBankbookMain(QWidget *parent = nullptr);
};

// The opener of the main window's menu: the right, then the one window of the kind.
TfrmMasterList *ShowBankbookMain();
