/*
 * Edits the single record of the business's own registration details on two tabs, contact and
 * proof, loaded by LoadRecord and written by SaveRecord. While fields are filled m_loading keeps
 * textChanged from setting m_modified; m_empty marks that no record existed yet, and m_shown holds
 * the values last loaded or saved so HoldsChanges compares by value. The postal-code box is filled
 * only through ZipLookup, from the button or FieldLookup on the address field. EditUserInfo checks
 * the permission, loads the record and opens the dialog on the proof tab.
 */
#include "masters/windows/UserInfoEditor.h"

#include "data/Dbacc.h"
#include "masters/services/UserInfo.h"
#include "masters/windows/PickDialogs.h"
#include "masters/windows/RecordEditor.h"
#include "services/Common.h"
#include "services/Companion.h"
#include "services/Permission.h"
#include "windows/CompanySwitch.h"
#include "windows/FormRoutines.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Function code checked by EditUserInfo before the dialog is built.
constexpr int UserInfoCode = 1070;
// Default width of a line field; the helper below takes a narrower one where given.
constexpr int FieldWidth = 260;

} // namespace

TfrmUserInfoEditor::TfrmUserInfoEditor(QWidget *parent)
    : TChangeHoldingDialog(parent)
    , ZipLookup(SelectZipCode)
{
    setObjectName(QStringLiteral("frmUserInfoEditor"));
    setWindowTitle(QStringLiteral("사용자 등록정보"));
    HelpShortcut(this, 5001);

    // The header band is painted by the window; its labels stand on it.
    const THeaderBand header = NewHeaderBand(this);
    lblHeader = header.Title;
    lblHeader->setText(QStringLiteral("사용자 정보"));

    // Every field is filtered by eventFilter and marks the record modified on any change not made
    // by LoadRecord.
    const auto edit = [this](const char *name, int width = FieldWidth) {
        QLineEdit *e = NewLineField(this, name, width);
        e->installEventFilter(this);
        connect(e, &QLineEdit::textChanged, this, [this] {
            if (!m_loading)
                m_modified = true;
        });
        return e;
    };

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    auto *contact = new QWidget;
    contact->setObjectName(QStringLiteral("tsContact"));
    auto *contactForm = new QFormLayout(contact);
    contactForm->setContentsMargins(12, 12, 12, 12);
    contactForm->setVerticalSpacing(6);
    ePhoneNumber = edit("ePhoneNumber", 160);
    eFaxNumber = edit("eFaxNumber", 160);
    eHomepageAddress = edit("eHomepageAddress");
    eEMailAddress = edit("eEMailAddress");
    // The postal-code box is filled only by the lookup; the focus passes on to the address inside it.
    eZipCode = edit("eZipCode", 72);
    // Read-only and unfocusable, so only a lookup changes the postal code.
    eZipCode->setReadOnly(true);
    eZipCode->setFocusPolicy(Qt::NoFocus);
    eAddress1 = edit("eAddress1", 240);
    btnFindZipCode = new QToolButton(this);
    btnFindZipCode->setObjectName(QStringLiteral("btnFindZipCode"));
    btnFindZipCode->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    btnFindZipCode->setToolTip(QStringLiteral("우편번호 찾기"));
    // The lookup runs from a click or from FieldLookup; the button never takes the focus.
    btnFindZipCode->setFocusPolicy(Qt::NoFocus);
    // Matched to the address field's height so the row lines up.
    btnFindZipCode->setFixedHeight(eAddress1->sizeHint().height());
    connect(btnFindZipCode, &QToolButton::clicked, this, &TfrmUserInfoEditor::btnFindZipCodeClick);
    auto *addressRow = new QHBoxLayout;
    addressRow->setSpacing(1);
    addressRow->addWidget(eZipCode);
    addressRow->addWidget(eAddress1);
    addressRow->addWidget(btnFindZipCode);
    addressRow->addStretch(1);
    eAddress2 = edit("eAddress2", 240);
    contactForm->addRow(QStringLiteral("전화번호"), ePhoneNumber);
    contactForm->addRow(QStringLiteral("팩스번호"), eFaxNumber);
    contactForm->addRow(QStringLiteral("홈페이지주소"), eHomepageAddress);
    contactForm->addRow(QStringLiteral("E메일주소"), eEMailAddress);
    contactForm->addRow(QStringLiteral("주소"), addressRow);
    contactForm->addRow(QStringLiteral("번지"), eAddress2);
    PageControl1->addTab(contact, QStringLiteral("연락처"));

    auto *proof = new QWidget;
    proof->setObjectName(QStringLiteral("tsProof"));
    auto *proofForm = new QFormLayout(proof);
    proofForm->setContentsMargins(12, 12, 12, 12);
    proofForm->setVerticalSpacing(6);
    eLegalName = edit("eLegalName");
    eOwnerName = edit("eOwnerName", 160);
    eORN = edit("eORN", 160);
    eBusinessType = edit("eBusinessType");
    eBusinessItem = edit("eBusinessItem");
    proofForm->addRow(QStringLiteral("상호(사업장명)"), eLegalName);
    proofForm->addRow(QStringLiteral("성명(대표자)"), eOwnerName);
    proofForm->addRow(QStringLiteral("사업자등록번호"), eORN);
    proofForm->addRow(QStringLiteral("업태"), eBusinessType);
    proofForm->addRow(QStringLiteral("종목"), eBusinessItem);
    PageControl1->addTab(proof, QStringLiteral("증빙"));

    QHBoxLayout *buttons = NewButtonRow();
    // "확인" goes through btnOkClick, which saves before closing.
    connect(btnOk, &QPushButton::clicked, this, &TfrmUserInfoEditor::btnOkClick);

    auto *layout = new QVBoxLayout(this);
    // The dialog keeps the size its layout needs, with no user resizing.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(8, 0, 8, 8);
    layout->setSpacing(6);
    layout->addWidget(header.Band);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);

    // One tab chain per page; the postal-code box is left out as it takes no focus.
    setTabOrder(ePhoneNumber, eFaxNumber);
    setTabOrder(eFaxNumber, eHomepageAddress);
    setTabOrder(eHomepageAddress, eEMailAddress);
    setTabOrder(eEMailAddress, eAddress1);
    setTabOrder(eAddress1, eAddress2);
    setTabOrder(eLegalName, eOwnerName);
    setTabOrder(eOwnerName, eORN);
    setTabOrder(eORN, eBusinessType);
    setTabOrder(eBusinessType, eBusinessItem);
}

void TfrmUserInfoEditor::LoadRecord()
{
    TUserInfo info;
    // A false load marks the record as missing; the postal box then shows the text of
    // EmptyZipCode.
    m_empty = !LoadUserInfo(info);
    // Set before the fields are filled so their textChanged signals do not mark the record
    // modified.
    m_loading = true;
    eLegalName->setText(info.LegalName);
    eOwnerName->setText(info.OwnerName);
    eORN->setText(info.ORN);
    eBusinessType->setText(info.BusinessType);
    eBusinessItem->setText(info.BusinessItem);
    eZipCode->setText(ZipCodeBoxText(m_empty ? EmptyZipCode : info.ZipCode));
    eAddress1->setText(info.Address1);
    eAddress2->setText(info.Address2);
    ePhoneNumber->setText(info.PhoneNumber);
    eFaxNumber->setText(info.FaxNumber);
    eHomepageAddress->setText(info.HomepageAddress);
    eEMailAddress->setText(info.EMailAddress);
    m_loading = false;
    m_modified = false;
    // Taken from the boxes rather than from info, so the snapshot holds the postal code as
    // ZipCodeBoxText formatted it and then ZipCodeOfBox read it back.
    m_shown = Info();
}

TUserInfo TfrmUserInfoEditor::Info() const
{
    TUserInfo info;
    info.LegalName = eLegalName->text();
    info.OwnerName = eOwnerName->text();
    info.ORN = eORN->text();
    info.BusinessType = eBusinessType->text();
    info.BusinessItem = eBusinessItem->text();
    // Turned back from the box's display text into the stored code.
    info.ZipCode = ZipCodeOfBox(eZipCode->text());
    info.Address1 = eAddress1->text();
    info.Address2 = eAddress2->text();
    info.PhoneNumber = ePhoneNumber->text();
    info.FaxNumber = eFaxNumber->text();
    info.HomepageAddress = eHomepageAddress->text();
    info.EMailAddress = eEMailAddress->text();
    return info;
}

bool TfrmUserInfoEditor::HoldsChanges() const
{
    // By value: retyping the original text gives false even though m_modified is then true.
    return Info() != m_shown;
}

bool TfrmUserInfoEditor::SaveRecord()
{
    // An existing record with nothing typed needs no write; a missing record is always written,
    // even unchanged.
    if (!m_empty && !m_modified)
        return true;
    const TUserInfo info = Info();
    try {
        SaveUserInfo(info);
    } catch (const EDatabaseError &e) {
        // On a failed write the flags and snapshot stay as they were.
        ShowRecordError(e.Message());
        return false;
    }
    m_empty = false;
    m_modified = false;
    m_shown = info;
    // A changed legal name updates the shared company name and the window titles.
    if (info.LegalName != CompanyLegalName) {
        CompanyLegalName = info.LegalName;
        RetitleWindows(CompanyLegalName);
    }
    return true;
}

bool TfrmUserInfoEditor::btnOkClick()
{
    // A failed write keeps the dialog open with what was typed.
    if (!SaveRecord())
        return false;
    // The dialog closes only after a successful save.
    accept();
    return true;
}

void TfrmUserInfoEditor::btnFindZipCodeClick()
{
    // The address typed so far seeds the lookup, which may rewrite it.
    QString address = eAddress1->text();
    QString zipCode;
    // An empty lookup, a cancel or a result without a postal code changes neither box.
    if (ZipLookup && ZipLookup(address, zipCode) && !zipCode.isEmpty()) {
        eZipCode->setText(ZipCodeBoxText(zipCode));
        eAddress1->setText(address);
    }
    // The focus returns to the address whether or not a code was found.
    eAddress1->setFocus();
}

bool TfrmUserInfoEditor::FieldLookup(QWidget *field)
{
    // Only the address field has a lookup; true tells the caller the request was handled.
    if (field != eAddress1)
        return false;
    btnFindZipCodeClick();
    return true;
}

bool TfrmUserInfoEditor::eventFilter(QObject *watched, QEvent *event)
{
    // Objects that are not line fields get the standard handling only.
    auto *field = qobject_cast<QLineEdit *>(watched);
    if (!field)
        return QDialog::eventFilter(watched, event);
    // Numbers and addresses of the Latin alphabet; names and the address are typed in Korean.
    const bool latin = field == ePhoneNumber || field == eFaxNumber || field == eHomepageAddress ||
                       field == eEMailAddress || field == eORN;
    switch (event->type()) {
    case QEvent::KeyPress:
        // Keys FieldKeyPress handles are consumed; the rest go on to the field.
        if (FieldKeyPress(field, static_cast<QKeyEvent *>(event)))
            return true;
        break;
    case QEvent::MouseButtonPress:
        // A click in the postal box is consumed and moves the focus to the address instead.
        if (field == eZipCode) {
            eAddress1->setFocus();
            return true;
        }
        break;
    case QEvent::FocusIn:
        // The input method is off in Latin-only fields while they have the focus and restored on
        // leaving.
        if (latin)
            ImeOff(field);
        break;
    case QEvent::FocusOut:
        if (latin)
            ImeRestore(field);
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmUserInfoEditor::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    // Painted after the base dialog so the gradient band lies over it.
    PaintGradientHeader(this, painter);
}

void EditUserInfo()
{
    // Without the permission the dialog is never built.
    if (PermissionDenied(UserInfoCode))
        return;
    TfrmUserInfoEditor dialog(QApplication::activeWindow());
    try {
        // A read error is shown and the dialog is not opened.
        dialog.LoadRecord();
    } catch (const EDatabaseError &e) {
        ShowRecordError(e.Message());
        return;
    }
    // Index 1 is the proof tab, opened on its first field.
    dialog.PageControl1->setCurrentIndex(1);
    dialog.eLegalName->setFocus();
    dialog.CenterOnScreen();
    // The result is not needed: saving happens in btnOkClick before the dialog is accepted.
    dialog.exec();
}
