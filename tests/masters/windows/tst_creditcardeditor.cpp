/*
 * Tests the credit card editor window through its own controls. The cases cover saving a new card
 * with its fee rate, refusing rates that are not plain numbers from 0 to 100, showing an edited
 * card and asking before its changes are dropped, letting two cards share a code, confirming a
 * deletion, and opening the editor through the masters registry. Most tests build a TCards
 * fixture, install a TScriptedResponder that answers and records every dialog, and show the editor
 * with TShownEditor. Results are read back from the creditcard table through StoredCards or count
 * queries, and from responder.Asked for what the user was asked.
 */
#include "EditorTestRoutines.h"
#include "Fixtures.h"
#include "TestSupport.h"
#include "data/Dbacc.h"
#include "masters/services/MastersOpeners.h"
#include "masters/services/RecordEditors.h"
#include "masters/services/RecordSet.h"
#include "masters/windows/CreditCardEditor.h"
#include "services/FunctionOpeners.h"
#include "services/Permission.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

namespace {

using TShownEditor = TShownRecordEditor<TfrmCreditCardEditor>;

// Reads every stored card as "alias|name|rate" in pkid order, and the tests take the last line as
// the card just saved. The rate goes through QString::number, so 2.5 reads "2.5" and 3 reads "3",
// with no trailing zeros.
QStringList StoredCards()
{
    QStringList rows;
    const auto query =
        OpenDataSet(QStringLiteral("select alias, name, feerate from creditcard order by pkid"));
    while (NextRow(*query))
        rows << QStringLiteral("%1|%2|%3")
                    .arg(query->value(0).toString(), query->value(1).toString(),
                         QString::number(query->value(2).toDouble()));
    return rows;
}

// Two cards, VISA01 at 2.5 and MC01 at 3, in a fresh test company. Members are built before the
// constructor body runs, so the company exists before the cards are added, and records opens only
// once both are in. That is why later checks expect TotalCount 2.
struct TCards
{
    TCards()
    {
        Fixture::AddCreditCard(QStringLiteral("VISA01"), QStringLiteral("비자카드"), 2.5);
        Fixture::AddCreditCard(QStringLiteral("MC01"), QStringLiteral("마스터카드"), 3);
        records.Open();
    }
    TTestCompany company;
    TRecordSet records{QStringLiteral("creditcard")};
};

} // namespace

class TestCreditCardEditor : public QObject
{
    Q_OBJECT
private slots:
    void aNewCardIsSavedWithItsRate()
    {
        TCards cards;
        TScriptedResponder responder;
        // With false the editor shows a new, empty card. The edit test below passes true after
        // positioning the record set, and then opens on that card.
        TShownEditor shown(cards.records, false);
        QCOMPARE(shown.editor.windowTitle(), QStringLiteral("신용카드 등록정보"));
        QCOMPARE(Control<QLabel>(shown.editor, QStringLiteral("lblHeader"))->text(),
                 QStringLiteral("새 신용카드"));
        TypeText(Edit(shown.editor, "eAlias"), QStringLiteral("VISA02"));
        TypeText(Edit(shown.editor, "eName"), QStringLiteral("비자플래티넘"));
        TypeText(Edit(shown.editor, "eFeeRate"), QStringLiteral("2.5"));
        // Save and new keeps the window open for the next card, so the hint list can still be
        // checked afterwards.
        Click(shown.editor, QStringLiteral("btnSaveAndNew"));
        QCOMPARE(StoredCards().last(), QStringLiteral("VISA02|비자플래티넘|2.5"));
        // The next card's hints go on from the prefix of the one just saved.
        auto *hints = Control<QListWidget>(shown.editor, QStringLiteral("ListBox1"));
        QVERIFY(hints->isVisible());
        QCOMPARE(hints->item(0)->text(), QStringLiteral("VISA03"));
        // This save path raised no dialog at all.
        QVERIFY(responder.Asked.isEmpty());
    }

    // Each row is text that must not pass as a percentage: letters, values above 100 or below 0,
    // and numbers written in exponent, hexadecimal or infinity notation.
    void aRateThatIsNoPercentageIsRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("letters") << QStringLiteral("abc");
        QTest::newRow("above 100") << QStringLiteral("30000");
        QTest::newRow("below 0") << QStringLiteral("-0.5");
        QTest::newRow("exponent") << QStringLiteral("1e1");
        QTest::newRow("hexadecimal") << QStringLiteral("0x10");
        QTest::newRow("infinite") << QStringLiteral("inf");
    }

    void aRateThatIsNoPercentageIsRefused()
    {
        QFETCH(QString, typed);
        TCards cards;
        // A snapshot taken before the attempt, so the comparison at the end proves the refused
        // save wrote nothing.
        const QStringList stored = StoredCards();
        TScriptedResponder responder;
        TShownEditor shown(cards.records, false);
        TypeText(Edit(shown.editor, "eAlias"), QStringLiteral("AMEX01"));
        QLineEdit *rate = Edit(shown.editor, "eFeeRate");
        TypeText(rate, typed);
        Click(shown.editor, QStringLiteral("btnSaveAndClose"));
        // Exactly one message, giving the allowed range, under the card window's caption.
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked.first().text,
                 QStringLiteral("수수료율은 0에서 100 사이의 숫자로 입력하십시오."));
        QCOMPARE(responder.Asked.first().caption, QStringLiteral("신용카드정보"));
        QVERIFY(shown.editor.isVisible());
        QCOMPARE(rate->text(), typed);
        // The refused save leaves the window open with the typed text kept. QTRY polls until
        // HangGuardMs instead of checking the focus only once.
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), rate, HangGuardMs);
        QCOMPARE(StoredCards(), stored);
        // The open record set still counts only the two fixture cards.
        QCOMPARE(cards.records.TotalCount(), 2);

        // Corrected, the card saves; an empty rate is no fee.
        rate->clear();
        Click(shown.editor, QStringLiteral("btnSaveAndClose"));
        QVERIFY(!shown.editor.isVisible());
        // The empty name is stored as empty and the cleared rate as 0.
        QCOMPARE(StoredCards().last(), QStringLiteral("AMEX01||0"));
    }

    void anEditedCardShowsItsRateAndAsksUnderItsCaption()
    {
        TCards cards;
        TScriptedResponder responder;
        // Escape on a changed card asks a question, and this queued No is its answer. After it the
        // window closes and the stored card stays as it was.
        responder.Queue(TDialogs::No);
        // Positions the set on VISA01, so the editor opens on that card and its counter reads 1 of
        // 2.
        cards.records.First();
        TShownEditor shown(cards.records, true);
        QCOMPARE(Edit(shown.editor, "eFeeRate")->text(), QStringLiteral("2.5"));
        QCOMPARE(Control<QLabel>(shown.editor, QStringLiteral("lblHeader"))->text(),
                 QStringLiteral("비자카드"));
        QCOMPARE(shown.editor.RecordCounterText(), QStringLiteral("1/2"));
        TypeText(Edit(shown.editor, "eName"), QStringLiteral("X"));
        // Escape comes after a change to the name, which is what makes the editor ask before
        // closing.
        QTest::keyClick(Edit(shown.editor, "eName"), Qt::Key_Escape);
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked.first().caption, QStringLiteral("신용카드정보"));
        QVERIFY(!shown.editor.isVisible());
        QCOMPARE(StoredCards().first(), QStringLiteral("VISA01|비자카드|2.5"));
    }

    // A code that already exists is only flagged as the first hint line. It does not block saving,
    // so two MC01 rows result.
    void twoCardsMayShareACode()
    {
        TCards cards;
        TScriptedResponder responder;
        TShownEditor shown(cards.records, false);
        TypeText(Edit(shown.editor, "eAlias"), QStringLiteral("MC01"));
        QCOMPARE(Control<QListWidget>(shown.editor, QStringLiteral("ListBox1"))->item(0)->text(),
                 QStringLiteral("(중복되는 코드입니다)"));
        Click(shown.editor, QStringLiteral("btnSaveAndClose"));
        QVERIFY(!shown.editor.isVisible());
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from creditcard where alias = 'MC01'")), 2);
    }

    void deletingAsksFirst_data()
    {
        // answer holds a TDialogs button as an int, and left is the number of cards expected
        // afterwards.
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("left");

        QTest::newRow("yes") << int(TDialogs::Yes) << 1;
        QTest::newRow("no") << int(TDialogs::No) << 2;
    }

    void deletingAsksFirst()
    {
        QFETCH(int, answer);
        QFETCH(int, left);
        TCards cards;
        TScriptedResponder responder;
        responder.Queue(TDialogs::Button(answer));
        // Selects MC01, the second fixture card, as the one to delete.
        cards.records.Last();
        // DeleteCreditCard reports true only when the confirmation was answered Yes.
        QCOMPARE(DeleteCreditCard(cards.records), answer == TDialogs::Yes);
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked.first().text, QStringLiteral("정말 삭제하시겠습니까?"));
        QCOMPARE(responder.Asked.first().caption, QStringLiteral("삭제 확인"));
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from creditcard")), left);
        // The open record set follows the table, so a deletion also lowers its count.
        QCOMPARE(cards.records.TotalCount(), left);
    }

    void theRegistryOpensTheEditor()
    {
        TCards cards;
        TScriptedResponder responder;
        // Registration is needed before RecordEditor can find the credit card entry.
        RegisterMastersOpeners();
        const TRecordEditorEntry *entry = RecordEditor(TMasterKind::CreditCard);
        QVERIFY(entry && entry->New && entry->Edit);
        // A key that no card has makes Edit return false.
        QVERIFY(!entry->Edit(999));

        QString name;
        // Edit shows the editor modally and returns only after it closes, so the check is queued
        // on the event loop beforehand and runs inside the modal loop. Key() is the set's current
        // card, the first one, so lblNext moves to MC01 and its name is read.
        QTimer::singleShot(0, this, [&name] {
            auto *editor = qobject_cast<TfrmCreditCardEditor *>(QApplication::activeModalWidget());
            QVERIFY(editor);
            Click(*editor, QStringLiteral("lblNext"));
            name = Edit(*editor, "eName")->text();
            editor->close();
        });
        // Edit returns true once the editor for an existing key has been shown and closed.
        QVERIFY(entry->Edit(int(cards.records.Key())));
        QCOMPARE(name, QStringLiteral("마스터카드"));
    }
};

QB_TEST_MAIN(TestCreditCardEditor)
#include "tst_creditcardeditor.moc"
