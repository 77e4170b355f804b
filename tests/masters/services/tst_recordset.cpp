/*
 * Tests TRecordSet, a record set over one table. Open loads the table's rows plus any lookup
 * fields, SetFilter and SetSort pick which loaded rows are shown and in what order, and First,
 * Next, Prior, Last and SetRecNo move a 1-based current row over the shown rows. Append, Post and
 * Delete each write to the database, optionally with a companion callback inside the same
 * transaction, and update the loaded rows and the ShownRows model at once. Each test builds its
 * own TTestCompany and accounts and compares the record set with a direct read of the table.
 */
#include "Fixtures.h"
#include "TestSupport.h"
#include "data/Dbacc.h"
#include "masters/services/RecordSet.h"
#include "print/GridColumns.h"

#include <QSignalSpy>

// Checked at compile time: the grid helpers look for field names under the same role the record
// set publishes, which GridFieldIndex needs in order to find columns in ShownRows.
static_assert(RecordSetFieldNameRole == FieldNameRole, "the grids must find the record set's field names");

namespace {

// The table every test here opens, apart from the first, which reads busipart.
const QString Bankbook = QStringLiteral("bankbook");

// Five accounts in table order.
void AddAccounts()
{
    // Three of the five accounts are at '국민', which the filter rows rely on, and the account
    // numbers 111 to 555 let one condition split them.
    Fixture::AddBankbook(QStringLiteral("BK01"), QStringLiteral("국민"), QStringLiteral("111"));
    Fixture::AddBankbook(QStringLiteral("BK02"), QStringLiteral("신한"), QStringLiteral("222"));
    Fixture::AddBankbook(QStringLiteral("BK03"), QStringLiteral("국민"), QStringLiteral("333"));
    Fixture::AddBankbook(QStringLiteral("BK04"), QStringLiteral("우리"), QStringLiteral("444"));
    Fixture::AddBankbook(QStringLiteral("BK05"), QStringLiteral("국민"), QStringLiteral("555"));
}

// The codes of the shown rows, walked with Next from the first, checking the row numbers on the way.
QStringList WalkForward(TRecordSet &records)
{
    // The loop stops as soon as RecNo fails to reach the next number, so a Next that stays on the
    // last row ends the walk. On an empty set RecNo is 0 and nothing is collected.
    QStringList codes;
    records.First();
    for (int expected = 1; records.RecNo() == expected; ++expected) {
        codes << records.Text(QStringLiteral("alias"));
        records.Next();
    }
    return codes;
}

// Walks from the last row with Prior and prepends each code, so the result reads in shown order
// and can be compared with the same list as WalkForward. The expected > 0 guard stops at once on
// an empty set, where RecordCount and RecNo are both 0.
QStringList WalkBackward(TRecordSet &records)
{
    QStringList codes;
    records.Last();
    for (int expected = records.RecordCount(); expected > 0 && records.RecNo() == expected; --expected) {
        codes.prepend(records.Text(QStringLiteral("alias")));
        records.Prior();
    }
    return codes;
}

// What the database holds of the accounts, in key order.
QStringList StoredAccounts()
{
    // Reads the table directly, bypassing the record set, and formats each row as "key code bank"
    // in the same way as LoadedAccounts, so the two lists can be compared as a whole.
    QStringList rows;
    const auto query =
        OpenDataSet(QStringLiteral("select pkid, alias, bankname from bankbook order by pkid"));
    while (NextRow(*query))
        rows << QStringLiteral("%1 %2 %3")
                    .arg(query->value(0).toString(), query->value(1).toString(), query->value(2).toString());
    return rows;
}

// What the record set holds, in table order.
QStringList LoadedAccounts(const TRecordSet &records)
{
    QStringList rows;
    // AllValues gives one column as text, so the three parallel lists are joined by index into
    // "key code bank" rows.
    const QStringList keys = records.AllValues(QStringLiteral("pkid"));
    const QStringList codes = records.AllValues(QStringLiteral("alias"));
    const QStringList banks = records.AllValues(QStringLiteral("bankname"));
    for (int i = 0; i < keys.size(); ++i)
        rows << QStringLiteral("%1 %2 %3").arg(keys.at(i), codes.at(i), banks.at(i));
    return rows;
}

} // namespace

class TestRecordSet : public QObject
{
    Q_OBJECT
private slots:
    // Field names are matched without regard to case ('SHORTNAME', 'inchargename'). The lookup
    // field runs its subquery per row, and P02 has no employee in charge, so its value is null.
    void readsEveryRowWithLookedUpFields()
    {
        TTestCompany company;
        const int kim = Fixture::AddEmployee(QStringLiteral("E01"), QStringLiteral("김철수"));
        const int first = Fixture::AddPartner(QStringLiteral("P01"), QStringLiteral("한빛상사"));
        Fixture::AddPartner(QStringLiteral("P02"), QStringLiteral("두리상회"));
        ExecQuery(
            SqlWithId(QStringLiteral("update busipart set inchargeid = :id: where alias = 'P01'"), kim));

        TRecordSet records(QStringLiteral("busipart"));
        records.AddLookupField(
            QStringLiteral("InchargeName"),
            QStringLiteral("select fullname from employee where employee.pkid = busipart.inchargeid"));
        records.Open();
        QCOMPARE(records.TotalCount(), 2);
        QCOMPARE(records.RecordCount(), 2);
        QCOMPARE(records.RecNo(), 1);
        QCOMPARE(records.Key(), qint64(first));
        QCOMPARE(records.Text(QStringLiteral("SHORTNAME")), QStringLiteral("한빛상사"));
        QCOMPARE(records.Text(QStringLiteral("inchargename")), QStringLiteral("김철수"));
        records.Next();
        QVERIFY(records.Value(QStringLiteral("InchargeName")).isNull());

        // The grid tools find each column by its field name, also after the grid titled it.
        QAbstractItemModel *grid = records.ShownRows();
        // setHeaderData changes only the shown title. GridFieldIndex finds the column through the
        // field-name role, so neither the new title nor the case of the name hides it.
        const int shortName = records.FieldIndex(QStringLiteral("shortname"));
        QVERIFY(grid->setHeaderData(shortName, Qt::Horizontal, QStringLiteral("거래처명")));
        QCOMPARE(grid->headerData(shortName, Qt::Horizontal).toString(), QStringLiteral("거래처명"));
        QCOMPARE(GridFieldIndex(grid, QStringLiteral("ShortName")), shortName);
        QCOMPARE(GridFieldIndex(grid, QStringLiteral("InchargeName")),
                 records.FieldIndex(QStringLiteral("InchargeName")));
    }

    void walksTheFilteredAndSortedRows_data()
    {
        // The filter is a text of bracketed conditions, and the sort is a field name with an
        // optional DESC. Both empty show all rows in table order.
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QStringList>("codes");

        QTest::newRow("table order") << ""
                                     << "" << QStringList{"BK01", "BK02", "BK03", "BK04", "BK05"};
        QTest::newRow("filtered") << "(bankname = '국민')"
                                  << "" << QStringList{"BK01", "BK03", "BK05"};
        QTest::newRow("filtered, descending") << "(bankname = '국민')"
                                              << "alias DESC" << QStringList{"BK05", "BK03", "BK01"};
        // Equal names keep table order among themselves.
        QTest::newRow("by name") << ""
                                 << "BankName" << QStringList{"BK01", "BK03", "BK05", "BK02", "BK04"};
        // AND binds tighter than OR. BK01 fails the account-number condition, and BK04, at another
        // bank, passes only because 'bk04' matches its code without regard to case.
        QTest::newRow("either condition, texts without case")
            << "(bankname = '국민') AND (accountnumber > 200) OR (alias = 'bk04')"
            << "accountnumber DESC" << QStringList{"BK05", "BK04", "BK03"};
        // A filter no row passes leaves an empty shown set, on which the walks and the RecNo
        // checks below must still hold.
        QTest::newRow("nothing passes") << "(bankname = '하나')"
                                        << "" << QStringList{};
    }

    void walksTheFilteredAndSortedRows()
    {
        QFETCH(QString, filter);
        QFETCH(QString, sort);
        QFETCH(QStringList, codes);
        TTestCompany company;
        AddAccounts();
        TRecordSet records(Bankbook);
        records.Open();
        QVERIFY(records.SetFilter(filter));
        QVERIFY(records.SetSort(sort));

        // RecordCount counts only the shown rows, while TotalCount stays 5 whatever the filter.
        QCOMPARE(records.RecordCount(), codes.size());
        QCOMPARE(records.TotalCount(), 5);
        QCOMPARE(WalkForward(records), codes);
        QCOMPARE(WalkBackward(records), codes);
        // Next on the last row and Prior on the first stay where they are.
        records.Last();
        // Next on the last shown row keeps RecNo at the row count, which is 0 for the empty case.
        records.Next();
        QCOMPARE(records.RecNo(), int(codes.size()));
        records.First();
        records.Prior();
        QCOMPARE(records.RecNo(), codes.isEmpty() ? 0 : 1);
        // The grid shows the same rows in the same order.
        const int alias = records.FieldIndex(QStringLiteral("alias"));
        // Checks each grid row against the same expected codes, so the model's order follows
        // SetFilter and SetSort as well.
        for (int row = 0; row < codes.size(); ++row)
            QCOMPARE(records.ShownRows()->index(row, alias).data().toString(), codes.at(row));
    }

    void refusesUnknownFiltersAndSortsKeepingTheRows()
    {
        TTestCompany company;
        AddAccounts();
        TRecordSet records(Bankbook);
        records.Open();
        QVERIFY(records.SetFilter(QStringLiteral("(bankname = '국민')")));
        QVERIFY(records.SetSort(QStringLiteral("alias DESC")));
        // An unknown field, a cut-off condition and an unknown sort field are each refused with
        // false, and the previous filter and sort stay in force.
        QVERIFY(!records.SetFilter(QStringLiteral("(nosuchfield = 1)")));
        QVERIFY(!records.SetFilter(QStringLiteral("(bankname = ")));
        QVERIFY(!records.SetSort(QStringLiteral("nosuchfield")));
        QCOMPARE(records.Filter(), QStringLiteral("(bankname = '국민')"));
        QCOMPARE(records.Sort(), QStringLiteral("alias DESC"));
        QCOMPARE(WalkForward(records), (QStringList{"BK05", "BK03", "BK01"}));
        // The current row stays on its record when the order changes.
        records.SetRecNo(2);
        QVERIFY(records.SetSort(QString()));
        QCOMPARE(records.Text(QStringLiteral("alias")), QStringLiteral("BK03"));
        QCOMPARE(records.RecNo(), 2);
    }

    void writesReachTheDatabaseAndTheGridAtOnce()
    {
        TTestCompany company;
        AddAccounts();
        TRecordSet records(Bankbook);
        records.Open();
        QVERIFY(records.SetSort(QStringLiteral("alias")));
        QSignalSpy inserted(records.ShownRows(), &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(records.ShownRows(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(&records, &TRecordSet::Changed);

        // Texts go in as typed, quotes and the statement's own tokens included.
        const QString odd = QStringLiteral("O'Neil :v1: --");
        // Field names may be in any case, and the text goes through with its quote, its ':v1:' and
        // its '--' unchanged. An empty QString is stored as '', not NULL, as the count below
        // checks. The call returns the new row's key.
        const qint64 key = records.Append({{QStringLiteral("Alias"), QStringLiteral("BK00")},
                                           {QStringLiteral("BankName"), odd},
                                           {QStringLiteral("AccountNumber"), QString()}});
        QCOMPARE(
            QueryString(SqlWithId(QStringLiteral("select bankname from bankbook where pkid = :id:"), key)),
            odd);
        QCOMPARE(QueryInteger(SqlWithId(
                     QStringLiteral("select count(*) from bankbook where pkid = :id: and accountnumber = ''"),
                     key)),
                 1);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(records.RecordCount(), 6);
        // Sorted by code, the new row stands first and is the current one; the column default came back.
        QCOMPARE(records.RecNo(), 1);
        QCOMPARE(records.Key(), key);
        // accountbalance was not given, so the loaded row holds the value the database filled in.
        QCOMPARE(records.Value(QStringLiteral("accountbalance")).toDouble(), 0.0);

        // Sorted by code the rows are BK00, BK01, BK02, BK03, BK04, BK05, so row 3 is BK02.
        records.SetRecNo(3); // BK02
        const qint64 edited = records.Key();
        records.Post({{QStringLiteral("alias"), QStringLiteral("BK99")}});
        QCOMPARE(
            QueryString(SqlWithId(QStringLiteral("select alias from bankbook where pkid = :id:"), edited)),
            QStringLiteral("BK99"));
        // The row moved to its sorted place and stays current there.
        QCOMPARE(records.Key(), edited);
        // Renamed to BK99, the row sorts last among six and stays current there.
        QCOMPARE(records.RecNo(), 6);

        // The order is now BK00, BK01, BK03, BK04, BK05, BK99. Deleting row 2 leaves BK03 in that
        // place as the current row.
        records.SetRecNo(2); // BK01
        const qint64 deleted = records.Key();
        records.Delete();
        QCOMPARE(QueryInteger(
                     SqlWithId(QStringLiteral("select count(*) from bankbook where pkid = :id:"), deleted)),
                 0);
        QCOMPARE(removed.count(), 1);
        QCOMPARE(records.RecordCount(), 5);
        // The row that took its place is current.
        QCOMPARE(records.Text(QStringLiteral("alias")), QStringLiteral("BK03"));
        QCOMPARE(LoadedAccounts(records), StoredAccounts());
        // Each of the three writes raises Changed at least once.
        QVERIFY(changed.count() >= 3);

        // Only the table's own columns are written; the key and unknown names are the caller's fault.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, records.Post({{QStringLiteral("nosuch"), 1}}));
        QVERIFY_THROWS_EXCEPTION(std::logic_error, records.Post({{QStringLiteral("pkid"), 1}}));
        QCOMPARE(LoadedAccounts(records), StoredAccounts());
    }

    void deletingEveryShownRowLeavesTheHiddenOnes()
    {
        TTestCompany company;
        AddAccounts();
        TRecordSet records(Bankbook);
        records.Open();
        QVERIFY(records.SetFilter(QStringLiteral("(bankname = '국민')")));
        records.First();
        // Delete moves the current row to the one that takes its place, so the loop empties the
        // filtered set without moving it again. The two accounts at other banks survive.
        while (records.RecordCount() > 0)
            records.Delete();
        QCOMPARE(StoredAccounts().size(), 2);
        QVERIFY(records.SetFilter(QString()));
        QCOMPARE(WalkForward(records), (QStringList{"BK02", "BK04"}));
        QCOMPARE(LoadedAccounts(records), StoredAccounts());
    }

    void rowsTheFilterHidesLeaveTheCurrentRowAlone()
    {
        TTestCompany company;
        AddAccounts();
        TRecordSet records(Bankbook);
        records.Open();
        QVERIFY(records.SetFilter(QStringLiteral("(bankname = '국민')")));
        records.SetRecNo(2); // BK03
        // The new row fails the filter. It joins the loaded rows (TotalCount 6) but not the shown
        // ones, and the current row stays on BK03.
        records.Append({{QStringLiteral("alias"), QStringLiteral("BK06")},
                        {QStringLiteral("bankname"), QStringLiteral("하나")}});
        QCOMPARE(records.TotalCount(), 6);
        QCOMPARE(records.RecordCount(), 3);
        QCOMPARE(records.Text(QStringLiteral("alias")), QStringLiteral("BK03"));
        // An edit that takes the current row out of the filter hands its place to the next row.
        records.Post({{QStringLiteral("bankname"), QStringLiteral("하나")}});
        // BK03 no longer passes the filter, so it drops out, and BK05, which followed it, becomes
        // current.
        QCOMPARE(records.RecordCount(), 2);
        QCOMPARE(records.Text(QStringLiteral("alias")), QStringLiteral("BK05"));
    }

    void aRefusedStatementChangesNothing_data()
    {
        QTest::addColumn<QString>("trigger");
        // Operations 0 to 2 run without a companion and 3 to 5 with one, and operation % 3 picks
        // append, post or delete in both halves.
        QTest::addColumn<int>("operation"); // 0 append, 1 post, 2 delete

        QTest::newRow("append") << "before insert on bankbook" << 0;
        QTest::newRow("post") << "before update on bankbook" << 1;
        QTest::newRow("delete") << "before delete on bankbook" << 2;
        // The row's own statement passes; the companion in the same transaction fails.
        QTest::newRow("append, companion") << "before insert on payment" << 3;
        QTest::newRow("post, companion") << "before insert on payment" << 4;
        QTest::newRow("delete, companion") << "before insert on payment" << 5;
    }

    // Whichever statement the trigger stops, the write must throw EDatabaseError and roll back. No
    // transaction stays open, the table and the loaded rows are as before, the current key is
    // kept, and the model sends no signal.
    void aRefusedStatementChangesNothing()
    {
        QFETCH(QString, trigger);
        QFETCH(int, operation);
        TTestCompany company;
        AddAccounts();
        TRecordSet records(Bankbook);
        records.Open();
        records.SetRecNo(2);
        // The trigger aborts the statement with a message, which the caught error must carry.
        ExecQuery(
            QStringLiteral("create trigger refuse %1 begin select raise(abort, '거부됨'); end").arg(trigger));
        const QStringList stored = StoredAccounts();
        const QStringList loaded = LoadedAccounts(records);
        const qint64 current = records.Key();
        QSignalSpy rows(records.Model(), &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(records.Model(), &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(records.Model(), &QAbstractItemModel::rowsRemoved);

        // Inserts a payment row that refers to the written row's key. In the companion cases the
        // trigger on payment makes this insert fail after the row's own statement has passed.
        const TRecordSet::TCompanion companion = [](qint64 key) {
            ExecQuery(
                SqlWithId(QStringLiteral("insert into payment (transactid, refid) values (-1, :id:)"), key));
        };
        const bool withCompanion = operation >= 3;
        const TFieldValues values = {{QStringLiteral("alias"), QStringLiteral("BK77")},
                                     {QStringLiteral("bankname"), QStringLiteral("하나")}};
        bool refused = false;
        try {
            switch (operation % 3) {
            case 0:
                records.Append(values, withCompanion ? companion : TRecordSet::TCompanion());
                break;
            case 1:
                records.Post(values, withCompanion ? companion : TRecordSet::TCompanion());
                break;
            default:
                records.Delete(withCompanion ? companion : TRecordSet::TCompanion());
            }
        } catch (const EDatabaseError &e) {
            refused = true;
            QVERIFY(e.Message().contains(QStringLiteral("거부됨")));
        }
        QVERIFY(refused);
        QVERIFY(!TTransaction::Active());
        QCOMPARE(StoredAccounts(), stored);
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from payment")), 0);
        QCOMPARE(LoadedAccounts(records), loaded);
        QCOMPARE(records.Key(), current);
        QCOMPARE(rows.count() + inserted.count() + removed.count(), 0);
    }

    // The companion gets the new key while the transaction is still open, and its insert stays
    // once the append commits.
    void aCompanionRunsInTheRowsTransaction()
    {
        TTestCompany company;
        AddAccounts();
        TRecordSet records(Bankbook);
        records.Open();
        qint64 seen = 0;
        const qint64 key =
            records.Append({{QStringLiteral("alias"), QStringLiteral("BK06")}}, [&seen](qint64 k) {
                seen = k;
                QVERIFY(TTransaction::Active());
                ExecQuery(SqlWithId(QStringLiteral("insert into payment (transactid, transacttype, refid) "
                                                   "values (-1, 211, :id:)"),
                                    k));
            });
        QCOMPARE(seen, key);
        QCOMPARE(Fixture::CountWhere(QStringLiteral("payment"), QStringLiteral("refid"), int(key)), 1);
        // The delete's companion still finds the row it belongs to.
        records.Delete([](qint64 k) {
            QCOMPARE(
                QueryInteger(SqlWithId(QStringLiteral("select count(*) from bankbook where pkid = :id:"), k)),
                1);
        });
        QCOMPARE(StoredAccounts().size(), 5);
    }

    // Refresh reads the loaded rows again and keeps the current row on its key. A row inserted
    // elsewhere is not added, so TotalCount stays 5.
    void refreshReadsTheLoadedRowsAgain()
    {
        TTestCompany company;
        AddAccounts();
        TRecordSet records(Bankbook);
        records.Open();
        records.SetRecNo(4);
        const qint64 current = records.Key();
        ExecQuery(QStringLiteral("update bankbook set bankname = '하나' where alias = 'BK04'"));
        Fixture::AddBankbook(QStringLiteral("BK06"), QStringLiteral("농협"), QStringLiteral("666"));
        // Before Refresh the record set still shows the value loaded at Open, not the update just
        // made.
        QCOMPARE(records.Text(QStringLiteral("bankname")), QStringLiteral("우리"));
        records.Refresh();
        QCOMPARE(records.Key(), current);
        QCOMPARE(records.Text(QStringLiteral("bankname")), QStringLiteral("하나"));
        // Rows added elsewhere come with the next opening.
        QCOMPARE(records.TotalCount(), 5);
    }
};

QB_TEST_MAIN(TestRecordSet)
#include "tst_recordset.moc"
