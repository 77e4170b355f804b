#include "salesreports/windows/SalesRangeCondition.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "masters/windows/ConditionParts.h"
#include "masters/windows/PickDialogs.h"
#include "windows/DatePicker.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QToolButton>

namespace {

constexpr int Left = 8;

} // namespace

TfrmSalesRangeCondition::TfrmSalesRangeCondition(const TSalesRangeLayout &layout, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_layout(layout)
    , m_conditions(TodayConditions())
{
    setObjectName(layout.FormClass);
    setFixedSize(284, layout.Height);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(4, 4, 276, layout.Height - 44);
    auto *page = new QWidget;
    PageControl1->addTab(page, QStringLiteral("검색조건"));

    auto *dateLabel = new QLabel(QStringLiteral("검색기간"), page);
    dateLabel->setObjectName(QStringLiteral("lblDate"));
    dateLabel->setGeometry(Left, 4, 240, 16);
    eDateFrom = new TDatePicker(m_conditions.DateFrom, page);
    eDateFrom->setObjectName(QStringLiteral("eDateFrom"));
    eDateFrom->setGeometry(Left, 20, 240, 20);
    eDateTo = new TDatePicker(m_conditions.DateTo, page);
    eDateTo->setObjectName(QStringLiteral("eDateTo"));
    eDateTo->setGeometry(Left, 44, 240, 20);
    connect(eDateFrom, &QDateEdit::dateChanged, this,
            [this](const QDate &date) { m_conditions.DateFrom = date; });
    connect(eDateTo, &QDateEdit::dateChanged, this,
            [this](const QDate &date) { m_conditions.DateTo = date; });

    int top = 70;
    for (int r = 0; r < layout.Ranges.size(); ++r) {
        const TSalesRange &range = layout.Ranges.at(r);
        auto *label = new QLabel(range.Caption, page);
        label->setObjectName(QStringLiteral("lbl") + range.Name);
        label->setGeometry(Left, top, 240, 16);
        top += 16;
        for (const bool from : {true, false}) {
            const QString end = from ? QStringLiteral("From") : QStringLiteral("To");
            TEnd e;
            e.Range = r;
            e.From = from;
            e.Edit = new QLineEdit(page);
            e.Edit->setObjectName(QStringLiteral("e") + range.Name + end);
            e.Edit->setGeometry(Left, top, 220, 20);
            e.Button = new QToolButton(page);
            e.Button->setObjectName(QStringLiteral("btn") + range.Name + end);
            e.Button->setText(QStringLiteral("..."));
            e.Button->setGeometry(Left + 220, top, 20, 20);
            e.Button->setFocusPolicy(Qt::NoFocus);
            const int index = int(m_ends.size());
            connect(e.Button, &QToolButton::clicked, this, [this, index] { Pick(index); });
            connect(e.Edit, &QLineEdit::textEdited, this, [this, index](const QString &text) {
                const TEnd &typed = m_ends.at(index);
                if (text == EndText(typed))
                    return;
                OpenEnd(typed);
                if (m_layout.EmptyOnType)
                    typed.Edit->clear();
            });
            m_ends.append(e);
            top += 24;
        }
        top += 4;
    }

    MakeConditionButtons(this, Button1, Button2, "Button1", "Button2", 284 - 8, layout.Height - 32);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

    QList<QWidget *> order = {eDateFrom, eDateTo};
    for (const TEnd &e : std::as_const(m_ends))
        order << e.Edit;
    order << Button1 << Button2;
    for (int i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order.at(i), order.at(i + 1));
    for (QWidget *control : std::as_const(order)) {
        if (control == Button1 || control == Button2)
            continue;
        control->installEventFilter(this);
        // The date edits type into an inner line edit, which sees the keys first.
        if (auto *inner = control->findChild<QLineEdit *>())
            inner->installEventFilter(this);
    }
}

QLineEdit *TfrmSalesRangeCondition::FromEdit(const QString &name) const
{
    for (const TEnd &e : m_ends)
        if (e.From && m_layout.Ranges.at(e.Range).Name == name)
            return e.Edit;
    return nullptr;
}

QLineEdit *TfrmSalesRangeCondition::ToEdit(const QString &name) const
{
    for (const TEnd &e : m_ends)
        if (!e.From && m_layout.Ranges.at(e.Range).Name == name)
            return e.Edit;
    return nullptr;
}

void TfrmSalesRangeCondition::SetConditions(const TReportConditions &conditions)
{
    m_conditions = conditions;
    ShowEnds();
}

QString TfrmSalesRangeCondition::EndText(const TEnd &end) const
{
    const TReportConditions &c = m_conditions;
    switch (m_layout.Ranges.at(end.Range).Kind) {
    case TSalesRangeKind::Partner: {
        const TBusiPartRecord &bp = end.From ? c.BpFrom : c.BpTo;
        return bp.PKId > 0 ? bp.ShortName : QString();
    }
    case TSalesRangeKind::Item: {
        const TItemRecord &item = end.From ? c.ItemFrom : c.ItemTo;
        return item.PKId > 0 ? ConditionItemText(item) : QString();
    }
    case TSalesRangeKind::Employee: {
        const TEmployee &employee = end.From ? c.InChargeFrom : c.InChargeTo;
        return employee.PKId > 0 ? employee.FullName : QString();
    }
    }
    return QString();
}

void TfrmSalesRangeCondition::OpenEnd(const TEnd &end)
{
    TReportConditions &c = m_conditions;
    switch (m_layout.Ranges.at(end.Range).Kind) {
    case TSalesRangeKind::Partner:
        (end.From ? c.BpFrom : c.BpTo) = TBusiPartRecord();
        break;
    case TSalesRangeKind::Item:
        (end.From ? c.ItemFrom : c.ItemTo) = TItemRecord();
        break;
    case TSalesRangeKind::Employee:
        (end.From ? c.InChargeFrom : c.InChargeTo) = TEmployee();
        break;
    }
}

void TfrmSalesRangeCondition::ShowEnds()
{
    eDateFrom->setDate(m_conditions.DateFrom);
    eDateTo->setDate(m_conditions.DateTo);
    for (const TEnd &e : std::as_const(m_ends))
        e.Edit->setText(EndText(e));
}

void TfrmSalesRangeCondition::Pick(int endIndex)
{
    const TEnd end = m_ends.at(endIndex);
    const TSalesRange &range = m_layout.Ranges.at(end.Range);
    end.Edit->setFocus();
    TReportConditions &c = m_conditions;
    try {
        switch (range.Kind) {
        case TSalesRangeKind::Partner: {
            TBusiPartRecord picked = end.From ? c.BpFrom : c.BpTo;
            if (!SelectBusiPart(QString(), range.PartnerFilter, QString(), true, picked))
                return;
            (end.From ? c.BpFrom : c.BpTo) = picked;
            if (end.From)
                c.BpTo = picked;
            break;
        }
        case TSalesRangeKind::Item: {
            TItemRecord picked = end.From ? c.ItemFrom : c.ItemTo;
            if (!SelectItem(QString(), QString(), QString(), true, picked))
                return;
            (end.From ? c.ItemFrom : c.ItemTo) = picked;
            if (end.From)
                c.ItemTo = picked;
            break;
        }
        case TSalesRangeKind::Employee: {
            TEmployee picked = end.From ? c.InChargeFrom : c.InChargeTo;
            if (!SelectEmployee(QString(), QString(), end.Edit->text(), true, picked))
                return;
            (end.From ? c.InChargeFrom : c.InChargeTo) = picked;
            if (end.From)
                c.InChargeTo = picked;
            break;
        }
        }
    } catch (const EDatabaseError &e) {
        ShowConditionError(e);
        return;
    }
    // The from-end filled its to-end too; every other edit keeps what the user typed.
    for (const TEnd &e : std::as_const(m_ends))
        if (e.Range == end.Range && (e.Edit == end.Edit || end.From))
            e.Edit->setText(EndText(e));
}

void TfrmSalesRangeCondition::showEvent(QShowEvent *event)
{
    ShowEnds();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
    eDateFrom->setFocus();
}

bool TfrmSalesRangeCondition::eventFilter(QObject *watched, QEvent *event)
{
    QList<QPair<QObject *, QToolButton *>> pickers;
    for (const TEnd &e : std::as_const(m_ends))
        pickers.append({e.Edit, e.Button});
    if (ConditionKey(
            this, watched, event, [this] { focusNextChild(); }, pickers))
        return true;
    return QDialog::eventFilter(watched, event);
}

bool EditSalesRangeConditions(const TSalesRangeLayout &layout, const QString &caption,
                              TReportConditions &conditions)
{
    TfrmSalesRangeCondition dialog(layout, QApplication::activeWindow());
    dialog.setWindowTitle(caption);
    dialog.SetConditions(conditions);
    if (!RunConditionDialog(dialog, caption))
        return false;
    conditions = dialog.Conditions();
    return true;
}
