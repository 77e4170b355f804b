#include "DateBoxKeys.h"
#include "DialogDriver.h"
#include "Fixtures.h"
#include "KeyEntry.h"
#include "TestSupport.h"
#include "TestValues.h"
#include "TestWindows.h"
#include "VoucherWindowDriver.h"
#include "data/Dbacc.h"
#include "services/Options.h"
#include "services/VoucherOpeners.h"
#include "vouchers/services/ReceiptPaymentVoucher.h"
#include "vouchers/services/VouchersOpeners.h"
#include "vouchers/windows/BankLineDialog.h"
#include "vouchers/windows/CardLineDialog.h"
#include "vouchers/windows/CashLineDialog.h"
#include "vouchers/windows/NoteLineDialog.h"
#include "vouchers/windows/VoucherEditor.h"

#include <QLineEdit>
#include <QPointer>

// Every payment-line dialog filled by keys alone inside its voucher window, as a user does it: the fields
// in their order with Tab (and again with Enter) between them, values other than the ones offered, on to
// "확인" by the same key and Enter on it; then the voucher saved by keys and every stored column of the
// line and of its voucher read back.

using namespace Fixture;

namespace {

// Each "sql=>expected": the first column of the first row the query returns, as text, is the expected one.
void CheckStored(const QStringList &checks)
{
    for (const QString &check : checks) {
        const QString sql = check.section(QStringLiteral("=>"), 0, 0);
        const QString stored = Value(sql).toString();
        const QString expected = check.section(QStringLiteral("=>"), 1);
        QVERIFY2(
            stored == expected,
            qPrintable(QStringLiteral("%1\n   stored:   %2\n   expected: %3").arg(sql, stored, expected)));
    }
}

// The fields' steps joined by the key that moves from one field to the next, that key again from the last
// field on to "확인", and Enter on it.
QStringList Through(const QList<QStringList> &fields, const QString &move)
{
    QStringList steps;
    for (const QStringList &field : fields)
        steps << field << move;
    steps << QStringLiteral("{Enter}");
    return steps;
}

const QString Voucher = QStringLiteral("(select max(pkid) from transactlog)");

// The stored line: voucher, date, type, partner, amount, references and the other party's text.
QString PaymentCheck(const QString &expected)
{
    return QStringLiteral(
               "select (transactid=%1)||'|'||transactdate||'|'||transacttype||'|'||busipartid||'|'||"
               "printf('%.4f',amount)||'|'||refid||'|'||refid2||'|'||coalesce(opposite,'') from "
               "payment where transactid=%1=>")
               .arg(Voucher) +
           expected;
}

// The voucher: type, date, partner, amount; its receivable and payable row.
QStringList VoucherChecks(const QString &header, const QString &balances)
{
    return {
        QStringLiteral("select transacttype||'|'||entered||'|'||busipartid||'|'||printf('%.4f',amount) from "
                       "transactlog where pkid=%1=>")
                .arg(Voucher) +
            header,
        QStringLiteral("select busipartid||'|'||transactdate||'|'||printf('%.4f',receivablec)||'|'||"
                       "printf('%.4f',receivabled)||'|'||printf('%.4f',debtc)||'|'||printf('%.4f',debtd) "
                       "from receivepay where transactid=%1=>")
                .arg(Voucher) +
            balances};
}

// The other-receivable postings of the voucher, one text per row.
QString PostingsCheck(const QString &expected)
{
    return QStringLiteral(
               "select group_concat(accname||'|'||reftype||'|'||refid||'|'||printf('%.4f',dr)||'|'||"
               "printf('%.4f',cr)||'|'||acctype||'|'||description, ';') from receivepay2 where "
               "transactid=%1=>")
               .arg(Voucher) +
           expected;
}

// The note of the voucher's line: number, face value, due date, held or issued, and the party.
QString NoteCheck(const QString &expected)
{
    return QStringLiteral(
               "select n.notenumber||'|'||printf('%.4f',n.amount)||'|'||n.paydate||'|'||n.owned||'|'||"
               "n.selfpublished||'|'||coalesce(n.receivefromid,0)||'|'||coalesce(n.receivefrom,'')||'|'||"
               "coalesce(n.receivedate,'')||'|'||coalesce(n.transfertoid,0)||'|'||"
               "coalesce(n.transferto,'')||'|'||coalesce(n.transferdate,'') from [note] n, payment p "
               "where p.refid=n.pkid and p.transactid=%1=>")
               .arg(Voucher) +
           expected;
}

} // namespace

class TestPaymentLineKeys : public QObject
{
    Q_OBJECT

    TTestCompany *m_company = nullptr;
    int m_customer = 0;
    int m_supplier = 0;
    int m_bank = 0;
    int m_hanbit = 0;
    int m_card = 0;

    // A new receipt or payment voucher: the date typed, the partner picked by F12, on to the payment list,
    // the dialog opened by its key and answered by its script, then Tab to "저장후닫기" and Enter.
    void Fill(int type, const QString &partner, const QString &dialogKey, const QList<QStringList> &dialogs)
    {
        TfrmVoucherEditor *window = NewVoucherWindow<TfrmVoucherEditor>(type);
        QVERIFY(window);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window, HangGuardMs));
        QPointer<TfrmVoucherEditor> closing = window;
        const QStringList pick = {QStringLiteral("{Enter}"), QStringLiteral("{Enter}")};
        PressKeysThroughDialogs(this,
                                {"20240412", "{Tab}", partner, "!{F12}", "{Enter}", "{Enter}",
                                 "!" + dialogKey, "{Tab}", "{Tab}", "{Tab}", "{Enter}"},
                                DialogScripts(QList<QStringList>{pick} + dialogs));
        QApplication::processEvents();
        QVERIFY2(!closing || !closing->isVisible(), "the voucher was not saved and closed");
    }

    // A new receipt (or payment) by keys: the date typed, the partner picked by F12, on to the payment list.
    TfrmVoucherEditor *NewReceipt(int type = 30, const QString &partner = QStringLiteral("가나상사"))
    {
        auto *window = NewVoucherWindow<TfrmVoucherEditor>(type);
        if (!window)
            return nullptr;
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window, HangGuardMs))
            return nullptr;
        PressKeysThroughDialogs(this, {"20240412", "{Tab}", partner, "!{F12}", "{Enter}", "{Enter}"},
                                DialogScripts({{"{Enter}", "{Enter}"}}));
        return window;
    }

    // From the payment list on to "저장후닫기" and Enter: the voucher is saved and closed.
    void SaveByKeys(TfrmVoucherEditor *window)
    {
        QPointer<TfrmVoucherEditor> closing = window;
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window, HangGuardMs));
        PressKeys({"{Tab}", "{Tab}", "{Tab}", "{Enter}"});
        QApplication::processEvents();
        QVERIFY2(!closing || !closing->isVisible(), "the voucher was not saved and closed");
    }

private slots:
    void initTestCase()
    {
        m_company = new TTestCompany;
        UseWholeWonCompany(QStringLiteral("테스트상사"));
        m_customer = AddPartner(QStringLiteral("C001"), QStringLiteral("가나상사"));
        m_supplier = AddPartner(QStringLiteral("S001"), QStringLiteral("가나물산"), QStringLiteral("매입처"));
        m_bank = AddBankbook(QStringLiteral("B1"), QStringLiteral("국민"), QStringLiteral("123-45"));
        m_hanbit = AddBankbook(QStringLiteral("B2"), QStringLiteral("한빛"), QStringLiteral("777-01"));
        m_card = AddCreditCard(QStringLiteral("K1"), QStringLiteral("국민카드"), 2.5);
        RegisterVouchersOpeners();
    }

    void cleanupTestCase()
    {
        UnregisterVoucherOpeners();
        delete m_company;
    }

    void cleanup() { CloseVoucherWindows(); }

    void everyDialogByKeys_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("partner");
        QTest::addColumn<QString>("dialogKey");
        QTest::addColumn<QList<QStringList>>("dialogs");
        QTest::addColumn<QStringList>("checks");
        const QStringList pick = {QStringLiteral("{Enter}"), QStringLiteral("{Enter}")};
        const QString customer = QString::number(m_customer);
        const QString supplier = QString::number(m_supplier);
        const QString bank = QString::number(m_bank);
        const QString card = QString::number(m_card);
        for (const QString &move : {QStringLiteral("{Tab}"), QStringLiteral("{Enter}")}) {
            const bool tab = move == QStringLiteral("{Tab}");
            const char *by = tab ? "Tab" : "Enter";
            QTest::addRow("cash in, %s", by)
                << 30 << "가나상사"
                << "{Ctrl1}" << QList<QStringList>{Through({{"12,345"}}, move)}
                << QStringList{PaymentCheck("1|2024-04-12|201|" + customer + "|12345.0000|0|0|")} +
                       VoucherChecks("30|2024-04-12|" + customer + "|12345.0000",
                                     customer + "|2024-04-12|0.0000|12345.0000|0.0000|0.0000") +
                       QStringList{PostingsCheck(QString())};
            QTest::addRow("cash out, %s", by)
                << 40 << "가나물산"
                << "{Ctrl1}" << QList<QStringList>{Through({{"7,000"}}, move)}
                << QStringList{PaymentCheck("1|2024-04-12|202|" + supplier + "|7000.0000|0|0|")} +
                       VoucherChecks("40|2024-04-12|" + supplier + "|7000.0000",
                                     supplier + "|2024-04-12|0.0000|0.0000|7000.0000|0.0000");
            // The paying party's account is free text; Enter there would look it up among the own accounts
            // (and empty it when none is picked), so the Enter round leaves it empty.
            const QString payer = tab ? QStringLiteral("농협 999-1 홍길동") : QString();
            QTest::addRow("bank in, %s", by)
                << 30 << "가나상사"
                << "{Ctrl2}"
                << QList<QStringList>{Through({{payer}, {"123", "!{F12}"}, {"50,000"}}, move), pick}
                << QStringList{PaymentCheck("1|2024-04-12|213|" + customer + "|50000.0000|" + bank + "|0|" +
                                            payer)} +
                       VoucherChecks("30|2024-04-12|" + customer + "|50000.0000",
                                     customer + "|2024-04-12|0.0000|50000.0000|0.0000|0.0000");
            QTest::addRow("bank out, %s", by)
                << 40 << "가나물산"
                << "{Ctrl2}"
                << QList<QStringList>{Through({{"123", "!{F12}"}, {"신한 333 김철수"}, {"40,000"}}, move),
                                      pick}
                << QStringList{PaymentCheck("1|2024-04-12|214|" + supplier + "|40000.0000|" + bank +
                                            "|0|신한 333 김철수")} +
                       VoucherChecks("40|2024-04-12|" + supplier + "|40000.0000",
                                     supplier + "|2024-04-12|0.0000|0.0000|40000.0000|0.0000");
            QTest::addRow("note received, %s", by)
                << 30 << "가나상사"
                << "{Ctrl3}" << QList<QStringList>{Through({{"DR0001"}, {"300000"}, {"20270309"}}, move)}
                << QStringList{PaymentCheck("1|2024-04-12|221|" + customer + "|300000.0000|%1|0|"),
                               NoteCheck("DR0001|300000.0000|2027-03-09|1|0|" + customer +
                                         "|가나상사|2024-04-12|0||"),
                               PostingsCheck("받을어음|4|%1|300000.0000|0.0000|1|가나상사")} +
                       VoucherChecks("30|2024-04-12|" + customer + "|300000.0000",
                                     customer + "|2024-04-12|0.0000|300000.0000|0.0000|0.0000");
            // The window offers a transfer of a held note; the type typed over it issues a new one.
            QTest::addRow("note given, %s", by)
                << 40 << "가나물산"
                << "{Ctrl3}"
                << QList<QStringList>{QStringList{"{ShiftTab}"} +
                                      Through({{"어음발행"}, {"DP0002"}, {"250000"}, {"20270610"}}, move)}
                << QStringList{PaymentCheck("1|2024-04-12|222|" + supplier + "|250000.0000|%1|0|"),
                               NoteCheck("DP0002|250000.0000|2027-06-10|0|1|0|||" + supplier +
                                         "|가나물산|2024-04-12"),
                               PostingsCheck("지급어음|4|%1|0.0000|250000.0000|2|가나물산")} +
                       VoucherChecks("40|2024-04-12|" + supplier + "|250000.0000",
                                     supplier + "|2024-04-12|0.0000|0.0000|250000.0000|0.0000");
            // The months over the "1", the card's date typed, the surcharge rate over the card's own.
            QTest::addRow("card, %s", by)
                << 30 << "가나상사"
                << "{Ctrl4}"
                << QList<QStringList>{Through({{"국민", "!{F12}"},
                                               {"3"},
                                               {"A123"},
                                               {"홍길동"},
                                               {"20240415"},
                                               {"20000"},
                                               {"3"}},
                                              move),
                                      pick}
                << QStringList{PaymentCheck(
                                   "1|2024-04-12|231|" + customer + "|20600.0000|" + card +
                                   "|0| 3                A123       홍길동20240415     20000    3  2.5"),
                               PostingsCheck("카드채권|3|" + card + "|20600.0000|515.0000|1|가나상사")} +
                       VoucherChecks("30|2024-04-12|" + customer + "|20600.0000",
                                     customer + "|2024-04-12|0.0000|20000.0000|0.0000|0.0000");
        }
    }

    void everyDialogByKeys()
    {
        QFETCH(int, type);
        QFETCH(QString, partner);
        QFETCH(QString, dialogKey);
        QFETCH(QList<QStringList>, dialogs);
        QFETCH(QStringList, checks);
        TScriptedResponder responder;
        Fill(type, partner, dialogKey, dialogs);
        // A note's key is known only once it is stored.
        const QString note =
            Value(QStringLiteral("select refid from payment where transactid=%1").arg(Voucher)).toString();
        for (QString &check : checks)
            check.replace(QStringLiteral("%1"), note);
        CheckStored(checks);
        QVERIFY2(responder.Asked.isEmpty(), qPrintable(responder.AskedTexts()));
    }

    // The note's due date, however it is reached, takes a whole date typed at once; the note stores the last
    // one typed.
    void noteDueDateTypedEachWay()
    {
        TScriptedResponder responder;
        TfrmVoucherEditor *window = NewReceipt();
        QVERIFY(window);
        const QStringList ways = {"{Tab}",   "{ShiftTab}",   "{Click}",
                                  "{Enter}", "{TypedClick}", "{TypedClickDay}"};
        QStringList held;
        WhenDialogOpens(this, [&held, &ways](QDialog *dialog) {
            dialog->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(dialog, HangGuardMs));
            PressKeys({"DR0003", "{Tab}", "300000", "{Tab}"});
            held = DateTypedEachWay(Control<TDatePicker>(*dialog, QStringLiteral("ePayDate")), ways);
            PressKeys({"{Tab}", "{Enter}"});
        });
        PressKeys({"{Ctrl3}"});
        SaveByKeys(window);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(held, DatesTakenEachWay(ways));
        const QString customer = QString::number(m_customer);
        CheckStored(
            {NoteCheck("DR0003|300000.0000|2026-12-06|1|0|" + customer + "|가나상사|2024-04-12|0||")});
        QVERIFY2(responder.Asked.isEmpty(), qPrintable(responder.AskedTexts()));
    }

    // Each dialog typed into by keys and left with one Esc: the question comes at once; No drops the line.
    void oneEscAsks_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("typed");
        QTest::newRow("cash") << "cash" << QStringList{"7,500"};
        QTest::newRow("bank") << "bank" << QStringList{"농협 1-2"};
        QTest::newRow("note") << "note" << QStringList{"DR9"};
        QTest::newRow("card") << "card" << QStringList{"국"};
    }

    void oneEscAsks()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, typed);
        TScriptedResponder responder;
        responder.Queue(TDialogs::No);
        TPaymentLines lines(TPaymentWindow::Receipt);
        bool closed = false;
        WhenShown(this, [&](QDialog &dialog) {
            QVERIFY(QTest::qWaitForWindowActive(&dialog, HangGuardMs));
            PressKeys(typed + QStringList{"{Esc}"});
            closed = !dialog.isVisible();
        });
        QVERIFY(!Append(kind, lines));
        QVERIFY(closed);
        QCOMPARE(responder.AskedTexts(), QStringLiteral("변경된 내용을 저장하시겠습니까?"));
        QCOMPARE(lines.Count(), 0);
    }

    // The close box, Alt+F4 and a close by the program leave each dialog as its Esc does: at once when
    // nothing was typed; after typing the question first, where 예 adds the line as "확인" would, 아니오
    // drops it and 취소 keeps the dialog with what was typed.
    void everyWayOfClosingAsks_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("answer"); // empty: nothing typed
        QTest::addColumn<QString>("line");   // the line added: type|amount|what else it holds
        const struct
        {
            const char *kind;
            QStringList typed;
            const char *line;
        } kinds[] = {{"cash", {"{CtrlA}", "7,500"}, "201|7500|"},
                     {"bank", {"농협 1-2", "{Tab}", "123-45", "{Tab}", "50000"}, "213|50000|농협 1-2"},
                     {"note", {"DR9", "{Tab}", "300000"}, "221|300000|DR9"},
                     {"card", {"{Tab}", "{Tab}", "{Tab}", "{Tab}", "{Tab}", "6000"}, "231|6000|6000"}};
        for (const auto &[kind, typed, line] : kinds) {
            for (const QString &way : CloseWays()) {
                for (const QString answer : {"", "예", "아니오", "취소"}) {
                    QTest::addRow("%s, %s, %s", kind, qPrintable(way),
                                  answer.isEmpty() ? "nothing typed" : qPrintable(answer))
                        << kind << typed << way << answer << QString::fromUtf8(line);
                }
            }
        }
    }

    void everyWayOfClosingAsks()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, typed);
        QFETCH(QString, way);
        QFETCH(QString, answer);
        QFETCH(QString, line);
        TScriptedResponder responder;
        if (!answer.isEmpty())
            responder.Queue(AnswerButton(answer));
        TPaymentLines lines(TPaymentWindow::Receipt);
        bool open = false;
        QString shown;
        WhenShown(this, [&](QDialog &dialog) {
            QVERIFY(QTest::qWaitForWindowActive(&dialog, HangGuardMs));
            if (!answer.isEmpty())
                PressKeys(typed);
            auto *field = qobject_cast<QLineEdit *>(QApplication::focusWidget());
            QVERIFY(field);
            CloseBy(dialog, way);
            open = dialog.isVisible();
            shown = field->text();
        });
        const bool added = Append(kind, lines);
        QCOMPARE(responder.AskedTexts(),
                 answer.isEmpty() ? QString() : QStringLiteral("변경된 내용을 저장하시겠습니까?"));
        QCOMPARE(open, answer == QStringLiteral("취소"));
        if (open)
            QCOMPARE(shown, typed.last());
        QCOMPARE(added, answer == QStringLiteral("예"));
        QCOMPARE(lines.Count(), added ? 1 : 0);
        if (added)
            QCOMPARE(Described(lines, lines.Rows().front()), line);
    }

    // The case met: a receipt for 가나상사, a card line of the card 국민카드 for 6,000 typed, and the dialog
    // closed by its close box (or Alt+F4). 예 puts the line into the payment list and the saved receipt
    // stores it with its surcharge and the card's receivable; 아니오 leaves the list empty; 취소 keeps the
    // dialog, whose "확인" then adds the line.
    void aReceiptsCardLineClosedByTheCloseBox_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("answer");
        for (const QString &way : CloseWays().mid(1)) {
            for (const QString answer : {"예", "아니오", "취소"})
                QTest::addRow("%s, %s", qPrintable(way), qPrintable(answer)) << way << answer;
        }
    }

    void aReceiptsCardLineClosedByTheCloseBox()
    {
        QFETCH(QString, way);
        QFETCH(QString, answer);
        TScriptedResponder responder;
        TfrmVoucherEditor *window = NewReceipt();
        QVERIFY(window);
        const QStringList pick = {QStringLiteral("{Enter}"), QStringLiteral("{Enter}")};
        bool open = false;
        WhenDialogOpens(this, [&](QDialog *dialog) {
            dialog->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(dialog, HangGuardMs));
            PressKeysThroughDialogs(this,
                                    {"국민", "!{F12}", "{Tab}", "{Tab}", "{Tab}", "{Tab}", "{Tab}", "6000"},
                                    DialogScripts({pick}));
            responder.Queue(AnswerButton(answer));
            CloseBy(*dialog, way);
            open = dialog->isVisible();
            if (open)
                PressKeys({"{Tab}", "{Tab}", "{Enter}"});
        });
        PressKeys({"{Ctrl4}"});
        QCOMPARE(responder.AskedTexts(), QStringLiteral("변경된 내용을 저장하시겠습니까?"));
        QCOMPARE(open, answer == QStringLiteral("취소"));
        if (answer == QStringLiteral("아니오")) {
            QCOMPARE(window->ePayment->count(), 0);
            return;
        }
        QCOMPARE(window->ePayment->count(), 1);
        SaveByKeys(window);
        if (QTest::currentTestFailed())
            return;
        const QString customer = QString::number(m_customer);
        const QString card = QString::number(m_card);
        const QString text = QStringLiteral("%1%2%3%4%5%6%7")
                                 .arg(QStringLiteral("1"), 2)
                                 .arg(QString(), 20)
                                 .arg(QString(), 10)
                                 .arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")), 8)
                                 .arg(QStringLiteral("6000"), 10)
                                 .arg(QStringLiteral("2.5"), 5)
                                 .arg(QStringLiteral("2.5"), 5);
        CheckStored(
            QStringList{PaymentCheck("1|2024-04-12|231|" + customer + "|6150.0000|" + card + "|0|" + text),
                        PostingsCheck("카드채권|3|" + card + "|6150.0000|153.0000|1|가나상사")} +
            VoucherChecks("30|2024-04-12|" + customer + "|6150.0000",
                          customer + "|2024-04-12|0.0000|6000.0000|0.0000|0.0000"));
        QCOMPARE(responder.AskedTexts(), QStringLiteral("변경된 내용을 저장하시겠습니까?"));
    }

    // A type text that names no line of the dialog is refused with a message when "확인" is pressed by
    // keys; the dialog stays with the focus on the type, and nothing is added.
    void anUnknownTypeIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("fields");
        QTest::newRow("cash") << "cash" << 1;
        QTest::newRow("bank") << "bank" << 3;
        QTest::newRow("note") << "note" << 3;
        QTest::newRow("card") << "card" << 7;
    }

    void anUnknownTypeIsRefused()
    {
        QFETCH(QString, kind);
        QFETCH(int, fields);
        TScriptedResponder responder;
        TPaymentLines lines(TPaymentWindow::Receipt);
        QString focus;
        WhenShown(this, [&](QDialog &dialog) {
            QVERIFY(QTest::qWaitForWindowActive(&dialog, HangGuardMs));
            QStringList steps = {"{ShiftTab}", "5"};
            for (int i = 0; i <= fields; ++i)
                steps << "{Tab}";
            PressKeys(steps);
            QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("btnOk"));
            PressKeys({"{Enter}"});
            QVERIFY(dialog.isVisible());
            focus = QApplication::focusWidget()->objectName();
        });
        QVERIFY(!Append(kind, lines));
        QCOMPARE(responder.AskedTexts(), QStringLiteral("거래구분을 목록에서 선택하세요."));
        QCOMPARE(focus, QStringLiteral("eTransactType"));
        QCOMPARE(lines.Count(), 0);
    }

    // Amounts of eleven digits with four decimals typed into each dialog are stored whole, to the last
    // digit; a card line adds its surcharge exactly.
    void elevenDigitFiguresAreStoredWhole_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("amount");
        QTest::newRow("cash") << "cash" << QStringList{"98,765,432,109.8765", "{Tab}", "{Enter}"}
                              << "98765432109";
        QTest::newRow("bank") << "bank" << QStringList{"{Tab}", "123-45", "{Tab}", "12345678901.9999",
                                                       "{Tab}", "{Enter}"}
                              << "12345678901";
        QTest::newRow("note") << "note"
                              << QStringList{"N11", "{Tab}", "98765432109.8765", "{Tab}", "{Tab}", "{Enter}"}
                              << "98765432109";
        QTest::newRow("card") << "card" << QStringList{"{Tab}",  "{Tab}", "{Tab}",
                                                       "{Tab}",  "{Tab}", "9,999,999,999.9999",
                                                       "{Tab}",  "99.99", "{Tab}",
                                                       "{Enter}"}
                              << "19998999998";
    }

    void elevenDigitFiguresAreStoredWhole()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, steps);
        QFETCH(QString, amount);
        TScriptedResponder responder;
        TPaymentLines lines(TPaymentWindow::Receipt);
        WhenShown(this, [&](QDialog &dialog) {
            QVERIFY(QTest::qWaitForWindowActive(&dialog, HangGuardMs));
            PressKeys(steps);
        });
        QVERIFY2(Append(kind, lines), qPrintable(responder.AskedTexts()));
        const TPaymentRow &row = lines.Rows().front();
        QCOMPARE(row.Amount.toString(), amount);
        if (kind == QStringLiteral("note"))
            QCOMPARE(lines.NoteOf(row.RefId).Amount.toString(), amount);
        if (kind == QStringLiteral("card")) {
            QCOMPARE(row.Opposite.mid(40, 10), QStringLiteral("9999999999"));
            QCOMPARE(row.Opposite.mid(50, 5), QStringLiteral("99.99"));
        }
    }

    // A bank line is never kept without its own account. At "확인" an own account typed but not attached
    // (the deposit field's Enter looks nothing up, nor does Tab, and digits typed at once after a pick join
    // the account's title) is looked up as the withdrawal field's Enter does; with none attached then, the
    // dialog says which account to choose and stays with what was typed, the focus on it. The saved line
    // holds the account.
    void aBankLineIsKeptWithItsOwnAccount_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("typed"); // in the dialog, on to "확인" and Enter on it
        QTest::addColumn<QList<QStringList>>("dialogs");
        QTest::addColumn<QString>("refused");    // what "확인" said; empty: the line was taken
        QTest::addColumn<QString>("field");      // the own account's field
        QTest::addColumn<QString>("kept");       // its text then
        QTest::addColumn<QStringList>("mended"); // an account attached after all, and "확인" again
        const QStringList pick = {"{Enter}", "{Enter}"};
        const QStringList none = {"{Esc}"};
        const QString deposit = QStringLiteral("입금 계좌를 선택하세요.");
        const QString withdrawal = QStringLiteral("출금 계좌를 선택하세요.");
        // A receipt's dialog starts at the paying party's account; its own follows.
        QTest::newRow("receipt, a name of one account typed and Enter")
            << 30 << QStringList{"{Tab}", "한빛", "{Enter}", "3000", "{Enter}", "{Enter}"}
            << QList<QStringList>{} << QString() << "eBankbookIn" << QString() << QStringList{};
        QTest::newRow("receipt, a name of no account typed and Enter")
            << 30 << QStringList{"{Tab}", "하나", "{Enter}", "3000", "{Enter}", "!{Enter}"}
            << QList<QStringList>{none} << deposit << "eBankbookIn"
            << "하나" << QStringList{"{CtrlA}", "한빛", "{Enter}", "{Enter}", "{Enter}"};
        QTest::newRow("receipt, the amount typed at once after the account's pick")
            << 30 << QStringList{"{Tab}", "123", "!{F12}", "3000", "{Enter}", "{Enter}", "!{Enter}"}
            << QList<QStringList>{pick, none} << deposit << "eBankbookIn"
            << "국민, 123-453000" << QStringList{"{CtrlA}", "한빛", "{Enter}", "3000", "{Enter}", "{Enter}"};
        // A payment's dialog starts at its own account.
        QTest::newRow("payment, a name of one account typed and Tab")
            << 40 << QStringList{"한빛", "{Tab}", "{Tab}", "3000", "{Tab}", "{Enter}"} << QList<QStringList>{}
            << QString() << "eBankbookOut" << QString() << QStringList{};
        QTest::newRow("payment, a name of no account typed and Tab")
            << 40 << QStringList{"하나", "{Tab}", "{Tab}", "3000", "{Tab}", "!{Enter}"}
            << QList<QStringList>{none} << withdrawal << "eBankbookOut"
            << "하나" << QStringList{"{CtrlA}", "한빛", "{Enter}", "{Tab}", "{Tab}", "{Enter}"};
        // The withdrawal field's Enter empties a name it finds no account for, as ever.
        QTest::newRow("payment, a name of no account typed and Enter")
            << 40 << QStringList{"하나", "!{Enter}", "{Tab}", "3000", "{Enter}", "{Enter}"}
            << QList<QStringList>{none} << withdrawal << "eBankbookOut" << QString()
            << QStringList{"한빛", "{Enter}", "{Tab}", "{Tab}", "{Enter}"};
        QTest::newRow("payment, the amount typed at once after the account's pick")
            << 40 << QStringList{"123", "!{F12}", "3000", "{Tab}", "{Tab}", "{Tab}", "!{Enter}"}
            << QList<QStringList>{pick, none} << withdrawal << "eBankbookOut"
            << "국민, 123-453000"
            << QStringList{"{CtrlA}", "한빛", "{Enter}", "{Tab}", "3000", "{Tab}", "{Enter}"};
    }

    void aBankLineIsKeptWithItsOwnAccount()
    {
        QFETCH(int, type);
        QFETCH(QStringList, typed);
        QFETCH(QList<QStringList>, dialogs);
        QFETCH(QString, refused);
        QFETCH(QString, field);
        QFETCH(QString, kept);
        QFETCH(QStringList, mended);
        TScriptedResponder responder;
        const bool receipt = type == 30;
        TfrmVoucherEditor *window =
            NewReceipt(type, receipt ? QStringLiteral("가나상사") : QStringLiteral("가나물산"));
        QVERIFY(window);
        bool stayed = false;
        QString focus;
        QString shown;
        WhenDialogOpens(this, [&](QDialog *dialog) {
            dialog->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(dialog, HangGuardMs));
            PressKeysThroughDialogs(this, typed, DialogScripts(dialogs));
            stayed = dialog->isVisible();
            if (stayed) {
                QWidget *at = QApplication::focusWidget();
                focus = at ? at->objectName() : QString();
                shown = Control<QLineEdit>(*dialog, field)->text();
                PressKeysThroughDialogs(this, mended, DialogScripts({}));
            }
            if (dialog->isVisible())
                dialog->reject();
        });
        PressKeys({"{Ctrl2}"});
        QCOMPARE(responder.AskedTexts(), refused);
        QCOMPARE(stayed, !refused.isEmpty());
        if (stayed) {
            QCOMPARE(focus, field);
            QCOMPARE(shown, kept);
        }
        QCOMPARE(window->ePayment->count(), 1);
        SaveByKeys(window);
        if (QTest::currentTestFailed())
            return;
        const QString partner = QString::number(receipt ? m_customer : m_supplier);
        CheckStored({PaymentCheck(QStringLiteral("1|2024-04-12|%1|%2|3000.0000|%3|0|")
                                      .arg(receipt ? 213 : 214)
                                      .arg(partner)
                                      .arg(m_hanbit))});
        QCOMPARE(responder.AskedTexts(), refused);
    }

    // A line stored without its account (by an earlier version) still opens with its voucher, which saves
    // as it is; the line itself, opened by Enter in the payment list, is taken again only with an account.
    void aStoredLineWithoutItsAccount()
    {
        TScriptedResponder responder;
        TReceivePayHeader header;
        header.TransactType = ReceiptVoucherType;
        header.Date = QDate(2024, 4, 12);
        header.PartnerId = m_customer;
        header.PartnerName = QStringLiteral("가나상사");
        TPaymentLines payments(ReceivePayWindow(ReceiptVoucherType));
        TPaymentRow line = payments.NewRow(0, header.Date, m_customer);
        line.TransactType = 213;
        line.Opposite = QStringLiteral("농협 1-2");
        line.Amount = Currency(2000);
        payments.Append(line);
        SaveReceivePayVoucher(header, Currency(), payments);
        const int id = header.Id;
        QVERIFY(id > 0);
        const QString customer = QString::number(m_customer);
        const QString stored = PaymentCheck("1|2024-04-12|213|" + customer + "|2000.0000|0|0|농협 1-2");

        VoucherOpener(30)->OpenVoucher(id);
        auto *window = ShownWindow<TfrmVoucherEditor>();
        QVERIFY(window);
        QCOMPARE(window->ePayment->count(), 1);
        SaveWithKeys(window);
        QVERIFY(responder.Asked.isEmpty());
        CheckStored({stored});
        CloseVoucherWindows();

        VoucherOpener(30)->OpenVoucher(id);
        window = ShownWindow<TfrmVoucherEditor>();
        QVERIFY(window);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window, HangGuardMs));
        QString first;
        bool stayed = false;
        WhenDialogOpens(this, [&](QDialog *dialog) {
            dialog->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(dialog, HangGuardMs));
            PressKeys({"{Tab}", "{Tab}", "{Tab}", "{Enter}"});
            stayed = dialog->isVisible();
            first = responder.AskedTexts();
            PressKeys({"한빛", "{Tab}", "{Tab}", "{Enter}"});
            if (dialog->isVisible())
                dialog->reject();
        });
        // Tab on to the payment list, and Enter on its line.
        for (int tabs = 0; tabs < 20 && QApplication::focusWidget() != window->ePayment; ++tabs)
            PressKeys({"{Tab}"});
        QCOMPARE(QApplication::focusWidget(), window->ePayment);
        PressKeys({"{Enter}"});
        QVERIFY(stayed);
        QCOMPARE(first, QStringLiteral("입금 계좌를 선택하세요."));
        SaveByKeys(window);
        if (QTest::currentTestFailed())
            return;
        CheckStored({PaymentCheck("1|2024-04-12|213|" + customer + "|2000.0000|" + QString::number(m_hanbit) +
                                  "|0|농협 1-2")});
    }

private:
    // A line as the tests above read it: its type, its amount and what else it holds (the other party's
    // account, the note's number, the card text's base amount).
    static QString Described(TPaymentLines &lines, const TPaymentRow &row)
    {
        QString other;
        if (row.TransactType >= 211 && row.TransactType <= 215)
            other = row.Opposite;
        else if (row.TransactType >= 221 && row.TransactType <= 226)
            other = lines.NoteOf(row.RefId).NoteNumber;
        else if (row.TransactType >= 231)
            other = row.Opposite.mid(40, 10).trimmed();
        return QStringLiteral("%1|%2|%3").arg(row.TransactType).arg(row.Amount.toString(), other);
    }

    // The dialog of the kind on a new line with the receipt window's type and no amount offered.
    bool Append(const QString &kind, TPaymentLines &lines)
    {
        const TNewPaymentRow newRow = [&lines] { return lines.NewRow(0, QDate(2024, 4, 12), 0); };
        if (kind == QStringLiteral("cash"))
            return AppendCashPayment(lines, newRow, 201, Currency());
        if (kind == QStringLiteral("bank"))
            return AppendBankPayment(lines, newRow, 213, Currency());
        if (kind == QStringLiteral("note"))
            return AppendNotePayment(lines, newRow, 221, Currency(), 0);
        return AppendCardPayment(lines, newRow, 231, Currency());
    }
};

QB_TEST_MAIN(TestPaymentLineKeys)
#include "tst_paymentlinekeys.moc"
