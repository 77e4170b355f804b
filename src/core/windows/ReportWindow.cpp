/*
 * A report window driven by a TReportDescriptor, which supplies the columns, condition labels,
 * subtotal levels, view switches and callbacks. Open reads the stored switches first and then
 * builds and shows the window in the order the descriptor asks. FormShow restores the stored
 * layout once, and closeEvent saves layout and switches only after that has happened. BuildReport
 * fills a table inside one snapshot and hands it to TReportModel together with the level switches.
 * Switches that do not rebuild only lay the rows in memory out again, while a click on a column
 * header sorts and rebuilds.
 */
#include "windows/ReportWindow.h"

#include "base/Dialogs.h"
#include "base/IniFile.h"
#include "data/Dbacc.h"
#include "print/FormLayout.h"
#include "print/GridExport.h"
#include "print/PrinterSetup.h"
#include "print/PrtReport.h"
#include "print/ReportModel.h"
#include "services/BLL.h"
#include "services/Common.h"
#include "services/Companion.h"
#include "services/ReportSnapshot.h"
#include "windows/ReportWindowParts.h"
#include "windows/SortMarkHeader.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QScopeGuard>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include <limits>

namespace {

// Status texts for building and summarizing; a descriptor's own BuildingText takes the place of
// the first.
const QString BuildingText = QStringLiteral("보고서 작성 중...");
const QString SummarizingText = QStringLiteral("집계데이터 작성 중...");
const QString DoneText = QStringLiteral("완료");

} // namespace

// The first build runs on TodayConditions() until the condition dialog changes them.
TfrmReport::TfrmReport(TReportDescriptor descriptor, QWidget *parent)
    : QMainWindow(parent)
    , m_descriptor(std::move(descriptor))
    , m_conditions(TodayConditions())
{
    // The window deletes itself once closed, and Open relies on this when a shown window fails its
    // build.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(m_descriptor.FormClass.isEmpty() ? QStringLiteral("TfrmReport") : m_descriptor.FormClass);
    setWindowTitle(QStringLiteral("%1 - %2").arg(m_descriptor.Title, CompanyLegalName));
    resize(m_descriptor.DefaultWidth, m_descriptor.DefaultHeight);

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setCentralWidget(central);

    BuildPanel();
    layout->addWidget(Panel2);

    Data = new TReportModel(m_descriptor, this);
    Data->setObjectName(QStringLiteral("Data"));
    // These descriptor columns hold only until FormShow sets them again from the stored layout.
    Data->SetColumns(ColumnFieldNames(m_descriptor.Columns), ColumnCaptions(m_descriptor.Columns));
    DataView = MakeReportGrid(Data, central);
    // The header is the font height plus 4, but never lower than 16 pixels.
    DataView->horizontalHeader()->setFixedHeight(std::max(16, DataView->fontMetrics().height() + 4));
    for (int i = 0; i < m_descriptor.Columns.size(); ++i) {
        DataView->setColumnWidth(i, m_descriptor.Columns.at(i).Width);
        DataView->setColumnHidden(i, !m_descriptor.Columns.at(i).Visible);
    }
    layout->addWidget(DataView, 1);
    // Every build and every switch of the subtotals brings its rows in anew.
    connect(Data, &QAbstractItemModel::modelReset, this, &TfrmReport::WidenFilledColumns);
    connect(Data, &QAbstractItemModel::rowsInserted, this, &TfrmReport::WidenFilledColumns);
    connect(DataView->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TfrmReport::DataViewTitleBtnClick);

    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    statusBar()->setSizeGripEnabled(true);

    BuildActions();
    BuildMenus();
    // A double click tracks only while the action is enabled, that is, when the descriptor has
    // Track or a TrackField.
    connect(DataView, &QTableView::doubleClicked, this, [this] {
        if (actTrackSource->isEnabled())
            actTrackSourceExecute();
    });
    HelpShortcut(this, m_descriptor.HelpContext);
}

TfrmReport::~TfrmReport() = default;

void TfrmReport::BuildPanel()
{
    Panel2 = MakeConditionPanel(QStringLiteral("Panel2"), this);

    auto *grid = new QGridLayout(Panel2);
    grid->setContentsMargins(8, 4, 8, 4);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    auto *square = new QLabel(Panel2);
    square->setFixedSize(7, 7);
    square->setStyleSheet(QStringLiteral("background-color: black;"));
    auto *result = new QLabel(QStringLiteral("검색결과 -"), Panel2);
    auto *head = new QHBoxLayout;
    head->setSpacing(4);
    head->addWidget(square);
    head->addWidget(result);
    grid->addLayout(head, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);

    // Two condition pairs to a line, caption in maroon and value in black.
    for (int i = 0; i < m_descriptor.Labels.size(); ++i) {
        const TReportLabel &pair = m_descriptor.Labels.at(i);
        QLabel *caption = MakeConditionCaption(pair.Caption, Panel2);
        QLabel *value = MakeConditionValue(pair.ObjectName, Panel2);
        value->setText(pair.InitialText);
        const int row = i / 2;
        const int column = 1 + (i % 2) * 2;
        grid->addWidget(caption, row, column);
        grid->addWidget(value, row, column + 1);
        // m_labels keeps the descriptor's order, because ShowConditionLabels and HeaderLines index
        // it by position.
        m_labels.append(value);
    }
    // Only the value columns 2 and 4 stretch, so the captions keep their natural width.
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(4, 1);
}

void TfrmReport::BuildActions()
{
    MakeReportActions(
        this, {actChangeCondition, actPreview, actRefresh, actPrint, actPrinterSetup, actWindowClose});
    actTrackSource =
        MakeToolAction(this, QStringLiteral("actTrackSource"), QStringLiteral("보고서추적"),
                       QStyle::SP_ArrowForward, QStringLiteral("현재 선택된 자료를 추적합니다."));
    // Tracking needs either a Track callback or a field to read a voucher id from.
    actTrackSource->setEnabled(m_descriptor.Track || !m_descriptor.TrackField.isEmpty());

    connect(actChangeCondition, &QAction::triggered, this, &TfrmReport::actChangeConditionExecute);
    connect(actPreview, &QAction::triggered, this, &TfrmReport::actPreviewExecute);
    connect(actRefresh, &QAction::triggered, this, &TfrmReport::actRefreshExecute);
    connect(actTrackSource, &QAction::triggered, this, &TfrmReport::actTrackSourceExecute);
    connect(actPrint, &QAction::triggered, this, &TfrmReport::actPrintExecute);
    connect(actPrinterSetup, &QAction::triggered, this, &TfrmReport::actPrinterSetupExecute);
    connect(actWindowClose, &QAction::triggered, this, &TfrmReport::actWindowCloseExecute);

    // The null entry is the separator before "보고서추적".
    ToolBar1 = AddReportToolBar(this, {actChangeCondition, actPreview, actRefresh, nullptr, actTrackSource});
}

void TfrmReport::BuildMenus()
{
    const TReportMenus menus = AddReportMenus(
        this, {actChangeCondition, actPreview, actRefresh, actPrint, actPrinterSetup, actWindowClose},
        DataView, m_descriptor.HelpContext);
    txt1 = menus.txt1;
    N5 = menus.N5;
    mnuFields = menus.mnuFields;
    QMenu *view = menus.View;
    QMenu *totals = nullptr;
    for (const TSubtotalLevel &level : std::as_const(m_descriptor.Subtotals.Levels)) {
        // A level with an empty key gets no menu item and always counts as shown in LevelSwitches.
        if (level.Key.isEmpty())
            continue;
        // The "집계표시" submenu is created only once the first keyed level is found.
        if (!totals)
            totals = view->addMenu(QStringLiteral("집계표시"));
        QAction *action = totals->addAction(level.Caption);
        action->setObjectName(level.ObjectName);
        action->setCheckable(true);
        action->setChecked(true);
        m_switchActions.insert(level.Key, action);
        // Subtotal switches never rebuild; they only lay out again the rows already in memory.
        connect(action, &QAction::triggered, this, [this] { SwitchClick(false); });
    }
    for (const TViewSwitch &own : std::as_const(m_descriptor.Switches)) {
        QAction *action = view->addAction(own.Caption);
        action->setObjectName(own.ObjectName);
        action->setCheckable(true);
        action->setChecked(own.Default);
        m_switchActions.insert(own.Key, action);
        const bool rebuilds = own.Rebuilds;
        // The flag is captured by value, so the connection does not refer back to the descriptor
        // entry.
        connect(action, &QAction::triggered, this, [this, rebuilds] { SwitchClick(rebuilds); });
    }
}

bool TfrmReport::SwitchOn(const QString &key) const
{
    const QAction *action = m_switchActions.value(key);
    // A key without an action counts as on.
    return !action || action->isChecked();
}

QList<bool> TfrmReport::LevelSwitches() const
{
    // One entry per level in descriptor order, the form that SetTable and Resummarize take.
    QList<bool> on;
    for (const TSubtotalLevel &level : m_descriptor.Subtotals.Levels)
        on.append(level.Key.isEmpty() || SwitchOn(level.Key));
    return on;
}

TReportContext TfrmReport::Context() const
{
    // Conditions, every switch state and the sort are taken at once, before the build, so the fill
    // callbacks see fixed values.
    TReportContext context;
    context.Conditions = m_conditions;
    for (auto it = m_switchActions.constBegin(); it != m_switchActions.constEnd(); ++it)
        context.Switches.insert(it.key(), it.value()->isChecked());
    context.SortField = m_sortField;
    context.SortAscending = m_sortAscending;
    return context;
}

void TfrmReport::ReadSwitches()
{
    // Setting this lets FormShow skip its own read; the serial check runs before any value is read
    // from the ini file.
    m_switchesRead = true;
    if (m_descriptor.FormSerial && !m_descriptor.FormSerialOnClose)
        ResetLayoutOnNewSerial(m_descriptor.Title, *m_descriptor.FormSerial);
    const TIniFile ini(CustomIniFile());
    for (const TSubtotalLevel &level : std::as_const(m_descriptor.Subtotals.Levels)) {
        if (QAction *action = m_switchActions.value(level.Key))
            action->setChecked(ini.ReadBool(m_descriptor.Title, level.Key, true));
    }
    for (const TViewSwitch &own : std::as_const(m_descriptor.Switches)) {
        if (QAction *action = m_switchActions.value(own.Key))
            action->setChecked(ini.ReadBool(m_descriptor.Title, own.Key, own.Default));
    }
}

void TfrmReport::WriteSwitches() const
{
    TIniFile ini(CustomIniFile());
    for (auto it = m_switchActions.constBegin(); it != m_switchActions.constEnd(); ++it)
        ini.WriteBool(m_descriptor.Title, it.key(), it.value()->isChecked());
    ini.UpdateFile();
}

bool TfrmReport::Open()
{
    // The stored switches govern the first build already, so the menu and the rows agree from the start.
    ReadSwitches();
    // With ShowBeforeBuild, a failed build closes the shown window, which deletes it; otherwise a
    // window that failed is never shown and deleteLater disposes of it.
    if (m_descriptor.ShowBeforeBuild) {
        FormShow();
        show();
        if (!BuildReport()) {
            close();
            return false;
        }
        return true;
    }
    if (!BuildReport()) {
        deleteLater();
        return false;
    }
    // FormShow runs before show; the showEvent call that follows returns at once on
    // m_layoutRestored.
    FormShow();
    show();
    return true;
}

void TfrmReport::FormShow()
{
    // showEvent fires on every show, but the layout is restored only the first time.
    if (m_layoutRestored)
        return;
    m_layoutRestored = true;
    const QString &section = m_descriptor.Title;
    const QList<TReportColumn> &columns = m_descriptor.Columns;
    const bool versioned = m_descriptor.FormSerial && !m_descriptor.FormSerialOnClose;
    if (versioned)
        ResetLayoutOnNewSerial(section, *m_descriptor.FormSerial);
    // The grid's columns are the ones the layout names, whatever the rows hold.
    Data->SetColumns(LayoutFieldNames(section, ColumnFieldNames(columns)), ColumnCaptions(columns));
    if (versioned)
        LoadFormLayoutVersioned(section, this, m_descriptor.DefaultWidth, m_descriptor.DefaultHeight,
                                DataView, ColumnFieldNames(columns), ColumnCaptions(columns),
                                ColumnWidths(columns), ColumnVisibles(columns), *m_descriptor.FormSerial);
    else
        LoadFormLayout(section, this, m_descriptor.DefaultWidth, m_descriptor.DefaultHeight, DataView,
                       ColumnFieldNames(columns), ColumnCaptions(columns), ColumnWidths(columns),
                       ColumnVisibles(columns));
    // A stored caption listed in RenamedCaptions is shown with the descriptor's new text.
    for (int column = 0; column < Data->columnCount(); ++column) {
        const QString stored = Data->headerData(column, Qt::Horizontal).toString();
        if (m_descriptor.RenamedCaptions.contains(stored))
            Data->setHeaderData(column, Qt::Horizontal, m_descriptor.RenamedCaptions.value(stored));
    }
    // A window built before it was opened lays its rows out by the stored switches now.
    if (!m_switchesRead) {
        // This runs only when the window was shown without Open having read the switches; the rows
        // already built are laid out again by them.
        ReadSwitches();
        Data->Resummarize(LevelSwitches());
    }
    // The stored widths may be narrower than the rows of a build made before the window opened.
    WidenFilledColumns();
    GoFirstRow(DataView);
}

void TfrmReport::showEvent(QShowEvent *event)
{
    FormShow();
    QMainWindow::showEvent(event);
}

void TfrmReport::closeEvent(QCloseEvent *event)
{
    // A window closed before it was ever shown leaves the stored layout and switches untouched.
    if (m_layoutRestored) {
        if (m_descriptor.FormSerial && m_descriptor.FormSerialOnClose)
            ResetLayoutOnNewSerial(m_descriptor.Title, *m_descriptor.FormSerial);
        SaveFormLayout(m_descriptor.Title, this, DataView);
        WriteSwitches();
    }
    // The rows are released before Cleanup runs.
    Data->Clear();
    // A failing Cleanup is swallowed, so the window still closes.
    if (m_descriptor.Cleanup) {
        try {
            m_descriptor.Cleanup();
        } catch (const std::exception &) {
            // Scratch tables that cannot be dropped are dropped by the next build.
        }
    }
    event->accept();
}

void TfrmReport::ShowConditionLabels()
{
    for (int i = 0; i < m_labels.size() && i < m_descriptor.Labels.size(); ++i) {
        // Labels without a Text callback keep the text they already show.
        if (m_descriptor.Labels.at(i).Text)
            m_labels.at(i)->setText(m_descriptor.Labels.at(i).Text(m_conditions));
    }
}

QStringList TfrmReport::HeaderLines(bool preview) const
{
    QStringList lines;
    for (const THeaderLine &line : preview ? m_descriptor.PreviewLines : m_descriptor.PrintLines) {
        const QLabel *label = m_labels.value(line.Label);
        // A label index outside m_labels yields a null pointer from value, so the line is just its
        // prefix.
        lines.append(line.Prefix + (label ? label->text() : QString()));
    }
    return lines;
}

void TfrmReport::ShowError(const QString &text) const
{
    TDialogs::MessageBox(text, QApplication::applicationName(), TDialogs::Critical);
}

bool TfrmReport::BuildReport()
{
    // A build asked for while one runs, for example through processEvents below, returns false and
    // changes nothing.
    if (m_building)
        return false;
    m_building = true;
    QString failure;
    {
        const TWaitCursor wait;
        statusBar()->showMessage(m_descriptor.BuildingText.isEmpty() ? BuildingText
                                                                     : m_descriptor.BuildingText);
        // Lets the status message paint before the long build starts.
        QCoreApplication::processEvents();
        DataView->setEnabled(false);
        // On any exit from this block, exceptions included, the grid is enabled again and "완료" is
        // shown.
        const auto restore = qScopeGuard([this] {
            DataView->setEnabled(true);
            statusBar()->showMessage(DoneText);
        });
        ShowConditionLabels();
        TReportTable table;
        try {
            const TReportContext context = Context();
            // One state of the books for every statement of the build; the stock and money reports read
            // the kept totals, and a damaged one is rebuilt and the rows read again from the start.
            BuildReportInSnapshot([&] {
                // Clearing at the start of each pass matters because the snapshot can run this
                // lambda again; Fill wins over Statement, and with neither the table stays empty.
                table.Clear();
                if (m_descriptor.Fill)
                    m_descriptor.Fill(table, context);
                else if (m_descriptor.Statement)
                    table.Load(m_descriptor.Statement(context));
                if (m_descriptor.FixUpRows)
                    m_descriptor.FixUpRows(table);
            });
            // The table reaches the model only once the whole snapshot has succeeded.
            Data->SetTable(std::move(table), LevelSwitches());
            GoFirstRow(DataView);
        } catch (const EDatabaseError &e) {
            failure = e.Message();
        } catch (const std::exception &e) {
            failure = QString::fromUtf8(e.what());
        }
        if (!failure.isEmpty())
            Data->Clear(); // half a report would pass for the whole of it
    }
    // Reset after the wait cursor's scope ends and before the error dialog, so a later build is
    // not blocked by the dialog.
    m_building = false;
    if (!failure.isEmpty()) {
        ShowError(failure);
        return false;
    }
    return true;
}

void TfrmReport::SwitchClick(bool rebuilds)
{
    // Own switches marked Rebuilds run a full build, and Context carries the new switch state into
    // it.
    if (rebuilds) {
        BuildReport();
        return;
    }
    const TWaitCursor wait;
    statusBar()->showMessage(SummarizingText);
    QCoreApplication::processEvents();
    DataView->setEnabled(false);
    const auto restore = qScopeGuard([this] {
        DataView->setEnabled(true);
        statusBar()->showMessage(DoneText);
    });
    // The rows in memory are laid out again; no query runs.
    Data->Resummarize(LevelSwitches());
    GoFirstRow(DataView);
}

void TfrmReport::actChangeConditionExecute()
{
    if (!m_descriptor.EditConditions)
        return;
    // Edits a copy, so a cancelled dialog leaves the current conditions as they were.
    TReportConditions conditions = m_conditions;
    if (!m_descriptor.EditConditions(conditions))
        return;
    m_conditions = conditions;
    BuildReport();
}

void TfrmReport::actRefreshExecute()
{
    BuildReport();
}

QString TfrmReport::PdfName(bool preview) const
{
    const QString subject = PrintSubject().trimmed();
    // A subject that is blank after trimming leaves the title alone in the name.
    return TitleWithPeriod(subject.isEmpty() ? m_descriptor.Title
                                             : m_descriptor.Title + QLatin1Char(' ') + subject,
                           HeaderLines(preview));
}

void TfrmReport::actPrintExecute()
{
    PrintGrid(m_descriptor.Title, DataView, m_descriptor.Subtotals.MarkerField, false, HeaderLines(false),
              PdfName(false));
}

void TfrmReport::actPreviewExecute()
{
    // Without PreviewSaysWhenEmpty the preview goes through PrintGrid like printing; with it a
    // TSimpleReport is set up by hand and previewed with the print flag off.
    if (!m_descriptor.PreviewSaysWhenEmpty) {
        PrintGrid(m_descriptor.Title, DataView, m_descriptor.Subtotals.MarkerField, true, HeaderLines(true),
                  PdfName(true));
        return;
    }
    TSimpleReport report;
    report.SetTitle(m_descriptor.Title);
    report.SetGrid(DataView);
    report.SetMarkerFieldName(m_descriptor.Subtotals.MarkerField);
    report.HeaderLines() = HeaderLines(true);
    report.SetPdfName(PdfName(true));
    report.SetPrintFlag(false);
    report.ShowPreview();
}

void TfrmReport::actPrinterSetupExecute()
{
    PrinterSetup();
}

void TfrmReport::actTrackSourceExecute()
{
    if (Data->rowCount() == 0)
        return;
    const QModelIndex current = DataView->currentIndex();
    if (!current.isValid())
        return;
    // TableRow maps the view row to a table row; a custom Track callback receives it unchecked,
    // negative values included.
    const int row = Data->TableRow(current.row());
    try {
        if (m_descriptor.Track) {
            m_descriptor.Track(Data->Table(), row);
            return;
        }
        // Subtotal rows name no voucher.
        if (row < 0)
            return;
        const TReportTable &table = Data->Table();
        const qint64 id = table.Integer(row, table.FieldIndex(m_descriptor.TrackField));
        // The id must be positive and fit in an int, since OpenVoucher takes an int.
        if (id <= 0 || id > std::numeric_limits<int>::max())
            return;
        // Without a shared dmBLL, a temporary TdmBLL opens the voucher.
        if (dmBLL)
            dmBLL->OpenVoucher(int(id));
        else
            TdmBLL().OpenVoucher(int(id));
    } catch (const EDatabaseError &e) {
        ShowError(e.Message());
    }
}

void TfrmReport::actWindowCloseExecute()
{
    close();
}

void TfrmReport::txt1Click()
{
    ExportGridToText(DataView);
}

void TfrmReport::N5Click()
{
    ExportGridToExcel(DataView);
}

void TfrmReport::N2Click()
{
    FillColumnMenu(mnuFields, DataView);
}

void TfrmReport::ColumnMenuClick(int index)
{
    QHeaderView *header = DataView->horizontalHeader();
    // The menu index is a visual position; logicalIndex maps it to a section and returns -1 when
    // it is out of range.
    const int section = header->logicalIndex(index);
    if (section < 0)
        return;
    header->setSectionHidden(section, !header->isSectionHidden(section));
}

void TfrmReport::DataViewTitleBtnClick(int section)
{
    // Without a SortClause, a header click only shows the message and never rebuilds.
    if (!m_descriptor.SortClause) {
        TDialogs::MessageBox(QStringLiteral("이 보고서에서는 정렬기능을 사용할 수 없습니다."),
                             m_descriptor.MessageCaption.isEmpty() ? m_descriptor.Title
                                                                   : m_descriptor.MessageCaption,
                             TDialogs::Information, TDialogs::Ok);
        return;
    }
    // Every titled column becomes the sort field; one without a clause leaves the database's order.
    const QString field = Data->ColumnFields().value(section);
    if (field.isEmpty())
        return;
    // Example: clicking A sorts A ascending, clicking A again sorts it descending, and clicking B
    // then sorts B ascending.
    const bool ascending = field == m_sortField ? !m_sortAscending : true;
    m_sortField = field;
    m_sortAscending = ascending;
    BuildReport();
    // The mark is set after the build; indexOf gives -1 when the sort field is not among the
    // columns.
    ShowSortMarker();
}

void TfrmReport::WidenFilledColumns()
{
    const QFontMetrics metrics(DataView->font());
    // The cell's text margins on both sides and a pixel to spare.
    const int padding =
        2 * (DataView->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, DataView) + 1) + 2;
    const int rows = Data->rowCount();
    for (int column = 0; column < Data->columnCount(); ++column) {
        if (DataView->isColumnHidden(column))
            continue;
        // The longest text stands for the widest: figures and labels share their digits' width.
        QString longest;
        for (int row = 0; row < rows; ++row) {
            const QModelIndex index = Data->index(row, column);
            const bool figure =
                (Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()) & Qt::AlignRight) != 0;
            // Only right-aligned cells and subtotal rows count, so left-aligned text in plain rows
            // never widens a column.
            if (!figure && !Data->IsSubtotalRow(row))
                continue;
            const QString text = index.data().toString();
            if (text.size() > longest.size())
                longest = text;
        }
        const int needed = longest.isEmpty() ? 0 : metrics.horizontalAdvance(longest) + padding;
        // Columns only grow here, so stored widths wider than the text are kept.
        if (needed > DataView->columnWidth(column))
            DataView->setColumnWidth(column, needed);
    }
}

void TfrmReport::ShowSortMarker()
{
    ShowSortMark(DataView->horizontalHeader(), Data->ColumnFields().indexOf(m_sortField), m_sortAscending);
}
