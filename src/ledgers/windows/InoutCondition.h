#pragma once

#include "ledgers/services/InoutReports.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TDatePicker;

// The filter dialog of the expense and income reports: period, kind, group, item range and (detail
// only) related-party range. Item and party ends are set by picking; typing another text opens an end.
class TfrmInoutDetailCondition : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmInoutDetailCondition(QWidget *parent = nullptr);

    QDate DateFrom;
    QDate DateTo;
    TInoutConditions Inout;

    // The summary has no related-party range.
    void HideRefRow();

    void eAcctChange(int index);
    void btnFindGroupNameClick();
    void btnFindInoutAccountFromClick();
    void btnFindInoutAccountToClick();
    void btnFindRefFromClick();
    void btnFindRefToClick();

    QLabel *lblDate = nullptr;
    TDatePicker *eDateFrom = nullptr;
    TDatePicker *eDateTo = nullptr;
    QLabel *lblAcct = nullptr;
    QComboBox *eAcct = nullptr;
    QLabel *lblGroupName = nullptr;
    QLineEdit *eGroupName = nullptr;
    QToolButton *btnFindGroupName = nullptr;
    QLabel *lblInoutAccount = nullptr;
    QLineEdit *eInoutAccountFrom = nullptr;
    QToolButton *btnFindInoutAccountFrom = nullptr;
    QLineEdit *eInoutAccountTo = nullptr;
    QToolButton *btnFindInoutAccountTo = nullptr;
    QLabel *lblRef = nullptr;
    QLineEdit *eRefFrom = nullptr;
    QToolButton *btnFindRefFrom = nullptr;
    QLineEdit *eRefTo = nullptr;
    QToolButton *btnFindRefTo = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void OpenItemEnds();
    void PickInoutAccount(QLineEdit *edit, TInOutAccount &end);
    bool m_showing = false;
};

// The dialog round trip: true (conditions and inout taken over) after OK.
bool EditInoutConditions(const QString &caption, TReportConditions &conditions, TInoutConditions &inout,
                         bool withRef);
