#pragma once

#include "base/Currency.h"
#include "masters/windows/ClickLabel.h"
#include "vouchers/services/PaymentLines.h"
#include "vouchers/windows/LineDialog.h"

#include <QList>
#include <QStringList>

#include <functional>

class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QToolButton;

// Makes the new row of a payment line with the voucher window's defaults (its temporary key, the
// voucher, date and partner). Called only when a dialog appends a row, so a cancelled dialog uses up no
// key.
using TNewPaymentRow = std::function<TPaymentRow()>;

// The frame of the four payment-line dialogs (cash, bank, note, card): the painted header with the slip's
// name, the type field with its drop-down list, the fields in rows, "확인" and "취소", and the related
// link. A derived dialog adds its fields, says how the type changes them, checks its entries and writes
// the row.
class TfrmPaymentLineDialog : public TLineDialog
{
    Q_OBJECT
public:
    // typeCodes: the rows of the drop-down list, in order.
    TfrmPaymentLineDialog(const QString &slipName, const QList<int> &typeCodes, int helpTopic,
                          QWidget *parent = nullptr);

    // The type of the type field's text (0 when it names none).
    int TypeCode() const;
    // Selects the list row of the type and copies its name into the type field.
    void SelectType(int code);
    bool DropDownShown() const;

    // Fills the row from the fields (the row is new or the one being changed).
    virtual void ApplyLine(TPaymentRow &row) = 0;

    QLineEdit *eTransactType = nullptr;
    QToolButton *btnFindTransactType = nullptr;
    QListWidget *eTransactTypeList = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;
    TClickLabel *lblRelated = nullptr;
    QMenu *mnuRelated = nullptr;

public slots:
    // OK only with a type of this dialog and entries the derived dialog accepts.
    void accept() override;

protected:
    // A field row under the type: the caption and the field (or a row of controls).
    void AddRow(const QString &caption, QWidget *field);
    // A line of text over the next rows.
    QLabel *AddHeadline(const QString &text);
    QGridLayout *FieldGrid() const { return m_grid; }
    // Enter or Down to the next field, Up to the previous one, Esc cancels. Numeric fields switch the input
    // method off while they have the focus; with keys limited, only IsNumericKey keys reach them.
    void WatchField(QWidget *field, bool numeric = false, bool limitKeys = false);
    // The types OK takes: the list's rows unless set (the note dialog also takes names typed for more).
    void SetAcceptedTypes(const QList<int> &codes) { m_accepted = codes; }
    // The card dialog's list: Enter copies the row but leaves the focus in the list.
    void SetEnterKeepsListFocus(bool keep) { m_enterKeepsListFocus = keep; }

    // Reads an amount field: digit-group commas are accepted, an empty field is 0; anything else is
    // refused with a message and the focus goes to the field. The amount is kept as typed (the line cuts
    // it to whole units).
    bool ReadAmount(QLineEdit *field, Currency &value);
    // Reads a rate field strictly (no grouping); empty is 0; anything else is refused.
    bool ReadRate(QLineEdit *field, Currency &value);

    // The type text changed: show the fields of the type.
    virtual void TypeChanged(int code) { Q_UNUSED(code); }
    // Checks the entries at OK; false (having told the user) keeps the dialog open.
    virtual bool CheckEntries() { return true; }
    // A key in a watched field before the frame's own handling; true when taken.
    virtual bool FieldKey(QWidget *field, QKeyEvent *event)
    {
        Q_UNUSED(field);
        Q_UNUSED(event);
        return false;
    }

    void FocusNext(QWidget *from);
    void FocusPrevious(QWidget *from);
    void ShowDropDown(bool show);

    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool TypeFieldKey(QKeyEvent *event);
    bool ListKey(QKeyEvent *event);
    void PickListRow(bool focusTypeField);
    QList<QWidget *> FocusChain() const;
    // A field shows something else than when the dialog opened.
    bool LineChanged() const override;
    // Yes to the question: OK, with its checks.
    void SaveAndClose() override { accept(); }

    QList<int> m_codes;
    QList<int> m_accepted;
    QGridLayout *m_grid = nullptr;
    QList<QWidget *> m_fields;
    bool m_enterKeepsListFocus = false;
    QStringList m_shownAtStart;
};

// Runs a payment-line dialog on a new row (append) or on the row with the key: on OK the row is
// written into the lines and true returned; on cancel the lines stay as they were.
bool RunPaymentLineDialog(TfrmPaymentLineDialog &dialog, TPaymentLines &lines, const TNewPaymentRow &newRow,
                          int pkid);
