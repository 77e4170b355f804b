/*
 * Builds the page range dialog: one radio button for all pages and one for a range, whose two spin
 * boxes are bounded to 1..pageCount, and Range() turns the choice into the text the print dialog
 * takes. Editing either box selects the range button, and the first box raises the second's
 * minimum.
 */
#include "print/PageRangeDialog.h"

#include "base/Dialogs.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

TPageRangeDialog::TPageRangeDialog(int pageCount, QWidget *parent)
    : QDialog(parent)
{
    // A pageCount of 0 or less still gives boxes ranging 1..1, so the dialog offers pages 1 to 1.
    const int last = std::max(1, pageCount);
    auto *range = new QGroupBox(QStringLiteral("인쇄 범위"), this);
    rbAll = new QRadioButton(QStringLiteral("모든 페이지(&A)"), range);
    rbAll->setObjectName(QStringLiteral("rbAll"));
    rbAll->setChecked(true);
    rbRange = new QRadioButton(QStringLiteral("페이지(&G)"), range);
    rbRange->setObjectName(QStringLiteral("rbRange"));
    eFrom = new QSpinBox(range);
    eFrom->setObjectName(QStringLiteral("eFrom"));
    eFrom->setRange(1, last);
    eTo = new QSpinBox(range);
    eTo->setObjectName(QStringLiteral("eTo"));
    eTo->setRange(1, last);
    // Set before the connections below, so these starting values leave "모든 페이지" checked.
    eTo->setValue(last);
    // A page typed is a range chosen; the last page never comes before the first.
    connect(eFrom, &QSpinBox::valueChanged, this, [this](int from) {
        rbRange->setChecked(true);
        eTo->setMinimum(from);
    });
    connect(eTo, &QSpinBox::valueChanged, rbRange, [this] { rbRange->setChecked(true); });

    auto *pages = new QHBoxLayout;
    pages->addWidget(rbRange);
    pages->addWidget(eFrom);
    pages->addWidget(new QLabel(QStringLiteral("~"), range));
    pages->addWidget(eTo);
    auto *rows = new QVBoxLayout(range);
    rows->addWidget(rbAll);
    rows->addLayout(pages);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(range);
    layout->addWidget(TDialogs::MakeOkCancelButtons(this));
}

QString TPageRangeDialog::Range() const
{
    if (rbAll->isChecked())
        return QString();
    // From 3 to 7 gives "3-7".
    return QStringLiteral("%1-%2").arg(eFrom->value()).arg(eTo->value());
}
