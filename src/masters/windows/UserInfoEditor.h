#pragma once

#include "masters/services/UserInfo.h"
#include "masters/windows/EditorParts.h"
#include "windows/ClosingWindows.h"

#include <functional>

class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;

// "사용자 등록정보": the own company's registration data (the one row of userinfo). A new legal name
// retitles every open window at once.
class TfrmUserInfoEditor : public TChangeHoldingDialog<TfrmFieldsDialog>
{
    Q_OBJECT
public:
    explicit TfrmUserInfoEditor(QWidget *parent = nullptr);

    // Fills the fields from the table; throws EDatabaseError when it cannot be read.
    void LoadRecord();
    // Writes the fields back unless a stored row is unchanged; a new legal name becomes the company's and
    // retitles the open windows. False, with the user told and nothing written, when the write failed.
    bool SaveRecord();
    // The postal-code lookup (the find button, F12 in the address).
    void btnFindZipCodeClick();

    bool IsEmpty() const { return m_empty; }
    bool IsModified() const { return m_modified; }
    // What the save would write differs from what was loaded or last saved.
    bool HoldsChanges() const override;

    // The lookup the find button calls: in, the address to search; out, the chosen address and its code.
    std::function<bool(QString &address, QString &zipCode)> ZipLookup;

    QLabel *lblHeader = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QLineEdit *ePhoneNumber = nullptr;
    QLineEdit *eFaxNumber = nullptr;
    QLineEdit *eHomepageAddress = nullptr;
    QLineEdit *eEMailAddress = nullptr;
    QLineEdit *eZipCode = nullptr;
    QLineEdit *eAddress1 = nullptr;
    QToolButton *btnFindZipCode = nullptr;
    QLineEdit *eAddress2 = nullptr;
    QLineEdit *eLegalName = nullptr;
    QLineEdit *eOwnerName = nullptr;
    QLineEdit *eORN = nullptr;
    QLineEdit *eBusinessType = nullptr;
    QLineEdit *eBusinessItem = nullptr;

protected:
    bool FieldLookup(QWidget *field) override;
    // 예 is "확인".
    bool SaveChanges() override { return btnOkClick(); }
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool btnOkClick();
    TUserInfo Info() const;

    bool m_empty = true;
    bool m_modified = false;
    bool m_loading = false;
    TUserInfo m_shown; // as loaded or last saved
};

// The main window's "사용자정보" (function code 1070): checks the right, then edits the row modally.
void EditUserInfo();
