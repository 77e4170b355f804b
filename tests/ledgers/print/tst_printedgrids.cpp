#include "Fixtures.h"
#include "PdfWords.h"
#include "PrintedDocuments.h"
#include "TestSupport.h"
#include "TestWindows.h"
#include "base/IniFile.h"
#include "data/Dbacc.h"
#include "inventory/services/InventoryOpeners.h"
#include "inventory/services/InventoryTrackInOut.h"
#include "inventory/windows/InventoryTrackInOut.h"
#include "ledgers/services/BpLedger.h"
#include "ledgers/services/CustomerLedgerB.h"
#include "ledgers/services/LedgersOpeners.h"
#include "ledgers/windows/CustomerLedgerB.h"
#include "ledgers/windows/PartnerLedger.h"
#include "masters/services/MastersOpeners.h"
#include "masters/windows/MasterList.h"
#include "print/CustomPreview2.h"
#include "print/GridColumns.h"
#include "print/PrinterSetup.h"
#include "salesreports/services/SalesDetail.h"
#include "salesreports/services/SalesReportsOpeners.h"
#include "salesreports/windows/SalesDetail.h"
#include "services/FunctionOpeners.h"
#include "services/Options.h"
#include "services/Permission.h"
#include "windows/ReportWindow.h"

#include <QAction>
#include <QPushButton>

using namespace Fixture;
using namespace Printed;

namespace {

// Prints the grid through the page preview onto the PDF file printer, answering the print dialog (all
// pages) and the file dialog as a user would, and reads the file back.
TPdf PrintGridToPdf(const QTemporaryDir &dir, QTableView *grid, const QString &title, const QString &marker)
{
    SelectedPrinterName = PdfPrinterName;
    TfrmCustomPreview2 form;
    form.SetTitle(title);
    TSimpleReport report;
    report.SetTitle(title);
    report.SetGrid(grid);
    report.SetMarkerFieldName(marker);
    report.HeaderLines() = {QStringLiteral("기간: 2026-03-01 ~ 2026-03-31")};
    form.SetDrawProc(
        [&report](TPrintPreview &page, const TProgressProc &progress) { report.Draw(page, progress); });
    form.Rebuild();
    TScriptedResponder responder;
    responder.Queue(TDialogs::Ok);
    const QString file = dir.filePath(QStringLiteral("grid.pdf"));
    responder.Queue(TDialogs::Ok, file);
    form.btnPrint->click();
    const TPdf pdf = ReadPdf(file);
    QFile::remove(file);
    if (pdf.Pages.size() != form.PrintPreview->TotalPages())
        return {};
    return pdf;
}

// The first word of two on a page whose boxes overlap (shrunk by a hair: neighbours may touch), or an
// empty text.
QString OverlappingWords(const TPdf &pdf, int page)
{
    const QList<TPdfWord> words = pdf.OnPage(page);
    for (int i = 0; i < words.size(); ++i) {
        const QRectF a = words.at(i).Box.adjusted(0.3, 0.3, -0.3, -0.3);
        for (int j = i + 1; j < words.size(); ++j) {
            if (a.intersects(words.at(j).Box.adjusted(0.3, 0.3, -0.3, -0.3)))
                return words.at(i).Text + QStringLiteral(" / ") + words.at(j).Text;
        }
    }
    return QString();
}

// The words of every caption (a caption with blanks prints as several words).
QStringList CaptionWords(QTableView *grid)
{
    QStringList words;
    for (const TGridColumn &column : VisibleGridColumns(grid))
        words << column.Title.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return words;
}

// The texts of the row-title column that name the rows, page by page: those under the column titles.
QList<QStringList> RowTitlesByPage(const TPdf &pdf, const QString &pattern, const QString &firstCaption)
{
    const QRegularExpression re(QStringLiteral("^(?:%1)$").arg(pattern));
    QList<QStringList> pages;
    for (int page = 1; page <= pdf.Pages.size(); ++page) {
        const QList<TPdfWord> caption = pdf.Find(firstCaption, page);
        const double tableTop = caption.isEmpty() ? 0 : caption.first().Box.bottom();
        QStringList titles;
        for (const TPdfWord &word : pdf.OnPage(page)) {
            if (word.Box.top() >= tableTop && re.match(word.Text).hasMatch())
                titles << word.Text;
        }
        pages << titles;
    }
    return pages;
}

// The texts of a page that are one of the phrases, from the top of the page down.
QStringList PhrasesDownThePage(const TPdf &pdf, QStringList phrases, int page)
{
    phrases.removeDuplicates();
    QList<TPdfWord> found;
    for (const QString &phrase : std::as_const(phrases))
        found << pdf.Find(phrase, page);
    std::sort(found.begin(), found.end(),
              [](const TPdfWord &a, const TPdfWord &b) { return a.Box.top() < b.Box.top(); });
    QStringList texts;
    for (const TPdfWord &word : std::as_const(found))
        texts << word.Text;
    return texts;
}

enum TGridKind {
    PartnerList,
    BpLedgerDetail,
    CustomerLedgerB,
    SaleDetail,
    PurchaseDetail,
    StockIssues,
    Synthetic
};

// A word that is a figure: digits with their separators, a sign.
bool IsFigure(const QString &text)
{
    static const QRegularExpression figure(QStringLiteral("^-?[0-9][0-9,.]*$"));
    return figure.match(text).hasMatch();
}

// The first figure of the page's table that has no word of its row to its left, or an empty text: below
// the column titles every figure stands beside its row's words.
QString UntitledFigure(const TPdf &pdf, int page, const QString &firstCaption)
{
    const QList<TPdfWord> words = pdf.OnPage(page);
    const auto caption = std::find_if(words.cbegin(), words.cend(), [&firstCaption](const TPdfWord &word) {
        return word.Text == firstCaption;
    });
    if (caption == words.cend())
        return QStringLiteral("no column titles");
    const double tableTop = caption->Box.bottom();
    for (const TPdfWord &figure : words) {
        if (!IsFigure(figure.Text) || figure.Box.top() < tableTop)
            continue;
        const bool titled = std::any_of(words.cbegin(), words.cend(), [&figure](const TPdfWord &word) {
            return !IsFigure(word.Text) && word.Box.right() <= figure.Box.left() &&
                   std::abs(word.Box.center().y() - figure.Box.center().y()) < figure.Box.height() / 2;
        });
        if (!titled)
            return QStringLiteral("%1 at %2 pt").arg(figure.Text).arg(figure.Box.top());
    }
    return QString();
}

struct TBooks
{
    int Partner = 0;
};

// Forty partners with every field filled; forty sales of three lines to the first of them over four days,
// and as many purchases from each partner where asked.
TBooks MakeBooks(bool purchases = false)
{
    TBooks books;
    QList<int> items;
    for (int i = 1; i <= 3; ++i)
        items << AddItem(QStringLiteral("I%1").arg(i), QStringLiteral("볼트 규격품 %1").arg(i));
    for (int p = 1; p <= 40; ++p) {
        const int partner = AddPartner(QStringLiteral("P%1").arg(p, 3, 10, QLatin1Char('0')),
                                       QStringLiteral("가나다상사%1").arg(p));
        ExecQuery(QStringLiteral(
                      "update busipart set phonenumber = '02-1234-5678', cellphone = '010-1234-5678', "
                      "faxnumber = '02-1234-5679', emailaddress = 'order%1@ganada.example.com', "
                      "homepageaddress = 'https://www.ganada%1.example.com', zipcode = '04524', "
                      "address1 = '서울특별시 중구 을지로 100', address2 = '가나빌딩 3층 301호', "
                      "legalname = '(주)가나다상사%1', ownername = '홍길동', orn = '123-45-67890', "
                      "businesstype = '도소매', businessitem = '문구 및 사무용품', creditlimit = 10000000 "
                      "where pkid = %2")
                      .arg(p)
                      .arg(partner));
        if (p == 1)
            books.Partner = partner;
        // Every sale to the first partner, whose ledger then runs over pages.
        const QString date = QStringLiteral("2026-03-%1").arg(p % 4 + 10);
        const int sale = AddVoucher(10, date, books.Partner, Currency(3 * 123456789));
        for (int line = 0; line < 3; ++line)
            AddLine(sale, date, line + 1, items.at(line), QStringLiteral("매출"), QStringLiteral("매출"),
                    Currency(3), Currency(41152263));
        ExecQuery(QStringLiteral("insert into receivepay (transactid, transactdate, busipartid, receivablec) "
                                 "values (%1, '%2', %3, %4)")
                      .arg(sale)
                      .arg(date)
                      .arg(books.Partner)
                      .arg(3 * 123456789));
        if (purchases) {
            const int purchase = AddVoucher(20, date, partner, Currency(3 * 123456789));
            for (int line = 0; line < 3; ++line)
                AddLine(purchase, date, line + 1, items.at(line), QStringLiteral("매입"),
                        QStringLiteral("매입"), Currency(3), Currency(41152263));
        }
    }
    return books;
}

} // namespace

class TestPrintedGrids : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TTestCompany> m_company;

private slots:
    void initTestCase()
    {
        RegisterMastersOpeners();
        RegisterInventoryOpeners();
        RegisterSalesReportsOpeners();
        RegisterLedgersOpeners();
    }

    void init()
    {
        QFile::remove(CustomIniFile());
        SecureMode = 0;
        m_company = std::make_unique<TTestCompany>();
        // A new company's and a new user's options: 9 point 굴림, 15/20 mm margins, no orientation chosen.
        AmountFPDigit = 0;
        ReportFontName = QStringLiteral("굴림");
        ReportFontSize = 9;
        ReportMargins = TReportMargins{};
        PaperOrientationValue = 0;
        PaperOrientationChosen = false;
        ReportPaperSize = QPageSize(QPageSize::A4);
    }

    void cleanup()
    {
        DeleteWindows<TfrmReport>();
        DeleteWindows<TfrmMasterList>();
        m_company.reset();
    }

    // The widest list and report of each subsystem, printed as a new user would: never below the
    // readable type, every column on some page, no figure over another, the row titles on every page.
    void widestGrids_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("rowTitles");        // the pattern of the texts that title the rows
        QTest::addColumn<int>("bands");                // pages side by side for one set of rows
        QTest::addColumn<QStringList>("titleColumns"); // the captions of the columns on every page
        QTest::newRow("거래처정보, 18 columns")
            << int(PartnerList) << QStringLiteral("P\\d{3}") << 3 << QStringList{"코드", "거래처명"};
        QTest::newRow("거래처원장, detail on") << int(BpLedgerDetail) << QStringLiteral("2026-03-\\d\\d") << 2
                                               << QStringList{"날짜", "거래내용", "상품코드", "품목명"};
        QTest::newRow("매출처원장(B)") << int(CustomerLedgerB) << QStringLiteral("2026-03-\\d\\d") << 2
                                       << QStringList{"날짜", "거래내용", "품목명"};
        QTest::newRow("매출명세서") << int(SaleDetail) << QStringLiteral("2026-03-\\d\\d") << 2
                                    << QStringList{"매출일자", "매출처(고객)명", "품목명", "규격"};
        QTest::newRow("매입명세서") << int(PurchaseDetail) << QStringLiteral("2026-03-\\d\\d") << 2
                                    << QStringList{"매입일자", "매입처명", "품목명", "규격"};
        QTest::newRow("출고명세서") << int(StockIssues) << QStringLiteral("2026-03-\\d\\d") << 2
                                    << QStringList{"출고일자", "품목명"};
    }

    void widestGrids()
    {
        QFETCH(int, kind);
        QFETCH(QString, rowTitles);
        QFETCH(int, bands);
        QFETCH(QStringList, titleColumns);
        const TBooks books = MakeBooks(kind == PurchaseDetail);
        QTableView *grid = nullptr;
        QString title;
        QString marker;
        switch (TGridKind(kind)) {
        case PartnerList: {
            QVERIFY(OpenFunction(1010));
            auto *list = ShownWindow<TfrmMasterList>();
            QVERIFY(list);
            grid = list->DataView;
            title = QStringLiteral("거래처정보");
            break;
        }
        case BpLedgerDetail: {
            QVERIFY(OpenFunction(BpLedgerCode));
            auto *form = ShownWindow<TfrmBpLedger>();
            QVERIFY(form);
            form->Conditions().BpFrom.PKId = books.Partner;
            form->Conditions().DateFrom = QDate(2026, 3, 1);
            form->Conditions().DateTo = QDate(2026, 3, 31);
            QVERIFY(form->BuildReport());
            form->SwitchAction(QStringLiteral("ShowDetail"))->trigger();
            grid = form->DataView;
            title = QStringLiteral("거래처원장");
            marker = form->Descriptor().Subtotals.MarkerField;
            break;
        }
        case CustomerLedgerB: {
            QVERIFY(OpenFunction(CustomerLedgerBCode));
            auto *form = ShownWindow<TfrmCustomerLedgerB>();
            QVERIFY(form);
            form->Conditions().BpFrom.PKId = books.Partner;
            form->Conditions().BpTo.PKId = books.Partner;
            form->Conditions().DateFrom = QDate(2026, 3, 1);
            form->Conditions().DateTo = QDate(2026, 3, 31);
            QVERIFY(form->BuildReport());
            grid = form->DataView;
            title = QStringLiteral("매출처원장");
            marker = form->Descriptor().Subtotals.MarkerField;
            break;
        }
        case SaleDetail:
        case PurchaseDetail:
        case StockIssues: {
            TfrmReport *form = nullptr;
            if (kind == SaleDetail) {
                QVERIFY(OpenFunction(SaleDetailCode));
                form = ShownWindow<TfrmSaleDetail>();
            } else if (kind == PurchaseDetail) {
                QVERIFY(OpenFunction(PurchaseDetailCode));
                form = ShownWindow<TfrmPurchaseDetail>();
            } else {
                QVERIFY(OpenFunction(InventoryTrackOutCode));
                form = ShownWindow<TfrmInventoryTrackOut>();
            }
            QVERIFY(form);
            form->Conditions().DateFrom = QDate(2026, 3, 1);
            form->Conditions().DateTo = QDate(2026, 3, 31);
            QVERIFY(form->BuildReport());
            grid = form->DataView;
            title = form->Descriptor().Title;
            marker = form->Descriptor().Subtotals.MarkerField;
            break;
        }
        case Synthetic:
            QFAIL("not a window");
        }
        QVERIFY(grid->model()->rowCount() >= 40);

        QTemporaryDir dir;
        const TPdf pdf = PrintGridToPdf(dir, grid, title, marker);
        QVERIFY(!pdf.Pages.isEmpty());
        // The page number in the report font is the measure of the type's size.
        double nineWordHeight = 0;
        for (const TPdfWord &word : pdf.OnPage(1)) {
            if (word.Text.endsWith(QStringLiteral("페이지")))
                nineWordHeight = word.Box.height();
        }
        QVERIFY(nineWordHeight > 0);
        QStringList captions;
        for (int page = 1; page <= pdf.Pages.size(); ++page) {
            const QSizeF paper = pdf.Pages.at(page - 1);
            QVERIFY(IsA4(paper, paper.width() > paper.height()));
            QVERIFY2(OverlappingWords(pdf, page).isEmpty(), qPrintable(OverlappingWords(pdf, page)));
            for (const TPdfWord &word : pdf.OnPage(page)) {
                QVERIFY2(word.Box.height() >= nineWordHeight * MinTablePoints / 9 - 0.2,
                         qPrintable(word.Text));
                // Nothing past the right margin.
                QVERIFY2(word.Box.right() <= paper.width() - Pt(1500) + 1, qPrintable(word.Text));
                captions << word.Text;
            }
        }
        for (const QString &caption : CaptionWords(grid))
            QVERIFY2(captions.contains(caption), qPrintable(caption));

        // Every page is read on its own: the columns that say what each row is stand on it, every figure
        // has its row's words beside it, and the subtotal rows' labels stand on each of the pages side by
        // side that carry their figures.
        const QString totalLabel = QStringLiteral("\\((일계|월계|누계).*");
        QStringList labels;
        for (int row = 0; row < grid->model()->rowCount(); ++row) {
            for (const TGridColumn &column : VisibleGridColumns(grid)) {
                const QString text = GridCellText(grid, row, column.Section).simplified();
                if (QRegularExpression(QStringLiteral("^%1$").arg(totalLabel)).match(text).hasMatch())
                    labels << text;
            }
        }
        QVERIFY(marker.isEmpty() || !labels.isEmpty());
        QStringList printedLabels;
        for (int page = 1; page <= pdf.Pages.size(); ++page) {
            for (const QString &caption : titleColumns)
                QVERIFY2(pdf.Find(caption, page).size() == 1,
                         qPrintable(QStringLiteral("%1 on page %2").arg(caption).arg(page)));
            const QString untitled = UntitledFigure(pdf, page, titleColumns.first());
            QVERIFY2(untitled.isEmpty(), qPrintable(QStringLiteral("page %1: %2").arg(page).arg(untitled)));
            const QStringList onPage = PhrasesDownThePage(pdf, labels, page);
            if ((page - 1) % bands == 0)
                printedLabels << onPage;
            else
                QCOMPARE(onPage, PhrasesDownThePage(pdf, labels, page - (page - 1) % bands));
        }
        QCOMPARE(printedLabels, labels);

        // Pages side by side carry the same rows under their row titles; one after the other, every row.
        const QList<QStringList> byPage = RowTitlesByPage(pdf, rowTitles, titleColumns.first());
        QCOMPARE(byPage.size() % bands, 0);
        QStringList rows;
        for (int page = 0; page < byPage.size(); page += bands) {
            QVERIFY(!byPage.at(page).isEmpty());
            for (int band = 1; band < bands; ++band)
                QCOMPARE(byPage.at(page + band), byPage.at(page));
            rows << byPage.at(page);
        }
        QStringList all;
        for (int row = 0; row < grid->model()->rowCount(); ++row) {
            for (const TGridColumn &column : VisibleGridColumns(grid)) {
                const QString text = GridCellText(grid, row, column.Section);
                if (QRegularExpression(QStringLiteral("^(?:%1)$").arg(rowTitles)).match(text).hasMatch()) {
                    all << text;
                    break;
                }
            }
        }
        QCOMPARE(rows, all);
    }

    // How a table wider than the page prints: shrunk to the page while the type stays readable, then
    // turned where the orientation is free, then carried on further pages.
    void wideTable_data()
    {
        QTest::addColumn<QList<int>>("widths"); // screen pixels
        QTest::addColumn<int>("orientation");   // -1: left free
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<int>("bands");
        QTest::newRow("fits the page") << QList<int>{80, 120, 120, 90, 90} << -1 << false << 1;
        QTest::newRow("shrunk a little, still portrait")
            << QList<int>{80, 160, 160, 120, 120, 120} << -1 << false << 1;
        QTest::newRow("free: turns") << QList<int>{80, 160, 160, 120, 120, 120, 120, 120, 120} << -1 << true
                                     << 1;
        QTest::newRow("portrait chosen: two pages wide")
            << QList<int>{80, 160, 160, 120, 120, 120, 120, 120, 120} << 0 << false << 2;
        QTest::newRow("free, too wide for landscape")
            << QList<int>{80, 160, 160, 160, 160, 160, 160, 160, 160, 160, 160, 160, 160} << -1 << true << 2;
    }

    void wideTable()
    {
        QFETCH(QList<int>, widths);
        QFETCH(int, orientation);
        QFETCH(bool, landscape);
        QFETCH(int, bands);
        PaperOrientationChosen = orientation >= 0;
        PaperOrientationValue = std::max(0, orientation);
        TReportGrid grid(150, widths);
        QTemporaryDir dir;
        const TPdf pdf = PrintGridToPdf(dir, &grid.View, QStringLiteral("매출명세서"), QString());
        QVERIFY(pdf.Pages.size() >= 2);
        QCOMPARE(pdf.Pages.size() % bands, 0);
        const QString lastAmount = QStringLiteral("금액%1").arg(widths.size() - 3);
        QStringList rows;
        for (int page = 1; page <= pdf.Pages.size(); ++page) {
            QVERIFY(IsA4(pdf.Pages.at(page - 1), landscape));
            const double right = pdf.Pages.at(page - 1).width() - Pt(1500);
            // The row titles on every page, the last column on the last of the pages side by side.
            QCOMPARE(pdf.Find(QStringLiteral("일자"), page).size(), 1);
            QCOMPARE(pdf.Find(lastAmount, page).size(), page % bands == 0 ? 1 : 0);
            for (const TPdfWord &word : pdf.OnPage(page))
                QVERIFY2(word.Box.right() <= right + 1, qPrintable(word.Text));
            if ((page - 1) % bands == 0)
                rows << pdf.Matching(QStringLiteral("거래처\\d+"), page);
            if (page > 1) {
                // The page number stands clear of the rule under it: its foot above the column titles'
                // top by more than the rule's gap.
                const QList<TPdfWord> number = pdf.Find(QStringLiteral("%1 페이지").arg(page), page);
                QCOMPARE(number.size(), 1);
                const QList<TPdfWord> date = pdf.Find(QStringLiteral("일자"), page);
                QVERIFY(date.first().Box.top() - number.first().Box.bottom() > Pt(200));
            }
            QVERIFY2(OverlappingWords(pdf, page).isEmpty(), qPrintable(OverlappingWords(pdf, page)));
        }
        QStringList expected;
        for (int r = 1; r <= 150; ++r)
            expected << QStringLiteral("거래처%1").arg(r);
        // The name is no row title of these grids (the date is), so it is on the first page of a set.
        QCOMPARE(rows, expected);
    }
};

QB_TEST_MAIN(TestPrintedGrids)
#include "tst_printedgrids.moc"
