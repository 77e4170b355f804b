#pragma once

#include "base/Currency.h"
#include "data/Dbacc.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

// Money written as a literal in a test.
inline Currency C(double value)
{
    return Currency::fromDouble(value);
}

// The first column of the first row the query returns; null when it returns none.
inline QVariant Value(const QString &sql)
{
    const auto q = OpenDataSet(sql);
    return NextRow(*q) ? q->value(0) : QVariant();
}

// The first value the query returns as money; 0 when it returns none.
inline Currency Money(const QString &sql)
{
    return Currency::fromVariant(Value(sql));
}

// The rows of the table, or of what follows "from" with its where clause.
inline int Count(const QString &from)
{
    return Value(QStringLiteral("select count(*) from ") + from).toInt();
}

// Every row of every table, to show that a failed save changed nothing.
inline QString DatabaseSnapshot()
{
    QString snapshot;
    QStringList tables;
    {
        const auto q = OpenDataSet(QStringLiteral("select name from sqlite_master where type = 'table' and "
                                                  "name not like 'sqlite_%' order by name"));
        while (NextRow(*q))
            tables << q->value(0).toString();
    }
    for (const QString &table : std::as_const(tables)) {
        const auto q = OpenDataSet(QStringLiteral("select * from [%1]").arg(table));
        while (NextRow(*q)) {
            snapshot += table;
            for (int c = 0; c < q->record().count(); ++c)
                snapshot += QLatin1Char('|') + q->value(c).toString();
            snapshot += QLatin1Char('\n');
        }
    }
    return snapshot;
}
