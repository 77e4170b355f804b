#pragma once

#include "masters/services/PriceAdjust.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

// "단가조정" (980102): checks the right (refused: the message, nothing opens) and shows the dialog.
void ShowPrcAdjust();

// Sets the latest sales prices of the picked customers and items to a percentage of their present value.
// The bounds change only by a pick; "확인" (or Enter in the rate) runs the adjustment, all or nothing, and
// closes the dialog when it is done; a refused rate or a failure leaves it open.
class TfrmPrcAdjust : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmPrcAdjust(QWidget *parent = nullptr);

    TPriceAdjustRange Range;

    void btnOkClick();
    void FindBusiPart(bool from);
    void FindItem(bool from);

    QLineEdit *eBusiPartFrom = nullptr;
    QLineEdit *eBusiPartTo = nullptr;
    QLineEdit *eItemFrom = nullptr;
    QLineEdit *eItemTo = nullptr;
    QLineEdit *eRate = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;
    QLabel *lblProgress = nullptr;
    QProgressBar *ProgressBar = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *AddBound(const QString &name, QToolButton *&button);
    void ShowRange();
    void ShowRunning(bool running);

    QToolButton *btnBusiPartFrom = nullptr;
    QToolButton *btnBusiPartTo = nullptr;
    QToolButton *btnItemFrom = nullptr;
    QToolButton *btnItemTo = nullptr;
};
