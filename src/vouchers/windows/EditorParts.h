#pragma once

#include "base/Dialogs.h"

#include <QString>

class QBoxLayout;
class QHBoxLayout;
class QPushButton;
class QToolButton;
class QWidget;

// The header strip under the gradient with the editor's title in bold, added to outer; more can be added
// to its row, which the caller closes with a stretch.
QHBoxLayout *AddTitleHeader(QWidget *parent, QBoxLayout *outer, const QString &title);

// The small button beside a box: "..." for a pick dialog, an arrow for a drop-down list. It never takes the
// focus, so Tab and Enter stay on the boxes.
QToolButton *FieldButton(QWidget *parent, const QString &name, bool arrow);
// The box and its button on one row, the box taking the width.
QWidget *WithButton(QWidget *parent, QWidget *box, QWidget *button);

// The quantity box and its stock unit on one row.
QWidget *WithUnit(QWidget *parent, QWidget *box, QWidget *unit);

struct TSaveButtons
{
    QPushButton *SaveAndNew = nullptr;
    QPushButton *SaveAndClose = nullptr;
    QPushButton *Cancel = nullptr;
};

// The "저장후추가", save-and-close and "취소" buttons appended to the row.
TSaveButtons AddSaveButtons(QWidget *parent, QBoxLayout *row, const QString &saveAndNewName,
                            const QString &saveAndCloseName,
                            const QString &saveAndCloseCaption = QStringLiteral("저장후닫기"));

// The question before a line's typed changes would be lost: "변경된 내용을 저장하시겠습니까?" (Yes, No,
// Cancel).
TDialogs::Button AskSaveLine(const QString &caption);
