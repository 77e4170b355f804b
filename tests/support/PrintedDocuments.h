#pragma once

// Every kind of printed page the program makes, filled from data in memory: the quote, the statement,
// the tax invoice, the daily summary sheets and a grid report. For the tests of the sheets, the
// previews and the PDF output (which link the subsystems that draw them).

#include "ledgers/print/DailySummarySheet.h"
#include "print/PrintPreview.h"
#include "print/PrinterSetup.h"
#include "print/PrtReport.h"
#include "services/Options.h"
#include "vouchers/print/QuoteSheet.h"
#include "vouchers/print/StatementSheet.h"
#include "vouchers/print/TaxBillSheet.h"

#include <QHeaderView>
#include <QPrinter>
#include <QStandardItemModel>
#include <QTableView>

#include <functional>
#include <memory>

namespace Printed {

inline Currency Won(double value)
{
    return Currency::fromDouble(value);
}

// Item lines "품목1" .. named by their number, 2 pieces at 5,500.
inline TQuoteDocument Quote(int lines, int taxType = 1)
{
    TQuoteDocument document;
    document.LegalName = QStringLiteral("(주)퀼브룩");
    document.ORN = QStringLiteral("123-45-67890");
    document.OwnerName = QStringLiteral("홍길동");
    document.BusinessType = QStringLiteral("도소매");
    document.BusinessItem = QStringLiteral("문구");
    document.PhoneNumber = QStringLiteral("02-1234-5678");
    document.FaxNumber = QStringLiteral("02-1234-5679");
    TQuote &quote = document.Quote;
    quote.QuoteNo = QStringLiteral("2024030001");
    quote.Entered = QDate(2024, 3, 5);
    quote.CustomerName = QStringLiteral("가나상사");
    quote.CustomerAttn = QStringLiteral("김과장");
    quote.TaxType = taxType;
    quote.DeliveryDate = QStringLiteral("발주 후 7일");
    quote.DeliveryPlace = QStringLiteral("귀사 창고");
    quote.QuoteValidity = QStringLiteral("30일");
    quote.PayCondition = QStringLiteral("현금");
    quote.QuoteCondition = QStringLiteral("인쇄되지 않는 조건");
    quote.Remark = QStringLiteral("  첫 줄\n둘째 줄  ");
    for (int i = 0; i < lines; ++i) {
        TQuoteLine line;
        line.ItemNo = i + 1;
        line.ItemName = QStringLiteral("품목%1").arg(i + 1);
        line.SubItemName = QStringLiteral("규격%1").arg(i + 1);
        line.StockUnit = QStringLiteral("EA");
        line.Quantity = Won(2);
        line.UnitPrice = Won(5500);
        ComputeQuoteLine(line, taxType);
        quote.Lines.push_back(line);
    }
    RecalcQuoteTotals(quote);
    return document;
}

// Item lines "품목1" .., each 2 at 500: supply 1,000 and tax 100.
inline TStatementDocument Statement(int lines)
{
    TStatementDocument document;
    document.TransactId = 7;
    document.HasSale = true;
    document.Date = QDate(2024, 3, 15);
    document.Number = QStringLiteral("2024-03-000042");
    document.Seller.LegalName = QStringLiteral("퀼브룩");
    document.Buyer.LegalName = QStringLiteral("(주)가나상사");
    document.Approvals = {QStringLiteral("담당"), QString(), QString(), QString(), QStringLiteral("사장")};
    document.PreviousBalance = Won(1500);
    document.CurrentBalance = Won(4500);
    for (int i = 0; i < lines; ++i) {
        TStatementLine line;
        line.Alias = QStringLiteral("A-%1").arg(i + 1);
        line.ItemName = QStringLiteral("품목%1").arg(i + 1);
        line.Quantity = Won(2);
        line.UnitPrice = Won(500);
        line.SupplyPrice = Won(1000);
        line.Tax = Won(100);
        line.PriceFactor = 1;
        document.Lines.append(line);
    }
    return document;
}

inline TTaxBill TaxBill(double supply = 1234567, double tax = 123457)
{
    TTaxBill bill;
    bill.PKId = 3;
    bill.TaxBillNo = QStringLiteral("2024-03-0001");
    bill.Published = QStringLiteral("2024-03-15");
    bill.PubYear = QStringLiteral("24");
    bill.PubMonth = QStringLiteral("03");
    bill.PubDate = QStringLiteral("15");
    bill.ROrn = QStringLiteral("123-45-67890");
    bill.RName = QStringLiteral("(주)가나상사");
    bill.ROwner = QStringLiteral("김가나");
    bill.RAddress1 = QStringLiteral("서울시 중구 을지로 1");
    bill.RAddress2 = QStringLiteral("가나빌딩 3층");
    bill.RBusinessType = QStringLiteral("도소매");
    bill.RBusinessItem = QStringLiteral("문구");
    bill.SupplyPrice = Won(supply);
    bill.Tax = Won(tax);
    bill.TotalPrice = bill.SupplyPrice + bill.Tax;
    bill.NumberOfBlank = TaxBillBlankCount(bill.SupplyPrice);
    bill.Remark = QStringLiteral("3월분");
    bill.Lines[0] = {QStringLiteral("03"),     QStringLiteral("15"),    QStringLiteral("볼펜"),
                     QStringLiteral("1,000"),  QStringLiteral("1,234"), QStringLiteral("1,234,000"),
                     QStringLiteral("123,400")};
    bill.Lines[1] = {QStringLiteral("03"), QStringLiteral("16"),  QStringLiteral("연필"),
                     QStringLiteral("1"),  QStringLiteral("567"), QStringLiteral("567"),
                     QStringLiteral("57")};
    return bill;
}

inline TTaxBillSupplier Supplier()
{
    TTaxBillSupplier supplier;
    supplier.ORN = QStringLiteral("214-86-12345");
    supplier.LegalName = QStringLiteral("퀼브룩");
    supplier.OwnerName = QStringLiteral("홍길동");
    supplier.Address1 = QStringLiteral("서울시 강남구 테헤란로 1");
    supplier.Address2 = QStringLiteral("2층");
    supplier.BusinessType = QStringLiteral("도매");
    supplier.BusinessItem = QStringLiteral("사무용품");
    return supplier;
}

inline TDailyBrief Brief()
{
    TDailyBrief brief;
    brief.Day = QDate(2024, 3, 12);
    brief.Assets.Cash = Won(95330);
    brief.Sales[0] = {QStringLiteral("가나상사"), QStringLiteral("100"), QStringLiteral("30")};
    brief.Sales[5] = {QStringLiteral("합계"), QStringLiteral("100"), QStringLiteral("30")};
    brief.Banks[0] = {QStringLiteral("국민 123-456"), QStringLiteral("79,800"), QString()};
    brief.SalesTotal = Won(100);
    return brief;
}

// Sales "행1" .. of one partner.
inline TDailyDetail Detail(int sales)
{
    TDailyDetail detail;
    detail.Day = QDate(2024, 3, 12);
    for (int i = 0; i < sales; ++i)
        detail.Sales.append(
            {i + 1, QStringLiteral("가나상사"), Won(10000 - i), Won(0), QStringLiteral("행%1").arg(i + 1)});
    for (const TDailyVoucher &sale : std::as_const(detail.Sales))
        detail.SalesTotal += sale.Amount;
    detail.Banks.append({QStringLiteral("국민"), QStringLiteral("123-456"), Won(79800), Won(0), Won(0)});
    return detail;
}

// A grid as the report windows show one: rows "거래처1" .. with a date, texts and amounts.
struct TReportGrid
{
    QStandardItemModel Model;
    QTableView View;

    // widths: the columns' screen widths in pixels; their titles are "일자", "거래처", "품목", then
    // "금액1", "금액2", .. (right-aligned amounts).
    TReportGrid(int rows, const QList<int> &widths)
    {
        QStringList titles = {QStringLiteral("일자"), QStringLiteral("거래처"), QStringLiteral("품목")};
        while (titles.size() < widths.size())
            titles << QStringLiteral("금액%1").arg(titles.size() - 2);
        titles = titles.mid(0, widths.size());
        Model.setHorizontalHeaderLabels(titles);
        for (int r = 0; r < rows; ++r) {
            QList<QStandardItem *> cells;
            for (int c = 0; c < widths.size(); ++c) {
                auto *item = new QStandardItem;
                if (c == 0)
                    item->setText(QStringLiteral("2024-03-%1").arg(r % 28 + 1, 2, 10, QLatin1Char('0')));
                else if (c == 1)
                    item->setText(QStringLiteral("거래처%1").arg(r + 1));
                else if (c == 2)
                    item->setText(QStringLiteral("품목%1").arg(r + 1));
                else
                    item->setData(double((r + 1) * 1000 + c), Qt::DisplayRole);
                cells << item;
            }
            Model.appendRow(cells);
        }
        View.setModel(&Model);
        View.setFont(QFont(QStringLiteral("NanumGothic"), 9));
        for (int c = 0; c < widths.size(); ++c)
            View.horizontalHeader()->resizeSection(c, widths.at(c));
    }
};

// Draws a grid report into begun pages, as the page preview does.
inline void DrawReport(TPrintPreview &preview, TReportGrid &grid, const QString &title)
{
    TSimpleReport report;
    report.SetTitle(title);
    report.SetGrid(&grid.View);
    report.HeaderLines() = {QStringLiteral("기간: 2024-03-01 ~ 2024-03-31")};
    preview.TakePrinterPaper(*MakePrinter(ReportPrinterChoice()));
    preview.BeginDoc();
    report.Draw(preview, [](const QString &, int) {});
    preview.EndDoc();
}

} // namespace Printed
