/*
 * Exercises the modal pick dialogs through their public Select entry points. Each test first
 * queues an act with WhenShown and then calls an entry point. The entry point's modal loop runs
 * the queued act against the live dialog, which is found as the active modal widget. The act finds
 * controls by object name, sends keys or clicks, and either picks, cancels, or leaves the dialog
 * open for WhenShown to reject. The fixture rows added once in initTestCase are shared by every
 * test, so tests that change rows undo the change with scope guards, and cleanup clears the
 * editors and openers a test registered.
 */
#include "Fixtures.h"
#include "KeyEntry.h"
#include "TestSupport.h"
#include "data/Dbacc.h"
#include "masters/services/RecordEditors.h"
#include "masters/windows/PickDialogs.h"
#include "masters/windows/SelectList.h"
#include "masters/windows/SelectTaxType.h"
#include "services/FunctionOpeners.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QWindow>

#include <functional>

namespace {

// Finds the child of the given type and object name anywhere below the window. A missing control
// aborts the whole run with qFatal rather than failing one check, because every caller
// dereferences the result at once.
template<typename T> T *Control(const QWidget &window, const QString &name)
{
    T *control = window.findChild<T *>(name);
    if (!control)
        qFatal("no control %s", qPrintable(name));
    return control;
}

QTableView *Grid(const QWidget &dialog)
{
    // Every list dialog shows its rows in a view named DataView; the tax type tests fetch the same
    // view as a QTableWidget to read its current row.
    return Control<QTableView>(dialog, QStringLiteral("DataView"));
}

QLineEdit *SearchBox(const QWidget &dialog)
{
    return Control<QLineEdit>(dialog, QStringLiteral("eFind"));
}

QAction *Command(const QWidget &dialog, const char *name)
{
    return Control<QAction>(dialog, QLatin1String(name));
}

// The texts of one column of the list.
QStringList Column(const QWidget &dialog, int column = 0)
{
    // Reads the model's display data, so the result reflects the current search and filter. For
    // example, the partner list searched with the prefix shared by P01 and P02 yields those two
    // codes in row order.
    const QAbstractItemModel *model = Grid(dialog)->model();
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, column).data().toString();
    return texts;
}

// Runs the act on the modal dialog once it is shown; a dialog the act left open is cancelled, so that a
// failed check never leaves the test waiting.
void WhenShown(QObject *context, const std::function<void(QDialog &)> &act, bool *shown = nullptr)
{
    // A zero-delay timer fires only once an event loop runs. Here that loop is the modal loop of
    // the entry point, which the test calls after WhenShown returns. The context object drops the
    // timer if it is destroyed first.
    QTimer::singleShot(0, context, [act, shown] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        // Set before the null check so that a test can tell no dialog was open when the timer
        // fired, as notesAreLimitedByTheVariants does.
        if (shown)
            *shown = dialog != nullptr;
        if (!dialog)
            return;
        // Keys and clicks sent by the act go to the focused widget, so the dialog is activated
        // first; HangGuardMs bounds the wait.
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog, HangGuardMs));
        act(*dialog);
        // The act may already have picked or cancelled. A dialog still open is rejected, which
        // ends the modal loop so the test goes on to its checks after the entry point.
        if (dialog->isVisible())
            dialog->reject();
    });
}

// Collects the open requests sent to the function codes it registers, without opening anything, so
// tests can check the code, record key and date range a command asked for. The registered lambda
// captures this, so an instance must live until the dialog has closed; cleanup unregisters the
// codes afterwards.
struct TRecordedOpen
{
    QList<TOpenRequest> requests;
    void Register(int code)
    {
        // Requests are appended in arrival order, so a test can index the first and second command
        // it triggered.
        RegisterFunctionOpener(code, [this](const TOpenRequest &request) { requests << request; });
    }
};

// Pick entry points with their record dropped, by the member's form class.
using TEntry =
    std::function<bool(const QString &title, const QString &filter, const QString &search, bool force)>;

// Maps a dialog's form class name to a call of its entry point with a local record that is then
// dropped. Data-driven tests can therefore open any list by the same name they compare with the
// dialog's metaObject class name. A name matching no branch falls through to the account-group
// picker.
TEntry EntryOf(const QString &formClass)
{
    if (formClass == QLatin1String("TfrmSelectBankbook"))
        return [](auto &t, auto &f, auto &s, bool force) {
            TBankbookRecord r;
            return SelectBankbook(t, f, s, force, r);
        };
    if (formClass == QLatin1String("TfrmSelectNote"))
        return [](auto &t, auto &f, auto &s, bool force) {
            TNoteRecord r;
            return SelectNote(t, f, s, force, r);
        };
    if (formClass == QLatin1String("TfrmSelectBusiPart"))
        return [](auto &t, auto &f, auto &s, bool force) {
            TBusiPartRecord r;
            return SelectBusiPart(t, f, s, force, r);
        };
    if (formClass == QLatin1String("TfrmSelectEmployee"))
        return [](auto &t, auto &f, auto &s, bool force) {
            TEmployee r;
            return SelectEmployee(t, f, s, force, r);
        };
    if (formClass == QLatin1String("TfrmSelectItem"))
        return [](auto &t, auto &f, auto &s, bool force) {
            TItemRecord r;
            return SelectItem(t, f, s, force, r);
        };
    if (formClass == QLatin1String("TfrmSelectCard"))
        return [](auto &t, auto &f, auto &s, bool force) {
            TCreditCardRecord r;
            return SelectCard(t, f, s, force, r);
        };
    if (formClass == QLatin1String("TfrmSelectInOutAccount"))
        return [](auto &t, auto &f, auto &s, bool force) {
            TInOutAccount r;
            return SelectInOutAccount(t, f, s, force, r);
        };
    if (formClass == QLatin1String("TfrmSelectInoutAccountGroup"))
        return [](auto &t, auto &f, auto &s, bool force) {
            QString g;
            return SelectInoutAccountGroup(t, f, s, force, g);
        };
    if (formClass == QLatin1String("TfrmSelectTaxType"))
        return [](auto &t, auto &, auto &s, bool) {
            // The tax type entry ignores the filter and force arguments and passes the row in and
            // out. taxTypeStartsOnTheFoundRow shows the returned row is one more than the grid row
            // taken, so grid row 3 comes back as 4.
            int row = 1;
            return SelectTaxType(t, QString(), s, row);
        };
    return [](auto &t, auto &f, auto &s, bool force) {
        int k = 0;
        QString g;
        return SelectReceivePayEtcAcc2(t, f, s, force, k, g);
    };
}

} // namespace

// Runs as one Qt test object: initTestCase builds the shared data, cleanup runs after each test
// function and each data row, and cleanupTestCase deletes the company at the end.
class TestPickDialogs : public QObject
{
    Q_OBJECT

private:
    // Created before any fixture row is added and deleted only in cleanupTestCase, so every test
    // sees the same rows.
    TTestCompany *m_company = nullptr;
    // Keys returned by Fixture::AddBankbook, compared with the PKId of a picked record and with
    // the RecordId of a report request.
    int m_bank1 = 0;
    int m_bank2 = 0;
    // Keys of P01 to P04 in the order they are added, so index 2 is P03 and index 3 is P04.
    QList<int> m_partners;

    // Registering an empty editor for each kind and unregistering each function code returns both
    // registries to the state where nothing is registered. The "nothing registered" row of
    // relatedCommandsFollowTheRegistries relies on this state. The kinds and codes listed cover
    // every one these tests register.
    void ForgetRegistrations()
    {
        for (const TMasterKind kind :
             {TMasterKind::BusiPart, TMasterKind::Item, TMasterKind::Employee, TMasterKind::Bankbook,
              TMasterKind::CreditCard, TMasterKind::InOutAccount})
            RegisterRecordEditor(kind, {});
        for (const int code : {80101, 80201, 20201, 30201})
            UnregisterFunctionOpener(code);
    }

private slots:
    // The four partners carry four different roles, which the filter tests and
    // partnerLedgersFollowTheRole rely on. The two bankbooks and the two items each share a search
    // prefix, so a search on that prefix lists two rows.
    void initTestCase()
    {
        m_company = new TTestCompany;
        m_bank1 =
            Fixture::AddBankbook(QStringLiteral("B01"), QStringLiteral("국민은행"), QStringLiteral("111-22"));
        m_bank2 =
            Fixture::AddBankbook(QStringLiteral("B02"), QStringLiteral("신한은행"), QStringLiteral("333-44"));
        m_partners << Fixture::AddPartner(QStringLiteral("P01"), QStringLiteral("가나상사"),
                                          QStringLiteral("매출처"))
                   << Fixture::AddPartner(QStringLiteral("P02"), QStringLiteral("가나물산"),
                                          QStringLiteral("매입처"))
                   << Fixture::AddPartner(QStringLiteral("P03"), QStringLiteral("다라상회"),
                                          QStringLiteral("고객"))
                   << Fixture::AddPartner(QStringLiteral("P04"), QStringLiteral("마바상사"),
                                          QStringLiteral("매입매출처"));
        Fixture::AddEmployee(QStringLiteral("E01"), QStringLiteral("김철수"));
        Fixture::AddItem(QStringLiteral("I01"), QStringLiteral("볼펜"));
        Fixture::AddItem(QStringLiteral("I02"), QStringLiteral("볼트"));
        Fixture::AddCreditCard(QStringLiteral("C01"), QStringLiteral("비씨카드"));
        // The two notes share the prefix "N-0" and differ in amount, so
        // theNoteListAnswersTheMouseOnly can tell from the amount which row was picked.
        Fixture::AddNote(QStringLiteral("N-01"), Currency(1000));
        Fixture::AddNote(QStringLiteral("N-02"), Currency(2500000));
    }

    void cleanupTestCase() { delete m_company; }

    // Runs after every test function and data row, even one that failed, so no registration
    // reaches the next test.
    void cleanup() { ForgetRegistrations(); }

    void opensWithTheSearchText_data()
    {
        // Each row names the form class, an optional title and the search text, then what the
        // dialog must show: its caption, its prompt, its column headers and the first column's
        // texts.
        QTest::addColumn<QString>("formClass");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("bank accounts")
            << "TfrmSelectBankbook" << QString() << "은행"
            << "은행계좌 선택"
            << "은행계좌를 선택하세요." << QStringList{"코드", "은행이름", "계좌번호"}
            << QStringList{"B01", "B02"};
        // When a title is passed, the prompt label shows that title in place of the list's default
        // prompt.
        QTest::newRow("partners, with a title")
            << "TfrmSelectBusiPart"
            << "매출처를 고르세요."
            << "가나"
            << "거래처 선택"
            << "매출처를 고르세요." << QStringList{"코드", "업체명", "전화번호", "사업자등록번호", "대표자명"}
            << QStringList{"P01", "P02"};
        // The search "n-0" is lowercase but still lists N-01 and N-02, so the note search matches
        // regardless of letter case.
        QTest::newRow("notes") << "TfrmSelectNote" << QString() << "n-0"
                               << "어음 선택"
                               << "어음을 선택하세요." << QStringList{"어음번호", "액면가", "만기일"}
                               << QStringList{"N-01", "N-02"};
        QTest::newRow("items") << "TfrmSelectItem" << QString() << "볼"
                               << "상품 찾기"
                               << "상품을 선택하세요." << QStringList{"코드", "품목명", "규격", "상세규격"}
                               << QStringList{"I01", "I02"};
        // The search matches one employee, and the dialog still opens because force is true.
        QTest::newRow("employees, forced")
            << "TfrmSelectEmployee" << QString() << "철수"
            << "사원 찾기"
            << "사원을 선택하세요." << QStringList{"코드", "성명", "부서"} << QStringList{"E01"};
        QTest::newRow("cards, forced")
            << "TfrmSelectCard" << QString() << ""
            << "카드 선택"
            << "카드를 선택하세요." << QStringList{"코드", "카드이름"} << QStringList{"C01"};
        // These codes are not among the rows initTestCase adds, so this row depends on the in/out
        // items the test company already holds.
        QTest::newRow("in/out items")
            << "TfrmSelectInOutAccount" << QString() << "어음"
            << "입출금항목 선택"
            << "입출금항목을 선택하세요." << QStringList{"코드", "항목명"}
            << QStringList{"SYS2001", "SYS2002", "SYS2003", "SYS3001", "SYS3002", "SYS3003"};
        QTest::newRow("in/out groups")
            << "TfrmSelectInoutAccountGroup" << QString() << "어음"
            << "입출금그룹 찾기"
            << "입출금그룹을 선택하세요." << QStringList{"입출금그룹"} << QStringList{"받을어음", "지급어음"};
        // A search matching no account opens an empty list and keeps the text in the box. The
        // partner list differs, as noMatchOpensTheWholeListForPartners shows.
        QTest::newRow("account groups, none")
            << "TfrmSelectReceivePayEtcAcc2" << QString() << "없는계정"
            << "계정 찾기"
            << "계정을 선택하세요." << QStringList{"계정명", "관련항목"} << QStringList{};
    }

    void opensWithTheSearchText()
    {
        QFETCH(QString, formClass);
        QFETCH(QString, title);
        QFETCH(QString, search);
        QFETCH(QString, caption);
        QFETCH(QString, prompt);
        QFETCH(QStringList, headers);
        QFETCH(QStringList, codes);
        // Set by WhenShown only when a modal dialog was open, so the check after the call proves
        // the act ran and the entry point did not return without a dialog.
        bool shown = false;
        WhenShown(
            this,
            [&](QDialog &dialog) {
                // Comparing the class name ties each EntryOf branch to the dialog it actually
                // opens.
                QCOMPARE(QString::fromLatin1(dialog.metaObject()->className()), formClass);
                QCOMPARE(dialog.windowTitle(), caption);
                QCOMPARE(Control<QLabel>(dialog, QStringLiteral("lblPrompt"))->text(), prompt);
                QCOMPARE(SearchBox(dialog)->text(), search);
                // The search box holds the focus when the dialog opens.
                // enterTakesTheHighlightedRow relies on this when it presses Enter without
                // focusing anything first.
                QCOMPARE(dialog.focusWidget(), SearchBox(dialog));
                const QAbstractItemModel *model = Grid(dialog)->model();
                QStringList shownHeaders;
                for (int c = 0; c < model->columnCount(); ++c)
                    shownHeaders << model->headerData(c, Qt::Horizontal).toString();
                QCOMPARE(shownHeaders, headers);
                QCOMPARE(Column(dialog), codes);
                QTest::mouseClick(Control<QPushButton>(dialog, QStringLiteral("btnCancel")), Qt::LeftButton);
            },
            &shown);
        // Force is true so that a search matching a single row still shows the dialog. The act
        // ends with Cancel, so the entry point must report no pick.
        QVERIFY(!EntryOf(formClass)(title, QString(), search, true));
        QVERIFY(shown);
    }

    void cancelLeavesTheRecord()
    {
        // Escape pressed in the search box cancels the whole dialog rather than just clearing the
        // text.
        WhenShown(this, [](QDialog &dialog) { QTest::keyClick(SearchBox(dialog), Qt::Key_Escape); });
        TBusiPartRecord record;
        record.Alias = QStringLiteral("그대로");
        // The record passed in must come back untouched: PKId stays zero and the preset Alias
        // survives.
        QVERIFY(!SelectBusiPart(QString(), QString(), QStringLiteral("가나"), false, record));
        QCOMPARE(record.PKId, 0);
        QCOMPARE(record.Alias, QStringLiteral("그대로"));
    }

    // A partner search matching nothing opens the dialog with the box cleared. The list then shows
    // every partner the caller's filter allows, which here is every partner except P02, whose role
    // the filter excludes.
    void noMatchOpensTheWholeListForPartners()
    {
        QStringList listed;
        QString box;
        WhenShown(this, [&](QDialog &dialog) {
            listed = Column(dialog);
            box = SearchBox(dialog)->text();
            QTest::mouseClick(Control<QPushButton>(dialog, QStringLiteral("btnCancel")), Qt::LeftButton);
        });
        TBusiPartRecord record;
        QVERIFY(!SelectBusiPart(QString(), QStringLiteral("PartnerRoll <> '매입처'"),
                                QStringLiteral("없는업체"), false, record));
        QCOMPARE(record.PKId, 0);
        QCOMPARE(box, QString());
        QCOMPARE(listed, (QStringList{"P01", "P03", "P04"}));
    }

    // Pressing Enter after new text is typed in the box searches rather than picks. The dialog
    // stays open, the list narrows to P03 and focus moves to the grid, where a second Enter takes
    // that row.
    void enterSearchesAndPicks()
    {
        WhenShown(this, [](QDialog &dialog) {
            QLineEdit *find = SearchBox(dialog);
            find->setFocus();
            find->setText(QStringLiteral("다라"));
            QTest::keyClick(find, Qt::Key_Return);
            QVERIFY(dialog.isVisible());
            QCOMPARE(Column(dialog), QStringList{"P03"});
            QCOMPARE(dialog.focusWidget(), Grid(dialog));
            QTest::keyClick(Grid(dialog), Qt::Key_Return);
        });
        TBusiPartRecord record;
        QVERIFY(SelectBusiPart(QString(), QString(), QStringLiteral("가나"), false, record));
        // Index 2 of m_partners is P03, the third partner added.
        QCOMPARE(record.PKId, m_partners.at(2));
        QCOMPARE(record.ShortName, QStringLiteral("다라상회"));
    }

    // Every pick dialog opens with a row highlighted and takes it on Enter, also from the search box
    // while it holds what the list was searched for; a new text there is searched first. The note list
    // answers the mouse only.
    void enterTakesTheHighlightedRow_data()
    {
        QTest::addColumn<QString>("formClass");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<bool>("picked");
        // Each row's keys are pressed in order by PressKeys. picked says whether the entry point
        // must return true.
        const QStringList enter = {QStringLiteral("{Enter}")};
        QTest::newRow("bank accounts") << "TfrmSelectBankbook"
                                       << "은행" << enter << true;
        QTest::newRow("partners") << "TfrmSelectBusiPart"
                                  << "가나" << enter << true;
        QTest::newRow("items") << "TfrmSelectItem"
                               << "볼" << enter << true;
        QTest::newRow("employees") << "TfrmSelectEmployee"
                                   << "철수" << enter << true;
        QTest::newRow("cards") << "TfrmSelectCard"
                               << "" << enter << true;
        QTest::newRow("in/out items") << "TfrmSelectInOutAccount"
                                      << "어음" << enter << true;
        QTest::newRow("in/out groups") << "TfrmSelectInoutAccountGroup"
                                       << "어음" << enter << true;
        // Account groups and tax types open with an empty search and still have a highlighted row
        // that Enter can take.
        QTest::newRow("account groups") << "TfrmSelectReceivePayEtcAcc2"
                                        << "" << enter << true;
        QTest::newRow("tax types") << "TfrmSelectTaxType"
                                   << "" << enter << true;
        // The note list ignores Enter, so this row expects the dialog to stay open.
        QTest::newRow("notes") << "TfrmSelectNote"
                               << "n-0" << enter << false;
        // Replacing the text with one that matches another partner turns the first Enter into a
        // search, so the dialog stays open. The next row shows that a second Enter then takes the
        // found row.
        QTest::newRow("a new text searched first")
            << "TfrmSelectBusiPart"
            << "가나" << QStringList{"{CtrlA}", "다라", "{Enter}"} << false;
        QTest::newRow("then taken") << "TfrmSelectBusiPart"
                                    << "가나" << QStringList{"{CtrlA}", "다라", "{Enter}", "{Enter}"} << true;
    }

    void enterTakesTheHighlightedRow()
    {
        QFETCH(QString, formClass);
        QFETCH(QString, search);
        QFETCH(QStringList, keys);
        QFETCH(bool, picked);
        bool open = false;
        WhenShown(this, [&](QDialog &dialog) {
            PressKeys(keys);
            // Read right after the keys and before WhenShown's reject, so it tells whether the
            // keys alone closed the dialog. It must therefore be the opposite of the result.
            open = dialog.isVisible();
        });
        QCOMPARE(EntryOf(formClass)(QString(), QString(), search, true), picked);
        QCOMPARE(open, !picked);
    }

    // After a search that finds nothing, the focus stays in the box for another try, and Select is
    // disabled because there is no row to take.
    void aSearchFindingNothingKeepsTheFocusInTheBox()
    {
        WhenShown(this, [](QDialog &dialog) {
            QLineEdit *find = SearchBox(dialog);
            find->setText(QStringLiteral("없는은행"));
            QTest::keyClick(find, Qt::Key_Return);
            QCOMPARE(Column(dialog), QStringList{});
            QCOMPARE(dialog.focusWidget(), find);
            QVERIFY(!Control<QPushButton>(dialog, QStringLiteral("btnSelect"))->isEnabled());
        });
        TBankbookRecord record;
        QVERIFY(!SelectBankbook(QString(), QString(), QStringLiteral("국민"), true, record));
    }

    void f3SearchesWhereTheMemberSaysSo_data()
    {
        QTest::addColumn<QString>("formClass");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("searches");
        // searches says whether F3, pressed with new text in the box and the focus in the grid,
        // reruns the search for that list. Partners and cards rerun it; bankbooks and items leave
        // the list unchanged. The typed card text matches nothing, so a rerun shows up as the list
        // emptying.
        QTest::newRow("partners") << "TfrmSelectBusiPart"
                                  << "가나"
                                  << "다라" << true;
        QTest::newRow("cards") << "TfrmSelectCard"
                               << ""
                               << "없는카드" << true;
        QTest::newRow("bank accounts") << "TfrmSelectBankbook"
                                       << "은행"
                                       << "국민" << false;
        QTest::newRow("items") << "TfrmSelectItem"
                               << "볼"
                               << "볼펜" << false;
    }

    void f3SearchesWhereTheMemberSaysSo()
    {
        QFETCH(QString, formClass);
        QFETCH(QString, search);
        QFETCH(QString, typed);
        QFETCH(bool, searches);
        WhenShown(this, [&](QDialog &dialog) {
            const QStringList before = Column(dialog);
            SearchBox(dialog)->setText(typed);
            // The focus is moved to the grid so the outcome does not rest on the box having the
            // focus. The F3 key goes to the dialog itself.
            Grid(dialog)->setFocus();
            QTest::keyClick(&dialog, Qt::Key_F3);
            // Each typed text would list rows different from the initial ones if a search ran. For
            // example, the bank search typed here would shrink B01 and B02 to B01. So any change
            // in the list means F3 searched.
            QCOMPARE(Column(dialog) != before, searches);
        });
        EntryOf(formClass)(QString(), QString(), search, true);
    }

    // Clicking Label35 lists everything the caller's filter allows: the box is cleared, and the
    // one row found by the search widens to P01, P03 and P04. The filter survives while the search
    // does not.
    void wholeListKeepsTheCallersFilter()
    {
        WhenShown(this, [](QDialog &dialog) {
            QCOMPARE(Column(dialog), QStringList{"P03"});
            QTest::mouseClick(Control<QLabel>(dialog, QStringLiteral("Label35")), Qt::LeftButton);
            QCOMPARE(SearchBox(dialog)->text(), QString());
            QCOMPARE(Column(dialog), (QStringList{"P01", "P03", "P04"}));
        });
        TBusiPartRecord record;
        SelectBusiPart(QString(), QStringLiteral("PartnerRoll <> '매입처'"), QStringLiteral("다라"), true,
                       record);
    }

    void anEmptyListCannotBePicked()
    {
        // Collects in Asked each message the dialog raises, so the warning raised by Enter on an
        // empty grid can be checked afterwards.
        TScriptedResponder responder;
        WhenShown(this, [](QDialog &dialog) {
            QCOMPARE(Column(dialog), QStringList{});
            QVERIFY(!Control<QPushButton>(dialog, QStringLiteral("btnSelect"))->isEnabled());
            Grid(dialog)->setFocus();
            // Enter on an empty grid must not close the dialog; it raises exactly one message with
            // an empty caption and the text checked below.
            QTest::keyClick(Grid(dialog), Qt::Key_Return);
            QVERIFY(dialog.isVisible());
        });
        TBankbookRecord record;
        // The search matches no bankbook. The dialog still opens with force false, as the one
        // recorded message proves.
        QVERIFY(!SelectBankbook(QString(), QString(), QStringLiteral("농협"), false, record));
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked.at(0).caption, QString());
        QCOMPARE(responder.Asked.at(0).text,
                 QStringLiteral(
                     "선택된 항목이 없습니다.\n\n찾는 항목이 목록에 없다면, '관련항목'에서 신규 항목을\n"
                     "등록할 수 있습니다."));
        QCOMPARE(record.PKId, 0);
    }

    // The pick fills the record from the current row, not the first. Down from the first row makes
    // I02 current, so Enter returns I02 with its item name.
    void thePickFillsTheRowUnderTheCursor()
    {
        WhenShown(this, [](QDialog &dialog) {
            Grid(dialog)->setFocus();
            QTest::keyClick(Grid(dialog), Qt::Key_Down);
            QTest::keyClick(Grid(dialog), Qt::Key_Return);
        });
        TItemRecord record;
        QVERIFY(SelectItem(QString(), QString(), QStringLiteral("볼"), false, record));
        QCOMPARE(record.Alias, QStringLiteral("I02"));
        QCOMPARE(record.ItemName, QStringLiteral("볼트"));

        // The same holds for the Select button: with the second bankbook current, the record gets
        // m_bank2 and a Title made of the bank name and the account number joined by a comma and a
        // space.
        WhenShown(this, [](QDialog &dialog) {
            Grid(dialog)->setFocus();
            QTest::keyClick(Grid(dialog), Qt::Key_Down);
            QTest::mouseClick(Control<QPushButton>(dialog, QStringLiteral("btnSelect")), Qt::LeftButton);
        });
        TBankbookRecord account;
        QVERIFY(SelectBankbook(QString(), QString(), QStringLiteral("은행"), false, account));
        QCOMPARE(account.PKId, m_bank2);
        QCOMPARE(account.Title, QStringLiteral("신한은행, 333-44"));
    }

    // Enter on the note grid leaves the dialog open. A click on the second row's centre followed
    // by a double-click there picks N-02, and its amount confirms which row was taken.
    void theNoteListAnswersTheMouseOnly()
    {
        WhenShown(this, [](QDialog &dialog) {
            QTableView *grid = Grid(dialog);
            grid->setFocus();
            QTest::keyClick(grid, Qt::Key_Return);
            QVERIFY(dialog.isVisible());
            const QRect second = grid->visualRect(grid->model()->index(1, 0));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, second.center());
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, second.center());
        });
        TNoteRecord note;
        QVERIFY(SelectNote(QString(), QString(), QStringLiteral("n-0"), false, note));
        QCOMPARE(note.NoteNumber, QStringLiteral("N-02"));
        QCOMPARE(note.Amount, Currency(2500000));
    }

    // The owned and self-published variants list only notes whose flags match. N-01 is the only
    // owned note, so the owned picker takes it without opening a dialog when force is false. N-02
    // is self-published but also cleared, and the self-published list comes up empty. The guard
    // resets the flags on every note for later tests.
    void notesAreLimitedByTheVariants()
    {
        ExecQuery(QStringLiteral("update [note] set owned=1 where notenumber='N-01'"));
        ExecQuery(QStringLiteral("update [note] set selfpublished=1, cleared=1 where notenumber='N-02'"));
        const auto restore = qScopeGuard(
            [] { ExecQuery(QStringLiteral("update [note] set owned=0, selfpublished=0, cleared=0")); });
        bool shown = false;
        WhenShown(
            this, [](QDialog &) {}, &shown);
        TNoteRecord note;
        QVERIFY(SelectOwnedNote(QString(), QString(), QStringLiteral("n-0"), false, note));
        QCoreApplication::processEvents(); // the check above runs now, with no dialog open
        // shown stays false because the queued act found no modal widget when it ran.
        QVERIFY(!shown);
        QCOMPARE(note.NoteNumber, QStringLiteral("N-01"));
        QStringList listed;
        WhenShown(this, [&listed](QDialog &dialog) { listed = Column(dialog); });
        QVERIFY(!SelectSelfPublishedNote(QString(), QString(), QStringLiteral("n-0"), false, note));
        QCOMPARE(listed, QStringList{});
    }

    void relatedCommandsFollowTheRegistries_data()
    {
        QTest::addColumn<bool>("editor");
        QTest::addColumn<QList<int>>("openers");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QList<bool>>("enabled"); // new, edit, statement, balance

        // New and edit need a registered editor, and edit also needs a current row. The statement
        // and balance commands each need their own function code, 80101 and 80201, and a current
        // row. In the last row the search lists nothing, so only new stays enabled.
        QTest::newRow("nothing registered")
            << false << QList<int>{} << "은행" << QList<bool>{false, false, false, false};
        QTest::newRow("editor and the statement")
            << true << QList<int>{80101} << "은행" << QList<bool>{true, true, true, false};
        QTest::newRow("both reports")
            << false << QList<int>{80101, 80201} << "은행" << QList<bool>{false, false, true, true};
        QTest::newRow("everything, empty list")
            << true << QList<int>{80101, 80201} << "농협" << QList<bool>{true, false, false, false};
    }

    void relatedCommandsFollowTheRegistries()
    {
        QFETCH(bool, editor);
        QFETCH(QList<int>, openers);
        QFETCH(QString, search);
        QFETCH(QList<bool>, enabled);
        // The brace members are called for new, new-sub, edit and new-with-role, as the other
        // tests' registrations show; here only new and edit are given.
        if (editor)
            RegisterRecordEditor(TMasterKind::Bankbook, {[] { return 0; }, {}, [](int) { return true; }});
        // Declared before the dialog opens so it outlives it; its registrations capture it, and
        // cleanup unregisters them.
        TRecordedOpen opened;
        for (const int code : openers)
            opened.Register(code);
        WhenShown(this, [&](QDialog &dialog) {
            QCOMPARE(
                (QList<bool>{Command(dialog, "actNew")->isEnabled(), Command(dialog, "actEdit")->isEnabled(),
                             Command(dialog, "actBankbookTrack")->isEnabled(),
                             Command(dialog, "actBankbookSummary")->isEnabled()}),
                enabled);
            // The related label's tooltip is fixed and does not depend on what is registered.
            QCOMPARE(Control<QLabel>(dialog, QStringLiteral("lblRelated"))->toolTip(),
                     QStringLiteral("은행거래와 관련된 정보를 보여줍니다."));
        });
        TBankbookRecord record;
        SelectBankbook(QString(), QString(), search, true, record);
    }

    // An editor registered while the dialog is open takes effect once the related menu opens.
    // Clicking lblRelated shows RelatedMenu and rechecks the commands, so edit turns on for the
    // current card while new, with no function given for it, stays off.
    void aRegistrationWhileOpenIsTakenWhenTheMenuOpens()
    {
        WhenShown(this, [](QDialog &dialog) {
            QVERIFY(!Command(dialog, "actEdit")->isEnabled());
            RegisterRecordEditor(TMasterKind::CreditCard, {{}, {}, [](int) { return true; }});
            auto *label = Control<QLabel>(dialog, QStringLiteral("lblRelated"));
            QTest::mouseClick(label, Qt::LeftButton);
            auto *menu = Control<QMenu>(dialog, QStringLiteral("RelatedMenu"));
            QVERIFY(menu->isVisible());
            QVERIFY(Command(dialog, "actEdit")->isEnabled());
            QVERIFY(!Command(dialog, "actNew")->isEnabled());
            // The menu is hidden before the act returns, so that only the dialog remains for
            // WhenShown to reject.
            menu->hide();
        });
        TCreditCardRecord card;
        SelectCard(QString(), QString(), QString(), true, card);
    }

    void membersWithoutARelatedMenu()
    {
        // For these three lists the related label is hidden, and the menu exists but holds no
        // actions.
        for (const char *formClass :
             {"TfrmSelectNote", "TfrmSelectInoutAccountGroup", "TfrmSelectReceivePayEtcAcc2"}) {
            WhenShown(this, [](QDialog &dialog) {
                QVERIFY(Control<QLabel>(dialog, QStringLiteral("lblRelated"))->isHidden());
                QVERIFY(Control<QMenu>(dialog, QStringLiteral("RelatedMenu"))->actions().isEmpty());
            });
            // Each pass queues its own act before the call, because every timer fires once in the
            // next modal loop.
            EntryOf(QString::fromLatin1(formClass))(QString(), QString(), QString(), true);
        }
    }

    // Each row is made current in turn and the states of both ledger commands are recorded. Then
    // row 3, P04, whose role allows both ledgers, is made current and both commands are triggered.
    void partnerLedgersFollowTheRole()
    {
        TRecordedOpen opened;
        opened.Register(20201);
        opened.Register(30201);
        QList<QList<bool>> states;
        WhenShown(this, [&](QDialog &dialog) {
            QTableView *grid = Grid(dialog);
            for (int row = 0; row < grid->model()->rowCount(); ++row) {
                grid->setCurrentIndex(grid->model()->index(row, 0));
                states << QList<bool>{Command(dialog, "actCustomerLedger")->isEnabled(),
                                      Command(dialog, "actSupplierLedger")->isEnabled()};
            }
            grid->setCurrentIndex(grid->model()->index(3, 0));
            Command(dialog, "actCustomerLedger")->trigger();
            Command(dialog, "actSupplierLedger")->trigger();
            QVERIFY(dialog.isVisible());
        });
        TBusiPartRecord record;
        SelectBusiPart(QString(), QString(), QString(), true, record);
        // P01 매출처, P02 매입처, P03 고객, P04 매입매출처.
        QCOMPARE(states, (QList<QList<bool>>{{true, false}, {false, true}, {true, false}, {true, true}}));
        // Both requests carry P04's key, the codes in trigger order, and a range from one month
        // before today up to today.
        QCOMPARE(opened.requests.size(), 2);
        const QDate today = QDate::currentDate();
        for (int i = 0; i < 2; ++i) {
            const TOpenRequest &request = opened.requests.at(i);
            QCOMPARE(request.Code, i == 0 ? 20201 : 30201);
            QCOMPARE(request.RecordId, m_partners.at(3));
            QCOMPARE(request.From, today.addMonths(-1));
            QCOMPARE(request.To, today);
        }
    }

    // A report opened from the list belongs to it while it is open: in front of it, and active, where the
    // list's modality would keep it behind and blocked until the list closes. It stays open after.
    void aReportOpensInFrontOfTheList()
    {
        // Becomes null if the report is deleted, which WA_DeleteOnClose allows, so the checks
        // after the dialog closes can tell the report survived.
        QPointer<QWidget> report;
        RegisterFunctionOpener(20201, [&report](const TOpenRequest &) {
            report = new QWidget;
            report->setAttribute(Qt::WA_DeleteOnClose);
            report->setWindowTitle(QStringLiteral("매출처원장"));
            report->show();
        });
        bool inFront = false;
        bool active = false;
        WhenShown(this, [&](QDialog &dialog) {
            Grid(dialog)->setCurrentIndex(Grid(dialog)->model()->index(0, 0));
            Command(dialog, "actCustomerLedger")->trigger();
            QVERIFY(report);
            // Read inside the act, while the list is still open and modal.
            inFront = report->windowHandle()->transientParent() == dialog.windowHandle();
            active = QTest::qWaitForWindowActive(report, HangGuardMs);
            QVERIFY(dialog.isVisible());
        });
        TBusiPartRecord record;
        SelectBusiPart(QString(), QString(), QString(), true, record);
        // Unregistered at this point because the opener captures report by reference; cleanup
        // would otherwise do it only after the checks.
        UnregisterFunctionOpener(20201);
        QVERIFY(inFront);
        QVERIFY(active);
        QVERIFY(report && report->isVisible());
        // Deleted here because the report stays open after the list closes.
        delete report.data();
    }

    // Bank reports are requested for the current account: after row 1 is made current, both
    // requests carry m_bank2, and the statement also carries the range from one month back to
    // today.
    void bankReportsOpenForTheAccount()
    {
        TRecordedOpen opened;
        opened.Register(80101);
        opened.Register(80201);
        WhenShown(this, [](QDialog &dialog) {
            Grid(dialog)->setCurrentIndex(Grid(dialog)->model()->index(1, 0));
            Command(dialog, "actBankbookTrack")->trigger();
            Command(dialog, "actBankbookSummary")->trigger();
            QVERIFY(dialog.isVisible());
        });
        TBankbookRecord record;
        SelectBankbook(QString(), QString(), QStringLiteral("은행"), false, record);
        QCOMPARE(opened.requests.size(), 2);
        QCOMPARE(opened.requests.at(0).Code, 80101);
        QCOMPARE(opened.requests.at(0).RecordId, m_bank2);
        QCOMPARE(opened.requests.at(0).From, QDate::currentDate().addMonths(-1));
        QCOMPARE(opened.requests.at(0).To, QDate::currentDate());
        QCOMPARE(opened.requests.at(1).Code, 80201);
        QCOMPARE(opened.requests.at(1).RecordId, m_bank2);
    }

    // After edit, which is bound to Alt+Return on the grid, the list reloads with the new name and
    // the cursor returns to row 0, even though row 1 was edited. After new, bound to Insert, the
    // list keeps the "b0" search, which the inserted X00 row does not match, so X00 appears only
    // once Label35 lists everything.
    void editorsRefreshTheListAtTheFirstRow()
    {
        QList<int> edited;
        RegisterRecordEditor(
            TMasterKind::Bankbook,
            {[] {
                 // The new row is written straight into the table so that the reloaded list can
                 // show it.
                 return int(ExecInsert(QStringLiteral("insert into bankbook (alias, bankname) "
                                                      "values ('X00', '새은행')")));
             },
             {},
             [&edited](int pkid) {
                 edited << pkid;
                 ExecQuery(QStringLiteral("update bankbook set bankname='바뀐은행' where pkid=%1").arg(pkid));
                 return true;
             }});
        // Removes X00 and puts B02's name back, so later tests see the original two bankbooks.
        const auto restore = qScopeGuard([this] {
            ExecQuery(QStringLiteral("delete from bankbook where alias='X00'"));
            ExecQuery(QStringLiteral("update bankbook set bankname='신한은행' where pkid=%1").arg(m_bank2));
        });
        WhenShown(this, [](QDialog &dialog) {
            QTableView *grid = Grid(dialog);
            grid->setFocus();
            QTest::keyClick(grid, Qt::Key_Down);
            QTest::keyClick(grid, Qt::Key_Return, Qt::AltModifier); // the edit command
            QVERIFY(dialog.isVisible());
            QCOMPARE(Column(dialog, 1), (QStringList{"국민은행", "바뀐은행"}));
            QCOMPARE(grid->currentIndex().row(), 0);
            QTest::keyClick(grid, Qt::Key_Insert); // the new command; the search is kept
            QCOMPARE(Column(dialog), (QStringList{"B01", "B02"}));
            QTest::mouseClick(Control<QLabel>(dialog, QStringLiteral("Label35")), Qt::LeftButton);
            QCOMPARE(Column(dialog), (QStringList{"B01", "B02", "X00"}));
        });
        TBankbookRecord record;
        SelectBankbook(QString(), QString(), QStringLiteral("b0"), false, record);
        // Holds B02's key once, so edit ran for the row under the cursor only.
        QCOMPARE(edited, QList<int>{m_bank2});
    }

    // The item editor's second member receives the current item's key: with I02 current, new-sub
    // must get I02's pkid. Edit stays disabled because this registration gives no edit function.
    void aNewSubItemIsOfTheCurrentItem()
    {
        QList<int> of;
        RegisterRecordEditor(TMasterKind::Item, {[] { return 0; },
                                                 [&of](int pkid) {
                                                     of << pkid;
                                                     return 0;
                                                 },
                                                 {}});
        int second = 0;
        WhenShown(this, [&second](QDialog &dialog) {
            QTableView *grid = Grid(dialog);
            grid->setCurrentIndex(grid->model()->index(1, 0));
            // Looked up inside the act because initTestCase keeps no item keys.
            second = QueryInteger(QStringLiteral("select pkid from item where alias='I02'"));
            QVERIFY(!Command(dialog, "actEdit")->isEnabled());
            Command(dialog, "actNewSub")->trigger();
        });
        TItemRecord record;
        SelectItem(QString(), QString(), QStringLiteral("볼"), false, record);
        QCOMPARE(of, QList<int>{second});
    }

    // The list's filter decides how new opens the partner editor. A filter that excludes one role
    // passes the other role's index to the fourth member, and no filter calls the plain new
    // member. opened names the single call expected.
    void aNewPartnerTakesTheRoleOfTheList_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("opened"); // "new" or the role index given
        QTest::newRow("customers") << "PartnerRoll <> '매입처'"
                                   << "0";
        QTest::newRow("suppliers") << "PartnerRoll <> '매출처'"
                                   << "1";
        // The purchase voucher's suppliers: the new partner is a supplier, which the list then shows.
        QTest::newRow("purchase suppliers") << "(PartnerRoll <> '매출처') and (PartnerRoll <> '고객')"
                                            << "1";
        QTest::newRow("no filter") << ""
                                   << "new";
    }

    void aNewPartnerTakesTheRoleOfTheList()
    {
        QFETCH(QString, filter);
        QFETCH(QString, opened);
        QStringList calls;
        RegisterRecordEditor(TMasterKind::BusiPart, {[&calls] {
                                                         calls << QStringLiteral("new");
                                                         return 0;
                                                     },
                                                     {},
                                                     {},
                                                     [&calls](int role) {
                                                         calls << QString::number(role);
                                                         return 0;
                                                     }});
        // The command is triggered directly, without opening the related menu.
        WhenShown(this, [](QDialog &dialog) { Command(dialog, "actNew")->trigger(); });
        TBusiPartRecord record;
        SelectBusiPart(QString(), filter, QString(), true, record);
        QCOMPARE(calls, QStringList{opened});
    }

    // The tax type list is fixed: the box is read-only and the search text only chooses the
    // starting row. The search matches grid row 3, and Enter there returns 4.
    void taxTypeStartsOnTheFoundRow()
    {
        int startRow = -1;
        WhenShown(this, [&startRow](QDialog &dialog) {
            auto *grid = Control<QTableWidget>(dialog, QStringLiteral("DataView"));
            startRow = grid->currentRow();
            QVERIFY(SearchBox(dialog)->isReadOnly());
            QCOMPARE(Control<QLabel>(dialog, QStringLiteral("lblPrompt"))->text(),
                     QStringLiteral("부가세계산방법을 선택하세요."));
            QTest::keyClick(grid, Qt::Key_Return);
        });
        int row = 1;
        QVERIFY(SelectTaxType(QString(), QStringLiteral("무시"), QStringLiteral("면세"), row));
        QCOMPARE(startRow, 3);
        QCOMPARE(row, 4);
    }

    // F3 moves to the next row matching the same search. Here the cursor goes from row 2 to 3 to
    // 4, and Select then returns 5; no message is raised while a further match exists.
    void taxTypeFindNextOnF3()
    {
        TScriptedResponder responder;
        QList<int> rows;
        WhenShown(this, [&rows](QDialog &dialog) {
            auto *grid = Control<QTableWidget>(dialog, QStringLiteral("DataView"));
            rows << grid->currentRow();
            QTest::keyClick(grid, Qt::Key_F3);
            rows << grid->currentRow();
            QTest::keyClick(grid, Qt::Key_F3);
            rows << grid->currentRow();
            QTest::mouseClick(Control<QPushButton>(dialog, QStringLiteral("btnSelect")), Qt::LeftButton);
        });
        int row = 2;
        QVERIFY(SelectTaxType(QStringLiteral("세액을 고르세요."), QString(), QStringLiteral("0.00%"), row));
        QCOMPARE(rows, (QList<int>{2, 3, 4}));
        QCOMPARE(row, 5);
        QVERIFY(responder.Asked.isEmpty());
    }

    // With no match the cursor stays on row 0 and one message reports that nothing was found.
    // Escape then returns false and leaves row at 0.
    void taxTypeNothingFound()
    {
        TScriptedResponder responder;
        int startRow = -1;
        WhenShown(this, [&startRow](QDialog &dialog) {
            startRow = Control<QTableWidget>(dialog, QStringLiteral("DataView"))->currentRow();
            QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        int row = 0;
        QVERIFY(!SelectTaxType(QString(), QString(), QStringLiteral("없는말"), row));
        QCOMPARE(row, 0);
        QCOMPARE(startRow, 0);
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked.at(0).text, QStringLiteral("일치하는 자료를 찾을 수 없습니다."));
    }
};

// The test class is declared in this source file, so its meta-object code comes from the moc file
// included below.
QB_TEST_MAIN(TestPickDialogs)
#include "tst_pickdialogs.moc"
