/*
 * Tests the unit price adjustment dialog against a test company that init seeds with three
 * partners, two items and a last price of 1000 for each of the six pairs. The dialogs are modal,
 * so WhenShown queues a zero-delay timer that acts on whatever modal dialog the event loop is
 * running when it fires; it must be queued before the call that opens that dialog. PickRow builds
 * on WhenShown to choose a row in a pick dialog. TScriptedResponder records each message box and
 * answers from its queue, and Prices reads back the whole price table so each test can check which
 * rows changed.
 */
#include "Fixtures.h"
#include "TestSupport.h"
#include "data/Controllers.h"
#include "data/Dbacc.h"
#include "masters/services/MastersOpeners.h"
#include "masters/windows/PrcAdjust.h"
#include "masters/windows/UnitPricePicker.h"
#include "services/BLL.h"
#include "services/FunctionOpeners.h"
#include "services/Options.h"
#include "services/Permission.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

// The timer fires on the next event loop turn, which for a modal dialog falls inside its exec
// loop. The flag reports whether a modal QDialog was active at that moment. Nothing is done when
// none is, and a dialog the action leaves open is rejected so that the call that opened it can
// return.
void WhenShown(QObject *context, const std::function<void(QDialog &)> &act, bool *shown = nullptr)
{
    QTimer::singleShot(0, context, [act, shown] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (shown)
            *shown = dialog != nullptr;
        if (!dialog)
            return;
        act(*dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
}

// The rows of the pick dialog shown next (first column), then the row holding the text is picked.
void PickRow(QObject *context, const QString &text, QStringList *listed = nullptr)
{
    WhenShown(context, [text, listed](QDialog &dialog) {
        auto *grid = dialog.findChild<QTableView *>(QStringLiteral("DataView"));
        QVERIFY(grid);
        const QAbstractItemModel *model = grid->model();
        int found = -1;
        // Every row is listed, but only the first row holding the text in any of its columns is
        // picked.
        for (int row = 0; row < model->rowCount(); ++row) {
            if (listed)
                *listed << model->index(row, 0).data().toString();
            for (int column = 0; column < model->columnCount(); ++column) {
                if (found < 0 && model->index(row, column).data().toString() == text)
                    found = row;
            }
        }
        QVERIFY(found >= 0);
        grid->setCurrentIndex(model->index(found, 0));
        grid->setFocus();
        // Return on the grid, with the found row current, is what accepts the pick.
        QTest::keyClick(grid, Qt::Key_Return);
    });
}

int AddPrice(int partner, int item, Currency price)
{
    const QString date = QStringLiteral("2024-05-02");
    const int voucher = Fixture::AddVoucher(10, date, partner, price);
    Fixture::AddLine(voucher, date, 1, item, QStringLiteral("매출"), QStringLiteral("최종단가"), Currency(1),
                     price);
    TPrcTableController::Upsert(item, partner, QStringLiteral("최종단가"), price, voucher, 1,
                                Fixture::SKey(date, voucher, 1));
    return voucher;
}

QString Prices()
{
    QStringList prices;
    // Ordering by partner and then by item fixes where each pair's price sits in the string. The
    // tests read it as the customer's pen and ruler first, then the supplier's pair, then the
    // other partner's pair.
    const auto q = OpenDataSet(QStringLiteral("select price from prctable order by busipartid, itemid"));
    while (NextRow(*q))
        prices << Currency::fromVariant(q->value(0)).toString();
    return prices.join(QLatin1Char(' '));
}

} // namespace

class TestPrcAdjust : public QObject
{
    Q_OBJECT

private:
    TTestCompany *m_company = nullptr;
    int m_customer = 0;
    int m_supplier = 0;
    int m_other = 0;
    int m_pen = 0;
    int m_ruler = 0;

private slots:
    void initTestCase() { RegisterMastersOpeners(); }

    // Runs before each test, so every test starts from the same six prices of 1000. m_customer
    // gets the default partner kind, m_supplier is added as 매입처 and m_other as 고객.
    void init()
    {
        m_company = new TTestCompany;
        AmountFraction = 0;
        AmountFPDigit = 0;
        SecureMode = 0;
        m_customer = Fixture::AddPartner(QStringLiteral("P1"), QStringLiteral("가나상사"));
        m_supplier =
            Fixture::AddPartner(QStringLiteral("P2"), QStringLiteral("다라물산"), QStringLiteral("매입처"));
        m_other =
            Fixture::AddPartner(QStringLiteral("P3"), QStringLiteral("마바상회"), QStringLiteral("고객"));
        m_pen = Fixture::AddItem(QStringLiteral("B1"), QStringLiteral("볼펜"));
        m_ruler = Fixture::AddItem(QStringLiteral("C1"), QStringLiteral("자"));
        for (const int partner : {m_customer, m_supplier, m_other}) {
            AddPrice(partner, m_pen, Currency(1000));
            AddPrice(partner, m_ruler, Currency(1000));
        }
    }

    // Resets the security globals so that a test refusing rights does not leak into the next test.
    void cleanup()
    {
        delete m_company;
        m_company = nullptr;
        SecureMode = 0;
        PermissionList.clear();
    }

    void theMenuCommandRunsOneCustomerAndOneItem()
    {
        TScriptedResponder responder;
        responder.Queue(TDialogs::Yes);
        bool shown = false;
        // Queued before OpenFunction, because the dialog is modal and the action can only run
        // inside its event loop.
        WhenShown(
            this,
            [this](QDialog &dialog) {
                QCOMPARE(dialog.windowTitle(), QStringLiteral("단가조정"));
                auto &adjust = static_cast<TfrmPrcAdjust &>(dialog);
                QVERIFY(adjust.lblProgress->isHidden());
                QCOMPARE(adjust.eRate->text(), QStringLiteral("100"));
                // The partner pick offers customers only; a from pick sets the to bound too.
                QStringList listed;
                // Queued before F12 opens the partner picker inside this dialog's loop. P2 is the
                // supplier's code, so its absence shows that suppliers are filtered out.
                PickRow(this, QStringLiteral("가나상사"), &listed);
                QTest::keyClick(adjust.eBusiPartFrom, Qt::Key_F12);
                QVERIFY(!listed.isEmpty());
                QVERIFY(!listed.contains(QStringLiteral("P2")));
                QCOMPARE(adjust.eBusiPartTo->text(), QStringLiteral("가나상사"));
                PickRow(this, QStringLiteral("볼펜"));
                adjust.findChild<QToolButton *>(QStringLiteral("btnItemFrom"))->click();
                QCOMPARE(adjust.eItemTo->text(), QStringLiteral("볼펜, "));
                // Typing changes no bound.
                QTest::keyClicks(adjust.eItemTo, QStringLiteral("x"));
                QCOMPARE(adjust.Range.ItemTo.PKId, m_pen);
                adjust.eRate->clear();
                // Letters are dropped as they are typed, leaving 110.
                QTest::keyClicks(adjust.eRate, QStringLiteral("1a1b0"));
                QCOMPARE(adjust.eRate->text(), QStringLiteral("110"));
                // Enter in the rate runs the adjustment, and the dialog closes when it is done.
                QTest::keyClick(adjust.eRate, Qt::Key_Return);
                QVERIFY(!adjust.isVisible());
                QCOMPARE(adjust.result(), int(QDialog::Accepted));
            },
            &shown);
        QVERIFY(OpenFunction(980102));
        QVERIFY(shown);
        QCOMPARE(responder.Asked.size(), 2);
        QCOMPARE(responder.Asked.at(0).text,
                 QStringLiteral("선택한 업체에 대해 단가조정을 실행하시겠습니까?"));
        QCOMPARE(responder.Asked.at(1).text, QStringLiteral("작업을 완료하였습니다."));
        // Only the customer's pen moved: 1000 at 110% gives 1100, and the other five prices stay
        // at 1000.
        QCOMPARE(Prices(), QStringLiteral("1100 1000 1000 1000 1000 1000"));

        // The picker now offers the new price.
        WhenShown(this, [](QDialog &dialog) {
            auto *grid = dialog.findChild<QTableWidget *>(QStringLiteral("DataView"));
            // The adjusted price carries the current date in its label, so exactly one entry
            // matches today.
            QVERIFY(grid->findItems(
                            QStringLiteral("최종단가(%1)").arg(QDate::currentDate().toString(Qt::ISODate)),
                            Qt::MatchExactly)
                        .size() == 1);
            // Row 3 is taken; the comparisons below show that it yields the adjusted last price.
            grid->setCurrentCell(3, 0);
            QTest::keyClick(grid, Qt::Key_Return);
        });
        QString priceType;
        Currency price;
        QVERIFY(SelectUnitPrice(m_customer, m_pen, priceType, price));
        QCOMPARE(priceType, QStringLiteral("최종단가"));
        QCOMPARE(price, Currency(1100));
    }

    void refusedRates_data()
    {
        QTest::addColumn<QString>("rate");
        QTest::newRow("zero") << "0";
        QTest::newRow("negative") << "-10";
        QTest::newRow("empty") << "";
        QTest::newRow("two points") << "1.1.0";
        QTest::newRow("exponent") << "1e2";
    }

    // Each refused rate produces a single message and no confirmation. The field resets to 100,
    // the dialog stays open and no price changes.
    void refusedRates()
    {
        QFETCH(QString, rate);
        TScriptedResponder responder;
        TfrmPrcAdjust dialog;
        dialog.show();
        dialog.eRate->setText(rate);
        dialog.btnOkClick();
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked.at(0).text, QStringLiteral("조정율이 올바르지 않습니다. 다시 입력하세요."));
        QCOMPARE(responder.Asked.at(0).caption, QStringLiteral("단가조정"));
        QCOMPARE(dialog.eRate->text(), QStringLiteral("100"));
        QVERIFY(dialog.isVisible());
        QCOMPARE(Prices(), QStringLiteral("1000 1000 1000 1000 1000 1000"));
    }

    void noChangesNothing()
    {
        TScriptedResponder responder;
        // Answering No at the confirmation leaves the dialog open and the prices as they were.
        responder.Queue(TDialogs::No);
        TfrmPrcAdjust dialog;
        dialog.show();
        dialog.eRate->setText(QStringLiteral("105.5"));
        dialog.btnOkClick();
        QVERIFY(dialog.isVisible());
        QCOMPARE(Prices(), QStringLiteral("1000 1000 1000 1000 1000 1000"));

        // Without bounds every customer's prices change, at the full rate; suppliers keep theirs.
        responder.Queue(TDialogs::Yes);
        dialog.btnOkClick();
        QVERIFY(!dialog.isVisible());
        // At 105.5%, 1000 becomes 1055 for the first and last pairs, while the middle pair stays
        // at 1000.
        QCOMPARE(Prices(), QStringLiteral("1055 1055 1000 1000 1055 1055"));
    }

    void aFailureKeepsTheDialogAndChangesNothing()
    {
        // The SQLite trigger aborts any update to m_other's prices. With no bounds set, the run
        // reaches m_other and fails with the trigger's message.
        ExecQuery(QStringLiteral("create trigger refuse before update on prctable when old.busipartid=%1 "
                                 "begin select raise(abort, 'refused'); end")
                      .arg(m_other));
        TScriptedResponder responder;
        responder.Queue(TDialogs::Yes);
        TfrmPrcAdjust dialog;
        dialog.show();
        dialog.btnOk->click();
        QCOMPARE(responder.Asked.size(), 2);
        QVERIFY(responder.Asked.at(1).text.contains(QStringLiteral("refused")));
        QCOMPARE(responder.Asked.at(1).icon, TDialogs::Critical);
        // After the failure the dialog stays open with its buttons back and the progress bar
        // hidden.
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.btnOk->isVisible());
        QVERIFY(dialog.btnCancel->isVisible());
        QVERIFY(dialog.ProgressBar->isHidden());
        QCOMPARE(Prices(), QStringLiteral("1000 1000 1000 1000 1000 1000"));
    }

    void aRefusedRightOpensNothing()
    {
        TScriptedResponder responder;
        // With SecureMode on, both the admin right and function 980102 are refused.
        SecureMode = 1;
        PermissionList = {QStringLiteral("ADMIN=N"), QStringLiteral("980102=N")};
        // Starts as true so that only the watcher, on finding no modal dialog, can clear it.
        bool shown = true;
        WhenShown(
            this, [](QDialog &) {}, &shown);
        // OpenFunction still returns true here, but only the permission message is shown.
        QVERIFY(OpenFunction(980102));
        // No modal loop runs when the right is refused, so the queued watcher only fires once
        // events are processed here.
        QCoreApplication::processEvents(); // the watcher's turn, at the event loop's next
        QVERIFY(!shown);
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked.at(0).text, QStringLiteral("해당 항목에 대한 권한이 없습니다. (980102)"));
    }
};

QB_TEST_MAIN(TestPrcAdjust)
#include "tst_prcadjust.moc"
