#pragma once

#include "windows/SortMarkHeader.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QTimer>
#include <QWidget>

#include <algorithm>

// The shown top-level windows of the class.
template<typename T> QList<T *> ShownWindows()
{
    QList<T *> shown;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<T *>(widget); window && window->isVisible())
            shown << window;
    }
    return shown;
}

// The shown top-level window of the class, when one is open.
template<typename T> T *ShownWindow()
{
    const QList<T *> shown = ShownWindows<T>();
    return shown.isEmpty() ? nullptr : shown.first();
}

// Answers the next pick dialog of the class with the row of its list ("DataView"), or a cancel for -1;
// tells how many rows it offered when asked.
template<typename Dialog> void AnswerPick(QObject *context, int row, int *offered = nullptr)
{
    auto *poll = new QTimer(context);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, context, [poll, row, offered] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll->stop();
        poll->deleteLater();
        auto *view = dialog->template findChild<QTableView *>(QStringLiteral("DataView"));
        if (offered)
            *offered = view->model()->rowCount();
        if (row < 0) {
            dialog->reject();
            return;
        }
        view->setCurrentIndex(view->model()->index(row, 0));
        dialog->btnSelectClick();
    });
    poll->start();
}

// Deletes every top-level window of the class, shown or not.
template<typename T> void DeleteWindows()
{
    // Deleting one window may take others with it: hold guarded pointers first.
    QList<QPointer<QWidget>> open;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<T *>(widget))
            open << widget;
    }
    for (const QPointer<QWidget> &widget : open)
        delete widget.data();
}

// The sort mark a header draws on a section, read from a picture of the header as a user sees it: the dark
// pixels in the mark's room at the right end of the title form a triangle whose rows widen away from its
// tip (SortUp points up). Anything else there, or nothing, is None.
inline QStyleOptionHeader::SortIndicator DrawnSortMark(QHeaderView *header, int section)
{
    // The section is brought into the header's view for the picture.
    const int offset = header->offset();
    header->setOffsetToSectionPosition(header->visualIndex(section));
    const QImage picture = header->grab().toImage();
    const int right = header->sectionViewportPosition(section) + header->sectionSize(section);
    header->setOffset(offset);
    const qreal ratio = picture.devicePixelRatio();
    const int from = int((right - TSortMarkHeader::MarkRoom) * ratio);
    const int to = std::min(int((right - 2) * ratio), int(picture.width()));
    QList<int> widths;
    for (int y = 0; y < picture.height(); ++y) {
        int dark = 0;
        for (int x = std::max(from, 0); x < to; ++x)
            dark += qGray(picture.pixel(x, y)) < 96 ? 1 : 0;
        if (dark > 0)
            widths << dark;
    }
    if (widths.size() < 2 || widths.first() == widths.last())
        return QStyleOptionHeader::None;
    const bool up = widths.first() < widths.last();
    for (qsizetype i = 1; i < widths.size(); ++i) {
        if (up ? widths[i] < widths[i - 1] : widths[i] > widths[i - 1])
            return QStyleOptionHeader::None;
    }
    return up ? QStyleOptionHeader::SortUp : QStyleOptionHeader::SortDown;
}
