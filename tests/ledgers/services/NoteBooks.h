/*
 * Builds a fixture of promissory notes, their partners and the payment lines that refer to them,
 * for note ledger tests. AddNoteRow creates a note through Fixture::AddNote and then sets its
 * dates, flags, partner ids and text columns in one update. MakeNoteBooks adds three partners,
 * then for each note adds the note row, a voucher and one or more payment lines carrying the
 * note's id, and returns every id in a TNoteBooks. The last payment lines point at note ids for
 * which this function adds no note row, and one of them has partner 0.
 */
#pragma once

#include "Fixtures.h"
#include "data/Dbacc.h"

// A company's notes: received, endorsed, cleared, issued, one only discounted, one without any line, a
// line whose note is gone and one without a partner.
struct TNoteBooks
{
    int Customer = 0;  // C1 가나상사
    int Customer2 = 0; // C2 마바상회
    int Supplier = 0;  // S1 다라물산
    int Endorsed = 0;  // received from C1 in March, endorsed to S1, expired
    int Cleared = 0;   // received from C1 in March, cleared
    int Issued = 0;    // issued to S1 in March, expired
    int Held = 0;      // received from C2 in January, held
    // Note known only through the type-50 voucher's line, which has no partner on the voucher but
    // Customer2 on the line.
    int Discounted = 0;
    // Held note with no payment line at all; its id plus 1000 also serves as the note id of the
    // partnerless line.
    int Lineless = 0;
    // The voucher that first brought the Endorsed note in; the later endorsement voucher is not
    // kept.
    int EndorsedVoucher = 0;
    int ClearedVoucher = 0;
    int IssuedVoucher = 0;
};

// Members are set by position in MakeNoteBooks, so their order is part of the fixture: {false,
// false, true} means Owned and SelfPublished false and Expired true, and the rest keep false.
struct TNoteFlags
{
    bool Owned = false, SelfPublished = false, Expired = false, Cleared = false, Dishonored = false,
         Discounted = false;
};

// Returns the id of the new note; receiveFromId and transferToId default to 0 and the transfer
// texts to empty strings when a note has no such partner.
inline int AddNoteRow(const QString &number, Currency amount, const QString &payDate, TNoteFlags flags,
                      int receiveFromId = 0, int transferToId = 0, const QString &transferDate = QString(),
                      const QString &transferTo = QString())
{
    // Only the number and amount come from this call; every other column below is overwritten by
    // the update that follows.
    const int id = Fixture::AddNote(number, amount);
    TSQLStatement st;
    st.AddLine(QStringLiteral(
        "update [note] set paydate=:pay:, owned=:o:, selfpublished=:s:, expired=:e:, cleared=:c:, "
        "dishonored=:d:, discounted=:x:, receivefromid=:rf:, transfertoid=:tt:, transferdate=:td:, "
        "transferto=:tn:, publisher=:pub:, payer=:payer: where pkid=:id:"));
    st.SetString(QStringLiteral(":pay:"), payDate);
    // The bool flags are bound as integers, so each column ends up 0 or 1.
    st.SetInt64(QStringLiteral(":o:"), flags.Owned);
    st.SetInt64(QStringLiteral(":s:"), flags.SelfPublished);
    st.SetInt64(QStringLiteral(":e:"), flags.Expired);
    st.SetInt64(QStringLiteral(":c:"), flags.Cleared);
    st.SetInt64(QStringLiteral(":d:"), flags.Dishonored);
    st.SetInt64(QStringLiteral(":x:"), flags.Discounted);
    st.SetInt64(QStringLiteral(":rf:"), receiveFromId);
    st.SetInt64(QStringLiteral(":tt:"), transferToId);
    st.SetString(QStringLiteral(":td:"), transferDate);
    st.SetString(QStringLiteral(":tn:"), transferTo);
    // Publisher and payer are a fixed prefix plus the note number, so every note gets its own text
    // in both columns.
    st.SetString(QStringLiteral(":pub:"), QStringLiteral("발행%1").arg(number));
    st.SetString(QStringLiteral(":payer:"), QStringLiteral("은행%1").arg(number));
    st.SetInt64(QStringLiteral(":id:"), id);
    ExecQuery(st.GetText());
    return id;
}

inline TNoteBooks MakeNoteBooks()
{
    using namespace Fixture;
    TNoteBooks b;
    b.Customer = AddPartner(QStringLiteral("C1"), QStringLiteral("가나상사"));
    b.Customer2 = AddPartner(QStringLiteral("C2"), QStringLiteral("마바상회"));
    b.Supplier = AddPartner(QStringLiteral("S1"), QStringLiteral("다라물산"), QStringLiteral("매입처"));

    // Expired only; received from Customer and transferred to Supplier on 2024-03-20 under the
    // supplier's name, which the endorsement line further down matches.
    b.Endorsed = AddNoteRow(QStringLiteral("가01"), Currency(1000000), QStringLiteral("2024-04-30"),
                            {false, false, true}, b.Customer, b.Supplier, QStringLiteral("2024-03-20"),
                            QStringLiteral("다라물산"));
    b.EndorsedVoucher = AddVoucher(30, QStringLiteral("2024-03-05"), b.Customer, Currency(1000000));
    // The same note id goes on two lines, the receipt from Customer and the endorsement to
    // Supplier below, each under its own voucher and transaction type.
    AddPayment(b.EndorsedVoucher, QStringLiteral("2024-03-05"), 221, b.Customer, Currency(1000000),
               b.Endorsed);
    const int endorsement = AddVoucher(40, QStringLiteral("2024-03-20"), b.Supplier, Currency(1000000));
    AddPayment(endorsement, QStringLiteral("2024-03-20"), 223, b.Supplier, Currency(1000000), b.Endorsed);

    // Positional flags {false, false, true, true} set Expired and Cleared; there is no transfer
    // partner.
    b.Cleared = AddNoteRow(QStringLiteral("가02"), Currency(300000), QStringLiteral("2024-04-10"),
                           {false, false, true, true}, b.Customer);
    b.ClearedVoucher = AddVoucher(30, QStringLiteral("2024-03-25"), b.Customer, Currency(300000));
    AddPayment(b.ClearedVoucher, QStringLiteral("2024-03-25"), 221, b.Customer, Currency(300000), b.Cleared);

    // SelfPublished and Expired, with receiveFromId 0 because the note starts with the company and
    // goes to Supplier.
    b.Issued = AddNoteRow(QStringLiteral("자01"), Currency(500000), QStringLiteral("2024-04-30"),
                          {false, true, true}, 0, b.Supplier);
    b.IssuedVoucher = AddVoucher(40, QStringLiteral("2024-03-10"), b.Supplier, Currency(500000));
    AddPayment(b.IssuedVoucher, QStringLiteral("2024-03-10"), 222, b.Supplier, Currency(500000), b.Issued);

    // Only Owned is set, and the January voucher falls before the March lines of the other notes.
    b.Held = AddNoteRow(QStringLiteral("가03"), Currency(200000), QStringLiteral("2024-04-15"), {true},
                        b.Customer2);
    const int held = AddVoucher(30, QStringLiteral("2024-01-15"), b.Customer2, Currency(200000));
    AddPayment(held, QStringLiteral("2024-01-15"), 221, b.Customer2, Currency(200000), b.Held);

    // Known only by a discounting line: no due-list row.
    b.Discounted = AddNoteRow(QStringLiteral("가04"), Currency(70000), QStringLiteral("2024-04-20"),
                              {false, false, true, false, false, true});
    // Partner 0 on the voucher, while the line itself names Customer2.
    const int discount = AddVoucher(50, QStringLiteral("2024-03-12"), 0, Currency(70000));
    AddPayment(discount, QStringLiteral("2024-03-12"), 224, b.Customer2, Currency(70000), b.Discounted);

    // Owned, but no voucher or payment line is added for it.
    b.Lineless = AddNoteRow(QStringLiteral("가05"), Currency(40000), QStringLiteral("2024-04-25"), {true});

    // A received line whose note row is gone, and one without a partner.
    const int orphan = AddVoucher(30, QStringLiteral("2024-03-15"), b.Customer2, Currency(9000));
    // Note id 99999 is not an id returned by any AddNoteRow call here, so the line has no note row
    // to join.
    AddPayment(orphan, QStringLiteral("2024-03-15"), 221, b.Customer2, Currency(9000), 99999);
    const int anonymous = AddVoucher(30, QStringLiteral("2024-03-16"), 0, Currency(8000));
    // Both the voucher and the line have partner 0, and the note id is Lineless + 1000 rather than
    // any id made above.
    AddPayment(anonymous, QStringLiteral("2024-03-16"), 221, 0, Currency(8000), b.Lineless + 1000);
    return b;
}
