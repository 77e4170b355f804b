/*
 * Turns condition rows into a filter string for a list and hosts the dialog that edits those rows.
 * The dialog keeps one row of four widgets per condition. A connector chosen on the last row adds
 * a row, a blank connector trims the rows after it, and ConnectorChange finds its row from the
 * combo's object name. On OK, accept refuses a numeric field's value that is no finite number.
 * FilterText then reads the rows through Conditions, and BuildFilterText quotes the values and
 * brackets the field names, placing them after the current filter when the sub-filter box is
 * checked.
 */
#include "windows/FilterString.h"

#include "base/Dialogs.h"
#include "services/Common.h"
#include "services/Companion.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QString And = QStringLiteral("그리고");
const QString Or = QStringLiteral("또는");
const QStringList Operators = {QStringLiteral("="), QStringLiteral("<>"), QStringLiteral(">"),
                               QStringLiteral("<"), QStringLiteral(">="), QStringLiteral("<=")};

bool IsNumberText(const QString &text)
{
    // Digits with an optional sign, fraction and exponent: "12", "-3.", ".5" and "1e9" match,
    // while "1e", "." and "12a" do not.
    static const QRegularExpression number(QStringLiteral("^[-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?$"));
    return number.match(text).hasMatch();
}

// "nan", "inf" or a number too large for a double: no row could be compared with it.
bool IsBadNumber(const QString &text)
{
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    return ok ? !std::isfinite(number) : IsNumberText(text.trimmed());
}

QString Quoted(const QString &text)
{
    QString doubled = text;
    // Doubling the quote keeps it inside the literal: it's becomes 'it''s'.
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

// Numbers go in as typed; a text that is no number is quoted, so it can never be read as a field name or
// a keyword (it then matches no row of a number field).
QString ValueText(TFieldKind kind, const QString &value)
{
    // An empty value compares with Null for every kind.
    if (value.isEmpty())
        return QStringLiteral("Null");
    switch (kind) {
    case TFieldKind::Integer:
    case TFieldKind::Float:
        return IsNumberText(value) ? value : Quoted(value);
    case TFieldKind::Boolean:
        // Numbers, and True or False in any case, go in as typed, for example True or 1; anything
        // else is quoted.
        if (IsNumberText(value) || value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ||
            value.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return value;
        return Quoted(value);
    default:
        return Quoted(value);
    }
}

// A name that is no plain word, or is a keyword of the filter, is written in brackets.
QString FieldText(const QString &name)
{
    static const QRegularExpression word(QStringLiteral("^[\\p{L}_][\\p{L}\\p{N}_]*$"));
    static const QStringList keywords = {QStringLiteral("AND"), QStringLiteral("OR"), QStringLiteral("NULL"),
                                         QStringLiteral("TRUE"), QStringLiteral("FALSE")};
    // For example, Price stays bare, "Unit Price" becomes [Unit Price] and "or" becomes [or].
    if (word.match(name).hasMatch() && !keywords.contains(name, Qt::CaseInsensitive))
        return name;
    return QLatin1Char('[') + name + QLatin1Char(']');
}

QString ConnectorText(const QString &connector)
{
    if (connector == And)
        return QStringLiteral("AND");
    if (connector == Or)
        return QStringLiteral("OR");
    // The blank connector, like any other text, adds nothing.
    return {};
}

} // namespace

QString BuildFilterText(const QString &subFilter, const QList<TFilterCondition> &conditions)
{
    QString rows;
    for (const TFilterCondition &c : conditions) {
        // A row with no field is skipped together with its connector.
        if (c.FieldName.isEmpty())
            continue;
        // For field Qty, operator ">" and value 5 on an Integer field, this adds "(Qty > 5) ".
        rows += QStringLiteral("(%1 %2 %3) ").arg(FieldText(c.FieldName), c.Op, ValueText(c.Kind, c.Value));
        const QString connector = ConnectorText(c.Connector);
        if (!connector.isEmpty())
            rows += connector + QLatin1Char(' ');
    }
    if (rows.isEmpty())
        return subFilter;
    if (subFilter.isEmpty())
        return rows;
    // The new rows are one group: an OR among them must not reach past the filter in force.
    return QLatin1Char('(') + subFilter + QStringLiteral(") AND (") + rows + QStringLiteral(") ");
}

TfrmFilterString::TfrmFilterString(const QList<TFilterField> &fields, QWidget *parent)
    : QDialog(parent)
    , m_fields(fields)
{
    setObjectName(QStringLiteral("frmFilterString"));
    setWindowTitle(QStringLiteral("조건입력"));
    setFont(MakeFont(QStringLiteral("굴림"), 9));
    // Every row offers the same fields, and each entry stands for its own field even when some are hidden.
    for (int i = 1; i < m_fields.size(); ++i) {
        if (m_fields.at(i).Visible)
            m_offered << i;
    }

    m_grid = new QGridLayout;
    m_grid->setHorizontalSpacing(4);
    m_grid->setVerticalSpacing(3);
    // Column 2 holds the value boxes, which take the spare width.
    m_grid->setColumnStretch(2, 1);

    eSubFilter = new QCheckBox(QStringLiteral("조건내 검색"), this);
    eSubFilter->setObjectName(QStringLiteral("eSubFilter"));
    auto *buttons = TDialogs::MakeOkCancelButtons(this);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(eSubFilter);
    bottom->addStretch();
    bottom->addWidget(buttons);

    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize); // the dialog follows its rows
    layout->addWidget(new QLabel(QStringLiteral("조건"), this));
    layout->addLayout(m_grid);
    layout->addStretch();
    layout->addLayout(bottom);

    HelpShortcut(this, 11004);

    // The rows are made after the check box and the buttons, so Tab goes through them first and then on to
    // those; the first row's field takes the keys.
    AddConditionRow();
    // AddConditionRow has just added the first row, so front() exists.
    m_rows.front().fieldName->setFocus();
}

int TfrmFilterString::AddConditionRow()
{
    // Rows are numbered from 1; row n sits at grid row n - 1 and uses n in its widgets' names.
    const int n = RowCount() + 1;
    TRow row{};
    row.fieldName = new QComboBox(this);
    row.fieldName->setObjectName(QStringLiteral("eFieldName%1").arg(n));
    row.fieldName->setMinimumWidth(110);
    for (const int field : std::as_const(m_offered))
        row.fieldName->addItem(m_fields.at(field).DisplayName, field);
    row.op = new QComboBox(this);
    // The comparison combo is named "eOp" n "1" and the connector "eOp" n "2", so row 3 has eOp31
    // and eOp32; ConnectorChange reads n back from this pattern.
    row.op->setObjectName(QStringLiteral("eOp%1").arg(n) + QLatin1Char('1'));
    row.op->addItems(Operators);
    row.value = new QLineEdit(this);
    row.value->setObjectName(QStringLiteral("eValue%1").arg(n));
    row.value->setMinimumWidth(90);
    row.connector = new QComboBox(this);
    row.connector->setObjectName(QStringLiteral("eOp%1").arg(n) + QLatin1Char('2'));
    row.connector->addItems({QString(), And, Or});
    row.connector->setMinimumWidth(64);
    connect(row.connector, &QComboBox::currentIndexChanged, this,
            [this, connector = row.connector] { ConnectorChange(connector); });

    m_grid->addWidget(row.fieldName, n - 1, 0);
    m_grid->addWidget(row.op, n - 1, 1);
    m_grid->addWidget(row.value, n - 1, 2);
    m_grid->addWidget(row.connector, n - 1, 3);
    m_rows.push_back(row);
    return RowCount();
}

void TfrmFilterString::RemoveConditionRows(int first)
{
    // Removes, from the back, every row numbered first or higher, but never the last remaining
    // row: first 3 with 4 rows removes rows 4 and 3.
    while (RowCount() >= first && RowCount() > 1) {
        const TRow row = m_rows.back();
        m_rows.pop_back();
        // Deleting a widget also takes it out of the grid, so a later AddConditionRow can reuse
        // the same grid row.
        delete row.fieldName;
        delete row.op;
        delete row.value;
        delete row.connector;
    }
}

void TfrmFilterString::ConnectorChange(QObject *sender)
{
    const auto *connector = qobject_cast<const QComboBox *>(sender);
    if (!connector)
        return;
    const QString name = connector->objectName(); // "eOp" + n + "2"
    // Strips "eOp" and the trailing "2": "eOp32" gives 3 and "eOp122" gives 12.
    const int n = name.mid(3, name.size() - 4).toInt();
    if (connector->currentText().isEmpty()) {
        // Blanking row n's connector drops the rows after it; blanking the last row's connector
        // changes nothing.
        if (n < RowCount())
            RemoveConditionRows(n + 1);
    } else if (n == RowCount()) {
        // Only a connector on the last row adds a row; choosing one on an earlier row leaves the
        // chain as it is.
        AddConditionRow();
    }
}

QList<TFilterCondition> TfrmFilterString::Conditions() const
{
    QList<TFilterCondition> conditions;
    for (const TRow &row : m_rows) {
        TFilterCondition condition;
        // With no item, currentData gives 0, which the field > 0 test rejects along with the key
        // that is never offered; FieldName then stays empty and BuildFilterText skips the row.
        const int field = row.fieldName->currentData().toInt();
        if (row.fieldName->currentIndex() >= 0 && field > 0 && field < m_fields.size()) {
            condition.FieldName = m_fields.at(field).Name;
            condition.Kind = m_fields.at(field).Kind;
        }
        condition.Op = row.op->currentText();
        condition.Value = row.value->text();
        condition.Connector = row.connector->currentText();
        conditions << condition;
    }
    return conditions;
}

void TfrmFilterString::accept()
{
    for (const TRow &row : m_rows) {
        const int field = row.fieldName->currentData().toInt();
        // Every kind except Text and Other counts as a number here, Boolean included.
        const bool numeric = field > 0 && field < m_fields.size() &&
                             m_fields.at(field).Kind != TFieldKind::Text &&
                             m_fields.at(field).Kind != TFieldKind::Other;
        if (numeric && IsBadNumber(row.value->text())) {
            TDialogs::MessageBox(QStringLiteral("숫자가 올바르지 않습니다: %1").arg(row.value->text()),
                                 windowTitle(), TDialogs::Warning);
            row.value->setFocus();
            row.value->selectAll();
            // The first bad row stops the check, and the dialog stays open with that row's value
            // selected.
            return;
        }
    }
    QDialog::accept();
}

QString TfrmFilterString::FilterText(const QString &currentFilter) const
{
    // Unchecked, an empty sub-filter makes BuildFilterText return only the new rows.
    return BuildFilterText(eSubFilter->isChecked() ? currentFilter : QString(), Conditions());
}

bool ShowFilterDialog(const TFilterProxyModel &dataset, QString &filter)
{
    // Cleared first, so Cancel leaves an empty text.
    filter.clear();
    TfrmFilterString dialog(dataset.Fields(), QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    filter = dialog.FilterText(dataset.FilterText());
    return true;
}
