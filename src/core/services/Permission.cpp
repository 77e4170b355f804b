/*
 * Keeps the logged-in user's rights and checks logins against PBKDF2-SHA256 password hashes kept
 * in the chmod table. ReadSecureMode reads the UseSecureMode option, adding it under the write
 * lock when missing, and clears the rights and the administrator. LoginUser then fills
 * PermissionList from the first matching account row and loads the administrator row, so
 * ReadSecureMode must come before it or it wipes what the login set. PermissionDenied,
 * HasPermission and AdministratorDenied answer from SecureMode and PermissionList. Refused logins
 * are answered after a delay that grows with refusals in a row, timed by a clock SetLoginClock can
 * replace.
 */
#include "services/Permission.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "services/WriteTransaction.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QSqlRecord>
#include <QThread>

#include <optional>

// 0 lets every right through, both in Allowed and in AdministratorDenied.
int SecureMode = 0;
// Entries are "name=value", found by a case-insensitive prefix; the first match wins.
QStringList PermissionList;
QString AdminUserId;
QString AdminPassword;

// The order is the order of the rights list in the employee editor.
const std::array<TPermissionRecord, 86> PermissionRecords = {{
    {1010, "거래처(고객)정보", "N"},
    {1020, "상품정보", "N"},
    {1030, "은행계좌정보", "N"},
    {1040, "사원정보", "N"},
    {1050, "입출금항목정보", "N"},
    {1060, "신용카드정보", "N"},
    {1070, "사용자정보", "N"},
    {2010, "환경설정", "N"},
    {10, "매출전표", "N"},
    {20, "매입전표", "N"},
    {30, "수금전표", "N"},
    {40, "지급전표", "N"},
    {50, "입출금(경비)전표", "N"},
    {70, "조립전표", "N"},
    {4101, "상품재고이월", "N"},
    {4102, "미수미지급이월", "N"},
    {4103, "은행계좌이월", "N"},
    {4104, "현금이월", "N"},
    {4105, "어음이월", "N"},
    {4106, "재고조정", "N"},
    {4107, "기타채권채무이월", "N"},
    {5101, "세금계산서인쇄", "N"},
    {5102, "거래명세표인쇄", "N"},
    {210101, "견적등록", "N"},
    {210102, "견적현황", "N"},
    {990103, "종합전표현황", "N"},
    {990102, "일계표(요약)", "N"},
    {990104, "일계표(상세)", "N"},
    {990101, "종합업무현황", "N"},
    {10101, "입고명세서", "N"},
    {10201, "출고명세서", "N"},
    {10301, "입출고명세서", "N"},
    {10302, "품목별입출고명세서", "N"},
    {10401, "전체재고현황", "N"},
    {20101, "매출명세서", "N"},
    {20201, "매출처원장(A)", "N"},
    {20202, "매출처원장(B)", "N"},
    {20203, "거래처원장", "N"},
    {20301, "상품별매출집계표", "N"},
    {20401, "상품별매출집계표(상세)", "N"},
    {20501, "업체별매출집계표", "N"},
    {20601, "업체별매출집계표(상세)", "N"},
    {20102, "매입매출장(일별)", "N"},
    {20103, "매입매출장(거래처별)", "N"},
    {30101, "매입명세서", "N"},
    {30201, "매입처원장", "N"},
    {30301, "상품별매입집계표", "N"},
    {30401, "상품별매입집계표(상세)", "N"},
    {30501, "업체별매입집계표", "N"},
    {30601, "업체별매입집계표(상세)", "N"},
    {130101, "기타입고명세서", "N"},
    {140101, "기타입고집계표", "N"},
    {150101, "기타출고명세서", "N"},
    {160101, "기타출고집계표", "N"},
    {40101, "수금명세서", "N"},
    {40201, "수금집계표", "N"},
    {40301, "미수미지급집계", "N"},
    {40501, "기간내미수미지급현황", "N"},
    {50101, "지급명세서", "N"},
    {50201, "지급집계표", "N"},
    {200101, "사원별업체영업현황", "N"},
    {200102, "사원별영업현황", "N"},
    {200103, "담당별업체매출수금현황", "N"},
    {60101, "현금출납장", "N"},
    {80101, "계좌입출금명세서", "N"},
    {80201, "계좌별잔고현황", "N"},
    {170101, "매출카드명세서", "N"},
    {90101, "제어음발생기입장", "N"},
    {90201, "제어음기일도래장", "N"},
    {90301, "업체별받을어음명세", "N"},
    {90401, "업체별지급어음명세", "N"},
    {180101, "기타채권채무명세서", "N"},
    {180102, "기타채권채무집계표", "N"},
    {110101, "비용수익명세서", "N"},
    {120101, "비용수익집계표", "N"},
    {70101, "상품단가표", "N"},
    {70201, "업체별상품단가표", "N"},
    {70301, "상품별업체단가표", "N"},
    {100101, "세금계산서합계표", "N"},
    {100102, "세금계산서발행대장", "N"},
    {100103, "세금계산서관리", "N"},
    {980101, "상품원가재계산", "N"},
    {980102, "단가조정", "N"},
    {970101, "새 사업장 생성", "N"},
    {970102, "사업장 마감", "N"},
    {970103, "사업장 자료삭제", "N"},
}};

namespace {

// Only new hashes use this count; each stored hash carries its own, so changing it leaves older
// hashes verifiable.
constexpr int HashIterations = 100000;
const QString HashScheme = QStringLiteral("pbkdf2-sha256");

// Refusals of the login in a row, since the program started or the last successful login.
int LoginRefusals = 0;
// Empty functions mean the monotonic timer and QThread::msleep.
TLoginClock LoginClockInUse;

qint64 LoginNow()
{
    if (LoginClockInUse.Now)
        return LoginClockInUse.Now();
    // Starts on the first call; only differences between readings are used.
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}

void LoginSleep(qint64 ms)
{
    if (LoginClockInUse.Sleep)
        LoginClockInUse.Sleep(ms);
    else
        QThread::msleep(static_cast<unsigned long>(ms));
}

struct TStoredHash
{
    int Iterations = 0;
    QByteArray Salt;
    QByteArray Key;
};

// Expects "pbkdf2-sha256$iterations$salt$key" with base64 salt and key; an empty stored value
// splits into one part and is rejected, so an account without a password never matches.
std::optional<TStoredHash> ParseHash(const QString &stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != HashScheme)
        return std::nullopt;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations < 1)
        return std::nullopt;
    // A key that does not decode to the derived length never matches, since SameBytes compares
    // sizes first.
    return TStoredHash{iterations, QByteArray::fromBase64(parts[2].toLatin1()),
                       QByteArray::fromBase64(parts[3].toLatin1())};
}

QString PermissionValue(const QString &name)
{
    // The '=' keeps "10" from matching an entry "1010=Y".
    const QString prefix = name + QLatin1Char('=');
    for (const QString &entry : std::as_const(PermissionList)) {
        if (entry.startsWith(prefix, Qt::CaseInsensitive))
            return entry.mid(prefix.size());
    }
    return {};
}

bool Allowed(int code)
{
    // ADMIN=Y passes every code; otherwise the code's entry must be exactly "Y", and a code with
    // no entry is refused.
    if (SecureMode == 0 || PermissionValue(QStringLiteral("ADMIN")) == QLatin1String("Y"))
        return true;
    return PermissionValue(QString::number(code)) == QLatin1String("Y");
}

QByteArray Derive(const QString &password, const QByteArray &salt, int iterations)
{
    // 32 bytes, the SHA-256 output length.
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations,
                                              32);
}

// Compares without stopping at the first difference, so timing tells nothing about the hash.
bool SameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

bool Matches(const QString &password, const TStoredHash &hash)
{
    return SameBytes(Derive(password, hash.Salt, hash.Iterations), hash.Key);
}

// What a login is checked against when no account of the ID holds a password, so that an unknown ID
// costs the same work as a wrong password.
const TStoredHash &DummyHash()
{
    // Static, so the 100000-iteration derivation runs once per program run.
    static const TStoredHash hash{HashIterations, QByteArray(16, 'q'),
                                  Derive(QStringLiteral("quillbrook"), QByteArray(16, 'q'), HashIterations)};
    return hash;
}

// Answers a refused login no sooner than its due time, which the refusals in a row push further out.
void AnswerRefusal(qint64 started)
{
    ++LoginRefusals;
    // Example: started at 1000 ms, third refusal in a row gives 1500 ms, so the answer is due at
    // 2500; if checking ended at 1200, it sleeps 1300 ms.
    const qint64 wait = started + LoginRefusalTime(LoginRefusals) - LoginNow();
    if (wait > 0)
        LoginSleep(wait);
}

std::optional<int> StoredSecureMode()
{
    const auto query =
        OpenDataSet(QStringLiteral("select valuei from [option] where name = 'UseSecureMode'"));
    // No row means the option was never written.
    if (!NextRow(*query))
        return std::nullopt;
    return query->value(0).toInt();
}

bool ReadAdministrator()
{
    // The empid 0 row is the administrator.
    const auto query = OpenDataSet(QStringLiteral("select userid, passwd from chmod where empid = 0"));
    if (!NextRow(*query))
        return false;
    AdminUserId = query->value(0).toString();
    AdminPassword = query->value(1).toString();
    return true;
}

void LoadAdministrator()
{
    if (ReadAdministrator())
        return;
    AdminUserId.clear();
    AdminPassword.clear();
    // Read-only books leave the administrator empty instead of adding the row.
    if (DbReadOnly())
        return;
    // Decided by the statement under the write lock: another copy logging in may have added the row.
    ExecQuery(QStringLiteral("insert into chmod (empid, userid, passwd, admin) select 0, '', '', 'Y' "
                             "where not exists (select 1 from chmod where empid = 0)"));
    // Reads whichever row now exists, this copy's or another's.
    ReadAdministrator();
}

} // namespace

QString HashPassword(const QString &password)
{
    if (password.isEmpty())
        return {};
    QByteArray salt(16, Qt::Uninitialized);
    // Four 32-bit values fill the 16 salt bytes.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), salt.size() / 4);
    return QStringLiteral("%1$%2$%3$%4")
        .arg(HashScheme)
        .arg(HashIterations)
        .arg(QString::fromLatin1(salt.toBase64()),
             QString::fromLatin1(Derive(password, salt, HashIterations).toBase64()));
}

bool VerifyPassword(const QString &password, const QString &stored)
{
    // An empty password never verifies, as HashPassword stores nothing for one.
    if (password.isEmpty())
        return false;
    const std::optional<TStoredHash> hash = ParseHash(stored);
    return hash && Matches(password, *hash);
}

void ReadSecureMode()
{
    std::optional<int> stored = StoredSecureMode();
    if (!stored && !DbReadOnly()) {
        // Looked for again under the write lock: another copy opening the books may have written it.
        RunOpenWrite(QStringLiteral("보안 설정을"), [&stored] {
            stored = StoredSecureMode();
            if (!stored)
                ExecQuery(
                    QStringLiteral("insert into [option] ([name], [valuei]) values ('UseSecureMode', 0)"));
        });
    }
    // Read-only books with no row fall back to 0.
    SecureMode = stored.value_or(0);
    AdminUserId.clear();
    AdminPassword.clear();
    PermissionList.clear();
}

bool LoginUser(const QString &userId, const QString &password)
{
    // Cleared first, so any refused login leaves no rights behind.
    PermissionList.clear();
    if (userId.isEmpty() || password.isEmpty())
        return false;
    // Made once, before the clock starts and for every ID alike.
    const TStoredHash &dummy = DummyHash();
    const qint64 started = LoginNow();
    TSQLStatement st;
    st.AddLine(QStringLiteral("select * from chmod where userid = :userid: order by empid"));
    st.SetString(QStringLiteral(":userid:"), userId);
    const auto query = OpenDataSet(st.GetText());
    bool found = false;
    bool checked = false;
    // Rows come in empid order; rows whose password column does not parse are skipped, and the
    // first row that matches ends the loop.
    while (!found && NextRow(*query)) {
        const std::optional<TStoredHash> hash = ParseHash(query->value(2).toString());
        if (!hash)
            continue;
        checked = true;
        found = Matches(password, *hash);
    }
    // An ID with no parsable hash still pays one derivation.
    if (!checked)
        Matches(password, dummy);
    if (!found) {
        AnswerRefusal(started);
        return false;
    }
    // Only a success resets the delay.
    LoginRefusals = 0;

    // The loop stops on the matching row, so the record and values read here are that account's.
    const QSqlRecord row = query->record();
    // Column 2 holds the hash and column 3 the admin flag, by the column order of select *.
    const QString admin = query->value(3).toString();
    PermissionList << QStringLiteral("ADMIN=") + admin;
    // Every column from 4 on is a right: its name with the first character dropped and upper-cased
    // becomes the code, and an administrator gets "Y" for each.
    for (int i = 4; i < row.count(); ++i) {
        const QString code = row.fieldName(i).toUpper().mid(1);
        const QString value = admin == QLatin1String("Y") ? QStringLiteral("Y") : query->value(i).toString();
        PermissionList << code + QLatin1Char('=') + value;
    }
    // Its read ends first: a write behind an older read of the books cannot wait for another copy's.
    query->finish();
    LoadAdministrator();
    return true;
}

// True when refused; the warning shows the code unless silent.
bool PermissionDenied(int code, bool silent)
{
    const bool allowed = Allowed(code);
    if (!allowed && !silent) {
        TDialogs::MessageBox(QStringLiteral("해당 항목에 대한 권한이 없습니다. (%1)").arg(code), QString(),
                             TDialogs::Warning);
    }
    return !allowed;
}

bool ReadOnlyRefused()
{
    if (!DbReadOnly())
        return false;
    TDialogs::MessageBox(ReadOnlyMessage, QString(), TDialogs::Warning);
    return true;
}

// The opposite sense of PermissionDenied: true when allowed, and the warning omits the code.
bool HasPermission(int code, bool silent)
{
    const bool allowed = Allowed(code);
    if (!allowed && !silent)
        TDialogs::MessageBox(QStringLiteral("해당 항목에 대한 권한이 없습니다."), QString(),
                             TDialogs::Warning);
    return allowed;
}

bool AdministratorDenied(bool silent)
{
    // Never denied while SecureMode is 0.
    const bool denied = SecureMode != 0 && PermissionValue(QStringLiteral("ADMIN")) != QLatin1String("Y");
    if (denied && !silent)
        TDialogs::MessageBox(QStringLiteral("이 작업은 관리자만 할 수 있습니다."), QString(),
                             TDialogs::Warning);
    return denied;
}

void SetLoginClock(TLoginClock clock)
{
    LoginClockInUse = std::move(clock);
}

qint64 LoginRefusalTime(int refusalsInRow)
{
    // Half a second more for every refusal in a row, up to five seconds.
    return 500 * qBound(1, refusalsInRow, 10);
}
