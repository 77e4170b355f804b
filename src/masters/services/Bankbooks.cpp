#include "masters/services/Bankbooks.h"

#include "data/Dbacc.h"
#include "masters/services/RecordSet.h"

qint64 SaveBankbook(TRecordSet &records, bool append, const TBankbookFields &fields)
{
    const TFieldValues values = {{QStringLiteral("Alias"), fields.Alias},
                                 {QStringLiteral("BankName"), fields.BankName},
                                 {QStringLiteral("AccountNumber"), fields.AccountNumber},
                                 {QStringLiteral("Url"), fields.Url}};
    if (append)
        return records.Append(values);
    // Taken first: a row the filter no longer shows is current no more after the post.
    const qint64 key = records.Key();
    records.Post(values);
    return key;
}

void DeleteBankbookOpening(qint64 accountId)
{
    // The opening balance belongs to the account alone; left behind it would count towards a bank total
    // that no account shows any more.
    ExecQuery(SqlWithId(QStringLiteral("delete from payment where transactid = -1 and transacttype = 211 "
                                       "and refid = :id:"),
                        accountId));
}

void DeleteBankbookRecord(TRecordSet &records)
{
    records.Delete(DeleteBankbookOpening);
}

QStringList BankNameList(const TRecordSet &records)
{
    QStringList names = records.AllValues(QStringLiteral("BankName"));
    names.removeAll(QString());
    names.sort(Qt::CaseInsensitive);
    QStringList distinct;
    for (const QString &name : std::as_const(names)) {
        if (!distinct.contains(name, Qt::CaseInsensitive))
            distinct << name;
    }
    return distinct;
}
