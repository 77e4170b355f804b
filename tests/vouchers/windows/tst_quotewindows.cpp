/*
 * Drives the quote windows through Qt Test: the quote editor, its line dialog, the phrase,
 * customer and tax-type pick dialogs, the print preview, the quote list with its filter, and the
 * hand-over of a quote to a sales voucher. Tests build windows directly or through the openers.
 * Modal dialogs are answered by handlers queued with WhenShown, and message boxes by a
 * TScriptedResponder whose queued answers and recorded questions the checks read back.
 * initTestCase sets up one company, its partners and one item for all tests. cleanup closes
 * leftover sale windows and empties the quote, quoteitem and quoteref tables, so each test's
 * numbering and counts start from empty tables.
 */
#include "DialogDriver.h"
#include "Fixtures.h"
#include "KeyEntry.h"
#include "TestSupport.h"
#include "data/Dbacc.h"
#include "print/DocumentPreview.h"
#include "print/PrintPreview.h"
#include "print/ReportModel.h"
#include "services/Common.h"
#include "services/FunctionOpeners.h"
#include "services/Options.h"
#include "services/VoucherOpeners.h"
#include "vouchers/services/QuoteRefs.h"
#include "vouchers/services/VouchersOpeners.h"
#include "vouchers/windows/QuoteCondition.h"
#include "vouchers/windows/QuoteDetail.h"
#include "vouchers/windows/QuoteEditor.h"
#include "vouchers/windows/QuoteItemEditor.h"
#include "vouchers/windows/QuoteRefDialogs.h"
#include "vouchers/windows/SaleEditor.h"
#include "vouchers/windows/VoucherEditor.h"
#include "windows/DatePicker.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

using namespace Fixture;

namespace {

// Shorthand that turns a plain double into the Currency the quote lines hold, so line data can be
// written as literals.
Currency C(double value)
{
    return Currency::fromDouble(value);
}

// Runs the query and returns the first column of its first row, or an invalid QVariant when the
// query yields no row, so a count or id check on an empty table compares against 0 after toInt().
QVariant Value(const QString &sql)
{
    const auto q = OpenDataSet(sql);
    return NextRow(*q) ? q->value(0) : QVariant();
}

// Returns an empty string for a cell that has no item, so checks on absent cells fail by
// comparison rather than by a null dereference.
QString Cell(const QTableWidget *view, int row, int column)
{
    const QTableWidgetItem *item = view->item(row, column);
    return item ? item->text() : QString();
}

// Collects one column's text for each grid row, top to bottom, so whole columns such as line
// numbers can be compared as one list.
QStringList Column(const QTableWidget *view, int column)
{
    QStringList texts;
    for (int row = 0; row < view->rowCount(); ++row)
        texts << Cell(view, row, column);
    return texts;
}

// Reads column 0 of each model row. The pick dialogs list their first column this way, so a check
// sees exactly which codes or phrases were offered.
QStringList Rows(const QAbstractItemModel *model)
{
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, 0).data().toString();
    return texts;
}

// Builds a quote line and lets ComputeQuoteLine fill in its derived amounts, so tests that assign
// Lines() directly start from consistent figures.
TQuoteLine Line(int itemNo, const QString &name, double quantity, double price)
{
    TQuoteLine line;
    line.ItemNo = itemNo;
    line.ItemName = name;
    line.Quantity = C(quantity);
    line.UnitPrice = C(price);
    ComputeQuoteLine(line, 1);
    return line;
}

// Saves a quote straight to the tables without opening an editor. Each line is 2 × 1,000, so three
// lines carry 6,000 before tax. The returned copy supplies the quote number the list checks
// compare against.
TQuote StoredQuote(const QDate &date, int customerId, const QString &customer, int lines)
{
    TQuote quote;
    quote.Entered = date;
    quote.CustomerId = customerId;
    quote.CustomerName = customer;
    for (int i = 0; i < lines; ++i)
        quote.Lines.push_back(Line(i + 1, QStringLiteral("품목%1").arg(i + 1), 2, 1000));
    RecalcQuoteTotals(quote);
    SaveQuote(quote);
    return quote;
}

// Returns the first visible sale editor among the top-level widgets, or null when none is open.
// cleanup loops on it, and the list test uses it to see whether "매출처리" opened a window.
TfrmSaleEditor *OpenSaleWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *editor = qobject_cast<TfrmSaleEditor *>(widget); editor && editor->isVisible())
            return editor;
    }
    return nullptr;
}

// The line dialog: quantity and unit price typed, then the button.
void TypeLine(QDialog &dialog, const QString &name, const QString &quantity, const QString &price,
              const char *button = "btnSaveAndClose")
{
    // The dialog must be a TfrmQuoteItemEditor; the cast is unchecked. The button name picks the
    // action, and the default saves and closes.
    auto &editor = static_cast<TfrmQuoteItemEditor &>(dialog);
    editor.eItem->setText(name);
    editor.eQuantity->setText(quantity);
    editor.eUnitPrice->setText(price);
    QTest::mouseClick(Control<QPushButton>(dialog, QLatin1String(button)), Qt::LeftButton);
}

} // namespace

// Test class for the quote windows. Its fields hold the company fixture and the ids created in
// initTestCase, which later tests compare against picked customers and items.
class TestQuoteWindows : public QObject
{
    Q_OBJECT

    TTestCompany *m_company = nullptr;
    // Id of partner C001, the customer the name searches "가나" resolve to.
    int m_customer = 0;
    // Id of partner C002; the first test picks it as row 1 of the customer search.
    int m_other = 0;
    // Id of item I001, whose stock unit and sub-item name the line dialog is expected to show once
    // the item is picked.
    int m_item = 0;

private slots:
    // Runs once before all tests. The company and partners are created here, so every test
    // searches the same names.
    void initTestCase()
    {
        m_company = new TTestCompany;
        // The company's rounding rules apply to all amounts below; the line dialog test relies on
        // them when 15.4 is shown as 15.
        UseWholeWonCompany(QStringLiteral("퀼브룩"));
        m_customer = AddPartner(QStringLiteral("C001"), QStringLiteral("가나상사"));
        m_other = AddPartner(QStringLiteral("C002"), QStringLiteral("다라상사"));
        // Added with a third argument that the customer search is expected to filter out: only
        // C001 and C002 are offered.
        AddPartner(QStringLiteral("S001"), QStringLiteral("매입만상사"), QStringLiteral("매입처"));
        m_item = AddItem(QStringLiteral("I001"), QStringLiteral("볼펜"));
        // The line dialog fills its sub-item and unit fields from these columns when this item is
        // picked.
        ExecQuery(
            QStringLiteral("update item set stockunit='EA', subitemname='0.5mm' where pkid=%1").arg(m_item));
        // Leaves exactly one userinfo row, whose legal name the quote list shows in its window
        // title.
        ExecQuery(QStringLiteral("delete from userinfo"));
        ExecQuery(QStringLiteral("insert into userinfo (legalname) values ('퀼브룩')"));
        // Registers the openers that theMenuEntriesHaveOpeners checks and that the list's edit and
        // sale commands go through.
        RegisterVouchersOpeners();
    }

    // Removes the two function openers and the voucher openers for types 10 to 50, then frees the
    // company fixture.
    void cleanupTestCase()
    {
        UnregisterFunctionOpener(210101);
        UnregisterFunctionOpener(210102);
        for (int type : {10, 20, 30, 40, 50})
            UnregisterVoucherOpener(type);
        delete m_company;
    }

    // Runs after each test. Leftover sale windows are closed first, with SkipCloseQuestion set so
    // no save question blocks; processEvents lets each close finish before the next lookup.
    void cleanup()
    {
        while (TfrmSaleEditor *window = OpenSaleWindow()) {
            window->SkipCloseQuestion = true;
            window->close();
            QApplication::processEvents();
        }
        // Emptying these tables keeps numbering and row counts independent of test order. For
        // example, the print test can expect 2024070001 only because no earlier quote for that
        // month survives.
        ExecQuery(QStringLiteral("delete from quote"));
        ExecQuery(QStringLiteral("delete from quoteitem"));
        ExecQuery(QStringLiteral("delete from quoteref"));
    }

    void theMenuEntriesHaveOpeners()
    {
        // Both menu codes must have an opener once RegisterVouchersOpeners has run in
        // initTestCase.
        QVERIFY(HasFunctionOpener(210101));
        QVERIFY(HasFunctionOpener(210102));
    }

    void aNewQuoteIsNumberedForItsMonth()
    {
        // The editor is driven through its methods and widgets without being shown. Its buttons
        // still work as mouse clicks.
        TfrmQuoteEditor editor;
        editor.InitNew();
        // A new quote has no number until stored; the label shows the placeholder, and the tax
        // type starts as tax-exclusive.
        QCOMPARE(editor.lTransactId->text(), QStringLiteral("(새견적)"));
        QCOMPARE(editor.eTaxType->Text(), QStringLiteral("부가세별도"));
        editor.eEntered->setDate(QDate(2024, 3, 5));
        editor.eCustomer->Edit->setText(QStringLiteral("상사"));
        // Customers only: the supplier is not offered.
        QStringList offered;
        // The handler runs on the pick dialog PickCustomer shows. It records the offered codes,
        // then takes row 1, which is C002.
        WhenShown(this, [&offered](QDialog &pick) {
            offered = Rows(Control<QTableView>(pick, QStringLiteral("DataView"))->model());
            PickRow(pick, 1);
        });
        editor.PickCustomer();
        QCOMPARE(offered, QStringList({QStringLiteral("C001"), QStringLiteral("C002")}));
        QCOMPARE(editor.eCustomer->Id(), m_other);
        QCOMPARE(editor.eCustomer->Text(), QStringLiteral("다라상사"));
        editor.eCustomerAtte->setText(QStringLiteral("김과장"));

        // A line with the item picked in the line dialog: the customer's last price is "0" without one.
        WhenShown(this, [this](QDialog &dialog) {
            auto &line = static_cast<TfrmQuoteItemEditor &>(dialog);
            line.eItem->setText(QStringLiteral("볼펜"));
            WhenShown(this, [](QDialog &pick) { PickRow(pick); });
            QVERIFY(line.PickItem());
            QCOMPARE(line.ItemId(), m_item);
            QCOMPARE(line.eSubItem->text(), QStringLiteral("0.5mm"));
            QCOMPARE(line.lblStockUnit->text(), QStringLiteral("EA"));
            QCOMPARE(line.eUnitPrice->text(), QStringLiteral("0"));
            // Quantity is typed with a thousands separator, so the dialog must accept grouped
            // numbers.
            line.eQuantity->setText(QStringLiteral("1,000"));
            line.eUnitPrice->setText(QStringLiteral("15"));
            QTest::mouseClick(line.btnSaveAndClose, Qt::LeftButton);
        });
        editor.actAddLineExecute();
        // 1,000 × 15 gives 15,000 supply. Tax-exclusive adds 10 % for 1,500 tax, and the line
        // amount is 16,500, which also becomes the quote total.
        QCOMPARE(editor.ItemView->rowCount(), 1);
        QCOMPARE(Cell(editor.ItemView, 0, 4), QStringLiteral("1,000"));
        QCOMPARE(Cell(editor.ItemView, 0, 6), QStringLiteral("15,000"));
        QCOMPARE(Cell(editor.ItemView, 0, 7), QStringLiteral("1,500"));
        QCOMPARE(Cell(editor.ItemView, 0, 8), QStringLiteral("16,500"));
        QCOMPARE(editor.eAmount->text(), QStringLiteral("16,500"));

        // Saving accepts the dialog and assigns yyyyMM plus a four-digit sequence. The entered
        // date 2024-03-05 and an empty table give 2024030001.
        QTest::mouseClick(editor.btnSave, Qt::LeftButton);
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QCOMPARE(editor.eQuoteNo->text(), QStringLiteral("2024030001"));
        QCOMPARE(Value(QStringLiteral("select customerid from quote where quoteno='2024030001'")).toInt(),
                 m_other);
        QCOMPARE(Value(QStringLiteral("select customerattn from quote")).toString(),
                 QStringLiteral("김과장"));
        QCOMPARE(Value(QStringLiteral("select amount from quote")).toDouble(), 16500.0);
        QCOMPARE(Value(QStringLiteral("select itemid from quoteitem")).toInt(), m_item);

        // A second quote in the same month takes the next sequence, 2024030002. The label then
        // switches from the placeholder to the number.
        TfrmQuoteEditor second;
        second.InitNew();
        second.eEntered->setDate(QDate(2024, 3, 28));
        QVERIFY(second.StoreQuote());
        QCOMPARE(second.eQuoteNo->text(), QStringLiteral("2024030002"));
        QCOMPARE(second.lTransactId->text(), QStringLiteral("(견적번호:2024030002)"));
    }

    void aNameTypedOverAPickIsNoLongerThatCustomer()
    {
        TfrmQuoteEditor editor;
        editor.InitNew();
        editor.eCustomer->Edit->setText(QStringLiteral("가나"));
        WhenShown(this, [](QDialog &pick) { PickRow(pick); });
        editor.PickCustomer();
        QCOMPARE(editor.eCustomer->Id(), m_customer);
        editor.eCustomer->Edit->selectAll();
        // keyClicks over the selected text replaces the picked name, which is what drops the id.
        QTest::keyClicks(editor.eCustomer->Edit, QStringLiteral("walk-in"));
        QVERIFY(editor.StoreQuote());
        QCOMPARE(Value(QStringLiteral("select customerid from quote")).toInt(), 0);
        QCOMPARE(Value(QStringLiteral("select customername from quote")).toString(),
                 QStringLiteral("walk-in"));
    }

    // Condition phrases are kept per code: A rows are validity phrases and C rows delivery
    // phrases. PickCondition(2) must list only the C rows, sorted by text.
    void thePhrasePickListsOnlyItsCondition()
    {
        InsertQuoteRef(QStringLiteral("A"), QStringLiteral("발행일로부터 30일"));
        InsertQuoteRef(QStringLiteral("C"), QStringLiteral("발주 후 7일"));
        InsertQuoteRef(QStringLiteral("C"), QStringLiteral("계약 즉시"));
        TfrmQuoteEditor editor;
        editor.InitNew();
        QStringList listed;
        QString prompt;
        QStringList afterAdd;
        TScriptedResponder responder;
        // Answers the input prompt that actAddExecute raises with OK and the new phrase text.
        responder.Queue(TDialogs::Ok, QStringLiteral("협의 후 결정"));
        WhenShown(this, [&](QDialog &dialog) {
            listed = Rows(Control<QTableView>(dialog, QStringLiteral("DataView"))->model());
            prompt = Control<QLabel>(dialog, QStringLiteral("lblPrompt"))->text();
            // A phrase registered from the dialog belongs to its condition and is listed at once.
            auto &pick = static_cast<TfrmSelectQuoteRef &>(dialog);
            // Adding from inside the pick dialog stores the phrase under the dialog's code and
            // refreshes the list. It is then row 2 of three, which PickRow takes.
            pick.actAddExecute();
            afterAdd = Rows(Control<QTableView>(dialog, QStringLiteral("DataView"))->model());
            PickRow(dialog, 2);
        });
        editor.PickCondition(2);
        QCOMPARE(prompt, QStringLiteral("납기일"));
        QCOMPARE(listed, QStringList({QStringLiteral("계약 즉시"), QStringLiteral("발주 후 7일")}));
        QCOMPARE(afterAdd, QStringList({QStringLiteral("계약 즉시"), QStringLiteral("발주 후 7일"),
                                        QStringLiteral("협의 후 결정")}));
        // The add prompt's caption and text are built from the condition's label, "납기일".
        QCOMPARE(responder.Asked.first().caption, QStringLiteral("납기일 선택"));
        QCOMPARE(responder.Asked.first().text, QStringLiteral("납기일 선택 편집"));
        QCOMPARE(
            Value(QStringLiteral("select refcode from quoteref where reftext='협의 후 결정'")).toString(),
            QStringLiteral("C"));
        QCOMPARE(editor.eDeliveryDate->Text(), QStringLiteral("협의 후 결정"));

        // The field's text searches; a single match still shows the dialog, as the editor forces it.
        editor.eQuoteValidity->Edit->setText(QStringLiteral("30"));
        bool shown = false;
        WhenShown(
            this, [](QDialog &dialog) { PickRow(dialog); }, &shown);
        editor.PickCondition(0);
        QVERIFY(shown);
        QCOMPARE(editor.eQuoteValidity->Text(), QStringLiteral("발행일로부터 30일"));
    }

    // SelectQuoteRef with a code that has no rows shows an empty list. Select is disabled, and
    // picking only raises a message while the dialog stays open. The call returns false and leaves
    // the caller's text unchanged.
    void thePhrasePickWithoutRows()
    {
        TScriptedResponder responder;
        QString text = QStringLiteral("kept");
        bool stayed = false;
        WhenShown(this, [&stayed](QDialog &dialog) {
            QVERIFY(!Control<QPushButton>(dialog, QStringLiteral("btnSelect"))->isEnabled());
            PickRow(dialog);
            stayed = dialog.isVisible();
        });
        QVERIFY(!SelectQuoteRef(QStringLiteral("결제조건"), QStringLiteral("B"), QStringLiteral("없는 문구"),
                                true, text));
        QVERIFY(stayed);
        QCOMPARE(text, QStringLiteral("kept"));
        QCOMPARE(responder.Asked.size(), 1);
        QVERIFY(responder.Asked.first().text.startsWith(QStringLiteral("선택된 항목이 없습니다.")));
        // Unforced, one match is taken without a dialog.
        InsertQuoteRef(QStringLiteral("B"), QStringLiteral("월말 현금"));
        QVERIFY(SelectQuoteRef(QStringLiteral("결제조건"), QStringLiteral("B"), QStringLiteral("현금"), false,
                               text));
        QCOMPARE(text, QStringLiteral("월말 현금"));
    }

    // Switching the tax type recomputes the existing lines. Tax-exclusive 2 × 5,500 is 11,000
    // supply + 1,100 tax = 12,100. After picking row 1, "부가세포함", the same 11,000 is split into
    // 10,000 supply and 1,000 tax.
    void theTreatmentSwitchRecomputesTheLines()
    {
        TfrmQuoteEditor editor;
        editor.InitNew();
        editor.Lines() = {Line(1, QStringLiteral("볼펜"), 2, 5500)};
        editor.ShowLines();
        editor.ShowTotals();
        QCOMPARE(editor.eAmount->text(), QStringLiteral("12,100"));
        WhenShown(this, [](QDialog &dialog) {
            // setCurrentCell picks row 1 of the tax-type grid before Select is clicked. Row 0
            // would keep the current type.
            auto *grid = Control<QTableWidget>(dialog, QStringLiteral("DataView"));
            grid->setCurrentCell(1, 0);
            QTest::mouseClick(Control<QPushButton>(dialog, QStringLiteral("btnSelect")), Qt::LeftButton);
        });
        editor.PickTaxType();
        QCOMPARE(editor.eTaxType->Text(), QStringLiteral("부가세포함"));
        QCOMPARE(Cell(editor.ItemView, 0, 6), QStringLiteral("10,000"));
        QCOMPARE(Cell(editor.ItemView, 0, 7), QStringLiteral("1,000"));
        QCOMPARE(Cell(editor.ItemView, 0, 8), QStringLiteral("11,000"));
        QCOMPARE(editor.eSupplyPrice->text(), QStringLiteral("10,000"));
        QCOMPARE(editor.eAmount->text(), QStringLiteral("11,000"));
        QVERIFY(editor.StoreQuote());
        // The stored tax type and total follow the switch: taxtype 2 and 11,000.
        QCOMPARE(Value(QStringLiteral("select taxtype from quote")).toInt(), 2);
        QCOMPARE(Value(QStringLiteral("select amount from quote")).toDouble(), 11000.0);
    }

    void theLineDialog()
    {
        TfrmQuoteEditor editor;
        editor.InitNew();
        // Line numbers 1, 2, 7 leave a gap; a new line must follow the highest number, giving 8,
        // not the row count.
        editor.Lines() = {Line(1, QStringLiteral("a"), 1, 1), Line(2, QStringLiteral("b"), 1, 1),
                          Line(7, QStringLiteral("c"), 1, 1)};
        editor.ShowLines();
        // A new line takes the number after the highest; amounts pass the rounding of the options.
        WhenShown(this, [](QDialog &dialog) {
            TypeLine(dialog, QStringLiteral("d"), QStringLiteral("2"), QStringLiteral("15.4"));
        });
        editor.actAddLineExecute();
        QCOMPARE(Column(editor.ItemView, 0), QStringList({QStringLiteral("1"), QStringLiteral("2"),
                                                          QStringLiteral("7"), QStringLiteral("8")}));
        // The typed price 15.4 is shown as 15 under the company's rounding, and 2 × 15 gives 30
        // supply. The new line becomes current, row 3.
        QCOMPARE(Cell(editor.ItemView, 3, 5), QStringLiteral("15"));
        QCOMPARE(Cell(editor.ItemView, 3, 6), QStringLiteral("30"));
        QCOMPARE(editor.CurrentLine(), 3);

        // Not a number: said so, nothing written; "저장후추가" keeps adding.
        TScriptedResponder responder;
        // "abc" as quantity fails and raises NotANumberText while the dialog stays open. The
        // zero-quantity line is then saved with "저장후추가", which clears the fields back to quantity
        // 1, price 0 and no item for the next line.
        WhenShown(this, [](QDialog &dialog) {
            TypeLine(dialog, QStringLiteral("e"), QStringLiteral("abc"), QStringLiteral("1"),
                     "btnSaveAndNew");
            QVERIFY(dialog.isVisible());
            TypeLine(dialog, QStringLiteral("e"), QStringLiteral("0"), QStringLiteral("99"), "btnSaveAndNew");
            auto &line = static_cast<TfrmQuoteItemEditor &>(dialog);
            QVERIFY(line.AddingMode());
            QCOMPARE(line.eQuantity->text(), QStringLiteral("1"));
            QCOMPARE(line.eUnitPrice->text(), QStringLiteral("0"));
            QVERIFY(line.eItem->text().isEmpty());
        });
        editor.actAddLineExecute();
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked.first().text, NotANumberText);
        // Only the valid line was added: five rows, with the zero-quantity line showing amount 0.
        QCOMPARE(editor.ItemView->rowCount(), 5);
        QCOMPARE(Cell(editor.ItemView, 4, 1), QStringLiteral("e"));
        QCOMPARE(Cell(editor.ItemView, 4, 8), QStringLiteral("0"));

        // A change keeps the line's number and remark.
        editor.Lines()[1].Remark = QStringLiteral("급함");
        editor.SetCurrentLine(1);
        WhenShown(this, [](QDialog &dialog) {
            auto &line = static_cast<TfrmQuoteItemEditor &>(dialog);
            QCOMPARE(line.eItem->text(), QStringLiteral("b"));
            TypeLine(dialog, QStringLiteral("b2"), QStringLiteral("3"), QStringLiteral("100"));
        });
        editor.actEditLineExecute();
        QCOMPARE(Cell(editor.ItemView, 1, 0), QStringLiteral("2"));
        QCOMPARE(Cell(editor.ItemView, 1, 1), QStringLiteral("b2"));
        // 3 × 100 is 300 supply plus 10 % tax, 330. Line number 2 and the remark survive the edit.
        QCOMPARE(Cell(editor.ItemView, 1, 8), QStringLiteral("330"));
        QCOMPARE(Cell(editor.ItemView, 1, 9), QStringLiteral("급함"));

        // Delete after the question.
        responder.Queue(TDialogs::Yes);
        editor.SetCurrentLine(0);
        editor.actDeleteLineExecute();
        QCOMPARE(Column(editor.ItemView, 1).first(), QStringLiteral("b2"));
    }

    // Typed by keys: "저장후추가" shows the line in the quote's grid while the dialog stays open for the
    // next; Esc on a typed line asks first (Cancel keeps it, No drops it), on an untouched one it closes.
    void aSavedLineShowsAtOnceAndEscAsks()
    {
        TScriptedResponder responder;
        TfrmQuoteEditor editor;
        editor.InitNew();
        WhenShown(this, [&](QDialog &dialog) {
            QVERIFY(QTest::qWaitForWindowActive(&dialog, HangGuardMs));
            // Key order follows the dialog's tab order. Ctrl+A selects the default before typing,
            // and the final space presses the focused button, so line d with 2 × 150 = 300 is in
            // the grid while the dialog is still open.
            PressKeys({QStringLiteral("d"), QStringLiteral("{Tab}"), QStringLiteral("{Tab}"),
                       QStringLiteral("{CtrlA}"), QStringLiteral("2"), QStringLiteral("{Tab}"),
                       QStringLiteral("{CtrlA}"), QStringLiteral("150"), QStringLiteral("{Tab}"),
                       QStringLiteral(" ")});
            QVERIFY(dialog.isVisible());
            QCOMPARE(editor.ItemView->rowCount(), 1);
            QCOMPARE(Cell(editor.ItemView, 0, 1), QStringLiteral("d"));
            QCOMPARE(Cell(editor.ItemView, 0, 6), QStringLiteral("300"));

            // Typing "e" makes the dialog dirty, so Esc asks. Cancel keeps the dialog and its
            // text; No then closes it without adding a second line.
            responder.Queue(TDialogs::Cancel);
            PressKeys({QStringLiteral("e"), QStringLiteral("{Esc}")});
            QCOMPARE(responder.Asked.size(), 1);
            QCOMPARE(responder.Asked.last().text, QStringLiteral("변경된 내용을 저장하시겠습니까?"));
            QVERIFY(dialog.isVisible());
            QCOMPARE(static_cast<TfrmQuoteItemEditor &>(dialog).eItem->text(), QStringLiteral("e"));
            responder.Queue(TDialogs::No);
            PressKeys({QStringLiteral("{Esc}")});
            QVERIFY(!dialog.isVisible());
        });
        editor.actAddLineExecute();
        QCOMPARE(responder.Asked.size(), 2);
        QCOMPARE(Column(editor.ItemView, 1), QStringList{QStringLiteral("d")});

        // Esc on a line opened for editing and left untouched closes without asking, so the
        // question count stays at 2.
        WhenShown(this, [](QDialog &dialog) {
            QVERIFY(QTest::qWaitForWindowActive(&dialog, HangGuardMs));
            PressKeys({QStringLiteral("{Esc}")});
            QVERIFY(!dialog.isVisible());
        });
        editor.actEditLineExecute();
        QCOMPARE(responder.Asked.size(), 2);
    }

    // The close box, Alt+F4 and a close by the program leave the line dialog as its Esc does: an untouched
    // line at once; a line typed by keys after the question, where 예 writes it into the quote's grid as
    // "저장후닫기" does, 아니오 drops it and 취소 stays with what was typed.
    void everyWayOfClosingAsks_data()
    {
        // Each row pairs a close way from CloseWays with an answer. An empty answer means nothing
        // is typed, and no question should come.
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("answer"); // empty: nothing typed
        for (const QString &way : CloseWays()) {
            for (const QString answer : {"", "예", "아니오", "취소"}) {
                QTest::addRow("%s, %s", qPrintable(way),
                              answer.isEmpty() ? "nothing typed" : qPrintable(answer))
                    << way << answer;
            }
        }
    }

    // When something is typed, every close way must ask the same question. 예 writes line d (2 ×
    // 150 = 300 supply), 아니오 drops it, and 취소 leaves the dialog open with the fields as typed.
    void everyWayOfClosingAsks()
    {
        QFETCH(QString, way);
        QFETCH(QString, answer);
        TScriptedResponder responder;
        TfrmQuoteEditor editor;
        editor.InitNew();
        // AnswerButton maps the row's answer text to the button the responder returns.
        if (!answer.isEmpty())
            responder.Queue(AnswerButton(answer));
        bool open = false;
        WhenShown(this, [&](QDialog &dialog) {
            QVERIFY(QTest::qWaitForWindowActive(&dialog, HangGuardMs));
            if (!answer.isEmpty()) {
                PressKeys({QStringLiteral("d"), QStringLiteral("{Tab}"), QStringLiteral("{Tab}"),
                           QStringLiteral("2"), QStringLiteral("{Tab}"), QStringLiteral("150")});
            }
            CloseBy(dialog, way);
            open = dialog.isVisible();
            // Only when the close was cancelled are the typed fields checked, because a closed
            // dialog has already kept or dropped them.
            if (open) {
                auto &line = static_cast<TfrmQuoteItemEditor &>(dialog);
                QCOMPARE(line.eItem->text(), QStringLiteral("d"));
                QCOMPARE(line.eQuantity->text(), QStringLiteral("2"));
                QCOMPARE(line.eUnitPrice->text(), QStringLiteral("150"));
            }
        });
        editor.actAddLineExecute();
        QCOMPARE(responder.AskedTexts(),
                 answer.isEmpty() ? QString() : QStringLiteral("변경된 내용을 저장하시겠습니까?"));
        QCOMPARE(open, answer == QStringLiteral("취소"));
        const bool kept = answer == QStringLiteral("예");
        QCOMPARE(editor.ItemView->rowCount(), kept ? 1 : 0);
        if (kept) {
            QCOMPARE(Cell(editor.ItemView, 0, 1), QStringLiteral("d"));
            QCOMPARE(Cell(editor.ItemView, 0, 6), QStringLiteral("300"));
        }
    }

    // Moving a line swaps rows but keeps each line's number, so b keeps 2 above a with 1. Moving
    // the first line up or the last down changes nothing. Renumbering then restores 1 to n in grid
    // order.
    void movesKeepNumbersUntilRenumbered()
    {
        TfrmQuoteEditor editor;
        editor.InitNew();
        editor.eEntered->setDate(QDate(2024, 6, 1));
        editor.Lines() = {Line(1, QStringLiteral("a"), 1, 1), Line(2, QStringLiteral("b"), 1, 1),
                          Line(3, QStringLiteral("c"), 1, 1)};
        editor.ShowLines();
        editor.SetCurrentLine(1);
        editor.actMoveUpExecute();
        QCOMPARE(Column(editor.ItemView, 1),
                 QStringList({QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c")}));
        QCOMPARE(Column(editor.ItemView, 0),
                 QStringList({QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("3")}));
        QCOMPARE(editor.CurrentLine(), 0);
        editor.actMoveUpExecute(); // the first line stays first
        QCOMPARE(editor.CurrentLine(), 0);
        editor.SetCurrentLine(2);
        editor.actMoveDownExecute(); // the last line stays last
        QCOMPARE(Column(editor.ItemView, 1).last(), QStringLiteral("c"));
        editor.actRenumberExecute();
        QCOMPARE(Column(editor.ItemView, 0),
                 QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
        // The stored order follows the grid, so reading the quote back gives b before a.
        QVERIFY(editor.StoreQuote());
        TQuote read;
        QVERIFY(ReadQuote(editor.eQuoteNo->text(), read));
        QCOMPARE(read.Lines.at(0).ItemName, QStringLiteral("b"));
        QCOMPARE(read.Lines.at(1).ItemName, QStringLiteral("a"));
    }

    void printingFromTheEditorStoresFirst()
    {
        TfrmQuoteEditor editor;
        editor.InitNew();
        editor.eEntered->setDate(QDate(2024, 7, 1));
        editor.eCustomer->Edit->setText(QStringLiteral("가나상사"));
        // Thirty lines of 1 × 100 are enough to fill two preview pages.
        for (int i = 0; i < 30; ++i)
            editor.Lines().push_back(Line(i + 1, QStringLiteral("품목%1").arg(i + 1), 1, 100));
        editor.ShowLines();
        editor.ShowTotals();

        // "No" neither stores nor prints.
        TScriptedResponder responder;
        responder.Queue(TDialogs::No);
        bool shown = false;
        WhenShown(
            this, [](QDialog &) {}, &shown);
        editor.lblPrintClick();
        QCoreApplication::processEvents();
        QVERIFY(!shown);
        QCOMPARE(Value(QStringLiteral("select count(*) from quote")).toInt(), 0);
        QCOMPARE(responder.Asked.last().caption, QStringLiteral("견적서"));
        QCOMPARE(responder.Asked.last().icon, TDialogs::Warning);
        QCOMPARE(responder.Asked.last().buttons, TDialogs::Yes | TDialogs::No | TDialogs::Cancel);

        responder.Queue(TDialogs::Yes);
        int pages = 0;
        QString caption;
        QString jobTitle;
        // After Yes the quote is stored and the preview opens. Next on the last page stays on page
        // 2, and the setup buttons are disabled. Zoom starts at 100 and is clamped at 200 going up
        // and 10 going down, whatever the click count.
        WhenShown(this, [&](QDialog &dialog) {
            auto &preview = static_cast<TfrmDocumentPreview &>(dialog);
            caption = preview.windowTitle();
            jobTitle = preview.PrintJobTitle();
            pages = preview.PrintPreview->TotalPages();
            QCOMPARE(preview.PrintPreview->Zoom(), 100);
            QTest::mouseClick(preview.btnNextPage, Qt::LeftButton);
            QCOMPARE(preview.PrintPreview->CurrentPage(), 2);
            QCOMPARE(preview.lblPage->text(), QStringLiteral("2 / 2 페이지"));
            QTest::mouseClick(preview.btnNextPage, Qt::LeftButton);
            QCOMPARE(preview.PrintPreview->CurrentPage(), 2);
            QVERIFY(!preview.btnPrinterSetup->isEnabled());
            QVERIFY(!preview.btnPageSetup->isEnabled());
            for (int i = 0; i < 40; ++i)
                QTest::mouseClick(preview.btnZoomIn, Qt::LeftButton);
            QCOMPARE(preview.PrintPreview->Zoom(), 200);
            for (int i = 0; i < 60; ++i)
                QTest::mouseClick(preview.btnZoomOut, Qt::LeftButton);
            QCOMPARE(preview.PrintPreview->Zoom(), 10);
            QTest::mouseClick(preview.btnClose, Qt::LeftButton);
        });
        editor.lblPrintClick();
        QCOMPARE(caption, QStringLiteral("미리보기 - 견적서"));
        QCOMPARE(jobTitle, QStringLiteral("견적서 2024070001"));
        QCOMPARE(pages, 2);
        QCOMPARE(editor.eQuoteNo->text(), QStringLiteral("2024070001"));
        // Cancelling the editor afterwards keeps what the print stored.
        editor.reject();
        QCOMPARE(Value(QStringLiteral("select count(*) from quoteitem where quoteno='2024070001'")).toInt(),
                 30);

        // A later save of the same window replaces it, under the same number.
        editor.Lines().resize(3);
        editor.ShowLines();
        editor.ShowTotals();
        QVERIFY(editor.StoreQuote());
        QCOMPARE(Value(QStringLiteral("select count(*) from quote")).toInt(), 1);
        QCOMPARE(Value(QStringLiteral("select count(*) from quoteitem")).toInt(), 3);
    }

    void editingAQuoteThatIsGone()
    {
        TScriptedResponder responder;
        // Editing a number with no stored quote fails after one message that names the number.
        QVERIFY(!EditQuote(QStringLiteral("2099010001")));
        QCOMPARE(responder.Asked.size(), 1);
        QVERIFY(responder.Asked.first().text.contains(QStringLiteral("2099010001")));
    }

    void theQuoteList()
    {
        const QDate today = QDate::currentDate();
        // Two quotes dated today and one dated yesterday. The list's default period is today only,
        // so it starts with two rows.
        const TQuote first = StoredQuote(today, m_customer, QStringLiteral("가나상사"), 3);
        const TQuote second = StoredQuote(today, m_other, QStringLiteral("다라상사"), 1);
        StoredQuote(today.addDays(-1), m_customer, QStringLiteral("가나상사"), 1);

        TfrmQuoteDetail *list = ShowQuoteDetail();
        QVERIFY(list);
        QCOMPARE(list->windowTitle(), QStringLiteral("견적현황 - 퀼브룩"));
        // Only today's quotes at first.
        QCOMPARE(list->Data->rowCount(), 2);
        QCOMPARE(list->ConditionLabel(1)->text(), QStringLiteral("(전체업체)"));
        const QString period = DateToYmd(today);
        QCOMPARE(list->ConditionLabel(0)->text(), QStringLiteral("%1  부터  %1  까지").arg(period));
        QCOMPARE(list->Data->headerData(2, Qt::Horizontal).toString(), QStringLiteral("거래처코드"));
        // The first quote's three lines of 2 × 1,000 give the 6,000 shown in column 9 of row 0.
        QCOMPARE(list->Data->index(0, 9).data().toString(), QStringLiteral("6,000"));

        // After a change the same quote is current again.
        list->DataView->setCurrentIndex(list->Data->index(1, 0));
        QCOMPARE(list->CurrentQuoteNo(), second.QuoteNo);
        // The edit dialog sets a validity phrase and saves. The list is rebuilt, the same quote
        // must stay current, and the new phrase shows in column 4.
        WhenShown(this, [](QDialog &dialog) {
            auto &editor = static_cast<TfrmQuoteEditor &>(dialog);
            editor.eQuoteValidity->Edit->setText(QStringLiteral("15일"));
            QTest::mouseClick(editor.btnSave, Qt::LeftButton);
        });
        list->actEditQuoteExecute();
        QCOMPARE(list->CurrentQuoteNo(), second.QuoteNo);
        QCOMPARE(list->Data->index(1, 4).data().toString(), QStringLiteral("15일"));

        // "매출처리": a new sales voucher with the quote's customer and lines.
        list->DataView->setCurrentIndex(list->Data->index(0, 0));
        list->actSaleExecute();
        TfrmSaleEditor *sale = OpenSaleWindow();
        QVERIFY(sale);
        QCOMPARE(sale->eCustomer->Id(), m_customer);
        QCOMPARE(sale->eCustomer->Text(), QStringLiteral("가나상사"));
        QCOMPARE(sale->Lines().VisibleCount(), 3);
        QCOMPARE(sale->Lines().Visible(2).ItemName, QStringLiteral("품목3"));
        sale->SkipCloseQuestion = true;
        sale->close();
        QApplication::processEvents();

        // Deleting after the question.
        TScriptedResponder responder;
        responder.Queue(TDialogs::Yes);
        list->actDeleteQuoteExecute();
        QCOMPARE(list->Data->rowCount(), 1);
        QCOMPARE(Value(QStringLiteral("select count(*) from quoteitem where quoteno='%1'").arg(first.QuoteNo))
                     .toInt(),
                 0);

        // An empty list: the row commands do nothing.
        list->Conditions().DateFrom = today.addYears(-5);
        list->Conditions().DateTo = today.addYears(-5);
        QVERIFY(list->BuildReport());
        QCOMPARE(list->Data->rowCount(), 0);
        list->actSaleExecute();
        list->actDeleteQuoteExecute();
        list->actEditQuoteExecute();
        QVERIFY(!OpenSaleWindow());
        QCOMPARE(responder.Asked.size(), 1);

        // The filter: the period and a customer range by partner code.
        WhenShown(this, [this](QDialog &dialog) {
            auto &condition = static_cast<TfrmQuoteCondition &>(dialog);
            condition.eDateFrom->setDate(QDate::currentDate().addDays(-1));
            condition.eDateTo->setDate(QDate::currentDate());
            condition.eBpFrom->setText(QStringLiteral("다라"));
            WhenShown(this, [](QDialog &pick) { PickRow(pick); });
            condition.btnFindBpFromClick();
            condition.eBpTo->setText(QStringLiteral("다라"));
            WhenShown(this, [](QDialog &pick) { PickRow(pick); });
            condition.btnFindBpToClick();
            QTest::mouseClick(Control<QPushButton>(dialog, QStringLiteral("btnOk")), Qt::LeftButton);
        });
        list->actChangeConditionExecute();
        QCOMPARE(list->ConditionLabel(1)->text(), QStringLiteral("다라상사  부터  다라상사  까지"));
        QCOMPARE(list->Data->rowCount(), 1);
        QCOMPARE(list->CurrentQuoteNo(), second.QuoteNo);
        list->close();
        QApplication::processEvents();
    }
};

// Defines the test program's entry point for this class.
QB_TEST_MAIN(TestQuoteWindows)
#include "tst_quotewindows.moc"
