/*
 * Describes the employee list window as a TMasterListConfig: captions, columns, search fields,
 * sort entries, and the employee editor's New, Edit and Delete procedures, which the list calls
 * with its record set. TfrmEmployeeMain hands this config to TfrmMasterList. ShowEmployeeMain
 * opens the window through ShowMasterList, giving it the class name and a factory for the window.
 */
#include "masters/windows/EmployeeMain.h"

#include "masters/windows/EmployeeEditor.h"

namespace {

TMasterListConfig ListConfig()
{
    TMasterListConfig c;
    c.Kind = TMasterKind::Employee;
    c.HelpContext = 5005;
    c.Title = QStringLiteral("사원정보");
    c.ShortTitle = QStringLiteral("사원정보");
    c.DeleteAllCaption = QStringLiteral("사원정보");
    c.ReadingText = QStringLiteral("사원정보 데이터를 읽는 중...");
    c.SearchPrompt = QStringLiteral("찾을 사원이름을 입력하세요");
    // The search prompt's text is matched against both the code and the full name.
    c.SearchFields = {QStringLiteral("Alias"), QStringLiteral("FullName")};
    c.NameColumn = QStringLiteral("fullname");
    // Each column gives its field name, its heading, its width and an empty last part.
    c.Columns = {
        {QStringLiteral("Alias"), QStringLiteral("코드"), 64, {}},
        {QStringLiteral("FullName"), QStringLiteral("성명"), 64, {}},
        {QStringLiteral("SSN"), QStringLiteral("주민등록번호"), 96, {}},
        {QStringLiteral("Zipcode"), QStringLiteral("우편번호"), 64, {}},
        {QStringLiteral("Address1"), QStringLiteral("주소1"), 320, {}},
        {QStringLiteral("Address2"), QStringLiteral("주소2"), 320, {}},
        {QStringLiteral("HomePhone"), QStringLiteral("전화번호"), 96, {}},
        {QStringLiteral("CellPhone"), QStringLiteral("휴대전화번호"), 96, {}},
        {QStringLiteral("HireDate"), QStringLiteral("입사일"), 64, {}},
        {QStringLiteral("DivisionName"), QStringLiteral("소속부서"), 64, {}},
    };
    c.NewCaption = QStringLiteral("신규 부서/사원 등록");
    c.EditCaption = QStringLiteral("선택된 부서/사원 수정");
    c.DeleteCaption = QStringLiteral("선택된 부서/사원 삭제");
    c.PopupNewCaption = QStringLiteral("추가");
    c.PopupEditCaption = QStringLiteral("수정");
    c.PopupDeleteCaption = QStringLiteral("삭제");
    c.DeleteAllEntry = QStringLiteral("모든 부서/사원 삭제");
    c.ShowAllEntry = QStringLiteral("모든 사원");
    c.PrintCaption = QStringLiteral("인쇄");
    c.PrinterSetupCaption = QStringLiteral("인쇄설정...");
    c.PrintShortcut = true;
    c.ExportMenuCaption = QStringLiteral("파일로 저장");
    c.SortMenuCaption = QStringLiteral("자료 정렬");
    // Each sort entry pairs a menu text with an & accelerator and an order field; the last one
    // carries an empty field.
    c.SortEntries = {{QStringLiteral("코드순(&C)"), QStringLiteral("alias")},
                     {QStringLiteral("이름순(&N)"), QStringLiteral("fullname")},
                     {QStringLiteral("등록순(&E)"), QString()}};
    // The list's new, edit and delete actions run the employee editor's entry procedures on the
    // list's own record set.
    c.New = NewEmployee;
    c.Edit = EditEmployee;
    c.Delete = DeleteEmployee;
    return c;
}

} // namespace

TfrmEmployeeMain::TfrmEmployeeMain(QWidget *parent)
    : TfrmMasterList(ListConfig(), parent)
{}

TfrmMasterList *ShowEmployeeMain()
{
    // ShowMasterList gets the class name as a string and a factory; the window is built only when
    // the factory is called.
    return ShowMasterList(1040, TfrmEmployeeMain::staticMetaObject.className(),
                          [] { return new TfrmEmployeeMain; });
}
