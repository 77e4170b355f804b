/*
 * Tests the report services: TReportTable filled by hand or loaded from SQL, TReportRows laying
 * out subtotal rows over a table, and the SQL conditions and labels built from TReportConditions.
 * The helpers in the anonymous namespace build a dated table (DatedRows) and its day, month and
 * running-total spec (DateSpec), and flatten a layout into "text sum" lines (Layout).
 * ReadByQtDriver builds the same table through Qt's SQL driver and CompareTables checks it cell by
 * cell, so the tests can judge Load against it. Tests that reach the database first create
 * m_company, and cleanup drops it after each run so no data carries over.
 */
#include "Fixtures.h"
#include "TestSupport.h"
#include "data/Dbacc.h"
#include "services/ReportConditions.h"
#include "services/ReportRows.h"
#include "services/ReportTable.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <memory>

using namespace Fixture;

using TDatedRows = QList<QPair<QString, int>>;

namespace {

// A table of (date, amount) rows; an amount of -1 stands for NULL.
TReportTable DatedRows(const TDatedRows &rows)
{
    TReportTable table;
    // Three fields: the date as text, the amount as a figure, and a text field that is never given
    // a value here and serves as DateSpec's MarkerField.
    table.SetFields({QStringLiteral("TransactDate"), QStringLiteral("Price"), QStringLiteral("SubItemName")},
                    {TReportFieldKind::Text, TReportFieldKind::Figure, TReportFieldKind::Text});
    for (const auto &[date, amount] : rows) {
        const int row = table.AppendRow();
        table.SetValue(row, 0, date);
        // A negative amount skips SetValue, so the cell stays NULL; the NULL-amount case in
        // summaryPass_data relies on this and expects such a row to show as 0.
        if (amount >= 0)
            table.SetValue(row, 1, double(amount));
    }
    return table;
}

TSubtotalSpec DateSpec()
{
    // Levels go from the innermost group outward: day, then month, then the running total. The
    // switches passed to Build pair with them by position, as {false, true, true} turning off only
    // the day totals shows. The names here are lowercase while DatedRows uses mixed case, so the
    // expected layouts depend on the lookup matching them regardless of case.
    TSubtotalSpec spec;
    spec.SummedFields = {QStringLiteral("price")};
    spec.MarkerField = QStringLiteral("SubItemName");
    spec.Levels = {DayTotalLevel(QStringLiteral("transactdate")),
                   MonthTotalLevel(QStringLiteral("transactdate")), RunningTotalLevel()};
    return spec;
}

// Each shown row as "date amount" or "label sum".
QStringList Layout(const TReportTable &table, const TReportRows &rows)
{
    QStringList lines;
    // Walks the laid-out rows, not the table: each index is either a subtotal row, shown by its
    // label and first sum, or a data row mapped back to its table row by TableRow.
    for (int i = 0; i < rows.Count(); ++i) {
        if (rows.IsSubtotal(i)) {
            const TSubtotalRow &subtotal = rows.Subtotal(i);
            // Only Sums.at(0) is shown, which is enough here because every spec these tests pass
            // to Layout sums a single field.
            lines << QStringLiteral("%1 %2").arg(subtotal.Label, subtotal.Sums.at(0).toString());
        } else {
            const int row = rows.TableRow(i);
            lines << QStringLiteral("%1 %2").arg(table.Text(row, 0), table.Figure(row, 1).toString());
        }
    }
    return lines;
}

// The rows as Qt's driver gives them, each value a QVariant put into the table as it came.
TReportTable ReadByQtDriver(const QString &sql)
{
    // OpenDataSet gives the query for the statement; its record supplies the field names and types
    // before any row is read.
    const auto query = OpenDataSet(sql);
    const QSqlRecord record = query->record();
    QStringList names;
    QList<TReportFieldKind> kinds;
    for (int f = 0; f < record.count(); ++f) {
        names << record.fieldName(f);
        // The kind comes from the type Qt reports for the whole column: Int, LongLong and Bool
        // become Integer, Double becomes Figure, UnknownType becomes Unknown, and anything else,
        // text or bytes alike, becomes Text. Every cell is then put in as the QVariant the driver
        // returns, so SetValue decides how mixed values land.
        switch (record.field(f).metaType().id()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Bool:
            kinds << TReportFieldKind::Integer;
            break;
        case QMetaType::Double:
            kinds << TReportFieldKind::Figure;
            break;
        case QMetaType::UnknownType:
            kinds << TReportFieldKind::Unknown;
            break;
        default:
            kinds << TReportFieldKind::Text;
        }
    }
    TReportTable table;
    table.SetFields(names, kinds);
    while (NextRow(*query)) {
        const int row = table.AppendRow();
        // The field count is taken from the record read before the first row, and it does not
        // change between rows.
        for (int f = 0; f < record.count(); ++f)
            table.SetValue(row, f, query->value(f));
    }
    return table;
}

// The same fields, kinds, NULLs and values in every row.
void CompareTables(const TReportTable &actual, const TReportTable &expected)
{
    // A failing QCOMPARE returns only from this helper, not from the test that called it. That is
    // why the callers check QTest::currentTestFailed before they go on.
    QCOMPARE(actual.FieldNames(), expected.FieldNames());
    QCOMPARE(actual.RowCount(), expected.RowCount());
    for (int f = 0; f < expected.FieldCount(); ++f) {
        QCOMPARE(actual.Kind(f), expected.Kind(f));
        for (int r = 0; r < expected.RowCount(); ++r) {
            // IsNull is compared besides Value, so a NULL cell and a set cell must agree in both
            // respects, not just in the value they read back as.
            QCOMPARE(actual.IsNull(r, f), expected.IsNull(r, f));
            QCOMPARE(actual.Value(r, f), expected.Value(r, f));
        }
    }
}

} // namespace

// Each private slot is one test run by QTest; a slot ending in _data fills the rows that QFETCH
// reads in the slot of the same name.
class TestReportRows : public QObject
{
    Q_OBJECT
private:
    // Created only by the tests that touch the database; cleanup runs after every test function
    // and after every data row, and resets it so each run starts with a fresh company.
    std::unique_ptr<TTestCompany> m_company;

private slots:
    void cleanup() { m_company.reset(); }

    void summaryPass_data()
    {
        QTest::addColumn<TDatedRows>("rows");
        QTest::addColumn<QList<bool>>("switches");
        QTest::addColumn<QStringList>("expected");
        using Rows = TDatedRows;
        // One switch per DateSpec level, in the same order: day, month, running total.
        const QList<bool> all = {true, true, true};

        // Each day closes with its day total, the month total follows the last day of its month,
        // and the running total appears once at the very end: 10 + 20 = 30.
        QTest::newRow("across a month end")
            << Rows{{"2024-01-31", 10}, {"2024-02-01", 20}} << all
            << QStringList{"2024-01-31 10", "(일계: 2024-01-31) 10", "(월계: 2024-01) 10",
                           "2024-02-01 20", "(일계: 2024-02-01) 20", "(월계: 2024-02) 20",
                           "(누계) 30"};
        // Two rows dated 2024-03-05 share one day total, 1 + 2 = 3. The March total, 3 + 4 = 7,
        // comes only after the last March row.
        QTest::newRow("two rows of one day")
            << Rows{{"2024-03-05", 1}, {"2024-03-05", 2}, {"2024-03-06", 4}} << all
            << QStringList{"2024-03-05 1", "2024-03-05 2",         "(일계: 2024-03-05) 3",
                           "2024-03-06 4", "(일계: 2024-03-06) 4", "(월계: 2024-03) 7",
                           "(누계) 7"};
        // The month groups use both year and month, so May 2023 and May 2024 each get their own
        // month total. The running total still spans both: 3 + 5 = 8.
        QTest::newRow("the same month of another year")
            << Rows{{"2023-05-15", 3}, {"2024-05-15", 5}} << all
            << QStringList{"2023-05-15 3", "(일계: 2023-05-15) 3", "(월계: 2023-05) 3",
                           "2024-05-15 5", "(일계: 2024-05-15) 5", "(월계: 2024-05) 5",
                           "(누계) 8"};
        // With the day switch off, no day total lines appear, yet the month totals still sum every
        // row: 1 + 2 = 3 for January.
        QTest::newRow("days off") << Rows{{"2024-01-30", 1}, {"2024-01-31", 2}, {"2024-02-01", 4}}
                                  << QList<bool>{false, true, true}
                                  << QStringList{"2024-01-30 1", "2024-01-31 2",      "(월계: 2024-01) 3",
                                                 "2024-02-01 4", "(월계: 2024-02) 4", "(누계) 7"};
        // With the month switch off, the day totals and the running total stay, and the running
        // total still adds both days: 1 + 4 = 5.
        QTest::newRow("months off") << Rows{{"2024-01-31", 1}, {"2024-02-01", 4}}
                                    << QList<bool>{true, false, true}
                                    << QStringList{"2024-01-31 1", "(일계: 2024-01-31) 1", "2024-02-01 4",
                                                   "(일계: 2024-02-01) 4", "(누계) 5"};
        // With the running-total switch off, no final line follows the month total.
        QTest::newRow("running total off")
            << Rows{{"2024-01-31", 1}} << QList<bool>{true, true, false}
            << QStringList{"2024-01-31 1", "(일계: 2024-01-31) 1", "(월계: 2024-01) 1"};
        // With every switch off, only the data rows remain, in table order.
        QTest::newRow("all off") << Rows{{"2024-01-31", 1}, {"2024-02-01", 4}}
                                 << QList<bool>{false, false, false}
                                 << QStringList{"2024-01-31 1", "2024-02-01 4"};
        // The NULL amount is shown as 0 and adds nothing, so each total is 6.
        QTest::newRow("NULL amounts count as 0")
            << Rows{{"2024-01-31", -1}, {"2024-01-31", 6}} << all
            << QStringList{"2024-01-31 0", "2024-01-31 6", "(일계: 2024-01-31) 6", "(월계: 2024-01) 6",
                           "(누계) 6"};
        // An empty table gives an empty layout, not even a running total of 0.
        QTest::newRow("no rows") << Rows{} << all << QStringList{};
    }

    void summaryPass()
    {
        QFETCH(TDatedRows, rows);
        QFETCH(QList<bool>, switches);
        QFETCH(QStringList, expected);
        const TReportTable table = DatedRows(rows);
        TReportRows laidOut;
        // Build takes the table, the spec and the switches. The layout refers to table rows by
        // index, so Layout is handed the same table again.
        laidOut.Build(table, DateSpec(), switches);
        QCOMPARE(Layout(table, laidOut), expected);
    }

    void switchesOffAndOnGiveTheSameRows()
    {
        const TReportTable table = DatedRows({{"2024-01-30", 1}, {"2024-01-31", 2}, {"2024-02-01", 4}});
        TReportRows rows;
        // Build is called again on the same object each time; a later build replaces the earlier
        // layout instead of adding to it.
        rows.Build(table, DateSpec(), {true, true, true});
        const QStringList first = Layout(table, rows);
        rows.Build(table, DateSpec(), {true, false, true});
        // The middle build must differ from the first, or the final comparison could not show that
        // the layout was rebuilt from the switches.
        QVERIFY(Layout(table, rows) != first);
        rows.Build(table, DateSpec(), {true, true, true});
        QCOMPARE(Layout(table, rows), first);
    }

    // Group kinds nest: a change of the outer group closes the inner one too, even when the inner key
    // (the 규격) happens to be the same for the next item.
    void nestedGroupsCloseFromTheInside()
    {
        TReportTable table;
        // Only names are given here; the three kinds are left to what SetFields does without them.
        table.SetFields({QStringLiteral("item"), QStringLiteral("spec"), QStringLiteral("qty")});
        const QList<std::tuple<QString, QString, int>> data = {
            {"A", "s1", 1}, {"A", "s2", 2}, {"A", "s2", 3}, {"B", "s2", 4}};
        for (const auto &[item, spec, qty] : data) {
            const int row = table.AppendRow();
            table.SetValue(row, 0, item);
            table.SetValue(row, 1, spec);
            table.SetValue(row, 2, qty);
        }
        // A level is a pair of callbacks: GroupOf gives the key whose change closes the group, and
        // Label gives the subtotal's text from the table.
        TSubtotalLevel specLevel;
        specLevel.GroupOf = [](const TReportTable &t, int row) { return t.Text(row, 1); };
        specLevel.Label = [](const TReportTable &t, int row) {
            return QStringLiteral("(규격합계: %1)").arg(t.Text(row, 1));
        };
        TSubtotalLevel itemLevel;
        itemLevel.GroupOf = [](const TReportTable &t, int row) { return t.Text(row, 0); };
        itemLevel.Label = [](const TReportTable &t, int row) {
            return QStringLiteral("(품목합계: %1)").arg(t.Text(row, 0));
        };
        TSubtotalSpec spec;
        spec.SummedFields = {QStringLiteral("qty")};
        spec.MarkerField = QStringLiteral("spec");
        // The spec total comes first as the inner level, then the item total, then the running
        // total.
        spec.Levels = {specLevel, itemLevel, RunningTotalLevel()};
        TReportRows rows;
        // An empty switch list turns no level off, so all three levels appear in the result.
        rows.Build(table, spec, {});
        QStringList labels;
        for (int i = 0; i < rows.Count(); ++i) {
            labels << (rows.IsSubtotal(i)
                           ? QStringLiteral("%1=%2").arg(rows.Subtotal(i).Label,
                                                         rows.Subtotal(i).Sums.at(0).toString())
                           : table.Text(rows.TableRow(i), 2));
        }
        // After the rows of A/s2 (2 and 3), the item changes to B while the spec stays s2. Both
        // the s2 total 5 and the A total 6 still close before row 4. B's s2 then gets its own
        // total of 4, and the running total is 1 + 2 + 3 + 4 = 10.
        QCOMPARE(labels,
                 (QStringList{"1", "(규격합계: s1)=1", "2", "3", "(규격합계: s2)=5", "(품목합계: A)=6", "4",
                              "(규격합계: s2)=4", "(품목합계: B)=4", "(누계)=10"}));
    }

    // Rows the pass leaves out stay where they are and count in no subtotal; a null group key keeps a row
    // in its predecessor's group.
    void rowsLeftOutAndRowsWithoutDate()
    {
        const TReportTable table =
            DatedRows({{"2024-01-01", 100}, {"2024-01-02", 1}, {QString(), 2}, {"2024-01-03", 4}});
        TSubtotalSpec spec = DateSpec();
        // Counts leaves out the row whose figure is 100: it is still shown but adds to no total.
        spec.Counts = [](const TReportTable &t, int row) { return t.Figure(row, 1) != Currency(100); };
        TSubtotalLevel day = spec.Levels.at(0);
        const auto dayKey = day.GroupOf;
        // Wraps the day level's key so that a row with an empty date gives a null key instead of
        // whatever the original key would make of the empty text.
        spec.Levels[0].GroupOf = [dayKey](const TReportTable &t, int row) {
            return t.Text(row, 0).isEmpty() ? QString() : dayKey(t, row);
        };
        TReportRows rows;
        // Months are switched off so that only the day and running totals are checked.
        rows.Build(table, spec, {true, false, true});
        // The 2024-01-01 row, the only row of its day, is left out and gets no day total. The
        // dateless row of 2 stays in the 2024-01-02 group, giving 1 + 2 = 3. The running total is
        // 1 + 2 + 4 = 7.
        QCOMPARE(Layout(table, rows),
                 (QStringList{"2024-01-01 100", "2024-01-02 1", " 2", "(일계: 2024-01-02) 3", "2024-01-03 4",
                              "(일계: 2024-01-03) 4", "(누계) 7"}));
    }

    // Day, month and running totals of figures of twelve whole digits and four decimals keep the last
    // decimal: summed as doubles, the running total of these ten would end in 8363 (shown .836), not 8365.
    void subtotalsOfLargeFiguresAreExact()
    {
        // Raw values count ten-thousandths, so 994186568212411 is 99418656821.2411.
        const QList<QPair<QString, qint64>> rows = {
            {"2024-03-04", 994186568212411}, {"2024-03-04", 942533296954362}, {"2024-03-04", 985557440635152},
            {"2024-03-04", 968737680096901}, {"2024-03-04", 926418519173575}, {"2024-03-05", 972323602275383},
            {"2024-03-05", 917964110420545}, {"2024-03-05", 929343353035916}, {"2024-04-01", 957798716134741},
            {"2024-04-01", 967359793399379}};
        // Starts from the dated fields with no rows. SetFigure then stores each Currency directly,
        // so no value passes through a double.
        TReportTable table = DatedRows({});
        for (const auto &[date, raw] : rows) {
            const int row = table.AppendRow();
            table.SetValue(row, 0, date);
            table.SetFigure(row, 1, Currency::fromRaw(raw));
        }
        TReportRows layout;
        // An empty switch list keeps all three levels. For a worked number, April's two raws,
        // 957798716134741 + 967359793399379, sum to 1925158509534120, which toString prints as
        // 192515850953.412 without the trailing zero.
        layout.Build(table, DateSpec(), {});
        QStringList subtotals;
        for (int i = 0; i < layout.Count(); ++i) {
            if (layout.IsSubtotal(i))
                subtotals << layout.Subtotal(i).Label + QLatin1Char(' ') +
                                 layout.Subtotal(i).Sums.at(0).toString();
        }
        QCOMPARE(subtotals,
                 (QStringList{"(일계: 2024-03-04) 481743350507.2401", "(일계: 2024-03-05) 281963106573.1844",
                              "(월계: 2024-03) 763706457080.4245", "(일계: 2024-04-01) 192515850953.412",
                              "(월계: 2024-04) 192515850953.412", "(누계) 956222308033.8365"}));
    }

    // A REAL is read as its nearest 1/10000, twelve whole digits and four decimals included; unit fields
    // as whole counts of 1/10000, past what a double holds; a value past what a figure holds is refused,
    // never read as another.
    void loadKeepsFiguresExact()
    {
        m_company = std::make_unique<TTestCompany>();
        TReportTable table;
        // Load takes the statement and a list of unit fields. That list is matched regardless of
        // case here, since UNITS finds the column named units.
        table.Load(
            {QStringLiteral("select 199999999999.9998 as v, 0.1 + 0.2 as s, 12345678901234567 as units, "
                            "2.5 as half"),
             {QStringLiteral("UNITS"), QStringLiteral("half")}});
        QCOMPARE(table.Kind(0), TReportFieldKind::Figure);
        // 199999999999.9998 is read as the raw count 1999999999999998, with all four decimals
        // kept.
        QCOMPARE(table.Figure(0, 0), Currency::fromRaw(1999999999999998));
        QCOMPARE(table.Text(0, 0), QStringLiteral("199999999999.9998"));
        // As a double, 0.1 + 0.2 is not exactly 0.3, but its nearest ten-thousandth is 0.3, so the
        // cell holds raw 3000.
        QCOMPARE(table.Value(0, 1), QVariant::fromValue(Currency::fromRaw(3000)));
        QCOMPARE(table.Kind(2), TReportFieldKind::Figure);
        // In a unit field, the integer 12345678901234567 is read as a count of ten-thousandths, so
        // its text is 1234567890123.4567.
        QCOMPARE(table.Text(0, 2), QStringLiteral("1234567890123.4567"));
        // A REAL in a unit field is a count too.
        QCOMPARE(table.Figure(0, 3), Currency::fromRaw(2));
        // The first row loads fine, but the second row's 1e15 cannot be held as a figure, so Load
        // throws std::overflow_error.
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, table.Load({QStringLiteral("select 1 as a union all "
                                                                                 "select 1e15")}));
        // A load that throws leaves no rows, not even the row that was read before the failure.
        QCOMPARE(table.RowCount(), 0);
    }

    // A sum of many REAL rows drifts in its last decimals (100,000 rows of 12345.6789 make
    // 1234567890.000333...); the figure sum is exact, as a unit field and read back as a count.
    void figureSumsAreExact()
    {
        m_company = std::make_unique<TTestCompany>();
        // A recursive CTE yields 100,000 rows of 12345.6789, whose exact total is 12345.6789 ×
        // 100000 = 1234567890.
        const QString rows =
            QStringLiteral("from (with recursive c(i) as (select 1 union all select i + 1 from "
                           "c where i < 100000) select 12345.6789 as x from c)");
        TReportTable table;
        const QString sql = QStringLiteral("select sum(x) as plain, %1 as units %2")
                                .arg(FigureSumSql(QStringLiteral("x")), rows);
        table.Load({sql, {QStringLiteral("units")}});
        // A plain sum() over REAL rows drifts, so it does not come out as exactly 1234567890.
        QVERIFY(table.Figure(0, 0) != Currency(1234567890));
        // The FigureSumSql column, loaded as a unit field, gives the exact total.
        QCOMPARE(table.Figure(0, 1), Currency(1234567890));
        const auto query = OpenDataSet(sql);
        QVERIFY(NextRow(*query));
        // FigureSumValue turns the same column, read straight from the query, into the same exact
        // Currency.
        QCOMPARE(FigureSumValue(query->value(1)), Currency(1234567890));
        // No row: NULL, as sum() gives it.
        table.Load({QStringLiteral("select %1 as units from (select 1.5 as x) where 0")
                        .arg(FigureSumSql(QStringLiteral("x"))),
                    {QStringLiteral("units")}});
        // With no input row, FigureSumSql gives NULL, just as sum() would.
        QVERIFY(table.IsNull(0, 0));
    }

    void loadKeepsTypesAndNulls()
    {
        m_company = std::make_unique<TTestCompany>();
        TReportTable table;
        table.Load({QStringLiteral("select 1 as n, 2.5 as x, 'O''Neil' as t, null as z union all "
                                   "select 2, null, 'O''Neil', 7.25 union all select 3, 4, null, 8")});
        QCOMPARE(table.RowCount(), 3);
        QCOMPARE(table.FieldNames(), (QStringList{"n", "x", "t", "z"}));
        // FieldIndex finds the field regardless of case: T finds t.
        QCOMPARE(table.FieldIndex(QStringLiteral("T")), 2);
        QCOMPARE(table.Kind(0), TReportFieldKind::Integer);
        QCOMPARE(table.Kind(1), TReportFieldKind::Figure);
        QCOMPARE(table.Kind(2), TReportFieldKind::Text);
        // A computed column that starts NULL takes the kind of its first value.
        QCOMPARE(table.Kind(3), TReportFieldKind::Figure);
        QVERIFY(table.IsNull(0, 3));
        QCOMPARE(table.Value(1, 3), QVariant::fromValue(Currency::fromDouble(7.25)));
        QVERIFY(table.IsNull(1, 1));
        // The integer 4 in the figure column reads back as Currency(4).
        QCOMPARE(table.Figure(2, 1), Currency(4));
        QCOMPARE(table.Text(1, 2), QStringLiteral("O'Neil"));
        QVERIFY(table.Value(2, 2).isNull());
        // Integers come back as qint64 QVariants.
        QCOMPARE(table.Value(2, 0), QVariant(qint64(3)));
    }

    // Stepped through SQLite itself, the rows are those Qt's driver gives: names, kinds and every value,
    // also where a column's values are of mixed storage classes.
    void loadReadsAsTheQtDriverDoes_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("declared columns") << "select pkid, alias, itemname, purchaseprice, \"stockunit\" "
                                             "from item order by pkid";
        // Adds values of another storage class to the declared columns: a number under alias, and
        // a text and a NULL under purchaseprice.
        QTest::newRow("mixed in declared columns") << "select alias, purchaseprice from item union all "
                                                      "select 12, 'x' union all select 2.5, null";
        // Each computed column holds NULL, integer, text and real values across its four rows.
        QTest::newRow("mixed in computed columns") << "select null as a, 1 as b union all select 'x', 2.5 "
                                                      "union all select 3, 'y' union all select 2.25, 4";
        QTest::newRow("empty") << "select pkid, alias, 1 as one from item where pkid < 0";
        // A blob literal, and item names repeated because two items share a name.
        QTest::newRow("blob and repeats") << "select x'41c3a9' as b, itemname || '' as t from item";
        // A column name holding a doubled quote.
        QTest::newRow("quoted name") << "select 1 as \"a\"\"b\"";
        // Hundreds of distinct texts, met again next to themselves and far apart, texts that differ only
        // past their eighth byte or in length, empty texts beside NULLs.
        QTest::newRow("many repeated texts")
            << "with recursive n(i) as (select 0 union all select i + 1 from n where i < 599) "
               "select substr('가나다라마바사아자차카타파하', 1 + i % 7, i % 5) || (i % 37) as t, "
               "printf('%020d', i / 4) as run, printf('%0*d', 1 + i % 30, i % 11) as len, "
               "case i % 4 when 0 then '' when 1 then null else printf('%020d', i % 90) end as u from n";
    }
    void loadReadsAsTheQtDriverDoes()
    {
        QFETCH(QString, sql);
        m_company = std::make_unique<TTestCompany>();
        // Three items are added, two of them with the same name, so texts recur across rows.
        for (const QString &name : {QStringLiteral("볼트"), QStringLiteral("너트"), QStringLiteral("볼트")})
            AddItem(QStringLiteral("I") + name, name);
        ExecQuery(
            QStringLiteral("update item set purchaseprice=1234.5678, stockunit=7 where itemname='너트'"));
        // The two rows sharing a name get alias 42, and the other row a price and stock unit, so
        // these columns differ from row to row.
        ExecQuery(QStringLiteral("update item set alias=42 where itemname='볼트'"));
        TReportTable raw;
        raw.Load({sql});
        const TReportTable qt = ReadByQtDriver(sql);
        // Load must produce the same names, kinds, NULLs and values as the table built through
        // Qt's driver.
        CompareTables(raw, qt);
    }

    // A statement that fails on its third row must not leave two rows passing for the report.
    void aReadErrorLeavesNoRows()
    {
        m_company = std::make_unique<TTestCompany>();
        for (int i = 1; i <= 5; ++i)
            AddItem(QStringLiteral("I%1").arg(i), QStringLiteral("품목"));
        TReportTable table;
        table.Load({QStringLiteral("select pkid from item")});
        // A first load that succeeds, so the test can show that the failing load below clears it.
        QCOMPARE(table.RowCount(), 5);
        QVERIFY_THROWS_EXCEPTION(
            EDatabaseError, table.Load({QStringLiteral(
                                "select case when pkid >= 3 then abs(-9223372036854775807 - 1) else pkid end "
                                "from item order by pkid")}));
        QCOMPARE(table.RowCount(), 0);
        // The fields are cleared as well as the rows, so nothing from either load remains.
        QCOMPARE(table.FieldCount(), 0);
    }

    // Copied without a QVariant per text, the rows are those SetValue of each value gives, also where the
    // target's kinds differ: integers into a float column, numbers and texts meeting in one column.
    void rowCopyIsSetValueOfEachValue()
    {
        using K = TReportFieldKind;
        const QStringList names = {"n", "x", "t", "u", "mixed"};
        TReportTable source;
        // The mixed column is declared Integer but also receives the text "x" in the third row.
        source.SetFields(names, {K::Integer, K::Figure, K::Text, K::Unknown, K::Integer});
        const QList<QVariantList> values = {
            {qint64(1), 2.5, QStringLiteral("볼트"), QVariant(), qint64(7)},
            {QVariant(), QVariant(), QStringLiteral("너트"), QVariant(), QVariant()},
            {qint64(3), 4.0, QStringLiteral("볼트"), QVariant(), QStringLiteral("x")},
            {qint64(-4), 0.125, QVariant(), QVariant(), qint64(9)}};
        for (const QVariantList &row : values) {
            const int r = source.AppendRow();
            for (int f = 0; f < names.size(); ++f)
                source.SetValue(r, f, row.at(f));
        }
        // Two target layouts whose kinds differ from the source's in every column except the last
        // of the first set.
        for (const QList<K> &kinds : {QList<K>{K::Figure, K::Figure, K::Unknown, K::Text, K::Unknown},
                                      QList<K>{K::Integer, K::Text, K::Integer, K::Unknown, K::Text}}) {
            TReportTable copied, expected;
            copied.SetFields(names, kinds);
            expected.SetFields(names, kinds);
            // The copy is bound to the target and the source. Append copies one source row and
            // returns its index in the target, which equals r because the target starts empty.
            TReportRowCopy copy(copied, source);
            for (int r = 0; r < source.RowCount(); ++r) {
                QCOMPARE(copy.Append(r), r);
                const int e = expected.AppendRow();
                for (int f = 0; f < names.size(); ++f)
                    expected.SetValue(e, f, source.Value(r, f));
            }
            CompareTables(copied, expected);
            // Stops after the first target layout that fails, since CompareTables returns only
            // from itself.
            if (QTest::currentTestFailed())
                return;
        }
    }

    // Rows inserted before the first, between and after the last are NULL in every kind of field; the
    // rows around keep their values. Fields added later are NULL in every row.
    void insertRowsKeepsTheRowsAround()
    {
        TReportTable table;
        // There are four names but three kinds; the fourth field u is never set and reads as NULL
        // in every row.
        table.SetFields({"n", "x", "t", "u"},
                        {TReportFieldKind::Integer, TReportFieldKind::Figure, TReportFieldKind::Text});
        for (int i = 1; i <= 3; ++i) {
            const int row = table.AppendRow();
            table.SetValue(row, 0, i);
            table.SetValue(row, 1, i + 0.5);
            table.SetValue(row, 2, QStringLiteral("r%1").arg(i));
        }
        // Each pair is a position in the original row numbering and a count of blank rows to
        // insert before it: one before row 0, two before the original row 2, and one after the
        // last row, making 3 + 4 = 7.
        table.InsertRows({{0, 1}, {2, 2}, {3, 1}});
        QCOMPARE(table.RowCount(), 7);
        QStringList rows;
        for (int r = 0; r < table.RowCount(); ++r) {
            QStringList cells;
            for (int f = 0; f < table.FieldCount(); ++f)
                cells << (table.IsNull(r, f) ? QStringLiteral("-") : table.Text(r, f));
            rows << cells.join(QLatin1Char(' '));
        }
        QCOMPARE(rows, (QStringList{"- - - -", "1 1.5 r1 -", "2 2.5 r2 -", "- - - -", "- - - -", "3 3.5 r3 -",
                                    "- - - -"}));
        // An inserted row accepts a value like any other row.
        table.SetValue(3, 2, QStringLiteral("r2"));
        QCOMPARE(table.Text(3, 2), QStringLiteral("r2"));

        // A field added afterwards is NULL in every row; a name the table has finds its first field.
        table.AppendField(QStringLiteral("state"), TReportFieldKind::Integer);
        // A second field whose name differs from n only in case.
        table.AppendField(QStringLiteral("N"), TReportFieldKind::Text);
        QCOMPARE(table.FieldIndex(QStringLiteral("STATE")), 4);
        // FieldIndex returns the first field whose name matches, so n finds field 0, not the later
        // field N.
        QCOMPARE(table.FieldIndex(QStringLiteral("n")), 0);
        QCOMPARE(table.Kind(4), TReportFieldKind::Integer);
        for (int r = 0; r < table.RowCount(); ++r)
            QVERIFY(table.IsNull(r, 4) && table.IsNull(r, 5));
        table.SetValue(6, 4, 3);
        // An int set in an Integer field reads back as a qint64.
        QCOMPARE(table.Value(6, 4), QVariant(qint64(3)));
    }

    // Columns of a year's rows are kept in blocks: rows read and rows inserted on either side of a
    // block's edge, and runs of inserted rows longer than a block, keep their order and values.
    void rowsAcrossBlocksOfCells()
    {
        const int count = 150000;
        const QString sql = QStringLiteral("with recursive n(i) as (select 0 union all select i + 1 from n "
                                           "where i < %1) select i, i * 0.25 as x, printf('t%d', i % 3) "
                                           "as t, case when i % 65536 = 0 then null else i end as e from n")
                                .arg(count - 1);
        m_company = std::make_unique<TTestCompany>();
        TReportTable table;
        table.Load({sql});
        // The loaded table is checked against the driver before any row is inserted.
        CompareTables(table, ReadByQtDriver(sql));
        if (QTest::currentTestFailed())
            return;
        // The inserts at 65535 and 65536 fall on either side of a block edge, and the 70000 rows
        // form one run longer than a block. In total 1 + 2 + 70000 + 3 = 70006 rows are added.
        const std::vector<std::pair<int, int>> before = {{0, 1}, {65535, 2}, {65536, 70000}, {count, 3}};
        table.InsertRows(before);
        QCOMPARE(table.RowCount(), count + 70006);
        int inserted = 0;
        std::size_t next = 0;
        // The loop walks the original index i. Before checking original row i, it checks that
        // every run inserted before i is all NULL; inserted counts those rows so far, so original
        // row i now sits at i + inserted.
        for (int i = 0; i <= count; ++i) {
            while (next < before.size() && before[next].first == i) {
                for (int k = 0; k < before[next].second; ++k) {
                    const int row = i + inserted++;
                    for (int f = 0; f < table.FieldCount(); ++f)
                        QVERIFY2(table.IsNull(row, f), qPrintable(QStringLiteral("row %1").arg(row)));
                }
                ++next;
            }
            // At i == count only the run inserted after the last row is left to check.
            if (i == count)
                break;
            const int row = i + inserted;
            // 0.25 is 2500 ten-thousandths, so the figure expected for row i is raw i × 2500.
            if (table.Integer(row, 0) != i || table.Figure(row, 1) != Currency::fromRaw(qint64(i) * 2500) ||
                table.Text(row, 2) != QStringLiteral("t%1").arg(i % 3) ||
                table.IsNull(row, 3) != (i % 65536 == 0))
                QFAIL(qPrintable(QStringLiteral("row %1 (read as %2)").arg(row).arg(i)));
        }
        // A figure column made of an integer one converts across the blocks.
        table.SetKind(3, TReportFieldKind::Figure);
        // RowCount() - 4 is the last original row, since three rows were inserted after it, so it
        // holds i = count - 1 = 149999, read as 149999 × Scale.
        QCOMPARE(table.Figure(table.RowCount() - 4, 3),
                 Currency::fromRaw(qint64(count - 1) * Currency::Scale));
    }

    // A field given a kind holds what values of that kind arriving one by one would make of it.
    void setKindAsValuesWouldArrive()
    {
        using K = TReportFieldKind;
        const struct
        {
            K From;
            QVariant Value; // of the one row; null: the field holds only NULL
            K To;
            K Expected;
            QVariant ExpectedValue;
        } cases[] = {{K::Integer, qint64(3), K::Figure, K::Figure, QVariant::fromValue(Currency(3))},
                     {K::Figure, 2.5, K::Integer, K::Figure, QVariant::fromValue(Currency::fromDouble(2.5))},
                     {K::Text, QStringLiteral("x"), K::Figure, K::Text, QStringLiteral("x")},
                     {K::Text, QVariant(), K::Figure, K::Figure, QVariant()},
                     {K::Unknown, QVariant(), K::Text, K::Text, QVariant()},
                     {K::Integer, qint64(7), K::Text, K::Text, QStringLiteral("7")}};
        for (const auto &c : cases) {
            TReportTable table;
            table.SetFields({"f"}, {c.From});
            const int row = table.AppendRow();
            table.SetValue(row, 0, c.Value);
            table.SetKind(0, c.To);
            QCOMPARE(table.Kind(0), c.Expected);
            QCOMPARE(table.Value(0, 0), c.ExpectedValue);
            // A second row set to the expected value must read back the same, so the changed field
            // still accepts values like its own.
            const int next = table.AppendRow();
            table.SetValue(next, 0, c.ExpectedValue);
            QCOMPARE(table.Value(next, 0), c.ExpectedValue);
        }
    }

    void markRows()
    {
        TReportTable table;
        table.SetFields({QStringLiteral("transactid"), QStringLiteral("busipartname")});
        for (const qint64 id : {qint64(-1), qint64(5), qint64(2147483647)}) {
            const int row = table.AppendRow();
            table.SetValue(row, 0, id);
            table.SetValue(row, 1, QStringLiteral("거래처"));
        }
        // The field names are matched regardless of case. Only rows whose TransactId equals -1 get
        // the label, so the rows with ids 5 and 2147483647 keep the partner's name.
        MarkRows(table, QStringLiteral("TransactId"), -1, QStringLiteral("BusiPartName"),
                 QStringLiteral("(이월처리)"));
        QCOMPARE(table.Text(0, 1), QStringLiteral("(이월처리)"));
        QCOMPARE(table.Text(1, 1), QStringLiteral("거래처"));
        QCOMPARE(table.Text(2, 1), QStringLiteral("거래처"));
    }

    // The conditions over the joins of a stock report, codes and item texts with quotes among them.
    void conditions_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QStringList>("expected");
        // Each line is the first letter of the item alias, or N when the alias is NULL, then the
        // month and day. Both the 01-31 and the 02-01 ends are included.
        QTest::newRow("period, both ends included") << "period" << QStringList{"B 01-31", "C 02-01"};
        QTest::newRow("partner code with a quote") << "partner" << QStringList{"C 02-01"};
        QTest::newRow("employee code with a quote") << "employee" << QStringList{"B 01-31"};
        // The range runs up to B01; the item with a NULL alias comes first and is included.
        QTest::newRow("item range to an item, NULL alias sorting first")
            << "itemTo" << QStringList{"N 01-10", "A 01-15", "B 01-31"};
        // The From alias is given in lower case, and the rows of C01 and D01 are still found.
        QTest::newRow("item range from an item named with a quote")
            << "itemFrom" << QStringList{"C 02-01", "D 02-10"};
        // The alias text holds quotes and an or-clause, and the result must be no rows.
        QTest::newRow("an injected code matches nothing") << "injection" << QStringList{};
        // The aliases are set without a PKId, and the result is every row.
        QTest::newRow("open ends add nothing")
            << "open" << QStringList{"N 01-10", "A 01-15", "B 01-31", "C 02-01", "D 02-10"};
    }

    void conditions()
    {
        QFETCH(QString, what);
        QFETCH(QStringList, expected);
        m_company = std::make_unique<TTestCompany>();
        // This item's alias is set to NULL right after it is created.
        const int noAlias = AddItem(QStringLiteral("tmp"), QStringLiteral("무코드"));
        ExecQuery(QStringLiteral("update item set alias=null where pkid=%1").arg(noAlias));
        const int a = AddItem(QStringLiteral("A01"), QStringLiteral("볼트"));
        const int b = AddItem(QStringLiteral("B01"), QStringLiteral("너트"));
        const int c = AddItem(QStringLiteral("C01"), QStringLiteral("O'Ring"));
        const int d = AddItem(QStringLiteral("D01"), QStringLiteral("와셔"));
        const int quoted = AddPartner(QStringLiteral("P'1"), QStringLiteral("오닐상사"));
        const int plain = AddPartner(QStringLiteral("P2"), QStringLiteral("가나상사"));
        const int boss = AddEmployee(QStringLiteral("E'1"), QStringLiteral("김부장"));
        // Creates a voucher and then sets its employee; an employee of 0 matches no employee row.
        const auto voucher = [](const QString &date, int partner, int employee) {
            const int id = AddVoucher(10, date, partner, Currency(1));
            ExecQuery(
                QStringLiteral("update transactlog set inchargeid=%1 where pkid=%2").arg(employee).arg(id));
            return id;
        };
        // One inventory line per voucher, each with its own item, so each row can be told apart by
        // its alias letter.
        AddLine(voucher(QStringLiteral("2024-01-10"), plain, 0), QStringLiteral("2024-01-10"), 1, noAlias,
                QStringLiteral("매입"), QStringLiteral("매입"), Currency(1), Currency(1));
        AddLine(voucher(QStringLiteral("2024-01-15"), plain, 0), QStringLiteral("2024-01-15"), 1, a,
                QStringLiteral("매입"), QStringLiteral("매입"), Currency(1), Currency(1));
        AddLine(voucher(QStringLiteral("2024-01-31"), plain, boss), QStringLiteral("2024-01-31"), 1, b,
                QStringLiteral("매입"), QStringLiteral("매입"), Currency(1), Currency(1));
        AddLine(voucher(QStringLiteral("2024-02-01"), quoted, 0), QStringLiteral("2024-02-01"), 1, c,
                QStringLiteral("매입"), QStringLiteral("매입"), Currency(1), Currency(1));
        AddLine(voucher(QStringLiteral("2024-02-10"), plain, 0), QStringLiteral("2024-02-10"), 1, d,
                QStringLiteral("매입"), QStringLiteral("매입"), Currency(1), Currency(1));

        TReportConditions conditions;
        conditions.DateFrom = QDate(2024, 1, 1);
        // A period covering the whole year, so only the filter under test decides which rows
        // appear.
        conditions.DateTo = QDate(2024, 12, 31);
        const auto item = [](int id, const QString &alias, const QString &name) {
            TItemRecord record;
            record.PKId = id;
            record.Alias = alias;
            record.ItemName = name;
            return record;
        };
        if (what == QLatin1String("period")) {
            conditions.DateFrom = QDate(2024, 1, 31);
            conditions.DateTo = QDate(2024, 2, 1);
        } else if (what == QLatin1String("partner")) {
            conditions.BpFrom.PKId = conditions.BpTo.PKId = quoted;
            conditions.BpFrom.Alias = conditions.BpTo.Alias = QStringLiteral("P'1");
        } else if (what == QLatin1String("employee")) {
            conditions.InChargeFrom.PKId = conditions.InChargeTo.PKId = boss;
            conditions.InChargeFrom.Alias = conditions.InChargeTo.Alias = QStringLiteral("E'1");
        } else if (what == QLatin1String("itemTo")) {
            conditions.ItemTo = item(b, QStringLiteral("B01"), QStringLiteral("너트"));
        } else if (what == QLatin1String("itemFrom")) {
            conditions.ItemFrom = item(c, QStringLiteral("c01"), QStringLiteral("O'Ring"));
        } else if (what == QLatin1String("injection")) {
            conditions.BpFrom.PKId = plain;
            conditions.BpFrom.Alias = QStringLiteral("zz') or ('1'='1");
        } else if (what == QLatin1String("open")) {
            conditions.BpFrom.Alias = QStringLiteral("P2");
            conditions.ItemTo.Alias = QStringLiteral("A01");
        }
        const QString sql =
            QStringLiteral(
                "select c.alias, a.transactdate from ((((inventorytrack a left join transactlog b on "
                "a.transactid=b.pkid) left join item c on a.itemid=c.pkid) left join employee d on "
                "b.inchargeid=d.pkid) left join busipart e on e.pkid=b.busipartid) where 1=1 ") +
            MakeConditionSql(conditions, {QStringLiteral("a.transactdate"), QStringLiteral("c"),
                                          QStringLiteral("d.alias"), QStringLiteral("e.alias")}) +
            QStringLiteral("order by a.transactdate");
        TReportTable table;
        table.Load({sql});
        QStringList found;
        for (int row = 0; row < table.RowCount(); ++row) {
            const QString alias = table.Text(row, 0);
            // A NULL alias reads as empty text and is shown as N; mid(5) drops the year and its
            // dash from the date.
            found << QStringLiteral("%1 %2").arg(alias.isEmpty() ? QStringLiteral("N") : alias.left(1),
                                                 table.Text(row, 1).mid(5));
        }
        QCOMPARE(found, expected);
    }

    void labels()
    {
        TReportConditions conditions;
        conditions.DateFrom = QDate(2024, 1, 1);
        conditions.DateTo = QDate(2024, 1, 31);
        QCOMPARE(PeriodLabel(conditions), QStringLiteral("2024-01-01  부터  2024-01-31  까지"));
        // With nothing chosen, ItemLabel returns the text it was given for all items.
        QCOMPARE(ItemLabel(conditions, QStringLiteral("(전체상품)")), QStringLiteral("(전체상품)"));
        conditions.ItemTo.PKId = 4;
        conditions.ItemTo.ItemName = QStringLiteral("너트");
        conditions.ItemTo.SubItemName = QStringLiteral("M8");
        conditions.ItemTo.ShortName = QStringLiteral("아연");
        conditions.ItemFrom.ItemName = QStringLiteral("typed, then opened");
        // Only the To item has a PKId. The From item's typed name is not shown and its side of the
        // label stays empty.
        QCOMPARE(ItemLabel(conditions, QStringLiteral("(전체상품)")),
                 QStringLiteral(",   부터  너트, M8  까지"));
        // The extra true argument appends the short name to the To side.
        QCOMPARE(ItemLabel(conditions, QStringLiteral("(전체상품)"), true),
                 QStringLiteral("  부터  너트, M8, 아연  까지"));
        conditions.BpFrom.PKId = 2;
        conditions.BpFrom.ShortName = QStringLiteral("가나상사");
        // Only the From partner is set, so its short name shows and the To side is blank.
        QCOMPARE(PartnerLabel(conditions, QStringLiteral("(전체거래처)")),
                 QStringLiteral("가나상사  부터    까지"));
        // With no employee chosen, the given text for all employees is returned.
        QCOMPARE(InChargeLabel(conditions, QStringLiteral("(전체사원)")), QStringLiteral("(전체사원)"));
    }
};

QB_TEST_MAIN(TestReportRows)
#include "tst_reportrows.moc"
