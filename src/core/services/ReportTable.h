#pragma once

#include "base/Currency.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

class QSqlQuery;

// The cells of one report column: plain values in blocks of a fixed number of cells, so that a growing
// column never moves what it holds (reading a year's rows was mostly copying columns into larger memory).
// The first block grows up to that size, so that the many small tables take little. The few operations
// of std::vector the report table uses.
template<typename T> class TReportCells
{
    static_assert(std::is_trivially_copyable_v<T>);

public:
    TReportCells() = default;
    TReportCells(std::size_t count, T value) { append(count, value); }
    TReportCells(const TReportCells &other) { append(other, 0, other.size()); }
    TReportCells(TReportCells &&other) noexcept { swap(other); }
    TReportCells &operator=(const TReportCells &other)
    {
        if (this != &other) {
            m_size = 0;
            append(other, 0, other.size());
        }
        return *this;
    }
    TReportCells &operator=(TReportCells &&other) noexcept
    {
        TReportCells taken(std::move(other));
        swap(taken);
        return *this;
    }
    ~TReportCells()
    {
        for (T *block : m_blocks)
            std::free(block);
    }

    std::size_t size() const { return m_size; }
    T &operator[](std::size_t at) { return m_blocks[at >> BlockShift][at & BlockMask]; }
    const T &operator[](std::size_t at) const { return m_blocks[at >> BlockShift][at & BlockMask]; }
    bool contains(T value) const
    {
        for (std::size_t at = 0; at < m_size; at += BlockCells) {
            const T *block = m_blocks[at >> BlockShift];
            const T *last = block + std::min(BlockCells, m_size - at);
            if (std::find(block, last, value) != last)
                return true;
        }
        return false;
    }

    void reserve(std::size_t count) { Reserve(count); }
    void push_back(T value)
    {
        if (m_size == m_capacity)
            Reserve(m_size + 1);
        (*this)[m_size++] = value;
    }
    void assign(std::size_t count, T value)
    {
        m_size = 0;
        append(count, value);
    }
    void append(std::size_t count, T value)
    {
        Reserve(m_size + count);
        while (count > 0) {
            const std::size_t room = std::min(count, BlockCells - (m_size & BlockMask));
            std::fill_n(&(*this)[m_size], room, value);
            m_size += room;
            count -= room;
        }
    }
    // Appends the other's cells [from, to).
    void append(const TReportCells &other, std::size_t from, std::size_t to)
    {
        if (to <= from)
            return;
        Reserve(m_size + (to - from));
        while (from < to) {
            const std::size_t room =
                std::min({to - from, BlockCells - (m_size & BlockMask), BlockCells - (from & BlockMask)});
            std::memcpy(&(*this)[m_size], &other[from], room * sizeof(T));
            m_size += room;
            from += room;
        }
    }

private:
    static constexpr std::size_t BlockShift = 16;
    static constexpr std::size_t BlockCells = std::size_t(1) << BlockShift;
    static constexpr std::size_t BlockMask = BlockCells - 1;

    void swap(TReportCells &other) noexcept
    {
        std::swap(m_blocks, other.m_blocks);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
    }
    static T *Allocate(T *block, std::size_t cells)
    {
        void *data = std::realloc(block, cells * sizeof(T));
        if (!data)
            throw std::bad_alloc();
        return static_cast<T *>(data);
    }
    void Reserve(std::size_t needed)
    {
        if (needed <= m_capacity)
            return;
        if (m_capacity < BlockCells) {
            // The first block doubles up to its full size.
            const std::size_t cells =
                std::min(BlockCells, std::max({needed, m_capacity * 2, std::size_t(64)}));
            if (m_blocks.empty())
                m_blocks.push_back(nullptr);
            m_blocks.front() = Allocate(m_blocks.front(), cells);
            m_capacity = cells;
        }
        m_blocks.reserve((needed + BlockMask) >> BlockShift);
        while (m_capacity < needed) {
            m_blocks.push_back(Allocate(nullptr, BlockCells));
            m_capacity += BlockCells;
        }
    }

    std::vector<T *> m_blocks;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

// A report statement with the fields it gives as whole counts of 1/10000 (FigureSumSql): the two travel
// together, so that no reader takes a count for a figure.
struct TReportSql
{
    QString Sql;
    QStringList UnitFields = {};
};

// What a report field holds: decided by the declared type of the column, or, where the statement
// computes the column, by the first value read. A figure is a number with decimals (an amount, a price,
// a quantity) kept exactly to 1/10000: a double cannot hold twelve whole digits and four decimals.
enum class TReportFieldKind { Unknown, Integer, Figure, Text };

// The rows of one report, read once and kept column by column: numbers as numbers (figures as counts of
// 1/10000, a REAL read as the nearest one), each text column as its distinct texts plus a small index per
// row, since reports repeat item names, partners and dates on thousands of rows. Field names are matched
// without regard to case.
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
    // A qint64 for integers, a Currency for figures, a QString for texts, a null QVariant for NULL.
    QVariant Value(int row, int field) const;
    // A figure, or an integer as one; NULL and texts read as 0. An integer beyond what a figure holds
    // throws std::overflow_error.
    Currency Figure(int row, int field) const;
    // A figure cut toward zero.
    qint64 Integer(int row, int field) const;
    // Numbers as their plain text ("12.5", "-3"); NULL as an empty text.
    QString Text(int row, int field) const;

    void Clear();
    // Starts an empty table with these fields; kinds not given are decided by the first values.
    void SetFields(const QStringList &names, const QList<TReportFieldKind> &kinds = {});
    // Adds a row with every field NULL and returns its number.
    int AppendRow();
    // A double is taken as the nearest 1/10000, a Currency as it is.
    void SetValue(int row, int field, const QVariant &value);
    void SetFigure(int row, int field, Currency value);
    // Adds a field after the others, NULL in every row.
    void AppendField(const QString &name, TReportFieldKind kind);
    // Gives the field the kind its values would take arriving one by one in a field of that kind:
    // integers widen to figures, a field holding texts stays a text field.
    void SetKind(int field, TReportFieldKind kind);
    // Inserts rows with every field NULL: each pair is a row number of the table as it is and how many
    // rows go before it (the row count: after the last); the pairs in ascending order.
    void InsertRows(const std::vector<std::pair<int, int>> &before);

    // Replaces the table by every row of the statement, read through the data layer. A failing statement
    // or read throws EDatabaseError and leaves the table empty: never a part of the rows. The unit fields
    // are figures the statement gives as whole counts of 1/10000 (sums taken exactly as integers, see
    // FigureSumSql).
    void Load(const TReportSql &statement);

private:
    friend class TReportRowCopy;

    struct TColumn
    {
        QString Name;
        TReportFieldKind Kind = TReportFieldKind::Unknown;
        TReportCells<std::uint8_t> Nulls;
        TReportCells<qint64> Integers;
        TReportCells<qint64> Figures; // counts of 1/10000
        TReportCells<qint32> Texts;   // index into Pool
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

// A sum of the figures of an SQL expression over a group, taken exactly as a whole count of 1/10000 (each
// value rounded to its count first): a sum of REAL values drifts in its last digits over many rows, and a
// double cannot tell every 1/10000 apart beyond 549,755,813,888. NULL when no row has a value; an integer
// overflow is an SQL error. Name it among the statement's unit fields (TReportSql), go on computing with it
// as an integer in SQL, or read it back with FigureSumValue: never divided back to a REAL.
QString FigureSumSql(const QString &expression);
// The whole count of 1/10000 nearest an SQL expression's REAL value, as Currency::fromDouble reads it below
// 549,755,813,888 (the nearest count beyond): from 2^51/10000 on the value times 10000 can land on a half and
// round away from the count, so there the whole part and the fraction are counted apart. The kept totals'
// script spells the same expression out (kept-totals.sql).
QString FigureCountSql(const QString &expression);
// The net of REAL columns (or calls) as one whole count of 1/10000: each counted by FigureCountSql, then
// added or taken away as integers. Their difference taken in REAL first is rounded to what a double holds
// before it is counted: two values of twelve whole digits can come out 1/10000 off. NULL when one is NULL.
QString FigureNetCountSql(const QStringList &plus, const QStringList &minus);
// Its sum over a group, exact as FigureSumSql's.
QString FigureNetSumSql(const QStringList &plus, const QStringList &minus);
// The same for a report's read on the shared connection: each value counted by the connection's function
// (FigureCountFunction), which gives the count FigureCountSql gives in one call instead of the size's test
// and the product or the parts the expression spells out.
QString ReportFigureCountSql(const QString &expression);
QString ReportFigureSumSql(const QString &expression);
QString ReportFigureNetSumSql(const QStringList &plus, const QStringList &minus);
// A FigureSumSql column (or an integer expression of them) read back; NULL is 0.
Currency FigureSumValue(const QVariant &value);

// Writes the text into the target field of every row whose key field holds the value (the markers of
// rows without a voucher, such as opening stock).
void MarkRows(TReportTable &table, const QString &keyField, qint64 value, const QString &targetField,
              const QString &text);
