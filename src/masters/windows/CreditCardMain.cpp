/*
 * Describes the credit card list to the shared master list: its texts, columns, search fields and
 * sort choices, plus the editor functions for new, edit and delete. The window is built from that
 * description. ShowCreditCardMain passes ShowMasterList the class name and a factory that makes
 * the window.
 */
#include "masters/windows/CreditCardMain.h"

#include "masters/windows/CreditCardEditor.h"

namespace {

TMasterListConfig ListConfig()
{
    TMasterListConfig c;
    c.Kind = TMasterKind::CreditCard;
    c.HelpContext = 5007;
    c.Title = QStringLiteral("신용카드 정보");
    c.ShortTitle = QStringLiteral("신용카드정보");
    c.DeleteAllCaption = QStringLiteral("신용카드정보");
    c.ReadingText = QStringLiteral("신용카드정보 데이터를 읽는 중...");
    c.SearchPrompt = QStringLiteral("찾을 신용카드 이름을 입력하세요");
    // The search looks in the code and the name fields.
    c.SearchFields = {QStringLiteral("Alias"), QStringLiteral("Name")};
    c.NameColumn = QStringLiteral("name");
    // Each column gives the record field, its header and its width.
    c.Columns = {
        {QStringLiteral("Alias"), QStringLiteral("코드"), 64, {}},
        {QStringLiteral("Name"), QStringLiteral("신용카드명"), 128, {}},
        {QStringLiteral("FeeRate"), QStringLiteral("수수료율"), 64, {}},
    };
    c.NewCaption = QStringLiteral("신규 신용카드 등록");
    c.EditCaption = QStringLiteral("선택된 신용카드 수정");
    c.DeleteCaption = QStringLiteral("선택된 신용카드 삭제");
    c.PopupNewCaption = QStringLiteral("추가");
    c.PopupEditCaption = QStringLiteral("수정");
    c.PopupDeleteCaption = QStringLiteral("삭제");
    c.DeleteAllEntry = QStringLiteral("모든 신용카드 삭제");
    c.ShowAllEntry = QStringLiteral("전체계좌");
    c.PrintCaption = QStringLiteral("인쇄(&P)");
    c.PrinterSetupCaption = QStringLiteral("인쇄설정");
    c.ExportMenuCaption = QStringLiteral("파일로 저장");
    c.SortMenuCaption = QStringLiteral("자료 정렬");
    // Each entry pairs a menu text with the column to sort by; the last entry names no column.
    c.SortEntries = {{QStringLiteral("코드순(&C)"), QStringLiteral("alias")},
                     {QStringLiteral("이름순(&N)"), QStringLiteral("name")},
                     {QStringLiteral("등록순(&E)"), QString()}};
    // Fee rates show as stored (2.5, not an amount rounded to the company's decimals).
    c.FormatGrid = false;
    // The list's new, edit and delete commands run on the list's own record set through these
    // functions.
    c.New = NewCreditCard;
    c.Edit = EditCreditCard;
    c.Delete = DeleteCreditCard;
    return c;
}

} // namespace

TfrmCreditCardMain::TfrmCreditCardMain(QWidget *parent)
    : TfrmMasterList(ListConfig(), parent)
{}

TfrmMasterList *ShowCreditCardMain()
{
    // The class name is passed together with a factory that builds the window.
    return ShowMasterList(1060, TfrmCreditCardMain::staticMetaObject.className(),
                          [] { return new TfrmCreditCardMain; });
}
