/*
 * Shared base for the item voucher editors; a TItemVoucherKind supplies the titles, prompts,
 * payment types and save messages. The constructor gives Body a vertical layout. The subclass then
 * calls the builders in turn: header boxes, the line grid, the amount and cost boxes, the partner
 * labels and the related menu. These append to that layout or fill the grids the subclass passes.
 * The lines, the totals and the item facts come from the subclass through virtuals such as
 * AppendLine, RecalcTotals, VoucherTotal and ShowItemInfo. This class ties them to tax handling,
 * amount box parsing, payment sums, the partner's balance and a save run with a progress bar.
 * m_loading stays true until ShowOpened, and SyncGridCurrent sets it briefly, so changes to the
 * grid's current row made by the code are not taken as user moves.
 */
#include "vouchers/windows/ItemVoucherEditor.h"

#include "base/Dialogs.h"
#include "base/IniFile.h"
#include "masters/windows/PickDialogs.h"
#include "services/FigureInput.h"
#include "services/FunctionOpeners.h"
#include "services/ModallessDlg.h"
#include "services/Options.h"
#include "vouchers/windows/PaymentListBox.h"
#include "vouchers/windows/VoucherLineModel.h"
#include "windows/DatePicker.h"
#include "windows/FigureBox.h"
#include "windows/FormRoutines.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A total of 13 digits with its grouping and sign: a narrower box cuts the leading digits.
void FitAmounts(const QList<QWidget *> &boxes)
{
    // Each box gets the width of "-9,999,999,999,999" in its own font, plus 10 pixels.
    for (QWidget *box : boxes)
        box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("-9,999,999,999,999")) + 10);
}

// Keys the discount and other-cost boxes take: Backspace, Enter, Esc, "%", "+", "-", digits and the
// decimal separator.
bool AmountBoxKey(const QKeyEvent *event)
{
    // Keys without text, such as arrows, Home or function keys, and any Ctrl or Alt combination
    // always pass, so navigation and shortcuts keep working.
    if (event->text().isEmpty() || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return true;
    const QChar c = event->text().at(0);
    return c == QLatin1Char('%') || IsNumericKey(c) || event->key() == Qt::Key_Return ||
           event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape || event->key() == Qt::Key_Tab ||
           event->key() == Qt::Key_Backtab;
}

bool IsEnter(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// The keys that move focus out of an amount box; eventFilter refuses them while the text is no
// figure.
bool LeavesBox(const QKeyEvent *key)
{
    return IsEnter(key) || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
}

} // namespace

TfrmItemVoucherEditor::TfrmItemVoucherEditor(const TItemVoucherKind &kind, QWidget *parent)
    : TfrmVoucherEditor(kind.Title, kind.Header, kind.VoucherType, kind.Payments, kind.HelpTopic,
                        kind.MinimumSize, parent)
    , m_kind(kind)
{
    // BuildLineGrid casts body->layout() to QVBoxLayout, so it relies on this layout being set on
    // Body().
    auto *layout = new QVBoxLayout(Body());
    layout->setContentsMargins(10, 2, 10, 2);
    layout->setSpacing(5);
}

// --- building ---

void TfrmItemVoucherEditor::BuildHeaderBoxes(QWidget *body, const QString &partnerName,
                                             const QStringList &captions, const TCellPlacer &cell)
{
    // captions must hold at least four entries, which at() checks. The widths 84, 224, 136 and 130
    // go to the caller's cell placer.
    cell(captions.at(0), eDate, 84);
    m_partnerBox = AddPickBox(partnerName, body);
    cell(captions.at(1), m_partnerBox, 224);
    eInCharge = AddPickBox(QStringLiteral("eInCharge"), body);
    cell(captions.at(2), eInCharge, 136);
    eTaxType = AddPickBox(QStringLiteral("eTaxType"), body);
    // The tax type changes only through its pick, so its edit takes no typing.
    eTaxType->Edit->setReadOnly(true);
    eTaxType->setMinimumWidth(96);
    // cell returns the row of the tax type box, so the rate box and the "%" label follow it on the
    // same row.
    QHBoxLayout *vat = cell(captions.at(3), eTaxType, 130);
    eTaxRate = new QLineEdit(eTaxType->parentWidget());
    eTaxRate->setObjectName(QStringLiteral("eTaxRate"));
    eTaxRate->setFixedWidth(34);
    eTaxRate->setAlignment(Qt::AlignRight);
    vat->addWidget(eTaxRate);
    vat->addWidget(new QLabel(QStringLiteral("%"), eTaxType->parentWidget()));
    // The filter gives F12 the tax type pick, makes Enter move on, and recomputes the lines when
    // focus leaves.
    eTaxRate->installEventFilter(this);
    CloseOnEscape(eTaxRate);

    connect(eInCharge, &TPickBox::PickRequested, this, &TfrmItemVoucherEditor::actSelectInChargeExecute);
    connect(eTaxType, &TPickBox::PickRequested, this, &TfrmItemVoucherEditor::actSelectTaxTypeExecute);
    eDate->installEventFilter(this);
}

TClickLabel *TfrmItemVoucherEditor::AddLink(QHBoxLayout *row, QWidget *parent, const QString &text,
                                            const QString &name)
{
    // Underlined through rich text, so the label looks like a link.
    auto *label = new TClickLabel(QStringLiteral("<u>%1</u>").arg(text), parent);
    label->setObjectName(name);
    row->addWidget(label);
    return label;
}

QHBoxLayout *TfrmItemVoucherEditor::BuildLineGrid(QWidget *body, TLineGridModel *model,
                                                  const TLineGridNames &names,
                                                  QAbstractItemView::SelectionMode selection)
{
    auto *title = new QHBoxLayout;
    title->setSpacing(10);
    title->addWidget(BoldCaption(names.Caption, body));
    lblItemCount = new QLabel(QStringLiteral("(0 품목)"), body);
    lblItemCount->setObjectName(QStringLiteral("lblItemCount"));
    title->addWidget(lblItemCount);
    title->addStretch(1);
    lblNewItem = AddLink(title, body, QStringLiteral("추가"), QStringLiteral("lblNewItem"));
    lblEditItem = AddLink(title, body, QStringLiteral("수정"), QStringLiteral("lblEditItem"));
    lblDeleteItem = AddLink(title, body, QStringLiteral("삭제"), QStringLiteral("lblDeleteItem"));
    // Appended below whatever the subclass has already added to the body's vertical layout.
    static_cast<QVBoxLayout *>(body->layout())->addLayout(title);

    m_lineModel = model;
    m_itemView = new QTableView(body);
    m_itemView->setObjectName(names.View);
    m_itemView->setModel(model);
    // Cells are never edited in place; lines change only through the new, edit and delete
    // commands.
    m_itemView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_itemView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_itemView->setSelectionMode(selection);
    m_itemView->verticalHeader()->hide();
    m_itemView->verticalHeader()->setDefaultSectionSize(20);
    m_itemView->horizontalHeader()->setHighlightSections(false);
    // Tab leaves the grid for the next field instead of stepping through its cells.
    m_itemView->setTabKeyNavigation(false);
    // With ActionsContextMenu, the three actions added below form the right-click menu.
    m_itemView->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_itemView->installEventFilter(this);
    CloseOnEscape(m_itemView);
    static_cast<QVBoxLayout *>(body->layout())->addWidget(m_itemView, 1);

    const auto action = [this](const QString &text, const QString &name) {
        auto *result = new QAction(text, this);
        result->setObjectName(name);
        return result;
    };
    m_actNewLine = action(names.NewText, names.NewAction);
    m_actEditLine = action(names.EditText, names.EditAction);
    m_actDeleteLine = action(names.DeleteText, names.DeleteAction);
    m_itemView->addActions({m_actNewLine, m_actEditLine, m_actDeleteLine});
    connect(m_actNewLine, &QAction::triggered, this, &TfrmItemVoucherEditor::actNewItemExecute);
    connect(m_actEditLine, &QAction::triggered, this, &TfrmItemVoucherEditor::actEditItemExecute);
    connect(m_actDeleteLine, &QAction::triggered, this, &TfrmItemVoucherEditor::actDeleteItemExecute);
    connect(lblNewItem, &TClickLabel::clicked, this, &TfrmItemVoucherEditor::actNewItemExecute);
    connect(lblEditItem, &TClickLabel::clicked, this, &TfrmItemVoucherEditor::actEditItemExecute);
    connect(lblDeleteItem, &TClickLabel::clicked, this, &TfrmItemVoucherEditor::actDeleteItemExecute);
    // A double-click outside any row gives an invalid index and does nothing.
    connect(m_itemView, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            actEditItemExecute();
    });
    connect(m_itemView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // Resets and syncs done by the code happen with m_loading set, so they do not
                // overwrite the current line number.
                if (m_loading)
                    return;
                // -1 when there is no current row.
                SetCurrentLineNumber(current.isValid() ? current.row() : -1);
                ShowItemInfo();
            });
    connect(m_itemView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { LineSelectionChanged(); });
    return title;
}

QGroupBox *TfrmItemVoucherEditor::BuildAmountBox(QWidget *body, const QString &title,
                                                 const QString &discountCaption)
{
    // The discount box starts at "0", like the other-cost box.
    auto *amount = new QGroupBox(title, body);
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
    QFont bold = lblItemTotal->font();
    bold.setBold(true);
    lblItemTotal->setFont(bold);
    amountGrid->addWidget(new QLabel(QStringLiteral("공급가액:"), amount), 0, 0);
    amountGrid->addWidget(lblSupplyPrice, 0, 1);
    amountGrid->addWidget(new QLabel(QStringLiteral("세액:"), amount), 1, 0);
    amountGrid->addWidget(lblTax, 1, 1);
    amountGrid->addWidget(new QLabel(discountCaption, amount), 2, 0);
    amountGrid->addWidget(eDiscount, 2, 1);
    amountGrid->addWidget(BoldCaption(QStringLiteral("상품대금:"), amount), 3, 0);
    amountGrid->addWidget(lblItemTotal, 3, 1);
    FitAmounts({lblSupplyPrice, lblTax, eDiscount, lblItemTotal});
    eDiscount->installEventFilter(this);
    return amount;
}

QGridLayout *TfrmItemVoucherEditor::BuildCostBox(QWidget *body, const QString &title, const QString &name,
                                                 const QString &costName, const QString &costCaption,
                                                 const QString &cardFeeCaption, const QString &totalCaption)
{
    auto *box = new QGroupBox(title, body);
    box->setObjectName(name);
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setVerticalSpacing(2);
    m_otherCostBox = new QLineEdit(QStringLiteral("0"), box);
    m_otherCostBox->setObjectName(costName);
    m_otherCostBox->setAlignment(Qt::AlignRight);
    eCardFee = new QLineEdit(QStringLiteral("0"), box);
    eCardFee->setObjectName(QStringLiteral("eCardFee"));
    eCardFee->setAlignment(Qt::AlignRight);
    // Read-only because RecalcCardFee fills it when card payments change.
    eCardFee->setReadOnly(true);
    lblTotal = ValueLabel(box, QStringLiteral("lblTotal"));
    QFont bold = lblTotal->font();
    bold.setBold(true);
    lblTotal->setFont(bold);
    grid->addWidget(new QLabel(costCaption, box), 0, 0);
    grid->addWidget(m_otherCostBox, 0, 1);
    grid->addWidget(new QLabel(cardFeeCaption, box), 1, 0);
    grid->addWidget(eCardFee, 1, 1);
    grid->addWidget(BoldCaption(totalCaption, box), 2, 0);
    grid->addWidget(lblTotal, 2, 1);
    FitAmounts({m_otherCostBox, eCardFee, lblTotal});
    // The other-cost box gets the same key and focus handling as the discount box.
    m_otherCostBox->installEventFilter(this);
    return grid;
}

QGridLayout *TfrmItemVoucherEditor::InfoGrid(QGroupBox *panel)
{
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(6, 2, 6, 4);
    grid->setVerticalSpacing(1);
    return grid;
}

// The value goes in column + 1, so pairs on the same rows need callers to space their columns at
// least 2 apart.
QLabel *TfrmItemVoucherEditor::AddValuePair(QGridLayout *grid, QWidget *parent, int row, int column,
                                            const QString &caption, const QString &name)
{
    grid->addWidget(new QLabel(caption, parent), row, column);
    QLabel *value = ValueLabel(parent, name);
    grid->addWidget(value, row, column + 1);
    return value;
}

// Takes two rows starting at firstRow: the paid sum, then the unpaid rest.
void TfrmItemVoucherEditor::BuildPaymentSums(QGridLayout *grid, QWidget *parent, int firstRow)
{
    lblPayment = ValueLabel(parent, QStringLiteral("lblPayment"));
    lblUnpaid = ValueLabel(parent, QStringLiteral("lblUnpaid"));
    grid->addWidget(new QLabel(QStringLiteral("결제금액"), parent), firstRow, 0);
    grid->addWidget(lblPayment, firstRow, 1);
    grid->addWidget(new QLabel(QStringLiteral("미결제금액(외상처리)"), parent), firstRow + 1, 0);
    grid->addWidget(lblUnpaid, firstRow + 1, 1);
    FitAmounts({lblPayment, lblUnpaid});
}

// Two pairs of columns with three rows each: the contact facts, then the balances.
void TfrmItemVoucherEditor::BuildPartnerLabels(QGridLayout *grid, QWidget *panel, int contactColumn,
                                               int balanceColumn)
{
    lblPhone =
        AddValuePair(grid, panel, 0, contactColumn, QStringLiteral("전화번호:"), QStringLiteral("lblPhone"));
    lblFax =
        AddValuePair(grid, panel, 1, contactColumn, QStringLiteral("팩스번호:"), QStringLiteral("lblFax"));
    lblLastTransact = AddValuePair(grid, panel, 2, contactColumn, QStringLiteral("최종거래:"),
                                   QStringLiteral("lblLastTransact"));
    lblReceivable = AddValuePair(grid, panel, 0, balanceColumn, QStringLiteral("미수금액:"),
                                 QStringLiteral("lblReceivable"));
    lblPayable = AddValuePair(grid, panel, 1, balanceColumn, QStringLiteral("미지급액:"),
                              QStringLiteral("lblPayable"));
    lblCreditLimit = AddValuePair(grid, panel, 2, balanceColumn, QStringLiteral("신용한도:"),
                                  QStringLiteral("lblCreditLimit"));
}

void TfrmItemVoucherEditor::BuildRelatedMenu(const QList<TPartnerReport> &reports,
                                             const QString &lastItemsCaption, const QString &lastItemsName,
                                             const QString &noPartnerMessage,
                                             const std::function<void(int partnerId)> &showLastItems)
{
    // The record id is clamped to at least 0, so a box without a record, or a negative id, opens
    // the report unfiltered.
    const auto recordOnly = [](int code, std::function<int()> id) {
        return [code, id = std::move(id)] { return TOpenRequest{code, qMax(0, id()), {}, {}, 0}; };
    };
    const auto partnerId = [this] { return m_partnerBox->Id(); };
    for (const TPartnerReport &report : reports) {
        // With a partner, the report spans from a month before today to today, using today and not
        // the date box. Without a partner it gets neither a record nor dates.
        if (report.LastMonth) {
            AddReportLink(report.Caption, report.Name, report.Code, [this, code = report.Code] {
                const QDate today = QDate::currentDate();
                if (m_partnerBox->Id() > 0)
                    return TOpenRequest{code, m_partnerBox->Id(), today.addMonths(-1), today, 0};
                return TOpenRequest{code, 0, {}, {}, 0};
            });
        } else {
            AddReportLink(report.Caption, report.Name, report.Code, recordOnly(report.Code, partnerId));
        }
    }
    mnuRelated->addSeparator();
    QAction *lastItems = mnuRelated->addAction(lastItemsCaption);
    lastItems->setObjectName(lastItemsName);
    // The message and the callback are captured by value, so they outlive this call.
    connect(lastItems, &QAction::triggered, this, [this, noPartnerMessage, showLastItems] {
        if (m_partnerBox->Id() > 0)
            showLastItems(m_partnerBox->Id());
        else
            TDialogs::ShowMessage(noPartnerMessage);
    });
    AddReportLink(QStringLiteral("업체별상품단가표"), QStringLiteral("mnuPriceListForBusiPart"), 70201,
                  recordOnly(70201, partnerId));
    // The item id comes from the current line when the entry is used.
    AddReportLink(QStringLiteral("상품별업체단가표"), QStringLiteral("mnuPriceListForItem"), 70301,
                  recordOnly(70301, [this] { return CurrentItemId(); }));
    AddReportLink(QStringLiteral("상품단가표"), QStringLiteral("mnuPriceTable"), 70101, [] {
        return TOpenRequest{70101, 0, {}, {}, 0};
    });
}

QLabel *TfrmItemVoucherEditor::ValueLabel(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A minimum width of 60 keeps short figures from collapsing the column.
    label->setMinimumWidth(60);
    return label;
}

QLabel *TfrmItemVoucherEditor::BoldCaption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

// --- shared steps ---

QString TfrmItemVoucherEditor::Amount0(Currency value)
{
    return FormatFigure(QStringLiteral(",0."), value);
}

QString TfrmItemVoucherEditor::StandardRate(int taxType)
{
    // Types with a rate get the standard "10"; all others get "0".
    return TaxTypeHasRate(taxType) ? QStringLiteral("10") : QStringLiteral("0");
}

QString TfrmItemVoucherEditor::HeaderTaxRate(bool found, int &taxType, Currency &taxRate)
{
    // Example: with no stored header and DefaultTaxType 7, the type becomes 1 and the rate text
    // StandardRate(1).
    if (!found) {
        taxType = DefaultTaxType >= 1 && DefaultTaxType <= 5 ? DefaultTaxType : 1;
        const QString rate = StandardRate(taxType);
        // The standard rate is parsed into taxRate, with an empty Currency as the fallback.
        taxRate = FigureOr(rate, Currency());
        return rate;
    }
    // A stored header keeps its rate; only a type outside 1 to 5 is replaced with 1.
    if (taxType < 1 || taxType > 5)
        taxType = 1;
    return taxRate.toString();
}

void TfrmItemVoucherEditor::SetTaxType(int taxType, const QString &rate)
{
    eTaxType->SetRecord(TaxTypeName(taxType), taxType);
    eTaxRate->setText(rate);
    // A disabled rate box makes ReadTaxRate return 0 without reading the text.
    eTaxRate->setEnabled(TaxTypeHasRate(taxType));
}

bool TfrmItemVoucherEditor::ReadTaxRate(Currency &rate)
{
    if (!eTaxRate->isEnabled()) {
        rate = Currency();
        return true;
    }
    // False means the box was refused, and the caller stops before changing any line.
    return ReadRateBox(eTaxRate, rate, QStringLiteral("부가세율을 0에서 100 사이의 숫자로 입력하세요."), true,
                       Title());
}

bool TfrmItemVoucherEditor::AmountBoxReadable(QLineEdit *box, bool refuse) const
{
    // Read before the box's own reading, which takes what is no number as 0.
    QString text = box->text().trimmed();
    TFigureRule rule = TFigureRule::Amount().Optional();
    // Only the discount takes a trailing "%". For example, "10%" is read as "10" under the Exact
    // rule, while in the other-cost box the "%" stays and goes to the amount rule.
    if (box == eDiscount && text.endsWith(QLatin1Char('%'))) {
        text.chop(1);
        rule = TFigureRule::Exact().Optional();
    }
    const TFigure figure = ParseFigure(text, rule);
    // With refuse false the result is only reported, and no message is shown.
    if (!figure.Ok && refuse)
        RefuseFigureBox(box, figure.Error, Title());
    return figure.Ok;
}

bool TfrmItemVoucherEditor::RecalcLinesForTaxType()
{
    Currency rate;
    // An unreadable rate stops here, before any line is recomputed.
    if (!ReadTaxRate(rate))
        return false;
    RecalcLineTaxes(eTaxType->Id(), rate);
    LinesChanged();
    return true;
}

void TfrmItemVoucherEditor::ReportReadError(const EDatabaseError &e)
{
    TDialogs::MessageBox(QStringLiteral("자료를 읽는 중 오류가 발생하였습니다.\n\n%1").arg(e.Message()),
                         Title(), TDialogs::Warning);
}

void TfrmItemVoucherEditor::ReportMissingVoucher(int id)
{
    TDialogs::MessageBox(QStringLiteral("전표(전표번호: %1)를 찾을 수 없습니다.").arg(id), Title(),
                         TDialogs::Warning);
}

void TfrmItemVoucherEditor::ShowOpened()
{
    // Same order as PaymentsChanged(true): the card fee feeds the totals, and RecalcPaymentTotal
    // reads VoucherTotal for the unpaid rest.
    RecalcCardFee();
    RecalcTotals();
    RecalcPaymentTotal();
    // Cleared before show and focus, so changes to the current row from here on are handled as
    // user moves.
    m_loading = false;
    SkipCloseQuestion = false;
    show();
    eDate->setFocus();
    ShowPartnerInfo();
    SyncGridCurrent();
    ShowItemInfo();
}

void TfrmItemVoucherEditor::HeaderEntry(TItemVoucherEntry &entry, Currency itemPriceAndTax) const
{
    entry.Date = eDate->date();
    entry.PartnerId = m_partnerBox->Id();
    entry.PartnerName = m_partnerBox->Text();
    entry.InChargeId = eInCharge->Id();
    entry.InChargeName = eInCharge->Text();
    entry.TaxType = eTaxType->Id();
    // The texts, not the ids alone, go into the entry, so typing counts as a change.
    entry.TaxRate = FigureValueText(eTaxRate->text());
    // Read as the save reads them: "10%" and the amount it comes to are one discount.
    const auto amount = [this](QLineEdit *box, const std::function<Currency(const QString &)> &read) {
        // A readable amount is stored as its computed value, and unreadable text as typed. This
        // makes "10%" and the amount DiscountFromText makes of it compare equal.
        return AmountBoxReadable(box, false) ? read(box->text()).toString() : box->text();
    };
    entry.Discount = amount(eDiscount, [itemPriceAndTax](const QString &text) {
        return DiscountFromText(text, itemPriceAndTax);
    });
    entry.OtherCost = amount(m_otherCostBox, &OtherCostFromText);
}

void TfrmItemVoucherEditor::LoadPayments()
{
    Payments().Load(CurrentTransactId());
    RefreshPaymentList();
    // Keeps the stored voucher's unpaid rest, which ProjectedBalance takes out of the partner's
    // balance so it is not counted twice.
    m_unpaidAtLoad = VoucherTotal() - Payments().TotalAmount();
}

void TfrmItemVoucherEditor::LoadPartnerInfo(int id)
{
    try {
        // An error is reported, and m_partner keeps whatever LoadCustomerInfo left in it.
        LoadCustomerInfo(id, m_partner);
    } catch (const EDatabaseError &e) {
        ReportReadError(e);
    }
}

// --- totals ---

void TfrmItemVoucherEditor::RecalcPaymentTotal()
{
    const Currency x = Payments().TotalAmount();
    // Rounded only when the raw sum differs from the kept total.
    if (x != m_paymentTotal)
        m_paymentTotal = RoundFigureByOption(x);
    lblPayment->setText(Amount0(m_paymentTotal));
    // Goes negative when the payments exceed the voucher's total.
    lblUnpaid->setText(Amount0(VoucherTotal() - m_paymentTotal));
    UpdatePartnerBalance();
}

bool TfrmItemVoucherEditor::RunSave(int lineCount,
                                    const std::function<void(const std::function<void(int, int)> &)> &save)
{
    TModallessDlg progress(this);
    progress.EnableProgressBar();
    progress.Show(m_kind.SaveCaption, m_kind.SaveMessage);
    progress.SetMax(lineCount);
    QString failure;
    try {
        // Each call of the step function advances the bar by one and ignores its two numbers;
        // lineCount set the bar's maximum.
        save([&progress](int, int) { progress.StepIt(); });
    } catch (const EDatabaseError &e) {
        failure = e.Message();
    } catch (const std::exception &e) {
        // Other standard exceptions are caught too, and their what() text is decoded with
        // fromLocal8Bit.
        failure = QString::fromLocal8Bit(e.what());
    }
    // The progress window is closed before any error message, so the message is not shown under
    // it.
    progress.Close();
    if (failure.isEmpty())
        return true;
    TDialogs::MessageBox(QStringLiteral("자료를 저장하는 중 오류가 발생하였습니다.\n\n%1").arg(failure),
                         Title(), TDialogs::Warning);
    return false;
}

// --- the partner and the item ---

void TfrmItemVoucherEditor::ShowPartnerInfo()
{
    // Cleared first, so no earlier partner's facts stay, and a box without a partner shows
    // nothing.
    for (QLabel *label : {lblPhone, lblFax, lblLastTransact, lblReceivable, lblPayable, lblCreditLimit})
        label->clear();
    if (m_partnerBox->Id() <= 0)
        return;
    // The balances are shown even when PartnerFactsRead is false and the contact facts are not.
    UpdatePartnerBalance();
    if (!PartnerFactsRead())
        return;
    lblPhone->setText(m_partner.PhoneNumber);
    lblFax->setText(m_partner.FaxNumber);
    lblLastTransact->setText(m_partner.LastTransact.isEmpty() ? QStringLiteral("(거래없음)")
                                                              : m_partner.LastTransact);
    lblCreditLimit->setText(Amount0(m_partner.CreditLimit));
}

Currency TfrmItemVoucherEditor::ProjectedBalance(Currency balance) const
{
    const Currency unpaid = VoucherTotal() - m_paymentTotal;
    // Example: the stored voucher's partner has a balance of 100,000, which includes the 30,000
    // left unpaid at load; now 20,000 is unpaid, giving 100,000 − 30,000 + 20,000 = 90,000. A new
    // voucher, or another partner, gets balance + unpaid.
    if (CurrentTransactId() > 0 && m_partnerBox->Id() == m_loadedPartnerId)
        return balance - m_unpaidAtLoad + unpaid;
    return balance + unpaid;
}

void TfrmItemVoucherEditor::ClearItemFacts()
{
    for (QLabel *label : {m_lastDateLabel, lblLastPrice, lblOnHand, lblAverageCost, lblOptimalStock})
        label->clear();
}

void TfrmItemVoucherEditor::ShowItemFacts(const QString &lastDate, Currency lastPrice, Currency onHand,
                                          Currency averageCost, Currency optimalStock)
{
    m_lastDateLabel->setText(lastDate.isEmpty() ? QStringLiteral("(거래없음)") : lastDate);
    lblLastPrice->setText(FormatAmount(lastPrice));
    lblOnHand->setText(FormatAmount(onHand));
    lblAverageCost->setText(FormatAmount(averageCost));
    lblOptimalStock->setText(FormatAmount(optimalStock));
    QPalette palette = lblOnHand->palette();
    // Example: 3 on hand with an optimal stock of 5 shows red; otherwise the window's text colour.
    palette.setColor(QPalette::WindowText,
                     onHand < optimalStock ? QColor(Qt::red) : this->palette().color(QPalette::WindowText));
    lblOnHand->setPalette(palette);
}

// --- header picks ---

int TfrmItemVoucherEditor::PickPartner(const QString &prompt, const QString &filter)
{
    m_partnerBox->Edit->setFocus();
    TBusiPartRecord partner;
    // Returns 0 on a cancel, leaving the partner box as it was.
    if (!SelectBusiPart(prompt, filter, m_partnerBox->Text(), true, partner) || partner.PKId <= 0)
        return 0;
    m_partnerBox->SetRecord(partner.ShortName, partner.PKId);
    // A partner without a person in charge leaves the current eInCharge as it is.
    if (partner.InChargeId > 0)
        eInCharge->SetRecord(partner.InChargeName, partner.InChargeId);
    LoadPartnerInfo(partner.PKId);
    ShowPartnerInfo();
    return partner.PKId;
}

void TfrmItemVoucherEditor::actSelectInChargeExecute()
{
    eInCharge->Edit->setFocus();
    TEmployee employee;
    if (!SelectEmployee(m_kind.InChargePrompt, QString(), eInCharge->Text(), true, employee) ||
        employee.PKId <= 0)
        return;
    eInCharge->SetRecord(employee.FullName, employee.PKId);
}

void TfrmItemVoucherEditor::actSelectTaxTypeExecute()
{
    int taxType = eTaxType->Id();
    if (!SelectTaxType(m_kind.TaxTypePrompt, QString(), eTaxType->Text(), taxType))
        return;
    // Any type outside 1 to 5 from the pick becomes 1.
    if (taxType > 5 || taxType < 1)
        taxType = 1;
    // Every pick resets the rate to the standard one, replacing a typed rate.
    SetTaxType(taxType, StandardRate(taxType));
    if (eTaxRate->isEnabled()) {
        eTaxRate->setFocus();
        eTaxRate->selectAll();
    }
    // The totals are recomputed only if the lines could be, which needs a readable rate.
    if (RecalcLinesForTaxType())
        RecalcTotals();
}

// --- lines ---

void TfrmItemVoucherEditor::LinesChanged()
{
    // The model is reset first; the grid's current row, the count and the selection handling then
    // read the new rows.
    m_lineModel->Reset();
    SyncGridCurrent();
    UpdateItemCount();
    LineSelectionChanged();
}

void TfrmItemVoucherEditor::SyncGridCurrent()
{
    // The previous flag is restored, so a call made during loading leaves m_loading true. Setting
    // it stops setCurrentIndex's row signal from being handled.
    const bool wasLoading = m_loading;
    m_loading = true;
    const int current = CurrentLineNumber();
    // A line number out of range, such as -1, leaves the view's current row as it is.
    if (current >= 0 && current < m_lineModel->rowCount())
        m_itemView->setCurrentIndex(m_lineModel->index(current, 0));
    m_loading = wasLoading;
}

void TfrmItemVoucherEditor::UpdateItemCount()
{
    lblItemCount->setText(QStringLiteral("(%1 품목)").arg(m_lineModel->rowCount()));
}

void TfrmItemVoucherEditor::AfterLineCommand()
{
    LinesChanged();
    ShowItemInfo();
    RecalcTotals();
}

void TfrmItemVoucherEditor::actNewItemExecute()
{
    m_itemView->setFocus();
    Currency rate;
    if (!ReadTaxRate(rate))
        return;
    AppendLine(rate);
    AfterLineCommand();
}

void TfrmItemVoucherEditor::actEditItemExecute()
{
    m_itemView->setFocus();
    // With no lines, edit falls back to adding a new line.
    if (m_lineModel->rowCount() == 0) {
        actNewItemExecute();
        return;
    }
    Currency rate;
    if (!ReadTaxRate(rate))
        return;
    EditLine(rate);
    AfterLineCommand();
}

void TfrmItemVoucherEditor::actDeleteItemExecute()
{
    // Deletion needs no tax rate, so it skips ReadTaxRate.
    DeleteLine();
    AfterLineCommand();
}

// --- payments ---

int TfrmItemVoucherEditor::PaymentPartnerId() const
{
    return m_partnerBox->Id();
}

int TfrmItemVoucherEditor::DefaultPaymentType(TPaymentKind kind) const
{
    // at() throws if kind lies beyond the kind's table of payment types.
    return m_kind.PaymentTypes.at(size_t(kind));
}

Currency TfrmItemVoucherEditor::DefaultPaymentAmount() const
{
    // Example: a total of 55,000 with 50,000 paid offers 5,000 for the new payment line.
    return VoucherTotal() - m_paymentTotal;
}

void TfrmItemVoucherEditor::PaymentsChanged(bool card)
{
    if (card) {
        RecalcCardFee();
        RecalcTotals();
    }
    RecalcPaymentTotal();
}

bool TfrmItemVoucherEditor::AppendCashForBalance()
{
    const Currency unpaid = VoucherTotal() - m_paymentTotal;
    // Asks only when something is unpaid and the ConfirmPaymentCashOnSaving option is 1.
    if (unpaid <= Currency() || ConfirmPaymentCashOnSaving != 1)
        return false;
    ePayment->setFocus();
    if (TDialogs::MessageBox(m_kind.CashQuestion, Title(), TDialogs::NoIcon, TDialogs::Yes | TDialogs::No,
                             TDialogs::Yes) != TDialogs::Yes)
        return false;
    TPaymentRow row;
    if (!CashRowForBalance(unpaid, row))
        return false;
    Payments().Append(row);
    // The row is added to the list box as well, then PaymentsChanged(false) updates the sums
    // without recomputing the card fee.
    ePayment->AddLine(row.PKId, Payments().ListText(row));
    PaymentsChanged(false);
    return true;
}

// --- layout ---

void TfrmItemVoucherEditor::ReadLayout(const TIniFile &ini)
{
    // Column widths are read even when a stored window width means the size is left alone.
    ReadLineColumnWidths(m_itemView->horizontalHeader(), ini, Title());
    // A window of no stored size opens wide enough for every column of the lines.
    if (ini.ReadInteger(Title(), QStringLiteral("Width"), -1) >= 0)
        return;
    // -1 means no stored width, so the window is widened to fit its columns.
    const QHeaderView *header = m_itemView->horizontalHeader();
    int columns = 0;
    for (int section = 0; section < header->count(); ++section) {
        if (!header->isSectionHidden(section))
            columns += header->sectionSize(section);
    }
    const QMargins margins = Body()->layout()->contentsMargins();
    // Example: columns of 600, a frame of 1, a scroll bar of 16 and margins of 10 each give 600 +
    // 2 + 16 + 20 = 638.
    const int wanted = columns + 2 * m_itemView->frameWidth() +
                       m_itemView->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_itemView) +
                       margins.left() + margins.right();
    if (wanted <= width())
        return;
    // The window grows around its horizontal centre; its top stays where it was.
    const QPoint centre = geometry().center();
    resize(wanted, height());
    move(centre.x() - wanted / 2, y());
}

void TfrmItemVoucherEditor::WriteLayout(TIniFile &ini) const
{
    WriteLineColumnWidths(m_itemView->horizontalHeader(), ini, Title());
}

// --- keys ---

void TfrmItemVoucherEditor::AmountBoxEntered(QLineEdit *box)
{
    // Enter applies the box the same way a readable focus-out does.
    AmountBoxApplied(box);
}

void TfrmItemVoucherEditor::AmountBoxApplied(QLineEdit *box)
{
    if (box == eDiscount)
        ApplyDiscountText();
    else
        ApplyOtherCost();
}

bool TfrmItemVoucherEditor::eventFilter(QObject *watched, QEvent *event)
{
    // In the grid, Insert, Enter and Delete run the line commands and are consumed.
    if (watched == m_itemView && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Insert:
            actNewItemExecute();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            actEditItemExecute();
            return true;
        case Qt::Key_Delete:
            actDeleteItemExecute();
            return true;
        default:
            break;
        }
    }
    const bool amountBox = watched == eDiscount || watched == m_otherCostBox;
    if (amountBox && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Disallowed keys are swallowed, so they never reach the box.
        if (!AmountBoxKey(key))
            return true;
        // Enter or Tab with text that is no figure is refused with a message, and focus stays in
        // the box.
        if (LeavesBox(key) && !AmountBoxReadable(static_cast<QLineEdit *>(watched), true))
            return true;
        // Enter is consumed after applying, so it neither moves focus nor reaches any button.
        if (IsEnter(key)) {
            AmountBoxEntered(static_cast<QLineEdit *>(watched));
            return true;
        }
    }
    // The input method is off while these boxes have focus and restored when they lose it.
    if (amountBox || watched == eDate) {
        auto *widget = static_cast<QWidget *>(watched);
        if (event->type() == QEvent::FocusIn) {
            ImeOff(widget);
        } else if (event->type() == QEvent::FocusOut) {
            ImeRestore(widget);
            // Left by a click with a text that is no figure: kept as typed, refused at the latest on saving.
            if (amountBox && AmountBoxReadable(static_cast<QLineEdit *>(watched), false))
                AmountBoxApplied(static_cast<QLineEdit *>(watched));
        }
    }
    // The rate box's Enter and F12 are consumed; its focus-out goes on to the base filter.
    if (watched == eTaxRate) {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_F12) {
                actSelectTaxTypeExecute();
                return true;
            }
            // On as from every header box; leaving the box recomputes the lines.
            if (IsEnter(key)) {
                focusNextChild();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut && !m_loading) {
            // Deferred so that focusWidget is the new focus. Nothing is recomputed if focus left
            // the window, moved to Cancel, or is back in the rate box.
            QTimer::singleShot(0, this, [this] {
                QWidget *focus = QApplication::focusWidget();
                if (!focus || focus->window() != this || focus == btnCancel || focus == eTaxRate)
                    return;
                if (RecalcLinesForTaxType())
                    RecalcTotals();
            });
        }
    }
    // Every event not consumed above goes on to the base editor's filter.
    return TfrmVoucherEditor::eventFilter(watched, event);
}
