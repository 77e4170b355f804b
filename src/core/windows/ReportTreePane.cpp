/*
 * Builds the report tree pane. A header strip holds a title and a close button, and below it a
 * read-only tree is filled once from ReportTree(). Each branch becomes a top-level folder with its
 * leaves as file items. A double click on an item without children emits CaptionChosen with its
 * text, and whoever is connected to the signal decides what that caption opens.
 */
#include "windows/ReportTreePane.h"

#include "services/FunctionCodes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TReportTreePane::TReportTreePane(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Panel1"));
    // Only the width is set here; the height is left as it is.
    resize(212, height());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *header = new QWidget(this);
    header->setAutoFillBackground(true);
    header->setBackgroundRole(QPalette::Mid);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(6, 2, 2, 2);
    headerLayout->addWidget(new QLabel(QStringLiteral("보고서"), header));
    auto *close = new QToolButton(header);
    close->setObjectName(QStringLiteral("SpeedButton2"));
    close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close->setAutoRaise(true);
    // Closing only hides the pane, so its tree stays filled and it can be shown again.
    connect(close, &QToolButton::clicked, this, &QWidget::hide);
    headerLayout->addStretch();
    headerLayout->addWidget(close);
    layout->addWidget(header);

    TreeView = new QTreeWidget(this);
    TreeView->setObjectName(QStringLiteral("TreeView"));
    TreeView->setHeaderHidden(true);
    TreeView->setIndentation(19);
    TreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView->setExpandsOnDoubleClick(true);
    // The tree is filled only here, in the constructor.
    for (const TReportBranch &branch : ReportTree()) {
        auto *node = new QTreeWidgetItem(TreeView, {branch.Caption});
        node->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
        for (const QString &leaf : branch.Leaves) {
            auto *item = new QTreeWidgetItem(node, {leaf});
            item->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
        }
    }
    // Only a leaf opens a window; a branch just opens or closes.
    connect(TreeView, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        // An item counts as a leaf whenever it has no children, whatever its depth.
        if (item && item->childCount() == 0)
            emit CaptionChosen(item->text(0));
    });
    layout->addWidget(TreeView);
}
