/*
 * Checks a save runs before writing: that a date is real, that referenced records still exist,
 * that amounts stay in range, and that a partner's receivable or payable stays within MaxBalance
 * after a change. Every refusal throws EDatabaseError with a Korean message. The existence checks
 * share CheckExists, which counts rows by pkid. The balance check gets the partner's kept total
 * less the voucher's own receivepay rows from PartnerBalanceSql, reads it as a whole count of
 * 1/10000 through FigureSumValue, and adds the change through AddWithin.
 */
#include "services/SaveChecks.h"

#include "data/Dbacc.h"
#include "services/FigureInput.h"
#include "services/ReportTable.h"

#include <QSqlQuery>

#include <stdexcept>

namespace {

bool RowExists(const char *table, int id)
{
    return QueryIntegerDef(
               SqlWithId(
                   QStringLiteral("select count(*) from %1 where pkid = :id:").arg(QLatin1String(table)), id),
               0) > 0;
}

// message says what is gone, with its particle ("거래처(번호 5)가").
void CheckExists(const char *table, int id, const QString &message)
{
    // Ids of 0 or less mean nothing was chosen, so they pass without a query.
    if (id > 0 && !RowExists(table, id))
        throw EDatabaseError(message + QStringLiteral(" 삭제되어 없습니다. 다시 선택하십시오."));
}

} // namespace

void CheckSaveDate(const QDate &date, const QString &what)
{
    // QDate accepts negative years, so year -5 is a valid QDate but is still refused here.
    if (!date.isValid() || date.year() < 1)
        throw EDatabaseError(QStringLiteral("%1가 올바른 날짜가 아닙니다.").arg(what));
}

void CheckPartnerExists(int id)
{
    CheckExists("busipart", id, QStringLiteral("거래처(번호 %1)가").arg(id));
}

void CheckItemExists(int id, const QString &itemName)
{
    // A blank name gives the number-only message, for example "상품(번호 7)이".
    const QString name = itemName.trimmed();
    CheckExists("item", id,
                name.isEmpty() ? QStringLiteral("상품(번호 %1)이").arg(id)
                               : QStringLiteral("상품 '%1'(번호 %2)이").arg(name).arg(id));
}

void CheckBankAccountExists(int id)
{
    CheckExists("bankbook", id, QStringLiteral("은행계좌(번호 %1)가").arg(id));
}

void CheckCreditCardExists(int id)
{
    CheckExists("creditcard", id, QStringLiteral("신용카드(번호 %1)가").arg(id));
}

void CheckEmployeeExists(int id)
{
    CheckExists("employee", id, QStringLiteral("사원(번호 %1)이").arg(id));
}

void CheckAmountInRange(const QString &what, Currency value)
{
    // An empty text means the value is within the limit; any other text is the refusal message.
    const QString error = FigureLimitError(what, value);
    if (!error.isEmpty())
        throw EDatabaseError(error);
}

void CheckPartnerBalance(TPartnerBalance balance, int partnerId, int transactId, Currency added)
{
    // Without a partner there is no balance to check.
    if (partnerId <= 0)
        return;
    const bool receivable = balance == TPartnerBalance::Receivable;
    const QString what = receivable ? QStringLiteral("거래처의 미수금") : QStringLiteral("거래처의 미지급금");
    TFigure after;
    try {
        // The voucher's own rows are left out, so its old row is not counted next to the added
        // change that replaces it.
        after = AddWithin(what, PartnerBalance(balance, partnerId, transactId), added, MaxBalance);
    } catch (const std::overflow_error &) { // a stored sum beyond the money type
        // The message is built as if the balance were the largest count, so it reports the limit
        // being passed.
        after.Error = FigureLimitError(what, Currency::fromRaw(INT64_MAX), MaxBalance);
    }
    if (!after.Ok)
        throw EDatabaseError(after.Error);
}

QString PartnerBalanceSql(TPartnerBalance balance, int partnerId, std::optional<int> leftOut)
{
    const bool receivable = balance == TPartnerBalance::Receivable;
    TSQLStatement st;
    // The kept total in whole 1/10000, one row: the partner's REAL total cannot tell every 1/10000 apart
    // once it passes 549,755,813,888, and summing the rows grows with the partner's history.
    st.AddLine(
        QStringLiteral("select coalesce((select %1 from partnertotal where busipartid = :partner:), 0)")
            .arg(receivable ? QStringLiteral("credit") : QStringLiteral("debt")));
    if (leftOut) {
        const QString plus = receivable ? QStringLiteral("receivablec") : QStringLiteral("debtd");
        const QString minus = receivable ? QStringLiteral("receivabled") : QStringLiteral("debtc");
        // Each row rounded as the kept total counts it. The voucher's own rows are found by the voucher,
        // not by the partner ("+"), whose rows can be many.
        st.AddLine(QStringLiteral("  - coalesce((select %1 - %2 from receivepay")
                       .arg(FigureSumSql(QStringLiteral("coalesce(%1, 0)").arg(plus)),
                            FigureSumSql(QStringLiteral("coalesce(%1, 0)").arg(minus))));
        // In SQLite, a unary plus on a column keeps an index on that column from being used for
        // this term.
        st.AddLine(QStringLiteral("    where transactid = :transact: and +busipartid = :partner:), 0)"));
        st.SetInt64(QStringLiteral(":transact:"), *leftOut);
    }
    st.SetInt64(QStringLiteral(":partner:"), partnerId);
    return st.GetText();
}

Currency PartnerBalance(TPartnerBalance balance, int partnerId, std::optional<int> leftOut)
{
    const auto query = OpenDataSet(PartnerBalanceSql(balance, partnerId, leftOut));
    // An empty result reads as zero.
    return NextRow(*query) ? FigureSumValue(query->value(0)) : Currency();
}
