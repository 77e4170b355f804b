/*
 * Turns the record editor frame into the product editor. The constructor puts a barcode row above
 * the code, adds name, 규격, detail and unit rows, and builds price and other pages with a drop-down
 * list for 부가세처리. A mode set before the dialog opens (new article, new 규격 of the current row,
 * edit, or view only) decides what ClearFields prefills and locks. m_nextMode carries the choice
 * of the two save-and-new buttons into the next ClearFields. WriteRecord checks the numbers and
 * the tax choice, asks about duplicate names and about renaming the whole article, then hands a
 * TItemFields to SaveItem. The entry procedures at the end run the dialog modally, either on a
 * list's set or on a fresh set located at an id.
 */
#include "masters/windows/ItemEditor.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "masters/services/RecordSet.h"
#include "masters/windows/ClickLabel.h"
#include "services/Common.h"
#include "services/Companion.h"
#include "windows/FigureBox.h"
#include "windows/FormRoutines.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace {

// The table the standalone procedures open their own record sets on.
const QString Table = QStringLiteral("item");
const QString Caption = QStringLiteral("상품 등록정보");
// The tab "단가", where 부가세처리 stands.
constexpr int PriceTab = 1;

// Both the main Return key and the keypad Enter count.
bool IsEnter(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// A width or length of 0 or less keeps the widget's default. For example, NewField(p, "eBarcode",
// 160) fixes the width but leaves the maximum length alone.
QLineEdit *NewField(QWidget *parent, const char *name, int width, int maxLength = 0)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(QLatin1String(name));
    if (width > 0)
        field->setFixedWidth(width);
    if (maxLength > 0)
        field->setMaxLength(maxLength);
    return field;
}

} // namespace

TfrmItemEditor::TfrmItemEditor(TRecordSet &records, QWidget *parent)
    : TfrmRecordEditor(records, TMasterKind::Item, parent)
{
    setObjectName(QStringLiteral("frmItemEditor"));
    setWindowTitle(Caption);
    HelpShortcut(this, 5003);
    // Product codes may be up to 20 characters.
    eAlias->setMaxLength(20);
    // Plain buttons here: no keyboard shortcut saves.
    actSaveAndClose->setShortcuts({});
    btnSaveAndNew->setText(QStringLiteral("규격추가"));
    btnSaveAndClose->setText(QStringLiteral("저장후닫기"));
    // btnNewItem takes btnSaveAndNew's minimum width so the two buttons match.
    btnNewItem = new QPushButton(QStringLiteral("품목추가"), this);
    btnNewItem->setObjectName(QStringLiteral("btnNewItem"));
    btnNewItem->setMinimumWidth(btnSaveAndNew->minimumWidth());
    // Looks through the dialog's top-level layout for the box row that holds btnSaveAndNew and
    // inserts the new button just after it. It stops at the first match.
    for (int i = 0; i < layout()->count(); ++i) {
        auto *row = qobject_cast<QBoxLayout *>(layout()->itemAt(i)->layout());
        if (row && row->indexOf(btnSaveAndNew) >= 0) {
            row->insertWidget(row->indexOf(btnSaveAndNew) + 1, btnNewItem);
            break;
        }
    }
    connect(btnNewItem, &QPushButton::clicked, this, &TfrmItemEditor::btnNewItemClick);

    // 일반: the barcode comes before the code.
    QGridLayout *grid = GeneralGrid();
    // The code caption and field are taken out of row 0 so the barcode can take that row; they are
    // then re-added in row 1.
    QLayoutItem *codeCaption = grid->itemAtPosition(0, 0);
    QLayoutItem *codeField = grid->itemAtPosition(0, 1);
    grid->removeItem(codeCaption);
    grid->removeItem(codeField);
    eBarcode = NewField(GeneralPage(), "eBarcode", 160);
    // The barcode field gets no input method, so composed text cannot be entered there.
    eBarcode->setAttribute(Qt::WA_InputMethodEnabled, false);
    grid->addWidget(new QLabel(QStringLiteral("바코드"), GeneralPage()), 0, 0);
    grid->addWidget(eBarcode, 0, 1);
    grid->addItem(codeCaption, 1, 0);
    grid->addItem(codeField, 1, 1);
    eItemName = NewField(GeneralPage(), "eItemName", 240, 30);
    AddGeneralRow(QStringLiteral("품목명"), eItemName);
    eSubItemName = NewField(GeneralPage(), "eSubItemName", 240, 30);
    AddGeneralRow(QStringLiteral("규격"), eSubItemName);
    eShortName = NewField(GeneralPage(), "eShortName", 240, 30);
    AddGeneralRow(QStringLiteral("상세규격"), eShortName);
    eStockUnit = NewField(GeneralPage(), "eStockUnit", 80, 6);
    AddGeneralRow(QStringLiteral("재고단위"), eStockUnit);
    // The stretch row after the last field keeps the rows packed at the top of the page.
    grid->setRowStretch(grid->rowCount(), 1);

    // 단가
    QGridLayout *prices = AddPage(QStringLiteral("단가"));
    // The grid's parent is the page widget, so the price fields are created on it.
    QWidget *pricePage = prices->parentWidget();
    ePurchasePrice = NewField(pricePage, "ePurchasePrice", 140);
    AddPageRow(prices, QStringLiteral("입고가"), ePurchasePrice);
    eWholesalePrice = NewField(pricePage, "eWholesalePrice", 140);
    AddPageRow(prices, QStringLiteral("도매가"), eWholesalePrice);
    eRetailPrice = NewField(pricePage, "eRetailPrice", 140);
    AddPageRow(prices, QStringLiteral("소매가"), eRetailPrice);
    eIncludeTax = NewField(pricePage, "eIncludeTax", 120);
    btnIncludeTax = new QToolButton(pricePage);
    btnIncludeTax->setObjectName(QStringLiteral("btnIncludeTax"));
    btnIncludeTax->setArrowType(Qt::DownArrow);
    // The arrow never takes focus, so a click leaves focus in the tax field.
    btnIncludeTax->setFocusPolicy(Qt::NoFocus);
    btnIncludeTax->setFixedHeight(eIncludeTax->sizeHint().height());
    connect(btnIncludeTax, &QToolButton::clicked, this, &TfrmItemEditor::btnIncludeTaxClick);
    // The tax field and its arrow share one row widget, so AddPageRow gets a single widget beside
    // the caption.
    auto *taxRow = new QWidget(pricePage);
    auto *taxLayout = new QHBoxLayout(taxRow);
    taxLayout->setContentsMargins(0, 0, 0, 0);
    taxLayout->setSpacing(1);
    taxLayout->addWidget(eIncludeTax);
    taxLayout->addWidget(btnIncludeTax);
    taxLayout->addStretch(1);
    AddPageRow(prices, QStringLiteral("부가세처리"), taxRow);
    prices->setRowStretch(prices->rowCount(), 1);
    // The list is a hidden child of the price page, and btnIncludeTaxClick places it under the
    // field. The event filter turns Enter and Escape on the list into picking or closing.
    lstIncludeTax = new QListWidget(pricePage);
    lstIncludeTax->setObjectName(QStringLiteral("lstIncludeTax"));
    lstIncludeTax->addItems(IncludeTaxNames());
    lstIncludeTax->hide();
    MakeDropDownList(lstIncludeTax, this);
    lstIncludeTax->installEventFilter(this);
    connect(lstIncludeTax, &QListWidget::itemClicked, this, &TfrmItemEditor::IncludeTaxPick);
    // What the field shows is what is saved: a typed name is taken, any other text is refused at saving.
    connect(eIncludeTax, &QLineEdit::textEdited, this,
            [this](const QString &text) { m_includeTax = int(IncludeTaxNames().indexOf(text)); });

    // 기타
    QGridLayout *other = AddPage(QStringLiteral("기타"));
    eOptimalStock = NewField(other->parentWidget(), "eOptimalStock", 140);
    AddPageRow(other, QStringLiteral("적정재고"), eOptimalStock);
    other->setRowStretch(other->rowCount(), 1);

    // SetFields takes the text fields the frame handles itself. The number fields get their own
    // list, which drives the right alignment, the default 0, the check at saving and the focus
    // handling in eventFilter.
    SetFields({eItemName, eSubItemName, eShortName, eStockUnit});
    m_numberFields = {ePurchasePrice, eWholesalePrice, eRetailPrice, eOptimalStock};
    for (QLineEdit *field : m_numberFields)
        field->setAlignment(Qt::AlignRight);
    // These six fields pass through this editor's event filter, which handles the page keys, the
    // tax list and the number fields.
    for (QLineEdit *field :
         {eBarcode, ePurchasePrice, eWholesalePrice, eRetailPrice, eIncludeTax, eOptimalStock}) {
        field->installEventFilter(this);
        WatchField(field);
    }
}

// Both modes are set so that ClearFields, which copies m_nextMode into m_mode, keeps this choice.
void TfrmItemEditor::StartNewArticle()
{
    m_mode = m_nextMode = TItemMode::NewArticle;
    StartNew();
}

void TfrmItemEditor::StartNewSpec()
{
    m_mode = m_nextMode = TItemMode::NewSpec;
    StartNew();
}

// Every line edit becomes read-only, including those of the frame. m_viewOnly then makes
// BuildLists do nothing, lets reject skip the frame's handling, and turns off saving and
// navigation in AdjustButtons and the save-and-new handlers.
void TfrmItemEditor::StartView()
{
    m_viewOnly = true;
    m_mode = TItemMode::Edit;
    // No lists: nothing can be typed that they would warn about.
    for (QLineEdit *field : findChildren<QLineEdit *>())
        field->setReadOnly(true);
    btnIncludeTax->setEnabled(false);
    StartEdit();
}

QString TfrmItemEditor::NewRecordHeader() const
{
    return QStringLiteral("새 상품");
}

// Name and 규격 are joined with no separator; for example, "Pen" and "Blue" give "PenBlue".
QString TfrmItemEditor::RecordHeader() const
{
    return Records().Text(QStringLiteral("ItemName")) + Records().Text(QStringLiteral("SubItemName"));
}

QString TfrmItemEditor::QuestionCaption() const
{
    return Caption;
}

void TfrmItemEditor::BuildLists()
{
    if (m_viewOnly)
        return;
    // Both lists depend on the mode and the set. WarnOnLeaving checks a typed name or 규격 against
    // them.
    m_articleNames = ArticleNameList(Records(), m_mode);
    m_subItemNames = SubItemNameList(Records(), m_mode);
}

void TfrmItemEditor::SetIncludeTax(int code)
{
    m_includeTax = code;
    eIncludeTax->setText(IncludeTaxName(code));
}

void TfrmItemEditor::ClearFields()
{
    // Copying m_nextMode here is how the 규격추가 and 품목추가 buttons choose the kind of the next record.
    m_mode = m_nextMode;
    lstIncludeTax->hide();
    eBarcode->clear();
    eSubItemName->clear();
    eShortName->clear();
    // For a new 규격, the name and stock unit come from the set's current row, so that row must be
    // the article the 규격 belongs to.
    if (m_mode == TItemMode::NewSpec) {
        eItemName->setText(Records().Text(QStringLiteral("ItemName")));
        eStockUnit->setText(Records().Text(QStringLiteral("StockUnit")));
    } else {
        eItemName->clear();
        eStockUnit->clear();
    }
    // Number fields start at 0, and the tax starts at DefaultIncludeTax with its name shown.
    for (QLineEdit *field : std::as_const(m_numberFields))
        field->setText(QStringLiteral("0"));
    SetIncludeTax(DefaultIncludeTax);
    // A further 규격 keeps the code and name of an article that has 규격 values already.
    const bool shared = m_mode == TItemMode::NewSpec && !m_subItemNames.isEmpty();
    eAlias->setReadOnly(shared);
    eItemName->setReadOnly(shared);
}

// Only for a new 규격: this hides ListBox1 and fills the code from the current row. Focus goes to
// the 규격 field, since the name and code are already filled.
void TfrmItemEditor::NewRecordReady()
{
    if (m_mode != TItemMode::NewSpec)
        return;
    ListBox1->hide();
    SetCodeText(Records().Text(QStringLiteral("Alias")), true);
    eSubItemName->setFocus();
}

void TfrmItemEditor::LoadFields()
{
    // Loading a row always means edit mode, so the name lists are rebuilt for that mode before the
    // fields are filled.
    m_mode = TItemMode::Edit;
    BuildLists();
    lstIncludeTax->hide();
    const TRecordSet &r = Records();
    eBarcode->setText(r.Text(QStringLiteral("barcode")));
    eItemName->setText(r.Text(QStringLiteral("ItemName")));
    eSubItemName->setText(r.Text(QStringLiteral("SubItemName")));
    eShortName->setText(r.Text(QStringLiteral("ShortName")));
    eStockUnit->setText(r.Text(QStringLiteral("StockUnit")));
    ePurchasePrice->setText(TSQLStatement::FloatText(r.Value(QStringLiteral("PurchasePrice")).toDouble()));
    eWholesalePrice->setText(TSQLStatement::FloatText(r.Value(QStringLiteral("WholesalePrice")).toDouble()));
    eRetailPrice->setText(TSQLStatement::FloatText(r.Value(QStringLiteral("RetailPrice")).toDouble()));
    eOptimalStock->setText(TSQLStatement::FloatText(r.Value(QStringLiteral("OptimalStock")).toDouble()));
    // A code outside the list shows no name and is written back as it is.
    SetIncludeTax(r.Value(QStringLiteral("IncludeTax")).toInt());
    // Unlocks the code and name that a shared 규격 may have locked in ClearFields. In view mode they
    // stay read-only.
    if (!m_viewOnly) {
        eAlias->setReadOnly(false);
        eItemName->setReadOnly(false);
    }
}

// Returns 0 whenever the save is refused or the user cancels; otherwise it returns the key from
// SaveItem.
qint64 TfrmItemEditor::WriteRecord(bool append)
{
    for (QLineEdit *field : std::as_const(m_numberFields)) {
        // Read-only number fields skip the check; the others must pass the optional amount rule.
        if (!field->isReadOnly() && !CheckFigureBox(field, TFigureRule::Amount().Optional()))
            return 0;
    }
    // m_includeTax is -1 when edited text matches no name, because indexOf finds nothing. The user
    // is then sent to the price tab.
    if (m_includeTax < 0) {
        TDialogs::MessageBox(QStringLiteral("부가세처리를 목록에서 선택하세요."), Caption, TDialogs::Warning);
        PageControl1->setCurrentIndex(PriceTab);
        eIncludeTax->setFocus();
        eIncludeTax->selectAll();
        return 0;
    }
    // When editing, the row's own key goes to ItemNameTaken as own; a new record passes 0.
    const qint64 own = append ? 0 : Records().Key();
    if (ItemNameTaken(eItemName->text(), eSubItemName->text(), eShortName->text(), own) &&
        TDialogs::MessageBox(QStringLiteral("이미 같은 이름의 상품이 등록되어 있습니다. 저장하시겠습니까?"),
                             QString(), TDialogs::Warning, TDialogs::Yes | TDialogs::No) != TDialogs::Yes)
        return 0;
    QString renameFrom;
    const QString stored = append ? QString() : Records().Text(QStringLiteral("ItemName"));
    // Renaming the article is offered only when editing and the name differs from the stored one.
    // renameFrom stays a null string unless the user answers Yes. A null stored name becomes an
    // empty but non-null string, so the isNull test after SaveItem still sees that a rename was
    // chosen.
    if (!append && eItemName->text() != stored &&
        TDialogs::MessageBox(
            QStringLiteral("품목명이 변경되었습니다.\n해당 품목에 포함되는 모든 상품의 품목명을 "
                           "함께 변경하시겠습니까?"),
            QStringLiteral("상품정보"), TDialogs::Question, TDialogs::Yes | TDialogs::No) == TDialogs::Yes)
        renameFrom = stored.isNull() ? QStringLiteral("") : stored;

    TItemFields fields;
    fields.Barcode = eBarcode->text();
    fields.Alias = eAlias->text();
    fields.ItemName = eItemName->text();
    fields.SubItemName = eSubItemName->text();
    fields.ShortName = eShortName->text();
    fields.PurchasePriceText = ePurchasePrice->text();
    fields.WholesalePriceText = eWholesalePrice->text();
    fields.RetailPriceText = eRetailPrice->text();
    fields.IncludeTax = m_includeTax;
    fields.StockUnit = eStockUnit->text();
    fields.OptimalStockText = eOptimalStock->text();
    // SaveItem gets the raw texts of the number fields, already checked above.
    const qint64 key = SaveItem(Records(), append, fields, renameFrom);
    // After a rename the article list is rebuilt, so later warnings see the new name.
    if (!renameFrom.isNull())
        m_articleNames = ArticleNameList(Records(), m_mode);
    return key;
}

// Sets the caption every time it runs. In view mode it also disables saving and the four
// navigation labels.
void TfrmItemEditor::AdjustButtons()
{
    btnSaveAndNew->setText(QStringLiteral("규격추가"));
    btnSaveAndNew->setEnabled(!m_viewOnly);
    btnNewItem->setEnabled(!m_viewOnly);
    if (m_viewOnly) {
        btnSaveAndClose->setEnabled(false);
        for (QWidget *label : {lblFirst, lblPrior, lblNext, lblLast})
            label->setEnabled(false);
    }
}

// 규격추가 makes the next record a 규격 of the saved article. btnNewItemClick goes through the same
// frame handler but starts a new article.
void TfrmItemEditor::btnSaveAndNewClick()
{
    if (m_viewOnly)
        return;
    m_nextMode = TItemMode::NewSpec;
    TfrmRecordEditor::btnSaveAndNewClick();
}

void TfrmItemEditor::btnNewItemClick()
{
    if (m_viewOnly)
        return;
    m_nextMode = TItemMode::NewArticle;
    TfrmRecordEditor::btnSaveAndNewClick();
}

// View mode closes straight through QDialog::reject and skips the frame's own reject.
void TfrmItemEditor::reject()
{
    if (m_viewOnly) {
        QDialog::reject();
        return;
    }
    TfrmRecordEditor::reject();
}

// Toggles the list. On opening, the list takes the field's width and a height of 13 per row plus 7
// when there are fewer than 6 rows, otherwise 72; for example, 3 rows give 46. It is placed 1
// pixel below the field and raised.
void TfrmItemEditor::btnIncludeTaxClick()
{
    if (eIncludeTax->isReadOnly())
        return;
    eIncludeTax->setFocus();
    if (lstIncludeTax->isHidden()) {
        const int count = lstIncludeTax->count();
        lstIncludeTax->setFixedSize(eIncludeTax->width(), count < 6 ? count * 13 + 7 : 72);
        lstIncludeTax->move(
            eIncludeTax->mapTo(lstIncludeTax->parentWidget(), QPoint(0, eIncludeTax->height() + 1)));
        lstIncludeTax->raise();
    }
    lstIncludeTax->setVisible(lstIncludeTax->isHidden());
}

// The row index is the stored code. With nothing selected, the code stays as it was and the list
// just closes.
void TfrmItemEditor::IncludeTaxPick()
{
    const int row = lstIncludeTax->currentRow();
    if (!lstIncludeTax->selectedItems().isEmpty() && row >= 0)
        SetIncludeTax(row);
    lstIncludeTax->hide();
    eIncludeTax->setFocus();
}

// Returns true without asking when a warning is already open, in view mode, for a read-only field,
// or while the dialog is hidden. It also does so when focus goes to Cancel, to nothing or to
// another window, or when no other product has the text. m_warning keeps the message box's own
// focus change from starting a second warning.
bool TfrmItemEditor::WarnOnLeaving(QLineEdit *field)
{
    if (m_warning || m_viewOnly || field->isReadOnly() || !isVisible())
        return true;
    QWidget *to = QApplication::focusWidget();
    if (to == btnCancel || !to || to->window() != this)
        return true;
    // The name field is checked against article names, and any other field against 규격 names.
    const bool name = field == eItemName;
    if (!ListHolds(name ? m_articleNames : m_subItemNames, field->text()))
        return true;
    m_warning = true;
    const TDialogs::Button answer =
        TDialogs::MessageBox(name ? QStringLiteral("같은 이름의 품목이 이미 존재합니다. 계속 하시겠습니까?")
                                  : QStringLiteral("같은 이름의 규격이 이미 존재합니다. 계속 하시겠습니까?"),
                             QString(), TDialogs::Warning, TDialogs::Ok | TDialogs::Cancel);
    m_warning = false;
    if (answer == TDialogs::Ok)
        return true;
    field->setFocus();
    return false;
}

// Ctrl and Alt combinations go to default handling. Up is consumed for every field passed here,
// even one outside the chain.
bool TfrmItemEditor::FieldKeyPress(QWidget *field, QKeyEvent *event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    if (event->key() == Qt::Key_Up) {
        if (field == eItemName)
            eAlias->setFocus();
        else if (field == eSubItemName)
            eItemName->setFocus();
        else if (field == eShortName)
            eSubItemName->setFocus();
        else if (field == eStockUnit)
            eShortName->setFocus();
        return true;
    }
    return false;
}

// Serves the barcode, tax and number fields; true means the key was consumed.
bool TfrmItemEditor::PageFieldKeyPress(QWidget *field, QKeyEvent *event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const bool forward = IsEnter(event) || event->key() == Qt::Key_Down;
    // On the tax field, F12 toggles the list, Down enters an open list and Escape closes it. With
    // the list closed, Escape falls through and closes the dialog.
    if (field == eIncludeTax) {
        switch (event->key()) {
        case Qt::Key_F12:
            btnIncludeTaxClick();
            return true;
        case Qt::Key_Down:
            if (lstIncludeTax->isVisible()) {
                EnterDropDownList(lstIncludeTax);
                return true;
            }
            break;
        case Qt::Key_Escape:
            if (lstIncludeTax->isVisible()) {
                lstIncludeTax->hide();
                return true;
            }
            break;
        default:
            break;
        }
    }
    if (event->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    // On the barcode only Enter is handled, moving to the code.
    if (field == eBarcode) {
        if (!IsEnter(event))
            return false;
        eAlias->setFocus();
        return true;
    }
    // Enter or Down moves from purchase to wholesale to retail. From retail, the tax field or
    // optimal stock, it moves to the save button.
    if (forward) {
        if (field == ePurchasePrice)
            eWholesalePrice->setFocus();
        else if (field == eWholesalePrice)
            eRetailPrice->setFocus();
        else
            FocusSaveButton();
        return true;
    }
    // Up steps back only between the three price fields; elsewhere it is not consumed.
    if (event->key() == Qt::Key_Up) {
        if (field == eWholesalePrice)
            ePurchasePrice->setFocus();
        else if (field == eRetailPrice)
            eWholesalePrice->setFocus();
        else
            return false;
        return true;
    }
    return false;
}

// Every event not consumed here reaches the frame's filter afterwards.
bool TfrmItemEditor::eventFilter(QObject *watched, QEvent *event)
{
    auto *field = qobject_cast<QLineEdit *>(watched);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (watched == lstIncludeTax) {
            if (IsEnter(key)) {
                IncludeTaxPick();
                return true;
            }
            if (key->key() == Qt::Key_Escape) {
                lstIncludeTax->hide();
                eIncludeTax->setFocus();
                return true;
            }
        } else if (watched == eAlias && key->key() == Qt::Key_Up) {
            // Up from the code goes to the barcode, which now stands above it.
            eBarcode->setFocus();
            return true;
        } else if (field && (field == eBarcode || field == eIncludeTax || m_numberFields.contains(field))) {
            if (PageFieldKeyPress(field, key))
                return true;
        }
        break;
    }
    case QEvent::FocusIn:
        // ImeOff on entry and ImeRestore on leaving bracket the time a number field has focus.
        if (field && m_numberFields.contains(field))
            ImeOff(field);
        break;
    case QEvent::FocusOut: {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (field && m_numberFields.contains(field)) {
            ImeRestore(field);
            // What is no number becomes 0; a number too large stays for the save to refuse.
            const TFigure::TFault fault = ParseFigure(field->text(), TFigureRule::Amount()).Fault;
            // Read-only number fields keep their text as it is.
            if (!field->isReadOnly() && (fault == TFigure::NotNumber || fault == TFigure::Empty))
                field->setText(QStringLiteral("0"));
        } else if ((field == eItemName || field == eSubItemName) && reason != Qt::ActiveWindowFocusReason &&
                   reason != Qt::PopupFocusReason) {
            // Focus lost to a window switch or a popup gives no warning. The result is not used,
            // because WarnOnLeaving puts the focus back itself.
            WarnOnLeaving(field);
        }
        break;
    }
    default:
        break;
    }
    return TfrmRecordEditor::eventFilter(watched, event);
}

// --- entry procedures ---

namespace {

// The four ways Run can set up the editor.
enum class TStart { NewArticle, NewSpec, Edit, View };

// The editor is modal and parented to the active window. When saved is given, it receives
// LastSavedKey after the dialog closes, whatever the result.
int Run(TRecordSet &records, TStart start, qint64 *saved = nullptr)
{
    TfrmItemEditor editor(records, QApplication::activeWindow());
    switch (start) {
    case TStart::NewArticle:
        editor.StartNewArticle();
        break;
    case TStart::NewSpec:
        editor.StartNewSpec();
        break;
    case TStart::Edit:
        editor.StartEdit();
        break;
    case TStart::View:
        editor.StartView();
        break;
    }
    const int result = editor.exec();
    if (saved)
        *saved = editor.LastSavedKey();
    return result;
}

// An own set over every item with this one current; false (the user told when asked to) when there is
// none.
bool OpenAt(TRecordSet &records, int id, bool tell)
{
    // A failed open returns false with no message from here.
    if (!OpenRecordSet(records))
        return false;
    if (records.LocateKey(id))
        return true;
    if (tell)
        TDialogs::MessageBox(QStringLiteral("선택한 상품이 등록되어 있지 않습니다."), Caption,
                             TDialogs::Warning);
    return false;
}

} // namespace

int NewItem(TRecordSet &records)
{
    return Run(records, TStart::NewArticle);
}

// Procedures that need a current row return Rejected, without opening the editor, when RecNo is 0.
int NewSubItem(TRecordSet &records)
{
    if (records.RecNo() == 0)
        return QDialog::Rejected;
    return Run(records, TStart::NewSpec);
}

int EditItem(TRecordSet &records)
{
    if (records.RecNo() == 0)
        return QDialog::Rejected;
    return Run(records, TStart::Edit);
}

int ViewItem(TRecordSet &records)
{
    if (records.RecNo() == 0)
        return QDialog::Rejected;
    return Run(records, TStart::View);
}

bool DeleteItem(TRecordSet &records)
{
    if (records.RecNo() == 0)
        return false;
    // The confirmation is built from the code, name, 규격 and detail of the current row, and No is
    // the default button.
    const QString message = ItemDeleteMessage(
        records.Text(QStringLiteral("alias")), records.Text(QStringLiteral("itemname")),
        records.Text(QStringLiteral("subitemname")), records.Text(QStringLiteral("shortname")));
    if (TDialogs::MessageBox(message, QStringLiteral("삭제 확인"), TDialogs::Warning,
                             TDialogs::Yes | TDialogs::No, TDialogs::No) != TDialogs::Yes)
        return false;
    // A database error from the deletion is shown to the user and reported as false.
    try {
        DeleteItemRecord(records);
    } catch (const EDatabaseError &e) {
        ShowRecordError(e.Message());
        return false;
    }
    return true;
}

// Returns 0 when the set cannot be opened or nothing was saved; the key is narrowed to int.
int NewItemStandalone()
{
    TRecordSet records(Table);
    if (!OpenRecordSet(records))
        return 0;
    qint64 saved = 0;
    Run(records, TStart::NewArticle, &saved);
    return int(saved);
}

// A missing id returns 0 silently, unlike EditItemById.
int NewSubItemById(int id)
{
    TRecordSet records(Table);
    if (!OpenAt(records, id, false))
        return 0;
    qint64 saved = 0;
    Run(records, TStart::NewSpec, &saved);
    return int(saved);
}

// Returns true once the editor has been shown, whether or not anything was saved.
bool EditItemById(int id)
{
    TRecordSet records(Table);
    if (!OpenAt(records, id, true))
        return false;
    Run(records, TStart::Edit);
    return true;
}

bool ViewItemById(int id)
{
    TRecordSet records(Table);
    if (!OpenAt(records, id, false))
        return false;
    Run(records, TStart::View);
    return true;
}
