#pragma once

#include <QApplication>
#include <QHeaderView>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionHeader>
#include <QWidget>

// The shown top-level window of the class, when one is open.
template<typename T> T *ShownWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<T *>(widget); window && window->isVisible())
            return window;
    }
    return nullptr;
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

// The sort mark a header draws on a section (SortUp points up), read from a painting of the header.
inline QStyleOptionHeader::SortIndicator DrawnSortMark(QHeaderView *header, int section)
{
    class TRecorder : public QProxyStyle
    {
    public:
        mutable QMap<int, QStyleOptionHeader::SortIndicator> Marks;
        void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                         const QWidget *widget) const override
        {
            if (const auto *title = qstyleoption_cast<const QStyleOptionHeader *>(option);
                title && element == CE_Header)
                Marks.insert(title->section, title->sortIndicator);
            QProxyStyle::drawControl(element, option, painter, widget);
        }
    };
    TRecorder recorder;
    header->setStyle(&recorder);
    // The section is brought into the header's view for the painting.
    const int offset = header->offset();
    header->setOffsetToSectionPosition(header->visualIndex(section));
    header->grab();
    header->setOffset(offset);
    header->setStyle(nullptr);
    return recorder.Marks.value(section, QStyleOptionHeader::None);
}
