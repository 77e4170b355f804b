#pragma once

#include "base/Currency.h"
#include "data/DAL.h"
#include "data/Records.h"

#include <QDate>
#include <QObject>
#include <QStringList>

#include <memory>

class QLineEdit;
class QListWidget;
class QTableView;
class TStockRun;

// Business services shared by the voucher windows, reports and master editors: record loaders, lookups,
// ledger postings and balances, voucher dispatch and deletion.
class TdmBLL : public QObject
{
    Q_OBJECT
public:
    explicit TdmBLL(QObject *parent = nullptr);
    ~TdmBLL() override;

    // --- records and lookups ---
    // Each loader fills the record whose PKId is set; false (record untouched) when there is no such row.
    bool LoadBusiPart(TBusiPartRecord &record) const;
    bool LoadItem(TItemRecord &record) const;
    bool LoadNote(TNoteRecord &record) const;
    bool LoadBankbook(TBankbookRecord &record) const;
    bool LoadCreditCard(TCreditCardRecord &record) const;
    bool LoadInOutAccount(TInOutAccount &record) const;

    QString EmployeeName(int id) const;
    QString CreditCardName(int id) const;
    QString BankbookTitle(int id) const;
    QString BankbookUrl(int id) const;
    double ItemOnHand(int itemId) const;
    Currency ItemAverageCost(int itemId) const;
    // The partner's latest price of the item (any price type); false when there is none.
    bool LastPrice(int busiPartId, int itemId, QDate &date, Currency &price, QString &priceType) const;
    bool LastPurchasePrice(int busiPartId, int itemId, QDate &date, Currency &price) const;

    // Splits an amount into supply amount and VAT by the VAT treatment (1 on top, 2 included, else none).
    static void SplitTax(Currency &amount, Currency &tax, Currency &total, int taxType, Currency rate);

    // The lines of the hint list under a master editor's code field for the typed text: whether the
    // field's text is free, then the next codes after the typed prefix and after its trailing digits.
    static QStringList AliasCodeHintLines(const QString &typed, const QString &text, const QStringList &codes,
                                          const QString &ownCode);
    // Fills the hint list with those lines (windows/AliasCodeHints.cpp).
    static void FillAliasCodeHints(const QString &typed, const QStringList &codes, const QLineEdit *codeEdit,
                                   QListWidget *hintList, const QString &ownCode, QString &suggestion);
    static bool CheckCode(const QString &ownCode, const QString &code, const QStringList &codes);

    // --- trade receivables and payables ---
    void UpsertReceivePay(int transactId, const QString &transactDate, int busiPartId, Currency receivableC,
                          Currency receivableD, Currency debtC, Currency debtD) const;
    void RefreshPartnerTotals(int busiPartId) const;
    Currency PartnerReceivable(int busiPartId) const;
    Currency PartnerDebt(int busiPartId) const;
    QString PartnerLastTransact(int busiPartId) const;
    void DeleteOpeningReceivePay(int busiPartId) const;
    void DeleteOpeningStock(int itemId) const;

    // --- other receivables and payables ---
    void DeleteAccountLedger(int transactId) const;
    void UpsertAccountLedgerMain(int transactId, int accType, const QString &transactDate,
                                 const QString &accName, int refType, int refId, const QString &refAlias,
                                 const QString &refName, Currency dr, Currency cr,
                                 const QString &description) const;
    void UpsertAccountLedger(int transactId, int accType, const QString &transactDate, const QString &accName,
                             int refType, int refId, const QString &refAlias, const QString &refName,
                             Currency dr, Currency cr, const QString &description) const;
    Currency CardReceivableBefore(int cardId, const QString &date) const;

    // --- promissory notes ---
    // Writes the note (not its state flags); a new note's key is put into the record.
    void SaveNote(TNoteRecord &note) const;
    // Derives the flags from the lines that refer to the note; deletes a note nothing refers to any more.
    void RefreshNoteState(int noteId) const;

    // --- cash, bank and in/out balances ---
    Currency CashBalance() const;
    Currency CashBalanceBefore(const QString &date) const;
    Currency BankbookBalance(int bankbookId, const QString &date) const;
    QDate InOutAccountLastDate(int accountId) const;
    Currency InOutAccountMonthTotal(int accountId, const QDate &date) const;
    Currency InOutAccountYearTotal(int accountId, const QDate &date) const;

    // --- ordering key and stock costing ---
    // Date, then the voucher and the line each offset by 2147483647 into ten digits: 30 characters that
    // sort in date, voucher and line order.
    static QString MakeSKey(qint64 transactId, qint64 itemNo, const QDate &date);
    static QString MakeKey(const QString &prefix, qint64 a, qint64 b);
    // The condition "movement earlier than line (date, voucher, line)" for the statements below.
    static QString Earlier(const QString &date, qint64 transactId, qint64 itemNo);
    // The kept running totals the costing reads, with its prepared statements.
    TStockRun &StockRun() const;
    // The signed value of one movement: negative for what goes out, positive for a return of goods sold.
    Currency CalcLineStockValue(int itemId, int transactId, const QDate &date, int itemNo,
                                Currency quantityIn, Currency quantityOut, const QString &skey) const;
    // The positive cost of a quantity leaving the stock at that movement, by the valuation option.
    Currency IssueCost(int itemId, int transactId, const QDate &date, int itemNo, Currency quantity,
                       const QString &skey) const;
    Currency FifoIssueCost(int itemId, int transactId, const QDate &date, int itemNo, Currency quantity,
                           const QString &skey) const;
    Currency MovingAverageIssueCost(int itemId, int transactId, const QDate &date, int itemNo,
                                    Currency quantity, const QString &skey) const;
    // The value of the item's movements (those meeting the condition, an Earlier) over their quantity,
    // divided as money; 0 when they hold no quantity.
    Currency AverageUnitValue(int itemId, const QString &condition = QString()) const;
    Currency ReturnCost(int itemId, int transactId, const QDate &date, int itemNo, Currency quantity,
                        const QString &skey) const;
    // Writes the movements of an assembly: the components out at cost, the assembled item in at their
    // total, which is returned. An item without a bill of materials writes nothing and returns 0.
    Currency ApplyAssembly(int transactId, int itemId, const QDate &date, Currency quantity) const;

    // --- grid export (every list and report window offers it; print/GridExport.cpp) ---
    void ExportGridToExcel(QTableView *grid) const;
    void ExportGridToText(QTableView *grid) const;

    // --- voucher windows ---
    void NewSale(const QDate &date) const;
    void NewPurchase(const QDate &date) const;
    void NewReceipt(const QDate &date) const;
    void NewPayment(const QDate &date) const;
    void NewInOut(const QDate &date) const;
    void EditSale(int id) const;
    void EditPurchase(int id) const;
    void EditReceipt(int id) const;
    void EditPayment(int id) const;
    void EditInOut(int id) const;
    void EditNoteVoucher(int id) const;
    // Opens the voucher by its id alone; assemblies and unknown ids open nothing.
    void OpenVoucher(int id) const;

    // --- deletion ---
    // Deletes one voucher of any type in one transaction; on failure nothing is deleted, the user is told,
    // and false is returned. A refused right deletes nothing, and so does a voucher whose received or
    // issued note a later voucher used (the user is told which).
    bool DeleteVoucher(int id, int transactType) const;
    // The first other voucher ("date type (전표번호 n)") that endorsed, discounted, settled or dishonoured
    // a note the voucher received or issued, or names it on an in/out line; empty when there is none.
    QString NoteUsedByLaterVoucher(int id) const;
    // The cascades; they throw EDatabaseError and are meant to run inside a transaction.
    void DeleteSale(int id) const;
    void DeletePurchase(int id) const;
    void DeleteReceipt(int id) const;
    void DeletePayment(int id) const;
    void DeleteInOut(int id) const;
    void DeleteNoteVoucher(int id) const;
    void DeleteAssemblyVoucher(int id) const;
    void DeleteByTransactId(const QString &table, int id) const;
    void DeleteByPKId(const QString &table, int id) const;
    void DeleteVoucherPayments(int id) const;
    void DeleteVoucherReceivePay(int id) const;
    void RemoveVoucherPrices(int id) const;

private:
    void DeleteTradeVoucher(int id, int type, const QString &amountsTable) const;
    void DeleteSettlementVoucher(int id) const;

    TdmDAL m_dal;
    mutable std::unique_ptr<TStockRun> m_run;
};

// Created at start-up after dmDAL; lives as long as the application.
extern TdmBLL *dmBLL;
