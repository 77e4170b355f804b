/*
 * Supports the partner editor with the role list, the postal-code panel text, a duplicate
 * short-name check, and the save and delete of partner records through TRecordSet. SaveBusiPart
 * maps TBusiPartFields onto the record's fields. When an existing partner's short name changes, it
 * hands Post a callback that runs PartnerRenameStatement, so the partner's vouchers in transactlog
 * take the new name along with the post.
 */
#include "masters/services/BusiParts.h"

#include "data/Dbacc.h"
#include "masters/services/RecordSet.h"
#include "services/Common.h"

const QStringList &PartnerRoles()
{
    // Built once, on the first call; every caller gets a reference to the same list.
    static const QStringList roles = {QStringLiteral("매출처"), QStringLiteral("매입처"),
                                      QStringLiteral("매입매출처"), QStringLiteral("고객")};
    return roles;
}

QString ZipCodePanelText(const QString &zipCode)
{
    return QLatin1Char('(') + zipCode + QLatin1Char(')');
}

QString ZipCodeFromPanel(const QString &panel)
{
    // Strips the first and last characters, whatever they are. "(123-456)" gives "123-456", the
    // blank mask gives "   -   ", and a text shorter than two characters gives an empty string.
    return panel.size() < 2 ? QString() : panel.mid(1, panel.size() - 2);
}

QString PlainNumberText(double value)
{
    return TSQLStatement::FloatText(value);
}

bool PartnerNameTaken(const QString &shortName, qint64 exceptKey)
{
    TSQLStatement st;
    st.AddLine(QStringLiteral("select pkid from busipart where pkid <> :pkid: and shortname = :shortname:"));
    st.SetInt64(QStringLiteral(":pkid:"), exceptKey);
    st.SetString(QStringLiteral(":shortname:"), shortName);
    const auto query = OpenDataSet(st.GetText());
    // Any returned row is enough; its pkid is never read.
    return NextRow(*query);
}

QString PartnerRenameStatement(qint64 partnerId, const QString &shortName)
{
    // Compared exactly, so that a change of letter case reaches the vouchers too; a voucher without a
    // copy of the name takes it as well.
    TSQLStatement st;
    st.AddLine(QStringLiteral("update transactlog set busipartname = :name: where busipartid = :id:"));
    st.AddLine(QStringLiteral("and (busipartname is null or busipartname <> :name: collate binary)"));
    st.SetString(QStringLiteral(":name:"), shortName);
    st.SetInt64(QStringLiteral(":id:"), partnerId);
    return st.GetText();
}

qint64 SaveBusiPart(TRecordSet &records, bool append, const TBusiPartFields &fields)
{
    // CreditLimit goes in as a double, converted from Currency here, and Inchargeid as the plain
    // int.
    const TFieldValues values = {{QStringLiteral("Alias"), fields.Alias},
                                 {QStringLiteral("ShortName"), fields.ShortName},
                                 {QStringLiteral("LegalName"), fields.LegalName},
                                 {QStringLiteral("PartnerRoll"), fields.PartnerRoll},
                                 {QStringLiteral("OwnerName"), fields.OwnerName},
                                 {QStringLiteral("ORN"), fields.ORN},
                                 {QStringLiteral("BusinessType"), fields.BusinessType},
                                 {QStringLiteral("BusinessItem"), fields.BusinessItem},
                                 {QStringLiteral("ZipCode"), fields.ZipCode},
                                 {QStringLiteral("Address1"), fields.Address1},
                                 {QStringLiteral("Address2"), fields.Address2},
                                 {QStringLiteral("PhoneNumber"), fields.PhoneNumber},
                                 {QStringLiteral("CellPhone"), fields.CellPhone},
                                 {QStringLiteral("FaxNumber"), fields.FaxNumber},
                                 {QStringLiteral("HomepageAddress"), fields.HomepageAddress},
                                 {QStringLiteral("EMailAddress"), fields.EMailAddress},
                                 {QStringLiteral("CreditLimit"), fields.CreditLimit.toDouble()},
                                 {QStringLiteral("Inchargeid"), fields.InchargeId}};
    if (append)
        return records.Append(values);
    // Both the key and the old short name are read before Post, while this row is still the
    // current one; Post can leave another row current.
    const qint64 key = records.Key();
    // QString comparison is case-sensitive, so changing only the letter case counts as a rename.
    const bool renamed = records.Text(QStringLiteral("ShortName")) != fields.ShortName;
    // The callback receives the partner's id from Post. It issues the rename only when the name
    // differed, so an unchanged name touches no voucher.
    records.Post(values, [renamed, &fields](qint64 partnerId) {
        if (renamed)
            ExecQuery(PartnerRenameStatement(partnerId, fields.ShortName));
    });
    return key;
}

QString PartnerDeleteMessage(const QString &alias, const QString &shortName)
{
    // trimmed only removes the trailing space left by an empty short name: alias "A1" alone gives
    // "(A1)". An empty alias still shows "() name".
    return QStringLiteral("거래처 %1 을(를) 삭제합니다.\n거래가 있는 거래처를 삭제하면, 이전 거래에 영향을 "
                          "미칠 수 있습니다.\n\n정말 삭제하시겠습니까?")
        .arg(QStringLiteral("(%1) %2").arg(alias, shortName).trimmed());
}

void DeleteBusiPartRecord(TRecordSet &records)
{
    // Called without a callback, so unlike an account's deletion, nothing else is removed with the
    // partner.
    records.Delete();
}
