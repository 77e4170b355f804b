#include "services/QuickSearch.h"

#include "base/Currency.h"
#include "data/Dbacc.h"
#include "data/RawStatement.h"
#include "services/Common.h"
#include "services/FunctionOpeners.h"
#include "services/KeptTables.h"
#include "services/StockRun.h"

#include <QStringBuilder>
#include <QUrl>

#include <algorithm>

#include <exception>
#include <functional>
#include <optional>
#include <vector>

namespace {

const QString Introduction = QStringLiteral(
    "<html><head></head><body><center><p><font size=2 color=#000000>Quillbrook 빠른 검색입니다.<br>"
    "등록된 업체 및 상품에 대한 모든 정보를 검색할 수 있습니다.</font></center><br><br></body></html>");

const QString PageStyle = QStringLiteral(
    "<html><head><style>font{font-size:12px;color:#5E5E5E;}"
    "td{height:20px;font-size:12px;color:#5e5e5e;padding-left:5px;padding-top:3px;}"
    ".TitleBox{height:20px;width:500;font-size:12px;color:#5e5e5e;"
    "border-style:solid;border-bottom-width:1px;border-bottom-color:#000000;"
    "border-left-width:0px;border-top-width:0px;border-right-width:0px;padding-left:5px;padding-top:3px}"
    ".ContentBox{height:20px;font-size:12px;color:#5e5e5e;background-color:#ffffff;"
    "border-style:solid;border-bottom-width:0px;"
    "border-left-width:0px;border-top-width:0px;border-right-width:0px;padding-left:15px;padding-top:3px}"
    ".LineBox{height:1px;width:500;border-style:solid;border-bottom-width:1px;border-bottom-color:#86A6F0;"
    "border-left-width:0px;border-top-width:0px;border-right-width:0px;}"
    "a.Title{text-decoration:none;color:#FF9900;}"
    "a.Ct{text-decoration:none;color:#7a9de7;}"
    "</style></head><body>");

const QString PageHead =
    PageStyle +
    QStringLiteral("<center><p><font size=2 color=#000000>Quillbrook 빠른 검색입니다.<br>"
                   "등록된 업체 및 상품에 대한 모든 정보를 검색할 수 있습니다.</font></center><br><br>"
                   "<table border='0' cellpadding='0' cellspacing='0'>"
                   "<tr><td class='TitleBox'>검색된 결과입니다.</td></tr>");

const QString TableStart = QStringLiteral("<table border='0' cellpadding='0' cellspacing='0'>");
const QString LineRow = QStringLiteral("</tr><tr><td class='LineBox'>&nbsp;</td></tr>");
// Between the partners and the items.
const QString ItemsStart =
    QStringLiteral("</table><br><br><br><hr size='1' width='800' align='left'><br><br>") + TableStart;
const QString PageEnd = QStringLiteral("</body></html>");

struct Link
{
    int code;
    const char *text;
};

const Link PartnerLinks[] = {{70201, "업체별상품단가표"}, {20101, "매출명세서"}, {20201, "매출처원장"},
                             {30101, "매입명세서"},       {30201, "매입처원장"}, {40101, "수금명세서"},
                             {50101, "지급명세서"}};
const Link ItemLinks[] = {{70301, "상품별업체단가표"},
                          {10301, "입출고명세서"},
                          {10101, "입고명세서"},
                          {10201, "출고명세서"},
                          {10401, "재고현황"}};

// The codes a page link may open; the rest do nothing.
const int LinkCodes[] = {1010,  1020,  10101, 10201, 10301, 10401, 20101,
                         20201, 30101, 30201, 40101, 50101, 70201, 70301};

// One hit's columns, read as they are stepped: the texts escaped for the page.
class THitRow
{
public:
    explicit THitRow(const TRawStatement &row)
        : m_row(row)
    {}
    QString Field(int column) const
    {
        if (m_row.Type(column) == TRawStatement::NullType)
            return QString();
        int bytes = 0;
        const char *text = m_row.Utf8(column, bytes);
        const QString field = QString::fromUtf8(text, bytes);
        // Most texts hold nothing to escape; they are taken as they are.
        const bool plain = std::none_of(text, text + bytes,
                                        [](char c) { return c == '<' || c == '>' || c == '&' || c == '"'; });
        return plain ? field : field.toHtmlEscaped();
    }
    Currency Money(int column) const
    {
        switch (m_row.Type(column)) {
        case TRawStatement::IntegerType:
            return Currency(m_row.Integer(column));
        case TRawStatement::FloatType:
            return Currency::fromDouble(m_row.Float(column));
        case TRawStatement::NullType:
            return {};
        default:
            return Currency::fromVariant(Field(column));
        }
    }
    int Id() const { return int(m_row.Integer(0)); }

private:
    const TRawStatement &m_row;
};

QString Amount(Currency value)
{
    return FormatFigure(QStringLiteral(",0."), value);
}

template<std::size_t N> void AppendLinks(QString &html, const Link (&links)[N], int pkid)
{
    const QString id = QString::number(pkid);
    for (const Link &link : links) {
        html += QStringLiteral("<a class='Ct' href='") % QString::number(link.code) % QLatin1Char('?') % id %
                QStringLiteral("'>") % QString::fromUtf8(link.text) % QStringLiteral("</a> | ");
    }
    html += QStringLiteral("<br></td>");
}

void AppendHitTitle(QString &html, const char *code, int pkid)
{
    html += QStringLiteral("<tr><td class='ContentBox'><img src='");
    html += QLatin1String(QuickSearchBoxPicture);
    html += QStringLiteral("'>&nbsp;<a class='Title' href='");
    html += QLatin1String(code);
    html += QLatin1Char('?');
    html += QString::number(pkid);
    html += QStringLiteral("'>");
}

// The rows whose fields joined with "|" contain the text, with the hit's columns (the key first); the
// pattern's own wildcards are escaped so that the text is searched as typed.
QString SearchStatement(const QString &table, const QStringList &searched, const QString &shown,
                        const QString &text, const QString &rest)
{
    QStringList joined;
    for (const QString &column : searched)
        joined << QStringLiteral("coalesce(%1, '')").arg(column);
    QString pattern = text;
    pattern.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    TSQLStatement st;
    st.AddLine(QStringLiteral("select %1 from %2").arg(shown, table));
    st.AddLine(
        QStringLiteral("where %1 like :pattern: escape '\\'").arg(joined.join(QStringLiteral("||'|'||"))));
    st.AddLine(rest);
    st.SetString(QStringLiteral(":pattern:"), QLatin1Char('%') + pattern + QLatin1Char('%'));
    return st.GetText();
}

// The hits after the key, in key order: at most `limit`, or their count.
struct TSearchRange
{
    int After = 0;
    int Limit = 0; // 0: the count of them
};

QString Rest(const TSearchRange &range)
{
    const QString after = QStringLiteral("and pkid > %1").arg(range.After);
    return range.Limit > 0 ? after + QStringLiteral(" order by pkid limit %1").arg(range.Limit) : after;
}

QString PartnerStatement(const QString &text, const TSearchRange &range)
{
    return SearchStatement(
        QStringLiteral("busipart"),
        {QStringLiteral("alias"), QStringLiteral("shortname"), QStringLiteral("orn"),
         QStringLiteral("phonenumber"), QStringLiteral("barcode"), QStringLiteral("ownername")},
        range.Limit > 0
            ? QStringLiteral("pkid, shortname, alias, phonenumber, cellphone, faxnumber, address1, "
                             "address2, totalcredit, totaldebt")
            : QStringLiteral("count(*)"),
        text, Rest(range));
}

QString ItemStatement(const QString &text, const TSearchRange &range)
{
    return SearchStatement(QStringLiteral("item"),
                           {QStringLiteral("alias"), QStringLiteral("itemname"),
                            QStringLiteral("subitemname"), QStringLiteral("shortname"),
                            QStringLiteral("barcode")},
                           range.Limit > 0 ? QStringLiteral("pkid, itemname, subitemname, shortname, alias, "
                                                            "purchaseprice, wholesaleprice, retailprice")
                                           : QStringLiteral("count(*)"),
                           text, Rest(range));
}

// The balances are the partner's kept totals, which follow every receivepay row.
void AppendPartnerHit(QString &html, const THitRow &row)
{
    const int pkid = row.Id();
    AppendHitTitle(html, "1010", pkid);
    html += row.Field(1) % QLatin1Char('(') % row.Field(2) % QStringLiteral(")  </a><br><br>Tel)") %
            row.Field(3) % QStringLiteral(", H.P)") % row.Field(4) % QStringLiteral(", Fax)") % row.Field(5) %
            QStringLiteral("<br>주소 : ") % row.Field(6) % QLatin1Char(' ') % row.Field(7) %
            QStringLiteral(" <br>미수금 : ") % Amount(row.Money(8)) % QStringLiteral("원, 미지급금 : ") %
            Amount(row.Money(9)) % QStringLiteral("원<br><br>");
    AppendLinks(html, PartnerLinks, pkid);
    html += LineRow;
}

// The stock on hand comes from the item's kept totals: every movement, whatever its date.
void AppendItemHit(QString &html, const THitRow &row, const TStockAtDate &stock)
{
    const int pkid = row.Id();
    AppendHitTitle(html, "1020", pkid);
    html += row.Field(1) % QLatin1Char(' ') % row.Field(2) % QLatin1Char(' ') % row.Field(3) %
            QStringLiteral(" </a><br><br>상품코드 : ") % row.Field(4) % QStringLiteral("<br>현재고수량 : ") %
            stock.Quantity.toString() % QStringLiteral("<br>입고가 : ") % Amount(row.Money(5)) %
            QStringLiteral("원, 도매가 :") % Amount(row.Money(6)) % QStringLiteral("원, 소매가 : ") %
            Amount(row.Money(7)) % QStringLiteral("원 <br><br>");
    AppendLinks(html, ItemLinks, pkid);
    html += LineRow;
}

// Where a page of hits starts: the partners come first, then the items, each in key order.
struct TPlace
{
    bool Items = false;
    int After = 0;
};

// Up to a page's hits of one kind after a key, and whether more follow.
struct THits
{
    QString Html;
    int Count = 0;
    int LastId = 0;
    bool More = false;
};

// Reads one more row than the room, to know whether hits are left.
THits Hits(const QString &statement, int after, int room,
           const std::function<void(QString &html, const THitRow &row)> &append)
{
    THits hits;
    hits.LastId = after;
    TRawStatement query(statement);
    while (query.Next()) {
        if (hits.Count == room) {
            hits.More = true;
            break;
        }
        const THitRow row(query);
        append(hits.Html, row);
        hits.LastId = row.Id();
        ++hits.Count;
    }
    return hits;
}

THits PartnerHits(const QString &text, int after, int room)
{
    return Hits(PartnerStatement(text, {after, room + 1}), after, room, &AppendPartnerHit);
}

THits ItemHits(const QString &text, int after, int room)
{
    THits hits;
    // The stock shown comes from the kept stock totals: one taken away is made again as the reports do.
    KeptTables::RunReading([&] {
        TStockRun stock;
        hits = Hits(ItemStatement(text, {after, room + 1}), after, room,
                    [&stock](QString &html, const THitRow &row) {
                        AppendItemHit(html, row, stock.StockThrough(row.Id(), QDate()));
                    });
    });
    return hits;
}

int CountOf(const QString &sql)
{
    TRawStatement query(sql);
    return query.Next() ? int(query.Integer(0)) : 0;
}

QString MoreTarget(const TPlace &place)
{
    return QStringLiteral("more?%1%2")
        .arg(place.Items ? QLatin1Char('i') : QLatin1Char('p'))
        .arg(place.After);
}

std::optional<TPlace> PlaceOf(const QString &target)
{
    if (!IsQuickSearchMoreLink(target))
        return std::nullopt;
    const QString place = target.mid(5);
    bool ok = false;
    const int after = place.mid(1).toInt(&ok);
    if (!ok || after < 0 || (!place.startsWith(QLatin1Char('p')) && !place.startsWith(QLatin1Char('i'))))
        return std::nullopt;
    return TPlace{place.startsWith(QLatin1Char('i')), after};
}

// The link to the next page of hits, with how many are left after this page.
QString MoreLink(const QString &text, const TPlace &next)
{
    const int left = (next.Items ? 0 : CountOf(PartnerStatement(text, {next.After, 0}))) +
                     CountOf(ItemStatement(text, {next.Items ? next.After : 0, 0}));
    return QStringLiteral(
               "<p align='center'><a class='Ct' href='%1'><b>다음 %2건 더 보기</b> (남은 결과 %3건)</a></p>")
        .arg(MoreTarget(next))
        .arg(std::min(left, QuickSearchPageHits))
        .arg(FormatFloat(QStringLiteral(",0."), left));
}

// One page of hits from the place on, each kind in its table, the items' table after the partners' end,
// and the link to the next page when hits are left. head: the page opens here, its first table open.
struct TPage
{
    QString Html;
    bool Empty = false; // no hit at all
};

TPage HitsPage(const QString &text, const TPlace &place, bool head)
{
    // The partners' balances and the items' stock from one state of the books.
    const TReadTransaction snapshot;
    int room = QuickSearchPageHits;
    THits partners;
    if (!place.Items) {
        partners = PartnerHits(text, place.After, room);
        room -= partners.Count;
    }
    const bool itemsShown = place.Items || !partners.More;
    THits items;
    if (itemsShown)
        items = ItemHits(text, place.Items ? place.After : 0, room);

    TPage page;
    page.Empty = head && partners.Count == 0 && items.Count == 0 && !items.More;
    if (page.Empty)
        return page;
    QString &html = page.Html;
    html.reserve(partners.Html.size() + items.Html.size() + 1000);
    if (!head)
        html += TableStart;
    html += partners.Html;
    if (itemsShown && !place.Items)
        html += ItemsStart;
    html += items.Html;
    html += QStringLiteral("</table>");
    if (partners.More)
        html += MoreLink(text, {false, partners.LastId});
    else if (items.More)
        html += MoreLink(text, {true, items.LastId});
    return page;
}

QString ResultPage(const QString &text)
{
    const TPage page = HitsPage(text, TPlace(), true);
    if (page.Empty) {
        return PageHead +
               QStringLiteral("<tr><td class='ContentBox'>검색된결과가 없습니다.</td></tr></table>") +
               PageEnd;
    }
    return PageHead + page.Html + PageEnd;
}

} // namespace

QString BuildQuickSearchPage(const QString &text)
{
    if (text.isEmpty())
        return Introduction;
    try {
        return ResultPage(text.left(QuickSearchMaxLength));
    } catch (const std::exception &) {
        // A database error shows the introduction page; the user is told nothing more.
        return Introduction;
    }
}

QString BuildQuickSearchMore(const QString &text, const QString &target)
{
    const std::optional<TPlace> place = PlaceOf(target);
    if (text.isEmpty() || !place)
        return QString();
    try {
        return PageStyle + HitsPage(text.left(QuickSearchMaxLength), *place, false).Html + PageEnd;
    } catch (const std::exception &) {
        // The page stays as it is, its link to the next hits with it.
        return QString();
    }
}

bool IsQuickSearchMoreLink(const QString &target)
{
    return target.startsWith(QLatin1String("more?"));
}

bool DispatchQuickSearchLink(const QString &target)
{
    const qsizetype question = target.indexOf(QLatin1Char('?'));
    if (question < 0)
        return false;
    bool ok = false;
    const int code = target.left(question).toInt(&ok);
    if (!ok || std::find(std::begin(LinkCodes), std::end(LinkCodes), code) == std::end(LinkCodes))
        return false;
    const int id = target.mid(question + 1).toInt(&ok);
    return OpenFunctionForRecord(code, ok ? id : 0);
}
