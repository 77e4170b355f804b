/*
 * Holds report rows column by column: each column has a kind (Unknown, Integer, Figure or Text), a
 * null flag per row, and one value vector for that kind, with texts kept once each in a per-column
 * pool. Load reads a raw statement row by row, takes each column's kind from its declared type or
 * its first row, and lets Put and Decide widen a column's kind as later values arrive. The SQL
 * helpers write figures as integer counts of 1/10000 so the database sums them exactly, and
 * FigureSumValue reads such a sum back. TReportRowCopy copies rows between two tables while
 * remembering which source text became which target text.
 */
#include "services/ReportTable.h"

#include "data/Dbacc.h"
#include "data/RawStatement.h"

#include <QRegularExpression>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Currency is tested before the switch because a switch needs constant case labels. Bool counts as
// Integer. Any other type, such as strings, dates or byte arrays, becomes Text, and an invalid
// QVariant's UnknownType stays Unknown.
TReportFieldKind KindOfType(int typeId)
{
    if (typeId == QMetaType::fromType<Currency>().id())
        return TReportFieldKind::Figure;
    switch (typeId) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return TReportFieldKind::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return TReportFieldKind::Figure;
    case QMetaType::UnknownType:
        return TReportFieldKind::Unknown;
    default:
        return TReportFieldKind::Text;
    }
}

// The kind of a declared column type as Qt's driver reads it.
TReportFieldKind KindOfDeclaredType(const QString &declared)
{
    // The match is exact after lowering: "INTEGER" gives Integer and "numeric(15,4)" gives Figure
    // through the prefix test, but "bigint" or "varchar(10)" fall through to Text.
    const QString type = declared.toLower();
    if (type == QLatin1String("integer") || type == QLatin1String("int") ||
        type == QLatin1String("boolean") || type == QLatin1String("bool"))
        return TReportFieldKind::Integer;
    if (type == QLatin1String("double") || type == QLatin1String("float") || type == QLatin1String("real") ||
        type.startsWith(QLatin1String("numeric")))
        return TReportFieldKind::Figure;
    return TReportFieldKind::Text;
}

// The field kind of the statement's column, as through Qt's driver: by the declared type, or for a
// computed column by the storage class of the first row (Unknown while there is none).
TReportFieldKind KindOfColumn(const TRawStatement &statement, int column, bool onRow)
{
    // A declared type decides the kind even when there are no rows, so an empty result still has
    // typed fields.
    const QString declared = statement.DeclaredType(column);
    if (!declared.isEmpty())
        return KindOfDeclaredType(declared);
    // With no row yet, a computed column stays Unknown and its first stored value decides it later
    // through Put and Decide.
    if (!onRow)
        return TReportFieldKind::Unknown;
    switch (statement.Type(column)) {
    case TRawStatement::IntegerType:
        return TReportFieldKind::Integer;
    case TRawStatement::FloatType:
        return TReportFieldKind::Figure;
    // A NULL in the first row leaves the kind open for a later row.
    case TRawStatement::NullType:
        return TReportFieldKind::Unknown;
    case TRawStatement::TextType:
    case TRawStatement::BlobType:
        break;
    }
    return TReportFieldKind::Text;
}

QString FigureText(qint64 raw)
{
    return Currency::fromRaw(raw).toString();
}

// An integer as a count of 1/10000.
qint64 FigureOf(qint64 integer)
{
    // Scales to the raw count: under the 1/10000 count, an integer 3 becomes 30000.
    return Currency(integer).raw();
}

// A count of 1/10000 that came as a REAL.
Currency CountOf(double count)
{
    // NaN also throws, because every comparison with NaN is false. llrint rounds to the nearest
    // count, so 12345.6 becomes the raw value 12346.
    if (!(std::fabs(count) < 9.2e18))
        throw std::overflow_error(Currency::OverflowMessage);
    return Currency::fromRaw(std::llrint(count));
}

// The texts of one column met while reading, by the UTF-8 bytes SQLite gives, so that a text met before
// costs neither a copy nor a decoding. Report rows come ordered, so a text is most often the one of the row
// before: that one is compared first, before any hashing.
class TUtf8Texts
{
public:
    // The id the text was added with, or -1.
    qint32 Find(const char *text, int bytes)
    {
        // The entry found or added last is tried first. A repeated text costs one length test and
        // one memcmp, with no hashing.
        if (m_last >= 0 && Equal(m_entries[std::size_t(m_last)], text, bytes))
            return m_entries[std::size_t(m_last)].Id;
        // Before the first Add the slot array is empty, so the mask below would be wrong; there is
        // nothing to find anyway.
        if (m_entries.empty())
            return -1;
        const std::uint64_t hash = Hash(text, bytes);
        const std::size_t mask = m_slots.size() - 1;
        // Linear probing. Add keeps at most half the slots in use, so a free slot always ends a
        // search for an absent text.
        for (std::size_t slot = std::size_t(hash) & mask;; slot = (slot + 1) & mask) {
            const qint32 entry = m_slots[slot];
            if (entry < 0)
                return -1;
            const TEntry &known = m_entries[std::size_t(entry)];
            // The stored hash is compared first so that most non-matching slots skip the byte
            // comparison.
            if (known.Hash == hash && Equal(known, text, bytes)) {
                m_last = entry;
                return known.Id;
            }
        }
    }

    // Does not check for duplicates: the caller adds a text only after Find missed it.
    void Add(const char *text, int bytes, qint32 id)
    {
        // Grows before the new entry would fill more than half the slots. The first Add makes 64
        // slots; the 33rd entry gives (32+1)*2 = 66 > 64 and doubles the array to 128.
        if ((m_entries.size() + 1) * 2 > m_slots.size())
            Grow();
        const std::uint64_t hash = Hash(text, bytes);
        // The new entry becomes the last one found, so the same text in the next row takes the
        // fast path.
        m_last = qint32(m_entries.size());
        // Entries keep an offset into m_bytes, not a pointer, so m_bytes may reallocate as it
        // grows without breaking earlier entries.
        m_entries.push_back({hash, m_bytes.size(), bytes, id});
        m_bytes.append(text, std::size_t(bytes));
        Place(m_last);
    }

private:
    struct TEntry
    {
        std::uint64_t Hash;
        std::size_t Offset;
        int Size;
        qint32 Id;
    };

    // Mixes whole 8-byte words, then the 0 to 7 byte tail. memcpy reads the words without any
    // alignment rule. The length is folded in first, so texts differing only in length hash apart.
    static std::uint64_t Hash(const char *text, int bytes)
    {
        std::uint64_t hash = 0x9e3779b97f4a7c15ULL ^ std::uint64_t(bytes);
        int at = 0;
        for (; at + 8 <= bytes; at += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, text + at, 8);
            hash = (hash ^ word) * 0xff51afd7ed558ccdULL;
            hash ^= hash >> 32;
        }
        std::uint64_t word = 0;
        // The tail goes into a zeroed word; with no tail bytes the copy is of zero bytes and the
        // word stays 0.
        std::memcpy(&word, text + at, std::size_t(bytes - at));
        hash = (hash ^ word) * 0xc4ceb9fe1a85ec53ULL;
        return hash ^ (hash >> 29);
    }

    bool Equal(const TEntry &entry, const char *text, int bytes) const
    {
        return entry.Size == bytes &&
               std::memcmp(m_bytes.data() + entry.Offset, text, std::size_t(bytes)) == 0;
    }

    // Expects at least one free slot, which Add's growth rule guarantees.
    void Place(qint32 entry)
    {
        const std::size_t mask = m_slots.size() - 1;
        std::size_t slot = std::size_t(m_entries[std::size_t(entry)].Hash) & mask;
        while (m_slots[slot] >= 0)
            slot = (slot + 1) & mask;
        m_slots[slot] = entry;
    }

    // Every entry is placed again because a slot depends on the mask. The size is always 64 times
    // a power of two, so size - 1 works as a mask.
    void Grow()
    {
        m_slots.assign(std::max<std::size_t>(64, m_slots.size() * 2), -1);
        for (qint32 entry = 0; entry < qint32(m_entries.size()); ++entry)
            Place(entry);
    }

    std::string m_bytes;
    std::vector<TEntry> m_entries;
    std::vector<qint32> m_slots; // open addressing; -1 free
    qint32 m_last = -1;
};

} // namespace

// The database adds integer counts, so the sum is exact. Read the result back with FigureSumValue.
QString FigureSumSql(const QString &expression)
{
    return QStringLiteral("sum(%1)").arg(FigureCountSql(expression));
}

QString FigureCountSql(const QString &expression)
{
    // A column or a call as it stands; anything else in parentheses, read more than once.
    static const QRegularExpression term(QStringLiteral("^[\\w.]+(\\([^()]*\\))?$"));
    // A term such as "t.qty" or "abs(x)" goes in bare. "a - b" becomes "(a - b)", so that each of
    // its uses in the iif binds as one operand. Tracing 1.23456: below the bound, round(12345.6)
    // gives 12346. Tracing -300000000000.5: cast gives -300000000000, times 10000, plus round(-0.5
    // * 10000) = -5000.
    const QString x = term.match(expression).hasMatch() ? expression : QStringLiteral("(%1)").arg(expression);
    // Below 2^51/10000 the rounded product is the count and costs least. Past it cast(... as integer)
    // truncates toward zero: the fraction keeps the value's sign and is exact.
    return QStringLiteral(
               "iif(abs(%1) < 225179981368, cast(round(%1 * 10000) as integer), cast(%1 as integer) "
               "* 10000 + cast(round((%1 - cast(%1 as integer)) * 10000) as integer))")
        .arg(x);
}

namespace {

// Joins the counted columns into one parenthesised signed sum. With plus {a} and minus {b} it
// gives "(count(a) - count(b))". With no plus columns the first minus takes a unary sign:
// "(-count(c) - count(d))".
QString NetCountSql(const QStringList &plus, const QStringList &minus,
                    const std::function<QString(const QString &)> &count)
{
    QString net;
    for (const QString &column : plus)
        net += (net.isEmpty() ? QString() : QStringLiteral(" + ")) + count(column);
    for (const QString &column : minus)
        net += (net.isEmpty() ? QStringLiteral("-") : QStringLiteral(" - ")) + count(column);
    return QStringLiteral("(%1)").arg(net);
}

} // namespace

QString FigureNetCountSql(const QStringList &plus, const QStringList &minus)
{
    return NetCountSql(plus, minus, FigureCountSql);
}

QString FigureNetSumSql(const QStringList &plus, const QStringList &minus)
{
    // The net is already parenthesised, so "sum%1" gives "sum((...))".
    return QStringLiteral("sum%1").arg(FigureNetCountSql(plus, minus));
}

QString ReportFigureCountSql(const QString &expression)
{
    // Unlike FigureCountSql, which writes the arithmetic inline, this wraps the expression in a
    // call of the SQL function named by FigureCountFunction.
    return QStringLiteral("%1(%2)").arg(QLatin1String(FigureCountFunction), expression);
}

QString ReportFigureSumSql(const QString &expression)
{
    return QStringLiteral("sum(%1)").arg(ReportFigureCountSql(expression));
}

QString ReportFigureNetSumSql(const QStringList &plus, const QStringList &minus)
{
    return QStringLiteral("sum%1").arg(NetCountSql(plus, minus, ReportFigureCountSql));
}

Currency FigureSumValue(const QVariant &value)
{
    // The summed counts arrive as an integer and are taken as the figure's raw value: 12346 reads
    // back as 1.2346.
    return Currency::fromRaw(value.toLongLong());
}

QString TReportTable::FieldName(int field) const
{
    // Out of range gives a null QString rather than failing.
    return field >= 0 && field < FieldCount() ? m_columns[std::size_t(field)].Name : QString();
}

QStringList TReportTable::FieldNames() const
{
    QStringList names;
    for (const TColumn &column : m_columns)
        names.append(column.Name);
    return names;
}

int TReportTable::FieldIndex(const QString &name) const
{
    // Case-insensitive, because the index is keyed by lowered names; -1 when absent.
    return m_fieldIndex.value(name.toLower(), -1);
}

bool TReportTable::Valid(int row, int field) const
{
    return row >= 0 && row < m_rows && field >= 0 && field < FieldCount();
}

TReportFieldKind TReportTable::Kind(int field) const
{
    return field >= 0 && field < FieldCount() ? m_columns[std::size_t(field)].Kind
                                              : TReportFieldKind::Unknown;
}

bool TReportTable::IsNumeric(int field) const
{
    const TReportFieldKind kind = Kind(field);
    return kind == TReportFieldKind::Integer || kind == TReportFieldKind::Figure;
}

bool TReportTable::IsNull(int row, int field) const
{
    // Out-of-range cells count as null, so callers may probe freely.
    if (!Valid(row, field))
        return true;
    return m_columns[std::size_t(field)].Nulls[std::size_t(row)] != 0;
}

QVariant TReportTable::Value(int row, int field) const
{
    if (!Valid(row, field))
        return QVariant();
    const TColumn &column = m_columns[std::size_t(field)];
    const auto at = std::size_t(row);
    if (column.Nulls[at])
        return QVariant();
    // An Unknown column has only null flags, so it falls to the null QVariant below.
    switch (column.Kind) {
    case TReportFieldKind::Integer:
        return QVariant(column.Integers[at]);
    case TReportFieldKind::Figure:
        return QVariant::fromValue(Currency::fromRaw(column.Figures[at]));
    case TReportFieldKind::Text:
        return QVariant(column.Pool.at(column.Texts[at]));
    case TReportFieldKind::Unknown:
        break;
    }
    return QVariant();
}

Currency TReportTable::Figure(int row, int field) const
{
    if (!Valid(row, field))
        return {};
    const TColumn &column = m_columns[std::size_t(field)];
    const auto at = std::size_t(row);
    if (column.Nulls[at])
        return {};
    // An integer is widened to a figure; a Text or Unknown column gives a zero Currency.
    if (column.Kind == TReportFieldKind::Integer)
        return Currency(column.Integers[at]);
    if (column.Kind == TReportFieldKind::Figure)
        return Currency::fromRaw(column.Figures[at]);
    return {};
}

qint64 TReportTable::Integer(int row, int field) const
{
    if (!Valid(row, field))
        return 0;
    const TColumn &column = m_columns[std::size_t(field)];
    const auto at = std::size_t(row);
    if (column.Nulls[at])
        return 0;
    if (column.Kind == TReportFieldKind::Integer)
        return column.Integers[at];
    // C++ division truncates toward zero: raw -15000 (-1.5) gives -1.
    if (column.Kind == TReportFieldKind::Figure)
        return column.Figures[at] / Currency::Scale;
    return 0;
}

QString TReportTable::Text(int row, int field) const
{
    if (!Valid(row, field))
        return QString();
    const TColumn &column = m_columns[std::size_t(field)];
    const auto at = std::size_t(row);
    if (column.Nulls[at])
        return QString();
    switch (column.Kind) {
    case TReportFieldKind::Integer:
        return QString::number(column.Integers[at]);
    case TReportFieldKind::Figure:
        return FigureText(column.Figures[at]);
    case TReportFieldKind::Text:
        return column.Pool.at(column.Texts[at]);
    case TReportFieldKind::Unknown:
        break;
    }
    return QString();
}

// Drops every column and all of its values; the fields must be set again before rows are appended.
void TReportTable::Clear()
{
    m_columns.clear();
    m_fieldIndex.clear();
    m_rows = 0;
}

// A missing kind becomes Unknown. Value vectors stay empty until AppendRow or Decide fills them.
void TReportTable::SetFields(const QStringList &names, const QList<TReportFieldKind> &kinds)
{
    Clear();
    for (int i = 0; i < names.size(); ++i) {
        TColumn column;
        column.Name = names.at(i);
        column.Kind = kinds.value(i, TReportFieldKind::Unknown);
        m_columns.push_back(std::move(column));
    }
    // A name given twice finds its first field.
    for (int i = int(names.size()) - 1; i >= 0; --i)
        m_fieldIndex.insert(names.at(i).toLower(), i);
}

// Each new row starts null with a placeholder in the vector of its column's kind. Unknown columns
// grow only Nulls, which is why Decide sizes its vectors from Nulls.size(). Returns the new row's
// index.
int TReportTable::AppendRow()
{
    for (TColumn &column : m_columns) {
        column.Nulls.push_back(1);
        switch (column.Kind) {
        case TReportFieldKind::Integer:
            column.Integers.push_back(0);
            break;
        case TReportFieldKind::Figure:
            column.Figures.push_back(0);
            break;
        case TReportFieldKind::Text:
            column.Texts.push_back(-1);
            break;
        case TReportFieldKind::Unknown:
            break;
        }
    }
    return m_rows++;
}

void TReportTable::SetValue(int row, int field, const QVariant &value)
{
    // Out-of-range cells are ignored silently.
    if (row < 0 || row >= m_rows || field < 0 || field >= FieldCount())
        return;
    Put(m_columns[std::size_t(field)], std::size_t(row), value);
}

void TReportTable::SetFigure(int row, int field, Currency value)
{
    SetValue(row, field, QVariant::fromValue(value));
}

void TReportTable::AppendField(const QString &name, TReportFieldKind kind)
{
    TColumn column;
    column.Name = name;
    // Existing rows get a null cell in the new column.
    column.Nulls.assign(std::size_t(m_rows), 1);
    // An Unknown column keeps only Nulls; its first value will decide it.
    if (kind != TReportFieldKind::Unknown)
        Decide(column, kind);
    m_columns.push_back(std::move(column));
    // A name the table has already finds its first field.
    if (!m_fieldIndex.contains(name.toLower()))
        m_fieldIndex.insert(name.toLower(), FieldCount() - 1);
}

void TReportTable::SetKind(int field, TReportFieldKind kind)
{
    // Unknown is never set explicitly; it remains only as a column's starting state.
    if (field < 0 || field >= FieldCount() || kind == TReportFieldKind::Unknown)
        return;
    TColumn &column = m_columns[std::size_t(field)];
    // A Figure column is never narrowed back to Integer, and the same kind changes nothing.
    if (column.Kind == kind || (column.Kind == TReportFieldKind::Figure && kind == TReportFieldKind::Integer))
        return;
    // A Text column holding any value stays Text, because texts are not parsed back into numbers.
    if (column.Kind == TReportFieldKind::Text) {
        if (column.Nulls.contains(0))
            return;
        // Only NULLs: nothing to convert.
        column.Texts = {};
        column.Kind = TReportFieldKind::Unknown;
    }
    // Widens Integer to Figure, turns numbers into texts, or allocates the vector of a column that
    // was Unknown or held only NULLs.
    Decide(column, kind);
}

namespace {

// The values with `empty` inserted before the given positions.
template<typename T>
TReportCells<T> Spread(const TReportCells<T> &values, const std::vector<std::pair<int, int>> &before,
                       std::size_t rows, T empty)
{
    // `before` holds (position, count) pairs in ascending order of position. With values [a,b,c]
    // and before {(1,2)} the result is [a,e,e,b,c]. Positions are clamped to [0, size], so one
    // past the end appends; a position below an earlier one adds its empties at the earlier point,
    // because `from` never moves back.
    TReportCells<T> spread;
    spread.reserve(rows);
    std::size_t from = 0;
    for (const auto &[position, count] : before) {
        const auto to = std::min(std::size_t(std::max(position, 0)), values.size());
        if (to > from)
            spread.append(values, from, to);
        spread.append(std::size_t(std::max(count, 0)), empty);
        from = std::max(from, to);
    }
    spread.append(values, from, values.size());
    return spread;
}

} // namespace

void TReportTable::InsertRows(const std::vector<std::pair<int, int>> &before)
{
    // Negative counts count as zero; when nothing is added the table stays as it is.
    std::size_t added = 0;
    for (const auto &entry : before)
        added += std::size_t(std::max(entry.second, 0));
    if (added == 0)
        return;
    const std::size_t rows = std::size_t(m_rows) + added;
    for (TColumn &column : m_columns) {
        // Inserted rows are null in every column; Unknown columns have only Nulls to spread.
        column.Nulls = Spread(column.Nulls, before, rows, std::uint8_t(1));
        switch (column.Kind) {
        case TReportFieldKind::Integer:
            column.Integers = Spread(column.Integers, before, rows, qint64(0));
            break;
        case TReportFieldKind::Figure:
            column.Figures = Spread(column.Figures, before, rows, qint64(0));
            break;
        case TReportFieldKind::Text:
            column.Texts = Spread(column.Texts, before, rows, qint32(-1));
            break;
        case TReportFieldKind::Unknown:
            break;
        }
    }
    m_rows = int(rows);
}

// One pool entry per distinct text in each column. An id is a pool index and stays valid because
// the pool only grows.
qint32 TReportTable::Intern(TColumn &column, const QString &text)
{
    const auto found = column.PoolIndex.constFind(text);
    if (found != column.PoolIndex.constEnd())
        return found.value();
    const auto id = qint32(column.Pool.size());
    column.Pool.append(text);
    column.PoolIndex.insert(text, id);
    return id;
}

// Gives the column the kind, converting what it holds: integers widen to figures (an integer beyond a
// figure's range throws std::overflow_error), numbers become texts when a text arrives in a column the
// database typed loosely.
void TReportTable::Decide(TColumn &column, TReportFieldKind kind)
{
    // Nulls always has one flag per row whatever the kind, so it gives the row count.
    const std::size_t rows = column.Nulls.size();
    // Fresh vectors of placeholders; every cell is still null.
    if (column.Kind == TReportFieldKind::Unknown) {
        if (kind == TReportFieldKind::Integer)
            column.Integers.assign(rows, 0);
        else if (kind == TReportFieldKind::Figure)
            column.Figures.assign(rows, 0);
        else
            column.Texts.assign(rows, -1);
    } else if (column.Kind == TReportFieldKind::Integer && kind == TReportFieldKind::Figure) {
        // Integer 3 becomes the figure 3.0000; null cells keep 0.
        TReportCells<qint64> figures(rows, 0);
        for (std::size_t i = 0; i < rows; ++i) {
            if (!column.Nulls[i])
                figures[i] = FigureOf(column.Integers[i]);
        }
        column.Figures = std::move(figures);
        column.Integers = {};
    } else if (kind == TReportFieldKind::Text) {
        column.Texts.assign(rows, -1);
        for (std::size_t i = 0; i < rows; ++i) {
            if (column.Nulls[i])
                continue;
            const QString text = column.Kind == TReportFieldKind::Integer
                                     ? QString::number(column.Integers[i])
                                     : FigureText(column.Figures[i]);
            column.Texts[i] = Intern(column, text);
        }
        column.Integers = {};
        column.Figures = {};
    }
    column.Kind = kind;
}

void TReportTable::Put(TColumn &column, std::size_t row, const QVariant &value)
{
    // For numbers the old value stays in the vector but is flagged null; a text id is reset to -1.
    if (value.isNull()) {
        column.Nulls[row] = 1;
        if (column.Kind == TReportFieldKind::Text)
            column.Texts[row] = -1;
        return;
    }
    const TReportFieldKind kind = KindOfType(value.typeId());
    // An integer goes into the column's current kind: stored as it is, scaled into a Figure, or
    // interned as its text ("42") in a Text column.
    if (kind == TReportFieldKind::Integer) {
        if (column.Kind == TReportFieldKind::Unknown)
            Decide(column, TReportFieldKind::Integer);
        if (column.Kind == TReportFieldKind::Integer)
            column.Integers[row] = value.toLongLong();
        else if (column.Kind == TReportFieldKind::Figure)
            column.Figures[row] = FigureOf(value.toLongLong());
        else
            column.Texts[row] = Intern(column, value.toString());
    } else if (kind == TReportFieldKind::Figure) {
        // A Currency keeps its raw count exactly; any other number converts through
        // Currency::fromDouble.
        const qint64 figure = value.typeId() == QMetaType::fromType<Currency>().id()
                                  ? value.value<Currency>().raw()
                                  : Currency::fromDouble(value.toDouble()).raw();
        // The first fractional value widens an Integer column: a column holding 3 that receives
        // 2.5 then holds 3.0000 and 2.5000.
        if (column.Kind == TReportFieldKind::Unknown || column.Kind == TReportFieldKind::Integer)
            Decide(column, TReportFieldKind::Figure);
        if (column.Kind == TReportFieldKind::Figure)
            column.Figures[row] = figure;
        else
            column.Texts[row] = Intern(column, FigureText(figure));
    } else {
        // Any other type makes the whole column Text, converting the numbers already stored.
        if (column.Kind != TReportFieldKind::Text)
            Decide(column, TReportFieldKind::Text);
        column.Texts[row] = Intern(column, value.toString());
    }
    column.Nulls[row] = 0;
}

void TReportTable::AppendFields(const QSqlQuery &query)
{
    const QSqlRecord record = query.record();
    QStringList names;
    QList<TReportFieldKind> kinds;
    for (int i = 0; i < record.count(); ++i) {
        names.append(record.fieldName(i));
        // Kinds come from the record's field types; no rows are read here.
        kinds.append(KindOfType(record.field(i).metaType().id()));
    }
    SetFields(names, kinds);
}

void TReportTable::Load(const TReportSql &report)
{
    const QString &sql = report.Sql;
    const QStringList &unitFields = report.UnitFields;
    // Clears first, so a failed load never leaves the fields of an earlier one.
    Clear();
    try {
        TRawStatement statement(sql);
        const int fields = statement.ColumnCount();
        // Fields named in UnitFields (case-insensitive) hold integer counts of 1/10000 and are
        // read as Figures.
        std::vector<bool> units(std::size_t(fields), false);
        for (int f = 0; f < fields; ++f)
            units[std::size_t(f)] = unitFields.contains(statement.ColumnName(f), Qt::CaseInsensitive);
        // Deferred until the first row, so that computed columns can take their kind from that
        // row's storage class.
        const auto setFields = [&](bool onRow) {
            QStringList names;
            QList<TReportFieldKind> kinds;
            for (int f = 0; f < fields; ++f) {
                names << statement.ColumnName(f);
                kinds << (units[std::size_t(f)] ? TReportFieldKind::Figure
                                                : KindOfColumn(statement, f, onRow));
            }
            SetFields(names, kinds);
        };
        // Lives only for this load and maps a column's UTF-8 bytes to its pool ids. A miss still
        // does not duplicate a text, because Intern checks the column's own index.
        std::vector<TUtf8Texts> utf8Texts(static_cast<std::size_t>(fields));
        bool first = true;
        while (statement.Next()) {
            if (first) {
                setFields(true);
                first = false;
            }
            const auto row = std::size_t(AppendRow());
            for (int f = 0; f < fields; ++f) {
                TColumn &column = m_columns[std::size_t(f)];
                switch (statement.Type(f)) {
                case TRawStatement::IntegerType:
                    // A unit count is already the raw figure and is stored without conversion.
                    if (units[std::size_t(f)] && column.Kind == TReportFieldKind::Figure) {
                        column.Figures[row] = statement.Integer(f);
                        column.Nulls[row] = 0;
                    } else if (units[std::size_t(f)]) {
                        Put(column, row, QVariant::fromValue(Currency::fromRaw(statement.Integer(f))));
                    } else if (column.Kind == TReportFieldKind::Integer) {
                        column.Integers[row] = statement.Integer(f);
                        column.Nulls[row] = 0;
                    } else {
                        // Numbers in a QVariant cost no allocation.
                        Put(column, row, QVariant(qint64(statement.Integer(f))));
                    }
                    break;
                case TRawStatement::FloatType:
                    if (units[std::size_t(f)]) {
                        // A unit count that came as a REAL rounds to the nearest count and throws
                        // beyond the range.
                        Put(column, row, QVariant::fromValue(CountOf(statement.Float(f))));
                    } else if (column.Kind == TReportFieldKind::Figure) {
                        // A REAL into a Figure column converts through fromDouble.
                        column.Figures[row] = Currency::fromDouble(statement.Float(f)).raw();
                        column.Nulls[row] = 0;
                    } else {
                        Put(column, row, QVariant(statement.Float(f)));
                    }
                    break;
                case TRawStatement::TextType:
                case TRawStatement::BlobType: {
                    int bytes = 0;
                    const char *text = statement.Utf8(f, bytes);
                    // A text in a numeric column turns the whole column Text first, converting its
                    // earlier numbers. Blob bytes are read as UTF-8 too.
                    if (column.Kind != TReportFieldKind::Text)
                        Decide(column, TReportFieldKind::Text);
                    TUtf8Texts &known = utf8Texts[std::size_t(f)];
                    // A text met before is found by its bytes, with no decoding or QString
                    // allocation.
                    qint32 id = known.Find(text, bytes);
                    if (id < 0) {
                        id = Intern(column, QString::fromUtf8(text, bytes));
                        known.Add(text, bytes, id);
                    }
                    column.Texts[row] = id;
                    column.Nulls[row] = 0;
                    break;
                }
                // A NULL leaves the null cell AppendRow made.
                case TRawStatement::NullType:
                    break;
                }
            }
        }
        // No rows: the fields are still set, from declared types only.
        if (first)
            setFields(false);
    } catch (...) {
        Clear();
        throw;
    }
}

// Copies only the fields both tables have, matched by position up to the smaller count. m_texts
// maps each field's source pool ids to target pool ids. Both tables are held by reference and must
// outlive the copier.
TReportRowCopy::TReportRowCopy(TReportTable &target, const TReportTable &source)
    : m_target(target)
    , m_source(source)
    , m_texts(std::size_t(std::max(0, std::min(target.FieldCount(), source.FieldCount()))))
{}

// Adds one row to the target and copies every shared field into it.
int TReportRowCopy::Append(int sourceRow)
{
    const int row = m_target.AppendRow();
    for (int f = 0; f < int(m_texts.size()); ++f)
        Copy(sourceRow, row, f);
    return row;
}

void TReportRowCopy::Copy(int sourceRow, int row, int field)
{
    // Cells outside either table, and fields beyond the shared count, are skipped.
    if (!m_source.Valid(sourceRow, field) || !m_target.Valid(row, field) || field >= int(m_texts.size()))
        return;
    const TReportTable::TColumn &in = m_source.m_columns[std::size_t(field)];
    TReportTable::TColumn &out = m_target.m_columns[std::size_t(field)];
    const auto from = std::size_t(sourceRow);
    const auto at = std::size_t(row);
    // Null or Unknown source cells make the target cell null.
    if (in.Nulls[from] || in.Kind == TReportFieldKind::Unknown) {
        TReportTable::Put(out, at, QVariant());
        return;
    }
    if (in.Kind == TReportFieldKind::Integer) {
        TReportTable::Put(out, at, QVariant(in.Integers[from]));
        return;
    }
    if (in.Kind == TReportFieldKind::Figure) {
        TReportTable::Put(out, at, QVariant::fromValue(Currency::fromRaw(in.Figures[from])));
        return;
    }
    const qint32 text = in.Texts[from];
    // A non-Text target goes through Put, which turns it into Text; later rows then take the
    // cached path below.
    if (out.Kind != TReportFieldKind::Text) {
        TReportTable::Put(out, at, QVariant(in.Pool.at(text)));
        return;
    }
    std::vector<qint32> &known = m_texts[std::size_t(field)];
    // The map grows to the source pool's current size and grows again when a newer id appears.
    if (known.size() <= std::size_t(text))
        known.resize(std::size_t(in.Pool.size()), -1);
    qint32 &id = known[std::size_t(text)];
    // Each distinct source text is interned into the target once per copier, then reused by its
    // id.
    if (id < 0)
        id = TReportTable::Intern(out, in.Pool.at(text));
    out.Texts[at] = id;
    out.Nulls[at] = 0;
}

void MarkRows(TReportTable &table, const QString &keyField, qint64 value, const QString &targetField,
              const QString &text)
{
    // If either field is missing, nothing is marked.
    const int key = table.FieldIndex(keyField);
    const int target = table.FieldIndex(targetField);
    if (key < 0 || target < 0)
        return;
    for (int row = 0; row < table.RowCount(); ++row) {
        // Null keys are skipped: Integer would return 0 for them and match a value of 0. SetValue
        // with a text turns the target column Text if it is not.
        if (!table.IsNull(row, key) && table.Integer(row, key) == value)
            table.SetValue(row, target, text);
    }
}
