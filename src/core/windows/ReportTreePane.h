#pragma once

#include <QWidget>

class QTreeWidget;

// The report tree on the left of the main window, under its header with a close button: the branches
// open and close, a double click on a leaf chooses its caption.
class TReportTreePane : public QWidget
{
    Q_OBJECT
public:
    explicit TReportTreePane(QWidget *parent);

    QTreeWidget *TreeView = nullptr;

signals:
    void CaptionChosen(const QString &caption);
};
