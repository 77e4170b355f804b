#pragma once

#include "vouchers/windows/PaymentLineDialog.h"

class TDatePicker;

// The note line dialog (types 221 to 226): a note received or issued is entered here and kept in the
// voucher's pending notes until the save; a held note is picked for a transfer or a discount.
class TfrmNoteEditor : public TfrmPaymentLineDialog
{
    Q_OBJECT
public:
    TfrmNoteEditor(TPaymentLines &lines, int partnerId, QWidget *parent = nullptr);

    void ApplyLine(TPaymentRow &row) override;

    // The append opening: type, an empty note, the amount offered, due today.
    void StartNew(int type, Currency amount);
    // The modify opening: the line's type (no longer changeable), its note and amount.
    void StartModify(const TPaymentRow &row);
    // The id the note field stands for (0: none; a new note's temporary id once applied).
    int NoteId() const { return m_noteId; }
    const TNoteRecord &Note() const { return m_note; }
    void btnFindNoteClick();
    void EditExtraNoteInfo();

    QLineEdit *eNote = nullptr;
    QToolButton *btnFindNote = nullptr;
    QLabel *lblParValue = nullptr;
    QLineEdit *eAmount = nullptr;
    TDatePicker *ePayDate = nullptr;

protected:
    void TypeChanged(int code) override;
    bool CheckEntries() override;
    bool FieldKey(QWidget *field, QKeyEvent *event) override;

private:
    TPaymentLines &m_lines;
    bool m_newLine = true;
    int m_noteId = 0;
    TNoteRecord m_note;
    Currency m_amount;
};

bool AppendNotePayment(TPaymentLines &lines, const TNewPaymentRow &newRow, int type, Currency amount,
                       int partnerId);
bool ModifyNotePayment(TPaymentLines &lines, int pkid, int partnerId);
