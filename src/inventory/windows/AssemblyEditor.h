#pragma once

#include "data/Records.h"
#include "inventory/services/AssemblyVoucher.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TClickLabel;
class TDatePicker;

// How a product is picked: true and the record filled when one was chosen.
using TPickProduct = std::function<bool(const QString &search, TItemRecord &item)>;

// "조립/생산": the assembly voucher, its lines edited in the list and written as a whole on "저장".
class TfrmAssemblyEditor : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmAssemblyEditor(const TAssemblyVoucher &voucher, QWidget *parent = nullptr);

    // The voucher as the dialog shows it.
    TAssemblyVoucher Voucher() const;

    // The line dialog for a new line, or for the selected one (nothing without a selection).
    void AppendAssemblyLine();
    void ModifyAssemblyLine();
    // Removes the selected line after the confirmation; the other lines keep their numbers.
    void DeleteAssemblyLine();
    // "저장": saves and closes; a refused or failed save stays open with what was entered.
    bool btnOKClick();

    // How the line dialog picks a product (SelectItem over the items with a bill of materials unless
    // replaced).
    TPickProduct PickItem;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void EditLine(QTreeWidgetItem *line);
    void RefreshMainList(const TAssemblyVoucher &saved) const;

    TAssemblyVoucher m_voucher;
    QLabel *lblNumber = nullptr;
    TDatePicker *eDate = nullptr;
    QLineEdit *eRemark = nullptr;
    TClickLabel *lblAdd = nullptr;
    TClickLabel *lblEdit = nullptr;
    TClickLabel *lblDelete = nullptr;
    QTreeWidget *ListView1 = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
};

// "조립상품": one line of the voucher, appended or the one given, written into the voucher's list.
class TfrmAssemblyItemEditor : public QDialog
{
    Q_OBJECT
public:
    TfrmAssemblyItemEditor(QTreeWidget *lines, QTreeWidgetItem *line, TPickProduct pickItem,
                           QWidget *parent = nullptr);

    int ProductId() const { return m_productId; }
    void btnFindItemClick();
    // "저장후추가" and "저장후닫기"; false when no product is chosen or the quantity is no number (the user
    // told, no line changed).
    bool btnSaveAndNewClick();
    bool btnSaveAndCloseClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool WriteLine();
    void StartNewLine();

    QTreeWidget *m_lines;
    QTreeWidgetItem *m_line;
    TPickProduct m_pickItem;
    int m_productId = 0;
    QLineEdit *eItem = nullptr;
    QToolButton *btnFindItem = nullptr;
    QLineEdit *eSubItem = nullptr;
    QLineEdit *eShortName = nullptr;
    QLabel *lblUnit = nullptr;
    QLineEdit *eQty = nullptr;
    QPushButton *btnSaveAndNew = nullptr;
    QPushButton *btnSaveAndClose = nullptr;
    QPushButton *btnCancel = nullptr;
};

// Right 70, then a new voucher dated today in the modal dialog.
void NewAssemblyVoucher();
// Right 70, then the voucher in the modal dialog; a voucher that is not there is said so.
void OpenAssemblyVoucher(int id);
