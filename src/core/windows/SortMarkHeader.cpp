/*
 * Provides a grid header that paints its own sort triangle in a strip reserved at the right of the
 * sorted section, plus helpers to install it and to choose the marked column. Install replaces the
 * table's horizontal header and clears the mark through ShowSortMark. paintSection has the style
 * draw the section background and a label narrowed by MarkRoom, then fills the triangle itself in
 * the direction given by the header's sort order.
 */
#include "windows/SortMarkHeader.h"

#include <QPainter>
#include <QPolygon>
#include <QStyleOption>
#include <QTableView>

TSortMarkHeader::TSortMarkHeader(Qt::Orientation orientation, QWidget *parent)
    : QHeaderView(orientation, parent)
{}

TSortMarkHeader *TSortMarkHeader::Install(QTableView *grid)
{
    auto *header = new TSortMarkHeader(Qt::Horizontal, grid);
    grid->setHorizontalHeader(header);
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    // Section -1 hides the indicator, so a freshly installed grid shows no mark until a column is
    // sorted.
    ShowSortMark(header, -1, true);
    return header;
}

void ShowSortMark(QHeaderView *header, int section, bool ascending)
{
    header->setSortIndicatorShown(section >= 0);
    header->setSortIndicator(section, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void TSortMarkHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    QStyleOptionHeaderV2 option;
    initStyleOption(&option);
    // Title, position and sort state come from this logical section, and the rect is then replaced
    // by the one being painted.
    initStyleOptionForIndex(&option, logicalIndex);
    option.rect = rect;
    // The style's own mark sits over the title and points down for ascending: this header draws its own.
    const bool marked = option.sortIndicator != QStyleOptionHeader::None;
    option.sortIndicator = QStyleOptionHeader::None;

    // The brush origin is moved to the section's top-left while the style draws, then set back to
    // its value on entry.
    const QPointF origin = painter->brushOrigin();
    painter->save();
    painter->setBrushOrigin(rect.topLeft());
    style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);
    QStyleOptionHeaderV2 label = option;
    if (marked)
        label.rect.setRight(label.rect.right() - MarkRoom);
    style()->drawControl(QStyle::CE_HeaderLabel, &label, painter, this);
    if (marked) {
        const bool up = sortIndicatorOrder() == Qt::AscendingOrder;
        const int width = 7;
        const int height = 4;
        // With MarkRoom 13 and width 7, left is rect.right() - 10, so the triangle spans 7 pixels
        // with 3 spare on each side of the 13-pixel strip; top centres the 4-pixel height
        // vertically.
        const int left = rect.right() - MarkRoom + (MarkRoom - width) / 2;
        const int top = rect.center().y() - height / 2;
        QPolygon mark;
        if (up)
            mark << QPoint(left, top + height) << QPoint(left + width, top + height)
                 << QPoint(left + width / 2, top);
        else
            mark << QPoint(left, top) << QPoint(left + width, top) << QPoint(left + width / 2, top + height);
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(Qt::NoPen);
        painter->setBrush(palette().color(QPalette::ButtonText));
        painter->drawPolygon(mark);
    }
    painter->restore();
    painter->setBrushOrigin(origin);
}
