// Times the .xlsx export of a report grid against libxlsxwriter writing the same cells in its
// constant-memory mode from values prepared beforehand, and the memory each takes while it writes.
// The grid is made in memory with the columns of 품목별입출고명세서 and a year of its rows (dates, item and
// partner names, quantities, prices and amounts), so no company is needed.
// Run: build/bin/qb_bench_export [rows ...]   (default 100000 and 850000)
#include "BenchCompany.h"
#include "base/Progress.h"
#include "inventory/services/InventoryTrack2.h"
#include "print/GridExport.h"
#include "print/ReportModel.h"
#include "services/ReportDescriptor.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTableView>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A year of movements of 1,000 items with 2,000 partners, by item and date.
TReportTable Rows(int rows, const TReportDescriptor &report)
{
    QStringList names;
    QList<TReportFieldKind> kinds;
    for (const TReportColumn &column : report.Columns) {
        names << column.FieldName;
        kinds << TReportFieldKind::Text;
    }
    for (const int f : {6, 7, 8, 9, 10, 11})
        kinds[f] = TReportFieldKind::Figure;
    kinds[13] = TReportFieldKind::Integer;
    TReportTable table;
    table.SetFields(names, kinds);
    const int perItem = std::max(1, rows / 1000);
    double stock = 0;
    double value = 0;
    for (int r = 0; r < rows; ++r) {
        const int item = r / perItem;
        const int n = r % perItem;
        if (n == 0)
            stock = value = 0;
        const bool in = n % 3 == 0;
        const double quantity = 1 + (r * 7) % 20;
        const double price = 1000 + (item * 13) % 9000;
        stock += in ? quantity : -quantity;
        value += in ? quantity * price : -quantity * price;
        const int row = table.AppendRow();
        table.SetValue(row, 0, QDate(2024, 1, 1).addDays(n * 366 / perItem).toString(Qt::ISODate));
        table.SetValue(row, 1, QStringLiteral("A%1").arg(item, 5, 10, QLatin1Char('0')));
        table.SetValue(row, 2, QStringLiteral("품목 %1").arg(item));
        table.SetValue(row, 3, QStringLiteral("규격 %1").arg(item % 50));
        table.SetValue(row, 4, QString());
        table.SetValue(row, 5, QStringLiteral("EA"));
        table.SetValue(row, in ? 6 : 7, quantity);
        table.SetValue(row, 8, stock);
        table.SetValue(row, 9, price);
        table.SetValue(row, 10, in ? quantity * price : -quantity * price);
        table.SetValue(row, 11, value);
        table.SetValue(row, 12, QStringLiteral("거래처 %1").arg((r * 31) % 2000));
        table.SetValue(row, 13, 100000 + r);
    }
    return table;
}

// The same cells as the grid shows them, ready for the library: each distinct text converted once.
struct TPrepared
{
    std::vector<std::string> Titles;
    std::vector<bool> Numeric;
    std::vector<std::vector<double>> Numbers;     // per column, per row (NaN: empty)
    std::vector<std::vector<const char *>> Texts; // per column, per row (null: empty)
    std::vector<int> Widths;
    std::vector<std::unique_ptr<std::string>> Pool;
};

TPrepared Prepare(const TReportTable &table, const TReportDescriptor &report)
{
    TPrepared p;
    QHash<QString, const char *> pooled;
    for (const TReportColumn &column : report.Columns) {
        if (!column.Visible)
            continue;
        const int field = table.FieldIndex(column.FieldName);
        p.Titles.push_back(column.Caption.toStdString());
        const bool numeric = table.IsNumeric(field);
        p.Numeric.push_back(numeric);
        p.Numbers.emplace_back();
        p.Texts.emplace_back();
        p.Widths.push_back(14);
        for (int r = 0; r < table.RowCount(); ++r) {
            if (numeric) {
                p.Numbers.back().push_back(table.IsNull(r, field) ? std::nan("")
                                                                  : table.Figure(r, field).toDouble());
                continue;
            }
            const QString text = table.Text(r, field);
            const char *utf8 = nullptr;
            if (!text.isEmpty()) {
                auto it = pooled.find(text);
                if (it == pooled.end()) {
                    p.Pool.push_back(std::make_unique<std::string>(text.toStdString()));
                    it = pooled.insert(text, p.Pool.back()->c_str());
                }
                utf8 = it.value();
            }
            p.Texts.back().push_back(utf8);
        }
    }
    return p;
}

// The floor: the prepared cells written in constant-memory mode, row by row.
void WriteBaseline(const TPrepared &p, int rows, const QString &fileName)
{
    const QByteArray name = QFile::encodeName(fileName);
    QByteArray tmpdir = QFile::encodeName(QFileInfo(fileName).absolutePath());
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tmpdir.data();
    lxw_workbook *workbook = workbook_new_opt(name.constData(), &options);
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, nullptr);
    const auto columns = lxw_col_t(p.Titles.size());
    for (lxw_col_t c = 0; c < columns; ++c)
        worksheet_write_string(sheet, 0, c, p.Titles[c].c_str(), nullptr);
    for (int r = 0; r < rows; ++r) {
        for (lxw_col_t c = 0; c < columns; ++c) {
            if (p.Numeric[c]) {
                const double number = p.Numbers[c][std::size_t(r)];
                if (!std::isnan(number))
                    worksheet_write_number(sheet, lxw_row_t(r + 1), c, number, nullptr);
            } else if (const char *text = p.Texts[c][std::size_t(r)]) {
                worksheet_write_string(sheet, lxw_row_t(r + 1), c, text, nullptr);
            }
        }
    }
    for (lxw_col_t c = 0; c < columns; ++c)
        worksheet_set_column(sheet, c, c, p.Widths[c], nullptr);
    workbook_close(workbook);
}

struct TTimes
{
    double Wall = 0;
    double Cpu = 0; // of this thread and the children it waited for (the export packs its workbook in
                    // one): what the machine's other work does not stretch
};

double CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9 + seconds(children.ru_utime) +
           seconds(children.ru_stime);
}

TTimes Seconds(const std::function<void()> &run)
{
    QElapsedTimer timer;
    const double cpu = CpuSeconds();
    timer.start();
    run();
    return {double(timer.nsecsElapsed()) / 1e9, CpuSeconds() - cpu};
}

// kB from /proc/self/status.
long Status(const char *key)
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

// How far the memory in use rose above where it was while the run wrote.
long PeakGrowthKb(const std::function<void()> &run)
{
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    if (reset.open(QIODevice::WriteOnly))
        reset.write("5"); // the peak starts again from what is in use now
    reset.close();
    const long before = Status("VmRSS:");
    run();
    return Status("VmHWM:") - before;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The export notes its partial file in the settings folder: a folder of the run's own.
    const QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QApplication app(argc, argv);
    const QList<int> sizes = BenchSizes({100000, 850000});
    const TReportDescriptor report = InventoryTrack2Report();
    std::printf(
        "| rows | export: wall (CPU) s | libxlsxwriter, constant memory: wall (CPU) s | export / library: "
        "wall (CPU) | memory while writing: export / library (MB) | file: export / library (MB) |\n"
        "|---|---|---|---|---|---|\n");
    for (const int rows : sizes) {
        TReportModel model(report);
        QStringList fields, titles;
        for (const TReportColumn &column : report.Columns) {
            fields << column.FieldName;
            titles << column.Caption;
        }
        model.SetColumns(fields, titles);
        model.SetTable(Rows(rows, report), {});
        QTableView view;
        view.setModel(&model);
        for (int c = 0; c < report.Columns.size(); ++c)
            view.setColumnHidden(c, !report.Columns.at(c).Visible);
        const TPrepared prepared = Prepare(model.Table(), report);

        QTemporaryDir dir;
        const QString exported = dir.filePath(QStringLiteral("export.xlsx"));
        const QString baseline = dir.filePath(QStringLiteral("baseline.xlsx"));
        TGridExportProgress quiet;
        std::vector<double> program, library, programCpu, libraryCpu;
        long programKb = 0, libraryKb = 0;
        const auto record = [](const TTimes &t, std::vector<double> &wall, std::vector<double> &cpu) {
            wall.push_back(t.Wall);
            cpu.push_back(t.Cpu);
        };
        // Alternating, three runs each; the first pair also measures the memory.
        for (int round = 0; round < 3; ++round) {
            const auto exportRun = [&] {
                TGridExportResult result;
                record(Seconds([&] { result = WriteGridWorkbook(&view, exported, quiet); }), program,
                       programCpu);
                if (result.Outcome != TGridExportResult::Written) {
                    std::printf("the export FAILED: %s\n", qPrintable(result.Error));
                    std::exit(1);
                }
            };
            const auto baselineRun = [&] {
                record(Seconds([&] { WriteBaseline(prepared, rows, baseline); }), library, libraryCpu);
            };
            if (round == 0) {
                programKb = PeakGrowthKb(exportRun);
                libraryKb = PeakGrowthKb(baselineRun);
            } else {
                exportRun();
                baselineRun();
            }
        }
        const double p = Median(program);
        const double l = Median(library);
        const double pc = Median(programCpu);
        const double lc = Median(libraryCpu);
        std::printf("| %d | %.2f (%.2f) | %.2f (%.2f) | %.2f (%.2f) | %.1f / %.1f | %.1f / %.1f |\n", rows, p,
                    pc, l, lc, p / l, pc / lc, double(programKb) / 1024, double(libraryKb) / 1024,
                    double(QFileInfo(exported).size()) / 1e6, double(QFileInfo(baseline).size()) / 1e6);
        std::fflush(stdout);
    }
    return 0;
}
