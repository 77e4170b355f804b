#pragma once

#include "base/Currency.h"

#include <QObject>
#include <QSqlQuery>

#include <memory>

class TSQLStatement;

// Data access that lets errors propagate (EDatabaseError), for callers that handle them themselves.
class TdmDAL : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    std::unique_ptr<QSqlQuery> OpenQuery(const QString &sql) const;
    void ExecSQL(const QString &sql) const;
    // Kept prepared with its values as parameters (ExecPrepared): the writes every save makes.
    void ExecSQL(const TSQLStatement &st) const;
    // 0 for an empty result or NULL.
    Currency ReadCurrency(const QString &sql) const;
};

// Created after login; lives as long as the application.
extern TdmDAL *dmDAL;
