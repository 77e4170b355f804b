/*
 * Saves and deletes in/out account items through a TRecordSet, keeping rows marked SysRec from
 * being written or deleted, and keeps a case-insensitive, sorted list of group names.
 */
#include "masters/services/InOutAccounts.h"

#include "masters/services/RecordSet.h"

bool IsSystemInOutAccount(const TRecordSet &records)
{
    // Read from the set's current row; a null SysRec converts to false.
    return records.Value(QStringLiteral("SysRec")).toBool();
}

qint64 SaveInOutAccount(TRecordSet &records, bool append, const TInOutAccountFields &fields)
{
    // A system row is left as it is, and 0 tells the caller that nothing was written.
    if (!append && IsSystemInOutAccount(records))
        return 0;
    // SysRec is always written as false, so no save can turn a row into a system row.
    const TFieldValues values = {
        {QStringLiteral("Alias"), fields.Alias}, {QStringLiteral("GroupName"), fields.GroupName},
        {QStringLiteral("Name"), fields.Name},   {QStringLiteral("InoutType"), fields.InoutType},
        {QStringLiteral("Acct"), fields.Acct},   {QStringLiteral("RefType"), fields.RefType},
        {QStringLiteral("SysRec"), false}};
    if (append)
        return records.Append(values);
    // Taken first: a row the filter no longer shows is current no more after the post.
    const qint64 key = records.Key();
    records.Post(values);
    return key;
}

bool DeleteInOutAccountRecord(TRecordSet &records)
{
    // RecNo 0 is treated as having no current row, so nothing is deleted.
    if (records.RecNo() == 0 || IsSystemInOutAccount(records))
        return false;
    records.Delete();
    return true;
}

QStringList InOutGroupNames(const TRecordSet &records)
{
    QStringList names = records.AllValues(QStringLiteral("GroupName"));
    names.sort(Qt::CaseInsensitive);
    QStringList distinct;
    for (const QString &name : std::as_const(names))
        AddInOutGroupName(distinct, name);
    return distinct;
}

void AddInOutGroupName(QStringList &names, const QString &name)
{
    // Duplicates are found without regard to case, and the list is re-sorted after every addition
    // so it stays in order.
    if (name.isEmpty() || names.contains(name, Qt::CaseInsensitive))
        return;
    names << name;
    names.sort(Qt::CaseInsensitive);
}
