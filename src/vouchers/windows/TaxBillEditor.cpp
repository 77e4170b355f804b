/*
 * Edits one tax invoice over four pages: settings (date, number, method, payment), recipient,
 * sales (only for bills composed from sales) and contents. A direct bill's lines are typed in the
 * grid, and TakeFigure recomputes them per cell. A composed bill loads the customer's sales into
 * m_entries on demand, and each change of the ticks, the period, the tax types or the line layout
 * rebuilds m_bill through ComposeItemLines. m_loading mutes the handlers while InitNewTaxBill or
 * LoadTaxBill fill the controls. MarkUnchanged keeps a snapshot of Entry so that closing can tell
 * whether to ask about saving. SaveTaxBill writes the bill with its linked sales.
 */
#include "vouchers/windows/TaxBillEditor.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "masters/windows/ClickLabel.h"
#include "masters/windows/PickDialogs.h"
#include "services/Common.h"
#include "services/Companion.h"
#include "vouchers/windows/EditorParts.h"
#include "windows/DatePicker.h"
#include "windows/FormRoutines.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString Caption = QStringLiteral("세금계산서");
// SQL condition for the partner picker: every partner except those whose role is '매입처'.
const QString CustomerFilter = QStringLiteral("PartnerRoll <> '매입처'");
constexpr int HelpContext = 10001;
// Tab indexes in the order the constructor adds the pages; reordering the tabs means changing
// these too.
constexpr int SalesPage = 2;
constexpr int ContentsPage = 3;

QLineEdit *Edit(QWidget *parent, const QString &name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

// Both the search range and the direct tax type use the combo's index as the stored tax type.
QComboBox *TaxTypeBox(QWidget *parent, const QString &name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(TaxBillTaxTypeNames());
    return box;
}

TClickLabel *Link(QWidget *parent, const QString &text, const QString &name)
{
    auto *label = new TClickLabel(QStringLiteral("<u>%1</u>").arg(text), parent);
    label->setObjectName(name);
    label->setStyleSheet(QStringLiteral("color: #0000c0;"));
    return label;
}

// Button ids equal the item positions, so checkedId gives the 0-based choice, or -1 while none is
// checked.
QGroupBox *RadioGroup(QWidget *parent, const QString &title, const QString &name, const QStringList &items,
                      QButtonGroup *&group)
{
    auto *box = new QGroupBox(title, parent);
    box->setObjectName(name);
    auto *layout = new QVBoxLayout(box);
    group = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto *radio = new QRadioButton(items.at(i), box);
        radio->setObjectName(QStringLiteral("%1%2").arg(name).arg(i));
        group->addButton(radio, i);
        layout->addWidget(radio);
    }
    return box;
}

} // namespace

TfrmTaxBillEditor::TfrmTaxBillEditor(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTaxBillEditor"));
    setWindowTitle(Caption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFont(MakeFont(QStringLiteral("굴림"), 9));
    HelpShortcut(this, HelpContext);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 8);
    outer->setSpacing(6);
    auto *header = new QWidget(this);
    header->setFixedHeight(29);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(8, 0, 8, 0);
    auto *slip = new QLabel(header);
    slip->setPixmap(style()->standardIcon(QStyle::SP_FileIcon).pixmap(16, 16));
    auto *title = new QLabel(QStringLiteral("세금계산서 발행"), header);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    headerLayout->addWidget(slip);
    headerLayout->addWidget(title);
    headerLayout->addStretch(1);
    outer->addWidget(header);

    // The page order here must match SalesPage and ContentsPage.
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(BuildSettingsPage(), QStringLiteral("세금계산서설정"));
    PageControl1->addTab(BuildRecipientPage(), QStringLiteral("공급받는자"));
    PageControl1->addTab(BuildSalesPage(), QStringLiteral("거래선택"));
    PageControl1->addTab(BuildContentsPage(), QStringLiteral("내용작성"));
    auto *pages = new QHBoxLayout;
    pages->setContentsMargins(8, 0, 8, 0);
    pages->addWidget(PageControl1);
    outer->addLayout(pages, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 0, 8, 0);
    buttons->addStretch(1);
    const TSaveButtons saveButtons =
        AddSaveButtons(this, buttons, QStringLiteral("btnSaveNew"), QStringLiteral("btnSave"));
    btnSaveNew = saveButtons.SaveAndNew;
    btnSave = saveButtons.SaveAndClose;
    btnCancel = saveButtons.Cancel;
    outer->addLayout(buttons);

    connect(btnSaveNew, &QPushButton::clicked, this, &TfrmTaxBillEditor::btnSaveNewClick);
    connect(btnSave, &QPushButton::clicked, this, &TfrmTaxBillEditor::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmTaxBillEditor::btnCancelClick);

    // Window-wide keys, so that they work in the line grid and its cell editor as in every other field.
    actSaveAndClose = new QAction(this);
    actSaveAndClose->setObjectName(QStringLiteral("actSaveAndClose"));
    actSaveAndClose->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_S), QKeySequence(Qt::Key_F11)});
    addAction(actSaveAndClose);
    connect(actSaveAndClose, &QAction::triggered, this, &TfrmTaxBillEditor::btnSaveClick);
    // Each action moves one visible page forward (1) or back (-1) through MovePage, which first
    // closes an open grid cell.
    const auto pageAction = [this](const QList<QKeySequence> &keys, int step) {
        auto *action = new QAction(this);
        action->setShortcuts(keys);
        addAction(action);
        connect(action, &QAction::triggered, this, [this, step] { MovePage(step); });
    };
    pageAction({QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)}, 1);
    // Shift+Tab arrives as Key_Backtab in Qt, so the backward step is bound with and without the
    // Shift modifier.
    pageAction({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
                QKeySequence(Qt::CTRL | Qt::Key_Backtab), QKeySequence(Qt::CTRL | Qt::Key_PageUp)},
               -1);
    connect(PageControl1, &QTabWidget::currentChanged, this, &TfrmTaxBillEditor::PageControl1Change);
    resize(560, 470);
    setMinimumSize(540, 440);
}

QWidget *TfrmTaxBillEditor::BuildSettingsPage()
{
    auto *page = new QWidget(PageControl1);
    auto *layout = new QVBoxLayout(page);
    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    ePublished = new TDatePicker(QDate::currentDate(), page);
    ePublished->setObjectName(QStringLiteral("ePublished"));
    fields->addWidget(new QLabel(QStringLiteral("발행일자"), page), 0, 0);
    fields->addWidget(ePublished, 0, 1, Qt::AlignLeft);
    // A read-only label holding the eight-character prefix; only the four-character serial beside
    // it can be typed, matching the split in ShowNumber.
    eTaxBillNo0 = new QLabel(page);
    eTaxBillNo0->setObjectName(QStringLiteral("eTaxBillNo0"));
    eTaxBillNo0->setFrameShape(QFrame::Panel);
    eTaxBillNo0->setFrameShadow(QFrame::Sunken);
    eTaxBillNo0->setMinimumWidth(70);
    eTaxBillNo1 = Edit(page, QStringLiteral("eTaxBillNo1"));
    eTaxBillNo1->setMaxLength(4);
    eTaxBillNo1->setFixedWidth(50);
    auto *number = new QHBoxLayout;
    number->setSpacing(2);
    number->addWidget(eTaxBillNo0);
    number->addWidget(eTaxBillNo1);
    number->addStretch(1);
    fields->addWidget(new QLabel(QStringLiteral("일련번호"), page), 1, 0);
    fields->addLayout(number, 1, 1);
    fields->setColumnStretch(1, 1);
    layout->addLayout(fields);
    ePubType =
        RadioGroup(page, QStringLiteral("작성 방법"), QStringLiteral("ePubType"),
                   {QStringLiteral("직접 입력하여 작성"), QStringLiteral("거래를 선택하여 작성")}, m_pubType);
    ePaymentType =
        RadioGroup(page, QStringLiteral("대금결재"), QStringLiteral("ePaymentType"),
                   {QStringLiteral("해당 금액을 영수"), QStringLiteral("해당 금액을 청구")}, m_paymentType);
    layout->addWidget(ePubType);
    layout->addWidget(ePaymentType);
    layout->addStretch(1);

    // A number is proposed for a date entered, not for each month a typed date passes through.
    connect(ePublished, &TDatePicker::DateEntered, this, [this] {
        if (!m_loading)
            ePublishedChange();
    });
    // idToggled fires for the unchecked button too; only the newly checked one triggers the page
    // change.
    connect(m_pubType, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked && !m_loading)
            ePubTypeClick();
    });
    return page;
}

QWidget *TfrmTaxBillEditor::BuildRecipientPage()
{
    auto *page = new QWidget(PageControl1);
    auto *layout = new QGridLayout(page);
    layout->setHorizontalSpacing(8);
    layout->addWidget(new QLabel(QStringLiteral("매출처를 선택하세요"), page), 0, 0, 1, 2);
    eCustomer = Edit(page, QStringLiteral("eCustomer"));
    btnFindCustomer = new QToolButton(page);
    btnFindCustomer->setObjectName(QStringLiteral("btnFindCustomer"));
    btnFindCustomer->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    btnFindCustomer->setFocusPolicy(Qt::NoFocus);
    auto *customer = new QHBoxLayout;
    customer->setSpacing(1);
    customer->addWidget(eCustomer, 1);
    customer->addWidget(btnFindCustomer);
    layout->addLayout(customer, 1, 0, 1, 2);
    eRORN = Edit(page, QStringLiteral("eRORN"));
    eRName = Edit(page, QStringLiteral("eRName"));
    eROwner = Edit(page, QStringLiteral("eROwner"));
    eRAddress1 = Edit(page, QStringLiteral("eRAddress1"));
    eRAddress2 = Edit(page, QStringLiteral("eRAddress2"));
    eRBusinessType = Edit(page, QStringLiteral("eRBusinessType"));
    eRBusinessItem = Edit(page, QStringLiteral("eRBusinessItem"));
    const auto row = [layout, page](int r, const QString &caption, QWidget *field) {
        layout->addWidget(new QLabel(caption, page), r, 0);
        layout->addWidget(field, r, 1);
    };
    row(2, QStringLiteral("사업자등록번호"), eRORN);
    row(3, QStringLiteral("상호(매출처명)"), eRName);
    row(4, QStringLiteral("성명(대표자명)"), eROwner);
    row(5, QStringLiteral("사업자주소"), eRAddress1);
    layout->addWidget(eRAddress2, 6, 1);
    row(7, QStringLiteral("업태"), eRBusinessType);
    row(8, QStringLiteral("종목"), eRBusinessItem);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(9, 1);

    connect(btnFindCustomer, &QToolButton::clicked, this, &TfrmTaxBillEditor::btnFindCustomerClick);
    // The filter turns F12 in the customer field into the partner picker.
    eCustomer->installEventFilter(this);
    return page;
}

QWidget *TfrmTaxBillEditor::BuildSalesPage()
{
    auto *page = new QWidget(PageControl1);
    auto *layout = new QVBoxLayout(page);
    grpSearch = new QGroupBox(QStringLiteral("검색조건"), page);
    grpSearch->setObjectName(QStringLiteral("grpSearch"));
    auto *search = new QGridLayout(grpSearch);
    eSaleDate1 = new TDatePicker(QDate::currentDate(), grpSearch);
    eSaleDate1->setObjectName(QStringLiteral("eSaleDate1"));
    eSaleDate2 = new TDatePicker(QDate::currentDate(), grpSearch);
    eSaleDate2->setObjectName(QStringLiteral("eSaleDate2"));
    eTaxType1 = TaxTypeBox(grpSearch, QStringLiteral("eTaxType1"));
    eTaxType2 = TaxTypeBox(grpSearch, QStringLiteral("eTaxType2"));
    search->addWidget(new QLabel(QStringLiteral("거래발행기간"), grpSearch), 0, 0);
    search->addWidget(eSaleDate1, 0, 1);
    search->addWidget(new QLabel(QStringLiteral("~"), grpSearch), 0, 2);
    search->addWidget(eSaleDate2, 0, 3);
    search->addWidget(new QLabel(QStringLiteral("부가세종류"), grpSearch), 1, 0);
    search->addWidget(eTaxType1, 1, 1);
    search->addWidget(new QLabel(QStringLiteral("~"), grpSearch), 1, 2);
    search->addWidget(eTaxType2, 1, 3);
    search->setColumnStretch(4, 1);
    layout->addWidget(grpSearch);
    layout->addWidget(new QLabel(QStringLiteral("검색된 거래"), page));
    eSaleList = new QListWidget(page);
    eSaleList->setObjectName(QStringLiteral("eSaleList"));
    layout->addWidget(eSaleList, 1);
    auto *links = new QHBoxLayout;
    lblSelectAll = Link(page, QStringLiteral("모두선택"), QStringLiteral("lblSelectAll"));
    lblSelectNone = Link(page, QStringLiteral("모두해제"), QStringLiteral("lblSelectNone"));
    lblRefreshSales = Link(page, QStringLiteral("새로고침"), QStringLiteral("lblRefreshSales"));
    links->addWidget(lblSelectAll);
    links->addWidget(lblSelectNone);
    links->addStretch(1);
    links->addWidget(lblRefreshSales);
    layout->addLayout(links);

    // Changes made while a bill is being filled in do not reload the list.
    const auto reload = [this] {
        if (m_loading)
            return;
        LoadSaleList();
        // The ticks may have changed with the list; the lines follow them as they do a tick.
        ComposeItemLines();
    };
    // A period being typed passes through other months ("20261" is January): the list follows the dates
    // entered, so that what it shows and what the user ticked are not read for a date never meant.
    connect(eSaleDate1, &TDatePicker::DateEntered, this, reload);
    connect(eSaleDate2, &TDatePicker::DateEntered, this, reload);
    connect(eTaxType1, &QComboBox::activated, this, &TfrmTaxBillEditor::eTaxType1Change);
    connect(eTaxType2, &QComboBox::activated, this, &TfrmTaxBillEditor::eTaxType2Change);
    connect(lblRefreshSales, &TClickLabel::clicked, this, reload);
    connect(lblSelectAll, &TClickLabel::clicked, this, [this] { SetAllTicks(true); });
    connect(lblSelectNone, &TClickLabel::clicked, this, [this] { SetAllTicks(false); });
    // Indexes of the list and m_entries match because FillSaleList builds one item per entry in
    // order.
    connect(eSaleList, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        const int row = eSaleList->row(item);
        if (row < 0 || row >= m_entries.size())
            return;
        const bool ticked = item->checkState() == Qt::Checked;
        // itemChanged also fires for changes other than the tick, so an unchanged tick is ignored
        // and does not recompose the lines.
        if (m_entries[row].Ticked == ticked)
            return;
        m_entries[row].Ticked = ticked;
        // The ticks are not part of Entry, so this flag is what makes HoldsChanges see them.
        m_ticksChanged = true;
        ComposeItemLines();
    });
    return page;
}

QWidget *TfrmTaxBillEditor::BuildContentsPage()
{
    auto *page = new QWidget(PageControl1);
    auto *layout = new QVBoxLayout(page);
    auto *way = new QHBoxLayout;
    lblWay = new QLabel(page);
    lblWay->setObjectName(QStringLiteral("lblWay"));
    eTaxType = TaxTypeBox(page, QStringLiteral("eTaxType"));
    eItemType = new QComboBox(page);
    eItemType->setObjectName(QStringLiteral("eItemType"));
    eItemType->addItems({QStringLiteral("모든 거래를 종합하여 한 항목으로 표시"),
                         QStringLiteral("각 거래를 별도의 항목으로 표시")});
    way->addWidget(lblWay);
    way->addWidget(eTaxType);
    way->addWidget(eItemType);
    way->addStretch(1);
    layout->addLayout(way);

    auto *itemsTitle = new QHBoxLayout;
    itemsTitle->addWidget(new QLabel(QStringLiteral("세금계산서 세부항목"), page));
    itemsTitle->addStretch(1);
    lblRefreshItems = Link(page, QStringLiteral("새로고침"), QStringLiteral("lblRefreshItems"));
    itemsTitle->addWidget(lblRefreshItems);
    layout->addLayout(itemsTitle);

    eItem = new TTaxBillLineGrid(Caption, page);
    eItem->setObjectName(QStringLiteral("eItem"));
    // The grid asks this for each cell left; an empty answer accepts the cell and any other text
    // is the refusal shown to the user.
    eItem->SetFigureTaker([this](int row, int column) { return TakeFigure(row, column); });
    connect(eItem, &TTaxBillLineGrid::PageStepAsked, this, &TfrmTaxBillEditor::MovePage);
    connect(eItem, &TTaxBillLineGrid::CloseAsked, this, [this] { close(); });
    layout->addWidget(eItem);

    auto *totals = new QHBoxLayout;
    const auto total = [page, totals](const QString &caption, const QString &name) {
        totals->addWidget(new QLabel(caption, page));
        auto *label = new QLabel(page);
        label->setObjectName(name);
        label->setMinimumWidth(90);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        totals->addWidget(label);
        return label;
    };
    lblSupplyPrice = total(QStringLiteral("공급가액:"), QStringLiteral("lblSupplyPrice"));
    lblTax = total(QStringLiteral("세액:"), QStringLiteral("lblTax"));
    lblTotalPrice = total(QStringLiteral("합계금액:"), QStringLiteral("lblTotalPrice"));
    totals->addStretch(1);
    layout->addLayout(totals);

    layout->addWidget(new QLabel(QStringLiteral("세금계산서 상에 표시할 비고를 입력하세요."), page));
    eRemark = new QPlainTextEdit(page);
    eRemark->setObjectName(QStringLiteral("eRemark"));
    eRemark->setTabChangesFocus(true);
    eRemark->setFixedHeight(52);
    layout->addWidget(eRemark);
    layout->addStretch(1);

    connect(eRemark, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = eRemark->toPlainText();
        // The remark is kept within what CutTaxBillRemark allows.
        const QString cut = CutTaxBillRemark(text);
        if (cut == text)
            return;
        QTextCursor cursor = eRemark->textCursor();
        const int at = cursor.position();
        // setPlainText fires textChanged again, but the text is then already cut, so the handler
        // returns at the comparison and does not loop.
        eRemark->setPlainText(cut);
        cursor = eRemark->textCursor();
        // The caret goes back to where it was, or to the end of the shortened text.
        cursor.setPosition(qMin(at, int(cut.size())));
        eRemark->setTextCursor(cursor);
    });
    connect(eTaxType, &QComboBox::activated, this, &TfrmTaxBillEditor::eTaxTypeChange);
    connect(eItemType, &QComboBox::activated, this, &TfrmTaxBillEditor::ComposeItemLines);
    connect(lblRefreshItems, &TClickLabel::clicked, this, [this] {
        // Refresh only applies to composed bills; it loads the list first when that has not
        // happened yet and a customer is known.
        if (PubType() == TaxBillComposed) {
            if (!m_saleListLoaded && m_customerId > 0)
                LoadSaleList();
            ComposeItemLines();
        }
    });
    return page;
}

int TfrmTaxBillEditor::PubType() const
{
    // -1 while no button is checked.
    return m_pubType->checkedId();
}

void TfrmTaxBillEditor::SetPubType(int index)
{
    if (auto *button = m_pubType->button(index))
        button->setChecked(true);
    // Called directly because the toggle handler is muted while loading and does not fire when the
    // button was already checked, yet the page layout must always follow.
    ePubTypeClick();
}

int TfrmTaxBillEditor::PaymentType() const
{
    return m_paymentType->checkedId();
}

void TfrmTaxBillEditor::SetPaymentType(int index)
{
    // 0 checks the first button; any other value checks the second.
    if (auto *button = m_paymentType->button(index == 0 ? 0 : 1))
        button->setChecked(true);
}

void TfrmTaxBillEditor::ShowNumber(const QString &number)
{
    // The first eight characters are the prefix and the next four the serial, the same split that
    // SaveTaxBill's number is shown in.
    eTaxBillNo0->setText(number.left(8));
    eTaxBillNo1->setText(number.mid(8, 4));
}

void TfrmTaxBillEditor::ProposeNumber(const QDate &date)
{
    try {
        // The number proposed is the next one for the month of the date.
        ShowNumber(NextTaxBillNo(TaxBillMonth(date)));
    } catch (const EDatabaseError &e) {
        // The month is shown all the same; the serial is left to the user.
        eTaxBillNo0->setText(TaxBillMonth(date) + QLatin1Char('-'));
        eTaxBillNo1->clear();
        TDialogs::MessageBox(e.Message(), Caption, TDialogs::Critical);
    }
}

void TfrmTaxBillEditor::ClearSaleList()
{
    m_entries.clear();
    // Blocked so that clearing does not emit itemChanged for each row.
    const QSignalBlocker blocker(eSaleList);
    eSaleList->clear();
    // A list marked unloaded is read again on the next visit to the sales or contents page.
    m_saleListLoaded = false;
}

void TfrmTaxBillEditor::ClearLines()
{
    for (TTaxBillLine &line : m_bill.Lines)
        line = TTaxBillLine();
    ShowLines();
}

void TfrmTaxBillEditor::InitNewTaxBill()
{
    // Set first so that the date, method and combo changes below do not start proposals or list
    // reads; the number is proposed explicitly instead.
    m_loading = true;
    m_taxBillId = 0;
    m_storedCustomerId = 0;
    const QDate today = QDate::currentDate();
    ePublished->setDate(today);
    ProposeNumber(today);
    SetPubType(TaxBillComposed);
    eSaleDate1->setDate(today);
    eSaleDate2->setDate(today);
    // The new bill's search range starts at tax type 0 through 1.
    eTaxType1->setCurrentIndex(0);
    eTaxType2->setCurrentIndex(1);
    // New bills start with the second payment choice, "해당 금액을 청구".
    SetPaymentType(1);
    m_customerId = 0;
    for (QLineEdit *edit :
         {eCustomer, eRORN, eRName, eROwner, eRAddress1, eRAddress2, eRBusinessType, eRBusinessItem})
        edit->clear();
    // A new bill starts from an empty list, so that it never takes the sales of the bill saved before it.
    ClearSaleList();
    m_bill = TTaxBillLines();
    ShowLines();
    ShowTotals(false);
    eRemark->clear();
    m_loading = false;
    // Taken after m_loading is cleared, so the snapshot is the bill as the user first sees it.
    MarkUnchanged();
}

bool TfrmTaxBillEditor::LoadTaxBill(int pkid)
{
    TTaxBill bill;
    // False means no such bill; database errors pass to the caller, which EditTaxBill catches.
    if (!::LoadTaxBill(pkid, bill))
        return false;
    m_loading = true;
    m_taxBillId = bill.PKId;
    // Dates are stored as "yyyy-MM-dd" text; one that does not parse shows as today.
    const QDate published = QDate::fromString(bill.Published, QStringLiteral("yyyy-MM-dd"));
    ePublished->setDate(published.isValid() ? published : QDate::currentDate());
    ShowNumber(bill.TaxBillNo);
    // Any stored method other than composed opens as direct.
    SetPubType(bill.PubType == TaxBillComposed ? TaxBillComposed : TaxBillDirect);
    // SetPubType has just reset the visible combo to 0, so the stored value must be set after it.
    // A direct bill shows TaxType1 as its tax type, and a composed bill shows its line layout;
    // both are bounded to the combo's range.
    if (PubType() == TaxBillDirect)
        eTaxType->setCurrentIndex(qBound(0, bill.TaxType1, 4));
    else
        eItemType->setCurrentIndex(qBound(0, bill.ItemType, 1));
    const QDate date1 = QDate::fromString(bill.SaleDate1, QStringLiteral("yyyy-MM-dd"));
    const QDate date2 = QDate::fromString(bill.SaleDate2, QStringLiteral("yyyy-MM-dd"));
    // Missing sale dates fall back to the publication date.
    eSaleDate1->setDate(date1.isValid() ? date1 : ePublished->date());
    eSaleDate2->setDate(date2.isValid() ? date2 : ePublished->date());
    eTaxType1->setCurrentIndex(qBound(0, bill.TaxType1, 4));
    eTaxType2->setCurrentIndex(qBound(0, bill.TaxType2, 4));
    SetPaymentType(bill.PaymentType);
    m_customerId = bill.CustomerId;
    m_storedCustomerId = bill.CustomerId;
    // The customer field shows the stored legal name, while a new pick shows the partner's short
    // name.
    eCustomer->setText(bill.RName);
    eRORN->setText(bill.ROrn);
    eRName->setText(bill.RName);
    eROwner->setText(bill.ROwner);
    eRAddress1->setText(bill.RAddress1);
    eRAddress2->setText(bill.RAddress2);
    eRBusinessType->setText(bill.RBusinessType);
    eRBusinessItem->setText(bill.RBusinessItem);
    m_bill.Supply = bill.SupplyPrice;
    m_bill.Tax = bill.Tax;
    m_bill.Total = bill.TotalPrice;
    for (int i = 0; i < 4; ++i)
        m_bill.Lines[i] = bill.Lines[i];
    ShowLines();
    ShowTotals(false);
    eRemark->setPlainText(bill.Remark);
    // The list is left unloaded, so a save without visiting it keeps the sales linked before.
    ClearSaleList();
    m_loading = false;
    MarkUnchanged();
    return true;
}

void TfrmTaxBillEditor::ePubTypeClick()
{
    const bool composed = PubType() == TaxBillComposed;
    lblWay->setText(composed ? QStringLiteral("세부항목 작성방법") : QStringLiteral("부가세계산방법"));
    eTaxType->setVisible(!composed);
    eItemType->setVisible(composed);
    // Switching method resets the newly shown combo to its first entry.
    if (composed)
        eItemType->setCurrentIndex(0);
    else
        eTaxType->setCurrentIndex(0);
    grpSearch->setEnabled(composed);
    eSaleList->setEnabled(composed);
    lblRefreshSales->setEnabled(composed);
    PageControl1->setTabVisible(SalesPage, composed);
    // A hidden page is no stop of Ctrl+Tab either.
    PageControl1->setTabEnabled(SalesPage, composed);
}

void TfrmTaxBillEditor::ePublishedChange()
{
    const QString month = TaxBillMonth(ePublished->date());
    // Compares the month with the first seven characters of the shown prefix; a new date within
    // the same month keeps the number, including a serial the user typed.
    if (month != eTaxBillNo0->text().left(7))
        ProposeNumber(ePublished->date());
}

void TfrmTaxBillEditor::btnFindCustomerClick()
{
    TBusiPartRecord picked;
    try {
        if (!SelectBusiPart(QStringLiteral("세금계산서를 발행할 업체를 선택하세요."), CustomerFilter,
                            eCustomer->text(), true, picked))
            return;
    } catch (const EDatabaseError &e) {
        TDialogs::MessageBox(e.Message(), Caption, TDialogs::Critical);
        return;
    }
    // Picking the same partner again changes nothing, so its ticks and lines survive.
    if (picked.PKId == m_customerId)
        return;
    eCustomer->setText(picked.ShortName);
    m_customerId = picked.PKId;
    eRORN->setText(picked.ORN);
    eRName->setText(picked.LegalName);
    eROwner->setText(picked.OwnerName);
    eRAddress1->setText(picked.Address1);
    eRAddress2->setText(picked.Address2);
    eRBusinessType->setText(picked.BusinessType);
    eRBusinessItem->setText(picked.BusinessItem);
    // The sales offered belonged to the old partner, so the list must be read again.
    ClearSaleList();
    // The lines were the other partner's; their totals go with them.
    m_bill = TTaxBillLines();
    ShowLines();
    ShowTotals(true);
}

void TfrmTaxBillEditor::PageControl1Change(int page)
{
    // Nothing happens while loading, for direct bills, or without a customer.
    if (m_loading || PubType() != TaxBillComposed || m_customerId <= 0)
        return;
    if (page != SalesPage && page != ContentsPage)
        return;
    // The list is read lazily, on the first visit to either page.
    if (!m_saleListLoaded)
        LoadSaleList();
    // Lines are composed only when the list was read; after a read error the old lines stay.
    if (page == ContentsPage && m_saleListLoaded) {
        ComposeItemLines();
        eItem->setFocus();
    }
}

void TfrmTaxBillEditor::FillSaleList()
{
    // Blocked so that setting each check state does not reach the itemChanged handler and mark the
    // ticks changed.
    const QSignalBlocker blocker(eSaleList);
    eSaleList->clear();
    for (const TSaleListItem &entry : std::as_const(m_entries)) {
        auto *item = new QListWidgetItem(entry.Text(), eSaleList);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(entry.Ticked ? Qt::Checked : Qt::Unchecked);
    }
    if (eSaleList->count() > 0)
        eSaleList->setCurrentRow(0);
}

void TfrmTaxBillEditor::LoadSaleList()
{
    // Without a customer there is nothing to offer.
    if (m_customerId <= 0) {
        // Without a partner there is nothing to offer.
        ClearSaleList();
        return;
    }
    try {
        TWaitCursor wait;
        // The bill's own id goes with the customer, the period and the tax-type range.
        m_entries = LoadOfferedSales(m_customerId, eSaleDate1->date(), eSaleDate2->date(),
                                     eTaxType1->currentIndex(), eTaxType2->currentIndex(), m_taxBillId);
    } catch (const EDatabaseError &e) {
        // A read error leaves the list empty and unloaded, so later visits try again.
        ClearSaleList();
        TDialogs::MessageBox(e.Message(), Caption, TDialogs::Critical);
        return;
    }
    FillSaleList();
    m_saleListLoaded = true;
}

void TfrmTaxBillEditor::SetAllTicks(bool ticked)
{
    // Before the list is read there is nothing to tick.
    if (!m_saleListLoaded)
        return;
    for (TSaleListItem &entry : m_entries)
        entry.Ticked = ticked;
    m_ticksChanged = true;
    FillSaleList();
    ComposeItemLines();
}

void TfrmTaxBillEditor::ComposeItemLines()
{
    if (PubType() != TaxBillComposed || !m_saleListLoaded)
        return;
    // Replaces m_bill entirely, so lines typed into a composed bill are lost whenever it is
    // recomposed.
    m_bill = ComposeTaxBillLines(m_entries, eItemType->currentIndex(),
                                 IsTaxableRange(eTaxType1->currentIndex(), eTaxType2->currentIndex()));
    ShowLines();
    ShowTotals(true);
}

void TfrmTaxBillEditor::eTaxType1Change()
{
    // Changing the start of the range narrows it to that one type before reloading.
    eTaxType2->setCurrentIndex(eTaxType1->currentIndex());
    LoadSaleList();
    ComposeItemLines();
}

void TfrmTaxBillEditor::eTaxType2Change()
{
    // A refused range is shown and undone by setting the end to the start; the list is not read
    // again.
    if (!IsTaxTypeRangeAllowed(eTaxType1->currentIndex(), eTaxType2->currentIndex())) {
        TDialogs::ShowMessage(TaxTypeRangeRefused);
        eTaxType2->setCurrentIndex(eTaxType1->currentIndex());
        return;
    }
    LoadSaleList();
    ComposeItemLines();
}

void TfrmTaxBillEditor::eTaxTypeChange()
{
    if (PubType() != TaxBillDirect)
        return;
    // Typed cells are read first so that recomputing starts from what the grid shows.
    ReadLines();
    RecomputeTypedLines(m_bill, ColQuantity, eTaxType->currentIndex());
    ShowLines();
    ShowTotals(true);
}

QString TfrmTaxBillEditor::TakeFigure(int row, int column)
{
    // A composed bill's lines come from its sales; moving through them changes nothing.
    if (PubType() != TaxBillDirect)
        return {};
    // m_bill is refreshed from the grid before the cell is checked, so the check sees the value
    // just typed.
    ReadLines();
    const QString refused = TypedCellError(m_bill.Lines[row], column);
    if (!refused.isEmpty())
        return refused;
    RecomputeTypedLines(m_bill, column, eTaxType->currentIndex());
    ShowLines();
    ShowTotals(true);
    return {};
}

void TfrmTaxBillEditor::MovePage(int step)
{
    // An open cell that does not finish blocks the page change.
    if (!eItem->FinishCellEdit())
        return;
    const int count = PageControl1->count();
    int page = PageControl1->currentIndex();
    // Walks at most count-1 tabs, skipping hidden or disabled ones. With four tabs and the sales
    // tab hidden, step 1 from tab 1 reaches tab 3; step 1 from tab 3 wraps to 0, and step -1 from
    // 0 gives (0-1+4)%4 = 3.
    for (int i = 1; i < count; ++i) {
        page = (page + step + count) % count;
        if (PageControl1->isTabVisible(page) && PageControl1->isTabEnabled(page)) {
            PageControl1->setCurrentIndex(page);
            return;
        }
    }
}

void TfrmTaxBillEditor::ReadLines()
{
    eItem->ReadLines(m_bill);
}

void TfrmTaxBillEditor::ShowLines()
{
    eItem->ShowLines(m_bill);
}

void TfrmTaxBillEditor::ShowTotals(bool plainFormat)
{
    const auto format = [plainFormat](const Currency &value) {
        // Edited totals use the pattern ",0."; a loaded bill's totals use FormatAmount.
        return plainFormat ? FormatFigure(QStringLiteral(",0."), value) : FormatAmount(value);
    };
    lblSupplyPrice->setText(format(m_bill.Supply));
    lblTax->setText(format(m_bill.Tax));
    lblTotalPrice->setText(format(m_bill.Total));
}

// Ids in the list's order, ticked entries only.
QList<int> TfrmTaxBillEditor::TickedSales() const
{
    QList<int> ids;
    for (const TSaleListItem &entry : m_entries)
        if (entry.Ticked)
            ids << entry.TransactId;
    return ids;
}

TTaxBillEntry TfrmTaxBillEditor::Entry() const
{
    TTaxBillEntry form;
    form.PKId = m_taxBillId;
    form.NumberPrefix = eTaxBillNo0->text();
    form.Serial = eTaxBillNo1->text();
    form.Published = ePublished->date();
    form.PubType = PubType();
    form.PaymentType = PaymentType();
    form.TaxType = eTaxType->currentIndex();
    form.ItemType = eItemType->currentIndex();
    form.SaleDate1 = eSaleDate1->date();
    form.SaleDate2 = eSaleDate2->date();
    form.TaxType1 = eTaxType1->currentIndex();
    form.TaxType2 = eTaxType2->currentIndex();
    form.CustomerId = m_customerId;
    form.ROrn = eRORN->text();
    form.RName = eRName->text();
    form.ROwner = eROwner->text();
    form.RAddress1 = eRAddress1->text();
    form.RAddress2 = eRAddress2->text();
    form.RBusinessType = eRBusinessType->text();
    form.RBusinessItem = eRBusinessItem->text();
    form.Remark = eRemark->toPlainText();
    form.Bill = m_bill;
    // The grid is read into the copy, so Entry reflects typed cells without changing m_bill.
    eItem->ReadLines(form.Bill);
    return form;
}

bool TfrmTaxBillEditor::SaveTaxBill()
{
    ReadLines();
    const TTaxBillEntry form = Entry();
    TTaxBill bill = TaxBillFromEntry(form);
    try {
        QList<int> sales;
        // Direct bills pass an empty sale list.
        if (form.PubType == TaxBillComposed) {
            // A read list decides the linked sales by its ticks. An unread list keeps the stored
            // links only for a saved bill whose customer is unchanged; otherwise the list of sales
            // is empty.
            if (m_saleListLoaded)
                sales = TickedSales();
            else if (m_taxBillId > 0 && m_customerId == m_storedCustomerId)
                // The list was never opened: the bill keeps the sales it had.
                sales = LinkedSales(m_taxBillId);
        }
        ::SaveTaxBill(bill, sales);
    } catch (const EDatabaseError &e) {
        TDialogs::MessageBox(QStringLiteral("세금계산서를 저장하지 못했습니다.\n%1").arg(e.Message()),
                             Caption, TDialogs::Critical);
        return false;
    }
    // The id, the stored customer and the shown number follow the saved row, so a later save
    // updates it and shows the number given on saving.
    m_taxBillId = bill.PKId;
    m_storedCustomerId = m_customerId;
    m_saved = true;
    ShowNumber(bill.TaxBillNo);
    MarkUnchanged();
    return true;
}

void TfrmTaxBillEditor::ShowFirstPage()
{
    PageControl1->setCurrentIndex(0);
    ePublished->setFocus();
}

void TfrmTaxBillEditor::btnSaveClick()
{
    if (eItem->FinishCellEdit() && SaveTaxBill())
        accept();
}

void TfrmTaxBillEditor::btnSaveNewClick()
{
    if (!eItem->FinishCellEdit() || !SaveTaxBill())
        return;
    // Save-and-new starts a blank bill on the first page after a successful save.
    InitNewTaxBill();
    ShowFirstPage();
}

void TfrmTaxBillEditor::btnCancelClick()
{
    QDialog::reject();
}

void TfrmTaxBillEditor::MarkUnchanged()
{
    // The snapshot covers everything Entry holds; the customer text and the ticks are tracked
    // beside it because Entry does not include them.
    m_shownEntry = Entry();
    m_shownCustomer = eCustomer->text();
    m_ticksChanged = false;
    // The grid's own typing record is reset together with the snapshot.
    eItem->ForgetTyping();
}

bool TfrmTaxBillEditor::HoldsChanges() const
{
    return m_ticksChanged || eCustomer->text() != m_shownCustomer || Entry() != m_shownEntry;
}

bool TfrmTaxBillEditor::ConfirmClose()
{
    // An open cell is committed first so that its text counts in the comparison.
    eItem->CommitOpenCell();
    // The save offered by the question also finishes the cell edit and closes only when saving
    // succeeds.
    return !HoldsChanges() ||
           AskAndSaveChanges(this, Caption, [this] { return eItem->FinishCellEdit() && SaveTaxBill(); });
}

// Escape and a window close both reach here; the "취소" button calls QDialog::reject directly and so
// closes without this question.
void TfrmTaxBillEditor::reject()
{
    if (CloseConfirmed() || ConfirmClose())
        QDialog::reject();
}

bool TfrmTaxBillEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (watched == eCustomer && key->key() == Qt::Key_F12) {
            btnFindCustomerClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmTaxBillEditor::paintEvent(QPaintEvent *event)
{
    // The gradient is painted over the finished base paint, behind nothing but the header's child
    // widgets.
    QDialog::paintEvent(event);
    QPainter painter(this);
    PaintGradientHeader(this, painter);
}

bool NewTaxBill(QWidget *parent)
{
    // Without a parent the dialog is placed over the active window.
    TfrmTaxBillEditor dialog(parent ? parent : QApplication::activeWindow());
    dialog.InitNewTaxBill();
    dialog.PageControl1->setCurrentIndex(0);
    dialog.ePublished->setFocus();
    dialog.exec();
    return dialog.AnythingSaved();
}

bool EditTaxBill(int taxBillId, QWidget *parent)
{
    TfrmTaxBillEditor dialog(parent ? parent : QApplication::activeWindow());
    try {
        // Both a missing bill and a database error are reported, and the dialog is never shown.
        if (!dialog.LoadTaxBill(taxBillId)) {
            TDialogs::MessageBox(
                QStringLiteral("세금계산서를 찾을 수 없습니다. 이미 삭제되었을 수 있습니다."), Caption,
                TDialogs::Warning);
            return false;
        }
    } catch (const EDatabaseError &e) {
        TDialogs::MessageBox(e.Message(), Caption, TDialogs::Critical);
        return false;
    }
    dialog.PageControl1->setCurrentIndex(0);
    dialog.ePublished->setFocus();
    dialog.exec();
    return dialog.AnythingSaved();
}
