#include "masters/services/CreditCards.h"

#include "masters/services/RecordSet.h"
#include "services/FigureInput.h"

EInvalidFeeRate::EInvalidFeeRate()
    : std::runtime_error("fee rate is not a number")
{}

QString EInvalidFeeRate::Message() const
{
    return QStringLiteral("수수료율은 0에서 100 사이의 숫자로 입력하십시오.");
}

bool ParseFeeRate(const QString &text, double &rate)
{
    // A percentage: "nan", "inf" and anything outside 0 to 100 is a typing error, not a fee.
    TFigureRule rule = TFigureRule::Rate();
    rule.Required = false;
    const TFigure figure = ParseFigure(text, rule);
    if (!figure.Ok)
        return false;
    rate = figure.Value.toDouble();
    return true;
}

QString FeeRateText(double rate)
{
    return QString::number(rate, 'g', 15);
}

qint64 SaveCreditCard(TRecordSet &records, bool append, const TCreditCardFields &fields)
{
    double rate = 0;
    if (!ParseFeeRate(fields.FeeRateText, rate))
        throw EInvalidFeeRate();
    const TFieldValues values = {{QStringLiteral("Alias"), fields.Alias},
                                 {QStringLiteral("Name"), fields.Name},
                                 {QStringLiteral("FeeRate"), rate}};
    if (append)
        return records.Append(values);
    // Taken first: a row the filter no longer shows is current no more after the post.
    const qint64 key = records.Key();
    records.Post(values);
    return key;
}

void DeleteCreditCardRecord(TRecordSet &records)
{
    records.Delete();
}
