/*
 * Builds the two memo dialogs and the two functions that run them. EditRemark and EditRemarkSale
 * each make a dialog with no parent, fill its boxes from the caller's strings, run it modally and
 * copy the boxes back only when it is accepted. MemoBox caps a plain-text memo by cutting it after
 * each change. AddButtons adds the shared OK and Cancel row and keeps it from being the default
 * button. Both dialogs have a fixed size and open with the focus in the memo.
 */
#include "vouchers/windows/RemarkDialogs.h"

#include "base/Dialogs.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString Prompt = QStringLiteral("거래에 대해 메모할 사항을 입력하세요.");

// A memo box that takes at most that many characters.
QPlainTextEdit *MemoBox(QWidget *parent, const QString &name, int maxLength)
{
    auto *memo = new QPlainTextEdit(parent);
    memo->setObjectName(name);
    memo->setTabChangesFocus(true);
    // QPlainTextEdit has no length limit of its own, so every change is checked. The text keeps
    // its first maxLength characters, wherever the typing or paste happened. For example, with 200
    // and a paste that makes 205 characters, the last 5 are dropped and the cursor goes to min(old
    // position, 200). The setPlainText call fires this handler again, but then the size equals
    // maxLength and it returns at once.
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, maxLength] {
        const QString text = memo->toPlainText();
        if (text.size() <= maxLength)
            return;
        QTextCursor cursor = memo->textCursor();
        const int at = cursor.position();
        memo->setPlainText(text.left(maxLength));
        cursor.setPosition(qMin(at, maxLength));
        memo->setTextCursor(cursor);
    });
    return memo;
}

void AddButtons(QDialog *dialog, QVBoxLayout *layout, QPushButton *&ok, QPushButton *&cancel)
{
    QDialogButtonBox *buttons = TDialogs::MakeOkCancelButtons(dialog);
    // Both buttons are found among the box's children by their object names.
    ok = buttons->findChild<QPushButton *>(QStringLiteral("btnOk"));
    cancel = buttons->findChild<QPushButton *>(QStringLiteral("btnCancel"));
    // Enter in the memo makes a new line; the button takes it only when it has the focus.
    ok->setAutoDefault(false);
    ok->setDefault(false);
    layout->addWidget(buttons);
}

} // namespace

TfrmRemark::TfrmRemark(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("메모사항"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(Prompt, this));
    // The plain memo takes up to 200 characters.
    eRemark = MemoBox(this, QStringLiteral("eRemark"), 200);
    layout->addWidget(eRemark);
    AddButtons(this, layout, btnOk, btnCancel);
    setFixedSize(380, 220);
    eRemark->setFocus();
}

TfrmRemarkSale::TfrmRemarkSale(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("메모사항"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(Prompt, this));
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    // The pages change with Ctrl+Tab or a click; the keys stay with the memos.
    PageControl->tabBar()->setFocusPolicy(Qt::NoFocus);
    // The sale memo is capped at 100 characters. The statement line below uses QLineEdit's own
    // setMaxLength of 200, so it needs no MemoBox.
    eRemark = MemoBox(PageControl, QStringLiteral("eRemark"), 100);
    PageControl->addTab(eRemark, QStringLiteral("메모사항"));
    auto *statementPage = new QWidget(PageControl);
    auto *statementLayout = new QVBoxLayout(statementPage);
    eRemarkSale = new QLineEdit(statementPage);
    eRemarkSale->setObjectName(QStringLiteral("eRemarkSale"));
    eRemarkSale->setMaxLength(200);
    statementLayout->addWidget(eRemarkSale);
    statementLayout->addStretch(1);
    PageControl->addTab(statementPage, QStringLiteral("거래명세서 한줄메모"));
    layout->addWidget(PageControl);
    AddButtons(this, layout, btnOk, btnCancel);
    setFixedSize(400, 250);
    // The dialog opens with the cursor in the memo: what is typed first is kept.
    eRemark->setFocus();
}

bool EditRemark(QString &remark)
{
    TfrmRemark dialog;
    dialog.eRemark->setPlainText(remark);
    // Any result other than Accepted leaves the caller's strings unchanged. This includes closing
    // the window.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    remark = dialog.eRemark->toPlainText();
    return true;
}

bool EditRemarkSale(QString &remark, QString &statementRemark)
{
    TfrmRemarkSale dialog;
    dialog.eRemark->setPlainText(remark);
    dialog.eRemarkSale->setText(statementRemark);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    remark = dialog.eRemark->toPlainText();
    statementRemark = dialog.eRemarkSale->text();
    return true;
}
