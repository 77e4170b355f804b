#pragma once

#include <QHeaderView>

// A grid header whose sort mark points up while the column sorts ascending and down while it sorts
// descending, drawn right of the title in room of its own, so that it never covers the title.
class TSortMarkHeader : public QHeaderView
{
    Q_OBJECT
public:
    explicit TSortMarkHeader(Qt::Orientation orientation, QWidget *parent = nullptr);

    // The room the mark takes at the right of its section.
    static constexpr int MarkRoom = 13;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
};
