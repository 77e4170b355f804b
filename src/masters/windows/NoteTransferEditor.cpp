/*
 * A fixed-size modal editor for one opening-balance note: its kind (received or issued), opening
 * date, number, amount, due date and partner. A related menu leads to the note details dialog and
 * to note reports. The caller runs SetupNew or SetupEdit before exec. accept validates the amount,
 * gathers the fields with Entered into a TOpeningNote and hands it to SaveOpeningNote, then keeps
 * the PaymentId and note the save left behind. The partner is held in m_partnerId and m_partner;
 * only a pick or SetPartner sets it, and typing clears it. m_note carries the note record between
 * SetupEdit, the details dialog and the save.
 */
#include "masters/windows/NoteTransferEditor.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "masters/services/OpeningBalances.h"
#include "masters/windows/ClickLabel.h"
#include "masters/windows/NoteInfoEditor.h"
#include "masters/windows/PickDialogs.h"
#include "services/BLL.h"
#include "services/Common.h"
#include "services/Companion.h"
#include "services/FunctionOpeners.h"
#include "windows/DatePicker.h"
#include "windows/FigureBox.h"
#include "windows/FormRoutines.h"

#include <QAction>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString Caption = QStringLiteral("어음이월");

// Trims, then parses the stored yyyy-MM-dd text. Anything else, such as an empty text or one with
// slashes, gives an invalid QDate.
QDate StoredDate(const QString &text)
{
    return QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
}

} // namespace

TfrmNoteTransferEditor::TfrmNoteTransferEditor(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmNoteTransferEditor"));
    setWindowTitle(Caption);
    // The font is set before the widgets are built, so they inherit it.
    setFont(MakeFont(QStringLiteral("굴림"), 9));
    HelpShortcut(this, 3003);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 0, 12, 10);
    auto *header = new QLabel(Caption, this);
    header->setObjectName(QStringLiteral("lblHeader"));
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    header->setFixedHeight(29);
    layout->addWidget(header);
    layout->addSpacing(8);

    rbReceived = new QRadioButton(QStringLiteral("받을어음"), this);
    rbReceived->setObjectName(QStringLiteral("rbReceived"));
    rbIssued = new QRadioButton(QStringLiteral("지급어음"), this);
    rbIssued->setObjectName(QStringLiteral("rbIssued"));
    auto *kinds = new QButtonGroup(this);
    kinds->addButton(rbReceived);
    kinds->addButton(rbIssued);
    // The button group makes the two kinds exclusive; received is the default.
    rbReceived->setChecked(true);
    eDate = new TDatePicker(QDate::currentDate(), this);
    eDate->setObjectName(QStringLiteral("eDate"));
    eNoteNumber = new QLineEdit(this);
    eNoteNumber->setObjectName(QStringLiteral("eNoteNumber"));
    eAmount = new QLineEdit(QStringLiteral("0"), this);
    eAmount->setObjectName(QStringLiteral("eAmount"));
    eAmount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ePayDate = new TDatePicker(QDate::currentDate(), this);
    ePayDate->setObjectName(QStringLiteral("ePayDate"));
    eBusiPart = new QLineEdit(this);
    eBusiPart->setObjectName(QStringLiteral("eBusiPart"));
    btnFindBusiPart = new QToolButton(this);
    btnFindBusiPart->setObjectName(QStringLiteral("btnFindBusiPart"));
    btnFindBusiPart->setText(QStringLiteral("..."));
    btnFindBusiPart->setFocusPolicy(Qt::NoFocus);
    btnFindBusiPart->setFixedHeight(eBusiPart->sizeHint().height());

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(7);
    // Adds a caption in column 0 and a prepared row layout in column 1, below the rows already
    // added.
    const auto row = [this, grid](const QString &caption, QLayout *fields) {
        const int at = grid->rowCount();
        grid->addWidget(new QLabel(caption, this), at, 0);
        grid->addLayout(fields, at, 1);
    };
    // Packs the widgets tightly; a trailing stretch keeps them left-aligned unless stretch is
    // false.
    const auto line = [](std::initializer_list<QWidget *> widgets, bool stretch = true) {
        auto *box = new QHBoxLayout;
        box->setSpacing(2);
        for (QWidget *widget : widgets)
            box->addWidget(widget);
        if (stretch)
            box->addStretch(1);
        return box;
    };
    eDate->setFixedWidth(120);
    ePayDate->setFixedWidth(120);
    eNoteNumber->setFixedWidth(180);
    eAmount->setFixedWidth(180);
    eBusiPart->setFixedWidth(220);
    auto *kindLine = line({rbReceived, rbIssued});
    // Widens the gap between the two radio buttons after line() set 2.
    kindLine->setSpacing(16);
    row(QStringLiteral("어음구분"), kindLine);
    row(QStringLiteral("이월일자(수취/발행일자)"), line({eDate}));
    row(QStringLiteral("어음번호는?"), line({eNoteNumber}));
    row(QStringLiteral("금액은 얼마입니까?"), line({eAmount}));
    row(QStringLiteral("만기일은 언제입니까?"), line({ePayDate}));
    row(QStringLiteral("수취/지급거래처"), line({eBusiPart, btnFindBusiPart}));
    layout->addLayout(grid);

    lblRelated = new TClickLabel(QStringLiteral("관련항목 >>"), this);
    lblRelated->setObjectName(QStringLiteral("lblRelated"));
    lblRelated->setToolTip(QStringLiteral("어음거래와 관련된 정보를 보여줍니다."));
    lblRelated->setStyleSheet(QStringLiteral("color: #000080;"));
    mnuRelated = new QMenu(this);
    mnuRelated->setObjectName(QStringLiteral("mnuRelated"));
    mnuNoteInfo = mnuRelated->addAction(QStringLiteral("어음부가정보입력"));
    mnuNoteInfo->setObjectName(QStringLiteral("mnuNoteInfo"));
    mnuRelated->addSeparator();
    mnuNoteDetail = mnuRelated->addAction(QStringLiteral("최근 받을어음 발생현황"));
    mnuNoteDetail->setObjectName(QStringLiteral("mnuNoteDetail"));
    mnuNoteDue = mnuRelated->addAction(QStringLiteral("제어음기일도래장"));
    mnuNoteDue->setObjectName(QStringLiteral("mnuNoteDue"));
    mnuNoteReceivable = mnuRelated->addAction(QStringLiteral("업체별받을어음명세"));
    mnuNoteReceivable->setObjectName(QStringLiteral("mnuNoteReceivable"));
    mnuNotePayable = mnuRelated->addAction(QStringLiteral("업체별지급어음명세"));
    mnuNotePayable->setObjectName(QStringLiteral("mnuNotePayable"));

    auto *buttons = TDialogs::MakeOkCancelButtons(this);
    // The Ok and Cancel buttons are found by object name inside the box that MakeOkCancelButtons
    // builds.
    btnOk = buttons->findChild<QPushButton *>(QStringLiteral("btnOk"));
    btnCancel = buttons->findChild<QPushButton *>(QStringLiteral("btnCancel"));
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(lblRelated);
    bottom->addStretch(1);
    bottom->addWidget(buttons);
    layout->addSpacing(10);
    layout->addLayout(bottom);

    connect(btnFindBusiPart, &QToolButton::clicked, this, &TfrmNoteTransferEditor::btnFindBusiPartClick);
    connect(eBusiPart, &QLineEdit::textEdited, this, &TfrmNoteTransferEditor::eBusiPartEdited);
    connect(lblRelated, &TClickLabel::clicked, this, &TfrmNoteTransferEditor::lblRelatedClick);
    connect(mnuNoteInfo, &QAction::triggered, this, &TfrmNoteTransferEditor::mnuNoteInfoClick);
    // The reports open over the editor, which stays open under them.
    connect(mnuNoteDetail, &QAction::triggered, this, [this] {
        TOpenRequest request;
        // Asks for the received-notes detail over the last month up to today. addMonths(-1) clamps
        // to the month's end when the day does not exist.
        request.Code = NoteDetailCode;
        request.To = QDate::currentDate();
        request.From = request.To.addMonths(-1);
        request.Variant = NoteDetailReceived;
        OpenInFrontOf(this, [&request] { OpenFunction(request); });
    });
    connect(mnuNoteDue, &QAction::triggered, this,
            [this] { OpenInFrontOf(this, [] { OpenFunction(NoteDueCode); }); });
    connect(mnuNoteReceivable, &QAction::triggered, this, [this] {
        OpenInFrontOf(this, [this] {
            // With a picked partner, the report opens for that partner's id; otherwise it opens
            // unfiltered.
            if (m_partnerId > 0)
                OpenFunctionForRecord(NoteReceivableCode, m_partnerId);
            else
                OpenFunction(NoteReceivableCode);
        });
    });
    connect(mnuNotePayable, &QAction::triggered, this, [this] {
        OpenInFrontOf(this, [this] {
            if (m_partnerId > 0)
                OpenFunctionForRecord(NotePayableCode, m_partnerId);
            else
                OpenFunction(NotePayableCode);
        });
    });

    // The filter adds the Enter, arrow, F12 and IME handling in eventFilter.
    for (QWidget *field : std::initializer_list<QWidget *>{eDate, eNoteNumber, eAmount, ePayDate, eBusiPart})
        field->installEventFilter(this);
    // Report items are enabled only for codes that have a registered opener. The check is repeated
    // on every popup.
    UpdateRelatedItems();
    // Locks the dialog to the size the layout asks for once every widget exists.
    setFixedSize(sizeHint());
}

void TfrmNoteTransferEditor::SetupNew()
{
    // A payment id of 0 goes into Entered's PaymentId. accept then replaces it with the id the
    // save leaves in the note.
    m_paymentId = 0;
    m_note = TNoteRecord();
    rbReceived->setChecked(true);
    eDate->setDate(QDate::currentDate());
    eNoteNumber->clear();
    eAmount->setText(QStringLiteral("0"));
    ePayDate->setDate(QDate::currentDate());
    SetPartner(0);
}

bool TfrmNoteTransferEditor::SetupEdit(const TOpeningNoteLine &line)
{
    // The stored opening date must parse as yyyy-MM-dd; otherwise the user is told and the editor
    // does not open.
    const QDate date = StoredDate(line.TransactDate);
    if (!date.isValid()) {
        TDialogs::MessageBox(QStringLiteral("이월일자가 올바르지 않습니다. (%1)").arg(line.TransactDate),
                             Caption, TDialogs::Warning);
        return false;
    }
    TNoteRecord note;
    // The payment line's RefId names its note record.
    note.PKId = line.RefId;
    try {
        if (!TdmBLL().LoadNote(note))
            note = TNoteRecord(); // the note is gone: it is written anew on save
    } catch (const EDatabaseError &e) {
        TDialogs::MessageBox(e.Message(), Caption, TDialogs::Critical);
        return false;
    }
    m_paymentId = line.PKId;
    m_note = note;
    (line.TransactType == NoteIssuedType ? rbIssued : rbReceived)->setChecked(true);
    eDate->setDate(date);
    // A loaded note's own number wins; a missing note falls back to the line's number.
    eNoteNumber->setText(note.PKId > 0 ? note.NoteNumber : line.NoteNumber);
    eAmount->setText(line.Amount.toString());
    const QDate due = StoredDate(note.PayDate);
    // An empty or unreadable due date shows today instead.
    ePayDate->setDate(due.isValid() ? due : QDate::currentDate());
    SetPartner(line.BusiPartId);
    return true;
}

void TfrmNoteTransferEditor::SetPartner(int id)
{
    // m_partnerId keeps the id even when the load fails, while m_partner and the name field are
    // emptied. SetPartner(0) clears both and skips the read.
    m_partnerId = id;
    TBusiPartRecord partner;
    partner.PKId = id;
    bool found = false;
    if (id > 0) {
        try {
            found = TdmBLL().LoadBusiPart(partner);
        } catch (const EDatabaseError &) {
            found = false;
        }
    }
    m_partner = found ? partner : TBusiPartRecord();
    eBusiPart->setText(found ? partner.ShortName : QString());
}

TOpeningNote TfrmNoteTransferEditor::Entered() const
{
    TOpeningNote note;
    note.PaymentId = m_paymentId;
    note.Issued = rbIssued->isChecked();
    note.OpeningDate = eDate->date().toString(QStringLiteral("yyyy-MM-dd"));
    note.NoteNumber = eNoteNumber->text();
    // An amount that does not parse is stored as a default Currency. accept checks the box first,
    // so on save this applies only when the check allows the text.
    const TFigure amount = ParseFigure(eAmount->text(), TFigureRule::Amount().Optional());
    note.Amount = amount.Ok ? amount.Value : Currency();
    note.PayDate = ePayDate->date().toString(QStringLiteral("yyyy-MM-dd"));
    note.BusiPartId = m_partnerId;
    note.BusiPartName = m_partner.ShortName;
    // The note record carried along holds whatever the details dialog set.
    note.Note = m_note;
    return note;
}

void TfrmNoteTransferEditor::accept()
{
    // A bad amount stops the save and keeps the dialog open.
    if (!CheckFigureBox(eAmount, TFigureRule::Amount().Optional()))
        return;
    TOpeningNote note = Entered();
    try {
        // SaveOpeningNote takes the note by reference; the fields read back below hold what the
        // save left in it.
        SaveOpeningNote(note);
    } catch (const EOpeningRefused &e) {
        TDialogs::MessageBox(e.Message(), Caption, TDialogs::Warning);
        return;
    } catch (const EDatabaseError &e) {
        TDialogs::MessageBox(OpeningSaveError(e.Message()), Caption, TDialogs::Critical);
        return;
    }
    // m_paymentId now names the saved line, which the list selects after its reload.
    m_paymentId = note.PaymentId;
    m_note = note.Note;
    QDialog::accept();
}

void TfrmNoteTransferEditor::btnFindBusiPartClick()
{
    // Focus moves first, so it is back in the name field after the picker closes.
    eBusiPart->setFocus();
    TBusiPartRecord partner;
    bool picked = false;
    try {
        // The typed text is passed to the picker as its search text.
        picked = SelectBusiPart(QString(), QString(), eBusiPart->text(), true, partner);
    } catch (const EDatabaseError &e) {
        TDialogs::MessageBox(e.Message(), Caption, TDialogs::Critical);
        return;
    }
    // A cancelled pick keeps the current partner and the typed text.
    if (!picked)
        return;
    m_partnerId = partner.PKId;
    m_partner = partner;
    eBusiPart->setText(partner.ShortName);
}

void TfrmNoteTransferEditor::eBusiPartEdited(const QString &text)
{
    // Typing names no partner: only a pick sets one. The text stays as the pick's search.
    if (text == m_partner.ShortName && m_partner.PKId > 0)
        return;
    m_partnerId = 0;
    m_partner = TBusiPartRecord();
}

void TfrmNoteTransferEditor::UpdateRelatedItems()
{
    // Only codes registered with RegisterFunctionOpener can be opened from the menu.
    mnuNoteDetail->setEnabled(HasFunctionOpener(NoteDetailCode));
    mnuNoteDue->setEnabled(HasFunctionOpener(NoteDueCode));
    mnuNoteReceivable->setEnabled(HasFunctionOpener(NoteReceivableCode));
    mnuNotePayable->setEnabled(HasFunctionOpener(NotePayableCode));
}

void TfrmNoteTransferEditor::lblRelatedClick()
{
    UpdateRelatedItems();
    // The menu pops up under the label with its items freshly enabled.
    PopupBelow(lblRelated, mnuRelated);
}

void TfrmNoteTransferEditor::mnuNoteInfoClick()
{
    // Copies the unsaved number and amount into m_note first, so the details dialog shows the
    // current entries.
    m_note.NoteNumber = eNoteNumber->text();
    const TFigure amount = ParseFigure(eAmount->text(), TFigureRule::Amount().Optional());
    m_note.Amount = amount.Ok ? amount.Value : Currency();
    // The details dialog shows the due date too; what it sets there comes back into the field.
    m_note.PayDate = ePayDate->date().toString(QStringLiteral("yyyy-MM-dd"));
    // On cancel, m_note keeps the copied fields, but the details are unchanged.
    if (!EditNoteInfo(m_note))
        return;
    const QDate due = StoredDate(m_note.PayDate);
    // Only a valid date from the dialog replaces the due date; an empty one leaves the field as it
    // was.
    if (due.isValid())
        ePayDate->setDate(due);
}

bool TfrmNoteTransferEditor::eventFilter(QObject *watched, QEvent *event)
{
    // The IME is off while the amount field has focus. These focus events still reach the base
    // filter below.
    if (watched == eAmount) {
        if (event->type() == QEvent::FocusIn)
            ImeOff(eAmount);
        else if (event->type() == QEvent::FocusOut)
            ImeRestore(eAmount);
    }
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (watched == eBusiPart) {
        // F12 lists the partners as the pick button does, as in every box with a pick.
        if (key->key() == Qt::Key_F12) {
            btnFindBusiPartClick();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter opens the picker when no partner is set or the text no longer matches it;
            // otherwise it moves on. For example, after a pick, a second Enter advances.
            if (m_partner.PKId == 0 || eBusiPart->text() != m_partner.ShortName)
                btnFindBusiPartClick();
            else
                focusNextChild();
            return true;
        }
        return QDialog::eventFilter(watched, event);
    }
    // Enter in a date moves on; only "확인" saves.
    if ((watched == eDate || watched == ePayDate) &&
        (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        focusNextChild();
        return true;
    }
    // Number and amount fields move with Enter and the arrow keys, and Escape closes the dialog
    // unsaved.
    if (watched == eNoteNumber || watched == eAmount) {
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Down:
            focusNextChild();
            return true;
        case Qt::Key_Up:
            focusPreviousChild();
            return true;
        case Qt::Key_Escape:
            reject();
            return true;
        default:
            break;
        }
        // Keys that IsNonNumericCharacter flags are swallowed in the amount field.
        if (watched == eAmount && IsNonNumericCharacter(key))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmNoteTransferEditor::paintEvent(QPaintEvent *event)
{
    // The header strip is painted over the base paint each time.
    QDialog::paintEvent(event);
    QPainter painter(this);
    PaintGradientHeader(this, painter);
}
