/*
 * Lets the user pick a phrase of one quote condition and keep that condition's list of phrases.
 * SelectQuoteRef reads the matches and either takes a single match at once or opens
 * TfrmSelectQuoteRef. The dialog's menu runs AddQuoteRef, EditQuoteRef and DeleteQuoteRef, then
 * rereads the list. The dialog holds the rows of its last search in m_rows, mirrored row for row
 * in the grid model, so a grid row number indexes m_rows directly. Each database error is caught
 * here and told to the user; callers only see false.
 */
#include "vouchers/windows/QuoteRefDialogs.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "masters/windows/ClickLabel.h"
#include "masters/windows/SelectList.h"
#include "services/Common.h"
#include "windows/FormRoutines.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Shared by the register and change paths; a failed deletion has its own wording and caption.
void ShowWriteError(const QString &caption, const EDatabaseError &e)
{
    TDialogs::MessageBox(QStringLiteral("자료를 저장하는 중 오류가 발생하였습니다.\n\n%1").arg(e.Message()),
                         caption, TDialogs::Critical);
}

// The phrase editor: a caption, a header over one line of text, "확인" and "취소". Answered by the
// scripted responder in tests.
bool RunPhraseEditor(const QString &caption, const QString &header, QString &text)
{
    // Parented to the active window so it stays over the pick dialog it is opened from.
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
    // Sized once to its contents and then fixed, so the user cannot resize it.
    dialog.adjustSize();
    dialog.setFixedSize(dialog.size());
    // The request carries the caption, header and starting text for a scripted answer. The lambda
    // gives RunInput what is typed into the edit when the dialog itself runs.
    TDialogRequest request;
    request.kind = TDialogRequest::Input;
    request.caption = caption;
    request.text = header;
    request.value = text;
    const TDialogAnswer answer = TDialogs::RunInput(request, dialog, [edit] { return edit->text(); });
    // Only Ok counts. On cancel, text is left as it came in, so the caller's value is kept.
    if (answer.button != TDialogs::Ok)
        return false;
    // An empty answer is not refused here; it goes on to the insert or update as it is.
    text = answer.value;
    return true;
}

} // namespace

TfrmSelectQuoteRef::TfrmSelectQuoteRef(const QString &title, const QString &editTitle, const QString &refCode,
                                       const QString &search, QWidget *parent)
    : TfrmPickDialog(parent)
    , m_editTitle(editTitle)
    , m_refCode(refCode)
    , m_search(search)
{
    // The dialog opens with an empty list; the caller fills it with Search before exec.
    setObjectName(QStringLiteral("frmSelectQuoteRef"));
    setWindowTitle(QStringLiteral("항목 찾기"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // An empty title falls back to the generic prompt. The single column shows the phrase text.
    BuildFrame(title.isEmpty() ? QStringLiteral("항목을 선택하세요.") : title, search,
               {{QStringLiteral("항목"), 250}}, QStringLiteral("관련항목"), QStringLiteral("lblShowAll"));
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

    setFixedSize(360, 360);
    eFind->setFocus();
}

// A failed read shows its message and leaves an empty list with Select disabled. The text is still
// kept, so Reopen repeats the same search.
void TfrmSelectQuoteRef::Search(const QString &text)
{
    m_search = text;
    try {
        m_rows = ReadQuoteRefs(m_refCode, text);
    } catch (const EDatabaseError &e) {
        m_rows.clear();
        ShowPickReadError(e.Message(), windowTitle());
    }
    // FillGrid with no argument puts the cursor on the first row.
    FillGrid();
}

// Rereads the last search after a menu action and restores the same row number, not the same
// phrase. Example: after deleting row 1 of 5 the cursor lands on what was row 2. Deleting row 4 of
// 5 leaves 4 rows, so 4 is out of range and the first row set by FillGrid stays.
void TfrmSelectQuoteRef::Reopen()
{
    const int current = Current();
    Search(m_search);
    if (current >= 0 && current < int(m_rows.size()))
        DataView->setCurrentIndex(m_model->index(current, 0));
}

int TfrmSelectQuoteRef::Current() const
{
    // -1 happens only with no rows.
    if (m_rows.empty())
        return -1;
    const QModelIndex index = DataView->currentIndex();
    // With rows but no valid index, the first row counts as current, so Select and the menu work
    // right after a fill.
    return index.isValid() ? index.row() : 0;
}

// Empties the model and refills it from m_rows in the same order. current is clamped to the last
// row: 7 with 3 rows selects row 2.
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
    // Select, change and delete need a row; register stays enabled on an empty list.
    const bool rows = !m_rows.empty();
    btnSelect->setEnabled(rows);
    actEdit->setEnabled(rows);
    actDelete->setEnabled(rows);
}

void TfrmSelectQuoteRef::btnSelectClick()
{
    // Guards the empty list, telling the user that nothing is chosen instead of indexing m_rows.
    const int current = Current();
    if (current < 0) {
        ShowNothingSelected();
        return;
    }
    // The text is taken before accept, so Picked() has it when exec returns.
    m_picked = m_rows.at(size_t(current)).RefText;
    accept();
}

void TfrmSelectQuoteRef::actFindExecute()
{
    Search(eFind->text());
    // Focus moves to the list only when there is something in it to pick.
    if (!m_rows.empty())
        DataView->setFocus();
}

void TfrmSelectQuoteRef::lblRelatedClick()
{
    // States are refreshed before the popup, so the menu matches the rows now shown.
    UpdateStatus();
    PopupBelow(lblRelated, mnuRelated);
}

void TfrmSelectQuoteRef::actAddExecute()
{
    // The list is reread whether or not the editor wrote, since AddQuoteRef's result is ignored
    // here.
    AddQuoteRef(m_editTitle, m_refCode);
    Reopen();
}

void TfrmSelectQuoteRef::actEditExecute()
{
    const int current = Current();
    if (current < 0)
        return;
    // The row is copied, so its text and id stay fixed while the phrase editor runs.
    const TQuoteRef ref = m_rows.at(size_t(current));
    EditQuoteRef(m_editTitle, ref.RefText, ref.RefId);
    Reopen();
}

void TfrmSelectQuoteRef::actDeleteExecute()
{
    const int current = Current();
    if (current < 0)
        return;
    // DeleteQuoteRef asks first. A declined question still rereads, which only reselects the same
    // row.
    DeleteQuoteRef(m_rows.at(size_t(current)).RefId);
    Reopen();
}

bool TfrmSelectQuoteRef::DataViewKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // Either Enter key with Alt skips the pick dialog's own key handling; other keys go to the
    // base.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && (modifiers & Qt::AltModifier))
        return false;
    return TfrmPickDialog::DataViewKeyDown(key, modifiers);
}

// Without force, the phrases are read once here only to look for a single match; with none or
// several, the dialog reads them again through Search. A search that matches exactly one phrase
// returns it with no window.
bool SelectQuoteRef(const QString &title, const QString &refCode, const QString &search, bool force,
                    QString &text)
{
    const QString editTitle = title + QStringLiteral(" 선택");
    if (!force) {
        std::vector<TQuoteRef> rows;
        try {
            rows = ReadQuoteRefs(refCode, search);
        } catch (const EDatabaseError &e) {
            // A read failure here ends the pick without opening the dialog.
            ShowPickReadError(e.Message(), title);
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

// Starts from empty text; refCode decides which condition the new phrase joins.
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

// Starts from the phrase's current text; refId names the row that is changed.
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
    // Nothing is written unless the delete question is confirmed.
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
