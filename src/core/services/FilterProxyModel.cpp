/*
 * Reads a filter text into a tree of And, Or and Compare nodes and tests each source row against
 * that tree in memory. The Lexer cuts the text into tokens, and the Parser builds the tree by
 * recursive descent: OR over AND over a parenthesised group or a single comparison. Each field
 * name is resolved to a column index against Fields() when the text is parsed. The proxy keeps the
 * text and its parsed root, and parses the text again whenever the source model or the fields
 * change. filterAcceptsRow walks the root for each row.
 */
#include "services/FilterProxyModel.h"

#include <QDate>
#include <QDateTime>
#include <QSqlField>
#include <QSqlQueryModel>
#include <QSqlRecord>

#include <cmath>

// An And or Or node owns both of its children; a Compare node tests the cell at column against a
// Null, a number or a text. fieldKind is copied from the field list at parse time and decides how
// Matches reads a quoted text.
struct TFilterProxyModel::TNode
{
    enum Kind { And, Or, Compare };
    enum Op { Eq, Ne, Gt, Lt, Ge, Le };
    enum ValueKind { Null, Number, Text };

    Kind kind = Compare;
    // Set only on And and Or nodes; a Compare node leaves both null, and the evaluator never
    // follows them for it.
    std::unique_ptr<const TNode> left;
    std::unique_ptr<const TNode> right;
    // An index into the field list, which is also the source column; the parser sets it from
    // FieldColumn before the node is used.
    int column = -1;
    TFieldKind fieldKind = TFieldKind::Text;
    Op op = Eq;
    ValueKind valueKind = Null;
    double number = 0;
    QString text;
};

namespace {

using TNode = TFilterProxyModel::TNode;

// Carries nothing; every lexing or parsing failure throws it, and each caller of ParseFilter
// catches it and turns it into a refusal.
struct ParseError
{
};

struct Token
{
    enum Type { End, LParen, RParen, Operator, Identifier, Number, String };
    Type type = End;
    QString text;
    // True for a [name] identifier, so that IsKeyword never takes [AND] or [Null] for a keyword
    // and such a field can still be named.
    bool bracketed = false;
};

// Keywords match whatever their case: "and", "And" and "AND" all join conditions.
bool IsKeyword(const Token &token, const char *word)
{
    return token.type == Token::Identifier && !token.bracketed &&
           token.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

class Lexer
{
public:
    explicit Lexer(const QString &text)
        : m_text(text)
    {}

    // Skips white space and dispatches on the first character; past the end it returns a default
    // Token, whose type is End.
    Token Next()
    {
        while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
            ++m_pos;
        if (m_pos >= m_text.size())
            return {};
        const QChar c = m_text.at(m_pos);
        if (c == QLatin1Char('('))
            return Single(Token::LParen);
        if (c == QLatin1Char(')'))
            return Single(Token::RParen);
        if (c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('='))
            return ReadOperator();
        if (c == QLatin1Char('\''))
            return ReadString();
        if (c == QLatin1Char('['))
            return ReadBracketed();
        if (StartsNumber())
            return ReadNumber();
        if (c.isLetter() || c == QLatin1Char('_'))
            return ReadIdentifier();
        // Any other character, such as '!', ',' or a lone '-', makes the whole text unreadable.
        throw ParseError{};
    }

private:
    Token Single(Token::Type type)
    {
        ++m_pos;
        return {type, QString(), false};
    }

    QChar At(qsizetype pos) const { return pos < m_text.size() ? m_text.at(pos) : QChar(); }

    Token ReadOperator()
    {
        const QChar c = m_text.at(m_pos++);
        const QChar n = At(m_pos);
        QString op(c);
        // Only "<>", "<=" and ">=" take a second character; "==" lexes as two "=" tokens, and the
        // second then fails as a value in ReadValue.
        if ((c == QLatin1Char('<') && (n == QLatin1Char('>') || n == QLatin1Char('='))) ||
            (c == QLatin1Char('>') && n == QLatin1Char('='))) {
            op += n;
            ++m_pos;
        }
        return {Token::Operator, op, false};
    }

    // SQL style: a quote inside is written twice.
    Token ReadString()
    {
        // 'O''Neil' yields O'Neil; a text that ends before its closing quote throws.
        QString value;
        ++m_pos;
        while (true) {
            if (m_pos >= m_text.size())
                throw ParseError{};
            const QChar c = m_text.at(m_pos++);
            if (c != QLatin1Char('\'')) {
                value += c;
            } else if (At(m_pos) == QLatin1Char('\'')) {
                value += c;
                ++m_pos;
            } else {
                return {Token::String, value, false};
            }
        }
    }

    // There is no escape: the name runs to the first ']', so "[a]b]" reads as a, then b, and the
    // last ']' throws.
    Token ReadBracketed()
    {
        const qsizetype end = m_text.indexOf(QLatin1Char(']'), m_pos + 1);
        if (end < 0)
            throw ParseError{};
        Token token{Token::Identifier, m_text.mid(m_pos + 1, end - m_pos - 1), true};
        m_pos = end + 1;
        return token;
    }

    // A sign starts a number only when a digit or a point follows it, and a point only when a
    // digit follows. So "-5" is a number, while "-x" reaches no rule and throws.
    bool StartsNumber() const
    {
        const QChar c = m_text.at(m_pos);
        const auto digitOrPoint = [](QChar ch) { return ch.isDigit() || ch == QLatin1Char('.'); };
        if (c == QLatin1Char('-') || c == QLatin1Char('+'))
            return digitOrPoint(At(m_pos + 1));
        return c.isDigit() || (c == QLatin1Char('.') && At(m_pos + 1).isDigit());
    }

    Token ReadNumber()
    {
        const qsizetype start = m_pos++;
        while (m_pos < m_text.size()) {
            const QChar c = m_text.at(m_pos);
            const bool exponentSign =
                (c == QLatin1Char('-') || c == QLatin1Char('+')) &&
                (At(m_pos - 1) == QLatin1Char('e') || At(m_pos - 1) == QLatin1Char('E'));
            if (!c.isDigit() && c != QLatin1Char('.') && c != QLatin1Char('e') && c != QLatin1Char('E') &&
                !exponentSign)
                break;
            ++m_pos;
        }
        return {Token::Number, m_text.mid(start, m_pos - start), false};
    }

    // Letters include non-Latin ones, so Korean field names lex as identifiers.
    Token ReadIdentifier()
    {
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() &&
               (m_text.at(m_pos).isLetterOrNumber() || m_text.at(m_pos) == QLatin1Char('_')))
            ++m_pos;
        return {Token::Identifier, m_text.mid(start, m_pos - start), false};
    }

    QString m_text;
    qsizetype m_pos = 0;
};

class Parser
{
public:
    // m_fields is a reference, so the list must outlive the parser. ParseFilter keeps both within
    // one call. The first Advance primes m_token so that each Parse step can inspect the current
    // token.
    Parser(const QString &text, const QList<TFilterField> &fields)
        : m_lexer(text)
        , m_fields(fields)
    {
        Advance();
    }

    // Tokens left after a complete expression, such as a stray ')', make the text unreadable
    // instead of being ignored.
    std::unique_ptr<const TNode> Parse()
    {
        auto root = ParseOr();
        if (m_token.type != Token::End)
            throw ParseError{};
        return root;
    }

private:
    void Advance() { m_token = m_lexer.Next(); }

    static std::unique_ptr<const TNode> Join(TNode::Kind kind, std::unique_ptr<const TNode> left,
                                             std::unique_ptr<const TNode> right)
    {
        auto node = std::make_unique<TNode>();
        node->kind = kind;
        node->left = std::move(left);
        node->right = std::move(right);
        return node;
    }

    // OR takes AND chains as its operands, so AND binds tighter. "a=1 OR b=2 AND c=3" becomes
    // Or(a=1, And(b=2, c=3)), and chains group from the left.
    std::unique_ptr<const TNode> ParseOr()
    {
        auto left = ParseAnd();
        while (IsKeyword(m_token, "OR")) {
            Advance();
            left = Join(TNode::Or, std::move(left), ParseAnd());
        }
        return left;
    }

    std::unique_ptr<const TNode> ParseAnd()
    {
        auto left = ParsePrimary();
        while (IsKeyword(m_token, "AND")) {
            Advance();
            left = Join(TNode::And, std::move(left), ParsePrimary());
        }
        return left;
    }

    // Parentheses hold a full OR expression; the closing ')' is required.
    std::unique_ptr<const TNode> ParsePrimary()
    {
        if (m_token.type == Token::LParen) {
            Advance();
            auto inner = ParseOr();
            if (m_token.type != Token::RParen)
                throw ParseError{};
            Advance();
            return inner;
        }
        return ParseComparison();
    }

    // Reads exactly three tokens: field, operator, value. The value must be a literal, so a
    // comparison of one field with another field is refused.
    std::unique_ptr<const TNode> ParseComparison()
    {
        if (m_token.type != Token::Identifier)
            throw ParseError{};
        auto node = std::make_unique<TNode>();
        node->column = FieldColumn(m_token.text);
        node->fieldKind = m_fields.at(node->column).Kind;
        Advance();
        node->op = ReadOperator();
        Advance();
        ReadValue(*node);
        Advance();
        return node;
    }

    // The first name equal to the text, ignoring case, wins. Its position i is the column the node
    // will read.
    int FieldColumn(const QString &name) const
    {
        for (int i = 0; i < m_fields.size(); ++i) {
            if (m_fields.at(i).Name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        }
        throw ParseError{};
    }

    TNode::Op ReadOperator() const
    {
        if (m_token.type != Token::Operator)
            throw ParseError{};
        static const QList<std::pair<QString, TNode::Op>> ops = {
            {QStringLiteral("="), TNode::Eq},  {QStringLiteral("<>"), TNode::Ne},
            {QStringLiteral(">"), TNode::Gt},  {QStringLiteral("<"), TNode::Lt},
            {QStringLiteral(">="), TNode::Ge}, {QStringLiteral("<="), TNode::Le},
        };
        for (const auto &[text, op] : ops) {
            if (text == m_token.text)
                return op;
        }
        throw ParseError{};
    }

    void ReadValue(TNode &node) const
    {
        bool ok = true;
        switch (m_token.type) {
        case Token::Number:
            node.valueKind = TNode::Number;
            node.number = m_token.text.toDouble(&ok);
            ok = ok && std::isfinite(node.number);
            break;
        case Token::String:
            node.valueKind = TNode::Text;
            node.text = m_token.text;
            break;
        case Token::Identifier:
            if (IsKeyword(m_token, "NULL")) {
                node.valueKind = TNode::Null;
            } else if (IsKeyword(m_token, "TRUE") || IsKeyword(m_token, "FALSE")) {
                node.valueKind = TNode::Number;
                // TRUE and FALSE become the numbers 1 and 0, so they compare like any number,
                // against a boolean cell or a "True"/"False" text alike.
                node.number = IsKeyword(m_token, "TRUE") ? 1 : 0;
            } else {
                ok = false;
            }
            break;
        default:
            ok = false;
        }
        if (!ok)
            throw ParseError{};
    }

    Lexer m_lexer;
    const QList<TFilterField> &m_fields;
    Token m_token;
};

// Throws ParseError; an empty text gives no condition at all.
std::unique_ptr<const TNode> ParseFilter(const QString &text, const QList<TFilterField> &fields)
{
    // A blank or all-space text yields a null root, which filterAcceptsRow treats as "accept every
    // row".
    if (text.trimmed().isEmpty())
        return nullptr;
    return Parser(text, fields).Parse();
}

// Only these ids get a kind of their own; dates, times and all other types fall to Other, which
// Matches treats like text.
TFieldKind KindOf(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return TFieldKind::Integer;
    case QMetaType::Bool:
        return TFieldKind::Boolean;
    case QMetaType::Double:
    case QMetaType::Float:
        return TFieldKind::Float;
    case QMetaType::QString:
        return TFieldKind::Text;
    default:
        return TFieldKind::Other;
    }
}

// Boolean counts as numeric, so a quoted '1' against a boolean field compares as the number 1.
bool IsNumericKind(TFieldKind kind)
{
    return kind == TFieldKind::Integer || kind == TFieldKind::Boolean || kind == TFieldKind::Float;
}

// Null conditions match these cells. A string of spaces is not empty.
bool IsEmptyValue(const QVariant &value)
{
    return !value.isValid() || value.isNull() ||
           (value.typeId() == QMetaType::QString && value.toString().isEmpty());
}

// Text cells are trimmed and may spell True or False in any case; other texts must read wholly as
// a finite number. Non-text cells go through QVariant's own conversion.
bool ToNumber(const QVariant &value, double &number)
{
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return number = 1, true;
        if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return number = 0, true;
        bool ok = false;
        number = text.toDouble(&ok);
        return ok && std::isfinite(number); // "nan" would equal every row
    }
    bool ok = false;
    number = value.toDouble(&ok);
    return ok && std::isfinite(number);
}

// Dates read as yyyy-MM-dd and date-times as yyyy-MM-dd hh:mm:ss, so text comparison orders them
// by time. '= ...' must be written in that form to match.
QString ValueText(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(Qt::ISODate);
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return value.toString();
}

// comparison holds the sign of cell minus value; the final return false is reached only by an op
// outside the enum.
bool Holds(TNode::Op op, int comparison)
{
    switch (op) {
    case TNode::Eq:
        return comparison == 0;
    case TNode::Ne:
        return comparison != 0;
    case TNode::Gt:
        return comparison > 0;
    case TNode::Lt:
        return comparison < 0;
    case TNode::Ge:
        return comparison >= 0;
    case TNode::Le:
        return comparison <= 0;
    }
    return false;
}

int CompareNumbers(double a, double b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

bool Matches(const TNode &node, const QVariant &value)
{
    // Against Null, only = and <> mean anything; >, <, >= and <= with Null never match a row.
    if (node.valueKind == TNode::Null) {
        if (node.op == TNode::Eq)
            return IsEmptyValue(value);
        if (node.op == TNode::Ne)
            return !IsEmptyValue(value);
        return false;
    }
    // A null or invalid cell fails every non-Null comparison, including <>. "qty <> 3" therefore
    // drops rows whose qty is null.
    if (!value.isValid() || value.isNull())
        return false;
    double lhs = 0;
    // A cell that does not read as a number fails every numeric comparison, including <>.
    if (node.valueKind == TNode::Number)
        return ToNumber(value, lhs) && Holds(node.op, CompareNumbers(lhs, node.number));
    const bool numericField = IsNumericKind(node.fieldKind);
    double rhs = 0;
    // A quoted value is compared as a number when the field is numeric or the cell holds a number:
    // "qty = '2.0'" matches a cell holding 2. If either side fails to read, a numeric field gives
    // false, and any other field falls through to text comparison.
    if (numericField || value.typeId() == QMetaType::Double || value.typeId() == QMetaType::LongLong ||
        value.typeId() == QMetaType::Int) {
        if (ToNumber(value, lhs) && ToNumber(QVariant(node.text), rhs))
            return Holds(node.op, CompareNumbers(lhs, rhs));
        if (numericField)
            return false;
    }
    // Plain text fields compare as text, ignoring case, even when they hold digits. A cell of "10"
    // is below '9'.
    return Holds(node.op, ValueText(value).compare(node.text, Qt::CaseInsensitive));
}

} // namespace

TFilterProxyModel::TFilterProxyModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{}

TFilterProxyModel::~TFilterProxyModel() = default;

// The base call comes first so that Fields() and the reset see the new model. Only modelReset is
// connected; the old model is disconnected so that its resets no longer re-parse this filter.
void TFilterProxyModel::setSourceModel(QAbstractItemModel *model)
{
    if (sourceModel())
        disconnect(sourceModel(), &QAbstractItemModel::modelReset, this, &TFilterProxyModel::SourceReset);
    QSortFilterProxyModel::setSourceModel(model);
    if (model)
        connect(model, &QAbstractItemModel::modelReset, this, &TFilterProxyModel::SourceReset);
    SourceReset();
}

// Once set, the fields replace those read from the model for good, and the current text is parsed
// again against them.
void TFilterProxyModel::SetFields(const QList<TFilterField> &fields)
{
    m_fields = fields;
    m_fieldsSet = true;
    SourceReset();
}

// Without set fields, a QSqlQueryModel gives names and kinds from its record. Any other model
// gives header names with the default Text kind. A column past the record's end is named by its
// header text.
QList<TFilterField> TFilterProxyModel::Fields() const
{
    if (m_fieldsSet)
        return m_fields;
    QList<TFilterField> fields;
    const QAbstractItemModel *source = sourceModel();
    if (!source)
        return fields;
    const auto *sql = qobject_cast<const QSqlQueryModel *>(source);
    const QSqlRecord record = sql ? sql->record() : QSqlRecord();
    for (int i = 0; i < source->columnCount(); ++i) {
        TFilterField field;
        field.DisplayName = source->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
        if (i < record.count()) {
            field.Name = record.fieldName(i);
            field.Kind = KindOf(record.field(i).metaType());
        } else {
            field.Name = field.DisplayName;
        }
        fields << field;
    }
    return fields;
}

// Parses against the same fields SetFilterText would use, but keeps neither the text nor the tree.
bool TFilterProxyModel::IsValidFilter(const QString &text) const
{
    try {
        ParseFilter(text, Fields());
        return true;
    } catch (const ParseError &) {
        return false;
    }
}

// The text is parsed before any state changes, so a refused text leaves both m_text and the filter
// in force untouched.
bool TFilterProxyModel::SetFilterText(const QString &text)
{
    std::shared_ptr<const TNode> root;
    try {
        root = ParseFilter(text, Fields());
    } catch (const ParseError &) {
        return false;
    }
    // The tree moves from the parser's unique_ptr into the shared_ptr, and invalidateFilter
    // re-runs filterAcceptsRow over the rows.
    m_text = text;
    m_root = std::move(root);
    invalidateFilter();
    return true;
}

// The columns of a re-run query may have moved: the filter is read again against them. One that no
// longer fits shows every row but stays the text in force.
void TFilterProxyModel::SourceReset()
{
    try {
        m_root = ParseFilter(m_text, Fields());
    } catch (const ParseError &) {
        m_root.reset();
    }
    // Runs even when parsing failed, so rows hidden by the old tree reappear.
    invalidateFilter();
}

// A null root (blank text, or a text that no longer fits the columns) accepts every row.
bool TFilterProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (!m_root)
        return true;
    const QAbstractItemModel *source = sourceModel();
    // The lambda passes itself in to recurse. && and || cut short, so the right side of an And is
    // not read once the left is false.
    const auto evaluate = [&](const auto &self, const TNode &node) -> bool {
        switch (node.kind) {
        case TNode::And:
            return self(self, *node.left) && self(self, *node.right);
        case TNode::Or:
            return self(self, *node.left) || self(self, *node.right);
        case TNode::Compare:
            break;
        }
        // EditRole gives the cell's stored value rather than its display text, and column is valid
        // for the current source because each reset parses the tree again.
        return Matches(node, source->index(sourceRow, node.column, sourceParent).data(Qt::EditRole));
    };
    return evaluate(evaluate, *m_root);
}
