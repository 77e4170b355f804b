/*
 * Edits one item line of a sales voucher in a modal dialog. The line set and the list of item
 * facts are held by reference, so every change lands in the caller's data and nothing is written
 * to the database. StartNewLine or LoadCurrentLine fills the fields. PickItem and PickUnitPrice
 * set the item and the price. ShowItemInfo loads the customer's latest price first and then the
 * stock and average cost. WriteLine turns quantity, price and kind into the stored line, updates
 * the facts list and calls LinesChanged. The free functions at the end open the dialog for a new
 * line or the current line, or delete the current line.
 */
#include "vouchers/windows/SaleItemEditor.h"

#include "base/Dialogs.h"
#include "masters/windows/LastSaleOfItems.h"
#include "masters/windows/UnitPricePicker.h"
#include "services/Common.h"
#include "services/Companion.h"
#include "services/Options.h"
#include "vouchers/windows/EditorParts.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>

namespace {

// Used as the dialog caption in the frame's look and as the title of the warning boxes.
const QString Caption = QStringLiteral("매출전표");

// The sale kind as the line's field holds it: four bytes, a Korean letter taking two.
QString KindField(const QString &text)
{
    // Counts a byte for each character below 128 and two bytes for any other, stopping before the
    // character that would pass four. For example, "매출" is 2+2 bytes and is kept whole; "매출반품"
    // stops at the third letter (4+2 > 4) and gives "매출"; "ab매c" gives "ab매" because "c" would
    // make five.
    int used = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int width = text.at(i).unicode() < 128 ? 1 : 2;
        if (used + width > 4)
            return text.left(i);
        used += width;
    }
    return text;
}

} // namespace

// The line set and the facts vector must outlive the dialog, because only references to them are
// kept. The two numbers go to the base by reference, so the caller sees them raised.
TfrmSaleItemEditor::TfrmSaleItemEditor(TSaleLineSet &lines, std::vector<TItemInfo> &itemInfo, int customerId,
                                       int taxType, Currency taxRate, int &nextSeqNo, int &nextItemNo,
                                       std::function<void()> linesChanged, QWidget *parent)
    : TfrmVoucherLineEditor(customerId, nextSeqNo, nextItemNo, std::move(linesChanged), parent)
    , m_lines(lines)
    , m_itemInfoList(itemInfo)
    , m_taxType(taxType)
    , m_taxRate(taxRate)
{
    HelpShortcut(this, 6002);
    // The price button is created before BuildFrame because the look hands it to the frame to
    // place beside the price field.
    btnFindUnitPrice = FieldButton(this, QStringLiteral("btnFindUnitPrice"), false);
    TLineEditorLook look;
    look.Caption = Caption;
    look.Title = QStringLiteral("매출 상품");
    look.ItemCaption = QStringLiteral("품목명");
    look.ItemName = QStringLiteral("eItemName");
    look.SubItemCaption = QStringLiteral("규격");
    look.SubItemName = QStringLiteral("eSubItemName");
    look.ShortNameCaption = QStringLiteral("상세규격");
    look.QuantityCaption = QStringLiteral("수량");
    look.PriceCaption = QStringLiteral("단가");
    look.PriceButton = btnFindUnitPrice;
    look.KindCaption = QStringLiteral("구분");
    look.KindName = QStringLiteral("eSaleType");
    look.KindButtonName = QStringLiteral("btnSaleType");
    look.KindListName = QStringLiteral("lstSaleType");
    look.Kinds = SaleKinds();
    look.LastTradesCaption = QStringLiteral("상품별 최종매출 내역");
    look.LastTradesName = QStringLiteral("mnuLastSaleOfItems");
    look.NoPartnerMessage = QStringLiteral("매출처가 지정되지 않았습니다");
    look.ShowLastTrades = ShowLastSaleOfItems;
    // BuildFrame creates the item, sub-item and kind widgets; the public fields below only alias
    // them, so they are valid only after this call.
    BuildFrame(look);
    eItemName = m_itemBox;
    eSubItemName = m_subItemBox;
    eSaleType = m_kindBox;
    btnSaleType = m_kindButton;
    lstSaleType = m_kindList;

    // The button and F12 in the price field (see KeyInField) both lead to PickUnitPrice.
    connect(btnFindUnitPrice, &QToolButton::clicked, this, &TfrmSaleItemEditor::PickUnitPrice);
    // Typing in the item name drops the picked flag and clears the sub-item and detail fields, so
    // that Enter in the name opens the picker again instead of moving on to the quantity.
    connect(eItemName, &QLineEdit::textEdited, this, [this] {
        m_itemPicked = false;
        eSubItemName->clear();
        eShortName->clear();
        m_modified = true;
    });
    // Editing the sub-item or detail name also counts as leaving the picked item, but keeps the
    // item name.
    for (QLineEdit *edit : {eSubItemName, eShortName}) {
        connect(edit, &QLineEdit::textEdited, this, [this] {
            m_itemPicked = false;
            m_modified = true;
        });
    }
}

QWidget *TfrmSaleItemEditor::BuildItemInfo()
{
    auto *info = new QGroupBox(QStringLiteral("상품정보"), this);
    info->setObjectName(QStringLiteral("grpItemInfo"));
    auto *infoLayout = new QGridLayout(info);
    infoLayout->setVerticalSpacing(4);
    lblLastSaleDate =
        AddInfoRow(infoLayout, QStringLiteral("최종매출: "), QStringLiteral("lblLastSaleDate")).second;
    lblLastPriceType =
        AddInfoRow(infoLayout, QStringLiteral("최종단가종류: "), QStringLiteral("lblLastPriceType")).second;
    return info;
}

// A typed price takes the type "최종단가" only when no type is set yet; a type chosen in the picker
// stays.
void TfrmSaleItemEditor::UnitPriceEdited()
{
    if (m_priceType.isEmpty())
        m_priceType = QStringLiteral("최종단가");
}

// A new line starts with kind "매출", price type "최종단가" and no item facts, so ShowItemInfo shows
// empty labels until an item is picked.
void TfrmSaleItemEditor::StartNewLine()
{
    ClearLine();
    m_itemPicked = false;
    m_kind = QStringLiteral("매출");
    m_priceType = QStringLiteral("최종단가");
    m_info = TItemInfo();
    m_hasInfo = false;
    ShowFreshLine();
}

// With no current line in the set this falls back to a new line. m_adding is cleared first, so the
// base treats the fields as the existing line.
void TfrmSaleItemEditor::LoadCurrentLine()
{
    m_adding = false;
    const TSaleLine *line = m_lines.CurrentLine();
    if (!line) {
        StartNewLine();
        return;
    }
    TakeLine(*line);
    // A stored line with an item counts as picked, so Enter in its name goes straight to the
    // quantity.
    m_itemPicked = line->ItemId > 0;
    m_kind = line->SaleType;
    m_hasInfo = false;
    m_info = TItemInfo();
    // Facts come only from the shared list; when the item has none there, m_hasInfo stays false
    // and no price or stock is loaded until the item is picked again.
    if (const TItemInfo *info = FindItemInfo(m_itemInfoList, m_itemId)) {
        m_info = *info;
        m_hasInfo = true;
    }
    ShowFreshLine();
}

void TfrmSaleItemEditor::ShowLine()
{
    // Only the option value 1 hides the average-cost caption and value; any other value shows
    // them.
    const bool hideCost = HideSaleEditorCost == 1;
    lblAverageCostCaption->setVisible(!hideCost);
    lblAverageCost->setVisible(!hideCost);
    TfrmVoucherLineEditor::ShowLine();
}

void TfrmSaleItemEditor::ShowHeader()
{
    const QString header = ItemTitle();
    // "새 매출상품" is shown only when there is no item and the title is empty; otherwise the item
    // title is shown, even when empty.
    ShowHeaderText(m_itemId <= 0 && header.isEmpty() ? QStringLiteral("새 매출상품") : header);
}

bool TfrmSaleItemEditor::PickItem(bool force)
{
    // The base picker decides the item; a cancelled or failed pick leaves the line and its facts
    // as they were.
    if (!PickItemRecord(QStringLiteral("출고되는 상품"), force))
        return false;
    m_itemPicked = true;
    // Facts are replaced only when none are held or they belong to another item, so picking the
    // same item again keeps the loaded facts.
    if (!m_hasInfo || m_info.ItemId != m_itemId) {
        if (const TItemInfo *info = FindItemInfo(m_itemInfoList, m_itemId)) {
            m_info = *info;
        } else {
            // An item missing from the list gets a blank entry with its id and the customer, which
            // ShowItemInfo then fills.
            m_info = TItemInfo();
            m_info.ItemId = m_itemId;
            m_info.BusiPartId = m_partnerId;
        }
        m_hasInfo = true;
    }
    // The customer is set on every pick because the latest-price lookup depends on it.
    m_info.BusiPartId = m_partnerId;
    // Both flags are set so that ShowItemInfo reloads the price and the item's stock and cost.
    m_info.InfoFlags |= TItemInfo::LoadPrice | TItemInfo::LoadItem;
    ShowItemInfo();
    eQuantity->setFocus();
    m_modified = true;
    return true;
}

// Works on copies of the type and price, so a cancelled picker leaves both untouched.
void TfrmSaleItemEditor::PickUnitPrice()
{
    eUnitPrice->setFocus();
    QString priceType = m_priceType;
    Currency price = m_unitPrice;
    if (!SelectUnitPrice(m_partnerId, m_itemId, priceType, price))
        return;
    m_priceType = priceType;
    m_unitPrice = price;
    Showing([this] { eUnitPrice->setText(m_unitPrice.toString()); });
    m_modified = true;
}

void TfrmSaleItemEditor::ShowItemInfo()
{
    for (QLabel *label :
         {lblLastSaleDate, lblLastPriceType, lblLastPrice, lblOnHand, lblOptimalStock, lblAverageCost})
        label->clear();
    // Without facts the labels stay empty and the price is not touched.
    if (!m_hasInfo)
        return;
    // Lets the cleared labels repaint before the database reads below.
    QApplication::processEvents();
    if (m_info.InfoFlags & TItemInfo::LoadPrice) {
        m_info.BusiPartId = m_partnerId;
        // The price is read into a copy carrying only LoadPrice, and just the three price fields
        // are taken back. Clearing LoadPrice on m_info keeps a later call from overwriting a price
        // the user typed.
        TItemInfo priceOnly = m_info;
        priceOnly.InfoFlags = TItemInfo::LoadPrice;
        LoadItemInfo(priceOnly);
        m_info.LastSaleDate = priceOnly.LastSaleDate;
        m_info.LastPriceType = priceOnly.LastPriceType;
        m_info.LastPrice = priceOnly.LastPrice;
        m_info.InfoFlags &= ~TItemInfo::LoadPrice;
        // The latest price is taken exactly, without the option's rounding.
        if (!m_info.LastSaleDate.isEmpty()) {
            m_unitPrice = m_info.LastPrice;
            m_priceType = m_info.LastPriceType;
        } else {
            m_unitPrice = Currency();
        }
        Showing([this] { eUnitPrice->setText(m_unitPrice.toString()); });
    }
    QApplication::processEvents();
    // The second read uses the flags left, such as LoadItem, for the stock and average cost that
    // ShowFigures displays.
    LoadItemInfo(m_info);
    lblLastSaleDate->setText(m_info.LastSaleDate.isEmpty() ? QStringLiteral("(거래없음)")
                                                           : m_info.LastSaleDate);
    lblLastPriceType->setText(m_info.LastPriceType);
    ShowFigures(m_info);
}

bool TfrmSaleItemEditor::WriteLine()
{
    // An item is required even for an unchanged line, so the dialog cannot leave an item-less line
    // in place.
    if (m_itemId <= 0) {
        TDialogs::MessageBox(QStringLiteral("매출할 상품이 입력되지 않았습니다."), Caption,
                             TDialogs::Warning);
        eItemName->setFocus();
        return false;
    }
    // An unchanged line counts as written without touching the set.
    if (!m_modified)
        return true;
    // Quantity and price must parse; the base check reports the field itself.
    if (!FiguresReadable())
        return false;
    Currency supply;
    Currency tax;
    LineAmounts(m_quantity, m_unitPrice, m_taxType, m_taxRate, supply, tax);
    // A line that already has a key is marked changed, otherwise new.
    const int state = m_lineKey != 0 ? lsChanged : lsNew;
    const QString kind = KindField(m_kind);
    // The defaults apply when SaleKindFactors leaves them untouched.
    int stockFactor = -1;
    int priceFactor = 1;
    SaleKindFactors(kind, stockFactor, priceFactor);

    TSaleLine *line = PutLine(m_lines);
    if (!line)
        return false;
    line->QuantityIn = Currency();
    // With the default factor -1 a quantity of 5 gives QuantityOut 5; a factor of 1 gives -5.
    line->QuantityOut = -m_quantity * Currency(stockFactor);
    line->SaleType = kind;
    line->SupplyPrice = supply;
    line->Tax = tax;
    line->StockFactor = stockFactor;
    line->PriceFactor = priceFactor;
    line->State = state;
    // The key is kept so that a second write of the same line updates it instead of adding
    // another.
    m_lineKey = line->PKId;
    m_state = state;

    // The item's list entry takes the stock and cost shown here, and the load flags are cleared so
    // the next open does not reload them. An item not yet listed is added only when facts were
    // loaded for it.
    if (TItemInfo *info = FindItemInfo(m_itemInfoList, m_itemId)) {
        info->OnHand = m_info.OnHand;
        info->AverageCost = m_info.AverageCost;
        info->InfoFlags &= ~(TItemInfo::LoadPrice | TItemInfo::LoadItem);
    } else if (m_hasInfo) {
        TItemInfo added = m_info;
        added.InfoFlags &= ~(TItemInfo::LoadPrice | TItemInfo::LoadItem);
        m_itemInfoList.push_back(added);
    }
    m_anythingSaved = true;
    m_modified = false;
    LinesChanged();
    return true;
}

bool TfrmSaleItemEditor::KeyInField(QWidget *field, QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter in the item name goes on to the quantity only for an item picked and not edited since;
    // otherwise the picker opens even for a single match.
    if (field == eItemName && enter) {
        if (m_itemId > 0 && m_itemPicked)
            eQuantity->setFocus();
        else
            PickItem(true);
        return true;
    }
    if (field == eUnitPrice && event->key() == Qt::Key_F12) {
        PickUnitPrice();
        return true;
    }
    // Any other key in any other field goes to the base handling.
    return TfrmVoucherLineEditor::KeyInField(field, event);
}

void NewSaleLine(TSaleLineSet &lines, std::vector<TItemInfo> &itemInfo, int customerId, int &nextSeqNo,
                 int &nextItemNo, int taxType, Currency taxRate, const std::function<void()> &linesChanged)
{
    // The dialog is owned by the active window only for placement; it lives on this stack frame
    // for the modal run.
    TfrmSaleItemEditor dialog(lines, itemInfo, customerId, taxType, taxRate, nextSeqNo, nextItemNo,
                              linesChanged, QApplication::activeWindow());
    dialog.StartNewLine();
    dialog.exec();
}

void EditSaleLine(TSaleLineSet &lines, std::vector<TItemInfo> &itemInfo, int customerId, int &nextSeqNo,
                  int &nextItemNo, int taxType, Currency taxRate, bool startOnUnitPrice,
                  const std::function<void()> &linesChanged)
{
    TfrmSaleItemEditor dialog(lines, itemInfo, customerId, taxType, taxRate, nextSeqNo, nextItemNo,
                              linesChanged, QApplication::activeWindow());
    // The line is loaded before the focus is moved, so the price field already holds the line's
    // price when it gets focus.
    dialog.LoadCurrentLine();
    if (startOnUnitPrice)
        dialog.eUnitPrice->setFocus();
    dialog.exec();
}

void DeleteSaleLine(TSaleLineSet &lines)
{
    // Returns quietly when nothing is visible, there is no current line, or the user declines the
    // question.
    if (lines.VisibleCount() == 0 || !lines.CurrentLine() || !ConfirmDelete())
        return;
    lines.DeleteCurrent();
}
