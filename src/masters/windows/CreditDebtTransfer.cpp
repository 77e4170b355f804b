/*
 * Fits the partners' opening receivables and payables into the shared opening grid window. Spec
 * names the columns, CreateMissingRows and ReadRows supply the rows from the OpeningReceivables
 * service, and PostRow writes one edited row back. Values is the one place that turns a stored row
 * into grid values, so rows that are read and rows that are posted show in the same column order.
 */
#include "masters/windows/CreditDebtTransfer.h"

#include "masters/services/OpeningReceivables.h"
#include "services/Permission.h"

#include <QApplication>

namespace {

// These positions must stay in step with the column order of Spec and Values.
enum { ColDate = 2, ColReceivable = 3, ColPayable = 4 };

TOpeningGridSpec Spec()
{
    TOpeningGridSpec spec;
    spec.Caption = QStringLiteral("미수미지급이월처리");
    spec.FindPrompt = QStringLiteral("찾을 거래처를 입력하세요");
    spec.Columns = {
        {QStringLiteral("Alias"), QStringLiteral("업체코드"), 10, TOpeningColumn::Lookup},
        {QStringLiteral("ShortName"), QStringLiteral("업체명"), 30, TOpeningColumn::Lookup},
        {QStringLiteral("transactdate"), QStringLiteral("이월일자"), 10, TOpeningColumn::Date},
        {QStringLiteral("receivablec"), QStringLiteral("미수금"), 10, TOpeningColumn::Number},
        {QStringLiteral("debtd"), QStringLiteral("미지급금"), 10, TOpeningColumn::Number},
    };
    spec.DefaultWidths = {64, 120, 120, 96, 64, 64};
    return spec;
}

QVariantList Values(const TOpeningReceivableRow &row)
{
    // Currency amounts are wrapped with fromValue and read back with value<Currency> in PostRow.
    return {row.Alias, row.ShortName, row.TransactDate, QVariant::fromValue(row.ReceivableC),
            QVariant::fromValue(row.DebtD)};
}

} // namespace

TfrmCreditDebtTransfer::TfrmCreditDebtTransfer(QWidget *parent)
    : TfrmOpeningGrid(Spec(), parent)
{
    setObjectName(QStringLiteral("frmCreditDebtTransfer"));
}

void TfrmCreditDebtTransfer::CreateMissingRows(const QDate &today)
{
    CreateMissingOpeningReceivables(today);
}

QList<TOpeningGridRow> TfrmCreditDebtTransfer::ReadRows()
{
    QList<TOpeningGridRow> rows;
    for (const TOpeningReceivableRow &row : ReadOpeningReceivables())
        rows.append({row.PKId, Values(row)});
    return rows;
}

QVariantList TfrmCreditDebtTransfer::PostRow(qint64 key, const QVariantList &values)
{
    // Only the date and the two amounts are sent; the partner's code and name are not. The row
    // that the post returns gives the grid its new values.
    return Values(PostOpeningReceivable(key, values.at(ColDate).toString(),
                                        values.at(ColReceivable).value<Currency>(),
                                        values.at(ColPayable).value<Currency>()));
}

void ShowCreditDebtTransfer()
{
    if (PermissionDenied(4102))
        return;
    TfrmCreditDebtTransfer window(QApplication::activeWindow());
    // If Prepare fails, nothing is shown.
    if (window.Prepare())
        window.exec();
}
