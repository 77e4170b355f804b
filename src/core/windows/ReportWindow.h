#pragma once

#include "services/ReportDescriptor.h"

#include <QList>
#include <QMainWindow>
#include <QMap>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QTableView;
class QToolBar;
class TReportModel;

// The report window every inquiry and summary report is made of, set up by its descriptor: the header
// panel with the conditions, the tool bar and menus, the grid over the rows of one build with the
// day, month and running subtotal rows, the filter dialog round trip, print, preview, export, the column
// chooser, the layout in custom.ini and "보고서추적". Modeless, with its own taskbar button; it frees
// itself when closed.
class TfrmReport : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmReport(TReportDescriptor descriptor, QWidget *parent = nullptr);
    ~TfrmReport() override;

    const TReportDescriptor &Descriptor() const { return m_descriptor; }
    // The condition fields; openers preset them before Open.
    TReportConditions &Conditions() { return m_conditions; }
    const TReportConditions &Conditions() const { return m_conditions; }

    // The opener's part after the right check: the stored switches, the first build and the show (or
    // show and build, as the report says). False when the first build failed: the error was shown and
    // the window is gone.
    bool Open();
    // Runs the query and lays out the rows; false (the error shown, the grid empty) when it failed.
    bool BuildReport();
    void ShowConditionLabels();
    // The print (or preview) header lines: each prefix with the text of its value label.
    QStringList HeaderLines(bool preview) const;
    bool SwitchOn(const QString &key) const;
    QAction *SwitchAction(const QString &key) const { return m_switchActions.value(key); }
    QLabel *ConditionLabel(int index) const { return m_labels.value(index); }

    TReportModel *Data = nullptr;
    QTableView *DataView = nullptr;
    QFrame *Panel2 = nullptr;
    QToolBar *ToolBar1 = nullptr;
    QMenu *mnuFields = nullptr;
    QAction *actChangeCondition = nullptr;
    QAction *actPrint = nullptr;
    QAction *actRefresh = nullptr;
    QAction *actWindowClose = nullptr;
    QAction *actTrackSource = nullptr;
    QAction *actPreview = nullptr;
    QAction *actPrinterSetup = nullptr;
    QAction *txt1 = nullptr;
    QAction *N5 = nullptr;

public slots:
    void actChangeConditionExecute();
    void actRefreshExecute();
    void actPrintExecute();
    void actPreviewExecute();
    void actPrinterSetupExecute();
    void actTrackSourceExecute();
    void actWindowCloseExecute();
    void txt1Click();
    void N5Click();
    void N2Click();
    void ColumnMenuClick(int index);
    void DataViewTitleBtnClick(int section);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // What the printout is of, beside the report's name, in the name of its PDF file: the one partner of
    // a ledger. Empty for most reports.
    virtual QString PrintSubject() const { return QString(); }
    // The name the printout's PDF file is offered under: the title, the subject and the period.
    QString PdfName(bool preview) const;

private:
    void BuildPanel();
    void BuildActions();
    void BuildMenus();
    void FormShow();
    void ReadSwitches();
    void WriteSwitches() const;
    void SwitchClick(bool rebuilds);
    QList<bool> LevelSwitches() const;
    TReportContext Context() const;
    // The marker on the title of the column the rows are sorted by.
    void ShowSortMarker();
    void ShowError(const QString &text) const;
    // Widens the columns that the program's own labels (the subtotal rows') or figures do not fit.
    void WidenFilledColumns();

    TReportDescriptor m_descriptor;
    TReportConditions m_conditions;
    QMap<QString, QAction *> m_switchActions;
    QList<QLabel *> m_labels;
    QString m_sortField;
    bool m_sortAscending = true;
    bool m_layoutRestored = false;
    bool m_switchesRead = false;
    bool m_building = false;
};
