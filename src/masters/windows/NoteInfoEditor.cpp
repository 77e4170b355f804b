/*
 * A modal dialog that shows a note's number and face value read-only and lets the user edit its
 * issuer, payer, their optional dates and the linked bank account. EditNoteInfo builds the dialog,
 * calls LoadNote and runs it. Only on acceptance does it call StoreNote, which writes Info() back
 * through ApplyNoteInfo. LoadNote snapshots Info() into m_loaded for HoldsChanges. The linked
 * account lives in m_bankbook, whose PKId is what Info returns; the eBankbook text only displays
 * it. The picker button, double-click on the account field and FieldLookup all lead to
 * btnFindBankbookClick.
 */
#include "masters/windows/NoteInfoEditor.h"

#include "data/Dbacc.h"
#include "masters/services/NoteInfo.h"
#include "masters/windows/OptionalDatePicker.h"
#include "masters/windows/PickDialogs.h"
#include "masters/windows/RecordEditor.h"
#include "services/Common.h"
#include "services/Companion.h"
#include "windows/FormRoutines.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TfrmNoteInfoEditor::TfrmNoteInfoEditor(QWidget *parent)
    : TChangeHoldingDialog(parent)
{
    setObjectName(QStringLiteral("frmNoteInfoEditor"));
    setWindowTitle(QStringLiteral("추가 어음 정보 입력"));
    HelpShortcut(this, 7003);

    // Builds one named text field of fixed width. The widths set the row lengths because the
    // dialog takes a fixed size.
    const auto edit = [this](const char *name, int width) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setFixedWidth(width);
        return e;
    };
    // Number and face value are not part of Info, so StoreNote never writes them back; they are
    // shown read-only.
    eNoteNumber = edit("eNoteNumber", 160);
    eNoteNumber->setReadOnly(true);
    eAmount = edit("eAmount", 160);
    eAmount->setReadOnly(true);
    eAmount->setAlignment(Qt::AlignRight);
    ePublisher = edit("ePublisher", 220);
    ePublishDate = new TOptionalDatePicker(this);
    ePublishDate->setObjectName(QStringLiteral("ePublishDate"));
    ePublishDate->setFixedWidth(120);
    ePayer = edit("ePayer", 220);
    ePayDate = new TOptionalDatePicker(this);
    ePayDate->setObjectName(QStringLiteral("ePayDate"));
    ePayDate->setFixedWidth(120);
    eBankbook = edit("eBankbook", 220);
    // Only a text change that leaves the field empty affects the link (see eBankbookChange).
    connect(eBankbook, &QLineEdit::textChanged, this, &TfrmNoteInfoEditor::eBankbookChange);
    btnFindBankbook = new QToolButton(this);
    btnFindBankbook->setObjectName(QStringLiteral("btnFindBankbook"));
    btnFindBankbook->setText(QStringLiteral("..."));
    btnFindBankbook->setFocusPolicy(Qt::NoFocus);
    // The button takes the line edit's height so the two sit flush in one row.
    btnFindBankbook->setFixedHeight(eBankbook->sizeHint().height());
    connect(btnFindBankbook, &QToolButton::clicked, this, &TfrmNoteInfoEditor::btnFindBankbookClick);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    // Appends one grid row below those already added. The label goes in column 0; the field and an
    // optional trailing widget go in a stretched row in column 1.
    const auto row = [this, grid](const QString &caption, QWidget *field, QWidget *after = nullptr) {
        const int at = grid->rowCount();
        grid->addWidget(new QLabel(caption, this), at, 0);
        auto *line = new QHBoxLayout;
        line->setSpacing(1);
        line->addWidget(field);
        if (after)
            line->addWidget(after);
        line->addStretch(1);
        grid->addLayout(line, at, 1);
    };
    row(QStringLiteral("어음번호"), eNoteNumber);
    row(QStringLiteral("액면가"), eAmount);
    row(QStringLiteral("발행인(지)"), ePublisher);
    row(QStringLiteral("발행일"), ePublishDate);
    row(QStringLiteral("지급인(지)"), ePayer);
    row(QStringLiteral("지급일"), ePayDate);
    row(QStringLiteral("관리계좌"), eBankbook, btnFindBankbook);

    QHBoxLayout *buttons = NewButtonRow();
    // Ok accepts directly. The caller reads the fields back after exec returns.
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    // SetFixedSize keeps the dialog at its layout's size hint and stops resizing.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(12, 12, 12, 10);
    layout->addLayout(grid);
    layout->addSpacing(6);
    layout->addLayout(buttons);

    // The filter gives these fields the key, double-click and focus handling in eventFilter.
    for (QWidget *field : std::initializer_list<QWidget *>{eNoteNumber, eAmount, ePublisher, ePublishDate,
                                                           ePayer, ePayDate, eBankbook})
        field->installEventFilter(this);
    setTabOrder(eNoteNumber, eAmount);
    setTabOrder(eAmount, ePublisher);
    setTabOrder(ePublisher, ePublishDate);
    setTabOrder(ePublishDate, ePayer);
    setTabOrder(ePayer, ePayDate);
    setTabOrder(ePayDate, eBankbook);
    setTabOrder(eBankbook, btnOk);
    setTabOrder(btnOk, btnCancel);
}

void TfrmNoteInfoEditor::LoadNote(const TNoteRecord &note)
{
    eNoteNumber->setText(note.NoteNumber);
    eAmount->setText(NoteFaceValueText(note.Amount.toDouble()));
    ePublisher->setText(note.Publisher);
    ePublishDate->SetValue(NoteDate(note.PublishDate));
    ePayer->setText(note.Payer);
    ePayDate->SetValue(NoteDate(note.PayDate));

    // The link is kept even when its account is gone, until the user picks or clears one.
    m_bankbook = TBankbookRecord();
    // Only PKId is set before the load. If LoadLinkedBankbook finds nothing, the field stays empty
    // but PKId remains, so Info still returns the link.
    m_bankbook.PKId = note.LinkedBankbookId;
    // Without the blocker, clear() would emit an empty textChanged and eBankbookChange would zero
    // the PKId just set.
    const QSignalBlocker quiet(eBankbook);
    eBankbook->clear();
    try {
        if (LoadLinkedBankbook(m_bankbook))
            eBankbook->setText(LinkedBankbookText(m_bankbook));
    } catch (const EDatabaseError &e) {
        // A read error is shown, but loading goes on; the id stays in m_bankbook.
        ShowRecordError(e.Message());
    }
    // The snapshot is taken after every field is set, so an untouched dialog compares equal in
    // HoldsChanges.
    m_loaded = Info();
}

TNoteInfo TfrmNoteInfoEditor::Info() const
{
    // Holds only the editable part. Dates go through NoteDateText, and the account counts by id,
    // not by the text shown.
    return {ePublisher->text(), NoteDateText(ePublishDate->Value()), ePayer->text(),
            NoteDateText(ePayDate->Value()), m_bankbook.PKId};
}

void TfrmNoteInfoEditor::StoreNote(TNoteRecord &note) const
{
    ApplyNoteInfo(note, Info());
}

bool TfrmNoteInfoEditor::HoldsChanges() const
{
    return Info() != m_loaded;
}

bool TfrmNoteInfoEditor::SaveChanges()
{
    // Confirming just accepts. EditNoteInfo then stores into the caller's note; nothing is written
    // to the database here.
    accept();
    return true;
}

void TfrmNoteInfoEditor::btnFindBankbookClick()
{
    // The pick works on a copy, so a read error leaves m_bankbook untouched.
    TBankbookRecord picked = m_bankbook;
    bool taken = false;
    try {
        taken = SelectBankbook(QStringLiteral("계좌를 선택하세요."), QString(), QString(), true, picked);
    } catch (const EDatabaseError &e) {
        ShowRecordError(e.Message());
        return;
    }
    // A cancelled pick clears the link as well as the text. clear() reaches eBankbookChange only
    // when there was text, so the explicit reset covers a field that was already empty.
    if (taken) {
        m_bankbook = picked;
        // Blocked as in LoadNote, so only the picked record sets the link.
        const QSignalBlocker quiet(eBankbook);
        eBankbook->setText(LinkedBankbookText(m_bankbook));
    } else {
        eBankbook->clear();
        m_bankbook.PKId = 0;
    }
    eBankbook->setFocus();
}

void TfrmNoteInfoEditor::eBankbookChange(const QString &text)
{
    // Deleting every character drops the link to PKId 0. Any other edit keeps the old link.
    if (text.isEmpty())
        m_bankbook.PKId = 0;
}

bool TfrmNoteInfoEditor::FieldLookup(QWidget *field)
{
    // Only the account field has a lookup. False tells the caller this field has none.
    if (field != eBankbook)
        return false;
    btnFindBankbookClick();
    return true;
}

bool TfrmNoteInfoEditor::eventFilter(QObject *watched, QEvent *event)
{
    auto *field = qobject_cast<QWidget *>(watched);
    switch (event->type()) {
    case QEvent::KeyPress:
        // FieldKeyPress decides first; when it consumes the key, the event stops here.
        if (FieldKeyPress(field, static_cast<QKeyEvent *>(event)))
            return true;
        break;
    case QEvent::MouseButtonDblClick:
        if (field == eBankbook) {
            btnFindBankbookClick();
            return true;
        }
        break;
    case QEvent::FocusIn:
        if (field == eAmount)
            ImeOff(eAmount);
        break;
    case QEvent::FocusOut:
        if (field == eAmount) {
            ImeRestore(eAmount);
            bool number = false;
            eAmount->text().toDouble(&number);
            if (!number)
                eAmount->setText(QStringLiteral("0"));
        }
        break;
    default:
        break;
    }
    // Everything not consumed here goes on to the base filter.
    return QDialog::eventFilter(watched, event);
}

bool EditNoteInfo(TNoteRecord &note)
{
    // Parented to the active window and run modally on the stack. LoadNote only reads the note.
    TfrmNoteInfoEditor dialog(QApplication::activeWindow());
    dialog.LoadNote(note);
    dialog.CenterOnScreen();
    // Cancel or close returns false and leaves the note as it was.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.StoreNote(note);
    return true;
}
