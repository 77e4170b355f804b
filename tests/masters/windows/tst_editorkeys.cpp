/*
 * Drives each master editor as a new user would, by keys and clicks, and checks both where the
 * focus goes and what reaches the table. Kind maps a table name to a factory for its editor.
 * TNewRecordEditor opens that table's record set, builds the editor over it and starts a new
 * record, and PressKeys then plays a script in which brace tokens such as {Tab}, {Enter} and
 * {CtrlTab} stand for keys. StoredRow reads the saved row back by its code in the same
 * "column=value" form as the expected lists, so a failing QCOMPARE shows which field differs. One
 * TTestCompany lives for the whole test case, so the rows saved by one data row stay in the tables
 * for the next.
 */
#include "EditorTestRoutines.h"
#include "KeyEntry.h"
#include "TestSupport.h"
#include "TestValues.h"
#include "masters/services/RecordSet.h"
#include "masters/windows/BankbookEditor.h"
#include "masters/windows/BusiPartEditor.h"
#include "masters/windows/CreditCardEditor.h"
#include "masters/windows/EmployeeEditor.h"
#include "masters/windows/InOutAccountEditor.h"
#include "masters/windows/ItemEditor.h"

#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include <functional>
#include <memory>

// Every master editor filled by keys alone, as a new user does: the code, Tab to the name and on, Ctrl+Tab
// to the next tab, Enter to the save button and Enter on it; then every field is read back from the table.

namespace {

using TMakeEditor = std::function<std::unique_ptr<TfrmRecordEditor>(TRecordSet &)>;

// Returns a factory for the editor type over a given record set. The lambda captures nothing, so
// each call builds a fresh editor.
template<typename TEditor> TMakeEditor Make()
{
    return [](TRecordSet &records) { return std::make_unique<TEditor>(records); };
}

// The table an editor works on, together with the factory that builds that editor.
struct TEditorKind
{
    QString Table;
    TMakeEditor New;
};

// A name that matches none of the five listed falls back to the in/out account editor, so a
// misspelled kind opens that editor instead of failing.
TEditorKind Kind(const QString &name)
{
    if (name == QLatin1String("bankbook"))
        return {name, Make<TfrmBankbookEditor>()};
    if (name == QLatin1String("creditcard"))
        return {name, Make<TfrmCreditCardEditor>()};
    if (name == QLatin1String("busipart"))
        return {name, Make<TfrmBusinessPartnerEditor>()};
    if (name == QLatin1String("employee"))
        return {name, Make<TfrmEmployeeEditor>()};
    if (name == QLatin1String("item"))
        return {name, Make<TfrmItemEditor>()};
    return {QStringLiteral("inoutaccount"), Make<TfrmInOutAccountEditor>()};
}

// The editor of the kind over its whole table, shown and active for a new record.
struct TNewRecordEditor
{
    // Kind is declared before Records, so it is initialised first and Records can take Kind.Table.
    // Swapping the two fields would construct Records from a table name that has not been set yet.
    explicit TNewRecordEditor(const QString &kind)
        : Kind(::Kind(kind))
        , Records(Kind.Table)
    {
        Records.Open();
        // The editor is built only after the set is open, and StartNew runs before ShowActive, so
        // the window appears already on a blank record.
        Editor = Kind.New(Records);
        Editor->StartNew();
        ShowActive(*Editor);
    }
    TEditorKind Kind;
    TRecordSet Records;
    // Owned here, so the editor is destroyed along with the struct at the end of each test.
    std::unique_ptr<TfrmRecordEditor> Editor;
};

// "column=value" for each column of the row with the code.
QStringList StoredRow(const QString &table, const QString &code, const QStringList &expected)
{
    // Column names are the part before the first '=' of each pair, so "feerate=2.5" gives feerate.
    // A pair with no '=', such as "includetax", is taken whole.
    QStringList columns;
    for (const QString &pair : expected)
        columns << pair.section(QLatin1Char('='), 0, 0);
    // The row is found by its alias. When no row has that code, the empty list returned fails the
    // comparison instead of crashing.
    const auto q = OpenDataSet(QStringLiteral("select %1 from %2 where alias='%3'")
                                   .arg(columns.join(QLatin1Char(',')), table, code));
    QStringList row;
    if (!NextRow(*q))
        return row;
    for (int i = 0; i < columns.size(); ++i) {
        const QVariant value = q->value(i);
        // Numbers as typed: 500000, not 5e+05.
        const QString text = value.typeId() == QMetaType::Double ? QString::number(value.toDouble(), 'g', 15)
                                                                 : value.toString();
        // Values that are not doubles, such as the integer flags, are written with toString.
        row << columns.at(i) + QLatin1Char('=') + text;
    }
    return row;
}

} // namespace

class TestEditorKeys : public QObject
{
    Q_OBJECT

    TTestCompany *m_company = nullptr;

private slots:
    // Created once before the first test and deleted in cleanupTestCase. Each data row writes a
    // code of its own into its own table.
    void initTestCase() { m_company = new TTestCompany; }
    void cleanupTestCase() { delete m_company; }

    void newRecordByKeysAlone_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("expected");

        // The bank row has three fields after the code, each reached with Tab; Enter after the URL
        // goes to the save button.
        QTest::newRow("bank account")
            << "bankbook"
            << "BK01" << QStringList{"BK01",
                                     "{Tab}",
                                     "국민은행",
                                     "{Tab}",
                                     "123-456",
                                     "{Tab}",
                                     "https://bank.example",
                                     "{Enter}",
                                     "{Enter}"}
            << QStringList{"bankname=국민은행", "accountnumber=123-456", "url=https://bank.example"};
        QTest::newRow("credit card") << "creditcard"
                                     << "VS01" << QStringList{"VS01", "{Tab}",   "비자",   "{Tab}",
                                                              "2.5",  "{Enter}", "{Enter}"}
                                     << QStringList{"name=비자", "feerate=2.5"};
        // Only the name is typed on the first tab, yet the expected row has legalname equal to it
        // and the partner role 매출처. On the documents tab, Enter keeps the prefilled legal name and
        // moves on to the owner name. Within a tab, Enter moves from field to field.
        QTest::newRow("business partner")
            << "busipart"
            << "P001"
            << QStringList{"P001",      "{Tab}",   "가나상사", "{Tab}",     "{CtrlTab}",    "02-123",
                           "{Tab}",     "010-9",   "{Tab}",    "02-124",    "{Enter}",      "www.ga.na",
                           "{Tab}",     "a@ga.na", "{Tab}",    "서울 중구", "{Tab}",        "1번지",
                           "{CtrlTab}", "{Enter}", "홍길동",   "{Enter}",   "123-45-67890", "{Enter}",
                           "도매",      "{Enter}", "문구",     "{CtrlTab}", "500000",       "{Enter}",
                           "{Enter}",   "{Enter}"}
            << QStringList{"shortname=가나상사",        "legalname=가나상사",
                           "partnerroll=매출처",        "phonenumber=02-123",
                           "cellphone=010-9",           "faxnumber=02-124",
                           "homepageaddress=www.ga.na", "emailaddress=a@ga.na",
                           "address1=서울 중구",        "address2=1번지",
                           "ownername=홍길동",          "orn=123-45-67890",
                           "businesstype=도매",         "businessitem=문구",
                           "creditlimit=500000"};
        // From the registration number, the first Enter reaches the hire date and the next two
        // reach and press the save button, so three Enters end the script.
        QTest::newRow("employee") << "employee"
                                  << "E01"
                                  << QStringList{"E01",       "{Tab}",   "김사원",  "{Tab}",     "영업부",
                                                 "{CtrlTab}", "02-1",    "{Enter}", "010-2",     "{Enter}",
                                                 "서울",      "{Enter}", "2번지",   "{CtrlTab}", "800101-1",
                                                 "{Enter}",   "{Enter}", "{Enter}"}
                                  << QStringList{"fullname=김사원", "divisionname=영업부", "homephone=02-1",
                                                 "cellphone=010-2", "address1=서울",       "address2=2번지",
                                                 "ssn=800101-1"};
        // Typing the full name of a VAT entry stores that entry, here includetax=1.
        QTest::newRow("item") << "item"
                              << "I01"
                              << QStringList{"I01",    "{Tab}",      "볼펜",      "{Tab}",   "0.5mm",
                                             "{Tab}",  "흑색",       "{Tab}",     "EA",      "{CtrlTab}",
                                             "500",    "{Enter}",    "700",       "{Enter}", "900",
                                             "{Tab}",  "부가세포함", "{CtrlTab}", "10",      "{Enter}",
                                             "{Enter}"}
                              << QStringList{"itemname=볼펜",   "subitemname=0.5mm", "shortname=흑색",
                                             "stockunit=EA",    "purchaseprice=500", "wholesaleprice=700",
                                             "retailprice=900", "includetax=1",      "optimalstock=10"};
        // Single characters typed into the three type fields are stored as numbers: inouttype 0,
        // acct 1 and reftype 1.
        QTest::newRow("in/out item") << "inoutaccount"
                                     << "IO1" << QStringList{"IO1",   "{Tab}",   "경비",   "{Tab}", "교통비",
                                                             "{Tab}", "입",      "{Tab}",  "채",    "{Tab}",
                                                             "거",    "{Enter}", "{Enter}"}
                                     << QStringList{"groupname=경비", "name=교통비", "inouttype=0", "acct=1",
                                                    "reftype=1"};
    }

    void newRecordByKeysAlone()
    {
        QFETCH(QString, kind);
        QFETCH(QString, code);
        QFETCH(QStringList, keys);
        QFETCH(QStringList, expected);
        TScriptedResponder responder;
        TNewRecordEditor opened(kind);
        const TEditorKind &editorKind = opened.Kind;
        TfrmRecordEditor *editor = opened.Editor.get();

        PressKeys(keys);
        // PressKeys can fail the test inside itself, and this check stops the test before the
        // table is compared.
        QVERIFY(!QTest::currentTestFailed());
        // The last Enter pressed the save button: the editor waits for the next record.
        QVERIFY(editor->isVisible());
        // Save and new leaves the editor on a fresh, unmodified new record.
        QVERIFY(editor->IsNewRecord());
        QVERIFY(!editor->IsModified());
        QCOMPARE(StoredRow(editorKind.Table, code, expected), expected);
        // value(0) yields an empty entry when nothing was asked, so the failure message needs no
        // check of its own.
        QVERIFY2(responder.Asked.isEmpty(), qPrintable(responder.Asked.value(0).text));
        editor->close();
    }

    // One click on a line of a drop-down list chooses it; what the field then shows is what is saved.
    void dropDownListsChooseOnOneClick_data()
    {
        // tab is the tab to click and also forms the record's code, and row is the list line that
        // is clicked.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("stored");
        QTest::newRow("partner role") << "busipart" << 0 << "btnPartnerRoll"
                                      << "lstPartnerRoll"
                                      << "ePartnerRoll" << 1 << "매입처"
                                      << "partnerroll=매입처";
        QTest::newRow("item VAT") << "item" << 1 << "btnIncludeTax"
                                  << "lstIncludeTax"
                                  << "eIncludeTax" << 0 << "부가세별도"
                                  << "includetax=0";
    }

    void dropDownListsChooseOnOneClick()
    {
        QFETCH(QString, kind);
        QFETCH(int, tab);
        QFETCH(QString, button);
        QFETCH(QString, list);
        QFETCH(QString, field);
        QFETCH(int, row);
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        TScriptedResponder responder;
        TNewRecordEditor opened(kind);
        const TEditorKind &editorKind = opened.Kind;
        TfrmRecordEditor *editor = opened.Editor.get();
        // Tab 1 gives the code "DD1", so each data row saves under a code of its own.
        const QString code = QStringLiteral("DD") + QString::number(tab);
        // The code and the name are entered first, as in the key scripts, before the tab is
        // switched.
        PressKeys({code, "{Tab}", "한번"});
        QTabBar *bar = Control<QTabWidget>(*editor, QStringLiteral("PageControl1"))->tabBar();
        // The tab is clicked at the centre of its rectangle on the bar, the way a user does.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());

        Click(*editor, button);
        auto *drop = Control<QListWidget>(*editor, list);
        QVERIFY(drop->isVisible());
        // A single click on the line's rectangle is enough: the list must already be hidden
        // afterwards.
        QTest::mouseClick(drop->viewport(), Qt::LeftButton, {},
                          drop->visualItemRect(drop->item(row)).center());
        QVERIFY(!drop->isVisible());
        QLineEdit *edit = Edit(*editor, qPrintable(field));
        QCOMPARE(edit->text(), shown);
        // After the choice the field keeps the focus, so the keys below start from there.
        QCOMPARE(QApplication::focusWidget(), edit);

        // Return in the field moves the focus to save and new, and the second Return presses it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), Control<QWidget>(*editor, QStringLiteral("btnSaveAndNew")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(StoredRow(editorKind.Table, code, {stored}), QStringList{stored});
        QVERIFY(responder.Asked.isEmpty());
        editor->close();
    }

    // A VAT treatment typed that names no entry of the list is refused at saving, nothing written.
    void aTypedVatTreatmentOutsideTheListIsRefused()
    {
        TScriptedResponder responder;
        TRecordSet records(QStringLiteral("item"));
        records.Open();
        TShownRecordEditor<TfrmItemEditor> shown(records, false);
        // The keys Tab over the empty first-tab fields, Ctrl+Tab to the next tab, then Tab three
        // times to the VAT field and type a text that is not a list entry.
        PressKeys({"X01", "{Tab}", "연필", "{Tab}", "{Tab}", "{Tab}", "{CtrlTab}", "{Tab}", "{Tab}", "{Tab}",
                   "면세"});
        QCOMPARE(QApplication::focusWidget(), Edit(shown.editor, "eIncludeTax"));
        // Enter goes to the save button and Enter on it tries to save.
        PressKeys({"{Enter}", "{Enter}"});
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked.first().text, QStringLiteral("부가세처리를 목록에서 선택하세요."));
        // After the refusal the focus is back in the VAT field, and the next keys type there.
        QCOMPARE(QApplication::focusWidget(), Edit(shown.editor, "eIncludeTax"));
        // Count is given a table name followed by its where clause.
        QCOMPARE(Count(QStringLiteral("item where alias='X01'")), 0);
        // The name of an entry typed in full is taken.
        PressKeys({"부가세포함", "{Enter}", "{Enter}"});
        QCOMPARE(StoredRow(QStringLiteral("item"), QStringLiteral("X01"), {"includetax"}),
                 QStringList{"includetax=1"});
        Click(shown.editor, QStringLiteral("btnCancel"));
    }

    // Tab goes round every field of the tab shown and the buttons, in reading order, and on to the first
    // field again; Shift+Tab goes the same way back.
    void tabGoesRoundTheShownTab_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QStringList>("round");
        // Every round ends with the three buttons and then the tab bar, which Qt names
        // qt_tabwidget_tabbar inside a QTabWidget.
        const QStringList buttons = {"btnSaveAndNew", "btnSaveAndClose", "btnCancel", "qt_tabwidget_tabbar"};
        // Each round starts with the field that holds the focus just after Ctrl+Tab reaches that
        // tab.
        QTest::newRow("partner 연락처")
            << "busipart" << 1
            << QStringList{"ePhoneNumber",  "eCellPhone", "eFaxNumber", "eHomepageAddress",
                           "eEMailAddress", "eAddress1",  "eAddress2"} +
                   buttons;
        QTest::newRow("partner 증빙")
            << "busipart" << 2
            << QStringList{"eLegalName", "eOwnerName", "eORN", "eBusinessType", "eBusinessItem"} + buttons;
        QTest::newRow("partner 기타")
            << "busipart" << 3 << QStringList{"eCreditLimit", "eIncharge"} + buttons;
        QTest::newRow("employee 연락처")
            << "employee" << 1 << QStringList{"eHomePhone", "eCellPhone", "eAddress1", "eAddress2"} + buttons;
    }

    void tabGoesRoundTheShownTab()
    {
        QFETCH(QString, kind);
        QFETCH(int, tab);
        QFETCH(QStringList, round);
        TScriptedResponder responder;
        TNewRecordEditor opened(kind);
        PressKeys({"P9", "{Tab}", "이름"});
        // Starting from the first tab, tab Ctrl+Tabs reach the tab with that index.
        for (int i = 0; i < tab; ++i)
            PressKeys({"{CtrlTab}"});
        // With no focus widget the name is empty, so the comparison fails instead of dereferencing
        // null.
        const auto focusName = [] {
            return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        };
        QCOMPARE(focusName(), round.first());
        QStringList forward;
        // After round.size() Tabs the focus should be back where it started, so the expected list
        // is the round rotated by one. For the 기타 row that is eIncharge, the three buttons, the
        // tab bar, then eCreditLimit.
        for (int i = 0; i < round.size(); ++i) {
            PressKeys({"{Tab}"});
            forward << focusName();
        }
        QCOMPARE(forward, round.mid(1) + round.mid(0, 1));
        QStringList back;
        // Each Shift+Tab result is prepended. After round.size() steps the list reads in forward
        // order, ending at round.first() again. For three names A, B, C, stepping back gives C, B,
        // A, and prepending builds A, B, C.
        for (int i = 0; i < round.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            back.prepend(focusName());
        }
        QCOMPARE(back, round);
        QVERIFY2(responder.Asked.isEmpty(), qPrintable(responder.Asked.value(0).text));
        opened.Editor->close();
    }

    // A click on a tab puts the focus on the tab's first field, whatever had it on the tab before.
    void aClickedTabFocusesItsFirstField()
    {
        TScriptedResponder responder;
        TRecordSet records(QStringLiteral("busipart"));
        records.Open();
        TShownRecordEditor<TfrmBusinessPartnerEditor> shown(records, false);
        auto *tabs = Control<QTabWidget>(shown.editor, QStringLiteral("PageControl1"));
        QTabBar *bar = tabs->tabBar();
        // Tab index 2 is the third tab, whose first field is eLegalName.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
        QCOMPARE(tabs->currentIndex(), 2);
        QCOMPARE(QApplication::focusWidget(), Edit(shown.editor, "eLegalName"));
        // Enter moves from the legal name to the owner name and from there to the registration
        // number, so the typed texts land in those two fields.
        PressKeys({"{Enter}", "대표", "{Enter}", "1234"});
        QCOMPARE(Edit(shown.editor, "eOwnerName")->text(), QStringLiteral("대표"));
        QCOMPARE(Edit(shown.editor, "eORN")->text(), QStringLiteral("1234"));
        Click(shown.editor, QStringLiteral("btnCancel"));
    }
};

QB_TEST_MAIN(TestEditorKeys)
#include "tst_editorkeys.moc"
