#include "data/Controllers.h"

#include "data/Dbacc.h"
#include "data/RawStatement.h"

#include <QDate>
#include <QElapsedTimer>

#include <optional>

#include <sqlite3.h>

namespace {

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
    if (row.Type(column) == TRawStatement::NullType)
        return std::nullopt;
    int bytes = 0;
    const char *text = row.Utf8(column, bytes);
    return QByteArray(text, bytes);
}

// Binds the item, the partner, the price type and the voucher of a statement about the latest line.
QString LatestLineStatement(std::initializer_list<const char *> lines, int itemId, int busiPartId,
                            const QString &priceType, int transactId = 0)
{
    TSQLStatement st;
    AddLines(st, lines);
    st.SetInt64(QStringLiteral(":itemid:"), itemId);
    st.SetInt64(QStringLiteral(":busipartid:"), busiPartId);
    st.SetString(QStringLiteral(":pricetype:"), priceType);
    st.SetInt64(QStringLiteral(":transactid:"), transactId);
    return st.GetText();
}

// The first key of a statement about keys; none when there is no row or it is null.
std::optional<QByteArray> KeyOf(const QString &sql)
{
    TRawStatement row(sql);
    return row.Next() ? TextOf(row, 0) : std::nullopt;
}

// The item's lines newest first, a month of their keys (which begin with the date) at a time: each step
// one statement that stops at the month's latest line of the partner and price type, and one probe for
// the month of the next line, so that months without lines cost nothing.
class TItemMonths
{
public:
    TItemMonths(int itemId, int busiPartId, const QString &priceType)
        : m_itemId(itemId)
        , m_busiPartId(busiPartId)
        , m_priceType(priceType)
    {
        const std::optional<QByteArray> newest =
            KeyOf(Statement("select max(skey) from inventorytrack where itemid=:itemid:"));
        m_done = !newest;
        if (newest)
            m_from = MonthOf(*newest);
    }

    bool Done() const { return m_done; }
    const std::optional<QByteArray> &Latest() const { return m_latest; }

    void Step()
    {
        const QString upTo = m_to ? QStringLiteral(" and inv.skey<%1")
                                        .arg(TSQLStatement::QuotedString(QString::fromUtf8(*m_to)))
                                  : QString();
        m_latest = KeyOf(Statement(
            "select max(inv.skey) from inventorytrack inv inner join transactlog trs on "
            "trs.pkid=inv.transactid"
            " where inv.itemid=:itemid: and trs.busipartid=:busipartid: and inv.pricetype=:pricetype:"
            " and inv.skey>=:from:",
            upTo));
        if (m_latest) {
            m_done = true;
            return;
        }
        const std::optional<QByteArray> next =
            KeyOf(Statement("select max(skey) from inventorytrack where itemid=:itemid: and skey<:from:"));
        m_done = !next;
        if (next) {
            m_to = m_from;
            m_from = MonthOf(*next);
        }
    }

private:
    // The month a key begins with; empty (every key from there down) when it begins with no date.
    static QByteArray MonthOf(const QByteArray &key)
    {
        const QByteArray month = key.left(7);
        return QDate::fromString(QString::fromLatin1(month) + QStringLiteral("-01"), Qt::ISODate).isValid()
                   ? month
                   : QByteArray("");
    }

    QString Statement(const char *sql, const QString &more = QString()) const
    {
        TSQLStatement st;
        st.AddLine(QString::fromUtf8(sql) + more);
        st.SetInt64(QStringLiteral(":itemid:"), m_itemId);
        st.SetInt64(QStringLiteral(":busipartid:"), m_busiPartId);
        st.SetString(QStringLiteral(":pricetype:"), m_priceType);
        st.SetString(QStringLiteral(":from:"), QString::fromUtf8(m_from));
        return st.GetText();
    }

    int m_itemId;
    int m_busiPartId;
    QString m_priceType;
    bool m_done = false;
    QByteArray m_from;              // the month's first key, or a lower one
    std::optional<QByteArray> m_to; // the later months' first key; none at first
    std::optional<QByteArray> m_latest;
};

// The greatest ordering key (letters compared without regard to case, as the column orders them) of the
// voucher lines (opening and adjustment lines have no transactlog row) of an item, a partner and a price
// type; none when they have no key. Two walks take turns by the time they have taken, and the first to end
// answers, so that the search takes a few times the shorter at most: the partner's vouchers, each with its
// latest line of the item and price type, which ends after the partner's last voucher, and the item's
// lines newest first, a month at a time, which ends at the first line of the partner and price type (at
// once when that is among the item's newest).
std::optional<QByteArray> LatestLineKey(int itemId, int busiPartId, const QString &priceType)
{
    TItemMonths itemMonths(itemId, busiPartId, priceType);
    // The item's id kept from the choice of index: the voucher's own lines are the few to read.
    TRawStatement partnerVouchers(LatestLineStatement(
        {"select", "  (", "    select max(inv.skey) from inventorytrack inv",
         "    where inv.transactid=trs.pkid and +inv.itemid=:itemid: and inv.pricetype=:pricetype:", "  )",
         "from transactlog trs", "where trs.busipartid=:busipartid:"},
        itemId, busiPartId, priceType));
    // Each walk's time so far, in nanoseconds.
    QElapsedTimer clock;
    clock.start();
    qint64 itemTime = 0;
    qint64 partnerTime = 0;
    // The partner's first vouchers go first: most partners have few, and those answer at once. Then a walk
    // keeps its turn for a while, so that the pages it reads stay at hand, and the item's months get four
    // fifths of the time: the latest line is mostly among the item's newest, and a voucher costs more than
    // a line.
    constexpr int FirstVouchers = 16;
    constexpr qint64 Turn = 200000;
    int vouchers = 0;
    bool items = false;
    std::optional<QByteArray> latest;
    for (;;) {
        if (itemMonths.Done())
            return itemMonths.Latest();
        if (vouchers >= FirstVouchers &&
            (items ? itemTime > 4 * partnerTime + Turn : 4 * partnerTime > itemTime + Turn))
            items = !items;
        const qint64 start = clock.nsecsElapsed();
        if (items) {
            itemMonths.Step();
            itemTime += clock.nsecsElapsed() - start;
        } else {
            ++vouchers;
            const bool more = partnerVouchers.Next();
            partnerTime += clock.nsecsElapsed() - start;
            if (!more)
                return latest;
            const std::optional<QByteArray> key = TextOf(partnerVouchers, 0);
            if (key && (!latest || sqlite3_stricmp(key->constData(), latest->constData()) > 0))
                latest = key;
        }
    }
}

// The same among the lines of one voucher.
std::optional<QByteArray> LatestVoucherLineKey(int itemId, int busiPartId, const QString &priceType,
                                               int transactId)
{
    TRawStatement latest(LatestLineStatement(
        {"select max(inv.skey) from inventorytrack inv inner join transactlog trs on trs.pkid=inv.transactid",
         "where inv.transactid=:transactid: and +inv.itemid=:itemid: and trs.busipartid=:busipartid: and",
         "  inv.pricetype=:pricetype:"},
        itemId, busiPartId, priceType, transactId));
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
    st.SetString(QStringLiteral(":skey:"), QString::fromUtf8(*key));
    const auto latest = OpenDataSet(st.GetText());
    if (!NextRow(*latest))
        return;
    TPrcTableController::Insert(itemId, busiPartId, priceType, Currency::fromVariant(latest->value(0)),
                                latest->value(1).toInt(), latest->value(2).toInt(),
                                latest->value(3).toString());
}

} // namespace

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
    return int(ExecInsert(st.GetText()));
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
    ExecQuery(st.GetText());
}

void TInventoryController::UpdateStockValue(int pkid, Currency stockValue)
{
    TSQLStatement st;
    AddLines(st, {"update inventorytrack", "set", "  stockvalue=:stockvalue:, stockvaluestate=0", "where",
                  "  pkid=:pkid:"});
    st.SetFloat(QStringLiteral(":stockvalue:"), stockValue);
    st.SetInt64(QStringLiteral(":pkid:"), pkid);
    ExecQuery(st.GetText());
}

void TInventoryController::Delete(int pkid)
{
    TSQLStatement st;
    AddLines(st, {"delete from inventorytrack", "where", "  pkid=:pkid:"});
    st.SetInt64(QStringLiteral(":pkid:"), pkid);
    ExecQuery(st.GetText());
}

int TTransactLogController::Insert(const QString &entered, int transactType, Currency amount, int busiPartId,
                                   int inChargeId, const QString &remark)
{
    TSQLStatement st;
    AddLines(st, {"insert into transactlog", "(", "  entered, transacttype, amount, busipartid,",
                  "  inchargeid, remark", ")", "values", "(",
                  "  :entered:, :transacttype:, :amount:, :busipartid:,",
                  "  :inchargeid:, substr(:remark:,1,50)", ")"});
    SetHeader(st, entered, transactType, amount, busiPartId, inChargeId, remark);
    return int(ExecInsert(st.GetText()));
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
    ExecQuery(st.GetText());
}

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
    ExecInsert(st.GetText());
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
    ExecQuery(st.GetText());
}

void TSaleController::SetInvoiceNo(int transactId, int invoiceNo)
{
    TSQLStatement st;
    AddLines(st, {"update sale", "set", "  invoiceno = :invoiceno:", "where", "  transactid = :transactid:"});
    st.SetInt64(QStringLiteral(":invoiceno:"), invoiceNo);
    st.SetInt64(QStringLiteral(":transactid:"), transactId);
    ExecQuery(st.GetText());
}

void TPurchaseController::Insert(int transactId, const TVoucherAmounts &amounts)
{
    TSQLStatement st;
    AddLines(st, {"insert into purchase", "(", "  transactid, taxtype, taxrate, itemprice, tax,",
                  "  purchasecost, discount, cardfee, totalprice", ")", "values", "(",
                  "  :transactid:, :taxtype:, :taxrate:, :itemprice:, :tax:,",
                  "  :purchasecost:, :discount:, :cardfee:, :totalprice:", ")"});
    SetAmounts(st, transactId, amounts, QStringLiteral(":purchasecost:"));
    ExecInsert(st.GetText());
}

void TPurchaseController::Update(int transactId, const TVoucherAmounts &amounts)
{
    TSQLStatement st;
    AddLines(st, {"update Purchase", "set", "  taxtype = :taxtype:, taxrate = :taxrate:,",
                  "  itemprice = :itemprice:, tax = :tax:, purchasecost = :purchasecost:,",
                  "  discount = :discount:, cardfee = :cardfee:,", "  totalprice = :totalprice:", "where",
                  "  transactid = :transactid:"});
    SetAmounts(st, transactId, amounts, QStringLiteral(":purchasecost:"));
    ExecQuery(st.GetText());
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
    ExecInsert(st.GetText());
}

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
        const auto row = OpenDataSet(find.GetText());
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
    if (itemId > 0 && busiPartId > 0 && !priceType.isEmpty())
        InsertLineOfKey(itemId, busiPartId, priceType, LatestLineKey(itemId, busiPartId, priceType));
}

void TPrcTableController::Upsert(int itemId, int busiPartId, const QString &priceType, Currency price,
                                 int transactId, int itemNo, const QString &skey)
{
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
    RemoveLine(transactId, itemNo);
    // A row of this voucher for the same price may name a line since renumbered or changed: its lines are
    // being written now, so the newest of them is taken afresh below.
    TSQLStatement stale;
    AddLines(stale, {"delete from prctable", "where",
                     "  itemid=:itemid: and busipartid=:busipartid: and pricetype=:pricetype: and",
                     "  transactid=:transactid:"});
    ExecQuery(ofThePrice(stale));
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
    if (itemId <= 0 || busiPartId <= 0 || priceType.isEmpty())
        return;
    InsertLineOfKey(itemId, busiPartId, priceType,
                    firstOfThePartner ? LatestVoucherLineKey(itemId, busiPartId, priceType, transactId)
                                      : LatestLineKey(itemId, busiPartId, priceType));
}
