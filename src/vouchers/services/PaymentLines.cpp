/*
 * Holds a voucher window's settlement lines in memory and turns them into database rows when the
 * voucher is saved. Rows live in m_rows; new rows carry temporary keys of 0 or below. Notes
 * referenced by note lines live in PendingNotes and are loaded on demand through NoteOf.
 * PostPaymentLines stores the notes, writes receivepay2 and rewrites each note line's RefId to the
 * note's stored key, so it has to run before ApplyPayments, which writes payment with those
 * RefIds. Card lines keep their details as a fixed-width 60-character text in Opposite, which the
 * free functions here build, check and read back.
 */
#include "vouchers/services/PaymentLines.h"

#include "data/DAL.h"
#include "data/Dbacc.h"
#include "services/BLL.h"
#include "services/Common.h"
#include "services/FigureInput.h"
#include "services/SaveChecks.h"

#include <QSqlQuery>

#include <algorithm>
#include <map>

namespace {

// The byte budget of a list entry as CutToBytes counts it, where each non-ASCII character counts
// as two.
constexpr int ListTextBytes = 50;
// The field widths 2+20+10+8+10+5+5 add up to this length. SetRowValues also cuts the Opposite of
// every line type to it.
constexpr int CardTextLength = 60;

// Types 221 to 223 are the note lines that write a party onto their note. Remove, PostPaymentLines
// and RefreshPaymentNotes act only on these, while Load, Entry and ListText use the wider range
// 221 to 226.
bool IsNoteWithParty(int type)
{
    return type == 221 || type == 222 || type == 223;
}

// Which card lines a window posts to the other receivables and payables.
bool PostsCardType(TPaymentWindow window, int type)
{
    switch (window) {
    case TPaymentWindow::Sale:
    case TPaymentWindow::Receipt:
        return type == 231;
    case TPaymentWindow::Payment:
    case TPaymentWindow::Purchase:
        return type == 232;
    // The in/out window posts both card types; any other type, or a type not listed for the
    // window, posts no card row.
    case TPaymentWindow::InOut:
        return type == 231 || type == 232;
    }
    return false;
}

// The text cut to the byte count the old list field had: a Korean letter took two bytes there.
QString CutToBytes(const QString &text, int bytes)
{
    // Example with 4 bytes and "가나다abc": 가 brings the count to 2, 나 to 4, and 다 would make 6, so
    // "가나" is returned.
    int used = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int width = text.at(i).unicode() < 128 ? 1 : 2;
        if (used + width > bytes)
            return text.left(i);
        used += width;
    }
    return text;
}

// One posting of a payment line. Each line gets a row of its own: two lines with the same card or note
// must not overwrite each other.
void InsertLedgerRow(int transactId, int accType, const QDate &date, const QString &accName, int refType,
                     int refId, const QString &refAlias, const QString &refName, Currency dr, Currency cr,
                     const QString &description)
{
    // bal is always written as 0. The account type, reference type and the debit and credit are
    // chosen by the caller in PostPaymentLines.
    TSQLStatement st;
    st.AddLine(QStringLiteral("insert into receivepay2 (transactid, transactdate, accname, reftype, refid, "
                              "refalias, refname, dr, cr, bal, description, acctype)"));
    st.AddLine(QStringLiteral("values (:transactid:, :transactdate:, :accname:, :reftype:, :refid:, "
                              ":refalias:, :refname:, :dr:, :cr:, 0, :description:, :acctype:)"));
    st.SetInt64(QStringLiteral(":transactid:"), transactId);
    st.SetString(QStringLiteral(":transactdate:"), DateToYmd(date));
    st.SetString(QStringLiteral(":accname:"), accName);
    st.SetInt64(QStringLiteral(":reftype:"), refType);
    st.SetInt64(QStringLiteral(":refid:"), refId);
    st.SetString(QStringLiteral(":refalias:"), refAlias);
    st.SetString(QStringLiteral(":refname:"), refName);
    st.SetFloat(QStringLiteral(":dr:"), dr);
    st.SetFloat(QStringLiteral(":cr:"), cr);
    st.SetString(QStringLiteral(":description:"), description);
    st.SetInt64(QStringLiteral(":acctype:"), accType);
    ExecInsert(st);
}

// Binds every placeholder of the update in ApplyPayments; the insert there binds the same set and
// simply has no :pkid:.
void SetRowValues(TSQLStatement &st, const TPaymentRow &row)
{
    st.SetInt64(QStringLiteral(":transactid:"), row.TransactId);
    st.SetString(QStringLiteral(":transactdate:"), row.TransactDate);
    st.SetInt64(QStringLiteral(":transacttype:"), row.TransactType);
    st.SetInt64(QStringLiteral(":busipartid:"), row.BusiPartId);
    st.SetFloat(QStringLiteral(":amount:"), row.Amount);
    st.SetInt64(QStringLiteral(":refid:"), row.RefId);
    st.SetInt64(QStringLiteral(":refid2:"), row.RefId2);
    st.SetString(QStringLiteral(":opposite:"), row.Opposite.left(CardTextLength));
    st.SetInt64(QStringLiteral(":pkid:"), row.PKId);
}

} // namespace

int PaymentSign(TPaymentWindow window, int type)
{
    // Columns: sale, receipt, payment, purchase, in/out.
    struct TSigns
    {
        int type;
        int sign[5];
    };
    static const TSigns table[] = {
        {201, {1, 1, -1, -1, 1}},  {202, {-1, -1, 1, 1, -1}}, {211, {0, 0, 0, 0, 1}},
        {212, {0, 0, 0, 0, 1}},    {213, {1, 1, -1, -1, 1}},  {214, {-1, -1, 1, 1, -1}},
        {215, {0, 0, 0, 0, 1}},    {221, {1, 1, 1, 1, 1}},    {222, {-1, -1, 1, 1, -1}},
        {223, {-1, -1, 1, 1, -1}}, {231, {1, 1, -1, -1, 1}},  {232, {-1, -1, 1, 1, -1}},
    };
    // The column order must match the order of the sign arrays in the table above.
    int column = 0;
    switch (window) {
    case TPaymentWindow::Sale:
        column = 0;
        break;
    case TPaymentWindow::Receipt:
        column = 1;
        break;
    case TPaymentWindow::Payment:
        column = 2;
        break;
    case TPaymentWindow::Purchase:
        column = 3;
        break;
    case TPaymentWindow::InOut:
        column = 4;
        break;
    }
    // A linear search; a type missing from the table gives 0, so that line adds nothing to
    // TotalAmount. Example: type 202 reads +1 in the Purchase window (column 3) and -1 in the Sale
    // window (column 0).
    for (const TSigns &entry : table) {
        if (entry.type == type)
            return entry.sign[column];
    }
    return 0;
}

QString PaymentTypeLabel(int type)
{
    QString name;
    // When PaymentTypeName leaves the name empty, no colon is added, and the ListText line then
    // begins with the space.
    PaymentTypeName(type, name);
    return name.isEmpty() ? QString() : name + QLatin1Char(':');
}

QString ShortestNumberText(Currency value)
{
    return value.toString();
}

Currency CardFeeOf(Currency amount, Currency rate)
{
    // Example: an amount of 150000 at rate 2.5 gives 150000 × 2.5 / 100 = 3750, rounded to whole
    // units by RoundedProduct.
    return RoundedProduct(amount, rate, WholeUnits, 1, 100);
}

QString BuildCardPaymentText(const TCardPaymentText &f)
{
    // A positive width in QString::arg pads on the left, so a month of "3" becomes " 3". A value
    // wider than its field is not cut; it shifts every later field, and left(60) then drops the
    // tail.
    const QString text = QStringLiteral("%1%2%3%4%5%6%7")
                             .arg(f.InstallmentMonth, 2)
                             .arg(f.ApprovalNumber, 20)
                             .arg(f.MemberName, 10)
                             .arg(f.Date.toString(QStringLiteral("yyyyMMdd")), 8)
                             .arg(ShortestNumberText(f.Amount), 10)
                             .arg(ShortestNumberText(f.FeeRate), 5)
                             .arg(ShortestNumberText(f.CardFeeRate), 5);
    return text.left(CardTextLength);
}

TCardTextOverflow CardPaymentTextOverflow(const TCardPaymentText &f)
{
    using F = TCardTextOverflow;
    // The fields are checked in the order they appear in the text, and only the first field that
    // is too wide is reported. The numbers are measured in the same ShortestNumberText form that
    // BuildCardPaymentText writes.
    if (f.InstallmentMonth.size() > 2)
        return {F::InstallmentMonth, QStringLiteral("할부횟수는 두 자리까지 입력할 수 있습니다.")};
    if (f.ApprovalNumber.size() > 20)
        return {F::ApprovalNumber, QStringLiteral("승인번호는 20자까지 입력할 수 있습니다.")};
    if (f.MemberName.size() > 10)
        return {F::MemberName, QStringLiteral("회원명은 10자까지 입력할 수 있습니다.")};
    if (ShortestNumberText(f.Amount).size() > 10)
        return {F::Amount, QStringLiteral("카드 금액은 -999,999,999에서 9,999,999,999 사이로 입력하십시오.")};
    if (ShortestNumberText(f.FeeRate).size() > 5)
        return {F::FeeRate,
                QStringLiteral("수수료율은 소수점을 포함하여 다섯 자리까지 입력할 수 있습니다. (예: 2.125)")};
    if (ShortestNumberText(f.CardFeeRate).size() > 5)
        return {F::CardFeeRate, QStringLiteral("카드의 수수료율(%1)이 다섯 자리를 넘어 카드 전표에 기록할 수 "
                                               "없습니다.\n신용카드 등록에서 수수료율을 고치십시오.")
                                    .arg(ShortestNumberText(f.CardFeeRate))};
    return {};
}

Currency CardTextNumber(const QString &text, int from, int to)
{
    // The 1-based inclusive positions become mid's start and count, so 41..50 is mid(40, 10). On a
    // short text mid returns what is there, possibly nothing, and FigureOr then falls back to
    // zero.
    return FigureOr(text.mid(from - 1, to - from + 1), Currency());
}

bool ParseCardPaymentText(const QString &text, TCardPaymentText &f)
{
    if (text.size() != CardTextLength)
        return false;
    bool ok = false;
    // A blank or non-numeric month reads back as "0", not as the empty text that was written. The
    // date is invalid when the eight characters are not yyyyMMdd.
    const int months = text.mid(0, 2).trimmed().toInt(&ok);
    f.InstallmentMonth = QString::number(ok ? months : 0);
    f.ApprovalNumber = text.mid(2, 20).trimmed();
    f.MemberName = text.mid(22, 10).trimmed();
    f.Date = QDate::fromString(text.mid(32, 8), QStringLiteral("yyyyMMdd"));
    f.Amount = CardTextNumber(text, 41, 50);
    f.FeeRate = CardTextNumber(text, 51, 55);
    f.CardFeeRate = CardTextNumber(text, 56, 60);
    return true;
}

TPaymentLines::TPaymentLines(TPaymentWindow window)
    : m_window(window)
{}

const TPaymentRow *TPaymentLines::Find(int pkid) const
{
    const auto found = std::find_if(m_rows.cbegin(), m_rows.cend(),
                                    [pkid](const TPaymentRow &row) { return row.PKId == pkid; });
    return found == m_rows.cend() ? nullptr : &*found;
}

TPaymentRow TPaymentLines::NewRow(int transactId, const QDate &date, int partnerId)
{
    TPaymentRow row;
    // The key is decremented after use: the first new row gets 0, the next -1. ApplyPayments
    // inserts every row whose key is not both positive and stored, so these keys are replaced on
    // save.
    row.PKId = NextPaymentId--;
    row.TransactId = transactId;
    row.TransactDate = DateToYmd(date);
    row.BusiPartId = partnerId;
    return row;
}

void TPaymentLines::Append(const TPaymentRow &row)
{
    m_rows.push_back(row);
}

bool TPaymentLines::Replace(const TPaymentRow &row)
{
    for (TPaymentRow &own : m_rows) {
        if (own.PKId == row.PKId) {
            own = row;
            return true;
        }
    }
    return false;
}

bool TPaymentLines::Remove(int pkid)
{
    const auto found = std::find_if(m_rows.begin(), m_rows.end(),
                                    [pkid](const TPaymentRow &row) { return row.PKId == pkid; });
    if (found == m_rows.end())
        return false;
    // Only the note ids of types 221 to 223 are kept. The removed row's stored key stays in
    // m_storedIds, which is how ApplyPayments finds the payment row to delete.
    if (IsNoteWithParty(found->TransactType))
        DeletedNoteIds.append(found->RefId);
    m_rows.erase(found);
    return true;
}

void TPaymentLines::Clear()
{
    // NextPaymentId is left as it is, so temporary keys keep decreasing across a fresh start.
    m_rows.clear();
    m_storedIds.clear();
    PendingNotes.clear();
    DeletedNoteIds.clear();
}

TNoteRecord *TPaymentLines::PendingNote(int id)
{
    for (TNoteRecord &note : PendingNotes) {
        if (note.PKId == id)
            return &note;
    }
    return nullptr;
}

TNoteRecord &TPaymentLines::NoteOf(int id)
{
    if (TNoteRecord *note = PendingNote(id))
        return *note;
    TNoteRecord note;
    note.PKId = id;
    // Positive ids are stored notes and are loaded through TdmBLL. Ids of 0 or below are new notes
    // and get an otherwise empty record that carries the id.
    if (id > 0)
        TdmBLL().LoadNote(note);
    PendingNotes.push_back(note);
    return PendingNotes.back();
}

void TPaymentLines::StoreNote(const TNoteRecord &note)
{
    // Overwriting in place keeps a single entry per id, which PendingNote's first-match lookup
    // relies on.
    if (TNoteRecord *own = PendingNote(note.PKId))
        *own = note;
    else
        PendingNotes.push_back(note);
}

TPaymentLinesEntry TPaymentLines::Entry() const
{
    TPaymentLinesEntry entry;
    // TransactId, date and partner are left out because the save sets them from the voucher. A
    // note line whose note is not held adds a default record, so each note line still adds exactly
    // one entry to Notes.
    for (const TPaymentRow &row : m_rows) {
        entry.Rows.push_back({row.PKId, row.TransactType, row.Amount, row.RefId, row.RefId2, row.Opposite});
        if (row.TransactType < 221 || row.TransactType > 226)
            continue;
        const auto note = std::find_if(PendingNotes.cbegin(), PendingNotes.cend(),
                                       [&row](const TNoteRecord &held) { return held.PKId == row.RefId; });
        entry.Notes.push_back(note == PendingNotes.cend() ? TNoteRecord() : *note);
    }
    return entry;
}

// Not const because NoteOf may load and append the note. Types 211 to 215 show the bank name and
// account number when the account loads, 221 to 226 show the note number, 231 and 232 show the
// card name, and any other type shows only the label.
QString TPaymentLines::ListText(const TPaymentRow &row)
{
    const int type = row.TransactType;
    QString reference;
    if (type >= 211 && type <= 215) {
        TBankbookRecord account;
        account.PKId = row.RefId;
        if (row.RefId > 0 && TdmBLL().LoadBankbook(account))
            reference = account.BankName + QLatin1Char(',') + account.AccountNumber;
    } else if (type >= 221 && type <= 226) {
        reference = NoteOf(row.RefId).NoteNumber;
    } else if (type == 231 || type == 232) {
        reference = TdmBLL().CreditCardName(row.RefId);
    }
    // The in/out window shows the amount rounded by the option, as MeasuredAmount counts it.
    const Currency amount = m_window == TPaymentWindow::InOut ? RoundFigureByOption(row.Amount) : row.Amount;
    QString format = AmountDisplayFormat();
    if (m_window == TPaymentWindow::Sale || m_window == TPaymentWindow::InOut)
        format = QStringLiteral(",0.");
    const QString text = PaymentTypeLabel(type) + QLatin1Char(' ') + reference + QLatin1Char('\t') +
                         FormatFigure(format, amount);
    return CutToBytes(text, ListTextBytes);
}

Currency TPaymentLines::MeasuredAmount(const TPaymentRow &row) const
{
    Currency amount = row.Amount;
    // Example: a 202 line of 10000 measures -10000 in the Sale window and +10000 in the Purchase
    // window. In/out lines are rounded before the sign is applied.
    if (m_window == TPaymentWindow::InOut)
        amount = RoundFigureByOption(amount);
    return amount * Currency(PaymentSign(m_window, row.TransactType));
}

Currency TPaymentLines::TotalAmount() const
{
    Currency total;
    for (const TPaymentRow &row : m_rows)
        total += MeasuredAmount(row);
    return total;
}

void TPaymentLines::CheckBeforeSave() const
{
    Currency total;
    for (const TPaymentRow &row : m_rows) {
        const int type = row.TransactType;
        // Type 215 refers to a second account in RefId2, which is checked as well. The first
        // failing check throws, and nothing has been written by then.
        if (type >= 211 && type <= 215) {
            CheckBankAccountExists(row.RefId);
            if (type == 215)
                CheckBankAccountExists(row.RefId2);
        } else if (type == 231 || type == 232) {
            CheckCreditCardExists(row.RefId);
        }
        CheckAmountInRange(QStringLiteral("입출금 금액"), row.Amount);
        total += MeasuredAmount(row);
    }
    CheckAmountInRange(QStringLiteral("입출금 합계"), total);
}

Currency TPaymentLines::CardFee() const
{
    Currency fee;
    for (const TPaymentRow &row : m_rows) {
        if (row.TransactType != 231 && row.TransactType != 232)
            continue;
        // The base amount and the surcharge rate come from the card text, not from row.Amount.
        // Each line is rounded on its own before the fees are summed.
        fee += CardFeeOf(CardTextNumber(row.Opposite, 41, 50), CardTextNumber(row.Opposite, 51, 55));
    }
    return fee;
}

void TPaymentLines::Load(int transactId)
{
    // PendingNotes is kept on purpose so that note ids handed out earlier stay unique. Because
    // m_rows is cleared first, a failed read leaves no rows behind.
    m_rows.clear();
    m_storedIds.clear();
    DeletedNoteIds.clear();
    if (transactId <= 0)
        return;
    std::vector<TPaymentRow> rows;
    {
        // The rows are collected in a local vector inside a block, so the dataset is gone before
        // the loop below may load notes.
        const auto q = OpenDataSet(SqlWithId(
            QStringLiteral("select pkid, transactid, transactdate, transacttype, busipartid, amount, refid, "
                           "refid2, opposite from payment where transactid = :id: order by pkid"),
            transactId));
        while (NextRow(*q)) {
            TPaymentRow row;
            row.PKId = q->value(0).toInt();
            row.TransactId = q->value(1).toInt();
            row.TransactDate = q->value(2).toString();
            row.TransactType = q->value(3).toInt();
            row.BusiPartId = q->value(4).toInt();
            row.Amount = Currency::fromVariant(q->value(5));
            row.RefId = q->value(6).toInt();
            row.RefId2 = q->value(7).toInt();
            row.Opposite = q->value(8).toString();
            rows.push_back(row);
        }
    }
    m_rows = std::move(rows);
    // m_storedIds tells ApplyPayments which rows to update and which stored rows were removed.
    // Each note line's note is loaded into PendingNotes here.
    for (const TPaymentRow &row : m_rows) {
        m_storedIds.append(row.PKId);
        if (row.TransactType >= 221 && row.TransactType <= 226)
            NoteOf(row.RefId);
    }
}

void TPaymentLines::PostPaymentLines(int transactId, const QDate &date, int partnerId,
                                     const QString &partnerText, const std::function<void()> &beforeLines)
{
    const TdmBLL bll;
    // The voucher's old ledger rows are deleted first, so saving again does not double them;
    // beforeLines runs only after that deletion.
    bll.DeleteAccountLedger(transactId);
    if (beforeLines)
        beforeLines();
    // A note stored under a new key is found by that key for every later line of the same note.
    std::map<int, int> storedKeys;
    for (TPaymentRow &row : m_rows) {
        const int type = row.TransactType;
        if (PostsCardType(m_window, type)) {
            TCreditCardRecord card;
            card.PKId = row.RefId;
            bll.LoadCreditCard(card);
            if (type == 231) {
                // Type 231 debits the receivable with the amount rounded to whole units and
                // credits the fee at the card company's own rate, read from characters 56 to 60.
                // Type 232 credits the payable with the rounded amount.
                const Currency ownRate = CardTextNumber(row.Opposite, 56, 60);
                InsertLedgerRow(transactId, 1, date, QStringLiteral("카드채권"), 3, row.RefId, card.Alias,
                                card.Name, RoundFigure(row.Amount, WholeUnits),
                                CardFeeOf(row.Amount, ownRate), partnerText);
            } else {
                InsertLedgerRow(transactId, 2, date, QStringLiteral("카드채무"), 3, row.RefId, card.Alias,
                                card.Name, Currency(), RoundFigure(row.Amount, WholeUnits), partnerText);
            }
            continue;
        }
        if (!IsNoteWithParty(type))
            continue;
        // SaveNote changes the key of the held entry itself, so a second line on the same new note
        // would no longer find its temporary id. The map sends that line to the stored key
        // instead.
        if (const auto renamed = storedKeys.find(row.RefId); renamed != storedKeys.end())
            row.RefId = renamed->second;
        TNoteRecord &note = NoteOf(row.RefId);
        // Type 221 records the partner and the date as where the note came from; 222 and 223
        // record them as where it went.
        if (type == 221) {
            note.ReceiveFromId = partnerId;
            note.ReceiveFrom = partnerText;
            note.ReceiveDate = DateToYmd(date);
        } else {
            note.TransferToId = partnerId;
            note.TransferTo = partnerText;
            note.TransferDate = DateToYmd(date);
        }
        const int before = note.PKId;
        bll.SaveNote(note);
        if (note.PKId != before)
            storedKeys[before] = note.PKId;
        // The row now carries the stored key, which ApplyPayments writes to payment.
        row.RefId = note.PKId;
        const Currency amount = row.Amount;
        // Type 221 debits 받을어음, 222 credits 지급어음, and 223 credits 받을어음.
        if (type == 221)
            InsertLedgerRow(transactId, 1, date, QStringLiteral("받을어음"), 4, note.PKId, QString(),
                            note.NoteNumber, amount, Currency(), partnerText);
        else if (type == 222)
            InsertLedgerRow(transactId, 2, date, QStringLiteral("지급어음"), 4, note.PKId, QString(),
                            note.NoteNumber, Currency(), amount, partnerText);
        else
            InsertLedgerRow(transactId, 1, date, QStringLiteral("받을어음"), 4, note.PKId, QString(),
                            note.NoteNumber, Currency(), amount, partnerText);
    }
}

void TPaymentLines::ApplyPayments(int transactId, bool voucherWasNew, const QDate &date, int partnerId,
                                  bool setPartner)
{
    // For a new voucher every row takes transactId here, whatever id it was created with.
    if (voucherWasNew) {
        for (TPaymentRow &row : m_rows)
            row.TransactId = transactId;
    }
    // Deletes the stored rows that are no longer held, before any row is written.
    for (const int id : std::as_const(m_storedIds)) {
        if (!Find(id))
            ExecQuery(StatementWithId(QStringLiteral("delete from payment where pkid = :id:"), id));
    }
    QList<int> stored;
    for (TPaymentRow &row : m_rows) {
        TSQLStatement st;
        // Only keys that are positive and were last read or written are updated. Every other row,
        // including those with temporary keys, is inserted and takes the key that ExecInsert
        // returns.
        if (row.PKId > 0 && m_storedIds.contains(row.PKId)) {
            st.AddLine(QStringLiteral("update payment set transactid = :transactid:, transactdate = "
                                      ":transactdate:, transacttype = :transacttype:, busipartid = "
                                      ":busipartid:, amount = :amount:, refid = :refid:, refid2 = :refid2:, "
                                      "opposite = :opposite: where pkid = :pkid:"));
            SetRowValues(st, row);
            ExecQuery(st);
        } else {
            st.AddLine(
                QStringLiteral("insert into payment (transactid, transactdate, transacttype, busipartid, "
                               "amount, refid, refid2, opposite) values (:transactid:, :transactdate:, "
                               ":transacttype:, :busipartid:, :amount:, :refid:, :refid2:, :opposite:)"));
            SetRowValues(st, row);
            row.PKId = int(ExecInsert(st));
        }
        stored.append(row.PKId);
    }
    // From now on the keys just written count as stored, so the next save updates these rows
    // instead of inserting them again.
    m_storedIds = stored;

    TSQLStatement st;
    // This covers every payment row of the voucher, not only the held ones. The loop after it
    // mirrors the same date and partner into m_rows.
    if (setPartner)
        st.AddLine(QStringLiteral("update payment set transactdate = :date:, BusiPartId = :busipartid: where "
                                  "transactid = :transactid:"));
    else
        st.AddLine(
            QStringLiteral("update payment set transactdate = :date: where transactid = :transactid:"));
    st.SetString(QStringLiteral(":date:"), DateToYmd(date));
    st.SetInt64(QStringLiteral(":busipartid:"), partnerId);
    st.SetInt64(QStringLiteral(":transactid:"), transactId);
    TdmDAL().ExecSQL(st);
    for (TPaymentRow &row : m_rows) {
        row.TransactDate = DateToYmd(date);
        if (setPartner)
            row.BusiPartId = partnerId;
    }
}

void TPaymentLines::RefreshPaymentNotes()
{
    const TdmBLL bll;
    // After PostPaymentLines a note line's RefId is the stored key, so that key is what gets
    // refreshed. The ids from removed lines are refreshed once and then forgotten.
    for (const TPaymentRow &row : m_rows) {
        if (IsNoteWithParty(row.TransactType))
            bll.RefreshNoteState(row.RefId);
    }
    for (const int id : std::as_const(DeletedNoteIds))
        bll.RefreshNoteState(id);
    DeletedNoteIds.clear();
}
