/*
 * Tests voucher deletion and voucher opening in the business layer against a freshly built test
 * company. Each slot builds Books, which inserts a customer, a supplier, an item and a bankbook,
 * then sales, a purchase, a receipt, a payment and an in/out voucher whose notes pass from one
 * voucher to the next, and finally recomputes partner totals and note states. Deletions are
 * checked through row counts across the voucher tables, the partners' stored totals, note flags
 * and the messages caught by TScriptedResponder. A refused deletion is also compared against a
 * whole-database snapshot taken before it. The global SecureMode and PermissionList are reset
 * before every slot.
 */
#include "Fixtures.h"
#include "TestSupport.h"
#include "data/Controllers.h"
#include "data/Dbacc.h"
#include "services/BLL.h"
#include "services/Permission.h"
#include "services/VoucherOpeners.h"

#include <QSqlRecord>

using namespace Fixture;

namespace {

// Rows left anywhere that carry the voucher's id.
int RowsOfVoucher(int id)
{
    // The header row is keyed by pkid, detail rows by transactid and assembly rows by asmno, so a
    // sum of 0 means none of these tables keeps anything of the voucher.
    int rows = CountWhere(QStringLiteral("transactlog"), QStringLiteral("pkid"), id);
    for (const char *table :
         {"sale", "purchase", "inventorytrack", "prctable", "receivepay", "receivepay2", "payment", "inout"})
        rows += CountWhere(QString::fromLatin1(table), QStringLiteral("transactid"), id);
    rows += CountWhere(QStringLiteral("assemblyitem"), QStringLiteral("asmno"), id);
    return rows;
}

int NoteFlag(int note, const char *flag)
{
    // The column name is pasted into the query, and -1 is the fallback given to QueryIntegerDef,
    // so a note with no row reads differently from a flag stored as 0.
    return QueryIntegerDef(
        QStringLiteral("select %1 from [note] where pkid=%2").arg(QLatin1String(flag)).arg(note), -1);
}

// Every row of every table, to show that a refused operation changed nothing.
QString DatabaseSnapshot()
{
    QString snapshot;
    QStringList tables;
    {
        // Internal sqlite_ tables are left out and names come sorted, so two snapshots list the
        // tables in the same order.
        const auto q = OpenDataSet(QStringLiteral("select name from sqlite_master where type = 'table' and "
                                                  "name not like 'sqlite_%' order by name"));
        while (NextRow(*q))
            tables << q->value(0).toString();
    }
    for (const QString &table : std::as_const(tables)) {
        // In the rows' own order: not every table has a rowid to order by.
        QStringList rows;
        const auto q = OpenDataSet(QStringLiteral("select * from [%1]").arg(table));
        while (NextRow(*q)) {
            // Each row becomes the table name followed by every column's text joined by '|', so
            // equal rows in different tables still differ.
            QString row = table;
            for (int c = 0; c < q->record().count(); ++c)
                row += QLatin1Char('|') + q->value(c).toString();
            rows << row;
        }
        // Sorting the row texts makes the snapshot independent of the order in which the engine
        // returns rows.
        rows.sort();
        snapshot += rows.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }
    return snapshot;
}

bool NoteExists(int note)
{
    // True only for exactly one row with this pkid.
    return CountWhere(QStringLiteral("note"), QStringLiteral("pkid"), note) == 1;
}

// A small company: a customer with two sales, a supplier with a purchase, notes in several states.
struct Books
{
    // One business-layer object serves both the fixture's own inserts and the deletions under
    // test.
    TdmBLL bll;
    int customer = 0;
    int supplier = 0;
    int item = 0;
    int bank = 0;
    // Ids of the vouchers the constructor creates, in the order it creates them.
    int olderSale = 0;
    int sale = 0;
    int purchase = 0;
    int receipt = 0;
    int payment = 0;
    int inOut = 0;
    int noteOfSale = 0;     // received by the sale
    int noteIssued = 0;     // issued by the purchase
    int noteEndorsed = 0;   // received by the older sale, endorsed away by the payment
    int noteDiscounted = 0; // received by the older sale, discounted by the in/out voucher

    Books()
    {
        // Partners, item and bankbook come first, because every voucher below refers to their ids.
        customer = AddPartner(QStringLiteral("C1"), QStringLiteral("O'Neil 상회"));
        supplier = AddPartner(QStringLiteral("S1"), QStringLiteral("공급사"), QStringLiteral("매입처"));
        item = AddItem(QStringLiteral("I1"), QStringLiteral("사과"));
        bank = AddBankbook(QStringLiteral("K1"), QStringLiteral("국민은행"), QStringLiteral("1-2"));

        // The older sale takes in two notes through payment rows; one is later endorsed by the
        // payment voucher and one discounted by the in/out voucher, which is what keeps the older
        // sale from being deleted until both of those are gone.
        olderSale = SaleOf(QStringLiteral("2026-03-01"), Currency(1000), Currency(100));
        noteEndorsed = AddNote(QStringLiteral("N-E"), Currency(300));
        AddPayment(olderSale, QStringLiteral("2026-03-01"), 221, customer, Currency(300), noteEndorsed);
        noteDiscounted = AddNote(QStringLiteral("N-D"), Currency(200));
        AddPayment(olderSale, QStringLiteral("2026-03-01"), 221, customer, Currency(200), noteDiscounted);

        // The newer sale is settled three ways, a plain payment row, a note it keeps and a ledger
        // entry, so its deletion touches payment, note and ledger rows at once.
        sale = SaleOf(QStringLiteral("2026-03-10"), Currency(2200), Currency(110));
        AddPayment(sale, QStringLiteral("2026-03-10"), 201, customer, Currency(100));
        noteOfSale = AddNote(QStringLiteral("N-S"), Currency(500));
        AddPayment(sale, QStringLiteral("2026-03-10"), 221, customer, Currency(500), noteOfSale);
        bll.UpsertAccountLedger(sale, 1, QStringLiteral("2026-03-10"), QStringLiteral("카드채권"), 3, 1,
                                QStringLiteral("C"), QStringLiteral("카드"), Currency(300), Currency(),
                                QStringLiteral("카드매출"));

        // The purchase issues its own note, which deletePurchase expects to disappear with it.
        purchase = AddVoucher(20, QStringLiteral("2026-03-11"), supplier, Currency(700));
        TPurchaseController::Insert(purchase, TVoucherAmounts());
        AddLine(purchase, QStringLiteral("2026-03-11"), 1, item, QStringLiteral("매입"),
                QStringLiteral("매입단가"), Currency(7), Currency(100));
        TPrcTableController::Upsert(item, supplier, QStringLiteral("매입단가"), Currency(100), purchase, 1,
                                    SKey(QStringLiteral("2026-03-11"), purchase, 1));
        bll.UpsertReceivePay(purchase, QStringLiteral("2026-03-11"), supplier, Currency(), Currency(),
                             Currency(), Currency(700));
        noteIssued = AddNote(QStringLiteral("N-I"), Currency(700));
        AddPayment(purchase, QStringLiteral("2026-03-11"), 222, supplier, Currency(700), noteIssued);

        // The receipt's 400 goes in the second amount of its receivepay row, which takes the
        // customer's credit from 1000 + 2200 = 3200 down to 2800.
        receipt = AddVoucher(30, QStringLiteral("2026-03-12"), customer, Currency(400));
        AddPayment(receipt, QStringLiteral("2026-03-12"), 213, customer, Currency(400), bank);
        bll.UpsertReceivePay(receipt, QStringLiteral("2026-03-12"), customer, Currency(), Currency(400),
                             Currency(), Currency());

        // The payment's row uses noteEndorsed, and the note row gets its transfer fields written
        // directly so it reads as endorsed to the supplier.
        payment = AddVoucher(40, QStringLiteral("2026-03-13"), supplier, Currency(300));
        AddPayment(payment, QStringLiteral("2026-03-13"), 223, supplier, Currency(300), noteEndorsed);
        bll.UpsertReceivePay(payment, QStringLiteral("2026-03-13"), supplier, Currency(), Currency(),
                             Currency(300), Currency());
        ExecQuery(QStringLiteral("update [note] set transfertoid=%1, transferto='공급사', "
                                 "transferdate='2026-03-13' where pkid=%2")
                      .arg(supplier)
                      .arg(noteEndorsed));

        // The in/out voucher has no partner; its inout row points at noteDiscounted through
        // reftype 4 and refid, and a ledger entry credits 200 against the same note.
        inOut = AddVoucher(50, QStringLiteral("2026-03-14"), 0, Currency(200));
        ExecQuery(QStringLiteral(
                      "insert into inout (transactid, transactdate, inoutaccountid, amount, reftype, refid) "
                      "values (%1, '2026-03-14', 0, 200, 4, %2)")
                      .arg(inOut)
                      .arg(noteDiscounted));
        bll.UpsertAccountLedger(inOut, 1, QStringLiteral("2026-03-14"), QStringLiteral("받을어음"), 4,
                                noteDiscounted, QStringLiteral("N-D"), QStringLiteral("N-D"), Currency(),
                                Currency(200), QStringLiteral("받을어음 할인"));

        // Totals and note states are stored values, so they are recomputed only after every
        // voucher exists; fixtureIsAsIntended then expects credit 1000 + 2200 - 400 = 2800 and
        // debt 700 - 300 = 400.
        for (int id : {customer, supplier})
            bll.RefreshPartnerTotals(id);
        for (int note : {noteOfSale, noteIssued, noteEndorsed, noteDiscounted})
            bll.RefreshNoteState(note);
    }

    // Creates a type 10 header with its sale row, one item line, a price-table entry and a
    // receivepay row carrying the amount, then records the date as the customer's last
    // transaction; the price entry and that date are what deleteSale expects to fall back to the
    // older sale.
    int SaleOf(const QString &date, Currency amount, Currency price)
    {
        const int id = AddVoucher(10, date, customer, amount, QStringLiteral("memo"));
        TSaleController::Insert(id, TVoucherAmounts(), 0, 0, QString());
        AddLine(id, date, 1, item, QStringLiteral("매출"), QStringLiteral("소매가"), Currency(10), price);
        TPrcTableController::Upsert(item, customer, QStringLiteral("소매가"), price, id, 1,
                                    SKey(date, id, 1));
        bll.UpsertReceivePay(id, date, customer, amount, Currency(), Currency(), Currency());
        ExecQuery(
            QStringLiteral("update busipart set lasttransact='%1' where pkid=%2").arg(date).arg(customer));
        return id;
    }

    // Reads the stored column rather than summing vouchers, so a deletion check passes only if the
    // partner row was updated too.
    Currency TotalCredit(int partner) const
    {
        return QueryCurrency(QStringLiteral("select totalcredit from busipart where pkid=%1").arg(partner));
    }
    Currency TotalDebt(int partner) const
    {
        return QueryCurrency(QStringLiteral("select totaldebt from busipart where pkid=%1").arg(partner));
    }
};

} // namespace

class TestVouchers : public QObject
{
    Q_OBJECT
private slots:
    // SecureMode and PermissionList are globals; clearing them here keeps
    // refusedRightDeletesNothing's restrictions from reaching the next slot.
    void init()
    {
        SecureMode = 0;
        PermissionList.clear();
    }

    // Checks the fixture itself, so a failing deletion test can't be blamed on a wrong starting
    // state.
    void fixtureIsAsIntended()
    {
        TTestCompany company;
        Books books;
        QCOMPARE(books.TotalCredit(books.customer), Currency(1000 + 2200 - 400));
        QCOMPARE(books.TotalDebt(books.supplier), Currency(700 - 300));
        QCOMPARE(NoteFlag(books.noteEndorsed, "expired"), 1);
        QCOMPARE(NoteFlag(books.noteDiscounted, "discounted"), 1);
        QCOMPARE(NoteFlag(books.noteOfSale, "owned"), 1);
        QCOMPARE(NoteFlag(books.noteIssued, "selfpublished"), 1);
    }

    void deleteSale()
    {
        TTestCompany company;
        Books books;
        TScriptedResponder responder;
        // DeleteVoucher is given the id together with the type the voucher was created with.
        QVERIFY(books.bll.DeleteVoucher(books.sale, 10));
        QCOMPARE(RowsOfVoucher(books.sale), 0);
        QVERIFY(!NoteExists(books.noteOfSale));
        // Only the older sale and the receipt remain: 1000 - 400 = 600.
        QCOMPARE(books.TotalCredit(books.customer), Currency(1000 - 400));
        // The latest price falls back to the older sale, and so does the last sale date.
        QCOMPARE(
            QueryInteger(
                QStringLiteral("select transactid from prctable where busipartid=%1").arg(books.customer)),
            books.olderSale);
        QCOMPARE(QueryString(
                     QStringLiteral("select lasttransact from busipart where pkid=%1").arg(books.customer)),
                 QStringLiteral("2026-03-01"));
        // The sale's note was used by no later voucher, so the deletion goes through without any
        // message.
        QVERIFY(responder.Asked.isEmpty());
        // Other vouchers are untouched.
        QVERIFY(RowsOfVoucher(books.olderSale) > 0);
        QVERIFY(NoteExists(books.noteEndorsed));
    }

    void noteUsedLaterRefusesTheDeletion()
    {
        TTestCompany company;
        Books books;
        // Taken before the refused attempt so the whole database, not only the voucher's rows, can
        // be compared afterwards.
        const QString before = DatabaseSnapshot();
        TScriptedResponder responder;
        // The older sale received the notes the payment endorsed and the in/out voucher discounted.
        QVERIFY(!books.bll.DeleteVoucher(books.olderSale, 10));
        // Exactly one warning is shown, and its text names the payment voucher with its date and
        // id.
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked[0].icon, TDialogs::Warning);
        QVERIFY2(responder.Asked[0].text.contains(
                     QStringLiteral("2026-03-13 외상대 지급 (전표번호 %1)").arg(books.payment)),
                 qPrintable(responder.Asked[0].text));
        QCOMPARE(DatabaseSnapshot(), before);

        // Once the payment is gone, the in/out voucher still holds the discounted note.
        QVERIFY(books.bll.DeleteVoucher(books.payment, 40));
        QVERIFY(!books.bll.DeleteVoucher(books.olderSale, 10));
        QVERIFY(responder.Asked.last().text.contains(QStringLiteral("(전표번호 %1)").arg(books.inOut)));
        QVERIFY(books.bll.DeleteVoucher(books.inOut, 50));
        // With both later vouchers gone the older sale deletes and takes both its notes with it.
        QVERIFY(books.bll.DeleteVoucher(books.olderSale, 10));
        QVERIFY(!NoteExists(books.noteEndorsed));
        QVERIFY(!NoteExists(books.noteDiscounted));
        // A note nobody used later goes with its voucher as before.
        QVERIFY(books.bll.NoteUsedByLaterVoucher(books.sale).isEmpty());
    }

    void deletePurchase()
    {
        TTestCompany company;
        Books books;
        QVERIFY(books.bll.DeleteVoucher(books.purchase, 20));
        QCOMPARE(RowsOfVoucher(books.purchase), 0);
        QVERIFY(!NoteExists(books.noteIssued));
        // The payment's 300 stays on the books with no purchase left: 0 - 300 = -300.
        QCOMPARE(books.TotalDebt(books.supplier), Currency(-300));
        // The supplier had no other price entry to fall back to, so all its rows go.
        QCOMPARE(QueryInteger(
                     QStringLiteral("select count(*) from prctable where busipartid=%1").arg(books.supplier)),
                 0);
    }

    void deleteReceipt()
    {
        TTestCompany company;
        Books books;
        QVERIFY(books.bll.DeleteVoucher(books.receipt, 30));
        QCOMPARE(RowsOfVoucher(books.receipt), 0);
        // Without the receipt the credit is the two sales alone: 1000 + 2200 = 3200.
        QCOMPARE(books.TotalCredit(books.customer), Currency(1000 + 2200));
    }

    void deletePaymentHoldsTheEndorsedNoteAgain()
    {
        TTestCompany company;
        Books books;
        QVERIFY(books.bll.DeleteVoucher(books.payment, 40));
        QCOMPARE(RowsOfVoucher(books.payment), 0);
        // With the payment gone only the purchase counts, so the debt is back to 700.
        QCOMPARE(books.TotalDebt(books.supplier), Currency(700));
        // The endorsement is undone: the note is owned again and no longer expired.
        QCOMPARE(NoteFlag(books.noteEndorsed, "owned"), 1);
        QCOMPARE(NoteFlag(books.noteEndorsed, "expired"), 0);
        QCOMPARE(QueryInteger(
                     QStringLiteral("select transfertoid from [note] where pkid=%1").arg(books.noteEndorsed)),
                 0);
        // Concatenating the two text columns checks both in one query; the result must come back
        // empty.
        QCOMPARE(QueryString(QStringLiteral("select transferto || transferdate from [note] where pkid=%1")
                                 .arg(books.noteEndorsed)),
                 QString());
    }

    void deleteInOutRestoresTheDiscountedNote()
    {
        TTestCompany company;
        Books books;
        QVERIFY(books.bll.DeleteVoucher(books.inOut, 50));
        QCOMPARE(RowsOfVoucher(books.inOut), 0);
        // Undoing the discount returns the note to the owned state.
        QCOMPARE(NoteFlag(books.noteDiscounted, "discounted"), 0);
        QCOMPARE(NoteFlag(books.noteDiscounted, "owned"), 1);
    }

    void deleteNoteVoucherRemovesOnlyPaymentsAndHeader()
    {
        TTestCompany company;
        Books books;
        // A type 60 voucher with no partner or amount; its payment row reuses noteOfSale and a
        // ledger entry is added beside it.
        const int id = AddVoucher(60, QStringLiteral("2026-03-15"), 0, Currency());
        AddPayment(id, QStringLiteral("2026-03-15"), 225, 0, Currency(10), books.noteOfSale);
        books.bll.UpsertAccountLedger(id, 1, QStringLiteral("2026-03-15"), QStringLiteral("받을어음"), 4, 99,
                                      QString(), QString(), Currency(), Currency(1), QString());
        QVERIFY(books.bll.DeleteVoucher(id, 60));
        QCOMPARE(CountWhere(QStringLiteral("payment"), QStringLiteral("transactid"), id), 0);
        QCOMPARE(CountWhere(QStringLiteral("transactlog"), QStringLiteral("pkid"), id), 0);
        // The ledger entry's receivepay2 row is expected to survive, and the note, which the sale
        // received, stays.
        QCOMPARE(CountWhere(QStringLiteral("receivepay2"), QStringLiteral("transactid"), id), 1);
        QVERIFY(NoteExists(books.noteOfSale));
    }

    void deleteAssembly()
    {
        TTestCompany company;
        Books books;
        const int id = AddVoucher(70, QStringLiteral("2026-03-16"), 0, Currency());
        // The assembly keeps its components in assemblyitem under asmno, which RowsOfVoucher also
        // counts.
        ExecQuery(
            QStringLiteral("insert into assemblyitem (asmno, itemno, itemid, qty) values (%1, 1, %2, 2)")
                .arg(id)
                .arg(books.item));
        AddLine(id, QStringLiteral("2026-03-16"), 1, books.item, QStringLiteral("조립"), QString(),
                Currency(2), Currency());
        QVERIFY(books.bll.DeleteVoucher(id, 70));
        QCOMPARE(RowsOfVoucher(id), 0);
    }

    void unknownTypeDeletesNothing()
    {
        TTestCompany company;
        Books books;
        const int before = RowsOfVoucher(books.sale);
        // An unknown type still reports success but removes no row.
        QVERIFY(books.bll.DeleteVoucher(books.sale, 99));
        QCOMPARE(RowsOfVoucher(books.sale), before);
    }

    void failureHalfWayLeavesEverything()
    {
        TTestCompany company;
        Books books;
        TScriptedResponder responder;
        // The trigger aborts any delete on transactlog with the text 'locked', so the deletion
        // fails once it tries to remove the header row.
        ExecQuery(QStringLiteral(
            "create trigger keep before delete on transactlog begin select raise(abort, 'locked'); end"));
        const int before = RowsOfVoucher(books.sale);
        QVERIFY(!books.bll.DeleteVoucher(books.sale, 10));
        // Rows, note and credit all match the start, so nothing deleted before the failure stays
        // deleted.
        QCOMPARE(RowsOfVoucher(books.sale), before);
        QVERIFY(NoteExists(books.noteOfSale));
        QCOMPARE(books.TotalCredit(books.customer), Currency(1000 + 2200 - 400));
        QCOMPARE(responder.Asked.size(), 1);
        // The message opens with the fixed error text and carries the database's own message after
        // it.
        QVERIFY(responder.Asked.first().text.startsWith(
            QStringLiteral("자료를 삭제하는 중 오류가 발생하였습니다.")));
        QVERIFY(responder.Asked.first().text.contains(QStringLiteral("locked")));
    }

    void refusedRightDeletesNothing()
    {
        TTestCompany company;
        Books books;
        TScriptedResponder responder;
        // With SecureMode on, the list grants no ADMIN right and refuses 10, the sale's type.
        SecureMode = 1;
        PermissionList = {QStringLiteral("ADMIN=N"), QStringLiteral("10=N"), QStringLiteral("20=Y")};
        const int before = RowsOfVoucher(books.sale);
        QVERIFY(!books.bll.DeleteVoucher(books.sale, 10));
        QCOMPARE(RowsOfVoucher(books.sale), before);
        QCOMPARE(responder.Asked.size(), 1);
        // The refusal message ends with the type that was refused.
        QCOMPARE(responder.Asked.first().text, QStringLiteral("해당 항목에 대한 권한이 없습니다. (10)"));
    }

    void dispatchThroughOpeners()
    {
        TTestCompany company;
        TdmBLL bll;
        QStringList calls;
        // Each opener appends its type with the id and date it was given, or with the id to open,
        // to calls.
        for (int type : {10, 20, 30, 40, 50}) {
            RegisterVoucherOpener(
                type,
                {[&calls, type](int id, const QDate &date) {
                     calls
                         << QStringLiteral("new %1 %2 %3").arg(type).arg(id).arg(date.toString(Qt::ISODate));
                 },
                 [&calls, type](int id) { calls << QStringLiteral("open %1 %2").arg(type).arg(id); }});
        }
        const QDate day(2026, 5, 6);
        // NewSale and NewInOut reach the openers of types 10 and 50, each with id 0 and the given
        // day.
        bll.NewSale(day);
        bll.NewInOut(day);
        const int purchase = AddVoucher(20, QStringLiteral("2026-05-06"), 0, Currency());
        const int assembly = AddVoucher(70, QStringLiteral("2026-05-06"), 0, Currency());
        bll.OpenVoucher(purchase);
        // Type 70 has no opener and assembly + 100 names no voucher, so neither adds a call;
        // EditNoteVoucher(1) adds none either.
        bll.OpenVoucher(assembly);
        bll.OpenVoucher(assembly + 100);
        bll.EditNoteVoucher(1);
        QCOMPARE(calls,
                 QStringList({QStringLiteral("new 10 0 2026-05-06"), QStringLiteral("new 50 0 2026-05-06"),
                              QStringLiteral("open 20 %1").arg(purchase)}));
        // The openers capture calls by reference, so they are removed before the list goes out of
        // scope.
        for (int type : {10, 20, 30, 40, 50})
            UnregisterVoucherOpener(type);
        bll.NewSale(day); // nothing registered: nothing happens
        QCOMPARE(calls.size(), 3);
    }
};

QB_TEST_MAIN(TestVouchers)
#include "tst_vouchers.moc"
