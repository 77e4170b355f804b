#include "print/GridExport.h"
#include "services/BLL.h"

#include "base/Currency.h"
#include "base/Dialogs.h"
#include "print/GridColumns.h"
#include "services/Common.h"
#include "services/ModallessDlg.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTableView>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>

bool ExcelAvailable = ProbeSpreadsheet();

bool ProbeSpreadsheet()
{
    return lxw_version() != nullptr;
}

namespace {

const QString SaveCaption = QStringLiteral("파일로 저장");
constexpr int MaxCellText = 32767;          // a spreadsheet cell holds no more characters
constexpr lxw_row_t MaxSheetRows = 1048576; // rows of one worksheet

// Control characters other than tab and line breaks make a workbook unreadable.
QString CellText(const QString &text)
{
    QString clean = text.left(MaxCellText);
    for (QChar &c : clean) {
        if (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            c = QLatin1Char(' ');
    }
    return clean;
}

// Width in characters as a spreadsheet counts them: wide (Korean) letters take two.
int TextColumns(const QString &text)
{
    int width = 0;
    for (const QChar c : text)
        width += c.unicode() >= 0x1100 ? 2 : 1;
    return width;
}

QString ExcelError(lxw_error error)
{
    return QString::fromUtf8(lxw_strerror(error));
}

struct TWorkbookDeleter
{
    void operator()(lxw_workbook *workbook) const
    {
        if (workbook)
            workbook_close(workbook);
    }
};

class TWorkbookWriter
{
public:
    explicit TWorkbookWriter(const QString &fileName)
        : m_fileName(QFile::encodeName(fileName))
        , m_workbook(workbook_new(m_fileName.constData()))
    {
        if (m_workbook) {
            m_sheet = workbook_add_worksheet(m_workbook.get(), nullptr);
            m_dateFormat = workbook_add_format(m_workbook.get());
            format_set_num_format(m_dateFormat, "yyyy-mm-dd");
        }
    }

    bool IsOpen() const { return m_sheet != nullptr; }

    lxw_error WriteText(lxw_row_t row, lxw_col_t column, const QString &text)
    {
        if (text.isEmpty())
            return LXW_NO_ERROR;
        Widen(column, TextColumns(text));
        return worksheet_write_string(m_sheet, row, column, CellText(text).toUtf8().constData(), nullptr);
    }

    lxw_error WriteValue(lxw_row_t row, lxw_col_t column, const QVariant &value, const QString &shown)
    {
        if (!value.isValid() || value.isNull())
            return LXW_NO_ERROR;
        if (IsNumericValue(value)) {
            const double number = value.toDouble();
            if (!std::isfinite(number))
                return LXW_NO_ERROR;
            Widen(column, TextColumns(shown));
            return worksheet_write_number(m_sheet, row, column, number, nullptr);
        }
        if (value.typeId() == QMetaType::QDate && value.toDate().isValid()) {
            const QDate date = value.toDate();
            lxw_datetime when = {date.year(), date.month(), date.day(), 0, 0, 0.0};
            Widen(column, 10);
            return worksheet_write_datetime(m_sheet, row, column, &when, m_dateFormat);
        }
        return WriteText(row, column, value.toString());
    }

    // Fits every column to its longest content, then writes the file.
    lxw_error Close()
    {
        for (lxw_col_t column = 0; column < m_widths.size(); ++column)
            worksheet_set_column(m_sheet, column, column, std::min(m_widths.at(column) + 2, 80), nullptr);
        lxw_workbook *workbook = m_workbook.release();
        return workbook ? workbook_close(workbook) : LXW_ERROR_CREATING_XLSX_FILE;
    }

private:
    void Widen(lxw_col_t column, int width)
    {
        if (m_widths.size() <= column)
            m_widths.resize(column + 1, 0);
        m_widths[column] = std::max(m_widths.at(column), width);
    }

    QByteArray m_fileName;
    std::unique_ptr<lxw_workbook, TWorkbookDeleter> m_workbook;
    lxw_worksheet *m_sheet = nullptr;
    lxw_format *m_dateFormat = nullptr;
    std::vector<int> m_widths;
};

QString WithSuffix(const QString &fileName, const QString &suffix)
{
    return QFileInfo(fileName).suffix().toLower() == suffix ? fileName : fileName + QLatin1Char('.') + suffix;
}

// Writes the workbook beside the target and puts it in place only when it is whole, so a failure never
// leaves half a file or destroys the one that was there.
QString WriteWorkbook(QTableView *grid, const QString &fileName, TModallessDlg &progress)
{
    const QAbstractItemModel *model = grid->model();
    const QList<TGridColumn> columns = VisibleGridColumns(grid);
    const int rows = model->rowCount();
    if (lxw_row_t(rows) + 1 > MaxSheetRows)
        return QStringLiteral("행이 너무 많아 한 워크시트에 담을 수 없습니다. (%1행)").arg(rows);

    const QString partial = fileName + QStringLiteral(".part");
    QFile::remove(partial);
    lxw_error error = LXW_NO_ERROR;
    {
        TWorkbookWriter writer(partial);
        if (!writer.IsOpen())
            return ExcelError(LXW_ERROR_MEMORY_MALLOC_FAILED);
        for (int c = 0; c < columns.size() && !error; ++c)
            error = writer.WriteText(0, lxw_col_t(c), columns.at(c).Title);
        for (int row = 0; row < rows && !error; ++row) {
            progress.SetStatus(QStringLiteral("자료 준비 중 (%1/%2)").arg(row + 1).arg(rows));
            for (int c = 0; c < columns.size() && !error; ++c) {
                const int section = columns.at(c).Section;
                error = writer.WriteValue(lxw_row_t(row + 1), lxw_col_t(c), GridCellValue(grid, row, section),
                                          GridCellText(grid, row, section));
            }
        }
        progress.SetStatus(QStringLiteral("파일로 변환 중..."));
        const lxw_error closed = writer.Close();
        if (!error)
            error = closed;
    }
    if (error) {
        QFile::remove(partial);
        return ExcelError(error);
    }
    if (QFile::exists(fileName) && !QFile::remove(fileName)) {
        QFile::remove(partial);
        return QStringLiteral("%1 파일을 바꿀 수 없습니다.").arg(QDir::toNativeSeparators(fileName));
    }
    if (!QFile::rename(partial, fileName)) {
        QFile::remove(partial);
        return QStringLiteral("%1 파일을 만들 수 없습니다.").arg(QDir::toNativeSeparators(fileName));
    }
    return QString();
}

// Numbers as a reader of the file types them: 1000000 rather than "1e+06", and amounts at the program's
// 1/10000 precision without trailing zeros, so the sum 0.1 + 0.2 reads 0.3.
QString PlainNumberText(const QVariant &value)
{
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

} // namespace

void ExportGridToExcel(QTableView *grid)
{
    if (!grid || !grid->model())
        return;
    QString fileName = TDialogs::SaveFileName(SaveCaption, QString(), QString::fromUtf8(ExcelFileFilter));
    if (fileName.isEmpty())
        return;
    fileName = WithSuffix(fileName, QStringLiteral("xlsx"));

    QString error;
    {
        TModallessDlg progress;
        progress.Show(SaveCaption, QString::fromUtf8(ExcelSavingMessage));
        FetchAllRows(grid->model());
        const TGridUpdateLock lock(grid);
        error = WriteWorkbook(grid, fileName, progress);
    } // the progress window closes here, also after a failure
    if (!error.isEmpty()) {
        TDialogs::MessageBox(error, SaveCaption, TDialogs::Critical);
        return;
    }
    TDialogs::MessageBox(QStringLiteral("작업을 완료하였습니다."), QStringLiteral("엑셀 문서로 저장"),
                         TDialogs::NoIcon);
}

void ExportGridToText(QTableView *grid)
{
    if (!grid || !grid->model())
        return;
    QString fileName = TDialogs::SaveFileName(SaveCaption, QString(), QStringLiteral("텍스트 문서 (*.txt)"));
    if (fileName.isEmpty())
        return;
    QCoreApplication::processEvents();
    const TWaitCursor wait;
    fileName = WithSuffix(fileName, QStringLiteral("txt"));

    QAbstractItemModel *model = grid->model();
    FetchAllRows(model);
    const TGridUpdateLock lock(grid);
    const QList<TGridColumn> columns = VisibleGridColumns(grid);
    QSaveFile file(fileName);
    bool written = file.open(QIODevice::WriteOnly);
    for (int row = 0; written && row < model->rowCount(); ++row) {
        QString line;
        for (const TGridColumn &column : columns)
            line += TextFileValue(GridCellValue(grid, row, column.Section)) + QLatin1Char('\t');
        line += QStringLiteral("\r\n");
        written = file.write(line.toUtf8()) >= 0;
    }
    if (!written || !file.commit()) {
        TDialogs::MessageBox(QStringLiteral("%1 파일을 저장할 수 없습니다.\n%2")
                                 .arg(QDir::toNativeSeparators(fileName), file.errorString()),
                             SaveCaption, TDialogs::Critical);
    }
}

void TdmBLL::ExportGridToExcel(QTableView *grid) const
{
    ::ExportGridToExcel(grid);
}

void TdmBLL::ExportGridToText(QTableView *grid) const
{
    ::ExportGridToText(grid);
}
