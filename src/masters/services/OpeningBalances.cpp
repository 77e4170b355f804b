/*
 * Shared steps of the opening-balance windows: reading the typed date, turning save-check database
 * errors into refusals, rounding amounts, the save error text, and adding missing opening rows.
 */
#include "masters/services/OpeningBalances.h"

#include "data/Dbacc.h"
#include "services/Common.h"
#include "services/DateInput.h"
#include "services/FigureInput.h"
#include "services/WriteTransaction.h"

#include <QDate>

EOpeningRefused::EOpeningRefused(const QString &message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{}

QString CheckOpeningDate(const QString &text)
{
    // Read as every date box reads a date typed whole: "2026-11-20", "20261120", "2026.11.20".
    const QDate date = ParseTypedDate(text);
    // For an impossible day such as "2026-13-01", the message quotes the trimmed text as typed.
    if (!date.isValid())
        throw EOpeningRefused(QStringLiteral("이월일자가 올바르지 않습니다.\n"
                                             "'yyyy-mm-dd' 형식의 날짜를 입력하세요. (%1)")
                                  .arg(text.trimmed()));
    // Any accepted spelling is stored in one form, so "20240305" becomes "2024-03-05".
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

void CheckOpeningSave(const std::function<void()> &checks)
{
    try {
        checks();
    } catch (const EDatabaseDamaged &) {
        throw; // repaired by the write transaction the checks run in, which then runs them again
    } catch (const EDatabaseError &e) {
        throw EOpeningRefused(e.Message());
    }
}

Currency RoundOpeningAmount(Currency amount)
{
    return RoundFigureByOption(amount);
}

QString OpeningSaveError(const QString &databaseText)
{
    return QStringLiteral("자료를 저장하는 중 오류가 발생하였습니다.\n%1").arg(databaseText);
}

int InsertMissingOpeningRows(const QString &insertSelect, const QString &missing, const QDate &today)
{
    int added = 0;
    RunWriteTransaction([&] {
        // The count is taken in the same transaction, just before the insert, so it matches the
        // number of rows the insert adds.
        added = QueryInteger(QStringLiteral("select count(*) ") + missing);
        TSQLStatement st;
        // `missing` serves both as the count's from-clause and the insert's source; the rows are
        // inserted in record key order.
        st.AddLine(insertSelect + missing + QStringLiteral(" order by b.pkid"));
        st.SetString(QStringLiteral(":today:"), today.toString(QStringLiteral("yyyy-MM-dd")));
        ExecQuery(st.GetText());
    });
    return added;
}
