#pragma once

#include "services/ReportConditions.h"

#include <QDialog>
#include <QList>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class TDatePicker;

// One range of the dialog, in the order they stand from the top.
enum class TSalesRangeKind { Partner, Item, Employee };

struct TSalesRange
{
    TSalesRangeKind Kind = TSalesRangeKind::Partner;
    QString Caption;       // "검색업체"
    QString Name;          // of the edits and buttons: eBpFrom, btnBpFrom
    QString PartnerFilter; // the pick dialog's extra filter
};

struct TSalesRangeLayout
{
    QString FormClass; // "TfrmSalePurchaseCondition"
    int Height = 320;  // 284 wide
    QList<TSalesRange> Ranges;
    // Typing into a range edit also empties it at once (the salesman dialogs); otherwise it only
    // opens that end.
    bool EmptyOnType = false;
};

// The filter dialog of the ledgers, the summaries and the salesman reports: the period and the ranges
// in one column. Range ends are set only by picking; a from-end pick fills the to-end too; typing over a
// picked end opens it. Nothing is checked on OK.
class TfrmSalesRangeCondition : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSalesRangeCondition(const TSalesRangeLayout &layout, QWidget *parent = nullptr);

    void SetConditions(const TReportConditions &conditions);
    TReportConditions Conditions() const { return m_conditions; }

    // The edits of a range by its name ("Bp"), nullptr when the dialog has no such range.
    QLineEdit *FromEdit(const QString &name) const;
    QLineEdit *ToEdit(const QString &name) const;

    QTabWidget *PageControl1 = nullptr;
    TDatePicker *eDateFrom = nullptr;
    TDatePicker *eDateTo = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct TEnd
    {
        int Range = 0;
        bool From = true;
        QLineEdit *Edit = nullptr;
        QToolButton *Button = nullptr;
    };

    QString EndText(const TEnd &end) const;
    void OpenEnd(const TEnd &end);
    void Pick(int endIndex);
    void ShowEnds();

    TSalesRangeLayout m_layout;
    TReportConditions m_conditions;
    QList<TEnd> m_ends;
};

// Runs the dialog: the caption, the conditions in, and on OK the conditions back.
bool EditSalesRangeConditions(const TSalesRangeLayout &layout, const QString &caption,
                              TReportConditions &conditions);
