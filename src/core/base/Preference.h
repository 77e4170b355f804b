#pragma once

#include <QList>
#include <QString>

#include <stdexcept>

// A stored setting had another type than the one read (a hand-edited settings file).
class ERegistryError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The user's settings file, ~/.config/Quillbrook/Quillbrook.conf.
QString ConfigFolder();
QString SettingsFile();

// The program's own files under the user's home are readable by the user alone. MakePrivateFolder makes
// the folder with the missing ones above it, each it makes readable by the user alone (0700; folders that
// exist keep their modes); PreparePrivateFile then makes the file readable and writable by the user alone
// (0600), an empty one when it is missing, before anything is written into it. False on failure, with
// the folder that could not be made and why in why.
bool MakePrivateFolder(const QString &folder, QString *why = nullptr);
bool PreparePrivateFile(const QString &file);

// One key of the user's settings, named by its registry path ("Software\Quillbrook\Option\Printer").
// Key and value names are matched without regard to case. A missing number reads -1 and is written
// back as -1, so callers put their default in place of -1.
class TPreference
{
public:
    explicit TPreference(const QString &keyPath);
    // Writes what changed to disk, as closing a registry key did.
    ~TPreference();
    TPreference(const TPreference &) = delete;
    TPreference &operator=(const TPreference &) = delete;

    QString KeyPath() const { return m_keyPath; }

    bool ValueExists(const QString &name) const;
    int ReadInteger(const QString &name);
    double ReadFloat(const QString &name);
    // Empty when missing; writes nothing.
    QString ReadString(const QString &name) const;
    void WriteInteger(const QString &name, int value);
    void WriteFloat(const QString &name, double value);
    void WriteString(const QString &name, const QString &value);
    void DeleteValue(const QString &name);

private:
    QString m_keyPath;
};

inline constexpr char RegistryRoot[] = "Software\\Quillbrook";

// One registered company folder (a shortcut).
struct TCompanyListItem
{
    QString Key;
    QString Name;
    QString Path;
};

// Where the shortcuts are kept, and the value names of entry i ("Company07Path").
inline constexpr char CompanyKeyPath[] = "Software\\Quillbrook\\Company";
QString CompanyValueName(int index, const char *field);

extern QList<TCompanyListItem> CompanyList;
// Whether CompanyList has been read from the settings in this run.
extern bool CompanyListLoaded;

void LoadCompanyList();
void SaveCompanyList();
// Registers a company folder unless that exact path is registered already; a name taken already gets
// "(2)", "(3)" ... up to "(99)".
void AddCompany(const QString &key, const QString &name, const QString &path);
