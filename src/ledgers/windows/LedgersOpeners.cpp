#include "ledgers/services/LedgersOpeners.h"

#include "ledgers/windows/CardDetail.h"
#include "ledgers/windows/CustomerLedgerB.h"
#include "ledgers/windows/DailySummary.h"
#include "ledgers/windows/InoutReports.h"
#include "ledgers/windows/MoneyReports.h"
#include "ledgers/windows/NoteReports.h"
#include "ledgers/windows/OverallSummary.h"
#include "ledgers/windows/PartnerLedger.h"
#include "ledgers/windows/ReceivePayEtcReports.h"
#include "ledgers/windows/ReceivePaySummary.h"
#include "ledgers/windows/TrsDetail.h"
#include "services/FunctionOpeners.h"

void RegisterLedgersOpeners()
{
    // A partner opens its ledger, for the request's period when it names one; no partner: empty.
    RegisterFunctionOpener(CustomerLedgerCode, [](const TOpenRequest &request) {
        if (request.RecordId <= 0)
            ShowCustomerLedger();
        else if (request.From.isValid() && request.To.isValid())
            ShowCustomerLedgerForPartnerPeriod(request.RecordId, request.From, request.To);
        else
            ShowCustomerLedgerForPartner(request.RecordId);
    });
    RegisterFunctionOpener(SupplierLedgerCode, [](const TOpenRequest &request) {
        if (request.RecordId <= 0)
            ShowSupplierLedger();
        else if (request.From.isValid() && request.To.isValid())
            ShowSupplierLedgerForPartnerPeriod(request.RecordId, request.From, request.To);
        else
            ShowSupplierLedgerForPartner(request.RecordId);
    });
    RegisterFunctionOpener(BpLedgerCode, [](const TOpenRequest &) { ShowBpLedger(); });
    RegisterFunctionOpener(CustomerLedgerBCode, [](const TOpenRequest &) { ShowCustomerLedgerB(); });
    // A period replaces today's (the cash line dialog, the in/out voucher).
    RegisterFunctionOpener(CashTrackCode, [](const TOpenRequest &request) {
        if (request.From.isValid() && request.To.isValid())
            ShowCashTrackForPeriod(request.From, request.To);
        else
            ShowCashTrack();
    });
    // A bank account (the pick dialog, the bank line dialog) opens its statement or its balance.
    RegisterFunctionOpener(BankbookTrackCode, [](const TOpenRequest &request) {
        if (request.RecordId > 0)
            ShowBankbookTrackForBankbook(request.RecordId);
        else
            ShowBankbookTrack();
    });
    RegisterFunctionOpener(BankbookSummaryCode, [](const TOpenRequest &request) {
        if (request.RecordId > 0)
            ShowBankbookSummaryForBankbook(request.RecordId);
        else
            ShowBankbookSummary();
    });
    // Variant 1 asks for the issued notes; a period replaces today's (the note dialogs' menus).
    RegisterFunctionOpener(NoteDetailReportCode, [](const TOpenRequest &request) {
        if (request.From.isValid() && request.To.isValid())
            ShowNoteDetailForPeriod(request.Variant == 1, request.From, request.To);
        else
            ShowNoteDetailForPeriod(request.Variant == 1, QDate::currentDate(), QDate::currentDate());
    });
    RegisterFunctionOpener(NoteDueReportCode, [](const TOpenRequest &) { ShowNoteDue(); });
    // A partner (the note dialogs) narrows to it over six months.
    RegisterFunctionOpener(NoteReceivableReportCode, [](const TOpenRequest &request) {
        if (request.RecordId > 0)
            ShowNoteReceivableForPartner(request.RecordId);
        else
            ShowNoteReceivable();
    });
    RegisterFunctionOpener(NotePayableReportCode, [](const TOpenRequest &request) {
        if (request.RecordId > 0)
            ShowNotePayableForPartner(request.RecordId);
        else
            ShowNotePayable();
    });
    RegisterFunctionOpener(CardDetailCode, [](const TOpenRequest &) { ShowCardDetail(); });
    RegisterFunctionOpener(TrsDetailCode, [](const TOpenRequest &) { ShowTrsDetail(); });
    // The in/out voucher names a period; an account (the summary's tracking) narrows the detail to it.
    RegisterFunctionOpener(InoutDetailCode, [](const TOpenRequest &request) {
        ShowInoutDetailForInOutAccountPeriod(request.RecordId, request.From, request.To);
    });
    RegisterFunctionOpener(InoutSummaryCode, [](const TOpenRequest &request) {
        ShowInoutSummaryForPeriod(request.From, request.To);
    });
    RegisterFunctionOpener(ReceivePayEtcCode, [](const TOpenRequest &) { ShowReceivePayEtc(); });
    RegisterFunctionOpener(ReceivePayEtcSummaryCode,
                           [](const TOpenRequest &) { ShowReceivePayEtcSummary(); });
    RegisterFunctionOpener(ReceivePaySummaryCode, [](const TOpenRequest &) { ShowReceivePaySummary(); });
    // A partner or a period narrows the detail to it.
    RegisterFunctionOpener(ReceivePayDetailCode, [](const TOpenRequest &request) {
        if (request.RecordId > 0 || (request.From.isValid() && request.To.isValid()))
            ShowReceivePayDetailForPartnerPeriod(request.RecordId, request.From, request.To);
        else
            ShowReceivePayDetail();
    });
    RegisterFunctionOpener(OverallSummaryCode, [](const TOpenRequest &) { ShowOverallSummary(); });
    RegisterFunctionOpener(DailySummary2Code, [](const TOpenRequest &) { ShowDailySummary2(); });
    RegisterFunctionOpener(DailySummary3Code, [](const TOpenRequest &) { ShowDailySummary3(); });
}
