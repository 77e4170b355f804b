/*
 * Runs the modal dialog that adds or edits one purchase line. The openers read the purchase type
 * factors first, then build the dialog on the caller's line set, item info list and numbering
 * counters. A start callback chooses a fresh line or the current one, and the opener reports
 * whether any line was written. Inside the dialog, the item pick, typing in the item boxes and
 * WriteLine keep m_pickedItemId and m_info in step with the boxes. ShowItemInfo reads the item's
 * price and stock figures when m_info's flags ask for them.
 */
#include "vouchers/windows/PurchaseItemEditor.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "services/Common.h"
#include "services/Companion.h"
#include "vouchers/windows/LastPurchaseOfItems.h"
#include "windows/FormRoutines.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

namespace {

const QString Caption = QStringLiteral("매입전표");

} // namespace

TfrmPurchaseItemEditor::TfrmPurchaseItemEditor(TPurchaseLineSet &lines,
                                               std::vector<TPurchaseItemInfo> &itemInfo, int supplierId,
                                               Currency taxRate, int taxType, TPurchaseTypeFactors factors,
                                               int &nextItemNo, int &nextSeqNo,
                                               std::function<void()> currentChanged, QWidget *parent)
    : TfrmVoucherLineEditor(supplierId, nextSeqNo, nextItemNo, std::move(currentChanged), parent)
    , m_lines(lines)
    , m_itemInfoList(itemInfo)
    , m_taxRate(taxRate)
    , m_taxType(taxType)
    , m_factors(std::move(factors))
{
    setObjectName(QStringLiteral("frmPurchaseItemEditor"));
    HelpShortcut(this, 6102);
    TLineEditorLook look;
    look.Caption = Caption;
    look.Title = QStringLiteral("매입 상품");
    look.ItemCaption = QStringLiteral("매입되는 상품은?");
    look.ItemName = QStringLiteral("eItem");
    look.SubItemName = QStringLiteral("eSubItem");
    look.QuantityCaption = QStringLiteral("매입수량은?");
    look.PriceCaption = QStringLiteral("매입단가는?");
    look.KindCaption = QStringLiteral("입고형태구분?");
    look.KindName = QStringLiteral("ePurchaseType");
    look.KindButtonName = QStringLiteral("btnPurchaseType");
    look.KindListName = QStringLiteral("ListBox1");
    look.Kinds = PurchaseTypes();
    look.LastTradesCaption = QStringLiteral("상품별 최종매입 내역");
    look.LastTradesName = QStringLiteral("mnuLastPurchaseOfItems");
    look.NoPartnerMessage = QStringLiteral("매입처가 지정되지 않았습니다");
    look.ShowLastTrades = ShowLastPurchaseOfItems;
    BuildFrame(look);
    eItem = m_itemBox;
    eSubItem = m_subItemBox;
    ePurchaseType = m_kindBox;
    btnPurchaseType = m_kindButton;
    ListBox1 = m_kindList;
    eSubItem->setPlaceholderText(QStringLiteral("규격"));
    eShortName->setPlaceholderText(QStringLiteral("상세규격"));

    // m_showing marks text set by the dialog itself, which is not counted as an edit. Typing the
    // item name away from the picked name forgets the pick. The spec boxes are then cleared inside
    // Showing, so their clearing does not count as an edit.
    connect(eItem, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (m_showing)
            return;
        m_modified = true;
        if (m_pickedItemId > 0 && text != m_itemName) {
            m_pickedItemId = 0;
            Showing([this] {
                eSubItem->clear();
                eShortName->clear();
            });
            ShowItemInfo();
        }
    });
    // The same rule applies to the two spec boxes. The picked text is read through the pointer
    // when the signal fires, so a later pick's text is compared.
    const auto forgetPickWhenEdited = [this](QLineEdit *box, const QString *picked) {
        connect(box, &QLineEdit::textChanged, this, [this, picked](const QString &text) {
            if (m_showing)
                return;
            m_modified = true;
            if (m_pickedItemId > 0 && text != *picked) {
                m_pickedItemId = 0;
                ShowItemInfo();
            }
        });
    };
    forgetPickWhenEdited(eSubItem, &m_subItemName);
    forgetPickWhenEdited(eShortName, &m_shortName);
}

QWidget *TfrmPurchaseItemEditor::BuildItemInfo()
{
    pnlItemInfo = new QFrame(this);
    pnlItemInfo->setObjectName(QStringLiteral("pnlItemInfo"));
    pnlItemInfo->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pnlItemInfo->setAutoFillBackground(true);
    QPalette panelPalette = pnlItemInfo->palette();
    panelPalette.setColor(QPalette::Window, DarkenColor(panelPalette.color(QPalette::Button), 90));
    pnlItemInfo->setPalette(panelPalette);
    auto *infoLayout = new QGridLayout(pnlItemInfo);
    infoLayout->setContentsMargins(8, 6, 8, 6);
    infoLayout->setVerticalSpacing(4);
    lblLastPurchaseDate =
        AddInfoRow(infoLayout, QStringLiteral("최종매입: "), QStringLiteral("lblLastPurchaseDate")).second;
    return pnlItemInfo;
}

void TfrmPurchaseItemEditor::StartNewLine()
{
    ClearLine();
    m_pickedItemId = 0;
    m_kind = QStringLiteral("매입");
    m_priceType = QStringLiteral("매입단가");
    m_info = TPurchaseItemInfo();
    // An ItemId of 0 makes ShowItemInfo clear the panel and stop.
    m_info.ItemId = 0;
    m_posted = false;
    ShowFreshLine();
}

void TfrmPurchaseItemEditor::LoadCurrentLine()
{
    const TPurchaseLine *line = m_lines.CurrentLine();
    // With no current line, the dialog falls back to a fresh line.
    if (!line) {
        StartNewLine();
        return;
    }
    m_adding = false;
    TakeLine(*line);
    // The line's item counts as picked: Enter in the item box goes on to the quantity.
    m_pickedItemId = line->ItemId;
    m_kind = line->PurchaseType;
    // A stored entry for the item is taken with its pending flags as they are.
    if (!TakeStoredInfo()) {
        // Only the item's figures: a price proposal would change a line the user did not touch.
        m_info.BusiPartId = m_partnerId;
        m_info.InfoFlags = TPurchaseItemInfo::LoadItem;
    }
    m_posted = false;
    ShowFreshLine();
}

bool TfrmPurchaseItemEditor::TakeStoredInfo()
{
    // The first entry with this item id is copied, so changes stay local until WriteLine copies
    // them back.
    if (const TPurchaseItemInfo *info = FindPurchaseItemInfo(m_itemInfoList, m_itemId)) {
        m_info = *info;
        return true;
    }
    m_info = TPurchaseItemInfo();
    m_info.ItemId = m_itemId;
    return false;
}

void TfrmPurchaseItemEditor::ShowLine()
{
    // While adding, the navigation bar is off, so the unwritten line cannot be left by stepping.
    NavBar->setEnabled(!m_adding);
    TfrmVoucherLineEditor::ShowLine();
}

void TfrmPurchaseItemEditor::ShowHeader()
{
    ShowHeaderText(m_itemId <= 0 ? QStringLiteral("새 매입상품") : ItemTitle());
}

void TfrmPurchaseItemEditor::ShowItemInfo()
{
    // The labels are cleared first, so having no item or a failed read leaves them empty.
    for (QLabel *label : {lblLastPurchaseDate, lblLastPrice, lblOnHand, lblOptimalStock, lblAverageCost})
        label->clear();
    if (m_info.ItemId <= 0)
        return;
    try {
        // The price is read alone for the current supplier, and only the date and price are copied
        // back. Clearing the flag makes the proposal happen once. When there was no earlier
        // purchase (an empty date), the proposed price is 0.
        if (m_info.InfoFlags & TPurchaseItemInfo::LoadPrice) {
            m_info.BusiPartId = m_partnerId;
            TPurchaseItemInfo priceOnly = m_info;
            priceOnly.InfoFlags = TPurchaseItemInfo::LoadPrice;
            LoadPurchaseItemInfo(priceOnly);
            m_info.LastPurchaseDate = priceOnly.LastPurchaseDate;
            m_info.LastPrice = priceOnly.LastPrice;
            m_info.InfoFlags &= ~TPurchaseItemInfo::LoadPrice;
            // The proposal goes through the box, as typing it would.
            eUnitPrice->setText(m_info.LastPurchaseDate.isEmpty() ? QStringLiteral("0")
                                                                  : m_info.LastPrice.toString());
        }
        // The second read serves whatever flags remain, such as LoadItem.
        LoadPurchaseItemInfo(m_info);
    } catch (const EDatabaseError &) {
        // Only informative; read again with the next change.
        return;
    }
    lblLastPurchaseDate->setText(m_info.LastPurchaseDate.isEmpty() ? QStringLiteral("(거래없음)")
                                                                   : m_info.LastPurchaseDate);
    ShowFigures(m_info);
}

bool TfrmPurchaseItemEditor::PickItem(bool force)
{
    // A cancelled pick changes nothing and returns false.
    if (!PickItemRecord(QStringLiteral("입고되는 상품"), force))
        return false;
    m_pickedItemId = m_itemId;
    // Re-picking the same item keeps the info already held.
    if (m_info.ItemId != m_itemId)
        TakeStoredInfo();
    m_info.BusiPartId = m_partnerId;
    m_info.InfoFlags = TPurchaseItemInfo::NewFlags;
    m_modified = true;
    ShowItemInfo();
    eQuantity->setFocus();
    return true;
}

bool TfrmPurchaseItemEditor::WriteLine()
{
    // A line without an item is refused before any other check.
    if (m_itemId <= 0) {
        TDialogs::MessageBox(QStringLiteral("매입할 상품이 입력되지 않았습니다."), Caption,
                             TDialogs::Warning);
        eItem->setFocus();
        return false;
    }
    // An untouched line counts as written without touching the set.
    if (!m_modified)
        return true;
    if (!FiguresReadable())
        return false;
    TPurchaseLine *line = PutLine(m_lines);
    if (!line)
        return false;
    line->PurchaseType = PurchaseTypeField(m_kind);
    SetPurchaseLineFigures(*line, m_factors, m_taxType, m_taxRate);
    // A line key of 0 means the line is not yet in the set. Storing the new key makes a second
    // write of the same line mark it changed instead of new.
    line->State = m_lineKey == 0 ? lsNew : lsChanged;
    m_lineKey = line->PKId;
    m_state = line->State;

    // An existing entry takes only stock and cost. Zero flags in every case leave no reads pending
    // for the editor window.
    if (TPurchaseItemInfo *info = FindPurchaseItemInfo(m_itemInfoList, m_itemId)) {
        info->OnHand = m_info.OnHand;
        info->AverageCost = m_info.AverageCost;
        info->InfoFlags = 0;
    } else {
        TPurchaseItemInfo added = m_info;
        added.ItemId = m_itemId;
        added.InfoFlags = 0;
        m_itemInfoList.push_back(added);
    }
    m_modified = false;
    m_posted = true;
    m_anythingSaved = true;
    LinesChanged();
    return true;
}

bool TfrmPurchaseItemEditor::KeyInField(QWidget *field, QKeyEvent *event)
{
    // Enter moves on to the quantity once an item is picked; otherwise it opens the picker without
    // forcing it.
    if (field == eItem && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        if (m_pickedItemId > 0)
            eQuantity->setFocus();
        else
            PickItem(false);
        return true;
    }
    return TfrmVoucherLineEditor::KeyInField(field, event);
}

// --- the openers ---

namespace {

// Runs the dialog once the purchase types' factors are read; true when a line was written to the set.
bool RunLineDialog(TPurchaseLineSet &lines, std::vector<TPurchaseItemInfo> &itemInfo, int supplierId,
                   Currency taxRate, int taxType, int &nextItemNo, int &nextSeqNo,
                   const std::function<void()> &currentChanged,
                   const std::function<void(TfrmPurchaseItemEditor &)> &start)
{
    TPurchaseTypeFactors factors;
    try {
        // If the factors cannot be read, the error is shown and no dialog opens.
        factors = TPurchaseTypeFactors::Load();
    } catch (const EDatabaseError &e) {
        TDialogs::MessageBox(QStringLiteral("자료를 읽는 중 오류가 발생하였습니다.\n\n%1").arg(e.Message()),
                             Caption, TDialogs::Warning);
        return false;
    }
    // The dialog lives on the stack and runs modally over the active window.
    TfrmPurchaseItemEditor dialog(lines, itemInfo, supplierId, taxRate, taxType, std::move(factors),
                                  nextItemNo, nextSeqNo, currentChanged, QApplication::activeWindow());
    start(dialog);
    dialog.exec();
    // Once any WriteLine in this run has succeeded, true is reported, even if later edits were
    // dropped.
    return dialog.AnythingSaved();
}

} // namespace

bool AppendPurchaseLine(TPurchaseLineSet &lines, std::vector<TPurchaseItemInfo> &itemInfo, int supplierId,
                        Currency taxRate, int taxType, int &nextItemNo, int &nextSeqNo,
                        const std::function<void()> &currentChanged)
{
    return RunLineDialog(lines, itemInfo, supplierId, taxRate, taxType, nextItemNo, nextSeqNo, currentChanged,
                         [](TfrmPurchaseItemEditor &dialog) { dialog.StartNewLine(); });
}

bool EditPurchaseLine(TPurchaseLineSet &lines, std::vector<TPurchaseItemInfo> &itemInfo, int supplierId,
                      bool startOnPrice, Currency taxRate, int taxType, int &nextItemNo, int &nextSeqNo,
                      const std::function<void()> &currentChanged)
{
    return RunLineDialog(lines, itemInfo, supplierId, taxRate, taxType, nextItemNo, nextSeqNo, currentChanged,
                         [startOnPrice](TfrmPurchaseItemEditor &dialog) {
                             dialog.LoadCurrentLine();
                             if (startOnPrice)
                                 dialog.eUnitPrice->setFocus();
                         });
}

bool DeletePurchaseLine(TPurchaseLineSet &lines)
{
    // With no current line, or a declined confirmation, nothing is deleted and false is returned.
    if (!lines.CurrentLine() || !ConfirmDelete())
        return false;
    lines.DeleteCurrent();
    return true;
}
