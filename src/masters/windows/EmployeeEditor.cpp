/*
 * Builds the employee editor on the record editor frame: a general tab with the name and the
 * division (with a drop-down of division names), contact and other tabs, and, only for an
 * administrator, a rights tab for the employee's login. ClearFields and LoadFields fill the window
 * for a new or a stored record, and WriteRecord gathers it for SaveEmployee. LoadFields reads the
 * login through ReadRights. The m_rightsRead flag that ReadRights leaves decides whether
 * WriteRecord hands the login over at all. Keys in the contact and other tabs pass through
 * eventFilter to PageFieldKeyPress, which follows m_enterOrder from field to field. The free
 * functions at the end open the editor modally, either over a list's record set or over one they
 * open themselves.
 */
#include "masters/windows/EmployeeEditor.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "masters/services/Employees.h"
#include "masters/services/RecordSet.h"
#include "masters/windows/EditorParts.h"
#include "masters/windows/OptionalDatePicker.h"
#include "masters/windows/ZipCodePanel.h"
#include "services/Common.h"
#include "services/Companion.h"
#include "services/Permission.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Table is the table the standalone entry procedures open. Caption is both the window title and
// the title of every refusal message box.
const QString Table = QStringLiteral("employee");
const QString Caption = QStringLiteral("사원 정보");

// Both the main Return key and the keypad Enter count as Enter.
bool IsEnter(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

} // namespace

// m_rightsShown is fixed once, here, for the window's whole life; it decides whether the rights
// tab is built and whether a login is ever read or written.
TfrmEmployeeEditor::TfrmEmployeeEditor(TRecordSet &records, QWidget *parent)
    : TfrmRecordEditor(records, TMasterKind::Employee, parent)
    , m_rightsShown(LoggedInAsAdministrator())
{
    setObjectName(QStringLiteral("frmEmployeeEditor"));
    setWindowTitle(Caption);
    HelpShortcut(this, 5005);
    lblAlias->setText(QStringLiteral("사원코드"));
    // A plain button here: no keyboard shortcut saves.
    actSaveAndClose->setShortcuts({});

    // 일반
    eFullName = NewLineField(GeneralPage(), "eFullName", 160);
    AddGeneralRow(QStringLiteral("성명"), eFullName);
    eDivisionName = NewLineField(GeneralPage(), "eDivisionName", 160);
    // The drop-down builds its arrow button and list on the field's page; its Row, not the bare
    // field, goes into the grid so that the button sits beside the field.
    m_divisionName = new TFieldDropDown(eDivisionName, QStringLiteral("btnDivisionName"),
                                        QStringLiteral("lstDivisionName"), this);
    // DropRequested is answered by btnDivisionNameClick, which fills the list and toggles it.
    connect(m_divisionName, &TFieldDropDown::DropRequested, this, &TfrmEmployeeEditor::btnDivisionNameClick);
    AddGeneralRow(QStringLiteral("소속부서명"), m_divisionName->Row());
    // rowCount() is one past the last used row, so the stretch goes below every field and keeps
    // the rows at the top of the tab.
    GeneralGrid()->setRowStretch(GeneralGrid()->rowCount(), 1);

    // 연락처
    QGridLayout *contact = AddPage(QStringLiteral("연락처"));
    QWidget *contactPage = contact->parentWidget();
    eHomePhone = AddPageField(contact, QStringLiteral("자택전화번호"), "eHomePhone", 160);
    eCellPhone = AddPageField(contact, QStringLiteral("휴대전화번호"), "eCellPhone", 160);
    m_address = new TZipCodePanel(contactPage);
    AddPageRow(contact, QStringLiteral("주소"), m_address);
    // The find button searches with whatever is typed in the first address line as its query.
    connect(m_address->btnFindZipCode, &QToolButton::clicked, this,
            [this] { m_address->Find(m_address->eAddress1->text()); });
    // A zip code change coming from the panel also marks the record modified.
    connect(m_address, &TZipCodePanel::ZipCodeChanged, this, &TfrmEmployeeEditor::MarkModified);
    // A width of 0 leaves eAddress2 without a fixed width, so it can widen with the grid.
    eAddress2 = AddPageField(contact, QStringLiteral("번지"), "eAddress2", 0);
    contact->setRowStretch(contact->rowCount(), 1);

    // 기타
    QGridLayout *other = AddPage(QStringLiteral("기타"));
    QWidget *otherPage = other->parentWidget();
    eSSN = AddPageField(other, QStringLiteral("주민등록번호"), "eSSN", 160);
    // Empty for an employee whose stored hire date is none.
    eHireDate = new TOptionalDatePicker(otherPage);
    eHireDate->setObjectName(QStringLiteral("eHireDate"));
    eHireDate->setFixedWidth(120);
    AddPageRow(other, QStringLiteral("입사일"), eHireDate);
    other->setRowStretch(other->rowCount(), 1);

    // 권한설정: not on the window at all for anyone but an administrator; nothing of the login is then
    // read, shown or written.
    QGridLayout *rights = m_rightsShown ? AddPage(QStringLiteral("권한설정")) : nullptr;
    // Without the tab, the rights controls are still created, parented to the window itself. The
    // members are therefore never null, and WriteRecord can read them in either case; the else
    // branch below hides them.
    QWidget *rightsPage = rights ? rights->parentWidget() : this;
    CheckListBox1 = new QListWidget(rightsPage);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    CheckListBox1->setFixedSize(220, 220);
    Edit1 = NewLineField(rightsPage, "Edit1", 140);
    Edit2 = NewLineField(rightsPage, "Edit2", 140);
    Edit2->setEchoMode(QLineEdit::Password);
    CheckBox1 =
        new QCheckBox(QStringLiteral("관리자 계정(모든 업무 사용 가능, 권한설정 사용가능)"), rightsPage);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    if (rights) {
        rights->addWidget(new QLabel(QStringLiteral("사용가능한 업무"), rightsPage), 0, 0);
        // The list spans rows 1 and 2 of column 0, the id/password grid sits in row 1 of column 1,
        // and the checkbox spans row 3; row 2 takes the spare height.
        rights->addWidget(CheckListBox1, 1, 0, 2, 1);
        auto *account = new QGridLayout;
        account->setContentsMargins(8, 0, 0, 0);
        account->setHorizontalSpacing(8);
        account->setVerticalSpacing(6);
        account->addWidget(new QLabel(QStringLiteral("아이디"), rightsPage), 0, 0);
        account->addWidget(Edit1, 0, 1);
        account->addWidget(new QLabel(QStringLiteral("암호"), rightsPage), 1, 0);
        account->addWidget(Edit2, 1, 1);
        account->setColumnStretch(2, 1);
        rights->addLayout(account, 1, 1);
        rights->addWidget(CheckBox1, 3, 0, 1, 2);
        rights->setRowStretch(2, 1);
        rights->setColumnStretch(0, 0);
        rights->setColumnStretch(1, 1);
        WatchField(Edit1);
        WatchField(Edit2);
        WatchField(CheckBox1);
        // The check list has no WatchField; any item change, check toggles included, marks the
        // record modified directly.
        connect(CheckListBox1, &QListWidget::itemChanged, this, &TfrmEmployeeEditor::MarkModified);
    } else {
        for (QWidget *control : {static_cast<QWidget *>(CheckListBox1), static_cast<QWidget *>(Edit1),
                                 static_cast<QWidget *>(Edit2), static_cast<QWidget *>(CheckBox1)})
            control->hide();
    }

    // Only the general tab's two fields go to SetFields; the other tabs' fields get their key
    // handling from m_enterOrder below.
    SetFields({eFullName, eDivisionName});
    // Enter in each key moves to its value. A nullptr marks the last field of a tab, from which
    // focus goes to the save button.
    m_enterOrder = {{eHomePhone, eCellPhone},
                    {eCellPhone, m_address->eAddress1},
                    {m_address->eAddress1, eAddress2},
                    {eAddress2, nullptr},
                    {eSSN, eHireDate},
                    {eHireDate, nullptr}};
    // Each field of the other tabs is filtered by this window so that eventFilter sees its key
    // presses, and it is watched for edits.
    for (QWidget *field : m_enterOrder.keys()) {
        field->installEventFilter(this);
        WatchField(field);
    }
}

QString TfrmEmployeeEditor::NewRecordHeader() const
{
    return QStringLiteral("새 사원");
}

QString TfrmEmployeeEditor::RecordHeader() const
{
    // The header of a stored record comes from the FullName column as stored, not from the edited
    // field.
    return Records().Text(QStringLiteral("FullName"));
}

QString TfrmEmployeeEditor::QuestionCaption() const
{
    return QStringLiteral("부서사원정보");
}

void TfrmEmployeeEditor::BuildLists()
{
    // Division names for the drop-down are taken from the record set.
    m_divisionNames = DivisionNameList(Records());
}

// Rebuilds the tab with no login: the id and password are empty, the password has no placeholder,
// and the administrator box is off. Each PermissionRecords entry becomes a checkable item carrying
// its Code under Qt::UserRole and checked when its Default is "Y". A new employee, or one with no
// stored login, therefore shows these defaults.
void TfrmEmployeeEditor::ResetRights()
{
    Edit1->clear();
    Edit2->clear();
    Edit2->setPlaceholderText(QString());
    CheckBox1->setChecked(false);
    CheckListBox1->clear();
    for (const TPermissionRecord &right : PermissionRecords) {
        auto *item = new QListWidgetItem(QString::fromUtf8(right.Caption), CheckListBox1);
        // This code is what ReadRights matches against the stored rights and what WriteRecord
        // collects.
        item->setData(Qt::UserRole, right.Code);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(QLatin1String(right.Default) == QLatin1String("Y") ? Qt::Checked : Qt::Unchecked);
    }
}

void TfrmEmployeeEditor::ReadRights()
{
    ResetRights();
    // The flag is set before the read so that only a failed read clears it.
    m_rightsRead = true;
    TStoredLogin stored;
    try {
        stored = ReadLogin(Records().Key());
    } catch (const EDatabaseError &e) {
        // Writing the reset tab back would wipe the login: the save leaves it alone instead.
        m_rightsRead = false;
        ShowRecordError(e.Message());
        return;
    }
    // With no stored login, the reset defaults stay and m_rightsRead stays true, so a save hands
    // them to SaveEmployee as the new login.
    if (!stored.Exists)
        return;
    Edit1->setText(stored.UserId);
    // The stored password is never shown; an empty field keeps it.
    if (stored.HasPassword)
        Edit2->setPlaceholderText(QStringLiteral("(변경할 때만 입력)"));
    CheckBox1->setChecked(stored.Admin);
    for (int i = 0; i < CheckListBox1->count(); ++i) {
        QListWidgetItem *item = CheckListBox1->item(i);
        // Every item is set from the stored rights, overriding its default. Only stored codes that
        // have an item in the list show up here or are collected again on save.
        item->setCheckState(stored.Rights.contains(item->data(Qt::UserRole).toInt()) ? Qt::Checked
                                                                                     : Qt::Unchecked);
    }
}

void TfrmEmployeeEditor::ClearFields()
{
    for (QLineEdit *field : {eFullName, eDivisionName, eHomePhone, eCellPhone, eAddress2, eSSN})
        field->clear();
    m_address->Clear();
    // For a new record there is no stored text to keep, so HireDateToStore writes the picker's
    // value.
    m_storedHireDate.clear();
    m_keepStoredHireDate = false;
    // A new employee's hire date starts as today; m_shownHireDate records what the picker then
    // holds.
    eHireDate->SetValue(QDate::currentDate());
    m_shownHireDate = eHireDate->Value();
    m_divisionName->Hide();
    // The division names are read again for each new record, not only in BuildLists.
    m_divisionNames = DivisionNameList(Records());
    // A new employee's login may always be written, since there is nothing stored to wipe.
    m_rightsRead = true;
    if (m_rightsShown)
        ResetRights();
}

void TfrmEmployeeEditor::LoadFields()
{
    const TRecordSet &r = Records();
    eFullName->setText(r.Text(QStringLiteral("FullName")));
    eDivisionName->setText(r.Text(QStringLiteral("DivisionName")));
    eHomePhone->setText(r.Text(QStringLiteral("HomePhone")));
    eCellPhone->setText(r.Text(QStringLiteral("CellPhone")));
    // The zip code goes through the panel's SetZipCode rather than a text field.
    m_address->SetZipCode(r.Text(QStringLiteral("ZipCode")));
    m_address->eAddress1->setText(r.Text(QStringLiteral("Address1")));
    eAddress2->setText(r.Text(QStringLiteral("Address2")));
    eSSN->setText(r.Text(QStringLiteral("SSN")));
    // The raw stored text is kept so that a hire date ReadHireDate cannot turn into a date can be
    // written back unchanged.
    m_storedHireDate = r.Text(QStringLiteral("HireDate"));
    const QDate hired = ReadHireDate(m_storedHireDate);
    // An invalid result (stored text that is no date, or no date at all) sets
    // m_keepStoredHireDate, and the picker shows it empty.
    m_keepStoredHireDate = !hired.isValid();
    eHireDate->SetValue(hired);
    // The comparison value is read back from the picker after SetValue, so HireDateToStore
    // compares against what the picker actually held.
    m_shownHireDate = eHireDate->Value();
    if (m_rightsShown)
        ReadRights();
}

// If the stored text was kept and the picker still holds what was first shown, the stored text is
// returned as it was. Otherwise a picked date is written as yyyy-MM-dd and an empty picker as an
// empty string.
QString TfrmEmployeeEditor::HireDateToStore() const
{
    const QDate date = eHireDate->Value();
    if (m_keepStoredHireDate && date == m_shownHireDate)
        return m_storedHireDate;
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

// Gathers every field and the rights tab into TEmployeeFields and TLoginFields and saves them.
// Returns SaveEmployee's key, or 0 when the save was refused.
qint64 TfrmEmployeeEditor::WriteRecord(bool append)
{
    TEmployeeFields fields;
    fields.Alias = eAlias->text();
    fields.FullName = eFullName->text();
    fields.SSN = eSSN->text();
    fields.ZipCode = m_address->ZipCode();
    fields.Address1 = m_address->eAddress1->text();
    fields.Address2 = eAddress2->text();
    fields.HomePhone = eHomePhone->text();
    fields.CellPhone = eCellPhone->text();
    fields.HireDate = HireDateToStore();
    fields.DivisionName = eDivisionName->text();

    TLoginFields login;
    login.UserId = Edit1->text();
    login.NewPassword = Edit2->text();
    login.Admin = CheckBox1->isChecked();
    // Only checked items give their codes; with none checked, Rights stays empty.
    for (int i = 0; i < CheckListBox1->count(); ++i) {
        if (CheckListBox1->item(i)->checkState() == Qt::Checked)
            login.Rights.insert(CheckListBox1->item(i)->data(Qt::UserRole).toInt());
    }
    try {
        const qint64 key =
            SaveEmployee(Records(), append, fields, m_rightsShown && m_rightsRead ? &login : nullptr);
        // A password typed is stored now; the field goes back to keeping it.
        if (!Edit2->text().isEmpty()) {
            Edit2->clear();
            Edit2->setPlaceholderText(QStringLiteral("(변경할 때만 입력)"));
        }
        return key;
    } catch (const EEmployeeRefused &e) {
        TDialogs::MessageBox(e.Message(), Caption, TDialogs::Warning);
        PageControl1->setCurrentWidget(Edit1->parentWidget());
        QLineEdit *field = e.Field() == EEmployeeRefused::Password ? Edit2 : Edit1;
        field->setFocus();
        field->selectAll();
        return 0;
    }
}

void TfrmEmployeeEditor::AdjustButtons()
{
    // The caption tells whether pressing the button saves the current record first; the button
    // stays enabled in both cases.
    btnSaveAndNew->setText(IsModified() ? QStringLiteral("저장후 추가") : QStringLiteral("추가"));
    btnSaveAndNew->setEnabled(true);
}

void TfrmEmployeeEditor::HideDropDowns()
{
    m_divisionName->Hide();
}

void TfrmEmployeeEditor::FieldEntered(QWidget *field)
{
    // Entering any other field closes the division drop-down.
    if (field != eDivisionName)
        m_divisionName->Hide();
}

void TfrmEmployeeEditor::btnDivisionNameClick()
{
    // Nothing opens while CheckCodeIfNeeded refuses.
    if (!CheckCodeIfNeeded())
        return;
    eDivisionName->setFocus();
    // The list is refilled only when it is about to open, so it shows the names as they are now.
    if (m_divisionName->List()->isHidden()) {
        m_divisionName->List()->clear();
        m_divisionName->List()->addItems(m_divisionNames);
    }
    m_divisionName->Toggle();
}

bool TfrmEmployeeEditor::FieldKeyPress(QWidget *field, QKeyEvent *event)
{
    // Only the division field's keys are offered to the drop-down; any other field gets false at
    // once.
    return field == eDivisionName && m_divisionName->FieldKeyPress(event);
}

bool TfrmEmployeeEditor::PageFieldKeyPress(QWidget *field, QKeyEvent *event)
{
    // Ctrl and Alt combinations pass through untouched.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    if (event->key() == Qt::Key_F12 && field == m_address->eAddress1) {
        m_address->Find(m_address->eAddress1->text());
        return true;
    }
    // Down on the hire date picker advances like Enter. value() gives nullptr for the last field
    // of a tab (or an unknown one), which sends the focus to the save button.
    if (IsEnter(event) || (field == eHireDate && event->key() == Qt::Key_Down)) {
        if (QWidget *next = m_enterOrder.value(field))
            next->setFocus();
        else
            FocusSaveButton();
        return true;
    }
    // Esc in these tabs closes the whole window.
    if (event->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return false;
}

bool TfrmEmployeeEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Only key presses in m_enterOrder fields are looked at here; everything else, and keys
        // left untaken, goes on to the frame's filter.
        if (auto *field = qobject_cast<QWidget *>(watched); field && m_enterOrder.contains(field)) {
            if (PageFieldKeyPress(field, key))
                return true;
        }
    }
    return TfrmRecordEditor::eventFilter(watched, event);
}

// --- entry procedures ---

int NewEmployee(TRecordSet &records)
{
    TfrmEmployeeEditor editor(records, QApplication::activeWindow());
    return editor.ExecNew();
}

int EditEmployee(TRecordSet &records)
{
    // A RecNo of 0 is taken as no current row, and no window is shown.
    if (records.RecNo() == 0)
        return QDialog::Rejected;
    TfrmEmployeeEditor editor(records, QApplication::activeWindow());
    return editor.ExecEdit();
}

bool DeleteEmployee(TRecordSet &records)
{
    // With no current row the confirmation is not even asked.
    if (records.RecNo() == 0 || !ConfirmDelete())
        return false;
    try {
        DeleteEmployeeRecord(records);
    } catch (const EEmployeeRefused &e) {
        TDialogs::MessageBox(e.Message(), Caption, TDialogs::Warning);
        return false;
    } catch (const EDatabaseError &e) {
        ShowRecordError(e.Message());
        return false;
    }
    return true;
}

int NewEmployeeStandalone()
{
    // Opens its own record set over the whole table; 0 when it cannot be opened.
    TRecordSet records(Table);
    if (!OpenRecordSet(records))
        return 0;
    TfrmEmployeeEditor editor(records, QApplication::activeWindow());
    editor.ExecNew();
    // The editor's result is ignored; the last saved key, narrowed to int, is returned, and it is
    // 0 when nothing was saved.
    return int(editor.LastSavedKey());
}

bool EditEmployeeById(int id)
{
    TRecordSet records(Table);
    // LocateKey makes the employee with this id the current row; the editor's result is ignored
    // once it is shown.
    if (!OpenRecordSet(records) || !records.LocateKey(id))
        return false;
    TfrmEmployeeEditor editor(records, QApplication::activeWindow());
    editor.ExecEdit();
    return true;
}
