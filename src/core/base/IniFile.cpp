/*
 * An INI file is read once into an ordered list of sections with their key/value entries, reads
 * and writes are served from that list, and the whole list is written back through QSaveFile when
 * anything changed. Section and key names are matched without regard to case by linear search, and
 * the first spelling seen is the one kept and written. Every write and every delete that removes
 * something sets m_dirty; UpdateFile clears it only after a successful commit, and the destructor
 * calls UpdateFile once more.
 */
#include "base/IniFile.h"

#include "base/Preference.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

TIniFile::TIniFile(const QString &fileName)
    : m_fileName(fileName)
{
    // A missing or unreadable file leaves the object empty with no error; the first UpdateFile
    // after a write creates it.
    Load();
}

TIniFile::~TIniFile()
{
    UpdateFile();
}

void TIniFile::Load()
{
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    Section *current = nullptr;
    while (!in.atEnd()) {
        // Comment lines and blank lines are dropped here, so they are gone from the file once it
        // is written back.
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // A repeated header such as "[Grid]" after "[grid]" reopens the earlier section
            // instead of adding another.
            current = &SectionFor(line.mid(1, line.size() - 2).trimmed());
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Lines before the first header and lines without '=' are skipped; the value runs from the
        // first '=', so "a=b=c" gives key a with value "b=c".
        if (!current || equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        bool found = false;
        for (Entry &entry : current->entries) {
            // A repeated key keeps its first position but takes the last value read.
            if (entry.key.compare(key, Qt::CaseInsensitive) == 0) {
                entry.value = value;
                found = true;
                break;
            }
        }
        if (!found)
            current->entries.append({key, value});
    }
    m_dirty = false;
}

const TIniFile::Section *TIniFile::FindSection(const QString &name) const
{
    for (const Section &section : m_sections) {
        if (section.name.compare(name, Qt::CaseInsensitive) == 0)
            return &section;
    }
    return nullptr;
}

TIniFile::Section &TIniFile::SectionFor(const QString &name)
{
    for (Section &section : m_sections) {
        if (section.name.compare(name, Qt::CaseInsensitive) == 0)
            return section;
    }
    m_sections.append({name, {}});
    return m_sections.last();
}

const TIniFile::Entry *TIniFile::FindEntry(const QString &section, const QString &key) const
{
    const Section *s = FindSection(section);
    if (!s)
        return nullptr;
    for (const Entry &entry : s->entries) {
        if (entry.key.compare(key, Qt::CaseInsensitive) == 0)
            return &entry;
    }
    return nullptr;
}

bool TIniFile::SectionExists(const QString &section) const
{
    return FindSection(section) != nullptr;
}

bool TIniFile::ValueExists(const QString &section, const QString &key) const
{
    return FindEntry(section, key) != nullptr;
}

QString TIniFile::ReadString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const Entry *entry = FindEntry(section, key);
    return entry ? entry->value : defaultValue;
}

int TIniFile::ReadInteger(const QString &section, const QString &key, int defaultValue) const
{
    bool ok = false;
    // An empty, missing or non-numeric value such as "yes" fails toInt and gives the default.
    const int value = ReadString(section, key, QString()).toInt(&ok);
    return ok ? value : defaultValue;
}

bool TIniFile::ReadBool(const QString &section, const QString &key, bool defaultValue) const
{
    // "0" is false and any other whole number, "2" included, is true.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(const QString &section, const QString &key, double defaultValue) const
{
    bool ok = false;
    const double value = ReadString(section, key, QString()).toDouble(&ok);
    return ok ? value : defaultValue;
}

QStringList TIniFile::ReadSection(const QString &section) const
{
    QStringList keys;
    if (const Section *s = FindSection(section)) {
        for (const Entry &entry : s->entries)
            keys << entry.key;
    }
    return keys;
}

QStringList TIniFile::ReadSections() const
{
    QStringList names;
    for (const Section &section : m_sections)
        names << section.name;
    return names;
}

void TIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    // One line per value: a line break would end the value early when read back.
    QString single = value;
    single.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    Section &s = SectionFor(section);
    // Set even when the value written equals the stored one, so the file is rewritten on the next
    // UpdateFile.
    m_dirty = true;
    for (Entry &entry : s.entries) {
        if (entry.key.compare(key, Qt::CaseInsensitive) == 0) {
            entry.value = single;
            return;
        }
    }
    s.entries.append({key, single});
}

void TIniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString &section, const QString &key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::WriteFloat(const QString &section, const QString &key, double value)
{
    // Fifteen significant digits: 0.1 is written as "0.1", not as its full binary expansion.
    WriteString(section, key, QString::number(value, 'g', 15));
}

void TIniFile::DeleteKey(const QString &section, const QString &key)
{
    for (Section &s : m_sections) {
        if (s.name.compare(section, Qt::CaseInsensitive) != 0)
            continue;
        const auto removed = s.entries.removeIf(
            [&key](const Entry &e) { return e.key.compare(key, Qt::CaseInsensitive) == 0; });
        // Only a key that was really present marks the object changed; deleting an absent key
        // leaves a clean object clean.
        m_dirty = m_dirty || removed > 0;
    }
}

void TIniFile::EraseSection(const QString &section)
{
    const auto removed = m_sections.removeIf(
        [&section](const Section &s) { return s.name.compare(section, Qt::CaseInsensitive) == 0; });
    m_dirty = m_dirty || removed > 0;
}

bool TIniFile::UpdateFile()
{
    // Nothing has changed since the load or the last commit: the file is left untouched and this
    // counts as success.
    if (!m_dirty)
        return true;
    // The replacement keeps the mode the prepared file has: the user's alone.
    if (!MakePrivateFolder(QFileInfo(m_fileName).absolutePath()) || !PreparePrivateFile(m_fileName))
        return false;
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    for (const Section &section : std::as_const(m_sections)) {
        out << '[' << section.name << "]\n";
        for (const Entry &entry : section.entries)
            out << entry.key << '=' << entry.value << '\n';
        out << '\n';
    }
    out.flush();
    // On a failed commit QSaveFile discards its temporary file and m_dirty stays set, so the
    // destructor tries again.
    if (!file.commit())
        return false;
    m_dirty = false;
    return true;
}

QString CustomIniFile()
{
    return QDir(ConfigFolder()).filePath(QStringLiteral("custom.ini"));
}
