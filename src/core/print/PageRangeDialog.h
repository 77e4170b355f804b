#pragma once

#include <QDialog>

class QRadioButton;
class QSpinBox;

// The pages of a print, all of them or from..to of 1..pageCount, asked where Qt's print dialog may not
// be: a PDF file while that dialog cannot offer the PDF file printer (TPrintDialog).
class TPageRangeDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TPageRangeDialog(int pageCount, QWidget *parent = nullptr);

    // As the print dialog's scripted answer: "" for all pages, "from-to" for a range.
    QString Range() const;

    QRadioButton *rbAll = nullptr;
    QRadioButton *rbRange = nullptr;
    QSpinBox *eFrom = nullptr;
    QSpinBox *eTo = nullptr;
};
