/*
 * Tests the cash, bank, card and note line dialogs through the functions that append or modify
 * payment lines. Each test queues a handler with WhenShown before the call; the handler fills
 * fields or presses keys and ends with OK, Esc or reject. Checks on the open dialog sit inside the
 * handler, and checks on the TPaymentLines rows, pending notes and card fee follow the call. One
 * test also posts and reads receivepay2. initTestCase creates the company with two bankbooks, a
 * card at rate 2.5 and a held note of 300000, which the tests pick.
 */
#include "DialogDriver.h"
#include "Fixtures.h"
#include "KeyEntry.h"
#include "TestSupport.h"
#include "data/Dbacc.h"
#include "vouchers/windows/BankLineDialog.h"
#include "vouchers/windows/CardLineDialog.h"
#include "vouchers/windows/CashLineDialog.h"
#include "vouchers/windows/NoteLineDialog.h"
#include "windows/DatePicker.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Short form of Currency::fromDouble, used for expected amounts and for the starting amount each
// call passes.
Currency C(double value)
{
    return Currency::fromDouble(value);
}

QLineEdit *Field(QDialog &dialog, const char *name)
{
    return Control<QLineEdit>(dialog, QLatin1String(name));
}

// Clicks OK with the mouse, so the dialog's own OK handling runs, including its checks.
void ClickOk(QDialog &dialog)
{
    QTest::mouseClick(Control<QPushButton>(dialog, QStringLiteral("btnOk")), Qt::LeftButton);
}

} // namespace

class TestPaymentDialogs : public QObject
{
    Q_OBJECT

    TTestCompany *m_company = nullptr;
    int m_bank = 0;
    int m_bank2 = 0;
    int m_card = 0;
    int m_note = 0;

    // Returns a callback that asks lines for a new row dated 2024-03-05 for partner 7; it holds
    // lines by reference, so lines must outlive every call made through it.
    TNewPaymentRow NewRow(TPaymentLines &lines)
    {
        return [&lines] { return lines.NewRow(0, QDate(2024, 3, 5), 7); };
    }

private slots:
    void initTestCase()
    {
        m_company = new TTestCompany;
        // Two bankbooks give the transfer test two accounts; their numbers are what the lookup
        // tests type.
        m_bank = Fixture::AddBankbook(QStringLiteral("B1"), QStringLiteral("국민"), QStringLiteral("123-45"));
        m_bank2 =
            Fixture::AddBankbook(QStringLiteral("B2"), QStringLiteral("신한"), QStringLiteral("333-44"));
        // The card's own rate 2.5 is what the card tests expect the dialog to fill in on a pick.
        m_card = Fixture::AddCreditCard(QStringLiteral("K1"), QStringLiteral("국민카드"), 2.5);
        m_note = Fixture::AddNote(QStringLiteral("가0001"), C(300000));
        // Marks the note as held in the table, so the transfer test can pick it from the note
        // list.
        ExecQuery(QStringLiteral("update [note] set owned=1 where pkid=%1").arg(m_note));
    }

    void cleanupTestCase() { delete m_company; }

    void cashReadsGroupedAmounts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored");
        QTest::newRow("digit groups") << QStringLiteral("12,000") << 12000.0;
        // Decimals are dropped, not rounded: 1234.56 is stored as 1234.
        QTest::newRow("decimals are cut") << QStringLiteral("1234.56") << 1234.0;
        // An empty field is not refused; it stores 0.
        QTest::newRow("empty") << QString() << 0.0;
    }

    void cashReadsGroupedAmounts()
    {
        QFETCH(QString, typed);
        QFETCH(double, stored);
        TPaymentLines lines;
        // typed is copied into the handler, which first checks that the dialog opened on 현금입금 with
        // the starting 5000.
        WhenShown(this, [typed](QDialog &dialog) {
            QCOMPARE(Field(dialog, "eTransactType")->text(), QStringLiteral("현금입금"));
            QCOMPARE(Field(dialog, "eAmount")->text(), QStringLiteral("5000"));
            Field(dialog, "eAmount")->setText(typed);
            ClickOk(dialog);
        });
        // The row must take partner 7 from the callback, keep type 201 and have PKId 0.
        QVERIFY(AppendCashPayment(lines, NewRow(lines), 201, C(5000)));
        QCOMPARE(lines.Count(), 1);
        const TPaymentRow &row = lines.Rows().front();
        QCOMPARE(row.Amount, C(stored));
        QCOMPARE(row.TransactType, 201);
        QCOMPARE(row.PKId, 0);
        QCOMPARE(row.BusiPartId, 7);
        // Temporary ids run down from 0, so after one added line the next free id is -1.
        QCOMPARE(lines.NextPaymentId, -1);
    }

    void cashRefusesText()
    {
        TScriptedResponder responder;
        TPaymentLines lines;
        // Each refused OK keeps the dialog visible and adds one message, so the count goes from 1
        // to 2 before the last OK passes.
        WhenShown(this, [&responder](QDialog &dialog) {
            Field(dialog, "eAmount")->setText(QStringLiteral("abc"));
            ClickOk(dialog);
            QVERIFY(dialog.isVisible());
            QCOMPARE(responder.Asked.size(), 1);
            QCOMPARE(responder.Asked.front().text, NotANumberText);
            // A type that is no name of the dialog is refused too.
            Field(dialog, "eTransactType")->setText(QStringLiteral("현금"));
            // With 현금 as the type even the valid 500 is refused, as the second message shows.
            Field(dialog, "eAmount")->setText(QStringLiteral("500"));
            ClickOk(dialog);
            QVERIFY(dialog.isVisible());
            QCOMPARE(responder.Asked.size(), 2);
            // 현금출금 is accepted and turns the line into type 202, although the call started it as
            // 201.
            Field(dialog, "eTransactType")->setText(QStringLiteral("현금출금"));
            ClickOk(dialog);
        });
        // Starts from a zero amount; the stored 500 comes from the field.
        QVERIFY(AppendCashPayment(lines, NewRow(lines), 201, C(0)));
        QCOMPARE(lines.Rows().front().TransactType, 202);
        QCOMPARE(lines.Rows().front().Amount, C(500));
    }

    void cancelUsesNoKey()
    {
        TPaymentLines lines;
        // The dialog is rejected without any field touched.
        WhenShown(this, [](QDialog &dialog) { dialog.reject(); });
        QVERIFY(!AppendCashPayment(lines, NewRow(lines), 201, C(10)));
        QCOMPARE(lines.Count(), 0);
        // The id counter stays at 0, so a cancelled dialog uses no temporary id.
        QCOMPARE(lines.NextPaymentId, 0);
    }

    // Esc in a line with something typed asks first, as the voucher windows ask on closing; untouched, it
    // closes at once.
    void escAsksBeforeDroppingATypedLine_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("stays");
        QTest::addColumn<bool>("added");
        QTest::newRow("yes keeps the line") << int(TDialogs::Yes) << false << true;
        QTest::newRow("no drops it") << int(TDialogs::No) << false << false;
        QTest::newRow("cancel stays") << int(TDialogs::Cancel) << true << false;
    }

    void escAsksBeforeDroppingATypedLine()
    {
        QFETCH(int, answer);
        QFETCH(bool, stays);
        QFETCH(bool, added);
        TScriptedResponder responder;
        TPaymentLines lines;
        WhenShown(this, [&](QDialog &dialog) {
            QVERIFY(QTest::qWaitForWindowActive(&dialog, HangGuardMs));
            // Queued before the keys, so the question Esc raises is answered with this row's
            // button.
            responder.Queue(TDialogs::Button(answer));
            // Ctrl+A selects the focused amount, so 7,500 replaces 5000 and the line counts as
            // changed.
            PressKeys({QStringLiteral("{CtrlA}"), QStringLiteral("7,500"), QStringLiteral("{Esc}")});
            QCOMPARE(responder.Asked.size(), 1);
            QCOMPARE(responder.Asked.front().text, QStringLiteral("변경된 내용을 저장하시겠습니까?"));
            QCOMPARE(responder.Asked.front().caption, QStringLiteral("입출금전표"));
            // Only Cancel keeps the dialog open; Yes and No both close it, and only Yes adds the
            // line with 7500.
            QCOMPARE(dialog.isVisible(), stays);
        });
        QCOMPARE(AppendCashPayment(lines, NewRow(lines), 201, C(5000)), added);
        QCOMPARE(lines.Count(), added ? 1 : 0);
        if (added)
            QCOMPARE(lines.Rows().front().Amount, C(7500));

        // A second dialog, left untouched: Esc closes it without a question, so the message count
        // stays at 1 on every row.
        WhenShown(this, [](QDialog &dialog) {
            QVERIFY(QTest::qWaitForWindowActive(&dialog, HangGuardMs));
            PressKeys({QStringLiteral("{Esc}")});
            QVERIFY(!dialog.isVisible());
        });
        QVERIFY(!AppendCashPayment(lines, NewRow(lines), 201, C(5000)));
        QCOMPARE(responder.Asked.size(), 1);
    }

    // A 213 line edited again: the other party's text on the withdrawal side, the own account on the
    // deposit side; turned into 211 it keeps only the deposit account.
    void bankLinesByType()
    {
        // Built and appended directly, so the dialog opens on an existing 213 line with free text
        // on one side and the B1 account on the other.
        TPaymentLines lines;
        TPaymentRow row = lines.NewRow(0, QDate(2024, 3, 5), 0);
        row.TransactType = 213;
        row.RefId = m_bank;
        row.Opposite = QStringLiteral("농협 999-1 (홍길동)");
        row.Amount = C(7000);
        lines.Append(row);
        WhenShown(this, [](QDialog &dialog) {
            QCOMPARE(Field(dialog, "eBankbookOut")->text(), QStringLiteral("농협 999-1 (홍길동)"));
            QCOMPARE(Field(dialog, "eBankbookIn")->text(), QStringLiteral("국민, 123-45"));
            // The withdrawal side's find button is hidden while that side holds free text.
            QVERIFY(!Control<QWidget>(dialog, QStringLiteral("btnFindBankbookOut"))->isVisibleTo(&dialog));
            // Typing the type's name switches the dialog to 211; the withdrawal field and its
            // label go out of use at once, before OK.
            Field(dialog, "eTransactType")->setText(QStringLiteral("자사 현금을 예입"));
            QVERIFY(!Field(dialog, "eBankbookOut")->isVisibleTo(&dialog));
            QVERIFY(!Control<QLabel>(dialog, QStringLiteral("lbl_pnlBankbookOut"))->isEnabled());
            ClickOk(dialog);
        });
        // Modified by PKId; the line keeps the deposit account and the amount, while the second
        // account id and the free text are cleared.
        QVERIFY(ModifyBankPayment(lines, row.PKId));
        const TPaymentRow &changed = lines.Rows().front();
        QCOMPARE(changed.TransactType, 211);
        QCOMPARE(changed.RefId, m_bank);
        QCOMPARE(changed.RefId2, 0);
        QCOMPARE(changed.Opposite, QString());
        QCOMPARE(changed.Amount, C(7000));
    }

    // Enter in the withdrawal field looks the typed number up among the own accounts.
    void bankWithdrawalLookUp()
    {
        TPaymentLines lines;
        WhenShown(this, [this](QDialog &dialog) {
            QLineEdit *out = Field(dialog, "eBankbookOut");
            out->setFocus();
            // Only the account number is typed; Enter must resolve it to B2 and rewrite the field
            // as name, then number.
            out->setText(QStringLiteral("333-44"));
            QTest::keyClick(out, Qt::Key_Return);
            QCOMPARE(out->text(), QStringLiteral("신한, 333-44"));
            QCOMPARE(static_cast<TfrmBankEditor &>(dialog).OutId(), m_bank2);
            // Type 214 takes free text on the deposit side, which ends up in Opposite, while RefId
            // holds the account found above.
            Field(dialog, "eBankbookIn")->setText(QStringLiteral("거래처 계좌"));
            ClickOk(dialog);
        });
        QVERIFY(AppendBankPayment(lines, NewRow(lines), 214, C(100)));
        QCOMPARE(lines.Rows().front().RefId, m_bank2);
        QCOMPARE(lines.Rows().front().Opposite, QStringLiteral("거래처 계좌"));
    }

    // A transfer from an account to that same account is refused and the dialog stays; another
    // withdrawal account then goes through.
    void bankTransferBetweenTwoAccounts()
    {
        TScriptedResponder responder;
        TPaymentLines lines;
        WhenShown(this, [this, &responder](QDialog &dialog) {
            QLineEdit *out = Field(dialog, "eBankbookOut");
            out->setFocus();
            // Enter on a resolved withdrawal number moves the focus on to the deposit field, as
            // the next check requires.
            QTest::keyClicks(out, QStringLiteral("333-44"));
            QTest::keyClick(out, Qt::Key_Return);
            QLineEdit *in = Field(dialog, "eBankbookIn");
            QCOMPARE(dialog.focusWidget(), in);
            QTest::keyClicks(in, QStringLiteral("333-44"));
            // Registered before F12, so the list that key opens is answered by picking a row; it
            // must resolve to B2, the same account as the withdrawal side.
            WhenShown(this, [](QDialog &pick) { PickRow(pick); });
            QTest::keyClick(in, Qt::Key_F12);
            QCOMPARE(static_cast<TfrmBankEditor &>(dialog).InId(), m_bank2);
            // Both sides name B2, so OK is refused with one message and the dialog stays.
            ClickOk(dialog);
            QVERIFY(dialog.isVisible());
            QCOMPARE(responder.Asked.size(), 1);
            QCOMPARE(responder.Asked.front().text,
                     QStringLiteral("인출되는 계좌와 입금되는 계좌가 같습니다."));
            // Selecting all first lets 123-45 replace the old number; Enter resolves it to B1, and
            // the second OK passes.
            out->setFocus();
            out->selectAll();
            QTest::keyClicks(out, QStringLiteral("123-45"));
            QTest::keyClick(out, Qt::Key_Return);
            ClickOk(dialog);
        });
        QVERIFY(AppendBankPayment(lines, NewRow(lines), 215, C(1234)));
        // For type 215, RefId holds the withdrawal account and RefId2 the deposit account.
        QCOMPARE(lines.Rows().front().RefId, m_bank);
        QCOMPARE(lines.Rows().front().RefId2, m_bank2);
    }

    // The card picked with the fee rate 2.5 and 10,000: the line stores 10,250; with the surcharge rate
    // set to 0 it stores 10,000 but keeps the card's own rate.
    void cardLine()
    {
        TPaymentLines lines;
        WhenShown(this, [this](QDialog &dialog) {
            // Queued inside the handler so it answers the card list the find button opens; the
            // pick fills in the card's name and its own rate 2.5.
            WhenShown(this, [](QDialog &pick) { PickRow(pick); });
            static_cast<TfrmCardEditor &>(dialog).btnFindCreditCardClick();
            QCOMPARE(Field(dialog, "eCreditCard")->text(), QStringLiteral("국민카드"));
            QCOMPARE(Field(dialog, "eFeeRate")->text(), QStringLiteral("2.5"));
            Field(dialog, "eApprovalNumber")->setText(QStringLiteral("77001"));
            // 10,000 at 2.5 % adds 250, so the line stores 10,250.
            Field(dialog, "eAmount")->setText(QStringLiteral("10,000"));
            ClickOk(dialog);
        });
        QVERIFY(AppendCardPayment(lines, NewRow(lines), 231, C(0)));
        const TPaymentRow row = lines.Rows().front();
        QCOMPARE(row.Amount, C(10250));
        QCOMPARE(row.RefId, m_card);
        // Opposite is fixed-width text: characters 40 to 49 hold the typed amount right-aligned in
        // ten places, 50 to 54 the surcharge rate and 55 to 59 the card's own rate, five places
        // each.
        QCOMPARE(row.Opposite.mid(40, 10), QStringLiteral("     10000"));
        QCOMPARE(row.Opposite.mid(50, 5), QStringLiteral("  2.5"));
        QCOMPARE(row.Opposite.mid(55, 5), QStringLiteral("  2.5"));
        // CardFee gives the 250 added to the 10,000.
        QCOMPARE(lines.CardFee(), C(250));

        // Reopened, the amount shows without digit grouping and without the fee, read back from
        // the text.
        WhenShown(this, [](QDialog &dialog) {
            QCOMPARE(Field(dialog, "eApprovalNumber")->text(), QStringLiteral("77001"));
            QCOMPARE(Field(dialog, "eAmount")->text(), QStringLiteral("10000"));
            QCOMPARE(Field(dialog, "eFeeRate")->text(), QStringLiteral("2.5"));
            // A rate of 0 drops the surcharge: the line stores 10,000 and CardFee is 0, while the
            // card's own 2.5 stays in the last five characters.
            Field(dialog, "eFeeRate")->setText(QStringLiteral("0"));
            ClickOk(dialog);
        });
        QVERIFY(ModifyCardPayment(lines, row.PKId));
        const TPaymentRow &changed = lines.Rows().front();
        QCOMPARE(changed.Amount, C(10000));
        QCOMPARE(changed.Opposite.mid(50, 5), QStringLiteral("    0"));
        QCOMPARE(changed.Opposite.mid(55, 5), QStringLiteral("  2.5"));
        QCOMPARE(lines.CardFee(), C(0));
    }

    // The fee rate is a percentage read by the shared parser: what is none is refused with a message, the
    // text and the focus kept on it.
    void cardRateIsAPercentage_data()
    {
        QTest::addColumn<QString>("typed");
        // 30000 is far out of range and 100.0001 only just; -1, 1.2.3 and a lone minus are no
        // percentage at all.
        QTest::newRow("above 100") << "30000";
        QTest::newRow("just above 100") << "100.0001";
        QTest::newRow("negative") << "-1";
        QTest::newRow("two points") << "1.2.3";
        QTest::newRow("sign only") << "-";
    }

    void cardRateIsAPercentage()
    {
        QFETCH(QString, typed);
        TScriptedResponder responder;
        TPaymentLines lines;
        WhenShown(this, [&responder, &typed](QDialog &dialog) {
            QVERIFY(QTest::qWaitForWindowActive(&dialog, HangGuardMs));
            QLineEdit *rate = Field(dialog, "eFeeRate");
            Field(dialog, "eAmount")->setText(QStringLiteral("1000"));
            rate->setFocus();
            rate->selectAll();
            QTest::keyClicks(QApplication::focusWidget(), typed);
            // Enter in the rate box moves the focus to OK without a check; the next Enter presses
            // OK, and the refusal comes there.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), Control<QPushButton>(dialog, QStringLiteral("btnOk")));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QVERIFY(dialog.isVisible());
            QCOMPARE(responder.Asked.size(), 1);
            QCOMPARE(responder.Asked.front().text,
                     QStringLiteral("수수료율을 0에서 100 사이의 숫자로 입력하세요."));
            // After the refusal the focus is back in the rate box, with the refused text intact.
            QCOMPARE(QApplication::focusWidget(), rate);
            QCOMPARE(rate->text(), typed);
            // The stored 2000, which is 1000 at 100 %, shows that 100 replaced the refused text
            // instead of being appended; one Enter then moves to OK and the next presses it, with
            // no second message.
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("100"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        QVERIFY(AppendCardPayment(lines, NewRow(lines), 231, C(0)));
        QCOMPARE(lines.Rows().front().Amount, C(2000));
        QCOMPARE(responder.Asked.size(), 1);
    }

    // Typed by keys: the card picked with Enter in its list (2.5 %), then every field with Enter. What the
    // card text cannot hold at its fixed widths is refused before anything is added; what it holds reads
    // back the same, and the save posts the card company's fee of the whole line.
    void cardLinesAtTheEdges_data()
    {
        QTest::addColumn<QString>("months");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("rate"); // typed over the card's own 2.5 when not empty
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<qint64>("line");
        QTest::addColumn<qint64>("fee"); // posted as the card company's
        // The card text holds the amount in ten places, so 9,999,999,999 and -999,999,999 pass,
        // and one digit more is refused even below the general figure limit.
        const QString amountRefused =
            QStringLiteral("카드 금액은 -999,999,999에서 9,999,999,999 사이로 입력하십시오.");
        QTest::newRow("largest the text holds") << "3"
                                                << "9,999,999,999"
                                                << ""
                                                << "" << qint64(10249999998) << qint64(256249999);
        QTest::newRow("one more digit") << "3"
                                        << "10,000,000,000"
                                        << "" << amountRefused << qint64(0) << qint64(0);
        QTest::newRow("figure limit") << "3"
                                      << "99,999,999,999"
                                      << "" << amountRefused << qint64(0) << qint64(0);
        // Negative amounts are also cut toward zero: -999,999,999 × 1.025 gives -1,024,999,998,
        // and 2.5 % of that gives a fee of -25,624,999.
        QTest::newRow("smallest the text holds") << "1"
                                                 << "-999,999,999"
                                                 << ""
                                                 << "" << qint64(-1024999998) << qint64(-25624999);
        QTest::newRow("one below") << "1"
                                   << "-1,000,000,000"
                                   << "" << amountRefused << qint64(0) << qint64(0);
        // A surcharge of 12.25 on 10,000 gives 11,225, yet the posted fee uses the card's own 2.5:
        // 2.5 % of 11,225 is 280.625, cut to 280.
        QTest::newRow("rate of five characters") << "12"
                                                 << "10,000"
                                                 << "12.25"
                                                 << "" << qint64(11225) << qint64(280);
        // 12.125 needs six characters, and the rate in the card text has five.
        QTest::newRow("rate of six characters")
            << "12"
            << "10,000"
            << "12.125"
            << QStringLiteral("수수료율은 소수점을 포함하여 다섯 자리까지 입력할 수 있습니다. (예: 2.125)")
            << qint64(0) << qint64(0);
        // 100 months takes three digits, one more than the text allows.
        QTest::newRow("three months digits")
            << "100"
            << "10,000"
            << "" << QStringLiteral("할부횟수는 두 자리까지 입력할 수 있습니다.") << qint64(0) << qint64(0);
    }

    void cardLinesAtTheEdges()
    {
        QFETCH(QString, months);
        QFETCH(QString, amount);
        QFETCH(QString, rate);
        QFETCH(QString, refusal);
        QFETCH(qint64, line);
        QFETCH(qint64, fee);
        TScriptedResponder responder;
        TPaymentLines lines;
        // Picks the card from its list, then fills the months, approval number and member name,
        // passes one field as it is, and fills the amount and, when given, the rate, each ended by
        // Enter; the last Enter presses OK.
        QStringList keys = {QStringLiteral("!{F12}"),  QStringLiteral("{Enter}"),
                            QStringLiteral("{CtrlA}"), months,
                            QStringLiteral("{Enter}"), QStringLiteral("77001"),
                            QStringLiteral("{Enter}"), QStringLiteral("홍길동"),
                            QStringLiteral("{Enter}"), QStringLiteral("{Enter}"),
                            QStringLiteral("{CtrlA}"), amount,
                            QStringLiteral("{Enter}")};
        if (!rate.isEmpty())
            keys << QStringLiteral("{CtrlA}") << rate;
        keys << QStringLiteral("{Enter}") << QStringLiteral("{Enter}");
        WhenShown(this, [&](QDialog &dialog) {
            QVERIFY(QTest::qWaitForWindowActive(&dialog, HangGuardMs));
            // Any message box raised while the keys are pressed is answered with Enter, so a
            // refusal does not block the sequence.
            PressKeysThroughDialogs(this, keys, DialogScripts({{QStringLiteral("{Enter}")}}));
            QCOMPARE(Field(dialog, "eCreditCard")->text(), QStringLiteral("국민카드"));
            // A refused row leaves the dialog open, with the card still filled in.
            QCOMPARE(dialog.isVisible(), !refusal.isEmpty());
        });
        QCOMPARE(AppendCardPayment(lines, NewRow(lines), 231, C(0)), refusal.isEmpty());
        if (!refusal.isEmpty()) {
            QCOMPARE(responder.Asked.size(), 1);
            QCOMPARE(responder.Asked.front().text, refusal);
            QCOMPARE(lines.Count(), 0);
            // When the text cannot hold a field, nothing is added and no temporary id is used.
            QCOMPARE(lines.NextPaymentId, 0);
            return;
        }
        QCOMPARE(responder.Asked.size(), 0);
        const TPaymentRow row = lines.Rows().front();
        QCOMPARE(row.Amount, Currency(line));
        // An accepted line's Opposite is the full 60 characters at each of these edges.
        QCOMPARE(row.Opposite.size(), 60);

        // receivepay2 is emptied first, so the single-row queries below read only this line's
        // posting: dr the line amount, cr the card company's fee.
        ExecQuery(QStringLiteral("delete from receivepay2"));
        lines.PostPaymentLines(1, QDate(2024, 3, 5), 7, QStringLiteral("가나상사"));
        QCOMPARE(QueryCurrency(QStringLiteral("select dr from receivepay2")), Currency(line));
        QCOMPARE(QueryCurrency(QStringLiteral("select cr from receivepay2")), Currency(fee));

        // Reopened, every field shows what was typed; Esc without a change closes at once.
        const QString typedRate = rate.isEmpty() ? QStringLiteral("2.5") : rate;
        WhenShown(this, [&](QDialog &dialog) {
            QVERIFY(QTest::qWaitForWindowActive(&dialog, HangGuardMs));
            QCOMPARE(Field(dialog, "eInstallmentMonth")->text(), months);
            QCOMPARE(Field(dialog, "eApprovalNumber")->text(), QStringLiteral("77001"));
            QCOMPARE(Field(dialog, "eMemberName")->text(), QStringLiteral("홍길동"));
            QCOMPARE(Field(dialog, "eAmount")->text(), QString(amount).remove(QLatin1Char(',')));
            // Without a typed rate the field reopens with the card's own 2.5.
            QCOMPARE(Field(dialog, "eFeeRate")->text(), typedRate);
            PressKeys({QStringLiteral("{Esc}")});
            QVERIFY(!dialog.isVisible());
        });
        // Esc on the untouched dialog makes the call return false, and no question is asked.
        QVERIFY(!ModifyCardPayment(lines, row.PKId));
        QCOMPARE(responder.Asked.size(), 0);
    }

    void cardLineWithAnOddText()
    {
        TPaymentLines lines;
        // A 232 line whose Opposite is far shorter than the 60-character layout, appended
        // directly.
        TPaymentRow row = lines.NewRow(0, QDate(2024, 3, 5), 0);
        row.TransactType = 232;
        row.RefId = m_card;
        row.Opposite = QStringLiteral("too short");
        row.Amount = C(999);
        lines.Append(row);
        WhenShown(this, [](QDialog &dialog) {
            QCOMPARE(Field(dialog, "eTransactType")->text(), QStringLiteral("카드출금"));
            // Fields the text cannot supply fall back to 1 month, amount 0, rate 0 and today's
            // date.
            QCOMPARE(Field(dialog, "eInstallmentMonth")->text(), QStringLiteral("1"));
            QCOMPARE(Field(dialog, "eAmount")->text(), QStringLiteral("0"));
            QCOMPARE(Field(dialog, "eFeeRate")->text(), QStringLiteral("0"));
            QCOMPARE(Control<TDatePicker>(dialog, QStringLiteral("eDate"))->date(), QDate::currentDate());
            Field(dialog, "eAmount")->setText(QStringLiteral("1234.9"));
            ClickOk(dialog);
        });
        QVERIFY(ModifyCardPayment(lines, row.PKId));
        // The typed 1234.9 is cut to 1234, and the save rewrites Opposite to the full 60
        // characters.
        QCOMPARE(lines.Rows().front().Amount, C(1234));
        QCOMPARE(lines.Rows().front().Opposite.size(), 60);
    }

    // New notes get the temporary ids 0, -1 ...; editing one keeps its id.
    void notesReceivedGetTemporaryIds()
    {
        TPaymentLines lines;
        // Each call queues a handler and appends a 221 note line for partner 7, with the given
        // number and amount and a pay date of 2024-06-30.
        const auto enter = [this, &lines](const QString &number, const QString &amount) {
            WhenShown(this, [number, amount](QDialog &dialog) {
                // The find button is hidden for 221, so the note number is typed.
                QVERIFY(!Control<QWidget>(dialog, QStringLiteral("btnFindNote"))->isVisibleTo(&dialog));
                Field(dialog, "eNote")->setText(number);
                Field(dialog, "eAmount")->setText(amount);
                Control<TDatePicker>(dialog, QStringLiteral("ePayDate"))->setDate(QDate(2024, 6, 30));
                ClickOk(dialog);
            });
            QVERIFY(AppendNotePayment(lines, NewRow(lines), 221, C(0), 7));
        };
        enter(QStringLiteral("자01"), QStringLiteral("500,000"));
        enter(QStringLiteral("자02"), QStringLiteral("100"));
        QCOMPARE(lines.Rows()[0].RefId, 0);
        QCOMPARE(lines.Rows()[1].RefId, -1);
        QCOMPARE(lines.Rows()[0].Amount, C(500000));
        QCOMPARE(lines.PendingNote(0)->NoteNumber, QStringLiteral("자01"));
        // The pay date is kept as ISO text, and the new note is marked as owned.
        QCOMPARE(lines.PendingNote(0)->PayDate, QStringLiteral("2024-06-30"));
        QVERIFY(lines.PendingNote(0)->Owned);
        QCOMPARE(lines.PendingNote(-1)->Amount, Currency(100));

        WhenShown(this, [](QDialog &dialog) {
            // When an existing line is edited, its type cannot be changed.
            QVERIFY(Field(dialog, "eTransactType")->isReadOnly());
            QCOMPARE(Field(dialog, "eNote")->text(), QStringLiteral("자01"));
            Field(dialog, "eNote")->setText(QStringLiteral("자01-A"));
            Field(dialog, "eAmount")->setText(QStringLiteral("450000"));
            ClickOk(dialog);
        });
        QVERIFY(ModifyNotePayment(lines, lines.Rows()[0].PKId, 7));
        QCOMPARE(lines.Rows()[0].RefId, 0);
        QCOMPARE(lines.Rows()[0].Amount, C(450000));
        // Still two pending notes, so the edit replaced the note under id 0 instead of adding one.
        QCOMPARE(int(lines.PendingNotes.size()), 2);
        QCOMPARE(lines.PendingNote(0)->NoteNumber, QStringLiteral("자01-A"));
        QCOMPARE(lines.PendingNote(0)->Amount, Currency(450000));
    }

    // A transfer needs a held note; its amount is the note's face value whatever the field holds.
    void transferTakesThePickedNote()
    {
        TScriptedResponder responder;
        TPaymentLines lines;
        WhenShown(this, [this, &responder](QDialog &dialog) {
            // A transfer hides the amount field, and OK with no note picked is refused with 어음을
            // 선택하세요.
            QVERIFY(!Field(dialog, "eAmount")->isVisibleTo(&dialog));
            ClickOk(dialog);
            QVERIFY(dialog.isVisible());
            QCOMPARE(responder.Asked.back().text, QStringLiteral("어음을 선택하세요."));
            WhenShown(this, [](QDialog &pick) {
                // The note list answers the mouse only.
                auto *grid = Control<QTableView>(pick, QStringLiteral("DataView"));
                // The first row is selected by a click at its centre and taken by a double click
                // there.
                const QRect first = grid->visualRect(grid->model()->index(0, 0));
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, first.center());
                QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, first.center());
            });
            // Called directly; the handler queued above answers the note list, which fills the
            // number and shows the face value without decimals.
            static_cast<TfrmNoteEditor &>(dialog).btnFindNoteClick();
            QCOMPARE(Field(dialog, "eNote")->text(), QStringLiteral("가0001"));
            QCOMPARE(Control<QLabel>(dialog, QStringLiteral("lblParValue"))->text(),
                     QStringLiteral("액면가: 300000"));
            // Typed into the hidden field; the line still stores the 300000 face value.
            Field(dialog, "eAmount")->setText(QStringLiteral("1"));
            ClickOk(dialog);
        });
        QVERIFY(AppendNotePayment(lines, NewRow(lines), 223, C(0), 7));
        const TPaymentRow &row = lines.Rows().front();
        QCOMPARE(row.TransactType, 223);
        QCOMPARE(row.RefId, m_note);
        QCOMPARE(row.Amount, C(300000));
        // After the transfer, the pending copy of the note is no longer owned.
        QVERIFY(!lines.PendingNote(m_note)->Owned);

        // Reopened, the face value shows with two decimals as it always did.
        WhenShown(this, [](QDialog &dialog) {
            // On reopening, the label has parentheses and two decimals, unlike the label shown
            // after a pick.
            QCOMPARE(Control<QLabel>(dialog, QStringLiteral("lblParValue"))->text(),
                     QStringLiteral("(액면가: 300000.00)"));
            dialog.reject();
        });
        // The rejected dialog leaves the line as it was, and the call returns false.
        QVERIFY(!ModifyNotePayment(lines, row.PKId, 7));
    }
};

QB_TEST_MAIN(TestPaymentDialogs)
#include "tst_paymentdialogs.moc"
