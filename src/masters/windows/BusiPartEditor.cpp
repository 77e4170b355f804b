/*
 * Edits one business partner of the busipart table inside the record editor frame, across four
 * pages: general, contact, proof and other. The general page's fields go to the frame through
 * SetFields. The fields of the other pages are listed in m_pageFields and handled by this class's
 * eventFilter, which gives them F12 lookups, Enter to move on, Escape to close and a numeric-only
 * credit limit. The responsible employee is kept as m_inchargeId beside the shown name, and the
 * address goes through TZipCodePanel. WriteRecord checks the credit limit and warns about a
 * duplicate short name before handing every field to SaveBusiPart.
 */
#include "masters/windows/BusiPartEditor.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "masters/services/BusiParts.h"
#include "masters/services/RecordSet.h"
#include "masters/windows/EditorParts.h"
#include "masters/windows/PickDialogs.h"
#include "masters/windows/ZipCodePanel.h"
#include "services/BLL.h"
#include "services/Common.h"
#include "services/Companion.h"
#include "windows/FigureBox.h"
#include "windows/FormRoutines.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QValidator>

namespace {

// The table the standalone entry procedures open their own record set on.
const QString Table = QStringLiteral("busipart");
const QString Caption = QStringLiteral("거래처 등록정보");

bool IsEnter(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// Codes are kept in capitals, whatever was typed or pasted.
class TUpperCaseValidator : public QValidator
{
public:
    using QValidator::QValidator;

    // Every input is accepted; only its case changes, and the cursor position is not touched.
    State validate(QString &input, int &) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

QToolButton *NewFindButton(QWidget *parent, const char *name, const QString &tip)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(QStringLiteral("찾기"));
    button->setToolTip(tip);
    // The button takes no focus, so clicking it leaves focus in the field beside it.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

TfrmBusinessPartnerEditor::TfrmBusinessPartnerEditor(TRecordSet &records, QWidget *parent)
    : TfrmRecordEditor(records, TMasterKind::BusiPart, parent)
{
    setObjectName(QStringLiteral("frmBusinessPartnerEditor"));
    setWindowTitle(Caption);
    HelpShortcut(this, 5002);
    // The validator is owned by eAlias and upper-cases the code as it is typed or pasted.
    eAlias->setValidator(new TUpperCaseValidator(eAlias));

    // 일반
    eShortName = NewLineField(GeneralPage(), "eShortName", 240);
    AddGeneralRow(QStringLiteral("업체명"), eShortName);
    ePartnerRoll = NewLineField(GeneralPage(), "ePartnerRoll", 120);
    m_partnerRoll = new TFieldDropDown(ePartnerRoll, QStringLiteral("btnPartnerRoll"),
                                       QStringLiteral("lstPartnerRoll"), this);
    connect(m_partnerRoll, &TFieldDropDown::DropRequested, this,
            &TfrmBusinessPartnerEditor::btnPartnerRollClick);
    AddGeneralRow(QStringLiteral("업체구분"), m_partnerRoll->Row());
    GeneralGrid()->setRowStretch(GeneralGrid()->rowCount(), 1);
    // The role list is filled once here; ClearFields uses its first entry and PresetRole indexes
    // into it.
    m_partnerRoll->List()->addItems(PartnerRoles());
    // The short name is the legal name too until the user says otherwise.
    connect(eShortName, &QLineEdit::textChanged, this,
            [this](const QString &text) { eLegalName->setText(text); });

    // 연락처
    QGridLayout *contact = AddPage(QStringLiteral("연락처"));
    // The contact page widget parents the address panel.
    QWidget *contactPage = contact->parentWidget();
    ePhoneNumber = AddPageField(contact, QStringLiteral("전화번호"), "ePhoneNumber", 160);
    eCellPhone = AddPageField(contact, QStringLiteral("핸드폰번호"), "eCellPhone", 160);
    eFaxNumber = AddPageField(contact, QStringLiteral("팩스번호"), "eFaxNumber", 160);
    eHomepageAddress = AddPageField(contact, QStringLiteral("홈페이지주소"), "eHomepageAddress", 0);
    eEMailAddress = AddPageField(contact, QStringLiteral("E메일주소"), "eEMailAddress", 0);
    m_address = new TZipCodePanel(contactPage);
    AddPageRow(contact, QStringLiteral("주소"), m_address);
    connect(m_address->btnFindZipCode, &QToolButton::clicked, this,
            &TfrmBusinessPartnerEditor::btnFindZipCodeClick);
    // The zip code is not one of the watched fields, so its change signal marks the record
    // modified directly.
    connect(m_address, &TZipCodePanel::ZipCodeChanged, this, &TfrmBusinessPartnerEditor::MarkModified);
    eAddress2 = AddPageField(contact, QStringLiteral("번지"), "eAddress2", 0);
    contact->setRowStretch(contact->rowCount(), 1);

    // 증빙
    QGridLayout *proof = AddPage(QStringLiteral("증빙"));
    eLegalName = AddPageField(proof, QStringLiteral("상호(사업장명)"), "eLegalName", 240);
    eOwnerName = AddPageField(proof, QStringLiteral("성명(대표자)"), "eOwnerName", 160);
    eORN = AddPageField(proof, QStringLiteral("사업자등록번호"), "eORN", 160);
    eBusinessType = AddPageField(proof, QStringLiteral("업태"), "eBusinessType", 240);
    eBusinessItem = AddPageField(proof, QStringLiteral("종목"), "eBusinessItem", 240);
    proof->setRowStretch(proof->rowCount(), 1);

    // 기타
    QGridLayout *other = AddPage(QStringLiteral("기타"));
    QWidget *otherPage = other->parentWidget();
    eCreditLimit = NewLineField(otherPage, "eCreditLimit", 140);
    eCreditLimit->setAlignment(Qt::AlignRight);
    AddPageRow(other, QStringLiteral("신용한도액"), eCreditLimit);
    eIncharge = NewLineField(otherPage, "eIncharge", 140);
    btnFindIncharge = NewFindButton(otherPage, "btnFindIncharge", QStringLiteral("사원 찾기 (F12)"));
    connect(btnFindIncharge, &QToolButton::clicked, this, &TfrmBusinessPartnerEditor::btnFindInchargeClick);
    AddPageRow(other, QStringLiteral("담당자(영업사원)"),
               NewControlRow(otherPage, {eIncharge, btnFindIncharge}));
    other->setRowStretch(other->rowCount(), 1);
    // Clearing the employee name also drops the id; typing a name by hand does not set one.
    connect(eIncharge, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text.isEmpty())
            m_inchargeId = 0;
    });

    SetFields({eShortName, ePartnerRoll});
    // These fields get this class's filter and WatchField; eAlias and the general fields are left
    // to the frame.
    m_pageFields = {ePhoneNumber,         eCellPhone,    eFaxNumber,   eHomepageAddress, eEMailAddress,
                    m_address->eAddress1, eAddress2,     eLegalName,   eOwnerName,       eORN,
                    eBusinessType,        eBusinessItem, eCreditLimit, eIncharge};
    for (QWidget *field : std::as_const(m_pageFields)) {
        field->installEventFilter(this);
        WatchField(field);
    }
}

QString TfrmBusinessPartnerEditor::NewRecordHeader() const
{
    return QStringLiteral("새 거래처");
}

QString TfrmBusinessPartnerEditor::RecordHeader() const
{
    return Records().Text(QStringLiteral("ShortName"));
}

QString TfrmBusinessPartnerEditor::QuestionCaption() const
{
    // The window's caption when it closes, without the blank before a navigation step.
    return IsNavigating() ? QStringLiteral("거래처등록정보") : Caption;
}

void TfrmBusinessPartnerEditor::ClearFields()
{
    eShortName->clear();
    // This needs PartnerRoles to hold at least one entry.
    ePartnerRoll->setText(PartnerRoles().at(0));
    for (QLineEdit *field : {ePhoneNumber, eCellPhone, eFaxNumber, eHomepageAddress, eEMailAddress, eAddress2,
                             eLegalName, eOwnerName, eORN, eBusinessType, eBusinessItem, eIncharge})
        field->clear();
    m_address->Clear();
    // The credit limit starts at "0" and no employee is set.
    eCreditLimit->setText(QStringLiteral("0"));
    m_inchargeId = 0;
}

void TfrmBusinessPartnerEditor::LoadFields()
{
    const TRecordSet &r = Records();
    eShortName->setText(r.Text(QStringLiteral("ShortName")));
    ePartnerRoll->setText(r.Text(QStringLiteral("PartnerRoll")));
    ePhoneNumber->setText(r.Text(QStringLiteral("PhoneNumber")));
    eCellPhone->setText(r.Text(QStringLiteral("CellPhone")));
    eFaxNumber->setText(r.Text(QStringLiteral("FaxNumber")));
    eHomepageAddress->setText(r.Text(QStringLiteral("HomepageAddress")));
    eEMailAddress->setText(r.Text(QStringLiteral("EMailAddress")));
    m_address->SetZipCode(r.Text(QStringLiteral("ZipCode")));
    m_address->eAddress1->setText(r.Text(QStringLiteral("Address1")));
    eAddress2->setText(r.Text(QStringLiteral("Address2")));
    // After the short name, which copies itself into it.
    eLegalName->setText(r.Text(QStringLiteral("LegalName")));
    eOwnerName->setText(r.Text(QStringLiteral("OwnerName")));
    eORN->setText(r.Text(QStringLiteral("ORN")));
    eBusinessType->setText(r.Text(QStringLiteral("BusinessType")));
    eBusinessItem->setText(r.Text(QStringLiteral("BusinessItem")));
    // The stored value goes through a double before it is formatted.
    eCreditLimit->setText(PlainNumberText(r.Value(QStringLiteral("CreditLimit")).toDouble()));
    const int incharge = r.Value(QStringLiteral("Inchargeid")).toInt();
    // Only a positive id is looked up. The id is set after the text, because setting an empty text
    // runs the textChanged handler that zeroes m_inchargeId.
    eIncharge->setText(incharge > 0 ? TdmBLL().EmployeeName(incharge) : QString());
    m_inchargeId = incharge;
}

qint64 TfrmBusinessPartnerEditor::WriteRecord(bool append)
{
    Currency creditLimit;
    // A credit limit that does not pass the amount rule returns 0, and nothing is saved.
    if (!ReadFigureBox(eCreditLimit, creditLimit, TFigureRule::Amount().Optional()))
        return 0;
    // An existing record skips its own key so it does not clash with itself; a new record passes
    // 0.
    const qint64 own = append ? 0 : Records().Key();
    // A taken name goes on to save only if the user answers Yes.
    if (PartnerNameTaken(eShortName->text(), own) &&
        TDialogs::MessageBox(QStringLiteral("이미 같은 이름의 거래처가 등록되어 있습니다. 저장하시겠습니까?"),
                             QString(), TDialogs::Warning, TDialogs::Yes | TDialogs::No) != TDialogs::Yes)
        return 0;
    TBusiPartFields fields;
    fields.Alias = eAlias->text();
    fields.ShortName = eShortName->text();
    fields.LegalName = eLegalName->text();
    fields.PartnerRoll = ePartnerRoll->text();
    fields.OwnerName = eOwnerName->text();
    fields.ORN = eORN->text();
    fields.BusinessType = eBusinessType->text();
    fields.BusinessItem = eBusinessItem->text();
    fields.ZipCode = m_address->ZipCode();
    fields.Address1 = m_address->eAddress1->text();
    fields.Address2 = eAddress2->text();
    fields.PhoneNumber = ePhoneNumber->text();
    fields.CellPhone = eCellPhone->text();
    fields.FaxNumber = eFaxNumber->text();
    fields.HomepageAddress = eHomepageAddress->text();
    fields.EMailAddress = eEMailAddress->text();
    fields.CreditLimit = creditLimit;
    fields.InchargeId = m_inchargeId;
    return SaveBusiPart(Records(), append, fields);
}

void TfrmBusinessPartnerEditor::PresetRole(int role)
{
    // An index out of range, such as the -1 NewBusinessPartner passes, keeps the role already
    // shown.
    if (role >= 0 && role < PartnerRoles().size())
        ePartnerRoll->setText(PartnerRoles().at(role));
}

void TfrmBusinessPartnerEditor::HideDropDowns()
{
    m_partnerRoll->Hide();
}

void TfrmBusinessPartnerEditor::FieldEntered(QWidget *field)
{
    if (field != ePartnerRoll)
        m_partnerRoll->Hide();
}

void TfrmBusinessPartnerEditor::btnPartnerRollClick()
{
    // When CheckCodeIfNeeded fails, focus stays where it was and the list does not toggle.
    if (!CheckCodeIfNeeded())
        return;
    ePartnerRoll->setFocus();
    m_partnerRoll->Toggle();
}

void TfrmBusinessPartnerEditor::btnFindInchargeClick()
{
    TEmployee employee;
    // A cancelled pick leaves both the name and the id as they were.
    if (!SelectEmployee(QString(), QString(), QString(), true, employee))
        return;
    eIncharge->setText(employee.FullName);
    m_inchargeId = employee.PKId;
}

void TfrmBusinessPartnerEditor::btnFindZipCodeClick()
{
    // The lookup starts with an empty search text.
    m_address->Find(QString());
}

bool TfrmBusinessPartnerEditor::FieldKeyPress(QWidget *field, QKeyEvent *event)
{
    // Keys on the role field go to the drop-down, which decides whether they were handled.
    return field == ePartnerRoll && m_partnerRoll->FieldKeyPress(event);
}

bool TfrmBusinessPartnerEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Up in the code field moves focus back instead of being handled by the field.
        if (watched == eAlias && key->key() == Qt::Key_Up) {
            focusPreviousChild();
            return true;
        } else if (auto *field = qobject_cast<QWidget *>(watched); field && m_pageFields.contains(field)) {
            // The F12 lookups and the numeric check come before the modifier test, so Ctrl+F12
            // also opens a lookup.
            if (key->key() == Qt::Key_F12 && field == m_address->eAddress1) {
                btnFindZipCodeClick();
                return true;
            }
            if (key->key() == Qt::Key_F12 && field == eIncharge) {
                btnFindInchargeClick();
                return true;
            }
            // Keys that IsNonNumericCharacter flags are swallowed in the credit limit field.
            if (field == eCreditLimit && IsNonNumericCharacter(key))
                return true;
            if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
                return false;
            if (IsEnter(key)) {
                focusNextChild();
                return true;
            }
            // Escape in any page field closes the whole window.
            if (key->key() == Qt::Key_Escape) {
                close();
                return true;
            }
        }
    } else if (watched == eCreditLimit && event->type() == QEvent::FocusIn) {
        // The input method is switched off while the credit limit has focus and restored when
        // focus leaves; both events still reach the frame's filter.
        ImeOff(eCreditLimit);
    } else if (watched == eCreditLimit && event->type() == QEvent::FocusOut) {
        ImeRestore(eCreditLimit);
    }
    return TfrmRecordEditor::eventFilter(watched, event);
}

// --- entry procedures ---

namespace {

// Runs a new-partner editor with the role preset and optionally reports the key last saved,
// whatever the modal result.
int RunNew(TRecordSet &records, int role, qint64 *saved = nullptr)
{
    TfrmBusinessPartnerEditor editor(records, QApplication::activeWindow());
    editor.StartNew();
    editor.PresetRole(role);
    const int result = editor.exec();
    if (saved)
        *saved = editor.LastSavedKey();
    return result;
}

} // namespace

int NewBusinessPartner(TRecordSet &records)
{
    // -1 is out of range, so the role stays as StartNew left it.
    return RunNew(records, -1);
}

int NewBusinessPartnerWithRole(TRecordSet &records, int role)
{
    return RunNew(records, role);
}

int EditBusinessPartner(TRecordSet &records)
{
    if (records.RecNo() == 0)
        return QDialog::Rejected;
    TfrmBusinessPartnerEditor editor(records, QApplication::activeWindow());
    return editor.ExecEdit();
}

bool DeleteBusinessPartner(TRecordSet &records)
{
    if (records.RecNo() == 0)
        return false;
    // The message is built from the current row's alias and short name.
    const QString message = PartnerDeleteMessage(records.Text(QStringLiteral("alias")),
                                                 records.Text(QStringLiteral("shortname")));
    // No is the default button, so pressing Enter does not delete.
    if (TDialogs::MessageBox(message, QStringLiteral("삭제 확인"), TDialogs::Warning,
                             TDialogs::Yes | TDialogs::No, TDialogs::No) != TDialogs::Yes)
        return false;
    try {
        DeleteBusiPartRecord(records);
    } catch (const EDatabaseError &e) {
        ShowRecordError(e.Message());
        return false;
    }
    return true;
}

int NewBusinessPartnerStandalone(int role)
{
    TRecordSet records(Table);
    // A set that fails to open gives 0, the same as nothing saved.
    if (!OpenRecordSet(records))
        return 0;
    qint64 saved = 0;
    RunNew(records, role, &saved);
    // The saved key is narrowed to int for the caller; 0 is returned when the dialog reported
    // none.
    return int(saved);
}

bool EditBusinessPartnerById(int id)
{
    TRecordSet records(Table);
    if (!OpenRecordSet(records))
        return false;
    // A missing id is reported to the user before returning false.
    if (!records.LocateKey(id)) {
        TDialogs::MessageBox(QStringLiteral("선택한 거래처가 등록되어 있지 않습니다."), Caption,
                             TDialogs::Warning);
        return false;
    }
    TfrmBusinessPartnerEditor editor(records, QApplication::activeWindow());
    editor.ExecEdit();
    return true;
}
