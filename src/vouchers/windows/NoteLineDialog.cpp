/*
 * Edits one note line of a payment voucher. The dialog adds a note number with a pick button, a
 * face-value label, an amount and a due date to the base payment line dialog, and it keeps the
 * note it works on in m_note, with that note's id in m_noteId. StartNew or StartModify fills the
 * fields before exec. On OK the base calls CheckEntries, and RunPaymentLineDialog then calls
 * ApplyLine. ApplyLine sets the note's flags by type, stores the note in the shared TPaymentLines,
 * and writes the type, note id and amount into the row. Types 221 and 222 build the note from the
 * typed fields, while 223 and up need a note id first.
 */
#include "vouchers/windows/NoteLineDialog.h"

#include "base/Dialogs.h"
#include "masters/windows/NoteInfoEditor.h"
#include "masters/windows/PickDialogs.h"
#include "services/Common.h"
#include "services/FigureInput.h"
#include "services/FunctionOpeners.h"
#include "vouchers/services/SaleVoucher.h"
#include "windows/DatePicker.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QToolButton>

namespace {

QDate DateOrToday(const QString &text)
{
    // An empty or unparsable stored date falls back to today, so the picker always receives a
    // valid date.
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    return date.isValid() ? date : QDate::currentDate();
}

} // namespace

TfrmNoteEditor::TfrmNoteEditor(TPaymentLines &lines, int partnerId, QWidget *parent)
    : TfrmPaymentLineDialog(QStringLiteral("어음전표"), {221, 222, 223}, 7003, parent)
    , m_lines(lines)
{
    // The drop-down lists only the three codes passed above, but OK accepts all six. A line of 224
    // to 226 can therefore be saved when the type text names one of them, as StartModify sets it.
    SetAcceptedTypes({221, 222, 223, 224, 225, 226});
    // The new rows go into the body that holds the type field, so they share the base's grid.
    QWidget *body = eTransactType->parentWidget();
    auto *noteRow = new QWidget(body);
    noteRow->setObjectName(QStringLiteral("pnlNote"));
    auto *noteLayout = new QHBoxLayout(noteRow);
    noteLayout->setContentsMargins(0, 0, 0, 0);
    noteLayout->setSpacing(1);
    eNote = new QLineEdit(noteRow);
    eNote->setObjectName(QStringLiteral("eNote"));
    btnFindNote = new QToolButton(noteRow);
    btnFindNote->setObjectName(QStringLiteral("btnFindNote"));
    btnFindNote->setText(QStringLiteral("..."));
    btnFindNote->setFocusPolicy(Qt::NoFocus);
    noteLayout->addWidget(eNote, 1);
    noteLayout->addWidget(btnFindNote);
    AddRow(QStringLiteral("어음번호는?"), noteRow);
    lblParValue = new QLabel(QStringLiteral("(액면가: )"), body);
    lblParValue->setObjectName(QStringLiteral("lblParValue"));
    // Sits in column 1 of a row of its own under the note field, with no caption beside it.
    FieldGrid()->addWidget(lblParValue, FieldGrid()->rowCount(), 1);
    eAmount = new QLineEdit(QStringLiteral("0"), body);
    // The object name is set before AddRow, which names the caption "lbl_" plus it. TypeChanged
    // finds lbl_eAmount and lbl_ePayDate by those names.
    eAmount->setObjectName(QStringLiteral("eAmount"));
    eAmount->setAlignment(Qt::AlignRight);
    AddRow(QStringLiteral("금액은 얼마입니까?"), eAmount);
    ePayDate = new TDatePicker(QDate::currentDate(), body);
    ePayDate->setObjectName(QStringLiteral("ePayDate"));
    AddRow(QStringLiteral("만기일은 언제입니까?"), ePayDate);
    WatchField(eNote);
    // Numeric with limited keys: the base filter turns the input method off while this field has
    // focus and swallows non-numeric characters.
    WatchField(eAmount, true, true);
    WatchField(ePayDate);

    connect(eNote, &QLineEdit::textEdited, this, [this] {
        // A picked note is let go by typing; a number typed for a new note keeps its id.
        if (btnFindNote->isVisible())
            m_noteId = 0;
    });
    connect(btnFindNote, &QToolButton::clicked, this, &TfrmNoteEditor::btnFindNoteClick);

    lblRelated->setToolTip(QStringLiteral("어음거래와 관련된 정보를 보여줍니다."));
    QAction *extra = mnuRelated->addAction(QStringLiteral("어음부가정보입력"));
    extra->setObjectName(QStringLiteral("mnuExtraNoteInfo"));
    connect(extra, &QAction::triggered, this, &TfrmNoteEditor::EditExtraNoteInfo);
    mnuRelated->addSeparator();
    const QDate today = QDate::currentDate();
    struct TLink
    {
        const char *caption;
        const char *name;
        TOpenRequest request;
    };
    // Each request carries a code, and the last two carry the partner, with a negative id sent as
    // 0. The first request covers the month up to today.
    const TLink links[] = {
        {"최근 받을어음 발생현황", "mnuNoteDetail", {90101, 0, today.addMonths(-1), today, 0}},
        {"제어음기일도래장", "mnuNoteDue", {90201, 0, {}, {}, 0}},
        {"업체별받을어음명세", "mnuNoteReceivable", {90301, qMax(0, partnerId), {}, {}, 0}},
        {"업체별지급어음명세", "mnuNotePayable", {90401, qMax(0, partnerId), {}, {}, 0}},
    };
    QList<QPair<QAction *, int>> reports;
    for (const TLink &link : links) {
        QAction *action = mnuRelated->addAction(QString::fromUtf8(link.caption));
        action->setObjectName(QLatin1String(link.name));
        // The request is copied out so that the lambda owns its own value after the local array is
        // gone.
        const TOpenRequest request = link.request;
        connect(action, &QAction::triggered, this, [request] { OpenFunction(request); });
        reports.append({action, request.Code});
    }
    // Enabling is checked each time the menu opens, so an opener registered after construction
    // still enables its entry.
    connect(mnuRelated, &QMenu::aboutToShow, this, [reports] {
        for (const auto &[action, code] : reports)
            action->setEnabled(HasFunctionOpener(code));
    });
}

void TfrmNoteEditor::TypeChanged(int code)
{
    // Any code outside 221 to 226 leaves every field as it is.
    if (code < 221 || code > 226)
        return;
    const bool entered = code == 221 || code == 222;
    btnFindNote->setVisible(!entered);
    lblParValue->setEnabled(!entered);
    // Types 223 and 226 hide the amount, because CheckEntries zeroes it and ApplyLine takes the
    // note's own face value instead.
    const bool amountShown = code != 223 && code != 226;
    eAmount->setVisible(amountShown);
    findChild<QLabel *>(QStringLiteral("lbl_eAmount"))->setVisible(amountShown);
    // The due date is shown only for 221 and 222 and hidden for 223. Types 224 to 226 keep
    // whatever visibility the previous type left.
    if (code <= 223) {
        ePayDate->setVisible(entered);
        findChild<QLabel *>(QStringLiteral("lbl_ePayDate"))->setVisible(entered);
    }
}

void TfrmNoteEditor::StartNew(int type, Currency amount)
{
    m_newLine = true;
    // Setting the type text triggers TypeChanged through the base's textChanged link, so the
    // fields match the type before they are filled.
    SelectType(type);
    m_note = TNoteRecord();
    eNote->clear();
    m_noteId = 0;
    lblParValue->setText(QStringLiteral("(액면가: )"));
    eAmount->setText(amount.toString());
    ePayDate->setDate(QDate::currentDate());
}

void TfrmNoteEditor::StartModify(const TPaymentRow &row)
{
    m_newLine = false;
    QString name;
    PaymentTypeName(row.TransactType, name);
    // The list row is the code minus 221. For 224 to 226 the index passes the three listed rows,
    // so no row is selected.
    const int listRow = row.TransactType - 221;
    eTransactTypeList->setCurrentRow(listRow < eTransactTypeList->count() ? listRow : -1);
    eTransactType->setText(name);
    // The type is locked on modify: the field is read-only and the drop-down button is disabled.
    eTransactType->setReadOnly(true);
    btnFindTransactType->setEnabled(false);
    m_note = m_lines.NoteOf(row.RefId);
    eNote->setText(m_note.NoteNumber);
    m_noteId = m_note.PKId;
    // A note entered on this line shows no face value. A picked note shows its amount with two
    // decimals.
    if (row.TransactType == 221 || row.TransactType == 222)
        lblParValue->setText(QStringLiteral("(액면가: )"));
    else
        lblParValue->setText(
            QStringLiteral("(액면가: %1)").arg(FormatFigure(QStringLiteral("0.00"), m_note.Amount)));
    eAmount->setText(row.Amount.toString());
    ePayDate->setDate(DateOrToday(m_note.PayDate));
}

void TfrmNoteEditor::btnFindNoteClick()
{
    eNote->setFocus();
    const int code = TypeCode();
    // Only 223 and 224 open the picker. Other types just put the focus on the note field.
    if (code != 223 && code != 224)
        return;
    TNoteRecord picked;
    // A cancelled pick or an id of 0 or less leaves the note, the fields and m_noteId unchanged.
    if (!SelectOwnedNote(QString(), QString(), QString(), true, picked) || picked.PKId <= 0)
        return;
    // Only the fields listed here are taken from the picked note into m_note.
    m_note.PKId = picked.PKId;
    m_note.NoteNumber = picked.NoteNumber;
    m_note.Publisher = picked.Publisher;
    m_note.PublishDate = picked.PublishDate;
    m_note.Payer = picked.Payer;
    m_note.PayDate = picked.PayDate;
    m_note.Amount = picked.Amount;
    m_note.LinkedBankbookId = picked.LinkedBankbookId;
    m_note.Owned = picked.Owned;
    m_note.SelfPublished = picked.SelfPublished;
    m_note.Expired = picked.Expired;
    m_note.Cleared = picked.Cleared;
    m_note.Dishonored = picked.Dishonored;
    m_note.Discounted = picked.Discounted;
    m_note.ReceiveFromId = picked.ReceiveFromId;
    m_note.ReceiveFrom = picked.ReceiveFrom;
    m_note.ReceiveDate = picked.ReceiveDate;
    eNote->setText(m_note.NoteNumber);
    m_noteId = m_note.PKId;
    // Shown with the "0" pattern and without the parentheses that StartModify uses.
    lblParValue->setText(QStringLiteral("액면가: %1").arg(FormatFigure(QStringLiteral("0"), m_note.Amount)));
    ePayDate->setDate(DateOrToday(m_note.PayDate));
}

void TfrmNoteEditor::EditExtraNoteInfo()
{
    // The typed values are pushed into m_note first, so the extra-info editor sees them. An
    // unparsable amount becomes an empty Currency, and the amount is taken only for 221 and 222.
    const TFigure typed = ParseFigure(eAmount->text(), TFigureRule::Amount().Optional());
    m_note.NoteNumber = eNote->text();
    m_note.PayDate = ePayDate->date().toString(QStringLiteral("yyyy-MM-dd"));
    const int code = TypeCode();
    if (code == 221 || code == 222)
        m_note.Amount = typed.Ok ? typed.Value : Currency();
    EditNoteInfo(m_note);
    // The editor may have changed the due date, so it is shown again with the today fallback.
    ePayDate->setDate(DateOrToday(m_note.PayDate));
}

bool TfrmNoteEditor::FieldKey(QWidget *field, QKeyEvent *event)
{
    // F12 on the note field works only while the pick button is visible, that is for 223 to 226.
    if (field == eNote && event->key() == Qt::Key_F12 && btnFindNote->isVisible()) {
        btnFindNoteClick();
        return true;
    }
    return false;
}

bool TfrmNoteEditor::CheckEntries()
{
    const int code = TypeCode();
    // A line about a held note without the note would stand for the first new note of the voucher.
    if (code >= 223 && m_noteId <= 0) {
        TDialogs::MessageBox(QStringLiteral("어음을 선택하세요."), QStringLiteral("입출금전표"),
                             TDialogs::Warning);
        eNote->setFocus();
        return false;
    }
    // These two types carry no typed amount. m_amount is zeroed, and ApplyLine uses the note's
    // face value for the row.
    if (code == 223 || code == 226) {
        m_amount = Currency();
        return true;
    }
    // On a bad amount ReadAmount shows the refusal and returns false, so the dialog stays open.
    return ReadAmount(eAmount, m_amount);
}

void TfrmNoteEditor::ApplyLine(TPaymentRow &row)
{
    const int code = TypeCode();
    // Rounded once to whole units, and the same value goes to a new note's face value and to the
    // row.
    const Currency amount = RoundFigure(m_amount, WholeUnits);
    if (code == 221 || code == 222) {
        // An appended line takes a fresh id from the lines. A modified line keeps the id its note
        // already had.
        if (m_newLine) {
            m_noteId = m_lines.NewNoteId();
            m_note.PKId = m_noteId;
        }
        m_note.NoteNumber = eNote->text();
        // The note keeps its face value as the line stores it: whole units.
        m_note.Amount = amount;
        m_note.PayDate = ePayDate->date().toString(QStringLiteral("yyyy-MM-dd"));
    }
    // Each case touches only its own flags. For example, 224 sets Owned false and Discounted and
    // Expired true, and every other flag stays as the note had it.
    switch (code) {
    case 221:
        m_note.Owned = true;
        break;
    case 222:
        m_note.SelfPublished = true;
        break;
    case 223:
        m_note.Owned = false;
        break;
    case 224:
        m_note.Owned = false;
        m_note.Discounted = true;
        m_note.Expired = true;
        break;
    case 225:
        m_note.Owned = false;
        m_note.Cleared = true;
        m_note.Expired = true;
        break;
    case 226:
        m_note.Owned = false;
        m_note.Dishonored = true;
        m_note.Expired = true;
        break;
    default:
        break;
    }
    // The stored note and the row's RefId use the same id, which is what StartModify later looks
    // up through NoteOf.
    m_note.PKId = m_noteId;
    m_lines.StoreNote(m_note);
    row.TransactType = code;
    row.RefId = m_noteId;
    row.RefId2 = 0;
    row.Opposite.clear();
    // For 223 and 226 the row takes the note's face value. A picked note of 500000 gives 500000
    // whatever the amount field holds.
    row.Amount = code == 223 || code == 226 ? m_note.Amount : amount;
}

bool AppendNotePayment(TPaymentLines &lines, const TNewPaymentRow &newRow, int type, Currency amount,
                       int partnerId)
{
    TfrmNoteEditor dialog(lines, partnerId);
    dialog.StartNew(type, amount);
    // The dialog lives on the stack for the exec, and the result is true only when a line was
    // added.
    return RunPaymentLineDialog(dialog, lines, newRow, 0);
}

bool ModifyNotePayment(TPaymentLines &lines, int pkid, int partnerId)
{
    const TPaymentRow *row = lines.Find(pkid);
    if (!row)
        return false;
    // StartModify gets a copy. RunPaymentLineDialog looks the row up again by pkid after exec and
    // returns false if it has gone.
    const TPaymentRow copy = *row;
    TfrmNoteEditor dialog(lines, partnerId);
    dialog.StartModify(copy);
    return RunPaymentLineDialog(dialog, lines, {}, pkid);
}
