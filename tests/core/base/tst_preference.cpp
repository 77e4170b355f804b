/*
 * Tests TPreference, which maps backslash key paths onto groups of a QSettings ini file. It also
 * tests the company list kept in the globals CompanyList and CompanyListLoaded and stored through
 * LoadCompanyList, SaveCompanyList and AddCompany, along with the permissions of the settings file
 * and custom.ini. init empties the store and both globals before each test, and raw checks go
 * through RawSettings or a QSettings of SettingsFile().
 */
#include "TestSupport.h"
#include "base/IniFile.h"
#include "base/Preference.h"

#include <QFileInfo>
#include <QSettings>

namespace {

// Stored as the group Company in the file, as the raw checks below show.
const QString CompanyKey = QStringLiteral("Software\\Quillbrook\\Company");

// Replaces the in-memory list and stores it, so a later load reads exactly these items.
void Register(const QList<TCompanyListItem> &items)
{
    CompanyList = items;
    SaveCompanyList();
}

QStringList Names()
{
    QStringList names;
    for (const auto &item : std::as_const(CompanyList))
        names << item.Name;
    return names;
}

// Every group and other bit; a path is the owner's alone when none of these is set.
constexpr QFile::Permissions Others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

bool OwnerOnly(const QString &path, QFile::Permissions owner)
{
    const QFile::Permissions mode = QFileInfo(path).permissions();
    // True only when the path exists, has no group or other bit, and has every bit of owner; extra
    // owner bits do not fail it.
    return QFileInfo::exists(path) && (mode & Others) == 0 && (mode & owner) == owner;
}

// A home of its own for the test, so that the program makes every folder of its settings itself.
class TFreshHome
{
public:
    TFreshHome()
        : m_previous(qgetenv("HOME"))
    {
        // HOME points at a new empty temporary folder for the object's life, so no settings folder
        // exists yet.
        qputenv("HOME", m_home.path().toLocal8Bit());
    }
    ~TFreshHome() { qputenv("HOME", m_previous); }
    TFreshHome(const TFreshHome &) = delete;
    TFreshHome &operator=(const TFreshHome &) = delete;
    QString Path() const { return m_home.path(); }

private:
    QTemporaryDir m_home;
    QByteArray m_previous;
};

} // namespace

class TestPreference : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function; clearing the store, the list and the loaded
    // flag keeps one test's values and companies out of the next.
    void init()
    {
        RawSettings().clear();
        CompanyList.clear();
        CompanyListLoaded = false;
    }

    void missingNumbersReadAndWriteMinusOne()
    {
        TPreference pref(QStringLiteral("Software\\Quillbrook\\Option\\Printer"));
        QVERIFY(!pref.ValueExists(QStringLiteral("DefaultPrinter")));
        // A missing integer reads -1, and that -1 is also stored, so afterwards the value exists.
        QCOMPARE(pref.ReadInteger(QStringLiteral("DefaultPrinter")), -1);
        QVERIFY(pref.ValueExists(QStringLiteral("DefaultPrinter")));
        // Software\Quillbrook\Option\Printer lands in the group Option/Printer of the raw file.
        QCOMPARE(RawSettings().value(QStringLiteral("Option/Printer/DefaultPrinter")).toInt(), -1);
        QCOMPARE(pref.ReadFloat(QStringLiteral("LeftMargin")), -1.0);
        QVERIFY(pref.ValueExists(QStringLiteral("LeftMargin")));
        // A missing text reads empty and is not written.
        QCOMPARE(pref.ReadString(QStringLiteral("FontName")), QString());
        QVERIFY(!pref.ValueExists(QStringLiteral("FontName")));
    }

    void namesIgnoreCase()
    {
        TPreference(QStringLiteral("Software\\Quillbrook\\Option\\Printer"))
            .WriteString(QStringLiteral("FontName"), QStringLiteral("바탕"));
        // The same path in other letter case reaches the same group and key.
        TPreference other(QStringLiteral("software\\QUILLBROOK\\option\\PRINTER"));
        QCOMPARE(other.ReadString(QStringLiteral("fontname")), QStringLiteral("바탕"));
        other.WriteString(QStringLiteral("FONTNAME"), QStringLiteral("돋움"));
        // Written over the stored spelling, not beside it.
        QSettings raw = RawSettings();
        raw.beginGroup(QStringLiteral("Option/Printer"));
        QCOMPARE(raw.childKeys(), QStringList{QStringLiteral("FontName")});
        QCOMPARE(raw.value(QStringLiteral("FontName")).toString(), QStringLiteral("돋움"));
        // The path was written in two spellings, yet the file holds one top group, Option.
        QCOMPARE(QSettings(SettingsFile(), QSettings::IniFormat).childGroups(),
                 QStringList{QStringLiteral("Option")});
    }

    void valuesRoundTrip()
    {
        TPreference pref(QStringLiteral("Software\\Quillbrook\\Option"));
        pref.WriteInteger(QStringLiteral("ConfirmToQuit"), 0);
        pref.WriteFloat(QStringLiteral("Margin"), 12.345678901234);
        QCOMPARE(pref.ReadInteger(QStringLiteral("ConfirmToQuit")), 0);
        QCOMPARE(pref.ReadFloat(QStringLiteral("Margin")), 12.345678901234);
        // Deleting by a lower-case name still removes ConfirmToQuit.
        pref.DeleteValue(QStringLiteral("confirmtoquit"));
        QVERIFY(!pref.ValueExists(QStringLiteral("ConfirmToQuit")));
        // The root path maps to no group: the value sits at the top of the file.
        TPreference(QLatin1String(RegistryRoot))
            .WriteString(QStringLiteral("InstallPath"), QStringLiteral("/opt/qb"));
        QCOMPARE(RawSettings().value(QStringLiteral("InstallPath")).toString(), QStringLiteral("/opt/qb"));
    }

    void wrongTypeRaises()
    {
        TPreference pref(QStringLiteral("Software\\Quillbrook\\Option"));
        pref.WriteString(QStringLiteral("BackupOnExit"), QStringLiteral("yes"));
        // Unlike TIniFile, which falls back to its default, TPreference throws ERegistryError when
        // stored text is not a number, for integers and floats alike.
        QVERIFY_THROWS_EXCEPTION(ERegistryError, pref.ReadInteger(QStringLiteral("BackupOnExit")));
        QVERIFY_THROWS_EXCEPTION(ERegistryError, pref.ReadFloat(QStringLiteral("BackupOnExit")));
    }

    void companyListGapsCloseAndEmptiesDrop()
    {
        TPreference pref(CompanyKey);
        // Indices 00, 03, 05, 07 and 09 leave gaps; 05 has an empty path and 07 an empty name.
        pref.WriteString(QStringLiteral("Company00Name"), QStringLiteral("A"));
        pref.WriteString(QStringLiteral("Company00Path"), QStringLiteral("/a"));
        pref.WriteString(QStringLiteral("Company03Name"), QStringLiteral("B"));
        pref.WriteString(QStringLiteral("Company03Path"), QStringLiteral("/b"));
        pref.WriteString(QStringLiteral("Company03Key"), QStringLiteral("kb"));
        pref.WriteString(QStringLiteral("Company05Name"), QStringLiteral("no path"));
        pref.WriteString(QStringLiteral("Company05Path"), QString());
        pref.WriteString(QStringLiteral("Company07Name"), QString());
        pref.WriteString(QStringLiteral("Company07Path"), QStringLiteral("/nameless"));
        pref.WriteString(QStringLiteral("Company09Name"), QStringLiteral("C"));
        pref.WriteString(QStringLiteral("Company09Path"), QStringLiteral("/c"));
        LoadCompanyList();
        // Gaps close and both entries with an empty field drop, which leaves A, B and C in index
        // order.
        QCOMPARE(Names(), QStringList({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
        QCOMPARE(CompanyList[1].Key, QStringLiteral("kb"));
        // A has no Key entry, so its Key reads empty.
        QCOMPARE(CompanyList[0].Key, QString());

        // Removing B and saving renumbers from 00, so C moves from index 09 to 01.
        CompanyList.removeAt(1);
        SaveCompanyList();
        QSettings raw = RawSettings();
        raw.beginGroup(QStringLiteral("Company"));
        QStringList keys = raw.childKeys();
        keys.sort();
        // Six keys only: each entry writes Key, Name and Path, even an empty Key, and none of the
        // old 03 to 09 keys remains.
        QCOMPARE(keys, QStringList({QStringLiteral("Company00Key"), QStringLiteral("Company00Name"),
                                    QStringLiteral("Company00Path"), QStringLiteral("Company01Key"),
                                    QStringLiteral("Company01Name"), QStringLiteral("Company01Path")}));
        QCOMPARE(raw.value(QStringLiteral("Company01Path")).toString(), QStringLiteral("/c"));
    }

    void addCompanyNaming()
    {
        Register({{QString(), QStringLiteral("Acme"), QStringLiteral("/data/acme")}});
        CompanyListLoaded = false;
        CompanyList.clear(); // a company picked at start-up: the stored list must be read first
        // Both adds reuse the stored name Acme, so they get (2) and (3) in turn; had the stored
        // list not been read first, the first add would take plain Acme.
        AddCompany(QStringLiteral("k2"), QStringLiteral("Acme"), QStringLiteral("/data/acme2"));
        AddCompany(QStringLiteral("k3"), QStringLiteral("Acme"), QStringLiteral("/data/acme3"));
        QCOMPARE(Names(),
                 QStringList({QStringLiteral("Acme"), QStringLiteral("Acme(2)"), QStringLiteral("Acme(3)")}));

        // The same folder again changes nothing; other letter case is another folder.
        AddCompany(QStringLiteral("k4"), QStringLiteral("Other"), QStringLiteral("/data/acme2"));
        // Still three entries: /data/acme2 matched an existing path exactly.
        QCOMPARE(CompanyList.size(), 3);
        AddCompany(QStringLiteral("k5"), QStringLiteral("Other"), QStringLiteral("/data/ACME2"));
        // Other is not taken yet, so the fourth entry keeps the plain name, as the reload shows.
        QCOMPARE(CompanyList.size(), 4);

        // Stored as well as kept in memory.
        LoadCompanyList();
        QCOMPARE(Names(), QStringList({QStringLiteral("Acme"), QStringLiteral("Acme(2)"),
                                       QStringLiteral("Acme(3)"), QStringLiteral("Other")}));
        // The key passed to AddCompany is stored with its entry and survives the reload.
        QCOMPARE(CompanyList[2].Key, QStringLiteral("k3"));
    }

    void filesAreTheUsersAlone_data()
    {
        // Runs once for the settings file written through TPreference and once for custom.ini
        // written through TIniFile.
        QTest::addColumn<bool>("settings");
        QTest::newRow("settings file") << true;
        QTest::newRow("custom.ini") << false;
    }
    void filesAreTheUsersAlone()
    {
        QFETCH(bool, settings);
        // With a fresh HOME, the config folder and every folder between it and home are made by
        // the first write.
        const TFreshHome home;
        QVERIFY(!QFileInfo::exists(ConfigFolder()));
        const QString file = settings ? SettingsFile() : CustomIniFile();
        // Each writer is a temporary that is gone at the end of its statement, before the checks
        // that follow.
        const auto write = [settings](const QString &value) {
            if (settings)
                TPreference(QStringLiteral("Software\\Quillbrook\\Option"))
                    .WriteString(QStringLiteral("Mail0"), value);
            else
                TIniFile(CustomIniFile())
                    .WriteString(QStringLiteral("거래처정보"), QStringLiteral("Width"), value);
        };
        write(QStringLiteral("1"));
        QVERIFY(QFile(file).size() > 0);
        QVERIFY2(OwnerOnly(file, QFile::ReadOwner | QFile::WriteOwner), qPrintable(file));
        // Every folder the program made on the way, and only those.
        const QFile::Permissions folder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        // Walks up one parent at a time from the config folder and stops at home, which
        // QTemporaryDir made and is not checked.
        for (QString made = ConfigFolder(); made != home.Path(); made = QFileInfo(made).path())
            QVERIFY2(OwnerOnly(made, folder), qPrintable(made));

        // A file left readable by everyone is the user's alone again at the next write.
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                QFile::ReadOther));
        // The file was left at 0644; this write must take group and other read away again.
        write(QStringLiteral("2"));
        QVERIFY(OwnerOnly(file, QFile::ReadOwner | QFile::WriteOwner));
    }

    void addCompanyWhenEverySuffixIsTaken()
    {
        // X plus X(2) through X(99) gives 1 + 98 = 99 entries, so every suffix up to 99 is taken.
        QList<TCompanyListItem> items{{QString(), QStringLiteral("X"), QStringLiteral("/x")}};
        for (int n = 2; n <= 99; ++n)
            items.append({QString(), QStringLiteral("X(%1)").arg(n), QStringLiteral("/x%1").arg(n)});
        CompanyList = items;
        // Marked loaded so that AddCompany works on this list instead of reading the store, which
        // init emptied.
        CompanyListLoaded = true;
        AddCompany(QString(), QStringLiteral("X"), QStringLiteral("/new"));
        // With no free suffix, the entry for /new is still appended and named X(99), making 100
        // entries.
        QCOMPARE(CompanyList.last().Name, QStringLiteral("X(99)"));
        QCOMPARE(CompanyList.size(), 100);
    }
};

QB_TEST_MAIN(TestPreference)
#include "tst_preference.moc"
