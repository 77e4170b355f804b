#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

// The memo dialogs of the voucher windows: one memo (purchase, receipt, payment, in/out vouchers), or
// the sales voucher's memo with the one-line memo printed on the transaction statement.

class TfrmRemark : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmRemark(QWidget *parent = nullptr);
    QPlainTextEdit *eRemark = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;
};

class TfrmRemarkSale : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmRemarkSale(QWidget *parent = nullptr);
    QTabWidget *PageControl = nullptr;
    QPlainTextEdit *eRemark = nullptr;
    QLineEdit *eRemarkSale = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;
};

// On "확인" the texts are replaced by what the dialog holds and true is returned; "취소" and Esc leave them.
bool EditRemark(QString &remark);
bool EditRemarkSale(QString &remark, QString &statementRemark);
