/*
 * Data-access calls on the shared connection that throw instead of showing a message: file
 * failures become EDatabaseDamaged, other failures EDatabaseError, and reads go through
 * OpenDataSet's forward-only queries.
 */
#include "data/DAL.h"

#include "data/Dbacc.h"
#include "data/RawStatement.h"

TdmDAL *dmDAL = nullptr;

std::unique_ptr<QSqlQuery> TdmDAL::OpenQuery(const QString &sql) const
{
    return OpenDataSet(sql);
}

void TdmDAL::ExecSQL(const QString &sql) const
{
    QSqlQuery query(DbConnection());
    if (!query.exec(sql)) {
        const int code = SqliteCode(query.lastError());
        if (IsFileFailure(code))
            throw EDatabaseDamaged(SqlErrorText(query.lastError()), code & 0xff);
        throw EDatabaseError(SqlErrorText(query.lastError()), code);
    }
}

void TdmDAL::ExecSQL(const TSQLStatement &st) const
{
    ExecPrepared(st);
}

Currency TdmDAL::ReadCurrency(const QString &sql) const
{
    const auto query = OpenDataSet(sql);
    if (!NextRow(*query))
        return {};
    bool ok = false;
    const QVariant value = query->value(0);
    const Currency c = Currency::fromVariant(value, &ok);
    // A NULL is no error and returns what fromVariant gave; only a non-null value that is no
    // number throws.
    if (!ok && !value.isNull())
        throw EDatabaseError(QStringLiteral("데이터베이스에서 숫자값을 읽는 도중 오류가 발생하였습니다."));
    return c;
}
