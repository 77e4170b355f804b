#pragma once

#include "masters/windows/MasterList.h"

// The items' list ("상품 정보"), with the further 규격 of an item and its bill of materials.
class TfrmItemMain : public TfrmMasterList
{
    Q_OBJECT
public:
    explicit TfrmItemMain(QWidget *parent = nullptr);

    QAction *actNewSubItem = nullptr;
    QAction *actPopupNewSubItem = nullptr;
    QAction *actBillOfMaterials = nullptr;

public slots:
    void actNewSubItemExecute();
    void actBillOfMaterialsExecute();

protected:
    void EnableRowCommands(bool rowsShown) override;
};

// The opener of the main window's menu: the right, then the one window of the kind.
TfrmMasterList *ShowItemMain();
