/*
 * Helpers for filter dialogs: a related-party range row whose edits and range ends stay in step,
 * and Ok/Cancel buttons that take the period on Ok. Each end is a TReceivePayEtcRef owned by the
 * caller and held by reference in the connections.
 */
#include "ledgers/windows/RefConditionParts.h"

#include "masters/windows/ConditionParts.h"
#include "vouchers/windows/SelectReceivePayEtcRef.h"

#include "windows/DatePicker.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

void OpenRefEndOnTyping(QLineEdit *edit, TReceivePayEtcRef &end)
{
    // The edit is the connection's context, so the handler goes away with the edit. The end is
    // captured by reference.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [&end](const QString &text) {
        // A pick sets the text to RefName, so only other text clears the id, alias and name.
        if (text != end.RefName) {
            end.RefId = 0;
            end.RefAlias.clear();
            end.RefName.clear();
        }
    });
}

void ShowRefEnd(QLineEdit *edit, const TReceivePayEtcRef &end)
{
    if (end.RefId > 0)
        edit->setText(end.RefName);
}

void PickRefEnd(QLineEdit *edit, TReceivePayEtcRef &end)
{
    if (!edit->isVisible() || !edit->isEnabled())
        return;
    edit->setFocus();
    // The pick fills a local record, so a cancelled or failed pick leaves the end as it was. The
    // search starts from the edit's text.
    TReceivePayEtcRef picked;
    const QString search = edit->text();
    if (!RunConditionPick([&] {
            return SelectReceivePayEtcRef(QStringLiteral("관련된 항목을 선택하세요."), QString(), search,
                                          true, picked);
        }))
        return;
    // The end is set before the text, so the textChanged handler sees the matching name and keeps
    // the end.
    end = picked;
    edit->setText(picked.RefName);
}

void MakeRefRow(QWidget *parent, const TConditionRows &rows, int top, QLabel *&label, QLineEdit *&from,
                QToolButton *&findFrom, QLineEdit *&to, QToolButton *&findTo, TReceivePayEtcRef &fromEnd,
                TReceivePayEtcRef &toEnd)
{
    label = rows.Label(parent, QStringLiteral("관련항목"), QStringLiteral("lblRef"), top);
    from = rows.Edit(parent, QStringLiteral("eRefFrom"), top + 20);
    findFrom = rows.PickButton(parent, QStringLiteral("btnFindRefFrom"), top + 20);
    to = rows.Edit(parent, QStringLiteral("eRefTo"), top + 46);
    findTo = rows.PickButton(parent, QStringLiteral("btnFindRefTo"), top + 46);
    OpenRefEndOnTyping(from, fromEnd);
    OpenRefEndOnTyping(to, toEnd);
    QObject::connect(findFrom, &QToolButton::clicked, from, [from, &fromEnd] { PickRefEnd(from, fromEnd); });
    QObject::connect(findTo, &QToolButton::clicked, to, [to, &toEnd] { PickRefEnd(to, toEnd); });
}

void MakeDatedConditionButtons(QDialog *dialog, QPushButton *&ok, QPushButton *&cancel, int right, int top,
                               const TDatePicker *dateFrom, const TDatePicker *dateTo, QDate &fromDate,
                               QDate &toDate)
{
    MakeConditionButtons(dialog, ok, cancel, "btnOk", "btnCancel", right, top);
    QObject::connect(ok, &QPushButton::clicked, dialog, [=, &fromDate, &toDate] {
        // The dates are read from the pickers at the moment of the click, and then the dialog
        // accepts.
        fromDate = dateFrom->date();
        toDate = dateTo->date();
        dialog->accept();
    });
}
