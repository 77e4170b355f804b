#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <functional>

// One right of the function-code table: stored in the chmod column "F" + Code.
struct TPermissionRecord
{
    int Code;
    const char *Caption;
    const char *Default;
};

extern const std::array<TPermissionRecord, 86> PermissionRecords;

// The open company's secure mode: 0 off, anything else on.
extern int SecureMode;
// "ADMIN=<admin>" first, then "<code>=<value>" per right of the logged-in user.
extern QStringList PermissionList;
// The administrator account of the options dialog (chmod row empid 0).
extern QString AdminUserId;
extern QString AdminPassword;

// Reads UseSecureMode (adding the row as 0 when missing, unless another copy added it while this one waited
// for the write lock) and forgets the previous login.
void ReadSecureMode();
// Checks the user ID (without regard to case) and the password (exactly); an empty ID or password never
// logs in. On success fills PermissionList and the administrator values.
bool LoginUser(const QString &userId, const QString &password);
// True when the right is missing; tells the user unless silent.
bool PermissionDenied(int code, bool silent = false);
// True when secure mode is on and the logged-in user is no administrator; tells the user unless silent.
bool AdministratorDenied(bool silent = false);
// True when the right is present; tells the user unless silent.
bool HasPermission(int code, bool silent = false);
// True, the user told, when the company was opened read-only: a window for a new entry is not opened,
// so that nothing is typed that cannot be saved.
bool ReadOnlyRefused();

// Passwords in chmod are stored as salted PBKDF2-SHA256 hashes; an empty password stays empty.
QString HashPassword(const QString &password);
bool VerifyPassword(const QString &password, const QString &stored);

// The time source of the login's answer, replaced in tests: Now is a monotonic time in milliseconds and
// Sleep waits the given milliseconds. An empty member takes the real one.
struct TLoginClock
{
    std::function<qint64()> Now;
    std::function<void(qint64 ms)> Sleep;
};
void SetLoginClock(TLoginClock clock);
// How long after its start a refused login is answered: the same for an unknown ID and a wrong password,
// and longer with every refusal in a row (the count starts at 1; a successful login starts it again).
qint64 LoginRefusalTime(int refusalsInRow);
