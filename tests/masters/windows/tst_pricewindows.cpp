/*
 * Exercises the three price report windows opened by function codes 70101, 70201 and 70301: the
 * item price table, the per-partner list and the per-item list. They all read one test company
 * whose partners, items and vouchers are seeded once in initTestCase. The helpers read a grid as
 * the user sees it, meaning visible columns in on-screen order. They script modal dialogs by
 * queuing a zero-delay timer before the call that opens the dialog, because that call blocks until
 * the dialog closes. cleanup closes every report window and resets the security globals, so each
 * test starts with no window open and all rights granted.
 */
#include "Fixtures.h"
#include "TestSupport.h"
#include "base/IniFile.h"
#include "data/Dbacc.h"
#include "masters/services/MastersOpeners.h"
#include "masters/windows/PriceConditions.h"
#include "masters/windows/PriceGridModel.h"
#include "masters/windows/PriceListWindows.h"
#include "print/GridColumns.h"
#include "services/Common.h"
#include "services/FunctionOpeners.h"
#include "services/Options.h"
#include "services/Permission.h"

#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

// Collects visible top-level widgets of type T. A window that has been closed but still exists is
// not visible, so it is left out and a test counts only live windows.
template<typename T> QList<T *> OpenWindows()
{
    QList<T *> windows;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<T *>(w); window && window->isVisible())
            windows << window;
    }
    return windows;
}

// Closes every top-level report window, whichever of the three kinds it is.
void CloseAll()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (qobject_cast<TfrmPriceReport *>(w))
            w->close();
    }
    // Flushes pending DeferredDelete events so any widget scheduled for deletion is destroyed now,
    // not at some later event-loop turn inside the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The grid's rows as the user sees them: the visible columns in their order, joined by "|".
QStringList Shown(QTableView *grid)
{
    QStringList rows;
    const QHeaderView *header = grid->horizontalHeader();
    for (int row = 0; row < grid->model()->rowCount(); ++row) {
        QStringList cells;
        for (int visual = 0; visual < header->count(); ++visual) {
            // logicalIndex maps an on-screen position to a model column, so a moved column is read
            // where the user sees it.
            const int section = header->logicalIndex(visual);
            if (!header->isSectionHidden(section))
                cells << GridCellText(grid, row, section);
        }
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// Gives the header titles in on-screen order and marks each hidden one with a leading "(". For
// example, "(상품코드" means the code column exists but is hidden.
QStringList Titles(QTableView *grid)
{
    QStringList titles;
    const QHeaderView *header = grid->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int section = header->logicalIndex(visual);
        titles << (header->isSectionHidden(section) ? QStringLiteral("(") : QString()) +
                      grid->model()->headerData(section, Qt::Horizontal).toString();
    }
    return titles;
}

// Queues act for the next event-loop turn. Call it before the call that runs a modal dialog, whose
// own exec loop is where the timer fires. With no modal widget active, shown becomes false and act
// is skipped. The timer is tied to context, so it is dropped if context dies first.
void WhenShown(QObject *context, const std::function<void(QDialog &)> &act, bool *shown = nullptr)
{
    // act and the shown pointer are captured by value, because the caller's reference to act is
    // gone by the time the timer fires.
    QTimer::singleShot(0, context, [act, shown] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (shown)
            *shown = dialog != nullptr;
        if (!dialog)
            return;
        act(*dialog);
        // Rejects only if act left the dialog open. An accept or Escape inside act has already
        // closed it, and exec then returns.
        if (dialog->isVisible())
            dialog->reject();
    });
}

// Picks the row holding the text in the pick dialog shown next.
void PickRow(QObject *context, const QString &text)
{
    // Called from inside another act, this queues a second watcher. The pick dialog it targets
    // opens only after the key that follows, so PickRow must come before that key.
    WhenShown(context, [text](QDialog &dialog) {
        auto *grid = dialog.findChild<QTableView *>(QStringLiteral("DataView"));
        QVERIFY(grid);
        const QAbstractItemModel *model = grid->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            for (int column = 0; column < model->columnCount(); ++column) {
                // Takes the first cell, row by row, whose display text equals text exactly, in any
                // column.
                if (model->index(row, column).data().toString() == text) {
                    grid->setCurrentIndex(model->index(row, column));
                    grid->setFocus();
                    // Return on the current cell is what chooses the row in the pick dialog.
                    QTest::keyClick(grid, Qt::Key_Return);
                    return;
                }
            }
        }
        QFAIL(qPrintable(QStringLiteral("no row %1").arg(text)));
    });
}

} // namespace

class TestPriceWindows : public QObject
{
    Q_OBJECT

private:
    // Owned here: created in initTestCase and deleted in cleanupTestCase.
    TTestCompany *m_company = nullptr;
    // Record ids returned by the Fixture calls and used to open windows for a record and to check
    // the chosen bounds.
    int m_customer = 0;
    int m_supplier = 0;
    int m_pen = 0;
    int m_bluePen = 0;
    int m_ruler = 0;

private slots:
    void initTestCase()
    {
        m_company = new TTestCompany;
        // These globals must be set before any window opens. Titles end in the legal name, and
        // amounts are shown with no fraction digits.
        CompanyLegalName = QStringLiteral("시험상사");
        AmountFraction = 0;
        AmountFPDigit = 0;
        SecureMode = 0;
        RegisterMastersOpeners();
        m_customer = Fixture::AddPartner(QStringLiteral("P01"), QStringLiteral("가나상사"));
        m_supplier =
            Fixture::AddPartner(QStringLiteral("P02"), QStringLiteral("다라물산"), QStringLiteral("매입처"));
        m_pen = Fixture::AddItem(QStringLiteral("B1"), QStringLiteral("볼펜"));
        // Same code and name as m_pen. Only the sub-item name set below tells the two apart, which
        // is what PickRow matches on.
        m_bluePen = Fixture::AddItem(QStringLiteral("B1"), QStringLiteral("볼펜"));
        m_ruler = Fixture::AddItem(QStringLiteral("A1"), QStringLiteral("자"));
        // With no fraction digits, a retail price of 1500.4 shows as "1,500" in the table.
        ExecQuery(QStringLiteral("update item set subitemname='청색', retailprice=1500.4 where pkid=%1")
                      .arg(m_bluePen));
        ExecQuery(QStringLiteral(
                      "update item set purchaseprice=700, wholesaleprice=900, retailprice=1200 where pkid=%1")
                      .arg(m_pen));
        // Seeds one sale to the customer (pen at 1000, ruler at 50) and one purchase from the
        // supplier (pen at 700). These lines give the partner and item lists their rows.
        int voucher = Fixture::AddVoucher(10, QStringLiteral("2024-03-02"), m_customer, Currency(1000));
        Fixture::AddLine(voucher, QStringLiteral("2024-03-02"), 1, m_pen, QStringLiteral("매출"),
                         QStringLiteral("최종단가"), Currency(1), Currency(1000));
        Fixture::AddLine(voucher, QStringLiteral("2024-03-02"), 2, m_ruler, QStringLiteral("매출"),
                         QStringLiteral("소매가"), Currency(1), Currency(50));
        voucher = Fixture::AddVoucher(20, QStringLiteral("2024-03-05"), m_supplier, Currency(700));
        Fixture::AddLine(voucher, QStringLiteral("2024-03-05"), 1, m_pen, QStringLiteral("매입"),
                         QStringLiteral("입고가"), Currency(1), Currency(700));
    }

    void cleanupTestCase() { delete m_company; }

    void cleanup()
    {
        // Runs after every test, so a test that opens windows or changes SecureMode leaves nothing
        // behind.
        CloseAll();
        SecureMode = 0;
        PermissionList.clear();
    }

    void thePriceTableListsEveryItem()
    {
        QVERIFY(OpenFunction(70101));
        const auto windows = OpenWindows<TfrmPriceTable>();
        QCOMPARE(windows.size(), 1);
        TfrmPriceTable *window = windows.first();
        QCOMPARE(window->windowTitle(), QStringLiteral("상품단가표 - 시험상사"));
        QCOMPARE(Titles(window->DataView),
                 (QStringList{"(상품코드", "품목명", "규격", "상세규격", "입고가", "도매가", "소매가"}));
        // The hidden code column is left out, so each row starts with the item name. It is
        // followed by sub spec, detail spec and the three prices.
        QCOMPARE(Shown(window->DataView),
                 (QStringList{"자|||0|0|0", "볼펜|||700|900|1,200", "볼펜|청색||0|0|1,500"}));
        QCOMPARE(window->lblItem->text(), QStringLiteral("(전체상품)"));
        QCOMPARE(window->HeaderLines(), QStringList{"검색상품: (전체상품)"});
        // Price columns stand at the right.
        QCOMPARE(Qt::Alignment(window->Data->headerData(4, Qt::Horizontal, Qt::TextAlignmentRole).toInt()) &
                     Qt::AlignHorizontal_Mask,
                 Qt::AlignRight);
        QVERIFY(window->MessagePanel->isHidden());
    }

    void theConditionDialogNarrowsThePriceTable()
    {
        QVERIFY(OpenFunction(70101));
        TfrmPriceTable *window = OpenWindows<TfrmPriceTable>().first();
        WhenShown(this, [this](QDialog &dialog) {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("상품단가표"));
            QCOMPARE(dialog.size(), QSize(284, 320));
            // F12 in the from edit picks; the pick fills the to bound as well.
            PickRow(this, QStringLiteral("청색"));
            auto *from = dialog.findChild<QLineEdit *>(QStringLiteral("eItemFrom"));
            QTest::keyClick(from, Qt::Key_F12);
            QCOMPARE(from->text(), QStringLiteral("볼펜, 청색, "));
            QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("eItemTo"))->text(),
                     QStringLiteral("볼펜, 청색, "));
            dialog.accept();
        });
        window->actChangeConditionExecute();
        QCOMPARE(Shown(window->DataView), QStringList{"볼펜|청색||0|0|1,500"});
        // The label joins the from and to bounds with the words for "from" and "to".
        QCOMPARE(window->lblItem->text(), QStringLiteral("볼펜, 청색,   부터  볼펜, 청색,   까지"));
        QCOMPARE(window->Conditions.ItemFrom.PKId, m_bluePen);

        // Editing the to bound by hand drops it; the from bound stays.
        WhenShown(this, [](QDialog &dialog) {
            auto *to = dialog.findChild<QLineEdit *>(QStringLiteral("eItemTo"));
            QCOMPARE(to->text(), QStringLiteral("볼펜, 청색, "));
            to->setFocus();
            // One Backspace changes the to text, and that alone clears its chosen id to 0, even
            // though text remains.
            QTest::keyClick(to, Qt::Key_Backspace);
            dialog.accept();
        });
        window->actChangeConditionExecute();
        QCOMPARE(window->Conditions.ItemTo.PKId, 0);
        QCOMPARE(window->Conditions.ItemFrom.PKId, m_bluePen);
        QCOMPARE(Shown(window->DataView), QStringList{"볼펜|청색||0|0|1,500"});

        // Cancel changes nothing.
        WhenShown(this, [](QDialog &dialog) {
            // The edit followed by Escape closes the dialog as a cancel, so the from id picked
            // earlier survives.
            QTest::keyClick(dialog.findChild<QLineEdit *>(QStringLiteral("eItemFrom")), Qt::Key_Backspace);
            QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        window->actChangeConditionExecute();
        QCOMPARE(window->Conditions.ItemFrom.PKId, m_bluePen);
    }

    void aPartnersListNeedsItsPartner()
    {
        QVERIFY(OpenFunction(70201));
        TfrmPriceListForBusiPart *window = OpenWindows<TfrmPriceListForBusiPart>().first();
        QCOMPARE(window->windowTitle(), QStringLiteral("업체별 상품단가표 - 시험상사"));
        // Without a partner the window shows the message panel over an empty grid, and a refresh
        // keeps it that way.
        QVERIFY(window->MessagePanel->isVisible());
        QCOMPARE(window->MessagePanel->text(), QStringLiteral("'검색조건입력'에서 업체를 선택하세요."));
        QCOMPARE(window->Data->rowCount(), 0);
        window->actRefreshExecute();
        QVERIFY(window->MessagePanel->isVisible());
        // The panel lies over the middle of the grid, 2 pixels narrower.
        const QRect grid = window->DataView->geometry();
        const QRect panel = window->MessagePanel->geometry();
        QCOMPARE(panel.width(), grid.width() - 2);
        QVERIFY(qAbs(panel.center().y() - grid.center().y()) <= 1);
        // An empty grid previews nothing.
        bool shown = true;
        WhenShown(
            this, [](QDialog &) {}, &shown);
        // No modal loop runs here, so the queued watcher has not fired yet when this returns.
        window->actPreviewExecute();
        QCoreApplication::processEvents(); // the watcher's turn, at the event loop's next
        QVERIFY(!shown);
    }

    void aPartnersListFromARecordId()
    {
        // Passing the partner id loads the list at once, so no message panel appears.
        QVERIFY(OpenFunctionForRecord(70201, m_customer));
        TfrmPriceListForBusiPart *window = OpenWindows<TfrmPriceListForBusiPart>().first();
        QVERIFY(window->MessagePanel->isHidden());
        QCOMPARE(Shown(window->DataView),
                 (QStringList{"자|||소매가|50|2024-03-02", "볼펜|||최종단가|1,000|2024-03-02"}));
        QCOMPARE(window->HeaderLines(), (QStringList{"검색업체: 가나상사", "검색상품: (전체상품)"}));
        QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("완료"));
        // It opens wide enough to show every column whole, the price and the date the last ones.
        const int date = window->DataView->horizontalHeader()->logicalIndex(window->Data->columnCount() - 1);
        QCOMPARE(window->Data->headerData(date, Qt::Horizontal).toString(), QStringLiteral("최종일자"));
        // The date column's right edge lies within the viewport, so nothing at the right is cut
        // off.
        QVERIFY(window->DataView->columnViewportPosition(date) + window->DataView->columnWidth(date) <=
                window->DataView->viewport()->width());
    }

    void anItemsListFromARecordId()
    {
        QVERIFY(OpenFunctionForRecord(70301, m_pen));
        TfrmPriceListForItem *window = OpenWindows<TfrmPriceListForItem>().first();
        QCOMPARE(window->windowTitle(), QStringLiteral("상품별업체단가표 - 시험상사"));
        QCOMPARE(Titles(window->DataView),
                 (QStringList{"(업체코드", "업체명", "단가종류", "단가", "최종일자"}));
        QCOMPARE(Shown(window->DataView),
                 (QStringList{"가나상사|최종단가|1,000|2024-03-02", "다라물산|입고가|700|2024-03-05"}));
        QCOMPARE(window->HeaderLines(), (QStringList{"검색업체: (전체업체)", "검색상품: 볼펜, "}));

        QVERIFY(OpenFunction(70301));
        // Opening 70301 again without a record adds a second window instead of reusing the first.
        QVERIFY(OpenWindows<TfrmPriceListForItem>().size() == 2);
    }

    void aColumnTitleSaysThereIsNoSorting()
    {
        TScriptedResponder responder;
        QVERIFY(OpenFunction(70101));
        TfrmPriceTable *window = OpenWindows<TfrmPriceTable>().first();
        const QStringList before = Shown(window->DataView);
        // Emitting the signal directly has the same effect as a header click, without a mouse
        // event.
        window->DataView->horizontalHeader()->sectionClicked(1);
        // Asked records each message the responder answered, and exactly one is expected: the
        // no-sorting notice.
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked.at(0).text,
                 QStringLiteral("이 보고서에서는 정렬기능을 사용할 수 없습니다."));
        QCOMPARE(responder.Asked.at(0).caption, QStringLiteral("상품단가표"));
        QCOMPARE(Shown(window->DataView), before);
    }

    void theGridIsExportedAsText()
    {
        TScriptedResponder responder;
        const QString file = QDir(m_company->Folder()).filePath(QStringLiteral("prices.txt"));
        // Queues the answer for the file prompt that the export raises: Ok with this path.
        responder.Queue(TDialogs::Ok, file);
        QVERIFY(OpenFunctionForRecord(70201, m_customer));
        TfrmPriceListForBusiPart *window = OpenWindows<TfrmPriceListForBusiPart>().first();
        window->txt1->trigger();
        QFile text(file);
        QVERIFY(text.open(QIODevice::ReadOnly));
        // Each field, the last one included, is followed by a tab, and each row ends in CRLF.
        // Amounts are plain, such as 1000 rather than the "1,000" shown in the grid.
        QCOMPARE(
            QString::fromUtf8(text.readAll()),
            QStringLiteral("자\t\t\t소매가\t50\t2024-03-02\t\r\n볼펜\t\t\t최종단가\t1000\t2024-03-02\t\r\n"));
    }

    void theLayoutIsKeptUnderThePrintTitle()
    {
        QVERIFY(OpenFunctionForRecord(70301, m_pen));
        TfrmPriceListForItem *window = OpenWindows<TfrmPriceListForItem>().first();
        // Widens column 1 to 150 and unhides column 0. Closing then stores the layout in the
        // custom ini under the window's print title.
        window->DataView->horizontalHeader()->resizeSection(1, 150);
        window->DataView->horizontalHeader()->setSectionHidden(0, false);
        window->close();
        {
            const TIniFile ini(CustomIniFile());
            // ItemN holds the field name of logical column N, and ItemNWidth and ItemNVisible hold
            // its saved size and visibility.
            QCOMPARE(ini.ReadString(QStringLiteral("상품별업체단가표"), QStringLiteral("Item1"), QString()),
                     QStringLiteral("ShortName"));
            QCOMPARE(ini.ReadInteger(QStringLiteral("상품별업체단가표"), QStringLiteral("Item1Width"), 0),
                     150);
            QVERIFY(ini.ReadBool(QStringLiteral("상품별업체단가표"), QStringLiteral("Item0Visible"), false));
        }
        QVERIFY(OpenFunction(70301));
        TfrmPriceListForItem *again = OpenWindows<TfrmPriceListForItem>().first();
        QCOMPARE(again->DataView->horizontalHeader()->sectionSize(1), 150);
        // No leading "(" means the saved visibility of column 0 was restored.
        QCOMPARE(Titles(again->DataView).first(), QStringLiteral("업체코드"));
    }

    void aRefusedRightOpensNothing()
    {
        TScriptedResponder responder;
        // SecureMode 1 with every code denied. OpenFunction still returns true but opens no
        // window, and shows one refusal message per code.
        SecureMode = 1;
        PermissionList = {QStringLiteral("ADMIN=N"), QStringLiteral("70101=N"), QStringLiteral("70201=N"),
                          QStringLiteral("70301=N")};
        for (const int code : {70101, 70201, 70301})
            QVERIFY(OpenFunction(code));
        QVERIFY(OpenWindows<TfrmPriceReport>().isEmpty());
        QCOMPARE(responder.Asked.size(), 3);
        // The third refusal names the code it refused, 70301.
        QCOMPARE(responder.Asked.at(2).text, QStringLiteral("해당 항목에 대한 권한이 없습니다. (70301)"));
    }
};

QB_TEST_MAIN(TestPriceWindows)
#include "tst_pricewindows.moc"
