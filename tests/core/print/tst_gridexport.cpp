#include "ProgressRecorder.h"
#include "TestSupport.h"
#include "base/Progress.h"
#include "data/Dbacc.h"
#include "print/GridColumns.h"
#include "print/GridExport.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QSqlQueryModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QXmlStreamReader>
#include <QtEndian>

#include <zlib.h>

namespace {

// Reads the members of a zip file (an .xlsx): stored or deflated, as libxlsxwriter writes them.
QMap<QString, QByteArray> Unzip(const QString &path)
{
    QMap<QString, QByteArray> members;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return members;
    const QByteArray zip = file.readAll();
    const auto u16 = [&zip](qsizetype at) { return qFromLittleEndian<quint16>(zip.constData() + at); };
    const auto u32 = [&zip](qsizetype at) { return qFromLittleEndian<quint32>(zip.constData() + at); };
    const qsizetype end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0)
        return members;
    qsizetype entry = u32(end + 16);
    for (int i = 0; i < u16(end + 10); ++i) {
        const quint16 method = u16(entry + 10);
        const quint32 packed = u32(entry + 20);
        const quint32 size = u32(entry + 24);
        const quint16 nameLength = u16(entry + 28);
        const QString name = QString::fromUtf8(zip.mid(entry + 46, nameLength));
        const qsizetype local = u32(entry + 42);
        const qsizetype data = local + 30 + u16(local + 26) + u16(local + 28);
        QByteArray content = zip.mid(data, packed);
        if (method == 8) {
            QByteArray out(qsizetype(size), '\0');
            z_stream stream{};
            inflateInit2(&stream, -MAX_WBITS);
            stream.next_in = reinterpret_cast<Bytef *>(content.data());
            stream.avail_in = uInt(content.size());
            stream.next_out = reinterpret_cast<Bytef *>(out.data());
            stream.avail_out = uInt(out.size());
            inflate(&stream, Z_FINISH);
            inflateEnd(&stream);
            content = out;
        }
        members.insert(name, content);
        entry += 46 + nameLength + u16(entry + 30) + u16(entry + 32);
    }
    return members;
}

struct TCell
{
    bool IsText = false;
    QString Value;
};

// The first worksheet's cells by reference ("A1"), shared and inline strings resolved.
QMap<QString, TCell> ReadSheet(const QString &path)
{
    const QMap<QString, QByteArray> members = Unzip(path);
    QStringList shared;
    QXmlStreamReader strings(members.value(QStringLiteral("xl/sharedStrings.xml")));
    while (!strings.atEnd()) {
        if (strings.readNext() == QXmlStreamReader::StartElement && strings.name() == QLatin1String("t"))
            shared.append(strings.readElementText());
    }
    QMap<QString, TCell> cells;
    QXmlStreamReader sheet(members.value(QStringLiteral("xl/worksheets/sheet1.xml")));
    QString ref;
    QString type;
    while (!sheet.atEnd()) {
        if (sheet.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (sheet.name() == QLatin1String("c")) {
            ref = sheet.attributes().value(QLatin1String("r")).toString();
            type = sheet.attributes().value(QLatin1String("t")).toString();
        } else if (sheet.name() == QLatin1String("v")) {
            const QString v = sheet.readElementText();
            cells.insert(ref,
                         type == QLatin1String("s") ? TCell{true, shared.value(v.toInt())} : TCell{false, v});
        } else if (sheet.name() == QLatin1String("t") && type == QLatin1String("inlineStr")) {
            cells.insert(ref, TCell{true, sheet.readElementText()});
        }
    }
    return cells;
}

// Codes as text (leading zeros), names, amounts as numbers, an empty cell, a hidden column.
class TExportGrid
{
public:
    TExportGrid()
    {
        Model.setHorizontalHeaderLabels({QStringLiteral("코드"), QStringLiteral("상호"),
                                         QStringLiteral("숨김"), QStringLiteral("금액"),
                                         QStringLiteral("메모")});
        AddRow(QStringLiteral("00123"), QStringLiteral("가나상사"), 1234.5, QStringLiteral("첫\t줄"));
        AddRow(QStringLiteral("0045"), QStringLiteral("<A&B> \"무역\""), -20.0, QString());
        AddRow(QStringLiteral("7"), QStringLiteral("다라"), 0.0, QStringLiteral("줄\r\n바꿈"));
        View.setModel(&Model);
        View.setColumnHidden(2, true);
        View.setCurrentIndex(Model.index(1, 1));
    }

    void AddRow(const QString &code, const QString &name, double amount, const QString &memo)
    {
        auto *value = new QStandardItem;
        value->setData(amount, Qt::EditRole);
        Model.appendRow({new QStandardItem(code), new QStandardItem(name),
                         new QStandardItem(QStringLiteral("x")), value, new QStandardItem(memo)});
    }

    QStandardItemModel Model;
    QTableView View;
};

// A grid of some thousand rows: codes, names, amounts and dates.
class TLongGrid
{
public:
    explicit TLongGrid(int rows)
        : Model(0, 4)
    {
        Model.setHorizontalHeaderLabels(
            {QStringLiteral("코드"), QStringLiteral("품목"), QStringLiteral("금액"), QStringLiteral("일자")});
        for (int r = 0; r < rows; ++r) {
            auto *amount = new QStandardItem;
            amount->setData(r * 1.25 - 100, Qt::EditRole);
            auto *date = new QStandardItem;
            date->setData(QDate(2024, 1, 1).addDays(r % 366), Qt::EditRole);
            Model.appendRow({new QStandardItem(QStringLiteral("%1").arg(r, 6, 10, QLatin1Char('0'))),
                             new QStandardItem(QStringLiteral("품목 %1").arg(r % 37)), amount, date});
        }
        View.setModel(&Model);
    }

    QStandardItemModel Model;
    QTableView View;
};

// Records the rows reported; asks to stop once so many were written.
class TRecordingProgress : public TProgressSink
{
public:
    void SetProgress(int position, int maximum) override
    {
        Progress.Record(position, maximum);
        Last = position;
    }
    bool StopRequested() const override { return StopAt > 0 && Last >= StopAt; }

    TProgressRecord Progress;
    int Last = 0;
    int StopAt = 0;
};

int OpenFiles()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

} // namespace

class TestGridExport : public QObject
{
    Q_OBJECT
private slots:
    void spreadsheetAvailable() { QVERIFY(ExcelAvailable); }

    void workbook()
    {
        QTemporaryDir dir;
        TExportGrid grid;
        TScriptedResponder responder;
        responder.Queue(TDialogs::Ok, dir.filePath(QStringLiteral("목록")));
        ExportGridToExcel(&grid.View);

        QCOMPARE(responder.Asked.size(), 2);
        QCOMPARE(responder.Asked.at(0).kind, TDialogRequest::SaveFile);
        QCOMPARE(responder.Asked.at(0).caption, QStringLiteral("파일로 저장"));
        QCOMPARE(responder.Asked.at(0).filter, QStringLiteral("엑셀 문서 (*.xlsx)"));
        QCOMPARE(responder.Asked.at(1).text, QStringLiteral("작업을 완료하였습니다."));
        QCOMPARE(responder.Asked.at(1).caption, QStringLiteral("엑셀 문서로 저장"));

        const QString path = dir.filePath(QStringLiteral("목록.xlsx"));
        QVERIFY(!QFile::exists(path + QStringLiteral(".part")));
        const QMap<QString, TCell> cells = ReadSheet(path);
        QCOMPARE(cells.value(QStringLiteral("A1")).Value, QStringLiteral("코드"));
        QCOMPARE(cells.value(QStringLiteral("C1")).Value,
                 QStringLiteral("금액")); // the hidden column is left out
        QCOMPARE(cells.value(QStringLiteral("D1")).Value, QStringLiteral("메모"));
        QVERIFY(!cells.contains(QStringLiteral("E1")));
        QVERIFY(cells.value(QStringLiteral("A2")).IsText);
        QCOMPARE(cells.value(QStringLiteral("A2")).Value, QStringLiteral("00123"));
        QCOMPARE(cells.value(QStringLiteral("A3")).Value, QStringLiteral("0045"));
        QVERIFY(cells.value(QStringLiteral("A4")).IsText);
        QCOMPARE(cells.value(QStringLiteral("B3")).Value, QStringLiteral("<A&B> \"무역\""));
        QVERIFY(!cells.value(QStringLiteral("C2")).IsText);
        QCOMPARE(cells.value(QStringLiteral("C2")).Value.toDouble(), 1234.5);
        QCOMPARE(cells.value(QStringLiteral("C3")).Value.toDouble(), -20.0);
        QCOMPARE(cells.value(QStringLiteral("C4")).Value.toDouble(), 0.0);
        QVERIFY(!cells.contains(QStringLiteral("D3"))); // an empty value stays an empty cell
        QVERIFY(!cells.contains(QStringLiteral("A5")));
        QCOMPARE(grid.View.currentIndex(), grid.Model.index(1, 1));
    }

    // Every cell of a few thousand rows read back from the workbook; the progress counts the rows.
    void longGridReadBack()
    {
        const int rows = 3000;
        TLongGrid grid(rows);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("긴목록.xlsx"));
        TRecordingProgress progress;
        QCOMPARE(int(WriteGridWorkbook(&grid.View, path, progress).Outcome), int(TGridExportResult::Written));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("긴목록.xlsx")});
        QVERIFY(progress.Progress.Monotonic());
        QVERIFY(progress.Progress.ReachedEnd());
        QVERIFY(progress.Progress.Moves() >= rows / 512);

        const QMap<QString, TCell> cells = ReadSheet(path);
        QCOMPARE(cells.size(), (rows + 1) * 4);
        QCOMPARE(cells.value(QStringLiteral("D1")).Value, QStringLiteral("일자"));
        for (int r = 0; r < rows; ++r) {
            const QString n = QString::number(r + 2);
            const TCell code = cells.value(QStringLiteral("A") + n);
            QVERIFY(code.IsText);
            QCOMPARE(code.Value, QStringLiteral("%1").arg(r, 6, 10, QLatin1Char('0')));
            QCOMPARE(cells.value(QStringLiteral("B") + n).Value, QStringLiteral("품목 %1").arg(r % 37));
            QCOMPARE(cells.value(QStringLiteral("C") + n).Value.toDouble(), r * 1.25 - 100);
            // A date is the spreadsheet's day number.
            QCOMPARE(cells.value(QStringLiteral("D") + n).Value.toInt(),
                     int(QDate(1899, 12, 30).daysTo(QDate(2024, 1, 1).addDays(r % 366))));
        }
    }

    void stopMidwayLeavesNoFile_data()
    {
        QTest::addColumn<bool>("workbook");
        QTest::newRow("workbook") << true;
        QTest::newRow("text") << false;
    }

    // Stopped after some rows: the file that was there stays as it was, nothing else is left behind.
    void stopMidwayLeavesNoFile()
    {
        QFETCH(bool, workbook);
        TLongGrid grid(5000);
        QTemporaryDir dir;
        const QString path =
            dir.filePath(workbook ? QStringLiteral("목록.xlsx") : QStringLiteral("목록.txt"));
        QFile before(path);
        QVERIFY(before.open(QIODevice::WriteOnly));
        before.write("before");
        before.close();
        const int files = OpenFiles();
        TRecordingProgress progress;
        progress.StopAt = 2000;
        const TGridExportResult result = workbook ? WriteGridWorkbook(&grid.View, path, progress)
                                                  : WriteGridText(&grid.View, path, progress);
        QCOMPARE(int(result.Outcome), int(TGridExportResult::Stopped));
        // At the first report after the stop was asked.
        QVERIFY(progress.Last >= 2000 && progress.Last < 2000 + 512);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QFileInfo(path).fileName()});
        QCOMPARE(OpenFiles(), files); // the rows written so far are no longer held in a temporary file
        QFile after(path);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), QByteArray("before"));
    }

    // "중지" (Esc in the progress window) ends the export at once: no file, no completion message.
    void stopButton()
    {
        TLongGrid grid(20000);
        QTemporaryDir dir;
        TScriptedResponder responder;
        responder.Queue(TDialogs::Ok, dir.filePath(QStringLiteral("목록")));
        bool pressed = false;
        QTimer::singleShot(0, [&pressed] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (w->objectName() == QLatin1String("frmProgressDlgA") && w->isVisible()) {
                    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : w;
                    QTest::keyClick(target, Qt::Key_Escape);
                    pressed = true;
                }
            }
        });
        ExportGridToExcel(&grid.View);
        QVERIFY(pressed);
        QCOMPARE(responder.Asked.size(), 1);
        QVERIFY(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
        QVERIFY(QApplication::activeWindow() == nullptr || QApplication::activeWindow()->isEnabled());
    }

    void cancelledWritesNothing()
    {
        TExportGrid grid;
        TScriptedResponder responder; // answers Cancel
        ExportGridToExcel(&grid.View);
        ExportGridToText(&grid.View);
        QCOMPARE(responder.Asked.size(), 2);
    }

    void unwritableWorkbook()
    {
        QTemporaryDir dir;
        TExportGrid grid;
        TScriptedResponder responder;
        responder.Queue(TDialogs::Ok, dir.filePath(QStringLiteral("no/such/folder/list.xlsx")));
        ExportGridToExcel(&grid.View);
        QCOMPARE(responder.Asked.size(), 2);
        QCOMPARE(responder.Asked.at(1).icon, TDialogs::Critical);
        QVERIFY(responder.Asked.at(1).text != QStringLiteral("작업을 완료하였습니다."));
        QVERIFY(!QApplication::activeWindow() || QApplication::activeWindow()->isEnabled());
    }

    void wholeLazyDataSet()
    {
        TTestCompany company;
        QSqlQueryModel model;
        model.setQuery(
            QStringLiteral("with recursive n(x) as (select 1 union all select x + 1 from n where x < 300) "
                           "select printf('%05d', x) as code, x * 1.5 as amount from n"),
            DbConnection());
        QVERIFY(model.canFetchMore()); // the model hands out its rows in portions
        QTableView view;
        view.setModel(&model);
        QTemporaryDir dir;
        TScriptedResponder responder;
        responder.Queue(TDialogs::Ok, dir.filePath(QStringLiteral("big.xlsx")));
        ExportGridToExcel(&view);
        const QMap<QString, TCell> cells = ReadSheet(dir.filePath(QStringLiteral("big.xlsx")));
        QCOMPARE(cells.value(QStringLiteral("A1")).Value, QStringLiteral("code"));
        QCOMPARE(cells.value(QStringLiteral("A301")).Value, QStringLiteral("00300"));
        QCOMPARE(cells.value(QStringLiteral("B301")).Value.toDouble(), 450.0);
        QVERIFY(!cells.contains(QStringLiteral("A302")));
    }

    void textFile_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::newRow("no extension") << QStringLiteral("list") << QStringLiteral("list.txt");
        QTest::newRow("upper case kept") << QStringLiteral("list.TXT") << QStringLiteral("list.TXT");
        QTest::newRow("other extension") << QStringLiteral("list.csv") << QStringLiteral("list.csv.txt");
    }

    void textFile()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QTemporaryDir dir;
        TExportGrid grid;
        TScriptedResponder responder;
        responder.Queue(TDialogs::Ok, dir.filePath(chosen));
        ExportGridToText(&grid.View);
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked.first().filter, QStringLiteral("텍스트 문서 (*.txt)"));
        QFile file(dir.filePath(written));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Every value followed by a tab, CR LF line ends, no header; tabs and breaks inside values
        // would split columns and rows and become blanks.
        QCOMPARE(QString::fromUtf8(file.readAll()), QStringLiteral("00123\t가나상사\t1234.5\t첫 줄\t\r\n"
                                                                   "0045\t<A&B> \"무역\"\t-20\t\t\r\n"
                                                                   "7\t다라\t0\t줄  바꿈\t\r\n"));
        QCOMPARE(grid.View.currentIndex(), grid.Model.index(1, 1));
        QVERIFY(!QApplication::overrideCursor());
    }

    void textFileNumbers_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("written");
        QTest::newRow("a million") << QVariant(1000000.0) << QStringLiteral("1000000");
        QTest::newRow("four decimals") << QVariant(1234.5678) << QStringLiteral("1234.5678");
        QTest::newRow("a sum of tenths") << QVariant(0.1 + 0.2) << QStringLiteral("0.3");
        QTest::newRow("below the precision") << QVariant(0.00004) << QStringLiteral("0");
        QTest::newRow("negative") << QVariant(-2500000.25) << QStringLiteral("-2500000.25");
        QTest::newRow("large") << QVariant(1.5e17) << QStringLiteral("150000000000000000");
        QTest::newRow("integer") << QVariant(qlonglong(12345678901)) << QStringLiteral("12345678901");
    }

    void textFileNumbers()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, written);
        QStandardItemModel model(0, 1);
        auto *item = new QStandardItem;
        item->setData(value, Qt::EditRole);
        model.appendRow(item);
        QTableView view;
        view.setModel(&model);
        QTemporaryDir dir;
        TScriptedResponder responder;
        responder.Queue(TDialogs::Ok, dir.filePath(QStringLiteral("numbers.txt")));
        ExportGridToText(&view);
        QFile file(dir.filePath(QStringLiteral("numbers.txt")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()), written + QStringLiteral("\t\r\n"));
    }

    void emptyTextFile()
    {
        QTemporaryDir dir;
        QStandardItemModel model(0, 3);
        QTableView view;
        view.setModel(&model);
        TScriptedResponder responder;
        responder.Queue(TDialogs::Ok, dir.filePath(QStringLiteral("empty.txt")));
        ExportGridToText(&view);
        QFile file(dir.filePath(QStringLiteral("empty.txt")));
        QVERIFY(file.exists());
        QCOMPARE(file.size(), 0);
    }

    void unwritableTextFile()
    {
        QTemporaryDir dir;
        TExportGrid grid;
        TScriptedResponder responder;
        responder.Queue(TDialogs::Ok, dir.filePath(QStringLiteral("missing/list.txt")));
        ExportGridToText(&grid.View);
        QCOMPARE(responder.Asked.size(), 2);
        QCOMPARE(responder.Asked.at(1).icon, TDialogs::Critical);
        QVERIFY(responder.Asked.at(1).text.contains(QStringLiteral("list.txt")));
        QVERIFY(!QApplication::overrideCursor());
    }
};

QB_TEST_MAIN(TestGridExport)
#include "tst_gridexport.moc"
