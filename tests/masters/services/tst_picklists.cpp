/*
 * Tests the pick-list service against a test company database seeded once in initTestCase with
 * bankbooks, partners, employees, items, one credit card, in/out accounts and notes. A TPickList
 * is built from a member kind and a caller's filter, filled by Open, narrowed by Search and rerun
 * by Reopen. RunPick either takes a single match itself or calls back in place of the dialog, and
 * FillPicked copies the current row into a record. Later tests read the rows seeded here, and
 * tests that add rows of their own delete them through a scope guard so the seeded counts stay
 * valid. The last few tests check free functions that need no list.
 */
#include "Fixtures.h"
#include "TestSupport.h"
#include "data/Dbacc.h"
#include "masters/services/PickLists.h"

#include <QSqlRecord>

namespace {

// Builds an insert from SQL whose text values are written as :t0:, :t1:, and so on, binds each
// string in order and returns the new row's id from ExecInsert cast to int. Numbers go into the
// SQL through arg() and only text goes through the placeholders.
int Insert(const QString &sql, const QStringList &texts)
{
    TSQLStatement st;
    // The closing colon keeps :t1: distinct from :t10:, which matters for inserts with more than
    // ten texts.
    st.AddLine(sql);
    for (int i = 0; i < texts.size(); ++i)
        st.SetString(QStringLiteral(":t%1:").arg(i), texts.at(i));
    return int(ExecInsert(st.GetText()));
}

// Adds an in/out account row that is never a system record (sysrec is 0). The alias, group and
// name are bound as text and the three numeric kinds are formatted into the SQL.
int AddAccount(const QString &alias, const QString &group, const QString &name, int inoutType, int acct,
               int refType)
{
    return Insert(
        QStringLiteral("insert into inoutaccount (alias, groupname, name, inouttype, acct, reftype, "
                       "sysrec) values (:t0:, :t1:, :t2:, %1, %2, %3, 0)")
            .arg(inoutType)
            .arg(acct)
            .arg(refType),
        {alias, group, name});
}

// The note with its state flags: owned, self-published, cleared, dishonored, discounted.
int AddNote(const QString &number, bool owned, bool selfPublished, bool cleared, bool dishonored,
            bool discounted)
{
    // Every note gets the same amount of 1000 and each flag is written as 0 or 1, so only the
    // flags tell the rows apart for the note restrictions.
    return Insert(QStringLiteral("insert into [note] (notenumber, amount, owned, selfpublished, cleared, "
                                 "dishonored, discounted) values (:t0:, 1000, %1, %2, %3, %4, %5)")
                      .arg(int(owned))
                      .arg(int(selfPublished))
                      .arg(int(cleared))
                      .arg(int(dishonored))
                      .arg(int(discounted)),
                  {number});
}

// The row's code, the note's number, or the group of the group pickers.
QString KeyOf(const QSqlRecord &row)
{
    // Fields are tried in this order, so a row with an alias is keyed by it even if it also has a
    // group name. Rows from the group pickers, which have no alias, fall through to groupname.
    for (const char *field : {"alias", "notenumber", "groupname"}) {
        if (row.contains(QLatin1String(field)))
            return row.value(QLatin1String(field)).toString();
    }
    // A row with none of the three fields gives an empty key.
    return {};
}

// Collects the key of each row in list order, so comparisons also check the sort order.
QStringList Keys(const TPickList &list)
{
    QStringList keys;
    for (int i = 0; i < list.Count(); ++i)
        keys << KeyOf(list.Row(i));
    return keys;
}

} // namespace

// Runs its slots in declared order against one company database. Rows seeded in initTestCase are
// read by later tests and by the expected counts, so adding or removing a seeded row changes
// several expectations at once.
class TestPickLists : public QObject
{
    Q_OBJECT

private:
    // Created first in initTestCase and deleted in cleanupTestCase.
    TTestCompany *m_company = nullptr;
    // Id of the first employee, kept so the partner test can point its person in charge at an
    // existing employee.
    int m_kimId = 0;

private slots:
    void initTestCase()
    {
        // The company is built before any fixture row is added.
        m_company = new TTestCompany;
        Fixture::AddBankbook(QStringLiteral("B01"), QStringLiteral("국민은행"), QStringLiteral("111-22"));
        Fixture::AddBankbook(QStringLiteral("B02"), QStringLiteral("신한은행"), QStringLiteral("333-44"));
        // Four partners in all, counting the one inserted below. The "partner: none" rows expect
        // the full list to hold exactly these four.
        Fixture::AddPartner(QStringLiteral("P01"), QStringLiteral("가나상사"), QStringLiteral("매출처"));
        Fixture::AddPartner(QStringLiteral("P02"), QStringLiteral("가나물산"), QStringLiteral("매입처"));
        Fixture::AddPartner(QStringLiteral("P03"), QStringLiteral("다라상회"), QStringLiteral("고객"));
        // No short name: still found by its code.
        Insert(QStringLiteral("insert into busipart (alias, partnerroll) values (:t0:, :t1:)"),
               {QStringLiteral("P04"), QStringLiteral("매입매출처")});
        // E01 and E02 share a surname, and E03 has no full name, so a search that matches nothing
        // shows two employees.
        m_kimId = Fixture::AddEmployee(QStringLiteral("E01"), QStringLiteral("김철수"));
        Fixture::AddEmployee(QStringLiteral("E02"), QStringLiteral("김영희"));
        // No full name: the employee list never shows it.
        Insert(QStringLiteral("insert into employee (alias) values (:t0:)"), {QStringLiteral("E03")});
        Fixture::AddItem(QStringLiteral("I01"), QStringLiteral("볼펜"));
        Fixture::AddItem(QStringLiteral("I02"), QStringLiteral("볼트"));
        Fixture::AddItem(QStringLiteral("I03"), QStringLiteral("지우개"));
        Fixture::AddCreditCard(QStringLiteral("C01"), QStringLiteral("비씨카드"), 2.5);
        // A01 and A02 share one group, which the group picker must show as a single row.
        AddAccount(QStringLiteral("A01"), QStringLiteral("교통비"), QStringLiteral("택시비"), 1, 5, 0);
        AddAccount(QStringLiteral("A02"), QStringLiteral("교통비"), QStringLiteral("버스비"), 1, 5, 0);
        AddAccount(QStringLiteral("A03"), QStringLiteral("가수금"), QStringLiteral("대표자 가수금"), 0, 3, 1);
        AddAccount(QStringLiteral("A04"), QStringLiteral("가지급금"), QStringLiteral("직원 가지급금"), 1, 1,
                   2);
        // Only N-01 is owned and neither cleared nor discounted, and only N-03 is self-published
        // and not dishonored. The restriction tests expect exactly those two.
        AddNote(QStringLiteral("N-01"), true, false, false, false, false);
        AddNote(QStringLiteral("N-02"), true, false, true, false, false);
        AddNote(QStringLiteral("N-03"), false, true, false, false, false);
        AddNote(QStringLiteral("N-04"), false, true, false, true, false);
        AddNote(QStringLiteral("N-05"), true, false, false, false, true);
    }

    void cleanupTestCase() { delete m_company; }

    void autoPick_data()
    {
        QTest::addColumn<int>("member");
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("force");
        QTest::addColumn<bool>("userPicks");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("shownSearch");
        QTest::addColumn<int>("shownRows");
        QTest::addColumn<QString>("picked"); // the code taken, empty for none

        // Members go into the data table as ints because the column type is int, and autoPick
        // casts them back.
        const int bank = int(TPickMember::Bankbook);
        const int partner = int(TPickMember::BusiPart);
        const int employee = int(TPickMember::Employee);
        const int item = int(TPickMember::Item);
        const int card = int(TPickMember::Card);
        const int inout = int(TPickMember::InOutAccount);
        const int note = int(TPickMember::Note);
        const int group = int(TPickMember::InoutAccountGroup);
        const int account = int(TPickMember::ReceivePayEtcAcc2);
        // Makes each row a single line whose arguments follow the column order declared above.
        const auto row = [](const char *name, int member, const char *search, bool force, bool userPicks,
                            bool shown, const char *shownSearch, int shownRows, const char *picked) {
            QTest::newRow(name) << member << QString::fromUtf8(search) << force << userPicks << shown
                                << QString::fromUtf8(shownSearch) << shownRows << QString::fromUtf8(picked);
        };
        // A single match is taken without showing the dialog, so shownSearch and shownRows are not
        // checked.
        row("bank account: one", bank, "국민", false, false, false, "", 0, "B01");
        row("bank account: one, by number", bank, "333", false, false, false, "", 0, "B02");
        // Forcing shows the dialog even for one match, and the pick is taken only because the
        // dialog answers yes.
        row("bank account: one, forced", bank, "국민", true, true, true, "국민", 1, "B01");
        row("bank account: several, cancelled", bank, "은행", false, false, true, "은행", 2, "");
        row("bank account: none", bank, "농협", false, false, true, "농협", 0, "");
        row("note: one", note, "n-03", false, false, false, "", 0, "N-03");
        row("note: several", note, "n-0", false, false, true, "n-0", 5, "");
        row("partner: one", partner, "다라", false, false, false, "", 0, "P03");
        row("partner: several, picked", partner, "가나", false, true, true, "가나", 2, "P01");
        // When nothing matches, the partner dialog opens with the search cleared on all four
        // partners, and cancelling takes nothing.
        row("partner: none, cancelled", partner, "없는업체", false, false, true, "", 4, "");
        row("partner: none, picked from all", partner, "없는업체", false, true, true, "", 4, "P01");
        // Forcing keeps the unmatched search text in the dialog, so it shows no rows and nothing
        // can be picked.
        row("partner: none, forced", partner, "없는업체", true, false, true, "없는업체", 0, "");
        row("partner: no short name, by code", partner, "p04", false, false, false, "", 0, "P04");
        row("employee: one", employee, "철수", false, false, false, "", 0, "E01");
        // For employees a failed search shows every named employee (two), leaving out E03, which
        // has no full name.
        row("employee: none shows all named", employee, "박", false, false, true, "", 2, "");
        row("item: several", item, "볼", false, true, true, "볼", 2, "I01");
        row("item: upper-case code", item, "I03", false, false, false, "", 0, "I03");
        row("card: one, empty search", card, "", false, false, false, "", 0, "C01");
        // At entry an in/out item is matched by its group, so "가수" finds A03. The next row shows
        // that a part of a name matches nothing.
        row("in/out item: by group at entry", inout, "가수", false, false, false, "", 0, "A03");
        row("in/out item: not by name at entry", inout, "택시", false, false, true, "택시", 0, "");
        // The two accounts of one group give a single group row, so one match is taken at once and
        // keyed by its group name.
        row("in/out group: one of two rows", group, "교통", false, false, false, "", 0, "교통비");
        row("account group: several", account, "가", false, true, true, "가", 2, "가수금");
        // The search matches no group in this picker, so the dialog shows no rows.
        row("account group: note accounts left out", account, "어음", false, false, true, "어음", 0, "");
    }

    void autoPick()
    {
        QFETCH(int, member);
        QFETCH(QString, search);
        QFETCH(bool, force);
        QFETCH(bool, userPicks);
        QFETCH(bool, shown);
        QFETCH(QString, shownSearch);
        QFETCH(int, shownRows);
        QFETCH(QString, picked);

        // An empty filter, so only the member kind limits the rows.
        TPickList list(static_cast<TPickMember>(member), QString());
        list.Open(search);
        bool wasShown = false;
        QString seenSearch;
        // The -1 is never compared when the dialog is not shown, so it cannot be mistaken for a
        // real count.
        int seenRows = -1;
        // The lambda stands in for the dialog. It records the search text and row count it was
        // given and returns the row's userPicks as the user's choice.
        const bool taken = RunPick(list, force, [&](TPickList &dialog) {
            wasShown = true;
            seenSearch = dialog.SearchText();
            seenRows = dialog.Count();
            return userPicks;
        });
        QCOMPARE(wasShown, shown);
        // The search text and row count are only meaningful when the dialog ran.
        if (shown) {
            QCOMPARE(seenSearch, shownSearch);
            QCOMPARE(seenRows, shownRows);
        }
        // A pick is expected exactly when the row names a code. The taken row's key must then be
        // that code.
        QCOMPARE(taken, !picked.isEmpty());
        if (taken)
            QCOMPARE(KeyOf(list.CurrentRow()), picked);
    }

    void searchTextIsQuotedNotPasted_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("a quote finds the row with the quote") << QStringLiteral("o'n") << QStringList{"Q01"};
        // The quote and the or are matched as part of the text, so no partner name contains them
        // and the filter adds nothing.
        QTest::newRow("an attempt to close the literal finds nothing")
            << QStringLiteral("x') or ('1'='1") << QStringList{};
        QTest::newRow("a comment marker is text") << QStringLiteral("'--") << QStringList{};
        // The underscore and percent still match any character, so "o_n" and "o%l" both reach
        // O'Neil.
        QTest::newRow("underscore stays a wildcard") << QStringLiteral("o_n") << QStringList{"Q01"};
        QTest::newRow("percent stays a wildcard") << QStringLiteral("o%l") << QStringList{"Q01"};
        // The search ignores case, so upper-case "NEIL" finds both O'Neil and neil.
        QTest::newRow("upper case finds both cases") << QStringLiteral("NEIL") << QStringList{"Q01", "Q02"};
    }

    void searchTextIsQuotedNotPasted()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, found);
        // Both partners are added and removed inside each data row, so rows run one after another
        // do not see each other's inserts.
        const int quoted = Fixture::AddPartner(QStringLiteral("Q01"), QStringLiteral("O'Neil"));
        const int plain = Fixture::AddPartner(QStringLiteral("Q02"), QStringLiteral("neil"));
        // The guard deletes the pair on every exit, including when a QCOMPARE fails and returns
        // early.
        const auto cleanup = qScopeGuard([&] {
            ExecQuery(QStringLiteral("delete from busipart where pkid in (%1, %2)").arg(quoted).arg(plain));
        });
        // The filter keeps the list to the two Q partners, so rows seeded elsewhere cannot change
        // the result.
        TPickList list(TPickMember::BusiPart, QStringLiteral("alias like 'Q%'"));
        list.Open(search);
        QCOMPARE(Keys(list), found);
        // The same search is checked through Search as well, since the dialog takes the same text
        // through Search instead of Open.
        list.Search(search);
        QCOMPARE(Keys(list), found);
    }

    void callerFilterIsLoweredAndKept()
    {
        // The filter names columns in upper case and a value in upper case: still the customers only.
        TPickList list(TPickMember::BusiPart, QStringLiteral("PartnerRoll <> '매입처' AND ALIAS LIKE 'P%'"));
        // P02 is the only supplier among the P codes and is left out, while P04, which has no
        // short name, passes the filter.
        list.Open(QString());
        QCOMPARE(Keys(list), (QStringList{"P01", "P03", "P04"}));
        list.Search(QStringLiteral("가나"));
        QCOMPARE(Keys(list), QStringList{"P01"});
        // "전체보기" is a search for nothing: every row the filter allows, not every row of the table.
        list.Search(QString());
        QCOMPARE(Keys(list), (QStringList{"P01", "P03", "P04"}));
    }

    void inOutItemsSearchByNameInTheDialog()
    {
        TPickList list(TPickMember::InOutAccount, QStringLiteral("sysrec=false"));
        list.Open(QStringLiteral("교통"));
        // Opening matches the group at entry, so both accounts of that group are listed, in alias
        // order.
        QCOMPARE(Keys(list), (QStringList{"A01", "A02"}));
        list.Search(QStringLiteral("택시"));
        QCOMPARE(Keys(list), QStringList{"A01"});
        list.Search(QStringLiteral("교통"));
        // In the dialog the search is by name, so the group text no longer matches anything.
        QCOMPARE(Keys(list), QStringList{});
    }

    void reopenKeepsTheTextAndReturnsToTheFirstRow()
    {
        TPickList list(TPickMember::Item, QString());
        list.Open(QStringLiteral("볼"));
        // The rows are sorted by code, so row 1 holds I02.
        list.SetCurrent(1);
        QCOMPARE(KeyOf(list.CurrentRow()), QStringLiteral("I02"));
        const int added = Fixture::AddItem(QStringLiteral("I00"), QStringLiteral("볼링공"));
        const auto cleanup =
            qScopeGuard([added] { ExecQuery(QStringLiteral("delete from item where pkid=%1").arg(added)); });
        // Reopen reruns the last search, so the item added after Open now appears first by code.
        list.Reopen();
        QCOMPARE(Keys(list), (QStringList{"I00", "I01", "I02"}));
        // The current row goes back to the first row rather than staying on the earlier index.
        QCOMPARE(list.Current(), 0);
    }

    void aRejectedFilterReachesTheCallerAndLeavesNoRows()
    {
        TPickList list(TPickMember::Bankbook, QString());
        list.Open(QString());
        QCOMPARE(list.Count(), 2);
        TPickList broken(TPickMember::Bankbook, QStringLiteral("nosuchcolumn = 1"));
        // A filter naming an unknown column reaches the caller as an EDatabaseError thrown from
        // Open.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, broken.Open(QString()));
        // After the failure the list holds no rows and has no current row (-1).
        QCOMPARE(broken.Count(), 0);
        QCOMPARE(broken.Current(), -1);
    }

    void noteRestrictions_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("owned");
        QTest::addColumn<QStringList>("found");
        // Each row joins the caller's filter, if any, with one of the two note restrictions.
        QTest::newRow("owned, no filter") << QString() << true << QStringList{"N-01"};
        QTest::newRow("self-published, no filter") << QString() << false << QStringList{"N-03"};
        QTest::newRow("owned, caller's filter")
            << QStringLiteral("amount > 0") << true << QStringList{"N-01"};
        // An "or" of the caller's must not bring back the cleared and discounted notes.
        QTest::newRow("owned, caller's or")
            << QStringLiteral("notenumber = 'N-02' or notenumber = 'N-01' or notenumber = 'N-05'") << true
            << QStringList{"N-01"};
        QTest::newRow("self-published, caller's or")
            << QStringLiteral("notenumber = 'N-04' or notenumber = 'N-03'") << false << QStringList{"N-03"};
    }

    void noteRestrictions()
    {
        QFETCH(QString, filter);
        QFETCH(bool, owned);
        QFETCH(QStringList, found);
        // An empty caller filter must leave only the restriction, as the first two rows check.
        TPickList list(TPickMember::Note,
                       JoinFilter(filter, owned ? OwnedNoteRestriction : SelfPublishedNoteRestriction));
        list.Open(QString());
        QStringList numbers;
        for (int i = 0; i < list.Count(); ++i)
            numbers << list.Row(i).value(QStringLiteral("notenumber")).toString();
        QCOMPARE(numbers, found);
    }

    void fillsBankbook()
    {
        TPickList list(TPickMember::Bankbook, QString());
        list.Open(QStringLiteral("신한"));
        TBankbookRecord record;
        // The balance is set before the pick to check that FillPicked leaves it alone.
        record.AccountBalance = 5; // not the pick's to set
        FillPicked(list, record);
        // The id is only checked to be positive because the bankbook's id comes from the fixture.
        QVERIFY(record.PKId > 0);
        QCOMPARE(record.Alias, QStringLiteral("B02"));
        QCOMPARE(record.BankName, QStringLiteral("신한은행"));
        QCOMPARE(record.AccountNumber, QStringLiteral("333-44"));
        // The title is the bank name, a comma and a space, then the account number.
        QCOMPARE(record.Title, QStringLiteral("신한은행, 333-44"));
        QCOMPARE(record.AccountBalance, 5.0);
    }

    void fillsPartnerWithThePersonInCharge_data()
    {
        QTest::addColumn<bool>("known");
        QTest::newRow("an employee") << true;
        QTest::newRow("no such employee") << false;
    }

    void fillsPartnerWithThePersonInCharge()
    {
        QFETCH(bool, known);
        // The second case points the partner at an id with no employee row, which must leave the
        // name empty.
        const int inCharge = known ? m_kimId : 99999;
        // Seventeen texts fill :t0: to :t16:, and the numeric fields go straight into the SQL, so
        // every column that FillPicked copies has a known value.
        const int id = Insert(
            QStringLiteral(
                "insert into busipart (alias, shortname, legalname, ownername, partnerroll, zipcode, "
                "address1, address2, phonenumber, faxnumber, emailaddress, homepageaddress, orn, "
                "businesstype, businessitem, incharge, creditlimit, totalcredit, lasttransact, "
                "credittransfer, inchargeid) values (:t0:, :t1:, :t2:, :t3:, :t4:, :t5:, :t6:, :t7:, "
                ":t8:, :t9:, :t10:, :t11:, :t12:, :t13:, :t14:, :t15:, 500000, 1200.5, :t16:, 30, %1)")
                .arg(inCharge),
            {"R01", "라마상사", "(주)라마", "홍길동", "매입매출처", "135-080", "서울 강남구", "1층", "02-1",
             "02-2", "a@b.kr", "https://r.kr", "123-45-67890", "도매", "문구", "이과장", "2026-01-05"});
        const auto cleanup =
            qScopeGuard([id] { ExecQuery(QStringLiteral("delete from busipart where pkid=%1").arg(id)); });
        TPickList list(TPickMember::BusiPart, QString());
        // The code is searched in lower case to match R01, so the one row is picked.
        list.Open(QStringLiteral("r01"));
        TBusiPartRecord r;
        FillPicked(list, r);
        QCOMPARE(r.PKId, id);
        const QStringList texts = {
            r.Alias,    r.ShortName,    r.LegalName,    r.OwnerName, r.PartnerRoll,  r.ZipCode,
            r.Address1, r.Address2,     r.PhoneNumber,  r.FaxNumber, r.EMailAddress, r.HomepageAddress,
            r.ORN,      r.BusinessType, r.BusinessItem, r.InCharge,  r.LastTransact};
        QCOMPARE(texts, (QStringList{"R01", "라마상사", "(주)라마", "홍길동", "매입매출처", "135-080",
                                     "서울 강남구", "1층", "02-1", "02-2", "a@b.kr", "https://r.kr",
                                     "123-45-67890", "도매", "문구", "이과장", "2026-01-05"}));
        QCOMPARE(r.CreditLimit, 500000.0);
        QCOMPARE(r.TotalCredit, 1200.5);
        QCOMPARE(r.CreditTransfer, 30.0);
        // The id is copied even when no employee has it.
        QCOMPARE(r.InChargeId, inCharge);
        // The name comes from the employee row, so it is empty when the id finds no employee.
        QCOMPARE(r.InChargeName, known ? QStringLiteral("김철수") : QString());
    }

    void fillsItemWithItsStockOnHand()
    {
        const int id =
            Insert(QStringLiteral("insert into item (alias, itemname, subitemname, shortname, stockunit, "
                                  "purchaseprice, wholesaleprice, retailprice, optimalstock, includetax, "
                                  "instock) values (:t0:, :t1:, :t2:, :t3:, :t4:, 100, 150, 200, 12, 1, 4)"),
                   {"K01", "공책", "A4", "줄공책", "권"});
        // One purchase line of 10 and one sale line of 3 are added for the new item.
        const int purchase = Fixture::AddVoucher(20, QStringLiteral("2026-01-02"), 0, Currency(1000));
        Fixture::AddLine(purchase, QStringLiteral("2026-01-02"), 1, id, QStringLiteral("매입"),
                         QStringLiteral("매입단가"), Currency(10), Currency(100));
        const int sale = Fixture::AddVoucher(10, QStringLiteral("2026-01-03"), 0, Currency(600));
        Fixture::AddLine(sale, QStringLiteral("2026-01-03"), 1, id, QStringLiteral("매출"),
                         QStringLiteral("소매단가"), Currency(3), Currency(200));
        TPickList list(TPickMember::Item, QString());
        list.Open(QStringLiteral("k01"));
        TItemRecord r;
        FillPicked(list, r);
        QCOMPARE(r.PKId, id);
        QCOMPARE((QStringList{r.Alias, r.ItemName, r.SubItemName, r.ShortName, r.StockUnit}),
                 (QStringList{"K01", "공책", "A4", "줄공책", "권"}));
        QCOMPARE(r.PurchasePrice, 100.0);
        QCOMPARE(r.WholesalePrice, 150.0);
        QCOMPARE(r.RetailPrice, 200.0);
        QCOMPARE(r.IncludeTax, 1);
        QCOMPARE(r.InStock, 4.0);
        QCOMPARE(r.OptimalStock, 12.0);
        // The expected 7 is the starting stock of 4 plus the 10 bought, less the 3 sold.
        QCOMPARE(r.OnHand, 7.0);
    }

    void fillsNoteEmployeeCardAndInOutItem()
    {
        const int noteId = Insert(
            QStringLiteral(
                "insert into [note] (notenumber, publisher, publishdate, payer, paydate, amount, "
                "linkedbankbookid, owned, selfpublished, expired, cleared, dishonored, discounted, "
                "receivefromid, receivefrom, receivedate, transfertoid, transferto, transferdate) "
                "values (:t0:, :t1:, :t2:, :t3:, :t4:, 2500000, 3, 1, 0, 1, 0, 1, 0, 7, :t5:, :t6:, 8, "
                ":t7:, :t8:)"),
            {"M-77", "갑", "2026-01-01", "을", "2026-04-01", "병", "2026-01-02", "정", "2026-02-01"});
        TPickList notes(TPickMember::Note, QString());
        // The note number is searched in lower case and finds M-77.
        notes.Open(QStringLiteral("m-77"));
        TNoteRecord n;
        FillPicked(notes, n);
        QCOMPARE(n.PKId, noteId);
        QCOMPARE((QStringList{n.NoteNumber, n.Publisher, n.PublishDate, n.Payer, n.PayDate, n.ReceiveFrom,
                              n.ReceiveDate, n.TransferTo, n.TransferDate}),
                 (QStringList{"M-77", "갑", "2026-01-01", "을", "2026-04-01", "병", "2026-01-02", "정",
                              "2026-02-01"}));
        QCOMPARE(n.Amount, Currency(2500000));
        QCOMPARE(n.LinkedBankbookId, 3);
        // The flags alternate, so a flag copied into the wrong field would fail this comparison.
        QCOMPARE((QList<bool>{n.Owned, n.SelfPublished, n.Expired, n.Cleared, n.Dishonored, n.Discounted}),
                 (QList<bool>{true, false, true, false, true, false}));
        QCOMPARE(n.ReceiveFromId, 7);
        QCOMPARE(n.TransferToId, 8);

        const int empId = Insert(
            QStringLiteral("insert into employee (alias, fullname, divisionname, ssn, address1, "
                           "address2, zipcode, homephone, cellphone, hiredate) values (:t0:, "
                           ":t1:, :t2:, :t3:, :t4:, :t5:, :t6:, :t7:, :t8:, :t9:)"),
            {"X01", "이순신", "영업부", "800101", "부산", "2층", "600-010", "051-1", "010-1", "2020-03-02"});
        TPickList employees(TPickMember::Employee, QString());
        // Part of the full name is enough to find the employee.
        employees.Open(QStringLiteral("순신"));
        TEmployee e;
        FillPicked(employees, e);
        QCOMPARE(e.PKId, empId);
        QCOMPARE((QStringList{e.Alias, e.FullName, e.DivisionName, e.SSN, e.Address1, e.Address2, e.ZipCode,
                              e.HomePhone, e.CellPhone, e.HireDate}),
                 (QStringList{"X01", "이순신", "영업부", "800101", "부산", "2층", "600-010", "051-1", "010-1",
                              "2020-03-02"}));

        TPickList cards(TPickMember::Card, QString());
        cards.Open(QStringLiteral("비씨"));
        TCreditCardRecord c;
        FillPicked(cards, c);
        QCOMPARE((QStringList{c.Alias, c.Name}), (QStringList{"C01", "비씨카드"}));
        // The fee rate is the one given when the card was seeded.
        QCOMPARE(c.FeeRate, 2.5);

        TPickList accounts(TPickMember::InOutAccount, QString());
        accounts.Open(QStringLiteral("a04"));
        TInOutAccount a;
        FillPicked(accounts, a);
        QCOMPARE((QStringList{a.Alias, a.GroupName, a.Name}),
                 (QStringList{"A04", "가지급금", "직원 가지급금"}));
        QCOMPARE((QList<int>{a.InoutType, a.Acct, a.RefType}), (QList<int>{1, 1, 2}));
        QVERIFY(!a.SysRec);
        // A second Open on the same list replaces its rows. Filling the same record again must set
        // SysRec, which the earlier pick left false.
        accounts.Open(QStringLiteral("sys1001"));
        FillPicked(accounts, a);
        QVERIFY(a.SysRec);
    }

    void accountGroupsCarryTheirRelatedKind()
    {
        TPickList list(TPickMember::ReceivePayEtcAcc2, QString());
        list.Open(QString());
        QStringList rows;
        for (int i = 0; i < list.Count(); ++i) {
            // FillPickedGroup reads the current row, so each row is made current before it is
            // read.
            list.SetCurrent(i);
            int refType = -1;
            QString group;
            // Writes the related kind into refType and the group name into group.
            FillPickedGroup(list, refType, group);
            rows << QStringLiteral("%1|%2|%3")
                        .arg(group)
                        .arg(refType)
                        .arg(list.CurrentRow().value(QStringLiteral("reftypetext")).toString());
        }
        // Each group carries its related kind as a number and as the text in the reftypetext
        // column.
        QCOMPARE(rows, (QStringList{"가수금|1|거래처", "가지급금|2|사원", "카드채권|3|신용카드"}));
    }

    void newPartnerRoleFollowsTheFilter_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("role");
        // A filter that leaves out suppliers gives 0, one that leaves out customers gives 1, and
        // anything else gives -1.
        QTest::newRow("customers") << QStringLiteral("PartnerRoll <> '매입처'") << 0;
        QTest::newRow("suppliers") << QStringLiteral("PartnerRoll <> '매출처'") << 1;
        QTest::newRow("none") << QString() << -1;
        // Leaving out both customers and 고객 is still read as suppliers.
        QTest::newRow("the purchase voucher's suppliers")
            << QStringLiteral("(PartnerRoll <> '매출처') and (PartnerRoll <> '고객')") << 1;
        // A filter that says nothing about the role gives -1.
        QTest::newRow("another filter") << QStringLiteral("TotalCredit > 0") << -1;
    }

    void newPartnerRoleFollowsTheFilter()
    {
        QFETCH(QString, filter);
        QFETCH(int, role);
        // Only the filter text is read, with no list or database involved.
        QCOMPARE(NewPartnerRole(filter), role);
    }

    void ledgersByRole_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("customer");
        QTest::addColumn<bool>("supplier");
        QTest::newRow("매출처") << QStringLiteral("매출처") << true << false;
        QTest::newRow("매입처") << QStringLiteral("매입처") << false << true;
        QTest::newRow("매입매출처") << QStringLiteral("매입매출처") << true << true;
        // 매입매출처 has both ledgers, and 고객 has a customer ledger only.
        QTest::newRow("고객") << QStringLiteral("고객") << true << false;
    }

    void ledgersByRole()
    {
        QFETCH(QString, role);
        QFETCH(bool, customer);
        QFETCH(bool, supplier);
        QCOMPARE(HasCustomerLedger(role), customer);
        QCOMPARE(HasSupplierLedger(role), supplier);
    }

    void taxTypeFindNext_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("found");
        // The search starts below the current row and returns the index of the first row that
        // matches.
        QTest::newRow("down to the match") << 0 << QStringLiteral("면세") << 3;
        // From the last row the search goes round to row 0.
        QTest::newRow("round past the last row") << 4 << QStringLiteral("별도") << 0;
        QTest::newRow("a part of a cell") << 0 << QStringLiteral("0.00%") << 1;
        QTest::newRow("the next of several") << 2 << QStringLiteral("0.00%") << 3;
        // The current row is tried only after every other row, so it is found again when nothing
        // else matches.
        QTest::newRow("the current row is tested last") << 1 << QStringLiteral("포함") << 1;
        QTest::newRow("by code") << 0 << QStringLiteral("5") << 4;
        // When no row matches, and when the search is empty, the result is -1.
        QTest::newRow("nothing") << 0 << QStringLiteral("없는말") << -1;
        QTest::newRow("empty") << 0 << QString() << -1;
    }

    void taxTypeFindNext()
    {
        QFETCH(int, current);
        QFETCH(QString, search);
        QFETCH(int, found);
        // Only the current index and the search text are passed, so the tax type table itself is
        // not built by this test.
        QCOMPARE(FindNextTaxType(current, search), found);
    }
};

QB_TEST_MAIN(TestPickLists)
#include "tst_picklists.moc"
