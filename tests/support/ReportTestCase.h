#pragma once

// What the report window tests share: a company of their own with the report options at their defaults,
// the report built for its conditions, and the grid as the user reads it.

#include "CompanyTestCase.h"
#include "PdfWords.h"
#include "TestSupport.h"
#include "TestWindows.h"
#include "base/IniFile.h"
#include "print/CustomPreview2.h"
#include "print/GridColumns.h"
#include "print/PrintPreview.h"
#include "services/Options.h"
#include "services/Permission.h"
#include "services/ReportConditions.h"
#include "windows/ReportWindow.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QPushButton>
#include <QStringList>
#include <QTableView>
#include <QTimer>

#include <functional>
#include <memory>

// Every test function on a fresh company, without stored layouts, with amounts in whole units and no
// rights asked; the report windows it left are gone before the company closes.
class TReportTestCase : public TCompanyTestCase
{
protected:
    void SetUp() override
    {
        QFile::remove(CustomIniFile());
        AmountFraction = 0;
        AmountFPDigit = 0;
        SecureMode = 0;
    }
    void TearDown() override { DeleteWindows<TfrmReport>(); }
};

inline TReportConditions Period(const QString &from, const QString &to)
{
    TReportConditions conditions;
    conditions.DateFrom = QDate::fromString(from, Qt::ISODate);
    conditions.DateTo = QDate::fromString(to, Qt::ISODate);
    return conditions;
}

// The report built for the conditions; null when it was not.
template<typename Form> std::unique_ptr<Form> BuiltReport(const TReportConditions &conditions)
{
    auto form = std::make_unique<Form>();
    form->Conditions() = conditions;
    if (!form->BuildReport())
        return nullptr;
    return form;
}

// The texts of a report's column as its rows hold them; cut gets the first one the column is too narrow
// to show whole (empty when it shows every one).
inline QStringList ColumnTexts(const TfrmReport &form, const QString &field, QString &cut)
{
    const QAbstractItemModel *model = form.DataView->model();
    const int column = GridFieldIndex(model, field);
    const QFontMetrics metrics(form.DataView->font());
    QStringList texts;
    cut.clear();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QString text = model->index(row, column).data().toString();
        if (cut.isEmpty() && metrics.horizontalAdvance(text) >= form.DataView->columnWidth(column))
            cut = text;
        texts << text;
    }
    return texts;
}

// Every grid row as the user reads it: the fields joined by "|".
inline QStringList Rows(const TfrmReport &form, const QStringList &fields)
{
    const QAbstractItemModel *model = form.DataView->model();
    QStringList rows;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (const QString &field : fields)
            cells << model->index(r, GridFieldIndex(model, field)).data().toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

inline QString Cell(const TfrmReport &form, int row, const QString &field)
{
    const QAbstractItemModel *model = form.DataView->model();
    return model->index(row, GridFieldIndex(model, field)).data().toString();
}

// The font colour of a cell; invalid when the grid's own.
inline QColor FontColor(const TfrmReport &form, int row, const QString &field)
{
    const QAbstractItemModel *model = form.DataView->model();
    const QVariant brush = model->index(row, GridFieldIndex(model, field)).data(Qt::ForegroundRole);
    return brush.isValid() ? brush.value<QBrush>().color() : QColor();
}

// The report exported as text to the file of the folder; what the file holds (empty when none was written).
inline QString ExportedText(TfrmReport &form, const QString &folder, const QString &fileName)
{
    TScriptedResponder responder;
    const QString file = QDir(folder).filePath(fileName);
    responder.Queue(TDialogs::Ok, file);
    form.txt1->trigger();
    QFile text(file);
    return text.open(QIODevice::ReadOnly) ? QString::fromUtf8(text.readAll()) : QString();
}

// The report printed as the user prints it: "인쇄(&P)", then "인쇄" in its preview onto the PDF file printer,
// the print and file dialogs answered; the text of the file as a reader copies it (empty when none was
// written).
inline QString PrintedText(TfrmReport &form, const QString &file)
{
    SelectedPrinterName = PdfPrinterName;
    QTimer::singleShot(0, [&file] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *preview = qobject_cast<TfrmCustomPreview2 *>(widget);
            if (!preview || !preview->isVisible())
                continue;
            // The pages are drawn once the preview shows.
            if (QTest::qWaitFor(
                    [preview] {
                        return preview->PrintPreview->TotalPages() > 0 && !preview->PrintPreview->Building();
                    },
                    HangGuardMs)) {
                TScriptedResponder responder;
                responder.Queue(TDialogs::Ok);
                responder.Queue(TDialogs::Ok, file);
                preview->btnPrint->click();
            }
            preview->close();
        }
    });
    form.actPrint->trigger();
    return ReadPdfText(file);
}

// What the program said while the window was opened with the right of the code refused.
inline QList<TDialogRequest> AskedWithRightRefused(int code, const std::function<void()> &open)
{
    TScriptedResponder responder;
    SecureMode = 1;
    PermissionList = {QStringLiteral("ADMIN=N"), QStringLiteral("%1=N").arg(code)};
    open();
    SecureMode = 0;
    PermissionList.clear();
    return responder.Asked;
}
