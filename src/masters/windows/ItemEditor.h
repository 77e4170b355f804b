#pragma once

#include "masters/services/Items.h"
#include "masters/windows/RecordEditor.h"

#include <QStringList>

class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

// Items ("상품 등록정보"), on the record editor frame, in three modes: an existing product, a new article
// ("품목추가") and a further 규격 of the current article ("규격추가", sharing its code and name).
class TfrmItemEditor : public TfrmRecordEditor
{
    Q_OBJECT
public:
    explicit TfrmItemEditor(TRecordSet &records, QWidget *parent = nullptr);

    // The set-ups of the entry procedures: a new article, or a new 규격 of the current row.
    void StartNewArticle();
    void StartNewSpec();
    // Shows the current row only: nothing can be changed or saved, navigation is off.
    void StartView();
    TItemMode Mode() const { return m_mode; }
    int IncludeTax() const { return m_includeTax; }

public slots:
    void reject() override;

protected:
    QString NewRecordHeader() const override;
    QString RecordHeader() const override;
    QString QuestionCaption() const override;
    int HeaderLimit() const override { return 92; }
    void ClearFields() override;
    void LoadFields() override;
    qint64 WriteRecord(bool append) override;
    void BuildLists() override;
    bool FieldKeyPress(QWidget *field, QKeyEvent *event) override;
    void AdjustButtons() override;
    void NewRecordReady() override;
    void btnSaveAndNewClick() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void btnNewItemClick();
    void btnIncludeTaxClick();
    void IncludeTaxPick();
    void SetIncludeTax(int code);
    // The warning on leaving the name or the 규격 when another product has it; false when the
    // user went back to the field.
    bool WarnOnLeaving(QLineEdit *field);
    bool PageFieldKeyPress(QWidget *field, QKeyEvent *event);

    QLineEdit *eBarcode = nullptr;
    QLineEdit *eItemName = nullptr;
    QLineEdit *eSubItemName = nullptr;
    QLineEdit *eShortName = nullptr;
    QLineEdit *eStockUnit = nullptr;
    QLineEdit *ePurchasePrice = nullptr;
    QLineEdit *eWholesalePrice = nullptr;
    QLineEdit *eRetailPrice = nullptr;
    QLineEdit *eIncludeTax = nullptr;
    QToolButton *btnIncludeTax = nullptr;
    QListWidget *lstIncludeTax = nullptr;
    QLineEdit *eOptimalStock = nullptr;
    QPushButton *btnNewItem = nullptr;
    QList<QLineEdit *> m_numberFields;

    TItemMode m_mode = TItemMode::Edit;
    TItemMode m_nextMode = TItemMode::NewArticle;
    bool m_viewOnly = false;
    bool m_warning = false;
    int m_includeTax = DefaultIncludeTax;
    QStringList m_articleNames;
    QStringList m_subItemNames;
};

// On a list's record set: a new article, a new 규격 of its current row, or its current row
// edited or shown; the modal result.
int NewItem(TRecordSet &records);
int NewSubItem(TRecordSet &records);
int EditItem(TRecordSet &records);
int ViewItem(TRecordSet &records);
// Deletes the set's current item with its opening stock after the warning; true when it was deleted.
bool DeleteItem(TRecordSet &records);
// Over every item (pick dialogs, quick search, the menu, the vouchers): a new article, or a new
// 규격 of the item with this id, returning the key of the last item saved (0: none); the item
// with this id edited or shown, false when there is none (EditItemById tells the user).
int NewItemStandalone();
int NewSubItemById(int id);
bool EditItemById(int id);
bool ViewItemById(int id);
