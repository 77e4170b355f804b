#pragma once

#include "masters/services/PickLists.h"
#include "masters/services/RecordEditors.h"
#include "services/FunctionOpeners.h"

#include <QDialog>

#include <functional>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QModelIndex;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QToolButton;
class TClickLabel;

struct TPickDialogColumn
{
    QString Caption;
    int Width;
};

// The frame every pick dialog shares: a prompt, the search row with "찾기" and "전체보기", the list, the
// related link, "선택" and "취소". Enter in the search box searches, or picks the highlighted row when the
// list already shows what the box holds; a double click or Enter in the list picks; Escape closes.
class TfrmPickDialog : public QDialog
{
    Q_OBJECT
public:
    // The search box's text becomes the current search.
    virtual void actFindExecute() = 0;
    // "선택", a double click or Enter in the list: an empty list cannot be picked.
    virtual void btnSelectClick() = 0;
    // "전체보기": the search emptied.
    void lblShowAllClick();
    // The search box's text searched, remembered as what the list shows.
    void Search();

    QLabel *lblPrompt = nullptr;
    QLineEdit *eFind = nullptr;
    QToolButton *btnFind = nullptr;
    TClickLabel *lblShowAll = nullptr;
    QTableView *DataView = nullptr;
    TClickLabel *lblRelated = nullptr;
    QPushButton *btnSelect = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    using QDialog::QDialog;
    // Returns the width that shows every column without a horizontal scroll bar.
    int BuildFrame(const QString &prompt, const QString &search,
                   const std::vector<TPickDialogColumn> &columns, const QString &relatedLabel,
                   const QString &showAllName, bool f3Searches = true);
    virtual bool DataViewKeyDown(int key, Qt::KeyboardModifiers modifiers);
    // Whether Enter takes the highlighted row.
    virtual bool EnterPicks() const { return true; }
    bool eventFilter(QObject *watched, QEvent *event) override;

    QStandardItemModel *m_model = nullptr;

private:
    QString m_searched; // the search text of the rows the list shows
};

void ShowNothingSelected();
void ShowPickReadError(const QString &message, const QString &caption);

// The modal list of the pick dialogs: a prompt, a search box, the rows of the member's list, "선택" and
// "취소", and for most members a related menu to register or edit a record or open a report about it.
// The members differ in their list and their related menu only.
class TfrmSelectList : public TfrmPickDialog
{
    Q_OBJECT
public:
    // The list is the entry point's; the dialog shows it and moves its current row. A non-empty title
    // replaces the prompt.
    TfrmSelectList(TPickList &list, const QString &title, QWidget *parent = nullptr);

    TPickList &List() { return m_list; }

    void btnSelectClick() override;
    void actFindExecute() override;
    void lblRelatedClick();
    void UpdateDataStatus();

protected:
    // The related menu's "new", "new of the same item" and "edit" commands for the kind's editor; each
    // is enabled while the editor is registered (edit and new-sub also need a row).
    void AddEditorCommands(TMasterKind kind, const QString &newText, const QString &editText,
                           const QString &newSubText = QString());
    // A report about the current row, opened by function code; enabled while the list holds rows, the code
    // has an opener and the condition (when given) holds for the current row.
    void AddReportCommand(const QString &text, const QString &objectName, int code,
                          const std::function<TOpenRequest()> &request,
                          const std::function<bool()> &condition = {});
    void SetRelatedHint(const QString &hint);
    // The current row's value of a field; invalid on an empty list.
    QVariant CurrentValue(const QString &field) const;
    bool DataViewKeyDown(int key, Qt::KeyboardModifiers modifiers) override;
    bool EnterPicks() const override;

private:
    struct TCommand
    {
        QAction *action;
        std::function<bool()> enabled;
    };

    void FillGrid();
    void RunEditor(const std::function<void()> &run);
    void TriggerIfEnabled(QAction *action);

    TPickList &m_list;
    QMenu *m_related = nullptr;
    QAction *actNew = nullptr;
    QAction *actEdit = nullptr;
    std::vector<TCommand> m_commands;
};

class TfrmSelectBankbook : public TfrmSelectList
{
    Q_OBJECT
public:
    TfrmSelectBankbook(TPickList &list, const QString &title, QWidget *parent = nullptr);
};

class TfrmSelectNote : public TfrmSelectList
{
    Q_OBJECT
public:
    using TfrmSelectList::TfrmSelectList;
};

class TfrmSelectBusiPart : public TfrmSelectList
{
    Q_OBJECT
public:
    TfrmSelectBusiPart(TPickList &list, const QString &title, QWidget *parent = nullptr);
};

class TfrmSelectEmployee : public TfrmSelectList
{
    Q_OBJECT
public:
    TfrmSelectEmployee(TPickList &list, const QString &title, QWidget *parent = nullptr);
};

class TfrmSelectItem : public TfrmSelectList
{
    Q_OBJECT
public:
    TfrmSelectItem(TPickList &list, const QString &title, QWidget *parent = nullptr);
};

class TfrmSelectCard : public TfrmSelectList
{
    Q_OBJECT
public:
    TfrmSelectCard(TPickList &list, const QString &title, QWidget *parent = nullptr);
};

class TfrmSelectInOutAccount : public TfrmSelectList
{
    Q_OBJECT
public:
    TfrmSelectInOutAccount(TPickList &list, const QString &title, QWidget *parent = nullptr);
};

class TfrmSelectInoutAccountGroup : public TfrmSelectList
{
    Q_OBJECT
public:
    using TfrmSelectList::TfrmSelectList;
};

class TfrmSelectReceivePayEtcAcc2 : public TfrmSelectList
{
    Q_OBJECT
public:
    using TfrmSelectList::TfrmSelectList;
};
