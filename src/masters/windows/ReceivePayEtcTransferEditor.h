#pragma once

#include "masters/services/OpeningOtherBalances.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QToolButton;
class TDatePicker;

// "기타채권채무이월": one opening row of the other receivables (acctype 1) or payables (acctype 2): the
// date, the account group, the related party and the amount. It checks nothing on OK.
class TfrmReceivePayEtcTransferEditor : public QDialog
{
    Q_OBJECT
public:
    TfrmReceivePayEtcTransferEditor(int accType, QWidget *parent = nullptr);

    // Empty for "추가": today, no group, amount "0".
    void SetupNew();
    // Filled from a row for "수정".
    void SetupEdit(const TOtherBalanceRow &row);
    // The row as entered (its key is the caller's).
    TOtherBalanceRow Entered() const;
    QString AmountText() const;
    // Closes with OK only when the amount box holds a figure in range.
    void accept() override;

    void btnFindGroupClick();
    void btnFindRefClick();

    TDatePicker *eDate = nullptr;
    QLineEdit *eGroupName = nullptr;
    QToolButton *btnFindGroup = nullptr;
    QLineEdit *eRefName = nullptr;
    QToolButton *btnFindRef = nullptr;
    QLineEdit *eAmount = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

private:
    // Enables the related party for a group that has a kind; shows "(관련항목 없음)" otherwise.
    void ShowRefKind();

    int m_accType;
    int m_refType = 0;
    int m_refId = 0;
    QString m_refAlias;
};
