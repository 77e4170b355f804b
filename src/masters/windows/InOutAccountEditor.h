#pragma once

#include "masters/windows/RecordEditor.h"

#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QToolButton;

// The in/out account items other receipts and expenses are booked on ("입출금항목 등록정보"), on the
// record editor frame. The rows that come with the company database are shown but cannot be changed.
class TfrmInOutAccountEditor : public TfrmRecordEditor
{
    Q_OBJECT
public:
    explicit TfrmInOutAccountEditor(TRecordSet &records, QWidget *parent = nullptr);

    // The texts of the three lists, by position (the numbers stored).
    static const QStringList InoutTypeNames;
    static const QStringList AcctNames;
    static const QStringList RefTypeNames;

protected:
    QString NewRecordHeader() const override;
    QString RecordHeader() const override;
    QString QuestionCaption() const override;
    int HeaderLimit() const override { return 145; }
    void ClearFields() override;
    void LoadFields() override;
    qint64 WriteRecord(bool append) override;
    void BuildLists() override;
    void HideDropDowns() override;
    void FieldEntered(QWidget *field) override;
    bool FieldKeyPress(QWidget *field, QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void btnFindGroupNameClick();
    void GroupNamePick();
    // A system row is shown with every field locked; any other row, and a new one, can be edited.
    void SetLocked(bool locked);

    QLineEdit *eGroupName = nullptr;
    QToolButton *btnFindGroupName = nullptr;
    QLineEdit *eName = nullptr;
    QComboBox *cbInoutType = nullptr;
    QComboBox *cbAcct = nullptr;
    QComboBox *cbRefType = nullptr;
    QLabel *lblSystemRow = nullptr;
    QListWidget *lstGroupNames = nullptr;
    QStringList m_groupNames;
};

// On a list's record set: a new item appended to it, or its current row edited; the modal result. A
// system row is refused with a message and nothing opens.
int NewInOutAccount(TRecordSet &records);
int EditInOutAccount(TRecordSet &records);
// Deletes the set's current item after the confirmation; a system row is refused with a message. True
// when it was deleted.
bool DeleteInOutAccount(TRecordSet &records);
// Over every item (the pick dialog, the menu): a new item, the key of the last one saved (0: none); the
// item with this id, false when there is none (nothing shown); and its deletion, false when there is no
// such item or it was not deleted.
int NewInOutAccountStandalone();
bool EditInOutAccountById(int id);
bool DeleteInOutAccountById(int id);
