#include "KeyEntry.h"
#include "TestSupport.h"
#include "print/CustomPreview.h"
#include "print/PrintPreview.h"

#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>

namespace {

// Draws the given number of pages, each with a framed box.
TDocumentDrawProc PagesDrawer(int pages)
{
    return [pages](TPreviewPages &document, TDocumentTarget) {
        for (int p = 1; p <= pages; ++p) {
            if (p > 1)
                document.NewPage();
            QPainter &canvas = document.Canvas();
            canvas.setPen(QPen(Qt::black, 50));
            canvas.drawRect(QRect(2000, 2000, document.PaperSize().width() - 4000, 5000));
        }
    };
}

// The texts of the shown buttons of the tool row and the zoom list, left to right.
QStringList ToolRow(const TfrmCustomPreview &form)
{
    QList<QWidget *> shown;
    for (QWidget *widget : form.findChildren<QWidget *>()) {
        if ((qobject_cast<QPushButton *>(widget) || widget == form.cbZoom) && widget->isVisibleTo(&form))
            shown << widget;
    }
    std::sort(shown.begin(), shown.end(), [](QWidget *a, QWidget *b) { return a->x() < b->x(); });
    QStringList texts;
    for (QWidget *widget : shown)
        texts << (widget == form.cbZoom ? QStringLiteral("[zoom]")
                                        : static_cast<QPushButton *>(widget)->text());
    return texts;
}

QStringList Items(const QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

} // namespace

class TestCustomPreview : public QObject
{
    Q_OBJECT
private slots:
    // The buttons in their order with their hints, the zoom list at the page width once the first page
    // shows, the caption of the title and the page, and paging and zoom by clicks and keys.
    void buttonsZoomListAndCaption()
    {
        TScriptedResponder responder;
        TfrmCustomPreview form(QStringLiteral("종합업무현황"));
        form.SetDrawProc(PagesDrawer(3));
        QVERIFY(form.Rebuild());
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form, HangGuardMs));

        QCOMPARE(form.windowTitle(), QStringLiteral("종합업무현황 - 3 페이지"));
        QCOMPARE(ToolRow(form), (QStringList{"인쇄", "첫페이지", "이전페이지", "다음페이지", "마지막페이지",
                                             "확대", "축소", "닫기", "[zoom]"}));
        QCOMPARE((QStringList{form.btnFirstPage->toolTip(), form.btnPriorPage->toolTip(),
                              form.btnNextPage->toolTip(), form.btnLastPage->toolTip()}),
                 (QStringList{"첫 페이지로", "이전 페이지로", "다음 페이지로", "마지막 페이지로"}));
        QCOMPARE(Items(form.cbZoom), (QStringList{"페이지너비", "전체페이지", "사용자정의"}));
        QCOMPARE(form.cbZoom->currentText(), QStringLiteral("페이지너비"));
        QCOMPARE(int(form.PrintPreview->ZoomState()), int(TPageView::zsPageWidth));
        QCOMPARE(form.StatusText->text(), QStringLiteral("완료"));
        QCOMPARE(form.PageText->text(), QStringLiteral("페이지 1 / 3"));

        const auto click = [&form](QPushButton *button) {
            QTest::mouseClick(button, Qt::LeftButton);
            return QStringLiteral("%1 %2").arg(form.PrintPreview->CurrentPage()).arg(form.PageText->text());
        };
        QCOMPARE(click(form.btnLastPage), QStringLiteral("3 페이지 3 / 3"));
        QCOMPARE(click(form.btnNextPage), QStringLiteral("3 페이지 3 / 3"));
        QCOMPARE(click(form.btnPriorPage), QStringLiteral("2 페이지 2 / 3"));
        QCOMPARE(click(form.btnFirstPage), QStringLiteral("1 페이지 1 / 3"));
        QCOMPARE(click(form.btnPriorPage), QStringLiteral("1 페이지 1 / 3"));

        // "확대" from the page width goes to 100 % first, then 5 % on; "축소" 5 % back.
        QTest::mouseClick(form.btnZoomIn, Qt::LeftButton);
        QCOMPARE(form.cbZoom->currentText(), QStringLiteral("사용자정의"));
        QCOMPARE(form.PrintPreview->Zoom(), 100);
        QTest::mouseClick(form.btnZoomIn, Qt::LeftButton);
        QCOMPARE(form.PrintPreview->Zoom(), 105);
        QTest::mouseClick(form.btnZoomOut, Qt::LeftButton);
        QTest::mouseClick(form.btnZoomOut, Qt::LeftButton);
        QCOMPARE(form.PrintPreview->Zoom(), 95);

        // The list, reached by Tab from the last button pressed: one up is the whole page.
        PressKeys({"{Tab}", "{Tab}", "{Up}"});
        QCOMPARE(QApplication::focusWidget(), form.cbZoom);
        QCOMPARE(form.cbZoom->currentText(), QStringLiteral("전체페이지"));
        QCOMPARE(int(form.PrintPreview->ZoomState()), int(TPageView::zsWholePage));
        // "축소" from a fitting zoom goes to 100 % first.
        QTest::mouseClick(form.btnZoomOut, Qt::LeftButton);
        QCOMPARE(form.cbZoom->currentText(), QStringLiteral("사용자정의"));
        QCOMPARE(form.PrintPreview->Zoom(), 100);
        QCOMPARE(responder.AskedTexts(), QString());
    }

    void untitledReportIsCaptionedNameless()
    {
        TfrmCustomPreview form{QString()};
        form.SetDrawProc(PagesDrawer(1));
        QVERIFY(form.Rebuild());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form, HangGuardMs));
        QCOMPARE(form.windowTitle(), QStringLiteral("이름없음 - 1 페이지"));
    }
};

QB_TEST_MAIN(TestCustomPreview)
#include "tst_custompreview.moc"
