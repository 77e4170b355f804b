#pragma once

#include "ledgers/services/OverallSummary.h"

#include <QMainWindow>

class QLabel;
class QListWidget;
class QStatusBar;

// "종합업무현황": fixed labels and lists instead of a grid; prints its own banded page.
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
    // The bank rows of the last build, for the printout.
    const QList<TAccountFigure> &BnkBuffer() const { return m_banks; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void Fill(const TOverallFigures &f);
    QList<TAccountFigure> m_banks;
    QStatusBar *m_status = nullptr;
    bool m_placed = false;
};

TfrmOverallSummary *ShowOverallSummary();
