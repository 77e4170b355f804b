#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class QSqlQuery;

// What a report field holds: decided by the declared type of the column, or, where the statement
// computes the column, by the first value read.
enum class TReportFieldKind { Unknown, Integer, Float, Text };

// The rows of one report, read once and kept column by column: numbers as numbers, each text column as
// its distinct texts plus a small index per row, since reports repeat item names, partners and dates on
// thousands of rows. Field names are matched without regard to case.
class TReportTable
{
public:
    int FieldCount() const { return int(m_columns.size()); }
    int RowCount() const { return m_rows; }
    QString FieldName(int field) const;
    QStringList FieldNames() const;
    // The field of that name, or -1.
    int FieldIndex(const QString &name) const;
    TReportFieldKind Kind(int field) const;
    bool IsNumeric(int field) const;

    bool IsNull(int row, int field) const;
    // A qint64 or a double for numbers, a QString for texts, a null QVariant for NULL.
    QVariant Value(int row, int field) const;
    // NULL and texts read as 0.
    double Number(int row, int field) const;
    qint64 Integer(int row, int field) const;
    // Numbers as their plain text; NULL as an empty text.
    QString Text(int row, int field) const;

    void Clear();
    // Starts an empty table with these fields; kinds not given are decided by the first values.
    void SetFields(const QStringList &names, const QList<TReportFieldKind> &kinds = {});
    // Adds a row with every field NULL and returns its number.
    int AppendRow();
    void SetValue(int row, int field, const QVariant &value);
    // Adds a field after the others, NULL in every row.
    void AppendField(const QString &name, TReportFieldKind kind);
    // Gives the field the kind its values would take arriving one by one in a field of that kind:
    // integers widen to floats, a field holding texts stays a text field.
    void SetKind(int field, TReportFieldKind kind);
    // Inserts rows with every field NULL: each pair is a row number of the table as it is and how many
    // rows go before it (the row count: after the last); the pairs in ascending order.
    void InsertRows(const std::vector<std::pair<int, int>> &before);

    // Replaces the table by every row of the statement, read through the data layer. A failing statement
    // or read throws EDatabaseError and leaves the table empty: never a part of the rows.
    void Load(const QString &sql);

private:
    friend class TReportRowCopy;

    struct TColumn
    {
        QString Name;
        TReportFieldKind Kind = TReportFieldKind::Unknown;
        std::vector<std::uint8_t> Nulls;
        std::vector<qint64> Integers;
        std::vector<double> Floats;
        std::vector<qint32> Texts; // index into Pool
        QStringList Pool;
        QHash<QString, qint32> PoolIndex;
    };

    bool Valid(int row, int field) const;
    void AppendFields(const QSqlQuery &query);
    static void Decide(TColumn &column, TReportFieldKind kind);
    static void Put(TColumn &column, std::size_t row, const QVariant &value);
    static qint32 Intern(TColumn &column, const QString &text);

    std::vector<TColumn> m_columns;
    QHash<QString, int> m_fieldIndex; // lower-case name -> field
    int m_rows = 0;
};

// Copies values from the rows of one table into another whose fields are the same in the same order, as
// SetValue of each value would, without a QVariant per text: each distinct text of a source column is
// looked up in the target once. Neither table may be cleared or given new fields while it copies.
class TReportRowCopy
{
public:
    TReportRowCopy(TReportTable &target, const TReportTable &source);

    // Appends a copy of the source row; its number in the target.
    int Append(int sourceRow);
    void Copy(int sourceRow, int row, int field);

private:
    TReportTable &m_target;
    const TReportTable &m_source;
    std::vector<std::vector<qint32>> m_texts; // per field: source text -> target text, -1 not met yet
};

// A field named once and looked up once per table rather than on every row.
class TFieldRef
{
public:
    explicit TFieldRef(const QString &name)
        : m_name(name)
    {}

    int Index(const TReportTable &table) const
    {
        if (*m_index < 0 || *m_index >= table.FieldCount() ||
            table.FieldName(*m_index).compare(m_name, Qt::CaseInsensitive) != 0)
            *m_index = table.FieldIndex(m_name);
        return *m_index;
    }

private:
    QString m_name;
    std::shared_ptr<int> m_index = std::make_shared<int>(-1);
};

// Writes the text into the target field of every row whose key field holds the value (the markers of
// rows without a voucher, such as opening stock).
void MarkRows(TReportTable &table, const QString &keyField, qint64 value, const QString &targetField,
              const QString &text);
