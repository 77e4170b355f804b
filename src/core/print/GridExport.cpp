#include "print/GridExport.h"
#include "services/BLL.h"

#include "base/Currency.h"
#include "base/Dialogs.h"
#include "base/PartialFile.h"
#include "base/PrivateFolder.h"
#include "base/Progress.h"
#include "base/SystemFile.h"
#include "print/GridColumns.h"
#include "print/PrinterSetup.h"
#include "services/Common.h"
#include "services/ModallessDlg.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QTableView>

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

bool ExcelAvailable = ProbeSpreadsheet();

bool ProbeSpreadsheet()
{
    return lxw_version() != nullptr;
}

namespace {

const QString SaveCaption = QStringLiteral("파일로 저장");
constexpr int MaxCellText = 32767;          // a spreadsheet cell holds no more characters
constexpr lxw_row_t MaxSheetRows = 1048576; // rows of one worksheet
constexpr int RowsPerReport = 512;          // how often the progress hears of the rows, and may stop
constexpr int TextBlock = 1 << 16;          // the text file is written in blocks of about this size

// Width in characters as a spreadsheet counts them (wide Korean letters take two), and whether the text
// holds a control character other than tab and line breaks, which would make a workbook unreadable.
struct TTextMeasure
{
    int Width = 0;
    bool Controls = false;
};

TTextMeasure Measure(const QString &text)
{
    TTextMeasure measure;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        measure.Width += u >= 0x1100 ? 2 : 1;
        if (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r')
            measure.Controls = true;
    }
    return measure;
}

QString CellText(const QString &text)
{
    QString clean = text.left(MaxCellText);
    for (QChar &c : clean) {
        if (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            c = QLatin1Char(' ');
    }
    return clean;
}

// How packing a workbook ended: the library's error and the system's (errno) behind it.
struct TPacked
{
    lxw_error Error = LXW_NO_ERROR;
    int SystemError = 0;
};

// Why a workbook could not be made, in Korean. Its rows wait in temporary files in rowsFolder, the
// workbook is packed into the private folder: a full disk is told where it is.
QString WorkbookFailure(const TPacked &packed, const TPrivateFolder &work, const QString &rowsFolder)
{
    if (packed.Error == LXW_ERROR_MEMORY_MALLOC_FAILED)
        return QStringLiteral("메모리가 부족하여 엑셀 문서를 만들 수 없습니다.");
    const QString failed = QStringLiteral("엑셀 문서를 만드는 중 오류가 발생하였습니다. ");
    if (DiskFull(work.Path()))
        return failed + work.WriteFailure(ENOSPC);
    const int error = packed.SystemError == 0 && DiskFull(rowsFolder) ? ENOSPC : packed.SystemError;
    return failed + FileErrorText(error);
}

// Tells the progress every so many rows; true when it asks to stop.
bool Reported(TProgressSink &progress, int row, int rows)
{
    if (row % RowsPerReport != 0 && row != rows)
        return false;
    progress.SetProgress(row, rows);
    return progress.StopRequested();
}

// A folder as a writer that opens files by name is to name it: through the descriptor held (which a
// child inherits), so that a name swapped meanwhile in a folder others may write never leads the writer
// elsewhere; by its path where /proc does not tell.
QByteArray HeldFolderName(int fd, const QString &path)
{
    const QByteArray held = "/proc/self/fd/" + QByteArray::number(fd);
    struct stat byName = {};
    struct stat byDescriptor = {};
    return ::stat(held.constData(), &byName) == 0 && ::fstat(fd, &byDescriptor) == 0 &&
                   byName.st_ino == byDescriptor.st_ino && byName.st_dev == byDescriptor.st_dev
               ? held
               : QFile::encodeName(path);
}

// A folder of the export's own beside the file, for the packer's temporary files: the library makes each
// by name and unlinks it at once, so a packer stopped (killed) in between would leave one, as large as
// the sheet, in the user's folder. The folder goes with whatever is in it, and one a killed run left goes
// at the next start or export (TPartialFolder).
class TPackingFolder
{
public:
    TPackingFolder(int folder, const QString &beside)
        : m_folder(folder, beside)
    {
        if (m_folder.IsOpen())
            m_tmpdir = HeldFolderName(m_folder.Descriptor(), m_folder.Path());
    }

    // The folder as the packer is to name it; empty when it could not be made.
    const QByteArray &Tmpdir() const { return m_tmpdir; }

private:
    const TPartialFolder m_folder;
    QByteArray m_tmpdir;
};

// One worksheet written row by row in constant memory: each row goes to a temporary file when the next
// begins, so only the row being written is held.
class TWorkbookWriter
{
public:
    // The library's temporary files (made new and unnamed) go to the folder tmpdir, open as folder (the
    // packer's own in a folder of its own made there); the workbook is packed into fileName, which the
    // library opens by name.
    TWorkbookWriter(const QString &fileName, int folder, const QString &tmpdir)
        : m_fileName(QFile::encodeName(fileName))
        , m_folder(folder)
        , m_folderPath(tmpdir)
        , m_tmpdir(HeldFolderName(folder, tmpdir))
    {
        lxw_workbook_options options = {};
        options.constant_memory = LXW_TRUE;
        options.tmpdir = m_tmpdir.data();
        m_workbook = workbook_new_opt(m_fileName.constData(), &options);
        if (m_workbook) {
            m_sheet = workbook_add_worksheet(m_workbook, nullptr);
            m_dateFormat = workbook_add_format(m_workbook);
            format_set_num_format(m_dateFormat, "yyyy-mm-dd");
            m_figureTextFormat = workbook_add_format(m_workbook);
            format_set_align(m_figureTextFormat, LXW_ALIGN_RIGHT);
        }
    }
    // Leaves without writing the file when Close was not called.
    ~TWorkbookWriter()
    {
        if (!m_workbook)
            return;
        // The rows already written wait in a temporary file of the sheet that the library closes only
        // when it writes the workbook.
        if (m_sheet && m_sheet->optimize_tmpfile) {
            fclose(m_sheet->optimize_tmpfile);
            m_sheet->optimize_tmpfile = nullptr;
        }
        lxw_workbook_free(m_workbook);
    }
    TWorkbookWriter(const TWorkbookWriter &) = delete;
    TWorkbookWriter &operator=(const TWorkbookWriter &) = delete;

    bool IsOpen() const { return m_sheet != nullptr; }

    lxw_error WriteText(lxw_row_t row, lxw_col_t column, const QString &text)
    {
        if (text.isEmpty())
            return LXW_NO_ERROR;
        const TTextMeasure measure = Measure(text);
        Widen(column, measure.Width);
        if (measure.Controls || text.size() > MaxCellText)
            m_utf8 = CellText(text).toUtf8();
        else
            m_utf8 = text.toUtf8();
        return worksheet_write_string(m_sheet, row, column, m_utf8.constData(), nullptr);
    }

    // A number's shown text is measured once per column, for its largest and its smallest value.
    lxw_error WriteNumber(lxw_row_t row, lxw_col_t column, double number, int gridRow)
    {
        if (!std::isfinite(number))
            return LXW_NO_ERROR;
        TColumn &c = Column(column);
        if (c.MaxRow < 0 || number > c.Max) {
            c.Max = number;
            c.MaxRow = gridRow;
        }
        if (c.MinRow < 0 || number < c.Min) {
            c.Min = number;
            c.MinRow = gridRow;
        }
        return worksheet_write_number(m_sheet, row, column, number, nullptr);
    }

    // A figure as a number when the number cell reads back as the same figure (the library writes a
    // double's 16 significant digits: every figure below 500,000,000,000, most above); otherwise its
    // exact digits as a text cell, right-aligned as the numbers are, rather than a number a few 1/10000
    // off.
    lxw_error WriteFigure(lxw_row_t row, lxw_col_t column, Currency figure, int gridRow)
    {
        const double number = figure.toDouble();
        constexpr std::int64_t Safe = 5'000'000'000'000'000; // 500,000,000,000 in 1/10000
        if ((figure.raw() > -Safe && figure.raw() < Safe) || ReadsBack(figure, number))
            return WriteNumber(row, column, number, gridRow);
        const QString text = figure.toString();
        Widen(column, text.size());
        m_utf8 = text.toUtf8();
        return worksheet_write_string(m_sheet, row, column, m_utf8.constData(), m_figureTextFormat);
    }

    lxw_error WriteDate(lxw_row_t row, lxw_col_t column, const QDate &date)
    {
        lxw_datetime when = {date.year(), date.month(), date.day(), 0, 0, 0.0};
        Widen(column, 10);
        return worksheet_write_datetime(m_sheet, row, column, &when, m_dateFormat);
    }

    // The grid rows whose numbers were the largest and the smallest of the column, -1 when none.
    std::pair<int, int> NumberRows(lxw_col_t column)
    {
        const TColumn &c = Column(column);
        return {c.MaxRow, c.MinRow};
    }
    void Widen(lxw_col_t column, int width)
    {
        TColumn &c = Column(column);
        c.Width = std::max(c.Width, width);
    }

    // Fits every column to its longest content, then writes the file. packing hears how far the packing
    // has come, in thousandths, and answers whether to stop; stopped tells whether it did.
    TPacked Close(const std::function<bool(int)> &packing, bool &stopped)
    {
        stopped = false;
        if (!m_workbook)
            return {LXW_ERROR_CREATING_XLSX_FILE, 0};
        // The rows wait in the sheet's temporary file, which the library writes without looking whether
        // it could (a full disk): one that is not whole is never packed.
        FILE *rows = m_sheet->optimize_tmpfile;
        errno = 0;
        if (rows && (std::fflush(rows) != 0 || std::ferror(rows)))
            return {LXW_ERROR_CREATING_TMPFILE, errno};
        for (lxw_col_t column = 0; column < m_columns.size(); ++column)
            worksheet_set_column(m_sheet, column, column, std::min(m_columns.at(column).Width + 2, 80),
                                 nullptr);
        const std::optional<TPacked> packed = PackInChild(packing, stopped);
        if (packed)
            return *packed; // this process's copy of the workbook is freed without writing
        lxw_workbook *workbook = std::exchange(m_workbook, nullptr);
        m_sheet = nullptr;
        const lxw_error error = workbook_close(workbook);
        return {error, error != LXW_NO_ERROR ? errno : 0};
    }

private:
    // Packs the workbook (workbook_close: the rows from their temporary file into the sheet, then every
    // part into the zip, all in one call) in a child process, which a stop kills at once; the caller
    // removes what it wrote. How far it came is told by the bytes it has read: the rows' temporary file
    // once into the sheet and the sheet once into the zip. None when no child could be started: the
    // workbook is then packed here, without a stop. The child tells the system's error behind a failure
    // through a pipe.
    std::optional<TPacked> PackInChild(const std::function<bool(int)> &packing, bool &stopped)
    {
        FILE *rows = m_sheet->optimize_tmpfile;
        // Both processes share the file's offset from now on: nothing may wait in this one's buffer
        // (emptied by Close).
        struct stat info = {};
        int pipeEnds[2] = {-1, -1};
        if (!rows || ::fstat(fileno(rows), &info) != 0 || ::pipe2(pipeEnds, O_CLOEXEC) != 0)
            return std::nullopt;
        const TFileDescriptor told(pipeEnds[0]);
        TFileDescriptor telling(pipeEnds[1]);
        const qint64 toRead = 2 * qint64(info.st_size) + 1;
        const TPackingFolder folder(m_folder, m_folderPath);
        const pid_t parent = ::getpid();
        const pid_t child = ::fork();
        if (child < 0)
            return std::nullopt;
        if (child == 0) {
            // Nothing of this program but the library runs here; a parent killed takes its child along.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent)
                ::_exit(LXW_ERROR_CREATING_XLSX_FILE);
            // Only this process's copy of the workbook packs there; the library frees the name it holds.
            if (char *tmpdir = folder.Tmpdir().isEmpty() ? nullptr : ::strdup(folder.Tmpdir().constData()))
                std::free(std::exchange(m_workbook->options.tmpdir, tmpdir));
            const lxw_error error = workbook_close(m_workbook);
            const int systemError = error != LXW_NO_ERROR ? errno : 0;
            static_cast<void>(::write(telling.Get(), &systemError, sizeof systemError));
            ::_exit(error);
        }
        telling.Close();
        int status = 0;
        bool ended = false;
        for (;;) {
            const pid_t waited = ::waitpid(child, &status, WNOHANG);
            ended = waited == child;
            if (ended || (waited < 0 && errno != EINTR))
                break;
            const qint64 read = BytesRead(child);
            if (packing(int(std::clamp<qint64>(read * 1000 / toRead, 0, 999)))) {
                ::kill(child, SIGKILL);
                while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
                }
                stopped = true;
                return TPacked{};
            }
            ::usleep(20000);
        }
        packing(1000);
        int systemError = 0;
        if (::read(told.Get(), &systemError, sizeof systemError) != sizeof systemError)
            systemError = 0;
        if (ended && WIFEXITED(status))
            return TPacked{lxw_error(WEXITSTATUS(status)), systemError};
        return TPacked{LXW_ERROR_CREATING_XLSX_FILE, systemError};
    }

    // Whether the number's text as the library writes it reads as the figure again.
    static bool ReadsBack(Currency figure, double number)
    {
        char text[64];
        std::snprintf(text, sizeof text, "%.16G", number);
        try {
            return Currency::fromDouble(std::strtod(text, nullptr)) == figure;
        } catch (const std::overflow_error &) {
            return false;
        }
    }

    // The bytes the process has read so far; 0 when the system does not tell.
    static qint64 BytesRead(pid_t pid)
    {
        QFile io(QStringLiteral("/proc/%1/io").arg(pid));
        if (!io.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray &line : io.readAll().split('\n')) {
            if (line.startsWith("rchar:"))
                return line.mid(6).trimmed().toLongLong();
        }
        return 0;
    }

    struct TColumn
    {
        int Width = 0;
        double Max = 0;
        double Min = 0;
        int MaxRow = -1;
        int MinRow = -1;
    };

    TColumn &Column(lxw_col_t column)
    {
        if (m_columns.size() <= column)
            m_columns.resize(std::size_t(column) + 1);
        return m_columns[column];
    }

    QByteArray m_fileName;
    int m_folder;
    QString m_folderPath;
    QByteArray m_tmpdir;
    lxw_workbook *m_workbook = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    lxw_format *m_dateFormat = nullptr;
    lxw_format *m_figureTextFormat = nullptr;
    std::vector<TColumn> m_columns;
    QByteArray m_utf8; // the text of the cell being written
};

lxw_error WriteCell(TWorkbookWriter &writer, lxw_row_t row, lxw_col_t column, const QVariant &value,
                    int gridRow)
{
    if (!value.isValid() || value.isNull())
        return LXW_NO_ERROR;
    if (value.metaType() == QMetaType::fromType<Currency>())
        return writer.WriteFigure(row, column, value.value<Currency>(), gridRow);
    switch (value.typeId()) {
    case QMetaType::QString:
        return writer.WriteText(row, column, value.toString());
    case QMetaType::QDate:
        if (value.toDate().isValid())
            return writer.WriteDate(row, column, value.toDate());
        break;
    default:
        if (IsNumericValue(value))
            return writer.WriteNumber(row, column, value.toDouble(), gridRow);
        break;
    }
    return writer.WriteText(row, column, value.toString());
}

// Numbers write so many digits that another value of the column could only be as wide when it is as
// large or as small: the widest shown text is one of those two.
void WidenForNumbers(TWorkbookWriter &writer, QTableView *grid, const QList<TGridColumn> &columns)
{
    for (int c = 0; c < columns.size(); ++c) {
        const auto [maxRow, minRow] = writer.NumberRows(lxw_col_t(c));
        for (const int row : {maxRow, minRow}) {
            if (row >= 0)
                writer.Widen(lxw_col_t(c), Measure(GridCellText(grid, row, columns.at(c).Section)).Width);
        }
    }
}

// Numbers as a reader of the file types them: 1000000 rather than "1e+06", and amounts at the program's
// 1/10000 precision without trailing zeros, so the sum 0.1 + 0.2 reads 0.3.
QString PlainNumberText(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<Currency>())
        return value.value<Currency>().toString();
    if (value.typeId() != QMetaType::Double && value.typeId() != QMetaType::Float)
        return value.toString();
    const double number = value.toDouble();
    if (!std::isfinite(number))
        return QString();
    try {
        return Currency::fromDouble(number).toString();
    } catch (const std::overflow_error &) {
        // Beyond what an amount can hold: whole digits are all that is meaningful there.
        return QString::number(number, 'f', 0);
    }
}

// A value on one line of the text file: tabs and line breaks inside it would split columns and rows.
QString TextFileValue(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    QString text = value.typeId() == QMetaType::QDate ? value.toDate().toString(QStringLiteral("yyyy-MM-dd"))
                   : IsNumericValue(value)            ? PlainNumberText(value)
                                                      : value.toString();
    for (QChar &c : text) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    }
    return text;
}

// The progress window of an export: the rows written of all, then the packing of a workbook, and "중지"
// all along. The bar goes over the rows, for a workbook over its first half (the packing takes about as
// long as the rows at any size), then over the packing.
class TExportProgress : public TGridExportProgress
{
public:
    TExportProgress(TModallessDlg &dialog, bool packs)
        : m_dialog(dialog)
        , m_rowsShare(packs ? Bar / 2 : Bar)
    {
        m_dialog.SetMax(Bar);
    }
    void SetProgress(int position, int maximum) override
    {
        if (Skipped(position < maximum))
            return;
        Show(maximum > 0 ? int(qint64(position) * m_rowsShare / maximum) : m_rowsShare,
             QStringLiteral("자료 준비 중 (%1/%2)").arg(position).arg(maximum));
    }
    void SetPacking(int permille) override
    {
        if (Skipped(permille < 1000))
            return;
        Show(m_rowsShare + (Bar - m_rowsShare) * permille / 1000, QStringLiteral("파일로 변환 중..."));
    }
    bool StopRequested() const override { return m_dialog.StopRequested(); }

private:
    static constexpr int Bar = 1000;

    // The window is drawn a few dozen times a second at most, and at the end of each part.
    bool Skipped(bool midway)
    {
        if (m_shown.isValid() && m_shown.elapsed() < 40 && midway)
            return true;
        m_shown.start();
        return false;
    }
    void Show(int position, const QString &status)
    {
        if (QProgressBar *bar = m_dialog.ProgressBar())
            bar->setValue(std::max(bar->value(), position));
        m_dialog.SetStatus(status);
    }

    TModallessDlg &m_dialog;
    int m_rowsShare;
    QElapsedTimer m_shown;
};

TGridExportResult Placed(TPartialFile &partial)
{
    const TPartialFile::TPlaced placed = partial.PutInPlace();
    if (placed == TPartialFile::TPlaced::Done)
        return {TGridExportResult::Written, QString()};
    return {TGridExportResult::Failed, partial.FailureMessage(placed)};
}

TGridExportResult NotSaved(const TPartialFile &partial, const QString &reason)
{
    return {TGridExportResult::Failed, partial.NotSavedMessage(reason)};
}

using TGridWrite = std::function<TGridExportResult(QTableView *, const QString &, TGridExportProgress &)>;

// Runs an export under its progress window; tells the user how it went.
TGridExportResult ExportWithProgress(QTableView *grid, const QString &fileName, const QString &message,
                                     bool packs, const TGridWrite &write)
{
    TModallessDlg dialog;
    dialog.EnableProgressBar();
    dialog.EnableStopButton();
    dialog.Show(SaveCaption, message);
    const TGridUpdateLock lock(grid);
    TExportProgress progress(dialog, packs);
    return write(grid, fileName, progress);
} // the progress window closes here, also after a failure

} // namespace

TGridExportResult WriteGridWorkbook(QTableView *grid, const QString &fileName, TGridExportProgress &progress)
{
    FetchAllRows(grid->model());
    const QAbstractItemModel *model = grid->model();
    const QList<TGridColumn> columns = VisibleGridColumns(grid);
    const int rows = model->rowCount();
    if (lxw_row_t(rows) + 1 > MaxSheetRows)
        return {TGridExportResult::Failed,
                QStringLiteral("행이 너무 많아 한 워크시트에 담을 수 없습니다. (%1행)").arg(rows)};

    TPartialFile partial(fileName); // removed on every way out unless put in place
    if (!partial.IsOpen())
        return NotSaved(partial, partial.ErrorText());
    // The packer opens its file by name: it packs in a folder of the user's alone, and the workbook is
    // copied in through the partial file's descriptor.
    TPrivateFolder work;
    const QString rowsFolder = QFileInfo(partial.FileName()).absolutePath();
    const QString packedFile = work.MakeFile(QStringLiteral("workbook.xlsx"));
    if (packedFile.isEmpty())
        return NotSaved(partial, work.ErrorString());
    TPacked packed;
    {
        // The rows' temporary files, made new without a name, may be as large as the books: they stay on
        // the disk the file goes to, not in the runtime folder, which is held in memory.
        TWorkbookWriter writer(packedFile, partial.FolderDescriptor(), rowsFolder);
        if (!writer.IsOpen())
            return NotSaved(partial, WorkbookFailure({LXW_ERROR_CREATING_TMPFILE, errno}, work, rowsFolder));
        lxw_error &error = packed.Error;
        for (int c = 0; c < columns.size() && !error; ++c)
            error = writer.WriteText(0, lxw_col_t(c), columns.at(c).Title);
        progress.SetProgress(0, rows);
        for (int row = 0; row < rows && !error; ++row) {
            for (int c = 0; c < columns.size() && !error; ++c) {
                error = WriteCell(writer, lxw_row_t(row + 1), lxw_col_t(c),
                                  GridCellValue(grid, row, columns.at(c).Section), row);
            }
            if (Reported(progress, row + 1, rows))
                return {TGridExportResult::Stopped, QString()}; // the writer leaves without a file
        }
        if (!error) {
            WidenForNumbers(writer, grid, columns);
            bool stopped = false;
            packed = writer.Close(
                [&progress](int permille) {
                    progress.SetPacking(permille);
                    return progress.StopRequested();
                },
                stopped);
            if (stopped)
                return {TGridExportResult::Stopped, QString()};
        }
    }
    if (packed.Error != LXW_NO_ERROR)
        return NotSaved(partial, WorkbookFailure(packed, work, rowsFolder));
    const TFileDescriptor workbook(work.OpenFile(QStringLiteral("workbook.xlsx")));
    if (!workbook.IsOpen())
        return NotSaved(partial, WorkbookFailure({LXW_ERROR_CREATING_XLSX_FILE, errno}, work, rowsFolder));
    if (!partial.CopyFrom(workbook.Get()))
        return NotSaved(partial, partial.ErrorText());
    // The last moment a stop keeps the file that was there.
    if (progress.StopRequested())
        return {TGridExportResult::Stopped, QString()};
    return Placed(partial);
}

TGridExportResult WriteGridText(QTableView *grid, const QString &fileName, TProgressSink &progress)
{
    FetchAllRows(grid->model());
    const QAbstractItemModel *model = grid->model();
    const QList<TGridColumn> columns = VisibleGridColumns(grid);
    const int rows = model->rowCount();
    TPartialFile partial(fileName); // removed on every way out unless put in place
    if (!partial.IsOpen())
        return NotSaved(partial, partial.ErrorText());
    progress.SetProgress(0, rows);
    QByteArray pending;
    QString line;
    for (int row = 0; row < rows; ++row) {
        line.clear();
        for (const TGridColumn &column : columns)
            line += TextFileValue(GridCellValue(grid, row, column.Section)) + QLatin1Char('\t');
        line += QStringLiteral("\r\n");
        pending += line.toUtf8();
        if (pending.size() >= TextBlock) {
            if (!partial.Write(pending))
                return NotSaved(partial, partial.ErrorText());
            pending.clear();
        }
        if (Reported(progress, row + 1, rows))
            return {TGridExportResult::Stopped, QString()};
    }
    if (!partial.Write(pending))
        return NotSaved(partial, partial.ErrorText());
    if (progress.StopRequested())
        return {TGridExportResult::Stopped, QString()};
    return Placed(partial);
}

void ExportGridToExcel(QTableView *grid)
{
    if (!grid || !grid->model())
        return;
    const QString fileName =
        TDialogs::SaveFileName(SaveCaption, DocumentsFolder(), QString::fromUtf8(ExcelFileFilter));
    if (fileName.isEmpty())
        return;
    const TGridExportResult result =
        ExportWithProgress(grid, fileName, QString::fromUtf8(ExcelSavingMessage), true, &WriteGridWorkbook);
    if (result.Outcome == TGridExportResult::Failed) {
        TDialogs::MessageBox(result.Error, SaveCaption, TDialogs::Critical);
        return;
    }
    if (result.Outcome == TGridExportResult::Written)
        TDialogs::MessageBox(QStringLiteral("작업을 완료하였습니다."), QStringLiteral("엑셀 문서로 저장"),
                             TDialogs::NoIcon);
}

void ExportGridToText(QTableView *grid)
{
    if (!grid || !grid->model())
        return;
    const QString fileName =
        TDialogs::SaveFileName(SaveCaption, DocumentsFolder(), QStringLiteral("텍스트 문서 (*.txt)"));
    if (fileName.isEmpty())
        return;
    QCoreApplication::processEvents();
    const TWaitCursor wait;
    const TGridExportResult result = ExportWithProgress(
        grid, fileName, QStringLiteral("텍스트 문서로 저장합니다."), false, &WriteGridText);
    if (result.Outcome == TGridExportResult::Failed)
        TDialogs::MessageBox(result.Error, SaveCaption, TDialogs::Critical);
}

void TdmBLL::ExportGridToExcel(QTableView *grid) const
{
    ::ExportGridToExcel(grid);
}

void TdmBLL::ExportGridToText(QTableView *grid) const
{
    ::ExportGridToText(grid);
}
