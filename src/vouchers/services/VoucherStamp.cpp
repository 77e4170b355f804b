/*
 * Computes a SHA-256 digest of a voucher's stored rows across eight tables, and refuses a save
 * when the digest no longer matches the one taken at load. StoredVoucherStamp queries each table
 * for the voucher's rows and feeds in the table name, then every column value except the Unstamped
 * ones, with a separator byte after each. CheckStoredVoucherUnchanged recomputes the digest and
 * throws EVoucherChanged on a mismatch. It skips the check when no stamp was taken or the
 * transactlog row is gone.
 */
#include "vouchers/services/VoucherStamp.h"

#include <QCryptographicHash>
#include <QSqlQuery>
#include <QSqlRecord>

#include <array>

namespace {

// The table name and the column matched against the voucher id.
struct TStampedTable
{
    const char *Table;
    const char *Key;
};

// transactlog is matched on pkid; the other seven tables on transactid.
constexpr std::array<TStampedTable, 8> StampedTables = {{
    {"transactlog", "pkid"},
    {"sale", "transactid"},
    {"purchase", "transactid"},
    {"inout", "transactid"},
    {"inventorytrack", "transactid"},
    {"payment", "transactid"},
    {"receivepay", "transactid"},
    {"receivepay2", "transactid"},
}};

// Kept up to date from elsewhere: partner, employee and related-party renames, the costing, and the
// statement and tax invoice issued from a sale.
bool Unstamped(const QString &column)
{
    // Matched without regard to case, so column names that differ only in case are skipped too.
    static const QStringList columns{"busipartname", "inchargename",    "refalias",  "refname",
                                     "stockvalue",   "stockvaluestate", "taxbillno", "invoiceno"};
    return columns.contains(column, Qt::CaseInsensitive);
}

} // namespace

QByteArray StoredVoucherStamp(int transactId)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const TStampedTable &table : StampedTables) {
        // Separators go in after the table name (0x1d), after each value (0x1f) and after each row
        // (0x1e), so that values and rows cannot run together into the same bytes.
        hash.addData(QByteArray(table.Table) + '\x1d');
        const auto rows =
            OpenDataSet(SqlWithId(QStringLiteral("select * from %1 where %2 = :id: order by rowid")
                                      .arg(QLatin1String(table.Table), QLatin1String(table.Key)),
                                  transactId));
        while (NextRow(*rows)) {
            const QSqlRecord record = rows->record();
            for (int i = 0; i < record.count(); ++i) {
                if (Unstamped(record.fieldName(i)))
                    continue;
                hash.addData(record.value(i).toString().toUtf8() + '\x1f');
            }
            hash.addData(QByteArrayView("\x1e"));
        }
    }
    return hash.result();
}

void CheckStoredVoucherUnchanged(int transactId, const QByteArray &stamp)
{
    // Nothing to compare with: never loaded, or gone (the save tells that itself).
    if (stamp.isEmpty() ||
        QueryInteger(
            SqlWithId(QStringLiteral("select count(*) from transactlog where pkid = :id:"), transactId)) == 0)
        return;
    // Recomputes the digest from the current rows; any changed stamped value, or any row added or
    // removed, gives a different digest.
    if (StoredVoucherStamp(transactId) != stamp)
        throw EVoucherChanged(
            QStringLiteral("이 전표(전표번호: %1)는 이 창에서 불러온 뒤에 다른 창이나 다른 프로그램에서 "
                           "바뀌었습니다. 아무 것도 저장하지 않았습니다.\n"
                           "창을 닫고 전표를 다시 열어 입력하세요.")
                .arg(transactId));
}
