/*
 * Checks the note reports against the books built by MakeNoteBooks: each slot gets a fresh
 * TTestCompany from init and asks a statement function for one report's SQL under some
 * TReportConditions. Rows then loads that SQL into a TReportTable and renders each row as its
 * named fields joined by '|'. Status words are tested directly through NoteStatus and, on the due
 * list, through SetNoteStatuses. Partner ranges go through BpFrom and BpTo, where an empty
 * TBusiPartRecord leaves that end open.
 */
#include "NoteBooks.h"
#include "TestSupport.h"
#include "ledgers/services/NoteReports.h"
#include "services/ReportTable.h"

#include <memory>

namespace {

// Starts from TodayConditions so every other condition keeps its default; only the dates narrow to
// March 2024.
TReportConditions March()
{
    TReportConditions c = TodayConditions();
    c.DateFrom = QDate(2024, 3, 1);
    c.DateTo = QDate(2024, 3, 31);
    return c;
}

TReportConditions April()
{
    TReportConditions c = March();
    c.DateFrom = QDate(2024, 4, 1);
    c.DateTo = QDate(2024, 4, 30);
    return c;
}

// Sets just the key and the alias; the range tests below go by the alias, since a record with the
// customer's key but another alias matches nothing.
TBusiPartRecord Partner(int id, const QString &alias)
{
    TBusiPartRecord p;
    p.PKId = id;
    p.Alias = alias;
    return p;
}

// The named fields of every row joined by '|'.
QStringList Rows(const QString &sql, const QStringList &fields, bool statuses = false)
{
    TReportTable table;
    table.Load({sql});
    // Runs on the loaded table before any cell is read, so the status column it fills shows in the
    // rows.
    if (statuses)
        SetNoteStatuses(table);
    QStringList rows;
    for (int r = 0; r < table.RowCount(); ++r) {
        QStringList cells;
        for (const QString &field : fields) {
            const int f = table.FieldIndex(field);
            const QVariant value = table.Value(r, f);
            // Null is tested first, so a missing note number or amount shows as an empty cell and
            // not as 0; a double prints with no decimals, so 300000.0 reads 300000.
            cells << (table.IsNull(r, f)                    ? QString()
                      : value.typeId() == QMetaType::Double ? QString::number(value.toDouble(), 'f', 0)
                                                            : value.toString());
        }
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

} // namespace

class TestNoteReports : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TTestCompany> m_company;

private slots:
    void init() { m_company = std::make_unique<TTestCompany>(); }
    void cleanup() { m_company.reset(); }

    void statusWords_data()
    {
        QTest::addColumn<QList<bool>>("flags"); // expired, cleared, dishonored, discounted, self, owned
        QTest::addColumn<QString>("status");
        // The rows fix a precedence: when not expired the word is 미결 whatever else is set; then
        // cleared gives 상환, dishonoured 부도 and discounted 할인; an expired note with none of these
        // is 미결 when the self or owned flag is set, else 양도.
        QTest::newRow("not due") << QList<bool>{false, true, true, true, false, false} << "미결";
        QTest::newRow("cleared") << QList<bool>{true, true, true, true, false, false} << "상환";
        QTest::newRow("dishonoured") << QList<bool>{true, false, true, true, false, false} << "부도";
        QTest::newRow("discounted") << QList<bool>{true, false, false, true, false, false} << "할인";
        QTest::newRow("issued") << QList<bool>{true, false, false, false, true, false} << "미결";
        QTest::newRow("held") << QList<bool>{true, false, false, false, false, true} << "미결";
        QTest::newRow("endorsed") << QList<bool>{true, false, false, false, false, false} << "양도";
    }
    void statusWords()
    {
        QFETCH(QList<bool>, flags);
        QFETCH(QString, status);
        QCOMPARE(NoteStatus(flags[0], flags[1], flags[2], flags[3], flags[4], flags[5]), status);
    }

    void registerListsTheReceivingLines()
    {
        const TNoteBooks b = MakeNoteBooks();
        const QStringList fields = {"transactdate", "transactid",  "notenumber", "amount",
                                    "paydate",      "receivefrom", "transferto"};
        // The endorsed note stays a received note, on the date of its 221 line.
        QCOMPARE(Rows(NoteDetailStatement(March(), false), fields),
                 QStringList({"2024-03-05|" + QString::number(b.EndorsedVoucher) +
                                  "|가01|1000000|2024-04-30|가나상사|다라물산",
                              "2024-03-25|" + QString::number(b.ClearedVoucher) +
                                  "|가02|300000|2024-04-10|가나상사|"}));
        // The second argument picks the side: false lists the received notes, true the issued 자01.
        QCOMPARE(Rows(NoteDetailStatement(March(), true), fields),
                 QStringList({"2024-03-10|" + QString::number(b.IssuedVoucher) +
                              "|자01|500000|2024-04-30||다라물산"}));

        // Either partner of the note may lie in the range.
        TReportConditions c = March();
        // 가01 came from 가나상사 and went to 다라물산, so a range of S1 alone keeps it through its second
        // partner, while 가02, with no transferee, drops.
        c.BpFrom = c.BpTo = Partner(b.Supplier, QStringLiteral("S1"));
        QCOMPARE(Rows(NoteDetailStatement(c, false), {"notenumber"}), QStringList({"가01"}));
        // C1 and S1 lie on either side of C2, neither inside it.
        c.BpFrom = c.BpTo = Partner(b.Customer2, QStringLiteral("C2"));
        QCOMPARE(Rows(NoteDetailStatement(c, false), {"notenumber"}), QStringList());
        // Opening the upper end makes the range C2 onward, which takes in S1, so 가01 returns
        // through its transferee.
        c.BpTo = TBusiPartRecord();
        QCOMPARE(Rows(NoteDetailStatement(c, false), {"notenumber"}), QStringList({"가01"}));
        c.BpFrom = TBusiPartRecord();
        // Up to C1 with an open lower end covers the receiving partner of both March notes.
        c.BpTo = Partner(b.Customer, QStringLiteral("C1"));
        QCOMPARE(Rows(NoteDetailStatement(c, false), {"notenumber"}), QStringList({"가01", "가02"}));
        // A code is compared as quoted text.
        c.BpFrom = c.BpTo = Partner(b.Customer, QStringLiteral("Z' or '1'='1"));
        // The quotes stay part of the compared alias, so no partner matches and the list is empty.
        QCOMPARE(Rows(NoteDetailStatement(c, false), {"notenumber"}), QStringList());
    }

    void dueListByDueDateWithStatuses()
    {
        const TNoteBooks b = MakeNoteBooks();
        // The status field is filled only by SetNoteStatuses, which is why the next call passes
        // true to Rows.
        const QStringList fields = {"paydate", "notenumber", "busipartname", "transactdate", "status"};
        // The held note was received in January; the discounted one has only a 224 line; the note
        // without lines is listed with an empty partner.
        QCOMPARE(Rows(NoteDueStatement(April(), false), fields, true),
                 QStringList({"2024-04-10|가02|가나상사|2024-03-25|상환",
                              "2024-04-15|가03|마바상회|2024-01-15|미결", "2024-04-25|가05|||미결",
                              "2024-04-30|가01|가나상사|2024-03-05|양도"}));
        QCOMPARE(Rows(NoteDueStatement(April(), true), fields, true),
                 QStringList({"2024-04-30|자01|다라물산|2024-03-10|미결"}));
        TReportConditions c = April();
        // The range applies to the partner of the note's line.
        c.BpFrom = c.BpTo = Partner(b.Customer, QStringLiteral("C1"));
        // With C1 as both ends, 가03 of 마바상회 and the partnerless 가05 drop, leaving C1's two notes
        // in due-date order.
        QCOMPARE(Rows(NoteDueStatement(c, false), {"notenumber"}), QStringList({"가02", "가01"}));
    }

    void notesByPartner()
    {
        const TNoteBooks b = MakeNoteBooks();
        const QStringList receivable = {"busipartalias", "paydate",   "notenumber",   "amount",
                                        "receivedate",   "publisher", "transferdate", "transferto"};
        // By partner code, then due date; a line without its note keeps an empty number and amount.
        QCOMPARE(Rows(NotesByPartnerStatement(March(), false), receivable),
                 QStringList({"||||2024-03-16|||", "C1|2024-04-10|가02|300000|2024-03-25|발행가02||",
                              "C1|2024-04-30|가01|1000000|2024-03-05|발행가01|2024-03-20|다라물산",
                              "C2||||2024-03-15|||"}));
        QCOMPARE(Rows(NotesByPartnerStatement(March(), true),
                      {"busipartalias", "notenumber", "amount", "transactdate", "payer"}),
                 QStringList({"S1|자01|500000|2024-03-10|은행자01"}));
        // With a range end set, the line without a partner goes.
        TReportConditions c = March();
        c.BpFrom = Partner(b.Customer, QStringLiteral("C1"));
        // With only the lower end at C1 the range runs on past it, so C2's line without a note
        // stays, third, with an empty number.
        QCOMPARE(Rows(NotesByPartnerStatement(c, false), {"notenumber"}), QStringList({"가02", "가01", ""}));
        c.BpTo = c.BpFrom;
        // Closing the upper end at C1 drops C2's line too.
        QCOMPARE(Rows(NotesByPartnerStatement(c, false), {"notenumber"}), QStringList({"가02", "가01"}));
    }
};

QB_TEST_MAIN(TestNoteReports)
#include "tst_notereports.moc"
