#pragma once

#include <QDialog>

class QCloseEvent;
class QKeyEvent;

// The base of the line dialogs (the item lines of the sales, purchase and quote vouchers, the payment
// lines): Esc, the close box and Alt+F4 all leave by one road. A line without changes closes at once; one
// holding changes asks "변경된 내용을 저장하시겠습니까?" first: Yes keeps the line as its save does (a line
// refused keeps the dialog open), No closes without the changes, Cancel stays. "취소" closes without asking.
class TLineDialog : public QDialog
{
    Q_OBJECT
protected:
    explicit TLineDialog(QWidget *parent = nullptr);

    // The shown line holds what was typed or picked since it was shown or saved.
    virtual bool LineChanged() const = 0;
    // Keeps the shown line and closes; a line it refuses keeps the dialog open with what was typed.
    virtual void SaveAndClose() = 0;

    // Leaves the dialog as Esc does.
    void Escape();

    void keyPressEvent(QKeyEvent *event) override;
    // The close box and Alt+F4 (the window system's close request) and close() from the program.
    void closeEvent(QCloseEvent *event) override;
};
