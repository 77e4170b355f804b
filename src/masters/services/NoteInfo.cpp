/*
 * Converts between note records, stored texts and what the note details dialog shows: face value
 * and date texts, the linked account's label and lookup, and copying the edited details back.
 */
#include "masters/services/NoteInfo.h"

#include "services/BLL.h"

#include <QLocale>

#include <cmath>

QString NoteFaceValueText(double amount)
{
    if (!std::isfinite(amount))
        return QStringLiteral("0");
    // Shortest precision gives the fewest digits that read back to the same double; for example
    // 1500 gives "1500".
    return QString::number(amount, 'f', QLocale::FloatingPointShortest);
}

QString LinkedBankbookText(const TBankbookRecord &account)
{
    return account.BankName + QLatin1Char(' ') + account.AccountNumber;
}

bool LoadLinkedBankbook(TBankbookRecord &account)
{
    // The id check short-circuits, so an unlinked note never reaches the database.
    return account.PKId > 0 && TdmBLL().LoadBankbook(account);
}

QString NoteDateText(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QDate NoteDate(const QString &text)
{
    return QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
}

void ApplyNoteInfo(TNoteRecord &note, const TNoteInfo &info)
{
    note.Publisher = info.Publisher;
    note.PublishDate = info.PublishDate;
    note.Payer = info.Payer;
    note.PayDate = info.PayDate;
    note.LinkedBankbookId = info.LinkedBankbookId;
}
