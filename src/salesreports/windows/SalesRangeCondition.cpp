/*
 * Implements the range filter dialog: the period on top, then for each layout range a caption and
 * a from row and a to row, each row an edit and a pick button. The dialog works on its own copy of
 * the conditions, m_conditions: picks write into it, typing over an end resets that end, and
 * ShowEnds writes it back into the edits on SetConditions and on every show. m_ends holds the rows
 * in creation order, range by range with from before to, and the button and edit handlers capture
 * their position in it. EditSalesRangeConditions runs the dialog and copies the conditions back
 * only on OK.
 */
#include "salesreports/windows/SalesRangeCondition.h"

#include "data/Dbacc.h"
#include "masters/windows/ConditionParts.h"
#include "masters/windows/PickDialogs.h"
#include "windows/DatePicker.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

constexpr int Left = 8;
// Caption, edit and pick button of a range row.
constexpr TConditionRows Rows{Left, 240, 16, 220, 20, Left + 220, 20};

} // namespace

TfrmSalesRangeCondition::TfrmSalesRangeCondition(const TSalesRangeLayout &layout, QWidget *parent)
    : QDialog(parent, ConditionDialogFlags)
    , m_layout(layout)
    , m_conditions(TodayConditions())
{
    setObjectName(layout.FormClass);
    // The page is 284 wide and as tall as the layout asks.
    auto *page = MakeConditionPage(this, PageControl1, 284, layout.Height);
    Rows.Label(page, QStringLiteral("검색기간"), QStringLiteral("lblDate"), 4);
    MakeConditionDates(page, eDateFrom, eDateTo, m_conditions.DateFrom, m_conditions.DateTo,
                       QRect(Left, 20, 240, 20), 24);
    FollowConditionDates(eDateFrom, eDateTo, m_conditions.DateFrom, m_conditions.DateTo);

    // Range rows start at 70; each range takes 16 for its caption, 24 per end and 4 of gap, 68 in
    // all. With one range the caption stands at 70, the from row at 86, the to row at 110 and a
    // next range would start at 138.
    int top = 70;
    for (int r = 0; r < layout.Ranges.size(); ++r) {
        const TSalesRange &range = layout.Ranges.at(r);
        Rows.Label(page, range.Caption, QStringLiteral("lbl") + range.Name, top);
        top += 16;
        for (const bool from : {true, false}) {
            const QString end = from ? QStringLiteral("From") : QStringLiteral("To");
            TEnd e;
            e.Range = r;
            e.From = from;
            e.Edit = Rows.Edit(page, QStringLiteral("e") + range.Name + end, top);
            e.Button = Rows.PickButton(page, QStringLiteral("btn") + range.Name + end, top);
            // Taken before the append, so it equals this end's position in m_ends.
            const int index = int(m_ends.size());
            connect(e.Button, &QToolButton::clicked, this, [this, index] { Pick(index); });
            connect(e.Edit, &QLineEdit::textEdited, this, [this, index](const QString &text) {
                // The end is read from m_ends when the signal fires, because e is a local copy.
                const TEnd &typed = m_ends.at(index);
                // textEdited fires only on user edits, not on setText, so ShowEnds never reaches
                // this; text that still matches the shown end changes nothing.
                if (text == EndText(typed))
                    return;
                // The end is reset to an open one in m_conditions; the edit keeps the typed text
                // unless EmptyOnType clears it.
                OpenEnd(typed);
                if (m_layout.EmptyOnType)
                    typed.Edit->clear();
            });
            m_ends.append(e);
            top += 24;
        }
        top += 4;
    }

    // Both buttons sit 8 from the right edge of the 284-wide page and 32 above the bottom.
    MakeConditionButtons(this, Button1, Button2, "Button1", "Button2", 284 - 8, layout.Height - 32);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

    // Tab order runs through both dates, every range edit in row order, then the two buttons.
    QList<QWidget *> order = {eDateFrom, eDateTo};
    for (const TEnd &e : std::as_const(m_ends))
        order << e.Edit;
    order << Button1 << Button2;
    ChainTabOrder(order);
    // Key handling watches every widget but the two buttons.
    WatchConditionKeys(this, order.mid(0, order.size() - 2));
}

// Returns the first from-end edit whose range has this name; ToEdit does the same for the to-end.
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

// Picks the record of the range's kind and end and returns its shown text; a kind outside the
// switch gives an empty string.
QString TfrmSalesRangeCondition::EndText(const TEnd &end) const
{
    const TReportConditions &c = m_conditions;
    switch (m_layout.Ranges.at(end.Range).Kind) {
    case TSalesRangeKind::Partner:
        return ShownEndText(end.From ? c.BpFrom : c.BpTo);
    case TSalesRangeKind::Item:
        return ShownEndText(end.From ? c.ItemFrom : c.ItemTo);
    case TSalesRangeKind::Employee:
        return ShownEndText(end.From ? c.InChargeFrom : c.InChargeTo);
    }
    return QString();
}

// Assigns a default-constructed record to the end, which is what makes it an open end.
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
    // Copied by value, so the end stays usable while the pick dialog runs.
    const TEnd end = m_ends.at(endIndex);
    const TSalesRange &range = m_layout.Ranges.at(end.Range);
    end.Edit->setFocus();
    TReportConditions &c = m_conditions;
    try {
        switch (range.Kind) {
        case TSalesRangeKind::Partner: {
            // The pick starts from the end's current record; a cancelled pick returns with the
            // conditions unchanged.
            TBusiPartRecord picked = end.From ? c.BpFrom : c.BpTo;
            if (!SelectBusiPart(QString(), range.PartnerFilter, QString(), true, picked))
                return;
            (end.From ? c.BpFrom : c.BpTo) = picked;
            // A from-end pick also sets the to-end to the same record, so one pick selects a
            // single partner.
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
            // Only the employee pick passes the edit's typed text to the pick dialog.
            if (!SelectEmployee(QString(), QString(), end.Edit->text(), true, picked))
                return;
            (end.From ? c.InChargeFrom : c.InChargeTo) = picked;
            if (end.From)
                c.InChargeTo = picked;
            break;
        }
        }
    } catch (const EDatabaseError &e) {
        // Nothing is assigned when the pick throws, so the conditions keep their previous ends.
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
    // The edits are refreshed before showing, so they match conditions set after construction.
    ShowEnds();
    CenterConditionDialog(this);
    QDialog::showEvent(event);
    // Focus moves to the start date only after the base show has run.
    eDateFrom->setFocus();
}

bool TfrmSalesRangeCondition::eventFilter(QObject *watched, QEvent *event)
{
    // The edit and button pairs are rebuilt from m_ends on every filtered event.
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
    // The active window is the parent, so the dialog centres over whatever window opened it.
    TfrmSalesRangeCondition dialog(layout, QApplication::activeWindow());
    dialog.setWindowTitle(caption);
    dialog.SetConditions(conditions);
    // On cancel the caller's conditions are left untouched.
    if (!RunConditionDialog(dialog, caption))
        return false;
    conditions = dialog.Conditions();
    return true;
}
