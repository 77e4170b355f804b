/*
 * Tests the master list layer. TMasterListSort turns title clicks and the sort menu into a sort
 * text and a marked column. AddMasterListFields adds derived columns such as the code texts,
 * InchargeName and OnHand. PlanDeleteAll followed by DeleteAllShown removes the rows a filter
 * shows. The plan is built first and passed to the delete, which either removes every planned row
 * with what belongs to it or, on a database error or a refused employee, leaves the table and the
 * set as they were. TLoginState scopes the global SecureMode and PermissionList to one test.
 */
#include "Fixtures.h"
#include "TestSupport.h"
#include "data/Dbacc.h"
#include "masters/services/Employees.h"
#include "masters/services/MasterList.h"
#include "masters/services/RecordSet.h"
#include "services/BLL.h"
#include "services/Permission.h"

namespace {

// Returns the first column of every row as text, in the query's order.
QStringList Column(const QString &sql)
{
    QStringList values;
    const auto query = OpenDataSet(sql);
    while (NextRow(*query))
        values << query->value(0).toString();
    return values;
}

// Reads alias through ShownRows, the model after filtering, so only the rows the filter lets
// through are listed, in shown order. RecordCount counts those same rows.
QStringList ShownCodes(const TRecordSet &records)
{
    QStringList codes;
    const int alias = records.FieldIndex(QStringLiteral("alias"));
    for (int row = 0; row < records.RecordCount(); ++row)
        codes << records.ShownRows()->index(row, alias).data().toString();
    return codes;
}

// Five partners in table order; P2 and P4 are suppliers.
void AddPartners()
{
    Fixture::AddPartner(QStringLiteral("P1"), QStringLiteral("가나상사"));
    Fixture::AddPartner(QStringLiteral("P2"), QStringLiteral("다라물산"), QStringLiteral("매입처"));
    Fixture::AddPartner(QStringLiteral("P3"), QStringLiteral("마바유통"));
    Fixture::AddPartner(QStringLiteral("P4"), QStringLiteral("사아상회"), QStringLiteral("매입처"));
    Fixture::AddPartner(QStringLiteral("P5"), QStringLiteral("자차무역"));
}

// Adds a non-admin chmod row for the employee. That row is what makes the employee count as having
// a login in the delete checks.
void GiveLogin(int employeeId, const QString &userId)
{
    TSQLStatement st;
    st.AddLine(
        QStringLiteral("insert into chmod (empid, userid, passwd, admin) values (:id:, :user:, :pw:, 'N')"));
    st.SetInt64(QStringLiteral(":id:"), employeeId);
    st.SetString(QStringLiteral(":user:"), userId);
    st.SetString(QStringLiteral(":pw:"), QuickPasswordHash(QStringLiteral("secret")));
    ExecQuery(st.GetText());
}

// Sets SecureMode and PermissionList on construction and resets them to 0 and empty on
// destruction. A failing QCOMPARE returns early, and the reset still runs, so permissions never
// carry into the next test.
struct TLoginState
{
    TLoginState(int secureMode, const QStringList &permissions)
    {
        SecureMode = secureMode;
        PermissionList = permissions;
    }
    ~TLoginState()
    {
        SecureMode = 0;
        PermissionList.clear();
    }
};

} // namespace

class TestMasterList : public QObject
{
    Q_OBJECT
private slots:
    // Each row: the clicks on column titles in turn, then the sort text and the marked field.
    void titleClicksSort_data()
    {
        QTest::addColumn<bool>("anyColumn");
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QString>("marked");
        QTest::addColumn<bool>("lastChanged");

        // In AnyColumn mode any title sorts. Repeated clicks on one column, matched without case,
        // alternate between ascending and DESC. A different column starts ascending again.
        QTest::newRow("any: first click ascending") << true << QStringList{"ShortName"} << "shortname"
                                                    << "shortname" << true;
        QTest::newRow("any: second click descending")
            << true << QStringList{"ShortName", "shortname"} << "shortname DESC"
            << "shortname" << true;
        QTest::newRow("any: third click ascending again")
            << true << QStringList{"ShortName", "ShortName", "ShortName"} << "shortname"
            << "shortname" << true;
        QTest::newRow("any: another column starts ascending")
            << true << QStringList{"ShortName", "ShortName", "Alias"} << "alias"
            << "alias" << true;
        QTest::newRow("any: looked-up column") << true << QStringList{"InchargeName"} << "inchargename"
                                               << "inchargename" << true;
        // OnlyColumns accepts only the listed columns, matched without case, so "ALIAS" hits
        // "alias". A second click on an accepted column returns false and stays ascending. A click
        // on any other column neither changes the sort nor reports a change.
        QTest::newRow("member: name column ascending") << false << QStringList{"BankName"} << "bankname"
                                                       << "bankname" << true;
        QTest::newRow("member: second click changes nothing")
            << false << QStringList{"BankName", "BankName"} << "bankname"
            << "bankname" << false;
        QTest::newRow("member: other column does nothing") << false << QStringList{"AccountNumber"} << ""
                                                           << "" << false;
        QTest::newRow("member: other column keeps the sort")
            << false << QStringList{"Alias", "Url"} << "alias"
            << "alias" << false;
        QTest::newRow("member: code after name") << false << QStringList{"BankName", "ALIAS"} << "alias"
                                                 << "alias" << true;
    }

    void titleClicksSort()
    {
        QFETCH(bool, anyColumn);
        QFETCH(QStringList, clicks);
        QFETCH(QString, sort);
        QFETCH(QString, marked);
        QFETCH(bool, lastChanged);
        TMasterListSort state =
            anyColumn ? TMasterListSort::AnyColumn()
                      : TMasterListSort::OnlyColumns({QStringLiteral("alias"), QStringLiteral("BankName")});
        bool changed = false;
        // changed keeps only the last click's result, which is what lastChanged checks.
        for (const QString &click : clicks)
            changed = state.TitleClick(click);
        QCOMPARE(state.SortText(), sort);
        QCOMPARE(changed, lastChanged);
        // Marks must be true for the marked field alone, and it is asked in upper case to show
        // that case is ignored. An empty marked value means no column is marked.
        for (const char *field : {"alias", "shortname", "bankname", "accountnumber", "inchargename"})
            QCOMPARE(state.Marks(QString::fromLatin1(field).toUpper()), QString::fromLatin1(field) == marked);
    }

    void theSortMenuSetsAscendingOrTableOrder()
    {
        TMasterListSort state = TMasterListSort::AnyColumn();
        state.TitleClick(QStringLiteral("ShortName"));
        state.TitleClick(QStringLiteral("ShortName"));
        QCOMPARE(state.SortText(), QStringLiteral("shortname DESC"));
        // SetColumn sets ascending, turning DESC back here. An empty name clears the sort text and
        // leaves no column marked.
        state.SetColumn(QStringLiteral("shortname"));
        QCOMPARE(state.SortText(), QStringLiteral("shortname"));
        // A title click after the menu turns the order round.
        state.TitleClick(QStringLiteral("SHORTNAME"));
        QCOMPARE(state.SortText(), QStringLiteral("shortname DESC"));
        state.SetColumn(QString());
        QCOMPARE(state.SortText(), QString());
        QVERIFY(!state.Marks(QStringLiteral("shortname")));
        QVERIFY(!state.Marks(QString()));
    }

    void inOutTextsFollowTheCodes_data()
    {
        QTest::addColumn<QVariant>("inoutType");
        QTest::addColumn<QVariant>("acct");
        QTest::addColumn<QVariant>("refType");
        QTest::addColumn<QStringList>("texts");

        // inouttype 0 gives one text, and 1, 7 and null all give the other. acct has texts for 0
        // to 6 and reftype for 0 to 4. The out-of-range codes 9 and -1, and null, fall back to the
        // texts for 0.
        QTest::newRow("in, none, none")
            << QVariant(0) << QVariant(0) << QVariant(0) << QStringList{"입금", "안함", "없음"};
        QTest::newRow("out, receivable up, partner")
            << QVariant(1) << QVariant(1) << QVariant(1) << QStringList{"출금", "채권증가", "거래처"};
        QTest::newRow("receivable down, employee")
            << QVariant(1) << QVariant(2) << QVariant(2) << QStringList{"출금", "채권감소", "사원"};
        QTest::newRow("payable up, card")
            << QVariant(0) << QVariant(3) << QVariant(3) << QStringList{"입금", "채무증가", "신용카드"};
        QTest::newRow("payable down, note")
            << QVariant(0) << QVariant(4) << QVariant(4) << QStringList{"입금", "채무감소", "어음"};
        QTest::newRow("expense") << QVariant(1) << QVariant(5) << QVariant(0)
                                 << QStringList{"출금", "비용발생", "없음"};
        QTest::newRow("income") << QVariant(0) << QVariant(6) << QVariant(0)
                                << QStringList{"입금", "수익발생", "없음"};
        QTest::newRow("codes out of range")
            << QVariant(7) << QVariant(9) << QVariant(-1) << QStringList{"출금", "안함", "없음"};
        QTest::newRow("empty codes") << QVariant() << QVariant() << QVariant()
                                     << QStringList{"출금", "안함", "없음"};
    }

    void inOutTextsFollowTheCodes()
    {
        QFETCH(QVariant, inoutType);
        QFETCH(QVariant, acct);
        QFETCH(QVariant, refType);
        QFETCH(QStringList, texts);
        TTestCompany company;
        TSQLStatement st;
        // A null code is written as the literal null in place of its placeholder.
        st.AddLine(QStringLiteral("insert into inoutaccount (alias, inouttype, acct, reftype) values ('T1', "
                                  "%1, %2, %3)")
                       .arg(inoutType.isNull() ? QStringLiteral("null") : QStringLiteral(":t:"),
                            acct.isNull() ? QStringLiteral("null") : QStringLiteral(":a:"),
                            refType.isNull() ? QStringLiteral("null") : QStringLiteral(":r:")));
        st.SetInt64(QStringLiteral(":t:"), inoutType.toInt());
        st.SetInt64(QStringLiteral(":a:"), acct.toInt());
        st.SetInt64(QStringLiteral(":r:"), refType.toInt());
        ExecQuery(st.GetText());

        // AddMasterListFields is called before Open in every test that reads the derived columns.
        TRecordSet records(MasterListTable(TMasterKind::InOutAccount));
        AddMasterListFields(records, TMasterKind::InOutAccount);
        records.Open();
        records.Last();
        QCOMPARE(records.Text(QStringLiteral("alias")), QStringLiteral("T1"));
        QCOMPARE((QStringList{records.Text(QStringLiteral("InoutTypeText")),
                              records.Text(QStringLiteral("AcctText")),
                              records.Text(QStringLiteral("RefTypeText"))}),
                 texts);
        // The texts filter like any text column.
        QVERIFY(records.SetFilter(QStringLiteral("(AcctText = '%1') ").arg(texts.at(1))));
        QVERIFY(ShownCodes(records).contains(QStringLiteral("T1")));
    }

    void theLookedUpColumnsFollowTheirSources()
    {
        TTestCompany company;
        const int kim = Fixture::AddEmployee(QStringLiteral("E1"), QStringLiteral("김철수"));
        const int p1 = Fixture::AddPartner(QStringLiteral("P1"), QStringLiteral("가나상사"));
        Fixture::AddPartner(QStringLiteral("P2"), QStringLiteral("다라물산"));
        const int p3 = Fixture::AddPartner(QStringLiteral("P3"), QStringLiteral("마바유통"));
        // p1 points at a real employee, p3 at the missing pkid 999, and p2 at no one. So only the
        // first partner gets a name, and the others show empty text.
        ExecQuery(QStringLiteral("update busipart set inchargeid = %1 where pkid = %2").arg(kim).arg(p1));
        ExecQuery(QStringLiteral("update busipart set inchargeid = 999 where pkid = %1").arg(p3));
        TRecordSet partners(MasterListTable(TMasterKind::BusiPart));
        AddMasterListFields(partners, TMasterKind::BusiPart);
        partners.Open();
        QCOMPARE(partners.AllValues(QStringLiteral("InchargeName")), (QStringList{"김철수", "", ""}));

        const int pencil = Fixture::AddItem(QStringLiteral("A1"), QStringLiteral("연필"));
        Fixture::AddItem(QStringLiteral("A2"), QStringLiteral("지우개"));
        const int t = Fixture::AddVoucher(20, QStringLiteral("2024-01-05"), 0, Currency(0));
        Fixture::AddLine(t, QStringLiteral("2024-01-05"), 1, pencil, QStringLiteral("매입"),
                         QStringLiteral("입고가"), Currency(12), Currency(100));
        const int s = Fixture::AddVoucher(10, QStringLiteral("2024-01-06"), 0, Currency(0));
        Fixture::AddLine(s, QStringLiteral("2024-01-06"), 1, pencil, QStringLiteral("매출"),
                         QStringLiteral("매출"), Currency::fromDouble(2.5), Currency(150));
        TRecordSet items(MasterListTable(TMasterKind::Item));
        AddMasterListFields(items, TMasterKind::Item);
        items.Open();
        QCOMPARE(items.AllValues(QStringLiteral("OnHand")), (QStringList{"9.5", "0"}));
        // A number the filter compares as a number, also on the item without movements.
        QVERIFY(items.SetFilter(QStringLiteral("(OnHand > 9) ")));
        QCOMPARE(ShownCodes(items), QStringList{"A1"});
        QVERIFY(items.SetFilter(QStringLiteral("(OnHand < 1) ")));
        QCOMPARE(ShownCodes(items), QStringList{"A2"});
        // A new item starts with nothing on hand.
        items.SetFilter(QString());
        items.Append({{QStringLiteral("alias"), QStringLiteral("A3")}});
        QCOMPARE(items.Value(QStringLiteral("OnHand")).toDouble(), 0.0);

        // A movement with an empty side counts as the item's facts beside a voucher count it.
        ExecQuery(QStringLiteral("insert into inventorytrack (itemid, transactdate, skey, quantityin, "
                                 "quantityout) values (%1, '2024-01-07', '%2', 1, null)")
                      .arg(pencil)
                      .arg(Fixture::SKey(QStringLiteral("2024-01-07"), 7, 1)));
        TRecordSet again(MasterListTable(TMasterKind::Item));
        AddMasterListFields(again, TMasterKind::Item);
        again.Open();
        // The extra 1 in, with a null quantityout, brings pencil to 9.5 + 1 = 10.5. A new set is
        // opened for the read, and TdmBLL's ItemOnHand gives the same figure.
        QCOMPARE(again.AllValues(QStringLiteral("OnHand")).first(), QStringLiteral("10.5"));
        QCOMPARE(TdmBLL().ItemOnHand(pencil), 10.5);
    }

    void deleteAllUnderAFilterKeepsTheHiddenRows()
    {
        TTestCompany company;
        AddPartners();
        TRecordSet records(MasterListTable(TMasterKind::BusiPart));
        AddMasterListFields(records, TMasterKind::BusiPart);
        records.Open();
        // Two partners pass the filter. The plan is built after Last and still holds both shown
        // rows.
        QVERIFY(records.SetFilter(QStringLiteral("(partnerroll = '매입처') ")));
        records.Last();
        const TDeleteAllPlan plan = PlanDeleteAll(records, TMasterKind::BusiPart);
        QCOMPARE(plan.Keys.size(), 2);
        // Kept counts shown rows left out of the plan, which only the system in/out items produce
        // in these tests. Refusal stays empty when nothing blocks the delete.
        QCOMPARE(plan.Kept, 0);
        QVERIFY(plan.Refusal.isEmpty());
        QCOMPARE(DeleteAllQuestion(plan),
                 QStringLiteral("현재 보여진 모든 데이터(2 항목)를 삭제합니다. 정말 삭제하시겠습니까?"));

        // The filter still applies afterwards and hides everything, so RecordCount and RecNo are 0
        // while TotalCount counts the three remaining rows. Clearing the filter shows them and
        // moves to row 1.
        DeleteAllShown(records, TMasterKind::BusiPart, plan);
        QCOMPARE(Column(QStringLiteral("select alias from busipart order by pkid")),
                 (QStringList{"P1", "P3", "P5"}));
        QCOMPARE(records.RecordCount(), 0);
        QCOMPARE(records.TotalCount(), 3);
        QCOMPARE(records.RecNo(), 0);
        records.SetFilter(QString());
        QCOMPARE(ShownCodes(records), (QStringList{"P1", "P3", "P5"}));
        QCOMPARE(records.RecNo(), 1);
    }

    void deleteAllIsAllOrNothing()
    {
        TTestCompany company;
        AddPartners();
        // The third of the shown rows refuses to go.
        ExecQuery(QStringLiteral("create trigger keep_p4 before delete on busipart when old.alias = 'P4' "
                                 "begin select raise(abort, 'P4 stays'); end"));
        TRecordSet records(MasterListTable(TMasterKind::BusiPart));
        AddMasterListFields(records, TMasterKind::BusiPart);
        records.Open();
        QVERIFY(records.SetFilter(QStringLiteral("(alias > 'P1') ")));
        // The filter shows P2 to P5, so the plan holds four keys, and the trigger aborts at P4
        // partway through.
        const TDeleteAllPlan plan = PlanDeleteAll(records, TMasterKind::BusiPart);
        QCOMPARE(plan.Keys.size(), 4);
        bool failed = false;
        try {
            DeleteAllShown(records, TMasterKind::BusiPart, plan);
        } catch (const EDatabaseError &e) {
            failed = true;
            QVERIFY2(e.Message().contains(QStringLiteral("P4 stays")), qPrintable(e.Message()));
        }
        // The trigger's message reaches the caller in EDatabaseError. All five rows still exist,
        // and the set keeps the same total and filtered rows, so the deletes made before P4 are
        // undone.
        QVERIFY(failed);
        QCOMPARE(Column(QStringLiteral("select alias from busipart order by pkid")),
                 (QStringList{"P1", "P2", "P3", "P4", "P5"}));
        QCOMPARE(records.TotalCount(), 5);
        QCOMPARE(ShownCodes(records), (QStringList{"P2", "P3", "P4", "P5"}));
    }

    void deleteAllTakesWhatBelongsToEachRow()
    {
        TTestCompany company;
        // Accounts with their opening balances.
        const int b1 =
            Fixture::AddBankbook(QStringLiteral("B1"), QStringLiteral("국민"), QStringLiteral("1"));
        const int b2 =
            Fixture::AddBankbook(QStringLiteral("B2"), QStringLiteral("신한"), QStringLiteral("2"));
        Fixture::AddPayment(-1, QStringLiteral("2024-01-01"), 211, 0, Currency(1000), b1);
        Fixture::AddPayment(-1, QStringLiteral("2024-01-01"), 211, 0, Currency(2000), b2);
        // Items with their opening stock; a voucher line stays.
        const int i1 = Fixture::AddItem(QStringLiteral("I1"), QStringLiteral("연필"));
        Fixture::AddLine(-1, QStringLiteral("2024-01-01"), 1, i1, QStringLiteral("이월"),
                         QStringLiteral("입고가"), Currency(5), Currency(100));
        const int t = Fixture::AddVoucher(20, QStringLiteral("2024-01-05"), 0, Currency(0));
        Fixture::AddLine(t, QStringLiteral("2024-01-05"), 1, i1, QStringLiteral("매입"),
                         QStringLiteral("입고가"), Currency(1), Currency(100));
        // Employees, one with a login, deleted by an administrator.
        const int e1 = Fixture::AddEmployee(QStringLiteral("E1"), QStringLiteral("김철수"));
        Fixture::AddEmployee(QStringLiteral("E2"), QStringLiteral("이영희"));
        GiveLogin(e1, QStringLiteral("kim"));
        // e1 has a login, so the employee delete needs the administrator state. It lasts until the
        // end of the test.
        const TLoginState admin(1, {QStringLiteral("ADMIN=Y")});

        // Each kind is deleted through its own record set and plan, and no plan may carry a
        // refusal.
        for (const TMasterKind kind : {TMasterKind::Bankbook, TMasterKind::Item, TMasterKind::Employee}) {
            TRecordSet records(MasterListTable(kind));
            AddMasterListFields(records, kind);
            records.Open();
            const TDeleteAllPlan plan = PlanDeleteAll(records, kind);
            QVERIFY(plan.Refusal.isEmpty());
            DeleteAllShown(records, kind, plan);
            QCOMPARE(records.TotalCount(), 0);
        }
        // What went with each row is gone: the payment rows with transactid -1 and the login. Only
        // the voucher's inventorytrack line stays. chmod rows with empid 0 are left out of the
        // count.
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from payment where transactid = -1")), 0);
        QCOMPARE(Column(QStringLiteral("select transactid from inventorytrack")),
                 QStringList{QString::number(t)});
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from chmod where empid <> 0")), 0);
    }

    void deleteAllLeavesTheSystemInOutItems()
    {
        TTestCompany company;
        ExecQuery(QStringLiteral(
            "insert into inoutaccount (alias, groupname, name, inouttype, acct, reftype) "
            "values ('U1', '운영비', '전기료', 1, 5, 0), ('U2', '운영비', '수도료', 1, 5, 0)"));
        // The system rows come with the company, so their number is read rather than fixed.
        const int system =
            QueryInteger(QStringLiteral("select count(*) from inoutaccount where sysrec <> 0"));
        QVERIFY(system > 0);
        TRecordSet records(MasterListTable(TMasterKind::InOutAccount));
        AddMasterListFields(records, TMasterKind::InOutAccount);
        records.Open();
        TDeleteAllPlan plan = PlanDeleteAll(records, TMasterKind::InOutAccount);
        QCOMPARE(plan.Keys.size(), 2);
        // Kept equals the number of system rows. The question carries the extra sentence with that
        // count here, and not in the partner test, where Kept is 0.
        QCOMPARE(plan.Kept, system);
        QCOMPARE(DeleteAllQuestion(plan),
                 QStringLiteral("현재 보여진 모든 데이터(2 항목)를 삭제합니다.\n시스템 항목 %1개는 삭제하지 "
                                "않습니다. 정말 삭제하시겠습니까?")
                     .arg(system));
        DeleteAllShown(records, TMasterKind::InOutAccount, plan);
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from inoutaccount")), system);
        QCOMPARE(records.TotalCount(), system);

        // Only system rows shown: nothing to delete.
        plan = PlanDeleteAll(records, TMasterKind::InOutAccount);
        QVERIFY(plan.Keys.isEmpty());
        QCOMPARE(plan.Kept, system);
    }

    void onlyAnAdministratorDeletesEmployeesWithALogin_data()
    {
        QTest::addColumn<int>("secureMode");
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<bool>("withLogin");
        QTest::addColumn<bool>("refused");

        // Without secure mode nobody logs in: a copied login must not make its employee undeletable.
        QTest::newRow("secure mode off, a login") << 0 << QStringList() << true << false;
        // A user whose list holds ADMIN=N is refused only when a shown employee has a login. The
        // ADMIN=Y row is not refused.
        QTest::newRow("user, a login") << 1 << QStringList{"ADMIN=N", "1040=Y"} << true << true;
        QTest::newRow("administrator, a login") << 1 << QStringList{"ADMIN=Y"} << true << false;
        QTest::newRow("user, no login") << 1 << QStringList{"ADMIN=N", "1040=Y"} << false << false;
    }

    void onlyAnAdministratorDeletesEmployeesWithALogin()
    {
        QFETCH(int, secureMode);
        QFETCH(QStringList, permissions);
        QFETCH(bool, withLogin);
        QFETCH(bool, refused);
        TTestCompany company;
        const int e1 = Fixture::AddEmployee(QStringLiteral("E1"), QStringLiteral("김철수"));
        Fixture::AddEmployee(QStringLiteral("E2"), QStringLiteral("이영희"));
        if (withLogin)
            GiveLogin(e1, QStringLiteral("kim"));
        const TLoginState login(secureMode, permissions);
        TRecordSet records(MasterListTable(TMasterKind::Employee));
        // No derived fields are added here, so the plan and the delete work on the plain employee
        // table.
        records.Open();
        const TDeleteAllPlan plan = PlanDeleteAll(records, TMasterKind::Employee);
        // A refusal appears both in the plan and as EEmployeeRefused from DeleteAllShown. After
        // it, no employee and no login is deleted.
        QCOMPARE(!plan.Refusal.isEmpty(), refused);
        bool threw = false;
        try {
            DeleteAllShown(records, TMasterKind::Employee, plan);
        } catch (const EEmployeeRefused &) {
            threw = true;
        }
        QCOMPARE(threw, refused);
        // Without a refusal both employees go, and any login row goes with them.
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from employee")), refused ? 2 : 0);
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from chmod where empid <> 0")),
                 refused && withLogin ? 1 : 0);
        QCOMPARE(records.TotalCount(), refused ? 2 : 0);
    }
};

QB_TEST_MAIN(TestMasterList)
#include "tst_masterlist.moc"
