#pragma once

#include "ledgers/print/OverallSummarySheet.h"

#include <QMainWindow>

class QLabel;
class QListWidget;
class QStatusBar;

// "종합업무현황": fixed labels and lists instead of a grid; prints its figures on a page of its own.
class TfrmOverallSummary : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmOverallSummary(QWidget *parent = nullptr);

    QDate DateFrom;
    QDate DateTo;

    void BuildOverallSummary();
    void PrintOverallSummary(bool preview);
    void ConditionExecute();

    // The label or list of that name (SubTitle0, EffectiveValue, CashEqvDetail ...).
    QLabel *Label(const QString &name) const;
    QListWidget *List(const QString &name) const;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void Fill(const TOverallFigures &f);
    // What the window shows since its last build: the printout's figures.
    TOverallSheet m_shown;
    QStatusBar *m_status = nullptr;
    bool m_placed = false;
};

TfrmOverallSummary *ShowOverallSummary();
