#include "vouchers/windows/QuoteRefDialogs.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "masters/windows/ClickLabel.h"
#include "services/Common.h"
#include "windows/FormRoutines.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString NothingSelected =
    QStringLiteral("선택된 항목이 없습니다.\n\n찾는 항목이 목록에 없다면, '관련항목'에서 "
                   "신규 항목을\n등록할 수 있습니다.");

void ShowWriteError(const QString &caption, const EDatabaseError &e)
{
    TDialogs::MessageBox(QStringLiteral("자료를 저장하는 중 오류가 발생하였습니다.\n\n%1").arg(e.Message()),
                         caption, TDialogs::Critical);
}

// The phrase editor: a caption, a header over one line of text, "확인" and "취소". Answered by the
// scripted responder in tests.
bool RunPhraseEditor(const QString &caption, const QString &header, QString &text)
{
    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("frmQuoteRefEditor"));
    dialog.setWindowTitle(caption);
    dialog.setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    dialog.setFont(MakeFont(QStringLiteral("굴림"), 9));
    auto *layout = new QVBoxLayout(&dialog);
    auto *label = new QLabel(header, &dialog);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    auto *edit = new QLineEdit(text, &dialog);
    edit->setObjectName(QStringLiteral("eRefText"));
    edit->setMinimumWidth(320);
    edit->setMaxLength(255);
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addWidget(TDialogs::MakeOkCancelButtons(&dialog));
    dialog.adjustSize();
    dialog.setFixedSize(dialog.size());
    TDialogRequest request;
    request.kind = TDialogRequest::Input;
    request.caption = caption;
    request.text = header;
    request.value = text;
    const TDialogAnswer answer = TDialogs::RunInput(request, dialog, [edit] { return edit->text(); });
    if (answer.button != TDialogs::Ok)
        return false;
    text = answer.value;
    return true;
}

} // namespace

TfrmSelectQuoteRef::TfrmSelectQuoteRef(const QString &title, const QString &editTitle, const QString &refCode,
                                       const QString &search, QWidget *parent)
    : QDialog(parent)
    , m_editTitle(editTitle)
    , m_refCode(refCode)
    , m_search(search)
{
    setObjectName(QStringLiteral("frmSelectQuoteRef"));
    setWindowTitle(QStringLiteral("항목 찾기"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFont(MakeFont(QStringLiteral("굴림"), 9));

    lblPrompt = new QLabel(title.isEmpty() ? QStringLiteral("항목을 선택하세요.") : title, this);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    auto *findLabel = new QLabel(QStringLiteral("검색:"), this);
    eFind = new QLineEdit(search, this);
    eFind->setObjectName(QStringLiteral("eFind"));
    eFind->installEventFilter(this);
    findLabel->setBuddy(eFind);
    btnFind = new QToolButton(this);
    btnFind->setObjectName(QStringLiteral("btnFind"));
    btnFind->setText(QStringLiteral("찾기"));
    btnFind->setFocusPolicy(Qt::NoFocus);
    connect(btnFind, &QToolButton::clicked, this, &TfrmSelectQuoteRef::actFindExecute);
    lblShowAll = new TClickLabel(QStringLiteral("<u>전체보기</u>"), this);
    lblShowAll->setObjectName(QStringLiteral("lblShowAll"));
    connect(lblShowAll, &TClickLabel::clicked, this, &TfrmSelectQuoteRef::lblShowAllClick);
    auto *f3 = new QShortcut(QKeySequence(Qt::Key_F3), this);
    connect(f3, &QShortcut::activated, this, &TfrmSelectQuoteRef::actFindExecute);

    m_model = new QStandardItemModel(this);
    m_model->setHorizontalHeaderLabels({QStringLiteral("항목")});
    DataView = new QTableView(this);
    DataView->setObjectName(QStringLiteral("DataView"));
    DataView->setModel(m_model);
    DataView->setSelectionBehavior(QAbstractItemView::SelectRows);
    DataView->setSelectionMode(QAbstractItemView::SingleSelection);
    DataView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DataView->setTabKeyNavigation(false);
    DataView->verticalHeader()->hide();
    DataView->verticalHeader()->setDefaultSectionSize(20);
    DataView->horizontalHeader()->setStretchLastSection(true);
    DataView->horizontalHeader()->setHighlightSections(false);
    DataView->setColumnWidth(0, 250);
    DataView->installEventFilter(this);
    connect(DataView, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            btnSelectClick();
    });

    lblRelated = new TClickLabel(QStringLiteral("<u>관련항목</u>"), this);
    lblRelated->setObjectName(QStringLiteral("lblRelated"));
    connect(lblRelated, &TClickLabel::clicked, this, &TfrmSelectQuoteRef::lblRelatedClick);
    mnuRelated = new QMenu(this);
    mnuRelated->setObjectName(QStringLiteral("mnuRelated"));
    actAdd = mnuRelated->addAction(QStringLiteral("항목 등록"));
    actAdd->setObjectName(QStringLiteral("actAdd"));
    actEdit = mnuRelated->addAction(QStringLiteral("항목 수정"));
    actEdit->setObjectName(QStringLiteral("actEdit"));
    actDelete = mnuRelated->addAction(QStringLiteral("항목 삭제"));
    actDelete->setObjectName(QStringLiteral("actDelete"));
    connect(actAdd, &QAction::triggered, this, &TfrmSelectQuoteRef::actAddExecute);
    connect(actEdit, &QAction::triggered, this, &TfrmSelectQuoteRef::actEditExecute);
    connect(actDelete, &QAction::triggered, this, &TfrmSelectQuoteRef::actDeleteExecute);

    btnSelect = new QPushButton(QStringLiteral("선택"), this);
    btnSelect->setObjectName(QStringLiteral("btnSelect"));
    btnSelect->setAutoDefault(false);
    connect(btnSelect, &QPushButton::clicked, this, &TfrmSelectQuoteRef::btnSelectClick);
    btnCancel = new QPushButton(QStringLiteral("취소"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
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
    setFixedSize(360, 360);
    eFind->setFocus();
}

void TfrmSelectQuoteRef::ShowReadError(const QString &message)
{
    TDialogs::MessageBox(QStringLiteral("데이터를 읽는 중 오류가 발생하였습니다.\n\n%1").arg(message),
                         windowTitle(), TDialogs::Critical);
}

void TfrmSelectQuoteRef::Search(const QString &text)
{
    m_search = text;
    try {
        m_rows = ReadQuoteRefs(m_refCode, text);
    } catch (const EDatabaseError &e) {
        m_rows.clear();
        ShowReadError(e.Message());
    }
    FillGrid();
}

void TfrmSelectQuoteRef::Reopen()
{
    const int current = Current();
    Search(m_search);
    if (current >= 0 && current < int(m_rows.size()))
        DataView->setCurrentIndex(m_model->index(current, 0));
}

int TfrmSelectQuoteRef::Current() const
{
    if (m_rows.empty())
        return -1;
    const QModelIndex index = DataView->currentIndex();
    return index.isValid() ? index.row() : 0;
}

void TfrmSelectQuoteRef::FillGrid(int current)
{
    m_model->removeRows(0, m_model->rowCount());
    for (const TQuoteRef &ref : m_rows)
        m_model->appendRow(new QStandardItem(ref.RefText));
    if (!m_rows.empty())
        DataView->setCurrentIndex(m_model->index(std::min(current, int(m_rows.size()) - 1), 0));
    UpdateStatus();
}

void TfrmSelectQuoteRef::UpdateStatus()
{
    const bool rows = !m_rows.empty();
    btnSelect->setEnabled(rows);
    actEdit->setEnabled(rows);
    actDelete->setEnabled(rows);
}

void TfrmSelectQuoteRef::btnSelectClick()
{
    const int current = Current();
    if (current < 0) {
        TDialogs::MessageBox(NothingSelected, QString(), TDialogs::NoIcon, TDialogs::Ok);
        return;
    }
    m_picked = m_rows.at(size_t(current)).RefText;
    accept();
}

void TfrmSelectQuoteRef::actFindExecute()
{
    Search(eFind->text());
    if (!m_rows.empty())
        DataView->setFocus();
}

void TfrmSelectQuoteRef::lblShowAllClick()
{
    eFind->clear();
    actFindExecute();
}

void TfrmSelectQuoteRef::lblRelatedClick()
{
    UpdateStatus();
    PopupBelow(lblRelated, mnuRelated);
}

void TfrmSelectQuoteRef::actAddExecute()
{
    AddQuoteRef(m_editTitle, m_refCode);
    Reopen();
}

void TfrmSelectQuoteRef::actEditExecute()
{
    const int current = Current();
    if (current < 0)
        return;
    const TQuoteRef ref = m_rows.at(size_t(current));
    EditQuoteRef(m_editTitle, ref.RefText, ref.RefId);
    Reopen();
}

void TfrmSelectQuoteRef::actDeleteExecute()
{
    const int current = Current();
    if (current < 0)
        return;
    DeleteQuoteRef(m_rows.at(size_t(current)).RefId);
    Reopen();
}

bool TfrmSelectQuoteRef::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (key->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    if (watched == eFind && enter) {
        actFindExecute();
        return true;
    }
    if (watched == DataView && enter && !(key->modifiers() & Qt::AltModifier)) {
        btnSelectClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool SelectQuoteRef(const QString &title, const QString &refCode, const QString &search, bool force,
                    QString &text)
{
    const QString editTitle = title + QStringLiteral(" 선택");
    if (!force) {
        std::vector<TQuoteRef> rows;
        try {
            rows = ReadQuoteRefs(refCode, search);
        } catch (const EDatabaseError &e) {
            TDialogs::MessageBox(
                QStringLiteral("데이터를 읽는 중 오류가 발생하였습니다.\n\n%1").arg(e.Message()), title,
                TDialogs::Critical);
            return false;
        }
        if (rows.size() == 1) {
            text = rows.front().RefText;
            return true;
        }
    }
    TfrmSelectQuoteRef dialog(title, editTitle, refCode, search, QApplication::activeWindow());
    dialog.Search(search);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    text = dialog.Picked();
    return true;
}

bool AddQuoteRef(const QString &title, const QString &refCode)
{
    QString text;
    if (!RunPhraseEditor(title, title + QStringLiteral(" 편집"), text))
        return false;
    try {
        InsertQuoteRef(refCode, text);
    } catch (const EDatabaseError &e) {
        ShowWriteError(title, e);
        return false;
    }
    return true;
}

bool EditQuoteRef(const QString &title, const QString &refText, int refId)
{
    QString text = refText;
    if (!RunPhraseEditor(title, title + QStringLiteral(" 편집"), text))
        return false;
    try {
        UpdateQuoteRef(refId, text);
    } catch (const EDatabaseError &e) {
        ShowWriteError(title, e);
        return false;
    }
    return true;
}

bool DeleteQuoteRef(int refId)
{
    if (!ConfirmDelete())
        return false;
    try {
        DeleteQuoteRefRow(refId);
    } catch (const EDatabaseError &e) {
        TDialogs::MessageBox(
            QStringLiteral("자료를 삭제하는 중 오류가 발생하였습니다.\n\n%1").arg(e.Message()),
            QStringLiteral("삭제 확인"), TDialogs::Critical);
        return false;
    }
    return true;
}
