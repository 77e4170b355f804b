#pragma once

#include "data/Dbacc.h"
#include "services/Common.h"
#include "services/FigureInput.h"
#include "services/Permission.h"
#include "vouchers/services/SaleVoucher.h"
#include "vouchers/windows/VoucherEditor.h"
#include "windows/DatePicker.h"

#include <QAbstractItemView>
#include <QLineEdit>

#include <array>
#include <functional>
#include <vector>

class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QTableView;
class TLineGridModel;

// What sets one voucher window of items (sales, purchase) apart in its frame, its prompts and its save.
struct TItemVoucherKind
{
    QString Title;  // "매출전표": caption, custom.ini section, the questions' caption
    QString Header; // "상품판매"
    int VoucherType = 0;
    TPaymentWindow Payments = TPaymentWindow::Sale;
    int HelpTopic = 0;
    QSize MinimumSize;
    QString InChargePrompt;
    QString TaxTypePrompt;
    QString CashQuestion; // asked on saving when something is unpaid
    QString SaveCaption;
    QString SaveMessage;
    // The type each payment add command offers, in TPaymentKind order.
    std::array<int, 4> PaymentTypes = {};
};

// The line grid's captions and object names.
struct TLineGridNames
{
    QString Caption;
    QString View;
    QString NewText;
    QString NewAction;
    QString EditText;
    QString EditAction;
    QString DeleteText;
    QString DeleteAction;
};

// What the save of a sales or purchase voucher takes from its window besides the payment lines, to tell
// whether anything changed: equal entries are saved alike. A box holding no figure counts by its text.
struct TItemVoucherEntry
{
    struct TLine
    {
        int PKId = 0;
        int ItemNo = 0;
        int ItemId = 0;
        QString Kind;
        Currency Quantity;
        Currency UnitPrice;
        Currency SupplyPrice;
        Currency Tax;
        QString PriceType;
        bool operator==(const TLine &) const = default;
    };
    QDate Date;
    int PartnerId = 0;
    QString PartnerName;
    int InChargeId = 0;
    QString InChargeName;
    int TaxType = 0;
    QString TaxRate;
    QString Discount;
    QString OtherCost;
    QStringList Memos;
    std::vector<TLine> Lines; // the visible lines in order; deleted ones are missing
    bool operator==(const TItemVoucherEntry &) const = default;
};

// A partner report of the related menu; lastMonth: the last month of the partner picked.
struct TPartnerReport
{
    QString Caption;
    QString Name;
    int Code = 0;
    bool LastMonth = false;
};

// The part of the sales and purchase voucher windows that does not depend on their records: the header
// boxes, the line grid with its keys and commands, the totals boxes, the partner's and the item's facts,
// the related menu, the cash offered on saving and the layout of the grid's columns.
class TfrmItemVoucherEditor : public TfrmVoucherEditor
{
    Q_OBJECT
public:
    virtual void LoadHeader() = 0;
    virtual void LoadLines() = 0;
    void LoadPayments();
    virtual void RecalcCardFee() = 0;
    virtual void RecalcTotals() = 0;
    void RecalcPaymentTotal();
    // The partner's facts only inform: a failed read is told and leaves them unknown, and the voucher opens
    // and saves all the same.
    void LoadPartnerInfo(int id);
    void ShowPartnerInfo();
    virtual void ShowItemInfo() = 0;
    virtual void ApplyDiscountText() = 0;
    virtual void ApplyOtherCost() = 0;
    // After a VAT pick and when the rate box is left; false when the rate is no number (the lines stay).
    bool RecalcLinesForTaxType();

    void actSelectInChargeExecute();
    void actSelectTaxTypeExecute();
    void actNewItemExecute();
    void actEditItemExecute();
    void actDeleteItemExecute();
    // Cash for the unpaid rest when the option asks for it and the user agrees; true when a line was added.
    bool AppendCashForBalance();

    Currency PaymentTotal() const { return m_paymentTotal; }
    Currency UnpaidAtLoad() const { return m_unpaidAtLoad; }
    bool LinesRenumbered() const { return m_linesRenumbered; }
    int NextSeqNo() const { return m_nextSeqNo; }
    int NextItemNo() const { return m_nextItemNo; }

    TPickBox *eInCharge = nullptr;
    TPickBox *eTaxType = nullptr;
    QLineEdit *eTaxRate = nullptr;
    QLabel *lblItemCount = nullptr;
    TClickLabel *lblNewItem = nullptr;
    TClickLabel *lblEditItem = nullptr;
    TClickLabel *lblDeleteItem = nullptr;
    QLineEdit *eDiscount = nullptr;
    QLineEdit *eCardFee = nullptr;
    QLabel *lblSupplyPrice = nullptr;
    QLabel *lblTax = nullptr;
    QLabel *lblItemTotal = nullptr;
    QLabel *lblTotal = nullptr;
    QLabel *lblPayment = nullptr;
    QLabel *lblUnpaid = nullptr;
    QLabel *lblPhone = nullptr;
    QLabel *lblFax = nullptr;
    QLabel *lblLastTransact = nullptr;
    QLabel *lblReceivable = nullptr;
    QLabel *lblPayable = nullptr;
    QLabel *lblCreditLimit = nullptr;
    QLabel *lblLastPrice = nullptr;
    QLabel *lblOnHand = nullptr;
    QLabel *lblAverageCost = nullptr;
    QLabel *lblOptimalStock = nullptr;

protected:
    TfrmItemVoucherEditor(const TItemVoucherKind &kind, QWidget *parent);

    // --- what the records' layer states ---
    virtual Currency VoucherTotal() const = 0;
    virtual int CurrentLineNumber() const = 0;
    virtual void SetCurrentLineNumber(int number) = 0;
    virtual int CurrentItemId() const = 0;
    virtual void RecalcLineTaxes(int taxType, Currency rate) = 0;

    // --- what the window states ---
    // The line dialogs.
    virtual void AppendLine(Currency taxRate) = 0;
    virtual void EditLine(Currency taxRate) = 0;
    virtual void DeleteLine() = 0;
    // After a line command: the grid, the item's facts and the totals.
    virtual void AfterLineCommand();
    // The grid's lines or selection changed.
    virtual void LineSelectionChanged() {}
    // The partner's balance projected with this voucher's unpaid amount.
    virtual void UpdatePartnerBalance() = 0;
    // The cash line offered for the unpaid rest, not yet added; false for none.
    virtual bool CashRowForBalance(Currency unpaid, TPaymentRow &row) = 0;
    // Enter in the discount or the other-cost box.
    virtual void AmountBoxEntered(QLineEdit *box);

    int PaymentPartnerId() const override;
    int DefaultPaymentType(TPaymentKind kind) const override;
    Currency DefaultPaymentAmount() const override;
    void PaymentsChanged(bool card) override;
    void ReadLayout(const TIniFile &ini) override;
    void WriteLayout(TIniFile &ini) const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // --- building, in the body's column from the top ---
    // Places a caption and its field in the header row; returns the field's line for what follows it.
    using TCellPlacer = std::function<QHBoxLayout *(const QString &caption, QWidget *field, int stretch)>;
    // The date, the partner, the salesman and the VAT boxes, captioned in that order.
    void BuildHeaderBoxes(QWidget *body, const QString &partnerName, const QStringList &captions,
                          const TCellPlacer &cell);
    // The grid's title row (returned, for more links) and the grid over the model.
    QHBoxLayout *BuildLineGrid(QWidget *body, TLineGridModel *model, const TLineGridNames &names,
                               QAbstractItemView::SelectionMode selection);
    // The box of the supply price, the tax, the discount and the items' sum.
    QGroupBox *BuildAmountBox(QWidget *body, const QString &title, const QString &discountCaption);
    // The box of the other cost, the card fee and the total (rows 0 to 2 of the grid returned).
    QGridLayout *BuildCostBox(QWidget *body, const QString &title, const QString &name,
                              const QString &costName, const QString &costCaption,
                              const QString &cardFeeCaption, const QString &totalCaption);
    // The paid and the unpaid sums, in two rows of the grid from firstRow.
    void BuildPaymentSums(QGridLayout *grid, QWidget *parent, int firstRow);
    // The partner's phone, fax and last transaction in one column, its balances and limit in the other.
    void BuildPartnerLabels(QGridLayout *grid, QWidget *panel, int contactColumn, int balanceColumn);
    void BuildRelatedMenu(const QList<TPartnerReport> &reports, const QString &lastItemsCaption,
                          const QString &lastItemsName, const QString &noPartnerMessage,
                          const std::function<void(int partnerId)> &showLastItems);
    static TClickLabel *AddLink(QHBoxLayout *row, QWidget *parent, const QString &text, const QString &name);
    static QGridLayout *InfoGrid(QGroupBox *panel);
    static QLabel *AddValuePair(QGridLayout *grid, QWidget *parent, int row, int column,
                                const QString &caption, const QString &name);
    static QLabel *ValueLabel(QWidget *parent, const QString &name);
    static QLabel *BoldCaption(const QString &text, QWidget *parent);

    // --- shared steps ---
    // The partner picked with the pick dialog, its salesman taken over and its facts shown; its id, or 0
    // when none was picked.
    int PickPartner(const QString &prompt, const QString &filter);
    static QString Amount0(Currency value);
    // The rate box's text for a VAT treatment just picked.
    static QString StandardRate(int taxType);
    // The VAT of a header read (found) or new: the type kept within 1..5; returns the rate box's text.
    static QString HeaderTaxRate(bool found, int &taxType, Currency &taxRate);
    void SetTaxType(int taxType, const QString &rate);
    // The rate box read strictly; false (the user told) when it is no number.
    bool ReadTaxRate(Currency &rate);
    // Whether the discount box (an amount or a percentage such as "10%") or the other-cost box (an amount)
    // holds a figure; when not and refuse is set, says so with the text kept and the focus in the box.
    bool AmountBoxReadable(QLineEdit *box, bool refuse) const;
    // The discount or other-cost box's figure taken into the totals.
    void AmountBoxApplied(QLineEdit *box);
    void LinesChanged();
    void SyncGridCurrent();
    void UpdateItemCount();
    // The balance as it stands with this voucher: its unpaid amount at load is already in the balance
    // only for the partner it was saved with.
    Currency ProjectedBalance(Currency balance) const;
    // Whether the partner's facts were read for the partner chosen: otherwise its balances show nothing,
    // never a figure of another partner or a 0.
    bool PartnerFactsRead() const { return m_partnerBox->Id() > 0 && m_partner.Id == m_partnerBox->Id(); }
    void ClearItemFacts();
    void ShowItemFacts(const QString &lastDate, Currency lastPrice, Currency onHand, Currency averageCost,
                       Currency optimalStock);
    // Shows the progress while save runs; false (the user told) when it failed.
    bool RunSave(int lineCount, const std::function<void(const std::function<void(int, int)> &)> &save);
    void ReportReadError(const EDatabaseError &e);
    void ReportMissingVoucher(int id);
    // Everything read: the totals, then the window shown with the partner's and the item's facts.
    void ShowOpened();
    // The header boxes as the save reads them, into the entry.
    void HeaderEntry(TItemVoucherEntry &entry, Currency itemPriceAndTax) const;

    TItemVoucherKind m_kind;
    TPickBox *m_partnerBox = nullptr;
    QTableView *m_itemView = nullptr;
    TLineGridModel *m_lineModel = nullptr;
    QLineEdit *m_otherCostBox = nullptr;
    QLabel *m_lastDateLabel = nullptr;
    QAction *m_actNewLine = nullptr;
    QAction *m_actEditLine = nullptr;
    QAction *m_actDeleteLine = nullptr;
    TCustomerInfo m_partner;
    int m_loadedPartnerId = 0;
    Currency m_paymentTotal;
    Currency m_unpaidAtLoad;
    int m_nextSeqNo = 1;
    int m_nextItemNo = 1;
    bool m_linesRenumbered = false;
    bool m_loading = false;
};

// Where the records of one kind of item voucher keep what the shared window reads and writes.
template<class THeader, class TLine, class TInfo> struct TItemVoucherFields
{
    int THeader::*PartnerId;
    QString THeader::*PartnerName;
    int THeader::*InChargeId;
    QString THeader::*InChargeName;
    Currency THeader::*OtherCost;
    QString THeader::*DocumentMemo; // a second memo the header keeps, or nullptr
    QString TLine::*Kind;
    QString TInfo::*LastDate;
    bool (*ReadHeader)(int id, THeader &header);
    void (*ReadLines)(int id, TVoucherLineSet<TLine> &lines, bool &renumbered, int &nextSeqNo,
                      int &nextItemNo);
    void (*ReadItemInfo)(TInfo &info);
    void (*Save)(THeader &header, TVoucherLineSet<TLine> &lines, TPaymentLines &payments,
                 const std::function<void(int done, int total)> &progress);
};

// The item voucher window over its header, lines and per-item facts: opening, loading, totals, the
// new voucher after a save and the save itself.
template<class THeader, class TLine, class TInfo> class TItemVoucherEditor : public TfrmItemVoucherEditor
{
public:
    using TFields = TItemVoucherFields<THeader, TLine, TInfo>;

    // The openers' set-up: the voucher (id 0: a new one dated defaultDate) is read and shown. False (the
    // user told) when it cannot be read.
    bool Open(int id, const QDate &defaultDate)
    {
        m_loading = true;
        m_header = THeader();
        m_header.Id = id;
        SetVoucherNumber(id);
        DefaultDate = defaultDate.isValid() ? defaultDate : QDate::currentDate();
        try {
            if (id > 0) {
                THeader probe;
                if (!m_fields.ReadHeader(id, probe)) {
                    m_loading = false;
                    ReportMissingVoucher(id);
                    return false;
                }
            }
            LoadHeader();
            LoadLines();
            LoadPayments();
        } catch (const EDatabaseError &e) {
            m_loading = false;
            ReportReadError(e);
            return false;
        }
        ShowOpened();
        MarkLoaded();
        ForgetRenumberedLines();
        return true;
    }

    void LoadHeader() override
    {
        const bool wasLoading = m_loading;
        m_loading = true;
        THeader header;
        header.Id = m_header.Id;
        const bool found = header.Id > 0 && m_fields.ReadHeader(header.Id, header);
        if (!found) {
            header = THeader();
            header.Date = DefaultDate;
        }
        const QString rate = HeaderTaxRate(found, header.TaxType, header.TaxRate);
        m_header = header;
        eDate->setDate(header.Date.isValid() ? header.Date : DefaultDate);
        m_partnerBox->SetRecord(header.*m_fields.PartnerName, header.*m_fields.PartnerId);
        eInCharge->SetRecord(header.*m_fields.InChargeName, header.*m_fields.InChargeId);
        SetTaxType(header.TaxType, rate);
        eDiscount->setText(header.Discount.toString());
        m_otherCostBox->setText((header.*m_fields.OtherCost).toString());
        eCardFee->setText(header.CardFee.toString());
        LoadPartnerInfo(header.*m_fields.PartnerId);
        m_loadedPartnerId = header.*m_fields.PartnerId;
        m_loading = wasLoading;
    }

    void LoadLines() override
    {
        if (m_header.Id > 0) {
            m_fields.ReadLines(m_header.Id, m_lines, m_linesRenumbered, m_nextSeqNo, m_nextItemNo);
        } else {
            m_lines.Clear();
            m_linesRenumbered = false;
        }
        AddMissingVoucherItemInfo(m_itemInfo, m_lines, m_partnerBox->Id());
        m_lines.Current = m_lines.VisibleCount() > 0 ? 0 : -1;
        LinesChanged();
    }

    void RecalcCardFee() override
    {
        m_header.CardFee = Payments().CardFee();
        eCardFee->setText(m_header.CardFee.toString());
    }

    void RecalcTotals() override
    {
        RecalcItemTotals(m_header, m_lines);
        m_header.Discount = FigureOr(eDiscount->text(), Currency());
        m_header.*m_fields.OtherCost = FigureOr(m_otherCostBox->text(), Currency());
        ShowTotals();
        UpdatePartnerBalance();
    }

    void ApplyDiscountText() override
    {
        m_header.Discount = DiscountFromText(eDiscount->text(), m_header.ItemPrice + m_header.Tax);
        eDiscount->setText(m_header.Discount.toString());
        ShowDiscountedTotals();
    }

    void ApplyOtherCost() override
    {
        m_header.*m_fields.OtherCost = OtherCostFromText(m_otherCostBox->text());
        m_otherCostBox->setText((m_header.*m_fields.OtherCost).toString());
        ShowTotals();
    }

    void ShowItemInfo() override
    {
        ClearItemFacts();
        if (!isVisible() || m_loading)
            return;
        const TLine *line = m_lines.CurrentLine();
        TInfo *info = line ? FindVoucherItemInfo(m_itemInfo, line->ItemId) : nullptr;
        if (!info)
            return;
        try {
            m_fields.ReadItemInfo(*info);
        } catch (const EDatabaseError &) {
            // The panel is only informative; the facts are read again with the next line.
            return;
        }
        ShowItemFacts(info->*m_fields.LastDate, info->LastPrice, info->OnHand, info->AverageCost,
                      info->OptimalStock);
    }

    bool SaveVoucher() override
    {
        Currency rate; // the header takes the rate as its text reads, so a text that is none is refused here
        if (!ReadTaxRate(rate) || !AmountBoxReadable(eDiscount, true) ||
            !AmountBoxReadable(m_otherCostBox, true))
            return false;
        AppendCashForBalance();
        const TWaitCursor wait;
        ApplyDiscountText();
        ApplyOtherCost();
        CollectHeader();
        if (!RunSave(m_lines.VisibleCount(), [this](const std::function<void(int, int)> &progress) {
                m_fields.Save(m_header, m_lines, Payments(), progress);
            }))
            return false;
        LinesChanged();
        AfterSave();
        RefreshMainVoucherList(m_header.Id);
        DefaultDate = m_header.Date;
        MarkLoaded();
        return true;
    }

    // The voucher as its save would take it (the payment lines aside).
    TItemVoucherEntry Entry() const
    {
        TItemVoucherEntry entry;
        HeaderEntry(entry, m_header.ItemPrice + m_header.Tax);
        entry.Memos << m_header.Remark;
        if (m_fields.DocumentMemo)
            entry.Memos << m_header.*m_fields.DocumentMemo;
        for (const TLine &line : m_lines.Lines) {
            if (line.State < lsDeleted)
                entry.Lines.push_back({line.PKId, line.ItemNo, line.ItemId, line.*m_fields.Kind,
                                       line.Quantity, line.UnitPrice, line.SupplyPrice, line.Tax,
                                       line.PriceType});
        }
        return entry;
    }

    THeader &Header() { return m_header; }
    TVoucherLineSet<TLine> &Lines() { return m_lines; }
    std::vector<TInfo> &ItemInfoList() { return m_itemInfo; }

protected:
    TItemVoucherEditor(const TFields &fields, const TItemVoucherKind &kind, QWidget *parent)
        : TfrmItemVoucherEditor(kind, parent)
        , m_fields(fields)
    {}

    // After a committed save: the payments, the partner's and the items' facts as saved.
    virtual void AfterSave() = 0;
    // The totals after a discount was typed.
    virtual void ShowDiscountedTotals() { ShowTotals(); }

    // The totals' labels; the three sums in the amount format when asked, else whole units.
    void ShowTotals(bool amountFormat = false)
    {
        const auto sum = [amountFormat](Currency value) {
            return amountFormat ? FormatAmount(value) : Amount0(value);
        };
        const Currency total = m_header.Total();
        lblSupplyPrice->setText(Amount0(m_header.ItemPrice));
        lblTax->setText(Amount0(m_header.Tax));
        lblItemTotal->setText(sum(m_header.ItemPrice + m_header.Tax - m_header.Discount));
        lblTotal->setText(sum(total));
        lblPayment->setText(Amount0(m_paymentTotal));
        lblUnpaid->setText(sum(total - m_paymentTotal));
    }

    void CollectHeader()
    {
        m_header.Date = eDate->date();
        m_header.*m_fields.PartnerId = m_partnerBox->Id();
        m_header.*m_fields.PartnerName = m_partnerBox->Text();
        m_header.*m_fields.InChargeId = eInCharge->Id();
        m_header.*m_fields.InChargeName = eInCharge->Text();
        m_header.TaxType = eTaxType->Id();
        m_header.TaxRate = FigureOr(eTaxRate->text(), Currency());
    }

    void StartNewVoucher() override
    {
        m_loading = true;
        Payments().Clear();
        RefreshPaymentList();
        m_itemInfo.clear();
        m_nextSeqNo = 1;
        m_nextItemNo = 1;
        m_header = THeader();
        try {
            LoadHeader();
            LoadLines();
            LoadPayments();
        } catch (const EDatabaseError &e) {
            ReportReadError(e);
        }
        m_paymentTotal = Currency();
        RecalcCardFee();
        RecalcTotals();
        RecalcPaymentTotal();
        m_loading = false;
        ShowPartnerInfo();
        ShowItemInfo();
        MarkLoaded();
    }

    void DateChanged() override
    {
        if (m_loading)
            return;
        m_lines.MarkAllChanged();
    }

    bool FieldsChanged() const override { return Entry() != m_loadedEntry; }
    void TakeLoadedFields() override { m_loadedEntry = Entry(); }
    // The lines the load had to renumber are stored under other numbers than those the save writes.
    void ForgetRenumberedLines()
    {
        size_t visible = 0;
        for (const TLine &line : m_lines.Lines) {
            if (line.State >= lsDeleted)
                continue;
            if (line.State == lsChanged && visible < m_loadedEntry.Lines.size())
                m_loadedEntry.Lines[visible].ItemNo = 0;
            ++visible;
        }
    }

    int CurrentTransactId() const override { return m_header.Id; }
    Currency VoucherTotal() const override { return m_header.Total(); }
    int CurrentLineNumber() const override { return m_lines.Current; }
    void SetCurrentLineNumber(int number) override { m_lines.Current = number; }
    int CurrentItemId() const override
    {
        const int index = m_lines.IndexOfVisible(m_lines.Current);
        return index < 0 ? 0 : m_lines.Lines[size_t(index)].ItemId;
    }
    void RecalcLineTaxes(int taxType, Currency rate) override
    {
        ::RecalcLinesForTaxType(m_lines, taxType, rate);
    }

    THeader m_header;
    TVoucherLineSet<TLine> m_lines;
    std::vector<TInfo> m_itemInfo;
    TItemVoucherEntry m_loadedEntry;

private:
    TFields m_fields;
};

// The openers of the item voucher windows: the right to the voucher type checked first; a window that
// cannot be read goes at once.
template<class TWindow>
void ShowItemVoucherWindow(int voucherType, const std::function<bool(TWindow &)> &open)
{
    if (PermissionDenied(voucherType))
        return;
    const TWaitCursor wait;
    auto *window = new TWindow;
    if (!open(*window)) {
        window->SkipCloseQuestion = true;
        delete window;
    }
}
