/*
 * Shows a grid of bank accounts with their opening balances on the TfrmOpeningGrid frame. Spec
 * describes the five columns, and the three overrides link the grid to the opening-money services.
 * Rows come from ReadOpeningBankRows and are turned into value lists in column order by Values.
 * Posting a row sends only its key, date and amount, and the row the service returns replaces the
 * shown values.
 */
#include "masters/windows/BankbookTransfer.h"

#include "masters/services/OpeningMoney.h"
#include "services/Permission.h"

#include <QApplication>

namespace {

// Indexes into Spec's column list: the date is the fourth column and the amount the fifth, so they
// must move with it.
enum { ColDate = 3, ColAmount = 4 };

TOpeningGridSpec Spec()
{
    TOpeningGridSpec spec;
    spec.Caption = QStringLiteral("은행계좌이월처리");
    spec.FindPrompt = QStringLiteral("찾을 계좌를 입력하세요");
    spec.Columns = {
        {QStringLiteral("Alias"), QStringLiteral("계좌코드"), 10, TOpeningColumn::Lookup},
        {QStringLiteral("BankName"), QStringLiteral("은행명"), 20, TOpeningColumn::Lookup},
        {QStringLiteral("AccountNumber"), QStringLiteral("계좌번호"), 20, TOpeningColumn::Lookup},
        {QStringLiteral("transactdate"), QStringLiteral("이월일자"), 10, TOpeningColumn::Date},
        {QStringLiteral("amount"), QStringLiteral("이월계좌잔고"), 10, TOpeningColumn::Number},
    };
    // One width per column, in the same order as Columns.
    spec.DefaultWidths = {64, 120, 120, 96, 64};
    return spec;
}

QVariantList Values(const TOpeningBankRow &row)
{
    // The order must match Spec's columns; the amount is wrapped with fromValue so PostRow can
    // read it back with value<Currency>.
    return {row.Alias, row.BankName, row.AccountNumber, row.TransactDate, QVariant::fromValue(row.Amount)};
}

} // namespace

TfrmBankbookTransfer::TfrmBankbookTransfer(QWidget *parent)
    : TfrmOpeningGrid(Spec(), parent)
{
    setObjectName(QStringLiteral("frmBankbookTransfer"));
}

void TfrmBankbookTransfer::CreateMissingRows(const QDate &today)
{
    CreateMissingOpeningBankRows(today);
}

QList<TOpeningGridRow> TfrmBankbookTransfer::ReadRows()
{
    QList<TOpeningGridRow> rows;
    for (const TOpeningBankRow &row : ReadOpeningBankRows())
        rows.append({row.PKId, Values(row)});
    return rows;
}

QVariantList TfrmBankbookTransfer::PostRow(qint64 key, const QVariantList &values)
{
    // The three lookup columns are not sent; the row returned by PostOpeningBankRow becomes the
    // shown values.
    return Values(
        PostOpeningBankRow(key, values.at(ColDate).toString(), values.at(ColAmount).value<Currency>()));
}

void ShowBankbookTransfer()
{
    // With PermissionDenied true nothing is created or shown.
    if (PermissionDenied(4103))
        return;
    TfrmBankbookTransfer window(QApplication::activeWindow());
    // When Prepare returns false the window is never shown.
    if (window.Prepare())
        window.exec();
}
