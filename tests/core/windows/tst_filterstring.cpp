/*
 * Tests the filter dialog TfrmFilterString and the TFilterProxyModel that reads its text. The
 * dialog holds rows of field, comparison, value and connector controls whose object names carry
 * the row number. Choosing a connector on the last row adds a row, and clearing one removes every
 * row after it. FilterText turns the rows into a SQL-like condition string; when eSubFilter is
 * checked and a filter is given, it ANDs that filter with the new rows. The proxy parses such
 * strings, shows only the source rows that match, and on text it cannot read it refuses and keeps
 * its old filter. The helpers fill rows as a user would, by choosing combo texts, and read back
 * the first-column keys of the shown rows.
 */
#include "Fixtures.h"
#include "TestSupport.h"
#include "data/Dbacc.h"
#include "services/FilterProxyModel.h"
#include "windows/FilterString.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLayout>
#include <QLineEdit>
#include <QSqlQueryModel>
#include <QStandardItemModel>
#include <QTimer>

namespace {

// The display name is the name in upper case. The combos list display names, so rows choose
// SHORTNAME while the filter text uses shortname.
TFilterField MakeField(const char *name, TFieldKind kind, bool visible = true)
{
    const QString text = QString::fromLatin1(name);
    return {text, text.toUpper(), kind, visible};
}

// pkid, shortname, a, b, price: the first is the key and never offered.
QList<TFilterField> ListFields()
{
    return {MakeField("pkid", TFieldKind::Integer), MakeField("shortname", TFieldKind::Text),
            MakeField("a", TFieldKind::Integer),    MakeField("b", TFieldKind::Integer),
            MakeField("price", TFieldKind::Float),  MakeField("active", TFieldKind::Boolean)};
}

// findChild gives null when no child has the name, and the tests on removed rows rely on that.
template<typename T> T *Control(const QWidget &dialog, const QString &name)
{
    return dialog.findChild<T *>(name);
}

void ChooseText(QComboBox *combo, const QString &text)
{
    // A text the combo does not list fails the test and prints the text.
    const int index = combo->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    combo->setCurrentIndex(index);
}

// Fills row after row from "FIELD|op|value|connector" texts, as a user would.
void FillRows(TfrmFilterString &dialog, const QStringList &rows)
{
    // Rows are numbered from 1 in the object names: for row 1 these are eFieldName1, eValue1,
    // eOp11 for the comparison and eOp12 for the connector.
    for (int n = 1; n <= rows.size(); ++n) {
        const QStringList parts = rows.at(n - 1).split(QLatin1Char('|'));
        ChooseText(Control<QComboBox>(dialog, QStringLiteral("eFieldName%1").arg(n)), parts.at(0));
        ChooseText(Control<QComboBox>(dialog, QStringLiteral("eOp%1").arg(n) + QLatin1Char('1')),
                   parts.at(1));
        Control<QLineEdit>(dialog, QStringLiteral("eValue%1").arg(n))->setText(parts.at(2));
        // The connector is chosen last, because on the last row it adds the next row, whose
        // controls the next pass of the loop fills.
        ChooseText(Control<QComboBox>(dialog, QStringLiteral("eOp%1").arg(n) + QLatin1Char('2')),
                   parts.at(3));
    }
}

int ShownHeight(QWidget &dialog)
{
    // New rows of a shown dialog are shown by a queued call; the size follows once they are.
    QCoreApplication::processEvents();
    // activate applies the layout's new size now rather than on a later event.
    dialog.layout()->activate();
    return dialog.height();
}

// pkid, shortname, qty, price, memo.
std::unique_ptr<QStandardItemModel> SmallModel()
{
    // Values are stored under EditRole, and the columns line up with SmallModelFields.
    auto model = std::make_unique<QStandardItemModel>(0, 5);
    const auto add = [&model](int pkid, const QString &name, int qty, double price, const QVariant &memo) {
        QList<QStandardItem *> row;
        for (const QVariant &value : {QVariant(pkid), QVariant(name), QVariant(qty), QVariant(price), memo}) {
            auto *item = new QStandardItem;
            item->setData(value, Qt::EditRole);
            row << item;
        }
        model->appendRow(row);
    };
    add(1, QStringLiteral("Acme"), 5, 1.5, QStringLiteral("x"));
    // O'Neil exercises quoting. memo is a null QVariant here and an empty string in row 3, and the
    // Null rows treat both as empty.
    add(2, QStringLiteral("O'Neil"), 10, 2.0, QVariant());
    add(3, QStringLiteral("acme"), 0, 3.25, QStringLiteral(""));
    // A text value holding a '<', the same character as a comparison.
    add(4, QStringLiteral("Beta<"), 7, 0.5, QStringLiteral("y"));
    return model;
}

QList<TFilterField> SmallModelFields()
{
    return {MakeField("pkid", TFieldKind::Integer), MakeField("shortname", TFieldKind::Text),
            MakeField("qty", TFieldKind::Integer), MakeField("price", TFieldKind::Float),
            MakeField("memo", TFieldKind::Text)};
}

QList<int> ShownKeys(const QAbstractItemModel &model)
{
    QList<int> keys;
    // Reads column 0, pkid, of each shown row in the proxy's order.
    for (int row = 0; row < model.rowCount(); ++row)
        keys << model.index(row, 0).data().toInt();
    return keys;
}

} // namespace

class TestFilterString : public QObject
{
    Q_OBJECT
private slots:
    void filterText_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("subFilter");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("expected");

        // Each row becomes a parenthesised clause ending in a space. Within a filter, the current
        // text and the new text are each wrapped again and joined by AND.
        QTest::newRow("one text row") << QStringList{"SHORTNAME|=|ABC|"} << false << ""
                                      << "(shortname = 'ABC') ";
        QTest::newRow("within the current filter") << QStringList{"SHORTNAME|=|ABC|"} << true << "(a = 1) "
                                                   << "((a = 1) ) AND ((shortname = 'ABC') ) ";
        // With no filter in force, the sub-filter box changes nothing.
        QTest::newRow("within, but no filter yet") << QStringList{"SHORTNAME|=|ABC|"} << true << ""
                                                   << "(shortname = 'ABC') ";
        QTest::newRow("not within") << QStringList{"SHORTNAME|=|ABC|"} << false << "(a = 1) "
                                    << "(shortname = 'ABC') ";
        // An empty value becomes the bare word Null, not an empty quoted string.
        QTest::newRow("empty value") << QStringList{"SHORTNAME|=||"} << false << ""
                                     << "(shortname = Null) ";
        // The two connector texts become OR and AND.
        QTest::newRow("two rows joined by or") << QStringList{"A|=|1|또는", "B|>|2|"} << false << ""
                                               << "(a = 1) OR (b > 2) ";
        QTest::newRow("and binds") << QStringList{"A|<>|1|그리고", "PRICE|<=|2.5|"} << false << ""
                                   << "(a <> 1) AND (price <= 2.5) ";
        // A quote inside a text value is doubled.
        QTest::newRow("quote in a value") << QStringList{"SHORTNAME|=|O'Neil|"} << false << ""
                                          << "(shortname = 'O''Neil') ";
        // A number field given a non-number value is quoted as text rather than refused; the
        // evaluation rows show that such a clause matches no row.
        QTest::newRow("no number for a number") << QStringList{"A|=|abc|"} << false << ""
                                                << "(a = 'abc') ";
        // A boolean value is written unquoted.
        QTest::newRow("boolean") << QStringList{"ACTIVE|=|True|"} << false << ""
                                 << "(active = True) ";
    }

    void filterText()
    {
        QFETCH(QStringList, rows);
        QFETCH(bool, subFilter);
        QFETCH(QString, current);
        QFETCH(QString, expected);

        TfrmFilterString dialog(ListFields());
        FillRows(dialog, rows);
        Control<QCheckBox>(dialog, QStringLiteral("eSubFilter"))->setChecked(subFilter);
        // Each connector except the last one added exactly one row.
        QCOMPARE(dialog.RowCount(), rows.size());
        QCOMPARE(dialog.FilterText(current), expected);
    }

    void firstRowAsDesigned()
    {
        TfrmFilterString dialog(ListFields());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("조건입력"));
        auto *fields = Control<QComboBox>(dialog, QStringLiteral("eFieldName1"));
        QVERIFY(fields);
        QCOMPARE(fields->count(), 5); // the key is never offered
        QCOMPARE(fields->itemText(0), QStringLiteral("SHORTNAME"));
        QCOMPARE(fields->currentIndex(), 0);
        auto *op = Control<QComboBox>(dialog, QStringLiteral("eOp11"));
        QStringList ops;
        for (int i = 0; i < op->count(); ++i)
            ops << op->itemText(i);
        // Every comparison, in this order, with = chosen first.
        QCOMPARE(ops, (QStringList{"=", "<>", ">", "<", ">=", "<="}));
        QCOMPARE(op->currentText(), QStringLiteral("="));
        QVERIFY(Control<QLineEdit>(dialog, QStringLiteral("eValue1"))->text().isEmpty());
        // The connector starts empty, so the dialog opens with one row.
        QCOMPARE(Control<QComboBox>(dialog, QStringLiteral("eOp12"))->currentText(), QString());
        QCOMPARE(Control<QCheckBox>(dialog, QStringLiteral("eSubFilter"))->text(),
                 QStringLiteral("조건내 검색"));
    }

    void connectorsAddAndRemoveRows()
    {
        TfrmFilterString dialog(ListFields());
        dialog.show();
        // Heights are read once events settle, and each added or removed row must change the shown
        // height.
        const int oneRow = ShownHeight(dialog);
        ChooseText(Control<QComboBox>(dialog, QStringLiteral("eOp12")), QStringLiteral("그리고"));
        QCOMPARE(dialog.RowCount(), 2);
        QVERIFY(Control<QComboBox>(dialog, QStringLiteral("eFieldName2")));
        QVERIFY(Control<QLineEdit>(dialog, QStringLiteral("eValue2")));
        const int twoRows = ShownHeight(dialog);
        QVERIFY(twoRows > oneRow);
        // Rows added later offer every comparison too.
        QCOMPARE(Control<QComboBox>(dialog, QStringLiteral("eOp21"))->findText(QStringLiteral("<>")), 1);

        ChooseText(Control<QComboBox>(dialog, QStringLiteral("eOp22")), QStringLiteral("또는"));
        QCOMPARE(dialog.RowCount(), 3);
        QVERIFY(ShownHeight(dialog) > twoRows);
        // Changing a connector that is not on the last row adds nothing.
        ChooseText(Control<QComboBox>(dialog, QStringLiteral("eOp12")), QStringLiteral("또는"));
        QCOMPARE(dialog.RowCount(), 3);

        // Clearing row 1's connector removes rows 2 and 3 at once, and the height returns to the
        // one-row height.
        ChooseText(Control<QComboBox>(dialog, QStringLiteral("eOp12")), QString());
        QCOMPARE(dialog.RowCount(), 1);
        QVERIFY(!Control<QComboBox>(dialog, QStringLiteral("eFieldName2")));
        QVERIFY(!Control<QComboBox>(dialog, QStringLiteral("eOp32")));
        QCOMPARE(ShownHeight(dialog), oneRow);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("조건입력"));
    }

    void hiddenFieldsAreNotOffered()
    {
        // Each entry stands for its own field in every row, also with a hidden column in between.
        QList<TFilterField> fields = ListFields();
        fields[2].Visible = false; // a
        TfrmFilterString dialog(fields);
        ChooseText(Control<QComboBox>(dialog, QStringLiteral("eOp12")), QStringLiteral("그리고"));
        for (const QString &name : {QStringLiteral("eFieldName1"), QStringLiteral("eFieldName2")}) {
            auto *list = Control<QComboBox>(dialog, name);
            // Four of the six fields remain: pkid is never offered and a is hidden.
            QCOMPARE(list->count(), 4);
            QCOMPARE(list->findText(QStringLiteral("A")), -1);
        }
        FillRows(dialog, {QStringLiteral("SHORTNAME|=|x|그리고"), QStringLiteral("B|=|3|")});
        // B is still read as field b even though hiding a moves it up the list.
        QCOMPARE(dialog.FilterText(QString()), QStringLiteral("(shortname = 'x') AND (b = 3) "));
    }

    void showFilterDialog()
    {
        TFilterProxyModel proxy;
        auto model = SmallModel();
        proxy.setSourceModel(model.get());
        proxy.SetFields(SmallModelFields());
        // A filter is put in force so the sub-filter can be seen to nest inside it.
        QVERIFY(proxy.SetFilterText(QStringLiteral("(qty > 1) ")));

        // The stale text must be cleared when the dialog is cancelled.
        QString filter = QStringLiteral("stale");
        // ShowFilterDialog runs the dialog modally, so a zero-delay timer reaches the dialog from
        // inside its event loop.
        QTimer::singleShot(0, this, [] {
            auto *dialog = qobject_cast<TfrmFilterString *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->reject();
        });
        QVERIFY(!ShowFilterDialog(proxy, filter));
        QVERIFY(filter.isEmpty());

        QTimer::singleShot(0, this, [] {
            auto *dialog = qobject_cast<TfrmFilterString *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            FillRows(*dialog, {QStringLiteral("PRICE|<|2|")});
            Control<QCheckBox>(*dialog, QStringLiteral("eSubFilter"))->setChecked(true);
            // Clicking btnOk runs the dialog's own checks before it accepts, as a user's click
            // would.
            QTest::mouseClick(Control<QWidget>(*dialog, QStringLiteral("btnOk")), Qt::LeftButton);
        });
        QVERIFY(ShowFilterDialog(proxy, filter));
        // The dialog was given the proxy's current filter, so the new row comes nested with it.
        QCOMPARE(filter, QStringLiteral("((qty > 1) ) AND ((price < 2) ) "));
        QVERIFY(proxy.SetFilterText(filter));
        // qty > 1 keeps rows 1, 2 and 4, and price < 2 then drops row 2, whose price is 2.0.
        QCOMPARE(ShownKeys(proxy), (QList<int>{1, 4}));
    }

    void withinAFilterAnOrStaysInsideIt()
    {
        TFilterProxyModel proxy;
        auto model = SmallModel();
        proxy.setSourceModel(model.get());
        proxy.SetFields(SmallModelFields());
        QVERIFY(proxy.SetFilterText(QStringLiteral("(qty > 1) ")));
        QCOMPARE(ShownKeys(proxy), (QList<int>{1, 2, 4}));

        TfrmFilterString dialog(SmallModelFields());
        // Alone, these rows would show 4 (price 0.5) and 1 and 3, since text compares without
        // case.
        FillRows(dialog, {QStringLiteral("PRICE|<|1|또는"), QStringLiteral("SHORTNAME|=|acme|")});
        Control<QCheckBox>(dialog, QStringLiteral("eSubFilter"))->setChecked(true);
        // The proxy's own text is passed in, so the OR is bracketed and ANDed with qty > 1.
        QVERIFY(proxy.SetFilterText(dialog.FilterText(proxy.FilterText())));
        // "acme" (qty 0) matches the new rows but lies outside the filter in force.
        QCOMPARE(ShownKeys(proxy), (QList<int>{1, 4}));
    }

    void badNumbersKeepTheDialogOpen_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<bool>("refused");
        // Only numbers that are no finite double are refused: nan, -inf, and 1e999, which is past
        // the double range; 1e99 fits, abc is taken as text, and nan in a text field is plain
        // text.
        QTest::newRow("nan") << "A|=|nan|" << true;
        QTest::newRow("inf") << "PRICE|<|-inf|" << true;
        QTest::newRow("too large") << "B|>|1e999|" << true;
        QTest::newRow("a number") << "B|>|1e99|" << false;
        QTest::newRow("text for a number") << "A|=|abc|" << false;
        QTest::newRow("nan as a text") << "SHORTNAME|=|nan|" << false;
    }

    void badNumbersKeepTheDialogOpen()
    {
        QFETCH(QString, row);
        QFETCH(bool, refused);
        TfrmFilterString dialog(ListFields());
        FillRows(dialog, {row});
        dialog.show();
        // The responder is made before the click, so the refusal message is collected in Asked.
        TScriptedResponder responder;
        QTest::mouseClick(Control<QWidget>(dialog, QStringLiteral("btnOk")), Qt::LeftButton);
        // A refused dialog stays open and is not accepted.
        QCOMPARE(dialog.isVisible(), refused);
        QCOMPARE(dialog.result() == QDialog::Accepted, !refused);
        QCOMPARE(responder.Asked.size(), refused ? 1 : 0);
        if (refused) {
            QVERIFY(responder.Asked[0].text.startsWith(QStringLiteral("숫자가 올바르지 않습니다")));
            QCOMPARE(responder.Asked[0].caption, QStringLiteral("조건입력"));
        }
    }

    void evaluation_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QList<int>>("shown");

        QTest::newRow("no filter") << "" << QList<int>{1, 2, 3, 4};
        // Text equality ignores case, so ACME matches Acme and acme.
        QTest::newRow("text without case") << "(shortname = 'ACME') " << QList<int>{1, 3};
        QTest::newRow("text with a quote") << "(shortname = 'O''Neil') " << QList<int>{2};
        QTest::newRow("text with <") << "(shortname = 'Beta<') " << QList<int>{4};
        // Text order also ignores case: O'Neil and Beta< sort at or after b, while both Acme rows
        // sort before it.
        QTest::newRow("text order") << "(shortname >= 'b') " << QList<int>{2, 4};
        QTest::newRow("integer") << "(qty > 5) " << QList<int>{2, 4};
        QTest::newRow("integer not equal") << "(qty <> 5) " << QList<int>{2, 3, 4};
        QTest::newRow("float") << "(price = 1.5) " << QList<int>{1};
        // Null matches a null value and an empty string alike.
        QTest::newRow("null is empty") << "(memo = Null) " << QList<int>{2, 3};
        QTest::newRow("not null") << "(memo <> Null) " << QList<int>{1, 4};
        QTest::newRow("and") << "(qty >= 5) AND (price < 2) " << QList<int>{1, 4};
        QTest::newRow("or") << "(qty = 0) OR (shortname = 'Beta<') " << QList<int>{3, 4};
        // AND binds tighter than OR: qty = 10 OR (qty = 5 AND price > 2). Row 1 has qty 5 but
        // price 1.5, so only row 2 shows.
        QTest::newRow("and before or") << "(qty = 10) OR (qty = 5) AND (price > 2) " << QList<int>{2};
        // qty 10 or 5 keeps rows 2 and 1, and both prices, 2.0 and 1.5, are above 1.
        QTest::newRow("parentheses") << "((qty = 10) OR (qty = 5)) AND (price > 1) " << QList<int>{1, 2};
        QTest::newRow("within a filter") << "((qty > 5) ) AND (memo <> Null) " << QList<int>{4};
        // A number field compared with non-number text matches nothing, while a quoted number is
        // read as that number.
        QTest::newRow("no number for a number") << "(qty = 'abc') " << QList<int>{};
        QTest::newRow("quoted number") << "(qty = '10') " << QList<int>{2};
        // NaN and infinity never serve as bounds, so even <> and < against them match no row.
        QTest::newRow("nan equals nothing") << "(price = 'nan') " << QList<int>{};
        QTest::newRow("nan is no bound") << "(qty <> 'NaN') " << QList<int>{};
        QTest::newRow("infinity is no bound") << "(price < 'inf') " << QList<int>{};
        // Field names may be bracketed, and keywords such as and and null are read in any case.
        QTest::newRow("bracketed name, keywords any case")
            << "([qty] > 5) and (memo <> null) " << QList<int>{4};
    }

    void evaluation()
    {
        QFETCH(QString, filter);
        QFETCH(QList<int>, shown);

        auto model = SmallModel();
        TFilterProxyModel proxy;
        proxy.setSourceModel(model.get());
        proxy.SetFields(SmallModelFields());
        QVERIFY(proxy.SetFilterText(filter));
        // The proxy keeps the filter text exactly as it was given.
        QCOMPARE(proxy.FilterText(), filter);
        QCOMPARE(ShownKeys(proxy), shown);
    }

    void unreadableFiltersAreRefused_data()
    {
        QTest::addColumn<QString>("filter");
        // Each of these is refused whole; the proxy keeps qty > 5 in force, which shows rows 2 and
        // 4.
        QTest::newRow("cut off") << "(qty = ";
        QTest::newRow("unknown field") << "(nosuch = 1) ";
        QTest::newRow("open quote") << "(shortname = 'abc) ";
        QTest::newRow("no operator") << "(qty 5) ";
        QTest::newRow("dangling and") << "(qty = 5) AND ";
        QTest::newRow("number beyond a double") << "(qty < 1e999) ";
        QTest::newRow("sql in a value") << "(qty = 1; drop table busipart) ";
    }

    void unreadableFiltersAreRefused()
    {
        QFETCH(QString, filter);
        auto model = SmallModel();
        TFilterProxyModel proxy;
        proxy.setSourceModel(model.get());
        proxy.SetFields(SmallModelFields());
        QVERIFY(proxy.SetFilterText(QStringLiteral("(qty > 5) ")));
        // IsValidFilter and SetFilterText agree, and a refused SetFilterText leaves the old text
        // and rows in place.
        QVERIFY(!proxy.IsValidFilter(filter));
        QVERIFY(!proxy.SetFilterText(filter));
        QCOMPARE(proxy.FilterText(), QStringLiteral("(qty > 5) "));
        QCOMPARE(ShownKeys(proxy), (QList<int>{2, 4}));
    }

    void queryModelGivesItsFields()
    {
        TTestCompany company;
        const int acme =
            Fixture::AddPartner(QStringLiteral("P1"), QStringLiteral("O'Acme"), QStringLiteral("매출처"));
        Fixture::AddPartner(QStringLiteral("P2"), QStringLiteral("Buyer"), QStringLiteral("매입처"));
        const int third =
            Fixture::AddPartner(QStringLiteral("P3"), QStringLiteral("Other"), QStringLiteral("매출처"));
        // Only the third partner is given a credit limit above 100.
        ExecQuery(QStringLiteral("update busipart set creditlimit = 500 where pkid = %1").arg(third));

        QSqlQueryModel model;
        const QString sql =
            QStringLiteral("select pkid, shortname, partnerroll, creditlimit from busipart order by pkid");
        model.setQuery(sql, DbConnection());
        // The header text becomes the field's display name, while the field name stays the column
        // name.
        model.setHeaderData(1, Qt::Horizontal, QStringLiteral("거래처명"));
        TFilterProxyModel proxy;
        proxy.setSourceModel(&model);

        // No SetFields call here: the fields and their kinds come from the query model's columns.
        const QList<TFilterField> fields = proxy.Fields();
        QCOMPARE(fields.size(), 4);
        QCOMPARE(fields[1].Name, QStringLiteral("shortname"));
        QCOMPARE(fields[1].DisplayName, QStringLiteral("거래처명"));
        QCOMPARE(fields[1].Kind, TFieldKind::Text);
        QCOMPARE(fields[0].Kind, TFieldKind::Integer);
        QCOMPARE(fields[3].Kind, TFieldKind::Float);

        QVERIFY(proxy.SetFilterText(QStringLiteral("(partnerroll = '매출처') ")));
        QCOMPARE(ShownKeys(proxy), (QList<int>{acme, third}));

        // "조건내 검색" through the dialog narrows the filter in force.
        TfrmFilterString dialog(proxy.Fields());
        // creditlimit has no header text set, so the row chooses it by its column name.
        FillRows(dialog, {QStringLiteral("creditlimit|>|100|")});
        Control<QCheckBox>(dialog, QStringLiteral("eSubFilter"))->setChecked(true);
        QVERIFY(proxy.SetFilterText(dialog.FilterText(proxy.FilterText())));
        QCOMPARE(ShownKeys(proxy), (QList<int>{third}));

        // A re-run query keeps the filter.
        ExecQuery(QStringLiteral("update busipart set creditlimit = 900 where pkid = %1").arg(acme));
        // Re-running the query resets the model, and the proxy applies its kept filter to the new
        // rows, so acme, now at 900, shows again.
        model.setQuery(sql, DbConnection());
        QCOMPARE(ShownKeys(proxy), (QList<int>{acme, third}));
    }
};

QB_TEST_MAIN(TestFilterString)
#include "tst_filterstring.moc"
