#include "vouchers/windows/PurchaseEditor.h"

#include "base/Dialogs.h"
#include "base/IniFile.h"
#include "data/Dbacc.h"
#include "masters/windows/PickDialogs.h"
#include "services/Common.h"
#include "services/FunctionOpeners.h"
#include "services/ModallessDlg.h"
#include "services/Options.h"
#include "services/Permission.h"
#include "vouchers/services/PurchaseVoucherSave.h"
#include "vouchers/windows/LastPurchaseOfItems.h"
#include "vouchers/windows/PaymentListBox.h"
#include "vouchers/windows/PurchaseItemEditor.h"
#include "vouchers/windows/PurchaseLineModel.h"
#include "vouchers/windows/RemarkDialogs.h"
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

#include <cmath>

namespace {

const QString PurchaseTitle = QStringLiteral("매입전표");
constexpr int PurchaseVoucherType = 20;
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

// Keys the discount and extra-cost boxes take: Backspace, Enter, Esc, "%", "+", "-", digits and the
// decimal separator.
bool AmountBoxKey(const QKeyEvent *event)
{
    if (event->text().isEmpty() || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return true;
    const QChar c = event->text().at(0);
    return c == QLatin1Char('%') || IsNumericKey(c) || event->key() == Qt::Key_Return ||
           event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape;
}

void ReportReadError(const EDatabaseError &e)
{
    TDialogs::MessageBox(QStringLiteral("자료를 읽는 중 오류가 발생하였습니다.\n\n%1").arg(e.Message()),
                         PurchaseTitle, TDialogs::Warning);
}

// The information panels are painted a shade darker than the buttons.
void DarkenPanel(QWidget *panel)
{
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, DarkenColor(palette.color(QPalette::Button), 90));
    panel->setPalette(palette);
}

} // namespace

TfrmPurchaseEditor::TfrmPurchaseEditor(QWidget *parent)
    : TfrmVoucherEditor(PurchaseTitle, QStringLiteral("상품구매"), PurchaseVoucherType,
                        TPaymentWindow::Purchase, 6101, QSize(635, 573), parent)
{
    setObjectName(QStringLiteral("frmPurchaseEditor"));
    auto *layout = new QVBoxLayout(Body());
    layout->setContentsMargins(10, 2, 10, 2);
    layout->setSpacing(5);
    BuildBarcodeRow(Body());
    BuildHeaderFields(Body());
    BuildLines(Body());
    BuildTotals(Body());
    BuildPanels(Body());
    BuildRelatedMenu();
    SetDateEnterTarget(eSupplier->Edit);
    LoadLayout();
}

// --- building ---

void TfrmPurchaseEditor::BuildBarcodeRow(QWidget *body)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    eBpBarcode = new QLineEdit(body);
    eBpBarcode->setObjectName(QStringLiteral("eBpBarcode"));
    eItemBarcode = new QLineEdit(body);
    eItemBarcode->setObjectName(QStringLiteral("eItemBarcode"));
    row->addWidget(new QLabel(QStringLiteral("거래처 (바코드)"), body));
    row->addWidget(eBpBarcode, 1);
    row->addSpacing(10);
    row->addWidget(new QLabel(QStringLiteral("상품 (바코드)"), body));
    row->addWidget(eItemBarcode, 1);
    static_cast<QVBoxLayout *>(body->layout())->addLayout(row);
}

void TfrmPurchaseEditor::BuildHeaderFields(QWidget *body)
{
    static_cast<QVBoxLayout *>(body->layout())->addWidget(BoldCaption(QStringLiteral("일반"), body));
    auto *row = new QHBoxLayout;
    row->setSpacing(7);
    // Each column is a caption over its box, sized in the window's proportions.
    const auto cell = [row, body](const QString &caption, QWidget *field, int stretch) {
        auto *box = new QWidget(body);
        auto *boxLayout = new QVBoxLayout(box);
        boxLayout->setContentsMargins(0, 0, 0, 0);
        boxLayout->setSpacing(1);
        boxLayout->addWidget(new QLabel(caption, box));
        auto *line = new QHBoxLayout;
        line->setSpacing(3);
        field->setParent(box);
        line->addWidget(field, 1);
        boxLayout->addLayout(line);
        row->addWidget(box, stretch);
        return line;
    };
    cell(QStringLiteral("매입일자"), eDate, 84);
    eSupplier = AddPickBox(QStringLiteral("eSupplier"), body);
    cell(QStringLiteral("매입처"), eSupplier, 224);
    eInCharge = AddPickBox(QStringLiteral("eInCharge"), body);
    cell(QStringLiteral("구매를 담당한 사원"), eInCharge, 136);
    eTaxType = AddPickBox(QStringLiteral("eTaxType"), body);
    eTaxType->Edit->setReadOnly(true);
    eTaxType->setMinimumWidth(96);
    QHBoxLayout *vat = cell(QStringLiteral("부가세 처리"), eTaxType, 130);
    eTaxRate = new QLineEdit(eTaxType->parentWidget());
    eTaxRate->setObjectName(QStringLiteral("eTaxRate"));
    eTaxRate->setFixedWidth(34);
    eTaxRate->setAlignment(Qt::AlignRight);
    vat->addWidget(eTaxRate);
    vat->addWidget(new QLabel(QStringLiteral("%"), eTaxType->parentWidget()));
    eTaxRate->installEventFilter(this);
    CloseOnEscape(eTaxRate);
    static_cast<QVBoxLayout *>(body->layout())->addLayout(row);

    connect(eSupplier, &TPickBox::PickRequested, this, &TfrmPurchaseEditor::actSelectSupplierExecute);
    connect(eInCharge, &TPickBox::PickRequested, this, &TfrmPurchaseEditor::actSelectInChargeExecute);
    connect(eTaxType, &TPickBox::PickRequested, this, &TfrmPurchaseEditor::actSelectTaxTypeExecute);
    eDate->installEventFilter(this);
}

void TfrmPurchaseEditor::BuildLines(QWidget *body)
{
    auto *title = new QHBoxLayout;
    title->setSpacing(10);
    title->addWidget(BoldCaption(QStringLiteral("구매하는 상품"), body));
    lblItemCount = new QLabel(QStringLiteral("(0 품목)"), body);
    lblItemCount->setObjectName(QStringLiteral("lblItemCount"));
    title->addWidget(lblItemCount);
    title->addStretch(1);
    const auto link = [title, body](const QString &text, const QString &name) {
        auto *label = new TClickLabel(QStringLiteral("<u>%1</u>").arg(text), body);
        label->setObjectName(name);
        title->addWidget(label);
        return label;
    };
    lblNewItem = link(QStringLiteral("추가"), QStringLiteral("lblNewItem"));
    lblEditItem = link(QStringLiteral("수정"), QStringLiteral("lblEditItem"));
    lblDeleteItem = link(QStringLiteral("삭제"), QStringLiteral("lblDeleteItem"));
    static_cast<QVBoxLayout *>(body->layout())->addLayout(title);

    PurchaseItems = new TPurchaseLineModel(m_lines, this);
    PurchaseItemView = new QTableView(body);
    PurchaseItemView->setObjectName(QStringLiteral("PurchaseItemView"));
    PurchaseItemView->setModel(PurchaseItems);
    PurchaseItemView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    PurchaseItemView->setSelectionBehavior(QAbstractItemView::SelectRows);
    PurchaseItemView->setSelectionMode(QAbstractItemView::SingleSelection);
    PurchaseItemView->verticalHeader()->hide();
    PurchaseItemView->verticalHeader()->setDefaultSectionSize(20);
    PurchaseItemView->horizontalHeader()->setHighlightSections(false);
    PurchaseItemView->setContextMenuPolicy(Qt::ActionsContextMenu);
    PurchaseItemView->installEventFilter(this);
    CloseOnEscape(PurchaseItemView);
    static_cast<QVBoxLayout *>(body->layout())->addWidget(PurchaseItemView, 1);

    actNewPurchaseItem = new QAction(QStringLiteral("신규 매입품목 입력"), this);
    actNewPurchaseItem->setObjectName(QStringLiteral("actNewPurchaseItem"));
    actEditPurchaseItem = new QAction(QStringLiteral("선택된 매입품목 수정"), this);
    actEditPurchaseItem->setObjectName(QStringLiteral("actEditPurchaseItem"));
    actDeletePurchaseItem = new QAction(QStringLiteral("선택된 매입품목 삭제"), this);
    actDeletePurchaseItem->setObjectName(QStringLiteral("actDeletePurchaseItem"));
    PurchaseItemView->addActions({actNewPurchaseItem, actEditPurchaseItem, actDeletePurchaseItem});
    connect(actNewPurchaseItem, &QAction::triggered, this, &TfrmPurchaseEditor::actNewPurchaseItemExecute);
    connect(actEditPurchaseItem, &QAction::triggered, this, &TfrmPurchaseEditor::actEditPurchaseItemExecute);
    connect(actDeletePurchaseItem, &QAction::triggered, this,
            &TfrmPurchaseEditor::actDeletePurchaseItemExecute);
    connect(lblNewItem, &TClickLabel::clicked, this, &TfrmPurchaseEditor::actNewPurchaseItemExecute);
    connect(lblEditItem, &TClickLabel::clicked, this, &TfrmPurchaseEditor::actEditPurchaseItemExecute);
    connect(lblDeleteItem, &TClickLabel::clicked, this, &TfrmPurchaseEditor::actDeletePurchaseItemExecute);
    connect(PurchaseItemView, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            actEditPurchaseItemExecute();
    });
    connect(PurchaseItemView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (m_loading)
                    return;
                m_lines.Current = current.isValid() ? current.row() : -1;
                ShowItemInfo();
            });
}

void TfrmPurchaseEditor::BuildTotals(QWidget *body)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    QFont bold = font();
    bold.setBold(true);

    auto *amount = new QGroupBox(QStringLiteral("상품대금"), body);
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
    lblItemTotal->setFont(bold);
    amountGrid->addWidget(new QLabel(QStringLiteral("공급가액:"), amount), 0, 0);
    amountGrid->addWidget(lblSupplyPrice, 0, 1);
    amountGrid->addWidget(new QLabel(QStringLiteral("세액:"), amount), 1, 0);
    amountGrid->addWidget(lblTax, 1, 1);
    amountGrid->addWidget(new QLabel(QStringLiteral("할인액(-):"), amount), 2, 0);
    amountGrid->addWidget(eDiscount, 2, 1);
    amountGrid->addWidget(BoldCaption(QStringLiteral("상품대금:"), amount), 3, 0);
    amountGrid->addWidget(lblItemTotal, 3, 1);

    auto *purchase = new QGroupBox(QStringLiteral("매입액(구매액)"), body);
    purchase->setObjectName(QStringLiteral("pnlPurchase"));
    auto *purchaseGrid = new QGridLayout(purchase);
    purchaseGrid->setContentsMargins(6, 4, 6, 4);
    purchaseGrid->setVerticalSpacing(2);
    ePurchaseCost = new QLineEdit(QStringLiteral("0"), purchase);
    ePurchaseCost->setObjectName(QStringLiteral("ePurchaseCost"));
    ePurchaseCost->setAlignment(Qt::AlignRight);
    eCardFee = new QLineEdit(QStringLiteral("0"), purchase);
    eCardFee->setObjectName(QStringLiteral("eCardFee"));
    eCardFee->setAlignment(Qt::AlignRight);
    eCardFee->setReadOnly(true);
    lblTotal = ValueLabel(purchase, QStringLiteral("lblTotal"));
    lblTotal->setFont(bold);
    purchaseGrid->addWidget(new QLabel(QStringLiteral("제비용(+):"), purchase), 0, 0);
    purchaseGrid->addWidget(ePurchaseCost, 0, 1);
    purchaseGrid->addWidget(new QLabel(QStringLiteral("카드수수료(+):"), purchase), 1, 0);
    purchaseGrid->addWidget(eCardFee, 1, 1);
    purchaseGrid->addWidget(BoldCaption(QStringLiteral("매입액:"), purchase), 2, 0);
    purchaseGrid->addWidget(lblTotal, 2, 1);
    purchaseGrid->setRowStretch(3, 1);

    // The payment box: the frame's links and list, with the paid and unpaid sums under them.
    auto *payment = new QWidget(body);
    payment->setObjectName(QStringLiteral("pnlPaymentBox"));
    auto *paymentLayout = new QVBoxLayout(payment);
    paymentLayout->setContentsMargins(0, 0, 0, 0);
    paymentLayout->setSpacing(2);
    PaymentPanel()->setParent(payment);
    paymentLayout->addWidget(PaymentPanel(), 1);
    // The boxes keep their height; a taller window gives the room to the item grid.
    ePayment->setFixedHeight(74);
    auto *sums = new QGridLayout;
    sums->setVerticalSpacing(1);
    lblPayment = ValueLabel(payment, QStringLiteral("lblPayment"));
    lblUnpaid = ValueLabel(payment, QStringLiteral("lblUnpaid"));
    sums->addWidget(new QLabel(QStringLiteral("결제금액"), payment), 0, 0);
    sums->addWidget(lblPayment, 0, 1);
    sums->addWidget(new QLabel(QStringLiteral("미결제금액(외상처리)"), payment), 1, 0);
    sums->addWidget(lblUnpaid, 1, 1);
    paymentLayout->addLayout(sums);

    row->addWidget(amount, 166);
    row->addWidget(purchase, 173);
    row->addWidget(payment, 261);
    static_cast<QVBoxLayout *>(body->layout())->addLayout(row);

    for (QLineEdit *box : {eDiscount, ePurchaseCost})
        box->installEventFilter(this);
    connect(eDiscount, &QLineEdit::textEdited, this, [this] { Modified = true; });
    connect(ePurchaseCost, &QLineEdit::textEdited, this, [this] { Modified = true; });
}

void TfrmPurchaseEditor::BuildPanels(QWidget *body)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    const auto pair = [](QGridLayout *grid, QWidget *parent, int r, int c, const QString &caption,
                         const QString &name) {
        grid->addWidget(new QLabel(caption, parent), r, c);
        QLabel *value = ValueLabel(parent, name);
        grid->addWidget(value, r, c + 1);
        return value;
    };
    auto *supplier = new QGroupBox(QStringLiteral("선택된 업체:"), body);
    supplier->setObjectName(QStringLiteral("pnlSupplier"));
    DarkenPanel(supplier);
    auto *supplierGrid = new QGridLayout(supplier);
    supplierGrid->setContentsMargins(6, 2, 6, 4);
    supplierGrid->setVerticalSpacing(1);
    lblReceivable =
        pair(supplierGrid, supplier, 0, 0, QStringLiteral("미수금액:"), QStringLiteral("lblReceivable"));
    lblPayable =
        pair(supplierGrid, supplier, 1, 0, QStringLiteral("미지급액:"), QStringLiteral("lblPayable"));
    lblCreditLimit =
        pair(supplierGrid, supplier, 2, 0, QStringLiteral("신용한도:"), QStringLiteral("lblCreditLimit"));
    lblPhone = pair(supplierGrid, supplier, 0, 2, QStringLiteral("전화번호:"), QStringLiteral("lblPhone"));
    lblFax = pair(supplierGrid, supplier, 1, 2, QStringLiteral("팩스번호:"), QStringLiteral("lblFax"));
    lblLastTransact =
        pair(supplierGrid, supplier, 2, 2, QStringLiteral("최종거래:"), QStringLiteral("lblLastTransact"));

    auto *item = new QGroupBox(QStringLiteral("선택된 상품:"), body);
    item->setObjectName(QStringLiteral("pnlItem"));
    DarkenPanel(item);
    auto *itemGrid = new QGridLayout(item);
    itemGrid->setContentsMargins(6, 2, 6, 4);
    itemGrid->setVerticalSpacing(1);
    lblOnHand = pair(itemGrid, item, 0, 0, QStringLiteral("보유재고:"), QStringLiteral("lblOnHand"));
    lblAverageCost =
        pair(itemGrid, item, 1, 0, QStringLiteral("원      가:"), QStringLiteral("lblAverageCost"));
    lblLastPurchase =
        pair(itemGrid, item, 2, 0, QStringLiteral("최종매입: "), QStringLiteral("lblLastPurchase"));
    lblOptimalStock =
        pair(itemGrid, item, 0, 2, QStringLiteral("적정재고:"), QStringLiteral("lblOptimalStock"));
    lblLastPrice = pair(itemGrid, item, 1, 2, QStringLiteral("최종단가:"), QStringLiteral("lblLastPrice"));

    row->addWidget(supplier, 1);
    row->addWidget(item, 1);
    static_cast<QVBoxLayout *>(body->layout())->addLayout(row);
}

void TfrmPurchaseEditor::BuildRelatedMenu()
{
    const auto forSupplier = [this](int code) {
        return [this, code] {
            const QDate today = QDate::currentDate();
            if (eSupplier->Id() > 0)
                return TOpenRequest{code, eSupplier->Id(), today.addMonths(-1), today, 0};
            return TOpenRequest{code, 0, {}, {}, 0};
        };
    };
    const auto recordOnly = [](int code, std::function<int()> id) {
        return [code, id = std::move(id)] { return TOpenRequest{code, qMax(0, id()), {}, {}, 0}; };
    };
    AddReportLink(QStringLiteral("최근 매입 현황"), QStringLiteral("mnuPurchaseDetail"), 30101,
                  forSupplier(30101));
    AddReportLink(QStringLiteral("매입처원장"), QStringLiteral("mnuSupplierLedger"), 30201,
                  forSupplier(30201));
    AddReportLink(QStringLiteral("최근 지급 현황"), QStringLiteral("mnuPayDetail"), 50101,
                  recordOnly(50101, [this] { return eSupplier->Id(); }));
    AddReportLink(QStringLiteral("지급집계표"), QStringLiteral("mnuDebtSummary"), 50201,
                  recordOnly(50201, [this] { return eSupplier->Id(); }));
    mnuRelated->addSeparator();
    QAction *lastPurchases = mnuRelated->addAction(QStringLiteral("상품별 최종매입 내역"));
    lastPurchases->setObjectName(QStringLiteral("mnuLastPurchaseOfItems"));
    connect(lastPurchases, &QAction::triggered, this, [this] {
        if (eSupplier->Id() > 0)
            ShowLastPurchaseOfItems(eSupplier->Id());
        else
            TDialogs::ShowMessage(QStringLiteral("매입처가 지정되지 않았습니다"));
    });
    AddReportLink(QStringLiteral("업체별상품단가표"), QStringLiteral("mnuPriceListForBusiPart"), 70201,
                  recordOnly(70201, [this] { return eSupplier->Id(); }));
    AddReportLink(QStringLiteral("상품별업체단가표"), QStringLiteral("mnuPriceListForItem"), 70301,
                  recordOnly(70301, [this] {
                      const TPurchaseLine *line = m_lines.CurrentLine();
                      return line ? line->ItemId : 0;
                  }));
    AddReportLink(QStringLiteral("상품단가표"), QStringLiteral("mnuPriceTable"), 70101, [] {
        return TOpenRequest{70101, 0, {}, {}, 0};
    });
}

// --- opening ---

bool TfrmPurchaseEditor::Open(int id, const QDate &defaultDate)
{
    m_loading = true;
    m_header = TPurchaseHeader();
    m_header.Id = id;
    SetVoucherNumber(id);
    DefaultDate = defaultDate.isValid() ? defaultDate : QDate::currentDate();
    try {
        if (id > 0) {
            TPurchaseHeader probe;
            if (!LoadPurchaseHeader(id, probe)) {
                m_loading = false;
                TDialogs::MessageBox(QStringLiteral("전표(전표번호: %1)를 찾을 수 없습니다.").arg(id),
                                     PurchaseTitle, TDialogs::Warning);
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
    RecalcCardFee();
    RecalcTotals();
    RecalcPaymentTotal();
    m_loading = false;
    Modified = id == 0 || m_linesRenumbered;
    SkipCloseQuestion = false;
    show();
    eDate->setFocus();
    ShowPartnerInfo();
    SyncGridCurrent();
    ShowItemInfo();
    return true;
}

void TfrmPurchaseEditor::SetTaxType(int taxType, const QString &rate)
{
    eTaxType->SetRecord(TaxTypeName(taxType), taxType);
    eTaxRate->setText(rate);
    eTaxRate->setEnabled(TaxTypeHasRate(taxType));
}

void TfrmPurchaseEditor::LoadHeader()
{
    const bool wasLoading = m_loading;
    m_loading = true;
    TPurchaseHeader header;
    header.Id = m_header.Id;
    const bool found = header.Id > 0 && LoadPurchaseHeader(header.Id, header);
    QString rate;
    if (!found) {
        header = TPurchaseHeader();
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
    eSupplier->SetRecord(header.SupplierName, header.SupplierId);
    eInCharge->SetRecord(header.InChargeName, header.InChargeId);
    SetTaxType(header.TaxType, rate);
    eDiscount->setText(header.Discount.toString());
    ePurchaseCost->setText(header.PurchaseCost.toString());
    eCardFee->setText(header.CardFee.toString());
    LoadPartnerInfo(header.SupplierId);
    m_loadedSupplierId = header.SupplierId;
    m_loading = wasLoading;
}

void TfrmPurchaseEditor::LoadLines()
{
    if (m_header.Id > 0) {
        LoadPurchaseLines(m_header.Id, m_lines, m_linesRenumbered, m_nextSeqNo, m_nextItemNo);
    } else {
        m_lines.Clear();
        m_linesRenumbered = false;
    }
    AddMissingPurchaseItemInfo(m_itemInfo, m_lines, eSupplier->Id());
    m_lines.Current = m_lines.VisibleCount() > 0 ? 0 : -1;
    LinesChanged();
}

void TfrmPurchaseEditor::LoadPayments()
{
    Payments().Load(m_header.Id);
    RefreshPaymentList();
    m_unpaidAtLoad = m_header.Total() - Payments().TotalAmount();
}

void TfrmPurchaseEditor::LoadPartnerInfo(int id)
{
    ::LoadCustomerInfo(id, m_supplier);
}

// --- totals ---

void TfrmPurchaseEditor::RecalcCardFee()
{
    m_header.CardFee = Payments().CardFee();
    eCardFee->setText(m_header.CardFee.toString());
}

void TfrmPurchaseEditor::RecalcTotals()
{
    RecalcItemTotals(m_header, m_lines);
    m_header.Discount = Currency::fromDouble(NumberOr(eDiscount->text(), 0));
    m_header.PurchaseCost = Currency::fromDouble(NumberOr(ePurchaseCost->text(), 0));
    ShowTotals();
    RefreshPartnerDebt();
}

void TfrmPurchaseEditor::ShowTotals(bool amountFormat)
{
    const auto sum = [amountFormat](Currency value) {
        return amountFormat ? FormatAmount(value.toDouble()) : Amount0(value);
    };
    const Currency total = m_header.Total();
    lblSupplyPrice->setText(Amount0(m_header.ItemPrice));
    lblTax->setText(Amount0(m_header.Tax));
    lblItemTotal->setText(sum(m_header.ItemPrice + m_header.Tax - m_header.Discount));
    lblTotal->setText(sum(total));
    lblPayment->setText(Amount0(m_paymentTotal));
    lblUnpaid->setText(sum(total - m_paymentTotal));
}

void TfrmPurchaseEditor::RecalcPaymentTotal()
{
    const Currency x = Payments().TotalAmount();
    if (x != m_paymentTotal)
        m_paymentTotal = Currency::fromDouble(RoundAmountByOption(x.toDouble()));
    lblPayment->setText(Amount0(m_paymentTotal));
    lblUnpaid->setText(Amount0(m_header.Total() - m_paymentTotal));
    RefreshPartnerDebt();
}

void TfrmPurchaseEditor::ApplyDiscountText()
{
    m_header.Discount = DiscountFromText(eDiscount->text(), m_header.ItemPrice + m_header.Tax);
    eDiscount->setText(m_header.Discount.toString());
    ShowTotals(true);
}

void TfrmPurchaseEditor::ApplyOtherCost()
{
    m_header.PurchaseCost = OtherCostFromText(ePurchaseCost->text());
    ePurchaseCost->setText(m_header.PurchaseCost.toString());
    ShowTotals();
}

bool TfrmPurchaseEditor::ReadTaxRate(Currency &rate)
{
    if (!eTaxRate->isEnabled()) {
        rate = Currency();
        return true;
    }
    bool ok = false;
    const double value = eTaxRate->text().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < 0 || value > 100) {
        TDialogs::MessageBox(QStringLiteral("부가세율을 0에서 100 사이의 숫자로 입력하세요."), PurchaseTitle,
                             TDialogs::Warning);
        eTaxRate->setFocus();
        eTaxRate->selectAll();
        return false;
    }
    rate = Currency::fromDouble(value);
    return true;
}

bool TfrmPurchaseEditor::RecalcLinesForTaxType()
{
    Currency rate;
    if (!ReadTaxRate(rate))
        return false;
    ::RecalcLinesForTaxType(m_lines, eTaxType->Id(), rate);
    LinesChanged();
    return true;
}

// --- the supplier and the item ---

void TfrmPurchaseEditor::ShowPartnerInfo()
{
    for (QLabel *label : {lblPhone, lblFax, lblLastTransact, lblReceivable, lblPayable, lblCreditLimit})
        label->clear();
    if (eSupplier->Id() <= 0)
        return;
    RefreshPartnerDebt();
    lblPhone->setText(m_supplier.PhoneNumber);
    lblFax->setText(m_supplier.FaxNumber);
    lblLastTransact->setText(m_supplier.LastTransact.isEmpty() ? QStringLiteral("(거래없음)")
                                                               : m_supplier.LastTransact);
    lblCreditLimit->setText(Amount0(m_supplier.CreditLimit));
}

void TfrmPurchaseEditor::RefreshPartnerDebt()
{
    if (eSupplier->Id() <= 0)
        return;
    const Currency unpaid = m_header.Total() - m_paymentTotal;
    // The voucher's unpaid amount at load is already in the payable only for the supplier it was saved
    // with.
    if (m_header.Id > 0 && eSupplier->Id() == m_loadedSupplierId)
        m_projectedPayable = m_supplier.Payable - m_unpaidAtLoad + unpaid;
    else
        m_projectedPayable = m_supplier.Payable + unpaid;
    lblPayable->setText(Amount0(m_projectedPayable));
    lblReceivable->setText(Amount0(m_supplier.Receivable));
}

void TfrmPurchaseEditor::ShowItemInfo()
{
    for (QLabel *label : {lblLastPurchase, lblLastPrice, lblOnHand, lblAverageCost, lblOptimalStock})
        label->clear();
    if (!isVisible() || m_loading)
        return;
    const TPurchaseLine *line = m_lines.CurrentLine();
    TPurchaseItemInfo *info = line ? FindPurchaseItemInfo(m_itemInfo, line->ItemId) : nullptr;
    if (!info)
        return;
    try {
        LoadPurchaseItemInfo(*info);
    } catch (const EDatabaseError &) {
        // The panel is only informative; the facts are read again with the next line.
        return;
    }
    lblLastPurchase->setText(info->LastPurchaseDate.isEmpty() ? QStringLiteral("(거래없음)")
                                                              : info->LastPurchaseDate);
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

// --- header picks ---

void TfrmPurchaseEditor::actSelectSupplierExecute()
{
    eSupplier->Edit->setFocus();
    TBusiPartRecord partner;
    if (!SelectBusiPart(QStringLiteral("상품을 매입할 업체를 선택하세요."),
                        QStringLiteral("(PartnerRoll <> '매출처') and (PartnerRoll <> '고객')"),
                        eSupplier->Text(), true, partner) ||
        partner.PKId <= 0)
        return;
    eSupplier->SetRecord(partner.ShortName, partner.PKId);
    if (partner.InChargeId > 0)
        eInCharge->SetRecord(partner.InChargeName, partner.InChargeId);
    Modified = true;
    try {
        LoadPartnerInfo(partner.PKId);
    } catch (const EDatabaseError &e) {
        ReportReadError(e);
    }
    ShowPartnerInfo();
    // The lines keep their states; the item panel shows the new supplier's price when the line next changes.
    for (TPurchaseItemInfo &info : m_itemInfo) {
        info.BusiPartId = partner.PKId;
        info.InfoFlags |= TPurchaseItemInfo::LoadPrice;
    }
}

void TfrmPurchaseEditor::actSelectInChargeExecute()
{
    eInCharge->Edit->setFocus();
    TEmployee employee;
    if (!SelectEmployee(QStringLiteral("매입을 담당하는 사원을 선택하세요."), QString(), eInCharge->Text(),
                        true, employee) ||
        employee.PKId <= 0)
        return;
    eInCharge->SetRecord(employee.FullName, employee.PKId);
    Modified = true;
}

void TfrmPurchaseEditor::actSelectTaxTypeExecute()
{
    int taxType = eTaxType->Id();
    if (!SelectTaxType(QStringLiteral("매입에 적용할 부가세 계산방법을 선택하세요."), QString(),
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

void TfrmPurchaseEditor::LinesChanged()
{
    PurchaseItems->Reset();
    SyncGridCurrent();
    UpdateItemCount();
}

void TfrmPurchaseEditor::CurrentLineChanged()
{
    LinesChanged();
    ShowItemInfo();
}

void TfrmPurchaseEditor::SyncGridCurrent()
{
    const bool wasLoading = m_loading;
    m_loading = true;
    if (m_lines.Current >= 0 && m_lines.Current < m_lines.VisibleCount())
        PurchaseItemView->setCurrentIndex(PurchaseItems->index(m_lines.Current, 0));
    m_loading = wasLoading;
}

void TfrmPurchaseEditor::UpdateItemCount()
{
    lblItemCount->setText(QStringLiteral("(%1 품목)").arg(m_lines.VisibleCount()));
}

void TfrmPurchaseEditor::actNewPurchaseItemExecute()
{
    PurchaseItemView->setFocus();
    Currency rate;
    if (!ReadTaxRate(rate))
        return;
    if (AppendPurchaseLine(m_lines, m_itemInfo, eSupplier->Id(), rate, eTaxType->Id(), m_nextItemNo,
                           m_nextSeqNo, [this] { CurrentLineChanged(); }))
        Modified = true;
    LinesChanged();
    ShowItemInfo();
    RecalcTotals();
}

void TfrmPurchaseEditor::actEditPurchaseItemExecute()
{
    PurchaseItemView->setFocus();
    if (m_lines.VisibleCount() == 0) {
        actNewPurchaseItemExecute();
        return;
    }
    Currency rate;
    if (!ReadTaxRate(rate))
        return;
    if (EditPurchaseLine(m_lines, m_itemInfo, eSupplier->Id(), false, rate, eTaxType->Id(), m_nextItemNo,
                         m_nextSeqNo, [this] { CurrentLineChanged(); }))
        Modified = true;
    LinesChanged();
    ShowItemInfo();
    RecalcTotals();
}

void TfrmPurchaseEditor::actDeletePurchaseItemExecute()
{
    if (DeletePurchaseLine(m_lines))
        Modified = true;
    LinesChanged();
    ShowItemInfo();
    RecalcTotals();
}

// --- payments ---

int TfrmPurchaseEditor::PaymentPartnerId() const
{
    return eSupplier->Id();
}

int TfrmPurchaseEditor::DefaultPaymentType(TPaymentKind kind) const
{
    switch (kind) {
    case TPaymentKind::Cash:
        return 202;
    case TPaymentKind::Bank:
        return 214;
    case TPaymentKind::Note:
        return 223;
    case TPaymentKind::Card:
        return 232;
    }
    return 202;
}

Currency TfrmPurchaseEditor::DefaultPaymentAmount() const
{
    return m_header.Total() - m_paymentTotal;
}

void TfrmPurchaseEditor::PaymentsChanged(bool card)
{
    if (card) {
        RecalcCardFee();
        RecalcTotals();
    }
    RecalcPaymentTotal();
}

bool TfrmPurchaseEditor::AppendCashForBalance()
{
    const Currency unpaid = m_header.Total() - m_paymentTotal;
    if (unpaid <= Currency() || ConfirmPaymentCashOnSaving != 1)
        return false;
    ePayment->setFocus();
    if (TDialogs::MessageBox(QStringLiteral("매입대금을 현금결제 처리하시겠습니까?"), PurchaseTitle,
                             TDialogs::NoIcon, TDialogs::Yes | TDialogs::No, TDialogs::Yes) != TDialogs::Yes)
        return false;
    TPaymentRow row;
    if (!CashForBalance(Payments(), m_header.Id, eDate->date(), eSupplier->Id(), unpaid, row))
        return false;
    Payments().Append(row);
    ePayment->AddLine(row.PKId, Payments().ListText(row));
    Modified = true;
    RecalcPaymentTotal();
    return true;
}

// --- saving ---

void TfrmPurchaseEditor::CollectHeader()
{
    m_header.Date = eDate->date();
    m_header.SupplierId = eSupplier->Id();
    m_header.SupplierName = eSupplier->Text();
    m_header.InChargeId = eInCharge->Id();
    m_header.InChargeName = eInCharge->Text();
    m_header.TaxType = eTaxType->Id();
    m_header.TaxRate = Currency::fromDouble(NumberOr(eTaxRate->text(), 0));
}

bool TfrmPurchaseEditor::SaveVoucher()
{
    AppendCashForBalance();
    const TWaitCursor wait;
    ApplyDiscountText();
    ApplyOtherCost();
    CollectHeader();
    TModallessDlg progress(this);
    progress.EnableProgressBar();
    progress.Show(QStringLiteral("매입전표 저장"),
                  QStringLiteral("    매입 품목의 재고와 단가를 처리하고 있습니다.    "));
    progress.SetMax(m_lines.VisibleCount());
    QString failure;
    try {
        SavePurchaseVoucher(m_header, m_lines, Payments(), [&progress](int, int) { progress.StepIt(); });
    } catch (const EDatabaseError &e) {
        failure = e.Message();
    } catch (const std::exception &e) {
        failure = QString::fromLocal8Bit(e.what());
    }
    progress.Close();
    if (!failure.isEmpty()) {
        TDialogs::MessageBox(QStringLiteral("자료를 저장하는 중 오류가 발생하였습니다.\n\n%1").arg(failure),
                             PurchaseTitle, TDialogs::Warning);
        return false;
    }
    Modified = false;
    LinesChanged();
    // The list's entries take the rows' stored keys.
    RefreshPaymentList();
    // What was unpaid is now in the supplier's payable: the projection starts again from the saved voucher.
    m_unpaidAtLoad = m_header.Total() - m_paymentTotal;
    m_loadedSupplierId = m_header.SupplierId;
    try {
        LoadPartnerInfo(m_header.SupplierId);
    } catch (const EDatabaseError &) {
        // Saved and committed; the panel shows the figures read before.
    }
    ShowPartnerInfo();
    // The save changed the items' stock and latest prices: the panel reads them again.
    for (TPurchaseItemInfo &info : m_itemInfo)
        info.InfoFlags |= TPurchaseItemInfo::LoadPrice | TPurchaseItemInfo::LoadItem;
    ShowItemInfo();
    RefreshMainVoucherList(m_header.Id);
    SkipCloseQuestion = true;
    DefaultDate = m_header.Date;
    return true;
}

void TfrmPurchaseEditor::StartNewVoucher()
{
    m_loading = true;
    Payments().Clear();
    Payments().NextPaymentId = 0;
    RefreshPaymentList();
    m_itemInfo.clear();
    m_nextSeqNo = 1;
    m_nextItemNo = 1;
    m_header = TPurchaseHeader();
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
}

void TfrmPurchaseEditor::EditMemo()
{
    QString remark = m_header.Remark;
    if (!EditRemark(remark))
        return;
    if (remark != m_header.Remark)
        Modified = true;
    m_header.Remark = remark;
}

void TfrmPurchaseEditor::DateChanged()
{
    if (m_loading)
        return;
    Modified = true;
    m_lines.MarkAllChanged();
}

// --- layout ---

void TfrmPurchaseEditor::ReadLayout(const TIniFile &ini)
{
    ReadLineColumnWidths(PurchaseItemView->horizontalHeader(), ini, PurchaseTitle);
}

void TfrmPurchaseEditor::WriteLayout(TIniFile &ini) const
{
    WriteLineColumnWidths(PurchaseItemView->horizontalHeader(), ini, PurchaseTitle);
}

// --- keys ---

bool TfrmPurchaseEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == PurchaseItemView && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Insert:
            actNewPurchaseItemExecute();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            actEditPurchaseItemExecute();
            return true;
        case Qt::Key_Delete:
            actDeletePurchaseItemExecute();
            return true;
        default:
            break;
        }
    }
    if ((watched == eDiscount || watched == ePurchaseCost) && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (!AmountBoxKey(key))
            return true;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (watched == eDiscount)
                ApplyDiscountText();
            else
                ApplyOtherCost();
            return true;
        }
    }
    if (watched == eDiscount || watched == ePurchaseCost || watched == eDate) {
        auto *widget = static_cast<QWidget *>(watched);
        if (event->type() == QEvent::FocusIn) {
            ImeOff(widget);
        } else if (event->type() == QEvent::FocusOut) {
            ImeRestore(widget);
            if (watched == eDiscount)
                ApplyDiscountText();
            else if (watched == ePurchaseCost)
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

void NewPurchaseVoucher(int id, const QDate &date)
{
    if (PermissionDenied(PurchaseVoucherType))
        return;
    const TWaitCursor wait;
    auto *window = new TfrmPurchaseEditor;
    if (!window->Open(id, date)) {
        window->SkipCloseQuestion = true;
        delete window;
    }
}

void OpenPurchaseVoucher(int id)
{
    NewPurchaseVoucher(id, QDate::currentDate());
}
