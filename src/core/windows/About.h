#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The about window: the splash picture with the program's version and the company's legal name, and a
// way to the product's web page.
class Tfrmabout : public QDialog
{
    Q_OBJECT
public:
    explicit Tfrmabout(QWidget *parent = nullptr);

    void btnCheckUpdateClick();

    QLabel *Image1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *Label4 = nullptr;
    QPushButton *btnCheckUpdate = nullptr;

private:
    void FormCreate();
};

// Shows the about window modally over the owner; it frees itself when closed.
void ShowAbout(QWidget *owner);
