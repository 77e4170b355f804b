#pragma once

#include "masters/windows/RecordEditor.h"

#include <QStringList>

class QLineEdit;
class QListWidget;
class QToolButton;

// The company's own bank accounts ("은행계좌 등록정보"), on the record editor frame.
class TfrmBankbookEditor : public TfrmRecordEditor
{
    Q_OBJECT
public:
    explicit TfrmBankbookEditor(TRecordSet &records, QWidget *parent = nullptr);

protected:
    QString NewRecordHeader() const override;
    QString RecordHeader() const override;
    QString QuestionCaption() const override;
    void ClearFields() override;
    void LoadFields() override;
    qint64 WriteRecord(bool append) override;
    void BuildLists() override;
    void HideDropDowns() override;
    void FieldEntered(QWidget *field) override;
    bool FieldKeyPress(QWidget *field, QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void btnFindBankNameClick();
    void BankNamePick();

    QLineEdit *eBankName = nullptr;
    QToolButton *btnFindBankName = nullptr;
    QLineEdit *eAccountNumber = nullptr;
    QLineEdit *eUrl = nullptr;
    QListWidget *lstBankNames = nullptr;
    QStringList m_bankNames;
};

// On a list's record set: a new account appended to it, or its current row edited; the modal result.
int NewBankbook(TRecordSet &records);
int EditBankbook(TRecordSet &records);
// Deletes the set's current account after the confirmation; true when it was deleted.
bool DeleteBankbook(TRecordSet &records);
// Over every account (the pick dialogs): a new account, the key of the last one saved (0: none); and
// the account with this id, false when there is none (nothing shown).
int NewBankbookStandalone();
bool EditBankbookById(int id);
