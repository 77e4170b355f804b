#pragma once

#include "masters/windows/RecordEditor.h"

#include <QDate>
#include <QHash>
#include <QStringList>

class QCheckBox;
class QLineEdit;
class QListWidget;
class TFieldDropDown;
class TOptionalDatePicker;
class TZipCodePanel;

// Employees and their logins ("사원 정보"), on the record editor frame. The rights tab "권한설정" is there
// only for an administrator; without it a save leaves the employee's login and rights as they are.
class TfrmEmployeeEditor : public TfrmRecordEditor
{
    Q_OBJECT
public:
    explicit TfrmEmployeeEditor(TRecordSet &records, QWidget *parent = nullptr);

    bool RightsShown() const { return m_rightsShown; }
    TZipCodePanel *AddressPanel() const { return m_address; }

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
    void AdjustButtons() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ResetRights();
    void ReadRights();
    void btnDivisionNameClick();
    bool PageFieldKeyPress(QWidget *field, QKeyEvent *event);
    QString HireDateToStore() const;

    QLineEdit *eFullName = nullptr;
    QLineEdit *eDivisionName = nullptr;
    TFieldDropDown *m_divisionName = nullptr;
    QLineEdit *eHomePhone = nullptr;
    QLineEdit *eCellPhone = nullptr;
    TZipCodePanel *m_address = nullptr;
    QLineEdit *eAddress2 = nullptr;
    QLineEdit *eSSN = nullptr;
    TOptionalDatePicker *eHireDate = nullptr;
    QListWidget *CheckListBox1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QCheckBox *CheckBox1 = nullptr;

    bool m_rightsShown = false;
    // The stored login could be read: only then may a save write it.
    bool m_rightsRead = true;
    QStringList m_divisionNames;
    // The hire date as stored and as first shown, so a text that is no date survives a save that did
    // not touch it.
    QString m_storedHireDate;
    QDate m_shownHireDate;
    bool m_keepStoredHireDate = false;
    // The next field of the other tabs on Enter; a field without one moves to the save button.
    QHash<QWidget *, QWidget *> m_enterOrder;
};

// On a list's record set: a new employee appended to it, or its current row edited; the modal result.
int NewEmployee(TRecordSet &records);
int EditEmployee(TRecordSet &records);
// Deletes the set's current employee with its login after the confirmation; true when it was deleted.
bool DeleteEmployee(TRecordSet &records);
// Over every employee (pick dialogs, the menu): a new employee, the key of the last one saved (0: none);
// and the employee with this id, false when there is none (nothing shown).
int NewEmployeeStandalone();
bool EditEmployeeById(int id);
