#pragma once

#include "masters/windows/MasterList.h"

// The credit cards' list ("신용카드 정보").
class TfrmCreditCardMain : public TfrmMasterList
{
    Q_OBJECT
public:
    explicit TfrmCreditCardMain(QWidget *parent = nullptr);
};

// The opener of the main window's menu: the right, then the one window of the kind.
TfrmMasterList *ShowCreditCardMain();
