#pragma once

#include "base/Currency.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The bills of "세금계산서 관리": those issued in a period, optionally for one partner.

struct TTaxBillListFilter
{
    QDate DateFrom;
    QDate DateTo;
    int CustomerId = 0; // 0: every partner
};

struct TTaxBillListRow
{
    int PKId = 0;
    QString TaxBillNo;
    QString Published;
    int CustomerId = 0;
    QString ROrn;
    QString RName;
    Currency SupplyPrice;
    Currency Tax;
    Currency TotalPrice;
};

// The list's statement, every value bound.
QString TaxBillListSql(const TTaxBillListFilter &filter);
// The bills of the filter by issue date and number; raises EDatabaseError when the read fails.
QList<TTaxBillListRow> LoadTaxBillList(const TTaxBillListFilter &filter);

// The fields the list can show, in their default order.
QStringList TaxBillListFields();
bool IsTaxBillListAmountField(const QString &field);
// The text a column of the field shows: amounts as ",0.", fields the list does not know as nothing.
QString TaxBillListText(const TTaxBillListRow &row, const QString &field);
// Orders by the field (texts case-sensitively, amounts as numbers), then by issue date and number.
int CompareTaxBillListRows(const TTaxBillListRow &a, const TTaxBillListRow &b, const QString &field);
void SortTaxBillList(QList<TTaxBillListRow> &rows, const QString &field, bool ascending);
