#pragma once

#include "Fixtures.h"
#include "TestValues.h"
#include "data/Dbacc.h"
#include "vouchers/services/TaxBills.h"

#include <QList>
#include <QMetaType>
#include <QSqlRecord>
#include <QStringList>

// Sales and bills for the tests of the tax invoices.
namespace Fixture {

struct TSaleLineData
{
    QString Kind; // 매출, 환입, 기증
    double Quantity;
    double UnitPrice;
    double Supply;
    double Tax;
};

// Lines 1..count: quantity n, unit price 1000, supply 1000 n, tax 100 n.
inline QList<TSaleLineData> SaleLines(int count)
{
    QList<TSaleLineData> lines;
    for (int n = 1; n <= count; ++n)
        lines.append({QStringLiteral("매출"), double(n), 1000, 1000.0 * n, 100.0 * n});
    return lines;
}

// A customer with every particular a bill takes from the partner.
inline int AddBillCustomer(const QString &alias, const QString &shortName, const QString &legalName)
{
    const int id = AddPartner(alias, shortName);
    TSQLStatement st;
    st.AddLine(QStringLiteral("update busipart set orn = '123-45-67890', legalname = :legal:, "
                              "ownername = '홍길동', address1 = '서울시 중구', address2 = '1층', "
                              "businesstype = '도소매', businessitem = '문구' where pkid = :id:"));
    st.SetString(QStringLiteral(":legal:"), legalName);
    st.SetInt64(QStringLiteral(":id:"), id);
    ExecQuery(st.GetText());
    return id;
}

// Items I001.. named 품목1..
inline QList<int> AddItems(int count)
{
    QList<int> items;
    for (int n = 1; n <= count; ++n)
        items << AddItem(QStringLiteral("I%1").arg(n, 3, 10, QLatin1Char('0')),
                         QStringLiteral("품목%1").arg(n));
    return items;
}

// A saved sale whose header amounts are its lines' with the kinds' signs (환입 back, 기증 nothing);
// line i sells items[i] (round again when there are fewer items).
inline int AddSavedSale(const QString &date, int partnerId, int taxType, double taxRate,
                        const QList<TSaleLineData> &lines, const QList<int> &items, int taxBillNo = 0)
{
    const int id = AddVoucher(10, date, partnerId, Currency());
    Currency supply;
    Currency tax;
    for (int i = 0; i < lines.size(); ++i) {
        const TSaleLineData &line = lines[i];
        const int factor = line.Kind == QStringLiteral("환입")   ? -1
                           : line.Kind == QStringLiteral("기증") ? 0
                                                                 : 1;
        supply += Currency::fromDouble(line.Supply) * Currency(factor);
        tax += Currency::fromDouble(line.Tax) * Currency(factor);
        TSQLStatement st;
        st.AddLine(
            QStringLiteral("insert into inventorytrack (transactdate, transactid, itemno, itemid, invtype, "
                           "invtype2, pricetype, quantityout, unitprice, supplyprice, tax, skey)"));
        st.AddLine(QStringLiteral("values (:date:, :id:, :no:, :item:, :kind:, :kind:, '최종단가', :qty:, "
                                  ":price:, :supply:, :tax:, :skey:)"));
        st.SetString(QStringLiteral(":date:"), date);
        st.SetInt64(QStringLiteral(":id:"), id);
        st.SetInt64(QStringLiteral(":no:"), i + 1);
        st.SetInt64(QStringLiteral(":item:"), items[i % items.size()]);
        st.SetString(QStringLiteral(":kind:"), line.Kind);
        st.SetFloat(QStringLiteral(":qty:"),
                    line.Kind == QStringLiteral("환입") ? -line.Quantity : line.Quantity);
        st.SetFloat(QStringLiteral(":price:"), line.UnitPrice);
        st.SetFloat(QStringLiteral(":supply:"), line.Supply);
        st.SetFloat(QStringLiteral(":tax:"), line.Tax);
        st.SetString(QStringLiteral(":skey:"), SKey(date, id, i + 1));
        ExecQuery(st.GetText());
    }
    TSQLStatement st;
    st.AddLine(QStringLiteral("insert into sale (transactid, taxtype, taxrate, itemprice, tax, totalprice, "
                              "taxbillno) values (:id:, :type:, :rate:, :supply:, :tax:, :total:, :bill:)"));
    st.SetInt64(QStringLiteral(":id:"), id);
    st.SetInt64(QStringLiteral(":type:"), taxType);
    st.SetFloat(QStringLiteral(":rate:"), taxRate);
    st.SetFloat(QStringLiteral(":supply:"), supply);
    st.SetFloat(QStringLiteral(":tax:"), tax);
    st.SetFloat(QStringLiteral(":total:"), supply + tax);
    st.SetInt64(QStringLiteral(":bill:"), taxBillNo);
    ExecQuery(st.GetText());
    return id;
}

// A bill of the given number and supply, its tax a tenth.
inline int StoreTaxBill(const QString &number, const QString &published, int customerId, double supply,
                        const QString &name = QStringLiteral("가나상사"))
{
    TTaxBill bill;
    bill.TaxBillNo = number;
    bill.Published = published;
    bill.CustomerId = customerId;
    bill.RName = name;
    bill.SupplyPrice = Currency::fromDouble(supply);
    bill.Tax = Currency::fromDouble(supply / 10);
    bill.TotalPrice = bill.SupplyPrice + bill.Tax;
    return SaveTaxBill(bill);
}

// The bill the sale is linked to, 0 for none.
inline int BillOfSale(int transactId)
{
    return QueryInteger(
        SqlWithId(QStringLiteral("select taxbillno from sale where transactid = :id:"), transactId));
}

inline int BillCount()
{
    return QueryInteger(QStringLiteral("select count(*) from taxbill"));
}

// Every column of the stored bill but the key, as text, to compare it before and after.
inline QStringList StoredBillRow(int pkid)
{
    const auto q = OpenDataSet(SqlWithId(QStringLiteral("select * from taxbill where pkid = :id:"), pkid));
    QStringList values;
    if (!NextRow(*q))
        return values;
    const QSqlRecord record = q->record();
    for (int i = 0; i < record.count(); ++i) {
        if (record.fieldName(i).compare(QStringLiteral("pkid"), Qt::CaseInsensitive) != 0)
            values << record.fieldName(i) + QLatin1Char('=') + q->value(i).toString();
    }
    return values;
}

} // namespace Fixture

Q_DECLARE_METATYPE(Fixture::TSaleLineData)
