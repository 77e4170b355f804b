/*
 * Drives the line dialog of both voucher kinds through one fixture, so every test runs once for a
 * sales and once for a purchase voucher. MakeLineDialog builds a TLineDialog holding the line
 * sets, the editor built on them, and the object names and messages that differ between the two
 * editors. It then shows and activates the dialog with either a loaded or a fresh line. Each test
 * keeps a TScriptedResponder alive while it runs; the responder records every question in Asked
 * and answers with what was queued. The tests cover key navigation, refused saves, refused
 * figures, the questions on closing, and the navigation links.
 */
#include "DialogDriver.h"
#include "Fixtures.h"
#include "KeyEntry.h"
#include "TestSupport.h"
#include "vouchers/windows/PurchaseItemEditor.h"
#include "vouchers/windows/SaleItemEditor.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <memory>

namespace {

// The line dialog of a sales or purchase voucher on lines of its own, with what differs between the two.
struct TLineDialog
{
    // The sale editor is built on Sales and SaleInfo, the purchase editor on Purchases and
    // PurchaseInfo; the other pair is left as it is.
    TSaleLineSet Sales;
    std::vector<TItemInfo> SaleInfo;
    TPurchaseLineSet Purchases;
    std::vector<TPurchaseItemInfo> PurchaseInfo;
    // Both counters are handed to either editor, but in a different argument order for each.
    int NextSeqNo = 1;
    int NextItemNo = 1;
    // Declared after the sets and counters it is built on, so it is destroyed before them.
    std::unique_ptr<TfrmVoucherLineEditor> Dialog;
    // Both the caption expected on every question and the switch that LineQuantity and Current use
    // to pick the set.
    QString Caption;
    // The object names of the item, sub-item and kind boxes and of the kind list, as findChild and
    // FocusName see them.
    QString ItemBox;
    QString SubItemBox;
    QString KindBox;
    QString KindList;
    // The kind texts of this voucher; the key walk expects entry 1 in the kind box after picking
    // from the list.
    QStringList Kinds;
    // The refusal expected whenever a line without an item is saved.
    QString MissingItem;

    // Three lines without an item (quantities 1, 2, 3), the middle one current.
    void AddLines()
    {
        // Both sets get the same three lines, so either editor sees the same data whichever
        // voucher is built.
        for (int quantity = 1; quantity <= 3; ++quantity) {
            TSaleLine sale;
            sale.ItemName = QStringLiteral("볼펜");
            sale.Quantity = Currency(quantity);
            Sales.Append(sale);
            TPurchaseLine purchase;
            purchase.ItemName = QStringLiteral("볼펜");
            purchase.Quantity = Currency(quantity);
            Purchases.Append(purchase);
        }
        // Index 1 is the line with quantity 2, which is what LoadCurrentLine is expected to put in
        // eQuantity.
        Sales.Current = 1;
        Purchases.Current = 1;
    }

    // Quantity stored at a position in this voucher's set; at() throws std::out_of_range for a
    // position past the end.
    Currency LineQuantity(int position)
    {
        return Caption == QStringLiteral("매출전표") ? Sales.Lines.at(size_t(position)).Quantity
                                                     : Purchases.Lines.at(size_t(position)).Quantity;
    }

    int Current() const { return Caption == QStringLiteral("매출전표") ? Sales.Current : Purchases.Current; }

    // The lines on the voucher: item and quantity of each.
    QStringList LinesShown() const
    {
        QStringList shown;
        // Generic so that one body serves both line types; deleted lines are skipped, so a line
        // dropped by the dialog is not listed, and a kept line appears as for example "1|3".
        const auto add = [&shown](const auto &line) {
            if (line.State != lsDeleted)
                shown << QStringLiteral("%1|%2").arg(line.ItemId).arg(line.Quantity.toString());
        };
        // Both sets are read; the tests that use this build without lines, so the set not given to
        // the dialog stays empty and only the dialog's lines are listed.
        for (const TSaleLine &line : Sales.Lines)
            add(line);
        for (const TPurchaseLine &line : Purchases.Lines)
            add(line);
        return shown;
    }
};

// Any voucher text other than "sale" builds the purchase editor; withLines chooses between three
// stored lines with the middle one loaded and an empty set with a new line started.
std::unique_ptr<TLineDialog> MakeLineDialog(const QString &voucher, bool withLines)
{
    auto made = std::make_unique<TLineDialog>();
    if (withLines)
        made->AddLines();
    if (voucher == QStringLiteral("sale")) {
        made->Dialog = std::make_unique<TfrmSaleItemEditor>(made->Sales, made->SaleInfo, 0, 1, Currency(10),
                                                            made->NextSeqNo, made->NextItemNo, nullptr);
        made->Caption = QStringLiteral("매출전표");
        made->ItemBox = QStringLiteral("eItemName");
        made->SubItemBox = QStringLiteral("eSubItemName");
        made->KindBox = QStringLiteral("eSaleType");
        made->KindList = QStringLiteral("lstSaleType");
        made->Kinds = SaleKinds();
        made->MissingItem = QStringLiteral("매출할 상품이 입력되지 않았습니다.");
    } else {
        // Item counter before sequence counter here, the reverse of the sale constructor above.
        made->Dialog = std::make_unique<TfrmPurchaseItemEditor>(made->Purchases, made->PurchaseInfo, 0,
                                                                Currency(10), 1, TPurchaseTypeFactors(),
                                                                made->NextItemNo, made->NextSeqNo, nullptr);
        made->Caption = QStringLiteral("매입전표");
        made->ItemBox = QStringLiteral("eItem");
        made->SubItemBox = QStringLiteral("eSubItem");
        made->KindBox = QStringLiteral("ePurchaseType");
        made->KindList = QStringLiteral("ListBox1");
        made->Kinds = PurchaseTypes();
        made->MissingItem = QStringLiteral("매입할 상품이 입력되지 않았습니다.");
    }
    // Runs only after the names are set and before the dialog is shown, so the first paint already
    // has the line.
    if (withLines)
        made->Dialog->LoadCurrentLine();
    else
        made->Dialog->StartNewLine();
    made->Dialog->show();
    // Making the dialog the active window and flushing events lets it take focus, which the key
    // tests need because they send keys to QApplication::focusWidget.
    QApplication::setActiveWindow(made->Dialog.get());
    made->Dialog->activateWindow();
    QApplication::processEvents();
    return made;
}

QString FocusName()
{
    // An empty name when nothing has focus, so a focus check fails instead of dereferencing null.
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

} // namespace

// m_company lives for the whole run; m_item is the id of the fixture item, which a picked line is
// expected to carry.
class TestVoucherLineEditor : public QObject
{
    Q_OBJECT

    TTestCompany *m_company = nullptr;
    int m_item = 0;

    // Shared _data body: one row per voucher kind, read by QFETCH as "voucher".
    void VoucherRows()
    {
        QTest::addColumn<QString>("voucher");
        QTest::newRow("sale") << QStringLiteral("sale");
        QTest::newRow("purchase") << QStringLiteral("purchase");
    }

private slots:
    void initTestCase()
    {
        // The company is made before the item is added to it.
        m_company = new TTestCompany;
        m_item = Fixture::AddItem(QStringLiteral("I001"), QStringLiteral("볼펜"));
    }
    void cleanupTestCase() { delete m_company; }

    void keysWalkTheBoxesAndTheKindList_data() { VoucherRows(); }
    // Up and Down, and Return or Enter, walk the boxes in order; Return in the unit price moves to
    // the kind box. F12 shows the kind list while focus stays in the box. The next Down enters the
    // list, Down moves in it, Return writes the kind and returns to the box, and the last Return
    // goes to btnSaveAndNew.
    void keysWalkTheBoxesAndTheKindList()
    {
        QFETCH(QString, voucher);
        TScriptedResponder responder;
        const auto made = MakeLineDialog(voucher, false);
        QCOMPARE(FocusName(), made->ItemBox);
        const QString kind = made->KindBox;
        const struct
        {
            Qt::Key key;
            QString focus;
        } steps[] = {{Qt::Key_Down, made->SubItemBox},
                     {Qt::Key_Down, QStringLiteral("eShortName")},
                     {Qt::Key_Up, made->SubItemBox},
                     {Qt::Key_Return, QStringLiteral("eShortName")},
                     {Qt::Key_Return, QStringLiteral("eQuantity")},
                     {Qt::Key_Up, QStringLiteral("eShortName")},
                     {Qt::Key_Down, QStringLiteral("eQuantity")},
                     {Qt::Key_Enter, QStringLiteral("eUnitPrice")},
                     {Qt::Key_Up, QStringLiteral("eQuantity")},
                     {Qt::Key_Down, QStringLiteral("eUnitPrice")},
                     {Qt::Key_Return, kind},
                     {Qt::Key_Up, QStringLiteral("eUnitPrice")},
                     {Qt::Key_Down, kind},
                     {Qt::Key_F12, kind},
                     {Qt::Key_Down, made->KindList},
                     {Qt::Key_Down, made->KindList},
                     {Qt::Key_Return, kind},
                     {Qt::Key_Return, QStringLiteral("btnSaveAndNew")}};
        auto *list = made->Dialog->findChild<QListWidget *>(made->KindList);
        QVERIFY(list);
        int step = 0;
        // step is kept by hand so a failure message names the step and the focus actually found.
        for (const auto &[key, focus] : steps) {
            QTest::keyClick(QApplication::focusWidget(), key);
            QVERIFY2(FocusName() == focus,
                     qPrintable(QStringLiteral("step %1: %2").arg(step).arg(FocusName())));
            // Step 13 is the F12 press: the list must be shown while focus is still in the kind
            // box.
            if (step == 13)
                QVERIFY(list->isVisible());
            ++step;
        }
        QVERIFY(!list->isVisible());
        QCOMPARE(made->Dialog->findChild<QLineEdit *>(kind)->text(), made->Kinds.at(1));
        QVERIFY(made->Dialog->Modified());
        // Picking a kind marks the dialog modified but asks nothing.
        QCOMPARE(responder.Asked.size(), 0);
    }

    void saveWithoutItemKeepsTheDialog_data() { VoucherRows(); }
    // Ctrl+S and F11 both try to save; with no item each brings one refusal, keeps the dialog open
    // and puts focus back in the item box, and the typed quantity survives both.
    void saveWithoutItemKeepsTheDialog()
    {
        QFETCH(QString, voucher);
        TScriptedResponder responder;
        const auto made = MakeLineDialog(voucher, false);
        made->Dialog->eQuantity->setFocus();
        made->Dialog->eQuantity->setText(QStringLiteral("12"));
        qsizetype asked = 0;
        for (const QKeySequence &keys : {QKeySequence(Qt::CTRL | Qt::Key_S), QKeySequence(Qt::Key_F11)}) {
            QTest::keySequence(made->Dialog.get(), keys);
            QCOMPARE(responder.Asked.size(), ++asked);
            QCOMPARE(responder.Asked.last().text, made->MissingItem);
            QCOMPARE(responder.Asked.last().caption, made->Caption);
            QVERIFY(made->Dialog->isVisible());
            QCOMPARE(FocusName(), made->ItemBox);
        }
        QCOMPARE(made->Dialog->eQuantity->text(), QStringLiteral("12"));
        QCOMPARE(made->Dialog->Quantity(), Currency(12));
        // Queued before Esc so the save question it raises gets No, which closes the dialog
        // without saving.
        responder.Queue(TDialogs::No);
        QTest::keyClick(made->Dialog->eQuantity, Qt::Key_Escape);
        QCOMPARE(responder.Asked.last().text, QStringLiteral("변경된 내용을 저장하시겠습니까?"));
        QVERIFY(!made->Dialog->isVisible());
        QCOMPARE(made->Dialog->result(), int(QDialog::Rejected));
        // The sum of both sets, since only the dialog's own set can grow and the other one is
        // empty.
        QCOMPARE(made->Sales.VisibleCount() + made->Purchases.VisibleCount(), 0);
        QVERIFY(!made->Dialog->AnythingSaved());
    }

    // What is no figure, or one too large, is refused when the box is left: message, focus and text kept.
    void figureBoxesRefuseBadTexts_data() { VoucherRows(); }
    // The messages are matched by a fragment: the one with 숫자를 정확하게 for "1e15" and "nan", the one
    // with 한도 for the two over-long figures. Texts with separators such as "1,000" are taken.
    void figureBoxesRefuseBadTexts()
    {
        QFETCH(QString, voucher);
        TScriptedResponder responder;
        const auto made = MakeLineDialog(voucher, false);
        made->Dialog->eQuantity->setFocus();
        const struct
        {
            Qt::Key key;
            QString typed;
            QString message; // empty: the box is left
            QString focus;
        } steps[] = {{Qt::Key_Tab, QStringLiteral("1e15"), QStringLiteral("숫자를 정확하게"),
                      QStringLiteral("eQuantity")},
                     {Qt::Key_Return, QStringLiteral("8801234567890"), QStringLiteral("한도"),
                      QStringLiteral("eQuantity")},
                     {Qt::Key_Return, QStringLiteral("1,000"), QString(), QStringLiteral("eUnitPrice")},
                     {Qt::Key_Tab, QStringLiteral("1234567812345678"), QStringLiteral("한도"),
                      QStringLiteral("eUnitPrice")},
                     {Qt::Key_Down, QStringLiteral("nan"), QStringLiteral("숫자를 정확하게"),
                      QStringLiteral("eUnitPrice")},
                     {Qt::Key_Return, QStringLiteral("2,500"), QString(), made->KindBox}};
        qsizetype asked = 0;
        for (const auto &[key, typed, message, focus] : steps) {
            // Ctrl+A first so the typed text replaces whatever the box held.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(QApplication::focusWidget(), typed);
            // Taken before the leaving key, because after an accepted text focus is in another
            // box.
            QLineEdit *box = qobject_cast<QLineEdit *>(QApplication::focusWidget());
            QTest::keyClick(QApplication::focusWidget(), key);
            QCOMPARE(FocusName(), focus);
            if (message.isEmpty()) {
                QCOMPARE(responder.Asked.size(), asked);
                continue;
            }
            QCOMPARE(responder.Asked.size(), ++asked);
            QVERIFY2(responder.Asked.last().text.contains(message), qPrintable(responder.Asked.last().text));
            QCOMPARE(responder.Asked.last().caption, made->Caption);
            // A refused text is kept and fully selected, so typing again replaces it.
            QCOMPARE(box->text(), typed);
            QCOMPARE(box->selectedText(), typed);
        }
        // The accepted "1,000" and "2,500" are read back as 1000 and 2500.
        QCOMPARE(made->Dialog->Quantity(), Currency(1000));
        QCOMPARE(made->Dialog->UnitPrice(), Currency(2500));
    }

    // Esc leaves an untouched line at once; after typing it asks first, as the voucher windows ask on
    // closing: Cancel keeps what was typed, No drops it, Yes saves it (here refused: no item).
    void escAsksBeforeDroppingATypedLine_data() { VoucherRows(); }
    void escAsksBeforeDroppingATypedLine()
    {
        QFETCH(QString, voucher);
        TScriptedResponder responder;
        {
            // Scoped so this dialog is destroyed before the second one is made.
            const auto untouched = MakeLineDialog(voucher, false);
            PressKeys({QStringLiteral("{Esc}")});
            QVERIFY(!untouched->Dialog->isVisible());
            QCOMPARE(responder.Asked.size(), 0);
        }
        const auto made = MakeLineDialog(voucher, false);
        responder.Queue(TDialogs::Cancel);
        PressKeys({QStringLiteral("볼펜"), QStringLiteral("{Esc}")});
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked.last().text, QStringLiteral("변경된 내용을 저장하시겠습니까?"));
        QCOMPARE(responder.Asked.last().caption, made->Caption);
        QVERIFY(made->Dialog->isVisible());
        QCOMPARE(made->Dialog->findChild<QLineEdit *>(made->ItemBox)->text(), QStringLiteral("볼펜"));

        responder.Queue(TDialogs::Yes);
        PressKeys({QStringLiteral("{Esc}")});
        // Three in all: the Cancel round's question, then the question and the refusal of this Yes
        // round.
        QCOMPARE(responder.Asked.size(), 3);
        QCOMPARE(responder.Asked.last().text, made->MissingItem);
        QVERIFY(made->Dialog->isVisible());

        responder.Queue(TDialogs::No);
        PressKeys({QStringLiteral("{Esc}")});
        QCOMPARE(responder.Asked.size(), 4);
        QVERIFY(!made->Dialog->isVisible());
        QVERIFY(!made->Dialog->AnythingSaved());
        QCOMPARE(made->Sales.VisibleCount() + made->Purchases.VisibleCount(), 0);
    }

    // The close box, Alt+F4 and a close by the program leave the dialog as its Esc does: an untouched
    // line at once; a line typed by keys after the question, where 예 keeps the line as "저장후 닫기" does,
    // 아니오 drops it and 취소 stays with what was typed. A line without an item is never kept: 예 brings
    // the refusal and the dialog stays, whichever way it was closed.
    void everyWayOfClosingAsks_data()
    {
        // One row per voucher and close way for each case: nothing typed, an item picked answered
        // with each of the three buttons, and a typed line without an item answered 예.
        QTest::addColumn<QString>("voucher");
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("picked");
        QTest::addColumn<QString>("answer"); // empty: nothing typed
        for (const char *voucher : {"sale", "purchase"}) {
            for (const QString &way : CloseWays()) {
                const QByteArray by = way.toUtf8();
                QTest::addRow("%s, %s, nothing typed", voucher, by.data()) << voucher << way << false << "";
                for (const QString answer : {"예", "아니오", "취소"}) {
                    QTest::addRow("%s, %s, item picked, %s", voucher, by.data(), qPrintable(answer))
                        << voucher << way << true << answer;
                }
                QTest::addRow("%s, %s, no item, 예", voucher, by.data()) << voucher << way << false << "예";
            }
        }
    }

    void everyWayOfClosingAsks()
    {
        QFETCH(QString, voucher);
        QFETCH(QString, way);
        QFETCH(bool, picked);
        QFETCH(QString, answer);
        TScriptedResponder responder;
        const auto made = MakeLineDialog(voucher, false);
        // The keys are sent while the dialogs they open are answered by the scripted Enter
        // presses, so the item is picked and 3 typed in eQuantity.
        if (picked) {
            PressKeysThroughDialogs(this, {"볼펜", "!{F12}", "{CtrlA}", "3"},
                                    DialogScripts({{QStringLiteral("{Enter}"), QStringLiteral("{Enter}")}}));
            QCOMPARE(FocusName(), QStringLiteral("eQuantity"));
        } else if (!answer.isEmpty()) {
            // Without picking, the item text is typed and three Tabs reach the quantity, so ItemId
            // stays 0.
            PressKeys({QStringLiteral("볼펜"), QStringLiteral("{Tab}"), QStringLiteral("{Tab}"),
                       QStringLiteral("{Tab}"), QStringLiteral("3")});
        }
        // Nothing is queued when nothing was typed, since no question is expected then.
        if (!answer.isEmpty())
            responder.Queue(AnswerButton(answer));
        CloseBy(*made->Dialog, way);

        // Expected questions in order, joined with '/' to match AskedTexts: none untouched, the
        // save question once typed, and the refusal after it when there is no item.
        QStringList asked;
        if (!answer.isEmpty())
            asked << QStringLiteral("변경된 내용을 저장하시겠습니까?");
        if (!answer.isEmpty() && !picked)
            asked << made->MissingItem;
        QCOMPARE(responder.AskedTexts(), asked.join(QLatin1Char('/')));
        // Only a picked item answered 예 is stored; the dialog stays open on 취소 and on a refused 예.
        const bool kept = picked && answer == QStringLiteral("예");
        const bool open = answer == QStringLiteral("취소") || (!picked && !answer.isEmpty());
        QCOMPARE(made->Dialog->isVisible(), open);
        QCOMPARE(made->LinesShown(), kept ? QStringList{QStringLiteral("%1|3").arg(m_item)} : QStringList());
        QCOMPARE(made->Dialog->AnythingSaved(), kept);
        // result() is checked only once the dialog is closed.
        if (!open)
            QCOMPARE(made->Dialog->result(), int(kept ? QDialog::Accepted : QDialog::Rejected));
        if (open) {
            // What was typed is still there.
            QCOMPARE(made->Dialog->findChild<QLineEdit *>(made->ItemBox)->text(), QStringLiteral("볼펜"));
            QCOMPARE(made->Dialog->eQuantity->text(), QStringLiteral("3"));
            QCOMPARE(made->Dialog->ItemId(), picked ? m_item : 0);
        }
    }

    void linksAskBeforeLeavingAChangedLine_data() { VoucherRows(); }
    // The middle of three lines is loaded, so all four links start enabled.
    void linksAskBeforeLeavingAChangedLine()
    {
        QFETCH(QString, voucher);
        TScriptedResponder responder;
        const auto made = MakeLineDialog(voucher, true);
        TfrmVoucherLineEditor &dialog = *made->Dialog;
        QCOMPARE(dialog.eQuantity->text(), QStringLiteral("2"));
        for (TClickLabel *link : {dialog.lblFirst, dialog.lblPrior, dialog.lblNext, dialog.lblLast})
            QVERIFY(link->isEnabled());
        QVERIFY(!dialog.Modified());

        // No: the change is dropped and the next line shown.
        dialog.eQuantity->setText(QStringLiteral("9"));
        responder.Queue(TDialogs::No);
        // The click lands just inside the label's corner.
        QTest::mouseClick(dialog.lblNext, Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked.last().caption, made->Caption);
        QCOMPARE(responder.Asked.last().text, QStringLiteral("변경된 내용을 저장하시겠습니까?"));
        // No moves to the last line: its stored quantity is unchanged, and Next and Last are
        // disabled there while Prior stays enabled.
        QCOMPARE(made->Current(), 2);
        QCOMPARE(made->LineQuantity(1), Currency(2));
        QCOMPARE(dialog.eQuantity->text(), QStringLiteral("3"));
        QVERIFY(!dialog.lblNext->isEnabled());
        QVERIFY(!dialog.lblLast->isEnabled());
        QVERIFY(dialog.lblPrior->isEnabled());

        // Cancel stays on the line with what was typed.
        dialog.eQuantity->setText(QStringLiteral("7"));
        responder.Queue(TDialogs::Cancel);
        QTest::mouseClick(dialog.lblFirst, Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(responder.Asked.size(), 2);
        QCOMPARE(made->Current(), 2);
        QCOMPARE(dialog.eQuantity->text(), QStringLiteral("7"));

        // Yes saves first; a line that cannot be saved keeps the dialog on it.
        responder.Queue(TDialogs::Yes);
        QTest::mouseClick(dialog.lblFirst, Qt::LeftButton, {}, QPoint(2, 2));
        // Four in all: the question and then the refusal, because the stored lines carry no item;
        // the dialog stays on the last line with the typed 7.
        QCOMPARE(responder.Asked.size(), 4);
        QCOMPARE(responder.Asked.last().text, made->MissingItem);
        QCOMPARE(made->Current(), 2);
        QCOMPARE(made->LineQuantity(2), Currency(3));
        QCOMPARE(dialog.eQuantity->text(), QStringLiteral("7"));

        // An unchanged line moves without a question.
        dialog.LoadCurrentLine();
        QTest::mouseClick(dialog.lblFirst, Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(made->Current(), 0);
        QCOMPARE(dialog.eQuantity->text(), QStringLiteral("1"));
        QCOMPARE(responder.Asked.size(), 4);
    }
};

QB_TEST_MAIN(TestVoucherLineEditor)
#include "tst_voucherlineeditor.moc"
