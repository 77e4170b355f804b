/*
 * Checks the tax bill sheet drawer by drawing a bill into preview pages and reading back the
 * document log of drawn texts, lines and shapes. TSheet runs one BeginDoc, DrawTaxBillSheet and
 * EndDoc pass and offers filters over that log: texts by string, data texts and captions by font
 * name, and shapes by kind. Each test sets the global print options, which init resets before
 * every test, and then compares boxes in page units against form positions given in millimetres
 * and converted by U and Cell. The sheet is drawn twice on the page, the second copy lower by
 * CopyOffset, which several checks write out as 14830, so most items are expected twice.
 */
#include "PrintedDocuments.h"
#include "TestSupport.h"
#include "services/Options.h"
#include "vouchers/print/TaxBillSheet.h"

#include <QImage>
#include <QTemporaryDir>

using namespace TaxBillSheet;

namespace {

// One finished rendering of a bill, kept for inspection: Log holds every text, line and shape that
// the draw reported.
struct TSheet
{
    TPreviewPages Pages;
    TDocumentLog Log;

    // Defaults to a tax invoice in preview with default settings; preview false is the
    // print-on-stationery case, which draws the data only. BeginDoc must come before the draw and
    // EndDoc after it, so the log is complete once construction returns.
    explicit TSheet(const TTaxBill &bill, TTaxBillForm form = TTaxBillForm::TaxInvoice, bool preview = true,
                    const TTaxBillPrintSettings &settings = {})
    {
        Pages.BeginDoc();
        DrawTaxBillSheet(Pages, bill, Printed::Supplier(), form, settings, TTaxBillRendering{preview}, &Log);
        Pages.EndDoc();
    }

    // Boxes of every drawn text equal to text, in the order Log.Find gives them, which is top copy
    // first; empty when the text was never drawn.
    QList<QRect> Boxes(const QString &text) const
    {
        QList<QRect> boxes;
        for (const TDrawnText &drawn : Log.Find(text))
            boxes << drawn.Box;
        return boxes;
    }

    // The data texts (the data font), without the captions of the form.
    QList<TDrawnText> Data() const
    {
        // Split by font name alone: a text counts as a caption only if it is drawn in the caption
        // font, and every other text counts as data.
        QList<TDrawnText> data;
        for (const TDrawnText &drawn : Log.Texts) {
            if (drawn.Font.Name != QStringLiteral("돋움체"))
                data << drawn;
        }
        return data;
    }

    // The complement of Data, so the two together cover all of Log.Texts.
    QList<TDrawnText> Captions() const
    {
        QList<TDrawnText> captions;
        for (const TDrawnText &drawn : Log.Texts) {
            if (drawn.Font.Name == QStringLiteral("돋움체"))
                captions << drawn;
        }
        return captions;
    }

    // Keeps log order, so the first match is the first shape drawn of that kind.
    QList<TDrawnShape> Shapes(TDrawnShape::TKind kind) const
    {
        QList<TDrawnShape> shapes;
        for (const TDrawnShape &shape : Log.Shapes) {
            if (shape.Kind == kind)
                shapes << shape;
        }
        return shapes;
    }
};

// Millimetres to page units, 100 units to the millimetre: for example U(85.8) is 8580, the top of
// line row 0 checked below.
int U(double mm)
{
    return TenthMmToUnits(mm);
}

// A data cell of the form as drawn: narrowed by 1 mm at each side and raised by 1 mm.
QRect Cell(double x1, double y1, double x2, double y2, int dy = 0)
{
    // Example: Cell(37.0, 35.0, 81.4, 43.2) gives left 3800, top 3400, right 8040 and bottom 4220;
    // dy moves the whole cell down.
    return PageBox(U(x1) + 100, U(y1) - 100 + dy, U(x2) - 100, U(y2) - 100 + dy);
}

QList<QRect> BothCopies(const QRect &box)
{
    // The top copy's box and the same box moved down by CopyOffset, in the order Boxes returns
    // them.
    return {box, box.translated(0, CopyOffset)};
}

} // namespace

// Lets TTextFormat be a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(TTextFormat)

class TestTaxBillSheet : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and restores the options tests change, so a test that turns off colour
    // or the bill number does not leak into the next; with SealImageFile cleared no seal is drawn
    // unless a test saves one.
    void init()
    {
        AmountFPDigit = 0;
        TaxBillPrintTaxbillNo = 1;
        TaxBillUseForm = 1;
        TaxBillUseTaxFreeForm = 1;
        PrintInColor = 1;
        SealImageFile.clear();
    }

    // Each row names a text of the printed bill, the cell it must fill on the top copy and its
    // format; NoClip marks texts allowed to run past their cell.
    void dataStandInTheirCellsOnBothCopies_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRect>("cell");
        QTest::addColumn<TTextFormat>("format");
        QTest::newRow("number") << "2024-03-0001" << Cell(146.2, 17.9, 189.0, 26.2) << tfCentre;
        QTest::newRow("supplier orn") << "214-86-12345" << Cell(37.0, 27.2, 106.8, 34.8) << tfLeft;
        QTest::newRow("supplier name") << "퀼브룩" << Cell(37.0, 35.0, 81.4, 43.2) << tfLeft;
        QTest::newRow("supplier owner") << "홍길동" << Cell(88.0, 35.0, 106.8, 43.2) << NoClip(tfLeft);
        QTest::newRow("supplier address")
            << "서울시 강남구 테헤란로 1\n2층" << Cell(37.0, 46.2, 106.8, 56.0) << NoClip(tfLines);
        QTest::newRow("supplier type") << "도매" << Cell(37.0, 56.0, 70.7, 64.4) << tfLeft;
        QTest::newRow("supplier item") << "사무용품" << Cell(77.2, 56.0, 106.8, 64.4) << tfLeft;
        QTest::newRow("recipient orn") << "123-45-67890" << Cell(119.3, 27.2, 189.0, 34.8) << tfLeft;
        QTest::newRow("recipient name") << "(주)가나상사" << Cell(119.3, 35.0, 163.2, 43.2) << tfLeft;
        QTest::newRow("recipient owner") << "김가나" << Cell(169.9, 35.0, 189.0, 43.2) << NoClip(tfLeft);
        QTest::newRow("recipient address")
            << "서울시 중구 을지로 1\n가나빌딩 3층" << Cell(119.3, 46.2, 189.0, 56.0) << tfWrapped;
        QTest::newRow("recipient type") << "도소매" << Cell(119.3, 56.0, 153.0, 64.4) << tfLeft;
        QTest::newRow("recipient item") << "문구" << Cell(159.1, 56.0, 189.0, 64.4) << tfLeft;
        QTest::newRow("year") << "2024" << Cell(24.2, 73.0, 37.0, 81.3) << tfCentre;
        QTest::newRow("remark") << "3월분" << Cell(138.3, 69.7, 189.0, 80.3) << NoClip(tfWrapped);
        // Amounts are drawn with a trailing space, so the searched text must include it.
        QTest::newRow("total") << "1,358,024 " << Cell(24.2, 123.8, 54.1, 132.2) << tfRight;
        QTest::newRow("payment") << "이 금액을 영수함." << Cell(138.0, 119.5, 189.0, 132.2) << tfCentre;
        // Line row cells take their height from LineTop and LineBottom rather than fixed
        // millimetres.
        QTest::newRow("line 1 day") << "16"
                                    << PageBox(U(30.8) + 100, LineTop(1) - 100, U(37.0) - 100,
                                               LineBottom(1) - 100)
                                    << tfCentre;
    }

    void dataStandInTheirCellsOnBothCopies()
    {
        QFETCH(QString, text);
        QFETCH(QRect, cell);
        QFETCH(TTextFormat, format);
        const TSheet sheet(Printed::TaxBill());
        const QList<TDrawnText> drawn = sheet.Log.Find(text);
        // Exactly two draws: one for each copy, top first.
        QCOMPARE(drawn.size(), 2);
        QCOMPARE(drawn.at(0).Box, cell);
        QCOMPARE(drawn.at(1).Box, cell.translated(0, 14830));
        QCOMPARE(drawn.at(0).Format.HAlign, format.HAlign);
        QCOMPARE(drawn.at(0).Format.Mode, format.Mode);
        QCOMPARE(drawn.at(0).Format.Clip, format.Clip);
        // Data texts use height 350, except the line day at 320, which is 350 less 30.
        QCOMPARE(drawn.at(0).Font.Height, 350 - (text == QStringLiteral("16") ? 30 : 0));
        QCOMPARE(drawn.at(0).Font.Name, QStringLiteral("굴림체"));
        QCOMPARE(drawn.at(0).Font.Color, QColor(Qt::black));
    }

    // Splits the data texts at 14000 units into top and bottom copy and requires the same texts in
    // the same order, each moved down by 14830; this relies on both copies being drawn in one
    // order.
    void everyDataTextIsRepeatedOnTheBottomCopy()
    {
        const TSheet sheet(Printed::TaxBill());
        QList<TDrawnText> top;
        QList<TDrawnText> bottom;
        for (const TDrawnText &drawn : sheet.Data())
            (drawn.Box.top() < 14000 ? top : bottom) << drawn;
        // More than 40 texts, so a sheet that drew almost nothing cannot pass.
        QVERIFY(top.size() > 40);
        QCOMPARE(bottom.size(), top.size());
        for (int i = 0; i < top.size(); ++i) {
            QCOMPARE(bottom.at(i).Text, top.at(i).Text);
            QCOMPARE(bottom.at(i).Box, top.at(i).Box.translated(0, 14830));
        }
    }

    // blanks is the text the blank-count box must hold: the supply amount has 10 boxes, so 1234567
    // leaves 3, 0 (one digit) leaves 9, and -5000 leaves 5 because the sign takes a box.
    void digitsFillTheirBoxesFromTheRight_data()
    {
        QTest::addColumn<double>("supply");
        QTest::addColumn<double>("tax");
        QTest::addColumn<QString>("blanks");
        // The boxes' edges as the form has them, rightmost first.
        QTest::newRow("seven digits") << 1234567.0 << 123457.0 << "3";
        QTest::newRow("zero") << 0.0 << 0.0 << "9";
        QTest::newRow("negative") << -5000.0 << -500.0 << "5";
        QTest::newRow("every box filled") << 9999999990.0 << 999999999.0 << "0";
    }

    void digitsFillTheirBoxesFromTheRight()
    {
        QFETCH(double, supply);
        QFETCH(double, tax);
        QFETCH(QString, blanks);
        // The boxes' edges as the form has them, rightmost first, and further left at the same pitch.
        const QList<double> supplyEdges{100.4, 96.2, 92.0, 87.7, 83.5, 79.3, 75.1,
                                        70.9,  66.6, 62.4, 58.2, 54.0, 49.7};
        // Both lists run past the boxes the form has, so the check of the empty box beyond a full
        // amount stays in range.
        const QList<double> taxEdges{138.3, 134.1, 129.9, 125.6, 121.4, 117.2,
                                     113.0, 108.8, 104.5, 100.3, 96.1,  91.9};
        const TSheet sheet(Printed::TaxBill(supply, tax));
        // Collects every text whose box equals box exactly; a text shifted by a single unit is not
        // found.
        const auto textIn = [&sheet](const QRect &box) {
            QStringList texts;
            for (const TDrawnText &drawn : sheet.Log.Texts) {
                if (drawn.Box == box)
                    texts << drawn.Text;
            }
            return texts;
        };
        QCOMPARE(textIn(Cell(50.0, 73.0, 58.1, 81.3)), QStringList{blanks});
        QCOMPARE(textIn(Cell(50.0, 73.0, 58.1, 81.3).translated(0, CopyOffset)), QStringList{blanks});
        // Digit i from the right goes between edges[i + 1] and edges[i]: for 1234567 the 7 fills
        // 96.2 to 100.4 mm and the 1 fills 70.9 to 75.1 mm.
        const auto check = [&](const QString &digits, const QList<double> &edges) {
            for (int i = 0; i < digits.size(); ++i) {
                const QRect box = Cell(edges[i + 1], 73.0, edges[i], 81.3);
                const QString digit(digits.at(digits.size() - 1 - i));
                QCOMPARE(textIn(box), QStringList{digit});
                QCOMPARE(textIn(box.translated(0, CopyOffset)), QStringList{digit});
            }
            // Right-aligned, one a box: the next box to the left is empty.
            QCOMPARE(textIn(Cell(edges[digits.size() + 1], 73.0, edges[digits.size()], 81.3)), QStringList());
        };
        // The expected digits come from Currency's own string, so a sign appears as a character
        // and takes a box.
        check(Currency::fromDouble(supply).toString(), supplyEdges);
        check(Currency::fromDouble(tax).toString(), taxEdges);
        const QList<TDrawnText> seven = sheet.Log.Find(QStringLiteral("7"));
        // Any drawn 7 must be centred, which checks the alignment of a digit within its box.
        QVERIFY(seven.isEmpty() || seven.first().Format.HAlign == THAlign::Centre);
    }

    // An amount with more digits than its boxes would run on over the neighbouring boxes (the tax's tenth
    // digit over the supply's last, the supply's eleventh over the blank count): the sheet draws none of
    // its digits, nor a blank count below 0, and refuses, naming each amount and its boxes.
    void amountsTheBoxesCannotHoldAreRefused()
    {
        // Drawn by hand rather than through TSheet, since the draw throws and EndDoc must still
        // run after the catch.
        TPreviewPages pages;
        TDocumentLog log;
        pages.BeginDoc();
        QList<TFigureMisfit> misfits;
        try {
            DrawTaxBillSheet(pages, Printed::TaxBill(12345678901.0, 1234567890.0), Printed::Supplier(),
                             TTaxBillForm::TaxInvoice, {}, TTaxBillRendering{true}, &log);
        } catch (const EFigureDoesNotFit &e) {
            misfits = e.Misfits();
        }
        pages.EndDoc();
        // Supply has 11 digits for 10 boxes and tax has 10 digits for 9, so both amounts are
        // reported, supply first.
        QCOMPARE(misfits.size(), 2);
        QCOMPARE(misfits.at(0).Name, QStringLiteral("공급가액"));
        QCOMPARE(misfits.at(0).Figure, QStringLiteral("12,345,678,901"));
        QCOMPARE(misfits.at(0).Room, QStringLiteral("10자리"));
        QCOMPARE(misfits.at(1).Name, QStringLiteral("세액"));
        QCOMPARE(misfits.at(1).Room, QStringLiteral("9자리"));
        for (const TDrawnText &drawn : log.Texts) {
            // The amount row from the blank-count box's left edge to the tax boxes' right edge at
            // 138.3 mm must hold no text at all.
            const bool amountRow = drawn.Box.top() >= Cell(0, 73.0, 1, 81.3).top() &&
                                   drawn.Box.bottom() <= Cell(0, 73.0, 1, 81.3).bottom() &&
                                   drawn.Box.left() >= Cell(50.0, 73.0, 58.1, 81.3).left() &&
                                   drawn.Box.right() <= TenthMmToUnits(138.3);
            QVERIFY2(!amountRow, qPrintable(drawn.Text));
        }
    }

    void theTwoFormsDifferAsThePaperDoes()
    {
        const TSheet taxInvoice(Printed::TaxBill(), TTaxBillForm::TaxInvoice);
        const TSheet taxFree(Printed::TaxBill(), TTaxBillForm::TaxFree);
        // Each title is drawn once per copy; the tax-free title has wider spacing and does not
        // appear on the tax invoice.
        QCOMPARE(
            taxInvoice.Boxes(QStringLiteral("세 금 계 산 서")),
            QList<QRect>({PageBox(4200, 930, 9400, 2600), PageBox(4200, 930 + 14830, 9400, 2600 + 14830)}));
        QVERIFY(taxInvoice.Boxes(QStringLiteral("계    산    서")).isEmpty());
        QCOMPARE(taxFree.Boxes(QStringLiteral("계    산    서")).size(), 2);
        QCOMPARE(taxInvoice.Boxes(QStringLiteral("(별지 제11호 서식)")).size(), 2);
        QCOMPARE(taxFree.Boxes(QStringLiteral("(별지 제28호 서식)")).size(), 2);
        QCOMPARE(taxInvoice.Boxes(QStringLiteral("세     액")),
                 BothCopies(PageBox(10000, 6400, 13800, 6800)));
        QVERIFY(taxFree.Boxes(QStringLiteral("세     액")).isEmpty());
        QCOMPARE(taxFree.Boxes(QStringLiteral("비         고")),
                 BothCopies(PageBox(10000, 6400, 18850, 6800)));
        QCOMPARE(taxFree.Boxes(QStringLiteral("비    고")), BothCopies(PageBox(16300, 8100, 18850, 8500)));
        // Place names: 10 for the supply amount on both, 9 more for the tax on the tax invoice.
        QCOMPARE(taxInvoice.Boxes(QStringLiteral("억")).size(), 4);
        QCOMPARE(taxFree.Boxes(QStringLiteral("억")).size(), 2);
        // The tax-free form prints no tax: neither its digits nor the line taxes.
        QCOMPARE(taxInvoice.Boxes(QStringLiteral("123,400 ")).size(), 2);
        QVERIFY(taxFree.Boxes(QStringLiteral("123,400 ")).isEmpty());
        QVERIFY(!taxInvoice.Log.Find(QStringLiteral("7")).isEmpty());
        // In the amount row only the date, the blank count and the supply digits stand: nothing right of
        // them.
        for (const TDrawnText &drawn : taxFree.Data()) {
            // A data text whose top is U(73.0) - 100 is in the amount row; on the tax-free form
            // nothing there may reach 100.4 mm, the right edge of the supply boxes.
            if (drawn.Box.top() == U(73.0) - 100)
                QVERIFY2(drawn.Box.right() < U(100.4), qPrintable(drawn.Text));
        }
        // Whose copy: top copy red, bottom copy blue.
        QCOMPARE(taxInvoice.Boxes(QStringLiteral("공  급  자")),
                 QList<QRect>({PageBox(9700, 1350, 11400, 1800)}));
        QCOMPARE(taxInvoice.Log.Find(QStringLiteral("공  급  자")).first().Font.Color, QColor(255, 0, 0));
        QCOMPARE(taxInvoice.Boxes(QStringLiteral("공급받는자")),
                 QList<QRect>({PageBox(9700, 16180, 11400, 16630)}));
        QCOMPARE(taxInvoice.Log.Find(QStringLiteral("공급받는자")).first().Font.Color, QColor(1, 144, 191));
        // Small captions carry their own height and character width rather than the usual caption
        // font size.
        QCOMPARE(taxInvoice.Log.Find(QStringLiteral("8904-4, 0000EDP-01")).first().Font.Height, 247);
        QCOMPARE(taxInvoice.Log.Find(QStringLiteral("사업장")).first().Font.CharWidth, 80);
    }

    void printOnStationeryDrawsTheDataOnly()
    {
        TaxBillUseForm = 1;
        // Same bill and option, differing only in preview, so the counts below compare like with
        // like.
        const TSheet preview(Printed::TaxBill(), TTaxBillForm::TaxInvoice, true);
        const TSheet printed(Printed::TaxBill(), TTaxBillForm::TaxInvoice, false);
        QVERIFY(preview.Log.Lines.size() > 50);
        QVERIFY(!preview.Captions().isEmpty());
        QVERIFY(printed.Log.Lines.isEmpty());
        QVERIFY(printed.Shapes(TDrawnShape::Frame).isEmpty());
        QVERIFY(printed.Captions().isEmpty());
        // Printing on stationery drops the form but keeps every data text.
        QCOMPARE(printed.Data().size(), preview.Data().size());
        // In preview the form is in colour whatever the colour option says.
        PrintInColor = 0;
        const TSheet previewBw(Printed::TaxBill(), TTaxBillForm::TaxInvoice, true);
        // The first line drawn belongs to the top copy, so red here shows the colour option is
        // ignored in preview.
        QVERIFY(previewBw.Log.Lines.first().Color == QColor(255, 0, 0));
    }

    void plainPaperPrintsTheFormInColourOrBlack_data()
    {
        // useColor is written to PrintInColor; top and bottom are the colours expected for each
        // copy's lines and captions.
        QTest::addColumn<int>("useColor");
        QTest::addColumn<QColor>("top");
        QTest::addColumn<QColor>("bottom");
        QTest::newRow("colour") << 1 << QColor(255, 0, 0) << QColor(1, 144, 191);
        QTest::newRow("black") << 0 << QColor(Qt::black) << QColor(Qt::black);
    }

    void plainPaperPrintsTheFormInColourOrBlack()
    {
        QFETCH(int, useColor);
        QFETCH(QColor, top);
        QFETCH(QColor, bottom);
        // Plain paper without preview: the form itself is printed, so its colours follow the
        // option.
        TaxBillUseForm = 0;
        PrintInColor = useColor;
        for (const TTaxBillForm form : {TTaxBillForm::TaxInvoice, TTaxBillForm::TaxFree}) {
            const TSheet sheet(Printed::TaxBill(), form, false);
            int topLines = 0;
            int bottomLines = 0;
            for (const TDrawnLine &line : sheet.Log.Lines) {
                // Lines starting below 14000 units belong to the bottom copy.
                const bool lower = line.Line.y1() > 14000;
                QCOMPARE(line.Color, lower ? bottom : top);
                ++(lower ? bottomLines : topLines);
            }
            QVERIFY(topLines > 40);
            // Each copy draws the same number of form lines.
            QCOMPARE(bottomLines, topLines);
            for (const TDrawnText &caption : sheet.Captions())
                QCOMPARE(caption.Font.Color, caption.Box.top() > 14000 ? bottom : top);
            for (const TDrawnText &data : sheet.Data())
                QCOMPARE(data.Font.Color, QColor(Qt::black));
        }
    }

    void numberAndTaxExemptMarksFollowTheOption()
    {
        // Both tax types set to 3 make the bill tax-exempt; the line tax is filled in so the check
        // below can show it is still left out.
        TTaxBill exempt = Printed::TaxBill(50000, 0);
        exempt.TaxType1 = 3;
        exempt.TaxType2 = 3;
        exempt.Lines[0].Tax = QStringLiteral("5,000");
        TTaxBillPrintSettings moved;
        moved.MarginTop = 0.5;
        moved.MarginLeft = 1.0;
        // Two ellipse marks per copy at fixed paper positions; the bottom pair sits 14800 units
        // lower.
        const QList<QRect> marks{PageBox(4500, 1400, 5100, 2000), PageBox(5600, 1400, 6200, 2000),
                                 PageBox(4500, 16200, 5100, 16800), PageBox(5600, 16200, 6200, 16800)};
        {
            // The marks stand on the paper, not moved by the margins, in print on stationery too.
            const TSheet sheet(exempt, TTaxBillForm::TaxInvoice, false, moved);
            QList<QRect> drawn;
            for (const TDrawnShape &shape : sheet.Shapes(TDrawnShape::Ellipse)) {
                QCOMPARE(shape.Color, QColor(Qt::black));
                drawn << shape.Box;
            }
            QCOMPARE(drawn, marks);
            QCOMPARE(sheet.Boxes(QStringLiteral("2024-03-0001")).size(), 2);
            // A tax-exempt bill leaves every tax box and line tax empty.
            QVERIFY(sheet.Boxes(QStringLiteral("5,000 ")).isEmpty());
            int amountRow = 0;
            for (const TDrawnText &data : sheet.Data()) {
                // The amount row as moved by the 500-unit top margin; nothing there may reach past
                // the supply boxes moved by the 1000-unit left margin.
                if (data.Box.top() == U(73.0) - 100 + 500) {
                    QVERIFY2(data.Box.right() < U(100.4) + 1000, qPrintable(data.Text));
                    ++amountRow;
                }
            }
            // Nine texts: year, month, day and blank count, plus one per digit of 50000.
            QCOMPARE(amountRow, 4 + 5); // year, month, day, blank count and "50000"
        }
        // No marks on the tax-free form, nor for a bill with tax.
        QVERIFY(TSheet(exempt, TTaxBillForm::TaxFree).Shapes(TDrawnShape::Ellipse).isEmpty());
        QVERIFY(TSheet(Printed::TaxBill()).Shapes(TDrawnShape::Ellipse).isEmpty());
        // With the number option off, the number is hidden and so are the marks.
        TaxBillPrintTaxbillNo = 0;
        const TSheet hidden(exempt);
        QVERIFY(hidden.Shapes(TDrawnShape::Ellipse).isEmpty());
        QVERIFY(hidden.Boxes(QStringLiteral("2024-03-0001")).isEmpty());
    }

    void marginsMoveEverythingButTheMarks()
    {
        TTaxBillPrintSettings moved;
        moved.MarginTop = 0.5;
        moved.MarginLeft = 1.0;
        // The directory and the seal file in it are removed when the test ends.
        QTemporaryDir dir;
        QImage seal(40, 40, QImage::Format_RGB32);
        seal.fill(Qt::red);
        SealImageFile = dir.filePath(QStringLiteral("seal.png"));
        QVERIFY(seal.save(SealImageFile));
        const TSheet plain(Printed::TaxBill());
        // MarginLeft 1.0 and MarginTop 0.5 move the drawing by 1000 and 500 units.
        const TSheet shifted(Printed::TaxBill(), TTaxBillForm::TaxInvoice, true, moved);
        QCOMPARE(shifted.Log.Texts.size(), plain.Log.Texts.size());
        for (int i = 0; i < plain.Log.Texts.size(); ++i)
            QCOMPARE(shifted.Log.Texts.at(i).Box, plain.Log.Texts.at(i).Box.translated(1000, 500));
        QCOMPARE(shifted.Log.Lines.size(), plain.Log.Lines.size());
        for (int i = 0; i < plain.Log.Lines.size(); ++i)
            QCOMPARE(shifted.Log.Lines.at(i).Line, plain.Log.Lines.at(i).Line.translated(1000, 500));
        const QList<TDrawnShape> seals = shifted.Shapes(TDrawnShape::Picture);
        QCOMPARE(seals.size(), 2);
        // The seal's box plus the margins; the second seal is at the copy shift from the first.
        QCOMPARE(seals.at(0).Box, PageBox(8880 + 1000, 3110 + 500, 10480 + 1000, 4710 + 500));
        QCOMPARE(seals.at(1).Box, seals.at(0).Box.translated(0, 14830));
        // A seal file that is gone is left out.
        SealImageFile = dir.filePath(QStringLiteral("gone.png"));
        // A missing file draws no picture and does not fail the draw.
        QVERIFY(TSheet(Printed::TaxBill()).Shapes(TDrawnShape::Picture).isEmpty());
    }

    void itemTextsAndAmountsOfTheLines()
    {
        TTaxBill bill = Printed::TaxBill();
        // "||" in a name splits it into two lines with surrounding spaces trimmed; the quantity is
        // not a number, and the price 1200.6 must round to 1,201.
        bill.Lines[2] = {QStringLiteral("03"),
                         QStringLiteral("17"),
                         QStringLiteral("  지우개||고무 20x30 "),
                         QStringLiteral("abc"),
                         QString(),
                         QStringLiteral("1200.6"),
                         QString()};
        // A trailing "||" leaves a single line.
        bill.Lines[3].Name = QStringLiteral("공책||");
        const TSheet sheet(bill);
        const QList<TDrawnText> twoLines = sheet.Log.Find(QStringLiteral("지우개\n고무 20x30"));
        QCOMPARE(twoLines.size(), 2);
        QCOMPARE(twoLines.at(0).Box,
                 PageBox(U(37.0) + 100, U(86.8 + 8.45 * 2) - 100, U(86.6) - 100, LineBottom(2) - 100));
        QCOMPARE(twoLines.at(0).Format.Mode, TTextMode::Lines);
        QVERIFY(!twoLines.at(0).Format.Clip);
        QCOMPARE(twoLines.at(0).Font.Height, 320);
        const QList<TDrawnText> oneLine = sheet.Log.Find(QStringLiteral("공책"));
        QCOMPARE(oneLine.size(), 2);
        QCOMPARE(oneLine.at(0).Box,
                 PageBox(U(37.0) + 100, LineTop(3) - 100, U(86.6) - 100, LineBottom(3) - 100));
        QCOMPARE(oneLine.at(0).Format.Mode, TTextMode::SingleLine);
        // Line rows on the form's grid: 85.8-94.2, 94.2-102.7, 102.7-111.2, 111.2-119.6.
        const int tops[5] = {8580, 9420, 10270, 11120, 11960};
        for (int n = 0; n < 4; ++n) {
            QCOMPARE(LineTop(n), tops[n]);
            QCOMPARE(LineBottom(n), tops[n + 1]);
        }
        // Amounts are read back as numbers: a quantity that is none prints 0, an empty one nothing.
        const QRect quantity = PageBox(U(86.6) + 100, LineTop(2) - 100, U(111.0) - 100, LineBottom(2) - 100);
        QCOMPARE(sheet.Boxes(QStringLiteral("0 ")), QList<QRect>({quantity, quantity.translated(0, 14830)}));
        QCOMPARE(sheet.Boxes(QStringLiteral("1,201 ")).size(), 2);
        QCOMPARE(sheet.Boxes(QStringLiteral("1,000 ")).first(),
                 PageBox(U(86.6) + 100, LineTop(0) - 100, U(111.0) - 100, LineBottom(0) - 100));
        QCOMPARE(sheet.Boxes(QStringLiteral("1,234,000 ")).first(),
                 PageBox(U(133.7) + 100, LineTop(0) - 100, U(163.2) - 100, LineBottom(0) - 100));
        QCOMPARE(sheet.Boxes(QStringLiteral("123,400 ")).first(),
                 PageBox(U(163.2) + 100, LineTop(0) - 100, U(189.0) - 100, LineBottom(0) - 100));
        int lineThree = 0;
        for (const TDrawnText &drawn : sheet.Data())
            lineThree += drawn.Box.top() == LineTop(3) - 100 ? 1 : 0;
        QCOMPARE(lineThree, 1); // its name only
    }

    void longTextsMoveToTheirSecondCell()
    {
        TTaxBill bill = Printed::TaxBill();
        // A name too long for its cell is wrapped into the second cell, 1 mm lower than the usual
        // one; a long owner stays in its cell but wraps without clipping.
        bill.RName = QStringLiteral("주식회사 가나다라마바사 아자차카타파하 국제무역상사 본점");
        bill.ROwner = QStringLiteral("대표이사 김가나다라마");
        // PaymentType 1 prints the claim wording in place of the receipt wording.
        bill.PaymentType = 1;
        const TSheet sheet(bill);
        const QList<TDrawnText> name = sheet.Log.Find(bill.RName);
        QCOMPARE(name.size(), 2);
        QCOMPARE(name.at(0).Box, Cell(119.3, 36.0, 163.2, 44.2));
        QCOMPARE(name.at(0).Format.Mode, TTextMode::Wrapped);
        const QList<TDrawnText> owner = sheet.Log.Find(bill.ROwner);
        QCOMPARE(owner.at(0).Box, Cell(169.9, 35.0, 189.0, 43.2));
        QCOMPARE(owner.at(0).Format.Mode, TTextMode::Wrapped);
        QVERIFY(!owner.at(0).Format.Clip);
        QCOMPARE(sheet.Boxes(QStringLiteral("이 금액을 청구함.")).size(), 2);
        QVERIFY(sheet.Boxes(QStringLiteral("이 금액을 영수함.")).isEmpty());
    }

    void settingsAndTitles()
    {
        // Print settings are stored in a separate section for each form.
        QCOMPARE(TTaxBillPrintSettings::Section(TTaxBillForm::TaxInvoice), QStringLiteral("세금계산서인쇄"));
        QCOMPARE(TTaxBillPrintSettings::Section(TTaxBillForm::TaxFree), QStringLiteral("계산서인쇄"));
        QCOMPARE(TaxBillPrintJobTitle(TTaxBillForm::TaxInvoice, QStringLiteral("2024-03-0001")),
                 QStringLiteral("세금계산서 2024-03-0001"));
        QCOMPARE(TaxBillPrintJobTitle(TTaxBillForm::TaxFree, QStringLiteral("2024-03-0001")),
                 QStringLiteral("계산서 2024-03-0001"));
        // TaxBillFormFor picks the tax-free form only when both tax types are 3 and
        // TaxBillUseTaxFreeForm is on; every other case checked gives the tax invoice.
        TTaxBill bill;
        const struct
        {
            int Type1, Type2, UseTaxFree;
            TTaxBillForm Form;
        } cases[] = {{3, 3, 1, TTaxBillForm::TaxFree},
                     {3, 3, 0, TTaxBillForm::TaxInvoice},
                     {2, 3, 1, TTaxBillForm::TaxInvoice},
                     {0, 1, 1, TTaxBillForm::TaxInvoice}};
        for (const auto &c : cases) {
            bill.TaxType1 = c.Type1;
            bill.TaxType2 = c.Type2;
            TaxBillUseTaxFreeForm = c.UseTaxFree;
            QCOMPARE(TaxBillFormFor(bill), c.Form);
        }
    }
};

QB_TEST_MAIN(TestTaxBillSheet)
#include "tst_taxbillsheet.moc"
