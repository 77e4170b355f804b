#pragma once

#include "masters/windows/RecordEditor.h"

class QLineEdit;

// The credit cards (card companies) customers pay with ("신용카드 등록정보"), on the record editor frame.
class TfrmCreditCardEditor : public TfrmRecordEditor
{
    Q_OBJECT
public:
    explicit TfrmCreditCardEditor(TRecordSet &records, QWidget *parent = nullptr);

protected:
    QString NewRecordHeader() const override;
    QString RecordHeader() const override;
    QString QuestionCaption() const override;
    void ClearFields() override;
    void LoadFields() override;
    qint64 WriteRecord(bool append) override;

private:
    QLineEdit *eName = nullptr;
    QLineEdit *eFeeRate = nullptr;
};

// On a list's record set: a new card appended to it, or its current row edited; the modal result.
int NewCreditCard(TRecordSet &records);
int EditCreditCard(TRecordSet &records);
// Deletes the set's current card after the confirmation; true when it was deleted.
bool DeleteCreditCard(TRecordSet &records);
// Over every card (the pick dialogs): a new card, the key of the last one saved (0: none); and the card
// with this id, false when there is none (nothing shown).
int NewCreditCardStandalone();
bool EditCreditCardById(int id);
