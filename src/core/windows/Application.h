#pragma once

#include <QApplication>

// The program's application object. An exception that escapes a window's handler would otherwise end
// the program and every unsaved voucher in the other windows with it; here it is shown as a message
// captioned with the window's title and the event loop goes on.
class TApplication : public QApplication
{
public:
    TApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};
