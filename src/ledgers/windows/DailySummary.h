#pragma once

#include "ledgers/print/DailySummarySheet.h"
#include "ledgers/services/DailySummary.h"

#include <QDialog>
#include <QMainWindow>

#include <functional>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTextBrowser;
class TDatePicker;
class TfrmDocumentPreview;

// "검색조건입력" of the daily summaries: one date, not checked.
class TfrmDailySummaryCondition : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmDailySummaryCondition(QWidget *parent = nullptr);

    QDate DateFrom;

    QTabWidget *Tabs = nullptr;
    TDatePicker *eDateFrom = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// The frame both daily summaries share: the date, the HTML page and three memos for the sheet.
class TfrmDailySummaryBase : public QMainWindow
{
    Q_OBJECT
public:
    QDate DateFrom;

    QWidget *Panel2 = nullptr;
    QLabel *lblDate = nullptr;
    QTextBrowser *DataView = nullptr;
    QTabWidget *TabControl = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPlainTextEdit *Memo2 = nullptr;
    QPlainTextEdit *Memo3 = nullptr;

    TDailyMemos Memos() const;
    QString Title() const { return m_title; }

    // Computes every figure and loads the page; a failure is shown and keeps the previous page.
    virtual bool Build() = 0;
    virtual void Print(bool preview) = 0;

public slots:
    void actConditionExecute();
    void actPrintExecute();
    void actRefreshExecute();

protected:
    TfrmDailySummaryBase(const QString &title, QWidget *parent);
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // Runs the computation and loads its page; false (the error told) when a statement failed.
    bool LoadPage(const std::function<QString()> &compute);

private:
    QString m_title;
    bool m_shown = false;
};

// "일계표(요약)".
class TfrmDailySummary2 : public TfrmDailySummaryBase
{
    Q_OBJECT
public:
    explicit TfrmDailySummary2(QWidget *parent = nullptr);

    // The last build, which the page and the sheet show.
    TDailyBrief Brief;

    bool BuildDailySummaryHtml();
    bool Build() override { return BuildDailySummaryHtml(); }
    void Print(bool preview) override;
};

// "일계표(상세)".
class TfrmDailySummary3 : public TfrmDailySummaryBase
{
    Q_OBJECT
public:
    explicit TfrmDailySummary3(QWidget *parent = nullptr);

    TDailyDetail Detail;

    bool BuildDailySummary3Html();
    bool Build() override { return BuildDailySummary3Html(); }
    void Print(bool preview) override;
};

// Rights 990102 / 990104; the window shown and built, or nullptr when refused.
TfrmDailySummary2 *ShowDailySummary2();
TfrmDailySummary3 *ShowDailySummary3();

// The sheet of the window's last build and memos, drawn into the preview window "미리보기 - 일계표";
// printing from it draws the sheet again from the window. A log collects what every drawing drew.
std::unique_ptr<TfrmDocumentPreview> CreateDailySummaryPreview(TfrmDailySummary2 *form,
                                                               TDocumentLog *log = nullptr);
std::unique_ptr<TfrmDocumentPreview> CreateDailySummary3Preview(TfrmDailySummary3 *form,
                                                                TDocumentLog *log = nullptr);
// Preview shows the window modally; print asks for the page range and prints.
void PrintDailySummary(TfrmDailySummary2 *form, bool preview);
void PrintDailySummary3(TfrmDailySummary3 *form, bool preview);
