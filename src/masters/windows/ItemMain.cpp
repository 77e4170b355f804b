/*
 * Configures the generic master list for items and adds item-only commands. ListConfig fills the
 * TMasterListConfig that TfrmMasterList uses to build its columns, menus, search, sort and the
 * New, Edit and Delete callbacks. The constructor then adds actions for a further 규격 of the
 * current item and for its bill of materials, puts them into the base class's menus and toolbar,
 * and enables them together with the row commands. Both handlers first take the grid's row into
 * the record set and act only when a row is current.
 */
#include "masters/windows/ItemMain.h"

#include "masters/windows/BillOfMaterialsEditor.h"
#include "masters/windows/ItemEditor.h"

#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace {

TMasterListConfig ListConfig()
{
    TMasterListConfig c;
    c.Kind = TMasterKind::Item;
    // FormSerial above 0 makes the base class load the stored layout through
    // LoadFormLayoutVersioned with this serial instead of LoadFormLayout.
    c.HelpContext = 5003;
    c.Title = QStringLiteral("상품 정보");
    c.ShortTitle = QStringLiteral("상품정보");
    c.DeleteAllCaption = QStringLiteral("상품 정보");
    c.FormSerial = 1;
    c.ReadingText = QStringLiteral("상품정보 데이터를 읽는 중...");
    c.SearchPrompt = QStringLiteral("찾을 상품이름을 입력하세요");
    // The fields Find searches, joined by the base class with newlines.
    c.SearchFields = {QStringLiteral("Alias"), QStringLiteral("ItemName"), QStringLiteral("SubItemName")};
    // Applied by the base class once the rows are first read, before the first row is made
    // current.
    c.DefaultSort = QStringLiteral("alias");
    c.Columns = {
        {QStringLiteral("Alias"), QStringLiteral("코드"), 64, {}},
        {QStringLiteral("ItemName"), QStringLiteral("품목명"), 120, {}},
        {QStringLiteral("SubItemName"), QStringLiteral("규격"), 120, {}},
        {QStringLiteral("ShortName"), QStringLiteral("상세규격"), 120, {}},
        {QStringLiteral("StockUnit"), QStringLiteral("재고단위"), 64, {}},
        {QStringLiteral("OptimalStock"), QStringLiteral("적정재고"), 64, {}},
        {QStringLiteral("PurchasePrice"), QStringLiteral("입고가"), 64, {}},
        {QStringLiteral("WholesalePrice"), QStringLiteral("도매가"), 64, {}},
        {QStringLiteral("RetailPrice"), QStringLiteral("소매가"), 64, {}},
    };
    c.NewCaption = QStringLiteral("신규 품목 등록");
    c.EditCaption = QStringLiteral("선택된 상품 수정");
    c.DeleteCaption = QStringLiteral("선택된 상품 삭제");
    c.PopupNewCaption = QStringLiteral("신규 품목 추가");
    c.PopupEditCaption = QStringLiteral("선택된 상품 수정");
    c.PopupDeleteCaption = QStringLiteral("선택된 상품 삭제");
    c.DeleteAllEntry = QStringLiteral("모든 품목/규격 삭제");
    c.ShowAllEntry = QStringLiteral("전체상품");
    c.PrintCaption = QStringLiteral("인쇄(&P)");
    c.PrinterSetupCaption = QStringLiteral("인쇄설정");
    // Gives actPrint the Ctrl+P shortcut.
    c.PrintShortcut = true;
    c.ExportMenuCaption = QStringLiteral("파일로 저장");
    c.SortMenuCaption = QStringLiteral("자료 정렬(&S)");
    // Each entry's column is passed to SortBy when chosen; the third passes an empty string.
    c.SortEntries = {{QStringLiteral("코드순(&C)"), QStringLiteral("alias")},
                     {QStringLiteral("이름순(&N)"), QStringLiteral("itemname")},
                     {QStringLiteral("등록순(&E)"), QString()}};
    // With KeepEmptyFilter a condition that matches no item stays applied, showing an empty list,
    // instead of the "no result" message and a return to the earlier filter.
    c.KeepEmptyFilter = true;
    // actGoToFind only focuses the search field, leaving its text unselected.
    c.SelectSearchText = false;
    // The base class calls these with its record set, the edit and delete ones only when a row is
    // current.
    c.New = NewItem;
    c.Edit = EditItem;
    c.Delete = DeleteItem;
    return c;
}

} // namespace

TfrmItemMain::TfrmItemMain(QWidget *parent)
    : TfrmMasterList(ListConfig(), parent)
{
    actNewSubItem = MakeAction(QStringLiteral("actNewSubItem"), QStringLiteral("같은 품목의 규격 등록"),
                               QStyle::SP_FileLinkIcon);
    actPopupNewSubItem = MakeAction(QStringLiteral("actPopupNewSubItem"),
                                    QStringLiteral("같은 품목의 규격 추가"), QStyle::SP_FileLinkIcon);
    actBillOfMaterials =
        MakeAction(QStringLiteral("actBillOfMaterials"), QStringLiteral("구성상품정보"), QStyle::SP_DirIcon);
    connect(actNewSubItem, &QAction::triggered, this, &TfrmItemMain::actNewSubItemExecute);
    connect(actPopupNewSubItem, &QAction::triggered, this, &TfrmItemMain::actNewSubItemExecute);
    connect(actBillOfMaterials, &QAction::triggered, this, &TfrmItemMain::actBillOfMaterialsExecute);

    // Each new action goes in just before the edit entry of its menu; mnuEdit and mnuPopup are
    // built by the base constructor before this runs.
    mnuEdit->insertAction(actEdit, actNewSubItem);
    mnuPopup->insertAction(actPopupEdit, actPopupNewSubItem);

    // "등록" drops down the two kinds of new item.
    auto *newMenu = new QMenu(this);
    newMenu->setObjectName(QStringLiteral("mnuNewItem"));
    QAction *newArticle = newMenu->addAction(QStringLiteral("신규 품목 추가"));
    // The dropdown's first entry runs the base class's ordinary new-item command, the second the
    // same action as the popup menu's entry.
    connect(newArticle, &QAction::triggered, this, &TfrmMasterList::actNewExecute);
    newMenu->addAction(actPopupNewSubItem);
    // The toolbar button is looked up by the name the base class gave it; when it is not found the
    // menu is not attached.
    if (auto *btnNew = ToolBar1->findChild<QToolButton *>(QStringLiteral("btnNew"))) {
        btnNew->setMenu(newMenu);
        // MenuButtonPopup keeps a click on the button itself running actNew, with the arrow
        // opening the menu.
        btnNew->setPopupMode(QToolButton::MenuButtonPopup);
    }
    auto *btnBillOfMaterials = new QToolButton(ToolBar1);
    btnBillOfMaterials->setObjectName(QStringLiteral("btnBillOfMaterials"));
    btnBillOfMaterials->setDefaultAction(actBillOfMaterials);
    btnBillOfMaterials->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    btnBillOfMaterials->setCursor(Qt::PointingHandCursor);
    // The action placed after the delete button, so the new button lands just behind it; when
    // nothing follows it stays null and insertWidget appends at the end.
    QAction *afterDelete = nullptr;
    const QList<QAction *> tools = ToolBar1->actions();
    // The last action is skipped since it has no successor; a match there leaves afterDelete null.
    for (int i = 0; i + 1 < tools.size(); ++i) {
        if (ToolBar1->widgetForAction(tools.at(i)) ==
            ToolBar1->findChild<QToolButton *>(QStringLiteral("btnDelete")))
            afterDelete = tools.at(i + 1);
    }
    ToolBar1->insertWidget(afterDelete, btnBillOfMaterials);

    mnuView->addSeparator();
    mnuView->addAction(actRefresh);
    // The base constructor's own EnableRowCommands(false) ran before these actions existed and,
    // being called during construction, reached only the base version; this call also disables the
    // three added actions until rows are shown.
    EnableRowCommands(false);
}

void TfrmItemMain::EnableRowCommands(bool rowsShown)
{
    TfrmMasterList::EnableRowCommands(rowsShown);
    // The null checks cover a call made before the actions are created.
    for (QAction *action : {actNewSubItem, actPopupNewSubItem, actBillOfMaterials}) {
        if (action)
            action->setEnabled(rowsShown);
    }
}

void TfrmItemMain::actNewSubItemExecute()
{
    // The record set follows the grid's current row first; RecNo 0 means no row, and nothing is
    // opened.
    TakeGridRow();
    if (Records().RecNo() > 0)
        NewSubItem(Records());
}

void TfrmItemMain::actBillOfMaterialsExecute()
{
    TakeGridRow();
    if (Records().RecNo() > 0)
        EditBillOfMaterials(int(Records().Key()));
}

TfrmMasterList *ShowItemMain()
{
    // 1020 is the permission code ShowMasterList checks; the class name finds an open window of
    // this kind to reuse, and the factory makes a new one otherwise.
    return ShowMasterList(1020, TfrmItemMain::staticMetaObject.className(), [] { return new TfrmItemMain; });
}
