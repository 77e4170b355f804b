#pragma once

#include "data/Records.h"
#include "masters/services/NoteInfo.h"
#include "masters/windows/EditorParts.h"
#include "windows/ClosingWindows.h"

class QLineEdit;
class QToolButton;
class TOptionalDatePicker;

// "추가 어음 정보 입력": who issued a promissory note and when, who pays it and when, and the own bank
// account it is linked to. Works on the caller's note in memory; the caller saves it.
class TfrmNoteInfoEditor : public TChangeHoldingDialog<TfrmFieldsDialog>
{
    Q_OBJECT
public:
    explicit TfrmNoteInfoEditor(QWidget *parent = nullptr);

    // Fills the fields from the note.
    void LoadNote(const TNoteRecord &note);
    // Writes the fields back into the note (not its number or face value).
    void StoreNote(TNoteRecord &note) const;
    // What "확인" gives back differs from the note loaded.
    bool HoldsChanges() const override;
    // The picker of the linked account: a pick fills the field, a cancelled one empties it.
    void btnFindBankbookClick();

    QLineEdit *eNoteNumber = nullptr;
    QLineEdit *eAmount = nullptr;
    QLineEdit *ePublisher = nullptr;
    TOptionalDatePicker *ePublishDate = nullptr;
    QLineEdit *ePayer = nullptr;
    TOptionalDatePicker *ePayDate = nullptr;
    QLineEdit *eBankbook = nullptr;
    QToolButton *btnFindBankbook = nullptr;

protected:
    bool FieldLookup(QWidget *field) override;
    // 예 is "확인": the caller keeps the note.
    bool SaveChanges() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void eBankbookChange(const QString &text);
    TNoteInfo Info() const;

    TBankbookRecord m_bankbook;
    TNoteInfo m_loaded;
};

// Lets the user complete the note's issuer, payer, their dates and the linked bank account. The note
// carries the changes when the user confirmed (true), and is left as it was otherwise.
bool EditNoteInfo(TNoteRecord &note);
