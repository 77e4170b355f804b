#include "vouchers/windows/SaleEditor.h"

#include "base/Dialogs.h"
#include "base/IniFile.h"
#include "data/Dbacc.h"
#include "masters/windows/LastSaleOfItems.h"
#include "masters/windows/PickDialogs.h"
#include "services/Common.h"
#include "services/FunctionOpeners.h"
#include "services/ModallessDlg.h"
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
#include "windows/FormRoutines.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString SaleTitle = QStringLiteral("매출전표");
constexpr int SaleVoucherType = 10;
// "구분" is wider than the old 29 pixels: two Korean letters need 36 with these fonts.
QString Amount0(Currency value)
{
    return FormatFloat(QStringLiteral(",0."), value.toDouble());
}

double NumberOr(const QString &text, double fallback)
{
    double value = 0;
    return ReadAmountText(text, value) ? value : fallback;
}

QLabel *ValueLabel(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setMinimumWidth(60);
    return label;
}

QLabel *BoldCaption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

// Keys the discount and other-cost boxes take: Backspace, Enter, Esc, "%", "+", "-", digits and the
// decimal separator.
bool AmountBoxKey(const QKeyEvent *event)
{
    if (event->text().isEmpty() || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return true;
    const QChar c = event->text().at(0);
    return c == QLatin1Char('%') || IsNumericKey(c) || event->key() == Qt::Key_Return ||
           event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape;
}

} // namespace

TfrmSaleEditor::TfrmSaleEditor(QWidget *parent)
    : TfrmVoucherEditor(SaleTitle, QStringLiteral("상품판매"), SaleVoucherType, TPaymentWindow::Sale, 6001,
                        QSize(636, 573), parent)
{
    setObjectName(QStringLiteral("frmSaleEditor"));
    auto *layout = new QVBoxLayout(Body());
    layout->setContentsMargins(10, 2, 10, 2);
    layout->setSpacing(5);
    BuildHeaderFields(Body());
    BuildLines(Body());
    BuildTotals(Body());
    BuildPanels(Body());
    BuildRelatedMenu();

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
    const TSaleDocumentPrinters &printers = SaleDocumentPrinters();
    lblInvoice->setEnabled(bool(printers.PrintInvoice));
    actInvoice->setEnabled(bool(printers.PrintInvoice));
    lblTaxBill->setEnabled(bool(printers.PrintSaleTaxBill));
    actTaxBill->setEnabled(bool(printers.PrintSaleTaxBill));

    SetDateEnterTarget(eCustomer->Edit);
    LoadLayout();
}

// --- building ---

void TfrmSaleEditor::BuildHeaderFields(QWidget *body)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    const auto cell = [this, row, body](const QString &caption, QWidget *field, int stretch) {
        auto *box = new QWidget(body);
        auto *boxLayout = new QHBoxLayout(box);
        boxLayout->setContentsMargins(0, 0, 0, 0);
        boxLayout->setSpacing(3);
        boxLayout->addWidget(new QLabel(caption, box));
        field->setParent(box);
        boxLayout->addWidget(field, 1);
        row->addWidget(box, stretch);
        m_headerCells.append(box);
        return boxLayout;
    };
    cell(QStringLiteral("일자"), eDate, 84);
    eCustomer = AddPickBox(QStringLiteral("eCustomer"), body);
    cell(QStringLiteral("매출처"), eCustomer, 224);
    eInCharge = AddPickBox(QStringLiteral("eInCharge"), body);
    cell(QStringLiteral("담당자"), eInCharge, 136);
    eTaxType = AddPickBox(QStringLiteral("eTaxType"), body);
    eTaxType->Edit->setReadOnly(true);
    eTaxType->setMinimumWidth(96);
    QHBoxLayout *vat = cell(QStringLiteral("부가세"), eTaxType, 130);
    eTaxRate = new QLineEdit(eTaxType->parentWidget());
    eTaxRate->setObjectName(QStringLiteral("eTaxRate"));
    eTaxRate->setFixedWidth(34);
    eTaxRate->setAlignment(Qt::AlignRight);
    vat->addWidget(eTaxRate);
    vat->addWidget(new QLabel(QStringLiteral("%"), eTaxType->parentWidget()));
    eTaxRate->installEventFilter(this);
    CloseOnEscape(eTaxRate);
    static_cast<QVBoxLayout *>(body->layout())->addLayout(row);

    connect(eCustomer, &TPickBox::PickRequested, this, &TfrmSaleEditor::actSelectCustomerExecute);
    connect(eInCharge, &TPickBox::PickRequested, this, &TfrmSaleEditor::actSelectInChargeExecute);
    connect(eTaxType, &TPickBox::PickRequested, this, &TfrmSaleEditor::actSelectTaxTypeExecute);
    connect(eTaxRate, &QLineEdit::textEdited, this, [this] { Modified = true; });
    eDate->installEventFilter(this);
}

void TfrmSaleEditor::BuildLines(QWidget *body)
{
    auto *title = new QHBoxLayout;
    title->setSpacing(10);
    title->addWidget(BoldCaption(QStringLiteral("매출상품"), body));
    lblItemCount = new QLabel(QStringLiteral("(0 품목)"), body);
    lblItemCount->setObjectName(QStringLiteral("lblItemCount"));
    title->addWidget(lblItemCount);
    title->addStretch(1);
    const auto link = [this, title, body](const QString &text, const QString &name) {
        auto *label = new TClickLabel(QStringLiteral("<u>%1</u>").arg(text), body);
        label->setObjectName(name);
        title->addWidget(label);
        return label;
    };
    lblNewItem = link(QStringLiteral("추가"), QStringLiteral("lblNewItem"));
    lblEditItem = link(QStringLiteral("수정"), QStringLiteral("lblEditItem"));
    lblDeleteItem = link(QStringLiteral("삭제"), QStringLiteral("lblDeleteItem"));
    title->addWidget(new QLabel(QStringLiteral("|"), body));
    lblAdjustPrice = link(QStringLiteral("할인율 적용"), QStringLiteral("lblAdjustPrice"));
    static_cast<QVBoxLayout *>(body->layout())->addLayout(title);

    SaleItems = new TSaleLineModel(m_lines, this);
    SaleItemView = new QTableView(body);
    SaleItemView->setObjectName(QStringLiteral("SaleItemView"));
    SaleItemView->setModel(SaleItems);
    SaleItemView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SaleItemView->setSelectionBehavior(QAbstractItemView::SelectRows);
    SaleItemView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    SaleItemView->verticalHeader()->hide();
    SaleItemView->verticalHeader()->setDefaultSectionSize(20);
    SaleItemView->horizontalHeader()->setHighlightSections(false);
    SaleItemView->setContextMenuPolicy(Qt::ActionsContextMenu);
    SaleItemView->installEventFilter(this);
    CloseOnEscape(SaleItemView);
    static_cast<QVBoxLayout *>(body->layout())->addWidget(SaleItemView, 1);

    actNewSaleItem = new QAction(QStringLiteral("신규 매출상품 추가"), this);
    actNewSaleItem->setObjectName(QStringLiteral("actNewSaleItem"));
    actEditSaleItem = new QAction(QStringLiteral("선택된 매출상품 수정"), this);
    actEditSaleItem->setObjectName(QStringLiteral("actEditSaleItem"));
    actDeleteSaleItem = new QAction(QStringLiteral("선택된 매출상품 삭제"), this);
    actDeleteSaleItem->setObjectName(QStringLiteral("actDeleteSaleItem"));
    SaleItemView->addActions({actNewSaleItem, actEditSaleItem, actDeleteSaleItem});
    connect(actNewSaleItem, &QAction::triggered, this, &TfrmSaleEditor::actNewSaleItemExecute);
    connect(actEditSaleItem, &QAction::triggered, this, &TfrmSaleEditor::actEditSaleItemExecute);
    connect(actDeleteSaleItem, &QAction::triggered, this, &TfrmSaleEditor::actDeleteSaleItemExecute);
    connect(lblNewItem, &TClickLabel::clicked, this, &TfrmSaleEditor::actNewSaleItemExecute);
    connect(lblEditItem, &TClickLabel::clicked, this, &TfrmSaleEditor::actEditSaleItemExecute);
    connect(lblDeleteItem, &TClickLabel::clicked, this, &TfrmSaleEditor::actDeleteSaleItemExecute);
    connect(lblAdjustPrice, &TClickLabel::clicked, this, &TfrmSaleEditor::lblAdjustPriceClick);
    connect(SaleItemView, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            actEditSaleItemExecute();
    });
    connect(SaleItemView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (m_loading)
                    return;
                m_lines.Current = current.isValid() ? current.row() : -1;
                ShowItemInfo();
            });
    connect(SaleItemView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { UpdateLineCommands(); });
}

void TfrmSaleEditor::BuildTotals(QWidget *body)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(6);

    auto *amount = new QGroupBox(body);
    amount->setObjectName(QStringLiteral("pnlAmount"));
    auto *amountGrid = new QGridLayout(amount);
    amountGrid->setContentsMargins(6, 4, 6, 4);
    amountGrid->setVerticalSpacing(2);
    lblSupplyPrice = ValueLabel(amount, QStringLiteral("lblSupplyPrice"));
    lblTax = ValueLabel(amount, QStringLiteral("lblTax"));
    eDiscount = new QLineEdit(QStringLiteral("0"), amount);
    eDiscount->setObjectName(QStringLiteral("eDiscount"));
    eDiscount->setAlignment(Qt::AlignRight);
    lblItemTotal = ValueLabel(amount, QStringLiteral("lblItemTotal"));
    amountGrid->addWidget(new QLabel(QStringLiteral("공급가액:"), amount), 0, 0);
    amountGrid->addWidget(lblSupplyPrice, 0, 1);
    amountGrid->addWidget(new QLabel(QStringLiteral("세액:"), amount), 1, 0);
    amountGrid->addWidget(lblTax, 1, 1);
    amountGrid->addWidget(new QLabel(QStringLiteral("할인금액:"), amount), 2, 0);
    amountGrid->addWidget(eDiscount, 2, 1);
    amountGrid->addWidget(BoldCaption(QStringLiteral("상품대금:"), amount), 3, 0);
    amountGrid->addWidget(lblItemTotal, 3, 1);
    QFont bold = lblItemTotal->font();
    bold.setBold(true);
    lblItemTotal->setFont(bold);
    m_amountBox = amount;

    auto *sales = new QGroupBox(body);
    sales->setObjectName(QStringLiteral("pnlSales"));
    auto *salesGrid = new QGridLayout(sales);
    salesGrid->setContentsMargins(6, 4, 6, 4);
    salesGrid->setVerticalSpacing(2);
    eSaleCost = new QLineEdit(QStringLiteral("0"), sales);
    eSaleCost->setObjectName(QStringLiteral("eSaleCost"));
    eSaleCost->setAlignment(Qt::AlignRight);
    eCardFee = new QLineEdit(QStringLiteral("0"), sales);
    eCardFee->setObjectName(QStringLiteral("eCardFee"));
    eCardFee->setAlignment(Qt::AlignRight);
    eCardFee->setReadOnly(true);
    lblTotal = ValueLabel(sales, QStringLiteral("lblTotal"));
    lblTotal->setFont(bold);
    lblPayment = ValueLabel(sales, QStringLiteral("lblPayment"));
    lblUnpaid = ValueLabel(sales, QStringLiteral("lblUnpaid"));
    salesGrid->addWidget(new QLabel(QStringLiteral("기타비용:"), sales), 0, 0);
    salesGrid->addWidget(eSaleCost, 0, 1);
    salesGrid->addWidget(new QLabel(QStringLiteral("카드수수료:"), sales), 1, 0);
    salesGrid->addWidget(eCardFee, 1, 1);
    salesGrid->addWidget(BoldCaption(QStringLiteral("매출액:"), sales), 2, 0);
    salesGrid->addWidget(lblTotal, 2, 1);
    salesGrid->addWidget(new QLabel(QStringLiteral("결제금액"), sales), 3, 0);
    salesGrid->addWidget(lblPayment, 3, 1);
    salesGrid->addWidget(new QLabel(QStringLiteral("미결제금액(외상처리)"), sales), 4, 0);
    salesGrid->addWidget(lblUnpaid, 4, 1);
    m_salesBox = sales;

    row->addWidget(amount, 166);
    row->addWidget(sales, 173);
    PaymentPanel()->setParent(body);
    row->addWidget(PaymentPanel(), 261);
    static_cast<QVBoxLayout *>(body->layout())->addLayout(row);

    for (QLineEdit *box : {eDiscount, eSaleCost})
        box->installEventFilter(this);
    connect(eDiscount, &QLineEdit::textEdited, this, [this] { Modified = true; });
    connect(eSaleCost, &QLineEdit::textEdited, this, [this] { Modified = true; });
}

void TfrmSaleEditor::BuildPanels(QWidget *body)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    m_customerPanel = new QGroupBox(QStringLiteral("매출처 정보"), body);
    m_customerPanel->setObjectName(QStringLiteral("pnlCustomer"));
    auto *customer = new QGridLayout(m_customerPanel);
    customer->setContentsMargins(6, 2, 6, 4);
    customer->setVerticalSpacing(1);
    const auto pair = [](QGridLayout *grid, QWidget *parent, int r, int c, const QString &caption,
                         const QString &name) {
        grid->addWidget(new QLabel(caption, parent), r, c);
        QLabel *value = ValueLabel(parent, name);
        grid->addWidget(value, r, c + 1);
        return value;
    };
    lblPhone = pair(customer, m_customerPanel, 0, 0, QStringLiteral("전화번호:"), QStringLiteral("lblPhone"));
    lblFax = pair(customer, m_customerPanel, 1, 0, QStringLiteral("팩스번호:"), QStringLiteral("lblFax"));
    lblLastTransact =
        pair(customer, m_customerPanel, 2, 0, QStringLiteral("최종거래:"), QStringLiteral("lblLastTransact"));
    lblReceivable =
        pair(customer, m_customerPanel, 0, 2, QStringLiteral("미수금액:"), QStringLiteral("lblReceivable"));
    lblPayable =
        pair(customer, m_customerPanel, 1, 2, QStringLiteral("미지급액:"), QStringLiteral("lblPayable"));
    lblCreditLimit =
        pair(customer, m_customerPanel, 2, 2, QStringLiteral("신용한도:"), QStringLiteral("lblCreditLimit"));

    m_itemPanel = new QGroupBox(QStringLiteral("상품 정보"), body);
    m_itemPanel->setObjectName(QStringLiteral("pnlItem"));
    auto *item = new QGridLayout(m_itemPanel);
    item->setContentsMargins(6, 2, 6, 4);
    item->setVerticalSpacing(1);
    lblLastSale = pair(item, m_itemPanel, 0, 0, QStringLiteral("최종매출: "), QStringLiteral("lblLastSale"));
    lblLastPrice = pair(item, m_itemPanel, 1, 0, QStringLiteral("최종단가:"), QStringLiteral("lblLastPrice"));
    lblOnHand = pair(item, m_itemPanel, 0, 2, QStringLiteral("보유재고:"), QStringLiteral("lblOnHand"));
    lblOptimalStock =
        pair(item, m_itemPanel, 1, 2, QStringLiteral("적정재고:"), QStringLiteral("lblOptimalStock"));
    lblAverageCostCaption = new QLabel(QStringLiteral("원      가:"), m_itemPanel);
    item->addWidget(lblAverageCostCaption, 2, 0);
    lblAverageCost = ValueLabel(m_itemPanel, QStringLiteral("lblAverageCost"));
    item->addWidget(lblAverageCost, 2, 1);
    const bool hideCost = HideSaleEditorCost == 1;
    lblAverageCostCaption->setVisible(!hideCost);
    lblAverageCost->setVisible(!hideCost);

    row->addWidget(m_customerPanel, 1);
    row->addWidget(m_itemPanel, 1);
    static_cast<QVBoxLayout *>(body->layout())->addLayout(row);
}

void TfrmSaleEditor::BuildRelatedMenu()
{
    const auto forCustomer = [this](int code) {
        return [this, code] {
            const QDate today = QDate::currentDate();
            if (eCustomer->Id() > 0)
                return TOpenRequest{code, eCustomer->Id(), today.addMonths(-1), today, 0};
            return TOpenRequest{code, 0, {}, {}, 0};
        };
    };
    const auto recordOnly = [](int code, std::function<int()> id) {
        return [code, id = std::move(id)] { return TOpenRequest{code, qMax(0, id()), {}, {}, 0}; };
    };
    AddReportLink(QStringLiteral("최근 매출 현황"), QStringLiteral("mnuSaleDetail"), 20101,
                  forCustomer(20101));
    AddReportLink(QStringLiteral("매출처원장"), QStringLiteral("mnuCustomerLedger"), 20201,
                  forCustomer(20201));
    AddReportLink(QStringLiteral("최근 수금 현황"), QStringLiteral("mnuReceiveDetail"), 40101,
                  recordOnly(40101, [this] { return eCustomer->Id(); }));
    AddReportLink(QStringLiteral("수금집계표"), QStringLiteral("mnuReceivableSummary"), 40201,
                  recordOnly(40201, [this] { return eCustomer->Id(); }));
    mnuRelated->addSeparator();
    QAction *lastSales = mnuRelated->addAction(QStringLiteral("상품별 최종매출 내역"));
    lastSales->setObjectName(QStringLiteral("mnuLastSaleOfItems"));
    connect(lastSales, &QAction::triggered, this, [this] {
        if (eCustomer->Id() > 0)
            ShowLastSaleOfItems(eCustomer->Id());
        else
            TDialogs::ShowMessage(QStringLiteral("매출처가 지정되지 않았습니다"));
    });
    AddReportLink(QStringLiteral("업체별상품단가표"), QStringLiteral("mnuPriceListForBusiPart"), 70201,
                  recordOnly(70201, [this] { return eCustomer->Id(); }));
    AddReportLink(QStringLiteral("상품별업체단가표"), QStringLiteral("mnuPriceListForItem"), 70301,
                  recordOnly(70301, [this] {
                      const TSaleLine *line = m_lines.CurrentLine();
                      return line ? line->ItemId : 0;
                  }));
    AddReportLink(QStringLiteral("상품단가표"), QStringLiteral("mnuPriceTable"), 70101, [] {
        return TOpenRequest{70101, 0, {}, {}, 0};
    });
}

// --- opening ---

bool TfrmSaleEditor::Open(int id, const QDate &defaultDate)
{
    m_loading = true;
    m_header = TSaleHeader();
    m_header.Id = id;
    SetVoucherNumber(id);
    DefaultDate = defaultDate.isValid() ? defaultDate : QDate::currentDate();
    try {
        if (id > 0) {
            TSaleHeader probe;
            if (!LoadSaleHeader(id, probe)) {
                m_loading = false;
                TDialogs::MessageBox(QStringLiteral("전표(전표번호: %1)를 찾을 수 없습니다.").arg(id),
                                     SaleTitle, TDialogs::Warning);
                return false;
            }
        }
        LoadHeader();
        LoadLines();
        LoadPayments();
    } catch (const EDatabaseError &e) {
        m_loading = false;
        TDialogs::MessageBox(QStringLiteral("자료를 읽는 중 오류가 발생하였습니다.\n\n%1").arg(e.Message()),
                             SaleTitle, TDialogs::Warning);
        return false;
    }
    RecalcCardFee();
    RecalcTotals();
    RecalcPaymentTotal();
    m_loading = false;
    Modified = id == 0 || m_linesRenumbered;
    SkipCloseQuestion = false;
    show();
    eDate->setFocus();
    ShowCustomerInfo();
    SyncGridCurrent();
    ShowItemInfo();
    return true;
}

bool TfrmSaleEditor::OpenFromQuote(const QString &quoteNo)
{
    TQuoteForSale quote;
    try {
        quote = ReadQuoteForSale(quoteNo);
    } catch (const EDatabaseError &e) {
        TDialogs::MessageBox(QStringLiteral("자료를 읽는 중 오류가 발생하였습니다.\n\n%1").arg(e.Message()),
                             SaleTitle, TDialogs::Warning);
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
        if (quote.CustomerId > 0) {
            eCustomer->SetRecord(quote.CustomerName, quote.CustomerId);
            if (quote.SalesmanId > 0)
                eInCharge->SetRecord(quote.SalesmanName, quote.SalesmanId);
            LoadCustomerInfo(quote.CustomerId);
        }
    } catch (const EDatabaseError &e) {
        m_loading = false;
        TDialogs::MessageBox(QStringLiteral("자료를 읽는 중 오류가 발생하였습니다.\n\n%1").arg(e.Message()),
                             SaleTitle, TDialogs::Warning);
        return false;
    }
    SetTaxType(quote.TaxType, TaxTypeHasRate(quote.TaxType) ? QStringLiteral("10") : QStringLiteral("0"));
    m_lines = quote.Lines;
    m_nextSeqNo = int(m_lines.Lines.size()) + 1;
    m_nextItemNo = int(m_lines.Lines.size()) + 1;
    m_itemInfo.clear();
    AddMissingItemInfo(m_itemInfo, m_lines, quote.CustomerId);
    LinesChanged();
    RecalcCardFee();
    RecalcTotals();
    RecalcPaymentTotal();
    m_loading = false;
    Modified = true;
    SkipCloseQuestion = false;
    show();
    eDate->setFocus();
    ShowCustomerInfo();
    SyncGridCurrent();
    ShowItemInfo();
    return true;
}

void TfrmSaleEditor::SetTaxType(int taxType, const QString &rate)
{
    eTaxType->SetRecord(TaxTypeName(taxType), taxType);
    eTaxRate->setText(rate);
    eTaxRate->setEnabled(TaxTypeHasRate(taxType));
}

void TfrmSaleEditor::LoadHeader()
{
    const bool wasLoading = m_loading;
    m_loading = true;
    TSaleHeader header;
    header.Id = m_header.Id;
    const bool found = header.Id > 0 && LoadSaleHeader(header.Id, header);
    QString rate;
    if (!found) {
        header = TSaleHeader();
        header.Date = DefaultDate;
        header.TaxType = DefaultTaxType >= 1 && DefaultTaxType <= 5 ? DefaultTaxType : 1;
        rate = TaxTypeHasRate(header.TaxType) ? QStringLiteral("10") : QStringLiteral("0");
        header.TaxRate = Currency::fromDouble(rate.toDouble());
    } else {
        rate = header.TaxRate.toString();
        if (header.TaxType < 1 || header.TaxType > 5)
            header.TaxType = 1;
    }
    m_header = header;
    eDate->setDate(header.Date.isValid() ? header.Date : DefaultDate);
    eCustomer->SetRecord(header.CustomerName, header.CustomerId);
    eInCharge->SetRecord(header.SalesmanName, header.SalesmanId);
    SetTaxType(header.TaxType, rate);
    eDiscount->setText(header.Discount.toString());
    eSaleCost->setText(header.OtherCost.toString());
    eCardFee->setText(header.CardFee.toString());
    LoadCustomerInfo(header.CustomerId);
    m_loadedCustomerId = header.CustomerId;
    m_loading = wasLoading;
}

void TfrmSaleEditor::LoadLines()
{
    if (m_header.Id > 0) {
        LoadSaleLines(m_header.Id, m_lines, m_linesRenumbered, m_nextSeqNo, m_nextItemNo);
    } else {
        m_lines.Clear();
        m_linesRenumbered = false;
    }
    AddMissingItemInfo(m_itemInfo, m_lines, eCustomer->Id());
    m_lines.Current = m_lines.VisibleCount() > 0 ? 0 : -1;
    LinesChanged();
}

void TfrmSaleEditor::LoadPayments()
{
    Payments().Load(m_header.Id);
    RefreshPaymentList();
    m_unpaidAtLoad = m_header.Total() - Payments().TotalAmount();
}

void TfrmSaleEditor::LoadCustomerInfo(int id)
{
    ::LoadCustomerInfo(id, m_customer);
}

// --- totals ---

void TfrmSaleEditor::RecalcCardFee()
{
    m_header.CardFee = Payments().CardFee();
    eCardFee->setText(m_header.CardFee.toString());
}

void TfrmSaleEditor::RecalcTotals()
{
    RecalcItemTotals(m_header, m_lines);
    m_header.Discount = Currency::fromDouble(NumberOr(eDiscount->text(), 0));
    m_header.OtherCost = Currency::fromDouble(NumberOr(eSaleCost->text(), 0));
    ShowTotals();
    UpdateCustomerCredit();
}

void TfrmSaleEditor::ShowTotals()
{
    const Currency total = m_header.Total();
    lblSupplyPrice->setText(Amount0(m_header.ItemPrice));
    lblTax->setText(Amount0(m_header.Tax));
    lblItemTotal->setText(Amount0(m_header.ItemPrice + m_header.Tax - m_header.Discount));
    lblTotal->setText(Amount0(total));
    lblPayment->setText(Amount0(m_paymentTotal));
    lblUnpaid->setText(Amount0(total - m_paymentTotal));
}

void TfrmSaleEditor::RecalcPaymentTotal()
{
    const Currency x = Payments().TotalAmount();
    if (x != m_paymentTotal)
        m_paymentTotal = Currency::fromDouble(RoundAmountByOption(x.toDouble()));
    lblPayment->setText(Amount0(m_paymentTotal));
    lblUnpaid->setText(Amount0(m_header.Total() - m_paymentTotal));
    UpdateCustomerCredit();
}

void TfrmSaleEditor::ApplyDiscountText()
{
    m_header.Discount = DiscountFromText(eDiscount->text(), m_header.ItemPrice + m_header.Tax);
    eDiscount->setText(m_header.Discount.toString());
    ShowTotals();
}

void TfrmSaleEditor::ApplyOtherCost()
{
    m_header.OtherCost = OtherCostFromText(eSaleCost->text());
    eSaleCost->setText(m_header.OtherCost.toString());
    ShowTotals();
}

bool TfrmSaleEditor::ReadTaxRate(Currency &rate)
{
    if (!eTaxRate->isEnabled()) {
        rate = Currency();
        return true;
    }
    bool ok = false;
    const double value = eTaxRate->text().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < 0 || value > 100) {
        TDialogs::MessageBox(QStringLiteral("부가세율을 0에서 100 사이의 숫자로 입력하세요."), SaleTitle,
                             TDialogs::Warning);
        eTaxRate->setFocus();
        eTaxRate->selectAll();
        return false;
    }
    rate = Currency::fromDouble(value);
    return true;
}

bool TfrmSaleEditor::RecalcLinesForTaxType()
{
    Currency rate;
    if (!ReadTaxRate(rate))
        return false;
    ::RecalcLinesForTaxType(m_lines, eTaxType->Id(), rate);
    LinesChanged();
    return true;
}

// --- the customer and the item ---

void TfrmSaleEditor::ShowCustomerInfo()
{
    for (QLabel *label : {lblPhone, lblFax, lblLastTransact, lblReceivable, lblPayable, lblCreditLimit})
        label->clear();
    if (eCustomer->Id() <= 0)
        return;
    UpdateCustomerCredit();
    lblPhone->setText(m_customer.PhoneNumber);
    lblFax->setText(m_customer.FaxNumber);
    lblLastTransact->setText(m_customer.LastTransact.isEmpty() ? QStringLiteral("(거래없음)")
                                                               : m_customer.LastTransact);
    lblCreditLimit->setText(Amount0(m_customer.CreditLimit));
}

void TfrmSaleEditor::UpdateCustomerCredit()
{
    if (eCustomer->Id() <= 0)
        return;
    const Currency unpaid = m_header.Total() - m_paymentTotal;
    // The voucher's unpaid amount at load is already in the receivable only for the customer it was
    // saved with.
    if (m_header.Id > 0 && eCustomer->Id() == m_loadedCustomerId)
        m_projectedReceivable = m_customer.Receivable - m_unpaidAtLoad + unpaid;
    else
        m_projectedReceivable = m_customer.Receivable + unpaid;
    lblReceivable->setText(Amount0(m_projectedReceivable));
    QPalette palette = lblReceivable->palette();
    palette.setColor(QPalette::WindowText, m_projectedReceivable > m_customer.CreditLimit
                                               ? QColor(Qt::red)
                                               : this->palette().color(QPalette::WindowText));
    lblReceivable->setPalette(palette);
    lblPayable->setText(Amount0(m_customer.Payable));
}

void TfrmSaleEditor::ShowItemInfo()
{
    for (QLabel *label : {lblLastSale, lblLastPrice, lblOnHand, lblAverageCost, lblOptimalStock})
        label->clear();
    if (!isVisible() || m_loading)
        return;
    const TSaleLine *line = m_lines.CurrentLine();
    TItemInfo *info = line ? FindItemInfo(m_itemInfo, line->ItemId) : nullptr;
    if (!info)
        return;
    try {
        LoadItemInfo(*info);
    } catch (const EDatabaseError &) {
        // The panel is only informative; the facts are read again with the next line.
        return;
    }
    lblLastSale->setText(info->LastSaleDate.isEmpty() ? QStringLiteral("(거래없음)") : info->LastSaleDate);
    lblLastPrice->setText(FormatAmount(info->LastPrice.toDouble()));
    lblOnHand->setText(FormatAmount(info->OnHand.toDouble()));
    lblAverageCost->setText(FormatAmount(info->AverageCost.toDouble()));
    lblOptimalStock->setText(FormatAmount(info->OptimalStock.toDouble()));
    QPalette palette = lblOnHand->palette();
    palette.setColor(QPalette::WindowText, info->OnHand < info->OptimalStock
                                               ? QColor(Qt::red)
                                               : this->palette().color(QPalette::WindowText));
    lblOnHand->setPalette(palette);
}

void TfrmSaleEditor::WarnCreditLimit()
{
    if (AlarmCreditLimit == 1 && eCustomer->Id() > 0 && m_projectedReceivable > m_customer.CreditLimit)
        TDialogs::ShowMessage(QStringLiteral("신용한도액을 초과 하였습니다."));
}

void TfrmSaleEditor::WarnStockShortage()
{
    if (AlarmOptimalStock != 1)
        return;
    const TSaleLine *line = m_lines.CurrentLine();
    const TItemInfo *info = line ? FindItemInfo(m_itemInfo, line->ItemId) : nullptr;
    if (info && info->OnHand < info->OptimalStock)
        TDialogs::ShowMessage(QStringLiteral("재고가 부족합니다."));
}

// --- header picks ---

void TfrmSaleEditor::actSelectCustomerExecute()
{
    eCustomer->Edit->setFocus();
    TBusiPartRecord partner;
    if (!SelectBusiPart(QStringLiteral("상품을 매출할 업체를 선택하세요."),
                        QStringLiteral("PartnerRoll <> '매입처'"), eCustomer->Text(), true, partner) ||
        partner.PKId <= 0)
        return;
    eCustomer->SetRecord(partner.ShortName, partner.PKId);
    if (partner.InChargeId > 0)
        eInCharge->SetRecord(partner.InChargeName, partner.InChargeId);
    Modified = true;
    try {
        LoadCustomerInfo(partner.PKId);
    } catch (const EDatabaseError &e) {
        TDialogs::MessageBox(QStringLiteral("자료를 읽는 중 오류가 발생하였습니다.\n\n%1").arg(e.Message()),
                             SaleTitle, TDialogs::Warning);
    }
    ShowCustomerInfo();
    m_lines.MarkAllChanged();
    for (TItemInfo &info : m_itemInfo) {
        info.BusiPartId = partner.PKId;
        info.InfoFlags |= TItemInfo::LoadPrice;
    }
    if (!m_itemInfo.empty())
        ShowItemInfo();
}

void TfrmSaleEditor::actSelectInChargeExecute()
{
    eInCharge->Edit->setFocus();
    TEmployee employee;
    if (!SelectEmployee(QStringLiteral("매출을 담당하는 사원을 선택하세요."), QString(), eInCharge->Text(),
                        true, employee) ||
        employee.PKId <= 0)
        return;
    eInCharge->SetRecord(employee.FullName, employee.PKId);
    Modified = true;
}

void TfrmSaleEditor::actSelectTaxTypeExecute()
{
    int taxType = eTaxType->Id();
    if (!SelectTaxType(QStringLiteral("매출에 적용할 부가세 계산방법을 선택하세요."), QString(),
                       eTaxType->Text(), taxType))
        return;
    if (taxType > 5 || taxType < 1)
        taxType = 1;
    SetTaxType(taxType, TaxTypeHasRate(taxType) ? QStringLiteral("10") : QStringLiteral("0"));
    if (eTaxRate->isEnabled()) {
        eTaxRate->setFocus();
        eTaxRate->selectAll();
    }
    Modified = true;
    if (RecalcLinesForTaxType())
        RecalcTotals();
}

// --- lines ---

void TfrmSaleEditor::LinesChanged()
{
    SaleItems->Reset();
    SyncGridCurrent();
    UpdateItemCount();
    UpdateLineCommands();
}

void TfrmSaleEditor::SyncGridCurrent()
{
    const bool wasLoading = m_loading;
    m_loading = true;
    if (m_lines.Current >= 0 && m_lines.Current < m_lines.VisibleCount())
        SaleItemView->setCurrentIndex(SaleItems->index(m_lines.Current, 0));
    m_loading = wasLoading;
}

void TfrmSaleEditor::UpdateItemCount()
{
    lblItemCount->setText(QStringLiteral("(%1 품목)").arg(m_lines.VisibleCount()));
}

int TfrmSaleEditor::SelectedLineCount() const
{
    const QModelIndexList rows = SaleItemView->selectionModel()->selectedRows();
    int count = int(rows.size());
    const int current = SaleItemView->currentIndex().row();
    if (current >= 0 && std::none_of(rows.cbegin(), rows.cend(),
                                     [current](const QModelIndex &index) { return index.row() == current; }))
        ++count;
    return count;
}

void TfrmSaleEditor::UpdateLineCommands()
{
    const bool single = SelectedLineCount() < 2;
    for (QObject *command : {static_cast<QObject *>(lblNewItem), static_cast<QObject *>(lblEditItem),
                             static_cast<QObject *>(lblDeleteItem)})
        static_cast<QWidget *>(command)->setEnabled(single);
    actNewSaleItem->setEnabled(single);
    actEditSaleItem->setEnabled(single);
    actDeleteSaleItem->setEnabled(single);
}

void TfrmSaleEditor::AfterLineCommand(bool countChanged)
{
    LinesChanged();
    ShowItemInfo();
    QApplication::processEvents();
    RecalcTotals();
    WarnCreditLimit();
    WarnStockShortage();
    if (countChanged)
        UpdateItemCount();
}

void TfrmSaleEditor::actNewSaleItemExecute()
{
    SaleItemView->setFocus();
    Currency rate;
    if (!ReadTaxRate(rate))
        return;
    bool modified = Modified;
    NewSaleLine(m_lines, m_itemInfo, eCustomer->Id(), m_header.Id, m_nextSeqNo, m_nextItemNo, eTaxType->Id(),
                rate, modified, [this] { LinesChanged(); });
    Modified = modified;
    AfterLineCommand(true);
}

void TfrmSaleEditor::actEditSaleItemExecute()
{
    SaleItemView->setFocus();
    if (m_lines.VisibleCount() == 0) {
        actNewSaleItemExecute();
        return;
    }
    Currency rate;
    if (!ReadTaxRate(rate))
        return;
    bool modified = Modified;
    EditSaleLine(m_lines, m_itemInfo, eCustomer->Id(), m_nextSeqNo, m_nextItemNo, eTaxType->Id(), rate,
                 modified, false, [this] { LinesChanged(); });
    Modified = modified;
    AfterLineCommand(false);
}

void TfrmSaleEditor::actDeleteSaleItemExecute()
{
    bool modified = Modified;
    DeleteSaleLine(m_lines, m_itemInfo, modified);
    Modified = modified;
    AfterLineCommand(true);
}

void TfrmSaleEditor::AdjustLinePrice(int mode, double percentage)
{
    if (mode != 1)
        return;
    TSaleLine *line = m_lines.CurrentLine();
    if (!line)
        return;
    const Currency rate = Currency::fromDouble(NumberOr(eTaxRate->text(), 10));
    DiscountLine(*line, percentage, eTaxType->Id(), rate);
}

void TfrmSaleEditor::lblAdjustPriceClick()
{
    if (m_lines.VisibleCount() == 0)
        return;
    double percentage = 0;
    int mode = 0;
    if (AskSalePriceDiscount(percentage, mode, this)) {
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
        Modified = true;
        m_lines.Current = remembered;
        LinesChanged();
    }
    ShowItemInfo();
    RecalcTotals();
    WarnCreditLimit();
    WarnStockShortage();
}

// --- payments ---

int TfrmSaleEditor::PaymentPartnerId() const
{
    return eCustomer->Id();
}

int TfrmSaleEditor::DefaultPaymentType(TPaymentKind kind) const
{
    switch (kind) {
    case TPaymentKind::Cash:
        return 201;
    case TPaymentKind::Bank:
        return 213;
    case TPaymentKind::Note:
        return 221;
    case TPaymentKind::Card:
        return 231;
    }
    return 201;
}

Currency TfrmSaleEditor::DefaultPaymentAmount() const
{
    return m_header.Total() - m_paymentTotal;
}

void TfrmSaleEditor::PaymentsChanged(bool card)
{
    if (card) {
        RecalcCardFee();
        RecalcTotals();
    }
    RecalcPaymentTotal();
    WarnCreditLimit();
}

bool TfrmSaleEditor::AppendCashForBalance()
{
    const Currency unpaid = m_header.Total() - m_paymentTotal;
    if (unpaid <= Currency() || ConfirmPaymentCashOnSaving != 1)
        return false;
    ePayment->setFocus();
    if (TDialogs::MessageBox(QStringLiteral("매출대금을 현금결제 처리하시겠습니까?"), SaleTitle,
                             TDialogs::NoIcon, TDialogs::Yes | TDialogs::No, TDialogs::Yes) != TDialogs::Yes)
        return false;
    TPaymentRow row = Payments().NewRow(m_header.Id, eDate->date(), eCustomer->Id());
    row.TransactType = 201;
    row.Amount = Currency(SafeTrunc(unpaid.toDouble()));
    Payments().Append(row);
    ePayment->AddLine(row.PKId, Payments().ListText(row));
    Modified = true;
    RecalcPaymentTotal();
    WarnCreditLimit();
    return true;
}

// --- saving ---

void TfrmSaleEditor::CollectHeader()
{
    m_header.Date = eDate->date();
    m_header.CustomerId = eCustomer->Id();
    m_header.CustomerName = eCustomer->Text();
    m_header.SalesmanId = eInCharge->Id();
    m_header.SalesmanName = eInCharge->Text();
    m_header.TaxType = eTaxType->Id();
    m_header.TaxRate = Currency::fromDouble(NumberOr(eTaxRate->text(), 0));
}

bool TfrmSaleEditor::SaveVoucher()
{
    AppendCashForBalance();
    const TWaitCursor wait;
    ApplyDiscountText();
    ApplyOtherCost();
    CollectHeader();
    TModallessDlg progress(this);
    progress.EnableProgressBar();
    progress.Show(QStringLiteral("매출전표 저장"),
                  QStringLiteral("    매출 품목의 재고와 단가를 처리하고 있습니다.    "));
    progress.SetMax(m_lines.VisibleCount());
    QString failure;
    try {
        SaveSaleVoucher(m_header, m_lines, Payments(), [&progress](int, int) { progress.StepIt(); });
    } catch (const EDatabaseError &e) {
        failure = e.Message();
    } catch (const std::exception &e) {
        failure = QString::fromLocal8Bit(e.what());
    }
    progress.Close();
    if (!failure.isEmpty()) {
        TDialogs::MessageBox(QStringLiteral("자료를 저장하는 중 오류가 발생하였습니다.\n\n%1").arg(failure),
                             SaleTitle, TDialogs::Warning);
        return false;
    }
    Modified = false;
    LinesChanged();
    try {
        LoadPayments();
        LoadCustomerInfo(m_header.CustomerId);
    } catch (const EDatabaseError &) {
        // Written and committed; the list shows what was saved.
        RefreshPaymentList();
    }
    m_loadedCustomerId = m_header.CustomerId;
    RecalcPaymentTotal();
    ShowCustomerInfo();
    RefreshMainVoucherList(m_header.Id);
    SkipCloseQuestion = true;
    DefaultDate = m_header.Date;
    return true;
}

void TfrmSaleEditor::StartNewVoucher()
{
    m_loading = true;
    Payments().Clear();
    RefreshPaymentList();
    m_itemInfo.clear();
    m_nextSeqNo = 1;
    m_nextItemNo = 1;
    m_header = TSaleHeader();
    try {
        LoadHeader();
        LoadLines();
        LoadPayments();
    } catch (const EDatabaseError &e) {
        TDialogs::MessageBox(QStringLiteral("자료를 읽는 중 오류가 발생하였습니다.\n\n%1").arg(e.Message()),
                             SaleTitle, TDialogs::Warning);
    }
    m_paymentTotal = Currency();
    RecalcCardFee();
    RecalcTotals();
    RecalcPaymentTotal();
    m_loading = false;
    ShowCustomerInfo();
    ShowItemInfo();
}

void TfrmSaleEditor::EditMemo()
{
    QString remark = m_header.Remark;
    QString statement = m_header.StatementRemark;
    if (!EditRemarkSale(remark, statement))
        return;
    if (remark != m_header.Remark || statement != m_header.StatementRemark)
        Modified = true;
    m_header.Remark = remark;
    m_header.StatementRemark = statement;
}

void TfrmSaleEditor::PrintInvoiceClick()
{
    const auto print = SaleDocumentPrinters().PrintInvoice;
    if (!print)
        return;
    if (Modified) {
        const TDialogs::Button answer = TDialogs::MessageBox(
            QStringLiteral(
                "거래명세표를 인쇄하기 전에 변경된 내용을 저장해야 합니다. 지금 저장하시겠습니까?"),
            SaleTitle, TDialogs::Warning, TDialogs::Yes | TDialogs::No | TDialogs::Cancel, TDialogs::Yes);
        SkipCloseQuestion = false;
        if (answer != TDialogs::Yes || !SaveVoucher())
            return;
    } else {
        SkipCloseQuestion = false;
    }
    if (m_header.Id > 0)
        print(m_header.Id);
}

void TfrmSaleEditor::PrintTaxBillClick()
{
    const auto print = SaleDocumentPrinters().PrintSaleTaxBill;
    if (!print)
        return;
    if (Modified) {
        const TDialogs::Button answer = TDialogs::MessageBox(
            QStringLiteral(
                "세금계산서를 인쇄하기 전에 변경된 내용을 저장해야 합니다. 지금 저장하시겠습니까?"),
            SaleTitle, TDialogs::Warning, TDialogs::Yes | TDialogs::No | TDialogs::Cancel, TDialogs::Yes);
        if (answer != TDialogs::Yes || !SaveVoucher())
            return;
    }
    if (m_header.Id > 0)
        print(m_header.Id);
}

void TfrmSaleEditor::DateChanged()
{
    if (m_loading)
        return;
    Modified = true;
    m_lines.MarkAllChanged();
}

// --- layout ---

void TfrmSaleEditor::ReadLayout(const TIniFile &ini)
{
    ReadLineColumnWidths(SaleItemView->horizontalHeader(), ini, SaleTitle);
}

void TfrmSaleEditor::WriteLayout(TIniFile &ini) const
{
    WriteLineColumnWidths(SaleItemView->horizontalHeader(), ini, SaleTitle);
}

// --- keys ---

bool TfrmSaleEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == SaleItemView && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Insert:
            actNewSaleItemExecute();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            actEditSaleItemExecute();
            return true;
        case Qt::Key_Delete:
            actDeleteSaleItemExecute();
            return true;
        default:
            break;
        }
    }
    if ((watched == eDiscount || watched == eSaleCost) && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (!AmountBoxKey(key))
            return true;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (watched == eDiscount)
                ApplyDiscountText();
            else
                ApplyOtherCost();
            UpdateCustomerCredit();
            return true;
        }
    }
    if (watched == eDiscount || watched == eSaleCost || watched == eDate) {
        auto *widget = static_cast<QWidget *>(watched);
        if (event->type() == QEvent::FocusIn) {
            ImeOff(widget);
        } else if (event->type() == QEvent::FocusOut) {
            ImeRestore(widget);
            if (watched == eDiscount)
                ApplyDiscountText();
            else if (watched == eSaleCost)
                ApplyOtherCost();
        }
    }
    if (watched == eTaxRate) {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_F12) {
                actSelectTaxTypeExecute();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut && !m_loading) {
            QTimer::singleShot(0, this, [this] {
                QWidget *focus = QApplication::focusWidget();
                if (!focus || focus->window() != this || focus == btnCancel || focus == eTaxRate)
                    return;
                if (RecalcLinesForTaxType())
                    RecalcTotals();
            });
        }
    }
    return TfrmVoucherEditor::eventFilter(watched, event);
}

// --- openers ---

void NewSaleVoucher(int id, const QDate &date)
{
    if (PermissionDenied(SaleVoucherType))
        return;
    const TWaitCursor wait;
    auto *window = new TfrmSaleEditor;
    if (!window->Open(id, date)) {
        window->SkipCloseQuestion = true;
        delete window;
    }
}

void OpenSaleVoucher(int id)
{
    NewSaleVoucher(id, QDate::currentDate());
}

void NewSaleVoucherFromQuote(const QString &quoteNo)
{
    if (PermissionDenied(SaleVoucherType))
        return;
    const TWaitCursor wait;
    auto *window = new TfrmSaleEditor;
    if (!window->OpenFromQuote(quoteNo)) {
        window->SkipCloseQuestion = true;
        delete window;
    }
}
