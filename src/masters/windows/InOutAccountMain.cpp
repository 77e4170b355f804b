/*
 * Builds the in/out account list window by filling a TMasterListConfig with its titles, columns,
 * search fields, sort entries and menu captions. It also plugs in the editor's New, Edit and
 * Delete procedures, so the shared master list drives this record type. The constructor hands that
 * configuration to TfrmMasterList. ShowInOutAccountMain passes ShowMasterList the class name and a
 * lambda that creates the window.
 */
#include "masters/windows/InOutAccountMain.h"

#include "masters/windows/InOutAccountEditor.h"

namespace {

TMasterListConfig ListConfig()
{
    TMasterListConfig c;
    c.Kind = TMasterKind::InOutAccount;
    c.HelpContext = 5006;
    c.Title = QStringLiteral("입출금항목");
    c.ShortTitle = QStringLiteral("입출금항목");
    c.DeleteAllCaption = QStringLiteral("입출금항목");
    c.FormSerial = 1;
    c.ReadingText = QStringLiteral("입출금항목 데이터를 읽는 중...");
    c.SearchPrompt = QStringLiteral("찾을 입출금항목명을 입력하세요");
    // A search matches against the code, the group name and the item name.
    c.SearchFields = {QStringLiteral("Alias"), QStringLiteral("GroupName"), QStringLiteral("Name")};
    // The name column is the group name; the 이름순 sort entry below orders by the same column.
    c.NameColumn = QStringLiteral("groupname");
    // Each entry gives the record field shown, its heading, a width and an empty fourth member.
    c.Columns = {
        {QStringLiteral("Alias"), QStringLiteral("코드"), 64, {}},
        {QStringLiteral("GroupName"), QStringLiteral("그룹명"), 128, {}},
        {QStringLiteral("Name"), QStringLiteral("항목명"), 128, {}},
        {QStringLiteral("InoutTypeText"), QStringLiteral("입출금구분"), 64, {}},
        {QStringLiteral("AcctText"), QStringLiteral("처리방법"), 64, {}},
        {QStringLiteral("RefTypeText"), QStringLiteral("관련항목"), 64, {}},
    };
    c.NewCaption = QStringLiteral("신규 입출금항목 등록");
    c.EditCaption = QStringLiteral("선택된 입출금항목 수정");
    c.DeleteCaption = QStringLiteral("선택된 입출금항목 삭제");
    c.PopupNewCaption = QStringLiteral("추가");
    c.PopupEditCaption = QStringLiteral("수정");
    c.PopupDeleteCaption = QStringLiteral("삭제");
    c.DeleteAllEntry = QStringLiteral("모든 입출금항목 삭제");
    c.ShowAllEntry = QStringLiteral("전체항목");
    c.PrintCaption = QStringLiteral("인쇄(&P)");
    c.PrinterSetupCaption = QStringLiteral("인쇄설정...");
    c.ExportMenuCaption = QStringLiteral("파일로 저장(&S)...");
    c.SortMenuCaption = QStringLiteral("자료 정렬");
    // 등록순 carries a null field name instead of a column name.
    c.SortEntries = {{QStringLiteral("코드순(&C)"), QStringLiteral("alias")},
                     {QStringLiteral("이름순(&N)"), QStringLiteral("groupname")},
                     {QStringLiteral("등록순(&E)"), QString()}};
    // These are the per-set procedures, so the list calls them on its own record set rather than
    // by id.
    c.New = NewInOutAccount;
    c.Edit = EditInOutAccount;
    c.Delete = DeleteInOutAccount;
    return c;
}

} // namespace

TfrmInOutAccountMain::TfrmInOutAccountMain(QWidget *parent)
    : TfrmMasterList(ListConfig(), parent)
{}

TfrmMasterList *ShowInOutAccountMain()
{
    // The meta-object's class name stands for the window kind; the lambda builds a fresh
    // TfrmInOutAccountMain each time it is invoked.
    return ShowMasterList(1050, TfrmInOutAccountMain::staticMetaObject.className(),
                          [] { return new TfrmInOutAccountMain; });
}
