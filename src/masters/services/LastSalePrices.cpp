/*
 * Builds the statement listing, per item, the last sale line charged to a customer, and reads a
 * partner's short name. The inner select groups the customer's 매출 movements by partner and item
 * and keeps each group's largest skey. Joining inventorytrack on that skey brings back that one
 * line's date, unit price and quantity. The left join to item keeps lines whose item is gone, with
 * empty texts.
 */
#include "masters/services/LastSalePrices.h"

#include "data/Dbacc.h"

QString LastSaleOfItemsStatement(int customerId)
{
    TSQLStatement st;
    // The lines are UTF-8 literals, so each goes through QString::fromUtf8 to keep the Korean
    // movement type intact in the statement text.
    for (const char *line : {"select",
                             "  a.itemid, c.alias, c.itemname, c.subitemname, c.shortname,",
                             "  b.transactdate, b.unitprice as price, b.quantityout as quantity",
                             "from (",
                             "  (",
                             "    select",
                             "      trs.busipartid, inv.itemid, max(inv.skey) as skey",
                             "    from",
                             "      inventorytrack inv",
                             "    inner join",
                             "      transactlog trs on trs.pkid=inv.transactid",
                             "    where",
                             "      inv.invtype='매출' and trs.busipartid=:customerid:",
                             "    group by",
                             "      trs.busipartid, inv.itemid",
                             "  ) a",
                             "inner join",
                             "  inventorytrack b on b.skey=a.skey )",
                             "left join",
                             "  item c on c.pkid=a.itemid",
                             "where",
                             "  a.busipartid=:customerid:"})
        st.AddLine(QString::fromUtf8(line));
    st.SetInt64(QStringLiteral(":customerid:"), customerId);
    return st.GetText();
}

QString CustomerShortName(int customerId)
{
    const auto query =
        OpenDataSet(SqlWithId(QStringLiteral("select shortname from busipart where pkid=:id:"), customerId));
    // No matching partner gives no row, and so an empty name.
    return NextRow(*query) ? query->value(0).toString() : QString();
}
