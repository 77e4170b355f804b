/*
 * Edits one bank account of the bankbook table inside the record editor frame, filling in its
 * hooks for headers, clearing, loading and writing the bank name, account number and URL fields.
 * The bank name field has a drop-down of bank names. BuildLists copies the names into m_bankNames,
 * and the arrow button or F12 fills, places and toggles the list from that copy. Keys reach the
 * drop-down through FieldKeyPress while the field has focus and through eventFilter while the list
 * has focus. The entry procedures at the end run the editor modally, either on a record set handed
 * in or on one opened here over the whole table.
 */
#include "masters/windows/BankbookEditor.h"

#include "data/Dbacc.h"
#include "masters/services/Bankbooks.h"
#include "masters/services/RecordSet.h"
#include "services/Common.h"
#include "services/Companion.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>

namespace {

// The table the standalone entry procedures open their own record set on.
const QString Table = QStringLiteral("bankbook");

// Return on the main keys and Enter on the keypad both count.
bool IsEnter(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

} // namespace

TfrmBankbookEditor::TfrmBankbookEditor(TRecordSet &records, QWidget *parent)
    : TfrmRecordEditor(records, TMasterKind::Bankbook, parent)
{
    setWindowTitle(QStringLiteral("은행계좌 등록정보"));
    HelpShortcut(this, 5004);

    // The fields and the list are children of the general page, so positions for the list are
    // worked out in that page's coordinates.
    eBankName = new QLineEdit(GeneralPage());
    eBankName->setObjectName(QStringLiteral("eBankName"));
    eBankName->setFixedWidth(180);
    btnFindBankName = new QToolButton(GeneralPage());
    btnFindBankName->setObjectName(QStringLiteral("btnFindBankName"));
    btnFindBankName->setArrowType(Qt::DownArrow);
    // Clicking the arrow does not take focus from the field; btnFindBankNameClick puts focus on
    // eBankName in any case.
    btnFindBankName->setFocusPolicy(Qt::NoFocus);
    btnFindBankName->setFixedHeight(eBankName->sizeHint().height());
    connect(btnFindBankName, &QToolButton::clicked, this, &TfrmBankbookEditor::btnFindBankNameClick);
    auto *bankRow = new QWidget(GeneralPage());
    auto *bankLayout = new QHBoxLayout(bankRow);
    bankLayout->setContentsMargins(0, 0, 0, 0);
    bankLayout->setSpacing(1);
    bankLayout->addWidget(eBankName);
    bankLayout->addWidget(btnFindBankName);
    bankLayout->addStretch(1);
    AddGeneralRow(QStringLiteral("은행명"), bankRow);

    eAccountNumber = new QLineEdit(GeneralPage());
    eAccountNumber->setObjectName(QStringLiteral("eAccountNumber"));
    eAccountNumber->setFixedWidth(180);
    AddGeneralRow(QStringLiteral("계좌번호"), eAccountNumber);

    eUrl = new QLineEdit(GeneralPage());
    eUrl->setObjectName(QStringLiteral("eUrl"));
    eUrl->setMinimumWidth(280);
    eUrl->setMaxLength(200); // the column's width
    AddGeneralRow(QStringLiteral("인터넷뱅킹주소"), eUrl);
    // A stretch in the row after the last one keeps the rows packed at the top of the page.
    GeneralGrid()->setRowStretch(GeneralGrid()->rowCount(), 1);

    lstBankNames = new QListWidget(GeneralPage());
    lstBankNames->setObjectName(QStringLiteral("lstBankNames"));
    lstBankNames->hide();
    MakeDropDownList(lstBankNames, this);
    // The filter sends Enter and Escape pressed inside the list to this class's eventFilter before
    // the list handles them.
    lstBankNames->installEventFilter(this);
    connect(lstBankNames, &QListWidget::itemClicked, this, &TfrmBankbookEditor::BankNamePick);

    // eAlias is not created here; it belongs to the frame and is read in WriteRecord.
    SetFields({eBankName, eAccountNumber, eUrl});
}

QString TfrmBankbookEditor::NewRecordHeader() const
{
    return QStringLiteral("새 은행계좌");
}

QString TfrmBankbookEditor::RecordHeader() const
{
    // The header of a saved record is the bank name and the account number with one blank between
    // them.
    return Records().Text(QStringLiteral("BankName")) + QLatin1Char(' ') +
           Records().Text(QStringLiteral("AccountNumber"));
}

QString TfrmBankbookEditor::QuestionCaption() const
{
    return QStringLiteral("계좌정보");
}

void TfrmBankbookEditor::ClearFields()
{
    eBankName->clear();
    eAccountNumber->clear();
    eUrl->clear();
}

void TfrmBankbookEditor::LoadFields()
{
    eBankName->setText(Records().Text(QStringLiteral("BankName")));
    eAccountNumber->setText(Records().Text(QStringLiteral("AccountNumber")));
    eUrl->setText(Records().Text(QStringLiteral("Url")));
}

qint64 TfrmBankbookEditor::WriteRecord(bool append)
{
    // The values go in the order alias, bank name, account number, URL; the key SaveBankbook
    // returns is handed back to the frame.
    return SaveBankbook(Records(), append,
                        {eAlias->text(), eBankName->text(), eAccountNumber->text(), eUrl->text()});
}

void TfrmBankbookEditor::BuildLists()
{
    // Only the copy is rebuilt here; the list widget is refilled from it each time it is opened.
    m_bankNames = BankNameList(Records());
}

void TfrmBankbookEditor::HideDropDowns()
{
    lstBankNames->hide();
}

void TfrmBankbookEditor::FieldEntered(QWidget *field)
{
    // Moving to any other field closes an open bank list.
    if (field != eBankName)
        lstBankNames->hide();
}

void TfrmBankbookEditor::btnFindBankNameClick()
{
    // When CheckCodeIfNeeded fails, the list is neither opened nor closed.
    if (!CheckCodeIfNeeded())
        return;
    eBankName->setFocus();
    // Only a hidden list is refilled and placed; a shown one is just hidden by the toggle below.
    if (lstBankNames->isHidden()) {
        lstBankNames->clear();
        lstBankNames->addItems(m_bankNames);
        const int names = int(m_bankNames.size());
        // Height is 13 per name plus 7, capped at 72: three names give 46, five give 72, six or
        // more also give 72, and no names give 7.
        lstBankNames->setFixedSize(eBankName->width(), names < 6 ? names * 13 + 7 : 72);
        // One pixel below the field's bottom edge, mapped into the general page that is the list's
        // parent.
        lstBankNames->move(eBankName->mapTo(GeneralPage(), QPoint(0, eBankName->height() + 1)));
        lstBankNames->raise();
    }
    // The toggle: a list hidden before this line is shown, a shown one is hidden.
    lstBankNames->setVisible(lstBankNames->isHidden());
}

void TfrmBankbookEditor::BankNamePick()
{
    const QList<QListWidgetItem *> selected = lstBankNames->selectedItems();
    // With no selected item the field keeps its text, but the list still closes and focus goes
    // back to the field.
    if (!selected.isEmpty())
        eBankName->setText(selected.first()->text());
    lstBankNames->hide();
    eBankName->setFocus();
}

bool TfrmBankbookEditor::FieldKeyPress(QWidget *field, QKeyEvent *event)
{
    // Only unmodified keys on the bank name field are handled; Ctrl or Alt combinations and other
    // fields return false to the frame.
    if (field != eBankName || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    switch (event->key()) {
    case Qt::Key_Down:
        // Down and Escape are handled only while the list is open; with it closed they are left to
        // the frame.
        if (lstBankNames->isHidden())
            return false;
        EnterDropDownList(lstBankNames);
        return true;
    case Qt::Key_Escape:
        if (lstBankNames->isHidden())
            return false;
        lstBankNames->hide();
        return true;
    case Qt::Key_F12:
        // F12 acts exactly like the arrow button, including the code check and the toggle.
        btnFindBankNameClick();
        return true;
    default:
        return false;
    }
}

bool TfrmBankbookEditor::eventFilter(QObject *watched, QEvent *event)
{
    // Keys inside the list: Enter picks the selected name and Escape closes the list and returns
    // focus to the field; anything else passes on.
    if (watched == lstBankNames && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (IsEnter(key)) {
            BankNamePick();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            lstBankNames->hide();
            eBankName->setFocus();
            return true;
        }
    }
    return TfrmRecordEditor::eventFilter(watched, event);
}

// --- entry procedures ---

int NewBankbook(TRecordSet &records)
{
    TfrmBankbookEditor editor(records, QApplication::activeWindow());
    return editor.ExecNew();
}

int EditBankbook(TRecordSet &records)
{
    // A RecNo of 0 is turned away with Rejected and no editor.
    if (records.RecNo() == 0)
        return QDialog::Rejected;
    TfrmBankbookEditor editor(records, QApplication::activeWindow());
    return editor.ExecEdit();
}

bool DeleteBankbook(TRecordSet &records)
{
    // Same guard as editing, then the confirmation; a database error is shown to the user and
    // reported as not deleted.
    if (records.RecNo() == 0 || !ConfirmDelete())
        return false;
    try {
        DeleteBankbookRecord(records);
    } catch (const EDatabaseError &e) {
        ShowRecordError(e.Message());
        return false;
    }
    return true;
}

int NewBankbookStandalone()
{
    // A set of its own over the whole table, apart from any list's set.
    TRecordSet records(Table);
    // A set that fails to open gives 0, the same as nothing saved.
    if (!OpenRecordSet(records))
        return 0;
    TfrmBankbookEditor editor(records, QApplication::activeWindow());
    editor.ExecNew();
    // ExecNew's modal result is dropped; the caller gets only the last saved key, cast to int.
    return int(editor.LastSavedKey());
}

bool EditBankbookById(int id)
{
    TRecordSet records(Table);
    // The editor opens only when the set opens and the id is found; otherwise false, with nothing
    // shown.
    if (!OpenRecordSet(records) || !records.LocateKey(id))
        return false;
    TfrmBankbookEditor editor(records, QApplication::activeWindow());
    editor.ExecEdit();
    return true;
}
