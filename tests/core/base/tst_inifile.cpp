/*
 * Checks TIniFile against real files: a written file is read back both as raw text and through a
 * new object, lookups are tried in other letter case, and a file that is only read is compared
 * byte for byte afterwards. Each test works in its own QTemporaryDir, so the tests share no file.
 */
#include "TestSupport.h"
#include "base/IniFile.h"

#include <QFile>

class TestIniFile : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip()
    {
        QTemporaryDir dir;
        // The sub folder does not exist yet, so the writes below must make it before the file can
        // be opened further down.
        const QString path = dir.filePath(QStringLiteral("sub/custom.ini"));
        {
            // Scoped so the object is gone before the raw file is read; whatever it writes is on
            // disk by then.
            TIniFile ini(path);
            ini.WriteString(QStringLiteral("매출전표 - (주)퀼브룩"), QStringLiteral("Width"),
                            QStringLiteral("800"));
            ini.WriteBool(QStringLiteral("Quillbrook"), QStringLiteral("Maximized"), true);
            ini.WriteInteger(QStringLiteral("Quillbrook"), QStringLiteral("Version"), 3);
            ini.WriteFloat(QStringLiteral("Quillbrook"), QStringLiteral("Ratio"), 0.25);
            ini.WriteString(QStringLiteral("Quillbrook"), QStringLiteral("Memo"),
                            QStringLiteral("한 줄\r\n두 줄"));
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        // A section header and its keys use '\n' line ends and no spaces around '='.
        QVERIFY(text.contains(QStringLiteral("[매출전표 - (주)퀼브룩]\nWidth=800\n")));
        // A true bool is stored as 1.
        QVERIFY(text.contains(QStringLiteral("Maximized=1\n")));

        TIniFile ini(path);
        // Sections come back in the order they were first written.
        QCOMPARE(ini.ReadSections(),
                 QStringList({QStringLiteral("매출전표 - (주)퀼브룩"), QStringLiteral("Quillbrook")}));
        QCOMPARE(ini.ReadInteger(QStringLiteral("매출전표 - (주)퀼브룩"), QStringLiteral("width"), 0), 800);
        QVERIFY(ini.ReadBool(QStringLiteral("QUILLBROOK"), QStringLiteral("maximized"), false));
        QCOMPARE(ini.ReadInteger(QStringLiteral("Quillbrook"), QStringLiteral("Version"), 0), 3);
        QCOMPARE(ini.ReadFloat(QStringLiteral("Quillbrook"), QStringLiteral("Ratio"), 0), 0.25);
        // The \r and the \n in the stored text each read back as one space, which gives the two
        // spaces between the lines.
        QCOMPARE(ini.ReadString(QStringLiteral("Quillbrook"), QStringLiteral("Memo"), QString()),
                 QStringLiteral("한 줄  두 줄"));
        // The section is found in lower case, and its keys come back in the order they were
        // written.
        QCOMPARE(ini.ReadSection(QStringLiteral("quillbrook")),
                 QStringList({QStringLiteral("Maximized"), QStringLiteral("Version"), QStringLiteral("Ratio"),
                              QStringLiteral("Memo")}));
    }

    void defaultsAndRemoval()
    {
        QTemporaryDir dir;
        TIniFile ini(dir.filePath(QStringLiteral("custom.ini")));
        QVERIFY(!ini.SectionExists(QStringLiteral("A")));
        QCOMPARE(ini.ReadInteger(QStringLiteral("A"), QStringLiteral("X"), 7), 7);
        ini.WriteString(QStringLiteral("A"), QStringLiteral("X"), QStringLiteral("not a number"));
        // Text that is not a number gives the default, not an error.
        QCOMPARE(ini.ReadInteger(QStringLiteral("A"), QStringLiteral("X"), 7), 7);
        QVERIFY(ini.ValueExists(QStringLiteral("a"), QStringLiteral("x")));
        ini.WriteString(QStringLiteral("a"), QStringLiteral("x"), QStringLiteral("2"));
        QCOMPARE(ini.ReadSection(QStringLiteral("A")).size(), 1); // written over, not beside
        ini.DeleteKey(QStringLiteral("A"), QStringLiteral("X"));
        QVERIFY(!ini.ValueExists(QStringLiteral("A"), QStringLiteral("X")));
        ini.WriteString(QStringLiteral("B"), QStringLiteral("Y"), QStringLiteral("1"));
        // Erasing by another letter case still removes section B.
        ini.EraseSection(QStringLiteral("b"));
        QVERIFY(!ini.SectionExists(QStringLiteral("B")));
    }

    void unchangedFileIsNotRewritten()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("custom.ini"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The comment and the spaces around '=' differ from what the writer produces, so any
        // rewrite would show in the bytes.
        file.write("; kept as written\n[S]\nK = V\n");
        file.close();
        {
            TIniFile ini(path);
            // The spaces around '=' are trimmed on reading.
            QCOMPARE(ini.ReadString(QStringLiteral("S"), QStringLiteral("K"), QString()),
                     QStringLiteral("V"));
        }
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("; kept as written\n[S]\nK = V\n"));
    }
};

QB_TEST_MAIN(TestIniFile)
#include "tst_inifile.moc"
