#pragma once

#include "data/Records.h"

#include <QDate>
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class TDatePicker;

// The filter dialog of the other stock receipts detail: the period, any of the five receipt kinds, a
// partner range and an item range. Range ends are set only by picking (or loaded by key); typing into a
// range edit empties it and opens that end.
class TfrmInvEtcInDetailCondition : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmInvEtcInDetailCondition(QWidget *parent = nullptr);

    QDate DateFrom;
    QDate DateTo;
    TBusiPartRecord BpFrom;
    TBusiPartRecord BpTo;
    TItemRecord ItemFrom;
    TItemRecord ItemTo;

    // The range end of that key as stored now; a key without a row (0 included) opens the end.
    void LoadBpFrom(int id);
    void LoadBpTo(int id);
    void LoadItemFrom(int id);
    void LoadItemTo(int id);

    void btnBpFromClick();
    void btnBpToClick();
    void btnItemFromClick();
    void btnItemToClick();

    static QString PartnerText(const TBusiPartRecord &partner);
    static QString ItemText(const TItemRecord &item);

    QTabWidget *PageControl1 = nullptr;
    QLabel *lblDateFrom = nullptr;
    TDatePicker *eDateFrom = nullptr;
    TDatePicker *eDateTo = nullptr;
    QLabel *lblInoutType = nullptr;
    QCheckBox *eInoutType1 = nullptr;
    QCheckBox *eInoutType2 = nullptr;
    QCheckBox *eInoutType3 = nullptr;
    QCheckBox *eInoutType4 = nullptr;
    QCheckBox *eInoutType5 = nullptr;
    QLabel *lblBp = nullptr;
    QLineEdit *eBpFrom = nullptr;
    QToolButton *btnBpFrom = nullptr;
    QLineEdit *eBpTo = nullptr;
    QToolButton *btnBpTo = nullptr;
    QLabel *lblItem = nullptr;
    QLineEdit *eItemFrom = nullptr;
    QToolButton *btnItemFrom = nullptr;
    QLineEdit *eItemTo = nullptr;
    QToolButton *btnItemTo = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;

protected:
    // The issues twin names its kinds otherwise.
    TfrmInvEtcInDetailCondition(const QString &kindCaption, const QString &returnCaption, QWidget *parent);
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SetBp(TBusiPartRecord &end, QLineEdit *edit, const TBusiPartRecord &partner);
    void SetItem(TItemRecord &end, QLineEdit *edit, const TItemRecord &item);
    void LoadBp(TBusiPartRecord &end, QLineEdit *edit, int id);
    void LoadItem(TItemRecord &end, QLineEdit *edit, int id);
};

// The filter dialog of the other stock issues detail: the first kind is the purchase return "환출".
class TfrmInvEtcOutDetailCondition : public TfrmInvEtcInDetailCondition
{
    Q_OBJECT
public:
    explicit TfrmInvEtcOutDetailCondition(QWidget *parent = nullptr);
};
