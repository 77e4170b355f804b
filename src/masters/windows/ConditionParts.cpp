#include "masters/windows/ConditionParts.h"

#include "base/Dialogs.h"
#include "data/Records.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

QLabel *TConditionRows::Label(QWidget *parent, const QString &text, const QString &name, int top) const
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(Left, top, LabelWidth, LabelHeight);
    return label;
}

QLineEdit *TConditionRows::Edit(QWidget *parent, const char *name, int top) const
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(Left, top, EditWidth, EditHeight);
    return edit;
}

QToolButton *TConditionRows::PickButton(QWidget *parent, const char *name, int top) const
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(QStringLiteral("..."));
    button->setGeometry(ButtonLeft, top, ButtonSize, ButtonSize);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

void MakeConditionButtons(QDialog *dialog, QPushButton *&ok, QPushButton *&cancel, const char *okName,
                          const char *cancelName, int right, int top)
{
    ok = new QPushButton(QStringLiteral("확인"), dialog);
    ok->setObjectName(QLatin1String(okName));
    ok->setGeometry(right - 2 * 75 - 6, top, 75, 25);
    ok->setDefault(true);
    cancel = new QPushButton(QStringLiteral("취소"), dialog);
    cancel->setObjectName(QLatin1String(cancelName));
    cancel->setGeometry(right - 75, top, 75, 25);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}

void ShowConditionError(const EDatabaseError &e)
{
    TDialogs::MessageBox(e.Message(), QApplication::applicationName(), TDialogs::Critical);
}

QString ConditionItemText(const TItemRecord &item)
{
    return item.ItemName + QStringLiteral(", ") + item.SubItemName + QStringLiteral(", ") + item.ShortName;
}

bool RunConditionDialog(QDialog &dialog, const QString &caption)
{
    TDialogRequest request;
    request.kind = TDialogRequest::Input;
    request.caption = caption;
    return TDialogs::RunInput(request, dialog, [] { return QString(); }).button == TDialogs::Ok;
}

bool ConditionKey(QDialog *dialog, QObject *watched, QEvent *event, const std::function<void()> &next,
                  const QList<QPair<QObject *, QToolButton *>> &pickers)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    switch (static_cast<QKeyEvent *>(event)->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        next();
        return true;
    case Qt::Key_Escape:
        dialog->reject();
        return true;
    case Qt::Key_F12:
        for (const auto &[edit, button] : pickers) {
            if (edit == watched) {
                button->click();
                return true;
            }
        }
        break;
    default:
        break;
    }
    return false;
}
