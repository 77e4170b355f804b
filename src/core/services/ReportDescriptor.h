#pragma once

#include "services/ReportConditions.h"
#include "services/ReportRows.h"
#include "services/ReportTable.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

// Everything that makes one report window of the shared report frame (windows/ReportWindow.h) what it
// is. A report fills one of these; the frame does the rest.

// One default grid column; the layout in custom.ini may override each value.
struct TReportColumn
{
    QString FieldName;
    QString Caption;
    int Width = 64;
    bool Visible = true;
};

// One caption and value label pair of the header panel.
struct TReportLabel
{
    QString Caption;     // "입출고기간:"
    QString ObjectName;  // of the value label, "lblDate"
    QString InitialText; // shown until the first build, "(전체기간)"
    std::function<QString(const TReportConditions &conditions)> Text;
};

// A print header line: the prefix followed by the text of one value label.
struct THeaderLine
{
    QString Prefix; // "입출고기간: "
    int Label = 0;  // index into the labels
};

// A switch of the "보기" menu besides the subtotal switches.
struct TViewSwitch
{
    QString Caption;
    QString ObjectName;
    QString Key; // custom.ini
    bool Default = true;
    // Whether the switch changes which rows exist (the query runs again) or only the subtotal rows.
    bool Rebuilds = false;
};

// What a build knows when it makes its statement.
struct TReportContext
{
    TReportConditions Conditions;
    QMap<QString, bool> Switches; // by custom.ini key, subtotal switches included
    QString SortField;            // empty: the report's own order
    bool SortAscending = true;
};

struct TReportDescriptor
{
    QString FormClass; // the window's object name, "TfrmInventoryTrack"
    // The window caption (with the company name), the custom.ini section, the print title and the caption
    // of the window's messages.
    QString Title;
    QString DialogCaption;  // of the filter dialog; empty: the title
    QString MessageCaption; // of the sort refusal; empty: the title
    QString BuildingText;   // the status text of a build; empty: "보고서 작성 중..."
    int FunctionCode = 0;
    int HelpContext = 0;
    std::optional<int> FormSerial; // the layout version, when the report keeps one
    // The version is tested when the window closes, just before its layout is written, rather than when
    // it is shown: a stored layout of another version still governs the first showing.
    bool FormSerialOnClose = false;
    int DefaultWidth = 480;
    int DefaultHeight = 350;
    bool ShowBeforeBuild = false; // the opener shows the window first and builds after

    QList<TReportColumn> Columns;
    // Column captions stored in custom.ini that are shown under another text (stored caption -> shown).
    QMap<QString, QString> RenamedCaptions;

    // The rows: either one statement (its rows are read whole) or a fill of the report's own.
    std::function<TReportSql(const TReportContext &context)> Statement;
    std::function<void(TReportTable &table, const TReportContext &context)> Fill;
    // Row fix-ups after the rows are read (markers of opening rows and the like).
    std::function<void(TReportTable &table)> FixUpRows;
    // Numeric fields shown as whole numbers (",0."); every other number takes AmountDisplayFormat.
    QStringList WholeNumberFields;
    // Text fields shown centred.
    QStringList CentredFields;

    TSubtotalSpec Subtotals;
    QList<TViewSwitch> Switches;

    QList<TReportLabel> Labels;
    QList<THeaderLine> PrintLines;
    QList<THeaderLine> PreviewLines;
    // The preview says "인쇄할 데이터가 없습니다." for an empty grid instead of doing nothing.
    bool PreviewSaysWhenEmpty = false;

    // A data cell's own value: a text shown as it is, a number formatted as the field, a null QVariant
    // for an empty cell. No value: the stored one.
    std::function<std::optional<QVariant>(const TReportTable &table, int row, int field)> CellValue;
    // A data cell's font colour; an invalid colour keeps the grid's.
    std::function<QColor(const TReportTable &table, int row, int field)> CellColor;

    // "보고서추적": the voucher named by this field opens in its editor, or the report's own tracking
    // (called with row -1 on a subtotal row). Neither: the report has no tracking.
    QString TrackField;
    std::function<void(const TReportTable &table, int row)> Track;

    // Title clicks: the order clause for a field and direction (empty: the database's order, the field
    // still being the sort field with its mark). Unset: the report refuses sorting with the frame's
    // message.
    std::function<QString(const QString &field, bool ascending)> SortClause;

    // The filter dialog: true when the user confirmed the changed conditions.
    std::function<bool(TReportConditions &conditions)> EditConditions;
    // Runs when the window closes (scratch tables).
    std::function<void()> Cleanup;
};
