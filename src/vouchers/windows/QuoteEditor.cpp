/*
 * Edits one quote in a modal dialog with header fields, five condition boxes, a line list and
 * totals. InitNew or LoadQuote fills the widgets and m_lines, then keeps the result of Quote() in
 * m_loaded. HoldsChanges compares a fresh Quote() with that snapshot to decide whether closing
 * must ask. Line actions change m_lines through the quote line routines and redraw the table and
 * totals. The totals live in m_supplyPrice, m_tax and m_amount and are saved as they stand.
 * StoreQuote saves, shows the number and renews the snapshot. NewQuote and EditQuote report
 * success when the dialog was accepted or anything was stored.
 */
#include "vouchers/windows/QuoteEditor.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "masters/windows/PickDialogs.h"
#include "services/Common.h"
#include "services/Permission.h"
#include "vouchers/services/QuoteRefs.h"
#include "vouchers/services/SaleVoucher.h"
#include "vouchers/windows/QuoteItemEditor.h"
#include "vouchers/windows/QuotePreview.h"
#include "vouchers/windows/QuoteRefDialogs.h"
#include "vouchers/windows/VoucherEditor.h"
#include "windows/DatePicker.h"
#include "windows/FormRoutines.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int QuoteCode = 210101;
const QString Caption = QStringLiteral("견적서");
// These are the codes of the five condition kinds, in the order of the condition boxes. A box's
// index in Conditions() picks its code for the title and the pick.
const QStringList ConditionCodes = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                    QStringLiteral("D"), QStringLiteral("E")};

bool IsEnter(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// Whole-unit text with thousands separators, used for supply price, tax and amount.
QString Whole(Currency value)
{
    return FormatFigure(QStringLiteral(",0."), value);
}

TClickLabel *Link(QWidget *parent, const QString &text, const QString &name)
{
    // The text is underlined so the label reads as a link.
    auto *label = new TClickLabel(QStringLiteral("<u>%1</u>").arg(text), parent);
    label->setObjectName(name);
    return label;
}

// A total box is read-only, takes no focus and is right-aligned. It is filled only by SetTotals.
QLineEdit *TotalBox(QWidget *parent, const QString &name)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignRight);
    box->setFocusPolicy(Qt::NoFocus);
    box->setMinimumWidth(110);
    return box;
}

} // namespace

TfrmQuoteEditor::TfrmQuoteEditor(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmQuoteEditor"));
    setWindowTitle(Caption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setFont(MakeFont(QStringLiteral("굴림"), 9));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 8);
    outer->setSpacing(6);
    auto *header = new QWidget(this);
    header->setFixedHeight(29);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(10, 0, 10, 0);
    auto *title = new QLabel(QStringLiteral("견적서"), header);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    lTransactId = new QLabel(header);
    lTransactId->setObjectName(QStringLiteral("lTransactId"));
    headerLayout->addWidget(title);
    headerLayout->addSpacing(10);
    headerLayout->addWidget(lTransactId);
    headerLayout->addStretch(1);
    outer->addWidget(header);
    eQuoteNo = new QLineEdit(this);
    eQuoteNo->setObjectName(QStringLiteral("eQuoteNo"));
    // Holds the quote number out of sight. It is empty for a new quote until a save fills it, and
    // ShowNumber and the print read it.
    eQuoteNo->hide();

    auto *fields = new QGridLayout;
    fields->setContentsMargins(12, 0, 12, 0);
    fields->setHorizontalSpacing(8);
    fields->setVerticalSpacing(5);
    // Each caption goes in grid column 2*column and its field in the next one, so every row holds
    // two caption/field pairs.
    const auto place = [fields, this](int row, int column, const QString &caption, QWidget *field) {
        fields->addWidget(new QLabel(caption, this), row, column * 2);
        fields->addWidget(field, row, column * 2 + 1);
    };
    eEntered = new TDatePicker(QDate::currentDate(), this);
    eEntered->setObjectName(QStringLiteral("eEntered"));
    place(0, 0, QStringLiteral("견적일자"), eEntered);
    eCustomer = new TPickBox(QStringLiteral("eCustomer"), this);
    eCustomer->Edit->setMaxLength(30);
    place(1, 0, QStringLiteral("의뢰처"), eCustomer);
    eCustomerAtte = new QLineEdit(this);
    eCustomerAtte->setObjectName(QStringLiteral("eCustomerAtte"));
    eCustomerAtte->setMaxLength(30);
    place(2, 0, QStringLiteral("담당자"), eCustomerAtte);
    eTaxType = new TPickBox(QStringLiteral("eTaxType"), this);
    // Only the pick sets the treatment: a typed name would stand for none.
    eTaxType->Edit->setReadOnly(true);
    place(3, 0, QStringLiteral("부가세"), eTaxType);
    const QStringList names = {QStringLiteral("eQuoteValidity"), QStringLiteral("ePayCondition"),
                               QStringLiteral("eDeliveryDate"), QStringLiteral("eDeliveryPlace"),
                               QStringLiteral("eQuoteCondition")};
    QList<TPickBox *> conditions;
    // Box i takes the title of ConditionCodes[i] and sits in row i of the right-hand pair. This is
    // why the two lists must stay in the same order.
    for (int i = 0; i < names.size(); ++i) {
        auto *box = new TPickBox(names.at(i), this);
        box->Edit->setMaxLength(50);
        box->setMinimumWidth(260);
        place(i, 1, QuoteRefTitle(ConditionCodes.at(i)), box);
        conditions.append(box);
    }
    eQuoteValidity = conditions.at(0);
    ePayCondition = conditions.at(1);
    eDeliveryDate = conditions.at(2);
    eDeliveryPlace = conditions.at(3);
    eQuoteCondition = conditions.at(4);
    eRemark = new QPlainTextEdit(this);
    eRemark->setObjectName(QStringLiteral("eRemark"));
    eRemark->setTabChangesFocus(true);
    eRemark->setFixedHeight(54);
    // The remark sits in row 5 and spans from the first field column to the last, under both
    // pairs.
    fields->addWidget(new QLabel(QStringLiteral("비고사항"), this), 5, 0, Qt::AlignTop);
    fields->addWidget(eRemark, 5, 1, 1, 3);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);
    outer->addLayout(fields);

    auto *links = new QHBoxLayout;
    links->setContentsMargins(12, 4, 12, 0);
    links->setSpacing(6);
    lblAddLine = Link(this, QStringLiteral("추가"), QStringLiteral("lblAddLine"));
    lblEditLine = Link(this, QStringLiteral("수정"), QStringLiteral("lblEditLine"));
    lblDeleteLine = Link(this, QStringLiteral("삭제"), QStringLiteral("lblDeleteLine"));
    lblRenumber = Link(this, QStringLiteral("번호"), QStringLiteral("lblRenumber"));
    lblMoveUp = Link(this, QStringLiteral("위로"), QStringLiteral("lblMoveUp"));
    lblMoveDown = Link(this, QStringLiteral("아래"), QStringLiteral("lblMoveDown"));
    auto *itemsCaption = new QLabel(QStringLiteral("견적 품목"), this);
    itemsCaption->setFont(bold);
    links->addWidget(itemsCaption);
    links->addStretch(1);
    for (TClickLabel *link : {lblAddLine, lblEditLine, lblDeleteLine, lblRenumber, lblMoveUp, lblMoveDown})
        links->addWidget(link);
    outer->addLayout(links);

    // The list has ten columns. The headers, the widths below and the cells in ShowLines all
    // follow this order.
    ItemView = new QTableWidget(0, 10, this);
    ItemView->setObjectName(QStringLiteral("ItemView"));
    ItemView->setHorizontalHeaderLabels(
        {QStringLiteral("No"), QStringLiteral("품목명"), QStringLiteral("규격"), QStringLiteral("단위"),
         QStringLiteral("수량"), QStringLiteral("단가"), QStringLiteral("공급가액"), QStringLiteral("세액"),
         QStringLiteral("합계"), QStringLiteral("비고")});
    ItemView->setSelectionBehavior(QAbstractItemView::SelectRows);
    ItemView->setSelectionMode(QAbstractItemView::SingleSelection);
    ItemView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ItemView->setTabKeyNavigation(false);
    ItemView->setShowGrid(true);
    ItemView->verticalHeader()->hide();
    ItemView->verticalHeader()->setDefaultSectionSize(20);
    ItemView->horizontalHeader()->setHighlightSections(false);
    ItemView->horizontalHeader()->setStretchLastSection(true);
    const int widths[] = {36, 150, 100, 44, 66, 76, 86, 76, 86, 80};
    for (int c = 0; c < 10; ++c)
        ItemView->setColumnWidth(c, widths[c]);
    ItemView->setContextMenuPolicy(Qt::CustomContextMenu);
    mnuItem = new QMenu(this);
    actLineRemark = mnuItem->addAction(QStringLiteral("비고"));
    actLineRemark->setObjectName(QStringLiteral("actLineRemark"));
    connect(ItemView, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // The remark entry is disabled while no line is current.
        actLineRemark->setEnabled(CurrentLine() >= 0);
        mnuItem->popup(ItemView->viewport()->mapToGlobal(at));
    });
    connect(actLineRemark, &QAction::triggered, this, &TfrmQuoteEditor::actLineRemarkExecute);
    connect(ItemView, &QTableWidget::cellDoubleClicked, this, [this] { actEditLineExecute(); });
    ItemView->installEventFilter(this);
    auto *listRow = new QHBoxLayout;
    listRow->setContentsMargins(12, 0, 12, 0);
    listRow->addWidget(ItemView);
    outer->addLayout(listRow, 1);

    auto *totals = new QHBoxLayout;
    totals->setContentsMargins(12, 0, 12, 0);
    totals->addStretch(1);
    eSupplyPrice = TotalBox(this, QStringLiteral("eSupplyPrice"));
    eTax = TotalBox(this, QStringLiteral("eTax"));
    eAmount = TotalBox(this, QStringLiteral("eAmount"));
    totals->addWidget(new QLabel(QStringLiteral("견적금액:"), this));
    totals->addWidget(eSupplyPrice);
    totals->addSpacing(8);
    totals->addWidget(new QLabel(QStringLiteral("세액:"), this));
    totals->addWidget(eTax);
    totals->addSpacing(8);
    totals->addWidget(new QLabel(QStringLiteral("합계금액:"), this));
    totals->addWidget(eAmount);
    outer->addLayout(totals);

    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(12, 4, 12, 0);
    lblPrint = Link(this, QStringLiteral("견적서 인쇄"), QStringLiteral("lblPrint"));
    bottom->addWidget(lblPrint);
    bottom->addStretch(1);
    btnSave = new QPushButton(QStringLiteral("저장"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnCancel = new QPushButton(QStringLiteral("취소"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    MarkCancelButton(btnCancel);
    for (QPushButton *button : {btnSave, btnCancel}) {
        // Neither button is autoDefault, so Enter in the header fields cannot press Save or Cancel
        // as a default button.
        button->setAutoDefault(false);
        bottom->addWidget(button);
    }
    outer->addLayout(bottom);

    connect(lblAddLine, &TClickLabel::clicked, this, &TfrmQuoteEditor::actAddLineExecute);
    connect(lblEditLine, &TClickLabel::clicked, this, &TfrmQuoteEditor::actEditLineExecute);
    connect(lblDeleteLine, &TClickLabel::clicked, this, &TfrmQuoteEditor::actDeleteLineExecute);
    connect(lblRenumber, &TClickLabel::clicked, this, &TfrmQuoteEditor::actRenumberExecute);
    connect(lblMoveUp, &TClickLabel::clicked, this, &TfrmQuoteEditor::actMoveUpExecute);
    connect(lblMoveDown, &TClickLabel::clicked, this, &TfrmQuoteEditor::actMoveDownExecute);
    connect(lblPrint, &TClickLabel::clicked, this, &TfrmQuoteEditor::lblPrintClick);
    connect(btnSave, &QPushButton::clicked, this, &TfrmQuoteEditor::btnSaveClick);
    // "취소" gives up what was typed without a question.
    connect(btnCancel, &QPushButton::clicked, this, [this] { QDialog::reject(); });
    connect(eCustomer, &TPickBox::PickRequested, this, &TfrmQuoteEditor::PickCustomer);
    connect(eTaxType, &TPickBox::PickRequested, this, &TfrmQuoteEditor::PickTaxType);
    for (int i = 0; i < conditions.size(); ++i)
        connect(conditions.at(i), &TPickBox::PickRequested, this, [this, i] { PickCondition(i); });

    // Enter moves on through the header to the line list; F12 picks in the pick boxes.
    eEntered->installEventFilter(this);
    eCustomerAtte->installEventFilter(this);
    for (TPickBox *box : {eCustomer, eTaxType})
        box->Edit->installEventFilter(this);
    for (TPickBox *box : conditions)
        box->Edit->installEventFilter(this);
    // The tab order follows the Enter order in eventFilter, with the remark placed before the
    // list.
    setTabOrder(eEntered, eCustomer->Edit);
    setTabOrder(eCustomer->Edit, eCustomerAtte);
    setTabOrder(eCustomerAtte, eTaxType->Edit);
    QWidget *previous = eTaxType->Edit;
    for (TPickBox *box : conditions) {
        setTabOrder(previous, box->Edit);
        previous = box->Edit;
    }
    setTabOrder(previous, eRemark);
    setTabOrder(eRemark, ItemView);
    resize(820, 580);
}

QList<TPickBox *> TfrmQuoteEditor::Conditions() const
{
    return {eQuoteValidity, ePayCondition, eDeliveryDate, eDeliveryPlace, eQuoteCondition};
}

void TfrmQuoteEditor::InitNew()
{
    eQuoteNo->clear();
    eEntered->setDate(QDate::currentDate());
    eCustomer->Clear();
    eCustomerAtte->clear();
    // A new quote starts with tax type 1, kept both in m_taxType and in the box.
    m_taxType = 1;
    eTaxType->SetRecord(TaxTypeName(1), 1);
    for (TPickBox *box : Conditions())
        box->Clear();
    eRemark->clear();
    m_lines.clear();
    ShowNumber();
    ShowLines();
    SetTotals(Currency(), Currency(), Currency());
    // The snapshot is taken after the fields are filled, so a new quote left untouched closes
    // without a question.
    m_loaded = Quote();
    eEntered->setFocus();
}

bool TfrmQuoteEditor::LoadQuote(const QString &quoteNo)
{
    TQuote quote;
    try {
        // A false result means no such quote exists. The caller then does not run the dialog.
        if (!ReadQuote(quoteNo, quote)) {
            TDialogs::MessageBox(QStringLiteral("견적서(%1)를 찾을 수 없습니다.").arg(quoteNo), Caption,
                                 TDialogs::Warning);
            return false;
        }
    } catch (const EDatabaseError &e) {
        TDialogs::MessageBox(QStringLiteral("데이터를 읽는 중 오류가 발생하였습니다.\n\n%1").arg(e.Message()),
                             Caption, TDialogs::Critical);
        return false;
    }
    eQuoteNo->setText(quote.QuoteNo);
    // An invalid stored date shows as today. The snapshot below is taken after this, so the change
    // alone does not count as unsaved.
    eEntered->setDate(quote.Entered.isValid() ? quote.Entered : QDate::currentDate());
    eCustomer->SetRecord(quote.CustomerName, quote.CustomerId);
    eCustomerAtte->setText(quote.CustomerAttn);
    m_taxType = quote.TaxType;
    eTaxType->SetRecord(TaxTypeName(quote.TaxType), quote.TaxType);
    eQuoteValidity->SetRecord(quote.QuoteValidity, 0);
    ePayCondition->SetRecord(quote.PayCondition, 0);
    eDeliveryDate->SetRecord(quote.DeliveryDate, 0);
    eDeliveryPlace->SetRecord(quote.DeliveryPlace, 0);
    eQuoteCondition->SetRecord(quote.QuoteCondition, 0);
    eRemark->setPlainText(quote.Remark);
    // The loaded lines are shown as stored and are not recalculated.
    m_lines = quote.Lines;
    ShowNumber();
    ShowLines();
    // The totals as stored, until a line changes them.
    SetTotals(quote.SupplyPrice, quote.Tax, quote.Amount);
    m_loaded = Quote();
    eEntered->setFocus();
    return true;
}

void TfrmQuoteEditor::ShowNumber()
{
    lTransactId->setText(eQuoteNo->text().isEmpty() ? QStringLiteral("(새견적)")
                                                    : QStringLiteral("(견적번호:%1)").arg(eQuoteNo->text()));
}

// Collects the widget values, m_lines and the held totals. Saving uses it, and so does the
// comparison with m_loaded.
TQuote TfrmQuoteEditor::Quote() const
{
    TQuote quote;
    quote.QuoteNo = eQuoteNo->text();
    quote.Entered = eEntered->date();
    quote.CustomerId = eCustomer->Id();
    quote.CustomerName = eCustomer->Text();
    quote.CustomerAttn = eCustomerAtte->text();
    quote.TaxType = m_taxType;
    quote.QuoteValidity = eQuoteValidity->Text();
    quote.PayCondition = ePayCondition->Text();
    quote.DeliveryDate = eDeliveryDate->Text();
    quote.DeliveryPlace = eDeliveryPlace->Text();
    quote.QuoteCondition = eQuoteCondition->Text();
    quote.Remark = eRemark->toPlainText();
    quote.Lines = m_lines;
    quote.SupplyPrice = m_supplyPrice;
    quote.Tax = m_tax;
    quote.Amount = m_amount;
    return quote;
}

bool TfrmQuoteEditor::StoreQuote()
{
    TQuote quote = Quote();
    try {
        // The wait cursor lasts only for the save call.
        const TWaitCursor wait;
        SaveQuote(quote);
    } catch (const EDatabaseError &e) {
        TDialogs::MessageBox(
            QStringLiteral("자료를 저장하는 중 오류가 발생하였습니다.\n\n%1").arg(e.Message()), Caption,
            TDialogs::Critical);
        return false;
    }
    // After a successful save the box takes quote.QuoteNo and the snapshot is renewed, so a later
    // close sees no changes. m_anythingStored records that the caller should refresh, even if the
    // dialog is then cancelled.
    eQuoteNo->setText(quote.QuoteNo);
    ShowNumber();
    m_loaded = Quote();
    m_anythingStored = true;
    return true;
}

bool TfrmQuoteEditor::HoldsChanges() const
{
    // Compares the whole quote, lines and totals included.
    return !(Quote() == m_loaded);
}

bool TfrmQuoteEditor::ConfirmClose()
{
    // AskAndSaveChanges gets StoreQuote as its save step. The close goes on only when it returns
    // true.
    return !HoldsChanges() || AskAndSaveChanges(this, Caption, [this] { return StoreQuote(); });
}

void TfrmQuoteEditor::reject()
{
    // Cancel calls QDialog::reject directly and so never comes here. Esc does come here and may be
    // asked to save.
    if (CloseConfirmed() || ConfirmClose())
        QDialog::reject();
}

int TfrmQuoteEditor::CurrentLine() const
{
    const int row = ItemView->currentRow();
    // The table can hold more rows than m_lines between a change and the next redraw. Such a row
    // counts as no line.
    return row >= 0 && row < int(m_lines.size()) ? row : -1;
}

void TfrmQuoteEditor::SetCurrentLine(int index)
{
    if (index >= 0 && index < ItemView->rowCount())
        ItemView->setCurrentCell(index, 0);
}

void TfrmQuoteEditor::ShowLines()
{
    // The current row is read before the rows are rebuilt so that it can be kept, clamped into the
    // new range. For example, with row 4 current and 3 lines left, row 2 becomes current.
    const int current = CurrentLine();
    ItemView->setRowCount(int(m_lines.size()));
    const auto cell = [](const QString &text, bool number) {
        auto *item = new QTableWidgetItem(text);
        item->setTextAlignment(Qt::Alignment(number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        return item;
    };
    for (int r = 0; r < int(m_lines.size()); ++r) {
        const TQuoteLine &line = m_lines.at(size_t(r));
        ItemView->setItem(r, 0, cell(QString::number(line.ItemNo), false));
        ItemView->setItem(r, 1, cell(line.ItemName, false));
        ItemView->setItem(r, 2, cell(line.SubItemName, false));
        ItemView->setItem(r, 3, cell(line.StockUnit, false));
        ItemView->setItem(r, 4, cell(FormatAmount(line.Quantity), true));
        ItemView->setItem(r, 5, cell(FormatAmount(line.UnitPrice), true));
        ItemView->setItem(r, 6, cell(Whole(line.SupplyPrice), true));
        ItemView->setItem(r, 7, cell(Whole(line.Tax), true));
        // The total column comes from the line's Amount(), not from a stored field.
        ItemView->setItem(r, 8, cell(Whole(line.Amount()), true));
        ItemView->setItem(r, 9, cell(line.Remark, false));
    }
    if (!m_lines.empty())
        SetCurrentLine(std::clamp(current, 0, int(m_lines.size()) - 1));
}

void TfrmQuoteEditor::ShowLinesAt(int current)
{
    ShowLines();
    // Sets the given row current after ShowLines' own clamp. An index past the end is ignored, so
    // the clamped row stays.
    SetCurrentLine(current);
    ShowTotals();
}

void TfrmQuoteEditor::ShowTotals()
{
    TQuote totals;
    totals.Lines = m_lines;
    // The totals are worked out from the lines on a scratch quote. From here on they replace the
    // stored totals that LoadQuote showed.
    RecalcQuoteTotals(totals);
    SetTotals(totals.SupplyPrice, totals.Tax, totals.Amount);
}

void TfrmQuoteEditor::SetTotals(Currency supplyPrice, Currency tax, Currency amount)
{
    m_supplyPrice = supplyPrice;
    m_tax = tax;
    m_amount = amount;
    eSupplyPrice->setText(Whole(supplyPrice));
    eTax->setText(Whole(tax));
    eAmount->setText(Whole(amount));
}

void TfrmQuoteEditor::actAddLineExecute()
{
    int current = CurrentLine();
    // The callback captures current by reference, so each redraw while the line dialog is open
    // uses its value at that moment. The redraw after the call does the same once the dialog
    // closes.
    AddQuoteLine(eCustomer->Id(), m_taxType, m_lines, current, [this, &current] { ShowLinesAt(current); });
    ShowLinesAt(current);
    ItemView->setFocus();
}

void TfrmQuoteEditor::actEditLineExecute()
{
    int current = CurrentLine();
    if (current < 0)
        return;
    EditQuoteLine(eCustomer->Id(), m_taxType, m_lines, current, [this, &current] { ShowLinesAt(current); });
    ShowLinesAt(current);
    ItemView->setFocus();
}

void TfrmQuoteEditor::actDeleteLineExecute()
{
    int current = CurrentLine();
    if (current < 0)
        return;
    DeleteQuoteLine(m_lines, current);
    // The redraw after a delete also refreshes the totals.
    ShowLinesAt(current);
}

void TfrmQuoteEditor::actRenumberExecute()
{
    // Renumbering changes no amounts, so the totals are not redrawn.
    RenumberQuoteLines(m_lines);
    ShowLines();
}

void TfrmQuoteEditor::MoveLine(int by)
{
    const int current = CurrentLine();
    const int target = current + by;
    // Nothing happens at the ends of the list, or when no line is current.
    if (current < 0 || target < 0 || target >= int(m_lines.size()))
        return;
    // The numbers move with their lines; only "번호" renumbers.
    std::swap(m_lines[size_t(current)], m_lines[size_t(target)]);
    ShowLines();
    SetCurrentLine(target);
    ItemView->setFocus();
}

void TfrmQuoteEditor::actMoveUpExecute()
{
    MoveLine(-1);
}

void TfrmQuoteEditor::actMoveDownExecute()
{
    MoveLine(1);
}

void TfrmQuoteEditor::actLineRemarkExecute()
{
    const int current = CurrentLine();
    if (current < 0)
        return;
    QString remark;
    if (!ShowInputDialog(QStringLiteral("견적품목 비고"),
                         QStringLiteral("선택한 견적품목에 대한 비고를 입력하세요."), remark))
        return;
    // A confirmed entry replaces the line's remark. Cancelling the input leaves it as it was.
    m_lines[size_t(current)].Remark = remark;
    ShowLines();
}

void TfrmQuoteEditor::PickCustomer()
{
    TBusiPartRecord partner;
    try {
        // This is the same customer filter as in the quote list's condition dialog.
        if (!SelectBusiPart(QString(), QStringLiteral("PartnerRoll <> '매입처'"), eCustomer->Text(), true,
                            partner))
            return;
    } catch (const EDatabaseError &e) {
        TDialogs::MessageBox(e.Message(), Caption, TDialogs::Critical);
        return;
    }
    eCustomer->SetRecord(partner.ShortName, partner.PKId);
}

void TfrmQuoteEditor::PickTaxType()
{
    int taxType = m_taxType;
    // A cancelled pick keeps the current tax type, the lines and the totals.
    if (!SelectTaxType(QString(), QString(), eTaxType->Text(), taxType))
        return;
    m_taxType = taxType;
    eTaxType->SetRecord(TaxTypeName(taxType), taxType);
    // The lines are recalculated for the new tax type, and the totals are then taken from them,
    // replacing any stored totals.
    RecalcQuoteLines(m_lines, m_taxType);
    ShowLines();
    ShowTotals();
}

void TfrmQuoteEditor::PickCondition(int index)
{
    TPickBox *box = Conditions().value(index);
    if (!box)
        return;
    const QString code = ConditionCodes.at(index);
    QString text;
    // The code selects which kind of condition the list offers. The chosen text goes in with id 0,
    // because these boxes keep only text.
    if (SelectQuoteRef(QuoteRefTitle(code), code, box->Text(), true, text))
        box->SetRecord(text, 0);
    // Focus returns to the box whether or not a text was chosen.
    box->Edit->setFocus();
}

void TfrmQuoteEditor::lblPrintClick()
{
    const TDialogs::Button answer = TDialogs::MessageBox(
        QStringLiteral("견적서를 발행하기 전에 변경된 내용을 저장해야 합니다. 지금 저장하시겠습니까?"),
        Caption, TDialogs::Warning, TDialogs::Yes | TDialogs::No | TDialogs::Cancel);
    // Only Yes goes on; No and Cancel both stop without printing. So a sheet is printed only right
    // after a successful save.
    if (answer != TDialogs::Yes)
        return;
    if (!StoreQuote())
        return;
    // The preview opens with the number that the save left in the hidden box.
    ShowQuotePreview(eQuoteNo->text());
}

void TfrmQuoteEditor::btnSaveClick()
{
    // Closes as Accepted only when the save succeeded. After an error the dialog stays open with
    // its input.
    if (StoreQuote())
        accept();
}

bool TfrmQuoteEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // On the list, Insert, Delete and Return or Enter act on lines. Every other key goes on to the
    // default handling.
    if (watched == ItemView) {
        switch (key->key()) {
        case Qt::Key_Insert:
            actAddLineExecute();
            return true;
        case Qt::Key_Delete:
            actDeleteLineExecute();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            actEditLineExecute();
            return true;
        default:
            return QDialog::eventFilter(watched, event);
        }
    }
    // The pick boxes: F12 picks.
    const QList<TPickBox *> conditions = Conditions();
    // F12 is checked before Enter, on the customer, tax type and condition boxes only.
    if (key->key() == Qt::Key_F12) {
        if (watched == eCustomer->Edit) {
            PickCustomer();
            return true;
        }
        if (watched == eTaxType->Edit) {
            PickTaxType();
            return true;
        }
        for (int i = 0; i < conditions.size(); ++i) {
            if (watched == conditions.at(i)->Edit) {
                PickCondition(i);
                return true;
            }
        }
    }
    if (!IsEnter(key))
        return QDialog::eventFilter(watched, event);
    // This is the Enter order. From the last condition box Enter jumps to the list and passes over
    // the remark, which has no filter. The list's own Enter was handled above.
    const QList<QWidget *> order = {eEntered,
                                    eCustomer->Edit,
                                    eCustomerAtte,
                                    eTaxType->Edit,
                                    eQuoteValidity->Edit,
                                    ePayCondition->Edit,
                                    eDeliveryDate->Edit,
                                    eDeliveryPlace->Edit,
                                    eQuoteCondition->Edit,
                                    ItemView};
    const int at = int(order.indexOf(static_cast<QWidget *>(watched)));
    // A widget outside the order, or the last one, leaves Enter to the default handling.
    if (at < 0 || at + 1 >= order.size())
        return QDialog::eventFilter(watched, event);
    order.at(at + 1)->setFocus();
    return true;
}

void TfrmQuoteEditor::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    // The gradient header is painted after the base paint, so the base paint does not cover it.
    PaintGradientHeader(this, painter);
}

bool NewQuote()
{
    // The read-only refusal applies only to new quotes; EditQuote checks the right alone.
    if (PermissionDenied(QuoteCode, false) || ReadOnlyRefused())
        return false;
    TfrmQuoteEditor editor(QApplication::activeWindow());
    editor.InitNew();
    // Also true when the dialog was cancelled after a save, for example one made before printing,
    // so the caller still refreshes its list.
    return editor.exec() == QDialog::Accepted || editor.AnythingStored();
}

bool EditQuote(const QString &quoteNo)
{
    if (PermissionDenied(QuoteCode, false))
        return false;
    TfrmQuoteEditor editor(QApplication::activeWindow());
    if (!editor.LoadQuote(quoteNo))
        return false;
    return editor.exec() == QDialog::Accepted || editor.AnythingStored();
}

bool DeleteQuote(const QString &quoteNo)
{
    if (PermissionDenied(QuoteCode, false))
        return false;
    // The delete question comes after the right check, so a refused user is not asked.
    if (!ConfirmDelete())
        return false;
    try {
        DeleteQuoteRows(quoteNo);
    } catch (const EDatabaseError &e) {
        TDialogs::MessageBox(
            QStringLiteral("자료를 삭제하는 중 오류가 발생하였습니다.\n\n%1").arg(e.Message()), Caption,
            TDialogs::Critical);
        return false;
    }
    return true;
}
