/*
 * Builds what a sales voucher takes over from a quote in two reads. The first read gets the
 * header: the customer, the salesman in charge of it through busipart, and the VAT treatment. A
 * failure of this read falls back to an empty header. The second read gets the quote's item lines,
 * and its failure propagates to the caller. Between the two, the header is normalized, so an
 * unknown treatment or a missing customer cannot carry stale ids into the voucher.
 */
#include "vouchers/services/SaleFromQuote.h"

#include "data/Dbacc.h"

#include <QSqlQuery>

TQuoteForSale ReadQuoteForSale(const QString &quoteNo)
{
    TQuoteForSale quote;
    try {
        TSQLStatement st;
        for (const char *line :
             {"select", "  qt.customerid, qt.taxtype,",
              "  bp.shortname, bp.inchargeid, emp.fullname, bp.pkid", "from (((", "  quote qt)", "left join",
              "  busipart bp on bp.pkid=qt.customerid)", "left join",
              "  employee emp on emp.pkid=bp.inchargeid)", "where qt.quoteno=:quoteno:"})
            st.AddLine(QString::fromUtf8(line));
        st.SetString(QStringLiteral(":quoteno:"), quoteNo);
        const auto q = OpenDataSet(st.GetText());
        // Without a row the defaults stay: customer 0, treatment 1.
        if (NextRow(*q)) {
            quote.CustomerId = q->value(0).toInt();
            quote.TaxType = q->value(1).toInt();
            quote.CustomerName = q->value(2).toString();
            quote.SalesmanId = q->value(3).toInt();
            quote.SalesmanName = q->value(4).toString();
            // A partner deleted since leaves nothing to show.
            if (q->value(5).isNull())
                quote.CustomerId = 0;
        }
    } catch (const EDatabaseError &) {
        // As for a quote that is not there: the user fills the header in.
        quote = TQuoteForSale();
    }
    // This also applies after a caught failure or a missing row; a stored taxtype of 0 or 7, for
    // example, becomes 1, the first entry of TaxTypeNames.
    if (quote.TaxType < 1 || quote.TaxType > 5)
        quote.TaxType = 1;
    // A salesman is kept only together with a customer, so a partner deleted since (its id reset
    // above) drops its salesman too.
    if (quote.CustomerId <= 0)
        quote.SalesmanId = 0;

    TSQLStatement st;
    st.AddLine(QStringLiteral("select * from quoteitem where quoteno=:quoteno: order by itemno"));
    st.SetString(QStringLiteral(":quoteno:"), quoteNo);
    const auto q = OpenDataSet(st.GetText());
    // SeqNo and ItemNo are both the 1-based read position in itemno order, so gaps in the quote's
    // numbering close up (itemnos 2, 5 become 1, 2).
    int n = 0;
    while (NextRow(*q)) {
        ++n;
        TSaleLine line;
        line.SeqNo = n;
        line.ItemNo = n;
        line.ItemId = q->value(QStringLiteral("itemid")).toInt();
        line.ItemName = q->value(QStringLiteral("itemname")).toString();
        line.SubItemName = q->value(QStringLiteral("subitemname")).toString();
        line.StockUnit = q->value(QStringLiteral("stockunit")).toString();
        line.Quantity = Currency::fromVariant(q->value(QStringLiteral("quantity")));
        line.UnitPrice = Currency::fromVariant(q->value(QStringLiteral("unitprice")));
        line.SupplyPrice = Currency::fromVariant(q->value(QStringLiteral("supplyprice")));
        line.Tax = Currency::fromVariant(q->value(QStringLiteral("tax")));
        // With StockFactor -1, QuantityOut = -StockFactor x Quantity is the quantity itself.
        line.QuantityOut = line.Quantity;
        line.SaleType = QStringLiteral("매출");
        line.PriceType = QStringLiteral("최종단가");
        line.StockFactor = -1;
        line.PriceFactor = 1;
        // New, so the save inserts every taken-over line.
        line.State = lsNew;
        quote.Lines.Lines.push_back(line);
    }
    // The first line is current when there is any.
    quote.Lines.Current = quote.Lines.Lines.empty() ? -1 : 0;
    return quote;
}
