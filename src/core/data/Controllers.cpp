/*
 * Writes vouchers through SQL text built by TSQLStatement: inventory lines, the transaction
 * header, sale or purchase amounts, and the prctable rows that keep the latest price for each
 * item, partner and price type. Each writer adds its SQL lines, binds named tokens such as
 * :itemid:, and runs the text through ExecInsert or ExecQuery. Upsert and RemoveLine keep prctable
 * current. They drop the price row of a voucher line, and when no row is left they find the line
 * with the greatest skey through LatestLineKey or LatestVoucherLineKey, then record it with
 * InsertLineOfKey.
 */
#include "data/Controllers.h"

#include "data/Dbacc.h"
#include "data/RawStatement.h"

#include <optional>

#include <sqlite3.h>

namespace {

// Insert and Update both use this to bind every inventorytrack column. inouttype is derived from
// the two quantities; it is not taken from the line.
void SetLine(TSQLStatement &st, const TInventoryLine &line)
{
    st.SetString(QStringLiteral(":transactdate:"), line.TransactDate);
    st.SetInt64(QStringLiteral(":transactid:"), line.TransactId);
    st.SetInt64(QStringLiteral(":itemno:"), line.ItemNo);
    st.SetInt64(QStringLiteral(":itemid:"), line.ItemId);
    st.SetString(QStringLiteral(":invtype:"), line.InvType);
    st.SetString(QStringLiteral(":invtype2:"), line.InvType2);
    st.SetString(QStringLiteral(":pricetype:"), line.PriceType);
    st.SetFloat(QStringLiteral(":quantityin:"), line.QuantityIn);
    st.SetFloat(QStringLiteral(":quantityout:"), line.QuantityOut);
    st.SetFloat(QStringLiteral(":unitprice:"), line.UnitPrice);
    st.SetFloat(QStringLiteral(":supplyprice:"), line.SupplyPrice);
    st.SetFloat(QStringLiteral(":tax:"), line.Tax);
    st.SetFloat(QStringLiteral(":stockvalue:"), line.StockValue);
    st.SetString(QStringLiteral(":skey:"), line.SKey);
    st.SetInt64(QStringLiteral(":inouttype:"), InOutTypeOf(line.QuantityIn, line.QuantityOut));
    st.SetInt64(QStringLiteral(":stockvaluestate:"), line.StockValueState);
}

// Binds the transactlog columns that Insert and Update share; each caller adds :pkid: where it
// needs one.
void SetHeader(TSQLStatement &st, const QString &entered, int transactType, Currency amount, int busiPartId,
               int inChargeId, const QString &remark)
{
    st.SetString(QStringLiteral(":entered:"), entered);
    st.SetInt64(QStringLiteral(":transacttype:"), transactType);
    st.SetFloat(QStringLiteral(":amount:"), amount);
    st.SetInt64(QStringLiteral(":busipartid:"), busiPartId);
    st.SetInt64(QStringLiteral(":inchargeid:"), inChargeId);
    st.SetString(QStringLiteral(":remark:"), remark);
}

// Binds the columns that sale and purchase share. Only the extra-cost column differs (:salecost:
// or :purchasecost:), so the caller names its token.
void SetAmounts(TSQLStatement &st, int transactId, const TVoucherAmounts &a, const QString &extraCostToken)
{
    st.SetInt64(QStringLiteral(":transactid:"), transactId);
    st.SetInt64(QStringLiteral(":taxtype:"), a.TaxType);
    st.SetFloat(QStringLiteral(":taxrate:"), a.TaxRate);
    st.SetFloat(QStringLiteral(":itemprice:"), a.ItemPrice);
    st.SetFloat(QStringLiteral(":tax:"), a.Tax);
    st.SetFloat(extraCostToken, a.ExtraCost);
    st.SetFloat(QStringLiteral(":discount:"), a.Discount);
    st.SetFloat(QStringLiteral(":cardfee:"), a.CardFee);
    st.SetFloat(QStringLiteral(":totalprice:"), a.TotalPrice);
}

void AddLines(TSQLStatement &st, std::initializer_list<const char *> lines)
{
    for (const char *line : lines)
        st.AddLine(QString::fromUtf8(line));
}

// A text as SQLite keeps it; none for a null.
std::optional<QByteArray> TextOf(const TRawStatement &row, int column)
{
    // A null column gives no key at all instead of an empty one, so LatestLineKey can tell a
    // voucher without a matching line from a real key.
    if (row.Type(column) == TRawStatement::NullType)
        return std::nullopt;
    int bytes = 0;
    // The byte count comes back through bytes, so the key keeps its full length as SQLite stores
    // it.
    const char *text = row.Utf8(column, bytes);
    return QByteArray(text, bytes);
}

// Binds the item, the partner, the price type and the voucher of a statement about the latest line.
QString LatestLineStatement(std::initializer_list<const char *> lines, int itemId, int busiPartId,
                            const QString &priceType, int transactId = 0)
{
    // The values are bound into the SQL text itself, which TRawStatement then runs.
    TSQLStatement st;
    AddLines(st, lines);
    st.SetInt64(QStringLiteral(":itemid:"), itemId);
    st.SetInt64(QStringLiteral(":busipartid:"), busiPartId);
    st.SetString(QStringLiteral(":pricetype:"), priceType);
    st.SetInt64(QStringLiteral(":transactid:"), transactId);
    return st.GetText();
}

} // namespace

// Reads two ordered walks side by side and stops as soon as either one can answer. The item's
// lines run in descending skey order, and the first that belongs to the partner and price type
// gives the key. The partner's vouchers give each voucher's greatest key, and the largest of those
// wins once the walk runs out. The walk that answered is returned with the key, so a caller can
// pass it back to use only that walk.
TLatestLineKey LatestLineKey(int itemId, int busiPartId, const QString &priceType, TLatestLineWalk walk)
{
    // Whether a line is the partner's and of the price type is asked of SQL, so that it compares them as
    // their columns do.
    TRawStatement itemLines(
        LatestLineStatement({"select inv.skey, trs.busipartid=:busipartid: and inv.pricetype=:pricetype:",
                             "from inventorytrack inv inner join transactlog trs on trs.pkid=inv.transactid",
                             "where inv.itemid=:itemid:", "order by inv.skey desc"},
                            itemId, busiPartId, priceType));
    // The item's id kept from the choice of index: the voucher's own lines are the few to read.
    TRawStatement partnerVouchers(LatestLineStatement(
        {"select", "  (", "    select max(inv.skey) from inventorytrack inv",
         "    where inv.transactid=trs.pkid and +inv.itemid=:itemid: and inv.pricetype=:pricetype:", "  )",
         "from transactlog trs", "where trs.busipartid=:busipartid:"},
        itemId, busiPartId, priceType));
    // The turn goes to the walk that has read less, a voucher (its lines looked through) counting as four
    // of the item's lines; the partner's walk first, as most partners have few vouchers.
    constexpr qint64 VoucherRows = 4;
    // Counts the rows each walk has read, a voucher adding four; the turn goes to the smaller
    // count.
    qint64 itemRows = 0;
    qint64 partnerRows = 0;
    std::optional<QByteArray> partnersLatest;
    for (;;) {
        // With Both, the partner goes first (0 <= 0, partnerRows becomes 4). The item then reads
        // lines until itemRows reaches 4, and the partner goes next (4 <= 4). Partner or Item
        // alone keeps to that one walk.
        const bool partnersTurn =
            walk == TLatestLineWalk::Partner || (walk == TLatestLineWalk::Both && partnerRows <= itemRows);
        if (partnersTurn) {
            partnerRows += VoucherRows;
            // Every voucher of the partner has been read, so the largest key seen is the answer,
            // or none.
            if (!partnerVouchers.Next())
                return {partnersLatest, TLatestLineWalk::Partner};
            const std::optional<QByteArray> key = TextOf(partnerVouchers, 0);
            // Keys are compared with sqlite3_stricmp, which ignores ASCII case. A voucher with no
            // line of the item and price type yields null and is skipped.
            if (key &&
                (!partnersLatest || sqlite3_stricmp(key->constData(), partnersLatest->constData()) > 0))
                partnersLatest = key;
        } else {
            ++itemRows;
            // The item has no line of this partner and price type, so there is no key.
            if (!itemLines.Next())
                return {std::nullopt, TLatestLineWalk::Item};
            // Lines without a key come last: the first line of the partner has the greatest key, or none.
            if (itemLines.Integer(1) != 0)
                return {TextOf(itemLines, 0), TLatestLineWalk::Item};
        }
    }
}

namespace {

// The same among the lines of one voucher.
std::optional<QByteArray> LatestVoucherLineKey(int itemId, int busiPartId, const QString &priceType,
                                               int transactId)
{
    // The search is limited to one voucher through :transactid:, which only this caller binds.
    TRawStatement latest(LatestLineStatement(
        {"select max(inv.skey) from inventorytrack inv inner join transactlog trs on trs.pkid=inv.transactid",
         "where inv.transactid=:transactid: and +inv.itemid=:itemid: and trs.busipartid=:busipartid: and",
         "  inv.pricetype=:pricetype:"},
        itemId, busiPartId, priceType, transactId));
    // max() over no lines gives a single null row, which TextOf turns into no key.
    return latest.Next() ? TextOf(latest, 0) : std::nullopt;
}

// Records the line of the key as the latest price of an item, a partner and a price type; nothing without
// a key. Of several lines with that key the first the key's index gives is taken.
void InsertLineOfKey(int itemId, int busiPartId, const QString &priceType,
                     const std::optional<QByteArray> &key)
{
    if (!key)
        return;
    TSQLStatement st;
    AddLines(st,
             {"select unitprice, transactid, itemno, skey from inventorytrack", "where", "  skey = :skey:"});
    // The key is stored as UTF-8 bytes, so it is decoded back to text to bind it.
    st.SetString(QStringLiteral(":skey:"), QString::fromUtf8(*key));
    const auto latest = OpenDataSet(st.GetText());
    // If no line holds the key, nothing is recorded.
    if (!NextRow(*latest))
        return;
    // The new price row copies the line's unit price, voucher, line number and key.
    TPrcTableController::Insert(itemId, busiPartId, priceType, Currency::fromVariant(latest->value(0)),
                                latest->value(1).toInt(), latest->value(2).toInt(),
                                latest->value(3).toString());
}

} // namespace

// An incoming quantity decides before an outgoing one: 1 or 2 for positive or negative in, 3 or 4
// for out, 0 when both are zero. For example, in 0 and out -2 gives 4.
int InOutTypeOf(Currency quantityIn, Currency quantityOut)
{
    if (quantityIn > Currency())
        return 1;
    if (quantityIn < Currency())
        return 2;
    if (quantityOut > Currency())
        return 3;
    if (quantityOut < Currency())
        return 4;
    return 0;
}

// Returns the new row's id from ExecInsert, cut to an int.
int TInventoryController::Insert(const TInventoryLine &line)
{
    TSQLStatement st;
    AddLines(st, {"insert into inventorytrack", "(", "  transactdate, transactid, itemno, itemid, invtype,",
                  "  invtype2, pricetype, quantityin, quantityout, unitprice,",
                  "  supplyprice, tax, stockvalue, skey, inouttype, stockvaluestate", ")", "values", "(",
                  "  :transactdate:, :transactid:, :itemno:, :itemid:, :invtype:,",
                  "  :invtype2:, :pricetype:, :quantityin:, :quantityout:, :unitprice:,",
                  "  :supplyprice:, :tax:, :stockvalue:, :skey:, :inouttype:, :stockvaluestate:", ")"});
    SetLine(st, line);
    return int(ExecInsert(st));
}

void TInventoryController::Update(int pkid, const TInventoryLine &line)
{
    TSQLStatement st;
    AddLines(st, {"update inventorytrack", "set", "  transactdate=:transactdate:, transactid=:transactid:,",
                  "  itemno=:itemno:, itemid=:itemid:, invtype=:invtype:,",
                  "  invtype2=:invtype2:, pricetype=:pricetype:, quantityin=:quantityin:,",
                  "  quantityout=:quantityout:, unitprice=:unitprice:,",
                  "  supplyprice=:supplyprice:, tax=:tax:, stockvalue=:stockvalue:,",
                  "  skey=:skey:, inouttype=:inouttype:, stockvaluestate=:stockvaluestate:", "where",
                  "  pkid=:pkid:"});
    SetLine(st, line);
    st.SetInt64(QStringLiteral(":pkid:"), pkid);
    ExecQuery(st);
}

// Setting a stock value also puts stockvaluestate back to 0.
void TInventoryController::UpdateStockValue(int pkid, Currency stockValue)
{
    TSQLStatement st;
    AddLines(st, {"update inventorytrack", "set", "  stockvalue=:stockvalue:, stockvaluestate=0", "where",
                  "  pkid=:pkid:"});
    st.SetFloat(QStringLiteral(":stockvalue:"), stockValue);
    st.SetInt64(QStringLiteral(":pkid:"), pkid);
    ExecQuery(st);
}

void TInventoryController::Delete(int pkid)
{
    TSQLStatement st;
    AddLines(st, {"delete from inventorytrack", "where", "  pkid=:pkid:"});
    st.SetInt64(QStringLiteral(":pkid:"), pkid);
    ExecQuery(st);
}

// SQL cuts the remark to its first 50 characters; the new transaction's id is returned.
int TTransactLogController::Insert(const QString &entered, int transactType, Currency amount, int busiPartId,
                                   int inChargeId, const QString &remark)
{
    TSQLStatement st;
    AddLines(st, {"insert into transactlog", "(", "  entered, transacttype, amount, busipartid,",
                  "  inchargeid, remark", ")", "values", "(",
                  "  :entered:, :transacttype:, :amount:, :busipartid:,",
                  "  :inchargeid:, substr(:remark:,1,50)", ")"});
    SetHeader(st, entered, transactType, amount, busiPartId, inChargeId, remark);
    return int(ExecInsert(st));
}

void TTransactLogController::Update(int pkid, const QString &entered, int transactType, Currency amount,
                                    int busiPartId, int inChargeId, const QString &remark)
{
    TSQLStatement st;
    AddLines(st, {"update transactlog", "set", "  entered = :entered:, transacttype = :transacttype:,",
                  "  amount = :amount:, busipartid = :busipartid:,",
                  "  inchargeid = :inchargeid:, remark = substr(:remark:,1,50)", "where", "  pkid = :pkid:"});
    SetHeader(st, entered, transactType, amount, busiPartId, inChargeId, remark);
    st.SetInt64(QStringLiteral(":pkid:"), pkid);
    ExecQuery(st);
}

// The remark is cut to 100 characters. The tax bill and invoice numbers are written only here:
// Update leaves them as they are, and SetInvoiceNo changes the invoice number alone.
void TSaleController::Insert(int transactId, const TVoucherAmounts &amounts, int taxBillNo, int invoiceNo,
                             const QString &remark)
{
    TSQLStatement st;
    AddLines(st, {"insert into sale", "(", "  transactid, taxtype, taxrate, itemprice, tax,",
                  "  salecost, discount, cardfee, totalprice,", "  taxbillno, invoiceno, remark", ")",
                  "values", "(", "  :transactid:, :taxtype:, :taxrate:, :itemprice:, :tax:,",
                  "  :salecost:, :discount:, :cardfee:, :totalprice:,",
                  "  :taxbillno:, :invoiceno:, substr(:remark:,1,100)", ")"});
    SetAmounts(st, transactId, amounts, QStringLiteral(":salecost:"));
    st.SetInt64(QStringLiteral(":taxbillno:"), taxBillNo);
    st.SetInt64(QStringLiteral(":invoiceno:"), invoiceNo);
    st.SetString(QStringLiteral(":remark:"), remark);
    ExecInsert(st);
}

void TSaleController::Update(int transactId, const TVoucherAmounts &amounts, const QString &remark)
{
    TSQLStatement st;
    AddLines(st, {"update sale", "set", "  taxtype = :taxtype:, taxrate = :taxrate:,",
                  "  itemprice = :itemprice:, tax = :tax:, salecost = :salecost:,",
                  "  discount = :discount:, cardfee = :cardfee:,",
                  "  totalprice = :totalprice:, remark = substr(:remark:,1,100)", "where",
                  "  transactid = :transactid:"});
    SetAmounts(st, transactId, amounts, QStringLiteral(":salecost:"));
    st.SetString(QStringLiteral(":remark:"), remark);
    ExecQuery(st);
}

void TSaleController::SetInvoiceNo(int transactId, int invoiceNo)
{
    TSQLStatement st;
    AddLines(st, {"update sale", "set", "  invoiceno = :invoiceno:", "where", "  transactid = :transactid:"});
    st.SetInt64(QStringLiteral(":invoiceno:"), invoiceNo);
    st.SetInt64(QStringLiteral(":transactid:"), transactId);
    ExecQuery(st);
}

// A purchase has no remark or bill numbers, so only the shared amounts are written.
void TPurchaseController::Insert(int transactId, const TVoucherAmounts &amounts)
{
    TSQLStatement st;
    AddLines(st, {"insert into purchase", "(", "  transactid, taxtype, taxrate, itemprice, tax,",
                  "  purchasecost, discount, cardfee, totalprice", ")", "values", "(",
                  "  :transactid:, :taxtype:, :taxrate:, :itemprice:, :tax:,",
                  "  :purchasecost:, :discount:, :cardfee:, :totalprice:", ")"});
    SetAmounts(st, transactId, amounts, QStringLiteral(":purchasecost:"));
    ExecInsert(st);
}

void TPurchaseController::Update(int transactId, const TVoucherAmounts &amounts)
{
    TSQLStatement st;
    AddLines(st, {"update Purchase", "set", "  taxtype = :taxtype:, taxrate = :taxrate:,",
                  "  itemprice = :itemprice:, tax = :tax:, purchasecost = :purchasecost:,",
                  "  discount = :discount:, cardfee = :cardfee:,", "  totalprice = :totalprice:", "where",
                  "  transactid = :transactid:"});
    SetAmounts(st, transactId, amounts, QStringLiteral(":purchasecost:"));
    ExecQuery(st);
}

void TPrcTableController::Insert(int itemId, int busiPartId, const QString &priceType, Currency price,
                                 int transactId, int itemNo, const QString &skey)
{
    TSQLStatement st;
    AddLines(st, {"insert into prctable", "(",
                  "  itemid, busipartid, pricetype, price, transactid, itemno, skey", ")", "values", "(",
                  "  :itemid:, :busipartid:, :pricetype:, :price:, :transactid:, :itemno:, :skey:", ")"});
    st.SetInt64(QStringLiteral(":itemid:"), itemId);
    st.SetInt64(QStringLiteral(":busipartid:"), busiPartId);
    st.SetString(QStringLiteral(":pricetype:"), priceType);
    st.SetFloat(QStringLiteral(":price:"), price);
    st.SetInt64(QStringLiteral(":transactid:"), transactId);
    st.SetInt64(QStringLiteral(":itemno:"), itemNo);
    st.SetString(QStringLiteral(":skey:"), skey);
    ExecInsert(st);
}

// Finds the price row recorded for one voucher line, deletes it, and then records the partner's
// latest remaining line for that item and price type in its place.
void TPrcTableController::RemoveLine(int transactId, int itemNo)
{
    TSQLStatement find;
    AddLines(find, {"select itemid, busipartid, pricetype from prctable",
                    "where transactid=:transactid: and itemno=:itemno:"});
    find.SetInt64(QStringLiteral(":transactid:"), transactId);
    find.SetInt64(QStringLiteral(":itemno:"), itemNo);
    int itemId = 0;
    int busiPartId = 0;
    QString priceType;
    {
        // The data set lives only in this block, so it is released before the delete below runs.
        const auto row = OpenDataSet(find.GetText());
        // If the line left no price row, there is nothing to remove or replace.
        if (!NextRow(*row))
            return;
        itemId = row->value(0).toInt();
        busiPartId = row->value(1).toInt();
        priceType = row->value(2).toString();
    }
    TSQLStatement remove;
    AddLines(remove, {"delete from prctable", "where transactid=:transactid: and itemno=:itemno:"});
    remove.SetInt64(QStringLiteral(":transactid:"), transactId);
    remove.SetInt64(QStringLiteral(":itemno:"), itemNo);
    ExecQuery(remove.GetText());
    // A replacement is sought only for a positive item and partner and a non-empty price type.
    if (itemId > 0 && busiPartId > 0 && !priceType.isEmpty())
        InsertLineOfKey(itemId, busiPartId, priceType, LatestLineKey(itemId, busiPartId, priceType).Key);
}

void TPrcTableController::Upsert(int itemId, int busiPartId, const QString &priceType, Currency price,
                                 int transactId, int itemNo, const QString &skey)
{
    // Binds the four tokens that the count, delete and update share and returns the statement's
    // text. It is called again after each extra binding.
    const auto ofThePrice = [&](TSQLStatement &st) {
        st.SetInt64(QStringLiteral(":itemid:"), itemId);
        st.SetInt64(QStringLiteral(":busipartid:"), busiPartId);
        st.SetString(QStringLiteral(":pricetype:"), priceType);
        st.SetInt64(QStringLiteral(":transactid:"), transactId);
        return st.GetText();
    };
    TSQLStatement count;
    AddLines(count, {"select count(*) from prctable", "where",
                     "  itemid=:itemid: and busipartid=:busipartid: and pricetype=:pricetype:"});
    // Every voucher line the program writes leaves its price here, so a partner without one of the item
    // and price type has no line of them but in this voucher: the latest is among its few lines, whatever
    // the histories of the item and the partner. (A line written past the program, without a price, counts
    // once the price it would have replaced goes: RemoveLine looks at every line.)
    const bool firstOfThePartner = QueryIntegerDef(ofThePrice(count), 0) == 0;
    // Removing this line's own row first may put back a price from another voucher; the steps
    // below then compare against that.
    RemoveLine(transactId, itemNo);
    // A row of this voucher for the same price may name a line since renumbered or changed: its lines are
    // being written now, so the newest of them is taken afresh below.
    TSQLStatement stale;
    AddLines(stale, {"delete from prctable", "where",
                     "  itemid=:itemid: and busipartid=:busipartid: and pricetype=:pricetype: and",
                     "  transactid=:transactid:"});
    // After this delete, any row still left comes from another voucher.
    ExecQuery(ofThePrice(stale));
    // The remaining row takes this line only if its key is smaller. With a stored skey "B", a new
    // "C" replaces it and a new "A" leaves it.
    if (QueryIntegerDef(ofThePrice(count), 0) != 0) {
        TSQLStatement update;
        AddLines(update, {"update prctable", "set",
                          "  price=:price:, transactid=:transactid:, itemno=:itemno:, skey=:skey:", "where",
                          "  itemid=:itemid: and busipartid=:busipartid: and ",
                          "  pricetype=:pricetype: and skey<:skey:"});
        update.SetFloat(QStringLiteral(":price:"), price);
        update.SetInt64(QStringLiteral(":itemno:"), itemNo);
        update.SetString(QStringLiteral(":skey:"), skey);
        ExecQuery(ofThePrice(update));
        return;
    }
    // With no row left, a new one is recorded only for a positive item and partner and a non-empty
    // price type.
    if (itemId <= 0 || busiPartId <= 0 || priceType.isEmpty())
        return;
    // If the partner had no row before, only this voucher's lines can hold the latest one, so the
    // cheaper search is used.
    InsertLineOfKey(itemId, busiPartId, priceType,
                    firstOfThePartner ? LatestVoucherLineKey(itemId, busiPartId, priceType, transactId)
                                      : LatestLineKey(itemId, busiPartId, priceType).Key);
}
