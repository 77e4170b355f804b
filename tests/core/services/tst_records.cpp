/*
 * Qt test cases for TdmBLL's record loaders, price lookups, tax splitting and alias-code hints.
 * Each database case opens a TTestCompany, seeds rows through fixture helpers and raw update
 * queries, then calls a loader and compares the filled fields. splitTax and codeHints are
 * data-driven: each _data slot adds named columns and rows, and the matching slot fetches them by
 * the same names and types, so the two must change together. The static SplitTax,
 * FillAliasCodeHints and CheckCode calls need no company.
 */
#include "Fixtures.h"
#include "TestSupport.h"
#include "data/Controllers.h"
#include "data/Dbacc.h"
#include "services/BLL.h"
#include "services/Options.h"

#include <QLineEdit>
#include <QListWidget>

using namespace Fixture;

class TestRecords : public QObject
{
    Q_OBJECT
private slots:
    void loadBusiPart()
    {
        // Declared first, so the company outlives the TdmBLL and every fixture call in this slot.
        TTestCompany company;
        TdmBLL bll;
        const int emp = AddEmployee(QStringLiteral("E1"), QStringLiteral("김철수"));
        // The single quotes in the alias and name check that such text comes back from
        // LoadBusiPart unchanged.
        const int bp = AddPartner(QStringLiteral("B'01"), QStringLiteral("O'Neil 상회"));
        // These fields are set by a raw update; homepageaddress is written only so the test can
        // show that LoadBusiPart leaves it empty.
        ExecQuery(QStringLiteral("update busipart set inchargeid=%1, creditlimit=1500.5, totalcredit=20, "
                                 "lasttransact='2026-01-02', homepageaddress='x' where pkid=%2")
                      .arg(emp)
                      .arg(bp));
        TBusiPartRecord r;
        r.PKId = bp;
        QVERIFY(bll.LoadBusiPart(r));
        QCOMPARE(r.Alias, QStringLiteral("B'01"));
        QCOMPARE(r.ShortName, QStringLiteral("O'Neil 상회"));
        QCOMPARE(r.PartnerRoll, QStringLiteral("매출처"));
        QCOMPARE(r.CreditLimit, 1500.5);
        QCOMPARE(r.TotalCredit, 20.0);
        QCOMPARE(r.LastTransact, QStringLiteral("2026-01-02"));
        QCOMPARE(r.InChargeId, emp);
        // The loader turns InChargeId into the employee's name, so both fields must match the
        // employee added above.
        QCOMPARE(r.InChargeName, QStringLiteral("김철수"));
        QCOMPARE(r.HomepageAddress, QString()); // not loaded

        // A key with no row makes LoadBusiPart return false and keep the record's earlier
        // contents, here the "keep" alias.
        TBusiPartRecord missing;
        missing.PKId = bp + 100;
        missing.Alias = QStringLiteral("keep");
        QVERIFY(!bll.LoadBusiPart(missing));
        QCOMPARE(missing.Alias, QStringLiteral("keep"));
    }

    void loadItemWithStock()
    {
        TTestCompany company;
        TdmBLL bll;
        // Both are zeroed before loading so that the average cost is expected as a whole currency
        // amount.
        AmountFraction = 0;
        AmountFPDigit = 0;
        const int item = AddItem(QStringLiteral("I1"), QStringLiteral("사과"));
        TItemRecord r;
        r.PKId = item;
        QVERIFY(bll.LoadItem(r));
        QCOMPARE(r.ItemName, QStringLiteral("사과"));
        // An item with no stock lines loads with zero on hand and a default-constructed average
        // cost.
        QCOMPARE(r.OnHand, 0.0);
        QCOMPARE(r.AverageCost, Currency());

        // 3 in at a value of 1000 total, 1 out at -333.3333: on hand 2, average (666.6667 / 2) rounded.
        const int in = AddLine(-1, QStringLiteral("2026-01-01"), 1, item, QStringLiteral("이월"), QString(),
                               Currency(3), Currency(0));
        // AddLine is given a zero amount, so the stock value of each line is written afterwards by
        // a raw update.
        ExecQuery(QStringLiteral("update inventorytrack set stockvalue=1000 where pkid=%1").arg(in));
        const int out = AddLine(5, QStringLiteral("2026-01-02"), 1, item, QStringLiteral("매출"), QString(),
                                Currency(1), Currency(0));
        ExecQuery(QStringLiteral("update inventorytrack set stockvalue=-333.3333 where pkid=%1").arg(out));
        QVERIFY(bll.LoadItem(r));
        QCOMPARE(r.OnHand, 2.0);
        // 1000 - 333.3333 = 666.6667 over 3 - 1 = 2 units gives 333.33335, which is 333 with no
        // fraction digits.
        QCOMPARE(r.AverageCost, Currency(333));
    }

    void otherLoaders()
    {
        TTestCompany company;
        TdmBLL bll;
        const int bank =
            AddBankbook(QStringLiteral("K1"), QStringLiteral("국민은행"), QStringLiteral("123-45"));
        const int card = AddCreditCard(QStringLiteral("C1"), QStringLiteral("비씨카드"), 2.5);
        const int emp = AddEmployee(QStringLiteral("E1"), QStringLiteral("이영희"));
        ExecQuery(QStringLiteral("update bankbook set url='https://bank.example' where pkid=%1").arg(bank));

        TBankbookRecord b;
        b.PKId = bank;
        QVERIFY(bll.LoadBankbook(b));
        QCOMPARE(b.BankName, QStringLiteral("국민은행"));
        // The title joins bank name and account number with ", "; key 0 yields an empty string
        // rather than a failure.
        QCOMPARE(bll.BankbookTitle(bank), QStringLiteral("국민은행, 123-45"));
        QCOMPARE(bll.BankbookTitle(0), QString());
        QCOMPARE(bll.BankbookUrl(bank), QStringLiteral("https://bank.example"));

        TCreditCardRecord c;
        c.PKId = card;
        QVERIFY(bll.LoadCreditCard(c));
        QCOMPARE(c.FeeRate, 2.5);
        QCOMPARE(bll.CreditCardName(card), QStringLiteral("비씨카드"));
        // An unknown card key gives an empty name.
        QCOMPARE(bll.CreditCardName(card + 1), QString());
        QCOMPARE(bll.EmployeeName(emp), QStringLiteral("이영희"));

        TInOutAccount account;
        // No account is added here, so the test relies on an account with this alias already being
        // present in the test company.
        account.PKId = QueryInteger(QStringLiteral("select pkid from inoutaccount where alias='SYS1001'"));
        QVERIFY(bll.LoadInOutAccount(account));
        QCOMPARE(account.Acct, 2);
        QCOMPARE(account.RefType, 3);
        QVERIFY(account.SysRec);
        TInOutAccount none;
        // A default-constructed account loads nothing and the call returns false.
        QVERIFY(!bll.LoadInOutAccount(none));

        const int note = AddNote(QStringLiteral("가1234"), Currency(50000));
        // Owned and transferto are set after AddNote, which takes only number and amount; Expired
        // is left as stored.
        ExecQuery(QStringLiteral("update [note] set owned=1, transferto='X' where pkid=%1").arg(note));
        TNoteRecord n;
        n.PKId = note;
        QVERIFY(bll.LoadNote(n));
        QCOMPARE(n.NoteNumber, QStringLiteral("가1234"));
        QCOMPARE(n.Amount, Currency(50000));
        QVERIFY(n.Owned);
        QVERIFY(!n.Expired);
        QCOMPARE(n.TransferTo, QStringLiteral("X"));
        // NoteId is filled with the note's own row key.
        QCOMPARE(n.NoteId, note);
    }

    void lastPrices()
    {
        TTestCompany company;
        TdmBLL bll;
        QDate date(2000, 1, 1);
        Currency price(7);
        QString type = QStringLiteral("untouched");
        // Neither a zero key nor keys with no price rows find a price, and the out parameters are
        // left as they were.
        QVERIFY(!bll.LastPrice(0, 5, date, price, type));
        QVERIFY(!bll.LastPrice(5, 5, date, price, type));
        QCOMPARE(type, QStringLiteral("untouched"));

        // Insert takes the two keys in the opposite order to LastPrice: rows inserted with 5, 3
        // are found by LastPrice(3, 5). The padded type name is expected back trimmed.
        TPrcTableController::Insert(5, 3, QStringLiteral(" 도매가 "), Currency::fromRaw(12345), 10, 1,
                                    SKey(QStringLiteral("2026-02-03"), 10, 1));
        TPrcTableController::Insert(5, 3, QStringLiteral("매입단가"), Currency(80), 9, 1,
                                    SKey(QStringLiteral("2026-01-03"), 9, 1));
        // The row dated 2026-02-03 is the newer one, so LastPrice returns it.
        QVERIFY(bll.LastPrice(3, 5, date, price, type));
        QCOMPARE(date, QDate(2026, 2, 3));
        QCOMPARE(price, Currency::fromRaw(12345));
        QCOMPARE(type, QStringLiteral("도매가"));
        // The purchase lookup returns the older 매입단가 row, so it picks rows by type, not only by
        // date.
        QVERIFY(bll.LastPurchasePrice(3, 5, date, price));
        QCOMPARE(date, QDate(2026, 1, 3));
        QCOMPARE(price, Currency(80));
    }

    // Type 1 adds tax on top, type 2 treats the amount as tax-included, and types 3 to 5 give no
    // tax. On top, 1000.7 is cut to 1000 with tax 100, and 1005 gives tax 100.5 rounded away from
    // zero to 101. Included, 105 / 1.1 = 95.45 gives supply 95 and tax 105 - 95 = 10. Negative
    // amounts mirror the positive ones.
    void splitTax_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<int>("taxType");
        QTest::addColumn<int>("rate");
        QTest::addColumn<double>("supply");
        QTest::addColumn<double>("tax");
        QTest::addColumn<double>("total");
        QTest::newRow("on top, fraction cut") << 1000.7 << 1 << 10 << 1000.0 << 100.0 << 1100.0;
        QTest::newRow("on top, half away") << 1005.0 << 1 << 10 << 1005.0 << 101.0 << 1106.0;
        QTest::newRow("included") << 11000.0 << 2 << 10 << 10000.0 << 1000.0 << 11000.0;
        QTest::newRow("included, rounded") << 105.0 << 2 << 10 << 95.0 << 10.0 << 105.0;
        QTest::newRow("zero rate") << 500.0 << 3 << 10 << 500.0 << 0.0 << 500.0;
        QTest::newRow("tax free") << 500.0 << 4 << 10 << 500.0 << 0.0 << 500.0;
        QTest::newRow("no tax") << 500.0 << 5 << 10 << 500.0 << 0.0 << 500.0;
        QTest::newRow("negative on top") << -1005.0 << 1 << 10 << -1005.0 << -101.0 << -1106.0;
        QTest::newRow("negative included") << -105.0 << 2 << 10 << -95.0 << -10.0 << -105.0;
        QTest::newRow("negative fraction cut toward zero")
            << -1000.7 << 1 << 10 << -1000.0 << -100.0 << -1100.0;
        // 99999999999 * 0.1 = 9999999999.9 rounds to 10000000000; included, 99999999999 / 1.1 =
        // 90909090908.18 gives supply 90909090908 and tax 9090909091.
        QTest::newRow("eleven digits on top")
            << 99999999999.9999 << 1 << 10 << 99999999999.0 << 10000000000.0 << 109999999999.0;
        QTest::newRow("eleven digits included")
            << 99999999999.9999 << 2 << 10 << 90909090908.0 << 9090909091.0 << 99999999999.0;
    }
    void splitTax()
    {
        QFETCH(double, amount);
        QFETCH(int, taxType);
        QFETCH(int, rate);
        QFETCH(double, supply);
        QFETCH(double, tax);
        QFETCH(double, total);
        // SplitTax works in place: a goes in as the amount and comes out as the supply, while t
        // and sum receive tax and total.
        Currency a = Currency::fromDouble(amount);
        Currency t;
        Currency sum;
        TdmBLL::SplitTax(a, t, sum, taxType, Currency(rate));
        QCOMPARE(a.toDouble(), supply);
        QCOMPARE(t.toDouble(), tax);
        QCOMPARE(sum.toDouble(), total);
    }

    void codeHints_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("ownCode");
        QTest::addColumn<QStringList>("hints");
        // The expected hint list starts with one of these two messages, followed by the suggested
        // next codes in order.
        const QString free = QStringLiteral("(사용가능한 코드입니다)");
        const QString taken = QStringLiteral("(중복되는 코드입니다)");
        QTest::newRow("both passes") << "B1" << QStringList{"B10", "B11", "1003"} << ""
                                     << QStringList{free, "B12", "1004"};
        // A007 is the highest match, so the hint is A008, keeping the three-digit width.
        QTest::newRow("prefix with zeros")
            << "A" << QStringList{"A001", "A007", "B9"} << "" << QStringList{free, "A008"};
        QTest::newRow("taken, case ignored") << "a001" << QStringList{"A001"} << "" << QStringList{taken};
        QTest::newRow("own code is free")
            << "A001" << QStringList{"A001", "A0015"} << "A001" << QStringList{free, "A0016"};
        // X9 and X099 have different digit counts, so each count gets its own next code.
        QTest::newRow("per digit count")
            << "X" << QStringList{"X9", "X099"} << "" << QStringList{free, "X10", "X100"};
        QTest::newRow("over ten digits ignored")
            << "P" << QStringList{"P12345678901"} << "" << QStringList{free};
        QTest::newRow("prefix is case sensitive") << "c" << QStringList{"C1"} << "" << QStringList{free};
        QTest::newRow("second pass adds no duplicate")
            << "1" << QStringList{"15"} << "" << QStringList{free, "16"};
        // With nothing typed, no hint at all is shown, not even the availability message.
        QTest::newRow("nothing typed") << "" << QStringList{"A1"} << "" << QStringList{};
    }
    void codeHints()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, codes);
        QFETCH(QString, ownCode);
        QFETCH(QStringList, hints);
        QLineEdit edit(typed);
        QListWidget list;
        // The stale item and the "x" suggestion show that the call clears the list and resets the
        // suggestion.
        list.addItem(QStringLiteral("stale"));
        QString suggestion = QStringLiteral("x");
        TdmBLL::FillAliasCodeHints(typed, codes, &edit, &list, ownCode, suggestion);
        QStringList shown;
        for (int i = 0; i < list.count(); ++i)
            shown << list.item(i)->text();
        QCOMPARE(shown, hints);
        QCOMPARE(suggestion, QString());
        // The list is expected to be shown exactly when there are hints.
        QCOMPARE(list.isVisibleTo(nullptr) || !list.isHidden(), !hints.isEmpty());
        QVERIFY(TdmBLL::CheckCode(ownCode, typed, codes));
    }

    void readOnlyCodeLeavesTheList()
    {
        QLineEdit edit(QStringLiteral("A1"));
        // With a read-only edit the call leaves the list untouched, so the pre-existing item
        // remains.
        edit.setReadOnly(true);
        QListWidget list;
        list.addItem(QStringLiteral("kept"));
        QString suggestion;
        TdmBLL::FillAliasCodeHints(QStringLiteral("A1"), {QStringLiteral("A1")}, &edit, &list, QString(),
                                   suggestion);
        QCOMPARE(list.count(), 1);
    }
};

QB_TEST_MAIN(TestRecords)
#include "tst_records.moc"
