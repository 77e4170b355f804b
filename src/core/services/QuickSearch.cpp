#include "services/QuickSearch.h"

#include "data/Dbacc.h"
#include "services/Common.h"
#include "services/FunctionOpeners.h"
#include "services/StockRun.h"

#include <QSqlRecord>
#include <QUrl>

#include <exception>
#include <vector>

namespace {

const QString Introduction = QStringLiteral(
    "<html><head></head><body><center><p><font size=2 color=#000000>Quillbrook 빠른 검색입니다.<br>"
    "등록된 업체 및 상품에 대한 모든 정보를 검색할 수 있습니다.</font></center><br><br></body></html>");

const QString PageHead = QStringLiteral(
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
    "</style></head><body>"
    "<center><p><font size=2 color=#000000>Quillbrook 빠른 검색입니다.<br>"
    "등록된 업체 및 상품에 대한 모든 정보를 검색할 수 있습니다.</font></center><br><br>"
    "<table border='0' cellpadding='0' cellspacing='0'>"
    "<tr><td class='TitleBox'>검색된 결과입니다.</td></tr>");

const QString TableStart = QStringLiteral("<table border='0' cellpadding='0' cellspacing='0'>");
const QString LineRow = QStringLiteral("</tr><tr><td class='LineBox'>&nbsp;</td></tr>");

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

// Stored text, escaped for the page.
QString Field(const QSqlRecord &row, const char *name)
{
    return row.value(QLatin1String(name)).toString().toHtmlEscaped();
}

QString Amount(double value)
{
    return FormatFloat(QStringLiteral(",0."), value);
}

template<std::size_t N> QString LinkRow(const Link (&links)[N], int pkid)
{
    QString html;
    for (const Link &link : links) {
        html += QStringLiteral("<a class='Ct' href='%1?%2'>%3</a> | ")
                    .arg(link.code)
                    .arg(pkid)
                    .arg(QString::fromUtf8(link.text));
    }
    return html + QStringLiteral("<br></td>");
}

// The fields joined with "|"; the pattern's own wildcards are escaped so that the text is searched as
// typed.
std::vector<QSqlRecord> SearchRows(const QString &table, const QStringList &columns, const QString &text)
{
    QStringList joined;
    for (const QString &column : columns)
        joined << QStringLiteral("coalesce(%1, '')").arg(column);
    QString pattern = text;
    pattern.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    TSQLStatement st;
    st.AddLine(QStringLiteral("select * from %1").arg(table));
    st.AddLine(
        QStringLiteral("where %1 like :pattern: escape '\\'").arg(joined.join(QStringLiteral("||'|'||"))));
    st.SetString(QStringLiteral(":pattern:"), QLatin1Char('%') + pattern + QLatin1Char('%'));
    const auto query = OpenDataSet(st.GetText());
    std::vector<QSqlRecord> rows;
    while (NextRow(*query))
        rows.push_back(query->record());
    return rows;
}

// The balances are the partner's kept totals, which follow every receivepay row.
QString PartnerHit(const QSqlRecord &row)
{
    const int pkid = row.value(QStringLiteral("pkid")).toInt();
    return QStringLiteral("<tr><td class='ContentBox'><img src='%1'>&nbsp;<a class='Title' href='1010?%2'>")
               .arg(QLatin1String(QuickSearchBoxPicture))
               .arg(pkid) +
           Field(row, "shortname") + QLatin1Char('(') + Field(row, "alias") +
           QStringLiteral(")  </a><br><br>") + QStringLiteral("Tel)") + Field(row, "phonenumber") +
           QStringLiteral(", H.P)") + Field(row, "cellphone") + QStringLiteral(", Fax)") +
           Field(row, "faxnumber") + QStringLiteral("<br>") + QStringLiteral("주소 : ") +
           Field(row, "address1") + QLatin1Char(' ') + Field(row, "address2") + QStringLiteral(" <br>") +
           QStringLiteral("미수금 : ") + Amount(row.value(QStringLiteral("totalcredit")).toDouble()) +
           QStringLiteral("원, 미지급금 : ") + Amount(row.value(QStringLiteral("totaldebt")).toDouble()) +
           QStringLiteral("원<br><br>") + LinkRow(PartnerLinks, pkid) + LineRow;
}

// The stock on hand comes from the item's kept totals: every movement, whatever its date.
QString ItemHit(TStockRun &stock, const QSqlRecord &row)
{
    const int pkid = row.value(QStringLiteral("pkid")).toInt();
    const auto price = [&row](const char *name) { return Amount(row.value(QLatin1String(name)).toDouble()); };
    return QStringLiteral("<tr><td class='ContentBox'><img src='%1'>&nbsp;<a class='Title' href='1020?%2'>")
               .arg(QLatin1String(QuickSearchBoxPicture))
               .arg(pkid) +
           Field(row, "itemname") + QLatin1Char(' ') + Field(row, "subitemname") + QLatin1Char(' ') +
           Field(row, "shortname") + QStringLiteral(" </a><br><br>") + QStringLiteral("상품코드 : ") +
           Field(row, "alias") + QStringLiteral("<br>") + QStringLiteral("현재고수량 : ") +
           stock.StockThrough(pkid, QDate()).Quantity.toString() + QStringLiteral("<br>") +
           QStringLiteral("입고가 : ") + price("purchaseprice") + QStringLiteral("원, 도매가 :") +
           price("wholesaleprice") + QStringLiteral("원, 소매가 : ") + price("retailprice") +
           QStringLiteral("원 <br><br>") + LinkRow(ItemLinks, pkid) + LineRow;
}

QString ResultPage(const QString &text)
{
    const std::vector<QSqlRecord> partners =
        SearchRows(QStringLiteral("busipart"),
                   {QStringLiteral("alias"), QStringLiteral("shortname"), QStringLiteral("orn"),
                    QStringLiteral("phonenumber"), QStringLiteral("barcode"), QStringLiteral("ownername")},
                   text);
    const std::vector<QSqlRecord> items =
        SearchRows(QStringLiteral("item"),
                   {QStringLiteral("alias"), QStringLiteral("itemname"), QStringLiteral("subitemname"),
                    QStringLiteral("shortname"), QStringLiteral("barcode")},
                   text);
    QString html = PageHead;
    if (partners.empty() && items.empty()) {
        html += QStringLiteral("<tr><td class='ContentBox'>검색된결과가 없습니다.</td></tr>");
    } else {
        for (const QSqlRecord &row : partners)
            html += PartnerHit(row);
        html +=
            QStringLiteral("</table><br><br><br><hr size='1' width='800' align='left'><br><br>") + TableStart;
        TStockRun stock;
        for (const QSqlRecord &row : items)
            html += ItemHit(stock, row);
    }
    return html + QStringLiteral("</table></body></html>");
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
