#pragma once

#include <QDialog>

class QLineEdit;
class TDatePicker;

// "현금이월처리": the date and amount of the opening cash, the payment row of transaction -1 and type 201.
class TfrmCashTransfer : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmCashTransfer(QWidget *parent = nullptr);

    // Fills the fields from the stored opening cash (today and "0" when there is none); false (told) when it
    // cannot be read.
    bool LoadCash();

    TDatePicker *eDate = nullptr;
    QLineEdit *eAmount = nullptr;

public slots:
    // Stores the date and the rounded amount; the dialog stays open with what was typed when that fails.
    void accept() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_readOnly = false;
};

// Checks the right 4104 and shows the dialog modally.
void ShowCashTransfer();
