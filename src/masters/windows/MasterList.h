#pragma once

#include "masters/services/MasterList.h"
#include "masters/services/RecordSet.h"

#include <QList>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <QStyle>

#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QTableView;
class QToolBar;

// One default column of a list: the field, its title and width; all are visible at first.
struct TMasterListColumn
{
    QString FieldName;
    QString Title;
    int Width = 64;
    // The field's display label in the column chooser and the filter dialog; empty: the title.
    QString Label;
};

// An entry of the sort menu: the column it sorts by, ascending; empty for table order.
struct TMasterListSortEntry
{
    QString Caption;
    QString Column;
};

// What makes one master list of the frame: its table, texts, columns, searches, sorts and editors.
struct TMasterListConfig
{
    TMasterKind Kind = TMasterKind::BusiPart;
    int HelpContext = 0;
    QString Title;            // the window title before " - "
    QString ShortTitle;       // the custom.ini section, the print title, the caption of the read error
    QString DeleteAllCaption; // the caption of the delete-all question
    int FormSerial = 0;       // the layout version; 0: none
    QString ReadingText;
    QString SearchPrompt;
    QStringList SearchFields;
    // Partners and items sort by any column title; the others only by the code and this column.
    QString NameColumn;
    QString DefaultSort; // the sort column after reading; empty: table order
    QList<TMasterListColumn> Columns;

    QString NewCaption; // the "편집(&E)" menu
    QString EditCaption;
    QString DeleteCaption;
    QString PopupNewCaption; // the grid's pop-up menu
    QString PopupEditCaption;
    QString PopupDeleteCaption;
    QString DeleteAllEntry;
    QString ShowAllEntry;
    QString PrintCaption;
    QString PrinterSetupCaption;
    bool PrintShortcut = false; // Ctrl+P
    QString ExportMenuCaption;
    QString SortMenuCaption;
    QList<TMasterListSortEntry> SortEntries;

    bool FormatGrid = true;       // amounts and dates formatted (the card list shows its rates as stored)
    bool KeepEmptyFilter = false; // a condition no row passes stays in force, without a word
    bool SelectSearchText = true; // "찾아보기" selects the search box's text
    bool F6ToSearch = false;      // F6 in the grid goes to the search box

    // The record editors, on the list's row set.
    std::function<int(TRecordSet &)> New;
    std::function<int(TRecordSet &)> Edit;
    std::function<bool(TRecordSet &)> Delete;
};

// The master list window every member is made of: all rows of one master table in a read-only grid,
// the word search, the filter of the condition dialog, sorting by column title and by menu, the column
// chooser, print, preview and export, new/edit/delete through the record editors, and deleting every
// shown row. Modeless, with its own taskbar button; one window per kind; it frees itself when closed.
class TfrmMasterList : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmMasterList(TMasterListConfig config, QWidget *parent = nullptr);
    ~TfrmMasterList() override;

    const TMasterListConfig &Config() const { return m_config; }
    TRecordSet &Records() { return m_records; }
    const TMasterListSort &Sort() const { return m_sort; }

    // The opener's part after the right check: the layout, the show, the rows. False when the rows
    // could not be read: the error was shown and the window closes.
    bool Start();
    // Reads the table once; false (the message shown, the window closing) when that failed.
    bool OpenData();
    void UpdateStatus();

    // The record set's current row becomes the grid's; the commands on "the current row" start here.
    void TakeGridRow();

    // Applies a filter text as the condition dialog returns it: a text that cannot be applied shows
    // every row; one that no row passes brings the previous filter back after saying so (unless the
    // list keeps it).
    void ApplyConditionFilter(const QString &filter);
    // Finds the next or previous row whose search fields hold every word of the search box.
    bool Find(bool forward);
    void SortBy(const QString &column);
    void DataViewTitleClick(int section);
    // The grid's columns as the layout placed them, hidden ones included, in the order shown.
    QList<int> GridSections() const;
    void FillColumnMenu();
    void ColumnMenuClick(int index);

    QTableView *DataView = nullptr;
    QLineEdit *eSearch = nullptr;
    QToolBar *ToolBar1 = nullptr;
    QMenu *mnuEdit = nullptr;
    QMenu *mnuView = nullptr;
    QMenu *mnuFields = nullptr;
    QMenu *mnuPopup = nullptr;
    QLabel *StatusPanel0 = nullptr;
    QLabel *StatusPanel1 = nullptr;
    QLabel *StatusPanel2 = nullptr;
    QLabel *StatusPanel3 = nullptr;

    QAction *actNew = nullptr;
    QAction *actEdit = nullptr;
    QAction *actDelete = nullptr;
    QAction *actPopupNew = nullptr;
    QAction *actPopupEdit = nullptr;
    QAction *actPopupDelete = nullptr;
    QAction *actDeleteAll = nullptr;
    QAction *actGoToFind = nullptr;
    QAction *actFindNext = nullptr;
    QAction *actFindPrior = nullptr;
    QAction *actShowAll = nullptr;
    QAction *actFilter = nullptr;
    QAction *actPrint = nullptr;
    QAction *actPreview = nullptr;
    QAction *actPrinterSetup = nullptr;
    QAction *actRefresh = nullptr;
    QAction *actExportText = nullptr;
    QAction *actExportExcel = nullptr;
    QAction *actClose = nullptr;

public slots:
    void actNewExecute();
    void actEditExecute();
    void actDeleteExecute();
    void actDeleteAllExecute();
    void actGoToFindExecute();
    void actShowAllExecute();
    void actFilterExecute();
    void actPrintExecute();
    void actPreviewExecute();
    void actRefreshExecute();

protected:
    // The commands that need a shown row, enabled or disabled together; members add their own.
    virtual void EnableRowCommands(bool rowsShown);
    QAction *MakeAction(const QString &name, const QString &caption, QStyle::StandardPixmap icon,
                        const QString &hint = {});
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildActions();
    void BuildMenus();
    void BuildToolBar();
    void BuildStatusBar();
    void LoadLayout();
    void SetFilterLabels();
    void SyncGridToRecords();
    void UpdateSortMarks();
    void SetStatusText(const QString &text);
    void ShowError(const QString &text) const;

    TMasterListConfig m_config;
    TRecordSet m_records;
    TMasterListSort m_sort;
    QList<int> m_gridSections;
    bool m_syncing = false;
};

// Opens a list after its right: the open window of the class brought forward (restored when
// minimised), or a new one created, shown and filled. The window, or nullptr when the right was
// refused or the rows could not be read.
TfrmMasterList *ShowMasterList(int functionCode, const char *className,
                               const std::function<TfrmMasterList *()> &create);
