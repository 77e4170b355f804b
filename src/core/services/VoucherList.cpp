/*
 * Builds the SQL of one day's voucher list: each voucher of the date with its trading partner,
 * person in charge and type name, optionally limited to one type, and with every type the user is
 * denied left out. The filter's index is turned into a type code through a fixed table that
 * matches the names list entry by entry.
 */
#include "services/VoucherList.h"

#include "data/Dbacc.h"
#include "services/Common.h"
#include "services/Permission.h"

const QStringList VoucherListTypeNames = {QStringLiteral("모든 거래"),      QStringLiteral("상품판매(매출)"),
                                          QStringLiteral("상품구매(매입)"), QStringLiteral("외상대 수금"),
                                          QStringLiteral("외상대 지급"),    QStringLiteral("기타 입출금"),
                                          QStringLiteral("조립/생산")};

int VoucherListType(int typeIndex)
{
    // Index 2 gives 20; an index outside 0–6 gives 0, the same as "every type".
    static const int types[] = {0, 10, 20, 30, 40, 50, 70};
    return typeIndex >= 0 && typeIndex < 7 ? types[typeIndex] : 0;
}

QString BuildVoucherListStatement(const QDate &date, int typeIndex)
{
    TSQLStatement st;
    st.AddLine(QStringLiteral("select"));
    st.AddLine(QStringLiteral(
        "  t.pkid, t.busipartid, b.shortname as busipartname, t.inchargeid, e.fullname as inchargename,"));
    // Type 50 vouchers are named by the account of their first in/out line rather than by the
    // type's name.
    st.AddLine(QStringLiteral(
        "  t.transacttype, iif(t.transacttype=50,g.name,tt.trstypename) as trstypename, t.amount, t.remark"));
    st.AddLine(QStringLiteral("from"));
    st.AddLine(QStringLiteral("  ((((transactlog t"));
    st.AddLine(QStringLiteral("left join trstype tt on tt.trstype=t.transacttype)"));
    st.AddLine(QStringLiteral("left join busipart b on b.pkid=t.busipartid)"));
    st.AddLine(QStringLiteral("left join employee e on e.pkid=t.inchargeid)"));
    // The first in/out line names the voucher: one row per voucher, however many lines it has.
    st.AddLine(QStringLiteral(
        "left join inout f on f.pkid=(select min(i.pkid) from inout i where i.transactid=t.pkid))"));
    st.AddLine(QStringLiteral("left join inoutaccount g on g.pkid=f.inoutaccountid"));
    st.AddLine(QStringLiteral("where"));
    st.AddLine(QStringLiteral("    t.entered = :trsdate:"));
    st.SetString(QStringLiteral(":trsdate:"), DateToYmd(date));
    // Index 0 adds no type condition.
    if (typeIndex > 0) {
        st.AddLine(QStringLiteral("  and"));
        st.AddLine(QStringLiteral("    t.transacttype = :trstype:"));
        st.SetInteger(QStringLiteral(":trstype:"), VoucherListType(typeIndex));
    }
    // Each denied type adds its own exclusion, even when index 0 lists every type; when the chosen
    // type is itself denied, the two conditions leave no rows.
    for (const int type : {10, 20, 30, 40, 50, 70}) {
        if (!PermissionDenied(type, true))
            continue;
        const QString token = QStringLiteral(":trstypeex%1:").arg(type);
        st.AddLine(QStringLiteral("  and"));
        st.AddLine(QStringLiteral("    t.transacttype <> ") + token);
        st.SetInteger(token, type);
    }
    return st.GetText();
}
