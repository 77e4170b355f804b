#include "masters/windows/LastSaleOfItems.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "masters/services/LastSalePrices.h"
#include "masters/windows/PriceGridModel.h"
#include "print/FormLayout.h"
#include "services/Common.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString Caption = QStringLiteral("상품별 최종매출 내역");
const QString Section = QStringLiteral("상품별최종매출내역");

const QStringList Fields{QStringLiteral("ItemName"), QStringLiteral("SubItemName"),
                         QStringLiteral("TransactDate"), QStringLiteral("Price"), QStringLiteral("Quantity")};
const QStringList Captions{QStringLiteral("품목명"), QStringLiteral("규격"), QStringLiteral("최종일자"),
                           QStringLiteral("최종단가"), QStringLiteral("최종수량")};
// The date column is wide enough for "yyyy-mm-dd" in the grid's font.
const QList<int> Widths{128, 128, 76, 64, 64};
const QList<bool> Visibles{true, true, true, true, true};

} // namespace

TfrmLastSaleOfItems::TfrmLastSaleOfItems(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frmLastSaleOfItems"));
    setWindowTitle(Caption);
    setFont(MakeFont(QStringLiteral("굴림"), 9));

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, DarkenColor(palette.color(QPalette::Button), 90));
    panel->setPalette(palette);
    auto *caption = new QLabel(QStringLiteral("매출처:"), panel);
    caption->setStyleSheet(QStringLiteral("color: #800000;"));
    lblCustomer = new QLabel(panel);
    lblCustomer->setObjectName(QStringLiteral("lblCustomer"));
    auto *head = new QHBoxLayout(panel);
    head->setContentsMargins(8, 4, 8, 4);
    head->addWidget(caption);
    head->addWidget(lblCustomer, 1);

    Data = new TPriceGridModel(this);
    Data->setObjectName(QStringLiteral("Data"));
    Data->SetColumns(LayoutFieldNames(Section, Fields), Captions);
    DataView = new QTableView(this);
    DataView->setObjectName(QStringLiteral("DataView"));
    DataView->setModel(Data);
    DataView->setSelectionBehavior(QAbstractItemView::SelectRows);
    DataView->setSelectionMode(QAbstractItemView::SingleSelection);
    DataView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DataView->setWordWrap(false);
    DataView->verticalHeader()->hide();
    DataView->verticalHeader()->setDefaultSectionSize(std::max(16, fontMetrics().height() + 2));
    DataView->horizontalHeader()->setSectionsMovable(true);
    DataView->horizontalHeader()->setHighlightSections(false);
    ApplyGridFormats(DataView);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panel);
    layout->addWidget(DataView, 1);
}

TfrmLastSaleOfItems::~TfrmLastSaleOfItems() = default;

void TfrmLastSaleOfItems::Open(int customerId)
{
    try {
        lblCustomer->setText(CustomerShortName(customerId));
        Data->Load(LastSaleOfItemsStatement(customerId));
    } catch (const EDatabaseError &e) {
        TDialogs::MessageBox(e.Message(), Caption, TDialogs::Critical);
    }
    if (Data->rowCount() > 0)
        DataView->setCurrentIndex(Data->index(0, 0));
}

void TfrmLastSaleOfItems::showEvent(QShowEvent *event)
{
    if (!m_layoutRestored) {
        m_layoutRestored = true;
        LoadFormLayout(Section, this, 480, 350, DataView, Fields, Captions, Widths, Visibles);
    }
    QWidget::showEvent(event);
}

void TfrmLastSaleOfItems::closeEvent(QCloseEvent *event)
{
    if (m_layoutRestored)
        SaveFormLayout(Section, this, DataView);
    Data->Clear();
    event->accept();
}

void ShowLastSaleOfItems(int customerId)
{
    auto *window = new TfrmLastSaleOfItems;
    window->Open(customerId);
    window->show();
}
