#pragma once

#include "print/DocumentPreview.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QStatusBar;

// The preview of the banded summaries (종합업무현황): the document preview's pages and printing, its
// buttons in the order "인쇄", first, prior, next, last page, "확대", "축소", "닫기" with the zoom list
// "페이지너비", "전체페이지", "사용자정의", a status line ("완료", "페이지 n / m", the progress), and the
// caption of the title and the page made last.
class TfrmCustomPreview : public TfrmDocumentPreview
{
    Q_OBJECT
public:
    // The title captions the window; an empty one is "이름없음".
    explicit TfrmCustomPreview(const QString &title, QWidget *parent = nullptr);

    QPushButton *btnFirstPage = nullptr;
    QPushButton *btnLastPage = nullptr;
    QComboBox *cbZoom = nullptr;
    QStatusBar *StatusBar = nullptr;
    QLabel *StatusText = nullptr; // panel 0
    QLabel *PageText = nullptr;   // panel 1
    QProgressBar *ProgressBar = nullptr;

    enum TZoomItem { ziPageWidth, ziWholePage, ziCustom };

public slots:
    void btnFirstPageClick();
    void btnLastPageClick();
    // At a size of one's own ("사용자정의") 5 % larger; from a fitting zoom, 100 % first.
    void btnZoomInClick();
    // From a fitting zoom 100 % first; at a size of one's own 5 % smaller, down to 5 %.
    void btnZoomOutClick();
    void cbZoomActivated(int index);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Progress(int percent);
    void PagesAvailable();
    void ShowCustomZoom(int percent);

    QString m_title;
    bool m_firstPageZoomed = false;
};
