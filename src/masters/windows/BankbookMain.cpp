/*
 * Describes the bank account list as a TMasterListConfig (captions, search fields, columns, sort
 * entries and menu texts) and hands it to TfrmMasterList. The New, Edit and Delete actions are the
 * entry procedures of the bank account editor. ShowBankbookMain goes through ShowMasterList with
 * the class name from Qt's meta-object and a factory that creates the window only when it is
 * called.
 */
#include "masters/windows/BankbookMain.h"

#include "masters/windows/BankbookEditor.h"

namespace {

TMasterListConfig ListConfig()
{
    TMasterListConfig c;
    c.Kind = TMasterKind::Bankbook;
    c.HelpContext = 5004;
    c.Title = QStringLiteral("은행계좌정보");
    c.ShortTitle = QStringLiteral("은행계좌정보");
    c.DeleteAllCaption = QStringLiteral("은행계좌정보");
    c.ReadingText = QStringLiteral("은행계좌정보 데이터를 읽는 중...");
    c.SearchPrompt = QStringLiteral("찾을 계좌이름을 입력하세요");
    // Searching covers the alias, bank name and account number, not the URL.
    c.SearchFields = {QStringLiteral("Alias"), QStringLiteral("BankName"), QStringLiteral("AccountNumber")};
    // Lower-case column name, the same one the name sort entry uses.
    c.NameColumn = QStringLiteral("bankname");
    // Each column gives its field, heading, width in pixels and an empty last member; the widths
    // total 662.
    c.Columns = {
        {QStringLiteral("Alias"), QStringLiteral("코드"), 64, {}},
        {QStringLiteral("BankName"), QStringLiteral("은행명"), 151, {}},
        {QStringLiteral("AccountNumber"), QStringLiteral("계좌번호"), 143, {}},
        {QStringLiteral("Url"), QStringLiteral("인터넷뱅킹주소"), 304, {}},
    };
    c.NewCaption = QStringLiteral("은행계좌 등록");
    c.EditCaption = QStringLiteral("선택된 계좌 수정");
    c.DeleteCaption = QStringLiteral("선택된 계좌 삭제");
    c.PopupNewCaption = QStringLiteral("등록");
    c.PopupEditCaption = QStringLiteral("수정");
    c.PopupDeleteCaption = QStringLiteral("삭제");
    c.DeleteAllEntry = QStringLiteral("모든 은행계좌 삭제");
    c.ShowAllEntry = QStringLiteral("전체계좌");
    c.PrintCaption = QStringLiteral("인쇄");
    c.PrinterSetupCaption = QStringLiteral("인쇄 설정...");
    c.PrintShortcut = true;
    c.ExportMenuCaption = QStringLiteral("파일로 저장");
    c.SortMenuCaption = QStringLiteral("자료 정렬");
    // Each entry pairs a menu text with a column; the last entry has an empty column.
    c.SortEntries = {{QStringLiteral("코드순(&C)"), QStringLiteral("alias")},
                     {QStringLiteral("이름순(&N)"), QStringLiteral("bankname")},
                     {QStringLiteral("등록순(&E)"), QString()}};
    // The record-set entry procedures from BankbookEditor.cpp, called with the list's record set.
    c.New = NewBankbook;
    c.Edit = EditBankbook;
    c.Delete = DeleteBankbook;
    return c;
}

} // namespace

TfrmBankbookMain::TfrmBankbookMain(QWidget *parent)
    : TfrmMasterList(ListConfig(), parent)
{}

TfrmMasterList *ShowBankbookMain()
{
    // 1030 is passed through unchanged; the lambda is used only if ShowMasterList has to create
    // the window.
    return ShowMasterList(1030, TfrmBankbookMain::staticMetaObject.className(),
                          [] { return new TfrmBankbookMain; });
}
