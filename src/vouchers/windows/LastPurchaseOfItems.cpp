#include "vouchers/windows/LastPurchaseOfItems.h"

#include "base/Dialogs.h"
#include "base/IniFile.h"
#include "data/Dbacc.h"
#include "masters/windows/PriceGridModel.h"
#include "print/FormLayout.h"
#include "print/GridColumns.h"
#include "services/Common.h"
#include "vouchers/services/LastPurchasePrices.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString Caption = QStringLiteral("상품별 최종매입 내역");
const QString Section = QStringLiteral("상품별최종매입내역");

const QStringList Fields{QStringLiteral("ItemName"), QStringLiteral("SubItemName"),
                         QStringLiteral("TransactDate"), QStringLiteral("Price"), QStringLiteral("Quantity")};
const QStringList Captions{QStringLiteral("품목명"), QStringLiteral("규격"), QStringLiteral("최종일자"),
                           QStringLiteral("최종단가"), QStringLiteral("최종수량")};
// The date column is wide enough for "yyyy-mm-dd" in the grid's font.
const QList<int> Widths{128, 128, 76, 64, 54};
const QList<bool> Visibles{true, true, true, true, true};

// The default field names of as many columns as the section's "ColCount" asks for; columns past the
// fifth have no default and show only what the section names for them.
QStringList ColumnDefaults()
{
    const TIniFile ini(CustomIniFile());
    const int count = qBound(0, ini.ReadInteger(Section, QStringLiteral("ColCount"), int(Fields.size())), 64);
    QStringList fields = Fields.mid(0, count);
    while (fields.size() < count)
        fields.append(QString());
    return fields;
}

} // namespace

TfrmLastPurchaseOfItems::TfrmLastPurchaseOfItems(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frmLastPurchaseOfItems"));
    setWindowTitle(Caption);
    setFont(MakeFont(QStringLiteral("굴림"), 9));

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, DarkenColor(palette.color(QPalette::Button), 90));
    panel->setPalette(palette);
    auto *result = new QLabel(QStringLiteral("검색결과 -"), panel);
    auto *caption = new QLabel(QStringLiteral("매입처:"), panel);
    caption->setStyleSheet(QStringLiteral("color: #800000;"));
    lblSupplier = new QLabel(panel);
    lblSupplier->setObjectName(QStringLiteral("lblSupplier"));
    auto *head = new QHBoxLayout(panel);
    head->setContentsMargins(8, 4, 8, 4);
    head->addWidget(result);
    head->addWidget(caption);
    head->addWidget(lblSupplier, 1);

    Data = new TPriceGridModel(this);
    Data->setObjectName(QStringLiteral("Data"));
    m_fields = ColumnDefaults();
    Data->SetColumns(LayoutFieldNames(Section, m_fields), Captions);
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

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panel);
    layout->addWidget(DataView, 1);
    layout->addWidget(StatusBar);
}

TfrmLastPurchaseOfItems::~TfrmLastPurchaseOfItems() = default;

void TfrmLastPurchaseOfItems::Open(int supplierId)
{
    try {
        lblSupplier->setText(SupplierShortName(supplierId));
        Data->Load(LastPurchaseOfItemsStatement(supplierId));
    } catch (const EDatabaseError &e) {
        TDialogs::MessageBox(e.Message(), Caption, TDialogs::Critical);
    }
    if (Data->rowCount() > 0)
        DataView->setCurrentIndex(Data->index(0, 0));
}

void TfrmLastPurchaseOfItems::showEvent(QShowEvent *event)
{
    if (!m_layoutRestored) {
        m_layoutRestored = true;
        LoadFormLayout(Section, this, 480, 350, DataView, m_fields, Captions, Widths, Visibles);
    }
    QWidget::showEvent(event);
}

void TfrmLastPurchaseOfItems::closeEvent(QCloseEvent *event)
{
    if (m_layoutRestored) {
        SaveFormLayout(Section, this, DataView);
        TIniFile ini(CustomIniFile());
        ini.WriteInteger(Section, QStringLiteral("ColCount"), int(GridColumns(DataView).size()));
        ini.UpdateFile();
    }
    Data->Clear();
    event->accept();
}

void ShowLastPurchaseOfItems(int supplierId)
{
    auto *window = new TfrmLastPurchaseOfItems;
    window->Open(supplierId);
    window->show();
}
