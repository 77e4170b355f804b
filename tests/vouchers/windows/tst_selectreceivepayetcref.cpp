/*
 * Tests the lookup of parties named on receivepay2 postings. ReadReceivePayEtcRefs takes a filter
 * and search text, and SelectReceivePayEtcRef takes a lone match directly or shows a dialog to
 * pick from. initTestCase writes postings straight into receivepay2, including repeats, a stale
 * name copy, empty parties and a dangling id. The data-driven search test compares rows rendered
 * by Listed. Dialog tests act through WhenShown once the dialog opens and close it with PickRow or
 * Escape, while TScriptedResponder records any warning.
 */
#include "DialogDriver.h"
#include "Fixtures.h"
#include "TestSupport.h"
#include "data/Dbacc.h"
#include "masters/windows/ClickLabel.h"
#include "vouchers/services/SelectReceivePayEtcRefList.h"
#include "vouchers/windows/SelectReceivePayEtcRef.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace Fixture;

namespace {

void AddPosting(int transactId, int refType, int refId, const QString &refAlias, const QString &refName)
{
    // Each posting has a fixed date, account and a 1000 debit; only the transaction and party
    // columns vary between calls.
    TSQLStatement st;
    st.AddLine(
        QStringLiteral("insert into receivepay2 (transactid, transactdate, accname, reftype, refid, "
                       "refalias, refname, dr, cr) values (:t:, '2024-03-05', '계정', :rt:, :ri:, :ra:, "
                       ":rn:, 1000, 0)"));
    st.SetInt64(QStringLiteral(":t:"), transactId);
    st.SetInt64(QStringLiteral(":rt:"), refType);
    st.SetInt64(QStringLiteral(":ri:"), refId);
    st.SetString(QStringLiteral(":ra:"), refAlias);
    st.SetString(QStringLiteral(":rn:"), refName);
    ExecInsert(st.GetText());
}

// "kind id alias name" of every row, in order.
QStringList Listed(const std::vector<TReceivePayEtcRef> &rows)
{
    QStringList listed;
    for (const TReceivePayEtcRef &row : rows)
        listed << QStringLiteral("%1 %2 %3").arg(row.RefType).arg(row.RefAlias, row.RefName);
    return listed;
}

} // namespace

class TestSelectReceivePayEtcRef : public QObject
{
    Q_OBJECT

    TTestCompany *m_company = nullptr;
    int m_partner = 0;
    int m_employee = 0;

private slots:
    void initTestCase()
    {
        m_company = new TTestCompany;
        m_partner = AddPartner(QStringLiteral("ABC1"), QStringLiteral("알파상사"));
        m_employee = AddEmployee(QStringLiteral("E01"), QStringLiteral("김사원"));
        const int card = AddCreditCard(QStringLiteral("K1"), QStringLiteral("국민카드"));
        const int note = AddNote(QStringLiteral("가1234"), Currency(100000));
        // The partner three times, with an old copy of its name; the listing reads the master row.
        AddPosting(1, 1, m_partner, QStringLiteral("ABC1"), QStringLiteral("옛이름"));
        AddPosting(2, 1, m_partner, QStringLiteral("ABC1"), QStringLiteral("알파상사"));
        AddPosting(3, 1, m_partner, QStringLiteral("ABC1"), QStringLiteral("알파상사"));
        AddPosting(4, 2, m_employee, QStringLiteral("E01"), QStringLiteral("김사원"));
        AddPosting(5, 3, card, QStringLiteral("K1"), QStringLiteral("국민카드"));
        AddPosting(6, 4, note, QString(), QStringLiteral("가1234"));
        // No party, and a party whose master row is gone: never listed.
        AddPosting(7, 0, 0, QString(), QString());
        AddPosting(8, -1, 0, QString(), QString());
        AddPosting(9, 1, 987654, QStringLiteral("GONE"), QStringLiteral("지운거래처"));
    }

    void cleanupTestCase() { delete m_company; }

    void search_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("listed");
        // These strings follow Listed's "kind id alias name" format.
        const QString partner = QStringLiteral("1 ABC1 알파상사");
        const QString employee = QStringLiteral("2 E01 김사원");
        const QString card = QStringLiteral("3 K1 국민카드");
        const QString note = QStringLiteral("4  가1234");
        QTest::newRow("everything, each once") << ""
                                               << "" << QStringList{partner, employee, card, note};
        QTest::newRow("lower case finds capitals") << ""
                                                   << "abc" << QStringList{partner};
        // "c1|알" matches only across the alias and the name together, as the row name says they
        // are joined by a bar.
        QTest::newRow("alias, bar and name joined") << ""
                                                    << "c1|알" << QStringList{partner};
        QTest::newRow("names") << ""
                               << "사" << QStringList{partner, employee};
        QTest::newRow("a note by its number") << ""
                                              << "1234" << QStringList{note};
        // A quote in the search text raises no error and simply matches no row.
        QTest::newRow("a quote is a letter") << ""
                                             << "o'neil" << QStringList{};
        QTest::newRow("old copies are not searched") << ""
                                                     << "옛이름" << QStringList{};
        QTest::newRow("filter by kind") << "RefType = 2"
                                        << "" << QStringList{employee};
        // The range 'E' to 'L' catches E01 and K1 but not ABC1.
        QTest::newRow("filter on aliases, any case") << "RefAlias >= 'E' and RefAlias < 'L'"
                                                     << "" << QStringList{employee, card};
        // The filter limits rows to kinds 1 and 2, then "1" matches both ABC1 and E01.
        QTest::newRow("filter and search") << "reftype in (1, 2)"
                                           << "1" << QStringList{partner, employee};
    }

    void search()
    {
        QFETCH(QString, filter);
        QFETCH(QString, search);
        QFETCH(QStringList, listed);
        QCOMPARE(Listed(ReadReceivePayEtcRefs(filter, search)), listed);
    }

    void badFilterThrows()
    {
        // Both the reader and the dialog entry point let an invalid filter reach the database,
        // where it surfaces as EDatabaseError.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError,
                                 ReadReceivePayEtcRefs(QStringLiteral("nosuchcolumn = 1"), {}));
        TReceivePayEtcRef ref;
        QVERIFY_THROWS_EXCEPTION(EDatabaseError,
                                 SelectReceivePayEtcRef({}, QStringLiteral("reftype =="), {}, true, ref));
    }

    // One match is taken without the dialog unless forced.
    void singleMatchTakenAtOnce()
    {
        TReceivePayEtcRef ref;
        bool shown = true;
        // shown records whether any dialog appeared. The handler rejects so an unexpected dialog
        // cannot block the test.
        WhenShown(
            this, [](QDialog &dialog) { dialog.reject(); }, &shown);
        // "e01" matches only the employee E01 regardless of case. With force set to false, that
        // single match is returned without a dialog.
        QVERIFY(SelectReceivePayEtcRef({}, {}, QStringLiteral("e01"), false, ref));
        QCoreApplication::processEvents(); // the watcher's turn, at the event loop's next
        QVERIFY(!shown);
        QCOMPARE(ref.RefType, 2);
        QCOMPARE(ref.RefId, m_employee);
        QCOMPARE(ref.RefAlias, QStringLiteral("E01"));
        QCOMPARE(ref.RefName, QStringLiteral("김사원"));

        // Forced, the same match is shown and picked from the dialog.
        TReceivePayEtcRef forced;
        shown = false;
        WhenShown(
            this,
            [](QDialog &dialog) {
                QCOMPARE(dialog.windowTitle(), QStringLiteral("관련항목 찾기"));
                QCOMPARE(Control<QLabel>(dialog, QStringLiteral("lblPrompt"))->text(),
                         QStringLiteral("관련된 항목을 선택하세요."));
                PickRow(dialog);
            },
            &shown);
        // With force set to true, the dialog appears even for one match, and the prompt passed in
        // shows in lblPrompt.
        QVERIFY(SelectReceivePayEtcRef(QStringLiteral("관련된 항목을 선택하세요."), {}, QStringLiteral("e01"),
                                       true, forced));
        QVERIFY(shown);
        QCOMPARE(forced.RefId, m_employee);
    }

    // Nothing found: the dialog with an empty list, nothing to take, and the caller's record kept.
    void noMatchShowsAnEmptyDialog()
    {
        TScriptedResponder responder;
        TReceivePayEtcRef ref;
        // 77 is a marker: a selection that fails must leave the caller's record unchanged.
        ref.RefId = 77;
        WhenShown(this, [&responder](QDialog &dialog) {
            auto *grid = Control<QTableView>(dialog, QStringLiteral("DataView"));
            QCOMPARE(grid->model()->rowCount(), 0);
            // When no prompt is passed, the dialog shows its own default prompt.
            QCOMPARE(Control<QLabel>(dialog, QStringLiteral("lblPrompt"))->text(),
                     QStringLiteral("관련항목을 선택하세요"));
            QVERIFY(!Control<QPushButton>(dialog, QStringLiteral("btnSelect"))->isEnabled());
            QVERIFY(!Control<TClickLabel>(dialog, QStringLiteral("lblRelated"))->isEnabled());
            grid->setFocus();
            // Return with no row warns that nothing is selected and leaves the dialog open. Escape
            // then cancels it, so the call returns false.
            QTest::keyClick(grid, Qt::Key_Return);
            QVERIFY(dialog.isVisible());
            QCOMPARE(responder.Asked.size(), 1);
            QVERIFY(responder.Asked.front().text.startsWith(QStringLiteral("선택된 항목이 없습니다.")));
            QTest::keyClick(grid, Qt::Key_Escape);
        });
        QVERIFY(!SelectReceivePayEtcRef({}, {}, QStringLiteral("없는것"), false, ref));
        QCOMPARE(ref.RefId, 77);
    }

    // Searching in the dialog: Enter in the field, then "전체보기"; the grid takes the focus when rows
    // come back.
    void searchInTheDialog()
    {
        TReceivePayEtcRef ref;
        WhenShown(this, [](QDialog &dialog) {
            auto *find = Control<QLineEdit>(dialog, QStringLiteral("eFind"));
            auto *grid = Control<QTableView>(dialog, QStringLiteral("DataView"));
            // The search text passed in starts in eFind and matches nothing, so the list opens
            // empty.
            QCOMPARE(find->text(), QStringLiteral("없는것"));
            QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("코드"));
            QCOMPARE(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("관련항목명"));
            QCOMPARE(grid->columnWidth(0), 84);
            find->setText(QStringLiteral("K1"));
            find->setFocus();
            // Enter in the find field reruns the search, leaving the one K1 row and enabling
            // btnSelect.
            QTest::keyClick(find, Qt::Key_Return);
            QCOMPARE(grid->model()->rowCount(), 1);
            QVERIFY(Control<QPushButton>(dialog, QStringLiteral("btnSelect"))->isEnabled());
            // lblShowAll clears the field and lists all four parties. Row 3 is the note, so
            // picking it yields kind 4 with an empty alias.
            QTest::mouseClick(Control<TClickLabel>(dialog, QStringLiteral("lblShowAll")), Qt::LeftButton);
            QVERIFY(find->text().isEmpty());
            QCOMPARE(grid->model()->rowCount(), 4);
            QCOMPARE(grid->model()->index(3, 1).data().toString(), QStringLiteral("가1234"));
            PickRow(dialog, 3);
        });
        QVERIFY(SelectReceivePayEtcRef({}, {}, QStringLiteral("없는것"), true, ref));
        QCOMPARE(ref.RefType, 4);
        QCOMPARE(ref.RefName, QStringLiteral("가1234"));
        QVERIFY(ref.RefAlias.isEmpty());
    }
};

QB_TEST_MAIN(TestSelectReceivePayEtcRef)
#include "tst_selectreceivepayetcref.moc"
