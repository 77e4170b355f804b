/*
 * Writes fixture rows straight into the open company's tables and reads them back as '|'-joined
 * strings for comparison. Master rows go through InsertMaster, which quotes each value as a string
 * and returns the new row's id. Vouchers and inventory lines go through TTransactLogController and
 * TInventoryController. Payments and receivepay rows use statements with bound parameters. The
 * readers (Rows, PriceRows, TableRows, MonthTotalRows) give one string per row with cells in
 * column or field order.
 */
#include "Fixtures.h"

#include "data/Controllers.h"
#include "data/Dbacc.h"
#include "services/BLL.h"

#include <QDate>
#include <QRandomGenerator>

namespace Fixture {

namespace {

// Every value is quoted as a string, numbers included; the id ExecInsert gives back is narrowed to
// int.
int InsertMaster(const QString &table, const QStringList &columns, const QStringList &values)
{
    QStringList quoted;
    for (const QString &value : values)
        quoted << TSQLStatement::QuotedString(value);
    return int(ExecInsert(QStringLiteral("insert into %1 (%2) values (%3)")
                              .arg(table, columns.join(QLatin1Char(',')), quoted.join(QLatin1Char(',')))));
}

} // namespace

int AddPartner(const QString &alias, const QString &shortName, const QString &role)
{
    return InsertMaster(QStringLiteral("busipart"),
                        {QStringLiteral("alias"), QStringLiteral("shortname"), QStringLiteral("partnerroll")},
                        {alias, shortName, role});
}

int AddItem(const QString &alias, const QString &itemName)
{
    return InsertMaster(QStringLiteral("item"), {QStringLiteral("alias"), QStringLiteral("itemname")},
                        {alias, itemName});
}

int AddEmployee(const QString &alias, const QString &fullName)
{
    return InsertMaster(QStringLiteral("employee"), {QStringLiteral("alias"), QStringLiteral("fullname")},
                        {alias, fullName});
}

// A recursive CTE makes count rows with aliases 'K1' to 'K<count>'. hex(randomblob(n)) gives 2n
// hex characters, so the address is addressLength rounded up to even: 7 asks for 4 bytes and gives
// 8 characters.
void AddBulkyEmployees(int count, int addressLength)
{
    ExecQuery(
        QStringLiteral("with recursive n (i) as (select 1 union all select i + 1 from n where i < %1) "
                       "insert into employee (alias, fullname, address1) select 'K' || i, '사원 ' || i, "
                       "hex(randomblob(%2)) from n")
            .arg(count)
            .arg((addressLength + 1) / 2));
}

int AddBankbook(const QString &alias, const QString &bankName, const QString &accountNumber)
{
    return InsertMaster(
        QStringLiteral("bankbook"),
        {QStringLiteral("alias"), QStringLiteral("bankname"), QStringLiteral("accountnumber")},
        {alias, bankName, accountNumber});
}

int AddCreditCard(const QString &alias, const QString &name, double feeRate)
{
    // The fee rate goes in as QString::number text and is quoted like the other values.
    return InsertMaster(QStringLiteral("creditcard"),
                        {QStringLiteral("alias"), QStringLiteral("name"), QStringLiteral("feerate")},
                        {alias, name, QString::number(feeRate)});
}

int AddNote(const QString &noteNumber, Currency amount)
{
    return InsertMaster(QStringLiteral("[note]"), {QStringLiteral("notenumber"), QStringLiteral("amount")},
                        {noteNumber, amount.toString()});
}

// Builds the same key AddLine stores in SKey, so tests can look lines up by it.
QString SKey(const QString &date, int transactId, int itemNo)
{
    return TdmBLL::MakeKey(date, transactId, itemNo);
}

int AddVoucher(int type, const QString &date, int busiPartId, Currency amount, const QString &remark)
{
    // The controller takes date, type, amount, partner, a 0 and the remark, in that order, and
    // gives back what Insert returns.
    return TTransactLogController::Insert(date, type, amount, busiPartId, 0, remark);
}

int AddLine(int transactId, const QString &date, int itemNo, int itemId, const QString &invType,
            const QString &priceType, Currency quantity, Currency unitPrice)
{
    TInventoryLine line;
    line.TransactDate = date;
    line.TransactId = transactId;
    line.ItemNo = itemNo;
    line.ItemId = itemId;
    line.InvType = invType;
    line.InvType2 = invType;
    line.PriceType = priceType;
    // Only "매출" fills QuantityOut; every other inventory type counts as incoming.
    if (invType == QStringLiteral("매출"))
        line.QuantityOut = quantity;
    else
        line.QuantityIn = quantity;
    line.UnitPrice = unitPrice;
    // Supply price is quantity times unit price, e.g. 3 × 1,500 = 4,500.
    line.SupplyPrice = quantity * unitPrice;
    line.SKey = SKey(date, transactId, itemNo);
    return TInventoryController::Insert(line);
}

int AddPayment(int transactId, const QString &date, int type, int busiPartId, Currency amount, int refId,
               int refId2)
{
    TSQLStatement st;
    st.AddLine(QStringLiteral(
        "insert into payment (transactid, transactdate, transacttype, busipartid, amount, refid, refid2) "
        "values (:tid:, :date:, :type:, :bp:, :amount:, :ref:, :ref2:)"));
    st.SetInt64(QStringLiteral(":tid:"), transactId);
    st.SetString(QStringLiteral(":date:"), date);
    st.SetInt64(QStringLiteral(":type:"), type);
    st.SetInt64(QStringLiteral(":bp:"), busiPartId);
    st.SetFloat(QStringLiteral(":amount:"), amount);
    st.SetInt64(QStringLiteral(":ref:"), refId);
    st.SetInt64(QStringLiteral(":ref2:"), refId2);
    return int(ExecInsert(st.GetText()));
}

void AddReceivePay(int transactId, const QString &date, int partner, Currency receivableC,
                   Currency receivableD, Currency debtD, Currency debtC)
{
    TSQLStatement st;
    st.AddLine(QStringLiteral("insert into receivepay (transactid, transactdate, busipartid, receivablec, "
                              "receivabled, debtd, debtc) values (:tid:, %1, :bp:, :rc:, :rd:, :dd:, :dc:)")
                   .arg(date.isEmpty() ? QStringLiteral("null") : QStringLiteral(":date:")));
    st.SetInt64(QStringLiteral(":tid:"), transactId);
    st.SetString(QStringLiteral(":date:"), date);
    st.SetInt64(QStringLiteral(":bp:"), partner);
    st.SetFloat(QStringLiteral(":rc:"), receivableC);
    st.SetFloat(QStringLiteral(":rd:"), receivableD);
    st.SetFloat(QStringLiteral(":dd:"), debtD);
    st.SetFloat(QStringLiteral(":dc:"), debtC);
    ExecInsert(st.GetText());
}

// The seeded generator gives the same rows for the same seed. 731 days from 2023-01-01 span 2023
// and leap-year 2024 through 2024-12-31. Each listed day then gets six more payments. Everything
// is inserted in one transaction, committed at the end.
void AddPaymentsOverYears(quint32 seed, const QList<int> &accounts, int count, const QStringList &days)
{
    QRandomGenerator random(seed);
    // Refs are drawn from the given accounts plus 0 and 9999.
    const QList<int> refs = QList<int>(accounts) << 0 << 9999;
    const auto ref = [&] { return refs[random.bounded(int(refs.size()))]; };
    const auto add = [&](const QString &date) {
        static const int types[] = {201, 202, 211, 212, 213, 214, 215};
        const int type = types[random.bounded(7)];
        // transactId is -1, 0 or 1 to 49; the upper bound of bounded is exclusive.
        const int transactId = QList<int>{-1, 0, random.bounded(1, 50)}[random.bounded(3)];
        const Currency amount = Currency::fromRaw(random.bounded(-20000, 5000000) * 100);
        // Types 201 and 202 get refId 0, and the others a drawn ref. refId2 is always drawn for
        // 215 and otherwise one time in four.
        AddPayment(transactId, date, type, 0, amount, type < 211 ? 0 : ref(),
                   type == 215 || random.bounded(4) == 0 ? ref() : 0);
    };
    TTransaction transaction;
    for (int i = 0; i < count; ++i)
        add(QDate(2023, 1, 1).addDays(random.bounded(731)).toString(Qt::ISODate));
    for (const QString &day : days) {
        for (int i = 0; i < 6; ++i)
            add(day);
    }
    transaction.Commit();
}

// values are bound in order as strings to :0:, :1:, and so on.
qint64 InsertRow(const QString &sql, const QStringList &values)
{
    TSQLStatement st;
    st.AddLine(sql);
    for (int i = 0; i < values.size(); ++i)
        st.SetString(QStringLiteral(":%1:").arg(i), values.at(i));
    return ExecInsert(st.GetText());
}

int CountWhere(const QString &table, const QString &column, int value)
{
    return QueryInteger(
        QStringLiteral("select count(*) from [%1] where %2 = %3").arg(table, column).arg(value));
}

QStringList Rows(const QString &sql)
{
    QStringList rows;
    const auto q = OpenDataSet(sql);
    while (NextRow(*q)) {
        QStringList values;
        // Columns are read until value(i) turns invalid, which marks the end of the row.
        for (int i = 0; q->value(i).isValid(); ++i)
            values << q->value(i).toString();
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

QStringList PriceRows(int itemId, int busiPartId, const QString &priceType)
{
    TSQLStatement st;
    st.AddLine(QStringLiteral("select price, transactid, itemno, skey from prctable "
                              "where itemid=:i: and busipartid=:b: and pricetype=:p:"));
    st.SetInt64(QStringLiteral(":i:"), itemId);
    st.SetInt64(QStringLiteral(":b:"), busiPartId);
    st.SetString(QStringLiteral(":p:"), priceType);
    QStringList rows;
    const auto q = OpenDataSet(st.GetText());
    while (NextRow(*q)) {
        // The price goes through Currency so the text matches the program's money format.
        rows << QStringLiteral("%1|%2|%3|%4")
                    .arg(Currency::fromVariant(q->value(0)).toString(), q->value(1).toString(),
                         q->value(2).toString(), q->value(3).toString());
    }
    return rows;
}

// The cell callback gives each field's text; one string per table row.
QStringList TableRows(const TReportTable &table, const QList<const char *> &fields, const TCellText &cell)
{
    QStringList rows;
    for (int r = 0; r < table.RowCount(); ++r) {
        QStringList cells;
        for (const char *field : fields)
            cells << cell(table, r, field);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

QStringList MonthTotalRows()
{
    QStringList rows;
    // Each month table keeps only rows where one of the listed amounts is nonzero. The table name
    // leads each row, so rows from different tables stay apart.
    for (const auto &[table, nonZero] :
         {std::pair{"receivepaymonth", "rc or rd or dc or dd"},
          std::pair{"receivepay2month", "cnt or dr or cr"}, std::pair{"paymentmonth", "amount"},
          std::pair{"inoutmonth", "amount"}, std::pair{"salemonth", "total or tax"},
          std::pair{"stockmonth", "val or vin or vout or sale"}}) {
        rows += Rows(QStringLiteral("select '%1', * from %1 where %2")
                         .arg(QLatin1String(table), QLatin1String(nonZero)));
    }
    return rows;
}

} // namespace Fixture
