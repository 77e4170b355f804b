/*
 * Lists the company shortcuts for renaming and deleting. Row i of EditListBox1 stands for
 * CompanyList[i] in every handler, so rows are added in CompanyList order and removed at the same
 * index. Selecting a row shows its name and data folder in Memo1. A rename starts from Button1,
 * which records the row and opens its editor; the itemChanged that ends the edit hands the new
 * text to RenameCompanyShortcut, and a refusal is shown and the old name put back. Button2 asks
 * first, then calls DeleteCompanyShortcut and drops the row.
 */
#include "windows/CompanyFavoriteManager.h"

#include "base/Dialogs.h"
#include "base/Preference.h"
#include "services/Common.h"
#include "services/CompanyShortcuts.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString Caption = QStringLiteral("사업장 바로가기 구성");

} // namespace

TfrmCompanyFavoriteManager::TfrmCompanyFavoriteManager(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmCompanyFavoriteManager"));
    setWindowTitle(Caption);
    setFont(MakeFont(QStringLiteral("굴림"), 9));

    EditListBox1 = new QListWidget(this);
    EditListBox1->setObjectName(QStringLiteral("EditListBox1"));
    // Editing starts only from "이름바꾸기".
    EditListBox1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFixedHeight(80);

    Button1 = new QPushButton(QStringLiteral("이름바꾸기(&R)"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("삭제(&D)"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button3 = new QPushButton(QStringLiteral("닫기"), this);
    Button3->setObjectName(QStringLiteral("Button3"));

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addStretch();
    buttons->addWidget(new QLabel(QStringLiteral("항목 이름을 바꾸거나 삭제하려면\n"
                                                 "항목을 선택하고 [이름바꾸기] 또는\n"
                                                 "[삭제]를 클릭하십시오."),
                                  this));
    buttons->addStretch();
    buttons->addWidget(Button3);
    auto *left = new QVBoxLayout;
    left->addWidget(EditListBox1, 1);
    left->addWidget(Memo1);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
    resize(460, 300);

    for (const TCompanyListItem &item : std::as_const(CompanyList)) {
        auto *line = new QListWidgetItem(item.Name, EditListBox1);
        // Editable is still needed: editItem opens no editor on a row without this flag.
        line->setFlags(line->flags() | Qt::ItemIsEditable);
    }
    connect(EditListBox1, &QListWidget::currentRowChanged, this,
            &TfrmCompanyFavoriteManager::SelectionChanged);
    connect(EditListBox1, &QListWidget::itemChanged, this, &TfrmCompanyFavoriteManager::EditEnded);
    connect(Button1, &QPushButton::clicked, this, &TfrmCompanyFavoriteManager::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TfrmCompanyFavoriteManager::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &QDialog::accept);
    // SelectionChanged is already connected, so selecting the first row fills Memo1 at once.
    if (EditListBox1->count() > 0)
        EditListBox1->setCurrentRow(0);
}

void TfrmCompanyFavoriteManager::keyPressEvent(QKeyEvent *event)
{
    // Without title-bar buttons the dialog closes with "닫기"; Esc does the same.
    if (event->key() == Qt::Key_Escape) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmCompanyFavoriteManager::SelectionChanged()
{
    const int i = EditListBox1->currentRow();
    // Also covers -1, which the list reports once its last row is deleted.
    if (i < 0 || i >= CompanyList.size()) {
        Memo1->clear();
        return;
    }
    Memo1->setPlainText(QStringLiteral("사업장이름:\n%1\n\n데이터원본 위치:\n%2")
                            .arg(CompanyList[i].Name, CompanyList[i].Path));
}

void TfrmCompanyFavoriteManager::Button1Click()
{
    QListWidgetItem *item = EditListBox1->currentItem();
    if (!item)
        return;
    // Only the itemChanged of this row is taken as the rename; any other change to an item is
    // ignored.
    m_editedIndex = EditListBox1->row(item);
    EditListBox1->editItem(item);
}

void TfrmCompanyFavoriteManager::EditEnded(QListWidgetItem *item)
{
    // Putting the old name back raises itemChanged again; m_restoring keeps that from being taken
    // as a second rename.
    if (m_restoring || !item)
        return;
    const int index = EditListBox1->row(item);
    if (index != m_editedIndex || index < 0 || index >= CompanyList.size())
        return;
    // Cleared before renaming, so a further itemChanged of the same row is not renamed again.
    m_editedIndex = -1;
    // An empty result means the rename was accepted; any other text is the reason it was refused.
    const QString refusal = RenameCompanyShortcut(index, item->text());
    if (!refusal.isEmpty()) {
        TDialogs::MessageBox(refusal, Caption, TDialogs::Warning);
        m_restoring = true;
        // Puts back the name CompanyList holds for this row.
        item->setText(CompanyList[index].Name);
        m_restoring = false;
    }
    // Memo1 shows the name as CompanyList now holds it.
    SelectionChanged();
}

void TfrmCompanyFavoriteManager::Button2Click()
{
    const int index = EditListBox1->currentRow();
    if (index < 0 || index >= CompanyList.size())
        return;
    const QString question = CompanyList[index].Name + QStringLiteral(" 바로가기를 삭제합니다.\n") +
                             QStringLiteral("바로가기를 삭제하여도 사업장 데이터는 삭제되지 않습니다.\n\n") +
                             QStringLiteral("정말 삭제하시겠습니까?");
    if (TDialogs::MessageBox(question, QStringLiteral("삭제 확인"), TDialogs::Warning,
                             TDialogs::Yes | TDialogs::No, TDialogs::No) != TDialogs::Yes)
        return;
    DeleteCompanyShortcut(index);
    // takeItem hands the row back to the caller, who must free it.
    delete EditListBox1->takeItem(index);
    // Shows the row now current, or clears Memo1 when none is left.
    SelectionChanged();
}

void ShowCompanyFavoriteManager()
{
    // The shortcut list is read only once; later opens reuse CompanyList.
    if (!CompanyListLoaded)
        LoadCompanyList();
    // On the stack over the active window; exec blocks until the dialog closes, and it is freed on
    // return.
    TfrmCompanyFavoriteManager dialog(QApplication::activeWindow());
    dialog.exec();
}
