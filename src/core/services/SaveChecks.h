#pragma once

#include "base/Currency.h"

#include <QDate>
#include <QString>

#include <optional>

// Checks a save runs before it writes anything. Each throws EDatabaseError with a Korean message naming
// what is wrong, so that the save refuses as a whole and the window keeps what the user typed.

// A date that is no real date is refused, never stored as today's.
void CheckSaveDate(const QDate &date, const QString &what = QStringLiteral("전표일자"));

// The records a voucher refers to must still be there: another window may have deleted them meanwhile.
// An id of 0 or less (none chosen) passes; the caller decides whether one is required.
void CheckPartnerExists(int id);
void CheckItemExists(int id, const QString &itemName = {});
void CheckBankAccountExists(int id);
void CheckCreditCardExists(int id);
void CheckEmployeeExists(int id);

// An amount (a line, a voucher total) within MaxFigure.
void CheckAmountInRange(const QString &what, Currency value);
// The partner's receivable (or payable) after the voucher's receivepay row changes it by added (the row's
// receivablec - receivabled, or debtd - debtc): the partner's other rows plus added stay within MaxBalance.
enum class TPartnerBalance { Receivable, Payable };
void CheckPartnerBalance(TPartnerBalance balance, int partnerId, int transactId, Currency added);
// A statement of one value in whole 1/10000 (read it with FigureSumValue): the partner's receivable
// (receivablec - receivabled) or payable (debtd - debtc) over every row, less the rows of leftOut when
// given: the partner's kept total (partnertotal) less those rows, a few rows read whatever its history.
QString PartnerBalanceSql(TPartnerBalance balance, int partnerId, std::optional<int> leftOut = {});
// Its value, exactly. A failing statement throws EDatabaseError.
Currency PartnerBalance(TPartnerBalance balance, int partnerId, std::optional<int> leftOut = {});
