/*
 * Saves, checks and deletes employee rows together with their login row in chmod. SaveEmployee
 * refuses non-administrators and applies CheckLogin's rules before anything is written. It then
 * passes the field values to the record set with a callback that, for the saved key, updates the
 * name copies in vouchers and receivables and writes or removes the chmod row through WriteLogin.
 * A chmod row holds the user ID, an admin flag, an optional password hash and one "Y"/"N" column
 * per entry of PermissionRecords, and ReadLogin reads those same columns back. Deletion first asks
 * EmployeeDeleteRefusal and then removes the chmod row along with the record.
 */
#include "masters/services/Employees.h"

#include "data/Dbacc.h"
#include "masters/services/RecordSet.h"
#include "services/Permission.h"

#include <QSqlRecord>

namespace {

QString RightColumn(int code)
{
    // Each right is a column named "F" plus its code, e.g. code 12 gives "F12". WriteLogin and
    // ReadLogin both build the names this way.
    return QStringLiteral("F%1").arg(code);
}

QString YesNo(bool yes)
{
    return yes ? QStringLiteral("Y") : QStringLiteral("N");
}

void WriteLogin(qint64 employeeId, const TLoginFields &login)
{
    // An empty user ID removes the row. CheckLogin has already refused an empty ID with a typed
    // password before SaveEmployee gets here.
    if (login.UserId.isEmpty()) {
        // No login: no row whose credentials could ever be matched.
        ExecQuery(SqlWithId(QStringLiteral("delete from chmod where empid = :id:"), employeeId));
        return;
    }
    // The count chooses between update and insert, so this function never adds a second chmod row
    // for one employee.
    const bool exists =
        QueryInteger(SqlWithId(QStringLiteral("select count(*) from chmod where empid = :id:"), employeeId)) >
        0;
    QStringList columns = {QStringLiteral("userid"), QStringLiteral("admin")};
    // The password column is written only when a new password was typed. An update without one
    // keeps the stored hash.
    if (!login.NewPassword.isEmpty())
        columns << QStringLiteral("passwd");
    // Every permission gets a column, ticked or not, so an unticked right is written as "N"
    // instead of keeping an earlier "Y".
    for (const TPermissionRecord &right : PermissionRecords)
        columns << RightColumn(right.Code);

    TSQLStatement st;
    QStringList tokens;
    // tokens holds ":column:" for each column in the same order, so column i pairs with token i in
    // both the update and the insert text.
    for (const QString &column : std::as_const(columns))
        tokens << QStringLiteral(":%1:").arg(column);
    if (exists) {
        QStringList assignments;
        for (qsizetype i = 0; i < columns.size(); ++i)
            assignments << columns.at(i) + QStringLiteral(" = ") + tokens.at(i);
        st.AddLine(QStringLiteral("update chmod set %1 where empid = :empid:")
                       .arg(assignments.join(QStringLiteral(", "))));
    } else {
        st.AddLine(QStringLiteral("insert into chmod (empid, %1) values (:empid:, %2)")
                       .arg(columns.join(QStringLiteral(", ")), tokens.join(QStringLiteral(", "))));
    }
    // Bound in both forms: the update's where clause and the insert's first value both use
    // :empid:.
    st.SetInt64(QStringLiteral(":empid:"), employeeId);
    st.SetString(QStringLiteral(":userid:"), login.UserId);
    st.SetString(QStringLiteral(":admin:"), YesNo(login.Admin));
    if (!login.NewPassword.isEmpty())
        st.SetString(QStringLiteral(":passwd:"), HashPassword(login.NewPassword));
    for (const TPermissionRecord &right : PermissionRecords)
        st.SetString(QStringLiteral(":%1:").arg(RightColumn(right.Code)),
                     YesNo(login.Rights.contains(right.Code)));
    ExecQuery(st.GetText());
}

} // namespace

EEmployeeRefused::EEmployeeRefused(const QString &message, TField field)
    : std::runtime_error(message.toStdString())
    , m_message(message)
    , m_field(field)
{}

bool LoggedInAsAdministrator()
{
    const QString name = QStringLiteral("ADMIN=");
    // Only the first entry starting with "ADMIN=" (any case) counts, and its value must be exactly
    // "Y": "admin=Y" is an administrator, "ADMIN=y" is not. With no such entry the result is
    // false.
    for (const QString &entry : std::as_const(PermissionList)) {
        if (entry.startsWith(name, Qt::CaseInsensitive))
            return entry.mid(name.size()) == QLatin1String("Y");
    }
    return false;
}

TStoredLogin ReadLogin(qint64 employeeId)
{
    TStoredLogin stored;
    const auto query =
        OpenDataSet(SqlWithId(QStringLiteral("select * from chmod where empid = :id:"), employeeId));
    // With no chmod row the defaults are returned, with Exists false.
    if (!NextRow(*query))
        return stored;
    stored.Exists = true;
    const QSqlRecord row = query->record();
    stored.UserId = query->value(row.indexOf(QStringLiteral("userid"))).toString();
    // Only whether a hash is stored is kept; the hash itself never leaves this function.
    stored.HasPassword = !query->value(row.indexOf(QStringLiteral("passwd"))).toString().isEmpty();
    stored.Admin = query->value(row.indexOf(QStringLiteral("admin"))).toString() == QLatin1String("Y");
    for (const TPermissionRecord &right : PermissionRecords) {
        // A right whose column the table lacks (indexOf gives -1) is treated as not granted
        // instead of being read.
        const int column = row.indexOf(RightColumn(right.Code));
        if (column >= 0 && query->value(column).toString() == QLatin1String("Y"))
            stored.Rights.insert(right.Code);
    }
    return stored;
}

bool EmployeeHasLogin(qint64 employeeId)
{
    const TStoredLogin stored = ReadLogin(employeeId);
    return stored.Exists && !stored.UserId.isEmpty() && stored.HasPassword;
}

void CheckLogin(qint64 employeeId, const TLoginFields &login)
{
    // Without a user ID, a typed password alone is refused. With neither, nothing is checked and
    // WriteLogin later removes the row.
    if (login.UserId.isEmpty()) {
        if (!login.NewPassword.isEmpty())
            throw EEmployeeRefused(QStringLiteral("로그인 아이디를 입력하십시오."), EEmployeeRefused::UserId);
        return;
    }
    // A login ID needs a password: a typed one, or for an existing employee (id > 0) a stored one.
    // A new employee (0) must always type one.
    if (login.NewPassword.isEmpty() && (employeeId <= 0 || !ReadLogin(employeeId).HasPassword))
        throw EEmployeeRefused(QStringLiteral("로그인 암호를 입력하십시오."), EEmployeeRefused::Password);
    TSQLStatement st;
    st.AddLine(QStringLiteral("select count(*) from chmod where userid = :userid:"));
    // For an existing employee its own row is excluded, so keeping one's own ID is not a clash.
    // For a new employee the :empid: value is bound but not used.
    if (employeeId > 0)
        st.AddLine(QStringLiteral("and empid <> :empid:"));
    st.SetString(QStringLiteral(":userid:"), login.UserId);
    st.SetInt64(QStringLiteral(":empid:"), employeeId);
    if (QueryInteger(st.GetText()) > 0)
        throw EEmployeeRefused(
            QStringLiteral("이미 다른 사용자가 사용하고 있는 아이디입니다.\n다른 아이디를 입력하십시오."),
            EEmployeeRefused::UserId);
}

QStringList EmployeeRenameStatements(qint64 employeeId, const QString &fullName, const QString &alias)
{
    // Compared exactly, so that a change of letter case reaches the copies too; a missing copy is filled.
    TSQLStatement vouchers;
    vouchers.AddLine(QStringLiteral("update transactlog set inchargename = :name: where inchargeid = :id:"));
    vouchers.AddLine(QStringLiteral("and (inchargename is null or inchargename <> :name: collate binary)"));
    TSQLStatement others;
    others.AddLine(QStringLiteral("update receivepay2 set refname = :name:, refalias = :alias:"));
    others.AddLine(QStringLiteral("where reftype = 2 and refid = :id:"));
    others.AddLine(QStringLiteral("and (refname is null or refname <> :name: collate binary"));
    others.AddLine(QStringLiteral("or refalias is null or refalias <> :alias: collate binary)"));
    QStringList statements;
    // The statements are returned as text and not run, so that SaveEmployee can run them inside
    // the post's callback.
    for (TSQLStatement *st : {&vouchers, &others}) {
        st->SetString(QStringLiteral(":name:"), fullName);
        st->SetString(QStringLiteral(":alias:"), alias);
        st->SetInt64(QStringLiteral(":id:"), employeeId);
        statements << st->GetText();
    }
    return statements;
}

qint64 SaveEmployee(TRecordSet &records, bool append, const TEmployeeFields &fields,
                    const TLoginFields *login)
{
    // The key is read before any write; it is 0 for an append, which CheckLogin treats as a new
    // employee.
    const qint64 existing = append ? 0 : records.Key();
    // Both checks run before any write, so a refusal leaves the record set and chmod unchanged.
    if (login && !LoggedInAsAdministrator())
        throw EEmployeeRefused(QStringLiteral("로그인 계정과 권한은 관리자만 설정할 수 있습니다."),
                               EEmployeeRefused::None);
    if (login)
        CheckLogin(existing, *login);
    const TFieldValues values = {{QStringLiteral("Alias"), fields.Alias},
                                 {QStringLiteral("FullName"), fields.FullName},
                                 {QStringLiteral("SSN"), fields.SSN},
                                 {QStringLiteral("ZipCode"), fields.ZipCode},
                                 {QStringLiteral("Address1"), fields.Address1},
                                 {QStringLiteral("Address2"), fields.Address2},
                                 {QStringLiteral("HomePhone"), fields.HomePhone},
                                 {QStringLiteral("CellPhone"), fields.CellPhone},
                                 {QStringLiteral("HireDate"), fields.HireDate},
                                 {QStringLiteral("DivisionName"), fields.DivisionName}};
    // Without a login the callback does nothing, and chmod stays as it was.
    const auto writeLogin = [login](qint64 key) {
        if (login)
            WriteLogin(key, *login);
    };
    if (append)
        return records.Append(values, writeLogin);
    // Compared with the stored full name before Post overwrites it. A change of alias alone does
    // not run the rename statements.
    const bool renamed = records.Text(QStringLiteral("FullName")) != fields.FullName;
    // Inside the callback the renames run first, then the login is written, both for the key of
    // the row just posted.
    records.Post(values, [renamed, &fields, &writeLogin](qint64 key) {
        if (renamed) {
            for (const QString &statement : EmployeeRenameStatements(key, fields.FullName, fields.Alias))
                ExecQuery(statement);
        }
        writeLogin(key);
    });
    // existing was taken before Post, so the key is returned even if the row no longer shows in
    // the set afterwards.
    return existing;
}

void DeleteEmployeeRecord(TRecordSet &records)
{
    const QString refusal = EmployeeDeleteRefusal({records.Key()});
    if (!refusal.isEmpty())
        throw EEmployeeRefused(refusal, EEmployeeRefused::None);
    // DeleteEmployeeLogin is passed as the callback and is given the deleted employee's key.
    records.Delete(DeleteEmployeeLogin);
}

QString EmployeeDeleteRefusal(const QList<qint64> &employeeIds)
{
    // Without secure mode nobody logs in, so no login has anyone to keep it from.
    if (SecureMode == 0 || LoggedInAsAdministrator())
        return QString();
    // One employee with a login is enough to refuse the whole list; the loop stops at the first.
    for (const qint64 id : employeeIds) {
        if (EmployeeHasLogin(id))
            return QStringLiteral("로그인 계정이 있는 사원은 관리자만 삭제할 수 있습니다.");
    }
    return QString();
}

void DeleteEmployeeLogin(qint64 employeeId)
{
    ExecQuery(SqlWithId(QStringLiteral("delete from chmod where empid = :id:"), employeeId));
}

QStringList DivisionNameList(const TRecordSet &records)
{
    QStringList names = records.AllValues(QStringLiteral("DivisionName"));
    // Empty names are dropped before sorting, so no blank entry reaches the list.
    names.removeAll(QString());
    names.sort(Qt::CaseInsensitive);
    QStringList distinct;
    for (const QString &name : std::as_const(names)) {
        // Comparing letters without regard to case keeps one entry for names such as "Sales" and
        // "sales"; which spelling survives depends on the sorted order.
        if (!distinct.contains(name, Qt::CaseInsensitive))
            distinct << name;
    }
    return distinct;
}

QDate ReadHireDate(const QString &stored)
{
    // Trimmed first, so spaces around a stored date do not make it invalid.
    const QString text = stored.trimmed();
    // The formats are tried in this order and the first valid date wins, e.g. "2021.03.05" fails
    // the first two and matches "yyyy.MM.dd", while "2021-3-5" matches only "yyyy-M-d". A text
    // that matches none gives an invalid QDate.
    for (const QString &format :
         {QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyy/MM/dd"), QStringLiteral("yyyy.MM.dd"),
          QStringLiteral("yyyy-M-d"), QStringLiteral("yyyy/M/d"), QStringLiteral("yyyy.M.d")}) {
        const QDate date = QDate::fromString(text, format);
        if (date.isValid())
            return date;
    }
    return {};
}
