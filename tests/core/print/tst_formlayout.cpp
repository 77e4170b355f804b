/*
 * Tests that a list window's layout (size, position, maximized state, column order, widths,
 * captions, visibility) is saved to and loaded from one section of the custom INI file, that a
 * versioned load throws away a layout of another serial, that grid cells are formatted by
 * AmountFPDigit, and that SearchDataSet finds rows across listed fields with a start-again
 * question. Each test starts with no INI file and builds a TListWindow whose model has one key
 * column the layout arrays leave out. The tests then call LoadFormLayout or SaveFormLayout and
 * check the file through TIniFile or the grid through GridColumns.
 */
#include "TestSupport.h"
#include "base/IniFile.h"
#include "print/FormLayout.h"
#include "print/GridColumns.h"
#include "services/Common.h"
#include "services/Options.h"

#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QStandardItemModel>
#include <QTableView>

#include <memory>

namespace {

// Every test reads and writes its layout under this one INI section.
const QString Section = QStringLiteral("거래처정보");
// Fields, Captions, Widths and Visibles are parallel: index i gives the default order, title,
// width and visibility of one layout column, so phone (index 2) starts hidden.
const QStringList Fields = {QStringLiteral("alias"), QStringLiteral("name"), QStringLiteral("phone"),
                            QStringLiteral("receivable")};
const QStringList Captions = {QStringLiteral("코드"), QStringLiteral("거래처명"), QStringLiteral("전화"),
                              QStringLiteral("미수금")};
const QList<int> Widths = {60, 200, 110, 90};
const QList<bool> Visibles = {true, true, false, true};

// A list window: a grid over a model with one field more than the layout names (the key).
class TListWindow
{
public:
    TListWindow()
    {
        // The model's column order differs from Fields on purpose: only LoadFormLayout can put
        // alias first, and pkid is a column that no array names.
        Model.setHorizontalHeaderLabels({QStringLiteral("pkid"), QStringLiteral("name"),
                                         QStringLiteral("alias"), QStringLiteral("receivable"),
                                         QStringLiteral("phone")});
        Model.appendRow({new QStandardItem(QStringLiteral("1")),
                         new QStandardItem(QStringLiteral("가나상사")),
                         new QStandardItem(QStringLiteral("001")), new QStandardItem(QStringLiteral("0")),
                         new QStandardItem(QStringLiteral("02-1234"))});
        // Form is the grid's parent and is declared after Model, so it is destroyed first and
        // takes the view with it while the model still exists.
        Grid = new QTableView(&Form);
        Grid->setModel(&Model);
    }

    // Lists the columns in visual order, not model order, with "(hidden)" appended to hidden ones,
    // so one comparison checks both order and visibility.
    QStringList VisualFields() const
    {
        QStringList names;
        for (const TGridColumn &column : GridColumns(Grid))
            names.append(column.FieldName + (column.Visible ? QString() : QStringLiteral("(hidden)")));
        return names;
    }

    QStandardItemModel Model;
    QWidget Form;
    QTableView *Grid = nullptr;
};

// Called from init, so every test starts with no stored layout and Load falls back to the arrays.
void RemoveIni()
{
    QFile::remove(CustomIniFile());
}

QString IniText()
{
    QFile file(CustomIniFile());
    // A missing file reads as an empty string, so the contains checks below fail instead of
    // crashing.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class TestFormLayout : public QObject
{
    Q_OBJECT
private slots:
    void init() { RemoveIni(); }

    void defaultsWhenNothingIsStored()
    {
        TListWindow window;
        LoadFormLayout(Section, &window.Form, 600, 400, window.Grid, Fields, Captions, Widths, Visibles);
        QCOMPARE(window.Form.size(), QSize(600, 400));
        const QSize screen = window.Form.screen()->geometry().size();
        // With no stored position the form is centred: on a 1920x1080 screen a 600x400 form goes
        // to (660, 340).
        QCOMPARE(window.Form.pos(), QPoint((screen.width() - 600) / 2, (screen.height() - 400) / 2));
        QVERIFY(!window.Form.isMaximized());
        // The arrays decide the columns; the key field is not one of them.
        QCOMPARE(
            window.VisualFields(),
            QStringList({QStringLiteral("alias"), QStringLiteral("name"), QStringLiteral("phone(hidden)"),
                         QStringLiteral("receivable"), QStringLiteral("pkid(hidden)")}));
        const QList<TGridColumn> columns = GridColumns(window.Grid);
        for (int i = 0; i < Fields.size(); ++i) {
            QCOMPARE(columns.at(i).Title, Captions.at(i));
            QCOMPARE(columns.at(i).Width, Widths.at(i)); // also the hidden column's
        }
        // LoadFormLayout writes nothing.
        QVERIFY(!QFile::exists(CustomIniFile()));
    }

    void roundTrip()
    {
        {
            TListWindow window;
            LoadFormLayout(Section, &window.Form, 600, 400, window.Grid, Fields, Captions, Widths, Visibles);
            window.Form.setGeometry(40, 50, 720, 480);
            QHeaderView *header = window.Grid->horizontalHeader();
            // Logical column 3 is receivable; moving it to visual 0 gives receivable, alias, name,
            // phone, pkid, and the ItemN keys below follow that visual order.
            header->moveSection(header->visualIndex(3), 0); // receivable first
            window.Grid->setColumnWidth(1, 250);            // name
            window.Grid->setColumnHidden(2, true);          // alias
            window.Grid->setColumnHidden(4, false);         // phone
            // Item numbers are visual positions, so Item1 is alias (hidden, default width 60) and
            // Item2 is name at its new width of 250.
            SaveFormLayout(Section, &window.Form, window.Grid);
        }
        const TIniFile ini(CustomIniFile());
        QCOMPARE(ini.ReadString(Section, QStringLiteral("Item0"), QString()), QStringLiteral("receivable"));
        QCOMPARE(ini.ReadString(Section, QStringLiteral("Item0Caption"), QString()),
                 QStringLiteral("미수금"));
        QCOMPARE(ini.ReadString(Section, QStringLiteral("Item1"), QString()), QStringLiteral("alias"));
        QVERIFY(!ini.ReadBool(Section, QStringLiteral("Item1Visible"), true));
        QCOMPARE(ini.ReadInteger(Section, QStringLiteral("Item1Width"), 0), 60);
        QCOMPARE(ini.ReadInteger(Section, QStringLiteral("Item2Width"), 0), 250);
        // A plain save does not write the serial; only the versioned load does.
        QVERIFY(!ini.ValueExists(Section, QStringLiteral("FormSerial")));
        // The raw text is checked because booleans are stored as 0 and 1, which ReadBool alone
        // would not show.
        QVERIFY(IniText().contains(QStringLiteral("Maximized=0\n")));
        QVERIFY(IniText().contains(QStringLiteral("Item3Visible=1\n")));

        TListWindow again;
        LoadFormLayout(Section, &again.Form, 600, 400, again.Grid, Fields, Captions, Widths, Visibles);
        QCOMPARE(again.Form.size(), QSize(720, 480));
        QCOMPARE(again.Form.pos(), QPoint(40, 50));
        QCOMPARE(
            again.VisualFields(),
            QStringList({QStringLiteral("receivable"), QStringLiteral("alias(hidden)"),
                         QStringLiteral("name"), QStringLiteral("phone"), QStringLiteral("pkid(hidden)")}));
        // The width is restored by field, so name (logical column 1) gets 250 back even though it
        // now sits at visual position 2.
        QCOMPARE(again.Grid->columnWidth(1), 250);
    }

    void maximizedKeepsTheNormalSize()
    {
        {
            TListWindow window;
            // The first save stores the normal size 700x500.
            window.Form.setGeometry(30, 30, 700, 500);
            SaveFormLayout(Section, &window.Form, window.Grid);
            window.Form.resize(900, 900);
            window.Form.setWindowState(Qt::WindowMaximized);
            window.Form.show();
            QVERIFY(window.Form.isMaximized());
            // This second save happens while maximized; it must keep the stored 700x500 and not
            // the 900x900 set just before maximizing.
            SaveFormLayout(Section, &window.Form, window.Grid);
        }
        const TIniFile ini(CustomIniFile());
        QCOMPARE(ini.ReadInteger(Section, QStringLiteral("Width"), 0), 700);
        QVERIFY(ini.ReadBool(Section, QStringLiteral("Maximized"), false));
        TListWindow again;
        LoadFormLayout(Section, &again.Form, 600, 400, again.Grid, Fields, Captions, Widths, Visibles);
        QVERIFY(again.Form.windowState() & Qt::WindowMaximized);
        // A maximized load still restores the normal size, so un-maximizing returns to 700x500.
        QCOMPARE(again.Form.size(), QSize(700, 500));
    }

    void versioned_data()
    {
        // A serial of 0 writes the section without a FormSerial key; only a stored serial equal to
        // the requested 2 keeps the layout.
        QTest::addColumn<int>("storedSerial"); // -1: no section
        QTest::addColumn<bool>("keeps");
        QTest::newRow("no section") << -1 << false;
        QTest::newRow("older layout") << 1 << false;
        QTest::newRow("no serial yet") << 0 << false;
        QTest::newRow("same layout") << 2 << true;
    }

    void versioned()
    {
        QFETCH(int, storedSerial);
        QFETCH(bool, keeps);
        if (storedSerial >= 0) {
            TIniFile ini(CustomIniFile());
            // When storedSerial is 0 this is skipped, which leaves a section with no serial at
            // all.
            if (storedSerial > 0)
                ini.WriteInteger(Section, QStringLiteral("FormSerial"), storedSerial);
            ini.WriteInteger(Section, QStringLiteral("Width"), 777);
            ini.WriteString(Section, QStringLiteral("Item0"), QStringLiteral("name"));
            ini.WriteString(Section, QStringLiteral("Item1"), QStringLiteral("alias"));
        }
        TListWindow window;
        LoadFormLayoutVersioned(Section, &window.Form, 600, 400, window.Grid, Fields, Captions, Widths,
                                Visibles, 2);
        // The serial is on disk at once, before the window ever closes.
        const TIniFile ini(CustomIniFile());
        QCOMPARE(ini.ReadInteger(Section, QStringLiteral("FormSerial"), 0), 2);
        // A layout of another serial is removed from the file, not just ignored, so Width is gone
        // unless the serial matched.
        QCOMPARE(ini.ValueExists(Section, QStringLiteral("Width")), keeps);
        QCOMPARE(window.Form.width(), keeps ? 777 : 600);
        QCOMPARE(GridColumns(window.Grid).first().FieldName,
                 keeps ? QStringLiteral("name") : QStringLiteral("alias"));
    }

    void unknownAndRepeatedFieldsAreSkipped()
    {
        {
            TIniFile ini(CustomIniFile());
            // A field the grid does not have and a repeat of name are both stored; neither may
            // give a column a second place or stop the load.
            ini.WriteString(Section, QStringLiteral("Item0"), QStringLiteral("dropped_field"));
            ini.WriteString(Section, QStringLiteral("Item1"), QStringLiteral("NAME"));
            ini.WriteString(Section, QStringLiteral("Item2"), QStringLiteral("name"));
        }
        TListWindow window;
        LoadFormLayout(Section, &window.Form, 600, 400, window.Grid, Fields, Captions, Widths, Visibles);
        QCOMPARE(window.VisualFields().mid(0, 2),
                 QStringList({QStringLiteral("name"), QStringLiteral("receivable")}));
    }

    void gridFormats()
    {
        // ApplyGridFormats reads AmountFPDigit on each call, which the second call below relies
        // on.
        AmountFPDigit = 2;
        QStandardItemModel model(1, 5);
        model.setData(model.index(0, 0), 1234567.891);
        model.setData(model.index(0, 1), QDate(2024, 3, 5));
        model.setData(model.index(0, 2), QStringLiteral("00123"));
        model.setData(model.index(0, 3), qlonglong(-4500));
        model.setData(model.index(0, 4), QDateTime(QDate(2024, 3, 5), QTime(9, 30)));
        QTableView grid;
        grid.setModel(&model);
        const QString dateTimeBefore = GridCellText(&grid, 0, 4);
        ApplyGridFormats(&grid);
        // Floating-point and integer values both get grouping and AmountFPDigit decimals; text
        // such as 00123 keeps its leading zeros.
        QCOMPARE(GridCellText(&grid, 0, 0), QStringLiteral("1,234,567.89"));
        QCOMPARE(GridCellText(&grid, 0, 1), QStringLiteral("2024-03-05"));
        QCOMPARE(GridCellText(&grid, 0, 2), QStringLiteral("00123"));
        QCOMPARE(GridCellText(&grid, 0, 3), QStringLiteral("-4,500.00"));
        QCOMPARE(GridCellText(&grid, 0, 4), dateTimeBefore); // date and time: left alone
        AmountFPDigit = 0;
        ApplyGridFormats(&grid);
        // With 0 decimals the value is rounded, not cut off: 1234567.891 shows as 1,234,568.
        QCOMPARE(GridCellText(&grid, 0, 0), QStringLiteral("1,234,568"));
    }

    void search_data()
    {
        QTest::addColumn<int>("start"); // current row before, -1 none
        QTest::addColumn<bool>("forward");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("answers"); // OK (1) / Cancel (0) to the "start again" question
        QTest::addColumn<bool>("found");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("questions");

        // Searching starts after the current row, so from row 0 the next row holding 상사 is row 2,
        // and from row 4 backward it is also row 2.
        QTest::newRow("next match") << 0 << true << QStringLiteral("상사") << QList<int>{} << true << 2 << 0;
        QTest::newRow("previous match")
            << 4 << false << QStringLiteral("상사") << QList<int>{} << true << 2 << 0;
        // Every word must appear in some listed field of the same row: row 3 is in 서울 but its name
        // lacks 상사, so row 4 is found.
        QTest::newRow("all words, any field")
            << -1 << true << QStringLiteral("서울 상사") << QList<int>{} << true << 4 << 0;
        QTest::newRow("two blanks = one")
            << -1 << true << QStringLiteral("서울  상사") << QList<int>{} << true << 4 << 0;
        QTest::newRow("a-z without case")
            << -1 << true << QStringLiteral("abc") << QList<int>{} << true << 1 << 0;
        // From row 1 the only match is row 1 itself: the first pass skips it, the question is
        // answered OK, and the second pass from the top finds it.
        QTest::newRow("only match: away and back")
            << 1 << true << QStringLiteral("abc") << QList<int>{1} << true << 1 << 1;
        QTest::newRow("backward wraps to the end")
            << 1 << false << QStringLiteral("서울") << QList<int>{1} << true << 4 << 1;
        QTest::newRow("cancel stops")
            << 1 << true << QStringLiteral("abc") << QList<int>{0} << false << 1 << 1;
        // Each pass without a match asks again, so three answers mean three questions, and after
        // Cancel the current row stays at 0.
        QTest::newRow("no match asks after every pass")
            << 0 << true << QStringLiteral("없는말") << QList<int>{1, 1, 0} << false << 0 << 3;
        // memo is left out of the field list below, so its 메모 text is never matched and the row
        // stays -1.
        QTest::newRow("unlisted field is not searched")
            << -1 << true << QStringLiteral("메모") << QList<int>{0} << false << -1 << 1;
    }

    void search()
    {
        QFETCH(int, start);
        QFETCH(bool, forward);
        QFETCH(QString, text);
        QFETCH(QList<int>, answers);
        QFETCH(bool, found);
        QFETCH(int, row);
        QFETCH(int, questions);

        QStandardItemModel model;
        model.setHorizontalHeaderLabels(
            {QStringLiteral("name"), QStringLiteral("address"), QStringLiteral("memo")});
        const QStringList names = {QStringLiteral("가나물산"), QStringLiteral("ABC무역"),
                                   QStringLiteral("다라상사"), QStringLiteral("마바유통"),
                                   QStringLiteral("사아상사")};
        const QStringList addresses = {QStringLiteral("부산"), QStringLiteral("대구"), QStringLiteral("부산"),
                                       QStringLiteral("서울"), QStringLiteral("서울")};
        for (int r = 0; r < names.size(); ++r)
            model.appendRow({new QStandardItem(names.at(r)), new QStandardItem(addresses.at(r)),
                             new QStandardItem(QStringLiteral("메모"))});
        QTableView grid;
        grid.setModel(&model);
        if (start >= 0)
            grid.setCurrentIndex(model.index(start, 0));

        TScriptedResponder responder;
        for (const int answer : answers)
            responder.Queue(answer ? TDialogs::Ok : TDialogs::Cancel);
        // The fields to search are given as one newline-separated string of column names.
        const bool result = SearchDataSet(&grid, text, QStringLiteral("name\naddress"),
                                          forward ? TSearchDirection::Forward : TSearchDirection::Backward);
        // Found or not, the current row must end where the table says, and the number of
        // start-again questions must match exactly.
        QCOMPARE(result, found);
        QCOMPARE(grid.currentIndex().row(), row);
        QCOMPARE(responder.Asked.size(), questions);
        for (const TDialogRequest &asked : responder.Asked) {
            QCOMPARE(
                asked.text,
                QStringLiteral("더 이상 일치하는 값을 찾을 수 없습니다.\n처음부터 다시 찾기를 시작합니다."));
            QCOMPARE(asked.caption, QString());
            QCOMPARE(asked.icon, TDialogs::Information);
            QCOMPARE(asked.buttons, TDialogs::Ok | TDialogs::Cancel);
        }
    }
};

QB_TEST_MAIN(TestFormLayout)
#include "tst_formlayout.moc"
