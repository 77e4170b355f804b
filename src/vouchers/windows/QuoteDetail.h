#pragma once

#include "windows/ReportWindow.h"

#include <QString>

// The quote list "견적현황" on the report frame: the stored quotes of a period and a customer range, from
// which quotes are added, changed, deleted, printed as quote sheets and turned into sales vouchers.
class TfrmQuoteDetail : public TfrmReport
{
    Q_OBJECT
public:
    explicit TfrmQuoteDetail(QWidget *parent = nullptr);

    // The quote number of the current row; empty with no rows.
    QString CurrentQuoteNo() const;
    // Makes the row of the quote current (the first row when it is gone).
    void GoToQuote(const QString &quoteNo);

    void actNewQuoteExecute();
    void actEditQuoteExecute();
    void actDeleteQuoteExecute();
    void actPrintQuoteExecute();
    void actSaleExecute();

    QAction *actNewQuote = nullptr;
    QAction *actEditQuote = nullptr;
    QAction *actDeleteQuote = nullptr;
    QAction *actPrintQuote = nullptr;
    QAction *actSale = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Right 210102; today to today, every customer. Returns the window, or nullptr when the right was refused
// or the first build failed.
TfrmQuoteDetail *ShowQuoteDetail();
