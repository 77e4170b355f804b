/*
 * Draws and looks up the items of the payment list. Each item keeps a line key under KeyRole, and
 * its text is split at the first tab into a left part and a right part. The delegate gives every
 * row the height ItemHeight, paints the background from the palette, and passes the left part
 * through FitLeft so that it never runs into the right-aligned part. AddLine, SelectedKey and
 * ItemOf work with line keys, not row positions.
 */
#include "vouchers/windows/PaymentListBox.h"

#include <QPainter>
#include <QStyledItemDelegate>

namespace {

class TPaymentLineDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Only the height is replaced. Because the constructor sets uniform item sizes, the view can
    // use this one size for every row.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(TPaymentListBox::ItemHeight);
        return size;
    }

    // The selection colour comes from the palette, not from the style's item panel. Text with no
    // tab is drawn whole on the left and may be clipped.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette &palette = option.palette;
        painter->fillRect(option.rect, selected ? palette.highlight() : palette.base());
        painter->setPen(selected ? palette.highlightedText().color() : palette.text().color());
        painter->setFont(option.font);
        const QString text = index.data(Qt::DisplayRole).toString();
        const QRect r = option.rect.adjusted(2, 0, -2, 0);
        const qsizetype tab = text.indexOf(QLatin1Char('\t'));
        if (tab < 0) {
            painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, text);
            return;
        }
        // Everything after the first tab belongs to the right part, including any further tabs.
        const QString right = text.mid(tab + 1);
        // The budget is the full row width less 7. That is 3 pixels narrower than the 4 pixels the
        // insets take, so a small gap stays before the amount. A row 200 wide gives FitLeft a
        // width of 193.
        const QString left =
            TPaymentListBox::FitLeft(text.left(tab), right, option.fontMetrics, option.rect.width() - 7);
        painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, left);
        painter->drawText(r, Qt::AlignRight | Qt::AlignVCenter, right);
    }
};

} // namespace

TPaymentListBox::TPaymentListBox(QWidget *parent)
    : QListWidget(parent)
{
    setItemDelegate(new TPaymentLineDelegate(this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void TPaymentListBox::AddLine(int pkid, const QString &text)
{
    auto *item = new QListWidgetItem(text, this);
    item->setData(KeyRole, pkid);
    // The tooltip shows the whole text, with the tab turned into a space, so a left part cut short
    // with "..." can still be read.
    item->setToolTip(QString(text).replace(QLatin1Char('\t'), QLatin1Char(' ')));
}

bool TPaymentListBox::SelectedKey(int &pkid) const
{
    const QList<QListWidgetItem *> selected = selectedItems();
    if (selected.isEmpty())
        return false;
    // SelectedKey only writes pkid when it returns true. With single selection, the first selected
    // item is the only one.
    pkid = selected.first()->data(KeyRole).toInt();
    return true;
}

QListWidgetItem *TPaymentListBox::ItemOf(int pkid) const
{
    // A linear scan. If two items share a key, the first one in list order is returned.
    for (int i = 0; i < count(); ++i) {
        if (item(i)->data(KeyRole).toInt() == pkid)
            return item(i);
    }
    return nullptr;
}

QString TPaymentListBox::FitLeft(const QString &left, const QString &right, const QFontMetrics &metrics,
                                 int width)
{
    const int rightWidth = metrics.horizontalAdvance(right);
    // The right part is never shortened; only the left part gives up characters. Example: width
    // 100, right part 40 wide, left part "ABCDEFGH" at 10 per character, "..." 9 wide. 80+40 does
    // not fit; "ABCDEFG..." is 119 and "ABCDEF..." is 109; "ABCDE..." is 99 and is returned.
    if (metrics.horizontalAdvance(left) + rightWidth <= width)
        return left;
    QString shortened = left;
    while (!shortened.isEmpty()) {
        shortened.chop(1);
        const QString candidate = shortened + QStringLiteral("...");
        if (metrics.horizontalAdvance(candidate) + rightWidth <= width)
            return candidate;
    }
    // This is reached when even one character plus "..." does not fit. "..." is then returned even
    // if it is wider than the width.
    return QStringLiteral("...");
}
