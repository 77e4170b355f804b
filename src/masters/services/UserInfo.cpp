/*
 * Reads and writes the single userinfo row through the one list of column and member pairs in
 * Columns, so the select, update and insert statements and the field copies all use the same
 * column order. Loading takes the row with the lowest rowid, and saving updates that same row or
 * inserts one, inside one write transaction. Two helpers turn a postal code into its parenthesised
 * box text and back.
 */
#include "masters/services/UserInfo.h"

#include "data/Dbacc.h"
#include "services/WriteTransaction.h"

#include <QList>
#include <QPair>

namespace {

// The columns and the fields they hold, in one order for reading and writing.
QList<QPair<QString, QString TUserInfo::*>> Columns()
{
    // Pointers to members let one loop copy every field either way; a column added here goes into
    // the select, the update and the insert at once.
    return {{QStringLiteral("legalname"), &TUserInfo::LegalName},
            {QStringLiteral("ownername"), &TUserInfo::OwnerName},
            {QStringLiteral("orn"), &TUserInfo::ORN},
            {QStringLiteral("businesstype"), &TUserInfo::BusinessType},
            {QStringLiteral("businessitem"), &TUserInfo::BusinessItem},
            {QStringLiteral("zipcode"), &TUserInfo::ZipCode},
            {QStringLiteral("address1"), &TUserInfo::Address1},
            {QStringLiteral("address2"), &TUserInfo::Address2},
            {QStringLiteral("phonenumber"), &TUserInfo::PhoneNumber},
            {QStringLiteral("faxnumber"), &TUserInfo::FaxNumber},
            {QStringLiteral("homepageaddress"), &TUserInfo::HomepageAddress},
            {QStringLiteral("emailaddress"), &TUserInfo::EMailAddress}};
}

QStringList ColumnNames()
{
    QStringList names;
    for (const auto &column : Columns())
        names << column.first;
    return names;
}

} // namespace

bool LoadUserInfo(TUserInfo &info)
{
    // Cleared first so that a false return leaves every field empty.
    info = TUserInfo();
    // The table is meant to hold one row; should it hold more, the first one is the company's.
    const auto query = OpenDataSet(QStringLiteral("select %1 from userinfo order by rowid limit 1")
                                       .arg(ColumnNames().join(QStringLiteral(", "))));
    if (!NextRow(*query))
        return false;
    const auto columns = Columns();
    // Value i matches field i because the select list was built from the same Columns order.
    for (int i = 0; i < columns.size(); ++i)
        info.*(columns.at(i).second) = query->value(i).toString();
    return true;
}

void SaveUserInfo(const TUserInfo &info)
{
    const auto columns = Columns();
    RunWriteTransaction([&] {
        // Counted inside the transaction, so the choice between update and insert sees the same
        // table the write does.
        const bool exists = QueryInteger(QStringLiteral("select count(*) from userinfo")) > 0;
        TSQLStatement st;
        if (exists) {
            QStringList assignments;
            for (const auto &column : columns)
                assignments << QStringLiteral("%1 = :%1:").arg(column.first);
            st.AddLine(QStringLiteral("update userinfo set %1").arg(assignments.join(QStringLiteral(", "))));
            // The same row LoadUserInfo reads.
            st.AddLine(QStringLiteral("where rowid = (select min(rowid) from userinfo)"));
        } else {
            QStringList tokens;
            for (const auto &column : columns)
                tokens << QStringLiteral(":%1:").arg(column.first);
            st.AddLine(QStringLiteral("insert into userinfo (%1) values (%2)")
                           .arg(ColumnNames().join(QStringLiteral(", ")), tokens.join(QStringLiteral(", "))));
        }
        // Fills the tokens of either statement, since both are named after the columns.
        for (const auto &column : columns)
            st.SetString(QStringLiteral(":%1:").arg(column.first), info.*(column.second));
        ExecQuery(st.GetText());
    });
}

QString ZipCodeBoxText(const QString &zipCode)
{
    return QLatin1Char('(') + zipCode + QLatin1Char(')');
}

QString ZipCodeOfBox(const QString &boxText)
{
    // "(123)" gives "123"; a text shorter than two characters gives an empty code, and "(   -   )"
    // gives EmptyZipCode.
    return boxText.size() < 2 ? QString() : boxText.mid(1, boxText.size() - 2);
}
