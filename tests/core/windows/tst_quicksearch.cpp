/*
 * Tests the quick search end to end. One part covers the HTML page built from a search text for
 * partners and items. Another follows the "more" links that bring the next hits, page by page.
 * Others cover how clicked links are dispatched to registered openers, and the pane that holds the
 * search box and the result browser. Helpers fill a test company's database with a shop carrying a
 * balance, or with numbered batches of hit and non-hit partners and items, and the tests compare
 * the built HTML or the browser's plain text against exact fragments. TRecordingOpeners records
 * the code and id of whatever link is opened, so no real window is needed, and TScriptedResponder
 * records any message box asked.
 */
#include "Fixtures.h"
#include "TestSupport.h"
#include "data/Dbacc.h"
#include "services/FunctionOpeners.h"
#include "services/QuickSearch.h"
#include "windows/QuickSearchPane.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolTip>

namespace {

// The page expected whenever the search text is empty or the search fails. It is compared
// verbatim, so any change to the introduction HTML must be made here too.
const QString Introduction = QStringLiteral(
    "<html><head></head><body><center><p><font size=2 color=#000000>Quillbrook 빠른 검색입니다.<br>"
    "등록된 업체 및 상품에 대한 모든 정보를 검색할 수 있습니다.</font></center><br><br></body></html>");

// Binds each value to the placeholder :vN: whose N is its index in values, e.g. values[3] fills
// ":v3:". The values go through SetString rather than being pasted into the SQL, so quotes and
// markup in them reach the database as typed.
void Exec(const QString &sql, const QStringList &values)
{
    TSQLStatement st;
    st.AddLine(sql);
    for (int i = 0; i < values.size(); ++i)
        st.SetString(QStringLiteral(":v%1:").arg(i), values.at(i));
    ExecQuery(st.GetText());
}

// "Kim's <Shop>" with receivables of 1000 and a payment of 300 against them.
int AddShop()
{
    // The code and the name both hold a quote, and the name holds angle brackets, so the SQL
    // quoting and the HTML escaping of the page are exercised together.
    const int id = Fixture::AddPartner(QStringLiteral("P'01"), QStringLiteral("Kim's <Shop>"));
    // The address carries an ampersand, which the page must write as &amp;.
    Exec(QStringLiteral("update busipart set phonenumber = :v0:, cellphone = :v1:, faxnumber = :v2:, "
                        "address1 = :v3:, address2 = :v4: where pkid = %1")
             .arg(id),
         {QStringLiteral("02-111"), QStringLiteral("010-222"), QStringLiteral("02-333"),
          QStringLiteral("서울 & 부산"), QStringLiteral("1층")});
    // Two movements: 1000 goes into receivablec here and 300 into receivabled below. The page
    // shows the difference as the balance, 1000 - 300 = 700, which partnerIsFoundAndEscaped and
    // the pane test check.
    ExecQuery(
        QStringLiteral("insert into receivepay (busipartid, receivablec, receivabled) values (%1, 1000, 0)")
            .arg(id));
    ExecQuery(
        QStringLiteral("insert into receivepay (busipartid, receivablec, receivabled) values (%1, 0, 300)")
            .arg(id));
    return id;
}

// The last thing opened through a recording opener. Both fields staying 0 means nothing was
// opened, which the rows of linkDispatch that expect no dispatch rely on.
struct TOpened
{
    int code = 0;
    int id = 0;
};

// Registers record openers for the codes, writing what was opened; removes them again on destruction.
class TRecordingOpeners
{
public:
    // Each lambda captures opened by reference, so opened must outlive this object. Each call
    // overwrites the previous code and id.
    TRecordingOpeners(const QList<int> &codes, TOpened &opened)
        : m_codes(codes)
    {
        for (const int code : codes) {
            RegisterFunctionOpener(code, [&opened](const TOpenRequest &request) {
                opened = {request.Code, request.RecordId};
            });
        }
    }
    // Unregistering here keeps these openers, and their reference to a local TOpened, from being
    // called by later tests once that object is gone.
    ~TRecordingOpeners()
    {
        for (const int code : std::as_const(m_codes))
            UnregisterFunctionOpener(code);
    }
    // Copying is deleted because a copy would unregister the same codes a second time when it is
    // destroyed.
    TRecordingOpeners(const TRecordingOpeners &) = delete;
    TRecordingOpeners &operator=(const TRecordingOpeners &) = delete;

private:
    // Kept only so that the destructor knows which codes to unregister.
    QList<int> m_codes;
};

// Partners and items whose names hold "hit", in key order, with records that do not between them; the
// partner after the first page's is named with HTML in it.
struct THitBooks
{
    QStringList Links; // every hit's title link, in the order the pages must show them
    QStringList Names; // their names as the page shows them
};

// Partner i gets the code HPi and a name padded to three digits, e.g. i = 7 gives "Hit P007". The
// partner at QuickSearchPageHits + 1 is the exception and carries markup, so escaping is tested on
// a later page too. Every 7th partner and every 5th item also adds a non-hit named "Other", so the
// hits have non-matching records between them. Links lists the partners first, then the items,
// which is the order the pages must follow.
THitBooks AddHits(int partners, int items)
{
    THitBooks books;
    for (int i = 1; i <= partners; ++i) {
        const QString name = i == QuickSearchPageHits + 1
                                 ? QStringLiteral("Hit <b>&%1").arg(i)
                                 : QStringLiteral("Hit P%1").arg(i, 3, 10, QLatin1Char('0'));
        const int id = Fixture::AddPartner(QStringLiteral("HP%1").arg(i), name);
        // The partner title link uses code 1010 with the new partner's id.
        books.Links << QStringLiteral("1010?%1").arg(id);
        // The page shows a partner's name followed by its code in parentheses, e.g. "Hit
        // P007(HP7)". Items are shown by their name alone.
        books.Names << name + QStringLiteral("(HP%1)").arg(i);
        if (i % 7 == 0)
            Fixture::AddPartner(QStringLiteral("X%1").arg(i), QStringLiteral("Other"));
    }
    for (int i = 1; i <= items; ++i) {
        const QString name = QStringLiteral("Hit I%1").arg(i, 3, 10, QLatin1Char('0'));
        // The item title link uses code 1020 with the new item's id.
        books.Links << QStringLiteral("1020?%1").arg(Fixture::AddItem(QStringLiteral("HI%1").arg(i), name));
        books.Names << name;
        if (i % 5 == 0)
            Fixture::AddItem(QStringLiteral("Y%1").arg(i), QStringLiteral("Other"));
    }
    return books;
}

// Collects the href of every title anchor in document order, e.g. "1010?42". Only anchors with
// class='Title' match, so the 'Ct' action links and the more link are not counted as hits.
QStringList TitleLinks(const QString &html)
{
    static const QRegularExpression title(QStringLiteral("<a class='Title' href='([^']*)'>"));
    QStringList links;
    // globalMatch walks the matches left to right, so the list keeps the order in which the page
    // shows the hits.
    for (auto it = title.globalMatch(html); it.hasNext();)
        links << it.next().captured(1);
    return links;
}

// Returns the first href that starts with "more?", or an empty string when the page has none. The
// tests treat that empty string as the mark of the last page.
QString MoreLinkOf(const QString &html)
{
    static const QRegularExpression more(QStringLiteral("href='(more\\?[^']*)'"));
    return more.match(html).captured(1);
}

// Where each name stands in the text, -1 when it is not there or more than once.
QList<int> Places(const QString &text, const QStringList &names)
{
    QList<int> places;
    for (const QString &name : names) {
        // The trailing space keeps one name from matching inside a longer one. For example "(HP1)
        // " does not match the text "(HP10) ".
        const qsizetype at = text.indexOf(name + QLatin1Char(' '));
        // A second match after the first one makes the result -1, so a name shown twice fails the
        // checks just as a missing name does.
        places << int(at >= 0 && text.indexOf(name + QLatin1Char(' '), at + 1) < 0 ? at : -1);
    }
    return places;
}

} // namespace

// A Qt Test class. Each private slot is one test, and a slot ending in _data supplies the rows for
// the slot of the same name.
class TestQuickSearch : public QObject
{
    Q_OBJECT
private slots:
    // Each row must find the shop in its own way: by a bare quote, by a bare angle bracket, by the
    // name in another case, by part of the code, or by the telephone number.
    void partnerIsFoundAndEscaped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("a quote") << "'";
        QTest::newRow("a <") << "<";
        QTest::newRow("name in other case") << "KIM'S";
        QTest::newRow("code") << "p'0";
        QTest::newRow("telephone") << "02-111";
    }

    void partnerIsFoundAndEscaped()
    {
        QFETCH(QString, text);
        TTestCompany company;
        const int id = AddShop();
        // A partner that does not match, so that the check below shows non-hits are left out of
        // the page.
        Fixture::AddPartner(QStringLiteral("P02"), QStringLiteral("Other"));

        const QString page = BuildQuickSearchPage(text);
        // The exact hit row: the escaped name with the code and two trailing spaces, the contact
        // line, the address with &amp;, the 700 balance, then seven action links, each carrying
        // the partner's id.
        const QString hit =
            QStringLiteral("<tr><td class='ContentBox'><img src='./img/box1.gif'>&nbsp;<a class='Title' "
                           "href='1010?%1'>Kim's &lt;Shop&gt;(P'01)  </a><br><br>"
                           "Tel)02-111, H.P)010-222, Fax)02-333<br>"
                           "주소 : 서울 &amp; 부산 1층 <br>"
                           "미수금 : 700원, 미지급금 : 0원<br><br>"
                           "<a class='Ct' href='70201?%1'>업체별상품단가표</a> | "
                           "<a class='Ct' href='20101?%1'>매출명세서</a> | "
                           "<a class='Ct' href='20201?%1'>매출처원장</a> | "
                           "<a class='Ct' href='30101?%1'>매입명세서</a> | "
                           "<a class='Ct' href='30201?%1'>매입처원장</a> | "
                           "<a class='Ct' href='40101?%1'>수금명세서</a> | "
                           "<a class='Ct' href='50101?%1'>지급명세서</a> | <br></td>"
                           "</tr><tr><td class='LineBox'>&nbsp;</td></tr>")
                .arg(id);
        QVERIFY2(page.contains(hit), qPrintable(page));
        // The raw "<Shop>" appears nowhere on the page, so the name is escaped in every place it
        // is written.
        QVERIFY(!page.contains(QStringLiteral("<Shop>")));
        QVERIFY(!page.contains(QStringLiteral("Other")));
        QVERIFY(page.contains(QStringLiteral("<tr><td class='TitleBox'>검색된 결과입니다.</td></tr>")));
        // With no matching item, the partners' table is still followed by the separator and an
        // empty items table.
        QVERIFY(page.contains(QStringLiteral("</table><br><br><br><hr size='1' width='800' "
                                             "align='left'><br><br><table border='0' cellpadding='0' "
                                             "cellspacing='0'></table></body></html>")));
        QVERIFY(!page.contains(QStringLiteral("검색된결과가 없습니다.")));
    }

    void noMatch()
    {
        TTestCompany company;
        AddShop();
        const QString page = BuildQuickSearchPage(QStringLiteral("zzz"));
        // Even with no hit, the page starts with its style head and ends with the title box and a
        // single no-result row.
        QVERIFY(page.startsWith(QStringLiteral("<html><head><style>font{font-size:12px;color:#5E5E5E;}")));
        QVERIFY(page.endsWith(QStringLiteral("<table border='0' cellpadding='0' cellspacing='0'>"
                                             "<tr><td class='TitleBox'>검색된 결과입니다.</td></tr>"
                                             "<tr><td class='ContentBox'>검색된결과가 없습니다.</td></tr>"
                                             "</table></body></html>")));
        // No separator is written, because no result tables are there to part.
        QVERIFY(!page.contains(QStringLiteral("<hr")));
    }

    void wildcardsAreSearchedAsTyped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("found");
        // "%" finds the partner whose name holds a percent sign. "_" and a backslash find nothing,
        // although every name has characters that a wildcard "_" would match, so these characters
        // are matched as typed.
        QTest::newRow("percent") << "%" << true;
        QTest::newRow("underscore") << "_" << false;
        QTest::newRow("backslash") << "\\" << false;
        QTest::newRow("percent in a name") << "50%" << true;
    }

    void wildcardsAreSearchedAsTyped()
    {
        QFETCH(QString, text);
        QFETCH(bool, found);
        TTestCompany company;
        AddShop();
        Fixture::AddPartner(QStringLiteral("P03"), QStringLiteral("Sale 50% off"));
        const QString page = BuildQuickSearchPage(text);
        QCOMPARE(!page.contains(QStringLiteral("검색된결과가 없습니다.")), found);
        // The shop's name holds none of these characters, so it shows up only if one of them were
        // treated as a wildcard.
        QCOMPARE(page.contains(QStringLiteral("Kim's")), false);
    }

    void emptyTextOrFailureGivesTheIntroduction()
    {
        {
            TTestCompany company;
            AddShop();
            // The empty-text case runs while the company, and so the database, is still open.
            QCOMPARE(BuildQuickSearchPage(QString()), Introduction);
        }
        // The connection is closed now: the search fails and the introduction is shown, nothing asked.
        TScriptedResponder responder;
        // The search fails on the closed connection, yet it gives the introduction without asking
        // any message box.
        QCOMPARE(BuildQuickSearchPage(QStringLiteral("Kim")), Introduction);
        QVERIFY(responder.Asked.isEmpty());
    }

    void longTextsAreCapped()
    {
        TTestCompany company;
        AddShop();
        // Past SQLite's limit on a pattern the search failed and showed the introduction, saying nothing.
        const QString page = BuildQuickSearchPage(QString(20000, QChar(0xAC00)));
        QVERIFY(page.contains(QStringLiteral("검색된결과가 없습니다.")));

        TQuickSearchPane pane;
        pane.show();
        auto *edit = pane.findChild<QLineEdit *>(QStringLiteral("eSearchText"));
        // The edit caps its input at QuickSearchMaxLength itself, so a text that long can never
        // reach the search from the pane.
        QCOMPARE(edit->maxLength(), QuickSearchMaxLength);
        edit->setFocus();
        edit->setText(QString(QuickSearchMaxLength, QLatin1Char('a')));
        // One more key at the limit leaves the text at its maximum length and shows a tooltip
        // stating the limit.
        QTest::keyClick(edit, Qt::Key_B);
        QCOMPARE(edit->text().size(), QuickSearchMaxLength);
        // The tooltip appears asynchronously, so it is polled until HangGuardMs runs out.
        QTRY_COMPARE_WITH_TIMEOUT(
            QToolTip::text(),
            QStringLiteral("검색어는 %1자까지 입력할 수 있습니다.").arg(QuickSearchMaxLength), HangGuardMs);
    }

    void partnerWithoutTelephone()
    {
        TTestCompany company;
        Fixture::AddPartner(QStringLiteral("Q1"), QStringLiteral("Silent"));
        const QString page = BuildQuickSearchPage(QStringLiteral("silent"));
        // Empty contact fields still print their labels with nothing after them, the address line
        // keeps its spaces, and both balances are shown as 0.
        QVERIFY(page.contains(QStringLiteral("Silent(Q1)  </a><br><br>Tel), H.P), Fax)<br>주소 :   <br>"
                                             "미수금 : 0원, 미지급금 : 0원<br><br>")));
    }

    void itemHit()
    {
        TTestCompany company;
        // The expected stock of 8.5 comes from the movements below: 5 - 2 from the unkeyed rows, +
        // 4 keyed in, + 1.5 from the return written as a negative issue. The deleted issue of 1 is
        // not counted.
        const int id = Fixture::AddItem(QStringLiteral("I-01"), QStringLiteral("볼펜"));
        ExecQuery(
            QStringLiteral("update item set subitemname = '0.5mm', shortname = 'B&P', purchaseprice = 1200, "
                           "wholesaleprice = 1500, retailprice = 2000.4 where pkid = %1")
                .arg(id));
        ExecQuery(
            QStringLiteral("insert into inventorytrack (itemid, quantityin, quantityout) values (%1, 5, 0)")
                .arg(id));
        ExecQuery(
            QStringLiteral("insert into inventorytrack (itemid, quantityin, quantityout) values (%1, 0, 2)")
                .arg(id));
        // Keyed movements written out of order, a return of goods sold and a deleted issue.
        const auto move = [id](const char *date, double in, double out) {
            return ExecInsert(QStringLiteral("insert into inventorytrack (itemid, transactdate, skey, "
                                             "quantityin, quantityout) values (%1, '%2', '%3', %4, %5)")
                                  .arg(id)
                                  .arg(QLatin1String(date), Fixture::SKey(QLatin1String(date), 7, 1))
                                  .arg(in)
                                  .arg(out));
        };
        move("2024-05-01", 4, 0);
        move("2024-02-01", 0, -1.5);
        ExecQuery(QStringLiteral("delete from inventorytrack where pkid = %1").arg(move("2024-03-01", 0, 1)));
        Fixture::AddPartner(QStringLiteral("P1"), QStringLiteral("Nobody"));

        // "0.5" matches the sub-item name '0.5mm'. The title then joins the name, the sub-item
        // name and the short name, with its ampersand escaped.
        const QString page = BuildQuickSearchPage(QStringLiteral("0.5"));
        // The prices are grouped by thousands and shown without decimals, so 2000.4 appears as
        // "2,000원".
        const QString hit =
            QStringLiteral("<hr size='1' width='800' align='left'><br><br><table border='0' cellpadding='0' "
                           "cellspacing='0'>"
                           "<tr><td class='ContentBox'><img src='./img/box1.gif'>&nbsp;<a class='Title' "
                           "href='1020?%1'>볼펜 0.5mm B&amp;P </a><br><br>"
                           "상품코드 : I-01<br>현재고수량 : 8.5<br>"
                           "입고가 : 1,200원, 도매가 :1,500원, 소매가 : 2,000원 <br><br>"
                           "<a class='Ct' href='70301?%1'>상품별업체단가표</a> | "
                           "<a class='Ct' href='10301?%1'>입출고명세서</a> | "
                           "<a class='Ct' href='10101?%1'>입고명세서</a> | "
                           "<a class='Ct' href='10201?%1'>출고명세서</a> | "
                           "<a class='Ct' href='10401?%1'>재고현황</a> | <br></td>"
                           "</tr><tr><td class='LineBox'>&nbsp;</td></tr></table></body></html>")
                .arg(id);
        // The item table closes the page, after the separator; the "Nobody" partner is not a hit,
        // so no partner row comes before it.
        QVERIFY2(page.endsWith(hit), qPrintable(page));
        QVERIFY(!page.contains(QStringLiteral("Nobody")));
    }

    // The page shows the first hits, the partners before the items, each in key order; its link brings
    // the next ones in place of itself until none is left: every hit once, in order, escaped as ever.
    void pagesHoldEveryHitOnceInOrder_data()
    {
        QTest::addColumn<int>("partners");
        QTest::addColumn<int>("items");
        QTest::addColumn<QList<int>>("pages"); // the hits of each page

        // Each list gives the title links expected on each page, e.g. 150 partners and 120 items
        // make 270 hits. That gives 100, 100 and 70, the second page holding the last 50 partners
        // and the first 50 items.
        QTest::newRow("one page") << 60 << 40 << QList<int>{100};
        QTest::newRow("one over") << 101 << 0 << QList<int>{100, 1};
        QTest::newRow("items after a full page of partners") << 100 << 5 << QList<int>{100, 5};
        QTest::newRow("partners into items") << 150 << 120 << QList<int>{100, 100, 70};
        QTest::newRow("items alone") << 0 << 230 << QList<int>{100, 100, 30};
    }
    void pagesHoldEveryHitOnceInOrder()
    {
        QFETCH(int, partners);
        QFETCH(int, items);
        QFETCH(QList<int>, pages);
        TTestCompany company;
        const THitBooks books = AddHits(partners, items);

        QString html = BuildQuickSearchPage(QStringLiteral("HIT"));
        QVERIFY(html.startsWith(QStringLiteral("<html><head><style>")));
        QVERIFY(html.endsWith(QStringLiteral("</body></html>")));
        QStringList shown;
        QString all;
        for (int page = 0; page < pages.size(); ++page) {
            const QStringList links = TitleLinks(html);
            QCOMPARE(links.size(), pages.at(page));
            shown << links;
            all += html;
            const QString more = MoreLinkOf(html);
            // Counted after this page's links are added, so it is the number of hits still to
            // come. For 270 hits, after the first page that is 170.
            const int left = books.Links.size() - int(shown.size());
            if (page + 1 == pages.size()) {
                // The last page has no more link and no "더 보기" text at all.
                QCOMPARE(more, QString());
                QVERIFY(!html.contains(QStringLiteral("더 보기")));
                break;
            }
            QVERIFY(!more.isEmpty());
            // The more link names the size of the next page and the number of hits left, e.g. "다음
            // 100건 더 보기 (남은 결과 170건)".
            QVERIFY2(html.endsWith(
                         QStringLiteral("'><b>다음 %1건 더 보기</b> (남은 결과 %2건)</a></p></body></html>")
                             .arg(pages.at(page + 1))
                             .arg(left)),
                     qPrintable(html.right(200)));
            // Later pages come from the same search text plus the link. They lack the title box,
            // since in the pane they are added under the first page.
            html = BuildQuickSearchMore(QStringLiteral("HIT"), more);
            QVERIFY(html.startsWith(QStringLiteral("<html><head><style>")));
            QVERIFY(!html.contains(QStringLiteral("검색된 결과입니다.")));
        }
        // Joined across all pages, the title links equal books.Links: every hit appears once,
        // partners first, each kind in key order.
        QCOMPARE(shown, books.Links);
        QVERIFY(!all.contains(QStringLiteral("Other")));
        // The partners' and the items' tables are parted once, also when no item is found.
        QCOMPARE(all.count(QStringLiteral("<hr size='1'")), 1);
        if (partners > QuickSearchPageHits) {
            // The partner with markup in its name falls on the second page, and it appears there
            // escaped.
            QVERIFY(all.contains(QStringLiteral("Hit &lt;b&gt;&amp;%1(HP%1)").arg(QuickSearchPageHits + 1)));
            QVERIFY(!all.contains(QStringLiteral("<b>&")));
        }
    }

    // Saves between the pages: a partner added comes after the partners shown, once; one deleted is gone.
    void savesBetweenPagesNeitherLoseNorDouble()
    {
        TTestCompany company;
        // 120 partners and 3 items: the first page holds partners 1 to 100, and the partner at
        // index 110 is still to come.
        const THitBooks books = AddHits(120, 3);
        const QString first = BuildQuickSearchPage(QStringLiteral("hit"));
        const int added = Fixture::AddPartner(QStringLiteral("HP999"), QStringLiteral("Hit new"));
        const QString deleted = books.Links.at(110);
        // mid(5) drops the "1010?" prefix, leaving the partner's id.
        ExecQuery(QStringLiteral("delete from busipart where pkid = %1").arg(deleted.mid(5)));
        const QString rest = BuildQuickSearchMore(QStringLiteral("hit"), MoreLinkOf(first));
        QStringList expected = books.Links;
        expected.removeOne(deleted);
        // After the removal, 119 partners stand at 0 to 118. The new partner must follow them at
        // 119, before the three items.
        expected.insert(119, QStringLiteral("1010?%1").arg(added));
        QCOMPARE(TitleLinks(first) + TitleLinks(rest), expected);
        // The 23 hits left fit in one continuation, so it carries no further link.
        QCOMPARE(MoreLinkOf(rest), QString());
    }

    void moreLinksThatAreNone()
    {
        TTestCompany company;
        AddHits(120, 0);
        const QString first = BuildQuickSearchPage(QStringLiteral("hit"));
        const QString more = MoreLinkOf(first);
        // The real link from the first page is accepted and builds a page.
        QVERIFY(IsQuickSearchMoreLink(more));
        QVERIFY(!BuildQuickSearchMore(QStringLiteral("hit"), more).isEmpty());
        // A bare prefix, a malformed or negative position, or a link that is not a more link each
        // give an empty string rather than a page.
        for (const char *target : {"more?", "more?x5", "more?p", "more?p-1", "20101?5"})
            QCOMPARE(BuildQuickSearchMore(QStringLiteral("hit"), QLatin1String(target)), QString());
        // An empty search text with a valid link also gives an empty string.
        QCOMPARE(BuildQuickSearchMore(QString(), more), QString());
        // The link opens nothing of its own.
        QVERIFY(!DispatchQuickSearchLink(more));
    }

    // In the pane, by keys: the search shows the first page; Shift+Tab goes to its last link, "더 보기",
    // and Enter brings the next hits under those shown, until every hit is there once, in order.
    void paneShowsTheRestWhenAsked()
    {
        TTestCompany company;
        // 220 hits in all: 100 on the first page, then 100 more, then 20, so the totals shown are
        // 200 and then 220.
        const THitBooks books = AddHits(130, 90);
        TQuickSearchPane pane;
        pane.resize(900, 600);
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane, HangGuardMs));
        auto *page = pane.findChild<QTextBrowser *>(QStringLiteral("SearchRes"));
        auto *edit = pane.findChild<QLineEdit *>(QStringLiteral("eSearchText"));
        QVERIFY(page && edit);
        QTest::keyClicks(edit, QStringLiteral("hit"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QString text = page->toPlainText();
        QList<int> places = Places(text, books.Names);
        // The first 100 names appear once each and in order, and none of the rest appears yet.
        QVERIFY(std::all_of(places.cbegin(), places.cbegin() + 100, [](int at) { return at >= 0; }));
        QVERIFY(std::is_sorted(places.cbegin(), places.cbegin() + 100));
        QVERIFY(std::all_of(places.cbegin() + 100, places.cend(), [](int at) { return at < 0; }));
        QVERIFY(text.endsWith(QStringLiteral("다음 100건 더 보기 (남은 결과 120건)")));

        // From the edit, Shift+Tab moves focus to the browser. Each Shift+Tab inside the browser
        // then selects its last link, the more link, and scrolls down to it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), page);
        for (const int shown : {200, 220}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
            const int scrolled = page->verticalScrollBar()->value();
            QVERIFY(scrolled > 0); // down at the link
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            text = page->toPlainText();
            places = Places(text, books.Names);
            QVERIFY(std::all_of(places.cbegin(), places.cbegin() + shown, [](int at) { return at >= 0; }));
            QVERIFY(std::is_sorted(places.cbegin(), places.cbegin() + shown));
            QVERIFY(std::all_of(places.cbegin() + shown, places.cend(), [](int at) { return at < 0; }));
            // The view stays where it was, the hits brought in below it.
            QCOMPARE(page->verticalScrollBar()->value(), scrolled);
        }
        QVERIFY(!text.contains(QStringLiteral("더 보기")));
        // The browser renders the escaped markup as plain characters, so the name appears in the
        // text exactly as stored.
        QVERIFY2(text.contains(QStringLiteral("Hit <b>&101(HP101)")), qPrintable(text));
        // Each item has one product-code line and each partner one balance line, so these counts
        // confirm that all 90 items and 130 partners are shown.
        QCOMPARE(text.count(QStringLiteral("상품코드 : ")), 90);
        QCOMPARE(text.count(QStringLiteral("미수금 : ")), 130);
        // A link of the hits brought in opens its window as the first page's do.
        TOpened opened;
        const TRecordingOpeners openers({1020}, opened);
        QTextCursor link = page->document()->find(QStringLiteral("Hit I090"));
        QVERIFY(!link.isNull());
        page->setTextCursor(link);
        page->ensureCursorVisible();
        // Clicks the title of the last item, which came in with the last more page.
        QTest::mouseClick(page->viewport(), Qt::LeftButton, {}, page->cursorRect(link).center());
        QCOMPARE(opened.code, 1020);
        QCOMPARE(QStringLiteral("1020?%1").arg(opened.id), books.Links.last());
    }

    // The next hits that cannot be read show the introduction, as a search that failed does: never a
    // page that passes for every hit while it holds only some.
    void paneShowsTheIntroductionWhenMoreFails()
    {
        TTestCompany company;
        // 150 partners: the first page shows 100 and its more link promises the other 50.
        AddHits(150, 0);
        TScriptedResponder responder;
        TQuickSearchPane pane;
        pane.resize(900, 600);
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane, HangGuardMs));
        auto *page = pane.findChild<QTextBrowser *>(QStringLiteral("SearchRes"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("hit"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(page->toPlainText().endsWith(QStringLiteral("다음 50건 더 보기 (남은 결과 50건)")));

        // Closing the connection makes the next more page fail to read.
        CloseDbConnection();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        // The first Shift+Tab reaches the browser; the second selects the more link, which Enter
        // then follows.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(
            page->toPlainText().trimmed(),
            QStringLiteral(
                "Quillbrook 빠른 검색입니다.\n등록된 업체 및 상품에 대한 모든 정보를 검색할 수 있습니다."));
        // The failure replaces the whole page with the introduction and asks no message box.
        QVERIFY(responder.Asked.isEmpty());
    }

    void linkDispatch_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("id");

        QTest::newRow("sales detail") << "20101?12" << 20101 << 12;
        QTest::newRow("partner editor") << "1010?5" << 1010 << 5;
        QTest::newRow("stock") << "10401?7" << 10401 << 7;
        // A code without a numeric id still opens, with id 0.
        QTest::newRow("no id") << "1020?x" << 1020 << 0;
        // Openers are registered for 40501 and 2010 below, yet these rows expect nothing. Dispatch
        // goes only to the codes it accepts, not to every registered opener.
        QTest::newRow("summary does nothing") << "40501?3" << 0 << 0;
        QTest::newRow("no question mark") << "20101" << 0 << 0;
        QTest::newRow("code no number") << "abc?3" << 0 << 0;
        QTest::newRow("other code") << "2010?1" << 0 << 0;
        // No opener is registered for 30201, so nothing opens and the call returns false.
        QTest::newRow("not built yet") << "30201?4" << 0 << 0;
    }

    void linkDispatch()
    {
        QFETCH(QString, target);
        QFETCH(int, code);
        QFETCH(int, id);

        TOpened opened;
        const TRecordingOpeners openers({1010, 1020, 10401, 20101, 40501, 2010}, opened);
        // The return value must match whether an opener ran.
        QCOMPARE(DispatchQuickSearchLink(target), code != 0);
        QCOMPARE(opened.code, code);
        QCOMPARE(opened.id, id);
    }

    void paneSearchesAndDispatchesClicks()
    {
        TTestCompany company;
        const int id = AddShop();
        TScriptedResponder responder;
        TOpened opened;
        const TRecordingOpeners openers({20101}, opened);

        TQuickSearchPane pane;
        pane.resize(900, 600);
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane, HangGuardMs));
        auto *edit = pane.findChild<QLineEdit *>(QStringLiteral("eSearchText"));
        auto *page = pane.findChild<QTextBrowser *>(QStringLiteral("SearchRes"));
        QVERIFY(edit && page);

        // Return with an empty edit asks exactly one information message and leaves the browser
        // empty.
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked[0].text, QStringLiteral("검색어를 입력하세요"));
        QCOMPARE(responder.Asked[0].caption, QStringLiteral("빠른찾기"));
        QCOMPARE(responder.Asked[0].icon, TDialogs::Information);
        QVERIFY(page->toPlainText().isEmpty());

        // Fills in the introduction only because the browser is empty at this point.
        pane.ShowIntroductionIfEmpty();
        QVERIFY(page->toPlainText().contains(QStringLiteral("Quillbrook 빠른 검색입니다.")));

        QTest::keyClicks(edit, QStringLiteral("kim"));
        QTest::keyClick(edit, Qt::Key_Return);
        const QString shown = page->toPlainText();
        QVERIFY2(shown.contains(QStringLiteral("Kim's <Shop>(P'01)")), qPrintable(shown));
        QVERIFY(shown.contains(QStringLiteral("미수금 : 700원")));
        // The result page is already there, so the introduction does not replace it.
        pane.ShowIntroductionIfEmpty(); // a result page stays
        QCOMPARE(page->toPlainText(), shown);

        // The picture in front of each hit is there without a file.
        const QVariant picture =
            page->document()->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("./img/box1.gif")));
        QVERIFY(!picture.value<QPixmap>().isNull());

        // A real click on the link text.
        QTextCursor link = page->document()->find(QStringLiteral("매출명세서"));
        QVERIFY(!link.isNull());
        // Moving one character into the link puts the click point inside the anchor text rather
        // than on its edge.
        link.setPosition(link.selectionStart() + 1);
        const QPoint at = page->cursorRect(link).center();
        QTest::mouseClick(page->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(opened.code, 20101);
        QCOMPARE(opened.id, id);
        // The click opened the record but did not navigate: the text is unchanged and the browser
        // has no source set.
        QCOMPARE(page->toPlainText(), shown);
        QVERIFY(page->source().isEmpty());

        // The main window's header box.
        pane.SearchFor(QStringLiteral("nothing-like-it"));
        QCOMPARE(edit->text(), QStringLiteral("nothing-like-it"));
        QVERIFY(page->toPlainText().contains(QStringLiteral("검색된결과가 없습니다.")));
        QCOMPARE(responder.Asked.size(), 1);
    }
};

QB_TEST_MAIN(TestQuickSearch)
#include "tst_quicksearch.moc"
