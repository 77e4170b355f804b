#pragma once

#include "masters/services/RecordEditors.h"
#include "masters/windows/ClickLabel.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class QAction;
class QGridLayout;
class QKeyEvent;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class TRecordSet;

// The frame of the master record editors: the painted header with the record's name, the navigation
// labels with the save question, the tabs with the record counter, the code field with its hint list,
// and the buttons "저장후 추가", "저장후 닫기" and "취소". A derived editor builds its fields on the pages
// and states how they load, clear and save.
//
// The editor works on a record set: the record shown is its current row, navigation moves that row, and
// a new record is appended to it, so a list over the same set shows every change at once.
class TfrmRecordEditor : public QDialog
{
    Q_OBJECT
public:
    // kind: the master records edited, whose right the editor takes wherever it is opened from.
    TfrmRecordEditor(TRecordSet &records, TMasterKind kind, QWidget *parent = nullptr);

    // The entry procedures' set-ups: the code list and the editor's own lists are built, then the window
    // is set up for a new record or for the set's current row. Exec* also show it modally.
    void StartNew();
    void StartEdit();
    int ExecNew();
    int ExecEdit();
    // Shows the window modally unless the user lacks the kind's right (told so; Rejected then).
    int exec() override;

    // The key of the last record this window saved; 0 when it saved none.
    qint64 LastSavedKey() const { return m_lastSavedKey; }
    bool IsNewRecord() const { return m_newRecord; }
    // While a navigation label asks its save question.
    bool IsNavigating() const { return m_navigating; }
    bool IsModified() const { return m_modified; }
    QString RecordCounterText() const;

public slots:
    // Closing by Esc or the window's close box: asks to save a changed record.
    void reject() override;

protected:
    // --- what a derived editor states ---
    virtual QString NewRecordHeader() const = 0;
    // The header of the current row.
    virtual QString RecordHeader() const = 0;
    // The caption of the save question.
    virtual QString QuestionCaption() const = 0;
    // Empties (or presets) every field but the code.
    virtual void ClearFields() = 0;
    // Fills every field but the code from the current row.
    virtual void LoadFields() = 0;
    // Writes the fields, appending a new row or writing the current one, and returns the row's key.
    // Throws EDatabaseError with nothing written; returns 0 when the editor refused the entries itself
    // (having told the user why).
    virtual qint64 WriteRecord(bool append) = 0;
    // The editor's own lists, built once when the window opens.
    virtual void BuildLists() {}
    // Hides the drop-down lists of the first tab.
    virtual void HideDropDowns() {}
    // The focus entered a field of the first tab (after the code check).
    virtual void FieldEntered(QWidget *field) { Q_UNUSED(field); }
    // A key pressed in a field of the first tab, before the frame's Enter, Down and Esc; true when taken.
    virtual bool FieldKeyPress(QWidget *field, QKeyEvent *event);
    // The width in pixels past which the header's text is shortened with "...".
    virtual int HeaderLimit() const { return 90; }
    // After the frame set the buttons for the modified flag: an editor whose buttons differ sets its own.
    virtual void AdjustButtons() {}
    // At the end of the new-record set-up, for an editor that presets more than ClearFields can.
    virtual void NewRecordReady() {}
    // "저장후 추가": the code check, the save, then the new-record set-up with the code's prefix.
    virtual void btnSaveAndNewClick();

    // --- building ---
    // The first tab "일반": a grid with the caption "코드" and the code field in row 0.
    QWidget *GeneralPage() const { return m_generalPage; }
    QGridLayout *GeneralGrid() const { return m_generalGrid; }
    // A caption and a field (or a row of controls) as the next row of the first tab.
    void AddGeneralRow(const QString &caption, QWidget *field);
    // The fields of the first tab after the code, in their Enter order; their changes mark the record
    // modified. Called once, after the fields are built.
    void SetFields(const QList<QWidget *> &fields);
    // A field of another tab whose changes mark the record modified.
    void WatchField(QWidget *field);
    // A further tab laid out as the first: captions in the first column, fields in the second.
    QGridLayout *AddPage(const QString &caption);
    // A caption and a field (or a row of controls) as the next row of a page's grid.
    static void AddPageRow(QGridLayout *grid, const QString &caption, QWidget *field);
    // A line field with its object name (fixed width when width > 0) as the next row of a page's grid.
    static QLineEdit *AddPageField(QGridLayout *grid, const QString &caption, const char *name, int width);

    // --- for the derived editors' handlers ---
    TRecordSet &Records() const { return m_records; }
    // Runs the code check unless the code was checked since it last changed; a refusal shows the first
    // tab and puts the focus back into the code field.
    bool CheckCodeIfNeeded();
    void MarkModified();
    // Puts a code into the code field without marking the record modified or refreshing the hints.
    void SetCodeText(const QString &code, bool checked);
    // Focus to the field after this one; after the last, to the button that saves, or to "취소".
    void FocusNextField(QWidget *field);
    // Focus to "저장후 추가" for a new record or "저장후 닫기" for an existing one while it is enabled,
    // otherwise to "취소".
    void FocusSaveButton();

    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

    QLabel *lblHeader = nullptr;
    TClickLabel *lblFirst = nullptr;
    TClickLabel *lblPrior = nullptr;
    TClickLabel *lblNext = nullptr;
    TClickLabel *lblLast = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QLabel *lblAlias = nullptr;
    QLineEdit *eAlias = nullptr;
    QListWidget *ListBox1 = nullptr;
    QPushButton *btnSaveAndNew = nullptr;
    QPushButton *btnSaveAndClose = nullptr;
    QPushButton *btnCancel = nullptr;
    QAction *actSaveAndClose = nullptr;

private:
    enum class TMove { First, Prior, Next, Last };

    void Prepare();
    void NewRecordSetup();
    void EditSetup();
    void SetHeader(const QString &text);
    void SetModified(bool modified);
    void UpdateNavigation();
    void UpdateRecordCounter();
    QString OwnCode() const;
    // Fills the hint list for the typed text; returns the computation's text for the code field.
    QString FillCodeHints(const QString &typed, const QString &ownCode);
    void PlaceHintList();
    bool Save();
    // The save question; true when the window may go on (saved or dropped), false to stay.
    bool AskToSave();
    void Navigate(TMove move);
    void AddCode(const QString &code);

    void eAliasChange();
    bool eAliasKeyPress(QKeyEvent *event);
    bool ListBox1KeyPress(QKeyEvent *event);
    void ListBox1Pick();
    void PageControl1Change(int index);
    void actSaveAndCloseExecute();
    void btnCancelClick();

    TRecordSet &m_records;
    TMasterKind m_kind;
    QWidget *m_generalPage = nullptr;
    QGridLayout *m_generalGrid = nullptr;
    QLabel *m_counter = nullptr;
    QList<QWidget *> m_fields;

    bool m_newRecord = true;
    bool m_modified = false;
    bool m_done = false;
    bool m_codeChecked = false;
    bool m_hintsOn = false;
    bool m_navigating = false;
    int m_activeTab = 0;
    QStringList m_codes;
    QString m_codePrefix;
    qint64 m_lastSavedKey = 0;
};

// The look of the lists that drop below an editor's fields: 13 pixel rows (their heights are counted
// in those) on the window colour darkened to 95 %.
void MakeDropDownList(QListWidget *list, const QWidget *window);
// Down from a field into its list: the focus goes there, on the first line unless one is selected.
void EnterDropDownList(QListWidget *list);

// A database error of a master record, as the program shows it.
void ShowRecordError(const QString &message);
// Reads the set for an editor opened from outside a list; false when it cannot be read (the user told).
bool OpenRecordSet(TRecordSet &records);
