/*
 * Draws the overall business summary on one landscape page with a QPainter translated to a band 15
 * mm from the left and 25 mm from the top. Positions are in layout units converted by U, except
 * the right-edge texts, which take page units. A header with a logo, the title, the company, the
 * period and the print time comes first. Below it are the period's activity on the left, the
 * position against the day before on the right, and the composite index boxes near the band's
 * bottom. Painter state is saved on entry and restored at the end.
 */
#include "ledgers/print/OverallSummarySheet.h"

#include "print/PrintPreview.h"
#include "services/Options.h"

#include <QPainter>

#include <cmath>

namespace {

const QString Title = QStringLiteral("종합업무현황");

// Layout units of 0.189 mm (1/134.4 inch) as page units of 0.01 mm.
int U(double v)
{
    // For example, U(24) = lround(453.6) = 454 and U(577) = 10905.
    return int(std::lround(v * 18.9));
}

// A figure's three columns: before the period, within it (or the change) and after it.
struct TFigureRow
{
    QString Caption;
    QString Before;
    QString Within;
    QString After;
};

// The columns keep the stored order: before, the period's sum, after.
TFigureRow Activity(const char *caption, const TFigurePair &pair)
{
    return {QString::fromUtf8(caption), FormatWhole(pair.Before), FormatWhole(pair.Within()),
            FormatWhole(pair.After)};
}

// Puts After in the middle column and the change in the last one, to match the 전일현황, 금일현황, 등락
// heads.
TFigureRow Position(const QString &caption, const TFigurePair &pair)
{
    return {caption, FormatWhole(pair.Before), FormatWhole(pair.After), FormatChange(pair.Within())};
}

} // namespace

void DrawOverallSummarySheet(TPreviewPages &pages, const TOverallSheet &sheet)
{
    const TOverallFigures &f = sheet.Figures;
    pages.SetPaperSize({29700, 21000});
    QPainter &c = pages.Canvas();
    c.save();
    // From the band's corner.
    c.translate(1500, 2500);
    // bandW is the paper width less 15 mm on each side; bandH fixes the bottom that the index
    // boxes are placed against.
    const int bandW = 26700, bandH = 15910;
    // A figure right-aligned at x keeps within the room left of it, smaller where it must.
    auto at = [&](double x, double y, const QString &s, const QFont &font, const QColor &color,
                  bool right = false, double room = 0) {
        // Only right-aligned text that is given a room gets fitted. y is the top of the text,
        // since the baseline is put one ascent below it.
        const QFont fitted = right && room > 0 ? FittedFont(font, s, U(room)) : font;
        c.setFont(fitted);
        c.setPen(color);
        const QFontMetrics fm(fitted);
        const int w = fm.horizontalAdvance(s);
        DrawTextLine(c, QPoint(right ? U(x) - w : U(x), U(y) + fm.ascent()), s);
    };
    // right is already in page units, unlike x in at.
    auto atRightEdge = [&](int right, double y, const QString &s, const QFont &font, const QColor &color) {
        c.setFont(font);
        c.setPen(color);
        const QFontMetrics fm(font);
        DrawTextLine(c, QPoint(right - fm.horizontalAdvance(s), U(y) + fm.ascent()), s);
    };
    const QString fontName = ReportFontName.isEmpty() ? QStringLiteral("굴림") : ReportFontName;
    // The ink is dark blue only when PrintInColor is 1; any other value prints black.
    const QColor ink = PrintInColor == 1 ? QColor(Qt::darkBlue) : QColor(Qt::black);
    const QFont plain = PageFont(fontName, 9), bold = PageFont(fontName, 9, true);
    // The figure columns stand 140 apart.
    constexpr double FigureRoom = 132;
    c.setPen(Qt::white);
    c.setBrush(QColor(0, 128, 192));
    c.drawRect(0, 0, U(24), U(24));
    c.setBrush(Qt::blue);
    c.drawRect(U(11), U(11), U(24), U(24));
    c.setBrush(Qt::NoBrush);
    at(40, 6, Title, PageFont(QStringLiteral("굴림"), 16, true), Qt::black);
    atRightEdge(bandW - U(2), 22, sheet.LegalName, plain, Qt::darkGreen);
    // The rule is 4 px thick at 96 dpi: 4 × 2540 / 96 = 105 in integer arithmetic, about 1 mm.
    c.fillRect(0, U(41), bandW, 4 * 2540 / 96, Qt::black);
    atRightEdge(bandW, 64, sheet.Created.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), plain,
                Qt::darkBlue);
    atRightEdge(bandW, 98, QStringLiteral("쪽번호: 1"), plain, Qt::darkBlue);
    at(0, 64, QStringLiteral("기간: ") + OverallPeriodText(sheet.From, sheet.To), plain, ink);

    // A caption at x and three figures right-aligned at the columns; the heads have no caption.
    auto figureRow = [&](const double(&columns)[3], double x, double y, const TFigureRow &row) {
        at(x, y, row.Caption, plain, ink);
        const QString figures[] = {row.Before, row.Within, row.After};
        for (int k = 0; k < 3; ++k)
            at(columns[k], y, figures[k], plain, ink, true, FigureRoom);
    };

    // Left: the period's activity.
    at(24, 200, QStringLiteral("기간내 업무 요약"), bold, ink);
    const double cols[] = {304, 444, 584};
    figureRow(cols, 0, 222,
              {QString(), QStringLiteral("[전일누계]"), QStringLiteral("[기간내 합계]"),
               QStringLiteral("[금일누계]")});
    const TFigureRow rows[] = {
        Activity("순이익", f.NetIncome),      Activity("- 매출이익", f.GrossProfit),
        Activity("- 경비", f.IncomeExpense),  Activity("매출이익", f.GrossProfit),
        Activity("- 매출액", f.SalesRevenue), Activity("- 매출원가", f.CostOfSales),
        Activity("수금/지급", f.ReceivePay),  Activity("- 수금액", f.Receive),
        Activity("- 지급액", f.Pay),          Activity("경비", f.IncomeExpense),
        Activity("- 지출", f.Expense),        Activity("- 수입", f.Income),
        Activity("재고입출고", f.Inv),        Activity("- 입고", f.InvIn),
        Activity("- 출고", f.InvOut),
    };
    // Rows step 22 units from 244. Every third row, a group head, gets a grey band starting 2
    // above it.
    for (int i = 0; i < 15; ++i) {
        const double y = 244 + 22 * i;
        if (i % 3 == 0)
            c.fillRect(U(24), U(y - 2), U(577), U(21), QColor(239, 239, 239));
        figureRow(cols, 42, y, rows[i]);
    }

    // Right: the position against the day before.
    at(723, 200, QStringLiteral("전일대비현황"), bold, ink);
    const double rc[] = {1101, 1241, 1381};
    figureRow(
        rc, 0, 222,
        {QString(), QStringLiteral("[전일현황]"), QStringLiteral("[금일현황]"), QStringLiteral("[등락]")});
    auto posRow = [&](double y, double x, const TFigureRow &row) { figureRow(rc, x, y, row); };
    c.fillRect(U(723), U(242), U(676), U(21), QColor(239, 239, 239));
    posRow(244, 741, Position(QStringLiteral("현금/예금"), f.CashAll));
    posRow(266, 741, Position(QStringLiteral("- 현금"), f.Cash));
    posRow(288, 741, Position(QStringLiteral("- 예금"), f.Deposits));
    // A long account name is cut before the first amount rather than printed over it; the change of an
    // account is printed without its arrow.
    for (int i = 0; i < f.Banks.size(); ++i) {
        const TAccountFigure &bank = f.Banks[i];
        const QString before = FormatWhole(bank.Before);
        // The room runs from the caption's x to the first amount's left edge, less 8 units: with
        // U(1101) = 20809 and U(759) = 14345 it is 6464 − width − 151.
        const int room = U(rc[0]) - U(759) - QFontMetrics(plain).horizontalAdvance(before) - U(8);
        posRow(310 + 22 * i, 759,
               {QFontMetrics(plain).elidedText(QStringLiteral("- ") + bank.Label, Qt::ElideRight, room),
                before, FormatWhole(bank.After), FormatWhole(bank.Change())});
    }
    // The stock rows sit seven row steps below where the bank rows end. With two banks, the band
    // is at 506 and the rows at 508 and 530.
    const int n = int(f.Banks.size());
    c.fillRect(U(723), U(462 + 22 * n), U(676), U(21), QColor(239, 239, 239));
    posRow(464 + 22 * n, 741, Position(QStringLiteral("- 재고자산"), f.Stock));
    posRow(486 + 22 * n, 741, Position(QStringLiteral("- 상품재고"), f.Stock));

    // The composite index.
    const double h = bandH / 18.9;
    const QFont index = PageFont(QStringLiteral("Arial"), 14, true);
    at(112, h - 152, QStringLiteral("- 종합지수 ---------------------------"), bold, ink);
    c.setPen(Qt::black);
    c.setBrush(Qt::white);
    c.drawRect(U(112), U(h - 132), U(400), U(72));
    c.drawRect(U(112), U(h - 58), U(400), U(72));
    // A black bar 8 wide on the boxes' left edges, 146 tall so it spans both boxes.
    c.fillRect(U(112), U(h - 132), U(8), U(146), Qt::black);
    c.setBrush(Qt::NoBrush);
    at(128, h - 124, IndexBeforeTitle(sheet.From), plain, ink);
    at(320, h - 96, FormatWhole(f.Index.Before), index, Qt::black, true, 192);
    at(128, h - 50, IndexAfterTitle(sheet.To), plain, ink);
    // No room is given, so the label keeps its font.
    at(504, h - 50, QStringLiteral("등락"), plain, ink, true);
    at(320, h - 22, FormatWhole(f.Index.After), index, Qt::black, true, 192);
    at(504, h - 22, FormatChange(f.Index.Within()), index, Qt::black, true, 176);
    c.restore();
}
