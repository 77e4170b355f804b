/*
 * Drives the assembly voucher editor through its dialogs against a test company, then checks what
 * reached the database and the main window's list. Each test builds TBooks, which enters a desk
 * made of one top and four legs and a purchase of both parts. WhenShown is armed before each call
 * that runs a modal dialog, because that call blocks until the dialog closes. Nested WhenShown
 * calls reach the line dialog that the editor opens in turn. Stored results are read back through
 * OnHand, Value and Items, and TScriptedResponder queues answers and records every question asked.
 */
#include "CloseQuestion.h"
#include "DateBoxKeys.h"
#include "Fixtures.h"
#include "KeyEntry.h"
#include "TestSupport.h"
#include "data/Controllers.h"
#include "data/Dbacc.h"
#include "inventory/services/InventoryOpeners.h"
#include "inventory/windows/AssemblyEditor.h"
#include "services/BLL.h"
#include "services/Options.h"
#include "services/Permission.h"
#include "services/VoucherOpeners.h"
#include "windows/CompanySwitch.h"
#include "windows/DatePicker.h"
#include "windows/Main.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

using namespace Fixture;

namespace {

// A name that is not found stops the whole run through qFatal rather than failing one test, so
// every object name used below must exist on its form.
template<typename T> T *Control(const QWidget &window, const QString &name)
{
    T *control = window.findChild<T *>(name);
    if (!control)
        qFatal("no control %s", qPrintable(name));
    return control;
}

// The click lands at the centre of the control's own rectangle, wherever the control sits in the
// window.
void Click(const QWidget &window, const QString &name)
{
    QWidget *control = Control<QWidget>(window, name);
    QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
}

// Runs the act on the modal dialog once it is shown and cancels what the act left open.
void WhenShown(QObject *context, const std::function<void(QDialog &)> &act, bool *shown = nullptr)
{
    // A zero delay fires only once the caller has entered the dialog's own event loop, because the
    // opening call blocks until the dialog closes. If no modal widget is active by then, shown is
    // set false and the act never runs; the tests that expect nothing to open wait for exactly
    // that.
    QTimer::singleShot(0, context, [act, shown] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (shown)
            *shown = dialog != nullptr;
        if (!dialog)
            return;
        act(*dialog);
        if (dialog->isVisible())
            CloseWithoutQuestion(dialog);
    });
}

// "No 품목명 규격 상세규격 단위 수량" of every line shown.
QStringList Shown(const QWidget &dialog)
{
    auto *list = Control<QTreeWidget>(dialog, QStringLiteral("ListView1"));
    QStringList lines;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QStringList cells;
        // Only the first six columns are read, one per field named above, and the expected strings
        // in the tests are these cells joined by single spaces.
        for (int c = 0; c < 6; ++c)
            cells << list->topLevelItem(i)->text(c);
        lines << cells.join(QLatin1Char(' '));
    }
    return lines;
}

// The product the line dialog's pick answers with, by the name looked for.
bool PickByName(const QString &search, TItemRecord &item)
{
    // The product is looked up by its exact name, quoted as an SQL string. An unknown name leaves
    // PKId at the default 0, so the pick answers false without loading anything.
    item.PKId = QueryIntegerDef(
        QStringLiteral("select pkid from item where itemname = %1").arg(TSQLStatement::QuotedString(search)),
        0);
    return item.PKId > 0 && TdmBLL().LoadItem(item);
}

// One line entered in the line dialog: the product found by name, the quantity typed.
void EnterLine(QDialog &line, const QString &name, const QString &quantity, const char *button)
{
    auto *product = Control<QLineEdit>(line, QStringLiteral("eItem"));
    // Focus is set first so that the simulated Return reaches the product field.
    product->setFocus();
    product->setText(name);
    QTest::keyClick(product, Qt::Key_Return); // no product chosen yet: Enter picks
    Control<QLineEdit>(line, QStringLiteral("eQty"))->setText(quantity);
    // The button decides what follows: btnSaveAndClose ends the line dialog, and btnSaveAndNew
    // keeps it open for the next line.
    Click(line, QLatin1String(button));
}

// Books a receipt into stock on 2024-01-02 at the given total value. TBooks uses it so that 10
// tops at 1000 cost 100 each and 40 legs at 1200 cost 30 each.
void Receipt(int transactId, int itemNo, int itemId, Currency quantity, Currency value)
{
    TInventoryLine line;
    line.TransactDate = QStringLiteral("2024-01-02");
    line.TransactId = transactId;
    line.ItemNo = itemNo;
    line.ItemId = itemId;
    line.InvType = QStringLiteral("매입");
    line.InvType2 = line.InvType;
    line.QuantityIn = quantity;
    line.StockValue = value;
    // The sort key is built from the date, the voucher id and the line number, so both receipts of
    // one voucher get distinct keys.
    line.SKey = SKey(line.TransactDate, transactId, itemNo);
    TInventoryController::Insert(line);
}

Currency OnHand(int itemId)
{
    // Sums quantity in minus quantity out over all of the item's movements. coalesce makes an item
    // with no movements read as zero instead of null.
    return QueryCurrency(
        QStringLiteral(
            "select coalesce(sum(quantityin - quantityout), 0) from inventorytrack where itemid = %1")
            .arg(itemId));
}

Currency Value(int itemId)
{
    // Sums the stock value over all of the item's movements. The first test reads 440 for two
    // desks and 800 for the eight tops left.
    return QueryCurrency(
        QStringLiteral("select coalesce(sum(stockvalue), 0) from inventorytrack where itemid = %1")
            .arg(itemId));
}

// "itemno:qty" of the voucher's lines as stored.
QString Items(int id)
{
    QStringList items;
    const auto q = OpenDataSet(
        QStringLiteral("select itemno, qty from assemblyitem where asmno = %1 order by rowid").arg(id));
    while (NextRow(*q))
        items << QStringLiteral("%1:%2")
                     .arg(q->value(0).toInt())
                     .arg(Currency::fromVariant(q->value(1)).toString());
    return items.join(QLatin1Char(' '));
}

struct TBooks
{
    TBooks()
    {
        // The global dmBLL is pointed at this object's bll so the windows under test use it. The
        // destructor clears the pointer so that no later test reaches a destroyed object. company
        // is declared first, so it is already built when this body adds the items.
        dmBLL = &bll;
        desk = AddItem(QStringLiteral("P1"), QStringLiteral("책상"));
        // Gives the desk the texts that its list line shows after its name, as in 1 책상 1200 원목 EA
        // 2.
        ExecQuery(QStringLiteral("update item set subitemname = '1200', shortname = '원목', stockunit = 'EA' "
                                 "where pkid = %1")
                      .arg(desk));
        top = AddItem(QStringLiteral("C1"), QStringLiteral("상판"));
        leg = AddItem(QStringLiteral("C2"), QStringLiteral("다리"));
        loose = AddItem(QStringLiteral("X1"), QStringLiteral("낱개"));
        // The desk's bill of materials is component 1, one top, and component 2, four legs per
        // desk. loose gets none, and refusedLinesKeepTheDialogOpen relies on that.
        ExecQuery(QStringLiteral("insert into itemasm (itemid, asmitemno, asmitemid, asmqty) values "
                                 "(%1, 1, %2, 1), (%1, 2, %3, 4)")
                      .arg(desk)
                      .arg(top)
                      .arg(leg));
        const int purchase = AddVoucher(20, QStringLiteral("2024-01-02"), 0, Currency());
        Receipt(purchase, 1, top, 10, 1000);
        Receipt(purchase, 2, leg, 40, 1200);
    }
    ~TBooks() { dmBLL = nullptr; }
    TTestCompany company;
    TdmBLL bll;
    int desk = 0, top = 0, leg = 0, loose = 0;
};

// "2월" of 2024-02-01 making one desk, saved.
TAssemblyVoucher SavedFebruaryVoucher(const TBooks &books)
{
    TAssemblyVoucher voucher;
    voucher.Entered = QDate(2024, 2, 1);
    voucher.Remark = QStringLiteral("2월");
    TAssemblyLine line;
    line.No = 1;
    line.ItemId = books.desk;
    line.Quantity = 1;
    voucher.Lines = {line};
    // Callers open the voucher again by voucher.Id, so they rely on the save having set it.
    SaveAssemblyVoucher(voucher);
    return voucher;
}

QAction *FindAction(const QWidget &window, const QString &text)
{
    // Returns the first action whose text matches exactly, or null; the caller checks the result
    // with QVERIFY.
    for (QAction *action : window.findChildren<QAction *>()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

} // namespace

class TestAssemblyEditor : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Registering the openers lets both the menu and VoucherOpener(70) reach the assembly
        // editor.
        RegisterInventoryOpeners();
        // AmountFPDigit and AmountFraction at 0 keep amounts without decimals for every test, and
        // the rounding checked in linesKeepTheirNumbersAfterADeletion depends on it.
        AmountFPDigit = 0;
        AmountFraction = 0;
        StockValuation = 0;
    }

    // From the main window's menu to the day's list and back out by its delete.
    void anAssemblyFromTheMenuToTheListAndBack()
    {
        TBooks books;
        TfrmMain main;
        // The main window is registered before its menu runs and unregistered at the end, so no
        // later test sees it.
        SetMainWindow(&main);
        main.show();
        QAction *newAssembly = FindAction(main, QStringLiteral("상품조립(생산)"));
        QVERIFY(newAssembly);
        QVERIFY(newAssembly->isEnabled());

        // Any question that the editor asked would land in responder.Asked; on this path the test
        // expects none.
        TScriptedResponder responder;
        bool shown = false;
        WhenShown(
            this,
            [this](QDialog &dialog) {
                auto *editor = qobject_cast<TfrmAssemblyEditor *>(&dialog);
                QVERIFY(editor);
                // With this PickItem, Enter in the product field resolves the typed name through
                // PickByName.
                editor->PickItem = PickByName;
                QCOMPARE(dialog.windowTitle(), QStringLiteral("조립/생산"));
                QCOMPARE(Control<QLabel>(dialog, QStringLiteral("lblNumber"))->text(),
                         QStringLiteral("(새로등록)"));
                QCOMPARE(Control<TDatePicker>(dialog, QStringLiteral("eDate"))->date(), QDate::currentDate());
                Control<QLineEdit>(dialog, QStringLiteral("eRemark"))->setText(QStringLiteral("책상 생산"));
                // Armed before AppendAssemblyLine, which opens the line dialog and blocks until it
                // closes.
                WhenShown(this, [](QDialog &line) {
                    QCOMPARE(line.windowTitle(), QStringLiteral("조립/생산"));
                    QCOMPARE(Control<QLineEdit>(line, QStringLiteral("eQty"))->text(), QStringLiteral("0"));
                    EnterLine(line, QStringLiteral("책상"), QStringLiteral("2"), "btnSaveAndClose");
                    QVERIFY(!line.isVisible());
                });
                editor->AppendAssemblyLine();
                // The one line entered gets number 1 and shows the desk's texts with quantity 2.
                QCOMPARE(Shown(dialog), QStringList{QStringLiteral("1 책상 1200 원목 EA 2")});
                Click(dialog, QStringLiteral("btnOK"));
                QVERIFY(!dialog.isVisible());
            },
            &shown);
        newAssembly->trigger();
        // shown proves the editor appeared; without this check an act that never ran would skip
        // its checks silently.
        QVERIFY(shown);
        QVERIFY(responder.Asked.isEmpty());

        // Listed at once under its type with the components' cost; the stock moved.
        QCOMPARE(main.TransactLogData->rowCount(), 1);
        QCOMPARE(main.TransactLogData->item(0, 6)->text(), QStringLiteral("조립/생산"));
        // Two desks take 2 tops at 100 and 8 legs at 30, so the components cost 200 + 240 = 440.
        // That leaves 8 tops worth 800 and 32 legs.
        QCOMPARE(main.TransactLogData->item(0, 7)->text(), QStringLiteral("440"));
        QCOMPARE(main.TransactLogData->item(0, 8)->text(), QStringLiteral("책상 생산"));
        QCOMPARE(OnHand(books.top), Currency(8));
        QCOMPARE(OnHand(books.leg), Currency(32));
        QCOMPARE(OnHand(books.desk), Currency(2));
        QCOMPARE(Value(books.desk), Currency(440));
        QCOMPARE(Value(books.top), Currency(800));

        int id = 0;
        int type = 0;
        // The voucher just made is the list's current one, with type 70.
        QVERIFY(main.CurrentVoucher(id, type));
        QCOMPARE(type, 70);
        // The queued Yes answers the delete confirmation. The checks after it find the header, the
        // lines and every stock movement gone, and the stocks back to their purchases.
        responder.Queue(TDialogs::Yes);
        main.DeleteCurrentVoucher();
        QCOMPARE(main.TransactLogData->rowCount(), 0);
        QCOMPARE(CountWhere(QStringLiteral("transactlog"), QStringLiteral("pkid"), id), 0);
        QCOMPARE(CountWhere(QStringLiteral("assemblyitem"), QStringLiteral("asmno"), id), 0);
        QCOMPARE(CountWhere(QStringLiteral("inventorytrack"), QStringLiteral("transactid"), id), 0);
        QCOMPARE(OnHand(books.top), Currency(10));
        QCOMPARE(OnHand(books.desk), Currency());
        main.close();
        SetMainWindow(nullptr);
    }

    // The date typed whole (also after a click into it just typed), Enter on to the remark typed, Enter on
    // to the lines and Insert for a line: the voucher is stored on the date typed.
    void dateAndRemarkByKeys()
    {
        TBooks books;
        TScriptedResponder responder;
        const QStringList ways = {"(opened)", "{TypedClick}", "{TypedClickDay}"};
        QStringList held;
        bool shown = false;
        WhenShown(
            this,
            [&](QDialog &dialog) {
                auto *editor = qobject_cast<TfrmAssemblyEditor *>(&dialog);
                QVERIFY(editor);
                editor->PickItem = PickByName;
                dialog.activateWindow();
                // Simulated keys reach the focused widget only in the active window.
                QVERIFY(QTest::qWaitForWindowActive(&dialog, HangGuardMs));
                auto *date = Control<TDatePicker>(dialog, QStringLiteral("eDate"));
                // The date picker must hold focus when the editor opens.
                QVERIFY(DateBoxFocused(date));
                // Types into the date once per way and returns what the picker held. The result is
                // compared with DatesTakenEachWay after the editor closes.
                held = DateTypedEachWay(date, ways);
                // Enter moves from the date to the remark and from the remark into the list, as
                // the focus check below confirms.
                PressKeys({"20261120", "{Enter}", "책상 생산", "{Enter}"});
                QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("ListView1"));
                WhenShown(this, [](QDialog &line) {
                    EnterLine(line, QStringLiteral("책상"), QStringLiteral("2"), "btnSaveAndClose");
                });
                // Insert in the list opens the line dialog, which the WhenShown armed just above
                // fills.
                PressKeys({"{Ins}"});
                QCOMPARE(Shown(dialog), QStringList{QStringLiteral("1 책상 1200 원목 EA 2")});
                Click(dialog, QStringLiteral("btnOK"));
                QVERIFY(!dialog.isVisible());
            },
            &shown);
        // NewAssemblyVoucher blocks until the editor closes, so the outer act has finished by the
        // next line.
        NewAssemblyVoucher();
        QVERIFY(shown);
        QCOMPARE(held, DatesTakenEachWay(ways));
        QCOMPARE(responder.AskedTexts(), QString());
        // The stored date is the last one typed, 20261120, not today's date.
        QCOMPARE(QueryString(QStringLiteral("select entered || '|' || remark from transactlog where "
                                            "transacttype = 70")),
                 QStringLiteral("2026-11-20|책상 생산"));
        QCOMPARE(OnHand(books.desk), Currency(2));
    }

    void linesKeepTheirNumbersAfterADeletion()
    {
        TBooks books;
        TScriptedResponder responder;
        responder.Queue(TDialogs::Yes); // the delete confirmation
        WhenShown(this, [this](QDialog &dialog) {
            auto *editor = qobject_cast<TfrmAssemblyEditor *>(&dialog);
            editor->PickItem = PickByName;
            WhenShown(this, [](QDialog &line) {
                // Three lines go in during one visit to the line dialog. Save-and-new empties the
                // product and resets the quantity to 0 before the third entry closes the dialog.
                EnterLine(line, QStringLiteral("책상"), QStringLiteral("1"), "btnSaveAndNew");
                EnterLine(line, QStringLiteral("책상"), QStringLiteral("2"), "btnSaveAndNew");
                QCOMPARE(Control<QLineEdit>(line, QStringLiteral("eItem"))->text(), QString());
                QCOMPARE(Control<QLineEdit>(line, QStringLiteral("eQty"))->text(), QStringLiteral("0"));
                EnterLine(line, QStringLiteral("책상"), QStringLiteral("3"), "btnSaveAndClose");
            });
            editor->AppendAssemblyLine();
            auto *list = Control<QTreeWidget>(dialog, QStringLiteral("ListView1"));
            list->setCurrentItem(list->topLevelItem(1));
            editor->DeleteAssemblyLine();
            WhenShown(this, [](QDialog &line) {
                EnterLine(line, QStringLiteral("책상"), QStringLiteral("0.5"), "btnSaveAndClose");
            });
            // The line appended after the deletion also carries number 3, as the expected list
            // shows.
            editor->AppendAssemblyLine();
            QCOMPARE(Shown(dialog), (QStringList{QStringLiteral("1 책상 1200 원목 EA 1"),
                                                 QStringLiteral("3 책상 1200 원목 EA 3"),
                                                 QStringLiteral("3 책상 1200 원목 EA 0.5")}));
            // Change the first line: the dialog starts from it.
            list->setCurrentItem(list->topLevelItem(0));
            WhenShown(this, [](QDialog &line) {
                QCOMPARE(Control<QLineEdit>(line, QStringLiteral("eItem"))->text(), QStringLiteral("책상"));
                QCOMPARE(Control<QLineEdit>(line, QStringLiteral("eShortName"))->text(),
                         QStringLiteral("원목"));
                QCOMPARE(Control<QLineEdit>(line, QStringLiteral("eQty"))->text(), QStringLiteral("1"));
                Control<QLineEdit>(line, QStringLiteral("eQty"))->setText(QStringLiteral("4"));
                Click(line, QStringLiteral("btnSaveAndClose"));
            });
            // ModifyAssemblyLine opens the line dialog filled from the current line; its quantity
            // becomes 4.
            editor->ModifyAssemblyLine();
            Click(dialog, QStringLiteral("btnOK"));
        });
        NewAssemblyVoucher();
        // The voucher just saved is the one of type 70 with the highest id.
        const int id =
            QueryInteger(QStringLiteral("select max(pkid) from transactlog where transacttype = 70"));
        QCOMPARE(Items(id), QStringLiteral("1:4 3:3 3:0.5"));
        // 7.5 desks at 100 a top and 30 a leg; the amount options (no decimals) take the half top as a
        // whole one, so the last line issues 1 top and 2 legs.
        QCOMPARE(QueryCurrency(QStringLiteral("select amount from transactlog where pkid = %1").arg(id)),
                 Currency((400 + 480) + (300 + 360) + (100 + 60)));
    }

    void refusedLinesKeepTheDialogOpen()
    {
        TBooks books;
        TScriptedResponder responder;
        WhenShown(this, [this](QDialog &dialog) {
            auto *editor = qobject_cast<TfrmAssemblyEditor *>(&dialog);
            editor->PickItem = PickByName;
            WhenShown(this, [](QDialog &line) {
                // A name typed over the picked product is no longer that product.
                EnterLine(line, QStringLiteral("책상"), QStringLiteral("1"), "btnSaveAndNew");
                auto *product = Control<QLineEdit>(line, QStringLiteral("eItem"));
                // The second entry is accepted, and save-and-new keeps the dialog open.
                EnterLine(line, QStringLiteral("책상"), QStringLiteral("1"), "btnSaveAndNew");
                // Enter picks the desk by name. Typing 2 after it leaves 책상2 in the field, so
                // save-and-new refuses with the first message and the dialog stays open.
                product->setText(QStringLiteral("책상"));
                QTest::keyClick(product, Qt::Key_Return);
                QTest::keyClicks(product, QStringLiteral("2"));
                Click(line, QStringLiteral("btnSaveAndNew"));
                QVERIFY(line.isVisible());
                QCOMPARE(Control<QLineEdit>(line, QStringLiteral("eItem"))->text(), QStringLiteral("책상2"));
                // A product without a bill of materials is refused by the save.
                EnterLine(line, QStringLiteral("낱개"), QStringLiteral("1"), "btnSaveAndClose");
            });
            // Three lines reach the list: two desks, and the loose item that the line dialog let
            // through.
            editor->AppendAssemblyLine();
            QCOMPARE(Shown(dialog).size(), 3);
            // OK refuses the third line, naming it by its number and name. The editor stays open
            // with that line made current, and WhenShown then closes it unsaved.
            Click(dialog, QStringLiteral("btnOK"));
            QVERIFY(dialog.isVisible());
            auto *list = Control<QTreeWidget>(dialog, QStringLiteral("ListView1"));
            QCOMPARE(list->currentItem(), list->topLevelItem(2));
        });
        NewAssemblyVoucher();
        // Exactly two questions were asked, the line dialog's refusal and the editor's, and no
        // voucher or line was stored.
        QCOMPARE(responder.Asked.size(), 2);
        QCOMPARE(responder.Asked.at(0).text, QStringLiteral("조립할 상품을 선택하십시오."));
        QCOMPARE(responder.Asked.at(1).text,
                 QStringLiteral("3번째 줄: '낱개'에 구성품목이 등록되어 있지 않아 조립할 수 없습니다."));
        QCOMPARE(responder.Asked.at(1).caption, QStringLiteral("조립/생산"));
        QCOMPARE(CountWhere(QStringLiteral("transactlog"), QStringLiteral("transacttype"), 70), 0);
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from assemblyitem")), 0);
    }

    void aSavedVoucherOpensChangesAndCancels()
    {
        TBooks books;
        TAssemblyVoucher voucher = SavedFebruaryVoucher(books);

        // Cancelled: nothing changes.
        WhenShown(this, [](QDialog &dialog) {
            Control<QLineEdit>(dialog, QStringLiteral("eRemark"))->setText(QStringLiteral("버림"));
            Click(dialog, QStringLiteral("btnCancel"));
        });
        OpenAssemblyVoucher(voucher.Id);
        QCOMPARE(
            QueryString(QStringLiteral("select remark from transactlog where pkid = %1").arg(voucher.Id)),
            QStringLiteral("2월"));

        // On opening again, the number label shows the saved id, and the date, remark and single
        // line are loaded.
        WhenShown(this, [&voucher](QDialog &dialog) {
            QCOMPARE(Control<QLabel>(dialog, QStringLiteral("lblNumber"))->text(),
                     QStringLiteral("(전표번호: %1)").arg(voucher.Id));
            QCOMPARE(Control<TDatePicker>(dialog, QStringLiteral("eDate"))->date(), QDate(2024, 2, 1));
            QCOMPARE(Control<QLineEdit>(dialog, QStringLiteral("eRemark"))->text(), QStringLiteral("2월"));
            QCOMPARE(Shown(dialog), QStringList{QStringLiteral("1 책상 1200 원목 EA 1")});
            // Moving the date to the 3rd and saving must move all of the voucher's stock movements
            // with it.
            Control<TDatePicker>(dialog, QStringLiteral("eDate"))->setDate(QDate(2024, 2, 3));
            Click(dialog, QStringLiteral("btnOK"));
            QVERIFY(!dialog.isVisible());
        });
        OpenAssemblyVoucher(voucher.Id);
        QCOMPARE(
            QueryString(QStringLiteral("select entered from transactlog where pkid = %1").arg(voucher.Id)),
            QStringLiteral("2024-02-03"));
        // The desk coming in and the two parts going out make three movements. All three are on
        // the new date and none is left on the old one.
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from inventorytrack where transactid = %1 and "
                                             "transactdate = '2024-02-03'")
                                  .arg(voucher.Id)),
                 3);
        QCOMPARE(
            QueryInteger(
                QStringLiteral("select count(*) from inventorytrack where transactid = %1").arg(voucher.Id)),
            3);

        // Not an assembly voucher: said so, nothing opens.
        TScriptedResponder responder;
        // shown starts true, so the wait below passes only after WhenShown has run and found no
        // modal dialog.
        bool shown = true;
        WhenShown(
            this, [](QDialog &) {}, &shown);
        // No voucher has this id, so the opener answers with the not-found message naming it.
        OpenAssemblyVoucher(voucher.Id + 1000);
        QVERIFY(responder.Asked.size() == 1);
        QCOMPARE(responder.Asked.first().text,
                 QStringLiteral("전표를 찾을 수 없습니다. (전표번호: %1)").arg(voucher.Id + 1000));
        QTRY_VERIFY_WITH_TIMEOUT(!shown, HangGuardMs);
    }

    // A saved voucher asks before a close drops what was typed: its description, or a line added by keys
    // (책상 × 2) in the line dialog. A description typed back, or a voucher only looked at, asks nothing;
    // "취소" drops the change without a word.
    void closingAsksAfterAChange_data()
    {
        AddCloseQuestionRows({QStringLiteral("description"), QStringLiteral("line")},
                             {QStringLiteral("nothing"), QStringLiteral("description back")});
    }

    void closingAsksAfterAChange()
    {
        QFETCH(QString, change);
        QFETCH(QString, way);
        QFETCH(int, answer);
        TBooks books;
        TAssemblyVoucher voucher = SavedFebruaryVoucher(books);
        // Joins the stored date, remark and lines into one string, so any change that reached the
        // database shows in it.
        const auto stored = [&voucher] {
            return QueryString(
                       QStringLiteral("select entered || '|' || remark from transactlog where pkid = %1")
                           .arg(voucher.Id)) +
                   QLatin1Char('|') + Items(voucher.Id);
        };
        const QString before = stored();
        QCOMPARE(before, QStringLiteral("2024-02-01|2월|1:1"));

        TAssemblyVoucher opened;
        // The editor is built from the loaded voucher and shown without a modal loop, so the test
        // drives it directly and closes it through CloseAnswering.
        QVERIFY(LoadAssemblyVoucher(voucher.Id, opened));
        TfrmAssemblyEditor editor(opened);
        editor.PickItem = PickByName;
        editor.show();
        editor.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&editor, HangGuardMs));
        // Focus starts on the date, so the first Enter moves to the remark.
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("eDate"));
        auto *remark = Control<QLineEdit>(editor, QStringLiteral("eRemark"));
        QString saved = before;
        if (change == QLatin1String("description")) {
            PressKeys({"{Enter}", "세트 조립"});
            QCOMPARE(remark->text(), QStringLiteral("세트 조립"));
            saved = QStringLiteral("2024-02-01|세트 조립|1:1");
        } else if (change == QLatin1String("description back")) {
            // The remark is typed over and then back to 2월, equal to the stored one.
            PressKeys({"{Enter}", "세트", "{CtrlA}", "2월"});
            QCOMPARE(remark->text(), QStringLiteral("2월"));
        } else if (change == QLatin1String("line")) {
            // Two Enters reach the list. The script for the line dialog picks 책상 by Enter, enters
            // 2 and then runs its remaining keys; the list check below confirms the new line.
            PressKeysThroughDialogs(this, {"{Enter}", "{Enter}", "!{Ins}"},
                                    DialogScripts({{"책상", "{Enter}", "2", "{Enter}", "{Tab}", " "}}));
            QCOMPARE(Shown(editor), (QStringList{QStringLiteral("1 책상 1200 원목 EA 1"),
                                                 QStringLiteral("2 책상 1200 원목 EA 2")}));
            saved = QStringLiteral("2024-02-01|2월|1:1 2:2");
        }
        const QStringList shown = Shown(editor);
        CloseAnswering(&editor, way, answer);
        // Only Yes stores the edited voucher; every other answer leaves the database as it was
        // before.
        QCOMPARE(stored(), answer == TDialogs::Yes ? saved : before);
        // Cancel keeps the editor open with its edits on screen. Closing it afterwards without the
        // question still stores nothing.
        if (answer == TDialogs::Cancel) {
            QCOMPARE(remark->text(), change == QLatin1String("description") ? QStringLiteral("세트 조립")
                                                                            : QStringLiteral("2월"));
            QCOMPARE(Shown(editor), shown);
            CloseWithoutQuestion(&editor);
            QCOMPARE(stored(), before);
        }
    }

    void withoutTheRightNothingOpens()
    {
        TBooks books;
        // SecureMode 1, with a permission list that grants no right for 70, makes the opener
        // refuse. Both globals are reset at the end for the tests after it.
        SecureMode = 1;
        PermissionList = {QStringLiteral("ADMIN=N"), QStringLiteral("10=Y")};
        TScriptedResponder responder;
        // shown starts true, so the timed wait passes only once WhenShown has found no modal
        // dialog.
        bool shown = true;
        WhenShown(
            this, [](QDialog &) {}, &shown);
        VoucherOpener(70)->NewVoucher(0, QDate::currentDate());
        QTRY_VERIFY_WITH_TIMEOUT(!shown, HangGuardMs);
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked.first().text, QStringLiteral("해당 항목에 대한 권한이 없습니다. (70)"));
        SecureMode = 0;
        PermissionList.clear();
    }
};

QB_TEST_MAIN(TestAssemblyEditor)
#include "tst_assemblyeditor.moc"
