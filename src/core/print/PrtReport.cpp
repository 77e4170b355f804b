/*
 * Prints a table grid, or a string grid with column formats, into a print preview, page after
 * page. Draw reads the margins and works out column widths from the grid's screen widths and the
 * report font. It widens the widths to fit the figures, then shrinks the table or turns the paper
 * when it is too wide. FitBands splits the columns into bands, each repeating the row-title
 * columns, and DrawRowPages draws each band's rows on pages of their own. The drawing methods
 * share the drawing position, row height, table scale, bands and five-row counter, so ReadMargins
 * must run before FitColumns, FitColumns before FitBands, and FitBands before the rows are drawn.
 */
#include "print/PrtReport.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "print/GridColumns.h"
#include "print/PrintPreview.h"
#include "print/PrinterSetup.h"
#include "services/Common.h"
#include "services/Options.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDateTime>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QTableView>

#include <algorithm>
#include <cmath>

namespace {

// Space between two columns in page units, at full scale; drawing scales it by m_tableScale. By
// the file's own millimetre comments, 300 is 3 mm.
constexpr int ColumnGap = 300;

// Rounds to the nearest integer: 2.5 gives 2 and 3.5 gives 4.
int RoundInt(double x)
{
    return int(std::lrint(x)); // halves to the even neighbour
}

QString NowText()
{
    // Read each time the head is drawn, so every redraw of the preview shows the time of that
    // drawing.
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

QString PageNumberText(int page)
{
    return QStringLiteral("%1 페이지").arg(page);
}

// The company's name as the database holds it; the loaded name when there is no database to ask.
QString CompanyNameForPrint()
{
    try {
        // Only exceptions derived from std::exception fall back to the loaded name; any other
        // throw passes through.
        return ReadCompanyLegalName();
    } catch (const std::exception &) {
        return CompanyLegalName;
    }
}

// The trailing blank keeps the text one blank in from the right edge, as DrawCells does for
// right-aligned cells.
void DrawRightAligned(QPainter &canvas, int left, int right, int y, int height, const QString &text)
{
    DrawTextLine(canvas, QRect(left, y, right - left, height),
                 Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, text + QLatin1Char(' '));
}

void DrawLeftAligned(QPainter &canvas, int left, int right, int y, int height, const QString &text)
{
    // The width is kept at 1 or more, so margins that meet or cross still give a rectangle that is
    // not empty.
    DrawTextLine(canvas, QRect(left, y, std::max(right - left, 1), height),
                 Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

// Each marker is "(" and two Korean letters, three characters in all, which is why callers compare
// only the first three characters of a cell.
const char *const SubtotalMarkers[] = {"(일계", "(월계", "(누계", "(집계", "(그룹",
                                       "(품목", "(규격", "(업체", "(상품", "(외상"};

} // namespace

// Uses startsWith, so a cell that begins with a marker matches whatever follows the marker.
bool IsSubtotalMarker(const QString &text)
{
    // An opening parenthesis and two Korean letters; anything shorter never marks a row.
    return std::any_of(std::begin(SubtotalMarkers), std::end(SubtotalMarkers),
                       [&text](const char *marker) { return text.startsWith(QString::fromUtf8(marker)); });
}

// Fills every field. TSimpleReport2 reads Width as a share of the page's net width and Alignment
// as 1 for right, 2 for centre and anything else for left.
void MakeGridColumnFormat(TGridColumnFormat &format, const QString &caption, unsigned char alignment,
                          bool visible, const QString &text2, const QString &displayFormat,
                          unsigned char kind, double width)
{
    format.Caption = caption;
    format.Alignment = alignment;
    format.Visible = visible;
    format.Text2 = text2;
    format.DisplayFormat = displayFormat;
    format.Kind = kind;
    format.Width = width;
}

// --- TSimpleReport ---

TSimpleReport::TSimpleReport() = default;
TSimpleReport::~TSimpleReport() = default;

// Margin options are multiplied by 100 into page units, so a margin of 15 gives 1500. m_rightEdge
// is the x where drawing stops, and everything that fits or draws columns uses it.
void TSimpleReport::ReadMargins(const TPrintPreview &page)
{
    m_leftMargin = RoundInt(ReportMargins.Left * 100.0);
    m_rightMargin = RoundInt(ReportMargins.Right * 100.0);
    m_topMargin = RoundInt(ReportMargins.Top * 100.0);
    m_bottomMargin = RoundInt(ReportMargins.Bottom * 100.0);
    m_rightEdge = page.PaperSize().width() - m_rightMargin;
}

// extraPoints is added to the option's size: the first page's title uses +8 bold, so a 10 pt
// report gives an 18 pt title.
QFont TSimpleReport::ReportFont(int extraPoints, bool bold) const
{
    return PageFont(ReportFontName, ReportFontSize + extraPoints, bold);
}

// Draws at m_currentY but leaves it where it is; each caller moves it on past the lines itself.
void TSimpleReport::DrawHeaderLines(QPainter &canvas, int lineStep) const
{
    for (int k = 0; k < m_headerLines.size(); ++k)
        DrawLeftAligned(canvas, m_leftMargin, m_rightEdge, m_currentY + k * lineStep, lineStep,
                        m_headerLines.at(k));
}

void TSimpleReport::DrawPageNumberAbove(QPainter &canvas, int pageNumber) const
{
    // Its foot a millimetre above the rule, so that the descenders keep off it.
    const int step = RoundInt(1.2 * PageFontHeight(ReportFontSize));
    // The box ends 100 units above m_currentY, where DrawTitleBlock then draws its top rule, so
    // this must be drawn before that rule moves m_currentY.
    DrawTextLine(canvas, QRect(m_leftMargin, m_currentY - 100 - step, m_rightEdge - m_leftMargin, step),
                 Qt::AlignRight | Qt::AlignBottom | Qt::TextSingleLine,
                 PageNumberText(pageNumber) + QLatin1Char(' '));
}

// The table's type size after any shrinking: a 10 pt report at scale 0.8 gives 8 pt.
double TSimpleReport::TablePoints() const
{
    return ReportFontSize * m_tableScale;
}

namespace {

// Sums the widths plus one gap between each neighbouring pair: {1000, 2000, 500} with gap 300
// gives 3500 + 600 = 4100. An empty list gives 0.
int TableWidth(const QList<int> &widths, int gap)
{
    int needed = gap * std::max(0, int(widths.size()) - 1);
    for (const int width : widths)
        needed += width;
    return needed;
}

// Returns the values in the order of the indexes, repeating any index that repeats. Every index
// must be in range, because at() is used.
template<typename T> QList<T> Pick(const QList<T> &values, const QList<int> &indexes)
{
    QList<T> picked;
    picked.reserve(indexes.size());
    for (const int i : indexes)
        picked.append(values.at(i));
    return picked;
}

// True when the title holds "코드", or the field name ends in "Alias" or "Code" in any case.
bool IsCodeColumn(const TGridColumn &column)
{
    return column.Title.contains(QStringLiteral("코드")) ||
           column.FieldName.endsWith(QLatin1String("Alias"), Qt::CaseInsensitive) ||
           column.FieldName.endsWith(QLatin1String("Code"), Qt::CaseInsensitive);
}

// True when the title ends in "명" or "이름", or the field name ends in "Name" in any case.
bool IsNameColumn(const TGridColumn &column)
{
    return column.Title.endsWith(QStringLiteral("명")) || column.Title.endsWith(QStringLiteral("이름")) ||
           column.FieldName.endsWith(QLatin1String("Name"), Qt::CaseInsensitive);
}

} // namespace

// Counts a leading code column and then a name column right after it. [code, name, qty] gives 2
// and [name, qty] gives 1. [date, qty] also gives 1, because the first column always titles the
// rows. No columns gives 0.
int RowTitleColumns(const QList<TGridColumn> &columns)
{
    if (columns.isEmpty())
        return 0;
    int count = 0;
    if (count < columns.size() && IsCodeColumn(columns.at(count)))
        ++count;
    if (count < columns.size() && IsNameColumn(columns.at(count)))
        ++count;
    return std::max(count, 1);
}

// Gathers the columns to repeat on every band, in the order they are found: the leading titles,
// the extra titles of a grid that starts with its own key, the marker column, and for each row
// whose title cells are all empty, that row's first text column. The list is not sorted; FitBands
// sorts each band.
QList<int> RowTitleColumnsOfRows(const QList<TGridColumn> &columns, int markerColumn,
                                 const std::function<QString(int row, int column)> &text, int rows)
{
    QList<int> titles;
    for (int i = 0; i < RowTitleColumns(columns); ++i)
        titles.append(i);
    // Figures are right-aligned, so any column that is not right-aligned counts as text.
    const auto isText = [&columns](int column) { return !(columns.at(column).Alignment & Qt::AlignRight); };
    // A grid that begins with a date (or another key of its own) says whose row it is in its first text
    // column after it, and what the row is in the first column named "...명" after that (the item of a
    // line): rows of one day, or lines of one voucher, read alike without them.
    if (titles.size() == 1 && !IsCodeColumn(columns.first()) && !IsNameColumn(columns.first())) {
        // The search starts after the first column and skips the right-aligned figures until it
        // reaches a text column.
        int column = 1;
        while (column < columns.size() && !isText(column))
            ++column;
        if (column < columns.size()) {
            titles.append(column);
            // A code column followed by a name column is taken as a pair, so both are titles.
            if (IsCodeColumn(columns.at(column)) && column + 1 < columns.size() &&
                IsNameColumn(columns.at(column + 1)))
                titles.append(++column);
            for (int named = column + 1; named < columns.size(); ++named) {
                if (isText(named) && columns.at(named).Title.endsWith(QStringLiteral("명"))) {
                    // The code column just before the "명" column is kept with it, unless it is
                    // already a title.
                    if (IsCodeColumn(columns.at(named - 1)) && !titles.contains(named - 1))
                        titles.append(named - 1);
                    titles.append(named);
                    break;
                }
            }
        }
    }
    // The marker column is made a title so that subtotal labels show on every band.
    if (markerColumn >= 0 && markerColumn < columns.size() && !titles.contains(markerColumn))
        titles.append(markerColumn);
    // Example: a grid titled by [code, name] where a total row leaves both cells empty adds that
    // row's first text cell, such as a label in a later column.
    for (int row = 0; row < rows; ++row) {
        const bool titled = std::any_of(titles.cbegin(), titles.cend(),
                                        [&](int column) { return !text(row, column).isEmpty(); });
        if (titled)
            continue;
        // The row's own words: its first text that is not a figure, and the name beside a code.
        for (int column = 0; column < columns.size(); ++column) {
            if (isText(column) && !text(row, column).isEmpty()) {
                titles.append(column);
                if (IsCodeColumn(columns.at(column)) && column + 1 < columns.size() &&
                    IsNameColumn(columns.at(column + 1)))
                    titles.append(column + 1);
                break;
            }
        }
    }
    return titles;
}

void TSimpleReport::WidenToFilledTexts(const QList<TGridColumn> &columns, int markerSection,
                                       QList<int> &widths) const
{
    // With no grid there are no rows and nothing is widened.
    const int rows = m_grid ? m_grid->model()->rowCount() : 0;
    QList<QString> longest(columns.size());
    for (int row = 0; row < rows; ++row) {
        // Only the first three characters are compared, the length of each marker.
        const bool subtotal =
            markerSection >= 0 && IsSubtotalMarker(GridCellText(m_grid, row, markerSection).left(3));
        for (int i = 0; i < columns.size(); ++i) {
            // The figures and the subtotal rows' labels are the program's own texts.
            if (!subtotal && !(columns.at(i).Alignment & Qt::AlignRight))
                continue;
            const QString text = GridCellText(m_grid, row, columns.at(i).Section);
            // The longest text is chosen by character count, and only that text's drawn width is
            // measured.
            if (text.size() > longest.at(i).size())
                longest[i] = text;
        }
    }
    // Measured in the report font at full size, because FitColumns shrinks the widths only after
    // this.
    const QFontMetricsF metrics(ReportFont());
    for (int i = 0; i < columns.size(); ++i) {
        if (longest.at(i).isEmpty())
            continue;
        // A right-aligned text carries a trailing blank.
        const int needed = int(std::ceil(metrics.horizontalAdvance(longest.at(i) + QLatin1Char(' '))));
        // Widths only grow here. widths must hold one entry per column.
        widths[i] = std::max(widths.at(i), needed);
    }
}

// Example: needed 30000 and available 18000 at 10 pt with a 7 pt minimum give a floor of 0.7.
// 21000 is still too wide, so a portrait page not set by the user turns. If 26000 is then
// available, the scale is max(0.7, 26000/30000), about 0.867.
void TSimpleReport::FitColumns(TPrintPreview &page, QList<int> &widths)
{
    m_tableScale = 1.0;
    const int needed = TableWidth(widths, ColumnGap);
    int available = m_rightEdge - m_leftMargin;
    // needed is 0 when there are no columns, and the scale then stays 1.
    if (needed <= available || needed <= 0)
        return;
    // Shrinking every column by one factor keeps the table whole, down to a readable type.
    const double floor = std::min(1.0, MinTablePoints / ReportFontSize);
    const QSize paper = page.PaperSize();
    if (needed * floor > available && !PaperOrientationChosen && paper.width() < paper.height()) {
        // Turned before the first page begins, so that every page of the report is landscape.
        page.Document().SetPaperSize(paper.transposed());
        // The right edge moves with the wider paper, so the room is measured again.
        m_rightEdge = page.PaperSize().width() - m_rightMargin;
        available = m_rightEdge - m_leftMargin;
        if (needed <= available)
            return;
    }
    // When even the floor leaves the table too wide, FitBands splits it into bands.
    m_tableScale = std::max(floor, double(available) / needed);
    // Truncated toward zero. The gap is scaled separately wherever it is used.
    for (int &width : widths)
        width = int(width * m_tableScale);
}

void TSimpleReport::FitBands(const QList<int> &widths, QList<int> rowTitles)
{
    m_bands.clear();
    // The gap is scaled exactly as DrawCells scales it, so bands measure what is drawn.
    const int gap = int(ColumnGap * m_tableScale);
    const int available = m_rightEdge - m_leftMargin;
    // Row titles that would leave too little room for the columns they title are repeated only as far as
    // they leave half the page: those found last give way first.
    while (!rowTitles.isEmpty() && TableWidth(Pick(widths, rowTitles), gap) + gap > available / 2)
        rowTitles.removeLast();
    QList<int> others;
    for (int i = 0; i < widths.size(); ++i) {
        if (!rowTitles.contains(i))
            others.append(i);
    }
    // Every band holds the row titles and as many of the other columns, in the grid's order, as fit
    // beside them; at least one.
    const int titlesWidth = TableWidth(Pick(widths, rowTitles), gap);
    // A do-while, so a table whose columns are all titles still gets one band.
    qsizetype next = 0;
    do {
        TBand band = rowTitles;
        int used = titlesWidth;
        bool added = false;
        while (next < others.size()) {
            // The first column of a band with no titles needs no gap before it.
            const int width = (band.isEmpty() ? 0 : gap) + widths.at(others.at(next));
            // The first column is added even when it alone is too wide, so every band gets at
            // least one new column and the loop ends; DrawCells clips what overflows.
            if (added && used + width > available)
                break;
            band.append(others.at(next++));
            used += width;
            added = true;
        }
        // Sorted, so titles and other columns print in the grid's left-to-right order.
        std::sort(band.begin(), band.end());
        m_bands.append(band);
    } while (next < others.size());
}

// texts, widths and alignments are parallel lists. Cells are laid out from the left margin at
// scaled widths with scaled gaps, one row at m_currentY.
void TSimpleReport::DrawCells(QPainter &canvas, const QStringList &texts, const QList<int> &widths,
                              const QList<Qt::Alignment> &alignments) const
{
    const int gap = int(ColumnGap * m_tableScale);
    const QFontMetricsF metrics = canvas.fontMetrics();
    // The baseline is set by the type's size, not by the font's line box: a font that keeps much room
    // under its baseline would otherwise set its letters on the dotted line under the row.
    const double em = canvas.font().pixelSize() > 0 ? canvas.font().pixelSize() : metrics.height() / 1.2;
    // The baseline sits 0.35 em above the bottom of the row box.
    const double baseline = m_currentY + m_lineHeight - 0.35 * em;
    int x = m_leftMargin;
    for (int i = 0; i < texts.size(); ++i) {
        const int width = widths.at(i);
        const Qt::Alignment align = alignments.at(i);
        // A right-aligned text keeps a blank from the next column.
        const QString text =
            texts.at(i).isEmpty() || !(align & Qt::AlignRight) ? texts.at(i) : texts.at(i) + QLatin1Char(' ');
        if (!text.isEmpty()) {
            const double advance = metrics.horizontalAdvance(text);
            // Centring example: width 2000 and an advance of 800 put the text at x + 600.
            const double left = align & Qt::AlignRight     ? x + width - advance
                                : align & Qt::AlignHCenter ? x + (width - advance) / 2
                                                           : x;
            canvas.save();
            // Clipped to the cell, so a text too long for its width does not run into the next
            // column.
            canvas.setClipRect(QRect(x, m_currentY, width, m_lineHeight));
            // The blank is room, not a letter: drawn, it would join the figure to the next one in the
            // PDF's text.
            DrawTextLine(canvas, QPointF(left, baseline), texts.at(i));
            canvas.restore();
        }
        // A column that would start past m_rightEdge ends the row.
        x += width + gap;
        // Columns that would start beyond the right margin are dropped.
        if (x > m_rightEdge)
            break;
    }
}

// Draws a rule, 100 units, the title cells, a 0.2 mm rule, and another 100 units. It also sets
// m_lineHeight and the table font, which the rows drawn after it use.
void TSimpleReport::DrawTitleBlock(QPainter &canvas, const QStringList &titles, const QList<int> &widths,
                                   const QList<Qt::Alignment> &alignments)
{
    // Drawn with the pen DrawBandPage set before calling this.
    canvas.drawLine(m_leftMargin, m_currentY, m_rightEdge, m_currentY);
    m_currentY += 100;
    // A row is 1.4 times the type's height at the table size.
    m_lineHeight = RoundInt(1.4 * PageFontHeight(TablePoints()));
    canvas.setFont(PageFont(ReportFontName, TablePoints()));
    DrawCells(canvas, titles, widths, alignments);
    canvas.setPen(QPen(Qt::black, 20)); // 0.2 mm
    canvas.drawLine(m_leftMargin, m_currentY + m_lineHeight, m_rightEdge, m_currentY + m_lineHeight);
    m_currentY += m_lineHeight + 100;
}

void TSimpleReport::DrawDottedLine(QPainter &canvas, int y) const
{
    // Saved and restored, so the pen of the rows and rules is left as it was.
    canvas.save();
    // A fine dotted line (0.1 mm, 0.2 mm dots): a dotted hairline of one device pixel would print as
    // a faint solid line on a high-resolution printer.
    QPen dotted(Qt::black, 10, Qt::CustomDashLine, Qt::FlatCap);
    dotted.setDashPattern({2.0, 2.0});
    canvas.setPen(dotted);
    canvas.drawLine(m_leftMargin, y, m_rightEdge, y);
    canvas.restore();
}

bool TSimpleReport::RowFits(const TPrintPreview &page) const
{
    // Strict: the row's bottom must stay above the bottom margin.
    return m_currentY + m_lineHeight < page.PaperSize().height() - m_bottomMargin;
}

bool TSimpleReport::FreshPageHoldsRow(const TPrintPreview &page) const
{
    // Uses the same formula as DrawTitleBlock, because m_lineHeight may not be set yet. The page
    // number of later pages goes into the top margin, so it is not counted here.
    const int lineHeight = RoundInt(1.4 * PageFontHeight(TablePoints()));
    // A new page: the rule, 100, the titles, 100, then the first row.
    const int firstRowBottom = m_topMargin + 100 + lineHeight + 100 + lineHeight;
    if (firstRowBottom < page.PaperSize().height() - m_bottomMargin)
        return true;
    TDialogs::ShowMessage(QStringLiteral("글꼴이 너무 크거나 여백이 너무 넓어서 한 페이지에 한 줄도 "
                                         "인쇄할 수 없습니다.\n페이지설정에서 글꼴 크기나 여백을 줄이세요."));
    // false makes DrawRowPages stop drawing rather than add pages that cannot hold a row.
    return false;
}

// The pen is not reset here; DrawBandPage sets it for every page.
void TSimpleReport::StartNewPage(TPrintPreview &page)
{
    page.NewPage();
    QPainter &canvas = page.Canvas();
    canvas.setBrush(Qt::NoBrush);
    canvas.setFont(ReportFont());
    m_currentY = m_topMargin;
}

// The sizes are fixed page units: 400-unit squares offset by 200, a title box 600 high from L+700,
// and a 6250-wide approval box running from 500 above the top margin to T+800. A 0.5 mm rule is
// drawn at T+920, and the body starts 1100 below the top.
void TSimpleReport::DrawFirstPageHead(TPrintPreview &page)
{
    QPainter &canvas = page.Canvas();
    const int L = m_leftMargin;
    const int T = m_topMargin;
    const int R = m_rightEdge;

    // The logo mark.
    canvas.setPen(QPen(Qt::white, 0));
    canvas.setBrush(QColor(0, 128, 192));
    canvas.drawRect(QRect(L, T, 400, 400));
    canvas.setBrush(QColor(0, 0, 255));
    canvas.drawRect(QRect(L + 200, T + 200, 400, 400));
    // Thin black lines (0.1 mm), which show at every zoom and resolution.
    canvas.setPen(QPen(Qt::black, 10));
    canvas.setBrush(Qt::white);

    canvas.setFont(ReportFont(8, true));
    DrawTextLine(canvas, QRect(L + 700, T, 10000 - 700, 600),
                 Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_title);
    canvas.setBrush(Qt::NoBrush);
    canvas.setFont(ReportFont());

    // The approval box: five cells at the top right, the option texts in the upper row.
    const QString approvals[] = {Approval1, Approval2, Approval3, Approval4, Approval5};
    // The top edge, the line between the two rows, and the bottom edge. The upper row is 500 high
    // and the lower one 800.
    for (const int y : {T - 500, T, T + 800})
        canvas.drawLine(R - 6250, y, R, y);
    for (int k = 0; k <= 5; ++k)
        canvas.drawLine(R - 6250 + k * 1250, T - 500, R - 6250 + k * 1250, T + 800);
    for (int k = 0; k < 5; ++k)
        DrawTextLine(canvas, QRect(R - 6250 + k * 1250, T - 500, 1250, 500),
                     Qt::AlignCenter | Qt::TextSingleLine, approvals[k]);

    canvas.setPen(QPen(Qt::black, 50)); // 0.5 mm
    canvas.drawLine(L, T + 920, R, T + 920);
    m_currentY += 1100;

    const int lineStep = RoundInt(1.2 * PageFontHeight(ReportFontSize));
    DrawHeaderLines(canvas, lineStep);
    DrawRightAligned(canvas, L, R, m_currentY, lineStep, CompanyNameForPrint());
    DrawRightAligned(canvas, L, R, m_currentY + lineStep, lineStep, NowText());
    // The page count at this point, that is, the number of the page being drawn.
    DrawRightAligned(canvas, L, R, m_currentY + 2 * lineStep, lineStep, PageNumberText(page.PageCount()));
    // Moves on by the header lines, or by the three right-hand lines when there are more of them:
    // two header lines give 3 steps and five give 5.
    m_currentY += std::max(int(m_headerLines.size()), 3) * lineStep;
}

void TSimpleReport::Draw(TPrintPreview &page, const TProgressProc &progress)
{
    progress(QStringLiteral("미리보기 작성중"), 0);
    ReadMargins(page);
    m_currentY = m_topMargin;
    // Every drawing counts its five-row groups afresh, also a redraw after a page setup.
    m_rowCounter = 0;

    QAbstractItemModel *model = m_grid ? m_grid->model() : nullptr;
    FetchAllRows(model);
    const TGridUpdateLock lock(m_grid);
    const QList<TGridColumn> columns = VisibleGridColumns(m_grid);
    QStringList titles;
    QList<int> widths;
    QList<Qt::Alignment> alignments;
    if (m_grid) {
        const QFont gridFont = m_grid->font();
        const double dpi = m_grid->logicalDpiX();
        // A font set in pixels is turned into points: 16 px at 96 dpi is 12 pt.
        const double gridPoints =
            gridFont.pointSizeF() > 0 ? gridFont.pointSizeF() : gridFont.pixelSize() * 72.0 / dpi;
        for (const TGridColumn &column : columns) {
            // One inch on screen becomes PageUnitsPerInch units, then scales with the type: a 9 pt
            // grid and a 10 pt report multiply it by 10/9.
            const double pageWidth = column.Width * double(PageUnitsPerInch) / dpi;
            titles.append(column.Title);
            widths.append(RoundInt(pageWidth * ReportFontSize / gridPoints));
            alignments.append(column.Alignment);
        }
    }
    // -1 means no subtotal rows are marked.
    const int markerSection = m_markerFieldName.isEmpty() ? -1 : GridFieldIndex(model, m_markerFieldName);
    WidenToFilledTexts(columns, markerSection, widths);
    // The paper may turn, so the columns are fitted before anything is drawn.
    FitColumns(page, widths);
    // The marker's position among the visible columns; it stays -1 when the marker field is
    // hidden.
    int markerColumn = -1;
    for (int i = 0; i < columns.size(); ++i) {
        if (markerSection >= 0 && columns.at(i).Section == markerSection)
            markerColumn = i;
    }
    // Trimmed, so cells holding only blanks count as empty when titles are chosen.
    const auto cellText = [this, &columns](int row, int column) {
        return GridCellText(m_grid, row, columns.at(column).Section).trimmed();
    };
    FitBands(widths, RowTitleColumnsOfRows(columns, markerColumn, cellText, model ? model->rowCount() : 0));
    DrawFirstPageHead(page);

    const int rows = model ? model->rowCount() : 0;
    TRowSource source{titles,
                      widths,
                      alignments,
                      [this, &columns](int row) {
                          QStringList texts;
                          for (const TGridColumn &column : columns)
                              texts.append(GridCellText(m_grid, row, column.Section));
                          return texts;
                      },
                      [rows](int row) { return RoundInt((row + 1) * 100.0 / rows); },
                      nullptr};
    if (markerSection >= 0) {
        // Runs after the row has been drawn and m_currentY moved past it, so the two lines fall
        // above and below a subtotal row. The five-row count then starts again from it.
        source.afterRow = [this, markerSection](QPainter &canvas, int row) {
            m_marker = GridCellText(m_grid, row, markerSection).left(3);
            if (IsSubtotalMarker(m_marker)) {
                m_rowCounter = 0;
                DrawDottedLine(canvas, m_currentY - m_lineHeight);
                DrawDottedLine(canvas, m_currentY);
            }
        };
    }
    DrawRowPages(page, 0, rows, source, progress);
}

// With no bands (TSimpleReport2 clears them), one band of every column is used. The first band
// draws as many rows as fit, and each other band draws those same rows on a fresh page, so one
// stretch of rows may take several pages.
void TSimpleReport::DrawRowPages(TPrintPreview &page, int first, int rows, const TRowSource &source,
                                 const TProgressProc &progress)
{
    if (m_bands.isEmpty()) {
        TBand all;
        for (int i = 0; i < source.titles.size(); ++i)
            all.append(i);
        m_bands = {all};
    }
    int row = first;
    while (row < rows) {
        const int counter = m_rowCounter;
        // end -1 lets the first band draw until the rows run out or the page is full; the row it
        // returns bounds the other bands.
        const int end = DrawBandPage(page, m_bands.first(), row, -1, rows, source, progress);
        // The columns that did not fit: the same rows again, on a page of their own each.
        for (int band = 1; band < m_bands.size() && end > row; ++band) {
            StartNewPage(page);
            // The five-row counter is restored, so every band draws its dotted lines at the same
            // rows.
            m_rowCounter = counter;
            DrawBandPage(page, m_bands.at(band), row, end, rows, source, progress);
        }
        row = end;
        if (row < rows) {
            // A page without room for a row would be followed by such pages forever.
            if (!FreshPageHoldsRow(page))
                break;
            StartNewPage(page);
        }
    }
    progress(QStringLiteral("완료 (%1 페이지)").arg(page.PageCount()), 0);
    // Lets the final progress message show before control goes back.
    QCoreApplication::processEvents();
}

int TSimpleReport::DrawBandPage(TPrintPreview &page, const TBand &band, int first, int end, int rows,
                                const TRowSource &source, const TProgressProc &progress)
{
    QPainter &canvas = page.Canvas();
    canvas.setPen(QPen(Qt::black, 30));
    // From the second page on, the page number sits above the table, since only the first page's
    // head shows it.
    if (page.PageCount() > 1)
        DrawPageNumberAbove(canvas, page.PageCount());
    const QList<int> widths = Pick(source.widths, band);
    const QList<Qt::Alignment> alignments = Pick(source.alignments, band);
    DrawTitleBlock(canvas, Pick(source.titles, band), widths, alignments);
    // Returns the first row not drawn, which is last when every row fit.
    const int last = end < 0 ? rows : end;
    int row = first;
    while (row < last && RowFits(page)) {
        DrawCells(canvas, Pick(source.texts(row), band), widths, alignments);
        m_currentY += m_lineHeight;
        // The counter runs from 0 to 4, so a dotted line and a progress report follow every fifth
        // row.
        if (m_rowCounter == 4) {
            m_rowCounter = 0;
            DrawDottedLine(canvas, m_currentY);
            progress(PageNumberText(page.PageCount()) + QStringLiteral(" 작성"), source.percent(row));
        } else {
            ++m_rowCounter;
        }
        if (source.afterRow)
            source.afterRow(canvas, row);
        ++row;
    }
    return row;
}

void TSimpleReport::ShowModalPreview()
{
    TfrmCustomPreview2 form(QApplication::activeWindow());
    form.SetTitle(m_title);
    form.SetPdfName(m_pdfName.isEmpty() ? TitleWithPeriod(m_title, m_headerLines) : m_pdfName);
    // The preview takes the paper of a printer made from the report printer choice.
    form.PrintPreview->TakePrinterPaper(*MakePrinter(ReportPrinterChoice()));
    // The preview calls this again for each redraw, which is why Draw resets its state every time.
    form.SetDrawProc([this](TPrintPreview &page, const TProgressProc &progress) { Draw(page, progress); });
    form.setWindowState(Qt::WindowMaximized);
    form.exec();
}

void TSimpleReport::ShowPreview()
{
    const QAbstractItemModel *model = m_grid ? m_grid->model() : nullptr;
    // A missing model and an empty model are both reported, and no preview opens.
    if (!model || model->rowCount() == 0) {
        TDialogs::ShowMessage(QStringLiteral("인쇄할 데이터가 없습니다."));
        return;
    }
    ShowModalPreview();
}

// --- TSimpleReport2 ---

void TSimpleReport2::Draw(TPrintPreview &page, const TProgressProc &progress)
{
    // Draws a string grid whose row 0 holds the column titles. Widths come from the formats as
    // shares of the page, so nothing is shrunk, turned or split into bands.
    progress(QStringLiteral("미리보기 작성중"), 0);
    ReadMargins(page);
    m_tableScale = 1.0; // the shares of the page width always fit
    // With no bands, DrawRowPages prints every column as one band.
    m_bands.clear();
    m_currentY = m_topMargin;
    m_rowCounter = 0;
    QPainter &canvas = page.Canvas();
    canvas.setPen(QPen(Qt::black, 0));
    canvas.setBrush(Qt::NoBrush);
    // The title is centred, 2 points above the report size and bold.
    canvas.setFont(ReportFont(2, true));
    DrawTextLine(canvas, QRect(m_leftMargin, m_topMargin, m_rightEdge - m_leftMargin, 600),
                 Qt::AlignCenter | Qt::TextSingleLine, Title());
    m_currentY += 1100;
    canvas.setFont(ReportFont());

    const int lineStep = RoundInt(1.2 * PageFontHeight(ReportFontSize));
    const int headerCount = int(HeaderLines().size());
    DrawHeaderLines(canvas, lineStep);
    // The date goes under the last header line, so that a second header line is never overprinted.
    const int dateLine = std::max(1, headerCount);
    DrawLeftAligned(canvas, m_leftMargin, m_rightEdge, m_currentY + dateLine * lineStep, lineStep,
                    QStringLiteral("작성일자: ") + NowText());
    DrawRightAligned(canvas, m_leftMargin, m_rightEdge, m_currentY + (dateLine + 1) * lineStep, lineStep,
                     PageNumberText(page.PageCount()));
    m_currentY += std::max(3, dateLine + 2) * lineStep;

    // Net width is the paper less both margins and one gap between each pair of formats, hidden
    // formats included: 21000 wide with 1500 margins and 6 formats gives 18000 − 1500 = 16500.
    const int netWidth = page.PaperSize().width() - m_leftMargin - m_rightMargin -
                         ColumnGap * int(m_columnFormats.size()) + ColumnGap;
    QList<int> columnsShown;
    QStringList titles;
    QList<int> widths;
    QList<Qt::Alignment> alignments;
    const int gridColumns = m_stringGrid ? m_stringGrid->columnCount() : 0;
    // Formats beyond the grid's column count are ignored.
    for (int i = 0; i < m_columnFormats.size() && i < gridColumns; ++i) {
        const TGridColumnFormat &format = m_columnFormats.at(i);
        if (!format.Visible)
            continue;
        columnsShown.append(i);
        titles.append(m_stringGrid->index(0, i).data().toString());
        widths.append(RoundInt(netWidth * format.Width));
        alignments.append(format.Alignment == 1   ? Qt::AlignRight
                          : format.Alignment == 2 ? Qt::AlignHCenter
                                                  : Qt::AlignLeft);
    }
    const int rows = m_stringGrid ? m_stringGrid->rowCount() : 0;

    const TRowSource source{titles,
                            widths,
                            alignments,
                            [this, &columnsShown](int row) {
                                QStringList texts;
                                for (const int i : columnsShown)
                                    texts.append(m_stringGrid->index(row, i).data().toString());
                                return texts;
                            },
                            [rows](int row) { return RoundInt(row * 100.0 / (rows - 1)); },
                            nullptr};
    // Starts at row 1, since row 0 gave the titles.
    DrawRowPages(page, 1, rows, source, progress);
}

void TSimpleReport2::ShowPreview()
{
    // No empty check here: a grid holding only its title row gives a preview with no table rows.
    ShowModalPreview();
}

// --- PrintGrid ---

void PrintGrid(const QString &title, QTableView *grid, const QString &markerFieldName, bool print,
               const QStringList &headerLines, const QString &pdfName)
{
    const QAbstractItemModel *model = grid ? grid->model() : nullptr;
    // Returns without a message when there is nothing to print, unlike ShowPreview.
    if (!model || model->rowCount() == 0)
        return;
    TSimpleReport report;
    report.SetTitle(title);
    report.SetGrid(grid);
    report.SetMarkerFieldName(markerFieldName);
    report.HeaderLines() = headerLines;
    report.SetPdfName(pdfName);
    report.SetPrintFlag(print);
    report.ShowPreview();
}
