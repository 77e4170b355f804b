/*
 * Tests the note-info editor dialog and its optional date field through Qt Test. Most GUI tests
 * create a TTestCompany, add bankbooks with the fixture and then follow one of two patterns. In
 * the first, they run EditNoteInfo modally while WhenShown queues a lambda that drives the dialog
 * from inside its modal loop. In the second, they show the dialog without a loop through
 * TShownDialog and call StoreNote directly. The note is flattened with Fields so that one string
 * comparison checks every stored field before and after. TScriptedResponder queues answers to
 * questions the dialog asks and records the question texts.
 */
#include "CloseQuestion.h"
#include "DateBoxKeys.h"
#include "Fixtures.h"
#include "KeyEntry.h"
#include "TestSupport.h"
#include "masters/services/NoteInfo.h"
#include "masters/windows/NoteInfoEditor.h"
#include "masters/windows/OptionalDatePicker.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// Builds a note with fixed values in which only the linked bankbook id varies: a fixture account's
// id, 0 for no link, or an id with no account behind it such as 4711.
TNoteRecord SampleNote(int bankbookId)
{
    TNoteRecord note;
    note.PKId = 5;
    note.NoteNumber = QStringLiteral("자가12345678");
    note.Amount = Currency(1500000);
    note.Publisher = QStringLiteral("(주)한빛");
    note.PublishDate = QStringLiteral("2024-03-02");
    note.Payer = QStringLiteral("국민은행 역삼지점");
    note.PayDate = QStringLiteral("2024-06-30");
    note.LinkedBankbookId = bankbookId;
    return note;
}

// Joins the seven stored fields with '|', so an emptied field shows as adjacent bars, e.g.
// "O'Neil||신한" for a cleared publish date; PKId is left out.
QString Fields(const TNoteRecord &note)
{
    return QStringList{note.NoteNumber,
                       note.Amount.toString(),
                       note.Publisher,
                       note.PublishDate,
                       note.Payer,
                       note.PayDate,
                       QString::number(note.LinkedBankbookId)}
        .join(QLatin1Char('|'));
}

// Runs the act on the modal window once it is shown; a window the act left open is cancelled.
void WhenShown(QObject *context, const std::function<void(QDialog &)> &act)
{
    // A zero-delay timer fires on the next event-loop pass, which for a modal call is inside the
    // dialog's own loop, so WhenShown must be called before the blocking call; the context object
    // ties the timer to the test object's lifetime.
    QTimer::singleShot(0, context, [act] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        // If no modal window is active when the timer fires, the act is not run at all.
        if (!dialog)
            return;
        dialog->activateWindow();
        // A failed activation only warns, so the act still runs against the dialog.
        if (!QTest::qWaitForWindowActive(dialog, HangGuardMs))
            qWarning("the dialog did not become active");
        act(*dialog);
        // Closing a dialog the act left open lets the blocking modal call return instead of
        // waiting on the dialog.
        if (dialog->isVisible())
            CloseWithoutQuestion(dialog);
    });
}

// The dialog loaded with the note, shown without its modal loop.
struct TShownDialog
{
    // show() rather than exec() returns at once, so the test keeps control and can call StoreNote
    // itself; the dialog is a member and dies with this struct.
    explicit TShownDialog(const TNoteRecord &note)
    {
        dialog.LoadNote(note);
        dialog.show();
        dialog.activateWindow();
        if (!QTest::qWaitForWindowActive(&dialog, HangGuardMs))
            qWarning("the dialog did not become active");
    }
    TfrmNoteInfoEditor dialog;
};

void Click(QPushButton *button)
{
    // Clicks the centre of the button's own rectangle, going through mouse events rather than
    // calling click().
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

} // namespace

class TestNoteInfoEditor : public QObject
{
    Q_OBJECT
private slots:
    // Both a NaN and an infinite amount are expected to print as "0"; finite values keep their
    // sign and fraction and are written without an exponent.
    void theFaceValue_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 1500000.0 << "1500000";
        QTest::newRow("fraction") << 1234.5 << "1234.5";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("negative") << -20.25 << "-20.25";
        QTest::newRow("no number") << std::numeric_limits<double>::quiet_NaN() << "0";
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << "0";
    }
    void theFaceValue()
    {
        QFETCH(double, amount);
        QFETCH(QString, text);
        QCOMPARE(NoteFaceValueText(amount), text);
    }

    void theFieldsShowTheNote()
    {
        TTestCompany company;
        const int bank =
            Fixture::AddBankbook(QStringLiteral("B1"), QStringLiteral("국민"), QStringLiteral("111-01"));
        TShownDialog shown(SampleNote(bank));
        QCOMPARE(shown.dialog.windowTitle(), QStringLiteral("추가 어음 정보 입력"));
        QCOMPARE(shown.dialog.eNoteNumber->text(), QStringLiteral("자가12345678"));
        QCOMPARE(shown.dialog.eAmount->text(), QStringLiteral("1500000"));
        QVERIFY(shown.dialog.eNoteNumber->isReadOnly());
        QVERIFY(shown.dialog.eAmount->isReadOnly());
        QCOMPARE(shown.dialog.ePublisher->text(), QStringLiteral("(주)한빛"));
        QCOMPARE(shown.dialog.ePublishDate->Value(), QDate(2024, 3, 2));
        QCOMPARE(shown.dialog.ePayDate->text(), QStringLiteral("2024-06-30"));
        // The linked account shows as bank name and account number, "국민 111-01", from the fixture
        // bankbook.
        QCOMPARE(shown.dialog.eBankbook->text(), QStringLiteral("국민 111-01"));
    }

    void okWritesTheDetailsButNotTheNumberOrFaceValue()
    {
        TTestCompany company;
        const int bank =
            Fixture::AddBankbook(QStringLiteral("B1"), QStringLiteral("국민"), QStringLiteral("111-01"));
        TNoteRecord note = SampleNote(bank);
        WhenShown(this, [](QDialog &dialog) {
            auto &editor = static_cast<TfrmNoteInfoEditor &>(dialog);
            // Read-only: typing changes nothing.
            editor.eNoteNumber->setFocus();
            QTest::keyClicks(editor.eNoteNumber, "99");
            editor.eAmount->setFocus();
            QTest::keyClicks(editor.eAmount, "99");
            editor.ePublisher->setText(QStringLiteral("O'Neil"));
            editor.ePublishDate->setFocus();
            QTest::keyClick(editor.ePublishDate, Qt::Key_Delete);
            editor.ePayer->setText(QStringLiteral("신한"));
            editor.ePayDate->SetValue(QDate(2024, 7, 31));
            Click(editor.btnOk);
        });
        // EditNoteInfo returns true on 확인 and writes the edited fields into the note it was given.
        QVERIFY(EditNoteInfo(note));
        // The empty publish date is stored empty, not as a default date.
        QCOMPARE(Fields(note), QStringLiteral("자가12345678|1500000|O'Neil||신한|2024-07-31|%1").arg(bank));
    }

    // Each row names either the cancel button or the objectName of the widget that receives Esc;
    // the test finds that widget with findChild.
    void cancellingLeavesTheNote_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("취소") << "btnCancel";
        QTest::newRow("Esc in the publisher") << "ePublisher";
        QTest::newRow("Esc in the publish date") << "ePublishDate";
        QTest::newRow("Esc in the account") << "eBankbook";
        QTest::newRow("Esc in the face value") << "eAmount";
    }
    void cancellingLeavesTheNote()
    {
        QFETCH(QString, how);
        TTestCompany company;
        const int bank =
            Fixture::AddBankbook(QStringLiteral("B1"), QStringLiteral("국민"), QStringLiteral("111-01"));
        TNoteRecord note = SampleNote(bank);
        const QString before = Fields(note);
        // Esc asks first about what was typed; 아니오 drops it.
        TScriptedResponder responder;
        // Only Esc asks the close question, so only those rows queue a 아니오 answer; the button path
        // queues nothing and expects no question text.
        if (how != QLatin1String("btnCancel"))
            responder.Queue(TDialogs::No);
        bool closed = false;
        WhenShown(this, [how, &closed](QDialog &dialog) {
            auto &editor = static_cast<TfrmNoteInfoEditor &>(dialog);
            editor.ePublisher->setText(QStringLiteral("changed"));
            editor.ePayDate->Clear();
            editor.eBankbook->clear();
            if (how == QLatin1String("btnCancel")) {
                Click(editor.btnCancel);
            } else {
                auto *field = editor.findChild<QWidget *>(how);
                field->setFocus();
                QTest::keyClick(field, Qt::Key_Escape);
            }
            // Recorded inside the act, before WhenShown's fallback close, so it shows the dialog
            // closed itself.
            closed = !dialog.isVisible();
        });
        QVERIFY(!EditNoteInfo(note));
        QVERIFY(closed);
        QCOMPARE(Fields(note), before);
        QCOMPARE(responder.AskedTexts(), how == QLatin1String("btnCancel") ? QString() : CloseQuestion);
    }

    // The caller's note gets what was typed only by "확인" or 예 to the close question: the publisher typed
    // over, or the linked account dropped by a cancelled pick. The publisher typed back, a pick cancelled
    // without a link, or the note only looked at asks nothing; "취소" drops the typing without a word.
    void closingAsksAfterAChange_data()
    {
        // The first list holds changes that leave the dialog differing from the loaded note; the
        // second holds those that leave it as loaded, as the comment above spells out.
        AddCloseQuestionRows(
            {QStringLiteral("publisher"), QStringLiteral("pick cancelled on a link")},
            {QStringLiteral("nothing"), QStringLiteral("publisher back"), QStringLiteral("pick cancelled")});
    }

    void closingAsksAfterAChange()
    {
        QFETCH(QString, change);
        QFETCH(QString, way);
        QFETCH(int, answer);
        TTestCompany company;
        const int bank =
            Fixture::AddBankbook(QStringLiteral("B1"), QStringLiteral("국민"), QStringLiteral("111-01"));
        // Only the row that cancels a pick on a link starts linked to the bankbook; the others
        // start at 0, so a cancelled pick there changes nothing.
        TNoteRecord note = SampleNote(change == QLatin1String("pick cancelled on a link") ? bank : 0);
        const QString before = Fields(note);
        QString saved = before;
        bool checked = false;
        WhenShown(this, [&](QDialog &dialog) {
            auto &editor = static_cast<TfrmNoteInfoEditor &>(dialog);
            QWidget *field = change.startsWith(QLatin1String("pick"))
                                 ? static_cast<QWidget *>(editor.eBankbook)
                                 : editor.ePublisher;
            // Enter moves focus to the next field, as enterWalksTheFields checks; at most eight
            // presses are tried, and the next check fails if the field was never reached.
            for (int i = 0; i < 8 && QApplication::focusWidget() != field; ++i)
                PressKeys({"{Enter}"});
            QCOMPARE(QApplication::focusWidget(), field);
            if (change == QLatin1String("publisher")) {
                PressKeys({"가나상사"});
                // saved tracks what the note should hold if the answer keeps the typing.
                saved.replace(QStringLiteral("(주)한빛"), QStringLiteral("가나상사"));
            } else if (change == QLatin1String("publisher back")) {
                // The new name is selected and typed back to the loaded value, so the text matches
                // the note again.
                PressKeys({"가나상사", "{CtrlA}", "(주)한빛"});
            } else if (change.startsWith(QLatin1String("pick"))) {
                // F12 opens the account picker and the scripted Esc cancels it, which empties the
                // field and drops the link, so a kept note would have link 0.
                PressKeysThroughDialogs(this, {"!{F12}"}, DialogScripts({{"{Esc}"}}));
                QVERIFY(editor.eBankbook->text().isEmpty());
                saved = Fields(SampleNote(0));
            }
            const QString publisher = editor.ePublisher->text();
            CloseAnswering(&dialog, way, answer);
            // Answering Cancel to the close question leaves the dialog open with the typed
            // publisher intact.
            if (answer == TDialogs::Cancel)
                QCOMPARE(editor.ePublisher->text(), publisher);
            // A failed QCOMPARE or QVERIFY here only returns from the lambda, so this flag carries
            // the result out to the test.
            checked = !QTest::currentTestFailed();
        });
        // Only a Yes answer stores, making the note equal saved; every other answer leaves it as
        // before.
        QCOMPARE(EditNoteInfo(note), answer == TDialogs::Yes);
        QVERIFY(checked);
        QCOMPARE(Fields(note), answer == TDialogs::Yes ? saved : before);
    }

    void theAccountPicker()
    {
        TTestCompany company;
        const int first =
            Fixture::AddBankbook(QStringLiteral("B1"), QStringLiteral("국민"), QStringLiteral("111-01"));
        const int second =
            Fixture::AddBankbook(QStringLiteral("B2"), QStringLiteral("신한"), QStringLiteral("222-02"));
        TScriptedResponder responder;
        TShownDialog shown(SampleNote(first));

        // A pick: the second account, forced into the list with the dialog's title.
        QString prompt;
        WhenShown(this, [&prompt](QDialog &pick) {
            for (QLabel *label : pick.findChildren<QLabel *>()) {
                if (label->text() == QStringLiteral("계좌를 선택하세요."))
                    prompt = label->text();
            }
            auto *grid = pick.findChild<QTableView *>(QStringLiteral("DataView"));
            QVERIFY(grid);
            // Both fixture accounts are listed; Down then Return picks the second one.
            QCOMPARE(grid->model()->rowCount(), 2);
            grid->setFocus();
            QTest::keyClick(grid, Qt::Key_Down);
            QTest::keyClick(grid, Qt::Key_Return);
        });
        QTest::keyClick(shown.dialog.eBankbook, Qt::Key_F12);
        QCOMPARE(prompt, QStringLiteral("계좌를 선택하세요."));
        QCOMPARE(shown.dialog.eBankbook->text(), QStringLiteral("신한 222-02"));
        TNoteRecord note = SampleNote(first);
        // The stored link comes from the pick, not from the text shown in the field.
        shown.dialog.StoreNote(note);
        QCOMPARE(note.LinkedBankbookId, second);

        // Typing changes only what the field shows.
        shown.dialog.eBankbook->setText(QStringLiteral("아무개"));
        // Text typed over the field does not change the stored id.
        shown.dialog.StoreNote(note);
        QCOMPARE(note.LinkedBankbookId, second);

        // A cancelled pick removes the link.
        WhenShown(this, [](QDialog &pick) { pick.reject(); });
        // The find button opens the same picker; rejecting it clears both the text and the link.
        shown.dialog.btnFindBankbook->click();
        QVERIFY(shown.dialog.eBankbook->text().isEmpty());
        shown.dialog.StoreNote(note);
        QCOMPARE(note.LinkedBankbookId, 0);
    }

    void emptyingTheAccountFieldRemovesTheLink()
    {
        TTestCompany company;
        const int bank =
            Fixture::AddBankbook(QStringLiteral("B1"), QStringLiteral("국민"), QStringLiteral("111-01"));
        TShownDialog shown(SampleNote(bank));
        shown.dialog.eBankbook->setFocus();
        shown.dialog.eBankbook->selectAll();
        // Emptying the field, unlike typing other text, drops the link to 0.
        QTest::keyClick(shown.dialog.eBankbook, Qt::Key_Backspace);
        TNoteRecord note = SampleNote(bank);
        shown.dialog.StoreNote(note);
        QCOMPARE(note.LinkedBankbookId, 0);
    }

    void aMissingAccountShowsEmptyAndKeepsTheLink()
    {
        TTestCompany company;
        // No account 4711 exists in the new company, so the field shows empty, yet StoreNote still
        // writes 4711 into a note that started at 0.
        TShownDialog shown(SampleNote(4711));
        QVERIFY(shown.dialog.eBankbook->text().isEmpty());
        TNoteRecord note = SampleNote(0);
        shown.dialog.StoreNote(note);
        QCOMPARE(note.LinkedBankbookId, 4711);
    }

    void enterWalksTheFields()
    {
        TTestCompany company;
        TShownDialog shown(SampleNote(0));
        shown.dialog.eNoteNumber->setFocus();
        QStringList path;
        // Seven Return presses starting from the note number record the focus order; reaching
        // btnOk this way does not press it, so the dialog stays visible.
        for (int i = 0; i < 7; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            path << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(path, (QStringList{"eAmount", "ePublisher", "ePublishDate", "ePayer", "ePayDate",
                                    "eBankbook", "btnOk"}));
        QVERIFY(shown.dialog.isVisible());
    }

    // The dates typed whole by keys, also after a click into a date just typed; a date typed half into the
    // empty due date and left is refused and leaves it empty, as it was shown. Enter walks on to "확인".
    void datesTypedByKeys()
    {
        TTestCompany company;
        TNoteRecord note = SampleNote(0);
        // The due date starts empty, so the half-typed date is typed into an empty field.
        note.PayDate.clear();
        TScriptedResponder responder;
        // Each way is handed to DateTypedEachWay, and DatesTakenEachWay gives the dates expected
        // back for the same list.
        const QStringList ways = {"{TypedClick}", "{TypedClickDay}"};
        QStringList held;
        QString refused;
        bool emptyAfterRefusal = false;
        WhenShown(this, [&](QDialog &dialog) {
            auto &editor = static_cast<TfrmNoteInfoEditor &>(dialog);
            for (int i = 0; i < 8 && QApplication::focusWidget() != editor.ePublishDate; ++i)
                PressKeys({"{Enter}"});
            held = DateTypedEachWay(editor.ePublishDate, ways);
            // Types the publish date 2026-03-02, the payer 신한, then only "202" in the due date
            // before Enter, which must be refused.
            PressKeys({"20260302", "{Enter}", "신한", "{Enter}", "202", "{Enter}"});
            // Handles pending events before the recorded question texts are read.
            QApplication::processEvents();
            refused = responder.AskedTexts();
            emptyAfterRefusal = editor.ePayDate->IsEmpty() && QApplication::focusWidget() == editor.ePayDate;
            // A full due date and three Enters move focus from the due date to the account, then
            // to 확인, and then press it.
            PressKeys({"20260731", "{Enter}", "{Enter}", "{Enter}"});
        });
        QVERIFY(EditNoteInfo(note));
        QCOMPARE(held, DatesTakenEachWay(ways));
        QCOMPARE(refused, QStringLiteral("날짜가 정확하게 입력되지 않았습니다."));
        QVERIFY(emptyAfterRefusal);
        // Both typed dates are stored as ISO text and the link stays 0.
        QCOMPARE(Fields(note), QStringLiteral("자가12345678|1500000|(주)한빛|2026-03-02|신한|2026-07-31|0"));
    }

    void anEmptyDateField()
    {
        TOptionalDatePicker field;
        field.show();
        QVERIFY(QTest::qWaitForWindowExposed(&field, HangGuardMs));
        QVERIFY(field.IsEmpty());
        QVERIFY(!field.Value().isValid());
        QVERIFY(field.text().trimmed().isEmpty());

        // A digit starts a date from today's, its year typed over.
        field.setFocus();
        // Digits typed into an empty field start from today's date with the year typed over, so
        // only the year is checked.
        QTest::keyClicks(&field, "2023");
        QVERIFY(!field.IsEmpty());
        QCOMPARE(field.Value().year(), 2023);

        QTest::keyClick(&field, Qt::Key_Delete);
        QVERIFY(field.IsEmpty());
        // Stepping an empty field starts at today.
        field.stepBy(1);
        QCOMPARE(field.Value(), QDate::currentDate());
        field.stepBy(-1);
        QVERIFY(!field.IsEmpty());

        // The calendar of an empty field opens on this month and leaves the field empty when closed.
        field.Clear();
        field.DropDown();
        // The calendar opens as a popup, so the test waits for one to appear before checking which
        // month it shows.
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::activePopupWidget(), HangGuardMs);
        QCOMPARE(field.calendarWidget()->yearShown(), QDate::currentDate().year());
        QCOMPARE(field.calendarWidget()->monthShown(), QDate::currentDate().month());
        QApplication::activePopupWidget()->close();
        QVERIFY(field.IsEmpty());

        field.SetValue(QDate(2024, 5, 1));
        // An invalid QDate empties the field again.
        field.SetValue(QDate());
        QVERIFY(field.IsEmpty());
        // A leap day round-trips to "2024-02-29", an invalid date prints as empty text, and month
        // 13 parses to an invalid QDate.
        field.SetValue(QDate(2024, 2, 29));
        QCOMPARE(NoteDateText(field.Value()), QStringLiteral("2024-02-29"));
        QCOMPARE(NoteDateText(QDate()), QString());
        QCOMPARE(NoteDate(QStringLiteral("2024-13-01")), QDate());
    }
};

QB_TEST_MAIN(TestNoteInfoEditor)
#include "tst_noteinfoeditor.moc"
