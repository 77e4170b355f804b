/*
 * Stores and restores a window's size, place, maximised state and its grid's column order, titles,
 * widths and visibility in one section of the custom ini file, and gives grids display formats and
 * a word search. Saving walks GridColumns in visual order and writes numbered Item keys. Loading
 * resizes and moves the window, then hides every header section and moves each named field to the
 * next visual slot, so the order of the keys becomes the order on screen. A stored layout serial
 * lets a changed form drop an older layout before it is loaded.
 */
#include "print/FormLayout.h"

#include "base/Currency.h"
#include "base/Dialogs.h"
#include "base/IniFile.h"
#include "print/GridColumns.h"
#include "services/Common.h"

#include <QDate>
#include <QGuiApplication>
#include <QHeaderView>
#include <QRegularExpression>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QWidget>

namespace {

// Index 3 with suffix "Width" gives Item3Width; index 0 with no suffix gives Item0.
QString ItemKey(int index, const char *suffix = "")
{
    return QStringLiteral("Item%1%2").arg(index).arg(QLatin1String(suffix));
}

// Falls back from the widget's own screen to the primary one, and to 1024x768 when neither is
// there.
QSize ScreenSize(const QWidget *form)
{
    const QScreen *screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize(1024, 768);
}

void LoadBounds(const TIniFile &ini, const QString &section, QWidget *form, int defaultWidth,
                int defaultHeight)
{
    const int width = ini.ReadInteger(section, QStringLiteral("Width"), defaultWidth);
    const int height = ini.ReadInteger(section, QStringLiteral("Height"), defaultHeight);
    form->resize(width, height);
    // The centring defaults use the size read back from the form after resize, not the stored
    // values; a 1920x1080 screen and an 800x600 form give Top 240 and Left 560.
    const QSize screen = ScreenSize(form);
    // Integer division truncates toward zero, as the centring rule wants.
    const int top = ini.ReadInteger(section, QStringLiteral("Top"), (screen.height() - form->height()) / 2);
    const int left = ini.ReadInteger(section, QStringLiteral("Left"), (screen.width() - form->width()) / 2);
    form->move(left, top);
    const bool maximized = ini.ReadBool(section, QStringLiteral("Maximized"), false);
    // Only the maximised bit is changed; the other window state bits are kept.
    form->setWindowState(maximized ? (form->windowState() | Qt::WindowMaximized)
                                   : (form->windowState() & ~Qt::WindowMaximized));
}

// Replaces a column's display header with a title while keeping the column findable by its field
// name.
void SetTitle(QAbstractItemModel *model, int section, const QString &title)
{
    // A model without field names may name its columns by their header text; keep that name before the
    // header text becomes a title.
    if (!model->headerData(section, Qt::Horizontal, FieldNameRole).isValid())
        model->setHeaderData(section, Qt::Horizontal, GridFieldName(model, section), FieldNameRole);
    // Because the name was stored first under FieldNameRole, GridFieldName no longer falls back to
    // this display text, so GridFieldIndex still finds the column by its field.
    model->setHeaderData(section, Qt::Horizontal, title, Qt::DisplayRole);
}

// Position i takes its field, caption, width and visibility from the file, defaulting to the i-th
// array entry; a missing caption falls back to the field name, width to 64 and visibility to true.
// Only fieldNames sets the number of positions, so stored Item keys beyond its size are ignored.
void LoadColumns(const TIniFile &ini, const QString &section, QTableView *grid, const QStringList &fieldNames,
                 const QStringList &captions, const QList<int> &widths, const QList<bool> &visibles)
{
    QAbstractItemModel *model = grid ? grid->model() : nullptr;
    if (!model)
        return;
    QHeaderView *header = grid->horizontalHeader();
    // The column list is rebuilt: nothing is shown unless the layout names it.
    for (int s = 0; s < header->count(); ++s)
        header->hideSection(s);
    // The model sections already placed, in visual order; its size is the next visual slot to
    // fill.
    QList<int> placed;
    for (int i = 0; i < fieldNames.size(); ++i) {
        const QString fieldName = ini.ReadString(section, ItemKey(i), fieldNames.at(i));
        const QString caption = ini.ReadString(section, ItemKey(i, "Caption"), captions.value(i, fieldName));
        const int width = ini.ReadInteger(section, ItemKey(i, "Width"), widths.value(i, 64));
        const bool visible = ini.ReadBool(section, ItemKey(i, "Visible"), visibles.value(i, true));
        const int s = GridFieldIndex(model, fieldName);
        // A field the data set no longer has, or one named twice, has no column to show.
        if (s < 0 || placed.contains(s))
            continue;
        // If the fields resolve to sections 4 and then 1, section 4 moves to visual 0 and section
        // 1 to visual 1; sections never named stay hidden after them.
        header->moveSection(header->visualIndex(s), int(placed.size()));
        SetTitle(model, s, caption);
        header->resizeSection(s, width);
        // Hiding comes after the resize, so a column stored invisible keeps its stored width,
        // which SectionWidth recovers on the next save.
        header->setSectionHidden(s, !visible);
        placed.append(s);
    }
}

} // namespace

// Bounds are written only when not maximised, so the size and place from before maximising stay in
// the file. Columns are written in visual order, hidden ones included; Item keys beyond the
// current column count are left as they are.
void SaveFormLayout(const QString &section, const QWidget *form, QTableView *grid)
{
    TIniFile ini(CustomIniFile());
    const bool maximized = form->isMaximized();
    if (!maximized) {
        ini.WriteInteger(section, QStringLiteral("Width"), form->width());
        ini.WriteInteger(section, QStringLiteral("Height"), form->height());
        ini.WriteInteger(section, QStringLiteral("Top"), form->y());
        ini.WriteInteger(section, QStringLiteral("Left"), form->x());
    }
    ini.WriteBool(section, QStringLiteral("Maximized"), maximized);
    // With a null grid or model no columns come back, and only the window keys are written.
    const QList<TGridColumn> columns = GridColumns(grid);
    for (int i = 0; i < columns.size(); ++i) {
        const TGridColumn &column = columns.at(i);
        ini.WriteString(section, ItemKey(i), column.FieldName);
        ini.WriteString(section, ItemKey(i, "Caption"), column.Title);
        ini.WriteInteger(section, ItemKey(i, "Width"), column.Width);
        ini.WriteBool(section, ItemKey(i, "Visible"), column.Visible);
    }
    ini.UpdateFile();
}

// The window is placed even when the grid is null or has no model; the columns are then left
// untouched.
void LoadFormLayout(const QString &section, QWidget *form, int defaultWidth, int defaultHeight,
                    QTableView *grid, const QStringList &fieldNames, const QStringList &captions,
                    const QList<int> &widths, const QList<bool> &visibles)
{
    const TIniFile ini(CustomIniFile());
    LoadBounds(ini, section, form, defaultWidth, defaultHeight);
    LoadColumns(ini, section, grid, fieldNames, captions, widths, visibles);
}

// A section without FormSerial reads as 0, so a serial of 0 never resets it, and any other serial
// erases an unstamped section. Erasing drops the bounds too, so the next load uses every default.
bool ResetLayoutOnNewSerial(const QString &section, int formSerial)
{
    TIniFile ini(CustomIniFile());
    if (ini.ReadInteger(section, QStringLiteral("FormSerial"), 0) == formSerial)
        return false;
    ini.EraseSection(section);
    ini.WriteInteger(section, QStringLiteral("FormSerial"), formSerial);
    ini.UpdateFile();
    return true;
}

// The result always has as many names as the defaults; no model is consulted, so names the data
// set lacks and duplicates pass through.
QStringList LayoutFieldNames(const QString &section, const QStringList &defaultFieldNames)
{
    const TIniFile ini(CustomIniFile());
    QStringList names;
    for (int i = 0; i < defaultFieldNames.size(); ++i)
        names.append(ini.ReadString(section, ItemKey(i), defaultFieldNames.at(i)));
    return names;
}

void LoadFormLayoutVersioned(const QString &section, QWidget *form, int defaultWidth, int defaultHeight,
                             QTableView *grid, const QStringList &fieldNames, const QStringList &captions,
                             const QList<int> &widths, const QList<bool> &visibles, int formSerial)
{
    // The reset comes first, so the load reads the defaults for a section it has just erased.
    ResetLayoutOnNewSerial(section, formSerial);
    LoadFormLayout(section, form, defaultWidth, defaultHeight, grid, fieldNames, captions, widths, visibles);
}

namespace {

// The display formats of a grid: amounts by the company's decimals, dates as yyyy-mm-dd.
class TGridFormatDelegate : public QStyledItemDelegate
{
public:
    TGridFormatDelegate(const QString &amountFormat, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_amountFormat(amountFormat)
    {}

    // Currency is tested before IsNumericValue, which also accepts it, so it goes through
    // FormatFigure rather than a double. QDate values, but not date-times, use the fixed pattern;
    // strings and everything else use the base formatting with the locale.
    QString displayText(const QVariant &value, const QLocale &locale) const override
    {
        if (value.metaType() == QMetaType::fromType<Currency>())
            return FormatFigure(m_amountFormat, value.value<Currency>());
        if (IsNumericValue(value))
            return FormatFloat(m_amountFormat, value.toDouble());
        if (value.typeId() == QMetaType::QDate)
            return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        return QStyledItemDelegate::displayText(value, locale);
    }

protected:
    // Numeric cells are right-aligned only when the model gives no alignment of its own, so the
    // model's choice wins.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!index.data(Qt::TextAlignmentRole).isValid() && IsNumericValue(index.data(Qt::DisplayRole)))
            option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    }

private:
    QString m_amountFormat;
};

// Only a-z change; Korean and every other letter compare unchanged.
QString UpperAscii(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - ('a' - 'A'));
    }
    return result;
}

// The listed fields' displayed texts are joined, and every word must appear somewhere in the
// joined text, in any order and in any field. With fields "Seoul" and "1200", the words "seoul"
// and "12" match. An unknown field (-1) adds empty text.
bool RowMatches(const QTableView *grid, int row, const QList<int> &sections, const QStringList &words)
{
    QString text;
    for (const int s : sections)
        text += QStringLiteral(";;") + (s >= 0 ? GridCellText(grid, row, s) : QString());
    text = UpperAscii(text);
    for (const QString &word : words) {
        if (!text.contains(UpperAscii(word)))
            return false;
    }
    return true;
}

// One pass from start in the direction; the matching row or -1.
int FindRow(const QTableView *grid, int start, int step, const QList<int> &sections, const QStringList &words)
{
    // A single pass with no wrap; a start outside 0..rows-1 returns -1 at once.
    const int rows = grid->model()->rowCount();
    for (int row = start; row >= 0 && row < rows; row += step) {
        if (RowMatches(grid, row, sections, words))
            return row;
    }
    return -1;
}

} // namespace

// The new delegate is parented to the grid. The old one is released through deleteLater, and only
// when the grid owned it; a delegate owned elsewhere is left alone.
void ApplyGridFormats(QTableView *grid)
{
    if (!grid)
        return;
    auto *previous = grid->itemDelegate();
    // The amount format is read here once; a changed format needs another call.
    grid->setItemDelegate(new TGridFormatDelegate(AmountDisplayFormat(), grid)); // owned by the grid
    if (previous && previous->parent() == grid)
        previous->deleteLater();
}

bool SearchDataSet(QTableView *grid, const QString &searchText, const QString &fieldNames,
                   TSearchDirection direction)
{
    QAbstractItemModel *model = grid ? grid->model() : nullptr;
    if (!model)
        return false;
    // All rows are loaded first, so the scan reaches every row and the row count read below is
    // final.
    FetchAllRows(model);
    // Words are split on single spaces: an empty search, or two spaces in a row, gives an empty
    // word, and an empty word matches any row.
    const QStringList words = searchText.trimmed().split(QLatin1Char(' '));
    QList<int> sections;
    const QStringList names =
        fieldNames.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")), Qt::SkipEmptyParts);
    for (const QString &name : names)
        sections.append(GridFieldIndex(model, name.trimmed()));

    const int step = direction == TSearchDirection::Forward ? 1 : -1;
    const int rows = model->rowCount();
    const QModelIndex current = grid->currentIndex();
    // With current row 5 going forward the scan starts at 6; with no current row it starts at 0
    // going forward and at rows-1 going backward.
    int start = (current.isValid() ? current.row() : (step > 0 ? -1 : rows)) + step;
    for (;;) {
        int found = -1;
        {
            // Repainting is held off only while scanning; the lock ends before the current index
            // moves and before any dialog shows.
            const TGridUpdateLock lock(grid);
            found = FindRow(grid, start, step, sections, words);
        }
        if (found >= 0) {
            // The current column is kept, so the view does not jump sideways.
            const int column = current.isValid() ? current.column() : 0;
            grid->setCurrentIndex(model->index(found, column));
            grid->scrollTo(grid->currentIndex());
            return true;
        }
        if (TDialogs::MessageBox(QStringLiteral("더 이상 일치하는 값을 찾을 수 없습니다.\n"
                                                "처음부터 다시 찾기를 시작합니다."),
                                 QString(), TDialogs::Information,
                                 TDialogs::Ok | TDialogs::Cancel) != TDialogs::Ok)
            return false;
        // The next pass covers every row again, and with no match the question comes back; the
        // loop ends only on a match or when the user declines.
        start = step > 0 ? 0 : rows - 1;
    }
}
