#pragma once

#include "masters/windows/MasterList.h"

// The business partners' list ("거래처정보").
class TfrmBusinessPartnerMain : public TfrmMasterList
{
    Q_OBJECT
public:
    explicit TfrmBusinessPartnerMain(QWidget *parent = nullptr);
};

// The opener of the main window's menu: the right, then the one window of the kind.
TfrmMasterList *ShowBusinessPartnerMain();
