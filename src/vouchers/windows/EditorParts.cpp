/*
 * Builds the small widget pieces that the voucher editors share: a bold title strip, a button that
 * never takes focus, rows pairing a box with a button or a unit, the save and cancel buttons, and
 * the question about unsaved changes. Each builder creates its widgets under the given parent. It
 * then either adds them to the caller's layout or returns a row widget for the caller to place. No
 * builder keeps any state, so they can be called in any order.
 */
#include "vouchers/windows/EditorParts.h"
#include "windows/FormRoutines.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

// Returns the strip's own row layout, not outer, so the caller can add more widgets after the
// caption.
QHBoxLayout *AddTitleHeader(QWidget *parent, QBoxLayout *outer, const QString &title)
{
    auto *header = new QWidget(parent);
    header->setFixedHeight(29);
    auto *layout = new QHBoxLayout(header);
    // The vertical margins are 0, so the caption is centred within the fixed height of 29 pixels.
    layout->setContentsMargins(10, 0, 10, 0);
    auto *caption = new QLabel(title, header);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    layout->addWidget(caption);
    outer->addWidget(header);
    return layout;
}

// Nothing is connected here; the caller wires the button's click to its pick or list.
QToolButton *FieldButton(QWidget *parent, const QString &name, bool arrow)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    if (arrow)
        button->setArrowType(Qt::DownArrow);
    else
        button->setText(QStringLiteral("..."));
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QWidget *WithButton(QWidget *parent, QWidget *box, QWidget *button)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    // Stretch 1 gives the box all spare width, while the button keeps its size hint.
    layout->addWidget(box, 1);
    layout->addWidget(button);
    return row;
}

// Same as WithButton but keeps the layout's default spacing between the box and the unit.
QWidget *WithUnit(QWidget *parent, QWidget *box, QWidget *unit)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box, 1);
    layout->addWidget(unit);
    return row;
}

TSaveButtons AddSaveButtons(QWidget *parent, QBoxLayout *row, const QString &saveAndNewName,
                            const QString &saveAndCloseName, const QString &saveAndCloseCaption)
{
    TSaveButtons buttons;
    // Only the Cancel button gets a fixed object name; the two save buttons take the names the
    // caller passes.
    buttons.SaveAndNew = new QPushButton(QStringLiteral("저장후추가"), parent);
    buttons.SaveAndNew->setObjectName(saveAndNewName);
    buttons.SaveAndClose = new QPushButton(saveAndCloseCaption, parent);
    buttons.SaveAndClose->setObjectName(saveAndCloseName);
    buttons.Cancel = new QPushButton(QStringLiteral("취소"), parent);
    buttons.Cancel->setObjectName(QStringLiteral("btnCancel"));
    MarkCancelButton(buttons.Cancel);
    for (QPushButton *button : {buttons.SaveAndNew, buttons.SaveAndClose, buttons.Cancel}) {
        // Enter belongs to the fields and the grid, never to a button it was not pressed on.
        button->setAutoDefault(false);
        row->addWidget(button);
    }
    return buttons;
}

TDialogs::Button AskSaveLine(const QString &caption)
{
    // Yes is the default button, so Enter answers to save; the caller receives whichever of Yes,
    // No or Cancel was chosen.
    return TDialogs::MessageBox(QStringLiteral("변경된 내용을 저장하시겠습니까?"), caption,
                                TDialogs::Question, TDialogs::Yes | TDialogs::No | TDialogs::Cancel,
                                TDialogs::Yes);
}
