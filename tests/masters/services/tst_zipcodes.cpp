/*
 * Tests the zip code services. LoadZipCodes reads rows from a database file, FilterZipCodes
 * returns the indexes of the rows matching a search text, ZipSearchWords shortens region words,
 * and ZipSearchText and ZipDisplayAddress build address texts. initTestCase writes the fixture
 * file once into a temporary directory and loads it into m_rows, which every search test reads.
 * The failure tests write their own files beside it. After each load, success or failure, the
 * loader's named connection must no longer be registered.
 */
#include "../ZipFixture.h"
#include "TestSupport.h"
#include "data/Dbacc.h"
#include "masters/services/ZipCodes.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>

namespace {

// FilterZipCodes answers with row indexes; this maps them to zip codes in the order given. at()
// throws on a bad index rather than reading past the vector.
QStringList Codes(const std::vector<TZipCodeRow> &rows, const std::vector<int> &shown)
{
    QStringList codes;
    for (const int i : shown)
        codes << rows.at(size_t(i)).ZipCode;
    return codes;
}

// The message LoadZipCodes gives for the file; empty when it read rows.
QString LoadFailure(const QString &file)
{
    // Only EDatabaseError is caught here; any other exception escapes and fails the test.
    try {
        LoadZipCodes(file);
    } catch (const EDatabaseError &e) {
        return e.Message();
    }
    return {};
}

} // namespace

class TestZipCodes : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::vector<TZipCodeRow> m_rows;

private slots:
    // This runs once before all tests, so m_rows is loaded from the fixture file a single time and
    // shared by them.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString file = m_dir.filePath(QStringLiteral("zipcode.mdb"));
        ZipFixture::Write(file, ZipFixture::Rows());
        m_rows = LoadZipCodes(file);
        // The load must remove its named connection again, which the failure test also checks on
        // every path.
        QVERIFY(!QSqlDatabase::contains(QStringLiteral("QuillbrookZipCode")));
    }

    // This checks the row count and all six fields of the first row against what the fixture
    // wrote.
    void readsEveryRow()
    {
        const std::vector<TZipCodeRow> written = ZipFixture::Rows();
        QCOMPARE(m_rows.size(), written.size());
        const TZipCodeRow &first = m_rows.front();
        const TZipCodeRow &expected = written.front();
        QCOMPARE((QStringList{first.ZipCode, first.Sido, first.Gugun, first.Dong, first.Ri, first.Bunji}),
                 (QStringList{expected.ZipCode, expected.Sido, expected.Gugun, expected.Dong, expected.Ri,
                              expected.Bunji}));
    }

    // Results are listed in table order. Each word must match, so "강남구 역삼" narrows three rows to
    // one. The long form of Seoul's name is shortened to the stored form before matching, while
    // "경상남도" stays whole and finds nothing. A doubled blank yields an empty word that matches
    // nothing, and land numbers are not searched. An empty text lists all six rows.
    void search_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("long province name shortened")
            << QStringLiteral("서울특별시 강남구") << QStringList{"135-080", "135-090", "135-100"};
        QTest::newRow("two words") << QStringLiteral("강남구 역삼") << QStringList{"135-080"};
        QTest::newRow("a province not stored that way") << QStringLiteral("경상남도") << QStringList{};
        QTest::newRow("the short name as stored") << QStringLiteral("경남 창원") << QStringList{"641-010"};
        QTest::newRow("two blanks give an empty word") << QStringLiteral("서울  강남구") << QStringList{};
        QTest::newRow("outer blanks trimmed") << QStringLiteral("  역삼동 ") << QStringList{"135-080"};
        QTest::newRow("case-sensitive") << QStringLiteral("abc") << QStringList{};
        QTest::newRow("case as stored") << QStringLiteral("ABC") << QStringList{"135-100"};
        QTest::newRow("land numbers are not searched") << QStringLiteral("101") << QStringList{};
        QTest::newRow("village") << QStringLiteral("경기 수기리") << QStringList{"445-170"};
        QTest::newRow("empty box lists all")
            << QString() << QStringList{"135-080", "135-090", "135-100", "100-010", "641-010", "445-170"};
    }

    void search()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, found);
        QCOMPARE(Codes(m_rows, FilterZipCodes(m_rows, search)), found);
    }

    // The first three words lose their suffix, while "경상남도" is left whole and "역삼동" is not
    // touched.
    void regionWordsAreShortened()
    {
        QCOMPARE(ZipSearchWords(QStringLiteral("서울특별시 부산광역시 경기도 경상남도 역삼동")),
                 (QStringList{"서울", "부산", "경기", "경상남도", "역삼동"}));
    }

    void addressOfAPick()
    {
        // An unknown code yields a default-constructed row, so a mistyped code here shows up as a
        // wrong address text rather than a crash.
        const auto byCode = [this](const char *code) {
            for (const TZipCodeRow &row : m_rows) {
                if (row.ZipCode == QLatin1String(code))
                    return row;
            }
            return TZipCodeRow{};
        };
        // No village: the address ends in a blank after the town; the land numbers are not part of it.
        QCOMPARE(ZipSearchText(byCode("135-080")), QStringLiteral("서울 강남구 역삼동 "));
        // With a village, the search text ends in the village with no trailing blank. The display
        // address then adds the land numbers after a blank.
        QCOMPARE(ZipSearchText(byCode("445-170")), QStringLiteral("경기 화성시 봉담읍 수기리"));
        QCOMPARE(ZipDisplayAddress(byCode("445-170")), QStringLiteral("경기 화성시 봉담읍 수기리 101~200"));
    }

    void theBuiltDatabaseHasTheTableAndNoRows()
    {
        // The built database has the table but no rows, so loading it fails with the empty-data
        // message, and that message names the file.
        const QString message = LoadFailure(QStringLiteral(QB_ZIPCODE_FILE));
        QVERIFY2(message.startsWith(QStringLiteral("우편번호 자료가 없습니다.")), qPrintable(message));
        QVERIFY(message.contains(QStringLiteral(QB_ZIPCODE_FILE)));
    }

    // The messages are prefixes of what LoadFailure returns. A file that is not a database and one
    // without the table give the same message.
    void failures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty table") << QStringLiteral("empty")
                                     << QStringLiteral("우편번호 자료가 없습니다.");
        QTest::newRow("missing file")
            << QStringLiteral("missing") << QStringLiteral("우편번호 자료 파일을 찾을 수 없습니다.");
        QTest::newRow("not a database")
            << QStringLiteral("garbage") << QStringLiteral("우편번호 자료를 읽을 수 없습니다.");
        QTest::newRow("no zipcode table")
            << QStringLiteral("other") << QStringLiteral("우편번호 자료를 읽을 수 없습니다.");
    }

    void failures()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        // The "missing" kind writes nothing, so its path does not exist when the load runs.
        const QString file = QDir(m_dir.path()).filePath(kind + QStringLiteral(".mdb"));
        if (kind == QLatin1String("empty")) {
            ZipFixture::Write(file, {});
        } else if (kind == QLatin1String("garbage")) {
            QFile garbage(file);
            QVERIFY(garbage.open(QIODevice::WriteOnly));
            garbage.write(QByteArray(4096, 'x'));
        } else if (kind == QLatin1String("other")) {
            ZipFixture::WriteOtherTable(file);
        }
        // The bytes are taken before the load so that the compare below proves the load left the
        // file untouched.
        const QByteArray before = QFile::exists(file) ? ZipFixture::Contents(file) : QByteArray();
        const QString shown = LoadFailure(file);
        QVERIFY2(shown.startsWith(message), qPrintable(shown));
        // Every failure message must name the file it was about.
        QVERIFY(shown.contains(file));
        // Read only: a missing file is not made, an existing one not touched.
        QCOMPARE(QFile::exists(file), kind != QLatin1String("missing"));
        if (kind != QLatin1String("missing"))
            QCOMPARE(ZipFixture::Contents(file), before);
        QVERIFY(!QSqlDatabase::contains(QStringLiteral("QuillbrookZipCode")));
    }
};

QB_TEST_MAIN(TestZipCodes)
#include "tst_zipcodes.moc"
