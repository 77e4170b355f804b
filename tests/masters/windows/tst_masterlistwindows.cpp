/*
 * Opens the master list windows for partners, items, bank accounts, employees, in/out items and
 * credit cards and checks what they show and how their commands behave: opening through function
 * codes under permissions, status counts, search, sorting, filters, delete-all, grid keys, the
 * kept column layout, and preview and export. TOpenList holds a list window for a scope and
 * deletes it again, while ShownCodes, CurrentCode and SelectCode read and move the grid by the
 * alias column. WhenShown queues an action for the modal window a command opens, so it must be
 * called before triggering that command. init and cleanup clear the custom ini file, the secure
 * mode and the permission list around each test.
 */
#include "Fixtures.h"
#include "KeyEntry.h"
#include "TestSupport.h"
#include "base/IniFile.h"
#include "data/Dbacc.h"
#include "masters/services/MastersOpeners.h"
#include "masters/windows/BankbookMain.h"
#include "masters/windows/BusinessPartnerMain.h"
#include "masters/windows/CreditCardMain.h"
#include "masters/windows/InOutAccountMain.h"
#include "masters/windows/ItemMain.h"
#include "print/CustomPreview2.h"
#include "print/GridColumns.h"
#include "print/GridExport.h"
#include "services/Common.h"
#include "services/FunctionOpeners.h"
#include "services/Permission.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

namespace {

// Finds a named child of the window, stopping the run through qFatal when it is missing.
template<typename T> T *Control(const QWidget &window, const QString &name)
{
    T *control = window.findChild<T *>(name);
    if (!control)
        qFatal("no control %s", qPrintable(name));
    return control;
}

// Acts on the modal window the command opens, then closes it unless the act did.
void WhenShown(QObject *context, const std::function<void(QDialog &)> &act)
{
    // A zero-delay timer fires inside the event loop of the modal window the command opens, so the
    // action runs while that window is up.
    QTimer::singleShot(0, context, [act] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        act(*dialog);
        // Rejecting a window the action left open ends the modal call, so the triggering command
        // returns.
        if (dialog->isVisible())
            dialog->reject();
    });
}

// Collects visible top-level list windows of one exact class; several list classes share
// TfrmMasterList, so the class name tells them apart.
QList<TfrmMasterList *> OpenLists(const char *className)
{
    QList<TfrmMasterList *> lists;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *list = qobject_cast<TfrmMasterList *>(widget);
        if (list && list->isVisible() &&
            QLatin1String(list->metaObject()->className()) == QLatin1String(className))
            lists << list;
    }
    return lists;
}

// A list window that is closed and gone at the end of the scope, before the company.
struct TOpenList
{
    // A null window ends the run, since no later step can work without the list.
    explicit TOpenList(TfrmMasterList *window)
        : list(window)
    {
        if (!window)
            qFatal("the list did not open");
        // Activating the window lets keyboard checks reach it.
        list->activateWindow();
    }
    ~TOpenList()
    {
        // QPointer turns null if the window was already deleted, so a window that went away is not
        // closed twice.
        if (list)
            list->close();
        // Posted deleteLater requests run here, so the window is gone when the scope ends;
        // declaring the TOpenList after the TTestCompany makes it go first.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Gives access to the window's members and actions as if the holder were the window.
    TfrmMasterList *operator->() const { return list; }
    // Guarded pointer to the window; null once the window has been deleted.
    QPointer<TfrmMasterList> list;
};

// Reads the alias column row by row in the grid's current order, so the result reflects sorting
// and filtering.
QStringList ShownCodes(TfrmMasterList *list)
{
    QStringList codes;
    const QAbstractItemModel *model = list->DataView->model();
    const int alias = GridFieldIndex(model, QStringLiteral("alias"));
    for (int row = 0; row < model->rowCount(); ++row)
        codes << model->index(row, alias).data().toString();
    return codes;
}

QString CurrentCode(TfrmMasterList *list)
{
    // The code is read from the alias cell of the current grid row, or is empty when no row is
    // current.
    const QModelIndex current = list->DataView->currentIndex();
    const QString grid =
        current.isValid()
            ? list->DataView->model()
                  ->index(current.row(), GridFieldIndex(list->DataView->model(), QStringLiteral("alias")))
                  .data()
                  .toString()
            : QString();
    // The grid and the row set agree on the current row.
    if (grid != list->Records().Text(QStringLiteral("alias")))
        return QStringLiteral("grid %1, records %2").arg(grid, list->Records().Text(QStringLiteral("alias")));
    // When both agree the code is returned; otherwise a text such as "grid P3, records P2" makes
    // the QCOMPARE failure show both sides.
    return grid;
}

void SelectCode(TfrmMasterList *list, const QString &code)
{
    const QStringList codes = ShownCodes(list);
    // indexOf gives -1 for a code not shown, which fails the check with the code as its message.
    const int row = int(codes.indexOf(code));
    QVERIFY2(row >= 0, qPrintable(code));
    const QAbstractItemModel *model = list->DataView->model();
    // Setting the current index is what moves the row set too, as CurrentCode then checks.
    list->DataView->setCurrentIndex(model->index(row, GridFieldIndex(model, QStringLiteral("alias"))));
}

QStringList VisibleTitles(TfrmMasterList *list)
{
    QStringList titles;
    // Titles come from the visible grid columns in their order, for comparison with the expected
    // column lists.
    for (const TGridColumn &column : VisibleGridColumns(list->DataView))
        titles << column.Title;
    return titles;
}

void ClickTitle(TfrmMasterList *list, const QString &field)
{
    QHeaderView *header = list->DataView->horizontalHeader();
    const int section = GridFieldIndex(list->DataView->model(), field);
    // A hidden or missing section has no place to click, so that case fails with the field name.
    QVERIFY2(section >= 0 && !header->isSectionHidden(section), qPrintable(field));
    // The click lands at the middle of the section, whatever its scrolled position.
    const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

// Five partners in table order, with phone numbers; P2 and P4 are suppliers.
void AddPartners()
{
    // Codes P1 to P5 with names and roles; the names include "Kana Trading" and "kana store" for
    // the case tests, and P2 and P3 both have phone numbers holding 1234.
    const QList<QStringList> rows = {{"P1", "가나상사", "매출처", "02-111-2222"},
                                     {"P2", "다라물산", "매입처", "031-555-1234"},
                                     {"P3", "마바유통", "매출처", "02-333-1234"},
                                     {"P4", "Kana Trading", "매입처", "051-777-0000"},
                                     {"P5", "kana store", "매출처", "051-888-0000"}};
    for (const QStringList &row : rows) {
        // The fixture takes only code, name and role, so the phone number is set by a separate
        // update on the returned key.
        const int id = Fixture::AddPartner(row.at(0), row.at(1), row.at(2));
        TSQLStatement st;
        st.AddLine(QStringLiteral("update busipart set phonenumber = :phone: where pkid = :id:"));
        st.SetString(QStringLiteral(":phone:"), row.at(3));
        st.SetInt64(QStringLiteral(":id:"), id);
        ExecQuery(st.GetText());
    }
}

QStringList StoredCodes(const QString &table)
{
    QStringList codes;
    // The table name is put straight into the query text, and rows come back in insertion order.
    const auto query = OpenDataSet(QStringLiteral("select alias from %1 order by pkid").arg(table));
    while (NextRow(*query))
        codes << query->value(0).toString();
    return codes;
}

} // namespace

class TestMasterListWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Openers are registered once for the whole run, before any function code is opened.
        RegisterMastersOpeners();
        // The legal name is what appears after " - " in every list window title.
        CompanyLegalName = QStringLiteral("시험상사");
    }

    // Removing the custom ini file before each test means no column layout carries over from an
    // earlier test.
    void init() { QFile::remove(CustomIniFile()); }

    void cleanup()
    {
        // Secure mode and permissions go back to their defaults after each test, so a refused
        // right does not leak into the next one.
        SecureMode = 0;
        PermissionList.clear();
    }

    // Maps each function code to its list class, title and visible column titles in order, e.g.
    // 1030 opens TfrmBankbookMain with four columns.
    void theMenuEntryOpensOneListPerKind_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("columns");

        QTest::newRow("partners") << 1010 << "TfrmBusinessPartnerMain"
                                  << "거래처정보"
                                  << QStringList{"코드",         "거래처명",       "거래처구분",
                                                 "전화번호",     "핸드폰번호",     "팩스번호",
                                                 "E메일주소",    "홈페이지주소",   "우편번호",
                                                 "주소1",        "주소2",          "상호(법인명)",
                                                 "성명(대표자)", "사업자등록번호", "업태",
                                                 "종목",         "신용한도액",     "담당사원"};
        QTest::newRow("items") << 1020 << "TfrmItemMain"
                               << "상품 정보"
                               << QStringList{"코드",     "품목명", "규격",   "상세규격", "재고단위",
                                              "적정재고", "입고가", "도매가", "소매가"};
        QTest::newRow("bank accounts")
            << 1030 << "TfrmBankbookMain"
            << "은행계좌정보" << QStringList{"코드", "은행명", "계좌번호", "인터넷뱅킹주소"};
        QTest::newRow("employees") << 1040 << "TfrmEmployeeMain"
                                   << "사원정보"
                                   << QStringList{"코드",   "성명",    "주민등록번호", "우편번호",
                                                  "주소1",  "주소2",   "전화번호",     "휴대전화번호",
                                                  "입사일", "소속부서"};
        QTest::newRow("in/out items")
            << 1050 << "TfrmInOutAccountMain"
            << "입출금항목" << QStringList{"코드", "그룹명", "항목명", "입출금구분", "처리방법", "관련항목"};
        QTest::newRow("credit cards") << 1060 << "TfrmCreditCardMain"
                                      << "신용카드 정보" << QStringList{"코드", "신용카드명", "수수료율"};
    }

    void theMenuEntryOpensOneListPerKind()
    {
        QFETCH(int, code);
        QFETCH(QString, className);
        QFETCH(QString, title);
        QFETCH(QStringList, columns);
        TTestCompany company;
        TScriptedResponder responder;
        // Latin-1 bytes of the class name for OpenLists.
        const QByteArray name = className.toLatin1();

        // A user without the right gets the refusal and no window.
        SecureMode = 1;
        PermissionList = {QStringLiteral("ADMIN=N"), QStringLiteral("%1=N").arg(code)};
        // OpenFunction still returns true when it refuses; the refusal is one message and no
        // window.
        QVERIFY(OpenFunction(code));
        QVERIFY(OpenLists(name.constData()).isEmpty());
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked.first().text,
                 QStringLiteral("해당 항목에 대한 권한이 없습니다. (%1)").arg(code));

        // Granting the code's right lets the same call open exactly one window.
        PermissionList = {QStringLiteral("ADMIN=N"), QStringLiteral("%1=Y").arg(code)};
        QVERIFY(OpenFunction(code));
        QList<TfrmMasterList *> lists = OpenLists(name.constData());
        QCOMPARE(lists.size(), 1);
        const TOpenList list(lists.first());
        QCOMPARE(list->windowTitle(), title + QStringLiteral(" - 시험상사"));
        QCOMPARE(VisibleTitles(list.list), columns);
        // StatusPanel0 reads 완료 once the list has loaded.
        QCOMPARE(Control<QLabel>(*list.list, QStringLiteral("StatusPanel0"))->text(), QStringLiteral("완료"));

        // Opening it again brings the same window back, restored.
        list->showMinimized();
        QVERIFY(list->isMinimized());
        // A second open of a minimized window brings back the same window, restored, with no new
        // question.
        QVERIFY(OpenFunction(code));
        lists = OpenLists(name.constData());
        QCOMPARE(lists.size(), 1);
        QCOMPARE(lists.first(), list.list.data());
        QVERIFY(!list->isMinimized());
        QCOMPARE(responder.Asked.size(), 1);
    }

    // A quick-search link names the record: its editor opens alone, after the same right.
    void aLinkToARecordOpensItsEditorAfterTheRight_data()
    {
        QTest::addColumn<int>("code");
        QTest::newRow("partner") << 1010;
        QTest::newRow("item") << 1020;
    }

    void aLinkToARecordOpensItsEditorAfterTheRight()
    {
        QFETCH(int, code);
        TTestCompany company;
        TScriptedResponder responder;
        // Both fixtures' names start with 가나, so the header check below fits either kind.
        const int id = code == 1010 ? Fixture::AddPartner(QStringLiteral("P1"), QStringLiteral("가나상사"))
                                    : Fixture::AddItem(QStringLiteral("A1"), QStringLiteral("가나연필"));
        SecureMode = 1;
        PermissionList = {QStringLiteral("ADMIN=N"), QStringLiteral("%1=N").arg(code)};
        bool opened = false;
        // Flags any modal window that opens; with the right refused, none should.
        QTimer::singleShot(0, this, [&opened] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                opened = true;
                modal->close();
            }
        });
        QVERIFY(OpenFunctionForRecord(code, id));
        // Lets the timer fire in case no modal loop ran it.
        QCoreApplication::processEvents();
        QVERIFY(!opened);
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked.first().text,
                 QStringLiteral("해당 항목에 대한 권한이 없습니다. (%1)").arg(code));

        // With the right granted, the same link opens the record's editor.
        PermissionList = {QStringLiteral("ADMIN=N"), QStringLiteral("%1=Y").arg(code)};
        QString header;
        WhenShown(this, [&header](QDialog &editor) {
            header = Control<QLabel>(editor, QStringLiteral("lblHeader"))->text();
        });
        QVERIFY(OpenFunctionForRecord(code, id));
        // The editor's header shows the record's name, checked by its 가나 start.
        QVERIFY2(header.startsWith(QStringLiteral("가나")), qPrintable(header));
        QCOMPARE(responder.Asked.size(), 1);
        // No list window comes with it.
        QVERIFY(OpenLists("TfrmBusinessPartnerMain").isEmpty());
        QVERIFY(OpenLists("TfrmItemMain").isEmpty());
    }

    void aTableThatCannotBeReadShowsWhyAndOpensNothing()
    {
        TTestCompany company;
        // Renaming the table makes the credit card list's read fail.
        ExecQuery(QStringLiteral("alter table creditcard rename to creditcard_gone"));
        TScriptedResponder responder;
        // A failed read returns no window.
        QVERIFY(!ShowCreditCardMain());
        // Posted deletions run first, so the failed window is gone before OpenLists looks.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(OpenLists("TfrmCreditCardMain").isEmpty());
        QCOMPARE(responder.Asked.size(), 1);
        // The message starts with the fixed text and a blank line; the text after that is not
        // checked.
        QVERIFY2(responder.Asked.first().text.startsWith(
                     QStringLiteral("데이터를 읽을 수 없습니다. 오류를 수정한 후 다시 시도하십시오.\n\n")),
                 qPrintable(responder.Asked.first().text));
        QCOMPARE(responder.Asked.first().caption, QStringLiteral("신용카드정보"));
        QCOMPARE(responder.Asked.first().icon, TDialogs::Critical);
    }

    void countsFollowInsertsDeletesAndFilters()
    {
        TTestCompany company;
        AddPartners();
        TScriptedResponder responder;
        const TOpenList list(ShowBusinessPartnerMain());
        // StatusPanel1 holds the total row count and StatusPanel2 the count of rows shown.
        QLabel *total = Control<QLabel>(*list.list, QStringLiteral("StatusPanel1"));
        QLabel *shown = Control<QLabel>(*list.list, QStringLiteral("StatusPanel2"));
        QCOMPARE(total->text(), QStringLiteral("전체 5 항목"));
        QCOMPARE(shown->text(), QStringLiteral("5 항목 표시"));

        // A partner entered through the editor counts at once and becomes the current row.
        WhenShown(this, [](QDialog &editor) {
            TypeText(Control<QLineEdit>(editor, QStringLiteral("eAlias")), QStringLiteral("P6"));
            TypeText(Control<QLineEdit>(editor, QStringLiteral("eShortName")), QStringLiteral("차카상사"));
            QTest::mouseClick(Control<QPushButton>(editor, QStringLiteral("btnSaveAndClose")),
                              Qt::LeftButton);
        });
        // The new partner raises both counts from 5 to 6 and becomes the current row.
        list->actNew->trigger();
        QCOMPARE(total->text(), QStringLiteral("전체 6 항목"));
        QCOMPARE(shown->text(), QStringLiteral("6 항목 표시"));
        QCOMPARE(CurrentCode(list.list), QStringLiteral("P6"));
        QCOMPARE(StoredCodes(QStringLiteral("busipart")).size(), 6);

        // A filter changes only the shown count.
        list->ApplyConditionFilter(QStringLiteral("(partnerroll = '매입처') "));
        QCOMPARE(total->text(), QStringLiteral("전체 6 항목"));
        QCOMPARE(shown->text(), QStringLiteral("2 항목 표시"));

        // Deleting the current row lowers the total.
        SelectCode(list.list, QStringLiteral("P4"));
        responder.Queue(TDialogs::Yes);
        // After the Yes the total drops to 5 and only P2 remains shown.
        list->actDelete->trigger();
        QCOMPARE(total->text(), QStringLiteral("전체 5 항목"));
        QCOMPARE(shown->text(), QStringLiteral("1 항목 표시"));
        QVERIFY(!StoredCodes(QStringLiteral("busipart")).contains(QStringLiteral("P4")));

        // Show all brings back every remaining row.
        list->actShowAll->trigger();
        QCOMPARE(shown->text(), QStringLiteral("5 항목 표시"));
    }

    void anEmptyListOffersNoRowCommands()
    {
        TTestCompany company;
        TScriptedResponder responder;
        const TOpenList list(ShowBankbookMain());
        QCOMPARE(Control<QLabel>(*list.list, QStringLiteral("StatusPanel1"))->text(),
                 QStringLiteral("전체 0 항목"));
        QCOMPARE(Control<QLabel>(*list.list, QStringLiteral("StatusPanel2"))->text(),
                 QStringLiteral("0 항목 표시"));
        // With no rows, edit, delete, delete-all, print and preview are disabled and only new is
        // offered.
        for (QAction *action :
             {list->actEdit, list->actDelete, list->actDeleteAll, list->actPrint, list->actPreview})
            QVERIFY2(!action->isEnabled(), qPrintable(action->objectName()));
        QVERIFY(list->actNew->isEnabled());
        // A double click on the empty grid opens nothing.
        QTest::mouseDClick(list->DataView->viewport(), Qt::LeftButton, {}, QPoint(20, 5));
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(responder.Asked.isEmpty());

        // A bank account is added, while the item table stays empty.
        Fixture::AddBankbook(QStringLiteral("B1"), QStringLiteral("국민"), QStringLiteral("1"));
        const TOpenList items(ShowItemMain());
        auto *itemList = qobject_cast<TfrmItemMain *>(items.list.data());
        QVERIFY(itemList);
        // The item list's extra row commands are also disabled when it has no items.
        QVERIFY(!itemList->actNewSubItem->isEnabled());
        QVERIFY(!itemList->actBillOfMaterials->isEnabled());
    }

    void searchFindsRowsHoldingEveryWord_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<int>("answer"); // to the question to start again
        QTest::addColumn<QString>("found");
        QTest::addColumn<int>("asked");

        // Each row starts at one code, searches forward with Return or backward with find-prior,
        // and expects a code and a number of questions; e.g. "02 1234" from P1 skips P2, whose
        // number holds 1234 but not 02, and stops at P3, whose 02-333-1234 holds both.
        QTest::newRow("phone number") << "P1"
                                      << "1234" << true << 0 << "P2" << 0;
        QTest::newRow("two words, both in the row") << "P1"
                                                    << "02 1234" << true << 0 << "P3" << 0;
        // Matching ignores case: "Kana Trading" lacks "store", so the search goes on to "kana
        // store".
        QTest::newRow("words in any case") << "P1"
                                           << "KANA store" << true << 0 << "P5" << 0;
        QTest::newRow("code and name together") << "P5"
                                                << "p2 다라" << false << 0 << "P2" << 0;
        QTest::newRow("backwards") << "P5"
                                   << "1234" << false << 0 << "P3" << 0;
        // From P3 forward no later row holds 가나, so the search reaches the end and asks to start
        // again; Ok goes to P1.
        QTest::newRow("from the start again") << "P3"
                                              << "가나" << true << int(TDialogs::Ok) << "P1" << 1;
        QTest::newRow("declined: the row stays") << "P3"
                                                 << "가나" << true << int(TDialogs::Cancel) << "P3" << 1;
        // A word in no row still reaches the end and asks once; Cancel leaves the current row.
        QTest::newRow("nowhere") << "P2"
                                 << "없는말" << true << int(TDialogs::Cancel) << "P2" << 1;
    }

    void searchFindsRowsHoldingEveryWord()
    {
        QFETCH(QString, from);
        QFETCH(QString, text);
        QFETCH(bool, forward);
        QFETCH(int, answer);
        QFETCH(QString, found);
        QFETCH(int, asked);
        TTestCompany company;
        AddPartners();
        TScriptedResponder responder;
        // An answer of 0 queues nothing, for rows that expect no question.
        if (answer)
            responder.Queue(TDialogs::Button(answer));
        const TOpenList list(ShowBusinessPartnerMain());
        SelectCode(list.list, from);
        list->eSearch->setText(text);
        if (forward)
            QTest::keyClick(list->eSearch, Qt::Key_Return);
        else
            list->actFindPrior->trigger();
        QCOMPARE(CurrentCode(list.list), found);
        QCOMPARE(responder.Asked.size(), asked);
        // The status reads 완료 again after every search.
        QCOMPARE(Control<QLabel>(*list.list, QStringLiteral("StatusPanel0"))->text(), QStringLiteral("완료"));
    }

    void titleClicksSortAndMarkTheColumn()
    {
        TTestCompany company;
        AddPartners();
        const int kim = Fixture::AddEmployee(QStringLiteral("E1"), QStringLiteral("김철수"));
        const int ahn = Fixture::AddEmployee(QStringLiteral("E2"), QStringLiteral("안영희"));
        // P1 and P3 belong to 안영희 and P5 to 김철수; P2 and P4 have no employee.
        ExecQuery(QStringLiteral("update busipart set inchargeid = %1 where alias in ('P1', 'P3')").arg(ahn));
        ExecQuery(QStringLiteral("update busipart set inchargeid = %1 where alias = 'P5'").arg(kim));
        TScriptedResponder responder;
        const TOpenList list(ShowBusinessPartnerMain());
        QHeaderView *header = list->DataView->horizontalHeader();
        const int aliasSection = GridFieldIndex(list->DataView->model(), QStringLiteral("alias"));
        const int nameSection = GridFieldIndex(list->DataView->model(), QStringLiteral("shortname"));
        // Sorted by code from the start, with the mark on the code's title.
        QCOMPARE(ShownCodes(list.list), (QStringList{"P1", "P2", "P3", "P4", "P5"}));
        QCOMPARE(header->sortIndicatorSection(), aliasSection);

        ClickTitle(list.list, QStringLiteral("shortname"));
        // Ascending by name: the Latin names come before the Hangul ones, with "kana store" before
        // "Kana Trading" since case is ignored.
        QCOMPARE(ShownCodes(list.list), (QStringList{"P5", "P4", "P1", "P2", "P3"}));
        QCOMPARE(header->sortIndicatorSection(), nameSection);
        QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
        // A second click on the same title reverses the order.
        ClickTitle(list.list, QStringLiteral("shortname"));
        QCOMPARE(ShownCodes(list.list), (QStringList{"P3", "P2", "P1", "P4", "P5"}));
        QCOMPARE(header->sortIndicatorSection(), nameSection);
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);

        // "담당사원순": by the employee's name, those without one first.
        list->findChild<QAction *>(QStringLiteral("actSort4"))->trigger();
        QStringList byEmployee = ShownCodes(list.list);
        // Without an employee P2 and P4 take places 0 and 1, P5 (김철수) takes place 2, and P1 and P3
        // (안영희) follow.
        QCOMPARE(byEmployee.at(2), QStringLiteral("P5"));
        byEmployee.sort();
        QCOMPARE(byEmployee, (QStringList{"P1", "P2", "P3", "P4", "P5"}));
        QVERIFY(ShownCodes(list.list).mid(3).contains(QStringLiteral("P1")));
        QVERIFY(ShownCodes(list.list).mid(3).contains(QStringLiteral("P3")));
        QCOMPARE(header->sortIndicatorSection(),
                 GridFieldIndex(list->DataView->model(), QStringLiteral("inchargename")));
        // "등록순": table order, no mark.
        list->findChild<QAction *>(QStringLiteral("actSort2"))->trigger();
        // actSort2 goes back to table order and removes the mark (-1).
        QCOMPARE(ShownCodes(list.list), (QStringList{"P1", "P2", "P3", "P4", "P5"}));
        QCOMPARE(header->sortIndicatorSection(), -1);

        // A member list sorts only by code and name, ascending.
        Fixture::AddBankbook(QStringLiteral("B1"), QStringLiteral("신한"), QStringLiteral("300"));
        Fixture::AddBankbook(QStringLiteral("B2"), QStringLiteral("국민"), QStringLiteral("100"));
        Fixture::AddBankbook(QStringLiteral("B3"), QStringLiteral("우리"), QStringLiteral("200"));
        const TOpenList banks(ShowBankbookMain());
        QHeaderView *bankHeader = banks->DataView->horizontalHeader();
        // The account number column does not sort: the order stays B1, B2, B3, though sorting
        // would reorder 300, 100, 200, and no mark is set.
        ClickTitle(banks.list, QStringLiteral("accountnumber"));
        QCOMPARE(ShownCodes(banks.list), (QStringList{"B1", "B2", "B3"}));
        QCOMPARE(bankHeader->sortIndicatorSection(), -1);
        // By bank name the order is 국민, 신한, 우리, i.e. B2, B1, B3.
        ClickTitle(banks.list, QStringLiteral("bankname"));
        QCOMPARE(ShownCodes(banks.list), (QStringList{"B2", "B1", "B3"}));
        // A second click on a member list's title keeps the ascending order.
        ClickTitle(banks.list, QStringLiteral("bankname"));
        QCOMPARE(ShownCodes(banks.list), (QStringList{"B2", "B1", "B3"}));
        QCOMPARE(bankHeader->sortIndicatorSection(),
                 GridFieldIndex(banks->DataView->model(), QStringLiteral("bankname")));
        QCOMPARE(bankHeader->sortIndicatorOrder(), Qt::AscendingOrder);
    }

    void aFilterThatNoRowPassesBringsTheRowsBack()
    {
        TTestCompany company;
        AddPartners();
        TScriptedResponder responder;
        const TOpenList list(ShowBusinessPartnerMain());
        list->ApplyConditionFilter(QStringLiteral("(partnerroll = '매입처') "));
        QCOMPARE(ShownCodes(list.list), (QStringList{"P2", "P4"}));

        // A filter no row passes shows one information message and keeps the previous rows and
        // count.
        list->ApplyConditionFilter(QStringLiteral("(shortname = '없는상사') "));
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked.first().text, QStringLiteral("조건에 맞는 결과가 없습니다"));
        QCOMPARE(responder.Asked.first().caption, QStringLiteral("조건검색"));
        QCOMPARE(responder.Asked.first().icon, TDialogs::Information);
        QCOMPARE(ShownCodes(list.list), (QStringList{"P2", "P4"}));
        QCOMPARE(Control<QLabel>(*list.list, QStringLiteral("StatusPanel2"))->text(),
                 QStringLiteral("2 항목 표시"));

        // A text that cannot be applied shows every row, without a word.
        list->ApplyConditionFilter(QStringLiteral("(nosuchfield = 1) "));
        QCOMPARE(ShownCodes(list.list).size(), 5);
        QCOMPARE(responder.Asked.size(), 1);

        // The item list keeps an empty result, without a word.
        Fixture::AddItem(QStringLiteral("A1"), QStringLiteral("연필"));
        const TOpenList items(ShowItemMain());
        // The item list takes the empty result instead, still with no message.
        items->ApplyConditionFilter(QStringLiteral("(itemname = '없는상품') "));
        QCOMPARE(ShownCodes(items.list), QStringList());
        QCOMPARE(responder.Asked.size(), 1);
    }

    void theConditionDialogOffersTheListsLabels()
    {
        TTestCompany company;
        AddPartners();
        TScriptedResponder responder;
        const TOpenList list(ShowBusinessPartnerMain());
        QStringList offered;
        // Records the field labels offered in the dialog's first condition and sets 거래처구분 = 매입처
        // before accepting.
        WhenShown(this, [&offered](QDialog &dialog) {
            auto *field = Control<QComboBox>(dialog, QStringLiteral("eFieldName1"));
            for (int i = 0; i < field->count(); ++i)
                offered << field->itemText(i);
            field->setCurrentIndex(field->findText(QStringLiteral("거래처구분")));
            Control<QLineEdit>(dialog, QStringLiteral("eValue1"))->setText(QStringLiteral("매입처"));
            dialog.accept();
        });
        list->actFilter->trigger();
        // The dialog offers the list's labels, not database field names such as shortname.
        QVERIFY2(offered.contains(QStringLiteral("약식명")), qPrintable(offered.join(',')));
        QVERIFY(offered.contains(QStringLiteral("담당사원")));
        QVERIFY(!offered.contains(QStringLiteral("shortname")));
        QCOMPARE(ShownCodes(list.list), (QStringList{"P2", "P4"}));

        // Cancelled: filter and rows as they were.
        WhenShown(this, [](QDialog &dialog) { dialog.reject(); });
        list->actFilter->trigger();
        QCOMPARE(ShownCodes(list.list), (QStringList{"P2", "P4"}));
        QCOMPARE(list->Records().Filter(), QStringLiteral("(partnerroll = '매입처') "));
    }

    void deleteAllDeletesOnlyTheShownRows()
    {
        TTestCompany company;
        AddPartners();
        TScriptedResponder responder;
        const TOpenList list(ShowBusinessPartnerMain());
        list->ApplyConditionFilter(QStringLiteral("(partnerroll = '매입처') "));

        // No to the second question: nothing goes.
        responder.Queue(TDialogs::Yes);
        responder.Queue(TDialogs::No);
        list->actDeleteAll->trigger();
        QCOMPARE(StoredCodes(QStringLiteral("busipart")).size(), 5);
        QCOMPARE(responder.Asked.size(), 2);
        QCOMPARE(responder.Asked.at(0).text, QStringLiteral("정말 삭제하시겠습니까?"));
        const TDialogRequest &question = responder.Asked.at(1);
        QCOMPARE(question.text,
                 QStringLiteral("현재 보여진 모든 데이터(2 항목)를 삭제합니다. 정말 삭제하시겠습니까?"));
        QCOMPARE(question.caption, QStringLiteral("거래처정보"));
        QCOMPARE(question.icon, TDialogs::Warning);
        QCOMPARE(question.buttons, TDialogs::Yes | TDialogs::No);
        QCOMPARE(question.defaultButton, TDialogs::Yes);

        // Two Yes answers delete P2 and P4 only.
        responder.Queue(TDialogs::Yes);
        responder.Queue(TDialogs::Yes);
        list->actDeleteAll->trigger();
        QCOMPARE(StoredCodes(QStringLiteral("busipart")), (QStringList{"P1", "P3", "P5"}));
        QCOMPARE(Control<QLabel>(*list.list, QStringLiteral("StatusPanel1"))->text(),
                 QStringLiteral("전체 3 항목"));
        QCOMPARE(Control<QLabel>(*list.list, QStringLiteral("StatusPanel2"))->text(),
                 QStringLiteral("0 항목 표시"));
        // With nothing shown, delete-all is disabled.
        QVERIFY(!list->actDeleteAll->isEnabled());
        list->actShowAll->trigger();
        QCOMPARE(ShownCodes(list.list), (QStringList{"P1", "P3", "P5"}));
    }

    void deleteAllLeavesTheSystemInOutItems()
    {
        TTestCompany company;
        // One user row joins the system rows, which have sysrec set.
        ExecQuery(
            QStringLiteral("insert into inoutaccount (alias, groupname, name, inouttype, acct, reftype) "
                           "values ('U1', '운영비', '전기료', 1, 5, 0)"));
        TScriptedResponder responder;
        const TOpenList list(ShowInOutAccountMain());
        // The computed texts of a system row.
        SelectCode(list.list, QStringLiteral("SYS1001"));
        const int row = list->DataView->currentIndex().row();
        QStringList texts;
        // Text columns computed from the stored codes of that row.
        for (const char *field : {"InoutTypeText", "AcctText", "RefTypeText"})
            texts << GridCellText(list->DataView, row,
                                  GridFieldIndex(list->DataView->model(), QString::fromLatin1(field)));
        QCOMPARE(texts, (QStringList{"입금", "채권감소", "신용카드"}));

        // Counted before the deletion, to check both the message and what remains.
        const int system =
            QueryInteger(QStringLiteral("select count(*) from inoutaccount where sysrec <> 0"));
        responder.Queue(TDialogs::Yes);
        responder.Queue(TDialogs::Yes);
        list->actDeleteAll->trigger();
        QCOMPARE(responder.Asked.size(), 2);
        // The second question says how many system rows are kept.
        QVERIFY(responder.Asked.at(1).text.contains(
            QStringLiteral("시스템 항목 %1개는 삭제하지 않습니다.").arg(system)));
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from inoutaccount")), system);

        // Only system rows left: nothing to ask.
        list->actDeleteAll->trigger();
        QCOMPARE(responder.Asked.size(), 3);
        QCOMPARE(responder.Asked.at(2).text, QStringLiteral("삭제할 수 없는 시스템 항목입니다."));
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from inoutaccount")), system);
    }

    void theGridsKeysAndDoubleClickRunTheCommands()
    {
        TTestCompany company;
        AddPartners();
        TScriptedResponder responder;
        const TOpenList list(ShowBusinessPartnerMain());
        SelectCode(list.list, QStringLiteral("P3"));
        QString header;
        WhenShown(this, [&header](QDialog &editor) {
            header = Control<QLabel>(editor, QStringLiteral("lblHeader"))->text();
        });
        // Return on a row opens its editor, here P3's.
        QTest::keyClick(list->DataView, Qt::Key_Return);
        QCOMPARE(header, QStringLiteral("마바유통"));

        WhenShown(this, [&header](QDialog &editor) {
            header = Control<QLabel>(editor, QStringLiteral("lblHeader"))->text();
        });
        // Insert opens the editor for a new partner.
        QTest::keyClick(list->DataView, Qt::Key_Insert);
        QCOMPARE(header, QStringLiteral("새 거래처"));

        SelectCode(list.list, QStringLiteral("P2"));
        // The current cell's rectangle gives the point to double-click on P2.
        const QRect cell = list->DataView->visualRect(list->DataView->currentIndex());
        WhenShown(this, [&header](QDialog &editor) {
            header = Control<QLabel>(editor, QStringLiteral("lblHeader"))->text();
        });
        // A double click is a click followed by the double click.
        QTest::mouseClick(list->DataView->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(list->DataView->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(header, QStringLiteral("다라물산"));

        // Delete asks about the current row, P2; No keeps all five rows.
        responder.Queue(TDialogs::No);
        QTest::keyClick(list->DataView, Qt::Key_Delete);
        QCOMPARE(responder.Asked.size(), 1);
        QVERIFY(responder.Asked.first().text.contains(QStringLiteral("(P2) 다라물산")));
        QCOMPARE(StoredCodes(QStringLiteral("busipart")).size(), 5);

        // F6 goes to the search box, F3 finds the next row.
        list->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(list.list, HangGuardMs));
        list->DataView->setFocus();
        QTest::keyClick(list->DataView, Qt::Key_F6);
        QCOMPARE(QApplication::focusWidget(), list->eSearch);
        list->eSearch->setText(QStringLiteral("kana"));
        // F3 searches forward from P2 for "kana": P3 lacks it and P4's "Kana Trading" matches,
        // case ignored.
        QTest::keyClick(list->eSearch, Qt::Key_F3);
        QCOMPARE(CurrentCode(list.list), QStringLiteral("P4"));
    }

    void theColumnChoiceIsKeptWithTheLayout()
    {
        TTestCompany company;
        AddPartners();
        TScriptedResponder responder;
        {
            // The first window lives only in this block, and the second window opens after it is
            // gone.
            const TOpenList list(ShowBusinessPartnerMain());
            list->FillColumnMenu();
            const QList<QAction *> entries = list->mnuFields->actions();
            // The column menu has one entry per column, 18, and entry 3 is the checked phone
            // column.
            QCOMPARE(entries.size(), 18);
            QCOMPARE(entries.at(1)->text(), QStringLiteral("약식명"));
            QCOMPARE(entries.at(11)->text(), QStringLiteral("정식명"));
            QVERIFY(entries.at(3)->isChecked());
            // Triggering entry 3 hides the phone column.
            entries.at(3)->trigger();
            QVERIFY(!VisibleTitles(list.list).contains(QStringLiteral("전화번호")));
            list->DataView->horizontalHeader()->resizeSection(
                GridFieldIndex(list->DataView->model(), QStringLiteral("shortname")), 222);
        }
        // The reopened window shows what the closed one left: phone still hidden and the name
        // column 222 wide.
        const TOpenList list(ShowBusinessPartnerMain());
        QVERIFY(!VisibleTitles(list.list).contains(QStringLiteral("전화번호")));
        QCOMPARE(VisibleTitles(list.list).size(), 17);
        QCOMPARE(list->DataView->horizontalHeader()->sectionSize(
                     GridFieldIndex(list->DataView->model(), QStringLiteral("shortname"))),
                 222);
        list->FillColumnMenu();
        // The hidden column's menu entry is unchecked, and triggering it shows the column again.
        QVERIFY(!list->mnuFields->actions().at(3)->isChecked());
        list->mnuFields->actions().at(3)->trigger();
        QCOMPARE(VisibleTitles(list.list).size(), 18);
    }

    void previewAndExportTakeTheShownRows()
    {
        TTestCompany company;
        AddPartners();
        TScriptedResponder responder;
        const TOpenList list(ShowBusinessPartnerMain());
        list->ApplyConditionFilter(QStringLiteral("(partnerroll = '매입처') "));
        QString previewTitle;
        // Reads the preview's title when the preview window is a TfrmCustomPreview2; other windows
        // leave it empty.
        WhenShown(this, [&previewTitle](QDialog &preview) {
            if (auto *form = qobject_cast<TfrmCustomPreview2 *>(&preview))
                previewTitle = form->Title();
        });
        list->actPreview->trigger();
        QCOMPARE(previewTitle, QStringLiteral("거래처정보"));

        QCOMPARE(list->actExportExcel->text(), QStringLiteral("엑셀 문서 (*.xlsx)"));
        const QString file = QDir(company.Folder()).filePath(QStringLiteral("partners.xlsx"));
        // The queued Ok with a path answers the save dialog, so the export writes to the company
        // folder.
        responder.Queue(TDialogs::Ok, file);
        list->actExportExcel->trigger();
        const TDialogRequest &asked = responder.Asked.first();
        QCOMPARE(asked.kind, TDialogRequest::SaveFile);
        QCOMPARE(asked.filter, QStringLiteral("엑셀 문서 (*.xlsx)"));
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // An xlsx file is a zip archive, which starts with the bytes "PK".
        QCOMPARE(written.read(2), QByteArray("PK"));

        const QString text = QDir(company.Folder()).filePath(QStringLiteral("partners.txt"));
        responder.Queue(TDialogs::Ok, text);
        list->actExportText->trigger();
        QFile lines(text);
        QVERIFY(lines.open(QIODevice::ReadOnly));
        // The text export writes CRLF lines, and empty pieces are dropped.
        const QStringList rows =
            QString::fromUtf8(lines.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // Only the two rows shown under the filter are exported, with no heading line.
        QCOMPARE(rows.size(), 2);
        // Fields are separated by tabs in column order: code, name, role, phone.
        QVERIFY(rows.first().startsWith(QStringLiteral("P2\t다라물산\t매입처\t031-555-1234\t")));
    }

    void theItemListsExtras()
    {
        TTestCompany company;
        const int pencil = Fixture::AddItem(QStringLiteral("A1"), QStringLiteral("연필"));
        Fixture::AddItem(QStringLiteral("A2"), QStringLiteral("지우개"));
        TScriptedResponder responder;
        const TOpenList list(ShowItemMain());
        auto *items = qobject_cast<TfrmItemMain *>(list.list.data());
        SelectCode(list.list, QStringLiteral("A1"));

        QString header;
        WhenShown(this, [&header](QDialog &dialog) {
            header = Control<QLabel>(dialog, QStringLiteral("lblHeader"))->text();
        });
        // The bill of materials opens for the current item, A1; its header is "연필, " for an item
        // added without a 규격.
        items->actBillOfMaterials->trigger();
        QCOMPARE(header, QStringLiteral("연필, "));

        // A new 규격 of the current item copies its code and name.
        WhenShown(this, [](QDialog &dialog) {
            QCOMPARE(Control<QLineEdit>(dialog, QStringLiteral("eAlias"))->text(), QStringLiteral("A1"));
            QCOMPARE(Control<QLineEdit>(dialog, QStringLiteral("eItemName"))->text(), QStringLiteral("연필"));
        });
        items->actPopupNewSubItem->trigger();

        // The refresh reads the loaded rows again; the total stays that of every row under a filter.
        ExecQuery(QStringLiteral("update item set itemname = '색연필' where pkid = %1").arg(pencil));
        list->ApplyConditionFilter(QStringLiteral("(alias = 'A1') "));
        // Refresh reads the row again, so the list shows the new name, while the total still
        // counts both items and one row is shown.
        list->actRefresh->trigger();
        QCOMPARE(list->Records().Text(QStringLiteral("itemname")), QStringLiteral("색연필"));
        QCOMPARE(Control<QLabel>(*list.list, QStringLiteral("StatusPanel1"))->text(),
                 QStringLiteral("전체 2 항목"));
        QCOMPARE(Control<QLabel>(*list.list, QStringLiteral("StatusPanel2"))->text(),
                 QStringLiteral("1 항목 표시"));
    }

    void theCardListShowsRatesAsStored()
    {
        TTestCompany company;
        Fixture::AddCreditCard(QStringLiteral("C1"), QStringLiteral("국민카드"), 2.5);
        TScriptedResponder responder;
        const TOpenList list(ShowCreditCardMain());
        // A rate stored as 2.5 is shown as "2.5".
        QCOMPARE(GridCellText(list->DataView, 0,
                              GridFieldIndex(list->DataView->model(), QStringLiteral("feerate"))),
                 QStringLiteral("2.5"));
    }
};

QB_TEST_MAIN(TestMasterListWindows)
#include "tst_masterlistwindows.moc"
