#include "ledgers/windows/RefConditionParts.h"

#include "masters/windows/ConditionParts.h"
#include "vouchers/windows/SelectReceivePayEtcRef.h"

#include <QLineEdit>

void OpenRefEndOnTyping(QLineEdit *edit, TReceivePayEtcRef &end)
{
    QObject::connect(edit, &QLineEdit::textChanged, edit, [&end](const QString &text) {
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
    TReceivePayEtcRef picked;
    const QString search = edit->text();
    if (!RunConditionPick([&] {
            return SelectReceivePayEtcRef(QStringLiteral("관련된 항목을 선택하세요."), QString(), search,
                                          true, picked);
        }))
        return;
    end = picked;
    edit->setText(picked.RefName);
}
