/*
 * Holds the fixed table of function codes, each with a report-tree caption and an opener name,
 * plus the report tree and the report menu built from it. CaptionToCode turns a caption into its
 * code by scanning the table, so each tree leaf that is meant to open a window needs a table
 * caption equal to it exactly. ReportMenu copies branches of ReportTree in its own order and
 * leaves out branches its order does not name. Both lists are built once, on first call, and live
 * for the program.
 */
#include "services/FunctionCodes.h"

#include <QStringList>

// Entries with an empty caption, 2010 among them, can never be found by caption, because
// CaptionToCode refuses an empty text before it scans.
const QList<TFunctionCode> &FunctionCodes()
{
    // The caption lookup compares in this order; the first equal caption decides.
    static const QList<TFunctionCode> codes = {
        {1010, "거래처(고객)정보", "ShowBusinessPartnerMain"},
        {1020, "상품정보", "ShowItemMain"},
        {1030, "은행계좌정보", "ShowBankbookMain"},
        {1040, "부서사원정보", "ShowEmployeeMain"},
        {1050, "입출금항목정보", "ShowInOutAccountMain"},
        {1060, "신용카드정보", "ShowCreditCardMain"},
        {1070, "사용자정보", "EditUserInfo"},
        {2010, "", "ShowOptions"},
        {10101, "입고명세서", "ShowInventoryTrackIn"},
        {10201, "출고명세서", "ShowInventoryTrackOut"},
        {10301, "입출고명세서", "ShowInventoryTrack"},
        {10302, "품목별입출고명세서", "ShowInventoryTrack2"},
        {10401, "전체재고현황", "ShowInventorySummary"},
        {20101, "매출명세서", "ShowSaleDetail"},
        {20102, "매입매출장(일별)", "ShowSalePurchase"},
        {20103, "매입매출장(거래처별)", "ShowSalePurchase2"},
        {20201, "매출처원장(A)", "ShowCustomerLedger"},
        {20202, "매출처원장(B)", "ShowCustomerLedgerB"},
        {20203, "거래처원장", "ShowBpLedger"},
        {20301, "상품별매출집계표", "ShowSaleSummaryItem"},
        {20401, "상품별매출집계표(상세)", "ShowSaleSummaryItemCustomer"},
        {20501, "업체별매출집계표", "ShowSaleSummaryCustomer"},
        {20601, "업체별매출집계표(상세)", "ShowSaleSummaryCustomerItem"},
        {30101, "매입명세서", "ShowPurchaseDetail"},
        {30201, "매입처원장", "ShowSupplierLedger"},
        {30301, "상품별매입집계표", "ShowPurchaseSummaryItem"},
        {30401, "상품별매입집계표(상세)", "ShowPurchaseSummaryItemSupplier"},
        {30501, "업체별매입집계표", "ShowPurchaseSummarySupplier"},
        {30601, "업체별매입집계표(상세)", "ShowPurchaseSummarySupplierItem"},
        {40101, "수금명세서", "ShowReceiveDetail"},
        {40201, "수금집계표", "ShowReceivableSummary"},
        {40301, "미수미지급집계", "ShowReceivePaySummary"},
        {40501, "기간내미수미지급현황", "ShowReceivePayDetail"},
        {50101, "지급명세서", "ShowPayDetail"},
        {50201, "지급집계표", "ShowDebtSummary"},
        {60101, "현금출납장", "ShowCashTrack"},
        {70101, "상품단가표", "ShowPriceTable"},
        {70201, "업체별상품단가표", "ShowPriceListForBusiPart"},
        {70301, "상품별업체단가표", "ShowPriceListForItem"},
        {80101, "계좌입출금명세서", "ShowBankbookTrack"},
        {80201, "계좌별잔고현황", "ShowBankbookSummary"},
        {90101, "제어음발생기입장", "ShowNoteDetail"},
        {90201, "제어음기일도래장", "ShowNoteDue"},
        {90301, "업체별받을어음명세", "ShowNoteReceivable"},
        {90401, "업체별지급어음명세", "ShowNotePayable"},
        {100101, "세금계산서합계표", "ShowTaxBillSummary"},
        {100102, "세금계산서발행대장", "ShowTaxBillDetail"},
        {110101, "비용수익명세서", "ShowInoutDetail"},
        {120101, "비용수익집계표", "ShowInoutSummary"},
        {130101, "기타입고명세서", "ShowInvEtcInDetail"},
        {140101, "기타입고집계표", "ShowInvEtcInSummary"},
        {150101, "기타출고명세서", "ShowInvEtcOutDetail"},
        {160101, "기타출고집계표", "ShowInvEtcOutSummary"},
        {170101, "매출카드명세서", "ShowCardDetail"},
        {180101, "기타채권채무명세서", "ShowReceivePayEtc"},
        {180102, "기타채권채무집계표", "ShowReceivePayEtcSummary"},
        {200101, "사원별업체영업현황", "ShowSalesmanDetail"},
        {200102, "사원별영업현황", "ShowSalesmanSummary"},
        {200103, "담당별업체매출수금현황", "ShowInchargeDetail"},
        {210101, "견적서발행", "NewQuote"},
        {210102, "견적현황", "ShowQuoteDetail"},
        {990101, "종합업무현황", "ShowOverallSummary"},
        {990102, "일계표(요약)", "ShowDailySummary2"},
        {990103, "종합전표현황", "ShowTrsDetail"},
        {990104, "일계표(상세)", "ShowDailySummary3"},
        // Reached by their own menu items, not by caption.
        {4101, "", "ShowItemTransfer"},
        {4102, "", "ShowCreditDebtTransfer"},
        {4103, "", "ShowBankbookTransfer"},
        {4104, "", "ShowCashTransfer"},
        {4105, "", "ShowNoteTransfer"},
        {4106, "", "ShowInvAdjust"},
        {4107, "", "ShowReceivePayEtcTransfer"},
        {100103, "", "ShowPublishTaxBill"},
        {970101, "", "TfrmCompanyWizard"},
        {970102, "", "TfrmCloseWizard"},
        {970103, "", "TfrmResetWizard"},
        {980101, "", "TfrmStockValueCalcWizard"},
        {980102, "", "ShowPrcAdjust"},
    };
    return codes;
}

// Each caption is stored as UTF-8 bytes and decoded for every comparison. The scan is linear and
// case-sensitive, so a caption differing only in case or spacing gives -1.
int CaptionToCode(const QString &caption)
{
    if (caption.isEmpty())
        return -1;
    for (const TFunctionCode &code : FunctionCodes()) {
        if (caption == QString::fromUtf8(code.Caption))
            return code.Code;
    }
    return -1;
}

// Seventeen branches in this order; "기초자료" comes last and holds the master-data windows, which the
// menu leaves out.
const QList<TReportBranch> &ReportTree()
{
    static const QList<TReportBranch> tree = {
        {QStringLiteral("종합현황"),
         {QStringLiteral("종합전표현황"), QStringLiteral("일계표(요약)"), QStringLiteral("일계표(상세)"),
          QStringLiteral("종합업무현황")}},
        {QStringLiteral("재고관리"),
         {QStringLiteral("입고명세서"), QStringLiteral("출고명세서"), QStringLiteral("입출고명세서"),
          QStringLiteral("품목별입출고명세서"), QStringLiteral("전체재고현황")}},
        {QStringLiteral("매출관리"),
         {QStringLiteral("매출명세서"), QStringLiteral("매출처원장(A)"), QStringLiteral("매출처원장(B)"),
          QStringLiteral("거래처원장"), QStringLiteral("상품별매출집계표"),
          QStringLiteral("상품별매출집계표(상세)"), QStringLiteral("업체별매출집계표"),
          QStringLiteral("업체별매출집계표(상세)"), QStringLiteral("매입매출장(일별)"),
          QStringLiteral("매입매출장(거래처별)")}},
        {QStringLiteral("매입관리"),
         {QStringLiteral("매입명세서"), QStringLiteral("매입처원장"), QStringLiteral("상품별매입집계표"),
          QStringLiteral("상품별매입집계표(상세)"), QStringLiteral("업체별매입집계표"),
          QStringLiteral("업체별매입집계표(상세)")}},
        {QStringLiteral("기타입출고관리"),
         {QStringLiteral("기타입고명세서"), QStringLiteral("기타입고집계표"),
          QStringLiteral("기타출고명세서"), QStringLiteral("기타출고집계표")}},
        {QStringLiteral("수금관리"),
         {QStringLiteral("수금명세서"), QStringLiteral("수금집계표"), QStringLiteral("미수미지급집계"),
          QStringLiteral("기간내미수미지급현황")}},
        {QStringLiteral("지급관리"), {QStringLiteral("지급명세서"), QStringLiteral("지급집계표")}},
        {QStringLiteral("영업관리"),
         {QStringLiteral("사원별영업현황"), QStringLiteral("사원별업체영업현황"),
          QStringLiteral("담당별업체매출수금현황")}},
        {QStringLiteral("현금관리"), {QStringLiteral("현금출납장")}},
        {QStringLiteral("은행계좌관리"),
         {QStringLiteral("계좌입출금명세서"), QStringLiteral("계좌별잔고현황")}},
        {QStringLiteral("카드관리"), {QStringLiteral("매출카드명세서")}},
        {QStringLiteral("어음관리"),
         {QStringLiteral("제어음발생기입장"), QStringLiteral("제어음기일도래장"),
          QStringLiteral("업체별받을어음명세"), QStringLiteral("업체별지급어음명세")}},
        {QStringLiteral("기타채권채무관리"),
         {QStringLiteral("기타채권채무명세서"), QStringLiteral("기타채권채무집계표")}},
        {QStringLiteral("비용수익관리"),
         {QStringLiteral("비용수익명세서"), QStringLiteral("비용수익집계표")}},
        {QStringLiteral("단가관리"),
         {QStringLiteral("상품단가표"), QStringLiteral("업체별상품단가표"),
          QStringLiteral("상품별업체단가표")}},
        {QStringLiteral("세금계산서관리"),
         {QStringLiteral("세금계산서합계표"), QStringLiteral("세금계산서발행대장")}},
        {QStringLiteral("기초자료"),
         {QStringLiteral("거래처(고객)정보"), QStringLiteral("상품정보"), QStringLiteral("은행계좌정보"),
          QStringLiteral("부서사원정보"), QStringLiteral("입출금항목정보"), QStringLiteral("신용카드정보")}},
    };
    return tree;
}

// For each caption in order, every tree branch with that caption is copied. A branch not named in
// order, here "기초자료", never appears. The tree itself stays unchanged because each branch is copied
// before its leaves are edited.
QList<TReportBranch> ReportMenu()
{
    // Differs from the tree's order: "단가관리" comes before "어음관리", and "기타채권채무관리" comes last.
    static const QStringList order = {
        QStringLiteral("종합현황"),        QStringLiteral("재고관리"),       QStringLiteral("매출관리"),
        QStringLiteral("매입관리"),        QStringLiteral("기타입출고관리"), QStringLiteral("수금관리"),
        QStringLiteral("지급관리"),        QStringLiteral("영업관리"),       QStringLiteral("현금관리"),
        QStringLiteral("은행계좌관리"),    QStringLiteral("카드관리"),       QStringLiteral("단가관리"),
        QStringLiteral("어음관리"),        QStringLiteral("비용수익관리"),   QStringLiteral("세금계산서관리"),
        QStringLiteral("기타채권채무관리")};
    QList<TReportBranch> menu;
    for (const QString &caption : order) {
        for (const TReportBranch &branch : ReportTree()) {
            if (branch.Caption != caption)
                continue;
            TReportBranch item = branch;
            // In the menu the partner ledger closes its group.
            if (item.Leaves.removeOne(QStringLiteral("거래처원장")))
                item.Leaves.append(QStringLiteral("거래처원장"));
            menu.append(item);
        }
    }
    return menu;
}
