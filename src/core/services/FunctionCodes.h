#pragma once

#include <QList>
#include <QString>

// One window reached by function code: the code is also the right its opener checks.
struct TFunctionCode
{
    int Code;
    const char *Caption; // the report-tree caption; empty for codes reached from menus only
    const char *Opener;  // the opener the code stands for
};

// The company shortcut manager checks no right and has no code in the rights table; it is registered
// and opened under this code of its own.
inline constexpr int CompanyShortcutManagerCode = 970104;

// Every code the menus, tool bars, report tree and quick-search links dispatch.
const QList<TFunctionCode> &FunctionCodes();

// The code of a report-tree caption: exact and case-sensitive; -1 for any other text.
int CaptionToCode(const QString &caption);

struct TReportBranch
{
    QString Caption;
    QStringList Leaves;
};
// The report tree, branches and leaves in order.
const QList<TReportBranch> &ReportTree();
// The "보고서" menu: the tree's branches but "기초자료", in the menu's own order.
QList<TReportBranch> ReportMenu();
