#pragma once

#include <QDialog>
#include <QPointer>

class QAction;
class QComboBox;
class QLabel;
class QProgressBar;
class QStatusBar;
class QToolBar;
class TPageView;
class TQRPrinter;

// The preview of banded reports, bound to the report's printer: shows the pages as the report
// produces them, pages through them, zooms and prints.
class TfrmCustomPreview : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmCustomPreview(TQRPrinter &printer, QWidget *parent = nullptr);

    // A modeless window frees itself when closed (after the report has stopped producing pages).
    void SetFreeOnClose(bool free) { m_freeOnClose = free; }

    TQRPrinter *Printer() const { return m_printer; }

    TPageView *QRPreview = nullptr;
    QStatusBar *StatusBar = nullptr;
    QLabel *StatusPanel0 = nullptr;
    QLabel *StatusPanel1 = nullptr;
    QProgressBar *ProgressBar = nullptr;
    QComboBox *cbZoom = nullptr;
    QAction *actPrint = nullptr;
    QAction *actFirstPage = nullptr;
    QAction *actPriorPage = nullptr;
    QAction *actNextPage = nullptr;
    QAction *actLastPage = nullptr;
    QAction *actZoomIn = nullptr;
    QAction *actZoomOut = nullptr;
    QAction *actClose = nullptr;

public slots:
    void QRPreviewPageAvailable(int pageNumber);
    void QRPreviewProgress(int percent);
    void actPrintExecute();
    void actFirstPageExecute();
    void actPriorPageExecute();
    void actNextPageExecute();
    void actLastPageExecute();
    void actZoomInExecute();
    void actZoomOutExecute();
    void cbZoomChange(int index);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QAction *AddAction(QToolBar *bar, const char *name, const QString &text, const QString &hint,
                       void (TfrmCustomPreview::*slot)());
    void ShowPageStatus();
    void Produce();

    QPointer<TQRPrinter> m_printer;
    QString m_title;
    bool m_zoomedToWidth = false;
    bool m_started = false;
    bool m_freeOnClose = false;
    bool m_closed = false;
};
