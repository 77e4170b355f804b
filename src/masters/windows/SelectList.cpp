/*
 * Implements the pick dialogs that choose a master record from a searchable grid.
 * TfrmPickDialog::BuildFrame creates the prompt, search row, table and buttons, and its event
 * filter routes Enter and Esc from the search field and the table. TfrmSelectList binds that frame
 * to a TPickList: FillGrid copies the list's rows into the model, the view's current row is
 * written back to the list, and a search or an editor run refills the grid. The "related" menu
 * holds editor and report commands, each paired with a predicate that UpdateDataStatus reevaluates
 * to enable or disable it. The member dialogs only add their commands, then refresh those states.
 */
#include "masters/windows/SelectList.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "masters/windows/ClickLabel.h"
#include "services/Common.h"
#include "services/Permission.h"
#include "windows/FormRoutines.h"

#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString NothingSelected =
    QStringLiteral("선택된 항목이 없습니다.\n\n찾는 항목이 목록에 없다면, '관련항목'에서 "
                   "신규 항목을\n등록할 수 있습니다.");

// Matches the field name case-insensitively; for example "PhoneNumber" gets 110 pixels, and any
// field not listed gets 160.
int ColumnWidth(const QString &field)
{
    const QString name = field.toLower();
    if (name == QLatin1String("alias"))
        return 80;
    if (name == QLatin1String("phonenumber") || name == QLatin1String("orn") ||
        name == QLatin1String("amount") || name == QLatin1String("reftypetext"))
        return 110;
    if (name == QLatin1String("ownername") || name == QLatin1String("divisionname") ||
        name == QLatin1String("paydate"))
        return 90;
    if (name == QLatin1String("subitemname") || name == QLatin1String("shortname") ||
        name == QLatin1String("fullname"))
        return 120;
    return 160;
}

// "TfrmSelectBankbook" -> "frmSelectBankbook".
QString ObjectNameOf(const QString &className)
{
    // Drops only the first character, whatever it is.
    return className.mid(1);
}

// The editors check their right themselves; a command the user may not use is shown disabled.
bool MayEdit(TMasterKind kind)
{
    // Checks the right of the editor code registered for the kind.
    return HasPermission(RecordEditorCode(kind), true);
}

// The period of the reports a pick dialog opens: one month back to today.
TOpenRequest LastMonth(int code, int recordId)
{
    // QDate::addMonths clamps to the month's last day, so on 31 March the period starts on the
    // last day of February.
    TOpenRequest request;
    request.Code = code;
    request.RecordId = recordId;
    request.To = QDate::currentDate();
    request.From = request.To.addMonths(-1);
    return request;
}

} // namespace

// Creates every widget of the frame, so it must run before DataView, eFind or the buttons are
// used. It returns the width the grid needs: the column widths, two frame widths, the vertical
// scroll bar and the layout's side margins. For example, columns of 80 and 160 give 240 plus those
// extras.
int TfrmPickDialog::BuildFrame(const QString &prompt, const QString &search,
                               const std::vector<TPickDialogColumn> &columns, const QString &relatedLabel,
                               const QString &showAllName, bool f3Searches)
{
    setFont(MakeFont(QStringLiteral("굴림"), 9));

    lblPrompt = new QLabel(prompt, this);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    lblPrompt->setWordWrap(true);

    auto *findLabel = new QLabel(QStringLiteral("검색:"), this);
    eFind = new QLineEdit(search, this);
    eFind->setObjectName(QStringLiteral("eFind"));
    // The dialog's eventFilter takes Enter and Esc from the search field.
    eFind->installEventFilter(this);
    findLabel->setBuddy(eFind);
    btnFind = new QToolButton(this);
    btnFind->setObjectName(QStringLiteral("btnFind"));
    btnFind->setText(QStringLiteral("찾기"));
    // With no focus of its own, Tab goes from the search field straight to the table.
    btnFind->setFocusPolicy(Qt::NoFocus);
    lblShowAll = new TClickLabel(QStringLiteral("<u>전체보기</u>"), this);
    lblShowAll->setObjectName(showAllName);
    // m_searched holds the text of the last search, so Enter in the search field can tell whether
    // the text changed since then.
    m_searched = search;

    m_model = new QStandardItemModel(this);
    QStringList captions;
    for (const TPickDialogColumn &column : columns)
        captions << column.Caption;
    m_model->setHorizontalHeaderLabels(captions);
    DataView = new QTableView(this);
    DataView->setObjectName(QStringLiteral("DataView"));
    DataView->setModel(m_model);
    DataView->setSelectionBehavior(QAbstractItemView::SelectRows);
    DataView->setSelectionMode(QAbstractItemView::SingleSelection);
    DataView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table instead of moving between cells.
    DataView->setTabKeyNavigation(false);
    DataView->verticalHeader()->hide();
    DataView->verticalHeader()->setDefaultSectionSize(20);
    DataView->horizontalHeader()->setStretchLastSection(true);
    DataView->horizontalHeader()->setHighlightSections(false);
    int gridWidth = 0;
    for (int c = 0; c < int(columns.size()); ++c) {
        // The header labels set above created the columns, so these widths apply.
        DataView->setColumnWidth(c, columns.at(size_t(c)).Width);
        gridWidth += columns.at(size_t(c)).Width;
    }
    DataView->installEventFilter(this);

    lblRelated = new TClickLabel(QStringLiteral("<u>%1</u>").arg(relatedLabel), this);
    lblRelated->setObjectName(QStringLiteral("lblRelated"));
    btnSelect = new QPushButton(QStringLiteral("선택"), this);
    btnSelect->setObjectName(QStringLiteral("btnSelect"));
    // No button takes Enter by default; Enter is handled by the event filters instead.
    btnSelect->setAutoDefault(false);
    btnCancel = new QPushButton(QStringLiteral("취소"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    MarkCancelButton(btnCancel);
    btnCancel->setAutoDefault(false);
    connect(btnFind, &QToolButton::clicked, this, &TfrmPickDialog::Search);
    connect(lblShowAll, &TClickLabel::clicked, this, &TfrmPickDialog::lblShowAllClick);
    if (f3Searches)
        connect(new QShortcut(QKeySequence(Qt::Key_F3), this), &QShortcut::activated, this,
                &TfrmPickDialog::Search);
    // A double-click picks only when it lands on a row.
    connect(DataView, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            btnSelectClick();
    });
    connect(btnSelect, &QPushButton::clicked, this, [this] { btnSelectClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *findRow = new QHBoxLayout;
    findRow->addWidget(findLabel);
    findRow->addWidget(eFind, 1);
    findRow->addWidget(btnFind);
    findRow->addSpacing(8);
    findRow->addWidget(lblShowAll);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(lblRelated);
    bottom->addStretch();
    bottom->addWidget(btnSelect);
    bottom->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblPrompt);
    layout->addLayout(findRow);
    layout->addWidget(DataView, 1);
    layout->addLayout(bottom);

    const QMargins margins = layout->contentsMargins();
    return gridWidth + 2 * DataView->frameWidth() + DataView->verticalScrollBar()->sizeHint().width() +
           margins.left() + margins.right();
}

// Searches with an empty text after clearing the field.
void TfrmPickDialog::lblShowAllClick()
{
    eFind->clear();
    Search();
}

// Records the text before the search runs, so Enter afterwards counts as "nothing new".
void TfrmPickDialog::Search()
{
    m_searched = eFind->text();
    actFindExecute();
}

// Ignores the modifiers. Returning false lets the table handle the key itself, as with the arrows.
bool TfrmPickDialog::DataViewKeyDown(int key, Qt::KeyboardModifiers)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        btnSelectClick();
        return true;
    case Qt::Key_Escape:
        reject();
        return true;
    default:
        return false;
    }
}

// Handles only key presses. For the table, DataViewKeyDown's result decides whether the key is
// consumed. For example, typing "kim" and pressing Enter searches; pressing Enter again with the
// text unchanged picks the highlighted row when there are rows and EnterPicks allows it.
bool TfrmPickDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (watched == DataView)
            return DataViewKeyDown(key->key(), key->modifiers());
        if (watched == eFind) {
            switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // Nothing new to look for: Enter takes the row the list highlights.
                if (eFind->text() == m_searched && m_model->rowCount() > 0 && EnterPicks())
                    btnSelectClick();
                else
                    Search();
                return true;
            case Qt::Key_Escape:
                reject();
                return true;
            default:
                break;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ShowNothingSelected()
{
    // No caption, no icon and a single OK button.
    TDialogs::MessageBox(NothingSelected, QString(), TDialogs::NoIcon, TDialogs::Ok);
}

void ShowPickReadError(const QString &message, const QString &caption)
{
    TDialogs::MessageBox(QStringLiteral("데이터를 읽는 중 오류가 발생하였습니다.\n\n%1").arg(message),
                         caption, TDialogs::Critical);
}

TfrmSelectList::TfrmSelectList(TPickList &list, const QString &title, QWidget *parent)
    : TfrmPickDialog(parent)
    , m_list(list)
{
    const TPickMemberInfo &info = m_list.Info();
    // For example, "TfrmSelectBankbook" becomes "frmSelectBankbook".
    setObjectName(ObjectNameOf(info.FormClass));
    setWindowTitle(info.Caption);

    std::vector<TPickDialogColumn> columns;
    for (const TPickColumn &column : info.Columns)
        columns.push_back({column.Caption, ColumnWidth(column.Field)});
    // A non-empty title replaces the member's prompt. The search field starts with the list's own
    // search text.
    const int width = BuildFrame(title.isEmpty() ? info.Prompt : title, m_list.SearchText(), columns,
                                 info.RelatedLabel, QStringLiteral("Label35"), info.F3Searches);
    // Keeps the list's current row in step with the view, and refreshes the command states on each
    // move.
    connect(DataView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                m_list.SetCurrent(current.row());
                UpdateDataStatus();
            });
    // Hides the label when the member has no related text.
    lblRelated->setVisible(!info.RelatedLabel.isEmpty());
    connect(lblRelated, &TClickLabel::clicked, this, &TfrmSelectList::lblRelatedClick);
    m_related = new QMenu(this);
    m_related->setObjectName(QStringLiteral("RelatedMenu"));
    // Editors and reports register at start-up; the states are taken afresh whenever the menu opens.
    connect(m_related, &QMenu::aboutToShow, this, &TfrmSelectList::UpdateDataStatus);

    // At least 420 pixels wide, or the grid's full width when that is larger.
    resize(qMax(420, width), 400);

    FillGrid();
    UpdateDataStatus();
    eFind->setFocus();
}

void TfrmSelectList::FillGrid()
{
    const TPickMemberInfo &info = m_list.Info();
    // Rebuilds the model from scratch: one model row per list row and one item per column of the
    // member's info.
    m_model->removeRows(0, m_model->rowCount());
    for (int r = 0; r < m_list.Count(); ++r) {
        QList<QStandardItem *> items;
        for (const TPickColumn &column : info.Columns) {
            const QVariant value = m_list.Value(r, column.Field);
            auto *item = new QStandardItem;
            // Double values are shown as amounts, aligned right; anything else shows its string
            // form.
            if (value.typeId() == QMetaType::Double) {
                item->setText(FormatAmount(Currency::fromVariant(value)));
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            } else {
                item->setText(value.toString());
            }
            items << item;
        }
        m_model->appendRow(items);
    }
    // Highlights the list's current row, or the first row when the list has no current row.
    if (m_list.Count() > 0)
        DataView->setCurrentIndex(m_model->index(m_list.Current() < 0 ? 0 : m_list.Current(), 0));
}

void TfrmSelectList::UpdateDataStatus()
{
    // Select is enabled only when there are rows. Each command's own predicate then decides its
    // action's state.
    const bool rows = m_list.Count() > 0;
    btnSelect->setEnabled(rows);
    for (const TCommand &command : m_commands)
        command.action->setEnabled(command.enabled());
}

void TfrmSelectList::btnSelectClick()
{
    // An empty list shows the "nothing selected" hint and keeps the dialog open.
    if (m_list.Count() == 0) {
        ShowNothingSelected();
        return;
    }
    const QModelIndex current = DataView->currentIndex();
    // The list's current row becomes the view's current row, or row 0 when the view has none,
    // before the dialog is accepted.
    m_list.SetCurrent(current.isValid() ? current.row() : 0);
    accept();
}

void TfrmSelectList::actFindExecute()
{
    try {
        // A read error is only shown; the grid is still refilled from whatever the list holds.
        m_list.Search(eFind->text());
    } catch (const EDatabaseError &e) {
        ShowPickReadError(e.Message(), windowTitle());
    }
    FillGrid();
    UpdateDataStatus();
    // Focus moves to the table only when rows were found, so an empty result leaves the user in
    // the search field.
    if (m_list.Count() > 0)
        DataView->setFocus();
}

bool TfrmSelectList::EnterPicks() const
{
    return m_list.Member() != TPickMember::Note; // the note list answers the mouse only
}

void TfrmSelectList::lblRelatedClick()
{
    // With no commands registered, clicking the label does nothing.
    if (m_related->actions().isEmpty())
        return;
    // States are refreshed before the popup, as they are again on aboutToShow.
    UpdateDataStatus();
    PopupBelow(lblRelated, m_related);
}

// Runs the editor, then reopens the list so that added or changed records appear. A reopen error
// is shown, and the grid is refilled anyway.
void TfrmSelectList::RunEditor(const std::function<void()> &run)
{
    run();
    try {
        m_list.Reopen();
    } catch (const EDatabaseError &e) {
        ShowPickReadError(e.Message(), windowTitle());
    }
    FillGrid();
    UpdateDataStatus();
}

// Adds New, then the optional sub-record command, then Edit, to the related menu in that order.
// Each command has a predicate that also checks the editor is registered and the user has the
// kind's right. id() reads the current row's "pkid" and gives 0 when there is no current row,
// which the handlers refuse.
void TfrmSelectList::AddEditorCommands(TMasterKind kind, const QString &newText, const QString &editText,
                                       const QString &newSubText)
{
    const auto id = [this] { return CurrentValue(QStringLiteral("pkid")).toInt(); };
    actNew = m_related->addAction(newText);
    actNew->setObjectName(QStringLiteral("actNew"));
    connect(actNew, &QAction::triggered, this, [this, kind] {
        const TRecordEditorEntry *editor = RecordEditor(kind);
        if (!editor)
            return;
        // A customer or supplier list registers a partner of that role.
        const int role = kind == TMasterKind::BusiPart ? NewPartnerRole(m_list.Filter()) : -1;
        if (role >= 0 && editor->NewWithRole)
            RunEditor([editor, role] { editor->NewWithRole(role); });
        else if (editor->New)
            RunEditor([editor] { editor->New(); });
    });
    m_commands.push_back({actNew, [kind] {
                              const TRecordEditorEntry *editor = RecordEditor(kind);
                              return editor && editor->New && MayEdit(kind);
                          }});
    if (!newSubText.isEmpty()) {
        auto *actNewSub = m_related->addAction(newSubText);
        actNewSub->setObjectName(QStringLiteral("actNewSub"));
        connect(actNewSub, &QAction::triggered, this, [this, kind, id] {
            if (const TRecordEditorEntry *editor = RecordEditor(kind); editor && editor->NewSub && id() > 0)
                RunEditor([editor, pkid = id()] { editor->NewSub(pkid); });
        });
        m_commands.push_back({actNewSub, [this, kind] {
                                  const TRecordEditorEntry *editor = RecordEditor(kind);
                                  return m_list.Count() > 0 && editor && editor->NewSub && MayEdit(kind);
                              }});
    }
    actEdit = m_related->addAction(editText);
    actEdit->setObjectName(QStringLiteral("actEdit"));
    connect(actEdit, &QAction::triggered, this, [this, kind, id] {
        if (const TRecordEditorEntry *editor = RecordEditor(kind); editor && editor->Edit && id() > 0)
            RunEditor([editor, pkid = id()] { editor->Edit(pkid); });
    });
    m_commands.push_back({actEdit, [this, kind] {
                              const TRecordEditorEntry *editor = RecordEditor(kind);
                              return m_list.Count() > 0 && editor && editor->Edit && MayEdit(kind);
                          }});
}

// The command is enabled only with rows, an opener registered for the code, the user's right to
// that code, and the optional condition when one is given.
void TfrmSelectList::AddReportCommand(const QString &text, const QString &objectName, int code,
                                      const std::function<TOpenRequest()> &request,
                                      const std::function<bool()> &condition)
{
    auto *action = m_related->addAction(text);
    action->setObjectName(objectName);
    connect(action, &QAction::triggered, this, [this, request] {
        // The report opens over the list, which stays open under it.
        if (m_list.Count() > 0)
            OpenInFrontOf(this, [&request] { OpenFunction(request()); });
    });
    m_commands.push_back({action, [this, code, condition] {
                              return m_list.Count() > 0 && HasFunctionOpener(code) &&
                                     HasPermission(code, true) && (!condition || condition());
                          }});
}

void TfrmSelectList::SetRelatedHint(const QString &hint)
{
    lblRelated->setToolTip(hint);
}

// An empty QVariant when the list has no current row, so a toInt on it gives 0.
QVariant TfrmSelectList::CurrentValue(const QString &field) const
{
    if (m_list.Current() < 0)
        return {};
    return m_list.CurrentRow().value(field);
}

void TfrmSelectList::TriggerIfEnabled(QAction *action)
{
    // States are refreshed first, so a key obeys the same rules as the menu.
    UpdateDataStatus();
    if (action && action->isEnabled())
        action->trigger();
}

bool TfrmSelectList::DataViewKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Alt+Enter edits the row. Plain Enter picks unless the member answers only to the mouse.
        // Enter is consumed in every case.
        if (modifiers & Qt::AltModifier)
            TriggerIfEnabled(actEdit);
        else if (EnterPicks())
            btnSelectClick();
        return true;
    case Qt::Key_Insert:
        TriggerIfEnabled(actNew);
        return true;
    case Qt::Key_Escape:
        reject();
        return true;
    default:
        return false;
    }
}

// --- the members ---

TfrmSelectBankbook::TfrmSelectBankbook(TPickList &list, const QString &title, QWidget *parent)
    : TfrmSelectList(list, title, parent)
{
    SetRelatedHint(QStringLiteral("은행거래와 관련된 정보를 보여줍니다."));
    AddEditorCommands(TMasterKind::Bankbook, QStringLiteral("신규 은행계좌 등록"),
                      QStringLiteral("선택된 은행계좌 수정"));
    const auto id = [this] { return CurrentValue(QStringLiteral("pkid")).toInt(); };
    // Account statement for the last month; the balance report below gets only the record key,
    // with no period.
    AddReportCommand(QStringLiteral("계좌입출금명세서"), QStringLiteral("actBankbookTrack"), 80101,
                     [id] { return LastMonth(80101, id()); });
    AddReportCommand(QStringLiteral("계좌 잔고"), QStringLiteral("actBankbookSummary"), 80201, [id] {
        TOpenRequest request;
        request.Code = 80201;
        request.RecordId = id();
        return request;
    });
    // The base constructor refreshed the states before these commands existed, so each member
    // refreshes them again at its end.
    UpdateDataStatus();
}

TfrmSelectBusiPart::TfrmSelectBusiPart(TPickList &list, const QString &title, QWidget *parent)
    : TfrmSelectList(list, title, parent)
{
    AddEditorCommands(TMasterKind::BusiPart, QStringLiteral("신규업체 등록"),
                      QStringLiteral("선택된 업체 수정"));
    const auto id = [this] { return CurrentValue(QStringLiteral("pkid")).toInt(); };
    const auto role = [this] { return CurrentValue(QStringLiteral("partnerroll")).toString(); };
    // A partner without a key opens the ledger with no partner chosen.
    const auto ledger = [id](int code) {
        // A key below 1 gives a request with the code alone.
        if (id() < 1) {
            TOpenRequest request;
            request.Code = code;
            return request;
        }
        return LastMonth(code, id());
    };
    AddReportCommand(
        QStringLiteral("매출처원장"), QStringLiteral("actCustomerLedger"), 20201,
        [ledger] { return ledger(20201); }, [role] { return HasCustomerLedger(role()); });
    AddReportCommand(
        QStringLiteral("매입처원장"), QStringLiteral("actSupplierLedger"), 30201,
        [ledger] { return ledger(30201); }, [role] { return HasSupplierLedger(role()); });
    UpdateDataStatus();
}

TfrmSelectEmployee::TfrmSelectEmployee(TPickList &list, const QString &title, QWidget *parent)
    : TfrmSelectList(list, title, parent)
{
    AddEditorCommands(TMasterKind::Employee, QStringLiteral("부서/사원 등록"),
                      QStringLiteral("선택된 부서/사원 수정"));
    UpdateDataStatus();
}

TfrmSelectItem::TfrmSelectItem(TPickList &list, const QString &title, QWidget *parent)
    : TfrmSelectList(list, title, parent)
{
    // The only member with the third text, which adds the sub-record command.
    AddEditorCommands(TMasterKind::Item, QStringLiteral("신규 품목 등록"), QStringLiteral("선택된 상품 수정"),
                      QStringLiteral("같은 품목의 규격등록"));
    UpdateDataStatus();
}

TfrmSelectCard::TfrmSelectCard(TPickList &list, const QString &title, QWidget *parent)
    : TfrmSelectList(list, title, parent)
{
    AddEditorCommands(TMasterKind::CreditCard, QStringLiteral("신용카드 등록"),
                      QStringLiteral("선택된 신용카드 수정"));
    UpdateDataStatus();
}

TfrmSelectInOutAccount::TfrmSelectInOutAccount(TPickList &list, const QString &title, QWidget *parent)
    : TfrmSelectList(list, title, parent)
{
    SetRelatedHint(QStringLiteral("은행거래와 관련된 정보를 보여줍니다."));
    AddEditorCommands(TMasterKind::InOutAccount, QStringLiteral("신규 입출금 항목 등록"),
                      QStringLiteral("선택된 입출금 항목 수정"));
    UpdateDataStatus();
}
