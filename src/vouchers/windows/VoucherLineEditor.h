#pragma once

#include "base/Currency.h"
#include "masters/windows/ClickLabel.h"
#include "services/Common.h"
#include "vouchers/services/SaleVoucher.h"
#include "vouchers/windows/LineDialog.h"

#include <functional>
#include <utility>

class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QToolButton;

// What a line dialog shows in its own words: the captions of the rows, the names of the boxes that differ
// between the vouchers, the kinds of a line and the related menu's entry for the partner's latest trades.
struct TLineEditorLook
{
    QString Caption; // the title of the dialog and of its questions
    QString Title;   // the header's title
    QString ItemCaption;
    QString ItemName;
    QString SubItemCaption; // empty: no caption, the box says what it holds
    QString SubItemName;
    QString ShortNameCaption;
    QString QuantityCaption;
    QString PriceCaption;
    QToolButton *PriceButton = nullptr; // beside the unit price when the voucher has a price pick
    QString KindCaption;
    QString KindName;
    QString KindButtonName;
    QString KindListName;
    QStringList Kinds;
    QString LastTradesCaption;
    QString LastTradesName;
    QString NoPartnerMessage;
    std::function<void(int partnerId)> ShowLastTrades;
};

// The frame of the item line dialogs of the sales and purchase vouchers: the item with its
// specifications, the quantity with its stock unit, the unit price and the kind of the line with its
// drop-down list; the item's facts beside them; the links through the voucher's lines, the related menu
// and the three buttons. A derived dialog knows its line set, its item facts and how a line is written.
class TfrmVoucherLineEditor : public TLineDialog
{
    Q_OBJECT
public:
    // A blank line: the next write appends it.
    virtual void StartNewLine() = 0;
    // The set's current line.
    virtual void LoadCurrentLine() = 0;
    // Writes the shown line into the set; false (the user told) when the dialog must stay on it.
    virtual bool WriteLine() = 0;
    // The item pick; force shows the dialog even for a single match. True when an item was picked.
    virtual bool PickItem(bool force = true) = 0;
    // The item's facts beside the boxes, read again.
    virtual void ShowItemInfo() = 0;
    enum class TMove { First, Prior, Next, Last };
    void Navigate(TMove move);

    bool AddingMode() const { return m_adding; }
    bool Modified() const { return m_modified; }
    bool AnythingSaved() const { return m_anythingSaved; }
    int ItemId() const { return m_itemId; }
    Currency Quantity() const { return m_quantity; }
    Currency UnitPrice() const { return m_unitPrice; }
    QString PriceType() const { return m_priceType; }

    QLabel *lblHeaderItem = nullptr;
    QToolButton *btnFindItem = nullptr;
    QLineEdit *eShortName = nullptr;
    QLineEdit *eQuantity = nullptr;
    TClickLabel *lblStockUnit = nullptr;
    QLineEdit *eUnitPrice = nullptr;
    QLabel *lblLastPrice = nullptr;
    QLabel *lblOnHand = nullptr;
    QLabel *lblOptimalStock = nullptr;
    QLabel *lblAverageCostCaption = nullptr;
    QLabel *lblAverageCost = nullptr;
    QWidget *NavBar = nullptr;
    TClickLabel *lblFirst = nullptr;
    TClickLabel *lblPrior = nullptr;
    TClickLabel *lblNext = nullptr;
    TClickLabel *lblLast = nullptr;
    TClickLabel *lblRelated = nullptr;
    QMenu *mnuRelated = nullptr;
    QPushButton *btnSaveAndNew = nullptr;
    QPushButton *btnSaveAndClose = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    // linesChanged: the set changed or another line became current (the window's grid follows).
    // nextSeqNo, nextItemNo: the window's numbering, raised for every line appended.
    TfrmVoucherLineEditor(int partnerId, int &nextSeqNo, int &nextItemNo, std::function<void()> linesChanged,
                          QWidget *parent);

    // Builds the dialog; called by the derived constructor, as it calls BuildItemInfo.
    void BuildFrame(const TLineEditorLook &look);
    // The panel of the item's facts with the rows before the last price; the frame adds the common rows.
    virtual QWidget *BuildItemInfo() = 0;
    // A caption and its value label on the panel's grid.
    static std::pair<QLabel *, QLabel *> AddInfoRow(QGridLayout *layout, const QString &caption,
                                                    const QString &name);
    // The position among the set's shown lines and their count.
    virtual int CurrentPosition() const = 0;
    virtual int LineCount() const = 0;
    virtual void SetCurrentPosition(int position) = 0;
    // Whether moving to another line asks to save this one first.
    virtual bool Unsaved() const { return m_modified; }
    // After the user changed the box (the value is taken already).
    virtual void QuantityEdited() {}
    virtual void UnitPriceEdited() {}
    virtual void KindEdited() {}
    virtual void ShowHeader() = 0;
    // Keys in the boxes; true when the key was used.
    virtual bool KeyInField(QWidget *field, QKeyEvent *event);

    // The shown values into the boxes, the links and the facts.
    virtual void ShowLine();
    // A blank item with quantity 1 and no price, in adding mode.
    void ClearLine();
    // Shows the line just cleared or taken, as not yet changed, the item box focused.
    void ShowFreshLine();
    // The figures every voucher's item facts have.
    template<class TInfo> void ShowFigures(const TInfo &info)
    {
        lblLastPrice->setText(FormatAmount(info.LastPrice));
        lblOnHand->setText(FormatAmount(info.OnHand));
        lblOptimalStock->setText(FormatAmount(info.OptimalStock));
        lblAverageCost->setText(FormatAmount(info.AverageCost));
    }
    void ShowHeaderText(const QString &text);
    QString ItemTitle() const;
    // The item pick for the item box's text; true when an item was picked and shown.
    bool PickItemRecord(const QString &title, bool force);
    // The set's line into the dialog's values (but its kind).
    template<class TLine> void TakeLine(const TLine &line)
    {
        m_lineKey = line.PKId;
        m_itemId = line.ItemId;
        m_itemName = line.ItemName;
        m_subItemName = line.SubItemName;
        m_shortName = line.ShortName;
        m_stockUnit = line.StockUnit;
        m_quantity = line.Quantity;
        m_unitPrice = line.UnitPrice;
        m_priceType = line.PriceType;
        m_state = line.State;
    }
    // The line to write, a new one appended with the next numbers, with the item and figures put in;
    // nullptr when the current line is gone.
    template<class TLine> TLine *PutLine(TVoucherLineSet<TLine> &lines)
    {
        if (m_adding) {
            TLine added;
            added.SeqNo = m_nextSeqNo++;
            added.ItemNo = m_nextItemNo++;
            lines.Append(added);
        }
        TLine *line = lines.CurrentLine();
        if (!line)
            return nullptr;
        line->ItemId = m_itemId;
        line->ItemName = m_itemName;
        line->SubItemName = m_subItemName;
        line->ShortName = m_shortName;
        line->StockUnit = m_stockUnit;
        line->Quantity = m_quantity;
        line->UnitPrice = m_unitPrice;
        line->PriceType = m_priceType;
        return line;
    }
    // The quantity and price boxes hold figures and their line amount stays in range; otherwise the user
    // is told and the focus is put back into the box at fault.
    bool FiguresReadable();
    // Runs show without counting its changes of the boxes as the user's.
    void Showing(const std::function<void()> &show);
    void LinesChanged();

    bool LineChanged() const override { return Unsaved(); }
    void SaveAndClose() override { btnSaveAndCloseClick(); }

    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

    QLineEdit *m_itemBox = nullptr;
    QLineEdit *m_subItemBox = nullptr;
    QLineEdit *m_kindBox = nullptr;
    QToolButton *m_kindButton = nullptr;
    QListWidget *m_kindList = nullptr;

    QString m_caption;
    int m_partnerId = 0;
    bool m_adding = true;
    int m_lineKey = 0;
    int m_itemId = 0;
    QString m_itemName;
    QString m_subItemName;
    QString m_shortName;
    QString m_stockUnit;
    Currency m_quantity;
    Currency m_unitPrice;
    QString m_kind;
    QString m_priceType;
    int m_state = lsUnchanged;
    bool m_modified = false;
    bool m_anythingSaved = false;
    bool m_showing = false;

private:
    void BuildRelatedMenu(const TLineEditorLook &look);
    void UpdateNavLinks();
    void ShowKindList(bool show);
    void TakeKindFromList();
    void btnSaveAndNewClick();
    void btnSaveAndCloseClick();
    void btnCancelClick();

    int &m_nextSeqNo;
    int &m_nextItemNo;
    std::function<void()> m_linesChanged;
};
