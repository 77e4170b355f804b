/*
 * Edits in/out account items on the record editor frame: a group name with its own drop-down list,
 * an item name, and three combo boxes whose positions are the stored numbers for type, method and
 * related kind. Rows IsSystemInOutAccount marks are refused by the entry procedures and by
 * WriteRecord on a stored row, and LoadFields shows them locked through SetLocked. The group list
 * is filled in BuildLists and shown below the field by btnFindGroupNameClick. It is picked by
 * click or Enter, and each successful save adds its group name. Free functions open, edit or
 * delete a row over a given set or over one opened for an id.
 */
#include "masters/windows/InOutAccountEditor.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "masters/services/InOutAccounts.h"
#include "masters/services/RecordSet.h"
#include "services/Common.h"
#include "services/Companion.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

namespace {

const QString Table = QStringLiteral("inoutaccount");
const QString NoEditText = QStringLiteral("수정할 수 없는 시스템 항목입니다.");
const QString NoDeleteText = QStringLiteral("삭제할 수 없는 시스템 항목입니다.");

bool IsEnter(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// The refusal box has no title and no icon.
void Refuse(const QString &text)
{
    TDialogs::MessageBox(text, QString(), TDialogs::NoIcon);
}

QComboBox *MakeList(QWidget *parent, const QString &name, const QStringList &items)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->addItems(items);
    combo->setFixedWidth(120);
    return combo;
}

// The stored number as a position of the list; what cannot be read takes the first entry.
int ListPosition(const QVariant &value, int count)
{
    bool ok = false;
    const int position = value.toInt(&ok);
    return ok && position >= 0 && position < count ? position : 0;
}

} // namespace

// A combo box's index is the number that is stored, so the order of these lists is their stored
// meaning. LoadFields checks the positions against their sizes: 2, 7 and 5.
const QStringList TfrmInOutAccountEditor::InoutTypeNames = {QStringLiteral("입금"), QStringLiteral("출금")};
const QStringList TfrmInOutAccountEditor::AcctNames = {
    QStringLiteral("처리 안함"), QStringLiteral("채권 증가"), QStringLiteral("채권 감소"),
    QStringLiteral("채무 증가"), QStringLiteral("채무 감소"), QStringLiteral("비용 발생"),
    QStringLiteral("수익 발생")};
const QStringList TfrmInOutAccountEditor::RefTypeNames = {QStringLiteral("없음"), QStringLiteral("거래처"),
                                                          QStringLiteral("사원"), QStringLiteral("신용카드"),
                                                          QStringLiteral("어음")};

TfrmInOutAccountEditor::TfrmInOutAccountEditor(TRecordSet &records, QWidget *parent)
    : TfrmRecordEditor(records, TMasterKind::InOutAccount, parent)
{
    setWindowTitle(QStringLiteral("입출금항목 등록정보"));
    HelpShortcut(this, 5006);

    eGroupName = new QLineEdit(GeneralPage());
    eGroupName->setObjectName(QStringLiteral("eGroupName"));
    eGroupName->setFixedWidth(180);
    btnFindGroupName = new QToolButton(GeneralPage());
    btnFindGroupName->setObjectName(QStringLiteral("btnFindGroupName"));
    btnFindGroupName->setArrowType(Qt::DownArrow);
    // The arrow button takes no focus, so Tab goes from the group field straight to the next
    // field; F12 reaches the list from the keyboard.
    btnFindGroupName->setFocusPolicy(Qt::NoFocus);
    btnFindGroupName->setFixedHeight(eGroupName->sizeHint().height());
    connect(btnFindGroupName, &QToolButton::clicked, this, &TfrmInOutAccountEditor::btnFindGroupNameClick);
    auto *groupRow = new QWidget(GeneralPage());
    auto *groupLayout = new QHBoxLayout(groupRow);
    groupLayout->setContentsMargins(0, 0, 0, 0);
    groupLayout->setSpacing(1);
    groupLayout->addWidget(eGroupName);
    groupLayout->addWidget(btnFindGroupName);
    // The stretch keeps the field and its button packed left.
    groupLayout->addStretch(1);
    AddGeneralRow(QStringLiteral("그룹명"), groupRow);

    eName = new QLineEdit(GeneralPage());
    eName->setObjectName(QStringLiteral("eName"));
    eName->setMinimumWidth(240);
    AddGeneralRow(QStringLiteral("항목명"), eName);

    cbInoutType = MakeList(GeneralPage(), QStringLiteral("cbInoutType"), InoutTypeNames);
    AddGeneralRow(QStringLiteral("입출금구분"), cbInoutType);
    cbAcct = MakeList(GeneralPage(), QStringLiteral("cbAcct"), AcctNames);
    AddGeneralRow(QStringLiteral("처리방법"), cbAcct);
    cbRefType = MakeList(GeneralPage(), QStringLiteral("cbRefType"), RefTypeNames);
    AddGeneralRow(QStringLiteral("관련항목"), cbRefType);

    // The notice stays hidden until SetLocked(true); it sits in column 1 of the row below the last
    // field.
    lblSystemRow = new QLabel(NoEditText, GeneralPage());
    lblSystemRow->setObjectName(QStringLiteral("lblSystemRow"));
    lblSystemRow->setVisible(false);
    GeneralGrid()->addWidget(lblSystemRow, GeneralGrid()->rowCount(), 1);
    GeneralGrid()->setRowStretch(GeneralGrid()->rowCount(), 1);

    // The list is a hidden child of the general page, sized and placed just before it opens.
    lstGroupNames = new QListWidget(GeneralPage());
    lstGroupNames->setObjectName(QStringLiteral("lstGroupNames"));
    lstGroupNames->hide();
    MakeDropDownList(lstGroupNames, this);
    // Enter and Esc inside the list reach this window's eventFilter.
    lstGroupNames->installEventFilter(this);
    connect(lstGroupNames, &QListWidget::itemClicked, this, &TfrmInOutAccountEditor::GroupNamePick);

    SetFields({eGroupName, eName, cbInoutType, cbAcct, cbRefType});
}

QString TfrmInOutAccountEditor::NewRecordHeader() const
{
    return QStringLiteral("새 입출금항목");
}

QString TfrmInOutAccountEditor::RecordHeader() const
{
    return Records().Text(QStringLiteral("Name"));
}

QString TfrmInOutAccountEditor::QuestionCaption() const
{
    return QStringLiteral("입출금항목정보");
}

// Locking makes the code, group and name read-only, disables the combo boxes and the arrow button,
// and shows the notice. Locking also closes an open group list.
void TfrmInOutAccountEditor::SetLocked(bool locked)
{
    for (QLineEdit *edit : {eAlias, eGroupName, eName})
        edit->setReadOnly(locked);
    for (QComboBox *combo : {cbInoutType, cbAcct, cbRefType})
        combo->setEnabled(!locked);
    btnFindGroupName->setEnabled(!locked);
    lblSystemRow->setVisible(locked);
    if (locked)
        lstGroupNames->hide();
}

void TfrmInOutAccountEditor::ClearFields()
{
    // Unlocking first means a new record is editable even right after a system row was shown
    // locked.
    SetLocked(false);
    eGroupName->clear();
    eName->clear();
    cbInoutType->setCurrentIndex(1); // 출금
    cbAcct->setCurrentIndex(5);      // 비용 발생
    cbRefType->setCurrentIndex(0);   // 없음
}

void TfrmInOutAccountEditor::LoadFields()
{
    eGroupName->setText(Records().Text(QStringLiteral("GroupName")));
    eName->setText(Records().Text(QStringLiteral("Name")));
    // A stored number that is out of range shows the first entry, and a later save writes that
    // position.
    cbInoutType->setCurrentIndex(ListPosition(Records().Value(QStringLiteral("InoutType")), 2));
    cbAcct->setCurrentIndex(ListPosition(Records().Value(QStringLiteral("Acct")), 7));
    cbRefType->setCurrentIndex(ListPosition(Records().Value(QStringLiteral("RefType")), 5));
    // Reached by the navigation labels the entry procedures' refusal does not apply; the row is shown
    // locked instead.
    SetLocked(IsSystemInOutAccount(Records()));
}

qint64 TfrmInOutAccountEditor::WriteRecord(bool append)
{
    // A stored system row is refused here too, reached by navigating; an append is never checked.
    // 0 reports that nothing was saved.
    if (!append && IsSystemInOutAccount(Records())) {
        Refuse(NoEditText);
        return 0;
    }
    const qint64 key =
        SaveInOutAccount(Records(), append,
                         {eAlias->text(), eGroupName->text(), eName->text(), cbInoutType->currentIndex(),
                          cbAcct->currentIndex(), cbRefType->currentIndex()});
    // Only after a successful save is the group name added, so the next drop-down offers it
    // without reading the table again.
    if (key != 0)
        AddInOutGroupName(m_groupNames, eGroupName->text());
    return key;
}

void TfrmInOutAccountEditor::BuildLists()
{
    m_groupNames = InOutGroupNames(Records());
}

void TfrmInOutAccountEditor::HideDropDowns()
{
    lstGroupNames->hide();
}

void TfrmInOutAccountEditor::FieldEntered(QWidget *field)
{
    if (field != eGroupName)
        lstGroupNames->hide();
}

void TfrmInOutAccountEditor::btnFindGroupNameClick()
{
    // A locked row opens no list.
    if (eGroupName->isReadOnly() || !CheckCodeIfNeeded())
        return;
    eGroupName->setFocus();
    if (lstGroupNames->isHidden()) {
        lstGroupNames->clear();
        lstGroupNames->addItems(m_groupNames);
        const int names = int(m_groupNames.size());
        // The list takes the field's width. Fewer than 6 names gives names × 13 + 7 pixels, for
        // example 3 names give 46; from 6 on it stays 72.
        lstGroupNames->setFixedSize(eGroupName->width(), names < 6 ? names * 13 + 7 : 72);
        // The field's lower-left corner, one pixel down, is mapped into the page's coordinates
        // because the list is the page's child.
        lstGroupNames->move(eGroupName->mapTo(GeneralPage(), QPoint(0, eGroupName->height() + 1)));
        lstGroupNames->raise();
    }
    // Opens the list when hidden and closes it when shown.
    lstGroupNames->setVisible(lstGroupNames->isHidden());
}

void TfrmInOutAccountEditor::GroupNamePick()
{
    // With no selection, the field keeps its text, but the list still closes.
    const QList<QListWidgetItem *> selected = lstGroupNames->selectedItems();
    if (!selected.isEmpty())
        eGroupName->setText(selected.first()->text());
    lstGroupNames->hide();
    eGroupName->setFocus();
}

bool TfrmInOutAccountEditor::FieldKeyPress(QWidget *field, QKeyEvent *event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    // The lists of a locked row take no focus: past the item name there is nothing but "취소".
    if (field == eName && eName->isReadOnly() && (IsEnter(event) || event->key() == Qt::Key_Down)) {
        btnCancel->setFocus();
        return true;
    }
    // Keys in fields other than the group name are left to the frame.
    if (field != eGroupName)
        return false;
    switch (event->key()) {
    // Down and Esc act only on an open list; otherwise they go to the frame.
    case Qt::Key_Down:
        if (lstGroupNames->isHidden())
            return false;
        EnterDropDownList(lstGroupNames);
        return true;
    case Qt::Key_Escape:
        if (lstGroupNames->isHidden())
            return false;
        lstGroupNames->hide();
        return true;
    case Qt::Key_F12:
        // F12 goes through the same checks as the arrow button.
        btnFindGroupNameClick();
        return true;
    default:
        return false;
    }
}

bool TfrmInOutAccountEditor::eventFilter(QObject *watched, QEvent *event)
{
    // Inside the open list, Enter takes the selected name and Esc closes the list and returns to
    // the field.
    if (watched == lstGroupNames && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (IsEnter(key)) {
            GroupNamePick();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            lstGroupNames->hide();
            eGroupName->setFocus();
            return true;
        }
    }
    return TfrmRecordEditor::eventFilter(watched, event);
}

// --- entry procedures ---

int NewInOutAccount(TRecordSet &records)
{
    TfrmInOutAccountEditor editor(records, QApplication::activeWindow());
    return editor.ExecNew();
}

int EditInOutAccount(TRecordSet &records)
{
    if (records.RecNo() == 0)
        return QDialog::Rejected;
    // A system row is refused before any window is built.
    if (IsSystemInOutAccount(records)) {
        Refuse(NoEditText);
        return QDialog::Rejected;
    }
    TfrmInOutAccountEditor editor(records, QApplication::activeWindow());
    return editor.ExecEdit();
}

bool DeleteInOutAccount(TRecordSet &records)
{
    if (records.RecNo() == 0)
        return false;
    // A system row is refused before the confirmation is asked.
    if (IsSystemInOutAccount(records)) {
        Refuse(NoDeleteText);
        return false;
    }
    if (!ConfirmDelete())
        return false;
    try {
        return DeleteInOutAccountRecord(records);
    } catch (const EDatabaseError &e) {
        ShowRecordError(e.Message());
        return false;
    }
}

int NewInOutAccountStandalone()
{
    // Opens its own record set over the table; 0 when it cannot be opened.
    TRecordSet records(Table);
    if (!OpenRecordSet(records))
        return 0;
    TfrmInOutAccountEditor editor(records, QApplication::activeWindow());
    editor.ExecNew();
    // The editor's result is ignored; the last saved key, narrowed to int, is returned.
    return int(editor.LastSavedKey());
}

bool EditInOutAccountById(int id)
{
    TRecordSet records(Table);
    if (!OpenRecordSet(records) || !records.LocateKey(id))
        return false;
    // Goes through the same refusal of system rows. True means only that the row was found,
    // whatever the editor's result.
    EditInOutAccount(records);
    return true;
}

bool DeleteInOutAccountById(int id)
{
    TRecordSet records(Table);
    if (!OpenRecordSet(records) || !records.LocateKey(id))
        return false;
    // The deletion goes through the same refusal, confirmation and error handling as from the
    // list.
    return DeleteInOutAccount(records);
}
