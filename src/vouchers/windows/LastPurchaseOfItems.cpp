/*
 * Builds the supplier's last-purchase window on top of TfrmLastPricesOfItems. The base is given a
 * window name, a caption, the ini section, the default field of each column, the headers and the
 * widths. This class supplies the partner's name and the query statement through its two
 * overrides. The column count lives in the custom ini file under the section's "ColCount":
 * ColumnDefaults reads it when a window is built, and SaveLayout writes the grid's count back.
 * ShowLastPurchaseOfItems makes and opens a new window on each call.
 */
#include "vouchers/windows/LastPurchaseOfItems.h"

#include "base/IniFile.h"
#include "print/GridColumns.h"
#include "services/Common.h"
#include "vouchers/services/LastPurchasePrices.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QStatusBar>

namespace {

const QString Section = QStringLiteral("상품별최종매입내역");

const QStringList Fields{QStringLiteral("ItemName"), QStringLiteral("SubItemName"),
                         QStringLiteral("TransactDate"), QStringLiteral("Price"), QStringLiteral("Quantity")};

// The default field names of as many columns as the section's "ColCount" asks for; columns past the
// fifth have no default and show only what the section names for them.
QStringList ColumnDefaults()
{
    const TIniFile ini(CustomIniFile());
    // Clamped to 0..64, with the five defaults when nothing is stored. For example, a stored 7
    // gives the five names plus two empty strings, and a stored 3 gives ItemName, SubItemName and
    // TransactDate.
    const int count = qBound(0, ini.ReadInteger(Section, QStringLiteral("ColCount"), int(Fields.size())), 64);
    QStringList fields = Fields.mid(0, count);
    while (fields.size() < count)
        fields.append(QString());
    return fields;
}

} // namespace

TfrmLastPurchaseOfItems::TfrmLastPurchaseOfItems(QWidget *parent)
    : TfrmLastPricesOfItems(QStringLiteral("frmLastPurchaseOfItems"), QStringLiteral("상품별 최종매입 내역"),
                            Section, ColumnDefaults(),
                            {QStringLiteral("품목명"), QStringLiteral("규격"), QStringLiteral("최종일자"),
                             QStringLiteral("최종단가"), QStringLiteral("최종수량")},
                            // The date column is wide enough for "yyyy-mm-dd" in the grid's font.
                            {128, 128, 76, 64, 54}, parent)
{
    // Added before the partner label, so this caption sits to its left in the panel.
    PanelLayout()->addWidget(new QLabel(QStringLiteral("검색결과 -"), PanelLayout()->parentWidget()));
    lblSupplier = AddPartnerLabel(QStringLiteral("매입처:"), QStringLiteral("lblSupplier"));

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    // Appended to the layout the base already built, so it sits below everything the base placed
    // there.
    layout()->addWidget(StatusBar);
}

TfrmLastPurchaseOfItems::~TfrmLastPurchaseOfItems() = default;

QString TfrmLastPurchaseOfItems::PartnerName(int supplierId) const
{
    return SupplierShortName(supplierId);
}

QString TfrmLastPurchaseOfItems::Statement(int supplierId) const
{
    return LastPurchaseOfItemsStatement(supplierId);
}

void TfrmLastPurchaseOfItems::SaveLayout()
{
    // The base saves first. The count written is the grid's column count at this moment, which
    // ColumnDefaults reads when the next window is built.
    TfrmLastPricesOfItems::SaveLayout();
    TIniFile ini(CustomIniFile());
    ini.WriteInteger(Section, QStringLiteral("ColCount"), int(GridColumns(DataView).size()));
    ini.UpdateFile();
}

void ShowLastPurchaseOfItems(int supplierId)
{
    // Made without a parent and not waited on, so each call adds another open window.
    auto *window = new TfrmLastPurchaseOfItems;
    window->Open(supplierId);
    window->show();
}
