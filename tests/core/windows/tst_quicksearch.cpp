#include "Fixtures.h"
#include "TestSupport.h"
#include "data/Dbacc.h"
#include "services/FunctionOpeners.h"
#include "services/QuickSearch.h"
#include "windows/QuickSearchPane.h"

#include <QAbstractTextDocumentLayout>
#include <QLineEdit>
#include <QPixmap>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolTip>

namespace {

const QString Introduction = QStringLiteral(
    "<html><head></head><body><center><p><font size=2 color=#000000>Quillbrook 빠른 검색입니다.<br>"
    "등록된 업체 및 상품에 대한 모든 정보를 검색할 수 있습니다.</font></center><br><br></body></html>");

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
    const int id = Fixture::AddPartner(QStringLiteral("P'01"), QStringLiteral("Kim's <Shop>"));
    Exec(QStringLiteral("update busipart set phonenumber = :v0:, cellphone = :v1:, faxnumber = :v2:, "
                        "address1 = :v3:, address2 = :v4: where pkid = %1")
             .arg(id),
         {QStringLiteral("02-111"), QStringLiteral("010-222"), QStringLiteral("02-333"),
          QStringLiteral("서울 & 부산"), QStringLiteral("1층")});
    ExecQuery(
        QStringLiteral("insert into receivepay (busipartid, receivablec, receivabled) values (%1, 1000, 0)")
            .arg(id));
    ExecQuery(
        QStringLiteral("insert into receivepay (busipartid, receivablec, receivabled) values (%1, 0, 300)")
            .arg(id));
    return id;
}

struct TOpened
{
    int code = 0;
    int id = 0;
};

// Registers record openers for the codes, writing what was opened; removes them again on destruction.
class TRecordingOpeners
{
public:
    TRecordingOpeners(const QList<int> &codes, TOpened &opened)
        : m_codes(codes)
    {
        for (const int code : codes) {
            RegisterFunctionOpener(code, [&opened](const TOpenRequest &request) {
                opened = {request.Code, request.RecordId};
            });
        }
    }
    ~TRecordingOpeners()
    {
        for (const int code : std::as_const(m_codes))
            UnregisterFunctionOpener(code);
    }
    TRecordingOpeners(const TRecordingOpeners &) = delete;
    TRecordingOpeners &operator=(const TRecordingOpeners &) = delete;

private:
    QList<int> m_codes;
};

} // namespace

class TestQuickSearch : public QObject
{
    Q_OBJECT
private slots:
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
        Fixture::AddPartner(QStringLiteral("P02"), QStringLiteral("Other"));

        const QString page = BuildQuickSearchPage(text);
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
        QVERIFY(!page.contains(QStringLiteral("<Shop>")));
        QVERIFY(!page.contains(QStringLiteral("Other")));
        QVERIFY(page.contains(QStringLiteral("<tr><td class='TitleBox'>검색된 결과입니다.</td></tr>")));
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
        QVERIFY(page.startsWith(QStringLiteral("<html><head><style>font{font-size:12px;color:#5E5E5E;}")));
        QVERIFY(page.endsWith(QStringLiteral("<table border='0' cellpadding='0' cellspacing='0'>"
                                             "<tr><td class='TitleBox'>검색된 결과입니다.</td></tr>"
                                             "<tr><td class='ContentBox'>검색된결과가 없습니다.</td></tr>"
                                             "</table></body></html>")));
        QVERIFY(!page.contains(QStringLiteral("<hr")));
    }

    void wildcardsAreSearchedAsTyped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("found");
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
        QCOMPARE(page.contains(QStringLiteral("Kim's")), false);
    }

    void emptyTextOrFailureGivesTheIntroduction()
    {
        {
            TTestCompany company;
            AddShop();
            QCOMPARE(BuildQuickSearchPage(QString()), Introduction);
        }
        // The connection is closed now: the search fails and the introduction is shown, nothing asked.
        TScriptedResponder responder;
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
        QCOMPARE(edit->maxLength(), QuickSearchMaxLength);
        edit->setFocus();
        edit->setText(QString(QuickSearchMaxLength, QLatin1Char('a')));
        QTest::keyClick(edit, Qt::Key_B);
        QCOMPARE(edit->text().size(), QuickSearchMaxLength);
        QTRY_COMPARE(QToolTip::text(),
                     QStringLiteral("검색어는 %1자까지 입력할 수 있습니다.").arg(QuickSearchMaxLength));
    }

    void partnerWithoutTelephone()
    {
        TTestCompany company;
        Fixture::AddPartner(QStringLiteral("Q1"), QStringLiteral("Silent"));
        const QString page = BuildQuickSearchPage(QStringLiteral("silent"));
        QVERIFY(page.contains(QStringLiteral("Silent(Q1)  </a><br><br>Tel), H.P), Fax)<br>주소 :   <br>"
                                             "미수금 : 0원, 미지급금 : 0원<br><br>")));
    }

    void itemHit()
    {
        TTestCompany company;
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

        const QString page = BuildQuickSearchPage(QStringLiteral("0.5"));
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
        QVERIFY2(page.endsWith(hit), qPrintable(page));
        QVERIFY(!page.contains(QStringLiteral("Nobody")));
    }

    void linkDispatch_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("id");

        QTest::newRow("sales detail") << "20101?12" << 20101 << 12;
        QTest::newRow("partner editor") << "1010?5" << 1010 << 5;
        QTest::newRow("stock") << "10401?7" << 10401 << 7;
        QTest::newRow("no id") << "1020?x" << 1020 << 0;
        QTest::newRow("summary does nothing") << "40501?3" << 0 << 0;
        QTest::newRow("no question mark") << "20101" << 0 << 0;
        QTest::newRow("code no number") << "abc?3" << 0 << 0;
        QTest::newRow("other code") << "2010?1" << 0 << 0;
        QTest::newRow("not built yet") << "30201?4" << 0 << 0;
    }

    void linkDispatch()
    {
        QFETCH(QString, target);
        QFETCH(int, code);
        QFETCH(int, id);

        TOpened opened;
        const TRecordingOpeners openers({1010, 1020, 10401, 20101, 40501, 2010}, opened);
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
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        auto *edit = pane.findChild<QLineEdit *>(QStringLiteral("eSearchText"));
        auto *page = pane.findChild<QTextBrowser *>(QStringLiteral("SearchRes"));
        QVERIFY(edit && page);

        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked[0].text, QStringLiteral("검색어를 입력하세요"));
        QCOMPARE(responder.Asked[0].caption, QStringLiteral("빠른찾기"));
        QCOMPARE(responder.Asked[0].icon, TDialogs::Information);
        QVERIFY(page->toPlainText().isEmpty());

        pane.ShowIntroductionIfEmpty();
        QVERIFY(page->toPlainText().contains(QStringLiteral("Quillbrook 빠른 검색입니다.")));

        QTest::keyClicks(edit, QStringLiteral("kim"));
        QTest::keyClick(edit, Qt::Key_Return);
        const QString shown = page->toPlainText();
        QVERIFY2(shown.contains(QStringLiteral("Kim's <Shop>(P'01)")), qPrintable(shown));
        QVERIFY(shown.contains(QStringLiteral("미수금 : 700원")));
        pane.ShowIntroductionIfEmpty(); // a result page stays
        QCOMPARE(page->toPlainText(), shown);

        // The picture in front of each hit is there without a file.
        const QVariant picture =
            page->document()->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("./img/box1.gif")));
        QVERIFY(!picture.value<QPixmap>().isNull());

        // A real click on the link text.
        QTextCursor link = page->document()->find(QStringLiteral("매출명세서"));
        QVERIFY(!link.isNull());
        link.setPosition(link.selectionStart() + 1);
        const QPoint at = page->cursorRect(link).center();
        QTest::mouseClick(page->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(opened.code, 20101);
        QCOMPARE(opened.id, id);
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
