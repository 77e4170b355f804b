#pragma once

#include "services/FilterProxyModel.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <vector>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;

// One condition row as the filter text is built from it.
struct TFilterCondition
{
    QString FieldName;
    TFieldKind Kind = TFieldKind::Text;
    QString Op;        // "=", "<>", ">", "<", ">=", "<="
    QString Value;     // as typed; empty stands for Null
    QString Connector; // "", "그리고" or "또는"
};

// "(field op value) " per row, followed by "AND " or "OR " when the row has a connector. A non-empty
// subFilter (the list's filter in force) comes first as "(subFilter) AND (rows) ". Text values are quoted
// with their quotes doubled, so the text reads back exactly as typed.
QString BuildFilterText(const QString &subFilter, const QList<TFilterCondition> &conditions);

// The condition dialog of the master lists: a chain of rows, each a field, a comparison, a value and a
// connector to the next row. Choosing a connector on the last row adds a row; the blank one removes the
// rows after it.
class TfrmFilterString : public QDialog
{
    Q_OBJECT
public:
    // The rows offer the visible fields after the first (the key, never offered).
    explicit TfrmFilterString(const QList<TFilterField> &fields, QWidget *parent = nullptr);

    int AddConditionRow();
    void RemoveConditionRows(int first);
    void ConnectorChange(QObject *sender);
    int RowCount() const { return int(m_rows.size()); }

    QList<TFilterCondition> Conditions() const;
    // Refuses a number field's value that is no finite number ("nan", "inf", "1e999"): no row compares
    // with it.
    void accept() override;
    // The dialog's filter text; currentFilter is put in front when "조건내 검색" is checked.
    QString FilterText(const QString &currentFilter) const;

private:
    struct TRow
    {
        QComboBox *fieldName;
        QComboBox *op;
        QLineEdit *value;
        QComboBox *connector;
    };

    QList<TFilterField> m_fields;
    QList<int> m_offered; // indexes into m_fields, in list order
    QGridLayout *m_grid = nullptr;
    std::vector<TRow> m_rows;
    QCheckBox *eSubFilter = nullptr;
};

// Shows the dialog for the list's fields. OK: true and the filter text; Cancel: false and an empty text.
// The list applies the text with TFilterProxyModel::SetFilterText.
bool ShowFilterDialog(const TFilterProxyModel &dataset, QString &filter);
