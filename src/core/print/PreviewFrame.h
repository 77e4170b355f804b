#pragma once

#include <QDialog>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class TPrintPreview;

// The frame both page previews are made of: the tool row ("프린터설정", "페이지설정", "이전페이지",
// "다음페이지", "확대", "축소", "인쇄", "닫기") over the page container, paging with "n / m 페이지" shown
// where the preview says, and zoom in steps of 5 % between 10 and 200 %. The grid preview and the document
// preview add how they build their pages and how they print them.
class TfrmPreviewFrame : public QDialog
{
    Q_OBJECT
public:
    TPrintPreview *PrintPreview = nullptr;
    QPushButton *btnPrinterSetup = nullptr;
    QPushButton *btnPageSetup = nullptr;
    QPushButton *btnPriorPage = nullptr;
    QPushButton *btnNextPage = nullptr;
    QPushButton *btnZoomIn = nullptr;
    QPushButton *btnZoomOut = nullptr;
    QPushButton *btnPrint = nullptr;
    QPushButton *btnClose = nullptr;

public slots:
    void btnPriorPageClick();
    void btnNextPageClick();
    void btnZoomInClick();
    void btnZoomOutClick();

protected:
    TfrmPreviewFrame(const QString &objectName, QWidget *parent);

    // The window's column: the tool row, the pages, and below them what the preview adds.
    QVBoxLayout *Column() const { return m_column; }
    // The tool row, for what follows the buttons (before its closing stretch).
    void AddToToolRow(QWidget *widget, int spacingBefore = 0);
    // Where "n / m 페이지" (or the format given, %1 the page and %2 the count) is written.
    void SetPageStatusLabel(QLabel *label, const QString &format = QStringLiteral("%1 / %2 페이지"))
    {
        m_pageStatus = label;
        m_pageStatusFormat = format;
    }
    // The tool row itself, for a preview that orders its buttons otherwise.
    QHBoxLayout *ToolRow() const { return m_toolRow; }
    void ShowPageStatus();
    // Paging and zoom work when there is a page to show.
    void EnablePageButtons(bool enabled);

private:
    QVBoxLayout *m_column = nullptr;
    QHBoxLayout *m_toolRow = nullptr;
    QLabel *m_pageStatus = nullptr;
    QString m_pageStatusFormat;
};
