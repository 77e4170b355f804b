/*
 * Fills the alias-code hint list for the typed text and sizes it to at most five rows, hiding it
 * when empty.
 */
#include "services/BLL.h"

#include <QLineEdit>
#include <QListWidget>

void TdmBLL::FillAliasCodeHints(const QString &typed, const QStringList &codes, const QLineEdit *codeEdit,
                                QListWidget *hintList, const QString &ownCode, QString &suggestion)
{
    suggestion.clear();
    // Read-only edit: suggestion is cleared and the list left as it was.
    if (codeEdit && codeEdit->isReadOnly())
        return;
    hintList->clear();
    hintList->addItems(AliasCodeHintLines(typed, codeEdit ? codeEdit->text() : typed, codes, ownCode));
    const int lines = hintList->count();
    const int itemHeight = lines > 0 ? hintList->sizeHintForRow(0) : 13;
    // E.g. 3 hints give 3*13+7=46; 8 hints with 15-pixel rows give 5*15+7=82 and the list scrolls.
    hintList->setFixedHeight(lines > 5 ? 5 * itemHeight + 7 : lines * 13 + 7);
    hintList->setVisible(lines > 0);
}
