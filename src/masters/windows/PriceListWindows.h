#pragma once

#include "masters/services/PriceLists.h"
#include "services/ReportDescriptor.h"

#include <QList>
#include <QMainWindow>
#include <QStringList>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QTableView;
class QToolBar;
class TPriceGridModel;

// The three price windows: 상품단가표 (70101), 업체별상품단가표 (70201) and 상품별업체단가표 (70301). Each
// opener checks its right (refused: the message, nothing opens), builds the window and shows it modeless;
// several may be open at once. The "Of" openers preset the required condition from a record id.
void ShowPriceTable();
void ShowPriceListForBusiPart();
void ShowPriceListForBusiPartOf(int busiPartId);
void ShowPriceListForItem();
void ShowPriceListForItemOf(int itemId);

// What the three windows share: the header panel with the condition labels, the grid over the query
// (no copy in memory, no subtotals, no sorting), the tool bar and menus, print, preview, export, the
// column chooser and the layout in custom.ini under the print title.
class TfrmPriceReport : public QMainWindow
{
    Q_OBJECT
public:
    ~TfrmPriceReport() override;

    // Runs the query for the conditions; when the required condition is missing, says so over the grid
    // instead. A failed query is shown and leaves the grid empty; false then.
    bool Build();
    // The print and preview header lines: each label's caption and text.
    QStringList HeaderLines() const;
    QString PrintTitle() const { return m_printTitle; }

    TPriceGridModel *Data = nullptr;
    QTableView *DataView = nullptr;
    QFrame *Panel2 = nullptr;
    QLabel *MessagePanel = nullptr;
    QToolBar *ToolBar1 = nullptr;
    QMenu *mnuFields = nullptr;
    QAction *actChangeCondition = nullptr;
    QAction *actPreview = nullptr;
    QAction *actRefresh = nullptr;
    QAction *actPrint = nullptr;
    QAction *actPrinterSetup = nullptr;
    QAction *actWindowClose = nullptr;
    QAction *txt1 = nullptr;
    QAction *N5 = nullptr;

public slots:
    void actChangeConditionExecute();
    void actRefreshExecute();
    void actPrintExecute();
    void actPreviewExecute();
    void DataViewTitleBtnClick(int section);

protected:
    TfrmPriceReport(const QString &formClass, const QString &title, const QString &printTitle,
                    int helpContext, const QList<TReportColumn> &columns, QWidget *parent);

    // One header label: its caption (also the header line's) and object name; returns the value label.
    QLabel *AddConditionLabel(const QString &caption, const QString &objectName);
    // The required condition: empty text when set, else the message shown over the grid. The price table
    // has none (and no status texts).
    virtual QString MissingCondition() const { return QString(); }
    virtual bool StatusTexts() const { return true; }
    virtual QString Statement() const = 0;
    virtual void ShowConditionLabels() = 0;
    // The condition dialog round trip; true when the user confirmed new conditions.
    virtual bool EditConditions() = 0;

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildActions();
    void BuildMenus(int helpContext);
    void PlaceMessagePanel();

    QString m_printTitle;
    QList<TReportColumn> m_columns;
    QList<QLabel *> m_captions;
    QList<QLabel *> m_labels;
    bool m_layoutRestored = false;
};

class TfrmPriceTable : public TfrmPriceReport
{
    Q_OBJECT
public:
    explicit TfrmPriceTable(QWidget *parent = nullptr);
    TPriceTableConditions Conditions;
    QLabel *lblItem = nullptr;

protected:
    bool StatusTexts() const override { return false; }
    QString Statement() const override;
    void ShowConditionLabels() override;
    bool EditConditions() override;
};

class TfrmPriceListForBusiPart : public TfrmPriceReport
{
    Q_OBJECT
public:
    explicit TfrmPriceListForBusiPart(QWidget *parent = nullptr);
    TPriceListForBusiPartConditions Conditions;
    QLabel *lblBusiPart = nullptr;
    QLabel *lblItem = nullptr;

protected:
    QString MissingCondition() const override;
    QString Statement() const override;
    void ShowConditionLabels() override;
    bool EditConditions() override;
};

class TfrmPriceListForItem : public TfrmPriceReport
{
    Q_OBJECT
public:
    explicit TfrmPriceListForItem(QWidget *parent = nullptr);
    TPriceListForItemConditions Conditions;
    QLabel *lblBusiPart = nullptr;
    QLabel *lblItem = nullptr;

protected:
    QString MissingCondition() const override;
    QString Statement() const override;
    void ShowConditionLabels() override;
    bool EditConditions() override;
};
