/*
 * Builds the query behind a supplier's last purchase prices and looks up a supplier's short name.
 * The statement groups purchase-side inventory rows by supplier and item and keeps the highest
 * skey of each pair. It joins that row back to read its date, unit price and quantity in, and
 * joins the item for its names.
 */
#include "vouchers/services/LastPurchasePrices.h"

#include "data/Dbacc.h"

// The supplier id is bound to both :supplierid: placeholders. A left join to item keeps items that
// have no item row, with null names. The skey taken as the last purchase is the largest one among
// rows whose invtype is 매입.
QString LastPurchaseOfItemsStatement(int supplierId)
{
    TSQLStatement st;
    // The inner condition on the supplier only narrows what is grouped; the result is the same.
    for (const char *line : {"select",
                             "  a.itemid, c.alias, c.itemname, c.subitemname, c.shortname,",
                             "  b.transactdate, b.unitprice as price, b.quantityin as quantity",
                             "from (",
                             "  (",
                             "    select",
                             "      trs.busipartid, inv.itemid, max(inv.skey) as skey",
                             "    from",
                             "      inventorytrack inv",
                             "    inner join",
                             "      transactlog trs on trs.pkid=inv.transactid",
                             "    where",
                             "      inv.invtype='매입' and trs.busipartid=:supplierid:",
                             "    group by",
                             "      trs.busipartid, inv.itemid",
                             "  ) a",
                             "inner join",
                             "  inventorytrack b on b.skey=a.skey )",
                             "left join",
                             "  item c on c.pkid=a.itemid",
                             "where",
                             "  a.busipartid=:supplierid:"})
        st.AddLine(QString::fromUtf8(line));
    st.SetInt64(QStringLiteral(":supplierid:"), supplierId);
    return st.GetText();
}

QString SupplierShortName(int supplierId)
{
    const auto query =
        OpenDataSet(SqlWithId(QStringLiteral("select shortname from busipart where pkid=:id:"), supplierId));
    // Only the first row is read. No row gives an empty string rather than an error.
    return NextRow(*query) ? query->value(0).toString() : QString();
}
