/*
 * Checks, for five kinds of list window, that clicking a column title sorts the rows and that the
 * TSortMarkHeader draws the matching mark. Each factory seeds rows out of order, opens its window,
 * and returns a TSortable naming the grid, the column and the texts expected after the first and
 * second click. The data-driven test fetches a factory, clicks the title twice with real mouse
 * events, and compares the texts, the header's sort order and the drawn mark. A fresh company and
 * settings file for each row keep the rows apart.
 */
#include "../../masters/OpeningNoteFixtures.h"
#include "../../vouchers/TaxBillFixtures.h"
#include "Fixtures.h"
#include "TestSupport.h"
#include "TestWindows.h"
#include "base/IniFile.h"
#include "data/Dbacc.h"
#include "ledgers/windows/ReceivePaySummary.h"
#include "masters/windows/BusinessPartnerMain.h"
#include "masters/windows/MasterList.h"
#include "masters/windows/NoteTransfer.h"
#include "print/GridColumns.h"
#include "services/Common.h"
#include "services/FunctionOpeners.h"
#include "services/Options.h"
#include "services/ReportConditions.h"
#include "vouchers/services/VouchersOpeners.h"
#include "vouchers/windows/PublishTaxBill.h"
#include "windows/Main.h"

#include <QFile>
#include <QHeaderView>
#include <QPointer>
#include <QScopeGuard>
#include <QTableView>

#include <functional>
#include <memory>

// Every sortable list draws one mark, from one header: after a click on a title the rows are in the
// order the mark shows, up for ascending and down for descending.

namespace {

// What one factory returns. A default-constructed value has a null window, which fails the test's
// first check, and the QPointer turns null if the window is deleted elsewhere.
struct TSortable
{
    QPointer<QWidget> window;
    QTableView *grid = nullptr;
    int section = -1;
    QStringList ascending;  // the column after the first click
    QStringList descending; // after the second
};

// Reads the display text of every row in one column, top to bottom.
QStringList ColumnTexts(const QTableView *grid, int section)
{
    QStringList texts;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        texts << grid->model()->index(row, section).data().toString();
    return texts;
}

// Clicks the middle of the section in viewport coordinates, so the click reaches the header as a
// user's would rather than through a handler called directly.
void ClickTitle(QHeaderView *header, int section)
{
    const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

TSortable PartnerList()
{
    // Names are added as 다, 가, 나, so the first click has to reorder them.
    Fixture::AddPartner(QStringLiteral("P1"), QStringLiteral("다상회"));
    Fixture::AddPartner(QStringLiteral("P2"), QStringLiteral("가상회"));
    Fixture::AddPartner(QStringLiteral("P3"), QStringLiteral("나상회"));
    TfrmMasterList *list = ShowBusinessPartnerMain();
    // Returns an empty value when the partner window does not open.
    if (!list)
        return {};
    const int section = GridFieldIndex(list->DataView->model(), QStringLiteral("shortname"));
    return {list, list->DataView, section, {"가상회", "나상회", "다상회"}, {"다상회", "나상회", "가상회"}};
}

// The report frame, on the receivables summary; its total row stays last.
TSortable ReportFrame()
{
    // Receivables of 50,000, 7,000 and 20,000 sort to 7,000, 20,000, 50,000, and the total of
    // 77,000 stays last in both orders.
    const QStringList partners = {
        QString::number(Fixture::AddPartner(QStringLiteral("C1"), QStringLiteral("가"))),
        QString::number(Fixture::AddPartner(QStringLiteral("C2"), QStringLiteral("나"))),
        QString::number(Fixture::AddPartner(QStringLiteral("C3"), QStringLiteral("다")))};
    const QStringList receivables = {"50000", "7000", "20000"};
    for (int i = 0; i < 3; ++i)
        Fixture::InsertRow(QStringLiteral("insert into receivepay (transactid, transactdate, busipartid, "
                                          "receivablec, receivabled, debtd, debtc) values (0, '2024-03-01', "
                                          ":0:, :1:, 0, 0, 0)"),
                           {partners.at(i), receivables.at(i)});
    // Deleted on close, and the test's scope guard also deletes it through the QPointer.
    auto *form = new TfrmReceivePaySummary;
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->Conditions() = TodayConditions();
    form->Conditions().DateFrom = form->Conditions().DateTo = QDate(2024, 3, 31);
    form->BuildReport();
    form->show();
    const int section = GridFieldIndex(form->DataView->model(), QStringLiteral("Receivable"));
    return {form,
            form->DataView,
            section,
            {"7,000", "20,000", "50,000", "77,000"},
            {"50,000", "20,000", "7,000", "77,000"}};
}

TSortable DaysVouchers()
{
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const int partner = Fixture::AddPartner(QStringLiteral("P1"), QStringLiteral("가나상사"));
    // Vouchers are entered out of order, as 12,000, 500 and 3,000, all on today's date.
    for (const int amount : {12000, 500, 3000})
        Fixture::AddVoucher(10, today, partner, Currency(amount));
    auto *main = new TfrmMain;
    main->setAttribute(Qt::WA_DeleteOnClose);
    main->show();
    return {main, main->TransactView, 7, {"500", "3,000", "12,000"}, {"12,000", "3,000", "500"}};
}

TSortable OpeningNotes()
{
    Fixture::AddOpeningNotes({300, 100, 200});
    auto *list = new TfrmNoteTransfer;
    list->setAttribute(Qt::WA_DeleteOnClose);
    list->Reload();
    list->show();
    return {list, list->DataView, 3, {"100", "200", "300"}, {"300", "200", "100"}};
}

TSortable TaxBills()
{
    const QDate monthStart(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    int serial = 0;
    for (const double supply : {500.0, 100.0, 300.0})
        Fixture::StoreTaxBill(monthStart.toString(QStringLiteral("yyyy-MM-")) +
                                  QStringLiteral("%1").arg(++serial, 4, 10, QLatin1Char('0')),
                              DateToYmd(monthStart), 0, supply);
    RegisterVouchersOpeners();
    // Returns an empty value when the opener fails.
    if (!OpenFunction(100103))
        return {};
    auto *form = ShownWindow<TfrmPublishTaxBill>();
    QApplication::processEvents(); // the first refresh runs once the program is idle
    int section = -1;
    // Finds the supplyprice column by field name. It stays -1 if no field matches, which fails the
    // section check.
    for (int column = 0; column < form->Data->columnCount(); ++column) {
        if (form->Data->Field(column) == QLatin1String("supplyprice"))
            section = column;
    }
    return {form, form->DataView, section, {"100", "300", "500"}, {"500", "300", "100"}};
}

} // namespace

// Registers std::function<TSortable()> with the meta-type system so QTest can store it as a column
// of test data.
Q_DECLARE_METATYPE(std::function<TSortable()>)

class TestSortMarks : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestCompany> m_company;

private slots:
    void init()
    {
        // Removes the custom settings file so nothing saved in it by an earlier row applies to
        // this one.
        QFile::remove(CustomIniFile());
        AmountFPDigit = 0;
        m_company = std::make_unique<TTestCompany>();
    }
    // Drops the company after each row, once the row's window has been deleted.
    void cleanup() { m_company.reset(); }

    void theMarkShowsTheRowsOrder_data()
    {
        QTest::addColumn<std::function<TSortable()>>("open");
        QTest::newRow("partner list") << std::function<TSortable()>(PartnerList);
        QTest::newRow("report frame") << std::function<TSortable()>(ReportFrame);
        QTest::newRow("day's vouchers") << std::function<TSortable()>(DaysVouchers);
        QTest::newRow("opening notes") << std::function<TSortable()>(OpeningNotes);
        QTest::newRow("tax invoices") << std::function<TSortable()>(TaxBills);
    }

    void theMarkShowsTheRowsOrder()
    {
        QFETCH(std::function<TSortable()>, open);
        // Answers any dialog the windows raise while opening.
        TScriptedResponder responder;
        const TSortable list = open();
        QVERIFY(list.window);
        // Deletes the window even when a check returns early. If the window is already gone, the
        // pointer is null and the delete does nothing.
        const auto deleteWindow = qScopeGuard([&list] { delete list.window.data(); });
        QVERIFY(list.section >= 0);
        QHeaderView *header = list.grid->horizontalHeader();
        // The mark is drawn by TSortMarkHeader, so every list's header must be one.
        QVERIFY(qobject_cast<TSortMarkHeader *>(header));
        // No mark is drawn before the first click.
        QCOMPARE(DrawnSortMark(header, list.section), QStyleOptionHeader::None);

        ClickTitle(header, list.section);
        QCOMPARE(ColumnTexts(list.grid, list.section), list.ascending);
        QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
        QCOMPARE(DrawnSortMark(header, list.section), QStyleOptionHeader::SortUp);

        ClickTitle(header, list.section);
        QCOMPARE(ColumnTexts(list.grid, list.section), list.descending);
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
        QCOMPARE(DrawnSortMark(header, list.section), QStyleOptionHeader::SortDown);
    }
};

QB_TEST_MAIN(TestSortMarks)
#include "tst_sortmarks.moc"
