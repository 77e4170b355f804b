/*
 * Sales voucher window: a TSaleVoucherEditor set up by SaleKind (texts, voucher type, payment
 * window and payment codes) and by SaleFields (member pointers plus load and save functions for
 * the sale header, lines and item info). The constructor builds the header row, line grid, totals,
 * info panels, related menu and print links, then restores the layout. The openers open a voucher
 * by id or fill a new one from a quote. Line commands, price discounts and payment changes
 * recalculate the totals and may raise the credit-limit and stock warnings. Printing first makes
 * sure the voucher is saved.
 */
#include "vouchers/windows/SaleEditor.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "masters/windows/LastSaleOfItems.h"
#include "services/Common.h"
#include "services/FigureInput.h"
#include "services/Options.h"
#include "services/Permission.h"
#include "vouchers/services/SaleDocuments.h"
#include "vouchers/services/SaleFromQuote.h"
#include "vouchers/services/SaleVoucherSave.h"
#include "vouchers/windows/AdjustSalePrice.h"
#include "vouchers/windows/PaymentListBox.h"
#include "vouchers/windows/RemarkDialogs.h"
#include "vouchers/windows/SaleItemEditor.h"
#include "vouchers/windows/SaleLineModel.h"
#include "windows/DatePicker.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// This one value is both the voucher type inside SaleKind and the window kind passed to
// ShowItemVoucherWindow by the openers.
constexpr int SaleVoucherType = 10;

TItemVoucherKind SaleKind()
{
    TItemVoucherKind kind;
    kind.Title = QStringLiteral("매출전표");
    kind.Header = QStringLiteral("상품판매");
    kind.VoucherType = SaleVoucherType;
    kind.Payments = TPaymentWindow::Sale;
    kind.HelpTopic = 6001;
    kind.MinimumSize = QSize(636, 573);
    kind.InChargePrompt = QStringLiteral("매출을 담당하는 사원을 선택하세요.");
    kind.TaxTypePrompt = QStringLiteral("매출에 적용할 부가세 계산방법을 선택하세요.");
    kind.CashQuestion = QStringLiteral("매출대금을 현금결제 처리하시겠습니까?");
    kind.SaveCaption = QStringLiteral("매출전표 저장");
    kind.SaveMessage = QStringLiteral("    매출 품목의 재고와 단가를 처리하고 있습니다.    ");
    kind.PaymentTypes = {201, 213, 221, 231};
    return kind;
}

TSaleVoucherEditor::TFields SaleFields()
{
    // TFields is filled by position. Swapping two entries of the same type would still compile but
    // would mix up the fields.
    return {&TSaleHeader::CustomerId,
            &TSaleHeader::CustomerName,
            &TSaleHeader::SalesmanId,
            &TSaleHeader::SalesmanName,
            &TSaleHeader::OtherCost,
            &TSaleHeader::StatementRemark,
            &TSaleLine::SaleType,
            &TItemInfo::LastSaleDate,
            &LoadSaleHeader,
            &LoadSaleLines,
            &LoadItemInfo,
            &SaveSaleVoucher};
}

} // namespace

TfrmSaleEditor::TfrmSaleEditor(QWidget *parent)
    : TSaleVoucherEditor(SaleFields(), SaleKind(), parent)
{
    setObjectName(QStringLiteral("frmSaleEditor"));
    // BuildHeaderFields, BuildTotals and BuildPanels each append a row to the body's vertical
    // layout, so this call order sets their order on screen.
    BuildHeaderFields(Body());
    BuildLines(Body());
    BuildTotals(Body());
    BuildPanels(Body());
    BuildRelatedMenu({{QStringLiteral("최근 매출 현황"), QStringLiteral("mnuSaleDetail"), 20101, true},
                      {QStringLiteral("매출처원장"), QStringLiteral("mnuCustomerLedger"), 20201, true},
                      {QStringLiteral("최근 수금 현황"), QStringLiteral("mnuReceiveDetail"), 40101, false},
                      {QStringLiteral("수금집계표"), QStringLiteral("mnuReceivableSummary"), 40201, false}},
                     QStringLiteral("상품별 최종매출 내역"), QStringLiteral("mnuLastSaleOfItems"),
                     QStringLiteral("매출처가 지정되지 않았습니다"), &ShowLastSaleOfItems);
    BuildDocumentLinks();
    // eCustomer is only assigned inside BuildHeaderFields, so this line must come after it.
    SetDateEnterTarget(eCustomer->Edit);
    // Runs after every widget exists, so the stored layout applies to the finished window.
    LoadLayout();
}

// --- building ---

void TfrmSaleEditor::BuildHeaderFields(QWidget *body)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    // Each caption stands beside its box.
    const auto cell = [row, body](const QString &caption, QWidget *field, int stretch) {
        auto *box = new QWidget(body);
        auto *boxLayout = new QHBoxLayout(box);
        boxLayout->setContentsMargins(0, 0, 0, 0);
        boxLayout->setSpacing(3);
        boxLayout->addWidget(new QLabel(caption, box));
        field->setParent(box);
        boxLayout->addWidget(field, 1);
        row->addWidget(box, stretch);
        return boxLayout;
    };
    BuildHeaderBoxes(body, QStringLiteral("eCustomer"),
                     {QStringLiteral("일자"), QStringLiteral("매출처"), QStringLiteral("담당자"),
                      QStringLiteral("부가세")},
                     cell);
    // m_partnerBox is set by BuildHeaderBoxes, so it is read only after that call.
    eCustomer = m_partnerBox;
    // The cast assumes the body's layout is a QVBoxLayout.
    static_cast<QVBoxLayout *>(body->layout())->addLayout(row);

    connect(eCustomer, &TPickBox::PickRequested, this, &TfrmSaleEditor::actSelectCustomerExecute);
}

void TfrmSaleEditor::BuildLines(QWidget *body)
{
    SaleItems = new TSaleLineModel(m_lines, this);
    QHBoxLayout *title =
        BuildLineGrid(body, SaleItems,
                      {QStringLiteral("매출상품"), QStringLiteral("SaleItemView"),
                       QStringLiteral("신규 매출상품 추가"), QStringLiteral("actNewSaleItem"),
                       QStringLiteral("선택된 매출상품 수정"), QStringLiteral("actEditSaleItem"),
                       QStringLiteral("선택된 매출상품 삭제"), QStringLiteral("actDeleteSaleItem")},
                      QAbstractItemView::ExtendedSelection);
    // The base class's grid and actions are copied into the named members. SelectedLineCount and
    // lblAdjustPriceClick use them through these names.
    SaleItemView = m_itemView;
    actNewSaleItem = m_actNewLine;
    actEditSaleItem = m_actEditLine;
    actDeleteSaleItem = m_actDeleteLine;
    title->addWidget(new QLabel(QStringLiteral("|"), body));
    lblAdjustPrice = AddLink(title, body, QStringLiteral("할인율 적용"), QStringLiteral("lblAdjustPrice"));
    connect(lblAdjustPrice, &TClickLabel::clicked, this, &TfrmSaleEditor::lblAdjustPriceClick);
}

void TfrmSaleEditor::BuildTotals(QWidget *body)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    QGroupBox *amount = BuildAmountBox(body, QString(), QStringLiteral("할인금액:"));
    QGridLayout *sales =
        BuildCostBox(body, QString(), QStringLiteral("pnlSales"), QStringLiteral("eSaleCost"),
                     QStringLiteral("기타비용:"), QStringLiteral("카드수수료:"), QStringLiteral("매출액:"));
    eSaleCost = m_otherCostBox;
    QWidget *salesBox = sales->parentWidget();
    BuildPaymentSums(sales, salesBox, 3);

    // The three stretch factors add up to 600. The amount box, sales box and payment panel
    // therefore share the width at about 28%, 29% and 43%.
    row->addWidget(amount, 166);
    row->addWidget(salesBox, 173);
    // The payment panel is reparented into the body before it is added to the row.
    PaymentPanel()->setParent(body);
    row->addWidget(PaymentPanel(), 261);
    static_cast<QVBoxLayout *>(body->layout())->addLayout(row);
}

void TfrmSaleEditor::BuildPanels(QWidget *body)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    auto *customerPanel = new QGroupBox(QStringLiteral("매출처 정보"), body);
    customerPanel->setObjectName(QStringLiteral("pnlCustomer"));
    BuildPartnerLabels(InfoGrid(customerPanel), customerPanel, 0, 2);

    auto *itemPanel = new QGroupBox(QStringLiteral("상품 정보"), body);
    itemPanel->setObjectName(QStringLiteral("pnlItem"));
    QGridLayout *item = InfoGrid(itemPanel);
    lblLastSale =
        AddValuePair(item, itemPanel, 0, 0, QStringLiteral("최종매출: "), QStringLiteral("lblLastSale"));
    m_lastDateLabel = lblLastSale;
    lblLastPrice =
        AddValuePair(item, itemPanel, 1, 0, QStringLiteral("최종단가:"), QStringLiteral("lblLastPrice"));
    lblOnHand = AddValuePair(item, itemPanel, 0, 2, QStringLiteral("보유재고:"), QStringLiteral("lblOnHand"));
    lblOptimalStock =
        AddValuePair(item, itemPanel, 1, 2, QStringLiteral("적정재고:"), QStringLiteral("lblOptimalStock"));
    lblAverageCostCaption = new QLabel(QStringLiteral("원      가:"), itemPanel);
    item->addWidget(lblAverageCostCaption, 2, 0);
    lblAverageCost = ValueLabel(itemPanel, QStringLiteral("lblAverageCost"));
    item->addWidget(lblAverageCost, 2, 1);
    // The cost caption and value are hidden only when the option equals 1. Any other value shows
    // them.
    const bool hideCost = HideSaleEditorCost == 1;
    lblAverageCostCaption->setVisible(!hideCost);
    lblAverageCost->setVisible(!hideCost);

    row->addWidget(customerPanel, 1);
    row->addWidget(itemPanel, 1);
    static_cast<QVBoxLayout *>(body->layout())->addLayout(row);
}

void TfrmSaleEditor::BuildDocumentLinks()
{
    lblInvoice = new TClickLabel(QStringLiteral("<u>거래명세표</u>"), this);
    lblInvoice->setObjectName(QStringLiteral("lblInvoice"));
    lblTaxBill = new TClickLabel(QStringLiteral("<u>세금계산서</u>"), this);
    lblTaxBill->setObjectName(QStringLiteral("lblTaxBill"));
    LinkBar()->addWidget(lblInvoice);
    LinkBar()->addWidget(lblTaxBill);
    connect(lblInvoice, &TClickLabel::clicked, this, &TfrmSaleEditor::PrintInvoiceClick);
    connect(lblTaxBill, &TClickLabel::clicked, this, &TfrmSaleEditor::PrintTaxBillClick);
    actInvoice = new QAction(this);
    actInvoice->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    addAction(actInvoice);
    connect(actInvoice, &QAction::triggered, this, &TfrmSaleEditor::PrintInvoiceClick);
    actTaxBill = new QAction(this);
    actTaxBill->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    addAction(actTaxBill);
    connect(actTaxBill, &QAction::triggered, this, &TfrmSaleEditor::PrintTaxBillClick);
    // Each link and shortcut is enabled only when its printer function is set. The click handlers
    // check the function again before using it.
    const TSaleDocumentPrinters &printers = SaleDocumentPrinters();
    lblInvoice->setEnabled(bool(printers.PrintInvoice));
    actInvoice->setEnabled(bool(printers.PrintInvoice));
    lblTaxBill->setEnabled(bool(printers.PrintSaleTaxBill));
    actTaxBill->setEnabled(bool(printers.PrintSaleTaxBill));
}

// --- opening ---

bool TfrmSaleEditor::OpenFromQuote(const QString &quoteNo)
{
    // The quote is read before any window state changes, so a failed read leaves the window as it
    // was.
    TQuoteForSale quote;
    try {
        quote = ReadQuoteForSale(quoteNo);
    } catch (const EDatabaseError &e) {
        ReportReadError(e);
        return false;
    }
    m_loading = true;
    m_header = TSaleHeader();
    SetVoucherNumber(0);
    DefaultDate = QDate::currentDate();
    try {
        LoadHeader();
        LoadLines();
        LoadPayments();
        // What the quote fills in is not in the books yet: it counts as changed.
        MarkLoaded();
        // The customer is filled in only for a positive id. The salesman is filled in only
        // together with a customer.
        if (quote.CustomerId > 0) {
            eCustomer->SetRecord(quote.CustomerName, quote.CustomerId);
            if (quote.SalesmanId > 0)
                eInCharge->SetRecord(quote.SalesmanName, quote.SalesmanId);
            LoadPartnerInfo(quote.CustomerId);
        }
    } catch (const EDatabaseError &e) {
        // m_loading is cleared on failure so the window does not stay in loading mode.
        m_loading = false;
        ReportReadError(e);
        return false;
    }
    SetTaxType(quote.TaxType, StandardRate(quote.TaxType));
    // The quote's lines replace whatever LoadLines read. Both counters continue after them, so 3
    // lines give next numbers 4 and 4.
    m_lines = quote.Lines;
    m_nextSeqNo = int(m_lines.Lines.size()) + 1;
    m_nextItemNo = int(m_lines.Lines.size()) + 1;
    // Item info is rebuilt for the quote's lines and customer, which may be 0.
    m_itemInfo.clear();
    AddMissingItemInfo(m_itemInfo, m_lines, quote.CustomerId);
    LinesChanged();
    ShowOpened();
    return true;
}

// --- the customer and the item ---

void TfrmSaleEditor::UpdatePartnerBalance()
{
    // With no customer chosen, the labels keep what they show.
    if (eCustomer->Id() <= 0)
        return;
    // When the partner facts could not be read, the projected figure is reset and both labels are
    // emptied, so the credit check compares no stale balance.
    if (!PartnerFactsRead()) {
        m_projectedReceivable = Currency();
        lblReceivable->clear();
        lblPayable->clear();
        return;
    }
    // The label turns red only when the projected receivable is strictly above the credit limit.
    // For example, 1,100,000 against a limit of 1,000,000 is red, and exactly 1,000,000 keeps the
    // window's normal text colour.
    m_projectedReceivable = ProjectedBalance(m_partner.Receivable);
    lblReceivable->setText(Amount0(m_projectedReceivable));
    QPalette palette = lblReceivable->palette();
    palette.setColor(QPalette::WindowText, m_projectedReceivable > m_partner.CreditLimit
                                               ? QColor(Qt::red)
                                               : this->palette().color(QPalette::WindowText));
    lblReceivable->setPalette(palette);
    lblPayable->setText(Amount0(m_partner.Payable));
}

void TfrmSaleEditor::WarnCreditLimit()
{
    // The warning needs the option set to 1, a chosen customer and a projected receivable strictly
    // above the limit.
    if (AlarmCreditLimit == 1 && eCustomer->Id() > 0 && m_projectedReceivable > m_partner.CreditLimit)
        TDialogs::ShowMessage(QStringLiteral("신용한도액을 초과 하였습니다."));
}

void TfrmSaleEditor::WarnStockShortage()
{
    if (AlarmOptimalStock != 1)
        return;
    // Only the current line's item is checked. Stock counts as short when on hand is strictly
    // below the optimal level.
    const TSaleLine *line = m_lines.CurrentLine();
    const TItemInfo *info = line ? FindItemInfo(m_itemInfo, line->ItemId) : nullptr;
    if (info && info->OnHand < info->OptimalStock)
        TDialogs::ShowMessage(QStringLiteral("재고가 부족합니다."));
}

void TfrmSaleEditor::actSelectCustomerExecute()
{
    // The filter leaves out partners whose PartnerRoll equals that one value.
    const int customerId = PickPartner(QStringLiteral("상품을 매출할 업체를 선택하세요."),
                                       QStringLiteral("PartnerRoll <> '매입처'"));
    if (customerId <= 0)
        return;
    // Every line is marked changed, and every item info is moved to the new customer with
    // LoadPrice set, so prices are read again for that customer.
    m_lines.MarkAllChanged();
    for (TItemInfo &info : m_itemInfo) {
        info.BusiPartId = customerId;
        info.InfoFlags |= TItemInfo::LoadPrice;
    }
    if (!m_itemInfo.empty())
        ShowItemInfo();
}

// --- lines ---

int TfrmSaleEditor::SelectedLineCount() const
{
    // Counts the selected rows, plus the current row when it is not among them. Rows 1 and 3
    // selected with current row 5 give 3; current row 3 gives 2; nothing selected with current row
    // 0 gives 1.
    const QModelIndexList rows = SaleItemView->selectionModel()->selectedRows();
    int count = int(rows.size());
    const int current = SaleItemView->currentIndex().row();
    if (current >= 0 && std::none_of(rows.cbegin(), rows.cend(),
                                     [current](const QModelIndex &index) { return index.row() == current; }))
        ++count;
    return count;
}

void TfrmSaleEditor::LineSelectionChanged()
{
    // New, edit and delete are enabled only while at most one line is involved.
    const bool single = SelectedLineCount() < 2;
    for (QObject *command : {static_cast<QObject *>(lblNewItem), static_cast<QObject *>(lblEditItem),
                             static_cast<QObject *>(lblDeleteItem)})
        static_cast<QWidget *>(command)->setEnabled(single);
    actNewSaleItem->setEnabled(single);
    actEditSaleItem->setEnabled(single);
    actDeleteSaleItem->setEnabled(single);
}

void TfrmSaleEditor::AfterLineCommand()
{
    LinesChanged();
    ShowItemInfo();
    // Pending events are handled before the totals are recalculated and before a warning box may
    // open.
    QApplication::processEvents();
    RecalcTotals();
    WarnCreditLimit();
    WarnStockShortage();
}

void TfrmSaleEditor::AppendLine(Currency taxRate)
{
    NewSaleLine(m_lines, m_itemInfo, eCustomer->Id(), m_nextSeqNo, m_nextItemNo, eTaxType->Id(), taxRate,
                [this] { LinesChanged(); });
}

void TfrmSaleEditor::EditLine(Currency taxRate)
{
    EditSaleLine(m_lines, m_itemInfo, eCustomer->Id(), m_nextSeqNo, m_nextItemNo, eTaxType->Id(), taxRate,
                 false, [this] { LinesChanged(); });
}

void TfrmSaleEditor::DeleteLine()
{
    DeleteSaleLine(m_lines);
}

void TfrmSaleEditor::AdjustLinePrice(int mode, Currency percentage)
{
    // Only mode 1 changes a price. Any other mode leaves the line as it is.
    if (mode != 1)
        return;
    TSaleLine *line = m_lines.CurrentLine();
    if (!line)
        return;
    // The rate is taken from the tax-rate box, or 10 when the box holds no figure.
    const Currency rate = FigureOr(eTaxRate->text(), Currency(10));
    DiscountLine(*line, percentage, eTaxType->Id(), rate);
}

void TfrmSaleEditor::lblAdjustPriceClick()
{
    if (m_lines.VisibleCount() == 0)
        return;
    Currency rate; // the discounted lines take their tax at the box's rate
    // An unreadable tax rate stops the command before the discount dialog opens.
    if (!ReadTaxRate(rate))
        return;
    Currency percentage;
    int mode = 0;
    if (AskSalePriceDiscount(percentage, mode, this)) {
        // The current line is remembered. When it is not among the selected rows it is discounted
        // first; then each selected row is discounted in ascending order, and finally the current
        // line is restored. With rows 0 and 2 selected and current 4, the lines discounted are 4,
        // 0, 2. With current 2, they are 0 and 2, each once.
        const int remembered = m_lines.Current;
        QList<int> rows;
        for (const QModelIndex &index : SaleItemView->selectionModel()->selectedRows())
            rows.append(index.row());
        std::sort(rows.begin(), rows.end());
        if (remembered >= 0 && !rows.contains(remembered))
            AdjustLinePrice(mode, percentage);
        for (const int row : std::as_const(rows)) {
            m_lines.Current = row;
            AdjustLinePrice(mode, percentage);
        }
        m_lines.Current = remembered;
        LinesChanged();
    }
    // This runs even when the dialog is cancelled.
    ShowItemInfo();
    RecalcTotals();
    WarnCreditLimit();
    WarnStockShortage();
}

void TfrmSaleEditor::AmountBoxEntered(QLineEdit *box)
{
    TSaleVoucherEditor::AmountBoxEntered(box);
    // An amount change can move the projected receivable, so the balance is refreshed after the
    // base handling.
    UpdatePartnerBalance();
}

// --- payments ---

void TfrmSaleEditor::PaymentsChanged(bool card)
{
    TSaleVoucherEditor::PaymentsChanged(card);
    WarnCreditLimit();
}

bool TfrmSaleEditor::IsBlankNewVoucher() const
{
    // A customer name that was typed but never picked counts as not blank.
    return CurrentTransactId() <= 0 && eCustomer->Id() <= 0 && eCustomer->Text().trimmed().isEmpty() &&
           m_lines.VisibleCount() == 0 && Payments().Count() == 0;
}

bool TfrmSaleEditor::CashRowForBalance(Currency unpaid, TPaymentRow &row)
{
    // The row belongs to this voucher, date and customer. Its amount is the unpaid sum rounded to
    // whole units, and the function always succeeds.
    row = Payments().NewRow(m_header.Id, eDate->date(), eCustomer->Id());
    row.TransactType = 201;
    row.Amount = RoundFigure(unpaid, WholeUnits);
    return true;
}

// --- saving ---

void TfrmSaleEditor::AfterSave()
{
    try {
        LoadPayments();
    } catch (const EDatabaseError &) {
        // Written and committed; the list shows what was saved.
        RefreshPaymentList();
    }
    // Partner info is reloaded for the customer just saved, and m_loadedPartnerId then follows
    // that customer.
    LoadPartnerInfo(m_header.CustomerId);
    m_loadedPartnerId = m_header.CustomerId;
    RecalcPaymentTotal();
    ShowPartnerInfo();
}

void TfrmSaleEditor::EditMemo()
{
    // The dialog works on copies, so cancelling leaves both memos in the header unchanged.
    QString remark = m_header.Remark;
    QString statement = m_header.StatementRemark;
    if (!EditRemarkSale(remark, statement))
        return;
    m_header.Remark = remark;
    m_header.StatementRemark = statement;
}

// --- documents ---

void TfrmSaleEditor::PrintSaved(const std::function<void(int)> &print, const QString &question)
{
    // With unsaved changes the user is asked. Any answer but Yes, or a save that fails, stops the
    // print.
    if (HoldsChanges()) {
        const TDialogs::Button answer =
            TDialogs::MessageBox(question, Title(), TDialogs::Warning,
                                 TDialogs::Yes | TDialogs::No | TDialogs::Cancel, TDialogs::Yes);
        if (answer != TDialogs::Yes || !SaveVoucher())
            return;
    }
    // A voucher that still has no stored id is not printed.
    if (m_header.Id > 0)
        print(m_header.Id);
}

void TfrmSaleEditor::PrintInvoiceClick()
{
    const auto print = SaleDocumentPrinters().PrintInvoice;
    if (!print)
        return;
    PrintSaved(
        print,
        QStringLiteral("거래명세표를 인쇄하기 전에 변경된 내용을 저장해야 합니다. 지금 저장하시겠습니까?"));
}

void TfrmSaleEditor::PrintTaxBillClick()
{
    const auto print = SaleDocumentPrinters().PrintSaleTaxBill;
    if (!print)
        return;
    PrintSaved(
        print,
        QStringLiteral("세금계산서를 인쇄하기 전에 변경된 내용을 저장해야 합니다. 지금 저장하시겠습니까?"));
}

// --- openers ---

void NewSaleVoucher(int id, const QDate &date)
{
    // An open window for this id is brought forward instead of opening another. The read-only
    // check applies only to new vouchers, meaning id 0 or less.
    if (TfrmVoucherEditor::BringForward(id) || (id <= 0 && ReadOnlyRefused()))
        return;
    ShowItemVoucherWindow<TfrmSaleEditor>(
        SaleVoucherType, [id, date](TfrmSaleEditor &window) { return window.Open(id, date); });
}

void OpenSaleVoucher(int id)
{
    NewSaleVoucher(id, QDate::currentDate());
}

void NewSaleVoucherFromQuote(const QString &quoteNo)
{
    // A voucher made from a quote is always new, so the read-only check always applies.
    if (ReadOnlyRefused())
        return;
    ShowItemVoucherWindow<TfrmSaleEditor>(
        SaleVoucherType, [&quoteNo](TfrmSaleEditor &window) { return window.OpenFromQuote(quoteNo); });
}
