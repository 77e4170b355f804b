#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The VAT treatment picker: the five fixed treatments, a search box filled by the caller only.
class TfrmSelectTaxType : public QDialog
{
    Q_OBJECT
public:
    // A row above 0 is preselected (row n is code n).
    TfrmSelectTaxType(const QString &title, const QString &search, int row, QWidget *parent = nullptr);

    // From the current row down, round to it again: the next row holding the search text; otherwise says
    // so and the selection stays.
    void FindNext();
    // 1 to 5.
    int SelectedRow() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *lblPrompt = nullptr;
    QLineEdit *eFind = nullptr;
    QTableWidget *DataView = nullptr;
    QPushButton *btnSelect = nullptr;
    QPushButton *btnCancel = nullptr;
};
