/*
 * Tests SelectUnitPrice, a modal list of unit prices for one customer and one item, and two
 * further pieces: ShowLastSaleOfItems, which opens a non-modal window of a customer's last sales,
 * and TfrmNewPriceType, the name dialog. The data is seeded once: one customer, one item with
 * purchase, wholesale and retail prices, and one sale at a special price. Picker tests queue an
 * act with WhenShown and then call SelectUnitPrice. On a pick it returns true and writes the price
 * type and amount. On cancel it leaves both as they were. Picking the last row asks for a new type
 * name through the responder.
 */
#include "Fixtures.h"
#include "TestSupport.h"
#include "base/IniFile.h"
#include "data/Controllers.h"
#include "data/Dbacc.h"
#include "masters/windows/PriceGridModel.h"
#include "masters/windows/UnitPricePicker.h"
#include "print/GridColumns.h"
#include "services/Options.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>

#include <functional>

namespace {

// Runs the act on the modal dialog once it is shown; a dialog the act left open is cancelled.
void WhenShown(QObject *context, const std::function<void(QDialog &)> &act)
{
    // Unlike a watcher that tolerates no dialog, this one fails the test when no modal dialog is
    // active when the timer fires.
    QTimer::singleShot(0, context, [act] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        act(*dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
}

// Moves to the row and presses the key in the list.
std::function<void(QDialog &)> PressOnRow(int row, Qt::Key key, QStringList *shown = nullptr)
{
    // Returns an act that optionally records each row as "type|amount", then moves to the row and
    // presses the key. A row of -1 means the last row.
    return [row, key, shown](QDialog &dialog) {
        auto *grid = dialog.findChild<QTableWidget *>(QStringLiteral("DataView"));
        QVERIFY(grid);
        if (shown) {
            for (int r = 0; r < grid->rowCount(); ++r)
                *shown << grid->item(r, 0)->text() + QLatin1Char('|') + grid->item(r, 1)->text();
        }
        // The current cell is always in column 0. Recording happens before the move, so shown
        // reflects the list as it opened.
        grid->setCurrentCell(row < 0 ? grid->rowCount() - 1 : row, 0);
        QTest::keyClick(grid, key);
    };
}

} // namespace

class TestUnitPricePicker : public QObject
{
    Q_OBJECT

private:
    TTestCompany *m_company = nullptr;
    int m_customer = 0;
    int m_item = 0;

private slots:
    void initTestCase()
    {
        m_company = new TTestCompany;
        AmountFraction = 0;
        AmountFPDigit = 0;
        m_customer = Fixture::AddPartner(QStringLiteral("P01"), QStringLiteral("가나상사"));
        m_item = Fixture::AddItem(QStringLiteral("I01"), QStringLiteral("볼펜"));
        ExecQuery(QStringLiteral("update item set purchaseprice=800, wholesaleprice=1000, retailprice=12000 "
                                 "where pkid=%1")
                      .arg(m_item));
        const int voucher = Fixture::AddVoucher(10, QStringLiteral("2024-02-01"), m_customer, Currency(950));
        Fixture::AddLine(voucher, QStringLiteral("2024-02-01"), 1, m_item, QStringLiteral("매출"),
                         QStringLiteral("도매특가"), Currency(1), Currency(950));
    }

    void cleanupTestCase() { delete m_company; }

    void theDialogOffersTheListAndEnterPicks()
    {
        TScriptedResponder responder;
        QStringList shown;
        WhenShown(this, [&shown](QDialog &dialog) {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("단가선택"));
            QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("lblPrompt"))->text(),
                     QStringLiteral("적용할 단가를 선택하세요."));
            auto *grid = dialog.findChild<QTableWidget *>(QStringLiteral("DataView"));
            QCOMPARE(grid->horizontalHeaderItem(0)->text(), QStringLiteral("단가종류"));
            QCOMPARE(grid->horizontalHeaderItem(1)->text(), QStringLiteral("금액"));
            // The type column opens 183 pixels wide, and the first row starts current.
            QCOMPARE(grid->columnWidth(0), 183);
            QCOMPARE(grid->currentRow(), 0);
            // Row 3 is the customer's special-price sale. Its type carries the date, but the
            // picked type is just "도매특가", with amount 950.
            PressOnRow(3, Qt::Key_Return, &shown)(dialog);
        });
        QString priceType = QStringLiteral("before");
        Currency price(1);
        QVERIFY(SelectUnitPrice(m_customer, m_item, priceType, price));
        // Order as listed: the item's three prices, the customer's special sale with its date,
        // then the last-price row and the user-defined row, both at 0.
        QCOMPARE(shown, (QStringList{"입고가|800", "도매가|1,000", "소매가|12,000",
                                     "도매특가(2024-02-01)|950", "최종단가|0", "(사용자정의)|0"}));
        QCOMPARE(priceType, QStringLiteral("도매특가"));
        QCOMPARE(price, Currency(950));
    }

    void aDoubleClickPicks()
    {
        WhenShown(this, [](QDialog &dialog) {
            auto *grid = dialog.findChild<QTableWidget *>(QStringLiteral("DataView"));
            const QRect cell = grid->visualItemRect(grid->item(1, 0));
            // A double click is a click followed by the double click.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        });
        QString priceType;
        Currency price;
        QVERIFY(SelectUnitPrice(m_customer, m_item, priceType, price));
        QCOMPARE(priceType, QStringLiteral("도매가"));
        QCOMPARE(price, Currency(1000));
    }

    void cancelLeavesTheOutputs()
    {
        // Escape leaves both outputs at their old values, "before" and 7, and the call returns
        // false.
        WhenShown(this, PressOnRow(1, Qt::Key_Escape));
        QString priceType = QStringLiteral("before");
        Currency price(7);
        QVERIFY(!SelectUnitPrice(m_customer, m_item, priceType, price));
        QCOMPARE(priceType, QStringLiteral("before"));
        QCOMPARE(price, Currency(7));
    }

    void aNewPriceType_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("picked");
        QTest::addColumn<QString>("priceType");
        // Blanks typed around a name are kept. A 12-character name is cut to its first 10
        // characters. An empty name and Cancel both return false with the type left at "before".
        QTest::newRow("typed with blanks") << int(TDialogs::Ok) << " 특가 " << true << " 특가 ";
        QTest::newRow("longer than a price type")
            << int(TDialogs::Ok) << "열한글자의단가이름입니다" << true << "열한글자의단가이름입";
        QTest::newRow("empty") << int(TDialogs::Ok) << "" << false << "before";
        QTest::newRow("cancelled") << int(TDialogs::Cancel) << "특가" << false << "before";
    }

    void aNewPriceType()
    {
        QFETCH(int, button);
        QFETCH(QString, typed);
        QFETCH(bool, picked);
        QFETCH(QString, priceType);
        TScriptedResponder responder;
        responder.Queue(TDialogs::Button(button), typed);
        // Row -1 is the user-defined row. The keypad Enter picks as Return does and opens the name
        // prompt.
        WhenShown(this, PressOnRow(-1, Qt::Key_Enter));
        QString type = QStringLiteral("before");
        Currency price(5);
        QCOMPARE(SelectUnitPrice(m_customer, m_item, type, price), picked);
        QCOMPARE(type, priceType);
        // A picked user-defined type sets the price to a default Currency. Otherwise the 5 passed
        // in stays.
        QCOMPARE(price, picked ? Currency() : Currency(5));
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked.at(0).caption, QStringLiteral("사용자정의 단가"));
        QCOMPARE(responder.Asked.at(0).text, QStringLiteral("새로운 단가 이름을 입력하세요."));
    }

    void theLastSalesOfACustomer()
    {
        // The window is not modal, so this returns at once and the test finds the window among the
        // top-level widgets.
        ShowLastSaleOfItems(m_customer);
        TfrmLastSaleOfItems *window = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *f = qobject_cast<TfrmLastSaleOfItems *>(w); f && f->isVisible())
                window = f;
        }
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("상품별 최종매출 내역"));
        QCOMPARE(window->lblCustomer->text(), QStringLiteral("가나상사"));
        QCOMPARE(window->size(), QSize(480, 350));
        QStringList shown;
        const QHeaderView *header = window->DataView->horizontalHeader();
        for (int visual = 0; visual < header->count(); ++visual) {
            const int section = header->logicalIndex(visual);
            // Each header is paired with row 0's cell, in on-screen order.
            shown << window->Data->headerData(section, Qt::Horizontal).toString() + QLatin1Char('=') +
                         GridCellText(window->DataView, 0, section);
        }
        QCOMPARE(shown,
                 (QStringList{"품목명=볼펜", "규격=", "최종일자=2024-02-01", "최종단가=950", "최종수량=1"}));
        // Closing after the resize saves the width of 500 and the column captions in the ini
        // section named for the window.
        window->resize(500, 300);
        window->close();
        const TIniFile ini(CustomIniFile());
        QCOMPARE(ini.ReadInteger(QStringLiteral("상품별최종매출내역"), QStringLiteral("Width"), 0), 500);
        QCOMPARE(
            ini.ReadString(QStringLiteral("상품별최종매출내역"), QStringLiteral("Item3Caption"), QString()),
            QStringLiteral("최종단가"));

        // An id that names no partner: no name, and only the sales stored under that id.
        ShowLastSaleOfItems(9999);
        // window is set to whichever visible last-sales window is found, and it is expected to
        // come back at the saved size of 500 by 300.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *f = qobject_cast<TfrmLastSaleOfItems *>(w); f && f->isVisible())
                window = f;
        }
        QCOMPARE(window->lblCustomer->text(), QString());
        QCOMPARE(window->Data->rowCount(), 0);
        QCOMPARE(window->size(), QSize(500, 300));
        window->close();
    }

    void theNameDialogTakesNoMoreThanAPriceType()
    {
        // Shown without exec, so key clicks reach the edit without blocking the test.
        TfrmNewPriceType dialog;
        dialog.show();
        auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("eName"));
        QTest::keyClicks(edit, QStringLiteral("abcdefghijkl"));
        // Twelve letters are typed and ten are kept, the same limit the new-type prompt applies.
        QCOMPARE(dialog.Name(), QStringLiteral("abcdefghij"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("사용자정의 단가"));
    }
};

QB_TEST_MAIN(TestUnitPricePicker)
#include "tst_unitpricepicker.moc"
