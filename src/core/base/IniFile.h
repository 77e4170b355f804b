#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A small INI file of our own (the layout file custom.ini): UTF-8, sections and keys kept in their
// order and spelling, found without regard to case, Booleans as 1/0. Changes are written by UpdateFile
// and when the object goes away.
class TIniFile
{
public:
    explicit TIniFile(const QString &fileName);
    ~TIniFile();
    TIniFile(const TIniFile &) = delete;
    TIniFile &operator=(const TIniFile &) = delete;

    QString FileName() const { return m_fileName; }

    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &key) const;
    QString ReadString(const QString &section, const QString &key, const QString &defaultValue) const;
    int ReadInteger(const QString &section, const QString &key, int defaultValue) const;
    bool ReadBool(const QString &section, const QString &key, bool defaultValue) const;
    double ReadFloat(const QString &section, const QString &key, double defaultValue) const;
    QStringList ReadSection(const QString &section) const;
    QStringList ReadSections() const;

    void WriteString(const QString &section, const QString &key, const QString &value);
    void WriteInteger(const QString &section, const QString &key, int value);
    void WriteBool(const QString &section, const QString &key, bool value);
    void WriteFloat(const QString &section, const QString &key, double value);
    void DeleteKey(const QString &section, const QString &key);
    void EraseSection(const QString &section);

    // Writes the changes to disk (through a temporary file, so a crash never leaves half a file).
    bool UpdateFile();

private:
    struct Entry
    {
        QString key;
        QString value;
    };
    struct Section
    {
        QString name;
        QList<Entry> entries;
    };

    void Load();
    const Section *FindSection(const QString &name) const;
    Section &SectionFor(const QString &name);
    const Entry *FindEntry(const QString &section, const QString &key) const;

    QString m_fileName;
    QList<Section> m_sections;
    bool m_dirty = false;
};

// ~/.config/Quillbrook/custom.ini
QString CustomIniFile();
