#pragma once

#include "base/Currency.h"
#include "data/Dbacc.h"

#include <QString>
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
