#pragma once

#include <QList>
#include <QSortFilterProxyModel>
#include <QString>

#include <memory>

enum class TFieldKind { Text, Integer, Boolean, Float, Other };

// One column of a list as the filter sees it: column i of the source model is field i.
struct TFilterField
{
    QString Name;        // the name a filter text uses
    QString DisplayName; // the name the user is shown
    TFieldKind Kind = TFieldKind::Text;
    bool Visible = true;
};

// The row filter of the master lists. It reads filter texts as the filter dialog writes them:
//   (shortname = 'O''Neil') AND (qty > 2) OR (memo = Null)
// conditions "field op value" with =, <>, >, <, >=, <=, joined by AND (binding tighter) and OR, grouped
// by parentheses. Values are quoted texts, numbers, True, False or Null; Null stands for an empty value.
// Texts compare without regard to case. The text is evaluated here in memory, never handed to SQL.
class TFilterProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit TFilterProxyModel(QObject *parent = nullptr);
    ~TFilterProxyModel() override;

    void setSourceModel(QAbstractItemModel *model) override;

    // Names, kinds and visibility of the source columns. Unless set, they come from a QSqlQueryModel's
    // record (names and types) and the horizontal header (display names).
    void SetFields(const QList<TFilterField> &fields);
    QList<TFilterField> Fields() const;

    // Applies a filter text; an empty one shows every row. A text that cannot be read (a syntax error, an
    // unknown field) is refused: false, and the filter in force stays.
    bool SetFilterText(const QString &text);
    QString FilterText() const { return m_text; }

    // Checks a filter text against the fields without applying it.
    bool IsValidFilter(const QString &text) const;

    struct TNode;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    void SourceReset();

    QList<TFilterField> m_fields;
    bool m_fieldsSet = false;
    QString m_text;
    std::shared_ptr<const TNode> m_root;
};
