/*
 * Builds the business partners' list window by filling one TMasterListConfig and handing it to the
 * shared master-list frame. That frame then provides the columns, quick search, sort menu,
 * printing and export. The list's new, edit and delete actions are wired to the partner editor's
 * functions, so each of them works on the list's own record set. ShowBusinessPartnerMain passes a
 * factory lambda, so constructing the window is left to ShowMasterList.
 */
#include "masters/windows/BusinessPartnerMain.h"

#include "masters/windows/BusiPartEditor.h"

namespace {

// Builds a fresh config on each call, which the constructor passes by value into the base frame.
TMasterListConfig ListConfig()
{
    TMasterListConfig c;
    c.Kind = TMasterKind::BusiPart;
    c.HelpContext = 5002;
    c.Title = QStringLiteral("거래처정보");
    c.ShortTitle = QStringLiteral("거래처정보");
    c.DeleteAllCaption = QStringLiteral("거래처정보");
    c.FormSerial = 2;
    c.ReadingText = QStringLiteral("거래처 데이터를 읽는 중...");
    c.SearchPrompt = QStringLiteral("찾을 거래처이름이나 전화번호를 입력하세요");
    // Quick search looks in these three fields. Alias is searched as well as the name and phone
    // number that the prompt mentions.
    c.SearchFields = {QStringLiteral("Alias"), QStringLiteral("ShortName"), QStringLiteral("PhoneNumber")};
    // Same key as the 코드순 sort entry, so a freshly opened list starts in that order.
    c.DefaultSort = QStringLiteral("alias");
    // Each entry gives the record field, the column header, a width and a second label, which can
    // differ from the header (ShortName: 거래처명 and 약식명).
    c.Columns = {
        {QStringLiteral("Alias"), QStringLiteral("코드"), 64, QStringLiteral("코드")},
        {QStringLiteral("ShortName"), QStringLiteral("거래처명"), 184, QStringLiteral("약식명")},
        {QStringLiteral("PartnerRoll"), QStringLiteral("거래처구분"), 64, QStringLiteral("거래처구분")},
        {QStringLiteral("PhoneNumber"), QStringLiteral("전화번호"), 124, QStringLiteral("전화번호")},
        {QStringLiteral("Cellphone"), QStringLiteral("핸드폰번호"), 124, QStringLiteral("핸드폰번호")},
        {QStringLiteral("FaxNumber"), QStringLiteral("팩스번호"), 124, QStringLiteral("팩스번호")},
        {QStringLiteral("EMailAddress"), QStringLiteral("E메일주소"), 304, QStringLiteral("E메일주소")},
        {QStringLiteral("HomepageAddress"), QStringLiteral("홈페이지주소"), 304,
         QStringLiteral("홈페이지주소")},
        {QStringLiteral("Zipcode"), QStringLiteral("우편번호"), 52, QStringLiteral("우편번호")},
        {QStringLiteral("Address1"), QStringLiteral("주소1"), 304, QStringLiteral("주소1")},
        {QStringLiteral("Address2"), QStringLiteral("주소2"), 304, QStringLiteral("주소2")},
        {QStringLiteral("LegalName"), QStringLiteral("상호(법인명)"), 184, QStringLiteral("정식명")},
        {QStringLiteral("OwnerName"), QStringLiteral("성명(대표자)"), 64, QStringLiteral("대표자")},
        {QStringLiteral("ORN"), QStringLiteral("사업자등록번호"), 88, QStringLiteral("사업자등록번호")},
        {QStringLiteral("BusinessType"), QStringLiteral("업태"), 94, QStringLiteral("업태")},
        {QStringLiteral("BusinessItem"), QStringLiteral("종목"), 94, QStringLiteral("업종")},
        {QStringLiteral("CreditLimit"), QStringLiteral("신용한도액"), 64, QStringLiteral("한도액")},
        {QStringLiteral("InchargeName"), QStringLiteral("담당사원"), 64, QStringLiteral("담당사원")},
    };
    c.NewCaption = QStringLiteral("신규 업체 등록");
    c.EditCaption = QStringLiteral("선택된 업체 수정");
    c.DeleteCaption = QStringLiteral("선택된 업체 삭제");
    // The popup menu reuses the toolbar captions, so both read the same.
    c.PopupNewCaption = c.NewCaption;
    c.PopupEditCaption = c.EditCaption;
    c.PopupDeleteCaption = c.DeleteCaption;
    c.DeleteAllEntry = QStringLiteral("모든 등록업체 삭제");
    c.ShowAllEntry = QStringLiteral("모든거래처");
    c.PrintCaption = QStringLiteral("인쇄(&P)");
    c.PrinterSetupCaption = QStringLiteral("인쇄설정");
    c.ExportMenuCaption = QStringLiteral("파일로 저장");
    c.SortMenuCaption = QStringLiteral("자료 정렬");
    c.SortEntries = {{QStringLiteral("코드순"), QStringLiteral("alias")},
                     {QStringLiteral("이름순"), QStringLiteral("shortname")},
                     {QStringLiteral("등록순"), QString()},
                     {QStringLiteral("거래처구분순"), QStringLiteral("partnerroll")},
                     {QStringLiteral("담당사원순"), QStringLiteral("inchargename")}};
    c.F6ToSearch = true;
    // The list calls these with its own record set, which is why the record-set overloads are used
    // here rather than the standalone ones.
    c.New = NewBusinessPartner;
    c.Edit = EditBusinessPartner;
    c.Delete = DeleteBusinessPartner;
    return c;
}

} // namespace

// All behaviour comes from TfrmMasterList driven by the config; this class adds no members.
TfrmBusinessPartnerMain::TfrmBusinessPartnerMain(QWidget *parent)
    : TfrmMasterList(ListConfig(), parent)
{}

TfrmMasterList *ShowBusinessPartnerMain()
{
    // The class name from the meta-object is passed along with 1010 and the factory, so the class
    // name and the window type cannot drift apart.
    return ShowMasterList(1010, TfrmBusinessPartnerMain::staticMetaObject.className(),
                          [] { return new TfrmBusinessPartnerMain; });
}
