#pragma once

#include "masters/windows/RecordEditor.h"

class QLineEdit;
class QToolButton;
class TFieldDropDown;
class TZipCodePanel;

// Business partners ("거래처 등록정보"), on the record editor frame.
class TfrmBusinessPartnerEditor : public TfrmRecordEditor
{
    Q_OBJECT
public:
    explicit TfrmBusinessPartnerEditor(TRecordSet &records, QWidget *parent = nullptr);

    // A new partner of the role with this index of PartnerRoles(); call after StartNew.
    void PresetRole(int role);
    // The employee in charge kept with 담당자; 0 for none.
    int InchargeId() const { return m_inchargeId; }
    TZipCodePanel *AddressPanel() const { return m_address; }

protected:
    QString NewRecordHeader() const override;
    QString RecordHeader() const override;
    QString QuestionCaption() const override;
    int HeaderLimit() const override { return 157; }
    void ClearFields() override;
    void LoadFields() override;
    qint64 WriteRecord(bool append) override;
    void HideDropDowns() override;
    void FieldEntered(QWidget *field) override;
    bool FieldKeyPress(QWidget *field, QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void btnPartnerRollClick();
    void btnFindInchargeClick();
    void btnFindZipCodeClick();

    QLineEdit *eShortName = nullptr;
    QLineEdit *ePartnerRoll = nullptr;
    TFieldDropDown *m_partnerRoll = nullptr;
    QLineEdit *ePhoneNumber = nullptr;
    QLineEdit *eCellPhone = nullptr;
    QLineEdit *eFaxNumber = nullptr;
    QLineEdit *eHomepageAddress = nullptr;
    QLineEdit *eEMailAddress = nullptr;
    TZipCodePanel *m_address = nullptr;
    QLineEdit *eAddress2 = nullptr;
    QLineEdit *eLegalName = nullptr;
    QLineEdit *eOwnerName = nullptr;
    QLineEdit *eORN = nullptr;
    QLineEdit *eBusinessType = nullptr;
    QLineEdit *eBusinessItem = nullptr;
    QLineEdit *eCreditLimit = nullptr;
    QLineEdit *eIncharge = nullptr;
    QToolButton *btnFindIncharge = nullptr;
    QList<QWidget *> m_pageFields; // the fields of the other tabs, Enter moving on and Esc closing
    int m_inchargeId = 0;
};

// On a list's record set: a new partner appended to it (with a preset role index, or -1), or its
// current row edited; the modal result.
int NewBusinessPartner(TRecordSet &records);
int NewBusinessPartnerWithRole(TRecordSet &records, int role);
int EditBusinessPartner(TRecordSet &records);
// Deletes the set's current partner after the warning; true when it was deleted.
bool DeleteBusinessPartner(TRecordSet &records);
// Over every partner (pick dialogs, quick search, the menu): a new partner, with a preset role index or
// -1, returning the key of the last one saved (0: none); and the partner with this id, false when there
// is none (the user is told, nothing shown).
int NewBusinessPartnerStandalone(int role = -1);
bool EditBusinessPartnerById(int id);
