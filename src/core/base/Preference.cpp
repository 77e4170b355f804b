/*
 * Keeps the user's settings in one INI file under the config folder, addressed by registry-style
 * key paths, and keeps the list of registered company folders in it. Each read, write or delete
 * enters the group for its key path through a GroupScope. It then matches the value name
 * case-insensitively against stored names and works on one shared QSettings object. The folder and
 * file are made owner-only before QSettings first opens them, and each TPreference's destructor
 * syncs and tightens the file again. CompanyList is filled on demand by LoadCompanyList, and
 * AddCompany rewrites every slot through SaveCompanyList.
 */
#include "base/Preference.h"

#include "base/SystemFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <cerrno>
#include <memory>

#include <sys/stat.h>

// Entries in slot order as loaded, then in append order; SaveCompanyList writes entry i into slot
// i.
QList<TCompanyListItem> CompanyList;
bool CompanyListLoaded = false;

namespace {

constexpr QFile::Permissions OwnerOnly =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;

QSettings &Settings()
{
    // One object for the run: QSettings caches the file and writes it back on change. Its writes keep
    // the mode of the file they replace.
    static std::unique_ptr<QSettings> settings;
    // Rebuilt whenever SettingsFile() names another path than the open one, so a changed config
    // location is followed.
    if (!settings || settings->fileName() != SettingsFile()) {
        MakePrivateFolder(ConfigFolder());
        PreparePrivateFile(SettingsFile());
        settings = std::make_unique<QSettings>(SettingsFile(), QSettings::IniFormat);
    }
    return *settings;
}

// The group of the registry path below the program's root, each part spelled as stored already
// (the registry did not care about case; the settings file does).
QString ResolveGroup(const QString &keyPath)
{
    QString path = keyPath;
    // For example, "Software/Quillbrook/Option/Printer" becomes "\Option\Printer" after the root
    // is cut, and the split, skipping the empty part, gives "Option" and "Printer".
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    const QString root = QLatin1String(RegistryRoot);
    if (path.startsWith(root, Qt::CaseInsensitive))
        path = path.mid(root.size());
    QSettings &s = Settings();
    QStringList resolved;
    for (const QString &part : path.split(QLatin1Char('\\'), Qt::SkipEmptyParts)) {
        QString name = part;
        // childGroups lists the groups of the current group, and beginGroup below descends, so
        // each part is matched one level deeper; a part with no stored match keeps the spelling
        // given.
        for (const QString &existing : s.childGroups()) {
            if (existing.compare(part, Qt::CaseInsensitive) == 0) {
                name = existing;
                break;
            }
        }
        resolved << name;
        s.beginGroup(name);
    }
    // Leaves as many groups as were entered, so the shared object is back where the caller had it.
    for (int i = 0; i < resolved.size(); ++i)
        s.endGroup();
    // Empty when the path is only the root, and GroupScope then enters nothing.
    return resolved.join(QLatin1Char('/'));
}

// Enters the resolved group for its lifetime and leaves it on destruction; because all scopes
// share one QSettings group stack, they must close in reverse order of opening.
class GroupScope
{
public:
    explicit GroupScope(const QString &keyPath)
    {
        const QString group = ResolveGroup(keyPath);
        if (!group.isEmpty()) {
            Settings().beginGroup(group);
            m_entered = true;
        }
    }
    ~GroupScope()
    {
        if (m_entered)
            Settings().endGroup();
    }
    GroupScope(const GroupScope &) = delete;
    GroupScope &operator=(const GroupScope &) = delete;

    // The value's name as stored, or the name as given when there is none.
    QString Resolve(const QString &name) const
    {
        // Looks only at the keys of the group entered by this scope and returns the first
        // case-insensitive match.
        for (const QString &existing : Settings().childKeys()) {
            if (existing.compare(name, Qt::CaseInsensitive) == 0)
                return existing;
        }
        return name;
    }

private:
    bool m_entered = false;
};

} // namespace

QString CompanyValueName(int index, const char *field)
{
    // The index is padded to two digits: (7, "Path") gives "Company07Path".
    return QStringLiteral("Company%1%2").arg(index, 2, 10, QLatin1Char('0')).arg(QLatin1String(field));
}

QString ConfigFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("Quillbrook"));
}

QString SettingsFile()
{
    return QDir(ConfigFolder()).filePath(QStringLiteral("Quillbrook.conf"));
}

bool MakePrivateFolder(const QString &folder, QString *why)
{
    // Climbs parent by parent until one exists; at the filesystem root the parent equals the path
    // and the climb stops.
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    if (QFileInfo(path).isDir())
        return true;
    const QString parent = QFileInfo(path).path();
    if (parent == path || !MakePrivateFolder(parent, why))
        return false;
    const QByteArray name = QFile::encodeName(path);
    // 0700, less what the umask removes.
    if (::mkdir(name.constData(), S_IRWXU) == 0)
        return true;
    const int error = errno;
    // Another process may have made the folder between the check and mkdir, which is not a
    // failure.
    if (QFileInfo(path).isDir())
        return true;
    if (why) {
        *why = error == EEXIST
                   ? QStringLiteral("%1 은(는) 폴더가 아닙니다.").arg(QDir::toNativeSeparators(path))
                   : QStringLiteral("%1 폴더를 만들 수 없습니다: %2")
                         .arg(QDir::toNativeSeparators(path), FileErrorText(error));
    }
    return false;
}

bool PreparePrivateFile(const QString &file)
{
    if (!QFileInfo::exists(file)) {
        QFile created(file);
        // NewOnly fails when the file appeared meanwhile; it is then only tightened.
        if (!created.open(QIODevice::WriteOnly | QIODevice::NewOnly, OwnerOnly))
            return QFileInfo::exists(file) && QFile::setPermissions(file, OwnerOnly);
        return true;
    }
    // An existing file is set to 0600 on every call, whatever mode it had.
    return QFile::setPermissions(file, OwnerOnly);
}

TPreference::TPreference(const QString &keyPath)
    : m_keyPath(keyPath)
{}

TPreference::~TPreference()
{
    Settings().sync();
    // A file written before the program kept it private is made so at the next write.
    PreparePrivateFile(SettingsFile());
}

bool TPreference::ValueExists(const QString &name) const
{
    GroupScope scope(m_keyPath);
    return Settings().contains(scope.Resolve(name));
}

int TPreference::ReadInteger(const QString &name)
{
    {
        GroupScope scope(m_keyPath);
        const QString key = scope.Resolve(name);
        if (Settings().contains(key)) {
            bool ok = false;
            // Stored as text and trimmed, so " 12 " reads 12 and "abc" throws.
            const int value = Settings().value(key).toString().trimmed().toInt(&ok);
            if (!ok)
                throw ERegistryError("Invalid data type for '" + name.toStdString() + "'");
            return value;
        }
    }
    WriteInteger(name, -1);
    return -1;
}

double TPreference::ReadFloat(const QString &name)
{
    {
        GroupScope scope(m_keyPath);
        const QString key = scope.Resolve(name);
        if (Settings().contains(key)) {
            bool ok = false;
            const double value = Settings().value(key).toString().trimmed().toDouble(&ok);
            if (!ok)
                throw ERegistryError("Invalid data type for '" + name.toStdString() + "'");
            return value;
        }
    }
    WriteFloat(name, -1);
    return -1;
}

QString TPreference::ReadString(const QString &name) const
{
    GroupScope scope(m_keyPath);
    return Settings().value(scope.Resolve(name)).toString();
}

void TPreference::WriteInteger(const QString &name, int value)
{
    GroupScope scope(m_keyPath);
    Settings().setValue(scope.Resolve(name), value);
}

void TPreference::WriteFloat(const QString &name, double value)
{
    GroupScope scope(m_keyPath);
    // 17 significant digits read back as the same double.
    Settings().setValue(scope.Resolve(name), QString::number(value, 'g', 17));
}

void TPreference::WriteString(const QString &name, const QString &value)
{
    GroupScope scope(m_keyPath);
    Settings().setValue(scope.Resolve(name), value);
}

void TPreference::DeleteValue(const QString &name)
{
    GroupScope scope(m_keyPath);
    Settings().remove(scope.Resolve(name));
}

void LoadCompanyList()
{
    CompanyList.clear();
    TPreference pref{QLatin1String(CompanyKeyPath)};
    // A slot counts only with a non-empty name and path; its key may be empty.
    for (int i = 0; i <= 99; ++i) {
        if (!pref.ValueExists(CompanyValueName(i, "Name")))
            continue;
        const QString name = pref.ReadString(CompanyValueName(i, "Name"));
        if (name.isEmpty())
            continue;
        const QString path = pref.ReadString(CompanyValueName(i, "Path"));
        if (path.isEmpty())
            continue;
        CompanyList.append({pref.ReadString(CompanyValueName(i, "Key")), name, path});
    }
    CompanyListLoaded = true;
}

void SaveCompanyList()
{
    TPreference pref{QLatin1String(CompanyKeyPath)};
    // All 100 slots are cleared first, so slots beyond a shorter list keep no old entries.
    for (int i = 0; i <= 99; ++i) {
        for (const char *field : {"Key", "Name", "Path"})
            pref.DeleteValue(CompanyValueName(i, field));
    }
    for (int i = 0; i < CompanyList.size(); ++i) {
        pref.WriteString(CompanyValueName(i, "Key"), CompanyList[i].Key);
        pref.WriteString(CompanyValueName(i, "Name"), CompanyList[i].Name);
        pref.WriteString(CompanyValueName(i, "Path"), CompanyList[i].Path);
    }
}

void AddCompany(const QString &key, const QString &name, const QString &path)
{
    if (!CompanyListLoaded)
        LoadCompanyList();
    const auto hasName = [](const QString &n) {
        return std::any_of(CompanyList.cbegin(), CompanyList.cend(),
                           [&n](const TCompanyListItem &item) { return item.Name == n; });
    };
    // An identical path leaves the list and the file untouched.
    for (const TCompanyListItem &item : std::as_const(CompanyList)) {
        if (item.Path == path)
            return;
    }
    QString finalName = name;
    if (hasName(name)) {
        int n = 2;
        // With "Acme" taken, this tries "Acme(2)", "Acme(3)" and so on, stopping at the first free
        // name or at n = 99, which is then used.
        while (n < 99 && hasName(QStringLiteral("%1(%2)").arg(name).arg(n)))
            ++n;
        finalName = QStringLiteral("%1(%2)").arg(name).arg(n);
    }
    CompanyList.append({key, finalName, path});
    SaveCompanyList();
}
