#pragma once

#include <QHeaderView>

class QTableView;

// A grid header whose sort mark points up while the column sorts ascending and down while it sorts
// descending, drawn right of the title in room of its own, so that it never covers the title.
class TSortMarkHeader : public QHeaderView
{
    Q_OBJECT
public:
    explicit TSortMarkHeader(Qt::Orientation orientation, QWidget *parent = nullptr);

    // Gives the grid this header for its column titles (clickable, titles not highlighted with the
    // cursor), marking none; every sortable list of the program has it.
    static TSortMarkHeader *Install(QTableView *grid);

    // The room the mark takes at the right of its section.
    static constexpr int MarkRoom = 13;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
};

// Marks the column sorted in the data's order: ascending points up. A section below 0 shows no mark.
void ShowSortMark(QHeaderView *header, int section, bool ascending);
